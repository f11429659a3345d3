/*
 * Loads the FFT graph options into the dialog, keeps the dependent controls in step while they are
 * edited, and stores and checks everything at OK. Initialize must run first, since it sets the
 * window and the record the handlers use, and it remembers which tree checks were shown. Each axis
 * keeps separate linear and log limits, so switching its log check swaps the shown pair without
 * losing the other. OnOK writes the record before ValidateGraphFFTOptions tests it, so a refused
 * OK leaves the new values in the record. Options carry set flags beside their values, and an
 * unset one is shown as indeterminate or unselected.
 */
#include "core/dialogs/GGraphFFTOptionsDlg.h"

#include <algorithm>
#include <cmath>

#include "core/app/GApplicationBrain.h"
#include "core/data/GColumn.h"
#include "core/data/GDataSet.h"
#include "core/data/GDataWorld.h"
#include "core/dialogs/GDialogs.h"
#include "core/dialogs/GMessageBox.h"
#include "core/foundation/GAssert.h"
#include "core/foundation/GStringTable.h"
#include "core/graphs/GUIGraphFFT.h"
#include "core/objects/GStdObject.h"
#include "core/resources/GHelpPages.h"

namespace
{
const char* const kGraphFFTOptionsDlgFile = "GGraphFFTOptionsDlg";

void SetTriState(void* window, int id, bool valid, bool value) { OSTriStateSetState(window, id, valid, value); }

// Fills a list from the string table between two keys, then selects the stored row in a separate
// step. An invalid value selects -1, no row, which OnOK later reads back as unset.
void FillFromStringRange(void* window, int id, const wchar_t* first, const wchar_t* end, bool valid, int32_t row)
{
    SetComboItemsFromStringRange(window, id, GetStringIndexByKey(first), GetStringIndexByKey(end), cppstring(), -1,
                                 true);
    OSSetListSelection(window, id, valid ? row : -1);
}

// The living columns among the IDs, in order.
std::vector<uint32_t> LivingIDs(const std::vector<uint32_t>& ids)
{
    // An ID can outlive its object, so each one is looked up and those that no longer resolve are
    // dropped.
    std::vector<uint32_t> living;
    for (uint32_t id : ids)
        if (FindObjectByID(id) != nullptr)
            living.push_back(id);
    return living;
}

// The data sets owning the checked columns; every offered one when none.
std::vector<uint32_t> ExpandedDataSets(const std::vector<uint32_t>& checked, const std::vector<uint32_t>& offered)
{
    // A data set that owns two checked columns is listed twice here. A column without a parent
    // data set adds nothing, and when no owner is found, or there is no data world, the offered
    // list is returned instead.
    std::vector<uint32_t> expanded;
    GDataWorld* world = GetAppDataWorld();
    for (uint32_t id : checked)
        if (GDataSet* owner = world != nullptr ? world->GetParentDataSet(id) : nullptr)
            expanded.push_back(owner->GetID());
    return expanded.empty() ? offered : expanded;
}

bool Finite(double value) { return std::isfinite(value); }
}   // namespace

GGraphFFTOptionsDlg::~GGraphFFTOptionsDlg() = default;

