// The replay window's view in the running application: its controls and
// their places, the close that only hides, the slider, the speed entry, the
// refusals, and a stored run replayed through the menus and the window's
// buttons while its graph redraws.  The data browser's empty window.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "core/app/GApplicationBrain.h"
#include "core/app/GMainWindow.h"
#include "core/data/GColumn.h"
#include "core/data/GDataSet.h"
#include "core/data/GDataWorld.h"
#include "core/dialogs/GDataBrowser.h"
#include "core/dialogs/GReplayWindow.h"
#include "core/foundation/GTextUtils.h"
#include "core/graphs/GUIGraph2D.h"
#include "core/menus/GCommandDispatch.h"
#include "core/objects/GMessageTimer.h"
#include "core/objects/GMessenger.h"
#include "core/objects/GStdTypes.h"
#include "core/pages/GPage.h"
#include "gui/dialogs/LXUtilityWindow.h"
#include "gui/shell/LXClipboard.h"
#include "gui/shell/LXMainWindow.h"
#include "gui/shell/LXPage.h"
#include "gui/shell/LXStartup.h"
#include "gui/widgets/LXWidgets.h"
#include "tests/gui_replay/ReplayWindowSupport.h"
#include "tests/support/GtkTestSupport.h"
#include "tests/support/KelmoraTestSupport.h"

// Runs the replay window and the data browser inside a live application and checks them through
// their real widgets. A fixture builds the application under a clock that the tests set by hand;
// its helpers send menu commands, clicks, keys and pointer events, then wait for the resulting
// messages before anything is asserted. Replay time moves when a test advances fNow and fires the
// replay timer itself, which lets the tests state exact cell counts. A derived fixture saves and
// reopens a document with two runs, and its tests compare the data put back and the pixels drawn
// from it.
GStdObject* CreateUIObjectByType(int type, GStdObject* owner);

namespace
{
// Registered while statics are initialized, before the tests run. GoogleTest owns the environment
// from then on, so nothing here deletes it.
testing::Environment* const gReplayEnvironment = testing::AddGlobalTestEnvironment(new GtkShownWindowEnvironment);

using W = GReplayWindow;


// The input window of a widget that takes its pointer events in one of its
// own (a scroll bar's), among the children of its parent's window.
GdkWindow* InputWindowOf(Gtk::Widget& widget)
{
    // A scroll bar has no drawing window of its own, so get_window() gives its parent's window and
    // the event window is among that window's children. The list belongs to GDK and must not be
    // freed.
    GList* children = gdk_window_peek_children(widget.get_window()->gobj());
    for (GList* child = children; child != nullptr; child = child->next)
    {
        gpointer owner = nullptr;
        gdk_window_get_user_data(GDK_WINDOW(child->data), &owner);
        // GTK stores the widget that receives a window's events as the window's user data, so an
        // equal pointer identifies the right child.
        if (owner == widget.gobj())
            return GDK_WINDOW(child->data);
    }
    // No child belongs to the widget: its events arrive in the window it draws in.
    return widget.get_window()->gobj();
}

// A press, motion or release of button 1 in that window (its pixels).
void SendPointer(GdkWindow* window, GdkEventType type, double x, double y)
{
    GdkEvent* event = gdk_event_new(type);
    // gdk_event_free drops a reference to the window, so the event must hold one of its own;
    // without it each event sent would take away a reference that GTK counts on.
    event->any.window = GDK_WINDOW(g_object_ref(window));
    event->any.send_event = TRUE;
    if (type == GDK_MOTION_NOTIFY)
    {
        event->motion.x = x;
        event->motion.y = y;
        event->motion.state = GDK_BUTTON1_MASK;
        event->motion.time = GDK_CURRENT_TIME;
        event->motion.device = gdk_display_get_core_pointer(gdk_display_get_default());
    }
    else
    {
        event->button.x = x;
        event->button.y = y;
        event->button.button = 1;
        // The state tells which buttons were down just before the event. A press therefore carries
        // no button, while a release still carries button 1.
        event->button.state = type == GDK_BUTTON_RELEASE ? GDK_BUTTON1_MASK : 0;
        event->button.time = GDK_CURRENT_TIME;
        event->button.device = gdk_display_get_core_pointer(gdk_display_get_default());
    }
    // Hands the event straight to GTK instead of queueing it, so its handlers have run on return
    // and the event can be freed.
    gtk_main_do_event(event);
    gdk_event_free(event);
}

// Turns on the putting off of start-up work, as the program's start does,
// before the application object is made.
struct StartupDeferral
{
    explicit StartupDeferral(bool on)
    {
        if (on)
            StartDeferringStartupWork();
    }
};

// StartupDeferral is a base and not a member because bases are constructed before members: the
// putting off has to be on before fBrain builds the application. A call in the constructor's body
// would come after that.
class ReplayWindowView : public ::testing::Test, private StartupDeferral
{
protected:
    explicit ReplayWindowView(bool asAtTheStart = false) : StartupDeferral(asAtTheStart)
    {
        // Must be read before the page is shown, because drawing the page is what gets a window
        // that was put off made.
        fPendingAtStart = Window()->IsPlatformWindowPending();
        fClock.SetMicroseconds(fNow);
        fPage = fBrain.Get()->GetActivePage();
        fPage->Show();
        DrainEvents();
        fWorld = fBrain.Get()->GetDataWorld();
        // Drops the messages left over from starting up, so that a test waits for and sees those
        // of its own actions.
        DeleteAllPendingMessages();
    }
    // A test may end with a run still going. This body runs before fBrain and fClock are
    // destroyed, so the replay is stopped and its messages are delivered while the application and
    // the clock still exist. The stop is done by toggling, hence the check that a replay is
    // running.
    ~ReplayWindowView() override
    {
        if (Window()->IsReplaying())
            Window()->ToggleReplay();
        EXPECT_TRUE(RunUntilClockTimersHaveRun()) << "the stop's messages were not delivered";
    }

