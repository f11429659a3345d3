// The graph's analysis commands: examine and tangent switch the readout
// box, integral and statistics make one box per chosen column (asking only
// when there is a choice, with the latest run preselected), each command
// through the page as one undo step.
#include "tests/graphs/HelperTestSupport.h"

#include "core/dialogs/GDialogs.h"
#include "core/menus/GCommandDispatch.h"
#include "core/sources/GFunctionModel.h"
#include "tests/support/CurveFitDialogHost.h"
#include "core/analysis/GUIHelperDataIntegral.h"
#include "core/analysis/GUIHelperDataStatistics.h"

namespace
{
// Commands are run on a graph that plots one column of one of two runs, and the tests then look
// for the helper boxes attached to it. They enter either directly, through DoAnalysisCommand and
// CreateNewHelperData, or through the menu codes, where undo steps can be counted too. A callback
// installed with SetSelectNamesDialogEditor stands in for the user in the column chooser: it
// counts how often it is asked, or records the preselection and replaces it.
class AnalysisCommandTest : public HelperTest
{
protected:
    // Both runs have Time and Position columns, but only the older run's Position is plotted at
    // first, so a command has a single candidate until a test adds traces.
    void SetUp() override
    {
        older = AddDataSet(L"Run 1");
        latest = AddDataSet(L"Run 2");
        x = Column(older, L"Time", {0.0, 1.0, 2.0});
        first = Column(older, L"Position", {1.0, 2.0, 3.0});
        x2 = Column(latest, L"Time", {0.0, 1.0, 2.0});
        second = Column(latest, L"Position", {2.0, 3.0, 4.0});
        third = Column(latest, L"Velocity", {1.0, 1.0, 1.0});
        graph = GraphOf(x, first);
    }
    // The callbacks capture locals of the test body by reference. Replacing them with an empty one
    // keeps a later chooser from calling into variables that are gone.
    ~AnalysisCommandTest() override { SetSelectNamesDialogEditor(GSelectNamesDialogEditor()); }
    void MarkLatest(GDataSet* dataSet)
    {
        // The comparison marks the given run and clears the other, so nullptr leaves neither
        // marked as latest.
        for (GDataSet* d : {older, latest})
            d->Latest = d == dataSet;
    }
    // The cast yields nullptr for an object that is not a GUIHelperData. The tests use the entries
    // without checking, so the type passed in has to be one of the helper data types.
    std::vector<GUIHelperData*> Boxes(int type) const
    {
        std::vector<GUIHelperData*> boxes;
        for (GUIObject* object : graph->GetSubordinateObjects(type))
            boxes.push_back(dynamic_cast<GUIHelperData*>(object));
        return boxes;
    }
    GDataSet* older = nullptr;
    GDataSet* latest = nullptr;
    GColumn* x = nullptr;
    GColumn* first = nullptr;
    GColumn* x2 = nullptr;
    GColumn* second = nullptr;
    GColumn* third = nullptr;
    GUIGraph2D* graph = nullptr;
};

TEST_F(AnalysisCommandTest, OnePlottedColumnGetsItsBoxWithoutAsking)
{
    int asked = 0;
    SetSelectNamesDialogEditor([&](std::vector<int32_t>*) { ++asked; });
    EXPECT_TRUE(graph->DoAnalysisCommand(218));
    // With one plotted column there is no choice to make, so the callback must not have run.
    EXPECT_EQ(asked, 0);
    const std::vector<GUIHelperData*> boxes = Boxes(kStdTypePageHelperDataIntegral);
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_EQ(boxes[0]->traceColumnID, first->GetID());
    EXPECT_TRUE(boxes[0]->rangeSet);
    EXPECT_EQ(boxes[0]->lines.size(), 2u);
}

TEST_F(AnalysisCommandTest, TheCurveFitCommandRunsItsDialogOnTheOnlyPlottedColumn)
{
    int asked = 0;
    SetSelectNamesDialogEditor([&](std::vector<int32_t>*) { ++asked; });
    const uint32_t undoBefore = fBrain.Get()->GetUndoCount();
    {
        // The block ends the scripted dialog's life before the next one is set up, so each script
        // and its Opened count start afresh.
        ScriptedCurveFitDialog dialog({FitAndConfirm(kModelTypeLinear)});
        ASSERT_TRUE(DispatchMenuCommand(L"CvFt", false));
        EXPECT_EQ(dialog.Opened(), 1);
    }
    EXPECT_EQ(asked, 0) << "one plotted column: nothing to choose";
    const std::vector<GUIHelperData*> fits = Boxes(kStdTypePageHelperDataCurveFit);
    ASSERT_EQ(fits.size(), 1u);
    EXPECT_EQ(fits[0]->traceColumnID, first->GetID());
    EXPECT_EQ(fBrain.Get()->GetUndoCount(), undoBefore + 1);
    // A cancelled dialog makes no box and no undo step.
    {
        ScriptedCurveFitDialog dialog({CancelCurveFit()});
        ASSERT_TRUE(DispatchMenuCommand(L"CvFt", false));
        EXPECT_EQ(dialog.Opened(), 1);
    }
    EXPECT_EQ(Boxes(kStdTypePageHelperDataCurveFit).size(), 1u);
    // The count is compared with the value from before the first fit: the confirmed fit added one
    // step and the cancelled one must add none.
    EXPECT_EQ(fBrain.Get()->GetUndoCount(), undoBefore + 1);
}

TEST_F(AnalysisCommandTest, TheColumnsOfTheLatestRunArePreselected)
{
    // The chooser works with positions in this list: 0 is the older run's Position, 1 and 2 are
    // the latest run's Position and Velocity.
    graph->traces = {{x->GetID(), first->GetID()}, {x2->GetID(), second->GetID()}, {x2->GetID(), third->GetID()}};
    MarkLatest(latest);
    std::vector<int32_t> offered;
    // The preselection is copied before it is overwritten, so the test sees what was offered and
    // still picks something different.
    SetSelectNamesDialogEditor([&](std::vector<int32_t>* chosen) {
        offered = *chosen;
        *chosen = {0, 2};
    });
    // One answer for each of the three CreateNewHelperData calls below, in order; the last belongs
    // to the cancelled call.
    ScriptedDialogs dialogs({-5, -5, -6});
    const std::vector<uint32_t> made = graph->CreateNewHelperData(kStdTypePageHelperDataStatistics);
    // Positions 1 and 2 are the two traces from the run marked as latest.
    EXPECT_EQ(offered, (std::vector<int32_t>{1, 2}));
    ASSERT_EQ(dialogs.Shown().size(), 1u);
    EXPECT_EQ(dialogs.Shown()[0].title, K(L"IDSX_SELECT_STATISTICS_COLUMNS"));
    ASSERT_EQ(made.size(), 2u);
    const std::vector<GUIHelperData*> boxes = Boxes(kStdTypePageHelperDataStatistics);
    ASSERT_EQ(boxes.size(), 2u);
    // The boxes follow the choice of 0 and 2, not the preselection of 1 and 2.
    EXPECT_EQ(boxes[0]->traceColumnID, first->GetID());
    EXPECT_EQ(boxes[1]->traceColumnID, third->GetID());
    // Each on its own spot of the cascade.
    EXPECT_NE(boxes[0]->GetXBounds().left, boxes[1]->GetXBounds().left);

    // No column of the latest run plotted: the first one is preselected.
    MarkLatest(nullptr);
    graph->CreateNewHelperData(kStdTypePageHelperDataIntegral);
    EXPECT_EQ(offered, std::vector<int32_t>{0});

    // Cancelling makes nothing.
    EXPECT_TRUE(graph->CreateNewHelperData(kStdTypePageHelperDataIntegral).empty());
}

TEST_F(AnalysisCommandTest, ACommandThroughTheMenuIsOneUndoStep)
{
    const uint32_t before = fBrain.Get()->GetUndoCount();
    // One plotted column again, so the command runs through without the chooser and the box is its
    // only result.
    Analyze(L"Stat");
    EXPECT_EQ(fBrain.Get()->GetUndoCount(), before + 1);
    EXPECT_EQ(Boxes(kStdTypePageHelperDataStatistics).size(), 1u);
}

TEST_F(AnalysisCommandTest, ExamineOnMakesTheReadoutBoxAndOffRemovesIt)
{
    // Each menu item turns its feature on, then off again.
    Analyze(L"ExTg");
    EXPECT_TRUE(graph->showPoints);
    // Examine and tangent use the same type of readout box, so this one is looked up again once
    // both are off.
    ASSERT_EQ(graph->GetSubordinateObjects(kStdTypePageHelperPointsTangent).size(), 1u);
    Analyze(L"TgTg");
    EXPECT_TRUE(graph->showTangent);
    Analyze(L"ExTg");
    Analyze(L"TgTg");
    EXPECT_FALSE(graph->showPoints);
    EXPECT_FALSE(graph->showTangent);
    const std::vector<GUIObject*> left = graph->GetSubordinateObjects(kStdTypePageHelperPointsTangent);
    // A removed box may still be listed but tagged, so either outcome passes. The empty test has
    // to come first, because front() on an empty vector is undefined.
    EXPECT_TRUE(left.empty() || left.front()->IsTagged());
}
}  // namespace
