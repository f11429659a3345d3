// The column dialogs' OK over many columns: the display record the options
// page leaves after two columns' worth of disagreement (a colour chosen,
// the precision left undecided) applied to 1,000 selected columns, beside
// calling the column colour setter on each directly (goal at most 1.5x).
// Both sides must leave the same colours and keep every column's places.
#include <benchmark/benchmark.h>

#include "bench/BenchSupport.h"

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <vector>

#include "core/app/GApplicationBrain.h"
#include "core/data/GColumn.h"
#include "core/data/GColumnDisplayOptions.h"
#include "core/data/GDataSet.h"
#include "core/data/GDataWorld.h"
#include "core/objects/GMessenger.h"
#include "core/resources/GXColor.h"

namespace
{
constexpr int kDataSets = 10;
constexpr int kColumnsPerDataSet = 100;
constexpr double kGoal = 1.5;

GColumn* BuildColumn(GDataSet* dataSet, int c)
{
    GColumn* column = dataSet->NewColumn(L"C" + std::to_wstring(c));
    for (int row = 0; row < 10; ++row)
        column->AppendValue(row * 0.5 + c);
    GColumnDisplayOptions display = column->GetDisplayOptions();
    display.automaticDecimal = false;
    display.precision = 2 + c % 2;
    display.color = GetStandardColor(c % 40);
    column->SetDisplayOptions(display);
    return column;
}

// The two sides' columns, made data set by data set in turn: the side made
// first would otherwise find the index entries of its columns slower to
// reach, and that alone moved the ratio by a third.
void BuildColumns(GDataWorld* world, std::vector<GColumn*>* edited, std::vector<GColumn*>* direct)
{
    for (int d = 0; d < kDataSets; ++d)
        for (std::vector<GColumn*>* side : {edited, direct})
        {
            GDataSet* dataSet = world->NewDataSet((side == edited ? L"Edited " : L"Direct ") + std::to_wstring(d));
            for (int c = 0; c < kColumnsPerDataSet; ++c)
                side->push_back(BuildColumn(dataSet, c));
        }
}

// What OK of the options page leaves when the columns differ in colour,
// point style and places and the person chose a colour.
GColumnDisplayOptions EditedRecord(GColumn* first, const GColor& chosen)
{
    GColumnDisplayOptions record = first->GetDisplayOptions();
    record.applyColor = true;
    record.color = chosen;
    record.applyPPStyle = false;
    record.applyPrecision = false;
    record.applyPrecisionDecimal = false;
    record.applyErrorFixed = false;
    record.applyErrorConstant = false;
    record.applyPPColumn = false;
    record.applyErrorColumn = false;
    return record;
}

void BM_ApplyEditedDisplayRecordTo1000Columns(benchmark::State& state)
{
    EnsureBenchAppBrain();
    GDataWorld* world = GetAppBrain()->GetDataWorld();
    std::vector<GColumn*> edited, direct;
    BuildColumns(world, &edited, &direct);
    DeliverAllPendingMessages();
    // New columns take the least used point style: the styles differ.
    std::vector<int32_t> styles;
    for (GColumn* column : edited)
        styles.push_back(column->ppStyle);
    const GColor colors[2] = {GetStandardColor(44), GetStandardColor(3)};
    double recordSeconds = 0.0, setterSeconds = 0.0;
    int turn = 0;
    const char* error = nullptr;
    for (auto _ : state)
    {
        const GColor& chosen = colors[turn++ % 2];
        const GColumnDisplayOptions record = EditedRecord(edited.front(), chosen);
        // Each side goes first in every other run: the second finds the
        // index the first has just walked.
        auto applyRecord = [&] {
            const auto start = std::chrono::steady_clock::now();
            for (GColumn* column : edited)
                column->SetDisplayOptions(record);
            recordSeconds += BenchSecondsSince(start);
        };
        auto callSetter = [&] {
            const auto start = std::chrono::steady_clock::now();
            for (GColumn* column : direct)
                column->SetColor(chosen);
            setterSeconds += BenchSecondsSince(start);
        };
        if (turn % 2 == 0)
        {
            applyRecord();
            callSetter();
        }
        else
        {
            callSetter();
            applyRecord();
        }

        state.PauseTiming();
        for (size_t i = 0; i < edited.size() && error == nullptr; ++i)
        {
            if (!ColorsEqual(edited[i]->GetColor(), direct[i]->GetColor()))
                error = "the record and the setter left different colours";
            else if (edited[i]->GetDisplayOptions().precision != direct[i]->GetDisplayOptions().precision ||
                     direct[i]->GetDisplayOptions().precision != int32_t(2 + (i % kColumnsPerDataSet) % 2))
                error = "a column lost its decimal places";
            else if (edited[i]->ppStyle != styles[i])
                error = "a column lost its point style";
        }
        DeliverAllPendingMessages();
        state.ResumeTiming();
        if (error != nullptr)
        {
            state.SkipWithError(error);
            break;
        }
    }
    const double runs = std::max(1.0, double(state.iterations()));
    const double ratio = setterSeconds > 0.0 ? recordSeconds / setterSeconds : 0.0;
    state.counters["record_us"] = 1e6 * recordSeconds / runs;
    state.counters["setters_us"] = 1e6 * setterSeconds / runs;
    state.counters["ratio"] = ratio;
    state.counters["goal"] = kGoal;
    std::printf("Edited display record over 1,000 columns: %.1f us; the colour setter on each: %.1f us; "
                "ratio %.2f (goal <= %.1f)\n",
                1e6 * recordSeconds / runs, 1e6 * setterSeconds / runs, ratio, kGoal);
    CheckBenchGoal(state, "BM_ApplyEditedDisplayRecordTo1000Columns", ratio, kGoal);
    world->DeleteAllChildren();
    DeliverAllPendingMessages();
}
}  // namespace

BENCHMARK(BM_ApplyEditedDisplayRecordTo1000Columns)->Unit(benchmark::kMicrosecond)->Iterations(200);