void GGraphFFTOptionsDlg::Initialize(void* view, SGUIGraphFFTOptions* options)
{
    // The window is stored even when there is no record, but the remaining members are then left
    // as they were.
    fPlatformWindow = view;
    m_pOptions = options;
    if (m_pOptions == nullptr)
        return;
    void* w = fPlatformWindow;
    SGUIGraphFFTOptions& o = *m_pOptions;
    if (o.titleSet)
        OSSetControlText(w, kTitleID, o.title);
    SetTriState(w, kLegendID, o.showLegendSet, o.showLegend);
    SetTriState(w, kPeakFrequencyID, o.showPeakFrequencySet, o.showPeakFrequency);
    // This reads the legend check from the window, so it has to follow the line that sets that
    // check.
    EnablePeakFrequency();
    SetTriState(w, kRemoveTrendID, o.highPassFilterSet, o.highPassFilter);
    SetTriState(w, kUseWindowID, o.windowSet, o.window);

    OSSetCheck(w, kRestrictRangeID, o.selectedRegion);
    // The range entries are written only for a restricted range; otherwise they keep whatever the
    // window holds.
    if (o.selectedRegion)
    {
        fNumbers.Write(w, kRangeFromID, o.selectedRegionFrom);
        fNumbers.Write(w, kRangeToID, o.selectedRegionTo);
    }
    // The click handler is reused to enable or disable the two range entries from the check just
    // written.
    OnRestrictRangeClicked();

    SetTriState(w, kAmplitudeLogID, o.amplitudeAxisLogSet, o.amplitudeAxisLog);
    if (o.amplitudeAxisLabelSet)
        OSSetControlText(w, kAmplitudeLabelID, o.amplitudeAxisLabel);
    FillFromStringRange(w, kAmplitudeScalingID, L"IDSX_AUTOSCALE_0", L"IDSX_AUTOSCALE_LAST",
                        o.amplitudeAxisAutoscaleSet, o.amplitudeAxisAutoscale);
    if (o.amplitudeAxisMinSet)
        fNumbers.Write(w, kAmplitudeMinID, o.amplitudeAxisMin);
    if (o.amplitudeAxisMaxSet)
        fNumbers.Write(w, kAmplitudeMaxID, o.amplitudeAxisMax);
    // The handler looks at the selected scaling row, so it must come after the list is filled and
    // selected.
    OnAmplitudeScalingChanged();
    // The record holds one pair of limits, which seeds the pair matching its log state; the other
    // pair gets defaults. For example, a linear record with limits 5 and 50 gives a linear pair of
    // 5 and 50 and a log pair of 1 and 1000000. The log defaults are positive because validation
    // refuses limits of zero or below on a log axis with scaling row 2.
    if (o.amplitudeAxisLog)
    {
        m_dAmplitudeLogMin = o.amplitudeAxisMin;
        m_dAmplitudeLogMax = o.amplitudeAxisMax;
        m_dAmplitudeLinearMin = 0.0;
        m_dAmplitudeLinearMax = 100.0;
    }
    else
    {
        m_dAmplitudeLinearMin = o.amplitudeAxisMin;
        m_dAmplitudeLinearMax = o.amplitudeAxisMax;
        m_dAmplitudeLogMin = 1.0;
        m_dAmplitudeLogMax = 1000000.0;
    }

    if (o.frequencyAxisLabelSet)
        OSSetControlText(w, kFrequencyLabelID, o.frequencyAxisLabel);
    FillFromStringRange(w, kFrequencyScalingID, L"IDSX_AUTOSCALE_0", L"IDSX_AUTOSCALE_LAST",
                        o.frequencyAxisAutoscaleSet, o.frequencyAxisAutoscale);
    if (o.frequencyAxisMinSet)
        fNumbers.Write(w, kFrequencyMinID, o.frequencyAxisMin);
    if (o.frequencyAxisMaxSet)
        fNumbers.Write(w, kFrequencyMaxID, o.frequencyAxisMax);
    OnFrequencyScalingChanged();
    // The frequency limits are seeded as the amplitude limits were: the record's pair goes to its
    // own side and defaults go to the other.
    if (o.frequencyAxisLog)
    {
        m_dFrequencyLogMin = o.frequencyAxisMin;
        m_dFrequencyLogMax = o.frequencyAxisMax;
        m_dFrequencyLinearMin = 0.0;
        m_dFrequencyLinearMax = 100.0;
    }
    else
    {
        m_dFrequencyLinearMin = o.frequencyAxisMin;
        m_dFrequencyLinearMax = o.frequencyAxisMax;
        m_dFrequencyLogMin = 1.0;
        m_dFrequencyLogMax = 1000000.0;
    }
    SetTriState(w, kFrequencyLogID, o.frequencyAxisLogSet, o.frequencyAxisLog);

    // The two boolean arguments are repeated in every later call on the same combo: false, false
    // for the title and false, true for the ticks.
    FillColorCombo(w, kTitleColorID, false, false);
    if (o.titleColorSet)
    {
        OSSetColorButtonColor(w, kTitleColorButtonID, o.titleColor);
        SelectColorInCombo(w, kTitleColorID, o.titleColor, false, false);
    }
    else
        OSSetListSelection(w, kTitleColorID, -1);

    FillFromStringRange(w, kMajorTickStyleID, L"IDSX_GRAPH_TICK_NONE", L"IDSX_GRAPH_TICK_LAST", o.majorTickStyleSet,
                        o.majorTickStyle);
    FillColorCombo(w, kMajorTickColorID, false, true);
    if (o.majorTickColorSet)
    {
        OSSetColorButtonColor(w, kMajorTickColorButtonID, o.majorTickColor);
        SelectColorInCombo(w, kMajorTickColorID, o.majorTickColor, false, true);
    }
    else
        OSSetListSelection(w, kMajorTickColorID, -1);
    FillFromStringRange(w, kMinorTickStyleID, L"IDSX_GRAPH_TICK_NONE", L"IDSX_GRAPH_TICK_LAST", o.minorTickStyleSet,
                        o.minorTickStyle);
    FillColorCombo(w, kMinorTickColorID, false, true);
    if (o.minorTickColorSet)
    {
        OSSetColorButtonColor(w, kMinorTickColorButtonID, o.minorTickColor);
        SelectColorInCombo(w, kMinorTickColorID, o.minorTickColor, false, true);
    }
    else
        OSSetListSelection(w, kMinorTickColorID, -1);

    GDataWorld* world = GetAppDataWorld();
    // The names are kept as a member because a selected row number is turned back into a name
    // through this vector, both in OfferedDataSets and in OnOK. Its order must stay that of the
    // list.
    m_vBaseColumnNames = world != nullptr ? world->GetDistinctColumnNames(true) : std::vector<cppstring>();
    // The list selects the record's base column by name whatever its flag.
    OSSetListItems(w, kBaseColumnID, m_vBaseColumnNames, cppstring(), -1);
    const auto named = std::find(m_vBaseColumnNames.begin(), m_vBaseColumnNames.end(), o.baseColumnName);
    int baseRow = named != m_vBaseColumnNames.end() ? int(named - m_vBaseColumnNames.begin()) : -1;
    // A set name that is not in the list falls back to the first row. With the flag cleared the
    // list stays without a selection, so no base column is chosen on the user's behalf.
    if (baseRow < 0 && o.baseColumnNameSet && !m_vBaseColumnNames.empty())
        baseRow = 0;
    OSSetListSelection(w, kBaseColumnID, baseRow);

    // OfferedDataSets reads the base column selected in the window, so this has to come after the
    // selection above.
    const std::vector<uint32_t> offered = OfferedDataSets(false);
    // Stored columns are checked only when their flag is set; otherwise the tree starts with
    // nothing checked.
    const std::vector<uint32_t> checked = o.columnIDsSet ? LivingIDs(o.columnIDs) : std::vector<uint32_t>();
    // The shown checks and the checks made by expansion are remembered here, and OnOK compares
    // against both to tell the user's changes from the dialog's own.
    fShownChecks = FillTreeForChecks(w, kDataColumnsID, offered, ExpandedDataSets(checked, offered), checked,
                                     &fExpansionChecks);
}

