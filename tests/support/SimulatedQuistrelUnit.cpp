/*
 * Plays a measuring unit at the far end of a Bluetooth link. Bytes written to the link are parsed
 * into command blobs, which change the unit's state and queue answers; samples are worked out from
 * the clock whenever a command arrives or a delivery pass runs. A thread hands the queued bytes to
 * the device's read callback. Tests can lose, repeat, alter or split bytes at chosen stream
 * positions and make commands fail. One mutex guards the state, and methods ending in Locked
 * expect the caller to hold it.
 */
#include "tests/support/SimulatedQuistrelUnit.h"

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstring>

#include "core/foundation/GHooks.h"
#include "core/sensors/DDSRecord.h"

namespace
{
// The first byte of a blob is a type with flags or-ed in: a one-blob answer starts with 0x80 |
// 0x08 | 0x10 = 0x98, a refusal with 0x9C.
constexpr uint8_t kQuistrelUnitTypeResponse = 0x80;
constexpr uint8_t kQuistrelUnitTypeSync = 0xA0;
constexpr uint8_t kQuistrelUnitTypeMeasurement = 0x20;
constexpr uint8_t kQuistrelUnitFlagError = 0x04;
constexpr uint8_t kQuistrelUnitFlagFirst = 0x08;
constexpr uint8_t kQuistrelUnitFlagLast = 0x10;
// With the six bytes before the payload this makes 255, the most the one-byte length can tell.
constexpr size_t kQuistrelUnitMaxPayload = 249;
constexpr int64_t kQuistrelUnitFlushAgeUs = 50000;
constexpr int kQuistrelUnitStatusSize = 39;

// Low byte first. Reads four bytes from the index without a check, so callers test the size
// beforehand.
uint32_t QuistrelUnitLE32(const std::vector<uint8_t>& bytes, size_t at)
{
    return uint32_t(bytes[at]) | uint32_t(bytes[at + 1]) << 8 | uint32_t(bytes[at + 2]) << 16 |
           uint32_t(bytes[at + 3]) << 24;
}

int QuistrelUnitChannelCount(uint8_t mask)
{
    int count = 0;
    for (int k = 0; k < 8; ++k)
        count += (mask >> k) & 1;
    return count;
}

// The map holds start and count. The range looked at is the last one starting at or before the
// position: with {10: 3}, positions 10 to 12 are inside and 13 is not.
bool QuistrelUnitInRange(const std::map<uint64_t, uint64_t>& ranges, uint64_t at)
{
    auto it = ranges.upper_bound(at);
    if (it == ranges.begin())
        return false;
    --it;
    return at < it->first + it->second;
}
}

// Sum modulo 256 of every byte but the fourth, where the sum itself is stored. For 40 05 01 xx 10
// (hex) it is 0x56. The length is taken from the second byte, so the buffer must hold that many
// bytes.
uint8_t QuistrelBlobChecksum(const uint8_t* blob)
{
    const size_t length = blob[1];
    uint32_t sum = uint32_t(blob[0]) + blob[1] + blob[2];
    if (length >= 5)
        for (size_t i = 4; i < length; ++i)
            sum += blob[i];
    return uint8_t(sum);
}

// Command 26 carries the guard pattern whatever parameters are passed, because the unit refuses it
// with anything else. Other commands hold at most 250 parameter bytes, since the length is one
// byte.
std::vector<uint8_t> MakeQuistrelCommandBlob(uint8_t command, uint8_t counter, const std::vector<uint8_t>& parameters)
{
    const uint8_t head[] = {0x40, 0, counter, 0, command};
    std::vector<uint8_t> blob;
    blob.reserve(sizeof head + std::max<size_t>(20, parameters.size()));
    blob.insert(blob.end(), head, head + sizeof head);
    if (command == 26)
        blob.insert(blob.end(), kBlobSyncGuardPattern, kBlobSyncGuardPattern + 20);
    else
        blob.insert(blob.end(), parameters.begin(), parameters.end());
    // The length goes in before the checksum, which both covers it and uses it to know where to
    // stop.
    blob[1] = uint8_t(blob.size());
    blob[3] = QuistrelBlobChecksum(blob.data());
    return blob;
}

// Builds the record in host form and converts it, so the bytes lie as the unit's memory holds
// them. The first page serves forces from zero up, the second negative ones; ForceVoltsLocked
// makes the same choice.
std::vector<uint8_t> MakeQuistrelSensorRecord(uint8_t sensorNumber, float k0Positive, float k1Positive,
                                              float k0Negative, float k1Negative)
{
    DDSRecord host;
    host.MemMapVersion = 1;
    host.SensorNumber = sensorNumber;
    host.CalibrationEquation = 1;
    host.HighestValidCalPage = 1;
    host.CalibrationPages[0].CalibrationCoefficientA = k0Positive;
    host.CalibrationPages[0].CalibrationCoefficientB = k1Positive;
    host.CalibrationPages[1].CalibrationCoefficientA = k0Negative;
    host.CalibrationPages[1].CalibrationCoefficientB = k1Negative;
    std::memcpy(host.CalibrationPages[0].Units, "(N)", 3);
    std::memcpy(host.CalibrationPages[1].Units, "(N)", 3);
    DDSRecord device;
    ConvertDDSRecordToDevice(&device, &host, false);
    return std::vector<uint8_t>(device.Bytes(), device.Bytes() + DDSRecord::kSize);
}

SimulatedQuistrelUnit::SimulatedQuistrelUnit()
    : fMain(kMainMemorySize, 0xFF), fRecords(8, std::vector<uint8_t>(kRecordSize, 0)),
      fDeviceID{0x00, 0x16, 0xA4, 0x65, 0x00, 0x01}
{
    // The first two records put zero force at 2.5 V: -10 + 4 * 2.5 = 0 and -50 + 20 * 2.5 = 0.
    // That is also the voltage each channel gives until a test sets another.
    fRecords[1] = MakeQuistrelSensorRecord(100, -10.0f, 4.0f, -10.0f, 4.0f);
    fRecords[2] = MakeQuistrelSensorRecord(100, -50.0f, 20.0f, -50.0f, 20.0f);
    fRecords[7] = MakeQuistrelSensorRecord(100, 0.0f, 1.0f, 0.0f, 1.0f);
    fIndicators[2] = {0x40, 0x10};
    for (auto& signal : fSignals)
        signal = [](double) { return 2.5; };
    // Started last, so that the thread finds the state above filled in.
    fThread = std::thread([this] { DeliveryLoop(); });
}

