// Making many columns in one data set, each with its colour and point style
// chosen, with default names (as a text import of a file without names does)
// and with names of their own: 100, 1,000 and 10,000 columns in one data
// set, one call after another and in a batch of new columns (as the text
// import makes them).  Making N columns should cost about N times making
// one: the time per column at each count is printed beside that at 100.
// Every count makes the same number of columns a round (100 data sets of
// 100 columns, 10 of 1,000, one of 10,000), and the counts take turns
// round after round, so that a change in the machine's load weighs on all
// of them alike; an untimed round goes first.
// Each data set is made by turns with a plain data set of the same columns
// (PlainDataSet: the names made unique, the colours and styles chosen as
// the program chooses them, over plain hash tables and counts), and checked
// against it and against the same columns made with the walks over every
// column that the column index replaced: the same names, short names,
// colours and point styles.
#include <benchmark/benchmark.h>

#include "bench/BenchSupport.h"

#include <cstdio>
#include <memory>
#include <string>
#include <unordered_map>
#include <unordered_set>
#include <utility>
#include <vector>

#include "core/app/GApplicationBrain.h"
#include "core/data/GColumn.h"
#include "core/data/GColumnIndex.h"
#include "core/data/GDataSet.h"
#include "core/data/GDataWorld.h"
#include "core/data/GNewColumnBatch.h"
#include "core/resources/GPreferences.h"
#include "core/resources/GXColor.h"
#include "core/foundation/GStringTable.h"

namespace
{
constexpr uint32_t kCounts[] = {100, 1000, 10000};
constexpr size_t kCountKinds = sizeof(kCounts) / sizeof(kCounts[0]);
// Columns each count makes a round.
constexpr uint32_t kColumnsARound = 10000;
constexpr int kRounds = 9;
// Own names are C10000, C10001 ...: of one length at every count, so that
// no count's names are short enough to be kept inside the string and so
// cheaper to copy.
constexpr uint32_t kFirstNameNumber = 10000;

// One column's name, short name, colour and point style.
std::wstring ColumnLook(const std::wstring& name, const std::wstring& shortName, const GColor& color, int32_t style)
{
    return name + L"|" + shortName + L"|" + std::to_wstring(color.red) + L"," + std::to_wstring(color.green) + L"," +
           std::to_wstring(color.blue) + L"|" + std::to_wstring(style);
}

// The looks of the data set's columns, in order.
std::vector<std::wstring> Appearance(GDataSet* dataSet)
{
    std::vector<std::wstring> seen;
    for (GStdObject* child : dataSet->GetChildren())
        if (const auto* column = dynamic_cast<const GColumn*>(child))
            seen.push_back(ColumnLook(column->GetName(), column->GetShortName(), column->GetColor(), column->ppStyle));
    return seen;
}

// What making a column must do at least, in a plain loop: an object with its
// ID, name, short name, colour and point style joins the data set's list;
// the name is the first of root, "root 2", "root 3" ... that no column has
// (a hash set of the names, the next number of each root); the colour the
// first default one no column wears, else the first of its shade's family
// (a count of each colour worn); the style the column's position among the
// 17, else the first free one (a count of each).  The benchmark's world
// holds this data set alone, no sensor and no column of the same name, so
// no colour follows another column's.
class PlainDataSet
{
public:
    PlainDataSet()
        : fSpace(GetStringByKey(L"IDSX_SPACE")), fDefaultRoot(GetStringByKey(L"IDSX_COLUMN")),
          fFamilySame(GetAppPrefs()->ColorFamilySame)
    {
    }

    void Clear()
    {
        fColumns.clear();
        fNames.clear();
        fNextNumber.clear();
        fColours.clear();
        for (uint32_t& count : fStyles)
            count = 0;
    }

    void Make(uint32_t count, bool named)
    {
        for (uint32_t i = 0; i < count; ++i)
            Add(named ? L"C" + std::to_wstring(kFirstNameNumber + i) : fDefaultRoot);
    }

    std::vector<std::wstring> Appearance() const
    {
        std::vector<std::wstring> seen;
        seen.reserve(fColumns.size());
        for (const auto& column : fColumns)
            seen.push_back(ColumnLook(column->name, column->shortName, column->color, column->style));
        return seen;
    }

private:
    struct Column
    {
        uint32_t id = 0;
        std::wstring name;
        std::wstring shortName;
        GColor color;
        int32_t style = 0;
    };
    static constexpr int32_t kStyles = 17;

    static uint64_t Key(const GColor& color)
    {
        return uint64_t(color.red) << 32 | uint64_t(color.green) << 16 | uint64_t(color.blue);
    }
    bool Worn(const GColor& color) const { return fColours.count(Key(color)) != 0; }

