/*
 * Lays out the application preferences on a fixed area and leaves their meaning to the logic
 * object. The constructor places and registers the controls, adds the standard buttons and then
 * hands the window and the preferences record to the logic. After that OK, Help and Browse are
 * passed on to the logic.
 */
#include "gui/dialogs/LXPrefsLiteDlg.h"

#include <algorithm>

#include "core/dialogs/GDialogs.h"
#include "core/resources/GPreferences.h"
#include "gui/shell/LXMainWindow.h"
#include "gui/widgets/LXWidgets.h"

LXPrefsLiteDlg::LXPrefsLiteDlg(GPreferences* preferences)
    : LXDialog(true),
      fFolderLabel("runtime - default folder name"),
      fBrowseButton("Brows_e...", true),
      fNoteLabel("* Overridden by global setting")
{
    get_vbox()->pack_start(fFixed);
    set_title("Application Preferences");
    fFixed.set_size_request(624, 202);

    using D = GPrefsDialog;
    // The numbers are x, y, width and height in pixels: this frame runs from y = 10 to 82, and the
    // two frames below it start at 84.
    PlaceFrame(fFixed, fFolderFrame, "Default Folder:", 6, 10, 610, 72);
    PlaceWrappedLabel(fFixed, fFolderLabel, 16, 28, 504, 46);
    RegisterControl(D::kDefaultFolderTextID, fFolderLabel);
    Place(fFixed, fBrowseButton, 528, 28, 78, 28);
    RegisterControl(D::kBrowseDefaultFolderID, fBrowseButton);
    PlaceFrame(fFixed, fPresentationFrame, "Presentation:", 8, 84, 260, 80);
    PlaceTriStateCheck(fFixed, fLargeText, "Display _Larger Text on Screen", 26, 108, 232, 20);
    RegisterControl(D::kLargeTextCheckID, fLargeText);
    PlaceTriStateCheck(fFixed, fThickLines, "Thic_k Graph Trace Lines", 26, 130, 232, 20);
    RegisterControl(D::kThickLinesCheckID, fThickLines);
    PlaceFrame(fFixed, fOtherFrame, "Other:", 276, 84, 340, 80);
    PlaceTriStateCheck(fFixed, fLiveReadouts, "Enable _Motion Detector Live Readouts", 292, 108, 304, 20);
    RegisterControl(D::kMDLiveReadoutsCheckID, fLiveReadouts);
    PlaceTriStateCheck(fFixed, fAutoBackup, "Auto-_backup", 292, 130, 316, 20);
    RegisterControl(D::kAutoSaveCheckID, fAutoBackup);
    PlaceWrappedLabel(fFixed, fNoteLabel, 12, 170, 590, 22);
    RegisterControl(D::kOverrideNoteID, fNoteLabel);

    AddStandardButtons(true, true, true, [this] { return fLogic.OnOK(); }, [this] { fLogic.OnHelp(); });
    fBrowseButton.signal_clicked().connect(sigc::mem_fun(*this, &LXPrefsLiteDlg::OnBrowse));
    show_all_children();

    // This comes last because the logic is given the window and not the widgets: the controls must
    // be registered by then to be found by ID.
    fLogic.Initialize(GetPlatformWindow(), preferences);
}

LXPrefsLiteDlg::~LXPrefsLiteDlg() = default;

void LXPrefsLiteDlg::OnBrowse()
{
    // A click on Browse that arrives while the view is suppressed is dropped, not kept for later.
    if (!IsSuppressed())
        fLogic.OnBrowseDefaultFolder();
}
