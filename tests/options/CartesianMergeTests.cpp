// Editing the options of several Cartesian graphs at once: the record the
// dialog opens with, and what OK and Cancel do to the graphs.
#include "tests/options/OptionsTestSupport.h"

#include <functional>
#include <limits>
#include <map>
#include <string>

#include "core/graphs/GUIGraphCartesian.h"
#include "core/graphs/SGUIGraphCartesianMultiDlgOptions.h"

namespace
{
// The record pairs each group of values with a flag ending in Set. A set flag means that the group
// applies to all graphs in the list; a cleared one means it is undecided and each graph keeps its
// own.
typedef SGUIGraphCartesianMultiDlgOptions Record;

// Every applies flag of the record by the name of its group.
std::map<std::string, bool> FlagsOf(const Record& r)
{
    // The merge cases name their undecided groups by these keys. A flag missing here is not
    // checked by any of the tests that go through this map.
    std::map<std::string, bool> f = {
        {"traceErrorBars", r.showTraceErrorBarsSet}, {"baseErrorBars", r.showBaseErrorBarsSet},
        {"protectors", r.showPointProtectorsSet},    {"connect", r.connectLinesSet},
        {"bar", r.barGraphSet},                      {"examine", r.showExamineSet},
        {"tangent", r.showTangentSet},               {"interpolate", r.interpolateSet},
        {"cursor", r.showCursorStatusSet},           {"legend", r.showLegendSet},
        {"title", r.titleSet},                       {"titleColor", r.titleColorSet},
        {"majorStyle", r.majorTickStyleSet},         {"majorColor", r.majorTickColorSet},
        {"minorStyle", r.minorTickStyleSet},         {"minorColor", r.minorTickColorSet},
        {"addNewData", r.addNewDataSet},             {"rainbow", r.drawRainbowSet},
        {"x.column", r.xAxis.columnSet},             {"x.autoscale", r.xAxis.autoscaleSet},
        {"x.min", r.xAxis.minSet},                   {"x.max", r.xAxis.maxSet},
        {"x.angle", r.xAxis.tickAngleSet},           {"x.allValues", r.xAxis.allValuesAsMajorTicksSet},
        {"x.log", r.xAxis.logSet},
    };
    // The two Y axes have the same flags, told apart by the prefix. The pairs hold pointers into
    // the record, so nothing of it is copied.
    for (const auto& axis : {std::make_pair(std::string("y."), &r.yAxis), std::make_pair(std::string("r."), &r.rightYAxis)})
    {
        f[axis.first + "columns"] = axis.second->columnIDsSet;
        f[axis.first + "autoscale"] = axis.second->autoscaleSet;
        f[axis.first + "min"] = axis.second->minSet;
        f[axis.first + "max"] = axis.second->maxSet;
        f[axis.first + "label"] = axis.second->labelSet;
        f[axis.first + "log"] = axis.second->logSet;
    }
    // Only the right axis can be switched on and off as a group.
    f["r.axisOn"] = r.rightYAxis.axisOnSet;
    return f;
}

class CartesianMergeTest : public OptionsTest
{
protected:
    CartesianMergeTest()
    {
        GDataSet* run = AddDataSet(L"Run 1");
        time = AddColumn(run, L"Time", {0, 1, 2});
        position = AddColumn(run, L"Position", {1, 2, 3});
        velocity = AddColumn(run, L"Velocity", {2, 2, 2});
        // Plays the user in the dialog. The record is copied before the edit, so seen holds what
        // the dialog opened with and not what the user made of it.
        SetOptionsDialogEditor<Record>([this](Record* record) {
            seen.push_back(*record);
            if (edit)
                edit(record);
        });
    }
    // The editor captures this fixture, so it has to be taken away before the fixture is gone.
    ~CartesianMergeTest() override { SetOptionsDialogEditor<Record>(nullptr); }

