// The text pen on cairo (plain text) and Pango (styled text).
#include "core/drawing/GXStTextPen.h"

#include <algorithm>
#include <atomic>
#include <cmath>
#include <limits>
#include <memory>
#include <optional>

#include <cstdio>
#include <vector>

#include <pango/pangocairo.h>

#include "core/foundation/GAssert.h"
#include "core/foundation/GCodecvtUTF8.h"
#include "core/foundation/GStringTable.h"
#include "core/pageobjects/GStyledText.h"
#include "core/foundation/GTextUtils.h"
#include "core/foundation/GUtils.h"
#include "core/drawing/GXDrawingContext.h"
#include "core/drawing/GXStClip.h"

namespace
{
// The UTF-8 of a text as cairo and Pango draw it.  cairo refuses a whole
// text that holds a noncharacter (and fails the context it is given), so
// each noncharacter becomes U+FFFD, as a code that is no character does.
std::string DrawableUTF8(const cppstring& text)
{
    for (size_t i = 0; i < text.size(); ++i)
        if (IsUnicodeNoncharacter(uint32_t(text[i])))
        {
            cppstring drawn = text;
            for (size_t j = i; j < drawn.size(); ++j)
                if (IsUnicodeNoncharacter(uint32_t(drawn[j])))
                    drawn[j] = wchar_t(kReplacementCode);
            return ConvertWideToUTF8(drawn);
        }
    return ConvertWideToUTF8(text);
}

// The font library refuses a text of some 61,000 pixels or more, and the
// face then fails at every size it has not drawn yet: larger sizes (device
// pixels, or points of a styled run) are drawn at this one.
constexpr double kLargestFontSize = 10000.0;

double DrawableFontSize(cairo_t* cairo, double size)
{
    cairo_matrix_t m;
    cairo_get_matrix(cairo, &m);
    const double scale = std::max(std::hypot(m.xx, m.yx), std::hypot(m.xy, m.yy));
    const double largest = std::isfinite(scale) && scale > 0.0 ? kLargestFontSize / scale : kLargestFontSize;
    return std::clamp(size, -largest, largest);
}

// Ink extents of a plain text; on a failure the fallback size for both, with
// the two report lines.
void GetTextExtents(cairo_t* cairo, const cppstring& text, const std::string& utf8, const char* where,
                    double fallback, double* width, double* height, cairo_text_extents_t* all = nullptr)
{
    if (cairo != nullptr && cairo_status(cairo) == CAIRO_STATUS_SUCCESS)
    {
        cairo_text_extents_t extents;
        cairo_text_extents(cairo, utf8.c_str(), &extents);
        if (cairo_status(cairo) == CAIRO_STATUS_SUCCESS)
        {
            *width = extents.width;
            *height = extents.height;
            if (all != nullptr)
                *all = extents;
            return;
        }
    }
    std::fprintf(stderr, "exception finding extent for: %s\n", DrawableUTF8(text).c_str());
    std::printf("%s: %d\n", where, cairo != nullptr ? int(cairo_status(cairo)) : int(CAIRO_STATUS_NULL_POINTER));
    *width = fallback;
    *height = fallback;
}

// The glyph and metrics of each character below 256 in one scaled font,
// looked up once: plain texts of those characters are turned into glyphs
// and measured without a lookup per character.  cairo maps each character
// of a plain text to a glyph on its own, so the glyphs are those cairo gives.
class GlyphMemo
{
public:
    struct Glyph
    {
        unsigned long index = 0;
        double xBearing = 0.0, yBearing = 0.0, width = 0.0, height = 0.0, xAdvance = 0.0, yAdvance = 0.0;
        int8_t state = 0;   // 0 not looked up, 1 known, -1 failed
    };

    // The memo of the font, kept for the last fonts used on this thread.
    static GlyphMemo* For(cairo_scaled_font_t* font)
    {
        thread_local std::vector<std::unique_ptr<GlyphMemo>> memos;
        for (size_t i = 0; i < memos.size(); ++i)
            if (memos[i]->fFont == font)
            {
                std::rotate(memos.begin(), memos.begin() + long(i), memos.begin() + long(i) + 1);
                return memos.front().get();
            }
        if (memos.size() >= kFonts)
            memos.pop_back();
        memos.insert(memos.begin(), std::make_unique<GlyphMemo>(font));
        return memos.front().get();
    }

    explicit GlyphMemo(cairo_scaled_font_t* font) : fFont(cairo_scaled_font_reference(font)) {}
    ~GlyphMemo() { cairo_scaled_font_destroy(fFont); }
    GlyphMemo(const GlyphMemo&) = delete;
    GlyphMemo& operator=(const GlyphMemo&) = delete;

    // The character's glyph, or null for one the memo does not hold.
    const Glyph* Find(wchar_t c)
    {
        if (c <= 0 || c >= wchar_t(kCharacters))
            return nullptr;
        Glyph& glyph = fGlyphs[size_t(c)];
        if (glyph.state == 0)
            LookUp(c, &glyph);
        return glyph.state > 0 ? &glyph : nullptr;
    }

private:
    static constexpr size_t kFonts = 8;
    static constexpr size_t kCharacters = 256;

