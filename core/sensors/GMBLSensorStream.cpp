// The sensor's element of the document stream: MBLChannel with its
// calibration (MBLCalibration) and that calibration's calculated columns
// (MBLCalcColumnCalibration).
#include "core/sensors/GMBLSensor.h"

#include <charconv>
#include <cmath>
#include <cstdint>
#include <sstream>

#include "core/app/GApplicationBrain.h"
#include "core/app/GDocument.h"
#include "core/collection/GMBLBrain.h"
#include "core/collection/GMBLSource.h"
#include "core/foundation/GAssert.h"
#include "core/foundation/GCharEscapes.h"
#include "core/foundation/GStringTable.h"
#include "core/foundation/GTextUtils.h"
#include "core/foundation/GTrace.h"
#include "core/foundation/GUtils.h"
#include "core/interfacebox/GTessoraCommon.h"
#include "core/objects/GFileIO.h"
#include "core/objects/GStdTypes.h"
#include "core/objects/GStreamText.h"
#include "core/sensors/GMBLDataCalibRotary.h"
#include "core/sensors/GMBLSensorMap.h"

namespace
{
// The writer numbers its match tags by adding the column's position to kTagMBLChannelMatch0, and
// the reader accepts them up to kTagMBLChannelMatch9, so this limit keeps the writer from
// producing a tag beyond that range.
constexpr int kMaxStoredColumns = 10;
// ReadFromFile gives this name to the copy of the calibration it adds to the list. The name that
// stood in the element stays in the other copy, which is used for matching.
const wchar_t* const kDocumentCalibrationName = L"___ExpFile___";

// The leading integer of the text as a 32-bit value: an unsigned number up
// to 4294967295 gives its bit pattern (so 4294967295 is -1), a negative one
// down to -2147483648 itself; 0 for anything else.
int32_t ReadStreamInt32(const cppstring& text)
{
    // Whitespace and one sign may precede the digits, and the scan ends at the first other
    // character. So "2 m@ft" gives 2, which lets the conversion tag carry its units behind the
    // index.
    size_t i = 0;
    while (i < text.size() && IsSpaceCharacter(text[i]))
        ++i;
    bool negative = false;
    if (i < text.size() && (text[i] == L'+' || text[i] == L'-'))
        negative = text[i++] == L'-';
    int64_t magnitude = 0;
    bool digits = false;
    for (; i < text.size() && text[i] >= L'0' && text[i] <= L'9'; ++i)
    {
        digits = true;
        magnitude = magnitude * 10 + (text[i] - L'0');
        // Tested after each digit, so magnitude stays below about 4.3e10 and cannot overflow 64
        // bits however long the text is. 4294967295 passes, 4294967296 gives 0.
        if (magnitude > int64_t(UINT32_MAX))
            return 0;
    }
    // The negative side reaches one further than INT32_MAX: "-2147483648" passes, "-2147483649"
    // gives 0. Empty text or a lone sign has no digits and gives 0 as well.
    if (!digits || (negative && magnitude > int64_t(INT32_MAX) + 1))
        return 0;
    // The step through uint32_t keeps the low 32 bits: -5 becomes 4294967291 and then -5 again,
    // and 4294967295 becomes -1.
    return int32_t(uint32_t(negative ? -magnitude : magnitude));
}

// A flag is set only when its text converts to 1; another number reads as false.
bool ReadStreamFlag(const cppstring& text) { return ConvertStringToInt(text) == 1; }

// The counterpart of ReadStreamInt32 for values that may be negative: -1 is written as 4294967295
// and read back as -1.
cppstring UnsignedText(int32_t value) { return ConvertUnsignedLongToString(uint32_t(value)); }

// Text is escaped here and passed through UnescapeCharacters where it is read, so a new text tag
// needs both halves, or special characters come back changed.
void WriteStreamText(std::wostream* stream, int tag, const cppstring& text)
{
    WriteValueTag(stream, tag, EscapeCharacters(text, true));
}

void WriteStreamReal(std::wostream* stream, int tag, double value) { WriteValueTag(stream, tag, StreamRealText(stream, value)); }

// The count, then each value and a blank ("NAN" for one not finite).  A
// value is written in the fewest digits that read back as the same double,
// so a calibration comes back exactly.
cppstring CoefficientsText(const std::vector<double>& values)
{
    // The values 1.5 and -2 give "2 1.5 -2 ", the count first and a blank after the last value
    // too.
    cppstring text = ConvertUnsignedLongToString(uint32_t(values.size())) + L" ";
    for (double value : values)
    {
        if (std::isfinite(value))
        {
            // The shortest form of a double takes at most 24 characters, as in
            // -1.7976931348623157e+308, so the buffer is large enough. to_chars writes no
            // terminator, hence the append that ends at end.ptr.
            char digits[32];
            const std::to_chars_result end = std::to_chars(digits, digits + sizeof digits, value);
            text.append(digits, end.ptr);
        }
        else
            text += L"NAN";
        text += L' ';
    }
    return text;
}

void WriteCalcColumn(std::wostream* stream, const CalcColumnRecord& column)
{
    // Nested inside the calibration's element. ReadCalcColumnCalibration gives each tag a field of
    // its own, so for this element the order of the tags does not affect the result.
    WriteStartTag(stream, kTagMBLCalcColumnCalibration, true);
    WriteStreamText(stream, kTagMBLCalcColumnName, column.Name);
    WriteStreamText(stream, kTagMBLCalcColumnShortName, column.ShortName);
    WriteStreamText(stream, kTagMBLCalcColumnUnits, column.Units);
    WriteStreamText(stream, kTagMBLCalcColumnEquation, column.Equation);
    WriteStreamReal(stream, kTagMBLCalcColumnYMin, column.YMin);
    WriteStreamReal(stream, kTagMBLCalcColumnYMax, column.YMax);
    WriteFlagTag(stream, kTagMBLCalcColumnTrace, column.Trace);
    WriteValueTag(stream, kTagMBLCalcColumnDecimalPlaces, ConvertLongToString(column.DecimalPlaces));
    WriteEndTag(stream, kTagMBLCalcColumnCalibration, true);
}

void WriteCalibration(std::wostream* stream, const GMBLDataCalibration& calibration)
{
    const CalibrationRecord& record = calibration.GetRecord();
    WriteStartTag(stream, kTagMBLCalibration, true);
    WriteStreamText(stream, kTagMBLCalibrationUnits, record.Units);
    WriteStreamText(stream, kTagMBLCalibrationPrettyUnits, record.PrettyUnits);
    WriteStreamText(stream, kTagMBLCalibrationIDName, record.IDName);
    WriteStreamText(stream, kTagMBLCalibrationUserName, record.UserName);
    WriteValueTag(stream, kTagMBLCalibrationEquationType, ConvertLongToString(record.EquationType));
    WriteValueTag(stream, kTagMBLCalibrationIDValue, ConvertLongToString(record.IDValue));
    WriteValueTag(stream, kTagMBLCalibrationInterfaceOp, ConvertLongToString(record.InterfaceOp));
    // The coefficients come from GetPaddedCoefficients and not from the record's own list, so the
    // count written is that of the padded list.
    WriteValueTag(stream, kTagMBLCalibrationCoefficients, CoefficientsText(calibration.GetPaddedCoefficients()));
    WriteStreamReal(stream, kTagMBLCalibrationYMin, record.YMin);
    WriteStreamReal(stream, kTagMBLCalibrationYMax, record.YMax);
    // Both numbers go out unsigned, so -1 appears as 4294967295. The places are restored by
    // ReadStreamInt32, while the index is not taken back: reading sets it to -1 whatever the text
    // says.
    WriteValueTag(stream, kTagMBLCalibrationNumPlaces, UnsignedText(record.NumPlaces));
    WriteValueTag(stream, kTagMBLCalibrationDDSIndex, UnsignedText(record.DDSIndex));
    WriteStreamText(stream, kTagMBLCalibrationRangeDesc, record.RangeDesc);
    // The long column name must precede the short one. Reading the long name also copies it into
    // the short name, so in the other order the stored short name would be lost.
    WriteStreamText(stream, kTagMBLCalibrationColumnName, record.ColumnName);
    WriteStreamText(stream, kTagMBLCalibrationShortColumnName, record.ShortColumnName);
    WriteValueTag(stream, kTagMBLCalibrationExperimentType, ConvertLongToString(record.ExperimentType));
    WriteFlagTag(stream, kTagMBLCalibrationTrace, record.Trace);
    // Each calculated column becomes a nested element, and the reader appends them as they come,
    // so their order in the record is kept.
    for (const CalcColumnRecord& column : record.CalcColumns)
        WriteCalcColumn(stream, column);
    WriteEndTag(stream, kTagMBLCalibration, true);
}

// Where the present calibration comes from, so that reading the element
// chooses it again: a smart-sensor page still to be taken from the memory,
// else the storage of the calibration in use (an unsaved one as kept in the
// document, which reading makes it).
int32_t StoredCalibrationStorage(const GMBLSensor& sensor)
{
    // The sensor's own field counts in two cases: when no calibration is in use, and when the
    // storage is the smart sensor and applySmartCalibration is still set. Otherwise the
    // StorageLocation of the calibration in use wins, even if the field says something else.
    int32_t storage = sensor.calibrationStorage;
    if (sensor.calibration != nullptr &&
        !(storage == kCalibrationSmartSensor && sensor.applySmartCalibration))
        storage = sensor.calibration->GetRecord().StorageLocation;
    return storage == kCalibrationUnsaved ? kCalibrationDocument : storage;
}

// A tag that ends the element being read.
bool EndsElement(int tag) { return tag == kTagEndTag || tag == kTagStop || tag == kTagEndOfStream; }

// Consumes what is left of a tag that ends the element.
void FinishElement(GFileIO* reader, int tag)
{
    if (tag == kTagStop)
        reader->FlushTag(tag);
}

// An old channel number (0 to 6, 11 and 12) as a channel index; -1 for any
// other number.
int32_t ChannelIndexFromOldNumber(int32_t number)
{
    // Numbers 7 to 10 and those above 12 are kept from ConvertFromOld31ChannelNumToIndex and give
    // -1.
    if ((number >= 0 && number <= 6) || number == 11 || number == 12)
        return ConvertFromOld31ChannelNumToIndex(number);
    return -1;
}

// The document being read names the creator application 3.
bool DocumentFromCreatorApp3()
{
    // Without a brain or a document the answer is false, and ReadFromFile then matches a
    // conversion by its units only when the stored index is -1.
    GApplicationBrain* brain = GetAppBrain();
    GDocument* document = brain != nullptr ? brain->GetDocument() : nullptr;
    return document != nullptr && document->CreatorApp == 3;
}

// The device source a stored source ID names now (its stored ID may have
// been taken, so that the source has another); 0 when none does.
uint32_t SourceNamedByStoredID(uint32_t stored)
{
    // The mapped ID must go first: the stored number may by now belong to a different source,
    // which would be taken by mistake if it were tried before the mapping. The cast passes over an
    // ID that names an object of another type.
    for (uint32_t id : {MapOldObjectID(stored), stored})
        if (id != 0 && dynamic_cast<GMBLSource*>(FindObjectByID(id)) != nullptr)
            return id;
    return 0;
}

// The first device source of the handheld logger; 0 when there is none.
uint32_t HandheldLoggerSourceID()
{
    // Serves the stored source ID -1, which names no particular source. The result is also 0 when
    // the object under kStdTypeMBLBrain is absent or of another type.
    auto* coordinator = dynamic_cast<GMBLBrain*>(FindObjectByID(kStdTypeMBLBrain));
    if (coordinator == nullptr)
        return 0;
    const std::vector<uint32_t> ids = coordinator->GetMBLSourceIDs(kStdTypeSourceMBLBrevanta);
    return ids.empty() ? 0 : ids.front();
}
}   // namespace

