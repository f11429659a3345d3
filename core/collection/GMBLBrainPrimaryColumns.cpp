// The primary columns of the latest data set (time, selected event, events
// with entry, wavelength) for the collection mode and the sensors, and the
// decimal places of the time column.
#include "core/collection/GMBLBrain.h"

#include <algorithm>

#include "core/app/GApplicationBrain.h"
#include "core/app/GDocument.h"
#include "core/collection/GMBLSource.h"
#include "core/data/GColumn.h"
#include "core/data/GDataSet.h"
#include "core/foundation/GAssert.h"
#include "core/foundation/GStringTable.h"
#include "core/foundation/GTextUtils.h"
#include "core/foundation/GUtils.h"
#include "core/objects/GMessages.h"
#include "core/objects/GMessenger.h"
#include "core/resources/GXColor.h"
#include "core/sensors/GMBLSensor.h"

namespace
{
// Given to newly created columns only; a reused column keeps the colour it has.
const int32_t kPrimaryColumnColor = 46;
// To the application object: the IDs of the primary columns kept.
const int kMsgReusedPrimaryColumns = 560;
// Caps the places derived from the sample interval, since an interval such as one third of a
// second has no short decimal form.
const int32_t kMaxTimePlacesFromInterval = 6;

// The primary columns are recognised by these tags and not by their names, which can differ from
// document to document.
const wchar_t* const kTimeTag = L"Time";
const wchar_t* const kRowIndexTag = L"RowIndex";
const wchar_t* const kWavelengthTag = L"Wavelength";
// The prefix with a number from 1 to 3 must give a tag that IsEventTag accepts; otherwise
// ScanPrimaryColumns would not find the column again.
const wchar_t* const kEventTagPrefix = L"EWE";

bool IsEventTag(const cppstring& tag)
{
    return tag == L"EWE1" || tag == L"EWE2" || tag == L"EWE3";
}

// The three arguments are what differs between the kinds of primary column. Thick lines, not being
// user-created and not being deletable by the user are the same for all of them.
void SetPrimaryFlags(GColumn* column, bool isProtected, bool userEditable, bool sensorInput)
{
    column->isProtected = isProtected;
    column->userEditable = userEditable;
    column->sensorInputColumn = sensorInput;
    column->SetThickLines(true);
    column->userCreated = false;
    column->allowUserDelete = false;
}

// The primary columns of the data set in their order, up to and with the
// first time, row-index or wavelength column; the units of a time column.
struct FoundPrimaryColumns
{
    // Entries taken for reuse become null, so that positions stay.
    std::vector<GColumn*> columns;
    cppstring timeUnits;

