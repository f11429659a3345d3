// The data table: drawing the visible rows of columns of 10^3, 10^5 and
// 10^7 rows beside the same texts and lines drawn with plain cairo, by
// turns (the cost should not grow with the rows); a paste of 100,000 x 4
// values beside the text import of the same text; and the copy text of
// 10^6 cells beside writing the same numbers with the number formatting
// alone; and a paste far past the last column, which makes one column per
// field (the cost per column should not grow with the columns).
#include <benchmark/benchmark.h>

#include "bench/BenchSupport.h"

#include <cairo.h>

#include <chrono>
#include <cstdio>
#include <fstream>
#include <string>
#include <unistd.h>

#include "core/app/GApplicationBrain.h"
#include "core/data/GColumn.h"
#include "core/data/GColumnIndex.h"
#include "core/data/GDataSet.h"
#include "core/data/GDataWorld.h"
#include "core/pages/GPage.h"
#include "core/objects/GStdTypes.h"
#include "core/sources/GTextImportSource.h"
#include "core/foundation/GTextUtils.h"
#include "core/table/GUITable.h"
#include "core/drawing/GXDrawingContext.h"

// Declared by hand at global scope, since inside the unnamed namespace below the same line would
// name a different function. The parameter types must match those of the definition, or the
// program will not link.
GStdObject* CreateUIObjectByType(int type, GStdObject* owner);

