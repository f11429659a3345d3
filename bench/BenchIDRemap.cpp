// Applying the ID remap of a read that collided with every existing column:
// N columns in the data world, N read columns that asked for their IDs and
// took fresh ones, each listened to by the next read column under the ID it
// was stored with, so N pairs over about 2N objects.  Beside it, by turns,
// the same data work in a plain loop: the pairs put in a hash map by old ID,
// every object of the application walked and each listener of a read
// object looked up in it, the lists written anew.  Both must give every
// object the same listeners, each read column listened to by the next read
// column under its new ID and by nothing else, the old columns unlistened;
// every pair sent to every object (as the remap did before it sent each
// object only its pairs) must leave the same.  Goal: the median of the
// rounds' ratios remap / plain loop within a bound per count set so that a
// remap twice as slow misses it.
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
// The remap's time over the plain loop's, the median of the rounds, at 250,
// 1,000 and 4,000 pairs.
double RemapGoal(uint32_t count) { return count <= 250 ? 5.8 : count <= 1000 ? 4.7 : 4.0; }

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
    double plainSeconds = 0.0;
    bool right = false;
    // The plain loop's listeners of every object, by its place in the walk.
    bool plainAgrees = false;
    std::vector<std::vector<int64_t>> listeners;
};

// The plain loop: the listeners of every object of the walk, a read
// object's (untagged) looked up among the pairs by old ID.
std::vector<std::vector<uint32_t>> PlainRemap(const std::vector<GObjectIDPair>& pairs)
{
    std::unordered_map<uint32_t, uint32_t> byOld;
    byOld.reserve(pairs.size());
    for (const GObjectIDPair& pair : pairs)
        byOld[pair.oldID] = pair.newID;
    std::vector<GStdObject*> objects;
    GetAppBrain()->CollectWalkedObjects(&objects);
    std::vector<std::vector<uint32_t>> listeners(objects.size());
    for (size_t i = 0; i < objects.size(); ++i)
    {
        std::vector<uint32_t>& ids = listeners[i];
        ids = objects[i]->GetBroadcastToList();
        if (!objects[i]->IsTagged())
            for (uint32_t& id : ids)
            {
                const auto found = byOld.find(id);
                if (found != byOld.end())
                    id = found->second;
            }
    }
    return listeners;
}

// Sets up the collided read and applies its remap, after the plain loop
// over the same state when `plain`.
RemapRun RemapOnce(GDataWorld* world, uint32_t count, bool pairByPair, bool plain)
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
    RemapRun run;
    std::vector<std::vector<uint32_t>> plainListeners;
    if (plain)
    {
        const std::vector<GObjectIDPair> pairs = GetObjectIDRemap();
        const auto start = std::chrono::steady_clock::now();
        plainListeners = PlainRemap(pairs);
        run.plainSeconds = BenchSecondsSince(start);
    }
    SetObjectIDRemapPairByPair(pairByPair);
    const auto start = std::chrono::steady_clock::now();
    ApplyObjectIDRemap();
    run.seconds = BenchSecondsSince(start);
    SetObjectIDRemapPairByPair(false);
    run.right = RightListeners(old, read, ids);
    run.listeners = Listeners(world);
    if (plain)
    {
        std::vector<GStdObject*> objects;
        GetAppBrain()->CollectWalkedObjects(&objects);
        run.plainAgrees = objects.size() == plainListeners.size();
        for (size_t i = 0; run.plainAgrees && i < objects.size(); ++i)
            run.plainAgrees = objects[i]->GetBroadcastToList() == plainListeners[i];
    }
    return run;
}

void BM_ApplyObjectIDRemap(benchmark::State& state)
{
    EnsureBenchAppBrain();
    GDataWorld* world = GetAppBrain()->GetDataWorld();
    const uint32_t count = uint32_t(state.range(0));
    // Many short rounds of both sides, the median of their ratios: a few
    // milliseconds each, so that both meet the same moments of the machine.
    constexpr int kRounds = 15;
    // Untimed: the first runs (the pools and caches they fill).
    RemapOnce(world, count, false, true);
    RemapOnce(world, count, true, false);
    std::vector<double> ratios;
    double mapSeconds = 0.0, plainSeconds = 0.0, pairSeconds = 0.0;
    int64_t rounds = 0;
    bool right = true, agree = true, plainAgrees = true;
    for (auto _ : state)
    {
        RemapRun byMap;
        for (int round = 0; round < kRounds; ++round)
        {
            byMap = RemapOnce(world, count, false, true);
            mapSeconds += byMap.seconds;
            plainSeconds += byMap.plainSeconds;
            ++rounds;
            if (byMap.plainSeconds > 0.0)
                ratios.push_back(byMap.seconds / byMap.plainSeconds);
            right = right && byMap.right;
            plainAgrees = plainAgrees && byMap.plainAgrees;
        }
        // Every pair to every object: once, as slow as it is.
        const RemapRun byPair = RemapOnce(world, count, true, false);
        pairSeconds += byPair.seconds;
        right = right && byPair.right;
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
    if (!plainAgrees)
    {
        state.SkipWithError("the remap and the plain loop left different listeners");
        return;
    }
    const double ratio = BenchMedian(ratios);
    const double mapPerPair = 1e6 * mapSeconds / double(rounds) / double(count);
    const double plainPerPair = 1e6 * plainSeconds / double(rounds) / double(count);
    const double pairPerPair = 1e6 * pairSeconds / double(state.iterations()) / double(count);
    state.counters["us_per_pair"] = mapPerPair;
    state.counters["plain_us_per_pair"] = plainPerPair;
    state.counters["ratio"] = ratio;
    state.counters["pair_by_pair_us_per_pair"] = pairPerPair;
    std::printf("ID remap of %u pairs: %.3f ms, %.3f us a pair; the plain loop %.3f us a pair; median ratio %.2f of "
                "%zu rounds (goal <= %.1f); every pair to every object %.3f us a pair\n",
                count, 1e3 * mapSeconds / double(rounds), mapPerPair, plainPerPair, ratio, ratios.size(),
                RemapGoal(count), pairPerPair);
    CheckBenchGoal(state, "BM_ApplyObjectIDRemap/" + std::to_string(count) + " over the plain loop", ratio,
                   RemapGoal(count));
}
BENCHMARK(BM_ApplyObjectIDRemap)->Arg(250)->Arg(1000)->Arg(4000)->Iterations(1)->Unit(benchmark::kMillisecond);
}   // namespace
