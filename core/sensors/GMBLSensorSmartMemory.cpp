// The sensor's smart-sensor memory: reading, applying and writing it.
#include "core/sensors/GMBLSensor.h"

#include <algorithm>
#include <cfloat>
#include <cmath>
#include <locale>
#include <memory>
#include <sstream>

#include "core/app/GApplicationBrain.h"
#include "core/app/GProgressMonitor.h"
#include "core/collection/GMBLBrain.h"
#include "core/collection/GMBLSource.h"
#include "core/dialogs/GMessageBox.h"
#include "core/foundation/GStringTable.h"
#include "core/foundation/GTextUtils.h"
#include "core/foundation/GTrace.h"
#include "core/foundation/GUtils.h"
#include "core/sensors/GMBLDataCalibration.h"
#include "core/sensors/GMBLSensorMap.h"

namespace
{
// The coordinator's source of that ID; a missing one fails an assertion.
GMBLSource* RequiredSource(uint32_t id)
{
    // The result can still be null, with no coordinator or no such source, so callers must test it
    // before use.
    GMBLBrain* coordinator = GetMBLBrain(true);
    return coordinator != nullptr ? coordinator->GetSourceByID(id, true) : nullptr;
}

// A single-precision figure of the memory as the decimal of seven
// significant digits it stands for (0.005 is a little less as a float).
double MemoryFigure(float figure)
{
    // The result is compared with limits held as doubles. Unrounded, a stored 0.005 reads as about
    // 0.00499999988 and would fall below a device minimum of exactly 0.005. Infinite and NaN
    // figures pass through unchanged for MakesOfferedRun to refuse.
    const double value = double(figure);
    return std::isfinite(value) ? RoundToSignificantFigures(value, 6) : value;
}

// Whether a memory's sampling figures make a run the collection dialog
// offers on the source: a typical period the device measures at and the
// sensor's own minimum allows, and a run of at least one sample.
bool MakesOfferedRun(double typical, double minimum, int64_t samples, GMBLSource* source)
{
    // A minimum of 0 or one equal to the typical period is accepted. A typical period of 0.5 s
    // with a minimum of 0.01 s passes; with a minimum of 1 s it fails, as the sensor could not
    // keep up.
    if (!std::isfinite(typical) || !(typical > 0.0) || !std::isfinite(minimum) || minimum < 0.0 || minimum > typical ||
        samples < 1)
        return false;
    // With no source there are no device limits to compare with, so the figures need only agree
    // with each other.
    if (source == nullptr)
        return true;
    const double shortest = source->GetMinimumSamplePeriod();
    const double longest = source->GetMaximumSamplePeriod();
    // Periods exactly at either device limit are allowed.
    return !(typical < shortest) && !(typical > longest);
}

// A value that a page of single-precision figures can stand for.
bool IsSingleReading(double value)
{
    // Zero needs its own test because it lies below FLT_MIN. A size of 1e-40 is refused as too
    // small and 1e39 as too large; infinity and NaN fail the comparisons as well.
    const double size = std::fabs(value);
    return size == 0.0 || (size >= double(FLT_MIN) && size <= double(FLT_MAX));
}

// A page's calibration, which comes from the device: every figure finite,
// and over the sensor type's input range values that single precision holds
// (at least one; a point outside the equation's domain may give none).
bool IsUsablePageCalibration(const CalibrationRecord& page, int32_t sensorType, GMBLSensor* sensor)
{
    // Checked first, so that no equation is built from an infinite or NaN coefficient.
    for (double k : page.Coefficients)
        if (!std::isfinite(k))
            return false;
    // The equation exists only for this trial and is freed on every way out of the function.
    const std::unique_ptr<GMBLDataCalibration> equation(GMBLDataCalibration::CreateCalibration(page, sensor));
    double low = 0.0;
    double high = 0.0;
    GMBLDataCalibration::GetInputRange(sensorType, &low, &high);
    // Sixteen steps give 17 points, both ends included. An input range of 0 to 5 is tried at 0,
    // 0.3125, 0.625 and so on up to 5.
    const int kSteps = 16;
    bool any = false;
    for (int i = 0; i <= kSteps; ++i)
    {
        const double value = equation->CalibrateData(low + (high - low) * double(i) / kSteps, false, 0.0);
        // NaN marks a point outside the equation's domain, such as the logarithm of a negative
        // input, and is passed over. Infinity is not NaN, so it goes on to the next test and
        // refuses the page.
        if (std::isnan(value))
            continue;
        if (!IsSingleReading(value))
            return false;
        any = true;
    }
    // Still false when every point gave NaN, so an equation with no value anywhere in the range is
    // refused.
    return any;
}

// No page of the memory is taken: the sensor keeps, or takes again, the
// sensor map's calibration, which stays in its list.
void KeepSensorMapCalibration(GMBLSensor& sensor, bool storeOldRun)
{
    // A reference to the sensor's own list, so the records added below stay with the sensor.
    std::vector<CalibrationRecord>& list = sensor.sensorRecord.Calibrations;
    const bool listed = std::any_of(list.begin(), list.end(), [](const CalibrationRecord& r) {
        return r.StorageLocation == kCalibrationSensorMap;
    });
    // ApplyDDSRecord empties the list of an unknown sensor, so the sensor map's records may have
    // to be put back. They are added only when none is listed, which keeps repeated calls from
    // doubling them. The ID value 0 takes them whatever their ID.
    if (!listed)
        for (const CalibrationRecord& r : GetCatalogueCalibrations(sensor.sensorRecord.IDName, 0))
            list.push_back(r);
    CalibrationRecord present;
    // Also true when the sensor has no calibration record at all. A calibration that did not come
    // from a page is left in force.
    const bool fromPage = !sensor.GetCalibrationRecord(&present) || present.StorageLocation == kCalibrationSmartSensor;
    CalibrationRecord found;
    // If the list has no fitting record, the present calibration stays as it is.
    if (fromPage &&
        sensor.sensorRecord.FindCalibration(&found, sensor.autoIDValue, cppstring(), -1, kCalibrationSensorMap))
        sensor.ChangeCalibration(found, true, storeOldRun);
    // The request to switch to a page is dropped, since there is no page to switch to.
    sensor.applySmartCalibration = false;
    sensor.useSmartUnits = false;
}
}

