// The interface box's data lists, and the archive of a logged run's column
// information in the last of them.
#include "core/interfacebox/GMBLTessoraSource.h"

#include <cmath>
#include <sstream>

#include "core/collection/GMBLBrain.h"
#include "core/devices/GDeviceIO.h"
#include "core/foundation/GHooks.h"
#include "core/foundation/GTextUtils.h"
#include "core/foundation/GUtils.h"
#include "core/interfacebox/GTessoraCommon.h"
#include "core/objects/GMessages.h"

namespace
{
constexpr int32_t kDirectoryValues = 8;
// The index is zero-based, so the count is the fifth of the eight values and a reply with four
// values or fewer has none.
constexpr int32_t kDirectoryCountIndex = 4;
constexpr int32_t kMaxDataListSize = 65536;
constexpr double kArchiveVersion = 1.1;
// WriteDataListValues steps by this amount and hands over only the offset, so it has to equal the
// number of values MakeDataListWriteCommand takes into one command. Otherwise values would be
// skipped or sent twice.
constexpr size_t kValuesPerWrite = 40;
constexpr int64_t kReadyWaitMilliseconds = 180000;
constexpr int32_t kReadyPollMilliseconds = 10;
constexpr uint32_t kReplyTimeOutMilliseconds = 3000;
constexpr double kLastCharacter = 0x10FFFF;

// The bytes of a reply of that many values.
int32_t ReplyBytes(int32_t values) { return 14 * values + 5; }

// The value is a character code: whole, 1 to 0x10FFFF and no surrogate.
bool IsCharacterCode(double value)
{
    // NaN fails the first comparison because it equals nothing, and infinity passes it but fails
    // the upper bound. So 65 is accepted, while 65.5, 0 and 0xD800 are refused.
    return value == std::trunc(value) && value >= 1 && value <= kLastCharacter && !(value >= 0xD800 && value <= 0xDFFF);
}
}

// Sends one command and reads a reply of fixed length. The return value is the send or read
// result, and a short read can return 0 too, so a caller has to test both the result and the whole
// flag before it uses the values.
int32_t GMBLTessoraSource::QueryDataList(const std::string& command, int32_t waitMs, int32_t values,
                                         std::vector<double>* reply, bool* whole)
{
    *whole = false;
    reply->clear();
    GDeviceIO* device = GetDevice();
    if (device == nullptr || !device->IsOpen())
        return -1;
    // The reply is recognised by its length alone, so bytes left from an earlier exchange would be
    // counted as its beginning.
    device->ClearIO();
    bool text = true;
    device->Message(kMsgDeviceSetTextMode, &text);
    const int32_t sent = MBLCommandToInterface(command, waitMs);
    if (sent != 0)
        return sent;
    // The read asks for exactly this many bytes: 19 for one value, 33 for two, 117 for the eight
    // of the directory.
    const int32_t expected = ReplyBytes(values);
    // The extra byte holds the terminating zero that lets the buffer be parsed as a C string.
    std::vector<uint8_t> bytes(size_t(expected) + 1, 0);
    int32_t count = expected;
    const uint32_t savedTimeOut = device->GetTimeOut();
    device->SetTimeOut(kReplyTimeOutMilliseconds);
    const int32_t read = device->Read(bytes.data(), &count, expected);
    // The device's own time-out is put back before the result is looked at, so no early return can
    // leave the reply time-out in force.
    device->SetTimeOut(savedTimeOut);
    if (read < 0 || count < expected)
        return read;
    *whole = true;
    bytes[size_t(expected)] = 0;
    ParseFullBlock(reinterpret_cast<const char*>(bytes.data()), reply);
    return read;
}

// The count is written only on success. As lists are numbered from 1, callers also use it as the
// number of the last list.
int32_t GMBLTessoraSource::GetNumberOfDataLists(int32_t* count)
{
    std::vector<double> reply;
    bool whole = false;
    const int32_t result =
        QueryDataList(kTessoraDataListCountCommand, GetLongCommandWait(), kDirectoryValues, &reply, &whole);
    if (result != 0)
        return result;
    if (!whole || reply.size() <= size_t(kDirectoryCountIndex))
        return -1;
    const double value = reply[kDirectoryCountIndex];
    // The negated range test also refuses NaN, which must not reach the conversion to an integer
    // below.
    if (!(value >= 0 && value <= kMaxDataListSize))
        return -1;
    *count = int32_t(value);
    return 0;
}

