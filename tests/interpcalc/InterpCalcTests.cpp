// The interpolation calculator on a fitted model: the search, the four lines,
// the bad-value and invalid texts, the stored form and the open, the link to its curve-fit
// box (broadcasts, the options record, removal with the box) and the options
// dialog's preview.
#include "tests/graphs/HelperTestSupport.h"

#include <cmath>
#include <limits>
#include <sstream>

#include "core/sources/GFunctionModel.h"
#include "core/objects/GMessages.h"
#include "core/pages/GOptionEditing.h"
#include "core/analysis/GUIHelperDataCurveFit.h"
#include "core/analysis/GUIHelperDataInterpCalc.h"

namespace
{
// Stands both for input without a value and for "no X found". NaN is unequal even to itself, so
// results are tested with std::isnan and not by comparison.
constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();

class InterpCalcTest : public HelperTest
{
protected:
    void SetUp() override
    {
        run = AddDataSet(L"Run 1");
        time = Column(run, L"Time", {0.0, 1.0, 2.0, 3.0, 4.0}, L"s");
        pos = Column(run, L"Position", {1.0, 3.0, 5.0, 7.0, 9.0}, L"m");
        // These are places after the decimal point, and the calculator shows one more than the
        // column has: 2.5 appears as 2.5000 for Time and 6 as 6.000 for Position.
        time->SetPrecision(3);
        time->SetPrecisionDecimal(true);
        pos->SetPrecision(2);
        pos->SetPrecisionDecimal(true);
        graph = GraphOf(time, pos);
        fit = Attach<GUIHelperDataCurveFit>(graph, kStdTypePageHelperDataCurveFit, pos, 0.0, 4.0);
        // The fitted line 2x + 1.
        model = Model(kModelTypeLinear, {2.0, 1.0});
        // The fit knows its model by ID. Tests swap the model by storing another ID, or take it
        // away by storing 0.
        fit->mFunctionModelID = model->GetID();
    }
    // A model of the type in the curve-fit data set with these coefficients.
    GFunctionModel* Model(int32_t type, std::vector<double> coefficients)
    {
        // The data set is made on the first call, which SetUp makes, and shared by later models.
        // Tests can therefore look it up without a null check.
        GDataSet* fits = World()->GetDataSet(GetCurveFitDataSetName());
        if (fits == nullptr)
            fits = World()->NewDataSet(GetCurveFitDataSetName());
        GFunctionModel* made = fits->AddNewFunctionModel(L"Fit");
        made->SetModelByType(type, 1.0, L"x");
        // The highest power comes first: {2, 1} is 2x + 1 and {1, -4, 3} is x squared - 4x + 3.
        made->coefficients = std::move(coefficients);
        return made;
    }
    // A calculator linked to the fit, for the value over [start, end].
    GUIHelperDataInterpCalc* Calculator(double value, double start = 0.0, double end = 4.0)
    {
        auto* box = Attach<GUIHelperDataInterpCalc>(graph, kStdTypePageHelperDataInterpCalc, pos, start, end);
        SGUIHelperDataInterpCalcDlgOptions options = box->GetSGUIHelperDataInterpCalcDlgOptions();
        options.curveFitHelperID = fit->GetID();
        options.value = value;
        // Applying the record sets the value and links the calculator to the fit, but ignores the
        // record's range. That is why the range is written to the box directly afterwards.
        box->SetSGUIHelperDataInterpCalcDlgOptions(options);
        box->rangeStart = start;
        box->rangeEnd = end;
        // Called last, so that the calculation sees the value, the link and the range together.
        box->UpdateCalculation();
        return box;
    }
    // The calculator Analyze › Interpolate makes on the graph, for the
    // column's latest value, its options dialog confirmed.
    GUIHelperDataInterpCalc* CalculatorByMenu(double latest)
    {
        // The new calculator takes its value from this cached reading, so it must be set before
        // the menu command runs.
        pos->SetCachedValue(latest);
        Analyze(L"Intc");
        return OnlyBox<GUIHelperDataInterpCalc>(graph, kStdTypePageHelperDataInterpCalc);
    }
    // Runs the search without any calculator box. A model passed in stays attached to the fit
    // after the call, so a later search without one uses it too.
    double Search(double value, double start, double end, GFunctionModel* with = nullptr)
    {
        if (with != nullptr)
            fit->mFunctionModelID = with->GetID();
        return GUIHelperDataInterpCalc::CalculateFromFunctionModel(nullptr, pos->GetID(), fit->GetID(), graph, value,
                                                                   start, end);
    }
    // The X line the calculator shows for a found X.
    cppstring XLine(const cppstring& number) const
    {
        return L"Run 1 | Time: " + number + L" s";
    }

