/*
 * Exchanges checksummed blocks, called blobs, with a device: commands go out through the device's
 * Write, and the read callback sorts the incoming bytes into a response queue and one ring of
 * 32-bit values per measurement channel. InitDevice has to run before the device is opened,
 * because it makes the lock and buffers and registers the callback. A stop-and-sync command puts
 * the receiver into a search for the matching answer, and blobs are assembled once that is found.
 * The sending thread then polls the queue that the callback fills; both sides share the priority
 * lock.
 */
#include "core/devices/GMBLBlobSource.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <string>

#include "core/foundation/GAssert.h"
#include "core/foundation/GCircularBuffer.h"
#include "core/foundation/GPriorityLock.h"
#include "core/foundation/GTextUtils.h"
#include "core/foundation/GTrace.h"
#include "core/foundation/GUtils.h"

const uint8_t kBlobSyncGuardPattern[20] = {0x5A, 0xA5, 0x3C, 0xC3, 0x69, 0x96, 0x0F, 0xF0, 0x55, 0xAA,
                                           0x33, 0xCC, 0x66, 0x99, 0x1E, 0xE1, 0x2D, 0xD2, 0x4B, 0xB4};
const uint8_t kBlobSyncAnswerPattern[20] = {0xC7, 0x1D, 0x8E, 0x47, 0xB2, 0x6A, 0xF3, 0x09, 0x94, 0x5E,
                                            0x2B, 0xD8, 0x71, 0xE6, 0x3F, 0xA0, 0x0C, 0x85, 0xDB, 0x62};

namespace
{
const char kBlobSourceFile[] = "GMBLBlobSource";
const int32_t kBlobSourceResponseQueueBytes = 20000;
const int32_t kBlobSourceSyncRingBytes = 255;
const int32_t kBlobSourcePortion = 255;
const int32_t kBlobSourceLockPriority = 4;
const uint32_t kBlobSourceDefaultTimeout = 2000;

void BlobSourceTrace(const cppstring& text, const char* function, int line)
{
    Trace(text, kBlobSourceFile, function, line);
}

// An empty range lies within any memory; no range wraps past the top.
bool BlobSourceWithinMemory(uint32_t lastAddress, uint32_t address, uint32_t count)
{
    // The sum is made in 64 bits: address 0xFFFFFFFF with count 2 gives 0x100000000, above any
    // last address, where 32 bits would wrap to 0 and pass. Count 0 is answered first because
    // count - 1 would wrap.
    return count == 0 || uint64_t(address) + count - 1 <= lastAddress;
}
}

// Adds the bytes of the blob except byte 3, where the checksum itself is kept, so the same
// function serves for filling it in and for checking it. The low 8 bits count: the bytes 16, 5,
// 255, (checksum), 2 sum to 278, which gives 22. A length below 5 means that there is no byte
// after the checksum to add.
uint8_t ComputeBlobChecksum(const uint8_t* blob)
{
    uint32_t sum = uint32_t(blob[0]) + blob[1] + blob[2];
    if (blob[1] >= 5)
        for (int32_t i = 4; i < blob[1]; ++i)
            sum += blob[i];
    return uint8_t(sum);
}

GMBLBlobSource::GMBLBlobSource(int type, GStdObject* parent) : GMBLBufferedMeasurementSource(type, parent) {}

GMBLBlobSource::~GMBLBlobSource()
{
    // The device is closed and the callback withdrawn before the buffers go, since the callback
    // writes into them. The lock is deleted last because the rings and the queue were given it.
    StopReceiving();
    delete fSyncRing;
    for (GCircularBuffer* ring : fChannelRings)
        delete ring;
    delete fResponseQueue;
    delete fLock;
}

void GMBLBlobSource::StopReceiving()
{
    GDeviceIO* device = GetDevice();
    if (device == nullptr)
        return;
    if (device->IsOpen())
        device->Close();
    // The receiver must never reach a freed source.
    device->SetReadCallback(nullptr, nullptr);
}