    // Asked of the application on each call and not kept in a member, because a test may replace
    // the tool windows and a kept pointer would then name the old one.
    GReplayWindow* Window() const { return fBrain.Get()->GetReplayWindow(); }
    LXDialog* View() const { return Window()->GetPlatformWindow()->GetView(); }
    // Finds the control by its ID and checks that it has the toolkit type the test expects. EXPECT
    // is used because ASSERT contains a plain return, which does not compile in a function that
    // returns a reference.
    template <class T> T& Control(int id) const
    {
        T* widget = dynamic_cast<T*>(View()->GetControl(id));
        EXPECT_NE(widget, nullptr) << id;
        return *widget;
    }
    Gtk::Entry& SpeedEntry() const { return Control<Gtk::Entry>(W::kSpeedEntryID); }
    Gtk::HScrollbar& Slider() const { return Control<Gtk::HScrollbar>(W::kSpeedSliderID); }
    std::string Label(int id) const { return Control<Gtk::Button>(id).get_label(); }

    // A run of 0 to 9.9 s in 0.1 s steps.
    GDataSet* AddRun(const cppstring& name, int rows = 100)
    {
        GDataSet* run = fWorld->NewDataSet(name);
        GColumn* time = run->NewColumn(L"Time");
        time->SetUnits(L"s");
        GColumn* y = run->NewColumn(L"Position");
        // The last time is 0.1 * (rows - 1), so the 200 rows of the stored runs end at 19.9 s. The
        // position is the sine of the time and stays within -1 and 1.
        for (int i = 0; i < rows; ++i)
        {
            time->AppendValue(0.1 * i);
            y->AppendValue(std::sin(0.1 * i));
        }
        return run;
    }
    // Analyze > Replay...
    void OpenWindow()
    {
        ASSERT_TRUE(DispatchMenuCommand(L"RpDs", false));
        // The window system maps a window some time after it is asked to, so the toolkit has to
        // run until the window is visible.
        ASSERT_TRUE(RunToolkitUntil([this] { return Window()->OSIsWindowVisible(); })) << "the window did not show";
    }
    // A click of the button, as the dialog views' tests click.
    void Click(Gtk::Widget& widget)
    {
        // Check buttons derive from Gtk::Button, so the Repeat box is clicked through this helper
        // as well.
        auto* button = dynamic_cast<Gtk::Button*>(&widget);
        ASSERT_NE(button, nullptr);
        // clicked() emits the signal even on a greyed button, which a person could not click, so
        // the sensitivity is checked first.
        ASSERT_TRUE(button->is_sensitive());
        button->clicked();
        ASSERT_TRUE(RunUntilClockTimersHaveRun()) << "the click's messages were not delivered";
    }
    // Selects the entry's text and types the text over it, key by key.
    void TypeSpeed(const std::string& text)
    {
        Gtk::Entry& entry = SpeedEntry();
        entry.grab_focus();
        DrainEvents();
        // The keys go to the dialog's top-level window, which passes them to the widget with the
        // focus. That is why the entry grabs the focus and the events are drained first.
        GdkWindow* window = View()->get_window()->gobj();
        SendKeyEvent(window, GDK_KEY_PRESS, GDK_a, GDK_CONTROL_MASK);
        SendKeyEvent(window, GDK_KEY_RELEASE, GDK_a, GDK_CONTROL_MASK);
        // One char becomes one key press, so the text must be ASCII.
        for (char c : text)
        {
            const guint key = c == '.' ? GDK_period : gdk_unicode_to_keyval(guint32(c));
            SendKeyEvent(window, GDK_KEY_PRESS, key, 0, std::string(1, c));
            SendKeyEvent(window, GDK_KEY_RELEASE, key, 0, std::string(1, c));
        }
        // The wait comes after the last key and not between keys, so a test sees the state that
        // the whole text leaves behind.
        ASSERT_TRUE(RunUntilClockTimersHaveRun()) << "the keys' messages were not delivered";
    }
    // The slider's thumb, in the scroll bar's window.
    int ThumbStart() const
    {
        // The positions are in pixels along the bar, so start is the left edge of the thumb. The
        // end has to be received but is not used.
        gint start = 0, end = 0;
        gtk_range_get_slider_range(GTK_RANGE(Slider().gobj()), &start, &end);
        return start;
    }

