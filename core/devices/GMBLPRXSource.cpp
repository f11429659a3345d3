/*
 * Switches the output lines of a digital output unit as a watched column's values cross a
 * threshold, and keeps the unit's settings in the document. New rows and live values arrive
 * through Message, which looks up the column and hands it to HandleDataValueChange; that method
 * compares the value, finds the device source and sends it a line configuration when the state
 * changes. LinesOn holds the last state sent and ForceSend makes the next value send regardless,
 * so a change to the sending code must keep both in step. Other messages keep the threshold, the
 * parameter name and the linked IDs current.
 */
#include "core/devices/GMBLPRXSource.h"

#include <cmath>
#include <utility>
#include <vector>

#include "core/app/GApplicationBrain.h"
#include "core/app/GDocument.h"
#include "core/collection/GMBLBrain.h"
#include "core/collection/GMBLSource.h"
#include "core/data/GColumn.h"
#include "core/foundation/GAssert.h"
#include "core/foundation/GCharEscapes.h"
#include "core/foundation/GStringTable.h"
#include "core/foundation/GTextUtils.h"
#include "core/foundation/GUtils.h"
#include "core/objects/GFileIO.h"
#include "core/objects/GMessages.h"
#include "core/objects/GStdTypes.h"
#include "core/objects/GStreamText.h"
#include "core/pageobjects/GUIConstant.h"
#include "core/resources/GUnitConversions.h"

namespace
{
constexpr const char* kPRXSourceFile = "GMBLPRXSource";

// A tag's integer: a signed 32-bit number, or an unsigned one past the signed
// range as written (4294967295 is -1); 0 when it is neither.
int32_t PRXSourceTagInteger(const cppstring& text)
{
    int32_t value = 0;
    // The signed form is tried first; the scan below handles text it refuses.
    if (IsIntegerString(text, &value))
        return value;
    size_t i = 0;
    while (i < text.size() && (text[i] == L' ' || text[i] == L'\t' || text[i] == L'\r' || text[i] == L'\n'))
        ++i;
    if (i < text.size() && text[i] == L'+')
        ++i;
    uint64_t magnitude = 0;
    bool digits = false;
    for (; i < text.size() && text[i] >= L'0' && text[i] <= L'9'; ++i)
    {
        digits = true;
        magnitude = magnitude * 10 + uint64_t(text[i] - L'0');
        // Tested after every digit, so the 64-bit magnitude cannot wrap: it is at most 0xFFFFFFFF
        // before the next multiplication. 4294967296 gives 0.
        if (magnitude > 0xFFFFFFFFull)
            return 0;
    }
    // Digits followed by other text still count, while text with no digit at this point, a minus
    // sign included, gives 0. 4294967294 keeps its bit pattern and becomes -2.
    return digits ? int32_t(uint32_t(magnitude)) : 0;
}

// Writes a negative index as its 32-bit pattern: -1, the channel of a new unit, becomes
// 4294967295, which PRXSourceTagInteger turns back into -1.
cppstring PRXSourceUnsignedText(int32_t value) { return ConvertUnsignedLongToString(uint32_t(value)); }
}   // namespace

GMBLPRXSource::GMBLPRXSource(GStdObject* parent) : GDataSource(kStdTypeSourceMBLPRX, parent) {}

GMBLPRXSource::~GMBLPRXSource() = default;

// --- The document stream -----------------------------------------------------------------

