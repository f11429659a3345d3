// The text pen: a stack guard through which text is measured and drawn on a
// drawing context.  Plain strings use the pen's font (justified in a
// rectangle or rotated at a point); styled texts are laid out with their own
// runs.  Every drawing call clips to the rectangle it is given.  A
// noncharacter is drawn as U+FFFD; a text too long for any output is cut
// with an ellipsis to the room it has; a text operation that leaves the
// cairo context failed has the context made anew, so later texts are drawn.
#pragma once

#include <cstdint>

#include "core/drawing/GXDrawingContext.h"
#include "core/foundation/cppstring.h"
#include "core/resources/GFontSpec.h"
#include "core/foundation/GRect.h"

class GStyledText;
typedef struct _PangoLayout PangoLayout;

class GXStTextPen
{
public:
    // Saves the cairo state and selects the font's size (device units),
    // colour and face.
    GXStTextPen(GXDrawingContext* context, const GFontSpec& font);
    // Restores the cairo state.
    virtual ~GXStTextPen();

    GXStTextPen(const GXStTextPen&) = delete;
    GXStTextPen& operator=(const GXStTextPen&) = delete;

    // Logical (width, height) of a plain text: ink width + 1 device unit, twice
    // the ink height; turned by the font's rotation.
    GRealPoint OSGetStringExtent(const cppstring& text);
    // Logical width that OSDrawStringAtPoint covers from the left of its
    // layout rectangle: to where the ink or the pen's advance ends, whichever
    // is further (blanks at either end count), + 1 device unit.
    double OSGetStringDrawnWidth(const cppstring& text);
    // Justified inside the layout rectangle, clipped to the clip rectangle.
    void OSDrawStringAtPoint(const cppstring& text, const GRealRect& layoutRect, const GRealRect& clipRect);
    // The same when the text fits inside the layout rectangle's width; false,
    // drawing nothing, when it does not.
    bool OSDrawStringIfItFits(const cppstring& text, const GRealRect& layoutRect, const GRealRect& clipRect);
    // From the point (the top-left of unturned text), turned by the font's
    // rotation, clipped.
    void OSDrawRotatedStringAtPoint(const cppstring& text, const GRealPoint& point, const GRealRect& clipRect);

    // Logical width and height of a styled text wrapped at the rectangle's width.
    GRealPoint OSGetStyledTextExtent(const GStyledText& text, const GRealRect& rect);
    // The logical height of the same layout when it is at most the limit;
    // otherwise a height above the limit (estimated from the part of the
    // text laid out to show that it does not fit).  A long text is laid out
    // only as far as its lines can reach the limit.
    double OSGetStyledTextHeightWithin(const GStyledText& text, const GRealRect& rect, double limit);
    // Line by line from the top of the layout rectangle, each line justified
    // by the run of its first character, clipped; a long text is laid out
    // only as far as its lines reach into the clip.
    void OSDrawStyledTextInRect(const GStyledText& text, const GRealRect& layoutRect, const GRealRect& clipRect);

    // Not provided on this platform: each fails an assertion.
    GRealPoint OSGetFontMetrics();
    GRealPoint OSGetDrawSingleFontRunAtPointExtent(const cppstring& text, const GFontSpec& font);
    void OSDrawSingleFontRunAtPoint(const cppstring& text, const GFontSpec& font, const GRealPoint& point);

    const GFontSpec& GetFont() const { return fFont; }

    // One attribute list over the runs of the text (set in the layout as
    // UTF-8), set on the layout, with word-then-character wrapping.
    static void ApplyStyleRunAttributes(PangoLayout* layout, const GStyledText& text);
    // How many times a styled text has been laid out since the start.
    static uint64_t GetStyledLayoutCount();

protected:
    bool DrawJustifiedString(const cppstring& text, const GRealRect& layoutRect, const GRealRect& clipRect,
                             bool onlyWhenItFits);
    // A plain text as it is measured and drawn: one too long for any output
    // is cut, with an ellipsis, to the room (device units; all it may have
    // when none is given); *cut tells whether it was.
    cppstring FittedText(const cppstring& text, double room, bool* cut = nullptr);
    // Sets the pen's font size, colour and face on its output.
    void SelectFont();
    // Before a text operation: a context made anew for a failure under this
    // pen (by a pen inside its life) is taken up.
    void FollowOutput();
    // After a text operation: false, the output made anew, when it failed;
    // the failure is reported under the name given (none: reported already).
    bool CheckOutput(const cppstring& text, const char* report);

    GXDrawingContext* fContext;
    GFontSpec fFont;
    cairo_t* fCairo;   // the output, kept for the restore
    // What the output was made on and held before the pen, for making it anew.
    cairo_surface_t* fTarget = nullptr;
    cairo_font_options_t* fOptions = nullptr;
    GXCairoFrame fFrame;
};
