// The Linux half of the bulk-pipe devices: the driver's nodes in sysfs, its
// character devices and the listener thread of each open device.  Every
// system call goes through the driver seam.
#include "core/devices/GUSBBulkPipeDevice.h"

#include <fcntl.h>
#include <signal.h>

#include <atomic>
#include <cerrno>
#include <cstdlib>
#include <mutex>

#include "core/foundation/GAssert.h"
#include "core/foundation/GCircularBuffer.h"
#include "core/foundation/GPriorityLock.h"
#include "core/foundation/GTextUtils.h"
#include "core/foundation/GTrace.h"
#include "core/foundation/GHooks.h"
#include "core/foundation/GUtils.h"
#include "core/platform/linux/GBulkPipeDriver_Linux.h"

namespace
{
const char kDefaultSysfsClassFolder[] = "/sys/class/usb";
const char kDriverNodePrefix[] = "tlxusb";
const char kUSBBulkPipeUnit[] = "GUSBBulkPipeDevice_Linux";

constexpr int32_t kFirstReadTimeOut = 100;
constexpr int32_t kSecondReadTimeOut = 0;
constexpr int32_t kWriteTimeOut = 5000;
constexpr uint32_t kDrainLimitMs = 3000;
constexpr int32_t kFifoLockPriority = 3;
// 201 waits of 10 ms let a bounded close wait for about two seconds.
constexpr int kCloseWaits = 201;
constexpr int kCloseWaitMs = 10;
// A signal sent just before the listener began to wait is lost: send again
// after this many waits.
constexpr int kWaitsPerSignal = 50;
constexpr size_t kHeaderSize = 8;

// Guards gSysfsClassFolder, which can be set on one thread while another lists devices.
std::mutex gSysfsFolderMutex;
std::string gSysfsClassFolder = kDefaultSysfsClassFolder;

// A function, since SIGRTMIN is not a compile-time constant in glibc.
int InterruptSignal() { return SIGRTMIN + 12; }

// An empty handler and not SIG_IGN: an ignored signal would not interrupt a blocked read, and the
// default action of a real-time signal ends the process.
void IgnoreInterrupt(int) {}

cppstring Hex(uint32_t value) { return ConvertNumberToUpperHexString(value); }

// Reads up to 100 bytes of the file as a hexadecimal number; false when the
// file cannot be opened or is empty.
bool ReadHexNumberFile(GBulkPipeDriver* driver, const std::string& path, unsigned long* number)
{
    const int fd = driver->Open(path.c_str(), O_RDONLY);
    if (fd < 0)
        return false;
    // One byte more than is read, so there is room for the terminator even after a full 100 bytes.
    char text[101] = {};
    const ssize_t count = driver->Read(fd, text, 100);
    driver->Close(fd);
    if (count <= 0)
        return false;
    // The conversion stops at the first character that is no hexadecimal digit, so a line end does
    // no harm: "1a2b\n" gives 6699. Text without digits gives 0 and still counts as read.
    text[count] = '\0';
    *number = std::strtoul(text, nullptr, 16);
    return true;
}
}

// The state of one device's pipes: what its OS handle points to.
struct BulkPipeHandle
{
    GBulkPipeDriver* driver = nullptr;   // the driver the device was opened with
    std::string devicePath;
    bool hasThread = false;
    pthread_t thread{};
    // Close sets this and the listener reads it; the next flag goes the other way. Both cross
    // threads without a lock, hence atomic.
    std::atomic<bool> stop{false};
    std::atomic<bool> ended{false};
    int fd = -1;
    int32_t portOption = 4;
    // Set by Open to the caller's callback or, when there is none, to WriteToFifo.
    GDeviceReadCallback callback = nullptr;
    void* context = nullptr;
    int32_t readEndpoint = 0;
    int32_t writeEndpoint = 0;
    bool packetMode = true;
    // Exists only while a device is open without a read callback. A null here is how OSRead and
    // OSBytesAvailable know that input goes elsewhere.
    GCircularBuffer* fifo = nullptr;
    GPriorityLock* fifoLock = nullptr;

