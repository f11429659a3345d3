// A text box of three styled runs drawn on an image surface: with its text
// fitted into the box by shrinking (the box keeps the sizes its search found
// and the pen keeps the layout, so drawing it again unchanged measures
// nothing) and, for comparison in the same run, at its stored sizes.
// Then a box of one run without a break (10^4 and 10^5 characters), fitted
// and drawn afresh as a new text, and drawn again unchanged.
#include <benchmark/benchmark.h>

#include "bench/BenchFreshCopy.h"
#include "bench/BenchSupport.h"

#include <cairo.h>

#include <pango/pangocairo.h>
#include <zlib.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <map>
#include <string>
#include <vector>

#include "core/app/GApplicationBrain.h"
#include "core/app/GDocument.h"
#include "core/objects/GFileRef.h"
#include "core/foundation/GTextUtils.h"
#include "core/drawing/GDrawing.h"
#include "core/pages/GPage.h"
#include "core/objects/GStdTypes.h"
#include "core/pageobjects/GUITextEdit.h"
#include "core/drawing/GXDrawingContext.h"

GStdObject* CreateUIObjectByType(int type, GStdObject* owner);

namespace
{
constexpr int kTextImageSide = 432;   // 6 x 6 units at 72 pixels a unit
constexpr double kPixelsPerUnit = 72.0;
// The long text's open at most this many times the floor of reading its
// file, at 10^6 and at 5 x 10^6 characters, in a fresh copy of the program
// (bench/README.md).
double OpenGoal(size_t length) { return length <= 1000000 ? 8.5 : 7.3; }

// An image with a drawing context over 6 x 6 units.
struct TextCanvas
{
    TextCanvas()
    {
        surface = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, kTextImageSide, kTextImageSide);
        cairo = cairo_create(surface);
        context.SetTransformation(GRealRect(0.0, 0.0, 6.0, 6.0),
                                  GRealRect(0.0, 0.0, kTextImageSide, kTextImageSide));
        context.SetCairo(cairo);
    }
    ~TextCanvas()
    {
        context.SetCairo(nullptr);
        cairo_destroy(cairo);
        cairo_surface_destroy(surface);
    }
    // Fully transparent again.
    void Clear()
    {
        cairo_save(cairo);
        cairo_set_operator(cairo, CAIRO_OPERATOR_CLEAR);
        cairo_paint(cairo);
        cairo_restore(cairo);
        cairo_surface_flush(surface);
    }
    std::vector<unsigned char> Pixels()
    {
        cairo_surface_flush(surface);
        const unsigned char* data = cairo_image_surface_get_data(surface);
        return std::vector<unsigned char>(data, data + size_t(cairo_image_surface_get_stride(surface)) * kTextImageSide);
    }

    cairo_surface_t* surface;
    cairo_t* cairo;
    GXDrawingContext context;
};

// The box drawn again unchanged paints what a new box of the same text
// paints on a cleared image; it paints inside its bounds (within a pixel)
// and nothing outside.  Null when it does, else what is wrong.
const char* CheckDrawnBox(GUITextEdit* text, GUITextEdit* fresh, const GRealRect& bounds)
{
    TextCanvas canvas;
    canvas.Clear();
    text->XInvalidate();
    text->XDraw(&canvas.context);
    const std::vector<unsigned char> again = canvas.Pixels();
    canvas.Clear();
    fresh->XInvalidate();
    fresh->XDraw(&canvas.context);
    const std::vector<unsigned char> first = canvas.Pixels();
    if (again != first)
        return "the box drawn again differs from a new box of the same text";
    const int stride = cairo_image_surface_get_stride(canvas.surface);
    size_t outside = 0;
    std::map<uint32_t, size_t> colours;
    for (int y = 0; y < kTextImageSide; ++y)
        for (int x = 0; x < kTextImageSide; ++x)
        {
            uint32_t pixel = 0;
            std::memcpy(&pixel, first.data() + size_t(y) * size_t(stride) + size_t(x) * 4, sizeof pixel);
            if (pixel == 0)
                continue;
            const bool in = x >= bounds.left * kPixelsPerUnit - 1 && x <= bounds.right * kPixelsPerUnit + 1 &&
                            y >= bounds.top * kPixelsPerUnit - 1 && y <= bounds.bottom * kPixelsPerUnit + 1;
            if (in)
                ++colours[pixel];
            else
                ++outside;
        }
    if (outside > 0)
        return "the box painted outside its bounds";
    // Text on the box's background, the commonest colour: ink neither
    // missing nor everywhere.
    size_t inside = 0, background = 0;
    for (const auto& colour : colours)
    {
        inside += colour.second;
        background = std::max(background, colour.second);
    }
    const double ink = double(inside - background);
    const double area = bounds.GetWidth() * bounds.GetHeight() * kPixelsPerUnit * kPixelsPerUnit;
    if (ink < 0.02 * area || ink > 0.9 * area)
        return "the box did not paint its text";
    return nullptr;
}