    void Add(const std::wstring& root)
    {
        auto column = std::make_unique<Column>();
        column->id = ++fLastID;
        column->shortName = root.substr(0, 1);
        if (fNames.insert(root).second)
            column->name = root;
        else
        {
            uint32_t& next = fNextNumber.emplace(root, 2).first->second;
            std::wstring suffix;
            do
                suffix = fSpace + std::to_wstring(next++);
            while (!fNames.insert(root + suffix).second);
            column->name = root + suffix;
            column->shortName += suffix;
        }
        const uint32_t position = uint32_t(fColumns.size());
        GColor color;
        for (uint32_t b = 0; b <= 3; ++b)
        {
            color = GetDefaultColumnColor(0, b);
            if (!Worn(color))
                break;
        }
        if (Worn(color))
        {
            if (fFamilySame)
            {
                for (uint32_t a = 0; a <= 4; ++a)
                    if (!Worn(GetDefaultColumnColor(a, position)))
                    {
                        color = GetDefaultColumnColor(a, position);
                        break;
                    }
            }
            else
                for (uint32_t i = 0; i < 15; ++i)
                    if (!Worn(GetDefaultTraceColor(i)))
                    {
                        color = GetDefaultTraceColor(i);
                        break;
                    }
        }
        column->color = color;
        ++fColours[Key(color)];
        int32_t style = int32_t(position % kStyles);
        if (fStyles[style] != 0)
            for (int32_t candidate = 1; candidate < kStyles; ++candidate)
                if (fStyles[candidate] == 0)
                {
                    style = candidate;
                    break;
                }
        column->style = style;
        ++fStyles[style];
        fColumns.push_back(std::move(column));
    }

