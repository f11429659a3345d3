// Wraps a converter (owned) for an undersampled motion channel: the wrapped
// value, or NaN when it lies outside 20 to 60000, so that a missing echo
// shows as a gap.  Type and width are the wrapped converter's; every field
// is converted (the factor drops no value here).
#pragma once

#include <memory>

#include "core/interfacebox/GMBLInputStreamBinaryConverter.h"

class GMBLInputStreamBinaryConverterUndersample : public GMBLInputStreamBinaryConverter
{
public:
    static constexpr double kLowest = 20.0;
    static constexpr double kHighest = 60000.0;

    // Takes the wrapped converter, which must not be null.
    GMBLInputStreamBinaryConverterUndersample(GMBLInputStreamBinaryConverter* wrapped, int32_t factor);
    ~GMBLInputStreamBinaryConverterUndersample() override;

    void Reset() override;
    int32_t GetType() const override;
    int32_t GetByteCount() const override;
    double Convert(const uint8_t* bytes) const override;

    int32_t GetFactor() const { return fFactor; }
    const GMBLInputStreamBinaryConverter* GetWrapped() const { return fWrapped.get(); }

private:
    std::unique_ptr<GMBLInputStreamBinaryConverter> fWrapped;
    int32_t fFactor;
};
