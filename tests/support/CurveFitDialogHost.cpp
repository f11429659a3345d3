/*
 * Builds the curve fit dialog on a headless host and lets scripts work it in place of a person.
 * Each control's change handler passes on to the dialog logic, which reads and updates the same
 * host. ScriptedCurveFitDialog installs a runner that builds one such host per opening, hands it
 * to the next script and returns the response. The scripts act only through the host's controls,
 * so they take the same path through the handlers as a user's clicks.
 */
#include "tests/support/CurveFitDialogHost.h"

#include "core/pages/GPreviewGraphs.h"

namespace
{
using Kind = HeadlessDialog::Kind;
typedef GCurveFitDlg L;
constexpr int kEquationGroup = 1;
constexpr int kFitTypeGroup = 2;
}   // namespace

CurveFitDialogHost::CurveFitDialogHost(SCurveFitDlgInfo* info, bool curveFitMode, GCurveFitDlg& dialog, bool small)
    : logic(dialog)
{
    // Row r of each control family has the family's first ID plus r, so those IDs must be
    // consecutive for kRows rows. The handlers capture row by value because they run after the
    // loop has ended.
    for (uint32_t row = 0; row < L::kRows; ++row)
    {
        const int r = int(row);
        host.Add(L::kDescription0ID + r, Kind::kLabel, L"runtime (descriptions)");
        host.Add(L::kCoefValue0ID + r, Kind::kEntry);
        host.Add(L::kCoefName0ID + r, Kind::kLabel);
        host.Add(L::kCoefUp0ID + r, Kind::kButton);
        host.Add(L::kCoefDown0ID + r, Kind::kButton);
        host.Add(L::kCoefDelta0ID + r, Kind::kButton);
        host.OnChange(L::kCoefValue0ID + r, [this, row] { logic.OnCoefficientEdited(row); });
        host.OnChange(L::kCoefUp0ID + r, [this, row] { logic.OnSpinUpDown(row, true); });
        host.OnChange(L::kCoefDown0ID + r, [this, row] { logic.OnSpinUpDown(row, false); });
        host.OnChange(L::kCoefDelta0ID + r, [this, row] { logic.OnDelta(row); });
    }
    host.AddHiddenRadio(kEquationGroup);
    for (uint32_t row = 0; row < L::kRows; ++row)
    {
        const int id = L::kEquation0ID + int(row);
        host.AddRadio(id, kEquationGroup, L"runtime (Equations)");
        // Only the row that is now on selects an equation; a row being switched off is ignored.
        host.OnChange(id, [this, row, id] {
            if (host.Get(id).active)
                logic.OnEquationRow(row);
        });
    }
    host.AddHiddenRadio(kFitTypeGroup);
    host.AddRadio(L::kAutomaticID, kFitTypeGroup, L"Automatic");
    host.AddRadio(L::kManualID, kFitTypeGroup, L"Manual");
    host.OnChange(L::kAutomaticID, [this] {
        if (host.Get(L::kAutomaticID).active)
            logic.OnAutomatic();
    });
    host.OnChange(L::kManualID, [this] {
        if (host.Get(L::kManualID).active)
            logic.OnManual();
    });
    for (int id : {int(L::kZoomInID), int(L::kZoomOutID), int(L::kAutoscaleID), int(L::kDefineFunctionID),
                   int(L::kDeleteFunctionID), int(L::kTryFitID), int(L::kOKID), int(L::kCancelID), int(L::kHelpID)})
        host.Add(id, Kind::kButton);
    host.Add(L::kPreviewGraphID, Kind::kOther);
    host.Add(L::kEquationScrollID, Kind::kScrollbar);
    host.Add(L::kTimeOffsetID, Kind::kTriState, L"_Time Offset (runtime)");
    host.Add(L::kPowerLabelID, Kind::kLabel, L"Power:");
    host.Add(L::kPowerID, Kind::kEntry);
    host.Add(L::kFitTypeLabelID, Kind::kLabel, L"Fit Type:");
    host.Add(L::kCreateColumnID, Kind::kTriState);
    host.Add(L::kPlotColumnID, Kind::kTriState);
    host.Add(L::kShowFitID, Kind::kTriState);
    if (!small)
    {
        host.Add(L::kEquationTextID, Kind::kLabel, L"runtime -- equation");
        host.Add(L::kQualityValueID, Kind::kLabel, L"0.0");
        host.Add(L::kQualityLabelID, Kind::kLabel, L"Error (RMSE):");
        host.Add(L::kStatusID, Kind::kLabel, L"Status RUNTIME");
    }
    host.OnChange(L::kZoomInID, [this] { logic.OnZoomIn(); });
    host.OnChange(L::kZoomOutID, [this] { logic.OnZoomOut(); });
    host.OnChange(L::kAutoscaleID, [this] { logic.OnAutoscale(); });
    host.OnChange(L::kDefineFunctionID, [this] { logic.OnDefineFunction(); });
    host.OnChange(L::kDeleteFunctionID, [this] { logic.OnDeleteFunction(); });
    host.OnChange(L::kTryFitID, [this] { logic.OnTryFit(); });
    // The dialog ends only when the logic accepts; otherwise it stays open with no response set
    // here.
    host.OnChange(L::kOKID, [this] {
        if (logic.OnOK())
            host.EndDialog(true);
    });
    host.OnChange(L::kCancelID, [this] { host.EndDialog(false); });
    host.OnChange(L::kHelpID, [this] { logic.OnHelp(); });
    host.OnChange(L::kEquationScrollID, [this] { logic.OnEquationScroll(); });
    host.OnChange(L::kTimeOffsetID, [this] { logic.OnTimeOffset(); });
    host.OnChange(L::kPowerID, [this] { logic.OnPowerChanged(); });
    host.OnChange(L::kCreateColumnID, [this] { logic.OnCreateColumn(); });

    // The floating divisor keeps the fractions: the full size gives about 7.58 by 3.42, the small
    // one about 6.11 by 2.53.
    const GRealRect bounds(0.0, 0.0, (small ? 440 : 546) / 72.0, (small ? 182 : 246) / 72.0);
    // Initialize takes the preview, so the graph is made first and receives logic's address before
    // logic is initialized. Without info no graph is created.
    if (info != nullptr)
        preview = CreatePreviewGraph(info->graphID, info->yColumnID, info->onRightAxis, bounds, nullptr, &logic);
    logic.Initialize(host.GetPlatformWindow(), info, preview, curveFitMode);
}

