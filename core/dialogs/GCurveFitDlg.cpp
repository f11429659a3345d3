/*
 * Drives the curve fit dialog, and with fitMode off the model dialog, which uses the same controls
 * without automatic fitting. A temporary box, info->curveFit, refers by ID to a function model,
 * and the preview graph shows its trace. Choosing an equation goes through OnGeneralEquations and
 * EquationChanged; manual mode then runs on through OnTryFit, OnTimeOffset and CalculateFunction,
 * while automatic mode waits for OnTryFit to be called. fitDone is the switch on that path:
 * OnTimeOffset calculates only while it is set. Initialize must come first, and OnOK or OnCancel
 * settles what becomes of the box and the models made on the way.
 */
#include "core/dialogs/GCurveFitDlg.h"

#include <algorithm>
#include <cmath>

#include "core/analysis/GUIHelperDataCurveFit.h"
#include "core/app/GApplicationBrain.h"
#include "core/app/GDocument.h"
#include "core/data/GColumn.h"
#include "core/data/GDataSet.h"
#include "core/data/GDataWorld.h"
#include "core/dialogs/GCustomCurveFitDlg.h"
#include "core/dialogs/GDialogs.h"
#include "core/dialogs/GMessageBox.h"
#include "core/dialogs/GSetDeltaDlg.h"
#include "core/foundation/GAssert.h"
#include "core/foundation/GStringTable.h"
#include "core/foundation/GTextUtils.h"
#include "core/foundation/GUtils.h"
#include "core/graphs/GUIGraph2D.h"
#include "core/objects/GMessages.h"
#include "core/objects/GStdTypes.h"
#include "core/objects/GTemporaryObjects.h"
#include "core/pages/GXMouseEvent.h"
#include "core/resources/GHelpPages.h"
#include "core/resources/GPreferences.h"
#include "core/sources/GFunctionModel.h"

GStdObject* CreateUIObjectByType(int type, GStdObject* owner);

// Both values are static, so the next dialog opens with the equation and power of the last one.
// The equation index can outlive the list it was chosen from, which is why Initialize checks it.
uint32_t GCurveFitDlg::selectedEquation = 0;
double GCurveFitDlg::lastPower = 2.0;

namespace
{
constexpr const char* kCurveFitDlgFile = "GCurveFitDlg";

const cppstring& DialogKey(const wchar_t* key) { return GetKeptStringByKey(key); }

// The string-table index of the key; asserted.
uint32_t IndexOf(const wchar_t* key)
{
    const int32_t index = GetStringIndexByKey(key);
    OSAssert(index >= 0, kCurveFitDlgFile, "IndexOf", __LINE__);
    return index >= 0 ? uint32_t(index) : 0u;
}

bool TakesPower(int32_t type) { return type == kModelTypeFixedPower || type == kModelTypeInverseFixedPower; }

// A user-defined equation is stored in the generic variable; the model shows
// it in the fit's own variable, as the list does.
void ApplyUserEquation(GFunctionModel* model, const cppstring& generic, const cppstring& variable)
{
    model->SetCustomEquation(generic, DialogKey(L"IDSX_DEFAULT_EQ_VAR_SUB"));
    model->SetVariableName(variable);
}

}   // namespace

// Turns "a+b" into "a + b". It is meant for text without such spaces: applied twice, it would
// widen the gaps again.
cppstring SpaceOutPlusSigns(const cppstring& text) { return ReplaceAll(text, L"+", L" + "); }

GCurveFitDlg::GCurveFitDlg()
{
    // The second key marks the place just after the last built-in equation, so the difference of
    // the indexes is the count: 100 and 112 give twelve equations. Markers in the wrong order give
    // none.
    const uint32_t first = IndexOf(L"IDSX_EQ1");
    const uint32_t last = IndexOf(L"IDSX_LAST_EQU");
    builtInCount = last > first ? last - first : 0;
    InitControlIDs();
}

GCurveFitDlg::~GCurveFitDlg() = default;

// The control IDs of each kind must be consecutive, since row n is reached by adding n to the ID
// of row 0.
void GCurveFitDlg::InitControlIDs()
{
    for (uint32_t row = 0; row < kRows; ++row)
    {
        coefValueIDs.push_back(kCoefValue0ID + int(row));
        coefNameIDs.push_back(kCoefName0ID + int(row));
        coefUpIDs.push_back(kCoefUp0ID + int(row));
        coefDownIDs.push_back(kCoefDown0ID + int(row));
        coefDeltaIDs.push_back(kCoefDelta0ID + int(row));
        equationRowIDs.push_back(kEquation0ID + int(row));
        descriptionIDs.push_back(kDescription0ID + int(row));
    }
    OSAssert(equationRowIDs.size() == kRows && descriptionIDs.size() == kRows, kCurveFitDlgFile, "InitControlIDs", __LINE__);
}

bool GCurveFitDlg::GetCheck(int id) const
{
    bool checked = false;
    OSGetCheck(window, id, &checked);
    return checked;
}

// One index runs over both kinds of equation, the built-in ones first. With 12 built-in and 2 user
// equations the count is 14, and index 13 is user equation 1.
uint32_t GCurveFitDlg::EquationCount() const
{
    return builtInCount + uint32_t(info != nullptr ? info->userEquations.size() : 0);
}

cppstring GCurveFitDlg::ShortVariableName() const
{
    if (info != nullptr && info->curveFit != nullptr)
        return info->curveFit->GetShortVariableName();
    return DialogKey(L"IDSX_DEFAULT_EQ_VAR_SUB");
}

// The model is looked up by its ID at each call and no pointer is kept, so a deleted or replaced
// model is not held on to. Callers must be ready for null.
GFunctionModel* GCurveFitDlg::GetFunctionModelPtr() const
{
    OSAssert(info != nullptr, kCurveFitDlgFile, "GetFunctionModelPtr", __LINE__);
    if (info == nullptr || info->curveFit == nullptr)
        return nullptr;
    return GUIHelperDataCurveFit::GetFunctionModelPtrFromID(info->curveFit->mFunctionModelID);
}