// Lists the data sets for the column tree. When the selected base name occurs in several data
// sets, only those holding it are candidates; otherwise, including when no row is selected, all
// children of the data world are. Data sets marked FFT are always left out. Initialize passes
// false, which also leaves out those marked Histogram, and a base column change passes true.
std::vector<uint32_t> GGraphFFTOptionsDlg::OfferedDataSets(bool withHistograms) const
{
    GDataWorld* world = GetAppDataWorld();
    if (world == nullptr)
        return {};
    const int row = GetListSelectionRow(fPlatformWindow, kBaseColumnID);
    std::vector<uint32_t> candidates;
    // The row is tested against zero before the cast to size_t, because -1 would turn into a huge
    // index.
    if (row >= 0 && size_t(row) < m_vBaseColumnNames.size() &&
        world->IsNameInMultipleDataSets(m_vBaseColumnNames[size_t(row)]))
        candidates = world->GetDataSetsWithNamedChild(m_vBaseColumnNames[size_t(row)]);
    else
        candidates = GetChildIDVector(world);
    std::vector<uint32_t> offered;
    for (uint32_t id : candidates)
    {
        // The children of the world need not be data sets, and an ID may no longer resolve; both
        // give null here and are skipped.
        auto* dataSet = dynamic_cast<GDataSet*>(FindObjectByID(id));
        if (dataSet != nullptr && !dataSet->FFT && (withHistograms || !dataSet->Histogram))
            offered.push_back(id);
    }
    return offered;
}

// The peak frequency choice is available only while the legend check reads as checked. Disabling
// the control does not change its value, and OnOK still reads it.
void GGraphFFTOptionsDlg::EnablePeakFrequency()
{
    bool legend = false;
    OSGetCheck(fPlatformWindow, kLegendID, &legend);
    OSEnableControl(fPlatformWindow, kPeakFrequencyID, legend);
}

void GGraphFFTOptionsDlg::OnTitleChanged()
{
    if (m_pOptions != nullptr)
        m_pOptions->titleSet = true;
}

