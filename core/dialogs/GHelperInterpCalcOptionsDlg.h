// The logic of the "Interpolation Calculator Options" dialog: the curve fit
// of the graph the calculator uses, the Y value typed for its trace column
// and, live, the X at which the fit reaches it.
#pragma once

#include <vector>

#include "core/dialogs/GXPlatformDlg.h"

struct SGUIHelperDataInterpCalcDlgOptions;
class GUIGraph2D;

class GHelperInterpCalcOptionsDlg : public GXPlatformDlg
{
public:
    enum
    {
        kFitListID = 2196,
        kTraceNameID = 2192,
        kValueID = 2197,
        kTraceUnitsID = 2194,
        kBaseNameID = 2193,
        kResultID = 2198,
        kBaseUnitsID = 2195,
        kAppearanceID = 2191,
        kHelpPage = 26
    };
    GHelperInterpCalcOptionsDlg() = default;
    ~GHelperInterpCalcOptionsDlg() override;

    void Initialize(void* view, SGUIHelperDataInterpCalcDlgOptions* options);
    // The chosen fit and, when the entry was edited, the typed value.
    bool OnOK() override;
    void OnHelp() override;

    // The trace (Y) column of the chosen fit, 0 for none.
    uint32_t GetTraceID();
    // The column the graph plots that trace against, 0 for none.
    uint32_t GetBaseID();
    // The entry changed: the result and OK follow it.
    void OnValue0();
    void OnValueEdited();
    void OnCurveFitChanged();
    void OnAppearance();

private:
    GUIGraph2D* Graph() const;
    std::vector<uint32_t> FitIDs() const;
    uint32_t SelectedFitID();
    // Both rows' names and units; the entry too when value is given.
    void FillRows(const double* value);
    // The result row, set only when its text changes.
    void ShowResult(const cppstring& text);

    SGUIHelperDataInterpCalcDlgOptions* fOptions = nullptr;
    bool fValueEdited = false;
    // The fits of the list's rows, in row order.
    std::vector<uint32_t> fFitIDs;
    cppstring fShownResult;
    bool fResultShown = false;
};
