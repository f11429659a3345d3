// How a graph chooses what it plots: the rules of adding a trace, the latest
// run drawn last, new runs and columns arriving with message 85, the right
// axis list, and the base column changing.
#include "tests/graphtraces/GraphTracesTestSupport.h"

#include "core/sources/GFunctionModel.h"

namespace
{
using TraceRules = RunGraphTest;
}   // namespace

TEST_F(TraceRules, AGraphWithoutBaseTakesTheDataSetsBaseColumn)
{
    // A base ID of 0 means that the caller names none, so the graph has to find one itself. Here
    // it takes time1 from vel1's own data set and also keeps it as its base.
    EXPECT_TRUE(graph->AddTrace(vel1->GetID(), 0));
    EXPECT_EQ(graph->GetBaseColumnID(), time1->GetID());
    EXPECT_EQ(graph->GetTraceIDPairs(), Pairs({{time1, vel1}}));
    // The graph listens to what it plots.
    EXPECT_TRUE(time1->IsBroadcastingTo(graph->GetID()));
    EXPECT_TRUE(vel1->IsBroadcastingTo(graph->GetID()));
}

TEST_F(TraceRules, AColumnAloneInItsDataSetIsPlottedAgainstItself)
{
    GDataSet* single = NewDataSet(L"Single");
    GColumn* only = NewColumn(single, L"Counts", {3, 4});
    EXPECT_TRUE(graph->AddTrace(only->GetID(), 0));
    // With one column in the data set, the search for a base ends at the column that is being
    // added. AddTrace still succeeds, and the same ID stands on both sides of the pair.
    EXPECT_EQ(graph->GetBaseColumnID(), only->GetID());
    EXPECT_EQ(graph->GetTraceIDPairs(), Pairs({{only, only}}));
}

TEST_F(TraceRules, AddingAPlottedObjectAgainChangesNothingAndAnnouncesNothing)
{
    ASSERT_TRUE(graph->AddTrace(pos1->GetID(), 0));
    // Attached only after the first AddTrace, so the counts below cover just the two later calls.
    BroadcastListener listener;
    graph->AddBroadcastTo(listener.GetID());
    const std::vector<GTracePair> before = graph->GetTraceIDPairs();
    // The second call names another base, vel1, but an object that is already plotted keeps its
    // pair. The result is still true, so true tells that the object is plotted, not that a trace
    // was added.
    EXPECT_TRUE(graph->AddTrace(pos1->GetID(), vel1->GetID()));
    EXPECT_EQ(graph->GetTraceIDPairs(), before);
    EXPECT_EQ(listener.Count(552), 0u);
    EXPECT_TRUE(graph->AddTrace(vel1->GetID(), 0));
    EXPECT_EQ(listener.Count(552), 1u);
}

TEST_F(TraceRules, AGivenBaseBecomesTheGraphsBaseWhenItHasNone)
{
    EXPECT_TRUE(graph->AddTrace(vel1->GetID(), pos1->GetID()));
    EXPECT_EQ(graph->GetBaseColumnID(), pos1->GetID());
    EXPECT_EQ(graph->GetTraceIDPairs(), Pairs({{pos1, vel1}}));
}

TEST_F(TraceRules, AFunctionModelOutsideADataSetFindsNoBase)
{
    // The model has no data set, so there is nowhere to look for a base. The refusal must leave no
    // trace and no base behind, and 0 as the object is refused as well.
    GFunctionModel* loose = new GFunctionModel(nullptr);
    EXPECT_FALSE(graph->AddTrace(loose->GetID(), 0));
    EXPECT_TRUE(graph->GetTraceIDPairs().empty());
    EXPECT_EQ(graph->GetBaseColumnID(), 0u);
    EXPECT_FALSE(graph->AddTrace(0, 0));
    delete loose;
}

