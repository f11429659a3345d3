/*
 * Connects the Brevanta interface window to its Linux dialogs. OSInitialize picks the small or the
 * normal layout and hands it to the base window, and the later calls reach it through
 * GetPlatformWindow. Enabling, disabling and new readings all end in one refresh of the visible
 * window, while the sensor menus and sites go through the LXMBLBrevantaInterfaceWindow type.
 */
#include "core/windows/GMBLBrevantaInterface.h"

#include "core/foundation/GStringTable.h"
#include "core/objects/GStdTypes.h"
#include "core/resources/GHelpPages.h"
#include "core/sensors/GMBLSensorMap.h"
#include "gui/shell/LXToolkitUtils.h"
#include "gui/windows/LXMBLBrevantaInterfaceWindowDlg.h"
#include "gui/windows/LXMBLBrevantaInterfaceWindowSmallDlg.h"

GMBLBrevantaInterface::~GMBLBrevantaInterface() { OSDestroyWindow(); }

bool GMBLBrevantaInterface::OSInitialize()
{
    // Any earlier window goes first, because SetPlatformWindow below puts a new one in its place.
    OSDestroyWindow();
    // Without a display there is no screen to measure and no control.
    if (CanUseToolkit() && IsSmallScreen(kNormalLayoutWidth, kNormalLayoutHeight))
        SetPlatformWindow(new LXMBLBrevantaInterfaceWindowSmallDlg(this));
    else
        SetPlatformWindow(new LXMBLBrevantaInterfaceWindowDlg(this));
    return true;
}

void GMBLBrevantaInterface::OSShow() { GUtilityWindow::OSShow(); }

void GMBLBrevantaInterface::OSHide() { GUtilityWindow::OSHide(); }

void GMBLBrevantaInterface::OSMinimize() {}

void GMBLBrevantaInterface::OSEnable() { OSUpdateControls(); }

void GMBLBrevantaInterface::OSDisable() { OSUpdateControls(); }

void GMBLBrevantaInterface::OSUpdateControls() { OSUpdateVisibleWindow(); }

void GMBLBrevantaInterface::OSBuildSensorCatalogMenus()
{
    // One cast serves both layouts. It gives null when there is no window or one of another type,
    // and the menus are then left unbuilt.
    auto* window = dynamic_cast<LXMBLBrevantaInterfaceWindow*>(GetPlatformWindow());
    if (window == nullptr)
        return;
    window->InitAnalogSensorList(GetAnalogSensorRecords(kStdTypeSourceMBLBrevanta),
                                 GetStringByKey(L"IDSX_ANALOG_SENSOR_CATALOG_TITLE"));
    window->InitDigitalSensorList(GetDigitalSensorRecords(kStdTypeSourceMBLBrevanta, true),
                                  GetStringByKey(L"IDSX_DIGITAL_SENSOR_CATALOG_TITLE"));
}

void GMBLBrevantaInterface::OSUpdateSensorSites()
{
    auto* window = dynamic_cast<LXMBLBrevantaInterfaceWindow*>(GetPlatformWindow());
    // The null test comes first, and a hidden window is skipped, so its sites are not brought up
    // to date until a call made while it is visible.
    if (window != nullptr && OSIsWindowVisible())
        window->UpdateAllSensorSites();
}

void GMBLBrevantaInterface::OSUpdateLiveReadings() { OSUpdateControls(); }

void GMBLBrevantaInterface::ShowHelp() { OSDisplayHTMLHelpPage(kHelpPage); }
