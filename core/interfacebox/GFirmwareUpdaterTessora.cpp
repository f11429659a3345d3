/*
 * Updates a device from one image file: ReadHexFile takes in the header and up to two parts, then
 * the dialogue methods query the device and send what is needed. The two versions in the header
 * steer the run, and a version of 0 means that its part is absent. A part is a binary flash header
 * followed by Intel HEX lines, which are checked as a whole before sending and then sent line by
 * line against acknowledgements. Reading must come first, because it fills in the versions and
 * sizes that later steps compare, announce and turn into the progress range.
 */
#include "core/interfacebox/GFirmwareUpdaterTessora.h"

#include <locale.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <iterator>
#include <limits>
#include <locale>
#include <sstream>

#include "core/app/GApplicationBrain.h"
#include "core/collection/GMBLSource.h"
#include "core/devices/GDeviceIO.h"
#include "core/foundation/GAssert.h"
#include "core/foundation/GStringTable.h"
#include "core/foundation/GTextUtils.h"
#include "core/foundation/GUtils.h"
#include "core/interfacebox/GFirmwareProgress.h"
#include "core/interfacebox/GMBLTessoraSource.h"
#include "core/interfacebox/GTessoraCommon.h"
#include "core/objects/GFileRef.h"
#include "core/objects/GMessages.h"
#include "core/objects/GMessenger.h"
#include "core/objects/GTLXStream.h"
#include "core/objects/GTLXThread.h"

namespace
{
const char kTessoraFirmwareUnit[] = "GFirmwareUpdaterTessora";

const char kTessoraFirmwareVersionKey[] = "FirmwareVersion:";
const char kTessoraPennaroVersionKey[] = "PennaroVersion:";
const char kTessoraSystemSizeKey[] = "FirmwareOSSizeBytes:";
const char kTessoraPennaroSizeKey[] = "PennaroSizeBytes:";

// What the stream gives for bytes that are not UTF-8: the data ends there.
constexpr wchar_t kFirmwareBadByteCharacter = 0xFFFD;

locale_t TessoraFirmwareCNumbers()
{
    // Made once, on first use, and kept for the life of the process, so callers must not free it.
    static const locale_t numbers = newlocale(LC_ALL_MASK, "C", locale_t(0));
    return numbers;
}

// atof in the C locale, whatever the user's.
double TessoraFirmwareAtof(const std::string& text) { return strtod_l(text.c_str(), nullptr, TessoraFirmwareCNumbers()); }

// Searches from the start again after each removal, so a key formed by the joined remains goes
// too. The key must not be empty: an empty one is found forever.
std::string RemoveEveryKey(std::string text, const std::string& key)
{
    for (size_t at = text.find(key); at != std::string::npos; at = text.find(key))
        text.erase(at, key.size());
    return text;
}

// strtol in base 0, held to the int range.
int32_t TessoraFirmwareSize(const std::string& text)
{
    // Base 0 lets the prefix choose the base: "0x10" gives 16, "010" gives 8 and "10" gives 10.
    // Text without a number gives 0.
    const long value = std::strtol(text.c_str(), nullptr, 0);
    return int32_t(std::clamp<long>(value, std::numeric_limits<int32_t>::min(), std::numeric_limits<int32_t>::max()));
}

cppstring TessoraBytesRemainingText(int64_t bytes)
{
    return ReplaceAll(GetStringByKey(L"IDSX_FIRMWAREUPDATER_BYTES_REMAINING"),
                      GetStringByKey(L"IDSX_FIRMWAREUPDATER_BYTES_REMAINING_BYTES"), std::to_wstring(bytes));
}

int IntelHexDigit(uint8_t c)
{
    if (c >= '0' && c <= '9')
        return c - '0';
    if (c >= 'A' && c <= 'F')
        return c - 'A' + 10;
    if (c >= 'a' && c <= 'f')
        return c - 'a' + 10;
    return -1;
}

// One record's characters (without its line end): ':', then pairs of hex
// digits, the first the data's byte count, the last the checksum.
bool IsSoundIntelHexRecord(const uint8_t* line, size_t length)
{
    // The shortest record has 11 characters: the colon and five bytes of two digits each. An even
    // total length means half a byte is left over.
    if (length < 11 || line[0] != ':' || (length - 1) % 2 != 0)
        return false;
    const size_t bytes = (length - 1) / 2;
    unsigned sum = 0;
    int count = -1;
    for (size_t i = 0; i < bytes; ++i)
    {
        const int high = IntelHexDigit(line[1 + 2 * i]);
        const int low = IntelHexDigit(line[2 + 2 * i]);
        if (high < 0 || low < 0)
            return false;
        const int value = high * 16 + low;
        if (i == 0)
            count = value;
        // The checksum byte is summed with the rest, so a sound record adds up to a multiple of
        // 256. For ":00000001FF" the bytes are 0, 0, 0, 1 and 255: the sum is 256, the count is 0
        // and 0 + 5 matches the five bytes.
        sum += unsigned(value);
    }
    // Count, two address bytes, the type, the data, the checksum.
    return size_t(count) + 5 == bytes && (sum & 0xFF) == 0;
}
}   // namespace

