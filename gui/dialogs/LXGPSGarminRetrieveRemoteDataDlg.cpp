/*
 * Builds and runs a dialog in which the user picks waypoints, tracks or routes by name. The
 * constructor lays out the controls, registers them by id, connects their signals to fLogic and
 * only then hands fLogic the caller's record. From there clicks and scrolling go to fLogic, and OK
 * asks its OnOK. The free function at the end is the way in: it describes the dialog as text,
 * returns false when nothing can be chosen, and otherwise uses either the view or the installed
 * editor.
 */
#include "gui/dialogs/LXGPSGarminRetrieveRemoteDataDlg.h"

#include "core/dialogs/GDialogs.h"
#include "core/resources/GHelpPages.h"
#include "gui/shell/LXMainWindow.h"
#include "gui/shell/LXToolkitUtils.h"

LXGPSGarminRetrieveRemoteDataDlg::LXGPSGarminRetrieveRemoteDataDlg(GPSRemoteDataChoice* choice)
    : LXDialog(true), fSelectAll("_Select All", true), fClearSelection("_Clear Selection", true),
      fNote("(You can select more than one)")
{
    get_vbox()->pack_start(fFixed);
    set_title("Retrieve Remote GPS Data...");
    fFixed.set_size_request(326, 396);

    PlaceFrame(fFixed, fKindFrame, "Select Data Type To Retrieve:", 12, 10, 308, 92);
    Gtk::RadioButton::Group kinds;
    // Placed nowhere: active while no kind is chosen.
    fHiddenKind = AddHiddenRadio(kinds, {Logic::kWaypointsID, Logic::kTracksID, Logic::kRoutesID});
    // Gtk::manage leaves ownership to the container, so these pointers must not be deleted here.
    // Sharing the group makes the three radios and the hidden one exclude each other.
    fWaypoints = Gtk::manage(new Gtk::RadioButton(kinds, "Waypoints"));
    fTracks = Gtk::manage(new Gtk::RadioButton(kinds, "Tracks"));
    fRoutes = Gtk::manage(new Gtk::RadioButton(kinds, "Routes"));
    fFixed.put(*fWaypoints, 34, 30);
    fFixed.put(*fTracks, 34, 52);
    fFixed.put(*fRoutes, 34, 74);
    RegisterControl(Logic::kWaypointsID, *fWaypoints);
    RegisterControl(Logic::kTracksID, *fTracks);
    RegisterControl(Logic::kRoutesID, *fRoutes);

    Place(fFixed, fSelectAll, 16, 108, 140, 28);
    RegisterControl(Logic::kSelectAllID, fSelectAll);
    Place(fFixed, fClearSelection, 168, 108, 140, 28);
    RegisterControl(Logic::kClearSelectionID, fClearSelection);

    PlaceFrame(fFixed, fListFrame, "Choose Data to Retrieve:", 12, 150, 308, 246);
    PlaceWrappedLabel(fFixed, fNote, 26, 166, 262, 16);
    RegisterControl(Logic::kNoteID, fNote);
    // Check rows and radio rows both use 190 + 20 * row, so row 3 of either set sits at y 250.
    for (int row = 0; row < Logic::kRowCount; ++row)
    {
        // A stored name shows as it is: an underscore in it is no key.
        fCheckRows[row].set_label("runtime name");
        fCheckRows[row].set_use_underline(false);
        Place(fFixed, fCheckRows[row], 22, 190 + 20 * row, 246, 20);
        RegisterControl(Logic::kFirstCheckRowID + row, fCheckRows[row]);
    }
    Place(fFixed, fScrollBar, 294, 160, 20, 230);
    RegisterControl(Logic::kScrollBarID, fScrollBar);
    Gtk::RadioButton::Group rows;
    fHiddenRow = AddHiddenRadio(rows, {});
    for (int row = 0; row < Logic::kRowCount; ++row)
    {
        fRadioRows[row] = Gtk::manage(new Gtk::RadioButton(rows, "runtime name"));
        fFixed.put(*fRadioRows[row], 32, 190 + 20 * row);
        RegisterControl(Logic::kFirstRadioRowID + row, *fRadioRows[row]);
        SetHiddenRadio(*fHiddenRow, {Logic::kFirstRadioRowID + row});
    }

    AddStandardButtons(true, true, true, [this] { return fLogic.OnOK(); },
                       [] { OSDisplayHTMLHelpPage(Logic::kHelpPage); });

    fWaypoints->signal_clicked().connect(ForwardRadio(*fWaypoints, fLogic, &Logic::OnWaypointsClicked));
    fTracks->signal_clicked().connect(ForwardRadio(*fTracks, fLogic, &Logic::OnTracksClicked));
    fRoutes->signal_clicked().connect(ForwardRadio(*fRoutes, fLogic, &Logic::OnRoutesClicked));
    fSelectAll.signal_clicked().connect(Forward(fLogic, &Logic::OnSelectAllClicked));
    fClearSelection.signal_clicked().connect(Forward(fLogic, &Logic::OnClearSelectionClicked));
    for (int row = 0; row < Logic::kRowCount; ++row)
    {
        // The row is captured by value, since the loop variable is gone by the time a click
        // arrives.
        fCheckRows[row].signal_clicked().connect([this, row] {
            if (!IsSuppressed())
                fLogic.OnRowClicked(row);
        });
        // The radio a click switches off reports a click too.
        Gtk::RadioButton* radio = fRadioRows[row];
        // Going from row 1 to row 4 can fire both radios; only row 4 is active then, so the logic
        // hears a single OnRowClicked(4).
        radio->signal_clicked().connect([this, radio, row] {
            if (!IsSuppressed() && radio->get_active())
                fLogic.OnRowClicked(row);
        });
    }
    fScrollBar.signal_change_value().connect([this](Gtk::ScrollType type, double value) {
        // Runs even while events are suppressed; only the call into the logic is held back.
        OnScroll(this, &fScrollBar, type, value);
        if (!IsSuppressed())
            fLogic.OnScrollChanged();
        return true;
    });
    // Comes before Initialize because it shows every child: called later, it would bring back any
    // row the logic had hidden.
    show_all_children();
    fLogic.Initialize(GetPlatformWindow(), choice);
}

