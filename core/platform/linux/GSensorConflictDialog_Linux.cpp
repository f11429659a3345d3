// The Linux operations of the sensor confirmation: the view is made on the
// heap in the layout the screen allows, run modally, answered and deleted.
#include "core/dialogs/GSensorConflictDialog.h"

#include "core/dialogs/GMessageBox.h"
#include "core/foundation/GAssert.h"
#include "core/foundation/GStringTable.h"
#include "gui/dialogs/LXSensorConflictDlg.h"
#include "gui/dialogs/LXSensorConflictSmallDlg.h"
#include "gui/shell/LXToolkitUtils.h"

namespace
{
const char kConflictLinuxFile[] = "GSensorConflictDialog_Linux";
// Not owned here. While set, it takes over all four operations. Each operation checks it anew, so
// it should not change between a dialog's creation and its destruction.
GSensorConflictDialogHost* gSensorConflictHost = nullptr;

// Finds the view again from the stored toolkit window; null when the dialog has none.
LXDialog* ViewOfDialog(const GSensorConflictDialog* dialog)
{
    void* window = dialog->GetPlatformWindow();
    return window != nullptr ? LXDialog::FromPlatformWindow(window) : nullptr;
}
}

void SetSensorConflictDialogHost(GSensorConflictDialogHost* host) { gSensorConflictHost = host; }

GSensorConflictDialogHost* GetSensorConflictDialogHost() { return gSensorConflictHost; }

bool GSensorConflictDialog::OSInitialize()
{
    if (gSensorConflictHost != nullptr)
    {
        gSensorConflictHost->Create(this);
        // The host's Create has to set fPlatformWindow; otherwise the assertion fails and so does
        // the initialization.
        return OSAssert(fPlatformWindow != nullptr, kConflictLinuxFile, "OSInitialize", __LINE__);
    }
    // Measured against the full layout: where that does not fit, the small one is chosen.
    const bool small = IsSmallScreen(LXSensorConflictDlg::kLayout.width, LXSensorConflictDlg::kLayout.height);
    // Shown before the logic knows whether a window will run.
    if (small)
        MessageBox(GetStringByKey(L"IDSX_LOCATE_SENSORS_INFO_SMALLSCREEN"));
    LXDialog* view = small ? static_cast<LXDialog*>(new LXSensorConflictSmallDlg(this))
                           : static_cast<LXDialog*>(new LXSensorConflictDlg(this));
    OSAssert(view != nullptr, kConflictLinuxFile, "OSInitialize", __LINE__);
    // Only the toolkit window is kept, not the view. The view lives on the heap until
    // OSDestroyDialog finds it through this pointer and deletes it.
    fPlatformWindow = view->GetPlatformWindow();
    return true;
}

bool GSensorConflictDialog::OSRunDialog()
{
    if (gSensorConflictHost != nullptr)
    {
        gSensorConflictHost->Run(this);
        // A dialog run by the host always yields false here.
        return false;
    }
    LXDialog* view = ViewOfDialog(this);
    if (!OSAssert(view != nullptr, kConflictLinuxFile, "OSRunDialog", __LINE__))
        return false;
    GShownDialog shown;
    shown.kind = L"GSensorConflictDialog";
    shown.title = L"Sensor Confirmation";
    // Puts each conflict on a line of its own in the description that goes to RunModal.
    for (const SensorConflictRow& row : fRows)
        shown.text += DescribeSensorConflict(row.record) + L"\n";
    shown.buttons = {L"Help", L"Continue Without Data Collection"};
    return view->RunModal(shown);
}

void GSensorConflictDialog::OSCloseDialog()
{
    if (gSensorConflictHost != nullptr)
    {
        gSensorConflictHost->Close(this);
        return;
    }
    LXDialog* view = ViewOfDialog(this);
    // Only sends the cancel response; the view itself is left for OSDestroyDialog.
    if (OSAssert(view != nullptr, kConflictLinuxFile, "OSCloseDialog", __LINE__))
        view->response(Gtk::RESPONSE_CANCEL);
}

void GSensorConflictDialog::OSDestroyDialog()
{
    if (gSensorConflictHost != nullptr)
    {
        gSensorConflictHost->Destroy(this);
        fPlatformWindow = nullptr;
        return;
    }
    // The lookup needs fPlatformWindow, so it is cleared afterwards. Clearing it also makes a
    // second call harmless, because deleting null does nothing.
    delete ViewOfDialog(this);
    fPlatformWindow = nullptr;
}