    void LookUp(wchar_t c, Glyph* glyph)
    {
        glyph->state = -1;
        char utf8[5];
        const int length = int(EncodeUTF8(uint32_t(c), utf8));
        utf8[length] = 0;
        cairo_glyph_t buffer[2];
        cairo_glyph_t* glyphs = buffer;
        int count = 2;
        if (cairo_scaled_font_text_to_glyphs(fFont, 0.0, 0.0, utf8, length, &glyphs, &count, nullptr, nullptr,
                                             nullptr) != CAIRO_STATUS_SUCCESS)
            return;
        if (count == 1)
        {
            cairo_text_extents_t extents;
            cairo_scaled_font_glyph_extents(fFont, glyphs, 1, &extents);
            if (cairo_scaled_font_status(fFont) == CAIRO_STATUS_SUCCESS)
            {
                glyph->index = glyphs[0].index;
                glyph->xBearing = extents.x_bearing;
                glyph->yBearing = extents.y_bearing;
                glyph->width = extents.width;
                glyph->height = extents.height;
                glyph->xAdvance = extents.x_advance;
                glyph->yAdvance = extents.y_advance;
                glyph->state = 1;
            }
        }
        if (glyphs != buffer)
            cairo_glyph_free(glyphs);
    }

    cairo_scaled_font_t* fFont;
    Glyph fGlyphs[kCharacters];
};

// Accumulates the extents of glyphs placed one after another from the
// origin, as cairo measures them: the ink of the glyphs that have any, and
// the advance from the first glyph to the end of the last.
class InkUnion
{
public:
    void Add(const GlyphMemo::Glyph& glyph)
    {
        if (glyph.width != 0.0 && glyph.height != 0.0)
        {
            const double left = glyph.xBearing + fX;
            const double right = left + glyph.width;
            const double top = glyph.yBearing + fY;
            const double bottom = top + glyph.height;
            if (!fVisible)
            {
                fVisible = true;
                fMinX = left;
                fMaxX = right;
                fMinY = top;
                fMaxY = bottom;
            }
            else
            {
                fMinX = std::min(fMinX, left);
                fMaxX = std::max(fMaxX, right);
                fMinY = std::min(fMinY, top);
                fMaxY = std::max(fMaxY, bottom);
            }
        }
        fX += glyph.xAdvance;
        fY += glyph.yAdvance;
    }
    cairo_text_extents_t Extents() const
    {
        cairo_text_extents_t extents = {};
        if (fVisible)
        {
            extents.x_bearing = fMinX;
            extents.y_bearing = fMinY;
            extents.width = fMaxX - fMinX;
            extents.height = fMaxY - fMinY;
        }
        extents.x_advance = fX;
        extents.y_advance = fY;
        return extents;
    }

private:
    bool fVisible = false;
    double fX = 0.0, fY = 0.0;
    double fMinX = 0.0, fMaxX = 0.0, fMinY = 0.0, fMaxY = 0.0;
};

// The extents of a plain text from the memo of the output's font; false,
// leaving them, when the memo does not hold one of its characters.
bool MemoExtents(cairo_t* cairo, const cppstring& text, cairo_text_extents_t* extents)
{
    if (cairo == nullptr || cairo_status(cairo) != CAIRO_STATUS_SUCCESS)
        return false;
    cairo_scaled_font_t* font = cairo_get_scaled_font(cairo);
    if (cairo_scaled_font_status(font) != CAIRO_STATUS_SUCCESS)
        return false;
    GlyphMemo* memo = GlyphMemo::For(font);
    InkUnion ink;
    for (wchar_t c : text)
    {
        const GlyphMemo::Glyph* glyph = memo->Find(c);
        if (glyph == nullptr)
            return false;
        ink.Add(*glyph);
    }
    *extents = ink.Extents();
    return true;
}

// A plain text turned into glyphs by the memo of the output's current font,
// with its extents as cairo measures them; shown from the current point as
// cairo_show_text shows it (with its clusters where the output keeps text).
// Measured() is false when the memo does not hold one of its characters.
class ShapedText
{
public:
    ShapedText(cairo_t* cairo, const cppstring& text, const std::string& utf8) : fCairo(cairo), fUtf8(utf8)
    {
        if (cairo == nullptr || cairo_status(cairo) != CAIRO_STATUS_SUCCESS || text.size() > kBuffered)
            return;
        cairo_scaled_font_t* font = cairo_get_scaled_font(cairo);
        if (cairo_scaled_font_status(font) != CAIRO_STATUS_SUCCESS)
            return;
        GlyphMemo* memo = GlyphMemo::For(font);
        InkUnion ink;
        for (size_t i = 0; i < text.size(); ++i)
        {
            const GlyphMemo::Glyph* glyph = memo->Find(text[i]);
            if (glyph == nullptr)
                return;
            fGlyphs[i].index = glyph->index;
            fClusters[i].num_bytes = text[i] < 0x80 ? 1 : 2;
            fClusters[i].num_glyphs = 1;
            fAdvances[i][0] = glyph->xAdvance;
            fAdvances[i][1] = glyph->yAdvance;
            ink.Add(*glyph);
        }
        fCount = int(text.size());
        fExtents = ink.Extents();
        fMeasured = true;
    }

