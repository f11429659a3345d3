// The interface box's USB device over the simulated kernel driver: what the
// listener's packets leave in the receive FIFO in each reply mode, reads on
// the test clock, clearing, a full FIFO, the FIFO's life and the mode
// messages.
#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "core/devices/GDeviceIO.h"
#include "core/foundation/GHooks.h"
#include "core/interfacebox/GUSBTessoraDevice.h"
#include "core/objects/GStdTypes.h"
#include "platform/BulkPipe/SimulatedBulkPipeDriver.h"
#include "tests/support/KelmoraTestSupport.h"

namespace
{
const std::string kBoxNode = "/dev/tlxusb0";

using ByteList = std::vector<uint8_t>;

// The bytes carry no terminating zero, because the string's own range is copied. A literal with a
// zero inside would be cut there.
ByteList Text(const std::string& text) { return ByteList(text.begin(), text.end()); }

ByteList Joined(ByteList first, const ByteList& second)
{
    first.insert(first.end(), second.begin(), second.end());
    return first;
}

// A 16-byte sub-packet: the record's bytes from first on, or all zero.
ByteList SubPacket(uint8_t first)
{
    // SubPacket(10) gives 10, 11, ... 25. The four starts used in this suite, 10, 40, 70 and 100,
    // give ranges that neither overlap nor hold a zero, so a kept byte shows which sub-packet and
    // which offset it came from.
    ByteList bytes(16, 0);
    if (first != 0)
        for (size_t i = 0; i < bytes.size(); ++i)
            bytes[i] = uint8_t(first + i);
    return bytes;
}

// Four sub-packets make exactly 64 bytes, the one size to which the sub-packet rule applies. A 0
// argument stands for an all-zero sub-packet.
ByteList Packet(uint8_t a, uint8_t b, uint8_t c, uint8_t d)
{
    return Joined(Joined(Joined(SubPacket(a), SubPacket(b)), SubPacket(c)), SubPacket(d));
}

// The count must not exceed the size, since the range is taken without a check.
ByteList Head(const ByteList& bytes, size_t count) { return ByteList(bytes.begin(), bytes.begin() + long(count)); }

// Counts matches that do not overlap, since each search goes on behind the last match. The part
// must not be empty, or the search would stay at one place for ever.
size_t CountOf(const cppstring& text, const cppstring& part)
{
    size_t count = 0;
    for (size_t at = text.find(part); at != cppstring::npos; at = text.find(part, at + part.size()))
        ++count;
    return count;
}

// The program's clock and sleep seams on one test clock: a sleep moves it.
// An action may run at the first sleep (on the sleeping thread).
class SleepMovedClock
{
public:
    SleepMovedClock()
    {
        SetClockHook([this] { return fNow.load(); });
        // The clock counts in microseconds, so a sleep of 50 adds 50000 and Milliseconds() grows
        // by 50. A sleep of zero may still run the action but leaves the time alone.
        SetSleepHook([this](int milliseconds) {
            if (fAtFirstSleep)
            {
                // The action is taken out and the member cleared before the call, so a sleep
                // inside the action itself cannot start it a second time.
                auto action = std::move(fAtFirstSleep);
                fAtFirstSleep = nullptr;
                action();
            }
            if (milliseconds > 0)
                fNow += int64_t(milliseconds) * 1000;
        });
    }
    ~SleepMovedClock()
    {
        // Both hooks capture this object, so they must be gone before it is. For the same reason
        // the class cannot be copied.
        SetSleepHook(nullptr);
        SetClockHook(nullptr);
    }
    SleepMovedClock(const SleepMovedClock&) = delete;
    SleepMovedClock& operator=(const SleepMovedClock&) = delete;

    int64_t Milliseconds() const { return fNow.load() / 1000; }
    void AtFirstSleep(std::function<void()> action) { fAtFirstSleep = std::move(action); }

private:
    // Atomic, so that the time may be read from another thread while a sleep moves it. The action
    // has no such protection and is to be set before the read that will sleep.
    std::atomic<int64_t> fNow{5000000000};
    std::function<void()> fAtFirstSleep;
};

class UsbDeviceTest : public testing::Test
{
protected:
    UsbDeviceTest()
    {
        // The node must be known to the driver under the same path that the device's port names,
        // or Open would find nothing there.
        fDriver.AddNode(kBoxNode);
        fDevice = std::make_unique<GUSBTessoraDevice>(kStdTypeDeviceIOUSBTessora, nullptr,
                                                      GPortRef(2, Wide(kBoxNode), L"Box 0", 2295, 1));
    }

