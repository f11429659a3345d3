/*
 * Shows a device's remote collection setup and lets the user accept it, examine the device's
 * memory or set the stop-button option. OSQuistrelRemoteSetupDialog describes the dialog and picks
 * one of two paths: the real view, whose logic handles OK, or an answer from the hook or editor,
 * applied to a copy of the options and then written to the source. The view records whether OK
 * went through its logic, so that the factory can make up for it when it did not.
 */
#include "gui/dialogs/LXQuistrelRemoteSetupDlg.h"

#include "core/devices/GMBLQuistrelSource.h"
#include "core/dialogs/GDialogs.h"
#include "core/resources/GHelpPages.h"
#include "gui/shell/LXMainWindow.h"
#include "gui/shell/LXToolkitUtils.h"

namespace
{
// With set_use_stock, GTK takes the label as a stock ID and shows that item's text and icon, so
// the label has to be the ID itself.
void PackQuistrelSetupButton(Gtk::Dialog& view, Gtk::Button& button, const Gtk::StockID& stock)
{
    button.set_use_underline(true);
    button.set_use_stock(true);
    button.set_label(stock.get_string());
    view.get_action_area()->pack_end(button, true, true, 0);
}

void PlaceQuistrelSetupLabel(Gtk::Fixed& fixed, Gtk::Label& label, const char* text, bool centred, int x, int y,
                             int width, int height)
{
    label.set_text(text);
    LXDialog::PlaceWrappedLabel(fixed, label, x, y, width, height);
    // This follows PlaceWrappedLabel, so the settings made here have the last word.
    if (centred)
    {
        // One line: the toolkit draws a wrapping label from its left edge.
        label.set_line_wrap(false);
        label.set_justify(Gtk::JUSTIFY_CENTER);
        label.set_alignment(0.5f, 0.0f);
    }
}
}   // namespace

LXQuistrelRemoteSetupDlg::LXQuistrelRemoteSetupDlg(GMBLQuistrelSource* source) : LXDialog(true)
{
    get_vbox()->pack_start(fFixed);
    set_title("Hentax Remote Setup");
    fFixed.set_size_request(692, 330);

    using Dlg = GQuistrelRemoteSetupDlg;
    PlaceQuistrelSetupLabel(fFixed, fInstructions, "Instruct 1 (runTime)", false, 20, 18, 314, 268);
    RegisterControl(Dlg::kInstructionsID, fInstructions);
    PlaceFrame(fFixed, fFrame, "Collection Settings:", 338, 14, 342, 274);
    fSettingsCaption.set_text("Settings:");
    // A caption wider than its place grows to the left, whole on its line.
    PlaceCaption(fFixed, fSettingsCaption, 350, 38, 70, 16, true);
    PlaceQuistrelSetupLabel(fFixed, fSettings, "Settings (run time)", false, 426, 38, 246, 66);
    RegisterControl(Dlg::kSettingsID, fSettings);
    fTriggerCaption.set_text("Trigger:");
    PlaceCaption(fFixed, fTriggerCaption, 350, 120, 70, 16, true);
    PlaceQuistrelSetupLabel(fFixed, fTrigger, "Trigger (run time)", false, 426, 120, 246, 64);
    RegisterControl(Dlg::kTriggerID, fTrigger);
    fSensorsCaption.set_text("Sensors:");
    PlaceCaption(fFixed, fSensorsCaption, 350, 192, 70, 16, true);
    PlaceQuistrelSetupLabel(fFixed, fSensors, "Sensors (run time)", false, 426, 192, 246, 86);
    RegisterControl(Dlg::kSensorsID, fSensors);
    PlaceTriStateCheck(fFixed, fStopButton, "_Disable Stop Button During Remote Collection", 16, 302, 320, 20);
    RegisterControl(Dlg::kStopButtonCheckID, fStopButton);
    PlaceQuistrelSetupLabel(fFixed, fBattery, "battery (run-time)", true, 338, 302, 326, 16);
    RegisterControl(Dlg::kBatteryID, fBattery);

    // The buttons are added one by one, with Examine Memory between Help and Cancel; the factory's
    // shown.buttons lists them in the same order.
    PackQuistrelSetupButton(*this, fHelp, Gtk::Stock::HELP);
    fHelp.signal_clicked().connect([this] { OnHelpClicked(); });
    RegisterControl(kDialogHelpControl, fHelp);
    fExamineMemory.set_use_underline(true);
    fExamineMemory.set_label("_Examine Memory...");
    get_action_area()->pack_end(fExamineMemory, true, true, 0);
    fExamineMemory.set_size_request(142, 28);
    // GTK needs a widget to be able to be the default before it can grab the default, hence this
    // order here and for fOK.
    fExamineMemory.set_can_default();
    fExamineMemory.grab_default();
    RegisterControl(Dlg::kExamineMemoryButtonID, fExamineMemory);
    PackQuistrelSetupButton(*this, fCancel, Gtk::Stock::CANCEL);
    fCancel.signal_clicked().connect([this] { CancelDialog(); });
    RegisterControl(kDialogCancelControl, fCancel);
    PackQuistrelSetupButton(*this, fOK, Gtk::Stock::OK);
    fOK.signal_clicked().connect([this] { OnOKClicked(); });
    fOK.set_can_default();
    // A window has one default widget, so this grab takes the default over from fExamineMemory. If
    // the two grabs changed places, Enter would start Examine Memory instead of OK.
    fOK.grab_default();
    RegisterControl(kDialogOKControl, fOK);
    fExamineMemory.signal_clicked().connect([this] { OnExamineMemoryClicked(); });

    show_all_children();
    // The labels and the check must be registered before this call, as the logic gets the window
    // and the source but none of the widgets.
    fLogic.Initialize(GetPlatformWindow(), source);
}