    GDataSet* run = nullptr;
    GColumn* time = nullptr;
    GColumn* pos = nullptr;
    GUIGraph2D* graph = nullptr;
    GUIHelperDataCurveFit* fit = nullptr;
    GFunctionModel* model = nullptr;
};

// Listens to the calculator's broadcasts.
class Listener : public GStdObject
{
public:
    Listener() : GStdObject(kStdTypeData, nullptr) {}
    // Only the message number is kept; the data pointer is ignored.
    int Message(int message, void*) override
    {
        received.push_back(message);
        return 0;
    }
    std::vector<int> received;
};
}  // namespace

TEST_F(InterpCalcTest, AValueInsideTheRangeShowsTheXOfTheFit)
{
    GUIHelperDataInterpCalc* box = CalculatorByMenu(6.0);
    ASSERT_NE(box, nullptr);
    EXPECT_EQ(box->mCurveFitHelperID, fit->GetID());
    EXPECT_DOUBLE_EQ(box->rangeStart, 0.0);
    EXPECT_DOUBLE_EQ(box->rangeEnd, 4.0);
    EXPECT_NEAR(box->mResultX, 2.5, 1e-9);
    ASSERT_EQ(box->lines.size(), 4u);
    EXPECT_EQ(box->lines[0], K(L"IDSX_INETRPCALC_TITLE"));
    EXPECT_NE(box->lines[1].find(L"Run 1|Position"), cppstring::npos) << Narrow(box->lines[1]);
    // The value with one place more than the column's two, the X with four.
    EXPECT_EQ(box->lines[2], L"Run 1 | Position: 6.000 m");
    EXPECT_EQ(box->lines[3], XLine(L"2.5000"));
    // The bracket line ends at the trace's point there, while the graph shows it.
    GRealPoint point;
    ASSERT_TRUE(box->GetEndPointForHelperLine(&point));
    EXPECT_NEAR(point.x, 2.5, 1e-9);
    EXPECT_NEAR(point.y, 6.0, 1e-9);
    // The found point has y = 6, so a top of 5 puts it outside the graph and there is no end
    // point, although mResultX still holds 2.5.
    graph->yAxis.max = 5.0;
    EXPECT_FALSE(box->GetEndPointForHelperLine(&point));
}

TEST_F(InterpCalcTest, AValueOutsideTheRangeShowsTheBadValueText)
{
    GUIHelperDataInterpCalc* box = Calculator(6.0);
    // A good X has to be there first, otherwise the NaN below would not prove that it was cleared.
    ASSERT_TRUE(std::isfinite(box->mResultX));
    SGUIHelperDataInterpCalcDlgOptions options = box->GetSGUIHelperDataInterpCalcDlgOptions();
    // The line reaches 50 only at x = 24.5, far beyond the range end of 4.
    options.value = 50.0;
    box->SetSGUIHelperDataInterpCalcDlgOptions(options);
    box->UpdateCalculation();
    ASSERT_EQ(box->lines.size(), 4u);
    // The Y line still shows the value asked for; only the X line is replaced by the text.
    EXPECT_EQ(box->lines[2], L"Run 1 | Position: 50.000 m");
    EXPECT_EQ(box->lines[3], K(L"IDSX_INTERPCALC_BAD_VALUE"));
    EXPECT_TRUE(std::isnan(box->mResultX)) << "no stale X for the bracket line";
    GRealPoint point;
    EXPECT_FALSE(box->GetEndPointForHelperLine(&point));
}

// With start equal to end the scan step is 0, so a loop that merely added steps until it passed
// the end would never finish. The first search succeeds at the single X, the second has to give up
// there.
TEST_F(InterpCalcTest, ARangeOfOneXIsEvaluatedThereOnce)
{
    // The fit is 7 at x = 3.
    GUIHelperDataInterpCalc* box = Calculator(7.0, 3.0, 3.0);
    EXPECT_DOUBLE_EQ(box->mResultX, 3.0);
    EXPECT_EQ(box->lines[3], XLine(L"3.0000"));
    // Any other value has no X there, and the search ends.
    EXPECT_TRUE(std::isnan(Search(7.5, 3.0, 3.0)));
}

