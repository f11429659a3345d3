// The device base over a device that records its platform calls: opening,
// chunked writing, closing, the input-mode messages and the mutex name.
#include "tests/transports/TransportTestSupport.h"

#include <cstring>

#include "core/foundation/GTrace.h"

namespace
{
// Drives the public calls of the device base on a RecordingDevice and compares what reaches its
// platform half. A test scripts the answers first (openResult, writeAnswers, closeResults), makes
// the call, then checks the result, the logged calls and the bytes of each chunk. Reads, writes
// and closes need an earlier Open, which provides the mutex they lock; messages and the mutex name
// work without one.
class DeviceBaseTest : public testing::Test
{
protected:
    ScopedTopLevelFolder fTop{TestTopLevelFolder()};
};
}

TEST_F(DeviceBaseTest, OpeningAnOpenDeviceCallsNothing)
{
    RecordingDevice device;
    ASSERT_EQ(device.Open(nullptr), 0);
    EXPECT_TRUE(device.IsOpen());
    // Drops the calls of the first open, so the check below sees the second one alone.
    device.calls.clear();
    EXPECT_EQ(device.Open(nullptr), 0);
    EXPECT_TRUE(device.calls.empty());
}

TEST_F(DeviceBaseTest, AFailedOpenReturnsItsCodeWithOneTrace)
{
    // A positive code is as much a failure as a negative one, and the caller gets it back
    // unchanged.
    for (int32_t code : {-1, 7})
    {
        RecordingDevice device;
        device.openResult = code;
        TraceCapture traces;
        EXPECT_EQ(device.Open(nullptr), code);
        EXPECT_FALSE(device.IsOpen());
        EXPECT_EQ(Occurrences(traces.Text(), L"Error opening device"), 1u) << code;
        // The opener keeps the mutex: a second try opens.
        device.openResult = 0;
        EXPECT_EQ(device.Open(nullptr), 0);
        EXPECT_TRUE(device.IsOpen());
    }
}

TEST_F(DeviceBaseTest, WritesGoOutInChunksOfAtMost1024Bytes)
{
    struct Case
    {
        const char* name;
        uint32_t total;
        // Bytes accepted and result code of one platform write each. Once the answers run out, a
        // chunk is taken whole with result 0.
        std::deque<std::pair<uint32_t, int32_t>> answers;
        std::vector<std::pair<size_t, size_t>> chunks;   // offset, size
        int32_t result;
    };
    // The next chunk starts where the accepted bytes end, not at a multiple of 1024: after 1000
    // accepted bytes it covers 1000 to 2024, which leaves 2500 - 2024 = 476. A write that succeeds
    // with 0 bytes ends in -1, since repeating it might never finish.
    const std::vector<Case> cases = {
        {"nothing", 0, {}, {}, 0},
        {"all accepted", 2500, {}, {{0, 1024}, {1024, 1024}, {2048, 452}}, 0},
        {"1000 of the first", 2500, {{1000, 0}}, {{0, 1024}, {1000, 1024}, {2024, 476}}, 0},
        {"second fails", 2500, {{1024, 0}, {0, -1}}, {{0, 1024}, {1024, 1024}}, -1},
        {"no progress", 10, {{0, 0}}, {{0, 10}}, -1},
    };
    const std::vector<uint8_t> data = Bytes(2500);
    for (const Case& c : cases)
    {
        RecordingDevice device;
        ASSERT_EQ(device.Open(nullptr), 0);
        device.writeAnswers = c.answers;
        uint32_t count = c.total;
        EXPECT_EQ(device.Write(data.data(), &count), c.result) << c.name;
        // The count comes back as it was given, even on failure: in "second fails" 1024 bytes are
        // out, yet it still says 2500.
        EXPECT_EQ(count, c.total) << c.name;
        // Must stop the test on a mismatch, because the loop indexes the device's chunks by the
        // expected number.
        ASSERT_EQ(device.chunks.size(), c.chunks.size()) << c.name;
        for (size_t i = 0; i < c.chunks.size(); ++i)
        {
            const std::vector<uint8_t> expected(data.begin() + c.chunks[i].first,
                                                data.begin() + c.chunks[i].first + c.chunks[i].second);
            EXPECT_EQ(device.chunks[i], expected) << c.name << " chunk " << i;
        }
    }
}

TEST_F(DeviceBaseTest, ATextIsWrittenUpToItsNul)
{
    RecordingDevice device;
    ASSERT_EQ(device.Open(nullptr), 0);
    EXPECT_EQ(device.Write("s 1\r"), 0);
    ASSERT_EQ(device.chunks.size(), 1u);
    EXPECT_EQ(std::string(device.chunks[0].begin(), device.chunks[0].end()), "s 1\r");
}

