// The data table: drawing the visible rows of columns of 10^3, 10^5 and
// 10^7 rows (the cost should not grow with the rows); a paste of 100,000 x 4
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

GStdObject* CreateUIObjectByType(int type, GStdObject* owner);

namespace
{
GUITable* NewBenchTable(const std::vector<GColumn*>& columns)
{
    GPage* page = GetAppBrain()->GetActivePage();
    auto* table = dynamic_cast<GUITable*>(CreateUIObjectByType(kStdTypePageTable, page));
    page->AppendChild(table);
    table->SetXBounds(GRealRect(0.0, 0.0, 6.0, 8.0));
    std::vector<uint32_t> ids;
    for (GColumn* column : columns)
        ids.push_back(column->GetID());
    table->SetShownColumns(ids, true);
    return table;
}

void EndBench(GUITable* table)
{
    GPage* page = GetAppBrain()->GetActivePage();
    if (table != nullptr)
        page->DeleteChildByID(table->GetID());
    GetAppBrain()->GetDataWorld()->DeleteAllChildren();
}

// --- Drawing ---------------------------------------------------------------------------------------

void BM_TableDrawVisibleRows(benchmark::State& state)
{
    EnsureBenchAppBrain();
    const uint32_t rows = uint32_t(state.range(0));
    GDataWorld* world = GetAppBrain()->GetDataWorld();
    GDataSet* run = world->NewDataSet(L"Run");
    std::vector<GColumn*> columns;
    for (int c = 0; c < 2; ++c)
    {
        GColumn* column = run->NewColumn(c == 0 ? L"Time" : L"Value");
        column->ReserveCells(rows);
        for (uint32_t r = 0; r < rows; ++r)
            column->AppendValue(double(r) * (c + 1) * 0.5);
        columns.push_back(column);
    }
    GUITable* table = NewBenchTable(columns);
    cairo_surface_t* surface = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, 432, 576);
    cairo_t* cairo = cairo_create(surface);
    GXDrawingContext context;
    context.SetTransformation(GRealRect(0.0, 0.0, 6.0, 8.0), GRealRect(0.0, 0.0, 432.0, 576.0));
    context.SetCairo(cairo);
    context.Resolution = 72;
    table->ResizeElementAreas(&context);
    // The middle of the column, so the walk cannot start at row 0.
    table->SetStartIndex(rows / 2);
    for (auto _ : state)
    {
        table->ResizeElementAreas(&context);
        table->XDrawSelf(&context);
    }
    state.counters["rows"] = rows;
    // What was drawn: cells painted on the cleared image, and other pixels
    // when the table starts a row further (its rows' numbers, not a picture
    // kept from before), the same ones again at the first start.
    auto draw = [&](uint32_t start) {
        cairo_save(cairo);
        cairo_set_operator(cairo, CAIRO_OPERATOR_CLEAR);
        cairo_paint(cairo);
        cairo_restore(cairo);
        table->SetStartIndex(start);
        table->ResizeElementAreas(&context);
        table->XDrawSelf(&context);
        cairo_surface_flush(surface);
        const unsigned char* data = cairo_image_surface_get_data(surface);
        return std::vector<unsigned char>(data, data + size_t(cairo_image_surface_get_stride(surface)) * 576u);
    };
    const std::vector<unsigned char> drawn = draw(rows / 2);
    const std::vector<unsigned char> next = draw(rows / 2 + 1);
    const std::vector<unsigned char> again = draw(rows / 2);
    size_t painted = 0;
    for (size_t i = 3; i < drawn.size(); i += 4)
        painted += drawn[i] != 0 ? 1 : 0;
    if (painted < 1000 || drawn == next || drawn != again)
        state.SkipWithError("the table did not draw the rows at its start");
    context.SetCairo(nullptr);
    cairo_destroy(cairo);
    cairo_surface_destroy(surface);
    EndBench(table);
}
BENCHMARK(BM_TableDrawVisibleRows)->Arg(1000)->Arg(100000)->Arg(10000000)->Unit(benchmark::kMillisecond);

// --- Paste beside the text import -------------------------------------------------------------------

constexpr uint32_t kPasteRows = 100000;

cppstring PasteText()
{
    cppstring text;
    text.reserve(size_t(kPasteRows) * 40);
    for (uint32_t r = 0; r < kPasteRows; ++r)
        text += std::to_wstring(r) + L"\t" + std::to_wstring(r * 0.25) + L"\t" + std::to_wstring(r % 97) + L"\t" +
                std::to_wstring(1.0 / (r + 1)) + L"\n";
    return text;
}