// Returns 0 on success, the source's status when the read fails, and -1 for a missing source or a
// refused checksum. The sensor's records change only after both the read and the checksum have
// passed, so a failure leaves the former memory contents in place.
int32_t GMBLSensor::ReadDDSMemory(bool apply, bool strict)
{
    GMBLSource* source = RequiredSource(sourceID);
    if (source == nullptr)
        return -1;
    DDSRecord buffer;
    const int32_t status = source->MBLReadSensorDDSMemoryBlock(channelIndex, buffer.Bytes(), -1);
    if (status != 0)
        return status;
    // Either the caller or the sensor type can ask for the strict check; neither can relax it for
    // the other.
    if (!VerifyDDSChecksum(&buffer, strict || sensorRecord.StrictChecksumRequired))
        return -1;
    // Taken through the batch code alone: its figures are not trusted.
    if (!DDSChecksumMatches(&buffer))
        TraceDDSChecksumFailure(&buffer, "ReadDDSMemory", __LINE__);
    // Must be set before ApplyDDSRecord, which returns at once without it. The raw form is kept
    // next to the converted one because the checksum is tested again on the raw record.
    smartRecordValid = true;
    rawSmartRecord = buffer;
    ConvertDDSRecordFromDevice(&smartRecord, &rawSmartRecord);
    // ApplyDDSRecord reports nothing back, so the 0 below says that the memory was read, not that
    // a calibration changed.
    if (apply)
        ApplyDDSRecord(true);
    return 0;
}

