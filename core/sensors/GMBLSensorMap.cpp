// The sensor map reader: the two map files' element trees into catalogue
// records and burn records.
#include "core/sensors/GMBLSensorMap.h"

#include <cerrno>
#include <climits>
#include <cstdlib>
#include <cstring>
#include <cwchar>
#include <fstream>
#include <limits>
#include <memory>
#include <mutex>
#include <sstream>
#include <locale.h>
#include <string>
#include <unordered_map>
#include <utility>

#include "core/collection/GMBLBrain.h"
#include "core/foundation/GAssert.h"
#include "core/foundation/GTextUtils.h"
#include "core/foundation/GTrace.h"
#include "core/foundation/GUtils.h"
#include "core/objects/GFileRef.h"
#include "core/objects/GStdObject.h"
#include "core/objects/GStdTypes.h"
#include "core/objects/GTLXStream.h"
#include "core/objects/GXMLUtils.h"
#include "core/resources/GPreferences.h"
#include "core/resources/GUnitConversions.h"
#include "core/sensors/BurnRecordCatalogue.h"
#include "core/sensors/DDSRecord.h"
#include "core/sensors/GMBLDataCalibration.h"
#include "core/sensors/SensorCatalogue.h"

namespace
{
// Names this code as the source in its trace lines and in the assertion of InitMap.
const char* const kMBLSensorMapFile = "GMBLSensorMap";
const wchar_t* const kMissing = L"REQUIRED ATTRIBUTE MISSING OR EMPTY: ";
// Auto-ID numbers are bytes: no kind has more than this many.
constexpr long kMaxNumAutoIDs = 256;
// SwitchLabel elements name the numbers BaseID + 0 to BaseID + 4.
constexpr int64_t kSwitchLabelCount = 5;
// Sizes the K0 to K6 name table of the calibration reader. The two must change together: a larger
// number without further names would leave null entries in that table, and Attribute would compare
// attribute names with a null pointer.
constexpr size_t kMaxSensorCoefficients = 7;

// --- Values -----------------------------------------------------------------------

const cppstring* Attribute(const GXMLElement* element, const wchar_t* name)
{
    for (const GXMLAttribute& attribute : element->GetAttributes())
        if (attribute.name == name)
            return &attribute.value;
    return nullptr;
}

// C conversion with base detection: "0x10" is 16, "010" is 8; empty is 0.
long MapInteger(const cppstring& text)
{
    if (text.empty())
        return 0;
    // wcstol sets errno to ERANGE on overflow. Saving and restoring it keeps a wild number in a
    // map file from changing the errno that a caller of the reader sees.
    const int saved = errno;
    // No end pointer is taken, so text after the number is ignored: "12abc" gives 12 and "abc"
    // gives 0. An overflowing number comes back as the largest or smallest long, which ClampTo
    // then brings into the narrower type.
    const long value = std::wcstol(text.c_str(), nullptr, 0);
    errno = saved;
    return value;
}

// The value held to the range of T.
template <class T> T ClampTo(long value)
{
    // Limits are compared as long, so T must be no wider than long. For int16_t the text "70000"
    // gives 32767 and "-70000" gives -32768, where a plain cast would keep only the low bits.
    if (value > long(std::numeric_limits<T>::max()))
        return std::numeric_limits<T>::max();
    if (value < long(std::numeric_limits<T>::min()))
        return std::numeric_limits<T>::min();
    return T(value);
}

// A number out of range ends at the nearest limit: "3000000000" gives 2147483647.
int32_t MapInt32(const cppstring& text) { return ClampTo<int32_t>(MapInteger(text)); }

locale_t ClassicLocale()
{
    // Made once, on the first call, and kept for the life of the process, so a conversion costs no
    // locale set-up of its own.
    static const locale_t classic = newlocale(LC_ALL_MASK, "C", locale_t(0));
    return classic;
}

// C conversion in the "C" locale whatever the process's locale; empty is 0.
double MapReal(const cppstring& text)
{
    if (text.empty())
        return 0.0;
    const int saved = errno;
    // With wcstod under a locale whose decimal sign is a comma, "0.5" would stop at the point and
    // give 0. InitMap converts values after the preferences' locale has been put back, so the
    // conversion can't count on the current locale.
    const double value = wcstod_l(text.c_str(), nullptr, ClassicLocale());
    errno = saved;
    return value;
}

// An element flag: a text whose integer is not 0.
bool MapFlag(const cppstring& text) { return !text.empty() && MapInteger(text) != 0; }

// Stricter than MapFlag: "2" is false here and true there. The calibration attributes use this
// test, the calculated columns and sensor flags the other.
bool IsOne(const cppstring& text) { return MapInteger(text) == 1; }

// The attribute, when the element has it, converted into *out.
template <class T, class Convert>
void ReadAttribute(const GXMLElement* element, const wchar_t* name, T* out, Convert convert)
{
    // An absent attribute leaves *out as it was. New records keep their defaults this way, and an
    // update from the extension file keeps what the main file gave. An attribute that is there but
    // empty does write: 0, false or an empty text.
    if (const cppstring* value = Attribute(element, name))
        *out = convert(*value);
}

void ReadInt32(const GXMLElement* element, const wchar_t* name, int32_t* out)
{
    ReadAttribute(element, name, out, MapInt32);
}

void ReadMapReal(const GXMLElement* element, const wchar_t* name, double* out)
{
    ReadAttribute(element, name, out, MapReal);
}

// The localized flag separates texts shown in the user's language from those kept exactly as the
// file has them, such as Product and the Units of a calibration.
void ReadMapText(const GXMLElement* element, const wchar_t* name, cppstring* out, bool localized)
{
    ReadAttribute(element, name, out,
                  [localized](const cppstring& v) { return localized ? ConvertEnglishTextToLocalized(v) : v; });
}

// True only for the integer 1.
void ReadOne(const GXMLElement* element, const wchar_t* name, bool* out) { ReadAttribute(element, name, out, IsOne); }

// True for any integer but 0.
void ReadNonzero(const GXMLElement* element, const wchar_t* name, bool* out)
{
    ReadAttribute(element, name, out, MapFlag);
}

// The function name in the trace line is fixed, whichever helper reports. The line number passed
// by the caller tells the places apart.
void TraceSensor(const cppstring& text, int line) { Trace(text, kMBLSensorMapFile, "local_XMLElementToSensorRecord", line); }

// Traces only and changes no value; the caller has set the fallback or does so itself. The
// record's IDName must be filled first, which is why local_XMLElementToSensorRecord stores it
// before reading anything else.
void Report(const wchar_t* attribute, const SensorRecord& record, int line)
{
    TraceSensor(kMissing + cppstring(attribute) + L" sensor: " + record.IDName, line);
}

// --- Calibrations -----------------------------------------------------------------

// The children "CalcColumn" followed by a number in decimal, by number; the
// first of each number.  Numbers past the child count can never be reached.
std::vector<const GXMLElement*> CalcColumnChildren(const GXMLElement* element)
{
    static const cppstring kPrefix = L"CalcColumn";
    const std::vector<GXMLElement*>& children = element->GetChildren();
    // The slot number is the number in the name, and numbers not found stay null. Three children
    // CalcColumn0, Units and CalcColumn2 give three slots with slot 1 null.
    std::vector<const GXMLElement*> found;
    for (const GXMLElement* child : children)
    {
        const cppstring& name = child->GetName();
        if (name.size() <= kPrefix.size() || name.compare(0, kPrefix.size(), kPrefix) != 0)
            continue;
        const size_t digits = name.size() - kPrefix.size();
        // Nine digits at most keep n below 1000000000, so the sum can't overflow. A leading zero
        // is refused so that each number has one spelling: "CalcColumn0" counts, "CalcColumn01"
        // does not.
        if (digits > 9 || (digits > 1 && name[kPrefix.size()] == L'0'))
            continue;
        size_t n = 0;
        bool decimal = true;
        for (size_t i = kPrefix.size(); i < name.size() && decimal; ++i)
        {
            decimal = name[i] >= L'0' && name[i] <= L'9';
            // For a character that is no digit this adds a meaningless amount, but decimal is then
            // false, the loop ends and the test below throws n away.
            n = n * 10 + size_t(name[i] - L'0');
        }
        // Also bounds the resize below: CalcColumn999999999 in a short element would otherwise ask
        // for a thousand million slots.
        if (!decimal || n >= children.size())
            continue;
        if (found.size() <= n)
            found.resize(n + 1, nullptr);
        if (found[n] == nullptr)
            found[n] = child;
    }
    return found;
}

void ReadCalcColumn(const GXMLElement* element, CalcColumnRecord* column, bool obnoxious)
{
    // Must come before the LiveReadouts attribute is read: an obnoxious sensor starts with live
    // readouts off, and a column can still turn them on with its own attribute.
    if (obnoxious)
        column->LiveReadouts = false;
    ReadMapText(element, L"Name", &column->Name, true);
    ReadMapText(element, L"ShortName", &column->ShortName, true);
    ReadMapText(element, L"Units", &column->Units, true);
    // Only the function names in an equation are translated. The general text conversion used for
    // names and units is not applied to it.
    if (const cppstring* equation = Attribute(element, L"Equation"))
        column->Equation = ConvertEnglishFunctionNamesToLocalized(*equation);
    ReadMapReal(element, L"YMin", &column->YMin);
    ReadMapReal(element, L"YMax", &column->YMax);
    ReadNonzero(element, L"Trace", &column->Trace);
    // Writes the same field as Trace and is read after it, so Trace_QK wins when an element has
    // both.
    ReadNonzero(element, L"Trace_QK", &column->Trace);
    ReadNonzero(element, L"LiveReadouts", &column->LiveReadouts);
    ReadNonzero(element, L"StripChart", &column->StripChart);
    ReadNonzero(element, L"AutoAddDigitalMeter", &column->AutoAddDigitalMeter);
    ReadNonzero(element, L"AutoAddGauge", &column->AutoAddGauge);
    ReadNonzero(element, L"AutoAddThermometer", &column->AutoAddThermometer);
    ReadInt32(element, L"DecimalPlaces", &column->DecimalPlaces);
}

void ReadCalibrationList(const GXMLElement* list, SensorRecord* record, bool update)
{
    // Set on an update as well, so a list without DefaultIndex leaves 0 and not the earlier index.
    // DefaultCalIDName below does keep its earlier value in that case.
    record->DefaultCalIndex = 0;
    if (const cppstring* index = Attribute(list, L"DefaultIndex"))
        record->DefaultCalIndex = ClampTo<int16_t>(MapInteger(*index));
    else if (!update)
        Report(L"DefaultIndex", *record, __LINE__);
    if (const cppstring* name = Attribute(list, L"DefaultCalIDName"))
        record->DefaultCalIDName = *name;
    else if (!update)
        Report(L"DefaultCalIDName", *record, __LINE__);

    // The first calibration of each IDName, the empty one included.
    std::unordered_map<cppstring, size_t> byName;
    // emplace doesn't replace an existing key, so the first calibration of a name keeps its place.
    // The map holds indices and not pointers because the push_back below may move the records.
    for (size_t i = 0; i < record->Calibrations.size(); ++i)
        byName.emplace(record->Calibrations[i].IDName, i);
    for (const GXMLElement* child : list->GetChildren())
    {
        // The child's element name is not checked: each child of the list is read as a
        // calibration. Children without IDName share the empty name, so the second of them updates
        // the first.
        const cppstring* idName = Attribute(child, L"IDName");
        const cppstring name = idName != nullptr ? *idName : cppstring();
        const auto known = byName.find(name);
        if (known != byName.end())
        {
            // Read with update true even when the main file is being read, so a name repeated
            // inside one list fills in the earlier calibration and attributes it doesn't give keep
            // their values.
            local_XMLElementToCalibrationRecord(child, &record->Calibrations[known->second], record->BaseID,
                                                record->Obnoxious, true);
            continue;
        }
        CalibrationRecord calibration;
        local_XMLElementToCalibrationRecord(child, &calibration, record->BaseID, record->Obnoxious, false);
        // The size before the push_back is the index the new calibration will get, so this line
        // has to come first.
        byName.emplace(name, record->Calibrations.size());
        record->Calibrations.push_back(std::move(calibration));
    }
}

// --- Sensor elements --------------------------------------------------------------

enum class ChildKind
{
    // Flag, Text and Integer store through a member pointer of the handler. The kinds from
    // Hardware on call a reader of their own, and Gauge is handled inside the switch because its
    // limits are attributes of the same element.
    Flag,
    Gauge,
    Text,
    Integer,
    Hardware,
    CollectDefaults,
    CalibrationList,
    BurnParams
};

// Tells how one child element of a "Sensor" is stored. The kind decides which member pointer is
// set: flag for Flag, text (with localized) for Text, integer for Integer. The others are null, so
// the switch in local_XMLElementToSensorRecord must use only the one belonging to its kind.
struct ChildHandler
{
    ChildKind kind;
    bool SensorRecord::*flag;
    cppstring SensorRecord::*text;
    bool localized;
    int32_t SensorRecord::*integer;
};

const std::unordered_map<cppstring, ChildHandler>& SensorChildHandlers()
{
    // Built on the first call and never deleted, so no destructor runs at exit while something
    // might still read a map. Later calls pay only for the lookup.
    static const std::unordered_map<cppstring, ChildHandler>* handlers = [] {
        auto* map = new std::unordered_map<cppstring, ChildHandler>;
        // Element name on the left, field on the right. They usually agree but need not:
        // ShowInCatalog_QK fills ShowInCatalog. A new plain flag needs just one more line here.
        const std::pair<const wchar_t*, bool SensorRecord::*> flags[] = {
            {L"UserCalibrationSupported", &SensorRecord::UserCalibrationSupported},
            {L"ReverseSupported", &SensorRecord::ReverseSupported},
            {L"ZeroSupported", &SensorRecord::ZeroSupported},
            {L"ShowZeroButton", &SensorRecord::ShowZeroButton},
            {L"UserRemoteSupported", &SensorRecord::UserRemoteSupported},
            {L"UserOffsetSupported", &SensorRecord::UserOffsetSupported},
            {L"GroupGraphs", &SensorRecord::GroupGraphs},
            {L"SampleAtTimeZeroSupported", &SensorRecord::SampleAtTimeZeroSupported},
            {L"AutoAddDigitalMeter", &SensorRecord::AutoAddDigitalMeter},
            {L"AutoAddThermometer", &SensorRecord::AutoAddThermometer},
            {L"PointProtectorsOn", &SensorRecord::PointProtectorsOn},
            {L"ZeroAtCollection", &SensorRecord::ZeroAtCollection},
            {L"ShowInCatalog_QK", &SensorRecord::ShowInCatalog},
            {L"ShowSensorInfo", &SensorRecord::ShowSensorInfo},
            {L"Oversample", &SensorRecord::Oversample},
            {L"TessoraSourceSupported", &SensorRecord::TessoraSourceSupported},
            {L"USBDirectTempSourceSupported", &SensorRecord::USBDirectTempSourceSupported},
            {L"WendleSourceSupported", &SensorRecord::WendleSourceSupported},
            {L"PellquinSourceSupported", &SensorRecord::PellquinSourceSupported},
            {L"OhausScoutProSourceSupported", &SensorRecord::OhausScoutProSourceSupported},
            {L"OceanOpticsSourceSupported", &SensorRecord::OceanOpticsSourceSupported},
            {L"GPSGarminSourceSupported", &SensorRecord::GPSGarminSourceSupported},
            {L"QuistrelSourceSupported", &SensorRecord::QuistrelSourceSupported},
            {L"TrivoxSourceSupported", &SensorRecord::TrivoxSourceSupported},
            {L"BrevantaSourceSupported", &SensorRecord::BrevantaSourceSupported},
            {L"SinglePointCalibrationSupported", &SensorRecord::SinglePointCalibrationSupported},
            {L"SinglePointCalibrationDefault", &SensorRecord::SinglePointCalibrationDefault},
            {L"StrictChecksumRequired", &SensorRecord::StrictChecksumRequired},
        };
        for (const auto& entry : flags)
            map->emplace(entry.first, ChildHandler{ChildKind::Flag, entry.second, nullptr, false, nullptr});
        // The loop below marks these texts as localized. A text that must stay as the file has it
        // can't go in this table and needs an entry of its own, as SensorSubFamily has.
        const std::pair<const wchar_t*, cppstring SensorRecord::*> texts[] = {
            {L"LocalName", &SensorRecord::LocalName},
            {L"lname_base", &SensorRecord::LongNameBase},
            {L"sname_base", &SensorRecord::ShortNameBase},
            {L"URL", &SensorRecord::URL},
            {L"SensorFamily", &SensorRecord::SensorFamily},
            {L"UnitConversionFamily", &SensorRecord::UnitConversionFamily},
            {L"DefaultSubstitutionIDName", &SensorRecord::DefaultSubstitutionIDName},
        };
        for (const auto& entry : texts)
            map->emplace(entry.first, ChildHandler{ChildKind::Text, nullptr, entry.second, true, nullptr});
        map->emplace(L"SensorSubFamily",
                     ChildHandler{ChildKind::Text, nullptr, &SensorRecord::SensorSubFamily, false, nullptr});
        map->emplace(L"ForceTimePlaces",
                     ChildHandler{ChildKind::Integer, nullptr, nullptr, false, &SensorRecord::ForceTimePlaces});
        map->emplace(L"VoltageDecimalPlaces",
                     ChildHandler{ChildKind::Integer, nullptr, nullptr, false, &SensorRecord::VoltageDecimalPlaces});
        map->emplace(L"AutoAddGauge", ChildHandler{ChildKind::Gauge, nullptr, nullptr, false, nullptr});
        map->emplace(L"Hardware", ChildHandler{ChildKind::Hardware, nullptr, nullptr, false, nullptr});
        map->emplace(L"CollectDefaults", ChildHandler{ChildKind::CollectDefaults, nullptr, nullptr, false, nullptr});
        map->emplace(L"CalibrationList", ChildHandler{ChildKind::CalibrationList, nullptr, nullptr, false, nullptr});
        map->emplace(L"BurnParams", ChildHandler{ChildKind::BurnParams, nullptr, nullptr, false, nullptr});
        return map;
    }();
    return *handlers;
}

// The first child of that name, its value through read when there is one.
template <class Read> void ReadFirstChild(const GXMLElement* parent, const wchar_t* name, Read read)
{
    // Without such a child the field is left alone. A child with an empty value does reach read,
    // and a number then becomes 0.
    if (const GXMLElement* child = parent->FindChild(name))
        read(child->GetValue());
}

void ReadHardware(const GXMLElement* element, SensorRecord* record)
{
    ReadFirstChild(element, L"Uncertainty", [&](const cppstring& v) { record->Uncertainty = MapReal(v); });
    ReadFirstChild(element, L"AvgCurrent", [&](const cppstring& v) { record->AvgCurrent = MapReal(v); });
    ReadFirstChild(element, L"WarmUpTime", [&](const cppstring& v) { record->WarmUpTime = MapReal(v); });
}

void ReadCollectDefaults(const GXMLElement* element, SensorRecord* record)
{
    ReadFirstChild(element, L"Delta", [&](const cppstring& v) { record->Delta = MapReal(v); });
    ReadFirstChild(element, L"MaxDelta", [&](const cppstring& v) { record->MaxDelta = MapReal(v); });
    ReadFirstChild(element, L"NumSamples", [&](const cppstring& v) { record->NumSamples = MapInt32(v); });
    // Held to 16 bits: "40000" gives 32767 and not a negative count.
    ReadFirstChild(element, L"Averaging", [&](const cppstring& v) { record->Averaging = ClampTo<int16_t>(MapInteger(v)); });
    // This column name and the short one below belong to the whole sensor. RunPostPasses later
    // gives them to the calibrations that have none of their own.
    ReadFirstChild(element, L"ColumnName",
                   [&](const cppstring& v) { record->ColumnName = ConvertEnglishTextToLocalized(v); });
    ReadFirstChild(element, L"DefaultColumnShortName",
                   [&](const cppstring& v) { record->ShortColumnName = ConvertEnglishTextToLocalized(v); });
}

// A "SwitchLabel" element: stored at its index k when k is 0 to 4 and below
// NumAutoIDs, else passed over with a trace line.
void ReadSwitchLabel(const GXMLElement* element, SensorRecord* record)
{
    static const cppstring kPrefix = L"SwitchLabel";
    const cppstring& name = element->GetName();
    // The name must begin with the prefix; local_XMLElementToSensorRecord has compared its first
    // eleven characters. With a shorter name substr would throw.
    const cppstring suffix = name.substr(kPrefix.size());
    for (int64_t k = 0; k < kSwitchLabelCount; ++k)
    {
        // Compares texts, so a number with a leading zero matches nothing. With BaseID 20 and
        // NumAutoIDs 3, SwitchLabel21 goes to index 1, while SwitchLabel23 is found at k = 3,
        // fails the test below and is traced. The 64-bit sum can't overflow for a BaseID near the
        // top of its range.
        if (suffix != std::to_wstring(int64_t(record->BaseID) + k))
            continue;
        if (k < record->NumAutoIDs && size_t(k) < record->SwitchLabels.size())
        {
            record->SwitchLabels[size_t(k)] = ConvertEnglishTextToLocalized(element->GetValue());
            return;
        }
        break;
    }
    TraceSensor(L"SwitchLabel passed over, its number names no auto-ID of the sensor: " + name + L" sensor: " +
                    record->IDName,
                __LINE__);
}

void ReadBurnParams(const GXMLElement* element, SensorRecord* record, std::vector<SensorBurnRecord>* burnList)
{
    // A sensor with several auto-IDs has no single number to fall back on. The -1 makes the burn
    // record reader refuse a record that gives no SensorNumber of its own; otherwise BaseID stands
    // in.
    const int32_t defaultNumber = record->NumAutoIDs > 1 ? -1 : record->BaseID;
    for (const GXMLElement* child : element->GetChildren())
    {
        SensorBurnRecord burn;
        // A refused child is dropped and the rest are still read. Accepted records go after those
        // already in the list, so an extension adds burn records to the ones from the main file.
        if (local_XMLElementToSensorBurnRecord(child, defaultNumber, &burn))
            burnList->push_back(burn);
    }
}

// The attributes of a "Sensor" element, steps 2 to 6.
void ReadSensorAttributes(const GXMLElement* element, SensorRecord* record, bool update)
{
    // BaseID and NumAutoIDs are needed by the SwitchLabel and BurnParams children, and BaseID and
    // Obnoxious by the calibrations. That is why the attributes are read before any child.
    ReadInt32(element, L"BaseID", &record->BaseID);
    if (const cppstring* count = Attribute(element, L"NumAutoIDs"))
    {
        // A count above 256 is refused and the earlier one stays; a negative count becomes 0. The
        // test is made on the long, before the cast to 16 bits could turn a large number into a
        // small one.
        const long n = MapInteger(*count);
        if (n > kMaxNumAutoIDs)
            TraceSensor(L"NumAutoIDs refused, above 256: " + *count + L" sensor: " + record->IDName, __LINE__);
        else
            record->NumAutoIDs = int16_t(n < 0 ? 0 : n);
    }
    // Done even without a NumAutoIDs attribute, so the label list matches the count in the record.
    // Growing it adds empty labels and keeps the old ones; shrinking it drops the labels past the
    // end.
    record->SwitchLabels.resize(size_t(record->NumAutoIDs < 0 ? 0 : record->NumAutoIDs));

    ReadMapText(element, L"Product", &record->Product, false);
    ReadNonzero(element, L"DDS", &record->DDS);
    // This attribute can only turn the flag on. An extension with Obnoxious="0" leaves a sensor
    // marked by the main file as it was, unlike DDS above, which follows its attribute both ways.
    if (const cppstring* obnoxious = Attribute(element, L"Obnoxious"))
        if (MapInteger(*obnoxious) != 0)
            record->Obnoxious = true;

    // Names are matched exactly, case included.
    static const std::pair<const wchar_t*, int32_t> kTypes[] = {
        {L"Analog5V", kSensorTypeAnalog5V},     {L"Analog10V", kSensorTypeAnalog10V},
        {L"HeatPulser", kSensorTypeHeatPulser}, {L"AnalogOut", kSensorTypeAnalogOut},
        {L"MD", kSensorTypeMD},                 {L"Photogate", kSensorTypePhotogate},
        {L"DigitalCount", kSensorTypeDigitalCount}, {L"Rotary", kSensorTypeRotary},
        {L"DigitalOut", kSensorTypeDigitalOut},
    };
    if (const cppstring* type = Attribute(element, L"Type"))
    {
        // Set before the search, so a name not in the table ends as Analog5V and is reported, on
        // an update too. With no attribute at all, an update keeps the earlier type.
        record->SensorType = kSensorTypeAnalog5V;
        bool known = false;
        for (const auto& entry : kTypes)
            if (*type == entry.first)
            {
                record->SensorType = entry.second;
                known = true;
                break;
            }
        if (!known)
            Report(L"Type", *record, __LINE__);
    }
    else if (!update)
    {
        record->SensorType = kSensorTypeAnalog5V;
        Report(L"Type", *record, __LINE__);
    }

    // IsDigital and ChannelType are set as a pair: 0 and 0, 1 and 1, or 1 and 2. A text that is
    // none of the three changes neither and is not traced. Only a new record without the attribute
    // gets the analog pair and a report.
    if (const cppstring* channel = Attribute(element, L"CHType"))
    {
        if (*channel == L"analog-in")
        {
            record->IsDigital = 0;
            record->ChannelType = 0;
        }
        else if (*channel == L"digital-in")
        {
            record->IsDigital = 1;
            record->ChannelType = 1;
        }
        else if (*channel == L"digital-out")
        {
            record->IsDigital = 1;
            record->ChannelType = 2;
        }
    }
    else if (!update)
    {
        record->IsDigital = 0;
        record->ChannelType = 0;
        Report(L"CHType", *record, __LINE__);
    }

    ReadNonzero(element, L"Unknown", &record->Unknown);
}

// --- Burn records -----------------------------------------------------------------

void StoreFloat(uint8_t* bytes, size_t offset, double value)
{
    // A value beyond the float range becomes an infinity, not undefined.
    const double largest = double(std::numeric_limits<float>::max());
    // 1e39 is above the largest float, about 3.4e38, and is stored as infinity. A NaN fails both
    // comparisons and stays a NaN through the cast.
    const float f = value > largest    ? std::numeric_limits<float>::infinity()
                    : value < -largest ? -std::numeric_limits<float>::infinity()
                                       : float(value);
    uint32_t bits = 0;
    // Takes the float's bit pattern without breaking the aliasing rules. The shifts below then
    // write the low byte first on any processor: 1.0 has the bits 0x3F800000 and is stored as 00
    // 00 80 3F.
    std::memcpy(&bits, &f, sizeof bits);
    for (size_t i = 0; i < 4; ++i)
        bytes[offset + i] = uint8_t(bits >> (8 * i));
}

// Stores the low 16 bits, low byte first, with no clamping: 300 (0x012C) becomes 2C 01, and 70000
// is kept as 4464.
void StoreWord(uint8_t* bytes, size_t offset, long value)
{
    bytes[offset] = uint8_t(value);
    bytes[offset + 1] = uint8_t(value >> 8);
}

// UTF-8 of at most room bytes, not ending inside a character; the rest of
// the field (room + 1 bytes) zero.
void StoreText(uint8_t* bytes, size_t offset, size_t room, const cppstring& text)
{
    std::string utf8 = ConvertWideToUTF8(text);
    if (utf8.size() > room)
    {
        // utf8[end] is the first byte to be dropped. While it is a continuation byte the cut lies
        // inside a character, so end moves back to that character's first byte. With room 11 and a
        // two-byte character at bytes 10 and 11, end goes from 11 to 10 and the whole character is
        // left out.
        size_t end = room;
        while (end > 0 && (static_cast<unsigned char>(utf8[end]) & 0xC0) == 0x80)
            --end;
        utf8.resize(end);
    }
    // The text has at most room bytes by now, so at least one zero always follows it in the field.
    std::memset(bytes + offset, 0, room + 1);
    std::memcpy(bytes + offset, utf8.data(), utf8.size());
}

// A page is three four-byte floats followed by seven bytes of units, 19 in all. Page 0 begins at
// byte 70, page 1 at 89 and page 2 at 108.
constexpr size_t kFirstPage = 70;
constexpr size_t kSensorMapPageSize = 19;

void ReadBurnPage(const GXMLElement* calibration, uint8_t* bytes, size_t page)
{
    // The page number is used as an offset without a check here; ReadBurnCalibrationList has
    // already tested it against kPageCount.
    const size_t start = kFirstPage + kSensorMapPageSize * page;
    for (const GXMLElement* child : calibration->GetChildren())
    {
        const cppstring& name = child->GetName();
        if (name == L"CalibrationCoefficientA")
            StoreFloat(bytes, start, MapReal(child->GetValue()));
        else if (name == L"CalibrationCoefficientB")
            StoreFloat(bytes, start + 4, MapReal(child->GetValue()));
        else if (name == L"CalibrationCoefficientC")
            StoreFloat(bytes, start + 8, MapReal(child->GetValue()));
        else if (name == L"Units")
            CopyStringToDDSField(child->GetValue(), reinterpret_cast<char*>(bytes + start + 12), 7);
    }
}

void ReadBurnCalibrationList(const GXMLElement* list, uint8_t* bytes)
{
    // Clears the twelve coefficient bytes of each page and leaves the seven unit bytes alone. A
    // page that no Calibration names therefore has zero coefficients.
    for (size_t page = 0; page < DDSRecord::kPageCount; ++page)
        std::memset(bytes + kFirstPage + kSensorMapPageSize * page, 0, 12);
    long count = 0;
    for (const GXMLElement* child : list->GetChildren())
    {
        if (child->GetName() != L"Calibration")
            continue;
        const cppstring* index = Attribute(child, L"DDSIndex");
        if (index == nullptr)
        {
            Trace(kMissing + cppstring(L"DDSIndex"), kMBLSensorMapFile, "local_XMLElementToSensorBurnRecord", __LINE__);
            continue;
        }
        // Tested as a signed long before it becomes a size_t, since a negative index would turn
        // into a huge offset. An empty DDSIndex converts to 0 and so means page 0; only an absent
        // one is reported.
        const long page = MapInteger(*index);
        if (page < 0 || page >= long(DDSRecord::kPageCount))
        {
            Trace(L"Calibration passed over, DDSIndex outside 0 to 2: " + *index, kMBLSensorMapFile,
                  "local_XMLElementToSensorBurnRecord", __LINE__);
            continue;
        }
        ++count;
        ReadBurnPage(child, bytes, size_t(page));
    }
    // Holds one less than the number of calibrations accepted: three give 2, and one or none gives
    // 0. Without the test an empty list would store 255.
    bytes[68] = uint8_t(count > 0 ? count - 1 : 0);
}

// --- The files --------------------------------------------------------------------

bool LocateSupportFile(GFileRef* ref, const wchar_t* name)
{
    if (ref == nullptr)
        return false;
    // The path is set whether or not the file exists, and InitMap uses it to name the absent file
    // in its assertion.
    ref->SetPath(OSGetSupportFolder() + name);
    return ref->OSExists();
}

// Whether the text ends with the end tag of the document's last element, or
// that element closes itself: the XML reader takes a file cut short as far
// as it goes, the map does not.
bool EndsWithClosedElement(const cppstring& text, const std::vector<GXMLElement*>& document)
{
    if (document.empty())
        return false;
    const cppstring& name = document.back()->GetName();
    // Trailing white space doesn't matter, but the last other character has to be ">". Ruling out
    // position 0 keeps text[end - 1] at the bottom inside the text.
    const size_t end = text.find_last_not_of(L" \t\r\n");
    if (end == cppstring::npos || end == 0 || text[end] != L'>')
        return false;
    const size_t close = text.rfind(L"</", end);
    // Only white space may stand between the name and the last ">". For an element Map, "</Map >"
    // passes, while "</Maps>" fails because the first character after the name is an "s" and not
    // the final ">".
    if (close != cppstring::npos && text.compare(close + 2, name.size(), name) == 0 &&
        text.find_first_not_of(L" \t\r\n", close + 2 + name.size()) == end)
        return true;
    // Covers a last element written as "<Map/>". It must have no children: if it has some, the
    // closing "/>" belongs to a child and the file was cut short after it.
    return document.back()->GetChildren().empty() && text[end - 1] == L'/';
}

// A map file as parsed: the document, whether it was read whole, and the
// bytes it was parsed from.
struct ParsedMapFile
{
    // Filled by ReadMapFile, and only for a parse it keeps. Comparing it with the file's present
    // bytes decides whether the parse can be used again.
    std::string bytes;
    bool opened = false;
    bool whole = false;
    std::vector<GXMLElement*> document;
    ParsedMapFile() = default;
    // The struct owns the elements and its destructor deletes them. A copy would delete the same
    // elements a second time, so it is handed around by shared_ptr.
    ParsedMapFile(const ParsedMapFile&) = delete;
    ParsedMapFile& operator=(const ParsedMapFile&) = delete;
    ~ParsedMapFile() { DeleteXMLElements(document); }
};

// The file's bytes, false when it cannot be read.
bool ReadFileBytes(const cppstring& path, std::string* bytes)
{
    std::ifstream file(ConvertWideToUTF8(path), std::ios_base::in | std::ios_base::binary);
    if (!file)
        return false;
    std::ostringstream whole;
    // An empty file inserts nothing, which sets failbit on whole but leaves file good. The result
    // is then true with no bytes.
    whole << file.rdbuf();
    if (file.bad())
        return false;
    *bytes = whole.str();
    return true;
}

// Opens and parses the file.
std::shared_ptr<ParsedMapFile> ParseMapFile(GFileRef& ref)
{
    auto parsed = std::make_shared<ParsedMapFile>();
    ref.SetEncoding(kFileEncodingUTF8);
    cppstring text;
    parsed->opened = ref.OSOpenFStream(std::ios_base::in | std::ios_base::binary, false) && ref.GetStream() != nullptr;
    if (parsed->opened)
    {
        // Bounded as the XML reader bounds a document (one character more
        // tells it that the limit was passed).
        std::wstreambuf* buffer = ref.GetStream()->rdbuf();
        for (std::wint_t c = buffer->sbumpc(); c != WEOF && text.size() <= kMaxXMLInputLength; c = buffer->sbumpc())
            text.push_back(wchar_t(c));
    }
    ref.OSCloseFStream();
    if (!parsed->opened)
        return parsed;
    // The document is parsed from the text just collected, so the end check below looks at the
    // same characters the XML reader was given.
    std::wistringstream source(text);
    const bool read = GXMLUtils::ReadDocument(&source, &parsed->document);
    // A file cut short can still leave elements in document. Callers must test whole before they
    // use them.
    parsed->whole = read && EndsWithClosedElement(text, parsed->document);
    return parsed;
}

// The parsed file: the one parsed last from this path when the file's bytes
// are the same, else parsed now.  A brain made again (the test suites make
// thousands) reads the map's bytes but parses them once.
std::shared_ptr<const ParsedMapFile> ReadMapFile(GFileRef& ref)
{
    static std::mutex guard;
    // Keyed by path. Callers get a shared pointer, so the tree they are reading stays alive when
    // the entry is replaced or erased in the meantime.
    static std::unordered_map<cppstring, std::shared_ptr<const ParsedMapFile>> parsedFiles;
    std::string bytes;
    const bool readable = ReadFileBytes(ref.GetPath(), &bytes);
    // Held through the parse as well, so two threads asking for the same new file don't parse it
    // twice. The bytes were read before the lock was taken.
    std::lock_guard<std::mutex> lock(guard);
    if (readable)
    {
        const auto known = parsedFiles.find(ref.GetPath());
        if (known != parsedFiles.end() && known->second->bytes == bytes)
            return known->second;
    }
    const uint64_t traced = TraceLineCount();
    std::shared_ptr<ParsedMapFile> parsed = ParseMapFile(ref);
    // Kept only when parsing it said nothing: what it says is said again.
    if (readable && parsed->opened && TraceLineCount() == traced)
    {
        parsed->bytes = std::move(bytes);
        parsedFiles[ref.GetPath()] = parsed;
    }
    else
        parsedFiles.erase(ref.GetPath());
    return parsed;
}

void ReadMainEntries(const GXMLElement* root)
{
    SensorCatalogue& catalogue = SensorCatalogue::Get();
    for (const GXMLElement* child : root->GetChildren())
    {
        SensorRecord record;
        std::vector<SensorBurnRecord> burns;
        if (!local_XMLElementToSensorRecord(child, &record, &burns, false))
            continue;
        // Must come before the record is moved into the catalogue on the next line, because a
        // moved-from IDName can't be relied on.
        if (!burns.empty())
            BurnRecordCatalogue::Get().Append(record.IDName, burns);
        catalogue.Append(std::move(record));
    }
}

void ApplyExtensions(const GXMLElement* root)
{
    SensorCatalogue& catalogue = SensorCatalogue::Get();
    BurnRecordCatalogue& burnCatalogue = BurnRecordCatalogue::Get();
    for (const GXMLElement* child : root->GetChildren())
    {
        const cppstring* idName = Attribute(child, L"ID_Name");
        // Passes over such an element without a trace line, where the main file's reader would
        // report the absent ID_Name. It also means the update call below can't fail on the
        // element's name or ID.
        if (child->GetName() != L"Sensor" || idName == nullptr || idName->empty())
            continue;
        const int32_t index = catalogue.FindIndex(*idName);
        if (index >= 0)
        {
            // Changes the catalogue's own entry in place. Only what the extension states is
            // overwritten, and InsertBefore is not looked at for a sensor already there. If the
            // burn list is null, the reader passes over BurnParams.
            local_XMLElementToSensorRecord(child, &catalogue.EntryToUpdate(size_t(index)),
                                           burnCatalogue.FindToUpdate(*idName), true);
            continue;
        }
        SensorRecord record;
        std::vector<SensorBurnRecord> burns;
        if (!local_XMLElementToSensorRecord(child, &record, &burns, false))
            continue;
        if (!burns.empty())
            burnCatalogue.Append(record.IDName, burns);
        const cppstring* before = Attribute(child, L"InsertBefore");
        // Looked up afresh for each sensor, since earlier insertions may have moved the entries.
        // It can name a sensor added earlier from this same extension file. An unknown name puts
        // the new sensor at the end.
        const int32_t at = before != nullptr ? catalogue.FindIndex(*before) : -1;
        if (at >= 0)
            catalogue.Insert(size_t(at), std::move(record));
        else
            catalogue.Append(std::move(record));
    }
}

// Fills the gaps in the calibrations from their sensor. It has to run after both files are
// applied, or a BaseID, column name or type changed by the extension file would not reach them.
void RunPostPasses()
{
    SensorCatalogue& catalogue = SensorCatalogue::Get();
    for (size_t i = 0; i < catalogue.Size(); ++i)
    {
        SensorRecord& entry = catalogue.EntryToUpdate(i);
        for (CalibrationRecord& calibration : entry.Calibrations)
        {
            if (calibration.IDValue <= 0)
                calibration.IDValue = entry.BaseID;
            if (calibration.ColumnName.empty())
                calibration.ColumnName = entry.ColumnName;
            if (calibration.ShortColumnName.empty())
                calibration.ShortColumnName = entry.ShortColumnName;
            // -1 stands for no number of places given; any other value, 0 included, is kept. The
            // computation uses the sensor's type and the finished calibration.
            if (calibration.NumPlaces == -1)
                calibration.NumPlaces = GMBLDataCalibration::ComputeNumPlacesFromCalibration(entry.SensorType,
                                                                                            calibration);
        }
    }
}

// Whether the unit-conversion registry holds every parsed equation (it is
// read once; releasing the map deletes the equations).
bool AreUnitConversionsRead()
{
    // An empty registry counts as not read. A single conversion without its Tree is enough to have
    // all of them read again.
    if (gUnitConversionGroups.empty())
        return false;
    for (const GUnitConversionGroup& group : gUnitConversionGroups)
        for (const GUnitConversion& conversion : group.Conversions)
            if (conversion.Tree == nullptr)
                return false;
    return true;
}

void AttachUnitConversions()
{
    // Has to be settled before any conversions are given to the sensors, because releasing the
    // registry deletes the equations they would use.
    if (!AreUnitConversionsRead())
    {
        ReleaseUnitConversions();
        GUnitConversions::Initialize();
    }
    SensorCatalogue& catalogue = SensorCatalogue::Get();
    for (size_t i = 0; i < catalogue.Size(); ++i)
    {
        SensorRecord& entry = catalogue.EntryToUpdate(i);
        // Cleared first so that a sensor whose family has no group ends with none. When two groups
        // share a name, the first is used.
        entry.UnitConversions.clear();
        for (const GUnitConversionGroup& group : gUnitConversionGroups)
            if (group.Name == entry.UnitConversionFamily)
            {
                entry.UnitConversions = group.Conversions;
                break;
            }
    }
}
}   // namespace

