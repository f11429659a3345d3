/*
 * Keeps the settings of one data collection, derives the sample count from them, checks them for
 * the current mode and carries them to and from the document's tag stream. The period, length and
 * sample-at-zero setters recompute NumSamples, which the trigger check then relies on. Writing
 * puts out a flat run of tags in a fixed order, and reading hands them one by one to ProcessTag,
 * where some tags depend on ones read before them. The three column headers carry no index in the
 * stream: a counter at file scope, shared by all records, says which one is being filled. Where
 * the latest data set already has the matching column, its texts replace those read.
 */
#include "core/collection/GCollectionRecord.h"

#include <cmath>

#include "core/app/GApplicationBrain.h"
#include "core/app/GDocument.h"
#include "core/collection/GMBLBrain.h"
#include "core/data/GColumn.h"
#include "core/data/GDataSet.h"
#include "core/dialogs/GMessageBox.h"
#include "core/foundation/GAssert.h"
#include "core/foundation/GCharEscapes.h"
#include "core/foundation/GStringTable.h"
#include "core/foundation/GTextUtils.h"
#include "core/foundation/GUtils.h"
#include "core/objects/GFileIO.h"
#include "core/objects/GStreamText.h"
#include "core/sensors/GMBLSensor.h"

namespace
{

// The upper bound of NumSamples, far enough inside 32 bits that the extra sample at zero cannot
// overflow the count.
constexpr uint32_t kMaxNumSamples = 1000000000;

// Which column header the next MBLColumnHeaderName fills; taken modulo 3.
int32_t gColumnHeaderCounter = 0;

// The elements that only group the record's tags.
bool IsGroupTag(int tag) { return tag == kTagMBLCollection || tag == kTagMBLTrigger || tag == kTagMBLColumnHeader; }

// In C++ the remainder of a negative number is zero or negative, so 3 is added and the remainder
// taken again. The result is 0 to 2 for any counter value: 3 gives 0, and -1 gives -1 + 3 = 2.
int32_t HeaderIndex() { return ((gColumnHeaderCounter % 3) + 3) % 3; }

// Looks the texts up in the string table at the time of the call, so the table must be usable
// before a record is constructed.
MBLColumnHeader HeaderFromKeys(const wchar_t* name, const wchar_t* shortName, const wchar_t* units)
{
    return MBLColumnHeader{GetStringByKey(name), GetStringByKey(shortName), GetStringByKey(units)};
}

// The latest data set's column whose match tag is the one given.
GColumn* FindLatestColumnByMatchTag(const cppstring& matchTag)
{
    // No coordinator and no data set yet are ordinary cases here; both give null, as does a tag
    // that no column has.
    GMBLBrain* coordinator = GetMBLBrain(false);
    GDataSet* latest = coordinator != nullptr ? coordinator->GetLatestDataSetPtr() : nullptr;
    if (latest == nullptr)
        return nullptr;
    // An ID for which the data set returns no column is skipped. The first column with the tag
    // wins.
    for (uint32_t id : latest->GetColumnIDs(true))
        if (GColumn* column = latest->GetColumn(id))
            if (column->matchTag == matchTag)
                return column;
    return nullptr;
}

// Copies all three texts, so the result does not depend on the column's later life. The column
// must not be null.
MBLColumnHeader HeaderOfColumn(GColumn* column)
{
    return MBLColumnHeader{column->GetName(), column->GetShortName(), column->GetUnits()};
}

// The latest data set's column of exactly that name, unless its match tag
// passes the test.
bool LatestHasOtherColumnNamed(const cppstring& name, bool (*ownTag)(const cppstring&))
{
    // Without a data set there is nothing to clash with. The test lets a column that the same mode
    // filled earlier keep its name, so collecting again under unchanged names raises no error.
    GMBLBrain* coordinator = GetMBLBrain(false);
    GDataSet* latest = coordinator != nullptr ? coordinator->GetLatestDataSetPtr() : nullptr;
    if (latest == nullptr)
        return false;
    GColumn* column = latest->FindColumnByName(name);
    return column != nullptr && !ownTag(column->matchTag);
}

// Only the number 1 reads as true; 0, 2 and other numbers are false.
bool ReadRecordFlag(GFileIO* reader, int tag) { return ConvertStringToInt(reader->GetTagContent(tag)) == 1; }
int32_t ReadRecordInt(GFileIO* reader, int tag) { return ConvertStringToInt(reader->GetTagContent(tag)); }
double ReadRecordReal(GFileIO* reader, int tag) { return ConvertStringToReal(reader->GetTagContent(tag)); }
// The counterpart of WriteText: what is escaped on writing has to be unescaped here, or texts
// would change with each save and load.
cppstring ReadText(GFileIO* reader, int tag) { return UnescapeCharacters(reader->GetTagContent(tag)); }

void WriteInt(std::wostream* stream, int tag, int32_t value) { WriteValueTag(stream, tag, ConvertLongToString(value)); }
void WriteUnsigned(std::wostream* stream, int tag, uint32_t value)
{
    WriteValueTag(stream, tag, ConvertUnsignedLongToString(value));
}
void WriteReal(std::wostream* stream, int tag, double value)
{
    WriteValueTag(stream, tag, StreamRealText(stream, value));
}
void WriteText(std::wostream* stream, int tag, const cppstring& text)
{
    WriteValueTag(stream, tag, EscapeCharacters(text, true));
}

// Tags 98 to 100 go to the coordinator's analog-output defaults.
void ReadAnalogOutput(GFileIO* reader, int tag)
{
    // The content is fetched before the coordinator is looked up, so the tag is read from the
    // stream even when there is nowhere to keep its value.
    const cppstring text = reader->GetTagContent(tag);
    GMBLBrain* coordinator = GetMBLBrain(false);
    if (coordinator == nullptr)
        return;
    // The last branch takes any tag that is not the wave form or the frequency, so callers must
    // pass only the three analog-output tags.
    if (tag == kTagMBLAnalogOutWaveForm)
        coordinator->analogOutWaveForm = ConvertStringToInt(text);
    else if (tag == kTagMBLAnalogOutFrequency)
        coordinator->analogOutFrequency = ConvertStringToReal(text);
    else
        coordinator->analogOutAmplitude = ConvertStringToReal(text);
}

} // namespace

