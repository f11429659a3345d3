// Examine as the application sees it: the records of 246 and 247 to the page,
// linked graphs following, 561 to the readout box, the switch messages and
// the box they keep, nudge steps, a table's selection (122) and the
// interpolation calculator.
#include "tests/graphexamine/ExamineTestSupport.h"

#include "core/analysis/GUIHelperDataCurveFit.h"
#include "core/analysis/GUIHelperDataInterpCalc.h"
#include "core/menus/GCommandDispatch.h"

#include <limits>

namespace
{
// The fixture catches messages on two routes. One recorder is a child of the page and records what
// the page is sent, the other is registered with the graph and records what the graph broadcasts.
// A test can therefore tell which of the two was told, and in what order.
class ExamineMessages : public ExamineTest
{
protected:
    ExamineMessages()
    {
        // The fixture keeps only a plain pointer to this recorder and never deletes it. The
        // listener is no page child, so the fixture holds it in a unique_ptr instead.
        recorder = new ExamineRecorder();
        Page()->AppendChild(recorder);
        graph->AddBroadcastTo(listener->GetID());
    }
    // The page's objects of the type.
    size_t PageObjectsOfType(int type) const
    {
        size_t n = 0;
        for (GStdObject* child : Page()->GetChildren())
            n += child->GetStdType() == type ? 1 : 0;
        return n;
    }
    ExamineRecorder* recorder = nullptr;   // a page object: sees 246 and 247
    // Must stay declared before listener: members are initialised in the order of declaration, and
    // listener takes its pointer from here.
    std::unique_ptr<ExamineRecorder> ownedListener = std::make_unique<ExamineRecorder>();
    ExamineRecorder* listener = ownedListener.get();   // the graph's listener: sees 561
};
}   // namespace

TEST_F(ExamineMessages, ExaminingTellsTheReadoutBoxAndThePageInOrder)
{
    GColumn* second = AddTraceOf(L"Run 2", {0, 2, 4}, {1, 2, 3});
    GColumn* velocity = NewColumn(run, L"Velocity", {0, 2, 4, 6, 8}, L"m/s");
    // Velocity lies in the same data set as the fixture's position column, so the record has to
    // name run twice, once for each trace.
    graph->AddTrace(velocity->GetID(), time->GetID());   // a second trace of run 1
    graph->showPoints = true;
    graph->UpdateExamineAtPoint(GRealPoint(2.2, 30.0));

    ASSERT_EQ(listener->points.size(), 1u);
    EXPECT_EQ(listener->points[0], GRealPoint(2.2, 30.0));
    ASSERT_EQ(recorder->infos.size(), 2u);
    // The whole sequence is compared, so an extra message or a swapped pair fails as well as a
    // missing one.
    const std::vector<int> order(recorder->received.begin(), recorder->received.end());
    EXPECT_EQ(order, (std::vector<int>{246, 247}));
    const GExamineInfo& info = recorder->infos[1];
    EXPECT_EQ(info.graphID, graph->GetID());
    // The record carries the X as it was asked for. 2.2 is not pulled to the stored row at 2,
    // since only the entries are tied to rows.
    EXPECT_EQ(info.point, GRealPoint(2.2, 30.0));
    EXPECT_EQ(info.xColumnName, time->GetNameWithUnits());
    EXPECT_EQ(info.xUnits, L"s");
    // One data set per trace, repeated for traces of the same set.
    GStdObject* run2 = second->GetParent();
    EXPECT_EQ(info.dataSetIDs, (std::vector<uint32_t>{run->GetID(), run2->GetID(), run->GetID()}));
    EXPECT_EQ(graph->examinePoint, GRealPoint(2.2, 30.0));
    // Three traces give three entries, although they come from only two data sets.
    EXPECT_EQ(graph->examinePoints.size(), 3u);
}