void GGraphFFTOptionsDlg::OnTitleColorButtonClicked()
{
    // The chooser runs first, as an argument, and KeepColorChoice then receives its result
    // together with the title's flag. The other colour handlers follow the same pattern with their
    // own controls and flags.
    if (m_pOptions != nullptr)
        KeepColorChoice(fPlatformWindow, ChooseCustomColor(fPlatformWindow, kTitleColorID, kTitleColorButtonID, false, false),
                   kTitleColorID, kTitleColorButtonID, false, false, &m_pOptions->titleColorSet);
}

void GGraphFFTOptionsDlg::OnTitleColorChanged()
{
    if (m_pOptions != nullptr)
        KeepColorChoice(fPlatformWindow, OnColorComboChanged(fPlatformWindow, kTitleColorID, kTitleColorButtonID, false, false),
                   kTitleColorID, kTitleColorButtonID, false, false, &m_pOptions->titleColorSet);
}

void GGraphFFTOptionsDlg::OnMajorTickColorButtonClicked()
{
    if (m_pOptions != nullptr)
        KeepColorChoice(fPlatformWindow, ChooseCustomColor(fPlatformWindow, kMajorTickColorID, kMajorTickColorButtonID, false, true),
                   kMajorTickColorID, kMajorTickColorButtonID, false, true, &m_pOptions->majorTickColorSet);
}

void GGraphFFTOptionsDlg::OnMajorTickColorChanged()
{
    if (m_pOptions != nullptr)
        KeepColorChoice(fPlatformWindow, OnColorComboChanged(fPlatformWindow, kMajorTickColorID, kMajorTickColorButtonID, false, true),
                   kMajorTickColorID, kMajorTickColorButtonID, false, true, &m_pOptions->majorTickColorSet);
}

void GGraphFFTOptionsDlg::OnMinorTickColorButtonClicked()
{
    if (m_pOptions != nullptr)
        KeepColorChoice(fPlatformWindow, ChooseCustomColor(fPlatformWindow, kMinorTickColorID, kMinorTickColorButtonID, false, true),
                   kMinorTickColorID, kMinorTickColorButtonID, false, true, &m_pOptions->minorTickColorSet);
}

void GGraphFFTOptionsDlg::OnMinorTickColorChanged()
{
    if (m_pOptions != nullptr)
        KeepColorChoice(fPlatformWindow, OnColorComboChanged(fPlatformWindow, kMinorTickColorID, kMinorTickColorButtonID, false, true),
                   kMinorTickColorID, kMinorTickColorButtonID, false, true, &m_pOptions->minorTickColorSet);
}

void GGraphFFTOptionsDlg::OnLegendClicked()
{
    if (m_pOptions == nullptr)
        return;
    // The click is processed first so that EnablePeakFrequency sees the new legend state.
    OSTriStateOnClick(fPlatformWindow, kLegendID, &m_pOptions->showLegendSet);
    EnablePeakFrequency();
}

void GGraphFFTOptionsDlg::OnPeakFrequencyClicked()
{
    if (m_pOptions != nullptr)
        OSTriStateOnClick(fPlatformWindow, kPeakFrequencyID, &m_pOptions->showPeakFrequencySet);
}

void GGraphFFTOptionsDlg::OnRemoveLinearTrendClicked()
{
    if (m_pOptions != nullptr)
        OSTriStateOnClick(fPlatformWindow, kRemoveTrendID, &m_pOptions->highPassFilterSet);
}

void GGraphFFTOptionsDlg::OnUseWindowClicked()
{
    if (m_pOptions != nullptr)
        OSTriStateOnClick(fPlatformWindow, kUseWindowID, &m_pOptions->windowSet);
}

// Serves both the click and the first fill. Only the enabled state changes, so numbers typed
// earlier are still there when the range is switched on again.
void GGraphFFTOptionsDlg::OnRestrictRangeClicked()
{
    bool restricted = false;
    OSGetCheck(fPlatformWindow, kRestrictRangeID, &restricted);
    OSEnableControl(fPlatformWindow, kRangeFromID, restricted);
    OSEnableControl(fPlatformWindow, kRangeToID, restricted);
}

// The limit entries are open only for scaling rows 2 and 3. Any other row, or -1 for no selection,
// disables both, though OnOK still reads their contents.
void GGraphFFTOptionsDlg::OnFrequencyScalingChanged()
{
    const int row = GetListSelectionRow(fPlatformWindow, kFrequencyScalingID);
    OSEnableControl(fPlatformWindow, kFrequencyMinID, row == 2 || row == 3);
    OSEnableControl(fPlatformWindow, kFrequencyMaxID, row == 2 || row == 3);
}

