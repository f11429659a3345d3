/*
 * Plays a progress run without touching the device: it sets the range, then loops over status
 * text, step and a random pause of under a second until the count reaches kTotal.
 */
#include "core/interfacebox/GFirmwareUpdaterBrevanta.h"

#include "core/collection/GMBLSource.h"
#include "core/foundation/GHooks.h"
#include "core/foundation/GStringTable.h"
#include "core/foundation/GTextUtils.h"
#include "core/foundation/GUtils.h"
#include "core/interfacebox/GFirmwareProgress.h"

namespace
{
cppstring BrevantaBytesRemainingText(uint32_t bytes)
{
    return ReplaceAll(GetStringByKey(L"IDSX_FIRMWAREUPDATER_BYTES_REMAINING"),
                      GetStringByKey(L"IDSX_FIRMWAREUPDATER_BYTES_REMAINING_BYTES"), std::to_wstring(bytes));
}
}   // namespace

GFirmwareUpdaterBrevanta::~GFirmwareUpdaterBrevanta() = default;

int32_t GFirmwareUpdaterBrevanta::DoFirmwareUpdate()
{
    const uint32_t sourceID = source != nullptr ? source->GetID() : 0;
    GFirmwareProgress::SetStatusText(sourceID, BrevantaBytesRemainingText(kTotal));
    GFirmwareProgress::SetRange(sourceID, int32_t(kTotal));
    uint32_t done = 0;
    do
    {
        GFirmwareProgress::SetStatusText(sourceID, BrevantaBytesRemainingText(kTotal - done));
        GFirmwareProgress::SetStep(sourceID, int32_t(done));
        OSSleepMilliseconds(int(GetRandomNumber() % 1000));
        // At most 99 is added per round, so at least 11 rounds run. The body is entered only with
        // done below kTotal, so kTotal - done cannot wrap, and the last step shown stays below
        // 1000.
        done += uint32_t(GetRandomNumber() % 100);
    } while (done < kTotal);
    return 0;
}
