/*
 * Lets the user choose stored GPS data of one kind and writes the kind and the chosen indices into
 * the caller's record. The names of the current kind are copied into fShownNames, with
 * fSelectedFlags as a parallel list and fTopRow as the first name in view. Clicks change the
 * flags, and UpdateRows then redraws the ten rows from them, so the flags and not the controls
 * hold the choice. A change of kind passes through ResetSelection, which drops the old choice.
 * OnOK turns the flags into indices.
 */
#include "core/dialogs/GGPSGarminRetrieveRemoteDataDlg.h"

#include <algorithm>

#include "core/dialogs/GDialogs.h"
#include "core/foundation/GAssert.h"
#include "core/resources/GHelpPages.h"

namespace
{
// Names the source in the assertions below.
const char kRetrieveDlgFile[] = "GGPSGarminRetrieveRemoteDataDlg";
}

GGPSGarminRetrieveRemoteDataDlg::~GGPSGarminRetrieveRemoteDataDlg() = default;

// The result points into the caller's record, so it is valid only as long as that record is. It is
// null without a record or for a kind other than the three.
const std::vector<cppstring>* GGPSGarminRetrieveRemoteDataDlg::NamesOfKind(int32_t kind) const
{
    if (fChoice == nullptr)
        return nullptr;
    switch (kind)
    {
    case kWaypoints:
        return &fChoice->waypointNames;
    case kRoutes:
        return &fChoice->routeNames;
    case kTracks:
        return &fChoice->trackNames;
    default:
        return nullptr;
    }
}

void GGPSGarminRetrieveRemoteDataDlg::Initialize(void* view, GPSRemoteDataChoice* choice)
{
    fPlatformWindow = view;
    fChoice = choice;
    // Cleared first, so that a second Initialize does not double the row IDs.
    fCheckRowIDs.clear();
    fRadioRowIDs.clear();
    for (int row = 0; row < kRowCount; ++row)
    {
        fCheckRowIDs.push_back(kFirstCheckRowID + row);
        fRadioRowIDs.push_back(kFirstRadioRowID + row);
    }
    fShownNames.clear();
    fSelectedFlags.clear();
    fTopRow = 0;
    if (!OSAssert(fChoice != nullptr, kRetrieveDlgFile, "Initialize", __LINE__))
        return;

    // The record's kind wins if it is waypoints or routes and has names; otherwise the order is
    // tracks, waypoints, routes. A record that asks for routes but holds only waypoint names opens
    // with waypoints.
    int32_t kind = -1;
    if (fChoice->dataType == kWaypoints && !fChoice->waypointNames.empty())
        kind = kWaypoints;
    else if (fChoice->dataType == kRoutes && !fChoice->routeNames.empty())
        kind = kRoutes;
    else if (!fChoice->trackNames.empty())
        kind = kTracks;
    else if (!fChoice->waypointNames.empty())
        kind = kWaypoints;
    else if (!fChoice->routeNames.empty())
        kind = kRoutes;
    if (!OSAssert(kind != -1, kRetrieveDlgFile, "Initialize", __LINE__, L"nothing stored to choose from"))
        return;

    OSSetCheck(fPlatformWindow, kind == kWaypoints ? kWaypointsID : kind == kRoutes ? kRoutesID : kTracksID, true);
    OSShowControl(fPlatformWindow, kNoteID, kind == kWaypoints);
    // Must be written before ResetSelection, which picks the list of names by this field.
    fChoice->dataType = kind;
    // A kind without names can't be clicked, so ChooseKind is not reached with an empty list from
    // these buttons.
    OSEnableControl(fPlatformWindow, kWaypointsID, !fChoice->waypointNames.empty());
    OSEnableControl(fPlatformWindow, kRoutesID, !fChoice->routeNames.empty());
    OSEnableControl(fPlatformWindow, kTracksID, !fChoice->trackNames.empty());
    ResetSelection();
}

void GGPSGarminRetrieveRemoteDataDlg::ResetSelection()
{
    const std::vector<cppstring>* names = NamesOfKind(fChoice != nullptr ? fChoice->dataType : -1);
    if (!OSAssert(names != nullptr, kRetrieveDlgFile, "ResetSelection", __LINE__, L"no such kind of data"))
        return;
    fShownNames = *names;
    // One flag for each shown name; the other methods index both lists with the same number and
    // rely on equal lengths.
    fSelectedFlags.assign(fShownNames.size(), false);
    fTopRow = 0;
    OSSetScrollRange(fPlatformWindow, kScrollBarID, 0, int(fShownNames.size()) - 1, kRowCount);
    OSSetScrollPosition(fPlatformWindow, kScrollBarID, 0);
    // Nothing is chosen yet, so OK stays off until a click sets a flag.
    OSEnableControl(fPlatformWindow, kOKID, false);
    UpdateRows();
}