SimulatedQuistrelUnit::~SimulatedQuistrelUnit()
{
    {
        std::lock_guard<std::mutex> lock(fMutex);
        fStopThread = true;
    }
    // The lock is released before the join, as the loop needs the mutex to wake up and see the
    // flag.
    fWake.notify_all();
    fThread.join();
}

GPortRef SimulatedQuistrelUnit::GetPort() const
{
    return GPortRef(3, L"00:16:A4:65:00:01", L"TalbrixHNTX 6501", 0, 0);
}

// The function gets seconds since the start of the measurement. It runs with the mutex held, so it
// must not call back into the unit; the same goes for raw and force signals. Channels outside 0 to
// 7 are ignored.
void SimulatedQuistrelUnit::SetSignal(int channel, std::function<double(double)> volts)
{
    std::lock_guard<std::mutex> lock(fMutex);
    if (channel >= 0 && channel < 8)
        fSignals[channel] = std::move(volts);
}

// Gets the sample number, counted from 1, and returns the code to send as it is, without clamping.
// It takes precedence over both the voltage and the force signal of the channel.
void SimulatedQuistrelUnit::SetRawSignal(int channel, std::function<uint16_t(int64_t)> code)
{
    std::lock_guard<std::mutex> lock(fMutex);
    if (channel >= 0 && channel < 8)
        fRawSignals[channel] = std::move(code);
}

// Affects channels 1 and 2, whose voltage is then worked back from their sensor records. An empty
// function brings their voltage signals back.
void SimulatedQuistrelUnit::SetForceSignal(std::function<double(double)> force)
{
    std::lock_guard<std::mutex> lock(fMutex);
    fForce = std::move(force);
}

void SimulatedQuistrelUnit::SetSamplesPerBlob(int samples)
{
    std::lock_guard<std::mutex> lock(fMutex);
    fSamplesPerBlob = std::max(1, samples);
}

void SimulatedQuistrelUnit::SetFirmwareVersion(uint8_t majorBCD, uint8_t minorBCD)
{
    std::lock_guard<std::mutex> lock(fMutex);
    fVersionMajor = majorBCD;
    fVersionMinor = minorBCD;
}

void SimulatedQuistrelUnit::SetStatusFlags(uint8_t flags)
{
    std::lock_guard<std::mutex> lock(fMutex);
    fStatusFlags = flags;
}

// Counts while no run has been added with AddLoggedRun. A negative count makes the unit refuse the
// run list, command 48.
void SimulatedQuistrelUnit::SetLoggedRunCount(int count)
{
    std::lock_guard<std::mutex> lock(fMutex);
    fLoggedRuns = count;
}

// The block is cut or zero-filled to 30 bytes and its first four are overwritten with the ID, low
// byte first, so that both always agree. A transfer later reads the point count at byte 10 and the
// channel mask at byte 18.
void SimulatedQuistrelUnit::AddLoggedRun(uint32_t runID, std::vector<uint8_t> parameters, uint32_t blocks)
{
    std::lock_guard<std::mutex> lock(fMutex);
    parameters.resize(30, 0);
    for (int i = 0; i < 4; ++i)
        parameters[size_t(i)] = uint8_t(runID >> (8 * i));
    fRuns.push_back({runID, parameters, blocks});
}

std::vector<uint32_t> SimulatedQuistrelUnit::GetLoggedRunIDs() const
{
    std::lock_guard<std::mutex> lock(fMutex);
    std::vector<uint32_t> ids;
    for (const LoggedRun& run : fRuns)
        ids.push_back(run.id);
    return ids;
}

// Element 0 is the run's first point. Points past the end of the codes are sent as 2048, the code
// of 2.5 V.
void SimulatedQuistrelUnit::SetLoggedRunCodes(uint32_t runID, int channel, std::vector<uint16_t> codes)
{
    std::lock_guard<std::mutex> lock(fMutex);
    for (LoggedRun& run : fRuns)
        if (run.id == runID && channel >= 0 && channel < 8)
            run.codes[size_t(channel)] = std::move(codes);
}

// Points are counted over all transfers from this call on. Once the stall comes, that many further
// requests are acknowledged but bring no points, and the next one works again: with 2, the third
// does. A negative number keeps transfers silent for good.
void SimulatedQuistrelUnit::StallTransferAfter(int64_t points, int silentRequests)
{
    std::lock_guard<std::mutex> lock(fMutex);
    fStallAfter = points;
    fStallSilentRequests = silentRequests;
    fStalled = false;
    fTransferSent = 0;
}

void SimulatedQuistrelUnit::SetStallPartialBlob(uint8_t mask)
{
    std::lock_guard<std::mutex> lock(fMutex);
    fStallPartialMask = mask;
}

void SimulatedQuistrelUnit::SetExtraTransferPoints(uint32_t points)
{
    std::lock_guard<std::mutex> lock(fMutex);
    fExtraTransferPoints = points;
}

void SimulatedQuistrelUnit::ClearLoggedRuns()
{
    std::lock_guard<std::mutex> lock(fMutex);
    fRuns.clear();
}

// Sent in place of the built list for as long as it is not empty.
void SimulatedQuistrelUnit::SetRawRunListReply(const std::vector<uint8_t>& payload)
{
    std::lock_guard<std::mutex> lock(fMutex);
    fRawRunList = payload;
}

void SimulatedQuistrelUnit::SetRawRunParametersReply(const std::vector<uint8_t>& payload)
{
    std::lock_guard<std::mutex> lock(fMutex);
    fRawRunParameters = payload;
}

void SimulatedQuistrelUnit::SetSetupInForce(std::vector<uint8_t> block)
{
    std::lock_guard<std::mutex> lock(fMutex);
    block.resize(30, 0);
    fSetupInForce = std::move(block);
}

// Replaces the count byte of the run list but not the IDs after it, so the two can be made to
// disagree. A negative value leaves the true count.
void SimulatedQuistrelUnit::SetAnnouncedRunCount(int count)
{
    std::lock_guard<std::mutex> lock(fMutex);
    fAnnouncedRuns = count;
}

// The cleanup progress takes this value after each accepted delete; 100 means no cleanup is
// reported.
void SimulatedQuistrelUnit::SetCleanupStartAfterDelete(int percent)
{
    std::lock_guard<std::mutex> lock(fMutex);
    fCleanupAfterDelete = std::clamp(percent, 0, 100);
}

// Changes the reply, not the memory, and is used up by the first read that covers the address, so
// a second read gets the stored byte.
void SimulatedQuistrelUnit::CorruptNextMainRead(uint32_t address, uint8_t xorMask)
{
    std::lock_guard<std::mutex> lock(fMutex);
    fMainReadCorruptions[address] = xorMask;
}

