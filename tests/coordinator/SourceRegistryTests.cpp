// The coordinator's registry of device sources: kinds from ports, the port
// look-up, connecting and disconnecting scripted devices through the source
// server, the operations over every source, the synchronised start and the
// lists of what the user removed.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <memory>
#include <string>
#include <vector>

#include "core/app/GApplicationBrain.h"
#include "core/app/GMainWindow.h"
#include "core/collection/GMBLBrain.h"
#include "core/collection/GMBLCollectHandler.h"
#include "core/collection/GMBLSource.h"
#include "core/foundation/GUtils.h"
#include "core/objects/GMessages.h"
#include "core/objects/GMessenger.h"
#include "core/objects/GStdTypes.h"
#include "core/resources/GPreferences.h"
#include "core/sensors/GMBLSensor.h"
#include "core/sources/GSourceServer.h"
#include "tests/support/AssertionSupport.h"
#include "tests/support/KelmoraTestSupport.h"
#include "tests/support/ScriptedDeviceSupport.h"

namespace source_registry
{
// What happened to the sources, in order, across all of them.
using Log = std::vector<std::string>;

// A scripted collect handler that notes the synchronised start's two passes.
class StartLoggingHandler : public ScriptedCollectHandler
{
public:
    // The log is borrowed, and one vector is handed to several handlers, which is what makes the
    // order across sources comparable. A destructor added here must not write to it: the log is a
    // local of the test body and is gone when the fixture's destructor deletes the sources.
    StartLoggingHandler(GMBLSource* source, Log* log, const std::string& name)
        : ScriptedCollectHandler(source), fLog(log), fName(name)
    {
    }
    // Neither pass calls the scripted base, so the log entry is the only effect and the name tells
    // whose turn it was.
    void SynchronizedStart() override { fLog->push_back("start " + fName); }
    void SynchronizedStartCleanup() override { fLog->push_back("cleanup " + fName); }

private:
    Log* fLog;
    std::string fName;
};

// A scripted source that notes what the coordinator asks of it.
class RecordingSource : public ScriptedSource
{
public:
    RecordingSource(int type, GStdObject* parent) : ScriptedSource(type, parent) {}
    void MBLInitAfterConnect() override { ++initialised; }
    // Built from the port so that a test can predict it: a source on "/dev/ttyS0" answers "ID of
    // /dev/ttyS0". Finding that text in storedID shows that connecting asked for the ID and handed
    // it back to StoreDeviceID.
    cppstring GetDeviceID() override { return L"ID of " + GetPortRef().location; }
    void StoreDeviceID(const cppstring& id) override { storedID = id; }
    void ApplyAppPrefs() override { ++prefsApplied; }
    void PowerAlwaysOn() override { ++powerOn; }
    int32_t SavePowerMode() override
    {
        ++powerSaved;
        return 0;
    }
    void TurnOffAnalogOutput() override { ++analogOff; }
    void TurnOffDigitalOutputs() override { ++digitalOff; }
    // The device opened for the connection, and whether it was still to be
    // tested then.
    void OnDeviceOpened(GDeviceIO* device) override
    {
        // Pointers are kept for comparison only. The list also shows how often the source was
        // told, so a second call for the same device would make the expected one-element vector
        // fail.
        openedDevices.push_back(device);
        // A version number below zero is taken as the sign that the connection test has not run.
        // It has to be read inside this call, because a look after connecting could no longer tell
        // which came first.
        openedBeforeTest.push_back(versionNumber < 0.0);
    }