// Only the first events-with-entry header gets default texts, which matches the default of one
// column in use. Headers 1 and 2 start empty, and an empty name fails validation once
// NumEWEColumns takes them in.
GCollectionRecord::GCollectionRecord()
{
    EWEColumnHeaders[0] = HeaderFromKeys(L"IDSX_EWE1_NAME", L"IDSX_EWE1_SHORT", L"IDSX_EWE1_UNITS");
    SelectedEventHeader = HeaderFromKeys(L"IDSX_ROW_INDEX", L"IDSX_SHORT_ROW", L"IDSX_ROW_UNITS");
}

bool GCollectionRecord::IsEventsMode() const
{
    return UserCollectMode == kCollectModeEventsWithEntry || UserCollectMode == kCollectModeSelectedEvents;
}

// With the default length 10 and period 1 the ratio is 10, and the sample at zero makes it 11.
// Sample at zero and triggering together still add only one. Assigning DeltaT, MaxDuration,
// SampleAtZero or TriggerEnabled directly leaves NumSamples as it was until this is called.
void GCollectionRecord::RecalculateNumSamples()
{
    // Written as "not above 0" so that a period that is not a number also ends here, before the
    // division.
    if (!(DeltaT > 0.0))
    {
        NumSamples = 0;
        return;
    }
    // The conversion below cuts off the fraction, so rounding errors must go first: 0.3 / 0.1
    // comes out just under 3 in binary and would count as 2, while rounding to 12 figures gives 3.
    // The absolute value keeps a negative length from reaching the unsigned conversion.
    const double ratio = std::fabs(RoundToSignificantFigures(MaxDuration / DeltaT, 12));
    // The negated test also catches a ratio that is not a number or is infinite, whose conversion
    // to an integer would be undefined. A ratio that passes is at most 999999999 once cut off, so
    // adding 1 still stays within the limit.
    if (!(ratio < double(kMaxNumSamples)))
    {
        NumSamples = kMaxNumSamples;
        return;
    }
    NumSamples = uint32_t(ratio) + ((SampleAtZero || TriggerEnabled) ? 1 : 0);
}

void GCollectionRecord::SetMaxDuration(double seconds)
{
    MaxDuration = seconds;
    RecalculateNumSamples();
}