// A size of 0 is a valid answer and is returned as success.
int32_t GMBLTessoraSource::GetDataListSize(int32_t list, int32_t* size)
{
    std::vector<double> reply;
    bool whole = false;
    const int32_t result = QueryDataList(MakeDataListSizeCommand(uint32_t(list)), GetCommandDelay(), 1, &reply, &whole);
    if (result != 0)
        return result;
    if (!whole || reply.empty())
        return -1;
    // A size that is no count of values the box can hold is refused.
    if (!(reply[0] >= 0 && reply[0] <= kMaxDataListSize))
        return -1;
    *size = int32_t(reply[0]);
    return 0;
}

// A list counts as an archive only if both of its marker values match exactly. The flag is cleared
// first, so it is false after every failure.
int32_t GMBLTessoraSource::CheckForSpecialDataList(int32_t list, bool* isArchive)
{
    *isArchive = false;
    std::vector<double> reply;
    bool whole = false;
    const int32_t result =
        QueryDataList(MakeDataListCheckCommand(uint32_t(list)), GetLongCommandWait(), 2, &reply, &whole);
    // A short reply: no archive.
    if (result != 0 || !whole)
        return result;
    *isArchive = reply.size() == 2 && reply[0] == kArchiveMarkerA && reply[1] == kArchiveMarkerB;
    return 0;
}

int32_t GMBLTessoraSource::GetDataListValues(int32_t list, int32_t count, std::vector<double>* values)
{
    std::vector<double> reply;
    bool whole = false;
    const int32_t result =
        QueryDataList(MakeDataListValuesCommand(uint32_t(list)), GetCommandDelay(), count, &reply, &whole);
    if (result == 0 && whole)
        *values = reply;
    return 0;
}

int32_t GMBLTessoraSource::CreateDataList(uint32_t count, double markerA, double markerB)
{
    // The guard command has to succeed first; if it fails, the create command is not sent.
    const int32_t guard = MBLCommandToInterface(MakeDataListCreateGuardCommand(), GetLongCommandWait());
    if (guard != 0)
        return guard;
    MBLCommandToInterface(MakeDataListCreateCommand(count, markerA, markerB), GetLongCommandWait());
    return guard;
}

int32_t GMBLTessoraSource::WriteDataListValues(int32_t list, const std::vector<double>& values)
{
    // This is what an empty vector returns, since the loop then sends nothing.
    int32_t result = -1;
    // With 100 values the commands start at offsets 0, 40 and 80.
    for (size_t offset = 0; offset < values.size(); offset += kValuesPerWrite)
    {
        result = MBLCommandToInterface(MakeDataListWriteCommand(uint32_t(list), uint32_t(offset), values),
                                       GetLongCommandWait());
        // Stopping at the first failure keeps later pieces from being written behind a gap.
        if (result != 0)
            break;
    }
    return result;
}

int32_t GMBLTessoraSource::DeleteDataList(int32_t list)
{
    const int32_t guard = MBLCommandToInterface(MakeDataListDeleteGuardCommand(), GetLongCommandWait());
    if (guard != 0)
        return guard;
    return MBLCommandToInterface(MakeDataListDeleteCommand(uint32_t(list)), GetLongCommandWait());
}

// Asks the box again and again until it answers with 0. Any other value means another round after
// a short sleep; a failed send or read ends the wait at once, and running out of time returns -1.
int32_t GMBLTessoraSource::WaitForDataListReady()
{
    GDeviceIO* device = GetDevice();
    if (device == nullptr || !device->IsOpen())
        return -1;
    const int64_t start = GetClockMicroseconds() / 1000;
    // The limit is tested only between rounds, so a round begun just before it still runs to its
    // end.
    while (GetClockMicroseconds() / 1000 - start <= kReadyWaitMilliseconds)
    {
        // What a short reply left behind is no part of the next answer.
        device->ClearIO();
        const int32_t sent = MBLCommandToInterface(kTessoraGetDataCommand, GetCommandDelay());
        if (sent != 0)
            return sent;
        const int32_t expected = ReplyBytes(1);
        std::vector<uint8_t> bytes(size_t(expected) + 1, 0);
        int32_t count = expected;
        const uint32_t savedTimeOut = device->GetTimeOut();
        device->SetTimeOut(kReplyTimeOutMilliseconds);
        const int32_t read = device->Read(bytes.data(), &count, expected);
        device->SetTimeOut(savedTimeOut);
        if (read < 0)
            return read;
        // A short reply is no answer: the box is asked again.
        if (count == expected)
        {
            std::vector<double> reply;
            ParseFullBlock(reinterpret_cast<const char*>(bytes.data()), &reply);
            // A reply of full length that yields no value is a failure, unlike a short one, which
            // leads to another request.
            if (reply.empty())
                return -1;
            if (reply[0] == 0)
                return 0;
        }
        OSSleepMilliseconds(kReadyPollMilliseconds);
    }
    return -1;
}

