/*
 * Runs a calibration of the dialog's sensor, and of like sensors ticked beside it, against live
 * readings. SetControls builds the candidates with parallel vectors for tick, raw value and
 * readings; OnCalibrateNow starts a run, OnTimer refreshes the raw values, and OnKeep pairs them
 * with typed values until the last row hands over to CompleteLiveCalibration. That method fits
 * each ticked sensor, puts the sensor's own coefficients back and leaves the results in the shared
 * dialog record. fCalibrating guards start and stop, which must stay paired because they also hold
 * the sources' live readouts and the request against sleep.
 */
#include "core/dialogs/GCalibrateLivePanel.h"

#include <algorithm>
#include <cmath>
#include <memory>

#include "core/app/GApplicationBrain.h"
#include "core/collection/GMBLBrain.h"
#include "core/collection/GMBLSource.h"
#include "core/data/GColumn.h"
#include "core/dialogs/GDialogs.h"
#include "core/dialogs/GMessageBox.h"
#include "core/foundation/GAssert.h"
#include "core/foundation/GStringTable.h"
#include "core/foundation/GTextUtils.h"
#include "core/foundation/GTrace.h"
#include "core/sensors/GMBLDataCalibration.h"
#include "core/sensors/GMBLSensor.h"
#include "core/sensors/SensorRecord.h"

namespace
{
const char kLivePanelFile[] = "GCalibrateLivePanel";
// Equation type of the thermistor, the only one whose fit takes a unit letter.
const int32_t kLivePanelSteinhartHart = 12;

// Null comes back when there is no coordinator or no sensor, so callers test the result before
// they use it. The source is looked up by ID at each call and no pointer to it is kept on the
// sensor.
GMBLSource* LivePanelSourceOf(const GMBLSensor* sensor)
{
    GMBLBrain* coordinator = GetMBLBrain(false);
    return coordinator != nullptr && sensor != nullptr ? coordinator->GetSourceByID(sensor->sourceID, false) : nullptr;
}
}   // namespace

const wchar_t GCalibrateLivePanel::kSessionCalibrationName[] = L"___Session___";

GCalibrateLivePanel::GCalibrateLivePanel() : fTimerTarget(this) {}

// With a run active this still sets controls through fPlatformWindow and calls the listed sources.
GCalibrateLivePanel::~GCalibrateLivePanel()
{
    StopLiveCalibration();
    // The call above returns early when no run is active, so the timer gets its own stop, whatever
    // the flag says.
    fLiveTimer.OSStopTimer();
}

// Both pointers are borrowed: the panel stores them and deletes neither.
void GCalibrateLivePanel::Initialize(void* window, SCalibrateDlgOptions* record)
{
    fPlatformWindow = window;
    fRecord = record;
    InitIDs();
}

void GCalibrateLivePanel::InitIDs()
{
    // The same index in both lists means the same visible row; UpdateSensorRows relies on that
    // pairing.
    fSensorCheckIDs = {kSensorCheck0ID, kSensorCheck0ID + 1, kSensorCheck0ID + 2, kSensorCheck0ID + 3};
    fReadoutLabelIDs = {kReadoutLabel0ID, kReadoutLabel0ID + 1, kReadoutLabel0ID + 2, kReadoutLabel0ID + 3};
    OSAssert(fSensorCheckIDs.size() == kSensorRowCount && fReadoutLabelIDs.size() == kSensorRowCount, kLivePanelFile,
             "InitIDs", __LINE__);
}

// With three entries the indexes 0 to 2 pass, while -1 and 3 fail. The sign is tested before the
// cast, because a negative number would turn into a huge size_t.
bool GCalibrateLivePanel::IsCurrentCalibrationValid() const
{
    return fRecord != nullptr && fRecord->currentCalibration >= 0 &&
           size_t(fRecord->currentCalibration) < fRecord->calibrations.size();
}