TEST_F(TraceRules, ASharedBaseNamePairsEachColumnWithItsOwnDataSetsBase)
{
    GDataSet* run2 = NewDataSet(L"Run 2");
    GColumn* time2 = NewColumn(run2, L"Time", {0, 2}, L"s");
    GColumn* pos2 = NewColumn(run2, L"Position", {5, 6}, L"m");
    GDataSet* other = NewDataSet(L"Other");
    GColumn* temp = NewColumn(other, L"Temperature", {20, 21}, L"C");

    ASSERT_TRUE(graph->AddTrace(pos1->GetID(), 0));
    // The graph's base is time1, but pos2 lies in another data set. The graph looks there for a
    // column with the base's name, finds time2 and pairs pos2 with that instead of with time1.
    EXPECT_TRUE(graph->AddTrace(pos2->GetID(), 0));
    EXPECT_EQ(graph->GetTraceIDPairs(), Pairs({{time1, pos1}, {time2, pos2}}));
    // Its data set has no column of the base's name: refused.
    EXPECT_FALSE(graph->AddTrace(temp->GetID(), 0));
    EXPECT_FALSE(graph->IsYPlotted(temp->GetID()));
}

TEST_F(TraceRules, TheLatestRunIsAlwaysDrawnLast)
{
    GDataSet* latest = NewDataSet(S(L"IDSX_LATEST"));
    GColumn* timeL = NewColumn(latest, L"Time", {0, 1}, L"s");
    GColumn* posL = NewColumn(latest, L"Position", {2, 3}, L"m");
    GDataSet* run2 = NewDataSet(L"Run 2");
    GColumn* time2 = NewColumn(run2, L"Time", {0, 1}, L"s");
    GColumn* pos2 = NewColumn(run2, L"Position", {4, 5}, L"m");

    // The latest run's trace goes in first, and the later ones have to be put before it. They keep
    // the order in which they were added: pos1, vel1, pos2 and then posL.
    ASSERT_TRUE(graph->AddTrace(posL->GetID(), 0));
    ASSERT_TRUE(graph->AddTrace(pos1->GetID(), 0));
    ASSERT_TRUE(graph->AddTrace(vel1->GetID(), 0));
    ASSERT_TRUE(graph->AddTrace(pos2->GetID(), 0));
    EXPECT_EQ(graph->GetTraceIDPairs(), Pairs({{time1, pos1}, {time1, vel1}, {time2, pos2}, {timeL, posL}}));
}

TEST_F(TraceRules, ChangingTheBaseRepairsEveryTraceWithItsOwnDataSet)
{
    GDataSet* run2 = NewDataSet(L"Run 2");
    NewColumn(run2, L"Time", {0, 1}, L"s");
    GColumn* pos2 = NewColumn(run2, L"Position", {4, 5}, L"m");
    GColumn* vel2 = NewColumn(run2, L"Velocity", {7, 8}, L"m/s");
    ASSERT_TRUE(graph->AddTrace(vel1->GetID(), 0));
    ASSERT_TRUE(graph->AddTrace(vel2->GetID(), 0));

    // In the first pair pos1 simply takes the place of time1. For vel2 the new base is looked up
    // by name in Run 2, which gives pos2, although pos2 itself was never added to the graph.
    graph->SetBaseColumnID(pos1->GetID(), true);
    EXPECT_EQ(graph->GetBaseColumnID(), pos1->GetID());
    EXPECT_EQ(graph->GetTraceIDPairs(), Pairs({{pos1, vel1}, {pos2, vel2}}));
    EXPECT_TRUE(pos1->IsBroadcastingTo(graph->GetID()));
}

