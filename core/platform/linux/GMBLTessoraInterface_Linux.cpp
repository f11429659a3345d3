/*
 * Connects the Tessora interface window to its Linux dialogs. OSInitialize chooses between a small
 * and a normal layout, and the rest of the code works with either through the
 * LXMBLTessoraInterfaceWindow type. State changes and live readings refresh the whole visible
 * window; sensor sites have their own narrower update.
 */
#include "core/windows/GMBLTessoraInterface.h"

#include "core/foundation/GStringTable.h"
#include "core/foundation/GTrace.h"
#include "core/objects/GStdTypes.h"
#include "core/sensors/GMBLSensorMap.h"
#include "gui/shell/LXToolkitUtils.h"
#include "gui/windows/LXMBLTessoraInterfaceWindowDlg.h"
#include "gui/windows/LXMBLTessoraInterfaceWindowSmallDlg.h"

GMBLTessoraInterface::~GMBLTessoraInterface() { OSDestroyWindow(); }

bool GMBLTessoraInterface::OSInitialize()
{
    // The earlier window is dropped before SetPlatformWindow receives the new layout.
    OSDestroyWindow();
    // Without a display there is no screen to measure and no control.
    if (CanUseToolkit() && IsSmallScreen(kLayoutWidth, kLayoutHeight))
        SetPlatformWindow(new LXMBLTessoraInterfaceWindowSmallDlg(this));
    else
        SetPlatformWindow(new LXMBLTessoraInterfaceWindowDlg(this));
    return true;
}

void GMBLTessoraInterface::OSShow() { GUtilityWindow::OSShow(); }

void GMBLTessoraInterface::OSMinimize()
{
    // The request is only traced; the window keeps its state.
    Trace(L"Trying to minimize", "GMBLTessoraInterface_Linux", "OSMinimize", __LINE__);
}

void GMBLTessoraInterface::OSEnable() { OSUpdateControls(); }

void GMBLTessoraInterface::OSDisable() { OSUpdateControls(); }

void GMBLTessoraInterface::OSUpdateControls() { OSUpdateVisibleWindow(); }

void GMBLTessoraInterface::OSBuildSensorCatalogMenus()
{
    // The cast to the shared type covers both layouts, and gives null before OSInitialize has set
    // a window, so an early call builds no menus.
    auto* window = dynamic_cast<LXMBLTessoraInterfaceWindow*>(GetPlatformWindow());
    if (window == nullptr)
        return;
    window->InitAnalogSensorList(GetAnalogSensorRecords(kStdTypeSourceMBLTessora),
                                 GetStringByKey(L"IDSX_ANALOG_SENSOR_CATALOG_TITLE"));
    window->InitDigitalSensorList(GetDigitalSensorRecords(kStdTypeSourceMBLTessora, true),
                                  GetStringByKey(L"IDSX_DIGITAL_SENSOR_CATALOG_TITLE"));
}

void GMBLTessoraInterface::OSUpdateSensorSites()
{
    auto* window = dynamic_cast<LXMBLTessoraInterfaceWindow*>(GetPlatformWindow());
    // Visibility is asked of the dialog itself, so the null test must stay in front of it.
    if (window != nullptr && window->IsVisible())
        window->UpdateAllSensorSites();
}

void GMBLTessoraInterface::OSUpdateLiveReadings() { OSUpdateControls(); }
