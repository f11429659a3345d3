// What the GPS benchmarks share: a serial device reading from bytes in
// memory, and a GPS source without sampling limits or a start delay.
#pragma once

#include <algorithm>
#include <cstring>

#include "core/collection/GCollectionRecord.h"
#include "core/devices/GDeviceIO.h"
#include "core/gps/GMBLGPSGarminSource.h"
#include "core/objects/GStdTypes.h"

// Reads the container's bytes in order; Rewind starts again.
template <class Bytes> class BenchMemoryDevice : public GDeviceIO
{
public:
    explicit BenchMemoryDevice(const Bytes* bytes)
        : GDeviceIO(kStdTypeDeviceIOSerial, GPortRef(0, L"/dev/bench", L"bench", 0, 0)), fBytes(bytes)
    {
    }
    ~BenchMemoryDevice() override
    {
        if (IsOpen())
            Close();
    }
    void Rewind() { fAt = 0; }
    int32_t OSOpen(void*) override { return 0; }
    int32_t OSClose() override { return 0; }
    int32_t OSBytesAvailable() override { return int32_t(fBytes->size() - fAt); }
    int32_t OSClearIO() override { return 0; }
    int32_t OSWrite(const uint8_t*, uint32_t*) override { return 0; }
    int32_t OSRead(uint8_t* buffer, int32_t* count, int32_t) override
    {
        const size_t n = std::min(size_t(std::max(*count, 0)), fBytes->size() - fAt);
        std::memcpy(buffer, fBytes->data() + fAt, n);
        fAt += n;
        *count = int32_t(n);
        return 0;
    }

private:
    const Bytes* fBytes;
    size_t fAt = 0;
};

class BenchGPSSource : public GMBLGPSGarminSource
{
public:
    BenchGPSSource() : GMBLGPSGarminSource(nullptr) {}
    double GetMinimumSamplePeriod() override { return 1.0; }
    int32_t GetSynchronizationDelay() override { return 0; }
    double GetCollectionDeltaT(const GCollectionRecord& record) override { return record.DeltaT; }
};
