// The transport of a Garmin GPS receiver on USB.  The portable half starts
// the session, cuts received bytes into packets and reads the bulk and
// interrupt pipes into the packet list that the Garmin protocol core takes
// from (OSPacketsAvailable, OSGetNextPacket); the platform half (OS...)
// reaches the receiver.  This platform's half goes through the Garmin USB
// driver seam: with the system's driver it lists no device, and reaching any
// other operation without a device is a failed assertion.
#pragma once

#include <cstdint>
#include <deque>
#include <vector>

#include "core/devices/GDeviceIO.h"
#include "core/foundation/GCircularBuffer.h"
#include "core/foundation/cppstring.h"
#include "core/gps/GarminCorePacket.h"

class GPriorityLock;

class GUSBGarminDevice : public GDeviceIO
{
public:
    static constexpr int32_t kReceiveBufferSize = 8129;
    // What the receive buffer can ever hold after a header.
    static constexpr uint32_t kMaximumAnnouncedSize = kReceiveBufferSize - 12;
    static constexpr int32_t kBulkAreaSize = 4096;
    static constexpr int32_t kAsyncAreaSize = 64;
    // Empty interrupt reads before ReadAsyncPacket gives up.
    static constexpr int32_t kMaximumEmptyReads = 100;
    // Bulk reads of one ReadAllBulkPackets, and interrupt reads of one notice.
    static constexpr int32_t kMaximumBulkReads = 64;
    static constexpr int32_t kMaximumNoticeReads = 64;
    static constexpr uint32_t kSessionWaitMs = 1000;
    // USB protocol layer (packet type 0) IDs.
    static constexpr uint16_t kPacketDataAvailable = 2;
    static constexpr uint16_t kPacketStartSession = 5;
    static constexpr uint16_t kPacketSessionStarted = 6;

    GUSBGarminDevice(GStdObject* parent, const GPortRef& port);
    // Closes an open device, uninitialises; packets still listed are freed.
    ~GUSBGarminDevice() override;
    GUSBGarminDevice(const GUSBGarminDevice&) = delete;
    GUSBGarminDevice& operator=(const GUSBGarminDevice&) = delete;

    int Message(int message, void* data) override;

    // --- Portable half ---------------------------------------------------------------
    // A start-session packet, then up to 1000 ms for the receiver's notice:
    // 0 confirmed, -1 otherwise.
    virtual int32_t StartSession();
    // One packet cut from the buffer: 0, or -1 with fewer than 12 bytes
    // (nothing taken), an announced size above kMaximumAnnouncedSize (the
    // header taken, no wait) or data not there after waitSteps 10 ms sleeps
    // (the header taken, the data left).
    static int32_t ExtractPacketFromBuffer(GCircularBuffer* buffer, GarminCorePacket* packet, int32_t waitSteps);
    // Appends to the receive buffer; the oldest bytes give way when full.
    void AddReceivedBytes(const uint8_t* bytes, int32_t count);
    GCircularBuffer* GetReceiveBuffer() { return &fReceiveBuffer; }
    // One packet read from the bulk pipe and queued; false when none came.
    // At most min(announced, read - 12, 256) data bytes are kept.
    bool ReadBulkPacket();
    // ReadBulkPacket until it returns false (at most kMaximumBulkReads
    // times: a device that keeps answering is read again at the next
    // ReadAsyncPacket, before any notice), then OSPacketsAvailable.
    bool ReadAllBulkPackets();
    // One notice of the interrupt pipe, header and data (at most
    // kMaximumNoticeReads full reads); empty after kMaximumEmptyReads empty
    // reads or a failed read.  A
    // data-available notice runs ReadAllBulkPackets first, a session-started
    // notice marks the session started.  While the bulk reads last stopped
    // at their bound, the bulk pipe is read first, and no notice when that
    // lists packets.
    std::vector<uint8_t> ReadAsyncPacket();
    // ReadAsyncPacket, its result released, then OSPacketsAvailable.
    bool CheckForPackets();
    // Deletes every listed packet.
    void ClearPacketList();
    size_t GetPacketCount() const { return fPacketList.size(); }

    // --- Platform half ---------------------------------------------------------------
    bool OSInitialize() override;
    void OSUninitialize() override;
    int32_t OSOpen(void* openArgument) override;
    int32_t OSClose() override;
    int32_t OSBytesAvailable() override;
    int32_t OSRead(uint8_t* buffer, int32_t* count, int32_t capacity) override;
    int32_t OSWrite(const uint8_t* bytes, uint32_t* count) override;
    int32_t OSClearIO() override;
    bool OSIsUSBDevice() override { return true; }
    // A packet listed; with none, the pipes are read once for more.
    virtual bool OSPacketsAvailable();
    // The oldest listed packet, the caller's to delete; null with none.
    virtual GarminCorePacket* OSGetNextPacket();
    virtual int32_t OSIOControlRead(uint8_t* buffer, int32_t* count, int32_t capacity);
    // The notice came; while not, the interrupt pipe is read once.
    virtual bool OSReceivedSessionStarted();
    virtual int32_t OSGetAPIVersion();
    virtual int32_t OSGetAsyncPacketSize();
    // Takes ownership of the packet.
    virtual void OSQueuePacket(GarminCorePacket* packet);
    virtual void OSSetSessionStarted(bool started);
    // Called by the Garmin core at the end of its connection test.
    virtual void OSTestConnectionHook();
    // The receivers present, by name.
    static std::vector<cppstring> OSGetAvailableDevices();
    // The receivers the coordinator's USB scan and poll last saw.
    static std::vector<cppstring> sKnownDevicePaths;

private:
    std::deque<GarminCorePacket*> fPacketList;
    GCircularBuffer fReceiveBuffer{kReceiveBufferSize};
    GPriorityLock* fBufferLock = nullptr;
    bool fSessionStarted = false;
    bool fPulling = false;   // the pipes are being read: no second read
    bool fBulkUndrained = false;   // the last bulk reads stopped at their bound
    int32_t fAsyncPacketSize = kAsyncAreaSize;
    uint8_t fBulkArea[kBulkAreaSize] = {};
};
