// The logic of the "Integral Options" dialog: the displayed precision, the
// appearance, the visibility and the range of integral boxes.  The
// statistics dialog is the same over other controls.
#pragma once

#include <vector>

#include "core/dialogs/GXPlatformDlg.h"

struct SGUIHelperDataDlgOptions;

class GHelperIntegralOptionsDlg : public GXPlatformDlg
{
public:
    struct Layout
    {
        int combo, decimal, significant, appearance, showOnGraph, entireRange;
        uint32_t helpPage;
    };
    static const Layout kIntegralLayout;
    static const Layout kStatisticsLayout;

    explicit GHelperIntegralOptionsDlg(const Layout& layout = kIntegralLayout) : fLayout(layout) {}
    ~GHelperIntegralOptionsDlg() override;

    // Keeps the view and the caller's record and fills the controls.
    void Initialize(void* view, SGUIHelperDataDlgOptions* options);
    // The count is read only from a selected row (none: kept).
    bool OnOK() override;
    void OnHelp() override;

    void OnDecimalPlaces() { OnKind(true); }
    void OnSignificantFigures() { OnKind(false); }
    void OnShowOnGraph();
    void OnUseEntireRange();
    void OnAppearance();

    const Layout& GetLayout() const { return fLayout; }
    const std::vector<int>& GetRadioIDs() const { return fRadioIDs; }

protected:
    // The statistics settings override the boxes' precision.
    virtual bool PrecisionLocked() const { return false; }

private:
    void OnKind(bool decimal);

    Layout fLayout;
    SGUIHelperDataDlgOptions* fOptions = nullptr;
    std::vector<int> fRadioIDs;
};
