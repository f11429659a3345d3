// Applying the ID remap of a read that collided with every existing column:
// N columns in the data world, N read columns that asked for their IDs and
// took fresh ones, so N pairs over about 2N objects.  The time per pair is
// printed beside the time per pair of the smallest count; the messages grow
// with pairs x objects, the walks of the tree no longer do.
#include <benchmark/benchmark.h>

#include "bench/BenchSupport.h"

#include <chrono>
#include <cstdio>
#include <vector>

#include "core/app/GApplicationBrain.h"
#include "core/data/GColumn.h"
#include "core/data/GDataSet.h"
#include "core/data/GDataWorld.h"
#include "core/objects/GStdObject.h"

namespace
{
double gSmallestPerPair = 0.0;

void BM_ApplyObjectIDRemap(benchmark::State& state)
{
    EnsureBenchAppBrain();
    GDataWorld* world = GetAppBrain()->GetDataWorld();
    const uint32_t count = uint32_t(state.range(0));
    double seconds = 0.0;
    for (auto _ : state)
    {
        state.PauseTiming();
        world->DeleteAllChildren();
        GDataSet* old = world->NewDataSet(L"Old");
        std::vector<uint32_t> ids;
        for (uint32_t i = 0; i < count; ++i)
            ids.push_back(old->NewDefaultColumn()->GetID());
        ClearObjectIDRemap();
        GDataSet* read = world->NewDataSet(L"Read");
        for (uint32_t id : ids)
        {
            auto* column = new GColumn(read);
            column->SetObjectID(id);
            read->AppendChild(column);
        }
        state.ResumeTiming();
        const auto start = std::chrono::steady_clock::now();
        ApplyObjectIDRemap();
        seconds += BenchSecondsSince(start);
    }
    world->DeleteAllChildren();
    const double perPair = 1e6 * seconds / double(state.iterations()) / double(count);
    if (gSmallestPerPair == 0.0)
        gSmallestPerPair = perPair;
    state.counters["us_per_pair"] = perPair;
    std::printf("ID remap of %u pairs: %.1f ms, %.2f us a pair (%.2f x the smallest count's)\n", count,
                1e3 * seconds / double(state.iterations()), perPair, perPair / gSmallestPerPair);
}
BENCHMARK(BM_ApplyObjectIDRemap)->Arg(250)->Arg(1000)->Arg(4000)->Iterations(1)->Unit(benchmark::kMillisecond);
}   // namespace
