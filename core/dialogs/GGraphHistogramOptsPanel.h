// The "Graph Options" tab of the histogram graph options: title and its
// colour, legend, taking up new data, and the grid's tick styles.
#pragma once

#include "core/dialogs/GXPlatformDlg.h"

struct SGUIGraphHistogramOptions;

// Initialize supplies the view and the record, SetControls shows the record, the On... handlers
// keep its flags current, and GetControls collects the values.
class GGraphHistogramOptsPanel : public GXPlatformDlg
{
public:
    // The platform calls find controls by these numbers, so they must agree with the IDs in the
    // tab's view.
    enum
    {
        kAddNewDataID = 2167,
        kTitleID = 2168,
        kMajorTickColorID = 2169,
        kMajorTickColorButtonID = 2170,
        kMajorTickStyleID = 2171,
        kMinorTickColorID = 2172,
        kMinorTickColorButtonID = 2173,
        kMinorTickStyleID = 2174,
        kShowLegendID = 2175,
        kTitleColorID = 2176,
        kTitleColorButtonID = 2177,
        kInsertSymbolID = 2082,
        kInsertSymbolMenuBase = 4200
    };

    GGraphHistogramOptsPanel() = default;
    ~GGraphHistogramOptsPanel() override;

    void Initialize(void* view, SGUIGraphHistogramOptions* options);
    void SetControls() override;
    void GetControls() override;

    void OnTitleChanged();
    void OnTitleColorButtonClicked();
    void OnTitleColorChanged();
    void OnMajorTickColorButtonClicked();
    void OnMajorTickColorChanged();
    void OnMinorTickColorButtonClicked();
    void OnMinorTickColorChanged();
    void OnShowLegendClicked();
    void OnAddNewDataClicked();

private:

    // Borrowed from the caller and never deleted here, so it must outlive its use by the panel.
    // Null turns the handlers into no-ops.
    SGUIGraphHistogramOptions* m_pOptions = nullptr;
};
