// A benchmark run in a fresh copy of the benchmark program, so that its
// figures do not depend on what earlier benchmarks left in this process
// (the allocator's grown thresholds and fragments, threads, listeners).
#pragma once

#include <benchmark/benchmark.h>

#include <string>

#include "bench/BenchSupport.h"

// In the program's own process the benchmark's body runs quietly, for what
// it leaves behind for the benchmarks after it; then the benchmark `name`
// (its full name up to its arguments' end, e.g. "BM_X/1000") runs in a
// fresh copy of the program, and the copy's lines, counters, goals and
// errors are taken as this run's.  In the copy it runs as it is.  The body
// reports through the functions below, never straight to `state`.
class BenchFreshCopy
{
public:
    BenchFreshCopy(benchmark::State& state, std::string name);
    ~BenchFreshCopy();
    BenchFreshCopy(const BenchFreshCopy&) = delete;
    BenchFreshCopy& operator=(const BenchFreshCopy&) = delete;

private:
    benchmark::State& fState;
    std::string fName;
    bool fParent;
};

// A line of the benchmark's output, formatted as printf formats.
void BenchFreshSay(const char* format, ...) __attribute__((format(printf, 1, 2)));
// A counter of the benchmark.
void BenchFreshCounter(benchmark::State& state, const std::string& name, double value);
// A goal, as `CheckBenchGoal`.
void BenchFreshGoal(benchmark::State& state, const std::string& what, double figure, double goal,
                    BenchUnit unit = BenchUnit::Ratio);
// An error that ends the benchmark.
void BenchFreshFail(benchmark::State& state, const std::string& error);
