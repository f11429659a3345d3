// The FFT graph options' logic on a headless host laid out as its view (its
// questions need the main window), over real data sets: the fill, the kept
// log limits, the record read back, and the checks of OK.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <memory>
#include <string>
#include <vector>

#include "core/app/GApplicationBrain.h"
#include "core/data/GColumn.h"
#include "core/data/GDataSet.h"
#include "core/data/GDataWorld.h"
#include "core/dialogs/GDialogs.h"
#include "core/dialogs/GGraphFFTOptionsDlg.h"
#include "core/foundation/GHooks.h"
#include "core/foundation/GStringTable.h"
#include "core/foundation/GTextUtils.h"
#include "core/graphs/GUIGraphFFT.h"
#include "core/resources/GXColor.h"
#include "core/resources/GXColorChooser.h"
#include "tests/support/DialogTestSupport.h"
#include "tests/support/KelmoraTestSupport.h"

namespace
{
using Kind = HeadlessDialog::Kind;
using Ids = GGraphFFTOptionsDlg;
const double kNaN = std::numeric_limits<double>::quiet_NaN();

// Each test opens a dialog over the data sets built in the constructor, acts on the host as the
// person would, and then reads the options record that OnOK wrote. The helpers below look at the
// host opened last.
class FFTOptionsDialog : public testing::Test
{
protected:
    FFTOptionsDialog()
    {
        // Both runs hold columns of the same names and units, so "Time (s)" and "Signal (V)" occur
        // in two data sets and "Distance (m)" in one. The tree's offer depends on that difference.
        // The FFT set is there to be left out of the base names.
        GDataWorld* world = fBrain.Get()->GetDataWorld();
        for (const wchar_t* name : {L"Run 1", L"Run 2"})
        {
            GDataSet* run = world->NewDataSet(name);
            fTime.push_back(Column(run, L"Time", L"s", {0, 1, 2, 3, 4, 5, 6, 7}));
            fSignal.push_back(Column(run, L"Signal", L"V", {0, 1, 0, -1, 0, 1, 0, -1}));
            fRuns.push_back(run);
        }
        fOther = world->NewDataSet(L"Distances");
        fDistance = Column(fOther, L"Distance", L"m", {1, 2, 3});
        fFFTSet = world->NewDataSet(L"FFT 1");
        fFFTSet->FFT = true;
        Column(fFFTSet, L"Frequency", L"Hz", {0, 1});
    }
    // Runs even when an ASSERT ends a test early, so a chooser hook that captured the test's
    // locals does not outlive them.
    ~FFTOptionsDialog() override { SetChosenColorHook(nullptr); }

