// The interpolation calculator dialog's logic on a headless host laid out
// as its view, over a graph with fitted lines: the fits listed, the value
// shown and read back, the live result and OK's state.
#include "tests/graphs/HelperTestSupport.h"

#include <cmath>
#include <limits>

#include "core/analysis/GUIHelperDataCurveFit.h"
#include "core/analysis/GUIHelperDataInterpCalc.h"
#include "core/dialogs/GDialogs.h"
#include "core/dialogs/GHelperInterpCalcOptionsDlg.h"
#include "core/sources/GFunctionModel.h"
#include "tests/support/DialogTestSupport.h"

namespace
{
using Kind = HeadlessDialog::Kind;
using Dlg = GHelperInterpCalcOptionsDlg;

// SetUp builds one graph with two traces, three fits and the dialog's controls; Open then binds
// the logic to the options. Host, logic and options are members because the change handlers reach
// them through this, and a test may call Open again after altering a column.
class InterpCalcDlgTest : public HelperTest
{
protected:
    void SetUp() override
    {
        run = AddDataSet(L"Run 1");
        time = Column(run, L"Time", {0.0, 1.0, 2.0, 3.0, 4.0}, L"s");
        pos = Column(run, L"Position", {1.0, 3.0, 5.0, 7.0, 9.0}, L"m");
        vel = Column(run, L"Velocity", {2.0, 2.0, 2.0, 2.0, 2.0}, L"m/s");
        // Two decimal places on the position column decide how many digits the value entry shows
        // later.
        pos->SetPrecision(2);
        pos->SetPrecisionDecimal(true);
        graph = GraphOf(time, pos);
        // The second trace shares the time column, so fits on position and on velocity belong to
        // the same graph and are offered in one list.
        graph->traces.push_back({time->GetID(), vel->GetID()});
        // Three fits in page order: 2x + 1 and x + 1 on position, 3x on velocity.
        fits.push_back(Fit(pos, {2.0, 1.0}));
        // Same column as the first fit, so the two differ only in their box and model: a value of
        // 5 is reached at x = 2 on the first and at x = 4 on this one.
        fits.push_back(Fit(pos, {1.0, 1.0}));
        fits.push_back(Fit(vel, {3.0, 0.0}));
        host.Add(Dlg::kFitListID, Kind::kCombo);
        // The labels start with a filler text, so a test that expects an empty label proves that
        // the dialog cleared it.
        for (int id : {Dlg::kTraceNameID, Dlg::kTraceUnitsID, Dlg::kBaseNameID, Dlg::kResultID, Dlg::kBaseUnitsID})
            host.Add(id, Kind::kLabel, L"runtime");
        host.Add(Dlg::kValueID, Kind::kEntry);
        // The casts give the braced list a single element type, which the range-based loop needs
        // to deduce it.
        for (int id : {int(Dlg::kAppearanceID), int(kDialogOKControl), int(kDialogCancelControl),
                       int(kDialogHelpControl)})
            host.Add(id, Kind::kButton);
        host.OnChange(Dlg::kFitListID, [this] { logic.OnCurveFitChanged(); });
        host.OnChange(Dlg::kValueID, [this] { logic.OnValueEdited(); });
    }
    // Attaches a fit box over 0..4 to the trace and ties it by ID to a linear model of its own.
    // The coefficients run slope first: {2.0, 1.0} is 2x + 1.
    GUIHelperDataCurveFit* Fit(GColumn* trace, std::vector<double> coefficients)
    {
        auto* fit = Attach<GUIHelperDataCurveFit>(graph, kStdTypePageHelperDataCurveFit, trace, 0.0, 4.0);
        GDataSet* set = World()->GetDataSet(GetCurveFitDataSetName());
        // The first call creates the data set that holds the models; the later calls find it by
        // name and add to it.
        if (set == nullptr)
            set = World()->NewDataSet(GetCurveFitDataSetName());
        GFunctionModel* model = set->AddNewFunctionModel(L"Fit");
        model->SetModelByType(kModelTypeLinear, 1.0, L"x");
        model->coefficients = std::move(coefficients);
        fit->mFunctionModelID = model->GetID();
        return fit;
    }
    // The first argument is an index into fits, not an ID. An index past the end stores 0, which
    // is how a test asks for a fit the graph does not have.
    void Open(size_t fit, double value)
    {
        options.graphID = graph->GetID();
        options.curveFitHelperID = fit < fits.size() ? fits[fit]->GetID() : 0;
        options.value = value;
        options.rangeStart = 0.0;
        options.rangeEnd = 4.0;
        logic.Initialize(host.GetPlatformWindow(), &options);
    }
    const cppstring& Text(int id) { return host.Get(id).text; }
    bool OKEnabled() { return host.Get(kDialogOKControl).enabled; }

