/*
 * Drives the main window's placing and its reading back, the limit on how often the page may
 * redraw, and the question whether a modal dialog is open. The window is shared by the suite, so
 * the fixture brings it back to the normal state before and after a test. Events are built by hand
 * and given straight to the toolkit, which lets a test choose the frame and state that the
 * application then reads.
 */
#include <gtest/gtest.h>

#include "core/platform/linux/GGLib.h"
#include <gtkmm.h>

#include "core/app/GApplicationBrain.h"
#include "core/foundation/GAssert.h"
#include "core/foundation/GHooks.h"
#include "core/dialogs/GMessageBox.h"
#include "core/objects/GMessenger.h"
#include "core/pages/GPage.h"
#include "tests/support/GtkTestSupport.h"
#include "tests/support/KelmoraTestSupport.h"
#include "gui/shell/LXMainWindow.h"
#include "gui/shell/LXPage.h"

namespace
{
// The suite's main window, realized but never mapped: without a window
// manager the toolkit itself answers a hidden window's maximizing, and only
// the configure events a test sends reach it.
class MainWindowTest : public ::testing::Test
{
protected:
    MainWindowTest()
    {
        // Creates the GDK window that Send puts into its events; the window stays hidden.
        gtk_widget_realize(GTK_WIDGET(Window()->gobj()));
        Restore();
    }
    ~MainWindowTest() override
    {
        Restore();
        DeleteAllPendingMessages();
    }

    // A state that a test sent by hand never reached the toolkit's own
    // record, so unmaximizing alone would leave the window's flag set.
    static void Restore()
    {
        Window()->unmaximize();
        SetMaximizedState(false);
        // Handles what the two calls above set off, so that nothing of it arrives in the middle of
        // a test.
        DrainEvents();
    }

    static LXMainWindow* Window() { return GetMainWindow(); }
    GApplicationBrain* Brain() const { return fBrain.Get(); }

    static void Send(GdkEvent* event)
    {
        // gdk_event_free drops the event's reference to its window, so the event needs one of its
        // own. Without g_object_ref the main window would lose a reference with each event sent.
        event->any.window = GDK_WINDOW(g_object_ref(Window()->get_window()->gobj()));
        event->any.send_event = TRUE;
        gtk_main_do_event(event);
        // Send takes over the event and frees it, so callers must not use it afterwards.
        gdk_event_free(event);
    }
    static void Configure(int x, int y, int width, int height)
    {
        GdkEvent* event = gdk_event_new(GDK_CONFIGURE);
        event->configure.x = x;
        event->configure.y = y;
        event->configure.width = width;
        event->configure.height = height;
        Send(event);
    }
    static void SetMaximizedState(bool maximized)
    {
        GdkEvent* event = gdk_event_new(GDK_WINDOW_STATE);
        // The mask names the flag that changed and the new state gives its value. Leaving
        // maximized therefore needs the mask as well, with a new state of 0.
        event->window_state.changed_mask = GDK_WINDOW_STATE_MAXIMIZED;
        event->window_state.new_window_state = maximized ? GDK_WINDOW_STATE_MAXIMIZED : GdkWindowState(0);
        Send(event);
    }

