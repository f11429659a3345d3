// The simulated interface box's real-time sampling, driven as the program
// drives it: commands written through a bulk-pipe device over the simulated
// driver, the clock seam moved by the test, the records read from the
// transfers the device's listener delivers.  Only the test moves the clock
// (no sleep hook), so the records due at each step are known.
#include <gtest/gtest.h>

#include <atomic>
#include <cmath>
#include <initializer_list>
#include <memory>
#include <string>
#include <vector>

#include "core/devices/GDeviceIO.h"
#include "core/devices/GUSBBulkPipeDevice.h"
#include "core/foundation/GHooks.h"
#include "core/interfacebox/GTessoraCommon.h"
#include "core/interfacebox/GUSBTessoraDevice.h"
#include "core/objects/GStdTypes.h"
#include "platform/BulkPipe/BulkPipeSimulation.h"
#include "platform/BulkPipe/SimulatedBulkPipeDriver.h"
#include "platform/BulkPipe/SimulatedInterfaceBox.h"
#include "tests/support/InputRecorder.h"
#include "tests/support/KelmoraTestSupport.h"

namespace box_sampling
{
const std::string kNode = "/dev/tlxusb0";
constexpr int kWait = 5000;   // real milliseconds, a bound only

using Bytes = std::vector<uint8_t>;
using Transfers = std::vector<Bytes>;

SimulatedSignal Signal(int32_t kind, std::vector<double> values)
{
    SimulatedSignal signal;
    signal.kind = kind;
    signal.values = std::move(values);
    return signal;
}

SimulatedSignal Constant(double value) { return Signal(SimulatedSignal::kConstant, {value}); }

// The value big-endian in that many bytes.
Bytes Be(uint32_t value, int size)
{
    Bytes bytes;
    for (int shift = 8 * (size - 1); shift >= 0; shift -= 8)
        bytes.push_back(uint8_t(value >> shift));
    return bytes;
}

Bytes Cat(std::initializer_list<Bytes> parts)
{
    Bytes bytes;
    for (const Bytes& part : parts)
        bytes.insert(bytes.end(), part.begin(), part.end());
    return bytes;
}

// A 64-byte transfer: each record at the start of its 16-byte sub-packet.
Bytes Packet(const std::vector<Bytes>& records)
{
    Bytes packet;
    for (const Bytes& record : records)
    {
        packet.insert(packet.end(), record.begin(), record.end());
        packet.resize(packet.size() + 16 - record.size(), 0);
    }
    packet.resize(64, 0);
    return packet;
}

// A 12-bit reading in the top bits of a 2-byte word.
Bytes Word12(uint32_t reading) { return Be(reading << 4, 2); }

// The box's node opened through the driver seam as a raw bulk-pipe device
// whose listener input is recorded, on a clock only the test moves.
class BoxSamplingTest : public testing::Test
{
protected:
    BoxSamplingTest()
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
    ~BoxSamplingTest() override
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
    // all it sent.
    Transfers Arrived()
    {
        EXPECT_TRUE(fBox->WaitForSamplerPass(kWait));
        EXPECT_TRUE(fDriver.WaitForReaderWaiting(kNode, kWait));
        const Transfers chunks = fRecorder.Chunks();
        const Transfers fresh(chunks.begin() + long(fSeen), chunks.end());
        fSeen = chunks.size();
        return fresh;
    }
    // Binary output and one 0-5 V channel, CH1, on a ramp of 0.4 V a second
    // from the box's making: with P = 0.5, record k of a run started at 0 s
    // holds round(163.8 x k).
    void OneRampChannel()
    {
        fBox->SetChannel(1, 0, Signal(SimulatedSignal::kRamp, {0.0, 0.4}));
        Write("s{1,1,14}\r");
        Write(kTessoraBinaryModeCommand);
    }

