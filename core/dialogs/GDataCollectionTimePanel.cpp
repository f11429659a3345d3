/*
 * Keeps the rate, period, length and sample count of a time-based run in step between the dialog's
 * controls and a working GCollectionRecord, and builds the device warnings. The record holds
 * seconds while the controls show the chosen time unit, so the edit handlers convert, store and
 * then call UpdateSamplesAndWarnings. Rate and period are reciprocals that rewrite each other's
 * entry, and fReady stops that from looping. GetRunPeriod and IsFasterThanEverySource ask the
 * input sources what they can do, which decides the count shown and may replace the stored period.
 */
#include "core/dialogs/GDataCollectionTimePanel.h"

#include <algorithm>
#include <cmath>

#include "core/app/GApplicationBrain.h"
#include "core/collection/GCollectionRecord.h"
#include "core/collection/GMBLBrain.h"
#include "core/collection/GMBLCollectHandler.h"
#include "core/collection/GMBLSource.h"
#include "core/dialogs/GDataCollectionEWEPanel.h"
#include "core/dialogs/GDialogs.h"
#include "core/foundation/GStringTable.h"
#include "core/foundation/GTextUtils.h"
#include "core/foundation/GTrace.h"
#include "core/foundation/GUtils.h"
#include "core/objects/GStdTypes.h"
#include "core/sensors/GMBLSensor.h"

namespace
{
// Decimal places of a rate text and of a time-per-sample text, by unit.
const int kDataCollectionTimeRateDecimals[4] = {11, 7, 6, 5};
// Larger units need more places, since the same period becomes a smaller number: 0.001 s is about
// 0.000000278 h. The index is the result of GetShownTimeUnit, which keeps it within the four
// elements.
const int kDataCollectionTimePeriodDecimals[4] = {2, 5, 7, 9};
// The significant digits of a rate text at most.
const int kDataCollectionTimeRateDigits = 7;
const char kDataCollectionTimeTraceSource[] = "GDataCollectTimePanel";
const char kDataCollectionTimeTraceFunction[] = "GetSampleString";
// The count RecalculateNumSamples stores when the length holds that many
// periods or more.
const uint32_t kDataCollectionTimeSampleCap = 1000000000u;
// Above it the page says that the run holds too many samples.
const uint32_t kDataCollectionTimeManySamples = 35000u;
// A sensor warns when its minimum period exceeds the period by more.
const double kDataCollectionTimeSensorTolerance = 0.00002;
// The minimum period assumed when no sensor states one.
// At or below it the interface box collects in bursts.
const double kDataCollectionTimeFastPeriod = 0.004;
// Never taken as the slowest sensor.
const wchar_t kDataCollectionTimeMotionDetector[] = L"MD";

// A rate text of exactly one sample a unit, which the singular messages name.
bool IsOneSampleRate(const cppstring& rate) { return rate == L"1"; }

void DataCollectionTimeTrace(const cppstring& text, int line)
{
    Trace(text, kDataCollectionTimeTraceSource, kDataCollectionTimeTraceFunction, line);
}

// Traces a text near 30 or 60 that no rule replaced.
void DataCollectionTimeCheckRounding(const cppstring& text, const wchar_t* what, int line)
{
    const double value = ConvertStringToReal(text);
    // The bounds are exclusive and the exact texts pass: 59.5 is traced, while 59, 60 and 61 are
    // not. The text itself is left unchanged.
    if ((text != L"60" && value > 59.0 && value < 61.0) || (text != L"30" && value > 29.0 && value < 31.0))
        DataCollectionTimeTrace(cppstring(L"DataCollectionTimePanel::Possible rounding error - ") + what + text, line);
}
}   // namespace

GDataCollectionTimePanel::~GDataCollectionTimePanel() = default;

void GDataCollectionTimePanel::Initialize(void* window, GCollectionRecord* record)
{
    fPlatformWindow = window;
    fRecord = record;
    // While the flag is down, change handlers set off by filling the entries return at once. It
    // has to be up again before ShowRunRate, which does nothing without it.
    fReady = false;
    SetControls();
    fReady = true;
    ShowRunRate();
}