// The range of 4 is scanned in steps of 4 / 2000 = 0.002. The scan reaches a little past the end:
// 9.002 belongs to x = 4.001 and is found, while 9.008 belongs to x = 4.004 and is not. A flat
// line that equals the value everywhere answers with the first point after the start, 0.002. The
// parabola crosses 0 at 1 and 3, and the lower one is taken. With the range given from 4 down to
// 0, no X is expected.
TEST_F(InterpCalcTest, TheSearchTakesTheFirstCrossingFromTheRangeStart)
{
    GFunctionModel* parabola = Model(kModelTypeQuadratic, {1.0, -4.0, 3.0});   // (x - 1)(x - 3)
    GFunctionModel* flat = Model(kModelTypeLinear, {0.0, 5.0});
    const double step = 4.0 / 2000.0;
    struct Case
    {
        const char* what;
        GFunctionModel* model;
        double value, start, end, expected;   // NaN: none
    } cases[] = {
        {"two crossings: the nearer the start", parabola, 0.0, 0.0, 4.0, 1.0},
        {"scanned downwards from the start", parabola, 0.0, 4.0, 0.0, kNaN},
        {"the value at the range start", model, 1.0, 0.0, 4.0, 0.0},
        {"a flat stretch: the next scan point", flat, 5.0, 0.0, 4.0, step},
        {"a scan point inside the range", model, 1.0 + 2.0 * 100 * step, 0.0, 4.0, 100 * step},
        {"one step beyond the range end", model, 9.0 + step, 0.0, 4.0, 4.0 + step / 2.0},
        {"two steps beyond the range end", model, 9.0 + 4.0 * step, 0.0, 4.0, kNaN},
        {"not reached", model, -3.0, 0.0, 4.0, kNaN},
        {"an unset range", model, 5.0, kNaN, kNaN, kNaN},
        {"a value that is no number", model, kNaN, 0.0, 4.0, kNaN},
        {"an infinite value", model, std::numeric_limits<double>::infinity(), 0.0, 4.0, kNaN},
    };
    for (const Case& c : cases)
    {
        // The model is passed in every case, because the search before may have left the fit with
        // a different one.
        const double found = Search(c.value, c.start, c.end, c.model);
        // NaN needs its own branch: EXPECT_NEAR fails whenever either side is NaN.
        if (std::isnan(c.expected))
            EXPECT_TRUE(std::isnan(found)) << c.what << ": " << found;
        else
            EXPECT_NEAR(found, c.expected, 1e-9) << c.what;
    }
}

TEST_F(InterpCalcTest, StepsWhereTheModelHasNoValueHoldNoCrossing)
{
    // sqrt(x) has no value below 0; the scan goes on into the part where it has one.
    GDataSet* fits = World()->GetDataSet(GetCurveFitDataSetName());
    GFunctionModel* root = fits->AddNewFunctionModel(L"Root");
    root->SetCustomEquation(L"sqrt(x)", L"x");
    // These two checks make sure the model really has a gap below 0 and values above it; without
    // them the searches below would prove nothing.
    ASSERT_TRUE(std::isnan(root->CalculateValue(-1.0)));
    ASSERT_NEAR(root->CalculateValue(4.0), 2.0, 1e-12);
    // The range is 4 wide, so the step is again 0.002 and the 1000 steps from -2 to 0 start where
    // there is no value. The tolerance is half a step.
    EXPECT_NEAR(Search(1.0, -2.0, 2.0, root), 1.0, 1e-3);
    // A range where the model has no value at all finds nothing, and ends.
    EXPECT_TRUE(std::isnan(Search(1.0, -4.0, -2.0, root)));
}

TEST_F(InterpCalcTest, ARangeFarFromZeroEndsTheScan)
{
    // The step is too small to move x there: the scan must still end.
    GFunctionModel* flat = Model(kModelTypeLinear, {0.0, 1.0});
    // Doubles near 1e20 lie 16384 apart, so 1e20 + 1.0 rounds back to 1e20 and adding a step
    // leaves x where it was. The model is 1 everywhere and never meets 2, so the search cannot end
    // early by finding something.
    EXPECT_TRUE(std::isnan(Search(2.0, 1e20, 1e20 + 1.0, flat)));
}

