/*
 * Moves the general graph options between the record and the tab's controls, where each option
 * pairs a value with a flag saying whether the value is set. SetControls shows an unset option as
 * an indeterminate check or an empty selection. The change and click handlers mostly update only
 * the flags, and GetControls later collects the values. Title and colour flags are raised by their
 * handlers alone, so those edits must pass through the handlers to count. Without a record, the
 * load, store and edit methods do nothing.
 */
#include "core/dialogs/GGraphCartesianOptsPanel.h"

#include "core/dialogs/GDialogs.h"
#include "core/foundation/GStringTable.h"
#include "core/graphs/SGUIGraphCartesianMultiDlgOptions.h"
#include "core/resources/GHelpPages.h"

namespace
{
// Ties a check box to its flag and value through pointers to members, so one loop can serve all
// the checks without naming the fields.
struct TriState
{
    int id;
    bool SGUIGraphCartesianMultiDlgOptions::*set;
    bool SGUIGraphCartesianMultiDlgOptions::*value;
};

using R = SGUIGraphCartesianMultiDlgOptions;
// SetControls and GetControls both walk this table, so a check added here is loaded and stored
// together. Its click handler is still written separately, because the table does not connect
// events.
const TriState kTriStates[] = {
    {GGraphCartesianOptsPanel::kInterpolateID, &R::interpolateSet, &R::interpolate},
    {GGraphCartesianOptsPanel::kShowCursorStatusID, &R::showCursorStatusSet, &R::showCursorStatus},
    {GGraphCartesianOptsPanel::kShowLegendID, &R::showLegendSet, &R::showLegend},
    {GGraphCartesianOptsPanel::kShowTraceErrorBarsID, &R::showTraceErrorBarsSet, &R::showTraceErrorBars},
    {GGraphCartesianOptsPanel::kShowBaseErrorBarsID, &R::showBaseErrorBarsSet, &R::showBaseErrorBars},
    {GGraphCartesianOptsPanel::kShowPointProtectorsID, &R::showPointProtectorsSet, &R::showPointProtectors},
    {GGraphCartesianOptsPanel::kConnectLinesID, &R::connectLinesSet, &R::connectLines},
    {GGraphCartesianOptsPanel::kBarGraphID, &R::barGraphSet, &R::barGraph},
    {GGraphCartesianOptsPanel::kAddNewDataID, &R::addNewDataSet, &R::addNewData},
    {GGraphCartesianOptsPanel::kDrawRainbowID, &R::drawRainbowSet, &R::drawRainbow},
};

// Fills a style list and a colour list for one kind of tick. An unset style selects row -1, which
// is no row, and an unset colour leaves its combo without a selection and its button untouched.
// The false, true pair given to the colour calls is repeated in the tick colour handlers, while
// the title uses false, false; keep the pair the same for every call on one combo.
void FillTickControls(void* window, int styleID, int comboID, int buttonID, bool styleSet, int32_t style,
                      bool colorSet, const GColor& color)
{
    SetComboItemsFromStringRange(window, styleID, GetStringIndexByKey(L"IDSX_GRAPH_TICK_NONE"),
                                 GetStringIndexByKey(L"IDSX_GRAPH_TICK_LAST"), cppstring(), styleSet ? style : -1,
                                 true);
    FillColorCombo(window, comboID, false, true);
    if (colorSet)
    {
        OSSetColorButtonColor(window, buttonID, color);
        SelectColorInCombo(window, comboID, color, false, true);
    }
    else
        OSSetListSelection(window, comboID, -1);
}

// Reads back what FillTickControls showed. The style's row number is the stored value, so row 2
// gives style 2. With no row selected the flag is cleared and the old style number stays in the
// record. The colour is read without touching its flag, which belongs to the colour handlers.
void ReadTickControls(void* window, int styleID, int comboID, int buttonID, bool* styleSet, int32_t* style,
                      GColor* color)
{
    // Starting from -1 makes a list that reports no row count as unset.
    int row = -1;
    OSGetListSelection(window, styleID, &row);
    *styleSet = row != -1;
    if (*styleSet)
        *style = row;
    GetColor(window, comboID, buttonID, color);
}
}   // namespace

