/*
 * Moves the options of text annotations between the caller's record and the controls, with a set
 * flag beside a value to tell whether it is determined. Initialize shows an undetermined value as
 * no selection or an indeterminate state. The colour and check box handlers change the flags in
 * the record while the dialog is open, whereas the values themselves are read in OnOK. Several
 * lists use the row number as the stored value, so their order is part of the data.
 */
#include "core/dialogs/GTextAnnotationOptionsDlg.h"

#include "core/dialogs/GDialogs.h"
#include "core/foundation/GAssert.h"
#include "core/foundation/GStringTable.h"
#include "core/foundation/GTextUtils.h"
#include "core/pageobjects/GUITextAnnotation.h"
#include "core/resources/GHelpPages.h"
#include "core/resources/GXColor.h"

GTextAnnotationOptionsDlg::~GTextAnnotationOptionsDlg() = default;

void GTextAnnotationOptionsDlg::Initialize(void* view, SGUITextAnnotationDlgOptions* options)
{
    OSAssert(view != nullptr && options != nullptr, "GTextAnnotationOptionsDlg.cpp", "Initialize", __LINE__);
    fPlatformWindow = view;
    fOptions = options;
    // Set before the null test, so the alignment handlers have their group even without a record.
    // The position in this list is the justification value: index 1 is the center button and is
    // stored as 1.
    fJustificationIDs = {kLeftRadioID, kCenterRadioID, kRightRadioID};
    if (fOptions == nullptr)
        return;
    SGUITextAnnotationDlgOptions& o = *fOptions;
    SGUITextDlgOptions& t = o.textOptions;

    // An undetermined or out-of-range justification leaves all three buttons off, which OnOK reads
    // back as not set.
    const bool shown = t.setJustification && t.justification >= 0 && t.justification <= 2;
    for (int i = 0; i < 3; ++i)
        OSSetCheck(view, fJustificationIDs[size_t(i)], shown && t.justification == i);

    OSSetListItems(view, kFontNameListID, std::vector<cppstring>(), t.fontName, -1);
    if (!t.setFontName)
        OSSetListSelection(view, kFontNameListID, -1);
    // Size, bold and italic go in as known, with the fixed values 0, false and false, so only the
    // name's flag varies.
    OSSetFontButton(view, kFontButtonID, t.setFontName, t.fontName, true, 0, true, false, true, false, true, false);

    FillColorCombo(view, kBackgroundColorComboID, true, false);
    if (t.setBackground)
    {
        OSSetColorButtonColor(view, kBackgroundColorButtonID, t.backgroundColor);
        SelectColorInCombo(view, kBackgroundColorComboID, t.backgroundColor, true, false);
        // Transparency overrides the colour just selected: row 0 of this list stands for it, and
        // the button gets the standard transparent colour. It has to come after the two calls
        // above, which would otherwise replace it.
        if (t.backgroundTransparent)
        {
            OSSetListSelection(view, kBackgroundColorComboID, 0);
            OSSetColorButtonColor(view, kBackgroundColorButtonID, GetStandardColor(kTransparentButtonColor));
        }
    }
    else
        OSSetListSelection(view, kBackgroundColorComboID, -1);

    FillColorCombo(view, kEdgeColorComboID, false, false);
    if (o.setEdgeColor)
    {
        OSSetColorButtonColor(view, kEdgeColorButtonID, o.edgeColor);
        SelectColorInCombo(view, kEdgeColorComboID, o.edgeColor, false, false);
    }
    else
        OSSetListSelection(view, kEdgeColorComboID, -1);

    std::vector<cppstring> thicknesses;
    // The names are read as seven neighbouring entries of the string table, starting at the
    // hairline key. Their order there sets the rows, and the row is the stored thickness.
    const int32_t first = GetStringIndexByKey(L"IDSX_HAIRLINE_THICKNESS");
    for (int32_t i = 0; i < kThicknessCount; ++i)
        thicknesses.push_back(GetStringByIndex(uint32_t(first + i)));
    OSSetListItems(view, kThicknessListID, thicknesses, cppstring(), -1);
    // Rows 0 to 6 exist, so a thickness of 7 selects nothing, and OnOK then keeps the 7.
    const bool thicknessShown = o.setEdgeThickness && o.edgeThickness >= 0 && o.edgeThickness < kThicknessCount;
    OSSetListSelection(view, kThicknessListID, thicknessShown ? int(o.edgeThickness) : -1);

    OSTriStateSetState(view, kShowEdgeCheckID, o.setShowEdge, o.showEdge);

    std::vector<cppstring> counts;
    // The rows run from 0 to 9, so that row n means n arrowheads; OnOK stores the row number
    // directly.
    for (uint32_t n = 0; n <= 9; ++n)
        counts.push_back(ConvertUnsignedLongToString(n));
    OSSetListItems(view, kArrowheadCountListID, counts, ConvertUnsignedLongToString(o.arrowheadCount), -1);
    if (!o.setArrowheadCount)
        OSSetListSelection(view, kArrowheadCountListID, -1);

    OSTriStateSetState(view, kRightYAxisCheckID, o.arrowhead.setRightYAxis, o.arrowhead.rightYAxis);
    // The check box is disabled when the parent has no right axis, and hidden altogether when the
    // parent is not a graph.
    OSEnableControl(view, kRightYAxisCheckID, o.arrowhead.parentHasRightYAxis);
    OSShowControl(view, kRightYAxisCheckID, o.arrowhead.parentIsGraph);

    std::vector<cppstring> pointers;
    // The last key is an exclusive end: its own string is not listed. Row 0 is the "none" entry,
    // and the row is the pointer type.
    for (int32_t i = GetStringIndexByKey(L"IDSX_ARROWHEAD_POINTER_NONE");
         i < GetStringIndexByKey(L"IDSX_ARROWHEAD_POINTER_LAST"); ++i)
        pointers.push_back(GetStringByIndex(uint32_t(i)));
    OSSetListItems(view, kPointerTypeListID, pointers, cppstring(), o.arrowhead.pointerType);
    if (!o.arrowhead.setPointerType)
        OSSetListSelection(view, kPointerTypeListID, -1);
}

