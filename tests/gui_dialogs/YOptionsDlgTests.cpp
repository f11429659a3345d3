// The "Y-Axis Options" dialog: its logic on a headless host laid out as the
// view, over a data world of three runs.
#include "tests/gui_dialogs/AxisDialogSupport.h"

namespace
{
using YDlgIds = GYOptionsDlg;

// Tests that follow one dialog through several steps use the members and Open. The table tests
// build a host and logic for each case and take only the runs and columns from the base class.
class YOptionsDialog : public AxisDialogTest
{
protected:
    void Open(const SGUIGraphCartesianMultiDlgOptions& record)
    {
        // Initialize keeps working on the record behind the pointer, so the copy must be in place
        // first. OK then changes fRecord and not the caller's record.
        fRecord = record;
        DescribeY(fHost, fLogic);
        fLogic.Initialize(fHost.GetPlatformWindow(), &fRecord.yAxis);
    }
    HeadlessDialog::Control& C(int id) { return fHost.Get(id); }

    HeadlessDialog fHost;
    GYOptionsDlg fLogic;
    SGUIGraphCartesianMultiDlgOptions fRecord;
};

TEST_F(YOptionsDialog, TheTreeOffersTheDataSetsHoldingTheXColumnWhenTwoOrMoreDo)
{
    // A name shared by two or more data sets narrows the tree to those. With one holder or none,
    // all are offered: "Time" gives two rows, while "Distance" and the empty name give three.
    struct Case
    {
        const wchar_t* xColumn;
        std::vector<GDataSet*> offered;
    };
    const Case cases[] = {
        {L"Time", {fRun1, fRun2}},                  // in two runs
        {L"Distance", {fRun1, fRun2, fRun3}},       // in one: every data set
        {L"", {fRun1, fRun2, fRun3}},
    };
    for (const Case& c : cases)
    {
        HeadlessDialog host;
        GYOptionsDlg logic;
        DescribeY(host, logic);
        SGUIGraphCartesianMultiDlgOptions record = Record();
        record.yAxis.xColumnName = c.xColumn;
        logic.Initialize(host.GetPlatformWindow(), &record.yAxis);
        std::vector<uint32_t> expected;
        for (GDataSet* set : c.offered)
            expected.push_back(set->GetID());
        // Compares the ids in order, so a wrong sequence of runs fails as well as a missing one.
        EXPECT_EQ(expected, TopRows(host, YDlgIds::kTreeID)) << ConvertWideToUTF8(c.xColumn);
    }
}

TEST_F(YOptionsDialog, TheColumnsChecksAndLogChecksRunThroughOK)
{
    using H = HeadlessDialog;
    // Flips the row's check in the headless tree, so it also unticks. The lookup is asserted
    // because a missing row would otherwise be written through a null pointer.
    auto tick = [](H& h, uint32_t id) {
        HeadlessDialog::TreeRow* row = RowOf(h, YDlgIds::kTreeID, id);
        ASSERT_NE(nullptr, row);
        row->checked = !row->checked;
    };
    const uint32_t note = fNote->GetID(), clock = fClock->GetID(), run2 = fRun2->GetID();
    // This column is plotted from the start, so ticking it once leaves nothing ticked. The cases
    // about an empty axis rest on that.
    const uint32_t position = fPosition1->GetID();
    struct Case
    {
        const char* what;
        std::function<void(H&)> work;
        std::vector<int> answers;
        bool accepted;
        std::vector<const wchar_t*> keys;
    };
    // Some cases capture the ids and tick by reference. They may do so because the table is used
    // only while these locals live.
    const Case cases[] = {
        {"row 2, equal limits",
         [](H& h) {
             h.UserType(YDlgIds::kTopID, L"3");
             h.UserType(YDlgIds::kBottomID, L"3");
         },
         {}, false, {L"IDSX_BAD_AXISMINMAX"}},
        {"row 3, equal limits",
         [](H& h) {
             // Row 3 accepts equal limits, where the case above, left on its starting row, refuses
             // them.
             h.UserSelectRow(YDlgIds::kScalingID, 3);
             h.UserType(YDlgIds::kTopID, L"3");
             h.UserType(YDlgIds::kBottomID, L"3");
         },
         {}, true, {}},
        {"log with row 1",
         [](H& h) {
             h.UserClick(YDlgIds::kLogID);
             h.UserSelectRow(YDlgIds::kScalingID, 1);
         },
         {}, false, {L"IDSX_BAD_LOG_AUTOSCALE"}},
        {"log over a text column",
         [&](H& h) {
             // The plotted numeric column stays ticked, so one unsuitable column among the ticked
             // ones is enough to refuse a logarithmic axis.
             tick(h, note);
             h.UserClick(YDlgIds::kLogID);
         },
         {}, false, {L"IDSX_BAD_LOGAXISCOLUMN"}},
        {"log over a time-of-day column",
         [&](H& h) {
             tick(h, clock);
             h.UserClick(YDlgIds::kLogID);
         },
         {}, false, {L"IDSX_BAD_LOGAXISCOLUMN"}},
        {"log with a ticked data-set row",
         [&](H& h) {
             // A ticked data-set row is refused like a text column, although the numeric column
             // beside it would pass.
             tick(h, run2);
             h.UserClick(YDlgIds::kLogID);
         },
         {}, false, {L"IDSX_BAD_LOGAXISCOLUMN"}},
        {"log over the plotted numeric column", [](H& h) { h.UserClick(YDlgIds::kLogID); }, {}, true, {}},
        {"log with a bottom of 0",
         [](H& h) {
             // Clicked before typing, because the click replaces both entries with the logarithmic
             // pair and a 0 typed first would be lost from view.
             h.UserClick(YDlgIds::kLogID);
             h.UserType(YDlgIds::kBottomID, L"0");
         },
         {}, false, {L"IDSX_BAD_LOGAXISMINMAX"}},
        {"nothing ticked, No", [&](H& h) { tick(h, position); }, {-9}, false, {L"IDSX_NO_YAXIS_TO_DISPLAY"}},
        {"nothing ticked, Yes still runs the log checks",
         [&](H& h) {
             // Yes settles only the question about the empty axis. The checks go on afterwards, so
             // the two texts come in this order and OK still refuses.
             tick(h, position);
             h.UserClick(YDlgIds::kLogID);
             h.UserSelectRow(YDlgIds::kScalingID, 1);
         },
         {-8}, false, {L"IDSX_NO_YAXIS_TO_DISPLAY", L"IDSX_BAD_LOG_AUTOSCALE"}},
        {"nothing ticked, Yes", [&](H& h) { tick(h, position); }, {-8}, true, {L"IDSX_NO_YAXIS_TO_DISPLAY"}},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        HeadlessDialog host;
        GYOptionsDlg logic;
        DescribeY(host, logic);
        SGUIGraphCartesianMultiDlgOptions record = Record();
        logic.Initialize(host.GetPlatformWindow(), &record.yAxis);
        // Must follow Initialize, since tick looks its rows up in the filled tree.
        c.work(host);
        ScriptedDialogs dialogs(c.answers);
        EXPECT_EQ(c.accepted, logic.OnOK());
        EXPECT_EQ(ShippedTexts(c.keys), Texts(dialogs));
    }
}

TEST_F(YOptionsDialog, TheLogCheckShowsTheKeptPairsAndRowsTwoAndThreeTakeLimits)
{
    Open(Record());
    // Top is the maximum and bottom the minimum, so the record's range of -1 to 5 shows with 5
    // first.
    EXPECT_EQ(L"5", C(YDlgIds::kTopID).text);
    EXPECT_EQ(L"-1", C(YDlgIds::kBottomID).text);
    fHost.UserType(YDlgIds::kTopID, L"8");
    fHost.UserClick(YDlgIds::kLogID);
    EXPECT_EQ(L"1", C(YDlgIds::kBottomID).text);
    EXPECT_EQ(L"1000000", C(YDlgIds::kTopID).text);
    fHost.UserClick(YDlgIds::kLogID);
    // The 8 typed before the switch returns, which shows that each pair keeps its edits while the
    // other is on screen.
    EXPECT_EQ(L"8", C(YDlgIds::kTopID).text);
    EXPECT_EQ(L"-1", C(YDlgIds::kBottomID).text);
    // This list is tried with four rows, and only the last two take limits. The X axis has a fifth
    // row for its strip chart.
    const bool editable[] = {false, false, true, true};
    for (int row = 0; row < 4; ++row)
    {
        fHost.UserSelectRow(YDlgIds::kScalingID, row);
        EXPECT_EQ(editable[row], C(YDlgIds::kTopID).enabled) << row;
        EXPECT_EQ(editable[row], C(YDlgIds::kBottomID).enabled) << row;
    }
}

TEST_F(YOptionsDialog, UntouchedLimitsAndTimesKeepTheirStoredValuesExactly)
{
    SGUIGraphCartesianMultiDlgOptions record = Record();
    record.yAxis.min = -0.123456789012345678;
    // This differs from 5 only in the fourteenth decimal, so a maximum read back from rounded text
    // would not compare equal.
    record.yAxis.max = 5.00000000000001;
    Open(record);
    ScriptedDialogs dialogs;
    ASSERT_TRUE(fLogic.OnOK());
    EXPECT_EQ(record.yAxis.min, fRecord.yAxis.min);
    EXPECT_EQ(record.yAxis.max, fRecord.yAxis.max);
    fHost.UserType(YDlgIds::kTopID, L"7.25");
    ASSERT_TRUE(fLogic.OnOK());
    EXPECT_EQ(7.25, fRecord.yAxis.max);

    HeadlessDialog host;
    GYOptionsDlg logic;
    DescribeY(host, logic);
    SGUIGraphCartesianMultiDlgOptions times = Record();
    MakeTimeOfDay(times.yAxis);
    times.yAxis.min = 60.25;
    times.yAxis.max = 3600.5;
    logic.Initialize(host.GetPlatformWindow(), &times.yAxis);
    // The quarter second is left out of the text. After an OK without edits it must still be in
    // the record, as must the half second of the maximum.
    EXPECT_EQ(L"01/01/26 00:01:00", host.Get(YDlgIds::kBottomID).text);
    EXPECT_EQ(L"01/01/26 01:00:00", host.Get(YDlgIds::kTopID).text);
    ASSERT_TRUE(logic.OnOK());
    EXPECT_EQ(60.25, times.yAxis.min);
    EXPECT_EQ(3600.5, times.yAxis.max);
    host.UserType(YDlgIds::kTopID, L"01/01/26 02:00:30");
    ASSERT_TRUE(logic.OnOK());
    // 2 * 3600 + 30 = 7230. A typed time replaces the stored value, fraction included.
    EXPECT_EQ(7230.0, times.yAxis.max);
}

TEST_F(YOptionsDialog, TheLabelFlagIsSetByTypingOnlyAndAnEmptiedTopIsNotApplied)
{
    SGUIGraphCartesianMultiDlgOptions record = Record();
    // With the flag off the entry starts empty, and the first OK must not take that empty text for
    // a label the person chose.
    record.yAxis.labelSet = false;
    Open(record);
    EXPECT_EQ(L"", C(YDlgIds::kLabelID).text);
    ScriptedDialogs dialogs;
    ASSERT_TRUE(fLogic.OnOK());
    EXPECT_FALSE(fRecord.yAxis.labelSet);
    fHost.UserType(YDlgIds::kLabelID, L"Height");
    fHost.UserType(YDlgIds::kTopID, L"");
    ASSERT_TRUE(fLogic.OnOK());
    EXPECT_TRUE(fRecord.yAxis.labelSet);
    EXPECT_EQ(L"Height", fRecord.yAxis.label);
    // An emptied entry gives no number, so OK accepts and marks the maximum as not set instead of
    // storing 0.
    EXPECT_FALSE(fRecord.yAxis.maxSet);
    // The script was made before the first OK, so this covers both.
    EXPECT_TRUE(Texts(dialogs).empty());
}
}   // namespace
