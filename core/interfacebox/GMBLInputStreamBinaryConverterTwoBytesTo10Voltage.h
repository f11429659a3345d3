// A 12-bit reading of -10 to 10 V in the top 12 bits of a two-byte word.
#pragma once

#include "core/interfacebox/GMBLInputStreamBinaryConverter.h"

class GMBLInputStreamBinaryConverterTwoBytesTo10Voltage : public GMBLInputStreamBinaryConverter
{
public:
    explicit GMBLInputStreamBinaryConverterTwoBytesTo10Voltage(int32_t type) : GMBLInputStreamBinaryConverter(type) {}

    int32_t GetByteCount() const override;
    double Convert(const uint8_t* bytes) const override;
};