const GRealRect kStyledBounds(0.5, 0.5, 3.5, 2.5);

GUITextEdit* NewStyledBox(bool fitted)
{
    GPage* page = BenchActivePage();
    auto* text = dynamic_cast<GUITextEdit*>(CreateUIObjectByType(kStdTypePageText, page));
    page->AppendChild(text);
    text->SetXBounds(kStyledBounds);
    cppstring words;
    for (int i = 0; i < 40; ++i)
        words += L"velocity rises ";
    GFontSpec font = GetDefaultFontSpec(false);
    font.Size = 24;
    GFontSpec bold = font;
    bold.Styles[kFontStyleBold] = true;
    text->styledText.m_text = words;
    const uint32_t n = uint32_t(words.size());
    text->styledText.m_runs = {GStyleRun(0, n / 3, font), GStyleRun(n / 3, 2 * n / 3, bold),
                               GStyleRun(2 * n / 3, n, font)};
    text->SetMakeAllTextVisible(fitted);
    return text;
}

void DrawTextBox(benchmark::State& state, bool fitted)
{
    EnsureBenchAppBrain();
    GPage* page = BenchActivePage();
    GUITextEdit* text = NewStyledBox(fitted);
    TextCanvas canvas;
    for (auto _ : state)
    {
        text->XInvalidate();
        text->XDraw(&canvas.context);
    }
    GUITextEdit* fresh = NewStyledBox(fitted);
    const char* error = CheckDrawnBox(text, fresh, kStyledBounds);
    page->DeleteChildByID(fresh->GetID());
    page->DeleteChildByID(text->GetID());
    if (error != nullptr)
        state.SkipWithError(error);
}

void BM_TextBoxFitted(benchmark::State& state) { DrawTextBox(state, true); }
void BM_TextBoxAtStoredSizes(benchmark::State& state) { DrawTextBox(state, false); }

// state.range(0) characters without a break at 24 points, fitted; with
// range(1) set every pass draws a text it has not drawn before.
const GRealRect kRunBounds(0.5, 0.5, 4.5, 3.5);

GUITextEdit* NewRunBox(const cppstring& run)
{
    GPage* page = BenchActivePage();
    auto* text = dynamic_cast<GUITextEdit*>(CreateUIObjectByType(kStdTypePageText, page));
    page->AppendChild(text);
    text->SetXBounds(kRunBounds);
    GFontSpec font = GetDefaultFontSpec(false);
    font.Size = 24;
    text->styledText.SetTextAndFont(run, font);
    text->SetMakeAllTextVisible(true);
    return text;
}

void BM_TextBoxUnbrokenRun(benchmark::State& state)
{
    EnsureBenchAppBrain();
    GPage* page = BenchActivePage();
    const bool fresh = state.range(1) != 0;
    GUITextEdit* text = NewRunBox(cppstring(size_t(state.range(0)), L'x'));
    TextCanvas canvas;
    GXDrawingContext& context = canvas.context;
    wchar_t last = L'a';
    for (auto _ : state)
    {
        if (fresh)
        {
            last = last == L'z' ? L'a' : wchar_t(last + 1);
            text->styledText.m_text.back() = last;
        }
        text->XInvalidate();
        text->XDraw(&context);
    }
    GUITextEdit* other = NewRunBox(text->styledText.m_text);
    const char* error = CheckDrawnBox(text, other, kRunBounds);
    page->DeleteChildByID(other->GetID());
    page->DeleteChildByID(text->GetID());
    if (error != nullptr)
        state.SkipWithError(error);
}

