// The simulated motion detector behind the stand-in USB sensor library,
// through the library's own calls and the test clock: its point store with
// the read position and signature, live and logged runs, the trigger button
// and its words of the device file.
#include "tests/usb/DravioTestClock.h"
#include "tests/usb/USBTestSupport.h"

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

namespace
{
const uint32_t kPellquinSimVendor = 2295;
const uint32_t kPellquinSimProduct = 4;
const char kPellquinSimPath[] = "/dev/usb/motion";

using PellquinBytes = std::vector<uint8_t>;
using PellquinRaws = std::vector<int32_t>;

// The program's conversion of a raw value into metres.
double PellquinDistanceOf(int32_t raw) { return raw * 0.000001 + 0.027; }

class PellquinSimulationTest : public USBDevicesTest
{
protected:
    void SetUp() override
    {
        USBDevicesTest::SetUp();
        fClock = std::make_unique<DravioTestClock>();
    }
    void TearDown() override
    {
        for (DRAVIO_SENSOR_HANDLE handle : fHandles)
            Dravio_Sensor_Close(handle);
        fClock.reset();
        unsetenv("DRAVIO_SIMULATION_DEVICES");
        USBDevicesTest::TearDown();
    }

    DRAVIO_SENSOR_HANDLE Plug(const char* path = kPellquinSimPath)
    {
        EXPECT_EQ(DravioSim_PlugDevice(kPellquinSimVendor, kPellquinSimProduct, path), 0);
        return Open(path);
    }
    DRAVIO_SENSOR_HANDLE Open(const char* path = kPellquinSimPath)
    {
        DRAVIO_SENSOR_HANDLE handle = Dravio_Sensor_Open(path, kPellquinSimVendor, kPellquinSimProduct, 0);
        EXPECT_NE(handle, nullptr);
        if (handle != nullptr)
            fHandles.push_back(handle);
        return handle;
    }
    void Close(DRAVIO_SENSOR_HANDLE handle)
    {
        fHandles.erase(std::remove(fHandles.begin(), fHandles.end(), handle), fHandles.end());
        EXPECT_EQ(Dravio_Sensor_Close(handle), 0);
    }

    static PellquinBytes Send(DRAVIO_SENSOR_HANDLE handle, uint8_t command, const PellquinBytes& parameters = {})
    {
        uint8_t reply[8] = {};
        uint32_t length = sizeof reply;
        EXPECT_EQ(Dravio_Sensor_SendCmdAndGetResponse(handle, command,
                                                      parameters.empty() ? nullptr : parameters.data(),
                                                      static_cast<uint32_t>(parameters.size()), reply, &length, 1000),
                  0)
            << "command " << int(command);
        return PellquinBytes(reply, reply + length);
    }
    // Command 48: the unread count and the signature.
    static int32_t Unread(DRAVIO_SENSOR_HANDLE handle)
    {
        const PellquinBytes status = Send(handle, 48);
        EXPECT_EQ(status.size(), 6u);
        return status.size() == 6 ? status[2] | (status[3] << 8) : -1;
    }
    static uint8_t Signature(DRAVIO_SENSOR_HANDLE handle)
    {
        const PellquinBytes status = Send(handle, 48);
        return status.size() == 6 ? status[4] : 0;
    }
    // Command 49 for up to count points into a reply buffer of room bytes
    // followed by a guard area that must stay untouched.
    static PellquinRaws Read(DRAVIO_SENSOR_HANDLE handle, uint32_t count, uint32_t room = 2049,
                             uint8_t* signature = nullptr)
    {
        const uint8_t guard = 0xEE;
        std::vector<uint8_t> buffer(room + 64, guard);
        uint32_t length = room;
        const uint8_t parameters[6] = {0, 0, static_cast<uint8_t>(count), static_cast<uint8_t>(count >> 8), 0, 0};
        EXPECT_EQ(Dravio_Sensor_SendCmdAndGetResponse(handle, 49, parameters, 6, buffer.data(), &length, 2000), 0);
        EXPECT_LE(length, room);
        if (room > 0)
        {
            EXPECT_EQ(length % 4, 1u) << "the signature and whole points";
        }
        for (size_t i = room; i < buffer.size(); ++i)
            EXPECT_EQ(buffer[i], guard) << "written past the reply length at " << i;
        if (signature != nullptr && length > 0)
            *signature = buffer[0];
        PellquinRaws raws;
        for (uint32_t at = 1; at + 4 <= length; at += 4)
            raws.push_back(static_cast<int32_t>(buffer[at] | (buffer[at + 1] << 8) | (buffer[at + 2] << 16) |
                                                (static_cast<uint32_t>(buffer[at + 3]) << 24)));
        return raws;
    }
    static void StartStore(DRAVIO_SENSOR_HANDLE handle, uint8_t mode, uint32_t count)
    {
        Send(handle, 24, {mode, static_cast<uint8_t>(count), static_cast<uint8_t>(count >> 8), 0, 0, 0});
    }
    static int32_t Stored()
    {
        return DravioSim_GetStoredPointCount(kPellquinSimVendor, kPellquinSimProduct, kPellquinSimPath);
    }
    static int32_t Measuring()
    {
        return DravioSim_IsMeasuring(kPellquinSimVendor, kPellquinSimProduct, kPellquinSimPath);
    }
    static void SetRun(double period, const std::vector<double>& distances)
    {
        ASSERT_EQ(DravioSim_SetStoredRun(kPellquinSimVendor, kPellquinSimProduct, kPellquinSimPath, period,
                                         distances.data(), static_cast<uint32_t>(distances.size())),
                  0);
    }
    static void SetRamp(double start, double slope)
    {
        const double values[2] = {start, slope};
        ASSERT_EQ(DravioSim_SetSignal(kPellquinSimVendor, kPellquinSimProduct, kPellquinSimPath,
                                      DRAVIO_SIM_SIGNAL_RAMP, values, 2),
                  0);
    }