    // The entry at the position, taken out; null when there is none.
    GColumn* Take(size_t index)
    {
        if (index >= columns.size())
            return nullptr;
        GColumn* column = columns[index];
        // The place is kept as null instead of erased, so the next event column still finds its
        // match at its own index. What is left after the columns are set up is deleted.
        columns[index] = nullptr;
        return column;
    }
};

FoundPrimaryColumns ScanPrimaryColumns(GDataSet* latest)
{
    FoundPrimaryColumns found;
    // Columns with other tags are passed over without ending the scan. For EWE1, EWE2, Time, EWE3
    // the result has three entries, because the scan ends at the time column.
    for (uint32_t id : latest->GetColumnIDs(true))
    {
        GColumn* column = latest->GetColumn(id);
        if (column == nullptr)
            continue;
        const cppstring& tag = column->matchTag;
        if (tag == kTimeTag || tag == kRowIndexTag)
        {
            found.columns.push_back(column);
            // A row-index column leaves the units empty, which HandlePrimaryColumns reads as
            // having no saved time units.
            if (tag == kTimeTag)
                found.timeUnits = column->GetUnits();
            break;
        }
        if (IsEventTag(tag))
            found.columns.push_back(column);
        else if (tag == kWavelengthTag)
        {
            found.columns.push_back(column);
            break;
        }
    }
    return found;
}

// The first found entry, or a new column of the primary colour; the column
// goes to the reused or the created IDs.
GColumn* ReuseOrCreate(GDataSet* latest, GColumn* reusable, std::vector<uint32_t>* reused,
                       std::vector<uint32_t>* created)
{
    GColumn* column = reusable;
    if (column != nullptr)
        reused->push_back(column->GetID());
    else
    {
        column = latest->NewDefaultColumn();
        // If no column could be made, neither list gets an ID and the caller receives null after
        // the assertion, so each caller has to check.
        if (column != nullptr)
        {
            column->SetColor(GetStandardColor(kPrimaryColumnColor));
            created->push_back(column->GetID());
        }
    }
    OSAssert(column != nullptr, "GMBLBrain.cpp", "HandlePrimaryColumns", __LINE__, cppstring());
    return column;
}

void NameColumn(GDataSet* latest, GColumn* column, const cppstring& name, const cppstring& shortName)
{
    // The name set may differ from the one asked for, as it has to be unique within the data set.
    column->SetName(latest->MakeUniqueChildName(name, column->GetName()), true);
    column->SetShortName(shortName);
}

// The decimal places a time column in those units shows in selected-events mode.
int32_t TimePlacesForUnits(const cppstring& units)
{
    // The time unit itself is the index, so the constants from milliseconds to hours must run from
    // 0 to 3. A column in the units of constant 2 gets 3 places.
    const int32_t places[] = {0, 1, 3, 7};
    for (int32_t unit = kTimeUnitMilliseconds; unit <= kTimeUnitHours; ++unit)
    {
        cppstring name, shortName, abbreviation;
        GetTimeColumnNames(unit, &name, &shortName, &abbreviation);
        // The test for an empty abbreviation keeps a column without units from matching a unit
        // that has no text.
        if (!abbreviation.empty() && units == abbreviation)
            return places[unit];
    }
    return 1;
}
}   // namespace