// Brings the sensor in line with the memory in three stages: an unknown sensor takes its
// description from it, the pages replace the smart-sensor records in the list, and then a page may
// become the calibration in force. With storeOldRun the caller's wish is passed on to the
// calibration change.
void GMBLSensor::ApplyDDSRecord(bool storeOldRun)
{
    // The query also refreshes autoIDValue, which the code below depends on. It fails for a known
    // sensor without smart memory, a disconnected source or a running collection, and then nothing
    // is applied.
    if (!smartRecordValid || !QueryAutoIDFromDevice())
        return;
    const DDSRecord& smart = smartRecord;
    // Unknown is not cleared here, so each later call fills these fields again from the memory.
    if (sensorRecord.Unknown)
    {
        // The type is made to cover just the present auto-ID, which lets it pass the range test
        // further down.
        sensorRecord.BaseID = autoIDValue;
        sensorRecord.NumAutoIDs = 1;
        // A blank memory keeps the catalogue's names and periods.
        const cppstring longName = ReadDDSTextField(smart.SensorLongName, sizeof smart.SensorLongName);
        const cppstring shortName = ReadDDSTextField(smart.SensorShortName, sizeof smart.SensorShortName);
        if (!longName.empty())
        {
            sensorRecord.ColumnName = longName;
            sensorRecord.ShortNameBase = longName;
        }
        if (!shortName.empty())
            sensorRecord.ShortColumnName = shortName;
        sensorRecord.Uncertainty = double(smart.Uncertainty);
        sensorRecord.AvgCurrent = double(smart.CurrentRequirement);
        sensorRecord.WarmUpTime = double(smart.WarmUpTime);
        // The sampling figures decide the run: those of a memory whose
        // checksum does not match, or that make no run the collection dialog
        // offers, are the sensor map's.
        const double typical = MemoryFigure(smart.TypSamplePeriod);
        const double minimum = MemoryFigure(smart.MinSamplePeriod);
        const int64_t samples = int64_t(smart.TypNumberofSamples);
        // Tested on the raw record, as smartRecord has already been converted from the device's
        // form.
        const bool checksum = DDSChecksumMatches(&rawSmartRecord);
        // Period, shortest period and sample count are taken together or not at all, so that a run
        // never mixes figures from the memory and the sensor map.
        if (checksum && MakesOfferedRun(typical, minimum, samples, RequiredSource(sourceID)))
        {
            sensorRecord.Delta = typical;
            sensorRecord.MaxDelta = minimum;
            sensorRecord.NumSamples = int32_t(samples);
        }
        else
        {
            // Only figures with a good checksum are reported here; ReadDDSMemory already traces a
            // mismatch.
            if (checksum)
                Trace(L"Smart sensor " + sensorRecord.ColumnName + L": its sampling figures (a sample every " +
                          ConvertRealToString(typical, 6, kRealFormatGeneral) + L" s, at least " +
                          ConvertRealToString(minimum, 6, kRealFormatGeneral) + L" s, " + std::to_wstring(samples) +
                          L" samples) make no run the interface collects; the sensor map's are used.",
                      "GMBLSensor", "ApplyDDSRecord", __LINE__);
            SensorRecord map;
            // If the sensor map has no entry of this name, the sensor keeps the figures it had.
            if (GetSensorRecordByName(sensorRecord.IDName, &map))
            {
                sensorRecord.Delta = map.Delta;
                sensorRecord.MaxDelta = map.MaxDelta;
                sensorRecord.NumSamples = map.NumSamples;
            }
        }
        // The pages below are to be the only records. If all of them are refused,
        // KeepSensorMapCalibration fills the list again.
        sensorRecord.Calibrations.clear();
    }
    // The upper end is exclusive: a base of 20 with 3 IDs takes 20, 21 and 22. The sum is made in
    // 64 bits so that it cannot overflow.
    if (autoIDValue < sensorRecord.BaseID ||
        int64_t(autoIDValue) >= int64_t(sensorRecord.BaseID) + sensorRecord.NumAutoIDs)
        return;
    std::vector<CalibrationRecord>& list = sensorRecord.Calibrations;
    // Pages from an earlier read go first; otherwise each call would add them again. Records from
    // other places stay.
    list.erase(std::remove_if(list.begin(), list.end(),
                              [](const CalibrationRecord& r) { return r.StorageLocation == kCalibrationSmartSensor; }),
               list.end());
    // The field is an index, not a count: 0 means one page, 1 means two. The limit keeps the loop
    // inside the page array whatever the memory holds.
    const int32_t lastPage = std::min<int32_t>(smart.HighestValidCalPage, int32_t(DDSRecord::kPageCount) - 1);
    int32_t refused = 0;
    for (int32_t i = 0; i <= lastPage; ++i)
    {
        // Each accepted page joins the list before the next is made, so the next name is chosen
        // with it present. A refused page leaves a gap, but the others keep the memory's own page
        // index.
        CalibrationRecord made = MakeCalibrationRecordFromDDSPage(sensorRecord, smart, smart.CalibrationPages[i], i);
        if (IsUsablePageCalibration(made, sensorRecord.SensorType, this))
            list.push_back(made);
        else
            ++refused;
    }
    if (refused > 0)
    {
        Trace(L"Smart sensor " + sensorRecord.ColumnName + L": " + std::to_wstring(refused) +
                  L" calibration page(s) refused (a figure not finite, or no finite value over the input range); the "
                  L"sensor map's calibration is used.",
              "GMBLSensor", "ApplyDDSRecord", __LINE__);
        // There are lastPage + 1 pages, so this holds only when every one was refused: with
        // lastPage 2, at 3 refusals. With fewer, the work goes on with the usable pages.
        if (refused > lastPage)
        {
            KeepSensorMapCalibration(*this, storeOldRun);
            return;
        }
    }
    // -1 leaves the choice to SelectSmartSensorCalibrationPage, which takes the memory's active
    // page.
    int32_t page = -1;
    // A sensor already on a page keeps that page but is given the newly read figures. A sensor on
    // another calibration moves to a page only if applySmartCalibration asks for it; otherwise the
    // pages are merely listed.
    if (calibration != nullptr && calibration->GetRecord().StorageLocation == kCalibrationSmartSensor)
        page = GetCalibrationDDSIndex();
    else if (!applySmartCalibration)
    {
        applySmartCalibration = false;
        useSmartUnits = false;
        return;
    }
    // A copy, because the selection overwrites it with the page's units when useSmartUnits is set.
    cppstring units = GetCalibrationUnits();
    SelectSmartSensorCalibrationPage(&units, useSmartUnits, page, storeOldRun);
    // Both flags serve one request; left set, they would switch the calibration again at the next
    // read.
    applySmartCalibration = false;
    useSmartUnits = false;
}