void GGraphFFTOptionsDlg::OnAmplitudeScalingChanged()
{
    const int row = GetListSelectionRow(fPlatformWindow, kAmplitudeScalingID);
    OSEnableControl(fPlatformWindow, kAmplitudeMinID, row == 2 || row == 3);
    OSEnableControl(fPlatformWindow, kAmplitudeMaxID, row == 2 || row == 3);
}

// Stores the entry's number in the log or linear variable that matches the axis state, leaving the
// other alone. With log on, typing 10 as a minimum changes the log minimum to 10 and the linear
// one stays, for instance, 0.
void GGraphFFTOptionsDlg::KeepTyped(int entryID, bool log, double* linear, double* logValue)
{
    *(log ? logValue : linear) = fNumbers.Read(fPlatformWindow, entryID);
}

void GGraphFFTOptionsDlg::OnFrequencyMinChanged()
{
    if (m_pOptions != nullptr)
        KeepTyped(kFrequencyMinID, m_pOptions->frequencyAxisLog, &m_dFrequencyLinearMin, &m_dFrequencyLogMin);
}

void GGraphFFTOptionsDlg::OnFrequencyMaxChanged()
{
    if (m_pOptions != nullptr)
        KeepTyped(kFrequencyMaxID, m_pOptions->frequencyAxisLog, &m_dFrequencyLinearMax, &m_dFrequencyLogMax);
}

void GGraphFFTOptionsDlg::OnAmplitudeMinChanged()
{
    if (m_pOptions != nullptr)
        KeepTyped(kAmplitudeMinID, m_pOptions->amplitudeAxisLog, &m_dAmplitudeLinearMin, &m_dAmplitudeLogMin);
}

void GGraphFFTOptionsDlg::OnAmplitudeMaxChanged()
{
    if (m_pOptions != nullptr)
        KeepTyped(kAmplitudeMaxID, m_pOptions->amplitudeAxisLog, &m_dAmplitudeLinearMax, &m_dAmplitudeLogMax);
}

void GGraphFFTOptionsDlg::OnFrequencyLogAxisClicked()
{
    if (m_pOptions == nullptr)
        return;
    SGUIGraphFFTOptions& o = *m_pOptions;
    // The log state is written into the record at once and not at OK, because KeepTyped consults
    // it to pick the pair for later edits. It also has to change before the entries are rewritten,
    // so that a change event they cause is filed under the new state.
    OSTriStateGetState(fPlatformWindow, kFrequencyLogID, &o.frequencyAxisLogSet, &o.frequencyAxisLog);
    // With untouched defaults, a linear axis showing 0 and 100 changes to 1 and 1000000 when log
    // is switched on, and back to 0 and 100 when it is switched off.
    fNumbers.Write(fPlatformWindow, kFrequencyMinID, o.frequencyAxisLog ? m_dFrequencyLogMin : m_dFrequencyLinearMin);
    fNumbers.Write(fPlatformWindow, kFrequencyMaxID, o.frequencyAxisLog ? m_dFrequencyLogMax : m_dFrequencyLinearMax);
}

void GGraphFFTOptionsDlg::OnAmplitudeLogAxisClicked()
{
    if (m_pOptions == nullptr)
        return;
    SGUIGraphFFTOptions& o = *m_pOptions;
    // As for the frequency axis, the record's log state is updated before the amplitude entries
    // are refilled from the matching pair.
    OSTriStateGetState(fPlatformWindow, kAmplitudeLogID, &o.amplitudeAxisLogSet, &o.amplitudeAxisLog);
    fNumbers.Write(fPlatformWindow, kAmplitudeMinID, o.amplitudeAxisLog ? m_dAmplitudeLogMin : m_dAmplitudeLinearMin);
    fNumbers.Write(fPlatformWindow, kAmplitudeMaxID, o.amplitudeAxisLog ? m_dAmplitudeLogMax : m_dAmplitudeLinearMax);
}

void GGraphFFTOptionsDlg::OnBaseColumnChanged()
{
    // The pick is remembered because OnOK stores a base column for a record with a cleared flag
    // only if the user chose one.
    fBaseColumnPicked = true;
    // A different base column can change which data sets are candidates, so the tree is given a
    // fresh list.
    OSTreeSetDataSets(fPlatformWindow, kDataColumnsID, OfferedDataSets(true));
}

