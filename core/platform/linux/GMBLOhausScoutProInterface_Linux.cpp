/*
 * Gives this interface no window on Linux: OSInitialize returns false, and showing, enabling and
 * updating do nothing. Only ShowHelp has an effect, opening the help page.
 */
#include "core/windows/GMBLOhausScoutProInterface.h"

#include "core/resources/GHelpPages.h"

bool GMBLOhausScoutProInterface::OSInitialize() { return false; }

void GMBLOhausScoutProInterface::OSShow() {}

void GMBLOhausScoutProInterface::OSEnable() {}

void GMBLOhausScoutProInterface::OSDisable() {}

void GMBLOhausScoutProInterface::OSUpdateControls() {}

void GMBLOhausScoutProInterface::OSUpdateSensorSites() {}

void GMBLOhausScoutProInterface::OSUpdateLiveReadings() {}

void GMBLOhausScoutProInterface::ShowHelp() { OSDisplayHTMLHelpPage(kHelpPage); }
