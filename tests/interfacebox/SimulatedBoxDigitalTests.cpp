// The simulated interface box's digital channels, driven as the program
// drives them: commands written through a bulk-pipe device over the
// simulated driver, the clock seam moved by the test, the replies and
// records read from the transfers the device's listener delivers.  Only the
// test moves the clock, so the events and records due at each step are
// known.
#include <gtest/gtest.h>

#include <atomic>
#include <cmath>
#include <fstream>
#include <initializer_list>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "core/devices/GUSBBulkPipeDevice.h"
#include "core/foundation/GHooks.h"
#include "core/interfacebox/GTessoraCommon.h"
#include "core/objects/GStdTypes.h"
#include "platform/BulkPipe/BulkPipeSimulation.h"
#include "platform/BulkPipe/SimulatedBulkPipeDriver.h"
#include "platform/BulkPipe/SimulatedInterfaceBox.h"
#include "tests/interfacebox/BoxSourceSupport.h"
#include "tests/support/InputRecorder.h"
#include "tests/support/KelmoraTestSupport.h"

namespace box_digital
{
// CH1's reading of 1 V (819 of 4095) as the volts a text record holds.
const double kOneVolt = 819 * 5.0 / 4095.0;
const std::string kNode = "/dev/tlxusb0";
constexpr int kWait = 5000;   // real milliseconds, a bound only
constexpr int64_t kStart = 1700000000000000;

using Bytes = std::vector<uint8_t>;
using Transfers = std::vector<Bytes>;
using Events = SimulatedInterfaceBox::DigitalEvents;
using Fault = SimulatedInterfaceBox::DigitalFault;

SimulatedSignal Constant(double value) { return SimulatedSignal{SimulatedSignal::kConstant, {value}}; }

// The values big-endian in that many bytes each, as text.
std::string Be(std::initializer_list<uint32_t> values, int size = 4)
{
    std::string bytes;
    for (uint32_t value : values)
        for (int shift = 8 * (size - 1); shift >= 0; shift -= 8)
            bytes.push_back(char(uint8_t(value >> shift)));
    return bytes;
}

std::string Reply(const std::vector<double>& values) { return SimulatedInterfaceBox::FormatReply(values); }

std::string Joined(const Transfers& transfers)
{
    std::string text;
    for (const Bytes& transfer : transfers)
        text.append(transfer.begin(), transfer.end());
    return text;
}

std::vector<size_t> Sizes(const Transfers& transfers)
{
    std::vector<size_t> sizes;
    for (const Bytes& transfer : transfers)
        sizes.push_back(transfer.size());
    return sizes;
}

// A 64-byte transfer of the records, each at the start of its 16-byte
// sub-packet.
std::string Packet(const std::vector<std::string>& records)
{
    std::string packet;
    for (const std::string& record : records)
        packet += record + std::string(16 - record.size(), '\0');
    return packet + std::string(64 - packet.size(), '\0');
}

// The box's status reply, as it sends it.
std::string Status(const SimulatedInterfaceBox& box)
{
    std::vector<double> values;
    for (size_t i = 0; i < SimulatedInterfaceBox::kStatusCount; ++i)
        values.push_back(box.GetStatusValue(i));
    return Reply(values);
}

// A raw bulk-pipe device on the node whose listener input is recorded, with
// the waits for what a box sent to it.
class Link
{
public:
    Link(SimulatedBulkPipeDriver& driver, SimulatedInterfaceBox& box, const std::string& node)
        : fDriver(driver), fBox(box), fNode(node),
          fDevice(kStdTypeDeviceIOUSBTessora, nullptr, GPortRef(2, Wide(node), Wide(node), 2295, 1))
    {
        fDevice.SetEndpoints(0x82, 2);
        fDevice.SetPacketMode(false);
        fDevice.SetReadCallback(&InputRecorder::Callback, &fRecorder);
        EXPECT_EQ(fDevice.Open(nullptr), 0) << node;
    }

