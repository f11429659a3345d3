// A text box of three styled runs drawn on an image surface: with its text
// fitted into the box by shrinking (the box keeps the sizes its search found
// and the pen keeps the layout, so drawing it again unchanged measures
// nothing) and, for comparison in the same run, at its stored sizes.
// Then a box of one run without a break (10^4 and 10^5 characters), fitted
// and drawn afresh as a new text, and drawn again unchanged.
#include <benchmark/benchmark.h>

#include "bench/BenchSupport.h"

#include <cairo.h>

#include "core/app/GApplicationBrain.h"
#include "core/drawing/GDrawing.h"
#include "core/pages/GPage.h"
#include "core/objects/GStdTypes.h"
#include "core/pageobjects/GUITextEdit.h"
#include "core/drawing/GXDrawingContext.h"

GStdObject* CreateUIObjectByType(int type, GStdObject* owner);

namespace
{
constexpr int kTextImageSide = 432;   // 6 x 6 units at 72 pixels a unit

void DrawTextBox(benchmark::State& state, bool fitted)
{
    EnsureBenchAppBrain();
    GPage* page = GetAppBrain()->GetActivePage();
    auto* text = dynamic_cast<GUITextEdit*>(CreateUIObjectByType(kStdTypePageText, page));
    page->AppendChild(text);
    text->SetXBounds(GRealRect(0.5, 0.5, 3.5, 2.5));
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

    cairo_surface_t* surface = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, kTextImageSide, kTextImageSide);
    cairo_t* cairo = cairo_create(surface);
    GXDrawingContext context;
    context.SetTransformation(GRealRect(0.0, 0.0, 6.0, 6.0), GRealRect(0.0, 0.0, kTextImageSide, kTextImageSide));
    context.SetCairo(cairo);
    for (auto _ : state)
    {
        text->XInvalidate();
        text->XDraw(&context);
    }
    context.SetCairo(nullptr);
    cairo_destroy(cairo);
    cairo_surface_destroy(surface);
    page->DeleteChildByID(text->GetID());
}

void BM_TextBoxFitted(benchmark::State& state) { DrawTextBox(state, true); }
void BM_TextBoxAtStoredSizes(benchmark::State& state) { DrawTextBox(state, false); }

// state.range(0) characters without a break at 24 points, fitted; with
// range(1) set every pass draws a text it has not drawn before.
void BM_TextBoxUnbrokenRun(benchmark::State& state)
{
    EnsureBenchAppBrain();
    GPage* page = GetAppBrain()->GetActivePage();
    auto* text = dynamic_cast<GUITextEdit*>(CreateUIObjectByType(kStdTypePageText, page));
    page->AppendChild(text);
    text->SetXBounds(GRealRect(0.5, 0.5, 4.5, 3.5));
    GFontSpec font = GetDefaultFontSpec(false);
    font.Size = 24;
    const bool fresh = state.range(1) != 0;
    cppstring run(size_t(state.range(0)), L'x');
    text->styledText.SetTextAndFont(run, font);
    text->SetMakeAllTextVisible(true);

    cairo_surface_t* surface = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, kTextImageSide, kTextImageSide);
    cairo_t* cairo = cairo_create(surface);
    GXDrawingContext context;
    context.SetTransformation(GRealRect(0.0, 0.0, 6.0, 6.0), GRealRect(0.0, 0.0, kTextImageSide, kTextImageSide));
    context.SetCairo(cairo);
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
    context.SetCairo(nullptr);
    cairo_destroy(cairo);
    cairo_surface_destroy(surface);
    page->DeleteChildByID(text->GetID());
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