// Lays the records out as one flat list: the version, then each record's text with one value per
// character and a 0 behind it. Two records with the texts "AB" and "C" would give 1.1, 65, 66, 0,
// 67, 0.
std::vector<double> GMBLTessoraSource::MakeArchiveValues(const std::vector<RemoteColumnInfo>& records)
{
    std::vector<double> values = {kArchiveVersion};
    for (const RemoteColumnInfo& record : records)
    {
        std::wostringstream text;
        WriteRemoteColumnInfo(text, record);
        for (wchar_t c : text.str())
            values.push_back(double(uint32_t(c)));
        values.push_back(0.0);
    }
    return values;
}

// Reverses MakeArchiveValues. Records are appended to the output, and those completed before a
// refused value stay there. An empty list is success with no records, and text without a closing 0
// yields none.
int32_t GMBLTessoraSource::ReadArchiveValues(const std::vector<double>& values, std::vector<RemoteColumnInfo>* records)
{
    if (values.empty())
        return 0;
    if (!GMBLBrain::IsRemoteVersionValid(values[0]))
        return -1;
    cppstring text;
    for (size_t i = 1; i < values.size(); ++i)
    {
        const double value = values[i];
        if (value != 0)
        {
            // The test comes before the cast because converting a double that is out of range to a
            // character type is undefined.
            if (!IsCharacterCode(value))
                return -1;
            text += wchar_t(value);
            continue;
        }
        // The stream copies the text, so the line endings have to be settled before it is built.
        OSNormalizeLineEndings(text);
        std::wistringstream stream(text);
        RemoteColumnInfo record;
        ReadRemoteColumnInfo(stream, record);
        records->push_back(record);
        // Without this the next record would begin with the text of the one just read.
        text.clear();
    }
    return 0;
}

// Replaces the archive if the last list is one, and otherwise adds a list behind the others. The
// order matters: the old archive goes first, the new list is created, and values are written only
// once the box reports that it is ready.
int32_t GMBLTessoraSource::ArchiveRemoteColumnInformation(const std::vector<RemoteColumnInfo>& records)
{
    // The values are built first because the create command needs their number.
    const std::vector<double> values = MakeArchiveValues(records);
    int32_t list = 0;
    int32_t result = GetNumberOfDataLists(&list);
    if (result != 0)
        return result;
    bool isArchive = false;
    result = CheckForSpecialDataList(list, &isArchive);
    if (result != 0)
        return result;
    if (isArchive)
    {
        result = DeleteDataList(list);
        // The number follows the last list. With three lists of which the third is an archive, it
        // drops to 2 here and rises to 3 again after the creation; if the third is no archive, the
        // new list becomes number 4.
        --list;
        if (result != 0)
            return result;
    }
    result = CreateDataList(uint32_t(values.size()), kArchiveMarkerA, kArchiveMarkerB);
    ++list;
    if (result != 0)
        return result;
    result = WaitForDataListReady();
    if (result != 0)
        return result;
    WriteDataListValues(list, values);
    return MBLCommandToInterface(MakeDataListFinishCommand(uint32_t(list)), GetCommandDelay());
}

// Success does not mean that an archive was found: if the last list is no archive or has size 0,
// the result is 0 and the records are left as they were.
int32_t GMBLTessoraSource::GetArchivedRemoteColumnInformation(std::vector<RemoteColumnInfo>* records)
{
    int32_t list = 0;
    int32_t result = GetNumberOfDataLists(&list);
    if (result != 0)
        return result;
    bool isArchive = false;
    result = CheckForSpecialDataList(list, &isArchive);
    if (result != 0 || !isArchive)
        return result;
    int32_t size = 0;
    result = GetDataListSize(list, &size);
    if (result != 0 || size == 0)
        return result;
    std::vector<double> values;
    result = GetDataListValues(list, size, &values);
    if (result != 0)
        return result;
    return ReadArchiveValues(values, records);
}
