// The USB motion detector's source over the simulated USB sensor library
// and its test clock: connecting through the coordinator, the built-in
// sensor, live readings from bursts of measurements, the stored run's
// check, retrieval and clearing, the remote setup and its checks, the
// sample periods and the ports not in use.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "core/collection/GCollectionRecord.h"
#include "core/collection/RemoteColumnInfo.h"
#include "core/devices/DeviceSourceClasses.h"
#include "core/devices/GMBLPellquinSource.h"
#include "core/devices/GPellquinDevice.h"
#include "core/devices/GPortRef.h"
#include "core/foundation/GTrace.h"
#include "core/objects/GMessages.h"
#include "gui/shell/LXUSBPolling.h"
#include "tests/coordinator/CoordinatorTestSupport.h"
#include "tests/support/PluggedDeviceSupport.h"
#include "tests/usb/DravioTestClock.h"
#include "tests/usb/USBTestSupport.h"
#include "tests/usb/WendleTestSupport.h"

namespace pellquin_source
{
const uint32_t kVendor = 2295;
const uint32_t kDetector = 4;
const char kDetectorPath[] = "/dev/usb/pellquin-a";
const char kSecondDetectorPath[] = "/dev/usb/pellquin-b";

using Bytes = std::vector<uint8_t>;

// Metres as the detector's raw micrometres (the program adds the adjustment).
int32_t RawOf(double metres) { return int32_t(std::lround((metres - 0.027) * 1e6)); }

// A measurement-status reply: flags, the count, the signature.
Bytes StatusReply(uint8_t flags, uint32_t count, uint8_t signature = 7)
{
    return Bytes{flags, 0, uint8_t(count & 0xFF), uint8_t((count >> 8) & 0xFF), signature, 0};
}

// A measurements reply: the signature, then the raw values little-endian.
Bytes MeasurementsReply(uint8_t signature, const std::vector<int32_t>& raws)
{
    Bytes reply{signature};
    for (int32_t raw : raws)
        for (int shift = 0; shift < 32; shift += 8)
            reply.push_back(uint8_t((uint32_t(raw) >> shift) & 0xFF));
    return reply;
}

class PellquinSources : public CoordinatorTest
{
protected:
    PellquinSources()
    {
        fWindow = new HeadlessSourceWindow(fBrain.Get());
        fBrain.Get()->SetOwnedObjectForTesting(kStdTypeMainWindow, fWindow);
        DeleteAllPendingMessages();
    }
    ~PellquinSources() override
    {
        fCoordinator->hotPlugAccepted = false;
        fCoordinator->StopAllLiveReadouts();
        fCoordinator->DeleteAllSensors();
        fBrain.Get()->GetSourceServer()->DeleteAllSources();
        DeleteAllPendingMessages();
    }

    static void PlugDetector(const char* path = kDetectorPath)
    {
        ASSERT_EQ(DravioSim_PlugDevice(kVendor, kDetector, path), 0);
    }
    // A new document as File › New makes it: the USB scan and the set-up it
    // posts; live readouts are then stopped.
    void StartUp()
    {
        MessageToAppBrain(kMsgFileNew, nullptr);
        DeliverAllPendingMessages();
        fCoordinator->StopAllLiveReadouts();
    }
    // The detector plugged in and connected at start-up.
    GMBLPellquinSource* Connected()
    {
        PlugDetector();
        StartUp();
        GMBLPellquinSource* source = Only();
        if (source != nullptr)
            EXPECT_EQ(DravioSim_ClearLog(kVendor, kDetector, kDetectorPath), 0);
        return source;
    }
    GMBLPellquinSource* Only()
    {
        GMBLPellquinSource* found = nullptr;
        int count = 0;
        for (uint32_t id : fCoordinator->GetMBLSourceIDs(0))
            if (auto* source = dynamic_cast<GMBLPellquinSource*>(fCoordinator->GetSourceByID(id, false)))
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
            lines.push_back(std::to_string(sensor->channelIndex) + "=" +
                            ConvertWideToUTF8(sensor->sensorRecord.IDName));
        return lines;
    }
    // The detector's logged commands as "command:parameters", in order.
    static std::vector<std::string> Commands(const char* path = kDetectorPath)
    {
        std::vector<DravioSimLogEntry> entries(70000);
        const int32_t count = DravioSim_GetLog(kVendor, kDetector, path, entries.data(), uint32_t(entries.size()));
        std::vector<std::string> lines;
        for (int32_t i = 0; i < count && i < int32_t(entries.size()); ++i)
        {
            const DravioSimLogEntry& entry = entries[size_t(i)];
            if (entry.call == DRAVIO_SIM_CALL_SET_PERIOD)
            {
                lines.push_back("period " + std::to_string(int(std::lround(entry.period * 1000.0))) + "ms");
                continue;
            }
            if (entry.call != DRAVIO_SIM_CALL_COMMAND)
                continue;
            std::string line = std::to_string(entry.command);
            for (uint8_t p = 0; p < entry.parameterCount && p < 16; ++p)
                line += (p == 0 ? ":" : ",") + std::to_string(entry.parameters[p]);
            lines.push_back(line);
        }
        return lines;
    }
    static void Script(uint8_t command, const Bytes& reply, int32_t result = 0)
    {
        ASSERT_EQ(DravioSim_SetCommandReply(kVendor, kDetector, kDetectorPath, command, reply.data(),
                                            uint32_t(reply.size()), result),
                  0);
    }
    static Bytes LED(const char* path = kDetectorPath)
    {
        Bytes led(2, 0xEE);
        EXPECT_EQ(DravioSim_GetLED(kVendor, kDetector, path, led.data()), 0);
        return led;
    }
    GCollectionRecord& Record() { return fCoordinator->GetCollectionRecord(); }

