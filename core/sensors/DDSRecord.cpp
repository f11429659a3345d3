#include "core/sensors/DDSRecord.h"

#include <cstddef>
#include <cstring>
#include <ctime>
#include <string>

#include "core/foundation/GAssert.h"
#include "core/foundation/GStringTable.h"
#include "core/foundation/GTextUtils.h"
#include "core/foundation/GTrace.h"
#include "core/foundation/GUtils.h"

namespace
{
constexpr size_t kFloatOffsets[] = {44, 48, 59, 63};
constexpr size_t kWordOffsets[] = {52, 54};
constexpr size_t kFirstPageOffset = 70;
constexpr size_t kPageSize = 19;
constexpr uint8_t kHighestPage = 2;

// The 32 bits at the offset read little-endian, stored back as a host float.
void DecodeFloat(uint8_t* bytes, size_t offset)
{
    const uint32_t bits = uint32_t(bytes[offset]) | uint32_t(bytes[offset + 1]) << 8 |
                          uint32_t(bytes[offset + 2]) << 16 | uint32_t(bytes[offset + 3]) << 24;
    float value = 0.0f;
    std::memcpy(&value, &bits, sizeof value);
    std::memcpy(bytes + offset, &value, sizeof value);
}

void EncodeFloat(uint8_t* bytes, size_t offset)
{
    float value = 0.0f;
    std::memcpy(&value, bytes + offset, sizeof value);
    uint32_t bits = 0;
    std::memcpy(&bits, &value, sizeof bits);
    for (size_t i = 0; i < 4; ++i)
        bytes[offset + i] = uint8_t(bits >> (8 * i));
}

void DecodeWord(uint8_t* bytes, size_t offset)
{
    const uint16_t value = uint16_t(bytes[offset] | bytes[offset + 1] << 8);
    std::memcpy(bytes + offset, &value, sizeof value);
}

void EncodeWord(uint8_t* bytes, size_t offset)
{
    uint16_t value = 0;
    std::memcpy(&value, bytes + offset, sizeof value);
    bytes[offset] = uint8_t(value);
    bytes[offset + 1] = uint8_t(value >> 8);
}

// The number of valid pages; a page index above 2 is clamped in the record.
size_t CountPages(DDSRecord* record)
{
    if (record->HighestValidCalPage > kHighestPage)
        record->HighestValidCalPage = kHighestPage;
    return size_t(record->HighestValidCalPage) + 1;
}

void ConvertPages(uint8_t* bytes, size_t count, void (*convert)(uint8_t*, size_t))
{
    for (size_t page = 0; page < count; ++page)
        for (size_t k = 0; k < 3; ++k)
            convert(bytes, kFirstPageOffset + kPageSize * page + 4 * k);
}

uint8_t ReverseBits(uint8_t value)
{
    uint8_t reversed = 0;
    for (int bit = 0; bit < 8; ++bit)
        if (value & (1u << bit))
            reversed = uint8_t(reversed | (0x80u >> bit));
    return reversed;
}

bool AllBytesEqual(const uint8_t* bytes)
{
    for (size_t i = 1; i < DDSRecord::kSize; ++i)
        if (bytes[i] != bytes[0])
            return false;
    return true;
}

bool IsBCDLotCode(const uint8_t* bytes)
{
    const uint8_t year = bytes[5];
    const uint8_t week = bytes[6];
    return (year >> 4) <= 9 && (year & 0x0F) <= 9 && (week >> 4) <= 5 && (week & 0x0F) <= 9;
}

uint8_t ToBCD(int value) { return uint8_t(((value / 10) % 10) << 4 | (value % 10)); }
}   // namespace

uint8_t CalculateDDSDataChecksum(const DDSRecord* record)
{
    if (!OSAssert(record != nullptr, "GMBLSensor", "CalculateDDSDataChecksum", __LINE__))
        return 0;
    const uint8_t* bytes = record->Bytes();
    uint8_t sum = 0;
    for (size_t i = 0; i + 1 < DDSRecord::kSize; ++i)
        sum = uint8_t(sum ^ bytes[i]);
    return sum;
}

