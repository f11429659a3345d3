/*
 * Builds the fixed-position form for a custom function's equation and description, and runs it
 * modally on the caller's record. The constructor places the controls, registers them under the
 * logic's IDs and only then passes window and record to the logic, whose OnOK decides the OK
 * button. When no view can run, the outcome comes from the dialog hook, which is given the same
 * kind, title and buttons.
 */
#include "gui/dialogs/LXCustomCurveFitDlg.h"

#include "core/resources/GHelpPages.h"
#include "gui/shell/LXMainWindow.h"
#include "gui/shell/LXToolkitUtils.h"

LXCustomCurveFitDlg::LXCustomCurveFitDlg(SCustomCurveFitDlgInfo* info)
    : LXDialog(true), fForm("run time"), fDescriptionCaption("Description:")
{
    get_vbox()->pack_start(fFixed);
    set_title("User Defined Function");
    fFixed.set_size_request(462, 116);

    PlaceFrame(fFixed, fFrame, "Define Custom Function:", 10, 8, 434, 98);
    PlaceWrappedLabel(fFixed, fForm, 22, 32, 116, 16);
    RegisterControl(GCustomCurveFitDlg::kFormID, fForm);
    fEquation.set_activates_default(true);
    Place(fFixed, fEquation, 148, 28, 288, 30);
    RegisterControl(GCustomCurveFitDlg::kEquationID, fEquation);
    PlaceWrappedLabel(fFixed, fDescriptionCaption, 22, 68, 116, 16);
    fDescription.set_activates_default(true);
    Place(fFixed, fDescription, 148, 64, 288, 30);
    RegisterControl(GCustomCurveFitDlg::kDescriptionID, fDescription);

    AddStandardButtons(true, true, true, [this] { return fLogic.OnOK(); },
                       [] { OSDisplayHTMLHelpPage(GCustomCurveFitDlg::kHelpPage); });
    show_all_children();
    fLogic.Initialize(GetPlatformWindow(), info);
}

LXCustomCurveFitDlg::~LXCustomCurveFitDlg() = default;

bool OSCustomCurveFitDialog(SCustomCurveFitDlgInfo& info)
{
    GShownDialog shown;
    shown.kind = L"GCustomCurveFitDlg";
    shown.title = L"User Defined Function";
    shown.buttons = {L"Help", L"Cancel", L"OK"};
    // Without a main window there is no view to run.
    if (!CanUseToolkit() || GetMainWindow() == nullptr)
    {
        // Starts as Cancel, so the result is true only when the hook answers and its answer is OK.
        int response = Gtk::RESPONSE_CANCEL;
        return AnswerDialogByHook(shown, &response) && response == Gtk::RESPONSE_OK;
    }
    LXCustomCurveFitDlg view(&info);
    return view.RunModal(shown);
}