    int initialised = 0;
    std::vector<GDeviceIO*> openedDevices;
    std::vector<bool> openedBeforeTest;
    cppstring storedID;
    int prefsApplied = 0;
    int powerOn = 0;
    int powerSaved = 0;
    int analogOff = 0;
    int digitalOff = 0;
};

// The main-window object, noting what it is sent; the readout buttons have
// no toolkit here.
class WindowRecorder : public GMainWindow
{
public:
    explicit WindowRecorder(GStdObject* parent) : GMainWindow(parent) {}
    int Message(int message, void* data) override
    {
        // Noted before the button messages are filtered out, so the list also holds those that
        // never reach the real window.
        messages.push_back(message);
        if (message == kMsgCreateReadoutButton || message == kMsgRemoveReadoutButton)
        {
            // The message data is a pointer to the source's ID, and the number is copied at once
            // so that nothing here depends on how long the pointer stays valid. A null pointer is
            // noted as -1, which shows up as a mismatch instead of a crash.
            buttonSources.push_back(data != nullptr ? *static_cast<int32_t*>(data) : -1);
            return 0;
        }
        return GMainWindow::Message(message, data);
    }
    size_t Count(int message) const
    {
        size_t n = 0;
        for (int m : messages)
            n += m == message ? 1 : 0;
        return n;
    }
    std::vector<int> messages;
    // Create and remove messages land in the same list without a mark to tell them apart. A test
    // therefore clears it just before the step it checks.
    std::vector<int32_t> buttonSources;
};

// Posted messages, as (target, message, origin).
struct Posted
{
    uint32_t target;
    int message;
    std::string origin;
    bool operator==(const Posted& other) const
    {
        return target == other.target && message == other.message && origin == other.origin;
    }
};

// Reads a copy of the queue, so looking does not use the messages up: a test can ask about 301 and
// then about 261 after a single connect.
std::vector<Posted> PostedMessages()
{
    std::vector<Posted> posted;
    for (const GMessenger& record : CopyPendingMessages())
        posted.push_back(Posted{record.TargetID, int(record.Message), record.Function});
    return posted;
}

// Target, number and origin must all agree, so the same message posted from another function does
// not count. Anything still queued from an earlier step does count, which is why tests that repeat
// a step empty the queue first.
bool WasPosted(uint32_t target, int message, const std::string& origin)
{
    for (const Posted& p : PostedMessages())
        if (p == Posted{target, message, origin})
            return true;
    return false;
}

// Gives each test an application brain with its own coordinator, a recording main window and an
// empty message queue. Sources made by the helpers belong to the source server, so the pointers
// they return are dead after DeleteAllSources.
class SourceRegistry : public ::testing::Test
{
protected:
    SourceRegistry() : fCoordinator(fBrain.Get()->GetMBLBrain())
    {
        // There is no matching delete in the destructor: the window is handed over to the brain as
        // its owned main-window object.
        fWindow = new WindowRecorder(fBrain.Get());
        fBrain.Get()->SetOwnedObjectForTesting(kStdTypeMainWindow, fWindow);
        // Drops whatever was posted while the brain and the window were being set up, so that a
        // test starts with an empty queue.
        DeleteAllPendingMessages();
    }
    ~SourceRegistry() override
    {
        // Sensors name their source by ID, so they go while the sources still exist. The queue is
        // emptied last to catch what the two deletions may post, and nothing is left over for the
        // next test.
        fCoordinator->DeleteAllSensors();
        Server()->DeleteAllSources();
        DeleteAllPendingMessages();
    }
    GSourceServer* Server() const { return fBrain.Get()->GetSourceServer(); }

    // A source in the source server with a scripted device on the port,
    // not opened yet.
    RecordingSource* AddSource(int type, const GPortRef& port)
    {
        auto* source = new RecordingSource(type, Server());
        Server()->AddSource(source);
        // The port is given to the device and to the source separately. The coordinator's look-up
        // works on sources, and it must find this one although the device has not been opened.
        source->SetDevice(new ScriptedDevice(port));
        source->SetPortRef(port);
        return source;
    }
    // The same, its device opened as a connected source's is.
    RecordingSource* AddConnectedSource(int type, const GPortRef& port)
    {
        RecordingSource* source = AddSource(type, port);
        // Opens the device directly and not through ConnectMBLSource, so the coordinator's own
        // steps for a new connection are not run. These are EXPECT checks because gtest's ASSERT
        // macros return without a value and cannot be used in a function that returns a pointer.
        EXPECT_EQ(0, source->OpenDevice(port));
        EXPECT_TRUE(source->IsConnected());
        return source;
    }
    // Port type 0 is serial; the location doubles as the port's name.
    static GPortRef Serial(const cppstring& location) { return GPortRef(0, location, location, 0, 0); }
    // Port type 2 is USB. The name differs from the location by the prefix "USB ", which lets a
    // test tell which of the two a query compares. The default vendor and product, 2295 and 1, are
    // the pair that gives kind 32 in the table of SourceKind.
    static GPortRef USB(const cppstring& location, int32_t vendor = 2295, int32_t product = 1)
    {
        return GPortRef(2, location, L"USB " + location, vendor, product);
    }