// For a built-in equation the list index is the model type itself, so the order of the string
// table and the model type numbers must agree. Indexes from builtInCount on share the one user
// type.
int32_t GCurveFitDlg::GetFunctionType() const
{
    return selectedEquation < builtInCount ? int32_t(selectedEquation) : kUserFunctionType;
}

bool GCurveFitDlg::IsAutomaticFit() const { return curveFitMode && GetCheck(kAutomaticID); }

// Marks the graph for drawing and also invalidates the control that hosts it; without a graph the
// control alone is invalidated.
void GCurveFitDlg::RedrawPreview()
{
    if (previewGraph != nullptr)
    {
        previewGraph->SetNeedsRedraw();
        previewGraph->OS_XInvalidate();
    }
    OSInvalidateControl(window, kPreviewGraphID);
}

// --- Initialisation ------------------------------------------------------------------------------

void GCurveFitDlg::Initialize(void* view, SCurveFitDlgInfo* request, GUIGraph2D* preview, bool fitMode)
{
    // The window and mode are set before anything else, because the handlers called further down
    // read check boxes and curveFitMode.
    window = view;
    SetPlatformWindow(view);
    curveFitMode = fitMode;
    info = request;
    previewGraph = preview;
    OSAssert(info != nullptr, kCurveFitDlgFile, "Initialize", __LINE__);
    if (info == nullptr)
        return;
    OSSetDialogTitle(window, DialogKey(curveFitMode ? L"IDSX_CURVE_FIT_DIALOG_TITLE" : L"IDSX_MODEL_DIALOG_TITLE"));
    fitTypeIDs = {kAutomaticID, kManualID};
    OSSetCheck(window, kCreateColumnID, info->createColumn);
    OSSetCheck(window, kPlotColumnID, info->plotColumn);
    OSSetCheck(window, kShowFitID, info->showFit);
    // Called for its effect on visibility: the two dependent check boxes must match the state just
    // set.
    OnCreateColumn();
    OSSetControlText(window, kPowerID, ConvertRealToString(lastPower, 3, kRealFormatGeneral));
    OSSetControlText(window, kQualityValueID, cppstring());

    // Automatic fitting starts with nothing calculated, so OK stays off until a fit succeeds. In
    // the other case fitDone starts true, which lets the first pass through OnTimeOffset calculate
    // at once.
    if (info->allowAutomatic && curveFitMode)
    {
        OSSetCheck(window, kAutomaticID, true);
        fitDone = false;
        OSEnableControl(window, kOKID, false);
    }
    else
    {
        fitDone = true;
        OSEnableControl(window, kAutomaticID, false);
        OSSetCheck(window, kManualID, true);
        OSEnableControl(window, kTryFitID, false);
        OSEnableControl(window, kOKID, true);
    }

    // The modified state is taken before the box and model are made, so that OnCancel can give the
    // document back the state it had before the dialog.
    GApplicationBrain* brain = GetAppBrain();
    if (GDocument* document = brain != nullptr ? brain->GetDocument() : nullptr)
        wasModified = document->IsModified();
    GTemporaryObjects* holder = brain != nullptr ? brain->GetTemporaryObjects() : nullptr;
    OSAssert(holder != nullptr, kCurveFitDlgFile, "Initialize", __LINE__);
    if (holder == nullptr)
        return;
    GStdObject* made = CreateUIObjectByType(kStdTypePageHelperDataCurveFit, holder);
    info->curveFit = dynamic_cast<GUIHelperDataCurveFit*>(made);
    OSAssert(info->curveFit != nullptr, kCurveFitDlgFile, "Initialize", __LINE__);
    // An object of another type fails the cast and has not been attached to a parent yet, so it is
    // deleted here.
    if (info->curveFit == nullptr)
    {
        delete made;
        return;
    }
    GUIHelperDataCurveFit* box = info->curveFit;
    // A manual dialog (the model command among them) never fits automatically.
    box->SetFitType(IsAutomaticFit() ? 1 : 0);
    // The box hangs on the preview when there is one, otherwise on the temporary holder. OnOK
    // undoes both ties.
    if (previewGraph != nullptr)
        previewGraph->AddSubordinateObject(box);
    else
        holder->AppendChild(box);
    box->SetInitialBounds();
    box->SetSelected(true);
    if (previewGraph != nullptr)
    {
        const std::pair<double, double> range = previewGraph->GetFitRange(info->yColumnID);
        box->SetTraceAndRange(range.first, range.second, info->yColumnID);
    }

    // An earlier dialog may have ended on a user equation that this list does not have; the first
    // equation is then chosen.
    if (selectedEquation > EquationCount() - 1)
        selectedEquation = 0;
    // info->curveFit must be set by now, because the new model takes its variable name from the
    // box.
    box->mFunctionModelID = CreateFunctionModel(GetFunctionType(), lastPower);
    GPreferences* preferences = brain->GetPreferences();
    box->SetPrecision(preferences != nullptr ? preferences->DefaultFitPrecision : 4);
    box->SetPrecisionDecimal(preferences != nullptr && preferences->DefaultFitPrecisionDecimal);
    if (GFunctionModel* model = GetFunctionModelPtr())
    {
        model->SetVariableName(box->GetShortVariableName());
        ShowCoefficientRows(model->numCoefficients, model->GetCoefficientLabels());
    }

    // Forms and names are two runs of the string table in the same order, so one offset n serves
    // both. They are prepared once, and Refresh copies them whenever it has to rebuild the list.
    const uint32_t first = IndexOf(L"IDSX_EQ1");
    const uint32_t names = IndexOf(L"IDSX_NAME_EQ1");
    const cppstring variable = box->GetShortVariableName();
    builtInForms.clear();
    builtInNames.clear();
    listMade = false;
    for (uint32_t n = 0; n < builtInCount; ++n)
    {
        builtInForms.push_back(FormatEquationForDisplay(GetStringByIndex(first + n), variable));
        builtInNames.push_back(GetStringByIndex(names + n));
    }
    OSSetScrollRange(window, kEquationScrollID, 0, int(builtInForms.size() + info->userEquations.size()) - 1,
                     int(kRows));
    Refresh();
    if (GetNumberByKey(L"IDSX_CUREVFIT_TIME_OFFSET_ENABLED", 1.0) != 1.0)
        OSShowControl(window, kTimeOffsetID, false);
    // The order matters: the list is scrolled to the selection first, then the equation is given
    // to the model, and the time offset is applied last to a model that is already set up.
    ShowSelectedEquation();
    OnGeneralEquations();
    OnTimeOffset();
    if (!curveFitMode)
        for (int id : {int(kFitTypeLabelID), int(kAutomaticID), int(kManualID), int(kTryFitID), int(kQualityLabelID),
                       int(kQualityValueID)})
            OSShowControl(window, id, false);
    // The passes above may have changed the fit status, so the status text is written at the end.
    UpdateStatus();
}

