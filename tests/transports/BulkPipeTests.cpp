// The USB bulk pipe over the simulated kernel driver: the node list, the
// open sequence, the listener in packet and raw mode, the FIFO, writing and
// closing.
#include "tests/transports/TransportTestSupport.h"

#include <cerrno>
#include <memory>
#include <chrono>
#include <thread>

#include "core/devices/GUSBBulkPipeDevice.h"
#include "core/foundation/GHooks.h"
#include "core/foundation/GTrace.h"
#include "platform/BulkPipe/SimulatedBulkPipeDriver.h"
#include "tests/usb/USBTestSupport.h"

namespace
{
const std::string kNode = "/dev/tlxusb0";

class BulkPipeTest : public testing::Test
{
protected:
    BulkPipeTest() { fDriver.AddNode(kNode); }

    // A device of the node: packets into the FIFO unless told otherwise.
    std::unique_ptr<GUSBBulkPipeDevice> MakeDevice(bool packets = true, InputRecorder* recorder = nullptr)
    {
        auto device = std::make_unique<GUSBBulkPipeDevice>(kStdTypeDeviceIOUSBTessora, nullptr,
                                                           GPortRef(2, Wide(kNode), L"Box 0", 2295, 1));
        device->SetEndpoints(0x82, 2);
        device->SetPacketMode(packets);
        if (recorder != nullptr)
            device->SetReadCallback(&InputRecorder::Callback, recorder);
        return device;
    }
    // Waits until the listener has taken every transfer and waits for more.
    void WaitForListener() { ASSERT_TRUE(fDriver.WaitForReaderWaiting(kNode, 5000)); }
    static bool WaitForListenerEnd(const GUSBBulkPipeDevice& device)
    {
        return WaitForWork([&] { return !device.IsListenerRunning(); });
    }
    static std::vector<uint8_t> ReadBytes(GUSBBulkPipeDevice& device, int32_t wanted)
    {
        std::vector<uint8_t> buffer(size_t(wanted) + 1);
        int32_t count = wanted;
        EXPECT_EQ(device.Read(buffer.data(), &count, wanted), 0);
        buffer.resize(size_t(count));
        return buffer;
    }
    // Four bytes of length, four more, then the rest as it is.
    static std::vector<uint8_t> Header(uint32_t length)
    {
        return {uint8_t(length), uint8_t(length >> 8), uint8_t(length >> 16), uint8_t(length >> 24), 1, 2, 3, 4};
    }

    ScopedTopLevelFolder fTop{TestTopLevelFolder()};
    SimulatedBulkPipeDriver fDriver;
};
}

TEST_F(BulkPipeTest, TheNodeListReadsOnlyDriverNodesThroughTheSeam)
{
    FakeSysfs sysfs;
    sysfs.AddNode("tlxusb0", "08f7\n", "0001\n");
    sysfs.AddNode("tlxusb1", "08f7\n", "0002\n");
    sysfs.AddNode("other0", "08f7\n", "0001\n");
    sysfs.AddNode("tlxusb2", "", "0001\n");
    EXPECT_EQ(GUSBBulkPipeDevice::GetListOfAvailableDevices(2295, 1), (std::vector<cppstring>{L"/dev/tlxusb0"}));
    const std::vector<std::string> opened = fDriver.OpenedPaths();
    ASSERT_FALSE(opened.empty());
    EXPECT_EQ(opened.front(), sysfs.Folder());
    for (const std::string& path : opened)
    {
        EXPECT_EQ(path.find("other0"), std::string::npos) << path;
        EXPECT_EQ(path.find("tlxusb2/device/../idProduct"), std::string::npos) << path;
    }
}

