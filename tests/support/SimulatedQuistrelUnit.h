// A simulated wireless sensor unit behind the Bluetooth seam, for tests,
// benchmarks and fuzz targets; never built into the program.
//
// A SimulatedQuistrelPlatform set as the Bluetooth platform gives every
// GBluetoothDevice a link half to its unit.  What the device writes reaches
// the unit at once; what the unit sends is delivered to the device's read
// callback on a thread of the link's own, from its opening to its closing,
// in chunks of any size.  Every call of the unit is safe from any thread.
//
// Wire: blobs of at most 255 bytes, a 4-byte header {type and flags, total
// length, counter, checksum}; the checksum is the low byte of the sum of
// every byte but byte 3 (bytes 0 to 2 alone when the length byte is below
// 5).  The unit takes command blobs {0x40, length, counter, checksum,
// command, parameters}; a blob of another type, a bad checksum or a length
// below 5 is dropped unanswered (GetRejectedCommandCount counts them).  Each
// command is answered by one response: blobs of type 0x80 {flags, length,
// counter, checksum, command, the command's counter, payload of at most 249
// bytes}, the first with flag 0x08, the last with 0x10; a refused command
// gets one blob with 0x04 (error), 0x08 and 0x10 and no payload.  The
// unit's counter (byte 2) grows by one with every blob it sends.
// Commands (multi-byte numbers little-endian):
//   16 status          39 bytes: 0 the status flags (bits 2 and 3 battery,
//                      bit 6 overflow; SetStatusFlags), 1 and 2 the firmware version minor
//                      and major in BCD, 5 the X1 overflow bits, 6 activity
//                      (bit 1 busy, bit 2 clean-up), 7 busy percent, 8
//                      clean-up percent; the rest 0.  After each answer a
//                      running percentage grows by the progress step;
//                      reaching 100 ends it.
//   24 start           empty answer; sample k (k = 1, 2, ...) of every
//                      channel of the mask is taken k periods after the
//                      start from its signal at that moment
//                      With 12 bytes {run ID, count, first point}: sends
//                      the stored points first to first + count - 1 of the
//                      run (no further than its points, bytes 10-13 of its
//                      parameter block) at once after the empty answer, as
//                      measurement blobs of the run's mask (byte 18) whose
//                      first sample number is the point's index; an unknown
//                      run: refused.  Every command 24 is kept with its
//                      parameters (GetCommands).
//   25 stop            samples due until now are sent, then the answer
//   26 resynchronise   parameters: the 20 guard bytes (others: refused);
//                      stops, drops the samples not sent and answers with
//                      the synchronisation answer: 26 bytes, 0xB8 (type
//                      0xA0, first and last), 26, counter, checksum, 26,
//                      the command's counter, the 20 answer bytes
//   27 set period      4 bytes, ticks of 0.001 s, 1 to 65535 (else refused)
//   28 get period      answer 4 bytes
//   29 set indicator   3 bytes {indicator, value 1, value 2}
//   30 get indicator   1 byte {indicator}: answer {indicator, value 1,
//                      value 2}, {2, 0x40, 0x10} at first for indicator 2
//   32 device ID       answer the 6 bytes of the ID
//   33 write memory    {memory, address (4), n, n bytes}, n at most 244
//   39 read memory     {memory, address (4), count (2)}, count at most
//                      6144: answer the bytes, in as many blobs as needed
//                      Memories: 0xFF the 24,576-byte main area (0xFF at
//                      first; its last byte is the channel-enable byte),
//                      1 to 7 the 128-byte smart-sensor records (1 fine
//                      force, 2 coarse force, 7 the unit's own; valid
//                      records at first, 3 to 6 zeros); beyond its end or
//                      another memory: refused
//   44 mask            4 bytes, the first the channel mask
//   46 setup           30 bytes, live or logging: 10-13 the number of samples
//                      per channel to take after a start (-1: no limit), 18
//                      the mask, 22-25 the period in ticks (1 to 65535, else
//                      refused); the block is kept whole, as given, as the
//                      setup in force (SetSetupInForce sets one)
//   47 run parameters  4 bytes, a run ID: answer the run's 30-byte
//                      parameter block; 0xFF 0xFF 0xFF 0xFF: the setup in
//                      force (the last command 46, else 30 bytes with run ID
//                      0xFFFFFFFF and zeros); an unknown run: refused
//   48 run list        refused unless a logged-run count is set or runs are
//                      stored: answer the count (the announced count when
//                      one is set), then per run its ID (at most 20 runs; 4
//                      zero bytes a run for a count without stored runs)
//   49 delete          5 bytes: 0x01 and a run ID deletes that run (unknown:
//                      refused); 0xFF and 4 bytes deletes every run; then a
//                      clean-up runs from the clean-up start percentage
//                      (below 100), growing by the progress step per status
//   52 clear overflow  clears the overflow bits of the status
//   others             refused
// Measurement blobs {0x20, length, counter, checksum, first sample number
// low and high byte, mask, n, samples}: n samples of each channel of the
// mask, in groups of one sample per channel in ascending channel order, each
// an unsigned 16-bit code: a 12-bit code of the signal's volts (volts x
// 4096/5, rounded, held to 0 ... 4095) unless a raw signal gives the code.
// A blob is sent as soon as it holds the samples per blob (10 at first, no
// more than fit in 255 bytes), or with fewer when its first sample is 50 ms
// old.  Channels 1 and 2 are the fine and coarse force ranges, 3 the
// altimeter, 4 to 6 the accelerations Y, X and Z; every signal is 2.5 V at
// first.  The records at first calibrate the fine range as -10 + 4 x volts
// and the coarse range as -50 + 20 x volts on both pages.
//
// Stored runs (AddLoggedRun) keep their ID, parameter block and number of
// 3,840-byte blocks of run memory; their order is the run list's.  A main
// area read can be made to give one byte differently once (a bad transfer).
// A run's stored points are 16-bit codes per raw channel (SetLoggedRunCodes);
// a channel without codes, and every point past its codes, sends 2048.
// Transfer faults: a stall (after a number of points the request under way
// sends no more and the next requests send nothing, all still answered),
// a blob short of some of the run's channels as the stall begins, and
// points beyond those asked for.
//
// Time is the program's clock seam (GetClockMicroseconds); the unit never
// sleeps through the sleep seam.  A test clock behind the seam moves the
// unit's stream with it; Settle waits (real time, bounded) until everything
// due on the clock now has reached the read callback.
//
// Faults act on the unit's outgoing bytes, numbered from 0 by the unit
// (StreamPosition is the number of the next byte it will send): dropped,
// repeated (sent twice) or corrupted (XOR) at given numbers; deliveries end
// before the numbers given to SplitBefore and are at most the chunk size
// long.  A silent unit sends nothing (its bytes are still numbered and
// lost) and loses every command written to it; an ignored command is lost
// alike.  Bytes the unit sends while no link is open are lost too: the unit
// goes on measuring.
#pragma once