    static GColumn* Column(GDataSet* run, const wchar_t* name, const wchar_t* units, const std::vector<double>& v)
    {
        GColumn* column = AddNamedColumn(run, name, v);
        // The units become part of the name the dialog matches on: Time with the unit s is listed
        // as "Time (s)".
        column->SetUnits(units);
        return column;
    }
    // A host with the view's controls, each handler wired as the view wires it.
    struct Dialog
    {
        // The host is declared first and so destroyed last, which keeps the window given to the
        // logic alive as long as the logic itself.
        HeadlessDialog host;
        GGraphFFTOptionsDlg logic;
    };
    // The logic goes on writing to the caller's options in OnOK, so the record must outlive the
    // returned dialog. The helpers Text, Enabled and the tree functions are valid while that
    // dialog lives.
    std::unique_ptr<Dialog> Open(SGUIGraphFFTOptions* options)
    {
        // The dialog is made on the heap because the handlers and fHostPtr keep addresses inside
        // it. Returning the unique_ptr moves the pointer and leaves those addresses as they are.
        auto dialog = std::make_unique<Dialog>();
        HeadlessDialog& host = dialog->host;
        GGraphFFTOptionsDlg& logic = dialog->logic;
        struct Wired
        {
            int id;
            Kind kind;
            void (GGraphFFTOptionsDlg::*handler)();
        };
        // A null handler means that a change of that control calls nothing in the logic. The tick
        // styles, the labels, the tree and the range entries are such controls, so an edit to one
        // of them takes effect when the logic next reads it.
        const Wired controls[] = {
            {Ids::kTitleID, Kind::kEntry, &Ids::OnTitleChanged},
            {Ids::kInsertSymbolID, Kind::kButton, nullptr},
            {Ids::kTitleColorButtonID, Kind::kColorButton, &Ids::OnTitleColorButtonClicked},
            {Ids::kTitleColorID, Kind::kColorCombo, &Ids::OnTitleColorChanged},
            {Ids::kLegendID, Kind::kTriState, &Ids::OnLegendClicked},
            {Ids::kPeakFrequencyID, Kind::kTriState, &Ids::OnPeakFrequencyClicked},
            {Ids::kRemoveTrendID, Kind::kTriState, &Ids::OnRemoveLinearTrendClicked},
            {Ids::kUseWindowID, Kind::kTriState, &Ids::OnUseWindowClicked},
            {Ids::kMajorTickStyleID, Kind::kCombo, nullptr},
            {Ids::kMajorTickColorButtonID, Kind::kColorButton, &Ids::OnMajorTickColorButtonClicked},
            {Ids::kMajorTickColorID, Kind::kColorCombo, &Ids::OnMajorTickColorChanged},
            {Ids::kMinorTickStyleID, Kind::kCombo, nullptr},
            {Ids::kMinorTickColorButtonID, Kind::kColorButton, &Ids::OnMinorTickColorButtonClicked},
            {Ids::kMinorTickColorID, Kind::kColorCombo, &Ids::OnMinorTickColorChanged},
            {Ids::kBaseColumnID, Kind::kCombo, &Ids::OnBaseColumnChanged},
            {Ids::kDataColumnsID, Kind::kTree, nullptr},
            {Ids::kFrequencyLogID, Kind::kTriState, &Ids::OnFrequencyLogAxisClicked},
            {Ids::kFrequencyLabelID, Kind::kEntry, nullptr},
            {Ids::kFrequencyScalingID, Kind::kCombo, &Ids::OnFrequencyScalingChanged},
            {Ids::kFrequencyMinID, Kind::kEntry, &Ids::OnFrequencyMinChanged},
            {Ids::kFrequencyMaxID, Kind::kEntry, &Ids::OnFrequencyMaxChanged},
            {Ids::kAmplitudeLogID, Kind::kTriState, &Ids::OnAmplitudeLogAxisClicked},
            {Ids::kAmplitudeLabelID, Kind::kEntry, nullptr},
            {Ids::kAmplitudeScalingID, Kind::kCombo, &Ids::OnAmplitudeScalingChanged},
            {Ids::kAmplitudeMinID, Kind::kEntry, &Ids::OnAmplitudeMinChanged},
            {Ids::kAmplitudeMaxID, Kind::kEntry, &Ids::OnAmplitudeMaxChanged},
            {Ids::kRestrictRangeID, Kind::kTriState, &Ids::OnRestrictRangeClicked},
            {Ids::kRangeFromID, Kind::kEntry, nullptr},
            {Ids::kRangeToID, Kind::kEntry, nullptr},
        };
        for (const Wired& c : controls)
        {
            host.Add(c.id, c.kind);
            // The member pointer is copied into the lambda, since c refers to a local array that
            // is gone once Open returns. The logic is captured by reference and lives as long as
            // the host that holds the lambda.
            if (c.handler != nullptr)
                host.OnChange(c.id, [&logic, h = c.handler] { (logic.*h)(); });
        }
        for (int id : {kDialogOKControl, kDialogCancelControl, kDialogHelpControl})
            host.Add(id, Kind::kButton);
        // Initialize fills the controls from the options, so it comes after each control has been
        // added and wired.
        logic.Initialize(host.GetPlatformWindow(), options);
        fHostPtr = &host;
        return dialog;
    }
    // One graph's record: Signal of Run 1 against its time.
    SGUIGraphFFTOptions OneGraph()
    {
        SGUIGraphFFTOptions o = GetDefaultSGUIGraphFFTOptions();
        o.title = L"Spectrum";
        o.baseColumnName = L"Time (s)";
        o.columnIDs = {fSignal[0]->GetID()};
        // Rows 2 and 3 both take typed limits, so these limits can be edited and are read back.
        // The amplitude bottom has more digits than the entry shows, and 1/3 has no finite decimal
        // form, so a value re-read from the shown text would differ from the one loaded.
        o.amplitudeAxisAutoscale = 2;
        o.amplitudeAxisMin = 0.1234567890123456;
        o.amplitudeAxisMax = 10;
        o.frequencyAxisAutoscale = 3;
        o.frequencyAxisMin = 0;
        o.frequencyAxisMax = 1.0 / 3.0;
        return o;
    }
    const cppstring& Text(int id) { return fHostPtr->Get(id).text; }
    bool Enabled(int id) { return fHostPtr->Get(id).enabled; }
    // The tree's data-set rows, by name.
    std::vector<cppstring> TreeDataSets()
    {
        // The tree lists data-set rows and column rows together; the column rows are skipped here.
        std::vector<cppstring> names;
        for (const HeadlessDialog::TreeRow& row : fHostPtr->Get(Ids::kDataColumnsID).rows)
            if (row.dataSet)
                names.push_back(row.title);
        return names;
    }
    // The person's check of a tree row.
    void CheckRow(uint32_t id, bool checked)
    {
        // Sets the row's check directly, without raising a change event, so the logic meets it
        // when it next reads the tree. An id that has no row in the tree changes nothing.
        for (HeadlessDialog::TreeRow& row : fHostPtr->Get(Ids::kDataColumnsID).rows)
            if (row.id == id)
                row.checked = checked;
    }
    void UncheckAll()
    {
        // Clears the data-set rows as well as the column rows, including those checked when the
        // tree was expanded.
        for (HeadlessDialog::TreeRow& row : fHostPtr->Get(Ids::kDataColumnsID).rows)
            row.checked = false;
    }

