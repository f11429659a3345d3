/*
 * Moves the fill colour, edge colour and thickness of a shape between a caller-owned record and
 * the dialog's controls. Each of the three has an apply flag in the record: when it is false,
 * Initialize leaves that list without a selected row. The change handlers raise the flags as the
 * person makes choices, while the values themselves wait in the controls until OnOK reads them.
 * Initialize has to run first, and with a null record the handlers and OnOK leave everything
 * alone.
 */
#include "core/dialogs/GOvalAndRectOptionsDlg.h"

#include <vector>

#include "core/dialogs/GDialogs.h"
#include "core/foundation/GStringTable.h"
#include "core/pageobjects/GUIOval.h"
#include "core/resources/GHelpPages.h"
#include "core/resources/GXColor.h"

GOvalAndRectOptionsDlg::~GOvalAndRectOptionsDlg() = default;

void GOvalAndRectOptionsDlg::Initialize(void* view, SGUIOvalAndRectDlgOptions* options)
{
    fPlatformWindow = view;
    fOptions = options;
    if (fOptions == nullptr)
        return;
    SGUIOvalAndRectDlgOptions& o = *fOptions;
    OSSetDialogTitle(view, GetStringByKey(o.isRectangle ? L"IDSX_RECTANGLE_OPTIONS" : L"IDSX_OVAL_OPTIONS"));

    FillColorCombo(view, kContentColorComboID, true, false);
    if (o.applyContent)
    {
        OSSetColorButtonColor(view, kContentColorButtonID, o.contentColour);
        SelectColorInCombo(view, kContentColorComboID, o.contentColour, true, false);
        // Transparency is applied after the colour on purpose: row 0 and the standard transparent
        // button colour replace the selection just made from contentColour.
        if (o.contentTransparent)
        {
            OSSetListSelection(view, kContentColorComboID, 0);
            OSSetColorButtonColor(view, kContentColorButtonID, GetStandardColor(kTransparentButtonColor));
        }
    }
    else
        OSSetListSelection(view, kContentColorComboID, -1);

    FillColorCombo(view, kEdgeColorComboID, false, false);
    if (o.applyEdgeColour)
    {
        OSSetColorButtonColor(view, kEdgeColorButtonID, o.edgeColour);
        SelectColorInCombo(view, kEdgeColorComboID, o.edgeColour, false, false);
    }
    else
        OSSetListSelection(view, kEdgeColorComboID, -1);

    std::vector<cppstring> names;
    // The thickness names are read as kThicknessCount consecutive strings starting at the hairline
    // one, so their order in the string table fixes which row stands for which thickness.
    const int32_t first = GetStringIndexByKey(L"IDSX_HAIRLINE_THICKNESS");
    for (int32_t i = 0; i < kThicknessCount; ++i)
        names.push_back(GetStringByIndex(first + i));
    OSSetListItems(view, kThicknessListID, names, cppstring(), -1);
    // A thickness of 7 or more has no row and shows as no selection, just like one that does not
    // apply.
    OSSetListSelection(view, kThicknessListID, o.applyThickness && o.thickness < kThicknessCount ? int(o.thickness) : -1);
}

bool GOvalAndRectOptionsDlg::OnOK()
{
    if (fOptions == nullptr)
        return true;
    SGUIOvalAndRectDlgOptions& o = *fOptions;
    GetColor(fPlatformWindow, kContentColorComboID, kContentColorButtonID, &o.contentColour, &o.contentTransparent);
    GetColor(fPlatformWindow, kEdgeColorComboID, kEdgeColorButtonID, &o.edgeColour);
    // Starts at -1 so that a list without a selection falls to the branch that clears
    // applyThickness; row 2 would be stored as thickness 2.
    int row = -1;
    OSGetListSelection(fPlatformWindow, kThicknessListID, &row);
    if (row >= 0 && row < kThicknessCount)
        o.thickness = uint32_t(row);
    else
        o.applyThickness = false;
    return true;
}

void GOvalAndRectOptionsDlg::OnHelp()
{
    // Without a record the oval page is shown.
    OSDisplayHTMLHelpPage(fOptions != nullptr && fOptions->isRectangle ? kRectangleHelpPage : kOvalHelpPage);
}

void GOvalAndRectOptionsDlg::OnEdgeColorComboChanged()
{
    if (fOptions == nullptr)
        return;
    // The flag is raised only when a colour was really taken. Otherwise the combo is put back
    // using the unchanged flag, so an edge colour that did not apply still does not.
    if (OnColorComboChanged(fPlatformWindow, kEdgeColorComboID, kEdgeColorButtonID, false, false))
        fOptions->applyEdgeColour = true;
    else
        RestoreColorCombo(fPlatformWindow, kEdgeColorComboID, kEdgeColorButtonID, fOptions->applyEdgeColour, false,
                          false);
}

void GOvalAndRectOptionsDlg::OnEdgeColorButton()
{
    if (fOptions != nullptr && ChooseCustomColor(fPlatformWindow, kEdgeColorComboID, kEdgeColorButtonID, false, false))
        fOptions->applyEdgeColour = true;
}

void GOvalAndRectOptionsDlg::OnEdgeThicknessChanged()
{
    // Only the flag changes here; OnOK reads the row itself.
    if (fOptions != nullptr)
        fOptions->applyThickness = true;
}

void GOvalAndRectOptionsDlg::OnContentColorComboChanged()
{
    if (fOptions == nullptr)
        return;
    // The fill differs from the edge in allowing transparency, so the restore also needs the
    // stored transparent state.
    if (OnColorComboChanged(fPlatformWindow, kContentColorComboID, kContentColorButtonID, true, false))
        fOptions->applyContent = true;
    else
        RestoreColorCombo(fPlatformWindow, kContentColorComboID, kContentColorButtonID, fOptions->applyContent,
                          fOptions->contentTransparent, true);
}

void GOvalAndRectOptionsDlg::OnContentColorButton()
{
    if (fOptions != nullptr &&
        ChooseCustomColor(fPlatformWindow, kContentColorComboID, kContentColorButtonID, true, false))
        fOptions->applyContent = true;
}
