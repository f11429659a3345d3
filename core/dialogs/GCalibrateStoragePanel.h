// The calibration dialog's "Calibration Storage" page: the current
// calibration, storing it into a page of the working smart-sensor record
// (through the "Set Sensor Calibration" dialog), the factory record, the
// sensor's default page and the retrieval preference.  Nothing reaches the
// sensor from here: the dialog's OK writes the record.
#pragma once

#include <cstdint>
#include <vector>

#include "core/dialogs/GCalibrationComboRows.h"
#include "core/dialogs/GXPlatformDlg.h"
#include "core/foundation/cppstring.h"

struct SCalibrateDlgOptions;
struct DDSRecord;

class GCalibrateStoragePanel : public GXPlatformDlg
{
public:
    enum
    {
        kSensorNameLabelID = 1548,
        kCalibrationComboID = 1547,
        kWriteCalibrationButtonID = 2499,
        kWriteFactoryDefaultsButtonID = 2510,
        kDefaultPageCaptionID = 2552,
        kDefaultPageComboID = 2551,
        kRetrievalFrameID = 2511,
        kOnSensorRadioID = 2508,
        kLocalRadioID = 2506,
        kFileRadioID = 2507,
        kPendingWriteLabelID = 2500,
        kSwitchHelpPage = 144
    };

    GCalibrateStoragePanel() = default;
    ~GCalibrateStoragePanel() override;

    void Initialize(void* window, SCalibrateDlgOptions* record);

    bool OnOK() override { return false; }
    void OnHelp() override {}
    void GetControls() override {}
    void SetControls() override;

    void OnChangeCalibration();
    void OnDefaultPageChanged();
    // Kind 1 smart sensor, 2 this computer, 3 this file; any other opens as 3.
    void ChangeStorage(int kind);
    void OnWriteCalibration();
    void OnWriteFactoryDefaults();
    // Renews the page entries (kind 1) and sensor-map entries (kind 2) of
    // the calibrations; selection -1 keeps the current entry, a page number
    // makes that page's new entry current.  A kind the list lacks is
    // appended at its end.
    void RebuildCalibrations(int selection, bool rebuildPages, bool rebuildSensorMap);

    // The number of valid pages of a record (its highest page index, at
    // most 2, plus one).
    static int CountValidPages(const DDSRecord& record);
    // The page's name with its units in parentheses (none for no units).
    static cppstring PageName(const DDSRecord& record, int page);

private:
    void RefreshPageControls();
    void SelectStorage(int kind);
    void EnableSensorControls(bool enable);
    bool HasSensor() const;

    SCalibrateDlgOptions* fRecord = nullptr;
    GCalibrationComboRows fRows;
};
