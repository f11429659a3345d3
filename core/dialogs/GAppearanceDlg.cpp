/*
 * Shows the font and colours of an appearance record and, on OK, reads the controls back into the
 * same record. Most settings are a value paired with a flag that says whether it is decided; an
 * undecided one appears as an empty selection or an indeterminate check. The click and list
 * handlers set these flags in the record at once, while the values follow in OnOK. With a null
 * record the handlers do nothing and OnOK simply lets the dialog close.
 */
#include "core/dialogs/GAppearanceDlg.h"

#include <vector>

#include "core/analysis/GUIHelperData.h"
#include "core/dialogs/GDialogs.h"
#include "core/dialogs/GMessageBox.h"
#include "core/foundation/GStringTable.h"
#include "core/foundation/GTextUtils.h"
#include "core/resources/GColor.h"
#include "core/resources/GXColor.h"

namespace
{
const int32_t kStandardFontSizes[] = {8, 9, 10, 11, 12, 14, 16, 18, 20, 22, 24, 26, 28, 36, 48, 72};
}

GAppearanceDlg::~GAppearanceDlg() = default;

void GAppearanceDlg::Initialize(void* view, SGUIHelperDataAppearance* options)
{
    fPlatformWindow = view;
    fOptions = options;
    if (fOptions == nullptr)
        return;
    SGUIHelperDataAppearance& o = *fOptions;

    // No view has the family and size lists: they stay empty there.
    OSSetListItems(view, kFamilyListID, std::vector<cppstring>(), o.fontName, -1);
    // Filling the list also asks for fontName to be selected, so an undecided family has to be
    // deselected afterwards, not before. The size list below follows the same order.
    if (!o.applyFontName)
        OSSetListSelection(view, kFamilyListID, -1);
    std::vector<cppstring> sizes;
    for (int32_t size : kStandardFontSizes)
        sizes.push_back(ConvertLongToString(size));
    // The current size is passed as text made by the same conversion as the items, so a size of 12
    // matches the entry built from 12.
    OSSetListItems(view, kSizeListID, sizes, ConvertLongToString(o.fontSize), -1);
    if (!o.applyFontSize)
        OSSetListSelection(view, kSizeListID, -1);
    if (o.kind == kAppearanceWithStyleChecks)
    {
        // In both style arrays index 0 is bold, 1 is italic and 4 is underline. OnOK and the click
        // handlers rely on the same positions.
        OSTriStateSetState(view, kBoldCheckID, o.styleGiven[0], o.styleValue[0]);
        OSTriStateSetState(view, kUnderlineCheckID, o.styleGiven[4], o.styleValue[4]);
        OSTriStateSetState(view, kItalicCheckID, o.styleGiven[1], o.styleValue[1]);
    }
    // The button receives each value with its flag, so it can tell a decided style that is off
    // from an undecided one.
    OSSetFontButton(view, kFontButtonID, o.applyFontName, o.fontName, o.applyFontSize, o.fontSize, o.styleGiven[0],
                    o.styleValue[0], o.styleGiven[1], o.styleValue[1], o.styleGiven[4], o.styleValue[4]);

    FillColorCombo(view, kTextColorComboID, false, false);
    // The list must be filled before this point, or there would be no row to select.
    if (o.applyColor)
    {
        OSSetColorButtonColor(view, kTextColorButtonID, o.color);
        SelectColorInCombo(view, kTextColorComboID, o.color, false, false);
    }
    else
        OSSetListSelection(view, kTextColorComboID, -1);

    if (o.kind != kAppearanceNoBackground)
    {
        FillColorCombo(view, kBackgroundColorComboID, true, false);
        if (o.secondColorGiven)
        {
            OSSetColorButtonColor(view, kBackgroundColorButtonID, o.secondColor);
            SelectColorInCombo(view, kBackgroundColorComboID, o.secondColor, true, false);
            // Transparency overrides the colour selected just above, so this must come last. Row 0
            // and the button's colour change, but secondColor in the record does not.
            if (o.appearanceFlag)
            {
                OSSetListSelection(view, kBackgroundColorComboID, 0);
                OSSetColorButtonColor(view, kBackgroundColorButtonID, GetStandardColor(kTransparentButtonColor));
            }
        }
        else
            OSSetListSelection(view, kBackgroundColorComboID, -1);
    }
}

