// The device file of a separately started program: its lines plug in
// simulated handhelds with their settings, and rewriting it plugs and
// unplugs them and calls the device-list callbacks.
#include "tests/handheld/HandheldTestSupport.h"

#include <cstring>

#include "tests/support/KelmoraTestSupport.h"

namespace
{
std::vector<std::string>* gNotices = nullptr;

int32_t RecordNotice(int32_t notification, const char* deviceName, void*)
{
    gNotices->push_back((notification == MERNIO_DEVICE_ARRIVED ? "+" : "-") + std::string(deviceName));
    return 0;
}

class HandheldDeviceFile : public ::testing::Test
{
protected:
    void SetUp() override
    {
        MERNIOSim_Reset();
        fLibrary = MERNIO_Init();
        gNotices = &fNotices;
        ASSERT_EQ(MERNIO_RegisterCallbackForDeviceListNotifications(fLibrary, RecordNotice, nullptr), MERNIO_SUCCESS);
    }
    void TearDown() override
    {
        MERNIO_Uninit(fLibrary);
        MERNIOSim_Reset();
        gNotices = nullptr;
    }
    MERNIO_DEVICE_HANDLE Open(const char* name)
    {
        return MERNIO_Device_Open(fLibrary, name, MERNIO_OPEN_HANDHELD);
    }
    static std::vector<uint8_t> Reply(MERNIO_DEVICE_HANDLE device, uint8_t command, std::vector<uint8_t> parameter)
    {
        std::vector<uint8_t> reply(16);
        uint32_t capacity = uint32_t(reply.size());
        if (MERNIO_Device_SendCmdAndGetResponse(device, command, parameter.empty() ? nullptr : parameter.data(),
                                                uint32_t(parameter.size()), reply.data(), &capacity,
                                                2000) != MERNIO_SUCCESS)
            return {};
        reply.resize(capacity);
        return reply;
    }
    static std::vector<int32_t> Measure(MERNIO_DEVICE_HANDLE device, uint8_t mask, HandheldTestClock& clock,
                                        int32_t channel, int64_t ms)
    {
        const uint8_t maskParameter[4] = {mask, 0, 0, 0};
        const uint8_t start[20] = {};
        EXPECT_EQ(MERNIO_Device_SendCmd(device, 44, maskParameter, 4, 2000), MERNIO_SUCCESS);
        EXPECT_EQ(MERNIO_Device_SetMeasurementPeriod(device, -1, 0.1, 1000), MERNIO_SUCCESS);
        EXPECT_EQ(MERNIO_Device_SendCmd(device, 24, start, 20, 2000), MERNIO_SUCCESS);
        clock.AdvanceMs(ms);
        std::vector<int32_t> values(64);
        const int32_t n = MERNIO_Device_ReadRawMeasurements(device, channel, values.data(), nullptr, 64);
        values.resize(size_t(std::max(n, 0)));
        return values;
    }

    HandheldTestClock fClock;
    TempFolder fFolder;
    MERNIO_LIBRARY_HANDLE fLibrary = nullptr;
    std::vector<std::string> fNotices;
};
}

