// The simulated interface box's stored runs, driven as the program drives
// them: commands written through a bulk-pipe device over the simulated
// driver, the clock seam moved by the test, the columns read from the
// transfers the device's listener delivers.  Only the test moves the clock,
// so the samples due at each step are known.
#include <gtest/gtest.h>

#include <atomic>
#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include "core/devices/GDeviceIO.h"
#include "core/devices/GUSBBulkPipeDevice.h"
#include "core/foundation/GHooks.h"
#include "core/interfacebox/GTessoraCommon.h"
#include "core/objects/GStdTypes.h"
#include "platform/BulkPipe/BulkPipeSimulation.h"
#include "platform/BulkPipe/SimulatedBulkPipeDriver.h"
#include "platform/BulkPipe/SimulatedInterfaceBox.h"
#include "tests/support/InputRecorder.h"
#include "tests/support/KelmoraTestSupport.h"

namespace box_memory
{
const std::string kNode = "/dev/tlxusb0";
constexpr int kWait = 5000;   // real milliseconds, a bound only

using Bytes = std::vector<uint8_t>;
using Transfers = std::vector<Bytes>;
using Run = SimulatedInterfaceBox::StoredRun;
using Fault = SimulatedInterfaceBox::ColumnFault;

SimulatedSignal Signal(int32_t kind, std::vector<double> values)
{
    SimulatedSignal signal;
    signal.kind = kind;
    signal.values = std::move(values);
    return signal;
}

SimulatedSignal Ramp(double start, double slope) { return Signal(SimulatedSignal::kRamp, {start, slope}); }

// Ramps from the box's time 0 whose 0-5 V or +-10 V reading of sample k at
// period P is first + perSample x k.
SimulatedSignal Ramp5(double first, double perSample, double period)
{
    return Ramp(first * 5.0 / 4095.0, perSample * 5.0 / 4095.0 / period);
}
SimulatedSignal Ramp10(double first, double perSample, double period)
{
    return Ramp(-10.0 + first * 20.0 / 4095.0, perSample * 20.0 / 4095.0 / period);
}

size_t Size(const Transfers& transfers)
{
    size_t size = 0;
    for (const Bytes& transfer : transfers)
        size += transfer.size();
    return size;
}

std::vector<size_t> Sizes(const Transfers& transfers)
{
    std::vector<size_t> sizes;
    for (const Bytes& transfer : transfers)
        sizes.push_back(transfer.size());
    return sizes;
}

// The big-endian fields of that width, the transfers joined.
std::vector<uint32_t> Fields(const Transfers& transfers, int width)
{
    Bytes bytes;
    for (const Bytes& transfer : transfers)
        bytes.insert(bytes.end(), transfer.begin(), transfer.end());
    EXPECT_EQ(bytes.size() % size_t(width), 0u);
    std::vector<uint32_t> fields;
    for (size_t at = 0; at + size_t(width) <= bytes.size(); at += size_t(width))
    {
        uint32_t value = 0;
        for (int i = 0; i < width; ++i)
            value = value << 8 | bytes[at + size_t(i)];
        fields.push_back(value);
    }
    return fields;
}

std::string Text(const Transfers& transfers)
{
    std::string text;
    for (const Bytes& transfer : transfers)
        text.append(transfer.begin(), transfer.end());
    return text;
}

// The box's node opened through the driver seam as a raw bulk-pipe device
// whose listener input is recorded, on a clock only the test moves; the
// box's time is 0 at the start.
class BoxMemoryTest : public testing::Test
{
protected:
    BoxMemoryTest()
    {
        SetClockHook([now = fNow] { return now->load(); });
        fDriver.AddNode(kNode);
        fDriver.SetReadTimeOutOverride(0);
        fBox = std::make_unique<SimulatedInterfaceBox>(fDriver, kNode);
        fDevice = std::make_unique<GUSBBulkPipeDevice>(kStdTypeDeviceIOUSBTessora, nullptr,
                                                       GPortRef(2, Wide(kNode), L"Box 0", 2295, 1));
        fDevice->SetEndpoints(0x82, 2);
        fDevice->SetPacketMode(false);
        fDevice->SetReadCallback(&InputRecorder::Callback, &fRecorder);
        EXPECT_EQ(fDevice->Open(nullptr), 0);
    }
    ~BoxMemoryTest() override
    {
        fDevice.reset();
        fBox.reset();
        SetClockHook(nullptr);
    }