// Forced refusals are counted for commands that reach the unit; those lost or ignored do not use
// them up.
void SimulatedQuistrelUnit::RefuseNext(uint8_t command, int times)
{
    std::lock_guard<std::mutex> lock(fMutex);
    fRefuseNext[command] = std::max(0, times);
}

// Lets that many pass and then refuses one: with 2, the third is refused and the fourth runs
// again. Commands turned away by RefuseNext are not counted here.
void SimulatedQuistrelUnit::RefuseAfter(uint8_t command, int passing)
{
    std::lock_guard<std::mutex> lock(fMutex);
    fRefuseAfter[command] = std::max(0, passing);
}

void SimulatedQuistrelUnit::SetDeviceID(const std::vector<uint8_t>& id)
{
    std::lock_guard<std::mutex> lock(fMutex);
    fDeviceID = id;
    fDeviceID.resize(6, 0);
}

// 100 means not busy. Each status request reports the value and then raises it by the progress
// step: from 40 with step 30, the answers are 40, 70 and then not busy. Step 0 holds it in place.
void SimulatedQuistrelUnit::SetBusyProgress(int percent)
{
    std::lock_guard<std::mutex> lock(fMutex);
    fBusy = std::clamp(percent, 0, 100);
}

void SimulatedQuistrelUnit::SetCleanupProgress(int percent)
{
    std::lock_guard<std::mutex> lock(fMutex);
    fCleanup = std::clamp(percent, 0, 100);
}

void SimulatedQuistrelUnit::SetProgressStep(int step)
{
    std::lock_guard<std::mutex> lock(fMutex);
    fProgressStep = std::max(0, step);
}

// The measurement stops by itself after this many samples, and the status then shows the overflow
// until command 52 clears it. A negative number means no overflow.
void SimulatedQuistrelUnit::SetOverflowAfterSamples(int64_t samples, uint8_t x1Bits)
{
    std::lock_guard<std::mutex> lock(fMutex);
    fOverflowAfter = samples;
    fOverflowX1Bits = x1Bits;
}

// Memory 0xFF is the main memory and 1 to 7 are the sensor records. Any other number gives null
// and size 0, which callers must test before they use the pointer.
uint8_t* SimulatedQuistrelUnit::MemoryLocked(uint8_t memory, uint32_t* size)
{
    if (memory == 0xFF)
    {
        *size = kMainMemorySize;
        return fMain.data();
    }
    if (memory >= 1 && memory <= 7)
    {
        *size = kRecordSize;
        return fRecords[memory].data();
    }
    *size = 0;
    return nullptr;
}

// Bytes that would lie past the end of the memory are dropped, and an unknown memory leaves
// everything unchanged.
void SimulatedQuistrelUnit::SetMemory(uint8_t memory, uint32_t address, const std::vector<uint8_t>& bytes)
{
    std::lock_guard<std::mutex> lock(fMutex);
    uint32_t size = 0;
    uint8_t* base = MemoryLocked(memory, &size);
    for (size_t i = 0; base != nullptr && i < bytes.size() && address + i < size; ++i)
        base[address + i] = bytes[i];
}

std::vector<uint8_t> SimulatedQuistrelUnit::GetMemory(uint8_t memory, uint32_t address, uint32_t count) const
{
    std::lock_guard<std::mutex> lock(fMutex);
    uint32_t size = 0;
    const uint8_t* base = const_cast<SimulatedQuistrelUnit*>(this)->MemoryLocked(memory, &size);
    std::vector<uint8_t> bytes;
    for (uint32_t i = 0; base != nullptr && i < count && address + i < size; ++i)
        bytes.push_back(base[address + i]);
    return bytes;
}

// Number of bytes put on the stream so far, lost ones included. The fault methods below use the
// same count, so a test can aim at StreamPosition() + 10 to hit the eleventh byte from now.
uint64_t SimulatedQuistrelUnit::StreamPosition() const
{
    std::lock_guard<std::mutex> lock(fMutex);
    return fPosition;
}

// The bytes vanish but still take up positions, so faults set further along stay where they were
// aimed.
void SimulatedQuistrelUnit::DropBytes(uint64_t from, uint64_t count)
{
    std::lock_guard<std::mutex> lock(fMutex);
    fDrops[from] = count;
}

// Doubles each byte in place rather than repeating the block: a b becomes a a b b. A byte that is
// also dropped is not sent at all.
void SimulatedQuistrelUnit::RepeatBytes(uint64_t from, uint64_t count)
{
    std::lock_guard<std::mutex> lock(fMutex);
    fRepeats[from] = count;
}

void SimulatedQuistrelUnit::CorruptByte(uint64_t at, uint8_t xorMask)
{
    std::lock_guard<std::mutex> lock(fMutex);
    fCorruptions[at] = xorMask;
}

// Makes a new read callback begin with the byte at this position, unless that byte is dropped.
void SimulatedQuistrelUnit::SplitBefore(uint64_t at)
{
    std::lock_guard<std::mutex> lock(fMutex);
    fSplits.insert(at);
}

void SimulatedQuistrelUnit::SetChunkSize(int bytes)
{
    std::lock_guard<std::mutex> lock(fMutex);
    fChunkSize = std::max(0, bytes);
}

// While silent, commands are recorded as lost and not run, and output is thrown away though its
// positions still count.
void SimulatedQuistrelUnit::SetSilent(bool silent)
{
    std::lock_guard<std::mutex> lock(fMutex);
    fSilent = silent;
}

void SimulatedQuistrelUnit::SetIgnoredCommand(uint8_t command, bool ignored)
{
    std::lock_guard<std::mutex> lock(fMutex);
    if (ignored)
        fIgnored.insert(command);
    else
        fIgnored.erase(command);
}

void SimulatedQuistrelUnit::IgnoreNext(uint8_t command, int times)
{
    std::lock_guard<std::mutex> lock(fMutex);
    fIgnoreNext[command] = std::max(0, times);
}

// Holds every command with a valid checksum, in order of arrival, including the lost ones, which
// are marked.
std::vector<SimulatedQuistrelUnit::Command> SimulatedQuistrelUnit::GetCommands() const
{
    std::lock_guard<std::mutex> lock(fMutex);
    return fCommands;
}

void SimulatedQuistrelUnit::ClearCommands()
{
    std::lock_guard<std::mutex> lock(fMutex);
    fCommands.clear();
}