TEST_F(HandheldDeviceFile, ItsLinesSetEachHandheld)
{
    const std::string file = fFolder.WriteFile("devices.txt", "# two handhelds\n"
                                                              "handheld A\n"
                                                              "firmware 2 71\n"
                                                              "remote on\n"
                                                              "channel CH2 26 analog constant 2.5\n"
                                                              "channel DIG2 0 gate list 0 1 1 0\n"
                                                              "builtin off\n"
                                                              "handheld B\r\n"
                                                              "channel 3 10 counter ramp 0 10\n");
    ASSERT_EQ(MERNIOSim_LoadDeviceFile(file.c_str()), 2);
    EXPECT_EQ(MERNIOSim_GetDeviceFileSkippedLines(), 0);
    EXPECT_EQ(fNotices, (std::vector<std::string>{"+A", "+A FTL", "+B", "+B FTL"}));

    MERNIO_DEVICE_HANDLE a = Open("A");
    MERNIO_DEVICE_HANDLE b = Open("B");
    ASSERT_NE(a, nullptr);
    ASSERT_NE(b, nullptr);
    EXPECT_EQ(Reply(a, 16, {}), (std::vector<uint8_t>{16, 2, 71, 0, 0}));
    EXPECT_EQ(Reply(a, 40, {2}), (std::vector<uint8_t>{26, 0, 0, 0}));
    EXPECT_EQ(Reply(b, 40, {3}), (std::vector<uint8_t>{10, 0, 0, 0}));
    uint8_t flag = 0;
    ASSERT_EQ(MERNIO_Device_IsRemoteCollectionActive(a, &flag, 2000), MERNIO_SUCCESS);
    EXPECT_EQ(flag, 1);
    EXPECT_EQ(Measure(a, 0xC4, fClock, 2, 100), (std::vector<int32_t>{32768, 32768}));
    EXPECT_EQ(MERNIO_Device_GetNumMeasurementsAvailable(a, 7), 0) << "built-in sensor off";
    std::vector<int32_t> gate(8);
    EXPECT_EQ(MERNIO_Device_ReadRawMeasurements(a, 6, gate.data(), nullptr, 8), 1) << "one change in two samples";
    EXPECT_EQ(Measure(b, 0x08, fClock, 3, 300), (std::vector<int32_t>{0, 1, 2, 3}));
    MERNIO_Device_Close(a);
    MERNIO_Device_Close(b);
}

TEST_F(HandheldDeviceFile, RewritingItPlugsAndUnplugsAndCallsTheCallbacks)
{
    const std::string file = fFolder.WriteFile("devices.txt", "handheld A\nhandheld B\n");
    ASSERT_EQ(MERNIOSim_LoadDeviceFile(file.c_str()), 2);
    MERNIO_DEVICE_HANDLE a = Open("A");
    MERNIO_DEVICE_HANDLE b = Open("B");
    fNotices.clear();
    EXPECT_EQ(MERNIOSim_LoadDeviceFile(file.c_str()), 2) << "unchanged";
    EXPECT_TRUE(fNotices.empty());

    fFolder.WriteFile("devices.txt", "handheld B\nfirmware 3 0\nhandheld C\n");
    ASSERT_EQ(MERNIOSim_LoadDeviceFile(file.c_str()), 2);
    EXPECT_EQ(fNotices, (std::vector<std::string>{"-A FTL", "-A", "-B FTL", "-B", "+B", "+B FTL", "+C", "+C FTL"}));
    EXPECT_EQ(MERNIO_Device_Lock(a, 1), MERNIO_ERROR_DEVICE_GONE);
    EXPECT_EQ(MERNIO_Device_Lock(b, 1), MERNIO_ERROR_DEVICE_GONE) << "its lines changed";
    MERNIO_DEVICE_HANDLE newB = Open("B");
    EXPECT_EQ(Reply(newB, 16, {}), (std::vector<uint8_t>{16, 3, 0, 0, 0}));
    EXPECT_EQ(Open("A"), nullptr);

    fNotices.clear();
    std::remove(file.c_str());
    EXPECT_EQ(MERNIOSim_LoadDeviceFile(file.c_str()), -1);
    EXPECT_EQ(fNotices, (std::vector<std::string>{"-B FTL", "-B", "-C FTL", "-C"}));
    for (MERNIO_DEVICE_HANDLE device : {a, b, newB})
        MERNIO_Device_Close(device);
}

