// Turns one fixed-width, big-endian sample field of the interface box's
// binary records into a double.  A binary stream keeps one converter per
// field of a record; which one a field gets depends only on the operation
// type of the channel's sensor.  Values are raw device units.
#pragma once

#include <cstdint>

class GMBLInputStreamBinaryConverter
{
public:
    explicit GMBLInputStreamBinaryConverter(int32_t type) : fType(type) {}
    virtual ~GMBLInputStreamBinaryConverter();
    GMBLInputStreamBinaryConverter(const GMBLInputStreamBinaryConverter&) = delete;
    GMBLInputStreamBinaryConverter& operator=(const GMBLInputStreamBinaryConverter&) = delete;

    // Prepares for a new collection; nothing here.
    virtual void Reset();
    // The operation type the converter was made for.
    virtual int32_t GetType() const;
    // Width of the field in bytes; 0 here.
    virtual int32_t GetByteCount() const;
    // The value of the field that starts at bytes; NaN here.
    virtual double Convert(const uint8_t* bytes) const;
    virtual void SetMode(bool flag);
    bool GetMode() const { return fMode; }

protected:
    int32_t fType;
    bool fMode = false;
};

// The operation type of the binary records' time field.
constexpr int32_t kBinaryTimeOperationType = 1;

// A new converter (the caller owns it) for the operation type: 1 time, 2, 4
// and 5 0 to 5 V, 3 -10 to 10 V, 6 motion, 7 photogate, 10 unsigned count,
// 11 signed count; null for any other type.
GMBLInputStreamBinaryConverter* MakeInputStreamBinaryConverter(int32_t type);

// Big-endian decoders: the first byte is the most significant.
uint16_t PtrToUnsignedShort(const uint8_t* bytes);
uint32_t PtrToUnsignedInt(const uint8_t* bytes);
int32_t PtrToInteger(const uint8_t* bytes);