    std::unique_ptr<DravioTestClock> fClock;
    std::vector<DRAVIO_SENSOR_HANDLE> fHandles;
};
}

// A live store: one point each period from one period after the start, in
// micrometres the program turns back into the distance; the detector stops
// by itself at the count.
TEST_F(PellquinSimulationTest, ALiveStoreMeasuresItsCountThenStops)
{
    DRAVIO_SENSOR_HANDLE handle = Plug();
    SetRamp(0.5, 1.0);
    ASSERT_EQ(Dravio_Sensor_SetMeasurementPeriod(handle, 0.05, 1000), 0);
    fClock->Advance(1000);
    StartStore(handle, 0, 5);
    EXPECT_EQ(Unread(handle), 0);
    fClock->Advance(120);
    EXPECT_EQ(Unread(handle), 2);
    EXPECT_EQ(Measuring(), 1);
    fClock->Advance(5000);
    EXPECT_EQ(Unread(handle), 5);
    EXPECT_EQ(Measuring(), 0);
    EXPECT_EQ(Stored(), 5);
    const PellquinRaws raws = Read(handle, 5);
    ASSERT_EQ(raws.size(), 5u);
    for (size_t i = 0; i < raws.size(); ++i)
        EXPECT_NEAR(PellquinDistanceOf(raws[i]), 1.5 + 0.05 * static_cast<double>(i + 1), 1e-6) << i;
    // Streaming meanwhile got nothing.
    EXPECT_EQ(Dravio_Sensor_GetNumMeasurementsAvailable(handle), 0);
}

// Remote logging: mode 1 set by initialise, the run grows with the clock and
// a period change halfway keeps the count.
TEST_F(PellquinSimulationTest, ARemoteLoggedRunGrowsWithTimeToItsCount)
{
    DRAVIO_SENSOR_HANDLE handle = Plug();
    Send(handle, 26, {1, 0});
    EXPECT_EQ(DravioSim_GetMotionMode(kPellquinSimVendor, kPellquinSimProduct, kPellquinSimPath), 1);
    ASSERT_EQ(Dravio_Sensor_SetMeasurementPeriod(handle, 0.1, 1000), 0);
    StartStore(handle, 1, 100);
    fClock->Advance(350);
    EXPECT_EQ(Stored(), 3);
    fClock->Advance(2000);
    EXPECT_EQ(Stored(), 23);
    ASSERT_EQ(Dravio_Sensor_SetMeasurementPeriod(handle, 0.2, 1000), 0);
    fClock->Advance(10000);
    EXPECT_EQ(Stored(), 73);
    EXPECT_EQ(Measuring(), 1);
    fClock->Advance(100000);
    EXPECT_EQ(Stored(), 100);
    EXPECT_EQ(Measuring(), 0);
    EXPECT_EQ(Unread(handle), 100);
}