TEST_F(BulkPipeTest, OpeningConfiguresBothPipesAndThrowsStaleInputAway)
{
    ASSERT_TRUE(fDriver.SendTransfer(kNode, Bytes(64)));
    ASSERT_TRUE(fDriver.SendTransfer(kNode, Bytes(36)));
    auto device = MakeDevice();
    {
        TraceCapture traces;
        ASSERT_EQ(device->Open(nullptr), 0);
        EXPECT_TRUE(Contains(traces.Text(), L"Bulk sys input pipe contained 100 bytes when device opened.\n"))
            << traces.Text();
    }
    EXPECT_EQ(fDriver.Configurations(kNode),
              (std::vector<SimulatedBulkPipeDriver::Configuration>{{0x82, 100, 2, 5000}, {0x82, 0, 2, 5000}}));
    // Only what came after the open is read.
    ASSERT_TRUE(fDriver.SendPacket(kNode, Bytes(5, 40)));
    EXPECT_EQ(ReadBytes(*device, 5), Bytes(5, 40));
    EXPECT_EQ(device->Close(), 0);

    // Nothing waiting: no trace of it.
    TraceCapture traces;
    ASSERT_EQ(device->Open(nullptr), 0);
    EXPECT_FALSE(Contains(traces.Text(), L"Bulk sys input")) << traces.Text();
}

TEST_F(BulkPipeTest, ARefusedOpenLeavesNothingBehind)
{
    struct Case
    {
        const char* name;
        int openError;
        std::vector<int> configurations;
        int threadError;
        const wchar_t* trace;
    };
    const std::vector<Case> cases = {
        {"open refused", ENOENT, {}, 0, nullptr},
        {"first configuration", 0, {EIO}, 0, L"USB Bulk config ioctl failed with errno = 5h."},
        {"second configuration", 0, {0, ENODEV}, 0, L"USB Bulk config2 ioctl failed with errno = 13h."},
        {"no listener thread", 0, {}, EAGAIN, L"listener thread not created"},
    };
    const size_t threadsBefore = CountProcEntries("/proc/self/task");
    for (const Case& c : cases)
    {
        fDriver.RefuseOpen(kNode, c.openError);
        fDriver.ScriptConfigurations(kNode, c.configurations);
        fDriver.FailNextThreadCreation(c.threadError);
        auto device = MakeDevice();
        TraceCapture traces;
        EXPECT_EQ(device->Open(nullptr), -1) << c.name;
        EXPECT_FALSE(device->IsOpen()) << c.name;
        EXPECT_FALSE(device->IsListenerRunning()) << c.name;
        EXPECT_EQ(fDriver.OpenNodeDescriptors(), 0) << c.name;
        EXPECT_TRUE(Contains(traces.Text(), L"Error opening device with id Box 0")) << c.name;
        if (c.trace != nullptr)
        {
            EXPECT_TRUE(Contains(traces.Text(), c.trace)) << c.name << "\n" << traces.Text();
        }
        fDriver.RefuseOpen(kNode, 0);
    }
    EXPECT_EQ(CountProcEntries("/proc/self/task"), threadsBefore);
}

TEST_F(BulkPipeTest, PacketsFromOneTo30000BytesAreDeliveredWhole)
{
    InputRecorder recorder;
    auto device = MakeDevice(true, &recorder);
    ASSERT_EQ(device->Open(nullptr), 0);
    ASSERT_TRUE(fDriver.SendPacket(kNode, Bytes(1, 9)));
    ASSERT_TRUE(fDriver.SendPacket(kNode, Bytes(30000, 3)));
    // A header alone, its payload in two more transfers: read until whole.
    const std::vector<uint8_t> split = Bytes(300);
    ASSERT_TRUE(fDriver.SendTransfer(kNode, Header(300)));
    ASSERT_TRUE(fDriver.SendTransfer(kNode, std::vector<uint8_t>(split.begin(), split.begin() + 100)));
    ASSERT_TRUE(fDriver.SendTransfer(kNode, std::vector<uint8_t>(split.begin() + 100, split.end())));
    ASSERT_TRUE(recorder.WaitForChunks(3));
    EXPECT_EQ(recorder.Chunks(), (std::vector<std::vector<uint8_t>>{Bytes(1, 9), Bytes(30000, 3), Bytes(300)}));
    EXPECT_TRUE(device->IsListenerRunning());
    // A device with a read callback has no FIFO.
    EXPECT_EQ(device->BytesAvailable(), 0);
    uint8_t buffer[8];
    int32_t count = 8;
    EXPECT_EQ(device->Read(buffer, &count, 8), 0);
    EXPECT_EQ(count, 0);
}

