// The Analyze commands that make a box per column on a graph of three
// plotted columns, as a person runs them on a saved file: the command
// through the menu dispatch opens the select-names view, the rows ticked in
// the view decide the boxes, and Cancel makes no box and leaves no undo step.
#include "tests/gui_shell/CanvasTestSupport.h"

#include <algorithm>
#include <string>
#include <vector>

#include "core/app/GApplicationBrain.h"
#include "core/app/GDocument.h"
#include "core/data/GColumn.h"
#include "core/data/GDataSet.h"
#include "core/data/GDataWorld.h"
#include "core/dialogs/GDialogs.h"
#include "core/dialogs/GSelectNamesDlg.h"
#include "core/analysis/GUIHelperData.h"
#include "core/graphs/GUIGraphCartesian.h"
#include "core/menus/GCommandDispatch.h"
#include "core/objects/GMessenger.h"
#include "core/objects/GStdTypes.h"
#include "core/pages/GPage.h"
#include "gui/dialogs/LXDialog.h"
#include "gui/dialogs/LXSelectNamesDialog.h"

namespace
{
struct CommandCase
{
    const char* what;
    const wchar_t* command;
    const wchar_t* titleKey;
    int type;
};

class AnalysisChoice : public CanvasTest
{
protected:
    GApplicationBrain* Brain() const { return fBrain.Get(); }

    // A saved file of one run with three columns plotted against time,
    // opened again as File › Open opens it; the graph is clicked.
    GUIGraph* OpenGraphOfThreeColumns()
    {
        GDataSet* run = Brain()->GetDataWorld()->NewDataSet(L"Run 1");
        GColumn* time = AddNamedColumn(run, L"Time", {0, 1, 2, 3, 4});
        std::vector<GColumn*> plotted{AddNamedColumn(run, L"Position", {0.5, 1.5, 2.5, 3.5, 4.5}),
                                      AddNamedColumn(run, L"Velocity", {1, 1, 1, 1, 1}),
                                      AddNamedColumn(run, L"Acceleration", {0, 0, 0, 0, 0})};
        auto* graph = dynamic_cast<GUIGraphCartesian*>(CreateUIObjectByType(kStdTypePageGraphCartesian, Page()));
        EXPECT_NE(graph, nullptr);
        if (graph == nullptr)
            return nullptr;
        Page()->AppendChild(graph);
        graph->SetXBounds(GRealRect(0.5, 0.5, 7.5, 5.5));
        for (GColumn* column : plotted)
            graph->AddTrace(column->GetID(), time->GetID());
        {
            ScriptedDialogs dialogs;
            EXPECT_TRUE(SaveAndReopen(fFiles.Path() + "three.cmbl"));
        }
        fPage = Brain()->GetActivePage();
        fPage->Show();
        UntilShown();
        const std::vector<uint32_t> graphs = fPage->GetDescendantIDsOfType(kStdTypePageGraphCartesian);
        EXPECT_EQ(graphs.size(), 1u);
        auto* opened = graphs.empty() ? nullptr : dynamic_cast<GUIGraph*>(FindObjectByID(graphs[0]));
        if (opened != nullptr)
        {
            ClickAt(GRealPoint(4.0, 3.0));
            UntilClickDelivered();
            EXPECT_TRUE(opened->IsSelected());
        }
        return opened;
    }
    // The names the view offered, and the rows the person leaves ticked.
    struct Shown
    {
        std::string title;
        std::vector<std::string> offered;
        bool opened = false;
    };
    // The command through the menu dispatch; the view's rows are clicked
    // until exactly the wanted ones are ticked, then OK (or Cancel).
    Shown Command(const wchar_t* command, const std::vector<int>& ticked, bool ok)
    {
        Shown run;
        SetNextDialogViewScript([&](LXDialog& view) {
            run.opened = dynamic_cast<LXSelectNamesDialog*>(&view) != nullptr;
            run.title = view.get_title();
            for (int row = 0; row < GSelectNamesDlg::kRowCount; ++row)
            {
                auto* check = dynamic_cast<Gtk::CheckButton*>(view.GetControl(GSelectNamesDlg::kFirstCheckRowID + row));
                if (check == nullptr || !check->get_visible())
                    continue;
                run.offered.push_back(check->get_label());
                const bool wanted = std::find(ticked.begin(), ticked.end(), row) != ticked.end();
                if (check->get_active() != wanted)
                    check->clicked();
            }
            if (auto* button = dynamic_cast<Gtk::Button*>(view.GetControl(ok ? kDialogOKControl : kDialogCancelControl)))
                button->clicked();
        });
        EXPECT_TRUE(DispatchMenuCommand(command, false));
        DeliverAllPendingMessages();
        SetNextDialogViewScript(GDialogViewScript());
        UntilRedrawn();
        return run;
    }
    std::vector<uint32_t> BoxColumns(GUIGraph* graph, int type) const
    {
        std::vector<uint32_t> columns;
        for (GUIObject* object : graph->GetSubordinateObjects(type))
            if (auto* box = dynamic_cast<GUIHelperData*>(object))
                columns.push_back(box->traceColumnID);
        return columns;
    }
    static std::vector<cppstring> Names(const std::vector<uint32_t>& ids)
    {
        std::vector<cppstring> names;
        for (uint32_t id : ids)
        {
            auto* column = dynamic_cast<GColumn*>(FindObjectByID(id));
            names.push_back(column != nullptr ? column->GetName() : cppstring());
        }
        return names;
    }
    void Check(const CommandCase& c);

