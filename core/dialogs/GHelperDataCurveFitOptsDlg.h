// The logic of the "Curve Fit Options" dialog of automatic curve-fit boxes:
// the displayed precision, the appearance, the uncertainty, the visibility
// and the range.  The linear-fit dialog is the same over other controls.
#pragma once

#include <vector>

#include "core/dialogs/GXPlatformDlg.h"

struct SGUIHelperDataCurveFitDlgOptions;

class GHelperDataCurveFitOptsDlg : public GXPlatformDlg
{
public:
    // The control IDs and help page of one of the two views.
    struct Layout
    {
        int combo, decimal, significant, appearance, uncertainty, showOnGraph, entireRange;
        uint32_t helpPage;
        bool disablesUncertainty;   // the curve-fit view honours "uncertainty unavailable"
    };
    static const Layout kCurveFitLayout;
    static const Layout kLinearFitLayout;

    explicit GHelperDataCurveFitOptsDlg(const Layout& layout = kCurveFitLayout) : fLayout(layout) {}
    ~GHelperDataCurveFitOptsDlg() override;

    // Keeps the view and the caller's record and fills the controls.
    void Initialize(void* view, SGUIHelperDataCurveFitDlgOptions* options);
    // The count is read only from a selected row (none: kept).
    bool OnOK() override;
    void OnHelp() override;

    void OnDecimalPlaces() { OnKind(true); }
    void OnSignificantFigures() { OnKind(false); }
    // The person chose a row of the count.
    void OnPrecisionChanged();
    // The three checks after the person's click.
    void OnCheck(int controlID);
    void OnAppearance();

    const Layout& GetLayout() const { return fLayout; }
    const std::vector<int>& GetRadioIDs() const { return fRadioIDs; }

private:
    void OnKind(bool decimal);

    Layout fLayout;
    SGUIHelperDataCurveFitDlgOptions* fOptions = nullptr;
    std::vector<int> fRadioIDs;
};
