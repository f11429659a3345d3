/*
 * Fills a byte FIFO from raw USB packets on the listener's side and empties it on the reader's
 * side. XReadCallback takes the FIFO lock and lets KeepPacket sort each packet by reply mode into
 * records, text or a reply kept apart, then wakes a waiting reader. XRead moves bytes from the
 * front and, while it wants more, sleeps in WaitForArrival until the arrival count changes or the
 * time-out has passed. The FIFO lock guards the bytes, their count, the reader's flag and the kept
 * replies; the arrival count and its own mutex let the wait happen outside that lock.
 */
#include "core/interfacebox/GUSBTessoraDevice.h"

#include <algorithm>
#include <cctype>
#include <chrono>
#include <cstring>

#include "core/foundation/GAssert.h"
#include "core/foundation/GHooks.h"
#include "core/foundation/GTrace.h"
#include "core/foundation/GUtils.h"

namespace
{
const char kTessoraUSBUnit[] = "GUSBTessoraDevice";

constexpr int kCallbackLockTries = 10000;
constexpr int kReadLockTries = 10;
// With a sleep hook, a reader waits in steps this long of the hook's clock.
constexpr uint32_t kHookedWaitStepMs = 5;
// The replies kept apart from binary records at most.
constexpr size_t kMaxRecordModeReplyBytes = 4096;

bool IsTextByte(uint8_t byte) { return std::isprint(byte) != 0 || byte == '\r' || byte == '\n'; }

bool IsZeroSubPacket(const uint8_t* bytes)
{
    // Copying into two 64-bit halves reads exactly 16 bytes and asks no alignment of the packet
    // pointer.
    uint64_t halves[2];
    std::memcpy(halves, bytes, sizeof halves);
    return (halves[0] | halves[1]) == 0;
}
}

GUSBTessoraDevice::GUSBTessoraDevice(int type, GStdObject* parent, const GPortRef& port)
    : GUSBBulkPipeDevice(type, parent, port)
{
    GDeviceIO::Message(kMsgDeviceSetTextMode, nullptr);
    if (!OSInitialize())
        Trace(L"Error - GUSBTessoraDevice constructor, OSInitialize() returned false.");
}

GUSBTessoraDevice::~GUSBTessoraDevice()
{
    if (IsOpen())
        Close();
    OSUninitialize();
}

int GUSBTessoraDevice::Message(int message, void* data) { return GDeviceIO::Message(message, data); }

void GUSBTessoraDevice::Append(const uint8_t* bytes, int32_t count)
{
    std::memcpy(fFifo + fFifoCount, bytes, size_t(count));
    fFifoCount += count;
}

void GUSBTessoraDevice::AppendRecord(const uint8_t* bytes, int32_t count)
{
    // With a whole sub-packet of room, one fixed copy; the bytes past the
    // record lie beyond the count.
    if (fFifoSize - fFifoCount >= kSubPacketSize)
    {
        // The source must have 16 readable bytes whatever the count; KeepPacket passes offsets 0
        // to 48 of a 64-byte packet.
        std::memcpy(fFifo + fFifoCount, bytes, size_t(kSubPacketSize));
        fFifoCount += count;
    }
    else
        Append(bytes, count);
}

