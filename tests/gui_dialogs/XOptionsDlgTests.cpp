// The "X Axis Options" dialog: its logic on a headless host laid out as the
// view, checked through its OK as the person presses it.
#include "tests/gui_dialogs/AxisDialogSupport.h"

#include <cmath>
#include <limits>

namespace
{
using XDlgIds = GXOptionsDlg;

// The dialog works on the fixture's own copy of the record. What OK writes is read from fRecord,
// while the test's local record keeps the values it started with.
class XOptionsDialog : public AxisDialogTest
{
protected:
    void Open(const SGUIGraphCartesianMultiDlgOptions& record)
    {
        // The order matters: the record is copied first because Initialize is given a pointer into
        // it, and the controls are described before Initialize fills them.
        fRecord = record;
        DescribeX(fHost, fLogic);
        fLogic.Initialize(fHost.GetPlatformWindow(), &fRecord.xAxis);
    }
    HeadlessDialog::Control& C(int id) { return fHost.Get(id); }

    HeadlessDialog fHost;
    GXOptionsDlg fLogic;
    SGUIGraphCartesianMultiDlgOptions fRecord;
};

TEST_F(XOptionsDialog, AStripChartShowsItsWidthAloneWithLogOffAndDisabled)
{
    SGUIGraphCartesianMultiDlgOptions record = Record();
    // The autoscale value is also the row of the scaling list, and 4 is the strip chart.
    record.xAxis.autoscale = 4;
    record.xAxis.stripChartWidth = 30;
    Open(record);
    // A strip chart borrows the left entry and its caption for the width, which is why the right
    // pair is hidden.
    EXPECT_EQ(S(L"IDSX_WIDTH_LABEL"), C(XDlgIds::kLeftCaptionID).text);
    EXPECT_EQ(L"30", C(XDlgIds::kLeftID).text);
    EXPECT_FALSE(C(XDlgIds::kRightID).visible);
    EXPECT_FALSE(C(XDlgIds::kRightCaptionID).visible);
    EXPECT_FALSE(C(XDlgIds::kLogID).active);
    EXPECT_FALSE(C(XDlgIds::kLogID).enabled);
    EXPECT_TRUE(C(XDlgIds::kAllMajorTicksID).enabled);
    // A typed width goes to the width only; the left limit stays.
    fHost.UserType(XDlgIds::kLeftID, L"12.5");
    ScriptedDialogs dialogs;
    EXPECT_TRUE(fLogic.OnOK());
    EXPECT_EQ(12.5, fRecord.xAxis.stripChartWidth);
    // The shared entry held 12.5 when OK was pressed, so a minimum still at 0 shows that OK looks
    // at the row before it decides where the number goes.
    EXPECT_EQ(0.0, fRecord.xAxis.min);
    EXPECT_EQ(4, fRecord.xAxis.autoscale);
    // Back to another row: both captions and the right entry return.
    fHost.UserSelectRow(XDlgIds::kScalingID, 2);
    EXPECT_EQ(S(L"IDSX_LEFT_LABEL"), C(XDlgIds::kLeftCaptionID).text);
    EXPECT_EQ(S(L"IDSX_RIGHT_LABEL"), C(XDlgIds::kRightCaptionID).text);
    EXPECT_TRUE(C(XDlgIds::kRightID).visible);
    EXPECT_TRUE(C(XDlgIds::kLogID).enabled);
}

TEST_F(XOptionsDialog, OnlyRowsTwoToFourTakeLimits)
{
    Open(Record());
    // Indexed by scaling row. Row 4 counts as editable for both entries although a strip chart
    // hides the right one: enabled and visible are separate states.
    const bool editable[] = {false, false, true, true, true};
    for (int row = 0; row < 5; ++row)
    {
        fHost.UserSelectRow(XDlgIds::kScalingID, row);
        EXPECT_EQ(editable[row], C(XDlgIds::kLeftID).enabled) << row;
        EXPECT_EQ(editable[row], C(XDlgIds::kRightID).enabled) << row;
    }
    EXPECT_EQ(5u, C(XDlgIds::kScalingID).items.size()) << "the strip chart is the fifth row";
    EXPECT_EQ(S(L"IDSX_AUTOSCALE_SC_4"), C(XDlgIds::kScalingID).items[4]);
}

TEST_F(XOptionsDialog, TheLogCheckShowsTheLimitsKeptForEachKindOfAxis)
{
    Open(Record());
    EXPECT_EQ(L"0", C(XDlgIds::kLeftID).text);
    EXPECT_EQ(L"10", C(XDlgIds::kRightID).text);
    // The 2 is typed but not yet saved by OK. It has to survive the switch to the logarithmic pair
    // and back.
    fHost.UserType(XDlgIds::kLeftID, L"2");
    fHost.UserClick(XDlgIds::kLogID);
    // The logarithmic pair starts at 1 and 1000000 when the axis was linear, as the linear limit
    // of 0 has no logarithm.
    EXPECT_EQ(L"1", C(XDlgIds::kLeftID).text);
    EXPECT_EQ(L"1000000", C(XDlgIds::kRightID).text);
    EXPECT_FALSE(C(XDlgIds::kAllMajorTicksID).enabled);
    EXPECT_FALSE(C(XDlgIds::kAllMajorTicksID).active);
    fHost.UserClick(XDlgIds::kLogID);
    EXPECT_EQ(L"2", C(XDlgIds::kLeftID).text) << "the linear limit typed before";
    EXPECT_EQ(L"10", C(XDlgIds::kRightID).text);
    EXPECT_TRUE(C(XDlgIds::kAllMajorTicksID).enabled);

    // On a logarithmic graph the linear pair starts at 0 and 100.
    HeadlessDialog host;
    GXOptionsDlg logic;
    DescribeX(host, logic);
    SGUIGraphCartesianMultiDlgOptions record = Record();
    record.xAxis.log = true;
    record.xAxis.min = 10;
    record.xAxis.max = 1000;
    logic.Initialize(host.GetPlatformWindow(), &record.xAxis);
    EXPECT_EQ(L"10", host.Get(XDlgIds::kLeftID).text);
    // The stored 10 and 1000 belong to the logarithmic pair. Clearing the check brings up a linear
    // pair that the record never held, so its defaults show.
    host.UserClick(XDlgIds::kLogID);
    EXPECT_EQ(L"0", host.Get(XDlgIds::kLeftID).text);
    EXPECT_EQ(L"100", host.Get(XDlgIds::kRightID).text);
}

TEST_F(XOptionsDialog, TheChecksRunThroughOK)
{
    // One run of the dialog: what the person does before OK, the answers to the boxes, whether OK
    // accepts, and the keys of the texts shown, in order.
    struct Case
    {
        const char* what;
        std::function<void(HeadlessDialog&)> work;
        std::vector<int> answers;
        bool accepted;
        std::vector<const wchar_t*> keys;
    };
    const Case cases[] = {
        {"row 2, equal limits",
         [](HeadlessDialog& h) {
             // No scaling row is picked, so the rule of the row the record starts with applies:
             // equal limits are refused.
             h.UserType(XDlgIds::kLeftID, L"4");
             h.UserType(XDlgIds::kRightID, L"4");
         },
         {}, false, {L"IDSX_BAD_AXISMINMAX"}},
        {"row 3, equal limits",
         [](HeadlessDialog& h) {
             // Unlike the case before, row 3 takes 4 and 4 without a question.
             h.UserSelectRow(XDlgIds::kScalingID, 3);
             h.UserType(XDlgIds::kLeftID, L"4");
             h.UserType(XDlgIds::kRightID, L"4");
         },
         {}, true, {}},
        {"log with row 1",
         [](HeadlessDialog& h) {
             h.UserClick(XDlgIds::kLogID);
             h.UserSelectRow(XDlgIds::kScalingID, 1);
         },
         {}, false, {L"IDSX_BAD_LOG_AUTOSCALE"}},
        {"log over a time-of-day column",
         [](HeadlessDialog& h) {
             // A time-of-day column and the text column below are refused with the same message.
             // Only the kind of column matters here, since the limits are the usable logarithmic
             // defaults.
             h.UserSelectRow(XDlgIds::kColumnID, 2);
             h.UserClick(XDlgIds::kLogID);
         },
         {}, false, {L"IDSX_BAD_LOGAXISCOLUMN"}},
        {"log over a text column",
         [](HeadlessDialog& h) {
             h.UserSelectRow(XDlgIds::kColumnID, 3);
             h.UserClick(XDlgIds::kLogID);
         },
         {}, false, {L"IDSX_BAD_LOGAXISCOLUMN"}},
        {"log with a limit of 0",
         [](HeadlessDialog& h) {
             // The check must be clicked first. It swaps in the logarithmic pair, so a 0 typed
             // earlier would land in the linear pair and go out of sight.
             h.UserClick(XDlgIds::kLogID);
             h.UserType(XDlgIds::kLeftID, L"0");
         },
         {}, false, {L"IDSX_BAD_LOGAXISMINMAX"}},
        {"log over a numeric column with positive limits",
         [](HeadlessDialog& h) { h.UserClick(XDlgIds::kLogID); }, {}, true, {}},
        {"a strip chart without a number for its width",
         [](HeadlessDialog& h) {
             // The row comes first here too, for only on the strip chart row does the left entry
             // mean a width.
             h.UserSelectRow(XDlgIds::kScalingID, 4);
             h.UserType(XDlgIds::kLeftID, L"wide");
         },
         {}, false, {L"IDSX_BAD_STRIPCHART_WIDTH"}},
        {"an emptied limit is not applied and asks nothing",
         [](HeadlessDialog& h) { h.UserType(XDlgIds::kLeftID, L""); }, {}, true, {}},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        // A fresh host, logic and record for each case keep typed text and picked rows from
        // leaking into the next one.
        HeadlessDialog host;
        GXOptionsDlg logic;
        DescribeX(host, logic);
        SGUIGraphCartesianMultiDlgOptions record = Record();
        logic.Initialize(host.GetPlatformWindow(), &record.xAxis);
        c.work(host);
        // Made after the case's work and just before OK, so only boxes raised by OK are counted.
        ScriptedDialogs dialogs(c.answers);
        EXPECT_EQ(c.accepted, logic.OnOK());
        // Number and order must both match. An empty key list therefore proves that no box came
        // up.
        EXPECT_EQ(ShippedTexts(c.keys), Texts(dialogs));
    }
}

TEST_F(XOptionsDialog, AnEmptyXColumnIsAskedAndNoKeepsTheDialogOpen)
{
    SGUIGraphCartesianMultiDlgOptions record = Record();
    // The empty name goes to the front, so it is row 0 and the other choices move down by one.
    record.xAxis.columnChoices.insert(record.xAxis.columnChoices.begin(), cppstring());
    record.xAxis.columnName.clear();
    Open(record);
    fHost.UserSelectRow(XDlgIds::kColumnID, 0);
    {
        // -9 is GTK's response for No and -8 the one for Yes. The inner block ends the first
        // script before the second is set up.
        ScriptedDialogs no({-9});
        EXPECT_FALSE(fLogic.OnOK());
        EXPECT_EQ(std::vector<cppstring>{S(L"IDSX_NO_XAXIS_TO_DISPLAY")}, Texts(no));
    }
    ScriptedDialogs yes({-8});
    EXPECT_TRUE(fLogic.OnOK());
    // Yes makes the empty name a real choice: the column counts as set, with no name.
    EXPECT_TRUE(fRecord.xAxis.columnSet);
    EXPECT_TRUE(fRecord.xAxis.columnName.empty());
}

TEST_F(XOptionsDialog, UntouchedLimitsKeepTheirStoredValuesExactly)
{
    SGUIGraphCartesianMultiDlgOptions record = Record();
    // The limits have more digits than a short entry text can carry. The exact comparisons below
    // would fail if OK read an untouched entry back.
    record.xAxis.min = 0.123456789012345678;
    record.xAxis.max = 9.87654321098765432;
    record.xAxis.tickAngle = 22;   // none of the choices
    Open(record);
    // With no row active there is no angle to read from the list, so OK must leave the stored 22
    // alone.
    EXPECT_EQ(-1, C(XDlgIds::kRotationID).activeRow);
    ScriptedDialogs dialogs;
    ASSERT_TRUE(fLogic.OnOK());
    EXPECT_EQ(record.xAxis.min, fRecord.xAxis.min);
    EXPECT_EQ(record.xAxis.max, fRecord.xAxis.max);
    EXPECT_EQ(22.0, fRecord.xAxis.tickAngle) << "an unlisted rotation is kept";
    // Typing marks this one limit as edited, even after an earlier OK on the same dialog.
    fHost.UserType(XDlgIds::kLeftID, L"0.5");
    ASSERT_TRUE(fLogic.OnOK());
    EXPECT_EQ(0.5, fRecord.xAxis.min);
}

TEST_F(XOptionsDialog, ATimeOfDayAxisShowsWholeSecondsAndKeepsFractionsUntilEdited)
{
    SGUIGraphCartesianMultiDlgOptions record = Record();
    MakeTimeOfDay(record.xAxis);
    record.xAxis.min = 3600.75;   // 01:00:00.75
    record.xAxis.max = 7200.5;
    Open(record);
    EXPECT_EQ(L"01/01/26 01:00:00", C(XDlgIds::kLeftID).text);
    EXPECT_EQ(L"01/01/26 02:00:00", C(XDlgIds::kRightID).text);
    ScriptedDialogs dialogs;
    ASSERT_TRUE(fLogic.OnOK());
    // The entry shows 01:00:00, which would read back as 3600. The kept .75 shows that an unedited
    // limit is not parsed.
    EXPECT_EQ(3600.75, fRecord.xAxis.min);
    EXPECT_EQ(7200.5, fRecord.xAxis.max);
    fHost.UserType(XDlgIds::kRightID, L"01/01/26 03:30:15");
    ASSERT_TRUE(fLogic.OnOK());
    // 10800 + 1800 + 15 = 12615 seconds. The left limit, still unedited, keeps its fraction
    // through this second OK as well.
    EXPECT_EQ(3 * 3600 + 30 * 60 + 15, fRecord.xAxis.max);
    EXPECT_EQ(3600.75, fRecord.xAxis.min);
    // In minutes the same text reads as minutes.
    HeadlessDialog host;
    GXOptionsDlg logic;
    DescribeX(host, logic);
    SGUIGraphCartesianMultiDlgOptions minutes = Record();
    MakeTimeOfDay(minutes.xAxis);
    minutes.xAxis.units = L"min";
    minutes.xAxis.min = 60;
    minutes.xAxis.max = 120;
    logic.Initialize(host.GetPlatformWindow(), &minutes.xAxis);
    // 60 minutes show the same clock time as 3600 seconds did above. The typed 03:00:00 is stored
    // as 180, not 10800.
    EXPECT_EQ(L"01/01/26 01:00:00", host.Get(XDlgIds::kLeftID).text);
    host.UserType(XDlgIds::kRightID, L"01/01/26 03:00:00");
    ASSERT_TRUE(logic.OnOK());
    EXPECT_EQ(180.0, minutes.xAxis.max);
}
}   // namespace