bool DDSChecksumMatches(const DDSRecord* record)
{
    const uint8_t sum = CalculateDDSDataChecksum(record);
    if (record == nullptr)
        return false;
    const uint8_t* bytes = record->Bytes();
    const uint8_t stored = bytes[DDSRecord::kSize - 1];
    return !AllBytesEqual(bytes) && (stored == sum || stored == uint8_t(sum ^ 0xFF) || stored == ReverseBits(sum));
}

void TraceDDSChecksumFailure(const DDSRecord* record, const char* function, int line)
{
    const uint8_t sum = CalculateDDSDataChecksum(record);
    if (record == nullptr)
        return;
    const uint8_t stored = record->Bytes()[DDSRecord::kSize - 1];
    Trace(L"DDS CHECKSUM FAILED\nmy checksum value : 0x" + ConvertNumberToLowerHexString(sum) +
              L"\nSensors's checksum value : 0x" + ConvertNumberToLowerHexString(stored),
          "GMBLSensor", function, line);
}

bool VerifyDDSChecksum(const DDSRecord* record, bool strict)
{
    const uint8_t sum = CalculateDDSDataChecksum(record);
    if (record == nullptr)
        return false;
    const uint8_t* bytes = record->Bytes();
    const uint8_t stored = bytes[DDSRecord::kSize - 1];
    bool passes = false;
    if (strict)
        passes = !AllBytesEqual(bytes) && stored == sum;
    else
        passes = DDSChecksumMatches(record) || IsBCDLotCode(bytes);
    if (!passes)
        TraceDDSChecksumFailure(record, "VerifyDDSChecksum", __LINE__);
    return passes;
}

void ConvertDDSRecordFromDevice(DDSRecord* host, const DDSRecord* device)
{
    if (!OSAssert(host != nullptr && device != nullptr, "GMBLSensor", "ConvertDDSRecordFromDevice", __LINE__))
        return;
    std::memmove(host->Bytes(), device->Bytes(), DDSRecord::kSize);
    uint8_t* bytes = host->Bytes();
    for (size_t offset : kFloatOffsets)
        DecodeFloat(bytes, offset);
    for (size_t offset : kWordOffsets)
        DecodeWord(bytes, offset);
    ConvertPages(bytes, CountPages(host), DecodeFloat);
}

uint8_t ConvertDDSRecordToDevice(DDSRecord* device, const DDSRecord* host, bool stampLotCode)
{
    if (!OSAssert(device != nullptr && host != nullptr, "GMBLSensor", "ConvertDDSRecordToDevice", __LINE__))
        return 0;
    std::memmove(device->Bytes(), host->Bytes(), DDSRecord::kSize);
    uint8_t* bytes = device->Bytes();
    for (size_t offset : kFloatOffsets)
        EncodeFloat(bytes, offset);
    for (size_t offset : kWordOffsets)
        EncodeWord(bytes, offset);
    ConvertPages(bytes, CountPages(device), EncodeFloat);
    if (stampLotCode)
        StampDDSLotCode(&bytes[6], &bytes[5]);
    const uint8_t sum = CalculateDDSDataChecksum(device);
    bytes[DDSRecord::kSize - 1] = sum;
    return sum;
}

void StampDDSLotCode(uint8_t* week, uint8_t* year)
{
    const time_t now = OSGetTime();
    const struct tm* local = OSLocalTime(&now);
    if (local == nullptr)
        return;
    const int yearDigits = local->tm_year % 100;
    const int weekNumber = local->tm_yday / 7 + 1;
    if (year != nullptr)
        *year = ToBCD(yearDigits < 0 ? yearDigits + 100 : yearDigits);
    if (week != nullptr)
        *week = ToBCD(weekNumber);
}

void CopyStringToDDSField(const cppstring& text, char* field, size_t length)
{
    if (field == nullptr || length == 0)
        return;
    std::string s = ConvertWideToUTF8(KeepPrintableASCII(text));
    if (!s.empty())
    {
        if (s.size() + 2 <= length)
            s = "(" + s + ")";
        else if (s.size() + 1 <= length)
            s = ConvertWideToUTF8(GetStringByKey(L"IDSX_SPACE")) + s;
    }
    for (size_t i = 0; i < length; ++i)
        field[i] = i < s.size() ? s[i] : '\0';
}

cppstring ReadDDSTextField(const char* field, size_t length)
{
    if (field == nullptr)
        return cppstring();
    return ConvertUTF8BufferToWide(field, length);
}