void GMBLPRXSource::WriteToXMBLStream(std::wostream* stream)
{
    if (!OSAssert(stream != nullptr, kPRXSourceFile, "WriteToXMBLStream", __LINE__) || !WriteOn)
        return;
    WriteStartTag(stream, kTagMBLPRXSource, true);
    // Comes after the start tag, so the base object's tags lie inside this element, where
    // ProcessTag hands them on to the base.
    GStdObject::WriteToXMBLStream(stream);
    WriteFlagTag(stream, kTagMBLPRXSourceEnabled, Enabled);
    WriteValueTag(stream, kTagMBLPRXSourceChannelIndex, PRXSourceUnsignedText(ChannelIndex));
    WriteValueTag(stream, kTagMBLPRXSourceID, ConvertUnsignedLongToString(ObjectID));
    WriteFlagTag(stream, kTagMBLPRXSourceAbove, Above);
    WriteValueTag(stream, kTagMBLPRXSourceValue, StreamRealText(stream, Threshold));
    WriteFlagTag(stream, kTagMBLPRXSourceUseConstant, UseConstant);
    WriteValueTag(stream, kTagMBLPRXSourceConstantName, EscapeCharacters(ConstantName));
    WriteValueTag(stream, kTagMBLPRXSourceLineIndex, PRXSourceUnsignedText(LineIndex));
    WriteValueTag(stream, kTagMBLPRXMBLSourceID, ConvertUnsignedLongToString(DeviceSourceID));
    WriteEndTag(stream, kTagMBLPRXSource, true);
}

bool GMBLPRXSource::ProcessTag(GFileIO* reader, int tag)
{
    if (!OSAssert(reader != nullptr, kPRXSourceFile, "ProcessTag", __LINE__))
        return false;
    // Sorts the tags before any content is read, so a tag not listed here reaches the base class
    // with its content untouched. A new tag needs an entry both here and in the second switch, or
    // it never reaches its field.
    switch (tag)
    {
    case kTagMBLPRXSourceEnabled:
    case kTagMBLPRXSourceChannel:
    case kTagMBLPRXSourceChannelIndex:
    case kTagMBLPRXSourceID:
    case kTagMBLPRXSourceAbove:
    case kTagMBLPRXSourceValue:
    case kTagMBLPRXSourceUseConstant:
    case kTagMBLPRXSourceConstantName:
    case kTagMBLPRXSourceLineIndex:
    case kTagMBLPRXMBLSourceID:
        break;
    default:
        return GStdObject::ProcessTag(reader, tag);
    }
    StSilentBroadcast silent(this);
    const cppstring text = reader->GetTagContent(tag);
    switch (tag)
    {
    case kTagMBLPRXSourceEnabled:
        // The number 1 alone means true; text that is no number reads as 0 and so as false.
        Enabled = PRXSourceTagInteger(text) == 1;
        break;
    case kTagMBLPRXSourceAbove:
        Above = PRXSourceTagInteger(text) == 1;
        break;
    case kTagMBLPRXSourceChannel:
        // Older documents name the interface box's digital channels 11 and 12.
        ChannelIndex = ConvertStringToInt(text) == 11 ? 5 : 6;
        break;
    case kTagMBLPRXSourceChannelIndex:
        ChannelIndex = PRXSourceTagInteger(text);
        break;
    case kTagMBLPRXSourceID:
        ObjectID = uint32_t(PRXSourceTagInteger(text));
        break;
    case kTagMBLPRXSourceLineIndex:
        LineIndex = PRXSourceTagInteger(text);
        break;
    case kTagMBLPRXMBLSourceID:
        DeviceSourceID = uint32_t(PRXSourceTagInteger(text));
        break;
    case kTagMBLPRXSourceValue:
        // A number followed by other text is read unlimited: it is limited
        // as a plain number is, so that it reads back as written.
        Threshold = LimitValueMagnitude(ConvertStringToReal(text));
        break;
    case kTagMBLPRXSourceUseConstant:
        // Compared as a real number, so 1.0 is as good as 1.
        UseConstant = ConvertStringToReal(text) == 1.0;
        break;
    case kTagMBLPRXSourceConstantName:
        ConstantName = UnescapeCharacters(text);
        break;
    default:
        break;
    }
    return true;
}

// --- Messages ------------------------------------------------------------------------------

