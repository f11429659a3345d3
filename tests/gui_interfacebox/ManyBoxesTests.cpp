// Many interface boxes plugged in at once, their live readouts running, and
// Experiment › Collect: the run starts without a pause for each box; Stop
// ends it on every box together.
#include "tests/gui_interfacebox/BoxConnectionSupport.h"

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cmath>
#include <limits>
#include <memory>
#include <string>
#include <thread>

#include "core/collection/GCollectionRecord.h"
#include "core/collection/GMBLCollectHandlerRT.h"
#include "core/data/GColumn.h"
#include "core/data/GDataSet.h"
#include "core/menus/GCommandDispatch.h"
#include "tests/support/CollectionRunSupport.h"

namespace many_boxes
{
using box_connection::BoxConnection;

constexpr int kBoxes = 40;

std::string NodePath(int box) { return "/dev/tlxusb" + std::to_string(box); }

std::string BoxLines(int count)
{
    std::string lines;
    for (int i = 0; i < count; ++i)
        lines += "box " + NodePath(i) + "\nfirmware 6.13\ndeviceid " + std::to_string(100 + i) +
                 "\nchannel 1 10 constant 1.6\n";
    return lines;
}

class ManyBoxes : public BoxConnection
{
protected:
    ManyBoxes()
    {
        // A sleep first lets every open box's device take what its box sent.
        // The main thread's sleeps are also counted apart: the live threads
        // of 40 boxes move the shared clock too.
        SetSleepHook([now = fNow, mainSlept = fMainSlept, cap = fClockCap, workersWait = fWorkersWait,
                      simulation = fSimulation.get(), test = std::this_thread::get_id()](int milliseconds) {
            const bool onMain = std::this_thread::get_id() == test;
            for (int i = 0; simulation != nullptr && (onMain || workersWait->load()) && i < kBoxes; ++i)
                if (simulation->OpenNodeDescriptors(NodePath(i)) > 0)
                {
                    // The main thread goes on once every box sent what is due.
                    if (onMain)
                        if (SimulatedInterfaceBox* box = simulation->Box(NodePath(i)))
                            box->WaitForSamplerPass(5000);
                    simulation->WaitForReaderWaiting(NodePath(i), 5000);
                }
            // A worker that waits for nothing gives up the processor: 40 of
            // them spinning would starve the main thread on a loaded machine.
            if (!onMain && !workersWait->load())
                std::this_thread::sleep_for(std::chrono::milliseconds(1));
            // The clock stands at the cap a test sets.
            if (now->load() < cap->load())
                *now = std::min(cap->load(), now->load() + int64_t(milliseconds) * 1000);
            if (onMain)
                *mainSlept += milliseconds;
        });
    }
    ~ManyBoxes() override
    {
        if (Coordinator()->GetCollectingFlag())
            DispatchMenuCommand(L"Coll", false);
    }

    // The boxes of the device file plugged in, found and reading live.
    void PlugInBoxes()
    {
        Rewrite("# nothing plugged in\n");
        Choose("FILE", "FNew");
        DeliverAllPendingMessages();
        Rewrite(BoxLines(kBoxes));
        // The poll, and everything it starts: the boxes connected, their
        // sensors identified and their live readouts running.
        EXPECT_TRUE(PollForUSBDevices());
        DeliverAllPendingMessages();
        DrainEvents();
        ASSERT_EQ(Boxes().size(), size_t(kBoxes));
        ASSERT_TRUE(Coordinator()->AreLiveReadoutsRunning());
    }