// The check box is read at each call and the count is not stored, which is why a run locks the
// box. An equation with two coefficients asks for two points; without a sensor the count is 0.
int GCalibrateLivePanel::GetNumCalibrationPoints() const
{
    bool onePoint = false;
    OSGetCheck(fPlatformWindow, kOnePointCheckID, &onePoint);
    if (onePoint)
        return 1;
    return fRecord != nullptr && fRecord->sensor != nullptr ? fRecord->sensor->GetNumCalibrationCoefficients() : 0;
}

void GCalibrateLivePanel::EnableShowControls(int row, bool enable, bool show)
{
    if (!OSAssert(row >= 0 && row < kReadingRowCount, kLivePanelFile, "EnableShowControls", __LINE__))
        return;
    // The first ID of each control group plus the row number gives the control, so the IDs within
    // a group must stay consecutive.
    const int framed[] = {kReadingFrame0ID + row, kReadingCaption0ID + row, kValueEdit0ID + row, kValueUnits0ID + row};
    for (int id : framed)
    {
        OSShowControl(fPlatformWindow, id, show);
        OSEnableControl(fPlatformWindow, id, enable);
    }
    OSShowControl(fPlatformWindow, kKeep0ID + row, show);
    // Keep waits for OnReadingValueChanged to find a number in the row's field, even when the row
    // itself is enabled.
    OSEnableControl(fPlatformWindow, kKeep0ID + row, false);
}

// Row 0 is shown whatever the count is. Two points show rows 0 and 1 and hide row 2; a one-point
// calibration leaves row 0 alone.
void GCalibrateLivePanel::ShowReadingRows()
{
    const int points = GetNumCalibrationPoints();
    EnableShowControls(0, false, true);
    EnableShowControls(1, false, points > 1);
    EnableShowControls(2, false, points > 2);
}

// The record and its sensor are used without a test, so callers must have checked them. Build
// comes first because FillCombo and the later GetSelectedIndex work on the rows it makes.
void GCalibrateLivePanel::FillCalibrationCombo()
{
    fComboRows.Build(*fRecord->sensor, fRecord->autoID, fRecord->calibrations);
    fComboRows.FillCombo(fPlatformWindow, kCalibrationComboID, fRecord->currentCalibration);
}