#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <functional>
#include <map>
#include <mutex>
#include <set>
#include <thread>
#include <vector>

#include "core/devices/GBluetoothDevice.h"
#include "core/devices/GMBLBlobSource.h"
#include "core/devices/GPortRef.h"
#include "core/devices/OSBluetoothLink.h"

// Command 26 carries kBlobSyncGuardPattern; the unit's synchronisation
// answer carries kBlobSyncAnswerPattern (both of the program's blob source).

// The low byte of the sum of the blob's bytes but byte 3.
uint8_t QuistrelBlobChecksum(const uint8_t* blob);
// A command blob as the program sends it: 26 takes the guard bytes itself.
std::vector<uint8_t> MakeQuistrelCommandBlob(uint8_t command, uint8_t counter, const std::vector<uint8_t>& parameters);
// A valid 128-byte smart-sensor record in device form with page 0 (K0, K1)
// and page 1 (K0, K1).
std::vector<uint8_t> MakeQuistrelSensorRecord(uint8_t sensorNumber, float k0Positive, float k1Positive,
                                              float k0Negative, float k1Negative);

class SimulatedQuistrelUnit
{
public:
    static constexpr uint32_t kMainMemorySize = 24576;
    static constexpr uint32_t kRecordSize = 128;

    // One command as the unit took it.
    struct Command
    {
        uint8_t id = 0;
        uint8_t counter = 0;
        std::vector<uint8_t> parameters;
        bool lost = false;   // silent unit or ignored command
        int64_t clockUs = 0;   // the clock seam when the unit took it
    };