int32_t GMBLBlobSource::InitDevice(const GPortRef&)
{
    GDeviceIO* device = GetDevice();
    OSAssert(device != nullptr && !device->IsOpen(), kBlobSourceFile, "InitDevice", __LINE__);
    if (device == nullptr)
        return -1;
    // The lock is built with the value SetPortOption answers rather than with the constant, so a
    // device that overrides it can settle on another one. The null tests here and below let a
    // repeated call keep the lock and buffers it already has.
    if (fLock == nullptr)
        fLock = new GPriorityLock(device->SetPortOption(kBlobSourceLockPriority), L"GMBLBlobSource");
    const int32_t channels = device->GetSubPacketValueCount();
    if (fChannelRings.empty() && channels >= 1)
        for (int32_t i = 0; i < channels; ++i)
        {
            // Four bytes for each value, since the rings hold int32_t values as raw bytes.
            GCircularBuffer* ring = new GCircularBuffer(4 * MeasurementBlockSize);
            ring->SetLock(fLock);
            fChannelRings.push_back(ring);
            fLatestValues.push_back(0);
        }
    if (fResponseQueue == nullptr)
    {
        fResponseQueue = new GCircularBuffer(kBlobSourceResponseQueueBytes);
        fResponseQueue->SetLock(fLock);
    }
    // This ring gets no lock of its own: the places that use it after this (the callback,
    // ResetBlobSync and ClearIO) already hold fLock.
    if (fSyncRing == nullptr)
        fSyncRing = new GCircularBuffer(kBlobSourceSyncRingBytes);
    // Registered last, when everything the callback reaches exists, and before the device opens,
    // because a transport picks the callback up when it opens.
    device->SetReadCallback(&GMBLBlobSource::BlobReadCallback, this);
    return 0;
}

// --- Sending ----------------------------------------------------------------

int32_t GMBLBlobSource::SendCmd(uint8_t commandID, const void* parameters, uint32_t parameterLength)
{
    return SendCmd(commandID, parameters, parameterLength, nullptr);
}

int32_t GMBLBlobSource::SendCmd(uint8_t commandID, const void* parameters, uint32_t parameterLength,
                                int32_t* counter)
{
    GDeviceIO* device = GetDevice();
    if (device == nullptr)
        return -1;
    if (parameters == nullptr)
        parameterLength = 0;
    OSAssert(parameterLength <= kBlobMaxParameters, kBlobSourceFile, "SendCmd", __LINE__);
    parameterLength = std::min(parameterLength, kBlobMaxParameters);

    // The counter numbers the commands downwards and wraps from 0 to 255. The device repeats it in
    // its reply, where GetNextResponse compares it as the signature.
    const uint8_t rolling = fRollingCounter.load();
    switch (commandID)
    {
    case kBlobCmdStartMeasurements:
    {
        // Late measurements of an earlier run are dropped here, under the
        // lock the receiver unpacks under.
        StPriorityLock hold(fLock);
        ClearMeasurementBuffer(-1);
        fBlobCount.store(0);
        MeasurementsRunning = true;
        break;
    }
    case kBlobCmdStopMeasurements:
        MeasurementsRunning = false;
        break;
    case kBlobCmdStopAndSync:
        MeasurementsRunning = false;
        // The receiver is switched to searching, with this command's counter as the one to expect,
        // before the command is written. In the other order a quick answer could arrive while the
        // receiver still assembles blobs, and the reset would then discard it.
        ResetBlobSync(rolling);
        break;
    default:
        break;
    }

    uint8_t blob[255] = {};
    blob[0] = kBlobTypeCommand;
    // Five bytes come before the parameters: type, length, counter, checksum and command. Four
    // bytes of parameters thus give a length of 9. The length is a single byte, which is why the
    // parameters are limited above.
    blob[1] = uint8_t(parameterLength + 5);
    blob[2] = rolling;
    if (counter != nullptr)
        *counter = rolling;
    fRollingCounter.store(uint8_t(rolling - 1));
    blob[4] = commandID;
    if (parameterLength != 0)
        std::memcpy(blob + 5, parameters, parameterLength);
    if (commandID == kBlobCmdStopAndSync)
    {
        OSAssert(parameterLength == 0, kBlobSourceFile, "SendCmd", __LINE__);
        // 5 header bytes and the 20 bytes of the guard pattern, which stand where parameters
        // would.
        blob[1] = 25;
        std::memcpy(blob + 5, kBlobSyncGuardPattern, sizeof kBlobSyncGuardPattern);
    }
    // Computed last, because it covers the length and the pattern that the sync command has just
    // replaced.
    blob[3] = ComputeBlobChecksum(blob);

    uint32_t length = blob[1];
    const int32_t result = device->Write(blob, &length);
    if (IsLogFileOpen())
        BlobSourceTrace(L"Blob cmd sent: " + ConvertNumberToLowerHexString(commandID) + L"h ; length = " + ConvertNumberToLowerHexString(blob[1]) +
                            L"h ; rolling counter = " + ConvertNumberToLowerHexString(blob[2]) + L"h ",
                        "SendCmd", __LINE__);
    if (result != 0)
        BlobSourceTrace(L"\nError writing " + ConvertNumberToLowerHexString(commandID) + L"h cmd blob to device.\n", "SendCmd",
                        __LINE__);
    return result;
}

// --- Responses --------------------------------------------------------------