TEST_F(TraceRules, ChangingTheBaseKeepsTheRightAxisAssignment)
{
    ASSERT_TRUE(graph->AddTrace(pos1->GetID(), 0));
    graph->AddRightYColumn(vel1->GetID());
    ASSERT_TRUE(graph->hasRightYAxis);
    // pos1 is a left trace and now becomes the base too. It stays in the left list and vel1 stays
    // on the right: pairing anew must not lose the axis a trace belongs to.
    graph->SetBaseColumnID(pos1->GetID(), true);
    EXPECT_TRUE(graph->hasRightYAxis);
    EXPECT_EQ(graph->GetRightYColumnIDs(), std::vector<uint32_t>{vel1->GetID()});
    EXPECT_EQ(graph->GetLeftYIDs(), std::vector<uint32_t>{pos1->GetID()});
}

TEST_F(TraceRules, ABaseThatNoLinkedGraphSharesEndsTheXLink)
{
    GUIGraph2D* other = NewGraph(GRealRect(1.0, 6.0, 7.0, 9.0));
    ASSERT_TRUE(graph->AddTrace(pos1->GetID(), 0));
    ASSERT_TRUE(other->AddTrace(vel1->GetID(), 0));
    graph->SetXLinkIDs({other->GetID()});
    other->SetXLinkIDs({graph->GetID()});

    graph->SetBaseColumnID(time1->GetID(), true);   // same X column as the other graph
    EXPECT_EQ(graph->GetXLinkIDs(), std::vector<uint32_t>{other->GetID()});
    // The other graph still has time1 as its base, so no linked graph shares the new X column and
    // this graph's list is emptied.
    graph->SetBaseColumnID(pos1->GetID(), true);
    EXPECT_TRUE(graph->GetXLinkIDs().empty());
}

TEST_F(TraceRules, RightAxisListAndRemoval)
{
    ASSERT_TRUE(graph->AddTrace(pos1->GetID(), 0));
    // The column is not plotted yet, so this call both adds its trace and puts it on the right
    // axis.
    graph->AddRightYColumn(vel1->GetID());
    EXPECT_TRUE(graph->IsYPlotted(vel1->GetID()));
    EXPECT_TRUE(graph->IsRightYID(vel1->GetID()));
    EXPECT_FALSE(graph->IsLeftYID(vel1->GetID()));
    EXPECT_EQ(graph->GetRightYTracePairs(), Pairs({{time1, vel1}}));
    EXPECT_EQ(graph->GetLeftYTracePairs(), Pairs({{time1, pos1}}));

    // vel1 was the only right-axis column, so taking it off has to clear the flag too, not just
    // the list.
    graph->RemoveRightYColumn(vel1->GetID());
    EXPECT_FALSE(graph->hasRightYAxis);
    EXPECT_TRUE(graph->GetRightYColumnIDs().empty());
    // The trace itself stays, now on the left axis.
    EXPECT_TRUE(graph->IsLeftYID(vel1->GetID()));
}

TEST_F(TraceRules, ClearingTheYColumnsTurnsTheRightAxisOff)
{
    // The first right-axis column of an empty graph also gives it its base.
    graph->AddRightYColumn(vel1->GetID());
    ASSERT_TRUE(graph->hasRightYAxis);
    EXPECT_EQ(graph->GetRightYTracePairs(), Pairs({{time1, vel1}}));
    // SetYColumns replaces the traces instead of adding to them. vel1 goes, and with it the last
    // column of the right axis.
    graph->SetYColumns({pos1->GetID()});
    EXPECT_FALSE(graph->hasRightYAxis);
    EXPECT_TRUE(graph->GetRightYColumnIDs().empty());
    EXPECT_EQ(graph->GetPlottedYIDs(false), std::vector<uint32_t>{pos1->GetID()});
}

