/*
 * Drops the low 4 bits and maps 0 to 4095 onto -10 to 10, so FF F0 gives 10.
 */
#include "core/interfacebox/GMBLInputStreamBinaryConverterTwoBytesTo10Voltage.h"

int32_t GMBLInputStreamBinaryConverterTwoBytesTo10Voltage::GetByteCount() const { return 2; }

double GMBLInputStreamBinaryConverterTwoBytesTo10Voltage::Convert(const uint8_t* bytes) const { return double(PtrToUnsignedShort(bytes) >> 4) * (20.0 / 4095.0) - 10.0; }
