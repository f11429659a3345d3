// Applying the ID remap of a read that collided with every existing column:
// N columns in the data world, N read columns that asked for their IDs and
// took fresh ones, each listened to by the next read column under the ID it
// was stored with, so N pairs over about 2N objects.  Each count runs twice
// in one process: each object sent only the pairs that touch its IDs, and
// every pair sent to every object as before; both must leave the same
// listeners.  The time per pair is printed beside the time per pair of the
// smallest count.
#include <benchmark/benchmark.h>

#include "bench/BenchSupport.h"

#include <chrono>
#include <cstdio>
#include <map>
#include <unordered_map>
#include <vector>

#include "core/app/GApplicationBrain.h"
#include "core/data/GColumn.h"
#include "core/data/GDataSet.h"
#include "core/data/GDataWorld.h"
#include "core/objects/GStdObject.h"

namespace
{
// Microseconds per pair of the smallest count, by way of remapping.
std::map<bool, double>& SmallestPerPair()
{
    static std::map<bool, double> perPair;
    return perPair;
}

// Each object of the world by its place in the walk, then its listeners by
// their places (-1 for an ID that names nothing).
std::vector<std::vector<int64_t>> Listeners(GDataWorld* world)
{
    std::vector<GStdObject*> objects;
    world->CollectWalkedObjects(&objects);
    std::unordered_map<uint32_t, int64_t> place;
    for (size_t i = 0; i < objects.size(); ++i)
        place[objects[i]->GetID()] = int64_t(i);
    std::vector<std::vector<int64_t>> listeners;
    for (GStdObject* object : objects)
    {
        listeners.emplace_back();
        for (uint32_t id : object->GetBroadcastToList())
        {
            const auto found = place.find(id);
            listeners.back().push_back(found != place.end() ? found->second : -1);
        }
    }
    return listeners;
}

// Sets up the collided read and applies its remap; the seconds of the remap.
double RemapOnce(GDataWorld* world, uint32_t count, bool pairByPair, std::vector<std::vector<int64_t>>* listeners)
{
    world->DeleteAllChildren();
    GDataSet* old = world->NewDataSet(L"Old");
    std::vector<uint32_t> ids;
    for (uint32_t i = 0; i < count; ++i)
        ids.push_back(old->NewDefaultColumn()->GetID());
    ClearObjectIDRemap();
    GDataSet* read = world->NewDataSet(L"Read");
    for (uint32_t i = 0; i < count; ++i)
    {
        auto* column = new GColumn(read);
        column->SetObjectID(ids[i]);
        column->AddBroadcastTo(ids[(i + 1) % count]);
        read->AppendChild(column);
    }
    SetObjectIDRemapPairByPair(pairByPair);
    const auto start = std::chrono::steady_clock::now();
    ApplyObjectIDRemap();
    const double seconds = BenchSecondsSince(start);
    SetObjectIDRemapPairByPair(false);
    *listeners = Listeners(world);
    return seconds;
}

void BM_ApplyObjectIDRemap(benchmark::State& state)
{
    EnsureBenchAppBrain();
    GDataWorld* world = GetAppBrain()->GetDataWorld();
    const uint32_t count = uint32_t(state.range(0));
    double mapSeconds = 0.0, pairSeconds = 0.0;
    for (auto _ : state)
    {
        std::vector<std::vector<int64_t>> byMap, byPair;
        mapSeconds += RemapOnce(world, count, false, &byMap);
        pairSeconds += RemapOnce(world, count, true, &byPair);
        if (byMap != byPair)
            state.SkipWithError("the two remaps left different listeners");
    }
    world->DeleteAllChildren();
    const double runs = double(state.iterations());
    const double mapPerPair = 1e6 * mapSeconds / runs / double(count);
    const double pairPerPair = 1e6 * pairSeconds / runs / double(count);
    if (SmallestPerPair().count(false) == 0)
    {
        SmallestPerPair()[false] = mapPerPair;
        SmallestPerPair()[true] = pairPerPair;
    }
    const double growth = mapPerPair / SmallestPerPair()[false];
    const double oldGrowth = pairPerPair / SmallestPerPair()[true];
    state.counters["us_per_pair"] = mapPerPair;
    state.counters["per_pair/smallest"] = growth;
    state.counters["pair_by_pair_us_per_pair"] = pairPerPair;
    state.counters["pair_by_pair_growth"] = oldGrowth;
    std::printf("ID remap of %u pairs: %.2f ms, %.2f us a pair, ratio %.2f to the smallest count's (goal: flat, 1); "
                "every pair to every object %.2f ms, %.2f us a pair, ratio %.2f\n",
                count, 1e3 * mapSeconds / runs, mapPerPair, growth, 1e3 * pairSeconds / runs, pairPerPair, oldGrowth);
}
BENCHMARK(BM_ApplyObjectIDRemap)->Arg(250)->Arg(1000)->Arg(4000)->Iterations(1)->Unit(benchmark::kMillisecond);
}   // namespace