// Waypoints use the check rows, since several may be chosen; routes and tracks use the radio rows.
// The set not in use is hidden and disabled.
void GGPSGarminRetrieveRemoteDataDlg::UpdateRows()
{
    if (fChoice == nullptr)
        return;
    const bool waypoints = fChoice->dataType == kWaypoints;
    const bool canSelectAll = waypoints && !fChoice->waypointNames.empty();
    OSEnableControl(fPlatformWindow, kSelectAllID, canSelectAll);
    OSEnableControl(fPlatformWindow, kClearSelectionID, canSelectAll);
    for (int id : waypoints ? fRadioRowIDs : fCheckRowIDs)
    {
        OSShowControl(fPlatformWindow, id, false);
        OSEnableControl(fPlatformWindow, id, false);
    }
    const std::vector<int>& active = waypoints ? fCheckRowIDs : fRadioRowIDs;
    const size_t count = fShownNames.size();
    for (size_t row = 0; row < active.size(); ++row)
    {
        // With 18 names and a top row of 15, rows 0 to 2 show names 15 to 17 and the other seven
        // are hidden.
        const size_t n = size_t(fTopRow) + row;
        const bool shown = n < count;
        if (shown)
        {
            OSSetControlText(fPlatformWindow, active[row], fShownNames[n]);
            OSSetCheck(fPlatformWindow, active[row], fSelectedFlags[n]);
        }
        OSShowControl(fPlatformWindow, active[row], shown);
        OSEnableControl(fPlatformWindow, active[row], shown);
    }
    OSShowControl(fPlatformWindow, kScrollBarID, count > size_t(kRowCount));
}

void GGPSGarminRetrieveRemoteDataDlg::ChooseKind(int32_t kind)
{
    if (fChoice == nullptr)
        return;
    fChoice->dataType = kind;
    OSShowControl(fPlatformWindow, kNoteID, kind == kWaypoints);
    ResetSelection();
}

void GGPSGarminRetrieveRemoteDataDlg::OnWaypointsClicked() { ChooseKind(kWaypoints); }

void GGPSGarminRetrieveRemoteDataDlg::OnRoutesClicked() { ChooseKind(kRoutes); }

void GGPSGarminRetrieveRemoteDataDlg::OnTracksClicked() { ChooseKind(kTracks); }

void GGPSGarminRetrieveRemoteDataDlg::OnRowClicked(int row)
{
    if (fChoice == nullptr || row < 0 || row >= kRowCount)
        return;
    const size_t n = size_t(fTopRow) + size_t(row);
    // A hidden row has no name behind it.
    if (n >= fSelectedFlags.size())
        return;
    // For a route or track all flags are cleared before the flip, so the flip always gives true: a
    // second click on the chosen one keeps it chosen.
    if (fChoice->dataType != kWaypoints)
        std::fill(fSelectedFlags.begin(), fSelectedFlags.end(), false);
    fSelectedFlags[n] = !fSelectedFlags[n];
    const bool any = std::find(fSelectedFlags.begin(), fSelectedFlags.end(), true) != fSelectedFlags.end();
    OSEnableControl(fPlatformWindow, kOKID, any);
    // Redraws all rows, so that a radio row chosen earlier loses its mark.
    UpdateRows();
}

void GGPSGarminRetrieveRemoteDataDlg::OnSelectAllClicked() { SetAllSelected(true); }

void GGPSGarminRetrieveRemoteDataDlg::OnClearSelectionClicked() { SetAllSelected(false); }

// The guard keeps routes and tracks at a single choice.
void GGPSGarminRetrieveRemoteDataDlg::SetAllSelected(bool selected)
{
    if (fChoice == nullptr || fChoice->dataType != kWaypoints || fChoice->waypointNames.empty())
        return;
    std::fill(fSelectedFlags.begin(), fSelectedFlags.end(), selected);
    OSEnableControl(fPlatformWindow, kOKID, selected && !fSelectedFlags.empty());
    UpdateRows();
}

void GGPSGarminRetrieveRemoteDataDlg::OnScrollChanged()
{
    int position = 0;
    OSGetScrollPosition(fPlatformWindow, kScrollBarID, &position);
    // A list of ten or fewer has no place to scroll to.
    fTopRow = uint32_t(std::max(position, 0));
    UpdateRows();
}

bool GGPSGarminRetrieveRemoteDataDlg::OnOK()
{
    if (fChoice == nullptr)
        return true;
    // Emptied first, so indices from an earlier use of the record don't remain. The numbers are
    // positions in the name list of the kind in dataType.
    fChoice->selectedIndices.clear();
    for (size_t i = 0; i < fSelectedFlags.size(); ++i)
        if (fSelectedFlags[i])
            fChoice->selectedIndices.push_back(uint32_t(i));
    return true;
}

void GGPSGarminRetrieveRemoteDataDlg::OnHelp() { OSDisplayHTMLHelpPage(kHelpPage); }
