// One device's line of the firmware-update display: written by the source's
// updater thread through the coordinator's row writers, read on the main
// thread; every field but the lock is guarded by the lock.
#pragma once

#include <cstdint>

#include "core/foundation/cppstring.h"
#include "core/objects/GTLXThread.h"

struct GFirmwareUpdateRow
{
    // The row's recursive mutex, owned by the coordinator's row; a copy
    // carries the pointer along but never owns it.
    GTLXMutex lock = nullptr;
    // The name the mutex was made with: the prefix and the source ID.
    cppstring lockName;
    int32_t progress = 0;
    // Set by every writer, cleared when the display has taken the row.
    bool changed = true;
    uint32_t source = 0;
    // The bar shows step / range.
    int32_t range = 100;
    int32_t step = 0;
    // Shown beside the bar.
    cppstring statusText;
    // Shown above the bar.
    cppstring headline;
    // 0 running, 1 succeeded, 2 failed.
    int32_t result = 0;
};

// The name of a row's mutex is this prefix followed by the source ID.
constexpr const wchar_t* kFirmwareUpdateLockPrefix = L"TalbrixFirmwareUpdateStatus";