bool GTextAnnotationOptionsDlg::OnOK()
{
    if (fOptions == nullptr)
        return true;
    SGUITextAnnotationDlgOptions& o = *fOptions;
    SGUITextDlgOptions& t = o.textOptions;
    void* view = fPlatformWindow;

    // A layout without the name list keeps the given name and flag. Where the list exists, an
    // empty text turns the flag off.
    if (OSGetControlWidget(view, kFontNameListID) != nullptr)
    {
        OSGetControlText(view, kFontNameListID, &t.fontName);
        t.setFontName = !t.fontName.empty();
    }
    // Only the family of a picked font is kept; while the button shows the
    // indeterminate text the name comes back as it was given.
    bool known[5] = {false, false, false, false, false};
    cppstring family;
    OSGetFontButton(view, kFontButtonID, &known[0], &family, &known[1], nullptr, &known[2], nullptr, &known[3],
                    nullptr, &known[4], nullptr);
    if (known[0])
    {
        t.setFontName = true;
        t.fontName = family;
    }
    // Reads the colour and transparency but does not touch setBackground. That flag is raised only
    // by the two background colour handlers, so an undetermined background that nobody changed
    // stays undetermined.
    GetColor(view, kBackgroundColorComboID, kBackgroundColorButtonID, &t.backgroundColor, &t.backgroundTransparent);

    bool anyOn = false;
    for (int i = 0; i < 3; ++i)
    {
        bool checked = false;
        OSGetCheck(view, fJustificationIDs[size_t(i)], &checked);
        if (checked)
        {
            t.justification = i;
            anyOn = true;
        }
    }
    // With no button on, the flag is cleared and the old justification value is left in place.
    t.setJustification = anyOn;

    GetColor(view, kEdgeColorComboID, kEdgeColorButtonID, &o.edgeColor);
    int row = -1;
    OSGetListSelection(view, kThicknessListID, &row);
    // Without a selected row both the thickness and its flag stay as given.
    if (row >= 0)
    {
        o.edgeThickness = row;
        o.setEdgeThickness = true;
    }
    OSTriStateGetState(view, kShowEdgeCheckID, &o.setShowEdge, &o.showEdge);

    // Reset before the next list, so that a thickness row such as 3 cannot pass for three
    // arrowheads.
    row = -1;
    OSGetListSelection(view, kArrowheadCountListID, &row);
    if (row >= 0)
    {
        o.arrowheadCount = uint32_t(row);
        o.setArrowheadCount = true;
    }
    OSTriStateGetState(view, kRightYAxisCheckID, &o.arrowhead.setRightYAxis, &o.arrowhead.rightYAxis);
    row = -1;
    OSGetListSelection(view, kPointerTypeListID, &row);
    // Unlike the thickness and the count, a missing selection here clears the flag; the old
    // pointer type remains in the record.
    o.arrowhead.setPointerType = row >= 0;
    if (row >= 0)
        o.arrowhead.pointerType = row;
    return true;
}