void GCollectionRecord::SetDeltaT(double seconds)
{
    DeltaT = seconds;
    RecalculateNumSamples();
}

void GCollectionRecord::SetSampleAtZero(bool sampleAtZero)
{
    SampleAtZero = sampleAtZero;
    RecalculateNumSamples();
}

// The two events modes have separate flags, and only the current mode's counts. A flag left on for
// one mode has no effect in another, and the remaining modes give false.
bool GCollectionRecord::IsAveragingData() const
{
    if (UserCollectMode == kCollectModeEventsWithEntry)
        return EWEAverageData;
    if (UserCollectMode == kCollectModeSelectedEvents)
        return SEAverageData;
    return false;
}

// Not every field takes part: Continuous, the radiation interval and its unit, StoreLatestMax and
// the two averaging flags may differ in records that compare equal. The real values are compared
// exactly, without a tolerance, and one that is not a number makes a record differ even from
// itself.
bool GCollectionRecord::IsSameAs(const GCollectionRecord& other) const
{
    if (UserCollectMode != other.UserCollectMode || TimeUnit != other.TimeUnit || NumSamples != other.NumSamples ||
        !(DeltaT == other.DeltaT) || SampleAtZero != other.SampleAtZero || Repeat != other.Repeat ||
        !(MaxDuration == other.MaxDuration) || Oversampling != other.Oversampling ||
        NumEWEColumns != other.NumEWEColumns || EndDigitalAfterNum != other.EndDigitalAfterNum ||
        NumDigitalEvents != other.NumDigitalEvents || TriggerEnabled != other.TriggerEnabled ||
        FastStart != other.FastStart || SelectedEventTime != other.SelectedEventTime ||
        SelectedEventHeader != other.SelectedEventHeader)
        return false;
    // The trigger's UseConstant flag and ConstantName are not compared, only the value, type,
    // state, index and pre-trigger points.
    if (Trigger.TriggerType != other.Trigger.TriggerType || !(Trigger.TriggerValue == other.Trigger.TriggerValue) ||
        Trigger.PreTriggerPoints != other.Trigger.PreTriggerPoints ||
        Trigger.TriggerState != other.Trigger.TriggerState || Trigger.TriggerIndex != other.Trigger.TriggerIndex)
        return false;
    // All three headers count, including those beyond NumEWEColumns.
    for (int32_t i = 0; i < 3; ++i)
        if (EWEColumnHeaders[i] != other.EWEColumnHeaders[i])
            return false;
    return true;
}

MBLColumnHeader GCollectionRecord::GetEWEColumnHeader(int32_t n) const
{
    OSAssert(n >= 0 && n < 3, "GCollectionRecord", "GetEWEColumnHeader", __LINE__);
    // The range is tested again after the assertion, so the array is not read out of bounds if
    // execution goes on; the caller then gets three empty texts.
    if (n < 0 || n >= 3)
        return MBLColumnHeader();
    return EWEColumnHeaders[n];
}

// Each output pointer may be null when the caller does not want that text. For an n out of range
// the given strings are set to empty, not left alone.
void GCollectionRecord::GetEWEColumnHeader(int32_t n, cppstring* name, cppstring* shortName, cppstring* units) const
{
    const MBLColumnHeader header = GetEWEColumnHeader(n);
    if (name != nullptr)
        *name = header.name;
    if (shortName != nullptr)
        *shortName = header.shortName;
    if (units != nullptr)
        *units = header.units;
}

void GCollectionRecord::SetEWEColumnHeader(int32_t n, const MBLColumnHeader& header)
{
    OSAssert(n >= 0 && n < 3, "GCollectionRecord", "SetEWEColumnHeader", __LINE__);
    // An n out of range changes nothing.
    if (n < 0 || n >= 3)
        return;
    EWEColumnHeaders[n] = header;
}

void GCollectionRecord::SetEWEColumnHeader(int32_t n, const cppstring& name, const cppstring& shortName,
                                           const cppstring& units)
{
    SetEWEColumnHeader(n, MBLColumnHeader{name, shortName, units});
}

// Use this count, not NumEWEColumns, to index the headers: the field keeps whatever number a file
// held. A stored 5 gives 3 here and a stored -1 gives 0, while the field itself is written back
// unchanged.
int32_t GCollectionRecord::GetUsedEWEColumnCount() const
{
    return NumEWEColumns < 0 ? 0 : (NumEWEColumns > 3 ? 3 : NumEWEColumns);
}

