// The device-owning source and the answers of a source that overrides
// nothing of the device-source interface.
#include "tests/devicesources/DeviceSourceTestSupport.h"

#include "core/collection/GDeviceIOSource.h"

namespace
{
// A device-owning source whose InitDevice makes a scripted device, or none.
class OwningSource : public GDeviceIOSource
{
public:
    // The two settings are independent: initResult is answered whether or not a device is made, so
    // a test can pair a missing device with the code 0.
    explicit OwningSource(bool makesDevice, int32_t initResult = 0)
        : GDeviceIOSource(kStdTypeSourceMBLTessora, nullptr), fMakesDevice(makesDevice), fInitResult(initResult)
    {
    }
    // Hands the new device to the source through SetDevice and keeps a plain pointer for the test
    // to look at. That pointer is not cleared when the source drops the device.
    int32_t InitDevice(const GPortRef& port) override
    {
        ++initCalls;
        if (fMakesDevice)
        {
            device = new ScriptedDevice(port);
            SetDevice(device);
        }
        return fInitResult;
    }
    // Tells a reused device from one made anew: it must stay at 1 after a second OpenDevice.
    int initCalls = 0;
    ScriptedDevice* device = nullptr;

private:
    bool fMakesDevice;
    int32_t fInitResult;
};

// Counts the opens and closes of a device past its own life.
struct DeviceLife
{
    int opens = 0;
    int closes = 0;
    bool openAtDeath = false;
};

// Writes its end into a DeviceLife that belongs to the test. That record must outlive the device,
// so the tests declare it before the source that holds the device.
class WatchedDevice : public ScriptedDevice
{
public:
    explicit WatchedDevice(DeviceLife* life) : fLife(life) {}
    // Asks IsOpen while the ScriptedDevice part still exists, so the answer is the state in which
    // the device was let go.
    ~WatchedDevice() override { fLife->openAtDeath = IsOpen(); }
    int32_t OSClose() override
    {
        // Counted before the base class closes, so each call is noted whatever it answers.
        ++fLife->closes;
        return ScriptedDevice::OSClose();
    }

private:
    DeviceLife* fLife;
};

// Type 2 is a port that the source calls neither serial nor non-USB, as the port test further down
// shows.
const GPortRef kUSBPort(2, L"/dev/scripted", L"Scripted", 2295, 1);

// Adds nothing; it gives these tests a suite name of their own.
class DefaultOperations : public DeviceSourceTest
{
};
}

TEST_F(DefaultOperations, OpenDeviceCreatesTheDeviceOnceAndOpensIt)
{
    OwningSource source(true);
    EXPECT_EQ(source.OpenDevice(kUSBPort), 0);
    ASSERT_NE(source.device, nullptr);
    EXPECT_TRUE(source.device->IsOpen());
    EXPECT_EQ(source.GetDevice(), source.device);
    // A second open neither makes another device nor opens it again.
    EXPECT_EQ(source.OpenDevice(kUSBPort), 0);
    EXPECT_EQ(source.initCalls, 1);
    EXPECT_EQ(source.device->openCalls, 1);
}

TEST_F(DefaultOperations, OpenDeviceWithoutADeviceAnswersInitDevice)
{
    // Without a device there is nothing to open, so the code of InitDevice comes back unchanged.
    // With the 0 of the first pass, OpenDevice answers 0 although no device exists, so callers
    // cannot take 0 as proof of one.
    for (int32_t code : {0, -7})
    {
        OwningSource source(false, code);
        EXPECT_EQ(source.OpenDevice(kUSBPort), code);
        EXPECT_EQ(source.GetDevice(), nullptr);
    }
    // A device whose open fails gives its code.
    OwningSource failing(true);
    // Called directly to have a device before the open. OpenDevice then finds it and goes straight
    // to opening, where the 5 is waiting.
    failing.InitDevice(kUSBPort);
    failing.device->openResult = 5;
    EXPECT_EQ(failing.OpenDevice(kUSBPort), 5);
    EXPECT_FALSE(failing.device->IsOpen());
}

