// A motion detector's raw echo reading: the two-byte word itself.
#pragma once

#include "core/interfacebox/GMBLInputStreamBinaryConverter.h"

class GMBLInputStreamBinaryConverterTwoBytesToMeters : public GMBLInputStreamBinaryConverter
{
public:
    explicit GMBLInputStreamBinaryConverterTwoBytesToMeters(int32_t type) : GMBLInputStreamBinaryConverter(type) {}

    int32_t GetByteCount() const override;
    double Convert(const uint8_t* bytes) const override;
};