// The order of the tags is part of the format, because ReadFromFile acts on each tag as it comes.
// The name loads the whole catalogue record, so it must precede the offset and the calibration,
// which consult that record, and the column names and conversion index, which overwrite parts of
// it.
void GMBLSensor::WriteToXMBLStream(std::wostream* stream)
{
    OSAssert(stream != nullptr, "GMBLSensor", "WriteToXMBLStream", __LINE__);
    if (stream == nullptr)
        return;
    WriteStartTag(stream, kTagMBLChannel, true);
    WriteValueTag(stream, kTagMBLChannelIndex, UnsignedText(channelIndex));
    WriteStreamText(stream, kTagMBLChannelSensorIDName, sensorRecord.IDName);
    // A second way to find the sensor: reading turns to this ID only when the name has left the
    // record marked Unknown.
    WriteValueTag(stream, kTagMBLChannelSensorAutoID, ConvertLongToString(GetSensorAutoID()));
    WriteValueTag(stream, kTagMBLChannelCalibrationStorage, ConvertLongToString(StoredCalibrationStorage(*this)));
    WriteFlagTag(stream, kTagMBLChannelReverse, reverse);
    WriteStreamReal(stream, kTagMBLChannelOffset, channelOffset);
    WriteFlagTag(stream, kTagMBLChannelX4Mode, x4Mode);
    WriteFlagTag(stream, kTagMBLChannelResetOnCollect, resetOnCollect);
    WriteFlagTag(stream, kTagMBLChannelTrigger, isTriggerSensor);
    // Without a calibration no such element is written, and reading then searches for the best
    // match with a default record.
    if (calibration != nullptr)
        WriteCalibration(stream, *calibration);
    // These follow the sensor's name so that on reading they replace the column names that came
    // with the catalogue record.
    WriteStreamText(stream, kTagMBLColumnHeaderName, sensorRecord.ColumnName);
    WriteStreamText(stream, kTagMBLColumnHeaderShortName, sensorRecord.ShortColumnName);
    // The stream has ten match tags; the sensor keeps the others.
    if (columns.size() > size_t(kMaxStoredColumns))
        Trace(L"Sensor " + sensorRecord.IDName + L" has " + ConvertUnsignedLongToString(uint32_t(columns.size())) +
                  L" columns; only the first 10 are stored.",
              "GMBLSensor", "WriteToXMBLStream", __LINE__);
    // A match tag holds two lines, the column's object ID and its tag text. Line ends inside the
    // text are escaped, so that the second line holds all of it when the reader splits the
    // content.
    for (size_t i = 0; i < columns.size() && i < size_t(kMaxStoredColumns); ++i)
        WriteValueTag(stream, kTagMBLChannelMatch0 + int(i),
                      ConvertUnsignedLongToString(columns[i].columnID) + L"\n" +
                          EscapeCharactersAndLineEnds(columns[i].matchTag));
    // This is the ID of the source as it is now; SourceNamedByStoredID finds the source again when
    // its ID has changed by the time the document is read.
    WriteValueTag(stream, kTagMBLSensorSourceID, ConvertUnsignedLongToString(sourceID));
    const int32_t index = sensorRecord.UnitConversionIndex;
    // The cast turns -1 into 4294967295, so one comparison excludes both "no conversion" and an
    // index past the list. The tag is then left out, and reading keeps the index that the
    // catalogue record brings.
    if (uint32_t(index) < sensorRecord.UnitConversions.size())
    {
        const GUnitConversion& conversion = sensorRecord.UnitConversions[size_t(index)];
        // The units go along with the index, as in "2 m@ft", so that reading can find the
        // conversion by its units where the number is not to be used.
        WriteValueTag(stream, kTagMBLSensorConversionIndex,
                      UnsignedText(index) + L" " + EscapeCharacters(conversion.FromUnits, true) + L"@" +
                          EscapeCharacters(conversion.ToUnits, true));
    }
    // The flag and the text after it both set photogateUnits on reading, so the later text
    // prevails. A stream with the flag alone still gives metres or feet.
    WriteFlagTag(stream, kTagMBLSensorPhotogateUnitsMeters,
                 photogateUnits == GetStringByKey(L"IDSX_SENSORMAP_UNITS_METERS"));
    WriteStreamText(stream, kTagMBLSensorPhotogateUnits, photogateUnits);
    WriteStreamReal(stream, kTagMBLSensorOceanOpticsWavelength, wavelength);
    WriteStreamReal(stream, kTagMBLSensorOceanOpticsWavelengthEnd, wavelengthEnd);
    WriteFlagTag(stream, kTagMBLChannelZeroDefault, zeroDefault);
    WriteEndTag(stream, kTagMBLChannel, true);
}

