// The coordinator's collection defaults from the sensors, the run extension
// and the trigger level tied to a user parameter.
#include "core/collection/GMBLBrain.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include "core/app/GApplicationBrain.h"
#include "core/app/GDocument.h"
#include "core/collection/GMBLCollectHandler.h"
#include "core/collection/GMBLSource.h"
#include "core/data/GDataSet.h"
#include "core/foundation/GAssert.h"
#include "core/foundation/GTextUtils.h"
#include "core/foundation/GUtils.h"
#include "core/graphs/GUIGraphCartesian.h"
#include "core/objects/GMessages.h"
#include "core/objects/GMessenger.h"
#include "core/sensors/GMBLSensor.h"
#include "core/sensors/GMBLSensorMap.h"

namespace
{
const char kMBLBrainDefaultsFile[] = "GMBLBrain.cpp";
// Passed to LockSharedData for one handler at a time in MathConstantsChanged, so with three
// sources the loop can wait up to three times this long.
constexpr int32_t kTriggerLockMs = 1000;

// Zero, negative, infinite and NaN figures all fail, so a sensor record that was never filled in
// properly cannot set the length or the interval.
bool IsPositiveDefaultFigure(double x) { return std::isfinite(x) && x > 0.0; }

// The count is converted before the product, which keeps the multiplication in floating point: 200
// samples at 0.5 give 100.
double SensorRunLengthOf(const SensorRecord& record) { return double(record.NumSamples) * record.Delta; }

// The sensor's run length; one that is not a positive number is the sensor
// map's for its entry, or the map's defaults.
double DefaultRunLengthOf(const SensorRecord& record)
{
    const double length = SensorRunLengthOf(record);
    if (IsPositiveDefaultFigure(length))
        return length;
    SensorRecord map;
    // Reached only when the record's own figure failed the test. A failed lookup and an unusable
    // map entry both fall through to the default record below, whose length is returned without a
    // further test.
    if (GetSensorRecordByName(record.IDName, &map) && IsPositiveDefaultFigure(SensorRunLengthOf(map)))
        return SensorRunLengthOf(map);
    return SensorRunLengthOf(SensorRecord());
}

// Each source holds the collection settings to its limits.
void ValidateSettingsOfAllSources(GMBLBrain& brain)
{
    for (uint32_t id : brain.GetMBLSourceIDs(0))
        if (GMBLSource* source = brain.GetSourceByID(id, false))
            source->ValidateSettings();
}
}

// Ends in one of three ways: full-spectrum mode, the present settings kept, or new settings worked
// out from the input sensors. With no input sensor it returns while fCollectionRecordIsNew is
// still as it was, so a later call can still work out the defaults.
void GMBLBrain::SetDefaultCollectionParameters()
{
    const std::vector<GMBLSensor*> all = GetSensorPtrVector(kSensorsAll, 0);
    const size_t fullSpectrum = GetSensorPtrVector(cppstring(L"OO_FULL"), 0).size();
    // The test for zero matters: with no sensors at all both counts are 0 and would match, and the
    // mode would switch to full spectrum.
    if (fullSpectrum != 0 && fullSpectrum == all.size())
    {
        fCollectionRecord.UserCollectMode = kCollectModeFullSpectrum;
        HandlePrimaryColumns(true, false);
        fCollectionRecordIsNew = false;
        return;
    }
    const std::vector<GMBLSensor*> inputs = GetSensorPtrVector(kSensorsInput, 0);
    if (inputs.empty())
        return;
    // A single input sensor gets past this test even when the record is not new, so its defaults
    // are worked out again on each such call.
    if (inputs.size() >= 2 && !fCollectionRecordIsNew)
    {
        // The settings are kept, within what the sources now connected
        // reach; a running run's handlers are left alone.
        if (!fCollecting)
            ValidateSettingsOfAllSources(*this);
        return;
    }
    // The start values are bounds for the search. Deltas of 0.05 and 0.5 with MaxDeltas of 0 and
    // 0.2 give 0.05 and 0.2, and the larger of the two, 0.2, becomes the interval.
    double smallestDelta = 100000.0;
    double largestMaxDelta = 0.0;
    double runLength = 0.0;
    for (const GMBLSensor* sensor : inputs)
    {
        const SensorRecord& record = sensor->sensorRecord;
        smallestDelta = std::min(smallestDelta, record.Delta);
        largestMaxDelta = std::max(largestMaxDelta, record.MaxDelta);
        // The longest sensor wins: lengths of 10 and 180 make a run of 180.
        runLength = std::max(runLength, DefaultRunLengthOf(record));
    }
    double interval = std::max(smallestDelta, largestMaxDelta);
    if (!IsPositiveDefaultFigure(interval))
        interval = SensorRecord().Delta;
    fCollectionRecord.SetMaxDuration(runLength);
    fCollectionRecord.SetDeltaT(interval);
    // Runs once both length and interval are set, and before the time axis and the number of time
    // places are brought up to date.
    ValidateSettingsOfAllSources(*this);
    SetTimeAxisForGraphs();
    SetNumPlacesForTime();
    fCollectionRecordIsNew = false;
}

