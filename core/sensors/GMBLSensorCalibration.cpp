// The sensor's calibrations: calibrating values, the calibration list,
// changing, choosing and zeroing calibrations.
#include "core/sensors/GMBLSensor.h"

#include <cmath>
#include <memory>

#include "core/app/GApplicationBrain.h"
#include "core/collection/GMBLBrain.h"
#include "core/collection/GMBLCollectHandler.h"
#include "core/collection/GMBLSource.h"
#include "core/data/GColumn.h"
#include "core/foundation/GAssert.h"
#include "core/foundation/GStringTable.h"
#include "core/foundation/GTrace.h"
#include "core/resources/GPreferences.h"
#include "core/sensors/GMBLDataCalibMotion.h"
#include "core/sensors/GMBLDataCalibRotary.h"
#include "core/sensors/GMBLSensorMap.h"

namespace
{
const char* const kMBLSensorCalibrationFile = "GMBLSensor";
// Reserved ID names for the zeroed and the document calibration. The list is searched by IDName,
// so a new session record replaces the earlier one instead of piling up.
const wchar_t* const kSessionIDName = L"___Session___";
const wchar_t* const kDocumentIDName = L"___ExpFile___";

// With several auto-ID numbers and a known one, only that number's records
// count.
bool CountsForAutoID(const SensorRecord& record, int32_t autoID, const CalibrationRecord& calibration)
{
    // With NumAutoIDs 3 and a known number 5, a record with ID value 4 is left out; while the
    // number is still 0, every record counts.
    return !(record.NumAutoIDs > 0 && autoID > 0) || calibration.IDValue == autoID;
}

// The source's worker threads read the calibration without a lock: while a
// collection or a live-readout thread runs the calibration object stays.
bool SourceThreadsReadCalibration(GMBLSource* source)
{
    // Without a source or a collect handler no thread can be reading, so the answer is false.
    const GMBLCollectHandler* handler = source != nullptr ? source->GetCollectHandler() : nullptr;
    return handler != nullptr && (handler->IsCollectThreadRunning() || handler->IsLiveThreadRunning());
}

// The index of the first record of that storage, -1 when there is none.
int32_t FirstOfStorage(const std::vector<CalibrationRecord>& list, int32_t storage)
{
    for (size_t i = 0; i < list.size(); ++i)
        if (list[i].StorageLocation == storage)
            return int32_t(i);
    return -1;
}

// A raw value through the equation and the active conversion, without the
// zero: CalibrateValue's steps 2 and 3.
double CalibrateWithoutZero(const GMBLSensor& sensor, double raw)
{
    // Needs a calibration: the pointer is not tested here, so the caller does it.
    return sensor.ApplyUnitConversion(sensor.calibration->CalibrateData(raw, sensor.reverse, sensor.channelOffset));
}
}   // namespace

double GMBLSensor::TakePendingZero(double y)
{
    // A first reading of 3.2 sets the offset to -3.2 and comes back as 0. A NaN or infinite
    // reading leaves the zero pending for the next value.
    if (std::isfinite(y))
    {
        zeroOffset = -y;
        zeroPending = false;
    }
    return y + zeroOffset;
}

// Inverts the equation alone. The active unit conversion and zeroOffset are not undone, so value
// is expected in the calibration's own units.
double GMBLSensor::UnCalibrateValue(double value) const
{
    if (calibration == nullptr || !std::isfinite(value))
        return value;
    return calibration->UnCalibrateData(sensorRecord.SensorType, value, reverse, channelOffset);
}

// Compares the results for raw 1 and raw 0: y = 3 - 2x gives 1 and 3, so it is decreasing. Equal
// results, a NaN or a missing calibration count as increasing. CalibrateValue is not used because
// it would use up a pending zero.
bool GMBLSensor::IsCalibrationIncreasing()
{
    if (calibration == nullptr)
        return true;
    // The zero shifts both values alike; a pending one is left for the run.
    const double high = CalibrateWithoutZero(*this, 1.0);
    const double low = CalibrateWithoutZero(*this, 0.0);
    return std::isnan(high) || std::isnan(low) || high >= low;
}

