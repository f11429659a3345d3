/*
 * Moves a legend's font face and size between the caller's options record and two list controls.
 * Initialize keeps the view and a pointer to the record, and the handlers write through that
 * pointer, so the record must outlive the open dialog. The change handlers raise only the apply
 * flags; the values themselves are read in OnOK.
 */
#include "core/dialogs/GHelperLegendOptionsDlg.h"

#include "core/analysis/GUIHelper.h"
#include "core/dialogs/GDialogs.h"
#include "core/dialogs/GHelperExamineOptionsDlg.h"
#include "core/foundation/GTextUtils.h"
#include "core/resources/GHelpPages.h"

GHelperLegendOptionsDlg::~GHelperLegendOptionsDlg() = default;

void GHelperLegendOptionsDlg::Initialize(void* view, SGUIHelperFontDlgOptions* options)
{
    fPlatformWindow = view;
    fOptions = options;
    if (fOptions == nullptr)
        return;
    OSSetListItems(fPlatformWindow, kFaceID, {}, fOptions->fontName, -1);
    // Cleared after the fill, because the fill is given the stored name and an undetermined face
    // must show no choice.
    if (!fOptions->applyName)
        OSSetListSelection(fPlatformWindow, kFaceID, -1);
    OSSetListItems(fPlatformWindow, kSizeID, GHelperExamineOptionsDlg::SizeTexts(),
                   ConvertLongToString(fOptions->fontSize), -1);
    if (!fOptions->applySize)
        OSSetListSelection(fPlatformWindow, kSizeID, -1);
}

void GHelperLegendOptionsDlg::OnFaceChanged()
{
    if (fOptions != nullptr)
        fOptions->applyName = true;
}

void GHelperLegendOptionsDlg::OnSizeChanged()
{
    if (fOptions != nullptr)
        fOptions->applySize = true;
}

bool GHelperLegendOptionsDlg::OnOK()
{
    if (fOptions == nullptr)
        return true;
    OSGetControlText(fPlatformWindow, kFaceID, &fOptions->fontName);
    cppstring size;
    OSGetControlText(fPlatformWindow, kSizeID, &size);
    fOptions->fontSize = ConvertStringToInt(size);
    return true;
}

void GHelperLegendOptionsDlg::OnHelp() { OSDisplayHTMLHelpPage(kHelpPage); }