// Converts the record to the device's form and writes it, returning the source's status or -1
// without a source. The sensor's own smartRecord and rawSmartRecord are not updated, so a new read
// is needed to see the result.
int32_t GMBLSensor::WriteDDSRecordToSensor(const DDSRecord& record, bool stamp, bool showProgress)
{
    // Stays empty without showProgress, and the source is then handed a null monitor.
    std::unique_ptr<GProgressMonitor> monitor;
    if (showProgress)
    {
        monitor.reset(new GProgressMonitor(false));
        monitor->Title = GetStringByKey(L"IDSX_BURNING_DDS_PROGRESS_TITLE");
        monitor->Message = GetStringByKey(L"IDSX_BURNING_DDS_SENDINGDATA_STATUS");
        monitor->SetValue(20);
        monitor->Show();
        OSUpdateMonitor(monitor.get());
    }
    DDSRecord buffer;
    // The conversion fills a separate buffer, so the caller's record stays as it was.
    ConvertDDSRecordToDevice(&buffer, &record, stamp);
    GMBLSource* source = RequiredSource(sourceID);
    const int32_t status =
        source != nullptr ? source->MBLWriteSensorDDSMemoryBlock(channelIndex, buffer.Bytes(), monitor.get(), -1) : -1;
    monitor.reset();
    return status;
}

// Expects a record already in the device's form and writes it unconverted, unlike
// WriteDDSRecordToSensor.
int32_t GMBLSensor::StoreDDSRecord(const DDSRecord& deviceRecord)
{
    // The sensor's records change only through the read-back.
    const DDSRecord copy = deviceRecord;
    GMBLSource* source = RequiredSource(sourceID);
    if (source == nullptr)
        return -1;
    // After a failed write nothing is read back, and the sensor keeps the records it had.
    const int32_t status = source->MBLWriteSensorDDSMemoryBlock(channelIndex, copy.Bytes(), nullptr, -1);
    if (status != 0)
        return status;
    // The result is that of the read-back, so 0 means that the data was written, read again and
    // passed the checksum test.
    return ReadDDSMemory(true);
}

