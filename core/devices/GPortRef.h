// The identity of one device port: the kind of link, where the hardware is
// found and what the user sees it called.
#pragma once

#include <cstdint>

#include "core/foundation/cppstring.h"

class GPortRef
{
public:
    GPortRef() = default;
    // The second location is the location; for USB the numbers are the
    // vendor and the product ID.
    GPortRef(int32_t type, const cppstring& portLocation, const cppstring& name, int32_t first, int32_t second)
        : portType(type), location(portLocation), secondLocation(portLocation), displayName(name), firstNumber(first),
          secondNumber(second)
    {
    }
    virtual ~GPortRef() = default;

    // -1: no port; 0 serial, 2 USB, 3 Bluetooth.
    int32_t portType = -1;
    cppstring location;
    cppstring secondLocation;
    cppstring displayName;
    int32_t firstNumber = 0;    // USB: vendor ID
    int32_t secondNumber = 0;   // USB: product ID
    int32_t thirdNumber = 0;
};
