// The sources of the USB sensor interface and the temperature probe over the
// simulated USB sensor library and its test clock: connecting through the
// coordinator, the sensor's identity, the LED, the live readings, the sample
// periods, zeroing, the record and the ports not in use.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <memory>
#include <chrono>
#include <string>
#include <thread>
#include <vector>

#include "core/collection/GCollectionRecord.h"
#include "core/collection/GMBLCollectHandlerWendle.h"
#include "core/collection/GMBLCollectHandlerWendleBase.h"
#include "core/devices/DeviceSourceClasses.h"
#include "core/devices/GMBLUSBDirectTempSource.h"
#include "core/devices/GMBLWendleSource.h"
#include "core/foundation/GTrace.h"
#include "core/menus/GCommandDispatch.h"
#include "core/objects/GMessages.h"
#include "gui/shell/LXUSBPolling.h"
#include "tests/coordinator/CoordinatorTestSupport.h"
#include "tests/support/CatalogueSensorSupport.h"
#include "tests/support/PluggedDeviceSupport.h"
#include "tests/usb/TestPacedDravioClock.h"
#include "tests/usb/USBTestSupport.h"
#include "tests/usb/WendleTestSupport.h"

namespace wendle_sources
{
// Vendor, product and path together name one device in the simulated library. The vendor is the
// same throughout, so the helpers below take just the product and the path.
const uint32_t kVendor = 2295;
const uint32_t kInterface = 3;
const uint32_t kProbe = 2;
const char kInterfacePath[] = "/dev/usb/wendle-a";
const char kSecondInterfacePath[] = "/dev/usb/wendle-b";
const char kProbePath[] = "/dev/usb/probe-a";
// The sensor map names this auto-ID "TMP", and the reply bytes 0A 00 00 00 to command 40 read as
// this number.
const int32_t kTemperatureAutoID = 10;

using Bytes = std::vector<uint8_t>;

// Base of the tests here: it owns the simulated library, the paced clock and the device classes,
// and offers helpers to plug devices, start a document and read back what a device was sent. Tests
// that need live readouts running send the new-document message themselves, because StartUp stops
// the readouts.
class WendleSources : public CoordinatorTest
{
protected:
    WendleSources()
    {
        // The window is handed to the brain as its main window; the fixture keeps a plain pointer
        // and does not delete it. The queue is emptied afterwards, so a test begins without
        // messages left from the set-up.
        fWindow = new HeadlessSourceWindow(fBrain.Get());
        fBrain.Get()->SetOwnedObjectForTesting(kStdTypeMainWindow, fWindow);
        DeleteAllPendingMessages();
    }
    ~WendleSources() override
    {
        // The order matters: no new plug-ins are accepted first, then the live readouts end, then
        // the sensors go and after them the sources. Messages are dropped last, so those posted
        // during these steps do not outlive the test.
        fCoordinator->hotPlugAccepted = false;
        fCoordinator->StopAllLiveReadouts();
        fCoordinator->DeleteAllSensors();
        fBrain.Get()->GetSourceServer()->DeleteAllSources();
        DeleteAllPendingMessages();
    }

    // An interface with the sensor of the auto-ID plugged into it (-1: none).
    static void PlugInterface(const char* path, int32_t autoID = kTemperatureAutoID)
    {
        // A failing ASSERT leaves just this helper, not the test that called it: the test is
        // marked as failed but runs on. The second call depends on the first, since a sensor can
        // be set only on a plugged device.
        ASSERT_EQ(DravioSim_PlugDevice(kVendor, kInterface, path), 0);
        ASSERT_EQ(DravioSim_SetSensor(kVendor, kInterface, path, autoID), 0);
    }
    static void PlugProbe(const char* path = kProbePath) { ASSERT_EQ(DravioSim_PlugDevice(kVendor, kProbe, path), 0); }

    // A new document as File › New makes it: the USB scan, the automatic
    // set-up it posts; live readouts are then stopped.
    void StartUp()
    {
        // The delivery carries out both the scan and the set-up message posted by it. With the
        // live readouts stopped afterwards, their worker no longer adds commands to the device's
        // log while a test compares it.
        MessageToAppBrain(kMsgFileNew, nullptr);
        DeliverAllPendingMessages();
        fCoordinator->StopAllLiveReadouts();
    }
    // Finds the one source of the given class. No match gives null and two matches give the last
    // one; both record a failure without ending the test, so callers check the pointer with an
    // ASSERT before they use it.
    template <class Source> Source* Only()
    {
        Source* found = nullptr;
        int count = 0;
        // The argument 0 does not limit the IDs to one source type, so interface and probe are
        // both looked at and the dynamic_cast picks the class asked for.
        for (uint32_t id : fCoordinator->GetMBLSourceIDs(0))
            if (auto* source = dynamic_cast<Source*>(fCoordinator->GetSourceByID(id, false)))
            {
                found = source;
                ++count;
            }
        EXPECT_EQ(count, 1);
        return found;
    }
    // Gives each sensor as "channel=name", for example "1=TMP", in the coordinator's order. Tests
    // with sensors of two sources sort the result or compare just its size.
    std::vector<std::string> Sensors() const
    {
        std::vector<std::string> lines;
        for (GMBLSensor* sensor : fCoordinator->GetSensorPtrVector(GMBLBrain::kSensorsAll, 0))
            lines.push_back(std::to_string(sensor->channelIndex) + "=" +
                            ConvertWideToUTF8(sensor->sensorRecord.IDName));
        return lines;
    }
    // The device's logged commands as "command:parameters", in order.
    static std::vector<std::string> Commands(uint32_t product, const char* path)
    {
        // The log is copied into a fixed buffer. The loop below stops at the returned count or at
        // the buffer's end, whichever comes first, so a larger count is not read past the buffer
        // and a negative one gives an empty list.
        std::vector<DravioSimLogEntry> entries(70000);
        const int32_t count = DravioSim_GetLog(kVendor, product, path, entries.data(), uint32_t(entries.size()));
        std::vector<std::string> lines;
        for (int32_t i = 0; i < count && i < int32_t(entries.size()); ++i)
        {
            const DravioSimLogEntry& entry = entries[size_t(i)];
            // Other logged calls are skipped. A live reading of the interface logs five calls, two
            // of which set the period and clear the input, so it shows up here as the three
            // commands 25, 24 and 25.
            if (entry.call != DRAVIO_SIM_CALL_COMMAND)
                continue;
            std::string line = std::to_string(entry.command);
            // Parameters are written in decimal: an LED command with the bytes 0x80 and 16 becomes
            // "29:128,16", and a command without parameters is the bare number, such as "26".
            for (uint8_t p = 0; p < entry.parameterCount && p < 16; ++p)
                line += (p == 0 ? ":" : ",") + std::to_string(entry.parameters[p]);
            lines.push_back(line);
        }
        return lines;
    }
    static Bytes LED(uint32_t product, const char* path)
    {
        // The buffer starts with a filler that none of the expected LED states contains, so a call
        // that wrote nothing cannot pass for a real state.
        Bytes led(2, 0xEE);
        EXPECT_EQ(DravioSim_GetLED(kVendor, product, path, led.data()), 0);
        return led;
    }

