/*
 * Wraps the device operations in a recursive mutex and leaves the transfer itself to the OS
 * operation of the link. Open makes the mutex and keeps one standing hold for the opening thread;
 * an operation adds a hold for its own duration, and Close ends both and deletes the mutex.
 * fHolder and fHolds mirror the mutex, so that UnlockIO can refuse a thread that holds nothing and
 * the teardown knows how many releases are due.
 */
#include "core/devices/GDeviceIO.h"

#include <algorithm>
#include <cstring>

#include "core/foundation/GAssert.h"
#include "core/foundation/GTextUtils.h"
#include "core/foundation/GTrace.h"

namespace
{
constexpr uint32_t kWriteChunkSize = 1024;

void TraceOpenError(int line) { Trace(L"Error opening device", "GDeviceIO", "Open", line); }
}

GDeviceIO::GDeviceIO(int type, GStdObject* parent, const GPortRef& port) : GStdObject(type, parent)
{
    fPort = port;
}

GDeviceIO::~GDeviceIO()
{
    // The mutex of a failed open stays with its opener until here.
    GTLXMutex mutex = fMutex;
    // A recursive mutex is unlocked by the thread that holds it, so the remaining holds are given
    // back on that thread alone, and before the mutex is deleted.
    if (mutex != nullptr && fHolder.load() == std::this_thread::get_id())
    {
        for (; fHolds > 0; --fHolds)
            OSUnlockRecursiveMutex(mutex);
        fMutex = nullptr;
        OSDeleteRecursiveMutex(&mutex);
    }
}

bool GDeviceIO::OSInitialize() { return true; }

cppstring GDeviceIO::GetMutexName() const { return L"DeviceMutex" + ReplaceAll(fPort.location, L"\\", L""); }

bool GDeviceIO::CreateIOMutex()
{
    // A mutex left by a failed open is the calling thread's: release it.
    GTLXMutex previous = fMutex;
    if (previous != nullptr && fHolder.load() == std::this_thread::get_id())
    {
        while (fHolds > 0)
        {
            // The id is cleared before the last unlock: once the mutex is free another thread may
            // take it and store its own id, which a later clearing would wipe out.
            if (--fHolds == 0)
                fHolder = std::thread::id();
            OSUnlockRecursiveMutex(previous);
        }
        fMutex = nullptr;
        OSDeleteRecursiveMutex(&previous);
    }
    fMutex = OSNewRecursiveMutex(GetMutexName());
    // This hold stays after the call returns and is what makes the calling thread the owner:
    // fHolds goes from 0 to 1 here.
    fMutexValid = fMutex.load() != nullptr && LockIO(1);
    return fMutexValid;
}

void GDeviceIO::UnlockAndDestroyMutex()
{
    // Coming from Close there are two holds: this gives back the one Close took (2 to 1), and the
    // loop below gives back the standing one (1 to 0).
    if (!UnlockIO())
        OSAssert(false, "GDeviceIO", "UnlockAndDestroyMutex", __LINE__);
    GTLXMutex mutex = fMutex;
    // The owner's standing hold ends with the mutex.
    while (mutex != nullptr && fHolder.load() == std::this_thread::get_id() && fHolds > 0)
    {
        if (--fHolds == 0)
            fHolder = std::thread::id();
        OSUnlockRecursiveMutex(mutex);
    }
    fMutex = nullptr;
    fMutexValid = false;
    OSDeleteRecursiveMutex(&mutex);
}

bool GDeviceIO::LockIO(int32_t tries)
{
    GTLXMutex mutex = fMutex;
    if (mutex == nullptr || !OSTryLockRecursiveMutex(mutex, tries))
        return false;
    if (fHolds == 0)
        fHolder = std::this_thread::get_id();
    ++fHolds;
    return true;
}

