// One measurement blob of any bytes through the blob source's unpacking and
// the wireless system's own, on a source with 1 to 8 channel rings and with
// or without force records of any coefficients.  Neither may read past the
// blob (it lies in a buffer of exactly its length, at least the 8 header
// bytes) or write past a work array or ring; each counts the blob once;
// each ring receives as many samples as the blob's bytes and the work array
// hold, the wireless values are the base's 16-bit codes unsigned times 16,
// and the force channel holds the combination of the two force ranges.
//
// Input: byte 0: bits 0-2 the number of rings - 1, bit 3 force records,
// bit 4 a rising slope; bytes 1-2 the zero code; with records 32 bytes of 8
// floats (K0 and K1 of pages 0 and 1 of the fine, then the coarse record);
// then the blob, whose length byte is its length (bytes beyond it dropped).
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "core/devices/GBluetoothDevice.h"
#include "core/devices/GMBLQuistrelSource.h"
#include "core/devices/GQuistrelDevice.h"
#include "core/devices/OSBluetoothLink.h"
#include "core/foundation/GCircularBuffer.h"
#include "core/foundation/GHooks.h"
#include "core/objects/GStdTypes.h"
#include "fuzz/FuzzDriver.h"
#include "tests/support/QuietBluetoothSupport.h"

namespace
{

void FuzzQuistrelBlobCheck(bool condition)
{
    if (!condition)
        std::abort();
}
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    fuzz::Application();
    if (size < 3)
        return 0;
    fuzz::TraceCapture traces;
    const int32_t rings = (data[0] & 7) + 1;
    const bool records = (data[0] & 8) != 0;
    size_t at = 3;
    float coefficients[8] = {};
    if (records)
    {
        if (size < at + sizeof coefficients)
            return 0;
        std::memcpy(coefficients, data + at, sizeof coefficients);
        at += sizeof coefficients;
    }
    if (size <= at)
        return 0;
    // The blob as the receiver hands it on: its length, at least a header.
    const size_t length = std::min<size_t>(size - at, 255);
    std::vector<uint8_t> bytes(data + at, data + at + length);
    bytes[0] = uint8_t(kBlobTypeMeasurement | (bytes[0] & 0x1F));
    if (bytes.size() > 1)
        bytes[1] = uint8_t(bytes.size());
    const size_t held = std::max<size_t>(bytes.size(), 8);
    bytes.resize(held, 0);

    QuietBluetoothPlatform platform;
    GBluetoothPlatform* previous = SetBluetoothPlatform(&platform);
    {
        QuistrelRingSource source;
        FuzzQuistrelBlobCheck(source.OpenRings(GPortRef(3, L"00:00:00:00:00:02", L"TalbrixHNTX fuzz", 0, 0), rings) == 0);
        if (records)
        {
            for (int32_t page = 0; page < 2; ++page)
            {
                std::memcpy(source.forceFineRecord + 70 + 19 * page, coefficients + 2 * page, 8);
                std::memcpy(source.forceCoarseRecord + 70 + 19 * page, coefficients + 4 + 2 * page, 8);
            }
            source.forceRecordsLoaded = true;
            source.forceSlopePositive = (data[0] & 16) != 0;
            source.forceZeroCode = int32_t(data[1] | data[2] << 8);
        }

        // The samples a unpacking with that work array may take.
        int32_t present = 0;
        int32_t highest = -1;
        for (int32_t k = 0; k < 8; ++k)
            if ((bytes[6] & (1u << k)) != 0)
            {
                ++present;
                highest = k;
            }
        const int32_t blobLength = bytes[1];
        const auto expected = [&](int32_t work) {
            if (present == 0 || highest >= rings || blobLength < 8)
                return 0;
            return std::min({int32_t(bytes[7]), (blobLength - 8) / (2 * present), work});
        };

        // A heap copy of exactly the blob's bytes for each unpacking.
        std::vector<uint8_t> first(bytes);
        source.GMBLBlobSource::ProcessMeasurementBlob(first.data());
        FuzzQuistrelBlobCheck(source.GetBlobCount() == 1);
        std::vector<std::vector<int32_t>> base(static_cast<size_t>(rings));
        for (int32_t channel = 0; channel < rings; ++channel)
        {
            base[size_t(channel)] = source.Ring(channel);
            const bool shown = (bytes[6] & (1u << channel)) != 0;
            FuzzQuistrelBlobCheck(base[size_t(channel)].size() == size_t(shown ? expected(100) : 0));
        }

        std::vector<uint8_t> second(bytes);
        source.ProcessMeasurementBlob(second.data());
        FuzzQuistrelBlobCheck(source.GetBlobCount() == 2);
        const int32_t samples = expected(200);
        const bool combined = records && (bytes[6] & 0x06) == 0x06 && samples > 0 && rings > 7;
        std::vector<std::vector<int32_t>> own(static_cast<size_t>(rings));
        for (int32_t channel = 0; channel < rings; ++channel)
        {
            own[size_t(channel)] = source.Ring(channel);
            const std::vector<int32_t>& values = own[size_t(channel)];
            const bool shown = (bytes[6] & (1u << channel)) != 0;
            size_t count = size_t(shown ? samples : 0);
            if (channel == 7 && combined)
                count += size_t(samples);
            FuzzQuistrelBlobCheck(values.size() == count);
            // The base took the same codes, signed.
            const std::vector<int32_t>& codes = base[size_t(channel)];
            for (size_t j = 0; shown && j < codes.size() && j < values.size(); ++j)
                FuzzQuistrelBlobCheck(values[j] == int32_t(uint16_t(int16_t(codes[j]))) * 16);
        }
        if (combined)
        {
            const std::vector<int32_t>& force = own[7];
            const size_t from = force.size() - size_t(samples);
            for (size_t j = 0; j < size_t(samples); ++j)
                FuzzQuistrelBlobCheck(force[from + j] == source.CombineForceReadings(own[1][j], own[2][j]));
        }
        // The conversions answer for every value the rings hold.
        for (int32_t channel = 0; channel < rings; ++channel)
            for (int32_t value : own[size_t(channel)])
            {
                const double volts = source.ConvertToVoltage(value, channel);
                int32_t deviceChannel = 0;
                bool rising = false;
                source.VoltsToRaw(volts, channel);
                source.ConvertTriggerLevelToRaw(volts, channel, &deviceChannel, &rising);
                FuzzQuistrelBlobCheck(deviceChannel >= 0 && deviceChannel < 8);
            }
    }
    SetBluetoothPlatform(previous);
    return 0;
}
