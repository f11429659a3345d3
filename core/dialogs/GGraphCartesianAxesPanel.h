// The logic of the "Axes Options" tab of a Cartesian graph's options: the X
// column, scaling, limits or strip-chart width, tick-label rotation and
// major ticks; the left Y label, columns, scaling and limits; and the right
// Y axis and the log checks that fuller views add.
#pragma once

#include "core/dialogs/GAxisLimitFormat.h"
#include "core/dialogs/GXPlatformDlg.h"

struct SGUIGraphCartesianMultiDlgOptions;
struct SGUIGraphCartesianYAxisOptions;

class GGraphCartesianAxesPanel : public GXPlatformDlg
{
public:
    enum
    {
        kYTreeID = 1448,
        kRightYShownID = 1449,
        kRightYTreeID = 1450,
        kRightYExtra1ID = 1451,
        kRightYScalingID = 1452,
        kRightYExtra2ID = 1453,
        kRightYTopID = 1454,
        kRightYExtra3ID = 1455,
        kRightYBottomID = 1456,
        kRightYExtra4ID = 1457,
        kRightYLabelID = 1458,
        kRightYExtra5ID = 1459,
        kRightYLogID = 1460,
        kXScalingID = 1461,
        kXColumnID = 1462,
        kXLogID = 1463,
        kXRightID = 1464,
        kXRightCaptionID = 1465,
        kXLeftID = 1466,
        kXLeftCaptionID = 1467,
        kXRotationID = 1468,
        kXAllMajorTicksID = 1469,
        kYScalingID = 1470,
        kYLogID = 1471,
        kYTopID = 1472,
        kYBottomID = 1473,
        kYLabelID = 1474,
        kHelpPage = 2
    };

    GGraphCartesianAxesPanel() = default;
    ~GGraphCartesianAxesPanel() override;

    // The record's three axis parts are edited.
    void SetOptions(SGUIGraphCartesianMultiDlgOptions* options) { fOptions = options; }
    void OnHelp() override;
    void GetControls() override;
    void SetControls() override;

    void OnXScalingChanged();
    void OnYScalingChanged();
    void OnXColumnChanged();
    void OnYLabelChanged();
    void OnAllMajorTicksClicked();
    void OnXLeftChanged();
    void OnXRightChanged();
    void OnYBottomChanged();
    void OnYTopChanged();
    void OnXLogAxisClicked();
    void OnYLogAxisClicked();
    void OnRightYAxisClicked();
    void OnRightYLogAxisClicked();
    void OnRightYTopChanged();
    void OnRightYBottomChanged();

private:
    struct Pairs
    {
        double linearMin = 0.0, linearMax = 0.0, logMin = 0.0, logMax = 0.0;
    };
    static Pairs SeedPairs(bool log, double min, double max);
    void UpdateXScalingControls();
    void FillRotationCombo();
    void FillColumnTrees();
    void UpdateRightYAxisControls();
    void EnableRightYLimits();
    void ShowX(int entryID, double value, GAxisLimitFormat::Shown* shown);
    // An entry's value into the limit: an untouched one keeps it; a false
    // flag becomes true only for a number.  An entry the view lacks changes
    // nothing.
    void ReadLimit(int entryID, const GAxisLimitFormat& format, const GAxisLimitFormat::Shown& shown, double* value,
                   bool* set);
    int Row(int controlID) const;

    SGUIGraphCartesianMultiDlgOptions* fOptions = nullptr;
    GAxisLimitFormat fXFormat, fYFormat, fRightYFormat;
    Pairs fX, fY, fRightY;
    double fWidth = 0.0;
    bool fHandleEdits = true;
    GAxisLimitFormat::Shown fXLeftShown, fXRightShown, fYTopShown, fYBottomShown, fRightYTopShown,
        fRightYBottomShown;
};