TEST_F(ExamineMessages, AHiddenDataSetIsLeftOutOfTheRecord)
{
    GColumn* second = AddTraceOf(L"Run 2", {0, 2, 4}, {1, 2, 3});
    // The data set is hidden, not the column. The record is then built directly, so the test needs
    // neither a switch nor a message.
    second->GetParent()->SetVisible(false);
    GExamineInfo info;
    graph->BuildExamineInfo(GRealPoint(1.0, 0.0), &info);
    EXPECT_EQ(info.dataSetIDs, std::vector<uint32_t>{run->GetID()});
}

TEST_F(ExamineMessages, WithBothSwitchesOffNothingMovesOrIsSent)
{
    // A starting point that differs from both possible results: the update would give 3.0, and a
    // nudge from 1.0 would step to 2.0.
    graph->examinePoint = GRealPoint(1.0, 1.0);
    graph->UpdateExamineAtPoint(GRealPoint(3.0, 0.0));
    graph->NudgeExamine(true);
    EXPECT_TRUE(recorder->received.empty());
    EXPECT_TRUE(listener->points.empty());
    EXPECT_EQ(graph->examinePoint, GRealPoint(1.0, 1.0));
}

TEST_F(ExamineMessages, AnXLinkedGraphOfTheSameXColumnFollows)
{
    // Following needs a link and the same X column. Linked has both, unlinked lacks the link and
    // otherColumn lacks the shared column, so each graph that must stay put fails exactly one
    // condition.
    GUIGraph2D* linked = NewGraph(GRealRect(1.0, 6.0, 7.0, 10.0));
    linked->SetBaseColumnID(time->GetID(), true);
    linked->AddTrace(pos->GetID(), time->GetID());
    linked->showPoints = true;
    GUIGraph2D* unlinked = NewGraph(GRealRect(8.0, 1.0, 14.0, 5.0));
    unlinked->SetBaseColumnID(time->GetID(), true);
    unlinked->AddTrace(pos->GetID(), time->GetID());
    unlinked->showPoints = true;
    GColumn* otherX = NewColumn(run, L"Other", {0, 1, 2, 3, 4});
    GUIGraph2D* otherColumn = NewGraph(GRealRect(8.0, 6.0, 14.0, 10.0));
    otherColumn->SetBaseColumnID(otherX->GetID(), true);
    otherColumn->AddTrace(pos->GetID(), otherX->GetID());
    otherColumn->showPoints = true;
    // The link is set on the graph that follows and names the graph it follows, not the other way
    // round.
    for (GUIGraph2D* g : {linked, otherColumn})
        g->AddXLinkIDs({graph->GetID()});

    graph->showPoints = true;
    graph->UpdateExamineAtPoint(GRealPoint(2.9, 0.0));
    EXPECT_EQ(linked->examinePoint, GRealPoint(2.9, 0.0));
    ASSERT_EQ(linked->examinePoints.size(), 1u);
    // The follower works out its own entries: 2.9 is nearest to the stored X 3, which is row 3.
    EXPECT_EQ(linked->examinePoints[0].row, 3);
    EXPECT_NE(unlinked->examinePoint, GRealPoint(2.9, 0.0));
    EXPECT_NE(otherColumn->examinePoint, GRealPoint(2.9, 0.0));
}

// --- Switch messages and the readout box ---------------------------------------------------