// Asks the device which sensor is attached before anything may be written. A matching number gives
// the plain warning, a different or unreadable one a stronger warning if allowOtherSensor permits,
// and otherwise a refusal. True means that the user chose to write.
bool GMBLSensor::ConfirmBurnSensorMemory(const DDSRecord& newRecord, bool allowOtherSensor)
{
    const cppstring title = GetStringByKey(L"IDSX_BURN_SENSOR_MEMORY_TITLE");
    const std::vector<cppstring> buttons = {GetStringByKey(L"IDSX_BURN_WRITE_BUTTON"), GetStringByKey(L"IDSX_CANCEL")};
    int32_t found = -1;
    GMBLSource* source = RequiredSource(sourceID);
    // QueryChannelForID returns nonzero when the device answered, the reverse of the read and
    // write calls, where 0 is success.
    const bool answered = source != nullptr && source->QueryChannelForID(channelIndex, &found) != 0;
    // Whatever a failed query left in the variable is dropped, so that no answer leads to the
    // corrupted-sensor warning below.
    if (!answered)
        found = -1;
    // The answer is the button's index; 0 is the write button, the first in the list.
    if (answered && int32_t(newRecord.SensorNumber) == found)
        return CustomMessageBox(title, GetStringByKey(L"IDSX_BURN_SENSOR_MEMORY_WARNING"), buttons) == 0;
    if (allowOtherSensor)
    {
        // An ID of 0 or less, or no answer at all, counts as a corrupted memory; a positive ID
        // that does not match means another sensor.
        const wchar_t* key = found <= 0 ? L"IDSX_BURN_CORRUPTED_SENSOR_WARNING" : L"IDSX_BURN_DIFFERENT_SENSOR_WARNING";
        return CustomMessageBox(title, GetStringByKey(key), buttons) == 0;
    }
    MessageBox(GetStringByKey(L"IDSX_CANNOT_BURN"));
    return false;
}

namespace
{
// The type's local name, with the switch label of the value when the type
// covers several auto-ID numbers.
cppstring DescribeSensorType(const SensorRecord& record, int32_t autoID)
{
    cppstring text = record.LocalName;
    if (record.NumAutoIDs > 1)
    {
        // The label's position is the distance from the base ID: base 20 and auto-ID 22 give index
        // 2, the third label. An ID below the base, one past the labels or an empty label leaves
        // the name alone.
        const int64_t index = int64_t(autoID) - record.BaseID;
        if (index >= 0 && index < int64_t(record.SwitchLabels.size()) && !record.SwitchLabels[size_t(index)].empty())
            text += GetStringByKey(L"IDSX_SPACE") + GetStringByKey(L"IDSX_LPAREN") +
                    record.SwitchLabels[size_t(index)] + GetStringByKey(L"IDSX_RPAREN");
    }
    return text;
}
}

// The question names both types only if both IDs are known and both types have smart memory; in
// any other case the general warning is asked. Returns the user's answer and writes nothing
// itself.
bool ConfirmFactoryDefaultsBurn(int32_t oldAutoID, int32_t newAutoID)
{
    SensorRecord oldRecord;
    SensorRecord newRecord;
    cppstring question;
    if (FindSensorRecordByAutoID(oldAutoID, false, &oldRecord) &&
        FindSensorRecordByAutoID(newAutoID, false, &newRecord) && oldRecord.DDS && newRecord.DDS)
    {
        question = ReplaceAll(GetStringByKey(L"IDSX_BURNING_DDS_CHANGE_WARNING"),
                              GetStringByKey(L"IDSX_BURNING_DDS_CHANGE_OLDTYPE_SUB"),
                              DescribeSensorType(oldRecord, oldAutoID));
        // Works on the text from the first replacement, so both type names end up in one question.
        question = ReplaceAll(question, GetStringByKey(L"IDSX_BURNING_DDS_CHANGE_NEWTYPE_SUB"),
                              DescribeSensorType(newRecord, newAutoID));
    }
    else
        question = GetStringByKey(L"IDSX_BURNING_DDS_WARNING");
    return YesNo(question);
}