int32_t GMBLBlobSource::GetNextResponse(void* response, uint32_t* length, uint32_t timeoutMs)
{
    // The error flag stays in this function: a reply in which the device reports an error also
    // gives 0 in this form, so a caller who must tell them apart needs the longer one.
    uint8_t command = 0, error = 0;
    return GetNextResponse(response, length, &command, &error, nullptr, timeoutMs, nullptr);
}

// Puts one reply together from one or more queued blobs: the one with the first flag starts it,
// the one with the last flag ends it, and an error blob ends it at once. On entry length is the
// room in the response, on return the bytes stored, also after a failure. The result is -1 on
// time-out, cancel, a malformed blob, blobs out of order or a wrong signature. A reported device
// error is not a failure here: it gives 0 with error set to 1.
int32_t GMBLBlobSource::GetNextResponse(void* response, uint32_t* length, uint8_t* command, uint8_t* error,
                                        const int32_t* expectedSignature, uint32_t timeoutMs, const bool* cancel)
{
    OSAssert(fResponseQueue != nullptr && command != nullptr && error != nullptr, kBlobSourceFile,
             "GetNextResponse", __LINE__);
    if (fResponseQueue == nullptr || command == nullptr || error == nullptr)
        return -1;
    uint8_t* buffer = static_cast<uint8_t*>(response);
    const uint32_t capacity = length != nullptr ? *length : 0;
    *error = 0;
    uint32_t stored = 0;
    bool started = false, done = false, failed = false;
    uint8_t signature = 0;
    const uint32_t start = OSGetMilliseconds();
    uint8_t blob[256];
    const bool logging = IsLogFileOpen();

    for (;;)
    {
        // The unsigned difference stays right when the millisecond counter wraps: from 0xFFFFFFF0
        // to 0x10 is 32 ms. The branches below set done or failed and come back here to leave, and
        // a reply that is completed just as the time runs out still counts, because done is looked
        // at after the loop.
        if (uint32_t(OSGetMilliseconds() - start) > timeoutMs || (cancel != nullptr && *cancel) || done || failed)
            break;
        if (fResponseQueue->GetBytesAvailable() == 0)
        {
            // A run's worker asked to stop waits no longer.  The live
            // readouts' exchanges end within their time-out, so that no
            // answer they cut short comes into the next command's.
            if (IsCollecting() && IsWorkerStopAsked())
                break;
            OSSleepMilliseconds(10);
            continue;
        }
        if (fResponseQueue->Read(blob, 4) < 4)
        {
            if (logging)
                BlobSourceTrace(L"Unable to read complete blob header!", "GetNextResponse", __LINE__);
            failed = true;
            continue;
        }
        const int32_t blobLength = blob[1];
        // A reply has at least 6 bytes: the 4 of the header, the command and the signature. At
        // exactly 6 the payload is empty, and the subtraction below cannot go under zero.
        if (blobLength <= 5)
        {
            if (logging)
                BlobSourceTrace(L"Reported blob length is too small for cmd response header!", "GetNextResponse",
                                __LINE__);
            failed = true;
            continue;
        }
        const int32_t got = fResponseQueue->Read(blob + 4, blobLength - 4);
        if (blobLength != got + 4)
        {
            if (logging)
                BlobSourceTrace(L"Unable to read complete blob!", "GetNextResponse", __LINE__);
            failed = true;
            continue;
        }
        const uint32_t payload = uint32_t(blobLength - 6);
        // An error blob may come before or in the middle of a reply. Its payload is copied to the
        // start of the response, over what earlier blobs left there.
        if ((blob[0] & kBlobFlagError) != 0)
        {
            *error = 1;
            *command = blob[4];
            signature = blob[5];
            const uint32_t n = std::min(capacity, payload);
            if (buffer != nullptr && n > 0)
                std::memcpy(buffer, blob + 6, n);
            stored = n;
            done = true;
            continue;
        }
        if ((blob[0] & kBlobFlagFirst) != 0)
        {
            if (started)
            {
                failed = true;
                continue;
            }
            *command = blob[4];
            signature = blob[5];
            started = true;
        }
        else if (!started)
        {
            failed = true;
            continue;
        }
        // What does not fit is dropped, but the reading goes on to the last blob so that no
        // remainder waits in the queue for the next command. With room for 10 bytes and two
        // payloads of 8, the first stores 8 and the second 2.
        const uint32_t n = std::min(capacity - stored, payload);
        if (buffer != nullptr && n > 0)
        {
            std::memcpy(buffer + stored, blob + 6, n);
            stored += n;
        }
        if ((blob[0] & kBlobFlagLast) != 0)
            done = true;
    }

    if (length != nullptr)
        *length = stored;
    if (failed)
        return -1;
    if (done)
    {
        // Compared as bytes, since the caller's counter is an int32_t and the blob carries 8 bits.
        // The signature is that of the first blob, or of the error blob if one ended the reply.
        if (expectedSignature != nullptr && uint8_t(*expectedSignature) != signature)
        {
            if (logging)
                BlobSourceTrace(L"Blob cmd response signature did not match: expected signature = " +
                                    ConvertNumberToLowerHexString(uint8_t(*expectedSignature)) + L"h ; received signature = " +
                                    ConvertNumberToLowerHexString(signature) + L"h ",
                                "GetNextResponse", __LINE__);
            return -1;
        }
        return 0;
    }
    if (logging && !(cancel != nullptr && *cancel))
        BlobSourceTrace(L"Timed out waiting for blob command response.", "GetNextResponse", __LINE__);
    return -1;
}