bool GMBLSensor::GetCalibrationRecord(CalibrationRecord* record) const
{
    if (calibration == nullptr || record == nullptr)
        return false;
    *record = calibration->GetRecord();
    return true;
}

cppstring GMBLSensor::GetCalibrationUnits() const
{
    return calibration != nullptr ? calibration->GetRecord().Units : cppstring();
}

cppstring GMBLSensor::GetCalibrationPrettyUnits() const
{
    return calibration != nullptr ? calibration->GetRecord().PrettyUnits : cppstring();
}

cppstring GMBLSensor::GetCalibrationIDName() const
{
    return calibration != nullptr ? calibration->GetRecord().IDName : cppstring();
}

int32_t GMBLSensor::GetCalibrationEquationType() const
{
    return calibration != nullptr ? calibration->GetRecord().EquationType : 0;
}

int32_t GMBLSensor::GetCalibrationIDValue() const { return calibration != nullptr ? calibration->GetRecord().IDValue : 0; }

int32_t GMBLSensor::GetCalibrationInterfaceOp() const
{
    return calibration != nullptr ? calibration->GetRecord().InterfaceOp : 0;
}

int32_t GMBLSensor::GetNumCalibrationCoefficients() const
{
    // The count follows from the equation type, not from the length of the stored coefficient
    // list.
    return calibration != nullptr ? GMBLDataCalibration::GetNumCalibrationCoefficients(calibration->GetEquationType())
                                  : 0;
}

std::vector<double> GMBLSensor::GetCalibrationCoefficients() const
{
    return calibration != nullptr ? calibration->GetCoefficients() : std::vector<double>();
}

void GMBLSensor::SetCalibrationCoefficients(const std::vector<double>& coefficients)
{
    if (calibration != nullptr)
        calibration->SetCoefficients(coefficients);
}

cppstring GMBLSensor::CheckCalibrationPoints(const std::vector<CalibrationPoint>& points)
{
    return calibration != nullptr ? calibration->CheckCalibrationPoints(points)
                                  : GetStringByKey(L"IDSX_CALIBRATION_ERROR_NO_PTR");
}

// units: the unit letter of the known values ("C", "F", "K"), which the
// thermistor's fit reads; may be null.
int32_t GMBLSensor::CalibrateToPoints(const std::vector<CalibrationPoint>& points, cppstring* units)
{
    return calibration != nullptr ? calibration->CalibrateToPoints(points, units) : 0;
}

