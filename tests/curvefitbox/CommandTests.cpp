// The graph's linear-fit, curve-fit and model commands through the
// curve-fit dialog's logic, the options record, copying settings from the newest
// box, the deferred recalculation and the settings of the fit search.
#include "tests/curvefitbox/CurveFitBoxTestSupport.h"

#include "core/app/GApplicationBrain.h"
#include "core/dialogs/GCurveFitDlg.h"
#include "core/dialogs/GDialogs.h"
#include "core/menus/GCommandDispatch.h"
#include "core/resources/GPreferences.h"
#include "core/objects/GTemporaryObjects.h"
#include "tests/support/CurveFitDialogHost.h"

#include <memory>
#include <random>

#include "core/foundation/GHooks.h"

namespace
{
// Runs the graph's fit commands from start to end: a scripted dialog is put in place, the command
// goes in as a menu command, a message or a direct call, and the resulting boxes, models, traces,
// undo steps and temporary objects are read back. The graph, its columns and the application brain
// come from the base fixture, where the points lie exactly on y = 2x + 1, so an exact fit is known
// beforehand. Scripts must exist before the command runs and stay alive until it returns. Some
// tests leave the dialogs out and work on boxes directly.
class FitCommand : public CurveFitBoxTest
{
protected:
    // The editor is global state, so a test's lambda would answer the column choice of the next
    // test. Clearing it in the destructor also covers a test that an ASSERT ended early.
    ~FitCommand() override { SetSelectNamesDialogEditor(GSelectNamesDialogEditor()); }
    // The boxes come in the graph's subordinate order, with the newer one later, which is why the
    // tests may index them. An object of the type code that is no GUIHelperDataCurveFit would show
    // up as null.
    std::vector<GUIHelperDataCurveFit*> Fits() const
    {
        std::vector<GUIHelperDataCurveFit*> fits;
        for (GUIObject* object : graph->GetSubordinateObjects(kStdTypePageHelperDataCurveFit))
            fits.push_back(dynamic_cast<GUIHelperDataCurveFit*>(object));
        return fits;
    }
    void AllowAutomatic(bool allow) { Brain()->GetPreferences()->AllowAutomaticCurveFit = allow; }
};

TEST_F(FitCommand, TheLinearFitCommandMakesALinearBoxPerChosenColumn)
{
    GColumn* z = Column(run, L"Speed", {2, 2, 2, 2, 2}, L"m/s");
    graph->traces.push_back({x->GetID(), z->GetID()});
    // The numbers are positions in the list of offered columns: 0 is y and 1 is z, as the trace
    // checks at the end confirm.
    SetSelectNamesDialogEditor([](std::vector<int32_t>* chosen) { *chosen = {0, 1}; });
    // The answer -5 accepts the column choice; the test with several columns uses -6 to cancel it.
    ScriptedDialogs dialogs({-5});
    EXPECT_TRUE(graph->DoAnalysisCommand(224));
    ASSERT_EQ(dialogs.Shown().size(), 1u);
    EXPECT_EQ(dialogs.Shown()[0].title, K(L"IDSX_SELECT_LINEARFIT_COLUMNS"));
    const std::vector<GUIHelperDataCurveFit*> fits = Fits();
    ASSERT_EQ(fits.size(), 2u);
    for (GUIHelperDataCurveFit* fit : fits)
    {
        GFunctionModel* model = fit->GetFunctionModel();
        ASSERT_NE(model, nullptr);
        EXPECT_EQ(model->GetModelType(), kModelTypeLinear);
        EXPECT_FALSE(fit->mShowUncertainty);
        EXPECT_EQ(fit->mFitType, 1);
        EXPECT_TRUE(graph->IsYPlotted(fit->mFunctionModelID));
        EXPECT_EQ(graph->GetBaseColumnForY(fit->mFunctionModelID), x->GetID());
        // Blanking the name placeholder leaves the fixed words of the title, and a find result of
        // 0 means the line begins with them. It holds as long as nothing follows the placeholder
        // in the string.
        EXPECT_EQ(fit->lines.at(0).find(ReplaceAll(K(L"IDSX_LINEAR_FIT_FOR"), K(L"IDSX_HELPER_COLUMN_NAME_SUB"), L"")),
                  0u);
    }
    EXPECT_EQ(fits[0]->traceColumnID, y->GetID());
    EXPECT_EQ(fits[1]->traceColumnID, z->GetID());
    EXPECT_NE(fits[0]->mFunctionModelID, fits[1]->mFunctionModelID);
}

TEST_F(FitCommand, AConfirmedManualFitIsAttachedPlottedAndUndoable)
{
    AllowAutomatic(false);
    Document()->CustomCurveFit = {L"A*x^3"};
    Document()->CustomCurveFitDescription = {L"Cube"};
    ScriptedCurveFitDialog dialog({FitAndConfirm(kModelTypeQuadratic)});
    ScriptedDialogs dialogs;
    // Taken before the command, so the check for one more below proves that box, model and trace
    // go into a single undo step.
    const uint32_t undoBefore = Brain()->GetUndoCount();
    ASSERT_TRUE(DispatchMenuCommand(L"CvFt", false));
    EXPECT_EQ(dialog.Opened(), 1);
    EXPECT_TRUE(dialogs.Shown().empty()) << "one column: no column choice";
    const std::vector<GUIHelperDataCurveFit*> fits = Fits();
    ASSERT_EQ(fits.size(), 1u);
    GUIHelperDataCurveFit* fit = fits[0];
    EXPECT_EQ(fit->mFitType, 0);
    EXPECT_TRUE(fit->mFitValid);
    EXPECT_EQ(fit->traceColumnID, y->GetID());
    GFunctionModel* model = fit->GetFunctionModel();
    ASSERT_NE(model, nullptr);
    EXPECT_EQ(model->GetModelType(), kModelTypeQuadratic);
    EXPECT_TRUE(graph->IsYPlotted(fit->mFunctionModelID));
    EXPECT_EQ(model->GetColor().index, kStandardColorBlack);
    EXPECT_EQ(Brain()->GetUndoCount(), undoBefore + 1);
    EXPECT_NE(Brain()->GetUndoMenuText().find(K(L"IDSX_NEWHELPER")), cppstring::npos);
    EXPECT_EQ(Document()->CustomCurveFit, std::vector<cppstring>{L"A*x^3"});
    EXPECT_TRUE(Brain()->GetTemporaryObjects()->GetChildren().empty()) << "the preview went with the dialog";
}

TEST_F(FitCommand, TheModelCommandTakesTheCoefficientsAsTyped)
{
    cppstring title;
    ScriptedCurveFitDialog dialog({[&](CurveFitDialogHost& d) {
        title = d.host.GetTitle();
        d.ChooseEquation(kModelTypeLinear);
        d.Type(GCurveFitDlg::kCoefValue0ID, L"3");
        d.Click(GCurveFitDlg::kOKID);
    }});
    ASSERT_TRUE(DispatchMenuCommand(L"Modl", false));
    EXPECT_EQ(title, K(L"IDSX_MODEL_DIALOG_TITLE"));
    const std::vector<GUIHelperDataCurveFit*> fits = Fits();
    ASSERT_EQ(fits.size(), 1u);
    EXPECT_EQ(fits[0]->mFitType, 0) << "a model is never fitted automatically";
    // The typed 3 is kept and the second coefficient stays at its starting value 1. Fitting the
    // points would have given a slope of 2, so this also shows that nothing was fitted.
    EXPECT_EQ(fits[0]->GetFunctionModel()->coefficients, (std::vector<double>{3.0, 1.0}));
}

TEST_F(FitCommand, ACancelledDialogLeavesNoBoxOrModelButKeepsTheFunctionsDefinedInIt)
{
    Document()->CustomCurveFit = {L"A*x^3"};
    Document()->CustomCurveFitDescription = {L"Cube"};
    const uint32_t undoBefore = Brain()->GetUndoCount();
    {
        // Equations tried, then Cancel.
        ScriptedCurveFitDialog dialog({[](CurveFitDialogHost& d) {
            d.ChooseEquation(kModelTypeQuadratic);
            d.Click(GCurveFitDlg::kTryFitID);
            // User functions follow the built-in equations, so the count of built-ins is the index
            // of the first user function.
            d.ChooseEquation(d.logic.GetBuiltInCount());
            d.Click(GCurveFitDlg::kCancelID);
        }});
        ASSERT_TRUE(DispatchMenuCommand(L"CvFt", false));
        EXPECT_EQ(dialog.Opened(), 1);
    }
    EXPECT_EQ(Brain()->GetUndoCount(), undoBefore);
    {
        ScriptedCurveFitDialog dialog({CancelCurveFit(), CancelCurveFit()});
        EXPECT_EQ(graph->Message(225, nullptr), GUIGraph2D::kCurveFitCancelled) << "the cancel is reported";
        EXPECT_EQ(graph->Message(226, nullptr), GUIGraph2D::kCurveFitCancelled);
    }
    EXPECT_TRUE(Fits().empty());
    EXPECT_TRUE(Page()->GetDescendantIDsOfType(kStdTypePageHelperDataCurveFit).empty());
    GDataSet* fits = World()->GetDataSet(GetCurveFitDataSetName());
    // The data set may not exist or may be left behind empty; both mean that no model survived.
    EXPECT_TRUE(fits == nullptr || World()->GetDataSetFunctionModelIDs(fits->GetID()).empty());
    EXPECT_TRUE(Brain()->GetTemporaryObjects()->GetChildren().empty());

    // A confirmed fit that is not to be shown leaves no model behind either.
    AllowAutomatic(false);
    {
        // The choices to show the fit and plot the column are visible only while a column is to be
        // created. The script therefore checks that option, unchecks Show Curve Fit, which opens
        // checked, and unchecks the column again. OK then asks for neither a column nor a box, but
        // still counts as confirmed and returns 1.
        ScriptedCurveFitDialog confirmed({[](CurveFitDialogHost& d) {
            d.ChooseEquation(kModelTypeLinear);
            d.Click(GCurveFitDlg::kCreateColumnID);
            d.Click(GCurveFitDlg::kShowFitID);
            d.Click(GCurveFitDlg::kCreateColumnID);
            d.Click(GCurveFitDlg::kOKID);
        }});
        EXPECT_EQ(graph->Message(225, nullptr), 1);
    }
    EXPECT_TRUE(Fits().empty());
    fits = World()->GetDataSet(GetCurveFitDataSetName());
    ASSERT_NE(fits, nullptr);
    EXPECT_TRUE(World()->GetDataSetFunctionModelIDs(fits->GetID()).empty());
    EXPECT_EQ(Document()->CustomCurveFitDescription, std::vector<cppstring>{L"Cube"});

    // A function deleted in a cancelled dialog stays deleted.
    {
        ScriptedCurveFitDialog dialog({[](CurveFitDialogHost& d) {
            d.ChooseEquation(d.logic.GetBuiltInCount());
            d.Click(GCurveFitDlg::kDeleteFunctionID);
            d.Click(GCurveFitDlg::kCancelID);
        }});
        ASSERT_TRUE(DispatchMenuCommand(L"CvFt", false));
    }
    EXPECT_TRUE(Document()->CustomCurveFit.empty());
    EXPECT_TRUE(Document()->CustomCurveFitDescription.empty());
}

// The fit on the graph after OK is the one the dialog showed: nothing fits
// again as the box moves from the preview onto the graph.
TEST_F(FitCommand, TheBoxOnTheGraphKeepsTheFitTheDialogShowed)
{
    AllowAutomatic(true);
    uint64_t draws = 0;
    // The generator sits behind a shared pointer because a lambda that is not mutable cannot
    // advance a generator it captured by value. Copies of the hook also share its state and so
    // continue one sequence.
    SetRandomHook([&draws, generator = std::make_shared<std::mt19937>(3)] {
        ++draws;
        return int32_t((*generator)() >> 1);
    });
    std::vector<double> shown;
    uint64_t drawsAtOK = 0;
    {
        ScriptedCurveFitDialog dialog({[&](CurveFitDialogHost& d) {
            d.ChooseEquation(kModelTypeQuadratic);
            d.Click(GCurveFitDlg::kTryFitID);
            // This ASSERT leaves only the lambda and not the test, which is why shown is checked
            // for being empty further down.
            ASSERT_NE(d.logic.GetFunctionModelPtr(), nullptr);
            shown = d.logic.GetFunctionModelPtr()->coefficients;
            drawsAtOK = draws;
            d.Click(GCurveFitDlg::kOKID);
        }});
        ASSERT_TRUE(DispatchMenuCommand(L"CvFt", false));
    }
    SetRandomHook(GRandomHook());
    const std::vector<GUIHelperDataCurveFit*> fits = Fits();
    ASSERT_EQ(fits.size(), 1u);
    ASSERT_NE(fits[0]->GetFunctionModel(), nullptr);
    EXPECT_FALSE(shown.empty());
    EXPECT_EQ(shown, fits[0]->GetFunctionModel()->coefficients);
    EXPECT_EQ(drawsAtOK, draws) << "no fit after OK";
}

TEST_F(FitCommand, SeveralColumnsAreChosenFromOneAndCancellingEndsTheCommand)
{
    AllowAutomatic(false);
    GColumn* z = Column(run, L"Speed", {2, 2, 2, 2, 2}, L"m/s");
    graph->traces.push_back({x->GetID(), z->GetID()});
    SetSelectNamesDialogEditor([](std::vector<int32_t>* chosen) { *chosen = {1}; });
    {
        ScriptedDialogs dialogs({-5});
        ScriptedCurveFitDialog dialog({FitAndConfirm(kModelTypeProportional)});
        EXPECT_TRUE(graph->DoCurveFit(true));
        ASSERT_EQ(dialogs.Shown().size(), 1u);
        EXPECT_EQ(dialogs.Shown()[0].title, K(L"IDSX_SELECT_CUREVFIT_COLUMN_TITLE"));
        EXPECT_EQ(dialog.Opened(), 1);
        ASSERT_EQ(Fits().size(), 1u);
        EXPECT_EQ(Fits()[0]->traceColumnID, z->GetID());
    }
    ScriptedDialogs cancelled({-6});
    ScriptedCurveFitDialog dialog({FitAndConfirm(kModelTypeProportional)});
    // DoCurveFit returns false both for a cancel and for a graph with nothing to fit, so this flag
    // is what tells them apart.
    bool wasCancelled = false;
    EXPECT_FALSE(graph->DoCurveFit(true, &wasCancelled));
    EXPECT_TRUE(wasCancelled);
    EXPECT_EQ(cancelled.Shown().size(), 1u);
    EXPECT_EQ(dialog.Opened(), 0) << "the curve-fit dialog is not shown";
}

TEST_F(FitCommand, AGraphOfModelsOnlyHasNothingToFit)
{
    GUIHelperDataCurveFit* box = NewFit(kModelTypeLinear, 0, {2.0, 1.0});
    // The box's model replaces y as the only trace. A model is no data column, so no column choice
    // and no message may appear either.
    graph->traces = {{x->GetID(), box->mFunctionModelID}};
    ScriptedDialogs dialogs;
    EXPECT_FALSE(graph->DoCurveFit(true));
    EXPECT_TRUE(dialogs.Shown().empty());
}

TEST_F(FitCommand, TheOptionsRecordAppliesFlaggedSettingsAndManualCoefficients)
{
    GUIHelperDataCurveFit* box = NewFit(kModelTypeQuadratic, 0, {1.0, 2.0, 3.0});
    SGUIHelperDataCurveFitDlgOptions options = box->GetSGUIHelperDataCurveFitDlgOptions();
    EXPECT_EQ(options.coefficients, (std::vector<double>{1.0, 2.0, 3.0}));
    EXPECT_EQ(options.incrementGiven, (std::vector<bool>{true, true, true}));
    EXPECT_EQ(options.coefficientLabels, box->GetCoefficientLabels());
    options.coefficients = {5.0, 6.0, 7.0};
    // Each flag decides for its own position: 5 and 7 are taken, 6 is ignored and the 2 stays,
    // which gives 5, 2, 7.
    options.coefficientGiven = {true, false, true};
    options.increments = {0.5, 0.5, 0.5};
    // Only the middle increment changes. The outer ones remain 0.1 and 0.3, a tenth of the
    // starting coefficients 1 and 3, and do not follow the new 5 and 7.
    options.incrementGiven = {false, true, false};
    // The value is true but its flag is off, so the box must keep the false it already has.
    options.applyShowRMSE = false;
    options.showRMSE = true;
    options.precision = 2;
    options.applyVisible = true;
    options.visible = false;
    box->SetSGUIHelperDataCurveFitDlgOptions(options);
    EXPECT_EQ(box->GetFunctionModel()->coefficients, (std::vector<double>{5.0, 2.0, 7.0}));
    EXPECT_EQ(box->mIncrements, (std::vector<double>{0.1, 0.5, 0.3}));
    EXPECT_FALSE(box->mShowRMSE);
    EXPECT_EQ(box->GetPrecision(), 2);
    EXPECT_FALSE(box->IsVisible());

    // On an automatic box the same range choice does not recalculate;
    // another one does.
    auto* line = NewFit<CountingFit>(kModelTypeLinear, 1, {2.0, 1.0});
    options = line->GetSGUIHelperDataCurveFitDlgOptions();
    const uint32_t before = line->count;
    line->SetSGUIHelperDataCurveFitDlgOptions(options);
    EXPECT_EQ(line->count, before);
    options.useEntireRange = true;
    line->SetSGUIHelperDataCurveFitDlgOptions(options);
    EXPECT_EQ(line->count, before + 1);
    EXPECT_TRUE(line->useEntireRange);

    // An automatic box hands out no coefficients.
    GUIHelperDataCurveFit* automatic = NewFit(kModelTypeQuadratic, 1, {1.0, 2.0, 3.0});
    EXPECT_TRUE(automatic->GetSGUIHelperDataCurveFitDlgOptions().coefficients.empty());
}

TEST_F(FitCommand, CopyingPassesCoefficientsOnlyBetweenManualBoxes)
{
    GUIHelperDataCurveFit* three = NewFit(kModelTypeQuadratic, 0, {4.0, 5.0, 6.0});
    three->mIncrements = {1.0, 2.0, 3.0};
    GUIHelperDataCurveFit* two = NewFit(kModelTypeLinear, 0, {1.0, 1.0});
    two->mIncrements = {9.0, 9.0};
    // Only as many values as the target's model holds are taken: from 4, 5, 6 a linear model gets
    // 4 and 5. The increments are cut in the same way, from 1, 2, 3 to 1, 2.
    two->CopyFromMostRecentlyCreated(three);
    EXPECT_EQ(two->GetFunctionModel()->coefficients, (std::vector<double>{4.0, 5.0}));
    EXPECT_EQ(two->mIncrements, (std::vector<double>{1.0, 2.0}));

    GUIHelperDataCurveFit* automatic = NewFit(kModelTypeQuadratic, 1, {7.0, 7.0, 7.0});
    automatic->SetPrecision(6);
    // The source is automatic, so coefficients and increments stay while general settings such as
    // the precision of 6 still come across.
    two->CopyFromMostRecentlyCreated(automatic);
    EXPECT_EQ(two->GetFunctionModel()->coefficients, (std::vector<double>{4.0, 5.0}));
    EXPECT_EQ(two->mIncrements, (std::vector<double>{1.0, 2.0}));
    EXPECT_EQ(two->GetPrecision(), 6);
}

TEST_F(FitCommand, ABurstOfCellChangesRecalculatesOnceFromTheQueue)
{
    auto* box = NewFit<CountingFit>(kModelTypeLinear, 0, {2.0, 1.0});
    // Setting up the box can leave messages in the queue. They are delivered first, so that later
    // recalculations come from the cell changes alone.
    DeliverAllPendingMessages();
    const uint32_t before = box->count;
    for (int i = 0; i < 3; ++i)
        box->Message(kMsgCellsChanged, y);
    EXPECT_EQ(box->count, before) << "nothing at once";
    DeliverAllPendingMessages();
    EXPECT_EQ(box->count, before + 1);
    GColumn* other = Column(run, L"Other", {1.0});
    box->Message(kMsgCellsChanged, other);
    DeliverAllPendingMessages();
    EXPECT_EQ(box->count, before + 1);
}

TEST_F(FitCommand, TheSearchSettingsComeFromTheStringsFiles)
{
    GUIHelperDataCurveFit box(Page());
    EXPECT_EQ(box.mNumTrialVectors, uint32_t(GetNumberByKey(L"IDSX_CURVEFIT_NUM_TRIAL_VECTORS", 130)));
    EXPECT_EQ(box.mNumTrialIterations, 40u);
    EXPECT_EQ(box.mTrialVectorDataThreshold, 300u);
    EXPECT_EQ(box.mTrialMaxNoChangeIterations, 4u);
    EXPECT_EQ(box.mMinChangeForImprovement, 0.00001);
    EXPECT_EQ(box.mTrialMaxChiSqr, 1e10);
    EXPECT_EQ(box.mDefaultMaxIterations, 100u);
    EXPECT_EQ(box.mMaxStalledIterations, 15u);
    EXPECT_EQ(box.mFitType, 1);
    EXPECT_TRUE(box.mShowRMSE);
    EXPECT_TRUE(box.mShowUncertainty);
    EXPECT_EQ(box.mSelectedCoefficient, -1);
}

TEST_F(FitCommand, ASettingIsTruncatedAndOneThatIsNoNumberTakesItsDefault)
{
    // vectors holds what the text should yield: 200.9 loses its fraction, and both a word and a
    // negative number fall back to 130. The second setting is the word none in each case, so its
    // default of 1e10 always applies.
    struct Case
    {
        const char* text;
        uint32_t vectors;
        double chiSquare;
    } cases[] = {{"200.9", 200, 1e10}, {"abc", 130, 1e10}, {"-5", 130, 1e10}, {"7", 7, 1e10}};
    for (const Case& c : cases)
    {
        ScopedStrings settings(std::string("IDSX_CURVEFIT_NUM_TRIAL_VECTORS \"") + c.text +
                               "\"\nIDSX_CURVEFIT_TRIAL_MAX_CHISQR \"none\"\n");
        // Numbers are cached after the first reading. The cache must be emptied after the strings
        // change and before the box is made, or the box would get the previous case's value.
        ResetNumberCacheForTesting();
        GUIHelperDataCurveFit box(Page());
        EXPECT_EQ(box.mNumTrialVectors, c.vectors) << c.text;
        EXPECT_EQ(box.mTrialMaxChiSqr, c.chiSquare) << c.text;
    }
    // By now the last ScopedStrings is gone, so later tests read the ordinary strings again
    // instead of the number 7.
    ResetNumberCacheForTesting();
}

TEST_F(FitCommand, ALinearModelRecalculatesWhenBroadcastingComesBack)
{
    auto* box = NewFit<CountingFit>(kModelTypeLinear, 0, {2.0, 1.0});
    const uint32_t before = box->count;
    // Answered at once, without the message queue, and for a linear model even in a manual box.
    box->Message(kMsgBroadcastingEnabled, box);
    EXPECT_EQ(box->count, before + 1);
    box->SetFunctionType(kModelTypeQuadratic, 1.0);
    const uint32_t quadratic = box->count;
    box->Message(kMsgBroadcastingEnabled, box);
    EXPECT_EQ(box->count, quadratic);
}
}  // namespace