const char GFirmwareUpdaterTessora::kResetAllText[] = "\n; ResetALL ResetAll ResetAll ResetAll \n";
const char GFirmwareUpdaterTessora::kPokeText[] = ";\n";
const char GFirmwareUpdaterTessora::kFreeMemoryQuery[] = "s{201,1,0,0,83.1}\r";
const char GFirmwareUpdaterTessora::kPennaroDateQuery[] = "s{201,955,3,2}\r";
// ReadPart and AreHexRecordsSound both look for exactly this spelling. An end record with
// lower-case digits would not end a part.
const char GFirmwareUpdaterTessora::kEndOfFileRecord[] = ":00000001FF";

std::string GFirmwareUpdaterTessora::MakeBaseCodeAnnouncement(double version)
{
    std::ostringstream number;
    // The classic locale keeps a point as the decimal mark and adds no grouping, whatever the
    // global locale is. Six significant digits without trailing zeros make 2.50 read "2.5".
    number.imbue(std::locale::classic());
    number.precision(6);
    number << version;
    return "; Base code, version " + number.str() + "\n";
}

std::string GFirmwareUpdaterTessora::MakeUserImageAnnouncement(size_t bytes)
{
    return "; User image, bytes " + std::to_string(bytes) + "\n";
}

GFirmwareUpdaterTessora::GFirmwareUpdaterTessora(GMBLSource* source) : GFirmwareUpdater(source) {}

GFirmwareUpdaterTessora::~GFirmwareUpdaterTessora() = default;

uint32_t GFirmwareUpdaterTessora::SourceID() const { return source != nullptr ? source->GetID() : 0; }

// --- The image file ------------------------------------------------------------

double GFirmwareUpdaterTessora::ParseDateVersion(const std::string& text)
{
    // Works by position: characters 6 and 7 become the whole part, and the first five without
    // their points the fraction. "01.15.03" becomes "03.0115", so 3.0115, and a higher last field
    // outweighs the first two. Shorter text gives 0, which a file header uses for an absent part.
    if (text.size() < 8)
        return 0.0;
    std::string number = text.substr(6, 2) + ".";
    for (char c : text.substr(0, 5))
        if (c != '.')
            number.push_back(c);
    return TessoraFirmwareAtof(number);
}

bool GFirmwareUpdaterTessora::IsFlashImage(const FlashHeader& header)
{
    return std::memcmp(header.data(), "**TIFL**", 8) == 0 && header[10] == 0x01 && header[11] == 0x88 &&
           header[48] == 0x42 && (header[49] == 0x23 || header[49] == 0x29);
}

int32_t GFirmwareUpdaterTessora::GetFlashDataLength(const FlashHeader& header)
{
    // The length is stored low byte first: the bytes 00 10 00 00 give 0x1000, which is 4096.
    const uint32_t length = uint32_t(header[74]) | uint32_t(header[75]) << 8 | uint32_t(header[76]) << 16 |
                            uint32_t(header[77]) << 24;
    return int32_t(length);
}