int32_t GMBLBlobSource::SendCmdAndGetResponse(uint8_t commandID, const void* parameters, uint32_t parameterLength,
                                              void* response, uint32_t* responseLength, uint32_t timeoutMs, bool)
{
    return SendCmdAndGetResponse(commandID, parameters, parameterLength, response, responseLength, timeoutMs,
                                 static_cast<const bool*>(nullptr));
}

// Sends a command and waits for its reply on the calling thread. The result is 0 if the reply
// carries the counter of this command, has no error flag and names the same command; a failed
// write gives the device's own code, the other failures give -1. On a reported error the response
// may still hold the payload that came with it.
int32_t GMBLBlobSource::SendCmdAndGetResponse(uint8_t commandID, const void* parameters, uint32_t parameterLength,
                                              void* response, uint32_t* responseLength, uint32_t timeoutMs,
                                              const bool* cancel)
{
    int32_t counter = 0;
    int32_t result = SendCmd(commandID, parameters, parameterLength, &counter);
    if (result != 0)
        return result;
    uint8_t returned = 0, error = 0;
    result = GetNextResponse(response, responseLength, &returned, &error, &counter, timeoutMs, cancel);
    const bool logging = IsLogFileOpen();
    if (result != 0)
    {
        if (logging)
            BlobSourceTrace(L"\nError waiting for response to " + ConvertNumberToLowerHexString(commandID) + L"h blob cmd.\n",
                            "SendCmdAndGetResponse", __LINE__);
        return result;
    }
    if (error != 0)
    {
        if (logging)
            BlobSourceTrace(L"\nBlob device reported an error over the wire. cmd sent = " + ConvertNumberToLowerHexString(commandID) +
                                L"h. cmd returned = " + ConvertNumberToLowerHexString(returned) + L"h.\n",
                            "SendCmdAndGetResponse", __LINE__);
        return -1;
    }
    if (returned != commandID)
    {
        if (logging)
            BlobSourceTrace(L"\nBlob device reported cmd response mismatch. cmd sent = " + ConvertNumberToLowerHexString(commandID) +
                                L"h. cmd returned = " + ConvertNumberToLowerHexString(returned) + L"h.\n",
                            "SendCmdAndGetResponse", __LINE__);
        return -1;
    }
    return 0;
}

int32_t GMBLBlobSource::ClearResponseBuffer()
{
    if (fResponseQueue == nullptr)
        return -1;
    return fResponseQueue->Clear() ? 0 : -1;
}

// --- Receiving --------------------------------------------------------------

int32_t GMBLBlobSource::BlobReadCallback(uint8_t* bytes, int32_t count, void* context)
{
    GMBLBlobSource* source = static_cast<GMBLBlobSource*>(context);
    // InitDevice passes the source itself as the context. Without the lock or the queue there is
    // nowhere to put the bytes, so the delivery is ignored.
    if (source == nullptr || source->fLock == nullptr || source->fResponseQueue == nullptr || count <= 0 ||
        bytes == nullptr)
        return 0;
    int32_t position = 0;
    while (position < count)
    {
        // The lock is taken anew for each portion of at most 255 bytes, so that a long delivery
        // leaves gaps for the threads that read the buffers. Give gets the value that Take stored
        // for this very round.
        int32_t previous = 0;
        if (!source->fLock->Take(&previous))
            return 0;   // the rest of this delivery is lost
        const int32_t portion = std::min(count - position, kBlobSourcePortion);
        // The mode is looked up for each portion. When the search finds the sync answer in the
        // middle of one, it reports just the bytes up to its end, and the next round hands the
        // rest to AssembleBlobs. Bytes that follow the answer in the same delivery are thus not
        // lost.
        const int32_t consumed = source->fSynchronized.load() != 0
                                     ? source->AssembleBlobs(bytes + position, portion)
                                     : source->SearchForSync(bytes + position, portion);
        position += consumed;
        source->fLock->Give(previous);
    }
    return 0;
}

