// One refresh of the toolbar, as the main window's 500 ms timer runs it, over
// a document of 10 pages of 20 objects and 10 data sets, the toolbar shown in
// the main window and the toolkit's events handled after each refresh (the
// redraws it queues counted); reported as a share of the timer's interval.
// Needs a display (the toolkit builds the toolbar).
#include <benchmark/benchmark.h>

#include "bench/BenchSupport.h"

#include "core/platform/linux/GGLib.h"
#include <gtkmm.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <vector>

#include "core/app/GApplicationBrain.h"
#include "core/data/GColumn.h"
#include "core/data/GDataSet.h"
#include "core/data/GDataWorld.h"
#include "core/app/GDocument.h"
#include "core/pages/GPage.h"
#include "core/objects/GStdTypes.h"
#include "core/pageobjects/GUIObject.h"
#include "gui/menus/LXMenuManager.h"
#include "gui/shell/LXMainWindow.h"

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

void Drain()
{
    while (gtk_events_pending())
        gtk_main_iteration();
}

// Fills the document; ends by taking out what it added.
class MenuDocument
{
public:
    MenuDocument()
    {
        EnsureBenchAppBrain();
        GDocument* document = GetBenchDocument();
        fPagesBefore = document->GetPageCount();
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
    ~MenuDocument()
    {
        GDocument* document = GetBenchDocument();
        std::vector<uint32_t> added;
        for (uint32_t index = std::max<uint32_t>(fPagesBefore, 1); index < document->GetPageCount(); ++index)
            added.push_back(document->GetPageAt(index)->GetID());
        for (uint32_t id : added)
            document->DeleteChildByID(id);
        if (document->GetCurrentPageIndex() >= int32_t(document->GetPageCount()))
            document->SetCurrentPageIndex(0, false);
        for (uint32_t index = 0; index < document->GetPageCount(); ++index)
        {
            GPage* page = document->GetPageAt(index);
            page->DeleteGUIObjects(page->GetObjectIDsOfType(0));
        }
        GetAppBrain()->GetDataWorld()->DeleteAllChildren();
    }

private:
    uint32_t fPagesBefore = 0;
};

void BM_ToolbarRefreshShareOfItsInterval(benchmark::State& state)
{
    if (!StartBenchToolkitWithMainWindow())
    {
        state.SkipWithError("no display: run under tests/support/run-with-display.sh");
        return;
    }
    MenuDocument document;
    LXMainWindow* window = GetMainWindow();
    // Showing the window sizes the pages to it: their bounds are put back.
    GDocument* pages = GetBenchDocument();
    std::vector<GRealRect> bounds;
    for (uint32_t index = 0; index < pages->GetPageCount(); ++index)
        bounds.push_back(pages->GetPageAt(index)->GetXBounds());
    double seconds = 0.0;
    uint32_t refreshes = 0;
    {
        // The menu bar and the toolbar go into the shown main window.
        LXMenuManager menus;
        window->show();
        menus.UpdateToolBarState();
        Drain();
        const uint32_t before = menus.GetToolBarUpdateCount();
        for (auto _ : state)
        {
            const auto start = std::chrono::steady_clock::now();
            menus.UpdateToolBarState();
            Drain();
            seconds += BenchSecondsSince(start);
        }
        refreshes = menus.GetToolBarUpdateCount() - before;
        window->hide();
    }
    Drain();
    for (uint32_t index = 0; index < pages->GetPageCount() && index < bounds.size(); ++index)
        pages->GetPageAt(index)->ChangePageBounds(bounds[index]);
    if (refreshes != uint32_t(state.iterations()))
    {
        state.SkipWithError("the refreshes were not all made");
        return;
    }
    seconds /= double(state.iterations());
    const double share = 100.0 * seconds / kRefreshIntervalSeconds;
    state.counters["percent_of_500ms"] = share;
    std::printf("toolbar refresh with its redraws: %.1f us, %.4f%% of its 500 ms interval (goal under 0.5%%)\n",
                seconds * 1e6, share);
    CheckBenchGoal(state, "BM_ToolbarRefreshShareOfItsInterval share of its interval", 0.01 * share, 0.005,
                   BenchUnit::Share);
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
    MenuDocument document;
    {
        LXMenuManager menus;
        for (auto _ : state)
            menus.BuildPagesMenu();
    }
    Drain();
}
BENCHMARK(BM_PageListRebuild)->Unit(benchmark::kMicrosecond);
}   // namespace