void GCalibrateLivePanel::SetControls()
{
    if (fRecord == nullptr || fRecord->sensor == nullptr)
        return;
    // A run still active when the page is shown again ends first, so the
    // timer, the live readouts and the keep-awake request stay balanced.
    StopLiveCalibration();
    GMBLSensor* sensor = fRecord->sensor;
    OSSetControlText(fPlatformWindow, kSensorNameLabelID, sensor->GetNameWithSourcePrefix(true, false));

    // -1 is a legal record: the list shows no choice; so does an index
    // past the list, which is traced.
    if (fRecord->currentCalibration != -1 && !IsCurrentCalibrationValid())
        Trace(L"The current calibration is not in the list: " + ConvertLongToString(fRecord->currentCalibration),
              kLivePanelFile, "SetControls", __LINE__);
    FillCalibrationCombo();

    OSShowControl(fPlatformWindow, kOnePointCheckID, sensor->sensorRecord.SinglePointCalibrationSupported);
    OSSetCheck(fPlatformWindow, kOnePointCheckID, sensor->sensorRecord.SinglePointCalibrationDefault);
    OSSetControlText(fPlatformWindow, kUnitsEditID, sensor->GetUnits());

    // Candidate 0 is the dialog's own sensor, ticked from the start, and CompleteLiveCalibration
    // treats that index as such. The four vectors must grow together, since one index serves them
    // all.
    fCandidateSensors.assign(1, sensor);
    fSensorTicked.assign(1, true);
    fRawValues.assign(1, 0.0);
    fReadings.assign(1, std::vector<CalibrationPoint>());
    const cppstring units = sensor->GetUnits();
    if (GMBLBrain* coordinator = GetMBLBrain(false))
        for (GMBLSensor* other : coordinator->GetSensorPtrVector(sensor->sensorRecord.IDName, 0))
        {
            // OnKeep stores one typed value for each ticked sensor, so a sensor with other units
            // could not share it.
            if (other == sensor || other->GetUnits() != units)
                continue;
            GMBLSource* source = LivePanelSourceOf(other);
            // A sensor whose source is not connected is left out, as it could deliver no readings.
            // The dialog's own sensor stays listed either way; OnCalibrateNow tests its
            // connection.
            if (!OSAssert(source != nullptr, kLivePanelFile, "SetControls", __LINE__) || !source->IsConnected())
                continue;
            fCandidateSensors.push_back(other);
            fSensorTicked.push_back(false);
            fRawValues.push_back(0.0);
            fReadings.emplace_back();
        }

    fCandidateNames.clear();
    for (GMBLSensor* candidate : fCandidateSensors)
        fCandidateNames.push_back(candidate->GetNameWithSourcePrefix(true, false));
    // Several candidates may sit on one source. Listing it once gives one RequestLiveReadouts and
    // one MBLStopLiveReadouts per source in a run.
    fLiveSources.clear();
    for (GMBLSensor* candidate : fCandidateSensors)
    {
        GMBLSource* source = LivePanelSourceOf(candidate);
        if (!OSAssert(source != nullptr, kLivePanelFile, "SetControls", __LINE__))
            continue;
        if (std::find(fLiveSources.begin(), fLiveSources.end(), source) == fLiveSources.end())
            fLiveSources.push_back(source);
    }

    fFirstShownRow = 0;
    const int count = int(fCandidateSensors.size());
    OSSetScrollRange(fPlatformWindow, kScrollBarID, 0, count - 1, kSensorRowCount);
    OSSetScrollPosition(fPlatformWindow, kScrollBarID, 0);
    // Up to four candidates fit the rows, so the bar appears from the fifth on.
    OSShowControl(fPlatformWindow, kScrollBarID, count > kSensorRowCount);

    ShowReadingRows();
    // The unit labels beside the reading rows derive from the units field, so this must follow the
    // setting of that field.
    OnUnitsChanged();
    // Outside a run the units are locked; OnCalibrateNow opens the field when the run takes more
    // than one point.
    OSEnableControl(fPlatformWindow, kUnitsEditID, false);
    fCalibrating = false;
    UpdateSensorRows();
}

void GCalibrateLivePanel::GetControls() { StopLiveCalibration(); }

// The rows are a window onto the candidates that starts at fFirstShownRow. With five candidates
// and a first row of 2, rows 0 to 2 show candidates 2 to 4 and row 3 is hidden.
void GCalibrateLivePanel::UpdateSensorRows()
{
    bool tickedInView = false;
    const cppstring volts = GetStringByKey(L"IDSX_SENSORMAP_UNITS_VOLTS");
    for (int r = 0; r < int(fSensorCheckIDs.size()) && r < int(fReadoutLabelIDs.size()); ++r)
    {
        const size_t i = size_t(r + fFirstShownRow);
        const bool isCandidate = i < fCandidateSensors.size();
        // The range test stands first, so fSensorTicked is not indexed past its end.
        const bool ticked = isCandidate && fSensorTicked[i];
        if (isCandidate)
        {
            OSSetControlText(fPlatformWindow, fSensorCheckIDs[size_t(r)], fCandidateNames[i]);
            OSSetCheck(fPlatformWindow, fSensorCheckIDs[size_t(r)], ticked);
            // These are readings before calibration, hence volts and not the sensor's own units.
            OSSetControlText(fPlatformWindow, fReadoutLabelIDs[size_t(r)],
                             ConvertRealToDisplayString(fRawValues[i], 2, true) + L" " + volts);
        }
        OSShowControl(fPlatformWindow, fReadoutLabelIDs[size_t(r)], fCalibrating && ticked);
        OSShowControl(fPlatformWindow, fSensorCheckIDs[size_t(r)], isCandidate);
        // The ticks are frozen during a run: a sensor ticked halfway through would lack the points
        // already kept.
        OSEnableControl(fPlatformWindow, fSensorCheckIDs[size_t(r)], !fCalibrating);
        tickedInView = tickedInView || ticked;
    }
    OSSetControlText(fPlatformWindow, kCalibrateNowButtonID,
                     GetStringByKey(fCalibrating ? L"IDSX_CANCEL_CALIBRATION" : L"IDSX_CALIBRATE_NOW"));
    OSEnableControl(fPlatformWindow, kCalibrateNowButtonID, tickedInView);
}

