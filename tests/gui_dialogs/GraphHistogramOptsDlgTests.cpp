// The histogram graph options' logic on a headless host laid out as its
// two pages (its questions need the main window): the pages read back what
// the person leaves, the shell checks the record on OK, remembers the tab
// and opens the tab's help.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "core/app/GApplicationBrain.h"
#include "core/data/GColumn.h"
#include "core/data/GDataSet.h"
#include "core/data/GDataWorld.h"
#include "core/dialogs/GDialogs.h"
#include "core/dialogs/GGraphHistogramAxesPanel.h"
#include "core/dialogs/GGraphHistogramOptsDlg.h"
#include "core/dialogs/GGraphHistogramOptsPanel.h"
#include "core/foundation/GHooks.h"
#include "core/foundation/GStringTable.h"
#include "core/foundation/GTextUtils.h"
#include "core/graphs/GUIGraphHistogram.h"
#include "core/resources/GXColorChooser.h"
#include "tests/support/DialogTestSupport.h"
#include "tests/support/KelmoraTestSupport.h"

namespace
{
using Kind = HeadlessDialog::Kind;
using Look = GGraphHistogramOptsPanel;
using Axes = GGraphHistogramAxesPanel;

// Tests of the dialog's logic without a real window. Open wires a headless host, the shell and the
// two pages to one options record, and fills the controls from it. A test then acts on the host as
// the person would, and Dialog::OK reads both pages into the record before the shell judges it.
// Results are read from the record, from the message boxes caught by ScriptedDialogs, and from
// gLastGraphHistogramOptsPage, a global that has to be reset around each test.
class HistogramOptionsDialog : public testing::Test
{
protected:
    HistogramOptionsDialog()
    {
        GDataWorld* world = fBrain.Get()->GetDataWorld();
        GDataSet* run = world->NewDataSet(L"Run 1");
        fA = AddNamedColumn(run, L"Mass", {1, 2, 2, 3});
        fB = AddNamedColumn(run, L"Length", {4, 5, 6, 7});
        GDataSet* second = world->NewDataSet(L"Run 2");
        // A second column called "Mass" in another data set. Columns are told apart by id, so the
        // shared name must not matter.
        fC = AddNamedColumn(second, L"Mass", {2, 3});
        // Two derived data sets that the column tree must leave out. The first letter of the name
        // picks the flag: F sets FFT, the other one sets Histogram.
        for (const wchar_t* name : {L"FFT 1", L"Histogram 1"})
        {
            GDataSet* derived = world->NewDataSet(name);
            AddNamedColumn(derived, L"Out", {1});
            (name[0] == L'F' ? derived->FFT : derived->Histogram) = true;
        }
        // The remembered tab outlives a dialog, so it is reset before and after each test.
        // Otherwise the order of the tests would decide which tab opens first.
        gLastGraphHistogramOptsPage = 0;
    }
    ~HistogramOptionsDialog() override
    {
        gLastGraphHistogramOptsPage = 0;
        // Both hooks are global and may still hold lambdas that refer to a finished test's locals.
        SetChosenColorHook(nullptr);
        SetOpenURLHook(nullptr);
    }