bool GDeviceIO::UnlockIO()
{
    GTLXMutex mutex = fMutex;
    // The holder is compared before the count is touched, so a thread that does not own the device
    // can neither lower fHolds nor unlock.
    if (mutex == nullptr || fHolder.load() != std::this_thread::get_id())
        return false;
    if (--fHolds == 0)
        fHolder = std::thread::id();
    OSUnlockRecursiveMutex(mutex);
    return true;
}

int32_t GDeviceIO::Open(void* openArgument)
{
    if (fOpen && fMutexValid)
        return 0;
    if (!CreateIOMutex())
    {
        TraceOpenError(__LINE__);
        return -1;
    }
    if (!LockIO(1))
    {
        OSAssert(false, "GDeviceIO", "Open", __LINE__);
        TraceOpenError(__LINE__);
        return -1;
    }
    const int32_t result = OSOpen(openArgument);
    if (result == 0)
        fOpen = true;
    if (!UnlockIO())
        OSAssert(false, "GDeviceIO", "Open", __LINE__);
    // A failed OSOpen leaves fOpen false but the mutex and its standing hold in place. The next
    // Open therefore goes past the test at its top, and CreateIOMutex replaces that mutex.
    if (result != 0)
    {
        TraceOpenError(__LINE__);
        return result;
    }
    return 0;
}

int32_t GDeviceIO::Close()
{
    // An earlier OSClose failed and took the mutex with it: try again as
    // the one who closes it now.
    if (fOpen && !fMutexValid)
        CreateIOMutex();
    if (!LockIO(1) || !fMutexValid)
    {
        OSAssert(false, "GDeviceIO", "Close", __LINE__);
        return 0;
    }
    const int32_t result = OSClose();
    if (result == 0)
        fOpen = false;
    UnlockAndDestroyMutex();
    return result;
}

int32_t GDeviceIO::BytesAvailable()
{
    if (!LockIO(1) || !fMutexValid)
    {
        OSAssert(false, "GDeviceIO", "BytesAvailable", __LINE__);
        return 0;
    }
    const int32_t result = OSBytesAvailable();
    if (!UnlockIO())
        OSAssert(false, "GDeviceIO", "BytesAvailable", __LINE__);
    return result;
}

int32_t GDeviceIO::Read(uint8_t* buffer, int32_t* count, int32_t expected)
{
    if (!LockIO(1) || !fMutexValid)
    {
        OSAssert(false, "GDeviceIO", "Read", __LINE__);
        return 0;
    }
    const int32_t result = OSRead(buffer, count, expected);
    if (!UnlockIO())
        OSAssert(false, "GDeviceIO", "Read", __LINE__);
    return result;
}

int32_t GDeviceIO::Write(const uint8_t* bytes, uint32_t* count)
{
    if (!LockIO(1) || !fMutexValid)
    {
        OSAssert(false, "GDeviceIO", "Write", __LINE__);
        return 0;
    }
    OSAssert(bytes != nullptr, "GDeviceIO", "Write", __LINE__);
    OSAssert(count != nullptr, "GDeviceIO", "Write", __LINE__);

    uint8_t staging[kWriteChunkSize];
    const uint32_t total = *count;
    uint32_t sent = 0;
    int32_t result = 0;
    while (sent < total)
    {
        // 2500 bytes go out as 1024, 1024 and 452. A total of 0 skips the loop and gives 0 without
        // a call of OSWrite.
        const uint32_t asked = std::min(total - sent, kWriteChunkSize);
        std::memcpy(staging, bytes + sent, asked);
        uint32_t n = asked;
        result = OSWrite(staging, &n);
        // Of the codes OSWrite may give, just -1 ends the loop; after another code the sending
        // goes on, and the caller gets the code of the last chunk.
        if (result == -1)
            break;
        // A chunk that moves nothing would be offered for ever.
        if (n == 0)
        {
            result = -1;
            break;
        }
        // The link may accept part of a chunk: if 600 of 1024 bytes go, the next copy starts at
        // byte 600. The min keeps sent from passing total should the link report more than it was
        // offered.
        sent += std::min(n, asked);
    }

    if (!UnlockIO())
        OSAssert(false, "GDeviceIO", "Write", __LINE__);
    return result;
}