// The tick lives in fSensorTicked and the check box only mirrors it. With a first row of 2, row 1
// toggles candidate 3; a row without a candidate changes nothing.
void GCalibrateLivePanel::OnSensorCheck(int row)
{
    const int i = fFirstShownRow + row;
    if (row >= 0 && i >= 0 && size_t(i) < fSensorTicked.size())
        fSensorTicked[size_t(i)] = !fSensorTicked[size_t(i)];
    UpdateSensorRows();
}

void GCalibrateLivePanel::OnScroll()
{
    int position = 0;
    OSGetScrollPosition(fPlatformWindow, kScrollBarID, &position);
    // The scroll position is itself the candidate index of the top row; rows that run past the
    // last candidate are hidden by the update.
    fFirstShownRow = position;
    UpdateSensorRows();
}

void GCalibrateLivePanel::OnUnitsChanged()
{
    cppstring units;
    OSGetControlText(fPlatformWindow, kUnitsEditID, &units);
    // Empty units leave the labels empty instead of showing a bare pair of parentheses.
    if (!units.empty())
        units = EncloseInParentheses(units);
    for (int row = 0; row < kReadingRowCount; ++row)
        OSSetControlText(fPlatformWindow, kValueUnits0ID + row, units);
}

void GCalibrateLivePanel::OnChangeCalibration()
{
    if (fRecord == nullptr)
        return;
    const int32_t index = fComboRows.GetSelectedIndex(fPlatformWindow, kCalibrationComboID);
    // A negative index names no entry and leaves the record as it was.
    if (index < 0)
        return;
    fRecord->currentCalibration = index;
    if (!OSAssert(IsCurrentCalibrationValid(), kLivePanelFile, "OnChangeCalibration", __LINE__))
        return;
    fRecord->calibrationChanged = true;
    OSSetControlText(fPlatformWindow, kUnitsEditID,
                     fRecord->calibrations[size_t(fRecord->currentCalibration)].PrettyUnits);
    OnUnitsChanged();
}

// The new state is read from the check box by GetNumCalibrationPoints, so redrawing the rows is
// enough.
void GCalibrateLivePanel::OnOnePointCalibration() { ShowReadingRows(); }

void GCalibrateLivePanel::OnReadingValueChanged(int row)
{
    if (row < 0 || row >= kReadingRowCount)
        return;
    cppstring text;
    OSGetControlText(fPlatformWindow, kValueEdit0ID + row, &text);
    // NaN and infinity are both refused. OnKeep converts the text again without this test and
    // relies on the Keep button being disabled for such input.
    const bool finite = std::isfinite(ConvertStringToReal(text));
    OSEnableControl(fPlatformWindow, kKeep0ID + row, finite);
    if (finite)
        OSSetDefaultButton(fPlatformWindow, kKeep0ID + row);
}