TEST_F(ExamineMessages, TheSwitchMessagesKeepTheReadoutBox)
{
    // Looks up the box anew on each call and gives 0 when the graph broadcasts to none, so a later
    // call shows whether the link was kept or dropped.
    auto box = [this]() { return graph->FindBroadcastToOfType(kStdTypePageHelperPointsTangent); };
    // Stored while both switches are off, so no entries are made yet. Message 212 must use this
    // point, and X 2 is row 2.
    graph->examinePoint = GRealPoint(2.0, 0.0);

    graph->Message(212, nullptr);
    EXPECT_TRUE(graph->showPoints);
    const uint32_t first = box();
    ASSERT_NE(first, 0u);
    auto* helper = dynamic_cast<GUIObject*>(FindObjectByID(first));
    ASSERT_NE(helper, nullptr);
    EXPECT_EQ(helper->GetSubordinateToID(), graph->GetID());
    // Switched on, the entries are computed at the stored point.
    ASSERT_EQ(graph->examinePoints.size(), 1u);
    EXPECT_EQ(graph->examinePoints[0].row, 2);

    graph->Message(215, nullptr);
    EXPECT_TRUE(graph->showTangent);
    EXPECT_EQ(box(), first);   // one box for both
    EXPECT_EQ(graph->tangentPoints.size(), 1u);

    // The points are still shown, so the box has to survive the end of the tangent. It goes only
    // when the second switch is off too.
    graph->Message(216, nullptr);
    EXPECT_FALSE(graph->showTangent);
    EXPECT_EQ(box(), first);

    graph->Message(213, nullptr);
    EXPECT_FALSE(graph->showPoints);
    EXPECT_EQ(box(), 0u);
    // At this stage the graph has dropped the box, but the object still exists and can be found by
    // its ID. It leaves the page only when the tagged children are deleted below.
    EXPECT_TRUE(FindObjectByID(first)->IsTagged());
    // Switching off leaves the entries as they were.
    EXPECT_EQ(graph->examinePoints.size(), 1u);
    DeleteTaggedChildren(Page());
    EXPECT_EQ(PageObjectsOfType(kStdTypePageHelperPointsTangent), 0u);
}

TEST_F(ExamineMessages, InterpolationOnAlsoTurnsExamineOn)
{
    struct Case
    {
        bool points, tangent;
        int message;
        bool pointsAfter, tangentAfter, interpolateAfter;
    };
    const Case cases[] = {
        {false, false, 234, true, false, true},   // as 212
        {false, true, 234, true, true, true},
        {true, false, 235, true, false, false},
        {true, true, 213, false, true, false},    // 213 turns interpolation off too
    };
    for (const Case& c : cases)
    {
        graph->showPoints = c.points;
        graph->showTangent = c.tangent;
        // Starts interpolation in the state opposite to the one expected, off before 234 and on
        // before 235 and 213, so each message has something to change.
        graph->interpolate = c.message != 234;
        graph->Message(c.message, nullptr);
        EXPECT_EQ(graph->showPoints, c.pointsAfter) << c.message;
        EXPECT_EQ(graph->showTangent, c.tangentAfter) << c.message;
        EXPECT_EQ(graph->interpolate, c.interpolateAfter) << c.message;
        // The box is wanted as long as either switch is on. In the last row 213 ends the points
        // but the tangent remains, so the box must remain too.
        EXPECT_EQ(graph->FindBroadcastToOfType(kStdTypePageHelperPointsTangent) != 0,
                  c.pointsAfter || c.tangentAfter)
            << c.message;
    }
}

TEST_F(ExamineMessages, ACollectionThatStopsExaminesAgain)
{
    graph->showPoints = true;
    // The data ends at X 4, so 5.0 is examined at the last row, row 4. Once a row at X 5 exists
    // the same stored point must give row 5.
    graph->SetExaminePoint(GRealPoint(5.0, 0.0));
    EXPECT_EQ(graph->examinePoints[0].row, 4);
    // Both columns get a value. With only one of them longer, row 5 would have no pair to plot.
    pos->AppendValue(25.0);
    time->AppendValue(5.0);
    // Drops what the earlier steps recorded, so the single point counted below comes from message
    // 308.
    listener->points.clear();
    graph->Message(308, nullptr);
    ASSERT_EQ(listener->points.size(), 1u);
    EXPECT_EQ(graph->examinePoints[0].row, 5);
}

// --- Nudge -----------------------------------------------------------------------------------