// Applies the tags to the sensor one by one, but only collects the calibration in wanted. The
// calibration is chosen after the loop, because the choice depends on the storage, the sensor's
// record and the columns' settings, which may come from any tag of the element.
void GMBLSensor::ReadFromFile(GFileIO* reader)
{
    OSAssert(reader != nullptr, "GMBLSensor", "ReadFromFile", __LINE__);
    if (reader == nullptr)
        return;
    CalibrationRecord wanted;
    for (;;)
    {
        const int tag = reader->GetNextTag();
        if (EndsElement(tag))
        {
            FinishElement(reader, tag);
            break;
        }
        if (tag == kTagMBLCalibration)
        {
            // The element's calibration is used twice: wanted keeps its own name for the matching
            // after the loop, and a renamed copy goes into the sensor's list as the document's
            // calibration.
            wanted = ReadCalibration(reader);
            // A sensor with no more than one automatic ID takes its BaseID, whatever number the
            // element gave. This needs the catalogue record, so the sensor's name must have been
            // read before.
            if (sensorRecord.NumAutoIDs <= 1)
                wanted.IDValue = sensorRecord.BaseID;
            CalibrationRecord kept = wanted;
            kept.IDName = kDocumentCalibrationName;
            kept.StorageLocation = kCalibrationDocument;
            AddCalibrationToList(kept);
            continue;
        }
        if (tag == kTagMBLColumnHeader)
        {
            // False means that the stream ended inside the header. The loop stops, but the steps
            // after it still run with what has been read so far.
            if (!ReadColumnHeader(reader))
                break;
            continue;
        }
        // Tags outside the channel's range are consumed and ignored, so an unknown tag does not
        // stop the reading. The two column header names are let through wherever their numbers
        // lie.
        if (tag < kTagMBLChannelSpecID || (tag > kTagMBLSensorOceanOpticsWavelengthEnd &&
                                           tag != kTagMBLColumnHeaderName && tag != kTagMBLColumnHeaderShortName))
        {
            reader->FlushTag(tag);
            continue;
        }
        // Taking the content here for all cases keeps the reader in step, even for a tag whose
        // content is then not used.
        const cppstring content = reader->GetTagContent(tag);
        switch (tag)
        {
        // The old number and the newer index fill the same field, so the later of the two tags
        // holds. An old number such as 7 leaves the channel index at -1.
        case kTagMBLChannelNumber:
            channelIndex = ChannelIndexFromOldNumber(ConvertStringToInt(content));
            break;
        case kTagMBLChannelIndex:
            channelIndex = ReadStreamInt32(content);
            break;
        case kTagMBLChannelSensorIDName:
        {
            cppstring name = UnescapeCharacters(content);
            // Replaced before both the assignment and the lookup, so the newer name stands even if
            // the catalogue has no entry for it.
            if (name == L"OHAUS120")
                name = L"OHAUS";
            // Set before the lookup so that the document's name remains when the catalogue does
            // not know it. A record that is found replaces all of sensorRecord, including any part
            // read before this tag.
            sensorRecord.IDName = name;
            SensorRecord entry;
            if (GetSensorRecordByName(name, &entry))
                sensorRecord = entry;
            break;
        }
        case kTagMBLChannelSensorAutoID:
            // Only a fallback: a record already known by its name is not replaced, and an entry
            // that is itself marked Unknown is refused, so the name from the document is kept
            // then.
            if (sensorRecord.Unknown)
            {
                SensorRecord entry;
                if (FindSensorRecordByAutoID(ConvertStringToInt(content), sensorRecord.IsDigitalSensor(), &entry) &&
                    !entry.Unknown)
                    sensorRecord = entry;
            }
            break;
        case kTagMBLChannelCalibrationStorage:
        {
            const int32_t storage = ConvertStringToInt(content);
            calibrationStorage = storage == kCalibrationUnsaved ? kCalibrationDocument : storage;
            break;
        }
        case kTagMBLChannelReverse:
            reverse = ReadStreamFlag(content);
            break;
        case kTagMBLChannelOffset:
            // The stored offset is dropped for a sensor whose record does not support one, which
            // is another reason why the name has to come first.
            if (sensorRecord.UserOffsetSupported)
                channelOffset = ConvertStringToReal(content);
            break;
        case kTagMBLChannelResetOnCollect:
            resetOnCollect = ReadStreamFlag(content);
            break;
        case kTagMBLChannelX4Mode:
            // Goes through SetRotaryResolution instead of setting x4Mode, the same call that is
            // made after the loop for two calibration names.
            SetRotaryResolution(ReadStreamFlag(content));
            break;
        case kTagMBLChannelTrigger:
            isTriggerSensor = ReadStreamFlag(content);
            break;
        case kTagMBLChannelZeroDefault:
            zeroDefault = ReadStreamFlag(content);
            break;
        case kTagMBLSensorSourceID:
        {
            // 4294967295 reads as -1 and asks for the handheld logger's first source. Any other ID
            // is looked up, and the sensor gets source 0 when no device source answers to it.
            const int32_t stored = ReadStreamInt32(content);
            SetSourceID(stored == -1 ? HandheldLoggerSourceID() : SourceNamedByStoredID(uint32_t(stored)));
            break;
        }
        case kTagMBLSensorPhotogateUnitsMeters:
            photogateUnits = GetStringByKey(ConvertStringToInt(content) == 1 ? L"IDSX_SENSORMAP_UNITS_METERS"
                                                                             : L"IDSX_SENSORMAP_UNITS_FEET");
            break;
        case kTagMBLSensorPhotogateUnits:
            photogateUnits = UnescapeCharacters(content);
            break;
        case kTagMBLSensorConversionIndex:
        {
            const cppstring text = UnescapeCharacters(content);
            int32_t index = ReadStreamInt32(text);
            // Normally the number alone decides. For -1, and for creator application 3, the units
            // are compared with the list instead; if the text is well formed but no pair matches,
            // the number read stays.
            if (index == -1 || DocumentFromCreatorApp3())
            {
                const size_t blank = text.find(L' ');
                const size_t at = text.find(L'@');
                // Text without a blank or an "@", or with the "@" ahead of the blank, cannot be
                // split into two units and gives no conversion. The order test also keeps the
                // length in the substr below from wrapping around.
                if (blank == cppstring::npos || at == cppstring::npos || at < blank)
                    index = -1;
                else
                {
                    // In "2 m@ft" the blank is at 1 and the "@" at 3, so one character from
                    // position 2 gives "m" and the rest from position 4 gives "ft". Later blanks
                    // stay part of the units.
                    const cppstring from = text.substr(blank + 1, at - blank - 1);
                    const cppstring to = text.substr(at + 1);
                    const std::vector<GUnitConversion>& conversions = sensorRecord.UnitConversions;
                    for (size_t i = 0; i < conversions.size(); ++i)
                        if (conversions[i].FromUnits == from && conversions[i].ToUnits == to)
                        {
                            index = int32_t(i);
                            break;
                        }
                }
            }
            // An index past the list is no conversion.
            if (uint32_t(index) >= sensorRecord.UnitConversions.size())
                index = -1;
            // The index is kept in the sensor's copy of the record, so a name tag after this one
            // would replace it together with the record.
            sensorRecord.UnitConversionIndex = index;
            break;
        }
        case kTagMBLSensorOceanOpticsWavelength:
            wavelength = ConvertStringToReal(content);
            break;
        case kTagMBLSensorOceanOpticsWavelengthEnd:
            wavelengthEnd = ConvertStringToReal(content);
            break;
        case kTagMBLColumnHeaderName:
            sensorRecord.ColumnName = UnescapeCharacters(content);
            break;
        case kTagMBLColumnHeaderShortName:
            sensorRecord.ShortColumnName = UnescapeCharacters(content);
            break;
        default:
            // The first match tag starts the list anew, so that columns from before are not mixed
            // with those of the document. An element without that tag leaves them in place.
            if (tag == kTagMBLChannelMatch0)
                columns.clear();
            if (tag >= kTagMBLChannelMatch0 && tag <= kTagMBLChannelMatch9)
            {
                cppstring lines = content;
                // Line ends are brought to one form first, so that the content splits into the ID
                // and the text whichever line ends the document has.
                std::wistringstream in(OSNormalizeLineEndings(lines));
                cppstring idLine;
                cppstring matchTag;
                ReadTextLine(in, idLine);
                ReadTextLine(in, matchTag);
                // The tag text is unescaped only after the split; done earlier, a line end inside
                // it would cut it short. The ID passes through int32_t by its bit pattern, so one
                // above 2147483647 comes back unchanged.
                columns.push_back(ColumnEntry{uint32_t(ReadStreamInt32(idLine)), UnescapeCharacters(matchTag)});
            }
            // Tags 12 (its text has no use) and 15 are passed over.
            break;
        }
    }

    // A document never gives an unsaved calibration.
    if (calibrationStorage == kCalibrationUnsaved)
        calibrationStorage = kCalibrationDocument;
    // ReadCalibration sets this only when it meets the tag, so it is set here for an element
    // without that tag or without a calibration.
    wanted.DDSIndex = -1;
    // The calibration element has no tag for its storage; the value is the channel's. It is copied
    // after the loop, so the order of the two tags does not matter.
    wanted.StorageLocation = calibrationStorage;
    useSmartUnits = false;
    // As a sensor attached to a channel has them.
    InitEquationParameters();
    // The search goes by wanted, which still has the name from the element and not the one given
    // to the copy in the list.
    SetBestMatchingCalibration(wanted, false);
    // The calibration chosen may come from elsewhere than the element said.
    calibrationStorage = StoredCalibrationStorage(*this);
    // The test is on the calibration the document asked for, not the one chosen, so the resolution
    // follows the document even if another was taken. It comes last and so overrides a cleared X4
    // mode flag read in the loop.
    if (wanted.IDName == L"RMSREV" || wanted.IDName == L"RMSANGLE4X")
        SetRotaryResolution(true);
}