namespace
{
// The table gets its columns by ID, in the order of the vector, so callers decide the column order
// shown. It sits on the active bench page until EndBench removes it; the pointer returned here is
// for use only up to that call.
GUITable* NewBenchTable(const std::vector<GColumn*>& columns)
{
    // The page serves twice: as the owner given to the factory and as the parent the table is
    // appended to. EndBench asks the same page to delete the table by its ID.
    GPage* page = BenchActivePage();
    auto* table = dynamic_cast<GUITable*>(CreateUIObjectByType(kStdTypePageTable, page));
    page->AppendChild(table);
    // Page units are inches here: the drawing benchmark maps this same 6 by 8 rectangle onto 432
    // by 576 pixels, 72 to the inch. Changing the size means changing the surfaces, the
    // transformation and the plain drawing with it.
    table->SetXBounds(GRealRect(0.0, 0.0, 6.0, 8.0));
    std::vector<uint32_t> ids;
    for (GColumn* column : columns)
        ids.push_back(column->GetID());
    table->SetShownColumns(ids, true);
    return table;
}

// The table goes first and the data sets after it, so the table is not left showing columns that
// are gone. Column pointers taken from the world are dead after this call, so values needed later
// must be copied out before it. A null table only empties the data world.
void EndBench(GUITable* table)
{
    GPage* page = BenchActivePage();
    if (table != nullptr)
        page->DeleteChildByID(table->GetID());
    GetAppBrain()->GetDataWorld()->DeleteAllChildren();
}

// --- Drawing ---------------------------------------------------------------------------------------

// The drawing's processor time over the plain drawing's, the median of the turns.
constexpr double kTableDrawGoal = 3.0;

// The table's picture drawn plainly: its background, frame and grid lines,
// the data set's and the columns' names, each visible row's number and its
// cells' texts (the columns' own display texts) right-justified in their
// cells, with plain cairo calls, and the two scroll bars' frames.
void DrawPlainTable(cairo_t* cairo, GUITable* table, const std::vector<GColumn*>& columns, uint32_t start)
{
    // Turns the table's inches into pixels: a cell whose left edge is at 1.5 inches starts at
    // pixel 108. The literal 432, 576 and the like further down are the 6 by 8 inch table at this
    // same scale.
    constexpr double kScale = 72.0;
    const uint32_t visible = table->GetVisibleRowCount();
    // The table's layout, at the row it starts at.
    const uint32_t shown = table->GetStartIndex();
    // Positions come from the row the table stands at now, while the numbers and texts below come
    // from the start parameter. The two may differ: the caller asks for start + 1 while the table
    // stays at start, and gets the next row's text in unchanged places. The column list must not
    // be empty.
    const GRealRect first = table->GetCellRect(shown, columns.front()->GetID());
    const GRealRect last = table->GetCellRect(shown, columns.back()->GetID());
    const double left = first.left * kScale, right = last.right * kScale, top = first.top * kScale;
    const double rowHeight = first.GetHeight() * kScale;
    // Rows are taken to be equally high, so one cell's height gives the bottom: top 40, height 14
    // and 30 visible rows make 460.
    const double bottom = top + rowHeight * visible;
    cairo_save(cairo);
    cairo_set_source_rgb(cairo, 1.0, 1.0, 1.0);
    cairo_rectangle(cairo, 0.0, 0.0, 432.0, 576.0);
    cairo_fill(cairo);
    cairo_select_font_face(cairo, "Sans", CAIRO_FONT_SLANT_NORMAL, CAIRO_FONT_WEIGHT_NORMAL);
    cairo_set_font_size(cairo, 10.0);
    cairo_set_source_rgb(cairo, 0.0, 0.0, 0.0);
    cairo_set_line_width(cairo, 1.0);
    cairo_rectangle(cairo, 0.5, 0.5, 431.0, 575.0);
    cairo_rectangle(cairo, right, top, 10.0, bottom - top);
    cairo_rectangle(cairo, left, bottom, right - left, 10.0);
    // One line more than there are rows, which closes the last row at its bottom. The half pixel
    // centres a line of width 1 on a pixel row when the position is whole, instead of spreading it
    // over two.
    for (uint32_t k = 0; k <= visible; ++k)
    {
        cairo_move_to(cairo, 0.0, top + k * rowHeight + 0.5);
        cairo_line_to(cairo, right, top + k * rowHeight + 0.5);
    }
    // Strokes the frame, the two scroll bar rectangles and all the row lines together, as they
    // were gathered in one path.
    cairo_stroke(cairo);
    char number[32];
    cairo_move_to(cairo, left, top / 4.0);
    cairo_show_text(cairo, "Run");
    for (GColumn* column : columns)
    {
        // Only the horizontal edges of this cell are used for the heading; its heights are
        // fractions of the space above the first row, with the name at half of it and the units at
        // nine tenths.
        const GRealRect cell = table->GetCellRect(shown, column->GetID());
        cairo_move_to(cairo, cell.right * kScale + 0.5, top / 2.0);
        cairo_line_to(cairo, cell.right * kScale + 0.5, bottom);
        // Stroking also clears the path, so each column's line is drawn once and does not come
        // again with the next column's.
        cairo_stroke(cairo);
        cairo_move_to(cairo, cell.left * kScale + 2.0, top / 2.0);
        cairo_show_text(cairo, ConvertWideToUTF8(column->GetName()).c_str());
        cairo_move_to(cairo, cell.left * kScale + 2.0, top * 0.9);
        cairo_show_text(cairo, ConvertWideToUTF8(column->GetParenthesizedUnits()).c_str());
    }
    for (uint32_t k = 0; k < visible; ++k)
    {
        // The baseline lies three quarters down the row: with top 40 and height 14, row k = 2 has
        // it at 40 + 2.75 * 14 = 78.5.
        const double baseline = top + (k + 0.75) * rowHeight;
        // Row numbers count from 1, so start 500 gives 501 in the first visible row. The buffer of
        // 32 is ample for the ten digits of the largest 32-bit value.
        std::snprintf(number, sizeof number, "%u", start + k + 1);
        cairo_move_to(cairo, 2.0, baseline);
        cairo_show_text(cairo, number);
        for (GColumn* column : columns)
        {
            // A column can end before the visible rows do; its remaining cells stay blank while
            // the row number is still drawn.
            if (start + k >= column->GetCellCount())
                continue;
            const GRealRect cell = table->GetCellRect(shown, column->GetID());
            const std::string text = ConvertWideToUTF8(column->GetCellDisplayText(start + k));
            cairo_text_extents_t extents;
            cairo_text_extents(cairo, text.c_str(), &extents);
            // Right-justified by the advance, with a margin of 3 pixels: a cell ending at pixel
            // 144 and a text 30 wide start the text at 111.
            cairo_move_to(cairo, cell.right * kScale - 3.0 - extents.x_advance, baseline);
            cairo_show_text(cairo, text.c_str());
        }
    }
    cairo_restore(cairo);
}

// The picture's pixels.
std::vector<unsigned char> TablePixels(cairo_surface_t* surface)
{
    // Cairo requires the flush before the pixels are read directly, since drawing may still be
    // pending.
    cairo_surface_flush(surface);
    const unsigned char* data = cairo_image_surface_get_data(surface);
    // Copies the bytes, so the result stays valid when the same surface is cleared and drawn
    // again. The size is stride times the 576 rows of the picture; a surface of another height
    // would need another number here.
    return std::vector<unsigned char>(data, data + size_t(cairo_image_surface_get_stride(surface)) * 576u);
}

// Whether, inside each visible cell (a pixel in from its edges), the two
// pictures differ: the cell shows its own row's text.
bool EveryCellChanges(GUITable* table, const std::vector<GColumn*>& columns, uint32_t start, int stride,
                      const std::vector<unsigned char>& at, const std::vector<unsigned char>& next)
{
    // The table must stand at start when this is called, since the cell rectangles are asked for
    // the rows start + k. The pictures must share the stride and the size. One cell without a
    // changed pixel is enough to fail.
    for (uint32_t k = 0; k < table->GetVisibleRowCount(); ++k)
        for (GColumn* column : columns)
        {
            // The second picture shows row start + k + 1 in this place. Where the column has no
            // such row there is no second text to compare, so the cell is left out.
            if (start + k + 1 >= column->GetCellCount())
                continue;
            const GRealRect cell = table->GetCellRect(start + k, column->GetID());
            bool changes = false;
            // Truncated to whole pixels and then drawn in, so grid lines do not count as cell
            // content: a cell from 36.0 to 50.0 is searched on the rows 38 to 48. The search stops
            // at the first pixel that differs in any of its 4 bytes.
            for (int y = int(cell.top * 72.0) + 2; !changes && y < int(cell.bottom * 72.0) - 1; ++y)
                for (int x = int(cell.left * 72.0) + 2; !changes && x < int(cell.right * 72.0) - 1; ++x)
                    for (int b = 0; b < 4; ++b)
                        changes = changes || at[size_t(y) * size_t(stride) + size_t(x) * 4 + size_t(b)] !=
                                                 next[size_t(y) * size_t(stride) + size_t(x) * 4 + size_t(b)];
            if (!changes)
                return false;
        }
    return true;
}

// Times the table and the plain drawing by turns, and afterwards, outside the timing, shows that
// both really drew the rows asked for. The goal is checked only when that proof holds, so a table
// that draws nothing cannot pass by being quick.
void BM_TableDrawVisibleRows(benchmark::State& state)
{
    EnsureBenchAppBrain();
    const uint32_t rows = uint32_t(state.range(0));
    GDataWorld* world = GetAppBrain()->GetDataWorld();
    // Empties what an earlier benchmark may have left, as the data world is shared by the whole
    // process.
    world->DeleteAllChildren();
    GDataSet* run = world->NewDataSet(L"Run");
    std::vector<GColumn*> columns;
    for (int c = 0; c < 2; ++c)
    {
        GColumn* column = run->NewColumn(c == 0 ? L"Time" : L"Value");
        column->ReserveCells(rows);
        // Each row's value differs from the one before it: row 5 holds 2.5 in the first column and
        // 5 in the second. EveryCellChanges relies on neighbouring rows showing different texts.
        for (uint32_t r = 0; r < rows; ++r)
            column->AppendValue(double(r) * (c + 1) * 0.5);
        columns.push_back(column);
    }
    GUITable* table = NewBenchTable(columns);
    cairo_surface_t* surface = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, 432, 576);
    cairo_t* cairo = cairo_create(surface);
    cairo_surface_t* plainSurface = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, 432, 576);
    cairo_t* plainCairo = cairo_create(plainSurface);
    GXDrawingContext context;
    // Maps the table's 6 by 8 inches onto the whole image, at the 72 pixels to the inch that the
    // Resolution below states and DrawPlainTable uses.
    context.SetTransformation(GRealRect(0.0, 0.0, 6.0, 8.0), GRealRect(0.0, 0.0, 432.0, 576.0));
    context.SetCairo(cairo);
    context.Resolution = 72;
    // Laid out once before the start row is set, and again in each timed drawing, so the cost of
    // the layout is part of the measured figure.
    table->ResizeElementAreas(&context);
    // The middle of the column, so the walk cannot start at row 0.
    const uint32_t start = rows / 2;
    // With 1,000 rows the table starts at index 500, with 10,000,000 at index 5,000,000.
    table->SetStartIndex(start);
    const auto program = [&] {
        table->ResizeElementAreas(&context);
        table->XDrawSelf(&context);
        return true;
    };
    const auto reference = [&] {
        // Draws on its own surface, so neither side's picture disturbs the other's in the checks
        // below.
        DrawPlainTable(plainCairo, table, columns, start);
        return true;
    };
    BenchSidesByTurns turns;
    turns.Warm(program, reference);
    for (auto _ : state)
        turns.Turn(state, program, reference);
    state.counters["rows"] = rows;
    // What was drawn: cells painted on the cleared image, and other pixels
    // when the table starts a row further (its rows' numbers, not a picture
    // kept from before), the same ones again at the first start.
    auto draw = [&](uint32_t at) {
        // CLEAR sets every pixel to transparent zero, so what is painted afterwards comes from
        // this drawing alone. The save and restore keep that operator from reaching the table's
        // own drawing.
        cairo_save(cairo);
        cairo_set_operator(cairo, CAIRO_OPERATOR_CLEAR);
        cairo_paint(cairo);
        cairo_restore(cairo);
        table->SetStartIndex(at);
        table->ResizeElementAreas(&context);
        table->XDrawSelf(&context);
        return TablePixels(surface);
    };
    const std::vector<unsigned char> drawn = draw(start);
    const std::vector<unsigned char> next = draw(start + 1);
    // Besides proving that the picture repeats, this last call puts the table back at start. The
    // plain drawings and EveryCellChanges below take their cell positions from there.
    const std::vector<unsigned char> again = draw(start);
    size_t painted = 0;
    // Counts pixels that are not fully transparent: in ARGB32 on a little-endian machine the
    // fourth byte of each pixel is its alpha.
    for (size_t i = 3; i < drawn.size(); i += 4)
        painted += drawn[i] != 0 ? 1 : 0;
    const int stride = cairo_image_surface_get_stride(surface);
    const uint32_t visibleRows = table->GetVisibleRowCount();
    DrawPlainTable(plainCairo, table, columns, start);
    const std::vector<unsigned char> plainDrawn = TablePixels(plainSurface);
    DrawPlainTable(plainCairo, table, columns, start + 1);
    const std::vector<unsigned char> plainNext = TablePixels(plainSurface);
    // The table fails if fewer than 1,000 pixels are painted, if moving one row on changes
    // nothing, if going back does not restore the picture, or if a cell keeps its look. The
    // per-cell check matters because changed row numbers alone would already make the pictures
    // differ.
    if (painted < 1000 || drawn == next || drawn != again || !EveryCellChanges(table, columns, start, stride, drawn, next))
        state.SkipWithError("the table did not draw the rows at its start");
    else if (!EveryCellChanges(table, columns, start, stride, plainDrawn, plainNext))
        state.SkipWithError("the plain drawing did not draw the rows at the table's start");
    // The context outlives the cairo objects destroyed here, so it is made to let go of them
    // first.
    context.SetCairo(nullptr);
    cairo_destroy(cairo);
    cairo_surface_destroy(surface);
    cairo_destroy(plainCairo);
    cairo_surface_destroy(plainSurface);
    EndBench(table);
    // Stands after the cleanup, so a failed run still frees the surfaces and empties the world for
    // the next size; only the figures and the goal are skipped.
    if (state.error_occurred())
        return;
    const double ratio = turns.MedianRatio();
    state.counters["draw_ms"] = 1e3 * turns.ProgramMedian();
    state.counters["plain_ms"] = 1e3 * turns.ReferenceMedian();
    state.counters["ratio"] = ratio;
    std::printf("Table of %u rows, %u visible: drawn %.3f ms, plain cairo %.3f ms (processor time, medians of %zu "
                "turns), ratio %.2f (goal <= %.1f)\n",
                rows, visibleRows, 1e3 * turns.ProgramMedian(), 1e3 * turns.ReferenceMedian(), turns.Turns(), ratio,
                kTableDrawGoal);
    CheckBenchGoal(state, "BM_TableDrawVisibleRows/" + std::to_string(rows) + " against plain cairo", ratio,
                   kTableDrawGoal);
}
// With manual time the library reports only the time handed to the state, and the loop body is the
// Turn call alone. The arguments are the row counts.
BENCHMARK(BM_TableDrawVisibleRows)
    ->Arg(1000)
    ->Arg(100000)
    ->Arg(10000000)
    ->Unit(benchmark::kMillisecond)
    ->Iterations(200)
    ->UseManualTime();