void GTextAnnotationOptionsDlg::OnHelp() { OSDisplayHTMLHelpPage(kHelpPage); }

// The alignment handlers change only the buttons; the record learns of the choice in OnOK.
void GTextAnnotationOptionsDlg::OnAlignLeft() { SetRadioButtonGroup(fPlatformWindow, fJustificationIDs, kLeftRadioID); }

void GTextAnnotationOptionsDlg::OnAlignCenter()
{
    SetRadioButtonGroup(fPlatformWindow, fJustificationIDs, kCenterRadioID);
}

void GTextAnnotationOptionsDlg::OnAlignRight()
{
    SetRadioButtonGroup(fPlatformWindow, fJustificationIDs, kRightRadioID);
}

void GTextAnnotationOptionsDlg::OnBackgroundColorComboChanged()
{
    if (fOptions == nullptr)
        return;
    SGUITextDlgOptions& t = fOptions->textOptions;
    // A false result means that no colour was taken. The combo is then put back from the record's
    // flags, which still describe the state before the change.
    if (OnColorComboChanged(fPlatformWindow, kBackgroundColorComboID, kBackgroundColorButtonID, true, false))
        t.setBackground = true;
    else
        RestoreColorCombo(fPlatformWindow, kBackgroundColorComboID, kBackgroundColorButtonID, t.setBackground,
                          t.backgroundTransparent, true);
}

void GTextAnnotationOptionsDlg::OnBackgroundColorButton()
{
    if (fOptions != nullptr &&
        ChooseCustomColor(fPlatformWindow, kBackgroundColorComboID, kBackgroundColorButtonID, true, false))
        fOptions->textOptions.setBackground = true;
}

void GTextAnnotationOptionsDlg::OnEdgeColorComboChanged()
{
    if (fOptions == nullptr)
        return;
    // The edge list is used without the transparent row, hence the false arguments, which must
    // match those given to FillColorCombo.
    if (OnColorComboChanged(fPlatformWindow, kEdgeColorComboID, kEdgeColorButtonID, false, false))
        fOptions->setEdgeColor = true;
    else
        RestoreColorCombo(fPlatformWindow, kEdgeColorComboID, kEdgeColorButtonID, fOptions->setEdgeColor, false,
                          false);
}

void GTextAnnotationOptionsDlg::OnEdgeColorButton()
{
    // The record is tested first, so without one the chooser does not open.
    if (fOptions != nullptr && ChooseCustomColor(fPlatformWindow, kEdgeColorComboID, kEdgeColorButtonID, false, false))
        fOptions->setEdgeColor = true;
}

void GTextAnnotationOptionsDlg::OnShowEdgeCheck()
{
    // Hands over the set flag alone; showEdge is read from the control in OnOK.
    if (fOptions != nullptr)
        OSTriStateOnClick(fPlatformWindow, kShowEdgeCheckID, &fOptions->setShowEdge);
}

void GTextAnnotationOptionsDlg::OnArrowRightYAxisCheck()
{
    if (fOptions != nullptr)
        OSTriStateOnClick(fPlatformWindow, kRightYAxisCheckID, &fOptions->arrowhead.setRightYAxis);
}