// Each line needs a line feed, with an optional carriage return before it, and must be a sound
// record; a blank line fails as too short. The end record has to be there and be the last line, so
// an empty image is refused as well.
bool GFirmwareUpdaterTessora::AreHexRecordsSound(const std::vector<uint8_t>& image)
{
    size_t at = 0;
    bool ended = false;
    while (at < image.size())
    {
        if (ended)
            return false;   // a line after the end record
        const auto lineFeed = std::find(image.begin() + long(at), image.end(), uint8_t('\n'));
        if (lineFeed == image.end())
            return false;
        const size_t next = size_t(lineFeed - image.begin()) + 1;
        size_t length = next - 1 - at;
        if (length > 0 && image[at + length - 1] == '\r')
            --length;
        if (!IsSoundIntelHexRecord(image.data() + at, length))
            return false;
        ended = length == std::strlen(kEndOfFileRecord) &&
                std::memcmp(image.data() + at, kEndOfFileRecord, length) == 0;
        at = next;
    }
    return ended;
}

bool GFirmwareUpdaterTessora::ReadHexFileHeader(std::istream& stream)
{
    char buffer[kLineBufferSize];
    // An overlong line sets the stream's fail bit without the end bit and is returned as empty
    // text. Later reads then fail too, so the values after it become 0 and ReadHexFile sees the
    // failed stream.
    const auto readLine = [&]() -> std::string {
        buffer[0] = '\0';
        stream.getline(buffer, sizeof buffer);
        return stream.fail() && !stream.eof() ? std::string() : std::string(buffer);
    };
    std::string line = readLine();
    while (line.compare(0, 2, "//") == 0)
        line = readLine();
    // The loop above has already taken the first line that is not a comment. With these two, three
    // lines are passed over before the four value lines.
    readLine();
    readLine();

    // The value lines are told apart by their order alone. The key is cut out where it occurs but
    // not required, so a line with just the number gives the same value.
    systemVersion = TessoraFirmwareAtof(RemoveEveryKey(readLine(), kTessoraFirmwareVersionKey));
    std::string date = RemoveEveryKey(readLine(), kTessoraPennaroVersionKey);
    // ParseDateVersion picks characters by position, so leading spaces would shift the date. A
    // line of nothing but spaces becomes empty and gives version 0.
    date.erase(0, date.find_first_not_of(' ') == std::string::npos ? date.size() : date.find_first_not_of(' '));
    pennaroVersion = ParseDateVersion(date);
    systemSize = TessoraFirmwareSize(RemoveEveryKey(readLine(), kTessoraSystemSizeKey));
    pennaroSize = TessoraFirmwareSize(RemoveEveryKey(readLine(), kTessoraPennaroSizeKey));
    return true;
}

// Copies the flash header at the given offset, then appends lines to the image up to and including
// the end record. On success the offset is just past that record, where the next part's flash
// header starts. On false the image may hold a partial part and must not be used.
bool GFirmwareUpdaterTessora::ReadPart(const std::string& data, size_t* at, uint32_t fileSize, uint32_t* consumed,
                                       FlashHeader* header, std::vector<uint8_t>* image)
{
    // The offset is never past the end of the data, so this subtraction cannot wrap.
    if (data.size() - *at < kFlashHeaderSize)
        return false;
    std::memcpy(header->data(), data.data() + *at, kFlashHeaderSize);
    *at += kFlashHeaderSize;
    int32_t lines = 0;
    const size_t endLength = std::strlen(kEndOfFileRecord);
    for (;;)
    {
        if (*at >= data.size())
            return false;   // the data ends before a line
        const size_t start = *at;
        // A line may take up to kLineBufferSize bytes, its line feed included. Bounding it keeps
        // data without line feeds from being taken in as one huge line.
        const size_t limit = std::min(data.size(), start + kLineBufferSize);
        const size_t lineFeed = data.find('\n', start);
        const bool whole = lineFeed != std::string::npos && lineFeed < limit;
        const size_t end = whole ? lineFeed + 1 : limit;
        image->insert(image->end(), data.begin() + long(start), data.begin() + long(end));
        *consumed += uint32_t(end - start);
        *at = end;
        if (!whole)
            return false;   // the data ends inside the line, or the line is too long
        // This is reached only for a line with its line feed, so an end record cut off right after
        // its last digit counts as a failure. Characters after the record, such as a carriage
        // return, are let through here.
        if (end - start >= endLength && data.compare(start, endLength, kEndOfFileRecord) == 0)
            return true;
        ++lines;
        if (lines % 100 == 0)
        {
            // The consumed count runs on from the first part into the second, so the bar does not
            // jump back between them. It covers the lines, not the flash headers.
            GFirmwareProgress::SetStatusText(SourceID(), TessoraBytesRemainingText(int64_t(fileSize) - int64_t(*consumed)));
            GFirmwareProgress::SetStep(SourceID(), int32_t(*consumed));
        }
    }
}

