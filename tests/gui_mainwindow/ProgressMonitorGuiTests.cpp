/*
 * Checks the progress window through its monitor: fields and SetValue change the monitor's state,
 * and OSUpdateMaxValue and OSUpdateMonitor carry it to the labels and the bar. These calls, like
 * construction, showing, hiding and deletion, also run pending main-loop events. Tests therefore
 * queue a probe just before the call of interest, and anything the probe reads must outlive it.
 */
#include "tests/gui_mainwindow/MainWindowGuiSupport.h"

#include <map>
#include <string>

#include "core/app/GProgressMonitor.h"
#include "core/foundation/GTextUtils.h"
#include "gui/dialogs/LXProgressDlg.h"

namespace
{
Gtk::Window* ToolkitWindowOf(const GProgressMonitor& monitor)
{
    return monitor.GetPlatformWindow()->GetToolkitWindow();
}

std::string LabelText(const GProgressMonitor& monitor, int32_t controlID)
{
    return monitor.GetPlatformWindow()->GetLabel(controlID)->get_text();
}

// Each operation runs the events pending when it is called.
TEST(ProgressMonitorGui, EveryOperationRunsThePendingEvents)
{
    // The operations take the pointer by reference, so that "construct" can fill it and "delete"
    // can empty it.
    const std::vector<std::pair<const char*, std::function<void(std::unique_ptr<GProgressMonitor>&)>>> operations = {
        {"construct", [](std::unique_ptr<GProgressMonitor>& m) { m.reset(new GProgressMonitor(false)); }},
        {"show", [](std::unique_ptr<GProgressMonitor>& m) { m->Show(); }},
        {"hide", [](std::unique_ptr<GProgressMonitor>& m) { m->Hide(); }},
        {"maximum", [](std::unique_ptr<GProgressMonitor>& m) { OSUpdateMaxValue(m.get()); }},
        {"update", [](std::unique_ptr<GProgressMonitor>& m) { OSUpdateMonitor(m.get()); }},
        {"delete", [](std::unique_ptr<GProgressMonitor>& m) { m.reset(); }},
    };
    for (const auto& operation : operations)
    {
        std::unique_ptr<GProgressMonitor> monitor;
        // The "construct" case starts with no monitor, so the constructor under test is the only
        // one that runs.
        if (std::string(operation.first) != "construct")
            monitor.reset(new GProgressMonitor(false));
        // Queued after the setup above, because building a monitor runs pending events itself and
        // would use up the idle before the operation. Nothing drains the loop afterwards, so an
        // idle that ran was run by the operation.
        QueuedIdle idle;
        operation.second(monitor);
        EXPECT_TRUE(idle.Ran()) << operation.first;
    }
}

// The update writes the window first: what runs during it sees the new state.
TEST(ProgressMonitorGui, EventsRunDuringAnUpdateSeeTheNewBar)
{
    GProgressMonitor monitor(false);
    monitor.Show();
    monitor.SetValue(25);
    // A fraction lies between 0 and 1, so -1 can't be mistaken for a reading.
    double seen = -1.0;
    std::string seenMessage;
    // Declared after the variables it captures by reference, so it is destroyed, and its source
    // removed if still waiting, before they are.
    QueuedIdle idle([&] {
        seen = monitor.GetPlatformWindow()->GetProgressBar()->get_fraction();
        seenMessage = LabelText(monitor, LXProgressDlg::kMessageControl);
    });
    monitor.Message = L"Writing Time";

    OSUpdateMonitor(&monitor);

    ASSERT_TRUE(idle.Ran());
    EXPECT_DOUBLE_EQ(0.25, seen);
    EXPECT_EQ("Writing Time", seenMessage);
}

TEST(ProgressMonitorGui, TheBarShowsTheValueAgainstTheMaximum)
{
    struct Case
    {
        uint32_t maximum, value;
        double fraction;
    };
    // A value above the maximum is held at a full bar: 250 of 100 gives 1.0, not 2.5. With a
    // maximum of 0 there is no quotient to show: value 0 gives an empty bar and anything larger a
    // full one. 4000000000 doesn't fit a signed 32-bit integer, so it would expose a signed
    // conversion.
    const Case cases[] = {{100, 0, 0.0}, {100, 40, 0.4}, {100, 100, 1.0}, {100, 250, 1.0},
                          {0, 0, 0.0},   {0, 1, 1.0},    {0, 4000000000u, 1.0}, {3, 1, 1.0 / 3.0}};
    for (const Case& c : cases)
    {
        GProgressMonitor monitor(false);
        monitor.Title = L"Saving Run.cmbl";
        monitor.Show();
        monitor.Maximum = c.maximum;
        OSUpdateMaxValue(&monitor);
        monitor.SetValue(c.value);

        OSUpdateMonitor(&monitor);

        EXPECT_DOUBLE_EQ(c.fraction, monitor.GetPlatformWindow()->GetProgressBar()->get_fraction())
            << c.value << "/" << c.maximum;
        EXPECT_EQ("Saving Run.cmbl", LabelText(monitor, LXProgressDlg::kTitleControl));
    }
}

TEST(ProgressMonitorGui, TheThirdLineIsEmptiedByEveryUpdate)
{
    GProgressMonitor monitor(false);
    for (int i = 0; i < 2; ++i)
    {
        // Filled again on each pass, so the second update has to empty the line too, with a
        // different value from the first.
        monitor.GetPlatformWindow()->SetControlText(LXProgressDlg::kRemainingTimeControl, L"2 minutes left");
        monitor.SetValue(uint32_t(10 * (i + 1)));
        OSUpdateMonitor(&monitor);
        EXPECT_EQ("", LabelText(monitor, LXProgressDlg::kRemainingTimeControl)) << i;
        EXPECT_EQ(cppstring(), monitor.GetPlatformWindow()->GetControlText(LXProgressDlg::kRemainingTimeControl));
    }
}

// A line or the bar given what it already shows is left alone: a long
// retrieval's updates lay out and draw only what changed.
TEST(ProgressMonitorGui, UpdatesChangeOnlyTheLinesAndTheBarThatDiffer)
{
    GProgressMonitor monitor(false);
    monitor.Title = L"Retrieving";
    monitor.Message = L"Block 1";
    monitor.Maximum = 4;
    OSUpdateMaxValue(&monitor);
    monitor.Show();
    LXProgressDlg* window = monitor.GetPlatformWindow();
    std::map<std::string, int> changes;
    // Connected after the window is shown, so only changes made by the updates below are counted.
    const auto count = [&](Glib::PropertyProxy_Base property, const char* name) {
        property.signal_changed().connect([&changes, name] { ++changes[name]; });
    };
    count(window->GetLabel(LXProgressDlg::kTitleControl)->property_label(), "title");
    count(window->GetLabel(LXProgressDlg::kMessageControl)->property_label(), "message");
    count(window->GetLabel(LXProgressDlg::kRemainingTimeControl)->property_label(), "remaining");
    count(window->GetProgressBar()->property_fraction(), "bar");

    // Against a maximum of 4 the bar goes to 0.25, 0.5 and 0.75, and the three repeated values
    // leave it alone: three changes in six updates. Title and message are written by the first
    // update only.
    const uint32_t values[] = {1, 1, 2, 2, 2, 3};
    for (uint32_t value : values)
    {
        monitor.SetValue(value);
        OSUpdateMonitor(&monitor);
    }
    const std::map<std::string, int> firstSix = {{"title", 1}, {"message", 1}, {"remaining", 1}, {"bar", 3}};
    EXPECT_EQ(firstSix, changes);

    // A new message and a new value change just those two counts, each by one.
    monitor.Message = L"Block 2";
    monitor.SetValue(4);
    OSUpdateMonitor(&monitor);
    const std::map<std::string, int> afterTheLast = {{"title", 1}, {"message", 2}, {"remaining", 1}, {"bar", 4}};
    EXPECT_EQ(afterTheLast, changes);
    EXPECT_EQ("Block 2", LabelText(monitor, LXProgressDlg::kMessageControl));
    EXPECT_EQ("Retrieving", LabelText(monitor, LXProgressDlg::kTitleControl));
    EXPECT_DOUBLE_EQ(1.0, window->GetProgressBar()->get_fraction());
    // Updates are counted even when they change nothing on screen: six in the loop and one after
    // it.
    EXPECT_EQ(7u, monitor.GetShownState().updateCount);
}

TEST(ProgressMonitorGui, TheStartTimeIsTakenByTheFirstValueOnly)
{
    ScopedClock clock(5000);
    GProgressMonitor monitor(false);
    EXPECT_EQ(0u, monitor.StartTime);
    monitor.SetValue(1);
    // The clock is set in seconds and the start time kept in milliseconds: 5000 becomes 5000000.
    // Taking it again at the second value would give 5007000. Going back to value 0 doesn't reset
    // it either.
    EXPECT_EQ(5000000u, monitor.StartTime);
    clock.SetSeconds(5007);
    monitor.SetValue(2);
    monitor.SetValue(0);
    EXPECT_EQ(5000000u, monitor.StartTime);
    EXPECT_EQ(0u, monitor.Value);
}

TEST(ProgressMonitorGui, TheWindowIsShownAndHiddenAndModalWhileShown)
{
    GProgressMonitor monitor(false);
    Gtk::Window* window = ToolkitWindowOf(monitor);
    EXPECT_FALSE(window->get_visible());
    monitor.Show();
    EXPECT_TRUE(window->get_visible());
    EXPECT_TRUE(window->get_modal());
    int width = 0, height = 0;
    // Reads the minimum size requested for the window, which doesn't depend on the size the window
    // manager grants.
    window->get_size_request(width, height);
    EXPECT_EQ(378, width);
    EXPECT_EQ(136, height);
    monitor.Hide();
    EXPECT_FALSE(window->get_visible());
}

TEST(ProgressMonitorGui, AMonitorNeverShownIsRemovedWithoutBeingShown)
{
    // Held by a plain pointer so that it can be deleted, and the events left over run, before the
    // flag is checked.
    auto* monitor = new GProgressMonitor(false);
    bool shown = false;
    // A window shown briefly and hidden again would pass a visibility check at the end; the signal
    // catches it.
    ToolkitWindowOf(*monitor)->signal_show().connect([&] { shown = true; });
    monitor->SetValue(5);
    OSUpdateMonitor(monitor);
    delete monitor;
    DrainEvents();
    EXPECT_FALSE(shown);
}

// The window has no cancel: a cancel or a press of the close button leaves
// the window and the work going.
TEST(ProgressMonitorGui, ACancelRequestIsHarmless)
{
    GProgressMonitor monitor(false);
    monitor.Show();
    DrainEvents();
    Gtk::Window* window = ToolkitWindowOf(monitor);

    // Two separate routes are tried: a direct call on the dialog, and a close request as the
    // window manager sends it.
    monitor.GetPlatformWindow()->Cancel();
    SendCloseRequest(*window);
    DrainEvents();

    EXPECT_TRUE(window->get_visible());
    // The same toolkit window must still be there, not a replacement, and the later update must
    // still reach its bar: 60 of the initial maximum of 100 is 0.6.
    EXPECT_EQ(window, ToolkitWindowOf(monitor));
    monitor.SetValue(60);
    OSUpdateMonitor(&monitor);
    EXPECT_DOUBLE_EQ(0.6, monitor.GetPlatformWindow()->GetProgressBar()->get_fraction());
    monitor.Hide();
    EXPECT_FALSE(window->get_visible());
}
}   // namespace
