// Feeds arbitrary bytes to the blob source's receiver in arbitrary chunks,
// while it searches for the synchronisation answer and while it assembles
// blobs, and drains the response queue between deliveries.  Nothing may
// crash or read or write past a buffer or ring (the address sanitizer
// watches them), no response stores more than its room, and no channel
// ring holds more than its 2000 measurements.
//
// Input: the first byte: bit 0 synchronises the receiver first, bits 1-7
// the room of the drained responses; then deliveries, each a length byte
// and that many bytes (cut short at the end of the input).
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <vector>

#include "core/collection/GCollectionRecord.h"
#include "core/devices/GBluetoothDevice.h"
#include "core/devices/GMBLBlobSource.h"
#include "core/devices/GQuistrelDevice.h"
#include "core/devices/OSBluetoothLink.h"
#include "core/foundation/GHooks.h"
#include "core/objects/GStdTypes.h"
#include "fuzz/FuzzDriver.h"
#include "tests/support/QuietBluetoothSupport.h"

namespace
{
class FuzzBlobSource : public GMBLBlobSource
{
public:
    FuzzBlobSource() : GMBLBlobSource(kStdTypeSourceMBLQuistrel, nullptr) {}
    int32_t InitDevice(const GPortRef& port) override
    {
        if (GetDevice() == nullptr)
            SetDevice(new GQuistrelDevice(kStdTypeDeviceIOBluetooth, nullptr, port));
        return GMBLBlobSource::InitDevice(port);
    }
    int32_t GetSynchronizationDelay() override { return 0; }
    double GetCollectionDeltaT(const GCollectionRecord& record) override { return record.DeltaT; }
    double GetMeasurementTick() override { return 0.001; }
    double GetMinimumMeasurementPeriod(int32_t) override { return 0.001; }
    double GetMaximumMeasurementPeriod(int32_t) override { return 10.0; }
    double ConvertToVoltage(int32_t raw, int32_t) override { return raw * 5.0 / 65536.0; }
};

std::vector<uint8_t> FuzzBlobSyncAnswer(uint8_t counter)
{
    std::vector<uint8_t> answer = {0xA0 | 0x18, 26, 0, 0, 26, counter};
    answer.insert(answer.end(), kBlobSyncAnswerPattern, kBlobSyncAnswerPattern + 20);
    answer[3] = ComputeBlobChecksum(answer.data());
    return answer;
}

void FuzzBlobDeliver(GDeviceIO* device, std::vector<uint8_t> bytes)
{
    if (!bytes.empty())
        device->GetReadCallback()(bytes.data(), int32_t(bytes.size()), device->GetReadCallbackContext());
}

void FuzzBlobDrain(FuzzBlobSource& source, uint32_t room)
{
    std::vector<uint8_t> buffer(room + 1, 0xA5);
    for (int i = 0; i < 4; ++i)
    {
        uint32_t length = room;
        uint8_t command = 0, error = 0;
        source.GetNextResponse(room == 0 ? nullptr : buffer.data(), &length, &command, &error, nullptr, 0,
                               nullptr);
        if (length > room || buffer[room] != 0xA5 || error > 1)
            std::abort();
    }
}
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    fuzz::Application();
    if (size == 0)
        return 0;
    fuzz::TraceCapture traces;
    static int64_t fakeMicros = 0;
    SetClockHook([] { return fakeMicros; });
    SetSleepHook([](int ms) { fakeMicros += int64_t(ms) * 1000; });
    QuietBluetoothPlatform platform;
    GBluetoothPlatform* previous = SetBluetoothPlatform(&platform);
    {
        FuzzBlobSource source;
        const GPortRef port(3, L"00:00:00:00:00:01", L"TalbrixHNTX fuzz", 0, 0);
        if (source.OpenDevice(port) != 0)
            std::abort();
        GDeviceIO* device = source.GetDevice();
        int32_t counter = 0;
        source.SendCmd(kBlobCmdStopAndSync, nullptr, 0, &counter);
        if (data[0] & 1)
        {
            FuzzBlobDeliver(device, FuzzBlobSyncAnswer(uint8_t(counter)));
            if (!source.IsBlobSynchronized())
                std::abort();
        }
        const uint32_t room = data[0] >> 1;
        size_t at = 1;
        while (at < size)
        {
            const size_t length = data[at++];
            const size_t n = std::min(length, size - at);
            FuzzBlobDeliver(device, std::vector<uint8_t>(data + at, data + at + n));
            at += n;
            FuzzBlobDrain(source, room);
            for (int32_t channel = 0; channel < source.GetChannelCount(); ++channel)
                if (source.GetNumMeasurementsAvailable(channel) > 2000)
                    std::abort();
        }
        for (int32_t channel = 0; channel < source.GetChannelCount(); ++channel)
            if (source.ReadRawMeasurements(channel, -1).size() > 2000)
                std::abort();
        source.ClearIO();
    }
    SetBluetoothPlatform(previous);
    SetClockHook(nullptr);
    SetSleepHook(nullptr);
    return 0;
}