bool GFirmwareUpdaterTessora::ReadHexFile(FlashHeader* pennaroHeader, std::vector<uint8_t>* pennaroImage,
                                          FlashHeader* systemHeader, std::vector<uint8_t>* systemImage)
{
    const bool given = pennaroHeader != nullptr && pennaroImage != nullptr && systemHeader != nullptr &&
                       systemImage != nullptr && source != nullptr;
    OSAssert(given, kTessoraFirmwareUnit, "ReadHexFile", __LINE__);
    if (!given)
        return false;

    // Only a plain file of the installed support folder is read.
    const cppstring name = source->GetFirmwareFileName();
    GFileRef file(OSGetSupportFolder() + name, 0);
    const bool plain = !name.empty() && name.find(L'/') == cppstring::npos && name != L"." && name != L".." &&
                       !file.OSIsSymbolicLink() && !file.OSIsDirectory();
    // The stream decodes UTF-8: header bytes from 0x80 are stored as the
    // characters U+0080 to U+00FF.
    file.SetEncoding(kFileEncodingUTF8);
    if (!plain || !file.OSOpenFStream(std::ios_base::in | std::ios_base::binary, false))
    {
        // Shown by the main thread; the update does not wait for it.
        const cppstring shown = name.empty() ? source->GetFirmwareFilePattern() : file.GetFileName();
        GMessenger record;
        record.TargetID = GetAppBrain() != nullptr ? GetAppBrain()->GetID() : 0;
        record.Message = kMsgShowMessageBox;
        // The text is put on the heap because the message is handled on another thread and may be
        // read after this function has returned.
        record.Data = new cppstring(ReplaceAll(GetStringByKey(L"IDSX_NO_FIRMWARE_FILE_FOUND"),
                                               GetStringByKey(L"IDSX_NO_FIRMWARE_FILE_FOUND_SUB"), shown));
        record.OwnsData = true;
        record.PostAsyncMessage(kTessoraFirmwareUnit, "ReadHexFile", __LINE__);
        return false;
    }

    std::string data;
    data.reserve(kPennaroReserve + kSystemReserve);
    {
        // Taken a block at a time: a character at a time costs the most.
        GTLXStream* stream = file.GetStream();
        std::wstreambuf* buffer = stream->rdbuf();
        wchar_t block[4096];
        bool ended = false;
        for (std::streamsize got = buffer->sgetn(block, 4096); got > 0 && !ended; got = buffer->sgetn(block, 4096))
        {
            const size_t before = data.size();
            data.resize(before + size_t(got));
            char* to = &data[before];
            for (std::streamsize i = 0; i < got; ++i)
            {
                // The cut keeps the characters of this block before the bad one and drops the rest
                // of the file. A part that is cut short this way makes ReadPart return false.
                if (block[i] == kFirmwareBadByteCharacter)
                {
                    data.resize(before + size_t(i));
                    ended = true;
                    break;
                }
                // Turns decoded characters back into the bytes they stand for: U+0088 becomes
                // 0x88, one of the values IsFlashImage looks for. Keeping the UTF-8 form would
                // make it two bytes and shift everything after it.
                to[i] = char(uint8_t(uint32_t(block[i]) & 0xFF));
            }
        }
    }
    // The size on disk, used for progress only. Bytes from 0x80 take two bytes there and one in
    // data, so it can be larger than data.size().
    const uint32_t fileSize = file.OSGetFileSize();
    file.OSCloseFStream();

    std::istringstream header(data);
    ReadHexFileHeader(header);
    // The parts follow the last value line directly; a header that failed
    // leaves nothing to read.
    size_t at = header.fail() ? data.size() : size_t(std::max<std::streamoff>(header.tellg(), 0));
    // The end bit without the fail bit means that the last value line ended with the data and not
    // with a line feed. Nothing follows it, so a part that the versions promise fails at its flash
    // header.
    if (header.eof())
        at = data.size();

    GFirmwareProgress::SetHeadline(SourceID(), GetStringByKey(L"IDSX_FIRMWAREUPDATER_UPDATE_READING_FILE"));
    GFirmwareProgress::SetRange(SourceID(), int32_t(std::min<uint32_t>(fileSize, INT32_MAX)));
    GFirmwareProgress::SetStep(SourceID(), 0);

    uint32_t consumed = 0;
    pennaroHeader->fill(0);
    systemHeader->fill(0);
    pennaroImage->reserve(pennaroImage->size() + kPennaroReserve);
    systemImage->reserve(systemImage->size() + kSystemReserve);
    // The order is fixed by the file: the Pennaro part comes before the system part. An absent
    // part is skipped without moving the offset, and with both versions 0 the function succeeds
    // with two empty images.
    if (pennaroVersion != 0.0 && !ReadPart(data, &at, fileSize, &consumed, pennaroHeader, pennaroImage))
        return false;
    if (systemVersion != 0.0 && !ReadPart(data, &at, fileSize, &consumed, systemHeader, systemImage))
        return false;
    return true;
}

