// The simulated interface box over the simulated bulk-pipe driver, through a
// bulk-pipe device in raw mode: its replies, their transfers, its time, its
// log, its faults and the shapes a test gives its replies.
#include <gtest/gtest.h>

#include <atomic>
#include <cerrno>
#include <memory>
#include <string>
#include <vector>

#include "core/devices/GUSBBulkPipeDevice.h"
#include "core/foundation/GHooks.h"
#include "core/foundation/GTrace.h"
#include "core/interfacebox/GTessoraCommon.h"
#include "core/objects/GStdTypes.h"
#include "platform/BulkPipe/SimulatedBulkPipeDriver.h"
#include "platform/BulkPipe/SimulatedInterfaceBox.h"
#include "tests/interfacebox/InterfaceBoxTestSupport.h"
#include "tests/support/InputRecorder.h"

namespace simulated_box
{
// Sends command strings through a real bulk-pipe device to a simulated box on this node and checks
// the bytes that come back. The fixture ties the parts together: the driver carries the transfers,
// the box answers, the device's listener hands its input to a recorder, and a shared atomic clock
// replaces real time. Most tests call Ask, which returns just the transfers its own command
// caused, then look at them as transfer sizes, joined text or parsed numbers. The box must exist
// before the device opens, and a shape or fault set on it stays until it is set back.
const std::string kNode = "/dev/tlxusb0";

SimulatedSignal Signal(int32_t kind, std::vector<double> values)
{
    SimulatedSignal signal;
    signal.kind = kind;
    signal.values = std::move(values);
    return signal;
}

std::string Joined(const std::vector<std::vector<uint8_t>>& chunks)
{
    std::string text;
    for (const std::vector<uint8_t>& chunk : chunks)
        text.append(chunk.begin(), chunk.end());
    return text;
}

// Transfer boundaries vanish once the chunks are joined, so tests that care where a reply was cut
// compare these sizes as well as the joined text.
std::vector<size_t> Sizes(const std::vector<std::vector<uint8_t>>& chunks)
{
    std::vector<size_t> sizes;
    for (const std::vector<uint8_t>& chunk : chunks)
        sizes.push_back(chunk.size());
    return sizes;
}

// Gives an empty vector when the text holds no closed record, so a size check must come before
// indexing unless a reply is certain.
std::vector<double> Values(const std::string& reply)
{
    std::vector<double> values;
    ParseFullBlock(reply.c_str(), &values);
    return values;
}

// The box on the node of a simulated driver, on a test clock that the
// sleeps move, and an open device in raw mode whose listener input is
// recorded.
class SimulatedBoxTest : public testing::Test
{
protected:
    SimulatedBoxTest()
    {
        // Both hooks hold their own copy of the shared pointer, so the clock lives as long as
        // either hook does. The clock counts microseconds, hence the factor of 1000 on the
        // milliseconds slept.
        SetClockHook([now = fNow] { return now->load(); });
        SetSleepHook([now = fNow](int milliseconds) { *now += int64_t(milliseconds) * 1000; });
        fDriver.AddNode(kNode);
        fDriver.SetReadTimeOutOverride(0);   // the open's drain answers at once
        fBox = std::make_unique<SimulatedInterfaceBox>(fDriver, kNode);
        // The recorder is attached before Open, so there is no moment when the running listener
        // would put input elsewhere.
        fDevice = MakeDevice(&fRecorder);
        EXPECT_EQ(fDevice->Open(nullptr), 0);
    }
    ~SimulatedBoxTest() override
    {
        // The device goes first, while its box, the driver and the test clock still exist. The
        // hooks are cleared last because closing may still sleep or read the time.
        fDevice.reset();
        fBox.reset();
        SetSleepHook(nullptr);
        SetClockHook(nullptr);
    }

