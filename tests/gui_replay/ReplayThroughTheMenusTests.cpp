// Analyze › Replay… and Data › Data Browser… chosen in the menu bar of a
// program made as the program makes itself (the menus before the
// application object), on a document opened from its file: Start replays
// the stored run on the page's graph as the replay timer ticks in the main
// loop, with no tick sent by hand; the data browser's window opens, closes
// and changes nothing.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "core/app/GApplicationBrain.h"
#include "core/app/GDocument.h"
#include "core/data/GCell.h"
#include "core/data/GColumn.h"
#include "core/data/GDataSet.h"
#include "core/data/GDataWorld.h"
#include "core/dialogs/GDataBrowser.h"
#include "core/dialogs/GDialogs.h"
#include "core/dialogs/GReplayWindow.h"
#include "core/dialogs/GSortDataSetDlg.h"
#include "core/foundation/GTextUtils.h"
#include "core/graphs/GUIGraph2D.h"
#include "core/menus/GMenuRefresh.h"
#include "core/objects/GMessenger.h"
#include "core/objects/GStdTypes.h"
#include "core/pages/GPage.h"
#include "core/sources/GReplaySource.h"
#include "gui/dialogs/LXDialog.h"
#include "gui/dialogs/LXUtilityWindow.h"
#include "gui/menus/LXMenuManager.h"
#include "tests/gui_replay/ReplayWindowSupport.h"
#include "tests/support/GtkTestSupport.h"
#include "tests/support/KelmoraTestSupport.h"

GStdObject* CreateUIObjectByType(int type, GStdObject* owner);

namespace replay_through_the_menus
{
using W = GReplayWindow;


class ReplayThroughTheMenus : public ::testing::Test
{
protected:
    ReplayThroughTheMenus()
    {
        fClock.SetMicroseconds(fNow);
        DrainEvents();
        // A run of 0 to 19.9 s in 0.1 s steps on a graph, saved and opened
        // again as File › Open opens it.
        GDataWorld* world = fBrain.Get()->GetDataWorld();
        GDataSet* run = world->NewDataSet(L"Run 1");
        GColumn* time = run->NewColumn(L"Time");
        time->SetUnits(L"s");
        GColumn* y = run->NewColumn(L"Position");
        for (int i = 0; i < kRows; ++i)
        {
            time->AppendValue(0.1 * i);
            y->AppendValue(std::sin(0.1 * i));
        }
        GPage* page = fBrain.Get()->GetActivePage();
        auto* graph = dynamic_cast<GUIGraph2D*>(CreateUIObjectByType(kStdTypePageGraphCartesian, page));
        graph->SetXBounds(GRealRect(0.3, 0.3, 6.3, 4.3));
        page->AppendChild(graph);
        graph->SetBaseColumnID(time->GetID(), true);
        graph->AddTrace(y->GetID(), time->GetID());
        graph->xAutoscaleMode = 2;
        graph->yAutoscaleMode = 2;
        graph->xAxis.min = 0;
        graph->xAxis.max = 20;
        graph->yAxis.min = -1.5;
        graph->yAxis.max = 1.5;
        EXPECT_TRUE(SaveAndReopen(fFiles.Path() + "stored run.cmbl"));
        Page()->Show();
        for (GStdObject* child : Page()->GetChildren())
            if (auto* found = dynamic_cast<GUIGraph2D*>(child))
                fGraph = found;
        Settle();
    }
    ~ReplayThroughTheMenus() override
    {
        if (Window()->IsReplaying())
            Window()->ToggleReplay();
        EXPECT_TRUE(RunUntilClockTimersHaveRun()) << "the stop's messages were not delivered";
        DeleteAllPendingMessages();
    }

    GPage* Page() const { return fBrain.Get()->GetActivePage(); }
    GReplayWindow* Window() const { return fBrain.Get()->GetReplayWindow(); }
    LXDialog* View() const { return Window()->GetPlatformWindow()->GetView(); }
    template <class T> T* Control(int id) const { return dynamic_cast<T*>(View()->GetControl(id)); }
    GColumn* Column(int index) const
    {
        GDataSet* run = fBrain.Get()->GetDataWorld()->GetDataSet(L"Run 1");
        return run != nullptr ? dynamic_cast<GColumn*>(run->GetChildren().at(size_t(index))) : nullptr;
    }
    void Choose(const char* menu, const char* item)
    {
        ChooseMenuItem(fMenus, menu, item);
        ASSERT_TRUE(RunUntilClockTimersHaveRun()) << "the command's messages were not delivered";
    }
    // The clock moves on; the main loop runs until the replay timer, ticking
    // at its own interval, has fired since.
    void Advance(int64_t milliseconds)
    {
        fNow += milliseconds * 1000;
        fClock.SetMicroseconds(fNow);
        ASSERT_TRUE(RunUntilClockTimersHaveRun()) << "the replay timer did not tick";
    }
    // The clock moves on without the replay: the page draws what it has.
    void Settle()
    {
        fNow += 300000;
        fClock.SetMicroseconds(fNow);
        ASSERT_TRUE(RunUntilClockTimersHaveRun()) << "the page was not drawn";
    }