    // Every graph starts with the same trace and bounds, so whatever a merge finds different was
    // put there by the test.
    GUIGraphCartesian* AddGraph()
    {
        auto* graph = AddObject<GUIGraphCartesian>(kStdTypePageGraphCartesian, GRealRect(1, 1, 7, 5));
        graph->AddTrace(position->GetID(), time->GetID());
        return graph;
    }
    // The order matters: the first graph supplies the values of the record.
    GUIObjectList List(std::initializer_list<GUIGraphCartesian*> graphs) { return GUIObjectList(graphs.begin(), graphs.end()); }

    GColumn* time = nullptr;
    GColumn* position = nullptr;
    GColumn* velocity = nullptr;
    std::vector<Record> seen;
    std::function<void(Record*)> edit;
};

struct MergeCase
{
    const char* name;
    // Makes the second graph (and the third, when given) differ from the first.
    std::function<void(GUIGraphCartesian* first, GUIGraphCartesian* second, GUIGraphCartesian* third)> vary;
    // Keys of FlagsOf. Every flag not named here must be set, so a case also fails when too many
    // groups are undecided.
    std::vector<std::string> undecided;
    bool threeGraphs = false;
};

TEST_F(CartesianMergeTest, TheRecordLeavesUndecidedExactlyTheGroupsThatDiffer)
{
    const double nan = std::numeric_limits<double>::quiet_NaN();
    const std::vector<MergeCase> cases = {
        {"nothing differs", [](GUIGraphCartesian*, GUIGraphCartesian*, GUIGraphCartesian*) {}, {}},
        {"the title", [](GUIGraphCartesian*, GUIGraphCartesian* b, GUIGraphCartesian*) { b->graphTitle = L"Other"; },
         {"title"}},
        {"the title colour",
         [](GUIGraphCartesian*, GUIGraphCartesian* b, GUIGraphCartesian*) { b->graphTitleColor = GColor{0xFFFF, 0, 0, 0xFFFF, -1}; },
         {"titleColor"}},
        {"the Y trace list",
         [this](GUIGraphCartesian*, GUIGraphCartesian* b, GUIGraphCartesian*) { b->AddTrace(velocity->GetID(), time->GetID()); },
         {"y.columns"}},
        {"the right-Y scaling mode",
         [](GUIGraphCartesian*, GUIGraphCartesian* b, GUIGraphCartesian*) { b->rightYAutoscaleMode = 0; },
         {"r.autoscale"}},
        {"the right-Y scale",
         [](GUIGraphCartesian*, GUIGraphCartesian* b, GUIGraphCartesian*) { b->rightYAxis.isLog = true; }, {"r.log"}},
        {"X minimum NaN in both",
         [nan](GUIGraphCartesian* a, GUIGraphCartesian* b, GUIGraphCartesian*) {
             // A NaN is not equal to itself, so two graphs with the same NaN limit still count as
             // different.
             a->xAxis.min = nan;
             b->xAxis.min = nan;
         },
         {"x.min"}},
        {"the X maximum of the third only",
         [](GUIGraphCartesian*, GUIGraphCartesian*, GUIGraphCartesian* c) { c->xAxis.max = 77.0; }, {"x.max"}, true},
        {"examine in the second, legend in the third",
         [](GUIGraphCartesian*, GUIGraphCartesian* b, GUIGraphCartesian* c) {
             // Differences from different graphs add up: the second clears the examine flag, the
             // third the legend flag, and neither sets the other again.
             b->showPoints = true;
             c->showLegend = true;
         },
         {"examine", "legend"}, true},
        {"the tick label angle and all-values ticks",
         [](GUIGraphCartesian*, GUIGraphCartesian* b, GUIGraphCartesian*) { b->xAxis.labelRotation = 45.0; },
         {"x.angle"}},
    };
    for (const MergeCase& c : cases)
    {
        // The editor appends to this list, so it has to be emptied for the count of one below to
        // hold.
        seen.clear();
        GUIGraphCartesian* a = AddGraph();
        GUIGraphCartesian* b = AddGraph();
        // Cases for two graphs get null as the third and must not touch it.
        GUIGraphCartesian* third = c.threeGraphs ? AddGraph() : nullptr;
        c.vary(a, b, third);
        // -6 is the answer that cancels a dialog and -5 the one that confirms it. A cancel is
        // enough here, since only the opening record is examined.
        ScriptedDialogs dialogs({-6});
        GUIObjectList list = third != nullptr ? List({a, b, third}) : List({a, b});
        EXPECT_FALSE(EditGraphCartesianOptions(Page(), list)) << c.name << ": a cancel answers false";
        // Guards the access to the first element below and shows that several graphs share a
        // single dialog.
        ASSERT_EQ(seen.size(), 1u) << c.name;
        ASSERT_EQ(dialogs.Shown().size(), 1u);
        EXPECT_EQ(dialogs.Shown()[0].kind, L"GGraphCartesianOptionsDlg");
        for (const auto& flag : FlagsOf(seen[0]))
        {
            const bool undecided = std::find(c.undecided.begin(), c.undecided.end(), flag.first) != c.undecided.end();
            EXPECT_EQ(flag.second, !undecided) << c.name << ": " << flag.first;
        }
        EXPECT_EQ(seen[0].title, a->graphTitle) << c.name << ": values stay the first graph's";
        // The other values of an undecided group stay those of the first graph, but the trace list
        // is emptied instead.
        if (c.name == std::string("the Y trace list"))
        {
            EXPECT_TRUE(seen[0].yAxis.columnIDs.empty()) << "a mixed trace list starts with nothing chosen";
        }
        // Each case starts with its own graphs only. The id is read before the graph is deleted,
        // and the list is not used after that.
        for (GUIObject* graph : list)
            Page()->DeleteChildByID(graph->GetID());
    }
}

TEST_F(CartesianMergeTest, OneGraphOpensWithEveryFlagSetAndItsOwnValues)
{
    GUIGraphCartesian* graph = AddGraph();
    graph->graphTitle = L"Motion";
    ScriptedDialogs dialogs({-6});
    // The scripted answer is not used up by this call, so it is still there for the second one.
    EditSelectedObjectsOfType(Page(), kStdTypePageGraphCartesian, false, false);
    EXPECT_TRUE(seen.empty()) << "nothing selected: no dialog";
    graph->SetSelected(true);
    EditSelectedObjectsOfType(Page(), kStdTypePageGraphCartesian, false, false);
    ASSERT_EQ(seen.size(), 1u);
    // A single graph has nothing to differ from, so no group can be undecided.
    for (const auto& flag : FlagsOf(seen[0]))
        EXPECT_TRUE(flag.second) << flag.first;
    EXPECT_EQ(seen[0].title, L"Motion");
    EXPECT_EQ(seen[0].yAxis.columnIDs, (std::vector<uint32_t>{position->GetID()}));
}

TEST_F(CartesianMergeTest, OKChangesOnlyWhatTheUserGaveAsOneUndoStep)
{
    GUIGraphCartesian* a = AddGraph();
    GUIGraphCartesian* b = AddGraph();
    a->graphTitle = L"First";
    b->graphTitle = L"Second";
    // The second graph differs in title, scale, limits and traces, so these groups open undecided
    // and must survive the confirmation. Its limits 1 and 10 are positive, as a logarithmic axis
    // needs.
    b->yAxis.isLog = true;
    b->yAxis.min = 1.0;
    b->yAxis.max = 10.0;
    b->AddTrace(velocity->GetID(), time->GetID());
    MessageProbe* probe = AddProbe();
    // Adding the graphs must not count, so the history is emptied just before the edit.
    Brain()->ClearUndoHistory();
    // A value takes effect together with its flag, so the user's choice sets both.
    edit = [](Record* record) {
        record->barGraph = true;
        record->barGraphSet = true;
    };
    ScriptedDialogs dialogs({-5});
    EXPECT_TRUE(EditGraphCartesianOptions(Page(), List({a, b})));
    EXPECT_TRUE(a->barGraph && b->barGraph) << "the value the user gave reaches both";
    EXPECT_EQ(a->graphTitle, L"First") << "an undecided title stays each graph's";
    EXPECT_EQ(b->graphTitle, L"Second");
    EXPECT_FALSE(a->yAxis.isLog) << "an undecided scale stays each graph's";
    EXPECT_TRUE(b->yAxis.isLog);
    // The trace lists differ and the record opened with an empty one. Were it applied, both graphs
    // would lose their traces.
    EXPECT_EQ(a->GetPlottedYIDs(false), (std::vector<uint32_t>{position->GetID()}));
    EXPECT_EQ(b->GetPlottedYIDs(false), (std::vector<uint32_t>{position->GetID(), velocity->GetID()}));
    EXPECT_EQ(Brain()->GetUndoCount(), 1u);
    EXPECT_TRUE(LastUndoIs(L"IDSX_ONGRAPHCARTESIANOPTIONS"));
    // Asks for at least one message, so the test does not fix how often the links are cleaned up.
    EXPECT_GE(probe->Count(kMsgRemoveDanglingLinks), 1u);
}

TEST_F(CartesianMergeTest, ALogScaleGivenToGraphsOfUndecidedLimitsTakesNoLimitBelowZeroAlong)
{
    GUIGraphCartesian* a = AddGraph();
    GUIGraphCartesian* b = AddGraph();
    a->xAutoscaleMode = b->xAutoscaleMode = 2;
    // Both limits differ between the graphs, so the user decides only the scale and each graph
    // brings its own limits to it.
    a->xAxis.min = 0.0, a->xAxis.max = 10.0;
    b->xAxis.min = -5.0, b->xAxis.max = 20.0;
    edit = [](Record* record) {
        // If the limits were decided, the test would no longer cover the case it is meant for.
        ASSERT_FALSE(record->xAxis.minSet || record->xAxis.maxSet);
        record->xAxis.log = true;
        record->xAxis.logSet = true;
    };
    ScriptedDialogs dialogs({-5});
    EXPECT_TRUE(EditGraphCartesianOptions(Page(), List({a, b})));
    ASSERT_TRUE(a->xAxis.isLog && b->xAxis.isLog);
    // A logarithmic axis cannot reach zero or below. The minimum 0 here and the minimum -5 of the
    // second graph both become 1, while the positive maxima 10 and 20 stay.
    EXPECT_DOUBLE_EQ(a->xAxis.min, 1.0);
    EXPECT_DOUBLE_EQ(a->xAxis.max, 10.0);
    EXPECT_DOUBLE_EQ(b->xAxis.min, 1.0);
    EXPECT_DOUBLE_EQ(b->xAxis.max, 20.0);
    EXPECT_EQ(dialogs.Shown().size(), 1u) << "nothing to refuse";
}

TEST_F(CartesianMergeTest, CancelRecordsNothingAndChangesNothing)
{
    GUIGraphCartesian* a = AddGraph();
    GUIGraphCartesian* b = AddGraph();
    MessageProbe* probe = AddProbe();
    Brain()->ClearUndoHistory();
    // The record is changed although the dialog is cancelled, so the test would notice if the edit
    // reached the graphs anyway.
    edit = [](Record* record) { record->barGraph = true; };
    ScriptedDialogs dialogs({-6});
    EXPECT_FALSE(EditGraphCartesianOptions(Page(), List({a, b}))) << "the cancel is reported";
    EXPECT_FALSE(a->barGraph || b->barGraph);
    EXPECT_EQ(Brain()->GetUndoCount(), 0u);
    // No message either: the clean-up of links belongs to a confirmed change only.
    EXPECT_EQ(probe->Count(kMsgRemoveDanglingLinks), 0u);
    EXPECT_FALSE(EditGraphCartesianOptions(Page(), GUIObjectList())) << "an empty list edits nothing";
}

TEST_F(CartesianMergeTest, TheAxisDialogsOfOneGraph)
{
    GUIGraphCartesian* graph = AddGraph();
    Brain()->ClearUndoHistory();
    // Without a graph the call returns false, and no dialog has been scripted for it.
    EXPECT_FALSE(EditGraphXAxisOptions(Page(), nullptr));
    // Runs in all three dialogs, the cancelled one included.
    edit = [](Record* record) { record->yAxis.label = L"Where"; };
    {
        // The answers are used up in the order of the calls: X is cancelled, both Y dialogs are
        // confirmed.
        ScriptedDialogs dialogs({-6, -5, -5});
        EXPECT_FALSE(EditGraphXAxisOptions(Page(), graph));
        EXPECT_TRUE(EditGraphYAxisOptions(Page(), graph, false));
        // The last argument chooses between the two Y dialogs; true opens GDoubleYAxisOptionsDlg.
        EXPECT_TRUE(EditGraphYAxisOptions(Page(), graph, true));
        ASSERT_EQ(dialogs.Shown().size(), 3u);
        EXPECT_EQ(dialogs.Shown()[0].kind, L"GXAxisOptionsDlg");
        EXPECT_EQ(dialogs.Shown()[1].kind, L"GYAxisOptionsDlg");
        EXPECT_EQ(dialogs.Shown()[2].kind, L"GDoubleYAxisOptionsDlg");
    }
    EXPECT_EQ(graph->yLabel, L"Where");
    // Each confirmation is a step of its own, although the editor writes the same label each time.
    EXPECT_EQ(Brain()->GetUndoCount(), 2u) << "one step per confirmed dialog, none for the cancel";
}
}   // namespace