    SimulatedQuistrelUnit();
    ~SimulatedQuistrelUnit();
    SimulatedQuistrelUnit(const SimulatedQuistrelUnit&) = delete;
    SimulatedQuistrelUnit& operator=(const SimulatedQuistrelUnit&) = delete;

    // Its port: type 3, location "00:16:A4:65:00:01", name
    // "TalbrixHNTX 6501".
    GPortRef GetPort() const;

    // Signals in volts of the seconds since the start; a raw signal gives
    // the 16-bit code of sample k (1, 2, ...) and wins over the volts.
    void SetSignal(int channel, std::function<double(double seconds)> volts);
    void SetRawSignal(int channel, std::function<uint16_t(int64_t sample)> code);
    // A force in calibrated units on channels 1 and 2: each range's volts
    // from its record as the unit holds it when sampling (page 0 for a force
    // of 0 or more, page 1 below), volts = (force - K0) / K1.
    void SetForceSignal(std::function<double(double seconds)> force);
    void SetSamplesPerBlob(int samples);

    void SetFirmwareVersion(uint8_t majorBCD, uint8_t minorBCD);
    void SetStatusFlags(uint8_t flags);
    void SetDeviceID(const std::vector<uint8_t>& id);
    // The runs command 48 reports; negative: the command is refused.
    void SetLoggedRunCount(int count);
    // A stored run: the parameter block (made 30 bytes long) carries the ID
    // in bytes 0 to 3.
    void AddLoggedRun(uint32_t runID, std::vector<uint8_t> parameters, uint32_t blocks);
    std::vector<uint32_t> GetLoggedRunIDs() const;
    // The stored points of a run's raw channel (0 to 7), point 0 first.
    void SetLoggedRunCodes(uint32_t runID, int channel, std::vector<uint16_t> codes);
    // After that many points of stored runs in all (negative: never) the
    // request under way sends no more, and the next silentRequests requests
    // (-1: every one) send nothing; later requests send again.
    void StallTransferAfter(int64_t points, int silentRequests);
    // As the stall begins, one more blob of the next point carrying only the
    // channels of the mask (0: none).
    void SetStallPartialBlob(uint8_t mask);
    // Every transfer sends that many points beyond the last one asked for.
    void SetExtraTransferPoints(uint32_t points);
    void ClearLoggedRuns();
    // Payloads given in place of the run list and of every run's parameter
    // block (the setup in force stays its own); empty: none.
    void SetRawRunListReply(const std::vector<uint8_t>& payload);
    void SetRawRunParametersReply(const std::vector<uint8_t>& payload);
    // The setup in force that command 47 gives for 0xFFFFFFFF (made 30
    // bytes long), as if a command 46 had brought it.
    void SetSetupInForce(std::vector<uint8_t> block);
    // Byte 0 of the run list; -1: the true count.
    void SetAnnouncedRunCount(int count);
    // The percentage a delete starts the clean-up at (0 at first).
    void SetCleanupStartAfterDelete(int percent);
    // The next main area read covering the address gives the byte XORed.
    void CorruptNextMainRead(uint32_t address, uint8_t xorMask);
    // The next that many commands of the id are refused.
    void RefuseNext(uint8_t command, int times);
    // The next passing commands of the id are run, the one after is refused.
    void RefuseAfter(uint8_t command, int passing);
    // Percent below 100 runs the busy operation or the clean-up; 100 ends it.
    void SetBusyProgress(int percent);
    void SetCleanupProgress(int percent);
    void SetProgressStep(int step);
    // After that many samples of a start the unit stops streaming and
    // reports an overflow with the X1 bits in status byte 5.
    void SetOverflowAfterSamples(int64_t samples, uint8_t x1Bits);

