// The collection tick of an interface box's real-time run at its top rate
// (250 samples a second, 8 rows a 30 ms tick) with a motion detector read
// every fifth record: the time and position columns take the tick's rows
// (the position's rows between readings are gaps) and announce them, and
// the detector's calculated velocity and acceleration keep up, with N rows
// already collected.  The tick's processor time is compared with that at
// 10^3 rows (goal: within 1.5x, flat in N), and with a plain tick timed
// just after each (the rows appended to plain columns, the readings'
// velocity and acceleration computed plainly); a whole recompute of the
// same rows is timed beside it, and the columns the ticks left are checked
// against it and against the plain tick's.
#include <benchmark/benchmark.h>

#include "bench/BenchSupport.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <limits>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "core/app/GApplicationBrain.h"
#include "core/data/GColumn.h"
#include "core/data/GDataSet.h"
#include "core/data/GDataWorld.h"
#include "core/math/GMathEngine.h"
#include "core/math/GTreeNode.h"
#include "core/objects/GMessages.h"

namespace
{
constexpr double kPeriod = 0.004;
constexpr uint32_t kTickRows = 8;
constexpr uint32_t kUndersample = 5;
constexpr double kTickMs = 30.0;
constexpr int64_t kBaseRows = 1000;
constexpr int kWarmTicks = 200;
constexpr int kWholeRecomputes = 3;
constexpr int kTicksATurn = 200;
// The tick over the plain tick, the median of runs of ticks.
constexpr double kMotionTickGoal = 18.0;

inline double TimeAt(uint32_t i) { return double(i) * kPeriod; }
// A target swinging about 1.2 m, read every fifth record.
inline double PositionAt(uint32_t i)
{
    return i % kUndersample == 0 ? 1.2 + 0.3 * std::sin(double(i) * kPeriod * 3.1) + double(i % 7) * 1e-4
                                 : std::numeric_limits<double>::quiet_NaN();
}

struct Run
{
    GDataSet* dataSet = nullptr;
    GColumn* time = nullptr;
    GColumn* position = nullptr;
    GColumn* velocity = nullptr;
    GColumn* acceleration = nullptr;
};

Run Build(GDataWorld* world, uint32_t rows)
{
    Run r;
    r.dataSet = world->NewDataSet(L"Run");
    r.time = r.dataSet->NewColumn(L"Time");
    r.position = r.dataSet->NewColumn(L"Position");
    r.time->ReserveCells(rows + kTickRows);
    r.position->ReserveCells(rows + kTickRows);
    for (uint32_t i = 0; i < rows; ++i)
    {
        r.time->AppendValue(TimeAt(i));
        r.position->AppendValue(PositionAt(i));
    }
    // As the sensor map gives them for the detector.
    r.velocity = r.dataSet->AddNewCalculatedColumn(L"Velocity", L"v", L"m/s", L"derivative(\"Position\",\"Time\")");
    r.acceleration =
        r.dataSet->AddNewCalculatedColumn(L"Acceleration", L"a", L"m/s²", L"derivative(\"Velocity\",\"Time\")");
    return r;
}

// The tick's rows appended to the sensor columns and announced, the time
// column first, as the collection does.
void AppendTick(Run& r, uint32_t first)
{
    for (uint32_t i = first; i < first + kTickRows; ++i)
    {
        r.time->AppendValue(TimeAt(i));
        r.position->AppendValue(PositionAt(i));
    }
    for (GColumn* input : {r.time, r.position})
        AnnounceBenchAppendedRows(input, first, first + kTickRows - 1);
}

// The rows from `from` on go again, silently.
void DropRowsFrom(Run& r, uint32_t from)
{
    for (GColumn* column : {r.time, r.position, r.velocity, r.acceleration})
        if (column->GetCellCount() > from)
        {
            const int count = column->GetBroadcastEnableCount();
            column->SetBroadcastEnableCount(0);
            column->DeleteCells(from, kColumnEnd);
            column->SetBroadcastEnableCount(count);
        }
}

// The plain reference of a tick: the same rows appended to plain columns
// and announced, and the velocity and acceleration of the readings a tick
// changes computed over the readings alone (the rows between them gaps)
// and written into plain columns.
struct PlainTick
{
    GColumn* time = nullptr;
    GColumn* position = nullptr;
    GColumn* velocity = nullptr;
    GColumn* acceleration = nullptr;
    // The readings: their rows, (time, position) and (time, velocity).
    std::vector<uint32_t> rows;
    std::vector<GDerivativePoint> positions, velocities;
    uint32_t window = 0;

