// One element of the accessibility model: a rectangle with a value that is
// either its own text or a value of an object that provides values.
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "core/foundation/GRect.h"
#include "core/foundation/cppstring.h"

enum
{
    kAccValueOwnText = 0,        // the node's value text
    kAccValueSingle = 1,         // the provider's single value
    kAccValueIndexed = 2         // the provider's value at valueIndex
};

class GAccNode
{
public:
    GAccNode() = default;
    virtual ~GAccNode();
    GAccNode(const GAccNode&) = delete;
    GAccNode& operator=(const GAccNode&) = delete;

    // A new node for the caller with this one's values; texts 3 and 5 and
    // the children start empty.
    GAccNode* Clone() const;
    // The same element: equal bounds, provider and index.
    bool operator==(const GAccNode& other) const;
    bool operator!=(const GAccNode& other) const { return !(*this == other); }
    // 2 top + left + 4 right + 8 bottom + 16 provider + 32 index (the last
    // two as unsigned 32-bit products), summed in extended precision and
    // truncated; the low 32 bits.
    uint32_t Hash() const;

    cppstring valueText;
    cppstring text2;
    cppstring text3;
    GRealRect bounds;
    int32_t valueKind = kAccValueOwnText;
    uint32_t providerID = 0;
    int32_t valueIndex = -1;
    cppstring text4;
    std::vector<std::unique_ptr<GAccNode>> children;
    int32_t number1 = 0;
    cppstring text5;
    int32_t number2 = 0;
    bool flags[4] = {false, false, false, false};
};
