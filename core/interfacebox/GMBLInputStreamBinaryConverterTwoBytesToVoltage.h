// A 12-bit reading of 0 to 5 V in the top 12 bits of a two-byte word.
#pragma once

#include "core/interfacebox/GMBLInputStreamBinaryConverter.h"

class GMBLInputStreamBinaryConverterTwoBytesToVoltage : public GMBLInputStreamBinaryConverter
{
public:
    explicit GMBLInputStreamBinaryConverterTwoBytesToVoltage(int32_t type) : GMBLInputStreamBinaryConverter(type) {}

    int32_t GetByteCount() const override;
    double Convert(const uint8_t* bytes) const override;
};
