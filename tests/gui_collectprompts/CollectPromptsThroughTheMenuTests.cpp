// The simulated USB sensor interface with its temperature sensor, worked
// only through the menu manager and the real views: the collection set up
// in Experiment › Data Collection Setup, runs started and stopped with
// Experiment › Collect on a clock the test moves, Experiment › Keep with
// its entry prompt and averaging countdown, and the "Erase Data?" question
// of a Collect over a kept run, each answered with its own buttons.
#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "core/app/GProgressMonitor.h"
#include "core/collection/GCollectionRecord.h"
#include "core/data/GColumn.h"
#include "core/data/GDataSet.h"
#include "core/data/GDataWorld.h"
#include "core/dialogs/GCollectWarningDlg.h"
#include "core/dialogs/GDataCollectionEWEPanel.h"
#include "core/dialogs/GDataCollectionTimePanel.h"
#include "core/dialogs/GDialogs.h"
#include "core/dialogs/GEventsWithEntryDlg.h"
#include "core/objects/GMessages.h"
#include "gui/dialogs/LXDataCollectionLiteDlg.h"
#include "gui/dialogs/LXDialog.h"
#include "gui/dialogs/LXProgressDlg.h"
#include "gui/menus/LXMenuManager.h"
#include "tests/gui_collectprompts/PromptGuiSupport.h"
#include "tests/support/GtkTestSupport.h"
#include "tests/support/KelmoraTestSupport.h"
#include "tests/usb/PluggedInterfaceTest.h"
#include "tests/usb/WorkerPacedClock.h"

namespace collect_prompts_menu
{
using namespace collect_prompts;
using TP = GDataCollectionTimePanel;
using EP = GDataCollectionEWEPanel;
using Warning = GCollectWarningDlg;

const char kMenuPromptsPath[] = "/dev/usb/menu-prompts-interface";

class CollectPromptsThroughTheMenu : public PluggedInterfaceTest
{
protected:
    CollectPromptsThroughTheMenu()
        : PluggedInterfaceTest(kMenuPromptsPath, DRAVIO_SIM_SIGNAL_CONSTANT, {2.1}, "kelmora-menu-prompts-")
    {
        std::filesystem::create_directories(fFolder);
    }
    ~CollectPromptsThroughTheMenu() override { SetNextDialogViewScript(nullptr); }

    bool Collecting() const { return fCoordinator->GetCollectingFlag(); }
    void Choose(const std::string& menu, const std::string& item)
    {
        ChooseMenuItem(fMenus, menu, item);
        DrainEvents();
    }
    // File › New: the scan finds the interface and connects its sensor.
    void StartUp()
    {
        Choose("FILE", "FNew");
        ASSERT_FALSE(fCoordinator->GetConnectedMBLSourceIDs(0).empty());
    }
    // Experiment › Data Collection Setup, its view worked by the script.
    void SetUpCollection(const std::function<void(LXDialog&)>& work)
    {
        bool opened = false;
        SetNextDialogViewScript([&](LXDialog& view) {
            opened = dynamic_cast<LXDataCollectionLiteDlg*>(&view) != nullptr;
            work(view);
        });
        Choose("EXPR", "xCfg");
        SetNextDialogViewScript(nullptr);
        ASSERT_TRUE(opened) << DescribeDialogsMet();
    }
    // Events with entry of one column, set up in the view; with average,
    // the page's averaging check ticked too.
    void SetUpEventsWithEntry(bool average)
    {
        SetUpCollection([average](LXDialog& view) {
            ChooseRowOf(view, TP::kModeComboID, kCollectModeEventsWithEntry);
            ChooseRowOf(view, EP::kNumColumnsComboID, 0);
            TypeInto(view, EP::NameEntryID(0), "Trial");
            TypeInto(view, EP::ShortNameEntryID(0), "T");
            TypeInto(view, EP::UnitsEntryID(0), "cm");
            if (average && !IsTicked(view, EP::kAverageCheckID))
                ClickControl(view, EP::kAverageCheckID);
            ClickControl(view, kDialogOKControl);
        });
        ASSERT_EQ(kCollectModeEventsWithEntry, fCoordinator->GetCollectionRecord().UserCollectMode);
    }
    // A time-based run of 100 s at one sample a second.
    void TimeBasedRun() { SetTimedRun(fCoordinator->GetCollectionRecord(), 1.0, 100.0); }
    // Experiment › Collect on the held clock: the run's clock moves only as
    // the test lets it.
    void Collect()
    {
        fClock->HoldWorkers();
        Choose("EXPR", "Coll");
    }
    // The collection's update, as its timer gives it.
    void Tick()
    {
        fCoordinator->Message(kMsgCollectionUITick, nullptr);
        DeliverAllPendingMessages();
    }
    // The run's clock moved on by that much in steps of a second, the
    // collection updated after each.
    void RunFor(int64_t milliseconds)
    {
        const int64_t end = WorkerPacedClock::NowMs() + milliseconds;
        for (int64_t t = WorkerPacedClock::NowMs(); t < end;)
        {
            t = std::min(t + 1000, end);
            ASSERT_TRUE(fClock->RunWorkersUntil(t));
            Tick();
        }
    }
    // Experiment › Stop: the held sleeps return, so the stop joins the
    // collection thread at once.
    void Stop()
    {
        ASSERT_TRUE(Collecting());
        fClock->Finish();
        Choose("EXPR", "Coll");
        ASSERT_FALSE(Collecting());
        fClock->Restart();
    }
    GColumn* Named(const wchar_t* name) const
    {
        GDataSet* latest = GMBLBrain::GetLatestDataSetPtr();
        return latest != nullptr ? latest->FindColumnByName(name) : nullptr;
    }
    size_t Rows(const wchar_t* name) const
    {
        const GColumn* column = Named(name);
        return column != nullptr ? column->GetCellCount() : 0u;
    }
    // The run's updates until the temperature column holds a reading.
    GColumn* WaitForTemperature()
    {
        for (int i = 0; i < 50; ++i)
        {
            GColumn* temperature = Named(L"Temperature");
            if (temperature != nullptr && std::isfinite(temperature->GetCachedValue()))
                return temperature;
            RunFor(100);
        }
        return nullptr;
    }
    // Experiment › Keep with the entry prompt worked by the script; false
    // when no prompt came.
    bool KeepAnswering(const std::function<void(LXDialog&)>& work)
    {
        bool prompted = false;
        SetNextDialogViewScript([&](LXDialog& view) {
            prompted = view.get_title() == "Events With Entry";
            work(view);
        });
        Choose("EXPR", "Keep");
        SetNextDialogViewScript(nullptr);
        return prompted;
    }
    std::string Saved(const std::string& name) { return SavedDocumentBytes(fFolder + "/" + name); }
    size_t DataSets() const { return fBrain.Get()->GetDataWorld()->GetChildCount(); }