// --- Checks ---------------------------------------------------------------------------------------------------

int32_t GCollectionRecord::Validate()
{
    switch (UserCollectMode)
    {
    case kCollectModeTimeBased:
    {
        // The trigger is checked only once length and period have passed, because its check
        // compares against the NumSamples derived from them.
        const int32_t result = ValidateTimeBased();
        return result != kCollectValidOK ? result : ValidateTrigger();
    }
    case kCollectModeEventsWithEntry:
        return ValidateEventsWithEntry();
    case kCollectModeSelectedEvents:
        return ValidateSelectedEvents();
    case kCollectModeDigitalEvents:
        return ValidateDigitalEvents();
    // Full spectrum and unknown modes have no checks and pass.
    default:
        return kCollectValidOK;
    }
}

int32_t GCollectionRecord::ValidateTimeBased()
{
    int32_t result = kCollectValidOK;
    if (!(std::isfinite(MaxDuration) && MaxDuration > 0.0))
    {
        MessageBox(GetStringByKey(L"IDSX_NON_POSITIVE_EXP_LENGTH"));
        result = kCollectValidLength;
    }
    if (!(std::isfinite(DeltaT) && DeltaT > 0.0))
    {
        MessageBox(GetStringByKey(L"IDSX_NON_POSITIVE_SAMPLE_RATE"));
        result = kCollectValidRate;
    }
    // A period equal to the length is allowed: 10 seconds in a run of 10 gives a ratio of 1. A
    // value that is not a number compares false here, so the result set above is what gets
    // returned.
    if (DeltaT > MaxDuration)
    {
        MessageBox(GetStringByKeyReplacing(L"IDSX_DELTAT_EXCEEDS_LENGTH", L"IDSX_DELTAT_EXCEEDS_LENGTH_TIME_UNIT_SUB",
                              GetTimeUnitName(TimeUnit, false, true)));
        return kCollectValidLength;
    }
    return result;
}

int32_t GCollectionRecord::ValidateTrigger()
{
    // Trigger settings that will not be used must not block a collection, so their faults go
    // unreported while triggering is off or fast start is on.
    if (!TriggerEnabled || FastStart)
        return kCollectValidOK;
    if (!std::isfinite(Trigger.TriggerValue))
    {
        MessageBox(GetStringByKey(L"IDSX_BAD_NUM_TRIGGER_VALUE"));
        return kCollectValidTriggerValue;
    }
    // The points before the trigger must leave room for at least one more sample: with 11 samples,
    // 10 points pass and 11 fail.
    if (Trigger.PreTriggerPoints >= NumSamples)
    {
        MessageBox(GetStringByKeyReplacing(L"IDSX_MORE_PRETRIGGER_THAN_SAMPLES", L"IDSX_MORE_PRETRIGGER_THAN_SAMPLES_SUB",
                              ConvertRealToString(double(NumSamples), 0, 3)));
        return kCollectValidPreTrigger;
    }
    if (Trigger.UseConstant && Trigger.ConstantName.empty())
    {
        MessageBox(GetStringByKey(L"IDSX_BAD_TRIGGER_CONSTANT_COMBO"));
        return kCollectValidTriggerConstant;
    }
    return kCollectValidOK;
}

