// The identity of one device port: the kind of link, where the hardware is
// found and what the user sees it called.
#pragma once

#include <cstdint>

#include "cppstring.h"

class GPortRef
{
public:
    GPortRef() = default;
    virtual ~GPortRef() = default;

    // -1: no port; 0 serial, 2 USB, 3 Bluetooth.
    int32_t portType = -1;
    cppstring location;
    cppstring displayName;
};