    // One tick of the replay timer at a clock that moved on.
    void TickReplay(int64_t milliseconds)
    {
        // The clock counts microseconds: TickReplay(100) adds 100000.
        fNow += milliseconds * 1000;
        fClock.SetMicroseconds(fNow);
        GMessageTimer* timer = Window()->GetReplayTimer();
        // A replay that has ended has stopped its timer. The clock still moves on then, but no
        // tick is made up for a timer that is not running.
        if (timer->IsRunning())
            GMessageTimer::OSTimerFired(timer->GetTimerID());
        ASSERT_TRUE(RunUntilClockTimersHaveRun()) << "the tick was not drawn";
    }

    // The clock moves on without a tick: the page draws what it has.
    void Settle()
    {
        // Adds 0.3 s without firing the replay timer.
        fNow += 300000;
        fClock.SetMicroseconds(fNow);
        ASSERT_TRUE(RunUntilClockTimersHaveRun()) << "the page was not drawn";
    }

    // Declared before fBrain, so the application is both built and destroyed while the test's
    // clock is in place.
    ScopedClock fClock;
    // In microseconds, so the tests begin at 1 s. The helpers add to it and never set it back.
    int64_t fNow = 1000000;
    ScopedAppBrain fBrain;
    bool fPendingAtStart = false;
    GPage* fPage = nullptr;
    GDataWorld* fWorld = nullptr;
};
}

TEST_F(ReplayWindowView, TheWindowShowsItsControlsAtTheirPlaces)
{
    AddRun(L"Run 1");
    OpenWindow();
    EXPECT_EQ(View()->get_title(), "Replay");
    // Places are relative to the container that holds the controls. A width of -1 means that the
    // place is checked but not the size.
    struct Case
    {
        int id;
        int x, y, width, height;
    } cases[] = {
        {W::kDataSetListID, 74, 4, 182, 28},   {W::kHideDataID, 264, 2, 76, 28},
        {W::kSpeedEntryID, 62, 34, 104, 28},   {W::kRepeatID, 252, 40, 78, 20},
        {W::kSpeedSliderID, 24, 66, 302, 22},  {W::kPauseResumeID, 104, 110, 66, 28},
        {W::kGoStopID, 184, 110, 68, 28},      {2179, 12, 110, -1, -1},
        {10001, 266, 110, -1, -1},
    };
    Gtk::Widget* fixed = View()->GetControl(W::kGoStopID)->get_parent();
    ASSERT_NE(fixed, nullptr);
    int width = 0, height = 0;
    fixed->get_size_request(width, height);
    EXPECT_EQ(width, 344);
    EXPECT_EQ(height, 142);
    // GTK 2 gives a child's allocation in the coordinates of the window it draws in, not of its
    // container, so the container's own corner is subtracted before comparing.
    const Gtk::Allocation origin = fixed->get_allocation();
    for (const Case& c : cases)
    {
        Gtk::Widget* widget = View()->GetControl(c.id);
        ASSERT_NE(widget, nullptr) << c.id;
        const Gtk::Allocation a = widget->get_allocation();
        EXPECT_EQ(a.get_x() - origin.get_x(), c.x) << c.id;
        EXPECT_EQ(a.get_y() - origin.get_y(), c.y) << c.id;
        if (c.width > 0)
        {
            // Wider only where its text needs it.
            widget->get_size_request(width, height);
            EXPECT_GE(width, c.width) << c.id;
            if (width > c.width)
            {
                EXPECT_EQ(width, widget->size_request().width) << c.id;
            }
            EXPECT_EQ(height, c.height) << c.id;
        }
    }
    EXPECT_NE(dynamic_cast<Gtk::ComboBoxText*>(View()->GetControl(W::kDataSetListID)), nullptr);
    EXPECT_NE(dynamic_cast<LXWidgetTriStateCheck*>(View()->GetControl(W::kRepeatID)), nullptr);
    EXPECT_EQ(Control<Gtk::ComboBoxText>(W::kDataSetListID).get_active_text(), "Run 1");
    EXPECT_EQ(SpeedEntry().get_text(), "1.000");
    // The tests fix three points of the slider's scale: speed 0.001 at 0, speed 1 at 90 and speed
    // 2 at 104. The scale is not linear, since the step from 1 to 2 takes 14 units and everything
    // below 1 takes 90.
    EXPECT_EQ(Slider().get_value(), 90.0);
    EXPECT_EQ(Label(W::kGoStopID), "Start");
    EXPECT_EQ(Label(W::kPauseResumeID), "Pause");
}

