/*
 * Supplies the defaults a buffered device source can inherit: sample period limits, rounding of a
 * period to one the device accepts, and memory access. The period methods do no device work
 * themselves but ask the virtual tick and limit methods, so a descendant changes the results by
 * overriding those. The conditional memory write is built the same way on the virtual read and
 * write.
 */
#include "core/collection/GMBLBufferedMeasurementSource.h"
#include "core/foundation/GUtils.h"

#include <cmath>
#include <cstring>
#include <limits>

#include "core/foundation/GAssert.h"

GMBLBufferedMeasurementSource::GMBLBufferedMeasurementSource(int type, GStdObject* parent) : GMBLSource(type, parent)
{
}

GMBLBufferedMeasurementSource::~GMBLBufferedMeasurementSource() = default;

double GMBLBufferedMeasurementSource::GetMinimumSamplePeriod() { return GetMinimumMeasurementPeriod(1); }

double GMBLBufferedMeasurementSource::GetMaximumSamplePeriod() { return GetMaximumMeasurementPeriod(1); }

double GMBLBufferedMeasurementSource::CalculateNearestLegalMeasurementPeriod(double period, int32_t argument)
{
    // Written as a negation so that NaN passes: NaN < 0.0 is false, and NaN is a permitted input
    // here.
    OSAssert(!(period < 0.0), "GMBLBufferedMeasurementSource", "CalculateNearestLegalMeasurementPeriod", __LINE__,
             L"CalculateNearestLegalMeasurementPeriod");
    // Both limits are asked for the same argument; the maximum goes in as a callable, so it is
    // queried only if the helper calls it.
    return NearestLegalMeasurementPeriod(period, GetMeasurementTick(), GetMinimumMeasurementPeriod(argument),
                                         [&] { return GetMaximumMeasurementPeriod(argument); });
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
    // Holds what the device has now; data must likewise provide count bytes.
    std::vector<uint8_t> present(count);
    const int32_t status = ReadNonVolatileMemory(area, present.data(), address, count, timeoutMs, cancel);
    if (status != 0)
        return status;
    // The zero count is tested first, as memcmp must not be given the possibly null pointer of an
    // empty vector. One differing byte is enough to send the whole range again.
    if (count == 0 || std::memcmp(present.data(), data, count) == 0)
        return 0;
    // The same timeout goes to the read and to the write, so it does not bound the two together.
    return WriteNonVolatileMemory(area, data, address, count, timeoutMs, cancel);
}