bool GGraphFFTOptionsDlg::OnOK()
{
    if (m_pOptions == nullptr)
        return true;
    void* w = fPlatformWindow;
    SGUIGraphFFTOptions& o = *m_pOptions;
    OSTriStateGetState(w, kLegendID, &o.showLegendSet, &o.showLegend);
    OSTriStateGetState(w, kPeakFrequencyID, &o.showPeakFrequencySet, &o.showPeakFrequency);
    OSTriStateGetState(w, kRemoveTrendID, &o.highPassFilterSet, &o.highPassFilter);
    OSTriStateGetState(w, kUseWindowID, &o.windowSet, &o.window);

    // Both ends are read even when the range is not restricted; CheckRestrictedRange then ignores
    // them.
    OSGetCheck(w, kRestrictRangeID, &o.selectedRegion);
    o.selectedRegionFrom = fNumbers.Read(w, kRangeFromID);
    o.selectedRegionTo = fNumbers.Read(w, kRangeToID);

    OSTriStateGetState(w, kAmplitudeLogID, &o.amplitudeAxisLogSet, &o.amplitudeAxisLog);
    OSGetControlText(w, kTitleID, &o.title);
    GetColor(w, kTitleColorID, kTitleColorButtonID, &o.titleColor);

    cppstring label;
    OSGetControlText(w, kAmplitudeLabelID, &label);
    o.amplitudeAxisLabel = label;
    // Text raises the flag, but an empty entry does not clear it. An unset label left blank
    // therefore stays unset, while a label that was set and is now blank is stored as a set, empty
    // label.
    if (!label.empty())
        o.amplitudeAxisLabelSet = true;
    o.amplitudeAxisAutoscale = GetListSelectionRow(w, kAmplitudeScalingID);
    o.amplitudeAxisAutoscaleSet = o.amplitudeAxisAutoscale != -1;
    o.amplitudeAxisMin = fNumbers.Read(w, kAmplitudeMinID);
    // The flag follows from the number: a finite value sets the limit, and anything else leaves
    // the axis without one. The other three limits are handled alike.
    o.amplitudeAxisMinSet = Finite(o.amplitudeAxisMin);
    o.amplitudeAxisMax = fNumbers.Read(w, kAmplitudeMaxID);
    o.amplitudeAxisMaxSet = Finite(o.amplitudeAxisMax);

    OSGetControlText(w, kFrequencyLabelID, &label);
    o.frequencyAxisLabel = label;
    if (!label.empty())
        o.frequencyAxisLabelSet = true;
    OSTriStateGetState(w, kFrequencyLogID, &o.frequencyAxisLogSet, &o.frequencyAxisLog);
    o.frequencyAxisAutoscale = GetListSelectionRow(w, kFrequencyScalingID);
    o.frequencyAxisAutoscaleSet = o.frequencyAxisAutoscale != -1;
    o.frequencyAxisMin = fNumbers.Read(w, kFrequencyMinID);
    o.frequencyAxisMinSet = Finite(o.frequencyAxisMin);
    o.frequencyAxisMax = fNumbers.Read(w, kFrequencyMaxID);
    o.frequencyAxisMaxSet = Finite(o.frequencyAxisMax);

    // The selected row is itself the stored style, and -1 marks the style as unset.
    o.majorTickStyle = GetListSelectionRow(w, kMajorTickStyleID);
    o.majorTickStyleSet = o.majorTickStyle != -1;
    GetColor(w, kMajorTickColorID, kMajorTickColorButtonID, &o.majorTickColor);
    o.minorTickStyle = GetListSelectionRow(w, kMinorTickStyleID);
    o.minorTickStyleSet = o.minorTickStyle != -1;
    GetColor(w, kMinorTickColorID, kMinorTickColorButtonID, &o.minorTickColor);

    // A cleared base-column flag stays cleared unless the person chose a row.
    const int baseRow = GetListSelectionRow(w, kBaseColumnID);
    if (o.baseColumnNameSet || fBaseColumnPicked)
    {
        // The row is checked against the name list again, so a missing selection clears the flag
        // and leaves the old name in place.
        o.baseColumnNameSet = baseRow >= 0 && size_t(baseRow) < m_vBaseColumnNames.size();
        if (o.baseColumnNameSet)
            o.baseColumnName = m_vBaseColumnNames[size_t(baseRow)];
    }

    // The data-set rows the fill's expansion checked are not the person's.
    const std::vector<uint32_t> checked = TreeCheckedIDsWithout(w, kDataColumnsID, fExpansionChecks);
    // Checks left as shown keep a cleared flag: each graph keeps its columns.
    if (!o.columnIDsSet && !checked.empty() && checked != o.columnIDs && checked != fShownChecks)
        o.columnIDsSet = true;
    // A set flag stores the current checks, even an empty list. With the flag cleared, the list is
    // replaced only if the checks differ from those first shown, so an untouched tree leaves the
    // record's column IDs as they were.
    if (o.columnIDsSet || checked != fShownChecks)
        o.columnIDs = checked;
    // Validation comes last because it works on the record just filled, not on the controls.
    return ValidateGraphFFTOptions();
}