GGraphCartesianOptsPanel::~GGraphCartesianOptsPanel() = default;

void GGraphCartesianOptsPanel::OnHelp() { OSDisplayHTMLHelpPage(kHelpPage); }

void GGraphCartesianOptsPanel::SetControls()
{
    if (fOptions == nullptr)
        return;
    R& o = *fOptions;
    // The flag goes in as the determinate state, so an option that is not set shows as
    // indeterminate whatever its value holds.
    for (const TriState& t : kTriStates)
        OSTriStateSetState(fPlatformWindow, t.id, o.*t.set, o.*t.value);
    if (o.titleSet)
        OSSetControlText(fPlatformWindow, kTitleID, o.title);
    FillColorCombo(fPlatformWindow, kTitleColorComboID, false, false);
    if (o.titleColorSet)
    {
        OSSetColorButtonColor(fPlatformWindow, kTitleColorButtonID, o.titleColor);
        SelectColorInCombo(fPlatformWindow, kTitleColorComboID, o.titleColor, false, false);
    }
    else
        OSSetListSelection(fPlatformWindow, kTitleColorComboID, -1);
    FillTickControls(fPlatformWindow, kMajorTickStyleID, kMajorTickColorComboID, kMajorTickColorButtonID,
                     o.majorTickStyleSet, o.majorTickStyle, o.majorTickColorSet, o.majorTickColor);
    FillTickControls(fPlatformWindow, kMinorTickStyleID, kMinorTickColorComboID, kMinorTickColorButtonID,
                     o.minorTickStyleSet, o.minorTickStyle, o.minorTickColorSet, o.minorTickColor);
}

void GGraphCartesianOptsPanel::GetControls()
{
    if (fOptions == nullptr)
        return;
    R& o = *fOptions;
    // Both halves are read back, so a check still indeterminate at this point leaves its option
    // unset.
    for (const TriState& t : kTriStates)
        OSTriStateGetState(fPlatformWindow, t.id, &(o.*t.set), &(o.*t.value));
    // The title text is copied whether or not it was edited; titleSet alone tells whether it
    // counts, and this method does not change that flag.
    OSGetControlText(fPlatformWindow, kTitleID, &o.title);
    GetColor(fPlatformWindow, kTitleColorComboID, kTitleColorButtonID, &o.titleColor);
    ReadTickControls(fPlatformWindow, kMajorTickStyleID, kMajorTickColorComboID, kMajorTickColorButtonID,
                     &o.majorTickStyleSet, &o.majorTickStyle, &o.majorTickColor);
    ReadTickControls(fPlatformWindow, kMinorTickStyleID, kMinorTickColorComboID, kMinorTickColorButtonID,
                     &o.minorTickStyleSet, &o.minorTickStyle, &o.minorTickColor);
}

void GGraphCartesianOptsPanel::OnTitleChanged()
{
    if (fOptions != nullptr)
        fOptions->titleSet = true;
}

void GGraphCartesianOptsPanel::OnTitleColorChanged()
{
    // The flag is raised only when the helper returns true, so a combo event that yields no
    // accepted colour leaves the option as it was.
    if (fOptions != nullptr && OnColorComboChanged(fPlatformWindow, kTitleColorComboID, kTitleColorButtonID, false, false))
        fOptions->titleColorSet = true;
}

void GGraphCartesianOptsPanel::OnTitleColorButtonClicked()
{
    // The false result of the chooser leaves titleColorSet unchanged, so an unset colour stays
    // unset.
    if (fOptions != nullptr && ChooseCustomColor(fPlatformWindow, kTitleColorComboID, kTitleColorButtonID, false, false))
        fOptions->titleColorSet = true;
}