int32_t GCollectionRecord::ValidateEventsWithEntry()
{
    // Headers beyond the columns in use are not checked, so leftover or empty texts there do no
    // harm.
    const int32_t count = GetUsedEWEColumnCount();
    for (int32_t i = 0; i < count; ++i)
    {
        const cppstring& name = EWEColumnHeaders[i].name;
        if (name.empty())
        {
            MessageBox(GetStringByKey(L"IDSX_EMPTY_NAME_ERROR"));
            // Adding the column to the code tells the caller which entry to point at: a bad name
            // in the third column gives 4 + 2 = 6, a used one 7 + 2 = 9.
            return kCollectValidEWEName + i;
        }
        if (HasIllegalNameCharacters(name))
        {
            MessageBox(GetStringByKey(L"IDSX_ILLEGAL_CHARACTER_ERROR"));
            return kCollectValidEWEName + i;
        }
        // A column counts as this mode's own when its match tag contains EWE, as in the tags EWE1
        // to EWE3 that the reader looks for.
        if (LatestHasOtherColumnNamed(name, [](const cppstring& tag) { return tag.find(L"EWE") != cppstring::npos; }))
        {
            MessageBox(GetStringByKeyReplacing(L"IDSX_COLUMN_NAME_USED", L"IDSX_COLUMN_NAME_USED_SUB", name));
            return kCollectValidEWENameUsed + i;
        }
        // Comparing with the earlier columns is enough to find every equal pair, and the later
        // column of the pair is the one reported. If columns 0 and 2 share a name, the code is 7 +
        // 2 = 9.
        for (int32_t j = 0; j < i; ++j)
            if (EWEColumnHeaders[j].name == name)
            {
                MessageBox(GetStringByKeyReplacing(L"IDSX_EWE_COLUMN_NAME_DUPLICATE", L"IDSX_EWE_COLUMN_NAME_DUPLICATE_SUB", name));
                return kCollectValidEWENameUsed + i;
            }
    }
    return kCollectValidOK;
}

int32_t GCollectionRecord::ValidateSelectedEvents()
{
    if (SelectedEventTime)
        return kCollectValidOK;
    const cppstring& name = SelectedEventHeader.name;
    if (name.empty())
    {
        MessageBox(GetStringByKey(L"IDSX_EMPTY_NAME_ERROR"));
        return kCollectValidSelectedEventName;
    }
    if (HasIllegalNameCharacters(name))
    {
        MessageBox(GetStringByKey(L"IDSX_ILLEGAL_CHARACTER_ERROR"));
        return kCollectValidSelectedEventName;
    }
    // RowIndex is the match tag of the selected-events column itself, the same one ProcessTag
    // looks for, so that column's own name is no clash.
    if (LatestHasOtherColumnNamed(name, [](const cppstring& tag) { return tag == L"RowIndex"; }))
    {
        MessageBox(GetStringByKeyReplacing(L"IDSX_COLUMN_NAME_USED", L"IDSX_COLUMN_NAME_USED_SUB", name));
        return kCollectValidSelectedEventName;
    }
    return kCollectValidOK;
}

int32_t GCollectionRecord::ValidateDigitalEvents()
{
    // A count of 0 matters only when the run is to end after that many events; otherwise the
    // number is ignored.
    if (EndDigitalAfterNum && NumDigitalEvents == 0)
    {
        MessageBox(GetStringByKey(L"IDSX_DIGITAL_EVENTS_NUMPOINTS_ERROR"));
        return kCollectValidDigitalEvents;
    }
    return kCollectValidOK;
}

// --- Stream ---------------------------------------------------------------------------------------------------

bool GCollectionRecord::OldEnhancedTimingFlag() const
{
    // No interface-box source keeps an enhanced-timing flag yet.
    return false;
}