// Brings the primary columns in line with the collection mode: it works out which are wanted,
// reuses existing ones by position, creates the rest, deletes what is left over and then informs
// the application object. With keepNames, reused columns keep their names and units until a column
// has to be named anew.
void GMBLBrain::HandlePrimaryColumns(bool tidyPages, bool keepNames)
{
    StStopMBLActivity pause;
    GDataSet* latest = GetLatestDataSetPtr();
    if (latest == nullptr)
        return;
    std::vector<uint32_t> pageIDs;

    // Without input sensors the columns stay as they are, and only the page messages at the end
    // are sent.
    if (!GetUnsortedSensorPtrVector(kSensorsInput, 0).empty())
    {
        const GCollectionRecord& record = fCollectionRecord;
        const int32_t mode = record.UserCollectMode;
        const bool wantTime = CheckSensorsForCollectionMode();
        const bool wantSelectedEvent = mode == kCollectModeSelectedEvents && !record.SelectedEventTime;
        const int32_t eventColumns = mode == kCollectModeEventsWithEntry ? record.GetUsedEWEColumnCount() : 0;
        // The wavelength column is the last choice: it is wanted only when no time, selected-event
        // or entry column is, and a sensor was found under this name.
        const bool wantWavelength = !wantTime && !wantSelectedEvent && eventColumns == 0 &&
                                    !GetSensorPtrVector(cppstring(L"OO_FULL"), 0).empty();

        // Scanned before the first creation, so that a new column is not taken for an old one.
        FoundPrimaryColumns found = ScanPrimaryColumns(latest);
        std::vector<uint32_t> created;
        std::vector<uint32_t> reused;

        if (wantTime)
        {
            cppstring name, shortName, units;
            GetTimeColumnNames(record.TimeUnit, &name, &shortName, &units);
            // The first found column is reused whatever its tag. After a change from events with
            // entry to time, with EWE1 and EWE2 present, EWE1 becomes the time column and EWE2 is
            // deleted below.
            GColumn* reusable = found.Take(0);
            GColumn* column = ReuseOrCreate(latest, reusable, &reused, &created);
            if (column != nullptr)
            {
                if (reusable == nullptr || !keepNames)
                {
                    NameColumn(latest, column, name, shortName);
                    // A just-opened document keeps the units it was saved with.
                    column->SetUnits(!found.timeUnits.empty() && !columnsMayBeRearranged ? found.timeUnits : units);
                    // From here on the later columns of this call are named anew as well, so old
                    // and new names are not mixed.
                    keepNames = false;
                }
                SetPrimaryFlags(column, true, false, true);
                column->SetSensorPreferenceFlag(false);
                column->collectionTimeUnit = record.TimeUnit;
                if (column->GetDataType() == kColumnDataText)
                    column->SetDataType(kColumnDataNumeric);
                // Tagged first, so that the time column is found by its tag.
                column->matchTag = kTimeTag;
                // While columns may not be rearranged, the time column keeps its decimal places as
                // it keeps its units.
                if (columnsMayBeRearranged)
                    SetNumPlacesForTime();
            }
        }

        if (wantSelectedEvent)
        {
            const MBLColumnHeader& header = record.SelectedEventHeader;
            // If the time column has already taken position 0, this gives null and a new column is
            // made, so one column cannot fill two roles.
            GColumn* reusable = found.Take(0);
            GColumn* column = ReuseOrCreate(latest, reusable, &reused, &created);
            if (column != nullptr)
            {
                if (reusable == nullptr || !keepNames)
                {
                    NameColumn(latest, column, header.name, header.shortName);
                    column->SetUnits(header.units);
                    keepNames = false;
                }
                SetPrimaryFlags(column, true, false, false);
                column->SetDisplayDigits(0);
                column->matchTag = kRowIndexTag;
            }
        }

        for (int32_t n = 1; n <= 3; ++n)
        {
            // The loop bounds the event columns at three, the number of tags there are, even if
            // the record should count more.
            if (n - 1 >= eventColumns)
                break;
            // Read before the ID changes: a live column's own header counts.
            const MBLColumnHeader header = GetEWEColumnHeader(n - 1);
            GColumn* reusable = found.Take(size_t(n - 1));
            GColumn* column = ReuseOrCreate(latest, reusable, &reused, &created);
            if (column == nullptr)
                continue;
            // One new event column makes the following ones take their header names too. With
            // keepNames and one found column of three wanted, the first keeps its name while the
            // second and third are named from their headers.
            if (reusable == nullptr)
                keepNames = false;
            fEventColumnIDs[n - 1] = column->GetID();
            if (!keepNames)
            {
                NameColumn(latest, column, header.name, header.shortName);
                column->SetUnits(header.units);
            }
            // Unlike the other primary columns, these hold values the user types in, so they are
            // editable and not protected.
            SetPrimaryFlags(column, false, true, false);
            column->SetAutomaticDecimal(true);
            // The number counts from 1 while the header and ID arrays count from 0: the column at
            // index 1 is tagged EWE2.
            column->matchTag = kEventTagPrefix + ConvertLongToString(n);
        }

        if (wantWavelength)
        {
            GColumn* reusable = found.Take(0);
            GColumn* column = ReuseOrCreate(latest, reusable, &reused, &created);
            if (column != nullptr)
            {
                if (reusable == nullptr || !keepNames)
                {
                    NameColumn(latest, column, GetStringByKey(L"IDSX_SPECTROMETER_WAVELENGTH"),
                               GetStringByKey(L"IDSX_SPECTROMETER_WAVELENGTH_SHORT"));
                    column->SetUnits(GetStringByKey(L"IDSX_SPECTROMETER_WAVELENGTH_UNITS"));
                    keepNames = false;
                }
                SetPrimaryFlags(column, true, false, true);
                column->SetSensorPreferenceFlag(false);
                column->SetDisplayDigits(1);
                column->matchTag = kWavelengthTag;
            }
        }

        // The primary columns no longer wanted.
        for (GColumn* column : found.columns)
            if (column != nullptr)
                latest->DeleteChildByID(column->GetID());

        // Runs after the unwanted columns are deleted, so that the graphs are set up for the final
        // set of columns. Pages it reports are laid out again at the end.
        SetupGraphsForDropCounter(&pageIDs);
        // Only the handlers whose source's set-up the columns changed.
        RenewChangedCollectHandlers();
        // Both messages carry the address of a local vector, so they have to be sent directly; a
        // posted message would arrive after the vectors are gone.
        MessageToAppBrain(kMsgNewDataObjects, &created);
        MessageToAppBrain(kMsgReusedPrimaryColumns, &reused);
        if (!created.empty() || !reused.empty())
            ReorderColumnsInTables();
    }

    if (tidyPages && IsCollectionOptionActiveForAppDocument())
        MessageToAppBrain(kMsgDropEmptyAutoCreated, &pageIDs);
    MessageToAppBrain(kMsgDropAutoCreatedText, &pageIDs);
    // A page can be listed by several steps, so duplicates are removed and each page gets one
    // request. It is posted, so the layout follows after this method's changes.
    for (uint32_t pageID : RemoveDuplicateIDs(pageIDs))
        PostAsyncMessageToID(pageID, kMsgForceRelayout, "GMBLBrain.cpp", "HandlePrimaryColumns", __LINE__);
}

