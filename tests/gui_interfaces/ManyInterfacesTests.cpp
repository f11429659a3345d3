// Many simulated USB sensor interfaces plugged in at once while the program
// runs: the poll finds them, each gets its source and its sensor, and the
// program still answers a menu command at once.
#include "tests/gui_interfaces/WendleInterfaceWindowSupport.h"

#include <algorithm>
#include <chrono>
#include <string>
#include <thread>
#include <vector>

#include "core/data/GColumn.h"
#include "core/data/GDataSet.h"
#include "core/dialogs/GDialogs.h"
#include "core/foundation/GHooks.h"
#include "gui/dialogs/LXDialog.h"
#include "gui/shell/LXUSBPolling.h"

namespace many_interfaces_tests
{
constexpr int kManyInterfaces = 60;
constexpr int64_t kManyAnswerLimitMs = 2000;

// The simulation's test clock behind the clock and sleep seams, moved only
// by the main thread's sleeps: the time the program keeps its person
// waiting.  The devices' threads sleep in real time and leave it alone.
class MainThreadClock
{
public:
    explicit MainThreadClock(int64_t startMicroseconds) : fMain(std::this_thread::get_id())
    {
        DravioSim_UseTestClock(1);
        DravioSim_SetClockMicroseconds(startMicroseconds);
        SetClockHook([] { return DravioSim_GetClockMicroseconds(); });
        SetSleepHook([this](int milliseconds) {
            if (milliseconds <= 0)
                return;
            if (std::this_thread::get_id() == fMain)
                DravioSim_AdvanceClock(uint32_t(milliseconds));
            else
                std::this_thread::sleep_for(std::chrono::milliseconds(milliseconds));
        });
    }
    ~MainThreadClock()
    {
        SetSleepHook(nullptr);
        SetClockHook(nullptr);
        DravioSim_UseTestClock(0);
    }
    MainThreadClock(const MainThreadClock&) = delete;
    MainThreadClock& operator=(const MainThreadClock&) = delete;
    static int64_t NowMs() { return DravioSim_GetClockMicroseconds() / 1000; }

private:
    std::thread::id fMain;
};

class ManyInterfaces : public WendleWindowTest
{
protected:
    ManyInterfaces()
    {
        // The fixture's own interface goes: the program starts with none.
        fClock.reset();
        EXPECT_EQ(DravioSim_UnplugDevice(kWendleWindowVendor, kWendleWindowProduct, "/dev/usb/window-interface"), 0);
        fMainClock = std::make_unique<MainThreadClock>(kWendleWindowPlugMs * 1000);
    }
    ~ManyInterfaces() override
    {
        Coordinator()->StopAllLiveReadouts();
        Coordinator()->DeleteAllSensors();
        Brain()->GetSourceServer()->DeleteAllSources();
        DeleteAllPendingMessages();
        fMainClock.reset();
    }
    static std::string PathOf(int i) { return "/dev/usb/many-" + std::to_string(i); }
    static void PlugAll(int count)
    {
        for (int i = 0; i < count; ++i)
        {
            const std::string path = PathOf(i);
            ASSERT_EQ(DravioSim_PlugDevice(kWendleWindowVendor, kWendleWindowProduct, path.c_str()), 0);
            ASSERT_EQ(DravioSim_SetSensor(kWendleWindowVendor, kWendleWindowProduct, path.c_str(),
                                          kWendleWindowTemperatureAutoID),
                      0);
        }
    }
    // The main window's poll, then every message it caused and the events.
    static void PollAndSettle()
    {
        EXPECT_TRUE(PollForUSBDevices());
        for (int i = 0; i < 1000 && GetPendingMessageCount() > 0; ++i)
        {
            DeliverAllPendingMessages();
            DrainEvents();
        }
        EXPECT_EQ(GetPendingMessageCount(), 0u);
    }

    std::unique_ptr<MainThreadClock> fMainClock;
};

TEST_F(ManyInterfaces, SixtyPluggedAtOnceLeaveTheMenusAnsweringWithinTwoSeconds)
{
    StartUp();
    ASSERT_TRUE(Coordinator()->GetMBLSourceIDs(0).empty());
    PlugAll(kManyInterfaces);
    const int64_t pluggedMs = MainThreadClock::NowMs();
    PollAndSettle();
    ASSERT_EQ(Coordinator()->GetConnectedMBLSourceIDs(0).size(), size_t(kManyInterfaces));
    EXPECT_EQ(Coordinator()->GetSensorPtrVector(GMBLBrain::kSensorsAll, 0).size(), size_t(kManyInterfaces));

    ASSERT_TRUE(Coordinator()->AreLiveReadoutsRunning());

    // File › Preferences..., then OK: the live readouts start again with the
    // preferences.
    bool shown = false;
    SetNextDialogViewScript([&shown](LXDialog& view) {
        shown = true;
        if (auto* ok = dynamic_cast<Gtk::Button*>(view.GetControl(kDialogOKControl)))
            ok->clicked();
    });
    fMenus.ActivateHandler("Pref");
    DeliverAllPendingMessages();
    SetNextDialogViewScript(nullptr);
    const int64_t answeredMs = MainThreadClock::NowMs();
    ASSERT_TRUE(shown);
    EXPECT_TRUE(Coordinator()->AreLiveReadoutsRunning());
    EXPECT_LE(answeredMs - pluggedMs, kManyAnswerLimitMs);
}

// Interfaces plugged in together, in an order of their paths that is not
// the order of their sensors: each temperature column is numbered by its
// sensor's place, and the latest run holds the sensors' columns in that order.
TEST_F(ManyInterfaces, TwelvePluggedAtOnceNumberTheirColumnsInTheSensorsOrder)
{
    StartUp();
    PlugAll(12);
    PollAndSettle();
    const std::vector<GMBLSensor*> sensors = Coordinator()->GetSensorPtrVector(GMBLBrain::kSensorsAll, 0);
    ASSERT_EQ(sensors.size(), 12u);
    GDataSet* latest = GMBLBrain::GetLatestDataSetPtr();
    ASSERT_NE(latest, nullptr);
    std::vector<uint32_t> expectedOrder;
    for (size_t k = 0; k < sensors.size(); ++k)
    {
        ASSERT_FALSE(sensors[k]->columns.empty());
        const ColumnEntry& entry = sensors[k]->columns.front();
        GColumn* column = latest->GetColumn(entry.columnID);
        ASSERT_NE(column, nullptr);
        EXPECT_EQ(column->GetName(), entry.matchTag + L" " + std::to_wstring(k + 1)) << "sensor " << k;
        expectedOrder.push_back(entry.columnID);
    }
    std::vector<uint32_t> order;
    for (uint32_t id : latest->GetColumnIDs(true))
        if (std::find(expectedOrder.begin(), expectedOrder.end(), id) != expectedOrder.end())
            order.push_back(id);
    EXPECT_EQ(order, expectedOrder);
}
}   // namespace many_interfaces_tests
