// The "Retrieve Remote GPS Data..." dialog's logic over a headless host
// holding its controls as the view holds them: the kind it offers, the ten
// rows beside the scroll bar, the choices and what OK writes.
#include <gtest/gtest.h>

#include <numeric>
#include <string>
#include <vector>

#include "core/dialogs/GDialogs.h"
#include "core/dialogs/GGPSGarminRetrieveRemoteDataDlg.h"
#include "core/foundation/GHooks.h"
#include "tests/support/AssertionSupport.h"
#include "tests/support/DialogTestSupport.h"

namespace gps_retrieve_dialog_logic
{
using Kind = HeadlessDialog::Kind;
using Logic = GGPSGarminRetrieveRemoteDataDlg;

// Numbers from zero, so the number in a name is its index in the list: "WPT10" is the entry that
// OK writes as 10. A count of 0 gives an empty list, which stands for a kind with nothing stored.
std::vector<cppstring> Names(const wchar_t* stem, int count)
{
    std::vector<cppstring> names;
    for (int i = 0; i < count; ++i)
        names.push_back(stem + std::to_wstring(i));
    return names;
}

GPSRemoteDataChoice Choice(int waypoints, int routes, int tracks, int32_t preferred = 0)
{
    GPSRemoteDataChoice choice;
    // dataType works in both directions: before opening it holds the preferred kind, and
    // afterwards the kind the dialog really shows.
    choice.dataType = preferred;
    choice.waypointNames = Names(L"WPT", waypoints);
    choice.routeNames = Names(L"RTE", routes);
    choice.trackNames = Names(L"TRK", tracks);
    return choice;
}

// The view's controls in a headless host, their handlers the view's.
class RetrieveHost : public HeadlessDialog
{
public:
    RetrieveHost()
    {
        AddHiddenRadio(1);
        AddRadio(Logic::kWaypointsID, 1, L"Waypoints");
        AddRadio(Logic::kTracksID, 1, L"Tracks");
        AddRadio(Logic::kRoutesID, 1, L"Routes");
        Add(Logic::kSelectAllID, Kind::kButton, L"_Select All");
        Add(Logic::kClearSelectionID, Kind::kButton, L"_Clear Selection");
        Add(Logic::kNoteID, Kind::kLabel, L"(You can select more than one)");
        // A second group, apart from the three kind radios, so that choosing a row does not clear
        // the kind. Its hidden member allows a state in which no row is chosen.
        AddHiddenRadio(2);
        // Each of the ten positions has both a check box and a radio, since waypoints can be
        // ticked together but only one route or track can be chosen. The logic shows one of the
        // two and hides the other.
        for (int row = 0; row < Logic::kRowCount; ++row)
        {
            Add(Logic::kFirstCheckRowID + row, Kind::kCheck, L"runtime name");
            AddRadio(Logic::kFirstRadioRowID + row, 2, L"runtime name");
            // The handlers pass the position on screen, not the index of the name; the logic adds
            // the scrolling. The row is captured by value because the loop variable is gone when a
            // click arrives, and the captured this ties the handlers to this one object.
            OnChange(Logic::kFirstCheckRowID + row, [this, row] { logic.OnRowClicked(row); });
            OnChange(Logic::kFirstRadioRowID + row, [this, row] { logic.OnRowClicked(row); });
        }
        Add(Logic::kScrollBarID, Kind::kScrollbar);
        Add(Logic::kOKID, Kind::kButton, L"OK");
        OnChange(Logic::kWaypointsID, [this] { logic.OnWaypointsClicked(); });
        OnChange(Logic::kTracksID, [this] { logic.OnTracksClicked(); });
        OnChange(Logic::kRoutesID, [this] { logic.OnRoutesClicked(); });
        OnChange(Logic::kSelectAllID, [this] { logic.OnSelectAllClicked(); });
        OnChange(Logic::kClearSelectionID, [this] { logic.OnClearSelectionClicked(); });
        OnChange(Logic::kScrollBarID, [this] { logic.OnScrollChanged(); });
    }
    // The logic keeps working on the given choice after this call, as later clicks change its
    // dataType. The choice must therefore outlive the use of the dialog.
    void Open(GPSRemoteDataChoice* choice) { logic.Initialize(GetPlatformWindow(), choice); }

