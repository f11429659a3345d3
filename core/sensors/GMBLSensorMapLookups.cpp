// The sensor map lookups: read-only walks over the catalogues, handing out
// copies.
#include <algorithm>
#include <utility>

#include "core/foundation/GAssert.h"
#include "core/foundation/GTextUtils.h"
#include "core/resources/GUnitConversions.h"
#include "core/sensors/BurnRecordCatalogue.h"
#include "core/sensors/GMBLSensorMap.h"
#include "core/sensors/SensorCatalogue.h"

namespace
{
// Answers questions about sensors from two shared catalogues, one of sensor entries and one of
// burn records, and keeps no state of its own. Lookups by name go through FindEntry, while those
// by auto-ID, by source type or by column name walk the entries in catalogue order, so where
// several fit, the earlier entry wins. Results leave as copies, and pointers into a catalogue stay
// within a call. ReleaseSensorMap is the one function here that changes a catalogue; after it,
// lookups by name find no entry until the catalogue is filled again.
const char* const kMBLSensorMapLookupsFile = "GMBLSensorMap";
// Analog auto-ID numbers above this belong to smart sensors.
constexpr int32_t kHighestResistorID = 19;

// The first entry of the name, null when there is none.
const SensorRecord* FindEntry(const cppstring& name)
{
    const SensorCatalogue& catalogue = SensorCatalogue::Get();
    const int32_t index = catalogue.FindIndex(name);
    // The sign is tested before the cast, since a negative index would become a huge size_t. The
    // pointer is good only while the catalogue is neither cleared nor refilled.
    return index >= 0 ? &catalogue.Entry(size_t(index)) : nullptr;
}

bool IsAnalogCandidate(const SensorRecord& entry, uint32_t sourceType)
{
    return entry.IsDigital == 0 && entry.ShowInCatalog && entry.IsSourceTypeSupported(sourceType);
}

bool IsDigitalCandidate(const SensorRecord& entry, uint32_t sourceType, bool includeOutputs)
{
    // The direction comes from ChannelType, not IsDigital: 1 always passes this part, 2 only with
    // includeOutputs, and other values never do.
    return entry.ShowInCatalog && entry.IDName != kHeatPulserIDName && entry.IsSourceTypeSupported(sourceType) &&
           (entry.ChannelType == 1 || (includeOutputs && entry.ChannelType == 2));
}

bool IsUsableOnInterfaces(const SensorRecord& entry)
{
    return entry.TessoraSourceSupported || entry.WendleSourceSupported;
}

struct PopupCandidate
{
    // Sort key only, in capitals so that case does not affect the menu order; the texts shown come
    // from the other fields.
    cppstring key;
    // Also serves as a mark: it is emptied once the candidate has been placed in a family's
    // submenu.
    cppstring localName;
    cppstring idName;
    cppstring family;
};
}   // namespace

bool GetSensorRecordByName(const cppstring& name, SensorRecord* out)
{
    if (out == nullptr)
        return false;
    const SensorRecord* entry = FindEntry(name);
    if (entry == nullptr)
        return false;
    *out = *entry;
    return true;
}

bool FindSensorRecordByAutoID(int32_t n, bool digital, SensorRecord* out)
{
    if (out == nullptr)
        return false;
    const SensorCatalogue& catalogue = SensorCatalogue::Get();
    for (size_t i = 0; i < catalogue.Size(); ++i)
    {
        const SensorRecord& entry = catalogue.Entry(i);
        // In 64 bits: a huge number never wraps into a range.
        const int64_t offset = int64_t(n) - int64_t(entry.BaseID);
        // With BaseID 10 and NumAutoIDs 3, the numbers 10 to 12 give offsets 0 to 2 and match,
        // while 13 gives 3 and does not. An entry with NumAutoIDs 0 matches nothing.
        if (entry.IsDigitalSensor() == digital && offset >= 0 && offset < int64_t(entry.NumAutoIDs))
        {
            *out = entry;
            return true;
        }
    }
    // Reached only after the whole catalogue failed to match, so a listed number above 19 still
    // gets its own entry. An unlisted analog 19 or any unlisted digital number yields false.
    if (n > kHighestResistorID && !digital)
    {
        const SensorRecord* unknown = FindEntry(kUnknownAnalogIDName);
        OSAssert(unknown != nullptr, kMBLSensorMapLookupsFile, "FindSensorRecordByAutoID", __LINE__,
                 L"The sensor map has no entry UNKNOWN_ANALOG");
        if (unknown == nullptr)
            return false;
        *out = *unknown;
        return true;
    }
    return false;
}

cppstring GetSensorNameByAutoID(int32_t n, bool digital)
{
    SensorRecord record;
    return FindSensorRecordByAutoID(n, digital, &record) ? record.IDName : cppstring();
}

bool IsSensorSupportedOnChannel(const cppstring& name, uint32_t sourceType)
{
    const SensorRecord* entry = FindEntry(name);
    return entry != nullptr && entry->IsSourceTypeSupported(sourceType);
}