    void Write(const std::string& command)
    {
        uint32_t count = uint32_t(command.size());
        EXPECT_EQ(fDevice.Write(reinterpret_cast<const uint8_t*>(command.data()), &count), 0) << command;
        EXPECT_EQ(count, command.size()) << command;
    }
    // The transfers that came since the last call, once the box's sampling
    // thread (when it runs) has looked at the clock as it is now and the
    // listener has taken all the box sent.
    Transfers Arrived()
    {
        if (fBox.IsSamplerRunning())
        {
            EXPECT_TRUE(fBox.WaitForSamplerPass(kWait));
        }
        EXPECT_TRUE(fDriver.WaitForReaderWaiting(fNode, kWait));
        const Transfers chunks = fRecorder.Chunks();
        const Transfers fresh(chunks.begin() + long(fSeen), chunks.end());
        fSeen = chunks.size();
        return fresh;
    }
    // The command's reply (the box answers before the write returns).
    std::string Ask(const std::string& command)
    {
        EXPECT_TRUE(Joined(Arrived()).empty()) << "before " << command;
        Write(command);
        return Joined(Arrived());
    }

private:
    SimulatedBulkPipeDriver& fDriver;
    SimulatedInterfaceBox& fBox;
    const std::string fNode;
    InputRecorder fRecorder;
    GUSBBulkPipeDevice fDevice;
    size_t fSeen = 0;
};

// The box on its node, on a clock only the test moves; the box's time is 0
// at the start.
class BoxDigitalTest : public testing::Test
{
protected:
    BoxDigitalTest()
    {
        SetClockHook([now = fNow] { return now->load(); });
        fDriver.AddNode(kNode);
        fDriver.SetReadTimeOutOverride(0);
        fBox = std::make_unique<SimulatedInterfaceBox>(fDriver, kNode);
        fLink = std::make_unique<Link>(fDriver, *fBox, kNode);
    }
    ~BoxDigitalTest() override
    {
        fLink.reset();
        fBox.reset();
        SetClockHook(nullptr);
    }

    void Write(const std::string& command) { fLink->Write(command); }
    std::string Ask(const std::string& command) { return fLink->Ask(command); }
    std::string Arrived() { return Joined(fLink->Arrived()); }
    void Advance(int milliseconds) { *fNow += int64_t(milliseconds) * 1000; }
    // A photogate on DIG1, blocked every 0.5 s for 0.1 s, and CH1 at 1 V in
    // the place of an analog probe, in a real-time run of period P from the
    // box's time now: what arrived, the first record.
    std::string StartGateRun(double period = 15000)
    {
        fBox->SetChannel(1, 0, Constant(1.0));
        EXPECT_TRUE(fBox->SetChannelEvents(5, Events::Gate(0.5, 0.1)));
        Write(MakeChannelSetupCommand(1, 14));
        Write(MakeSetupDigitalPhotogateCollectCommand(5, 1001, false));
        Write(MakeRealTimeCollectCommand(period));
        return Arrived();
    }

