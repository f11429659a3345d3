// The stand-in USB sensor library's device calls, as the device classes
// will rely on them: open and close, commands, measurements, the period and
// the smart-sensor record.
#include "tests/usb/USBTestSupport.h"

#include <array>

namespace
{
// Drives one simulated probe through the library's C calls and checks both sides: what a caller
// gets back, and what the simulation recorded or stored. The fixture plugs, opens and unlocks the
// probe before a test and closes it afterwards, so the tests share one open handle. Calls prefixed
// DravioSim_ set up or inspect the device, addressed by vendor, kind and path, while
// Dravio_Sensor_ calls go through the handle. Most of the latter report success as 0, whereas the
// calls that count measurements return the count.
const char kProbe[] = "/dev/usb/probe";

class DravioSensorTest : public USBDevicesTest
{
protected:
    void SetUp() override
    {
        USBDevicesTest::SetUp();
        ASSERT_EQ(DravioSim_PlugDevice(2295, 2, kProbe), 0);
        fSensor = Dravio_Sensor_Open(kProbe, 2295, 2, 0);
        ASSERT_NE(fSensor, nullptr);
        EXPECT_EQ(Dravio_Sensor_Unlock(fSensor), 0);
    }
    void TearDown() override
    {
        // TearDown also runs when SetUp failed before a handle was opened, and a test that closes
        // the sensor itself sets the handle to null. Both cases must skip the close.
        if (fSensor != nullptr)
            Dravio_Sensor_Close(fSensor);
        // A handle that a test opened and did not close shows up here.
        EXPECT_EQ(DravioSim_GetOpenSensorCount(), 0);
        USBDevicesTest::TearDown();
    }
    DRAVIO_SENSOR_HANDLE fSensor = nullptr;
};
}

TEST_F(DravioSensorTest, OnlyAttachedDevicesOpenAndAnUnpluggedOneFails)
{
    EXPECT_EQ(Dravio_Sensor_Open(kProbe, 2295, 3, 0), nullptr);        // another kind
    EXPECT_EQ(Dravio_Sensor_Open("/dev/usb/none", 2295, 2, 0), nullptr);
    DravioSim_SetOpenFails(1);
    EXPECT_EQ(Dravio_Sensor_Open(kProbe, 2295, 2, 0), nullptr);
    DravioSim_SetOpenFails(0);
    // The one open sensor is the fixture's own; the three refused opens have not been counted.
    EXPECT_EQ(DravioSim_GetOpenSensorCount(), 1);

    ASSERT_EQ(DravioSim_UnplugDevice(2295, 2, kProbe), 0);
    EXPECT_NE(Dravio_Sensor_ClearIO(fSensor), 0);
    // This call returns a count, so failure shows as a negative number; 0 would mean that nothing
    // is waiting.
    EXPECT_LT(Dravio_Sensor_GetNumMeasurementsAvailable(fSensor), 0);
    EXPECT_NE(Dravio_Sensor_SendCmdAndGetResponse(fSensor, 1, nullptr, 0, nullptr, nullptr, 100), 0);
    // Plugged in again it is a new device: the old handle still fails.
    ASSERT_EQ(DravioSim_PlugDevice(2295, 2, kProbe), 0);
    EXPECT_NE(Dravio_Sensor_ClearIO(fSensor), 0);
    // A handle whose device has gone must still be closed, and that close succeeds once. The null
    // below keeps TearDown from closing it again.
    EXPECT_EQ(Dravio_Sensor_Close(fSensor), 0);
    EXPECT_NE(Dravio_Sensor_Close(fSensor), 0);   // closed twice
    fSensor = nullptr;
}

TEST_F(DravioSensorTest, MeasurementsComeOldestFirstUpToTheCapacity)
{
    // A negative value, a large one (1073741824) and a zero show that the sign and size of raw
    // readings survive and that 0 counts as a measurement.
    const int32_t values[] = {5, -7, 1 << 30, 0, 42};
    ASSERT_EQ(DravioSim_QueueMeasurements(2295, 2, kProbe, values, 5), 0);
    EXPECT_EQ(Dravio_Sensor_GetNumMeasurementsAvailable(fSensor), 5);
    std::array<int32_t, 3> read{};
    EXPECT_EQ(Dravio_Sensor_ReadRawMeasurements(fSensor, read.data(), 3), 3);
    EXPECT_EQ(read, (std::array<int32_t, 3>{5, -7, 1 << 30}));
    // Two of the five values are left, so the capacity of 3 is not filled and read[2] has no new
    // value.
    EXPECT_EQ(Dravio_Sensor_ReadRawMeasurements(fSensor, read.data(), 3), 2);
    EXPECT_EQ(read[0], 0);
    EXPECT_EQ(read[1], 42);
    ASSERT_EQ(DravioSim_QueueMeasurements(2295, 2, kProbe, values, 2), 0);
    EXPECT_EQ(Dravio_Sensor_ClearIO(fSensor), 0);
    EXPECT_EQ(Dravio_Sensor_GetNumMeasurementsAvailable(fSensor), 0);
}

