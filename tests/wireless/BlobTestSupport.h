// A blob source over a test link of its own: the link hands every command
// blob to a small scripted unit and delivers the unit's answer bytes to the
// device's read callback, in chunks the test chooses.
#pragma once

#include <gtest/gtest.h>

#include <atomic>
#include <cstring>
#include <functional>
#include <memory>
#include <mutex>
#include <vector>

#include "tests/support/QuietBluetoothSupport.h"
#include "core/collection/GCollectionRecord.h"
#include "core/devices/GBluetoothDevice.h"
#include "core/devices/GMBLBlobSource.h"
#include "core/devices/GQuistrelDevice.h"
#include "core/devices/OSBluetoothLink.h"
#include "core/foundation/GHooks.h"
#include "core/objects/GStdTypes.h"
#include "tests/support/KelmoraTestSupport.h"

typedef std::vector<uint8_t> Bytes;

// A blob with its length byte and checksum filled in.
inline Bytes SealBlob(Bytes blob)
{
    blob[1] = uint8_t(blob.size());
    blob[3] = ComputeBlobChecksum(blob.data());
    return blob;
}

// One response blob: flags go into byte 0 beside the type.
inline Bytes ResponseBlob(uint8_t command, uint8_t signature, const Bytes& payload,
                          uint8_t flags = kBlobFlagFirst | kBlobFlagLast, uint8_t type = kBlobTypeResponse)
{
    Bytes blob = {uint8_t(type | flags), 0, 0x11, 0, command, signature};
    blob.insert(blob.end(), payload.begin(), payload.end());
    return SealBlob(blob);
}

// A response of as many blobs as its payload needs (249 bytes a blob).
inline Bytes ResponseBlobs(uint8_t command, uint8_t signature, const Bytes& payload)
{
    Bytes all;
    size_t at = 0;
    do
    {
        const size_t n = std::min<size_t>(payload.size() - at, 249);
        uint8_t flags = 0;
        if (at == 0)
            flags |= kBlobFlagFirst;
        if (at + n == payload.size())
            flags |= kBlobFlagLast;
        const Bytes blob = ResponseBlob(command, signature, Bytes(payload.begin() + long(at), payload.begin() + long(at + n)), flags);
        all.insert(all.end(), blob.begin(), blob.end());
        at += n;
    } while (at < payload.size());
    return all;
}

inline Bytes SyncAnswer(uint8_t counter)
{
    Bytes answer = {kBlobTypeResponseAlt | kBlobFlagFirst | kBlobFlagLast, 26, 0x22, 0, kBlobCmdStopAndSync, counter};
    answer.insert(answer.end(), kBlobSyncAnswerPattern, kBlobSyncAnswerPattern + 20);
    return SealBlob(answer);
}

// A measurement blob: samples in time order, one per present channel each.
inline Bytes MeasurementBlob(uint8_t mask, uint8_t perChannel, const std::vector<int16_t>& samples)
{
    Bytes blob = {kBlobTypeMeasurement, 0, 0x33, 0, 0, 0, mask, perChannel};
    for (int16_t s : samples)
    {
        blob.push_back(uint8_t(uint16_t(s) & 0xFF));
        blob.push_back(uint8_t(uint16_t(s) >> 8));
    }
    return SealBlob(blob);
}

inline Bytes Join(std::initializer_list<Bytes> parts)
{
    Bytes all;
    for (const Bytes& p : parts)
        all.insert(all.end(), p.begin(), p.end());
    return all;
}

// The link half: writes reach the unit, the unit's answers go to the
// device's read callback at once (on the writing thread) unless the test
// holds them back.
class BlobTestLink : public QuietBluetoothLink
{
public:
    explicit BlobTestLink(GBluetoothDevice* device) : fDevice(device) {}

    int32_t OSWrite(const uint8_t* bytes, uint32_t* count) override
    {
        if (writeFails)
            return -1;
        const Bytes blob(bytes, bytes + *count);
        written.push_back(blob);
        if (unit)
        {
            const Bytes answer = unit(blob);
            if (!answer.empty())
            {
                if (holdAnswers)
                {
                    std::lock_guard<std::mutex> guard(fHeldMutex);
                    held.insert(held.end(), answer.begin(), answer.end());
                }
                else
                    Deliver(answer);
            }
        }
        return 0;
    }