namespace
{
TEST_F(CartesianMergeTest, TheLastItemOfAnAxisMenuOpensThatAxisDialog)
{
    GUIGraphCartesian* graph = AddGraph();
    Brain()->ClearUndoHistory();
    ScriptedDialogs dialogs({-6, -6, -5});
    // 0 opens the X dialog, 1 the Y dialog and 2 the double Y dialog. The order 0, 2, 1 is the
    // order of the answers above, so only the dialog of axis 1 is confirmed.
    for (int32_t axis : {0, 2, 1})
    {
        const std::vector<cppstring> names = graph->GetPopupColumnNames(axis);
        // An empty menu would make the index below -1.
        ASSERT_FALSE(names.empty());
        // The item that opens the dialog is the last one, after the columns, so its index depends
        // on the length of the list.
        graph->DoPopupColumnSelection(names, int32_t(names.size()) - 1, axis);
    }
    ASSERT_EQ(dialogs.Shown().size(), 3u);
    EXPECT_EQ(dialogs.Shown()[0].kind, L"GXAxisOptionsDlg");
    EXPECT_EQ(dialogs.Shown()[1].kind, L"GDoubleYAxisOptionsDlg");
    EXPECT_EQ(dialogs.Shown()[2].kind, L"GYAxisOptionsDlg");
    EXPECT_EQ(Brain()->GetUndoCount(), 1u) << "the cancelled dialogs record nothing";
}
}   // namespace

namespace
{
TEST_F(CartesianMergeTest, ThePageOpensTheAxisDialogsOfTheGraphGivenAsData)
{
    GUIGraphCartesian* graph = AddGraph();
    Brain()->ClearUndoHistory();
    ScriptedDialogs dialogs({-5, -6});
    // Without a graph no dialog opens, so the confirming answer is left for the next call.
    EXPECT_EQ(Page()->Message(202, nullptr), 0) << "nothing without a graph";
    EXPECT_EQ(Page()->Message(202, static_cast<GUIObject*>(graph)), 0);
    // 202 opens the X dialog and 203 the Y dialog. Both return 0 whether confirmed or cancelled,
    // so only the dialogs shown and the undo count tell what happened.
    EXPECT_EQ(Page()->Message(203, static_cast<GUIObject*>(graph)), 0);
    ASSERT_EQ(dialogs.Shown().size(), 2u);
    EXPECT_EQ(dialogs.Shown()[0].kind, L"GXAxisOptionsDlg");
    EXPECT_EQ(dialogs.Shown()[1].kind, L"GYAxisOptionsDlg");
    EXPECT_EQ(Brain()->GetUndoCount(), 1u) << "the X dialog was confirmed, the Y one cancelled";
}
}   // namespace
