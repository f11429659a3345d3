/*
 * Decodes four big-endian bytes as an unsigned count; 2500000 gives 1.0 with the mode flag set,
 * else 2500000.
 */
#include "core/interfacebox/GMBLInputStreamBinaryConverterFourBytesToPhotogate.h"

int32_t GMBLInputStreamBinaryConverterFourBytesToPhotogate::GetByteCount() const { return 4; }

double GMBLInputStreamBinaryConverterFourBytesToPhotogate::Convert(const uint8_t* bytes) const { return fMode ? double(PtrToUnsignedInt(bytes)) * 4e-7 : double(PtrToUnsignedInt(bytes)); }
