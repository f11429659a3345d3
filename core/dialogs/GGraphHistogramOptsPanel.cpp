/*
 * Moves the histogram graph options between a caller's record and the controls of one tab. Most
 * values are paired with a "Set" flag saying whether the record holds one definite value; a
 * cleared flag leaves its list without a selection. SetControls writes the record out and
 * GetControls reads it back, while the change handlers update the flags in the record as soon as
 * the person acts. Initialize must come first, since without a record the other methods do
 * nothing.
 */
#include "core/dialogs/GGraphHistogramOptsPanel.h"

#include "core/dialogs/GDialogs.h"
#include "core/foundation/GStringTable.h"
#include "core/graphs/GUIGraphHistogram.h"

namespace
{
// The style number is used directly as the row index, so the order of the tick strings in the
// string table must follow the style values. Style 2 selects row 2, and ReadTickStyle turns row 2
// back into style 2.
void FillTickStyles(void* window, int id, bool valid, uint32_t row)
{
    SetComboItemsFromStringRange(window, id, GetStringIndexByKey(L"IDSX_GRAPH_TICK_NONE"),
                                 GetStringIndexByKey(L"IDSX_GRAPH_TICK_LAST"), cppstring(), -1, true);
    OSSetListSelection(window, id, valid ? int(row) : -1);
}

// Fills the list before selecting in it, and passes the same shortList to both calls so that the
// colour is looked up among the rows just added. Without a valid colour no row is selected and the
// button's colour is not touched.
void ShowColor(void* window, int comboID, int buttonID, bool shortList, bool valid, const GColor& color)
{
    FillColorCombo(window, comboID, false, shortList);
    if (valid)
    {
        OSSetColorButtonColor(window, buttonID, color);
        SelectColorInCombo(window, comboID, color, false, shortList);
    }
    else
        OSSetListSelection(window, comboID, -1);
}

// With no row selected, *valid becomes false and *style keeps its old value, so a caller must test
// the flag before using the style.
void ReadTickStyle(void* window, int id, bool* valid, uint32_t* style)
{
    // Starts at -1 so that a call that reports no row reads as "none chosen".
    int row = -1;
    OSGetListSelection(window, id, &row);
    *valid = row != -1;
    if (*valid)
        *style = uint32_t(row);
}
}   // namespace

GGraphHistogramOptsPanel::~GGraphHistogramOptsPanel() = default;

void GGraphHistogramOptsPanel::Initialize(void* view, SGUIGraphHistogramOptions* options)
{
    fPlatformWindow = view;
    m_pOptions = options;
}

void GGraphHistogramOptsPanel::SetControls()
{
    if (m_pOptions == nullptr)
        return;
    void* w = fPlatformWindow;
    const SGUIGraphHistogramOptions& o = *m_pOptions;
    OSTriStateSetState(w, kShowLegendID, o.showLegendSet, o.showLegend);
    OSTriStateSetState(w, kAddNewDataID, o.addNewDataSet, o.addNewData);
    // A title that is not set is not written, so the field keeps the text it already has.
    if (o.titleSet)
        OSSetControlText(w, kTitleID, o.title);
    // The title offers the full colour list and the ticks the short one; the handlers below pass
    // the same choice for each combo.
    ShowColor(w, kTitleColorID, kTitleColorButtonID, false, o.titleColorSet, o.titleColor);
    FillTickStyles(w, kMajorTickStyleID, o.majorTickStyleSet, o.majorTickStyle);
    ShowColor(w, kMajorTickColorID, kMajorTickColorButtonID, true, o.majorTickColorSet, o.majorTickColor);
    FillTickStyles(w, kMinorTickStyleID, o.minorTickStyleSet, o.minorTickStyle);
    ShowColor(w, kMinorTickColorID, kMinorTickColorButtonID, true, o.minorTickColorSet, o.minorTickColor);
}