    // A fatal assertion in a helper leaves only the helper; the calling test goes on after it.
    void Open() { ASSERT_EQ(fDevice->Open(nullptr), 0); }
    // One transfer from the box, taken by the listener before this returns.
    void Send(const ByteList& bytes)
    {
        ASSERT_TRUE(fDriver.SendTransfer(kBoxNode, bytes));
        // The listener waits for a transfer again only when it is done with the last one. Without
        // this wait a test could look at the FIFO before the bytes are in it.
        ASSERT_TRUE(fDriver.WaitForReaderWaiting(kBoxNode, 5000));
    }
    // Everything in the FIFO, read at once.
    ByteList TakeAll()
    {
        const int32_t available = fDevice->BytesAvailable();
        // One byte more than needed, so that the buffer is not empty even when the FIFO is. Asking
        // for just what is available lets the read return without waiting for its time-out.
        ByteList buffer(size_t(available) + 1);
        int32_t count = available;
        EXPECT_EQ(fDevice->Read(buffer.data(), &count, available), 0);
        // Read changes count from the number wanted to the number delivered, and the spare byte is
        // cut off with it.
        buffer.resize(size_t(count));
        return buffer;
    }
    void Binary(int32_t values)
    {
        // Both mode messages take a pointer to a bool: false switches the mode off, a null pointer
        // switches it on. The result of the last message is not checked, as callers also pass
        // counts like 7 and -1.
        bool off = false;
        EXPECT_EQ(fDevice->Message(kMsgDeviceSetTextMode, &off), 0);
        EXPECT_EQ(fDevice->Message(kMsgDeviceSetSubPacketMode, nullptr), 0);
        fDevice->Message(kMsgDeviceSetSubPacketValues, &values);
    }

    ScopedTopLevelFolder fTop{TestTopLevelFolder()};
    SimulatedBulkPipeDriver fDriver;
    // Declared after the driver and so destroyed before it: the destructor closes an open device,
    // which still needs the driver.
    std::unique_ptr<GUSBTessoraDevice> fDevice;
};
}

TEST_F(UsbDeviceTest, OpeningUsesTheBoxPipesAndWritesGoOut)
{
    Open();
    const std::vector<SimulatedBulkPipeDriver::Configuration> configurations = fDriver.Configurations(kBoxNode);
    ASSERT_FALSE(configurations.empty());
    // In a USB endpoint address the top bit marks the direction towards the host, so 0x82 is
    // endpoint 2 inwards and 2 is endpoint 2 outwards.
    EXPECT_EQ(configurations.back().readEndpoint, 0x82);
    EXPECT_EQ(configurations.back().writeEndpoint, 2);
    EXPECT_EQ(fDevice->Write("s{7}\n"), 0);
    EXPECT_EQ(fDriver.TakeWritten(kBoxNode), Text("s{7}\n"));
    // Raw packets, not framed ones: a bare 3-byte transfer is one reply.
    Send(Text("ok\n"));
    EXPECT_EQ(TakeAll(), Text("ok\n"));
}

TEST_F(UsbDeviceTest, TextModeKeepsOnlyPrintableReplies)
{
    struct Case
    {
        const char* name;
        ByteList packet;
        ByteList kept;
    };
    const ByteList reply = Text("{1,2}\r\n");
    // Binary bytes at the end are cut off first; if one is still left inside, the whole packet is
    // dropped. The literal with \x01 is split in two because the hex escape would otherwise
    // swallow the following 2.
    const std::vector<Case> cases = {
        {"reply padded with zeros", Joined(reply, ByteList(57, 0)), reply},
        {"a binary byte inside", Text("{1,\x01" "2}\r\n"), {}},
        {"one zero byte", {0}, {}},
        {"trailing binary bytes", Joined(Text("OK"), {0x01, 0x00, 0x7F}), Text("OK")},
        {"only binary bytes", {0x02, 0x00, 0x00}, {}},
    };
    Open();
    for (const Case& c : cases)
    {
        Send(c.packet);
        EXPECT_EQ(TakeAll(), c.kept) << c.name;
    }
}