TEST_F(ExamineMessages, NudgeStepsWithoutInterpolation)
{
    // X with a repeat; a second trace on a finer grid takes part only while plotted.
    GColumn* stepsX = nullptr;
    GColumn* steps = AddTraceOf(L"Steps", {0, 1, 1, 2, 4}, {0, 1, 2, 3, 4}, &stepsX);
    // Replaces the fixture's position trace. Its rows at 0, 1, 2, 3 and 4 would otherwise offer
    // steps of their own, such as 3 after 2.
    graph->SetYColumns({});
    graph->SetTraceIDPairs(Pairs({{stepsX, steps}}), true);
    graph->SetBaseColumnID(stepsX->GetID(), true);
    graph->showPoints = true;
    struct Case
    {
        double from;
        bool forward;
        double to;
    };
    // A step goes to the next different stored X, not to the next row. From 1.0 forward, rows 1
    // and 2 both hold 1, so the result is 2. From 3.5 backward the largest stored X below is 2.
    const Case cases[] = {
        {1.0, true, 2.0},    // over the repeated 1
        {2.0, true, 4.0},
        {4.0, true, 4.0},    // the last row: stays
        {4.0, false, 2.0},
        {2.0, false, 1.0},
        {1.0, false, 0.0},
        {0.0, false, 0.0},   // the first row: stays
        {1.3, true, 2.0},    // between rows: to the next stored X
        {1.3, false, 1.0},   // and back to the one just passed
        {3.5, false, 2.0},
    };
    for (const Case& c : cases)
    {
        graph->SetExaminePoint(GRealPoint(c.from, 0.5));
        // Setting the point may have been recorded too, so the list is emptied and the count
        // covers the nudge alone.
        recorder->received.clear();
        graph->NudgeExamine(c.forward);
        EXPECT_DOUBLE_EQ(graph->examinePoint.x, c.to) << c.from << (c.forward ? " forward" : " back");
        // A nudge moves X only, and the Y of the examine point is carried along unchanged.
        EXPECT_DOUBLE_EQ(graph->examinePoint.y, 0.5);
        // Also a step that stays is broadcast again.
        EXPECT_EQ(recorder->Count(246), 1u) << c.from;
    }

    // A column that runs backwards is walked backwards.
    GColumn* downX = nullptr;
    GColumn* down = AddTraceOf(L"Down", {4, 3, 1}, {0, 0, 0}, &downX);
    graph->SetTraceIDPairs(Pairs({{downX, down}}), true);
    graph->SetBaseColumnID(downX->GetID(), true);
    graph->SetExaminePoint(GRealPoint(3.0, 0.0));
    // Forward means towards larger X, whatever the row order: from 3 in row 1 it goes to 4 in row
    // 0. The two steps back then pass 3 and end at 1.
    graph->NudgeExamine(true);
    EXPECT_DOUBLE_EQ(graph->examinePoint.x, 4.0);
    graph->NudgeExamine(false);
    graph->NudgeExamine(false);
    EXPECT_DOUBLE_EQ(graph->examinePoint.x, 1.0);
    graph->SetTraceIDPairs(Pairs({{stepsX, steps}}), true);
    graph->SetBaseColumnID(stepsX->GetID(), true);

    // With the finer trace plotted too the smallest step wins.
    GColumn* fine = AddTraceOf(L"Fine", {0, 0.5, 1.5, 3}, {0, 0, 0, 0});
    (void)fine;
    // From 1.0 the coarse trace offers 2 and the fine one 1.5, so the point stops at 1.5.
    graph->SetExaminePoint(GRealPoint(1.0, 0.0));
    graph->NudgeExamine(true);
    EXPECT_DOUBLE_EQ(graph->examinePoint.x, 1.5);
}