namespace
{
struct PellquinReadCase
{
    uint32_t asked;
    uint32_t room;           // bytes of the reply buffer
    size_t points;           // copied
    int32_t unreadAfter;
};
}

// Command 49 copies from the read position no more whole points than the
// reply buffer holds, never beyond it, and moves the position by those.
TEST_F(PellquinSimulationTest, MeasurementsComeFromTheReadPositionWithinTheReplyBuffer)
{
    std::vector<double> distances;
    for (int i = 0; i < 10; ++i)
        distances.push_back(0.5 + 0.1 * i);
    const PellquinReadCase cases[] = {
        {10, 13, 3, 7},      // room for three points
        {10, 14, 3, 7},      // and two spare bytes
        {2, 2049, 2, 8},
        {20, 2049, 10, 0},   // more asked than stored
        {10, 1, 0, 10},      // the signature only
        {10, 0, 0, 10},
        {0, 2049, 0, 10},
    };
    DRAVIO_SENSOR_HANDLE handle = Plug();
    for (const PellquinReadCase& c : cases)
    {
        SCOPED_TRACE(testing::Message() << "asked " << c.asked << " room " << c.room);
        SetRun(0.1, distances);
        const PellquinRaws raws = Read(handle, c.asked, c.room);
        ASSERT_EQ(raws.size(), c.points);
        for (size_t i = 0; i < raws.size(); ++i)
            EXPECT_NEAR(PellquinDistanceOf(raws[i]), distances[i], 1e-6);
        EXPECT_EQ(Unread(handle), c.unreadAfter);
    }

    // Reading on continues where the last read ended, and ends at the store's end.
    SetRun(0.1, distances);
    EXPECT_EQ(Read(handle, 4).size(), 4u);
    const PellquinRaws rest = Read(handle, 100);
    ASSERT_EQ(rest.size(), 6u);
    EXPECT_NEAR(PellquinDistanceOf(rest[0]), distances[4], 1e-6);
    EXPECT_TRUE(Read(handle, 100).empty());
    EXPECT_EQ(Stored(), 10);
}

// Initialise {mode, erase}: the read position goes back to the start; erase
// 1 empties the store, 0 keeps it; the mode is set either way.
TEST_F(PellquinSimulationTest, InitialiseRewindsAndErasesOrKeeps)
{
    struct
    {
        PellquinBytes parameters;
        int32_t unread;
        int32_t stored;
        int32_t mode;
    } const cases[] = {
        {{2, 0}, 8, 8, 2},
        {{1, 0}, 8, 8, 1},
        {{2, 1}, 0, 0, 2},
        {{}, 5, 8, 2},       // without parameters: the store is left alone
    };
    DRAVIO_SENSOR_HANDLE handle = Plug();
    for (const auto& c : cases)
    {
        SCOPED_TRACE(testing::Message() << "parameters " << c.parameters.size());
        SetRun(0.05, std::vector<double>(8, 1.0));
        EXPECT_EQ(Read(handle, 3).size(), 3u);
        Send(handle, 26, c.parameters);
        EXPECT_EQ(Unread(handle), c.unread);
        EXPECT_EQ(Stored(), c.stored);
        EXPECT_EQ(DravioSim_GetMotionMode(kPellquinSimVendor, kPellquinSimProduct, kPellquinSimPath), c.mode);
    }
}

