// A two's-complement signed 32-bit count.
#pragma once

#include "core/interfacebox/GMBLInputStreamBinaryConverter.h"

class GMBLInputStreamBinaryConverterFourBytesToSignedCount : public GMBLInputStreamBinaryConverter
{
public:
    explicit GMBLInputStreamBinaryConverterFourBytesToSignedCount(int32_t type) : GMBLInputStreamBinaryConverter(type) {}

    int32_t GetByteCount() const override;
    // Results run from -2147483648 to 2147483647, and a double holds each of these whole numbers
    // exactly, so nothing is rounded.
    double Convert(const uint8_t* bytes) const override;
};