// Adds a model for the selected equation to the data set that holds the fits and returns its ID,
// or 0 when the data set or the model cannot be had. Apart from the type, it reads
// selectedEquation, so that must already be valid.
uint32_t GCurveFitDlg::CreateFunctionModel(int32_t type, double power)
{
    GDataWorld* world = GetRequiredAccessToDataWorld();
    // This must be asked before the message below, after which the data set is expected to exist.
    // The flag tells OnCancel that the data set came with this dialog and may go with it.
    if (world != nullptr && world->GetDataSet(GetCurveFitDataSetName()) == nullptr)
        madeFitsDataSet = true;
    MessageToAppBrain(kMsgAddCurveFitModel, nullptr);
    OSAssert(world != nullptr, kCurveFitDlgFile, "CreateFunctionModel", __LINE__);
    GDataSet* fits = world != nullptr ? world->GetDataSet(GetCurveFitDataSetName()) : nullptr;
    OSAssert(fits != nullptr, kCurveFitDlgFile, "CreateFunctionModel", __LINE__);
    if (fits == nullptr)
        return 0;
    // A user-defined function is named by its description, or its equation
    // without one; no name past the built-in table is read.
    cppstring name;
    if (type == kUserFunctionType)
    {
        // User equations follow the built-in ones, so the index into info's lists is the rest:
        // selection 14 with 12 built-in equations is user equation 2.
        const size_t k = selectedEquation - builtInCount;
        name = k < info->userDescriptions.size() ? info->userDescriptions[k] : cppstring();
        if (name.empty() && k < info->userEquations.size())
            name = FormatEquationForDisplay(info->userEquations[k], ShortVariableName());
        if (name.empty())
            name = DialogKey(L"IDSX_FIT");
    }
    else
        name = GetStringByIndex(IndexOf(L"IDSX_NAME_EQ1") + selectedEquation);
    GFunctionModel* model = fits->AddNewFunctionModel(name);
    if (model == nullptr)
        return 0;
    // Each model made is noted so that OnCancel can delete it.
    madeModelIDs.push_back(model->GetID());
    cppstring variable = DialogKey(L"IDSX_DEFAULT_EQ_VAR_SUB");
    if (info != nullptr && info->curveFit != nullptr)
        variable = info->curveFit->GetShortVariableName();
    if (type == kUserFunctionType)
        ApplyUserEquation(model, info->userEquations[selectedEquation - builtInCount], variable);
    else
        model->SetModelByType(type, power, variable);
    return model->GetID();
}

// --- Fit type ------------------------------------------------------------------------------------

void GCurveFitDlg::OnAutomatic()
{
    // Choosing automatic calculates nothing yet. The old result no longer counts, so in a curve
    // fit OK goes off and the try button comes on.
    SetRadioButtonGroup(window, fitTypeIDs, kAutomaticID);
    fitDone = false;
    OSEnableControl(window, kOKID, !curveFitMode);
    OSEnableControl(window, kTryFitID, true);
    if (info != nullptr && info->curveFit != nullptr)
        info->curveFit->SetFitType(1);
    UpdateFitTypeControls();
}

void GCurveFitDlg::OnManual()
{
    // A radio set again toggles in the view: only a change is made.
    if (!GetCheck(kManualID) || GetCheck(kAutomaticID))
        SetRadioButtonGroup(window, fitTypeIDs, kManualID);
    if (info != nullptr && info->curveFit != nullptr)
        info->curveFit->SetFitType(0);
    UpdateFitTypeControls();
}

// Manual mode recalculates at once from the typed coefficients and needs no try button. Automatic
// mode instead clears the old trace and figure, which would otherwise look like the result of a
// fit not yet made.
void GCurveFitDlg::UpdateFitTypeControls()
{
    const bool automatic = curveFitMode && GetCheck(kAutomaticID);
    OSSetControlText(window, kQualityLabelID,
                     DialogKey(selectedEquation == 1 && automatic ? L"IDSX_CURVE_FIT_CORRELATION" : L"IDSX_CURVE_FIT_RMSE"));
    if (!automatic)
    {
        OSEnableControl(window, kTryFitID, false);
        OnTryFit();
        return;
    }
    if (previewGraph != nullptr && info != nullptr && info->curveFit != nullptr)
    {
        previewGraph->RemoveTrace(info->curveFit->mFunctionModelID);
        // The flag must follow the removal of the trace, so that the box does not count as having
        // one on the graph.
        info->curveFit->mFitTraceAdded = false;
        RedrawPreview();
    }
    OSSetControlText(window, kQualityValueID, cppstring());
}

// Brings the dialog in line with a new equation or power: manual mode recalculates, automatic mode
// drops the trace and waits. With keepEnabled false the entry cannot be used, and both OK and the
// try button end up off.
void GCurveFitDlg::EquationChanged(bool keepEnabled)
{
    const bool automatic = IsAutomaticFit();
    fitDone = false;
    // The figure of the previous fit does not belong to the new equation.
    OSSetControlText(window, kQualityValueID, cppstring());
    OSEnableControl(window, kOKID, !curveFitMode);
    // CalculateFunction, reached from here, sets the OK button by its result and so overrides the
    // line above.
    if (!automatic)
        OnTryFit();
    OSEnableControl(window, kTryFitID, automatic);
    if (automatic && previewGraph != nullptr && info != nullptr && info->curveFit != nullptr)
    {
        previewGraph->RemoveTrace(info->curveFit->mFunctionModelID);
        info->curveFit->mFitTraceAdded = false;
        RedrawPreview();
    }
    UpdateEquationText();
    // This stands last because the calculation above may have switched OK on again.
    if (!keepEnabled)
    {
        fitDone = false;
        OSEnableControl(window, kOKID, false);
        OSEnableControl(window, kTryFitID, false);
    }
}