// The signature changes at each start with parameters and reads the same in
// the status and in the measurements; initialise leaves it.
TEST_F(PellquinSimulationTest, TheSignatureChangesAtEachStartOfAStore)
{
    DRAVIO_SENSOR_HANDLE handle = Plug();
    const uint8_t first = Signature(handle);
    StartStore(handle, 0, 3);
    fClock->Advance(1000);
    const uint8_t second = Signature(handle);
    EXPECT_NE(second, first);
    uint8_t inReply = 0;
    EXPECT_EQ(Read(handle, 3, 2049, &inReply).size(), 3u);
    EXPECT_EQ(inReply, second);
    Send(handle, 26, {2, 0});
    Send(handle, 24);
    EXPECT_EQ(Signature(handle), second);
    StartStore(handle, 1, 3);
    EXPECT_NE(Signature(handle), second);
}

// The run lives in the device: a closed and reopened handle finds it, an
// unplugged device loses it.
TEST_F(PellquinSimulationTest, TheStoredRunOutlivesItsHandleButNotTheDevice)
{
    DRAVIO_SENSOR_HANDLE handle = Plug();
    ASSERT_EQ(Dravio_Sensor_SetMeasurementPeriod(handle, 0.1, 1000), 0);
    StartStore(handle, 1, 20);
    const uint8_t signature = Signature(handle);
    Close(handle);
    fClock->Advance(5000);
    handle = Open();
    Send(handle, 26, {2, 0});
    EXPECT_EQ(Unread(handle), 20);
    EXPECT_EQ(Signature(handle), signature);
    EXPECT_NEAR(Dravio_Sensor_GetMeasurementPeriod(handle, 1000), 0.1, 1e-12);

    Close(handle);
    ASSERT_EQ(DravioSim_UnplugDevice(kPellquinSimVendor, kPellquinSimProduct, kPellquinSimPath), 0);
    EXPECT_EQ(Stored(), -1);
    handle = Plug();
    EXPECT_EQ(Unread(handle), 0);
}

// The trigger button stops streaming and a store alike; the detector still
// answers, and a new start measures again.
TEST_F(PellquinSimulationTest, TheTriggerButtonStopsMeasuringUntilTheNextStart)
{
    DRAVIO_SENSOR_HANDLE handle = Plug();
    Send(handle, 24);
    fClock->Advance(250);
    ASSERT_EQ(DravioSim_PressTriggerButton(kPellquinSimVendor, kPellquinSimProduct, kPellquinSimPath), 0);
    fClock->Advance(1000);
    EXPECT_EQ(Dravio_Sensor_GetNumMeasurementsAvailable(handle), 2);
    EXPECT_EQ(Measuring(), 0);
    EXPECT_EQ(Send(handle, 16).size(), 5u);
    EXPECT_EQ(Send(handle, 48).size(), 6u);
    Send(handle, 24);
    fClock->Advance(100);
    EXPECT_EQ(Dravio_Sensor_GetNumMeasurementsAvailable(handle), 3);

    StartStore(handle, 0, 10);
    fClock->Advance(450);
    ASSERT_EQ(DravioSim_PressTriggerButton(kPellquinSimVendor, kPellquinSimProduct, kPellquinSimPath), 0);
    fClock->Advance(2000);
    EXPECT_EQ(Unread(handle), 4);
    EXPECT_EQ(Measuring(), 0);
}

// The store holds at most 65535 points; the status count is 16-bit.
TEST_F(PellquinSimulationTest, TheStoreHoldsUpTo65535Points)
{
    DRAVIO_SENSOR_HANDLE handle = Plug();
    const std::vector<double> tooMany(65536, 1.0);
    EXPECT_EQ(DravioSim_SetStoredRun(kPellquinSimVendor, kPellquinSimProduct, kPellquinSimPath, 0.1,
                                     tooMany.data(), 65536),
              -1);
    ASSERT_EQ(Dravio_Sensor_SetMeasurementPeriod(handle, 0.04, 1000), 0);
    StartStore(handle, 1, 65535);
    fClock->Advance(3000000);
    EXPECT_EQ(Stored(), 65535);
    EXPECT_EQ(Unread(handle), 65535);
    EXPECT_EQ(Read(handle, 65535).size(), 512u);
    EXPECT_EQ(Unread(handle), 65535 - 512);
}