namespace
{
class FitColumn : public FitCommand
{
protected:
};

TEST_F(FitColumn, AFitCanBecomeACalculatedColumnWithItsCoefficientsAsParameters)
{
    AllowAutomatic(false);
    // A parameter already there: the new ones are numbered after it.
    cppstring existing = L"k";
    Document()->AddUserParameter(existing, 100.0, 1.0, cppstring());
    const size_t parametersBefore = Document()->UserParameters.size();
    // Create the column, plot it, hide the fit; the coefficients typed.
    ScriptedCurveFitDialog dialog({[](CurveFitDialogHost& d) {
        d.ChooseEquation(kModelTypeLinear);
        d.Click(GCurveFitDlg::kCreateColumnID);
        d.Click(GCurveFitDlg::kPlotColumnID);
        // Show Curve Fit opens checked, so this click turns it off; it can be reached only after
        // the column option has been checked.
        d.Click(GCurveFitDlg::kShowFitID);
        d.Type(GCurveFitDlg::kCoefValue0ID, L"3");
        d.Type(GCurveFitDlg::kCoefValue0ID + 1, L"-1");
        d.Click(GCurveFitDlg::kOKID);
    }});
    const size_t columnsBefore = run->GetChildren().size();
    EXPECT_TRUE(graph->DoCurveFit(true));
    EXPECT_TRUE(Fits().empty()) << "the fit is not shown";
    ASSERT_EQ(run->GetChildren().size(), columnsBefore + 1);
    auto* column = dynamic_cast<GColumn*>(run->GetChildren().back());
    ASSERT_NE(column, nullptr);
    EXPECT_TRUE(graph->IsYPlotted(column->GetID()));
    ASSERT_EQ(Document()->UserParameters.size(), parametersBefore + 2);
    // The column computes 3 x - 1 from the parameters.
    ASSERT_EQ(column->GetCellCount(), 5u);
    for (uint32_t row = 0; row < 5; ++row)
    {
        double value = 0.0;
        ASSERT_TRUE(column->GetValue(row, &value, true)) << row;
        // Time holds 0 to 4, so the row number equals X: row 2 gives 3 * 2 - 1 = 5.
        EXPECT_NEAR(value, 3.0 * row - 1.0, 1e-12) << row;
    }
}
}  // namespace