TEST_F(HandheldDeviceFile, LinesThatAreNotUnderstoodAreSkipped)
{
    const std::string file = fFolder.WriteFile("devices.txt", "firmware 1 2\n"              // before a handheld
                                                              "handheld A extra\n"
                                                              "handheld A\n"
                                                              "handheld A\n"                // twice
                                                              "firmware 1 256\n"
                                                              "remote maybe\n"
                                                              "builtin on wobble 3\n"
                                                              "channel CH7 10 analog constant 1\n"
                                                              "channel CH1 10 laser constant 1\n"
                                                              "channel CH1 -1 analog constant 1\n"
                                                              "channel CH1 10 analog sine 1 1 0\n"
                                                              "colour blue\n"
                                                              "channel CH1 10 analog constant 1\n");
    ASSERT_EQ(MERNIOSim_LoadDeviceFile(file.c_str()), 1);
    EXPECT_EQ(MERNIOSim_GetDeviceFileSkippedLines(), 11);
    MERNIO_DEVICE_HANDLE a = Open("A");
    EXPECT_EQ(Reply(a, 40, {1}), (std::vector<uint8_t>{10, 0, 0, 0}));
    EXPECT_EQ(Reply(a, 16, {}), (std::vector<uint8_t>{16, 0x23, 0x01, 0, 0})) << "the default firmware";
    MERNIO_Device_Close(a);
}

TEST_F(HandheldDeviceFile, TheShippedFileHasATemperatureSensorAMotionDetectorAndTheBuiltInSensor)
{
    const std::string file = TestSourceFolder() + "tests/support/devices/handheld.txt";
    ASSERT_EQ(MERNIOSim_LoadDeviceFile(file.c_str()), 1);
    EXPECT_EQ(MERNIOSim_GetDeviceFileSkippedLines(), 0);
    MERNIO_DEVICE_HANDLE h = Open("Handheld-1");
    ASSERT_NE(h, nullptr);
    EXPECT_EQ(Reply(h, 40, {1}), (std::vector<uint8_t>{10, 0, 0, 0})) << "TMP";
    EXPECT_EQ(Reply(h, 40, {5}), (std::vector<uint8_t>{2, 0, 0, 0})) << "MD";
    const std::vector<int32_t> motion = Measure(h, 0xA2, fClock, 5, 100);
    EXPECT_EQ(motion, (std::vector<int32_t>{0, 1, 0, 1}));
    EXPECT_GT(MERNIO_Device_GetNumMeasurementsAvailable(h, 7), 0);
    std::vector<int32_t> temperature(4);
    ASSERT_EQ(MERNIO_Device_ReadRawMeasurements(h, 1, temperature.data(), nullptr, 4), 2);
    const double volts = MERNIO_Device_ConvertToVoltage(h, 1, temperature[0], 2);
    EXPECT_NEAR(volts, 1.9, 0.001);
    MERNIO_Device_Close(h);
}

TEST_F(HandheldDeviceFile, TheVariablesFileIsReadAtTheStartAndAgainEverySecond)
{
    const std::string file = fFolder.WriteFile("devices.txt", "handheld A\n");
    ScopedVariable devices("MERNIO_SIMULATION_DEVICES", file.c_str());
    fClock.CloseGate();
    ASSERT_EQ(MERNIOSim_StartDeviceFileFromEnvironment(), 1);
    EXPECT_EQ(fNotices, (std::vector<std::string>{"+A", "+A FTL"})) << "read at once";
    fClock.AwaitSleeperAtGate();
    fFolder.WriteFile("devices.txt", "handheld A\nhandheld Bee\n");
    const int64_t before = fClock.Micros();
    for (int i = 0; i < 10; ++i)
        fClock.Step();
    EXPECT_EQ(fClock.Micros() - before, 1000000);
    EXPECT_EQ(fNotices, (std::vector<std::string>{"+A", "+A FTL", "+Bee", "+Bee FTL"}));
    fClock.OpenGate();
    MERNIOSim_StopDeviceFile();
}

TEST_F(HandheldDeviceFile, WithoutTheVariableNothingStarts)
{
    ScopedVariable unset("MERNIO_SIMULATION_DEVICES", "");
    EXPECT_EQ(MERNIOSim_StartDeviceFileFromEnvironment(), 0);
}