// --- Coefficient rows ----------------------------------------------------------------------------

void GCurveFitDlg::ShowCoefficientRows(uint32_t count, const std::vector<cppstring>& labels)
{
    // A model with more coefficients than the dialog has rows shows only the first kRows of them.
    count = std::min(count, kRows);
    for (uint32_t row = 0; row < kRows; ++row)
    {
        const bool visible = row < count;
        // Every row is reset, hidden ones included: shown coefficients start at 1, hidden ones at
        // 0, and all steps at 0.1. Values typed for the previous equation are therefore lost.
        OSSetControlText(window, coefValueIDs[row], visible ? L"1" : L"0");
        OSShowControl(window, coefValueIDs[row], visible);
        OSShowControl(window, coefNameIDs[row], visible);
        OSSetControlText(window, coefNameIDs[row], visible && row < labels.size() ? labels[row] : cppstring());
        increments[row] = 0.1;
        OSShowControl(window, coefUpIDs[row], visible);
        OSShowControl(window, coefDownIDs[row], visible);
        OSShowControl(window, coefDeltaIDs[row], visible);
    }
}

// Reads as many fields as the model has coefficients, up to kRows. Unreadable text becomes a NaN
// rather than being skipped, so each later coefficient keeps its position.
std::vector<double> GCurveFitDlg::ReadCoefficients() const
{
    std::vector<double> coefficients;
    GFunctionModel* model = GetFunctionModelPtr();
    if (model == nullptr)
        return coefficients;
    const uint32_t count = std::min<uint32_t>(model->numCoefficients, kRows);
    for (uint32_t i = 0; i < count; ++i)
    {
        cppstring text;
        OSGetControlText(window, coefValueIDs[i], &text);
        double value = 0.0;
        coefficients.push_back(ParseReal(text, &value) ? value : std::nan(""));
    }
    return coefficients;
}

void GCurveFitDlg::OnSpinUpDown(uint32_t row, bool up)
{
    OSAssert(row < kRows, kCurveFitDlgFile, "OnSpinUpDown", __LINE__);
    if (row >= kRows)
        return;
    cppstring text;
    OSGetControlText(window, coefValueIDs[row], &text);
    double value = 0.0;
    if (!ParseReal(text, &value) || !std::isfinite(value))
        return;
    // With the starting step of 0.1, a value of 1 goes up to 1.1 or down to 0.9. The new value is
    // written as text because the calculation reads the coefficients back from the fields.
    value = up ? value + increments[row] : value - increments[row];
    OSSetControlText(window, coefValueIDs[row], ConvertRealToString(value, 3, kRealFormatGeneral));
    // The equation list stays as it is: the step redraws only the preview.
    OnManual();
}

// The step is handed over in a record and taken back only when the step dialog is accepted. It
// lasts until ShowCoefficientRows resets the rows.
void GCurveFitDlg::OnDelta(uint32_t row)
{
    GFunctionModel* model = GetFunctionModelPtr();
    OSAssert(row < kRows && model != nullptr, kCurveFitDlgFile, "OnDelta", __LINE__);
    if (row >= kRows || model == nullptr)
        return;
    const std::vector<cppstring> labels = model->GetCoefficientLabels();
    SetDeltaRecord record;
    record.coefficientName = row < labels.size() ? labels[row] : cppstring();
    record.delta = increments[row];
    if (OSSetDeltaDialog(&record))
        increments[row] = record.delta;
}

// A change counts only while the field has the focus. The dialog writes these fields itself after
// an automatic fit, and without this test that would switch the fit to manual.
void GCurveFitDlg::OnCoefficientEdited(uint32_t row)
{
    if (row >= kRows)
        return;
    bool focused = false;
    OSControlHasFocus(window, coefValueIDs[row], &focused);
    if (!focused)
        return;
    // Both buttons are set directly, so OnManual finds the group already right and does not set it
    // again.
    OSSetCheck(window, kManualID, true);
    OSSetCheck(window, kAutomaticID, false);
    Refresh();
    OnManual();
}

// --- Calculation ---------------------------------------------------------------------------------

void GCurveFitDlg::OnTryFit()
{
    // The path into a calculation for both modes; the state of the manual button decides which
    // kind the box performs.
    GFunctionModel* model = info != nullptr ? GetFunctionModelPtr() : nullptr;
    OSAssert(info != nullptr && info->curveFit != nullptr && model != nullptr, kCurveFitDlgFile, "OnTryFit", __LINE__);
    if (model == nullptr)
        return;
    // Status 2 is the working state, and its text is written before the calculation starts;
    // CalculateFunction writes the status again when it is through.
    info->curveFit->mFitStatus = 2;
    UpdateStatus();
    info->curveFit->SetFitType(GetCheck(kManualID) ? 0 : 1);
    // Here the flag is a request rather than a result: OnTimeOffset calculates only when it is
    // set, and CalculateFunction then replaces it with the real outcome.
    fitDone = true;
    OnTimeOffset();
}

