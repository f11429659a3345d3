/*
 * Turns one channel's raw values into what the collect handler appends, and keeps account of it.
 * ResetForCollect sets the run's modes; single points then go through SavePoint or CalibratePoint,
 * and batches through SavePoints, which checks the lists, calls ProcessPoints and updates the
 * counters. A batch without times is calibrated and loses its leading points, while one with times
 * goes through FilterEdges, whose last level and origin carry over from batch to batch. The drop
 * count is shared by the single-point and batch paths.
 */
#include "core/interfacebox/GMBLTessoraChannelCollector.h"

#include <algorithm>
#include <cmath>
#include <string>

#include "core/collection/GMBLCollectHandler.h"
#include "core/foundation/GAssert.h"
#include "core/foundation/GTrace.h"
#include "core/interfacebox/GMBLInputStreamBinaryConverter.h"
#include "core/sensors/GMBLSensor.h"
#include "core/sensors/SensorRecord.h"

namespace
{
const char kChannelCollectorFile[] = "GMBLTessoraChannelCollector";

// The photogate modes the edge filter serves (gate, motion, pendulum, pulse
// and 1005).
bool IsEdgeFilterCode(int32_t code) { return code == 0 || (code >= 1001 && code <= 1005); }

bool IsPhotogateCode(int32_t code) { return code >= 1001 && code <= 1008; }
}   // namespace

// The members' initializers are the start values.
void GMBLTessoraChannelCollector::Initialize() { *this = GMBLTessoraChannelCollector(); }

void GMBLTessoraChannelCollector::SetSensor(GMBLSensor* sensor)
{
    fSensor = sensor;
    fSavingOff = false;
    // A null sensor leaves the previous operation type standing until ResetForCollect works it out
    // again.
    if (sensor != nullptr)
        fOperationType = sensor->GetSensorType();
}

int32_t GMBLTessoraChannelCollector::GetChannelID() const
{
    return fValueList != nullptr ? fValueList->SensorChannel : -1;
}

// Events are numbered by raising this count first, so after SetPointCount(0) the first event is
// number 1 in event mode and number 2 outside it. fEventMode must therefore be set before this
// call.
void GMBLTessoraChannelCollector::SetPointCount(int32_t n) { fEventCount = fEventMode ? n : n + 1; }

void GMBLTessoraChannelCollector::SetTimeOffset(double seconds)
{
    fTimeOffset = seconds;
    // A NaN or infinite offset switches the correction off, and FilterEdges then leaves the times
    // unshifted.
    fTimeOffsetValid = std::isfinite(seconds);
}

int32_t GMBLTessoraChannelCollector::GetCalibrationCode() const
{
    if (!HasCalibration())
        return 0;
    // The sensor map keeps the photogate modes as the interface operation.
    const int32_t op = fSensor->GetCalibrationInterfaceOp();
    // An interface operation of 1003 is returned as it is; one outside 1001 to 1008 gives way to
    // the calibration's ID value.
    return IsPhotogateCode(op) ? op : fSensor->GetCalibrationIDValue();
}

bool GMBLTessoraChannelCollector::HasCalibration() const
{
    return fSensor != nullptr && fSensor->calibration != nullptr;
}

bool GMBLTessoraChannelCollector::HasList(const SharedDataElement* list, const wchar_t* name,
                                          const char* function) const
{
    if (list != nullptr)
        return true;
    Trace(L"Channel " + std::to_wstring(GetChannelID()) + L" has no " + name +
              L" list attached: its points are not saved",
          kChannelCollectorFile, function, __LINE__);
    return false;
}

void GMBLTessoraChannelCollector::ResetForCollect(bool countSaved, bool eventMode, bool keepTimes)
{
    if (fSensor != nullptr)
        fOperationType = fSensor->GetSensorType();
    else
        fOperationType = GetChannelID() == 0 ? kBinaryTimeOperationType : 0;
    // Without a sensor only channel 0, the time column, has a type. Other channels stop here and
    // keep the counters and modes of the run before.
    if (fOperationType == 0)
        return;

    fCountSaved = countSaved;
    fEventMode = eventMode;
    fKeepTimes = keepTimes;
    fEventCount = 0;
    fPendulum = false;
    fMotionStart = false;
    fTimeOrigin = 0.0;
    fOriginPending = false;
    // Called for its trace line only: the run is readied all the same, and the save methods check
    // the list again.
    HasList(fValueList, L"value", "ResetForCollect");

    if (GetCalibrationCode() == kCountCalibration)
    {
        fLastSavedValue = 0.0;
        SetPointCount(0);
    }
    else
    {
        if (fOperationType == kSensorTypePhotogate)
        {
            const cppstring name = fSensor != nullptr ? fSensor->GetCalibrationIDName() : cppstring();
            // Motion timing is used in event mode only, the pendulum rule in both modes. With the
            // count calibration both stay false, as cleared above.
            fMotionStart = name == L"PHOTO_MOTION" && eventMode;
            fPendulum = name == L"PHOTO_PENDULUM";
        }
        fLastSavedValue = std::numeric_limits<double>::quiet_NaN();
    }

    fValuesSaved = 0;
    fSecondValuesSaved = 0;
    // The first state of a run counts as a change whatever fLastLevel still holds, which is why
    // fLastLevel needs no reset.
    fFirstEventPending = true;
    // This clears an earlier SetPointsToDrop, so the number of points to drop has to be set after
    // the reset. The time offset and the saving-off flag survive it.
    fPointsToDrop = 0;
    fLevelMask = 1;
}

