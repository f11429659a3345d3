// The coordinator's platform half: its firmware-update window and the
// delivery of queued messages on demand.
#include "core/collection/GMBLBrain.h"

#include "core/dialogs/GDialogs.h"
#include "core/foundation/GAssert.h"
#include "core/objects/GMessenger.h"
#include "gui/dialogs/LXFirmwareUpdateDlg.h"
#include "gui/shell/LXMainWindow.h"
#include "gui/shell/LXToolkitUtils.h"

namespace
{
// The cast is unchecked: the handle must be the one OSCreateFirmwareUpdateWindow took from an
// LXFirmwareUpdateDlg, since another dialog's handle would be read as the wrong class.
LXFirmwareUpdateDlg* ViewOf(void* window)
{
    return static_cast<LXFirmwareUpdateDlg*>(LXDialog::FromPlatformWindow(window));
}

// The window exists only where the toolkit is usable; a process without a
// display runs the updates without a window.
bool ExpectWindow(void* window, const char* function)
{
    if (window != nullptr)
        return true;
    // A null handle is an error only where OSCreateFirmwareUpdateWindow would have made a window.
    // The test is the same as the one there, so the two must change together.
    if (CanUseToolkit() && GetMainWindow() != nullptr)
        OSAssert(false, "GMBLBrain_Linux", function, __LINE__);
    return false;
}
}   // namespace

void GMBLBrain::OSCreateFirmwareUpdateWindow()
{
    if (fFirmwareUpdateWindow != nullptr)
    {
        // A second session reuses the open window. OK may still be enabled from the last
        // OSWaitForUserToCloseUpdateWindow, so it is locked again while updates run.
        OSEnableControl(fFirmwareUpdateWindow, kDialogOKControl, false);
        return;
    }
    if (!CanUseToolkit() || GetMainWindow() == nullptr)
        return;
    LXFirmwareUpdateDlg* view = new LXFirmwareUpdateDlg();
    fFirmwareUpdateWindow = view->GetPlatformWindow();
}

void GMBLBrain::OSAddDeviceForUpdating(uint32_t sourceID)
{
    if (!ExpectWindow(fFirmwareUpdateWindow, "OSAddDeviceForUpdating"))
        return;
    LXFirmwareUpdateDlg* view = ViewOf(fFirmwareUpdateWindow);
    // Showing is repeated for each added device, so a reused window that was hidden comes back
    // with the new row.
    view->show();
    view->GetLogic().AddRow(GetFirmwareUpdateRow(sourceID));
    view->GetLogic().Refresh();
}

void GMBLBrain::OSDeviceUpdateStatus(const GFirmwareUpdateRow& row)
{
    if (!ExpectWindow(fFirmwareUpdateWindow, "OSDeviceUpdateStatus"))
        return;
    ViewOf(fFirmwareUpdateWindow)->GetLogic().CopyStatusRows(row);
}

void GMBLBrain::OSWaitForUserToCloseUpdateWindow()
{
    if (!ExpectWindow(fFirmwareUpdateWindow, "OSWaitForUserToCloseUpdateWindow"))
        return;
    OSEnableControl(fFirmwareUpdateWindow, kDialogOKControl, true);
}

void GMBLBrain::OSDestroyFirmwareUpdateWindow()
{
    if (fFirmwareUpdateWindow == nullptr)
        return;
    // The view is looked up while the handle is still set. The field is then cleared before the
    // delete, so code that runs during destruction finds no window instead of a dying one.
    LXFirmwareUpdateDlg* view = ViewOf(fFirmwareUpdateWindow);
    fFirmwareUpdateWindow = nullptr;
    delete view;
}

void DeliverPendingMessagesNow() { DeliverAllPendingMessages(); }
