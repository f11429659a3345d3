// The sources of the USB sensor interface and the temperature probe over the
// simulated USB sensor library and its test clock: connecting through the
// coordinator, the sensor's identity, the LED, the live readings, the sample
// periods, zeroing, the record and the ports not in use.
#include <gtest/gtest.h>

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

}   // namespace wendle_sources