    // The order of these members matters. C++ builds them from the top, so the folder is in place
    // before the brain starts and the brain exists when fCoordinator is read from it; they are
    // destroyed in reverse.
    ScopedTopLevelFolder fTop{TestTopLevelFolder()};
    ScopedAppBrain fBrain;
    GMBLBrain* fCoordinator;
    WindowRecorder* fWindow = nullptr;
};

// Only port type 2 gives a kind; for the other types the same vendor and product numbers yield 0.
// Within USB, vendor 2334 is enough by itself, while the other known vendors need a known product
// too: 9303 with 4114 gives 37, with 4115 it gives 0.
TEST(SourceKind, FromThePortsVendorAndProduct)
{
    struct Case
    {
        int32_t portType;
        int32_t vendor;
        int32_t product;
        int kind;
    };
    const Case cases[] = {
        {2, 2295, 1, 32},       // the interface box
        {2, 2295, 3, 33},       // a USB sensor interface
        {2, 2295, 6, 37},       // the maker's spectrometer
        {2, 2295, 7, 0},        // a product of the maker this program does not know
        {2, 2334, 0, 38},       // any Garmin product is a GPS receiver
        {2, 2334, 0x2B, 38},
        {2, 0x0403, 0x6001, 36},  // the FTDI bridge of the balance
        {2, 0x0403, 0x6015, 0},   // another FTDI product
        {2, 9303, 4114, 37},      // a spectrometer of another maker
        {2, 9303, 4115, 0},
        {2, 0x3923, 0x72CC, 41},  // the data-acquisition box
        {2, 0x1234, 1, 0},        // an unknown vendor
        {0, 2295, 1, 0},          // a serial port, whatever its numbers
        {3, 2295, 1, 0},          // a wireless port
        {-1, 2295, 1, 0},         // no port
    };
    ScopedTopLevelFolder top{TestTopLevelFolder()};
    for (const Case& c : cases)
    {
        const GPortRef port(c.portType, L"/dev/port", L"Port", c.vendor, c.product);
        // A start value that no row expects. If the call ended in an assertion before assigning,
        // -1 would remain and fail the comparison as well.
        int kind = -1;
        // Unknown combinations are an ordinary answer, so each row must come back with a value and
        // not stop in an assertion.
        EXPECT_FALSE(EndsInAssertion([&] { kind = GMBLBrain::DetermineSourceTypeFromPortRef(port); }))
            << "port type " << c.portType;
        EXPECT_EQ(c.kind, kind) << "port type " << c.portType << ", vendor " << c.vendor << ", product " << c.product;
    }
}

// The version is multiplied by one hundred, written as text and cut from the third character on.
// 1.0612 becomes "106.12" and leaves "6.12"; 2.5 becomes "250" and leaves "0". Text with too few
// characters, and values that are not finite, give an empty string.
TEST(FirmwareVersionText, HundredsWithTheFirstTwoCharactersDropped)
{
    const struct
    {
        double version;
        const wchar_t* text;
    } cases[] = {
        {1.0612, L"6.12"},
        {2.5, L"0"},                                          // 250
        {0.05, L""},                                          // "5" is too short
        {std::numeric_limits<double>::quiet_NaN(), L""},
        {std::numeric_limits<double>::infinity(), L""},
    };
    // The number text follows the preferences' decimal separator.
    ScopedTopLevelFolder top{TestTopLevelFolder()};
    ScopedAppBrain brain;
    for (const auto& c : cases)
        EXPECT_EQ(cppstring(c.text), FormatFirmwareVersion(c.version)) << c.version;
}

// Port type and location together decide a match, and among several matches the source added first
// wins. The third source differs from the second only in kind and product, so nothing but the
// order separates them.
TEST_F(SourceRegistry, ThePortLookUpFindsTheFirstSourceOnThatExactLocation)
{
    RecordingSource* serial = AddSource(kStdTypeSourceMBLTessora, Serial(L"/dev/ttyUSB0"));
    RecordingSource* first = AddSource(kStdTypeSourceMBLTessora, USB(L"/dev/ttyUSB0"));
    AddSource(kStdTypeSourceMBLWendle, USB(L"/dev/ttyUSB0", 2295, 3));

    EXPECT_EQ(first, fCoordinator->FindSourceByPortRef(USB(L"/dev/ttyUSB0")));
    // The serial source was added first on the same location, yet the USB query above passes it
    // over: the port type has to match as well.
    EXPECT_EQ(serial, fCoordinator->FindSourceByPortRef(Serial(L"/dev/ttyUSB0")));
    // Case and length count.
    EXPECT_EQ(nullptr, fCoordinator->FindSourceByPortRef(USB(L"/dev/ttyusb0")));
    // A location that is only the beginning of a stored one is no match.
    EXPECT_EQ(nullptr, fCoordinator->FindSourceByPortRef(USB(L"/dev/ttyUSB")));
    EXPECT_EQ(nullptr, fCoordinator->FindSourceByPortRef(GPortRef(3, L"/dev/ttyUSB0", L"", 0, 0)));
}

TEST_F(SourceRegistry, TheRememberedInterfacesAreTheConnectedSerialSourcesInServerOrder)
{
    // With no source at all the text is empty, without even a separator.
    EXPECT_EQ(cppstring(), fCoordinator->GetConnectedInterfacesText());
    AddConnectedSource(kStdTypeSourceMBLTessora, Serial(L"/dev/ttyS0"));
    AddConnectedSource(kStdTypeSourceMBLWendle, USB(L"/dev/usb1"));     // USB: found again by hot-plug
    AddSource(kStdTypeSourceMBLTessora, Serial(L"/dev/ttyS2"));           // not open
    AddConnectedSource(kStdTypeSourceMBLOhausScoutPro, Serial(L"/dev/ttyS1"));

    // Each remembered source adds its kind's name and its location, both ended by a semicolon. Of
    // the four sources two remain, in the order they were added; the locations would sort the same
    // way here only by leaving ttyS2 out.
    EXPECT_EQ(GetStdTypeName(kStdTypeSourceMBLTessora) + L";/dev/ttyS0;" +
                  GetStdTypeName(kStdTypeSourceMBLOhausScoutPro) + L";/dev/ttyS1;",
              fCoordinator->GetConnectedInterfacesText());
}

TEST_F(SourceRegistry, ADeviceThatAnswersIsConnected)
{
    // Both rounds expect the same connection; the setting changes only whether message 301 is
    // posted.
    for (bool autoSetup : {true, false})
    {
        SCOPED_TRACE(autoSetup ? "automatic set-up" : "no automatic set-up");
        fCoordinator->autoSetupOnConnect = autoSetup;
        RecordingSource* source = AddSource(kStdTypeSourceMBLTessora, Serial(L"/dev/ttyS0"));
        ScriptedDevice* device = source->Device();
        fWindow->buttonSources.clear();
        // Without this the second round would still find the first round's 301 in the queue and
        // its check for absence would fail.
        DeleteAllPendingMessages();

        EXPECT_EQ(0, fCoordinator->ConnectMBLSource(source->GetID()));

        EXPECT_TRUE(source->IsConnected());
        EXPECT_EQ(1, device->openCalls);
        // The source sets its port up (a serial balance its line settings)
        // before the connection test talks to the device.
        EXPECT_EQ(source->openedDevices, std::vector<GDeviceIO*>{device});
        // One entry, and it is true: the source heard of the open device exactly once, while its
        // version number was still negative.
        EXPECT_EQ(source->openedBeforeTest, std::vector<bool>{true});
        EXPECT_EQ(L"ID of /dev/ttyS0", source->storedID);
        EXPECT_EQ(1, source->initialised);
        EXPECT_EQ(autoSetup, WasPosted(kStdTypeMBLBrain, 301, "ConnectMBLSource"));
        EXPECT_TRUE(WasPosted(kStdTypeAppBrain, 261, "ConnectMBLSource"));
        EXPECT_EQ(std::vector<int32_t>{int32_t(source->GetID())}, fWindow->buttonSources) << "543";
        // A successful connection also refreshes the remembered interfaces in the preferences. The
        // text names just one source because each round deletes its own at the end.
        EXPECT_EQ(GetStdTypeName(kStdTypeSourceMBLTessora) + L";/dev/ttyS0;",
                  fBrain.Get()->GetPreferences()->LastGoodAutoOpenPortNames);
        Server()->DeleteAllSources();
    }
}

// Connecting a source whose device is already open counts as success. The one open call is the
// helper's own, and the set-up after connecting has run once in total.
TEST_F(SourceRegistry, AConnectedSourceIsNotOpenedAgain)
{
    RecordingSource* source = AddConnectedSource(kStdTypeSourceMBLTessora, USB(L"/dev/usb0"));
    EXPECT_EQ(0, fCoordinator->ConnectMBLSource(source->GetID()));
    EXPECT_EQ(1, source->Device()->openCalls);
    EXPECT_EQ(1, source->initialised);
}

TEST_F(SourceRegistry, ADeviceThatDoesNotAnswerIsClosedAgain)
{
    RecordingSource* source = AddSource(kStdTypeSourceMBLTessora, USB(L"/dev/usb0"));
    ScriptedDevice* device = source->Device();
    // The device still opens but answers nothing, so the failure comes from the connection test
    // and not from opening.
    device->answersLeft = 0;
    fWindow->buttonSources.clear();

    EXPECT_EQ(-1, fCoordinator->ConnectMBLSource(source->GetID()));

    EXPECT_EQ(1, device->openCalls);
    // The open and close calls balance: a failed connection test must not leave the port occupied.
    EXPECT_EQ(1, device->closeCalls);
    EXPECT_FALSE(device->IsOpen());
    EXPECT_FALSE(source->IsConnected());
    EXPECT_EQ(2, source->GetPortType()) << "the port stays as it was";
    EXPECT_EQ(0, source->initialised);
    EXPECT_TRUE(source->storedID.empty());
    EXPECT_TRUE(fWindow->buttonSources.empty());
    // The two messages part ways on failure. 301 would begin the automatic set-up and is held
    // back, while 261 is posted whether or not the connection succeeded.
    EXPECT_FALSE(WasPosted(kStdTypeMBLBrain, 301, "ConnectMBLSource"));
    EXPECT_TRUE(WasPosted(kStdTypeAppBrain, 261, "ConnectMBLSource"));
}

TEST_F(SourceRegistry, ADeviceThatCannotBeOpenedIsNotConnected)
{
    RecordingSource* source = AddSource(kStdTypeSourceMBLTessora, USB(L"/dev/usb0"));
    // Here opening itself fails, a step earlier than with a silent device. The result is the same
    // -1, no set-up follows, and 261 is still posted.
    source->Device()->openResult = -1;
    EXPECT_EQ(-1, fCoordinator->ConnectMBLSource(source->GetID()));
    EXPECT_EQ(0, source->initialised);
    EXPECT_TRUE(WasPosted(kStdTypeAppBrain, 261, "ConnectMBLSource"));
}

TEST_F(SourceRegistry, AForcedFirmwareUpdateKeepsASilentDeviceOpen)
{
    RecordingSource* source = AddSource(kStdTypeSourceMBLTessora, USB(L"/dev/usb0"));
    source->Device()->answersLeft = 0;
    // With this flag a device that fails the connection test is kept: the call returns 0 and
    // leaves the device open, where the same silence otherwise gives -1 and a close.
    fCoordinator->firmwareUpdateForced = true;
    EXPECT_EQ(0, fCoordinator->ConnectMBLSource(source->GetID()));
    EXPECT_TRUE(source->Device()->IsOpen());
    EXPECT_EQ(0, source->initialised) << "a device that did not answer is not set up";
}

TEST_F(SourceRegistry, DisconnectingClosesTheDeviceAndKeepsThePortsTexts)
{
    RecordingSource* source = AddConnectedSource(kStdTypeSourceMBLTessora, USB(L"/dev/usb0"));
    fWindow->buttonSources.clear();
    DeleteAllPendingMessages();

    fCoordinator->DisconnectMBLSource(source->GetID());

    // The source lets go of its device altogether, so the test must not keep a device pointer
    // across the call.
    EXPECT_EQ(nullptr, source->GetDevice());
    // Type -1 means no port. Unlike a failed connection, which leaves the type at 2, a
    // disconnection resets it, but the location text survives.
    EXPECT_EQ(-1, source->GetPortType());
    EXPECT_EQ(L"/dev/usb0", source->GetPortRef().location);
    EXPECT_EQ(std::vector<int32_t>{int32_t(source->GetID())}, fWindow->buttonSources) << "544";
    EXPECT_TRUE(WasPosted(kStdTypeAppBrain, 261, "DisconnectMBLSource"));
}

TEST_F(SourceRegistry, DisconnectingASourceThatIsGoneIsTraced)
{
    RecordingSource* source = AddConnectedSource(kStdTypeSourceMBLTessora, USB(L"/dev/usb0"));
    // The ID has to be taken now; after the deletion the source pointer may no longer be used, and
    // the number is all that can still be passed on.
    const uint32_t id = source->GetID();
    Server()->DeleteAllSources();
    TraceCapture trace;

    fCoordinator->DisconnectMBLSource(id);

    EXPECT_NE(cppstring::npos, trace.Text().find(L"Attempt to disconnect source that no longer exists!"));
    EXPECT_NE(cppstring::npos, trace.Text().find(L"GMBLBrain.cpp DisconnectMBLSource("));
    // The call stops after tracing: the message that follows an ordinary disconnection is not
    // posted.
    EXPECT_FALSE(WasPosted(kStdTypeAppBrain, 261, "DisconnectMBLSource"));
}

namespace
{
// The hook is a free function and has no test object to write to, so what it hears goes into this
// global list. The test clears it at the start.
std::vector<bool> gKeepAwake;
void NoteKeepAwake(bool preventing) { gKeepAwake.push_back(preventing); }
}

TEST_F(SourceRegistry, TheWirelessSystemKeepsTheComputerAwakeWhileConnected)
{
    gKeepAwake.clear();
    SetKeepAwakeHook(NoteKeepAwake);
    RecordingSource* source = AddSource(kStdTypeSourceMBLQuistrel, GPortRef(3, L"wireless", L"Wireless", 0, 0));
    EXPECT_EQ(0, fCoordinator->ConnectMBLSource(source->GetID()));
    EXPECT_EQ(std::vector<bool>{true}, gKeepAwake);
    fCoordinator->DisconnectMBLSource(source->GetID());
    // Taken out before the last check, and no ASSERT stands above it, so a failed expectation
    // cannot leave the hook installed for later tests.
    SetKeepAwakeHook(nullptr);
    EXPECT_EQ((std::vector<bool>{true, false}), gKeepAwake);
}

TEST_F(SourceRegistry, OperationsOverEverySource)
{
    RecordingSource* connected = AddConnectedSource(kStdTypeSourceMBLTessora, USB(L"/dev/usb0"));
    RecordingSource* closed = AddSource(kStdTypeSourceMBLWendle, USB(L"/dev/usb1", 2295, 3));
    RecordingSource* updating = AddConnectedSource(kStdTypeSourceMBLTessora, USB(L"/dev/usb2"));
    // Marks a connected source as busy, the third state beside connected and not connected. It
    // separates the operations that skip such a source from those that do not.
    updating->SetUpdatingFirmware(true);

    fCoordinator->SetAppPrefs();
    fCoordinator->PowerAlwaysOn();
    fCoordinator->SavePowerMode();
    fCoordinator->TurnOffAnalogOutputs();
    fCoordinator->TurnOffDigitalOutputs();

    struct Expected
    {
        RecordingSource* source;
        const char* name;
        int prefs;
        int outputsOff;
    };
    // Preferences go to sources that are connected, even during an update. Both power calls reach
    // all three. Outputs are turned off everywhere, an unopened source included, except on the one
    // updating its firmware.
    for (const Expected& e : {Expected{connected, "connected", 1, 1}, Expected{closed, "not connected", 0, 1},
                              Expected{updating, "updating its firmware", 1, 0}})
    {
        EXPECT_EQ(e.prefs, e.source->prefsApplied) << e.name;
        EXPECT_EQ(1, e.source->powerOn) << e.name;
        EXPECT_EQ(1, e.source->powerSaved) << e.name;
        EXPECT_EQ(e.outputsOff, e.source->analogOff) << e.name;
        EXPECT_EQ(e.outputsOff, e.source->digitalOff) << e.name;
    }
    updating->SetUpdatingFirmware(false);
}

TEST_F(SourceRegistry, TheSynchronisedStartRunsEveryStartBeforeAnyCleanup)
{
    Log log;
    RecordingSource* a = AddConnectedSource(kStdTypeSourceMBLTessora, USB(L"/dev/usb0"));
    RecordingSource* b = AddConnectedSource(kStdTypeSourceMBLTessora, USB(L"/dev/usb1"));
    RecordingSource* none = AddConnectedSource(kStdTypeSourceMBLTessora, USB(L"/dev/usb2"));
    RecordingSource* c = AddConnectedSource(kStdTypeSourceMBLTessora, USB(L"/dev/usb3"));
    // The server holds a, b, none, c, while the call below passes c, a, none, b. A walk in server
    // order would log A first, so the expected log can only come from the vector.
    a->SetCollectHandler(new StartLoggingHandler(a, &log, "A"));
    b->SetCollectHandler(new StartLoggingHandler(b, &log, "B"));
    c->SetCollectHandler(new StartLoggingHandler(c, &log, "C"));

    // The vector's order, not the server's; a source without a handler is passed over.
    fCoordinator->SynchronizedStartSources({c, a, none, b});

    // All starts stand before the first cleanup, so no source waits for another one's cleanup
    // before it begins. Both passes use the same order.
    EXPECT_EQ((Log{"start C", "start A", "start B", "cleanup C", "cleanup A", "cleanup B"}), log);
}

TEST(RemovedSensors, ATripleHoldsWhileTheChannelReportsItsSensor)
{
    ScopedTopLevelFolder top{TestTopLevelFolder()};
    // A coordinator without a parent is enough here, since only its own list of triples is used.
    GMBLBrain coordinator(nullptr);
    coordinator.RememberRemovedSensor(5, 1, 22);
    coordinator.RememberRemovedSensor(5, 1, 22);
    coordinator.RememberRemovedSensor(5, 2, 22);
    coordinator.RememberRemovedSensor(6, 1, 40);
    ASSERT_EQ(3u, coordinator.GetRemovedSensors().size()) << "the same triple is kept once";

    // The channel still reports 22: the sensor stays removed.
    EXPECT_TRUE(coordinator.IsSensorRemovedByUser(5, 1, 22));
    // Asked twice with the same sensor to show that a matching answer leaves the triple in place.
    EXPECT_TRUE(coordinator.IsSensorRemovedByUser(5, 1, 22));
    EXPECT_FALSE(coordinator.IsSensorRemovedByUser(7, 1, 22)) << "another source";
    // 23 now: another sensor came, the triple goes.
    EXPECT_FALSE(coordinator.IsSensorRemovedByUser(5, 1, 23));
    // The question itself changes the list. Asking about sensor 23 on channel 1 erased the triple
    // for 22, so even the original sensor now counts as not removed. Callers must pass what the
    // channel really reports.
    EXPECT_FALSE(coordinator.IsSensorRemovedByUser(5, 1, 22));
    EXPECT_TRUE(coordinator.IsSensorRemovedByUser(5, 2, 22)) << "the other channel keeps its triple";

    // Source 5 has one triple left at this point, on channel 2, and loses it; only the one of
    // source 6 remains.
    coordinator.ForgetRemovedSensors(5);
    ASSERT_EQ(1u, coordinator.GetRemovedSensors().size());
    EXPECT_EQ(6u, coordinator.GetRemovedSensors()[0].sourceID);
}

TEST(RemovedInterfaces, ForgettingRemovesOneEqualLocation)
{
    ScopedTopLevelFolder top{TestTopLevelFolder()};
    GMBLBrain coordinator(nullptr);
    // The same location twice on purpose: the list is not reduced to distinct entries when it is
    // assigned.
    coordinator.removedInterfacePorts = {L"/dev/usb0", L"/dev/usb1", L"/dev/usb0"};
    EXPECT_TRUE(coordinator.IsRemovedInterfacePort(L"/dev/usb1"));
    // The whole text must be equal; the common beginning "/dev/usb" is not enough.
    EXPECT_FALSE(coordinator.IsRemovedInterfacePort(L"/dev/usb"));
    EXPECT_TRUE(coordinator.ForgetRemovedInterfacePort(L"/dev/usb0"));
    // Only the first "/dev/usb0" is taken out. The second stays behind "/dev/usb1", and the order
    // of the rest is unchanged.
    EXPECT_EQ((std::vector<cppstring>{L"/dev/usb1", L"/dev/usb0"}), coordinator.removedInterfacePorts);
    EXPECT_FALSE(coordinator.ForgetRemovedInterfacePort(L"/dev/usb2"));
}

TEST_F(SourceRegistry, AnOpenedDocumentsSensorsFollowTheSourcesNewIDs)
{
    auto* moved = new GMBLSensor();
    moved->sourceID = 100;
    moved->channelIndex = 1;
    fCoordinator->InsertSensor(moved);
    auto* other = new GMBLSensor();
    other->sourceID = 300;
    other->channelIndex = 2;
    fCoordinator->InsertSensor(other);
    // The first pair turns 100 into 200 and the second takes that on to 250, so a sensor can pass
    // through several pairs. The third changes nothing: no sensor has 400, and the one with 300 is
    // only a target there, which must not be read backwards.
    fCoordinator->deviceSourceIDChanges = {{100, 200}, {200, 250}, {400, 300}};

    MessageToID(kStdTypeMBLBrain, kMsgDocumentOpened, nullptr);

    EXPECT_EQ(250u, moved->sourceID) << "the pairs apply in order";
    EXPECT_EQ(300u, other->sourceID);
    // The pairs are used up, so opening another document does not apply them to its sensors.
    EXPECT_TRUE(fCoordinator->deviceSourceIDChanges.empty());
}

TEST_F(SourceRegistry, QueriesOverTheSources)
{
    RecordingSource* connected = AddConnectedSource(kStdTypeSourceMBLTessora, USB(L"/dev/usb0"));
    RecordingSource* offline = AddSource(kStdTypeSourceMBLWendle, USB(L"/dev/usb1", 2295, 3));
    // Replaces the port with a default one although the device object stays; this is what makes
    // the source count as offline below.
    offline->SetPortRef(GPortRef());
    EXPECT_EQ(connected->GetID(), fCoordinator->GetSourceIDByIndex(0));
    EXPECT_EQ(offline->GetID(), fCoordinator->GetSourceIDByIndex(1));
    // Two sources give the indexes 0 and 1, so 2 is the first one past the end and ends in an
    // assertion.
    EXPECT_TRUE(EndsInAssertion([&] { fCoordinator->GetSourceIDByIndex(2); }));
    // Kind 0 asks for offline sources of every kind; a real kind narrows the list, and the only
    // source of that kind is connected.
    EXPECT_EQ(std::vector<uint32_t>{offline->GetID()}, fCoordinator->GetOfflineMBLSourceIDs(0));
    EXPECT_TRUE(fCoordinator->GetOfflineMBLSourceIDs(kStdTypeSourceMBLTessora).empty());
    EXPECT_TRUE(fCoordinator->IsAnySourceOffline());
    // Compared with the port's name, which the helper builds as "USB " plus the location, and not
    // with the location itself.
    EXPECT_TRUE(fCoordinator->IsPortInUse(L"USB /dev/usb0"));
    EXPECT_FALSE(fCoordinator->IsPortInUse(L"USB /dev/usb1")) << "the offline source has no port";
    EXPECT_FALSE(fCoordinator->IsPortInUse(L""));

    // Firmware: the version the kind requires (0 here) once the device reported one.
    EXPECT_FALSE(fCoordinator->AreAllFirmwareVersionsCurrent()) << "not reported yet";
    connected->SetVersionNumber(1.2);
    // The offline source has never reported a version and does not stand in the way; only the
    // connected one decides.
    EXPECT_TRUE(fCoordinator->AreAllFirmwareVersionsCurrent());
    connected->SetUpdatingFirmware(true);
    EXPECT_FALSE(fCoordinator->AreAllFirmwareVersionsCurrent());
    connected->SetUpdatingFirmware(false);
}
}  // namespace source_registry
