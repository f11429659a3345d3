// The coordinator's live readouts until every column holds a reading, as
// the main window's live-data ticks deliver them.
#pragma once

#include <cmath>
#include <vector>

#include "core/collection/GMBLBrain.h"
#include "core/data/GColumn.h"
#include "core/foundation/GTextUtils.h"
#include "core/objects/GMessages.h"
#include "core/objects/GMessenger.h"
#include "tests/support/KelmoraTestSupport.h"

// A column without a reading at the end is a failure of its own.
inline bool LiveValuesIn(GMBLBrain* coordinator, const std::vector<GColumn*>& columns)
{
    coordinator->AreLiveReadoutsEnabled();
    const bool read = WaitForWork([&] {
        coordinator->Message(kMsgLiveDataTick, nullptr);
        DeliverAllPendingMessages();
        for (GColumn* column : columns)
            if (column == nullptr || !std::isfinite(column->GetCachedValue()))
                return false;
        return true;
    });
    for (GColumn* column : columns)
        if (column != nullptr && !std::isfinite(column->GetCachedValue()))
            ADD_FAILURE() << ConvertWideToUTF8(column->GetName()) << " has no live reading";
    return read;
}