CurveFitDialogHost::~CurveFitDialogHost() = default;

void CurveFitDialogHost::Type(int id, const cppstring& text)
{
    host.focused = id;
    host.UserType(id, text);
}

// Scrolls only when the equation is outside the shown rows, and then just far enough to make it
// the last row. If kRows were 5, index 7 would scroll to first row 3 and click row 4; an index
// below kRows scrolls to 0.
void CurveFitDialogHost::ChooseEquation(uint32_t index)
{
    const uint32_t first = index >= L::kRows ? index - (L::kRows - 1) : 0;
    if (index < logic.GetFirstRow() || index >= logic.GetFirstRow() + L::kRows)
        host.UserScroll(L::kEquationScrollID, int(first));
    // The first row is asked for again because the scroll may have moved it.
    Click(L::kEquation0ID + int(index - logic.GetFirstRow()));
}

ScriptedCurveFitDialog::ScriptedCurveFitDialog(std::vector<Script> scripts, bool small)
    : fScripts(std::move(scripts)), fSmall(small)
{
    // The runner keeps this object's address, so the object must not move while it is installed.
    SetCurveFitDialogRunner([this](SCurveFitDlgInfo* info, bool mode, GCurveFitDlg& logic) {
        const size_t index = size_t(fOpened++);
        CurveFitDialogHost dialog(info, mode, logic, fSmall);
        // An opening beyond the list, or one with an empty script, gets no input; a response of 0
        // is returned as -6.
        if (index < fScripts.size() && fScripts[index])
            fScripts[index](dialog);
        return dialog.Response() == 0 ? -6 : dialog.Response();
    });
}

// Puts in an empty runner, not the one that was there before, so these objects do not nest.
ScriptedCurveFitDialog::~ScriptedCurveFitDialog() { SetCurveFitDialogRunner(GCurveFitDialogRunner()); }

ScriptedCurveFitDialog::Script FitAndConfirm(uint32_t equation)
{
    return [equation](CurveFitDialogHost& dialog) {
        dialog.ChooseEquation(equation);
        // The equation is chosen first, since the button's state is read after that choice; a
        // hidden or disabled button is passed over.
        if (dialog.Visible(L::kTryFitID) && dialog.Enabled(L::kTryFitID))
            dialog.Click(L::kTryFitID);
        dialog.Click(L::kOKID);
    };
}

ScriptedCurveFitDialog::Script CancelCurveFit()
{
    return [](CurveFitDialogHost& dialog) { dialog.Click(L::kCancelID); };
}
