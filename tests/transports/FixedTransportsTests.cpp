// The transports this platform cannot offer: the serial port, the USB balance
// and the DAQ box, with the box's legal sample periods and the decoding of
// its identification resistors.
#include "tests/transports/TransportTestSupport.h"

#include <cmath>
#include <limits>

#include "core/devices/GSerialDevice.h"
#include "core/devices/GTrivoxCommon.h"
#include "core/devices/GTrivoxDevice.h"
#include "core/devices/GTrivoxPlatform.h"
#include "core/devices/GUSBOhausDevice.h"
#include "core/foundation/GTrace.h"

namespace
{
// Checks device classes whose platform half is missing here, either as they behave on this
// platform or over a half supplied by the test. TestSerialDevice overrides the serial port's
// platform calls, while TestTrivoxPlatform installs itself behind all box devices for as long as
// it lives. Without such a half, calls return failure codes, do nothing or fail an assertion, and
// the tests pin down which. The sample period and resistor arithmetic is static and needs no
// device.
class FixedTransportsTest : public testing::Test
{
protected:
    ScopedTopLevelFolder fTop{TestTopLevelFolder()};
};

// The serial port's portable half over a platform half of the test's own.
class TestSerialDevice : public GSerialDevice
{
public:
    // The trailing {} sets this construction apart from the three-argument one, which ends in a
    // failed assertion on this platform. Overriding OSInitialize would not be enough, since a
    // virtual call made during base construction does not reach this class.
    TestSerialDevice() : GSerialDevice(kStdTypeDeviceIOSerial, nullptr, GPortRef(0, L"COM1", L"COM1", 0, 0), {}) {}
    ~TestSerialDevice() override
    {
        // Closing has to happen here: once the base destructor runs, the virtual call no longer
        // reaches this class's OSClose. After a refused open there is nothing to close.
        if (IsOpen())
            Close();
    }
    bool OSInitialize() override { return true; }
    // The comma operator logs the call first, then yields the value on its right as the result.
    int32_t OSOpen(void*) override { return calls.push_back("OSOpen"), openResult; }
    int32_t OSClose() override { return calls.push_back("OSClose"), 0; }
    int32_t OSClearIO() override { return calls.push_back("OSClearIO"), 0; }
    int32_t OSSetUpPort(int32_t a, int32_t b, int32_t c) override
    {
        calls.push_back("OSSetUpPort(" + std::to_string(a) + "," + std::to_string(b) + "," + std::to_string(c) + ")");
        return 0;
    }

    std::vector<std::string> calls;
    int32_t openResult = 0;
};

// A DAQ-box half that opens and records what the box is asked.
class TestTrivoxPlatform : public GTrivoxPlatform
{
public:
    // Keeps the half that was installed before, and the destructor puts it back. Nested instances
    // must therefore end in reverse order, and a device must end before the half its close goes
    // through.
    TestTrivoxPlatform() : fPrevious(SetTrivoxPlatform(this)) {}
    ~TestTrivoxPlatform() override { SetTrivoxPlatform(fPrevious); }

    std::vector<cppstring> GetAvailableDevices() override { return {L"Dev1"}; }
    cppstring GetDriverVersionString() override { return L"9.1"; }
    int32_t Open(GTrivoxDevice*, void*) override { return calls.push_back("Open"), 0; }
    int32_t Close(GTrivoxDevice*) override { return calls.push_back("Close"), 0; }
    int32_t BytesAvailable(GTrivoxDevice*) override { return 0; }
    int32_t Read(GTrivoxDevice*, uint8_t*, int32_t*, int32_t) override { return -1; }
    int32_t Write(GTrivoxDevice*, const uint8_t*, uint32_t*) override { return -1; }
    int32_t ClearIO(GTrivoxDevice*) override { return -1; }
    void ConfigureAnalogInput(GTrivoxDevice*, double period, int32_t samples) override
    {
        calls.push_back("Configure " + std::to_string(period) + " " + std::to_string(samples));
    }
    void StartTask(GTrivoxDevice*) override { calls.push_back("Start"); }
    void StopTask(GTrivoxDevice*) override { calls.push_back("Stop"); }
    uint32_t GetAvailableSamplesPerChannel(GTrivoxDevice*) override { return 10; }
    void ReadSamples(GTrivoxDevice* device, std::vector<double>* values, int32_t) override
    {
        // The platform half, not the caller, sets the channel count on the device. The values
        // replace what the vector held.
        device->fAcquisitionChannelCount = 2;
        *values = {1.0, 2.0};
    }
    void WriteDigitalLines(GTrivoxDevice*, uint32_t) override {}
    void ReadAutoIDs(GTrivoxDevice*, std::vector<int32_t>*) override {}
    void ReadSensorMemory(GTrivoxDevice*, int32_t, uint8_t*) override {}
    int32_t CreateChannel(GTrivoxDevice*, uint32_t, int32_t) override { return 0; }

