// The abstract source of a device that speaks the blob protocol over a byte
// stream: short checksummed packets (at most 255 bytes, a four-byte header).
// It frames and sends command blobs, cuts the received stream into blobs on
// the device's receive thread, queues response blobs and matches them to
// their commands, and unpacks measurement blobs into one ring per channel.
// The descendant supplies the device, its timing and its own commands.
#pragma once

#include <atomic>
#include <cstdint>
#include <vector>

#include "core/collection/GMBLBufferedMeasurementSource.h"

class GCircularBuffer;
class GPriorityLock;

// The 20 bytes that command 26 carries, and the 20 bytes the device answers
// it with (bytes 6 to 25 of the synchronisation answer).
extern const uint8_t kBlobSyncGuardPattern[20];
extern const uint8_t kBlobSyncAnswerPattern[20];

// Blob header bytes and flags.
constexpr uint8_t kBlobTypeMask = 0xE0;
constexpr uint8_t kBlobTypeMeasurement = 0x20;
constexpr uint8_t kBlobTypeCommand = 0x40;
constexpr uint8_t kBlobTypeResponse = 0x80;
constexpr uint8_t kBlobTypeResponseAlt = 0xA0;
constexpr uint8_t kBlobFlagError = 0x04;
constexpr uint8_t kBlobFlagFirst = 0x08;
constexpr uint8_t kBlobFlagLast = 0x10;
constexpr uint32_t kBlobMaxParameters = 250;
constexpr int32_t kBlobSyncAnswerLength = 26;
// Commands with side effects in SendCmd, and those this class sends.
constexpr uint8_t kBlobCmdStartMeasurements = 24;
constexpr uint8_t kBlobCmdStopMeasurements = 25;
constexpr uint8_t kBlobCmdStopAndSync = 26;
constexpr uint8_t kBlobCmdSetPeriod = 27;
constexpr uint8_t kBlobCmdGetPeriod = 28;
constexpr uint8_t kBlobCmdWriteMemory = 33;
constexpr uint8_t kBlobCmdReadMemory = 39;
// Largest chunks of one memory command.
constexpr uint32_t kBlobMemoryReadChunk = 6144;
constexpr uint32_t kBlobMemoryWriteChunk = 244;
// Samples per channel the base unpacking takes from one blob.
constexpr int32_t kBlobMaxSamplesPerChannel = 100;
// What GetMeasurementPeriod answers when the device does not tell.
constexpr double kBlobFailedPeriod = 1000000.0;

// Low eight bits of the sum of bytes 0, 1, 2 and 4 up to (byte 1) - 1; only
// bytes 0 to 2 when byte 1 is below 5.
uint8_t ComputeBlobChecksum(const uint8_t* blob);

class GMBLBlobSource : public GMBLBufferedMeasurementSource
{
public:
    GMBLBlobSource(int type, GStdObject* parent);
    // Closes an open device and frees the rings, the queue and the lock.
    ~GMBLBlobSource() override;

    // Prepares the receive side of the device the descendant made: the lock,
    // one ring per device channel, the response queue and the
    // synchronisation ring (each only once), then registers the receiver.
    int32_t InitDevice(const GPortRef& port) override;

    // Builds one command blob and writes it; counter receives the rolling
    // counter it carries.  -1 without a device, else the write's result.
    int32_t SendCmd(uint8_t commandID, const void* parameters, uint32_t parameterLength, int32_t* counter);
    int32_t SendCmd(uint8_t commandID, const void* parameters, uint32_t parameterLength) override;
    // Takes the next whole response from the queue.  length: in the room,
    // out the bytes stored (may be null, then nothing is stored).  error is
    // 1 when the device refused the command.  0 when a response (or an error
    // response) arrived whose signature matches the expected one (when
    // given); -1 otherwise, also when the source's collection thread is
    // asked to stop while no response waits.
    int32_t GetNextResponse(void* response, uint32_t* length, uint8_t* command, uint8_t* error,
                            const int32_t* expectedSignature, uint32_t timeoutMs, const bool* cancel);
    int32_t GetNextResponse(void* response, uint32_t* length, uint32_t timeoutMs) override;
    // SendCmd, then the response that echoes its counter.  The send's
    // nonzero result as it is, -1 for any failure of the response.
    int32_t SendCmdAndGetResponse(uint8_t commandID, const void* parameters, uint32_t parameterLength,
                                  void* response, uint32_t* responseLength, uint32_t timeoutMs,
                                  const bool* cancel);
    int32_t SendCmdAndGetResponse(uint8_t commandID, const void* parameters, uint32_t parameterLength,
                                  void* response, uint32_t* responseLength, uint32_t timeoutMs,
                                  bool flag) override;
    int32_t ClearResponseBuffer() override;

    // The receiver, registered with the device with the source as context.
    static int32_t BlobReadCallback(uint8_t* bytes, int32_t count, void* context);
    // Back to searching for the answer that echoes counter; empties the
    // queue and the synchronisation ring.
    void ResetBlobSync(uint8_t counter);