TEST_F(InterpCalcTest, WithoutAFitModelOnlyTheInvalidLineIsShown)
{
    GUIHelperDataInterpCalc* box = Calculator(6.0);
    // This is 2.5. A missing model leaves the last X standing, unlike a value outside the range,
    // which resets it to NaN.
    const double before = box->mResultX;
    fit->mFunctionModelID = 0;
    box->UpdateCalculation();
    // The whole list is compared: the title, trace and value lines must be gone, not just followed
    // by the text.
    EXPECT_EQ(box->lines, std::vector<cppstring>{K(L"IDSX_INVALID_INTERP_CALC")});
    EXPECT_DOUBLE_EQ(box->mResultX, before);
    // A value that is no number: the Y line shows the no-number text, the X line nothing.
    fit->mFunctionModelID = model->GetID();
    // Set on the box directly, past the options record; UpdateCalculation reads it from there.
    box->mValue = kNaN;
    box->UpdateCalculation();
    ASSERT_EQ(box->lines.size(), 4u);
    EXPECT_EQ(box->lines[2], L"Run 1 | Position: " + K(L"IDSX_NOT_A_NUMBER") + L" m");
    EXPECT_EQ(box->lines[3], L"");
    EXPECT_TRUE(std::isnan(box->mResultX));
}

TEST_F(InterpCalcTest, TheStoredFormKeepsTheValueAndTheLink)
{
    GUIHelperDataInterpCalc* box = Calculator(6.0);
    std::wostringstream out;
    // The stream's precision is set by the caller. The value 6.0 is then written as plain 6, which
    // the search below relies on.
    out.precision(12);
    box->WriteToXMBLStream(&out);
    const cppstring text = out.str();
    EXPECT_NE(text.find(L"<PageHelperInterpCalcValue>6</PageHelperInterpCalcValue>"), cppstring::npos);
    EXPECT_NE(text.find(L"<PageHelperInterpCalcCurveFitHelperID>" + ConvertUnsignedLongToString(fit->GetID()) +
                        L"</PageHelperInterpCalcCurveFitHelperID>"),
              cppstring::npos);
}

// Opened from its file, the calculator keeps its value and its link to the
// fit (under the fit's new ID), and finds the X again.
TEST_F(InterpCalcTest, AnOpenedCalculatorKeepsItsFitAndFindsTheXAgain)
{
    GUIHelperDataInterpCalc* box = CalculatorByMenu(6.0);
    ASSERT_NE(box, nullptr);
    // A copy, because the box itself belongs to the document that is about to be replaced.
    const std::vector<cppstring> lines = box->lines;
    TempFolder files;
    ASSERT_TRUE(SaveAndReopen(files.Path() + "calculator.cmbl"));
    // After the reopening the fixture's pointers belong to the earlier document. The graph and
    // both boxes are looked up again, and box, time and pos must not be used from here on.
    fit = nullptr;
    const std::vector<uint32_t> graphs = Page()->GetObjectIDsOfType(kStdTypePageGraphCartesian);
    ASSERT_EQ(graphs.size(), 1u);
    graph = dynamic_cast<GUIGraph2D*>(FindObjectByID(graphs[0]));
    ASSERT_NE(graph, nullptr);
    auto* read = OnlyBox<GUIHelperDataInterpCalc>(graph, kStdTypePageHelperDataInterpCalc);
    auto* readFit = OnlyBox<GUIHelperDataCurveFit>(graph, kStdTypePageHelperDataCurveFit);
    ASSERT_NE(read, nullptr);
    ASSERT_NE(readFit, nullptr);
    EXPECT_DOUBLE_EQ(read->mValue, 6.0);
    // The link has two halves that must both come back: the ID held by the calculator, and the
    // calculator's entry among the fit's listeners. With only the first, later changes of the fit
    // would go unnoticed.
    EXPECT_EQ(read->mCurveFitHelperID, readFit->GetID());
    EXPECT_TRUE(readFit->IsBroadcastingTo(read->GetID()));
    EXPECT_DOUBLE_EQ(read->rangeStart, 0.0);
    EXPECT_DOUBLE_EQ(read->rangeEnd, 4.0);
    EXPECT_NEAR(read->mResultX, 2.5, 1e-9);
    EXPECT_EQ(read->lines, lines);
}