// Works out the offset, shows it in the label of its check box and hands it to the model. It is
// also the last stage before a calculation, so it runs even when the offset is switched off.
void GCurveFitDlg::OnTimeOffset()
{
    OSAssert(info != nullptr, kCurveFitDlgFile, "OnTimeOffset", __LINE__);
    if (info == nullptr)
        return;
    const bool on = GetCheck(kTimeOffsetID);
    cppstring label = DialogKey(L"IDSX_CURVE_FIT_TIME_OFFSET_NO_VALUE");
    double offset = 0.0;
    if (on && previewGraph != nullptr)
    {
        GDataWorld* world = GetRequiredAccessToDataWorld();
        GColumn* xColumn = world != nullptr ? world->GetColumn(previewGraph->GetBaseColumnID()) : nullptr;
        OSAssert(xColumn != nullptr, kCurveFitDlgFile, "OnTimeOffset", __LINE__);
        // The offset is the left edge of the selection on the preview graph; without a selection
        // it stays 0.
        if (previewGraph->hasSelection)
            offset = previewGraph->selectionRect.left;
        // One digit more than the column's precision, at most 5: a precision of 2 gives 3 digits,
        // a precision of 7 gives 5. Without a column 1 digit is used.
        const int digits = std::min(xColumn != nullptr ? xColumn->GetPrecision() + 1 : 1, 5);
        const cppstring value = ConvertRealToString(offset, digits, kRealFormatFixed);
        label = ReplaceAll(DialogKey(L"IDSX_CURVE_FIT_TIME_OFFSET_VALUE"), DialogKey(L"IDSX_CUREVFIT_TIME_OFFSET_SUB"), value);
        label = ReplaceAll(label, DialogKey(L"IDSX_CURVE_FIT_TIME_OFFSET_VARIABLE"), ShortVariableName());
        label = ReplaceAll(label, DialogKey(L"IDSX_CUREVFIT_TIME_UNITS_SUB"),
                           xColumn != nullptr ? xColumn->GetUnits() : cppstring());
    }
    OSSetControlText(window, kTimeOffsetID, label);
    if (GFunctionModel* model = GetFunctionModelPtr())
    {
        // Offset and switch must be in the model before its name is made, because the displayed
        // equation depends on both.
        model->timeOffset = offset;
        model->useTimeOffset = on;
        // A user-defined function keeps the name of its description.
        if (GetFunctionType() != kUserFunctionType)
            model->SetName(DisplayEquation(*model), true);
        UpdateEquationText();
        if (fitDone)
            CalculateFunction();
    }
}

// Passes the coefficients and range to the box, and on a valid fit puts the trace on the preview.
// Its outcome decides fitDone and the OK button.
void GCurveFitDlg::CalculateFunction()
{
    const std::vector<double> coefficients = ReadCoefficients();
    GFunctionModel* model = GetFunctionModelPtr();
    OSAssert(model != nullptr, kCurveFitDlgFile, "CalculateFunction", __LINE__);
    if (model == nullptr)
        return;
    // The box works on the model's coefficients, so they are stored before the increments are set
    // up and the range is given.
    model->coefficients = coefficients;
    GUIHelperDataCurveFit* box = info->curveFit;
    box->InitializeParameterIncrements();
    if (previewGraph != nullptr)
    {
        const std::pair<double, double> range = previewGraph->GetFitRange(info->yColumnID);
        box->SetTraceAndRange(range.first, range.second, info->yColumnID);
    }
    // Validity is looked at only after the coefficients and range are in place, so it speaks of
    // the present input. Without a preview graph the result counts as not done.
    if (box->mFitValid && previewGraph != nullptr)
    {
        {
            // The fit was just computed on these data.
            StBoxNotListening quiet(box);
            box->AddFitTraceToGraph(previewGraph);
            previewGraph->AddTrace(box->mFunctionModelID, previewGraph->GetBaseColumnID());
        }
        UpdateDialogAfterCalculation();
        fitDone = true;
    }
    else
        fitDone = false;
    OSEnableControl(window, kOKID, fitDone);
    RedrawPreview();
    UpdateStatus();
}

// Called after a valid calculation. An automatic fit writes the coefficients it found into the
// fields, while in manual mode the fields hold the person's own input and are left alone.
void GCurveFitDlg::UpdateDialogAfterCalculation()
{
    const bool automatic = GetCheck(kAutomaticID);
    GUIHelperDataCurveFit* box = info->curveFit;
    if (automatic)
    {
        const std::vector<cppstring> strings = box->GetCoefficientStrings();
        GFunctionModel* model = GetFunctionModelPtr();
        OSAssert(model != nullptr && strings.size() == model->coefficients.size(), kCurveFitDlgFile,
                 "UpdateDialogAfterCalculation", __LINE__);
        for (size_t i = 0; i < strings.size() && i < kRows; ++i)
            OSSetControlText(window, coefValueIDs[i], strings[i]);
    }
    cppstring caption = DialogKey(L"IDSX_CURVE_FIT_RMSE");
    double value = box->mFitError;
    // The correlation is shown for function type 1 when fitted automatically; other cases show the
    // fit error. Caption and value are changed together so that they cannot disagree.
    if (GetFunctionType() == 1 && automatic)
    {
        caption = DialogKey(L"IDSX_CURVE_FIT_CORRELATION");
        value = box->mCorrelation;
    }
    OSSetControlText(window, kQualityLabelID, caption);
    OSSetControlText(window, kQualityValueID, ConvertRealToDisplayString(value, 6, false));
}

// Status 1 with a model status of 0 leaves the text empty. Any other model status is added to the
// index of the first error string: status 3 takes the string three places after it.
void GCurveFitDlg::UpdateStatus()
{
    if (info == nullptr || info->curveFit == nullptr)
        return;
    cppstring text;
    switch (info->curveFit->mFitStatus)
    {
    case 1:
        if (GFunctionModel* model = GetFunctionModelPtr())
            if (model->fitStatus != 0)
                text = ReplaceAll(DialogKey(L"IDSX_CURVEFIT_ERROR"), DialogKey(L"IDSX_CURVEFIT_ERROR_SUB"),
                                  GetStringByIndex(IndexOf(L"IDSX_CURVEFIT_ERROR0") + uint32_t(model->fitStatus)));
        break;
    case 2:
        text = DialogKey(L"IDSX_CURVEFIT_STATUS_WORKING");
        break;
    default:
        text = DialogKey(L"IDSX_CURVEFIT_DEFAULTSTATUS");
        break;
    }
    OSSetControlText(window, kStatusID, text);
}

// The model is the first source of the text. Without one, the form in the equation list is shown,
// or nothing when the selection lies past its end.
void GCurveFitDlg::UpdateEquationText()
{
    if (GFunctionModel* model = GetFunctionModelPtr())
    {
        // Called for its effect: it brings shownSpacedEquation, used in the next line, up to date.
        DisplayEquation(*model);
        OSSetControlText(window, kEquationTextID, shownSpacedEquation);
        return;
    }
    const cppstring text = selectedEquation < equationForms.size() ? equationForms[selectedEquation] : cppstring();
    OSSetControlText(window, kEquationTextID, SpaceOutPlusSigns(text));
}