// --- The dialogue ----------------------------------------------------------------

int32_t GFirmwareUpdaterTessora::GetProgressRange() const
{
    // Reckoned in 64 bits, because a weight times a size may not fit in 32. Setting a size to 0
    // takes that part out of the bar.
    const int64_t range = int64_t(kPennaroWeight) * pennaroSize + int64_t(kSystemWeight) * systemSize;
    return int32_t(std::clamp<int64_t>(range, 0, INT32_MAX));
}

int32_t GFirmwareUpdaterTessora::GetCommandTries(int32_t timeout) const
{
    // The timeout is in seconds and one try is reckoned in milliseconds: if the two times add up
    // to 100, a timeout of 30 gives 300 tries. The check avoids a division by zero, and 0 tries
    // makes the command fail after it is written.
    return pollTime + kSettleAfterCommand > 0 ? timeout * 1000 / (pollTime + kSettleAfterCommand) : 0;
}

int32_t GFirmwareUpdaterTessora::GetReplyLineTries(int32_t timeout) const
{
    return pollTime + 1 > 0 ? timeout * 1000 / (pollTime + 1) : 0;
}

// On entry count holds the number of bytes expected, on return the number received. With anyReply
// the first bytes end the wait; otherwise it goes on until the expected number is there. When
// tries run out the result is false, but reply still holds what came, and QueryFreeMemory and
// QueryPennaroVersion make use of that.
bool GFirmwareUpdaterTessora::SendCommand(const std::string& text, bool anyReply, std::string* reply, int32_t* count,
                                          int32_t timeout, bool poke)
{
    GDeviceIO* device = source != nullptr ? source->GetDevice() : nullptr;
    std::string collected;
    const int32_t expected = count != nullptr ? *count : 0;
    const auto finish = [&](int32_t received, bool ok) {
        if (reply != nullptr)
            *reply = collected;
        if (count != nullptr)
            *count = received;
        return ok;
    };
    if (reply != nullptr)
        reply->clear();
    if (device == nullptr)
        return finish(0, false);
    device->SetTimeOut(uint32_t(pollTime));
    OSSleepMilliseconds(kSettleBeforeCommand);
    // Cleared before the write, since bytes left over from an earlier exchange would otherwise
    // count as the answer to this command.
    device->ClearIO();
    uint32_t length = uint32_t(text.size());
    const int32_t written = device->Write(reinterpret_cast<const uint8_t*>(text.data()), &length);
    OSSleepMilliseconds(kSettleAfterCommand);
    if (written != 0)
        return finish(0, false);
    const int32_t tries = GetCommandTries(timeout);
    int32_t total = 0;
    for (int32_t attempt = 0; attempt < tries; ++attempt)
    {
        if (poke)
            device->Write(kPokeText);
        OSSleepMilliseconds(kSettleAfterCommand);
        // Holds the number to the buffer's size and turns a negative answer into 0, which skips
        // the read and leads to another try.
        int32_t got = std::clamp<int32_t>(device->BytesAvailable(), 0, int32_t(kLineBufferSize));
        uint8_t buffer[kLineBufferSize];
        if (got > 0 && device->Read(buffer, &got, got) != 0)
            return finish(total, false);
        // Read changes got through its pointer, so it is bounded again before it is used as a
        // length.
        got = std::clamp<int32_t>(got, 0, int32_t(kLineBufferSize));
        total += got;
        collected.append(reinterpret_cast<const char*>(buffer), size_t(got));
        if ((anyReply && got > 0) || (!anyReply && total >= expected))
            return finish(total, true);
    }
    return finish(total, false);
}