void GUSBTessoraDevice::KeepPacket(const uint8_t* bytes, int32_t count)
{
    // The reading thread may switch the modes meanwhile: one look each.
    const bool text = IsTextMode();
    // A reply begins with its brace; a long one goes on in the packets after.
    const bool replyGoesOn = !fRecordModeReplies.empty() && fRecordModeReplies.back() != '\n';
    if (!text && IsSubPacketMode() && (bytes[0] == '{' || replyGoesOn) && std::all_of(bytes, bytes + count, IsTextByte))
    {
        // A reply between the records; no more than a few are ever kept.
        if (fRecordModeReplies.size() + size_t(count) <= kMaxRecordModeReplyBytes)
            fRecordModeReplies.append(reinterpret_cast<const char*>(bytes), size_t(count));
        return;
    }
    if (count == kPacketSize && !text && IsSubPacketMode())
    {
        // Zero sub-packets from the second on end the packet. With data at 0 and 16 and zeros at
        // 32, used becomes 32 and two records are kept; the first sub-packet counts even when it
        // is all zero.
        int32_t used = kPacketSize;
        for (int32_t at = kSubPacketSize; at < kPacketSize; at += kSubPacketSize)
            if (IsZeroSubPacket(bytes + at))
            {
                used = at;
                break;
            }
        const int32_t values = GetSubPacketValueCount();
        if (values < 0 || values > kMaximumValuesPerRecord)
        {
            Trace(L"Binary records dropped: " + std::to_wstring(values) + L" values per record do not fit a sub-packet.",
                  kTessoraUSBUnit, "XReadCallback", __LINE__);
            return;
        }
        // With 0 to 6 values a record takes 4 to 16 bytes: one value gives 6, six give the whole
        // sub-packet.
        const int32_t record = 2 * values + 4;
        for (int32_t at = 0; at < used; at += kSubPacketSize)
        {
            // A record goes in whole or not at all, so the reader's record boundaries do not shift
            // when the FIFO is full.
            if (fFifoSize - fFifoCount >= record)
                AppendRecord(bytes + at, record);
            else
                Trace(L"!!!!!Attempted buffer overwrite in CPCUSBPort!!!!!\n", kTessoraUSBUnit, "XReadCallback",
                      __LINE__);
        }
        return;
    }

    int32_t kept = std::min(count, fFifoSize - fFifoCount);
    if (kept < count)
        Trace(L"Receive FIFO full: " + std::to_wstring(count - kept) + L" of " + std::to_wstring(count) +
                  L" packet bytes dropped.",
              kTessoraUSBUnit, "XReadCallback", __LINE__);
    if (text)
    {
        // Padding after the text is cut first: "OK", a line feed and two 0 bytes keep 3 bytes. A
        // non-text byte left before that point drops the whole packet.
        while (kept > 1 && !IsTextByte(bytes[kept - 1]))
            --kept;
        for (int32_t i = 0; i < kept; ++i)
            if (!IsTextByte(bytes[i]))
                return;
    }
    if (kept > 0)
        Append(bytes, kept);
}

int32_t GUSBTessoraDevice::XReadCallback(uint8_t* bytes, int32_t count, void* device)
{
    if (!OSAssert(device != nullptr, kTessoraUSBUnit, "XReadCallback", __LINE__))
        return 0;
    GUSBTessoraDevice* self = static_cast<GUSBTessoraDevice*>(device);
    if (self->fFifoLock == nullptr || self->fFifo == nullptr || bytes == nullptr || count <= 0)
        return 0;
    if (!OSTryLockRecursiveMutex(self->fFifoLock, kCallbackLockTries))
    {
        OSAssert(false, kTessoraUSBUnit, "XReadCallback", __LINE__);
        return 0;
    }
    // Comparing the count tells whether KeepPacket added bytes; a reply kept apart or a dropped
    // packet leaves it as it was and wakes nobody.
    const int32_t before = self->fFifoCount;
    self->KeepPacket(bytes, count);
    const bool wake = self->fReaderWaits && self->fFifoCount != before;
    if (wake)
        self->fArrivals.fetch_add(1);
    OSUnlockRecursiveMutex(self->fFifoLock);
    if (wake)
    {
        // The reader looks at the arrivals under this mutex before it waits.
        {
            // A reader between its look at the count and its sleep holds this mutex, so taking it
            // once delays the notification until that reader really waits.
            std::lock_guard<std::mutex> lock(self->fArrivalMutex);
        }
        self->fArrival.notify_all();
    }
    return 0;
}

void GUSBTessoraDevice::WaitForArrival(uint64_t seen, uint32_t milliseconds)
{
    // A test's sleep hook moves its clock: the wait goes by that clock.
    if (SleepByHook(int(std::min(milliseconds, kHookedWaitStepMs))))
        return;
    // A clock hook without one: look at that clock every millisecond.
    const uint32_t wait = HasClockHook() ? 1 : milliseconds;
    std::unique_lock<std::mutex> lock(fArrivalMutex);
    fArrival.wait_for(lock, std::chrono::milliseconds(wait), [&] { return fArrivals.load() != seen; });
}