    std::vector<std::string> calls;

private:
    GTrivoxPlatform* fPrevious;
};

const GPortRef kBoxPort(2, L"Dev1", L"Dev1", GTrivoxCommon::kVendorID, GTrivoxCommon::kProductID);
}

TEST_F(FixedTransportsTest, TheSerialPortOpensThenSetsUpAndClearsItsPort)
{
    TestSerialDevice device;
    EXPECT_EQ(device.Open(nullptr), 0);
    EXPECT_TRUE(device.IsOpen());
    // The port is set up only once it is open, and cleared last.
    EXPECT_EQ(device.calls, (std::vector<std::string>{"OSOpen", "OSSetUpPort(0,3,0)", "OSClearIO"}));
    EXPECT_EQ(device.Close(), 0);

    for (int32_t code : {-1, 7})
    {
        TestSerialDevice refused;
        refused.openResult = code;
        TraceCapture traces;
        EXPECT_EQ(refused.Open(nullptr), code);
        EXPECT_FALSE(refused.IsOpen());
        EXPECT_EQ(refused.calls, (std::vector<std::string>{"OSOpen"}));
        // Unlike the other devices here, the serial port returns the code of a failed open without
        // a trace, and it skips set-up and clearing.
        EXPECT_TRUE(traces.Text().empty()) << traces.Text();
    }
    EXPECT_TRUE(GSerialDevice::OSGetAvailablePorts().empty());
}

// No source makes one on this platform: the Linux half's initialisation is
// a failed assertion naming its unit.
TEST_F(FixedTransportsTest, ASerialPortMadeOnThisPlatformFailsItsInitialisation)
{
    ScriptedDialogs dialogs;
    ThrowingProcessExit exit;
    EXPECT_TRUE(EndsInAssertion([] { GSerialDevice device(kStdTypeDeviceIOSerial, nullptr, GPortRef()); }));
    // Stops the test if no dialog was shown, as the next line reads the first one.
    ASSERT_EQ(dialogs.Shown().size(), 1u);
    EXPECT_TRUE(Contains(dialogs.Shown()[0].text, L"GSerialDevice_Linux, OSInitialize")) << dialogs.Shown()[0].text;
}

TEST_F(FixedTransportsTest, TheUSBBalanceNeverOpens)
{
    TraceCapture construction;
    {
        // The inner scope ends the device before the trace is read, so its destructor is covered
        // too.
        GUSBOhausDevice device(kStdTypeDeviceIOUSBOhausScoutPro, nullptr, GPortRef(2, L"b", L"b", 1027, 24577));
    }
    EXPECT_TRUE(construction.Text().empty()) << construction.Text();

    GUSBOhausDevice device(kStdTypeDeviceIOUSBOhausScoutPro, nullptr, GPortRef(2, L"b", L"b", 1027, 24577));
    uint8_t buffer[8];
    int32_t count = 8;
    uint32_t length = 8;
    // The platform calls take no lock and may come before an open, where the public ones would
    // fail their assertion.
    EXPECT_EQ(device.OSBytesAvailable(), 0);
    EXPECT_EQ(device.OSRead(buffer, &count, 8), -1);
    {
        TraceCapture traces;
        // The failure code is positive, so a caller that tests only for negative results would
        // miss it.
        EXPECT_EQ(device.Open(nullptr), 1);
        EXPECT_EQ(Occurrences(traces.Text(), L"Error opening device"), 1u);
    }
    EXPECT_FALSE(device.IsOpen());
    // After the failed open the opener holds the mutex: the public calls
    // answer as the platform does.
    EXPECT_EQ(device.BytesAvailable(), 0);
    EXPECT_EQ(device.Read(buffer, &count, 8), -1);
    EXPECT_EQ(device.Write(buffer, &length), -1);
    EXPECT_EQ(device.ClearIO(), -1);
}

TEST_F(FixedTransportsTest, LegalSamplePeriodsAreWholeTicksFrom500On)
{
    const double tick = 1.0 / 24000000.0;
    const double nan = std::numeric_limits<double>::quiet_NaN();
    const double infinity = std::numeric_limits<double>::infinity();
    // Second value in ticks of 1/24000000 s. 0.0011234 s is 26961.6 ticks and becomes 26962; 1e-5
    // s is 240 ticks and is raised to 500. Zero, negative, NaN and infinite periods, even positive
    // infinity, also give 500. An hour is 86400000000 ticks, more than 32 bits hold.
    const std::vector<std::pair<double, double>> cases = {
        {0.001, 24000},    {0.0011234, 26962}, {2.1e-5, 504}, {1e-5, 500}, {0, 500}, {-1, 500},
        {nan, 500},        {infinity, 500},    {-infinity, 500}, {1.0, 24000000}, {3600.0, 86400000000.0},
        {1.0 / 48000, 500},
    };
    for (const auto& c : cases)
        EXPECT_EQ(GTrivoxCommon::GetAllowableDeltaT(c.first), c.second * tick) << c.first;
    EXPECT_EQ(GTrivoxCommon::GetAllowableDeltaT(1.0), 1.0);
    EXPECT_EQ(GTrivoxCommon::GetAllowableDeltaT(3600.0), 3600.0);
}