    void Write(const std::string& command)
    {
        uint32_t count = uint32_t(command.size());
        EXPECT_EQ(fDevice->Write(reinterpret_cast<const uint8_t*>(command.data()), &count), 0) << command;
        EXPECT_EQ(count, command.size()) << command;
    }
    void Advance(int milliseconds) { *fNow += int64_t(milliseconds) * 1000; }
    // The transfers that came since the last call, once the box's sampling
    // thread has looked at the clock as it is now and the listener has taken
    // all the box sent.
    Transfers Arrived()
    {
        EXPECT_TRUE(fBox->WaitForSamplerPass(kWait));
        EXPECT_TRUE(fDriver.WaitForReaderWaiting(kNode, kWait));
        const Transfers chunks = fRecorder.Chunks();
        const Transfers fresh(chunks.begin() + long(fSeen), chunks.end());
        fSeen = chunks.size();
        return fresh;
    }
    // What one g\r brings.
    Transfers Get()
    {
        Write(kTessoraGetDataCommand);
        return Arrived();
    }
    // CH1 0-5 V and CH2 +-10 V: at P = 0.002 s from the box's time 0,
    // sample k reads 80 k and 3000 - 40 k.
    void TwoRampChannels()
    {
        fBox->SetChannel(1, 0, Ramp5(0, 80, 0.002));
        fBox->SetChannel(2, 0, Ramp10(3000, -40, 0.002));
        Write(MakeChannelSetupCommand(1, 14));
        Write(MakeChannelSetupCommand(2, 2));
    }
    // Runs the clock until the run of that period and points is complete.
    void RunToTheEnd(int periodMilliseconds, int points)
    {
        Advance(periodMilliseconds * (points - 1));
        Arrived();
        ASSERT_EQ(fBox->GetStoredRun(), Run::kComplete);
    }