bool GAppearanceDlg::OnOK()
{
    if (fOptions == nullptr)
        return true;
    SGUIHelperDataAppearance& o = *fOptions;
    void* view = fPlatformWindow;

    // Copied before the reads below overwrite the font fields, so that the font can be restored if
    // the font button is undecided. Flags already set by the handlers are part of this copy.
    const SGUIHelperDataAppearance given = o;
    OSGetControlText(view, kFamilyListID, &o.fontName);
    cppstring sizeText;
    OSGetControlText(view, kSizeListID, &sizeText);
    o.fontSize = ConvertStringToInt(sizeText);
    if (o.kind == kAppearanceWithStyleChecks)
    {
        OSTriStateGetState(view, kBoldCheckID, &o.styleGiven[0], &o.styleValue[0]);
        OSTriStateGetState(view, kUnderlineCheckID, &o.styleGiven[4], &o.styleValue[4]);
        OSTriStateGetState(view, kItalicCheckID, &o.styleGiven[1], &o.styleValue[1]);
    }
    // The font button decides the font on every view.  While it shows the
    // indeterminate text the font comes back as it was given.
    bool known[5] = {false, false, false, false, false};
    cppstring family;
    int size = 0;
    bool bold = false, italic = false, underline = false;
    OSGetFontButton(view, kFontButtonID, &known[0], &family, &known[1], &size, &known[2], &bold, &known[3], &italic,
                    &known[4], &underline);
    // One unknown part is enough to reject the rest: with family, size, bold and underline known
    // but italic not, all five settings return to the copy in given.
    if (known[0] && known[1] && known[2] && known[3] && known[4])
    {
        o.applyFontName = o.applyFontSize = o.styleGiven[0] = o.styleGiven[1] = o.styleGiven[4] = true;
        o.fontName = family;
        o.fontSize = size;
        o.styleValue[0] = bold;
        o.styleValue[1] = italic;
        o.styleValue[4] = underline;
    }
    else
    {
        o.applyFontName = given.applyFontName;
        o.fontName = given.fontName;
        o.applyFontSize = given.applyFontSize;
        o.fontSize = given.fontSize;
        // These are the style entries the dialog edits; the other entries of the arrays pass
        // through unchanged.
        for (int i : {0, 1, 4})
        {
            o.styleGiven[i] = given.styleGiven[i];
            o.styleValue[i] = given.styleValue[i];
        }
    }
    // applyColor is not changed here. It keeps its initial value unless a text colour handler has
    // set it, so reading a colour does not by itself mark it as decided.
    GetColor(view, kTextColorComboID, kTextColorButtonID, &o.color);

    if (o.kind != kAppearanceNoBackground)
    {
        // Read into locals so that the record changes only when GetColor succeeds.
        GColor background = o.secondColor;
        bool transparent = false;
        // A view without background controls leaves the background as it came.
        if (GetColor(view, kBackgroundColorComboID, kBackgroundColorButtonID, &background, &transparent))
        {
            o.secondColor = background;
            o.appearanceFlag = transparent;
            // Only colours that are decided can clash.
            if (o.applyColor && o.secondColorGiven && ColorsEqual(o.color, o.secondColor))
            {
                MessageBox(GetStringByKey(L"IDSX_SAME_COLOR_ERROR"));
                // The record already holds the values read above. The dialog stays open, and the
                // next OK reads the controls again.
                return false;
            }
        }
    }
    return true;
}

void GAppearanceDlg::OnHelp() {}

void GAppearanceDlg::OnTextColorCombo()
{
    if (fOptions == nullptr)
        return;
    // The flag is set only after an accepted choice, so on a cancel applyColor still describes the
    // state that RestoreColorCombo has to bring back.
    if (OnColorComboChanged(fPlatformWindow, kTextColorComboID, kTextColorButtonID, false, false))
        fOptions->applyColor = true;
    else
        RestoreColorCombo(fPlatformWindow, kTextColorComboID, kTextColorButtonID, fOptions->applyColor, false, false);
}

void GAppearanceDlg::OnTextColorButton()
{
    // The null test stands first so that the colour chooser does not open without a record to
    // receive the result.
    if (fOptions != nullptr && ChooseCustomColor(fPlatformWindow, kTextColorComboID, kTextColorButtonID, false, false))
        fOptions->applyColor = true;
}

void GAppearanceDlg::OnBackgroundColorCombo()
{
    if (fOptions == nullptr)
        return;
    // The first boolean is true for this list, as in Initialize, whereas the text colour list
    // passes false.
    if (OnColorComboChanged(fPlatformWindow, kBackgroundColorComboID, kBackgroundColorButtonID, true, false))
        fOptions->secondColorGiven = true;
    else
        RestoreColorCombo(fPlatformWindow, kBackgroundColorComboID, kBackgroundColorButtonID, fOptions->secondColorGiven,
                          fOptions->appearanceFlag, true);
}

void GAppearanceDlg::OnBackgroundColorButton()
{
    if (fOptions != nullptr &&
        ChooseCustomColor(fPlatformWindow, kBackgroundColorComboID, kBackgroundColorButtonID, true, false))
        fOptions->secondColorGiven = true;
}

void GAppearanceDlg::OnBoldClicked()
{
    // The address of the record's own flag is handed over, so a click can update it directly
    // without waiting for OnOK.
    if (fOptions != nullptr)
        OSTriStateOnClick(fPlatformWindow, kBoldCheckID, &fOptions->styleGiven[0]);
}

void GAppearanceDlg::OnItalicClicked()
{
    if (fOptions != nullptr)
        OSTriStateOnClick(fPlatformWindow, kItalicCheckID, &fOptions->styleGiven[1]);
}

void GAppearanceDlg::OnUnderlineClicked()
{
    if (fOptions != nullptr)
        OSTriStateOnClick(fPlatformWindow, kUnderlineCheckID, &fOptions->styleGiven[4]);
}

// Marks the family as decided without reading the name; OnOK settles the name itself.
void GAppearanceDlg::OnFamilyListChanged()
{
    if (fOptions != nullptr)
        fOptions->applyFontName = true;
}

void GAppearanceDlg::OnSizeListChanged()
{
    if (fOptions != nullptr)
        fOptions->applyFontSize = true;
}
