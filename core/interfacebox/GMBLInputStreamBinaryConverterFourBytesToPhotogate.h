// A photogate's count of 0.4 us ticks: seconds with the mode flag set, else the bare count.
#pragma once

#include "core/interfacebox/GMBLInputStreamBinaryConverter.h"

class GMBLInputStreamBinaryConverterFourBytesToPhotogate : public GMBLInputStreamBinaryConverter
{
public:
    explicit GMBLInputStreamBinaryConverterFourBytesToPhotogate(int32_t type) : GMBLInputStreamBinaryConverter(type) {}

    int32_t GetByteCount() const override;
    double Convert(const uint8_t* bytes) const override;
};
