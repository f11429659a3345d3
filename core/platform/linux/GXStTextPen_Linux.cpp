// The text pen on cairo (plain text) and Pango (styled text).
#include "core/drawing/GXStTextPen.h"

#include <algorithm>

#include <cstdio>
#include <vector>

#include <pango/pangocairo.h>

#include "core/foundation/GAssert.h"
#include "core/pageobjects/GStyledText.h"
#include "core/foundation/GTextUtils.h"
#include "core/foundation/GUtils.h"
#include "core/drawing/GXDrawingContext.h"
#include "core/drawing/GXStClip.h"

namespace
{
// Ink extents of a plain text; on a failure the fallback size for both, with
// the two report lines.
void GetTextExtents(cairo_t* cairo, const cppstring& text, const std::string& utf8, const char* where,
                    double fallback, double* width, double* height)
{
    if (cairo != nullptr && cairo_status(cairo) == CAIRO_STATUS_SUCCESS)
    {
        cairo_text_extents_t extents;
        cairo_text_extents(cairo, utf8.c_str(), &extents);
        if (cairo_status(cairo) == CAIRO_STATUS_SUCCESS)
        {
            *width = extents.width;
            *height = extents.height;
            return;
        }
    }
    std::fprintf(stderr, "exception finding extent for: %s\n", ConvertWideToUTF8(text).c_str());
    std::printf("%s: %d\n", where, cairo != nullptr ? int(cairo_status(cairo)) : int(CAIRO_STATUS_NULL_POINTER));
    *width = fallback;
    *height = fallback;
}

const char* FamilySuffix(int32_t family)
{
    switch (family)
    {
    case kFontFamilyNone:
    case kFontFamilySansSerif:
        return ",Sans";
    case kFontFamilyMonospace:
        return ",Monospace";
    case kFontFamilySerif:
        return ",Serif";
    default:
        return "";
    }
}

// Byte offset of every character of the UTF-8 text, and the length at the end.
std::vector<int> CharacterByteOffsets(const std::string& utf8)
{
    std::vector<int> offsets;
    const char* start = utf8.c_str();
    const char* end = start + utf8.size();
    for (const char* p = start; p < end; p = g_utf8_next_char(p))
        offsets.push_back(int(p - start));
    offsets.push_back(int(utf8.size()));
    return offsets;
}

int ByteOffsetOfCharacter(const std::vector<int>& offsets, uint32_t character)
{
    return character < offsets.size() ? offsets[character] : offsets.back();
}

// A layout of the styled text at a device width, or null without an output.
PangoLayout* MakeStyledLayout(cairo_t* cairo, const GStyledText& text, const std::string& utf8, float width)
{
    if (cairo == nullptr)
        return nullptr;
    PangoLayout* layout = pango_cairo_create_layout(cairo);
    pango_layout_set_text(layout, utf8.c_str(), int(utf8.size()));
    pango_layout_set_width(layout, int(width * 1024.0f));
    GXStTextPen::ApplyStyleRunAttributes(layout, text);
    return layout;
}

GRealRect Offset(const GRealRect& rect, const GXDrawingContext* context)
{
    GRealRect r = rect;
    r.Offset(context->LogicalOffset.x, context->LogicalOffset.y);
    return r;
}
}

void GXStTextPen::ApplyStyleRunAttributes(PangoLayout* layout, const GStyledText& text)
{
    const std::vector<int> offsets = CharacterByteOffsets(pango_layout_get_text(layout));
    PangoAttrList* list = pango_attr_list_new();
    for (const GStyleRun& run : text.m_runs)
    {
        const guint start = guint(ByteOffsetOfCharacter(offsets, run.m_start));
        const guint end = guint(ByteOffsetOfCharacter(offsets, run.m_end));
        const GFontSpec& font = run.m_font;
        const std::string family = ConvertWideToUTF8(font.Name) + FamilySuffix(font.Family);
        PangoAttribute* attributes[] = {
            pango_attr_family_new(family.c_str()),
            pango_attr_size_new(font.Size * 1024),
            pango_attr_weight_new(font.Styles[kFontStyleBold] ? PANGO_WEIGHT_BOLD : PANGO_WEIGHT_NORMAL),
            pango_attr_style_new(font.Styles[kFontStyleItalic] ? PANGO_STYLE_ITALIC : PANGO_STYLE_NORMAL),
            pango_attr_underline_new(font.Styles[kFontStyleUnderline] ? PANGO_UNDERLINE_SINGLE : PANGO_UNDERLINE_NONE),
            pango_attr_strikethrough_new(font.Styles[kFontStyleStrikethrough] ? TRUE : FALSE),
            pango_attr_foreground_new(font.Color.red, font.Color.green, font.Color.blue),
        };
        for (PangoAttribute* attribute : attributes)
        {
            attribute->start_index = start;
            attribute->end_index = end;
            pango_attr_list_insert(list, attribute);
        }
    }
    pango_layout_set_attributes(layout, list);
    pango_attr_list_unref(list);
    pango_layout_set_wrap(layout, PANGO_WRAP_WORD_CHAR);
}

