// The "Bin and Frequency Options" tab of the histogram graph options: the
// counted columns and their stacking, the bin axis (label, bin size, bin
// start, scaling and limits) and the frequency axis (label, scaling and
// whole-number limits).
#pragma once

#include <cstdint>
#include <vector>

#include "core/dialogs/GKeptNumberEntries.h"
#include "core/dialogs/GXPlatformDlg.h"

struct SGUIGraphHistogramOptions;

class GGraphHistogramAxesPanel : public GXPlatformDlg
{
public:
    enum
    {
        kBinAxisScalingID = 1475,
        kBinAxisLabelID = 1476,
        kBinSizeID = 1477,
        kBinStartID = 1478,
        kBinAxisMaxID = 1479,   // "Right:"
        kBinAxisMinID = 1480,   // "Left:"
        kCountsAxisScalingID = 1585,
        kCountsAxisLabelID = 1586,
        kColumnsID = 1587,
        kCountsAxisMaxID = 1588,   // "Top:"
        kCountsAxisMinID = 1589,   // "Bottom:"
        kStackColumnsID = 1590
    };

    GGraphHistogramAxesPanel() = default;
    ~GGraphHistogramAxesPanel() override;

    // The page edits the record's bin and axes fields only.
    void Initialize(void* view, SGUIGraphHistogramOptions* options);
    void SetControls() override;
    void GetControls() override;

    void OnStackColumnsClicked();
    void OnBinAxisScalingChanged();
    void OnCountsAxisScalingChanged();
    void OnBinSizeChanged();
    void OnBinDivideChanged();

    // The data sets the column tree offers: living, neither FFT nor histogram.
    static std::vector<uint32_t> OfferedDataSets();

private:
    void EnableBinAxisLimits();
    void EnableCountsAxisLimits();

    SGUIGraphHistogramOptions* m_pOptions = nullptr;
    // The tree's checks as the fill left them (untouched, a cleared flag
    // stays cleared), and the data-set rows its expansion checked.
    std::vector<uint32_t> fShownChecks;
    std::vector<uint32_t> fExpansionChecks;
    GKeptNumberEntries fNumbers;
};