// Counts bytes skipped in search of a blob start one by one, and a blob with a wrong checksum as
// one. Refused commands are not in it.
int SimulatedQuistrelUnit::GetRejectedCommandCount() const
{
    std::lock_guard<std::mutex> lock(fMutex);
    return fRejected;
}

bool SimulatedQuistrelUnit::IsMeasuring() const
{
    std::lock_guard<std::mutex> lock(fMutex);
    return fMeasuring;
}

uint32_t SimulatedQuistrelUnit::GetPeriodTicks() const
{
    std::lock_guard<std::mutex> lock(fMutex);
    return fPeriodTicks;
}

uint8_t SimulatedQuistrelUnit::GetMask() const
{
    std::lock_guard<std::mutex> lock(fMutex);
    return fMask;
}

// Waits until all that is due by now has gone through the read callback. False without an open
// link or after ten seconds; true also when the link closes meanwhile. Must not be called from the
// read callback, since the pass cannot end before that returns.
bool SimulatedQuistrelUnit::Settle()
{
    const int64_t now = GetClockMicroseconds();
    std::unique_lock<std::mutex> lock(fMutex);
    if (fDelivering == nullptr)
        return false;
    const uint64_t pass = fPassNumber;
    fWake.notify_all();
    return fSettled.wait_for(lock, std::chrono::seconds(10), [&] {
        // A pass under way may have taken its bytes before this call, so it takes the end of a
        // second one to be sure. The clock test covers samples due by now, the queue test bytes
        // added since.
        return fDelivering == nullptr || (fPassNumber >= pass + 2 && fPassClockUs >= now && fOutgoing.empty());
    });
}

void SimulatedQuistrelUnit::Attach(GBluetoothDevice* device)
{
    std::lock_guard<std::mutex> lock(fMutex);
    fAttached = device;
}

void SimulatedQuistrelUnit::Detach(GBluetoothDevice* device)
{
    std::unique_lock<std::mutex> lock(fMutex);
    // A link going away late must not remove a device attached after it.
    if (fAttached == device)
        fAttached = nullptr;
}

void SimulatedQuistrelUnit::StartDelivery(GBluetoothDevice* device)
{
    const int64_t now = GetClockMicroseconds();
    {
        std::lock_guard<std::mutex> lock(fMutex);
        // What the unit sent while no link was open is lost.
        AdvanceStreamLocked(now, false);
        // Samples already packed into blobs are lost here but stay counted, so the numbering after
        // opening shows the gap.
        fOutgoing.clear();
        fOutgoingSplits.clear();
        fDelivering = device;
        // The beginning of a command left by an earlier link must not be joined to the first bytes
        // of this one.
        fIncoming.clear();
    }
    fWake.notify_all();
}

void SimulatedQuistrelUnit::SetLinkClosingHook(std::function<void(GBluetoothDevice* device)> hook)
{
    std::lock_guard<std::mutex> lock(fMutex);
    fLinkClosingHook = std::move(hook);
}

// Ends delivery and returns when the read callback is no longer running, so the device may be
// deleted afterwards. Calling it from that callback would wait forever.
void SimulatedQuistrelUnit::StopDelivery(GBluetoothDevice* device)
{
    std::function<void(GBluetoothDevice*)> hook;
    {
        std::lock_guard<std::mutex> lock(fMutex);
        if (fDelivering != device)
            return;
        hook = fLinkClosingHook;
    }
    // Called without the lock and with delivery still on, so the hook may use the unit's methods
    // and bytes can still arrive during it.
    if (hook)
        hook(device);
    std::unique_lock<std::mutex> lock(fMutex);
    // The lock was free during the hook, and another call may have closed or replaced the link.
    if (fDelivering != device)
        return;
    // Cleared before the wait, which lets go of the mutex: otherwise the loop could start another
    // pass for this device.
    fDelivering = nullptr;
    // A pass under way ends before the link goes.
    fSettled.wait(lock, [&] { return fDelivered; });
    fOutgoing.clear();
    fOutgoingSplits.clear();
    fSettled.notify_all();
}

void SimulatedQuistrelUnit::DiscardOutput()
{
    std::lock_guard<std::mutex> lock(fMutex);
    fOutgoing.clear();
    fOutgoingSplits.clear();
}

// Each pass brings the stream up to the clock, takes the whole queue and delivers it in pieces. It
// runs about every millisecond, or sooner when woken.
void SimulatedQuistrelUnit::DeliveryLoop()
{
    std::unique_lock<std::mutex> lock(fMutex);
    while (!fStopThread)
    {
        fWake.wait_for(lock, std::chrono::milliseconds(1));
        if (fStopThread)
            break;
        GBluetoothDevice* device = fDelivering;
        if (device == nullptr)
            continue;
        // The clock hook may take locks of its own: asked unlocked.
        lock.unlock();
        const int64_t now = GetClockMicroseconds();
        lock.lock();
        // The link may have closed while the lock was free, and its device may be gone by now.
        if (fDelivering != device)
            continue;
        AdvanceStreamLocked(now, false);
        std::vector<uint8_t> bytes;
        bytes.swap(fOutgoing);
        std::set<size_t> splits;
        splits.swap(fOutgoingSplits);
        const int chunkSize = fChunkSize;
        // Set before the lock is released, so that StopDelivery sees the pass and waits for it.
        // The callback runs unlocked because it may write commands, and Receive takes the mutex.
        fDelivered = false;
        lock.unlock();
        GDeviceReadCallback callback = device->GetReadCallback();
        void* context = device->GetReadCallbackContext();
        size_t at = 0;
        // Without a callback the bytes taken from the queue are lost.
        while (callback != nullptr && at < bytes.size())
        {
            size_t end = bytes.size();
            // Searching strictly after the current offset keeps each piece at least one byte long.
            // With 50 bytes, a split at 30 and chunk size 20, the pieces are 0-20, 20-30 and
            // 30-50.
            auto split = splits.upper_bound(at);
            if (split != splits.end())
                end = std::min(end, *split);
            if (chunkSize > 0)
                end = std::min(end, at + size_t(chunkSize));
            callback(bytes.data() + at, int32_t(end - at), context);
            at = end;
        }
        lock.lock();
        fDelivered = true;
        // Stored with the pass number after the callbacks are done, since Settle reads both as
        // proof of delivery.
        fPassClockUs = now;
        ++fPassNumber;
        fSettled.notify_all();
    }
}