TEST_F(InterpCalcTest, ACalculatorFollowsItsCurveFitsBroadcasts)
{
    GUIHelperDataInterpCalc* box = Calculator(6.0);
    Listener listener;
    // The listener joins after the first calculation, so the two broadcasts below account for both
    // messages counted at the end.
    box->AddBroadcastTo(listener.GetID());
    ASSERT_TRUE(fit->IsBroadcastingTo(box->GetID()));
    // The fit changes to 3x and says so.
    model->coefficients = {3.0, 0.0};
    // Writing the coefficients tells nobody, so the fit has to broadcast before the calculator
    // looks again. 3x = 6 then gives 2, and x + 3 = 6 gives 3 below.
    fit->Broadcast(kMsgObjectAnnounced, fit);
    EXPECT_NEAR(box->mResultX, 2.0, 1e-9);
    model->coefficients = {1.0, 3.0};
    fit->Broadcast(kMsgObjectAnnounced, fit);
    EXPECT_NEAR(box->mResultX, 3.0, 1e-9);
    EXPECT_EQ(box->lines[3], XLine(L"3.0000"));
    // Each recalculation tells the calculator's own listeners.
    EXPECT_EQ(std::count(listener.received.begin(), listener.received.end(), int(kMsgObjectAnnounced)), 2);
    // The listener is a local object, so it must leave the calculator's list before it is
    // destroyed.
    box->RemoveBroadcastTo(listener.GetID());
}

TEST_F(InterpCalcTest, TheOptionsRecordLinksToAnotherFitAndLeavesTheRangeAlone)
{
    GColumn* speed = Column(run, L"Speed", {4.0, 4.0, 4.0, 4.0, 4.0}, L"m/s");
    speed->SetPrecision(2);
    speed->SetPrecisionDecimal(true);
    // The second column needs a trace of its own on the graph, as the calculator is about to move
    // to it.
    graph->traces.push_back({time->GetID(), speed->GetID()});
    auto* other = Attach<GUIHelperDataCurveFit>(graph, kStdTypePageHelperDataCurveFit, speed, 0.0, 4.0);
    other->mFunctionModelID = Model(kModelTypeLinear, {-1.0, 4.0})->GetID();   // 4 - x

    GUIHelperDataInterpCalc* box = Calculator(6.0);
    SGUIHelperDataInterpCalcDlgOptions options = box->GetSGUIHelperDataInterpCalcDlgOptions();
    EXPECT_EQ(options.graphID, graph->GetID());
    EXPECT_DOUBLE_EQ(options.rangeStart, 0.0);
    EXPECT_DOUBLE_EQ(options.rangeEnd, 4.0);
    options.curveFitHelperID = other->GetID();
    options.value = 1.0;
    // A range of 10 to 20 would rule out the expected X of 3, so the result further down also
    // shows that these two fields had no effect.
    options.rangeStart = 10.0;
    options.rangeEnd = 20.0;
    box->SetSGUIHelperDataInterpCalcDlgOptions(options);
    EXPECT_EQ(box->traceColumnID, speed->GetID()) << "the trace becomes the fitted column";
    EXPECT_TRUE(other->IsBroadcastingTo(box->GetID()));
    // The old fit still sends its messages here, so the calculator has to tell by the ID whether a
    // message concerns its present fit. Deleting the old fit below tests just that.
    EXPECT_TRUE(fit->IsBroadcastingTo(box->GetID())) << "the earlier fit keeps the ID";
    EXPECT_DOUBLE_EQ(box->rangeStart, 0.0);
    EXPECT_DOUBLE_EQ(box->rangeEnd, 4.0);
    box->UpdateCalculation();
    // 4 - x = 1 gives 3.
    EXPECT_NEAR(box->mResultX, 3.0, 1e-9);
    EXPECT_EQ(box->lines[2], L"Run 1 | Speed: 1.000 m/s");
    // The earlier fit's broadcasts no longer concern it.
    Page()->DeleteChildByID(fit->GetID());
    fit = nullptr;
    DeliverAllPendingMessages();
    EXPECT_NE(FindObjectByID(box->GetID()), nullptr);
}