TEST_F(UsbDeviceTest, BinarySubPacketsKeepTheRecordOfEachSubPacketInUse)
{
    struct Case
    {
        const char* name;
        int32_t values;
        ByteList packet;
        ByteList kept;
    };
    const ByteList full = Packet(10, 40, 70, 100);
    const ByteList thirdZero = Packet(10, 40, 0, 100);
    const ByteList secondZero = Packet(10, 0, 70, 100);
    // A record takes 4 + 2 * values bytes from the start of its sub-packet: 6 for one value, 8 for
    // two, 16 for six. A zero sub-packet ends the packet even if later ones are in use, but the
    // first sub-packet is kept without that test.
    const std::vector<Case> cases = {
        {"third sub-packet zero", 2, thirdZero, Joined(Head(SubPacket(10), 8), Head(SubPacket(40), 8))},
        {"no zero sub-packet", 2, full,
         Joined(Joined(Head(SubPacket(10), 8), Head(SubPacket(40), 8)),
                Joined(Head(SubPacket(70), 8), Head(SubPacket(100), 8)))},
        {"the first zero sub-packet ends the packet", 2, secondZero, Head(SubPacket(10), 8)},
        {"an all-zero packet keeps its first record", 1, ByteList(64, 0), ByteList(6, 0)},
        {"six values fill a sub-packet", 6, thirdZero, Joined(SubPacket(10), SubPacket(40))},
        {"a 63-byte packet is kept whole", 2, Head(full, 63), Head(full, 63)},
    };
    Open();
    for (const Case& c : cases)
    {
        Binary(c.values);
        Send(c.packet);
        EXPECT_EQ(TakeAll(), c.kept) << c.name;
    }
}

TEST_F(UsbDeviceTest, RecordsThatCannotFitASubPacketAreDroppedWithOneTraceLine)
{
    Open();
    // Seven values would need 4 + 2 * 7 = 18 bytes, more than the 16 of a sub-packet; -1 is no
    // count at all.
    for (int32_t values : {7, -1})
    {
        Binary(values);
        TraceCapture traces;
        Send(Packet(10, 40, 70, 100));
        EXPECT_EQ(fDevice->BytesAvailable(), 0) << values;
        // All four sub-packets are in use, so a single line shows that the loss is traced once for
        // the packet and not once for each record.
        EXPECT_EQ(CountOf(traces.Text(), L"XReadCallback"), 1u) << values << "\n" << traces.Text();
        // The sub-packet rule is for 64-byte packets only.
        Send(Text("abc"));
        EXPECT_EQ(TakeAll(), Text("abc")) << values;
    }
}

TEST_F(UsbDeviceTest, ReadsWaitOnTheTestClockUpToTheTimeOut)
{
    struct Case
    {
        const char* name;
        int32_t count;
        int32_t maximum;
        size_t delivered;
        int64_t waitedMs;
        int32_t left;
    };
    // The read wants the smaller of count and maximum. With 10 and 10 only 4 bytes are there, so
    // it waits the full 50 ms; with 10 and 3 it has enough at once and leaves one byte.
    const std::vector<Case> cases = {
        {"more wanted than there is", 10, 10, 4, 50, 0},
        {"as many as there are", 4, 4, 4, 0, 0},
        {"the maximum caps the count", 10, 3, 3, 0, 1},
    };
    Open();
    for (const Case& c : cases)
    {
        fDevice->ClearIO();
        Send(Text("WXYZ"));
        fDevice->SetTimeOut(50);
        SleepMovedClock clock;
        // Taken after the transfer is in, so the difference below holds only the waiting of the
        // read.
        const int64_t start = clock.Milliseconds();
        ByteList buffer(16, 0xEE);
        int32_t count = c.count;
        EXPECT_EQ(fDevice->Read(buffer.data(), &count, c.maximum), 0) << c.name;
        EXPECT_EQ(size_t(count), c.delivered) << c.name;
        EXPECT_EQ(Head(buffer, c.delivered), Head(Text("WXYZ"), c.delivered)) << c.name;
        // The filler behind the last delivered byte must be untouched, which shows that the read
        // wrote no further than it reported.
        EXPECT_EQ(buffer[c.delivered], 0xEE) << c.name;
        EXPECT_EQ(clock.Milliseconds() - start, c.waitedMs) << c.name;
        EXPECT_EQ(fDevice->BytesAvailable(), c.left) << c.name;
    }
}