    // Memories: 0xFF the main area, 1 to 7 the records.
    void SetMemory(uint8_t memory, uint32_t address, const std::vector<uint8_t>& bytes);
    std::vector<uint8_t> GetMemory(uint8_t memory, uint32_t address, uint32_t count) const;

    // Faults of the outgoing bytes, by their numbers.
    uint64_t StreamPosition() const;
    void DropBytes(uint64_t from, uint64_t count);
    void RepeatBytes(uint64_t from, uint64_t count);
    void CorruptByte(uint64_t at, uint8_t xorMask);
    void SplitBefore(uint64_t at);
    // 0: no limit.
    void SetChunkSize(int bytes);
    void SetSilent(bool silent);
    void SetIgnoredCommand(uint8_t command, bool ignored);
    // The next that many commands of the id are lost.
    void IgnoreNext(uint8_t command, int times);

    // Every command blob the unit took, lost ones too, and the number of
    // bad blobs and stray bytes it dropped.
    std::vector<Command> GetCommands() const;
    void ClearCommands();
    int GetRejectedCommandCount() const;
    bool IsMeasuring() const;
    uint32_t GetPeriodTicks() const;
    uint8_t GetMask() const;
    // The calling thread is the one that delivers the unit's bytes.
    bool IsDeliveryThread() const { return std::this_thread::get_id() == fThread.get_id(); }
    // Waits until all due on the clock now has been delivered to an open
    // link's callback; false after 10 s of real time.
    bool Settle();
    // Called with the device whose link closes, on the closing thread, as
    // the close begins (null: none).
    void SetLinkClosingHook(std::function<void(GBluetoothDevice* device)> hook);

    // The link half's side.
    void Receive(const uint8_t* bytes, uint32_t count);
    void Attach(GBluetoothDevice* device);
    void Detach(GBluetoothDevice* device);
    void StartDelivery(GBluetoothDevice* device);
    void StopDelivery(GBluetoothDevice* device);
    void DiscardOutput();

private:
    void DeliveryLoop();
    void RunCommandLocked(const Command& command);
    void AdvanceStreamLocked(int64_t nowUs, bool flushAll);
    void SendMeasurementBlobLocked(size_t samples);
    void TransferStoredPointsLocked(const Command& command);
    void RespondLocked(const Command& command, const std::vector<uint8_t>& payload);
    void RefuseLocked(const Command& command);
    void SendBlobLocked(std::vector<uint8_t> blob);
    void PutByteLocked(uint8_t byte);
    uint8_t* MemoryLocked(uint8_t memory, uint32_t* size);
    uint16_t SampleCodeLocked(int channel, int64_t sample) const;
    double ForceVoltsLocked(int channel, double seconds) const;
    void StopMeasuringLocked();

    mutable std::mutex fMutex;
    std::condition_variable fWake;
    std::condition_variable fSettled;

    // Incoming bytes not yet a whole command blob.
    std::vector<uint8_t> fIncoming;
    std::vector<Command> fCommands;
    int fRejected = 0;

    // Outgoing bytes, the split points in them and the numbering.
    std::vector<uint8_t> fOutgoing;
    std::set<size_t> fOutgoingSplits;
    uint64_t fPosition = 0;
    std::set<uint64_t> fSplits;
    std::map<uint64_t, uint64_t> fDrops;
    std::map<uint64_t, uint64_t> fRepeats;
    std::map<uint64_t, uint8_t> fCorruptions;
    int fChunkSize = 0;
    bool fSilent = false;
    std::set<uint8_t> fIgnored;
    std::map<uint8_t, int> fIgnoreNext;
    uint8_t fBlobCounter = 0;