TEST_F(InterpCalcTest, DeletingItsCurveFitRemovesTheCalculatorAndNothingElseDoes)
{
    GUIHelperDataInterpCalc* box = Calculator(6.0);
    // Kept apart from the box, because the pointer must not be followed once the calculator has
    // been removed.
    const uint32_t id = box->GetID();
    // Another object going leaves it.
    uint32_t otherID = pos->GetID() + 100000;
    // The message carries a pointer to the deleted object's ID, and the calculator compares that
    // with its own fit's.
    box->Message(kMsgObjectDeleted, &otherID);
    DeliverAllPendingMessages();
    ASSERT_NE(FindObjectByID(id), nullptr);
    // Its fit going removes it from the page.
    uint32_t fitID = fit->GetID();
    // The calculator's removal is checked only after the pending messages have been delivered.
    Page()->DeleteChildByID(fitID);
    fit = nullptr;
    DeliverAllPendingMessages();
    EXPECT_EQ(FindObjectByID(id), nullptr);
    // Being gone by ID is not enough; the graph must not list it among its subordinates either.
    EXPECT_TRUE(graph->GetSubordinateObjects(kStdTypePageHelperDataInterpCalc).empty());
}

TEST_F(InterpCalcTest, TheOptionsDialogShowsThePreviewAndAppliesTheRecordOnOK)
{
    GUIHelperDataInterpCalc* box = Calculator(6.0);
    SGUIHelperDataInterpCalcDlgOptions options = box->GetSGUIHelperDataInterpCalcDlgOptions();
    // The preview is worked out from the record alone. The changes to options below are never
    // applied to the box, which keeps its 6.0.
    EXPECT_EQ(GUIHelperDataInterpCalc::GetPreviewText(options), L"Run 1 | Time = 2.5000 s");
    options.value = 100.0;
    EXPECT_EQ(GUIHelperDataInterpCalc::GetPreviewText(options), K(L"IDSX_INTERPCALC_BAD_VALUE"));
    options.curveFitHelperID = 0;
    // Without a fit the preview is empty, which differs from the bad-value text for a fit that
    // does not reach the value.
    EXPECT_EQ(GUIHelperDataInterpCalc::GetPreviewText(options), L"");

    const uint32_t countBefore = box->calculationCount;
    {
        ScriptedDialogs dialogs({-5});
        EXPECT_TRUE(EditHelperDataInterpCalcOptions(Page(), {box}));
        ASSERT_EQ(dialogs.Shown().size(), 1u);
        EXPECT_EQ(dialogs.Shown()[0].kind, L"GUIHelperDataInterpCalcDlg");
        // The dialog starts from the box's own options, so it shows the X for 6.0 and not the text
        // for the local record's 100.
        EXPECT_EQ(dialogs.Shown()[0].text, L"Run 1 | Time = 2.5000 s");
    }
    EXPECT_GT(box->calculationCount, countBefore) << "a confirmed dialog recomputes";
    {
        ScriptedDialogs dialogs({-6});
        // The other scripted answer makes the edit return false.
        EXPECT_FALSE(EditHelperDataInterpCalcOptions(Page(), {box}));
    }
}

TEST_F(InterpCalcTest, ANewCalculatorTakesOverThePreviousOnesFitAndValue)
{
    GUIHelperDataInterpCalc* first = Calculator(6.0);
    auto* second = dynamic_cast<GUIHelperDataInterpCalc*>(CreateUIObjectByType(kStdTypePageHelperDataInterpCalc, Page()));
    ASSERT_NE(second, nullptr);
    // A fresh calculator has no value and no fit, so whatever it holds after the copy came from
    // the first one.
    EXPECT_TRUE(std::isnan(second->mValue));
    EXPECT_EQ(second->mCurveFitHelperID, 0u);
    second->CopyFromMostRecentlyCreated(first);
    EXPECT_DOUBLE_EQ(second->mValue, 6.0);
    EXPECT_EQ(second->mCurveFitHelperID, fit->GetID());
    // Copying the ID alone would leave the second calculator deaf to changes; it also has to be
    // entered as a listener of the fit.
    EXPECT_TRUE(fit->IsBroadcastingTo(second->GetID()));
    delete second;
}

