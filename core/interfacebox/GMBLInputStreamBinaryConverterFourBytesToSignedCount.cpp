/*
 * Decodes a four-byte big-endian field with its sign, so FF FF FF FF gives -1.
 */
#include "core/interfacebox/GMBLInputStreamBinaryConverterFourBytesToSignedCount.h"

int32_t GMBLInputStreamBinaryConverterFourBytesToSignedCount::GetByteCount() const { return 4; }

double GMBLInputStreamBinaryConverterFourBytesToSignedCount::Convert(const uint8_t* bytes) const { return double(PtrToInteger(bytes)); }
