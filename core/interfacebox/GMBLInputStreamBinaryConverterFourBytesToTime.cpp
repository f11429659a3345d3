/*
 * Decodes four signed big-endian bytes and divides by 10000: 00 00 27 10 gives 1.0.
 */
#include "core/interfacebox/GMBLInputStreamBinaryConverterFourBytesToTime.h"

int32_t GMBLInputStreamBinaryConverterFourBytesToTime::GetByteCount() const { return 4; }

double GMBLInputStreamBinaryConverterFourBytesToTime::Convert(const uint8_t* bytes) const { return double(PtrToInteger(bytes)) / 10000.0; }