GXStTextPen::GXStTextPen(GXDrawingContext* context, const GFontSpec& font) : fContext(context), fFont(font)
{
    // The copy constructor starts the colour anew; take the alpha too.
    fFont.Color = font.Color;
    cairo_t* cairo = context != nullptr ? context->GetCairo() : nullptr;
    fCairo = cairo;
    if (cairo == nullptr)
        return;
    cairo_save(cairo);
    cairo_set_font_size(cairo, double(fFont.Size));
    cairo_set_source_rgba(cairo, fFont.Color.red / 65535.0, fFont.Color.green / 65535.0,
                          fFont.Color.blue / 65535.0, fFont.Color.alpha / 65535.0);
    cairo_select_font_face(cairo, ConvertWideToUTF8(fFont.Name).c_str(),
                           fFont.Styles[kFontStyleItalic] ? CAIRO_FONT_SLANT_ITALIC : CAIRO_FONT_SLANT_NORMAL,
                           fFont.Styles[kFontStyleBold] ? CAIRO_FONT_WEIGHT_BOLD : CAIRO_FONT_WEIGHT_NORMAL);
}

GXStTextPen::~GXStTextPen()
{
    if (fCairo != nullptr)
        cairo_restore(fCairo);
}

GRealPoint GXStTextPen::OSGetStringExtent(const cppstring& text)
{
    double width = 0.0;
    double height = 0.0;
    GetTextExtents(fCairo, text, ConvertWideToUTF8(text), "get_text_extents1", 10.0, &width, &height);
    GRealPoint extent(fContext->DeviceToLogicalWidth(width + 1.0), fContext->DeviceToLogicalWidth(2.0 * height));
    if (fFont.Rotation != 0.0)
        extent = RotatePoint(extent, fFont.Rotation, true);
    return extent;
}

double GXStTextPen::OSGetStringDrawnWidth(const cppstring& text)
{
    double right = 10.0;
    if (fCairo != nullptr && cairo_status(fCairo) == CAIRO_STATUS_SUCCESS)
    {
        cairo_text_extents_t extents;
        cairo_text_extents(fCairo, ConvertWideToUTF8(text).c_str(), &extents);
        if (cairo_status(fCairo) == CAIRO_STATUS_SUCCESS)
            right = std::max(extents.x_bearing + extents.width, extents.x_advance);
    }
    return fContext->DeviceToLogicalWidth(right + 1.0);
}

void GXStTextPen::OSDrawStringAtPoint(const cppstring& text, const GRealRect& layoutRect, const GRealRect& clipRect)
{
    DrawJustifiedString(text, layoutRect, clipRect, false);
}

bool GXStTextPen::OSDrawStringIfItFits(const cppstring& text, const GRealRect& layoutRect, const GRealRect& clipRect)
{
    return DrawJustifiedString(text, layoutRect, clipRect, true);
}

bool GXStTextPen::DrawJustifiedString(const cppstring& text, const GRealRect& layoutRect, const GRealRect& clipRect,
                                      bool onlyWhenItFits)
{
    const GXDeviceRect d = fContext->LogicalToDeviceRect(Offset(layoutRect, fContext));
    const std::string utf8 = ConvertWideToUTF8(text);
    double width = 0.0;
    double height = 0.0;
    GetTextExtents(fCairo, text, utf8, "get_text_extents3", 14.0, &width, &height);
    // The right-justified text keeps its 4-unit margin; the others need none.
    const double margin = fFont.Justification == kJustifyRight ? 4.0 : 0.0;
    if (onlyWhenItFits && width + margin > d.width)
        return false;
    GXStClip clip(fContext, clipRect, 0);
    double x = d.x;
    if (fFont.Justification == kJustifyCenter)
        x = d.x + (d.width - width) * 0.5;
    else if (fFont.Justification == kJustifyRight)
        x = d.x + d.width - width - 4.0;
    double baseline = d.y + height;
    if (fFont.VerticalJustification == 1)
        baseline = d.y + (d.height + height) * 0.5;
    else if (fFont.VerticalJustification == 2)
        baseline = d.y + d.height;
    if (fCairo == nullptr)
        return true;
    cairo_move_to(fCairo, x, baseline);
    cairo_show_text(fCairo, utf8.c_str());
    return true;
}