namespace
{
// Runs the program on the FTL device and gathers its output; the exit
// status out, -1 when it does not start.
std::string RunOnFTL(MERNIO_DEVICE_HANDLE ftl, const std::string& program, const std::string& arguments,
                     int32_t* status)
{
    std::vector<uint8_t> parameter(512, 0);
    std::copy(program.begin(), program.end(), parameter.begin());
    std::copy(arguments.begin(), arguments.end(), parameter.begin() + 256);
    uint8_t job = 0;
    uint32_t capacity = 1;
    *status = -1;
    if (MERNIO_Device_SendCmdAndGetResponse(ftl, 177, parameter.data(), 512, &job, &capacity, 1000) != 0)
        return std::string();
    std::string output;
    std::vector<uint8_t> reply(4102);
    do
    {
        capacity = uint32_t(reply.size());
        if (MERNIO_Device_SendCmdAndGetResponse(ftl, 178, &job, 1, reply.data(), &capacity, 1000) != 0)
            return output;
        output.append(reply.begin() + 6, reply.begin() + capacity);
    } while (reply[1] != 0);
    *status = reply[0];
    return output;
}
}

TEST_F(HandheldDeviceFile, ItsLinesScriptTheCommandRunner)
{
    const std::string file = fFolder.WriteFile("devices.txt", "handheld A\n"
                                                              "env MANPATH=/x\n"
                                                              "path /opt:/bin\n"
                                                              "battery 42 discharging\n"
                                                              "battery-output charge Power: mains\\n\n"
                                                              "program /opt/hello 3 hi there\\n\n"
                                                              "battery lots charging\n"
                                                              "handheld B\n"
                                                              "fault refused 177\n"
                                                              "fault output-count 5000\n");
    ASSERT_EQ(MERNIOSim_LoadDeviceFile(file.c_str()), 2);
    EXPECT_EQ(MERNIOSim_GetDeviceFileSkippedLines(), 1);
    MERNIO_DEVICE_HANDLE a = MERNIO_Device_Open(fLibrary, "A FTL", MERNIO_OPEN_FTL);
    MERNIO_DEVICE_HANDLE b = MERNIO_Device_Open(fLibrary, "B FTL", MERNIO_OPEN_FTL);
    ASSERT_NE(a, nullptr);
    ASSERT_NE(b, nullptr);
    int32_t status = 0;
    EXPECT_EQ(RunOnFTL(a, "/usr/bin/env", "", &status),
              "HOME=/storage\nPATH=/opt:/bin\nSHELL=/bin/sh\nMANPATH=/x\n");
    EXPECT_EQ(RunOnFTL(a, "/usr/bin/battstat", "-p", &status), "Charge: 42\n");
    EXPECT_EQ(RunOnFTL(a, "/usr/bin/battstat", "-c", &status), "Power: mains\n");
    EXPECT_EQ(RunOnFTL(a, "/opt/hello", "", &status), "hi there\n");
    EXPECT_EQ(status, 3);
    // A bare name is not looked up by the handheld.
    RunOnFTL(a, "hello", "", &status);
    EXPECT_EQ(status, -1);
    RunOnFTL(b, "/usr/bin/env", "", &status);
    EXPECT_EQ(status, -1);
    MERNIO_Device_Close(a);
    MERNIO_Device_Close(b);
}

TEST_F(HandheldDeviceFile, TheRunnerSplitsArgumentsAsAShellDoes)
{
    ASSERT_EQ(MERNIOSim_PlugHandheld("W"), 0);
    MERNIO_DEVICE_HANDLE ftl = MERNIO_Device_Open(fLibrary, "W FTL", MERNIO_OPEN_FTL);
    ASSERT_NE(ftl, nullptr);
    struct Case
    {
        const char* text;
        std::vector<std::string> words;
    };
    const Case cases[] = {
        {"", {}},
        {"  a   b ", {"a", "b"}},
        {" 777 '/s/it'\\''s a; b'", {"777", "/s/it's a; b"}},
        {"''", {""}},
        {"x'y z'w", {"xy zw"}},
        {"a\\ b", {"a b"}},
    };
    int32_t run = 0;
    for (const Case& c : cases)
    {
        // The words name no entries of the handheld's files: "ls" ends
        // with status 1, its words recorded all the same.
        int32_t status = 0;
        RunOnFTL(ftl, "/bin/ls", c.text, &status);
        EXPECT_EQ(status, c.words.empty() ? 0 : 1) << c.text;
        std::vector<std::string> words;
        char word[300];
        for (int32_t w = 1; MERNIOSim_GetShellRunWord("W", run, w, word, sizeof word) >= 0; ++w)
            words.push_back(word);
        EXPECT_EQ(words, c.words) << c.text;
        ++run;
    }
    // An open quote: the shell's complaint and status 2.
    int32_t status = 0;
    EXPECT_EQ(RunOnFTL(ftl, "/bin/rm", "'open", &status), "sh: unterminated quoted string\n");
    EXPECT_EQ(status, 2);
    MERNIO_Device_Close(ftl);
}