// --- Reading ----------------------------------------------------------------------

bool LocateSensorMapFile(GFileRef* ref) { return LocateSupportFile(ref, L"sensormap.xml"); }

bool LocateSensorMapExtensionsFile(GFileRef* ref) { return LocateSupportFile(ref, L"sensormapextensions.xml"); }

// Rebuilds both catalogues from the map files. The result says whether the main file was read
// whole, while *damaged also covers a wrong document shape. A whole file with other than two
// top-level elements thus returns true and sets *damaged to true.
bool InitMap(bool* damaged)
{
    // Cleared before anything is read, so a map that can't be used leaves empty catalogues and not
    // the sensors of an earlier call.
    SensorCatalogue::Get().Clear();
    BurnRecordCatalogue::Get().Clear();
    // Declared outside the block below because the element trees are read after it, when the
    // locale has already been put back.
    std::shared_ptr<const ParsedMapFile> main;
    std::shared_ptr<const ParsedMapFile> extension;
    {
        // Both files are parsed under the classic number locale; the guard
        // puts the preferences' locale back on every way out.
        StClassicPreferencesLocale classic;
        GFileRef mainRef;
        const bool exists = LocateSensorMapFile(&mainRef);
        OSAssert(exists, kMBLSensorMapFile, "InitMap", __LINE__, L"The sensor map is missing: " + mainRef.GetPath());
        main = ReadMapFile(mainRef);

        // An extension file that was not read whole adds nothing.
        GFileRef extensionRef;
        if (LocateSensorMapExtensionsFile(&extensionRef))
            extension = ReadMapFile(extensionRef);
        // ReadMapFile returns a partly read tree too; dropping it here leaves the main file's
        // sensors unchanged.
        if (extension != nullptr && !extension->whole)
            extension.reset();
    }
    const bool parsed = main->whole;
    // The root is the second top-level element and the first is not looked at. The size test
    // protects the index below, and the extension file has to pass the same test.
    const bool usable = parsed && main->document.size() == 2;
    if (usable)
    {
        // The main entries come first: the extension file can only update, or insert before,
        // sensors already in the catalogue.
        ReadMainEntries(main->document[1]);
        if (extension != nullptr && extension->document.size() == 2)
            ApplyExtensions(extension->document[1]);
    }

    RunPostPasses();
    AttachUnitConversions();

    // With no sensors to set up from, automatic set-up on connection is turned off. The cast gives
    // null when there is no such object, and nothing is done then.
    if (SensorCatalogue::Get().IsEmpty())
        if (auto* coordinator = dynamic_cast<GMBLBrain*>(FindObjectByID(kStdTypeMBLBrain)))
            coordinator->autoSetupOnConnect = false;
    if (damaged != nullptr)
        *damaged = !usable;
    return parsed;
}

