/*
 * Lets the person pick one of a graph's curve fits and a Y value, and shows at once the X where
 * the fit reaches it. The list row is the key to everything else: it gives the fit, the fit gives
 * the trace column, and the graph gives the base column. Changes of fit or value pass through
 * OnValue0, which recalculates the result and enables or disables OK. Objects are kept as IDs and
 * looked up again at each use, so one that can no longer be found yields null or 0 instead of a
 * stale pointer.
 */
#include "core/dialogs/GHelperInterpCalcOptionsDlg.h"

#include <cmath>

#include "core/analysis/GUIHelperDataCurveFit.h"
#include "core/analysis/GUIHelperDataInterpCalc.h"
#include "core/data/GColumn.h"
#include "core/dialogs/GDialogs.h"
#include "core/pages/GOptionDialogs.h"
#include "core/foundation/GStringTable.h"
#include "core/foundation/GTextUtils.h"
#include "core/graphs/GUIGraph2D.h"
#include "core/objects/GStdTypes.h"
#include "core/resources/GHelpPages.h"

GHelperInterpCalcOptionsDlg::~GHelperInterpCalcOptionsDlg() = default;

// Null when there is no record or when the ID does not lead to a 2D graph; callers have to test
// for it.
GUIGraph2D* GHelperInterpCalcOptionsDlg::Graph() const
{
    return fOptions != nullptr ? dynamic_cast<GUIGraph2D*>(FindObjectByID(fOptions->graphID)) : nullptr;
}

// Fits without a function model are left out, because there is no curve to search for an X.
std::vector<uint32_t> GHelperInterpCalcOptionsDlg::FitIDs() const
{
    std::vector<uint32_t> ids;
    if (GUIGraph2D* graph = Graph())
        for (uint32_t id : graph->GetSubordinateIDs(kStdTypePageHelperDataCurveFit))
        {
            auto* fit = dynamic_cast<GUIHelperDataCurveFit*>(FindObjectByID(id));
            if (fit != nullptr && fit->GetFunctionModel() != nullptr)
                ids.push_back(id);
        }
    return ids;
}

uint32_t GHelperInterpCalcOptionsDlg::SelectedFitID()
{
    int row = -1;
    OSGetListSelection(fPlatformWindow, kFitListID, &row);
    // Row -1, or a row beyond the stored IDs, gives 0. The row is only meaningful while fFitIDs
    // matches the list order set up in Initialize.
    return row >= 0 && size_t(row) < fFitIDs.size() ? fFitIDs[size_t(row)] : 0;
}

uint32_t GHelperInterpCalcOptionsDlg::GetTraceID()
{
    auto* fit = dynamic_cast<GUIHelperDataCurveFit*>(FindObjectByID(SelectedFitID()));
    // Looks the column up rather than returning traceColumnID directly, so an ID that no longer
    // leads to a column comes back as 0.
    auto* column = fit != nullptr ? dynamic_cast<GColumn*>(FindObjectByID(fit->traceColumnID)) : nullptr;
    return column != nullptr ? column->GetID() : 0;
}

uint32_t GHelperInterpCalcOptionsDlg::GetBaseID()
{
    const uint32_t trace = GetTraceID();
    GUIGraph2D* graph = Graph();
    return trace != 0 && graph != nullptr ? graph->GetBaseColumnForY(trace) : 0;
}

void GHelperInterpCalcOptionsDlg::Initialize(void* view, SGUIHelperDataInterpCalcDlgOptions* options)
{
    fPlatformWindow = view;
    fOptions = options;
    // The dialog object can be initialized again, so the edit and result state of an earlier run
    // is dropped, even when the new record is null.
    fValueEdited = false;
    fResultShown = false;
    fFitIDs.clear();
    if (fOptions == nullptr)
        return;
    fFitIDs = FitIDs();
    std::vector<cppstring> names;
    int selected = -1;
    for (uint32_t id : fFitIDs)
    {
        // Before the push, names.size() is the row this fit will get. With fits 40, 52 and 61 and
        // a linked fit of 52, selected becomes 1.
        if (id == fOptions->curveFitHelperID)
            selected = int(names.size());
        // The unchecked cast relies on FitIDs having just confirmed the type of each ID.
        names.push_back(static_cast<GUIHelperDataCurveFit*>(FindObjectByID(id))->GetCurveFitAndColumnDisplayName());
    }
    // Chosen by row: two fits of one column may share their name.
    OSSetListItems(fPlatformWindow, kFitListID, names, cppstring(), -1);
    // Must precede FillRows and OnValue0, which both find the fit through the selected row.
    OSSetListSelection(fPlatformWindow, kFitListID, selected);
    // A calculator linked to none of the graph's fits opens empty.
    if (selected < 0)
    {
        for (int id : {int(kTraceNameID), int(kTraceUnitsID), int(kBaseNameID), int(kBaseUnitsID)})
            OSSetControlText(fPlatformWindow, id, cppstring());
        ShowResult(cppstring());
    }
    FillRows(&fOptions->value);
    OnValue0();
}