// Replaces the whole list. The calibration in force is not touched, even if its record is no
// longer listed.
void GMBLSensor::SetCalibrationList(const std::vector<CalibrationRecord>& records)
{
    sensorRecord.Calibrations = records;
}

// Puts a page of the memory in force. The pages must already be in the sensor's list, since the
// record is looked up there and not made from the memory.
void GMBLSensor::SelectSmartSensorCalibrationPage(cppstring* units, bool takeUnits, int32_t page, bool storeOldRun)
{
    if (!smartRecordValid)
        return;
    const int32_t highest = std::min<int32_t>(smartRecord.HighestValidCalPage, int32_t(DDSRecord::kPageCount) - 1);
    // A page out of range falls back on the active page, and on page 0 if that is out of range
    // too. With highest 1, page -1 and active page 2, page 0 is taken.
    if (page < 0 || page > highest)
        page = smartRecord.ActiveCalPage <= highest ? int32_t(smartRecord.ActiveCalPage) : 0;
    cppstring ownUnits;
    // Refers to the caller's string if there is one, so units taken from the page are handed back
    // through it; otherwise a local string serves.
    cppstring& wanted = units != nullptr ? *units : ownUnits;
    if (takeUnits)
    {
        const DDSCalibrationPage& chosen = smartRecord.CalibrationPages[page];
        wanted = GetUnitsFromDDSField(chosen.Units, sizeof chosen.Units);
    }
    CalibrationRecord found;
    // Without a matching record the calibration stays, though the caller's units may already have
    // been replaced by the page's.
    if (!sensorRecord.FindCalibration(&found, autoIDValue, wanted, page, kCalibrationSmartSensor))
        return;
    // Must be worked out before the change, as GetCalibrationUnits reads the calibration still in
    // force.
    const bool unitsChanged = found.Units != GetCalibrationUnits();
    ChangeCalibration(found, unitsChanged, storeOldRun);
}

// Refreshes autoIDValue from the device; false means that the number is unchanged and not
// confirmed.
bool GMBLSensor::QueryAutoIDFromDevice()
{
    if (!sensorRecord.DDS && !sensorRecord.Unknown)
        return false;
    GMBLBrain* coordinator = GetMBLBrain(false);
    GMBLSource* source = coordinator != nullptr ? coordinator->GetSourceByID(sourceID, false) : nullptr;
    // The device is not queried while it is collecting. A missing source is an ordinary result
    // here, not an error.
    if (source == nullptr || !source->IsConnected() || source->IsCollecting())
        return false;
    // A device that does not answer leaves the number as it was.
    int32_t value = autoIDValue;
    if (source->QueryChannelForID(channelIndex, &value) == 0)
        return false;
    autoIDValue = value;
    return true;
}

// Units and coefficients belong to the page; the equation, sensor number and operation type are
// single values of the memory, so all its pages share them.
CalibrationRecord MakeCalibrationRecordFromDDSPage(const SensorRecord& record, const DDSRecord& smart,
                                                   const DDSCalibrationPage& page, int32_t pageIndex)
{
    CalibrationRecord r;
    r.Units = GetUnitsFromDDSField(page.Units, sizeof page.Units);
    r.IDName = record.MakeUniqueCalibrationName(pageIndex);
    r.StorageLocation = kCalibrationSmartSensor;
    r.DDSIndex = pageIndex;
    r.EquationType = int32_t(smart.CalibrationEquation);
    r.IDValue = int32_t(smart.SensorNumber);
    r.InterfaceOp = int32_t(smart.OperationType);
    r.Coefficients = {double(page.CalibrationCoefficientA), double(page.CalibrationCoefficientB),
                      double(page.CalibrationCoefficientC)};
    CalibrationRecord map;
    // A sensor map record with the same ID and units lends its names, limits and display settings.
    // The coefficients, equation and storage location remain those of the memory.
    if (record.FindCalibration(&map, r.IDValue, r.Units, -1, kCalibrationSensorMap))
    {
        r.PrettyUnits = map.PrettyUnits;
        r.UserName = map.UserName;
        r.YMin = map.YMin;
        r.YMax = map.YMax;
        r.NumPlaces = map.NumPlaces;
        r.RangeDesc = map.RangeDesc;
        r.ColumnName = map.ColumnName;
        r.ShortColumnName = map.ShortColumnName;
        r.ExperimentType = map.ExperimentType;
        r.CalcColumns = map.CalcColumns;
    }
    else
        record.CompleteCalibrationRecord(&r, nullptr);
    return r;
}