    ScopedAppBrain fBrain;
    std::vector<GDataSet*> fRuns;
    std::vector<GColumn*> fTime, fSignal;
    GDataSet* fOther = nullptr;
    GColumn* fDistance = nullptr;
    GDataSet* fFFTSet = nullptr;
    HeadlessDialog* fHostPtr = nullptr;   // the last opened
};

TEST_F(FFTOptionsDialog, OneGraphFillsEveryControlAndAPlainOKKeepsEveryValueExactly)
{
    SGUIGraphFFTOptions o = OneGraph();
    // OnOK writes through the pointer to o, so the loaded values are copied first for the
    // comparisons after it.
    const SGUIGraphFFTOptions before = o;
    auto d = Open(&o);
    EXPECT_EQ(L"Spectrum", Text(Ids::kTitleID));
    EXPECT_EQ(L"0.123456789012", Text(Ids::kAmplitudeMinID)) << "12 digits shown";
    EXPECT_EQ(L"10", Text(Ids::kAmplitudeMaxID));
    EXPECT_TRUE(Enabled(Ids::kAmplitudeMinID)) << "row 2 takes typed limits";
    EXPECT_TRUE(Enabled(Ids::kFrequencyMaxID)) << "so does row 3";
    EXPECT_EQ((std::vector<cppstring>{L"Time (s)", L"Signal (V)", L"Distance (m)"}), d->logic.GetBaseColumnNames())
        << "the distinct names of the regular data sets";
    // Row 0 is "Time (s)", the first of the names above. The second run adds no duplicate, and the
    // FFT set's Frequency column is missing from the list.
    EXPECT_EQ(0, d->host.Get(Ids::kBaseColumnID).activeRow);
    EXPECT_EQ(4u, d->host.Get(Ids::kAmplitudeScalingID).items.size());
    EXPECT_EQ(2, d->host.Get(Ids::kAmplitudeScalingID).activeRow);
    EXPECT_EQ(4u, d->host.Get(Ids::kMajorTickStyleID).items.size());
    EXPECT_EQ(S(L"IDSX_GRAPH_TICK_NONE"), d->host.Get(Ids::kMajorTickStyleID).items[0]);
    EXPECT_TRUE(d->host.Get(Ids::kLegendID).determinate);
    EXPECT_FALSE(Enabled(Ids::kPeakFrequencyID)) << "no legend, no peak frequency";
    EXPECT_FALSE(Enabled(Ids::kRangeFromID));
    EXPECT_TRUE(Text(Ids::kRangeFromID).empty()) << "the range is off";
    EXPECT_EQ((std::vector<cppstring>{L"Run 1", L"Run 2"}), TreeDataSets())
        << "Time (s) is in two data sets: only those two";

    ScriptedDialogs dialogs;
    ASSERT_TRUE(d->logic.OnOK());
    EXPECT_TRUE(dialogs.Shown().empty());
    EXPECT_EQ(before.amplitudeAxisMin, o.amplitudeAxisMin) << "an untouched limit keeps every digit";
    EXPECT_EQ(before.frequencyAxisMax, o.frequencyAxisMax);
    EXPECT_EQ(before.title, o.title);
    EXPECT_EQ(before.baseColumnName, o.baseColumnName);
    EXPECT_TRUE(o.amplitudeAxisMinSet && o.amplitudeAxisMaxSet && o.frequencyAxisMinSet && o.frequencyAxisMaxSet);
    EXPECT_EQ(2, o.amplitudeAxisAutoscale);
    EXPECT_EQ(3, o.frequencyAxisAutoscale);
    EXPECT_EQ(before.highPassFilter, o.highPassFilter);
    EXPECT_EQ(before.window, o.window);
    EXPECT_EQ(0, o.majorTickStyle);
    EXPECT_TRUE(o.columnIDsSet);
    EXPECT_EQ(before.columnIDs, o.columnIDs) << "the data-set row the tree's expansion checked is not taken";
    EXPECT_FALSE(o.selectedRegion);
    // NaN is unequal to itself, so it needs isnan; an EXPECT_EQ would fail here.
    EXPECT_TRUE(std::isnan(o.selectedRegionFrom)) << "an empty range entry is no number";
}

TEST_F(FFTOptionsDialog, TypedLimitsAreReadBackAndTextIsNotApplied)
{
    SGUIGraphFFTOptions o = OneGraph();
    auto d = Open(&o);
    // One limit is a number and the other is text, in the same OK. 0.5 is stored, while "ten"
    // clears amplitudeAxisMaxSet, so the bad text costs that one limit and not the whole OK.
    d->host.UserType(Ids::kAmplitudeMinID, L"0.5");
    d->host.UserType(Ids::kAmplitudeMaxID, L"ten");
    ScriptedDialogs dialogs;
    ASSERT_TRUE(d->logic.OnOK());
    EXPECT_TRUE(dialogs.Shown().empty()) << "text in a limit raises no message";
    EXPECT_EQ(0.5, o.amplitudeAxisMin);
    EXPECT_FALSE(o.amplitudeAxisMaxSet) << "each graph keeps its top";
}

TEST_F(FFTOptionsDialog, TheLogSwitchShowsTheLimitsKeptForEachScale)
{
    SGUIGraphFFTOptions o = OneGraph();
    // A bottom of 0 has no place on a log scale, so the switch can't carry the linear pair over.
    // It shows a separate log pair, which starts at 1 and 1000000 for this linear graph.
    o.amplitudeAxisMin = 0;
    auto d = Open(&o);
    d->host.UserClick(Ids::kAmplitudeLogID);
    EXPECT_EQ(L"1", Text(Ids::kAmplitudeMinID));
    EXPECT_EQ(L"1000000", Text(Ids::kAmplitudeMaxID));
    // The typed 5 goes into the log pair because the log scale is on. The next click shows the
    // linear 0 and 10 again, and the one after it brings the 5 back.
    d->host.UserType(Ids::kAmplitudeMinID, L"5");
    d->host.UserClick(Ids::kAmplitudeLogID);
    EXPECT_EQ(L"0", Text(Ids::kAmplitudeMinID)) << "back on the linear scale";
    EXPECT_EQ(L"10", Text(Ids::kAmplitudeMaxID));
    d->host.UserClick(Ids::kAmplitudeLogID);
    EXPECT_EQ(L"5", Text(Ids::kAmplitudeMinID)) << "the typed log bottom is kept for the log scale";

    // A log graph starts its linear pair at 0 and 100.
    SGUIGraphFFTOptions logGraph = OneGraph();
    logGraph.frequencyAxisLog = true;
    logGraph.frequencyAxisMin = 2;
    logGraph.frequencyAxisMax = 50;
    // From here Text reads the new dialog, because Open moved fHostPtr to its host; d stays alive
    // but is no longer the one looked at.
    auto log = Open(&logGraph);
    EXPECT_EQ(L"2", Text(Ids::kFrequencyMinID));
    log->host.UserClick(Ids::kFrequencyLogID);
    EXPECT_EQ(L"0", Text(Ids::kFrequencyMinID));
    EXPECT_EQ(L"100", Text(Ids::kFrequencyMaxID));
}

TEST_F(FFTOptionsDialog, TheAxisChecksRefuseWithTheirMessageAndFocus)
{
    struct Case
    {
        const char* what;
        int scalingRow;
        bool log;
        const wchar_t* min;
        const wchar_t* max;
        const wchar_t* key;   // null: accepted
        int focus;
    };
    // On row 2 the linear check is for equality alone: 3 and 3 are refused, while 5 over 1 passes.
    // Row 3 accepts equal limits. On a log axis, row 1 is refused even with the good limits 1 and
    // 10, but passes when the bottom is the text "x". Row 2 refuses 0 or less and focuses the
    // offending entry, and row 0 accepts a bottom of 0.
    const Case cases[] = {
        {"row 2, equal limits", 2, false, L"3", L"3", L"IDSX_BAD_AXISMINMAX", Ids::kAmplitudeMinID},
        {"row 3, equal limits", 3, false, L"3", L"3", nullptr, 0},
        {"row 2, top below bottom", 2, false, L"5", L"1", nullptr, 0},
        {"log, row 1", 1, true, L"1", L"10", L"IDSX_BAD_LOG_AUTOSCALE", Ids::kAmplitudeScalingID},
        {"log, row 1, a limit no number", 1, true, L"x", L"10", nullptr, 0},
        {"log, row 2, bottom 0", 2, true, L"0", L"10", L"IDSX_BAD_LOGAXISMINMAX", Ids::kAmplitudeMinID},
        {"log, row 2, top -1", 2, true, L"1", L"-1", L"IDSX_BAD_LOGAXISMINMAX", Ids::kAmplitudeMaxID},
        {"log, row 0, bottom 0", 0, true, L"0", L"10", nullptr, 0},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        SGUIGraphFFTOptions o = OneGraph();
        o.amplitudeAxisLog = c.log;
        auto d = Open(&o);
        HeadlessDialog& host = d->host;
        GGraphFFTOptionsDlg& logic = d->logic;
        host.UserType(Ids::kAmplitudeMinID, c.min);
        host.UserType(Ids::kAmplitudeMaxID, c.max);
        // The row is chosen after the limits are typed, so the case's scaling is the one that
        // stands when OnOK runs.
        host.UserSelectRow(Ids::kAmplitudeScalingID, c.scalingRow);
        // Forgets the focus left by the typing, so a focus found afterwards was set by OnOK.
        host.focused = 0;
        ScriptedDialogs dialogs;
        EXPECT_EQ(c.key == nullptr, logic.OnOK());
        if (c.key == nullptr)
        {
            // The streamed text is evaluated only when the expectation fails, so the index 0 is
            // not used on an empty list.
            EXPECT_TRUE(dialogs.Shown().empty()) << ConvertWideToUTF8(dialogs.Shown()[0].text);
            continue;
        }
        ASSERT_EQ(1u, dialogs.Shown().size());
        EXPECT_EQ(S(c.key), dialogs.Shown()[0].text);
        EXPECT_EQ(L"MessageBox", dialogs.Shown()[0].kind);
        EXPECT_EQ(c.focus, host.focused);
    }
}

TEST_F(FFTOptionsDialog, TheRestrictedRangeMustHoldRowsOfTheBaseColumn)
{
    struct Case
    {
        const char* what;
        const wchar_t* from;
        const wchar_t* to;
        const wchar_t* key;
        int focus;
    };
    // Time runs from 0 to 7 in steps of one. From 3 to 2.5 leaves no rows between its ends and is
    // refused, as is 6 to 2, with the focus on the first entry. 20 to 30 lies wholly past the last
    // value and is still accepted, and so is 2 to 30. An empty "to" counts as no number.
    const Case cases[] = {
        {"inside", L"1", L"5", nullptr, 0},
        {"from at the row to reaches", L"3", L"2.5", L"IDSX_BAD_SELECTED_REGION_FROM_TO", Ids::kRangeFromID},
        {"from after to", L"6", L"2", L"IDSX_BAD_SELECTED_REGION_FROM_TO", Ids::kRangeFromID},
        {"from beyond the last base value", L"20", L"30", nullptr, 0},
        {"to beyond the end", L"2", L"30", nullptr, 0},
        {"from no number", L"x", L"5", L"IDSX_BAD_SELECTED_REGION_FROM", Ids::kRangeFromID},
        {"to no number", L"1", L"", L"IDSX_BAD_SELECTED_REGION_TO", Ids::kRangeToID},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        SGUIGraphFFTOptions o = OneGraph();
        // Signals of both runs are chosen, so the range is tested with two data sets that hold the
        // base column.
        o.columnIDs = {fSignal[0]->GetID(), fSignal[1]->GetID()};
        auto d = Open(&o);
        GGraphFFTOptionsDlg& logic = d->logic;
        // The range is off in this record, and its entries are disabled until this click turns it
        // on.
        d->host.UserClick(Ids::kRestrictRangeID);
        EXPECT_TRUE(Enabled(Ids::kRangeFromID));
        d->host.UserType(Ids::kRangeFromID, c.from);
        d->host.UserType(Ids::kRangeToID, c.to);
        ScriptedDialogs dialogs;
        EXPECT_EQ(c.key == nullptr, logic.OnOK());
        // Holds for the refused cases too: the record is written before the checks, so a refusal
        // does not undo what was read.
        EXPECT_TRUE(o.selectedRegion);
        if (c.key == nullptr)
        {
            EXPECT_TRUE(dialogs.Shown().empty());
            continue;
        }
        ASSERT_EQ(1u, dialogs.Shown().size());
        EXPECT_EQ(S(c.key), dialogs.Shown()[0].text);
        EXPECT_EQ(c.focus, d->host.focused);
    }
}

TEST_F(FFTOptionsDialog, ADataColumnWhoseDataSetLacksTheBaseIsLeftOutOfTheRangeTest)
{
    SGUIGraphFFTOptions o = OneGraph();
    o.baseColumnName = L"Signal (V)";   // held by two data sets: Run 1 and Run 2 are offered
    o.columnIDs = {fSignal[0]->GetID(), fDistance->GetID()};
    o.selectedRegion = true;
    o.selectedRegionFrom = -0.5;
    o.selectedRegionTo = 0.5;
    auto d = Open(&o);
    CheckRow(fDistance->GetID(), true);
    ScriptedDialogs dialogs;
    // The range check is called on its own, so neither the axis checks nor the questions about the
    // columns can affect the result. A null key means the range is accepted.
    const GGraphFFTOptionsDlg::RangeCheck range = d->logic.CheckRestrictedRange();
    EXPECT_EQ(nullptr, range.key) << "no message and no assertion for Distances";
    EXPECT_TRUE(dialogs.Shown().empty());
}

TEST_F(FFTOptionsDialog, OneDataColumnThatIsTheBaseIsAskedAbout)
{
    // -9 is No, which refuses and puts the focus on the tree; -8 is Yes, which lets the OK
    // through.
    for (int answer : {-9, -8})
    {
        SCOPED_TRACE(answer);
        SGUIGraphFFTOptions o = OneGraph();
        o.columnIDs = {fTime[0]->GetID()};
        auto d = Open(&o);
        // Clearing first leaves Run 1's Time as the one checked row, whatever the fill had
        // checked. It is also the base column, which is what brings up the question.
        UncheckAll();
        CheckRow(fTime[0]->GetID(), true);
        ScriptedDialogs dialogs({answer});
        EXPECT_EQ(answer == -8, d->logic.OnOK());
        ASSERT_EQ(1u, dialogs.Shown().size());
        EXPECT_EQ(S(L"IDSX_SAME_BASETRACENAMES"), dialogs.Shown()[0].text);
        EXPECT_EQ(L"YesNo", dialogs.Shown()[0].kind);
        if (answer == -9)
        {
            EXPECT_EQ(Ids::kDataColumnsID, d->host.focused);
        }
    }
}

TEST_F(FFTOptionsDialog, NoDataColumnIsAskedAndAYesStillRunsTheAxisChecks)
{
    SGUIGraphFFTOptions o = OneGraph();
    o.amplitudeAxisLog = true;
    o.amplitudeAxisMin = 0;   // refused on a log axis with typed limits
    auto d = Open(&o);
    UncheckAll();
    // One reply is enough: the missing column is a question, while the log limit that follows is a
    // plain message. Yes therefore waives the first objection and not the second.
    ScriptedDialogs dialogs({-8});
    EXPECT_FALSE(d->logic.OnOK()) << "the log axis with a limit of 0 never reaches the graph";
    ASSERT_EQ(2u, dialogs.Shown().size());
    EXPECT_EQ(S(L"IDSX_FFT_NO_FFT_CHOSEN"), dialogs.Shown()[0].text);
    EXPECT_EQ(S(L"IDSX_BAD_LOGAXISMINMAX"), dialogs.Shown()[1].text);
    // The empty choice has reached the record although OnOK returned false, because the tree is
    // read before the checks.
    EXPECT_TRUE(o.columnIDs.empty());

    // No: refused at once, the focus on the tree.
    ScriptedDialogs no({-9});
    EXPECT_FALSE(d->logic.OnOK());
    // A single entry shows that No ended the OK before the axis checks, which would have added the
    // log message seen above.
    ASSERT_EQ(1u, no.Shown().size());
    EXPECT_EQ(Ids::kDataColumnsID, d->host.focused);
}

TEST_F(FFTOptionsDialog, PeakFrequencyFollowsTheLegend)
{
    SGUIGraphFFTOptions o = OneGraph();
    auto d = Open(&o);
    EXPECT_FALSE(Enabled(Ids::kPeakFrequencyID));
    d->host.UserClick(Ids::kLegendID);
    EXPECT_TRUE(Enabled(Ids::kPeakFrequencyID));
    // Peak Frequency is checked before the legend goes off again, so the box must be disabled even
    // while it is in use.
    d->host.UserClick(Ids::kPeakFrequencyID);
    d->host.UserClick(Ids::kLegendID);
    EXPECT_FALSE(Enabled(Ids::kPeakFrequencyID));
}

// Several graphs: every cleared flag shows undecided and stays cleared.
TEST_F(FFTOptionsDialog, UndecidedValuesStayUndecidedUnlessThePersonGivesThem)
{
    // The values stay in the record, and the cleared flags alone mark them as differing between
    // the graphs. A text entry shows this as empty, a combo as row -1 and a check box as
    // indeterminate.
    SGUIGraphFFTOptions o = OneGraph();
    o.titleSet = o.showLegendSet = o.highPassFilterSet = o.amplitudeAxisMaxSet = o.amplitudeAxisAutoscaleSet = false;
    o.majorTickStyleSet = o.titleColorSet = o.columnIDsSet = o.baseColumnNameSet = false;
    o.baseColumnName = L"Signal (V)";   // the first graph's
    auto d = Open(&o);
    EXPECT_FALSE(d->host.Get(Ids::kLegendID).determinate);
    EXPECT_TRUE(Text(Ids::kTitleID).empty());
    EXPECT_EQ(-1, d->host.Get(Ids::kAmplitudeScalingID).activeRow);
    EXPECT_EQ(-1, d->host.Get(Ids::kTitleColorID).activeRow);
    EXPECT_TRUE(Text(Ids::kAmplitudeMaxID).empty());
    EXPECT_EQ(1, d->host.Get(Ids::kBaseColumnID).activeRow) << "the first graph's base column is shown";
    ScriptedDialogs dialogs;
    // Copied after the fill and before OK, to show that columnIDs comes through an OK in which the
    // tree was not touched.
    SGUIGraphFFTOptions untouched = o;
    ASSERT_TRUE(d->logic.OnOK());
    EXPECT_FALSE(o.titleSet || o.showLegendSet || o.highPassFilterSet || o.amplitudeAxisMaxSet);
    EXPECT_FALSE(o.amplitudeAxisAutoscaleSet || o.majorTickStyleSet || o.titleColorSet);
    EXPECT_FALSE(o.baseColumnNameSet) << "one OK must not give every graph the first graph's base";
    EXPECT_FALSE(o.columnIDsSet) << "the tree as shown keeps each graph's columns";
    EXPECT_EQ(untouched.columnIDs, o.columnIDs);

    // The person gives them.
    d->host.UserClick(Ids::kLegendID);
    d->host.UserType(Ids::kTitleID, L"All");
    // The base column was already showing row 1 while its flag was cleared, so showing a value is
    // not the same as giving it. Choosing a row is what raises baseColumnNameSet.
    d->host.UserSelectRow(Ids::kBaseColumnID, 0);
    // Checking Run 2's Signal makes the tree differ from what was first shown, so this time OnOK
    // sets columnIDsSet.
    CheckRow(fSignal[1]->GetID(), true);
    ASSERT_TRUE(d->logic.OnOK());
    EXPECT_TRUE(o.showLegendSet && o.titleSet && o.baseColumnNameSet && o.columnIDsSet);
    EXPECT_EQ(L"Time (s)", o.baseColumnName);
    EXPECT_EQ(L"All", o.title);
}

TEST_F(FFTOptionsDialog, TheTreeOffersTheDataSetsOfTheBaseColumn)
{
    SGUIGraphFFTOptions o = OneGraph();
    o.baseColumnName = L"Distance (m)";   // one data set: every regular one is offered
    auto d = Open(&o);
    EXPECT_EQ((std::vector<cppstring>{L"Run 1", L"Run 2", L"Distances"}), TreeDataSets());
    // The set changes from FFT to histogram while the dialog is open. Row 0 leaves it out, since
    // "Time (s)" is in two data sets and just those are offered. Back on row 2, "Distance (m)" is
    // in one set, so the wide offer returns, now with "FFT 1" in it.
    fFFTSet->Histogram = true;
    fFFTSet->FFT = false;
    d->host.UserSelectRow(Ids::kBaseColumnID, 0);
    EXPECT_EQ((std::vector<cppstring>{L"Run 1", L"Run 2"}), TreeDataSets());
    d->host.UserSelectRow(Ids::kBaseColumnID, 2);
    EXPECT_EQ((std::vector<cppstring>{L"Run 1", L"Run 2", L"Distances", L"FFT 1"}), TreeDataSets())
        << "after a change the tree also offers histogram data sets";
}

TEST_F(FFTOptionsDialog, ACancelledColourChooserChangesNothingAndSetsNoFlag)
{
    const GColor red(0xFFFF, 0, 0, 0xFFFF, -1);
    bool cancel = true;
    // The hook reads cancel by reference, so this one hook serves both the refused and the
    // accepted choice as the test switches the flag.
    SetChosenColorHook([&](GColor* color) {
        if (cancel)
            return false;
        *color = red;
        return true;
    });
    // With the flag set, a cancel must not clear it; with the flag cleared, a cancel must not
    // raise it. The same steps run for both.
    for (bool flagSet : {true, false})
    {
        SCOPED_TRACE(flagSet);
        SGUIGraphFFTOptions o = OneGraph();
        o.titleColorSet = o.majorTickColorSet = flagSet;
        auto d = Open(&o);
        const int titleRow = d->host.Get(Ids::kTitleColorID).activeRow;
        const GColor shown = d->host.Get(Ids::kTitleColorButtonID).color;
        // The previous pass ended with cancel at false, so it is set again before the chooser
        // opens.
        cancel = true;
        d->host.UserClick(Ids::kTitleColorButtonID);
        d->host.UserSelectRow(Ids::kMajorTickColorID, 0);   // the custom row
        EXPECT_EQ(titleRow, d->host.Get(Ids::kTitleColorID).activeRow);
        // Both sides are reduced to 5 for a shown row and -1 for none, so this compares whether a
        // row is active and not which one.
        EXPECT_EQ(flagSet ? 5 : -1, d->host.Get(Ids::kMajorTickColorID).activeRow != -1 ? 5 : -1)
            << "the combo shows again what it showed";
        EXPECT_EQ(shown.red, d->host.Get(Ids::kTitleColorButtonID).color.red);
        ScriptedDialogs dialogs;
        ASSERT_TRUE(d->logic.OnOK());
        EXPECT_EQ(flagSet, o.titleColorSet);
        EXPECT_EQ(flagSet, o.majorTickColorSet);
        cancel = false;
        // The same dialog is used after its first OK, and now the chooser returns red.
        // titleColorSet must then be true in both passes, including the one that began undecided.
        d->host.UserClick(Ids::kTitleColorButtonID);
        ASSERT_TRUE(d->logic.OnOK());
        EXPECT_TRUE(o.titleColorSet) << "a chosen colour sets it";
        EXPECT_EQ(0xFFFF, o.titleColor.red);
    }
}
}   // namespace