    std::shared_ptr<std::atomic<int64_t>> fMainSlept = std::make_shared<std::atomic<int64_t>>(0);
    std::shared_ptr<std::atomic<int64_t>> fClockCap =
        std::make_shared<std::atomic<int64_t>>(std::numeric_limits<int64_t>::max());
    // The other threads' sleeps wait for the boxes too (the live readouts'
    // replies); a streaming run's workers need not.
    std::shared_ptr<std::atomic<bool>> fWorkersWait = std::make_shared<std::atomic<bool>>(true);
};

TEST_F(ManyBoxes, FortyBoxesStartTheirRunWithinTwoSecondsOfCollect)
{
    ASSERT_NO_FATAL_FAILURE(PlugInBoxes());

    SetTimedRun(Coordinator()->GetCollectionRecord(), 0.5, 10.0);
    for (int i = 0; i < kBoxes; ++i)
        if (SimulatedInterfaceBox* box = fSimulation->Box(NodePath(i)))
            box->ClearLog();
    const int64_t before = fMainSlept->load();
    ChooseMenuItem(fMenus, "EXPR", "Coll");
    const double seconds = double(fMainSlept->load() - before) * 1e-3;
    EXPECT_TRUE(Coordinator()->GetCollectingFlag());
    EXPECT_LT(seconds, 2.0) << "Collect answered after " << seconds << " s of the main thread's test clock";
    // Every box was told its power mode.
    for (int i = 0; i < kBoxes; ++i)
    {
        SimulatedInterfaceBox* box = fSimulation->Box(NodePath(i));
        ASSERT_NE(box, nullptr);
        size_t powerCommands = 0;
        for (const SimulatedInterfaceBox::LoggedCommand& command : box->Log())
            powerCommands += command.text.rfind("s{102,", 0) == 0 ? 1 : 0;
        EXPECT_GE(powerCommands, 1u) << "box " << i;
    }
}

// Experiment › Stop in the middle of a real-time run of 40 boxes: the main
// thread answers within a second of the test clock, every box is told to
// stop at the same moment, and every box's column ends at the same row.
// The clock stands during the stop: the boxes' samplers follow it in real
// time, and a clock the stop's waits moved could run ahead of them.
TEST_F(ManyBoxes, FortyBoxesStopTogetherWithinASecondOfStop)
{
    ASSERT_NO_FATAL_FAILURE(PlugInBoxes());
    // A real-time run, as the collection dialog leaves the boxes' settings.
    SetTimedRun(Coordinator()->GetCollectionRecord(), 0.05, 60.0);
    for (GMBLTessoraSource* box : Boxes())
        box->ValidateSettings();
    // The clock stands while the run starts, then goes one second on at once
    // and stands again: the boxes send that second's records.
    fClockCap->store(fNow->load());
    ChooseMenuItem(fMenus, "EXPR", "Coll");
    ASSERT_TRUE(Coordinator()->GetCollectingFlag());
    ASSERT_NE(dynamic_cast<GMBLCollectHandlerRT*>(Boxes().front()->GetCollectHandler()), nullptr) << "a real-time run";
    fWorkersWait->store(false);
    fClockCap->store(fNow->load() + 1000000);
    fNow->store(fClockCap->load());
    DrainEvents();
    GDataSet* latest = GMBLBrain::GetLatestDataSetPtr();
    ASSERT_NE(latest, nullptr);
    std::vector<uint32_t> columns;
    for (GMBLTessoraSource* box : Boxes())
    {
        GMBLSensor* sensor = Coordinator()->GetSensorForChannelIndex(box->GetID(), 1);
        ASSERT_NE(sensor, nullptr);
        ASSERT_FALSE(sensor->GetColumnIDs().empty());
        columns.push_back(sensor->GetColumnIDs().front());
    }
    const auto valid = [&](uint32_t id) {
        size_t count = 0;
        for (double value : ColumnValues(latest->GetColumn(id)))
            count += std::isfinite(value) ? 1 : 0;
        return count;
    };
    // The collection timer's ticks come its interval apart on the clock: a
    // page drawn at a standing clock would hold the rows back for ever.
    ASSERT_TRUE(TickCollectionUntil(Coordinator(), [&] {
        fClockCap->store(fClockCap->load() + kCollectionUITimerMs * 1000);
        fNow->store(fClockCap->load());
        return std::all_of(columns.begin(), columns.end(), [&](uint32_t id) { return valid(id) >= 10; });
    })) << "a second of rows from every box; the fewest: " << [&] {
        size_t fewest = std::numeric_limits<size_t>::max();
        for (uint32_t id : columns)
            fewest = std::min(fewest, valid(id));
        return fewest;
    }() << ", the time column's cells: " << ColumnValues(LatestTimeColumn()).size();
    fWorkersWait->store(true);
    const int64_t before = fMainSlept->load();
    ChooseMenuItem(fMenus, "EXPR", "Coll");
    const double seconds = double(fMainSlept->load() - before) * 1e-3;
    EXPECT_FALSE(Coordinator()->GetCollectingFlag());
    EXPECT_LT(seconds, 1.0) << "Stop answered after " << seconds << " s of the main thread's test clock";
    // Each box's first stop command after its run's start, by the box's time.
    std::vector<int64_t> stops;
    for (int i = 0; i < kBoxes; ++i)
    {
        SimulatedInterfaceBox* box = fSimulation->Box(NodePath(i));
        ASSERT_NE(box, nullptr);
        bool started = false;
        int64_t stop = -1;
        for (const SimulatedInterfaceBox::LoggedCommand& command : box->Log())
        {
            started = started || command.text.rfind("s{3,", 0) == 0;
            if (started && stop < 0 && command.text == "s{6,0}\r")
                stop = command.milliseconds;
        }
        ASSERT_GE(stop, 0) << "box " << i << " was told to stop";
        stops.push_back(stop);
    }
    for (size_t i = 1; i < stops.size(); ++i)
        EXPECT_EQ(stops[i], stops.front()) << "box " << i << " was told to stop with the first box";
    const size_t first = valid(columns.front());
    for (size_t i = 1; i < columns.size(); ++i)
        EXPECT_EQ(valid(columns[i]), first) << "box " << i << "'s column ends with the first box's";
    DeliverAllPendingMessages();
    DrainEvents();
}
}   // namespace many_boxes