// A null value means "use the trace column's latest value", so the entry is rewritten in either
// case. If no trace column is found, the trace row and the entry keep their text.
void GHelperInterpCalcOptionsDlg::FillRows(const double* value)
{
    if (auto* trace = dynamic_cast<GColumn*>(FindObjectByID(GetTraceID())))
    {
        OSSetControlText(fPlatformWindow, kTraceNameID, trace->GetSpacedFullName());
        const double shown = value != nullptr ? *value : trace->GetCachedValue();
        // Shows one digit more than the column's own precision, so a precision of 2 gives 3. A
        // value that is not finite leaves the entry empty.
        OSSetControlText(fPlatformWindow, kValueID,
                         std::isfinite(shown) ? ConvertRealToDisplayString(shown, trace->GetPrecision() + 1,
                                                                           trace->GetPrecisionDecimal())
                                              : cppstring());
        OSSetControlText(fPlatformWindow, kTraceUnitsID, trace->GetUnits());
    }
    if (auto* base = dynamic_cast<GColumn*>(FindObjectByID(GetBaseID())))
    {
        OSSetControlText(fPlatformWindow, kBaseNameID, base->GetSpacedFullName());
        // A time-of-day column shows no units.
        OSSetControlText(fPlatformWindow, kBaseUnitsID, base->IsTimeOfDay() ? cppstring() : base->GetUnits());
    }
    else
    {
        // A trace plotted against no column: the result has no units.
        OSSetControlText(fPlatformWindow, kBaseNameID, cppstring());
        OSSetControlText(fPlatformWindow, kBaseUnitsID, cppstring());
    }
}

// The flag has to be set before OnValue0, which otherwise calculates from the stored value and
// ignores the typed text.
void GHelperInterpCalcOptionsDlg::OnValueEdited()
{
    fValueEdited = true;
    OnValue0();
}

void GHelperInterpCalcOptionsDlg::ShowResult(const cppstring& text)
{
    // fResultShown makes the first call write even when the text equals fShownResult, as an empty
    // text does at the start. After that, equal text is skipped.
    if (fResultShown && text == fShownResult)
        return;
    OSSetControlText(fPlatformWindow, kResultID, text);
    fShownResult = text;
    fResultShown = true;
}

void GHelperInterpCalcOptionsDlg::OnValue0()
{
    if (fOptions == nullptr)
        return;
    const uint32_t fitID = SelectedFitID();
    auto* fit = dynamic_cast<GUIHelperDataCurveFit*>(FindObjectByID(fitID));
    // With no usable fit there is nothing to calculate or accept, so the result is emptied and OK
    // disabled.
    if (fit == nullptr)
    {
        ShowResult(cppstring());
        OSEnableControl(fPlatformWindow, kDialogOKControl, false);
        return;
    }
    cppstring text;
    OSGetControlText(fPlatformWindow, kValueID, &text);
    // An untouched entry stands for the stored value exactly.
    const double value = fValueEdited ? ConvertStringToReal(text) : fOptions->value;
    cppstring result;
    GUIGraph2D* graph = Graph();
    // Without a model or a graph the search has nothing to show.
    if (std::isfinite(value) && graph != nullptr && fit->GetFunctionModel() != nullptr)
    {
        const uint32_t traceID = fit->traceColumnID;
        // The rows beside show the base column's name and units: the result
        // is the X alone, formatted like that column.
        const double x = GUIHelperDataInterpCalc::CalculateFromFunctionModel(
            nullptr, traceID, fitID, graph, value, fOptions->rangeStart, fOptions->rangeEnd);
        // An ID of 0 means the trace has no base column, which is a valid case. A nonzero ID that
        // does not lead to a column is treated like a failed search and shows the bad-value text.
        const uint32_t baseID = graph->GetBaseColumnForY(traceID);
        auto* base = baseID != 0 ? dynamic_cast<GColumn*>(FindObjectByID(baseID)) : nullptr;
        if (!std::isfinite(x) || (baseID != 0 && base == nullptr))
            result = GetStringByKey(L"IDSX_INTERPCALC_BAD_VALUE");
        else if (base != nullptr)
            result = GUIHelperDataInterpCalc::FormatFoundX(x, base);
        else
            // No base column: the X in the general form.
            result = ConvertRealToString(x, 12, kRealFormatGeneral);
    }
    ShowResult(result);
    // OK depends on the entry alone. A finite Y that the fit does not reach shows the bad-value
    // text but can still be accepted.
    OSEnableControl(fPlatformWindow, kDialogOKControl, std::isfinite(value));
}

void GHelperInterpCalcOptionsDlg::OnCurveFitChanged()
{
    if (fOptions == nullptr)
        return;
    // Runs before the edited flag is set and OnValue0 is called, because OnValue0 then reads the
    // entry text that FillRows has just written for the new fit.
    FillRows(nullptr);
    // The latest value of the new fit's column counts as typed.
    fValueEdited = true;
    OnValue0();
}

void GHelperInterpCalcOptionsDlg::OnAppearance()
{
    if (fOptions == nullptr)
        return;
    // A copy: Cancel there leaves this record as it was.
    SGUIHelperDataAppearance appearance = fOptions->appearance;
    // The appearance is replaced only when the dialog returns true.
    if (OSAppearanceDialog(2, &appearance))
        fOptions->appearance = appearance;
}

bool GHelperInterpCalcOptionsDlg::OnOK()
{
    if (fOptions == nullptr)
        return true;
    // With no row selected the ID is 0 and the record keeps its earlier link.
    if (const uint32_t fitID = SelectedFitID())
        fOptions->curveFitHelperID = fitID;
    // An unedited entry is not read back, since its text is rounded: a stored 2.34567 shown as
    // 2.346 stays 2.34567. After an edit or a change of fit, the displayed text becomes the value.
    if (fValueEdited)
    {
        cppstring text;
        OSGetControlText(fPlatformWindow, kValueID, &text);
        fOptions->value = ConvertStringToReal(text);
    }
    return true;
}

void GHelperInterpCalcOptionsDlg::OnHelp() { OSDisplayHTMLHelpPage(kHelpPage); }