TEST_F(BulkPipeTest, ABadHeaderEndsTheListener)
{
    struct Case
    {
        std::vector<uint8_t> transfer;
        const wchar_t* trace;
    };
    const std::vector<Case> cases = {
        {Header(0), L"USB Bulk read failed because payload length = 0h."},
        {Header(30001), L"USB Bulk read failed because payload length = 7531h."},
        {{5, 0, 0, 0, 0}, L"USB Bulk read failed because header count = 5h."},
    };
    for (const Case& c : cases)
    {
        auto device = MakeDevice();
        ASSERT_EQ(device->Open(nullptr), 0);
        TraceCapture traces;
        ASSERT_TRUE(fDriver.SendTransfer(kNode, c.transfer));
        ASSERT_TRUE(WaitForListenerEnd(*device));
        EXPECT_TRUE(Contains(traces.Text(), c.trace)) << traces.Text();
        EXPECT_EQ(Occurrences(traces.Text(), L"USB Bulk read failed"), 1u) << traces.Text();
        // Nothing more is received until the device opens again.
        ASSERT_TRUE(fDriver.SendPacket(kNode, Bytes(4)));
        EXPECT_EQ(device->BytesAvailable(), 0);
        EXPECT_EQ(device->Close(), 0);
        ASSERT_EQ(device->Open(nullptr), 0);   // drains the packet
        ASSERT_TRUE(fDriver.SendPacket(kNode, Bytes(4, 1)));
        EXPECT_EQ(ReadBytes(*device, 4), Bytes(4, 1));
    }
}

TEST_F(BulkPipeTest, RawModeDeliversEachReadOfUpTo64Bytes)
{
    InputRecorder recorder;
    auto device = MakeDevice(false, &recorder);
    ASSERT_EQ(device->Open(nullptr), 0);
    ASSERT_TRUE(fDriver.SendTransfer(kNode, {}));
    ASSERT_TRUE(fDriver.SendTransfer(kNode, Bytes(64)));
    ASSERT_TRUE(fDriver.SendTransfer(kNode, Bytes(100, 5)));
    ASSERT_TRUE(recorder.WaitForChunks(3));
    const std::vector<uint8_t> hundred = Bytes(100, 5);
    EXPECT_EQ(recorder.Chunks(),
              (std::vector<std::vector<uint8_t>>{Bytes(64), std::vector<uint8_t>(hundred.begin(), hundred.begin() + 64),
                                                 std::vector<uint8_t>(hundred.begin() + 64, hundred.end())}));
    EXPECT_TRUE(device->IsListenerRunning());
}

// Fewer bytes than asked within the time-out is no failure: the count says
// what came.  The clock and the sleeps are the test's.
TEST_F(BulkPipeTest, AReadReturnsWhatArrivedWithinTheTimeOut)
{
    auto device = MakeDevice();
    ASSERT_EQ(device->Open(nullptr), 0);
    ASSERT_TRUE(fDriver.SendPacket(kNode, Bytes(4, 2)));
    WaitForListener();
    ASSERT_EQ(device->BytesAvailable(), 4);

    auto now = std::make_shared<std::atomic<int64_t>>(1000000000);
    SetClockHook([now] { return now->load(); });
    SetSleepHook([now](int milliseconds) { *now += int64_t(milliseconds) * 1000; });
    const int64_t start = *now;
    std::vector<uint8_t> buffer(10);
    int32_t count = 10;
    const int32_t result = device->Read(buffer.data(), &count, 10);
    const int64_t waited = (*now - start) / 1000;
    SetSleepHook(nullptr);
    SetClockHook(nullptr);

    EXPECT_EQ(result, 0);
    EXPECT_EQ(count, 4);
    EXPECT_EQ(std::vector<uint8_t>(buffer.begin(), buffer.begin() + 4), Bytes(4, 2));
    EXPECT_GE(waited, 2000);
    EXPECT_LT(waited, 2010);
}

