// The records' time field: a signed count of 0.1 ms steps, in seconds.
#pragma once

#include "core/interfacebox/GMBLInputStreamBinaryConverter.h"

class GMBLInputStreamBinaryConverterFourBytesToTime : public GMBLInputStreamBinaryConverter
{
public:
    explicit GMBLInputStreamBinaryConverterFourBytesToTime(int32_t type) : GMBLInputStreamBinaryConverter(type) {}

    int32_t GetByteCount() const override;
    double Convert(const uint8_t* bytes) const override;
};