    PlainTick(GDataWorld* world, const Run& r) : window(GetDocumentDerivativePoints())
    {
        GDataSet* dataSet = world->NewDataSet(L"Plain");
        time = dataSet->NewColumn(L"Time");
        position = dataSet->NewColumn(L"Position");
        velocity = dataSet->NewColumn(L"Velocity");
        acceleration = dataSet->NewColumn(L"Acceleration");
        time->SetCells(r.time->GetCells());
        position->SetCells(r.position->GetCells());
        velocity->SetCells(r.velocity->GetCells());
        acceleration->SetCells(r.acceleration->GetCells());
        const std::vector<double> v = r.velocity->GetValuesWithGaps();
        for (uint32_t i = 0; i < r.time->GetCellCount(); ++i)
            if (!std::isnan(PositionAt(i)))
            {
                rows.push_back(i);
                positions.push_back({TimeAt(i), PositionAt(i)});
                velocities.push_back({TimeAt(i), i < v.size() ? v[i] : 0.0});
            }
    }
    void Tick(uint32_t first)
    {
        const size_t firstNew = rows.size();
        for (uint32_t i = first; i < first + kTickRows; ++i)
        {
            time->AppendValue(TimeAt(i));
            position->AppendValue(PositionAt(i));
            velocity->AppendValue(std::numeric_limits<double>::quiet_NaN());
            acceleration->AppendValue(std::numeric_limits<double>::quiet_NaN());
            if (!std::isnan(PositionAt(i)))
            {
                rows.push_back(i);
                positions.push_back({TimeAt(i), PositionAt(i)});
                velocities.push_back({TimeAt(i), 0.0});
            }
        }
        AnnounceBenchAppendedRows(time, first, first + kTickRows - 1);
        AnnounceBenchAppendedRows(position, first, first + kTickRows - 1);
        const size_t from = firstNew > window ? firstNew - window : 0;
        for (size_t k = from; k < rows.size(); ++k)
        {
            velocities[k].y = WeightedDerivativeAtPoint(positions, uint32_t(k), window);
            velocity->SetValueAt(rows[k], velocities[k].y);
        }
        for (size_t k = from > window ? from - window : 0; k < rows.size(); ++k)
            acceleration->SetValueAt(rows[k], WeightedDerivativeAtPoint(velocities, uint32_t(k), window));
    }
    // The rows from `from` on go again, silently.
    void DropRowsFrom(uint32_t from)
    {
        while (!rows.empty() && rows.back() >= from)
        {
            rows.pop_back();
            positions.pop_back();
            velocities.pop_back();
        }
        for (GColumn* column : {time, position, velocity, acceleration})
        {
            const int count = column->GetBroadcastEnableCount();
            column->SetBroadcastEnableCount(0);
            column->DeleteCells(from, kColumnEnd);
            column->SetBroadcastEnableCount(count);
        }
    }
    std::vector<std::vector<double>> Snapshot() const
    {
        return {velocity->GetValuesWithGaps(), acceleration->GetValuesWithGaps()};
    }
};

std::vector<std::vector<double>> Snapshot(const Run& r)
{
    return {r.velocity->GetValuesWithGaps(), r.acceleration->GetValuesWithGaps()};
}

bool Same(const std::vector<std::vector<double>>& a, const std::vector<std::vector<double>>& b)
{
    for (size_t c = 0; c < a.size(); ++c)
    {
        if (a[c].size() != b[c].size())
            return false;
        for (size_t i = 0; i < a[c].size(); ++i)
            if (!(a[c][i] == b[c][i] || (std::isnan(a[c][i]) && std::isnan(b[c][i]))))
                return false;
    }
    return true;
}

void BM_MotionDetectorColumnsTickWithRowsCollected(benchmark::State& state)
{
    EnsureBenchAppBrain();
    GDataWorld* world = GetAppBrain()->GetDataWorld();
    const uint32_t n = uint32_t(state.range(0));
    Run r = Build(world, n);
    // Beside a run of more rows, one of 10^3 rows ticks by turns with it, so
    // that the flat-in-N check compares ticks of the same moments (the
    // machine's speed swings between the cases' minutes).
    std::optional<Run> beside;
    if (n != kBaseRows)
        beside = Build(world, uint32_t(kBaseRows));
    std::vector<double> besideTicks;
    besideTicks.reserve(size_t(state.max_iterations) + kWarmTicks);
    // Every tick meets n rows: the rows it adds go again, untimed.  The
    // first tick of each gives the ticks' columns for the check.
    std::vector<std::vector<double>> appended, plainAppended;
    PlainTick plain(world, r);
    // Each timed tick, and the plain tick just after it.
    std::vector<double> ticks, plainTicks;
    const auto tick = [&]() {
        if (beside)
        {
            const double besideStart = BenchThreadCpuSeconds();
            AppendTick(*beside, uint32_t(kBaseRows));
            besideTicks.push_back(BenchThreadCpuSeconds() - besideStart);
            if (beside->acceleration->GetCellCount() + kUndersample < kBaseRows + kTickRows)
                return -1.0;
            DropRowsFrom(*beside, uint32_t(kBaseRows));
        }
        const double start = BenchThreadCpuSeconds();
        AppendTick(r, n);
        const double cpu = BenchThreadCpuSeconds() - start;
        const double plainStart = BenchThreadCpuSeconds();
        plain.Tick(n);
        plainTicks.push_back(BenchThreadCpuSeconds() - plainStart);
        if (r.acceleration->GetCellCount() + kUndersample < n + kTickRows)
            return -1.0;
        if (appended.empty())
        {
            appended = Snapshot(r);
            plainAppended = plain.Snapshot();
        }
        DropRowsFrom(r, n);
        plain.DropRowsFrom(n);
        ticks.push_back(cpu);
        return cpu;
    };
    double mean = 0.0, median = 0.0;
    if (!TimeBenchTicks(state, kWarmTicks, tick, &mean, &median, [&] {
            besideTicks.clear();
            ticks.clear();
            plainTicks.clear();
        }))
        return;
    const double overPlain = BenchMedianTurnRatio(ticks, plainTicks, kTicksATurn);
    const std::string plainDiffers =
        FirstBenchDifference(appended, plainAppended, {"velocity", "acceleration"}, "the plain tick");
    const double besideMedian = BenchMedian(besideTicks);

    // The reference: the same rows recomputed whole.
    AppendTick(r, n);
    double wholeSeconds = 0.0;
    for (int k = 0; k < kWholeRecomputes; ++k)
    {
        const double start = BenchThreadCpuSeconds();
        r.position->Broadcast(kMsgCellsChanged, r.position);
        wholeSeconds += BenchThreadCpuSeconds() - start;
    }
    const bool same = Same(appended, Snapshot(r));
    world->DeleteAllChildren();
    if (!same)
    {
        state.SkipWithError("the tick's velocity or acceleration differs from a whole recompute");
        return;
    }
    if (!plainDiffers.empty())
    {
        state.SkipWithError(("the tick's columns differ from the plain tick's: " + plainDiffers).c_str());
        return;
    }
    const std::string run = "Motion detector's calculated columns, 250/s";
    // The share is printed; flatness is checked against the run ticked
    // beside it, tick by tick.
    BenchTickFigures figures;
    figures.rows = n;
    figures.mean = mean;
    figures.median = median;
    figures.rowsATick = kTickRows;
    if (beside)
    {
        figures.turns = int(besideTicks.size());
        figures.baseMedian = besideMedian;
        figures.baseRowsATick = kTickRows;
        figures.flat = besideMedian > 0.0 ? median / besideMedian : 0.0;
    }
    ReportBenchTicks(state, run.c_str(), figures, kTickMs, 0.0);
    state.counters["plain_tick_us"] = 1e6 * BenchMedian(plainTicks);
    state.counters["tick/plain"] = overPlain;
    std::printf("%s at %u rows: tick over the plain tick timed just after it %.2f (the median of runs of %d ticks' "
                "medians; goal <= %.1f), plain tick %.2f us\n",
                run.c_str(), n, overPlain, kTicksATurn, kMotionTickGoal, 1e6 * BenchMedian(plainTicks));
    CheckBenchGoal(state, "BM_MotionDetectorColumnsTickWithRowsCollected/rows:" + std::to_string(n) + " against the plain tick",
                   overPlain, kMotionTickGoal);
    state.counters["whole_recompute_us"] = 1e6 * wholeSeconds / kWholeRecomputes;
    std::printf("%s at %u rows: tick %.1f us, whole recompute of the same rows %.1f us\n", run.c_str(), n,
                1e6 * median, 1e6 * wholeSeconds / kWholeRecomputes);
}
BENCHMARK(BM_MotionDetectorColumnsTickWithRowsCollected)
    ->ArgNames({"rows"})
    ->Arg(1000)
    ->Arg(100000)
    ->Arg(1000000)
    ->Iterations(2000)
    ->UseManualTime()
    ->Unit(benchmark::kMicrosecond);
}   // namespace
