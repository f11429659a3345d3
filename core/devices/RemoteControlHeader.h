// One entry of the list of run descriptions a wireless unit keeps: the
// columns of the runs it logged under the entry's ID.
#pragma once

#include <cstdint>
#include <vector>

#include "core/collection/RemoteColumnInfo.h"

struct RemoteControlHeader
{
    // 0 for the default header; 1 or more for those a remote set-up wrote.
    int32_t headerID = 0;
    // The time column first, then the logged sensors' columns.
    std::vector<RemoteColumnInfo> columns;
};
