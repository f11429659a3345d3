// The wireless system's retrieval dialog logic over a headless host holding
// its controls as the view holds them: the marks on opening in both modes,
// the memory figures, the ten rows beside the scroll bar, the all/none
// buttons and when OK can be pressed.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/devices/RemoteRetrieveDialogData.h"
#include "core/dialogs/GQuistrelRetrieveRemoteDataDlg.h"
#include "core/foundation/GHooks.h"
#include "core/foundation/GStringTable.h"
#include "core/foundation/GTextUtils.h"
#include "core/resources/GHelpPages.h"
#include "tests/support/AssertionSupport.h"
#include "tests/support/DialogTestSupport.h"
#include "tests/support/KelmoraTestSupport.h"

namespace quistrel_retrieve_logic
{
using Kind = HeadlessDialog::Kind;
using Logic = GQuistrelRetrieveRemoteDataDlg;

cppstring Key(const wchar_t* key) { return GetStringByKey(key); }

// n runs of 100 samples and 3840 bytes with force and acceleration X.
RemoteRetrieveDialogData Runs(size_t n, bool retrieveMode = true)
{
    // Every per-run vector has n entries, since the logic asserts when their lengths differ. The
    // two selections are left for Initialize to fill.
    RemoteRetrieveDialogData data;
    data.points.assign(n, 100);
    data.hasForce.assign(n, true);
    data.hasChannel5.assign(n, true);
    data.hasChannel4.assign(n, false);
    data.hasChannel6.assign(n, false);
    data.hasChannel3.assign(n, false);
    data.memory.assign(n, 3840);
    // The dialog shows half of the record's memory figures, so this total appears as 245760.
    data.totalMemory = 491520;
    data.deviceName = L"TalbrixHNTX 6501";
    data.retrieveMode = retrieveMode;
    return data;
}

// The memory text for these figures, built from the keys' texts.
cppstring MemoryText(const cppstring& percent, uint32_t total, uint32_t available)
{
    // The arguments are the figures as shown, already halved. The placeholders to be replaced are
    // themselves looked up by key, so the result follows the string table's wording.
    cppstring text = Key(L"IDSX_QUISTREL_MEMORY_LEVEL");
    text = ReplaceAll(text, Key(L"IDSX_QUISTREL_MEMORY_PERCENT_SUB"), percent);
    text = ReplaceAll(text, Key(L"IDSX_QUISTREL_MEMORY_TOTALBYTES_SUB"), std::to_wstring(total));
    return ReplaceAll(text, Key(L"IDSX_QUISTREL_MEMORY_AVAILBYTES_SUB"), std::to_wstring(available));
}

// The first control ID of each column. The control for a shown row is the first ID plus the row, 0
// to kRowCount - 1, so the IDs in a column must run on without gaps.
const int kColumns[] = {Logic::kRunFirstID,   Logic::kDeleteFirstID, Logic::kRetrieveFirstID,
                        Logic::kPointsFirstID, Logic::kForceFirstID,  Logic::kAccXFirstID,
                        Logic::kAccYFirstID,  Logic::kAccZFirstID,   Logic::kAltitudeFirstID};

// The view's controls in a headless host, their handlers the view's.
class RetrieveHost : public HeadlessDialog
{
public:
    // Adds the controls and connects them to the logic. The starting texts are placeholders; tests
    // that compare with the keys' texts show that the logic has replaced them.
    RetrieveHost()
    {
        for (int row = 0; row < Logic::kRowCount; ++row)
        {
            for (int first : kColumns)
                Add(first + row, Kind::kLabel, L"Static");
            // Every cell was added as a label above; these two columns become check boxes
            // afterwards.
            Get(Logic::kDeleteFirstID + row).kind = Kind::kCheck;
            Get(Logic::kRetrieveFirstID + row).kind = Kind::kCheck;
            // The row is captured by value because the loop variable changes. The logic receives
            // the row on screen, not the run, and must add the scroll position itself.
            OnChange(Logic::kDeleteFirstID + row, [this, row] { logic.OnDeleteCheck(row); });
            OnChange(Logic::kRetrieveFirstID + row, [this, row] { logic.OnRetrieveCheck(row); });
        }
        Add(Logic::kDeleteAllID, Kind::kButton, L"_Delete All");
        Add(Logic::kRetrieveAllID, Kind::kButton, L"_Retrieve None");
        Add(Logic::kDeleteHeaderID, Kind::kLabel, L"Delete");
        Add(Logic::kRetrieveHeaderID, Kind::kLabel, L"Retrieve");
        Add(Logic::kMemoryID, Kind::kLabel, L"runtime (Memory level)");
        Add(Logic::kDeviceID, Kind::kLabel, L"runtime (name)");
        Add(Logic::kScrollID, Kind::kScrollbar);
        Add(Logic::kOKID, Kind::kButton, L"OK");
        Add(Logic::kCancelID, Kind::kButton, L"Cancel");
        Add(Logic::kHelpID, Kind::kButton, L"Help");
        OnChange(Logic::kDeleteAllID, [this] { logic.OnDeleteAllOrNone(); });
        OnChange(Logic::kRetrieveAllID, [this] { logic.OnRetrieveAllOrNone(); });
        OnChange(Logic::kScrollID, [this] { logic.OnRunScroll(); });
        OnChange(Logic::kHelpID, [this] { logic.OnHelp(); });
    }
    // The logic keeps working on the caller's record: marks appear in it as soon as a box is
    // clicked, without waiting for OK.
    void Open(RemoteRetrieveDialogData* data) { logic.Initialize(GetPlatformWindow(), data); }
    bool Shown(int id) { return Get(id).visible; }
    bool Enabled(int id) { return Get(id).enabled; }
    const cppstring& Text(int id) { return Get(id).text; }
    // The shown rows as the person reads them: run number, "D" and "R" for
    // the ticked boxes, the points.
    std::vector<std::wstring> Rows()
    {
        std::vector<std::wstring> rows;
        for (int row = 0; row < Logic::kRowCount; ++row)
        {
            // A row counts as shown if any one of its nine controls is visible. A row that was
            // hidden only in part would therefore turn up in the result instead of being passed
            // over.
            bool any = false;
            for (int first : kColumns)
                any = any || Shown(first + row);
            if (!any)
                continue;
            rows.push_back(Text(Logic::kRunFirstID + row) + L" " +
                           (Get(Logic::kDeleteFirstID + row).active ? L"D" : L"-") +
                           (Get(Logic::kRetrieveFirstID + row).active ? L"R" : L"-") + L" " +
                           Text(Logic::kPointsFirstID + row));
        }
        return rows;
    }

