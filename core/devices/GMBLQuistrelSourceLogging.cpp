/*
 * Lists and deletes the runs a remote unit has logged, and keeps the column descriptions of those
 * runs, called headers, as text in the unit's nonvolatile memory. Each enumerated run carries the
 * ID of its header, which links the two stores. GetRemoteControlHeaders checks the stored block
 * and has ReadHeadersText parse it, while WriteRemoteControlHeaders builds the same layout from
 * WriteHeadersText. That layout is 16-bit characters, low byte first, then a zero character and a
 * 16-bit checksum. DeleteRemoteRuns works on both stores: after a deletion it drops headers that
 * no unselected run names, so its run and header ID lists must share one index order.
 */
#include <algorithm>
#include <set>
#include <sstream>

#include "core/collection/GMBLBrain.h"
#include "core/devices/GMBLQuistrelSource.h"
#include "core/dialogs/GMessageBox.h"
#include "core/foundation/GAssert.h"
#include "core/foundation/GStringTable.h"
#include "core/foundation/GTextUtils.h"
#include "core/foundation/GTrace.h"
#include "core/foundation/GUtils.h"
#include "core/sensors/GMBLSensorMap.h"
#include "core/sensors/SensorRecord.h"

namespace
{
const char kQuistrelLoggingFile[] = "GMBLQuistrelSourceLogging";
const uint8_t kQuistrelLoggingCmdRunParameters = 47;
const uint8_t kQuistrelLoggingCmdRunList = 48;
const uint8_t kQuistrelLoggingCmdDelete = 49;
const uint32_t kQuistrelLoggingCommandTimeoutMs = 2000;
const uint32_t kQuistrelLoggingBlockTimeoutMs = 10000;
// One count byte and then 4 bytes per run, which leaves room for (81 - 1) / 4 = 20 entries.
const uint32_t kQuistrelLoggingRunListSize = 81;
// The last field EnumerateRemoteRuns reads is the 4-byte header ID at offset 26, so a usable block
// has to reach byte 30.
const uint32_t kQuistrelLoggingParameterBlockSize = 30;
const int32_t kQuistrelLoggingMainMemory = -1;
const double kQuistrelLoggingVersion = 1.1;

// An unsigned decimal count, held to 32 bits; anything else as
// ConvertStringToInt reads it, never below 0.
uint64_t QuistrelLoggingReadCount(const cppstring& line)
{
    // Blanks are trimmed at both ends first, so that a count with stray spaces or tabs still
    // passes the digits-only test.
    size_t first = 0, last = line.size();
    while (first < last && (line[first] == L' ' || line[first] == L'\t'))
        ++first;
    while (last > first && (line[last - 1] == L' ' || line[last - 1] == L'\t'))
        --last;
    if (first < last && std::all_of(line.begin() + first, line.begin() + last, [](wchar_t c) {
            return c >= L'0' && c <= L'9';
        }))
    {
        uint64_t value = 0;
        // The limit is applied after every digit, so value * 10 + 9 can never overflow 64 bits.
        // For example, 99999999999 ends at 4294967295 instead of wrapping to a small count.
        for (size_t i = first; i < last; ++i)
            value = std::min<uint64_t>(value * 10 + uint64_t(line[i] - L'0'), 0xFFFFFFFFull);
        return value;
    }
    // Empty, signed or mixed text ends up here. Negative results are raised to 0 before the cast,
    // which would otherwise turn them into enormous loop counts.
    return uint64_t(std::max(0, ConvertStringToInt(line)));
}

// Common starting point for the time column and the sensor columns; the caller adds names, units,
// calibration and the role flags.
RemoteColumnInfo QuistrelLoggingDefaultColumn()
{
    RemoteColumnInfo column;
    column.precisionDecimal = true;
    column.precision = 3;
    column.ppInterval = 1;
    return column;
}
}   // namespace

// --- Run list ------------------------------------------------------------------------------

