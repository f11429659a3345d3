// The 128-byte memory record of a smart sensor: identity, sampling hints,
// display range and three calibration pages, closed by a checksum byte.
// Multi-byte values are little-endian in the device form; in the host form
// floats and 16-bit words are in the host's order and HighestValidCalPage is
// at most 2.  Character fields hold UTF-8 padded with zero bytes; a text
// that fills its field has no terminating zero.
#pragma once

#include <cstddef>
#include <cstdint>

#include "core/foundation/cppstring.h"

#pragma pack(push, 1)
// One calibration page (19 bytes).
struct DDSCalibrationPage
{
    float CalibrationCoefficientA = 0.0f;   // K0
    float CalibrationCoefficientB = 0.0f;   // K1
    float CalibrationCoefficientC = 0.0f;   // K2
    char Units[7] = {};
};

struct DDSRecord
{
    static constexpr size_t kSize = 128;
    static constexpr size_t kPageCount = 3;

    uint8_t MemMapVersion = 0;                     // 0
    uint8_t SensorNumber = 0;                      // 1: the auto-ID number
    uint8_t SerialNumber[3] = {};                  // 2: 24 bits, byte 2 lowest
    uint8_t LotCode[2] = {};                       // 5: BCD year, 6: BCD week
    uint8_t ManufacturerID = 0;                    // 7
    char SensorLongName[20] = {};                  // 8
    char SensorShortName[12] = {};                 // 28
    uint8_t Uncertainty = 0;                       // 40
    uint8_t SignificantFiguresAndPrecision = 0;    // 41: high and low nibble
    uint8_t CurrentRequirement = 0;                // 42
    uint8_t Averaging = 0;                         // 43
    float MinSamplePeriod = 0.0f;                  // 44, seconds
    float TypSamplePeriod = 0.0f;                  // 48, seconds
    uint16_t TypNumberofSamples = 0;               // 52
    uint16_t WarmUpTime = 0;                       // 54
    uint8_t ExperimentType = 0;                    // 56
    uint8_t OperationType = 0;                     // 57
    int8_t CalibrationEquation = 0;                // 58: equation type
    float YminValue = 0.0f;                        // 59
    float YmaxValue = 0.0f;                        // 63
    uint8_t Yscale = 0;                            // 67: axis ticks
    uint8_t HighestValidCalPage = 0;               // 68: 0 to 2
    uint8_t ActiveCalPage = 0;                     // 69
    DDSCalibrationPage CalibrationPages[kPageCount];   // 70, 89, 108
    uint8_t Checksum = 0;                          // 127: XOR of bytes 0 to 126

    uint8_t* Bytes() { return reinterpret_cast<uint8_t*>(this); }
    const uint8_t* Bytes() const { return reinterpret_cast<const uint8_t*>(this); }
    uint8_t GetSignificantFigures() const { return uint8_t(SignificantFiguresAndPrecision >> 4); }
    uint8_t GetPrecision() const { return uint8_t(SignificantFiguresAndPrecision & 0x0F); }
    uint32_t GetSerialNumber() const
    {
        return uint32_t(SerialNumber[0]) | uint32_t(SerialNumber[1]) << 8 | uint32_t(SerialNumber[2]) << 16;
    }
};
#pragma pack(pop)

static_assert(sizeof(DDSCalibrationPage) == 19, "a calibration page is 19 bytes");
static_assert(sizeof(DDSRecord) == DDSRecord::kSize, "the record is 128 bytes");

// The XOR of bytes 0 to 126; a missing record fails an assertion.
uint8_t CalculateDDSDataChecksum(const DDSRecord* record);
// The strict test: not all 128 bytes equal and byte 127 is the checksum.
// The lenient test also takes its complement or its bit reversal, and
// failing those a batch code that reads as BCD.  A failure is traced.
bool VerifyDDSChecksum(const DDSRecord* record, bool strict);
// Whether byte 127 is the lenient test's checksum (the checksum, its
// complement or its bit reversal) of a record whose bytes are not all equal.
bool DDSChecksumMatches(const DDSRecord* record);
// The trace line of a record whose checksum does not match.
void TraceDDSChecksumFailure(const DDSRecord* record, const char* function, int line);
// Copies the record and decodes its multi-byte fields.  A page index above 2
// becomes 2 in the host copy.
void ConvertDDSRecordFromDevice(DDSRecord* host, const DDSRecord* device);
// Copies the record, encodes its multi-byte fields, stamps the batch code
// when asked and stores the checksum in byte 127; returns the checksum.
uint8_t ConvertDDSRecordToDevice(DDSRecord* device, const DDSRecord* host, bool stampLotCode);
// The week and year of the local time now, as BCD.
void StampDDSLotCode(uint8_t* week, uint8_t* year);
// Writes the printable ASCII of the text into a field of length bytes: in
// parentheses when they fit, else after a blank when that fits, else cut.
void CopyStringToDDSField(const cppstring& text, char* field, size_t length);
// The text of a character field: at most length bytes, up to the first zero
// byte, read as UTF-8 with every ill-formed part replaced by U+FFFD.
cppstring ReadDDSTextField(const char* field, size_t length);