TEST_F(ExamineMessages, NudgeStepsOneDevicePixelWithInterpolation)
{
    // 72 pixels to a page unit make the 4-unit axis 288 pixels long. All the expected steps in the
    // table are built on that number.
    SetPagePixels(72.0);
    graph->showPoints = true;
    graph->interpolate = true;
    struct Case
    {
        double min, max;
        bool log;
        double from;
        bool forward;
        double to;
    };
    // The X axis is 4 page units, 288 pixels, long.
    const Case cases[] = {
        {0, 10, false, 5.0, true, 5.0 + 10.0 / 288.0},
        {0, 10, false, 5.0, false, 5.0 - 10.0 / 288.0},
        {0, 1000, false, 5.0, true, 5.0 + 1000.0 / 288.0},
        {10, 0, false, 5.0, true, 5.0 + 10.0 / 288.0},   // reversed: forward still grows X
        {1, 1000, true, 10.0, true, 10.0 * std::pow(10.0, 3.0 / 288.0)},
        {1, 1000, true, 10.0, false, 10.0 / std::pow(10.0, 3.0 / 288.0)},
    };
    // On a linear axis one pixel is the range divided by 288, so 0..10 gives about 0.0347. On a
    // logarithmic axis it is a factor: 1..1000 spans three decades, so a step multiplies or
    // divides by 10^(3/288), about 1.024, and 10 becomes about 10.24.
    for (const Case& c : cases)
    {
        graph->xAxis.min = c.min;
        graph->xAxis.max = c.max;
        graph->xAxis.isLog = c.log;
        graph->SetExaminePoint(GRealPoint(c.from, 0.0));
        graph->NudgeExamine(c.forward);
        EXPECT_NEAR(graph->examinePoint.x, c.to, 1e-9 * c.to) << c.min << ".." << c.max;
    }
    // Twice as many pixels per unit: half the step.
    SetPagePixels(144.0);
    // The last case left a logarithmic axis of 1..1000, so all three settings are put back. The
    // axis now has 576 pixels and a step is 10/576, about 0.0174.
    graph->xAxis.min = 0;
    graph->xAxis.max = 10;
    graph->xAxis.isLog = false;
    graph->SetExaminePoint(GRealPoint(5.0, 0.0));
    graph->NudgeExamine(true);
    EXPECT_NEAR(graph->examinePoint.x, 5.0 + 10.0 / 576.0, 1e-9);
}

TEST_F(ExamineMessages, TheArrowKeysNudgeWhileExamining)
{
    graph->showPoints = true;
    graph->SetExaminePoint(GRealPoint(2.0, 0.0));
    // The key code travels by address, so it needs a variable that lives through the call.
    int32_t right = kPageKeyRight;
    // The result is 1 when the graph used the key. With examining off it is 0 and the point stays
    // where it was, as the end of the test checks.
    EXPECT_EQ(graph->Message(kMsgPageKey, &right), 1);
    EXPECT_DOUBLE_EQ(graph->examinePoint.x, 3.0);
    int32_t left = kPageKeyLeft;
    // Interpolation is not turned on, so each key press moves one stored row: 3 to 2, then 2 to 1.
    graph->Message(kMsgPageKey, &left);
    graph->Message(kMsgPageKey, &left);
    EXPECT_DOUBLE_EQ(graph->examinePoint.x, 1.0);
    graph->showPoints = false;
    EXPECT_EQ(graph->Message(kMsgPageKey, &right), 0);
    EXPECT_DOUBLE_EQ(graph->examinePoint.x, 1.0);
}

// --- Table selection ---------------------------------------------------------------------------

TEST_F(ExamineMessages, ATableSelectionOfTheBaseColumnBecomesTheGraphsSelection)
{
    const GRealRect before(7.0, 0.0, 8.0, 0.0);
    // A selection that none of the messages would produce, so an ignored message can be told from
    // one that was taken.
    graph->selectionRect = before;
    const double nan = std::numeric_limits<double>::quiet_NaN();
    struct Case
    {
        uint32_t column;
        uint32_t sender;
        double last;
        bool taken;
    };
    // Each refused row breaks one condition only. The accepted row has to come last, because it
    // overwrites the selection that the refused rows are compared with.
    const Case cases[] = {
        {pos->GetID(), 999, 3.0, false},              // not the base column
        {time->GetID(), graph->GetID(), 3.0, false},  // sent by the graph itself
        {time->GetID(), 999, nan, false},             // not a finite range
        {time->GetID(), 999, 3.0, true},
    };
    for (const Case& c : cases)
    {
        GTableSelectionInfo info{c.column, 1.0, c.last, c.sender};
        graph->Message(122, &info);
        if (c.taken)
        {
            // The first and last value become the left and right edges. The message has no Y
            // range, and both Y edges are set to -1.
            EXPECT_EQ(graph->selectionRect, GRealRect(1.0, -1.0, 3.0, -1.0));
            EXPECT_TRUE(graph->hasSelection);
        }
        else
            EXPECT_EQ(graph->selectionRect, before) << c.column << " from " << c.sender;
    }
}