bool GMBLQuistrelSource::EnumerateRemoteRuns(std::vector<int32_t>* runIDs, std::vector<int32_t>* points,
                                             std::vector<std::vector<int32_t>>* channels,
                                             std::vector<double>* periods, std::vector<int32_t>* headerIDs)
{
    // The five outputs are parallel: index i describes the same run in each. They are emptied
    // before the first command, but a failure in the middle of the loop returns false with the
    // earlier runs still in them, so the contents count only when the result is true.
    if (!OSAssert(runIDs != nullptr && points != nullptr && channels != nullptr && periods != nullptr &&
                      headerIDs != nullptr,
                  kQuistrelLoggingFile, "EnumerateRemoteRuns", __LINE__))
        return false;
    runIDs->clear();
    points->clear();
    channels->clear();
    periods->clear();
    headerIDs->clear();

    const uint8_t listParameters[2] = {0x00, 0x14};
    uint8_t list[kQuistrelLoggingRunListSize] = {};
    uint32_t listLength = sizeof(list);
    if (SendCmdAndGetResponse(kQuistrelLoggingCmdRunList, listParameters, 2, list, &listLength,
                              kQuistrelLoggingCommandTimeoutMs, static_cast<const bool*>(nullptr)) != 0 ||
        listLength < 1)
        return false;
    // Only the entries the reply carries, and no more than the unit keeps.
    const uint32_t carried = std::min<uint32_t>(listLength, kQuistrelLoggingRunListSize);
    // The reply is at least 1 byte here, so the subtraction can't wrap. Integer division drops an
    // entry that was cut off: a 10-byte reply that announces 3 runs carries (10 - 1) / 4 = 2 whole
    // ones, and 2 are read.
    const uint32_t count = std::min({uint32_t(list[0]), uint32_t(kMaxLoggedRuns), (carried - 1) / 4});
    if (count != list[0])
        Trace(L"Run list announces " + ConvertLongToString(list[0]) + L" runs but carries " +
                  ConvertLongToString(int32_t(count)) + L" on " + GetSourceDescription(false),
              kQuistrelLoggingFile, "EnumerateRemoteRuns", __LINE__);

    for (uint32_t i = 0; i < count; ++i)
    {
        uint8_t block[kQuistrelLoggingParameterBlockSize] = {};
        uint32_t length = sizeof(block);
        // The 4 bytes of list entry i, starting at 1 + 4 * i, go back to the unit unchanged to ask
        // for that run's parameters. One refused or short block fails the whole enumeration.
        if (SendCmdAndGetResponse(kQuistrelLoggingCmdRunParameters, list + 1 + 4 * i, 4, block, &length,
                                  kQuistrelLoggingCommandTimeoutMs, static_cast<const bool*>(nullptr)) != 0 ||
            length < kQuistrelLoggingParameterBlockSize)
            return false;
        // The fields sit at fixed offsets in the block, the multi-byte ones little-endian: run ID
        // at 0, point count at 10, channel mask at 18, period at 22, header ID at 26.
        runIDs->push_back(int32_t(GetLE32(block)));
        points->push_back(int32_t(GetLE32(block + 10)));
        channels->push_back(ComputeIndexesFromChannelMask(block[18]));
        // The unit gives the period as a number of ticks, which the tick length turns into time.
        periods->push_back(double(GetLE32(block + 22)) * GetMeasurementTick());
        headerIDs->push_back(int32_t(GetLE32(block + 26)));
    }
    OSAssert(runIDs->size() == points->size() && points->size() == channels->size() &&
                 channels->size() == periods->size() && periods->size() == headerIDs->size(),
             kQuistrelLoggingFile, "EnumerateRemoteRuns", __LINE__);
    return true;
}

// --- Control headers -----------------------------------------------------------------------

