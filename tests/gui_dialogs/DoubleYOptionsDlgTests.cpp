// The "Right Y-Axis Options" dialog: its logic on a headless host laid out
// as the view, over a data world of three runs.
#include "tests/gui_dialogs/AxisDialogSupport.h"

namespace
{
using RightDlgIds = GDoubleYOptionsDlg;

// Drives the logic without a view: Open fills the host from a record, the tests act on the
// controls or the tree, and OnOK's result is read from fRecord.
class DoubleYOptionsDialog : public AxisDialogTest
{
protected:
    // Both pointers lead into fRecord, a member that lives as long as the logic. The right axis is
    // the one edited; the left one is handed over so that OnOK can find columns used on both.
    void Open(const SGUIGraphCartesianMultiDlgOptions& record)
    {
        fRecord = record;
        DescribeDoubleY(fHost, fLogic);
        fLogic.Initialize(fHost.GetPlatformWindow(), &fRecord.rightYAxis, &fRecord.yAxis);
    }
    // Sets the row directly and runs no handler, so the logic learns of the tick when it next
    // reads the tree.
    void Tick(uint32_t id, bool checked)
    {
        HeadlessDialog::TreeRow* row = RowOf(fHost, RightDlgIds::kTreeID, id);
        ASSERT_NE(nullptr, row);
        row->checked = checked;
    }
    HeadlessDialog::Control& C(int id) { return fHost.Get(id); }
    // A right axis that OK accepts unchanged: switched on, one column ticked and limits 0 to 8.
    // Each test then spoils just the part it is about.
    SGUIGraphCartesianMultiDlgOptions RightRecord() const
    {
        SGUIGraphCartesianMultiDlgOptions r = Record();
        r.rightYAxis.axisOn = true;
        r.rightYAxis.columnIDs = {fPosition2->GetID()};
        r.rightYAxis.autoscale = 2;
        r.rightYAxis.min = 0;
        r.rightYAxis.max = 8;
        return r;
    }