    ScopedTopLevelFolder fTop{TestTopLevelFolder()};
    std::shared_ptr<std::atomic<int64_t>> fNow = std::make_shared<std::atomic<int64_t>>(kStart);
    SimulatedBulkPipeDriver fDriver;
    std::unique_ptr<SimulatedInterfaceBox> fBox;
    std::unique_ptr<Link> fLink;
};

// The count of the events come by the box's time, an event at its own time
// included; the ranges from 1, those past the count left out; the times in
// seconds.
TEST_F(BoxDigitalTest, InTextTheCountAndTheRangesAreRepliesOfTheRecord)
{
    const std::string count = MakeDigitalCountQueryCommand(5);
    EXPECT_EQ(Ask(count), Reply({0})) << "no record before a run";
    EXPECT_EQ(StartGateRun(), Reply({kOneVolt, 0})) << "the photogate has no place in the record";
    EXPECT_EQ(Ask(count), Reply({0}));
    Advance(499);
    EXPECT_EQ(Ask(count), Reply({0}));
    Advance(1);
    EXPECT_EQ(Ask(count), Reply({1}));
    Advance(749);   // 1.249 s: blocked at 0.5 and 1.0, clear at 0.6 and 1.1
    EXPECT_EQ(Ask(count), Reply({4}));
    EXPECT_EQ(fBox->RecordedEvents(5), 4);

    struct Case
    {
        std::string command;
        std::vector<double> values;
    };
    const std::vector<Case> cases = {
        {MakeDigitalValueRangeQueryCommand(5, 1, 4), {0, 1, 0, 1}},
        {MakeDigitalEventRangeQueryCommand(5, 2, 3), {1, 0}},
        {MakeDigitalTimeRangeQueryCommand(5, 1, 4), {0.5, 0.6, 1.0, 1.1}},
        {MakeDigitalTimeRangeQueryCommand(5, 3, 9), {1.0, 1.1}},
        {MakeDigitalValueRangeQueryCommand(5, 5, 9), {}},
        {MakeDigitalCountQueryCommand(6), {0}},   // DIG2 is off
    };
    for (const Case& c : cases)
        EXPECT_EQ(Ask(c.command), Reply(c.values)) << c.command;

    // Not answered: another channel, a first point of 0, a part of a point,
    // a range beyond the most a reply holds.
    for (const std::string command :
         {"s{12,43,0}\r", "s{12,41,-1,0,3}\r", "s{12,41,-2,1.5,3}\r", "s{12,41,-3,1,1000001}\r"})
        EXPECT_EQ(Ask(command), "") << command;
    EXPECT_NE(fBox->Log().back().note, "");

    // The finish: the record stays as it was at s{6,0}.
    Write(kTessoraWakeCommand);
    Write(kTessoraStopSamplingCommand);
    Advance(5000);
    EXPECT_EQ(Ask(count), Reply({4}));
    EXPECT_EQ(Ask(MakeDigitalTimeRangeQueryCommand(5, 4, 4)), Reply({1.1}));
    // A new run starts a new record; s{0} drops it.
    Write(MakeRealTimeCollectCommand(15000));
    EXPECT_EQ(Arrived(), Reply({kOneVolt, 0}));
    Advance(600);
    EXPECT_EQ(Ask(count), Reply({2}));
    Write(kTessoraResetCommand);
    EXPECT_EQ(Ask(count), Reply({0}));
}

// In binary output each value is a 4-byte big-endian field, no more: the
// count one field, times in ticks of 0.4 us, in 64-byte transfers.
TEST_F(BoxDigitalTest, InBinaryARangeOfNValuesIsExactly4NBytes)
{
    EXPECT_EQ(StartGateRun(), Reply({kOneVolt, 0}));
    Write(kTessoraBinaryModeCommand);
    Advance(1249);
    struct Case
    {
        std::string command;
        std::string bytes;
    };
    const std::vector<Case> cases = {
        {MakeDigitalCountQueryCommand(5), Be({4})},
        {MakeDigitalValueRangeQueryCommand(5, 1, 4), Be({0, 1, 0, 1})},
        {MakeDigitalEventRangeQueryCommand(5, 4, 4), Be({1})},
        {MakeDigitalTimeRangeQueryCommand(5, 1, 4), Be({1250000, 1500000, 2500000, 2750000})},
        {MakeDigitalTimeRangeQueryCommand(5, 3, 8), Be({2500000, 2750000})},
        {MakeDigitalValueRangeQueryCommand(5, 5, 8), ""},
    };
    for (const Case& c : cases)
        EXPECT_EQ(Ask(c.command), c.bytes) << c.command;

    // 5.1 s: 20 events, their times in a full transfer and 16 bytes.
    Advance(3851);
    fLink->Write(MakeDigitalTimeRangeQueryCommand(5, 1, 20));
    const Transfers times = fLink->Arrived();
    EXPECT_EQ(Sizes(times), (std::vector<size_t>{64, 16}));
    std::string expected;
    for (uint32_t k = 1; k <= 10; ++k)
        expected += Be({k * 1250000, k * 1250000 + 250000});
    EXPECT_EQ(Joined(times), expected);
}

// A rotary's negative position: two's complement in binary, signed in text.
TEST_F(BoxDigitalTest, ARotarysPositionsAreSigned)
{
    ASSERT_TRUE(fBox->SetChannelEvents(6, Events::Positions({0.1, 0.2}, {-5, 2147483647})));
    Write(MakeDefaultRotarySetupCommand(6));
    Write(MakeRealTimeCollectCommand(15000));
    EXPECT_EQ(Arrived(), Reply({0, 0}));
    Advance(200);
    EXPECT_EQ(Ask(MakeDigitalValueRangeQueryCommand(6, 1, 2)), Reply({-5, 2147483647}));
    Write(kTessoraBinaryModeCommand);
    EXPECT_EQ(Ask(MakeDigitalValueRangeQueryCommand(6, 1, 2)), Be({0xFFFFFFFB, 0x7FFFFFFF}));
}

// A counter or a rotary on DIG2 takes the value of its last event by the
// record's due time; the photogate on DIG1 has no place in the record.
TEST_F(BoxDigitalTest, LiveRecordsHoldTheCounterOrRotaryValueAndNoPhotogate)
{
    struct Case
    {
        std::string setup;
        Events events;
        bool binary;
        std::vector<std::vector<double>> records;   // CH1, DIG2, step
    };
    const std::vector<Case> cases = {
        {MakeDigitalCountSetupCommand(6), Events::Counts({0.15, 0.25, 0.3}), false,
         {{kOneVolt, 0, 0}, {kOneVolt, 0, 0.1}, {kOneVolt, 1, 0.1}, {kOneVolt, 3, 0.1}}},
        {MakeDefaultRotarySetupCommand(6), Events::Positions({0.1, 0.3}, {-1, 3}), false,
         {{kOneVolt, 0, 0}, {kOneVolt, -1, 0.1}, {kOneVolt, -1, 0.1}, {kOneVolt, 3, 0.1}}},
        {MakeRotarySetupCommand(6, 1, 1), Events::Positions({0.1, 0.3}, {-1, 3}), true,
         {{kOneVolt, 0, 0}, {kOneVolt, -1, 0.1}, {kOneVolt, -1, 0.1}, {kOneVolt, 3, 0.1}}},
    };
    for (const Case& c : cases)
    {
        *fNow = kStart;
        ASSERT_TRUE(fBox->SetChannelEvents(6, c.events));
        Write(c.setup);
        Write(c.binary ? kTessoraBinaryModeCommand : kTessoraTextModeCommand);
        std::vector<std::string> texts;
        std::vector<std::string> fields;
        for (const std::vector<double>& r : c.records)
        {
            texts.push_back(Reply(r));
            fields.push_back(Be({uint32_t(819) << 4}, 2) +
                             Be({uint32_t(int32_t(r[1])), uint32_t(std::lround(r[2] * 10000))}));
        }
        EXPECT_EQ(StartGateRun(0.1), c.binary ? Packet({fields[0]}) : texts[0]) << c.setup;
        Advance(300);
        EXPECT_EQ(Arrived(), c.binary ? Packet({fields[1], fields[2], fields[3]}) : texts[1] + texts[2] + texts[3])
            << c.setup;
        Write(kTessoraStopSamplingCommand);
    }
}

// In text, a status record after every K-th record sent; none in binary.
TEST_F(BoxDigitalTest, AStatusRecordFollowsEveryKthTextRecord)
{
    fBox->SetStatusValue(16, 5);
    fBox->SetStatusEvery(2);
    EXPECT_EQ(StartGateRun(0.1), Reply({kOneVolt, 0}));
    Advance(300);
    const std::string status = Status(*fBox);
    EXPECT_EQ(Arrived(), Reply({kOneVolt, 0.1}) + status + Reply({kOneVolt, 0.1}) + Reply({kOneVolt, 0.1}) + status);
    Write(kTessoraStopSamplingCommand);
    Write(kTessoraBinaryModeCommand);
    Write(MakeRealTimeCollectCommand(0.1));
    EXPECT_EQ(Arrived(), Packet({Be({819 << 4}, 2) + Be({0})}));
    Advance(300);
    const std::string next = Be({819 << 4}, 2) + Be({1000});
    EXPECT_EQ(Arrived(), Packet({next, next, next}));
}

// Each digital fault shapes the next reply of its form once, in text and in
// binary.
TEST_F(BoxDigitalTest, TheDigitalFaultsShapeTheNextReplyOfTheirForm)
{
    EXPECT_EQ(StartGateRun(), Reply({kOneVolt, 0}));
    Advance(1249);
    const std::string values = MakeDigitalValueRangeQueryCommand(5, 1, 4);
    const std::string times = MakeDigitalTimeRangeQueryCommand(5, 1, 2);
    struct Case
    {
        bool binary;
        Fault fault;
        int64_t amount;
        std::string command;
        std::string whole;
        std::string shaped;
    };
    const std::string text = Reply({0, 1, 0, 1});
    const std::string status = Status(*fBox);
    const std::vector<Case> cases = {
        {false, Fault::kLength, 1, values, text, Reply({0, 1, 0})},
        {false, Fault::kLength, -2, times, Reply({0.5, 0.6}), Reply({0.5, 0.6, 0, 0})},
        {false, Fault::kLength, 1, MakeDigitalCountQueryCommand(5), Reply({4}), Reply({})},
        {false, Fault::kStatusInside, 2, values, text, text.substr(0, 29) + status + text.substr(29)},
        {false, Fault::kStatusInside, 0, values, text, status + text},
        {false, Fault::kStatusInside, 9, values, text, text.substr(0, 57) + status + text.substr(57)},
        {true, Fault::kLength, 1, values, Be({0, 1, 0, 1}), Be({0, 1, 0})},
        {true, Fault::kLength, -1, times, Be({1250000, 1500000}), Be({1250000, 1500000, 0})},
        {true, Fault::kStatusInside, 2, values, Be({0, 1, 0, 1}), Be({0, 1}) + status + Be({0, 1})},
    };
    for (const Case& c : cases)
    {
        Write(c.binary ? kTessoraBinaryModeCommand : kTessoraTextModeCommand);
        fBox->SetDigitalFault(c.fault, c.amount);
        EXPECT_EQ(Ask(c.command), c.shaped) << c.command << " " << c.amount;
        EXPECT_EQ(Ask(c.command), c.whole) << "once: " << c.command << " " << c.amount;
    }

    // Of a form: the values' reply stays whole, the times' is shaped.
    Write(kTessoraTextModeCommand);
    fBox->SetDigitalFault(Fault::kLength, 1, -2);
    EXPECT_EQ(Ask(values), text);
    EXPECT_EQ(Ask(times), Reply({0.5}));
    EXPECT_EQ(Ask(times), Reply({0.5, 0.6}));
}

// The count goes down: the count answered last less D, in the first count
// reply after one above 0.
TEST_F(BoxDigitalTest, ACountThatGoesDownWaitsForACountAboveZero)
{
    const std::string count = MakeDigitalCountQueryCommand(5);
    fBox->SetDigitalFault(Fault::kCountDown, 3);
    EXPECT_EQ(StartGateRun(), Reply({kOneVolt, 0}));
    EXPECT_EQ(Ask(count), Reply({0}));
    Advance(500);
    EXPECT_EQ(Ask(MakeDigitalValueRangeQueryCommand(5, 1, 1)), Reply({0})) << "not a count";
    EXPECT_EQ(Ask(count), Reply({1}));
    Advance(550);
    EXPECT_EQ(Ask(count), Reply({0})) << "1 less 3, held at 0";
    EXPECT_EQ(Ask(count), Reply({3}));
    fBox->SetDigitalFault(Fault::kCountDown, 2);
    Write(kTessoraBinaryModeCommand);
    EXPECT_EQ(Ask(count), Be({1}));
    EXPECT_EQ(Ask(count), Be({3}));
}

// Silence covers the queries: the box's, and that of command 12 alone.
TEST_F(BoxDigitalTest, SilenceLeavesTheQueriesUnanswered)
{
    EXPECT_EQ(StartGateRun(), Reply({kOneVolt, 0}));
    Advance(700);
    const std::string count = MakeDigitalCountQueryCommand(5);
    fBox->SetSilent(true);
    EXPECT_EQ(Ask(count), "");
    EXPECT_EQ(Ask(MakeDigitalTimeRangeQueryCommand(5, 1, 2)), "");
    fBox->SetSilent(false);
    fBox->SetSilentCommand(12);
    EXPECT_EQ(Ask(count), "");
    EXPECT_EQ(Ask(kTessoraStatusCommand), Status(*fBox));
    fBox->SetSilentCommand(-1);
    EXPECT_EQ(Ask(count), Reply({2}));
}

// The makers take seconds and refuse numbers that make no events; the
// periodic ones start one period in without a first time.
TEST(BoxDigitalEvents, TheMakersCountTheirEvents)
{
    struct Case
    {
        Events events;
        int64_t microseconds;
        int64_t count;
        int64_t lastTime;
        int64_t lastValue;
    };
    const std::vector<Case> cases = {
        {Events::Gate(0.5, 0.1), 1100000, 4, 1100000, 1},
        {Events::Gate(1, 0.2, 0), 1199999, 3, 1000000, 0},
        {Events::Counter(0.25), 1000000, 4, 1000000, 4},
        {Events::Counter(0.25, 0.1), 599999, 2, 350000, 2},
        {Events::Counts({0, 0, 2}), 0, 2, 0, 2},
        {Events::States({0.1, 0.2}, {6, 4294967295.0}), 5000000, 2, 200000, 4294967295LL},
        {Events::Positions({0.1}, {-2147483648.0}), 100000, 1, 100000, -2147483648LL},
    };
    for (size_t i = 0; i < cases.size(); ++i)
    {
        const Case& c = cases[i];
        ASSERT_TRUE(c.events.Fits()) << i;
        EXPECT_EQ(c.events.CountBy(c.microseconds), c.count) << i;
        EXPECT_EQ(c.events.TimeOf(c.count - 1), c.lastTime) << i;
        EXPECT_EQ(c.events.ValueOf(c.count - 1), c.lastValue) << i;
    }
    for (const Events& wrong :
         {Events::Gate(0.5, 0.5), Events::Gate(0.5, 0), Events::Gate(0.5, 0.1, 2e6), Events::Counter(0),
          Events::Counts({0.2, 0.1}), Events::Counts({-0.1}), Events::States({0.1}, {-1}), Events::States({0.1}, {0.5}),
          Events::States({0.1, 0.2}, {1}), Events::Positions({0.1}, {2147483648.0})})
        EXPECT_FALSE(wrong.Fits());
    SimulatedBulkPipeDriver driver;
    ASSERT_TRUE(driver.AddNode(kNode));
    SimulatedInterfaceBox box(driver, kNode);
    EXPECT_FALSE(box.SetChannelEvents(5, Events::Counter(0)));
    EXPECT_FALSE(box.SetChannelEvents(4, Events::Counter(1)));
    EXPECT_TRUE(box.SetChannelEvents(6, Events::Counter(1)));
}

// The boxes of a device file with their events, status and fault lines; the
// lines that cannot be read skipped with a line each.
TEST(BoxDigitalFileTest, TheFilesEventStatusAndFaultLinesSetUpTheBoxes)
{
    auto now = std::make_shared<std::atomic<int64_t>>(kStart);
    SetClockHook([now] { return now->load(); });
    {
        ScopedTopLevelFolder top(TestTopLevelFolder());
        TempFolder temporary;
        TempFolder files;
        ScopedVariable temporaryFolder("TMPDIR", temporary.Path().c_str());
        const std::vector<std::string> wrong = {
            "events 4 gate 1 0.2",          "events 5 gate 1 1",      "events 5 states 0.5 1 0.4 0",
            "events 5 positions 0.1 3e9",   "events 5 wave 1",        "events 6 counter",
            "status-every x",               "fault digital-status -1", "fault digital-length 1 sometimes",
            "fault count-down 1 count",
        };
        std::string text = "box /dev/tlxusb0\n"
                           "channel 1 10 constant 1\n"
                           "channel 5 4 constant 1\n"
                           "events 5 gate 1 0.2 0.5\n"
                           "events 6 counts 0.1 0.2\n"
                           "events 6 counter 0.4\n"
                           "status-every 3\n"
                           "fault digital-length 1 times\n";
        for (const std::string& line : wrong)
            text += line + "\n";
        text += "box /dev/tlxusb1\n"
                "events 5 positions 0.25 -2 0.5 7\n"
                "events 6 states 0.3 6 0.3 7 0.9 2\n"
                "fault count-down 1\n";
        const std::string file = files.WriteFile("boxes.txt", text);
        ScopedVariable variable("BULKPIPE_SIMULATION_DEVICES", file.c_str());
        testing::internal::CaptureStderr();
        std::unique_ptr<BulkPipeSimulation> simulation = StartBulkPipeSimulation();
        const std::string told = testing::internal::GetCapturedStderr();
        ASSERT_NE(simulation, nullptr);
        simulation->SetReadTimeOutOverride(0);
        for (size_t i = 0; i < wrong.size(); ++i)
            EXPECT_NE(told.find("boxes.txt line " + std::to_string(9 + i) + " skipped"), std::string::npos)
                << wrong[i] << "\n"
                << told;
        size_t skipped = 0;
        for (size_t at = told.find(" skipped"); at != std::string::npos; at = told.find(" skipped", at + 1))
            ++skipped;
        EXPECT_EQ(skipped, wrong.size()) << told;
        ASSERT_EQ(GUSBBulkPipeDevice::GetListOfAvailableDevices(2295, 1).size(), 2u);
        SimulatedInterfaceBox* first = simulation->Box("/dev/tlxusb0");
        SimulatedInterfaceBox* second = simulation->Box("/dev/tlxusb1");
        ASSERT_NE(first, nullptr);
        ASSERT_NE(second, nullptr);

        // A gate from 0.5 s every second, a counter every 0.4 s, a status
        // record after every third record; the first times' reply short.
        Link one(*simulation, *first, "/dev/tlxusb0");
        for (const std::string& command :
             {MakeChannelSetupCommand(1, 14), MakeSetupDigitalPhotogateCollectCommand(5, 1001, false),
              MakeDigitalCountSetupCommand(6), MakeRealTimeCollectCommand(0.5)})
            one.Write(command);
        EXPECT_EQ(Joined(one.Arrived()), Reply({kOneVolt, 0, 0}));
        *now += 1800000;
        EXPECT_EQ(Joined(one.Arrived()), Reply({kOneVolt, 1, 0.5}) + Reply({kOneVolt, 2, 0.5}) + Status(*first) +
                                             Reply({kOneVolt, 3, 0.5}));
        const std::string times = MakeDigitalTimeRangeQueryCommand(5, 1, 4);
        EXPECT_EQ(one.Ask(MakeDigitalCountQueryCommand(5)), Reply({4}));
        EXPECT_EQ(one.Ask(times), Reply({0.5, 0.7, 1.5}));
        EXPECT_EQ(one.Ask(times), Reply({0.5, 0.7, 1.5, 1.7}));

        // A rotary's positions on DIG1 in the record; a photogate's states
        // on DIG2, its count going down once.
        *now = kStart;
        Link two(*simulation, *second, "/dev/tlxusb1");
        for (const std::string& command : {MakeDefaultRotarySetupCommand(5),
                                           MakeSetupDigitalPhotogateCollectCommand(6, 1001, false),
                                           MakeRealTimeCollectCommand(0.25)})
            two.Write(command);
        *now += 500000;
        EXPECT_EQ(Joined(two.Arrived()), Reply({0, 0}) + Reply({-2, 0.25}) + Reply({7, 0.25}));
        const std::string count = MakeDigitalCountQueryCommand(6);
        EXPECT_EQ(two.Ask(count), Reply({2}));
        EXPECT_EQ(two.Ask(MakeDigitalEventRangeQueryCommand(6, 1, 2)), Reply({6, 7}));
        *now += 400000;
        two.Arrived();
        EXPECT_EQ(two.Ask(count), Reply({1}));
        EXPECT_EQ(two.Ask(count), Reply({3}));
    }
    SetClockHook(nullptr);
}

// The shipped photogate file: read without a complaint, its gate blocked
// every 0.5 s for 0.1 s from the run's start.
TEST(BoxDigitalFileTest, TheShippedPhotogateFileHasAGateOnDIG1)
{
    auto now = std::make_shared<std::atomic<int64_t>>(kStart);
    SetClockHook([now] { return now->load(); });
    {
        ScopedTopLevelFolder top(TestTopLevelFolder());
        TempFolder temporary;
        ScopedVariable temporaryFolder("TMPDIR", temporary.Path().c_str());
        ScopedVariable variable("BULKPIPE_SIMULATION_DEVICES",
                                (TestSourceFolder() + "tests/support/devices/interface-box-photogate.txt").c_str());
        testing::internal::CaptureStderr();
        std::unique_ptr<BulkPipeSimulation> simulation = StartBulkPipeSimulation();
        const std::string told = testing::internal::GetCapturedStderr();
        ASSERT_NE(simulation, nullptr);
        EXPECT_EQ(told.find("skipped"), std::string::npos) << told;
        simulation->SetReadTimeOutOverride(0);
        SimulatedInterfaceBox* box = simulation->Box(kNode);
        ASSERT_NE(box, nullptr);
        Link link(*simulation, *box, kNode);
        EXPECT_EQ(link.Ask(MakeAutoIDQueryCommand(0)), Reply({10, 0, 0, 0, 4, 0}));
        for (const std::string& command : {MakeSetupDigitalPhotogateCollectCommand(5, 1001, false),
                                           MakeRealTimeCollectCommand(15000)})
            link.Write(command);
        link.Arrived();
        *now += 1000000;
        EXPECT_EQ(link.Ask(MakeDigitalCountQueryCommand(5)), Reply({3}));
        EXPECT_EQ(link.Ask(MakeDigitalTimeRangeQueryCommand(5, 1, 3)), Reply({0.5, 0.6, 1.0}));
        EXPECT_EQ(link.Ask(MakeDigitalValueRangeQueryCommand(5, 1, 3)), Reply({0, 1, 0}));
    }
    SetClockHook(nullptr);
}
}   // namespace box_digital

