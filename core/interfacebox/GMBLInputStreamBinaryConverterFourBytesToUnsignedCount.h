// An unsigned 32-bit count.
#pragma once

#include "core/interfacebox/GMBLInputStreamBinaryConverter.h"

class GMBLInputStreamBinaryConverterFourBytesToUnsignedCount : public GMBLInputStreamBinaryConverter
{
public:
    explicit GMBLInputStreamBinaryConverterFourBytesToUnsignedCount(int32_t type) : GMBLInputStreamBinaryConverter(type) {}

    int32_t GetByteCount() const override;
    // The top bit adds to the size, so counts from 2147483648 up stay positive; a double holds
    // each one exactly.
    double Convert(const uint8_t* bytes) const override;
};