// Keeps the last displayed equation and makes it again only when one of the inputs in the key has
// changed. A model property that comes to affect the text has to be added to the key, or the old
// text would stay.
const cppstring& GCurveFitDlg::DisplayEquation(const GFunctionModel& model)
{
    // The text shows the equation, its variable and the offset, not the
    // coefficients: a step of a coefficient leaves it as it was.
    ShownEquationKey& key = shownEquationKey;
    // An unused offset counts as 0, so a changed but switched-off offset does not rebuild the
    // text. The comparisons are written as "not equal to itself" tests, so a NaN power or offset
    // rebuilds it each time.
    const double offset = model.useTimeOffset ? model.timeOffset : 0.0;
    if (shownEquation.empty() || key.equation != model.GetEquationText() || key.variable != model.GetVariableName() ||
        key.useOffset != model.useTimeOffset || !(key.offset == offset) || key.type != model.GetModelType() ||
        !(key.power == model.power))
    {
        shownEquation = model.GetDisplayEquation(true, true);
        shownSpacedEquation = SpaceOutPlusSigns(shownEquation);
        key.equation = model.GetEquationText();
        key.variable = model.GetVariableName();
        key.useOffset = model.useTimeOffset;
        key.offset = offset;
        key.type = model.GetModelType();
        key.power = model.power;
    }
    return shownEquation;
}

// --- Preview graph and check boxes ---------------------------------------------------------------

void GCurveFitDlg::OnAutoscale()
{
    if (previewGraph == nullptr)
        return;
    GApplicationBrain* brain = GetAppBrain();
    GDocument* document = brain != nullptr ? brain->GetDocument() : nullptr;
    previewGraph->Autoscale(document != nullptr && document->GraphDisplayFlag ? 1 : 0, nullptr);
    RedrawPreview();
}

void GCurveFitDlg::OnZoomIn()
{
    if (previewGraph == nullptr)
        return;
    previewGraph->ZoomIn(true);
    RedrawPreview();
}

void GCurveFitDlg::OnZoomOut()
{
    if (previewGraph == nullptr)
        return;
    previewGraph->ZoomOut();
    RedrawPreview();
}

// The release of button 1 ends a drag on the preview, and the selection may have a new left edge
// by then. OnTimeOffset takes it over and recalculates if a fit is being shown.
void GCurveFitDlg::HandleHostedPageElementMouseEvent(const GXMouseEvent& event, GXPageElement*)
{
    if (event.button == 1 && !event.buttonDown)
        OnTimeOffset();
}

// Plotting the column and showing the fit make sense only for a created column. The boxes are
// hidden, not cleared, so their state comes back with them.
void GCurveFitDlg::OnCreateColumn()
{
    const bool on = GetCheck(kCreateColumnID);
    OSShowControl(window, kPlotColumnID, on);
    OSShowControl(window, kShowFitID, on);
}

// --- OK, Cancel, Help ----------------------------------------------------------------------------

bool GCurveFitDlg::OnOK()
{
    // OK needs a valid fit as well as a box; returning false keeps the dialog open with nothing
    // stored.
    OSAssert(info != nullptr && info->curveFit != nullptr && info->curveFit->mFitValid, kCurveFitDlgFile, "OnOK", __LINE__);
    if (info == nullptr || info->curveFit == nullptr || !info->curveFit->mFitValid)
        return false;
    const bool automatic = GetCheck(kAutomaticID);
    GFunctionModel* model = GetFunctionModelPtr();
    OSAssert(model != nullptr, kCurveFitDlgFile, "OnOK", __LINE__);
    if (model == nullptr)
        return false;
    // The question comes before anything changes: No leaves the dialog as it was.
    if (model->GetModelType() == kModelTypeSine && automatic)
    {
        // The second coefficient is tested against the spacing of the samples. Only an automatic
        // sine fit asks the question, since manual coefficients are the person's own choice.
        const std::vector<double> coefficients = model->coefficients;
        OSAssert(coefficients.size() >= 2, kCurveFitDlgFile, "OnOK", __LINE__);
        if (coefficients.size() >= 2 && IsSineFrequencyAboveNyquist(coefficients[1], info->sampleSpacing) &&
            !YesNo(DialogKey(L"IDSX_SIN_CURVEFIT_NYQUIST_FREQ_ERROR")))
            return false;
    }
    info->createColumn = GetCheck(kCreateColumnID);
    info->plotColumn = GetCheck(kPlotColumnID);
    info->showFit = GetCheck(kShowFitID);
    lastPower = GetPower();
    GApplicationBrain* brain = GetAppBrain();
    GTemporaryObjects* holder = brain != nullptr ? brain->GetTemporaryObjects() : nullptr;
    OSAssert(holder != nullptr, kCurveFitDlgFile, "OnOK", __LINE__);
    if (holder != nullptr)
    {
        // The box is taken out of the temporary holder but not deleted, as info->curveFit still
        // hands it to the caller. The loop goes on until the holder's list no longer contains this
        // pointer, even if it was listed more than once.
        const uint32_t id = info->curveFit->GetID();
        std::vector<GStdObject*>& children = holder->GetChildren();
        const GStdObject* box = info->curveFit;
        while (std::find(children.begin(), children.end(), box) != children.end())
            holder->RemoveChildByID(id);
    }
    // The box leaves the preview: its trace goes onto the real graph anew.
    // It keeps the fit the dialog shows rather than fit again.
    if (previewGraph != nullptr)
    {
        StBoxNotListening quiet(info->curveFit);
        previewGraph->RemoveTrace(info->curveFit->mFunctionModelID);
    }
    info->curveFit->mFitTraceAdded = false;
    // Zero ends the tie to the preview graph that Initialize made, leaving the box free to be
    // placed elsewhere.
    info->curveFit->SetSubordinateToID(0);
    // The models tried before the one kept are not wanted.
    const uint32_t kept = info->curveFit->mFunctionModelID;
    // The kept model is struck from the list of models to delete; the other IDs remain in it.
    madeModelIDs.erase(std::remove(madeModelIDs.begin(), madeModelIDs.end(), kept), madeModelIDs.end());
    return true;
}