// At the program's start the window is put off: made once the page is
// drawn, then shown from the menu as it always was.
class ReplayWindowAtTheStart : public ReplayWindowView
{
protected:
    // Passing true turns the putting off on before the application is built, so fPendingAtStart
    // records a window not yet made.
    ReplayWindowAtTheStart() : ReplayWindowView(true) {}
};

TEST_F(ReplayWindowAtTheStart, TheWindowIsMadeOnceThePageIsDrawnAndShowsItsControls)
{
    // This value was taken in the fixture's constructor. The page has been shown and the events
    // drained since, so the checks that follow see the state after the first drawing.
    EXPECT_TRUE(fPendingAtStart);
    EXPECT_FALSE(Window()->IsPlatformWindowPending()) << "the page drawn, the window is made at the idle moment";
    EXPECT_FALSE(IsDeferringStartupWork());
    AddRun(L"Run 1");
    OpenWindow();
    EXPECT_EQ(View()->get_title(), "Replay");
    EXPECT_EQ(Control<Gtk::ComboBoxText>(W::kDataSetListID).get_active_text(), "Run 1");
    EXPECT_EQ(SpeedEntry().get_text(), "1.000");
    EXPECT_EQ(Slider().get_value(), 90.0);
    EXPECT_EQ(Label(W::kGoStopID), "Start");
}

// Used before the page is drawn, the window is made then, with the speed
// and repeat set before it existed.
TEST_F(ReplayWindowView, AWindowPutOffIsMadeAtItsFirstUseWithTheStateSetBefore)
{
    // The fixture's own windows already exist at this point, so two new tool windows are put in
    // their place. Being constructed while the putting off is on, the new replay window starts out
    // pending.
    StartDeferringStartupWork();
    GMainWindow* main = fBrain.Get()->GetMainWindowObject();
    main->ReplaceToolWindows(new GDataBrowser(main), new GReplayWindow(main));
    ASSERT_TRUE(Window()->IsPlatformWindowPending());
    EXPECT_FALSE(Window()->OSIsWindowVisible()) << "asking does not make it";
    EXPECT_TRUE(Window()->IsPlatformWindowPending());
    // There are no widgets yet to take these values. The window object has to keep them and fill
    // its controls when they are made, as the checks of 2.000, 104 and the Repeat box show.
    Window()->SetSpeed(2.0);
    Window()->SetRepeat(true);
    AddRun(L"Run 1");
    // Dispatched here and not through OpenWindow, so that the next check comes before any waiting:
    // the command itself makes the window, and the wait is for its mapping.
    ASSERT_TRUE(DispatchMenuCommand(L"RpDs", false));
    EXPECT_FALSE(Window()->IsPlatformWindowPending());
    ASSERT_TRUE(RunToolkitUntil([this] { return Window()->OSIsWindowVisible(); })) << "the window did not show";
    EXPECT_EQ(Control<Gtk::ComboBoxText>(W::kDataSetListID).get_active_text(), "Run 1");
    EXPECT_EQ(SpeedEntry().get_text(), "2.000");
    EXPECT_EQ(Slider().get_value(), 104.0);
    // Starts as false, so a call that leaves it untouched fails the check.
    bool repeat = false;
    OSGetCheck(Window()->GetControlWindow(), W::kRepeatID, &repeat);
    EXPECT_TRUE(repeat);
    // The page drawn next ends the putting off.
    GetMainWindow()->queue_draw();
    EXPECT_TRUE(RunToolkitUntil([] { return !IsDeferringStartupWork(); })) << "the page drawn did not end the putting off";
    EXPECT_FALSE(IsDeferringStartupWork());
}

