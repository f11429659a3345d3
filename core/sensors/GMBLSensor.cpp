/*
 * Builds and tears down a sensor, keeps its list of data columns and answers questions from its
 * copy of the catalogue record. The attaching constructor runs the empty one first, then sets
 * source and channel before it asks for a calibration, since the calibration object is created for
 * that source. The first column entry counts as the primary column, so the order of the list
 * matters. An ID remap arrives as a message and goes on to the entries, the source ID and the
 * primary column. Columns and sources are held as IDs and looked up when needed.
 */
#include "core/sensors/GMBLSensor.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <locale>
#include <sstream>

#include "core/collection/GMBLSource.h"
#include "core/data/GColumn.h"
#include "core/foundation/GAssert.h"
#include "core/foundation/GTrace.h"
#include "core/math/GTreeNode.h"
#include "core/sensors/GMBLDataCalibRotary.h"
#include "core/objects/GMessages.h"
#include "core/foundation/GStringTable.h"
#include "core/foundation/GTextUtils.h"

GMBLSensor::GMBLSensor() : GStdObject(kStdTypeMBLSensor, nullptr)
{
    smartRecord = DDSRecord();
    ResetState();
    // Its listeners hear when it is deleted.
    EnableBroadcasting();
}

GMBLSensor::GMBLSensor(const SensorRecord& record, uint32_t source, int32_t channel, const CalibrationRecord& wanted)
    : GMBLSensor()
{
    // The record comes first: the search for a calibration below reads its list and flags.
    // SetSourceID finds no calibration yet, so it only stores the ID.
    sensorRecord = record;
    SetSourceID(source);
    channelIndex = channel;
    // Set before the match, because SetBestMatchingCalibration may replace it with
    // kCalibrationSensorMap.
    calibrationStorage = wanted.StorageLocation;
    SetBestMatchingCalibration(wanted, false);
    InitEquationParameters();
}

GMBLSensor::~GMBLSensor()
{
    delete calibration;
    calibration = nullptr;
}

// Drops the calibration pointer without deleting it, so it must not run on a sensor that already
// owns a calibration.
void GMBLSensor::ResetState()
{
    smartRecordValid = false;
    calibration = nullptr;
    autoIDValue = 0;
    channelIndex = -1;
    calibrationStorage = 0;
    rawSmartRecord = DDSRecord();
    channelOffset = 0.0;
    wavelength = -1.0;
    wavelengthEnd = -1.0;
    motionUndersampling = false;
    zeroOffset = 0.0;
    resetOnCollect = true;
    reverse = false;
    x4Mode = false;
    useSmartUnits = false;
    applySmartCalibration = false;
    isTriggerSensor = false;
    zeroPending = false;
    zeroDefault = false;
    sourceID = 0;
    photogateUnits = GetStringByKey(L"IDSX_SENSORMAP_UNITS_METERS");
}

int GMBLSensor::Message(int message, void* data)
{
    // The base class handles the message first and its result is returned even when the IDs are
    // remapped here.
    const int result = GStdObject::Message(message, data);
    if (message == kMsgRemapID && data != nullptr)
    {
        const auto* pair = static_cast<const GObjectIDPair*>(data);
        RemapIDs(pair->oldID, pair->newID);
    }
    return result;
}

void GMBLSensor::RemapIDs(uint32_t oldID, uint32_t newID)
{
    for (ColumnEntry& entry : columns)
        if (entry.columnID == oldID)
            entry.columnID = newID;
    // Goes through SetSourceID, not a plain assignment, so that the calibration is rebuilt for the
    // new source.
    if (sourceID == oldID)
        SetSourceID(newID);
    // Read after the loop above, so the lookup uses the new ID: with columns 5 and 8, a remap of 5
    // to 12 looks up column 12.
    const uint32_t first = columns.empty() ? 0 : columns.front().columnID;
    if (auto* column = dynamic_cast<GColumn*>(FindObjectByID(first)))
    {
        const GObjectIDPair pair{oldID, newID};
        column->RemapDataSourceID(&pair);
    }
}

void GMBLSensor::DebugTrace()
{
    std::wostringstream out;
    out.imbue(std::locale::classic());
    // The cast shows an unattached sensor's -1 as 4294967295.
    out << L"        Sensor ChannelIndex: " << uint32_t(channelIndex) << L" Name: " << sensorRecord.IDName
        << L" SourceID " << sourceID;
    if (isTriggerSensor)
        out << L" (Trigger)";
    out << L"\r" << L"        ColumnMatches: ";
    for (const ColumnEntry& entry : columns)
        out << L"Column ID: " << entry.columnID << L" MatchTag: " << entry.matchTag;
    out << L"\r";
    Trace(out.str());
}

std::vector<uint32_t> GMBLSensor::GetColumnIDs() const
{
    std::vector<uint32_t> ids;
    ids.reserve(columns.size());
    for (const ColumnEntry& entry : columns)
        ids.push_back(entry.columnID);
    return ids;
}