// Commands cut short fail and change nothing.
TEST_F(PellquinSimulationTest, ShortParametersFailWithoutEffect)
{
    const struct
    {
        uint8_t command;
        PellquinBytes parameters;
    } cases[] = {{24, {1}}, {24, {1, 5}}, {26, {2}}, {49, {0, 0, 5}}};
    DRAVIO_SENSOR_HANDLE handle = Plug();
    for (const auto& c : cases)
    {
        SCOPED_TRACE(testing::Message() << "command " << int(c.command) << " bytes " << c.parameters.size());
        SetRun(0.1, std::vector<double>(6, 1.0));
        EXPECT_EQ(Read(handle, 1).size(), 1u);
        Send(handle, 24);
        uint8_t reply[32] = {};
        uint32_t length = sizeof reply;
        EXPECT_EQ(Dravio_Sensor_SendCmdAndGetResponse(handle, c.command, c.parameters.data(),
                                                      static_cast<uint32_t>(c.parameters.size()), reply, &length,
                                                      1000),
                  -1);
        EXPECT_EQ(Measuring(), 1);
        EXPECT_EQ(Stored(), 6);
        EXPECT_EQ(Unread(handle), 5);
        Send(handle, 25);
    }
}

// A separately started program finds the detector of the device file with
// its status byte, its stored run and its trigger button.
TEST_F(PellquinSimulationTest, TheDeviceFileGivesStatusStoredRunAndTrigger)
{
    TempFolder folder;
    const std::string file = folder.WriteFile("devices", "2295 4 /dev/usb/motion\n"
                                                         "  signal ramp 0.5 0.25\n"
                                                         "  status 12\n"
                                                         "  storedrun 0.05 100\n"
                                                         "  trigger 0.3\n"
                                                         "2295 4 /dev/usb/listed\n"
                                                         "  signal list 1.0 2.0 3.0\n"
                                                         "  storedrun 0.1 4\n");
    setenv("DRAVIO_SIMULATION_DEVICES", file.c_str(), 1);
    testing::internal::CaptureStderr();
    EXPECT_EQ(Dravio_UpdateListOfAvailableDevices(kPellquinSimVendor, kPellquinSimProduct), 2);
    EXPECT_EQ(testing::internal::GetCapturedStderr(), "");
    DRAVIO_SENSOR_HANDLE handle = Open();
    ASSERT_NE(handle, nullptr);

    EXPECT_EQ(Send(handle, 16).at(0), 12);
    EXPECT_NEAR(Dravio_Sensor_GetMeasurementPeriod(handle, 1000), 0.05, 1e-12);
    Send(handle, 26, {2, 0});
    EXPECT_EQ(Unread(handle), 100);
    EXPECT_NE(Signature(handle), 0);
    const PellquinRaws run = Read(handle, 100);
    ASSERT_EQ(run.size(), 100u);
    EXPECT_NEAR(PellquinDistanceOf(run.front()), 0.5 + 0.25 * 0.05, 1e-6);
    EXPECT_NEAR(PellquinDistanceOf(run.back()), 0.5 + 0.25 * 5.0, 1e-6);

    // The run stays for the next handle; a refresh of the unchanged file
    // does not bring an erased run back.
    Close(handle);
    handle = Open();
    Send(handle, 26, {2, 0});
    EXPECT_EQ(Unread(handle), 100);
    Send(handle, 26, {2, 1});
    EXPECT_EQ(Dravio_UpdateListOfAvailableDevices(kPellquinSimVendor, kPellquinSimProduct), 2);
    EXPECT_EQ(Unread(handle), 0);

    // The trigger is pressed 0.3 s after every start: six points at 0.05 s.
    Send(handle, 24);
    fClock->Advance(2000);
    EXPECT_EQ(Dravio_Sensor_GetNumMeasurementsAvailable(handle), 6);
    StartStore(handle, 0, 20);
    fClock->Advance(2000);
    EXPECT_EQ(Unread(handle), 6);
    EXPECT_EQ(Measuring(), 0);

    // A list signal gives its values in order, and starts again for the
    // measurements.
    DRAVIO_SENSOR_HANDLE listed = Open("/dev/usb/listed");
    ASSERT_NE(listed, nullptr);
    std::vector<double> distances;
    for (int32_t raw : Read(listed, 10))
        distances.push_back(PellquinDistanceOf(raw));
    ASSERT_EQ(distances.size(), 4u);
    EXPECT_NEAR(distances[0], 1.0, 1e-6);
    EXPECT_NEAR(distances[2], 3.0, 1e-6);
    EXPECT_NEAR(distances[3], 1.0, 1e-6);
    Send(listed, 24);
    fClock->Advance(100);
    int32_t first = 0;
    ASSERT_EQ(Dravio_Sensor_ReadRawMeasurements(listed, &first, 1), 1);
    EXPECT_NEAR(PellquinDistanceOf(first), 1.0, 1e-6);

    // Changed set-up lines set the run up again.
    folder.WriteFile("devices", "2295 4 /dev/usb/motion\nstoredrun 0.1 7\n");
    Send(handle, 26, {2, 0});
    EXPECT_EQ(Unread(handle), 7);
    EXPECT_EQ(Send(handle, 16).at(0), 0);
}

