// Retrieval of a run logged on a scripted device (10^5 rows, a time column
// and three sensor columns) into a data set of the document, as the
// coordinator's check and message 285 do it, beside appending the same
// values to four new columns with GColumn::AppendValue, by turns: the
// figure is the median of the passes' ratios of the thread's processor
// time.
#include <benchmark/benchmark.h>

#include "bench/BenchSupport.h"

#include <chrono>
#include <cstdio>
#include <sstream>
#include <string>
#include <vector>

#include "core/app/GApplicationBrain.h"
#include "core/collection/GMBLBrain.h"
#include "core/collection/RemoteColumnInfo.h"
#include "core/data/GColumn.h"
#include "core/data/GDataSet.h"
#include "core/data/GDataWorld.h"
#include "core/foundation/GHooks.h"
#include "core/foundation/GStringTable.h"
#include "core/objects/GMessenger.h"
#include "core/objects/GStdTypes.h"
#include "core/sources/GSourceServer.h"
#include "tests/support/ScriptedDeviceSupport.h"

namespace
{
// Rows in each column. Every pass retrieves and appends kLoggedRows * kLoggedColumns = 400,000
// values.
constexpr size_t kLoggedRows = 100000;
constexpr size_t kLoggedColumns = 4;
// The retrieval at most this many times the appends (bench/README.md).
constexpr double kLoggedRunGoal = 1.6;

// Stored column by column: the outer index is the column, with time at index 0, and the inner
// index is the row. ColumnText describes the columns in this same order, so the two must change
// together.
std::vector<std::vector<double>> LoggedValues()
{
    std::vector<std::vector<double>> run(kLoggedColumns, std::vector<double>(kLoggedRows));
    for (size_t row = 0; row < kLoggedRows; ++row)
    {
        run[0][row] = double(row) * 0.01;
        // Sensor values repeat every 1000 rows, and the column number shifts them so that no two
        // columns are equal. Row 1234 has time 12.34 and, in column 2, 234 * 0.5 - 2 = 115.
        for (size_t c = 1; c < kLoggedColumns; ++c)
            run[c][row] = double(row % 1000) * 0.5 - double(c);
    }
    return run;
}

// Writes one description per column into a single text, the first marked as the independent time
// column and the others as dependent.
std::wstring ColumnText()
{
    std::wostringstream text;
    for (size_t c = 0; c < kLoggedColumns; ++c)
    {
        RemoteColumnInfo info;
        info.name = c == 0 ? cppstring(L"Time") : L"Sensor " + std::to_wstring(c);
        info.units = c == 0 ? L"s" : L"V";
        info.isTime = info.isIndependent = c == 0;
        info.isDependent = c != 0;
        WriteRemoteColumnInfo(text, info);
    }
    return text.str();
}
}

static void BM_LoggedRunIntoADataSetBesideAppendValue(benchmark::State& state)
{
    GDataWorld* world = nullptr;
    EmptyBenchPage(&world);
    GetBenchDocument();
    GMBLBrain* coordinator = GetAppBrain()->GetMBLBrain();
    GSourceServer* server = GetAppBrain()->GetSourceServer();
    const std::vector<std::vector<double>> values = LoggedValues();
    const std::wstring columnText = ColumnText();
    // The retrieval dialog is confirmed.
    SetDialogAnswerHook([](const GShownDialog&) { return -5; });
    double retrieveSeconds = 0.0;
    double appendSeconds = 0.0;
    std::vector<double> ratios;
    bool retrieved = true;
    for (auto _ : state)
    {
        // Clears the previous pass's data sets, so the lookup by name below can only find a run
        // retrieved in this pass.
        world->DeleteAllChildren();
        auto* source = new ScriptedSource(kStdTypeSourceMBLWendle, server);
        server->AddSource(source);
        auto* device = new ScriptedDevice();
        // The device is loaded before the clock is read, so preparing the logged values is not
        // charged to the retrieval.
        device->loggedData = values;
        device->loggedColumnText = columnText;
        source->AttachDevice(device);

        double start = BenchThreadCpuSeconds();
        coordinator->CheckAndRetrieveRemoteData(source->GetID());
        // Delivery belongs to the timed part: the data set is looked up right after it, and work
        // done by the messages has to count as retrieval.
        DeliverAllPendingMessages();
        const double retrieval = BenchThreadCpuSeconds() - start;
        retrieveSeconds += retrieval;
        GDataSet* run = world->GetDataSet(GetStringByKey(L"IDSX_TESSORA_REMOTE"));
        if (run == nullptr || run->GetColumnIDs(false).size() != kLoggedColumns)
        {
            state.SkipWithError("the logged run did not become a data set");
            retrieved = false;
            break;
        }

        GDataSet* plain = world->NewDataSet(L"Plain");
        // The clock starts after the empty data set exists, so this side pays for creating its
        // columns and for the appends, but not for the set.
        start = BenchThreadCpuSeconds();
        for (size_t c = 0; c < kLoggedColumns; ++c)
        {
            GColumn* column = plain->NewDefaultColumn();
            for (double v : values[c])
                column->AppendValue(v);
        }
        const double appended = BenchThreadCpuSeconds() - start;
        appendSeconds += appended;
        // A pass whose appends measure as zero time gives no ratio, so the number of passes
        // printed can be below the number of iterations.
        if (appended > 0.0)
            ratios.push_back(retrieval / appended);
        server->DeleteAllSources();
    }
    // The hook is global, so it is cleared here to keep later benchmarks from having their dialogs
    // confirmed.
    SetDialogAnswerHook(nullptr);
    const double runs = double(state.iterations());
    // The median keeps one disturbed pass from deciding the result: 1.2, 1.3 and 4.0 give 1.3. It
    // can therefore differ from the quotient of the two mean times printed below.
    const double ratio = BenchMedian(ratios);
    state.counters["ratio"] = ratio;
    std::printf("Logged run (%zu rows x %zu columns): retrieval into a data set %.1f ms, AppendValue %.1f ms of "
                "processor time; median ratio %.2f of %zu passes (goal <= %.1f)\n",
                kLoggedRows, kLoggedColumns, 1000.0 * retrieveSeconds / runs, 1000.0 * appendSeconds / runs, ratio,
                ratios.size(), kLoggedRunGoal);
    if (retrieved)
        CheckBenchGoal(state, "BM_LoggedRunIntoADataSetBesideAppendValue", ratio, kLoggedRunGoal);
}
// With a fixed iteration count the library does not call the function repeatedly to find one, so
// the goal is checked on a single run of nine passes.
BENCHMARK(BM_LoggedRunIntoADataSetBesideAppendValue)->Unit(benchmark::kMillisecond)->Iterations(9)->UseRealTime();