// Commands may arrive in parts or several at once: whole blobs are run in order, and an unfinished
// one stays in the buffer for the next write.
void SimulatedQuistrelUnit::Receive(const uint8_t* bytes, uint32_t count)
{
    const int64_t now = GetClockMicroseconds();
    {
        std::lock_guard<std::mutex> lock(fMutex);
        // Samples due so far are taken under the old period and mask, before a command can change
        // them.
        AdvanceStreamLocked(now, false);
        fIncoming.insert(fIncoming.end(), bytes, bytes + count);
        while (!fIncoming.empty())
        {
            if (fIncoming[0] != 0x40)
            {
                fIncoming.erase(fIncoming.begin());
                ++fRejected;
                continue;
            }
            if (fIncoming.size() < 2)
                break;
            const size_t length = fIncoming[1];
            // A command blob has at least five bytes. A smaller length means this 0x40 was no blob
            // start, so one byte is dropped and the search goes on.
            if (length < 5)
            {
                fIncoming.erase(fIncoming.begin());
                ++fRejected;
                continue;
            }
            if (fIncoming.size() < length)
                break;
            std::vector<uint8_t> blob(fIncoming.begin(), fIncoming.begin() + long(length));
            fIncoming.erase(fIncoming.begin(), fIncoming.begin() + long(length));
            // The whole blob is discarded without any answer, so the sender sees silence rather
            // than a refusal.
            if (QuistrelBlobChecksum(blob.data()) != blob[3])
            {
                ++fRejected;
                continue;
            }
            Command command;
            command.id = blob[4];
            command.counter = blob[2];
            command.parameters.assign(blob.begin() + 5, blob.end());
            command.lost = fSilent || fIgnored.count(command.id) != 0;
            command.clockUs = now;
            int& ignoreNext = fIgnoreNext[command.id];
            if (ignoreNext > 0)
            {
                --ignoreNext;
                command.lost = true;
            }
            // Recorded before it runs, and recorded even when lost, so tests can count what was
            // sent.
            fCommands.push_back(command);
            if (!command.lost)
            {
                if (command.id == 24)
                    fStartUs = now;
                // Sends the samples still waiting for a full blob, ahead of the answer; the stop
                // itself would discard them.
                if (command.id == 25)
                    AdvanceStreamLocked(now, true);
                RunCommandLocked(command);
            }
        }
    }
    fWake.notify_all();
}

void SimulatedQuistrelUnit::StopMeasuringLocked()
{
    fMeasuring = false;
    // Marks the waiting samples as sent, so that none of them turn up later.
    fFirstUnsent = fTaken + 1;
}