// The first text box of the document's first page, or null.
GUITextEdit* FirstTextBox()
{
    GDocument* document = GetAppBrain()->GetDocument();
    GPage* page = document != nullptr ? document->GetPageAt(0) : nullptr;
    if (page != nullptr)
        for (GStdObject* child : page->GetChildren())
            if (auto* text = dynamic_cast<GUITextEdit*>(child))
                return text;
    return nullptr;
}

// A saved document holding one fitted box of state.range(0) characters
// without a break, opened (read, the remap applied, the messages delivered)
// and its box drawn once, as File > Open shows it.  The reference, timed by
// turns with it, is the floor of any open of the file: its bytes read
// (gzread, which reads a plain file too) and the UTF-8 decoded into wide
// characters in a plain loop.  Once before, the pango layout of the same
// text on one line, in the box's font, for information (the shaping that a
// layout of the whole text would pay).
size_t ReadAndDecodeFloor(const std::string& path, std::wstring* text)
{
    gzFile file = gzopen(path.c_str(), "rb");
    if (file == nullptr)
        return 0;
    std::string bytes;
    char buffer[1 << 16];
    int n = 0;
    while ((n = gzread(file, buffer, sizeof buffer)) > 0)
        bytes.append(buffer, size_t(n));
    gzclose(file);
    text->clear();
    text->reserve(bytes.size());
    for (size_t i = 0; i < bytes.size();)
    {
        const unsigned char lead = static_cast<unsigned char>(bytes[i]);
        const int length = lead < 0x80 ? 1 : lead < 0xE0 ? 2 : lead < 0xF0 ? 3 : 4;
        uint32_t code = length == 1 ? lead : lead & (0x3Fu >> (length - 1));
        for (int k = 1; k < length && i + size_t(k) < bytes.size(); ++k)
            code = (code << 6) | (static_cast<unsigned char>(bytes[i + size_t(k)]) & 0x3Fu);
        text->push_back(wchar_t(code));
        i += size_t(length);
    }
    return bytes.size();
}

