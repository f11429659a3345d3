/*
 * Builds the file transport window on a fixed area and runs it modally for one request. The
 * constructor places and registers the controls, connects their signals to the logic and then
 * initializes the logic, which may end the dialog at once. The entry function refuses an
 * incomplete request, answers without a view when the toolkit or main window is lacking, and
 * otherwise returns the result of the modal run.
 */
#include "gui/dialogs/LXBrevantaFileTransportDlg.h"

#include "core/dialogs/GDialogs.h"
#include "core/foundation/GTextUtils.h"
#include "gui/shell/LXMainWindow.h"
#include "gui/shell/LXToolkitUtils.h"

LXBrevantaFileTransportDlg::LXBrevantaFileTransportDlg(SBrevantaFileTransportDlgOptions* options)
    : LXDialog(true), fList(1, false, Gtk::SELECTION_SINGLE)
{
    using Logic = GBrevantaFileTransportDlg;
    get_vbox()->pack_start(fFixed);
    set_title("runtime (ZQ File Transport)");
    fFixed.set_size_request(554, 348);

    fList.set_headers_visible(false);
    fListScroller.set_policy(Gtk::POLICY_AUTOMATIC, Gtk::POLICY_AUTOMATIC);
    fListScroller.set_shadow_type(Gtk::SHADOW_IN);
    fListScroller.add(fList);
    Place(fFixed, fListScroller, 14, 38, 530, 266);
    RegisterControl(Logic::kListID, fList);
    Place(fFixed, fLevels, 14, 6, 364, 28);
    RegisterControl(Logic::kPathPopupID, fLevels);
    // Enter in the name entry activates the dialog's default button.
    fName.set_activates_default(true);
    Place(fFixed, fName, 100, 314, 444, 28);
    RegisterControl(Logic::kNameID, fName);
    fNameLabel.set_text("File Name:");
    PlaceWrappedLabel(fFixed, fNameLabel, 14, 320, 68, 16);
    fUp.set_label("_Up");
    fUp.set_use_underline(true);
    Place(fFixed, fUp, 386, 6, 52, 28);
    RegisterControl(Logic::kUpID, fUp);
    fNewFolder.set_label("_New Folder");
    fNewFolder.set_use_underline(true);
    Place(fFixed, fNewFolder, 450, 6, 94, 28);
    RegisterControl(Logic::kNewFolderID, fNewFolder);
    AddStandardButtons(
        true, true, true, [this] { return fLogic.OnOK(); }, [this] { fLogic.OnHelp(); });

    fUp.signal_clicked().connect(Forward(fLogic, &Logic::OnUp));
    fNewFolder.signal_clicked().connect(Forward(fLogic, &Logic::OnNewFolder));
    fName.signal_changed().connect(Forward(fLogic, &Logic::OnNameChanged));
    fLevels.signal_changed().connect(Forward(fLogic, &Logic::OnPathPopup));
    fList.get_selection()->signal_changed().connect(Forward(fLogic, &Logic::OnListSelection));

    // The list is created for a single selection; just the delete mode lets several entries be
    // picked at once.
    if (options != nullptr && options->mode == SBrevantaFileTransportDlgOptions::kDelete)
        fList.get_selection()->set_mode(Gtk::SELECTION_MULTIPLE);
    show_all_children();
    // A response sent before the modal loop runs would be lost, so this temporary handler notes
    // it. It is disconnected after Initialize, so that an ordinary answer later does not set the
    // flag.
    sigc::connection ending = signal_response().connect([this](int) { fEndedWhileBuilt = true; });
    fLogic.Initialize(GetPlatformWindow(), options);
    ending.disconnect();
}

LXBrevantaFileTransportDlg::~LXBrevantaFileTransportDlg() = default;

bool OSBrevantaFileTransportDialog(SBrevantaFileTransportDlgOptions* options)
{
    // Checked before the request is read, since the folder is taken from it below.
    if (options == nullptr || options->source == nullptr)
        return false;
    GShownDialog shown;
    shown.kind = L"GBrevantaFileTransportDlg";
    shown.text = options->folder;
    shown.buttons = {L"Help", L"Cancel", L"OK"};
    // Without its view nothing could fill the request: no answer confirms it.
    if (!CanUseToolkit() || GetMainWindow() == nullptr)
    {
        int response = Gtk::RESPONSE_CANCEL;
        AnswerViewlessDialog(shown, &response);
        return false;
    }
    LXBrevantaFileTransportDlg view(options);
    // The logic has already ended the dialog, so running it now would wait for an answer to a
    // request that is over.
    if (view.EndedWhileBuilt())
        return false;
    // The title is set by the view's constructor, so it can be copied just now; the viewless
    // answer above goes out without one.
    shown.title = ConvertUTF8ToWide(std::string(view.get_title()));
    return view.RunModal(shown);
}
