// The logic of the calibration dialog's "Calibrate" page: while a run is
// active the raw readings of the chosen sensors are shown twice a second
// from their sources' live readouts; the person types the true value of
// each reading and keeps it, and once the equation has its points the new
// calibrations are fitted into the dialog record.  Nothing reaches a
// sensor before the dialog's OK.
#pragma once

#include <cstdint>
#include <vector>

#include "core/dialogs/GCalibrationComboRows.h"
#include "core/dialogs/GXPlatformDlg.h"
#include "core/foundation/cppstring.h"
#include "core/objects/GMessageTimer.h"
#include "core/objects/GTLXTimerMessageObj.h"
#include "core/sensors/GMBLDataCalibration.h"

class GMBLSensor;
class GMBLSource;
struct SCalibrateDlgOptions;

class GCalibrateLivePanel : public GXPlatformDlg
{
public:
    enum
    {
        kSensorNameLabelID = 1539,
        kCalibrationComboID = 1526,
        kCalibrateNowButtonID = 2509,
        kUnitsCaptionID = 2525,
        kUnitsEditID = 2526,
        kUnitsSymbolButtonID = 2222,
        kOnePointCheckID = 2512,
        kSensorCheck0ID = 1535,     // 1535..1538
        kReadoutLabel0ID = 1530,    // 1530..1533
        kScrollBarID = 1534,
        kReadingFrame0ID = 2516,    // 2516..2518
        kReadingCaption0ID = 2513,  // 2513..2515
        kValueEdit0ID = 1543,       // 1543..1545
        kValueUnits0ID = 1540,      // 1540..1542
        kKeep0ID = 1527,            // 1527..1529
        kSensorRowCount = 4,
        kReadingRowCount = 3,
        kTickInterval = 500,
        kTickMessage = 55
    };

    // The identifier name of a calibration made in the dialog.
    static const wchar_t kSessionCalibrationName[];

    GCalibrateLivePanel();
    // Stops a run still active and the timer.
    ~GCalibrateLivePanel() override;

    // Keeps the view and the dialog record and sets up the ID lists; the
    // page is filled by SetControls when it is shown.
    void Initialize(void* window, SCalibrateDlgOptions* record);
    void InitIDs();

    void OnHelp() override {}
    // One tick of a run: the sources' newest live points into the raw
    // values, then the rows.
    void OnTimer() override;
    // Reading the page back stops a run.
    void GetControls() override;
    // Rebuilds the candidates and fills the page; a run still active is
    // stopped first.
    void SetControls() override;

    void UpdateSensorRows();
    // Rows 0-2 only; Keep is always disabled here.
    void EnableShowControls(int row, bool enable, bool show);
    // 1 with one-point ticked, else the sensor's coefficient count.
    int GetNumCalibrationPoints() const;

    void OnChangeCalibration();
    void OnCalibrateNow();
    void OnUnitsChanged();
    void OnOnePointCalibration();
    void OnSensorCheck(int row);
    void OnScroll();
    void OnReadingValueChanged(int row);
    void OnKeep(int row);

    void StartLiveCalibration();
    // Nothing when no run is active.
    void StopLiveCalibration();
    // Fits the ticked candidates' points into the dialog record.
    void CompleteLiveCalibration();

    bool IsCalibrating() const { return fCalibrating; }
    SCalibrateDlgOptions* GetRecord() const { return fRecord; }
    const std::vector<GMBLSensor*>& GetCandidateSensors() const { return fCandidateSensors; }
    const std::vector<bool>& GetSensorTicked() const { return fSensorTicked; }
    const std::vector<double>& GetRawValues() const { return fRawValues; }
    const std::vector<GMBLSource*>& GetLiveSources() const { return fLiveSources; }
    const std::vector<std::vector<CalibrationPoint>>& GetReadings() const { return fReadings; }
    int GetFirstShownRow() const { return fFirstShownRow; }
    const GMessageTimer& GetLiveTimer() const { return fLiveTimer; }
    const GTLXTimerMessageObj& GetTimerTarget() const { return fTimerTarget; }
    const cppstring& GetSavedUnits() const { return fSavedUnits; }
    const std::vector<int>& GetSensorCheckIDs() const { return fSensorCheckIDs; }
    const std::vector<int>& GetReadoutLabelIDs() const { return fReadoutLabelIDs; }

private:
    // The reading rows shown by the point count, all disabled.
    void ShowReadingRows();
    // The calibration combo filled from the record, its row->index map with it.
    void FillCalibrationCombo();
    // The cancel of a run, also after a failed check.
    void CancelRun();
    bool IsCurrentCalibrationValid() const;

    SCalibrateDlgOptions* fRecord = nullptr;
    std::vector<GMBLSensor*> fCandidateSensors;
    std::vector<bool> fSensorTicked;
    std::vector<double> fRawValues;
    std::vector<GMBLSource*> fLiveSources;
    std::vector<std::vector<CalibrationPoint>> fReadings;
    bool fCalibrating = false;
    int fFirstShownRow = 0;
    GTLXTimerMessageObj fTimerTarget;
    GMessageTimer fLiveTimer;
    cppstring fSavedUnits;
    std::vector<int> fSensorCheckIDs;
    std::vector<int> fReadoutLabelIDs;
    // The candidates' names, made with the candidates (a run's ticks only
    // refresh the readings).
    std::vector<cppstring> fCandidateNames;
    // The calibration combo's rows, each with its entry's index.
    GCalibrationComboRows fComboRows;
};