    int32_t Open(const cppstring& path, int32_t option, GDeviceReadCallback inputCallback, void* inputContext,
                 bool packets, int32_t readEP, int32_t writeEP);
    // untilEnded: wait for the listener however long it takes (the last
    // close, when the handle is freed).
    int32_t Close(bool untilEnded);
    bool Configure(int32_t readTimeOut, const wchar_t* what, int line);
    void Drain();

    // The listener's reads: an interrupted read is repeated until the stop
    // flag is set; false when the listener is to end.
    bool ListenerRead(void* buffer, size_t count, ssize_t* got);
    void Deliver(uint8_t* bytes, int32_t count)
    {
        if (callback != nullptr)
            callback(bytes, count, context);
    }
    void Listen();
    static void* ListenerEntry(void* self);
    static int32_t WriteToFifo(uint8_t* bytes, int32_t count, void* self);
};

namespace
{
void ListenerTrace(const cppstring& text, int line) { Trace(text, kUSBBulkPipeUnit, "ListenerCallback", line); }
}

int32_t BulkPipeHandle::WriteToFifo(uint8_t* bytes, int32_t count, void* self)
{
    // Runs on the listener thread while OSRead empties the same buffer on another, which is why
    // Open gives the FIFO a lock.
    static_cast<BulkPipeHandle*>(self)->fifo->Write(bytes, count);
    return 0;
}

void* BulkPipeHandle::ListenerEntry(void* self)
{
    BulkPipeHandle* handle = static_cast<BulkPipeHandle*>(self);
    handle->Listen();
    // The listener's last use of the handle, whether it was stopped or gave up on an error. Once
    // Close sees it, the thread can be joined and the FIFO freed.
    handle->ended = true;
    return nullptr;
}

bool BulkPipeHandle::ListenerRead(void* buffer, size_t count, ssize_t* got)
{
    for (;;)
    {
        const ssize_t n = driver->Read(fd, buffer, count);
        if (n >= 0)
        {
            *got = n;
            return true;
        }
        // Kept at once, as later calls may change errno.
        const int error = errno;
        if (error == EINTR)
        {
            // The signal from Close lands here. An interruption without the stop flag just repeats
            // the read.
            if (stop)
                return false;
            continue;
        }
        ListenerTrace(L"USB Bulk read failed with errno = " + Hex(uint32_t(error)) + L"h.", __LINE__);
        return false;
    }
}

// Raw mode delivers each read as it comes; packet mode delivers one whole payload at a time,
// without its header. An error or a malformed packet ends the thread for good, and the device has
// to be opened again to receive anything.
void BulkPipeHandle::Listen()
{
    uint8_t payload[GUSBBulkPipeDevice::kMaximumPayload];
    while (!stop)
    {
        if (!packetMode)
        {
            ssize_t n = 0;
            if (!ListenerRead(payload, size_t(GUSBBulkPipeDevice::kRawReadSize), &n))
                return;
            if (n > GUSBBulkPipeDevice::kRawReadSize)
            {
                ListenerTrace(L"USB Bulk read failed because count = " + Hex(uint32_t(n)) + L"h.", __LINE__);
                return;
            }
            if (n > 0)
                Deliver(payload, int32_t(n));
            continue;
        }

        uint8_t header[kHeaderSize];
        ssize_t n = 0;
        if (!ListenerRead(header, kHeaderSize, &n))
            return;
        // The header must arrive in one read. A shorter one, even an empty one, ends the listener.
        if (n != ssize_t(kHeaderSize))
        {
            ListenerTrace(L"USB Bulk read failed because header count = " + Hex(uint32_t(n)) + L"h.", __LINE__);
            return;
        }
        int32_t field = 0;
        // The first four header bytes give the payload length; the other four are not looked at.
        OSConvertBytesToInt(header[0], header[1], header[2], header[3], &field);
        // Taken as unsigned, so a negative field turns into a huge length and fails the limit: -1
        // becomes 4294967295.
        const uint32_t length = uint32_t(field);
        if (length == 0 || length > GUSBBulkPipeDevice::kMaximumPayload)
        {
            ListenerTrace(L"USB Bulk read failed because payload length = " + Hex(length) + L"h.", __LINE__);
            return;
        }
        if (stop)
            return;
        // A payload may come in pieces, and each read asks only for the rest. With a length of 100
        // and 60 bytes in, the next read asks for 40 at payload + 60.
        uint32_t total = 0;
        while (total < length)
        {
            ssize_t got = 0;
            if (!ListenerRead(payload + total, length - total, &got))
                return;
            if (got > ssize_t(GUSBBulkPipeDevice::kMaximumPayload))
            {
                ListenerTrace(L"USB Bulk read failed because count = " + Hex(uint32_t(got)) + L"h.", __LINE__);
                return;
            }
            // Added in 64 bits so that the sum cannot wrap round and pass the test.
            if (uint64_t(total) + uint64_t(got) > length)
            {
                ListenerTrace(L"USB Bulk read failed because nNumberOfBytesRead(" + Hex(total + uint32_t(got)) +
                                  L"h) > payloadLength(" + Hex(length) + L"h.",
                              __LINE__);
                return;
            }
            total += uint32_t(got);
            // An empty read amid the payload: look at the stop flag.
            if (got == 0 && stop)
                return;
        }
        // The next packet overwrites this buffer, so a callback must be done with the bytes, or
        // have copied them, when it returns.
        Deliver(payload, int32_t(length));
    }
}