RemoteControlHeader GMBLQuistrelSource::MakeDefaultControlHeader()
{
    // ID 0 belongs to this built-in header; GetNewHeaderID starts at 1 and so never hands it out.
    RemoteControlHeader header;
    header.headerID = 0;
    RemoteColumnInfo time = QuistrelLoggingDefaultColumn();
    time.name = GetStringByKey(L"IDSX_TIME");
    time.shortName = GetStringByKey(L"IDSX_SHORT_TIME");
    time.units = GetStringByKey(L"IDSX_SECONDS");
    time.isTime = true;
    time.isIndependent = true;
    header.columns.push_back(time);
    // The order matters: the overload that takes channels finds a sensor's column by position,
    // with time at index 0 and channel 3 at index 1. A sensor added or moved here shifts that
    // mapping.
    for (const wchar_t* sensor : {L"GPS_ALT", L"QSX-3DY", L"QSX-3DX", L"QSX-3DZ", L"QSX-FS"})
    {
        RemoteColumnInfo column = QuistrelLoggingDefaultColumn();
        OSAssert(GetColumnNameEtcFromSensorName(sensor, &column.name, &column.shortName, &column.units),
                 kQuistrelLoggingFile, "MakeDefaultControlHeader", __LINE__);
        // The unit logs volts: the sensor's default calibration makes them
        // the units the column names.
        SensorRecord entry;
        // A sensor without a record still gets its column, with the equation type and coefficients
        // that a fresh RemoteColumnInfo has.
        if (GetSensorRecordByName(sensor, &entry))
        {
            const CalibrationRecord calibration = entry.GetDefaultCalibration(0);
            column.equationType = calibration.EquationType;
            // Copies at most three coefficients, and fewer when the calibration holds fewer; the
            // remaining ones keep their initial values.
            for (size_t k = 0; k < 3 && k < calibration.Coefficients.size(); ++k)
                column.coefficients[k] = calibration.Coefficients[k];
        }
        column.isDependent = true;
        header.columns.push_back(column);
    }
    return header;
}

// Cuts the default header down to the given channels. Time is always kept, and channel c takes
// column c - 2, so 3 picks GPS_ALT and 7 picks QSX-FS. With six columns in the full header,
// channels outside 3 to 7 are skipped. The columns follow the order of the list, and a repeated
// channel repeats its column.
RemoteControlHeader GMBLQuistrelSource::MakeDefaultControlHeader(const std::vector<int32_t>& channels)
{
    const RemoteControlHeader all = MakeDefaultControlHeader();
    RemoteControlHeader header;
    header.headerID = all.headerID;
    header.columns.push_back(all.columns.front());
    for (int32_t channel : channels)
        if (channel >= 3 && size_t(channel - 2) < all.columns.size())
            header.columns.push_back(all.columns[size_t(channel - 2)]);
    return header;
}