// Moves a window over the stream byte by byte, because before synchronisation it is unknown where
// a blob begins. The ring keeps the latest bytes across deliveries, so an answer split over two of
// them is found as well. Gives the number of bytes used, which is less than count when the answer
// ended earlier.
int32_t GMBLBlobSource::SearchForSync(const uint8_t* bytes, int32_t count)
{
    for (int32_t i = 0; i < count; ++i)
    {
        if (fSyncRing->GetBytesAvailable() >= fSyncRing->GetCapacity())
        {
            uint8_t oldest;
            fSyncRing->Read(&oldest, 1);
        }
        fSyncRing->Write(bytes + i, 1);
        const int32_t held = fSyncRing->GetBytesAvailable();
        if (held < kBlobSyncAnswerLength)
            continue;
        uint8_t* candidate = fAssembly;
        // Copies out the newest bytes, as many as a sync answer has. The assembly buffer can serve
        // for this because no blob is being assembled during the search.
        fSyncRing->Peek(candidate, held - kBlobSyncAnswerLength, kBlobSyncAnswerLength);
        // The counter has to be that of the latest stop-and-sync command, so a late answer to an
        // earlier one does not end the search. The pattern and the checksum guard against
        // measurement bytes that happen to look like a header.
        if ((candidate[0] & kBlobTypeMask) == kBlobTypeResponseAlt && candidate[1] == kBlobSyncAnswerLength &&
            candidate[4] == kBlobCmdStopAndSync && candidate[5] == fExpectedStopCounter &&
            std::memcmp(candidate + 6, kBlobSyncAnswerPattern, sizeof kBlobSyncAnswerPattern) == 0 &&
            candidate[3] == ComputeBlobChecksum(candidate))
        {
            fSynchronized.store(1);
            // The answer is queued like any other reply, since the thread that sent the command
            // may be waiting for it in GetNextResponse. The assembly then starts at 0: the next
            // byte is the first of a header.
            fResponseQueue->Write(candidate, kBlobSyncAnswerLength);
            fAssemblyPosition = 0;
            return i + 1;
        }
    }
    return count;
}

// Collects blobs of varying length from portions cut at arbitrary places; the part collected so
// far stays in fAssembly between calls. If a blob of 9 bytes arrives as 3 and 6, the first call
// stores 3, the second takes 1 to complete the header, reads the length 9 there, takes the other 5
// and dispatches.
int32_t GMBLBlobSource::AssembleBlobs(const uint8_t* bytes, int32_t count)
{
    int32_t i = 0;
    while (i < count)
    {
        // The header first, then the rest of the length it gives (lengths
        // below 4 count as 4).
        const int32_t wanted = fAssemblyPosition < 4 ? 4 : std::max<int32_t>(fAssembly[1], 4);
        const int32_t n = std::min(wanted - fAssemblyPosition, count - i);
        std::memcpy(fAssembly + fAssemblyPosition, bytes + i, size_t(n));
        fAssemblyPosition += n;
        i += n;
        if (fAssemblyPosition >= 4 && fAssemblyPosition >= fAssembly[1])
        {
            DispatchBlob();
            fAssemblyPosition = 0;
        }
    }
    return count;
}

void GMBLBlobSource::DispatchBlob()
{
    // A damaged blob is dropped whole and the assembly goes on with the byte after it; the
    // receiver stays in its synchronised state.
    if (fAssembly[3] != ComputeBlobChecksum(fAssembly))
    {
        if (IsLogFileOpen())
            BlobSourceTrace(L"Input blob discarded because of bad checksum.", "BlobReadCallback", __LINE__);
        return;
    }
    const uint8_t type = fAssembly[0] & kBlobTypeMask;
    // Written whole in one call, so a reader that finds bytes in the queue finds a header with its
    // blob. Lengths below 4 are written as 4 bytes, which is what GetNextResponse reads before it
    // rejects them as too short.
    if (type == kBlobTypeResponse || type == kBlobTypeResponseAlt)
        fResponseQueue->Write(fAssembly, std::max<int32_t>(fAssembly[1], 4));
    else if (type == kBlobTypeMeasurement)
        ProcessMeasurementBlob(fAssembly);
    else if (IsLogFileOpen())
        BlobSourceTrace(L"Unrecognized blob received: type = " + ConvertNumberToLowerHexString(type) + L"h ; length = " +
                            ConvertNumberToLowerHexString(fAssembly[1]) + L"h",
                        "BlobReadCallback", __LINE__);
}

void GMBLBlobSource::ResetBlobSync(uint8_t counter)
{
    if (fLock == nullptr || fLock->mutex == nullptr)
        return;
    // The queue, the ring, the position, the mode and the expected counter change under one hold,
    // so the callback meets either the old state or the new one and no mixture. Without the lock
    // nothing is changed.
    StPriorityLock hold(fLock);
    if (!hold.IsHeld())
        return;
    ClearResponseBuffer();
    if (fSyncRing != nullptr)
        fSyncRing->Clear();
    fAssemblyPosition = 0;
    fSynchronized.store(0);
    fExpectedStopCounter = counter;
}