// Clamps the stored unit so that it can index the decimals tables and the unit names. A unit of
// -1, which GetControls stores when the list has no selection, is shown as milliseconds.
int32_t GDataCollectionTimePanel::GetShownTimeUnit() const
{
    if (fRecord == nullptr)
        return kTimeUnitSeconds;
    if (fRecord->TimeUnit < kTimeUnitMilliseconds)
        return kTimeUnitMilliseconds;
    if (fRecord->TimeUnit > kTimeUnitHours)
        return kTimeUnitHours;
    return fRecord->TimeUnit;
}

void GDataCollectionTimePanel::SetControls()
{
    if (fRecord == nullptr)
        return;
    // The earlier state is restored at the end instead of simply setting true, so a call from
    // Initialize leaves the flag down until Initialize raises it.
    const bool ready = fReady;
    fReady = false;
    void* const view = fPlatformWindow;
    const int32_t unit = GetShownTimeUnit();

    OSSetListItems(view, kModeComboID, GetCollectionModeNames(), GetStringByKey(L"IDSX_DATA_COLLECT_MODE_TIME_BASED"),
                   -1);
    OSSetListItems(view, kTimeUnitComboID, GetTimeUnitNameList(false, true, kTimeUnitMilliseconds), cppstring(), -1);
    OSSetListSelection(view, kTimeUnitComboID, unit);
    SetUnitsPerSampleText(unit);
    SetSamplesPerUnitText(unit);
    OSSetControlText(view, kLengthEditID,
                     ConvertRealToString(ConvertSecondsToTimeUnits(fRecord->MaxDuration, unit), 3, kRealFormatGeneral));

    // An enabled trigger overrides sampling at zero: the check is shown clear and disabled
    // whatever the record says. The record's own flag follows when the check is next read back.
    OSSetCheck(view, kSampleAtZeroCheckID, fRecord->SampleAtZero && !fRecord->TriggerEnabled);
    OSEnableControl(view, kSampleAtZeroCheckID, !fRecord->TriggerEnabled);
    const GMBLBrain* brain = GetMBLBrain(false);
    if (brain != nullptr && !brain->GetSensorPtrVector(cppstring(L"RM"), 0).empty())
    {
        OSEnableControl(view, kSampleAtZeroCheckID, false);
        // Reads the check just set back into the record. With the trigger enabled, a set
        // SampleAtZero flag is therefore cleared here already and not first in GetControls.
        OnSampleAtZeroClicked();
    }
    OSSetCheck(view, kRepeatCheckID, fRecord->Repeat);
    OSSetControlText(view, kTriggerStateLabelID,
                     GetStringByKey(fRecord->TriggerEnabled ? L"IDSX_TRIGGER_ENABLED" : L"IDSX_TRIGGER_DISABLED"));
    OSSetCheck(view, kContinuousCheckID, fRecord->Continuous);
    OSEnableControl(view, kRepeatCheckID, !fRecord->Continuous);
    OSSetCheck(view, kOversamplingCheckID, fRecord->Oversampling);

    ShowRecordRate();

    if (brain != nullptr && brain->GetCollectingFlag())
        OSEnableControl(view, kDialogOKControl, false);
    OSSetControlText(view, kSamplesCaptionLabelID, GetStringByKey(L"IDSX_DATA_COLLECT_SAMPLE_TO_BE_COLLECTED"));
    UpdateSamplesAndWarnings();
    fReady = ready;
}

// Shows the stored period and its reciprocal in the shown unit. A DeltaT of 0.05 s gives a rate of
// 20 in seconds, and of 1200 in minutes.
void GDataCollectionTimePanel::ShowRecordRate()
{
    const int32_t unit = GetShownTimeUnit();
    double period = ConvertSecondsToTimeUnits(fRecord->DeltaT, unit);
    double rate;
    // A zero period has no reciprocal, so both entries show 1; DeltaT in the record stays 0.
    if (period == 0.0)
        period = 1.0, rate = 1.0;
    else
        rate = 1.0 / period;
    OSSetControlText(fPlatformWindow, kRateEditID, GetSampleString(rate, kDataCollectionTimeRateDecimals[unit]));
    OSSetControlText(fPlatformWindow, kPeriodEditID,
                     ConvertRealToRoundedString(period, kDataCollectionTimePeriodDecimals[unit]));
}