int32_t GDeviceIO::Write(const char* text)
{
    if (!LockIO(1) || !fMutexValid)
    {
        OSAssert(false, "GDeviceIO", "Write", __LINE__);
        return 0;
    }
    OSAssert(text != nullptr, "GDeviceIO", "Write", __LINE__);
    uint32_t length = uint32_t(std::strlen(text));
    // The inner Write takes a hold of its own on top of this one, which works because the mutex is
    // recursive.
    const int32_t result = Write(reinterpret_cast<const uint8_t*>(text), &length);
    if (!UnlockIO())
        OSAssert(false, "GDeviceIO", "Write", __LINE__);
    return result;
}

int32_t GDeviceIO::ClearIO()
{
    if (!LockIO(1) || !fMutexValid)
    {
        OSAssert(false, "GDeviceIO", "ClearIO", __LINE__);
        return 0;
    }
    const int32_t result = OSClearIO();
    if (!UnlockIO())
        OSAssert(false, "GDeviceIO", "ClearIO", __LINE__);
    return result;
}

bool GDeviceIO::ClearIOIfFree()
{
    if (!IsOpen() || !LockIO(1))
        return false;
    // The result of ClearIO is dropped: true says that this thread got the lock, not that the
    // clearing worked.
    ClearIO();
    UnlockIO();
    return true;
}

int GDeviceIO::Message(int message, void* data)
{
    switch (message)
    {
    case kMsgDeviceSetTextMode:
    {
        const bool on = data == nullptr || *static_cast<bool*>(data);
        fTextMode = on;
        OSSetModeText(on);
        return 0;
    }
    case kMsgDeviceSetSubPacketMode:
        fSubPacketMode = data == nullptr || *static_cast<bool*>(data);
        return 0;
    case kMsgDeviceSetSubPacketValues:
        // The value is stored here and the message still goes on to the base class, which gives
        // the answer; the mode messages above end here.
        if (data != nullptr)
            fSubPacketValueCount = *static_cast<int32_t*>(data);
        return GStdObject::Message(message, data);
    case kMsgDeviceExpectSubPackets:
        if (data == nullptr)
            return -1;
        OSExpectSubPackets(*static_cast<int16_t*>(data));
        return 0;
    case kMsgDeviceIgnoreSubPackets:
        return OSIgnoreSubPackets();
    default:
        return GStdObject::Message(message, data);
    }
}

void GDeviceIO::OSUninitialize() {}

int32_t GDeviceIO::OSOpen(void* /*openArgument*/) { return 0; }

int32_t GDeviceIO::OSClose() { return 0; }

int32_t GDeviceIO::OSBytesAvailable() { return 0; }

int32_t GDeviceIO::OSRead(uint8_t* /*buffer*/, int32_t* /*count*/, int32_t /*expected*/)
{
    OSAssert(false, "GDeviceIO", "OSRead", __LINE__);
    return 0;
}

int32_t GDeviceIO::OSWrite(const uint8_t* /*bytes*/, uint32_t* /*count*/)
{
    OSAssert(false, "GDeviceIO", "OSWrite", __LINE__);
    return 0;
}

// A link that does not supply its own clearing gives -1, which ClearIO hands on as a failure.
int32_t GDeviceIO::OSClearIO() { return -1; }

void GDeviceIO::SetReadCallback(GDeviceReadCallback callback, void* context)
{
    fReadCallback = callback;
    fReadCallbackContext = context;
}

int32_t GDeviceIO::SetPortOption(int32_t value)
{
    fPortOption = value;
    return fPortOption;
}

bool GDeviceIO::OSIsUSBDevice() { return true; }

int32_t GDeviceIO::OSExpectSubPackets(int16_t /*count*/) { return 0; }

int32_t GDeviceIO::OSIgnoreSubPackets() { return 0; }

int32_t GDeviceIO::OSSetModeText(bool /*on*/) { return 0; }