bool BulkPipeHandle::Configure(int32_t readTimeOut, const wchar_t* what, int line)
{
    // The order is fixed: read endpoint, read time-out, write endpoint, write time-out.
    int32_t record[4] = {readEndpoint, readTimeOut, writeEndpoint, kWriteTimeOut};
    if (driver->Configure(fd, GUSBBulkPipeDevice::kConfigureRequest, record) == 0)
        return true;
    const int error = errno;
    Trace(cppstring(L"USB Bulk ") + what + L" ioctl failed with errno = " + Hex(uint32_t(error)) + L"h.", kUSBBulkPipeUnit,
          "Open", line);
    return false;
}

// Throws away input left in the pipe from before the open. It runs before the listener exists, so
// nothing else in this handle is reading, and with the first read time-out configured. An empty
// read or an error ends it.
void BulkPipeHandle::Drain()
{
    const uint32_t start = OSGetMilliseconds();
    int64_t total = 0;
    uint8_t scratch[GUSBBulkPipeDevice::kRawReadSize];
    ssize_t n = 0;
    do
    {
        // At least one read is made, and the limit is looked at only between reads. The unsigned
        // difference stays right when the clock wraps: from 4294967290 to 10 is 16 ms.
        n = driver->Read(fd, scratch, sizeof scratch);
        if (n > 0)
            total += n;
    } while (n > 0 && uint32_t(OSGetMilliseconds() - start) <= kDrainLimitMs);
    if (total > 0)
        Trace(L"Bulk sys input pipe contained " + std::to_wstring(total) + L" bytes when device opened.", kUSBBulkPipeUnit,
              "Open", __LINE__);
}