void GGraphFFTOptionsDlg::OnHelp() { OSDisplayHTMLHelpPage(kHelpPage); }

// Tests the restricted range against the base column of each data set behind the chosen columns
// and stops at the first failure, returning the message key and the control to focus. An
// unrestricted range, a missing record or a missing data world gives the default result, which the
// caller tells apart by its null key.
GGraphFFTOptionsDlg::RangeCheck GGraphFFTOptionsDlg::CheckRestrictedRange() const
{
    RangeCheck result;
    GDataWorld* world = GetAppDataWorld();
    if (m_pOptions == nullptr || world == nullptr || !m_pOptions->selectedRegion)
        return result;
    const SGUIGraphFFTOptions& o = *m_pOptions;
    for (uint32_t id : o.columnIDs)
    {
        // A checked data-set row stands for its own columns.
        GDataSet* owner = dynamic_cast<GDataSet*>(FindObjectByID(id));
        // An ID that is not a data set is taken as a column, and its parent data set is used.
        if (owner == nullptr)
            owner = world->GetParentDataSet(id);
        OSAssert(owner != nullptr, kGraphFFTOptionsDlgFile, "CheckRestrictedRange", __LINE__);
        if (owner == nullptr)
            continue;
        // A data set without the base column has no range to test.
        GColumn* base = owner->FindColumnByNameWithUnits(o.baseColumnName);
        if (base == nullptr)
            continue;
        // The ends are tested inside the loop, so a value that is not finite is refused only once
        // a data set with the base column is found.
        if (!Finite(o.selectedRegionFrom))
            return {L"IDSX_BAD_SELECTED_REGION_FROM", kRangeFromID};
        if (!Finite(o.selectedRegionTo))
            return {L"IDSX_BAD_SELECTED_REGION_TO", kRangeToID};
        const int32_t from = base->FindSortedIndex(o.selectedRegionFrom, false);
        const int32_t to = base->FindSortedIndex(o.selectedRegionTo, true);
        // Equal positions are refused as well as reversed ones: from 5 and to 5 fails, from 5 and
        // to 6 passes. A from of -1 skips the test. A to of -1 becomes 4294967295 as an unsigned
        // number, so any from that reaches the comparison passes.
        if (from != -1 && uint32_t(from) >= uint32_t(to))
            return {L"IDSX_BAD_SELECTED_REGION_FROM_TO", kRangeFromID};
    }
    return result;
}