// Every full change of calibration passes through here. The order is: refuse while threads read,
// store the old run, bring the list up to date, swap the object, then adapt columns and parameters
// and tell the listeners. Both refusals come before anything has been altered, so they leave the
// sensor as it was.
void GMBLSensor::ChangeCalibration(const CalibrationRecord& wanted, bool updateColumns, bool storeOldRun)
{
    // A copy: the caller's record may be one of the list that changes below.
    const CalibrationRecord record = wanted;
    // A source is required only when columns are to be updated; a sensor still being set up may
    // have none.
    GMBLSource* source = FindSource();
    if (!OSAssert(!updateColumns || source != nullptr, kMBLSensorCalibrationFile, "ChangeCalibration", __LINE__))
        return;
    // The swap below deletes the object that a collection or live-readout thread would be using
    // without a lock.
    if (!OSAssert(!SourceThreadsReadCalibration(source), kMBLSensorCalibrationFile, "ChangeCalibration", __LINE__))
        return;

    GMBLBrain* brain = GetMBLBrain(false);
    // Data already collected was calibrated in the old units. When the units differ, the run is
    // stored first and only then is the latest data set cleared. A change within the same units
    // keeps the run in place.
    if (storeOldRun && updateColumns && calibration != nullptr && brain != nullptr &&
        record.Units != calibration->GetRecord().Units && brain->LatestDataSetHasData(false))
    {
        brain->StoreLatestRun(false);
        brain->ClearLatestDataSet(true);
    }

    std::vector<CalibrationRecord>& list = sensorRecord.Calibrations;
    const int32_t known = sensorRecord.GetCalibrationIndexByName(record.IDName);
    // Only an unsaved record is put into the list here: appended when its name is new, written
    // over the entry of that name otherwise. A saved record of unknown name is traced and still
    // used.
    if (known < 0)
    {
        if (record.StorageLocation != kCalibrationUnsaved)
            Trace(L"Current calibration is not in sensor calibration list yet.", kMBLSensorCalibrationFile, "ChangeCalibration", __LINE__);
        else
            AddCalibrationToList(record);
    }
    else if (record.StorageLocation == kCalibrationUnsaved)
        list[size_t(known)] = record;

    // An unsaved calibration goes when the sensor takes a saved one.
    if (calibration != nullptr && calibration->GetRecord().StorageLocation == kCalibrationUnsaved &&
        record.StorageLocation != kCalibrationUnsaved)
    {
        // For a list of one catalogue and one session record, going back to the catalogue one
        // leaves a list of one. This must happen while the old calibration object still exists,
        // since its record tells that it was unsaved.
        const int32_t unsaved = FirstOfStorage(list, kCalibrationUnsaved);
        if (unsaved >= 0)
            list.erase(list.begin() + unsaved);
    }

    // A copy of the old record outlives the old object, because the column layouts are compared
    // after the swap.
    CalibrationRecord old;
    const bool hadOld = calibration != nullptr;
    if (hadOld)
    {
        OSAssert(GetCalibrationRecord(&old), kMBLSensorCalibrationFile, "ChangeCalibration", __LINE__);
        delete calibration;
        calibration = nullptr;
    }
    // The old object is already deleted and the pointer null at this point, so code reached from
    // the creation sees a sensor without calibration.
    calibration = GMBLDataCalibration::CreateCalibration(record, this);
    if (!OSAssert(calibration != nullptr, kMBLSensorCalibrationFile, "ChangeCalibration", __LINE__))
        return;
    // Told only once the new object is in place, so that a source looking at the sensor finds the
    // new calibration.
    if (source != nullptr)
        source->CalibrationChanged();

    if (updateColumns)
    {
        // Both photogate calibrations named here start again in metres, whatever unit was chosen
        // before.
        if (record.IDName == GetStringByKey(L"IDSX_PHOTOGATE_CALIB_PULSE_ID") ||
            record.IDName == GetStringByKey(L"IDSX_PHOTOGATE_CALIB_GATE_ID"))
            photogateUnits = GetStringByKey(L"IDSX_SENSORMAP_UNITS_METERS");
        // Columns of another layout are made again.
        if ((!hadOld || !old.HasSameColumnLayout(record)) && brain != nullptr)
            brain->AddColumnsForSensor(this, true, false, true);
    }

    SetEquationParameterFromCalibration(record);
    // The new object knows nothing of the chosen resolution, so the remembered mode is applied
    // again.
    SetRotaryResolution(x4Mode);
    // Tested again because the column and source calls above run code outside this method.
    if (!OSAssert(calibration != nullptr, kMBLSensorCalibrationFile, "ChangeCalibration", __LINE__))
        return;
    calibration->NotifyCalibrationChanged(true);
    // No undo step reaches back across a calibration change.
    if (GApplicationBrain* app = GetAppBrain())
        app->ClearUndoHistory();
}