int32_t BulkPipeHandle::Open(const cppstring& path, int32_t option, GDeviceReadCallback inputCallback,
                             void* inputContext, bool packets, int32_t readEP, int32_t writeEP)
{
    const std::string narrowPath = ConvertWideToUTF8(path);
    // A device still open is closed first. If its listener does not end in time, the open fails
    // and the handle's fields stay as they were.
    if ((fd >= 0 || hasThread) && Close(false) != 0)
        return -1;

    // Replaced only after the Close above, which must release the old descriptor through the
    // driver that opened it.
    driver = GetBulkPipeDriver();
    devicePath = narrowPath;
    portOption = option;
    callback = inputCallback;
    context = inputContext;
    packetMode = packets;
    readEndpoint = readEP;
    writeEndpoint = writeEP;
    // An earlier Close leaves both flags set; they must be cleared before the new listener starts,
    // or it would end at once.
    stop = false;
    ended = false;

    // Without a callback, input is collected in a FIFO for OSRead. WriteToFifo then serves as the
    // callback, so Deliver needs no second case.
    if (callback == nullptr)
    {
        fifoLock = new GPriorityLock(kFifoLockPriority, L"BulkPipeFifo");
        if (fifoLock->mutex == nullptr)
        {
            // From here on each failure goes through Close, which frees whatever has been set up
            // so far; with no thread running it does not wait.
            Close(false);
            return -1;
        }
        fifo = new GCircularBuffer(GUSBBulkPipeDevice::kFifoSize);
        fifo->SetLock(fifoLock);
        callback = &BulkPipeHandle::WriteToFifo;
        context = this;
    }

    fd = driver->Open(devicePath.c_str(), O_RDWR);
    if (fd < 0)
    {
        // Any negative answer becomes -1, the value that means no descriptor.
        fd = -1;
        Close(false);
        return -1;
    }
    if (!Configure(kFirstReadTimeOut, L"config", __LINE__))
    {
        Close(false);
        return -1;
    }
    // Must stand between the two configurations: the drain uses the first read time-out, the
    // listener the second.
    Drain();
    if (!Configure(kSecondReadTimeOut, L"config2", __LINE__))
    {
        Close(false);
        return -1;
    }

    struct sigaction action = {};
    action.sa_handler = &IgnoreInterrupt;
    sigemptyset(&action.sa_mask);
    // No SA_RESTART, so a blocked read returns with EINTR when the signal comes, instead of being
    // resumed by the kernel. That is what lets Close wake the listener. The handler holds for the
    // whole process and must be in place before the first signal is sent.
    action.sa_flags = 0;
    sigaction(InterruptSignal(), &action, nullptr);

    // Started last, because the listener uses the descriptor, the mode and the callback at once.
    const int error = driver->CreateThread(&thread, &BulkPipeHandle::ListenerEntry, this);
    if (error != 0)
    {
        // A device without its listener would never receive anything.
        Trace(L"USB Bulk listener thread not created, error = " + Hex(uint32_t(error)) + L"h.", kUSBBulkPipeUnit, "Open",
              __LINE__);
        Close(false);
        return -1;
    }
    // Set only after the thread exists; Close would otherwise wait for and join a thread that was
    // never created.
    hasThread = true;
    return 0;
}

// Stops the listener, waits for it, joins it and only then frees what it used. On a handle that is
// already closed it does nothing harmful and answers 0.
int32_t BulkPipeHandle::Close(bool untilEnded)
{
    if (hasThread)
    {
        stop = true;
        StThreadWait waiting;
        for (int waits = 0; !ended && (untilEnded || waits < kCloseWaits); ++waits)
        {
            // Waits 0, 50, 100, 150 and 200 send the signal, five times in a bounded close.
            if (waits % kWaitsPerSignal == 0)
                driver->SignalThread(thread, InterruptSignal());
            OSYieldMilliseconds(kCloseWaitMs);
        }
        if (!ended)
        {
            // The listener may still read into the FIFO: keep everything.
            Trace(L"Error closing USB bulk device", kUSBBulkPipeUnit, "Close", __LINE__);
            // The stop flag stays set and hasThread stays true, so a later Close can finish the
            // work.
            return -1;
        }
        pthread_join(thread, nullptr);
        hasThread = false;
    }
    // Closed only after the join, so the listener cannot read from a descriptor number that has
    // been given to another file.
    if (fd >= 0)
        driver->Close(fd);
    fd = -1;
    // The FIFO goes before its lock, since it holds a pointer to it.
    delete fifo;
    fifo = nullptr;
    delete fifoLock;
    fifoLock = nullptr;
    devicePath.clear();
    return 0;
}

namespace
{
BulkPipeHandle* HandleOf(void* osHandle) { return static_cast<BulkPipeHandle*>(osHandle); }
}

bool GUSBBulkPipeDevice::OSInitialize()
{
    // Lets go of a handle from an earlier call, so initializing twice does not leak one.
    GUSBBulkPipeDevice::OSUninitialize();
    fOSHandle = new BulkPipeHandle;
    return true;
}

void GUSBBulkPipeDevice::OSUninitialize()
{
    BulkPipeHandle* handle = HandleOf(fOSHandle);
    if (handle == nullptr)
        return;
    // Waits without a limit, because the listener works on the handle that is deleted next.
    if (handle->fd >= 0 || handle->hasThread)
        handle->Close(true);
    delete handle;
    fOSHandle = nullptr;
}