// Makes records for a sensor type by name, without a sensor object. The caller must supply at
// least count pages. Unlike ApplyDDSRecord, it does not test whether a page is usable.
std::vector<CalibrationRecord> MakeCalibrationRecordsFromDDSPages(const cppstring& sensorIDName,
                                                                  const DDSRecord& smart,
                                                                  const DDSCalibrationPage* pages, int32_t count)
{
    std::vector<CalibrationRecord> records;
    SensorRecord entry;
    // The entry is a local record, so the pages added to it in the loop do not alter the
    // catalogue.
    if (pages == nullptr || !GetSensorRecordByName(sensorIDName, &entry))
        return records;
    for (int32_t i = 0; i < count; ++i)
    {
        records.push_back(MakeCalibrationRecordFromDDSPage(entry, smart, pages[i], i));
        // The next page's name is chosen against this one too.
        entry.Calibrations.push_back(records.back());
    }
    return records;
}

// An ID value of 0 or less takes the sensor map records of every ID. An unknown name gives an
// empty list.
std::vector<CalibrationRecord> GetCatalogueCalibrations(const cppstring& sensorIDName, int32_t idValue)
{
    std::vector<CalibrationRecord> records;
    SensorRecord entry;
    if (!GetSensorRecordByName(sensorIDName, &entry))
        return records;
    for (const CalibrationRecord& r : entry.Calibrations)
        if (r.StorageLocation == kCalibrationSensorMap && (idValue <= 0 || r.IDValue == idValue))
            records.push_back(r);
    return records;
}

// Strips the brackets of a fixed-length field: "(mg/L)" gives "mg/L". The field need not end in a
// null, since length bounds the loop.
cppstring GetUnitsFromDDSField(const char* field, size_t length)
{
    if (field == nullptr)
        return cppstring();
    size_t i = 0;
    // Only one leading character is dropped, either a bracket or a space.
    if (length > 0 && (field[0] == '(' || field[0] == ' '))
        i = 1;
    // The bytes are collected first and converted together, because a character such as the degree
    // sign takes two bytes in UTF-8.
    std::string bytes;
    for (; i < length && field[i] != '\0' && field[i] != ')'; ++i)
        bytes += field[i];
    cppstring units = ConvertUTF8ToWide(bytes);
    // A field of nothing but spaces counts as having no units.
    if (units.find_first_not_of(L' ') == cppstring::npos)
        units.clear();
    return units;
}