    bool Measured() const { return fMeasured; }
    const cairo_text_extents_t& Extents() const { return fExtents; }
    // From the current point, each glyph where cairo puts it.
    void Show()
    {
        if (!fMeasured || fCount == 0)
            return;
        double x = 0.0, y = 0.0;
        cairo_get_current_point(fCairo, &x, &y);
        for (int i = 0; i < fCount; ++i)
        {
            fGlyphs[i].x = x;
            fGlyphs[i].y = y;
            x += fAdvances[i][0];
            y += fAdvances[i][1];
        }
        if (cairo_surface_has_show_text_glyphs(cairo_get_target(fCairo)))
            cairo_show_text_glyphs(fCairo, fUtf8.c_str(), int(fUtf8.size()), fGlyphs, fCount, fClusters, fCount,
                                   cairo_text_cluster_flags_t(0));
        else
            cairo_show_glyphs(fCairo, fGlyphs, fCount);
        cairo_move_to(fCairo, x, y);
    }

private:
    static constexpr size_t kBuffered = 64;
    cairo_t* fCairo;
    const std::string& fUtf8;
    bool fMeasured = false;
    int fCount = 0;
    cairo_glyph_t fGlyphs[kBuffered];
    cairo_text_cluster_t fClusters[kBuffered];
    double fAdvances[kBuffered][2];
    cairo_text_extents_t fExtents = {};
};

// The widest plain text measured and drawn as it is, in device pixels:
// outputs refuse a text far wider (its extent fails the context), and no
// room on a page is as wide.  A wider text is cut, with an ellipsis.
constexpr double kLongestDrawnWidth = 16000.0;
// A long text is measured this many characters at a time.
constexpr size_t kMeasuredPiece = 256;

// Device pixels to a unit of the output's user space, the larger way.
double DeviceScale(cairo_t* cairo)
{
    cairo_matrix_t m;
    cairo_get_matrix(cairo, &m);
    const double scale = std::max(std::hypot(m.xx, m.yx), std::hypot(m.xy, m.yy));
    return std::isfinite(scale) && scale > 0.0 ? scale : 1.0;
}

// The advance of a piece of plain text in the output's font and units;
// false when it cannot be measured.
bool PieceAdvance(cairo_t* cairo, const cppstring& piece, double* advance)
{
    cairo_text_extents_t extents;
    if (MemoExtents(cairo, piece, &extents))
    {
        *advance = extents.x_advance;
        return true;
    }
    if (cairo == nullptr || cairo_status(cairo) != CAIRO_STATUS_SUCCESS)
        return false;
    cairo_text_extents(cairo, DrawableUTF8(piece).c_str(), &extents);
    if (cairo_status(cairo) != CAIRO_STATUS_SUCCESS || !std::isfinite(extents.x_advance))
        return false;
    *advance = std::fabs(extents.x_advance);
    return true;
}

// The longest drawn width in the output's units.
double LongestDrawnWidth(cairo_t* cairo) { return kLongestDrawnWidth / DeviceScale(cairo); }

// A text wider than the longest drawn as it is, measured a piece at a time
// (a text that cannot be measured counts as one).  A short text is taken
// at once: no character is eight ems wide.
bool IsTooLongToDraw(cairo_t* cairo, const cppstring& text)
{
    if (cairo == nullptr)
        return false;
    cairo_matrix_t font;
    cairo_get_font_matrix(cairo, &font);
    const double em = std::max(std::hypot(font.xx, font.yx), std::hypot(font.xy, font.yy));
    const double longest = LongestDrawnWidth(cairo);
    if (std::isfinite(em) && double(text.size()) * em * 8.0 <= longest)
        return false;
    double width = 0.0;
    for (size_t at = 0; at < text.size(); at += kMeasuredPiece)
    {
        double advance = 0.0;
        if (!PieceAdvance(cairo, text.substr(at, kMeasuredPiece), &advance))
            return true;
        width += advance;
        if (width > longest)
            return true;
    }
    return false;
}

// The longest start of the text that, with the ellipsis of the strings
// after it, takes at most the room (the output's units), and the ellipsis.
cppstring ShortenToRoom(cairo_t* cairo, const cppstring& text, double room)
{
    const cppstring ellipsis = GetStringByKey(L"IDSX_ELLIPSIS");
    double ellipsisWidth = 0.0;
    PieceAdvance(cairo, ellipsis, &ellipsisWidth);
    const double budget = std::min(room, LongestDrawnWidth(cairo)) - ellipsisWidth;
    double width = 0.0;
    size_t kept = 0;
    for (size_t at = 0; at < text.size() && budget > 0.0; at += kMeasuredPiece)
    {
        const cppstring piece = text.substr(at, kMeasuredPiece);
        double advance = 0.0;
        if (!PieceAdvance(cairo, piece, &advance))
            break;
        if (width + advance <= budget)
        {
            width += advance;
            kept = at + piece.size();
            continue;
        }
        // The part of this piece that fits, found by halving.
        size_t low = 0, high = piece.size();
        while (low < high)
        {
            const size_t middle = (low + high + 1) / 2;
            double part = 0.0;
            if (PieceAdvance(cairo, piece.substr(0, middle), &part) && width + part <= budget)
                low = middle;
            else
                high = middle - 1;
        }
        kept = at + low;
        break;
    }
    return text.substr(0, kept) + ellipsis;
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

std::atomic<uint64_t> gStyledLayouts{0};

// What a layout depends on besides its text: the output's transformation
// and font options.
class OutputKey
{
public:
    explicit OutputKey(cairo_t* cairo) : fOptions(cairo_font_options_create(), cairo_font_options_destroy)
    {
        cairo_get_matrix(cairo, &fMatrix);
        cairo_surface_get_font_options(cairo_get_target(cairo), fOptions.get());
        cairo_font_options_t* set = cairo_font_options_create();
        cairo_get_font_options(cairo, set);
        cairo_font_options_merge(fOptions.get(), set);
        cairo_font_options_destroy(set);
    }
    bool operator==(const OutputKey& other) const
    {
        return fMatrix.xx == other.fMatrix.xx && fMatrix.yx == other.fMatrix.yx && fMatrix.xy == other.fMatrix.xy &&
               fMatrix.yy == other.fMatrix.yy && fMatrix.x0 == other.fMatrix.x0 && fMatrix.y0 == other.fMatrix.y0 &&
               cairo_font_options_equal(fOptions.get(), other.fOptions.get());
    }

private:
    cairo_matrix_t fMatrix;
    std::shared_ptr<cairo_font_options_t> fOptions;
};

// Layouts kept for the texts laid out last, each with the text, attributes,
// width and output it was made for.
struct KeptLayout
{
    std::string text;
    std::string attributes;
    int width;
    OutputKey output;
    PangoLayout* layout;
};

class KeptLayouts
{
public:
    ~KeptLayouts()
    {
        for (KeptLayout& kept : fKept)
            g_object_unref(kept.layout);
    }
    // A reference to the layout of the key, or null.
    PangoLayout* Find(const std::string& text, const std::string& attributes, int width, const OutputKey& output)
    {
        for (size_t i = 0; i < fKept.size(); ++i)
            if (fKept[i].width == width && fKept[i].output == output && fKept[i].attributes == attributes &&
                fKept[i].text == text)
            {
                std::rotate(fKept.begin(), fKept.begin() + long(i), fKept.begin() + long(i) + 1);
                return static_cast<PangoLayout*>(g_object_ref(fKept.front().layout));
            }
        return nullptr;
    }
    void Keep(const std::string& text, const std::string& attributes, int width, const OutputKey& output,
              PangoLayout* layout)
    {
        if (fKept.size() >= kKept)
        {
            g_object_unref(fKept.back().layout);
            fKept.pop_back();
        }
        fKept.insert(fKept.begin(),
                     KeptLayout{text, attributes, width, output, static_cast<PangoLayout*>(g_object_ref(layout))});
    }

private:
    static constexpr size_t kKept = 4;
    std::vector<KeptLayout> fKept;
};

// What the runs give the layout, as one string.
std::string AttributeKey(const GStyledText& text)
{
    std::string key;
    char numbers[160];
    for (const GStyleRun& run : text.m_runs)
    {
        const GFontSpec& font = run.m_font;
        std::snprintf(numbers, sizeof numbers, "|%u %u %d %d %d%d%d%d %u %u %u|", unsigned(run.m_start),
                      unsigned(run.m_end), int(font.Size), int(font.Family), int(font.Styles[kFontStyleBold]),
                      int(font.Styles[kFontStyleItalic]), int(font.Styles[kFontStyleUnderline]),
                      int(font.Styles[kFontStyleStrikethrough]), unsigned(font.Color.red), unsigned(font.Color.green),
                      unsigned(font.Color.blue));
        key += ConvertWideToUTF8(font.Name);
        key += numbers;
    }
    return key;
}

// A reference to a layout of the styled text at a device width, or null
// without an output.  The layouts of the last texts are kept, so the same
// text on the same kind of output is not laid out again.
PangoLayout* MakeStyledLayout(cairo_t* cairo, const GStyledText& text, const std::string& utf8, float width)
{
    if (cairo == nullptr)
        return nullptr;
    thread_local KeptLayouts kept;
    const int pangoWidth = int(width * 1024.0f);
    const std::string attributes = AttributeKey(text);
    const OutputKey output(cairo);
    if (PangoLayout* layout = kept.Find(utf8, attributes, pangoWidth, output))
        return layout;
    PangoLayout* layout = pango_cairo_create_layout(cairo);
    pango_layout_set_text(layout, utf8.c_str(), int(utf8.size()));
    pango_layout_set_width(layout, pangoWidth);
    GXStTextPen::ApplyStyleRunAttributes(layout, text);
    ++gStyledLayouts;
    kept.Keep(utf8, attributes, pangoWidth, output, layout);
    return layout;
}

// A layout of the text's first characters, at least as many as the lines
// down to the limit (device units below the layout's top) hold with two
// more lines: those lines are the whole text's own, as where a line breaks
// depends on the text up to the line after it only.  Growing prefixes are tried, the
// first measuring how many characters a height holds.  *whole tells whether
// the layout holds the whole text; when it does not, its lines show that the
// whole text's lines reach below the limit.
constexpr size_t kFirstPrefix = 4096;

PangoLayout* MakeStyledLayoutWithin(cairo_t* cairo, const GStyledText& text, float width, double limit,
                                    bool* whole)
{
    *whole = true;
    const size_t length = text.m_text.size();
    const bool bounded = std::isfinite(limit) && limit >= 0.0;
    size_t chars = bounded ? std::min(length, kFirstPrefix) : length;
    for (;;)
    {
        const bool all = chars >= length;
        const std::string utf8 =
            all ? DrawableUTF8(text.m_text) : DrawableUTF8(cppstring(text.m_text.substr(0, chars)));
        PangoLayout* layout = MakeStyledLayout(cairo, text, utf8, width);
        if (layout == nullptr || all)
            return layout;
        // The top of the last line but one: what lies above it is the whole text's.
        const int count = pango_layout_get_line_count(layout);
        int y0 = 0, y1 = 0, kept = 0;
        PangoLayoutIter* iter = pango_layout_get_iter(layout);
        for (int line = 0; line + 1 < count; ++line)
        {
            pango_layout_iter_get_line_yrange(iter, &y0, &y1);
            kept = y0;
            if (!pango_layout_iter_next_line(iter))
                break;
        }
        pango_layout_iter_free(iter);
        if (count >= 3 && kept / 1024.0 > limit)
        {
            *whole = false;
            return layout;
        }
        // Enough characters for the limit and three lines more, by the
        // density of the lines laid out, half as many again; at least twice
        // as many as before.
        PangoRectangle logical;
        pango_layout_get_extents(layout, nullptr, &logical);
        g_object_unref(layout);
        const double height = std::max(1.0, logical.height / 1024.0);
        const double line = height / std::max(1, count);
        const double wanted = double(chars) * (limit + 3.0 * line) / height * 1.5;
        chars = size_t(std::min(double(length), std::max(2.0 * double(chars), wanted)));
    }
}

// Where the attributes of a run are cut so no piece of text without a break
// opportunity is longer than kLongestPiece characters: the line breaker
// measures what is left of a piece for every line, so a long unbroken run
// would cost the square of its length.  Texts whose words are shorter than
// kLongestPiece are not cut.
constexpr size_t kLongestPiece = 512;

std::vector<uint32_t> PieceEnds(const std::string& utf8)
{
    std::vector<uint32_t> ends;
    uint32_t character = 0;
    uint32_t unbroken = 0;
    for (const char* p = utf8.c_str(); *p != 0; p = g_utf8_next_char(p), ++character)
    {
        const gunichar c = g_utf8_get_char(p);
        if (g_unichar_isspace(c) || c == '-')
            unbroken = 0;
        else if (++unbroken > kLongestPiece)
        {
            ends.push_back(character);
            unbroken = 1;
        }
    }
    return ends;
}

GRealRect Offset(const GRealRect& rect, const GXDrawingContext* context)
{
    GRealRect r = rect;
    r.Offset(context->LogicalOffset.x, context->LogicalOffset.y);
    return r;
}

// The run's attributes over the bytes from start to end.
void AddRunAttributes(PangoAttrList* list, const GFontSpec& font, guint start, guint end)
{
    const std::string family = DrawableUTF8(font.Name) + FamilySuffix(font.Family);
    PangoAttribute* attributes[] = {
        pango_attr_family_new(family.c_str()),
        pango_attr_size_new(int(std::clamp(double(font.Size), -kLargestFontSize, kLargestFontSize) * 1024.0)),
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
}

void GXStTextPen::ApplyStyleRunAttributes(PangoLayout* layout, const GStyledText& text)
{
    const std::string utf8 = pango_layout_get_text(layout);
    const std::vector<int> offsets = CharacterByteOffsets(utf8);
    const std::vector<uint32_t> cuts = PieceEnds(utf8);
    PangoAttrList* list = pango_attr_list_new();
    for (const GStyleRun& run : text.m_runs)
    {
        const GFontSpec& font = run.m_font;
        auto cut = std::upper_bound(cuts.begin(), cuts.end(), run.m_start);
        uint32_t pieceStart = run.m_start;
        do
        {
            const uint32_t pieceEnd = cut != cuts.end() && *cut < run.m_end ? *cut++ : run.m_end;
            AddRunAttributes(list, font, guint(ByteOffsetOfCharacter(offsets, pieceStart)),
                             guint(ByteOffsetOfCharacter(offsets, pieceEnd)));
            pieceStart = pieceEnd;
        } while (pieceStart < run.m_end);
    }
    pango_layout_set_attributes(layout, list);
    pango_attr_list_unref(list);
    pango_layout_set_wrap(layout, PANGO_WRAP_WORD_CHAR);
}

uint64_t GXStTextPen::GetStyledLayoutCount() { return gStyledLayouts; }

GXStTextPen::GXStTextPen(GXDrawingContext* context, const GFontSpec& font) : fContext(context), fFont(font)
{
    // The copy constructor starts the colour anew; take the alpha too.
    fFont.Color = font.Color;
    cairo_t* cairo = context != nullptr ? context->GetCairo() : nullptr;
    fCairo = cairo;
    if (cairo == nullptr)
        return;
    if (cairo_status(cairo) == CAIRO_STATUS_SUCCESS)
    {
        fTarget = cairo_surface_reference(cairo_get_group_target(cairo));
        fOptions = cairo_font_options_create();
        cairo_get_font_options(cairo, fOptions);
        fFrame.Take(cairo);
    }
    cairo_save(cairo);
    SelectFont();
}

GXStTextPen::~GXStTextPen()
{
    if (fCairo != nullptr)
        cairo_restore(fCairo);
    if (fOptions != nullptr)
        cairo_font_options_destroy(fOptions);
    if (fTarget != nullptr)
        cairo_surface_destroy(fTarget);
}

void GXStTextPen::SelectFont()
{
    cairo_set_font_size(fCairo, DrawableFontSize(fCairo, double(fFont.Size)));
    cairo_set_source_rgba(fCairo, fFont.Color.red / 65535.0, fFont.Color.green / 65535.0,
                          fFont.Color.blue / 65535.0, fFont.Color.alpha / 65535.0);
    cairo_select_font_face(fCairo, DrawableUTF8(fFont.Name).c_str(),
                           fFont.Styles[kFontStyleItalic] ? CAIRO_FONT_SLANT_ITALIC : CAIRO_FONT_SLANT_NORMAL,
                           fFont.Styles[kFontStyleBold] ? CAIRO_FONT_WEIGHT_BOLD : CAIRO_FONT_WEIGHT_NORMAL);
}

void GXStTextPen::FollowOutput()
{
    if (fCairo == nullptr || cairo_status(fCairo) == CAIRO_STATUS_SUCCESS)
        return;
    cairo_t* now = fContext->GetCairo();
    if (now == nullptr || now == fCairo || cairo_status(now) != CAIRO_STATUS_SUCCESS)
        return;
    fCairo = now;
    cairo_save(fCairo);
    SelectFont();
}

bool GXStTextPen::CheckOutput(const cppstring& text, const char* report)
{
    if (fCairo == nullptr || cairo_status(fCairo) == CAIRO_STATUS_SUCCESS)
        return true;
    // A failed measure of GetTextExtents has been reported already.
    if (report != nullptr)
    {
        std::fprintf(stderr, "exception drawing: %s\n", DrawableUTF8(text).c_str());
        std::printf("%s: %d\n", report, int(cairo_status(fCairo)));
    }
    // A failed context stays failed: every later text on it would be lost.
    // One made on the same output, with the transformation, clip and font
    // the pen found, takes its place.
    if (fTarget == nullptr || fContext->GetCairo() != fCairo)
        return false;
    cairo_t* fresh = cairo_create(fTarget);
    if (cairo_status(fresh) != CAIRO_STATUS_SUCCESS)
    {
        cairo_destroy(fresh);
        return false;
    }
    cairo_set_font_options(fresh, fOptions);
    fFrame.PutOn(fresh);
    cairo_save(fresh);
    fContext->RenewCairo(fresh);
    cairo_destroy(fresh);
    fCairo = fresh;
    SelectFont();
    return false;
}

cppstring GXStTextPen::FittedText(const cppstring& text, double room, bool* cut)
{
    if (cut != nullptr)
        *cut = false;
    if (fCairo == nullptr || cairo_status(fCairo) != CAIRO_STATUS_SUCCESS || !IsTooLongToDraw(fCairo, text))
        return text;
    if (cut != nullptr)
        *cut = true;
    const double longest = LongestDrawnWidth(fCairo);
    cppstring fitted = ShortenToRoom(fCairo, text, room > 0.0 ? std::min(room, longest) : longest);
    // A piece that failed the output leaves a context made anew.
    CheckOutput(text, nullptr);
    return fitted;
}

GRealPoint GXStTextPen::OSGetStringExtent(const cppstring& whole)
{
    FollowOutput();
    const cppstring text = FittedText(whole, 0.0);
    double width = 0.0;
    double height = 0.0;
    GetTextExtents(fCairo, text, DrawableUTF8(text), "get_text_extents1", 10.0, &width, &height);
    CheckOutput(text, nullptr);
    GRealPoint extent(fContext->DeviceToLogicalWidth(width + 1.0), fContext->DeviceToLogicalWidth(2.0 * height));
    if (fFont.Rotation != 0.0)
        extent = RotatePoint(extent, fFont.Rotation, true);
    return extent;
}

double GXStTextPen::OSGetStringDrawnWidth(const cppstring& whole)
{
    FollowOutput();
    const cppstring text = FittedText(whole, 0.0);
    double right = 10.0;
    cairo_text_extents_t extents;
    if (MemoExtents(fCairo, text, &extents))
        right = std::max(extents.x_bearing + extents.width, extents.x_advance);
    else if (fCairo != nullptr && cairo_status(fCairo) == CAIRO_STATUS_SUCCESS)
    {
        cairo_text_extents(fCairo, DrawableUTF8(text).c_str(), &extents);
        if (CheckOutput(text, "get_text_extents4"))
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

bool GXStTextPen::DrawJustifiedString(const cppstring& whole, const GRealRect& layoutRect, const GRealRect& clipRect,
                                      bool onlyWhenItFits)
{
    FollowOutput();
    const GXDeviceRect d = fContext->LogicalToDeviceRect(Offset(layoutRect, fContext));
    // A layout rectangle without width places the text at a point: its room
    // is the clip's.
    const double room = d.width > 0.0 ? d.width : fContext->LogicalToDeviceRect(Offset(clipRect, fContext)).width;
    bool cut = false;
    const cppstring text = FittedText(whole, room, &cut);
    if (cut && onlyWhenItFits)
        return false;
    const std::string utf8 = DrawableUTF8(text);
    // Glyphs from the memo of the font, measured, then shown where the
    // justification puts them; without, cairo measures and shows the text.
    ShapedText shaped(fCairo, text, utf8);
    double width = 0.0;
    double height = 0.0;
    cairo_text_extents_t ink = {};
    if (shaped.Measured())
    {
        ink = shaped.Extents();
        width = ink.width;
        height = ink.height;
    }
    else
        GetTextExtents(fCairo, text, utf8, "get_text_extents3", 14.0, &width, &height, &ink);
    const bool measured = shaped.Measured() || (fCairo != nullptr && CheckOutput(text, nullptr));
    // A text that fits may give up the right margin, never its start.
    if (onlyWhenItFits && width + 1.0 > d.width)
        return false;
    double x = d.x;
    if (fFont.Justification == kJustifyCenter)
        x = d.x + (d.width - width) * 0.5;
    else if (fFont.Justification == kJustifyRight)
        x = d.x + d.width - width - 4.0;
    if (onlyWhenItFits)
        x = std::max(x, d.x + 1.0);
    double baseline = d.y + height;
    if (fFont.VerticalJustification == 1)
        baseline = d.y + (d.height + height) * 0.5;
    else if (fFont.VerticalJustification == 2)
        baseline = d.y + d.height;
    // A text cairo cannot measure it cannot draw either.
    if (fCairo == nullptr || !measured)
        return true;
    // The clip only where the ink, a unit around it, reaches past it: inside
    // it cuts nothing, and a table's cells each spare a clip.
    const GXDeviceRect c = fContext->LogicalToDeviceRect(Offset(clipRect, fContext));
    const bool inside = measured && x + ink.x_bearing - 1.0 >= c.x &&
                        x + ink.x_bearing + ink.width + 1.0 <= c.x + c.width &&
                        baseline + ink.y_bearing - 1.0 >= c.y &&
                        baseline + ink.y_bearing + ink.height + 1.0 <= c.y + c.height;
    // Ink, a unit around it, wholly outside what the output lets through
    // draws nothing (an area's redraw lets through a strip of a table).
    if (measured)
    {
        double x1 = 0.0, y1 = 0.0, x2 = 0.0, y2 = 0.0;
        cairo_clip_extents(fCairo, &x1, &y1, &x2, &y2);
        const double left = x + ink.x_bearing - 1.0, top = baseline + ink.y_bearing - 1.0;
        if (left + ink.width + 2.0 <= x1 || left >= x2 || top + ink.height + 2.0 <= y1 || top >= y2)
        {
            cairo_stroke(fCairo);   // as the clip does first
            return true;
        }
    }
    std::optional<GXStClip> clip;
    if (inside)
        cairo_stroke(fCairo);   // as the clip does first
    else
        clip.emplace(fContext, clipRect, 0);
    cairo_move_to(fCairo, x, baseline);
    if (shaped.Measured())
        shaped.Show();
    else
        cairo_show_text(fCairo, utf8.c_str());
    clip.reset();
    CheckOutput(text, "show_text3");
    return true;
}

void GXStTextPen::OSDrawRotatedStringAtPoint(const cppstring& whole, const GRealPoint& point,
                                             const GRealRect& clipRect)
{
    FollowOutput();
    GXDevicePoint d =
        fContext->LogicalToDevice(point.x + fContext->LogicalOffset.x, point.y + fContext->LogicalOffset.y);
    // A text too long to draw is cut to the clip's length along its line and
    // centred there: where its whole was placed lies far outside.
    const GXDeviceRect c = fContext->LogicalToDeviceRect(Offset(clipRect, fContext));
    const double turn = std::fmod(std::fmod(fFont.Rotation, 360.0) + 360.0, 360.0);
    const bool upright = turn == 90.0 || turn == 270.0;
    bool cut = false;
    const cppstring text = FittedText(whole, upright ? c.height : c.width, &cut);
    const std::string utf8 = DrawableUTF8(text);
    double width = 0.0;
    double height = 0.0;
    GetTextExtents(fCairo, text, utf8, "get_text_extents2", 12.0, &width, &height);
    if (cut && (turn == 0.0 || upright))
    {
        if (turn == 0.0)
            d.x = c.x + (c.width - width) * 0.5;
        else if (turn == 90.0)
            d.y = c.y + (c.height + width) * 0.5;
        else
            d.y = c.y + (c.height - width) * 0.5;
    }
    // Measured before the clip: a context made anew for a failure gets it.
    const bool measured = CheckOutput(text, nullptr);
    if (fCairo == nullptr || !measured)
        return;
    std::optional<GXStClip> clip(std::in_place, fContext, clipRect, 0);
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
    clip.reset();
    CheckOutput(text, "show_text2");
}

GRealPoint GXStTextPen::OSGetStyledTextExtent(const GStyledText& text, const GRealRect& rect)
{
    FollowOutput();
    // Without runs the text is measured in the pen's own font, as it is drawn.
    if (text.m_runs.empty())
    {
        GStyledText own;
        own.SetTextAndFont(text.m_text, fFont);
        return OSGetStyledTextExtent(own, rect);
    }
    const GXDeviceRect d = fContext->LogicalToDeviceRect(Offset(rect, fContext));
    const std::string utf8 = DrawableUTF8(text.m_text);
    PangoLayout* layout = MakeStyledLayout(fCairo, text, utf8, d.width);
    if (layout == nullptr)
        return GRealPoint();
    PangoRectangle logical;
    pango_layout_get_extents(layout, nullptr, &logical);
    g_object_unref(layout);
    return GRealPoint(fContext->DeviceToLogicalWidth(logical.width / 1024.0),
                      fContext->DeviceToLogicalWidth(logical.height / 1024.0));
}

double GXStTextPen::OSGetStyledTextHeightWithin(const GStyledText& text, const GRealRect& rect, double limit)
{
    FollowOutput();
    if (text.m_runs.empty())
    {
        GStyledText own;
        own.SetTextAndFont(text.m_text, fFont);
        return OSGetStyledTextHeightWithin(own, rect, limit);
    }
    const GXDeviceRect d = fContext->LogicalToDeviceRect(Offset(rect, fContext));
    const double unit = fContext->DeviceToLogicalWidth(1.0);
    const double deviceLimit = unit > 0.0 ? limit / unit : std::numeric_limits<double>::infinity();
    bool whole = true;
    PangoLayout* layout = MakeStyledLayoutWithin(fCairo, text, d.width, deviceLimit, &whole);
    if (layout == nullptr)
        return 0.0;
    PangoRectangle logical;
    pango_layout_get_extents(layout, nullptr, &logical);
    const size_t laidOut = size_t(g_utf8_strlen(pango_layout_get_text(layout), -1));
    g_object_unref(layout);
    const double height = fContext->DeviceToLogicalWidth(logical.height / 1024.0);
    if (whole)
        return height;
    // The whole text's height, as the part laid out holds its characters.
    const double estimate = height * double(text.m_text.size()) / double(std::max<size_t>(laidOut, 1));
    return std::max(estimate, std::nextafter(limit, std::numeric_limits<double>::infinity()));
}

void GXStTextPen::OSDrawStyledTextInRect(const GStyledText& text, const GRealRect& layoutRect,
                                         const GRealRect& clipRect)
{
    FollowOutput();
    // Without runs the text is drawn in the pen's own font.
    if (text.m_runs.empty())
    {
        GStyledText own;
        own.SetTextAndFont(text.m_text, fFont);
        OSDrawStyledTextInRect(own, layoutRect, clipRect);
        return;
    }
    const GXDeviceRect d = fContext->LogicalToDeviceRect(Offset(layoutRect, fContext));
    std::optional<GXStClip> clip(std::in_place, fContext, clipRect, 0);
    // Lines below the clip are neither laid out nor drawn; the characters
    // before a line are counted on from the line before.
    double clipLeft = 0.0, clipTop = 0.0, clipRight = 0.0, clipBottom = 0.0;
    cairo_clip_extents(fCairo, &clipLeft, &clipTop, &clipRight, &clipBottom);
    bool whole = true;
    PangoLayout* layout = MakeStyledLayoutWithin(fCairo, text, d.width, std::max(0.0, clipBottom - d.y), &whole);
    if (layout == nullptr)
        return;
    const char* utf8 = pango_layout_get_text(layout);
    PangoLayoutIter* iter = pango_layout_get_iter(layout);
    double baseline = 0.0;
    bool first = true;
    uint32_t character = 0;
    int counted = 0;
    do
    {
        PangoLayoutLine* line = pango_layout_iter_get_line_readonly(iter);
        PangoRectangle logical;
        pango_layout_line_get_extents(line, nullptr, &logical);
        if (line->start_index > counted)
        {
            character += uint32_t(g_utf8_pointer_to_offset(utf8 + counted, utf8 + line->start_index));
            counted = line->start_index;
        }
        const size_t index = text.GetRunIndexAtOffset(character);
        OSAssert(index < text.m_runs.size(), "GXStTextPen_Linux", "OSDrawStyledTextInRect", __LINE__);
        const int32_t justification = text.m_runs[index].m_font.Justification;
        if (first)
            baseline = d.y + pango_layout_iter_get_baseline(iter) / 1024.0;
        else
            baseline += logical.height / 1024.0;
        first = false;
        if (baseline + logical.y / 1024.0 > clipBottom)
            break;
        const double lineWidth = logical.width / 1024.0;
        double x = d.x;
        if (justification == kJustifyCenter)
            x = d.x + d.width * 0.5 - lineWidth * 0.5;
        else if (justification == kJustifyRight)
            x = d.x + d.width - lineWidth;
        cairo_move_to(fCairo, x, baseline);
        pango_cairo_show_layout_line(fCairo, line);
        if (cairo_status(fCairo) != CAIRO_STATUS_SUCCESS)
        {
            // The lines after it go on a context made anew, clipped again.
            clip.reset();
            CheckOutput(text.m_text, "show_layout_line");
            clip.emplace(fContext, clipRect, 0);
        }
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