// The detector's words that cannot be read are skipped with a line on
// standard error; its good lines stay.
TEST_F(PellquinSimulationTest, BadMotionWordsOfTheDeviceFileAreSkipped)
{
    const struct
    {
        uint32_t product;
        const char* line;
    } cases[] = {
        {4, "status 256"}, {4, "status -1"}, {4, "status 1.5"}, {4, "status"},
        {4, "trigger -1"}, {4, "trigger"}, {4, "trigger soon"},
        {4, "storedrun 0 10"}, {4, "storedrun 0.1 65536"}, {4, "storedrun 0.1 1.5"}, {4, "storedrun 0.1"},
        {4, "storedrun inf 3"},
        {3, "trigger 1"}, {3, "storedrun 0.1 5"},
    };
    TempFolder folder;
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.line);
        DravioSim_Reset();
        DravioSim_UseTestClock(1);
        const std::string file = folder.WriteFile(
            "devices", "2295 " + std::to_string(c.product) + " /dev/usb/f\nstatus 7\n" + c.line + "\n");
        setenv("DRAVIO_SIMULATION_DEVICES", file.c_str(), 1);
        testing::internal::CaptureStderr();
        EXPECT_EQ(Dravio_UpdateListOfAvailableDevices(kPellquinSimVendor, c.product), 1);
        const std::string trace = testing::internal::GetCapturedStderr();
        EXPECT_NE(trace.find("line 3 skipped"), std::string::npos) << trace;
        DRAVIO_SENSOR_HANDLE handle = Dravio_Sensor_Open("/dev/usb/f", kPellquinSimVendor, c.product, 0);
        ASSERT_NE(handle, nullptr);
        EXPECT_EQ(Send(handle, 16).at(0), 7);
        if (c.product == 4)
        {
            EXPECT_EQ(Unread(handle), 0);
        }
        Dravio_Sensor_Close(handle);
    }
}

// A live readout as the program makes it (stop, the live period of 0.02 s,
// a store of ten points read as they come, stop) leaves its points behind
// at that period, so the next connection can tell them from a logged run.
TEST_F(PellquinSimulationTest, ALiveReadoutLeavesItsPointsAtTheLivePeriod)
{
    DRAVIO_SENSOR_HANDLE handle = Plug();
    Send(handle, 25);
    ASSERT_EQ(Dravio_Sensor_SetMeasurementPeriod(handle, 0.02, 1000), 0);
    ASSERT_EQ(Dravio_Sensor_ClearIO(handle), 0);
    StartStore(handle, 0, 10);
    size_t gathered = 0;
    for (int pass = 0; pass < 100 && gathered < 10; ++pass)
    {
        const int32_t count = Unread(handle);
        if (count > 0)
            gathered += Read(handle, static_cast<uint32_t>(count)).size();
        fClock->Advance(10);
    }
    EXPECT_EQ(gathered, 10u);
    Send(handle, 25);
    Close(handle);

    handle = Open();
    Send(handle, 26, {2, 0});
    EXPECT_EQ(Unread(handle), 10);
    EXPECT_NEAR(Dravio_Sensor_GetMeasurementPeriod(handle, 1000), 0.02, 1e-12);
}