void BM_TextBoxOpenedWithUnbrokenText(benchmark::State& state)
{
    // In a fresh copy of the program: what earlier benchmarks left in the
    // process moved the figures (4.8-4.9 and 7.9-8.3 after four others,
    // 6.6-7.1 and 5.4-5.8 in whole runs and in fresh copies).
    BenchFreshCopy fresh(state, "BM_TextBoxOpenedWithUnbrokenText/" + std::to_string(state.range(0)));
    EnsureBenchAppBrain();
    GDocument* document = GetBenchDocument();
    const std::string folder = MakeBenchFolder("kelmora-bench-text");
    const std::string path = folder + "long-text.cmbl";
    const size_t length = size_t(state.range(0));
    cppstring run(length, L'x');
    {
        GUITextEdit* text = NewRunBox(run);
        GFileRef target(ConvertUTF8ToWide(path), 0);
        cppstring name = L"long-text";
        if (!document->DoSaveCurrentFile(0, false, &target, name, true, false))
            BenchFreshFail(state, "the document was not saved");
        BenchActivePage()->DeleteChildByID(text->GetID());
    }
    const std::string utf8 = ConvertWideToUTF8(run);
    GFontSpec font = GetDefaultFontSpec(false);
    font.Size = 24;
    // Opened and drawn: false when the box did not come back whole.
    const auto open = [&]() {
        TextCanvas canvas;
        if (!ReadBenchDocumentFile(document, path))
            return false;
        document->SetCurrentPageIndex(0, false);
        GUITextEdit* text = FirstTextBox();
        if (text == nullptr || text->styledText.m_text.size() != length)
            return false;
        text->XInvalidate();
        text->XDraw(&canvas.context);
        return true;
    };
    // Once each untimed: the first open of a process pays one-time costs.
    std::wstring decoded;
    bool whole = open() && ReadAndDecodeFloor(path, &decoded) > length;
    double pangoSeconds = 0.0;
    {
        TextCanvas canvas;
        const auto start = std::chrono::steady_clock::now();
        PangoLayout* layout = pango_cairo_create_layout(canvas.cairo);
        PangoFontDescription* description = pango_font_description_from_string(ConvertWideToUTF8(font.Name).c_str());
        pango_font_description_set_size(description, font.Size * PANGO_SCALE);
        pango_layout_set_font_description(layout, description);
        pango_layout_set_text(layout, utf8.c_str(), int(utf8.size()));
        PangoRectangle logical;
        pango_layout_get_extents(layout, nullptr, &logical);
        benchmark::DoNotOptimize(logical);
        pango_font_description_free(description);
        g_object_unref(layout);
        pangoSeconds = BenchSecondsSince(start);
    }
    double openSeconds = 0.0, floorSeconds = 0.0;
    std::vector<double> ratios;
    // Each pass's ratio is of the thread's processor time, so that the time
    // another process took the core from one side does not decide it.
    for (auto _ : state)
    {
        auto start = std::chrono::steady_clock::now();
        double cpu = BenchThreadCpuSeconds();
        whole = open() && whole;
        const double opened = BenchThreadCpuSeconds() - cpu;
        openSeconds += BenchSecondsSince(start);
        start = std::chrono::steady_clock::now();
        cpu = BenchThreadCpuSeconds();
        whole = ReadAndDecodeFloor(path, &decoded) > length && whole;
        benchmark::DoNotOptimize(decoded.data());
        const double floor = BenchThreadCpuSeconds() - cpu;
        floorSeconds += BenchSecondsSince(start);
        ratios.push_back(floor > 0.0 ? opened / floor : 0.0);
    }
    if (!whole)
        BenchFreshFail(state, "the text box did not come back whole");
    if (GUITextEdit* text = FirstTextBox())
    {
        GUITextEdit* other = NewRunBox(text->styledText.m_text);
        const char* error = CheckDrawnBox(text, other, kRunBounds);
        BenchActivePage()->DeleteChildByID(other->GetID());
        if (error != nullptr)
            BenchFreshFail(state, error);
        text->GetOwningPage()->DeleteChildByID(text->GetID());
    }
    std::remove(path.c_str());
    std::remove(folder.c_str());
    const double runs = double(std::max<benchmark::IterationCount>(state.iterations(), 1));
    const double ratio = BenchMedian(ratios);
    BenchFreshCounter(state, "open_s", openSeconds / runs);
    BenchFreshCounter(state, "floor_s", floorSeconds / runs);
    BenchFreshCounter(state, "pango_s", pangoSeconds);
    BenchFreshCounter(state, "ratio", ratio);
    BenchFreshSay("Text box of %zu unbroken characters: opened and drawn in %.3f s, the file read and decoded %.4f s, "
                  "ratio of their processor times %.2f (goal <= %.1f); pango's one layout of the text %.3f s",
                  length, openSeconds / runs, floorSeconds / runs, ratio, OpenGoal(length), pangoSeconds);
    BenchFreshGoal(state, "BM_TextBoxOpenedWithUnbrokenText/" + std::to_string(length) + " against reading the file",
                   ratio, OpenGoal(length));
}
}   // namespace

BENCHMARK(BM_TextBoxFitted)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_TextBoxAtStoredSizes)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_TextBoxUnbrokenRun)
    ->Args({10000, 1})
    ->Args({100000, 1})
    ->Args({10000, 0})
    ->Args({100000, 0})
    ->Unit(benchmark::kMillisecond);
BENCHMARK(BM_TextBoxOpenedWithUnbrokenText)
    ->Arg(1000000)
    ->Arg(5000000)
    ->Iterations(9)
    ->Unit(benchmark::kSecond);