    // Without a recorder, input goes to the device's FIFO.
    static std::unique_ptr<GUSBBulkPipeDevice> MakeDevice(InputRecorder* recorder)
    {
        auto device = std::make_unique<GUSBBulkPipeDevice>(kStdTypeDeviceIOUSBTessora, nullptr,
                                                           GPortRef(2, Wide(kNode), L"Box 0", 2295, 1));
        // In USB endpoint addresses the top bit marks the direction: 0x82 is endpoint 2 towards
        // the host, 2 is endpoint 2 towards the box.
        device->SetEndpoints(0x82, 2);
        device->SetPacketMode(false);
        if (recorder != nullptr)
            device->SetReadCallback(&InputRecorder::Callback, recorder);
        return device;
    }
    bool Write(GUSBBulkPipeDevice& device, const std::string& command)
    {
        // The count goes in as the length wanted and is compared afterwards, so a write that
        // reports success but took fewer bytes still counts as failed.
        uint32_t count = uint32_t(command.size());
        return device.Write(reinterpret_cast<const uint8_t*>(command.data()), &count) == 0 &&
               count == command.size();
    }
    // Writes the command; the transfers the listener delivered for it (the
    // box answers before the write returns, so the reply is whole once the
    // listener waits again).
    std::vector<std::vector<uint8_t>> Ask(const std::string& command)
    {
        // The recorder keeps the transfers of earlier commands too; this count marks where the new
        // ones begin. An unanswered command therefore gives an empty result.
        const size_t before = fRecorder.Chunks().size();
        EXPECT_TRUE(Write(*fDevice, command)) << command;
        EXPECT_TRUE(fDriver.WaitForReaderWaiting(kNode, 5000)) << command;
        const std::vector<std::vector<uint8_t>> chunks = fRecorder.Chunks();
        return std::vector<std::vector<uint8_t>>(chunks.begin() + long(before), chunks.end());
    }
    void Advance(int milliseconds) { *fNow += int64_t(milliseconds) * 1000; }

