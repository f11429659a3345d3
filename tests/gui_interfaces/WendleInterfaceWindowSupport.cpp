/*
 * Sets up and takes down the state of a window test: a worker-paced clock, a simulated USB
 * interface with a temperature sensor, and a steady sine on it. The constructor just plugs the
 * device in; source, sensor and window are there after StartUp has chosen File › New. The lookups
 * form a chain from the coordinator's source to the interface, its platform window and its toolkit
 * window. They keep no pointer between calls and give null where a link is missing, so a test can
 * compare what they return before and after an action.
 */
#include "tests/gui_interfaces/WendleInterfaceWindowSupport.h"

#include <chrono>
#include <cmath>
#include <thread>
#include <vector>

#include "core/app/GMainWindow.h"
#include "core/data/GColumn.h"
#include "core/objects/GMessenger.h"
#include "core/sources/GSourceServer.h"
#include "tests/support/ToolWindowTestSupport.h"

namespace
{
// Registered while statics are initialised, before the tests run; googletest takes ownership of
// the environment, so nothing here deletes it.
testing::Environment* const gWendleWindowEnvironment =
    testing::AddGlobalTestEnvironment(new GtkShownWindowEnvironment);

const char kWendleWindowPath[] = "/dev/usb/window-interface";
}

WendleWindowTest::WendleWindowTest()
{
    DrainEvents();
    SetCanUpdateUIHook([] { return true; });
    GMBLCollectHandlerWendle::ForgetSettingsForTesting();
    // The clock comes before the plug, so that the device is plugged in at the clock's start:
    // 1000000 * 1000 = 1000000000.
    fClock = std::make_unique<WorkerPacedClock>(kWendleWindowPlugMs * 1000);
    PlugInterface();
}

void WendleWindowTest::PlugInterface()
{
    EXPECT_EQ(DravioSim_PlugDevice(kWendleWindowVendor, kWendleWindowProduct, kWendleWindowPath), 0);
    EXPECT_EQ(DravioSim_SetSensor(kWendleWindowVendor, kWendleWindowProduct, kWendleWindowPath,
                                  kWendleWindowTemperatureAutoID),
              0);
    // Until the workers are held the live readout's sleeps move the clock
    // thousands of times faster than real time, and the program's first look
    // at the readings may come minutes of that clock after the plug: the
    // thermistor's voltage stays inside its range at every time.
    const double signal[] = {kWendleWindowVolts, kWendleWindowSwingVolts, kWendleWindowPeriodSeconds};
    // The sine runs from 2.1 - 0.3 = 1.8 V to 2.1 + 0.3 = 2.4 V.
    EXPECT_EQ(DravioSim_SetSignal(kWendleWindowVendor, kWendleWindowProduct, kWendleWindowPath,
                                  DRAVIO_SIM_SIGNAL_SINE, signal, 3),
              0);
}

void WendleWindowTest::UseRealClock()
{
    fClock.reset();
    EXPECT_EQ(DravioSim_UnplugDevice(kWendleWindowVendor, kWendleWindowProduct, kWendleWindowPath), 0);
    PlugInterface();
}

WendleWindowTest::~WendleWindowTest()
{
    // Null after UseRealClock.
    if (fClock != nullptr)
        fClock->Finish();
    // A running collection is stopped first, then the readouts, and the sensors go before the
    // sources. Messages posted on the way are dropped, not delivered to what was just deleted.
    if (Coordinator()->GetCollectingFlag())
        MessageToID(kStdTypeMBLBrain, kMsgStopCollection, nullptr);
    Coordinator()->StopAllLiveReadouts();
    Coordinator()->DeleteAllSensors();
    Brain()->GetSourceServer()->DeleteAllSources();
    DeleteAllPendingMessages();
    fClock.reset();
    GMBLCollectHandlerWendle::ForgetSettingsForTesting();
    SetCanUpdateUIHook(nullptr);
    DrainEvents();
}

void WendleWindowTest::Choose(const std::string& menu, const std::string& item)
{
    ChooseMenuItem(fMenus, menu, item);
    DrainEvents();
}

void WendleWindowTest::StartUp() { Choose("FILE", "FNew"); }

GMBLWendleSource* WendleWindowTest::Source() const
{
    // With two such interfaces connected the first one listed is returned; a test that needs the
    // other must look it up itself.
    for (uint32_t id : Coordinator()->GetConnectedMBLSourceIDs(0))
        if (auto* source = dynamic_cast<GMBLWendleSource*>(Coordinator()->GetSourceByID(id, false)))
            return source;
    return nullptr;
}

GMBLSensor* WendleWindowTest::Sensor() const
{
    const std::vector<GMBLSensor*> sensors = Coordinator()->GetSensorPtrVector(GMBLBrain::kSensorsAll, 0);
    // Null for no sensor and also for two or more, so a result means that exactly one is
    // connected.
    return sensors.size() == 1 ? sensors.front() : nullptr;
}

GMBLWendleInterface* WendleWindowTest::Interface() const
{
    GMBLWendleSource* source = Source();
    if (source == nullptr)
        return nullptr;
    return dynamic_cast<GMBLWendleInterface*>(Brain()->GetMainWindowObject()->GetMBLInterface(source->GetID()));
}

LXMBLWendleInterfaceWindowDlg* WendleWindowTest::Window() const
{
    GMBLWendleInterface* face = Interface();
    return face != nullptr ? dynamic_cast<LXMBLWendleInterfaceWindowDlg*>(face->GetPlatformWindow()) : nullptr;
}

Gtk::Window* WendleWindowTest::Toolkit() const
{
    LXMBLWendleInterfaceWindowDlg* window = Window();
    return window != nullptr ? window->GetToolkitWindow() : nullptr;
}

Gtk::Widget* WendleWindowTest::Control(int controlID) const { return ToolWindowControl(Window(), controlID); }

std::string WendleWindowTest::LabelText(int controlID) const { return ToolWindowLabelText(Window(), controlID); }

bool WendleWindowTest::Sensitive(int controlID) const { return ToolWindowSensitive(Window(), controlID); }

bool WendleWindowTest::WaitForLiveValue()
{
    GMBLSensor* sensor = Sensor();
    if (sensor == nullptr || sensor->columns.empty())
        return false;
    // The column is kept by ID and found again in each round, because delivering messages may
    // replace it. A value that is not finite counts as no reading yet.
    const uint32_t columnID = sensor->columns.front().columnID;
    return WaitForWork([&] {
        Coordinator()->Message(kMsgLiveDataTick, nullptr);
        DeliverAllPendingMessages();
        auto* column = dynamic_cast<GColumn*>(FindObjectByID(columnID));
        return column != nullptr && std::isfinite(column->GetCachedValue());
    });
}

void WendleWindowTest::CloseByWindowManager()
{
    Gtk::Window* toolkit = Toolkit();
    ASSERT_NE(toolkit, nullptr);
    // The GDK window exists once the toolkit window is realised, so show it first. A failed
    // assertion leaves this helper alone; the calling test goes on.
    ASSERT_TRUE(bool(toolkit->get_window()));
    CloseAsTheWindowManagerDoes(*toolkit);
    DrainEvents();
}