cppstring GMBLSensor::GetSmartSensorParameterText() const
{
    if (!smartRecordValid)
        return cppstring();
    const DDSRecord& r = smartRecord;
    std::wostringstream out;
    // The classic locale keeps the decimal point and adds no digit grouping, whatever the user's
    // settings.
    out.imbue(std::locale::classic());
    // Writes the label and returns the stream, so the value can follow in the same statement.
    auto line = [&out](const wchar_t* key) -> std::wostream& { return out << GetStringByKey(key); };
    // Single bytes print as numbers, not as characters.
    auto number = [](uint8_t byte) { return unsigned(byte); };
    line(L"IDSX_SMART_SENSOR_PARM_DDS_MEMORY_MAP_VERSION") << number(r.MemMapVersion) << L"\n";
    line(L"IDSX_SMART_SENSOR_PARM_PRODUCT_ID") << number(r.SensorNumber) << L"\n";
    line(L"IDSX_SMART_SENSOR_PARM_SERIAL_NUM") << r.GetSerialNumber() << L"\n";
    line(L"IDSX_SMART_SENSOR_PARM_LOT_CODE") << ConvertBCDByteToText(r.LotCode[1]) << GetStringByKey(L"IDSX_SPACE")
                                             << ConvertBCDByteToText(r.LotCode[0]) << L"\n";
    line(L"IDSX_SMART_SENSOR_PARM_MFR_ID") << number(r.ManufacturerID) << L"\n";
    line(L"IDSX_SMART_SENSOR_PARM_LONG_NAME") << ReadDDSTextField(r.SensorLongName, sizeof r.SensorLongName) << L"\n";
    line(L"IDSX_SMART_SENSOR_PARM_SHORT_NAME") << ReadDDSTextField(r.SensorShortName, sizeof r.SensorShortName)
                                               << L"\n";
    line(L"IDSX_SMART_SENSOR_PARM_UNCERTAINTY") << number(r.Uncertainty) << L"\n";
    line(L"IDSX_SMART_SENSOR_PARM_NUM_SIG_FIGS") << number(r.GetSignificantFigures()) << L"\n";
    line(L"IDSX_SMART_SENSOR_PARM_PRECISION") << number(r.GetPrecision()) << L"\n";
    line(L"IDSX_SMART_SENSOR_PARM_AVERAGE_CURRENT") << number(r.CurrentRequirement) << L"\n";
    line(L"IDSX_SMART_SENSOR_PARM_AVERAGING") << number(r.Averaging) << L"\n";
    line(L"IDSX_SMART_SENSOR_PARM_MIN_SAMPLE_PERIOD") << float(r.MinSamplePeriod) << L"\n";
    line(L"IDSX_SMART_SENSOR_PARM_TYPICAL_SAMPLE_PERIOD") << float(r.TypSamplePeriod) << L"\n";
    line(L"IDSX_SMART_SENSOR_PARM_NUM_SAMPLES") << unsigned(r.TypNumberofSamples) << L"\n";
    line(L"IDSX_SMART_SENSOR_PARM_WARM_UP_TIME") << unsigned(r.WarmUpTime) << L"\n";
    line(L"IDSX_SMART_SENSOR_PARM_EXPERIMENT_TYPE") << number(r.ExperimentType) << L"\n";
    line(L"IDSX_SMART_SENSOR_PARM_INTERFACE_OP") << number(r.OperationType) << L"\n";
    line(L"IDSX_SMART_SENSOR_PARM_EQUATION_TYPE") << int(r.CalibrationEquation) << L"\n";
    line(L"IDSX_SMART_SENSOR_PARM_Y_MINIMUM") << float(r.YminValue) << L"\n";
    line(L"IDSX_SMART_SENSOR_PARM_Y_MAXIMUM") << float(r.YmaxValue) << L"\n";
    line(L"IDSX_SMART_SENSOR_PARM_NUM_TICKS") << number(r.Yscale) << L"\n";
    // The field holds the last index, so one is added to show a count: index 2 prints as 3. The
    // sum is made as unsigned before it is written.
    line(L"IDSX_SMART_SENSOR_PARM_NUM_VALID_CALIB_PAGES") << unsigned(r.HighestValidCalPage) + 1 << L"\n";
    line(L"IDSX_SMART_SENSOR_PARM_ACTIVE_CALIB_PAGE_INDEX") << number(r.ActiveCalPage) << L"\n";
    out << L"\n";
    // The host form holds at most page index 2; a record set by hand may not.
    const unsigned lastPage = r.HighestValidCalPage < DDSRecord::kPageCount ? r.HighestValidCalPage : 2;
    // The last index is included, so at least page 0 is printed. Pages are labelled from 0,
    // matching the active page index above.
    for (unsigned i = 0; i <= lastPage; ++i)
    {
        const DDSCalibrationPage& page = r.CalibrationPages[i];
        line(L"IDSX_SMART_SENSOR_PARM_CALIB_LABEL") << i << GetStringByKey(L"IDSX_SMART_SENSOR_PARM_CALIB_K0")
                                                    << float(page.CalibrationCoefficientA)
                                                    << GetStringByKey(L"IDSX_SMART_SENSOR_PARM_CALIB_K1")
                                                    << float(page.CalibrationCoefficientB)
                                                    << GetStringByKey(L"IDSX_SMART_SENSOR_PARM_CALIB_K2")
                                                    << float(page.CalibrationCoefficientC)
                                                    << GetStringByKey(L"IDSX_SMART_SENSOR_PARM_CALIB_UNITS")
                                                    << ReadDDSTextField(page.Units, sizeof page.Units) << L"\n";
    }
    return out.str();
}
