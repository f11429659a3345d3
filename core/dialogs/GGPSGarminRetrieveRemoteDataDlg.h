// The logic of the "Retrieve Remote GPS Data..." dialog: one kind of stored
// data (waypoints, routes or tracks) and, of it, several waypoints or one
// route or track, chosen from ten rows beside a scroll bar.
#pragma once

#include <cstdint>
#include <vector>

#include "core/dialogs/GXPlatformDlg.h"
#include "core/foundation/cppstring.h"

struct GPSRemoteDataChoice;

class GGPSGarminRetrieveRemoteDataDlg : public GXPlatformDlg
{
public:
    enum
    {
        kClearSelectionID = 2121,
        kFirstCheckRowID = 2122,
        kFirstRadioRowID = 2132,
        kRowCount = 10,
        kRoutesID = 2142,
        kScrollBarID = 2143,
        kSelectAllID = 2144,
        kNoteID = 2145,
        kTracksID = 2146,
        kWaypointsID = 2147,
        kOKID = 10000,
        kHelpPage = 110
    };
    enum
    {
        kWaypoints = 0,
        kRoutes = 1,
        kTracks = 2
    };

    GGPSGarminRetrieveRemoteDataDlg() = default;
    ~GGPSGarminRetrieveRemoteDataDlg() override;

    // Keeps the view and the record (the caller's, at least one list not
    // empty) and offers the preferred kind where it has names.
    void Initialize(void* view, GPSRemoteDataChoice* choice);
    // The current kind's names, nothing chosen, the list at its top.
    void ResetSelection();
    // The active rows show the names from the top row on, with their flags.
    void UpdateRows();

    void OnWaypointsClicked();
    void OnRoutesClicked();
    void OnTracksClicked();
    // Row 0 to 9, top first: a waypoint's flag flips, a route or track
    // becomes the only one chosen.
    void OnRowClicked(int row);
    void OnSelectAllClicked();
    void OnClearSelectionClicked();
    // Waypoints only: every flag (also of names out of view) to the value.
    void SetAllSelected(bool selected);
    void OnScrollChanged();
    // The chosen indices, ascending, into the record; always true.
    bool OnOK() override;
    void OnHelp() override;

    const std::vector<cppstring>& GetShownNames() const { return fShownNames; }
    const std::vector<bool>& GetSelectedFlags() const { return fSelectedFlags; }
    uint32_t GetTopRow() const { return fTopRow; }

private:
    void ChooseKind(int32_t kind);
    const std::vector<cppstring>* NamesOfKind(int32_t kind) const;

    GPSRemoteDataChoice* fChoice = nullptr;
    std::vector<cppstring> fShownNames;
    std::vector<bool> fSelectedFlags;
    uint32_t fTopRow = 0;
    std::vector<int> fCheckRowIDs;
    std::vector<int> fRadioRowIDs;
};