// Replaces a period that no input source can reach by the one the run will use. If 0.001 s is
// asked and the fastest source delivers 0.02 s, the record takes 0.02 s and the rate shows 50 a
// second. The edit handlers do not call this, so they leave the typed rate standing.
void GDataCollectionTimePanel::ShowRunRate()
{
    if (fRecord == nullptr || !fReady || !IsFasterThanEverySource())
        return;
    // ShowRecordRate writes both entries; with the flag down neither change handler answers by
    // recomputing the other.
    fReady = false;
    fRecord->SetDeltaT(GetRunPeriod());
    ShowRecordRate();
    UpdateSamplesAndWarnings();
    fReady = true;
}

// Reads back what the handlers have not already stored. The rate, the period and the continuous
// check are not read here: OnRateChanged, OnPeriodChanged and OnContinuousClicked put them into
// the record as they change.
void GDataCollectionTimePanel::GetControls()
{
    if (fRecord == nullptr)
        return;
    void* const view = fPlatformWindow;
    int row = -1;
    OSGetListSelection(view, kTimeUnitComboID, &row);
    fRecord->TimeUnit = row;
    // Taken after the new unit is stored, because the length text below is read in that unit: a 2
    // with minutes selected becomes 120 s.
    const int32_t unit = GetShownTimeUnit();
    cppstring text;
    OSGetControlText(view, kLengthEditID, &text);
    fRecord->SetMaxDuration(ConvertTimeUnitsToSeconds(ConvertStringToReal(text), unit));
    bool checked = fRecord->SampleAtZero;
    OSGetCheck(view, kSampleAtZeroCheckID, &checked);
    fRecord->SetSampleAtZero(checked);
    // A check the view does not build leaves its field as it is.
    checked = fRecord->Repeat;
    OSGetCheck(view, kRepeatCheckID, &checked);
    fRecord->Repeat = checked;
    checked = fRecord->Oversampling;
    OSGetCheck(view, kOversamplingCheckID, &checked);
    fRecord->Oversampling = checked;
    if (fRecord->Continuous)
    {
        const double threshold = std::trunc(GetNumberByKey(L"IDSX_CONTINUOUS_NUM_POINT_THRESHOLD", 10000.0));
        // The range is tested before the cast, as an out-of-range conversion is undefined. A value
        // that is not a number fails both comparisons and gives 10000, while 12000.7 was cut to
        // 12000 above.
        fRecord->NumSamples = threshold >= 0.0 && threshold <= 4294967295.0 ? uint32_t(threshold) : 10000u;
    }
    else
    {
        // The count itself: the label shows a capped count in figures.
        fRecord->RecalculateNumSamples();
    }
    // A rate that no source reaches: the record takes the rate the run
    // will use, as the count and the warning showed it.
    if (IsFasterThanEverySource())
        fRecord->SetDeltaT(GetRunPeriod());
}

cppstring GDataCollectionTimePanel::GetCorrectedText(int entryID)
{
    cppstring text;
    OSGetControlText(fPlatformWindow, entryID, &text);
    // Starts as the raw text, so the result is what was typed if the call below leaves it alone.
    cppstring corrected = text;
    RemoveInvalidNumberChar(fPlatformWindow, entryID, text, &corrected, true);
    return corrected;
}

// There is no fReady test here, because this path rewrites neither the rate nor the period entry.
// OnTimeUnitChanged also calls it, to reread the length in a new unit.
void GDataCollectionTimePanel::OnLengthChanged()
{
    if (fRecord == nullptr)
        return;
    const int32_t unit = GetShownTimeUnit();
    const cppstring text = GetCorrectedText(kLengthEditID);
    fRecord->SetMaxDuration(ConvertTimeUnitsToSeconds(ConvertStringToReal(text), unit));
    UpdateSamplesAndWarnings();
}