// The order of the tags matters to ProcessTag. The mode and NumEWEColumns reset the header
// counter, so they come before the headers, and FastStart comes before TriggerEnabled, whose
// reading uses it. The period and sample at zero precede the length, so the count is recomputed
// with both in place.
void GCollectionRecord::WriteToXMBLStream(std::wostream* stream)
{
    OSAssert(stream != nullptr, "GCollectionRecord", "WriteToXMBLStream", __LINE__);
    if (stream == nullptr)
        return;
    int32_t dropCounters = 0;
    // Counted from the coordinator's sensors at each write, since the record has no field for it;
    // 0 without a coordinator.
    if (GMBLBrain* coordinator = GetMBLBrain(false))
        dropCounters = int32_t(coordinator->GetSensorPtrVector(cppstring(kDropCounterIDName), 0).size());

    WriteInt(stream, kTagMBLCollectionUserCollectMode, UserCollectMode);
    WriteInt(stream, kTagMBLCollectionDropCounterMode, dropCounters);
    WriteInt(stream, kTagMBLCollectionTimeUnit, TimeUnit);
    WriteFlagTag(stream, kTagMBLCollectionSampleAtZero, SampleAtZero);
    WriteFlagTag(stream, kTagMBLCollectionRepeat, Repeat);
    WriteFlagTag(stream, kTagMBLCollectionEnhancedTiming, OldEnhancedTimingFlag());
    WriteFlagTag(stream, kTagMBLFastStart, FastStart);
    WriteReal(stream, kTagMBLCollectionDeltaT, DeltaT);
    WriteUnsigned(stream, kTagMBLCollectionNumSamples, NumSamples);
    WriteReal(stream, kTagMBLCollectionMaxDuration, MaxDuration);
    // Stored as a number, not a flag: 2 for on and 1 for off. The reader takes anything above 1 as
    // on.
    WriteInt(stream, kTagMBLCollectionOversampling, Oversampling ? 2 : 1);
    WriteInt(stream, kTagMBLCollectionNumEWEColumns, NumEWEColumns);
    // All three headers are written whatever NumEWEColumns says. The reader tells them apart only
    // by position, so leaving one out would shift those after it.
    for (const MBLColumnHeader& header : EWEColumnHeaders)
    {
        WriteStartTag(stream, kTagMBLColumnHeader, true);
        WriteText(stream, kTagMBLColumnHeaderName, header.name);
        WriteText(stream, kTagMBLColumnHeaderShortName, header.shortName);
        WriteText(stream, kTagMBLColumnHeaderUnits, header.units);
        WriteEndTag(stream, kTagMBLColumnHeader, true);
    }
    WriteFlagTag(stream, kTagMBLCollectionSelectedEventTime, SelectedEventTime);
    WriteText(stream, kTagMBLCollectionSelectedEventName, SelectedEventHeader.name);
    WriteText(stream, kTagMBLCollectionSelectedEventShortName, SelectedEventHeader.shortName);
    WriteText(stream, kTagMBLCollectionSelectedEventUnits, SelectedEventHeader.units);
    WriteFlagTag(stream, kTagMBLCollectionEndDigitalAfterNum, EndDigitalAfterNum);
    WriteUnsigned(stream, kTagMBLCollectionNumDigitalEvents, NumDigitalEvents);
    WriteFlagTag(stream, kTagMBLCollectionTriggerEnabled, TriggerEnabled);
    Trigger.WriteToXMBLStream(stream);
    WriteReal(stream, kTagMBLRadiationInterval, RadiationInterval);
    WriteInt(stream, kTagMBLRadiationIntervalTimeUnit, RadiationIntervalTimeUnit);
    WriteUnsigned(stream, kTagMBLStoreLatestMax, StoreLatestMax);
    WriteFlagTag(stream, kTagMBLEWEAverageData, EWEAverageData);
    WriteFlagTag(stream, kTagMBLSEAverageData, SEAverageData);
    WriteFlagTag(stream, kTagMBLContinuous, Continuous);
}

