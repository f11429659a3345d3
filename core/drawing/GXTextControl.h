// A drawn text label, centred horizontally in its bounds.
#pragma once

#include <cstdint>

#include "core/foundation/cppstring.h"
#include "core/resources/GFontSpec.h"
#include "core/drawing/GXControl.h"

class GXTextControl : public GXControl
{
public:
    explicit GXTextControl(int32_t identifier);
    ~GXTextControl() override;

    void XTrackMouse(const GXMouseEvent&) override {}
    void XMouseUp(const GXMouseEvent&) override {}
    // Centres the font's horizontal justification (for good) and draws the
    // text in the bounds, clipped to them.
    void XDraw(GXDrawingContext* context) override;

    const cppstring& GetText() const { return fText; }
    void SetText(const cppstring& text) { fText = text; }
    GFontSpec& GetFont() { return fFont; }
    void SetFont(const GFontSpec& font) { fFont = font; }

private:
    cppstring fText;
    [[maybe_unused]] bool fMultiLine = false;
    GFontSpec fFont;
};