// Proposes one and a half times the present length, cut down to what the tightest fast source can
// store. The result is in the record's time unit, not in seconds.
double GMBLBrain::GetExtendedCollectionLength()
{
    // A copy, so that nothing that reads the record meanwhile sees the
    // longer length.
    GCollectionRecord longer = fCollectionRecord;
    const double length = longer.MaxDuration;
    longer.SetMaxDuration(1.5 * length);
    const double samples = double(longer.NumSamples);
    double proposal = 1.5 * length;
    for (uint32_t id : GetMBLSourceIDs(0))
    {
        GMBLSource* source = GetSourceByID(id, false);
        if (source == nullptr || !source->IsSamplePeriodFast(longer.DeltaT))
            continue;
        const int32_t maxPoints = source->GetMaxNumPoints();
        // A limit of -1 means none, and the test on samples guards the division. For a 10 s run
        // the proposal is 15 s; if that takes 15000 samples and a source holds 12000, it drops to
        // 12000 * 15 / 15000 = 12 s.
        if (maxPoints != -1 && double(maxPoints) < samples && samples > 0.0)
            proposal = std::min(proposal, double(maxPoints) * 1.5 * length / samples);
    }
    const double inUnits = ConvertSecondsToTimeUnits(proposal, fCollectionRecord.TimeUnit);
    return ConvertStringToReal(ConvertRealToString(inUnits, 2, kRealFormatFixed));
}

void GMBLBrain::ExtendCollection()
{
    GCollectionRecord& record = fCollectionRecord;
    const int32_t unit = record.TimeUnit;
    const double oldLength = ConvertSecondsToTimeUnits(record.MaxDuration, unit);
    const double newLength = GetExtendedCollectionLength();
    record.SetMaxDuration(ConvertTimeUnitsToSeconds(newLength, unit));
    // The end moves by the growth alone: going from 10 to 15 adds 5 to whatever end time was set.
    fRunEndTime = fRunEndTime.load() + (newLength - oldLength);
    GCollectionLengthRecord change;
    if (GDataSet* latest = GetLatestDataSetPtr())
        change.columnID = latest->GetTimeColumnID();
    change.oldLength = oldLength;
    change.newLength = newLength;
    MessageToAppBrain(kMsgCollectionLength, &change);
}

void GMBLBrain::MathConstantsChanged()
{
    GTriggerRecord* trigger = GetTriggerPtr();
    if (!trigger->UseConstant)
        return;
    GDocument* document = GetAppDocument();
    GUserParameter parameter;
    // When the parameter no longer exists the trigger lets go of it and keeps its last level as a
    // plain number.
    if (document == nullptr || !document->GetUserParameter(trigger->ConstantName, &parameter))
    {
        trigger->UseConstant = false;
        return;
    }
    if (parameter.Value == trigger->TriggerValue)
        return;
    const std::vector<uint32_t> ids = GetMBLSourceIDs(0);
    // Without a device source no collection thread reads the level.
    if (ids.empty())
    {
        trigger->TriggerValue = parameter.Value;
        return;
    }
    // Holds just the handlers whose lock was obtained, so the release loop at the end is right
    // after a full pass and after an early break.
    std::vector<GMBLCollectHandler*> locked;
    bool all = true;
    for (uint32_t id : ids)
    {
        GMBLSource* source = GetSourceByID(id, true);
        GMBLCollectHandler* handler = source != nullptr ? source->GetCollectHandler() : nullptr;
        OSAssert(handler != nullptr, kMBLBrainDefaultsFile, "MathConstantsChanged", __LINE__);
        if (handler == nullptr)
            continue;
        if (!handler->LockSharedData(kTriggerLockMs))
        {
            all = false;
            break;
        }
        locked.push_back(handler);
    }
    // The level changes only while every handler found is locked. After one failed lock nothing is
    // written, and the message posted to this object's own ID asks for another try once the locks
    // are released.
    if (all)
        trigger->TriggerValue = parameter.Value;
    else
        PostAsyncMessageToID(GetID(), kMsgUserParametersChanged, kMBLBrainDefaultsFile, "MathConstantsChanged", __LINE__);
    for (GMBLCollectHandler* handler : locked)
        handler->UnlockSharedData();
}