void GCurveFitDlg::OnCancel()
{
    // The box goes with its models: it computes nothing more.
    StBoxNotListening quiet(info != nullptr ? info->curveFit : nullptr);
    // Each model is looked up again by ID, so one that has already gone is skipped. Its trace is
    // removed before the model is deleted, while the ID still leads to something.
    for (uint32_t id : madeModelIDs)
        if (GFunctionModel* model = GUIHelperDataCurveFit::GetFunctionModelPtrFromID(id))
        {
            if (previewGraph != nullptr)
                previewGraph->RemoveTrace(id);
            if (GStdObject* parent = model->GetParent())
                parent->DeleteChildByID(id);
        }
    madeModelIDs.clear();
    // The box's model has just been deleted, so the ID is cleared to keep later lookups from
    // searching for it.
    if (info != nullptr && info->curveFit != nullptr)
        info->curveFit->mFunctionModelID = 0;
    GDataWorld* world = GetRequiredAccessToDataWorld();
    GDataSet* fits = world != nullptr ? world->GetDataSet(GetCurveFitDataSetName()) : nullptr;
    // The data set goes only if this dialog caused it to be made and nothing is left in it; models
    // from elsewhere keep it alive.
    if (madeFitsDataSet && fits != nullptr && fits->GetChildren().empty())
    {
        // The ID is copied because the message is sent after the object has been deleted.
        uint32_t id = fits->GetID();
        world->RemoveChildByID(id);
        delete fits;
        MessageToAppBrain(kMsgDataSetDeletedOrCleared, &id);
    }
    madeFitsDataSet = false;
    GApplicationBrain* brain = GetAppBrain();
    // This comes last, since the deletions above are changes to the document too and may mark it
    // as modified.
    if (GDocument* document = brain != nullptr ? brain->GetDocument() : nullptr)
        document->SetModified(wasModified);
}

void GCurveFitDlg::OnHelp() { OSDisplayHTMLHelpPage(kHelpPage); }

// --- The equation list ---------------------------------------------------------------------------

void GCurveFitDlg::Refresh()
{
    OSAssert(info->userEquations.size() == info->userDescriptions.size(), kCurveFitDlgFile, "Refresh", __LINE__);
    const cppstring variable = ShortVariableName();
    // The list is made again only when the user functions or the variable changed.
    if (!listMade || listUserEquations != info->userEquations ||
        listUserDescriptions != info->userDescriptions || listVariable != variable)
    {
        equationForms = builtInForms;
        equationNames = builtInNames;
        // The shorter list sets the number, so forms and names stay parallel even if the two user
        // lists differ in length.
        const size_t users = std::min(info->userEquations.size(), info->userDescriptions.size());
        for (size_t k = 0; k < users; ++k)
        {
            equationForms.push_back(FormatEquationForDisplay(info->userEquations[k], variable));
            equationNames.push_back(info->userDescriptions[k]);
        }
        // Copies of the inputs are kept for the comparison above, which lets scrolling and
        // selecting reuse the finished list.
        listUserEquations = info->userEquations;
        listUserDescriptions = info->userDescriptions;
        listVariable = variable;
        listMade = true;
    }
    for (uint32_t row = 0; row < kRows; ++row)
    {
        // A row shows the equation that lies its own number below the first: with firstRow 5, row
        // 2 shows equation 7. Rows past the end of the list are hidden.
        const uint32_t d = firstRow + row;
        const bool visible = d < equationForms.size();
        if (visible)
        {
            OSSetControlText(window, equationRowIDs[row], equationForms[d]);
            // The check is written only when it has to change, as setting a radio again can toggle
            // it in the view.
            if (GetCheck(equationRowIDs[row]) != (d == selectedEquation))
                OSSetCheck(window, equationRowIDs[row], d == selectedEquation);
            OSSetControlText(window, descriptionIDs[row], equationNames[d]);
        }
        OSShowControl(window, equationRowIDs[row], visible);
        OSShowControl(window, descriptionIDs[row], visible);
    }
    RedrawPreview();
}

void GCurveFitDlg::OnEquationScroll()
{
    int position = 0;
    OSGetScrollPosition(window, kEquationScrollID, &position);
    // The scroll position is the index of the equation in the top row; a negative one counts as
    // the top of the list.
    firstRow = position > 0 ? uint32_t(position) : 0u;
    Refresh();
}

// Rows count from the scrolled position. A click past the last equation is ignored, and so the
// selection keeps to the list.
void GCurveFitDlg::OnEquationRow(uint32_t row)
{
    if (firstRow + row >= EquationCount())
        return;
    selectedEquation = firstRow + row;
    Refresh();
    OnGeneralEquations();
}

void GCurveFitDlg::ShowSelectedEquation()
{
    // The selected equation goes to the top row unless that would leave empty rows at the end.
    // With 20 equations and 8 rows the limit is 12, so equation 15 appears in the fourth row.
    firstRow = selectedEquation;
    const uint32_t limit = EquationCount() - kRows;
    if (firstRow > limit)
        firstRow = limit;
    // Fewer equations than rows: the list starts at the top.
    if (EquationCount() < kRows)
        firstRow = 0;
    OSSetScrollPosition(window, kEquationScrollID, int(firstRow));
    Refresh();
}

