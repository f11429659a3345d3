// The sources of the USB sensor interface and the temperature probe over the
// simulated USB sensor library and its test clock: connecting through the
// coordinator, the sensor's identity, the LED, the live readings, the sample
// periods, zeroing, the record and the ports not in use.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <memory>
#include <string>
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
#include "tests/usb/DravioTestClock.h"
#include "tests/usb/USBTestSupport.h"

namespace wendle_sources
{
const uint32_t kVendor = 2295;
const uint32_t kInterface = 3;
const uint32_t kProbe = 2;
const char kInterfacePath[] = "/dev/usb/wendle-a";
const char kSecondInterfacePath[] = "/dev/usb/wendle-b";
const char kProbePath[] = "/dev/usb/probe-a";
const int32_t kTemperatureAutoID = 10;

using Bytes = std::vector<uint8_t>;

// The real device source kinds registered while it lives; what was
// registered before comes back.
class ScopedDeviceSourceClasses
{
public:
    ScopedDeviceSourceClasses()
    {
        for (int type : {kStdTypeSourceMBLWendle, kStdTypeSourceMBLUSBDirectTemp})
        {
            GSourceClass former;
            if (const GSourceClass* found = FindSourceClassByType(type))
                former = *found;
            former.type = type;
            fFormer.push_back(former);
        }
        RegisterDeviceSourceClasses();
    }
    ~ScopedDeviceSourceClasses()
    {
        for (const GSourceClass& former : fFormer)
            RegisterSourceClass(former);
    }

private:
    std::vector<GSourceClass> fFormer;
};

// The simulated library fresh and initialised, before the test clock starts.
struct FreshDravio
{
    FreshDravio()
    {
        DeleteAllPendingMessages();
        DravioSim_Reset();
        Dravio_Init();
        GWendleDevice::sKnownDevicePaths.clear();
        GUSBDirectTempDevice::sKnownDevicePaths.clear();
    }
    ~FreshDravio()
    {
        Dravio_Uninit();
        DravioSim_Reset();
        GWendleDevice::sKnownDevicePaths.clear();
        GUSBDirectTempDevice::sKnownDevicePaths.clear();
    }
};

class WendleSources : public CoordinatorTest
{
protected:
    WendleSources()
    {
        fWindow = new HeadlessSourceWindow(fBrain.Get());
        fBrain.Get()->SetOwnedObjectForTesting(kStdTypeMainWindow, fWindow);
        DeleteAllPendingMessages();
    }
    ~WendleSources() override
    {
        fCoordinator->hotPlugAccepted = false;
        fCoordinator->StopAllLiveReadouts();
        fCoordinator->DeleteAllSensors();
        fBrain.Get()->GetSourceServer()->DeleteAllSources();
        DeleteAllPendingMessages();
    }

    // An interface with the sensor of the auto-ID plugged into it (-1: none).
    static void PlugInterface(const char* path, int32_t autoID = kTemperatureAutoID)
    {
        ASSERT_EQ(DravioSim_PlugDevice(kVendor, kInterface, path), 0);
        ASSERT_EQ(DravioSim_SetSensor(kVendor, kInterface, path, autoID), 0);
    }
    static void PlugProbe(const char* path = kProbePath) { ASSERT_EQ(DravioSim_PlugDevice(kVendor, kProbe, path), 0); }

    // A new document as File › New makes it: the USB scan, the automatic
    // set-up it posts; live readouts are then stopped.
    void StartUp()
    {
        MessageToAppBrain(kMsgFileNew, nullptr);
        DeliverAllPendingMessages();
        fCoordinator->StopAllLiveReadouts();
    }
    template <class Source> Source* Only()
    {
        Source* found = nullptr;
        int count = 0;
        for (uint32_t id : fCoordinator->GetMBLSourceIDs(0))
            if (auto* source = dynamic_cast<Source*>(fCoordinator->GetSourceByID(id, false)))
            {
                found = source;
                ++count;
            }
        EXPECT_EQ(count, 1);
        return found;
    }
    std::vector<std::string> Sensors() const
    {
        std::vector<std::string> lines;
        for (GMBLSensor* sensor : fCoordinator->GetSensorPtrVector(GMBLBrain::kSensorsAll, 0))
            lines.push_back(std::to_string(sensor->channelIndex) + "=" + ConvertWideToUTF8(sensor->sensorRecord.IDName));
        return lines;
    }
    // The device's logged commands as "command:parameters", in order.
    static std::vector<std::string> Commands(uint32_t product, const char* path)
    {
        std::vector<DravioSimLogEntry> entries(70000);
        const int32_t count = DravioSim_GetLog(kVendor, product, path, entries.data(), uint32_t(entries.size()));
        std::vector<std::string> lines;
        for (int32_t i = 0; i < count && i < int32_t(entries.size()); ++i)
        {
            const DravioSimLogEntry& entry = entries[size_t(i)];
            if (entry.call != DRAVIO_SIM_CALL_COMMAND)
                continue;
            std::string line = std::to_string(entry.command);
            for (uint8_t p = 0; p < entry.parameterCount && p < 16; ++p)
                line += (p == 0 ? ":" : ",") + std::to_string(entry.parameters[p]);
            lines.push_back(line);
        }
        return lines;
    }
    static Bytes LED(uint32_t product, const char* path)
    {
        Bytes led(2, 0xEE);
        EXPECT_EQ(DravioSim_GetLED(kVendor, product, path, led.data()), 0);
        return led;
    }