// --- Measurements -----------------------------------------------------------

GCircularBuffer* GMBLBlobSource::GetChannelRing(int32_t channel) const
{
    return channel >= 0 && channel < int32_t(fChannelRings.size()) ? fChannelRings[size_t(channel)] : nullptr;
}

void GMBLBlobSource::StoreChannelValues(int32_t channel, const int32_t* values, int32_t count)
{
    GCircularBuffer* ring = GetChannelRing(channel);
    if (ring == nullptr || count <= 0)
        return;
    // Reached from the read callback, which already holds fLock, the lock this ring was given. The
    // newest value is also kept apart, so that it can be fetched without reading the ring through.
    ring->WriteHeld(reinterpret_cast<const uint8_t*>(values), count * int32_t(sizeof(int32_t)));
    fLatestValues[size_t(channel)] = values[count - 1];
}

int32_t GMBLBlobSource::SetSensorMask() { return 0; }

// Turns the bit mask in byte 6 into a list of channel numbers in rising order: 0x05 gives 0 and 2
// and the count 2. The array needs room for 8.
int32_t GMBLBlobSource::GetBlobChannels(const uint8_t* blob, int32_t* channels)
{
    int32_t count = 0;
    for (int32_t k = 0; k < 8; ++k)
        if ((blob[6] & (1u << k)) != 0)
            channels[count++] = k;
    return count;
}

// Takes the smallest of what the blob claims, what its length has room for and the caller's limit.
// A blob of 28 bytes with 2 channels carries (28 - 8) / 4 = 5 samples for each, so a claim of 6 is
// cut to 5 and traced.
int32_t GMBLBlobSource::GetBlobSampleCount(const uint8_t* blob, int32_t channels, int32_t limit)
{
    const int32_t claimed = blob[7];
    const int32_t length = blob[1];
    if (channels <= 0 || claimed <= 0)
        return 0;
    const int32_t carried = length >= 8 ? (length - 8) / (2 * channels) : 0;
    const int32_t samples = std::min({claimed, carried, limit});
    if (samples < claimed)
        BlobSourceTrace(L"Measurement blob claims " + std::to_wstring(claimed) + L" samples per channel and carries " +
                            std::to_wstring(samples) + L".",
                        "ProcessMeasurementBlob", __LINE__);
    return samples;
}

int32_t GMBLBlobSource::ProcessMeasurementBlob(const uint8_t* blob)
{
    int32_t present[8];
    const int32_t channels = GetBlobChannels(blob, present);
    // The list is in rising order, so testing its last entry covers them all. A blob that names a
    // channel without a ring has none of its values stored, not even those of known channels, but
    // it is still counted below.
    if (channels > 0 && blob[7] > 0 && present[channels - 1] < int32_t(fChannelRings.size()))
    {
        // Only the samples the blob's bytes and the work array hold.
        const int32_t samples = GetBlobSampleCount(blob, channels, kBlobMaxSamplesPerChannel);
        int32_t values[kBlobMaxSamplesPerChannel];
        for (int32_t p = 0; p < channels && samples > 0; ++p)
        {
            for (int32_t s = 0; s < samples; ++s)
            {
                // The samples are interleaved: one value of each channel present, then the next
                // round. With 2 channels, the second one's sample 3 is at 8 + 2 + 12 = 22. Each is
                // a signed 16-bit number, low byte first, so the bytes FE FF give -2.
                const uint8_t* at = blob + 8 + 2 * p + 2 * channels * s;
                values[s] = int16_t(uint16_t(at[0] | (at[1] << 8)));
            }
            StoreChannelValues(present[p], values, samples);
        }
    }
    CountMeasurementBlob();
    return 0;
}

int32_t GMBLBlobSource::GetNumMeasurementsAvailable(int32_t channel)
{
    GCircularBuffer* ring = GetChannelRing(channel);
    return ring != nullptr ? ring->GetBytesAvailable() / 4 : 0;
}

int32_t GMBLBlobSource::ReadMeasurements(int32_t channel, int32_t* destination, int32_t, int32_t maxCount,
                                         int32_t* count)
{
    if (count != nullptr)
        *count = 0;
    // The cast turns a negative channel into a huge number, so one comparison rejects both ends of
    // the range.
    if (uint32_t(channel) >= fChannelRings.size())
        return -1;
    if (maxCount <= 0 || destination == nullptr)
        return 0;
    const int32_t read = fChannelRings[size_t(channel)]->Read(reinterpret_cast<uint8_t*>(destination), 4 * maxCount);
    if (count != nullptr)
        *count = read / 4;
    return 0;
}