// Narrows the wanted storage to what this sensor can have, then searches from the closest match to
// the loosest. Nothing in the sensor changes; a result of true means that out has been filled.
bool GMBLSensor::FindBestMatchingCalibration(const CalibrationRecord& wanted, CalibrationRecord* out)
{
    if (out == nullptr)
        return false;
    CalibrationRecord w = wanted;
    int32_t storage = w.StorageLocation;
    // A smart-sensor page makes sense only for a sensor with such memory or an unknown one; for
    // others the catalogue is searched instead.
    if (storage == kCalibrationSmartSensor && !sensorRecord.DDS && !sensorRecord.Unknown)
        storage = kCalibrationSensorMap;
    // Overrides even an unsaved or document storage, so a sensor without user calibration never
    // takes the early return for unsaved records.
    if (!sensorRecord.UserCalibrationSupported)
        storage = kCalibrationSensorMap;
    // A page number belongs to smart-sensor memory alone; the other storages search with -1.
    if (storage != kCalibrationSmartSensor)
        w.DDSIndex = -1;

    // Returned as it stands, with no search in the list; ChangeCalibration enters it there when it
    // is taken.
    if (storage == kCalibrationUnsaved)
    {
        *out = w;
        OSAssert(w.IDName == kSessionIDName, kMBLSensorCalibrationFile, "FindBestMatchingCalibration", __LINE__);
        return true;
    }
    if (storage == kCalibrationSensorMap)
    {
        CalibrationRecord named;
        // The name alone is not enough: a record of that name from another storage is passed over
        // and the search by units goes on.
        if (sensorRecord.FindCalibrationByName(&named, w.IDName) && named.StorageLocation == kCalibrationSensorMap)
        {
            *out = named;
            return true;
        }
    }
    // An ID value that is none of the entry's auto-ID numbers (a record from
    // a document or a smart-sensor page may carry any) names no range: the
    // lookups go by units alone, so the document's own record (kept in the
    // list with the ID value it was saved with) is found, or else the
    // sensor's default calibration, never none.
    const bool known = IsInAutoIDRange(sensorRecord, w.IDValue);
    const int32_t idValue = known ? w.IDValue : 0;
    // The first hit wins: units with the wanted storage, units with -1 for the storage, then
    // pretty units in the same two ways. An ID value of 7 that the sensor does not know is
    // searched for as 0.
    if (sensorRecord.FindCalibration(out, idValue, w.Units, w.DDSIndex, storage) ||
        sensorRecord.FindCalibration(out, idValue, w.Units, w.DDSIndex, -1) ||
        GetCalibrationRecordByPrettyUnits(sensorRecord, out, w.PrettyUnits, idValue, storage) ||
        GetCalibrationRecordByPrettyUnits(sensorRecord, out, w.PrettyUnits, idValue, -1))
        return true;
    // With a known number the last attempt drops the units and keeps the number, so a calibration
    // of another range is not passed off as a match.
    if (known)
        return sensorRecord.FindCalibration(out, idValue, cppstring(), -1, -1);
    if (sensorRecord.Calibrations.empty())
        return false;
    *out = sensorRecord.GetDefaultCalibration(0);
    return true;
}

// The result tells whether a match was found. The request to store the old run takes effect only
// together with updateColumns, so a sensor under construction stores nothing.
bool GMBLSensor::SetBestMatchingCalibration(const CalibrationRecord& wanted, bool updateColumns)
{
    CalibrationRecord found;
    if (!FindBestMatchingCalibration(wanted, &found))
        return false;
    ChangeCalibration(found, updateColumns, true);
    if (wanted.StorageLocation == kCalibrationSmartSensor && found.StorageLocation != kCalibrationSmartSensor)
    {
        // The page is taken once the memory has been read.
        SensorRecord entry;
        // The catalogue entry is read afresh by name. If it has smart memory, the flag leaves the
        // page to be applied later; otherwise the sensor settles for the catalogue storage.
        if (GetSensorRecordByName(sensorRecord.IDName, &entry) && entry.DDS)
            applySmartCalibration = true;
        else
            calibrationStorage = kCalibrationSensorMap;
    }
    return true;
}