TEST_F(InterpCalcTest, AnXColumnOfTimesOfDayShowsATimeOfDayWithoutUnits)
{
    // Fixes the time zone, so the expected text does not depend on the machine running the test.
    ScopedTimeZone zone("UTC");
    ASSERT_TRUE(time->SetDataType(kColumnDataTime));
    time->timeOfDayFormat = L"hh:mm:ss";
    time->startTime = 3600;
    GUIHelperDataInterpCalc* box = Calculator(6.0);
    EXPECT_NEAR(box->mResultX, 2.5, 1e-9);
    // 2.5 s after the start, shown in whole seconds.
    EXPECT_EQ(box->lines[3], L"Run 1 | Time: " + ConvertToTimeOfDayFormat(2, time->timeOfDayFormat, 3600, true) + L" ");
    // The unit s of the Time column is left out for a time of day; only the blank before it
    // remains at the end of the line.
    EXPECT_EQ(box->lines[3].find(L" s"), cppstring::npos);
}

TEST_F(InterpCalcTest, TheLinkFollowsItsBoxWhenIDsAreRemapped)
{
    GUIHelperDataInterpCalc* box = Calculator(6.0);
    auto* other = Attach<GUIHelperDataCurveFit>(graph, kStdTypePageHelperDataCurveFit, pos, 0.0, 4.0);
    other->mFunctionModelID = model->GetID();
    // The old ID comes first, the new one second. Both fits use the same model, so the X stays 2.5
    // whichever one is linked.
    GObjectIDPair pair{fit->GetID(), other->GetID()};
    box->Message(kMsgRemapID, &pair);
    EXPECT_EQ(box->mCurveFitHelperID, other->GetID());
    EXPECT_TRUE(other->IsBroadcastingTo(box->GetID()));
    // A calculator read before its box joins it at its next calculation.
    other->RemoveBroadcastTo(box->GetID());
    // A calculation also restores a missing listener entry, which is what a calculator relies on
    // when its fit did not exist yet as it was read.
    box->UpdateCalculation();
    EXPECT_TRUE(other->IsBroadcastingTo(box->GetID()));
    EXPECT_NEAR(box->mResultX, 2.5, 1e-9);
}

TEST_F(InterpCalcTest, TheBracketLineIsDrawnFromTheTracePointAtTheXFound)
{
    GUIHelperDataInterpCalc* box = Calculator(6.0);
    box->SetHelperColor(GColor(0xFFFF, 0, 0, 0xFFFF, 2));
    // The centre of these bounds is (5.5, 1.75), the far end of the bracket line.
    box->SetXBounds(GRealRect(5.0, 1.5, 6.0, 2.0));
    // Looks at a 3 by 3 patch of points 1/72 apart, so a line drawn slightly to one side is still
    // found. Strong red with little green counts as a hit; a white background fails because its
    // green is high.
    auto redNear = [](GraphImage& image, const GRealPoint& at) {
        bool red = false;
        for (double dy : {-1.0, 0.0, 1.0})
            for (double dx : {-1.0, 0.0, 1.0})
            {
                const uint32_t pixel = image.PixelAt(GRealPoint(at.x + dx / 72.0, at.y + dy / 72.0));
                red = red || (((pixel >> 16) & 0xFF) > 0xC0 && ((pixel >> 8) & 0xFF) < 0xA0);
            }
        return red;
    };
    // From the trace at x = 2.5 (y = 6) to the box's centre, in the graph's coordinates.
    GraphImage image;
    // The element areas have to be laid out before drawing, and before DataPointToPixel can turn
    // the data point into a place on the image.
    graph->ResizeElementAreas(&image.context);
    box->XDrawSubordinateData(&image.context);
    const GRealPoint start = graph->DataPointToPixel(GRealPoint(2.5, 6.0), false);
    // The box's centre less 1.0 each way, which turns page coordinates into the graph's.
    const GRealPoint end(5.5 - 1.0, 1.75 - 1.0);
    // The samples stay away from both ends, where the trace point or the box itself could lie over
    // the line.
    for (double f : {0.1, 0.5, 0.9})
        EXPECT_TRUE(redNear(image, GRealPoint(start.x + f * (end.x - start.x), start.y + f * (end.y - start.y)))) << f;

    // No X found: no line.
    box->mValue = 50.0;
    box->UpdateCalculation();
    // A new image, since the line drawn before would still be visible on the first one.
    GraphImage blank;
    graph->ResizeElementAreas(&blank.context);
    box->XDrawSubordinateData(&blank.context);
    EXPECT_FALSE(redNear(blank, GRealPoint((start.x + end.x) / 2.0, (start.y + end.y) / 2.0)));
}