// The one button both starts and cancels. A start needs a sensor that supports live calibration
// and a source that is connected and not collecting; each refusal returns before a control or the
// run state has changed.
void GCalibrateLivePanel::OnCalibrateNow()
{
    if (fRecord == nullptr || fCandidateSensors.empty())
        return;
    if (fCalibrating)
    {
        CancelRun();
        return;
    }
    GMBLSensor* sensor = fCandidateSensors.front();
    if (!sensor->sensorRecord.UserCalibrationSupported || sensor->calibration == nullptr ||
        !sensor->calibration->SupportsLiveCalibration())
    {
        MessageBox(GetStringByKey(L"IDSX_LIVE_CALIBRATION_NOT_SUPPORTED"));
        UpdateSensorRows();
        return;
    }
    GMBLSource* source = LivePanelSourceOf(sensor);
    if (!OSAssert(source != nullptr, kLivePanelFile, "OnCalibrateNow", __LINE__))
        return;
    if (!source->IsConnected() || source->IsCollecting())
    {
        MessageBox(GetStringByKey(L"IDSX_CALIBRATION_NEEDS_OPEN_NON_COLLECTING_SOURCE"));
        UpdateSensorRows();
        return;
    }
    bool onePoint = false;
    OSGetCheck(fPlatformWindow, kOnePointCheckID, &onePoint);
    // A one-point fit starts from the present coefficients, which belong to the present units, so
    // the units can be edited only for runs with more points.
    OSEnableControl(fPlatformWindow, kUnitsEditID, !onePoint);
    // CancelRun puts this text back, so it must be saved before the person can edit the field.
    OSGetControlText(fPlatformWindow, kUnitsEditID, &fSavedUnits);
    // Only the first row opens here; OnKeep opens each further row once the one before it is kept.
    EnableShowControls(0, true, true);
    OSSetFocus(fPlatformWindow, kValueEdit0ID);
    StartLiveCalibration();
    UpdateSensorRows();
}

// Restores the page to its state before the run. Points already kept stay in fReadings until the
// next start clears them.
void GCalibrateLivePanel::CancelRun()
{
    ShowReadingRows();
    for (int row = 0; row < kReadingRowCount; ++row)
        OSSetControlText(fPlatformWindow, kValueEdit0ID + row, cppstring());
    OSSetControlText(fPlatformWindow, kUnitsEditID, fSavedUnits);
    // Runs after the saved text is back in the field, since it reads the field to make the labels.
    OnUnitsChanged();
    OSEnableControl(fPlatformWindow, kUnitsEditID, false);
    StopLiveCalibration();
    UpdateSensorRows();
}

void GCalibrateLivePanel::StartLiveCalibration()
{
    // Paired with AllowSleep in StopLiveCalibration, so a run must not end by another path.
    if (GApplicationBrain* app = GetAppBrain())
        app->PreventSleep();
    // Another calibration would change the units during the run, and the one-point box would
    // change how many points it needs.
    OSEnableControl(fPlatformWindow, kCalibrationComboID, false);
    OSEnableControl(fPlatformWindow, kOnePointCheckID, false);
    // OnTimer ignores ticks while this is false, so it is set before the timer starts.
    fCalibrating = true;
    for (GMBLSource* source : fLiveSources)
        source->RequestLiveReadouts();
    // Each inner vector is emptied but the outer one keeps its size, so it still matches the
    // candidates by index.
    for (std::vector<CalibrationPoint>& points : fReadings)
        points.clear();
    fLiveTimer.SetTimer(kTickInterval, &fTimerTarget, kTickMessage, nullptr);
    fLiveTimer.OSStartTimer();
}

// The guard lets SetControls, GetControls and the destructor call this with or without a run,
// while AllowSleep still runs once for each PreventSleep.
void GCalibrateLivePanel::StopLiveCalibration()
{
    if (!fCalibrating)
        return;
    // The timer stops before the sources do, so no tick asks a source whose readouts have ended.
    fLiveTimer.OSStopTimer();
    fCalibrating = false;
    for (GMBLSource* source : fLiveSources)
        source->MBLStopLiveReadouts();
    OSEnableControl(fPlatformWindow, kCalibrationComboID, true);
    OSEnableControl(fPlatformWindow, kOnePointCheckID, true);
    // The typed values go, but the units field and the one-point box keep their state;
    // CompleteLiveCalibration reads both after this call.
    for (int row = 0; row < kReadingRowCount; ++row)
        OSSetControlText(fPlatformWindow, kValueEdit0ID + row, cppstring());
    if (GApplicationBrain* app = GetAppBrain())
        app->AllowSleep();
}