bool GMBLSensor::GetCalibrationRecordByIndex(int32_t index, CalibrationRecord* out) const
{
    return sensorRecord.GetCalibrationByIndex(out, index, true, autoIDValue);
}

void GMBLSensor::ChangeCalibrationByMenuIndex(int32_t index, bool updateColumns)
{
    CalibrationRecord record;
    if (GetCalibrationRecordByIndex(index, &record))
        ChangeCalibration(record, updateColumns, true);
}

// Keeps the list's order but may skip records, so a position here is not a position in the list.
std::vector<cppstring> GMBLSensor::GetCalibrationNames() const
{
    std::vector<cppstring> names;
    for (const CalibrationRecord& record : sensorRecord.Calibrations)
        if (CountsForAutoID(sensorRecord, autoIDValue, record))
            names.push_back(record.IDName);
    return names;
}

// The index counts the names given by GetCalibrationNames. With ID values 1, 2, 2 in the list and
// auto-ID 2, index 0 is the second record of the list.
bool GMBLSensor::ChangeCalibrationByIndex(int32_t index)
{
    const std::vector<cppstring> names = GetCalibrationNames();
    if (index < 0 || size_t(index) >= names.size())
        return false;
    CalibrationRecord record;
    if (!sensorRecord.FindCalibrationByName(&record, names[size_t(index)]))
        return false;
    ChangeCalibration(record, true, true);
    // A calibration picked by index takes the place of a smart-sensor page still waiting to be
    // applied.
    applySmartCalibration = false;
    useSmartUnits = false;
    return true;
}

bool GMBLSensor::GetCalibrationByName(const cppstring& idName, CalibrationRecord* out) const
{
    return sensorRecord.FindCalibrationByName(out, idName);
}

std::vector<CalibrationRecord> GMBLSensor::GetCalibrationList() const { return sensorRecord.Calibrations; }

bool GMBLSensor::AddCalibrationToList(const CalibrationRecord& record)
{
    // IDName is the key of the list, so a second record of the same name would be out of reach of
    // the lookups by name.
    if (sensorRecord.GetCalibrationIndexByName(record.IDName) >= 0)
        return false;
    sensorRecord.Calibrations.push_back(record);
    return true;
}

// Turns a displayed reading into the new zero. Motion and rotary equations only move
// channelOffset; other equations get a changed copy of their record, which becomes the session
// calibration. Without a calibration nothing happens.
void GMBLSensor::ZeroCalibration(double value)
{
    if (calibration == nullptr)
        return;
    // Back into the calibration's own units.
    const uint32_t active = uint32_t(sensorRecord.UnitConversionIndex);
    // The unsigned comparison also rules out a negative index: -1 becomes 4294967295 and fails the
    // test. With a conversion from °C to °F, a reading of 68 becomes 20.
    if (active < sensorRecord.UnitConversions.size())
    {
        const GUnitConversion& conversion = sensorRecord.UnitConversions[active];
        value = ConvertValueBetweenUnits(value, conversion.ToUnits, conversion.FromUnits);
    }
    // Motion and rotary equations zero through the channel offset.
    if (dynamic_cast<GMBLDataCalibMotion*>(calibration) != nullptr ||
        dynamic_cast<GMBLDataCalibRotary*>(calibration) != nullptr)
    {
        channelOffset = calibration->ZeroCalibration(value, reverse, channelOffset);
        return;
    }

    // The zero is worked out on a second object, so the one in use stays unchanged until
    // ChangeCalibration has made its checks and swaps it. The helper object is deleted on return.
    std::unique_ptr<GMBLDataCalibration> zeroed(GMBLDataCalibration::CreateCalibration(calibration->GetRecord(), this));
    if (!OSAssert(zeroed != nullptr, kMBLSensorCalibrationFile, "ZeroCalibration", __LINE__))
        return;
    zeroed->ZeroCalibration(value, reverse, channelOffset);
    CalibrationRecord session = zeroed->GetRecord();
    session.StorageLocation = kCalibrationUnsaved;
    session.IDName = kSessionIDName;
    // The null out makes this a test only: the record is completed when no catalogue calibration
    // has its ID value and units.
    if (!sensorRecord.FindCalibration(nullptr, session.IDValue, session.Units, -1, kCalibrationSensorMap))
        sensorRecord.CompleteCalibrationRecord(&session, nullptr);
    const uint32_t primary = columns.empty() ? 0 : columns.front().columnID;
    if (auto* column = dynamic_cast<GColumn*>(FindObjectByID(primary)))
    {
        // The session record takes the names the primary column has now, so a renamed column keeps
        // its name in the record.
        session.ColumnName = column->GetName();
        session.ShortColumnName = column->GetShortName();
    }
    // Saved around the change so that the sensor goes on showing the same units whatever
    // ChangeCalibration sets off.
    const int32_t conversionIndex = sensorRecord.UnitConversionIndex;
    ChangeCalibration(session, true, true);
    sensorRecord.UnitConversionIndex = conversionIndex;
}