    LXMenuManager fMenus;
};

// What was typed into the prompt and accepted with OK is kept beside the
// temperature; a Keep left with Cancel adds nothing to the document.
TEST_F(CollectPromptsThroughTheMenu, KeepInEventsWithEntryKeepsWhatWasTypedAndCancelKeepsNothing)
{
    StartUp();
    SetUpEventsWithEntry(false);
    Collect();
    ASSERT_TRUE(Collecting());
    GColumn* temperature = WaitForTemperature();
    ASSERT_NE(nullptr, temperature);
    const double reading = temperature->GetCachedValue();

    std::string label;
    ASSERT_TRUE(KeepAnswering([&](LXDialog& view) {
        label = TextOf(view, GEventsWithEntryDlg::kFirstNameLabelID);
        TypeInto(view, GEventsWithEntryDlg::kFirstEntryID, "12.5");
        ClickControl(view, kDialogOKControl);
    }));
    EXPECT_EQ("Trial", label);
    ASSERT_EQ(1u, Rows(L"Trial"));
    EXPECT_EQ(12.5, Named(L"Trial")->GetCell(0).value);
    ASSERT_EQ(1u, Rows(L"Temperature"));
    EXPECT_NEAR(reading, Named(L"Temperature")->GetCell(0).value, 0.05);

    const std::string before = Saved("before.cmbl");
    ASSERT_TRUE(KeepAnswering([](LXDialog& view) {
        TypeInto(view, GEventsWithEntryDlg::kFirstEntryID, "40");
        ClickControl(view, kDialogCancelControl);
    }));
    EXPECT_TRUE(Collecting()) << "the run goes on";
    EXPECT_EQ(1u, Rows(L"Trial"));
    EXPECT_EQ(1u, Rows(L"Temperature"));
    EXPECT_EQ(before, Saved("after.cmbl"));
    Stop();

    ASSERT_TRUE(SaveAndReopen(fFolder + "/kept.cmbl"));
    ASSERT_EQ(1u, Rows(L"Trial"));
    EXPECT_EQ(12.5, Named(L"Trial")->GetCell(0).value);
}

// While a run is under way the dialog offers no OK; Cancel leaves the run
// going and its set-up as it was.
TEST_F(CollectPromptsThroughTheMenu, DuringARunTheCollectionDialogOffersNoOKAndCancelChangesNothing)
{
    StartUp();
    TimeBasedRun();
    Collect();
    ASSERT_TRUE(Collecting());
    RunFor(2000);
    const GCollectionRecord before = fCoordinator->GetCollectionRecord();
    bool okSensitive = true;
    SetUpCollection([&](LXDialog& view) {
        okSensitive = Control(view, kDialogOKControl)->is_sensitive();
        TypeInto(view, TP::kLengthEditID, "30");
        ChooseRowOf(view, TP::kTimeUnitComboID, 2);
        ClickControl(view, kDialogCancelControl);
    });
    EXPECT_FALSE(okSensitive);
    EXPECT_TRUE(Collecting());
    EXPECT_TRUE(fCoordinator->GetCollectionRecord().IsSameAs(before));
    const size_t rows = Rows(L"Time");
    RunFor(2000);
    EXPECT_GT(Rows(L"Time"), rows) << "the run still collects";
    Stop();
}

// A kept run of over a minute: the next Collect asks, and each button does
// what it names; Cancel starts nothing and leaves the document to the byte.
TEST_F(CollectPromptsThroughTheMenu, CollectOverAKeptRunAsksAndEachAnswerDoesWhatItNames)
{
    struct Case
    {
        const char* what;
        int button;
        bool starts;
        size_t newSets;   // stored runs added
        bool rowsKept;    // the latest run still holds the minute
    };
    const Case cases[] = {
        {"Store", Warning::kStoreLatestRunID, true, 1, false},
        {"Erase", Warning::kEraseAndContinueID, true, 0, false},
        {"Append", Warning::kAppendToLatestID, true, 0, true},
        {"Cancel", kDialogCancelControl, false, 0, true},
    };
    StartUp();
    TimeBasedRun();
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        // The kept run; a run kept by the case before is erased first.
        SetNextDialogViewScript([](LXDialog& view) { ClickControl(view, Warning::kEraseAndContinueID); });
        Collect();
        SetNextDialogViewScript(nullptr);
        ASSERT_TRUE(Collecting());
        RunFor(61000);
        Stop();
        const size_t rows = Rows(L"Time");
        ASSERT_GE(rows, 61u);
        ASSERT_GE(Named(L"Time")->GetCell(uint32_t(rows - 1)).value, 60.0);
        const size_t sets = DataSets();
        const std::string before = Saved("before.cmbl");

        bool asked = false;
        SetNextDialogViewScript([&](LXDialog& view) {
            asked = view.get_title() == "Erase Data?";
            ClickControl(view, c.button);
        });
        Collect();
        SetNextDialogViewScript(nullptr);
        EXPECT_TRUE(asked);
        ASSERT_EQ(c.starts, Collecting());
        if (!c.starts)
        {
            EXPECT_EQ(rows, Rows(L"Time"));
            EXPECT_EQ(before, Saved("after.cmbl"));
            continue;
        }
        RunFor(2000);
        Stop();
        EXPECT_EQ(sets + c.newSets, DataSets());
        if (c.rowsKept)
            EXPECT_GT(Rows(L"Time"), rows) << "the new rows follow the kept ones";
        else
            EXPECT_LT(Rows(L"Time"), 10u) << "the latest run starts afresh";
        if (c.newSets > 0)
        {
            GDataSet* stored = nullptr;
            for (GStdObject* child : fBrain.Get()->GetDataWorld()->GetChildren())
                if (auto* set = dynamic_cast<GDataSet*>(child); set != nullptr && set != GMBLBrain::GetLatestDataSetPtr())
                    stored = set;
            ASSERT_NE(nullptr, stored);
            ASSERT_NE(nullptr, stored->FindColumnByName(L"Time"));
            EXPECT_EQ(rows, stored->FindColumnByName(L"Time")->GetCellCount()) << "the stored run holds the minute";
        }
    }
}