// Succeeds once a line feed has arrived within kAcknowledgementLength bytes, and fills reply only
// then. A failed or empty read uses up one try. There is no sleep here: the number of tries is
// reckoned from the poll time that SendCommand set as the device's timeout.
bool GFirmwareUpdaterTessora::WaitForReplyLine(int32_t timeout, std::string* reply)
{
    GDeviceIO* device = source != nullptr ? source->GetDevice() : nullptr;
    if (device == nullptr)
        return false;
    const int32_t tries = GetReplyLineTries(timeout);
    int32_t remaining = kAcknowledgementLength;
    std::string collected;
    for (int32_t attempt = 0; attempt < tries; ++attempt)
    {
        uint8_t buffer[128];
        int32_t got = std::min<int32_t>(remaining, int32_t(sizeof buffer));
        if (got <= 0)
            continue;   // six bytes came without a line feed: nothing more is read
        if (device->Read(buffer, &got, got) != 0 || got <= 0)
            continue;
        got = std::min(got, remaining);
        remaining -= got;
        collected.append(reinterpret_cast<const char*>(buffer), size_t(got));
        if (collected.find('\n') != std::string::npos)
        {
            if (reply != nullptr)
                *reply = collected;
            return true;
        }
    }
    return false;
}

bool GFirmwareUpdaterTessora::SendImage(bool baseCode, const std::vector<uint8_t>& image)
{
    GDeviceIO* device = source != nullptr ? source->GetDevice() : nullptr;
    if (device == nullptr)
        return false;
    const size_t size = image.size();
    const int32_t timeout = baseCode ? 30 : 70;
    const uint32_t weight = baseCode ? kSystemWeight : kPennaroWeight;
    std::string announcement;
    if (baseCode)
    {
        announcement = MakeBaseCodeAnnouncement(systemVersion);
        // The size from the file's header gives way to the real number of bytes, here and in the
        // other branch, so that the range set below matches the steps counted while sending.
        systemSize = int32_t(std::min<size_t>(size, INT32_MAX));
    }
    else
    {
        announcement = MakeUserImageAnnouncement(size);
        pennaroSize = int32_t(std::min<size_t>(size, INT32_MAX));
    }
    GFirmwareProgress::SetStatusText(SourceID(), TessoraBytesRemainingText(int64_t(size)));
    GFirmwareProgress::SetRange(SourceID(), GetProgressRange());

    std::string reply;
    int32_t count = 0;
    // The device has to answer the announcement before the first record goes out.
    if (!SendCommand(announcement, true, &reply, &count, timeout, false))
        return false;

    size_t pos = 0;
    size_t sent = 0;
    uint32_t lineNo = 0;
    while (pos < size)
    {
        // Looked at before each line, so a stop takes effect between records and not in the middle
        // of one.
        if (!source->IsUpdatingFirmware())
            return false;   // asked to stop
        const auto lineFeed = std::find(image.begin() + long(pos), image.end(), uint8_t('\n'));
        // Without a further line feed one byte is sent at a time. An image that passed
        // AreHexRecordsSound ends in a line feed and does not get here.
        const size_t end = lineFeed == image.end() ? pos + 1 : size_t(lineFeed - image.begin()) + 1;
        uint32_t length = uint32_t(end - pos);
        if (device->Write(image.data() + pos, &length) != 0)
            return false;
        sent += end - pos;
        // Not reset here, so the system part goes on where the Pennaro part stopped. A line of 45
        // bytes moves the bar by 45 times the part's weight.
        progressDone += weight * uint32_t(end - pos);
        if (lineNo % 100 == 0)
        {
            GFirmwareProgress::SetStatusText(SourceID(), TessoraBytesRemainingText(int64_t(size - sent)));
            GFirmwareProgress::SetStep(SourceID(), int32_t(std::min<uint32_t>(progressDone, INT32_MAX)));
        }
        ++lineNo;
        pos = end;
        // Since pos has already moved on, a missing answer after the last line is accepted, though
        // the wait for it still runs its course. After an earlier line it ends the transfer.
        if (!WaitForReplyLine(timeout, &reply) && pos < size)
        {
            GFirmwareProgress::SetStatusText(SourceID(),
                                             GetStringByKey(L"IDSX_FIRMWAREUPDATER_STATUS_ERROR_WRITING"));
            return false;
        }
        OSThreadSleep();
    }
    return true;
}