namespace
{
TEST_F(FitCommand, AnAutomaticFitThroughTheDialogAndTheLinearFitCommandShowTheFittedLine)
{
    AllowAutomatic(true);
    {
        ScriptedCurveFitDialog dialog({FitAndConfirm(kModelTypeLinear)});
        EXPECT_EQ(graph->Message(225, nullptr), 1);
    }
    ASSERT_EQ(Fits().size(), 1u);
    GUIHelperDataCurveFit* fit = Fits()[0];
    EXPECT_EQ(fit->mFitType, 1);
    ASSERT_TRUE(fit->mFitValid);
    EXPECT_NEAR(fit->GetFunctionModel()->coefficients[0], 2.0, 1e-12);
    EXPECT_NEAR(fit->GetFunctionModel()->coefficients[1], 1.0, 1e-12);

    // The first fit's model is plotted by now, but it is no column to fit, so one column remains
    // and no choice is scripted.
    EXPECT_TRUE(graph->DoAnalysisCommand(224));
    ASSERT_EQ(Fits().size(), 2u);
    GUIHelperDataCurveFit* line = Fits()[1];
    ASSERT_TRUE(line->mFitValid);
    // Title, equation, slope, intercept, correlation, RMSE.
    ASSERT_EQ(line->lines.size(), 6u);
    EXPECT_EQ(line->lines[4], K(L"IDSX_CURVE_FIT_CORRELATION") + L"1.000");
    EXPECT_EQ(line->lines[5].rfind(K(L"IDSX_CURVE_FIT_RMSE"), 0), 0u);
    EXPECT_NE(line->lines[2].find(L"2.000"), cppstring::npos) << Narrow(line->lines[2]);
    EXPECT_TRUE(line->mFitTraceAdded);
}
}  // namespace