TEST_F(TraceRules, QueriesSeparateColumnsFunctionModelsAndHiddenObjects)
{
    GFunctionModel* model = run1->AddNewFunctionModel(L"Fit");
    ASSERT_TRUE(graph->AddTrace(pos1->GetID(), 0));
    ASSERT_TRUE(graph->AddTrace(model->GetID(), 0));
    ASSERT_TRUE(graph->AddTrace(vel1->GetID(), 0));
    // Hiding comes after adding: a hidden column keeps its trace and is left out only where a
    // query is asked with true.
    vel1->SetVisible(false);

    EXPECT_EQ(graph->GetPlottedYIDs(false), (std::vector<uint32_t>{pos1->GetID(), model->GetID(), vel1->GetID()}));
    EXPECT_EQ(graph->GetPlottedYIDs(true), (std::vector<uint32_t>{pos1->GetID(), model->GetID()}));
    EXPECT_EQ(graph->GetPlottedColumnIDs(false), (std::vector<uint32_t>{pos1->GetID(), vel1->GetID()}));
    EXPECT_EQ(graph->GetPlottedColumnIDs(true), std::vector<uint32_t>{pos1->GetID()});
    EXPECT_EQ(graph->GetPlottedFunctionModelIDs(), std::vector<uint32_t>{model->GetID()});
    // Two traces are missing here: vel1 because it is hidden, and the model although it is
    // visible.
    EXPECT_EQ(graph->GetTracePairs(true), Pairs({{time1, pos1}}));
    EXPECT_EQ(graph->GetTraceObjectIDs(),
              (std::vector<uint32_t>{time1->GetID(), pos1->GetID(), model->GetID(), vel1->GetID()}));
    EXPECT_EQ(graph->GetBaseColumnName(), time1->GetNameWithUnits());
    EXPECT_EQ(graph->FindOtherBaseColumn(time1->GetID()), 0u);
}

// --- Message 85: new data objects ---------------------------------------------------------------

TEST_F(TraceRules, ANewDataSetGivesAnEmptyGraphItsBaseAndTraces)
{
    graph->SetAddNewData(true);
    GDataSet* run2 = NewDataSet(L"Run 2");
    GColumn* clock = NewColumn(run2, L"Clock", {0, 1}, L"s");
    GColumn* height = NewColumn(run2, L"Height", {1, 2}, L"m");
    GFunctionModel* model = run2->AddNewFunctionModel(L"Model");

    // The list holds the ID of the data set and not those of its columns. The graph takes the
    // first column, clock, as its base and plots the rest against it, the function model included.
    std::vector<uint32_t> ids = {run2->GetID()};
    graph->Message(kMsgNewDataObjects, &ids);
    EXPECT_EQ(graph->GetBaseColumnID(), clock->GetID());
    EXPECT_EQ(graph->GetTraceIDPairs(), Pairs({{clock, height}, {clock, model}}));
}

TEST_F(TraceRules, ANewRunsCopyOfTheBaseColumnIsNotPlottedAgainstItself)
{
    ASSERT_TRUE(graph->AddTrace(pos1->GetID(), 0));
    graph->SetAddNewData(true);
    GDataSet* run2 = NewDataSet(L"Run 2");
    GColumn* time2 = NewColumn(run2, L"Time", {0, 1}, L"s");
    GColumn* pos2 = NewColumn(run2, L"Position", {3, 4}, L"m");

    // time2 is announced as new too, but it has the name of the base. It serves as the X side of
    // pos2 and gets no trace of its own.
    std::vector<uint32_t> ids = {time2->GetID(), pos2->GetID()};
    graph->Message(kMsgNewDataObjects, &ids);
    EXPECT_FALSE(graph->IsYPlotted(time2->GetID()));
    EXPECT_EQ(graph->GetTraceIDPairs(), Pairs({{time1, pos1}, {time2, pos2}}));
}

TEST_F(TraceRules, NewDataIsIgnoredWithoutTheAddNewDataFlag)
{
    ASSERT_TRUE(graph->AddTrace(pos1->GetID(), 0));
    graph->SetAddNewData(false);
    std::vector<uint32_t> ids = {vel1->GetID()};
    graph->Message(kMsgNewDataObjects, &ids);
    EXPECT_EQ(graph->GetTraceIDPairs(), Pairs({{time1, pos1}}));
}

