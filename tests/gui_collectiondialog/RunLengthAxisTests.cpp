// The graphs' time axes against the run's length: the simulated USB sensor
// interface connected by File › New, the length typed into the collection
// dialog opened from Experiment › Data Collection Setup, and each run
// started by Experiment › Collect through the menu manager and left to end
// by itself.  A shorter run after a longer one shows on its own length.
#include "tests/gui_dialogs/DialogGuiSupport.h"

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "core/app/GApplicationBrain.h"
#include "core/collection/GCollectionRecord.h"
#include "core/collection/GMBLBrain.h"
#include "core/data/GColumn.h"
#include "core/data/GDataSet.h"
#include "core/data/GDataWorld.h"
#include "core/dialogs/GDataCollectionTimePanel.h"
#include "core/graphs/GUIGraphCartesian.h"
#include "core/objects/GMessenger.h"
#include "core/pages/GPage.h"
#include "gui/menus/LXMenuManager.h"
#include "gui/shell/LXMainWindow.h"
#include "tests/gui_collectiondialog/CollectionViewSupport.h"
#include "tests/support/KelmoraTestSupport.h"
#include "tests/usb/SimulatedInterfaceRun.h"
#include "gui/shell/LXPage.h"
#include "tests/support/ToolkitWindowWaits.h"

namespace run_length_axis
{
using TP = GDataCollectionTimePanel;

class RunLengthAxis : public testing::Test
{
protected:
    RunLengthAxis()
    {
        GetAppBrain()->GetDataWorld()->DeleteAllChildren();
        if (GetMenuManager() == nullptr)
            fOwnMenus.reset(new LXMenuManager);
    }
    ~RunLengthAxis() override
    {
        if (fShownHere)
            GetMainWindow()->hide();
        SetNextDialogViewScript(nullptr);
        GetAppBrain()->GetDataWorld()->DeleteAllChildren();
        DeleteAllPendingMessages();
    }
    static GMBLBrain* Coordinator() { return GetAppBrain()->GetMBLBrain(); }
    // The main window on the screen with the page, as a person sees it: the
    // graphs are laid out and autoscale as they draw.
    void ShowThePage()
    {
        LXMainWindow* window = GetMainWindow();
        ASSERT_NE(nullptr, window);
        fShownHere = !window->get_visible();
        window->resize(900, 640);
        window->show();
        GetAppBrain()->GetActivePage()->Show();
        ASSERT_TRUE(WaitUntilDrawn(*GetAppBrain()->GetActivePage()->GetCanvas())) << "the page was not shown";
        ASSERT_TRUE(RunToolkitUntil([window] {
            return window->get_allocation().get_width() == 900 && window->get_allocation().get_height() == 640;
        })) << "the main window was not resized";
    }
    // Experiment › Data Collection Setup: seconds, the length typed, 10
    // samples a second, OK.
    static bool SetLength(const char* seconds)
    {
        bool opened = false;
        SetNextDialogViewScript([&](LXDialog& view) {
            opened = true;
            ChooseCollectionViewRow(view, TP::kTimeUnitComboID, 1);
            TypeCollectionViewKeys(view, TP::kLengthEditID, seconds);
            TypeCollectionViewKeys(view, TP::kRateEditID, "10");
            EndWithOK(view);
        });
        ChooseMenuItem(*GetMenuManager(), "EXPR", "xCfg");
        SetNextDialogViewScript(nullptr);
        DeliverAllPendingMessages();
        DrainEvents();
        return opened;
    }
    // Experiment › Collect, the run measured until it ends by itself.
    static void CollectToTheEnd(SimulatedInterfaceRun& collection)
    {
        ASSERT_TRUE(collection.CollectAsSetUp([] { ChooseMenuItem(*GetMenuManager(), "EXPR", "Coll"); }));
        const int64_t limit = WorkerPacedClock::NowMs() + 30000;
        while (Coordinator()->GetCollectingFlag() && WorkerPacedClock::NowMs() < limit)
        {
            ASSERT_TRUE(collection.Measure(500));
            // The page draws what came, as on the screen.
            DrainEvents();
        }
        ASSERT_FALSE(Coordinator()->GetCollectingFlag()) << "the run ended by itself";
        DeliverAllPendingMessages();
        DrainEvents();
    }
    // The Cartesian graphs of the page shown.
    static std::vector<GUIGraphCartesian*> Graphs()
    {
        std::vector<GUIGraphCartesian*> graphs;
        if (GPage* page = GetAppBrain()->GetActivePage())
            for (uint32_t id : page->GetGraphIDs())
                if (auto* graph = dynamic_cast<GUIGraphCartesian*>(FindObjectByID(id)))
                    graphs.push_back(graph);
        return graphs;
    }
    static double LastTime()
    {
        GColumn* time = GMBLBrain::GetLatestDataSetPtr()->FindColumnByName(L"Time");
        double value = -1.0;
        if (time != nullptr && time->GetCellCount() > 0)
            time->GetValue(time->GetCellCount() - 1, &value, true);
        return value;
    }

    ScopedAppBrain fBrain;
    std::unique_ptr<LXMenuManager> fOwnMenus;
    bool fShownHere = false;
};

TEST_F(RunLengthAxis, AShorterRunAfterALongerOneIsShownOnItsOwnLength)
{
    SimulatedInterfaceRun collection;
    ASSERT_TRUE(collection.Connect());
    ASSERT_NO_FATAL_FAILURE(ShowThePage());
    ScriptedDialogs messages({1}, 1);
    ASSERT_TRUE(SetLength("10"));
    ASSERT_FALSE(Graphs().empty());
    CollectToTheEnd(collection);
    EXPECT_DOUBLE_EQ(10.0, LastTime());
    for (GUIGraphCartesian* graph : Graphs())
        EXPECT_DOUBLE_EQ(10.0, graph->GetXMax()) << "after the 10 s run";

    ASSERT_TRUE(SetLength("3"));
    for (GUIGraphCartesian* graph : Graphs())
        EXPECT_DOUBLE_EQ(3.0, graph->GetXMax()) << "set up for 3 s";
    CollectToTheEnd(collection);
    EXPECT_DOUBLE_EQ(3.0, LastTime()) << "the second run is 3 s long";
    for (GUIGraphCartesian* graph : Graphs())
    {
        EXPECT_DOUBLE_EQ(0.0, graph->GetXMin());
        EXPECT_DOUBLE_EQ(3.0, graph->GetXMax()) << "the 3 s run on its own length";
    }
    for (const GShownDialog& shown : messages.Shown())
        EXPECT_EQ(L"GCollectWarningDialog", shown.kind) << ConvertWideToUTF8(shown.title + L": " + shown.text);
}
}   // namespace run_length_axis
