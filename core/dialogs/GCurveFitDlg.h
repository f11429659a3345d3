// The curve-fit dialog: its request record, its portable logic and its
// factory.  The dialog picks an equation for one column of a graph, fits it
// (or takes coefficients typed by hand) on a preview graph and hands back a
// curve-fit box holding the model.
#pragma once

#include <cstdint>
#include <functional>
#include <vector>

#include "core/dialogs/GXPlatformDlg.h"
#include "core/foundation/cppstring.h"

class GFunctionModel;
class GUIGraph2D;
class GUIHelperDataCurveFit;

// Filled by the graph's curve-fit command; the dialog fills the rest.
struct SCurveFitDlgInfo
{
    uint32_t graphID = 0;
    uint32_t yColumnID = 0;
    // Made by the dialog, null on entry; the caller attaches or deletes it.
    GUIHelperDataCurveFit* curveFit = nullptr;
    bool createColumn = false;
    bool plotColumn = false;
    bool showFit = true;
    bool onRightAxis = false;
    bool allowAutomatic = true;
    std::vector<cppstring> userEquations;      // generic form, the default variable
    std::vector<cppstring> userDescriptions;
    double sampleSpacing = 0.0;                // between the first two valid base values
};

class GCurveFitDlg : public GXPlatformDlg
{
public:
    enum : int
    {
        kDefineFunctionID = 1754,
        kDeleteFunctionID = 1755,
        kAutomaticID = 1761,
        kAutoscaleID = 1762,
        kCreateColumnID = 1763,
        kEquation0ID = 1764,      // .. 1769
        kDescription0ID = 1770,   // .. 1775
        kEquationScrollID = 1776,
        kEquationTextID = 1777,
        kQualityValueID = 1778,
        kFitTypeLabelID = 1779,
        kPreviewGraphID = 1780,
        kManualID = 1781,
        kCoefValue0ID = 1782,     // .. 1787
        kCoefDelta0ID = 1788,     // .. 1793
        kCoefName0ID = 1794,      // .. 1799
        kCoefDown0ID = 1800,      // .. 1805
        kCoefUp0ID = 1806,        // .. 1811
        kPlotColumnID = 1812,
        kPowerID = 1814,
        kPowerLabelID = 1815,
        kQualityLabelID = 1816,
        kShowFitID = 1817,
        kStatusID = 1818,
        kTimeOffsetID = 1819,
        kTryFitID = 1820,
        kZoomInID = 1821,
        kZoomOutID = 1822,
        kOKID = 10000,
        kCancelID = 10001,
        kHelpID = 2179
    };
    static constexpr uint32_t kRows = 6;
    static constexpr uint32_t kHelpPage = 17;
    static constexpr int32_t kUserFunctionType = 1000;

    // Shared by every curve-fit dialog of the process.
    static uint32_t selectedEquation;
    static double lastPower;

    GCurveFitDlg();
    ~GCurveFitDlg() override;

    // After the view has built its controls and the preview graph (which
    // may be null when the graph is gone).
    void Initialize(void* window, SCurveFitDlgInfo* info, GUIGraph2D* previewGraph, bool curveFitMode);

    bool OnOK() override;
    void OnHelp() override;
    // Deletes every function model the dialog made.
    void OnCancel() override;
    void HandleHostedPageElementMouseEvent(const GXMouseEvent& event, GXPageElement* element) override;

    void OnAutomatic();
    void OnManual();
    void OnTryFit();
    void OnTimeOffset();
    void OnCreateColumn();
    void OnSpinUpDown(uint32_t row, bool up);
    void OnDelta(uint32_t row);
    void OnCoefficientEdited(uint32_t row);
    void OnAutoscale();
    void OnZoomIn();
    void OnZoomOut();

    // The equation list.
    void Refresh();
    void OnEquationScroll();
    void OnEquationRow(uint32_t row);
    void ShowSelectedEquation();
    void OnGeneralEquations();
    double GetPower() const;
    void OnPowerChanged();
    void OnDefineFunction();
    void OnDeleteFunction();

