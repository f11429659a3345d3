/*
 * Fills font records with the program's defaults, combining fixed values with the configured
 * justification and the platform's font name. GetDefaultFontSpec only wraps SetDefaultFontSpec, so
 * a default changed there reaches both.
 */
#include "GDrawing.h"

#include "GFontSpec.h"
#include "GStringTable.h"

namespace
{
// Read once per process: "center" 1, "right" 2, anything else 0.
int32_t DefaultJustification()
{
    // The static's initializer runs on the first call only; a later change to the configured text
    // has no effect until restart.
    static const int32_t justification = [] {
        const cppstring text = GetStringByKey(L"IDSX_TEXT_JUSTIFICATION_DEFAULT");
        if (text == L"center")
            return int32_t(kJustifyCenter);
        if (text == L"right")
            return int32_t(kJustifyRight);
        return int32_t(kJustifyLeft);
    }();
    return justification;
}
}

void SetDefaultFontSpec(GFontSpec& font, bool fixedWidth)
{
    font.Size = 12;
    font.Justification = DefaultJustification();
    font.VerticalJustification = 0;
    font.ClearStyles();
    font.Color.red = 0;
    font.Color.green = 0;
    font.Color.blue = 0;
    font.Family = fixedWidth ? kFontFamilyMonospace : kFontFamilySansSerif;
    font.SetFontName(OSDefaultFontName());
    font.ExtraValue = 0;
    font.Rotation = 0.0;
}

GFontSpec GetDefaultFontSpec(bool fixedWidth)
{
    GFontSpec font;
    SetDefaultFontSpec(font, fixedWidth);
    return font;
}