// Tri-state boxes and tick styles have both flag and value read here. For the title and the
// colours only the value is read: their flags come from the change handlers.
void GGraphHistogramOptsPanel::GetControls()
{
    if (m_pOptions == nullptr)
        return;
    void* w = fPlatformWindow;
    SGUIGraphHistogramOptions& o = *m_pOptions;
    OSTriStateGetState(w, kShowLegendID, &o.showLegendSet, &o.showLegend);
    OSTriStateGetState(w, kAddNewDataID, &o.addNewDataSet, &o.addNewData);
    // Read even when titleSet is false, so the text alone does not show that the title is to be
    // applied.
    OSGetControlText(w, kTitleID, &o.title);
    GetColor(w, kTitleColorID, kTitleColorButtonID, &o.titleColor);
    ReadTickStyle(w, kMajorTickStyleID, &o.majorTickStyleSet, &o.majorTickStyle);
    GetColor(w, kMajorTickColorID, kMajorTickColorButtonID, &o.majorTickColor);
    ReadTickStyle(w, kMinorTickStyleID, &o.minorTickStyleSet, &o.minorTickStyle);
    GetColor(w, kMinorTickColorID, kMinorTickColorButtonID, &o.minorTickColor);
}

// The only place in this class that sets titleSet; GetControls fetches the text later.
void GGraphHistogramOptsPanel::OnTitleChanged()
{
    if (m_pOptions != nullptr)
        m_pOptions->titleSet = true;
}

void GGraphHistogramOptsPanel::OnTitleColorButtonClicked()
{
    // ChooseCustomColor's result goes straight to KeepColorChoice together with the same control
    // IDs and list options and the address of the colour's flag. The four option values have to
    // agree between the two calls. The colour itself reaches the record in GetControls.
    if (m_pOptions != nullptr)
        KeepColorChoice(fPlatformWindow, ChooseCustomColor(fPlatformWindow, kTitleColorID, kTitleColorButtonID, false, false),
                   kTitleColorID, kTitleColorButtonID, false, false, &m_pOptions->titleColorSet);
}

void GGraphHistogramOptsPanel::OnTitleColorChanged()
{
    if (m_pOptions != nullptr)
        KeepColorChoice(fPlatformWindow, OnColorComboChanged(fPlatformWindow, kTitleColorID, kTitleColorButtonID, false, false),
                   kTitleColorID, kTitleColorButtonID, false, false, &m_pOptions->titleColorSet);
}

void GGraphHistogramOptsPanel::OnMajorTickColorButtonClicked()
{
    // The last option is true here, matching the short list that SetControls filled for the tick
    // colours.
    if (m_pOptions != nullptr)
        KeepColorChoice(fPlatformWindow, ChooseCustomColor(fPlatformWindow, kMajorTickColorID, kMajorTickColorButtonID, false, true),
                   kMajorTickColorID, kMajorTickColorButtonID, false, true, &m_pOptions->majorTickColorSet);
}

void GGraphHistogramOptsPanel::OnMajorTickColorChanged()
{
    if (m_pOptions != nullptr)
        KeepColorChoice(fPlatformWindow, OnColorComboChanged(fPlatformWindow, kMajorTickColorID, kMajorTickColorButtonID, false, true),
                   kMajorTickColorID, kMajorTickColorButtonID, false, true, &m_pOptions->majorTickColorSet);
}

void GGraphHistogramOptsPanel::OnMinorTickColorButtonClicked()
{
    if (m_pOptions != nullptr)
        KeepColorChoice(fPlatformWindow, ChooseCustomColor(fPlatformWindow, kMinorTickColorID, kMinorTickColorButtonID, false, true),
                   kMinorTickColorID, kMinorTickColorButtonID, false, true, &m_pOptions->minorTickColorSet);
}

void GGraphHistogramOptsPanel::OnMinorTickColorChanged()
{
    if (m_pOptions != nullptr)
        KeepColorChoice(fPlatformWindow, OnColorComboChanged(fPlatformWindow, kMinorTickColorID, kMinorTickColorButtonID, false, true),
                   kMinorTickColorID, kMinorTickColorButtonID, false, true, &m_pOptions->minorTickColorSet);
}

void GGraphHistogramOptsPanel::OnShowLegendClicked()
{
    // Only the flag is handed over at the click; the checked value is read in GetControls.
    if (m_pOptions != nullptr)
        OSTriStateOnClick(fPlatformWindow, kShowLegendID, &m_pOptions->showLegendSet);
}

void GGraphHistogramOptsPanel::OnAddNewDataClicked()
{
    if (m_pOptions != nullptr)
        OSTriStateOnClick(fPlatformWindow, kAddNewDataID, &m_pOptions->addNewDataSet);
}