// Fills the list from the unit and, given a valid pointer, always leaves at least one header in
// it: whatever keeps stored text from being read or parsed leads to the default header at the end.
// DeleteRemoteRuns relies on that.
void GMBLQuistrelSource::GetRemoteControlHeaders(std::vector<RemoteControlHeader>* headers)
{
    if (!OSAssert(headers != nullptr, kQuistrelLoggingFile, "GetRemoteControlHeaders", __LINE__))
        return;
    headers->clear();
    const uint32_t size = GetMaxNonVolatileMemAddr(kQuistrelLoggingMainMemory);
    std::vector<uint8_t> block(size, 0);
    cppstring text;
    bool hasText = false;
    if (ReadNonVolatileMemory(kQuistrelLoggingMainMemory, block.data(), 0, size, kQuistrelLoggingBlockTimeoutMs,
                              nullptr) != 0)
    {
        // The user is told about a failed read, and the method then carries on to the default
        // header. Nothing is erased on this path.
        MessageBox(ReplaceAll(GetStringByKey(L"IDSX_QUISTREL_ERROR_READING_NVM"),
                              GetStringByKey(L"IDSX_QUISTREL_ERROR_NVM_SUB"), GetSourceDescription(false)));
    }
    else
    {
        // The terminator must leave room for both checksum bytes.
        uint32_t terminator = 0;
        bool found = false;
        // Looks for a zero character on even offsets only. A single zero byte proves nothing,
        // because plain letters have one as their high byte: 'A' is stored as 41 00. The loop
        // condition also keeps the second byte of the pair inside a block of odd size.
        for (uint32_t i = 0; 2 * i + 1 < size; ++i)
            if (block[2 * i] == 0 && block[2 * i + 1] == 0)
            {
                terminator = i;
                found = true;
                break;
            }
        // With the terminator at character 5, the text and terminator fill bytes 0 to 11 and the
        // checksum bytes 12 and 13, so size must be greater than 2 * 5 + 3 = 13. A block without a
        // terminator, such as an erased one, is neither checked nor erased again.
        if (found && 2 * terminator + 3 < size)
        {
            const uint32_t textBytes = 2 * terminator + 2;
            const uint16_t stored = uint16_t(block[textBytes] | block[textBytes + 1] << 8);
            // The sum runs over the terminator as well, just as WriteRemoteControlHeaders computes
            // it.
            const uint16_t sum = uint16_t(SumBytes16(block.data(), uint16_t(textBytes)));
            if (stored == sum)
            {
                hasText = true;
                text.reserve(terminator);
                for (uint32_t i = 0; i < terminator; ++i)
                    text.push_back(wchar_t(block[2 * i] | block[2 * i + 1] << 8));
            }
            else
            {
                // Erase only a block that reads the same twice: a bad transfer
                // must not lose every stored run's columns.
                std::vector<uint8_t> again(size, 0);
                if (ReadNonVolatileMemory(kQuistrelLoggingMainMemory, again.data(), 0, size,
                                          kQuistrelLoggingBlockTimeoutMs, nullptr) == 0 &&
                    again == block)
                {
                    Trace(L"Error reading checksum -- erasing memory on " + GetSourceDescription(false),
                          kQuistrelLoggingFile, "GetRemoteControlHeaders", __LINE__);
                    // A block full of 0xFF contains no zero character, so the next read finds no
                    // text and goes straight to the default header.
                    std::fill(block.begin(), block.end(), uint8_t(0xFF));
                    WriteNonVolatileMemoryIfChanged(kQuistrelLoggingMainMemory, block.data(), 0, size,
                                                    kQuistrelLoggingBlockTimeoutMs, nullptr);
                }
                else
                {
                    Trace(L"Checksum of the run descriptions differs between two reads; left as stored on " +
                              GetSourceDescription(false),
                          kQuistrelLoggingFile, "GetRemoteControlHeaders", __LINE__);
                }
            }
        }
    }
    if (hasText)
    {
        std::wistringstream stream(OSNormalizeLineEndings(text));
        ReadHeadersText(stream, *headers);
    }
    // Also reached when the text passed its checksum but had an unaccepted version or no headers
    // in it.
    if (headers->empty())
        headers->push_back(MakeDefaultControlHeader());
}

// Parses one value per line: version, header count, and then for each header its ID, its column
// count and its columns. Headers are appended to the list, and text that ends early leaves those
// read so far in place.
std::wistream& GMBLQuistrelSource::ReadHeadersText(std::wistream& stream, std::vector<RemoteControlHeader>& headers)
{
    cppstring line;
    // An unaccepted version stops the parse before anything is appended, so the caller falls back
    // to the default header.
    if (!ReadTextLine(stream, line) || !GMBLBrain::IsRemoteVersionValid(ConvertStringToReal(line)))
        return stream;
    if (!ReadTextLine(stream, line))
        return stream;
    // The counts are the unit's: the loops end with the text.
    const uint64_t headerCount = QuistrelLoggingReadCount(line);
    for (uint64_t h = 0; h < headerCount; ++h)
    {
        RemoteControlHeader header;
        if (!ReadTextLine(stream, line))
            break;
        header.headerID = ConvertStringToInt(line);
        if (!ReadTextLine(stream, line))
            break;
        const uint64_t columnCount = QuistrelLoggingReadCount(line);
        bool complete = true;
        for (uint64_t c = 0; c < columnCount; ++c)
        {
            RemoteColumnInfo column;
            if (!ReadRemoteColumnInfo(stream, column))
            {
                // A header whose columns break off is still added with the columns it has, and
                // parsing stops there because the next line can no longer be matched to a field. A
                // header that lacks its column count is dropped instead.
                complete = false;
                break;
            }
            header.columns.push_back(column);
        }
        headers.push_back(std::move(header));
        if (!complete)
            break;
    }
    return stream;
}

