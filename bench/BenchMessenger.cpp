// The message queue against a plain mutex-guarded std::deque: 10,000
// records posted while delivery is suspended, then delivered (popped).  The
// ratio ours / deque of the best iterations is printed at the end.
#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdio>
#include <deque>
#include <mutex>

#include "core/objects/GMessenger.h"
#include "core/objects/GStdObject.h"

namespace
{
// One run uses the numbers 10000 to 19999 once each, so a record that is lost, doubled or altered
// shows up in the target's totals.
constexpr int kRecords = 10000;
constexpr int kFirstMessage = 10000;

// Counts what it is sent.
class CountingTarget : public GStdObject
{
public:
    CountingTarget() : GStdObject(kStdTypeSourceFunction, nullptr) {}
    int Message(int message, void* data) override
    {
        ++received;
        // A record that arrives with data adds one more than its number, so a stray pointer also
        // makes the sum miss ExpectedSum.
        sum += message + (data != nullptr ? 1 : 0);
        return 0;
    }
    long received = 0;
    long sum = 0;
};

class Best
{
public:
    double ours = 0, deque = 0;
    // Zero means no time kept yet: the first time is stored as it is, and after that only a
    // shorter one replaces it.
    static void Keep(double& best, double seconds)
    {
        if (best == 0 || seconds < best)
            best = seconds;
    }
    // Runs at normal program exit, when the static in Results is destroyed. If either side was
    // never timed, as when a filter picks one benchmark, nothing is printed and the division by
    // zero is avoided.
    ~Best()
    {
        if (ours <= 0 || deque <= 0)
            return;
        std::printf("\nMessage queue, %d records posted then delivered (best iteration):\n", kRecords);
        std::printf("  ours %8.3f ms / mutex-guarded deque %8.3f ms = %6.1f\n", ours * 1e3, deque * 1e3, ours / deque);
        std::fflush(stdout);
    }
};

Best& Results()
{
    static Best best;
    return best;
}

// The sum of the message numbers the target counts over the runs, each
// record once and without data.
long ExpectedSum(benchmark::IterationCount runs)
{
    // One run gives 10000 * 10000 + 10000 * 9999 / 2 = 149,995,000.
    return long(runs) * (long(kRecords) * kFirstMessage + long(kRecords) * (kRecords - 1) / 2);
}

using Clock = std::chrono::steady_clock;
double SecondsSince(Clock::time_point start) { return std::chrono::duration<double>(Clock::now() - start).count(); }

// The library may call this several times with growing iteration counts. The target is local, so
// its totals start at zero and match this call's iterations, while Results keeps the best time
// across the calls.
void BM_MessengerPostThenDeliver(benchmark::State& state)
{
    CountingTarget target;
    const uint32_t id = target.GetID();
    for (auto _ : state)
    {
        Clock::time_point start = Clock::now();
        gMessageDeliveryEnabled = false;
        for (int i = 0; i < kRecords; ++i)
            PostAsyncMessageToID(id, kFirstMessage + i, "BenchMessenger", "Post", __LINE__);
        // Delivery is switched back on before the queue is emptied, and the time kept covers both
        // posting and delivery.
        gMessageDeliveryEnabled = true;
        DeliverAllPendingMessages();
        Results().Keep(Results().ours, SecondsSince(start));
    }
    if (target.received != long(state.iterations()) * kRecords || target.sum != ExpectedSum(state.iterations()))
        state.SkipWithError("records were lost or changed");
    state.SetItemsProcessed(int64_t(state.iterations()) * kRecords);
}
BENCHMARK(BM_MessengerPostThenDeliver)->Unit(benchmark::kMillisecond);

void BM_DequePushThenPop(benchmark::State& state)
{
    CountingTarget target;
    std::mutex mutex;
    std::deque<GMessenger> queue;
    for (auto _ : state)
    {
        Clock::time_point start = Clock::now();
        for (int i = 0; i < kRecords; ++i)
        {
            GMessenger record;
            record.TargetID = target.GetID();
            record.Message = kFirstMessage + i;
            // The lock is taken once the record is filled in, so it is held for the push alone.
            std::lock_guard<std::mutex> lock(mutex);
            queue.push_back(record);
        }
        // The break leaves this outer loop from inside the locked block, and the guard releases
        // the mutex on the way out.
        for (;;)
        {
            GMessenger record;
            {
                std::lock_guard<std::mutex> lock(mutex);
                if (queue.empty())
                    break;
                // The front is moved out before pop_front destroys it. The block then ends, so
                // Message runs without the lock.
                record = std::move(queue.front());
                queue.pop_front();
            }
            target.Message(record.Message, record.Data);
        }
        Results().Keep(Results().deque, SecondsSince(start));
    }
    benchmark::DoNotOptimize(target.sum);
    // The same records as the queue's side, each delivered once.
    if (target.received != long(state.iterations()) * kRecords || target.sum != ExpectedSum(state.iterations()))
        state.SkipWithError("records were lost or changed");
    state.SetItemsProcessed(int64_t(state.iterations()) * kRecords);
}
BENCHMARK(BM_DequePushThenPop)->Unit(benchmark::kMillisecond);
}