// Files the calibration in use under the document's name. This concerns analog sensors that allow
// user calibration and whose calibration is not already the document's; the two smart-sensor flags
// are cleared in every case.
void GMBLSensor::KeepCalibrationInDocument()
{
    if (sensorRecord.UserCalibrationSupported && calibration != nullptr &&
        calibration->GetRecord().StorageLocation != kCalibrationDocument && sensorRecord.IsDigital == 0)
    {
        CalibrationRecord kept = calibration->GetRecord();
        kept.IDName = kDocumentIDName;
        kept.StorageLocation = kCalibrationDocument;
        std::vector<CalibrationRecord>& list = sensorRecord.Calibrations;
        const int32_t document = FirstOfStorage(list, kCalibrationDocument);
        // The first document record is overwritten, so repeated calls do not lengthen the list. A
        // new one goes before the first smart-sensor record: catalogue, smart becomes catalogue,
        // document, smart.
        if (document >= 0)
            list[size_t(document)] = kept;
        else
        {
            const int32_t smart = FirstOfStorage(list, kCalibrationSmartSensor);
            list.insert(smart >= 0 ? list.begin() + smart : list.end(), kept);
        }
        if (calibration->GetRecord().StorageLocation == kCalibrationUnsaved)
        {
            // Looked up after the insertion, which may have moved the unsaved record by one place.
            const int32_t unsaved = FirstOfStorage(list, kCalibrationUnsaved);
            if (unsaved >= 0)
                list.erase(list.begin() + unsaved);
            // The same equation under the document's name; a collecting or
            // live-reading source's threads keep the object they use.
            if (!SourceThreadsReadCalibration(FindSource()))
            {
                SetCalibration(GMBLDataCalibration::CreateCalibration(kept, this));
                if (auto* rotary = dynamic_cast<GMBLDataCalibRotary*>(calibration))
                    rotary->SetResolution(x4Mode);
            }
        }
    }
    applySmartCalibration = false;
    useSmartUnits = false;
}

void GMBLSensor::SetSourceID(uint32_t id)
{
    // Stored before the rebuild, because the new calibration is created through this sensor and
    // has to find the new source.
    sourceID = id;
    if (calibration == nullptr)
        return;
    // The motion equation's class depends on the kind of source.
    const CalibrationRecord record = calibration->GetRecord();
    SetCalibration(GMBLDataCalibration::CreateCalibration(record, this));
    // A rebuilt rotary object has to be given the resolution again, as in ChangeCalibration.
    if (auto* rotary = dynamic_cast<GMBLDataCalibRotary*>(calibration))
        rotary->SetResolution(x4Mode);
}