    FreshDravio fDravio;
    DravioTestClock fClock;
    ScopedDeviceSourceClasses fClasses;
    HeadlessSourceWindow* fWindow;
};

// --- Connecting ------------------------------------------------------------------------------

// The scan at start-up makes a connected interface source whose sensor the
// coordinator identifies through command 40 and the sensor map; the input is
// set for it and the LED shows the connected state.
TEST_F(WendleSources, AnInterfaceWithATemperatureSensorConnectsAtStartUp)
{
    PlugInterface(kInterfacePath);
    StartUp();

    GMBLWendleSource* source = Only<GMBLWendleSource>();
    ASSERT_NE(source, nullptr);
    EXPECT_TRUE(source->IsConnected());
    EXPECT_DOUBLE_EQ(source->versionNumber, 1.0) << "the simulated firmware";
    EXPECT_EQ(Sensors(), std::vector<std::string>({"1=TMP"}));
    EXPECT_EQ(LED(kInterface, kInterfacePath), (Bytes{0x80, 16}));
    EXPECT_EQ(DravioSim_GetInputRange(kVendor, kInterface, kInterfacePath), 2) << "0 V to 5 V for the sensor";
    EXPECT_NE(dynamic_cast<GMBLCollectHandlerWendle*>(source->GetCollectHandler()), nullptr);
    const std::vector<std::string> commands = Commands(kInterface, kInterfacePath);
    ASSERT_FALSE(commands.empty());
    EXPECT_EQ(commands.front(), "26:1") << "initialised first";
    EXPECT_NE(std::find(commands.begin(), commands.end(), "40"), commands.end());
    EXPECT_NE(std::find(commands.begin(), commands.end(), "41:2"), commands.end());
}

// A probe plugged in after start-up comes through the poll's plug-in
// message: initialised, measuring from then on, its built-in sensor found in
// the sensor map without asking the device.
TEST_F(WendleSources, AProbePluggedInLaterConnectsThroughThePollsMessage)
{
    StartUp();
    ASSERT_TRUE(fCoordinator->GetMBLSourceIDs(0).empty());
    PlugProbe();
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
    ASSERT_GE(commands.size(), 3u);
    EXPECT_EQ(std::vector<std::string>(commands.begin(), commands.begin() + 3),
              (std::vector<std::string>{"26", "24", "29:128,16"}));
    EXPECT_EQ(std::count(commands.begin(), commands.end(), "40"), 0) << "the probe is not asked for a sensor";
    EXPECT_EQ(source->MBLGetChannelType(1), 2);
    EXPECT_EQ(source->MBLGetChannelType(7), 2);
}

// A device that cannot be opened or initialised leaves no source behind and
// no handle open.
struct FailedStart
{
    uint32_t product;
    int32_t failingCommand;   // 0: the open fails
};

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
    if (start.failingCommand == 0)
        DravioSim_SetOpenFails(1);
    else
        ASSERT_EQ(DravioSim_SetCommandFails(kVendor, start.product, path, start.failingCommand, 1), 0);
    StartUp();
    DravioSim_SetOpenFails(0);
    EXPECT_TRUE(fCoordinator->GetMBLSourceIDs(0).empty());
    EXPECT_EQ(DravioSim_GetOpenSensorCount(), 0);
    EXPECT_TRUE(Sensors().empty());
}

INSTANTIATE_TEST_SUITE_P(Kinds, WendleFailedStarts,
                         testing::Values(FailedStart{kInterface, 0}, FailedStart{kInterface, 26},
                                         FailedStart{kProbe, 0}, FailedStart{kProbe, 26}, FailedStart{kProbe, 24}));

