// The interface box on USB, a bulk-pipe device of the tlxusb kernel driver.
// The listener hands every raw packet (1 to 64 bytes) to XReadCallback,
// which keeps what the box's reply mode calls for in a receive FIFO of
// 65536 bytes; reads take the oldest bytes of that FIFO.  The FIFO and its
// lock exist only while the device is open.
#pragma once

#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <mutex>
#include <string>
#include <vector>

#include "core/devices/GUSBBulkPipeDevice.h"
#include "core/objects/GTLXThread.h"

class GUSBTessoraDevice : public GUSBBulkPipeDevice
{
public:
    static constexpr int32_t kVendorID = 2295;
    static constexpr int32_t kProductID = 1;
    static constexpr int32_t kInEndpoint = 0x82;
    static constexpr int32_t kOutEndpoint = 2;
    static constexpr int32_t kFifoCapacity = 65536;
    // A 64-byte binary packet holds up to four sub-packets of this size.
    static constexpr int32_t kSubPacketSize = 16;
    static constexpr int32_t kPacketSize = 64;
    // The values per record that still fit one sub-packet.
    static constexpr int32_t kMaximumValuesPerRecord = (kSubPacketSize - 4) / 2;

    // Text mode on; the pipes' endpoints, raw reads and the read callback.
    GUSBTessoraDevice(int type, GStdObject* parent, const GPortRef& port);
    // Closes an open device, then frees the pipe state and the FIFO.
    ~GUSBTessoraDevice() override;

    int Message(int message, void* data) override;
    bool OSInitialize() override;
    void OSUninitialize() override;
    // Makes the FIFO and its lock (values per record 1, sub-packets off),
    // then opens the pipe; 0, or -1 with neither left behind.
    int32_t OSOpen(void* openArgument) override;
    // Closes the pipe, then frees the FIFO and its lock; a close that fails
    // (the listener still runs) keeps both and answers -1.
    int32_t OSClose() override;
    // Bytes in the FIFO; 0 when its lock is not free within 10 ms.
    int32_t OSBytesAvailable() override;
    // XRead; maximum is the most bytes delivered.
    int32_t OSRead(uint8_t* buffer, int32_t* count, int32_t maximum) override;
    int32_t OSWrite(const uint8_t* bytes, uint32_t* count) override;
    // Empties the FIFO.
    int32_t OSClearIO() override;
    int32_t OSExpectSubPackets(int16_t count) override;
    int32_t OSIgnoreSubPackets() override;
    int32_t OSSetModeText(bool on) override;

    // The listener's callback (context: the device); answers 0.
    static int32_t XReadCallback(uint8_t* bytes, int32_t count, void* device);
    // Moves up to min(count, maximum) bytes from the front of the FIFO,
    // waiting for more until the device time-out (measured on the program's
    // clock) has passed; count out is what was delivered.  Answers 0.
    int32_t XRead(uint8_t* buffer, int32_t* count, int32_t maximum);
    void XClearIO();

    // In binary records mode a packet of text bytes only that begins with a
    // brace, and those that go on with it up to its line feed, are a reply
    // (a record packet always holds a 0 byte): kept apart from the records.
    // Moves the oldest whole reply kept (up to and with its line feed) into
    // *reply; false when none is whole.
    bool TakeRecordModeReply(std::string* reply);

    // Whether the FIFO and its lock exist now.
    bool HasFifo() const { return fFifo != nullptr; }
    bool HasFifoLock() const { return fFifoLock != nullptr; }

    // The device paths of the interface boxes the driver offers now.
    static std::vector<cppstring> GetListOfAvailableDevices()
    {
        return GUSBBulkPipeDevice::GetListOfAvailableDevices(kVendorID, kProductID);
    }

    // The interface-box paths the USB hot-plug poll saw last; empty at start.
    static inline std::vector<cppstring> sKnownDevicePaths;

private:
    // Under the FIFO lock.
    void Append(const uint8_t* bytes, int32_t count);
    // A record of at most one sub-packet.
    void AppendRecord(const uint8_t* bytes, int32_t count);
    void KeepPacket(const uint8_t* bytes, int32_t count);
    void FreeFifo();
    // Waits up to the milliseconds for a packet after the arrival count seen.
    void WaitForArrival(uint64_t seen, uint32_t milliseconds);

    GTLXMutex fFifoLock = nullptr;
    uint8_t* fFifo = nullptr;
    int32_t fFifoSize = 0;
    int32_t fFifoCount = 0;
    // Set under the FIFO lock by a reader that will wait: the listener then
    // counts the packets that add bytes and wakes it.
    bool fReaderWaits = false;
    std::atomic<uint64_t> fArrivals{0};
    std::mutex fArrivalMutex;
    std::condition_variable fArrival;
    // Replies that came in binary records mode, under the FIFO lock.
    std::string fRecordModeReplies;
};