// The typed numbers stay and are read anew in the new unit. Going from seconds to minutes, a
// length of 10 turns from 10 s into 600 s, and a rate of 20 turns the period from 0.05 s into 3 s.
void GDataCollectionTimePanel::OnTimeUnitChanged()
{
    if (fRecord == nullptr)
        return;
    int row = -1;
    OSGetListSelection(fPlatformWindow, kTimeUnitComboID, &row);
    // Stored before the calls below, since they find the unit through the record.
    fRecord->TimeUnit = row;
    const int32_t unit = GetShownTimeUnit();
    OnLengthChanged();
    SetUnitsPerSampleText(unit);
    SetSamplesPerUnitText(unit);
    // The rate entry leads here: the period text and DeltaT are worked out from it, not the other
    // way round.
    OnRateChanged();
}

void GDataCollectionTimePanel::OnRateChanged()
{
    if (fRecord == nullptr || !fReady)
        return;
    // Setting the period entry below could otherwise run OnPeriodChanged, which would rewrite the
    // rate while it is being typed.
    fReady = false;
    const int32_t unit = GetShownTimeUnit();
    const double rate = ConvertStringToReal(GetCorrectedText(kRateEditID));
    // A rate of 0, as when a number is only begun, counts as one unit per sample so that nothing
    // is divided by zero. The rate entry keeps its text.
    const double period = rate == 0.0 ? 1.0 : 1.0 / rate;
    OSSetControlText(fPlatformWindow, kPeriodEditID,
                     ConvertRealToRoundedString(period, kDataCollectionTimePeriodDecimals[unit]));
    fRecord->SetDeltaT(ConvertTimeUnitsToSeconds(period, unit));
    UpdateSamplesAndWarnings();
    fReady = true;
}

void GDataCollectionTimePanel::OnPeriodChanged()
{
    if (fRecord == nullptr || !fReady)
        return;
    fReady = false;
    const int32_t unit = GetShownTimeUnit();
    double period = ConvertStringToReal(GetCorrectedText(kPeriodEditID));
    if (period == 0.0)
        period = 1.0;
    // DeltaT comes from the typed period itself, not from the rounded rate text written next, so
    // no digits are lost on the way.
    fRecord->SetDeltaT(ConvertTimeUnitsToSeconds(period, unit));
    OSSetControlText(fPlatformWindow, kRateEditID,
                     GetSampleString(1.0 / period, kDataCollectionTimePeriodDecimals[unit]));
    UpdateSamplesAndWarnings();
    fReady = true;
}

void GDataCollectionTimePanel::OnSampleAtZeroClicked()
{
    if (fRecord == nullptr)
        return;
    // A check that yields no value counts as clear, unlike in GetControls, where the record's
    // value is the starting point.
    bool checked = false;
    OSGetCheck(fPlatformWindow, kSampleAtZeroCheckID, &checked);
    fRecord->SetSampleAtZero(checked);
    UpdateSamplesAndWarnings();
}

void GDataCollectionTimePanel::OnContinuousClicked()
{
    if (fRecord == nullptr)
        return;
    bool checked = false;
    OSGetCheck(fPlatformWindow, kContinuousCheckID, &checked);
    fRecord->Continuous = checked;
    // Only the control is disabled. The record's Repeat keeps its value, so it shows again once
    // the continuous check is cleared.
    OSEnableControl(fPlatformWindow, kRepeatCheckID, !checked);
    UpdateSamplesAndWarnings();
}

void GDataCollectionTimePanel::SetSamplesPerUnitText(int32_t unit)
{
    OSSetControlText(fPlatformWindow, kSamplesPerUnitLabelID,
                     GetStringByKeyReplacing(L"IDSX_SAMPLES_PER_UNIT", L"IDSX_SAMPLES_PER_UNIT_SUB",
                                GetTimeUnitName(unit, false, false)));
}

void GDataCollectionTimePanel::SetUnitsPerSampleText(int32_t unit)
{
    OSSetControlText(fPlatformWindow, kUnitsPerSampleLabelID,
                     GetStringByKeyReplacing(L"IDSX_UNITS_PER_SAMPLE", L"IDSX_UNITS_PER_SAMPLE_SUB",
                                GetTimeUnitName(unit, false, true)));
}