int32_t GMBLBlobSource::ReadMeasurements(int32_t channel, double* destination, int32_t count)
{
    // A count of 0 or less makes an empty vector; the call below then stores nothing and the
    // result is 0, or still -1 for an unknown channel.
    std::vector<int32_t> values(size_t(std::max(count, 0)));
    int32_t got = 0;
    if (ReadMeasurements(channel, values.data(), 0, count, &got) != 0)
        return -1;
    for (int32_t i = 0; i < got; ++i)
        destination[i] = values[size_t(i)];
    return got;
}

std::vector<int32_t> GMBLBlobSource::ReadRawMeasurements(int32_t channel, int32_t maxCount)
{
    // The number to read is fixed at the start, so values that arrive meanwhile do not prolong the
    // loop. A negative maxCount means no limit, and an unknown channel has 0 available and gives
    // an empty result.
    int32_t target = GetNumMeasurementsAvailable(channel);
    if (maxCount >= 0 && maxCount < target)
        target = maxCount;
    std::vector<int32_t> result;
    result.reserve(size_t(std::max(target, 0)));
    int32_t chunk[kBlobMaxSamplesPerChannel];
    while (int32_t(result.size()) < target)
    {
        const int32_t ask = std::min(target - int32_t(result.size()), kBlobMaxSamplesPerChannel);
        int32_t got = 0;
        ReadMeasurements(channel, chunk, 0, ask, &got);
        result.insert(result.end(), chunk, chunk + got);
        // Fewer values than asked for means that the ring was emptied since it was counted; what
        // was read so far is returned.
        if (got != ask)
            break;
    }
    return result;
}

int32_t GMBLBlobSource::GetLatestRawMeasurement(int32_t channel)
{
    if (channel < 0 || channel >= int32_t(fLatestValues.size()))
        return 0;
    if (fLock == nullptr)
        return 0;
    // Fetching the value and emptying the channel's ring happen under one hold, so no new sample
    // can slip in between and be discarded unseen. The latest value itself is kept: a second call
    // before new data gives the same number.
    StPriorityLock hold(fLock);
    if (!hold.IsHeld())
        return 0;
    const int32_t value = fLatestValues[size_t(channel)];
    ClearMeasurementBuffer(channel);
    return value;
}

int32_t GMBLBlobSource::ClearMeasurementBuffer(int32_t channel)
{
    // -1 stands for every channel; the loop ends at the first ring that cannot be cleared and
    // leaves those after it as they are.
    if (channel == -1)
    {
        for (GCircularBuffer* ring : fChannelRings)
            if (!ring->Clear())
                return -1;
        return 0;
    }
    GCircularBuffer* ring = GetChannelRing(channel);
    if (ring == nullptr)
        return -1;
    return ring->Clear() ? 0 : -1;
}

int32_t GMBLBlobSource::ClearIO()
{
    GDeviceIO* device = GetDevice();
    if (device != nullptr && device->IsOpen())
    {
        // The device is cleared before the buffers here, since bytes still waiting in it would
        // otherwise flow into buffers just emptied. If that fails, the buffers are left alone and
        // the device's code is returned.
        const int32_t result = device->ClearIO();
        if (result != 0)
            return result;
    }
    if (fLock == nullptr)
        return 0;
    StPriorityLock hold(fLock);
    if (!hold.IsHeld())
        return -1;
    ClearResponseBuffer();
    ClearMeasurementBuffer(-1);
    if (fSyncRing != nullptr)
        fSyncRing->Clear();
    fAssemblyPosition = 0;
    return 0;
}

// --- Period -----------------------------------------------------------------

int32_t GMBLBlobSource::SetMeasurementPeriod(double period)
{
    return SetMeasurementPeriod(period, 1, int32_t(kBlobSourceDefaultTimeout));
}

int32_t GMBLBlobSource::SetMeasurementPeriod(double period, int32_t selector, int32_t timeoutMs)
{
    const double nearest = CalculateNearestLegalMeasurementPeriod(period, selector);
    // Rounds to the nearest whole tick. A period of 0.05 with a tick of 0.00001 should be 5000,
    // but the division may come out slightly below; adding 0.5 before floor still gives 5000,
    // where cutting off would give 4999.
    const int32_t ticks = int32_t(std::floor(nearest / GetMeasurementTick() + 0.5));
    uint8_t parameters[4];
    PutLE32(parameters, uint32_t(ticks));
    return SendCmdAndGetResponse(kBlobCmdSetPeriod, parameters, 4, nullptr, nullptr, uint32_t(timeoutMs),
                                 static_cast<const bool*>(nullptr));
}

double GMBLBlobSource::GetMeasurementPeriod() { return GetMeasurementPeriod(1, int32_t(kBlobSourceDefaultTimeout)); }