void GCalibrateLivePanel::OnTimer()
{
    // Covers a tick that arrives after the run has ended.
    if (!fCalibrating)
        return;
    for (GMBLSource* source : fLiveSources)
    {
        // Brings latestLiveValues up to date, so it must come before the values are read.
        source->MBLProcessLiveReadoutData(nullptr);
        const std::vector<LiveValueRecord>& points = source->latestLiveValues;
        // A candidate with no matching point keeps its former raw value; with several matching
        // points the last one wins.
        for (size_t i = 0; i < fCandidateSensors.size(); ++i)
        {
            const GMBLSensor* candidate = fCandidateSensors[i];
            // Source and channel must both match, because two sources may each have a sensor on
            // the same channel.
            for (const LiveValueRecord& point : points)
                if (uint32_t(point.sourceID) == candidate->sourceID && point.channel == candidate->channelIndex)
                    fRawValues[i] = point.rawValue;
        }
    }
    UpdateSensorRows();
}

void GCalibrateLivePanel::OnKeep(int row)
{
    if (!OSAssert(row >= 0 && row < kReadingRowCount, kLivePanelFile, "OnKeep", __LINE__) || !fCalibrating)
        return;
    cppstring text;
    OSGetControlText(fPlatformWindow, kValueEdit0ID + row, &text);
    const double value = ConvertStringToReal(text);
    // A raw value of 1.25 with 10 typed adds the pair {1.25, 10}. Each ticked sensor gets its own
    // raw value but the same typed one.
    for (size_t i = 0; i < fCandidateSensors.size(); ++i)
        if (fSensorTicked[i])
            fReadings[i].push_back(CalibrationPoint{fRawValues[i], value});

    const int points = GetNumCalibrationPoints();
    // The check waits for the full set: with two points, row 0 passes straight on and row 1
    // triggers it.
    if (points == row + 1)
        for (size_t i = 0; i < fCandidateSensors.size(); ++i)
        {
            if (!fSensorTicked[i])
                continue;
            // An empty text means the points are usable. One sensor's problem ends the run for all
            // ticked sensors.
            const cppstring problem = fCandidateSensors[i]->CheckCalibrationPoints(fReadings[i]);
            if (problem.empty())
                continue;
            // The run ends before the message is shown, so the timer and the readouts do not go on
            // behind it.
            CancelRun();
            MessageBox(problem);
            OSSetDefaultButton(fPlatformWindow, kCalibrateNowButtonID);
            return;
        }

    // A kept row stays visible but locked, as its pair is already in fReadings.
    EnableShowControls(row, false, true);
    if (row + 1 < points)
    {
        EnableShowControls(row + 1, true, true);
        OSSetFocus(fPlatformWindow, kValueEdit0ID + row + 1);
    }
    else
    {
        OSEnableControl(fPlatformWindow, kUnitsEditID, false);
        CompleteLiveCalibration();
        UpdateSensorRows();
    }
    OSSetDefaultButton(fPlatformWindow, kCalibrateNowButtonID);
}

