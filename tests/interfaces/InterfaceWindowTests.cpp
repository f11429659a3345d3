// The interface window object: the messages it follows, its title, the
// Identify button and the update-operating-system button.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>
#include <vector>

#include "core/devices/GMBLWendleSource.h"
#include "core/devices/GPortRef.h"
#include "core/windows/GMBLInterface.h"
#include "core/interfacebox/GMBLTessoraSource.h"
#include "core/objects/GMessages.h"
#include "core/objects/GMessenger.h"
#include "tests/interfaces/InterfaceWindowTestSupport.h"
#include "tests/mainwindow/MainWindowTestSupport.h"
#include "tests/usb/PluggedInterfaceTest.h"
#include "tests/usb/SimulatedInterfaceRun.h"

namespace interface_window
{
using Ops = std::vector<std::string>;

// The application's main-window object with a USB sensor interface source
// and its recording window as a child.
class InterfaceWindow : public AppBrainTest
{
protected:
    InterfaceWindow()
    {
        Make();
        fMainWindow = fBrain->GetMainWindowObject();
        fSource = AddDeviceSource(kStdTypeSourceMBLWendle);
        // The window is tied to its source by ID. The main window gets it as a child, and the
        // fixture itself frees none of the three objects.
        fWindow = new RecordingInterface(fMainWindow, fSource->GetID());
        InsertObject(fMainWindow, fWindow, 0, false);
        // The constructor has already noted OSInitialize, which would otherwise stand in front of
        // the first operations a test compares.
        fWindow->ops.clear();
    }

