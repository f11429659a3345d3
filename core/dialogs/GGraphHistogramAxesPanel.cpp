/*
 * Carries the bin, column and counts settings of a histogram options record to a dialog page and
 * back. Initialize must run first, since it supplies the window and the caller's record; without a
 * record, filling, reading and the change handlers do nothing. SetControls shows the fields whose
 * flag is set and leaves the others undecided, while GetControls turns the controls back into
 * values and flags. In between, the change handlers set flags in the record itself, and the two
 * Enable methods derive the state of the limit fields from those flags and the selected rows.
 */
#include "core/dialogs/GGraphHistogramAxesPanel.h"

#include <cmath>

#include "core/app/GApplicationBrain.h"
#include "core/data/GDataSet.h"
#include "core/data/GDataWorld.h"
#include "core/dialogs/GDialogs.h"
#include "core/foundation/GStringTable.h"
#include "core/foundation/GTextUtils.h"
#include "core/graphs/GUIGraphHistogram.h"
#include "core/objects/GStdObject.h"

namespace
{
// The row picked in this list is stored unchanged as the record's autoscale value, so the order of
// these strings is part of what a stored number means.
void FillScaling(void* window, int id)
{
    SetComboItemsFromStringRange(window, id, GetStringIndexByKey(L"IDSX_AUTOSCALE_0"),
                                 GetStringIndexByKey(L"IDSX_AUTOSCALE_LAST"), cppstring(), -1, true);
}

// A whole-number limit: the typed number truncated toward zero; false for
// no number, or one outside the 32-bit range.
bool ReadWholeNumber(void* window, int id, int32_t* value)
{
    cppstring text;
    OSGetControlText(window, id, &text);
    // Truncation comes before the range test: "-3.7" gives -3, and 2147483647.9 still passes as
    // 2147483647. The finite test is needed because NaN would slip through both comparisons, and
    // converting it to an integer is undefined. On refusal the caller's value stays untouched.
    const double number = std::trunc(ConvertStringToReal(text));
    if (!std::isfinite(number) || number < -2147483648.0 || number > 2147483647.0)
        return false;
    *value = int32_t(number);
    return true;
}

// An empty field never sets the flag, so an undecided label stays undecided. It doesn't clear the
// flag either: a label that was already decided and is then emptied is kept as a decided empty
// text.
void ReadLabel(void* window, int id, cppstring* label, bool* valid)
{
    OSGetControlText(window, id, label);
    if (!label->empty())
        *valid = true;
}
}   // namespace

GGraphHistogramAxesPanel::~GGraphHistogramAxesPanel() = default;

void GGraphHistogramAxesPanel::Initialize(void* view, SGUIGraphHistogramOptions* options)
{
    fPlatformWindow = view;
    m_pOptions = options;
}

std::vector<uint32_t> GGraphHistogramAxesPanel::OfferedDataSets()
{
    GApplicationBrain* brain = GetAppBrain();
    GDataWorld* world = brain != nullptr ? brain->GetDataWorld() : nullptr;
    std::vector<uint32_t> offered;
    if (world == nullptr)
        return offered;
    for (uint32_t id : GetChildIDVector(world))
    {
        auto* dataSet = dynamic_cast<GDataSet*>(FindObjectByID(id));
        if (dataSet != nullptr && dataSet->IsRegular())
            offered.push_back(id);
    }
    return offered;
}

void GGraphHistogramAxesPanel::SetControls()
{
    if (m_pOptions == nullptr)
        return;
    void* w = fPlatformWindow;
    const SGUIGraphHistogramOptions& o = *m_pOptions;
    if (o.binSizeSet)
        fNumbers.Write(w, kBinSizeID, o.binSize);
    if (o.binDivideSet)
        fNumbers.Write(w, kBinStartID, o.binDivide);
    if (o.binLabelSet)
        OSSetControlText(w, kBinAxisLabelID, o.binLabel);
    FillScaling(w, kBinAxisScalingID);
    // Row -1 stands for an undecided scaling here, and GetControls reads it back the same way.
    OSSetListSelection(w, kBinAxisScalingID, o.binAxisAutoscaleSet ? o.binAxisAutoscale : -1);
    if (o.binAxisAutoscaleSet && o.binAxisMinSet)
        fNumbers.Write(w, kBinAxisMinID, o.binAxisMin);
    if (o.binAxisAutoscaleSet && o.binAxisMaxSet)
        fNumbers.Write(w, kBinAxisMaxID, o.binAxisMax);
    // Must follow the list selection above, because the enabling reads the selected row back from
    // the control.
    EnableBinAxisLimits();

    // IDs whose object no longer exists are dropped here. With a cleared flag the list stays
    // empty, so the tree opens without checked columns.
    std::vector<uint32_t> checked;
    if (o.columnIDsSet)
        for (uint32_t id : o.columnIDs)
            if (FindObjectByID(id) != nullptr)
                checked.push_back(id);
    const std::vector<uint32_t> offered = OfferedDataSets();
    // Data sets that own a checked column are opened; with none checked, every offered one is. Two
    // checked columns of one data set put its ID in the list twice.
    std::vector<uint32_t> expanded;
    GDataWorld* world = GetAppBrain() != nullptr ? GetAppBrain()->GetDataWorld() : nullptr;
    for (uint32_t id : checked)
        if (GDataSet* owner = world != nullptr ? world->GetParentDataSet(id) : nullptr)
            expanded.push_back(owner->GetID());
    fShownChecks = FillTreeForChecks(w, kColumnsID, offered, expanded.empty() ? offered : expanded, checked,
                                     &fExpansionChecks);

    FillScaling(w, kCountsAxisScalingID);
    OSSetListSelection(w, kCountsAxisScalingID, o.countsAxisAutoscaleSet ? o.countsAxisAutoscale : -1);
    if (o.countsAxisAutoscaleSet && o.countsAxisMinSet)
        OSSetControlText(w, kCountsAxisMinID, ConvertLongToString(o.countsAxisMin));
    if (o.countsAxisAutoscaleSet && o.countsAxisMaxSet)
        OSSetControlText(w, kCountsAxisMaxID, ConvertLongToString(o.countsAxisMax));
    EnableCountsAxisLimits();
    if (o.countsLabelSet)
        OSSetControlText(w, kCountsAxisLabelID, o.countsLabel);
    OSTriStateSetState(w, kStackColumnsID, o.stackColumnsSet, o.stackColumns);
}

