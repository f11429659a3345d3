// Applying the ID remap of a read that collided with every existing column:
// N columns in the data world, N read columns that asked for their IDs and
// took fresh ones, each listened to by the next read column under the ID it
// was stored with, so N pairs over about 2N objects.  Each count runs twice
// in one process: each object sent only the pairs that touch its IDs, and
// every pair sent to every object as before.  Each must leave every read
// column listened to by the next read column under its new ID and by nothing
// else, the old columns unlistened.  The time per pair is printed beside the
// time per pair of the smallest count, measured in the same benchmark after
// the same untimed warm-up.
#include <benchmark/benchmark.h>

#include "bench/BenchSupport.h"

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <unordered_map>
#include <unordered_set>
#include <vector>

#include "core/app/GApplicationBrain.h"
#include "core/data/GColumn.h"
#include "core/data/GDataSet.h"
#include "core/data/GDataWorld.h"
#include "core/objects/GStdObject.h"

namespace
{
constexpr uint32_t kSmallestCount = 250;
constexpr double kMostMicrosecondsAPair = 1.5;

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

// Every read column took an ID of its own, none of the old ones, and is
// listened to by exactly the read column after it (under that one's new
// ID); the old columns have no listeners.
bool RightListeners(GDataSet* old, GDataSet* read, const std::vector<uint32_t>& oldIDs)
{
    const std::vector<GStdObject*>& oldColumns = old->GetChildren();
    const std::vector<GStdObject*>& readColumns = read->GetChildren();
    const size_t count = oldIDs.size();
    if (oldColumns.size() != count || readColumns.size() != count)
        return false;
    std::unordered_set<uint32_t> seen(oldIDs.begin(), oldIDs.end());
    for (size_t i = 0; i < count; ++i)
    {
        if (oldColumns[i]->GetID() != oldIDs[i] || !oldColumns[i]->GetBroadcastToList().empty())
            return false;
        if (!seen.insert(readColumns[i]->GetID()).second)
            return false;
    }
    for (size_t i = 0; i < count; ++i)
    {
        const std::vector<uint32_t>& listeners = readColumns[i]->GetBroadcastToList();
        if (listeners.size() != 1 || listeners.front() != readColumns[(i + 1) % count]->GetID())
            return false;
    }
    return true;
}

struct RemapRun
{
    double seconds = 0.0;
    bool right = false;
    std::vector<std::vector<int64_t>> listeners;
};

// Sets up the collided read and applies its remap.
RemapRun RemapOnce(GDataWorld* world, uint32_t count, bool pairByPair)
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
    RemapRun run;
    const auto start = std::chrono::steady_clock::now();
    ApplyObjectIDRemap();
    run.seconds = BenchSecondsSince(start);
    SetObjectIDRemapPairByPair(false);
    run.right = RightListeners(old, read, ids);
    run.listeners = Listeners(world);
    return run;
}

void BM_ApplyObjectIDRemap(benchmark::State& state)
{
    EnsureBenchAppBrain();
    GDataWorld* world = GetAppBrain()->GetDataWorld();
    const uint32_t count = uint32_t(state.range(0));
    // The best of many short rounds: a few milliseconds each, so a busy
    // machine's preemption leaves at least one round of each count alone.
    constexpr int kRounds = 15;
    // Untimed: the first runs of both counts (the pools and caches they fill).
    RemapOnce(world, kSmallestCount, false);
    RemapOnce(world, count, false);
    RemapOnce(world, kSmallestCount, true);
    double mapSeconds = 0.0, pairSeconds = 0.0, baseMapSeconds = 0.0, basePairSeconds = 0.0;
    bool right = true, agree = true;
    for (auto _ : state)
    {
        // The smallest count and this one alternately, the best of each.
        double best = 1e300, bestBase = 1e300;
        RemapRun byMap;
        for (int round = 0; round < kRounds; ++round)
        {
            const RemapRun base = RemapOnce(world, kSmallestCount, false);
            bestBase = std::min(bestBase, base.seconds);
            byMap = RemapOnce(world, count, false);
            best = std::min(best, byMap.seconds);
            right = right && base.right && byMap.right;
        }
        mapSeconds += best;
        baseMapSeconds += bestBase;
        // Every pair to every object: once each, as slow as it is.
        const RemapRun basePair = RemapOnce(world, kSmallestCount, true);
        const RemapRun byPair = RemapOnce(world, count, true);
        basePairSeconds += basePair.seconds;
        pairSeconds += byPair.seconds;
        right = right && basePair.right && byPair.right;
        agree = agree && byMap.listeners == byPair.listeners;
    }
    world->DeleteAllChildren();
    if (!right)
    {
        state.SkipWithError("a read column is not listened to by the read column after it alone");
        return;
    }
    if (!agree)
    {
        state.SkipWithError("the two remaps left different listeners");
        return;
    }
    const double runs = double(state.iterations());
    const double mapPerPair = 1e6 * mapSeconds / runs / double(count);
    const double pairPerPair = 1e6 * pairSeconds / runs / double(count);
    const double baseMapPerPair = 1e6 * baseMapSeconds / runs / double(kSmallestCount);
    const double basePairPerPair = 1e6 * basePairSeconds / runs / double(kSmallestCount);
    const double growth = mapPerPair / baseMapPerPair;
    const double oldGrowth = pairPerPair / basePairPerPair;
    state.counters["us_per_pair"] = mapPerPair;
    state.counters["per_pair/smallest"] = growth;
    state.counters["pair_by_pair_us_per_pair"] = pairPerPair;
    state.counters["pair_by_pair_growth"] = oldGrowth;
    std::printf("ID remap of %u pairs: %.2f ms, %.2f us a pair, ratio %.2f to %u pairs' %.2f us (goal: at most 1.5 us a pair); "
                "every pair to every object %.2f ms, %.2f us a pair, ratio %.2f\n",
                count, 1e3 * mapSeconds / runs, mapPerPair, growth, kSmallestCount, baseMapPerPair,
                1e3 * pairSeconds / runs, pairPerPair, oldGrowth);
    // At every count a pair costs at most 1.5 us: a read that collides with
    // 4,000 columns is remapped within 6 ms, and a remap that grew with the
    // square of the pairs would pass it at 4,000 pairs by a factor of three.
    CheckBenchGoal(state, "BM_ApplyObjectIDRemap/" + std::to_string(count) + " us a pair", mapPerPair,
                   kMostMicrosecondsAPair, BenchUnit::Microseconds);
}
BENCHMARK(BM_ApplyObjectIDRemap)->Arg(250)->Arg(1000)->Arg(4000)->Iterations(1)->Unit(benchmark::kMillisecond);
}   // namespace