// The program's auto-ID finds the shipped file's photogate on DIG1, and a
// drop counter's and a rotary sensor's auto-IDs on DIG2.
TEST_F(BoxSourceTest, TheDigitalProbesAreRecognisedByTheirAutoIDs)
{
    std::ifstream file(TestSourceFolder() + "tests/support/devices/interface-box-photogate.txt");
    ASSERT_TRUE(file.good());
    std::string line;
    while (std::getline(file, line))
    {
        std::istringstream fields(line);
        std::string keyword;
        int index = 0;
        int32_t autoID = 0;
        SimulatedSignal signal;
        if (fields >> keyword && keyword == "channel" && fields >> index >> autoID)
        {
            ASSERT_TRUE(ReadSimulatedSignal(fields, &signal) && fBox->SetChannel(index, autoID, signal)) << line;
        }
    }
    for (const auto& probe : {std::make_pair(8, L"QSB"), std::make_pair(5, L"RMS")})
    {
        fBox->SetChannel(6, probe.first, SimulatedSignal());
        std::vector<AutoIDValue> values;
        fSource->AutoIDAllChannels(&values, false);
        ASSERT_EQ(values.size(), 6u);
        EXPECT_EQ(values[0].sensorName, L"TMP");
        EXPECT_EQ(values[4].sensorName, L"KRT");
        EXPECT_EQ(values[4].autoID, 4);
        EXPECT_EQ(values[5].sensorName, probe.second);
    }
}