TEST_F(ReplayWindowView, ClosingTheWindowOnlyHidesItAndTheMenuShowsItAgain)
{
    AddRun(L"Run 1");
    OpenWindow();
    // Kept to compare by address later: the same object after the close shows that the window was
    // hidden and not made anew.
    LXUtilityWindow* view = Window()->GetPlatformWindow();
    Click(Control<Gtk::Button>(W::kGoStopID));
    ASSERT_TRUE(Window()->IsReplaying());

    CloseAsTheWindowManagerDoes(*View());
    EXPECT_TRUE(RunToolkitUntil([this] { return !View()->get_mapped(); })) << "the close did not hide it";
    EXPECT_FALSE(Window()->OSIsWindowVisible());
    EXPECT_FALSE(View()->get_mapped());
    EXPECT_EQ(Window()->GetPlatformWindow(), view);
    // No tick is sent in this test, so the run cannot reach its end, and the fixture's destructor
    // stops it.
    EXPECT_TRUE(Window()->IsReplaying()) << "the run goes on behind the hidden window";

    OpenWindow();
    EXPECT_TRUE(View()->get_mapped());
    EXPECT_EQ(Label(W::kGoStopID), "Stop");
    // The close button hides it too.
    Click(Control<Gtk::Button>(10001));
    EXPECT_FALSE(Window()->OSIsWindowVisible());
    EXPECT_EQ(Window()->GetPlatformWindow(), view);
}

TEST_F(ReplayWindowView, TheSliderDraggedToTheMiddleShowsRealTime)
{
    OpenWindow();
    // The window opens at speed 1, so the thumb's place now is the place the drag has to bring it
    // back to.
    const int middle = ThumbStart();
    TypeSpeed("0.001");
    ASSERT_EQ(Slider().get_value(), 0.0);
    // The slider's value changes at once but the thumb is laid out later, so its place is read
    // after it has moved.
    ASSERT_TRUE(RunToolkitUntil([&] { return ThumbStart() < middle; })) << "the thumb did not move";
    const int left = ThumbStart();
    ASSERT_LT(left, middle);
    GdkWindow* input = InputWindowOf(Slider());
    const double y = Slider().get_allocation().get_height() / 2.0;
    // Pressed on the thumb, dragged by the distance between the two places.
    SendPointer(input, GDK_BUTTON_PRESS, left + 3, y);
    // The thumb follows the distance from the press, here made 3 pixels inside it. With left at 20
    // and middle at 60, the press is at 23, this motion at 43 and the last at 64.5. That is 41.5
    // pixels in all, 1.5 more than the distance, and the value must still come out as exactly 90.
    SendPointer(input, GDK_MOTION_NOTIFY, (middle + left) / 2.0 + 3, y);
    SendPointer(input, GDK_MOTION_NOTIFY, middle + 4.5, y);
    SendPointer(input, GDK_BUTTON_RELEASE, middle + 4.5, y);
    ASSERT_TRUE(RunUntilClockTimersHaveRun()) << "the drag's messages were not delivered";
    EXPECT_EQ(Slider().get_value(), 90.0);
    // Five decimals after a drag, against the three written when the window opens.
    EXPECT_EQ(SpeedEntry().get_text(), "1.00000");
    EXPECT_DOUBLE_EQ(Window()->GetSpeed(), 1.0);
}

TEST_F(ReplayWindowView, EachKeystrokeInTheEntrySetsTheSpeedAndTextThatIsNoNumberIsTakenBack)
{
    OpenWindow();
    TypeSpeed("2");
    EXPECT_DOUBLE_EQ(Window()->GetSpeed(), 2.0);
    EXPECT_EQ(Slider().get_value(), 104.0);
    // A number being typed stays as typed. Rewriting it as 2.000 after the first key would get in
    // the way of the keys that follow.
    EXPECT_EQ(SpeedEntry().get_text(), "2");
    TypeSpeed("12");
    EXPECT_DOUBLE_EQ(Window()->GetSpeed(), 12.0);
    // The x replaces the selected 12 and leaves no number behind, so the speed keeps its value and
    // the entry is written again from it, now as 12.000.
    TypeSpeed("x");
    EXPECT_DOUBLE_EQ(Window()->GetSpeed(), 12.0);
    EXPECT_EQ(SpeedEntry().get_text(), "12.000");
    // Each letter is taken back, though the next goes in beside a digit.
    TypeSpeed("abc");
    EXPECT_DOUBLE_EQ(Window()->GetSpeed(), 12.0);
    EXPECT_EQ(SpeedEntry().get_text(), "12.000");
}