double Seconds(std::chrono::steady_clock::time_point start)
{
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

void BM_TablePasteBesideTextImport(benchmark::State& state)
{
    EnsureBenchAppBrain();
    GDataWorld* world = GetAppBrain()->GetDataWorld();
    const cppstring text = PasteText();
    const std::string folder = MakeBenchFolder("table-paste");
    const std::string path = folder + "rows.txt";
    {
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
        auto start = std::chrono::steady_clock::now();
        if (!table->PasteClipData(text, true) || columns[3]->GetCellCount() != kPasteRows)
            state.SkipWithError("the paste lost rows");
        pasteSeconds += Seconds(start);
        state.PauseTiming();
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
        if (!source.UserConfigure(&request) || !source.ImportFromStream(&request) || !source.UserGenerateData(&request))
            state.SkipWithError("the import failed");
        importSeconds += Seconds(start);
        state.PauseTiming();
        std::vector<std::vector<double>> imported;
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
        if (imported != pasted)
            cellsDiffer = true;
        world->DeleteAllChildren();
        state.ResumeTiming();
    }
    const double runs = double(state.iterations());
    if (cellsDiffer)
        state.SkipWithError("the paste and the import read different cells");
    const double ratio = importSeconds > 0.0 ? pasteSeconds / importSeconds : 0.0;
    state.counters["paste_ms"] = 1000.0 * pasteSeconds / runs;
    state.counters["import_ms"] = 1000.0 * importSeconds / runs;
    state.counters["ratio"] = ratio;
    std::printf("paste of %u x 4 values %.1f ms, text import of the same text %.1f ms, ratio %.2f (goal <= 2)\n",
                kPasteRows,
                1000.0 * pasteSeconds / runs, 1000.0 * importSeconds / runs, ratio);
    CheckBenchGoal(state, "BM_TablePasteBesideTextImport", ratio, 2.0);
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
        for (uint32_t r = 0; r < kRows; ++r)
            column->AppendValue(double(r) / (c + 3.0));
        columns.push_back(column);
    }
    GUITable* table = NewBenchTable(columns);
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
        if (plain.size() != length || plain != text)
            state.SkipWithError("the copy text differs from the formatted numbers");
        benchmark::DoNotOptimize(plain.data());
    }
    const double runs = double(state.iterations());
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
constexpr int kPasteTurns = 9;

// Pastes the text past the only column of a new data set; the thread's
// processor seconds, and the names, colours and styles of the table's columns.
double PastePastTheLastColumn(GDataWorld* world, const cppstring& text, std::vector<std::wstring>* made)
{
    GDataSet* run = world->NewDataSet(L"Run");
    GColumn* only = run->NewColumn(L"A");
    GUITable* table = NewBenchTable({only});
    table->SetColumnSelection(only->GetID(), 0);
    const double start = BenchThreadCpuSeconds();
    table->PasteClipData(text, true);
    const double seconds = BenchThreadCpuSeconds() - start;
    made->clear();
    for (uint32_t id : table->GetColumnIDs())
        if (const auto* column = dynamic_cast<const GColumn*>(FindObjectByID(id)))
        {
            const GColor& color = column->GetColor();
            made->push_back(column->GetName() + L"|" + std::to_wstring(color.red) + L"," +
                            std::to_wstring(color.green) + L"," + std::to_wstring(color.blue) + L"|" +
                            std::to_wstring(column->ppStyle) + L"|" + std::to_wstring(column->GetCellCount()));
        }
    EndBench(table);
    return seconds;
}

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
            lost = lost || shown != fields || base.size() != kPasteBaseFields;
            if (atN > 0.0 && atBase > 0.0)
                ratios.push_back((atN / double(fields)) / (atBase / double(kPasteBaseFields)));
        }
        GColumnIndex::SetUnused(true);
        walkSeconds += PastePastTheLastColumn(world, text, &walked);
        baseWalkSeconds += PastePastTheLastColumn(world, baseText, &base);
        GColumnIndex::SetUnused(false);
        differ = differ || walked != made;
    }
    if (lost)
        state.SkipWithError("a field lost its column");
    else if (differ)
        state.SkipWithError("the columns differ from those the walks over every column give");
    const double runs = double(state.iterations());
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
    if (fields != kPasteBaseFields && !lost && !differ)
        CheckBenchGoal(state, "BM_TablePastePastTheLastColumn/" + std::to_string(fields) + " cost a column against the smallest",
                       ratio, kBenchFlatGoal);
}
BENCHMARK(BM_TablePastePastTheLastColumn)
    ->Arg(250)
    ->Arg(1000)
    ->Arg(4000)
    ->Unit(benchmark::kMillisecond)
    ->Iterations(2)
    ->UseRealTime();

}  // namespace