// Sets the decimal places of the time column from the mode, lets sensors raise them, and records
// the result so that RaiseTimePlacesForEventTimes can tell it from a setting made elsewhere.
void GMBLBrain::SetNumPlacesForTime()
{
    GDataSet* latest = GetLatestDataSetPtr();
    OSAssert(latest != nullptr, "GMBLBrain.cpp", "SetNumPlacesForTime", __LINE__, cppstring());
    if (latest == nullptr)
        return;
    GColumn* time = nullptr;
    for (uint32_t id : latest->GetColumnIDs(true))
        if (GColumn* column = latest->GetColumn(id); column != nullptr && column->matchTag == kTimeTag)
        {
            time = column;
            break;
        }
    // Without a tagged column, the data set's own time column is used.
    if (time == nullptr)
        time = latest->GetColumn(latest->GetTimeColumnID());
    if (time == nullptr)
        return;

    // One place applies to the modes not handled below.
    int32_t places = 1;
    const GCollectionRecord& record = fCollectionRecord;
    // The interval is converted to the display unit before its places are counted: 0.05 s shown in
    // seconds needs two.
    if (record.UserCollectMode == kCollectModeTimeBased)
        places = std::min(CountDecimalPlaces(ConvertSecondsToTimeUnits(record.DeltaT, record.TimeUnit)),
                          kMaxTimePlacesFromInterval);
    else if (record.UserCollectMode == kCollectModeSelectedEvents)
        places = TimePlacesForUnits(time->GetUnits());
    // Sensors can raise the places but not lower them: with 2 so far, a sensor asking for 4 gives
    // 4 and one asking for 1 leaves 2.
    for (const GMBLSensor* sensor : GetUnsortedSensorPtrVector(kSensorsInput, 0))
        // A negative value asks for nothing.
        places = std::max(places, std::max(sensor->sensorRecord.ForceTimePlaces, int32_t(0)));
    time->SetDisplayDigits(places);
    fProgramTimePlacesColumnID = time->GetID();
    fProgramTimePlaces = places;
}

// Shows more places when event times in the rows need them, but only while the column still has
// the format SetNumPlacesForTime gave it. Returns true when the precision was raised.
bool GMBLBrain::RaiseTimePlacesForEventTimes(GColumn* time, uint32_t first, uint32_t last, int32_t places)
{
    // Another column, automatic places, a non-decimal format or a different precision mean that
    // the format was changed since, and it is left alone.
    if (time == nullptr || time->GetID() != fProgramTimePlacesColumnID || time->GetAutomaticDecimal() ||
        !time->GetPrecisionDecimal() || time->GetPrecision() != fProgramTimePlaces)
        return false;
    if (!time->RaiseDecimalsForRows(first, last, places))
        return false;
    // The raised precision is recorded as the program's own; otherwise the next call would take it
    // for a change made elsewhere and refuse.
    fProgramTimePlaces = time->GetPrecision();
    return true;
}
