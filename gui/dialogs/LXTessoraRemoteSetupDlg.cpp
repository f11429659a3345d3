/*
 * Shows a source's remote setup texts in labels, with nothing to edit, and returns whether the
 * person chose OK. The constructor places and registers the labels, makes its own three buttons
 * and lets the logic start from the source. OSTessoraRemoteSetupDialog gathers the texts from the
 * source for the GShownDialog, then runs the view, or asks the hook when there is no toolkit or
 * main window.
 */
#include "gui/dialogs/LXTessoraRemoteSetupDlg.h"

#include "core/dialogs/GDialogs.h"
#include "core/interfacebox/GMBLTessoraSource.h"
#include "core/resources/GHelpPages.h"
#include "gui/shell/LXMainWindow.h"
#include "gui/shell/LXToolkitUtils.h"

namespace
{
// Sets the text, then gives the label a fixed place in which long text wraps. Justification only
// lines up the lines of a text with each other; the alignment moves the whole block within its
// width, so both are set.
void PlaceLabel(Gtk::Fixed& fixed, Gtk::Label& label, const char* text, Gtk::Justification justify, int x, int y,
                int width, int height)
{
    label.set_text(text);
    label.set_line_wrap(true);
    label.set_justify(justify);
    // Right gives 1.0, centre 0.5 and any other justification 0.0. The battery label, centred in
    // 326 from x 338, thus has its middle at 501. The vertical 0.0 below keeps texts at the top of
    // their place.
    const float across = justify == Gtk::JUSTIFY_RIGHT ? 1.0f : justify == Gtk::JUSTIFY_CENTER ? 0.5f : 0.0f;
    label.set_alignment(across, 0.0f);
    label.set_size_request(width, height);
    fixed.put(label, x, y);
}

// With use_stock on, GTK takes the label as a stock ID and supplies the translated text and icon
// itself. The button is a member of the view, not a managed widget, so the action area does not
// own it.
void PackStockButton(Gtk::Dialog& view, Gtk::Button& button, const Gtk::StockID& stock)
{
    button.set_use_underline(true);
    button.set_use_stock(true);
    button.set_label(stock.get_string());
    view.get_action_area()->pack_end(button, true, true, 0);
}
}   // namespace

LXTessoraRemoteSetupDlg::LXTessoraRemoteSetupDlg(GMBLTessoraSource* source) : LXDialog(true)
{
    get_vbox()->pack_start(fFixed);
    set_title("Tessora Remote Setup");
    fFixed.set_size_request(692, 364);

    PlaceLabel(fFixed, fInstructions, "Instruct 1 (runTime)", Gtk::JUSTIFY_LEFT, 20, 18, 314, 350);
    RegisterControl(GTessoraRemoteSetupDlg::kInstructionsID, fInstructions);
    fFrame.set_label("Collection Settings:");
    fFrame.set_size_request(342, 274);
    fFixed.put(fFrame, 338, 14);

    fModeCaption.set_text("Collection Mode:");
    // A caption wider than its place grows to the left, whole on its line.
    PlaceCaption(fFixed, fModeCaption, 354, 36, 108, 16, true);
    PlaceLabel(fFixed, fMode, "Mode (run time)", Gtk::JUSTIFY_LEFT, 468, 36, 184, 16);
    RegisterControl(GTessoraRemoteSetupDlg::kModeID, fMode);
    fSettingsCaption.set_text("Settings:");
    // A caption wider than its place grows to the left, whole on its line.
    PlaceCaption(fFixed, fSettingsCaption, 350, 60, 70, 16, true);
    PlaceLabel(fFixed, fSettings, "Settings (run time)", Gtk::JUSTIFY_LEFT, 426, 60, 246, 66);
    RegisterControl(GTessoraRemoteSetupDlg::kSettingsID, fSettings);
    fSensorsCaption.set_text("Sensors:");
    // A caption wider than its place grows to the left, whole on its line.
    PlaceCaption(fFixed, fSensorsCaption, 350, 128, 70, 16, true);
    PlaceLabel(fFixed, fSensors, "Sensors (run time)", Gtk::JUSTIFY_LEFT, 426, 128, 246, 148);
    RegisterControl(GTessoraRemoteSetupDlg::kSensorsID, fSensors);
    PlaceLabel(fFixed, fBattery, "battery (run-time)", Gtk::JUSTIFY_CENTER, 338, 296, 326, 16);
    RegisterControl(GTessoraRemoteSetupDlg::kBatteryID, fBattery);
    PlaceLabel(fFixed, fCurrent, "current (run-time)", Gtk::JUSTIFY_CENTER, 338, 320, 326, 16);
    RegisterControl(GTessoraRemoteSetupDlg::kCurrentID, fCurrent);
    PlaceLabel(fFixed, fWarmup, "warm up (run-time)", Gtk::JUSTIFY_CENTER, 338, 344, 326, 16);
    RegisterControl(GTessoraRemoteSetupDlg::kWarmupID, fWarmup);

    // These buttons are made here instead of by AddStandardButtons, but are registered under the
    // same shared IDs, so a search for kDialogOKControl finds OK in this view too.
    PackStockButton(*this, fHelp, Gtk::Stock::HELP);
    fHelp.signal_clicked().connect([this] { OnHelpClicked(); });
    RegisterControl(kDialogHelpControl, fHelp);
    PackStockButton(*this, fCancel, Gtk::Stock::CANCEL);
    fCancel.signal_clicked().connect([this] { CancelDialog(); });
    RegisterControl(kDialogCancelControl, fCancel);
    PackStockButton(*this, fOK, Gtk::Stock::OK);
    fOK.signal_clicked().connect([this] { OnOKClicked(); });
    // GTK lets a widget become the default only after it is marked as able to, so this must come
    // before grab_default.
    fOK.set_can_default();
    fOK.grab_default();
    RegisterControl(kDialogOKControl, fOK);

    show_all_children();
    // Comes last because the logic reaches the labels and buttons through the IDs registered
    // above.
    fLogic.Initialize(GetPlatformWindow(), source);
}