// Builds a record without changing the sensor; from the sensor it needs only the IDName, for the
// rotary case. A null reader gives a default record. StorageLocation is left to the caller, which
// sets it separately for each of its two copies.
CalibrationRecord GMBLSensor::ReadCalibration(GFileIO* reader)
{
    CalibrationRecord record;
    OSAssert(reader != nullptr, "GMBLSensor", "ReadCalibration", __LINE__);
    if (reader == nullptr)
        return record;
    for (;;)
    {
        const int tag = reader->GetNextTag();
        if (EndsElement(tag))
        {
            FinishElement(reader, tag);
            return record;
        }
        // Tested ahead of the range below, since this tag opens a nested element with its own loop
        // and not a single value.
        if (tag == kTagMBLCalcColumnCalibration)
        {
            record.CalcColumns.push_back(ReadCalcColumnCalibration(reader));
            continue;
        }
        if (tag < kTagMBLCalibrationUnits || tag > kTagMBLCalibrationTrace)
        {
            reader->FlushTag(tag);
            continue;
        }
        const cppstring content = reader->GetTagContent(tag);
        switch (tag)
        {
        case kTagMBLCalibrationUnits:
            record.Units = UnescapeCharacters(content);
            break;
        case kTagMBLCalibrationPrettyUnits:
            record.PrettyUnits = UnescapeCharacters(content);
            break;
        case kTagMBLCalibrationIDName:
            record.IDName = UnescapeCharacters(content);
            break;
        case kTagMBLCalibrationUserName:
            record.UserName = UnescapeCharacters(content);
            break;
        case kTagMBLCalibrationEquationType:
            record.EquationType = ConvertStringToInt(content);
            break;
        case kTagMBLCalibrationIDValue:
            record.IDValue = ConvertStringToInt(content);
            break;
        case kTagMBLCalibrationInterfaceOp:
            record.InterfaceOp = ConvertStringToInt(content);
            break;
        case kTagMBLCalibrationCoefficients:
            // For the sensor RMS a positive fourth coefficient replaces the second: 0 1 0 4
            // becomes 0 4 0 4. With fewer than four coefficients, or a fourth of 0, the list stays
            // as it was read.
            record.Coefficients = ParseRealVector(content);
            // Older rotary documents kept the resolution in the fourth.
            if (sensorRecord.IDName == L"RMS" && record.Coefficients.size() >= 4 && record.Coefficients[3] > 0.0)
                record.Coefficients[1] = record.Coefficients[3];
            break;
        case kTagMBLCalibrationYMin:
            record.YMin = ConvertStringToReal(content);
            break;
        case kTagMBLCalibrationYMax:
            record.YMax = ConvertStringToReal(content);
            break;
        case kTagMBLCalibrationNumPlaces:
            record.NumPlaces = ReadStreamInt32(content);
            break;
        case kTagMBLCalibrationDDSIndex:
            // The index from the document is not used. Its content has been consumed above, so the
            // next tag is read from the right place.
            record.DDSIndex = -1;
            break;
        case kTagMBLCalibrationRangeDesc:
            record.RangeDesc = UnescapeCharacters(content);
            break;
        case kTagMBLCalibrationColumnName:
            record.ColumnName = UnescapeCharacters(content);
            // The long name serves as the short one until a short name is read, so a document
            // without that tag still has both.
            record.ShortColumnName = record.ColumnName;
            break;
        case kTagMBLCalibrationShortColumnName:
            record.ShortColumnName = UnescapeCharacters(content);
            break;
        case kTagMBLCalibrationExperimentType:
            record.ExperimentType = ConvertStringToInt(content);
            break;
        case kTagMBLCalibrationTrace:
            record.Trace = ReadStreamFlag(content);
            break;
        default:
            break;
        }
    }
}