TEST_F(DravioSensorTest, CommandsAreRecordedAndRepliesFitTheBuffer)
{
    const uint8_t answer[] = {1, 2, 3, 4};
    ASSERT_EQ(DravioSim_SetCommandReply(2295, 2, kProbe, 26, answer, 4, 0), 0);
    const uint8_t parameters[] = {9, 8};
    uint8_t reply[3] = {};
    // The length goes in as the buffer's capacity and comes back as the number of bytes received.
    // Here the reply of 4 bytes is cut to 3 and the call still succeeds.
    uint32_t length = sizeof reply;
    EXPECT_EQ(Dravio_Sensor_SendCmdAndGetResponse(fSensor, 26, parameters, 2, reply, &length, 2000), 0);
    EXPECT_EQ(length, 3u);
    EXPECT_EQ(reply[2], 3);

    uint8_t command = 0;
    uint8_t sent[8] = {};
    uint32_t sentLength = sizeof sent;
    ASSERT_EQ(DravioSim_GetLastSentCommand(2295, 2, kProbe, &command, sent, &sentLength), 0);
    EXPECT_EQ(command, 26);
    EXPECT_EQ(sentLength, 2u);
    EXPECT_EQ(sent[1], 8);

    // An unscripted command succeeds with nothing received; a refused one fails.
    length = sizeof reply;
    EXPECT_EQ(Dravio_Sensor_SendCmdAndGetResponse(fSensor, 24, nullptr, 0, reply, &length, 2000), 0);
    EXPECT_EQ(length, 0u);
    ASSERT_EQ(DravioSim_SetCommandReply(2295, 2, kProbe, 25, nullptr, 0, -3), 0);
    EXPECT_EQ(Dravio_Sensor_SendCmdAndGetResponse(fSensor, 25, nullptr, 0, nullptr, nullptr, 2000), -3);
    // Commands 26, 24 and 25 are counted, the refused one included; the fixture's unlock is not.
    EXPECT_EQ(DravioSim_GetSentCommandCount(2295, 2, kProbe), 3);
}

TEST_F(DravioSensorTest, PeriodAndSmartSensorRecord)
{
    // The probe measures at whole ticks of 0.000128 s.
    EXPECT_EQ(Dravio_Sensor_SetMeasurementPeriod(fSensor, 1.0, 1000), 0);
    // A period of 1 s is 1 / 0.000128 = 7812.5 ticks. It is rounded to 7813, and 7813 * 0.000128 =
    // 1.000064 s.
    EXPECT_DOUBLE_EQ(Dravio_Sensor_GetMeasurementPeriod(fSensor, 1000), 1.000064);
    EXPECT_NE(Dravio_Sensor_SetMeasurementPeriod(fSensor, -1.0, 1000), 0);
    EXPECT_DOUBLE_EQ(Dravio_Sensor_GetMeasurementPeriod(fSensor, 1000), 1.000064);

    std::array<uint8_t, 128> stored{};
    // Marking the first and the last byte makes a short or shifted copy of the 128 bytes visible.
    stored[0] = 0xA5;
    stored[127] = 0x5A;
    ASSERT_EQ(DravioSim_SetDDSRecord(2295, 2, kProbe, stored.data()), 0);
    std::array<uint8_t, 128> read{};
    EXPECT_EQ(Dravio_Sensor_DDSMem_GetRecord(fSensor, read.data()), 0);
    EXPECT_EQ(read, stored);

    // Nothing is written without a record taken first; a taken one is stored.
    EXPECT_NE(Dravio_Sensor_DDSMem_WriteRecord(fSensor, 3000), 0);
    std::array<uint8_t, 128> written{};
    written.fill(7);
    // Taking a record leaves the device unchanged: its memory still equals the stored bytes until
    // WriteRecord succeeds.
    EXPECT_EQ(Dravio_Sensor_DDSMem_SetRecord(fSensor, written.data()), 0);
    ASSERT_EQ(DravioSim_GetDDSRecord(2295, 2, kProbe, read.data()), 0);
    EXPECT_EQ(read, stored);
    EXPECT_EQ(Dravio_Sensor_DDSMem_WriteRecord(fSensor, 3000), 0);
    ASSERT_EQ(DravioSim_GetDDSRecord(2295, 2, kProbe, read.data()), 0);
    EXPECT_EQ(read, written);
}
