// Printing to PDF through the toolkit's print operation (the print dialog
// answered, the job exported to a file): a data table of 10^5 rows over as
// many sheets as it needs, beside the same cells written as text with plain
// cairo onto PDF pages; and a page holding a graph of 10^6 points, beside
// drawing the same page on screen at the sheet's size.  Needs a display.
#include <benchmark/benchmark.h>

#include "bench/BenchSupport.h"

#include <cairo-pdf.h>
#include <cairo.h>

#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "core/app/GApplicationBrain.h"
#include "core/app/GDocument.h"
#include "core/data/GColumn.h"
#include "core/data/GDataSet.h"
#include "core/data/GDataWorld.h"
#include "core/drawing/GDrawing.h"
#include "core/drawing/GXDrawingContext.h"
#include "core/foundation/GHooks.h"
#include "core/foundation/GTextUtils.h"
#include "core/graphs/GUIGraph2D.h"
#include "core/objects/GStdTypes.h"
#include "core/pages/GPage.h"
#include "core/resources/GPreferences.h"
#include "core/table/GUITable.h"
#include "tests/support/ToolOutput.h"

GStdObject* CreateUIObjectByType(int type, GStdObject* owner);

namespace
{
// A4 in points, and the printable area inside the toolkit's default margins.
constexpr double kSheetWidth = 595.276;
constexpr double kSheetHeight = 841.89;
constexpr double kPrintableWidth = kSheetWidth - 2 * 18.0;
constexpr double kPrintableHeight = kSheetHeight - 18.0 - 40.32;

int PdfPages(const std::string& path)
{
    const std::string out = ToolOutput("pdfinfo '" + path + "' 2>/dev/null");
    const size_t at = out.find("Pages:");
    return at == std::string::npos ? 0 : std::atoi(out.c_str() + at + 6);
}

// A document of one empty page, the first, current, of a new page's bounds:
// a print of the document then gives the sheets of that page alone at its
// size, whatever earlier benchmarks left.
GPage* OneEmptyPage(GDataWorld** world)
{
    EnsureBenchAppBrain();
    GDocument* document = GetBenchDocument();
    while (document->GetPageCount() > 1)
        document->DeleteChildByID(document->GetPageAt(document->GetPageCount() - 1)->GetID());
    if (document->GetPageCount() == 1)
        document->SetCurrentPageIndex(0, false);
    GPage* page = EmptyBenchPage(world);
    if (page != nullptr)
        page->ChangePageBounds(PixelRectToRealRect(GIntRect(0, 0, 640, 440)));
    return page;
}

// The print dialog answers Print, and every question Yes; the job goes to
// the file.
struct ScriptedPrint
{
    explicit ScriptedPrint(const std::string& path)
    {
        SetDialogAnswerHook([](const GShownDialog& shown) { return shown.kind == L"YesNo" ? -8 : -5; });
        const cppstring wide = ConvertUTF8ToWide(path);
        SetChosenPathHook([wide](const GShownDialog&) { return wide; });
        GPreferences* prefs = GetAppPrefs();
        prefs->ShowFooter = true;
        prefs->FooterName = L"Bench";
        prefs->ShowFooterDate = false;
    }
    ~ScriptedPrint()
    {
        SetDialogAnswerHook(nullptr);
        SetChosenPathHook(nullptr);
    }
};

void BM_TablePrintToPdfBesidePlainCairoText(benchmark::State& state)
{
    if (!StartBenchToolkitWithMainWindow())
    {
        state.SkipWithError("no display");
        return;
    }
    GDataWorld* world = nullptr;
    GPage* page = OneEmptyPage(&world);
    const int rows = 100000;
    GDataSet* run = world->NewDataSet(L"Run 1");
    GColumn* x = run->NewColumn(L"Time");
    GColumn* y = run->NewColumn(L"Height");
    for (int i = 0; i < rows; ++i)
    {
        x->AppendValue(0.05 * i);
        y->AppendValue(std::sin(0.001 * i));
    }
    auto* table = dynamic_cast<GUITable*>(CreateUIObjectByType(kStdTypePageTable, page));
    table->SetXBounds(GRealRect(0.5, 0.5, 4.0, 6.0));
    page->AppendChild(table);
    table->SetShownColumns({x->GetID(), y->GetID()}, false);
    const std::string folder = MakeBenchFolder("kelmora-print-");
    const std::string printed = folder + "table.pdf";
    const std::string plain = folder + "plain.pdf";
    ScriptedPrint script(printed);

    double programSeconds = 0.0, plainSeconds = 0.0;
    int programPages = 0, plainPages = 0;
    for (auto _ : state)
    {
        auto start = std::chrono::steady_clock::now();
        GetBenchDocument()->OnFilePrintTableData();
        programSeconds += BenchSecondsSince(start);
        programPages = PdfPages(printed);

        // The same cells as text: a row number and two values a line, as
        // many lines a sheet as the program put on each.
        start = std::chrono::steady_clock::now();
        cairo_surface_t* surface = cairo_pdf_surface_create(plain.c_str(), kSheetWidth, kSheetHeight);
        cairo_t* cairo = cairo_create(surface);
        cairo_select_font_face(cairo, "Sans", CAIRO_FONT_SLANT_NORMAL, CAIRO_FONT_WEIGHT_NORMAL);
        cairo_set_font_size(cairo, 10.0);
        const int perSheet = programPages > 0 ? (rows + programPages - 1) / programPages : rows;
        const double lineHeight = 14.0;
        const int linesPerBlock = int(kPrintableHeight / lineHeight) - 2;
        char text[64];
        for (int i = 0; i < rows; ++i)
        {
            const int onSheet = i % perSheet;
            if (i > 0 && onSheet == 0)
                cairo_show_page(cairo);
            const int block = onSheet / linesPerBlock;
            const double left = 18.0 + block * 110.0;
            const double top = 18.0 + lineHeight * (onSheet % linesPerBlock + 1);
            for (int column = 0; column < 3; ++column)
            {
                if (column == 0)
                    std::snprintf(text, sizeof text, "%d", i + 1);
                else
                    std::snprintf(text, sizeof text, "%.6g", column == 1 ? 0.05 * i : std::sin(0.001 * i));
                cairo_move_to(cairo, left + column * 36.0, top);
                cairo_show_text(cairo, text);
            }
        }
        cairo_destroy(cairo);
        cairo_surface_finish(surface);
        cairo_surface_destroy(surface);
        plainSeconds += BenchSecondsSince(start);
        plainPages = PdfPages(plain);
    }
    page->DeleteGUIObjects(page->GetObjectIDsOfType(0));
    world->DeleteAllChildren();
    std::filesystem::remove_all(folder);
    if (programPages <= 0 || programPages != plainPages)
    {
        state.SkipWithError(("the page counts differ: " + std::to_string(programPages) + " and " +
                             std::to_string(plainPages))
                                .c_str());
        return;
    }
    const double ratio = programSeconds / plainSeconds;
    state.counters["sheets"] = programPages;
    state.counters["ratio"] = ratio;
    std::printf("table of %d rows on %d sheets: printed %.3f s, plain cairo %.3f s, ratio %.2f (goal <= 3)\n", rows,
                programPages, programSeconds / double(state.iterations()), plainSeconds / double(state.iterations()),
                ratio);
    CheckBenchGoal(state, "BM_TablePrintToPdfBesidePlainCairoText", ratio, 3.0);
}

void BM_GraphPagePrintBesideScreenDraw(benchmark::State& state)
{
    if (!StartBenchToolkitWithMainWindow())
    {
        state.SkipWithError("no display");
        return;
    }
    GDataWorld* world = nullptr;
    GPage* page = OneEmptyPage(&world);
    if (page == nullptr || GetBenchDocument()->GetPageCount() != 1)
    {
        state.SkipWithError("the document was not brought to one page");
        return;
    }
    const size_t n = 1000000;
    GDataSet* run = world->NewDataSet(L"Run 1");
    GColumn* x = run->NewColumn(L"Time");
    GColumn* y = run->NewColumn(L"Signal");
    x->ReserveCells(uint32_t(n));
    y->ReserveCells(uint32_t(n));
    for (size_t i = 0; i < n; ++i)
    {
        const double t = 10.0 * double(i) / double(n);
        x->AppendValue(t);
        y->AppendValue(50.0 + 40.0 * std::sin(0.7 * t) + 3.0 * std::sin(40.0 * t));
    }
    const GRealRect bounds = page->GetXBounds();
    auto* graph = dynamic_cast<GUIGraph2D*>(CreateUIObjectByType(kStdTypePageGraphCartesian, page));
    graph->SetXBounds(GRealRect(bounds.left, bounds.top, bounds.right, bounds.bottom));
    page->AppendChild(graph);
    graph->SetTraceIDPairs({{x->GetID(), y->GetID()}}, true);
    graph->baseColumnID = x->GetID();
    graph->showPointProtectors = false;
    graph->xAxis.min = 0.0;
    graph->xAxis.max = 10.0;
    graph->yAxis.min = 0.0;
    graph->yAxis.max = 100.0;
    const std::string folder = MakeBenchFolder("kelmora-print-");
    const std::string printed = folder + "page.pdf";
    ScriptedPrint script(printed);
    GetAppPrefs()->ShowFooter = false;

    // The page as the sheet fits it: its bounds scaled into the printable area.
    const double scale = std::min(kPrintableWidth / bounds.GetWidth(), kPrintableHeight / bounds.GetHeight());
    const int width = int(std::ceil(bounds.GetWidth() * scale));
    const int height = int(std::ceil(bounds.GetHeight() * scale));

    // On screen: the whole page drawn anew at that size, its graph's
    // picture and trace rebuilt.
    auto drawOnScreen = [&] {
        cairo_surface_t* surface = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, width, height);
        cairo_t* cairo = cairo_create(surface);
        GXDrawingContext* context = page->GetDrawingContext();
        context->SetTransformation(bounds, GRealRect(0.0, 0.0, double(width), double(height)));
        context->SetCairo(cairo);
        context->Resolution = 72;
        context->OnScreen = true;
        context->LogicalOffset = GRealPoint();
        graph->SetNeedsRedraw();
        for (GUIObject* object : page->GetDisplayList())
            object->XDraw(context);
        context->SetCairo(nullptr);
        cairo_destroy(cairo);
        cairo_surface_flush(surface);
        cairo_surface_destroy(surface);
    };