LXQuistrelRemoteSetupDlg::~LXQuistrelRemoteSetupDlg() = default;

// When the logic's OnOK returns false, no response is sent and the dialog stays open. Otherwise
// the flag is set before the response ends the modal run, so that the factory does not call OnOK a
// second time.
void LXQuistrelRemoteSetupDlg::OnOKClicked()
{
    if (!fLogic.OnOK())
        return;
    fOKHandled = true;
    response(Gtk::RESPONSE_OK);
}

void LXQuistrelRemoteSetupDlg::OnHelpClicked() { fLogic.OnHelp(); }

void LXQuistrelRemoteSetupDlg::OnExamineMemoryClicked()
{
    // Unlike Help and OK, this button is ignored while the view is suppressed.
    if (!IsSuppressed())
        fLogic.ExamineMemory();
}

// --- The factory ----------------------------------------------------------------------------

namespace
{
// Empty until an editor is set. While it holds one, the factory does not open the view even if
// there is a main window; setting an empty editor brings the view back.
GQuistrelRemoteSetupDialogEditor gQuistrelRemoteSetupEditor;

// Ends a text with a newline unless it already has one: "a" becomes "a\n", "a\n" stays as it is,
// and an empty text becomes a blank line.
cppstring QuistrelRemoteSetupDlgLine(const cppstring& text)
{
    if (!text.empty() && text.back() == L'\n')
        return text;
    return text + L"\n";
}
}   // namespace

void SetQuistrelRemoteSetupDialogEditor(GQuistrelRemoteSetupDialogEditor editor)
{
    gQuistrelRemoteSetupEditor = std::move(editor);
}

bool OSQuistrelRemoteSetupDialog(GMBLQuistrelSource* source)
{
    if (source == nullptr)
        return false;
    GShownDialog shown;
    shown.kind = L"GQuistrelRemoteSetupDlg";
    shown.title = L"Hentax Remote Setup";
    // The sensor list is joined without the line helper, so it must bring its own final newline
    // for the settings to start on a new line.
    shown.text = QuistrelRemoteSetupDlgLine(source->GetRemoteSetupInstructions()) + source->GetRemoteSensorListText() +
                 QuistrelRemoteSetupDlgLine(source->GetDescriptionForRemoteSettings()) +
                 QuistrelRemoteSetupDlgLine(source->GetDescriptionForRemoteTrigger()) +
                 QuistrelRemoteSetupDlgLine(source->GetBatteryStatusText());
    shown.buttons = {L"Help", L"Examine Memory...", L"Cancel", L"OK"};
    // All three conditions are needed for the real view; if one fails, the path below answers
    // without opening a window.
    if (CanUseToolkit() && GetMainWindow() != nullptr && !gQuistrelRemoteSetupEditor)
    {
        LXQuistrelRemoteSetupDlg view(source);
        if (!view.RunModal(shown))
            return false;
        // An OK answered in the person's place keeps the box as it opened.
        if (!view.WasOKHandled())
            view.GetLogic().OnOK();
        return true;
    }
    // Without a main window, or with a test's editor, the hook answers.
    SQuistrelRemoteSetupDlgOptions options;
    // The comparison is strict: a source whose version equals kRemoteOptionsFirmware is not
    // offered the option.
    options.stopButtonOffered = source->versionNumber > GMBLQuistrelSource::kRemoteOptionsFirmware;
    // If the option is not offered, the copy starts as false whatever the source would report.
    options.disableStopButton = options.stopButtonOffered && source->IsRemoteStopButtonDisabled();
    // Kept apart because the editor receives a pointer to the options and could change
    // stopButtonOffered.
    const bool offered = options.stopButtonOffered;
    // The answer changes the copy, so returning here leaves the source's stop-button setting as it
    // was.
    if (!EditCopyByAnswer(shown, &options, gQuistrelRemoteSetupEditor))
        return false;
    // A box that is not offered cannot be ticked.
    if (offered)
        source->remoteStopButtonDisabled = options.disableStopButton;
    // True means that the dialog was accepted, also when the option was not offered and nothing
    // was stored.
    return true;
}
