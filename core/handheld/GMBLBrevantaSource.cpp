#include "core/handheld/GMBLBrevantaSource.h"

#include "core/foundation/GStringTable.h"
#include "core/foundation/GUtils.h"
#include "core/objects/GStdTypes.h"

GMBLBrevantaSource::GMBLBrevantaSource(GStdObject* parent) : GMBLSource(kStdTypeSourceMBLBrevanta, parent) {}

cppstring GMBLBrevantaSource::GetBatteryStatusText()
{
    if (GetDevice() == nullptr)
        return GetStringByKey(L"IDSX_BREVANTA_BATTERY_STATUS_UNKNOWN");
    return GetStringByKey(IsBatteryStatusOK() ? L"IDSX_BREVANTA_BATTERY_STATUS_OK" : L"IDSX_BREVANTA_BATTERY_STATUS_LOW");
}

cppstring GMBLBrevantaSource::GetMERNIOLibVersionString() { return GetMERNIOLibraryVersionText(); }
