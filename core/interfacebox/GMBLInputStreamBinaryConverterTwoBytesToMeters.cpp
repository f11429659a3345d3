/*
 * Passes the big-endian word on unscaled, from 0 to 65535: 01 00 gives 256.
 */
#include "core/interfacebox/GMBLInputStreamBinaryConverterTwoBytesToMeters.h"

int32_t GMBLInputStreamBinaryConverterTwoBytesToMeters::GetByteCount() const { return 2; }

double GMBLInputStreamBinaryConverterTwoBytesToMeters::Convert(const uint8_t* bytes) const { return double(PtrToUnsignedShort(bytes)); }
