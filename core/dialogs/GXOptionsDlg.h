// The logic of the "X Axis Options" dialog: the X column, the X scaling
// with its limits or strip-chart width, the tick-label rotation, a
// logarithmic axis and all values as major ticks, on the X part of a
// Cartesian graph's record.
#pragma once

#include <vector>

#include "core/dialogs/GAxisLimitFormat.h"
#include "core/dialogs/GXPlatformDlg.h"
#include "core/foundation/cppstring.h"

struct SGUIGraphCartesianXAxisOptions;

class GXOptionsDlg : public GXPlatformDlg
{
public:
    enum
    {
        kScalingID = 2781,
        kColumnID = 2782,
        kLogID = 2783,
        kRightID = 2784,
        kRightCaptionID = 2785,
        kLeftID = 2786,
        kLeftCaptionID = 2787,
        kRotationID = 2788,
        kAllMajorTicksID = 2789,
        kHelpPage = 3
    };

    GXOptionsDlg() = default;
    ~GXOptionsDlg() override;

    // Keeps the view and the record (the caller's) and fills the controls.
    void Initialize(void* view, SGUIGraphCartesianXAxisOptions* options);
    // Reads the controls into the record, then checks it.
    bool OnOK() override;
    void OnHelp() override;

    void OnScalingChanged();
    void OnLogAxisChanged();
    void OnLeftChanged();
    void OnRightChanged();
    void OnRotationChanged();
    void OnAllMajorTicksClicked();

    // The rotation choices: the texts between the two marker keys.
    static std::vector<cppstring> RotationChoices();

private:
    void ShowLimit(int entryID, double value, GAxisLimitFormat::Shown* shown);
    int SelectedRow(int controlID) const;

    SGUIGraphCartesianXAxisOptions* fOptions = nullptr;
    GAxisLimitFormat fFormat;
    double fLinearMin = 0.0, fLinearMax = 0.0;
    double fLogMin = 0.0, fLogMax = 0.0;
    double fWidth = 0.0;
    bool fHandleEdits = true;
    GAxisLimitFormat::Shown fLeftShown, fRightShown;
};
