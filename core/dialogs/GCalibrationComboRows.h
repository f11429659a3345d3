// The rows of a calibration dialog's "Current Calibration:" combo: the
// display names leave out entries of another auto-ID or without an ID name,
// so each row keeps the index of its entry in the dialog's calibrations.
#pragma once

#include <cstdint>
#include <vector>

#include "core/foundation/cppstring.h"

class GMBLSensor;
struct CalibrationRecord;

class GCalibrationComboRows
{
public:
    // The sensor's display names of the calibrations (with their storage
    // text), each row with the index of its entry.
    void Build(const GMBLSensor& sensor, int32_t autoID, const std::vector<CalibrationRecord>& calibrations);

    const std::vector<cppstring>& GetTexts() const { return fTexts; }
    // The entry's row, or -1 when no row shows it.
    int RowOfIndex(int32_t index) const;
    // The row's entry, or -1 for a row that is none.
    int32_t IndexOfRow(int row) const;

    // Fills the combo with the rows, the row of the index selected (none
    // for -1 or an entry not shown); quiet.
    void FillCombo(void* window, int comboID, int32_t index) const;
    // The entry of the combo's selected row, or -1.
    int32_t GetSelectedIndex(void* window, int comboID) const;

private:
    std::vector<cppstring> fTexts;
    std::vector<int32_t> fIndices;
};