// The averaging countdown of a Keep shows the progress window, which has no
// button; its close box leaves the countdown going, and Experiment › Stop
// ends it without keeping a point or asking for an entry.
TEST_F(CollectPromptsThroughTheMenu, TheCountdownWindowsCloseBoxLeavesItCountingAndStopEndsIt)
{
    StartUp();
    SetUpEventsWithEntry(true);
    ASSERT_TRUE(fCoordinator->GetCollectionRecord().EWEAverageData);
    Collect();
    ASSERT_TRUE(Collecting());
    ASSERT_NE(nullptr, WaitForTemperature());

    Choose("EXPR", "Keep");
    GProgressMonitor* countdown = fCoordinator->GetAveragingProgress();
    ASSERT_NE(nullptr, countdown) << "the countdown runs";
    LXProgressDlg* window = countdown->GetPlatformWindow();
    ASSERT_NE(nullptr, window);
    ASSERT_NE(nullptr, window->GetView());
    EXPECT_TRUE(window->GetToolkitWindow()->get_visible());
    EXPECT_TRUE(window->GetView()->get_action_area()->get_children().empty() ||
                !window->GetView()->get_action_area()->get_visible())
        << "no button to press";

    CloseByWindowManagerOf(*window->GetView());
    DrainEvents();
    EXPECT_EQ(countdown, fCoordinator->GetAveragingProgress());
    EXPECT_TRUE(window->GetToolkitWindow()->get_visible()) << "the close box does nothing";

    Stop();
    EXPECT_EQ(nullptr, fCoordinator->GetAveragingProgress()) << "its window is gone";
    EXPECT_EQ(0u, Rows(L"Trial"));
    EXPECT_EQ(0u, Rows(L"Temperature"));
    for (const GShownDialog& shown : GetShownDialogLog())
        EXPECT_EQ(L"GDataCollectionDialog", shown.kind) << DescribeDialogsMet();
}
}   // namespace collect_prompts_menu
