/*
 * Decodes a four-byte big-endian field without a sign, so FF FF FF FF gives 4294967295.
 */
#include "core/interfacebox/GMBLInputStreamBinaryConverterFourBytesToUnsignedCount.h"

int32_t GMBLInputStreamBinaryConverterFourBytesToUnsignedCount::GetByteCount() const { return 4; }

double GMBLInputStreamBinaryConverterFourBytesToUnsignedCount::Convert(const uint8_t* bytes) const { return double(PtrToUnsignedInt(bytes)); }
