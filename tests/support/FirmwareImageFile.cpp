/*
 * Builds firmware image files in memory, from single HEX records up to the whole file. FileText
 * lays out the lines in their fixed order, takes each part's lines from PartBytes and makes a
 * flash header where the test gave none. It serves both forms of the file: DecodedText takes the
 * header bytes as they are, while FileBytes has them encoded and may then compress the result,
 * which Write puts on disk.
 */
#include "tests/support/FirmwareImageFile.h"

#include <zlib.h>

#include <cstdio>
#include <cstring>
#include <fstream>

TestFlashHeader MakeTestFlashHeader(uint32_t dataLength, uint8_t kind)
{
    TestFlashHeader header{};
    std::memcpy(header.data(), "**TIFL**", 8);
    header[8] = 0x02;
    header[9] = 0x40;
    header[10] = 0x01;
    header[11] = 0x88;
    // These run from 0x7C to 0x9F, so they lie on both sides of the limit where the encoding goes
    // from one byte to two.
    for (size_t i = 12; i < 48; ++i)
        header[i] = uint8_t(0x70 + i);   // bytes above 0x7F among them
    header[48] = 0x42;
    header[49] = kind;
    for (size_t i = 50; i < 74; ++i)
        header[i] = uint8_t(0xF0 - i);
    // The length is stored lowest byte first: 300, which is 0x12C, becomes 2C 01 00 00.
    for (int b = 0; b < 4; ++b)
        header[size_t(74 + b)] = uint8_t(dataLength >> (8 * b));
    return header;
}

std::string MakeHexRecord(uint8_t type, uint16_t address, const std::vector<uint8_t>& data)
{
    // The length field is one byte, so a record can hold at most 255 data bytes.
    std::vector<uint8_t> bytes{uint8_t(data.size()), uint8_t(address >> 8), uint8_t(address), type};
    bytes.insert(bytes.end(), data.begin(), data.end());
    unsigned sum = 0;
    for (uint8_t b : bytes)
        sum += b;
    // The checksum brings the sum of all bytes to zero modulo 256. Data 05 at address 0x0010 sums
    // to 0x16, so the checksum is 0xEA and the record ":0100100005EA".
    bytes.push_back(uint8_t(0x100 - (sum & 0xFF)));
    std::string record = ":";
    char digits[3];
    for (uint8_t b : bytes)
    {
        std::snprintf(digits, sizeof digits, "%02X", b);
        record += digits;
    }
    return record;
}

std::vector<std::string> MakeHexDataLines(size_t count, uint8_t bytesPerLine, uint32_t seed)
{
    std::vector<std::string> lines;
    uint32_t state = seed;
    for (size_t i = 0; i < count; ++i)
    {
        std::vector<uint8_t> data(bytesPerLine);
        for (uint8_t& b : data)
        {
            // The unsigned arithmetic wraps, so a seed gives the same bytes on every run.
            state = state * 1103515245u + 12345u;
            b = uint8_t(state >> 16);
        }
        // The address wraps after 64 KiB: at 16 bytes per line, record 4096 is at address 0 again.
        lines.push_back(MakeHexRecord(0, uint16_t(i * bytesPerLine), data));
    }
    return lines;
}

uint32_t TestFirmwarePart::DataBytes() const
{
    uint32_t bytes = 0;
    // Adds up the length fields without looking at the data or the record type; ":10" at the start
    // counts 16. Lines without a colon or too short to hold a length count nothing.
    for (const std::string& line : lines)
        if (line.size() >= 3 && line[0] == ':')
            bytes += uint32_t(std::stoul(line.substr(1, 2), nullptr, 16));
    return bytes;
}

namespace
{
// A header byte as the file stores it: UTF-8 of U+0000 to U+00FF.
void AppendUTF8(std::string* text, uint8_t byte)
{
    if (byte < 0x80)
        text->push_back(char(byte));
    else
    {
        // Two bytes are enough up to U+00FF: 0x88 becomes C2 88.
        text->push_back(char(0xC0 | (byte >> 6)));
        text->push_back(char(0x80 | (byte & 0x3F)));
    }
}
}   // namespace

std::string TestFirmwareImage::PartBytes(const TestFirmwarePart& part) const
{
    const std::string end = carriageReturns ? "\r\n" : "\n";
    std::string bytes;
    for (const std::string& line : part.lines)
        bytes += line + end;
    if (part.endRecord)
        bytes += ":00000001FF" + end;
    return bytes;
}

namespace
{
std::string FileText(const TestFirmwareImage& image, bool encoded)
{
    const std::string end = image.carriageReturns ? "\r\n" : "\n";
    std::string text;
    for (const std::string& line : image.comments)
        text += line + end;
    for (const std::string& line : image.ignored)
        text += line + end;
    // A size given by the test is written as it stands, so it may disagree with the part.
    // Otherwise it counts the part's lines with their line ends, but not the flash header.
    const auto size = [&](const std::string& given, const TestFirmwarePart& part) {
        return given.empty() ? std::to_string(image.PartBytes(part).size()) : given;
    };
    text += "FirmwareVersion: " + image.systemVersion + end;
    text += "PennaroVersion: " + image.pennaroVersion + end;
    text += "FirmwareOSSizeBytes: " + size(image.systemSize, image.system) + end;
    text += "PennaroSizeBytes: " + size(image.pennaroSize, image.pennaro) + end;
    // The parts follow in the opposite order to their value lines: pennaro first, then system.
    for (const TestFirmwarePart* part : {&image.pennaro, &image.system})
    {
        if (!part->written)
            continue;
        TestFlashHeader header = part->header;
        if (header == TestFlashHeader{})
            header = MakeTestFlashHeader(part->DataBytes());
        for (uint8_t byte : header)
        {
            if (encoded)
                AppendUTF8(&text, byte);
            else
                text.push_back(char(byte));
        }
        text += image.PartBytes(*part);
    }
    return text;
}
}   // namespace

std::string TestFirmwareImage::DecodedText() const { return FileText(*this, false); }

std::string TestFirmwareImage::FileBytes() const
{
    const std::string text = FileText(*this, true);
    if (!gzip)
        return text;
    // The spare 64 bytes leave room for the gzip wrapper, so a single deflate call can finish the
    // stream.
    std::string packed(compressBound(uLong(text.size())) + 64, '\0');
    z_stream stream{};
    // 15 is the largest window, and adding 16 makes zlib write a gzip wrapper instead of its own.
    deflateInit2(&stream, Z_DEFAULT_COMPRESSION, Z_DEFLATED, 15 + 16, 8, Z_DEFAULT_STRATEGY);
    stream.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(text.data()));
    stream.avail_in = uInt(text.size());
    stream.next_out = reinterpret_cast<Bytef*>(&packed[0]);
    stream.avail_out = uInt(packed.size());
    deflate(&stream, Z_FINISH);
    packed.resize(stream.total_out);
    deflateEnd(&stream);
    return packed;
}

std::string TestFirmwareImage::Write(const std::string& path) const
{
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    const std::string bytes = FileBytes();
    out.write(bytes.data(), std::streamsize(bytes.size()));
    return path;
}