bool GUSBBulkPipeDevice::IsListenerRunning() const
{
    const BulkPipeHandle* handle = HandleOf(fOSHandle);
    // Turns false when the listener gives up by itself on an error, although the device stays open
    // until it is closed.
    return handle != nullptr && handle->hasThread && !handle->ended;
}

int32_t GUSBBulkPipeDevice::OSOpen(void* /*openArgument*/)
{
    BulkPipeHandle* handle = HandleOf(fOSHandle);
    if (handle == nullptr || !LockIO(1))
        return -1;
    if (!IsMutexValid())
    {
        UnlockIO();
        return -1;
    }
    // With a null read callback the handle sets up its FIFO and OSRead becomes the way to get at
    // the input.
    const int32_t result = handle->Open(fPort.location, GetPortOption(), GetReadCallback(), GetReadCallbackContext(),
                                        fPacketMode, fReadEndpoint, fWriteEndpoint);
    UnlockIO();
    if (result == -1)
        Trace(L"Error opening device with id " + fPort.displayName, kUSBBulkPipeUnit, "OSOpen", __LINE__);
    return result;
}

int32_t GUSBBulkPipeDevice::OSClose()
{
    BulkPipeHandle* handle = HandleOf(fOSHandle);
    if (handle == nullptr)
        return -1;
    if (LockIO(1))
    {
        if (IsMutexValid())
        {
            // Gives -1 when the listener does not end within the bounded wait; the device then
            // still counts as open.
            const int32_t result = handle->Close(false);
            UnlockIO();
            return result;
        }
        UnlockIO();
    }
    OSAssert(false, kUSBBulkPipeUnit, "OSClose", __LINE__);
    return -1;
}

int32_t GUSBBulkPipeDevice::OSBytesAvailable()
{
    if (!LockIO(1))
        return 0;
    int32_t available = 0;
    BulkPipeHandle* handle = HandleOf(fOSHandle);
    // A device opened with a read callback has no FIFO and reports 0.
    if (IsMutexValid() && handle != nullptr && handle->fifo != nullptr)
        available = handle->fifo->GetBytesAvailable();
    UnlockIO();
    return available;
}

int32_t GUSBBulkPipeDevice::OSRead(uint8_t* buffer, int32_t* count, int32_t /*expected*/)
{
    if (!LockIO(1))
        return 0;
    if (!IsMutexValid())
    {
        UnlockIO();
        return 0;
    }
    OSAssert(buffer != nullptr && count != nullptr, kUSBBulkPipeUnit, "OSRead", __LINE__);
    BulkPipeHandle* handle = HandleOf(fOSHandle);
    if (handle != nullptr && handle->fifo != nullptr)
    {
        // A negative count is treated as 0; the loop below then reads nothing and ends on its
        // first turn.
        int32_t wanted = *count > 0 ? *count : 0;
        int32_t got = 0;
        const uint32_t start = OSGetMilliseconds();
        // Collects until the count is reached or the time-out is over. With 10 wanted and 4 there,
        // the next read asks for 6 at buffer + 4. The IO lock stays held for the whole wait.
        for (;;)
        {
            const int32_t n = handle->fifo->Read(buffer + got, wanted);
            got += n;
            wanted -= n;
            if (wanted <= 0)
                break;
            OSSleepMilliseconds(5);
            if (uint32_t(OSGetMilliseconds() - start) >= GetTimeOut())
                break;
        }
        *count = got;
    }
    else
        *count = 0;   // input goes to the read callback, never here
    UnlockIO();
    // A time-out is no error: the caller has to look at *count to see how much came.
    return 0;
}

