// The memory a column's cells take: a saved document of 10^6 rows x 4
// columns opened, the same numbers imported from a text file, and a
// collection of 10^6 rows of time and 3 sensors through the collect handler
// into the latest run, which a graph plots and a table shows.  Each prints
// the bytes per cell beside the 8 bytes of a double: the cells' own bytes,
// the heap kept, and the peak of the resident memory while reading against
// what the read kept.  Each runs in a fresh copy of the program, so the
// allocator starts as a started program's does, whatever ran before it in
// this process (its grown mmap threshold, its fragments); its body also
// runs here, quietly, for what it leaves to the benchmarks after it.
#include <benchmark/benchmark.h>

#include "bench/BenchFreshCopy.h"
#include "bench/BenchSupport.h"

#include <malloc.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <limits>
#include <string>
#include <vector>

#include <unistd.h>

#include "core/app/GApplicationBrain.h"
#include "core/app/GDocument.h"
#include "core/collection/GMBLBrain.h"
#include "core/data/GColumn.h"
#include "core/data/GDataSet.h"
#include "core/data/GDataWorld.h"
#include "core/foundation/GTextUtils.h"
#include "core/graphs/GUIGraph2D.h"
#include "core/objects/GFileRef.h"
#include "core/objects/GMessages.h"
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
        // Free pages handed back, so that what stays resident is what the
        // read kept.
        malloc_trim(0);
        rssAfter = StatusBytes("VmRSS:");
    }
    double Kept() const { return heapAfter - heapBefore; }
    // The resident peak over what the read kept: the heap kept, plus how far
    // the resident memory rose above where it ended.  Free heap that earlier
    // work left resident and the read reused lowers the peak and the end
    // alike, so it no longer inflates the ratio as a rise from the start did.
    double PeakOverKept() const
    {
        const double kept = Kept();
        return kept > 0.0 ? 1.0 + std::max(0.0, rssPeak - rssAfter) / kept : 0.0;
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
    BenchFreshCounter(state, "cell_bytes", perCell);
    BenchFreshCounter(state, "kept_bytes", keptPerCell);
    BenchFreshCounter(state, "kept/double", keptPerCell / 8.0);
    BenchFreshCounter(state, "peak/kept", figures.PeakOverKept());
    BenchFreshSay("%s: cells %.2f bytes a cell (goal <= %.0f), heap kept %.2f bytes a cell (goal <= %.0f), "
                  "%.2f x a double; resident peak %.2f x what was kept (goal <= %.1f)",
                  what, perCell, kColumnGoal, keptPerCell, keptGoal, keptPerCell / 8.0, figures.PeakOverKept(),
                  kPeakGoal);
    BenchFreshGoal(state, std::string(what) + ": cell bytes", perCell, kColumnGoal, BenchUnit::Bytes);
    BenchFreshGoal(state, std::string(what) + ": resident peak over what was kept", figures.PeakOverKept(), kPeakGoal);
}

// --- An opened document ----------------------------------------------------------------------