int32_t GUSBTessoraDevice::XRead(uint8_t* buffer, int32_t* count, int32_t maximum)
{
    if (!OSAssert(buffer != nullptr && count != nullptr, kTessoraUSBUnit, "XRead", __LINE__))
        return 0;
    // A negative count or maximum becomes 0, which ends the loop after one pass.
    int32_t wanted = std::max(0, std::min(*count, maximum));
    int32_t delivered = 0;
    const uint32_t start = OSGetMilliseconds();
    const uint32_t timeOut = GetTimeOut();
    bool waits = false;
    while (fFifoLock != nullptr)
    {
        uint64_t seen = 0;
        if (OSTryLockRecursiveMutex(fFifoLock, kReadLockTries))
        {
            const int32_t moved = std::min(fFifoCount, wanted);
            if (moved > 0)
            {
                std::memcpy(buffer + delivered, fFifo, size_t(moved));
                // The remaining bytes move to the front over themselves, hence memmove.
                std::memmove(fFifo, fFifo + moved, size_t(fFifoCount - moved));
                fFifoCount -= moved;
                delivered += moved;
                wanted -= moved;
            }
            if (fFifoCount < fFifoSize)
                fFifo[fFifoCount] = 0;
            // The flag and the arrival count are taken under the FIFO lock. A packet that comes
            // right after the unlock sees the flag and raises the count past seen, so the wait
            // below returns at once.
            waits = wanted > 0;
            fReaderWaits = waits;
            seen = fArrivals.load();
            OSUnlockRecursiveMutex(fFifoLock);
        }
        else
            seen = fArrivals.load() - 1;   // look again at once
        if (wanted == 0)
            break;
        // Unsigned subtraction survives a wrap of the clock: from 0xFFFFFFF0 to 0x10 is 32 ms. The
        // test that follows also keeps timeOut - elapsed above zero.
        const uint32_t elapsed = OSGetMilliseconds() - start;
        if (elapsed >= timeOut)
            break;
        WaitForArrival(seen, timeOut - elapsed);
    }
    // After a time-out the flag is still set; clearing it stops the listener from counting and
    // notifying for a reader that has gone.
    if (waits && OSTryLockRecursiveMutex(fFifoLock, kReadLockTries))
    {
        fReaderWaits = false;
        OSUnlockRecursiveMutex(fFifoLock);
    }
    *count = delivered;
    return 0;
}

bool GUSBTessoraDevice::TakeRecordModeReply(std::string* reply)
{
    if (reply == nullptr || fFifoLock == nullptr || !OSTryLockRecursiveMutex(fFifoLock, kReadLockTries))
        return false;
    const size_t end = fRecordModeReplies.find('\n');
    const bool whole = end != std::string::npos;
    if (whole)
    {
        reply->assign(fRecordModeReplies, 0, end + 1);
        fRecordModeReplies.erase(0, end + 1);
    }
    OSUnlockRecursiveMutex(fFifoLock);
    return whole;
}

void GUSBTessoraDevice::XClearIO()
{
    if (fFifoLock == nullptr)
        return;
    if (!OSTryLockRecursiveMutex(fFifoLock, kCallbackLockTries))
    {
        OSAssert(false, kTessoraUSBUnit, "XClearIO", __LINE__);
        return;
    }
    fFifoCount = 0;
    fFifo[0] = 0;
    fRecordModeReplies.clear();
    OSUnlockRecursiveMutex(fFifoLock);
}

void GUSBTessoraDevice::FreeFifo()
{
    // Takes no lock and deletes the lock itself, so the listener must no longer call back. The
    // null pointers left behind make XReadCallback, XRead and XClearIO return early.
    fRecordModeReplies.clear();
    delete[] fFifo;
    fFifo = nullptr;
    fFifoSize = 0;
    fFifoCount = 0;
    OSDeleteRecursiveMutex(&fFifoLock);
}
