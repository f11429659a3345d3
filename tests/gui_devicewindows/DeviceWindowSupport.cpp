/*
 * Runs a device's window over a simulated device, one per test parameter: the constructor plugs it
 * in and gives it a signal, and the destructor stops and empties everything in order. The lookups
 * build on each other, from source to interface to window to toolkit window, and give null as soon
 * as one link is missing. They search anew at each call, so they follow a window that is toggled
 * or a sensor that is replaced.
 */
#include "tests/gui_devicewindows/DeviceWindowSupport.h"

#include <chrono>
#include <cmath>
#include <thread>
#include <vector>

#include "core/app/GApplicationBrain.h"
#include "core/app/GMainWindow.h"
#include "core/collection/GCollectionRecord.h"
#include "core/data/GColumn.h"
#include "core/foundation/GTextUtils.h"
#include "core/objects/GMessenger.h"
#include "core/resources/GPreferences.h"
#include "core/sources/GSourceServer.h"
#include "gui/dialogs/LXUtilityWindow.h"
#include "tests/support/ToolWindowTestSupport.h"

namespace
{
// The variable exists for its initialiser, which registers the environment before main runs the
// tests. GoogleTest owns and deletes the object.
testing::Environment* const gDeviceWindowEnvironment =
    testing::AddGlobalTestEnvironment(new GtkShownWindowEnvironment);
}

DeviceWindowTest::DeviceWindowTest()
{
    DrainEvents();
    SetCanUpdateUIHook([] { return true; });
    // The motion detector's readings are shown only when the preference
    // asks for them.
    GetAppPrefs()->EnableMDLiveReadouts = true;
    // The plug time is in milliseconds and the clock is given a thousand times that, so 5 ms would
    // be passed as 5000.
    fClock = std::make_unique<WorkerPacedClock>(kDeviceWindowPlugMs * 1000);
    const DeviceWindowCase& c = GetParam();
    EXPECT_EQ(DravioSim_PlugDevice(kDeviceWindowVendor, c.product, c.path), 0);
    EXPECT_EQ(DravioSim_SetSignal(kDeviceWindowVendor, c.product, c.path, DRAVIO_SIM_SIGNAL_SINE, c.sine, 3), 0);
}

DeviceWindowTest::~DeviceWindowTest()
{
    // The clock is finished first but destroyed only after the clean-up below, so it still exists
    // while the run, readouts and sources are taken down.
    fClock->Finish();
    // A run still going is stopped before its sensors and sources are deleted. Messages left over
    // are dropped after that, so none is delivered for an object already gone.
    if (Coordinator()->GetCollectingFlag())
        MessageToID(kStdTypeMBLBrain, kMsgStopCollection, nullptr);
    Coordinator()->StopAllLiveReadouts();
    Coordinator()->DeleteAllSensors();
    Brain()->GetSourceServer()->DeleteAllSources();
    DeleteAllPendingMessages();
    fClock.reset();
    SetCanUpdateUIHook(nullptr);
    DrainEvents();
}

void DeviceWindowTest::Choose(const std::string& menu, const std::string& item)
{
    ChooseMenuItem(fMenus, menu, item);
    DrainEvents();
}

void DeviceWindowTest::Toggle()
{
    GMBLSource* source = Source();
    ASSERT_NE(source, nullptr);
    int32_t id = int32_t(source->GetID());
    // The message carries the address of a local, which stays valid because pending messages are
    // delivered before the return.
    Brain()->GetMainWindowObject()->Message(kMsgToggleInterfaceWindow, &id);
    DeliverAllPendingMessages();
    DrainEvents();
}

GMBLSource* DeviceWindowTest::Source() const
{
    for (uint32_t id : Coordinator()->GetMBLSourceIDs(0))
    {
        // With several sources of the parameter's type, the first one listed is taken.
        GMBLSource* source = Coordinator()->GetSourceByID(id, false);
        if (source != nullptr && source->GetStdType() == GetParam().sourceType)
            return source;
    }
    return nullptr;
}

GMBLSensor* DeviceWindowTest::Sensor() const
{
    GMBLSource* source = Source();
    return source != nullptr ? Coordinator()->GetSensorForChannelIndex(source->GetID(), 1) : nullptr;
}

GMBLInterface* DeviceWindowTest::Interface() const
{
    GMBLSource* source = Source();
    return source != nullptr ? Brain()->GetMainWindowObject()->GetMBLInterface(source->GetID()) : nullptr;
}

LXUtilityWindow* DeviceWindowTest::Window() const
{
    GMBLInterface* face = Interface();
    return face != nullptr ? face->GetPlatformWindow() : nullptr;
}

Gtk::Window* DeviceWindowTest::Toolkit() const
{
    LXUtilityWindow* window = Window();
    return window != nullptr ? window->GetToolkitWindow() : nullptr;
}

Gtk::Widget* DeviceWindowTest::Control(int controlID) const { return ToolWindowControl(Window(), controlID); }

std::string DeviceWindowTest::LabelText(int controlID) const { return ToolWindowLabelText(Window(), controlID); }

bool DeviceWindowTest::Sensitive(int controlID) const { return ToolWindowSensitive(Window(), controlID); }

std::string DeviceWindowTest::ExpectedReading() const
{
    GMBLSensor* sensor = Sensor();
    if (sensor == nullptr || sensor->columns.empty())
        return "<no sensor>";
    auto* column = dynamic_cast<GColumn*>(FindObjectByID(sensor->columns.front().columnID));
    if (column == nullptr)
        return "<no column>";
    cppstring reading = column->GetReadoutText();
    // A space and the units follow only when there are units, so "21.5" with "C" reads "21.5 C"
    // and a bare number has no trailing space.
    if (!sensor->GetUnits().empty())
        reading += L" " + sensor->GetUnits();
    return ConvertWideToUTF8(reading);
}

bool DeviceWindowTest::WaitForLiveValue(const std::string& other)
{
    GMBLSensor* sensor = Sensor();
    if (sensor == nullptr || sensor->columns.empty())
        return false;
    const uint32_t columnID = sensor->columns.front().columnID;
    // Each round sends one live tick and looks the column up again by ID, so a column deleted
    // meanwhile counts as not ready. The text must differ from the given one: a new value that
    // reads the same keeps the wait going.
    return WaitForWork([&] {
        Coordinator()->Message(kMsgLiveDataTick, nullptr);
        DeliverAllPendingMessages();
        auto* column = dynamic_cast<GColumn*>(FindObjectByID(columnID));
        return column != nullptr && std::isfinite(column->GetCachedValue()) && ExpectedReading() != other;
    });
}

void DeviceWindowTest::ShortRun() { SetShortTimedRun(Coordinator()->GetCollectionRecord()); }
