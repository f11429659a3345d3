// The logic of the "Right Y-Axis Options" dialog: whether a Cartesian graph
// shows a right Y axis, and that axis's columns, label, logarithmic scale,
// scaling and limits, on the right-Y part of the graph's record (the Y
// part is read for the columns on both axes).
#pragma once

#include "core/dialogs/GAxisLimitFormat.h"
#include "core/dialogs/GXPlatformDlg.h"

struct SGUIGraphCartesianYAxisOptions;

class GDoubleYOptionsDlg : public GXPlatformDlg
{
public:
    enum
    {
        kScalingID = 1947,
        kAxisShownID = 1948,
        kTreeID = 1949,
        kLabelID = 1950,
        kTopID = 1951,
        kBottomID = 1952,
        kLogID = 2438,
        kHelpPage = 4
    };

    GDoubleYOptionsDlg() = default;
    ~GDoubleYOptionsDlg() override;

    void Initialize(void* view, SGUIGraphCartesianYAxisOptions* rightYAxis, SGUIGraphCartesianYAxisOptions* yAxis);
    bool OnOK() override;
    void OnHelp() override;

    void OnScalingChanged();
    void OnTopChanged();
    void OnBottomChanged();
    void OnLogAxisChanged();
    void OnRightYAxisChanged();

private:
    SGUIGraphCartesianYAxisOptions* fOptions = nullptr;
    SGUIGraphCartesianYAxisOptions* fLeftYOptions = nullptr;
    GAxisLimitFormat fFormat;
    double fLinearMin = 0.0, fLinearMax = 0.0;
    double fLogMin = 0.0, fLogMax = 0.0;
    GAxisLimitFormat::Shown fTopShown, fBottomShown;
};
