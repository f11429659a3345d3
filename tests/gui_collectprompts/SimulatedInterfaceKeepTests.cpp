// The simulated USB sensor interface with a temperature sensor found by the
// start-up scan: an events collection set up, saved and opened again
// through File › Open, started with Collect, then Keep with the real
// prompt typed into as the person does.
#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <memory>
#include <string>
#include <thread>
#include <unistd.h>
#include <vector>

#include "core/collection/GCollectionRecord.h"
#include "core/collection/GMBLCollectHandlerWendle.h"
#include "core/devices/GMBLWendleSource.h"
#include "core/dialogs/GDialogs.h"
#include "core/menus/GCommandDispatch.h"
#include "core/objects/GMessages.h"
#include "gui/dialogs/LXDialog.h"
#include "gui/menus/LXMenuManager.h"
#include "tests/coordinator/CoordinatorTestSupport.h"
#include "tests/gui_collectprompts/PromptGuiSupport.h"
#include "tests/support/GtkTestSupport.h"
#include "tests/support/KelmoraTestSupport.h"
#include "tests/support/PluggedDeviceSupport.h"
#include "tests/usb/PluggedInterfaceTest.h"
#include "tests/usb/WendleTestSupport.h"
#include "tests/usb/WorkerPacedClock.h"

namespace simulated_interface_keep
{
// Whole collections are run here over a simulated interface with one temperature sensor, by
// sending the messages and menu commands a person's actions would send. A test starts with File ›
// New and checks that a source is connected before it sets up a run. It then sends collection
// ticks and delivers the pending messages until the run has got far enough, and reads the result
// from the latest data set's columns. Dialog scripts and the setup editor are hooks outside the
// fixture, so they are installed before the command that opens the dialog and cleared after it.
const char kKeepPath[] = "/dev/usb/keep-interface";

class SimulatedInterfaceKeep : public PluggedInterfaceTest
{
protected:
    SimulatedInterfaceKeep()
        : PluggedInterfaceTest(kKeepPath, DRAVIO_SIM_SIGNAL_CONSTANT, {2.1}, "kelmora-prompts-")
    {
    }
    // Clears the hook even when an ASSERT leaves a test early; a script left behind would hold
    // references to locals that are gone.
    ~SimulatedInterfaceKeep() override { SetNextDialogViewScript(nullptr); }
    GColumn* Named(const wchar_t* name) const
    {
        // Looked up on each call, so the answer follows whichever data set is latest now. Null
        // means either no latest data set or no column of that name.
        GDataSet* latest = GMBLBrain::GetLatestDataSetPtr();
        return latest != nullptr ? latest->FindColumnByName(name) : nullptr;
    }
    // The collection's updates until the temperature column holds a
    // reading; the column (null when it never came).
    GColumn* WaitForTemperature()
    {
        GColumn* temperature = nullptr;
        // The result of the wait is not passed on. A column that exists but has no finite value
        // yet is returned as well, so a caller that needs the reading checks isfinite again.
        WaitForWork([&] {
            fCoordinator->Message(kMsgCollectionUITick, nullptr);
            DeliverAllPendingMessages();
            temperature = Named(L"Temperature");
            return temperature != nullptr && std::isfinite(temperature->GetCachedValue());
        });
        return temperature;
    }
    // Experiment › Keep with the prompt worked by the script.
    void KeepWorking(const std::function<void(LXDialog&)>& work)
    {
        bool prompted = false;
        // The prompt is worked while the dispatch below is still running, so the script must be in
        // place first. Its captures by reference are good only until this method returns.
        SetNextDialogViewScript([&](LXDialog& view) {
            prompted = view.get_title() == "Events With Entry";
            work(view);
        });
        EXPECT_TRUE(DispatchMenuCommand(L"Keep", false));
        SetNextDialogViewScript(nullptr);
        EXPECT_TRUE(prompted);
    }

};

TEST_F(SimulatedInterfaceKeep, TheTypedValueIsKeptBesideTheTemperatureAndCancelAddsNothing)
{
    // File › New: the scan finds the interface and connects its sensor.
    MessageToAppBrain(kMsgFileNew, nullptr);
    DeliverAllPendingMessages();
    ASSERT_FALSE(fCoordinator->GetConnectedMBLSourceIDs(0).empty());
    // The editor fills in the record in place of a person at the setup dialog, and is removed once
    // that dialog is done.
    SetDataCollectionDialogEditor([](GCollectionRecord* record) {
        record->UserCollectMode = kCollectModeEventsWithEntry;
        record->NumEWEColumns = 1;
        // Index 0 is the single entry column declared by the line above, and "Trial" is the name
        // the column is looked up by at the end.
        record->SetEWEColumnHeader(0, {L"Trial", L"T", L"cm"});
    });
    {
        ScriptedDialogs dialogs({-5});
        EXPECT_TRUE(DispatchMenuCommand(L"xCfg", false));
    }
    SetDataCollectionDialogEditor(nullptr);
    std::filesystem::create_directories(fFolder);
    ASSERT_TRUE(SaveAndReopen(fFolder + "/trial.cmbl"));
    // The run below uses the reopened document's record, so the mode must have survived the file.
    ASSERT_EQ(fCoordinator->GetCollectionRecord().UserCollectMode, kCollectModeEventsWithEntry);

    ASSERT_EQ(MessageToID(kStdTypeMBLBrain, kMsgStartCollection, nullptr), 0);
    GColumn* temperature = WaitForTemperature();
    ASSERT_NE(temperature, nullptr);
    ASSERT_TRUE(std::isfinite(temperature->GetCachedValue()));
    // Taken before Keep, as the figure the kept cell is compared with; the signal is constant, so
    // a small tolerance is enough.
    const double reading = temperature->GetCachedValue();

    KeepWorking([](LXDialog& view) {
        collect_prompts::TypeInto(view, 2000, "12.5");
        collect_prompts::PressKeyIn(*collect_prompts::Control(view, 2000), GDK_Return);
    });
    KeepWorking([](LXDialog& view) {
        collect_prompts::TypeInto(view, 2000, "40");
        // A value is typed before Cancel, so a second Trial cell would show that the cancelled
        // entry was kept.
        collect_prompts::ClickControl(view, kDialogCancelControl);
    });
    MessageToID(kStdTypeMBLBrain, kMsgStopCollection, nullptr);

    GColumn* trial = Named(L"Trial");
    ASSERT_NE(trial, nullptr);
    ASSERT_EQ(trial->GetCellCount(), 1u) << "the cancelled keep added nothing";
    EXPECT_EQ(trial->GetCell(0).value, 12.5);
    EXPECT_TRUE(trial->IsValidFiniteNumber(0));
    ASSERT_EQ(temperature->GetCellCount(), 1u);
    EXPECT_NEAR(temperature->GetCell(0).value, reading, 0.05);
}

// A run of 90 s timed by the interface, saved and opened again: the next
// Collect asks, and Store keeps it as a stored run.
TEST_F(SimulatedInterfaceKeep, AReopenedRunOfNinetySecondsIsAskedAboutAndStored)
{
    MessageToAppBrain(kMsgFileNew, nullptr);
    DeliverAllPendingMessages();
    ASSERT_FALSE(fCoordinator->GetConnectedMBLSourceIDs(0).empty());
    SetTimedRun(fCoordinator->GetCollectionRecord(), 1.0, 90.0);
    ASSERT_EQ(MessageToID(kStdTypeMBLBrain, kMsgStartCollection, nullptr), 0);
    // The limit is 60 s of real time for a run of 90 s, so the run's clock has to go faster than
    // this one. Reaching the limit also ends the loop, and the flag check after it tells the two
    // apart.
    const auto limit = std::chrono::steady_clock::now() + std::chrono::seconds(60);
    while (fCoordinator->GetCollectingFlag() && std::chrono::steady_clock::now() < limit)
    {
        fCoordinator->Message(kMsgCollectionUITick, nullptr);
        DeliverAllPendingMessages();
        std::this_thread::sleep_for(std::chrono::microseconds(500));
    }
    ASSERT_FALSE(fCoordinator->GetCollectingFlag());
    GColumn* time = Named(L"Time");
    ASSERT_NE(time, nullptr);
    ASSERT_GT(time->GetCellCount(), 0u);
    // The count is checked above zero first, because 0 - 1 on an unsigned count would wrap to a
    // huge index.
    ASSERT_NEAR(time->GetCell(time->GetCellCount() - 1).value, 90.0, 1e-9);
    std::filesystem::create_directories(fFolder);
    ASSERT_TRUE(SaveAndReopen(fFolder + "/run.cmbl"));
    ASSERT_NE(Named(L"Time"), nullptr);
    // Counted after reopening, so that the one extra child at the end can only come from the
    // second Collect.
    const size_t setsBefore = fBrain.Get()->GetDataWorld()->GetChildCount();

    bool asked = false;
    SetNextDialogViewScript([&](LXDialog& view) {
        asked = view.get_title() == "Erase Data?";
        collect_prompts::ClickControl(view, 1561);
    });
    // The question is answered inside this call, which returns 0 once the new run has started.
    ASSERT_EQ(MessageToID(kStdTypeMBLBrain, kMsgStartCollection, nullptr), 0);
    SetNextDialogViewScript(nullptr);
    MessageToID(kStdTypeMBLBrain, kMsgStopCollection, nullptr);
    EXPECT_TRUE(asked);
    EXPECT_EQ(fBrain.Get()->GetDataWorld()->GetChildCount(), setsBefore + 1u)
        << "Store keeps the run as a stored data set";
}
// Selected events that average: Experiment › Keep starts the countdown under
// its progress window, and Experiment › Stop, chosen from the menu while the
// window counts, ends the run and the countdown without keeping a point.
TEST_F(SimulatedInterfaceKeep, StopChosenDuringTheAveragingCountdownEndsItWithoutKeeping)
{
    MessageToAppBrain(kMsgFileNew, nullptr);
    DeliverAllPendingMessages();
    ASSERT_FALSE(fCoordinator->GetConnectedMBLSourceIDs(0).empty());
    SetDataCollectionDialogEditor([](GCollectionRecord* record) {
        record->UserCollectMode = kCollectModeSelectedEvents;
        record->SelectedEventTime = false;
        record->SEAverageData = true;
    });
    {
        ScriptedDialogs dialogs({-5});
        EXPECT_TRUE(DispatchMenuCommand(L"xCfg", false));
    }
    SetDataCollectionDialogEditor(nullptr);
    // Without averaging there would be no countdown to interrupt, so the setting is checked before
    // the run.
    ASSERT_TRUE(fCoordinator->GetCollectionRecord().SEAverageData);

    LXMenuManager menus;
    ChooseMenuItem(menus, "EXPR", "Coll");
    ASSERT_TRUE(fCoordinator->GetCollectingFlag());
    GColumn* temperature = WaitForTemperature();
    ASSERT_NE(temperature, nullptr);

    ChooseMenuItem(menus, "EXPR", "Keep");
    ASSERT_NE(fCoordinator->GetAveragingProgress(), nullptr) << "the countdown runs";
    // The same menu item that started the run stops it while collecting.
    ChooseMenuItem(menus, "EXPR", "Coll");
    EXPECT_FALSE(fCoordinator->GetCollectingFlag()) << "Stop ran during the countdown";
    EXPECT_EQ(fCoordinator->GetAveragingProgress(), nullptr) << "its window is gone";
    // A countdown tick arriving after Stop must find nothing left to finish.
    fCoordinator->Message(kMsgKeepValueCountdownTick, nullptr);
    // The column had a live reading but gets a cell only from a completed Keep, so the count stays
    // 0.
    EXPECT_EQ(temperature->GetCellCount(), 0u) << "no point was kept";
}
}   // namespace simulated_interface_keep
