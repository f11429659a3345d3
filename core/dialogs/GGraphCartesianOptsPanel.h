// The logic of the "Graph Options" tab of a Cartesian graph's options: the
// title and its colour, the legend, point protectors, connected points and
// bar graph (and the checks, tick styles and colours that fuller views
// add), on the general part of the graph's record.
#pragma once

#include "core/dialogs/GXPlatformDlg.h"

struct SGUIGraphCartesianMultiDlgOptions;

class GGraphCartesianOptsPanel : public GXPlatformDlg
{
public:
    enum
    {
        kAddNewDataID = 2148,
        kBarGraphID = 2149,
        kConnectLinesID = 2150,
        kDrawRainbowID = 2151,
        kTitleID = 2152,
        kInterpolateID = 2153,
        kMajorTickColorComboID = 2154,
        kMajorTickColorButtonID = 2155,
        kMajorTickStyleID = 2156,
        kMinorTickColorComboID = 2157,
        kMinorTickColorButtonID = 2158,
        kMinorTickStyleID = 2159,
        kShowBaseErrorBarsID = 2160,
        kShowCursorStatusID = 2161,
        kShowLegendID = 2162,
        kShowPointProtectorsID = 2163,
        kShowTraceErrorBarsID = 2164,
        kTitleColorComboID = 2165,
        kTitleColorButtonID = 2166,
        kInsertSymbolButtonID = 2082,
        kInsertSymbolBaseID = 4200,
        kHelpPage = 1
    };

    GGraphCartesianOptsPanel() = default;
    ~GGraphCartesianOptsPanel() override;

    void SetOptions(SGUIGraphCartesianMultiDlgOptions* options) { fOptions = options; }
    void OnHelp() override;
    void GetControls() override;
    void SetControls() override;

    void OnTitleChanged();
    void OnTitleColorChanged();
    void OnTitleColorButtonClicked();
    void OnBarGraphClicked();
    void OnConnectLinesClicked();
    void OnShowLegendClicked();
    void OnShowPointProtectorsClicked();
    void OnShowTraceErrorBarsClicked();
    void OnShowBaseErrorBarsClicked();
    void OnInterpolateClicked();
    void OnShowCursorStatusClicked();
    void OnAddNewDataClicked();
    void OnDrawRainbowClicked();
    void OnMajorTickColorChanged();
    void OnMajorTickColorButtonClicked();
    void OnMinorTickColorChanged();
    void OnMinorTickColorButtonClicked();

private:
    SGUIGraphCartesianMultiDlgOptions* fOptions = nullptr;
};