// Carries out one command and queues its answer. Forced refusals come first, and each case tests
// its parameters before it stores anything, so a refused command leaves the unit's settings as
// they were.
void SimulatedQuistrelUnit::RunCommandLocked(const Command& command)
{
    const std::vector<uint8_t>& p = command.parameters;
    if (int& refuse = fRefuseNext[command.id]; refuse > 0)
    {
        --refuse;
        return RefuseLocked(command);
    }
    if (const auto later = fRefuseAfter.find(command.id); later != fRefuseAfter.end())
    {
        if (later->second == 0)
        {
            fRefuseAfter.erase(later);
            return RefuseLocked(command);
        }
        --later->second;
    }
    switch (command.id)
    {
    case 16:
    {
        std::vector<uint8_t> status(kQuistrelUnitStatusSize, 0);
        // The overflow bit is added to whatever flags the test has set.
        status[0] = uint8_t(fStatusFlags | (fOverflowed ? 0x40 : 0));
        status[1] = fVersionMinor;
        status[2] = fVersionMajor;
        status[5] = fX1Bits;
        status[6] = uint8_t((fBusy < 100 ? 0x02 : 0) | (fCleanup < 100 ? 0x04 : 0));
        status[7] = uint8_t(fBusy < 100 ? fBusy : 0);
        status[8] = uint8_t(fCleanup < 100 ? fCleanup : 0);
        RespondLocked(command, status);
        // Progress moves on after the answer is built, so the first request reports the value that
        // was set.
        if (fBusy < 100)
            fBusy = std::min(100, fBusy + fProgressStep);
        if (fCleanup < 100)
            fCleanup = std::min(100, fCleanup + fProgressStep);
        return;
    }
    case 24:
        // Twelve parameters ask for stored points of a logged run; any other number starts a
        // measurement.
        if (p.size() == 12)
            return TransferStoredPointsLocked(command);
        fMeasuring = true;
        fTaken = 0;
        // Samples are numbered from 1, the first being due one period after the start.
        fFirstUnsent = 1;
        RespondLocked(command, {});
        return;
    case 25:
        StopMeasuringLocked();
        RespondLocked(command, {});
        return;
    case 26:
    {
        // The pattern must match byte for byte. A successful sync also stops a measurement, and
        // samples still waiting are not sent.
        if (p.size() != 20 || !std::equal(p.begin(), p.end(), kBlobSyncGuardPattern))
            return RefuseLocked(command);
        StopMeasuringLocked();
        std::vector<uint8_t> blob{uint8_t(kQuistrelUnitTypeSync | kQuistrelUnitFlagFirst | kQuistrelUnitFlagLast),
                                  26, 0, 0, 26, command.counter};
        blob.insert(blob.end(), kBlobSyncAnswerPattern, kBlobSyncAnswerPattern + 20);
        SendBlobLocked(std::move(blob));
        return;
    }
    case 27:
    {
        if (p.size() != 4)
            return RefuseLocked(command);
        const uint32_t ticks = QuistrelUnitLE32(p, 0);
        // Zero would make the sample period zero, by which AdvanceStreamLocked divides. The upper
        // limit lets command 28 answer with two bytes and two zeros. A tick is one millisecond.
        if (ticks < 1 || ticks > 65535)
            return RefuseLocked(command);
        fPeriodTicks = ticks;
        RespondLocked(command, {});
        return;
    }
    case 28:
        RespondLocked(command, {uint8_t(fPeriodTicks), uint8_t(fPeriodTicks >> 8), 0, 0});
        return;
    case 29:
        if (p.size() != 3)
            return RefuseLocked(command);
        fIndicators[p[0]] = {p[1], p[2]};
        RespondLocked(command, {});
        return;
    case 30:
    {
        if (p.size() != 1)
            return RefuseLocked(command);
        const auto values = fIndicators[p[0]];
        RespondLocked(command, {p[0], values.first, values.second});
        return;
    }
    case 32:
        RespondLocked(command, fDeviceID);
        return;
    case 33:
    {
        // Memory number, four address bytes, count, then the data. The size is tested first
        // because the count is read from byte 5. At most 244 data bytes fit: 5 + 6 + 244 = 255.
        if (p.size() < 6 || p.size() != size_t(6 + p[5]) || p[5] > 244)
            return RefuseLocked(command);
        uint32_t size = 0;
        uint8_t* base = MemoryLocked(p[0], &size);
        // Held in 64 bits so that adding the count to a large address cannot wrap round and pass
        // the test.
        const uint64_t address = QuistrelUnitLE32(p, 1);
        if (base == nullptr || address + p[5] > size)
            return RefuseLocked(command);
        std::copy(p.begin() + 6, p.end(), base + address);
        RespondLocked(command, {});
        return;
    }
    case 39:
    {
        if (p.size() != 7)
            return RefuseLocked(command);
        uint32_t size = 0;
        const uint8_t* base = MemoryLocked(p[0], &size);
        const uint64_t address = QuistrelUnitLE32(p, 1);
        const uint32_t count = uint32_t(p[5]) | uint32_t(p[6]) << 8;
        if (base == nullptr || count > 6144 || address + count > size)
            return RefuseLocked(command);
        // A copy, so the corruptions below change the reply and leave the memory intact. A full
        // read of 6144 bytes goes out as 25 blobs.
        std::vector<uint8_t> bytes(base + address, base + address + count);
        if (p[0] == 0xFF)
            for (auto at = fMainReadCorruptions.lower_bound(uint32_t(address));
                 at != fMainReadCorruptions.end() && at->first < address + count;)
            {
                bytes[at->first - address] ^= at->second;
                at = fMainReadCorruptions.erase(at);
            }
        RespondLocked(command, bytes);
        return;
    }
    case 44:
        if (p.empty())
            return RefuseLocked(command);
        fMask = p[0];
        RespondLocked(command, {});
        return;
    case 46:
    {
        if (p.size() != 30)
            return RefuseLocked(command);
        const uint32_t ticks = QuistrelUnitLE32(p, 22);
        if (ticks < 1 || ticks > 65535)
            return RefuseLocked(command);
        // Read as a signed number: 0xFFFFFFFF becomes -1, and a negative limit means the
        // measurement runs until stopped.
        fSampleLimit = int32_t(QuistrelUnitLE32(p, 10));
        fMask = p[18];
        fPeriodTicks = ticks;
        fSetupInForce = p;
        RespondLocked(command, {});
        return;
    }
    case 47:
    {
        if (p.size() != 4)
            return RefuseLocked(command);
        const uint32_t key = QuistrelUnitLE32(p, 0);
        // This key asks for the setup in force instead of a logged run. Before any setup was
        // given, the answer is 30 bytes, zero but for the first four, which are 0xFF.
        if (key == 0xFFFFFFFFu)
        {
            std::vector<uint8_t> setup = fSetupInForce;
            if (setup.empty())
            {
                setup.assign(30, 0);
                std::fill(setup.begin(), setup.begin() + 4, uint8_t(0xFF));
            }
            RespondLocked(command, setup);
            return;
        }
        if (!fRawRunParameters.empty())
            return RespondLocked(command, fRawRunParameters);
        for (const LoggedRun& run : fRuns)
            if (run.id == key)
                return RespondLocked(command, run.parameters);
        return RefuseLocked(command);
    }
    case 48:
    {
        if (!fRawRunList.empty())
            return RespondLocked(command, fRawRunList);
        if (fLoggedRuns < 0 && fRuns.empty())
            return RefuseLocked(command);
        std::vector<uint8_t> runs;
        if (fRuns.empty())
        {
            // A bare count is answered with zero IDs: 3 runs give 1 + 4 * 3 = 13 bytes. At most 20
            // IDs are listed, though the count byte may be higher.
            runs.assign(1 + 4 * size_t(std::min(fLoggedRuns, 20)), 0);
            runs[0] = uint8_t(fLoggedRuns);
        }
        else
        {
            runs.push_back(uint8_t(fRuns.size()));
            for (size_t i = 0; i < fRuns.size() && i < 20; ++i)
                for (int b = 0; b < 4; ++b)
                    runs.push_back(uint8_t(fRuns[i].id >> (8 * b)));
        }
        if (fAnnouncedRuns >= 0)
            runs[0] = uint8_t(fAnnouncedRuns);
        RespondLocked(command, runs);
        return;
    }
    case 49:
    {
        if (p.size() != 5)
            return RefuseLocked(command);
        // 0xFF deletes all runs and 0x01 the one whose ID follows; an unknown ID or other mode is
        // refused and starts no cleanup.
        if (p[0] == 0xFF)
        {
            fRuns.clear();
            fLoggedRuns = 0;
        }
        else if (p[0] == 0x01)
        {
            const uint32_t id = QuistrelUnitLE32(p, 1);
            const auto found =
                std::find_if(fRuns.begin(), fRuns.end(), [id](const LoggedRun& run) { return run.id == id; });
            if (found == fRuns.end())
                return RefuseLocked(command);
            fRuns.erase(found);
            // With the last run gone the list falls back on the bare count, which must then say
            // zero.
            if (fRuns.empty())
                fLoggedRuns = 0;
        }
        else
            return RefuseLocked(command);
        fCleanup = fCleanupAfterDelete;
        RespondLocked(command, {});
        return;
    }
    case 52:
        fOverflowed = false;
        fX1Bits = 0;
        RespondLocked(command, {});
        return;
    default:
        RefuseLocked(command);
        return;
    }
}

// A 12-bit code for 0 to 5 V, rounded to the nearest: 1 V gives 819 and 2.5 V gives 2048. 5 V
// would be 4096 and is held at 4095.
uint16_t SimulatedQuistrelUnit::SampleCodeLocked(int channel, int64_t sample) const
{
    if (fRawSignals[channel])
        return fRawSignals[channel](sample);
    const double seconds = double(sample) * fPeriodTicks * 0.001;
    double volts = fSignals[channel] ? fSignals[channel](seconds) : 0.0;
    if (fForce && (channel == 1 || channel == 2))
        volts = ForceVoltsLocked(channel, seconds);
    return uint16_t(std::clamp(std::floor(volts * 4096.0 / 5.0 + 0.5), 0.0, 4095.0));
}