bool GMBLSensor::UsesColumn(uint32_t columnID) const
{
    return std::any_of(columns.begin(), columns.end(),
                       [columnID](const ColumnEntry& entry) { return entry.columnID == columnID; });
}

void GMBLSensor::AddColumnEntry(const ColumnEntry& entry)
{
    // The same ID under another match tag is a further entry, which is why remapping and removal
    // go through the whole list.
    for (const ColumnEntry& present : columns)
        if (present.columnID == entry.columnID && present.matchTag == entry.matchTag)
            return;
    columns.push_back(entry);
}

void GMBLSensor::SetColumnEntries(const std::vector<ColumnEntry>& entries)
{
    columns.clear();
    for (const ColumnEntry& entry : entries)
        AddColumnEntry(entry);
}

// When the primary column goes, the next remaining entry takes its place: removing 5 from 5, 8, 9
// makes 8 primary.
void GMBLSensor::RemoveColumn(uint32_t columnID)
{
    columns.erase(std::remove_if(columns.begin(), columns.end(),
                                 [columnID](const ColumnEntry& entry) { return entry.columnID == columnID; }),
                  columns.end());
}

void GMBLSensor::SetSensorColumnIDs(const std::vector<uint32_t>& ids)
{
    columns.clear();
    for (uint32_t id : ids)
    {
        auto* column = dynamic_cast<GColumn*>(FindObjectByID(id));
        // An ID that names no column is reported and skipped; the others are still added.
        if (!OSAssert(column != nullptr, "GMBLSensor", "SetSensorColumnIDs", __LINE__))
            continue;
        columns.push_back(ColumnEntry{id, column->matchTag});
    }
}

int32_t GMBLSensor::GetSensorAutoID() const
{
    const int16_t n = sensorRecord.NumAutoIDs;
    if (n <= 0)
        return 0;
    // With a single number BaseID is the answer; with several, the calibration in use tells which
    // one applies.
    if (n == 1 || calibration == nullptr)
        return sensorRecord.BaseID;
    return calibration->GetRecord().IDValue;
}

int32_t GMBLSensor::GetCalibrationDDSIndex() const
{
    return calibration != nullptr ? calibration->GetRecord().DDSIndex : -1;
}

bool GMBLSensor::IsTriggerCapable() const
{
    if (sensorRecord.IsDigital == 0)
        return true;
    const int32_t type = sensorRecord.SensorType;
    return sensorRecord.IDName == L"MD" || type == kSensorTypeRotary || type == kSensorTypeDigitalCount;
}

void GMBLSensor::SetRotaryResolution(bool x4)
{
    if (auto* rotary = dynamic_cast<GMBLDataCalibRotary*>(calibration))
        rotary->SetResolution(x4);
    // Kept even when the present calibration is not rotary, so that a rotary one created later can
    // take it over.
    x4Mode = x4;
}

double GMBLSensor::ApplyConversionTree(const GUnitConversion& conversion, double x) const
{
    // Starts as x, so an evaluation that writes no result gives x back.
    double result = x;
    EvaluateTreeAtX(conversion.Tree, x, equationParameters, &result);
    return result;
}

namespace
{
// 1 / period; NaN for a negative or NaN period, +infinity for 0.
double RateOfPeriod(double period)
{
    if (std::isnan(period) || period < 0.0)
        return std::numeric_limits<double>::quiet_NaN();
    return 1.0 / period;
}
}

// A Delta of 0.05 gives a rate of 20.
double GMBLSensor::GetDefaultSampleRate() const { return RateOfPeriod(sensorRecord.Delta); }

double GMBLSensor::GetMinimumSampleRate() const { return RateOfPeriod(sensorRecord.MaxDelta); }

bool GMBLSensor::FindCalibrationRecord(int32_t ddsIndex, int32_t idValue, CalibrationRecord* out) const
{
    for (const CalibrationRecord& record : sensorRecord.Calibrations)
        if (record.DDSIndex == ddsIndex && record.IDValue == idValue)
        {
            // A null out makes this a plain test for existence; without a match out stays
            // untouched.
            if (out != nullptr)
                *out = record;
            return true;
        }
    return false;
}

GMBLSource* GMBLSensor::FindSource() const { return dynamic_cast<GMBLSource*>(FindObjectByID(sourceID)); }

int32_t GMBLSensor::GetChannelKind() const { return sensorRecord.IsDigital != 0 ? 1 : 0; }

int32_t GMBLSensor::GetDirection() const { return sensorRecord.ChannelType; }

int32_t GMBLSensor::GetSensorType() const { return sensorRecord.SensorType; }

bool GMBLSensor::IsRemoteSupported() const { return sensorRecord.UserRemoteSupported; }

bool GMBLSensor::AllowsLiveReadouts() const { return !IsOutput(); }