TEST_F(DefaultOperations, CloseDeviceClosesOnlyAnOpenDevice)
{
    // With no device at all, closing must simply return.
    OwningSource none(false);
    none.CloseDevice();
    EXPECT_EQ(none.GetDevice(), nullptr);

    DeviceLife life;
    // Made on the heap so that the test decides when it ends and can look at the counts
    // afterwards.
    auto* source = new OwningSource(false);
    source->SetDevice(new WatchedDevice(&life));
    source->CloseDevice();
    // The device was handed over but not opened yet, so the close must not reach it.
    EXPECT_EQ(life.closes, 0);
    ASSERT_EQ(source->OpenDevice(kUSBPort), 0);
    source->CloseDevice();
    EXPECT_EQ(life.closes, 1);
    EXPECT_FALSE(source->GetDevice()->IsOpen());
    delete source;
    // Still 1 after the deletion: the destructor leaves a device alone that has already been
    // closed.
    EXPECT_EQ(life.closes, 1);
}

TEST_F(DefaultOperations, DestroyingTheSourceClosesItsOpenDeviceFirst)
{
    DeviceLife life;
    auto* source = new OwningSource(false);
    source->SetDevice(new WatchedDevice(&life));
    ASSERT_EQ(source->OpenDevice(kUSBPort), 0);
    delete source;
    EXPECT_EQ(life.closes, 1);
    // The count of 1 alone would also fit a device that closed itself while dying. This shows that
    // it was closed before its destructor began.
    EXPECT_FALSE(life.openAtDeath);
}

TEST_F(DefaultOperations, DeleteDeviceLeavesNoDevice)
{
    DeviceLife life;
    OwningSource source(false);
    source.SetDevice(new WatchedDevice(&life));
    source.DeleteDevice();
    EXPECT_EQ(source.GetDevice(), nullptr);
    // A second call finds no device and must do nothing.
    source.DeleteDevice();
    // Being a device source is a matter of the kind of source, not of holding a device at the
    // moment.
    EXPECT_TRUE(source.IsDeviceSource());
}

TEST_F(DefaultOperations, ASourceThatOverridesNothingAnswersNotSupported)
{
    ScriptedSource* source = NewSource();
    GMBLSource* base = source;
    // The scripted source answers MBLTestConnection itself: ask the base.
    EXPECT_EQ(base->GMBLSource::MBLTestConnection(), -1);
    // First and last are equal, which makes a source of one channel, number 1.
    EXPECT_EQ(base->GetFirstChannel(), 1);
    EXPECT_EQ(base->GetLastChannel(), 1);
    EXPECT_EQ(base->MBLGetChannelType(1), 0);
    EXPECT_TRUE(base->IsAnalogChannel(1));
    EXPECT_FALSE(base->IsDigitalChannel(1));
    EXPECT_FALSE(base->SupportsAnalogOutput());
    // Here -1 stands for "none", as it does for the digital index below; 0 is used for the hidden
    // readout channel instead.
    EXPECT_EQ(base->GetAnalogOutputChannel(), -1);
    EXPECT_FALSE(base->IsAnalogOutputChannel(1));
    EXPECT_FALSE(base->SupportsFirmwareUpdate());
    EXPECT_EQ(base->GetRequiredFirmwareVersion(), 0.0);
    EXPECT_FALSE(base->SupportsRemoteCollection());
    EXPECT_FALSE(base->IsRemoteSetupOK());
    EXPECT_FALSE(base->DoRemoteSetup());
    EXPECT_TRUE(base->KeepsRemoteDataAfterRetrieval());
    EXPECT_EQ(base->GetRemoteDataMode(), 1);
    EXPECT_TRUE(base->AsksBeforeDisconnectAfterRemoteSetup());
    EXPECT_TRUE(base->IsBatteryStatusOK());
    EXPECT_EQ(base->GetMaxNumPoints(), -1);
    EXPECT_FALSE(base->IsSamplePeriodFast(0.0001));
    EXPECT_EQ(base->GetDigitalIndexFromChannelIndex(1), -1);
    EXPECT_EQ(base->GetHiddenLiveReadoutChannel(), 0);
    EXPECT_TRUE(base->ShouldRetryUnknownVersion());
    EXPECT_TRUE(base->IsInterfaceControlEnabled());
    EXPECT_TRUE(base->SupportsOversamplingPeriod(0.001));
    uint8_t record[128] = {};
    // Both memory calls answer -1, so a caller must look at the result and not take the zeroed
    // record for sensor data.
    EXPECT_EQ(base->MBLReadSensorDDSMemoryBlock(1, record, -1), -1);
    EXPECT_EQ(base->MBLWriteSensorDDSMemoryBlock(1, record, nullptr, -1), -1);
    EXPECT_TRUE(base->IsLiveSource());
    EXPECT_TRUE(base->IsDeviceSource());
    EXPECT_FALSE(base->GenerateData(nullptr));
}

