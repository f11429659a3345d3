// Interface-box firmware image files made by the tests: comment lines, three
// ignored lines, the four value lines, then per part a 78-byte flash header
// (its bytes from 0x80 stored as UTF-8 of U+0080 to U+00FF) and Intel HEX
// lines ending with the end-of-file record; with carriage returns or not,
// gzip-compressed or not.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <vector>

typedef std::array<uint8_t, 78> TestFlashHeader;

// A flash header that passes the header test, holding the data length.
TestFlashHeader MakeTestFlashHeader(uint32_t dataLength, uint8_t kind = 0x23);
// One Intel HEX record (without line end), its checksum right.
std::string MakeHexRecord(uint8_t type, uint16_t address, const std::vector<uint8_t>& data);
// count data records of bytesPerLine bytes each, contents from the seed.
std::vector<std::string> MakeHexDataLines(size_t count, uint8_t bytesPerLine = 16, uint32_t seed = 1);

struct TestFirmwarePart
{
    bool written = true;             // the header and lines are in the file
    bool endRecord = true;           // ":00000001FF" after the lines
    TestFlashHeader header{};        // all zero: MakeTestFlashHeader(data bytes)
    std::vector<std::string> lines;  // without line ends
    // The data bytes of the lines' records.
    uint32_t DataBytes() const;
};

struct TestFirmwareImage
{
    std::vector<std::string> comments{"// Interface box operating system (test)"};
    std::vector<std::string> ignored{"Tessora", "Base code", "Test image"};
    std::string systemVersion = "6.0627";       // after "FirmwareVersion: "
    std::string pennaroVersion = "06.15.07";    // after "PennaroVersion: "
    std::string systemSize;                     // empty: the image's bytes
    std::string pennaroSize;
    TestFirmwarePart pennaro;
    TestFirmwarePart system;
    bool carriageReturns = false;
    bool gzip = false;

    // The part's lines as the reader keeps them (each with its line end).
    std::string PartBytes(const TestFirmwarePart& part) const;
    // The decoded file text (header bytes as the reader sees them).
    std::string DecodedText() const;
    // The bytes on disk (UTF-8, gzip when asked).
    std::string FileBytes() const;
    // Writes the file; its path.
    std::string Write(const std::string& path) const;
};