namespace
{
TEST_F(HandheldDeviceFile, ItsLinesLayOutTheHandheldsFilesAndTheirFaults)
{
    fFolder.WriteFile("run.gmbl", "run bytes");
    fFolder.WriteFile("logged.gmbl", std::string("logged\0bytes", 12));
    const std::string file = fFolder.WriteFile("devices.txt", "handheld F\n"
                                                              "folder /storage/data/My Runs\n"
                                                              "file run.gmbl /storage/data/My Runs/a run.gmbl\n"
                                                              "file - /storage/data/empty\n"
                                                              "flags 0x12 /storage/data/empty\n"
                                                              "drive 1\n"
                                                              "logged logged.gmbl\n"
                                                              "fault endless-listing\n"
                                                              "file absent.gmbl /storage/data/x\n"
                                                              "drive a/b\n");
    ASSERT_EQ(MERNIOSim_LoadDeviceFile(file.c_str()), 1);
    EXPECT_EQ(MERNIOSim_GetDeviceFileSkippedLines(), 2) << "the unreadable content file and the drive with a /";
    EXPECT_EQ(MERNIOSim_GetHandheldEntryFlags("F", "/storage/data/My Runs"), 0x74);
    EXPECT_EQ(MERNIOSim_GetHandheldEntryFlags("F", "/storage/data/empty"), 0x12);
    EXPECT_EQ(MERNIOSim_GetHandheldEntryFlags("F", "/media/usb1"), 0x74);
    EXPECT_EQ(MERNIOSim_GetHandheldEntryFlags("F", "/storage/data/x"), -1);
    char bytes[32] = {};
    ASSERT_EQ(MERNIOSim_GetHandheldFile("F", "/storage/data/My Runs/a run.gmbl", reinterpret_cast<uint8_t*>(bytes),
                                        sizeof bytes),
              9);
    EXPECT_EQ(std::string(bytes, 9), "run bytes");
    ASSERT_EQ(MERNIOSim_GetHandheldFile("F", "/storage/remote/remote_data.gmbl", reinterpret_cast<uint8_t*>(bytes),
                                        sizeof bytes),
              12);
    EXPECT_EQ(std::string(bytes, 12), std::string("logged\0bytes", 12));

    // The fault: a listing's more-to-come never ends.
    MERNIO_DEVICE_HANDLE ftl = MERNIO_Device_Open(fLibrary, "F FTL", MERNIO_OPEN_FTL);
    ASSERT_NE(ftl, nullptr);
    std::vector<uint8_t> parameter(260, 0);
    std::memcpy(parameter.data(), "/storage", 8);
    for (int32_t offset : {0, 4096, 8192})
    {
        std::memcpy(parameter.data() + 256, &offset, 4);
        std::vector<uint8_t> reply(4100);
        uint32_t capacity = uint32_t(reply.size());
        ASSERT_EQ(MERNIO_Device_SendCmdAndGetResponse(ftl, 164, parameter.data(), 260, reply.data(), &capacity, 1000),
                  MERNIO_SUCCESS);
        EXPECT_EQ(reply[0], 1) << offset;
    }
    MERNIO_Device_Close(ftl);
}
}