bool GFirmwareUpdaterTessora::ResetAll()
{
    std::string reply;
    int32_t count = 0;
    // Pokes the device before each look for an answer; whatever bytes come back count as success.
    return SendCommand(kResetAllText, true, &reply, &count, 30, true);
}

int32_t GFirmwareUpdaterTessora::QueryFreeMemory()
{
    std::string reply;
    int32_t count = 117;
    // The result is not looked at, because the parsing below decides: a reply with fewer than two
    // values gives 0 free memory.
    SendCommand(kFreeMemoryQuery, false, &reply, &count, 30, false);
    std::vector<double> values;
    if (const char* record = FindStartOfBlock(reply.c_str()))
        ParseBlockValues(record, &values);
    if (values.size() < 2 || !std::isfinite(values.back()))
        return 0;
    // Clamped before the cast, since converting a double outside the int range is undefined. The
    // check above has already turned away NaN, which a clamp would let through.
    return int32_t(std::clamp<double>(std::trunc(values.back()), std::numeric_limits<int32_t>::min(),
                                      std::numeric_limits<int32_t>::max()));
}

double GFirmwareUpdaterTessora::QueryPennaroVersion()
{
    std::string reply;
    int32_t count = 0;
    SendCommand(kPennaroDateQuery, true, &reply, &count, 30, false);
    // The date is the eight characters after the first colon, or the first eight when there is
    // none. An empty or short reply gives version 0, which is older than a dated image, so the
    // update goes ahead.
    const size_t colon = reply.find(':');
    const size_t from = colon == std::string::npos ? 0 : colon + 1;
    return ParseDateVersion(reply.substr(from, 8));
}

void GFirmwareUpdaterTessora::RefuseDamagedImage()
{
    GFirmwareProgress::SetStatusText(SourceID(), GetStringByKey(L"IDSX_FIRMWAREUPDATER_IMAGE_DAMAGED"));
}

bool GFirmwareUpdaterTessora::UpdatePennaro(const FlashHeader& header, const std::vector<uint8_t>& image)
{
    if (!IsFlashImage(header))
        return false;
    // Only sound records are sent to the box.
    if (!AreHexRecordsSound(image))
    {
        RefuseDamagedImage();
        return false;
    }
    GFirmwareProgress::SetHeadline(SourceID(), GetStringByKey(L"IDSX_FIRMWAREUPDATER_UPDATE_PENNARO"));
    const int32_t freeMemory = QueryFreeMemory();
    const int32_t half = GetFlashDataLength(header) / 2;
    // Free memory must be more than half the length in the flash header. For a length of 200000,
    // 100000 free is refused and 100001 is enough.
    if (freeMemory <= half)
        return false;
    if (!SendImage(false, image))
        return false;
    GFirmwareProgress::SetStatusText(SourceID(), GetStringByKey(L"IDSX_FIRMWAREUPDATER_WAITING_FOR_PENNARO"));
    // A fixed wait after the last record, before a system update may reset the device. Nothing is
    // read back, so true means that the image was sent.
    OSSleepMilliseconds(kPennaroStoreWait);
    return true;
}

