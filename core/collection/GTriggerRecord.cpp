/*
 * Writes the trigger settings as tagged values and takes them back one tag at a time, with
 * ProcessTag telling the caller whether the tag was its own. Five tags fill members of the record.
 * The two channel tags store nothing in it but mark a sensor found through the coordinator, so the
 * source and its sensors have to exist before those tags are read.
 */
#include "core/collection/GTriggerRecord.h"

#include "core/collection/GMBLBrain.h"
#include "core/app/GApplicationBrain.h"
#include "core/foundation/GCharEscapes.h"
#include "core/foundation/GTextUtils.h"
#include "core/interfacebox/GTessoraCommon.h"
#include "core/objects/GFileIO.h"
#include "core/objects/GStreamText.h"
#include "core/sensors/GMBLSensor.h"

GTriggerRecord::~GTriggerRecord() = default;

uint32_t ConvertStringToUnsigned32(const cppstring& text)
{
    int32_t value = 0;
    if (IsIntegerString(text, &value))
        return uint32_t(value);
    // Reached by text that IsIntegerString turned down, such as 4294967295. Digits only and at
    // most ten of them keep stoull from throwing; 4294967296 passes this test but gives 0 below.
    if (text.empty() || text.size() > 10 || text.find_first_not_of(L"0123456789") != cppstring::npos)
        return 0;
    const uint64_t wide = std::stoull(text);
    return wide <= 0xFFFFFFFFull ? uint32_t(wide) : 0;
}

void GTriggerRecord::WriteToXMBLStream(std::wostream* stream) const
{
    WriteValueTag(stream, kTagMBLTriggerType, ConvertLongToString(TriggerType));
    WriteValueTag(stream, kTagMBLTriggerValue, StreamRealText(stream, TriggerValue));
    WriteFlagTag(stream, kTagMBLTriggerUseConstant, UseConstant);
    // The name is free text, so it is escaped here and unescaped again in ProcessTag.
    WriteValueTag(stream, kTagMBLTriggerConstant, EscapeCharacters(ConstantName, true));
    WriteValueTag(stream, kTagMBLTriggerPreTriggerData, ConvertUnsignedLongToString(PreTriggerPoints));
}

namespace
{

// The sensor on that channel index of the first device source is the
// trigger sensor.
void MarkTriggerSensor(int32_t channelIndex)
{
    GMBLBrain* coordinator = GetMBLBrain(false);
    if (coordinator == nullptr)
        return;
    const std::vector<uint32_t> sources = coordinator->GetMBLSourceIDs(0);
    if (sources.empty())
        return;
    if (GMBLSensor* sensor = coordinator->GetSensorForChannelIndex(sources.front(), channelIndex))
        sensor->isTriggerSensor = true;
}

// Old channel numbers: 0 to 6, 11 and 12.
bool IsOldChannelNumber(int32_t number) { return (number >= 0 && number <= 6) || number == 11 || number == 12; }

} // namespace

bool GTriggerRecord::ProcessTag(GFileIO* reader, int tag)
{
    switch (tag)
    {
    case kTagMBLTriggerType:
        TriggerType = ConvertStringToInt(reader->GetTagContent(tag));
        return true;
    case kTagMBLTriggerValue:
        TriggerValue = ConvertStringToReal(reader->GetTagContent(tag));
        return true;
    case kTagMBLTriggerUseConstant:
        // Only 1 switches the constant on; any other number reads as false.
        UseConstant = ConvertStringToInt(reader->GetTagContent(tag)) == 1;
        return true;
    case kTagMBLTriggerConstant:
        ConstantName = UnescapeCharacters(reader->GetTagContent(tag));
        return true;
    case kTagMBLTriggerPreTriggerData:
        PreTriggerPoints = ConvertStringToUnsigned32(reader->GetTagContent(tag));
        return true;
    case kTagMBLTriggerChannelNumber:
    {
        const int32_t number = ConvertStringToInt(reader->GetTagContent(tag));
        // A number outside the old set, such as 7, is dropped before the conversion, and the tag
        // still counts as handled.
        if (IsOldChannelNumber(number))
            MarkTriggerSensor(ConvertFromOld31ChannelNumToIndex(number));
        return true;
    }
    case kTagMBLTriggerChannelIndex:
        // This tag holds an index already, so it needs no conversion.
        MarkTriggerSensor(ConvertStringToInt(reader->GetTagContent(tag)));
        return true;
    default:
        return false;
    }
}