// Returns false before touching the record when the element is not a "Sensor" or has no ID_Name.
// After that it always succeeds; faults in single attributes or children are only traced. With
// update true, fallbacks for absent attributes are left out, so the record keeps its values.
bool local_XMLElementToSensorRecord(const GXMLElement* element, SensorRecord* record,
                                    std::vector<SensorBurnRecord>* burnList, bool update)
{
    if (element == nullptr || record == nullptr || element->GetName() != L"Sensor")
        return false;
    const cppstring* idName = Attribute(element, L"ID_Name");
    if (idName == nullptr || idName->empty())
    {
        TraceSensor(kMissing + cppstring(L"ID_Name"), __LINE__);
        return false;
    }
    record->IDName = *idName;
    ReadSensorAttributes(element, record, update);

    const std::unordered_map<cppstring, ChildHandler>& handlers = SensorChildHandlers();
    // Children are taken in file order, so of two flags or texts with the same name the last one
    // counts. Names in neither the table nor the SwitchLabel form are passed over silently.
    for (const GXMLElement* child : element->GetChildren())
    {
        const cppstring& name = child->GetName();
        const auto handler = handlers.find(name);
        if (handler == handlers.end())
        {
            // 11 is the length of "SwitchLabel". A shorter name simply compares unequal and does
            // not throw.
            if (name.compare(0, 11, L"SwitchLabel") == 0)
                ReadSwitchLabel(child, record);
            continue;
        }
        const ChildHandler& h = handler->second;
        switch (h.kind)
        {
        case ChildKind::Flag:
            record->*h.flag = MapFlag(child->GetValue());
            break;
        case ChildKind::Gauge:
            record->AutoAddGauge = MapFlag(child->GetValue());
            // The limits are read only when the gauge is wanted. With the flag off, GaugeLeft and
            // GaugeRight keep what they had.
            if (record->AutoAddGauge)
            {
                ReadMapReal(child, L"Left", &record->GaugeLeft);
                ReadMapReal(child, L"Right", &record->GaugeRight);
            }
            break;
        case ChildKind::Text:
            record->*h.text = h.localized ? ConvertEnglishTextToLocalized(child->GetValue()) : child->GetValue();
            break;
        case ChildKind::Integer:
            record->*h.integer = MapInt32(child->GetValue());
            break;
        case ChildKind::Hardware:
            ReadHardware(child, record);
            break;
        case ChildKind::CollectDefaults:
            ReadCollectDefaults(child, record);
            break;
        case ChildKind::CalibrationList:
            ReadCalibrationList(child, record, update);
            break;
        case ChildKind::BurnParams:
            if (burnList != nullptr)
                ReadBurnParams(child, record, burnList);
            break;
        }
    }
    return true;
}