    ScopedAppBrain fBrain;
};

using MainWindowPosition = MainWindowTest;

TEST_F(MainWindowPosition, ANormalRectangleGivesSizeAndPlaceAndAnEmptyOneMaximizes)
{
    const struct
    {
        const char* name;
        GIntRect rect;
        bool maximized;
        bool expectMaximized;
    } cases[] = {
        {"normal", GIntRect(10, 20, 410, 320), false, false},
        {"asked to maximize", GIntRect(10, 20, 410, 320), true, true},
        {"empty", GIntRect(), false, true},
        {"no width", GIntRect(10, 20, 10, 320), false, true},
        {"no height", GIntRect(10, 20, 410, 20), false, true},
    };
    for (const auto& c : cases)
    {
        Window()->unmaximize();
        // The starting size and place differ from those of the rectangles, so a case that
        // maximizes can show that neither was applied.
        Window()->resize(200, 150);
        Window()->move(0, 0);
        DrainEvents();
        ASSERT_FALSE(Window()->IsMaximized()) << c.name;
        // An empty rectangle counts as a wish to maximize even with false: from 10 to 10 there is
        // no width, from 20 to 20 no height.
        Brain()->OSSetMainWindowPosition(c.rect, c.maximized);
        DrainEvents();
        EXPECT_EQ(Window()->IsMaximized(), c.expectMaximized) << c.name;
        int width = 0, height = 0, x = -1, y = -1;
        Window()->get_size(width, height);
        Window()->get_position(x, y);
        if (c.expectMaximized)
        {
            // Neither resized nor moved.
            EXPECT_EQ(width, 200) << c.name;
            EXPECT_EQ(x, 0) << c.name;
        }
        else
        {
            EXPECT_EQ(width, 400) << c.name;
            EXPECT_EQ(height, 300) << c.name;
            EXPECT_EQ(x, 10) << c.name;
            EXPECT_EQ(y, 20) << c.name;
        }
    }
}

TEST_F(MainWindowPosition, TheFrameOfTheLastConfigureEventAndTheMaximizedStateAreRead)
{
    const struct
    {
        int x, y, width, height;
        bool maximized;
        // The expected edges are place plus size, also left of or above the screen: -5 + 100 = 95
        // and -7 + 50 = 43.
        GIntRect expected;
    } cases[] = {
        {10, 20, 400, 300, false, GIntRect(10, 20, 410, 320)},
        {-5, -7, 100, 50, false, GIntRect(-5, -7, 95, 43)},
        {0, 0, 1280, 1024, true, GIntRect(0, 0, 1280, 1024)},
    };
    for (const auto& c : cases)
    {
        Configure(c.x, c.y, c.width, c.height);
        SetMaximizedState(c.maximized);
        GIntRect rect;
        // Starts as the opposite of the expected value, so a call that never writes it fails the
        // check below.
        bool maximized = !c.maximized;
        EXPECT_TRUE(Brain()->OSGetMainWindowPosition(rect, maximized));
        EXPECT_EQ(rect.left, c.expected.left) << c.x;
        EXPECT_EQ(rect.top, c.expected.top) << c.x;
        EXPECT_EQ(rect.right, c.expected.right) << c.x;
        EXPECT_EQ(rect.bottom, c.expected.bottom) << c.x;
        EXPECT_EQ(maximized, c.maximized) << c.x;
    }
}

// --- Redraw gate and modal state ------------------------------------------------

class UpdateGate : public MainWindowTest
{
protected:
    UpdateGate()
    {
        fPage = Brain()->GetActivePage();
        fPage->SetCanvas(&fCanvas);
    }
    // The page only borrows the canvas. It has to let go here, before fCanvas is destroyed as a
    // member.
    ~UpdateGate() override { fPage->SetCanvas(nullptr); }

    ScopedClock fClock{1000};
    LXPage fCanvas;
    GPage* fPage = nullptr;
};

TEST_F(UpdateGate, ThePageMayDrawOnceItsIntervalPassedAndNotDuringADoubleClick)
{
    ASSERT_NE(fPage, nullptr);
    EXPECT_TRUE(OSCanUpdateUI()) << "never drawn";
    // The times below are all counted from this one drawing, as the loop never notes another.
    fPage->OSNoteDrawn();
    const struct
    {
        int64_t afterMilliseconds;
        bool doubleClick;
        bool expected;
    } cases[] = {
        {0, false, false}, {9, false, false}, {10, false, true}, {500, false, true}, {500, true, false}, {5, true, false},
    };
    for (const auto& c : cases)
    {
        // The clock started at 1000 seconds, written here in milliseconds and then turned into
        // microseconds. The interval ends between 9 and 10 ms, and a double click refuses even
        // after 500 ms.
        fClock.SetMicroseconds((1000 * 1000 + c.afterMilliseconds) * 1000);
        fCanvas.SetDeliveringDoubleClick(c.doubleClick);
        EXPECT_EQ(OSCanUpdateUI(), c.expected) << c.afterMilliseconds << " ms, double click " << c.doubleClick;
    }
    fCanvas.SetDeliveringDoubleClick(false);
}

TEST_F(UpdateGate, APageWithoutItsCanvasFailsAnAssertionRatherThanAnswering)
{
    // Undoes what the fixture set up; its destructor may set null a second time.
    fPage->SetCanvas(nullptr);
    ScriptedDialogs dialogs;
    ThrowingProcessExit exit;
    EXPECT_THROW(OSCanUpdateUI(), ProcessExit);
    ResetAssertStateForTesting();
}

using ModalState = MainWindowTest;

TEST_F(ModalState, InADialogOnlyWhileAModalDialogRuns)
{
    EXPECT_FALSE(OSIsInADialog());
    EXPECT_FALSE(OS_XIsPrinting());
    bool inDialog = false;
    // The hook runs while the dialog is open, the only moment at which the answer can be true. Its
    // return value then closes the dialog.
    SetDialogAnswerHook([&](const GShownDialog&) {
        inDialog = OSIsInADialog();
        return int(Gtk::RESPONSE_OK);
    });
    MessageBox(L"Look");
    // The hook refers to a local variable of this test and must not outlive it.
    SetDialogAnswerHook(nullptr);
    EXPECT_TRUE(inDialog);
    EXPECT_FALSE(OSIsInADialog());
}
}   // namespace
