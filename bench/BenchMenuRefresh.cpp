// One refresh of the toolbar, as the main window's 500 ms timer runs it, over
// a document of 10 pages of 20 objects and 10 data sets; reported as a share
// of the timer's interval.  Needs a display (the toolkit builds the toolbar).
#include <benchmark/benchmark.h>

#include "bench/BenchSupport.h"

#include "core/platform/linux/GGLib.h"
#include <gtkmm.h>

#include <cstdio>

#include "core/app/GApplicationBrain.h"
#include "core/data/GColumn.h"
#include "core/data/GDataSet.h"
#include "core/data/GDataWorld.h"
#include "core/app/GDocument.h"
#include "core/pages/GPage.h"
#include "core/objects/GStdTypes.h"
#include "core/pageobjects/GUIObject.h"
#include "gui/menus/LXMenuManager.h"

namespace
{
constexpr double kRefreshIntervalSeconds = 0.5;

class BenchMenuObject : public GUIObject
{
public:
    BenchMenuObject(GStdObject* page, const GRealRect& bounds) : GUIObject(kStdTypePageRectangle, page)
    {
        SetXBounds(bounds);
    }
};

void FillMenuDocument()
{
    EnsureBenchAppBrain();
    GDocument* document = GetBenchDocument();
    while (document->GetPageCount() < 10)
        document->AppendChild(CreateDocumentPage(document));
    for (uint32_t index = 0; index < document->GetPageCount(); ++index)
    {
        GPage* page = document->GetPageAt(index);
        page->DeleteGUIObjects(page->GetObjectIDsOfType(0));
        for (int i = 0; i < 20; ++i)
            new BenchMenuObject(page, GRealRect(0.2 * i, 0.1 * i, 0.2 * i + 1.0, 0.1 * i + 1.0));
    }
    GDataWorld* world = GetAppBrain()->GetDataWorld();
    while (world->GetExposedDataSetNames().size() < 10)
    {
        GDataSet* set = world->NewDataSet(L"Run " + std::to_wstring(world->GetExposedDataSetNames().size() + 1));
        for (const wchar_t* name : {L"Time", L"Position"})
            set->NewColumn(name);
    }
}

void BM_ToolbarRefreshShareOfItsInterval(benchmark::State& state)
{
    if (!StartBenchToolkit())
    {
        state.SkipWithError("no display: run under tests/support/run-with-display.sh");
        return;
    }
    FillMenuDocument();
    LXMenuManager menus;
    menus.UpdateToolBarState();
    while (gtk_events_pending())
        gtk_main_iteration();
    const auto start = std::chrono::steady_clock::now();
    for (auto _ : state)
        menus.UpdateToolBarState();
    const double seconds = BenchSecondsSince(start) / double(state.iterations());
    while (gtk_events_pending())
        gtk_main_iteration();
    const double share = 100.0 * seconds / kRefreshIntervalSeconds;
    state.counters["percent_of_500ms"] = share;
    std::printf("toolbar refresh: %.1f us, %.4f%% of its 500 ms interval (goal under 0.5%%)\n", seconds * 1e6,
                share);
}
BENCHMARK(BM_ToolbarRefreshShareOfItsInterval)->Unit(benchmark::kMicrosecond);

// The page list alone, which the refresh rebuilds at its end.
void BM_PageListRebuild(benchmark::State& state)
{
    if (!StartBenchToolkit())
    {
        state.SkipWithError("no display: run under tests/support/run-with-display.sh");
        return;
    }
    FillMenuDocument();
    LXMenuManager menus;
    for (auto _ : state)
        menus.BuildPagesMenu();
}
BENCHMARK(BM_PageListRebuild)->Unit(benchmark::kMicrosecond);
}   // namespace