TEST_F(BulkPipeTest, WritesGoStraightToTheDriverWithoutRetry)
{
    auto device = MakeDevice();
    ASSERT_EQ(device->Open(nullptr), 0);
    const std::vector<uint8_t> data = Bytes(2500);

    uint32_t count = 0;
    EXPECT_EQ(device->OSWrite(data.data(), &count), -1);
    EXPECT_EQ(count, 0u);
    EXPECT_EQ(device->OSClearIO(), -1);

    fDriver.LimitNextWrite(kNode, 3);
    count = 10;
    EXPECT_EQ(device->OSWrite(data.data(), &count), -1);
    EXPECT_EQ(count, 3u);
    EXPECT_EQ(fDriver.TakeWritten(kNode), std::vector<uint8_t>(data.begin(), data.begin() + 3));

    // The base's chunks, one write each.
    count = 2500;
    EXPECT_EQ(device->Write(data.data(), &count), 0);
    EXPECT_EQ(fDriver.TakeWritten(kNode), data);
    fDriver.LimitNextWrite(kNode, 1000);
    EXPECT_EQ(device->Write(data.data(), &count), -1);
    EXPECT_EQ(fDriver.TakeWritten(kNode).size(), 1000u);
}

TEST_F(BulkPipeTest, ClosingEndsABlockedListenerWithOneSignal)
{
    auto device = MakeDevice();
    ASSERT_EQ(device->Open(nullptr), 0);
    WaitForListener();
    EXPECT_EQ(device->Close(), 0);
    EXPECT_EQ(fDriver.SignalCount(), 1);
    EXPECT_FALSE(device->IsOpen());
    EXPECT_FALSE(device->IsListenerRunning());
    EXPECT_EQ(fDriver.OpenNodeDescriptors(), 0);
}

// A listener that does not end within the close's wait may still write into
// the FIFO: nothing is freed under it, and the device is released once the
// listener has ended (run under the address sanitizer).  The listener stays
// stuck until the close has given up, however long that takes.
TEST_F(BulkPipeTest, AListenerStuckInADeliveryIsNeverFreedUnder)
{
    auto device = MakeDevice();
    ASSERT_EQ(device->Open(nullptr), 0);
    fDriver.SetReadStall(kNode, -1);
    ASSERT_TRUE(fDriver.SendPacket(kNode, Bytes(16)));
    ASSERT_TRUE(fDriver.WaitForStall(kNode, 5000));
    {
        TraceCapture traces;
        EXPECT_EQ(device->Close(), -1);
        EXPECT_TRUE(Contains(traces.Text(), L"Error closing USB bulk device")) << traces.Text();
    }
    EXPECT_TRUE(device->IsOpen());
    EXPECT_EQ(fDriver.OpenNodeDescriptors(), 1);
    // The destructor closes again and, should that fail too, waits for the
    // listener before anything goes: the listener is let go only once the
    // destructor's close has signalled it.
    const int signals = fDriver.SignalCount();
    std::thread release([&] {
        while (fDriver.SignalCount() == signals)
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        fDriver.SetReadStall(kNode, 0);
    });
    device.reset();
    release.join();
    EXPECT_EQ(fDriver.OpenNodeDescriptors(), 0);
}