    const std::wstring fSpace;
    const std::wstring fDefaultRoot;
    const bool fFamilySame;
    uint32_t fLastID = 0;
    std::vector<std::unique_ptr<Column>> fColumns;
    std::unordered_set<std::wstring> fNames;
    std::unordered_map<std::wstring, uint32_t> fNextNumber;
    std::unordered_map<uint64_t, uint32_t> fColours;
    uint32_t fStyles[kStyles] = {};
};

// The columns of a count made one after another in the data set.
void MakeColumns(GDataSet* dataSet, uint32_t count, bool named, bool batched)
{
    std::unique_ptr<StNewColumnBatch> batch;
    if (batched)
        batch = std::make_unique<StNewColumnBatch>(dataSet);
    for (uint32_t i = 0; i < count; ++i)
    {
        GColumn* column =
            named ? dataSet->NewColumn(L"C" + std::to_wstring(kFirstNameNumber + i)) : dataSet->NewDefaultColumn();
        benchmark::DoNotOptimize(column);
    }
}

// The walks: a round of data sets of the count, each made in a new data set
// and timed into `seconds`; its appearance (the same for every data set), or
// nothing when one differs.
std::vector<std::wstring> WalkRound(GDataWorld* world, uint32_t count, bool named, bool batched, double* seconds)
{
    std::vector<std::wstring> walked;
    for (uint32_t made = 0; made < kColumnsARound; made += count)
    {
        world->DeleteAllChildren();
        GDataSet* dataSet = world->NewDataSet(L"Bench");
        const double start = BenchThreadCpuSeconds();
        MakeColumns(dataSet, count, named, batched);
        *seconds += BenchThreadCpuSeconds() - start;
        std::vector<std::wstring> appearance = Appearance(dataSet);
        if (made == 0)
            walked = std::move(appearance);
        else if (appearance != walked)
            return {};
    }
    return walked;
}

// Each count's columns a round, made by the program and by the plain data
// set by turns, one data set of each a turn; what the program made is
// checked against the walks' and the plain data set's.
struct CountTurns
{
    BenchSidesByTurns turns;
    std::vector<std::wstring> walked;
    double walkSeconds = 0.0;
    bool same = true;
};

bool TurnRound(benchmark::State& state, GDataWorld* world, PlainDataSet* plain, uint32_t count, bool named,
               bool batched, CountTurns* sides)
{
    GDataSet* dataSet = nullptr;
    for (uint32_t made = 0; made < kColumnsARound; made += count)
    {
        const bool turned = sides->turns.Turn(
            state,
            [&] {
                world->DeleteAllChildren();
                dataSet = world->NewDataSet(L"Bench");
            },
            [&] {
                MakeColumns(dataSet, count, named, batched);
                return true;
            },
            [&] { plain->Clear(); },
            [&] {
                plain->Make(count, named);
                return true;
            });
        if (!turned)
            return false;
        const std::vector<std::wstring> appearance = Appearance(dataSet);
        sides->same = sides->same && appearance == sides->walked && appearance == plain->Appearance();
    }
    return true;
}

// The program's columns over the plain data set's, the median of the turns,
// by names (default, own) and count.
constexpr double kOverPlainGoal[2][kCountKinds] = {{11.0, 11.0, 10.0}, {15.0, 15.0, 14.0}};

void BM_ManyColumnsInOneDataSet(benchmark::State& state)
{
    GDataWorld* world = nullptr;
    EmptyBenchPage(&world);
    const bool named = state.range(0) != 0;
    const bool batched = state.range(1) != 0;
    const std::string kind = std::string(named ? " own names" : " default names") +
                             (batched ? " in a batch" : " one by one");
    PlainDataSet plain;
    CountTurns sides[kCountKinds];
    // The walks: a round of each count, its appearance the one to agree with.
    GColumnIndex::SetUnused(true);
    for (size_t c = 0; c < kCountKinds; ++c)
    {
        sides[c].walked = WalkRound(world, kCounts[c], named, batched, &sides[c].walkSeconds);
        if (sides[c].walked.size() != kCounts[c])
            state.SkipWithError("the walks made other columns than asked, or not the same in every data set");
    }
    GColumnIndex::SetUnused(false);
    // Untimed: a round of each count on both sides.
    for (size_t c = 0; c < kCountKinds; ++c)
    {
        CountTurns untimed;
        untimed.walked = sides[c].walked;
        TurnRound(state, world, &plain, kCounts[c], named, batched, &untimed);
        sides[c].same = untimed.same;
    }
    for (auto _ : state)
        for (int round = 0; round < kRounds; ++round)
            for (size_t turn = 0; turn < kCountKinds; ++turn)
            {
                // Every other round the other way round.
                const size_t c = round % 2 == 0 ? turn : kCountKinds - 1 - turn;
                TurnRound(state, world, &plain, kCounts[c], named, batched, &sides[c]);
            }
    world->DeleteAllChildren();
    plain.Clear();
    bool same = true;
    for (const CountTurns& side : sides)
        same = same && side.same;
    if (!same)
        state.SkipWithError("the columns differ from those the walks over every column and the plain data set give");
    const double columns = double(state.iterations()) * kRounds * kColumnsARound;
    auto programSeconds = [](const CountTurns& side) {
        double seconds = 0.0;
        for (double turn : side.turns.ProgramTimes())
            seconds += turn;
        return seconds;
    };
    const double base = 1e6 * programSeconds(sides[0]) / columns;
    const double walkBase = 1e6 * sides[0].walkSeconds / kColumnsARound;
    const std::string name = "BM_ManyColumnsInOneDataSet/";
    for (size_t c = 0; c < kCountKinds; ++c)
    {
        const double perColumn = 1e6 * programSeconds(sides[c]) / columns;
        const double ratio = base > 0.0 ? perColumn / base : 0.0;
        const double walkPerColumn = 1e6 * sides[c].walkSeconds / kColumnsARound;
        const double walkRatio = walkBase > 0.0 ? walkPerColumn / walkBase : 0.0;
        const double overPlain = sides[c].turns.MedianRatio();
        const double goal = kOverPlainGoal[named ? 1 : 0][c];
        const std::string at = "@" + std::to_string(kCounts[c]);
        state.counters["us_per_column" + at] = perColumn;
        state.counters["walks_us_per_column" + at] = walkPerColumn;
        state.counters["over_plain" + at] = overPlain;
        if (c > 0)
        {
            state.counters["per_column/smallest" + at] = ratio;
            state.counters["walks_per_column/smallest" + at] = walkRatio;
        }
        std::printf("%u columns,%s: %.2f us a column, ratio %.2f to %u columns' (goal: flat, 1); over the plain data "
                    "set %.2f (median of %zu turns, %.3f us against %.3f us a data set; goal <= %.1f); walks over "
                    "every column %.1f us a column, ratio %.2f\n",
                    kCounts[c], kind.c_str(), perColumn, ratio, kCounts[0], overPlain, sides[c].turns.Turns(),
                    1e6 * sides[c].turns.ProgramMedian(), 1e6 * sides[c].turns.ReferenceMedian(), goal,
                    walkPerColumn, walkRatio);
        CheckBenchGoal(state, name + std::to_string(kCounts[c]) + kind + " against the plain data set", overPlain,
                       goal);
        if (c > 0)
            CheckBenchGoal(state, name + std::to_string(kCounts[c]) + kind + " cost a column against the smallest count",
                           ratio, kBenchFlatGoal);
    }
}
BENCHMARK(BM_ManyColumnsInOneDataSet)
    ->ArgNames({"named", "batch"})
    ->ArgsProduct({{0, 1}, {0, 1}})
    ->Iterations(1)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();
}   // namespace