// Formats a rate and turns texts that miss 30 or 60 only through a rounded period into the whole
// number. In seconds, a period of 0.0333 gives 30.03003 and is shown as 30. Only the shown text
// changes; DeltaT keeps its value.
cppstring GDataCollectionTimePanel::GetSampleString(double rate, int decimals) const
{
    // No more than seven significant digits: a longer text does not fit
    // its entry.
    if (std::isfinite(rate) && rate > 0.0)
        decimals = std::min(decimals, std::max(0, kDataCollectionTimeRateDigits - 1 -
                                                      int(std::floor(std::log10(rate)))));
    // The digit limit works from the power of ten: 1234.5 has exponent 3, which leaves at most 3
    // decimals, and 59.8802395 has exponent 1, which leaves 5. Rates of zero or below, or not
    // finite, skip that step because their logarithm is of no use.
    cppstring text = ConvertRealToRoundedString(rate, decimals);
    const int32_t unit = fRecord != nullptr ? fRecord->TimeUnit : kTimeUnitSeconds;
    if (unit <= kTimeUnitMilliseconds)
        return text;
    if (unit == kTimeUnitSeconds)
    {
        if (text == L"30.03003")
        {
            text = L"30";
            DataCollectionTimeTrace(L"DataCollectionTimePanel::Rounded samples/sec to 30", __LINE__);
        }
        else if (text == L"59.8802395")
        {
            text = L"60";
            DataCollectionTimeTrace(L"DataCollectionTimePanel::Rounded samples/sec to 60", __LINE__);
        }
    }
    // Seconds come through here as well. A period of 0.0167 s gives 59.8802395, cut to 59.88024 by
    // the digit limit, and it is this branch that makes it 60.
    if (unit <= kTimeUnitMinutes)
    {
        if (text == L"59.988002" || text == L"59.88024")
        {
            text = L"60";
            DataCollectionTimeTrace(L"DataCollectionTimePanel::Rounded samples/minute from 59.988002 to 60", __LINE__);
        }
        else if (text == L"30.003")
        {
            text = L"30";
            DataCollectionTimeTrace(L"DataCollectionTimePanel::Rounded samples/minute from 30.003 to 30", __LINE__);
        }
        else
            DataCollectionTimeCheckRounding(text, L"Minutes", __LINE__);
        return text;
    }
    if (text == L"30.003" || text == L"30.00003")
    {
        text = L"30";
        DataCollectionTimeTrace(L"DataCollectionTimePanel::Rounded samples/hour to 30", __LINE__);
    }
    if (text == L"59.988" || text == L"59.9999" || text == L"59.88024")
    {
        text = L"60";
        DataCollectionTimeTrace(L"DataCollectionTimePanel::Rounded samples/hour  to 60", __LINE__);
    }
    DataCollectionTimeCheckRounding(text, L"Hours", __LINE__);
    return text;
}

// Recomputes the count and refreshes the count label, the warnings and the notice of too many
// samples. It writes neither the rate nor the period entry, so handlers may call it at any point
// once the record holds the new value.
void GDataCollectionTimePanel::UpdateSamplesAndWarnings()
{
    if (fRecord == nullptr)
        return;
    void* const view = fPlatformWindow;
    GCollectionRecord& record = *fRecord;
    record.RecalculateNumSamples();
    // The count shown is the run's: at the period the sources will use.
    GCollectionRecord run = record;
    // Applied to the copy so that the record keeps the period asked for. With 0.001 s asked, a
    // source that delivers 0.02 s and a length of 10 s, the label shows about 500 samples, not
    // 10000.
    run.SetDeltaT(GetRunPeriod());
    const uint32_t count = run.NumSamples;

    // A continuous run has no fixed count, so the threshold text is shown. A count equal to the
    // cap may stand for more, so the length divided by the period is shown in its place.
    if (record.Continuous)
        OSSetControlText(view, kSamplesLabelID,
                         GetStringByKeyReplacing(L"IDSX_CONTINUOUS_NUM_SAMPLES_TEXT",
                                    L"IDSX_CONTINUOUS_NUM_SAMPLES_TEXT_SUB",
                                    GetStringByKey(L"IDSX_CONTINUOUS_NUM_POINT_THRESHOLD")));
    else if (count == kDataCollectionTimeSampleCap)
        OSSetControlText(view, kSamplesLabelID,
                         ConvertRealToString(run.MaxDuration / run.DeltaT, 3, kRealFormatSigFigs));
    else
        OSSetControlText(view, kSamplesLabelID, ConvertUnsignedLongToString(count));

    cppstring warnings = GetHardwareWarnings();
    if (!warnings.empty())
    {
        // Normalising a copy lets one test for a carriage return and line feed find the final
        // break. The removal then works on the original text, dropping the line feed and a
        // carriage return before it, and takes off one break at most.
        cppstring normalized = warnings;
        OSNormalizeLineEndings(normalized);
        if (normalized.size() >= 2 && normalized.compare(normalized.size() - 2, 2, L"\r\n") == 0)
        {
            warnings.pop_back();
            if (!warnings.empty() && warnings.back() == L'\r')
                warnings.pop_back();
        }
    }
    OSEnableControl(view, kWarningsTextID, !warnings.empty());
    OSSetControlText(view, kWarningsTextID, warnings);

    // Exactly 35000 samples pass without the notice and 35001 bring it up; a continuous run never
    // shows it.
    OSSetControlText(view, kTooManySamplesLabelID,
                     count > kDataCollectionTimeManySamples && !record.Continuous
                         ? GetStringByKey(L"IDSX_TOO_MANY_SAMPLES")
                         : cppstring());
}