    ScopedTopLevelFolder fTop{TestTopLevelFolder()};
    // Microseconds, like the hooks. The start value is arbitrary to the tests, which look at
    // differences and at the box's own time.
    std::shared_ptr<std::atomic<int64_t>> fNow = std::make_shared<std::atomic<int64_t>>(1700000000000000);
    SimulatedBulkPipeDriver fDriver;
    std::unique_ptr<SimulatedInterfaceBox> fBox;
    // Declared before the device, so it is destroyed after it and the callback's pointer stays
    // valid while the listener can run.
    InputRecorder fRecorder;
    std::unique_ptr<GUSBBulkPipeDevice> fDevice;
};

TEST_F(SimulatedBoxTest, TheStatusComesIn64ByteTransfersWithTheMarkerAndTheDeviceIDSet)
{
    // None of these three is answered, but the last one sets the device ID, which shows up below
    // as the final status value, 42.
    EXPECT_TRUE(Ask("s\r").empty());
    EXPECT_TRUE(Ask("s{0}\r").empty());
    EXPECT_TRUE(Ask("s{6,5,42}\r").empty());
    fBox->SetStatusValue(0, 2.15);
    const std::vector<std::vector<uint8_t>> chunks = Ask("s{7}\r");
    // 17 values make 17 * 14 + 5 = 243 bytes: three full transfers of 64 are 192, which leaves 51.
    EXPECT_EQ(Sizes(chunks), (std::vector<size_t>{64, 64, 64, 51}));
    const std::string reply = Joined(chunks);
    ASSERT_EQ(reply.size(), 243u);
    EXPECT_EQ(reply.substr(reply.size() - 4), " }\r\n");
    const std::vector<double> values = Values(reply);
    ASSERT_EQ(values.size(), 17u) << reply;
    EXPECT_DOUBLE_EQ(values[0], 2.15);
    EXPECT_EQ(values[2], 0.0) << "the battery is good";
    EXPECT_EQ(values[3], 8888.0);
    EXPECT_EQ(values[16], 42.0);

    // The ID set again.
    Ask(MakeSetDeviceIDCommand(7));
    EXPECT_EQ(Values(Joined(Ask(kTessoraStatusCommand)))[16], 7.0);
}

// Channels 5 and 6 are addressed as 11 and 12 in the commands, so "s{9,11}" reads the 0.125 set on
// channel 5, while "s{8,5,0}" gets no reply. The signals are numbers that five decimals print
// exactly, which lets the values be compared with ==.
TEST_F(SimulatedBoxTest, RepliesHaveFourteenBytesAValueAndTheChannelsOwnValues)
{
    fBox->SetChannel(1, 10, Signal(SimulatedSignal::kConstant, {1.5}));
    fBox->SetChannel(4, 3, Signal(SimulatedSignal::kConstant, {-2.25}));
    fBox->SetChannel(5, 2, Signal(SimulatedSignal::kConstant, {0.125}));
    fBox->SetChannel(6, 4, Signal(SimulatedSignal::kConstant, {3}));
    struct Case
    {
        std::string command;
        std::vector<double> values;   // none: no reply
    };
    const std::vector<Case> cases = {
        {"s{80,0}\r", {10, 0, 0, 3, 2, 4}},
        {MakeChannelIDQueryCommand(1, 0), {10, 0, 0}},
        {"s{8,4,0}\r", {3, 0, 0}},
        {"s{8,11,0}\r", {2, 0, 0}},
        {"s{8,12,0}\r", {4, 0, 0}},
        {"s{9,1}\r", {1.5}},
        {"s{9,4}\r", {-2.25}},
        {"s{9,11}\r", {0.125}},
        {"s{9,12}\r", {3}},
        // Unknown channels and commands not answered.
        {"s{8,5,0}\r", {}},
        {"s{9,7}\r", {}},
        {"s{80,1}\r", {}},
        {"g\r", {}},
        {"g{x}\r", {}},
        {"s{102,-1}\r", {}},
        {"s{6,0}\r", {}},
    };
    for (const Case& c : cases)
    {
        const std::vector<std::vector<uint8_t>> chunks = Ask(c.command);
        const std::string reply = Joined(chunks);
        if (c.values.empty())
        {
            EXPECT_TRUE(reply.empty()) << c.command << " " << reply;
            continue;
        }
        // The 5 bytes beyond the values are the opening brace and the closing " }" with CR and LF.
        // Six auto-IDs give 6 * 14 + 5 = 89 bytes.
        EXPECT_EQ(reply.size(), 14 * c.values.size() + 5) << c.command;
        // Full transfers are required of all but the last. Writing the bound as i + 1 avoids the
        // unsigned wrap that size() - 1 would have on an empty list.
        for (size_t i = 0; i + 1 < chunks.size(); ++i)
            EXPECT_EQ(chunks[i].size(), 64u) << c.command;
        EXPECT_EQ(Values(reply), c.values) << c.command << " " << reply;
    }
    // One entry a case: unanswered commands are logged as well.
    EXPECT_EQ(fBox->Log().size(), cases.size());
}

TEST_F(SimulatedBoxTest, AReplyIsWrittenAsTheCFormatWrites)
{
    // Each value takes 14 characters: a comma, or a space for the first, then the number
    // right-aligned in 13. A minus sign uses up padding, so the length of a reply does not depend
    // on its values.
    EXPECT_EQ(SimulatedInterfaceBox::FormatReply({8888, -1, 0.5, 1e-12}),
              "{   8.88800E+03, -1.00000E+00,  5.00000E-01,  1.00000E-12 }\r\n");
    fBox->SetChannel(2, 2, Signal(SimulatedSignal::kConstant, {-0.000123456}));
    EXPECT_EQ(Joined(Ask("s{9,2}\r")), "{  -1.23456E-04 }\r\n");
}

TEST_F(SimulatedBoxTest, AReadingFollowsTheSignalAtTheSimulatedTime)
{
    // A ramp is a start and a slope per second: 1.6 + 0.01 * 10 = 1.7 after 10 s, and 1.6 + 0.01 *
    // 12.5 = 1.725 after 12.5 s.
    fBox->SetChannel(1, 10, Signal(SimulatedSignal::kRamp, {1.6, 0.01}));
    fBox->SetChannel(2, 2, Signal(SimulatedSignal::kList, {1, 2, 3}));
    // The first number is the length of a step in seconds, the rest are the levels taken in turn.
    // At 12.5 s six steps of 2 s are over, and index 6 of two levels is the first, 4; at 14.5 s
    // index 7 gives 5.
    fBox->SetChannel(3, 0, Signal(SimulatedSignal::kSteps, {2, 4, 5}));
    const std::string read1 = MakeChannelReadCommand(1);
    EXPECT_EQ(Values(Joined(Ask(read1))), std::vector<double>{1.6});
    Advance(10000);
    EXPECT_EQ(Values(Joined(Ask(read1))), std::vector<double>{1.7});
    Advance(2500);
    EXPECT_EQ(Values(Joined(Ask(read1))), std::vector<double>{1.725});
    // A list gives its values in turn; steps by the time.
    std::vector<double> list;
    // The clock stands still here, so it is the reading itself that moves the list on; the fourth
    // one starts over at 1.
    for (int i = 0; i < 4; ++i)
        list.push_back(Values(Joined(Ask("s{9,2}\r")))[0]);
    EXPECT_EQ(list, (std::vector<double>{1, 2, 3, 1}));
    EXPECT_EQ(Values(Joined(Ask("s{9,3}\r"))), std::vector<double>{4});   // 12.5 s: the seventh step
    Advance(2000);
    EXPECT_EQ(Values(Joined(Ask("s{9,3}\r"))), std::vector<double>{5});
}

// A command is cut at its CR, not at the write that carried it, and gets the time at which that CR
// arrived. The split command begins at 40 + 250 + 1000 = 1290 ms but is logged at 1295, after the
// further 5 ms.
TEST_F(SimulatedBoxTest, TheLogHoldsEveryCommandWithTheBoxsTime)
{
    Advance(40);
    Ask("s\r");
    Advance(250);
    // Two commands in one write, then one in two writes.
    Ask("s{7}\rg\r");
    Advance(1000);
    EXPECT_TRUE(Write(*fDevice, "s{9,"));
    Advance(5);
    EXPECT_EQ(Joined(Ask("1}\r")).size(), 19u);
    const std::vector<SimulatedInterfaceBox::LoggedCommand> log = fBox->Log();
    ASSERT_EQ(log.size(), 4u);
    const std::vector<std::pair<int64_t, std::string>> expected = {
        {40, "s\r"}, {290, "s{7}\r"}, {290, "g\r"}, {1295, "s{9,1}\r"}};
    for (size_t i = 0; i < expected.size(); ++i)
    {
        EXPECT_EQ(log[i].milliseconds, expected[i].first) << i;
        EXPECT_EQ(log[i].text, expected[i].second) << i;
    }
    fBox->ClearLog();
    EXPECT_TRUE(fBox->Log().empty());
}

TEST_F(SimulatedBoxTest, FaultsChangeTheRepliesAsTheyAreSet)
{
    struct Case
    {
        const char* name;
        std::function<void(SimulatedInterfaceBox&)> fault;
        std::string command;
        // Length of the whole reply, which the transfers in the next field must add up to.
        size_t bytes;
        std::vector<size_t> transfers;
        size_t values;   // of ParseFullBlock
    };
    const std::vector<Case> cases = {
        // Without its CR and LF the record still closes; without its "}" it
        // gives nothing.
        {"short by 2", [](SimulatedInterfaceBox& box) { box.SetShortBy(2); }, "s{7}\r", 241, {64, 64, 64, 49}, 17},
        {"short by 5", [](SimulatedInterfaceBox& box) { box.SetShortBy(5); }, "s{7}\r", 238, {64, 64, 64, 46}, 0},
        {"three values", [](SimulatedInterfaceBox& box) { box.SetValueCount(3); }, "s{7}\r", 47, {47}, 3},
        {"two auto-IDs", [](SimulatedInterfaceBox& box) { box.SetValueCount(2); }, "s{80,0}\r", 33, {33}, 2},
        {"more values", [](SimulatedInterfaceBox& box) { box.SetValueCount(5); }, "s{9,1}\r", 75, {64, 11}, 5},
    };
    for (const Case& c : cases)
    {
        // Cutting 5 bytes takes the four of " }" with CR and LF plus the last digit, so 238 bytes
        // arrive but no value is parsed. A forced count of 5 on a one-value reading gives 5 * 14 +
        // 5 = 75 bytes, sent as 64 and 11.
        c.fault(*fBox);
        const std::vector<std::vector<uint8_t>> chunks = Ask(c.command);
        EXPECT_EQ(Joined(chunks).size(), c.bytes) << c.name;
        EXPECT_EQ(Sizes(chunks), c.transfers) << c.name;
        EXPECT_EQ(Values(Joined(chunks)).size(), c.values) << c.name;
        // Faults persist between commands; 0 and -1 bring back the full length and the command's
        // own number of values, so the cases do not add up.
        fBox->SetShortBy(0);
        fBox->SetValueCount(-1);
    }

    fBox->SetStatusValue(3, 1234);
    EXPECT_EQ(Values(Joined(Ask("s{7}\r")))[3], 1234.0);
}

// A silent box: the device's read waits its time-out on the test clock and
// gets nothing; the commands are still logged.
TEST_F(SimulatedBoxTest, ASilentBoxLetsTheReadTimeOut)
{
    // The fixture's device hands its input to the recorder, which would leave nothing for Read. It
    // is closed before a second device without a recorder opens the same node.
    fDevice.reset();
    auto device = MakeDevice(nullptr);
    ASSERT_EQ(device->Open(nullptr), 0);
    fBox->SetSilent(true);
    ASSERT_TRUE(Write(*device, "s{7}\r"));
    const int64_t start = *fNow;
    std::vector<uint8_t> buffer(243);
    int32_t count = 243;
    // A time-out is not an error: Read returns 0 and reports it through a count of 0.
    EXPECT_EQ(device->Read(buffer.data(), &count, 243), 0);
    EXPECT_EQ(count, 0);
    // Two seconds in the clock's microseconds. The wait passes through the sleep hook, so hardly
    // any real time goes by.
    EXPECT_GE(*fNow - start, 2000000);
    EXPECT_EQ(fBox->Log().size(), 1u);

    fBox->SetSilent(false);
    ASSERT_TRUE(Write(*device, "s{7}\r"));
    // Once the listener waits again the whole reply is in the FIFO, so one Read can take all 243
    // bytes.
    ASSERT_TRUE(fDriver.WaitForReaderWaiting(kNode, 5000));
    count = 243;
    EXPECT_EQ(device->Read(buffer.data(), &count, 243), 0);
    EXPECT_EQ(count, 243);
}

TEST_F(SimulatedBoxTest, UnpluggingEndsTheListenerAndFailsTheDevicesCalls)
{
    ASSERT_EQ(Joined(Ask("s{9,1}\r")).size(), 19u);
    // Capturing starts before the unplugging, since the listener writes its line from its own
    // thread as soon as its read fails.
    TraceCapture traces;
    fBox->Unplug();
    EXPECT_TRUE(WaitForWork([&] { return !fDevice->IsListenerRunning(); }));
    // The number is hexadecimal: 13h is 19, ENODEV on Linux.
    EXPECT_NE(traces.Text().find(L"USB Bulk read failed with errno = 13h."), cppstring::npos) << traces.Text();
    EXPECT_FALSE(Write(*fDevice, "s{7}\r"));
    EXPECT_EQ(fDevice->Close(), 0);
    // Closing still succeeds after the node is gone, but opening fails until a node with that path
    // is added again.
    EXPECT_EQ(fDevice->Open(nullptr), -1);
    // The path takes a new node, answered by a new box.
    ASSERT_TRUE(fDriver.AddNode(kNode));
    SimulatedInterfaceBox again(fDriver, kNode);
    ASSERT_EQ(fDevice->Open(nullptr), 0);
    EXPECT_EQ(Joined(Ask("s{80,0}\r")).size(), 89u);
}

// A split ends one transfer early and the 64-byte cutting starts afresh behind it: at 200 the
// first part is 64 * 3 + 8 and the other 43 bytes follow. Padding fills 243 up to 256 with 13
// zeros; an inserted byte makes 244, so the last transfer is 52.
TEST_F(SimulatedBoxTest, RepliesCanBeSplitPaddedOrCarryAByteOne)
{
    struct Case
    {
        const char* name;
        std::function<void(SimulatedInterfaceBox&)> shape;
        std::vector<size_t> transfers;
    };
    const std::vector<Case> cases = {
        {"split at 10", [](SimulatedInterfaceBox& box) { box.SetSplitAt(10); }, {10, 64, 64, 64, 41}},
        {"split at 200", [](SimulatedInterfaceBox& box) { box.SetSplitAt(200); }, {64, 64, 64, 8, 43}},
        {"split at 242", [](SimulatedInterfaceBox& box) { box.SetSplitAt(242); }, {64, 64, 64, 50, 1}},
        {"padded", [](SimulatedInterfaceBox& box) { box.SetZeroPadding(true); }, {64, 64, 64, 64}},
        {"a byte one", [](SimulatedInterfaceBox& box) { box.SetInsertedOneAt(100); }, {64, 64, 64, 52}},
    };
    // Taken before any shape is set, as the reference for the cases: with the padding or the extra
    // byte removed, each reply must equal it.
    const std::string whole = Joined(Ask("s{7}\r"));
    for (const Case& c : cases)
    {
        c.shape(*fBox);
        const std::vector<std::vector<uint8_t>> chunks = Ask("s{7}\r");
        EXPECT_EQ(Sizes(chunks), c.transfers) << c.name;
        std::string reply = Joined(chunks);
        if (std::string(c.name) == "padded")
        {
            EXPECT_EQ(reply.substr(243), std::string(13, '\0'));
            reply.resize(243);
        }
        if (std::string(c.name) == "a byte one")
        {
            EXPECT_EQ(reply[100], '\x01');
            reply.erase(100, 1);
        }
        EXPECT_EQ(reply, whole) << c.name;
        fBox->SetSplitAt(0);
        fBox->SetZeroPadding(false);
        // Position 0 would be a valid place for the byte, so -1 turns the insertion off, whereas 0
        // does so for the split.
        fBox->SetInsertedOneAt(-1);
    }
}

TEST_F(SimulatedBoxTest, RepliesUseAPointUnderACommaLocale)
{
    fBox->SetChannel(1, 10, Signal(SimulatedSignal::kConstant, {1.625}));
    ScopedCommaLocale comma;
    // The comma locale depends on what the machine has installed; without one the checks below
    // would prove nothing.
    if (!comma.IsActive())
        GTEST_SKIP() << "no locale with a decimal comma";
    EXPECT_EQ(Joined(Ask("s{9,1}\r")), "{   1.62500E+00 }\r\n");
    const std::string status = Joined(Ask("s{7}\r"));
    EXPECT_EQ(status.size(), 243u);
    // Checks the parsing side too: a number reader that follows the locale would stop at the point
    // and return 8 instead of 8888.
    EXPECT_EQ(Values(status)[3], 8888.0);
}
}   // namespace simulated_box