    static constexpr int kRows = 200;
    // Made before the application object, as the program makes them.
    LXMenuManager fMenus;
    ScopedClock fClock;
    // A present-day clock, as the program reads: its milliseconds wrap in 32 bits.
    int64_t fNow = int64_t(1798000000) * 1000000;
    ScopedAppBrain fBrain;
    TempFolder fFiles;
    GUIGraph2D* fGraph = nullptr;
};

TEST_F(ReplayThroughTheMenus, StartReplaysTheStoredRunOnTheGraphAsTheMainLoopTicks)
{
    ASSERT_NE(fGraph, nullptr);
    Choose("ANLZ", "RpDs");
    ASSERT_TRUE(Window()->OSIsWindowVisible());
    auto* list = Control<Gtk::ComboBoxText>(W::kDataSetListID);
    auto* start = Control<Gtk::Button>(W::kGoStopID);
    ASSERT_NE(list, nullptr);
    ASSERT_NE(start, nullptr);
    list->set_active(0);
    ASSERT_TRUE(RunUntilClockTimersHaveRun()) << "the choice's messages were not delivered";
    ASSERT_EQ(list->get_active_text(), "Run 1");
    ASSERT_TRUE(start->is_sensitive());
    const std::vector<double> stored = CellValues(Column(1));
    ASSERT_EQ(stored.size(), size_t(kRows));

    start->clicked();
    ASSERT_TRUE(RunUntilClockTimersHaveRun()) << "the click's messages were not delivered";
    ASSERT_TRUE(Window()->IsReplaying()) << "Start began no replay";
    EXPECT_EQ(start->get_label(), "Stop");
    // The window is closed; the run goes on behind it.
    CloseAsTheWindowManagerDoes(*View());
    Advance(50);
    const size_t first = Column(1)->GetCellCount();
    EXPECT_EQ(first, 1u) << "the run starts from its beginning";

    // Each second of the clock puts back a second of the run (the rows up to
    // 1.05 s, 2.05 s, 3.05 s), and the graph shows it, tick by tick of the
    // main loop's timer.
    std::vector<guchar> before = GraphPixels(Page(), fGraph);
    ASSERT_FALSE(before.empty());
    for (int second = 1; second <= 3; ++second)
    {
        for (int step = 0; step < 10; ++step)
            Advance(100);
        EXPECT_EQ(Column(1)->GetCellCount(), size_t(10 * second + 1)) << "after " << second << " s";
        const std::vector<guchar> drawn = GraphPixels(Page(), fGraph);
        EXPECT_GT(DifferingPixels(before, drawn), 0u) << "the graph drew nothing new in second " << second;
        before = drawn;
    }

    // The rest of the run, then the window's button reads Start again and
    // the data set holds its whole run.
    for (int step = 0; step < 40 && Window()->IsReplaying(); ++step)
        Advance(500);
    EXPECT_FALSE(Window()->IsReplaying());
    EXPECT_EQ(CellValues(Column(1)), stored);
    EXPECT_EQ(start->get_label(), "Start");
}

TEST_F(ReplayThroughTheMenus, StopGivesTheWholeRunBackAtOnce)
{
    Choose("ANLZ", "RpDs");
    auto* start = Control<Gtk::Button>(W::kGoStopID);
    ASSERT_NE(start, nullptr);
    const std::vector<double> stored = CellValues(Column(1));
    start->clicked();
    Advance(2000);
    ASSERT_TRUE(Window()->IsReplaying());
    ASSERT_LT(Column(1)->GetCellCount(), size_t(kRows));
    start->clicked();
    ASSERT_TRUE(RunUntilClockTimersHaveRun()) << "the click's messages were not delivered";
    EXPECT_FALSE(Window()->IsReplaying());
    EXPECT_EQ(CellValues(Column(1)), stored);
    EXPECT_EQ(start->get_label(), "Start");
    Advance(1000);
    EXPECT_EQ(CellValues(Column(1)), stored) << "no tick after Stop";
}

TEST_F(ReplayThroughTheMenus, TheDataBrowserMenuItemShowsAndHidesItsWindowAndChangesNothing)
{
    GDataBrowser* browser = fBrain.Get()->GetDataBrowser();
    ASSERT_NE(browser, nullptr);
    Gtk::Window* window = browser->GetPlatformWindow()->GetToolkitWindow();
    ASSERT_NE(window, nullptr);
    const std::vector<double> stored = CellValues(Column(1));
    const uint32_t undo = fBrain.Get()->GetUndoCount();
    Choose("DATA", "DBrw");
    EXPECT_TRUE(window->get_mapped());
    // The window manager's close hides it; the menu item shows it again and
    // a second choice hides it.
    CloseAsTheWindowManagerDoes(*window);
    EXPECT_TRUE(RunToolkitUntil([window] { return !window->get_mapped(); })) << "the close did not hide it";
    EXPECT_FALSE(window->get_mapped());
    Choose("DATA", "DBrw");
    EXPECT_TRUE(window->get_mapped());
    Choose("DATA", "DBrw");
    EXPECT_FALSE(window->get_mapped());
    EXPECT_EQ(CellValues(Column(1)), stored);
    EXPECT_EQ(fBrain.Get()->GetUndoCount(), undo);
    EXPECT_FALSE(fBrain.Get()->GetDocument()->IsModified());
}

// Data › Sort Data Set with its dialog worked as a person works it: the key
// column's row and the direction clicked, then OK.
void SortRunBy(LXMenuManager& menus, int keyRow, bool descending)
{
    SetNextDialogViewScript([=](LXDialog& view) {
        for (int id : {GSortDataSetDlg::kFirstRowID + keyRow,
                       descending ? int(GSortDataSetDlg::kDescendingID) : int(GSortDataSetDlg::kAscendingID),
                       int(kDialogOKControl)})
        {
            auto* button = dynamic_cast<Gtk::Button*>(view.GetControl(id));
            ASSERT_NE(button, nullptr) << id;
            button->clicked();
        }
    });
    ChooseMenuItem(menus, "DATA", ConvertWideToUTF8(GetDataMenuItemName(EDataMenuGroup::SortDataSet, 0)));
    ASSERT_TRUE(RunUntilClockTimersHaveRun()) << "the sort's messages were not delivered";
    EXPECT_FALSE(HasNextDialogViewScript()) << "no sort dialog came";
}

// The times of the column's rows that hold one, in row order.
std::vector<double> TimesPutBack(const GColumn* column)
{
    std::vector<double> times;
    for (const GCell& cell : column->GetCells())
        if (cell.state == kCellStateValid && cell.kind == kCellKindNumber && std::isfinite(cell.value))
            times.push_back(cell.value);
    return times;
}

TEST_F(ReplayThroughTheMenus, ARunSortedAgainstItsTimeReplaysInTheOrderOfItsTime)
{
    ASSERT_NE(fGraph, nullptr);
    struct Case
    {
        const char* what;
        int keyRow;
        bool descending;
    } cases[] = {
        {"time descending", 0, true},
        {"position ascending (times out of order)", 1, false},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        SortRunBy(fMenus, c.keyRow, c.descending);
        const std::vector<double> sortedTimes = CellValues(Column(0));
        const std::vector<double> sortedY = CellValues(Column(1));
        ASSERT_EQ(sortedTimes.size(), size_t(kRows));
        ASSERT_FALSE(std::is_sorted(sortedTimes.begin(), sortedTimes.end()));
        if (!Window()->OSIsWindowVisible())
            Choose("ANLZ", "RpDs");
        auto* start = Control<Gtk::Button>(W::kGoStopID);
        auto* pause = Control<Gtk::Button>(W::kPauseResumeID);
        ASSERT_NE(start, nullptr);
        ASSERT_NE(pause, nullptr);
        ASSERT_EQ(start->get_label(), "Start");
        std::vector<guchar> before = GraphPixels(Page(), fGraph);

        ScriptedDialogs dialogs;
        start->clicked();
        Advance(50);
        ASSERT_TRUE(Window()->IsReplaying()) << "Start began no replay";
        EXPECT_EQ(start->get_label(), "Stop");
        EXPECT_TRUE(pause->is_sensitive());
        EXPECT_TRUE(dialogs.Shown().empty());

        // Each second puts back the rows of that second of the run, wherever
        // the sort has put them, and the graph draws them.
        for (int second = 1; second <= 3; ++second)
        {
            for (int step = 0; step < 10; ++step)
                Advance(100);
            std::vector<double> times = TimesPutBack(Column(0));
            std::sort(times.begin(), times.end());
            ASSERT_EQ(times.size(), size_t(10 * second + 1)) << "after " << second << " s";
            EXPECT_NEAR(times.back(), 0.1 * 10 * second, 1e-9);
            const std::vector<guchar> drawn = GraphPixels(Page(), fGraph);
            EXPECT_GT(DifferingPixels(before, drawn), 0u) << "the graph drew nothing new in second " << second;
            before = drawn;
        }
        for (int step = 0; step < 40 && Window()->IsReplaying(); ++step)
            Advance(500);
        EXPECT_FALSE(Window()->IsReplaying());
        EXPECT_EQ(start->get_label(), "Start");
        EXPECT_EQ(CellValues(Column(0)), sortedTimes) << "the sorted run is given back as it was";
        EXPECT_EQ(CellValues(Column(1)), sortedY);
    }
}
}   // namespace replay_through_the_menus
