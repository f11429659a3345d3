#include "gui/dialogs/LXRemoteDataDetectedDlg.h"

#include "core/dialogs/GDialogs.h"
#include "gui/shell/LXMainWindow.h"
#include "gui/shell/LXToolkitUtils.h"

LXRemoteDataDetectedDlg::LXRemoteDataDetectedDlg(SRemoteDataDetectedDlgOptions* options)
    : LXDialog(true),
      fQuestion("Remote data have been detected.  Would you like to retrieve the data now?"),
      fDetail("runtime -- details"),
      fHelp(Gtk::Stock::HELP),
      fYes("_Yes", true),
      fNo("_No", true),
      fCancel(Gtk::Stock::CANCEL)
{
    get_vbox()->pack_start(fFixed);
    set_title("Remote Data Available");
    const bool withCancel = options == nullptr || options->showCancel;
    fFixed.set_size_request(648, withCancel ? 100 : 130);
    PlaceWrappedLabel(fFixed, fQuestion, 14, 14, 614, 22);
    PlaceWrappedLabel(fFixed, fDetail, 14, 42, 612, 54);
    RegisterControl(GRemoteDataDetectedDlg::kDetailLabelID, fDetail);

    for (Gtk::Button* button : {&fHelp, &fYes, &fNo, &fCancel})
        get_action_area()->pack_end(*button, true, true);
    fYes.set_size_request(60, 28);
    fNo.set_size_request(60, 28);
    RegisterControl(kDialogHelpControl, fHelp);
    RegisterControl(GRemoteDataDetectedDlg::kYesButtonID, fYes);
    RegisterControl(GRemoteDataDetectedDlg::kNoButtonID, fNo);
    RegisterControl(kDialogCancelControl, fCancel);
    fYes.set_can_default();
    fYes.grab_default();

    fHelp.signal_clicked().connect([this] { fLogic.OnHelp(); });
    fYes.signal_clicked().connect(Forward(fLogic, &GRemoteDataDetectedDlg::OnYes));
    fNo.signal_clicked().connect(Forward(fLogic, &GRemoteDataDetectedDlg::OnNo));
    fCancel.signal_clicked().connect([this] { CancelDialog(); });
    show_all_children();
    fLogic.Initialize(GetPlatformWindow(), options);
}

LXRemoteDataDetectedDlg::~LXRemoteDataDetectedDlg() = default;

void LXRemoteDataDetectedDlg::CancelDialog()
{
    if (!IsSuppressed())
        fLogic.OnCancel();
}

namespace
{
GRemoteDataDetectedDialogEditor gRemoteDataDetectedEditor;
}

void SetRemoteDataDetectedDialogEditor(GRemoteDataDetectedDialogEditor editor)
{
    gRemoteDataDetectedEditor = std::move(editor);
}

void OSRemoteDataDetectedDialog(SRemoteDataDetectedDlgOptions* options)
{
    if (options == nullptr)
        return;
    GShownDialog shown;
    shown.kind = L"GRemoteDataDetectedDlg";
    shown.title = L"Remote Data Available";
    shown.text = options->detailText;
    shown.buttons = {L"Yes", L"No"};
    if (options->showCancel)
        shown.buttons.push_back(L"Cancel");
    // The live view runs for the person or a test's view script; otherwise
    // a test's hook answers with the response of a button.
    if (!IsDialogViewScripted() && gRemoteDataDetectedEditor)
        gRemoteDataDetectedEditor(options);
    int response = Gtk::RESPONSE_CANCEL;
    if (AnswerUnlessTheViewRuns(shown, &response))
    {
        if (response == Gtk::RESPONSE_YES || response == Gtk::RESPONSE_OK)
            options->answer = 0;
        else if (response == Gtk::RESPONSE_NO)
            options->answer = 1;
        else
            options->answer = 2;
        return;
    }
    LXRemoteDataDetectedDlg view(options);
    // Every answer ends with OK: Escape and the window manager's close are Cancel.
    if (!view.RunModal(shown))
        options->answer = 2;
}
