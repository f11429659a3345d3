#include "gui/dialogs/LXPellquinRemoteSetupDlg.h"

#include "core/devices/GMBLPellquinSource.h"
#include "core/dialogs/GDialogs.h"
#include "core/resources/GHelpPages.h"
#include "gui/shell/LXMainWindow.h"
#include "gui/shell/LXToolkitUtils.h"

LXPellquinRemoteSetupDlg::LXPellquinRemoteSetupDlg(GMBLPellquinSource* source) : LXDialog(true)
{
    get_vbox()->pack_start(fFixed);
    set_title("Zuv! Motion Remote Setup");
    fFixed.set_size_request(692, 156);

    fInstructions.set_text("Instruct 1 (runTime)");
    PlaceWrappedLabel(fFixed, fInstructions, 18, 18, 656, 44);
    RegisterControl(GPellquinRemoteSetupDlg::kInstructionsID, fInstructions);
    fCaption.set_text("Collection Settings:");
    PlaceWrappedLabel(fFixed, fCaption, 18, 76, 130, 16);
    // The caption needs a little more than its width on one line: it wraps
    // and takes the height of its lines (nothing lies below it).
    fCaption.set_size_request(130, -1);
    fSettings.set_text("Settings (run time)");
    PlaceWrappedLabel(fFixed, fSettings, 150, 76, 524, 54);
    RegisterControl(GPellquinRemoteSetupDlg::kSettingsID, fSettings);

    AddStandardButtons(true, true, true, [this] { return fLogic.OnOK(); }, [this] { fLogic.OnHelp(); });

    show_all_children();
    fLogic.Initialize(GetPlatformWindow(), source);
}

LXPellquinRemoteSetupDlg::~LXPellquinRemoteSetupDlg() = default;

bool OSPellquinRemoteSetupDialog(GMBLPellquinSource* source)
{
    if (source == nullptr)
        return false;
    GShownDialog shown;
    shown.kind = L"GPellquinRemoteSetupDlg";
    shown.title = source->GetSourceDescription(false);
    shown.text = GMBLPellquinSource::GetRemoteSetupInstructions() + L"\n" +
                 GMBLPellquinSource::GetDescriptionForRemoteSettings();
    shown.buttons = {L"Help", L"Cancel", L"OK"};
    // The dialog sends nothing: the coordinator's remote setup sets the
    // detector up once after an OK and tells of a failure.  Without a main
    // window the hook answers in the person's place.
    if (!CanUseToolkit() || GetMainWindow() == nullptr)
    {
        int response = Gtk::RESPONSE_CANCEL;
        return AnswerViewlessDialog(shown, &response) && response == Gtk::RESPONSE_OK;
    }
    LXPellquinRemoteSetupDlg view(source);
    return view.RunModal(shown);
}