    GDataSet* run = nullptr;
    GColumn* time = nullptr;
    GColumn* pos = nullptr;
    GColumn* vel = nullptr;
    GUIGraph2D* graph = nullptr;
    std::vector<GUIHelperDataCurveFit*> fits;
    HeadlessDialog host;
    Dlg logic;
    SGUIHelperDataInterpCalcDlgOptions options;
};

TEST_F(InterpCalcDlgTest, TheGraphsFitsAreListedInPageOrderWithTheStoredOneChosen)
{
    // Opens on the second fit, so a dialog that just picked the first row would fail.
    Open(1, 5.0);
    const HeadlessDialog::Control& list = host.Get(Dlg::kFitListID);
    ASSERT_EQ(list.items.size(), 3u);
    for (size_t i = 0; i < 3; ++i)
        EXPECT_EQ(list.items[i], fits[i]->GetCurveFitAndColumnDisplayName());
    EXPECT_EQ(list.activeRow, 1);
    EXPECT_EQ(Text(Dlg::kTraceNameID), pos->GetSpacedFullName());
    EXPECT_EQ(Text(Dlg::kTraceUnitsID), L"m");
    EXPECT_EQ(Text(Dlg::kBaseNameID), time->GetSpacedFullName());
    EXPECT_EQ(Text(Dlg::kBaseUnitsID), L"s");
    EXPECT_NE(Text(Dlg::kResultID).find(L"4"), cppstring::npos) << Narrow(Text(Dlg::kResultID)) << ": x + 1 = 5";
    EXPECT_TRUE(OKEnabled());
}

TEST_F(InterpCalcDlgTest, TheEntryShowsOneDigitMoreThanTheColumnAndAnUntouchedOKKeepsTheValueExactly)
{
    // One third cannot be written exactly in the entry. If OK read the untouched text back it
    // would store 0.333, so the exact comparison below shows that only an edit replaces the stored
    // value.
    Open(0, 1.0 / 3.0);
    EXPECT_EQ(Text(Dlg::kValueID), L"0.333") << "2 decimals shown as 3";
    logic.OnOK();
    EXPECT_EQ(options.value, 1.0 / 3.0);
    EXPECT_EQ(options.curveFitHelperID, fits[0]->GetID());

    // The new precision reaches the entry through the second Open, which fills the dialog again.
    pos->SetPrecision(3);
    pos->SetPrecisionDecimal(false);
    Open(0, 1.0 / 3.0);
    EXPECT_EQ(Text(Dlg::kValueID), L"0.3333") << "3 significant figures shown as 4";
}

TEST_F(InterpCalcDlgTest, TypedTextDecidesTheResultAndOK)
{
    Open(0, 5.0);
    // A number at the start is enough, so "12abc" is 12. Its result row is not empty although 2x +
    // 1 = 12 needs x = 5.5, beyond 4: an unreachable value gives a message, and only unreadable
    // text gives a blank. The stored column is not used where ok is false.
    const struct
    {
        const wchar_t* typed;
        bool ok;
        bool empty;
        double stored;
    } cases[] = {
        {L"", false, true, 0},         {L"abc", false, true, 0},
        {L"12abc", true, false, 12.0}, {L"7", true, false, 7.0},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(Narrow(c.typed));
        host.UserType(Dlg::kValueID, c.typed);
        EXPECT_EQ(OKEnabled(), c.ok);
        EXPECT_EQ(Text(Dlg::kResultID).empty(), c.empty) << Narrow(Text(Dlg::kResultID));
        if (c.ok)
        {
            logic.OnOK();
            EXPECT_EQ(options.value, c.stored);
        }
    }
    // 2x + 1 = 7 at x = 3; 12 is out of reach within 0..4.
    host.UserType(Dlg::kValueID, L"7");
    EXPECT_NE(Text(Dlg::kResultID).find(L"3"), cppstring::npos) << Narrow(Text(Dlg::kResultID));
    // 2x + 1 = 100 would need x = 49.5, far outside the range.
    host.UserType(Dlg::kValueID, L"100");
    EXPECT_EQ(Text(Dlg::kResultID), GetStringByKey(L"IDSX_INTERPCALC_BAD_VALUE"));
    EXPECT_TRUE(OKEnabled()) << "a value out of reach can still be stored";
}

// The result row holds the X as the box's own search writes it into the
// value alone: formatted like the base column, a time for a time-of-day base.
TEST_F(InterpCalcDlgTest, TheResultRowIsTheXTheBoxFinds)
{
    // The plain pass must come first, since the second changes the type of the shared time column
    // and nothing changes it back.
    for (bool timeOfDay : {false, true})
    {
        if (timeOfDay)
            time->SetDataType(kColumnDataTime);
        Open(0, 5.0);
        // On 2x + 1 these lie at x = 3, 1.6 and 0.00005, the last just inside the start of the
        // range, while 100 has no x within it.
        for (const wchar_t* typed : {L"7", L"4.2", L"1.0001", L"100"})
        {
            SCOPED_TRACE(Narrow(typed) + (timeOfDay ? " time of day" : ""));
            host.UserType(Dlg::kValueID, typed);
            // The string goes in as a pattern and the box's function completes it in place. Its
            // range must match the 0..4 that Open stores, or the two searches would differ.
            cppstring expected = GetStringByKey(L"IDSX_INTERPCALC_COLUMN_VALUE_SUB");
            GUIHelperDataInterpCalc::CalculateFromFunctionModel(&expected, pos->GetID(), fits[0]->GetID(), graph,
                                                                ConvertStringToReal(typed), 0.0, 4.0);
            EXPECT_EQ(Text(Dlg::kResultID), expected);
        }
    }
}

TEST_F(InterpCalcDlgTest, ChoosingAnotherFitRefillsBothRowsWithItsColumnsLatestValue)
{
    // This differs from the 5.0 passed to Open, so a 6 in the entry can only have come from the
    // newly chosen column.
    vel->SetCachedValue(6.0);
    Open(0, 5.0);
    host.UserSelectRow(Dlg::kFitListID, 2);
    EXPECT_EQ(Text(Dlg::kTraceNameID), vel->GetSpacedFullName());
    EXPECT_EQ(Text(Dlg::kTraceUnitsID), L"m/s");
    EXPECT_EQ(ConvertStringToReal(Text(Dlg::kValueID)), 6.0);
    EXPECT_NE(Text(Dlg::kResultID).find(L"2"), cppstring::npos) << "3x = 6 at 2";
    // Nothing was typed, yet OK stores the refilled value together with the new fit, so the two
    // stay a pair.
    logic.OnOK();
    EXPECT_EQ(options.curveFitHelperID, fits[2]->GetID());
    EXPECT_EQ(options.value, 6.0);
}

TEST_F(InterpCalcDlgTest, AFitOfAnotherGraphOpensEmptyWithOKDisabled)
{
    Open(99, 5.0);
    EXPECT_EQ(host.Get(Dlg::kFitListID).activeRow, -1);
    EXPECT_TRUE(Text(Dlg::kResultID).empty());
    EXPECT_FALSE(OKEnabled());
    // Called directly although the button is disabled: even then the logic must leave the stored
    // fit ID as it was.
    logic.OnOK();
    EXPECT_EQ(options.curveFitHelperID, 0u) << "kept";
}

TEST_F(InterpCalcDlgTest, ATimeOfDayBaseShowsATimeWithoutUnits)
{
    // Set before Open, because the labels are read right after the dialog is filled.
    time->SetDataType(kColumnDataTime);
    Open(0, 5.0);
    EXPECT_EQ(Text(Dlg::kBaseUnitsID), L"");
    const cppstring result = Text(Dlg::kResultID);
    EXPECT_NE(result.find(L":"), cppstring::npos) << Narrow(result);
    EXPECT_EQ(result.find(L" s"), cppstring::npos) << Narrow(result);
}
}   // namespace