// --- Status, identity and the LED ------------------------------------------------------------

TEST_F(WendleSources, TheStatusReplyGivesThePackedFirmwareVersion)
{
    PlugInterface(kInterfacePath);
    const Bytes status = {0x00, 0x56, 0x02, 0x34, 0x12};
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
    ASSERT_EQ(DravioSim_SetCommandFails(kVendor, kInterface, kSecondInterfacePath, 32, 1), 0);
    StartUp();
    std::vector<std::string> stored;
    for (uint32_t sourceID : fCoordinator->GetMBLSourceIDs(kStdTypeSourceMBLWendle))
    {
        GMBLSource* source = fCoordinator->GetSourceByID(sourceID, false);
        stored.push_back(ConvertWideToUTF8(source->GetPortRef().location) + " " +
                         ConvertWideToUTF8(source->GetStoredDeviceID()));
    }
    std::sort(stored.begin(), stored.end());
    EXPECT_EQ(stored, (std::vector<std::string>{std::string(kInterfacePath) + " 0123456789AB",
                                                std::string(kSecondInterfacePath) + " BAD0DEAD0FAB"}));
}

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
    for (const auto& read : std::vector<std::pair<uint8_t, int32_t>>{
             {0x00, 3}, {0x40, 1}, {0x80, 2}, {0xC0, 0}, {0x20, 0}, {0xFF, 0}})
    {
        SCOPED_TRACE(int(read.first));
        const Bytes reply = {read.first, 16};
        ASSERT_EQ(DravioSim_SetCommandReply(kVendor, kInterface, kInterfacePath, 30, reply.data(), 2, 0), 0);
        EXPECT_EQ(source->GetLEDSetting(), read.second);
    }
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
    ASSERT_EQ(DravioSim_SetCommandReply(kVendor, kInterface, kInterfacePath, 30, reply.data(), 2, 0), 0);
    ASSERT_EQ(DravioSim_ClearLog(kVendor, kInterface, kInterfacePath), 0);
    const int64_t before = DravioSim_GetClockMicroseconds();
    TraceCapture trace;

    source->Identify();
    EXPECT_NE(trace.Text().find(L"Status in Identify: 0x0"), cppstring::npos);
    std::vector<std::string> expected = {"16", "30"};
    for (int i = 0; i < 20; ++i)
    {
        expected.push_back("29:128,16");
        expected.push_back("29:192,16");
    }
    expected.push_back("29:192,16");
    EXPECT_EQ(Commands(kInterface, kInterfacePath), expected);
    EXPECT_EQ(DravioSim_GetClockMicroseconds() - before, 2000 * 1000);
    EXPECT_EQ(LED(kInterface, kInterfacePath), (Bytes{0xC0, 16}));
}

TEST_F(WendleSources, IdentifyWithoutAStatusDoesNotBlink)
{
    PlugInterface(kInterfacePath);
    StartUp();
    GMBLWendleSource* source = Only<GMBLWendleSource>();
    ASSERT_NE(source, nullptr);
    ASSERT_EQ(DravioSim_SetCommandFails(kVendor, kInterface, kInterfacePath, 16, 1), 0);
    ASSERT_EQ(DravioSim_ClearLog(kVendor, kInterface, kInterfacePath), 0);
    TraceCapture trace;
    source->Identify();
    EXPECT_NE(trace.Text().find(L"Can't get status!"), cppstring::npos);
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
    EXPECT_EQ(source->MBLCommandToInterface("s{7}", 10), 0);
    EXPECT_NE(trace.Text().find(L"WendleBaseSource Getting unwanted MBLCommand: s{7}"), cppstring::npos);
    EXPECT_TRUE(Commands(kInterface, kInterfacePath).empty());
}

// A source deleted with its device open leaves the LED at setting 3.
TEST_F(WendleSources, ASourceDeletedWithAnOpenDeviceLeavesTheLEDDim)
{
    PlugInterface(kInterfacePath);
    StartUp();
    ASSERT_NE(Only<GMBLWendleSource>(), nullptr);
    fCoordinator->DeleteAllSensors();
    fBrain.Get()->GetSourceServer()->DeleteAllSources();
    EXPECT_EQ(LED(kInterface, kInterfacePath), (Bytes{0x00, 4}));
    EXPECT_EQ(DravioSim_GetOpenSensorCount(), 0);
}

}   // namespace wendle_sources