TEST_F(FixedTransportsTest, IdentificationResistorsDecodeByChannelKind)
{
    // A made-up converter: offset 100, scale 60000, fraction cut off by the cast. The references
    // go through it too, so all readings share one scale. 4109 stands for a ratio of about (4109 -
    // 100) / 60000 = 0.067.
    auto reading = [](double kilohms) { return uint32_t(100 + 60000 * GTrivoxCommon::IDDividerRatio(kilohms)); };
    const uint32_t reference1 = reading(2.466);
    const uint32_t reference2 = reading(158.015);
    // Pins the references first, so a changed divider ratio shows here and not as a puzzling wrong
    // ID below.
    ASSERT_EQ(reference1, 4109u);
    ASSERT_EQ(reference2, 35185u);
    struct Case
    {
        double kilohms;
        int32_t analog;
        int32_t digital;
    };
    // An ID means nothing without the channel kind: 10 kilohms is 3 on an analog channel and 10 on
    // a digital one. Nor is it unique, as 22 and 15 kilohms both give 2 on analog.
    const std::vector<Case> cases = {
        {10, 3, 10}, {22, 2, 16}, {33, 4, 2}, {1, 0, 13}, {47, 0, 0}, {15, 2, 10}, {68, 0, 17}, {2.2, 0, 1},
    };
    for (const Case& c : cases)
    {
        EXPECT_EQ(GTrivoxCommon::GetAutoIDFromResistorReading(reading(c.kilohms), reference1, reference2, false),
                  c.analog)
            << c.kilohms;
        EXPECT_EQ(GTrivoxCommon::GetAutoIDFromResistorReading(reading(c.kilohms), reference1, reference2, true),
                  c.digital)
            << c.kilohms;
    }
    EXPECT_TRUE(GTrivoxCommon::IsDigitalChannel(4));
    EXPECT_FALSE(GTrivoxCommon::IsDigitalChannel(3));
}

TEST_F(FixedTransportsTest, ThisPlatformListsNoBoxAndItsDAQOperationsDoNothing)
{
    EXPECT_TRUE(GTrivoxDevice::OSGetAvailableDevices().empty());
    GTrivoxDevice device(kStdTypeDeviceIOUSBTrivox, nullptr, kBoxPort);
    EXPECT_EQ(device.GetSubPacketValueCount(), 4);
    OSDAQConfigureAnalogInput(&device, 0.001, 1000);
    OSDAQStartTask(&device);
    std::vector<double> values;
    OSDAQReadSamples(&device, &values, -1);
    std::vector<int32_t> ids;
    OSDAQReadAutoIDs(&device, &ids);
    // The 7 is a marker: it survives the read, so a caller cannot tell from the buffer that
    // nothing was read.
    uint8_t memory[128] = {7};
    OSDAQReadSensorMemory(&device, 0, memory);
    OSDAQWriteDigitalLines(&device, 2);
    OSDAQStopTask(&device);
    EXPECT_TRUE(values.empty());
    EXPECT_TRUE(ids.empty());
    EXPECT_EQ(memory[0], 7);
    EXPECT_EQ(device.fAcquisitionChannelCount, 0u);

    ScriptedDialogs dialogs;
    ThrowingProcessExit exit;
    // Opening is stricter than the operations above: it fails an assertion where they return
    // quietly.
    EXPECT_TRUE(EndsInAssertion([&] { device.Open(nullptr); }));
    EXPECT_TRUE(Contains(dialogs.Shown().at(0).text, L"GTrivoxDevice_Linux, OSOpen")) << dialogs.Shown()[0].text;
}

TEST_F(FixedTransportsTest, ABoxHalfOfTheTestsOwnServesTheDeviceAndSeesItClosed)
{
    // Declared outside the device's scope, so it is still installed when the device's destructor
    // closes through it.
    TestTrivoxPlatform platform;
    EXPECT_EQ(GTrivoxDevice::OSGetAvailableDevices(), (std::vector<cppstring>{L"Dev1"}));
    {
        GTrivoxDevice device(kStdTypeDeviceIOUSBTrivox, nullptr, kBoxPort);
        ASSERT_EQ(device.Open(nullptr), 0);
        OSDAQConfigureAnalogInput(&device, 0.5, 65536);
        OSDAQStartTask(&device);
        std::vector<double> values;
        OSDAQReadSamples(&device, &values, -1);
        EXPECT_EQ(values, (std::vector<double>{1.0, 2.0}));
        EXPECT_EQ(device.fAcquisitionChannelCount, 2u);
    }
    // Nobody calls Close in the test: the entry comes from the device's destructor at the end of
    // the scope. The destructor sends no Stop for the started task. std::to_string writes six
    // decimals, hence 0.500000.
    EXPECT_EQ(platform.calls, (std::vector<std::string>{"Open", "Configure 0.500000 65536", "Start", "Close"}));
}