// Applies the selected equation to the existing model: its form or type, its name and a fresh set
// of coefficient rows. The model is reused rather than made anew, so its ID stays the same as the
// person browses the list.
void GCurveFitDlg::OnGeneralEquations()
{
    const int32_t type = GetFunctionType();
    OSShowControl(window, kPowerID, false);
    OSShowControl(window, kPowerLabelID, false);
    cppstring name;
    GFunctionModel* model = GetFunctionModelPtr();
    const cppstring variable = ShortVariableName();
    if (type == kUserFunctionType)
    {
        const size_t k = selectedEquation - builtInCount;
        OSAssert(k < info->userEquations.size(), kCurveFitDlgFile, "OnGeneralEquations", __LINE__);
        if (k >= info->userEquations.size())
            return;
        // The stored form uses the generic variable, so the fit's own variable has to be passed
        // along for display.
        if (model != nullptr)
            ApplyUserEquation(model, info->userEquations[k], variable);
        // Named by its description, or its equation without one.
        name = k < info->userDescriptions.size() ? info->userDescriptions[k] : cppstring();
        if (name.empty())
            name = FormatEquationForDisplay(info->userEquations[k], variable);
        OSEnableControl(window, kDeleteFunctionID, true);
    }
    else
    {
        name = FormatEquationForDisplay(GetStringByIndex(IndexOf(L"IDSX_EQ1") + uint32_t(type)), variable);
        // The power field is hidden at the start and shown for the two fixed-power types, with its
        // text selected so that typing replaces it.
        if (TakesPower(type))
        {
            OSShowControl(window, kPowerID, true);
            OSShowControl(window, kPowerLabelID, true);
            OSSetEditSelection(window, kPowerID, 0, -1);
            OSSetFocus(window, kPowerID);
        }
        OSSetControlText(window, kQualityLabelID,
                         DialogKey(type == 1 && IsAutomaticFit() ? L"IDSX_CURVE_FIT_CORRELATION" : L"IDSX_CURVE_FIT_RMSE"));
        // The power is passed for each built-in type; the text of the field is read even while the
        // field is hidden.
        if (model != nullptr)
            info->curveFit->SetFunctionType(type, GetPower());
        OSEnableControl(window, kDeleteFunctionID, false);
    }
    if (model != nullptr)
    {
        if (name.empty())
            name = DialogKey(L"IDSX_FIT");
        model->SetName(name, true);
        model->SetShortName(DialogKey(L"IDSX_FIT"));
        // The number of coefficients may differ from the previous equation, so the rows are set up
        // before EquationChanged, which in manual mode reads them at once.
        ShowCoefficientRows(model->numCoefficients, model->GetCoefficientLabels());
    }
    EquationChanged(true);
}

// Text that is not a number gives NaN, which callers can tell from a real power by testing whether
// it is finite.
double GCurveFitDlg::GetPower() const
{
    cppstring text;
    OSGetControlText(window, kPowerID, &text);
    double value = 0.0;
    return ParseReal(text, &value) ? value : std::nan("");
}

// Text written by the dialog itself is ignored through the focus test. For a power equation, keep
// becomes true again only when the entry is a finite number; until then OK and the try button stay
// off.
void GCurveFitDlg::OnPowerChanged()
{
    bool focused = false;
    OSControlHasFocus(window, kPowerID, &focused);
    if (!focused)
        return;
    const int32_t type = GetFunctionType();
    const double power = GetPower();
    bool keep = true;
    if (TakesPower(type))
    {
        keep = false;
        if (std::isfinite(power))
        {
            fitDone = false;
            OSEnableControl(window, kOKID, !curveFitMode);
            OSEnableControl(window, kTryFitID, true);
            if (GFunctionModel* model = GetFunctionModelPtr())
            {
                // The model takes the new power before the rows are reset and EquationChanged
                // recalculates, so the trace is drawn with the new power.
                info->curveFit->SetFunctionType(type, power);
                ShowCoefficientRows(model->numCoefficients, model->GetCoefficientLabels());
            }
            keep = true;
        }
    }
    EquationChanged(keep);
}

void GCurveFitDlg::OnDefineFunction()
{
    const cppstring variable = ShortVariableName();
    SCustomCurveFitDlgInfo record;
    // The editor starts from the selected equation, placed behind the function form written in the
    // fit's variable. A built-in equation can thus serve as the start of a new one.
    record.equation = ReplaceAll(DialogKey(L"IDSX_FUCNTION_FORM"), DialogKey(L"IDSX_FUCNTION_FORM_SUB"), variable) +
                      (selectedEquation < equationForms.size() ? equationForms[selectedEquation] : cppstring());
    record.variableName = variable;
    record.description = selectedEquation < equationNames.size() ? equationNames[selectedEquation] : cppstring();
    if (!OSCustomCurveFitDialog(record))
        return;
    if (info->curveFit != nullptr)
    {
        // The entry is stored with the generic variable, so it can be shown again in a fit with
        // another variable. The display form is made only to compare it with the list.
        const cppstring generic = MakeGenericEquation(record.equation, variable);
        const cppstring display = FormatEquationForDisplay(generic, variable);
        bool found = false;
        for (size_t i = 0; i < equationForms.size() && i < equationNames.size(); ++i)
            if (equationForms[i] == display && equationNames[i] == record.description)
            {
                selectedEquation = uint32_t(i);
                found = true;
                break;
            }
        if (!found)
        {
            // Both lists grow together, because Refresh and the delete command expect equation k
            // and description k to belong to each other.
            info->userEquations.push_back(generic);
            info->userDescriptions.push_back(record.description);
            OSSetScrollRange(window, kEquationScrollID, 0, int(EquationCount()) - 1, int(kRows));
            Refresh();
            selectedEquation = EquationCount() - 1;
        }
    }
    ShowSelectedEquation();
    OnGeneralEquations();
}

// Built-in equations cannot be deleted. For a user equation its position in info's lists is the
// selection less builtInCount: 13 with 12 built-in equations removes entry 1 from both.
void GCurveFitDlg::OnDeleteFunction()
{
    if (selectedEquation < builtInCount)
        return;
    OSAssert(selectedEquation != 0, kCurveFitDlgFile, "OnDeleteFunction", __LINE__);
    const size_t k = selectedEquation - builtInCount;
    if (k >= info->userEquations.size())
        return;
    info->userEquations.erase(info->userEquations.begin() + std::ptrdiff_t(k));
    if (k < info->userDescriptions.size())
        info->userDescriptions.erase(info->userDescriptions.begin() + std::ptrdiff_t(k));
    // The scroll range is shortened along with the list, or it would allow a position past the new
    // end.
    OSSetScrollRange(window, kEquationScrollID, 0, int(builtInForms.size() + info->userEquations.size()) - 1,
                     int(kRows));
    Refresh();
    // The selection moves to the equation before the deleted one, so removing the first user
    // function selects the last built-in one. The two calls that follow scroll to it and give it
    // to the model.
    selectedEquation = selectedEquation - 1;
    ShowSelectedEquation();
    OnGeneralEquations();
}