    Logic logic;
};

// The figures are shown as the preferences format numbers.
class QuistrelRetrieveLogic : public testing::Test
{
protected:
    ScopedAppBrain fBrain;
};

TEST_F(QuistrelRetrieveLogic, RetrieveModeOpensWithEveryRunMarkedForBoth)
{
    RetrieveHost host;
    RemoteRetrieveDialogData data = Runs(3);
    // A leftover selection of the wrong length. Initialize must replace it with one mark for each
    // of the three runs rather than extend or keep it.
    data.deleteSelection = {false};
    host.Open(&data);
    EXPECT_EQ(Key(L"IDSX_QUISTREL_RETRIEVE_TITLE"), host.GetTitle());
    EXPECT_EQ(L"TalbrixHNTX 6501", host.Text(Logic::kDeviceID));
    EXPECT_EQ(std::vector<bool>(3, true), data.deleteSelection);
    EXPECT_EQ(std::vector<bool>(3, true), data.retrieveSelection);
    EXPECT_EQ(Key(L"IDSX_DELETE_NONE"), host.Text(Logic::kDeleteAllID));
    EXPECT_EQ(Key(L"IDSX_RETRIEVE_NONE"), host.Text(Logic::kRetrieveAllID));
    // With every run marked for deletion the whole memory counts as available: 491520 / 2 =
    // 245760, or 100 percent.
    EXPECT_EQ(MemoryText(L"100", 245760, 245760), host.Text(Logic::kMemoryID));
    // Each run has 100 samples on two channels, force and acceleration X, which gives 200 points.
    EXPECT_EQ((std::vector<std::wstring>{L"1 DR 200", L"2 DR 200", L"3 DR 200"}), host.Rows());
    EXPECT_EQ(Key(L"IDSX_ON"), host.Text(Logic::kForceFirstID));
    EXPECT_EQ(Key(L"IDSX_ON"), host.Text(Logic::kAccXFirstID));
    EXPECT_EQ(L"", host.Text(Logic::kAccYFirstID));
    EXPECT_FALSE(host.Shown(Logic::kScrollID));
    for (int id : {int(Logic::kOKID), int(Logic::kDeleteAllID), int(Logic::kDeleteHeaderID),
                   int(Logic::kRetrieveAllID), int(Logic::kRetrieveHeaderID), int(Logic::kRetrieveFirstID)})
        EXPECT_TRUE(host.Enabled(id)) << id;
    // Zero means that opening has not ended the dialog.
    EXPECT_EQ(0, host.GetEndResponse());
    EXPECT_TRUE(host.logic.OnOK());
}

// Managing memory only deletes: an OK pressed only to look must delete no
// run, so nothing starts marked for deletion and OK waits for a mark.
TEST_F(QuistrelRetrieveLogic, ManageModeOpensWithNoDeleteMarkAndOKWaitsForOne)
{
    RetrieveHost host;
    RemoteRetrieveDialogData data = Runs(12, false);
    host.Open(&data);
    EXPECT_EQ(Key(L"IDSX_QUISTREL_MANAGE_MEMORY_TITLE"), host.GetTitle());
    EXPECT_EQ(std::vector<bool>(12, false), data.deleteSelection);
    EXPECT_EQ(Key(L"IDSX_DELETE_ALL"), host.Text(Logic::kDeleteAllID));
    EXPECT_FALSE(host.Enabled(Logic::kOKID));
    for (int id : {int(Logic::kRetrieveAllID), int(Logic::kRetrieveHeaderID)})
        EXPECT_FALSE(host.Enabled(id)) << id;
    for (int row = 0; row < Logic::kRowCount; ++row)
    {
        EXPECT_FALSE(host.Enabled(Logic::kRetrieveFirstID + row)) << row;
        EXPECT_TRUE(host.Enabled(Logic::kDeleteFirstID + row)) << row;
    }
    // The twelve unmarked runs hold 12 * 3840 = 46080 bytes, leaving 445440 of 491520. That is
    // 90.6 percent, shown as 91, and half of the remaining bytes is 222720.
    EXPECT_EQ(MemoryText(L"91", 245760, 245760 - 12 * 3840 / 2), host.Text(Logic::kMemoryID));

    // Position 2 puts run 3 on the first row, so row 9 shows run 12, index 11 in the selection.
    host.UserScroll(Logic::kScrollID, 2);
    host.UserClick(Logic::kDeleteFirstID + 9);   // run 12
    EXPECT_TRUE(host.Enabled(Logic::kOKID));
    std::vector<bool> expected(12, false);
    expected[11] = true;
    EXPECT_EQ(expected, data.deleteSelection);
    // The second click takes the only delete mark away again, and OK must go back to disabled.
    host.UserClick(Logic::kDeleteFirstID + 9);
    EXPECT_FALSE(host.Enabled(Logic::kOKID)) << "the retrieve marks do not count here";
    // The button read "delete all", so one press marks every run, those scrolled out of view
    // included, and its text turns to the opposite action.
    host.UserClick(Logic::kDeleteAllID);
    EXPECT_EQ(std::vector<bool>(12, true), data.deleteSelection);
    EXPECT_EQ(Key(L"IDSX_DELETE_NONE"), host.Text(Logic::kDeleteAllID));
    EXPECT_TRUE(host.Enabled(Logic::kOKID));
    EXPECT_EQ(MemoryText(L"100", 245760, 245760), host.Text(Logic::kMemoryID));
}

TEST_F(QuistrelRetrieveLogic, TheMemoryFiguresFollowTheRunsLeftUndeleted)
{
    struct Case
    {
        const char* what;
        std::vector<uint32_t> bytes;
        // Rows to click after opening. Retrieve mode starts with every run marked for deletion, so
        // a click takes the mark off and the run's bytes count as kept.
        std::vector<int> unmarked;
        const wchar_t* percent;
        uint32_t available;
    };
    // Percentages are rounded: keeping 11520 bytes leaves 97.66 percent, shown as 98. In the last
    // case the sum is 0x100000100, which would wrap to 256 in 32 bits and make the memory look
    // almost empty; the sum needs a wider type, and the result has to stop at zero.
    const Case cases[] = {
        {"every run marked", {3840, 7680}, {}, L"100", 245760},
        {"one 3840-byte run kept", {3840, 7680}, {0}, L"99", (491520 - 3840) / 2},
        {"both kept", {3840, 7680}, {0, 1}, L"98", (491520 - 11520) / 2},
        {"a full memory kept", {491520}, {0}, L"0", 0},
        // More than the memory holds (a unit's count gone wrong): no figure
        // goes below nothing.
        {"more than the memory kept", {400000, 400000}, {0, 1}, L"0", 0},
        {"sums beyond 32 bits kept", {0xFFFFFF00u, 0x200u}, {0, 1}, L"0", 0},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        RetrieveHost host;
        RemoteRetrieveDialogData data = Runs(c.bytes.size());
        data.memory = c.bytes;
        host.Open(&data);
        for (int row : c.unmarked)
            host.UserClick(Logic::kDeleteFirstID + row);
        EXPECT_EQ(MemoryText(c.percent, 245760, c.available), host.Text(Logic::kMemoryID));
    }
}

TEST_F(QuistrelRetrieveLogic, PointsCountEveryChannelOfTheRun)
{
    RetrieveHost host;
    RemoteRetrieveDialogData data = Runs(3);
    // Points are the samples times the channels present: 100 * 2 = 200, 7 * 0 = 0 and 50 * 5 =
    // 250.
    data.points = {100, 7, 50};
    data.hasForce = {true, false, true};
    data.hasChannel5 = {false, false, true};
    data.hasChannel4 = {false, false, true};
    data.hasChannel6 = {false, false, true};
    data.hasChannel3 = {true, false, true};
    host.Open(&data);
    EXPECT_EQ((std::vector<std::wstring>{L"1 DR 200", L"2 DR 0", L"3 DR 250"}), host.Rows());
    const cppstring on = Key(L"IDSX_ON");
    const int channels[] = {Logic::kForceFirstID, Logic::kAccXFirstID, Logic::kAccYFirstID, Logic::kAccZFirstID,
                            Logic::kAltitudeFirstID};
    // The first run's texts in the same order as channels above. It has force and channel 3, and
    // channel 3 fills the altitude column.
    const std::vector<cppstring> first{on, L"", L"", L"", on};
    for (size_t i = 0; i < 5; ++i)
    {
        EXPECT_EQ(first[i], host.Text(channels[i] + 0)) << i;
        EXPECT_EQ(L"", host.Text(channels[i] + 1)) << "no channel: empty " << i;
        EXPECT_EQ(on, host.Text(channels[i] + 2)) << i;
    }
}

TEST_F(QuistrelRetrieveLogic, NoRunsLeavesOnlyCancel)
{
    for (bool retrieve : {true, false})
    {
        SCOPED_TRACE(retrieve ? "retrieve" : "manage");
        RetrieveHost host;
        RemoteRetrieveDialogData data = Runs(0, retrieve);
        host.Open(&data);
        EXPECT_TRUE(host.Rows().empty());
        EXPECT_FALSE(host.Shown(Logic::kScrollID));
        for (int id : {int(Logic::kDeleteHeaderID), int(Logic::kDeleteAllID), int(Logic::kOKID)})
            EXPECT_FALSE(host.Enabled(id)) << id;
        // The retrieve controls follow the mode alone, even with nothing to retrieve, while the
        // delete controls also need at least one run.
        EXPECT_EQ(retrieve, host.Enabled(Logic::kRetrieveHeaderID));
        EXPECT_EQ(retrieve, host.Enabled(Logic::kRetrieveAllID));
        // Nothing is kept, so the figures are those of an empty memory. The empty record must not
        // upset the sum.
        EXPECT_EQ(MemoryText(L"100", 245760, 245760), host.Text(Logic::kMemoryID));
        // In retrieve mode the press changes the button's text though there is no run to unmark.
        // In manage mode the button is disabled and keeps its text.
        host.UserClick(Logic::kRetrieveAllID);
        EXPECT_EQ(Key(retrieve ? L"IDSX_RETRIEVE_ALL" : L"IDSX_RETRIEVE_NONE"), host.Text(Logic::kRetrieveAllID));
        EXPECT_FALSE(host.Enabled(Logic::kOKID));
        EXPECT_TRUE(data.deleteSelection.empty());
        EXPECT_TRUE(data.retrieveSelection.empty());
    }
}

TEST_F(QuistrelRetrieveLogic, ElevenRunsScrollOneRunAndTheMarksFollowTheRuns)
{
    RetrieveHost host;
    // Ten runs fill the ten rows exactly, so this is the largest number that needs no scroll bar.
    RemoteRetrieveDialogData ten = Runs(10);
    host.Open(&ten);
    EXPECT_EQ(10u, host.Rows().size());
    EXPECT_FALSE(host.Shown(Logic::kScrollID));

    RetrieveHost elevenHost;
    RemoteRetrieveDialogData data = Runs(11);
    elevenHost.Open(&data);
    EXPECT_TRUE(elevenHost.Shown(Logic::kScrollID));
    // Starting at -1 shows up any value that GetScrollRange leaves unset.
    int min = -1, max = -1, page = -1;
    elevenHost.GetScrollRange(Logic::kScrollID, &min, &max, &page);
    EXPECT_EQ(0, min);
    // The maximum is the last run's index, not the last position. With a page of 10 the furthest
    // top row is 10 - 10 + 1 = 1.
    EXPECT_EQ(10, max);
    EXPECT_EQ(10, page);
    // Takes the retrieve mark off run 1 before scrolling. Row 0 then shows run 2, which must still
    // read "DR": the cleared mark belongs to the run and not to the row.
    elevenHost.UserClick(Logic::kRetrieveFirstID + 0);   // run 1
    elevenHost.UserScroll(Logic::kScrollID, 1);
    EXPECT_EQ(1u, elevenHost.logic.GetTopRow());
    std::vector<std::wstring> rows = elevenHost.Rows();
    ASSERT_EQ(10u, rows.size());
    EXPECT_EQ(L"2 DR 200", rows.front());
    EXPECT_EQ(L"11 DR 200", rows.back());
    // Top row 1 plus row 9 gives index 10, the eleventh run.
    elevenHost.UserClick(Logic::kDeleteFirstID + 9);   // run 11
    elevenHost.UserScroll(Logic::kScrollID, 5);
    EXPECT_EQ(1u, elevenHost.logic.GetTopRow()) << "no further than the last ten";
    elevenHost.UserScroll(Logic::kScrollID, 0);
    rows = elevenHost.Rows();
    EXPECT_EQ(L"1 D- 200", rows.front());
    std::vector<bool> deleted(11, true), retrieved(11, true);
    deleted[10] = false;
    retrieved[0] = false;
    EXPECT_EQ(deleted, data.deleteSelection);
    EXPECT_EQ(retrieved, data.retrieveSelection);
}

TEST_F(QuistrelRetrieveLogic, TheAllOrNoneButtonsNameTheirNextPress)
{
    RetrieveHost host;
    RemoteRetrieveDialogData data = Runs(3);
    host.Open(&data);
    // Clears the boxes one by one. The button keeps its own state and does not work it out from
    // the marks, so it still offers "none".
    for (int row = 0; row < 3; ++row)
        host.UserClick(Logic::kDeleteFirstID + row);
    EXPECT_EQ(std::vector<bool>(3, false), data.deleteSelection);
    EXPECT_EQ(Key(L"IDSX_DELETE_NONE"), host.Text(Logic::kDeleteAllID)) << "the boxes do not change the button";
    // This press carries out "none" on marks that are already clear, so just the text changes. The
    // next press then marks every run.
    host.UserClick(Logic::kDeleteAllID);
    EXPECT_EQ(std::vector<bool>(3, false), data.deleteSelection);
    EXPECT_EQ(Key(L"IDSX_DELETE_ALL"), host.Text(Logic::kDeleteAllID));
    host.UserClick(Logic::kDeleteAllID);
    EXPECT_EQ(std::vector<bool>(3, true), data.deleteSelection);
    EXPECT_EQ(Key(L"IDSX_DELETE_NONE"), host.Text(Logic::kDeleteAllID));

    host.UserClick(Logic::kRetrieveAllID);
    EXPECT_EQ(std::vector<bool>(3, false), data.retrieveSelection);
    EXPECT_EQ(Key(L"IDSX_RETRIEVE_ALL"), host.Text(Logic::kRetrieveAllID));
    EXPECT_EQ((std::vector<std::wstring>{L"1 D- 200", L"2 D- 200", L"3 D- 200"}), host.Rows());
}

TEST_F(QuistrelRetrieveLogic, OKNeedsSomeMarkInRetrieveMode)
{
    RetrieveHost host;
    RemoteRetrieveDialogData data = Runs(2);
    host.Open(&data);
    // Both buttons start at "none" in this mode, so one press of each clears its column. OK stays
    // enabled while either column holds a mark.
    host.UserClick(Logic::kDeleteAllID);
    EXPECT_TRUE(host.Enabled(Logic::kOKID)) << "the retrieve marks are still set";
    host.UserClick(Logic::kRetrieveAllID);
    EXPECT_FALSE(host.Enabled(Logic::kOKID));
    // The second run is used here, so a check of the first mark alone would not pass. The delete
    // mark further down has to be enough by itself too.
    host.UserClick(Logic::kRetrieveFirstID + 1);
    EXPECT_TRUE(host.Enabled(Logic::kOKID));
    host.UserClick(Logic::kRetrieveFirstID + 1);
    EXPECT_FALSE(host.Enabled(Logic::kOKID));
    host.UserClick(Logic::kDeleteFirstID + 0);
    EXPECT_TRUE(host.Enabled(Logic::kOKID));
}

TEST_F(QuistrelRetrieveLogic, HelpOpensPage160AndLeavesTheDialogOpen)
{
    std::vector<cppstring> opened;
    SetOpenURLHook([&](const cppstring& url) {
        opened.push_back(url);
        return 1;
    });
    RetrieveHost host;
    RemoteRetrieveDialogData data = Runs(1);
    host.Open(&data);
    host.UserClick(Logic::kHelpID);
    host.UserClick(Logic::kHelpID);
    // Removed before the ASSERT can leave the test, because the hook refers to the local vector.
    SetOpenURLHook(nullptr);
    ASSERT_EQ(2u, opened.size());
    cppstring page = gHelpPages[160];
    // Keeps what follows the last colon of the page's entry. Without a colon rfind gives npos,
    // npos + 1 is 0, and the whole entry is kept.
    page = page.substr(page.rfind(L':') + 1);
    EXPECT_NE(cppstring::npos, opened[0].find(page)) << ConvertWideToUTF8(opened[0]);
    EXPECT_EQ(0, host.GetEndResponse());
}

TEST_F(QuistrelRetrieveLogic, AnInconsistentRecordIsAnAssertion)
{
    // Two ways to break the record: one channel vector shorter than the others, and a total memory
    // of zero, which could not serve as the base of a percentage.
    RemoteRetrieveDialogData unequal = Runs(2);
    unequal.hasChannel3.pop_back();
    RemoteRetrieveDialogData noMemory = Runs(2);
    noMemory.totalMemory = 0;
    for (RemoteRetrieveDialogData* data : {&unequal, &noMemory})
    {
        // A new host for each record, so that nothing from the first failed opening carries over
        // to the second.
        RetrieveHost host;
        EXPECT_TRUE(EndsInAssertion([&] { host.Open(data); }));
        // The handlers are still connected after the failed opening. The click and the scroll must
        // return without relying on a record that was refused.
        host.UserClick(Logic::kDeleteFirstID);
        host.UserScroll(Logic::kScrollID, 3);
    }
}
}   // namespace quistrel_retrieve_logic