// Follows the same pattern as ReadCalibration one level further down and returns at the tag that
// ends this element, so the caller goes on with the calibration's next tag. A null reader gives a
// default column.
CalcColumnRecord GMBLSensor::ReadCalcColumnCalibration(GFileIO* reader)
{
    CalcColumnRecord column;
    OSAssert(reader != nullptr, "GMBLSensor", "ReadCalcColumnCalibration", __LINE__);
    if (reader == nullptr)
        return column;
    for (;;)
    {
        const int tag = reader->GetNextTag();
        if (EndsElement(tag))
        {
            FinishElement(reader, tag);
            return column;
        }
        // Besides ignoring unknown tags, this test lets the switch below leave the last tag of the
        // range to its default case.
        if (tag < kTagMBLCalcColumnName || tag > kTagMBLCalcColumnDecimalPlaces)
        {
            reader->FlushTag(tag);
            continue;
        }
        const cppstring content = reader->GetTagContent(tag);
        switch (tag)
        {
        case kTagMBLCalcColumnName:
            column.Name = UnescapeCharacters(content);
            break;
        case kTagMBLCalcColumnShortName:
            column.ShortName = UnescapeCharacters(content);
            break;
        case kTagMBLCalcColumnUnits:
            column.Units = UnescapeCharacters(content);
            break;
        case kTagMBLCalcColumnEquation:
            column.Equation = UnescapeCharacters(content);
            break;
        case kTagMBLCalcColumnYMin:
            column.YMin = ConvertStringToReal(content);
            break;
        case kTagMBLCalcColumnYMax:
            column.YMax = ConvertStringToReal(content);
            break;
        case kTagMBLCalcColumnTrace:
            column.Trace = ReadStreamFlag(content);
            break;
        default:
            // Only kTagMBLCalcColumnDecimalPlaces is meant to arrive here. A tag added within the
            // range needs its own case, or its value would be taken as the number of places.
            column.DecimalPlaces = ConvertStringToInt(content);
            break;
        }
    }
}

// Writes the names straight into sensorRecord. The result tells the caller whether to go on: true
// after an ordinary end, false at the end of the stream or for a null reader. WriteToXMBLStream
// writes the same two names as plain tags of the channel, which ReadFromFile handles itself.
bool GMBLSensor::ReadColumnHeader(GFileIO* reader)
{
    OSAssert(reader != nullptr, "GMBLSensor", "ReadColumnHeader", __LINE__);
    if (reader == nullptr)
        return false;
    for (;;)
    {
        const int tag = reader->GetNextTag();
        // Told apart from the other ends, unlike in EndsElement, because the caller's loop has to
        // stop here too.
        if (tag == kTagEndOfStream)
            return false;
        if (tag == kTagEndTag || tag == kTagStop)
        {
            FinishElement(reader, tag);
            return true;
        }
        if (tag == kTagMBLColumnHeaderName)
            sensorRecord.ColumnName = UnescapeCharacters(reader->GetTagContent(tag));
        else if (tag == kTagMBLColumnHeaderShortName)
            sensorRecord.ShortColumnName = UnescapeCharacters(reader->GetTagContent(tag));
        else
            reader->FlushTag(tag);
    }
}