int GMBLPRXSource::Message(int message, void* data)
{
    switch (message)
    {
    case kMsgRowsAppended:
    {
        // The record names its column by ID. An object that is no column becomes null in the cast,
        // and HandleDataValueChange ignores null.
        const auto* record = static_cast<const AppendedRowsRecord*>(data);
        if (record != nullptr)
            HandleDataValueChange(dynamic_cast<GColumn*>(FindObjectByID(uint32_t(record->columnID))));
        return 0;
    }
    case kMsgLiveValue:
    {
        const auto* record = static_cast<const LiveValueRecord*>(data);
        if (record != nullptr)
            HandleDataValueChange(dynamic_cast<GColumn*>(FindObjectByID(uint32_t(record->columnID))));
        return 0;
    }
    case kMsgUserParameterRenamed:
    {
        // The pair holds the old name first and the new one second.
        const auto* names = static_cast<const std::pair<cppstring, cppstring>*>(data);
        if (OSAssert(names != nullptr, kPRXSourceFile, "Message", __LINE__) && ConstantName == names->first)
            ConstantName = names->second;
        return 0;
    }
    case kMsgStoreCollectionMode:
        // An unchanged state would otherwise be held back by LinesOn; the flag makes the first
        // value after this message send its configuration.
        ForceSend = true;
        return 0;
    case kMsgUpdateAllWindows:
        HandleStopCollection();
        return 0;
    case kMsgUnitsConverted:
    {
        const auto* record = static_cast<const GUnitsChangeRecord*>(data);
        if (!OSAssert(record != nullptr && record->conversion != nullptr, kPRXSourceFile, "Message", __LINE__))
            return 0;
        // Works once kMsgSensorUnitsAboutToSwitch has set the flag; before that the threshold
        // keeps its number. With a conversion of y = 100x, a threshold of 0.5 becomes 50 and still
        // marks the same level.
        if (ConvertThreshold && record->columnID == ObjectID)
            Threshold = EvaluateModelAtX(*record->conversion, Threshold);
        return 0;
    }
    case kMsgSensorUnitsAboutToSwitch:
        ConvertThreshold = true;
        return 0;
    case kMsgUserParametersChanged:
    {
        GDocument* document = GetAppDocument();
        GUserParameter parameter;
        if (document != nullptr && document->GetUserParameter(ConstantName, &parameter))
        {
            // A parameter that merely shares the name leaves a typed threshold.
            if (UseConstant)
                Threshold = parameter.Value;
        }
        else
        {
            // The parameter no longer exists: the threshold keeps its last value and counts as a
            // typed one from here on.
            UseConstant = false;
            ConstantName.clear();
        }
        return 0;
    }
    case kMsgRemapID:
    {
        // The watched column and the device source follow a remap like every link.
        const auto* pair = static_cast<const GObjectIDPair*>(data);
        if (pair != nullptr && pair->oldID != 0)
        {
            // The two links are tested separately, as a remap may concern either. An old ID of 0
            // is passed over, so an unset link stays unset.
            if (ObjectID == pair->oldID)
                ObjectID = pair->newID;
            if (DeviceSourceID == pair->oldID)
                DeviceSourceID = pair->newID;
        }
        return GDataSource::Message(message, data);
    }
    default:
        return GDataSource::Message(message, data);
    }
}

void GMBLPRXSource::CollectRemapIDs(std::vector<uint32_t>* ids) const
{
    // These must stay the same IDs that Message rewrites for kMsgRemapID.
    GDataSource::CollectRemapIDs(ids);
    ids->push_back(ObjectID);
    ids->push_back(DeviceSourceID);
}

// --- Switching the lines -------------------------------------------------------------------

GMBLSource* GMBLPRXSource::FindDeviceSource() const
{
    // The cast turns away an ID that belongs to another kind of object, and the coordinator's
    // first source then serves instead. DeviceSourceID itself is not changed, so the fallback is
    // worked out anew at every call.
    if (auto* source = dynamic_cast<GMBLSource*>(FindObjectByID(DeviceSourceID)))
        return source;
    GMBLBrain* coordinator = GetMBLBrain(false);
    if (coordinator == nullptr)
        return nullptr;
    const std::vector<uint32_t> ids = coordinator->GetMBLSourceIDs(0);
    return ids.empty() ? nullptr : coordinator->GetSourceByID(ids.front(), false);
}