bool GMBLTessoraChannelCollector::CalibrateOne(double* value, bool hasSecond)
{
    // A value that comes with a second one stays raw, but it still uses up a drop below. A dropped
    // point has already been calibrated in place.
    if (HasCalibration() && !hasSecond)
    {
        fFirstEventPending = false;
        *value = fSensor->CalibrateValue(*value);
    }
    if (fPointsToDrop > 0)
    {
        --fPointsToDrop;
        return true;
    }
    return false;
}

bool GMBLTessoraChannelCollector::SavePoint(double* value, const double* second)
{
    if (!OSAssert(value != nullptr, kChannelCollectorFile, "SavePoint", __LINE__) || fSavingOff)
        return false;
    if (!HasList(fValueList, L"value", "SavePoint") ||
        (second != nullptr && !HasList(fTimeList, L"time", "SavePoint")))
        return false;
    // This comes after the list checks, so a refused point neither changes its value nor uses up a
    // drop.
    if (CalibrateOne(value, second != nullptr))
        return false;
    if (fCountSaved)
        ++fValuesSaved;
    fLastSavedValue = *value;
    if (second != nullptr)
    {
        if (fCountSaved)
            ++fSecondValuesSaved;
        // With a pair, the last saved value is the second number, not the calibrated first one.
        fLastSavedValue = *second;
    }
    return true;
}

bool GMBLTessoraChannelCollector::CalibratePoint(double* value, bool remember)
{
    if (!OSAssert(value != nullptr, kChannelCollectorFile, "CalibratePoint", __LINE__))
        return false;
    if (remember && !HasList(fValueList, L"value", "CalibratePoint"))
        return false;
    if (CalibrateOne(value, false))
    {
        *value = std::numeric_limits<double>::quiet_NaN();
        return false;
    }
    // Unlike SavePoint, this path ignores the saving-off flag and leaves the saved counters alone.
    if (remember)
        fLastSavedValue = *value;
    return true;
}

int32_t GMBLTessoraChannelCollector::SavePoints(bool phased, std::vector<double>* values, std::vector<double>* times)
{
    if (!OSAssert(values != nullptr, kChannelCollectorFile, "SavePoints", __LINE__))
        return 0;
    const bool count = GetCalibrationCode() == kCountCalibration;
    // Count events in event mode without kept times are saved as numbers only, so a time list is
    // not required for them and their times are not counted. The times vector is still filled.
    const bool timesAccounted = times != nullptr && !(count && fEventMode && !fKeepTimes);
    if (fSavingOff || !HasList(fValueList, L"value", "SavePoints") ||
        (timesAccounted && !times->empty() && !HasList(fTimeList, L"time", "SavePoints")))
    {
        values->clear();
        if (times != nullptr)
            times->clear();
        return 0;
    }

    ProcessPoints(values, times);
    // Each batch adds one level, even when it held no edge, since fLastLevel keeps the state of
    // the latest filtered sample. The saved counters do not move, and the 0 returned tells the
    // handler to append nothing.
    if (phased && fOperationType == kSensorTypePhotogate && !count)
    {
        const double level = fLastLevel ? 1.0 : 0.0;
        fValueList->Values.push_back(level);
        fLastSavedValue = level;
        return 0;
    }
    if (fCountSaved)
        fValuesSaved += int32_t(values->size());
    if (!values->empty())
        fLastSavedValue = values->back();
    if (timesAccounted && !times->empty())
    {
        if (fCountSaved)
            fSecondValuesSaved += int32_t(times->size());
        fLastSavedValue = times->back();
    }
    return int32_t(values->size());
}

void GMBLTessoraChannelCollector::ProcessPoints(std::vector<double>* values, std::vector<double>* times)
{
    if (!OSAssert(values != nullptr, kChannelCollectorFile, "ProcessPoints", __LINE__))
        return;
    if (times == nullptr || times->empty())
    {
        if (HasCalibration() && !values->empty())
        {
            for (double& value : *values)
                value = fSensor->CalibrateValue(value);
            fFirstEventPending = false;
        }
        // Only the leading points of the run go, however the batches fall.
        const size_t dropped = std::min(values->size(), size_t(std::max(fPointsToDrop, 0)));
        // With 5 points to drop, batches of 3 and 4 values lose 3 and then 2, and 2 values remain.
        // A negative count is taken as 0, because as a size it would be huge.
        values->erase(values->begin(), values->begin() + std::ptrdiff_t(dropped));
        fPointsToDrop -= int32_t(dropped);
        return;
    }
    // Codes outside both branches, 1006 and 1007 among them, leave the batch as it came. The drop
    // count is not applied to batches with times.
    const int32_t code = GetCalibrationCode();
    if (code == kCountCalibration)
        ProcessDigitalEventDriverData(values, times);
    else if (IsEdgeFilterCode(code))
        FilterEdges(values, times);
}