// Fits each ticked candidate in turn and stops at the first failure. The readings must be complete
// and checked, which OnKeep sees to before it calls this.
void GCalibrateLivePanel::CompleteLiveCalibration()
{
    StopLiveCalibration();
    cppstring units;
    OSGetControlText(fPlatformWindow, kUnitsEditID, &units);
    bool onePoint = false;
    OSGetCheck(fPlatformWindow, kOnePointCheckID, &onePoint);
    // A failed fit takes back only the pairs of this run.
    const size_t othersBefore = fRecord->otherSensors.size();

    for (size_t i = 0; i < fCandidateSensors.size(); ++i)
    {
        if (!fSensorTicked[i])
            continue;
        GMBLSensor* cand = fCandidateSensors[i];
        // Fitting can change the sensor itself, so these coefficients are set back on success and
        // on failure alike.
        const std::vector<double> saved = cand->GetCalibrationCoefficients();

        cppstring letter;
        // The letter is found by comparing the typed units with the localized short names. Other
        // units cannot be fitted for this equation type, and the loop ends.
        if (cand->GetCalibrationEquationType() == kLivePanelSteinhartHart)
        {
            if (units == GetStringByKey(L"IDSX_CELSIUS_SHORT"))
                letter = L"C";
            else if (units == GetStringByKey(L"IDSX_FAHRENHEIT_SHORT"))
                letter = L"F";
            else if (units == GetStringByKey(L"IDSX_KELVIN_SHORT"))
                letter = L"K";
            else
            {
                MessageBox(GetStringByKey(L"IDSX_SMART_SENSOR_CALIB_TEMP_UNITS_BAD"));
                break;
            }
        }

        CalibrationRecord found;
        CalibrationRecord result;
        // A negative number counts as 0, so -1 is looked up as 0.
        const int32_t autoID = std::max(cand->GetSensorAutoID(), int32_t(0));
        // Zero means success; the calls below replace it with their own result.
        int32_t fit = 0;
        // An auto-ID number outside the entry's range has no map calibration.
        if (IsInAutoIDRange(cand->sensorRecord, autoID) &&
            GetCalibrationRecordByPrettyUnits(cand->sensorRecord, &found, units, autoID, kCalibrationSensorMap))
        {
            // One point cannot settle an equation with several coefficients, so the fit starts
            // from the sensor's present ones instead of those of the map.
            if (onePoint)
                found.Coefficients = saved;
            std::unique_ptr<GMBLDataCalibration> fitted(GMBLDataCalibration::CreateCalibration(found, cand));
            fit = fitted->CalibrateToPoints(fReadings[i], &letter);
            result = fitted->GetRecord();
            // The fitted equation's range over the sensor's input, not the
            // map calibration's.
            GMBLDataCalibration::ComputeYExtremes(cand->sensorRecord.SensorType, result, &result.YMin, &result.YMax);
        }
        else
        {
            // With no map calibration in these units the sensor fits its own equation. This is the
            // path that needs the coefficients restored afterwards.
            fit = cand->CalibrateToPoints(fReadings[i], &letter);
            cand->GetCalibrationRecord(&result);
            result.Units = units;
            cand->sensorRecord.CompleteCalibrationRecord(&result, nullptr);
        }
        if (fit != 0)
        {
            MessageBox(GetStringByKey(L"IDSX_INVALID_CALIBRATION"));
            cand->SetCalibrationCoefficients(saved);
            // If the list held two pairs before and three now, it shrinks to two. The minimum
            // ensures that resize only cuts and never adds empty entries.
            fRecord->otherSensors.resize(std::min(othersBefore, fRecord->otherSensors.size()));
            fRecord->otherCalibrations.resize(std::min(othersBefore, fRecord->otherCalibrations.size()));
            break;
        }
        result.StorageLocation = kCalibrationUnsaved;
        // The fixed name is how the search below finds the entry of an earlier run.
        result.IDName = kSessionCalibrationName;
        cand->SetCalibrationCoefficients(saved);

        // Other sensors go into two lists matched by index, so both must grow together. Only
        // candidate 0 touches the dialog's own calibration list.
        if (i != 0)
        {
            fRecord->otherSensors.push_back(cand);
            fRecord->otherCalibrations.push_back(result);
            continue;
        }
        fRecord->calibrationChanged = true;
        // A second run replaces the first run's entry instead of adding another. With four entries
        // and none of that name, the result is appended and becomes index 4.
        int32_t at = -1;
        for (size_t k = 0; k < fRecord->calibrations.size() && at < 0; ++k)
            if (fRecord->calibrations[k].IDName == kSessionCalibrationName)
                at = int32_t(k);
        if (at >= 0)
            fRecord->calibrations[size_t(at)] = result;
        else
        {
            fRecord->calibrations.push_back(result);
            at = int32_t(fRecord->calibrations.size()) - 1;
        }
        fRecord->currentCalibration = at;
        OSAssert(IsCurrentCalibrationValid(), kLivePanelFile, "CompleteLiveCalibration", __LINE__);
        // The list may have grown, so the combo rows and their indexes are built anew.
        FillCalibrationCombo();
    }
    UpdateSensorRows();
    OSSetFocus(fPlatformWindow, kCalibrateNowButtonID);
}