    HeadlessDialog fHost;
    GDoubleYOptionsDlg fLogic;
    SGUIGraphCartesianMultiDlgOptions fRecord;
};

TEST_F(DoubleYOptionsDialog, EachColumnOnBothAxesIsToldOnceAndTheDialogStaysOpen)
{
    SGUIGraphCartesianMultiDlgOptions record = RightRecord();
    // Position 2 and Time 2 end up on both axes, Position 1 only on the left, hence two messages.
    // Time 2 is ticked last but read first, because the tree's order counts.
    record.yAxis.columnIDs = {fPosition1->GetID(), fPosition2->GetID(), fTime2->GetID()};
    Open(record);
    Tick(fTime2->GetID(), true);
    ScriptedDialogs dialogs;
    EXPECT_FALSE(fLogic.OnOK());
    EXPECT_EQ((std::vector<cppstring>{S(L"IDSX_SAME_TRACES"), S(L"IDSX_SAME_TRACES")}), Texts(dialogs));
    EXPECT_EQ((std::vector<uint32_t>{fTime2->GetID(), fPosition2->GetID()}), fRecord.rightYAxis.columnIDs)
        << "the record holds what OK read, in tree order";
}

TEST_F(DoubleYOptionsDialog, NoColumnTickedAsksAndYesSwitchesTheAxisOff)
{
    // The numbers are GTK's response codes, -8 for Yes and -9 for No. Yes switches the axis off
    // and lets the dialog end; No keeps both the axis and the dialog.
    for (int answer : {-8, -9})
    {
        // Built inside the loop, since the first answer changes the record and the second must
        // start from a ticked axis again.
        HeadlessDialog host;
        GDoubleYOptionsDlg logic;
        DescribeDoubleY(host, logic);
        SGUIGraphCartesianMultiDlgOptions record = RightRecord();
        logic.Initialize(host.GetPlatformWindow(), &record.rightYAxis, &record.yAxis);
        RowOf(host, RightDlgIds::kTreeID, fPosition2->GetID())->checked = false;
        ScriptedDialogs dialogs({answer});
        EXPECT_EQ(answer == -8, logic.OnOK());
        EXPECT_EQ(std::vector<cppstring>{S(L"IDSX_ATLEAST_ONE_TRACE_TO_DISPLAY")}, Texts(dialogs));
        EXPECT_EQ(answer != -8, record.rightYAxis.axisOn);
    }
}

TEST_F(DoubleYOptionsDialog, TheRightAxisCheckEnablesItsControlsAndKeepsTheTicks)
{
    SGUIGraphCartesianMultiDlgOptions record = RightRecord();
    record.rightYAxis.axisOn = false;
    Open(record);
    // Opening with the axis off disables log but not the tree or the scaling list. Clearing the
    // check later disables those as well.
    EXPECT_FALSE(C(RightDlgIds::kLogID).enabled) << "the axis off: no log";
    EXPECT_TRUE(C(RightDlgIds::kTreeID).enabled);
    EXPECT_TRUE(C(RightDlgIds::kScalingID).enabled);
    fHost.UserClick(RightDlgIds::kAxisShownID);
    EXPECT_TRUE(fRecord.rightYAxis.axisOn);
    EXPECT_TRUE(C(RightDlgIds::kLogID).enabled);
    fHost.UserClick(RightDlgIds::kLogID);
    EXPECT_TRUE(C(RightDlgIds::kLogID).active);
    // A logarithmic axis cannot start at 0, so checking log raises the bottom limit from 0 to 1.
    EXPECT_EQ(L"1", C(RightDlgIds::kBottomID).text);
    fHost.UserClick(RightDlgIds::kAxisShownID);
    EXPECT_FALSE(C(RightDlgIds::kLogID).active) << "switching off unchecks log";
    for (int id : {RightDlgIds::kLabelID, RightDlgIds::kTreeID, RightDlgIds::kScalingID, RightDlgIds::kLogID})
        EXPECT_FALSE(C(id).enabled) << id;
    EXPECT_TRUE(RowOf(fHost, RightDlgIds::kTreeID, fPosition2->GetID())->checked) << "the ticks survive";
    ScriptedDialogs dialogs;
    EXPECT_TRUE(fLogic.OnOK()) << "an axis that is off is not checked";
}

TEST_F(DoubleYOptionsDialog, TheLimitChecksAndUntouchedLimits)
{
    struct Case
    {
        const char* what;
        std::function<void(HeadlessDialog&)> work;
        bool accepted;
        std::vector<const wchar_t*> keys;
    };
    const Case cases[] = {
        {"untouched", [](HeadlessDialog&) {}, true, {}},
        {"row 2, equal limits",
         [](HeadlessDialog& h) {
             // The record already opens at row 2, so only the limits are typed; 2 to 2 leaves the
             // axis no range.
             h.UserType(RightDlgIds::kTopID, L"2");
             h.UserType(RightDlgIds::kBottomID, L"2");
         },
         false, {L"IDSX_BAD_AXISMINMAX"}},
        {"log with a bottom of 0",
         [](HeadlessDialog& h) {
             // Log is checked before the 0 is typed, because checking it turns a bottom of 0 into
             // 1 and the case would be lost.
             h.UserClick(RightDlgIds::kLogID);
             h.UserType(RightDlgIds::kBottomID, L"0");
         },
         false, {L"IDSX_BAD_LOGAXISMINMAX"}},
        {"log with row 1",
         [](HeadlessDialog& h) {
             h.UserClick(RightDlgIds::kLogID);
             h.UserSelectRow(RightDlgIds::kScalingID, 1);
         },
         false, {L"IDSX_BAD_LOG_AUTOSCALE"}},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        HeadlessDialog host;
        GDoubleYOptionsDlg logic;
        DescribeDoubleY(host, logic);
        SGUIGraphCartesianMultiDlgOptions record = RightRecord();
        // The next double above 8. Rounded to fewer digits it would come back from the entry as
        // plain 8, so finding it unchanged shows that an untouched limit is not read back from its
        // text.
        record.rightYAxis.max = 8.000000000000002;
        logic.Initialize(host.GetPlatformWindow(), &record.rightYAxis, &record.yAxis);
        c.work(host);
        ScriptedDialogs dialogs;
        EXPECT_EQ(c.accepted, logic.OnOK());
        EXPECT_EQ(ShippedTexts(c.keys), Texts(dialogs));
        if (c.accepted)
        {
            EXPECT_EQ(8.000000000000002, record.rightYAxis.max) << "kept exactly";
        }
    }
}
}   // namespace