    ScopedTopLevelFolder fTop{TestTopLevelFolder()};
    std::shared_ptr<std::atomic<int64_t>> fNow = std::make_shared<std::atomic<int64_t>>(1700000000000000);
    SimulatedBulkPipeDriver fDriver;
    std::unique_ptr<SimulatedInterfaceBox> fBox;
    InputRecorder fRecorder;
    std::unique_ptr<GUSBBulkPipeDevice> fDevice;
    size_t fSeen = 0;
};

std::vector<uint32_t> Expected(size_t points, double start, double slope, size_t first = 0)
{
    std::vector<uint32_t> values;
    for (size_t k = first; k < first + points; ++k)
        values.push_back(uint32_t(std::lround(start + slope * double(k))));
    return values;
}

// 40 points of two voltage channels: "g\r" gets nothing while the run goes
// on; then a column each, 2 bytes a point in transfers of 64 and the rest,
// each value that of its sample's due time; the time column 4 bytes a point
// in 0.1 ms; then nothing more.
TEST_F(BoxMemoryTest, AStoredRunOfTwoChannelsSendsAColumnEachThenTheTimes)
{
    TwoRampChannels();
    Write(kTessoraBinaryModeCommand);
    EXPECT_EQ(fBox->GetStoredRun(), Run::kIdle);
    Write(MakeCollectCommand(0.002, 40));
    EXPECT_EQ(fBox->GetStoredRun(), Run::kSampling);
    EXPECT_FALSE(fBox->IsSampling()) << "no real-time sampling";

    Advance(40);
    EXPECT_TRUE(Get().empty()) << "the run is still going";
    EXPECT_EQ(fBox->StoredPointsTaken(), 21);
    Advance(37);
    EXPECT_TRUE(Get().empty()) << "sample 39 is due at 78 ms";
    EXPECT_EQ(fBox->StoredPointsTaken(), 39);
    Advance(1);
    EXPECT_TRUE(Arrived().empty()) << "a run sends nothing by itself";
    EXPECT_EQ(fBox->GetStoredRun(), Run::kComplete);
    EXPECT_EQ(fBox->StoredPointsTaken(), 40);
    EXPECT_EQ(fBox->ColumnsSent(), 0);

    const Transfers first = Get();
    EXPECT_EQ(Sizes(first), (std::vector<size_t>{64, 16}));
    std::vector<uint32_t> shifted;
    for (uint32_t reading : Expected(40, 0.0, 80))
        shifted.push_back(reading << 4);
    EXPECT_EQ(Fields(first, 2), shifted);
    const Transfers second = Get();
    shifted.clear();
    for (uint32_t reading : Expected(40, 3000, -40))
        shifted.push_back(reading << 4);
    EXPECT_EQ(Fields(second, 2), shifted);
    const Transfers time = Get();
    EXPECT_EQ(Sizes(time), (std::vector<size_t>{64, 64, 32}));
    EXPECT_EQ(Fields(time, 4), Expected(40, 0.0, 20.0)) << "times, not steps";
    EXPECT_EQ(fBox->ColumnsSent(), 3);
    EXPECT_TRUE(Get().empty()) << "after the last column";
    EXPECT_EQ(fBox->ColumnsSent(), 3);
}

// s{6,0} in the middle of a stored run: the samples due by then are taken
// and kept as the complete run, its columns as long as what was sampled; a
// stop before the first sample of a run waiting for its trigger keeps none.
TEST_F(BoxMemoryTest, AStopInTheMiddleOfAStoredRunKeepsTheSamplesTakenUntilThen)
{
    TwoRampChannels();
    Write(kTessoraBinaryModeCommand);
    Write(MakeCollectCommand(0.002, 40));
    Advance(30);
    Write(kTessoraStopSamplingCommand);
    EXPECT_EQ(fBox->GetStoredRun(), Run::kComplete);
    EXPECT_EQ(fBox->StoredPointsTaken(), 16) << "samples 0 to 15, due by 30 ms";
    Advance(40);
    EXPECT_EQ(fBox->StoredPointsTaken(), 16) << "nothing sampled after the stop";
    std::vector<uint32_t> shifted;
    for (uint32_t reading : Expected(16, 0.0, 80))
        shifted.push_back(reading << 4);
    EXPECT_EQ(Fields(Get(), 2), shifted);
    shifted.clear();
    for (uint32_t reading : Expected(16, 3000, -40))
        shifted.push_back(reading << 4);
    EXPECT_EQ(Fields(Get(), 2), shifted);
    EXPECT_EQ(Fields(Get(), 4), Expected(16, 0.0, 20.0));
    EXPECT_TRUE(Get().empty()) << "after the last column";

    Write(MakeTriggeredCollectCommand(0.002, 40, 2, 1, 4.9, 10, false));
    ASSERT_EQ(fBox->GetStoredRun(), Run::kWaitingForTrigger);
    Advance(10);
    Write(kTessoraStopSamplingCommand);
    EXPECT_EQ(fBox->GetStoredRun(), Run::kIdle) << "a run still waiting for its trigger is dropped";
    EXPECT_TRUE(Get().empty());
}

// A count channel stores 4 bytes a point and a motion detector 2.
TEST_F(BoxMemoryTest, ColumnFieldsHaveTheWidthsOfTheirChannels)
{
    fBox->SetChannel(5, 0, Signal(SimulatedSignal::kConstant, {1.0}));
    fBox->SetChannel(6, 0, Ramp(10.0, 100.0));
    Write(MakeChannelSetupCommand(5, 1));
    Write(MakeDigitalCountSetupCommand(6));
    Write(kTessoraBinaryModeCommand);
    Write(MakeCollectCommand(0.01, 5));
    RunToTheEnd(10, 5);
    EXPECT_EQ(Fields(Get(), 2), std::vector<uint32_t>(5, 3644));
    EXPECT_EQ(Fields(Get(), 4), (std::vector<uint32_t>{10, 11, 12, 13, 14}));
    EXPECT_EQ(Fields(Get(), 4), (std::vector<uint32_t>{0, 100, 200, 300, 400}));
}

// A run of 10 points, 30 % before the trigger, threshold 1990: rising on
// readings 80 k it triggers at sample 25, falling on 4000 - 80 k at sample
// 26; the three
// samples before the trigger and seven from it on are kept, the time column
// counted from the first kept.
TEST_F(BoxMemoryTest, ATriggeredRunKeepsThePointsBeforeTheTrigger)
{
    struct Case
    {
        int code;
        double start;
        double slope;
        size_t trigger;
    };
    for (const Case& c : {Case{2, 0, 80, 25}, Case{3, 4000, -80, 26}})
    {
        *fNow = 1700000000000000;   // the box's time 0
        fBox->SetChannel(1, 0, Ramp5(c.start, c.slope, 0.01));
        Write(MakeChannelSetupCommand(1, 14));
        Write(kTessoraBinaryModeCommand);
        // Between the readings 1990 and 1991, in volts.
        Write(MakeTriggeredCollectCommand(0.01, 10, c.code, 1, 1990.5 * 5.0 / 4095.0, 30, false));
        EXPECT_EQ(fBox->GetStoredRun(), Run::kWaitingForTrigger) << c.code;
        Advance(int(c.trigger) * 10 - 10);
        EXPECT_TRUE(Get().empty()) << c.code;
        EXPECT_EQ(fBox->GetStoredRun(), Run::kWaitingForTrigger) << c.code;
        EXPECT_EQ(fBox->StoredPointsTaken(), 3) << c.code;
        Advance(10);
        Arrived();
        EXPECT_EQ(fBox->GetStoredRun(), Run::kSampling) << c.code;
        EXPECT_EQ(fBox->StoredPointsTaken(), 4) << c.code;
        RunToTheEnd(10, 7);
        std::vector<uint32_t> kept;
        for (uint32_t reading : Expected(10, c.start, c.slope, c.trigger - 3))
            kept.push_back(reading << 4);
        EXPECT_EQ(Fields(Get(), 2), kept) << c.code;
        EXPECT_EQ(Fields(Get(), 4), Expected(10, 0, 100)) << c.code;
        Write(kTessoraTextModeCommand);
        fBox->ClearLog();
        Write("s{3,-1}\r");
        EXPECT_EQ(fBox->GetStoredRun(), Run::kWaitingForTrigger) << "the repeat keeps the trigger";
        Write(kTessoraStopSamplingCommand);
        EXPECT_EQ(fBox->GetStoredRun(), Run::kIdle) << "a stop drops a run not yet complete";
        // The values once more, the run repeated from the box's time 0 in
        // text.
        *fNow = 1700000000000000;
        Write("s{3,-1}\r");
        Advance(int(c.trigger) * 10 + 60);
        Arrived();
        ASSERT_EQ(fBox->GetStoredRun(), Run::kComplete) << c.code;
        std::vector<double> values;
        for (uint32_t reading : Expected(10, c.start, c.slope, c.trigger - 3))
            values.push_back(reading);
        EXPECT_EQ(Text(Get()), SimulatedInterfaceBox::FormatReply(values)) << c.code;
        EXPECT_EQ(Text(Get()), SimulatedInterfaceBox::FormatReply({0, 0.01, 0.02, 0.03, 0.04, 0.05, 0.06, 0.07,
                                                                    0.08, 0.09}))
            << c.code;
        Write(kTessoraResetCommand);
        EXPECT_EQ(fBox->GetStoredRun(), Run::kIdle);
        EXPECT_TRUE(Get().empty()) << "a reset drops the memory";
    }
}

// s{3,-1} starts a new run of the last set-up taken from now: the values
// those of the new run's times; a refused set-up between changes nothing.
TEST_F(BoxMemoryTest, RepeatingTheLastSetUpRunsItAgainFromNow)
{
    testing::internal::CaptureStderr();
    Write(kTessoraRestartStoredCollectCommand);
    EXPECT_EQ(fBox->GetStoredRun(), Run::kIdle);
    ASSERT_FALSE(fBox->Log().empty());
    EXPECT_NE(fBox->Log().back().note, "") << "nothing to repeat yet";

    TwoRampChannels();
    Write(kTessoraBinaryModeCommand);
    Write(MakeCollectCommand(0.002, 4));
    RunToTheEnd(2, 4);
    EXPECT_EQ(Fields(Get(), 2).size(), 4u);
    Write(MakeCollectCommand(0.002, 7000));   // 14000 points on two channels
    EXPECT_EQ(fBox->GetStoredRun(), Run::kComplete) << "the refused set-up leaves the run";
    EXPECT_EQ(fBox->ColumnsSent(), 1);

    Advance(40);   // the ramps' sample 23 onwards
    Write(kTessoraRestartStoredCollectCommand);
    EXPECT_EQ(fBox->GetStoredRun(), Run::kSampling);
    EXPECT_EQ(fBox->ColumnsSent(), 0);
    EXPECT_EQ(fBox->Log().back().note, "");
    RunToTheEnd(2, 4);
    std::vector<uint32_t> shifted;
    for (uint32_t reading : Expected(4, 0.0, 80, 23))
        shifted.push_back(reading << 4);
    EXPECT_EQ(Fields(Get(), 2), shifted);
    Get();
    EXPECT_EQ(Fields(Get(), 4), (std::vector<uint32_t>{0, 20, 40, 60}));
    testing::internal::GetCapturedStderr();
}

// The memory holds 12287 points over the channels in use (a run without a
// channel counts as one): a set-up beyond it is refused with a note in its
// log entry and a line on standard error, and starts no run.
TEST_F(BoxMemoryTest, ASetUpBeyondTheMemoryIsRefused)
{
    struct Case
    {
        int channels;
        uint32_t points;
        bool taken;
    };
    const std::vector<Case> cases = {{1, 12287, true}, {1, 12288, false}, {2, 6143, true},
                                     {2, 6144, false}, {3, 4096, false},  {0, 12288, false}};
    for (const Case& c : cases)
    {
        for (int index = 1; index <= 3; ++index)
            Write(index <= c.channels ? MakeChannelSetupCommand(index, 14) : MakeChannelOffCommand(index));
        testing::internal::CaptureStderr();
        Write(MakeCollectCommand(0.0001, c.points));
        const std::string told = testing::internal::GetCapturedStderr();
        const std::string note = fBox->Log().back().note;
        EXPECT_EQ(fBox->GetStoredRun(), c.taken ? Run::kSampling : Run::kIdle) << c.channels << " x " << c.points;
        EXPECT_EQ(note.empty(), c.taken) << c.channels << " x " << c.points;
        EXPECT_EQ(told.find("collect command refused") != std::string::npos, !c.taken) << told;
        if (!c.taken)
        {
            EXPECT_NE(note.find("12287"), std::string::npos) << note;
        }
        Write(kTessoraResetCommand);
    }
    // Nor a set-up of another form: a digital trigger, an unknown code.
    for (const std::string& command : {MakeTriggeredCollectCommand(0.001, 10, 2, 6, 0, 0, true),
                                       MakeTriggeredCollectCommand(0.001, 10, 4, 1, 0, 0, false)})
    {
        testing::internal::CaptureStderr();
        Write(command);
        testing::internal::GetCapturedStderr();
        EXPECT_EQ(fBox->GetStoredRun(), Run::kIdle) << command;
        EXPECT_NE(fBox->Log().back().note, "") << command;
    }
}

// Each fault shapes the next column only, in binary and in text.
TEST_F(BoxMemoryTest, ColumnFaultsShortenEmptyOrLeaveOutTheNextColumn)
{
    struct Case
    {
        Fault fault;
        size_t points;
        bool binary;
        std::vector<size_t> first;   // the bytes the first g\r brings
        std::vector<size_t> second;  // and the second
    };
    // 40 points: CH1 80 bytes, the time column 160; in text 14 x n + 5.
    const std::vector<Case> cases = {
        {Fault::kShort, 3, true, {64, 10}, {64, 64, 32}},
        {Fault::kShort, 50, true, {}, {64, 64, 32}},
        {Fault::kEmpty, 0, true, {}, {64, 64, 32}},
        {Fault::kEmpty, 0, false, {5}, {14 * 40 + 5}},
        {Fault::kShort, 38, false, {14 * 2 + 5}, {14 * 40 + 5}},
        {Fault::kAbsent, 0, true, {}, {64, 64, 32}},
    };
    fBox->SetChannel(1, 0, Ramp5(0, 80, 0.002));
    Write(MakeChannelSetupCommand(1, 14));
    for (const Case& c : cases)
    {
        const int at = int(&c - cases.data());
        Write(c.binary ? kTessoraBinaryModeCommand : kTessoraTextModeCommand);
        Write(MakeCollectCommand(0.002, 40));
        RunToTheEnd(2, 40);
        fBox->SetColumnFault(c.fault, c.points);
        size_t total = 0;
        for (size_t size : c.first)
            total += size;
        const Transfers first = Get();
        EXPECT_EQ(Size(first), total) << at;
        if (c.binary && c.fault == Fault::kShort && total > 0)
        {
            EXPECT_EQ(Fields(first, 2).back(), 80u * 36 << 4) << "the last points left out";
        }
        if (!c.binary && c.fault == Fault::kEmpty)
        {
            EXPECT_EQ(Text(first), SimulatedInterfaceBox::FormatReply({})) << at;
        }
        total = 0;
        for (size_t size : c.second)
            total += size;
        EXPECT_EQ(Size(Get()), total) << at << ": the fault is gone";
        EXPECT_EQ(fBox->ColumnsSent(), 2) << at;
    }
}

// The device file's column fault and log lines: the first column short,
// the log telling the run.
TEST(BoxMemoryFileTest, TheFilesColumnFaultShortensTheFirstColumn)
{
    auto now = std::make_shared<std::atomic<int64_t>>(1700000000000000);
    SetClockHook([now] { return now->load(); });
    {
        ScopedTopLevelFolder top(TestTopLevelFolder());
        TempFolder temporary;
        TempFolder files;
        ScopedVariable temporaryFolder("TMPDIR", temporary.Path().c_str());
        const std::string file = files.WriteFile("boxes.txt", "box /dev/tlxusb0\n"
                                                              "channel 1 0 ramp 1 0\n"
                                                              "log\n"
                                                              "fault column-short 2\n");
        ScopedVariable variable("BULKPIPE_SIMULATION_DEVICES", file.c_str());
        std::unique_ptr<BulkPipeSimulation> simulation = StartBulkPipeSimulation();
        ASSERT_NE(simulation, nullptr);
        simulation->SetReadTimeOutOverride(0);
        ASSERT_EQ(GUSBBulkPipeDevice::GetListOfAvailableDevices(2295, 1), std::vector<cppstring>{Wide(kNode)});
        SimulatedInterfaceBox* box = simulation->Box(kNode);
        ASSERT_NE(box, nullptr);
        InputRecorder recorder;
        GUSBBulkPipeDevice device(kStdTypeDeviceIOUSBTessora, nullptr, GPortRef(2, Wide(kNode), L"Box 0", 2295, 1));
        device.SetEndpoints(0x82, 2);
        device.SetPacketMode(false);
        device.SetReadCallback(&InputRecorder::Callback, &recorder);
        ASSERT_EQ(device.Open(nullptr), 0);
        testing::internal::CaptureStderr();
        for (const std::string& command :
             {MakeChannelSetupCommand(1, 14), std::string(kTessoraBinaryModeCommand), MakeCollectCommand(0.5, 5)})
            ASSERT_EQ(device.Write(command.c_str()), 0);
        *now += 2000000;
        EXPECT_TRUE(box->WaitForSamplerPass(kWait));
        for (int column = 0; column < 2; ++column)
            ASSERT_EQ(device.Write(kTessoraGetDataCommand), 0);
        EXPECT_TRUE(box->WaitForSamplerPass(kWait));
        ASSERT_TRUE(simulation->WaitForReaderWaiting(kNode, kWait));
        const std::string told = testing::internal::GetCapturedStderr();
        // 1 V: 819 in the top bits; 3 of 5 points, then the 5 times.
        EXPECT_EQ(recorder.Chunks(), (Transfers{Bytes{0x33, 0x30, 0x33, 0x30, 0x33, 0x30},
                                                Bytes{0, 0, 0, 0, 0, 0, 0x13, 0x88, 0, 0, 0x27, 0x10, 0, 0, 0x3a,
                                                      0x98, 0, 0, 0x4e, 0x20}}));
        EXPECT_NE(told.find(": stored run starts, 5 points every 0.5 s\n"), std::string::npos) << told;
        EXPECT_NE(told.find("at 2000 ms: stored run complete\n"), std::string::npos) << told;
    }
    SetClockHook(nullptr);
}
}   // namespace box_memory