TEST_F(UsbDeviceTest, AWaitingReadTakesWhatArrivesBeforeTheTimeOut)
{
    Open();
    Send(Text("1234"));
    fDevice->SetTimeOut(2000);
    SleepMovedClock clock;
    // This runs inside the read's own sleep and waits for the listener, so it can finish only if
    // the read does not block the listener while sleeping. The 4 bytes there and these 6 make up
    // the 10 wanted.
    clock.AtFirstSleep([this] { Send(Text("567890")); });
    const int64_t start = clock.Milliseconds();
    ByteList buffer(10);
    int32_t count = 10;
    EXPECT_EQ(fDevice->Read(buffer.data(), &count, 10), 0);
    EXPECT_EQ(count, 10);
    EXPECT_EQ(buffer, Text("1234567890"));
    EXPECT_LT(clock.Milliseconds() - start, 2000);
}

TEST_F(UsbDeviceTest, ClearingEmptiesTheFifo)
{
    Open();
    Send(Text("abc\r\n"));
    ASSERT_EQ(fDevice->BytesAvailable(), 5);
    EXPECT_EQ(fDevice->ClearIO(), 0);
    EXPECT_EQ(fDevice->BytesAvailable(), 0);
    Send(Text("d\n"));
    EXPECT_EQ(TakeAll(), Text("d\n"));
}

TEST_F(UsbDeviceTest, AFullFifoKeepsWhatFitsAndTracesTheLoss)
{
    Open();
    bool off = false;
    fDevice->Message(kMsgDeviceSetTextMode, &off);
    // Leaves 6 bytes free: fewer than the ten digits sent later, and just one record of one value.
    const int32_t filled = GUSBTessoraDevice::kFifoCapacity - 6;
    for (int32_t sent = 0; sent < filled;)
    {
        const int32_t size = std::min(64, filled - sent);
        // Each packet is filled with its own index, so the check of the last filler byte can tell
        // where it came from. If 130 bytes were filled, the last, at 129, would belong to packet
        // 129 / 64 = 2.
        Send(ByteList(size_t(size), uint8_t(sent / 64)));
        sent += size;
    }
    ASSERT_EQ(fDevice->BytesAvailable(), filled);

    fDevice->Message(kMsgDeviceSetTextMode, nullptr);
    {
        TraceCapture traces;
        Send(Text("0123456789"));
        EXPECT_EQ(fDevice->BytesAvailable(), GUSBTessoraDevice::kFifoCapacity);
        // Of the ten digits six fit and four are lost, in one line. The next packet finds no room
        // at all and adds the second.
        EXPECT_EQ(CountOf(traces.Text(), L"XReadCallback"), 1u) << traces.Text();
        Send(Text("more"));
        EXPECT_EQ(CountOf(traces.Text(), L"XReadCallback"), 2u) << traces.Text();
    }
    const ByteList all = TakeAll();
    ASSERT_EQ(all.size(), size_t(GUSBTessoraDevice::kFifoCapacity));
    EXPECT_EQ(ByteList(all.end() - 6, all.end()), Text("012345"));
    EXPECT_EQ(all[size_t(filled) - 1], uint8_t((filled - 1) / 64));

    // Binary records go one by one: with 6 bytes free one 6-byte record fits.
    fDevice->Message(kMsgDeviceSetTextMode, &off);
    for (int32_t sent = 0; sent < filled; sent += 64)
        Send(ByteList(size_t(std::min(64, filled - sent)), 1));
    // Sub-packets are switched on only after the filling; otherwise each 64-byte filler packet
    // would shrink to four records of 6 bytes.
    Binary(1);
    ASSERT_EQ(fDevice->BytesAvailable(), filled);
    TraceCapture traces;
    Send(Packet(10, 40, 70, 100));
    // The packet gives four records of 6 bytes; the first takes the free space and each of the
    // other three is traced.
    EXPECT_EQ(CountOf(traces.Text(), L"!!!!!Attempted buffer overwrite in CPCUSBPort!!!!!"), 3u) << traces.Text();
    const ByteList binary = TakeAll();
    ASSERT_EQ(binary.size(), size_t(GUSBTessoraDevice::kFifoCapacity));
    EXPECT_EQ(ByteList(binary.end() - 6, binary.end()), Head(SubPacket(10), 6));
}

