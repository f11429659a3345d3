/*
 * Shows a font face and size and reads them back on OK. An empty field stands for "leave as is" in
 * both directions: a cleared apply flag shows empty text, and empty text clears the flag.
 */
#include "core/dialogs/GHelperExamineOptionsDlg.h"

#include <algorithm>

#include "core/analysis/GUIHelper.h"
#include "core/dialogs/GDialogs.h"
#include "core/foundation/GTextUtils.h"
#include "core/resources/GFontSpec.h"

GHelperExamineOptionsDlg::~GHelperExamineOptionsDlg() = default;

// Converts the shared size table afresh at each call, keeping its order, so row n of the list is
// entry n of the table.
std::vector<cppstring> GHelperExamineOptionsDlg::SizeTexts()
{
    std::vector<cppstring> texts;
    for (int32_t size : gStandardFontSizes)
        texts.push_back(ConvertLongToString(size));
    return texts;
}

void GHelperExamineOptionsDlg::Initialize(void* view, SGUIHelperFontDlgOptions* options)
{
    fPlatformWindow = view;
    fOptions = options;
    if (fOptions == nullptr)
        return;
    // This platform lists no font faces.
    OSSetListItems(fPlatformWindow, kFaceID, {}, fOptions->applyName ? fOptions->fontName : cppstring(), -1);
    OSSetListItems(fPlatformWindow, kSizeID, SizeTexts(),
                   fOptions->applySize ? ConvertLongToString(fOptions->fontSize) : cppstring(), -1);
}

bool GHelperExamineOptionsDlg::OnOK()
{
    if (fOptions == nullptr)
        return true;
    OSGetControlText(fPlatformWindow, kFaceID, &fOptions->fontName);
    // The name is overwritten even when the field is empty; applyName is what tells the caller to
    // ignore it.
    fOptions->applyName = !fOptions->fontName.empty();
    cppstring size;
    OSGetControlText(fPlatformWindow, kSizeID, &size);
    // Cleared first, so an empty size field leaves the flag false and fontSize at its former
    // value.
    fOptions->applySize = false;
    if (!size.empty())
    {
        // Clamped after conversion: 6 becomes 8, 12 stays 12 and 100 becomes 72.
        fOptions->fontSize = std::min(std::max(ConvertStringToInt(size), int32_t(8)), int32_t(72));
        fOptions->applySize = true;
    }
    return true;
}