TEST_F(TraceRules, TheFirstNewColumnBecomesTheBaseOfAnEmptyGraph)
{
    graph->SetAddNewData(true);
    // Here the columns are named one by one and their order decides: pos1 comes first and becomes
    // the base, not the time1 that AddTrace would find. The base gets no trace, so one pair
    // remains.
    std::vector<uint32_t> ids = {pos1->GetID(), vel1->GetID()};
    graph->Message(kMsgNewDataObjects, &ids);
    EXPECT_EQ(graph->GetBaseColumnID(), pos1->GetID());
    EXPECT_EQ(graph->GetTraceIDPairs(), Pairs({{pos1, vel1}}));
}

TEST_F(TraceRules, OnlyRunsTheUserCanDeleteAndTheLatestRunAddTraces)
{
    ASSERT_TRUE(graph->AddTrace(pos1->GetID(), 0));
    graph->SetAddNewData(true);
    GDataSet* unlisted = NewDataSet(L"Unlisted");
    // The data set has a Time column, so its Position could be paired by name. The refusal below
    // comes from the data set and not from a missing base.
    unlisted->ShowInDataBrowser = false;
    NewColumn(unlisted, L"Time", {0, 1}, L"s");
    GColumn* hiddenPos = NewColumn(unlisted, L"Position", {1, 2}, L"m");
    GDataSet* latest = NewDataSet(S(L"IDSX_LATEST"));
    latest->Latest = true;
    NewColumn(latest, L"Time", {0, 1}, L"s");
    GColumn* latestPos = NewColumn(latest, L"Position", {3, 4}, L"m");

    std::vector<uint32_t> ids = {hiddenPos->GetID(), latestPos->GetID()};
    graph->Message(kMsgNewDataObjects, &ids);
    EXPECT_FALSE(graph->IsYPlotted(hiddenPos->GetID()));
    EXPECT_TRUE(graph->IsYPlotted(latestPos->GetID()));
}

TEST_F(TraceRules, ErrorBarsComeOnForAColumnWhoseErrorsAreUsed)
{
    ASSERT_TRUE(graph->AddTrace(pos1->GetID(), 0));
    GDataSet* other = NewDataSet(L"Other");
    GColumn* unrelated = NewColumn(other, L"Unrelated", {1});
    // Message takes vectors through the same parameter, so the type is lost on the way. The cast
    // settles that the address passed is that of the GStdObject part.
    graph->Message(kMsgErrorUseChanged, static_cast<GStdObject*>(unrelated));
    EXPECT_FALSE(graph->showBaseErrorBars);
    EXPECT_FALSE(graph->showTraceErrorBars);
    graph->Message(kMsgErrorUseChanged, static_cast<GStdObject*>(time1));
    EXPECT_TRUE(graph->showBaseErrorBars);
    EXPECT_FALSE(graph->showTraceErrorBars);
    graph->Message(kMsgErrorUseChanged, static_cast<GStdObject*>(pos1));
    EXPECT_TRUE(graph->showTraceErrorBars);
}

TEST_F(TraceRules, RemovingCurveFitTracesKeepsTheDataOfOrdinaryRuns)
{
    GDataSet* fits = NewDataSet(S(L"IDSX_CURVE_FIT_DATASET_NAME"));
    GFunctionModel* fit = fits->AddNewFunctionModel(L"Linear Fit");
    GFunctionModel* model = run1->AddNewFunctionModel(L"Model");
    ASSERT_TRUE(graph->AddTrace(pos1->GetID(), 0));
    ASSERT_TRUE(graph->AddTrace(fit->GetID(), 0));
    ASSERT_TRUE(graph->AddTrace(model->GetID(), 0));
    // fit and model are both function models. Only the data set tells them apart: fit lies in the
    // one with the curve-fit name and goes, model lies in run1 and stays.
    graph->RemoveCurveFitDataSetTraces();
    EXPECT_EQ(graph->GetPlottedYIDs(false), (std::vector<uint32_t>{pos1->GetID(), model->GetID()}));
}