cppstring GetSensorDisplayName(const cppstring& name)
{
    const SensorRecord* entry = FindEntry(name);
    return entry != nullptr ? entry->LocalName : cppstring();
}

cppstring GetSensorNameForConflict(const cppstring& name)
{
    const SensorRecord* entry = FindEntry(name);
    // An unknown name comes back unchanged here, whereas GetSensorDisplayName gives an empty text
    // for it.
    return entry != nullptr && !entry->LocalName.empty() ? entry->LocalName : name;
}

bool GetColumnNameEtcFromSensorName(const cppstring& name, cppstring* columnName, cppstring* shortColumnName,
                                    cppstring* units)
{
    if (!OSAssert(columnName != nullptr && shortColumnName != nullptr && units != nullptr, kMBLSensorMapLookupsFile,
                  "GetColumnNameEtcFromSensorName", __LINE__))
        return false;
    const SensorRecord* entry = FindEntry(name);
    // On an unknown name all three outputs keep their old values. When only the default
    // calibration is missing, both column names have already been written and units alone is
    // untouched, although the result is false as well.
    if (entry == nullptr)
        return false;
    *columnName = entry->ColumnName;
    *shortColumnName = entry->ShortColumnName;
    for (const CalibrationRecord& calibration : entry->Calibrations)
    {
        if (calibration.IDName != entry->DefaultCalIDName)
            continue;
        // Each name is replaced on its own, so a calibration with a column name but no short one
        // leaves the entry's short name in place.
        if (!calibration.ColumnName.empty())
            *columnName = calibration.ColumnName;
        if (!calibration.ShortColumnName.empty())
            *shortColumnName = calibration.ShortColumnName;
        *units = calibration.Units;
        return true;
    }
    return false;
}

std::vector<cppstring> GetCalibrationNamesForSensor(const cppstring& name)
{
    // Empty UserNames are kept, so a position in the result is also the position in Calibrations.
    std::vector<cppstring> names;
    if (const SensorRecord* entry = FindEntry(name))
        for (const CalibrationRecord& calibration : entry->Calibrations)
            names.push_back(calibration.UserName);
    return names;
}

int32_t GetNumCalibrationsForSensor(const cppstring& name)
{
    const SensorRecord* entry = FindEntry(name);
    // Zero stands both for an unknown name and for an entry without calibrations.
    return entry != nullptr ? int32_t(entry->Calibrations.size()) : 0;
}

bool GetCalibrationByUnitsForSensor(const cppstring& name, const cppstring& units, CalibrationRecord* out)
{
    if (units.empty() || out == nullptr)
        return false;
    const SensorRecord* entry = FindEntry(name);
    return entry != nullptr && entry->FindCalibrationByUnits(out, units);
}

std::vector<SensorRecord> GetAnalogSensorRecords(uint32_t sourceType)
{
    std::vector<SensorRecord> records;
    const SensorCatalogue& catalogue = SensorCatalogue::Get();
    for (size_t i = 0; i < catalogue.Size(); ++i)
        if (IsAnalogCandidate(catalogue.Entry(i), sourceType))
            records.push_back(catalogue.Entry(i));
    return records;
}

std::vector<SensorRecord> GetDigitalSensorRecords(uint32_t sourceType, bool includeOutputs)
{
    std::vector<SensorRecord> records;
    const SensorCatalogue& catalogue = SensorCatalogue::Get();
    for (size_t i = 0; i < catalogue.Size(); ++i)
        if (IsDigitalCandidate(catalogue.Entry(i), sourceType, includeOutputs))
            records.push_back(catalogue.Entry(i));
    return records;
}

std::vector<cppstring> GetSensorFamilyMembers(const cppstring& name, bool addEmpty)
{
    std::vector<cppstring> members;
    const SensorRecord* named = FindEntry(name);
    // An unknown name returns an empty list even when addEmpty is set.
    if (named == nullptr)
        return members;
    // With a family, the named entry must pass the same tests as the others and can be missing
    // from its own list, for instance when ShowInCatalog is off. Without one, only the interface
    // test applies.
    if (!named->SensorFamily.empty())
    {
        // The candidates of source type 0: the analog entries, then the
        // digital inputs, each in catalogue order.
        const SensorCatalogue& catalogue = SensorCatalogue::Get();
        for (int pass = 0; pass < 2; ++pass)
            for (size_t i = 0; i < catalogue.Size(); ++i)
            {
                const SensorRecord& entry = catalogue.Entry(i);
                const bool candidate = pass == 0 ? IsAnalogCandidate(entry, kSensorSourceNone)
                                                 : IsDigitalCandidate(entry, kSensorSourceNone, false);
                if (candidate && entry.SensorFamily == named->SensorFamily && IsUsableOnInterfaces(entry))
                    members.push_back(entry.IDName);
            }
    }
    else if (IsUsableOnInterfaces(*named))
        members.push_back(name);
    if (addEmpty)
        members.push_back(cppstring());
    return members;
}

