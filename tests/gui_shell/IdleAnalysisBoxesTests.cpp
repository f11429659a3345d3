// A graph carrying analysis boxes of every kind, opened from its file and
// left alone: once the first paint is done, nothing is laid out, drawn or
// exposed again, and the main loop has nothing left to do.
#include "tests/gui_shell/CanvasTestSupport.h"

#include <string>
#include <vector>

#include "core/analysis/GUIHelper.h"
#include "core/app/GApplicationBrain.h"
#include "core/data/GColumn.h"
#include "core/data/GDataSet.h"
#include "core/data/GDataWorld.h"
#include "core/dialogs/GDialogs.h"
#include "core/graphs/GUIGraphCartesian.h"
#include "core/menus/GCommandDispatch.h"
#include "core/objects/GMessenger.h"
#include "core/objects/GStdTypes.h"
#include "core/pages/GPage.h"
#include "gui/dialogs/LXDialog.h"

namespace
{
class IdleAnalysisBoxes : public CanvasTest
{
protected:
    GApplicationBrain* Brain() const { return fBrain.Get(); }

    // The one graph of the current page.
    GUIGraphCartesian* Graph() const
    {
        const std::vector<uint32_t> graphs = Page()->GetDescendantIDsOfType(kStdTypePageGraphCartesian);
        return graphs.size() == 1 ? dynamic_cast<GUIGraphCartesian*>(FindObjectByID(graphs[0])) : nullptr;
    }
    // A run of position against time drawn by a graph, from its file; the
    // graph clicked.
    void ShowGraphOfOneColumn()
    {
        GDataSet* run = Brain()->GetDataWorld()->NewDataSet(L"Run 1");
        std::vector<double> times;
        std::vector<double> positions;
        for (int i = 0; i < 20; ++i)
        {
            times.push_back(0.25 * i);
            positions.push_back(0.5 * (0.25 * i) * (0.25 * i) - 1.0);
        }
        GColumn* time = AddNamedColumn(run, L"Time", times);
        GColumn* position = AddNamedColumn(run, L"Position", positions);
        auto* graph = dynamic_cast<GUIGraphCartesian*>(CreateUIObjectByType(kStdTypePageGraphCartesian, Page()));
        ASSERT_NE(graph, nullptr);
        Page()->AppendChild(graph);
        graph->SetXBounds(GRealRect(0.5, 0.5, 7.5, 5.5));
        graph->AddTrace(position->GetID(), time->GetID());
        ASSERT_TRUE(ReopenFromFile(fFiles.Path() + "graph.cmbl"));
        ASSERT_NE(Graph(), nullptr);
        ClickAt(GRealPoint(4.0, 3.0));
        UntilClickDelivered();
        ASSERT_TRUE(Graph()->IsSelected());
    }
    // The Analyze command through the menu dispatch on the selected graph;
    // a dialog it opens is answered with OK.
    void Analyze(const wchar_t* command)
    {
        SetNextDialogViewScript([](LXDialog& view) {
            if (auto* button = dynamic_cast<Gtk::Button*>(view.GetControl(kDialogOKControl)))
                button->clicked();
        });
        {
            ScriptedDialogs dialogs;
            EXPECT_TRUE(DispatchMenuCommand(command, false)) << ConvertWideToUTF8(command);
            DeliverAllPendingMessages();
        }
        SetNextDialogViewScript(GDialogViewScript());
        UntilRedrawn();
    }
    // How often the page's objects have been drawn into their pictures.
    uint64_t Renders() const
    {
        uint64_t renders = 0;
        for (uint32_t id : Page()->GetDescendantIDsOfType(0))
            if (auto* object = dynamic_cast<GUIObject*>(FindObjectByID(id)))
                renders += object->GetRenderCount() + object->GetAreaRenderCount();
        return renders;
    }
    // The main loop run until it has nothing ready, at most that many turns;
    // the turns it took.
    static int RunUntilIdle(int turns)
    {
        int taken = 0;
        while (taken < turns && g_main_context_pending(nullptr))
        {
            g_main_context_iteration(nullptr, FALSE);
            DeliverAllPendingMessages();
            ++taken;
        }
        return taken;
    }

