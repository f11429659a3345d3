// Many interface boxes plugged in at once, their live readouts running, and
// Experiment › Collect: the run starts without a pause for each box.
#include "tests/gui_interfacebox/BoxConnectionSupport.h"

#include <atomic>
#include <memory>
#include <string>
#include <thread>

#include "core/collection/GCollectionRecord.h"
#include "core/menus/GCommandDispatch.h"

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
        SetSleepHook([now = fNow, mainSlept = fMainSlept, simulation = fSimulation.get(),
                      test = std::this_thread::get_id()](int milliseconds) {
            for (int i = 0; simulation != nullptr && i < kBoxes; ++i)
                if (simulation->OpenNodeDescriptors(NodePath(i)) > 0)
                    simulation->WaitForReaderWaiting(NodePath(i), 5000);
            *now += int64_t(milliseconds) * 1000;
            if (std::this_thread::get_id() == test)
                *mainSlept += milliseconds;
        });
    }
    ~ManyBoxes() override
    {
        if (Coordinator()->GetCollectingFlag())
            DispatchMenuCommand(L"Coll", false);
    }

    std::shared_ptr<std::atomic<int64_t>> fMainSlept = std::make_shared<std::atomic<int64_t>>(0);
};

TEST_F(ManyBoxes, FortyBoxesStartTheirRunWithinTwoSecondsOfCollect)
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
}   // namespace many_boxes