    GMainWindow* fMainWindow = nullptr;
    GMBLSource* fSource = nullptr;
    RecordingInterface* fWindow = nullptr;
};

TEST_F(InterfaceWindow, MessagesFromTheirSendersRunThePlatformOperations)
{
    struct Case
    {
        const char* name;
        int message;
        std::function<void(RecordingInterface*)> send;
        Ops ops;
    };
    // Returns a sender that keeps its own copy of the message number. The window argument is there
    // only to fit the signature; the last case is the one that uses it.
    const auto toAppBrain = [](int message) {
        return [message](RecordingInterface*) { MessageToAppBrain(message, nullptr); };
    };
    const Case cases[] = {
        {"live values (the coordinator)", kMsgLiveValuesChanged, toAppBrain(kMsgLiveValuesChanged),
         {"OSUpdateLiveReadings"}},
        {"live values (a source)", kMsgLiveValuesChanged,
         [](RecordingInterface*) { MessageToID(kStdTypeMainWindow, kMsgLiveValuesChanged, nullptr); },
         {"OSUpdateLiveReadings"}},
        {"collection starts", kMsgStoreCollectionMode, toAppBrain(kMsgStoreCollectionMode),
         {"OSUpdateControls", "OSDisable"}},
        {"collection stopped", kMsgUpdateAllWindows, toAppBrain(kMsgUpdateAllWindows),
         {"OSUpdateControls", "OSEnable"}},
        {"sensor set-up changed", kMsgMainWindowNotice,
         [](RecordingInterface*) {
             // A posted message waits in the queue until it is delivered, so without the delivery
             // the list of operations would still be empty at the comparison.
             PostAsyncMessageToID(kStdTypeAppBrain, kMsgMainWindowNotice, "InterfaceWindowTests", "Send", __LINE__);
             DeliverAllPendingMessages();
         },
         {"OSUpdateSensorSites"}},
        {"fill the controls", kMsgUpdateUtilityControls,
         [](RecordingInterface* window) {
             PostAsyncMessageToID(window->GetID(), kMsgUpdateUtilityControls, "InterfaceWindowTests", "Send", __LINE__);
             DeliverAllPendingMessages();
         },
         {"OSUpdateControls"}},
    };
    for (const Case& c : cases)
    {
        fWindow->ops.clear();
        c.send(fWindow);
        // The whole list is compared, so order and number count too: when collection starts the
        // controls are updated before the window is disabled, and nothing else may run.
        EXPECT_EQ(fWindow->ops, c.ops) << c.name;

        fWindow->ops.clear();
        // The same message given straight to the window must do the same, which separates a fault
        // in the window from one in the routing.
        EXPECT_EQ(fWindow->Message(c.message, nullptr), 0) << c.name;
        EXPECT_EQ(fWindow->ops, c.ops) << c.name;
    }
}

TEST_F(InterfaceWindow, ToggleTwiceLeavesTheVisibilityAsItWas)
{
    for (bool visible : {false, true})
    {
        fWindow->visible = visible;
        fWindow->ops.clear();
        // The first toggle goes through the messenger by ID and the second straight to the window,
        // so both ways are covered from each starting state.
        EXPECT_EQ(MessageToID(fWindow->GetID(), kMsgToggleInterfaceVisibility, nullptr), 0);
        EXPECT_EQ(fWindow->visible, !visible);
        EXPECT_EQ(fWindow->Message(kMsgToggleInterfaceVisibility, nullptr), 0);
        EXPECT_EQ(fWindow->visible, visible);
        EXPECT_EQ(fWindow->ops, visible ? (Ops{"OSHide", "OSShow"}) : (Ops{"OSShow", "OSHide"}));
    }
}

TEST_F(InterfaceWindow, TheTitleIsTheKeyedTitleWithEveryPlaceholderReplacedOnce)
{
    struct Case
    {
        const char* name;
        const wchar_t* deviceName;
        std::string strings;
        std::function<cppstring(const cppstring&)> expected;
    };
    // The expected title is built from the description the source really gives, not from the
    // device name alone. For a name that holds %S%, a replacement that searched its own output
    // again would find a new placeholder each time and never end.
    const Case cases[] = {
        {"shipped", L"Lab 1", "", [](const cppstring& d) { return L"Sensor Setup: " + d; }},
        {"twice", L"Lab 1", "IDSX_SENSOR_SETUP \"[%S%] set up %S%\"\nIDSX_SENSOR_SETUP_SUB \"%S%\"\n",
         [](const cppstring& d) { return L"[" + d + L"] set up " + d; }},
        // A description that holds the placeholder is not scanned again.
        {"placeholder in the name", L"%S%", "IDSX_SENSOR_SETUP \"%S%/%S%\"\nIDSX_SENSOR_SETUP_SUB \"%S%\"\n",
         [](const cppstring& d) { return d + L"/" + d; }},
        {"no placeholder", L"Lab 1", "IDSX_SENSOR_SETUP \"Set up\"\nIDSX_SENSOR_SETUP_SUB \"%S%\"\n",
         [](const cppstring&) { return cppstring(L"Set up"); }},
    };
    for (const Case& c : cases)
    {
        // Lives for one pass of the loop, so the strings of one case do not reach the next.
        std::unique_ptr<ScopedStrings> strings;
        if (!c.strings.empty())
        {
            strings = std::make_unique<ScopedStrings>(c.strings);
            ASSERT_TRUE(strings->IsRead()) << c.name;
        }
        fSource->SetDeviceName(c.deviceName);
        const cppstring description = fSource->GetSourceDescription(false);
        // Without this the title could match the expected text while the device name was missing
        // from both.
        ASSERT_NE(description.find(c.deviceName), cppstring::npos) << c.name;
        fWindow->UpdateTitle();
        EXPECT_EQ(fWindow->controls.GetTitle(), c.expected(description)) << c.name;
    }
}

TEST_F(InterfaceWindow, AWindowWhoseSourceIsGoneFailsAnAssertion)
{
    // No source here has this ID, so the three methods, which all need the source, find none. Each
    // is tried by itself, because a call that ends the program could not be followed by another.
    auto* orphan = new RecordingInterface(fMainWindow, 987654);
    InsertObject(fMainWindow, orphan, 0, false);
    EXPECT_TRUE(EndsTheProgram([&] { orphan->UpdateTitle(); }));
    EXPECT_TRUE(EndsTheProgram([&] { orphan->UpdateOSUpdateButton(); }));
    EXPECT_TRUE(EndsTheProgram([&] { orphan->OnIdentify(); }));
}

// --- The update-operating-system button --------------------------------------------

// An interface box whose newest firmware file has the version the test gives.
class FirmwareBox : public FixtureSource<GMBLTessoraSource>
{
public:
    explicit FirmwareBox(GStdObject* parent) : FixtureSource<GMBLTessoraSource>(parent) {}
    // The answer comes from a field, so a case can choose any version, even NaN, without a
    // firmware file.
    double GetAvailableFirmwareVersion() override { return available; }
    double available = 0.0;
};

TEST_F(InterfaceWindow, TheUpdateButtonIsOfferedForANewerFirmwareOnAnIdleConnectedBox)
{
    // Every ordered comparison with NaN is false, so an unknown version on either side never
    // counts as newer: the button is shown but stays disabled.
    const double nan = std::numeric_limits<double>::quiet_NaN();
    struct Case
    {
        const char* name;
        bool box;
        double device, available;
        bool collecting, updating, port;
        // In the rows for a box this is the opposite of the expected state, so the update must
        // really set it. In the two other rows it equals the expected state, which must be left
        // alone.
        bool enabledBefore;
        bool shown, enabled;
    };
    const Case cases[] = {
        // Another kind: hidden, its enabled state left alone.
        {"not a box, enabled", false, 1.0, 2.0, false, false, true, true, false, true},
        {"not a box, disabled", false, 1.0, 2.0, false, false, true, false, false, false},
        {"same version", true, 1.5, 1.5, false, false, true, true, true, false},
        {"older file", true, 1.5, 1.4, false, false, true, true, true, false},
        {"newer file", true, 1.5, 1.6, false, false, true, false, true, true},
        {"newer, collecting", true, 1.5, 1.6, true, false, true, true, true, false},
        {"newer, updating", true, 1.5, 1.6, false, true, true, true, true, false},
        {"newer, no port", true, 1.5, 1.6, false, false, false, true, true, false},
        {"file version NaN", true, 1.5, nan, false, false, true, true, true, false},
        {"device version NaN", true, nan, 1.6, false, false, true, true, true, false},
    };
    // A real run from the simulated interface for the collecting case;
    // File › New's document gets the fixture's source again.
    SimulatedInterfaceRun collection;
    ASSERT_TRUE(collection.Connect());
    fSource = AddDeviceSource(kStdTypeSourceMBLWendle);
    // Taken after Connect, like the new fSource, because the document has been replaced by then.
    GSourceServer* server = fBrain->GetSourceServer();
    for (const Case& c : cases)
    {
        GMBLSource* source = fSource;
        if (c.box)
        {
            // Each box case adds a box of its own to the server, and the window finds the right
            // one by its ID. The version is set before the window asks for it.
            auto* box = new FirmwareBox(server);
            box->available = c.available;
            server->AddSource(box);
            source = box;
        }
        // Without this call the box keeps the port state it was constructed with, which is the
        // case of no port.
        if (c.port)
            source->SetPortRef(GPortRef(2, L"/dev/box", L"USB /dev/box", 2295, 3));
        source->versionNumber = c.device;
        source->SetUpdatingFirmware(c.updating);
        if (c.collecting)
        {
            // The run must really be going when the button is updated, or the case would pass or
            // fail for another reason.
            ASSERT_TRUE(collection.Collect()) << c.name;
        }
        RecordingInterface window(fMainWindow, source->GetID());
        HeadlessDialog::Control& button = window.controls.Get(GMBLInterface::kUpdateOSButtonID);
        button.enabled = c.enabledBefore;
        // Starts as the opposite of what is expected, so an update that left the visibility alone
        // would fail in every row.
        button.visible = !c.shown;

        window.UpdateOSUpdateButton();
        EXPECT_EQ(button.visible, c.shown) << c.name;
        EXPECT_EQ(button.enabled, c.enabled) << c.name;

        // Done after every case, collecting or not, so the next one starts idle. The flag is
        // cleared too, since the cases that are not a box share one source.
        collection.Stop();
        source->SetUpdatingFirmware(false);
    }
}

// --- Identify, against the simulated USB sensor interface --------------------------

const char kIdentifyPath[] = "/dev/usb/identify-interface";

class InterfaceIdentify : public PluggedInterfaceTest
{
protected:
    InterfaceIdentify() : PluggedInterfaceTest(kIdentifyPath, DRAVIO_SIM_SIGNAL_CONSTANT, {1.0}, "kelmora-identify-")
    {
        // File › New: the scan finds the interface and connects it.
        MessageToAppBrain(kMsgFileNew, nullptr);
        DeliverAllPendingMessages();
        // Stays null if no connected source is of this kind, which is why the tests check fSource
        // before they use it.
        for (uint32_t id : fCoordinator->GetConnectedMBLSourceIDs(0))
            if (auto* source = dynamic_cast<GMBLWendleSource*>(fCoordinator->GetSourceByID(id, false)))
                fSource = source;
        // No live readouts move the clock meanwhile.
        fCoordinator->SetLiveReadoutsEnabled(false);
        // Switching readouts off and stopping the running ones are two steps. The delivery after
        // them clears what is still queued before a test starts to count commands.
        fCoordinator->StopAllLiveReadouts();
        DeliverAllPendingMessages();
    }
    // A running total that already includes the commands of connecting, so the tests compare it
    // before and after a call.
    int32_t Sent() const { return DravioSim_GetSentCommandCount(kPluggedVendor, kPluggedInterface, kIdentifyPath); }

