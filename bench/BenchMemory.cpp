// The memory a column's cells take: a saved document of 10^6 rows x 4
// columns opened, the same numbers imported from a text file, and a
// collection of 10^6 rows of time and 3 sensors through the collect handler
// into the latest run, which a graph plots and a table shows.  Each prints
// the bytes per cell beside the 8 bytes of a double: the cells' own bytes,
// the heap kept, and the peak of the resident memory while reading against
// what the read kept.
#include <benchmark/benchmark.h>

#include "bench/BenchSupport.h"

#include <malloc.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <string>
#include <vector>

#include <unistd.h>

#include "core/app/GApplicationBrain.h"
#include "core/app/GDocument.h"
#include "core/data/GColumn.h"
#include "core/data/GDataSet.h"
#include "core/data/GDataWorld.h"
#include "core/foundation/GTextUtils.h"
#include "core/graphs/GUIGraph2D.h"
#include "core/objects/GFileRef.h"
#include "core/objects/GMessenger.h"
#include "core/objects/GStdTypes.h"
#include "core/pages/GPage.h"
#include "core/sources/GTextImportSource.h"
#include "core/table/GUITable.h"

GStdObject* CreateUIObjectByType(int type, GStdObject* owner);

namespace
{
constexpr uint32_t kRows = 1000000;
constexpr uint32_t kColumns = 4;
constexpr double kCells = double(kRows) * kColumns;

// The goals: the columns' cells at most 16 bytes each; the whole collected
// run, graph and table included, at most 24; a read's peak at most 1.5 times
// what it keeps.
constexpr double kColumnGoal = 16.0;
constexpr double kRunGoal = 24.0;
constexpr double kPeakGoal = 1.5;

double Value(uint32_t column, uint32_t row) { return double(row) * 0.001 + double(column) * 100.0 + 0.5; }

// The heap's bytes in use, after the free pages went back.
double HeapInUse()
{
    malloc_trim(0);
    const struct mallinfo2 info = mallinfo2();
    return double(info.uordblks) + double(info.hblkhd);
}

// A field of /proc/self/status in bytes.
double StatusBytes(const char* field)
{
    std::ifstream status("/proc/self/status");
    std::string line;
    const size_t length = std::strlen(field);
    while (std::getline(status, line))
        if (line.compare(0, length, field) == 0)
            return 1024.0 * std::atof(line.c_str() + length + 1);
    return 0.0;
}

// Starts the peak of the resident memory afresh.
void ResetPeak()
{
    malloc_trim(0);
    if (FILE* refs = std::fopen("/proc/self/clear_refs", "w"))
    {
        std::fputs("5", refs);
        std::fclose(refs);
    }
}

// What a read of the cells kept and how high it went on the way.
struct MemoryFigures
{
    double heapBefore = 0.0;
    double rssBefore = 0.0;
    double heapAfter = 0.0;
    double rssAfter = 0.0;
    double rssPeak = 0.0;