// Inverts force = k0 + k1 * volts with the coefficients now in the channel's record, so a record
// written by command 33 takes effect at once. With k0 = -10 and k1 = 4, force 0 gives 2.5 V. A
// zero slope gives 0 V instead of a division by zero.
double SimulatedQuistrelUnit::ForceVoltsLocked(int channel, double seconds) const
{
    const double force = fForce(seconds);
    const std::vector<uint8_t>& record = fRecords[size_t(channel)];
    // The coefficients start at byte 70, and the page for negative forces lies 19 bytes further
    // on.
    const size_t page = 70 + (force >= 0.0 ? 0 : 19);
    float k0 = 0.0f;
    float k1 = 0.0f;
    std::memcpy(&k0, record.data() + page, 4);
    std::memcpy(&k1, record.data() + page + 4, 4);
    return k1 != 0.0f ? (force - double(k0)) / double(k1) : 0.0;
}

// Works out how many samples are due and packs the unsent ones into blobs. With period 10 ticks,
// 35 ms after the start, 3 samples are due. Full blobs go at once; a partial one waits unless it
// is flushed, too old or the last.
void SimulatedQuistrelUnit::AdvanceStreamLocked(int64_t nowUs, bool flushAll)
{
    if (!fMeasuring)
        return;
    const int64_t periodUs = int64_t(fPeriodTicks) * 1000;
    int64_t due = nowUs > fStartUs ? (nowUs - fStartUs) / periodUs : 0;
    bool ends = false;
    if (fSampleLimit >= 0 && due >= fSampleLimit)
    {
        due = fSampleLimit;
        ends = true;
    }
    bool overflows = false;
    if (fOverflowAfter >= 0 && due >= fOverflowAfter)
    {
        due = fOverflowAfter;
        overflows = true;
    }
    // Never goes back, so a period made longer while measuring does not take the same samples
    // twice.
    fTaken = std::max(fTaken, due);
    const int channels = QuistrelUnitChannelCount(fMask);
    // With no channel selected there is nothing to send, and the samples count as sent.
    if (channels == 0)
        fFirstUnsent = fTaken + 1;
    // Eight header bytes leave 247 for data, at two bytes per channel: 8 channels allow 15 samples
    // per blob and 2 channels 61, whatever larger number was set.
    const int64_t perBlob = std::max<int64_t>(1, std::min<int64_t>(fSamplesPerBlob, 247 / (2 * std::max(1, channels))));
    while (fTaken - fFirstUnsent + 1 >= perBlob)
        SendMeasurementBlobLocked(size_t(perBlob));
    const int64_t waiting = fTaken - fFirstUnsent + 1;
    // The age is that of the oldest waiting sample, measured from the time it was due.
    if (waiting > 0 &&
        (flushAll || ends || overflows || nowUs - (fStartUs + fFirstUnsent * periodUs) >= kQuistrelUnitFlushAgeUs))
        SendMeasurementBlobLocked(size_t(waiting));
    // Done after the last samples are packed, so none are left behind at the limit.
    if (ends || overflows)
        fMeasuring = false;
    if (overflows)
    {
        fOverflowed = true;
        fX1Bits = fOverflowX1Bits;
    }
}

// After the four common bytes come the low 16 bits of the first sample's number, the mask and the
// sample count; sample 300 is sent as 2C 01. The codes follow sample by sample, lowest channel
// first. The number starts again from 0 after 65535.
void SimulatedQuistrelUnit::SendMeasurementBlobLocked(size_t samples)
{
    std::vector<uint8_t> blob{kQuistrelUnitTypeMeasurement, 0, 0, 0, uint8_t(fFirstUnsent), uint8_t(fFirstUnsent >> 8),
                              fMask, uint8_t(samples)};
    for (size_t s = 0; s < samples; ++s)
        for (int channel = 0; channel < 8; ++channel)
            if ((fMask >> channel) & 1)
            {
                const uint16_t code = SampleCodeLocked(channel, fFirstUnsent + int64_t(s));
                blob.push_back(uint8_t(code));
                blob.push_back(uint8_t(code >> 8));
            }
    fFirstUnsent += int64_t(samples);
    SendBlobLocked(std::move(blob));
}

// Takes run ID, point count and first point, four bytes each. The acknowledgement goes first, then
// all the points at once, not paced by the clock. Stored points are numbered from 0.
void SimulatedQuistrelUnit::TransferStoredPointsLocked(const Command& command)
{
    const std::vector<uint8_t>& p = command.parameters;
    const uint32_t id = QuistrelUnitLE32(p, 0);
    const auto found = std::find_if(fRuns.begin(), fRuns.end(), [id](const LoggedRun& run) { return run.id == id; });
    if (found == fRuns.end())
        return RefuseLocked(command);
    RespondLocked(command, {});
    const LoggedRun& run = *found;
    const uint64_t first = QuistrelUnitLE32(p, 8);
    // The request is cut at the run's recorded count before the extra points are added: 200 points
    // from 900 of a run of 1000 end at 1000, or at 1005 with 5 extra.
    const uint64_t end =
        std::min<uint64_t>(first + QuistrelUnitLE32(p, 4), QuistrelUnitLE32(run.parameters, 10)) + fExtraTransferPoints;
    if (fStalled)
    {
        if (fStallSilentRequests == 0)
            fStalled = false;
        else
        {
            if (fStallSilentRequests > 0)
                --fStallSilentRequests;
            return;
        }
    }
    uint64_t n = end > first ? end - first : 0;
    bool stallsNow = false;
    // Cuts the transfer where the limit falls: with a limit of 150 and 100 points sent before, a
    // request for 100 brings 50. Clearing the limit makes the stall happen once.
    if (fStallAfter >= 0 && fTransferSent + int64_t(n) >= fStallAfter)
    {
        n = uint64_t(std::max<int64_t>(0, fStallAfter - fTransferSent));
        fStalled = true;
        fStallAfter = -1;
        stallsNow = true;
    }
    fTransferSent += int64_t(n);
    const uint8_t mask = run.parameters[18];
    const int channels = QuistrelUnitChannelCount(mask);
    if (channels == 0)
        return;
    const auto send = [&](uint64_t at, uint64_t samples, uint8_t blobMask) {
        std::vector<uint8_t> blob{kQuistrelUnitTypeMeasurement, 0, 0, 0, uint8_t(at), uint8_t(at >> 8), blobMask,
                                  uint8_t(samples)};
        for (uint64_t s = at; s < at + samples; ++s)
            for (int channel = 0; channel < 8; ++channel)
                if ((blobMask >> channel) & 1)
                {
                    const std::vector<uint16_t>& codes = run.codes[size_t(channel)];
                    const uint16_t code = s < codes.size() ? codes[size_t(s)] : uint16_t(2048);
                    blob.push_back(uint8_t(code));
                    blob.push_back(uint8_t(code >> 8));
                }
        SendBlobLocked(std::move(blob));
    };
    const uint64_t perBlob = uint64_t(std::max(1, std::min(fSamplesPerBlob, 247 / (2 * channels))));
    for (uint64_t at = first; at < first + n; at += perBlob)
        send(at, std::min(perBlob, first + n - at), mask);
    // The stall can end in the middle of a point: one more blob carries the next point with just
    // some of the run's channels.
    if (stallsNow && (fStallPartialMask & mask) != 0)
        send(first + n, 1, uint8_t(fStallPartialMask & mask));
}