    // Period in seconds; the selector goes to the period limits.
    int32_t SetMeasurementPeriod(double period, int32_t selector, int32_t timeoutMs);
    int32_t SetMeasurementPeriod(double period) override;
    double GetMeasurementPeriod(int32_t selector, int32_t timeoutMs);
    double GetMeasurementPeriod() override;

    int32_t GetNumMeasurementsAvailable(int32_t channel) override;
    // Takes up to maxCount (negative: all) measurements of the channel.
    std::vector<int32_t> ReadRawMeasurements(int32_t channel, int32_t maxCount) override;
    // Up to maxCount raw measurements into destination; count receives how
    // many.  0, or -1 for a bad channel.
    virtual int32_t ReadMeasurements(int32_t channel, int32_t* destination, int32_t unused, int32_t maxCount,
                                     int32_t* count);
    // The measurements as numbers; answers how many, -1 for a bad channel.
    int32_t ReadMeasurements(int32_t channel, double* destination, int32_t count) override;
    // The channel's last unpacked value; empties its ring.
    int32_t GetLatestRawMeasurement(int32_t channel) override;
    // The device's input, the queue, every ring and the partial blob; the
    // receiver stays synchronised.
    int32_t ClearIO() override;
    int32_t ClearMeasurementBuffer(int32_t channel) override;

    int32_t ReadNonVolatileMemory(int32_t area, void* destination, uint32_t address, uint32_t count,
                                  uint32_t timeoutMs, bool* cancel) override;
    int32_t WriteNonVolatileMemory(int32_t area, const void* source, uint32_t address, uint32_t count,
                                   uint32_t timeoutMs, bool* cancel) override;

    // Sends the descendant's channel mask; 0 here.
    virtual int32_t SetSensorMask();
    // Unpacks one complete measurement blob into the rings; called with the
    // source lock held.  The answer is not used.
    virtual int32_t ProcessMeasurementBlob(const uint8_t* blob);

    // Measurement blobs handled since the last start command.
    int32_t GetBlobCount() const { return fBlobCount.load(); }
    bool IsBlobSynchronized() const { return fSynchronized.load() != 0; }
    uint8_t GetRollingCounter() const { return fRollingCounter.load(); }
    int32_t GetChannelCount() const { return int32_t(fChannelRings.size()); }

protected:
    // The blob protocol's numbers are little-endian.
    static void PutLE32(uint8_t* bytes, uint32_t value)
    {
        for (int i = 0; i < 4; ++i)
            bytes[i] = uint8_t(value >> (8 * i));
    }
    static uint32_t GetLE32(const uint8_t* bytes)
    {
        return uint32_t(bytes[0]) | uint32_t(bytes[1]) << 8 | uint32_t(bytes[2]) << 16 | uint32_t(bytes[3]) << 24;
    }
    // The ring of a channel, or null.
    GCircularBuffer* GetChannelRing(int32_t channel) const;
    // Appends values to a channel's ring and makes the last one its latest;
    // the caller holds the source lock (as the receive path does).
    void StoreChannelValues(int32_t channel, const int32_t* values, int32_t count);
    // The channels of a measurement blob's mask, ascending, into channels
    // (room for 8); answers how many.
    static int32_t GetBlobChannels(const uint8_t* blob, int32_t* channels);
    // The samples per channel to unpack from the blob: its claim, held to
    // what its bytes carry and to limit (a trace line when that is less).
    int32_t GetBlobSampleCount(const uint8_t* blob, int32_t channels, int32_t limit);
    // Counts one measurement blob.
    void CountMeasurementBlob() { fBlobCount.fetch_add(1); }
    GPriorityLock* GetSourceLock() const { return fLock; }
    // Closes an open device, which waits for a delivery under way, and takes
    // the receiver off it: from then on no delivery reaches the source.  A
    // descendant's destructor calls it first, before any part of the source
    // goes, since the receiver calls the descendant's own operations.
    void StopReceiving();
    // The wireless system's handler reads all channels of a pass under it.
    friend class GMBLCollectHandlerQuistrel;

private:
    // Each consumes bytes of one portion and answers how many.
    int32_t SearchForSync(const uint8_t* bytes, int32_t count);
    int32_t AssembleBlobs(const uint8_t* bytes, int32_t count);
    void DispatchBlob();

    std::vector<GCircularBuffer*> fChannelRings;
    std::vector<int32_t> fLatestValues;
    GCircularBuffer* fResponseQueue = nullptr;
    GPriorityLock* fLock = nullptr;
    std::atomic<int32_t> fBlobCount{0};
    uint8_t fAssembly[256] = {};
    GCircularBuffer* fSyncRing = nullptr;
    std::atomic<int32_t> fSynchronized{0};
    int32_t fAssemblyPosition = 0;
    uint8_t fExpectedStopCounter = 0;
    std::atomic<uint8_t> fRollingCounter{0xFF};
};