    ScopedTopLevelFolder fTop{TestTopLevelFolder()};
    std::shared_ptr<std::atomic<int64_t>> fNow = std::make_shared<std::atomic<int64_t>>(1700000000000000);
    SimulatedBulkPipeDriver fDriver;
    std::unique_ptr<SimulatedInterfaceBox> fBox;
    InputRecorder fRecorder;
    std::unique_ptr<GUSBBulkPipeDevice> fDevice;
    size_t fSeen = 0;
};

// A 0-5 V list, a +-10 V, a motion detector and a count channel (CH3 set up
// and turned off again, CH4 never set up): one field each in channel order,
// then the step; each record's values are those of its own due time.
TEST_F(BoxSamplingTest, ARecordHoldsAFieldPerChannelInUseAndTheStep)
{
    fBox->SetChannel(1, 0, Signal(SimulatedSignal::kList, {1.0, 2.0}));
    fBox->SetChannel(2, 0, Constant(-2.5));
    fBox->SetChannel(3, 0, Constant(4.0));
    fBox->SetChannel(5, 0, Constant(1.0));
    fBox->SetChannel(6, 0, Signal(SimulatedSignal::kRamp, {10.0, 100.0}));
    for (const char* setup : {"s{1,1,14}\r", "s{1,2,2}\r", "s{1,3,14}\r", "s{1,3,0}\r", "s{1,11,1}\r", "s{1,12,15}\r"})
        Write(setup);
    EXPECT_EQ(fBox->ChannelOperation(3), 0);
    EXPECT_EQ(fBox->ChannelOperation(6), 15);
    EXPECT_FALSE(fBox->IsBinary()) << "the box starts in text";
    Write(kTessoraBinaryModeCommand);
    EXPECT_TRUE(fBox->IsBinary());
    EXPECT_FALSE(fBox->IsSamplerRunning()) << "no thread before the first run";

    Advance(1000);
    Write(MakeRealTimeCollectCommand(0.25));
    EXPECT_TRUE(fBox->IsSampling());
    EXPECT_EQ(fBox->SamplingPeriod(), 0.25);
    // 1 V, 2 V alternately: 819, 1638; -2.5 V on +-10 V: 1536; 1 m: 3644
    // echo units; the count 10 + 100 x seconds.
    auto record = [](uint32_t list, uint32_t count, uint32_t step) {
        return Cat({Word12(list), Word12(1536), Be(3644, 2), Be(count, 4), Be(step, 4)});
    };
    EXPECT_EQ(Arrived(), Transfers{Packet({record(819, 110, 0)})});
    Advance(249);
    EXPECT_TRUE(Arrived().empty()) << "record 1 is due at 250 ms";
    // Records 1 and 2 both due, sent together, each with its own time's count.
    Advance(351);
    EXPECT_EQ(Arrived(), Transfers{Packet({record(1638, 135, 2500), record(819, 160, 2500)})});
    EXPECT_EQ(fBox->RecordsSent(), 3);
}

// Each field held to its range; the 12-bit readings rounded, counts
// truncated.
TEST_F(BoxSamplingTest, FieldsAreHeldToTheirRanges)
{
    struct Case
    {
        int operation;
        double signal;
        Bytes field;
    };
    const std::vector<Case> cases = {
        {14, 6.0, Word12(4095)},   {14, -1.0, Word12(0)},       {10, 2.5, Word12(2048)},
        {2, 12.0, Word12(4095)},   {2, -11.0, Word12(0)},       {2, 0.0, Word12(2048)},
        {1, 20.0, Be(65535, 2)},   {1, -1.0, Be(0, 2)},         {16, 5e9, Be(0xFFFFFFFF, 4)},
        {20, -3.0, Be(0, 4)},      {16, 7.9, Be(7, 4)},
    };
    Write(kTessoraBinaryModeCommand);
    for (const Case& c : cases)
    {
        fBox->SetChannel(2, 0, Constant(c.signal));
        Write(MakeCommandString({1, 2, double(c.operation)}));
        Write(MakeRealTimeCollectCommand(0.1));
        EXPECT_EQ(Arrived(), Transfers{Packet({Cat({c.field, Be(0, 4)})})}) << c.operation << " " << c.signal;
        Write(kTessoraStopSamplingCommand);
    }
}

// The records due at once fill sub-packets in order, four to a transfer,
// the unused sub-packets zero.
TEST_F(BoxSamplingTest, RecordsDueTogetherFillTransfersFourAtATime)
{
    OneRampChannel();
    Write(MakeRealTimeCollectCommand(0.5));
    const uint32_t step = 5000;
    auto record = [&](uint32_t k) { return Cat({Word12(uint32_t(std::lround(163.8 * k))), Be(k == 0 ? 0 : step, 4)}); };
    EXPECT_EQ(Arrived(), Transfers{Packet({record(0)})});
    uint32_t next = 1;
    for (uint32_t due = 1; due <= 5; ++due)
    {
        Advance(int(due) * 500);
        Transfers expected;
        std::vector<Bytes> packet;
        for (uint32_t k = next; k < next + due; ++k)
        {
            packet.push_back(record(k));
            if (packet.size() == 4)
                expected.push_back(Packet(packet)), packet.clear();
        }
        if (!packet.empty())
            expected.push_back(Packet(packet));
        EXPECT_EQ(Arrived(), expected) << due << " records due";
        next += due;
    }
    EXPECT_EQ(fBox->RecordsSent(), int64_t(next));
}

// The program's own device keeps one record per sub-packet in use.
TEST_F(BoxSamplingTest, TheProgramsDeviceTakesARecordFromEachSubPacket)
{
    fDevice.reset();
    GUSBTessoraDevice device(kStdTypeDeviceIOUSBTessora, nullptr, GPortRef(2, Wide(kNode), L"Box 0", 2295, 1));
    ASSERT_EQ(device.Open(nullptr), 0);
    bool text = false;
    int32_t values = 1;   // one 2-byte field, then the 4-byte step
    EXPECT_EQ(device.Message(kMsgDeviceSetTextMode, &text), 0);
    EXPECT_EQ(device.Message(kMsgDeviceSetSubPacketMode, nullptr), 0);
    device.Message(kMsgDeviceSetSubPacketValues, &values);
    fBox->SetChannel(1, 0, Signal(SimulatedSignal::kList, {1.0, 2.0, 3.0, 4.0, 5.0}));
    for (const char* command : {"s{1,1,14}\r", "s{4,0,-1,2}\r", "s{4,1,0}\r", "s{3,0.25,-1,0}\r"})
        ASSERT_EQ(device.Write(command), 0) << command;
    EXPECT_EQ(fBox->Packing(), 2.0);
    EXPECT_TRUE(fBox->IsBinary()) << "s{4,1,...} (the motion detector's temperature) is logged only";
    Advance(1000);
    EXPECT_TRUE(fBox->WaitForSamplerPass(kWait));
    ASSERT_TRUE(fDriver.WaitForReaderWaiting(kNode, kWait));
    ASSERT_EQ(device.BytesAvailable(), 5 * 6);
    Bytes kept(30);
    int32_t read = 30;
    ASSERT_EQ(device.Read(kept.data(), &read, 30), 0);
    ASSERT_EQ(read, 30);
    Bytes expected;
    const uint32_t readings[] = {819, 1638, 2457, 3276, 4095};
    for (int k = 0; k < 5; ++k)
        expected = Cat({expected, Word12(readings[k]), Be(k == 0 ? 0 : 2500, 4)});
    EXPECT_EQ(kept, expected);
}

// In text output each record is a reply of its readings in volts and its
// step in seconds.
TEST_F(BoxSamplingTest, InTextEachRecordIsAReply)
{
    fBox->SetChannel(1, 0, Constant(1.0));
    fBox->SetChannel(2, 0, Constant(-2.5));
    Write("s{1,1,14}\r");
    Write("s{1,2,2}\r");
    Write(kTessoraBinaryModeCommand);
    Write(kTessoraTextModeCommand);
    EXPECT_FALSE(fBox->IsBinary());
    Write(MakeRealTimeCollectCommand(0.02));
    Advance(40);
    std::string text;
    for (const Bytes& chunk : Arrived())
        text.append(chunk.begin(), chunk.end());
    // The 12-bit readings 819 and 1536 as the volts they stand for.
    const double first = 819 * 5.0 / 4095.0;
    const double second = 1536 * 20.0 / 4095.0 - 10.0;
    EXPECT_EQ(text, SimulatedInterfaceBox::FormatReply({first, second, 0}) +
                        SimulatedInterfaceBox::FormatReply({first, second, 0.02}) +
                        SimulatedInterfaceBox::FormatReply({first, second, 0.02}));
}

// f = 3: the motion detector's field holds its reading in records 0, 3, 6.
TEST_F(BoxSamplingTest, AnUndersampledMotionDetectorReadsEveryFthRecord)
{
    fBox->SetChannel(5, 0, Constant(1.0));
    Write("s{1,11,1}\r");
    Write(MakeMotionDetectorUndersampleCommand(5, 3));
    Write(kTessoraBinaryModeCommand);
    Write(MakeRealTimeCollectCommand(0.1));
    std::vector<Bytes> records;
    for (int k = 0; k < 8; ++k)
        records.push_back(Cat({Be(k % 3 == 0 ? 3644 : 0, 2), Be(k == 0 ? 0 : 1000, 4)}));
    EXPECT_EQ(Arrived(), Transfers{Packet({records[0]})});
    Advance(700);
    EXPECT_EQ(Arrived(), (Transfers{Packet({records[1], records[2], records[3], records[4]}),
                                    Packet({records[5], records[6], records[7]})}));
}

// s{6,0} and s{0} each end the run: nothing more while the clock moves; a
// new run numbers its records from 0 again.
TEST_F(BoxSamplingTest, AStopEndsTheRunAndANewRunStartsAtRecordZero)
{
    OneRampChannel();
    for (const std::string stop : {kTessoraStopSamplingCommand, kTessoraResetCommand})
    {
        *fNow = 1700000000000000;   // the ramp at 0 V
        Write(MakeRealTimeCollectCommand(0.5));
        EXPECT_EQ(Arrived(), Transfers{Packet({Cat({Word12(0), Be(0, 4)})})}) << stop;
        Advance(500);
        EXPECT_EQ(Arrived(), Transfers{Packet({Cat({Word12(164), Be(5000, 4)})})}) << stop;
        Write(stop);
        EXPECT_FALSE(fBox->IsSampling()) << stop;
        Advance(5000);
        EXPECT_TRUE(Arrived().empty()) << stop;
        EXPECT_EQ(fBox->RecordsSent(), 2) << stop;
        EXPECT_TRUE(fBox->IsSamplerRunning()) << "the thread idles";
    }
}

// Record 2 with step 0, records 3 and 4 not sent, in each run; silence lets
// the records due meanwhile go unsent and the run goes on.
TEST_F(BoxSamplingTest, FaultsZeroAStepDropRecordsAndSilenceTheOutput)
{
    OneRampChannel();
    fBox->SetZeroStepRecord(2);
    fBox->SetDroppedRecords(3, 2);
    auto record = [](uint32_t reading, uint32_t step) { return Cat({Word12(reading), Be(step, 4)}); };
    for (int run = 0; run < 2; ++run)
    {
        *fNow = 1700000000000000;
        Write(MakeRealTimeCollectCommand(0.5));
        EXPECT_EQ(Arrived(), Transfers{Packet({record(0, 0)})}) << run;
        Advance(3000);
        // Records 1, 2, (3, 4 dropped), 5 a step over them, 6.
        EXPECT_EQ(Arrived(),
                  Transfers{Packet({record(164, 5000), record(328, 0), record(819, 15000), record(983, 5000)})})
            << run;
        EXPECT_EQ(fBox->RecordsSent(), 5);
        Write(kTessoraStopSamplingCommand);
    }

    fBox->SetZeroStepRecord(-1);
    fBox->SetDroppedRecords(0, 0);
    *fNow = 1700000000000000;
    Write(MakeRealTimeCollectCommand(0.5));
    EXPECT_EQ(Arrived().size(), 1u);
    fBox->SetSilent(true);
    Advance(1000);
    EXPECT_TRUE(Arrived().empty());
    EXPECT_TRUE(fBox->IsSampling());
    fBox->SetSilent(false);
    Advance(500);
    EXPECT_EQ(Arrived(), Transfers{Packet({record(491, 15000)})}) << "record 3, at 1.5 s, a step over 1 and 2";
    EXPECT_EQ(fBox->RecordsSent(), 2);
}

TEST_F(BoxSamplingTest, UnpluggingEndsTheRunAndTheThread)
{
    OneRampChannel();
    Write(MakeRealTimeCollectCommand(0.5));
    EXPECT_EQ(Arrived().size(), 1u);
    EXPECT_TRUE(fBox->IsSamplerRunning());
    fBox->Unplug();
    EXPECT_FALSE(fBox->IsSamplerRunning());
    EXPECT_FALSE(fBox->IsSampling());
    EXPECT_FALSE(fBox->WaitForSamplerPass(kWait));
    // The path takes a new node: the old box sends nothing to it.
    ASSERT_TRUE(fDriver.AddNode(kNode));
    Advance(5000);
    EXPECT_TRUE(fDriver.IsDrained(kNode));
}

// Six count channels make a 28-byte record: none is sent, with one line on
// standard error a run.
TEST_F(BoxSamplingTest, ARecordOverSixteenBytesIsNotSent)
{
    for (int index = 1; index <= 6; ++index)
    {
        fBox->SetChannel(index, 0, Constant(3.0));
        Write(MakeDigitalCountSetupCommand(index));
    }
    Write(kTessoraBinaryModeCommand);
    for (int run = 0; run < 2; ++run)
    {
        testing::internal::CaptureStderr();
        Write(MakeRealTimeCollectCommand(0.1));
        EXPECT_TRUE(Arrived().empty());
        Advance(500);
        EXPECT_TRUE(Arrived().empty());
        const std::string told = testing::internal::GetCapturedStderr();
        const std::string line = "Bulk-pipe simulation: /dev/tlxusb0: a record of 28 bytes does not fit a sub-packet";
        const size_t at = told.find(line);
        EXPECT_NE(at, std::string::npos) << told;
        EXPECT_EQ(told.find(line, at + 1), std::string::npos) << "one line a run: " << told;
        EXPECT_EQ(fBox->RecordsSent(), 0);
        Write(kTessoraStopSamplingCommand);
    }
}

// A box of a device file with its fault lines and a log line, opened
// through the device list's node.
TEST(BoxSamplingFileTest, TheFilesFaultLinesShapeTheRecordsAndTheLogTellsTheRun)
{
    auto now = std::make_shared<std::atomic<int64_t>>(1700000000000000);
    SetClockHook([now] { return now->load(); });
    {
        ScopedTopLevelFolder top(TestTopLevelFolder());
        TempFolder temporary;
        TempFolder files;
        ScopedVariable temporaryFolder("TMPDIR", temporary.Path().c_str());
        const std::string file = files.WriteFile("boxes.txt", "box /dev/tlxusb0\n"
                                                              "channel 1 0 ramp 1 0.5\n"
                                                              "log\n"
                                                              "fault zero-step 1\n"
                                                              "fault drop 2 1\n");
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
        for (const std::string& command : {MakeChannelSetupCommand(1, 14), std::string(kTessoraBinaryModeCommand),
                                          MakeRealTimeCollectCommand(2)})
            ASSERT_EQ(device.Write(command.c_str()), 0);
        EXPECT_TRUE(box->WaitForSamplerPass(kWait));
        *now += 6000000;
        EXPECT_TRUE(box->WaitForSamplerPass(kWait));
        ASSERT_TRUE(simulation->WaitForReaderWaiting(kNode, kWait));
        ASSERT_EQ(device.Write(kTessoraStopSamplingCommand), 0);
        const std::string told = testing::internal::GetCapturedStderr();
        // 1, 2, 3, 4 V: 819, 1638, (2457 dropped), 3276; record 1's step 0,
        // record 3's over record 2.
        EXPECT_EQ(recorder.Chunks(),
                  (Transfers{Packet({Cat({Word12(819), Be(0, 4)})}),
                             Packet({Cat({Word12(1638), Be(0, 4)}), Cat({Word12(3276), Be(40000, 4)})})}));
        EXPECT_NE(told.find(": sampling starts, every 2 s\n"), std::string::npos) << told;
        EXPECT_NE(told.find("at 6000 ms: sampling stops\n"), std::string::npos) << told;
    }
    SetClockHook(nullptr);
}
}   // namespace box_sampling