    struct Dialog
    {
        // The host comes first so that it is destroyed last, since the shell and both pages were
        // given its window.
        HeadlessDialog host;
        GGraphHistogramOptsDlg shell;
        GGraphHistogramOptsPanel look;
        GGraphHistogramAxesPanel axes;
        // The view's OK: both pages read, then the shell's check.
        bool OK()
        {
            // The pages must be read first: the shell checks the record and not the controls, so
            // without these two calls it would judge the values from before the edits.
            look.GetControls();
            axes.GetControls();
            return shell.OnOK();
        }
    };
    // A host with both pages' controls wired as the view wires them.
    std::unique_ptr<Dialog> Open(SGUIGraphHistogramOptions* options)
    {
        // Made on the heap because the handlers below keep references to its pages. Returning the
        // pointer leaves those addresses unchanged, while moving the struct itself would break
        // them.
        auto d = std::make_unique<Dialog>();
        HeadlessDialog& h = d->host;
        Look& look = d->look;
        Axes& axes = d->axes;
        const std::pair<int, Kind> lookControls[] = {
            {Look::kTitleID, Kind::kEntry},           {Look::kInsertSymbolID, Kind::kButton},
            {Look::kTitleColorButtonID, Kind::kColorButton}, {Look::kTitleColorID, Kind::kColorCombo},
            {Look::kShowLegendID, Kind::kTriState},   {Look::kAddNewDataID, Kind::kTriState},
            {Look::kMajorTickStyleID, Kind::kCombo},  {Look::kMajorTickColorButtonID, Kind::kColorButton},
            {Look::kMajorTickColorID, Kind::kColorCombo}, {Look::kMinorTickStyleID, Kind::kCombo},
            {Look::kMinorTickColorButtonID, Kind::kColorButton}, {Look::kMinorTickColorID, Kind::kColorCombo}};
        // The controls are added before handlers are attached and before the pages look them up by
        // id.
        for (const auto& [id, kind] : lookControls)
            h.Add(id, kind);
        const std::pair<int, Kind> axesControls[] = {
            {Axes::kCountsAxisLabelID, Kind::kEntry}, {Axes::kStackColumnsID, Kind::kTriState},
            {Axes::kColumnsID, Kind::kTree},          {Axes::kCountsAxisScalingID, Kind::kCombo},
            {Axes::kCountsAxisMaxID, Kind::kEntry},   {Axes::kCountsAxisMinID, Kind::kEntry},
            {Axes::kBinAxisLabelID, Kind::kEntry},    {Axes::kBinSizeID, Kind::kEntry},
            {Axes::kBinStartID, Kind::kEntry},        {Axes::kBinAxisScalingID, Kind::kCombo},
            {Axes::kBinAxisMinID, Kind::kEntry},      {Axes::kBinAxisMaxID, Kind::kEntry}};
        for (const auto& [id, kind] : axesControls)
            h.Add(id, kind);
        for (int id : {kDialogOKControl, kDialogCancelControl, kDialogHelpControl})
            h.Add(id, Kind::kButton);
        // Not every control gets a handler. The tick styles, the axis labels, the four limits and
        // the column tree have none here, so what the person leaves in them is picked up only when
        // GetControls runs.
        h.OnChange(Look::kTitleColorButtonID, [&look] { look.OnTitleColorButtonClicked(); });
        h.OnChange(Look::kMajorTickColorButtonID, [&look] { look.OnMajorTickColorButtonClicked(); });
        h.OnChange(Look::kMinorTickColorButtonID, [&look] { look.OnMinorTickColorButtonClicked(); });
        h.OnChange(Look::kShowLegendID, [&look] { look.OnShowLegendClicked(); });
        h.OnChange(Look::kAddNewDataID, [&look] { look.OnAddNewDataClicked(); });
        h.OnChange(Look::kTitleColorID, [&look] { look.OnTitleColorChanged(); });
        h.OnChange(Look::kMajorTickColorID, [&look] { look.OnMajorTickColorChanged(); });
        h.OnChange(Look::kMinorTickColorID, [&look] { look.OnMinorTickColorChanged(); });
        h.OnChange(Look::kTitleID, [&look] { look.OnTitleChanged(); });
        h.OnChange(Axes::kBinSizeID, [&axes] { axes.OnBinSizeChanged(); });
        // The Bin Start entry belongs to the field called binDivide, in the handler's name as well
        // as in the record.
        h.OnChange(Axes::kBinStartID, [&axes] { axes.OnBinDivideChanged(); });
        h.OnChange(Axes::kStackColumnsID, [&axes] { axes.OnStackColumnsClicked(); });
        h.OnChange(Axes::kBinAxisScalingID, [&axes] { axes.OnBinAxisScalingChanged(); });
        h.OnChange(Axes::kCountsAxisScalingID, [&axes] { axes.OnCountsAxisScalingChanged(); });
        // Each page gets its window and record from Initialize before SetControls fills the
        // controls from them. The shell and both pages share the one record.
        d->shell.Initialize(h.GetPlatformWindow(), options);
        look.Initialize(h.GetPlatformWindow(), options);
        look.SetControls();
        axes.Initialize(h.GetPlatformWindow(), options);
        axes.SetControls();
        // The remembered tab is applied here, by the test's own wiring, as the last step of
        // opening.
        h.SetActivePageIndex(gLastGraphHistogramOptsPage);
        return d;
    }
    // One graph's record: every flag set, Mass of Run 1 counted.
    SGUIGraphHistogramOptions OneGraph()
    {
        // The values are picked so that a plain OK passes: the bin size is positive, one column is
        // counted, and the limits of both axes differ.
        SGUIGraphHistogramOptions o;
        o.title = L"Masses";
        o.binSize = 0.1 + 0.2;   // no 12-digit text gives it back
        o.binDivide = 0.05;
        o.binAxisAutoscale = 2;
        // A third has no exact decimal text, so reading it back from the entry would change it.
        o.binAxisMin = 1.0 / 3.0;
        o.binAxisMax = 9;
        o.binLabel = L"Mass";
        o.columnIDsSet = true;
        o.columnIDs = {fA->GetID()};
        o.countsAxisAutoscale = 2;
        // The lower limit 0 is what the cases below rely on when they type 0 as the upper limit to
        // make the two equal.
        o.countsAxisMin = 0;
        o.countsAxisMax = 12;
        o.countsLabel = L"Count";
        return o;
    }
    static std::vector<cppstring> TreeDataSets(HeadlessDialog& host)
    {
        std::vector<cppstring> names;
        // The tree is a flat list in which headings and columns are mixed. Only the headings are
        // kept, in the order they are shown.
        for (const HeadlessDialog::TreeRow& row : host.Get(Axes::kColumnsID).rows)
            if (row.dataSet)
                names.push_back(row.title);
        return names;
    }