// Collects the connected sources that have at least one input sensor. The pointers come from the
// coordinator and are not owned by the caller; without a coordinator the list is empty.
std::vector<GMBLSource*> GDataCollectionTimePanel::GetInputSources() const
{
    std::vector<GMBLSource*> sources;
    const GMBLBrain* brain = GetMBLBrain(false);
    if (brain == nullptr)
        return sources;
    for (uint32_t id : brain->GetConnectedMBLSourceIDs(0))
        if (GMBLSource* source = brain->GetSourceByID(id, false))
            if (!brain->GetSensorPtrVector(GMBLBrain::kSensorsInput, id).empty())
                sources.push_back(source);
    return sources;
}

// Gives the shortest period that an input source will really use for these settings, in seconds.
// Sources at 0.02 and 0.05 give 0.02; with no source, or no usable answer, the asked period comes
// back. The record must not be null.
double GDataCollectionTimePanel::GetRunPeriod() const
{
    const double asked = fRecord->DeltaT;
    if (!std::isfinite(asked))
        return asked;
    // The run's rows are the times of all its sources: the fastest one's.
    GCollectionRecord copy = *fRecord;
    // The sources answer for the mode in the record they are handed, so the copy is set to
    // time-based whatever mode the working record holds.
    copy.UserCollectMode = kCollectModeTimeBased;
    double shortest = 0.0;
    for (GMBLSource* source : GetInputSources())
    {
        const double period = source->GetCollectionDeltaT(copy);
        // Zero marks that nothing has been found yet, which works because only periods above zero
        // are accepted.
        if (std::isfinite(period) && period > 0.0 && (shortest == 0.0 || period < shortest))
            shortest = period;
    }
    return shortest > 0.0 ? shortest : asked;
}

bool GDataCollectionTimePanel::IsFasterThanEverySource() const
{
    const double asked = fRecord->DeltaT;
    const std::vector<GMBLSource*> sources = GetInputSources();
    // The test for an empty list is needed because all_of is true for an empty range, which would
    // report a rate too fast for no device at all.
    if (!std::isfinite(asked) || sources.empty())
        return false;
    GCollectionRecord copy = *fRecord;
    copy.UserCollectMode = kCollectModeTimeBased;
    return std::all_of(sources.begin(), sources.end(),
                       [&](GMBLSource* source) { return source->GetMinimumSamplePeriodFor(copy) > asked; });
}

// Takes a rate per second: 50 becomes 0.05 per millisecond, 3000 per minute or 180000 per hour.
double GDataCollectionTimePanel::PerShownUnit(double rate) const
{
    switch (GetShownTimeUnit())
    {
    case kTimeUnitMilliseconds:
        return rate / 1000.0;
    case kTimeUnitSeconds:
        return rate;
    case kTimeUnitMinutes:
        return rate * 60.0;
    default:
        return rate * 3600.0;
    }
}