TEST_F(UsbDeviceTest, TheFifoAndItsLockExistOnlyWhileOpen)
{
    EXPECT_FALSE(fDevice->HasFifo());
    EXPECT_FALSE(fDevice->HasFifoLock());
    Open();
    EXPECT_TRUE(fDevice->HasFifo());
    EXPECT_TRUE(fDevice->HasFifoLock());
    // Leaves a 10-byte record, a count of 3 and sub-packets on, so that the checks after the
    // second Open have something to find if a reset were left out.
    Binary(3);
    Send(Packet(10, 0, 0, 0));
    EXPECT_EQ(fDevice->Close(), 0);
    EXPECT_FALSE(fDevice->HasFifo());
    EXPECT_FALSE(fDevice->HasFifoLock());
    EXPECT_EQ(fDriver.OpenNodeDescriptors(), 0);

    // Open again: empty, one value per record, sub-packets off.
    Open();
    EXPECT_EQ(fDevice->BytesAvailable(), 0);
    EXPECT_EQ(fDevice->GetSubPacketValueCount(), 1);
    EXPECT_FALSE(fDevice->IsSubPacketMode());
    EXPECT_EQ(fDevice->Close(), 0);

    // A refused open leaves neither behind.
    fDriver.RefuseOpen(kBoxNode, 2);
    {
        TraceCapture traces;
        EXPECT_EQ(fDevice->Open(nullptr), -1);
    }
    EXPECT_FALSE(fDevice->IsOpen());
    EXPECT_FALSE(fDevice->HasFifo());
    EXPECT_FALSE(fDevice->HasFifoLock());
    fDriver.RefuseOpen(kBoxNode, 0);

    // The destructor closes an open device.
    Open();
    fDevice.reset();
    EXPECT_EQ(fDriver.OpenNodeDescriptors(), 0);
}

TEST_F(UsbDeviceTest, ModeMessagesDecideWhatABinaryPacketLeaves)
{
    const ByteList packet = Packet(10, 40, 0, 0);
    bool off = false;
    int32_t two = 2;
    // The data pointer is untyped, so what it points to must have the width the message reads: a
    // bool for the modes, 32 bits for the value count, 16 bits here.
    int16_t four = 4;
    struct Step
    {
        const char* name;
        int message;
        void* data;
        ByteList kept;
    };
    // The order matters, as each step works on the modes left by those before it. The count is 1
    // at first, hence records of 6 bytes, then 8 with two values. The expect and ignore messages
    // succeed but change nothing in what is kept.
    const std::vector<Step> steps = {
        {"text mode from construction", 0, nullptr, {}},
        {"text mode off", kMsgDeviceSetTextMode, &off, packet},
        {"sub-packets on", kMsgDeviceSetSubPacketMode, nullptr, Joined(Head(packet, 6), Head(SubPacket(40), 6))},
        {"two values", kMsgDeviceSetSubPacketValues, &two, Joined(Head(packet, 8), Head(SubPacket(40), 8))},
        {"expect sub-packets", kMsgDeviceExpectSubPackets, &four, Joined(Head(packet, 8), Head(SubPacket(40), 8))},
        {"ignore sub-packets", kMsgDeviceIgnoreSubPackets, nullptr, Joined(Head(packet, 8), Head(SubPacket(40), 8))},
        {"sub-packets off", kMsgDeviceSetSubPacketMode, &off, packet},
        {"text mode on", kMsgDeviceSetTextMode, nullptr, {}},
    };
    Open();
    EXPECT_TRUE(fDevice->IsTextMode());
    for (const Step& step : steps)
    {
        if (step.message != 0)
        {
            EXPECT_EQ(fDevice->Message(step.message, step.data), 0) << step.name;
        }
        Send(packet);
        EXPECT_EQ(TakeAll(), step.kept) << step.name;
    }
}