// Handles one tag whose start has already been read. A true result means the tag has been dealt
// with; on false the caller still has to skip the content, as ReadFromXMBLStream does with
// FlushTag.
bool GCollectionRecord::ProcessTag(GFileIO* reader, int tag)
{
    switch (tag)
    {
    case kTagMBLCollection:
    case kTagMBLTrigger:
    case kTagMBLColumnHeader:
        // Reached when a caller passes a grouping tag directly. ReadFromXMBLStream deals with such
        // tags in its own loop and does not send them here, so the two do not recurse into each
        // other.
        ReadFromXMBLStream(reader);
        return true;
    case kTagEndTag:
        return true;
    case kTagMBLCollectionUserCollectMode:
        // The mode is the first tag written, so a new record starts filling at header 0 even if
        // the last one read stopped part way.
        gColumnHeaderCounter = 0;
        UserCollectMode = ReadRecordInt(reader, tag);
        return true;
    case kTagMBLCollectionDropCounterMode:
        // The count of drop counters comes from the sensors connected.
        reader->GetTagContent(tag);
        return true;
    case kTagMBLCollectionTimeUnit:
        TimeUnit = ReadRecordInt(reader, tag);
        return true;
    case kTagMBLCollectionSampleAtZero:
        SetSampleAtZero(ReadRecordFlag(reader, tag));
        return true;
    case kTagMBLCollectionRepeat:
        Repeat = ReadRecordFlag(reader, tag);
        return true;
    case kTagMBLCollectionEnhancedTiming:
    {
        // Files written before the boxes kept it themselves: every box takes it.
        const bool enhanced = ReadRecordInt(reader, tag) == 1;
        // The flag is applied only when the document's file is older than the version named in the
        // string table. For newer files the value is read and dropped.
        GApplicationBrain* brain = GetAppBrain();
        GDocument* document = brain != nullptr ? brain->GetDocument() : nullptr;
        const cppstring change = GetStringByKey(L"IDSX_VERSION_ENHANCEDTIMING_CHANGE");
        if (document != nullptr && document->IsFileOlderThanVersion(change, change, change))
            if (GMBLBrain* coordinator = GetMBLBrain(false))
                coordinator->SetEnhancedTimingForAllTessoras(enhanced);
        return true;
    }
    case kTagMBLFastStart:
        FastStart = ReadRecordFlag(reader, tag);
        return true;
    case kTagMBLCollectionDeltaT:
        SetDeltaT(ReadRecordReal(reader, tag));
        return true;
    case kTagMBLCollectionNumSamples:
        // This stored count holds only until a later period, length or sample-at-zero tag
        // recomputes it; in the order written here, the length tag follows.
        NumSamples = ConvertStringToUnsigned32(reader->GetTagContent(tag));
        return true;
    case kTagMBLCollectionMaxDuration:
        SetMaxDuration(ReadRecordReal(reader, tag));
        return true;
    case kTagMBLCollectionOversampling:
        Oversampling = ReadRecordInt(reader, tag) > 1;
        return true;
    case kTagMBLCollectionNumEWEColumns:
        gColumnHeaderCounter = 0;
        NumEWEColumns = ReadRecordInt(reader, tag);
        return true;
    case kTagMBLColumnHeaderName:
        // Brings the counter back into 0 to 2 before use. The name and short name leave it on the
        // same header, and only the units tag moves it on.
        gColumnHeaderCounter = HeaderIndex();
        EWEColumnHeaders[HeaderIndex()].name = ReadText(reader, tag);
        return true;
    case kTagMBLColumnHeaderShortName:
        EWEColumnHeaders[HeaderIndex()].shortName = ReadText(reader, tag);
        return true;
    case kTagMBLColumnHeaderUnits:
    {
        const int32_t index = HeaderIndex();
        EWEColumnHeaders[index].units = ReadText(reader, tag);
        // Units is the last of a header's tags, so by now all three texts have been read and can
        // be replaced together. Tags count from 1: index 0 looks for EWE1, index 2 for EWE3. If
        // the latest data set has no such column, the texts from the stream stay.
        if (GColumn* column = FindLatestColumnByMatchTag(L"EWE" + ConvertLongToString(index + 1)))
            EWEColumnHeaders[index] = HeaderOfColumn(column);
        // After the third header the counter becomes 3, which HeaderIndex turns back into 0. A
        // fourth header in a stream would therefore overwrite the first.
        gColumnHeaderCounter = index + 1;
        return true;
    }
    case kTagMBLCollectionSelectedEventTime:
        SelectedEventTime = ReadRecordFlag(reader, tag);
        return true;
    case kTagMBLCollectionSelectedEventName:
        SelectedEventHeader.name = ReadText(reader, tag);
        return true;
    case kTagMBLCollectionSelectedEventShortName:
        SelectedEventHeader.shortName = ReadText(reader, tag);
        return true;
    case kTagMBLCollectionSelectedEventUnits:
        SelectedEventHeader.units = ReadText(reader, tag);
        // As with the events-with-entry headers, this waits for the units tag, so that the
        // column's texts are not overwritten by a later tag of the same header.
        if (GColumn* column = FindLatestColumnByMatchTag(L"RowIndex"))
            SelectedEventHeader = HeaderOfColumn(column);
        return true;
    case kTagMBLCollectionEndDigitalAfterNum:
        EndDigitalAfterNum = ReadRecordFlag(reader, tag);
        return true;
    case kTagMBLCollectionNumDigitalEvents:
        NumDigitalEvents = ConvertStringToUnsigned32(reader->GetTagContent(tag));
        return true;
    case kTagMBLCollectionTriggerEnabled:
        // Fast start implies triggering, so a stored 0 still turns it on when FastStart was read
        // as true before this tag.
        TriggerEnabled = ReadRecordInt(reader, tag) == 1 || FastStart;
        return true;
    case kTagMBLTriggerType:
    case kTagMBLTriggerValue:
    case kTagMBLTriggerUseConstant:
    case kTagMBLTriggerConstant:
    case kTagMBLTriggerPreTriggerData:
    case kTagMBLTriggerChannelNumber:
    case kTagMBLTriggerChannelIndex:
        return Trigger.ProcessTag(reader, tag);
    case kTagMBLAnalogOutWaveForm:
    case kTagMBLAnalogOutFrequency:
    case kTagMBLAnalogOutAmplitude:
        ReadAnalogOutput(reader, tag);
        return true;
    case kTagMBLRadiationInterval:
        RadiationInterval = ReadRecordReal(reader, tag);
        return true;
    case kTagMBLRadiationIntervalTimeUnit:
        RadiationIntervalTimeUnit = ReadRecordInt(reader, tag);
        return true;
    case kTagMBLStoreLatestMax:
        StoreLatestMax = ConvertStringToUnsigned32(reader->GetTagContent(tag));
        return true;
    case kTagMBLEWEAverageData:
        EWEAverageData = ReadRecordFlag(reader, tag);
        return true;
    case kTagMBLSEAverageData:
        SEAverageData = ReadRecordFlag(reader, tag);
        return true;
    case kTagMBLContinuous:
        Continuous = ReadRecordFlag(reader, tag);
        return true;
    default:
        return false;
    }
}