int32_t GUSBBulkPipeDevice::OSWrite(const uint8_t* bytes, uint32_t* count)
{
    BulkPipeHandle* handle = HandleOf(fOSHandle);
    if (handle == nullptr)
    {
        if (count != nullptr)
            *count = 0;
        return -1;
    }
    if (!LockIO(1) || !IsMutexValid())
    {
        OSAssert(false, kUSBBulkPipeUnit, "OSWrite", __LINE__);
        if (count != nullptr)
            *count = 0;
        return -1;
    }
    // A write of no bytes is refused with -1, like one to a closed device.
    if (handle->fd < 0 || count == nullptr || *count == 0 || bytes == nullptr)
    {
        UnlockIO();
        if (count != nullptr)
            *count = 0;
        return -1;
    }
    const uint32_t requested = *count;
    const ssize_t written = handle->driver->Write(handle->fd, bytes, requested);
    UnlockIO();
    *count = written > 0 ? uint32_t(written) : 0;
    // A partial write fails but reports its size: 512 requested and 256 written give *count = 256
    // and -1.
    return written == ssize_t(requested) ? 0 : -1;
}

// There is no clearing of the pipes through this call; it answers -1 whatever the state of the
// device.
int32_t GUSBBulkPipeDevice::OSClearIO() { return -1; }

// Unlike OSWrite, it does not call LockIO, and it sets *count to 0 on success too. Only the result
// tells whether all bytes went out; a partial write gives -1 without a trace.
int32_t GUSBBulkPipeDevice::OSTunneledWriteFromFifo(const uint8_t* bytes, uint32_t* count)
{
    BulkPipeHandle* handle = HandleOf(fOSHandle);
    int32_t result = -1;
    if (handle != nullptr && handle->fd >= 0 && count != nullptr && *count > 0 && bytes != nullptr)
    {
        const ssize_t written = handle->driver->Write(handle->fd, bytes, *count);
        if (written < 0)
            Trace(L"USB Bulk write failed with errno = " + Hex(uint32_t(errno)) + L"h.", kUSBBulkPipeUnit,
                  "OSTunneledWriteFromFifo", __LINE__);
        else if (written == ssize_t(*count))
            result = 0;
    }
    if (count != nullptr)
        *count = 0;
    return result;
}

void GUSBBulkPipeDevice::SetSysfsClassFolder(const std::string& folder)
{
    std::lock_guard<std::mutex> lock(gSysfsFolderMutex);
    // An empty folder name brings the default back.
    gSysfsClassFolder = folder.empty() ? std::string(kDefaultSysfsClassFolder) : folder;
}

std::string GUSBBulkPipeDevice::GetSysfsClassFolder()
{
    std::lock_guard<std::mutex> lock(gSysfsFolderMutex);
    // The copy is made while the lock is held, so the caller can use it after a later change.
    return gSysfsClassFolder;
}

std::vector<cppstring> GUSBBulkPipeDevice::GetListOfAvailableDevices(int32_t vendorID, int32_t productID)
{
    std::vector<cppstring> paths;
    GBulkPipeDriver* driver = GetBulkPipeDriver();
    const std::string folder = GetSysfsClassFolder();
    DIR* directory = driver->OpenDirectory(folder.c_str());
    // A missing folder means no devices, not an error.
    if (directory == nullptr)
        return paths;
    while (const dirent* entry = driver->ReadDirectory(directory))
    {
        const std::string name = entry->d_name;
        // sizeof counts the terminating null, so six characters are compared: "tlxusb0" passes and
        // "hiddev0" does not.
        if (name.compare(0, sizeof kDriverNodePrefix - 1, kDriverNodePrefix) != 0)
            continue;
        // In sysfs the device link leads to the USB interface, and its parent is the USB device
        // that has the idVendor and idProduct files.
        const std::string device = folder + "/" + name + "/device/../";
        unsigned long vendor = 0;
        if (!ReadHexNumberFile(driver, device + "idVendor", &vendor) || vendor != static_cast<unsigned long>(vendorID))
            continue;
        unsigned long product = 0;
        if (!ReadHexNumberFile(driver, device + "idProduct", &product) ||
            product != static_cast<unsigned long>(productID))
            continue;
        // The device node is taken to have the same name as the sysfs entry: "tlxusb0" gives
        // "/dev/tlxusb0".
        paths.push_back(ConvertUTF8ToWide("/dev/" + name));
    }
    driver->CloseDirectory(directory);
    return paths;
}