    // Hands bytes to the device's receiver in chunks of at most chunk bytes.
    void Deliver(const Bytes& bytes, size_t chunk = 0)
    {
        GDeviceReadCallback callback = fDevice->GetReadCallback();
        ASSERT_NE(callback, nullptr);
        if (chunk == 0)
            chunk = bytes.size();
        for (size_t at = 0; at < bytes.size(); at += chunk)
        {
            Bytes slice(bytes.begin() + long(at), bytes.begin() + long(std::min(bytes.size(), at + chunk)));
            callback(slice.data(), int32_t(slice.size()), fDevice->GetReadCallbackContext());
        }
    }

    // The answers held back so far (emptied).
    Bytes TakeHeld()
    {
        std::lock_guard<std::mutex> guard(fHeldMutex);
        Bytes out;
        out.swap(held);
        return out;
    }

    // The unit: from a command blob to the bytes it answers.
    std::function<Bytes(const Bytes&)> unit;
    std::vector<Bytes> written;
    bool holdAnswers = false;
    bool writeFails = false;
    Bytes held;

private:
    GBluetoothDevice* fDevice;
    std::mutex fHeldMutex;
};

// A small scripted unit: the synchronisation answer, period, memory of
// 24,576 bytes, acknowledgements; a test may answer any command itself.
class BlobTestUnit
{
public:
    BlobTestUnit() : memory(24576)
    {
        for (size_t i = 0; i < memory.size(); ++i)
            memory[i] = uint8_t(i * 7 + 3);
    }

    Bytes Answer(const Bytes& command)
    {
        EXPECT_EQ(command[0], kBlobTypeCommand);
        EXPECT_EQ(command[1], command.size());
        EXPECT_EQ(command[3], ComputeBlobChecksum(command.data()));
        const uint8_t id = command[4];
        const uint8_t counter = command[2];
        if (custom)
        {
            Bytes answer;
            if (custom(command, &answer))
                return answer;
        }
        if (silent)
            return {};
        switch (id)
        {
        case kBlobCmdStopAndSync:
            return SyncAnswer(counter);
        case kBlobCmdSetPeriod:
            periodTicks = int32_t(command[5] | command[6] << 8 | command[7] << 16 | uint32_t(command[8]) << 24);
            return ResponseBlob(id, counter, {});
        case kBlobCmdGetPeriod:
            return ResponseBlob(id, counter,
                                {uint8_t(periodTicks), uint8_t(periodTicks >> 8), uint8_t(periodTicks >> 16),
                                 uint8_t(periodTicks >> 24)});
        case kBlobCmdWriteMemory:
        {
            const uint32_t address = Address(command);
            const uint8_t n = command[10];
            EXPECT_EQ(command.size(), 11u + n);
            std::memcpy(memory.data() + address, command.data() + 11, n);
            return ResponseBlob(id, counter, {});
        }
        case kBlobCmdReadMemory:
        {
            const uint32_t address = Address(command);
            uint32_t n = uint32_t(command[10] | command[11] << 8);
            if (shortReadBy != 0 && n > shortReadBy)
            {
                n -= shortReadBy;
                shortReadBy = 0;
            }
            return ResponseBlobs(id, counter, Bytes(memory.begin() + address, memory.begin() + address + n));
        }
        default:
            return ResponseBlob(id, counter, {});
        }
    }

    static uint32_t Address(const Bytes& command)
    {
        return uint32_t(command[6] | command[7] << 8 | command[8] << 16 | uint32_t(command[9]) << 24);
    }

    Bytes memory;
    int32_t periodTicks = 10;
    uint32_t shortReadBy = 0;
    bool silent = false;
    // Answers instead of the script when it returns true.
    std::function<bool(const Bytes&, Bytes*)> custom;
};

// Gives every Bluetooth device a test link.
class BlobTestPlatform : public GBluetoothPlatform
{
public:
    BlobTestPlatform() { fPrevious = SetBluetoothPlatform(this); }
    ~BlobTestPlatform() override { SetBluetoothPlatform(fPrevious); }