LXTessoraRemoteSetupDlg::~LXTessoraRemoteSetupDlg() = default;

// Ends the modal run with the OK response. No method of the logic is called and no control is
// read, as the dialog has nothing to edit.
void LXTessoraRemoteSetupDlg::OnOKClicked() { response(Gtk::RESPONSE_OK); }

void LXTessoraRemoteSetupDlg::OnHelpClicked() { OSDisplayHTMLHelpPage(GTessoraRemoteSetupDlg::kHelpPage); }

bool OSTessoraRemoteSetupDialog(GMBLTessoraSource* source)
{
    if (source == nullptr)
        return false;
    GShownDialog shown;
    shown.kind = L"GTessoraRemoteSetupDlg";
    shown.title = L"Tessora Remote Setup";
    // Ends a text with exactly one added line break if it lacks one: "ab" gains a break, "ab" with
    // a break stays as it is, and an empty text adds no blank line. The test for empty must come
    // first, since back() needs at least one character.
    auto line = [](const cppstring& text) -> cppstring {
        return text.empty() || text.back() == L'\n' ? text : cppstring(text + L"\n");
    };
    // The texts are read before the way to an answer is chosen, so the hook gets them as well as
    // the view. As empty texts leave no line, a line's number does not tell which text it is.
    shown.text = line(source->GetRemoteSetupInstructions()) + line(source->GetDescriptionForRemoteSettings()) +
                 line(source->GetRemoteUnsupportedSensorsText()) + line(source->GetBatteryStatusText()) +
                 line(source->GetSensorCurrentRequirementsText()) + line(source->GetWarmupTimeText());
    shown.buttons = {L"Help", L"Cancel", L"OK"};
    // Without a main window the hook answers in the person's place; the
    // coordinator's remote setup sets the box up after an OK.
    if (!CanUseToolkit() || GetMainWindow() == nullptr)
    {
        // Starts as Cancel, so true needs both an answer from the hook and a response set to OK.
        int response = Gtk::RESPONSE_CANCEL;
        return AnswerViewlessDialog(shown, &response) && response == Gtk::RESPONSE_OK;
    }
    // The view passes the source's pointer to its logic, so the source must stay alive until
    // RunModal returns.
    LXTessoraRemoteSetupDlg view(source);
    return view.RunModal(shown);
}