int32_t GMBLPRXSource::GetLineConfiguration(int32_t lineIndex)
{
    // Line index 0 is the entry of this key and higher indexes count on from it, so the entries
    // must stay together and in order in the string table.
    const int32_t first = GetStringIndexByKey(L"IDSX_PRX_1");
    if (first < 0 || lineIndex < 0)
        return 0;
    // An index past the table (a damaged document) switches the lines off.
    const int64_t index = int64_t(first) + int64_t(lineIndex);
    // The sum is taken in 64 bits, because a line index near 2147483647 would overflow 32 bits
    // before this test.
    if (index >= int64_t(GetStringTableSize()))
        return 0;
    cppstring text = GetStringByIndex(uint32_t(index));
    const cppstring separator = GetStringByKey(L"IDSX_SPECIAL_PRX_CHAR");
    // An empty separator would be found at position 0 and cost the text its first character, so it
    // counts as not found and the whole text is converted. If the separator is a colon, "A:5"
    // gives 5.
    const size_t at = separator.empty() ? cppstring::npos : text.find(separator);
    if (at != cppstring::npos)
        text = text.substr(at + 1);
    return ConvertStringToInt(text);
}

void GMBLPRXSource::HandleDataValueChange(GColumn* column)
{
    if (column == nullptr || column->GetID() != ObjectID)
        return;
    // Looked up before LinesOn and ForceSend change: without a source both stay as they were, and
    // the next value tries again.
    GMBLSource* source = FindDeviceSource();
    if (source == nullptr)
        return;
    const double value = column->GetCachedValue();
    // Both comparisons are strict, so a value equal to the threshold, or NaN, means off. With
    // Above set and a threshold of 10, 10.0 is off and 10.1 is on.
    const bool active = Above ? value > Threshold : value < Threshold;
    const int32_t configuration = active ? GetLineConfiguration(LineIndex) : 0;
    // Values that stay on one side send nothing: after 10.1 has switched the lines on, 12 is
    // silent and 9 sends configuration 0.
    if (!ForceSend && active == LinesOn)
        return;
    LinesOn = active;
    ForceSend = false;
    source->SetPRXLineConfiguration(ChannelIndex, configuration);
}

void GMBLPRXSource::HandleStopCollection()
{
    // Lives until the method returns, so it spans the clearing command below.
    StStopMBLActivity pause;
    GMBLSource* source = FindDeviceSource();
    if (source == nullptr)
        return;
    source->ClearPRXLineConfiguration(ChannelIndex);
    // Recorded as off, so the first value past the threshold afterwards counts as a change and is
    // sent.
    LinesOn = false;
}

// --- The dialog's record -------------------------------------------------------------------

GMBLPRXSourceRecord GMBLPRXSource::GetRecord() const
{
    // DeviceSourceID and the running state (LinesOn, ForceSend, ConvertThreshold) are not part of
    // the record.
    GMBLPRXSourceRecord record;
    record.enabled = Enabled;
    record.channelIndex = ChannelIndex;
    record.objectID = ObjectID;
    record.above = Above;
    record.useConstant = UseConstant;
    record.constantName = ConstantName;
    record.value = Threshold;
    record.lineIndex = LineIndex;
    return record;
}

void GMBLPRXSource::SetRecord(const GMBLPRXSourceRecord& record)
{
    // Nothing is sent from here: a new level or direction takes effect with the next value of the
    // watched column.
    Enabled = record.enabled;
    ChannelIndex = record.channelIndex;
    ObjectID = record.objectID;
    Above = record.above;
    UseConstant = record.useConstant;
    ConstantName = record.constantName;
    Threshold = record.value;
    LineIndex = record.lineIndex;
}