    // The graph's first drawing, printed or on screen, also makes the
    // columns' compact copies of their values, about three times the cost
    // of a drawing.  On screen the page has always been drawn before it is
    // printed: one print and one drawing go before the timed runs, and that
    // print's time is shown apart.
    auto start = std::chrono::steady_clock::now();
    GetBenchDocument()->OnFilePrint(1);
    const double firstPrintSeconds = BenchSecondsSince(start);
    bool oneSheetEach = PdfPages(printed) == 1;
    drawOnScreen();

    double printSeconds = 0.0, screenSeconds = 0.0;
    // Each pass's print over its drawing by the thread's processor time,
    // the two timed a moment apart: the other work of a loaded machine, which
    // takes the core from the longer print more often, adds to neither.
    std::vector<double> ratios;
    for (auto _ : state)
    {
        start = std::chrono::steady_clock::now();
        double cpuStart = BenchThreadCpuSeconds();
        GetBenchDocument()->OnFilePrint(1);
        const double print = BenchThreadCpuSeconds() - cpuStart;
        printSeconds += BenchSecondsSince(start);
        oneSheetEach = oneSheetEach && PdfPages(printed) == 1;

        start = std::chrono::steady_clock::now();
        cpuStart = BenchThreadCpuSeconds();
        drawOnScreen();
        const double screen = BenchThreadCpuSeconds() - cpuStart;
        screenSeconds += BenchSecondsSince(start);
        if (screen > 0.0)
            ratios.push_back(print / screen);
    }
    page->DeleteGUIObjects(page->GetObjectIDsOfType(0));
    world->DeleteAllChildren();
    std::filesystem::remove_all(folder);
    if (!oneSheetEach)
    {
        state.SkipWithError("a print did not give one sheet");
        return;
    }
    const double ratio = BenchMedian(ratios);
    state.counters["ratio"] = ratio;
    state.counters["first_print_ms"] = 1e3 * firstPrintSeconds;
    std::printf("page with a graph of %zu points: printed %.3f s (the print before the runs %.3f s), on screen at %d x %d "
                "%.3f s, ratio %.2f (goal <= 1.5)\n",
                n, printSeconds / double(state.iterations()), firstPrintSeconds, width, height,
                screenSeconds / double(state.iterations()), ratio);
    CheckBenchGoal(state, "BM_GraphPagePrintBesideScreenDraw", ratio, 1.5);
}
}   // namespace

BENCHMARK(BM_TablePrintToPdfBesidePlainCairoText)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(BM_GraphPagePrintBesideScreenDraw)->Unit(benchmark::kMillisecond)->Iterations(10);