// A close the platform refused leaves the device open without its mutex; the
// destructor closes it again instead of failing an assertion (which would
// end the test program here: destructors do not throw).
TEST_F(DeviceBaseTest, ARefusedCloseIsTriedAgainByTheDestructor)
{
    ScriptedDialogs dialogs;
    ThrowingProcessExit exit;
    std::vector<std::string> log;
    auto* device = new RecordingDevice;
    // The log lives outside the device, so it can still be read after the delete.
    device->log = &log;
    ASSERT_EQ(device->Open(nullptr), 0);
    device->closeResults = {-1};
    EXPECT_EQ(device->Close(), -1);
    EXPECT_TRUE(device->IsOpen());
    EXPECT_FALSE(device->IsMutexValid());
    log.clear();
    delete device;
    EXPECT_EQ(log, (std::vector<std::string>{"OSClose"}));
    EXPECT_TRUE(dialogs.Shown().empty());
}

TEST_F(DeviceBaseTest, ADeviceWhoseCloseWasRefusedOpensAgainAsFromClosed)
{
    RecordingDevice device;
    ASSERT_EQ(device.Open(nullptr), 0);
    device.closeResults = {-1};
    ASSERT_EQ(device.Close(), -1);
    device.calls.clear();
    // The refused close left the device open but without its mutex. This open is therefore not the
    // empty one of an open device: it reaches the platform again and renews the mutex.
    EXPECT_EQ(device.Open(nullptr), 0);
    EXPECT_EQ(device.calls, (std::vector<std::string>{"OSOpen"}));
    EXPECT_TRUE(device.IsMutexValid());
    EXPECT_EQ(device.Close(), 0);
    EXPECT_FALSE(device.IsOpen());
}

TEST_F(DeviceBaseTest, LockedOperationsOnADeviceNeverOpenedFailTheirAssertion)
{
    ScriptedDialogs dialogs;
    ThrowingProcessExit exit;
    RecordingDevice device;
    uint8_t buffer[4] = {};
    int32_t count = 4;
    uint32_t length = 4;
    const std::vector<std::pair<const char*, std::function<void()>>> calls = {
        {"Read", [&] { device.Read(buffer, &count, 4); }},
        {"Write", [&] { device.Write(buffer, &length); }},
        {"BytesAvailable", [&] { device.BytesAvailable(); }},
        {"ClearIO", [&] { device.ClearIO(); }},
        {"Close", [&] { device.Close(); }},
    };
    for (const auto& call : calls)
        EXPECT_TRUE(EndsInAssertion(call.second)) << call.first;
    // The assertion fires before the platform half is reached.
    EXPECT_TRUE(device.calls.empty());
}

TEST_F(DeviceBaseTest, MessagesSwitchTheInputModes)
{
    bool off = false;
    bool on = true;
    int32_t values = 8;
    int16_t subPackets = 3;
    struct Case
    {
        int message;
        // The message decides the type behind the pointer: bool for 337 and 338, int32_t for 339,
        // int16_t for 341.
        void* data;
        int result;
        std::vector<std::string> calls;
    };
    // The rows share one device and run in order, so the checks after the loop see their combined
    // effect: the second 337 row leaves text mode off. Null is accepted by 337 but refused by 341,
    // which needs its number.
    const std::vector<Case> cases = {
        {337, nullptr, 0, {"OSSetModeText(true)"}},
        {337, &off, 0, {"OSSetModeText(false)"}},
        {338, &on, 0, {}},
        {339, &values, 0, {}},
        {341, nullptr, -1, {}},
        {341, &subPackets, 0, {"OSExpectSubPackets(3)"}},
        {342, nullptr, 5, {"OSIgnoreSubPackets"}},
    };
    RecordingDevice device;
    for (const Case& c : cases)
    {
        device.calls.clear();
        EXPECT_EQ(device.Message(c.message, c.data), c.result) << c.message;
        EXPECT_EQ(device.calls, c.calls) << c.message;
    }
    EXPECT_FALSE(device.IsTextMode());
    EXPECT_TRUE(device.IsSubPacketMode());
    EXPECT_EQ(device.GetSubPacketValueCount(), 8);
    // Text mode on by a null pointer, the count kept when none is given.
    device.Message(337, nullptr);
    device.Message(339, nullptr);
    EXPECT_TRUE(device.IsTextMode());
    EXPECT_EQ(device.GetSubPacketValueCount(), 8);
}

TEST_F(DeviceBaseTest, TheMutexNameHasNoBackslashes)
{
    // Only backslashes go: the dot of the COM path stays and becomes the separator, and forward
    // slashes are kept.
    const std::vector<std::pair<cppstring, cppstring>> cases = {
        {L"\\\\.\\COM3", L"DeviceMutex.COM3"},
        {L"/dev/tlxusb0", L"DeviceMutex/dev/tlxusb0"},
        {L"", L"DeviceMutex"},
    };
    for (const auto& c : cases)
    {
        RecordingDevice device(GPortRef(0, c.first, L"port", 0, 0));
        EXPECT_EQ(device.GetMutexName(), c.second);
    }
}