TEST_F(ReplayWindowView, AnEmptyOrTextDataSetIsRefusedWithItsName)
{
    GDataSet* empty = fWorld->NewDataSet(L"Empty");
    empty->NewColumn(L"Time");
    GDataSet* notes = fWorld->NewDataSet(L"Notes");
    GColumn* texts = notes->NewColumn(L"Time");
    texts->SetTextAt(0, L"start");
    texts->SetTextAt(1, L"end");
    // Gives the data set one number outside its base column, so the refusal must come from the
    // base column and not from a set without numbers.
    notes->NewColumn(L"Y")->AppendValue(1.0);
    OpenWindow();
    // The row is the place in the list, which follows the order in which the data sets were made.
    struct Case
    {
        int row;
        const wchar_t* text;
    } cases[] = {
        {0, L"The data set \"Empty\" has no data to replay."},
        {1, L"The data set \"Notes\" cannot be replayed: its base column holds no numbers."},
    };
    for (const Case& c : cases)
    {
        // Made anew for each case, so that Shown() holds the messages of this case alone.
        ScriptedDialogs dialogs;
        Control<Gtk::ComboBoxText>(W::kDataSetListID).set_active(c.row);
        ASSERT_TRUE(RunUntilClockTimersHaveRun()) << "the choice's messages were not delivered";
        Click(Control<Gtk::Button>(W::kGoStopID));
        ASSERT_EQ(dialogs.Shown().size(), 1u) << c.row;
        EXPECT_EQ(dialogs.Shown()[0].kind, L"MessageBox");
        EXPECT_EQ(dialogs.Shown()[0].text, c.text);
        EXPECT_FALSE(Window()->IsReplaying());
        EXPECT_EQ(Label(W::kGoStopID), "Start");
    }
    // A replay empties the columns before it fills them again; a refusal must come before that and
    // leave both texts in place.
    EXPECT_EQ(texts->GetCellCount(), 2u);
}

namespace
{
// A saved document with two stored runs, the first drawn by a graph, opened
// as File > Open opens it.  The file stays in the test's working folder for
// a person to open.
class StoredRunReplay : public ReplayWindowView
{
protected:
    StoredRunReplay()
    {
        AddRun(L"Run 1", 200);
        GDataSet* latest = AddRun(L"Run 2", 200);
        // Marks the run that Replay Latest Run has to find. The graph draws Run 1, so the two
        // cannot be confused.
        latest->Latest = true;
        auto* graph = dynamic_cast<GUIGraph2D*>(CreateUIObjectByType(kStdTypePageGraphCartesian, fPage));
        graph->SetXBounds(GRealRect(0.3, 0.3, 6.3, 4.3));
        fPage->AppendChild(graph);
        GColumn* time = dynamic_cast<GColumn*>(fWorld->GetDataSet(L"Run 1")->GetChildren()[0]);
        GColumn* y = dynamic_cast<GColumn*>(fWorld->GetDataSet(L"Run 1")->GetChildren()[1]);
        graph->SetBaseColumnID(time->GetID(), true);
        graph->AddTrace(y->GetID(), time->GetID());
        graph->xAutoscaleMode = 2;
        graph->yAutoscaleMode = 2;
        // The ranges are set to hold the whole run, times up to 19.9 and sines between -1 and 1.
        graph->xAxis.min = 0;
        graph->xAxis.max = 20;
        graph->yAxis.min = -1.5;
        graph->yAxis.max = 1.5;
        fPath = "StoredRun.cmbl";
        EXPECT_TRUE(SaveAndReopen(fPath));
        // Opening a file builds its objects afresh, so the page, the graph and the run are looked
        // up again and the pointers used above are not used further.
        fPage = fBrain.Get()->GetActivePage();
        fPage->Show();
        for (GStdObject* child : fPage->GetChildren())
            if (auto* found = dynamic_cast<GUIGraph2D*>(child))
                fGraph = found;
        fRun = fWorld->GetDataSet(L"Run 1");
        fNow += 1000000;
        fClock.SetMicroseconds(fNow);
        EXPECT_TRUE(RunUntilClockTimersHaveRun()) << "the opened page was not drawn";
    }
    GColumn* RunColumn(GDataSet* run, int index) const { return dynamic_cast<GColumn*>(run->GetChildren()[index]); }