    // The rows a person sees: their texts, "*" after a chosen one.
    std::vector<std::string> Rows()
    {
        std::vector<std::string> rows;
        for (int row = 0; row < Logic::kRowCount; ++row)
            for (int id : {Logic::kFirstCheckRowID + row, Logic::kFirstRadioRowID + row})
            {
                const Control& c = Get(id);
                if (c.visible)
                    rows.push_back(std::string(c.text.begin(), c.text.end()) + (c.active ? "*" : ""));
            }
        return rows;
    }
    bool Enabled(int id) { return Get(id).enabled; }
    bool Shown(int id) { return Get(id).visible; }
    bool Active(int id) { return Get(id).active; }

    Logic logic;
};

TEST(GPSRetrieveDialogLogic, OpensOnTheKindItsRulesChooseWithTheRowsOfThatKind)
{
    struct Case
    {
        const char* what;
        int waypoints, routes, tracks;
        int32_t preferred;
        int32_t kind;
        size_t rows;
        bool scrollBar;
    };
    // The preferred kind wins if it has names. If waypoints are preferred but missing, tracks come
    // before routes, as the second case shows. Ten names fill the rows exactly and need no scroll
    // bar; the eleventh brings it up while the number of rows stays ten.
    const Case cases[] = {
        {"only tracks", 0, 0, 2, 0, Logic::kTracks, 2, false},
        {"routes and tracks, waypoints preferred", 0, 3, 1, 0, Logic::kTracks, 1, false},
        {"routes preferred and stored", 5, 3, 1, 1, Logic::kRoutes, 3, false},
        {"routes preferred, none stored", 5, 0, 0, 1, Logic::kWaypoints, 5, false},
        {"only routes", 0, 4, 0, 0, Logic::kRoutes, 4, false},
        {"three waypoints", 3, 0, 0, 0, Logic::kWaypoints, 3, false},
        {"ten waypoints", 10, 1, 1, 0, Logic::kWaypoints, 10, false},
        {"eleven waypoints", 11, 0, 0, 0, Logic::kWaypoints, 10, true},
        {"eleven tracks", 0, 0, 11, 0, Logic::kTracks, 10, true},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        RetrieveHost host;
        GPSRemoteDataChoice choice = Choice(c.waypoints, c.routes, c.tracks, c.preferred);
        host.Open(&choice);
        EXPECT_EQ(c.kind, choice.dataType);
        EXPECT_TRUE(choice.selectedIndices.empty());
        const bool waypoints = c.kind == Logic::kWaypoints;
        EXPECT_TRUE(host.Active(waypoints ? Logic::kWaypointsID
                                          : c.kind == Logic::kRoutes ? Logic::kRoutesID : Logic::kTracksID));
        // A kind without names cannot be switched to, which keeps the dialog from ever showing an
        // empty list.
        EXPECT_EQ(c.waypoints > 0, host.Enabled(Logic::kWaypointsID));
        EXPECT_EQ(c.routes > 0, host.Enabled(Logic::kRoutesID));
        EXPECT_EQ(c.tracks > 0, host.Enabled(Logic::kTracksID));
        EXPECT_EQ(waypoints, host.Shown(Logic::kNoteID));
        EXPECT_EQ(waypoints, host.Enabled(Logic::kSelectAllID));
        EXPECT_EQ(waypoints, host.Enabled(Logic::kClearSelectionID));
        // Nothing is chosen at opening, whatever the kind, so there is nothing for OK to return
        // yet.
        EXPECT_FALSE(host.Enabled(Logic::kOKID));
        EXPECT_EQ(c.scrollBar, host.Shown(Logic::kScrollBarID));
        for (int row = 0; row < Logic::kRowCount; ++row)
        {
            const int active = (waypoints ? Logic::kFirstCheckRowID : Logic::kFirstRadioRowID) + row;
            // The set of row controls not in use must be both hidden and disabled, also in the
            // positions where the other set has a name.
            const int other = (waypoints ? Logic::kFirstRadioRowID : Logic::kFirstCheckRowID) + row;
            const bool used = size_t(row) < c.rows;
            EXPECT_EQ(used, host.Shown(active)) << row;
            EXPECT_EQ(used, host.Enabled(active)) << row;
            EXPECT_FALSE(host.Shown(other) || host.Enabled(other)) << row;
            EXPECT_FALSE(host.Active(active)) << row;
        }
        const std::vector<cppstring>& names =
            waypoints ? choice.waypointNames : c.kind == Logic::kRoutes ? choice.routeNames : choice.trackNames;
        EXPECT_EQ(names.front(), host.Get(waypoints ? Logic::kFirstCheckRowID : Logic::kFirstRadioRowID).text);
    }
}

TEST(GPSRetrieveDialogLogic, WaypointRowsTickAndUntickAndOKFollowsTheTicks)
{
    RetrieveHost host;
    GPSRemoteDataChoice choice = Choice(3, 1, 0);
    host.Open(&choice);
    host.UserClick(Logic::kFirstCheckRowID + 2);
    host.UserClick(Logic::kFirstCheckRowID + 0);
    EXPECT_EQ((std::vector<std::string>{"WPT0*", "WPT1", "WPT2*"}), host.Rows());
    EXPECT_TRUE(host.Enabled(Logic::kOKID));
    // A second click on a ticked waypoint takes the tick off, and OK stays enabled as long as one
    // tick is left.
    host.UserClick(Logic::kFirstCheckRowID + 2);
    EXPECT_TRUE(host.Enabled(Logic::kOKID)) << "one row is still ticked";
    host.UserClick(Logic::kFirstCheckRowID + 0);
    EXPECT_EQ((std::vector<std::string>{"WPT0", "WPT1", "WPT2"}), host.Rows());
    EXPECT_FALSE(host.Enabled(Logic::kOKID)) << "the last ticked row unticked";
    // A row beyond the list names nothing.
    host.logic.OnRowClicked(5);
    // There is one flag for each name, three here. Position 5 is a valid row of the ten but lies
    // past the end of the flags, so the click must be ignored.
    EXPECT_EQ((std::vector<bool>{false, false, false}), host.logic.GetSelectedFlags());
    EXPECT_FALSE(host.Enabled(Logic::kOKID));
}

TEST(GPSRetrieveDialogLogic, ARouteOrTrackIsChosenAloneAndOKNamesIt)
{
    RetrieveHost host;
    GPSRemoteDataChoice choice = Choice(0, 4, 2, 1);
    // Index 7 does not exist among the four routes. It serves as a mark: as long as it is there,
    // nothing has been written to the result.
    choice.selectedIndices = {7};
    host.Open(&choice);
    ASSERT_EQ(Logic::kRoutes, choice.dataType);
    host.UserClick(Logic::kFirstRadioRowID + 1);
    EXPECT_EQ((std::vector<std::string>{"RTE0", "RTE1*", "RTE2", "RTE3"}), host.Rows());
    EXPECT_TRUE(host.Enabled(Logic::kOKID));
    // The chosen route asked again keeps it; another moves the choice.
    host.logic.OnRowClicked(1);
    // Unlike a ticked waypoint, a chosen route is not switched off by a second call.
    EXPECT_EQ((std::vector<std::string>{"RTE0", "RTE1*", "RTE2", "RTE3"}), host.Rows());
    host.UserClick(Logic::kFirstRadioRowID + 3);
    EXPECT_EQ((std::vector<std::string>{"RTE0", "RTE1", "RTE2", "RTE3*"}), host.Rows());
    EXPECT_EQ((std::vector<uint32_t>{7}), choice.selectedIndices) << "written only by OK";
    EXPECT_TRUE(host.logic.OnOK());
    // OK replaces the earlier content, the 7, and does not add to it.
    EXPECT_EQ((std::vector<uint32_t>{3}), choice.selectedIndices);
    EXPECT_EQ(Logic::kRoutes, choice.dataType);
    // Select All and Clear do nothing for routes.
    host.logic.OnSelectAllClicked();
    // Called directly, since both buttons are disabled for routes and a click would not reach
    // them. The chosen route has to survive even so.
    host.logic.OnClearSelectionClicked();
    EXPECT_EQ((std::vector<std::string>{"RTE0", "RTE1", "RTE2", "RTE3*"}), host.Rows());
    EXPECT_TRUE(host.Enabled(Logic::kOKID));
}

TEST(GPSRetrieveDialogLogic, SelectAllReachesNamesOutOfViewAndOKWritesThemAscending)
{
    RetrieveHost host;
    // With 25 names, fifteen lie outside the ten visible rows.
    GPSRemoteDataChoice choice = Choice(25, 0, 1);
    host.Open(&choice);
    host.UserClick(Logic::kSelectAllID);
    EXPECT_TRUE(host.Enabled(Logic::kOKID));
    // The flags belong to the names and not to the row controls, which is how names that were
    // never shown can be selected.
    EXPECT_EQ(std::vector<bool>(25, true), host.logic.GetSelectedFlags());
    EXPECT_TRUE(host.logic.OnOK());
    std::vector<uint32_t> all(25);
    std::iota(all.begin(), all.end(), 0u);
    EXPECT_EQ(all, choice.selectedIndices);
    EXPECT_EQ(Logic::kWaypoints, choice.dataType);

    host.UserClick(Logic::kClearSelectionID);
    EXPECT_FALSE(host.Enabled(Logic::kOKID));
    EXPECT_EQ(std::vector<bool>(25, false), host.logic.GetSelectedFlags());
    // Row 4 is ticked before row 1, yet the result is 1, 4: the indices come from walking the
    // flags in order and not from the order of the clicks.
    host.UserClick(Logic::kFirstCheckRowID + 4);
    host.UserClick(Logic::kFirstCheckRowID + 1);
    EXPECT_TRUE(host.logic.OnOK());
    EXPECT_EQ((std::vector<uint32_t>{1, 4}), choice.selectedIndices);
}

TEST(GPSRetrieveDialogLogic, ScrollingMovesTheRowsWithinTheListAndKeepsTheFlags)
{
    RetrieveHost host;
    GPSRemoteDataChoice choice = Choice(11, 0, 0);
    host.Open(&choice);
    host.UserClick(Logic::kFirstCheckRowID + 1);   // WPT1
    host.UserScroll(Logic::kScrollBarID, 1);
    // With top row 1 the first position shows name 1, so the names on screen are 1 to 10.
    EXPECT_EQ(1u, host.logic.GetTopRow());
    std::vector<std::string> rows = host.Rows();
    ASSERT_EQ(10u, rows.size());
    EXPECT_EQ("WPT1*", rows.front()) << "the flag moves with its name";
    EXPECT_EQ("WPT10", rows.back());
    // Position 9 plus top row 1 is index 10, a name that could not be reached before scrolling.
    host.UserClick(Logic::kFirstCheckRowID + 9);   // WPT10
    // Eleven names: the top row goes no further than 1.
    host.UserScroll(Logic::kScrollBarID, 6);
    // The limit is the number of names less the number of rows, 11 - 10 = 1, so the requested 6 is
    // cut to 1 and no position is left empty.
    EXPECT_EQ(1u, host.logic.GetTopRow());
    host.UserScroll(Logic::kScrollBarID, 0);
    EXPECT_EQ(0u, host.logic.GetTopRow());
    EXPECT_EQ("WPT1*", host.Rows()[1]);
    EXPECT_TRUE(host.logic.OnOK());
    // Both ticks were made at different scroll positions: WPT1 at position 1 with top row 0, WPT10
    // at position 9 with top row 1.
    EXPECT_EQ((std::vector<uint32_t>{1, 10}), choice.selectedIndices);
}

TEST(GPSRetrieveDialogLogic, ChangingTheKindEmptiesTheChoiceAndReturnsToTheTop)
{
    RetrieveHost host;
    GPSRemoteDataChoice choice = Choice(12, 0, 3);
    host.Open(&choice);
    host.UserClick(Logic::kFirstCheckRowID + 0);
    // Twelve names allow a top row of up to 2, so this scrolls to the very end. The click that
    // follows ticks name 2 + 3 = 5, and there is then one tick out of view and one in view to be
    // dropped.
    host.UserScroll(Logic::kScrollBarID, 2);
    host.UserClick(Logic::kFirstCheckRowID + 3);
    host.UserClick(Logic::kTracksID);
    EXPECT_EQ(Logic::kTracks, choice.dataType);
    EXPECT_FALSE(host.Shown(Logic::kNoteID));
    EXPECT_FALSE(host.Enabled(Logic::kSelectAllID));
    // Three tracks fit into the ten rows, so the scroll bar needed for the twelve waypoints goes
    // away.
    EXPECT_FALSE(host.Shown(Logic::kScrollBarID));
    EXPECT_EQ((std::vector<std::string>{"TRK0", "TRK1", "TRK2"}), host.Rows());
    // Chooses a track, which enables OK again, so that going back to the waypoints has a choice to
    // discard.
    host.UserClick(Logic::kFirstRadioRowID + 2);
    host.UserClick(Logic::kWaypointsID);
    EXPECT_EQ(Logic::kWaypoints, choice.dataType);
    EXPECT_TRUE(host.Shown(Logic::kNoteID));
    EXPECT_EQ(0u, host.logic.GetTopRow());
    // The bar's own value must return to 0 together with the top row; otherwise the bar would show
    // a position that the rows are not at.
    EXPECT_EQ(0, int(host.Get(Logic::kScrollBarID).value));
    EXPECT_EQ(std::vector<bool>(12, false), host.logic.GetSelectedFlags());
    EXPECT_FALSE(host.Enabled(Logic::kOKID));
    const std::vector<std::string> rows = host.Rows();
    ASSERT_EQ(10u, rows.size());
    EXPECT_EQ("WPT0", rows.front()) << "nothing ticked, at the top";
    for (const std::string& row : rows)
        EXPECT_EQ(std::string::npos, row.find('*')) << row;
}

TEST(GPSRetrieveDialogLogic, HelpOpensTheGPSPage)
{
    std::vector<cppstring> opened;
    // The hook keeps the address instead of opening it and refers to a local list, so it is
    // removed before the list goes out of scope.
    SetOpenURLHook([&](const cppstring& url) {
        opened.push_back(url);
        return 1;
    });
    RetrieveHost host;
    GPSRemoteDataChoice choice = Choice(1, 0, 0);
    host.Open(&choice);
    host.logic.OnHelp();
    SetOpenURLHook(nullptr);
    ASSERT_EQ(1u, opened.size());
    // Only the name of the page is compared; what stands before it in the address is left open.
    EXPECT_NE(cppstring::npos, opened[0].find(L"GPS.html"));
}

TEST(GPSRetrieveDialogLogic, NothingToChooseFromIsAnAssertion)
{
    RetrieveHost host;
    GPSRemoteDataChoice choice = Choice(0, 0, 0);
    // Opening requires at least one name of some kind, as there would be no kind to show
    // otherwise.
    EXPECT_TRUE(EndsInAssertion([&] { host.Open(&choice); }));
    GPSRemoteDataChoice some = Choice(1, 0, 0);
    host.Open(&some);
    // The logic reads the kind from the caller's choice, so this changes what it sees without
    // another call. A value that is none of the three kinds must stop ResetSelection.
    some.dataType = 3;
    EXPECT_TRUE(EndsInAssertion([&] { host.logic.ResetSelection(); }));
}
}   // namespace gps_retrieve_dialog_logic