// Builds the warnings text in a fixed order: handler objections, slowest sensor, sources that are
// too slow, sources that change the rate, then the two interface box notes. It reads the record
// without a null check, which UpdateSamplesAndWarnings makes before calling.
cppstring GDataCollectionTimePanel::GetHardwareWarnings() const
{
    const GMBLBrain* brain = GetMBLBrain(false);
    if (brain == nullptr)
        return cppstring();
    const GCollectionRecord& record = *fRecord;
    const double period = record.DeltaT;
    const cppstring units = GetTimeUnitName(GetShownTimeUnit(), true, false);

    // Objections of the connected sources' handlers to a time-based run, a
    // line each, the warnings below on lines of their own.
    cppstring objections = GetCollectionModeObjections(record, kCollectModeTimeBased);
    if (!objections.empty() && objections.back() != L'\n')
        objections += L"\n";

    // The slowest sensor: the largest minimum period, motion detectors left out.
    cppstring sensorWarning;
    const GMBLSensor* slowest = nullptr;
    double slowestPeriod = 0.0;
    const std::vector<GMBLSensor*> sensors = brain->GetSensorPtrVector(GMBLBrain::kSensorsInput, 0);
    for (const GMBLSensor* sensor : sensors)
    {
        // A source that reads the sensor at its own rate is not held to it.
        GMBLSource* owner = brain->GetSourceByID(sensor->sourceID, false);
        if (owner != nullptr && !owner->HonoursSensorMinimumPeriod(*sensor))
            continue;
        const double minimum = sensor->sensorRecord.MaxDelta;
        // Sensors that state no positive minimum are passed over, and of two with the same minimum
        // the first one listed is kept.
        if (minimum > 0.0 && sensor->sensorRecord.IDName != kDataCollectionTimeMotionDetector &&
            (slowest == nullptr || minimum > slowestPeriod))
        {
            slowest = sensor;
            slowestPeriod = minimum;
        }
    }
    // A sensor that states no minimum period is read as fast as its device
    // reads: the devices' own limits below say how fast that is.
    if (slowest != nullptr && slowestPeriod - kDataCollectionTimeSensorTolerance > period)
    {
        const double rate = PerShownUnit(1.0 / slowestPeriod);
        // Rates below one get four decimals, because two would leave little of them: one sample in
        // 30 s is 0.0333, not 0.03.
        const cppstring rateText = ConvertRealToRoundedString(rate, rate < 1.0 ? 4 : 2);
        const wchar_t* key = IsOneSampleRate(rateText) ? L"IDSX_SAMPLE_RATE_EXCEEDS_SENSOR_WARNING_ONE"
                                                       : L"IDSX_SAMPLE_RATE_EXCEEDS_SENSOR_WARNING";
        sensorWarning = GetStringByKeyReplacing(key, L"IDSX_SAMPLE_RATE_EXCEEDS_SENSOR_MAX_SENSOR_SUB",
                                                slowest->sensorRecord.LocalName);
        sensorWarning = ReplaceKeyPlaceholder(sensorWarning, L"IDSX_SAMPLE_RATE_EXCEEDS_SENSOR_MAX_RATE_SUB", rateText);
        sensorWarning = ReplaceKeyPlaceholder(sensorWarning, L"IDSX_SAMPLE_RATE_EXCEEDS_SENSOR_MAX_UNITS_SUB", units);
    }

    // Every source the coordinator holds: too fast for this run, and a rate
    // that the source changes.
    cppstring tooFast;
    cppstring changed;
    bool sensorWarningCovered = false;
    int32_t interfaceBoxes = 0;
    bool fastInterfaceBox = false;
    const std::vector<uint32_t> sourceIDs = brain->GetMBLSourceIDs(0);
    for (uint32_t id : sourceIDs)
    {
        GMBLSource* source = brain->GetSourceByID(id, false);
        if (source == nullptr)
            continue;
        // The settings being edited, not the coordinator's: the box's
        // fastest rate depends on the run's length.
        const double minimum = source->GetMinimumSamplePeriodFor(record);
        if (minimum > period)
        {
            const cppstring rateText = ConvertRealToRoundedString(PerShownUnit(1.0 / minimum), 4);
            const wchar_t* key = IsOneSampleRate(rateText) ? L"IDSX_SOURCE_TOO_FAST_ONE" : L"IDSX_SOURCE_TOO_FAST";
            tooFast +=
                GetStringByKeyReplacing(key, L"IDSX_SOURCE_TOO_FAST_SOURCE", source->GetSourceDescription(false));
            // The replacement runs over all the text gathered so far, so the placeholders of this
            // source must be filled before the next source adds its own.
            tooFast = ReplaceKeyPlaceholder(tooFast, L"IDSX_SOURCE_TOO_FAST_RATE", rateText);
            tooFast = ReplaceKeyPlaceholder(tooFast, L"IDSX_SOURCE_TOO_FAST_UNITS", units);
            // When the slowest sensor is the one built into this source, the line just added
            // already tells the user, and the separate sensor warning is dropped below.
            if (slowest != nullptr && source->GetBuiltInSensorName() == slowest->sensorRecord.IDName)
                sensorWarningCovered = true;
        }
        const bool box = source->GetStdType() == kStdTypeSourceMBLTessora;
        if (box)
            ++interfaceBoxes;
        // The period the source really uses: for the rate check, which needs
        // a period that is a number, and for the box's continuous check.
        const bool periodIsNumber = std::isfinite(period);
        // With a period that is no number, other sources are skipped, but a box still goes on so
        // that its real period can set fastInterfaceBox.
        if (!periodIsNumber && !box)
            continue;
        const double actual = source->GetCollectionDeltaT(record);
        if (box && actual < kDataCollectionTimeFastPeriod)
            fastInterfaceBox = true;
        const cppstring actualRate = ConvertRealToRoundedString(PerShownUnit(1.0 / actual), 4);
        // The rates are compared as rounded texts, so differences past the fourth decimal stay
        // silent. In seconds, 0.003 asked and 0.004 used give 333.3333 against 250, which is
        // reported.
        if (periodIsNumber && ConvertRealToRoundedString(PerShownUnit(1.0 / period), 4) != actualRate)
        {
            const wchar_t* key = IsOneSampleRate(actualRate) ? L"IDSX_SAMPLE_RATE_ACTUAL_VALUE_DIFFERENT_ONE"
                                                             : L"IDSX_SAMPLE_RATE_ACTUAL_VALUE_DIFFERENT";
            changed += GetStringByKeyReplacing(key, L"IDSX_SAMPLE_RATE_ACTUAL_VALUE_DIFFERENT_SOURCE_SUB",
                                               source->GetSourceDescription(false));
            changed = ReplaceKeyPlaceholder(changed, L"IDSX_SAMPLE_RATE_ACTUAL_VALUE_DIFFERENT_RATE_SUB", actualRate);
            changed = ReplaceKeyPlaceholder(changed, L"IDSX_SAMPLE_RATE_ACTUAL_VALUE_DIFFERENT_UNITS_SUB", units);
        }
    }

    cppstring warnings = objections;
    if (!sensorWarningCovered)
        warnings += sensorWarning;
    warnings += tooFast;
    warnings += changed;

    // 1 / 0.004 is 250, a rate per second whatever unit the page shows.
    const cppstring fastRate = ConvertRealToString(1.0 / kDataCollectionTimeFastPeriod, 3, kRealFormatGeneral);
    // The number of sources is that of all the identifiers listed, so a single interface box on
    // its own never brings up the trigger note.
    if (period <= kDataCollectionTimeFastPeriod && record.TriggerEnabled && interfaceBoxes > 0 && sourceIDs.size() > 1)
        warnings += GetStringByKeyReplacing(L"IDSX_TRIGGERING_ON_MULTIPLE_SOURCES",
                                            L"IDSX_TRIGGERING_ON_MULTIPLE_SOURCES_RATE", fastRate);
    if (fastInterfaceBox && record.Continuous)
        warnings += GetStringByKeyReplacing(L"IDSX_CONTINUOUS_WITH_NRT_COLLECTION",
                                            L"IDSX_CONTINUOUS_WITH_NRT_COLLECTION_RATE_SUB", fastRate);
    return warnings;
}