bool local_XMLElementToCalibrationRecord(const GXMLElement* element, CalibrationRecord* record, int32_t baseID,
                                         bool obnoxious, bool update)
{
    if (element == nullptr || record == nullptr)
        return false;
    record->StorageLocation = kCalibrationSensorMap;
    ReadMapText(element, L"Units", &record->Units, false);
    ReadMapText(element, L"PrettyUnits", &record->PrettyUnits, true);
    // UserName counts only together with IDName; alone it is ignored.
    if (const cppstring* idName = Attribute(element, L"IDName"))
    {
        record->IDName = *idName;
        ReadMapText(element, L"UserName", &record->UserName, true);
    }
    // A new calibration without IDValue takes the sensor's BaseID; an update keeps the earlier
    // number. RunPostPasses later replaces any value of 0 or less by the BaseID as it stands after
    // both files.
    if (const cppstring* idValue = Attribute(element, L"IDValue"))
        record->IDValue = MapInt32(*idValue);
    else if (!update)
        record->IDValue = baseID;
    // An empty text needs its own case: the integer conversion would make it 0, which is a real
    // index, where -1 means none.
    if (const cppstring* ddsIndex = Attribute(element, L"DDSIndex"))
        record->DDSIndex = ddsIndex->empty() ? -1 : MapInt32(*ddsIndex);
    else if (!update)
        record->DDSIndex = -1;
    ReadMapText(element, L"RangeDesc", &record->RangeDesc, true);
    ReadMapText(element, L"ColumnName", &record->ColumnName, true);
    ReadMapText(element, L"ShortColumnName", &record->ShortColumnName, true);
    ReadInt32(element, L"ExperimentType", &record->ExperimentType);
    ReadInt32(element, L"DecimalPlaces", &record->NumPlaces);
    ReadOne(element, L"Trace", &record->Trace);
    ReadOne(element, L"Trace_QK", &record->Trace);
    // As with the calculated columns, this comes before the attribute so that a calibration of an
    // obnoxious sensor can still ask for live readouts.
    if (obnoxious)
        record->LiveReadouts = false;
    ReadOne(element, L"LiveReadouts", &record->LiveReadouts);
    ReadInt32(element, L"NumPP", &record->NumPP);
    ReadMapReal(element, L"LegalMin", &record->LegalMin);
    ReadMapReal(element, L"LegalMax", &record->LegalMax);
    ReadOne(element, L"StripChart", &record->StripChart);
    ReadOne(element, L"SetDistance", &record->SetDistance);

    if (const GXMLElement* units = element->FindChild(L"UserParameterUnits"))
        record->UserParameterUnits = ConvertEnglishTextToLocalized(units->GetValue());

    if (const GXMLElement* equation = element->FindChild(L"Equation"))
    {
        ReadInt32(equation, L"Type", &record->EquationType);
        if (const cppstring* op = Attribute(equation, L"TessoraOp"))
        {
            // Stores the value without its sign: -3 becomes 3. The 64-bit type is needed for
            // -2147483648, whose negation doesn't fit in 32 bits and is held to 2147483647.
            const int64_t value = MapInt32(*op);
            record->InterfaceOp = int32_t(value < 0 ? (-value > INT32_MAX ? INT32_MAX : -value) : value);
        }
        else if (!update)
            record->InterfaceOp = 0;
        static const wchar_t* const kCoefficientNames[kMaxSensorCoefficients] = {L"K0", L"K1", L"K2", L"K3",
                                                                            L"K4", L"K5", L"K6"};
        for (const wchar_t* name : kCoefficientNames)
            if (const cppstring* k = Attribute(equation, name))
                record->Coefficients.push_back(MapReal(*k));
    }

    // The fallbacks 0 and 5 apply only when a new calibration has a DisplayRange that leaves out a
    // limit. Without the element, YMin and YMax are not touched.
    if (const GXMLElement* range = element->FindChild(L"DisplayRange"))
    {
        if (const cppstring* yMin = Attribute(range, L"YMin"))
            record->YMin = MapReal(*yMin);
        else if (!update)
            record->YMin = 0.0;
        if (const cppstring* yMax = Attribute(range, L"YMax"))
            record->YMax = MapReal(*yMax);
        else if (!update)
            record->YMax = 5.0;
    }

    const std::vector<const GXMLElement*> calcColumns = CalcColumnChildren(element);
    // Ends at the first number that neither the element nor the record has. A new calibration with
    // CalcColumn0 and CalcColumn2 gets just column 0, since the gap at 1 stops it. A record that
    // already has three columns passes over the gap and updates column 2.
    for (size_t n = 0;; ++n)
    {
        const GXMLElement* column = n < calcColumns.size() ? calcColumns[n] : nullptr;
        if (column == nullptr)
        {
            if (n >= record->CalcColumns.size())
                break;
            continue;
        }
        // n can't be past the size here, because an earlier n either had a column, added one or
        // ended the loop. The new column therefore lands exactly at index n.
        if (n >= record->CalcColumns.size())
            record->CalcColumns.push_back(CalcColumnRecord());
        ReadCalcColumn(column, &record->CalcColumns[n], obnoxious);
    }
    return true;
}