cppstring GetSubstitutionSensorName(const cppstring& name)
{
    // Asked without the empty text, because an empty DefaultSubstitutionIDName would otherwise
    // match it and be returned as the substitute.
    const std::vector<cppstring> members = GetSensorFamilyMembers(name, false);
    if (members.empty())
        return name;
    const SensorRecord* entry = FindEntry(name);
    auto isMember = [&members](const cppstring& text) {
        return std::find(members.begin(), members.end(), text) != members.end();
    };
    // For members A, B and C and the name A, a default of B gives B, and a default of D, not being
    // a member, gives A. If the name itself is no member either, the first member is taken.
    if (entry != nullptr && isMember(entry->DefaultSubstitutionIDName))
        return entry->DefaultSubstitutionIDName;
    if (isMember(name))
        return name;
    return members.front();
}

void GetChooseSensorPopupNames(bool analog, uint32_t sourceType, std::vector<std::vector<cppstring>>* rows,
                               std::vector<cppstring>* names)
{
    if (!OSAssert(rows != nullptr && names != nullptr, kMBLSensorMapLookupsFile, "GetChooseSensorPopupNames", __LINE__))
        return;
    rows->clear();
    names->clear();
    std::vector<PopupCandidate> candidates;
    const SensorCatalogue& catalogue = SensorCatalogue::Get();
    for (size_t i = 0; i < catalogue.Size(); ++i)
    {
        const SensorRecord& entry = catalogue.Entry(i);
        // ChannelType is not looked at, so digital outputs are offered here too, unlike in
        // GetDigitalSensorRecords without includeOutputs.
        if (entry.IsDigital != (analog ? 0 : 1) || !entry.IsSourceTypeSupported(sourceType) || !entry.ShowInCatalog ||
            entry.IDName == kHeatPulserIDName)
            continue;
        candidates.push_back({ConvertToUppercase(entry.SensorFamily) + ConvertToUppercase(entry.LocalName),
                              entry.LocalName, entry.IDName, entry.SensorFamily});
    }
    // The exchange sort of the menus: equal keys are never swapped.
    for (size_t i = 0; i + 1 < candidates.size(); ++i)
        for (size_t j = i + 1; j < candidates.size(); ++j)
            if (candidates[j].key < candidates[i].key)
                std::swap(candidates[i], candidates[j]);

    for (size_t i = 0; i < candidates.size(); ++i)
    {
        PopupCandidate& candidate = candidates[i];
        // Either the catalogue gives no local name or an earlier family row has already taken this
        // candidate.
        if (candidate.localName.empty())
            continue;
        if (candidate.family.empty())
        {
            rows->push_back({candidate.localName});
            names->push_back(candidate.idName);
            continue;
        }
        std::vector<cppstring> members{candidate.localName};
        names->push_back(candidate.idName);
        // The whole rest is searched because a family need not be contiguous. The key has no
        // separator, so family A with local names BA and BZ gives ABA and ABZ, and family AB with
        // local name C gives ABC, which sorts between them.
        for (size_t j = i + 1; j < candidates.size(); ++j)
        {
            PopupCandidate& later = candidates[j];
            if (later.family != candidate.family || later.localName.empty())
                continue;
            members.push_back(later.localName);
            names->push_back(later.idName);
            // Must follow the push_back above, which still needs the text.
            later.localName.clear();
        }
        if (members.size() >= 2)
        {
            // The heading goes into the row but not into names, so names counts only items that
            // can be chosen. A lone member gets no heading and becomes a plain item, so a row has
            // one text or at least three.
            members.insert(members.begin(), candidate.family);
            rows->push_back(std::move(members));
        }
        else
            rows->push_back(std::move(members));
    }
}

bool GetSensorBurnRecord(const cppstring& name, int32_t sensorNumber, SensorBurnRecord* out)
{
    if (out == nullptr)
        return false;
    const std::vector<SensorBurnRecord>* records = BurnRecordCatalogue::Get().Find(name);
    if (records == nullptr)
        return false;
    for (const SensorBurnRecord& record : *records)
        if (record.bytes[1] == sensorNumber)
        {
            *out = record;
            return true;
        }
    return false;
}

cppstring GetShortColumnNameForColumnName(const cppstring& columnName)
{
    const SensorCatalogue& catalogue = SensorCatalogue::Get();
    for (size_t i = 0; i < catalogue.Size(); ++i)
    {
        const SensorRecord& entry = catalogue.Entry(i);
        // A match on the entry's own name ends the search even when its short name is empty.
        if (entry.ColumnName == columnName)
            return entry.ShortColumnName;
        for (const CalibrationRecord& calibration : entry.Calibrations)
            if (calibration.ColumnName == columnName)
            {
                if (!calibration.ShortColumnName.empty())
                    return calibration.ShortColumnName;
                // Only the entry's first calibration of that column name is considered; if it has
                // no short name, the search moves on to the next entry.
                break;
            }
    }
    return cppstring();
}

void ReleaseSensorMap()
{
    // The burn record catalogue is not touched, so GetSensorBurnRecord can still find records
    // afterwards.
    SensorCatalogue::Get().Clear();
    DeleteConversionEquations();
}
