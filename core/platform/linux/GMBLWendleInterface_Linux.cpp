/*
 * Connects the Wendle interface to its single Linux dialog, made in OSInitialize and dropped in
 * the destructor. Site changes and readings share the general refresh of the visible window, and
 * the analog sensor catalogue is loaded separately by OSBuildSensorCatalogMenus.
 */
#include "core/windows/GMBLWendleInterface.h"

#include "core/foundation/GStringTable.h"
#include "core/objects/GStdTypes.h"
#include "core/resources/GHelpPages.h"
#include "core/sensors/GMBLSensorMap.h"
#include "gui/windows/LXMBLWendleInterfaceWindowDlg.h"

GMBLWendleInterface::~GMBLWendleInterface() { OSDestroyWindow(); }

bool GMBLWendleInterface::OSInitialize()
{
    // The old dialog is dropped before its replacement is set.
    OSDestroyWindow();
    SetPlatformWindow(new LXMBLWendleInterfaceWindowDlg(this));
    return true;
}

void GMBLWendleInterface::OSShow() { GUtilityWindow::OSShow(); }

void GMBLWendleInterface::OSEnable() { OSUpdateControls(); }

void GMBLWendleInterface::OSDisable() { OSUpdateControls(); }

void GMBLWendleInterface::OSUpdateControls() { OSUpdateVisibleWindow(); }

void GMBLWendleInterface::OSBuildSensorCatalogMenus()
{
    // A missing window, or one of another class, gives null here, so the catalogue can be
    // requested before OSInitialize without effect.
    auto* window = dynamic_cast<LXMBLWendleInterfaceWindowDlg*>(GetPlatformWindow());
    if (window == nullptr)
        return;
    window->InitSensorCatalogue(GetAnalogSensorRecords(kStdTypeSourceMBLWendle),
                                GetStringByKey(L"IDSX_ANALOG_SENSOR_CATALOG_TITLE"));
}

void GMBLWendleInterface::OSUpdateSensorSites() { OSUpdateControls(); }

void GMBLWendleInterface::OSUpdateLiveReadings() { OSUpdateControls(); }

void GMBLWendleInterface::ShowHelp() { OSDisplayHTMLHelpPage(LXMBLWendleInterfaceWindowDlg::kHelpPage); }