// --- Interpolation calculator ------------------------------------------------------------------

namespace
{
// Adds what the calculator needs to the examine fixture: a curve fit on the graph and the menu
// command that starts the calculator.
class InterpCalc : public ExamineMessages
{
protected:
    // A curve-fit box on the position trace.
    GUIHelperDataCurveFit* AddCurveFit()
    {
        auto* fit = dynamic_cast<GUIHelperDataCurveFit*>(CreateUIObjectByType(kStdTypePageHelperDataCurveFit, Page()));
        // A fatal ASSERT works only in functions returning void, so this check merely reports the
        // failure and the function goes on.
        EXPECT_NE(fit, nullptr);
        graph->AddHelperDataObjectWithOffset(fit, pos);
        return fit;
    }
    // Analyze › Interpolate, as the menu gives it.
    static void Interpolate()
    {
        // A failed ASSERT leaves only this helper, not the test that called it.
        ASSERT_TRUE(DispatchMenuCommand(L"Intc", false));
        // The command may leave messages waiting, so they are delivered before the test looks at
        // the page.
        DeliverAllPendingMessages();
    }
};
}   // namespace

TEST_F(InterpCalc, AConfirmedCalculatorStaysLinkedToTheFirstCurveFit)
{
    GUIHelperDataCurveFit* fit = AddCurveFit();
    // The column's cached value becomes the calculator's starting value, as the check of mValue
    // shows.
    pos->SetCachedValue(2.5);
    // The answers are scripted before the command runs. Here -5 confirms the dialog, and -6 in the
    // next test cancels it.
    ScriptedDialogs dialogs({-5});
    Interpolate();

    ASSERT_EQ(dialogs.Shown().size(), 1u);
    EXPECT_EQ(dialogs.Shown()[0].kind, L"GUIHelperDataInterpCalcDlg");
    ASSERT_EQ(PageObjectsOfType(kStdTypePageHelperDataInterpCalc), 1u);
    const std::vector<GUIObject*> calculators = graph->GetSubordinateObjects(kStdTypePageHelperDataInterpCalc);
    ASSERT_EQ(calculators.size(), 1u);
    auto* calculator = dynamic_cast<GUIHelperDataInterpCalc*>(calculators[0]);
    ASSERT_NE(calculator, nullptr);
    // The link is kept at both ends: the calculator holds the fit's ID, and the fit broadcasts to
    // the calculator.
    EXPECT_EQ(calculator->mCurveFitHelperID, fit->GetID());
    EXPECT_TRUE(fit->IsBroadcastingTo(calculator->GetID()));
    EXPECT_DOUBLE_EQ(calculator->mValue, 2.5);
    EXPECT_EQ(calculator->traceColumnID, pos->GetID());
}

TEST_F(InterpCalc, ACancelledDialogLeavesNoCalculator)
{
    // Without a fit no dialog would come up at all, and the test would pass without any
    // cancelling.
    AddCurveFit();
    ScriptedDialogs dialogs({-6});
    Interpolate();
    EXPECT_EQ(dialogs.Shown().size(), 1u);
    // A calculator could be left behind in three places: among the page's objects, among the
    // graph's subordinates and in its broadcast list. All three are checked.
    EXPECT_EQ(PageObjectsOfType(kStdTypePageHelperDataInterpCalc), 0u);
    EXPECT_TRUE(graph->GetSubordinateObjects(kStdTypePageHelperDataInterpCalc).empty());
    EXPECT_EQ(graph->FindBroadcastToOfType(kStdTypePageHelperDataInterpCalc), 0u);
}

TEST_F(InterpCalc, WithoutACurveFitNothingIsMadeOrAsked)
{
    // The scripted answer would confirm, so a missing calculator can only be due to the missing
    // fit.
    ScriptedDialogs dialogs({-5});
    Interpolate();
    EXPECT_TRUE(dialogs.Shown().empty());
    EXPECT_EQ(PageObjectsOfType(kStdTypePageHelperDataInterpCalc), 0u);
}
