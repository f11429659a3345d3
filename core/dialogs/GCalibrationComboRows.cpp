/*
 * Pairs each row of a calibration combo with the index of its calibration entry, since the
 * filtered list makes row numbers and entry indexes differ. Build must run first; filling and
 * reading the combo then translate through the two parallel vectors.
 */
#include "core/dialogs/GCalibrationComboRows.h"

#include "core/dialogs/GDialogs.h"
#include "core/sensors/GMBLSensor.h"

void GCalibrationComboRows::Build(const GMBLSensor& sensor, int32_t autoID,
                                  const std::vector<CalibrationRecord>& calibrations)
{
    fTexts = sensor.GetCalibrationDescriptions(nullptr, autoID, true, &calibrations, nullptr);
    // The same filter as the display names, row by row.
    fIndices.clear();
    // With autoID 5 and named entries whose IDValue is 5, 7 and 0, the entries kept are 0 and 2,
    // so row 1 means entry 2.
    for (size_t i = 0; i < calibrations.size(); ++i)
    {
        const CalibrationRecord& record = calibrations[i];
        if (autoID >= 1 && record.IDValue != 0 && record.IDValue != autoID)
            continue;
        if (record.IDName.empty())
            continue;
        fIndices.push_back(int32_t(i));
    }
    // Keeps both vectors equally long; a text without a matching entry gets -1.
    fIndices.resize(fTexts.size(), -1);
}

int GCalibrationComboRows::RowOfIndex(int32_t index) const
{
    // The index >= 0 test stops a search for -1 from matching a padded row.
    for (size_t row = 0; row < fIndices.size(); ++row)
        if (fIndices[row] == index && index >= 0)
            return int(row);
    return -1;
}

int32_t GCalibrationComboRows::IndexOfRow(int row) const
{
    return row >= 0 && size_t(row) < fIndices.size() ? fIndices[size_t(row)] : -1;
}

void GCalibrationComboRows::FillCombo(void* window, int comboID, int32_t index) const
{
    OSSetListItems(window, comboID, fTexts, cppstring(), RowOfIndex(index));
}

int32_t GCalibrationComboRows::GetSelectedIndex(void* window, int comboID) const
{
    return IndexOfRow(GetListSelectionRow(window, comboID));
}