    void Startup(GBluetoothDevice* device) override
    {
        link = new BlobTestLink(device);
        link->unit = [this](const Bytes& command) { return unit.Answer(command); };
        device->SetLink(link);
    }
    void Shutdown(GBluetoothDevice* device) override
    {
        delete static_cast<BlobTestLink*>(device->GetLink());
        device->SetLink(nullptr);
        link = nullptr;
    }
    bool IsAvailable(bool) override { return true; }
    bool HasDevicePicker() override { return false; }
    bool PickDevice(const cppstring&, GPortRef*) override { return false; }
    std::vector<GPortRef> ScanForDevices(const cppstring&, cppstring*) override { return {}; }
    bool SetSynchronizedStart(bool) override { return true; }

    BlobTestLink* link = nullptr;
    BlobTestUnit unit;

private:
    GBluetoothPlatform* fPrevious;
};

// The least a descendant supplies: the wireless device, a 1 ms tick within
// 1 ms to 10 s, the unit's main memory area, volts of a 16-bit code.
class TestBlobSource : public GMBLBlobSource
{
public:
    TestBlobSource() : GMBLBlobSource(kStdTypeSourceMBLQuistrel, nullptr) {}
    // Its receiver counts with this part: no delivery outlasts it.
    ~TestBlobSource() override { StopReceiving(); }

    int32_t InitDevice(const GPortRef& port) override
    {
        if (GetDevice() == nullptr)
        {
            SetDevice(new GQuistrelDevice(kStdTypeDeviceIOBluetooth, nullptr, port));
            if (channels != 8)
                GetDevice()->Message(kMsgDeviceSetSubPacketValues, &channels);
        }
        return GMBLBlobSource::InitDevice(port);
    }
    int32_t GetSynchronizationDelay() override { return 0; }
    double GetCollectionDeltaT(const GCollectionRecord& record) override { return record.DeltaT; }
    double GetMeasurementTick() override { return 0.001; }
    double GetMinimumMeasurementPeriod(int32_t) override { return 0.001; }
    double GetMaximumMeasurementPeriod(int32_t) override { return 10.0; }
    uint32_t GetMaxNonVolatileMemAddr(int32_t) override { return maxAddress; }
    double ConvertToVoltage(int32_t raw, int32_t) override { return raw * 5.0 / 65536.0; }
    int32_t ProcessMeasurementBlob(const uint8_t* blob) override
    {
        ++unpacked;
        return GMBLBlobSource::ProcessMeasurementBlob(blob);
    }
    int32_t ReadMeasurements(int32_t channel, int32_t* destination, int32_t unused, int32_t maxCount,
                             int32_t* count) override
    {
        asked.push_back(maxCount);
        return GMBLBlobSource::ReadMeasurements(channel, destination, unused, maxCount, count);
    }
    using GMBLBlobSource::ReadMeasurements;

    uint32_t maxAddress = 24575;
    // Device channels (rings) the source gets.
    int32_t channels = 8;
    std::atomic<int> unpacked{0};
    std::vector<int32_t> asked;
};

// The clock stands still until something sleeps; each sleep moves it on.
class BlobFakeTime
{
public:
    BlobFakeTime()
    {
        SetClockHook([this] { return fMicros.load(); });
        SetSleepHook([this](int ms) {
            fSleeps.push_back(ms);
            fMicros.fetch_add(int64_t(ms) * 1000);
        });
    }
    ~BlobFakeTime()
    {
        SetClockHook(nullptr);
        SetSleepHook(nullptr);
    }
    const std::vector<int>& Sleeps() const { return fSleeps; }

private:
    std::atomic<int64_t> fMicros{1000000000};
    std::vector<int> fSleeps;
};

// A platform, a source connected over the test link and synchronised by its
// first command 26.
class BlobSourceTest : public testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_EQ(source.OpenDevice(fPort), 0);
        ASSERT_NE(platform.link, nullptr);
    }
    void Synchronise()
    {
        ASSERT_EQ(source.SendCmdAndGetResponse(kBlobCmdStopAndSync, nullptr, 0, nullptr, nullptr, 100,
                                               static_cast<const bool*>(nullptr)),
                  0);
        ASSERT_TRUE(source.IsBlobSynchronized());
    }
    BlobTestLink& Link() { return *platform.link; }

    const GPortRef fPort{3, L"00:11:22:33:44:55", L"TalbrixHNTX 0042", 0, 0};
    ScopedTopLevelFolder fTop{TestTopLevelFolder()};
    BlobTestPlatform platform;
    TestBlobSource source;
};
