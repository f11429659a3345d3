/*
 * Gives this interface no window on Linux: OSInitialize returns false and the window calls do
 * nothing, but ShowHelp still opens the help page.
 */
#include "core/windows/GMBLGPSGarminInterface.h"

#include "core/resources/GHelpPages.h"

bool GMBLGPSGarminInterface::OSInitialize() { return false; }

void GMBLGPSGarminInterface::OSShow() {}

void GMBLGPSGarminInterface::OSEnable() {}

void GMBLGPSGarminInterface::OSDisable() {}

void GMBLGPSGarminInterface::OSUpdateSensorSites() {}

void GMBLGPSGarminInterface::OSUpdateLiveReadings() {}

void GMBLGPSGarminInterface::ShowHelp() { OSDisplayHTMLHelpPage(kHelpPage); }
