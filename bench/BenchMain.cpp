// The one main of the benchmark program: the benchmarks, then the summary of
// their goals.  The program ends non-zero when a goal is missed or a
// benchmark ended with an error (its two sides computed different things).
#include <benchmark/benchmark.h>

#include <cstdio>

#include "bench/BenchSupport.h"

namespace
{
// The console's report, counting the runs that ended with an error; a run
// that missed a goal is reported as its error.
class CountingReporter : public benchmark::ConsoleReporter
{
public:
    void ReportRuns(const std::vector<Run>& reports) override
    {
        std::vector<Run> shown = reports;
        for (Run& run : shown)
        {
            std::string miss;
            if (TakeBenchGoalMiss(&run.counters, &miss) && !run.error_occurred)
            {
                run.error_occurred = true;
                run.error_message = miss;
            }
            if (run.error_occurred)
                ++fErrors;
        }
        ConsoleReporter::ReportRuns(shown);
    }
    int Errors() const { return fErrors; }

private:
    int fErrors = 0;
};
}   // namespace

int main(int argc, char** argv)
{
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 1;
    CountingReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    benchmark::Shutdown();
    const int missed = PrintBenchGoalSummary();
    std::printf("%d benchmark runs ended with an error\n", reporter.Errors());
    return missed > 0 || reporter.Errors() > 0 ? 1 : 0;
}
