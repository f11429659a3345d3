// The logic of the "Manual Curve Fit Options" dialog of curve-fit boxes
// whose coefficients are set by hand: up to six coefficients with their
// values and increments, the displayed precision, the appearance and three
// switches.
#pragma once

#include <vector>

#include "core/dialogs/GKeptNumberEntries.h"
#include "core/dialogs/GXPlatformDlg.h"

struct SGUIHelperDataCurveFitDlgOptions;

class GManualCurveFitOptsDlg : public GXPlatformDlg
{
public:
    enum
    {
        kAppearanceID = 2270,
        kDecimalPlacesID = 2271,
        kPrecisionID = 2272,
        kFirstIncrementID = 2273,
        kFirstValueID = 2279,
        kFirstNameID = 2285,
        kShowOnGraphID = 2291,
        kShowErrorID = 2292,
        kSignificantFiguresID = 2293,
        kUseEntireRangeID = 2294,
        kRowCount = 6,
        kHelpPage = 30
    };

    GManualCurveFitOptsDlg() = default;
    ~GManualCurveFitOptsDlg() override;

    // Keeps the view and the caller's record and fills the controls.
    void Initialize(void* window, SGUIHelperDataCurveFitDlgOptions* options);
    // Reads the controls into the record; each bad value or increment that
    // is to be applied is told in its own message box, in row order, and
    // the focus ends on the last one.
    bool OnOK() override;
    void OnHelp() override;

    void OnAppearance();
    void OnDecimalPlaces() { OnKind(true); }
    void OnSignificantFigures() { OnKind(false); }
    // The person chose a row of the precision list.
    void OnPrecisionChanged();
    // One of the three checks after the person's click.
    void OnCheck(int controlID);

private:
    void OnKind(bool decimal);

    SGUIHelperDataCurveFitDlgOptions* fOptions = nullptr;
    std::vector<int> fRadioIDs, fValueIDs, fIncrementIDs, fNameIDs;
    GKeptNumberEntries fNumbers;
};