    // The window's pixels over the graph.
    std::vector<guchar> GraphPixels() const { return ::GraphPixels(fPage, fGraph); }
    static size_t Differing(const std::vector<guchar>& a, const std::vector<guchar>& b)
    {
        return DifferingPixels(a, b);
    }

    std::string fPath;
    GUIGraph2D* fGraph = nullptr;
    GDataSet* fRun = nullptr;
};
}

TEST_F(StoredRunReplay, TheGraphDrawsTheRunAgainAtTwiceItsSpeed)
{
    ASSERT_NE(fGraph, nullptr);
    ASSERT_NE(fRun, nullptr);
    OpenWindow();
    Control<Gtk::ComboBoxText>(W::kDataSetListID).set_active(0);
    ASSERT_TRUE(RunUntilClockTimersHaveRun()) << "the choice's messages were not delivered";
    TypeSpeed("2");
    Click(Control<Gtk::Button>(W::kGoStopID));
    ASSERT_TRUE(Window()->IsReplaying());
    EXPECT_EQ(Label(W::kGoStopID), "Stop");
    GColumn* y = RunColumn(fRun, 1);
    // Closed, it covers none of the graph; the run goes on.
    CloseAsTheWindowManagerDoes(*View());
    ASSERT_TRUE(RunToolkitUntil([this] { return !View()->get_mapped(); })) << "the close did not hide it";

    // One millisecond at twice the speed is 0.002 s of the run, which reaches the row at 0 s but
    // not the one at 0.1 s. The extra millisecond also keeps later positions clear of a row's
    // exact time.
    TickReplay(1);
    EXPECT_EQ(y->GetCellCount(), 1u);
    // 2 s of real time put back 4 s of the run, and the graph shows them.
    std::vector<guchar> before = GraphPixels();
    ASSERT_FALSE(before.empty());
    for (int tick = 0; tick < 20; ++tick)
    {
        TickReplay(100);
        // Compares after ticks 4, 9, 14 and 19. Five ticks are 1 s of the run, ten new rows, so
        // the picture must have changed each time.
        if (tick % 5 == 4)
        {
            const std::vector<guchar> now = GraphPixels();
            EXPECT_GT(Differing(before, now), 0u) << "tick " << tick;
            before = now;
        }
    }
    // The run stands at 4.002 s, past the row at 4.0 s, so rows 0 to 40 are back.
    EXPECT_EQ(y->GetCellCount(), 41u);
    // The rest of the 19.9 s run within another 8 s.
    for (int tick = 0; tick < 85 && Window()->IsReplaying(); ++tick)
        TickReplay(100);
    EXPECT_FALSE(Window()->IsReplaying());
    EXPECT_EQ(y->GetCellCount(), 200u);
    EXPECT_EQ(Label(W::kGoStopID), "Start");
    // What the window shows is the whole run, as a whole redraw shows it.
    Settle();
    const std::vector<guchar> shown = GraphPixels();
    // During the replay the graph was drawn piece by piece. Invalidating it forces a full redraw,
    // and equal pixels show that the pieces left no gap or leftover behind.
    fGraph->XInvalidate();
    Settle();
    EXPECT_EQ(Differing(shown, GraphPixels()), 0u);
}

