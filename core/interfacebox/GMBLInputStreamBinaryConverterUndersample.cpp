/*
 * Hands each request to the converter it owns and turns converted values outside the accepted
 * range into NaN.
 */
#include "core/interfacebox/GMBLInputStreamBinaryConverterUndersample.h"

#include <limits>

// The wrapped converter is asked for its type before ownership is taken, so null fails right here.
GMBLInputStreamBinaryConverterUndersample::GMBLInputStreamBinaryConverterUndersample(
    GMBLInputStreamBinaryConverter* wrapped, int32_t factor)
    : GMBLInputStreamBinaryConverter(wrapped->GetType()), fWrapped(wrapped), fFactor(factor)
{
}

GMBLInputStreamBinaryConverterUndersample::~GMBLInputStreamBinaryConverterUndersample() = default;

void GMBLInputStreamBinaryConverterUndersample::Reset() { fWrapped->Reset(); }

int32_t GMBLInputStreamBinaryConverterUndersample::GetType() const { return fWrapped->GetType(); }

int32_t GMBLInputStreamBinaryConverterUndersample::GetByteCount() const { return fWrapped->GetByteCount(); }

double GMBLInputStreamBinaryConverterUndersample::Convert(const uint8_t* bytes) const
{
    const double value = fWrapped->Convert(bytes);
    // Both limits are accepted: 20 and 60000 pass, 19 and 60001 become NaN.
    if (value < kLowest || value > kHighest)
        return std::numeric_limits<double>::quiet_NaN();
    return value;
}