// Emits the lines in exactly the order ReadHeadersText consumes them; a change to one needs the
// same change in the other.
void GMBLQuistrelSource::WriteHeadersText(std::wostream& stream, const std::vector<RemoteControlHeader>& headers)
{
    stream << ConvertRealToDisplayString(kQuistrelLoggingVersion, 1, true) << L"\n";
    stream << headers.size() << L"\n";
    for (const RemoteControlHeader& header : headers)
    {
        stream << uint32_t(header.headerID) << L"\n" << header.columns.size() << L"\n";
        for (const RemoteColumnInfo& column : header.columns)
            WriteRemoteColumnInfo(stream, column);
    }
}

// Returns true only when the unit accepted the new text. An empty list erases the memory and still
// returns false. The shortfall is set only when the text does not fit, so a caller has to
// initialize it to tell that case from other failures.
bool GMBLQuistrelSource::WriteRemoteControlHeaders(const std::vector<RemoteControlHeader>& headers,
                                                   int32_t* shortfall)
{
    const uint32_t size = GetMaxNonVolatileMemAddr(kQuistrelLoggingMainMemory);
    if (headers.empty())
    {
        const std::vector<uint8_t> erased(size, 0xFF);
        WriteNonVolatileMemoryIfChanged(kQuistrelLoggingMainMemory, erased.data(), 0, size,
                                        kQuistrelLoggingBlockTimeoutMs, nullptr);
        return false;
    }
    std::wostringstream stream;
    WriteHeadersText(stream, headers);
    const cppstring text = stream.str();
    // One 2-byte character more for the terminator and 2 bytes for the checksum: 100 characters
    // need 2 * 101 + 2 = 204 bytes, and a memory of 200 gives a shortfall of 4. The sum is done in
    // 64 bits so that it can't wrap before the comparison.
    const uint64_t need = 2 * (uint64_t(text.size()) + 1) + 2;
    if (need > size)
    {
        // Nothing is written: the stored headers stay readable.
        if (shortfall != nullptr)
            *shortfall = int32_t(std::min<uint64_t>(need - size, 0x7FFFFFFF));
        return false;
    }
    std::vector<uint8_t> bytes;
    bytes.reserve(size_t(need));
    for (wchar_t c : text)
    {
        bytes.push_back(uint8_t(uint32_t(c) & 0xFF));
        bytes.push_back(uint8_t((uint32_t(c) >> 8) & 0xFF));
    }
    bytes.push_back(0);
    bytes.push_back(0);
    // Taken after the terminator is appended and before the checksum's own bytes are, which is the
    // range the reader sums.
    const uint16_t sum = uint16_t(SumBytes16(bytes.data(), uint16_t(bytes.size())));
    bytes.push_back(uint8_t(sum & 0xFF));
    bytes.push_back(uint8_t(sum >> 8));
    // A write the unit did not take is no success: a run set up on it would
    // name a header the unit does not keep.
    return WriteNonVolatileMemoryIfChanged(kQuistrelLoggingMainMemory, bytes.data(), 0, uint32_t(bytes.size()),
                                           kQuistrelLoggingBlockTimeoutMs, nullptr) == 0;
}

// Removes the first header with this ID; an unknown ID leaves the list as it was.
void GMBLQuistrelSource::DeleteHeader(std::vector<RemoteControlHeader>* headers, int32_t headerID)
{
    if (!OSAssert(headers != nullptr, kQuistrelLoggingFile, "DeleteHeader", __LINE__))
        return;
    const auto found = std::find_if(headers->begin(), headers->end(),
                                    [headerID](const RemoteControlHeader& h) { return h.headerID == headerID; });
    if (found != headers->end())
        headers->erase(found);
}

// Returns the smallest positive ID not in use, filling gaps: with 1, 2 and 4 taken, the result is
// 3.
int32_t GMBLQuistrelSource::GetNewHeaderID(const std::vector<RemoteControlHeader>& headers)
{
    std::set<int32_t> used;
    for (const RemoteControlHeader& header : headers)
        used.insert(header.headerID);
    int32_t id = 1;
    while (used.count(id) != 0)
        ++id;
    return id;
}

// --- Deleting runs -------------------------------------------------------------------------