// Runs the checks in a fixed order and stops at the first refusal, moving the focus to the control
// concerned. The missing base column and missing data columns are questions, not errors, so the
// user may go on. Only one of those two is asked, since the second is tried only when the first
// does not apply.
bool GGraphFFTOptionsDlg::ValidateGraphFFTOptions()
{
    OSAssert(GetAppDataWorld() != nullptr, kGraphFFTOptionsDlgFile, "ValidateGraphFFTOptions", __LINE__);
    if (m_pOptions == nullptr)
        return true;
    const SGUIGraphFFTOptions& o = *m_pOptions;
    void* w = fPlatformWindow;
    auto refuse = [w](const wchar_t* key, int focusID) { return RefuseWithMessage(w, key, focusID); };
    // A Yes to either question still runs the axis and range checks.
    if (o.baseColumnNameSet && o.baseColumnName.empty())
    {
        if (!YesNo(GetStringByKey(L"IDSX_FFT_NO_BASE_CHOSEN")))
        {
            OSSetFocus(w, kBaseColumnID);
            return false;
        }
    }
    else if (o.columnIDsSet && o.columnIDs.empty() && !YesNo(GetStringByKey(L"IDSX_FFT_NO_FFT_CHOSEN")))
    {
        OSSetFocus(w, kDataColumnsID);
        return false;
    }
    if (o.frequencyAxisMinSet && !Finite(o.frequencyAxisMin))
        return refuse(L"IDSX_BAD_AXISMIN", kFrequencyMinID);
    if (o.frequencyAxisMaxSet && !Finite(o.frequencyAxisMax))
        return refuse(L"IDSX_BAD_AXISMAX", kFrequencyMaxID);
    if (o.amplitudeAxisMinSet && !Finite(o.amplitudeAxisMin))
        return refuse(L"IDSX_BAD_AXISMIN", kAmplitudeMinID);
    if (o.amplitudeAxisMaxSet && !Finite(o.amplitudeAxisMax))
        return refuse(L"IDSX_BAD_AXISMAX", kAmplitudeMaxID);
    // The comparisons below need both limits and a scaling choice, so an axis missing any of the
    // three skips them.
    const bool frequencyLimits = o.frequencyAxisMinSet && o.frequencyAxisMaxSet && o.frequencyAxisAutoscaleSet;
    const bool amplitudeLimits = o.amplitudeAxisMinSet && o.amplitudeAxisMaxSet && o.amplitudeAxisAutoscaleSet;
    // Only equal limits are refused, and only for scaling row 2: 5 and 5 fails, while 10 and 5
    // passes this test.
    if (frequencyLimits && o.frequencyAxisAutoscale == 2 && o.frequencyAxisMin == o.frequencyAxisMax)
        return refuse(L"IDSX_BAD_AXISMINMAX", kFrequencyMinID);
    if (amplitudeLimits && o.amplitudeAxisAutoscale == 2 && o.amplitudeAxisMin == o.amplitudeAxisMax)
        return refuse(L"IDSX_BAD_AXISMINMAX", kAmplitudeMinID);
    // Scaling row 1 is not accepted together with a log axis, and the focus goes to the scaling
    // list, not to a limit.
    if (frequencyLimits && o.frequencyAxisAutoscale == 1 && o.frequencyAxisLog)
        return refuse(L"IDSX_BAD_LOG_AUTOSCALE", kFrequencyScalingID);
    if (amplitudeLimits && o.amplitudeAxisAutoscale == 1 && o.amplitudeAxisLog)
        return refuse(L"IDSX_BAD_LOG_AUTOSCALE", kAmplitudeScalingID);
    // A log axis has no place for zero or negative numbers. The focus goes to the minimum if it is
    // at fault, otherwise to the maximum: 0 and 100 points to the minimum, 1 and -5 to the
    // maximum.
    if (o.frequencyAxisLog && frequencyLimits && o.frequencyAxisAutoscale == 2 &&
        (o.frequencyAxisMin <= 0.0 || o.frequencyAxisMax <= 0.0))
        return refuse(L"IDSX_BAD_LOGAXISMINMAX", o.frequencyAxisMin <= 0.0 ? kFrequencyMinID : kFrequencyMaxID);
    if (o.amplitudeAxisLog && amplitudeLimits && o.amplitudeAxisAutoscale == 2 &&
        (o.amplitudeAxisMin <= 0.0 || o.amplitudeAxisMax <= 0.0))
        return refuse(L"IDSX_BAD_LOGAXISMINMAX", o.amplitudeAxisMin <= 0.0 ? kAmplitudeMinID : kAmplitudeMaxID);
    if (!o.columnIDs.empty())
    {
        const RangeCheck range = CheckRestrictedRange();
        if (range.key != nullptr)
            return refuse(range.key, range.focusID);
    }
    // One data column (data-set rows aside): it must not be the base, and its
    // data set must hold one.
    std::vector<GColumn*> dataColumns;
    // The cast leaves out data-set rows and IDs that no longer resolve, so the size tested below
    // counts real columns only.
    for (uint32_t id : o.columnIDs)
        if (auto* column = dynamic_cast<GColumn*>(FindObjectByID(id)))
            dataColumns.push_back(column);
    if (o.baseColumnNameSet && o.columnIDsSet && dataColumns.size() == 1)
    {
        GDataSet* owner = GetAppDataWorld()->GetParentDataSet(dataColumns[0]->GetID());
        OSAssert(owner != nullptr, kGraphFFTOptionsDlgFile, "ValidateGraphFFTOptions", __LINE__);
        GColumn* base = owner != nullptr ? owner->FindColumnByNameWithUnits(o.baseColumnName) : nullptr;
        // The question is asked when the data set lacks the base column or when the base is the
        // data column itself. A Yes accepts the options, and a No returns to the column tree. A
        // column without an owner leaves base null and so leads to the same question.
        if ((base == nullptr || base == dataColumns[0]) && !YesNo(GetStringByKey(L"IDSX_SAME_BASETRACENAMES")))
        {
            OSSetFocus(w, kDataColumnsID);
            return false;
        }
    }
    return true;
}