TEST_F(BulkPipeTest, AHundredOpenAndCloseCyclesLeaveNoThreadAndNoDescriptor)
{
    fDriver.SetReadTimeOutOverride(1);
    auto device = MakeDevice();
    ASSERT_EQ(device->Open(nullptr), 0);
    ASSERT_EQ(device->Close(), 0);
    const size_t threads = CountProcEntries("/proc/self/task");
    const size_t descriptors = CountProcEntries("/proc/self/fd");
    TraceCapture traces;   // each open drains what came before the close
    for (int cycle = 0; cycle < 100; ++cycle)
    {
        ASSERT_EQ(device->Open(nullptr), 0) << cycle;
        for (int i = 0; i < 3; ++i)
            ASSERT_TRUE(fDriver.SendPacket(kNode, Bytes(64, uint8_t(cycle + i))));
        std::vector<uint8_t> expected;
        for (int i = 0; i < 3; ++i)
        {
            const std::vector<uint8_t> packet = Bytes(64, uint8_t(cycle + i));
            expected.insert(expected.end(), packet.begin(), packet.end());
        }
        ASSERT_EQ(ReadBytes(*device, 192), expected) << cycle;
        // More input on its way while the device closes.
        ASSERT_TRUE(fDriver.SendPacket(kNode, Bytes(64)));
        ASSERT_EQ(device->Close(), 0) << cycle;
    }
    EXPECT_EQ(CountProcEntries("/proc/self/task"), threads);
    EXPECT_EQ(CountProcEntries("/proc/self/fd"), descriptors);
    EXPECT_EQ(fDriver.OpenNodeDescriptors(), 0);
}

// An unplugged node: the waiting listener ends on a failed read, writes and
// opens fail, and the path can take a new node.
TEST_F(BulkPipeTest, AnUnpluggedNodeFailsItsDescriptorsAsARealUnplug)
{
    auto device = MakeDevice();
    ASSERT_EQ(device->Open(nullptr), 0);
    WaitForListener();
    TraceCapture traces;
    ASSERT_TRUE(fDriver.Unplug(kNode));
    EXPECT_FALSE(fDriver.Unplug(kNode));
    ASSERT_TRUE(WaitForListenerEnd(*device));
    EXPECT_TRUE(Contains(traces.Text(), L"USB Bulk read failed with errno = 13h.")) << traces.Text();
    uint8_t byte = 's';
    uint32_t count = 1;
    EXPECT_EQ(device->OSWrite(&byte, &count), -1);
    EXPECT_EQ(device->Close(), 0);
    EXPECT_EQ(device->Open(nullptr), -1);
    EXPECT_EQ(fDriver.OpenNodeDescriptors(), 0);

    ASSERT_TRUE(fDriver.AddNode(kNode));
    ASSERT_EQ(device->Open(nullptr), 0);
    ASSERT_TRUE(fDriver.SendPacket(kNode, Bytes(3, 1)));
    EXPECT_EQ(ReadBytes(*device, 3), Bytes(3, 1));
}

// The far end's pump runs on the writer's thread before the write returns,
// once per write the node took.
TEST_F(BulkPipeTest, TheFarEndPumpAnswersBeforeTheWriteReturns)
{
    std::vector<std::vector<uint8_t>> seen;
    fDriver.SetFarEndPump(kNode, [&] {
        seen.push_back(fDriver.TakeWritten(kNode));
        fDriver.SendPacket(kNode, Bytes(2, seen.back().front()));
    });
    auto device = MakeDevice();
    ASSERT_EQ(device->Open(nullptr), 0);
    const std::vector<uint8_t> command = {9, 8, 7};
    uint32_t count = 3;
    ASSERT_EQ(device->OSWrite(command.data(), &count), 0);
    EXPECT_EQ(seen, std::vector<std::vector<uint8_t>>{command});
    EXPECT_EQ(ReadBytes(*device, 2), Bytes(2, 9));
    fDriver.SetFarEndPump(kNode, nullptr);
    count = 3;
    ASSERT_EQ(device->OSWrite(command.data(), &count), 0);
    EXPECT_EQ(seen.size(), 1u);
}