    TempFolder fFiles;
};

TEST_F(IdleAnalysisBoxes, AnOpenedGraphWithEveryKindOfBoxComesToRest)
{
    ASSERT_NO_FATAL_FAILURE(ShowGraphOfOneColumn());
    struct Kind
    {
        const wchar_t* command;
        int type;
    };
    const Kind kinds[] = {
        {L"Stat", kStdTypePageHelperDataStatistics}, {L"Intg", kStdTypePageHelperDataIntegral},
        {L"LnFt", kStdTypePageHelperDataCurveFit},   {L"TgTg", kStdTypePageHelperPointsTangent},
        {L"Intc", kStdTypePageHelperDataInterpCalc}, {L"Lgnd", kStdTypePageHelperLegend},
        {L"Modl", kStdTypePageHelperDataCurveFit},   {L"Anno", kStdTypePageTextAnnotation},
    };
    for (const Kind& kind : kinds)
        Analyze(kind.command);
    ASSERT_NE(Graph(), nullptr);
    for (const Kind& kind : kinds)
        ASSERT_FALSE(Graph()->GetSubordinateObjects(kind.type).empty()) << ConvertWideToUTF8(kind.command);

    ASSERT_TRUE(ReopenFromFile(fFiles.Path() + "boxes.cmbl"));
    GUIGraphCartesian* graph = Graph();
    ASSERT_NE(graph, nullptr);
    for (const Kind& kind : kinds)
        ASSERT_FALSE(graph->GetSubordinateObjects(kind.type).empty()) << ConvertWideToUTF8(kind.command);
    EXPECT_GT(graph->GetRenderCount(), 0u) << "the opened graph was drawn";

    // The first paints settle, however late a loaded machine delivers the
    // boxes' rebuilds; after them the loop runs dry and stays dry.
    // Settled: two rounds in a row without a paint.
    uint64_t settled = Renders();
    int quietRounds = 0;
    for (int i = 0; i < 30 && quietRounds < 2; ++i)
    {
        Run(500);
        RunUntilIdle(200);
        const uint64_t now = Renders();
        quietRounds = now == settled ? quietRounds + 1 : 0;
        settled = now;
    }
    // The main window's timers and a late event of the X server give a turn
    // now and then, the more the slower the machine, and a box's rebuild the
    // message timer delivers late may paint one object once more; a page
    // that draws itself again paints in round after round, and a layout
    // that starts itself again keeps the loop busy to the end of every
    // round.
    int busyRounds = 0;
    for (int i = 0; i < 40; ++i)
    {
        Run(20);
        busyRounds += RunUntilIdle(50) == 50 ? 1 : 0;
    }
    EXPECT_LE(Renders() - settled, 1u) << "an idle page is drawn again and again";
    EXPECT_EQ(busyRounds, 0) << "the idle main loop keeps finding work";
}
TEST_F(IdleAnalysisBoxes, ATangentBoxShowsItsValuesAfterAnUndoThatBringsTheColumnsBack)
{
    ASSERT_NO_FATAL_FAILURE(ShowGraphOfOneColumn());
    Analyze(L"TgTg");
    ASSERT_NE(Graph(), nullptr);
    auto boxLines = [this]() {
        const std::vector<GUIObject*> boxes = Graph()->GetSubordinateObjects(kStdTypePageHelperPointsTangent);
        auto* box = boxes.size() == 1 ? dynamic_cast<GUIHelper*>(boxes[0]) : nullptr;
        return box != nullptr ? box->GetDisplayLines() : std::vector<cppstring>();
    };
    const std::vector<cppstring> shown = boxLines();
    ASSERT_FALSE(shown.empty());
    const cppstring noValue = GetStringByKey(L"IDSX_NO_VALUE");
    for (const cppstring& line : shown)
        ASSERT_EQ(line.find(noValue), cppstring::npos) << line;

    ASSERT_TRUE(ReopenFromFile(fFiles.Path() + "first.cmbl"));
    EXPECT_EQ(shown, boxLines()) << "the box reads as before the open";
    // A step that keeps the data (Data > New Data Set), then Edit > Undo.
    ASSERT_TRUE(DispatchMenuCommand(L"DSet", false));
    DeliverAllPendingMessages();
    ASSERT_TRUE(DispatchMenuCommand(L"Undo", false));
    DeliverAllPendingMessages();
    fPage = Brain()->GetActivePage();
    fPage->Show();
    UntilShown();
    ASSERT_NE(Graph(), nullptr);
    EXPECT_EQ(shown, boxLines()) << "the box reads as before the step";

    // It is saved so.
    ASSERT_TRUE(ReopenFromFile(fFiles.Path() + "undone.cmbl"));
    ASSERT_NE(Graph(), nullptr);
    EXPECT_EQ(shown, boxLines());
}
}   // namespace