bool GFirmwareUpdaterTessora::UpdateOperatingSystem(const FlashHeader& header, const std::vector<uint8_t>& image)
{
    if (!IsFlashImage(header))
        return false;
    if (!AreHexRecordsSound(image))
    {
        RefuseDamagedImage();
        return false;
    }
    GFirmwareProgress::SetHeadline(
        SourceID(), ReplaceAll(GetStringByKey(L"IDSX_FIRMWAREUPDATER_UPDATE_TYPE_FIRMWARE"),
                               GetStringByKey(L"IDSX_FIRMWAREUPDATER_UPDATE_TYPE_FIRMWARE_SUB"),
                               source->GetSourceDescription(false)));
    const int32_t portType = source->GetPortType();
    // The reset must be answered before the base code is announced; without an answer no part of
    // the image is sent.
    if (!ResetAll())
        return false;
    bool ok = SendImage(true, image);
    // On port type 2 a finished transfer is the success. On other ports the device must also
    // answer a connection test with 0 within kConnectionTests tries, or the update counts as
    // failed although the whole image went out.
    if (ok && portType != 2)
    {
        GFirmwareProgress::SetHeadline(SourceID(), GetStringByKey(L"IDSX_FIRMWAREUPDATER_SERIAL_MSG"));
        ok = false;
        for (int test = 0; test < kConnectionTests; ++test)
        {
            if (source->MBLTestConnection() == 0)
            {
                ok = true;
                break;
            }
            OSSleepMilliseconds(kConnectionTestWait);
        }
    }
    return ok;
}

int32_t GFirmwareUpdaterTessora::DoFirmwareUpdate()
{
    std::vector<uint8_t> pennaroImage;
    std::vector<uint8_t> systemImage;
    pennaroImage.reserve(kPennaroReserve);
    systemImage.reserve(kSystemReserve);
    FlashHeader pennaroHeader{};
    FlashHeader systemHeader{};
    // A file that can't be read or is cut short gives 1 before the device is spoken to, whichever
    // part was at fault.
    if (!ReadHexFile(&pennaroHeader, &pennaroImage, &systemHeader, &systemImage))
        return 1;

    auto* box = dynamic_cast<GMBLTessoraSource*>(source);
    OSAssert(box != nullptr, kTessoraFirmwareUnit, "DoFirmwareUpdate", __LINE__);
    if (box == nullptr)
        return 1;
    // Both calls come before the version query, the first command of the dialogue.
    box->WakeInterface();
    box->PowerAlwaysOn();

    GFirmwareProgress::SetHeadline(SourceID(), GetStringByKey(L"IDSX_FIRMWAREUPDATER_CHECKING_PENNARO"));
    GFirmwareProgress::SetStep(SourceID(), 0);

    int32_t result = 0;
    if (pennaroVersion != 0.0)
    {
        // An equal version counts as up to date: 3.0115 on the device skips an image of 3.0115,
        // while one of 4.0101 is sent. The size of 0 leaves the skipped part out of the progress
        // range.
        if (QueryPennaroVersion() >= pennaroVersion)
            pennaroSize = 0;
        else
            result = UpdatePennaro(pennaroHeader, pennaroImage) ? 0 : 2;
    }
    else
        pennaroSize = 0;
    // Runs even after a failed Pennaro update. A failure here replaces a 2 with 1, while a success
    // leaves the 2 in place.
    if (systemVersion != 0.0 && !UpdateOperatingSystem(systemHeader, systemImage))
        result = 1;
    return result;
}