void BM_MemoryOfAnOpenedMillionRowDocument(benchmark::State& state)
{
    BenchFreshCopy fresh(state, "BM_MemoryOfAnOpenedMillionRowDocument");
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
            BenchFreshFail(state, "the document was not saved");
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
            BenchFreshFail(state, "the opened document does not hold the saved values");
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
    BenchFreshCopy fresh(state, "BM_MemoryOfAnImportedMillionRowTextFile");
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
            BenchFreshFail(state, "the imported data set does not hold the file's values");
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
constexpr uint32_t kTickRows = 30;

// Column 0 is time; 1..3 the sensors.
double RunValue(uint32_t column, uint32_t row)
{
    return column == 0 ? double(row) * kPeriod : BenchSensorValue(int(column) - 1, row);
}

// The page's graph plotting each pair against the base column (if any), its
// table showing the columns.
struct BenchRunPage
{
    GUIGraph2D* graph = nullptr;
    GUITable* table = nullptr;

    BenchRunPage(GPage* page, GColumn* base, const std::vector<GTracePair>& traces, const std::vector<uint32_t>& shown)
    {
        graph = dynamic_cast<GUIGraph2D*>(CreateUIObjectByType(kStdTypePageGraphCartesian, page));
        graph->SetXBounds(GRealRect(0.0, 0.0, 12.0, 8.0));
        page->AppendChild(graph);
        graph->SetTraceIDPairs(traces, true);
        if (base != nullptr)
            graph->baseColumnID = base->GetID();
        table = dynamic_cast<GUITable*>(CreateUIObjectByType(kStdTypePageTable, page));
        page->AppendChild(table);
        table->SetXBounds(GRealRect(0.0, 8.0, 6.0, 12.0));
        table->SetShownColumns(shown, true);
        DeliverAllPendingMessages();
    }
    void Draw(BenchImage& image)
    {
        graph->XDrawPlotData(&image.context);
        table->XDrawSelf(&image.context);
    }
};

// The rows in ticks of tickRows; the page drawn every 1000 ticks and at the
// end, as its caches fill.
void CollectTicks(BenchCollectionEngine& engine, BenchRunPage& shown, uint32_t rows, uint32_t tickRows)
{
    BenchImage image(864, 864);
    uint32_t tick = 0;
    for (uint32_t first = 0; first < rows; first += tickRows, ++tick)
    {
        engine.HandRows(first, int(std::min(tickRows, rows - first)));
        engine.TakeRows();
        DeliverAllPendingMessages();
        if (tick % 1000 == 999 || first + tickRows >= rows)
            shown.Draw(image);
    }
}

std::vector<uint32_t> ColumnIDs(const std::vector<GColumn*>& columns)
{
    std::vector<uint32_t> ids;
    for (GColumn* column : columns)
        ids.push_back(column->GetID());
    return ids;
}

double ColumnBytes(const std::vector<GColumn*>& columns)
{
    double bytes = 0.0;
    for (GColumn* column : columns)
        bytes += double(column->GetCellMemoryBytes());
    return bytes;
}

// The whole run's bytes a cell, graph and table included, against the goal.
void CheckRunGoal(benchmark::State& state, const char* name, double keptBytes, double cells)
{
    BenchFreshGoal(state, std::string(name) + " heap kept a cell", keptBytes / cells, kRunGoal, BenchUnit::Bytes);
}

void BM_MemoryOfACollectedMillionRowRun(benchmark::State& state)
{
    BenchFreshCopy fresh(state, "BM_MemoryOfACollectedMillionRowRun");
    EnsureBenchAppBrain();
    GDataWorld* world = nullptr;
    GPage* page = EmptyBenchPageWithoutCanvas(&world);
    for (auto _ : state)
    {
        MemoryFigures figures;
        figures.Start();
        BenchCollectionEngine engine(1, 0.0, kPeriod, 0.0001);
        std::vector<GColumn*> columns{engine.time};
        columns.insert(columns.end(), engine.columns.begin(), engine.columns.end());
        // The page's graph plots the sensors against time; its table shows them.
        BenchRunPage shown(page, engine.time,
                           {{engine.time->GetID(), columns[1]->GetID()},
                            {engine.time->GetID(), columns[2]->GetID()},
                            {engine.time->GetID(), columns[3]->GetID()}},
                           ColumnIDs(columns));

        // Ticks of 30 rows; the page drawn every 1000 ticks, as its caches fill.
        CollectTicks(engine, shown, kRows, kTickRows);
        figures.Stop();

        if (!HoldsTheValues(world, 4, RunValue))
            BenchFreshFail(state, "the run does not hold the collected values");
        Report(state, "Collected run of 10^6 rows x (time + 3 sensors), with a graph and a table", ColumnBytes(columns),
               figures.Kept(), kCells, figures, kRunGoal);
        CheckRunGoal(state, "BM_MemoryOfACollectedMillionRowRun", figures.Kept(), kCells);
        // The page's objects go before the columns they show.
        page->DeleteGUIObjects(page->GetObjectIDsOfType(0));
    }
}
BENCHMARK(BM_MemoryOfACollectedMillionRowRun)->Unit(benchmark::kMillisecond)->Iterations(1);

// --- A box's real-time run with a motion detector --------------------------------------------

// The box's top real-time rate, 8 rows a 30 ms tick; the detector read every
// fifth record, its rows between readings gaps.
constexpr double kBoxPeriod = 0.004;
constexpr uint32_t kBoxTickRows = 8;
constexpr uint32_t kBoxRows = 500000;
constexpr uint32_t kUndersample = 5;

// Sensors 0 and 1 are 0-5 V; sensor 2 the detector's position.
double BoxSensorValue(int sensor, int64_t row)
{
    if (sensor < 2)
        return BenchSensorValue(sensor, row);
    return row % kUndersample == 0 ? 1.2 + 0.3 * std::sin(double(row) * kBoxPeriod * 3.1)
                                   : std::numeric_limits<double>::quiet_NaN();
}

// Every 997th row of the time, the sensors and the position holds its value
// (a gap a gap), and the velocity and acceleration hold a whole recompute's.
bool HoldsTheBoxRun(const std::vector<GColumn*>& columns, const std::vector<std::vector<double>>& derived)
{
    // The derivatives wait for the detector's next reading.
    for (size_t c = 0; c < columns.size(); ++c)
        if (c < 4 ? columns[c]->GetCellCount() != kBoxRows : columns[c]->GetCellCount() + kUndersample < kBoxRows)
            return false;
    for (uint32_t row = 0; row < kBoxRows; row += 997)
    {
        for (int c = 0; c < 4; ++c)
        {
            const double want = c == 0 ? double(row) * kBoxPeriod : BoxSensorValue(c - 1, row);
            double v = 0.0;
            const bool has = columns[size_t(c)]->GetValue(row, &v, true);
            if (std::isnan(want) ? has : (!has || std::fabs(v - want) > 1e-6 * (1.0 + std::fabs(want))))
                return false;
        }
    }
    for (size_t d = 0; d < derived.size(); ++d)
    {
        const std::vector<double> now = columns[4 + d]->GetValuesWithGaps();
        if (now.size() != derived[d].size())
            return false;
        for (size_t i = 0; i < now.size(); ++i)
            if (!(now[i] == derived[d][i] || (std::isnan(now[i]) && std::isnan(derived[d][i]))))
                return false;
    }
    return true;
}

void BM_MemoryOfABoxRunWithAMotionDetector(benchmark::State& state)
{
    BenchFreshCopy fresh(state, "BM_MemoryOfABoxRunWithAMotionDetector");
    EnsureBenchAppBrain();
    GDataWorld* world = nullptr;
    GPage* page = EmptyBenchPageWithoutCanvas(&world);
    const double cells = double(kBoxRows) * 6;
    for (auto _ : state)
    {
        MemoryFigures figures;
        figures.Start();
        BenchCollectionEngine engine(1, 0.0, kBoxPeriod, kBoxPeriod, BoxSensorValue);
        // As the sensor map gives them for the detector.
        GColumn* position = engine.columns[2];
        GColumn* velocity = engine.latest->AddNewCalculatedColumn(
            L"Velocity", L"v", L"m/s", L"derivative(\"V0.3\",\"Time\")");
        GColumn* acceleration =
            engine.latest->AddNewCalculatedColumn(L"Acceleration", L"a", L"m/s²", L"derivative(\"Velocity\",\"Time\")");
        std::vector<GColumn*> columns{engine.time};
        columns.insert(columns.end(), engine.columns.begin(), engine.columns.end());
        columns.push_back(velocity);
        columns.push_back(acceleration);
        const uint32_t t = engine.time->GetID();
        BenchRunPage shown(page, engine.time, {{t, position->GetID()}, {t, velocity->GetID()}, {t, acceleration->GetID()}},
                           ColumnIDs(columns));
        CollectTicks(engine, shown, kBoxRows, kBoxTickRows);
        figures.Stop();

        // The ticks' velocity and acceleration against a whole recompute.
        const std::vector<std::vector<double>> ticked{velocity->GetValuesWithGaps(), acceleration->GetValuesWithGaps()};
        position->Broadcast(kMsgCellsChanged, position);
        DeliverAllPendingMessages();
        if (!HoldsTheBoxRun(columns, ticked))
            BenchFreshFail(state, "the run does not hold the collected values or its derivatives");
        Report(state, "Box real-time run of 5 x 10^5 rows x (time + 2 sensors + a motion detector's 3 columns), with a graph and a table",
               ColumnBytes(columns), figures.Kept(), cells, figures, kRunGoal);
        CheckRunGoal(state, "BM_MemoryOfABoxRunWithAMotionDetector", figures.Kept(), cells);
        page->DeleteGUIObjects(page->GetObjectIDsOfType(0));
    }
}
BENCHMARK(BM_MemoryOfABoxRunWithAMotionDetector)->Unit(benchmark::kMillisecond)->Iterations(1);

// --- Stored fast runs ------------------------------------------------------------------------

// The box's memory shared by four channels: 3,071 points a channel, at 0.001 s.
constexpr uint32_t kStoredRows = 3071;
constexpr uint32_t kStoredRuns = 80;

// Fast runs one after another into the latest run, each batch of rows in
// one tick (as the fast handler hands a run over), each stored as a run of
// its own (a new trace of the page's graph for each sensor); the table shows
// the latest run.
void BM_MemoryOfStoredFastRuns(benchmark::State& state)
{
    BenchFreshCopy fresh(state, "BM_MemoryOfStoredFastRuns");
    EnsureBenchAppBrain();
    GDataWorld* world = nullptr;
    GPage* page = EmptyBenchPageWithoutCanvas(&world);
    const double cells = double(kStoredRows) * (BenchCollectionEngine::kSensors + 1) * kStoredRuns;
    for (auto _ : state)
    {
        MemoryFigures figures;
        figures.Start();
        std::vector<std::vector<double>> stored;
        bool whole = true;
        double columnBytes = 0.0;
        {
            BenchCollectionEngine engine(1, 0.0, 0.001, 0.0001);
            GMBLBrain* coordinator = GetAppBrain()->GetMBLBrain();
            std::vector<GColumn*> columns{engine.time};
            columns.insert(columns.end(), engine.columns.begin(), engine.columns.end());
            const uint32_t t = engine.time->GetID();
            BenchRunPage shown(page, engine.time,
                               {{t, columns[1]->GetID()}, {t, columns[2]->GetID()}, {t, columns[3]->GetID()}},
                               ColumnIDs(columns));
            BenchImage image(864, 864);
            for (uint32_t r = 0; r < kStoredRuns; ++r)
            {
                engine.HandRows(int64_t(r) * kStoredRows, int(kStoredRows));
                engine.TakeRows();
                DeliverAllPendingMessages();
                shown.Draw(image);
                whole = whole && coordinator->StoreLatestRun(true) != 0;
                DeliverAllPendingMessages();
                shown.Draw(image);
            }
            figures.Stop();
            // Every stored run's sensors hold their rows.
            for (uint32_t id : world->GetAllColumnObjectIDs())
                if (world->GetParentDataSet(id) != engine.latest)
                    if (const GColumn* column = world->GetColumn(id))
                    {
                        stored.push_back(column->GetValuesWithGaps());
                        columnBytes += double(column->GetCellMemoryBytes());
                    }
            whole = whole && shown.graph->GetTraceIDPairs().size() >= size_t(kStoredRuns) * 3;
        }
        whole = whole && stored.size() == size_t(kStoredRuns) * (BenchCollectionEngine::kSensors + 1);
        for (size_t k = 0; whole && k < stored.size(); ++k)
        {
            const uint32_t r = uint32_t(k / (BenchCollectionEngine::kSensors + 1));
            const int c = int(k % (BenchCollectionEngine::kSensors + 1));
            whole = stored[k].size() == kStoredRows;
            for (uint32_t row = 0; whole && c > 0 && row < kStoredRows; row += 97)
            {
                const double want = BenchSensorValue(c - 1, int64_t(r) * kStoredRows + row);
                whole = std::fabs(stored[k][row] - want) <= 1e-9 * (1.0 + std::fabs(want));
            }
        }
        if (!whole)
            BenchFreshFail(state, "a stored run does not hold its values, or the graph has no trace of it");
        Report(state, "80 stored fast runs of 3,071 rows x (time + 3 sensors), each a new trace, with a graph and a table",
               columnBytes, figures.Kept(), cells, figures, kRunGoal);
        CheckRunGoal(state, "BM_MemoryOfStoredFastRuns", figures.Kept(), cells);
        page->DeleteGUIObjects(page->GetObjectIDsOfType(0));
    }
}
BENCHMARK(BM_MemoryOfStoredFastRuns)->Unit(benchmark::kMillisecond)->Iterations(1);
}   // namespace