TEST_F(DefaultOperations, BuiltInSensorAnswersFollowTheSensorName)
{
    // A source whose sensor name can be changed between the calls, so one object shows both
    // answers.
    struct BuiltIn : ScriptedSource
    {
        using ScriptedSource::ScriptedSource;
        cppstring GetBuiltInSensorName() override { return name; }
        cppstring name;
    };
    BuiltIn source(kStdTypeSourceMBLOhausScoutPro, nullptr);
    // An empty name is what marks a source without a built-in sensor; no separate flag is set
    // here.
    EXPECT_TRUE(source.HasNoBuiltInSensor());
    EXPECT_FALSE(source.IsBuiltInSensorChannel(1));
    source.name = L"BAL";
    EXPECT_FALSE(source.HasNoBuiltInSensor());
    EXPECT_TRUE(source.HasBuiltInSensor());
    // Once there is a name, the channel number makes no difference, even for 7.
    for (int32_t channel : {1, 2, 7})
        EXPECT_TRUE(source.IsBuiltInSensorChannel(channel)) << channel;
}

TEST_F(DefaultOperations, StopGeneratingDataOnAnIdleSourceAnswersTrue)
{
    ScriptedSource* source = NewSource();
    // Set first to show that stopping withdraws the wish for live readouts even when no collection
    // is running.
    source->liveReadoutsWanted = true;
    EXPECT_TRUE(source->StopGeneratingData());
    EXPECT_FALSE(source->liveReadoutsWanted);
    EXPECT_FALSE(source->IsCollecting());
    // Through the data-source message as well.
    EXPECT_EQ(source->Message(kMsgStopGeneratingData, nullptr), 0);
}

TEST_F(DefaultOperations, PortQuestionsFollowThePortType)
{
    ScriptedSource* source = NewSource();
    struct Case
    {
        int32_t type;
        bool serial;
        bool nonUSB;
        bool identified;
    };
    // Type -1 is a source without a port, and type 2 gives the same three answers. Type 3 is not
    // serial but still non-USB and identified, so "not serial" does not mean USB.
    for (const Case& c : std::vector<Case>{{-1, false, false, false},
                                           {0, true, true, true},
                                           {2, false, false, false},
                                           {3, false, true, true}})
    {
        source->SetPortRef(GPortRef(c.type, L"loc", L"name", 0, 0));
        EXPECT_EQ(source->IsOnSerialPort(), c.serial) << c.type;
        EXPECT_EQ(source->IsOnNonUSBPort(), c.nonUSB) << c.type;
        EXPECT_EQ(source->IsPortIdentified(), c.identified) << c.type;
        // The ID is the port's location text, for every type in the table, even -1.
        EXPECT_EQ(source->GetDeviceID(), cppstring(L"loc"));
    }
}

TEST_F(DefaultOperations, ZeroSensorsZeroesEachChannelInOrder)
{
    struct Zeroing : ScriptedSource
    {
        using ScriptedSource::ScriptedSource;
        // Replaces the zeroing by a note of the channel, so no device is needed.
        void MBLZeroChannel(int32_t channel) override { zeroed.push_back(channel); }
        std::vector<int32_t> zeroed;
    };
    Zeroing source(kStdTypeSourceMBLTessora, nullptr);
    // Given out of order on purpose: a sorted or reversed pass would give another list.
    source.MBLZeroSensors({3, 1, 2});
    EXPECT_EQ(source.zeroed, (std::vector<int32_t>{3, 1, 2}));
}