namespace box_digital
{
// A single reading of a counter on DIG1 answers its running count, counted
// from the channel's set-up as a counter, outside any run; a set-up again
// starts the count again, and a photogate's reading keeps its signal.
TEST_F(BoxDigitalTest, ACountersSingleReadingIsItsRunningCountFromItsSetUp)
{
    fBox->SetChannel(5, 0, Constant(7.0));
    ASSERT_TRUE(fBox->SetChannelEvents(5, Events::Counter(0.5)));
    Write(MakeDigitalCountSetupCommand(5));
    EXPECT_EQ(Ask(MakeChannelReadCommand(5)), Reply({0}));
    Advance(500);
    EXPECT_EQ(Ask(MakeChannelReadCommand(5)), Reply({1}));
    Advance(1499);
    EXPECT_EQ(Ask(MakeChannelReadCommand(5)), Reply({3}));
    Write(MakeDigitalCountSetupCommand(5));
    Advance(499);
    EXPECT_EQ(Ask(MakeChannelReadCommand(5)), Reply({0})) << "counted again from the set-up";
    Advance(1);
    EXPECT_EQ(Ask(MakeChannelReadCommand(5)), Reply({1}));
    Write(MakeSetupDigitalPhotogateCollectCommand(5, 1001, false));
    EXPECT_EQ(Ask(MakeChannelReadCommand(5)), Reply({7})) << "a photogate's reading is its signal";
}
}   // namespace box_digital
