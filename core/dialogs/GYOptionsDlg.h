// The logic of the "Y-Axis Options" dialog: the columns plotted against the
// left Y axis, its label, a logarithmic axis and the scaling with its top
// and bottom, on the Y part of a Cartesian graph's record.  Its column-tree
// and log helpers serve the right-Y dialog and the graph options' axes page.
#pragma once

#include <cstdint>
#include <vector>

#include "core/dialogs/GAxisLimitFormat.h"
#include "core/dialogs/GXPlatformDlg.h"
#include "core/foundation/cppstring.h"

struct SGUIGraphCartesianYAxisOptions;

class GYOptionsDlg : public GXPlatformDlg
{
public:
    enum
    {
        kScalingID = 2790,
        kTreeID = 2791,
        kLabelID = 2793,
        kLogID = 2794,
        kTopID = 2795,
        kBottomID = 2796,
        kHelpPage = 4
    };

    GYOptionsDlg() = default;
    ~GYOptionsDlg() override;

    void Initialize(void* view, SGUIGraphCartesianYAxisOptions* options);
    bool OnOK() override;
    void OnHelp() override;

    void OnScalingChanged();
    void OnLabelChanged();
    void OnLogAxisChanged();
    void OnTopChanged();
    void OnBottomChanged();

    // The data sets a Y tree offers: those holding a column of the X
    // column's name when two or more do, else every data set.
    static std::vector<uint32_t> OfferedDataSets(const cppstring& xColumnName);
    // Fills the tree: the axis's existing columns checked (when its list
    // applies) and their data sets expanded, else every data set expanded.
    static void FillColumnTree(void* window, int treeID, const std::vector<uint32_t>& dataSets,
                               const SGUIGraphCartesianYAxisOptions& axis);
    // The checked IDs into the axis's list; the same list as before leaves
    // an undecided list undecided.  False when the control is no tree.
    static bool ReadColumnTree(void* window, int treeID, SGUIGraphCartesianYAxisOptions* axis);
    // Whether the listed objects allow a logarithmic axis: each a numeric
    // column; objects that are no column are passed over unless strict.
    // An empty list leaves the flag as it was.
    static void CheckLogAllowed(SGUIGraphCartesianYAxisOptions* axis, bool strict);

private:
    SGUIGraphCartesianYAxisOptions* fOptions = nullptr;
    GAxisLimitFormat fFormat;
    double fLinearMin = 0.0, fLinearMax = 0.0;
    double fLogMin = 0.0, fLogMax = 0.0;
    GAxisLimitFormat::Shown fTopShown, fBottomShown;
};