double GMBLBlobSource::GetMeasurementPeriod(int32_t, int32_t timeoutMs)
{
    uint8_t reply[4] = {};
    uint32_t length = 4;
    // A reply shorter than 4 bytes counts as a failure too, as the ticks would be incomplete.
    if (SendCmdAndGetResponse(kBlobCmdGetPeriod, nullptr, 0, reply, &length, uint32_t(timeoutMs),
                              static_cast<const bool*>(nullptr)) != 0 ||
        length < 4)
        return kBlobFailedPeriod;
    // Low byte first, the counterpart of PutLE32 in SetMeasurementPeriod: 10 27 00 00 gives
    // 0x2710, which is 10000 ticks.
    const int32_t ticks = int32_t(uint32_t(reply[0]) | (uint32_t(reply[1]) << 8) | (uint32_t(reply[2]) << 16) |
                                  (uint32_t(reply[3]) << 24));
    return ticks * GetMeasurementTick();
}

// --- Device memory ----------------------------------------------------------

int32_t GMBLBlobSource::ReadNonVolatileMemory(int32_t area, void* destination, uint32_t address, uint32_t count,
                                              uint32_t timeoutMs, bool* cancel)
{
    OSAssert(BlobSourceWithinMemory(GetMaxNonVolatileMemAddr(area), address, count), kBlobSourceFile, "ReadNonVolatileMemory",
             __LINE__);
    bool never = false;
    if (cancel == nullptr)
        cancel = &never;
    uint8_t* bytes = static_cast<uint8_t*>(destination);
    const uint32_t start = OSGetMilliseconds();
    uint32_t last = start;
    uint32_t done = 0;
    int32_t result = 0;
    // The time-out covers the whole transfer, and each exchange gets what is left of it. The same
    // value of last is tested here and used in the subtraction, so the remainder cannot wrap below
    // zero.
    while (last - start <= timeoutMs && !*cancel && done < count && result == 0)
    {
        const uint32_t chunk = std::min(count - done, kBlobMemoryReadChunk);
        uint8_t parameters[7];
        parameters[0] = uint8_t(area);
        PutLE32(parameters + 1, address);
        parameters[5] = uint8_t(chunk);
        parameters[6] = uint8_t(chunk >> 8);
        uint32_t length = chunk;
        result = SendCmdAndGetResponse(kBlobCmdReadMemory, parameters, 7, bytes + done, &length,
                                       timeoutMs - (last - start), cancel);
        if (result == 0)
        {
            // Moves on by the bytes that really came, so after a short reply the next round asks
            // for the rest from the right address.
            done += length;
            address += length;
            last = OSGetMilliseconds();
        }
    }
    if (result != 0)
        return result;
    // A time-out or a cancel between two exchanges leaves the loop with result 0, and the
    // incomplete count turns it into -1. The bytes read until then stay in the destination.
    return done == count ? 0 : -1;
}

int32_t GMBLBlobSource::WriteNonVolatileMemory(int32_t area, const void* source, uint32_t address, uint32_t count,
                                               uint32_t timeoutMs, bool* cancel)
{
    OSAssert(BlobSourceWithinMemory(GetMaxNonVolatileMemAddr(area), address, count), kBlobSourceFile, "WriteNonVolatileMemory",
             __LINE__);
    bool never = false;
    if (cancel == nullptr)
        cancel = &never;
    const uint8_t* bytes = static_cast<const uint8_t*>(source);
    const uint32_t start = OSGetMilliseconds();
    uint32_t last = start;
    uint32_t done = 0;
    int32_t result = 0;
    while (last - start <= timeoutMs && !*cancel && done < count && result == 0)
    {
        const uint32_t chunk = std::min(count - done, kBlobMemoryWriteChunk);
        uint8_t parameters[kBlobMaxParameters];
        parameters[0] = uint8_t(area);
        PutLE32(parameters + 1, address);
        // The size travels in one byte here, unlike the two of the read command, so
        // kBlobMemoryWriteChunk has to stay within 255. With the 6 bytes in front it also has to
        // fit into kBlobMaxParameters, the size of this array.
        parameters[5] = uint8_t(chunk);
        std::memcpy(parameters + 6, bytes + done, chunk);
        result = SendCmdAndGetResponse(kBlobCmdWriteMemory, parameters, chunk + 6, nullptr, nullptr,
                                       timeoutMs - (last - start), cancel);
        if (result == 0)
        {
            // Counted after the device has confirmed the chunk. When a later one fails, those
            // before it remain written; nothing is rolled back.
            done += chunk;
            address += chunk;
            last = OSGetMilliseconds();
        }
    }
    if (result != 0)
        return result;
    return done == count ? 0 : -1;
}