// Splits the payload over as many blobs as it needs and marks the first and last: 600 bytes go as
// 249, 249 and 102, with first bytes 0x88, 0x80 and 0x90. The loop tests at its end so that an
// empty payload still sends one blob.
void SimulatedQuistrelUnit::RespondLocked(const Command& command, const std::vector<uint8_t>& payload)
{
    size_t at = 0;
    do
    {
        const size_t n = std::min(kQuistrelUnitMaxPayload, payload.size() - at);
        uint8_t flags = kQuistrelUnitTypeResponse;
        if (at == 0)
            flags |= kQuistrelUnitFlagFirst;
        if (at + n == payload.size())
            flags |= kQuistrelUnitFlagLast;
        std::vector<uint8_t> blob{flags, 0, 0, 0, command.id, command.counter};
        blob.insert(blob.end(), payload.begin() + long(at), payload.begin() + long(at + n));
        SendBlobLocked(std::move(blob));
        at += n;
    } while (at < payload.size());
}

void SimulatedQuistrelUnit::RefuseLocked(const Command& command)
{
    SendBlobLocked({uint8_t(kQuistrelUnitTypeResponse | kQuistrelUnitFlagError | kQuistrelUnitFlagFirst |
                            kQuistrelUnitFlagLast),
                    0, 0, 0, command.id, command.counter});
}

// Fills in length, counter and checksum, in that order because the checksum covers the other two.
// The blob must come with four leading bytes reserved and be at most 255 long. The counter is the
// unit's own, apart from the command counter that answers repeat.
void SimulatedQuistrelUnit::SendBlobLocked(std::vector<uint8_t> blob)
{
    blob[1] = uint8_t(blob.size());
    blob[2] = fBlobCounter++;
    blob[3] = QuistrelBlobChecksum(blob.data());
    // Without faults the bytes go out as they are.
    if (!fSilent && fDrops.empty() && fRepeats.empty() && fCorruptions.empty() && fSplits.empty())
    {
        // Must advance the position just as PutByteLocked does, or faults set later would hit the
        // wrong bytes.
        fPosition += blob.size();
        fOutgoing.insert(fOutgoing.end(), blob.begin(), blob.end());
        return;
    }
    for (uint8_t byte : blob)
        PutByteLocked(byte);
}

void SimulatedQuistrelUnit::PutByteLocked(uint8_t byte)
{
    const uint64_t at = fPosition++;
    if (fSilent || QuistrelUnitInRange(fDrops, at))
        return;
    const auto corruption = fCorruptions.find(at);
    if (corruption != fCorruptions.end())
        byte ^= corruption->second;
    // Kept as an offset in the queue, since dropped and repeated bytes make it differ from the
    // stream position.
    if (fSplits.count(at) != 0)
        fOutgoingSplits.insert(fOutgoing.size());
    fOutgoing.push_back(byte);
    if (QuistrelUnitInRange(fRepeats, at))
        fOutgoing.push_back(byte);
}

SimulatedQuistrelLink::SimulatedQuistrelLink(SimulatedQuistrelUnit* unit, GBluetoothDevice* device)
    : fUnit(unit), fDevice(device)
{
    fUnit->Attach(fDevice);
}

// Delivery ends before the device is detached, so no callback is running when the link is gone.
SimulatedQuistrelLink::~SimulatedQuistrelLink()
{
    if (fOpen)
        fUnit->StopDelivery(fDevice);
    fUnit->Detach(fDevice);
}

int32_t SimulatedQuistrelLink::OSOpen(void*)
{
    fOpen = true;
    fUnit->StartDelivery(fDevice);
    return 0;
}

int32_t SimulatedQuistrelLink::OSClose()
{
    // Closing a link that is not open does nothing and still succeeds.
    if (fOpen)
        fUnit->StopDelivery(fDevice);
    fOpen = false;
    return 0;
}

int32_t SimulatedQuistrelLink::OSClearIO()
{
    fUnit->DiscardOutput();
    return 0;
}

// Always reports zero bytes, since data arrives through the read callback.
int32_t SimulatedQuistrelLink::OSRead(uint8_t*, int32_t* count, int32_t)
{
    if (count != nullptr)
        *count = 0;
    return 0;
}

// Fails on a closed link. Otherwise all bytes are taken and handled before it returns; the answers
// come later from the delivery thread.
int32_t SimulatedQuistrelLink::OSWrite(const uint8_t* bytes, uint32_t* count)
{
    if (!fOpen)
        return -1;
    fUnit->Receive(bytes, *count);
    return 0;
}

// Takes the place of the current Bluetooth platform until destroyed, when the previous one is put
// back. Nested instances must therefore be destroyed in reverse order.
SimulatedQuistrelPlatform::SimulatedQuistrelPlatform(SimulatedQuistrelUnit* unit) : fUnit(unit)
{
    fPrevious = SetBluetoothPlatform(this);
}

SimulatedQuistrelPlatform::~SimulatedQuistrelPlatform() { SetBluetoothPlatform(fPrevious); }

void SimulatedQuistrelPlatform::Startup(GBluetoothDevice* device)
{
    device->SetLink(new SimulatedQuistrelLink(fUnit, device));
}

void SimulatedQuistrelPlatform::Shutdown(GBluetoothDevice* device)
{
    // The link must be the one made in Startup. The device's pointer is cleared next, so it does
    // not keep a deleted link.
    delete static_cast<SimulatedQuistrelLink*>(device->GetLink());
    device->SetLink(nullptr);
}

std::vector<GPortRef> SimulatedQuistrelPlatform::ScanForDevices(const cppstring& namePrefix, cppstring*)
{
    const GPortRef port = fUnit->GetPort();
    // Finds the unit when it is in range and its display name begins with the prefix.
    if (!fInRange || port.displayName.compare(0, namePrefix.size(), namePrefix) != 0)
        return {};
    return {port};
}

std::vector<GPortRef> SimulatedQuistrelPlatform::GetPorts(int kind)
{
    if (!fInRange || kind != 40)
        return {};
    return {fUnit->GetPort()};
}