void GGraphHistogramAxesPanel::GetControls()
{
    if (m_pOptions == nullptr)
        return;
    void* w = fPlatformWindow;
    SGUIGraphHistogramOptions& o = *m_pOptions;
    o.binSize = fNumbers.Read(w, kBinSizeID);
    // Without a finite number the flag is cleared while the field still receives what was read, so
    // the flag has to be tested before the value is used.
    o.binSizeSet = std::isfinite(o.binSize);
    o.binDivide = fNumbers.Read(w, kBinStartID);
    o.binDivideSet = std::isfinite(o.binDivide);
    ReadLabel(w, kBinAxisLabelID, &o.binLabel, &o.binLabelSet);

    const int binRow = GetListSelectionRow(w, kBinAxisScalingID);
    o.binAxisAutoscaleSet = binRow != -1;
    // With no row selected, the autoscale value, both limits and their flags stay as they were in
    // the record.
    if (binRow != -1)
    {
        o.binAxisAutoscale = binRow;
        o.binAxisMin = fNumbers.Read(w, kBinAxisMinID);
        o.binAxisMinSet = std::isfinite(o.binAxisMin);
        o.binAxisMax = fNumbers.Read(w, kBinAxisMaxID);
        o.binAxisMaxSet = std::isfinite(o.binAxisMax);
    }

    // Columns left as shown keep a cleared flag: each graph keeps its own.
    // The data-set rows the fill's expansion checked are not the person's.
    const std::vector<uint32_t> checked = TreeCheckedIDsWithout(w, kColumnsID, fExpansionChecks);
    // A decided list is always replaced by the current checks, which also removes IDs the fill
    // dropped. An undecided one becomes decided only when the checks differ from those shown, for
    // example after one column is checked in a tree that opened with none.
    if (o.columnIDsSet || checked != fShownChecks)
    {
        o.columnIDsSet = true;
        o.columnIDs = checked;
    }

    const int countsRow = GetListSelectionRow(w, kCountsAxisScalingID);
    o.countsAxisAutoscaleSet = countsRow != -1;
    if (countsRow != -1)
    {
        o.countsAxisAutoscale = countsRow;
        // A refused entry clears the flag but leaves the previous limit in the record, unlike the
        // bin limits above.
        o.countsAxisMinSet = ReadWholeNumber(w, kCountsAxisMinID, &o.countsAxisMin);
        o.countsAxisMaxSet = ReadWholeNumber(w, kCountsAxisMaxID, &o.countsAxisMax);
    }
    ReadLabel(w, kCountsAxisLabelID, &o.countsLabel, &o.countsLabelSet);
    OSTriStateGetState(w, kStackColumnsID, &o.stackColumnsSet, &o.stackColumns);
}

void GGraphHistogramAxesPanel::EnableBinAxisLimits()
{
    const int row = GetListSelectionRow(fPlatformWindow, kBinAxisScalingID);
    // Limits can be typed only for rows 2 and 3, counted from 0, and only once the scaling is
    // decided.
    const bool enable = m_pOptions != nullptr && m_pOptions->binAxisAutoscaleSet && (row == 2 || row == 3);
    OSEnableControl(fPlatformWindow, kBinAxisMinID, enable);
    OSEnableControl(fPlatformWindow, kBinAxisMaxID, enable);
}

void GGraphHistogramAxesPanel::EnableCountsAxisLimits()
{
    const int row = GetListSelectionRow(fPlatformWindow, kCountsAxisScalingID);
    const bool enable = m_pOptions != nullptr && m_pOptions->countsAxisAutoscaleSet && (row == 2 || row == 3);
    OSEnableControl(fPlatformWindow, kCountsAxisMinID, enable);
    OSEnableControl(fPlatformWindow, kCountsAxisMaxID, enable);
}

void GGraphHistogramAxesPanel::OnStackColumnsClicked()
{
    // Only the flag is passed on here; the checked state itself reaches the record in GetControls.
    if (m_pOptions != nullptr)
        OSTriStateOnClick(fPlatformWindow, kStackColumnsID, &m_pOptions->stackColumnsSet);
}

void GGraphHistogramAxesPanel::OnBinAxisScalingChanged()
{
    if (m_pOptions == nullptr)
        return;
    // The flag has to be set before the enabling call, which would otherwise keep the limits of a
    // so far undecided axis disabled.
    m_pOptions->binAxisAutoscaleSet = true;
    EnableBinAxisLimits();
}

void GGraphHistogramAxesPanel::OnCountsAxisScalingChanged()
{
    if (m_pOptions == nullptr)
        return;
    m_pOptions->countsAxisAutoscaleSet = true;
    EnableCountsAxisLimits();
}

void GGraphHistogramAxesPanel::OnBinSizeChanged()
{
    // This mark is provisional: GetControls sets the flag again according to whether the entry
    // gives a finite number.
    if (m_pOptions != nullptr)
        m_pOptions->binSizeSet = true;
}

void GGraphHistogramAxesPanel::OnBinDivideChanged()
{
    if (m_pOptions != nullptr)
        m_pOptions->binDivideSet = true;
}
