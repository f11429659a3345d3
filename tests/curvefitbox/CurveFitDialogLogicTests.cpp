// The curve-fit dialog's logic on its controls without a display: the two
// modes, the fit type and its OK and Try Fit states, the coefficient rows,
// the time offset, the status line and the equation list with its power
// entry.
#include "tests/curvefitbox/CurveFitBoxTestSupport.h"

#include <cmath>
#include <functional>
#include <memory>
#include <random>

#include "core/dialogs/GCurveFitDlg.h"
#include "core/foundation/GHooks.h"
#include "core/objects/GTemporaryObjects.h"
#include "core/pages/GPreviewGraphs.h"
#include "core/resources/GPreferences.h"
#include "core/foundation/GTextUtils.h"
#include "tests/support/CurveFitDialogHost.h"

namespace
{
// Opens the dialog's logic on a host without a display, clicks and types through it as a user
// would, and compares the controls with the box and model behind them. A request names the graph
// and column by ID; the logic fills in its curveFit, through which the tests reach the box. The
// box works on a preview graph among the temporary objects until OK or Cancel settles it. The last
// equation and power are static in GCurveFitDlg, and the random source and strings are global too,
// so tests must reset what they change.
typedef GCurveFitDlg L;

class CurveFitDialogLogic : public CurveFitBoxTest
{
protected:
    // Both values are static and survive a dialog, so without this each test would open on the
    // equation and power the previous one left. The opening checks rely on equation 0 and power 2.
    CurveFitDialogLogic()
    {
        GCurveFitDlg::selectedEquation = 0;
        GCurveFitDlg::lastPower = 2.0;
    }
    // Null arguments stand for the fixture's graph and y. The user function lists stay empty
    // unless a test fills them in before opening the dialog.
    SCurveFitDlgInfo Request(GUIGraph2D* on = nullptr, GColumn* column = nullptr) const
    {
        SCurveFitDlgInfo info;
        info.graphID = (on != nullptr ? on : graph)->GetID();
        info.yColumnID = (column != nullptr ? column : y)->GetID();
        return info;
    }
    // The dialog open on the request; closing it cancels.
    struct Open
    {
        // The dialog keeps working on the caller's request, so info must be declared before the
        // Open and outlive it.
        Open(SCurveFitDlgInfo* info, bool curveFitMode) : dialog(info, curveFitMode, logic) {}
        ~Open()
        {
            // Anything but an accepted dialog is cancelled here, so that no test leaves its box or
            // models behind. A test that has clicked Cancel itself gets a second OnCancel, which
            // must therefore do no harm.
            if (dialog.Response() != -5)
                logic.OnCancel();
            DestroyPreviewGraph();
        }
        // Declared before dialog because members are constructed in this order and dialog takes
        // logic as an argument; on destruction logic goes last.
        GCurveFitDlg logic;
        CurveFitDialogHost dialog;
    };
    // A data set that does not exist yet counts as no models, so lists from before and after a
    // dialog can be compared even if the dialog created it.
    std::vector<uint32_t> FitModels() const
    {
        GDataSet* fits = World()->GetDataSet(GetCurveFitDataSetName());
        return fits != nullptr ? World()->GetDataSetFunctionModelIDs(fits->GetID()) : std::vector<uint32_t>();
    }
};

TEST_F(CurveFitDialogLogic, TheCurveFitModeOpensAutomaticWithOKWaitingForAFit)
{
    SCurveFitDlgInfo info = Request();
    Open open(&info, true);
    CurveFitDialogHost& d = open.dialog;
    EXPECT_EQ(d.host.GetTitle(), K(L"IDSX_CURVE_FIT_DIALOG_TITLE"));
    EXPECT_TRUE(d.Checked(L::kAutomaticID));
    EXPECT_FALSE(d.Checked(L::kManualID));
    EXPECT_FALSE(d.Enabled(L::kOKID));
    EXPECT_TRUE(d.Enabled(L::kTryFitID));
    EXPECT_EQ(d.Text(L::kPowerID), L"2");
    EXPECT_TRUE(d.Visible(L::kTimeOffsetID));
    EXPECT_EQ(d.Text(L::kStatusID), K(L"IDSX_CURVEFIT_DEFAULTSTATUS"));
    // Show Curve Fit checked, the column choices hidden until asked for.
    EXPECT_TRUE(d.Checked(L::kShowFitID));
    EXPECT_FALSE(d.Visible(L::kShowFitID));
    d.Click(L::kCreateColumnID);
    EXPECT_TRUE(d.Visible(L::kPlotColumnID));
    EXPECT_TRUE(d.Visible(L::kShowFitID));
    // Equation 0 (A*x): one coefficient row, the others hidden holding 0.
    EXPECT_TRUE(d.Checked(L::kEquation0ID));
    EXPECT_EQ(d.Text(L::kCoefValue0ID), L"1");
    // Control IDs of a kind are consecutive, so ID + row addresses a row. Hidden rows must hold 0
    // rather than a value left from another equation.
    for (int row = 1; row < 6; ++row)
    {
        EXPECT_FALSE(d.Visible(L::kCoefValue0ID + row)) << row;
        EXPECT_EQ(d.Text(L::kCoefValue0ID + row), L"0") << row;
        EXPECT_FALSE(d.Visible(L::kCoefUp0ID + row)) << row;
    }
    // The box lives among the temporary objects, subordinate to the preview.
    ASSERT_NE(info.curveFit, nullptr);
    ASSERT_NE(d.preview, nullptr);
    // Subordinate to the preview and owned by the temporary objects, the box is no part of the
    // user's page while the dialog is open.
    EXPECT_EQ(info.curveFit->GetSubordinateToID(), d.preview->GetID());
    EXPECT_EQ(info.curveFit->GetParent(), Brain()->GetTemporaryObjects());
}

TEST_F(CurveFitDialogLogic, TheModelModeHidesTheFitTypeAndTakesTheCoefficientsAtOnce)
{
    SCurveFitDlgInfo info = Request();
    Open open(&info, false);
    CurveFitDialogHost& d = open.dialog;
    EXPECT_EQ(d.host.GetTitle(), K(L"IDSX_MODEL_DIALOG_TITLE"));
    for (int id : {int(L::kFitTypeLabelID), int(L::kAutomaticID), int(L::kManualID), int(L::kTryFitID),
                   int(L::kQualityLabelID), int(L::kQualityValueID)})
        EXPECT_FALSE(d.Visible(id)) << id;
    EXPECT_TRUE(d.Checked(L::kManualID));
    EXPECT_TRUE(d.Enabled(L::kOKID));
    EXPECT_TRUE(info.curveFit->mFitValid) << "the first calculation made a fit";
    EXPECT_EQ(info.curveFit->mFitType, 0);
}

TEST_F(CurveFitDialogLogic, WithoutAutomaticFitsTheCurveFitModeOpensManual)
{
    Brain()->GetPreferences()->AllowAutomaticCurveFit = false;
    SCurveFitDlgInfo info = Request();
    info.allowAutomatic = false;
    Open open(&info, true);
    EXPECT_TRUE(open.dialog.Checked(L::kManualID));
    EXPECT_FALSE(open.dialog.Enabled(L::kAutomaticID));
    EXPECT_FALSE(open.dialog.Enabled(L::kTryFitID));
    EXPECT_TRUE(open.dialog.Enabled(L::kOKID));
}

TEST_F(CurveFitDialogLogic, TheTimeOffsetCheckIsShownOnlyWhenTheSettingIsOneOrNoNumber)
{
    // Only exactly 1 shows the check, not every value other than 0: 0.5 and 2 hide it. A text that
    // is no number falls back to showing it.
    const struct
    {
        const char* text;
        bool shown;
    } cases[] = {{"0", false}, {"0.5", false}, {"2", false}, {"1", true}, {"many", true}};
    for (const auto& c : cases)
    {
        ScopedStrings strings(std::string("IDSX_CUREVFIT_TIME_OFFSET_ENABLED \"") + c.text + "\"\n");
        ASSERT_TRUE(strings.IsRead());
        SCurveFitDlgInfo info = Request();
        Open open(&info, true);
        EXPECT_EQ(open.dialog.Visible(L::kTimeOffsetID), c.shown) << c.text;
    }
}

TEST_F(CurveFitDialogLogic, OKAndTryFitFollowTheFitAndTheFitType)
{
    SCurveFitDlgInfo info = Request();
    Open open(&info, true);
    CurveFitDialogHost& d = open.dialog;
    // The pair is OK first, Try Fit second, so (false, true) means that a fit must be tried before
    // the dialog can be accepted.
    auto state = [&] { return std::make_pair(d.Enabled(L::kOKID), d.Enabled(L::kTryFitID)); };
    EXPECT_EQ(state(), std::make_pair(false, true)) << "opened automatic";
    d.ChooseEquation(kModelTypeLinear);
    d.Click(L::kTryFitID);
    EXPECT_TRUE(open.logic.IsFitDone());
    EXPECT_EQ(state(), std::make_pair(true, true)) << "after Try Fit";
    EXPECT_EQ(d.Text(L::kCoefValue0ID), info.curveFit->GetCoefficientStrings()[0]);
    EXPECT_NEAR(info.curveFit->GetFunctionModel()->coefficients[0], 2.0, 1e-9);
    d.ChooseEquation(kModelTypeQuadratic);
    // The tried fit belonged to the linear equation. A new equation makes it stale, and while
    // automatic nothing recalculates until Try Fit, so OK locks again.
    EXPECT_EQ(state(), std::make_pair(false, true)) << "another equation while automatic";
    d.Click(L::kManualID);
    EXPECT_EQ(state(), std::make_pair(true, false)) << "manual: calculated at once";
    d.ChooseEquation(kModelTypeFixedPower);
    EXPECT_EQ(state(), std::make_pair(true, false)) << "another equation while manual";
    // The power entry belongs to the fixed-power equation just chosen. With no number in it there
    // is nothing to calculate, so both buttons lock.
    d.Type(L::kPowerID, L"x");
    EXPECT_EQ(state(), std::make_pair(false, false)) << "a power that is no number";
    d.Type(L::kPowerID, L"3");
    EXPECT_EQ(state(), std::make_pair(true, false)) << "a number again, recalculated in manual";
    EXPECT_EQ(info.curveFit->GetFunctionModel()->power, 3.0);
    d.Click(L::kAutomaticID);
    EXPECT_EQ(state(), std::make_pair(false, true)) << "automatic again";
}

TEST_F(CurveFitDialogLogic, AStepAddsTheIncrementSwitchesToManualAndRecalculates)
{
    SCurveFitDlgInfo info = Request();
    Open open(&info, true);
    CurveFitDialogHost& d = open.dialog;
    d.ChooseEquation(kModelTypeLinear);
    d.Type(L::kCoefValue0ID, L"1.5");
    d.Click(L::kAutomaticID);
    ASSERT_TRUE(d.Checked(L::kAutomaticID));
    d.host.focused = 0;
    d.Click(L::kCoefUp0ID);
    // The increment is 0.1: 1.5 goes up to 1.6 here, and the second row's 1 goes down to 0.9
    // below.
    EXPECT_EQ(d.Text(L::kCoefValue0ID), L"1.6");
    EXPECT_TRUE(d.Checked(L::kManualID));
    EXPECT_EQ(info.curveFit->mFitType, 0);
    EXPECT_TRUE(info.curveFit->mFitValid);
    EXPECT_NEAR(info.curveFit->GetFunctionModel()->coefficients[0], 1.6, 1e-12);
    EXPECT_TRUE(d.Enabled(L::kOKID));
    d.Click(L::kCoefDown0ID + 1);
    EXPECT_EQ(d.Text(L::kCoefValue0ID + 1), L"0.9");
    // An entry that holds no number is not stepped.
    d.Type(L::kCoefValue0ID, L"abc");
    d.Click(L::kCoefUp0ID);
    EXPECT_EQ(d.Text(L::kCoefValue0ID), L"abc");
}

TEST_F(CurveFitDialogLogic, AStepShowsTheErrorOverThePlottedPointsInRangeInTheirOrder)
{
    const double nan = std::nan("");
    GDataSet* set = AddDataSet(L"Run 2");
    // The points lie on x^2 + 1 in no sorted order. The two with a nan and the one at X = 9,
    // beyond the axis end of 6, must drop out, which leaves the five pairs listed in the loop
    // below.
    GColumn* tx = Column(set, L"Time", {3, 1, nan, 0, 2, 5, 4, 9}, L"s");
    GColumn* ty = Column(set, L"Position", {10, 2, 7, 1, nan, 26, 17, 80}, L"m");
    GUIGraph2D* on = GraphOf(tx, ty);
    on->xAxis.max = 6.0;
    // Quadratic with c0 stepped to 1.1, c1 = c2 = 1; a fixed power of -1
    // with c0 stepped to 1.1, which leaves out X = 0.
    const struct
    {
        uint32_t equation;
        double power;
        std::function<double(double)> f;
        size_t coefficients;
    } cases[] = {
        {kModelTypeQuadratic, 2.0, [](double t) { return 1.1 * t * t + t + 1; }, 3},
        {kModelTypeFixedPower, -1.0, [](double t) { return 1.1 / t; }, 1},
    };
    for (const auto& c : cases)
    {
        GCurveFitDlg::lastPower = c.power;
        SCurveFitDlgInfo info = Request(on, ty);
        Open open(&info, true);
        CurveFitDialogHost& d = open.dialog;
        d.ChooseEquation(c.equation);
        d.Click(L::kCoefUp0ID);
        double sum = 0.0;
        size_t n = 0;
        // X = 0 is left out for the power -1, where 1.1 / 0 has no finite value; the quadratic
        // keeps it.
        for (const auto& p : std::vector<std::pair<double, double>>{{3, 10}, {1, 2}, {0, 1}, {5, 26}, {4, 17}})
            if (p.first != 0.0 || c.equation != kModelTypeFixedPower)
            {
                sum += (p.second - c.f(p.first)) * (p.second - c.f(p.first));
                ++n;
            }
        // The divisor is the points less the coefficients. For the quadratic the squares add up to
        // 104.03 and 5 - 3 = 2, so the error is the root of 52.015, about 7.21; the power equation
        // has 4 - 1 = 3.
        const double expected = std::sqrt(sum / double(n - c.coefficients));
        ASSERT_TRUE(info.curveFit->mFitValid) << c.equation;
        EXPECT_NEAR(info.curveFit->mFitError, expected, 1e-12 * expected) << c.equation;
        EXPECT_EQ(d.Text(L::kQualityValueID), ConvertRealToDisplayString(info.curveFit->mFitError, 6, false));
        // The step leaves the fit type and the equation chosen as they were.
        d.Click(L::kCoefDown0ID);
        d.Click(L::kCoefUp0ID);
        EXPECT_NEAR(info.curveFit->mFitError, expected, 1e-12 * expected) << c.equation;
        EXPECT_TRUE(d.Checked(L::kManualID));
        EXPECT_FALSE(d.Checked(L::kAutomaticID));
        // The choices are rows of a scrolling list. Exactly one may be checked, and its position
        // is the equation's index less that of the first visible row.
        int checkedRows = 0;
        for (uint32_t row = 0; row < L::kRows; ++row)
            checkedRows += d.Checked(L::kEquation0ID + int(row)) ? 1 : 0;
        EXPECT_EQ(checkedRows, 1) << c.equation;
        EXPECT_TRUE(d.Checked(L::kEquation0ID + int(c.equation - open.logic.GetFirstRow()))) << c.equation;
    }
}

TEST_F(CurveFitDialogLogic, TheTimeOffsetShowsOneDecimalMoreThanTheXColumnAtMostFive)
{
    // A precision of 2 gives 3 decimals and 0 gives 1; 7 would give 8 and is held at 5.
    const struct
    {
        int precision;
        const wchar_t* value;
    } cases[] = {{2, L"0.000"}, {7, L"0.00000"}, {0, L"0.0"}};
    for (const auto& c : cases)
    {
        x->SetPrecision(c.precision);
        SCurveFitDlgInfo info = Request();
        Open open(&info, true);
        CurveFitDialogHost& d = open.dialog;
        EXPECT_EQ(d.Text(L::kTimeOffsetID), K(L"IDSX_CURVE_FIT_TIME_OFFSET_NO_VALUE"));
        d.Click(L::kTimeOffsetID);
        const cppstring label = d.Text(L::kTimeOffsetID);
        cppstring expected = ReplaceAll(K(L"IDSX_CURVE_FIT_TIME_OFFSET_VALUE"), K(L"IDSX_CUREVFIT_TIME_OFFSET_SUB"),
                                        c.value);
        expected = ReplaceAll(expected, K(L"IDSX_CURVE_FIT_TIME_OFFSET_VARIABLE"), info.curveFit->GetShortVariableName());
        expected = ReplaceAll(expected, K(L"IDSX_CUREVFIT_TIME_UNITS_SUB"), L"s");
        EXPECT_EQ(label, expected) << c.precision;
        EXPECT_TRUE(info.curveFit->GetFunctionModel()->useTimeOffset);
    }
}

TEST_F(CurveFitDialogLogic, TheStatusLineTellsTheFitsError)
{
    {
        // A graph that fits shows the default line, before and after Try Fit.
        SCurveFitDlgInfo info = Request();
        Open open(&info, true);
        EXPECT_EQ(open.dialog.Text(L::kStatusID), K(L"IDSX_CURVEFIT_DEFAULTSTATUS"));
        open.dialog.ChooseEquation(kModelTypeQuadratic);
        open.dialog.Click(L::kTryFitID);
        ASSERT_TRUE(info.curveFit->mFitValid);
        EXPECT_EQ(open.dialog.Text(L::kStatusID), K(L"IDSX_CURVEFIT_DEFAULTSTATUS"));
    }
    GColumn* one = Column(run, L"Single", {4, 0, 0, 0, 0}, L"m");
    GUIGraph2D* lone = GraphOf(x, one);
    // Only X = 0 lies between -0.5 and 0.5. One point cannot determine the three coefficients of a
    // quadratic, so the fit ends with a status other than 0.
    lone->xAxis.min = -0.5;
    lone->xAxis.max = 0.5;
    SCurveFitDlgInfo info = Request(lone, one);
    Open open(&info, true);
    CurveFitDialogHost& d = open.dialog;
    d.ChooseEquation(kModelTypeQuadratic);
    d.Click(L::kTryFitID);
    GFunctionModel* model = info.curveFit->GetFunctionModel();
    ASSERT_NE(model->fitStatus, 0);
    // Error strings follow one another from IDSX_CURVEFIT_ERROR0, so the status is the distance
    // from the first: status 2 would select the second string after it. Their order in the strings
    // file must match the status numbers.
    const cppstring error = GetStringByIndex(uint32_t(GetStringIndexByKey(L"IDSX_CURVEFIT_ERROR0") + model->fitStatus));
    EXPECT_EQ(d.Text(L::kStatusID), ReplaceAll(K(L"IDSX_CURVEFIT_ERROR"), K(L"IDSX_CURVEFIT_ERROR_SUB"), error));
    EXPECT_NE(d.Text(L::kStatusID).find(error), cppstring::npos);
    EXPECT_FALSE(d.Enabled(L::kOKID));
}

TEST_F(CurveFitDialogLogic, CancelDeletesEveryModelTheDialogMade)
{
    const std::vector<uint32_t> before = FitModels();
    {
        SCurveFitDlgInfo info = Request();
        Open open(&info, true);
        for (int32_t type : {kModelTypeLinear, kModelTypeQuadratic, kModelTypeSine})
        {
            open.dialog.ChooseEquation(uint32_t(type));
            open.dialog.Click(L::kTryFitID);
        }
        EXPECT_FALSE(FitModels().empty());
        open.dialog.Click(L::kCancelID);
    }
    EXPECT_EQ(FitModels(), before);
    EXPECT_TRUE(Brain()->GetTemporaryObjects()->GetChildren().empty());
}

namespace
{
// Random numbers of one seed from each start, counted.
struct CountedRandom
{
    // Counts from 0 with a fresh generator, so two runs started with one seed draw the same
    // numbers and their counts and results can be compared exactly.
    void Start(uint32_t seed)
    {
        draws = 0;
        auto generator = std::make_shared<std::mt19937>(seed);
        SetRandomHook([this, generator] {
            ++draws;
            // The shift leaves 31 bits, so the number fits int32_t and is never negative:
            // 0xFFFFFFFF gives 0x7FFFFFFF.
            return int32_t((*generator)() >> 1);
        });
    }
    // The hook points to this object and has to go with it. Tests declare it before the dialog,
    // whose destructor therefore still finds the hook in place.
    ~CountedRandom() { SetRandomHook(GRandomHook()); }
    uint64_t draws = 0;
};
}

TEST_F(CurveFitDialogLogic, TryFitFitsOnceAsTheBoxItselfDoesAndCancelFitsNoMore)
{
    CountedRandom random;

    uint64_t dialogDraws = 0;
    std::vector<double> shown;
    {
        SCurveFitDlgInfo info = Request();
        Open open(&info, true);
        open.dialog.ChooseEquation(kModelTypeQuadratic);
        random.Start(5);
        open.dialog.Click(L::kTryFitID);
        ASSERT_TRUE(info.curveFit->mFitValid);
        dialogDraws = random.draws;
        shown = info.curveFit->GetFunctionModel()->coefficients;
        // Sets the count back to 0; the closing brace also runs the destructor of Open, so its
        // work is covered by the check too.
        random.Start(5);
        open.dialog.Click(L::kCancelID);
    }
    EXPECT_EQ(random.draws, 0u) << "Cancel fits nothing more";

    // The box's own fit of the same points from the coefficients the dialog starts from.
    GUIHelperDataCurveFit* own = NewFit(kModelTypeQuadratic, 0, {1, 1, 1});
    own->SetFitType(1);
    const std::pair<double, double> range = graph->GetFitRange(y->GetID());
    random.Start(5);
    own->SetTraceAndRange(range.first, range.second, y->GetID());
    ASSERT_TRUE(own->mFitValid);
    // Two runs without any draw would be equal as well, so this shows that the random source was
    // used.
    EXPECT_GT(random.draws, 0u);
    EXPECT_EQ(dialogDraws, random.draws);
    EXPECT_EQ(shown, own->GetFunctionModel()->coefficients);
}

// OK keeps the fit the dialog shows: the box does not fit again as its trace
// leaves the preview.
TEST_F(CurveFitDialogLogic, OKKeepsTheFitTheDialogShows)
{
    CountedRandom random;

    SCurveFitDlgInfo info = Request();
    Open open(&info, true);
    open.dialog.ChooseEquation(kModelTypeQuadratic);
    random.Start(5);
    open.dialog.Click(L::kTryFitID);
    ASSERT_TRUE(info.curveFit->mFitValid);
    const std::vector<double> shown = info.curveFit->GetFunctionModel()->coefficients;
    random.Start(11);
    open.dialog.Click(L::kOKID);
    EXPECT_EQ(random.draws, 0u) << "OK fits nothing more";
    ASSERT_NE(info.curveFit->GetFunctionModel(), nullptr);
    EXPECT_EQ(shown, info.curveFit->GetFunctionModel()->coefficients);
}

TEST_F(CurveFitDialogLogic, TheListScrollsTheRememberedEquationIntoView)
{
    Document()->CustomCurveFit = {L"A*x^3"};
    const struct
    {
        // The selected equation becomes the top row unless the list would run past its end. With
        // 20 entries the last top row is 14, so 17 and 19 both give 14 and sit at rows 3 and 5.
        uint32_t selected, firstRow;
    } cases[] = {{17, 14}, {3, 3}, {19, 14}, {0, 0}};
    for (const auto& c : cases)
    {
        GCurveFitDlg::selectedEquation = c.selected;
        SCurveFitDlgInfo info = Request();
        info.userEquations = {L"A*x^3"};
        info.userDescriptions = {L"Cube"};
        Open open(&info, true);
        ASSERT_EQ(open.logic.GetEquationForms().size(), 20u);
        EXPECT_EQ(open.logic.GetFirstRow(), c.firstRow) << c.selected;
        EXPECT_TRUE(open.dialog.Checked(L::kEquation0ID + int(c.selected - c.firstRow))) << c.selected;
        EXPECT_EQ(open.dialog.Text(L::kDescription0ID + int(c.selected - c.firstRow)),
                  open.logic.GetEquationNames()[c.selected]);
    }
    // An equation of another document's list falls back to the first.
    GCurveFitDlg::selectedEquation = 25;
    SCurveFitDlgInfo info = Request();
    Open open(&info, true);
    EXPECT_EQ(GCurveFitDlg::selectedEquation, 0u);
}

TEST_F(CurveFitDialogLogic, OnlyTheFixedPowerEquationsShowThePowerAndOnlyTheLinearAutomaticFitACorrelation)
{
    SCurveFitDlgInfo info = Request();
    Open open(&info, true);
    CurveFitDialogHost& d = open.dialog;
    for (uint32_t type = 0; type < open.logic.GetBuiltInCount(); ++type)
    {
        d.ChooseEquation(type);
        // Indices 7 and 10 are the equations with a fixed power; for built-in equations the index
        // in the list is also the model type.
        const bool power = type == 7 || type == 10;
        EXPECT_EQ(d.Visible(L::kPowerID), power) << type;
        EXPECT_EQ(d.Visible(L::kPowerLabelID), power) << type;
        if (power)
        {
            EXPECT_EQ(d.host.focused, int(L::kPowerID));
        }
        EXPECT_EQ(d.Text(L::kQualityLabelID), K(type == 1 ? L"IDSX_CURVE_FIT_CORRELATION" : L"IDSX_CURVE_FIT_RMSE"))
            << type;
        EXPECT_FALSE(d.Enabled(L::kDeleteFunctionID)) << type;
    }
    d.ChooseEquation(kModelTypeLinear);
    d.Click(L::kTryFitID);
    EXPECT_EQ(d.Text(L::kQualityValueID), ConvertRealToDisplayString(info.curveFit->mCorrelation, 6, false));
    d.Click(L::kManualID);
    EXPECT_EQ(d.Text(L::kQualityLabelID), K(L"IDSX_CURVE_FIT_RMSE"));
}

TEST_F(CurveFitDialogLogic, AUserFunctionsModelIsNamedByItsDescriptionOrItsEquation)
{
    const struct
    {
        const wchar_t* description;
        const wchar_t* name;
    } cases[] = {{L"Cube", L"Cube"}, {L"", nullptr}};
    for (const auto& c : cases)
    {
        SCurveFitDlgInfo info = Request();
        info.userEquations = {L"A*x^3"};
        info.userDescriptions = {c.description};
        Open open(&info, true);
        CurveFitDialogHost& d = open.dialog;
        d.ChooseEquation(open.logic.GetBuiltInCount());
        EXPECT_TRUE(d.Enabled(L::kDeleteFunctionID));
        GFunctionModel* model = info.curveFit->GetFunctionModel();
        ASSERT_EQ(model->GetModelType(), kModelTypeUserDefined);
        const cppstring expected =
            c.name != nullptr ? cppstring(c.name) : open.logic.GetEquationForms()[open.logic.GetBuiltInCount()];
        EXPECT_FALSE(expected.empty());
        EXPECT_EQ(model->GetName(), expected);
        d.Click(L::kTryFitID);
        EXPECT_EQ(model->GetName(), expected) << "the fit keeps the name";
    }
}

TEST_F(CurveFitDialogLogic, DeletingAUserFunctionSelectsTheEntryBeforeIt)
{
    SCurveFitDlgInfo info = Request();
    info.userEquations = {L"A*x^3", L"A*x^4"};
    info.userDescriptions = {L"Cube", L"Fourth"};
    Open open(&info, true);
    CurveFitDialogHost& d = open.dialog;
    const uint32_t builtIn = open.logic.GetBuiltInCount();
    // The second user function. Deleting it selects the entry before, the first user function at
    // index builtIn; deleting that one selects builtIn - 1.
    d.ChooseEquation(builtIn + 1);
    d.Click(L::kDeleteFunctionID);
    EXPECT_EQ(info.userEquations, std::vector<cppstring>{L"A*x^3"});
    EXPECT_EQ(info.userDescriptions, std::vector<cppstring>{L"Cube"});
    EXPECT_EQ(GCurveFitDlg::selectedEquation, builtIn);
    d.Click(L::kDeleteFunctionID);
    EXPECT_TRUE(info.userEquations.empty());
    EXPECT_EQ(GCurveFitDlg::selectedEquation, builtIn - 1) << "the last built-in equation";
    EXPECT_FALSE(d.Enabled(L::kDeleteFunctionID));
    EXPECT_EQ(info.curveFit->GetFunctionModel()->GetModelType(), int32_t(builtIn - 1));
}

TEST_F(CurveFitDialogLogic, EveryPlusOfTheEquationIsSpacedOut)
{
    EXPECT_EQ(SpaceOutPlusSigns(L"A*x+B"), L"A*x + B");
    // The plus of an exponent is spaced out as well, since the function looks at the sign alone
    // and not at the number around it.
    EXPECT_EQ(SpaceOutPlusSigns(L"1e+05*x+2"), L"1e + 05*x + 2");
    SCurveFitDlgInfo info = Request();
    Open open(&info, true);
    open.dialog.ChooseEquation(kModelTypeQuadratic);
    const cppstring text = open.dialog.Text(L::kEquationTextID);
    EXPECT_NE(text.find(L" + "), cppstring::npos) << Narrow(text);
}
}   // namespace