    void Start()
    {
        heapBefore = HeapInUse();
        ResetPeak();
        rssBefore = StatusBytes("VmRSS:");
    }
    void Stop()
    {
        rssPeak = StatusBytes("VmHWM:");
        heapAfter = HeapInUse();
        rssAfter = StatusBytes("VmRSS:");
    }
    double Kept() const { return heapAfter - heapBefore; }
    double PeakOverKept() const
    {
        const double kept = rssAfter - rssBefore;
        return kept > 0.0 ? (rssPeak - rssBefore) / kept : 0.0;
    }
};

double CellBytes(GDataWorld* world)
{
    double bytes = 0.0;
    for (uint32_t id : world->GetAllColumnObjectIDs())
        if (const GColumn* column = world->GetColumn(id))
            bytes += double(column->GetCellMemoryBytes());
    return bytes;
}

// Every column holds its rows' values; the columns in the order made.
bool HoldsTheValues(GDataWorld* world, uint32_t columns, double (*value)(uint32_t, uint32_t))
{
    const std::vector<uint32_t> ids = world->GetAllColumnObjectIDs();
    if (ids.size() != columns)
        return false;
    for (uint32_t c = 0; c < columns; ++c)
    {
        const GColumn* column = world->GetColumn(ids[c]);
        if (column == nullptr || column->GetCellCount() != kRows)
            return false;
        for (uint32_t row = 0; row < kRows; row += 997)
        {
            double v = 0.0;
            if (!column->GetValue(row, &v, true) || std::fabs(v - value(c, row)) > 1e-6 * (1.0 + std::fabs(v)))
                return false;
        }
    }
    return true;
}

void Report(benchmark::State& state, const char* what, double cellBytes, double keptBytes, double cells,
            const MemoryFigures& figures, double keptGoal)
{
    const double perCell = cellBytes / cells;
    const double keptPerCell = keptBytes / cells;
    state.counters["cell_bytes"] = perCell;
    state.counters["kept_bytes"] = keptPerCell;
    state.counters["kept/double"] = keptPerCell / 8.0;
    state.counters["peak/kept"] = figures.PeakOverKept();
    std::printf("%s: cells %.2f bytes a cell (goal <= %.0f), heap kept %.2f bytes a cell (goal <= %.0f), "
                "%.2f x a double; resident peak %.2f x what was kept (goal <= %.1f)\n",
                what, perCell, kColumnGoal, keptPerCell, keptGoal, keptPerCell / 8.0, figures.PeakOverKept(),
                kPeakGoal);
}

// --- An opened document ----------------------------------------------------------------------

void BM_MemoryOfAnOpenedMillionRowDocument(benchmark::State& state)
{
    EnsureBenchAppBrain();
    const std::string folder = MakeBenchFolder("kelmora-bench-memory");
    const std::string settings = UseBenchFileCompression(folder, false);
    GDocument* document = GetBenchDocument();
    GDataWorld* world = GetAppBrain()->GetDataWorld();
    const std::string path = folder + "million.cmbl";
    {
        world->DeleteAllChildren();
        GDataSet* run = world->NewDataSet(L"Run 1");
        for (uint32_t c = 0; c < kColumns; ++c)
        {
            GColumn* column = run->NewColumn(L"C" + std::to_wstring(c));
            column->ReserveCells(kRows);
            for (uint32_t row = 0; row < kRows; ++row)
                column->AppendValue(Value(c, row));
        }
        GFileRef target(ConvertUTF8ToWide(path), 0);
        cppstring name = L"million";
        if (!document->DoSaveCurrentFile(0, false, &target, name, true, false))
            state.SkipWithError("the document was not saved");
        world->DeleteAllChildren();
        DeliverAllPendingMessages();
    }
    for (auto _ : state)
    {
        MemoryFigures figures;
        figures.Start();
        const bool read = ReadBenchDocumentFile(document, path);
        figures.Stop();
        if (!read || !HoldsTheValues(world, kColumns, Value))
            state.SkipWithError("the opened document does not hold the saved values");
        Report(state, "Opened document of 10^6 x 4", CellBytes(world), figures.Kept(), kCells, figures, kColumnGoal);
        world->DeleteAllChildren();
        DeliverAllPendingMessages();
    }
    EndBenchDocument(world, folder, {path, settings});
}
BENCHMARK(BM_MemoryOfAnOpenedMillionRowDocument)->Unit(benchmark::kMillisecond)->Iterations(1);

// --- An imported text file -------------------------------------------------------------------

void BM_MemoryOfAnImportedMillionRowTextFile(benchmark::State& state)
{
    EnsureBenchAppBrain();
    GetBenchDocument();
    const std::string folder = MakeBenchFolder("kelmora-bench-memory");
    const std::string path = folder + "million.txt";
    if (FILE* file = std::fopen(path.c_str(), "w"))
    {
        std::fputs("A\tB\tC\tD\n", file);
        for (uint32_t row = 0; row < kRows; ++row)
            std::fprintf(file, "%.3f\t%.3f\t%.3f\t%.3f\n", Value(0, row), Value(1, row), Value(2, row),
                         Value(3, row));
        std::fclose(file);
    }
    GDataWorld* world = GetAppBrain()->GetDataWorld();
    world->DeleteAllChildren();
    for (auto _ : state)
    {
        MemoryFigures figures;
        figures.Start();
        bool imported = false;
        {
            // The request and the source live for the call, as File > Open's do; the
            // file is read in blocks.
            TextImportRequest request;
            request.path = ConvertUTF8ToWide(path);
            request.kind = kTextImportKindCSV;
            request.recordUndo = false;
            GTextImportSource source(nullptr);
            imported = source.UserConfigure(&request) && source.ImportFromStream(&request) &&
                       source.UserGenerateData(&request);
        }
        DeliverAllPendingMessages();
        figures.Stop();
        if (!imported || !HoldsTheValues(world, kColumns, Value))
            state.SkipWithError("the imported data set does not hold the file's values");
        Report(state, "Imported text file of 10^6 x 4", CellBytes(world), figures.Kept(), kCells, figures,
               kColumnGoal);
        world->DeleteAllChildren();
        DeliverAllPendingMessages();
    }
    std::remove(path.c_str());
    rmdir(folder.c_str());
}
BENCHMARK(BM_MemoryOfAnImportedMillionRowTextFile)->Unit(benchmark::kMillisecond)->Iterations(1);

// --- A collected run -------------------------------------------------------------------------

constexpr double kPeriod = 0.001;
constexpr int kTickRows = 30;

// Column 0 is time; 1..3 the sensors.
double RunValue(uint32_t column, uint32_t row)
{
    return column == 0 ? double(row) * kPeriod : BenchSensorValue(int(column) - 1, row);
}

void BM_MemoryOfACollectedMillionRowRun(benchmark::State& state)
{
    EnsureBenchAppBrain();
    GDataWorld* world = nullptr;
    GPage* page = EmptyBenchPage(&world);
    for (auto _ : state)
    {
        MemoryFigures figures;
        figures.Start();
        BenchCollectionEngine engine(1, 0.0, kPeriod, 0.0001);
        std::vector<GColumn*> columns{engine.time};
        columns.insert(columns.end(), engine.columns.begin(), engine.columns.end());
        // The page's graph plots the sensors against time; its table shows them.
        auto* graph = dynamic_cast<GUIGraph2D*>(CreateUIObjectByType(kStdTypePageGraphCartesian, page));
        graph->SetXBounds(GRealRect(0.0, 0.0, 12.0, 8.0));
        page->AppendChild(graph);
        graph->SetTraceIDPairs({{engine.time->GetID(), columns[1]->GetID()},
                                {engine.time->GetID(), columns[2]->GetID()},
                                {engine.time->GetID(), columns[3]->GetID()}},
                               true);
        graph->baseColumnID = engine.time->GetID();
        auto* table = dynamic_cast<GUITable*>(CreateUIObjectByType(kStdTypePageTable, page));
        page->AppendChild(table);
        table->SetXBounds(GRealRect(0.0, 8.0, 6.0, 12.0));
        table->SetShownColumns({columns[0]->GetID(), columns[1]->GetID(), columns[2]->GetID(), columns[3]->GetID()},
                               true);
        DeliverAllPendingMessages();

        // Ticks of 30 rows; the page drawn every 1000 ticks, as its caches fill.
        {
            BenchImage image(864, 864);
            uint32_t tick = 0;
            for (uint32_t first = 0; first < kRows; first += kTickRows, ++tick)
            {
                engine.HandRows(first, int(std::min<uint32_t>(kTickRows, kRows - first)));
                engine.TakeRows();
                DeliverAllPendingMessages();
                if (tick % 1000 == 999 || first + kTickRows >= kRows)
                {
                    graph->XDrawPlotData(&image.context);
                    table->XDrawSelf(&image.context);
                }
            }
        }
        figures.Stop();

        if (!HoldsTheValues(world, 4, RunValue))
            state.SkipWithError("the run does not hold the collected values");
        double columnBytes = 0.0;
        for (GColumn* column : columns)
            columnBytes += double(column->GetCellMemoryBytes());
        Report(state, "Collected run of 10^6 rows x (time + 3 sensors), with a graph and a table", columnBytes,
               figures.Kept(), kCells, figures, kRunGoal);
        // The page's objects go before the columns they show.
        page->DeleteGUIObjects(page->GetObjectIDsOfType(0));
    }
}
BENCHMARK(BM_MemoryOfACollectedMillionRowRun)->Unit(benchmark::kMillisecond)->Iterations(1);
}   // namespace