    ScopedAppBrain fBrain;
    GColumn* fA = nullptr;
    GColumn* fB = nullptr;
    GColumn* fC = nullptr;
};

TEST_F(HistogramOptionsDialog, OneGraphFillsBothPagesAndAPlainOKKeepsEveryValueExactly)
{
    SGUIGraphHistogramOptions o = OneGraph();
    // OK writes through the pointer into o, so the values to compare with are copied beforehand.
    const SGUIGraphHistogramOptions before = o;
    auto d = Open(&o);
    HeadlessDialog& h = d->host;
    EXPECT_EQ(L"Masses", h.Get(Look::kTitleID).text);
    // The sum 0.1 + 0.2 is held as 0.30000000000000004 and shown as 0.3. Reading that text back
    // would give a different number.
    EXPECT_EQ(L"0.3", h.Get(Axes::kBinSizeID).text);
    EXPECT_EQ(L"12", h.Get(Axes::kCountsAxisMaxID).text);
    // The row number equals the scaling value, so value 2 shows row 2, and that scaling opens the
    // limits.
    EXPECT_EQ(2, h.Get(Axes::kBinAxisScalingID).activeRow);
    EXPECT_TRUE(h.Get(Axes::kBinAxisMinID).enabled);
    EXPECT_TRUE(h.Get(Axes::kCountsAxisMinID).enabled);
    EXPECT_EQ((std::vector<cppstring>{L"Run 1", L"Run 2"}), TreeDataSets(h))
        << "FFT and histogram data sets are never offered";
    EXPECT_EQ(0, h.Get(Look::kMajorTickStyleID).activeRow);
    EXPECT_TRUE(h.Get(Look::kShowLegendID).determinate);

    // In place before OK, so that any box the check showed would be caught and counted.
    ScriptedDialogs dialogs;
    ASSERT_TRUE(d->OK());
    EXPECT_TRUE(dialogs.Shown().empty());
    // The comparison is exact on purpose: 0.3 read back from the entry would fail it, and so would
    // a third cut to twelve digits.
    EXPECT_EQ(before.binSize, o.binSize) << "an untouched entry keeps every digit";
    EXPECT_EQ(before.binAxisMin, o.binAxisMin);
    EXPECT_EQ(before.binDivide, o.binDivide);
    EXPECT_TRUE(o.binSizeSet && o.binDivideSet && o.binAxisMinSet && o.binAxisMaxSet);
    EXPECT_EQ(12, o.countsAxisMax);
    EXPECT_EQ(L"Mass", o.binLabel);
    EXPECT_EQ(L"Count", o.countsLabel);
    EXPECT_EQ(L"Masses", o.title);
    EXPECT_TRUE(o.columnIDsSet);
    EXPECT_EQ(before.columnIDs, o.columnIDs) << "the data-set row the tree's expansion checked is not taken";
    EXPECT_EQ(before.titleColor.index, o.titleColor.index);
}

TEST_F(HistogramOptionsDialog, OKRefusesOrAppliesWhatThePagesRead)
{
    struct Case
    {
        const char* what;
        std::function<void(HeadlessDialog&)> edit;
        std::vector<int> answers;
        bool accepted;
        std::vector<const wchar_t*> shown;   // the keys of the boxes shown
        std::function<void(const SGUIGraphHistogramOptions&)> check;
    };
    // Builds an edit that types one text into one entry. The id and the text pointer are captured
    // by value, because the parameters are gone by the time the case runs. The texts are literals,
    // so the pointer stays good.
    auto type = [](int id, const wchar_t* text) { return [=](HeadlessDialog& h) { h.UserType(id, text); }; };
    // A case is one edit of a good record, the answers to give, and what must follow. Some bad
    // input refuses OK, such as a bin size of 0. Other bad input passes and only clears its flag,
    // such as letters in the bin size.
    const Case cases[] = {
        {"bin size 0", type(Axes::kBinSizeID, L"0"), {}, false, {L"IDSX_BIN_SIZE_MUST_BE_POSITIVE"}, nullptr},
        {"bin size letters", type(Axes::kBinSizeID, L"wide"), {}, true, {},
         [](const SGUIGraphHistogramOptions& o) { EXPECT_FALSE(o.binSizeSet); }},
        {"bin size 0.5", type(Axes::kBinSizeID, L"0.5"), {}, true, {},
         [](const SGUIGraphHistogramOptions& o) { EXPECT_EQ(0.5, o.binSize); }},
        {"frequency limits 3.9 and -2.5",
         [](HeadlessDialog& h) {
             // Frequency limits are whole numbers and the fraction is cut toward zero: 3.9 becomes
             // 3 and -2.5 becomes -2. Rounding would give 4 for the first, and rounding down would
             // give -3 for the second.
             h.UserType(Axes::kCountsAxisMaxID, L"3.9");
             h.UserType(Axes::kCountsAxisMinID, L"-2.5");
         },
         {}, true, {},
         [](const SGUIGraphHistogramOptions& o) {
             EXPECT_EQ(3, o.countsAxisMax);
             EXPECT_EQ(-2, o.countsAxisMin);
         }},
        {"frequency limit outside 32 bits", type(Axes::kCountsAxisMaxID, L"3e10"), {}, true, {},
         [](const SGUIGraphHistogramOptions& o) { EXPECT_FALSE(o.countsAxisMaxSet); }},
        {"frequency limit as text", type(Axes::kCountsAxisMaxID, L"many"), {}, true, {},
         [](const SGUIGraphHistogramOptions& o) { EXPECT_FALSE(o.countsAxisMaxSet); }},
        {"equal frequency limits, mode 2", type(Axes::kCountsAxisMaxID, L"0"), {}, false, {L"IDSX_BAD_AXISMINMAX"},
         nullptr},
        {"equal frequency limits, mode 3",
         [](HeadlessDialog& h) {
             // With the record's lower limit of 0, typing 0 makes both limits equal. Mode 2
             // refuses that and mode 3 takes it. Mode 2 looks for equality only, so an upper limit
             // of -5 below 0 passes in the next case.
             h.UserSelectRow(Axes::kCountsAxisScalingID, 3);
             h.UserType(Axes::kCountsAxisMaxID, L"0");
         },
         {}, true, {}, nullptr},
        {"top below bottom, mode 2", type(Axes::kCountsAxisMaxID, L"-5"), {}, true, {}, nullptr},
        {"equal bin-axis limits, mode 2", type(Axes::kBinAxisMaxID, L"0.333333333333"), {}, true, {},
         nullptr},   // the typed text is not the kept third
        {"equal bin-axis limits typed, mode 2",
         [](HeadlessDialog& h) {
             // Both entries are typed, so both are read from their text and 4 equals 4. In the
             // case before, the untouched minimum keeps its full third and differs from the typed
             // 0.333333333333.
             h.UserType(Axes::kBinAxisMinID, L"4");
             h.UserType(Axes::kBinAxisMaxID, L"4");
         },
         {}, false, {L"IDSX_BAD_AXISMINMAX"}, nullptr},
        {"bin start letters", type(Axes::kBinStartID, L"x"), {}, true, {},
         [](const SGUIGraphHistogramOptions& o) { EXPECT_FALSE(o.binDivideSet); }},
        {"no column, No", [](HeadlessDialog& h) { for (auto& r : h.Get(Axes::kColumnsID).rows) r.checked = false; },
         {-9}, false, {L"IDSX_NO_HISTOGRAM_COLUMN"}, nullptr},
        {"no column and bin size 0: the question comes last",
         [](HeadlessDialog& h) {
             // Data-set headings are unchecked along with the columns, so nothing at all is left
             // chosen.
             for (auto& r : h.Get(Axes::kColumnsID).rows)
                 r.checked = false;
             // Two things are wrong here but one box is expected. The bin size is checked first
             // and its refusal ends OK before the question about columns is asked.
             h.UserType(Axes::kBinSizeID, L"0");
         },
         {}, false, {L"IDSX_BIN_SIZE_MUST_BE_POSITIVE"}, nullptr},
        {"no column, Yes", [](HeadlessDialog& h) { for (auto& r : h.Get(Axes::kColumnsID).rows) r.checked = false; },
         {-8}, true, {L"IDSX_NO_HISTOGRAM_COLUMN"},
         [](const SGUIGraphHistogramOptions& o) { EXPECT_TRUE(o.columnIDsSet && o.columnIDs.empty()); }},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        // A new record and dialog for each case, as an accepted OK changes the record.
        SGUIGraphHistogramOptions o = OneGraph();
        auto d = Open(&o);
        c.edit(d->host);
        // Created after the edit, so only the boxes that OK itself shows are counted. The answers
        // are used for the column question: -9 is No and refuses, -8 is Yes and goes on with an
        // empty list.
        ScriptedDialogs dialogs(c.answers, -5);
        EXPECT_EQ(c.accepted, d->OK());
        // An ASSERT, since the loop below indexes the shown boxes by the expected count.
        ASSERT_EQ(c.shown.size(), dialogs.Shown().size());
        for (size_t i = 0; i < c.shown.size(); ++i)
            EXPECT_EQ(S(c.shown[i]), dialogs.Shown()[i].text);
        // A case without a check holds an empty function. Calling that would throw, so it is
        // tested first.
        if (c.check)
            c.check(o);
    }
}

TEST_F(HistogramOptionsDialog, AClearedBinScalingShowsNothingAndOKKeepsScalingAndLimits)
{
    SGUIGraphHistogramOptions o = OneGraph();
    // A cleared flag means that there is no single value to show. The value 2 stays in the record
    // under it, and OK must leave both as they are.
    o.binAxisAutoscaleSet = false;
    o.binAxisMin = 1.0 / 7.0;
    auto d = Open(&o);
    HeadlessDialog& h = d->host;
    EXPECT_EQ(-1, h.Get(Axes::kBinAxisScalingID).activeRow);
    // The limits are blank because no scaling is shown, although the record holds one seventh.
    EXPECT_TRUE(h.Get(Axes::kBinAxisMinID).text.empty());
    EXPECT_FALSE(h.Get(Axes::kBinAxisMinID).enabled);
    ScriptedDialogs dialogs;
    ASSERT_TRUE(d->OK());
    EXPECT_FALSE(o.binAxisAutoscaleSet);
    EXPECT_EQ(2, o.binAxisAutoscale);
    // The blank, disabled entry must not be read as a limit the person removed: the number and its
    // flag both survive OK.
    EXPECT_EQ(1.0 / 7.0, o.binAxisMin);
    EXPECT_TRUE(o.binAxisMinSet);
    // Rows 2 and 3 enable the limits, 0 and 1 do not.
    for (int row : {0, 1, 2, 3})
    {
        // Choosing a row runs OnBinAxisScalingChanged, which opens or closes the limits at once,
        // without waiting for OK.
        h.UserSelectRow(Axes::kBinAxisScalingID, row);
        EXPECT_EQ(row >= 2, h.Get(Axes::kBinAxisMinID).enabled) << row;
        EXPECT_EQ(row >= 2, h.Get(Axes::kBinAxisMaxID).enabled) << row;
    }
}

// Several histograms with different columns: an untouched tree keeps each
// graph's columns and asks nothing.
TEST_F(HistogramOptionsDialog, AClearedColumnFlagStaysClearedUnderAnUntouchedTree)
{
    SGUIGraphHistogramOptions o = OneGraph();
    // The list still names Mass of Run 1 while its flag is off. OK has to keep the list and also
    // leave the flag off.
    o.columnIDsSet = false;
    o.titleSet = o.showLegendSet = o.majorTickStyleSet = o.titleColorSet = o.binLabelSet = false;
    auto d = Open(&o);
    HeadlessDialog& h = d->host;
    // An unset flag shows as the third state of the box, neither on nor off. Text entries go blank
    // and lists have no active row.
    EXPECT_FALSE(h.Get(Look::kShowLegendID).determinate);
    EXPECT_TRUE(h.Get(Look::kTitleID).text.empty());
    EXPECT_EQ(-1, h.Get(Look::kMajorTickStyleID).activeRow);
    ScriptedDialogs dialogs;
    ASSERT_TRUE(d->OK());
    // A cleared flag is not the same as an empty choice. The question belongs to a tree that the
    // person has emptied.
    EXPECT_TRUE(dialogs.Shown().empty()) << "no IDSX_NO_HISTOGRAM_COLUMN question";
    EXPECT_FALSE(o.columnIDsSet);
    // The ids are compared as well as the flag, since a tree read by mistake would replace them.
    EXPECT_EQ((std::vector<uint32_t>{fA->GetID()}), o.columnIDs);
    EXPECT_FALSE(o.titleSet || o.showLegendSet || o.majorTickStyleSet || o.titleColorSet || o.binLabelSet);

    // A column checked by the person applies the tree to every graph.
    for (auto& row : h.Get(Axes::kColumnsID).rows)
        if (row.id == fC->GetID())
            row.checked = true;
    // A second OK on the same open dialog. The row was changed without any handler, so the page
    // has to find the difference itself when it reads the tree.
    ASSERT_TRUE(d->OK());
    EXPECT_TRUE(o.columnIDsSet);
    // Only the newly checked column is looked for. What else the list holds is not tested here.
    EXPECT_NE(o.columnIDs.end(), std::find(o.columnIDs.begin(), o.columnIDs.end(), fC->GetID()));
}

TEST_F(HistogramOptionsDialog, LabelsApplyWhenTypedAndAnEmptiedLabelKeepsItsFlag)
{
    SGUIGraphHistogramOptions o = OneGraph();
    // The two labels start from opposite flags. The bin label goes from unset to typed, which must
    // set its flag. The counts label goes from set to empty, which must keep it.
    o.binLabelSet = false;
    o.countsLabelSet = true;
    auto d = Open(&o);
    d->host.UserType(Axes::kBinAxisLabelID, L"kg");
    d->host.UserType(Axes::kCountsAxisLabelID, L"");
    ScriptedDialogs dialogs;
    ASSERT_TRUE(d->OK());
    EXPECT_TRUE(o.binLabelSet);
    EXPECT_EQ(L"kg", o.binLabel);
    EXPECT_TRUE(o.countsLabelSet) << "the label is cleared on the graphs";
    EXPECT_TRUE(o.countsLabel.empty());
}

TEST_F(HistogramOptionsDialog, TheTabIsRememberedOnlyAfterASuccessfulOK)
{
    SGUIGraphHistogramOptions o = OneGraph();
    {
        // The inner block destroys the first dialog and its message catcher before the second
        // opening, so only the global can carry the tab over.
        auto d = Open(&o);
        EXPECT_EQ(0, d->host.GetActivePageIndex()) << "the first opening shows the Graph Options tab";
        d->host.SetActivePageIndex(1);
        // The tab is switched before the refused OK. A shell that stored the tab ahead of its
        // check would leave 1 here instead of 0.
        d->host.UserType(Axes::kBinSizeID, L"0");
        ScriptedDialogs dialogs;
        EXPECT_FALSE(d->OK());
        EXPECT_EQ(0, gLastGraphHistogramOptsPage) << "a refused OK leaves it";
        d->host.UserType(Axes::kBinSizeID, L"2");
        // With a bin size of 2 the same dialog passes, and the shell stores the tab in front,
        // which is 1.
        EXPECT_TRUE(d->OK());
        EXPECT_EQ(1, gLastGraphHistogramOptsPage);
    }
    auto again = Open(&o);
    // Open reads the global, so the second dialog starts on the tab the first one ended with.
    EXPECT_EQ(1, again->host.GetActivePageIndex());
}

TEST_F(HistogramOptionsDialog, HelpOpensThePageOfTheActiveTab)
{
    std::vector<cppstring> opened;
    SetOpenURLHook([&](const cppstring& url) {
        opened.push_back(url);
        return 1;
    });
    SGUIGraphHistogramOptions o = OneGraph();
    auto d = Open(&o);
    // The shell asks the host which tab is in front at the moment of the call, so the order of the
    // pages gives the order of the addresses checked below.
    for (int page : {0, 1})
    {
        d->host.SetActivePageIndex(page);
        d->shell.OnHelp();
    }
    // Two entries are needed before either one is read.
    ASSERT_EQ(2u, opened.size());
    EXPECT_NE(cppstring::npos, opened[0].find(L"HistoGraphOptsTab.html"));
    EXPECT_NE(cppstring::npos, opened[1].find(L"BinAndCountsOptsTab.html"));
}

TEST_F(HistogramOptionsDialog, ACancelledColourChooserSetsNoFlag)
{
    // The hook holds this variable by reference, so changing it later turns the same chooser from
    // cancelled to accepted.
    bool cancel = true;
    SetChosenColorHook([&](GColor* color) {
        if (cancel)
            return false;
        *color = GColor(0, 0, 0xFFFF, 0xFFFF, -1);
        return true;
    });
    SGUIGraphHistogramOptions o = OneGraph();
    // Both flags start off, so a flag that a cancelled chooser sets by mistake shows up.
    o.titleColorSet = o.minorTickColorSet = false;
    auto d = Open(&o);
    HeadlessDialog& h = d->host;
    // The chooser is reached in two ways, by the colour button for the title and by the custom row
    // of the list for the minor ticks. A cancel must be undone in both.
    h.UserClick(Look::kTitleColorButtonID);
    h.UserSelectRow(Look::kMinorTickColorID, 0);   // the custom row
    // No colour was set before, so the list returns to no row. Staying on row 0 would make the
    // next OK take a colour nobody chose.
    EXPECT_EQ(-1, h.Get(Look::kTitleColorID).activeRow);
    EXPECT_EQ(-1, h.Get(Look::kMinorTickColorID).activeRow) << "the combo shows no colour again";
    ScriptedDialogs dialogs;
    ASSERT_TRUE(d->OK());
    EXPECT_FALSE(o.titleColorSet);
    EXPECT_FALSE(o.minorTickColorSet);
    cancel = false;
    // The same row is picked again, which works because the cancel put the list back to -1. This
    // time the hook's colour, with blue at 0xFFFF, reaches the record.
    h.UserSelectRow(Look::kMinorTickColorID, 0);
    ASSERT_TRUE(d->OK());
    EXPECT_TRUE(o.minorTickColorSet);
    EXPECT_EQ(0xFFFF, o.minorTickColor.blue);
}
}   // namespace