    // Device state.
    std::vector<uint8_t> fMain;
    std::vector<std::vector<uint8_t>> fRecords;
    std::vector<uint8_t> fDeviceID;
    std::map<uint8_t, std::pair<uint8_t, uint8_t>> fIndicators;
    uint8_t fStatusFlags = 0;
    uint8_t fVersionMajor = 0x01;
    uint8_t fVersionMinor = 0x07;
    uint8_t fX1Bits = 0;
    bool fOverflowed = false;
    int fBusy = 100;
    int fCleanup = 100;
    int fProgressStep = 0;
    int64_t fOverflowAfter = -1;
    uint8_t fOverflowX1Bits = 0;
    int fLoggedRuns = -1;
    struct LoggedRun
    {
        uint32_t id = 0;
        std::vector<uint8_t> parameters;
        uint32_t blocks = 0;
        std::vector<std::vector<uint16_t>> codes = std::vector<std::vector<uint16_t>>(8);
    };
    int64_t fStallAfter = -1;
    int fStallSilentRequests = 0;
    uint8_t fStallPartialMask = 0;
    bool fStalled = false;
    int64_t fTransferSent = 0;
    uint32_t fExtraTransferPoints = 0;
    std::vector<LoggedRun> fRuns;
    std::vector<uint8_t> fSetupInForce;
    int fAnnouncedRuns = -1;
    std::vector<uint8_t> fRawRunList;
    std::vector<uint8_t> fRawRunParameters;
    int fCleanupAfterDelete = 0;
    std::map<uint32_t, uint8_t> fMainReadCorruptions;
    std::map<uint8_t, int> fRefuseNext;
    std::map<uint8_t, int> fRefuseAfter;
    uint32_t fPeriodTicks = 100;
    uint8_t fMask = 0;
    int64_t fSampleLimit = -1;
    int fSamplesPerBlob = 10;
    std::function<double(double)> fSignals[8];
    std::function<uint16_t(int64_t)> fRawSignals[8];
    std::function<double(double)> fForce;

    // Streaming: the start time, the samples taken and those not yet sent
    // (from fFirstUnsent on).
    bool fMeasuring = false;
    int64_t fStartUs = 0;
    int64_t fTaken = 0;
    int64_t fFirstUnsent = 1;

    // Delivery.
    GBluetoothDevice* fAttached = nullptr;
    GBluetoothDevice* fDelivering = nullptr;
    std::thread fThread;
    std::function<void(GBluetoothDevice*)> fLinkClosingHook;
    bool fStopThread = false;
    bool fDelivered = true;
    int64_t fPassClockUs = 0;
    uint64_t fPassNumber = 0;
};

// The link half of one device to the unit.
class SimulatedQuistrelLink : public OSBluetoothLink
{
public:
    SimulatedQuistrelLink(SimulatedQuistrelUnit* unit, GBluetoothDevice* device);
    ~SimulatedQuistrelLink() override;

    bool OSInitialize() override { return true; }
    void OSUninitialize() override {}
    int32_t OSOpen(void* openArgument) override;
    int32_t OSClose() override;
    int32_t OSClearIO() override;
    int32_t OSBytesAvailable() override { return 0; }
    // Everything goes to the read callback: nothing to read here.
    int32_t OSRead(uint8_t* buffer, int32_t* count, int32_t expected) override;
    int32_t OSWrite(const uint8_t* bytes, uint32_t* count) override;

private:
    SimulatedQuistrelUnit* fUnit;
    GBluetoothDevice* fDevice;
    bool fOpen = false;
};

// The Bluetooth platform while it lives: every device gets a link to the
// unit, a scan finds the unit's port while the unit is in range, and the
// unit's port is visible for source kind 40.
class SimulatedQuistrelPlatform : public GBluetoothPlatform
{
public:
    explicit SimulatedQuistrelPlatform(SimulatedQuistrelUnit* unit);
    ~SimulatedQuistrelPlatform() override;

    void SetInRange(bool inRange) { fInRange = inRange; }

    void Startup(GBluetoothDevice* device) override;
    void Shutdown(GBluetoothDevice* device) override;
    bool IsAvailable(bool) override { return true; }
    bool HasDevicePicker() override { return false; }
    bool PickDevice(const cppstring&, GPortRef*) override { return false; }
    std::vector<GPortRef> ScanForDevices(const cppstring& namePrefix, cppstring* error) override;
    bool SetSynchronizedStart(bool) override { return true; }
    std::vector<GPortRef> GetPorts(int kind) override;

private:
    SimulatedQuistrelUnit* fUnit;
    GBluetoothPlatform* fPrevious;
    std::atomic<bool> fInRange{true};
};