void GMBLQuistrelSource::DeleteRemoteRuns(const std::vector<int32_t>& runIDs, const std::vector<bool>& selection,
                                          const std::vector<int32_t>& headerIDs)
{
    // The selection counts only as far as the run list goes, and the reverse.
    const size_t used = std::min(selection.size(), runIDs.size());
    size_t chosen = 0;
    for (size_t i = 0; i < used; ++i)
        chosen += selection[i] ? 1 : 0;
    if (chosen == 0)
        return;
    // Runs beyond the end of a short selection count as staying, which protects their headers
    // below.
    const auto isChosen = [&](size_t i) { return i < used && selection[i]; };

    bool deletedOne = false;
    // Compared with the full run list and not with the selection's length: two ticks for three
    // runs must not trigger the command that deletes everything.
    if (chosen == runIDs.size())
    {
        const uint8_t parameters[5] = {0xFF, 0, 0, 0, 0};
        deletedOne = SendCmdAndGetResponse(kQuistrelLoggingCmdDelete, parameters, 5, nullptr, nullptr,
                                           kQuistrelLoggingCommandTimeoutMs, static_cast<const bool*>(nullptr)) == 0;
        if (!deletedOne)
            Trace(L"Error Deleting All Runs on " + GetSourceDescription(false), kQuistrelLoggingFile,
                  "DeleteRemoteRuns", __LINE__);
    }
    else
    {
        for (size_t i = 0; i < used; ++i)
        {
            if (!selection[i])
                continue;
            const uint32_t id = uint32_t(runIDs[i]);
            // The ID follows the leading 0x01 with its low byte first: run 0x00012345 is sent as
            // 01 45 23 01 00.
            const uint8_t parameters[5] = {0x01, uint8_t(id), uint8_t(id >> 8), uint8_t(id >> 16),
                                           uint8_t(id >> 24)};
            if (SendCmdAndGetResponse(kQuistrelLoggingCmdDelete, parameters, 5, nullptr, nullptr,
                                      kQuistrelLoggingCommandTimeoutMs, static_cast<const bool*>(nullptr)) != 0)
            {
                Trace(L"Error Deleting RunID " + ConvertLongToString(runIDs[i]) + L" on " +
                          GetSourceDescription(false),
                      kQuistrelLoggingFile, "DeleteRemoteRuns", __LINE__);
                // The first refusal ends the deletions, but the header cleanup still follows if an
                // earlier run was deleted.
                break;
            }
            deletedOne = true;
        }
    }
    if (deletedOne)
    {
        std::vector<RemoteControlHeader> headers;
        GetRemoteControlHeaders(&headers);
        // Every header but the last may go unless a run that stays uses it.
        std::vector<bool> removable(headers.size(), true);
        // Keeping the last header means the list written back is never empty, which
        // WriteRemoteControlHeaders would take as an order to erase the memory. After a failed
        // read the list holds just the default header, so nothing is removed or written.
        if (!removable.empty())
            removable.back() = false;
        for (size_t i = 0; i < runIDs.size() && i < headerIDs.size(); ++i)
        {
            if (isChosen(i))
                continue;
            for (size_t h = 0; h < headers.size(); ++h)
                if (headers[h].headerID == headerIDs[i])
                {
                    removable[h] = false;
                    break;
                }
        }
        // The IDs are collected before any erasing, because each erase shifts the headers that the
        // indexes in removable refer to.
        std::vector<int32_t> doomed;
        for (size_t h = 0; h < headers.size(); ++h)
            if (removable[h])
                doomed.push_back(headers[h].headerID);
        for (int32_t id : doomed)
            DeleteHeader(&headers, id);
        if (!doomed.empty())
            WriteRemoteControlHeaders(headers, nullptr);
    }

    // Runs after failed deletions too. Any cleanup the unit still reports is waited out before
    // CheckRemoteDataAvailable looks at its data again.
    if (GetCleanupProgress() <= 99)
        WaitOutProgress(ReplaceAll(GetStringByKey(L"IDSX_QUISTREL_CLEANUP"),
                                   GetStringByKey(L"IDSX_QUISTREL_CLEANUP_SUB"), GetSourceDescription(false)),
                        false, L"the run list is read again");
    CheckRemoteDataAvailable();
}