    uint32_t GetFirstRow() const { return firstRow; }
    uint32_t GetBuiltInCount() const { return builtInCount; }
    bool IsFitDone() const { return fitDone; }
    double GetIncrement(uint32_t row) const { return row < kRows ? increments[row] : 0.0; }
    const std::vector<cppstring>& GetEquationForms() const { return equationForms; }
    const std::vector<cppstring>& GetEquationNames() const { return equationNames; }
    GUIGraph2D* GetPreviewGraph() const { return previewGraph; }
    GFunctionModel* GetFunctionModelPtr() const;

private:
    void InitControlIDs();
    int32_t GetFunctionType() const;
    bool IsAutomaticFit() const;
    uint32_t CreateFunctionModel(int32_t type, double power);
    void ShowCoefficientRows(uint32_t count, const std::vector<cppstring>& labels);
    std::vector<double> ReadCoefficients() const;
    void UpdateFitTypeControls();
    void EquationChanged(bool keepEnabled);
    void CalculateFunction();
    void UpdateDialogAfterCalculation();
    void UpdateStatus();
    void UpdateEquationText();
    // The model's display equation, made again only when what it shows changed.
    const cppstring& DisplayEquation(const GFunctionModel& model);
    void RedrawPreview();
    cppstring ShortVariableName() const;
    uint32_t EquationCount() const;
    bool GetCheck(int id) const;

    void* window = nullptr;
    SCurveFitDlgInfo* info = nullptr;
    GUIGraph2D* previewGraph = nullptr;
    uint32_t builtInCount = 0;
    double increments[kRows] = {0, 0, 0, 0, 0, 0};
    uint32_t firstRow = 0;
    std::vector<cppstring> builtInForms;
    std::vector<cppstring> builtInNames;
    std::vector<cppstring> equationForms;
    std::vector<cppstring> equationNames;
    // What the list above was made from.
    bool listMade = false;
    std::vector<cppstring> listUserEquations, listUserDescriptions;
    cppstring listVariable;
    std::vector<int> fitTypeIDs;
    std::vector<int> coefValueIDs, coefNameIDs, coefUpIDs, coefDownIDs, coefDeltaIDs, equationRowIDs, descriptionIDs;
    bool fitDone = false;
    bool curveFitMode = true;
    // Every model made here, deleted again on Cancel, with the curve-fit
    // data set when the dialog made it; the document's modified flag as it was.
    std::vector<uint32_t> madeModelIDs;
    bool madeFitsDataSet = false;
    // What the shown equation was made from.
    struct ShownEquationKey
    {
        cppstring equation, variable;
        bool useOffset = false;
        double offset = 0.0;
        int32_t type = 0;
        double power = 0.0;
    };
    ShownEquationKey shownEquationKey;
    cppstring shownEquation;
    // The same with its plus signs spaced out.
    cppstring shownSpacedEquation;
    bool wasModified = false;
};

// Text of the equation with every "+" shown as " + " (also one inside a
// number such as 1e+05).
cppstring SpaceOutPlusSigns(const cppstring& text);

// Runs the dialog on the record: the full view, or the small one when the
// screen is small for 910 x 556.  True when the person confirmed and the
// box's fit is complete; Cancel and the window manager's close answer false
// and leave no model, box or trace behind (the record's box is then null).
// curveFitMode: the curve-fit command (automatic or manual fits); else the
// model command (coefficients as typed).
bool OSCurveFitDialog(SCurveFitDlgInfo* info, bool curveFitMode);

// Tests without a display: runs the logic as the view would (built on a
// host of controls with the preview graph) and answers the response, -5 for
// OK.  Without a runner such programs answer false.
typedef std::function<int(SCurveFitDlgInfo* info, bool curveFitMode, GCurveFitDlg& logic)> GCurveFitDialogRunner;
void SetCurveFitDialogRunner(GCurveFitDialogRunner runner);
