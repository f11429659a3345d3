// One channel's identification: which sensor the hardware reports on it.
#pragma once

#include <cstdint>

#include "core/foundation/cppstring.h"

struct AutoIDValue
{
    int32_t channel = 0;
    // The sensor map's IDName for the number; empty when no entry matches.
    cppstring sensorName;
    int32_t autoID = 0;   // the auto-ID value
};
