// The handheld's firmware updater: no input or output with the handheld; it
// counts a progress display down from 1000 with pseudo-random pauses and
// reports success.
#pragma once

#include <cstdint>

#include "core/interfacebox/GFirmwareUpdater.h"

class GFirmwareUpdaterBrevanta : public GFirmwareUpdater
{
public:
    static constexpr uint32_t kTotal = 1000;

    explicit GFirmwareUpdaterBrevanta(GMBLSource* source) : GFirmwareUpdater(source) {}
    ~GFirmwareUpdaterBrevanta() override;

    // Always 0.
    int32_t DoFirmwareUpdate() override;
};