// Makes the menu texts for the sensor's own list, or for the given records when that pointer is
// not null. texts and outRecords grow together, so an outRecords passed in empty matches the texts
// by position. outIndex is written only when the present calibration is among them; otherwise the
// caller's value stays.
std::vector<cppstring> GMBLSensor::GetCalibrationDescriptions(int32_t* outIndex, int32_t idValue, bool withStorage,
                                                              const std::vector<CalibrationRecord>* records,
                                                              std::vector<CalibrationRecord>* outRecords) const
{
    const bool fromList = records == nullptr;
    const std::vector<CalibrationRecord>& all = fromList ? sensorRecord.Calibrations : *records;
    const cppstring present = GetCalibrationIDName();
    std::vector<cppstring> texts;
    for (const CalibrationRecord& record : all)
    {
        // A record with ID value 0 fits every number. For idValue 5, records with 0 and 5 stay and
        // one with 4 goes; an idValue below 1 filters nothing.
        if (idValue >= 1 && record.IDValue != 0 && record.IDValue != idValue)
            continue;
        if (record.IDName.empty())
            continue;
        cppstring text = record.UserName;
        // Without a user name the text is made from units and range, such as "N (0 to 50)"; an
        // empty range leaves out the brackets.
        if (text.empty())
        {
            text = record.PrettyUnits;
            if (!record.RangeDesc.empty())
                text += L" (" + record.RangeDesc + L")";
        }
        if (withStorage)
        {
            if (!text.empty())
                text += GetStringByKey(L"IDSX_SPACE");
            text += GetCalibrationStorageLocDesc(record.StorageLocation, record.DDSIndex);
        }
        // The position among the texts given back, so it indexes the menu.
        if (fromList && outIndex != nullptr && calibration != nullptr && record.IDName == present)
            *outIndex = int32_t(texts.size());
        texts.push_back(text);
        if (outRecords != nullptr)
            outRecords->push_back(record);
    }
    return texts;
}

bool GMBLSensor::IsLiveReadoutEnabled() const
{
    // Outputs and sensors without calibration never show one. After that the calibration's own
    // setting decides, and the preference can only add motion detectors, not switch others off.
    if (sensorRecord.ChannelType == 2 || calibration == nullptr)
        return false;
    if (calibration->GetRecord().LiveReadouts)
        return true;
    const GPreferences* prefs = GetAppPrefs();
    return prefs != nullptr && prefs->EnableMDLiveReadouts && IsMotionDetectorFamily();
}

bool GMBLSensor::IsMotionDetectorFamily() const
{
    return sensorRecord.IDName == L"MD" || sensorRecord.IDName == L"USB_MD";
}

// The unit conversion trees read this parameter. Coefficients of 0 and 0.025 leave a list holding
// just 0.025. For another sensor type, another name or a short coefficient list the earlier value
// stays, so it survives a change to a different calibration.
void GMBLSensor::SetEquationParameterFromCalibration(const CalibrationRecord& record)
{
    if (sensorRecord.SensorType != kSensorTypeRotary || record.IDName != L"RMS" || record.Coefficients.size() < 2)
        return;
    equationParameters.assign(1, record.Coefficients[1]);
}

// Takes the value from the "RMS" record in the list even when another calibration is in use, so
// conversions have their parameter from the start.
void GMBLSensor::InitEquationParameters()
{
    CalibrationRecord rms;
    if (sensorRecord.SensorType == kSensorTypeRotary && sensorRecord.FindCalibrationByName(&rms, L"RMS"))
        SetEquationParameterFromCalibration(rms);
}

void GMBLSensor::SetCalibration(GMBLDataCalibration* newCalibration)
{
    // Without this test, passing the present object would delete it and then keep the dangling
    // pointer.
    if (newCalibration == calibration)
        return;
    // The sensor takes ownership of the new object, and null leaves it without calibration.
    // Pointers to the old object held elsewhere are no longer valid after this.
    delete calibration;
    calibration = newCalibration;
}