    // These members exist before the constructor's body runs and are destroyed after the
    // destructor's body. The sources deleted there can therefore still reach the simulated library
    // and its clock. Members go in reverse order of declaration, the library last of these.
    FreshDravio fDravio;
    TestPacedDravioClock fClock;
    ScopedDeviceSourceClasses fClasses;
    HeadlessSourceWindow* fWindow;
};

// --- Connecting ------------------------------------------------------------------------------

// The scan at start-up makes a connected interface source whose sensor the
// coordinator identifies through command 40 and the sensor map; the input is
// set for it and the LED shows the connected state.
TEST_F(WendleSources, AnInterfaceWithATemperatureSensorConnectsAtStartUp)
{
    // The device must be plugged in before StartUp, as it is the scan at start-up that is meant to
    // find it.
    PlugInterface(kInterfacePath);
    StartUp();

    GMBLWendleSource* source = Only<GMBLWendleSource>();
    ASSERT_NE(source, nullptr);
    EXPECT_TRUE(source->IsConnected());
    EXPECT_DOUBLE_EQ(source->versionNumber, 1.0) << "the simulated firmware";
    EXPECT_EQ(Sensors(), std::vector<std::string>({"1=TMP"}));
    // Colour 0x80 at level 16 is what LED setting 2 writes.
    EXPECT_EQ(LED(kInterface, kInterfacePath), (Bytes{0x80, 16}));
    EXPECT_EQ(DravioSim_GetInputRange(kVendor, kInterface, kInterfacePath), 2) << "0 V to 5 V for the sensor";
    EXPECT_NE(dynamic_cast<GMBLCollectHandlerWendle*>(source->GetCollectHandler()), nullptr);
    const std::vector<std::string> commands = Commands(kInterface, kInterfacePath);
    // An empty list ends the test here, since front() on an empty vector is undefined.
    ASSERT_FALSE(commands.empty());
    EXPECT_EQ(commands.front(), "26:1") << "initialised first";
    EXPECT_NE(std::find(commands.begin(), commands.end(), "40"), commands.end());
    // Command 41 selects the input range; its parameter 2 is the 0 V to 5 V range checked above.
    EXPECT_NE(std::find(commands.begin(), commands.end(), "41:2"), commands.end());
}

// A probe plugged in after start-up comes through the poll's plug-in
// message: initialised, measuring from then on, its built-in sensor found in
// the sensor map without asking the device.
TEST_F(WendleSources, AProbePluggedInLaterConnectsThroughThePollsMessage)
{
    StartUp();
    // No source exists before the probe is plugged in, so the one found later can only come from
    // the poll.
    ASSERT_TRUE(fCoordinator->GetMBLSourceIDs(0).empty());
    PlugProbe();
    // Messages pending at this point are dropped, so whatever is delivered below was posted by the
    // poll.
    DeleteAllPendingMessages();
    ASSERT_TRUE(PollForUSBDevices());
    DeliverAllPendingMessages();
    fCoordinator->StopAllLiveReadouts();

    GMBLUSBDirectTempSource* source = Only<GMBLUSBDirectTempSource>();
    ASSERT_NE(source, nullptr);
    EXPECT_TRUE(source->IsConnected());
    EXPECT_EQ(Sensors(), std::vector<std::string>({"1=USB_TMP"}));
    EXPECT_EQ(LED(kProbe, kProbePath), (Bytes{0x80, 16}));
    const std::vector<std::string> commands = Commands(kProbe, kProbePath);
    // The check on the size protects begin() + 3 below, which would run past the end of a shorter
    // list.
    ASSERT_GE(commands.size(), 3u);
    // The order is part of the contract: initialise with 26, start measuring with 24, then show
    // the connected LED setting, 0x80 at level 16, which the log gives as 128,16.
    EXPECT_EQ(std::vector<std::string>(commands.begin(), commands.begin() + 3),
              (std::vector<std::string>{"26", "24", "29:128,16"}));
    EXPECT_EQ(std::count(commands.begin(), commands.end(), "40"), 0) << "the probe is not asked for a sensor";
    EXPECT_EQ(source->MBLGetChannelType(1), 2);
    // Channel 7 gives the same type as channel 1: the answer does not hang on the channel number.
    EXPECT_EQ(source->MBLGetChannelType(7), 2);
}

// After a sleep the interfaces are found again by their device IDs: one
// that came back at another path takes its former source and sensor, one
// that did not come back loses its source.
TEST_F(WendleSources, AfterAWakeupAnInterfaceIsFoundAgainByItsDeviceID)
{
    const Bytes firstID = {0x11, 0x22, 0x33, 0x44, 0x55, 0x66};
    const Bytes secondID = {0xA0, 0xA1, 0xA2, 0xA3, 0xA4, 0xA5};
    PlugInterface(kInterfacePath);
    PlugInterface(kSecondInterfacePath);
    // The IDs are set before StartUp, because the sources store them while they connect and the
    // loop below looks for the stored text.
    ASSERT_EQ(DravioSim_SetDeviceID(kVendor, kInterface, kInterfacePath, firstID.data()), 0);
    ASSERT_EQ(DravioSim_SetDeviceID(kVendor, kInterface, kSecondInterfacePath, secondID.data()), 0);
    StartUp();
    uint32_t firstSource = 0;
    // The source is found by its stored ID and not by its place in the list: the bytes 11 22 33 44
    // 55 66 read as "112233445566". An ID of 0 stands for "not found" and is ruled out below.
    for (uint32_t id : fCoordinator->GetMBLSourceIDs(kStdTypeSourceMBLWendle))
        if (fCoordinator->GetSourceByID(id, false)->GetStoredDeviceID() == L"112233445566")
            firstSource = id;
    ASSERT_NE(firstSource, 0u);
    ASSERT_EQ(Sensors().size(), 2u);

    // The sleep comes before the unplugging, so the devices change while the coordinator is
    // already asleep and the wake-up has to sort it out.
    fCoordinator->HandleSleepDemand();
    ASSERT_EQ(DravioSim_UnplugDevice(kVendor, kInterface, kInterfacePath), 0);
    ASSERT_EQ(DravioSim_UnplugDevice(kVendor, kInterface, kSecondInterfacePath), 0);
    const char movedPath[] = "/dev/usb/wendle-moved";
    // The first interface returns at a new path with its old device ID. The second one's ID is not
    // plugged in again, so just one interface source may be left.
    PlugInterface(movedPath);
    ASSERT_EQ(DravioSim_SetDeviceID(kVendor, kInterface, movedPath, firstID.data()), 0);
    fCoordinator->HandleWakeup();
    DeliverAllPendingMessages();
    fCoordinator->StopAllLiveReadouts();

    GMBLWendleSource* source = Only<GMBLWendleSource>();
    ASSERT_NE(source, nullptr);
    // The same source ID shows that the former source was kept and given the new path, not
    // replaced by a new one. Its sensor, counted below by that ID, therefore stays attached.
    EXPECT_EQ(source->GetID(), firstSource);
    EXPECT_TRUE(source->IsConnected());
    EXPECT_EQ(source->GetPortRef().location, Wide(movedPath));
    EXPECT_EQ(fCoordinator->GetSensorPtrVector(GMBLBrain::kSensorsAll, firstSource).size(), 1u);
    EXPECT_EQ(DravioSim_GetOpenSensorCount(), 1) << "the asking left no handle open";
}

// A device that cannot be opened, initialised, started (probe) or asked for
// its status leaves no source behind and no handle open.
struct FailedStart
{
    uint32_t product;
    int32_t failingCommand;   // 0: the open fails
};

// Combines the fixture with a parameter, so the test body runs once for each FailedStart in the
// list below.
class WendleFailedStarts : public WendleSources, public testing::WithParamInterface<FailedStart>
{
};

TEST_P(WendleFailedStarts, LeaveNoSourceAndNoOpenHandle)
{
    const FailedStart& start = GetParam();
    const char* path = start.product == kInterface ? kInterfacePath : kProbePath;
    if (start.product == kInterface)
        PlugInterface(path);
    else
        PlugProbe(path);
    // The failing open is a switch of the whole simulated library and not of one device, so it is
    // turned off again after StartUp. A failing command belongs to the plugged device and needs no
    // such reset.
    if (start.failingCommand == 0)
        DravioSim_SetOpenFails(1);
    else
        ASSERT_EQ(DravioSim_SetCommandFails(kVendor, start.product, path, start.failingCommand, 1), 0);
    StartUp();
    DravioSim_SetOpenFails(0);
    // The three checks belong together: a start that fails halfway must leave no source, no open
    // handle and no sensor, at whichever step it stopped.
    EXPECT_TRUE(fCoordinator->GetMBLSourceIDs(0).empty());
    EXPECT_EQ(DravioSim_GetOpenSensorCount(), 0);
    EXPECT_TRUE(Sensors().empty());
}

// Command 26 initialises, 24 starts measuring and 16 asks for the status. Case 24 is listed just
// for the probe, which starts measuring as it connects, while the interface starts for a reading.
INSTANTIATE_TEST_SUITE_P(Kinds, WendleFailedStarts,
                         testing::Values(FailedStart{kInterface, 0}, FailedStart{kInterface, 26},
                                         FailedStart{kInterface, 16}, FailedStart{kProbe, 0},
                                         FailedStart{kProbe, 26}, FailedStart{kProbe, 24}, FailedStart{kProbe, 16}));

// --- Status, identity and the LED ------------------------------------------------------------

TEST_F(WendleSources, TheStatusReplyGivesThePackedFirmwareVersion)
{
    PlugInterface(kInterfacePath);
    // The hex digits are read as decimal digits. 0x02 is the whole part, 0x56 gives the first two
    // decimals, and the last two bytes, low byte first, give 1234: together 2.561234.
    const Bytes status = {0x00, 0x56, 0x02, 0x34, 0x12};
    // The reply is in place before StartUp because the version is taken from the status while the
    // source connects. The final 0 is the result of the simulated command; tests below pass -1
    // there for a failure.
    ASSERT_EQ(DravioSim_SetCommandReply(kVendor, kInterface, kInterfacePath, 16, status.data(), 5, 0), 0);
    StartUp();
    GMBLWendleSource* source = Only<GMBLWendleSource>();
    ASSERT_NE(source, nullptr);
    // 2.561234, kept at 6 significant digits.
    EXPECT_DOUBLE_EQ(source->versionNumber, 2.56123);
}

TEST_F(WendleSources, TheDeviceIDIsTwelveHexDigitsOrThePresetWhenTheDeviceDoesNotAnswer)
{
    PlugInterface(kInterfacePath);
    PlugInterface(kSecondInterfacePath);
    const Bytes id = {0x01, 0x23, 0x45, 0x67, 0x89, 0xAB};
    ASSERT_EQ(DravioSim_SetDeviceID(kVendor, kInterface, kInterfacePath, id.data()), 0);
    // Command 32 asks for the device ID. Its failure does not stop the connection, unlike a
    // failing 26 or 16: the source stays and carries the preset ID.
    ASSERT_EQ(DravioSim_SetCommandFails(kVendor, kInterface, kSecondInterfacePath, 32, 1), 0);
    StartUp();
    std::vector<std::string> stored;
    for (uint32_t sourceID : fCoordinator->GetMBLSourceIDs(kStdTypeSourceMBLWendle))
    {
        GMBLSource* source = fCoordinator->GetSourceByID(sourceID, false);
        // The identification is also the serial number the version text shows.
        stored.push_back(ConvertWideToUTF8(source->GetPortRef().location) + " " +
                         ConvertWideToUTF8(source->GetStoredDeviceID()) + " " +
                         ConvertWideToUTF8(source->GetSerialNumber()));
    }
    std::sort(stored.begin(), stored.end());
    // The six bytes appear in their stored order as two upper-case hex digits each, with leading
    // zeros kept: 0x01 becomes "01" and 0xAB becomes "AB".
    EXPECT_EQ(stored, (std::vector<std::string>{std::string(kInterfacePath) + " 0123456789AB 0123456789AB",
                                                std::string(kSecondInterfacePath) + " BAD0DEAD0FAB BAD0DEAD0FAB"}));
}

// One LED setting with the two bytes it must send: the colour first, then the level.
struct LEDCase
{
    int32_t setting;
    Bytes written;
};

TEST_F(WendleSources, LEDSettingsWriteTheirColourAndLevel)
{
    PlugInterface(kInterfacePath);
    StartUp();
    GMBLWendleSource* source = Only<GMBLWendleSource>();
    ASSERT_NE(source, nullptr);
    // Settings 0 to 3 have their own colour and level. The numbers outside that range, 7 and -1,
    // are not refused: they return 0 as well and write colour 0x00 at the full level 16, where
    // setting 3 uses level 4.
    for (const LEDCase& led : {LEDCase{0, {0xC0, 16}}, LEDCase{1, {0x40, 16}}, LEDCase{2, {0x80, 16}},
                               LEDCase{3, {0x00, 4}}, LEDCase{7, {0x00, 16}}, LEDCase{-1, {0x00, 16}}})
    {
        SCOPED_TRACE(led.setting);
        EXPECT_EQ(source->SetLEDSetting(led.setting), 0);
        EXPECT_EQ(LED(kInterface, kInterfacePath), led.written);
    }
}

TEST_F(WendleSources, TheLEDColourReadBackNamesTheSetting)
{
    PlugInterface(kInterfacePath);
    StartUp();
    GMBLWendleSource* source = Only<GMBLWendleSource>();
    ASSERT_NE(source, nullptr);
    // The colour alone decides, as the level is 16 in each reply: 0x00 reads as setting 3 although
    // that setting is written with level 4. Colours that no setting writes, such as 0x20 and 0xFF,
    // read as 0.
    for (const auto& read : std::vector<std::pair<uint8_t, int32_t>>{
             {0x00, 3}, {0x40, 1}, {0x80, 2}, {0xC0, 0}, {0x20, 0}, {0xFF, 0}})
    {
        SCOPED_TRACE(int(read.first));
        const Bytes reply = {read.first, 16};
        ASSERT_EQ(DravioSim_SetCommandReply(kVendor, kInterface, kInterfacePath, 30, reply.data(), 2, 0), 0);
        EXPECT_EQ(source->GetLEDSetting(), read.second);
    }
    // A failed read returns 0, the same as colour 0xC0, so a caller cannot tell the two apart by
    // this value.
    ASSERT_EQ(DravioSim_SetCommandReply(kVendor, kInterface, kInterfacePath, 30, nullptr, 0, -1), 0);
    EXPECT_EQ(source->GetLEDSetting(), 0) << "a failed read";
}

// The LED reads back as setting 0: the blink alternates the connected
// setting with 0, twenty times over about two seconds, and ends on 0.
TEST_F(WendleSources, IdentifyBlinksBetweenTheConnectedSettingAndZero)
{
    PlugInterface(kInterfacePath);
    StartUp();
    GMBLWendleSource* source = Only<GMBLWendleSource>();
    ASSERT_NE(source, nullptr);
    const Bytes reply = {0xC0, 16};
    // The reply is fixed, so a read of the LED names setting 0 whatever was last written to it.
    ASSERT_EQ(DravioSim_SetCommandReply(kVendor, kInterface, kInterfacePath, 30, reply.data(), 2, 0), 0);
    // The log is cleared after the connection, so the list compared below holds just the commands
    // that Identify sends.
    ASSERT_EQ(DravioSim_ClearLog(kVendor, kInterface, kInterfacePath), 0);
    const int64_t before = DravioSim_GetClockMicroseconds();
    TraceCapture trace;

    source->Identify();
    EXPECT_NE(trace.Text().find(L"Status in Identify: 0x0"), cppstring::npos);
    // The status is asked first, and the LED is read before the first write, so that the setting
    // found there can be used in the blink and at its end.
    std::vector<std::string> expected = {"16", "30"};
    for (int i = 0; i < 20; ++i)
    {
        expected.push_back("29:128,16");
        expected.push_back("29:192,16");
    }
    // After the loop the setting read at the beginning is written once more. The log therefore
    // ends with two equal LED commands, and the total is 41 writes.
    expected.push_back("29:192,16");
    EXPECT_EQ(Commands(kInterface, kInterfacePath), expected);
    // The 40 alternating writes take 2000 ms of the test clock, which is 50 ms a write on average.
    // No real time has to pass for it.
    EXPECT_EQ(DravioSim_GetClockMicroseconds() - before, 2000 * 1000);
    EXPECT_EQ(LED(kInterface, kInterfacePath), (Bytes{0xC0, 16}));
}

TEST_F(WendleSources, IdentifyWithoutAStatusDoesNotBlink)
{
    PlugInterface(kInterfacePath);
    StartUp();
    GMBLWendleSource* source = Only<GMBLWendleSource>();
    ASSERT_NE(source, nullptr);
    // The status fails only after StartUp, because a failure during the connection would leave no
    // source to test.
    ASSERT_EQ(DravioSim_SetCommandFails(kVendor, kInterface, kInterfacePath, 16, 1), 0);
    ASSERT_EQ(DravioSim_ClearLog(kVendor, kInterface, kInterfacePath), 0);
    TraceCapture trace;
    source->Identify();
    EXPECT_NE(trace.Text().find(L"Can't get status!"), cppstring::npos);
    // Identify gives up after the failed status: the LED is neither read nor written, so it keeps
    // its state.
    EXPECT_EQ(Commands(kInterface, kInterfacePath), (std::vector<std::string>{"16"}));
}

// The family has no text commands: a trace line, success, nothing sent.
TEST_F(WendleSources, ATextCommandIsOnlyTraced)
{
    PlugInterface(kInterfacePath);
    StartUp();
    GMBLWendleSource* source = Only<GMBLWendleSource>();
    ASSERT_NE(source, nullptr);
    ASSERT_EQ(DravioSim_ClearLog(kVendor, kInterface, kInterfacePath), 0);
    TraceCapture trace;
    // The result is 0, so the caller sees success although the device received nothing.
    EXPECT_EQ(source->MBLCommandToInterface("s{7}", 10), 0);
    EXPECT_NE(trace.Text().find(L"WendleBaseSource Getting unwanted MBLCommand: s{7}"), cppstring::npos);
    EXPECT_TRUE(Commands(kInterface, kInterfacePath).empty());
}

// A source deleted with its device open leaves the LED at setting 3, also
// while its live readouts run.
TEST_F(WendleSources, ASourceDeletedWithAnOpenDeviceLeavesTheLEDDim)
{
    PlugInterface(kInterfacePath);
    // The message is sent directly because StartUp would stop the live readouts, and here the
    // source has to be deleted while they run.
    MessageToAppBrain(kMsgFileNew, nullptr);
    DeliverAllPendingMessages();
    ASSERT_NE(Only<GMBLWendleSource>(), nullptr);
    ASSERT_TRUE(fCoordinator->AreLiveReadoutsRunning());
    fCoordinator->DeleteAllSensors();
    fBrain.Get()->GetSourceServer()->DeleteAllSources();
    // Colour 0x00 at level 4 is LED setting 3. It must be written before the handle is closed; the
    // count of open handles below shows that the close follows.
    EXPECT_EQ(LED(kInterface, kInterfacePath), (Bytes{0x00, 4}));
    EXPECT_EQ(DravioSim_GetOpenSensorCount(), 0);
}

// Its device closed: nothing to stop, and no LED command at the end.
TEST_F(WendleSources, ASourceWhoseDeviceIsClosedSendsNothingWhenDeleted)
{
    PlugInterface(kInterfacePath);
    StartUp();
    GMBLWendleSource* source = Only<GMBLWendleSource>();
    ASSERT_NE(source, nullptr);
    source->CloseDevice();
    // The log is cleared after the device was closed, so the empty list below speaks for the stop
    // and the deletion alone.
    ASSERT_EQ(DravioSim_ClearLog(kVendor, kInterface, kInterfacePath), 0);
    EXPECT_TRUE(source->StopMeasurements()) << "nothing to stop";
    fCoordinator->DeleteAllSensors();
    fBrain.Get()->GetSourceServer()->DeleteAllSources();
    EXPECT_TRUE(Commands(kInterface, kInterfacePath).empty());
    // The LED still shows the connected setting from StartUp, which confirms that no last LED
    // command went out.
    EXPECT_EQ(LED(kInterface, kInterfacePath), (Bytes{0x80, 16}));
}

// --- The sensor ----------------------------------------------------------------------------

struct SensorIDCase
{
    Bytes reply;
    int32_t id;
    int32_t found;
};

TEST_F(WendleSources, TheSensorIDIsTheReplysSignedLittleEndianNumber)
{
    PlugInterface(kInterfacePath);
    StartUp();
    GMBLWendleSource* source = Only<GMBLWendleSource>();
    ASSERT_NE(source, nullptr);
    // The bytes are taken low byte first: 02 01 00 00 is 0x0102, or 258. Read as signed, FF FF FF
    // FF is -1 and 00 00 00 80 is the lowest 32-bit number; negative replies give 0 and "no
    // sensor". Read as unsigned they would pass for large sensor numbers.
    for (const SensorIDCase& entry : {SensorIDCase{{0xFF, 0xFF, 0xFF, 0xFF}, 0, 0},
                                      SensorIDCase{{0x0A, 0x00, 0x00, 0x00}, 10, 1},
                                      SensorIDCase{{0x02, 0x01, 0x00, 0x00}, 258, 1},
                                      SensorIDCase{{0x00, 0x00, 0x00, 0x80}, 0, 0}})
    {
        SCOPED_TRACE(testing::PrintToString(entry.reply));
        ASSERT_EQ(DravioSim_SetCommandReply(kVendor, kInterface, kInterfacePath, 40, entry.reply.data(), 4, 0), 0);
        // The start value 77 differs from all the expected IDs, so a number written as 0 can be
        // told from one left untouched.
        int32_t id = 77;
        EXPECT_EQ(source->QueryChannelForID(1, &id), entry.found);
        EXPECT_EQ(id, entry.id);
    }
    // This must be checked before the failing query below, which does report trouble.
    EXPECT_FALSE(source->IsTroubleReported()) << "no sensor is no trouble";

    // A failed query is trouble and leaves the number alone.
    ASSERT_EQ(DravioSim_SetCommandReply(kVendor, kInterface, kInterfacePath, 40, nullptr, 0, -1), 0);
    int32_t id = 77;
    EXPECT_EQ(source->QueryChannelForID(1, &id), 0);
    // A failed query leaves the 77 in place, whereas a reply without a sensor sets the number to
    // 0. The caller can thus tell an unknown sensor from an absent one.
    EXPECT_EQ(id, 77);
    EXPECT_TRUE(source->IsTroubleReported());
}

// Whatever the vector held, one entry for channel 1 is left: the sensor's
// name from the map, or empty when the query fails.
TEST_F(WendleSources, AutoIDLeavesOneEntryForChannelOne)
{
    PlugInterface(kInterfacePath);
    StartUp();
    GMBLWendleSource* source = Only<GMBLWendleSource>();
    ASSERT_NE(source, nullptr);
    // The vector starts with too many entries, a wrong channel and a foreign name, so old content
    // that survived the call would show.
    std::vector<AutoIDValue> values(3);
    values[0].channel = 2;
    values[1].sensorName = L"DFS";
    source->AutoIDAllChannels(&values, true);
    ASSERT_EQ(values.size(), 1u);
    EXPECT_EQ(values[0].channel, 1);
    EXPECT_EQ(values[0].autoID, kTemperatureAutoID);
    EXPECT_EQ(values[0].sensorName, L"TMP");

    // With command 40 failing, the list still ends with one entry for channel 1, but the name
    // "TMP" put into the third entry must not come back.
    ASSERT_EQ(DravioSim_SetCommandFails(kVendor, kInterface, kInterfacePath, 40, 1), 0);
    values.assign(3, AutoIDValue());
    values[2].sensorName = L"TMP";
    source->AutoIDAllChannels(&values, true);
    ASSERT_EQ(values.size(), 1u);
    EXPECT_EQ(values[0].channel, 1);
    EXPECT_EQ(values[0].sensorName, L"");
}

// The probe names its built-in sensor from the map, without its device.
TEST_F(WendleSources, TheProbesSensorComesFromTheMapWithoutTheDevice)
{
    PlugProbe();
    StartUp();
    GMBLUSBDirectTempSource* source = Only<GMBLUSBDirectTempSource>();
    ASSERT_NE(source, nullptr);
    EXPECT_EQ(source->GetBuiltInSensorName(), L"USB_TMP");
    // Connecting and starting the probe has already filled the log; once it is cleared, a single
    // command from the query would show.
    ASSERT_EQ(DravioSim_ClearLog(kVendor, kProbe, kProbePath), 0);
    int32_t id = 0;
    EXPECT_EQ(source->QueryChannelForID(1, &id), 1);
    EXPECT_EQ(id, 60);
    EXPECT_TRUE(Commands(kProbe, kProbePath).empty());

    ScopedCatalogue catalogue;
    // With the catalogue emptied, the lookup by name finds nothing: the call returns 0 and sets
    // the number from 5 to 0. That differs from a failed device query of the interface, which
    // leaves the number as it was.
    SensorCatalogue::Get().Clear();
    id = 5;
    EXPECT_EQ(source->QueryChannelForID(1, &id), 0) << "no entry of that name";
    EXPECT_EQ(id, 0);
}

// The input range follows the sensor the coordinator sets up: -10 V to 10 V
// for operation type 3, else 0 V to 5 V.
TEST_F(WendleSources, TheInputRangeFollowsTheSensorsOperationType)
{
    // A sensor's auto-ID with the three results expected from it: its line in Sensors, the logged
    // range command and the range the device ends with.
    struct RangeCase
    {
        int32_t autoID;
        const char* name;
        const char* command;
        int32_t range;
    };
    for (const RangeCase& entry : {RangeCase{2, "1=V10", "41:1", 1}, RangeCase{1, "1=V5", "41:2", 2},
                                   RangeCase{kTemperatureAutoID, "1=TMP", "41:2", 2}})
    {
        SCOPED_TRACE(entry.name);
        PlugInterface(kInterfacePath, entry.autoID);
        if (entry.range == 2)
        {
            // Starts at the other range, so the command shows.
            const uint8_t wide = 1;
            // The range is changed through a handle of the test's own, which is closed before
            // StartUp. This logs "41:1", so the "41:2" looked for below can only come from the
            // source.
            DRAVIO_SENSOR_HANDLE handle = Dravio_Sensor_Open(kInterfacePath, kVendor, kInterface, 0);
            ASSERT_NE(handle, nullptr);
            ASSERT_EQ(Dravio_Sensor_SendCmdAndGetResponse(handle, 41, &wide, 1, nullptr, nullptr, 1000), 0);
            Dravio_Sensor_Close(handle);
        }
        StartUp();
        EXPECT_EQ(Sensors(), std::vector<std::string>({entry.name}));
        const std::vector<std::string> commands = Commands(kInterface, kInterfacePath);
        EXPECT_NE(std::find(commands.begin(), commands.end(), entry.command), commands.end());
        EXPECT_EQ(DravioSim_GetInputRange(kVendor, kInterface, kInterfacePath), entry.range);
        // Each pass starts over: sensors, sources, device and messages all go. Otherwise the next
        // sensor would meet the former source, and Sensors would list more than the one expected
        // line.
        fCoordinator->DeleteAllSensors();
        fBrain.Get()->GetSourceServer()->DeleteAllSources();
        ASSERT_EQ(DravioSim_UnplugDevice(kVendor, kInterface, kInterfacePath), 0);
        DeleteAllPendingMessages();
    }
}

// --- Live readings ----------------------------------------------------------------------------

// Raw counts of the 0 V to 5 V input in volts.
double FiveVolts(int32_t raw) { return raw * 5.0 / 65536.0 + 2.5; }

// The sleep seam on the test clock that, at its first sleep, also queues the
// values on the device (which makes none of its own).
class QueueAtFirstSleep
{
public:
    // A live reading clears the device's input before it starts measuring, so values queued ahead
    // of it could be lost. They are therefore queued at the reading's first sleep. The device's
    // own delivery is stopped, which leaves exactly these values to read.
    QueueAtFirstSleep(uint32_t product, const char* path, std::vector<int32_t> values)
    {
        EXPECT_EQ(DravioSim_SetDeliveryStopped(kVendor, product, path, 1), 0);
        // The flag is shared and not a plain captured bool, so copies of the hook agree on whether
        // the values were already queued and they are queued once.
        auto queued = std::make_shared<bool>(false);
        SetSleepHook([product, path, values, queued](int milliseconds) {
            if (!*queued)
            {
                *queued = true;
                DravioSim_QueueMeasurements(kVendor, product, path, values.data(), uint32_t(values.size()));
            }
            // A sleep of zero or less leaves the clock alone. Without the check, a negative number
            // would turn into a huge one in the cast.
            if (milliseconds > 0)
                DravioSim_AdvanceClock(uint32_t(milliseconds));
        });
    }
    // Puts back a hook that just advances the clock. The device's delivery stays stopped: a test
    // that later wants the device's own values has to turn it on again.
    ~QueueAtFirstSleep()
    {
        SetSleepHook([](int milliseconds) {
            if (milliseconds > 0)
                DravioSim_AdvanceClock(uint32_t(milliseconds));
        });
    }
};

// Builds a list from pairs of count and value: {{30, 1000}, {15, 4000}} gives 45 values, thirty of
// 1000 followed by fifteen of 4000.
std::vector<int32_t> Repeated(std::vector<std::pair<size_t, int32_t>> runs)
{
    std::vector<int32_t> values;
    for (const auto& run : runs)
        values.insert(values.end(), run.first, run.second);
    return values;
}

// One reading stops the interface, sets the live period, starts it, reads
// until at least 30 values came and stops it again; the mean of every value
// read, truncated toward zero, is converted.
TEST_F(WendleSources, ALiveReadingAveragesEveryValueReadAndStopsTheDevice)
{
    PlugInterface(kInterfacePath);
    StartUp();
    GMBLWendleSource* source = Only<GMBLWendleSource>();
    ASSERT_NE(source, nullptr);
    struct MeanCase
    {
        std::vector<int32_t> values;
        int32_t mean;
    };
    // The sums are 30 x 1000 + 15 x 4000 = 90000, over 45 values 2000; then 44 x -1 - 3 = -47,
    // over 45 about -1.04, cut to -1 where rounding down would give -2. The last case has exactly
    // 30 values, which is enough.
    for (const MeanCase& entry : {MeanCase{Repeated({{30, 1000}, {15, 4000}}), 2000},   // not the first 30's 1000
                                  MeanCase{Repeated({{44, -1}, {1, -3}}), -1},            // -1.04 toward zero
                                  MeanCase{Repeated({{30, 7}}), 7}})
    {
        SCOPED_TRACE(entry.mean);
        ASSERT_EQ(DravioSim_ClearLog(kVendor, kInterface, kInterfacePath), 0);
        // Made anew in each pass with that pass's values. Its destructor restores the plain hook
        // before the next pass sets its own.
        QueueAtFirstSleep queue(kInterface, kInterfacePath, entry.values);
        double value = 0.0;
        EXPECT_EQ(source->QueryForLiveData(1, &value), 1);
        // A mean of 2000 counts is 2000 x 5 / 65536 + 2.5, about 2.6526 V; a raw 0 lies in the
        // middle of the range, at 2.5 V.
        EXPECT_DOUBLE_EQ(value, FiveVolts(entry.mean));
        EXPECT_EQ(Commands(kInterface, kInterfacePath), (std::vector<std::string>{"25", "24", "25"}));
        EXPECT_EQ(DravioSim_IsMeasuring(kVendor, kInterface, kInterfacePath), 0);
    }
    std::vector<DravioSimLogEntry> log(16);
    // The log was cleared at the start of each pass, so this is the last reading alone: stop, set
    // the period, clear the input, start, stop. Period and clear have to come between stop and
    // start.
    ASSERT_EQ(DravioSim_GetLog(kVendor, kInterface, kInterfacePath, log.data(), 16), 5);
    EXPECT_EQ(log[1].call, DRAVIO_SIM_CALL_SET_PERIOD);
    EXPECT_DOUBLE_EQ(log[1].period, 0.006);
    EXPECT_EQ(log[2].call, DRAVIO_SIM_CALL_CLEAR_IO);
    EXPECT_FALSE(source->IsTroubleReported());
}

TEST_F(WendleSources, TooFewValuesWithinAboutASecondReadNaNWithTheDeviceStopped)
{
    PlugInterface(kInterfacePath);
    StartUp();
    GMBLWendleSource* source = Only<GMBLWendleSource>();
    ASSERT_NE(source, nullptr);
    // 29 values, then nothing.
    QueueAtFirstSleep queue(kInterface, kInterfacePath, Repeated({{29, 100}}));
    const int64_t before = DravioSim_GetClockMicroseconds();
    double value = 0.0;
    // The result is 1 although the reading failed. Callers recognise a failed reading by the NaN,
    // not by the return value.
    EXPECT_EQ(source->QueryForLiveData(1, &value), 1);
    EXPECT_TRUE(std::isnan(value));
    EXPECT_EQ(DravioSim_GetClockMicroseconds() - before, 100 * 10 * 1000) << "100 passes of 10 ms";
    EXPECT_EQ(DravioSim_IsMeasuring(kVendor, kInterface, kInterfacePath), 0);
    EXPECT_FALSE(source->IsTroubleReported());
}

TEST_F(WendleSources, AFailedStopBeforeALiveReadingIsTroubleAndReadsNaN)
{
    PlugInterface(kInterfacePath);
    StartUp();
    GMBLWendleSource* source = Only<GMBLWendleSource>();
    ASSERT_NE(source, nullptr);
    // Command 25 is the stop that opens each reading of the interface. It is made to fail after
    // StartUp, so the source itself is connected as usual.
    ASSERT_EQ(DravioSim_SetCommandFails(kVendor, kInterface, kInterfacePath, 25, 1), 0);
    ASSERT_EQ(DravioSim_ClearLog(kVendor, kInterface, kInterfacePath), 0);
    double value = 0.0;
    EXPECT_EQ(source->QueryForLiveData(1, &value), 1);
    EXPECT_TRUE(std::isnan(value));
    // After the failed stop nothing more is sent: measuring is not started on a device whose state
    // is unknown.
    EXPECT_EQ(Commands(kInterface, kInterfacePath), (std::vector<std::string>{"25"}));
    EXPECT_TRUE(source->IsTroubleReported());
}

// A sensor unplugged from the interface while live readouts run: no
// sensor, or two for a moment, is NaN with a trace line, never the end of
// the program, and the device is not asked.
TEST_F(WendleSources, WithoutExactlyOneSensorALiveReadingIsNaNWithATrace)
{
    PlugInterface(kInterfacePath);
    PlugProbe();
    StartUp();
    // Both sources are looked up before the loop begins, and each pointer is checked inside it
    // before its type is asked.
    for (GMBLSource* source : std::vector<GMBLSource*>{Only<GMBLWendleSource>(), Only<GMBLUSBDirectTempSource>()})
    {
        ASSERT_NE(source, nullptr);
        const uint32_t product = source->GetStdType() == kStdTypeSourceMBLWendle ? kInterface : kProbe;
        const char* path = product == kInterface ? kInterfacePath : kProbePath;
        GMBLSensor* second = AttachSensor(fCoordinator, L"TMP", source->GetID(), 2);
        // The two-sensor case comes first, with the extra sensor on channel 2. The second pass
        // removes the sensors of both channels and so reaches the case without any.
        for (int sensors : {2, 0})
        {
            SCOPED_TRACE(std::to_string(product) + " with " + std::to_string(sensors));
            if (sensors == 0)
            {
                fCoordinator->RemoveSensorFromChannel(source->GetID(), 1, false, false);
                fCoordinator->RemoveSensorFromChannel(source->GetID(), 2, false, false);
                ASSERT_TRUE(fCoordinator->GetSensorPtrVector(GMBLBrain::kSensorsAll, source->GetID()).empty());
            }
            ASSERT_EQ(DravioSim_ClearLog(kVendor, product, path), 0);
            TraceCapture trace;
            double value = 0.0;
            // Here, too, the call returns 1 and reports the missing reading through the NaN, so
            // the live readouts can go on.
            EXPECT_EQ(source->QueryForLiveData(1, &value), 1);
            EXPECT_TRUE(std::isnan(value));
            EXPECT_NE(trace.Text().find(L"Live reading without exactly one sensor"), cppstring::npos);
            if (product == kInterface)
            {
                EXPECT_TRUE(Commands(product, path).empty());
            }
        }
        (void)second;
    }
}

// Live readouts through the coordinator: the handler's worker reads the
// interface, the coordinator's tick hands the reading to the source.
TEST_F(WendleSources, LiveReadoutsBringTheInterfacesReadingToTheSource)
{
    PlugInterface(kInterfacePath);
    const double volts = 1.0;
    // The signal is set before the document is made, because the live readouts start with it and
    // may read at once.
    ASSERT_EQ(DravioSim_SetSignal(kVendor, kInterface, kInterfacePath, DRAVIO_SIM_SIGNAL_CONSTANT, &volts, 1), 0);
    MessageToAppBrain(kMsgFileNew, nullptr);
    DeliverAllPendingMessages();
    GMBLWendleSource* source = Only<GMBLWendleSource>();
    ASSERT_NE(source, nullptr);
    ASSERT_TRUE(fCoordinator->AreLiveReadoutsRunning());
    // The worker reads on its own thread, so the test repeats the tick until a reading has
    // arrived. NaN is passed over, since a reading may fail before the first good one.
    const bool arrived = WaitForWork([&] {
        fCoordinator->Message(kMsgLiveDataTick, nullptr);
        return !source->latestLiveValues.empty() && std::isfinite(source->latestLiveValues.front().rawValue);
    });
    // The readouts are stopped before the ASSERT, so they do not go on when the wait has failed,
    // and the values copied below no longer change.
    fCoordinator->StopAllLiveReadouts();
    ASSERT_TRUE(arrived);
    const LiveValueRecord reading = source->latestLiveValues.front();
    // The tolerance is one step of the converter, 5 V / 65536 or about 0.00008 V, as the simulated
    // voltage can reach the source only in whole counts.
    EXPECT_NEAR(reading.rawValue, volts, 5.0 / 65536.0);
    GMBLSensor* sensor = fCoordinator->GetSensorForChannelIndex(source->GetID(), 1);
    ASSERT_NE(sensor, nullptr);
    EXPECT_NEAR(reading.value, sensor->CalibrateValue(reading.rawValue), 1e-9);
    EXPECT_EQ(DravioSim_IsMeasuring(kVendor, kInterface, kInterfacePath), 0) << "each reading stops the device";
}

// The probe's reading is its newest value, without waiting, and the last
// one again when none came since.
TEST_F(WendleSources, TheProbesReadingIsItsNewestValue)
{
    PlugProbe();
    const double volts = 3.25;
    ASSERT_EQ(DravioSim_SetSignal(kVendor, kProbe, kProbePath, DRAVIO_SIM_SIGNAL_CONSTANT, &volts, 1), 0);
    StartUp();
    GMBLUSBDirectTempSource* source = Only<GMBLUSBDirectTempSource>();
    ASSERT_NE(source, nullptr);
    // Without the collect handler no worker takes readings, so each value below comes from the
    // test's own calls.
    source->MBLDeleteCollectHandler();
    source->MBLStartLiveReadouts();
    double value = 0.0;
    EXPECT_EQ(source->QueryForLiveData(1, &value), 1);
    EXPECT_NEAR(value, volts, 5.0 / 65536.0);

    const double higher = 3.5;
    ASSERT_EQ(DravioSim_SetSignal(kVendor, kProbe, kProbePath, DRAVIO_SIM_SIGNAL_CONSTANT, &higher, 1), 0);
    // One second is two of the probe's 0.5 s periods, so values at the new voltage are waiting
    // when the next reading is taken.
    fClock.Advance(1000);
    int64_t before = DravioSim_GetClockMicroseconds();
    EXPECT_EQ(source->QueryForLiveData(1, &value), 1);
    EXPECT_EQ(DravioSim_GetClockMicroseconds(), before);
    EXPECT_NEAR(value, higher, 5.0 / 65536.0);

    // No values arrive during the next five seconds, so the reading falls back on the last one. It
    // is compared exactly because nothing is measured or converted anew.
    ASSERT_EQ(DravioSim_SetDeliveryStopped(kVendor, kProbe, kProbePath, 1), 0);
    fClock.Advance(5000);
    double again = 0.0;
    EXPECT_EQ(source->QueryForLiveData(1, &again), 1);
    EXPECT_EQ(again, value);
}

// Live readouts starting restart the probe's measurements; the first
// reading then waits up to 11 x 100 ms for a value, the next one does not.
TEST_F(WendleSources, TheFirstProbeReadingAfterLiveReadoutsStartWaitsForAValue)
{
    PlugProbe();
    // Delivery is stopped before StartUp, because the NaN expected below requires that the probe
    // has not delivered a single value since it was connected.
    ASSERT_EQ(DravioSim_SetDeliveryStopped(kVendor, kProbe, kProbePath, 1), 0);
    StartUp();
    GMBLUSBDirectTempSource* source = Only<GMBLUSBDirectTempSource>();
    ASSERT_NE(source, nullptr);
    // Without a handler no live-readout thread starts: the readings below
    // are the only ones.
    source->MBLDeleteCollectHandler();
    ASSERT_EQ(DravioSim_SetDeliveryStopped(kVendor, kProbe, kProbePath, 1), 0);
    source->MBLStartLiveReadouts();
    // The log is cleared after MBLStartLiveReadouts, so the stop and start found below were sent
    // by the first reading and not by that call.
    ASSERT_EQ(DravioSim_ClearLog(kVendor, kProbe, kProbePath), 0);

    int64_t before = DravioSim_GetClockMicroseconds();
    double value = 0.0;
    EXPECT_EQ(source->QueryForLiveData(1, &value), 1);
    // Eleven waits of 100 ms make 1.1 s of test time, the longest the first reading holds up its
    // caller.
    EXPECT_EQ(DravioSim_GetClockMicroseconds() - before, 11 * 100 * 1000);
    EXPECT_EQ(Commands(kProbe, kProbePath), (std::vector<std::string>{"25", "24"}));
    EXPECT_TRUE(std::isnan(value)) << "never delivered: not the 2.5 V of a raw 0";

    before = DravioSim_GetClockMicroseconds();
    EXPECT_EQ(source->QueryForLiveData(1, &value), 1);
    EXPECT_EQ(DravioSim_GetClockMicroseconds(), before) << "no second wait";
    // The log still holds the two commands of the first reading: the second one neither restarts
    // the probe nor waits.
    EXPECT_EQ(Commands(kProbe, kProbePath).size(), 2u);

    // Measuring again: the wait ends with the first value, about one probe
    // period after the start.
    const double volts = 3.0;
    ASSERT_EQ(DravioSim_SetSignal(kVendor, kProbe, kProbePath, DRAVIO_SIM_SIGNAL_CONSTANT, &volts, 1), 0);
    ASSERT_EQ(DravioSim_SetDeliveryStopped(kVendor, kProbe, kProbePath, 0), 0);
    // Stopping and starting the readouts makes the next reading a first one again, with its
    // restart and its wait.
    source->MBLStopLiveReadouts();
    source->MBLStartLiveReadouts();
    before = DravioSim_GetClockMicroseconds();
    EXPECT_EQ(source->QueryForLiveData(1, &value), 1);
    // The probe delivers every 0.5 s, so the first value is there after the fifth wait of 100 ms
    // and the other six are not needed.
    EXPECT_EQ(DravioSim_GetClockMicroseconds() - before, 5 * 100 * 1000);
    EXPECT_NEAR(value, volts, 5.0 / 65536.0);
}

TEST_F(WendleSources, AFailedStopWhenLiveReadoutsEndIsOnlyTraced)
{
    PlugProbe();
    // The readouts must be running for this test, so the message is sent without StartUp.
    MessageToAppBrain(kMsgFileNew, nullptr);
    DeliverAllPendingMessages();
    GMBLUSBDirectTempSource* source = Only<GMBLUSBDirectTempSource>();
    ASSERT_NE(source, nullptr);
    ASSERT_TRUE(source->AreLiveReadoutsRunning());
    ASSERT_EQ(DravioSim_SetCommandFails(kVendor, kProbe, kProbePath, 25, 1), 0);
    TraceCapture trace;
    fCoordinator->StopAllLiveReadouts();
    EXPECT_NE(trace.Text().find(L"Can't stop and clear on "), cppstring::npos);
    // The same failing stop counts as trouble at the start of an interface's live reading. At the
    // end of the probe's readouts it must not, and the trace line is its only sign.
    EXPECT_FALSE(source->IsTroubleReported());
}

// --- Sample periods ------------------------------------------------------------------------

struct PeriodCase
{
    bool probe;
    int32_t mode;
    double deltaT;
    const char* eventsSetting;   // null: the shipped one
    double expected;
};

class WendlePeriods : public WendleSources, public testing::WithParamInterface<PeriodCase>
{
};

TEST_P(WendlePeriods, FollowTheModeTheSettingsAndTheDeviceTick)
{
    const PeriodCase& entry = GetParam();
    if (entry.probe)
        PlugProbe();
    else
        PlugInterface(kInterfacePath);
    StartUp();
    // Held by a pointer declared outside the if, so the changed setting is still in force when the
    // period is asked for below.
    std::unique_ptr<ScopedStrings> strings;
    if (entry.eventsSetting != nullptr)
        strings = std::make_unique<ScopedStrings>(std::string("IDSX_WENDLE_EVENTS_PERIOD \"") + entry.eventsSetting +
                                                  "\"\n");
    // The casts give both branches the same type; the conditional operator cannot combine two
    // different source classes by itself.
    GMBLSource* source = entry.probe ? static_cast<GMBLSource*>(Only<GMBLUSBDirectTempSource>())
                                     : static_cast<GMBLSource*>(Only<GMBLWendleSource>());
    ASSERT_NE(source, nullptr);
    GCollectionRecord record;
    record.UserCollectMode = entry.mode;
    record.DeltaT = entry.deltaT;
    EXPECT_NEAR(source->GetCollectionDeltaT(record), entry.expected, 1e-12);
}

// In mode 0 the asked period counts: it is raised to the device's fastest, 0.005 s or 0.5 s, and
// rounded to the nearest millisecond, so 0.0123 gives 0.012 and 0.0126 gives 0.013. In modes 1 and
// 2 the setting replaces it: "fast" is 0.1 s, even for the probe, whose own limit does not apply
// there.
INSTANTIATE_TEST_SUITE_P(
    Table, WendlePeriods,
    testing::Values(PeriodCase{false, 1, 0.02, "fast", 0.1}, PeriodCase{false, 2, 0.02, "0.25", 0.25},
                    PeriodCase{false, 0, 1.0, nullptr, 1.0}, PeriodCase{false, 0, 0.5, nullptr, 0.5},
                    PeriodCase{false, 0, 0.0123, nullptr, 0.012}, PeriodCase{false, 0, 0.0126, nullptr, 0.013},
                    PeriodCase{false, 0, 0.001, nullptr, 0.005}, PeriodCase{true, 0, 0.1, nullptr, 0.5},
                    PeriodCase{true, 0, 2.0, nullptr, 2.0}, PeriodCase{true, 0, 0.7, nullptr, 0.7},
                    PeriodCase{true, 2, 0.1, "fast", 0.1}, PeriodCase{true, 1, 3.0, "0.25", 0.25}));

TEST_F(WendleSources, AnOfflineInterfaceKeepsTheLegalPeriodUnrounded)
{
    // An empty port reference makes a source without a device. Nothing gives it a tick to round
    // to, so 0.0123 stays as it is, while the lower limit of 0.005 s still applies.
    GPortRef none;
    const uint32_t id = fBrain.Get()->GetSourceServer()->NewMBLSource(kStdTypeSourceMBLWendle, &none);
    auto* source = dynamic_cast<GMBLWendleSource*>(fCoordinator->GetSourceByID(id, false));
    ASSERT_NE(source, nullptr);
    EXPECT_EQ(source->GetDevice(), nullptr);
    GCollectionRecord record;
    record.UserCollectMode = kCollectModeTimeBased;
    record.DeltaT = 0.0123;
    EXPECT_DOUBLE_EQ(source->GetCollectionDeltaT(record), 0.0123);
    record.DeltaT = 0.001;
    EXPECT_DOUBLE_EQ(source->GetCollectionDeltaT(record), 0.005);
}

TEST_F(WendleSources, TheFastestPeriodsAndStartLatencies)
{
    // Limits and latencies need no device, so the sources are made directly, without port or
    // coordinator.
    GMBLWendleSource interfaceSource(nullptr);
    GMBLUSBDirectTempSource probe(nullptr);
    EXPECT_DOUBLE_EQ(interfaceSource.GetMinimumSamplePeriod(), 0.005);
    EXPECT_DOUBLE_EQ(probe.GetMinimumSamplePeriod(), 0.5);
    EXPECT_EQ(interfaceSource.GetSynchronizationDelay(), 0);
    EXPECT_EQ(probe.GetSynchronizationDelay(), 0);
    // The settings are texts with decimals, and the result is cut toward zero: "12.9" gives 12 and
    // "-3.7" gives -3, where rounding down would give -4.
    ScopedStrings strings("IDSX_SYNCHRONIZATION_ZUV_LINK \"12.9\"\nIDSX_SYNCHRONIZATION_ZUV_TEMP \"-3.7\"\n");
    EXPECT_EQ(interfaceSource.GetSynchronizationDelay(), 12);
    EXPECT_EQ(probe.GetSynchronizationDelay(), -3);
}

// --- Zeroing ---------------------------------------------------------------------------------

// Experiment › Zero with the interface's one zeroable sensor: its present
// reading becomes its zero; a reading that failed changes nothing.
TEST_F(WendleSources, ZeroMakesTheSensorsPresentReadingItsZero)
{
    PlugInterface(kInterfacePath, 2);   // the 10 V voltage sensor
    const double volts = 1.5;
    ASSERT_EQ(DravioSim_SetSignal(kVendor, kInterface, kInterfacePath, DRAVIO_SIM_SIGNAL_CONSTANT, &volts, 1), 0);
    StartUp();
    GMBLWendleSource* source = Only<GMBLWendleSource>();
    ASSERT_NE(source, nullptr);
    GMBLSensor* sensor = fCoordinator->GetSensorForChannelIndex(source->GetID(), 1);
    ASSERT_NE(sensor, nullptr);
    ScriptedDialogs dialogs;

    // With delivery stopped, the first Zero command gets a NaN reading. Were that taken as the
    // zero, each later calibrated value would be NaN too.
    ASSERT_EQ(DravioSim_SetDeliveryStopped(kVendor, kInterface, kInterfacePath, 1), 0);
    const double unzeroed = sensor->CalibrateValue(volts);
    // The slope is the change of the calibrated value over 1 V. It is noted before zeroing, so the
    // end of the test can show that only the offset moved.
    const double slope = sensor->CalibrateValue(volts + 1.0) - unzeroed;
    ASSERT_TRUE(DispatchMenuCommand(L"ZERO", false));
    EXPECT_DOUBLE_EQ(sensor->CalibrateValue(volts), unzeroed) << "a NaN reading zeroes nothing";

    ASSERT_EQ(DravioSim_SetDeliveryStopped(kVendor, kInterface, kInterfacePath, 0), 0);
    // The command reports success both times, with and without a usable reading, so the sensor's
    // calibration is what has to be checked.
    ASSERT_TRUE(DispatchMenuCommand(L"ZERO", false));
    EXPECT_TRUE(dialogs.Shown().empty());
    // The sensor uses the range from -10 V to 10 V, where one count is 20 / 65536 V. Two counts,
    // about 0.0006, are allowed for the reading that became the zero.
    EXPECT_NEAR(sensor->CalibrateValue(volts), 0.0, 20.0 / 65536.0 * 2);
    EXPECT_NEAR(sensor->CalibrateValue(volts + 1.0) - sensor->CalibrateValue(volts), slope, 1e-9) << "the slope stays";
}

TEST_F(WendleSources, ZeroWithoutASensorOnChannelOneSendsNothing)
{
    PlugInterface(kInterfacePath);
    StartUp();
    GMBLWendleSource* source = Only<GMBLWendleSource>();
    ASSERT_NE(source, nullptr);
    fCoordinator->RemoveSensorFromChannel(source->GetID(), 1, false, false);
    ASSERT_EQ(DravioSim_ClearLog(kVendor, kInterface, kInterfacePath), 0);
    // Without a sensor on the channel, zeroing must not even take a reading, so the log stays
    // empty.
    source->MBLZeroSensors({1});
    EXPECT_TRUE(Commands(kInterface, kInterfacePath).empty());
}

// --- The smart-sensor record --------------------------------------------------------------------

// The record blocks reach the interface's sensor's record and the probe's
// own; a negative time-out is 15000 ms for the write.
TEST_F(WendleSources, TheRecordBlocksReadAndWriteTheWholeRecord)
{
    PlugInterface(kInterfacePath);
    PlugProbe();
    StartUp();
    for (GMBLWendleBaseSource* source :
         std::vector<GMBLWendleBaseSource*>{Only<GMBLWendleSource>(), Only<GMBLUSBDirectTempSource>()})
    {
        ASSERT_NE(source, nullptr);
        const uint32_t product = source->GetStdType() == kStdTypeSourceMBLWendle ? kInterface : kProbe;
        const char* path = product == kInterface ? kInterfacePath : kProbePath;
        SCOPED_TRACE(path);
        Bytes stored(128);
        // Bytes rise by 7 and wrap at 256, so all 128 differ: the interface's record starts 3, 10,
        // 17 and the probe's 2, 9, 16. A shifted block or one from the other device would not
        // compare equal.
        for (size_t i = 0; i < stored.size(); ++i)
            stored[i] = uint8_t(i * 7 + product);
        ASSERT_EQ(DravioSim_SetDDSRecord(kVendor, product, path, stored.data()), 0);
        // A filler other than zero makes bytes that the read left out visible in the comparison.
        Bytes read(128, 0xEE);
        EXPECT_EQ(source->MBLReadSensorDDSMemoryBlock(1, read.data(), -1), 0);
        EXPECT_EQ(read, stored);

        Bytes written(128);
        for (size_t i = 0; i < written.size(); ++i)
            written[i] = uint8_t(255 - i);
        ASSERT_EQ(DravioSim_ClearLog(kVendor, product, path), 0);
        EXPECT_EQ(source->MBLWriteSensorDDSMemoryBlock(1, written.data(), nullptr, -1), 0);
        // A time-out that is given is not always passed down as it stands: the 1000 ms here reach
        // the library as 3000, as the logged list below shows.
        EXPECT_EQ(source->MBLWriteSensorDDSMemoryBlock(1, written.data(), nullptr, 1000), 0);
        std::vector<DravioSimLogEntry> log(16);
        const int32_t count = DravioSim_GetLog(kVendor, product, path, log.data(), 16);
        std::vector<uint32_t> timeouts;
        for (int32_t i = 0; i < count; ++i)
            if (log[size_t(i)].call == DRAVIO_SIM_CALL_WRITE_RECORD)
                timeouts.push_back(log[size_t(i)].timeoutMs);
        EXPECT_EQ(timeouts, (std::vector<uint32_t>{15000, 3000}));
        Bytes now(128);
        ASSERT_EQ(DravioSim_GetDDSRecord(kVendor, product, path, now.data()), 0);
        EXPECT_EQ(now, written);

        ASSERT_EQ(DravioSim_SetRecordWriteFails(kVendor, product, path, 1), 0);
        // The failed write must be reported by a result other than 0; the record read afterwards
        // still holds the earlier bytes.
        EXPECT_NE(source->MBLWriteSensorDDSMemoryBlock(1, stored.data(), nullptr, -1), 0);
        ASSERT_EQ(DravioSim_GetDDSRecord(kVendor, product, path, now.data()), 0);
        EXPECT_EQ(now, written) << "a failed write stores nothing";
    }
}

// An interface source that notes the time-outs its record blocks pass on.
class TimeoutNotingInterface : public GMBLWendleSource
{
public:
    using GMBLWendleSource::GMBLWendleSource;
    // The block calls go through this method and its write counterpart with address, length and
    // time-out. Both note these and return 0 without touching the buffer or a device, so a source
    // without a port is enough.
    int32_t MBLReadSensorDDSMemory(void*, uint32_t address, uint32_t length, int32_t timeoutMs, int32_t) override
    {
        calls.push_back("read " + std::to_string(address) + " " + std::to_string(length) + " " +
                        std::to_string(timeoutMs));
        return 0;
    }
    int32_t MBLWriteSensorDDSMemory(const void*, uint32_t address, uint32_t length, int32_t timeoutMs,
                                    int32_t) override
    {
        calls.push_back("write " + std::to_string(address) + " " + std::to_string(length) + " " +
                        std::to_string(timeoutMs));
        return 0;
    }
    std::vector<std::string> calls;
};

TEST_F(WendleSources, ANegativeBlockTimeOutIsTheFamilysDefault)
{
    TimeoutNotingInterface source(nullptr);
    uint8_t record[128] = {};
    // Both channels are tried, because the time-outs must not depend on the channel: the same four
    // calls are expected twice.
    for (int32_t channel : {1, 2})
    {
        source.MBLReadSensorDDSMemoryBlock(channel, record, -1);
        source.MBLReadSensorDDSMemoryBlock(channel, record, 2500);
        source.MBLWriteSensorDDSMemoryBlock(channel, record, nullptr, -1);
        source.MBLWriteSensorDDSMemoryBlock(channel, record, nullptr, 4000);
    }
    // A negative time-out becomes 5000 ms for reading and 15000 ms for writing. The given values,
    // 2500 and 4000, arrive unchanged at this level.
    const std::vector<std::string> once = {"read 0 128 5000", "read 0 128 2500", "write 0 128 15000",
                                           "write 0 128 4000"};
    std::vector<std::string> expected = once;
    expected.insert(expected.end(), once.begin(), once.end());
    EXPECT_EQ(source.calls, expected);
}

// --- Ports not in use ---------------------------------------------------------------------------

// Two interfaces plugged in, one with a source: one entry, as the menu
// names it or as the coordinator's path with connect kind 3; the probe's
// kind is 4.
TEST_F(WendleSources, OnlyPortsWithoutASourceAreOffered)
{
    PlugInterface(kInterfacePath);
    StartUp();
    ASSERT_NE(Only<GMBLWendleSource>(), nullptr);
    // These two are plugged in after the scan and without a poll, so they have no source yet and
    // are the ports to be offered.
    PlugInterface(kSecondInterfacePath);
    PlugProbe();

    const GSourceClass* interfaces = FindSourceClassByType(kStdTypeSourceMBLWendle);
    const GSourceClass* probes = FindSourceClassByType(kStdTypeSourceMBLUSBDirectTemp);
    ASSERT_TRUE(interfaces != nullptr && interfaces->getUnusedPorts);
    ASSERT_TRUE(probes != nullptr && probes->getUnusedPorts);
    // The text put in beforehand must be gone after the call: the texts are replaced each time,
    // while the kinds below are added to what is there.
    std::vector<cppstring> texts = {L"left over"};
    interfaces->getUnusedPorts(true, &texts, nullptr);
    EXPECT_EQ(texts, (std::vector<cppstring>{S(L"IDSX_CONNECT_WENDLE")}));

    std::vector<int32_t> kinds = {9};
    // With false, the call gives the port's path in place of the menu text, and the connect kind
    // alongside it. The entry 9 put in before has to stay in front.
    interfaces->getUnusedPorts(false, &texts, &kinds);
    EXPECT_EQ(texts, (std::vector<cppstring>{Wide(kSecondInterfacePath)}));
    EXPECT_EQ(kinds, (std::vector<int32_t>{9, 3})) << "kinds are only appended";

    probes->getUnusedPorts(false, &texts, &kinds);
    EXPECT_EQ(texts, (std::vector<cppstring>{Wide(kProbePath)}));
    // The same list is passed on to the probes, so the kinds of both classes build up in it, while
    // the texts hold just the probe's path.
    EXPECT_EQ(kinds, (std::vector<int32_t>{9, 3, 4}));
    probes->getUnusedPorts(true, &texts, nullptr);
    EXPECT_EQ(texts, (std::vector<cppstring>{S(L"IDSX_CONNECT_USBDIRECTTEMP")}));
}

// --- The document ---------------------------------------------------------------------------

// Saved with their sensors and opened again without the devices, both
// sources come back from their own elements, offline: no device, the
// preset identity, no connection, nothing to stop.
TEST_F(WendleSources, SavedSourcesOpenAgainOfflineFromTheirElements)
{
    PlugInterface(kInterfacePath);
    PlugProbe();
    StartUp();
    ASSERT_EQ(Sensors().size(), 2u);
    TempFolder folder;
    const std::string path = folder.Path() + "Sources.cmbl";
    // The devices go before saving and reopening, so the sources that come back can take their
    // data only from the document.
    DravioSim_UnplugAll();
    ASSERT_TRUE(SaveAndReopen(path));
    fCoordinator->StopAllLiveReadouts();

    GMBLWendleSource* interfaceSource = Only<GMBLWendleSource>();
    GMBLUSBDirectTempSource* probe = Only<GMBLUSBDirectTempSource>();
    ASSERT_TRUE(interfaceSource != nullptr && probe != nullptr);
    std::vector<std::string> sensors = Sensors();
    // The order in which the two sources come back does not matter here, so the names are sorted
    // before the comparison.
    std::sort(sensors.begin(), sensors.end());
    EXPECT_EQ(sensors, (std::vector<std::string>{"1=TMP", "1=USB_TMP"}));
    for (GMBLWendleBaseSource* source : std::vector<GMBLWendleBaseSource*>{interfaceSource, probe})
    {
        EXPECT_EQ(source->GetPortType(), -1);
        EXPECT_EQ(source->GetDevice(), nullptr);
        EXPECT_EQ(source->GetDeviceID(), L"BAD0DEAD0FAB");
        EXPECT_EQ(source->MBLTestConnection(), -1);
        EXPECT_TRUE(source->StopMeasurements());
        // Nothing is compared after this call: the point is that Identify returns although the
        // source has no device.
        source->Identify();
        // Zeroing an offline source's sensor reads nothing and changes nothing.
        GMBLSensor* sensor = fCoordinator->GetSensorForChannelIndex(source->GetID(), 1);
        ASSERT_NE(sensor, nullptr);
        const double before = sensor->CalibrateValue(1.0);
        source->MBLZeroSensors({1});
        // An exact comparison is right here, because a calibration that was not touched gives the
        // very same number.
        EXPECT_EQ(sensor->CalibrateValue(1.0), before);
    }
}

// An interface pulled out while live readouts run: its next reading fails,
// the trouble report reaches the coordinator, which takes the source away.
TEST_F(WendleSources, AnInterfaceUnpluggedDuringLiveReadoutsIsRemoved)
{
    PlugInterface(kInterfacePath);
    // Sent without StartUp, since the readouts must go on: it is their next reading that notices
    // the missing device.
    MessageToAppBrain(kMsgFileNew, nullptr);
    DeliverAllPendingMessages();
    GMBLWendleSource* source = Only<GMBLWendleSource>();
    ASSERT_NE(source, nullptr);
    ASSERT_TRUE(fCoordinator->AreLiveReadoutsRunning());
    ScriptedDialogs dialogs;
    ASSERT_EQ(DravioSim_UnplugDevice(kVendor, kInterface, kInterfacePath), 0);
    // The reading fails on the worker's thread and its report arrives as a message, so each pass
    // delivers messages before it looks at the list. Once the list is empty the source may be
    // gone, and its pointer must not be used after this.
    EXPECT_TRUE(WaitForWork([&] {
        DeliverAllPendingMessages();
        return fCoordinator->GetConnectedMBLSourceIDs(0).empty();
    }));
    fCoordinator->StopAllLiveReadouts();
}

}   // namespace wendle_sources