TEST_F(StoredRunReplay, ReplayLatestRunStopRepeatAndASecondRun)
{
    GDataSet* latest = fWorld->GetDataSet(L"Run 2");
    ASSERT_NE(latest, nullptr);
    OpenWindow();
    ASSERT_TRUE(DispatchMenuCommand(L"RpLt", false));
    ASSERT_TRUE(RunToolkitUntil([this] { return Window()->IsReplaying(); })) << "Replay Latest Run began no replay";
    EXPECT_EQ(Window()->GetReplayDataSetID(), int32_t(latest->GetID()));
    EXPECT_EQ(Control<Gtk::ComboBoxText>(W::kDataSetListID).get_active_text(), "Run 2");
    TickReplay(1000);
    EXPECT_LT(RunColumn(latest, 1)->GetCellCount(), 200u);

    Click(Control<Gtk::Button>(W::kGoStopID));
    EXPECT_FALSE(Window()->IsReplaying());
    // Stopping early puts the whole run back at once, with no need for the clock to move on.
    EXPECT_EQ(RunColumn(latest, 1)->GetCellCount(), 200u);

    Click(Control<Gtk::CheckButton>(W::kRepeatID));
    EXPECT_TRUE(Window()->GetRepeat());
    // At 100 times the speed a tick of 35 ms covers 3.5 s, so the sixth tick, at 21 s, passes the
    // end at 19.9 s.
    TypeSpeed("100");
    Click(Control<Gtk::Button>(W::kGoStopID));
    ASSERT_TRUE(Window()->IsReplaying());
    for (int tick = 0; tick < 20 && Window()->IsReplaying(); ++tick)
        TickReplay(35);
    ASSERT_FALSE(Window()->IsReplaying());
    // With Repeat on, the end of a run queues a message that begins the next. In between no replay
    // is running, yet the button must still offer Stop.
    EXPECT_EQ(Label(W::kGoStopID), "Stop") << "the restart is on its way";
    // The main window's delivery of queued messages brings the second run.
    DeliverAllPendingMessages();
    ASSERT_TRUE(RunToolkitUntil([this] { return Window()->IsReplaying(); })) << "no second run";
    // The second run begins by emptying the columns, and no tick has put anything back yet.
    EXPECT_EQ(RunColumn(latest, 1)->GetCellCount(), 0u);
    TickReplay(35);
    EXPECT_GT(RunColumn(latest, 1)->GetCellCount(), 0u);
    Click(Control<Gtk::Button>(W::kGoStopID));
    EXPECT_FALSE(Window()->IsReplaying());
    // Repeat is still on, so the stop has to leave no queued restart behind, or a further run
    // would begin after it.
    EXPECT_FALSE(IsMessagePending(kMsgReplayStarting));
}

TEST_F(ReplayWindowView, AnOpenedFileSetsTheSpeedAndRepeatTheWindowShows)
{
    AddRun(L"Run 1");
    OpenWindow();
    TypeSpeed("2");
    Click(Control<Gtk::CheckButton>(W::kRepeatID));
    TempFolder folder;
    ASSERT_TRUE(SaveAndReopen(folder.Path() + "Speed and repeat.cmbl"));
    EXPECT_TRUE(Window()->GetRepeat());
    EXPECT_DOUBLE_EQ(Window()->GetSpeed(), 2.0);
    // The entry held 2 as typed. The three decimals show that opening the file wrote the speed
    // into it.
    EXPECT_EQ(SpeedEntry().get_text(), "2.000");
    EXPECT_EQ(Slider().get_value(), 104.0);
    EXPECT_TRUE(Control<Gtk::CheckButton>(W::kRepeatID).get_active());
}

TEST_F(ReplayWindowView, TheDataBrowserIsAnEmptyWindowThatTheMenuShowsAndHides)
{
    GDataBrowser* browser = fBrain.Get()->GetDataBrowser();
    ASSERT_NE(browser, nullptr);
    Gtk::Window* window = browser->GetPlatformWindow()->GetToolkitWindow();
    ASSERT_TRUE(DispatchMenuCommand(L"DBrw", false));
    EXPECT_TRUE(RunToolkitUntil([window] { return window->get_mapped(); })) << "the browser did not show";
    EXPECT_EQ(window->get_title(), "");
    int width = 0, height = 0;
    window->get_size(width, height);
    EXPECT_GE(width, 200) << "an empty window a person can see";
    // The same command hides the window when it is visible.
    ASSERT_TRUE(DispatchMenuCommand(L"DBrw", false));
    EXPECT_TRUE(RunToolkitUntil([window] { return !window->get_mapped(); })) << "the browser did not hide";

    // Paste is offered exactly while the clipboard holds data objects; with
    // none it makes nothing.
    EXPECT_FALSE(browser->IsEnabledForMessage(15));
    // Counted before and after, so that a paste which made a data set and still returned 0 would
    // be noticed.
    const size_t dataSets = GetChildIDVector(fWorld).size();
    EXPECT_EQ(browser->Message(15, nullptr), 0);
    EXPECT_EQ(GetChildIDVector(fWorld).size(), dataSets);
    GetClipboard()->SetDataObjects(L"<DataSet/>");
    EXPECT_TRUE(browser->IsEnabledForMessage(15));
    GetClipboard()->SetDataObjects(cppstring());
    EXPECT_FALSE(browser->IsEnabledForMessage(15));
}
