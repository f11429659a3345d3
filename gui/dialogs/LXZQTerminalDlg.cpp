#include "gui/dialogs/LXZQTerminalDlg.h"

#include "core/dialogs/GDialogs.h"
#include "core/foundation/GStringTable.h"
#include "core/foundation/GTextUtils.h"
#include "core/handheld/GMBLBrevantaSource.h"
#include "gui/shell/LXMainWindow.h"
#include "gui/shell/LXToolkitUtils.h"

namespace
{
void PlaceButton(Gtk::Fixed& fixed, Gtk::Button& button, const char* text, int x, int y, int width, int height)
{
    button.set_label(text);
    button.set_use_underline(true);
    LXDialog::Place(fixed, button, x, y, width, height);
}

cppstring TerminalTitle(GMBLBrevantaSource* source)
{
    return ReplaceAll(GetStringByKey(L"IDSX_ZQ_TERMINAL_TITLE"), GetStringByKey(L"IDSX_ZQ_SOURCE_SUB"),
                      source != nullptr ? source->GetSourceDescription(false) : cppstring());
}
}   // namespace

LXZQTerminalDlg::LXZQTerminalDlg(GMBLBrevantaSource* source) : LXDialog(true)
{
    using Logic = GZQTerminalDlg;
    get_vbox()->pack_start(fFixed);
    set_title(ConvertWideToUTF8(TerminalTitle(source)));
    fFixed.set_size_request(740, 396);

    PlaceFrame(fFixed, fCopyFrame, "Copy Files:", 18, 12, 710, 144);
    fComputerLabel.set_text("Computer:");
    PlaceWrappedLabel(fFixed, fComputerLabel, 32, 48, 70, 16);
    fComputerPath.set_activates_default(true);
    Place(fFixed, fComputerPath, 106, 42, 508, 28);
    RegisterControl(Logic::kComputerPathID, fComputerPath);
    PlaceButton(fFixed, fBrowseComputer, "Browse...", 622, 42, 100, 28);
    RegisterControl(Logic::kBrowseComputerID, fBrowseComputer);
    PlaceButton(fFixed, fCopyToBrevanta, "Copy To Brevanta", 118, 80, 152, 28);
    RegisterControl(Logic::kCopyToBrevantaID, fCopyToBrevanta);
    PlaceButton(fFixed, fCopyToComputer, "Copy To Computer", 294, 80, 152, 28);
    RegisterControl(Logic::kCopyToComputerID, fCopyToComputer);
    fStatus.set_text("runtime file copied status");
    PlaceWrappedLabel(fFixed, fStatus, 460, 86, 268, 16);
    RegisterControl(Logic::kStatusID, fStatus);
    fBrevantaLabel.set_text("Brevanta:");
    PlaceWrappedLabel(fFixed, fBrevantaLabel, 32, 122, 68, 16);
    fBrevantaPath.set_activates_default(true);
    Place(fFixed, fBrevantaPath, 106, 116, 508, 28);
    RegisterControl(Logic::kBrevantaPathID, fBrevantaPath);
    PlaceButton(fFixed, fBrowseBrevanta, "Browse...", 622, 116, 100, 28);
    RegisterControl(Logic::kBrowseBrevantaID, fBrowseBrevanta);
    PlaceFrame(fFixed, fCommandFrame, "Run Command or Script on Brevanta:", 16, 164, 712, 218);
    fCommandLabel.set_text("Command:");
    // Wide enough for the whole label up to the command box.
    PlaceWrappedLabel(fFixed, fCommandLabel, 32, 198, 76, 16);
    fCommand.set_editable(true);
    fCommand.set_wrap_mode(Gtk::WRAP_NONE);
    // Framed as the result box is, so it reads as a field to type in.
    fCommandScroller.set_policy(Gtk::POLICY_NEVER, Gtk::POLICY_NEVER);
    fCommandScroller.set_shadow_type(Gtk::SHADOW_IN);
    fCommandScroller.add(fCommand);
    Place(fFixed, fCommandScroller, 108, 192, 498, 28);
    RegisterControl(Logic::kCommandID, fCommand);
    PlaceButton(fFixed, fSend, "Send", 622, 192, 100, 28);
    fSend.set_can_default();
    fSend.grab_default();
    RegisterControl(Logic::kSendID, fSend);
    fResultLabel.set_text("Result:");
    PlaceWrappedLabel(fFixed, fResultLabel, 32, 228, 48, 16);
    fResult.set_editable(true);
    fResult.set_wrap_mode(Gtk::WRAP_NONE);
    fResultScroller.set_policy(Gtk::POLICY_AUTOMATIC, Gtk::POLICY_AUTOMATIC);
    fResultScroller.set_shadow_type(Gtk::SHADOW_IN);
    fResultScroller.add(fResult);
    Place(fFixed, fResultScroller, 86, 228, 628, 140);
    RegisterControl(Logic::kResultID, fResult);
    PlaceButton(fFixed, fExit, "Exit", 20, 338, 60, 28);
    RegisterControl(Logic::kExitID, fExit);

    fComputerPath.signal_changed().connect(Forward(fLogic, &Logic::OnComputerPathChanged));
    fBrevantaPath.signal_changed().connect(Forward(fLogic, &Logic::OnBrevantaPathChanged));
    fCopyToBrevanta.signal_clicked().connect(Forward(fLogic, &Logic::OnCopyToBrevanta));
    fCopyToComputer.signal_clicked().connect(Forward(fLogic, &Logic::OnCopyToComputer));
    fBrowseComputer.signal_clicked().connect(Forward(fLogic, &Logic::OnBrowseComputer));
    fBrowseBrevanta.signal_clicked().connect(Forward(fLogic, &Logic::OnBrowseBrevanta));
    fCommand.get_buffer()->signal_changed().connect(Forward(fLogic, &Logic::OnCommandChanged));
    fSend.signal_clicked().connect(Forward(fLogic, &Logic::OnSend));
    fExit.signal_clicked().connect([this] { CancelDialog(); });

    set_has_separator(false);
    get_action_area()->set_size_request(0, 0);
    show_all_children();
    fLogic.Initialize(GetPlatformWindow(), source);
}

LXZQTerminalDlg::~LXZQTerminalDlg() = default;

bool OSZQTerminalDialog(GMBLBrevantaSource* source)
{
    if (source == nullptr)
        return false;
    GShownDialog shown;
    shown.kind = L"GZQTerminalDlg";
    shown.title = TerminalTitle(source);
    shown.text = source->GetSourceDescription(false);
    shown.buttons = {L"Exit"};
    if (!CanUseToolkit() || GetMainWindow() == nullptr)
    {
        int response = Gtk::RESPONSE_CANCEL;
        return AnswerViewlessDialog(shown, &response) && response == Gtk::RESPONSE_OK;
    }
    LXZQTerminalDlg view(source);
    return view.RunModal(shown);
}
