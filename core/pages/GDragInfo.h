// The payload of an internal drag inside the page window: what is dragged,
// by kind, which element started the drag, which drop areas may take it and
// what the tracking found under the pointer.
#pragma once

#include <cstdint>
#include <map>
#include <vector>

#include "core/foundation/cppstring.h"
#include "core/foundation/GUtils.h"

class GXPageElement;

class GDragInfo
{
public:
    // No entries, no source, no offered kinds, accepted kind 0, target -1.
    GDragInfo();
    // Frees every entry by its kind.
    virtual ~GDragInfo();
    GDragInfo(const GDragInfo&) = delete;
    GDragInfo& operator=(const GDragInfo&) = delete;

    // Kind kDragKindText holds a cppstring, kDragKindDataObjects a vector of
    // IDs.  An entry of the kind already held is freed first.
    void SetText(const cppstring& text);
    void SetIDs(const std::vector<uint32_t>& ids);
    const cppstring* GetText() const;
    const std::vector<uint32_t>* GetIDs() const;
    bool OffersDropKind(int32_t kind) const;

    std::map<int32_t, void*> payload;
    GXPageElement* source = nullptr;
    std::vector<int32_t> offeredDropKinds;
    int32_t acceptedDropKind = 0;
    uint32_t targetID = uint32_t(-1);
};