double GMBLTessoraChannelCollector::GateLevelOfState(double state, int32_t mask)
{
    const double whole = std::trunc(state);
    // The test is negated so that NaN fails it too, and it must precede the cast, which is
    // undefined outside the integer range. With mask 1, a state of 2.7 becomes 2 and gives 1.0,
    // while 3 gives 0.0.
    if (!(whole >= double(std::numeric_limits<int32_t>::min()) && whole <= double(std::numeric_limits<int32_t>::max())))
        return std::numeric_limits<double>::quiet_NaN();
    return (int32_t(whole) & mask) == 0 ? 1.0 : 0.0;
}

double GMBLTessoraChannelCollector::LevelOfState(double state, bool* unusable) const
{
    const double level = GateLevelOfState(state, fLevelMask);
    if (std::isnan(level))
    {
        *unusable = true;
        return 0.0;
    }
    return level;
}

// Raw states 1, 1, 0, 0, 1 at 0.1 to 0.5 s have levels 0, 0, 1, 1, 0 and come out as 0 at 0.1, 1
// at 0.3 and 0 at 0.5. For a pendulum the opening 0 is skipped, so the output begins with the
// block at 0.3.
void GMBLTessoraChannelCollector::FilterEdges(std::vector<double>* states, std::vector<double>* times)
{
    const size_t count = std::min(states->size(), times->size());
    std::vector<double> levels;
    std::vector<double> eventTimes;
    size_t unusable = 0;
    for (size_t i = 0; i < count; ++i)
    {
        bool bad = false;
        const double level = LevelOfState((*states)[i], &bad);
        if (bad)
            ++unusable;
        double time = (*times)[i];
        if (fTimeOffsetValid)
            time += fTimeOffset;
        const bool blocked = level == 1.0;
        const bool change = fFirstEventPending || blocked != fLastLevel;
        // Updated even for states that are skipped, so an edge between two batches is found once
        // and a repeated level is not.
        fLastLevel = blocked;
        if (!change || (fPendulum && fFirstEventPending && !blocked))
            continue;
        // Times 2.0 and 2.5 come out as 0.0 and 0.5. If the first event has no finite time it
        // comes out as NaN, and the next event with one becomes 0.0. The offset is already in the
        // origin, so it cancels out.
        if (fMotionStart && (fFirstEventPending || fOriginPending))
        {
            // Times count from the first event that has a time.
            fOriginPending = !std::isfinite(time);
            fTimeOrigin = fOriginPending ? 0.0 : time;
            time = fOriginPending ? std::numeric_limits<double>::quiet_NaN() : 0.0;
        }
        else
            time -= fTimeOrigin;
        // An infinite time, given or made by the offset or origin, is no time.
        if (!std::isfinite(time))
            time = std::numeric_limits<double>::quiet_NaN();
        levels.push_back(level);
        eventTimes.push_back(time);
        fFirstEventPending = false;
    }
    // One line per batch with the number of bad states, instead of one line for each.
    if (unusable > 0)
        Trace(L"Channel " + std::to_wstring(GetChannelID()) + L": " + std::to_wstring(unusable) +
                  L" raw states are no whole number in range, taken as level 0",
              kChannelCollectorFile, "FilterEdges", __LINE__);
    *states = std::move(levels);
    *times = std::move(eventTimes);
}

void GMBLTessoraChannelCollector::ProcessDigitalEventDriverData(std::vector<double>* states,
                                                                std::vector<double>* times)
{
    if (!OSAssert(states != nullptr && times != nullptr, kChannelCollectorFile, "ProcessDigitalEventDriverData",
                  __LINE__))
        return;
    FilterEdges(states, times);
    std::vector<double> values;
    std::vector<double> eventTimes;
    // Without a calibration both vectors come back empty. FilterEdges yields exactly 0.0 or 1.0,
    // so the comparison below is exact.
    if (HasCalibration())
        for (size_t i = 0; i < states->size(); ++i)
            if ((*states)[i] == 1.0)
            {
                // With the count at 0, edges 1, 0, 1 give events 1 and 2. A channel that is
                // blocked at its first state counts that as an event.
                ++fEventCount;
                values.push_back(fSensor->CalibrateValue(double(fEventCount)));
                eventTimes.push_back((*times)[i]);
            }
    *states = std::move(values);
    *times = std::move(eventTimes);
}