    GMBLWendleSource* fSource = nullptr;
};

TEST_F(InterfaceIdentify, TheDeviceIsToldOnceAndThenPausesWhileTheButtonKeepsItsState)
{
    ASSERT_NE(fSource, nullptr);
    for (bool enabled : {false, true})
    {
        // The pause started in the first pass could still be running in the second, and then the
        // first press would send nothing.
        fSource->EndIdentifyPause();
        RecordingInterface window(fWindow, fSource->GetID());
        window.controls.Get(GMBLInterface::kIdentifyButtonID).enabled = enabled;

        const int32_t before = Sent();
        window.OnIdentify();
        const int32_t afterFirst = Sent();
        // Only growth is asked for, as the number of commands that make up one identify is not
        // fixed here. The second press must leave the total exactly as it is.
        EXPECT_GT(afterFirst, before) << enabled;
        EXPECT_TRUE(fSource->IsInIdentifyPause()) << enabled;
        EXPECT_EQ(window.controls.Get(GMBLInterface::kIdentifyButtonID).enabled, enabled);

        // While the pause runs nothing more is sent.
        window.OnIdentify();
        EXPECT_EQ(Sent(), afterFirst) << enabled;
        EXPECT_EQ(window.controls.Get(GMBLInterface::kIdentifyButtonID).enabled, enabled);
    }
}

TEST_F(InterfaceIdentify, ASourceWithoutAPortIsNotToldAndStartsNoPause)
{
    ASSERT_NE(fSource, nullptr);
    RecordingInterface window(fWindow, fSource->GetID());
    // Ends any pause first, so that the missing port is the only reason left for sending nothing.
    fSource->EndIdentifyPause();
    const GPortRef port = fSource->GetPortRef();
    GPortRef none = port;
    // Only the port type is changed in the copy, and that is enough for the source to count as
    // having no port.
    none.portType = -1;
    fSource->SetPortRef(none);
    // Counted after the port is changed, so anything the change itself might send is left out.
    const int32_t before = Sent();
    window.OnIdentify();
    EXPECT_EQ(Sent(), before);
    EXPECT_FALSE(fSource->IsInIdentifyPause());
    // The source gets its real port back, so the fixture is taken down with the source as it was
    // connected.
    fSource->SetPortRef(port);
}
}