LXGPSGarminRetrieveRemoteDataDlg::~LXGPSGarminRetrieveRemoteDataDlg() = default;

namespace
{
// Shared by the whole process: an editor stays in force for later dialogs until another call
// replaces it.
GGPSGarminRetrieveDialogEditor gGPSGarminRetrieveEditor;
}

void SetGPSGarminRetrieveDialogEditor(GGPSGarminRetrieveDialogEditor editor)
{
    gGPSGarminRetrieveEditor = std::move(editor);
}

bool OSGPSGarminRetrieveRemoteDataDialog(GPSRemoteDataChoice* choice)
{
    if (choice == nullptr)
        return false;
    GShownDialog shown;
    shown.kind = L"GGPSGarminRetrieveRemoteDataDlg";
    shown.title = L"Retrieve Remote GPS Data...";
    // Waypoints A and B and a track T give three lines, waypoint A, waypoint B and track T, with a
    // tab after the kind. The pointers refer to the caller's lists, so no list is copied.
    const std::pair<const wchar_t*, const std::vector<cppstring>*> kinds[] = {
        {L"waypoint", &choice->waypointNames}, {L"route", &choice->routeNames}, {L"track", &choice->trackNames}};
    for (const auto& kind : kinds)
        for (const cppstring& name : *kind.second)
            shown.text += cppstring(kind.first) + L"\t" + name + L"\n";
    // Nothing stored leaves nothing to choose.
    if (choice->waypointNames.empty() && choice->routeNames.empty() && choice->trackNames.empty())
        return false;
    // Without a main window, or where a test chooses through the editor,
    // there is no view to run.
    if (!CanUseToolkit() || GetMainWindow() == nullptr || (gGPSGarminRetrieveEditor && !HasNextDialogViewScript()))
    {
        // An installed editor does not always win: with a usable toolkit, a main window and a view
        // script waiting, the view below still runs.
        shown.buttons = {L"Cancel", L"OK"};
        return EditCopyByAnswer(shown, choice, gGPSGarminRetrieveEditor);
    }
    shown.buttons = {L"Help", L"Cancel", L"OK"};
    LXGPSGarminRetrieveRemoteDataDlg view(choice);
    return view.RunModal(shown);
}
