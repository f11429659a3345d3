#include "core/collection/GMBLBufferedMeasurementSource.h"

#include <cmath>
#include <cstring>
#include <limits>

#include "core/foundation/GAssert.h"

GMBLBufferedMeasurementSource::GMBLBufferedMeasurementSource(int type, GStdObject* parent) : GMBLSource(type, parent)
{
}

GMBLBufferedMeasurementSource::~GMBLBufferedMeasurementSource() = default;

double GMBLBufferedMeasurementSource::GetMinimumSamplePeriod() { return GetMinimumMeasurementPeriod(1); }

double GMBLBufferedMeasurementSource::CalculateNearestLegalMeasurementPeriod(double period, int32_t argument)
{
    OSAssert(!(period < 0.0), "GMBLBufferedMeasurementSource", "CalculateNearestLegalMeasurementPeriod", __LINE__,
             L"CalculateNearestLegalMeasurementPeriod");
    const double tick = GetMeasurementTick();
    const double minimum = GetMinimumMeasurementPeriod(argument);
    if (std::isnan(period) || !std::isfinite(tick) || !(tick > 0.0))
        return minimum;
    // Held to the 32-bit range before the conversion: +inf gives the most.
    double ticks = std::floor(period / tick + 0.5);
    if (std::isnan(ticks))
        return minimum;
    const double most = double(std::numeric_limits<int32_t>::max());
    const double least = double(std::numeric_limits<int32_t>::min());
    ticks = ticks > most ? most : (ticks < least ? least : ticks);
    const double candidate = double(int32_t(ticks)) * tick;
    if (minimum > candidate)
        return minimum;
    const double maximum = GetMaximumMeasurementPeriod(argument);
    if (maximum < candidate)
        return maximum;
    return candidate;
}

int32_t GMBLBufferedMeasurementSource::ReadNonVolatileMemory(int32_t, void*, uint32_t, uint32_t, uint32_t, bool*)
{
    OSAssert(false, "GMBLBufferedMeasurementSource", "ReadNonVolatileMemory", __LINE__, L"ReadNonVolatileMemory");
    return -1;
}

int32_t GMBLBufferedMeasurementSource::WriteNonVolatileMemory(int32_t, const void*, uint32_t, uint32_t, uint32_t,
                                                              bool*)
{
    OSAssert(false, "GMBLBufferedMeasurementSource", "WriteNonVolatileMemory", __LINE__, L"WriteNonVolatileMemory");
    return -1;
}

uint32_t GMBLBufferedMeasurementSource::GetMaxNonVolatileMemAddr(int32_t) { return 0; }

int32_t GMBLBufferedMeasurementSource::WriteNonVolatileMemoryIfChanged(int32_t area, const void* data,
                                                                       uint32_t address, uint32_t count,
                                                                       uint32_t timeoutMs, bool* cancel)
{
    std::vector<uint8_t> present(count);
    const int32_t status = ReadNonVolatileMemory(area, present.data(), address, count, timeoutMs, cancel);
    if (status != 0)
        return status;
    if (count == 0 || std::memcmp(present.data(), data, count) == 0)
        return 0;
    return WriteNonVolatileMemory(area, data, address, count, timeoutMs, cancel);
}