// --- Paste beside the text import -------------------------------------------------------------------

constexpr uint32_t kPasteRows = 100000;

// Four fields a row with tabs between and a newline after: row 4 reads 4, 1.000000, 4, 0.200000.
// The longest rows take 31 characters, so the 40 reserved for each keep the string from growing on
// the way.
cppstring PasteText()
{
    cppstring text;
    text.reserve(size_t(kPasteRows) * 40);
    for (uint32_t r = 0; r < kPasteRows; ++r)
        text += std::to_wstring(r) + L"\t" + std::to_wstring(r * 0.25) + L"\t" + std::to_wstring(r % 97) + L"\t" +
                std::to_wstring(1.0 / (r + 1)) + L"\n";
    return text;
}

// Elapsed wall time, unlike the processor time used for the drawing and for the wide paste.
double Seconds(std::chrono::steady_clock::time_point start)
{
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

// Reads one text in two ways, by paste and by import from a file, and compares every value as well
// as the times. The sums kept by Seconds give the ratio; pausing the library's timer affects only
// the library's own figure.
void BM_TablePasteBesideTextImport(benchmark::State& state)
{
    EnsureBenchAppBrain();
    GDataWorld* world = GetAppBrain()->GetDataWorld();
    const cppstring text = PasteText();
    const std::string folder = MakeBenchFolder("table-paste");
    const std::string path = folder + "rows.txt";
    {
        // Binary mode keeps each newline a single byte on any platform. Going from wide to narrow
        // by plain conversion loses nothing, as the text holds only digits, points, tabs and
        // newlines.
        std::ofstream out(path, std::ios::binary);
        out << "A\tB\tC\tD\n";
        const std::string narrow(text.begin(), text.end());
        out << narrow;
    }
    double pasteSeconds = 0.0, importSeconds = 0.0;
    bool cellsDiffer = false;
    for (auto _ : state)
    {
        GDataSet* run = world->NewDataSet(L"Run");
        std::vector<GColumn*> columns;
        for (const wchar_t* name : {L"A", L"B", L"C", L"D"})
            columns.push_back(run->NewColumn(name));
        GUITable* table = NewBenchTable(columns);
        // The clock starts once the data set, its columns and the table exist, so the figure holds
        // the paste but not their making.
        auto start = std::chrono::steady_clock::now();
        if (!table->PasteClipData(text, true) || columns[3]->GetCellCount() != kPasteRows)
            state.SkipWithError("the paste lost rows");
        pasteSeconds += Seconds(start);
        state.PauseTiming();
        // Copied out now because EndBench deletes these columns, and the import then begins with
        // an empty data world.
        std::vector<std::vector<double>> pasted;
        for (GColumn* column : columns)
        {
            pasted.emplace_back();
            for (uint32_t r = 0; r < column->GetCellCount(); ++r)
                pasted.back().push_back(column->GetCell(r).value);
        }
        EndBench(table);
        state.ResumeTiming();

        TextImportRequest request;
        request.path = ConvertUTF8ToWide(path);
        request.kind = kTextImportKindText;
        request.recordUndo = false;
        GTextImportSource source(nullptr);
        start = std::chrono::steady_clock::now();
        // The three stages run in this order and the first that fails keeps the later ones from
        // running. All of them are inside the measured time, including the reading of the file.
        if (!source.UserConfigure(&request) || !source.ImportFromStream(&request) || !source.UserGenerateData(&request))
            state.SkipWithError("the import failed");
        importSeconds += Seconds(start);
        state.PauseTiming();
        std::vector<std::vector<double>> imported;
        // The world was emptied before the import, so its last child is the data set just read. If
        // there is none, the list stays empty, and the comparison with the four pasted columns
        // reports the difference.
        if (!world->GetChildren().empty())
            if (auto* read = dynamic_cast<GDataSet*>(world->GetChildren().back()))
                for (uint32_t id : read->GetColumnIDs(true))
                {
                    const GColumn* column = read->GetColumn(id);
                    imported.emplace_back();
                    for (uint32_t r = 0; r < column->GetCellCount(); ++r)
                        imported.back().push_back(column->GetCell(r).value);
                }
        // The file's first line, the names, is a row of text cells there.
        for (std::vector<double>& cells : imported)
            if (cells.size() == kPasteRows + 1)
                cells.erase(cells.begin());
        // Compares the number of columns, their lengths and each value exactly, with no tolerance,
        // since both sides read the same digits. The result is remembered and reported after the
        // loop.
        if (imported != pasted)
            cellsDiffer = true;
        world->DeleteAllChildren();
        state.ResumeTiming();
    }
    const double runs = double(state.iterations());
    if (cellsDiffer)
        state.SkipWithError("the paste and the import read different cells");
    // The two sums cover the same number of iterations, so their quotient needs no division by it.
    // The test guards against dividing by zero.
    const double ratio = importSeconds > 0.0 ? pasteSeconds / importSeconds : 0.0;
    state.counters["paste_ms"] = 1000.0 * pasteSeconds / runs;
    state.counters["import_ms"] = 1000.0 * importSeconds / runs;
    state.counters["ratio"] = ratio;
    std::printf("paste of %u x 4 values %.1f ms, text import of the same text %.1f ms, ratio %.2f (goal <= 2)\n",
                kPasteRows,
                1000.0 * pasteSeconds / runs, 1000.0 * importSeconds / runs, ratio);
    CheckBenchGoal(state, "BM_TablePasteBesideTextImport", ratio, 2.0);
    // The file goes first, because rmdir removes only an empty folder.
    unlink(path.c_str());
    rmdir(folder.c_str());
}
BENCHMARK(BM_TablePasteBesideTextImport)->Unit(benchmark::kMillisecond)->Iterations(3)->UseRealTime();

// --- Copy beside the number formatting ------------------------------------------------------------------

void BM_TableCopyBesideNumberFormatting(benchmark::State& state)
{
    EnsureBenchAppBrain();
    constexpr uint32_t kRows = 250000;
    GDataWorld* world = GetAppBrain()->GetDataWorld();
    GDataSet* run = world->NewDataSet(L"Run");
    std::vector<GColumn*> columns;
    for (int c = 0; c < 4; ++c)
    {
        GColumn* column = run->NewColumn(L"C" + std::to_wstring(c));
        column->ReserveCells(kRows);
        // The divisors run from 3 to 6, so row 1 holds 1/3, 1/4, 1/5 and 1/6: many of the values
        // have long fractions, which gives the formatting real work.
        for (uint32_t r = 0; r < kRows; ++r)
            column->AppendValue(double(r) / (c + 3.0));
        columns.push_back(column);
    }
    GUITable* table = NewBenchTable(columns);
    // The selection is made once, before the timing, and serves every iteration, since copying is
    // all that is done to the table in the loop.
    table->SelectAllOrNone(true);
    double copySeconds = 0.0, formatSeconds = 0.0;
    size_t length = 0;
    for (auto _ : state)
    {
        auto start = std::chrono::steady_clock::now();
        const cppstring text = table->GetSelectedTabText();
        copySeconds += Seconds(start);
        length = text.size();
        benchmark::DoNotOptimize(text.data());

        start = std::chrono::steady_clock::now();
        // Tabs stand between the cells and newlines between the rows, with neither at the end.
        // Reading the cells and growing the string count in this side's time too.
        cppstring plain;
        for (uint32_t r = 0; r < kRows; ++r)
        {
            for (int c = 0; c < 4; ++c)
            {
                plain += ConvertRealToString(columns[size_t(c)]->GetCell(r).value, 12, kRealFormatGeneral);
                if (c < 3)
                    plain += L'\t';
            }
            if (r + 1 < kRows)
                plain += L'\n';
        }
        formatSeconds += Seconds(start);
        // Compared after both clocks were read, so the check costs neither side anything. The
        // lengths are tried first, which settles most differences without reading the text.
        if (plain.size() != length || plain != text)
            state.SkipWithError("the copy text differs from the formatted numbers");
        benchmark::DoNotOptimize(plain.data());
    }
    const double runs = double(state.iterations());
    // This ratio is reported only; no goal is checked against it.
    const double ratio = formatSeconds > 0.0 ? copySeconds / formatSeconds : 0.0;
    state.counters["copy_ms"] = 1000.0 * copySeconds / runs;
    state.counters["format_ms"] = 1000.0 * formatSeconds / runs;
    state.counters["ratio"] = ratio;
    std::printf("copy of %u cells %.1f ms, number formatting alone %.1f ms, ratio %.2f\n", kRows * 4,
                1000.0 * copySeconds / runs, 1000.0 * formatSeconds / runs, ratio);
    EndBench(table);
}
BENCHMARK(BM_TableCopyBesideNumberFormatting)->Unit(benchmark::kMillisecond)->Iterations(3)->UseRealTime();
// --- Paste far past the last column --------------------------------------------------------------------

constexpr uint32_t kWideRows = 20;

// The smallest count, the base each count's paste is timed by turns with.
constexpr uint32_t kPasteBaseFields = 250;
// Turns in each iteration; with the 2 iterations registered below, the median is taken over up to
// 18 ratios.
constexpr int kPasteTurns = 9;

// Pastes the text past the only column of a new data set; the thread's
// processor seconds, and the names, colours and styles of the table's columns.
double PastePastTheLastColumn(GDataWorld* world, const cppstring& text, std::vector<std::wstring>* made)
{
    GDataSet* run = world->NewDataSet(L"Run");
    GColumn* only = run->NewColumn(L"A");
    GUITable* table = NewBenchTable({only});
    table->SetColumnSelection(only->GetID(), 0);
    // Counts this thread's processor time alone, so waiting while other programs run does not add
    // to it.
    const double start = BenchThreadCpuSeconds();
    table->PasteClipData(text, true);
    const double seconds = BenchThreadCpuSeconds() - start;
    // Callers hand in the same vector turn after turn, so the former paste's entries must go
    // first.
    made->clear();
    // Follows the table's own column order, so comparing two lists also compares the order. An ID
    // that leads to no column adds no entry, which the caller notices as a wrong count.
    for (uint32_t id : table->GetColumnIDs())
        if (const auto* column = dynamic_cast<const GColumn*>(FindObjectByID(id)))
        {
            const GColor& color = column->GetColor();
            // One string a column, in the form name|red,green,blue|style|cells, so that a single
            // comparison of vectors covers all of these.
            made->push_back(column->GetName() + L"|" + std::to_wstring(color.red) + L"," +
                            std::to_wstring(color.green) + L"," + std::to_wstring(color.blue) + L"|" +
                            std::to_wstring(column->ppStyle) + L"|" + std::to_wstring(column->GetCellCount()));
        }
    EndBench(table);
    return seconds;
}

// The value is half the row plus the field: with 3 fields, row 2 reads 1.000000, 2.000000,
// 3.000000. Neighbouring fields therefore always differ by 1.
cppstring PasteFieldsText(uint32_t fields)
{
    cppstring text;
    for (uint32_t r = 0; r < kWideRows; ++r)
    {
        for (uint32_t f = 0; f < fields; ++f)
            text += (f > 0 ? L"\t" : L"") + std::to_wstring(r * 0.5 + f);
        text += L"\n";
    }
    return text;
}

// Each count's paste and the smallest count's by turns, so that both meet
// the same moments of the machine: the figure is the median over the turns
// of its time a column over the smallest's.  The walks over every column
// (the index unused) are shown beside, timed once an iteration.
void BM_TablePastePastTheLastColumn(benchmark::State& state)
{
    EnsureBenchAppBrain();
    const uint32_t fields = uint32_t(state.range(0));
    GDataWorld* world = GetAppBrain()->GetDataWorld();
    const cppstring text = PasteFieldsText(fields);
    const cppstring baseText = PasteFieldsText(kPasteBaseFields);
    double seconds = 0.0, walkSeconds = 0.0, baseWalkSeconds = 0.0;
    std::vector<double> ratios;
    size_t shown = 0;
    bool lost = false, differ = false;
    // Untimed, so that neither count pays the first paste's one-time costs:
    // both ways once.
    {
        std::vector<std::wstring> untimed;
        for (const cppstring* t : {&baseText, &text})
        {
            PastePastTheLastColumn(world, *t, &untimed);
            // The switch is static and so holds for every later paste. It must be set back to
            // false before the timed turns, or they would measure the walks instead of the index.
            GColumnIndex::SetUnused(true);
            PastePastTheLastColumn(world, *t, &untimed);
            GColumnIndex::SetUnused(false);
        }
    }
    for (auto _ : state)
    {
        std::vector<std::wstring> made, walked, base;
        for (int turn = 0; turn < kPasteTurns; ++turn)
        {
            const double atN = PastePastTheLastColumn(world, text, &made);
            const double atBase = PastePastTheLastColumn(world, baseText, &base);
            seconds += atN;
            shown = made.size();
            // The table begins with one column and must end with as many as there are fields, so a
            // paste of 250 has to add 249. One miss in any turn marks the whole run.
            lost = lost || shown != fields || base.size() != kPasteBaseFields;
            // Time per column over time per column: 40 ms for 4,000 fields and 2.5 ms for 250 are
            // both 10 us, a ratio of 1. A reading of zero gives no usable ratio and is left out.
            if (atN > 0.0 && atBase > 0.0)
                ratios.push_back((atN / double(fields)) / (atBase / double(kPasteBaseFields)));
        }
        // The walks come after the turns and outside them, so their cost does not enter the
        // ratios.
        GColumnIndex::SetUnused(true);
        walkSeconds += PastePastTheLastColumn(world, text, &walked);
        baseWalkSeconds += PastePastTheLastColumn(world, baseText, &base);
        GColumnIndex::SetUnused(false);
        // Sets the last turn's columns against those made without the index: the index may change
        // the cost, but not the names, colours, styles or cell counts.
        differ = differ || walked != made;
    }
    if (lost)
        state.SkipWithError("a field lost its column");
    else if (differ)
        state.SkipWithError("the columns differ from those the walks over every column give");
    const double runs = double(state.iterations());
    // The sum covers every turn of every iteration: 0.72 s over 2 * 9 pastes is 40 ms each, and
    // over 4,000 fields 10 us a column. The walks below ran once an iteration, so they are divided
    // by the iterations alone.
    const double perColumn = 1e6 * seconds / (runs * kPasteTurns) / double(fields);
    const double walkPerColumn = 1e6 * walkSeconds / runs / double(fields);
    const double walkRatio = walkPerColumn / (1e6 * baseWalkSeconds / runs / double(kPasteBaseFields));
    const double ratio = BenchMedian(ratios);
    state.counters["columns"] = double(shown);
    state.counters["us_per_column"] = perColumn;
    state.counters["per_column/smallest"] = ratio;
    state.counters["walks_us_per_column"] = walkPerColumn;
    state.counters["walks_per_column/smallest"] = walkRatio;
    std::printf("paste of %u rows x %u fields past the last column: %.1f ms of processor time, %.1f us per column, "
                "median ratio %.2f to %u fields' by turns (goal: flat, 1); walks over every column %.1f us per "
                "column, ratio %.2f\n",
                kWideRows, fields, 1000.0 * seconds / (runs * kPasteTurns), perColumn, ratio, kPasteBaseFields,
                walkPerColumn, walkRatio);
    // The smallest count would be measured against itself, so it has no goal to meet. After a lost
    // or differing column the ratio is not judged either.
    if (fields != kPasteBaseFields && !lost && !differ)
        CheckBenchGoal(state, "BM_TablePastePastTheLastColumn/" + std::to_string(fields) + " cost a column against the smallest",
                       ratio, kBenchFlatGoal);
}
// The first argument equals kPasteBaseFields, the count the others are held against; 4,000 fields
// is 16 times as wide.
BENCHMARK(BM_TablePastePastTheLastColumn)
    ->Arg(250)
    ->Arg(1000)
    ->Arg(4000)
    ->Unit(benchmark::kMillisecond)
    ->Iterations(2)
    ->UseRealTime();

}  // namespace