bool local_XMLElementToSensorBurnRecord(const GXMLElement* element, int32_t defaultSensorNumber,
                                        SensorBurnRecord* record)
{
    if (element == nullptr || record == nullptr || element->GetName() != L"SensorBurnRec")
        return false;
    uint8_t* bytes = record->bytes;
    // Fields that no child names stay 0, and nothing from an earlier use of the record remains.
    // This also happens when the function then returns false for want of a sensor number.
    std::memset(bytes, 0, SensorBurnRecord::kSize);
    // Keeps the low byte of the attribute. The fallback is refused below 1, which covers both the
    // -1 for sensors with several auto-IDs and a BaseID that was never set.
    if (const cppstring* number = Attribute(element, L"SensorNumber"))
        bytes[1] = uint8_t(MapInteger(*number));
    else if (defaultSensorNumber < 1)
    {
        Trace(kMissing + cppstring(L"SensorNumber"), kMBLSensorMapFile, "local_XMLElementToSensorBurnRecord", __LINE__);
        return false;
    }
    else
        bytes[1] = uint8_t(defaultSensorNumber);

    enum Field
    {
        Byte,
        Float,
        Word,
        Text
    };
    struct ByteField
    {
        const wchar_t* name;
        Field kind;
        size_t offset;
        size_t room;
    };
    // The layout of the single fields. A text takes room + 1 bytes: SensorLongName at 8 with room
    // 19 ends just before 28, and SensorShortName at 28 with room 11 ends just before 40. Bytes 1,
    // 41 and 68 and the calibration pages are written by other code and must not be given to a
    // field here.
    static const ByteField kFields[] = {
        {L"MemMapVersion", Byte, 0, 0},        {L"ManufacturerID", Byte, 7, 0},
        {L"SensorLongName", Text, 8, 19},      {L"SensorShortName", Text, 28, 11},
        {L"Uncertainty", Byte, 40, 0},         {L"CurrentRequirement", Byte, 42, 0},
        {L"Averaging", Byte, 43, 0},           {L"MinSamplePeriod", Float, 44, 0},
        {L"TypSamplePeriod", Float, 48, 0},    {L"TypNumberofSamples", Word, 52, 0},
        {L"WarmUpTime", Word, 54, 0},          {L"ExperimentType", Byte, 56, 0},
        {L"OperationType", Byte, 57, 0},       {L"CalibrationEquation", Byte, 58, 0},
        {L"YminValue", Float, 59, 0},          {L"YmaxValue", Float, 63, 0},
        {L"Yscale", Byte, 67, 0},              {L"ActiveCalPage", Byte, 69, 0},
    };
    // Both values share byte 41 and their elements may come in either order, so they are collected
    // here and packed after the loop.
    long significantFigures = 0;
    long precision = 0;
    for (const GXMLElement* child : element->GetChildren())
    {
        const cppstring& name = child->GetName();
        if (name == L"SignificantFigures")
            significantFigures = MapInteger(child->GetValue());
        else if (name == L"Precision")
            precision = MapInteger(child->GetValue());
        else if (name == L"CalibrationList")
            ReadBurnCalibrationList(child, bytes);
        else
            for (const ByteField& field : kFields)
            {
                if (name != field.name)
                    continue;
                switch (field.kind)
                {
                case Byte:
                    // Keeps the low eight bits without clamping: 300 is stored as 44 and -1 as
                    // 255.
                    bytes[field.offset] = uint8_t(MapInteger(child->GetValue()));
                    break;
                case Float:
                    StoreFloat(bytes, field.offset, MapReal(child->GetValue()));
                    break;
                case Word:
                    StoreWord(bytes, field.offset, MapInteger(child->GetValue()));
                    break;
                case Text:
                    StoreText(bytes, field.offset, field.room, child->GetValue());
                    break;
                }
                // Ends the search through kFields; the breaks above leave only the switch.
                break;
            }
    }
    // Significant figures go in the upper four bits and precision in the lower four: 3 and 2 give
    // 3 * 16 + 2 = 50, or 0x32. The unsigned type lets a huge number from the file wrap, where a
    // signed product could overflow.
    bytes[41] = uint8_t((uint64_t(significantFigures) * 16 + uint64_t(precision)) & 0xFF);
    return true;
}