    TempFolder fFiles;
};

void AnalysisChoice::Check(const CommandCase& c)
{
    GUIGraph* graph = OpenGraphOfThreeColumns();
    ASSERT_NE(graph, nullptr);
    Brain()->ClearUndoHistory();
    Brain()->GetDocument()->SetModified(false);

    // Cancelled at once: no box, no step, the document unmodified.
    Shown cancelled = Command(c.command, {1}, false);
    EXPECT_TRUE(cancelled.opened);
    EXPECT_EQ(cancelled.title, ConvertWideToUTF8(S(c.titleKey)));
    ASSERT_EQ(cancelled.offered.size(), 3u);
    EXPECT_NE(cancelled.offered[0].find("Position"), std::string::npos);
    EXPECT_NE(cancelled.offered[1].find("Velocity"), std::string::npos);
    EXPECT_NE(cancelled.offered[2].find("Acceleration"), std::string::npos);
    EXPECT_TRUE(BoxColumns(graph, c.type).empty());
    EXPECT_EQ(Brain()->GetUndoCount(), 0u);
    EXPECT_FALSE(Brain()->GetDocument()->IsModified());

    // Two ticked: a box for each, one step.
    Command(c.command, {0, 2}, true);
    const std::vector<uint32_t> made = BoxColumns(graph, c.type);
    EXPECT_EQ(Names(made), (std::vector<cppstring>{L"Position", L"Acceleration"}));
    EXPECT_EQ(Brain()->GetUndoCount(), 1u);
    const cppstring undoText = Brain()->GetUndoMenuText();

    // Cancelled again: the step before it is still the newest.
    Command(c.command, {1}, false);
    EXPECT_EQ(BoxColumns(graph, c.type), made);
    EXPECT_EQ(Brain()->GetUndoCount(), 1u);
    EXPECT_EQ(Brain()->GetUndoMenuText(), undoText);
    ASSERT_TRUE(DispatchMenuCommand(L"Undo", false));
    DeliverAllPendingMessages();
    UntilRedrawn();
    // The undo puts back the page as it was.
    fPage = Brain()->GetActivePage();
    const std::vector<uint32_t> graphs = Page()->GetDescendantIDsOfType(kStdTypePageGraphCartesian);
    ASSERT_EQ(graphs.size(), 1u);
    graph = dynamic_cast<GUIGraph*>(FindObjectByID(graphs[0]));
    ASSERT_NE(graph, nullptr);
    EXPECT_TRUE(BoxColumns(graph, c.type).empty()) << "the undo takes the two boxes away";
}

TEST_F(AnalysisChoice, StatisticsMakesABoxPerTickedColumnAndNothingWhenCancelled)
{
    Check({"statistics", L"Stat", L"IDSX_SELECT_STATISTICS_COLUMNS", kStdTypePageHelperDataStatistics});
}

TEST_F(AnalysisChoice, IntegralMakesABoxPerTickedColumnAndNothingWhenCancelled)
{
    Check({"integral", L"Intg", L"IDSX_SELECT_INTEGRAL_COLUMNS", kStdTypePageHelperDataIntegral});
}

TEST_F(AnalysisChoice, LinearFitMakesABoxPerTickedColumnAndNothingWhenCancelled)
{
    Check({"linear fit", L"LnFt", L"IDSX_SELECT_LINEARFIT_COLUMNS", kStdTypePageHelperDataCurveFit});
}
// A cancelled command gives back what recording its step replaced: the oldest
// step of a full ring and the step a Redo would bring back.
TEST_F(AnalysisChoice, ACancelledCommandKeepsTheOldestStepOfAFullRingAndTheRedoStep)
{
    ASSERT_NE(OpenGraphOfThreeColumns(), nullptr);
    Brain()->ClearUndoHistory();
    auto Graph = [&]() -> GUIGraph* {
        fPage = Brain()->GetActivePage();
        const std::vector<uint32_t> graphs = Page()->GetDescendantIDsOfType(kStdTypePageGraphCartesian);
        return graphs.size() == 1 ? dynamic_cast<GUIGraph*>(FindObjectByID(graphs[0])) : nullptr;
    };
    auto Boxes = [&] {
        GUIGraph* graph = Graph();
        return graph != nullptr ? BoxColumns(graph, kStdTypePageHelperDataStatistics).size() : size_t(0);
    };
    auto Menu = [&](const wchar_t* command) {
        ASSERT_TRUE(DispatchMenuCommand(command, false));
        DeliverAllPendingMessages();
        UntilRedrawn();
        // An undone page is read again: the graph is clicked once more.
        fPage = Brain()->GetActivePage();
        ClickAt(GRealPoint(4.0, 3.0));
        Run(200);
    };

    // More steps than the ring holds.
    uint32_t levels = 0;
    for (int k = 0; k < 6; ++k)
    {
        Command(L"Stat", {0}, true);
        levels = Brain()->GetUndoCount();
    }
    ASSERT_GE(levels, 2u);
    ASSERT_EQ(Boxes(), 6u);
    Command(L"Stat", {1}, false);
    EXPECT_EQ(Brain()->GetUndoCount(), levels);
    for (uint32_t k = 0; k < levels; ++k)
        Menu(L"Undo");
    EXPECT_EQ(Boxes(), 6u - levels) << "every step of the full ring is still there";
    EXPECT_EQ(Brain()->GetRedoCount(), levels);

    // The redo steps outlive a cancelled command.
    Command(L"Stat", {1}, false);
    EXPECT_EQ(Brain()->GetRedoCount(), levels);
    Menu(L"Redo");
    EXPECT_EQ(Boxes(), 7u - levels);
}
}  // namespace