void GXStTextPen::OSDrawRotatedStringAtPoint(const cppstring& text, const GRealPoint& point,
                                             const GRealRect& clipRect)
{
    const GXDevicePoint d =
        fContext->LogicalToDevice(point.x + fContext->LogicalOffset.x, point.y + fContext->LogicalOffset.y);
    GXStClip clip(fContext, clipRect, 0);
    const std::string utf8 = ConvertWideToUTF8(text);
    double width = 0.0;
    double height = 0.0;
    GetTextExtents(fCairo, text, utf8, "get_text_extents2", 12.0, &width, &height);
    if (fCairo == nullptr)
        return;
    cairo_save(fCairo);
    if (fFont.Rotation == 0.0)
    {
        cairo_move_to(fCairo, d.x, d.y + height);
    }
    else
    {
        const double px = d.x + height;
        const double py = d.y;
        cairo_translate(fCairo, px, py);
        cairo_rotate(fCairo, -fFont.Rotation * G_PI / 180.0);
        cairo_translate(fCairo, -px, -py);
        cairo_move_to(fCairo, px, py);
    }
    cairo_show_text(fCairo, utf8.c_str());
    cairo_restore(fCairo);
}

GRealPoint GXStTextPen::OSGetStyledTextExtent(const GStyledText& text, const GRealRect& rect)
{
    // Without runs the text is measured in the pen's own font, as it is drawn.
    if (text.m_runs.empty())
    {
        GStyledText own;
        own.SetTextAndFont(text.m_text, fFont);
        return OSGetStyledTextExtent(own, rect);
    }
    const GXDeviceRect d = fContext->LogicalToDeviceRect(Offset(rect, fContext));
    const std::string utf8 = ConvertWideToUTF8(text.m_text);
    PangoLayout* layout = MakeStyledLayout(fCairo, text, utf8, d.width);
    if (layout == nullptr)
        return GRealPoint();
    PangoRectangle logical;
    pango_layout_get_extents(layout, nullptr, &logical);
    g_object_unref(layout);
    return GRealPoint(fContext->DeviceToLogicalWidth(logical.width / 1024.0),
                      fContext->DeviceToLogicalWidth(logical.height / 1024.0));
}

void GXStTextPen::OSDrawStyledTextInRect(const GStyledText& text, const GRealRect& layoutRect,
                                         const GRealRect& clipRect)
{
    // Without runs the text is drawn in the pen's own font.
    if (text.m_runs.empty())
    {
        GStyledText own;
        own.SetTextAndFont(text.m_text, fFont);
        OSDrawStyledTextInRect(own, layoutRect, clipRect);
        return;
    }
    const GXDeviceRect d = fContext->LogicalToDeviceRect(Offset(layoutRect, fContext));
    GXStClip clip(fContext, clipRect, 0);
    const std::string utf8 = ConvertWideToUTF8(text.m_text);
    PangoLayout* layout = MakeStyledLayout(fCairo, text, utf8, d.width);
    if (layout == nullptr)
        return;
    PangoLayoutIter* iter = pango_layout_get_iter(layout);
    double baseline = 0.0;
    bool first = true;
    do
    {
        PangoLayoutLine* line = pango_layout_iter_get_line_readonly(iter);
        PangoRectangle logical;
        pango_layout_line_get_extents(line, nullptr, &logical);
        const uint32_t character = uint32_t(g_utf8_pointer_to_offset(utf8.c_str(), utf8.c_str() + line->start_index));
        const size_t index = text.GetRunIndexAtOffset(character);
        OSAssert(index < text.m_runs.size(), "GXStTextPen_Linux", "OSDrawStyledTextInRect", __LINE__);
        const int32_t justification = text.m_runs[index].m_font.Justification;
        if (first)
            baseline = d.y + pango_layout_iter_get_baseline(iter) / 1024.0;
        else
            baseline += logical.height / 1024.0;
        first = false;
        const double lineWidth = logical.width / 1024.0;
        double x = d.x;
        if (justification == kJustifyCenter)
            x = d.x + d.width * 0.5 - lineWidth * 0.5;
        else if (justification == kJustifyRight)
            x = d.x + d.width - lineWidth;
        cairo_move_to(fCairo, x, baseline);
        pango_cairo_show_layout_line(fCairo, line);
    } while (pango_layout_iter_next_line(iter));
    pango_layout_iter_free(iter);
    g_object_unref(layout);
}

GRealPoint GXStTextPen::OSGetFontMetrics()
{
    OSAssert(false, "GXStTextPen_Linux", "OSGetFontMetrics", __LINE__);
    return GRealPoint();
}

GRealPoint GXStTextPen::OSGetDrawSingleFontRunAtPointExtent(const cppstring&, const GFontSpec&)
{
    OSAssert(false, "GXStTextPen_Linux", "OSGetDrawSingleFontRunAtPointExtent", __LINE__);
    return GRealPoint();
}

void GXStTextPen::OSDrawSingleFontRunAtPoint(const cppstring&, const GFontSpec&, const GRealPoint&)
{
    OSAssert(false, "GXStTextPen_Linux", "OSDrawSingleFontRunAtPoint", __LINE__);
}
