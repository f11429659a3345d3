/*
 * Supplies the neutral base converter, the factory that picks a concrete one by operation type,
 * and the big-endian decoders the concrete converters share. A derived converter overrides the
 * width and Convert; the mode flag is merely stored here for those that read it.
 */
#include "core/interfacebox/GMBLInputStreamBinaryConverter.h"

#include <limits>

#include "core/interfacebox/GMBLInputStreamBinaryConverterFourBytesToPhotogate.h"
#include "core/interfacebox/GMBLInputStreamBinaryConverterFourBytesToSignedCount.h"
#include "core/interfacebox/GMBLInputStreamBinaryConverterFourBytesToTime.h"
#include "core/interfacebox/GMBLInputStreamBinaryConverterFourBytesToUnsignedCount.h"
#include "core/interfacebox/GMBLInputStreamBinaryConverterTwoBytesTo10Voltage.h"
#include "core/interfacebox/GMBLInputStreamBinaryConverterTwoBytesToMeters.h"
#include "core/interfacebox/GMBLInputStreamBinaryConverterTwoBytesToVoltage.h"

GMBLInputStreamBinaryConverter::~GMBLInputStreamBinaryConverter() = default;

void GMBLInputStreamBinaryConverter::Reset() {}

int32_t GMBLInputStreamBinaryConverter::GetType() const { return fType; }

int32_t GMBLInputStreamBinaryConverter::GetByteCount() const { return 0; }

double GMBLInputStreamBinaryConverter::Convert(const uint8_t*) const
{
    return std::numeric_limits<double>::quiet_NaN();
}

void GMBLInputStreamBinaryConverter::SetMode(bool flag) { fMode = flag; }

// Types 2, 4 and 5 share one class, but each object keeps the type it was made with, so GetType
// still tells them apart. Callers have to check for null.
GMBLInputStreamBinaryConverter* MakeInputStreamBinaryConverter(int32_t type)
{
    switch (type)
    {
    case 1:
        return new GMBLInputStreamBinaryConverterFourBytesToTime(type);
    case 2:
    case 4:
    case 5:
        return new GMBLInputStreamBinaryConverterTwoBytesToVoltage(type);
    case 3:
        return new GMBLInputStreamBinaryConverterTwoBytesTo10Voltage(type);
    case 6:
        return new GMBLInputStreamBinaryConverterTwoBytesToMeters(type);
    case 7:
        return new GMBLInputStreamBinaryConverterFourBytesToPhotogate(type);
    case 10:
        return new GMBLInputStreamBinaryConverterFourBytesToUnsignedCount(type);
    case 11:
        return new GMBLInputStreamBinaryConverterFourBytesToSignedCount(type);
    default:
        return nullptr;
    }
}

// The bytes 12 34 (hex) give 0x1234, which is 4660.
uint16_t PtrToUnsignedShort(const uint8_t* bytes) { return uint16_t((uint32_t(bytes[0]) << 8) | uint32_t(bytes[1])); }

// Each byte is widened to unsigned before the shift; as a plain int, a first byte of 0x80 or more
// would run into the sign bit.
uint32_t PtrToUnsignedInt(const uint8_t* bytes)
{
    return (uint32_t(bytes[0]) << 24) | (uint32_t(bytes[1]) << 16) | (uint32_t(bytes[2]) << 8) | uint32_t(bytes[3]);
}

// Reads the same bits as two's complement: FF FF FF FE gives -2.
int32_t PtrToInteger(const uint8_t* bytes) { return int32_t(PtrToUnsignedInt(bytes)); }
