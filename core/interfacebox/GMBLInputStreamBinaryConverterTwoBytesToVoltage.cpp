/*
 * Drops the low 4 bits and scales by 5/4095: 80 00 gives 2048 steps, about 2.5.
 */
#include "core/interfacebox/GMBLInputStreamBinaryConverterTwoBytesToVoltage.h"

int32_t GMBLInputStreamBinaryConverterTwoBytesToVoltage::GetByteCount() const { return 2; }

double GMBLInputStreamBinaryConverterTwoBytesToVoltage::Convert(const uint8_t* bytes) const { return double(PtrToUnsignedShort(bytes) >> 4) * (5.0 / 4095.0); }
