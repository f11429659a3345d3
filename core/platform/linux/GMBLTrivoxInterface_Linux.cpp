/*
 * Gives this interface no window on Linux: OSInitialize returns false and the other calls do
 * nothing.
 */
#include "core/windows/GMBLTrivoxInterface.h"

bool GMBLTrivoxInterface::OSInitialize() { return false; }

void GMBLTrivoxInterface::OSShow() {}

void GMBLTrivoxInterface::OSUpdateControls() {}

void GMBLTrivoxInterface::OSBuildSensorCatalogMenus() {}

void GMBLTrivoxInterface::OSUpdateSensorSites() {}

void GMBLTrivoxInterface::OSUpdateLiveReadings() {}

void GMBLTrivoxInterface::DestroyWindow() {}