namespace interface_window
{
// A device window whose toolkit window cannot be finished.
class FailingInterface : public GMBLInterface
{
public:
    FailingInterface(GStdObject* mainWindow, uint32_t sourceID) : GMBLInterface(mainWindow, sourceID)
    {
        // A virtual call in a constructor reaches the override of the class being built, so this
        // runs the failing version below and the exception leaves the constructor.
        OSInitialize();
    }
    bool OSInitialize() override
    {
        // The toolkit window is made before the throw, so there is something to clean up. As this
        // constructor never finishes, its own destructor does not run; only the base class's
        // destructor can free the window.
        OSCreatePlainToolWindow();
        throw std::runtime_error("no window");
    }
};

TEST_F(InterfaceWindow, AFailingConstructorLeavesNoHalfBuiltWindow)
{
    const size_t children = fMainWindow->GetChildren().size();
    // When a constructor throws, new releases the memory itself and no pointer comes back, so the
    // test has nothing to delete.
    EXPECT_THROW(new FailingInterface(fMainWindow, fSource->GetID()), std::runtime_error);
    // The leak checker sees the toolkit window and the object freed.
    EXPECT_EQ(fMainWindow->GetChildren().size(), children);
    // The failed window had the same source ID as the fixture's, so the lookup would show it if it
    // had been left registered.
    EXPECT_EQ(fMainWindow->GetMBLInterface(fSource->GetID()), fWindow);
}
}
