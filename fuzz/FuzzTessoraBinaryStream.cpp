// Feeds bytes in chunks of any size to the interface box's real-time binary
// stream set up for any sensor list, packing, lone first point, time first,
// extra byte, photogate modes and undersampling, and drains it with
// ReadAllRecords after every chunk.  Every value is finite or not a number,
// a vector has one value per converter (or none), nothing is read past the
// unread bytes (the rest of the buffer is poisoned for the address
// sanitizer while decoding) and after a drain only a partial block is left.
//
// The bytes go straight into the stream's buffer through a derived class of
// this target, which appends them as the device path does (compaction, at
// most the free space, the zero byte, the recount); the device path is too
// slow here.  Without a device the extra byte is forced by that class.
//
// Input: byte 0 the sensor count (bits 0-2), first point alone (bit 3),
// time first (bit 4), extra byte (bit 5), a column read before each drain
// (bit 6); byte 1 the packing (bits 0-3); byte 2 the undersample factor
// (0: none); then one byte per sensor: operation type (low 4 bits, modulo
// 14), output (bit 4), photogate mode (bit 5); then chunks, each a length
// byte (times 3, plus 1) and that many bytes (cut short at the end).
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <sstream>
#include <vector>

#include "core/foundation/GTrace.h"
#include "core/foundation/GUtils.h"
#include "core/interfacebox/GMBLTessoraRTBinaryInputStream.h"
#include "core/sensors/GMBLSensor.h"
#include "fuzz/FuzzFedStream.h"

#if defined(__has_feature)
#if __has_feature(address_sanitizer)
#include <sanitizer/asan_interface.h>
#define KELMORA_FUZZ_POISON 1
#endif
#endif

namespace
{
class FedStream : public fuzz::FedInputStream<GMBLTessoraRTBinaryInputStream>
{
public:
    explicit FedStream(bool extraByte) : fForceExtra(extraByte) { Reset(); }

    void Reset() override
    {
        GMBLTessoraRTBinaryInputStream::Reset();
        if (fForceExtra)
        {
            fExtraByte = true;
            ++fRecordSize;
        }
    }
    void Poison(bool on)
    {
#ifdef KELMORA_FUZZ_POISON
        char* end = fBuffer + fStart + fLength;
        const size_t rest = size_t(fBuffer + kCapacity - end);
        if (on)
        {
            ASAN_POISON_MEMORY_REGION(end, rest);
            if (rest > 0 && !__asan_address_is_poisoned(end))
                std::abort();
        }
        else
            ASAN_UNPOISON_MEMORY_REGION(fBuffer, size_t(kCapacity));
#else
        (void)on;
#endif
    }

private:
    bool fForceExtra;
};

void Check(bool condition)
{
    if (!condition)
        std::abort();
}
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    // The sensors read their catalogue texts from the support folder.
    static const bool ready = [] {
        OSSetTopLevelFolder(cppstring(L"" KELMORA_FUZZ_TOP));
        return true;
    }();
    (void)ready;
    if (size < 3)
        return 0;
    std::wostringstream traces;
    SetTraceDumpStream(&traces);
    const size_t sensorCount = data[0] & 7;
    const bool firstAlone = (data[0] & 8) != 0;
    const bool timeFirst = (data[0] & 16) != 0;
    const bool extraByte = (data[0] & 32) != 0;
    const bool readColumn = (data[0] & 64) != 0;
    const int32_t packing = data[1] & 15;
    const int32_t factor = data[2];
    size_t at = 3;

    std::vector<std::unique_ptr<GMBLSensor>> owned;
    std::vector<GMBLSensor*> sensors;
    std::vector<bool> modes;
    for (size_t i = 0; i < sensorCount && at < size; ++i, ++at)
    {
        auto sensor = std::make_unique<GMBLSensor>();
        sensor->sensorRecord.SensorType = (data[at] & 15) % 14;
        sensor->sensorRecord.ChannelType = (data[at] & 16) != 0 ? 2 : 0;
        sensor->channelIndex = int32_t(i) + 1;
        modes.push_back((data[at] & 32) != 0);
        sensors.push_back(sensor.get());
        owned.push_back(std::move(sensor));
    }

    FedStream stream(extraByte);
    stream.SetupForSensors(sensors);
    stream.SetTimeFirst(timeFirst);
    stream.SetPacking(packing, firstAlone);
    if (factor != 0)
        stream.SetUndersampleForChannel(6, factor);
    for (size_t i = 0; i < modes.size(); ++i)
        stream.SetConverterMode(i, modes[i]);
    stream.PrepareForCollect();
    const size_t converters = stream.GetConverterCount();
    Check(converters >= 1 && converters <= sensorCount + 1);

    std::vector<std::vector<double>> records;
    std::vector<double> column;
    while (at < size)
    {
        const size_t length = size_t(data[at]) * 3 + 1;
        ++at;
        const size_t count = std::min(length, size - at);
        // A heap copy of exactly the chunk.
        std::unique_ptr<uint8_t[]> chunk(new uint8_t[count + 1]);
        std::memcpy(chunk.get(), data + at, count);
        at += count;
        stream.Feed(chunk.get(), int32_t(count));
        stream.Poison(true);
        if (readColumn && count > 0)
        {
            stream.ReadOneBinaryColumn(size_t(chunk[0]) % (converters + 1), &column);
            for (double value : column)
                Check(!std::isinf(value));
        }
        stream.ReadAllRecords(&records);
        stream.Poison(false);
        for (const std::vector<double>& values : records)
        {
            Check(values.empty() || values.size() == converters);
            for (double value : values)
                Check(!std::isinf(value));
        }
        Check(stream.GetBlockCount() == 0);
        Check(stream.CountBlocks() == 0);
        Check(stream.GetLength() < std::max(1, stream.BytesInNextBlock()) || stream.GetFreeSpace() == 0);
    }
    SetTraceDumpStream(nullptr);
    return 0;
}