    FreshDravio fDravio;
    DravioTestClock fClock;
    ScopedDeviceSourceClasses fClasses;
    HeadlessSourceWindow* fWindow;
};

// --- Connecting ------------------------------------------------------------------------------

// At start-up's scan and through the poll's plug-in message alike, the
// detector becomes a connected source: initialised in normal operation with
// its stored run kept, the LED in the connected state, its built-in sensor
// from the sensor map.
TEST_F(PellquinSources, ADetectorConnectsWithItsBuiltInSensorAtStartUpOrWhenPluggedInLater)
{
    for (bool atStartUp : {true, false})
    {
        SCOPED_TRACE(atStartUp ? "at start-up" : "plugged in later");
        if (atStartUp)
        {
            PlugDetector();
            StartUp();
        }
        else
        {
            StartUp();
            ASSERT_TRUE(fCoordinator->GetMBLSourceIDs(0).empty());
            PlugDetector();
            DeleteAllPendingMessages();
            ASSERT_TRUE(PollForUSBDevices());
            DeliverAllPendingMessages();
            fCoordinator->StopAllLiveReadouts();
        }
        GMBLPellquinSource* source = Only();
        ASSERT_NE(source, nullptr);
        EXPECT_TRUE(source->IsConnected());
        EXPECT_NE(dynamic_cast<GPellquinDevice*>(source->GetDevice()), nullptr);
        EXPECT_EQ(Sensors(), std::vector<std::string>({"1=USB_MD"}));
        EXPECT_EQ(source->GetLEDSetting(), GMBLWendleBaseSource::kLEDConnected);
        EXPECT_NE(source->GetCollectHandler(), nullptr);
        const std::vector<std::string> commands = Commands();
        ASSERT_FALSE(commands.empty());
        EXPECT_EQ(commands.front(), "26:2,0") << "normal operation, the stored run kept";

        fCoordinator->DeleteAllSensors();
        fBrain.Get()->GetSourceServer()->DeleteAllSources();
        DravioSim_UnplugAll();
        GPellquinDevice::sKnownDevicePaths.clear();
        DeliverAllPendingMessages();
    }
}

// No port, or a port without a display name, leaves the source without a
// device and answers 0; a detector that does not take the initialise
// command is dropped with the command's failure.
TEST_F(PellquinSources, InitDeviceWithoutAUsablePortOrAFailedInitialiseLeavesNoDevice)
{
    PlugDetector();
    struct Case
    {
        const char* what;
        GPortRef port;
        bool initialiseFails;
        int32_t result;
    };
    const cppstring path = Wide(kDetectorPath);
    const Case cases[] = {
        {"port type -1", GPortRef(-1, path, path, 2295, 4), false, 0},
        {"no display name", GPortRef(2, path, L"", 2295, 4), false, 0},
        {"initialise fails", GPortRef(2, path, path, 2295, 4), true, -1},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        GMBLPellquinSource source(nullptr);
        ASSERT_EQ(DravioSim_SetCommandFails(kVendor, kDetector, kDetectorPath, 26, c.initialiseFails ? 1 : 0), 0);
        ASSERT_EQ(DravioSim_ClearLog(kVendor, kDetector, kDetectorPath), 0);
        EXPECT_EQ(source.InitDevice(c.port), c.result);
        EXPECT_EQ(source.GetDevice(), nullptr);
        EXPECT_EQ(DravioSim_GetOpenSensorCount(), 0);
        EXPECT_EQ(Commands(), c.initialiseFails ? std::vector<std::string>{"26:2,0"} : std::vector<std::string>{});
    }
}

// The fixed answers: the sensor, the periods, the start latency and the
// remote-logging traits the coordinator asks for.
TEST_F(PellquinSources, TheBuiltInSensorPeriodsAndRemoteTraits)
{
    GMBLPellquinSource offline(nullptr);
    EXPECT_EQ(offline.GetBuiltInSensorName(), L"USB_MD");
    int32_t id = 0;
    EXPECT_EQ(offline.QueryChannelForID(1, &id), 1);
    EXPECT_EQ(id, 61) << "the map's base ID of USB_MD";
    EXPECT_DOUBLE_EQ(offline.GetMinimumSamplePeriod(), 0.04) << "without a device";
    EXPECT_EQ(offline.GetSynchronizationDelay(), 180);
    EXPECT_TRUE(offline.SupportsRemoteCollection());
    EXPECT_FALSE(offline.KeepsRemoteDataAfterRetrieval());
    EXPECT_EQ(offline.GetRemoteDataMode(), 0);

    GMBLPellquinSource* source = Connected();
    ASSERT_NE(source, nullptr);
    EXPECT_DOUBLE_EQ(source->GetMinimumSamplePeriod(), 0.04);
    uint8_t record[128] = {};
    EXPECT_EQ(source->MBLReadSensorDDSMemory(record, 0, 128, 1000, 0), -1) << "the detector holds no record";
}

// --- The document ----------------------------------------------------------------------------

// Saved and opened again without the detector, the source comes back from
// its own element, offline, with its sensor.
TEST_F(PellquinSources, ASavedSourceOpensAgainOfflineFromItsElement)
{
    ASSERT_NE(Connected(), nullptr);
    TempFolder folder;
    const std::string path = folder.Path() + "Motion.cmbl";
    DravioSim_UnplugAll();
    ASSERT_TRUE(SaveAndReopen(path));
    fCoordinator->StopAllLiveReadouts();

    GMBLPellquinSource* source = Only();
    ASSERT_NE(source, nullptr);
    EXPECT_EQ(source->GetPortType(), -1);
    EXPECT_EQ(source->GetDevice(), nullptr);
    EXPECT_EQ(Sensors(), std::vector<std::string>({"1=USB_MD"}));
}
}