void GGraphCartesianOptsPanel::OnBarGraphClicked()
{
    if (fOptions == nullptr)
        return;
    // The click must be processed before the state is read below, since the rest of the method
    // depends on the state after the click.
    OSTriStateOnClick(fPlatformWindow, kBarGraphID, &fOptions->barGraphSet);
    bool determinate = false, checked = false;
    OSTriStateGetState(fPlatformWindow, kBarGraphID, &determinate, &checked);
    if (!checked)
        return;
    // A graph switched to bars loses its connected lines and point protectors. The link runs one
    // way: clicking either of those checks later does not clear the bar graph, and switching bars
    // off does not restore them.
    OSTriStateSetState(fPlatformWindow, kConnectLinesID, true, false);
    OSTriStateSetState(fPlatformWindow, kShowPointProtectorsID, true, false);
    // These two boxes were changed by code and not by their own click handlers, so their flags are
    // raised here to make the cleared values count as set.
    fOptions->connectLinesSet = true;
    fOptions->showPointProtectorsSet = true;
}

void GGraphCartesianOptsPanel::OnConnectLinesClicked()
{
    // Only the flag is updated on a click; the checked value reaches the record in GetControls.
    // The other plain check handlers below work the same way.
    if (fOptions != nullptr)
        OSTriStateOnClick(fPlatformWindow, kConnectLinesID, &fOptions->connectLinesSet);
}

void GGraphCartesianOptsPanel::OnShowLegendClicked()
{
    if (fOptions != nullptr)
        OSTriStateOnClick(fPlatformWindow, kShowLegendID, &fOptions->showLegendSet);
}

void GGraphCartesianOptsPanel::OnShowPointProtectorsClicked()
{
    if (fOptions != nullptr)
        OSTriStateOnClick(fPlatformWindow, kShowPointProtectorsID, &fOptions->showPointProtectorsSet);
}

void GGraphCartesianOptsPanel::OnShowTraceErrorBarsClicked()
{
    if (fOptions != nullptr)
        OSTriStateOnClick(fPlatformWindow, kShowTraceErrorBarsID, &fOptions->showTraceErrorBarsSet);
}

void GGraphCartesianOptsPanel::OnShowBaseErrorBarsClicked()
{
    if (fOptions != nullptr)
        OSTriStateOnClick(fPlatformWindow, kShowBaseErrorBarsID, &fOptions->showBaseErrorBarsSet);
}

void GGraphCartesianOptsPanel::OnInterpolateClicked()
{
    if (fOptions != nullptr)
        OSTriStateOnClick(fPlatformWindow, kInterpolateID, &fOptions->interpolateSet);
}

void GGraphCartesianOptsPanel::OnShowCursorStatusClicked()
{
    if (fOptions != nullptr)
        OSTriStateOnClick(fPlatformWindow, kShowCursorStatusID, &fOptions->showCursorStatusSet);
}

void GGraphCartesianOptsPanel::OnAddNewDataClicked()
{
    if (fOptions != nullptr)
        OSTriStateOnClick(fPlatformWindow, kAddNewDataID, &fOptions->addNewDataSet);
}

void GGraphCartesianOptsPanel::OnDrawRainbowClicked()
{
    if (fOptions != nullptr)
        OSTriStateOnClick(fPlatformWindow, kDrawRainbowID, &fOptions->drawRainbowSet);
}

void GGraphCartesianOptsPanel::OnMajorTickColorChanged()
{
    // The arguments false, true must match those used by FillTickControls for this combo.
    if (fOptions != nullptr &&
        OnColorComboChanged(fPlatformWindow, kMajorTickColorComboID, kMajorTickColorButtonID, false, true))
        fOptions->majorTickColorSet = true;
}

void GGraphCartesianOptsPanel::OnMajorTickColorButtonClicked()
{
    if (fOptions != nullptr &&
        ChooseCustomColor(fPlatformWindow, kMajorTickColorComboID, kMajorTickColorButtonID, false, true))
        fOptions->majorTickColorSet = true;
}

void GGraphCartesianOptsPanel::OnMinorTickColorChanged()
{
    if (fOptions != nullptr &&
        OnColorComboChanged(fPlatformWindow, kMinorTickColorComboID, kMinorTickColorButtonID, false, true))
        fOptions->minorTickColorSet = true;
}

void GGraphCartesianOptsPanel::OnMinorTickColorButtonClicked()
{
    if (fOptions != nullptr &&
        ChooseCustomColor(fPlatformWindow, kMinorTickColorComboID, kMinorTickColorButtonID, false, true))
        fOptions->minorTickColorSet = true;
}