void GCollectionRecord::ReadFromXMBLStream(GFileIO* reader)
{
    OSAssert(reader != nullptr, "GCollectionRecord", "ReadFromXMBLStream", __LINE__);
    if (reader == nullptr)
        return;
    // Grouping elements inside are read in this same loop, so that any depth
    // of them needs no recursion; the end tag of the element read ends it.
    int32_t open = 0;
    // For a nested MBLColumnHeader, its start makes the count 1 and its end brings it back to 0;
    // the next end tag closes the element being read and returns. The name, short name and units
    // between them go to ProcessTag like any flat tag.
    for (;;)
    {
        const int tag = reader->GetNextTag();
        // A Stop tag or the end of the stream ends the reading at any depth, so a stream cut off
        // inside a group cannot keep the loop running.
        if (tag == kTagStop || tag == kTagEndOfStream)
            return;
        if (tag == kTagEndTag)
        {
            if (open == 0)
                return;
            --open;
            continue;
        }
        if (IsGroupTag(tag))
        {
            ++open;
            continue;
        }
        // The content of an unknown tag must be skipped here, or the loop would go on in the
        // middle of it.
        if (!ProcessTag(reader, tag))
            reader->FlushTag(tag);
    }
}

void ResetCollectionHeaderCounter() { gColumnHeaderCounter = 0; }

// --- Modes ----------------------------------------------------------------------------------------------------

std::vector<int32_t> GetAvailableCollectionModes() { return {kCollectModeTimeBased, kCollectModeEventsWithEntry}; }

// Names more modes than GetAvailableCollectionModes offers, since a record read from a file may
// hold any of them.
cppstring GetCollectionModeName(int32_t mode)
{
    switch (mode)
    {
    case kCollectModeTimeBased:
        return GetStringByKey(L"IDSX_DATA_COLLECT_MODE_TIME_BASED");
    case kCollectModeEventsWithEntry:
        return GetStringByKey(L"IDSX_DATA_COLLECT_MODE_EVENTS_WITH_ENTRY");
    case kCollectModeSelectedEvents:
        return GetStringByKey(L"IDSX_DATA_COLLECT_MODE_SELECTED_EVENT");
    case kCollectModeDigitalEvents:
        return GetStringByKey(L"IDSX_DATA_COLLECT_MODE_DIGITAL_EVENT");
    case kCollectModeFullSpectrum:
        return GetStringByKey(L"IDSX_DATA_COLLECT_MODE_FULL_SPECTRUM");
    default:
        return cppstring();
    }
}

// Position i here belongs to position i of GetAvailableCollectionModes. That is a position, not a
// mode number, so map it back through that list.
std::vector<cppstring> GetCollectionModeNames()
{
    std::vector<cppstring> names;
    for (int32_t mode : GetAvailableCollectionModes())
        names.push_back(GetCollectionModeName(mode));
    return names;
}

double GetAverageDataSeconds() { return GetNumberByKey(L"IDSX_DATA_COLLECT_AVERAGE_DATA_SECONDS", 10.0); }
