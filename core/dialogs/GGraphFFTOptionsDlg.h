// The logic of the "FFT Graph Options" dialog: one record for one or several
// FFT graphs (a cleared flag shows its value undecided and keeps each
// graph's own), its controls reached by ID through the control functions.
#pragma once

#include <cstdint>
#include <vector>

#include "core/dialogs/GKeptNumberEntries.h"
#include "core/dialogs/GXPlatformDlg.h"
#include "core/foundation/cppstring.h"

struct SGUIGraphFFTOptions;

class GGraphFFTOptionsDlg : public GXPlatformDlg
{
public:
    enum
    {
        kAmplitudeMaxID = 2009,      // "Top:"
        kAmplitudeMinID = 2010,      // "Bottom:"
        kAmplitudeScalingID = 2011,
        kAmplitudeLabelID = 2008,
        kAmplitudeLogID = 2022,
        kFrequencyMaxID = 2013,      // "Right:"
        kFrequencyMinID = 2014,      // "Left:"
        kFrequencyScalingID = 2015,
        kFrequencyLabelID = 2012,
        kFrequencyLogID = 2028,
        kBaseColumnID = 2023,
        kDataColumnsID = 2024,
        kTitleID = 2025,
        kRemoveTrendID = 2027,
        kMinorTickColorID = 2032,
        kMinorTickColorButtonID = 2033,
        kMinorTickStyleID = 2034,
        kMajorTickColorID = 2029,
        kMajorTickColorButtonID = 2030,
        kMajorTickStyleID = 2031,
        kPeakFrequencyID = 2036,
        kRestrictRangeID = 2037,
        kRangeToID = 2038,           // "Max:"
        kRangeFromID = 2039,         // "Min: "
        kLegendID = 2040,
        kTitleColorID = 2041,
        kTitleColorButtonID = 2042,
        kUseWindowID = 2043,
        kInsertSymbolID = 2082,
        kInsertSymbolMenuBase = 4200,
        kHelpPage = 5
    };

    GGraphFFTOptionsDlg() = default;
    ~GGraphFFTOptionsDlg() override;

    // Keeps the view and the record (the caller's) and fills every control.
    void Initialize(void* view, SGUIGraphFFTOptions* options);
    // Reads every control into the record, then validates it.
    bool OnOK() override;
    void OnHelp() override;
    // The record's checks; a refusal tells the person and moves the focus.
    bool ValidateGraphFFTOptions();
    // The restricted-range test alone: no key when the range holds rows of
    // every data column's base column, else the message key and its focus.
    struct RangeCheck
    {
        const wchar_t* key = nullptr;
        int focusID = 0;
    };
    RangeCheck CheckRestrictedRange() const;

    void OnTitleChanged();
    void OnTitleColorButtonClicked();
    void OnTitleColorChanged();
    void OnMajorTickColorButtonClicked();
    void OnMajorTickColorChanged();
    void OnMinorTickColorButtonClicked();
    void OnMinorTickColorChanged();
    void OnLegendClicked();
    void OnPeakFrequencyClicked();
    void OnRemoveLinearTrendClicked();
    void OnUseWindowClicked();
    void OnRestrictRangeClicked();
    void OnFrequencyScalingChanged();
    void OnAmplitudeScalingChanged();
    void OnFrequencyLogAxisClicked();
    void OnAmplitudeLogAxisClicked();
    void OnFrequencyMinChanged();
    void OnFrequencyMaxChanged();
    void OnAmplitudeMinChanged();
    void OnAmplitudeMaxChanged();
    void OnBaseColumnChanged();

    const std::vector<cppstring>& GetBaseColumnNames() const { return m_vBaseColumnNames; }

private:
    void EnablePeakFrequency();
    // The data sets the tree offers for the selected base column.
    std::vector<uint32_t> OfferedDataSets(bool withHistograms) const;
    // Keeps a typed limit for the axis's current scale.
    void KeepTyped(int entryID, bool log, double* linear, double* logValue);

    SGUIGraphFFTOptions* m_pOptions = nullptr;
    double m_dAmplitudeLinearMin = 0.0;
    double m_dAmplitudeLinearMax = 0.0;
    double m_dAmplitudeLogMin = 0.0;
    double m_dAmplitudeLogMax = 0.0;
    double m_dFrequencyLinearMin = 0.0;
    double m_dFrequencyLinearMax = 0.0;
    double m_dFrequencyLogMin = 0.0;
    double m_dFrequencyLogMax = 0.0;
    std::vector<cppstring> m_vBaseColumnNames;
    // The person chose a base column row (a cleared flag then applies it).
    bool fBaseColumnPicked = false;
    // The tree's checks as the fill left them, and the data-set rows its
    // expansion checked (left out of both).
    std::vector<uint32_t> fShownChecks;
    std::vector<uint32_t> fExpansionChecks;
    GKeptNumberEntries fNumbers;
};
