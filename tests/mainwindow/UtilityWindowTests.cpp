/*
 * Checks how the portable utility window turns messages and calls into platform operations, and
 * how it works out its place. NotingWindow records the operations, so a test can tell a skipped
 * call from one without effect, and the visibility is read back from the tool window itself. The
 * constraining tests call a static function with plain rectangles, and later ones see the same
 * size rule through SetWindowPosition. A window built without its tool window must get through the
 * same operations without a failure.
 */
#include "tests/mainwindow/MainWindowTestSupport.h"

#include "core/objects/GMessages.h"
#include "core/objects/GStdTypes.h"
#include "core/app/GUtilityWindow.h"
#include "gui/dialogs/LXUtilityWindow.h"

namespace
{
// A tool window that notes the platform operations the portable ones call.
class NotingWindow : public GUtilityWindow
{
public:
    // Passing false leaves out OSInitialize(), which makes the tool window, and so gives an object
    // without a platform window.
    explicit NotingWindow(bool makeToolWindow = true) : GUtilityWindow(kStdTypeMBLInterfaceWindow, nullptr)
    {
        if (makeToolWindow)
            OSInitialize();
    }
    // Showing and hiding are noted and then really done, because the tests also check the
    // visibility. Minimizing, restoring and updating are noted and go no further.
    void OSShow() override
    {
        calls.push_back("show");
        GUtilityWindow::OSShow();
    }
    void OSHide() override
    {
        calls.push_back("hide");
        GUtilityWindow::OSHide();
    }
    bool OSIsNormal() override { return normal; }
    void OSMinimize() override { calls.push_back("minimize"); }
    void OSRestore() override { calls.push_back("restore"); }
    void OSUpdateControls() override { calls.push_back("update"); }

    std::vector<std::string> calls;
    // Set by a test to choose what OSIsNormal() reports, and with it the way a minimize toggle
    // goes.
    bool normal = true;
};

using Calls = std::vector<std::string>;

TEST(UtilityWindow, MessagesShowHideMinimizeRestoreAndUpdate)
{
    struct Case
    {
        bool visibleBefore;
        bool normal;
        int message;
        Calls calls;
        bool visibleAfter;
    };
    // An empty list means that the platform must not be called at all: showing a visible window or
    // hiding a hidden one stops before OSShow() or OSHide(). The minimize toggle follows `normal`,
    // giving "minimize" for true and "restore" for false, and leaves the visibility alone.
    const Case cases[] = {
        {false, true, kMsgShowUtilityWindow, {"show"}, true},
        {true, true, kMsgShowUtilityWindow, {}, true},
        {false, true, kMsgShowWindow, {"show"}, true},
        {true, true, kMsgShowWindow, {}, true},
        {true, true, kMsgHideUtilityWindow, {"hide"}, false},
        {false, true, kMsgHideUtilityWindow, {}, false},
        {true, true, kMsgHideWindow, {"hide"}, false},
        {false, true, kMsgHideWindow, {}, false},
        {false, true, kMsgToggleUtilityWindow, {"show"}, true},
        {true, true, kMsgToggleUtilityWindow, {"hide"}, false},
        {true, true, kMsgMinimizeUtilityWindow, {"minimize"}, true},
        {true, true, kMsgRestoreUtilityWindow, {"restore"}, true},
        {true, true, kMsgToggleUtilityMinimized, {"minimize"}, true},
        {true, false, kMsgToggleUtilityMinimized, {"restore"}, true},
        {false, true, kMsgUpdateUtilityControls, {"update"}, false},
    };
    for (const Case& c : cases)
    {
        NotingWindow window;
        // Shown through the platform window directly, since Show() would put a "show" into the
        // calls before the message is sent.
        if (c.visibleBefore)
            window.GetPlatformWindow()->ShowWindow();
        window.normal = c.normal;

        EXPECT_EQ(0, window.Message(c.message, nullptr)) << c.message;

        EXPECT_EQ(c.calls, window.calls) << c.message << " visible " << c.visibleBefore;
        EXPECT_EQ(c.visibleAfter, window.OSIsWindowVisible()) << c.message << " visible " << c.visibleBefore;
    }
}

TEST(UtilityWindow, OtherMessagesGoToTheObjectBase)
{
    NotingWindow window;
    // The base answers -1 to a child deletion without an ID.
    EXPECT_EQ(-1, window.Message(kMsgDeleteChildByID, nullptr));
    EXPECT_TRUE(window.calls.empty());
}

// The base minimize and restore do nothing on this platform; a normal
// window stays as it is.
TEST(UtilityWindow, TheBaseIsAlwaysNormalAndMinimizingChangesNothing)
{
    // Overrides nothing, so the base's own minimize and restore run here, which NotingWindow
    // replaces.
    struct Plain : GUtilityWindow
    {
        Plain() : GUtilityWindow(kStdTypeMBLInterfaceWindow, nullptr) { OSInitialize(); }
    } window;
    // Shown first, so that the last check can tell that minimizing did not hide it.
    window.Show();
    EXPECT_TRUE(window.OSIsNormal());
    EXPECT_EQ(0, window.Message(kMsgToggleUtilityMinimized, nullptr));
    window.ShowMinimized();
    EXPECT_TRUE(window.OSIsNormal());
    EXPECT_TRUE(window.OSIsWindowVisible());
}

TEST(UtilityWindow, ConstrainingKeepsTheRectangleInsideThePageArea)
{
    struct Case
    {
        const char* what;
        GIntRect rect;
        bool autoResize;
        GIntRect savedSize;
        GIntRect constrained;
    };
    const GIntRect saved(0, 0, 300, 200);
    // A rectangle is moved back by as much as it sticks out: 440 + 200 is 40 past 600, so the top
    // becomes 400. Without auto-resize the saved size is put in before that. In the last row a
    // height of 40 at 500 would fit, but the saved 200 ends at 700, so the top moves up by 100 to
    // 400.
    const Case cases[] = {
        {"inside", SizedRect(10, 20, 300, 200), true, {}, SizedRect(10, 20, 300, 200)},
        {"bottom on the area's bottom", SizedRect(10, 400, 300, 200), true, {}, SizedRect(10, 400, 300, 200)},
        {"40 below the bottom", SizedRect(10, 440, 300, 200), true, {}, SizedRect(10, 400, 300, 200)},
        {"right of the area", SizedRect(700, 20, 300, 200), true, {}, SizedRect(500, 20, 300, 200)},
        {"below and right", SizedRect(650, 550, 300, 200), true, {}, SizedRect(500, 400, 300, 200)},
        {"top and left are not pulled in", SizedRect(-30, -40, 100, 50), true, {}, SizedRect(-30, -40, 100, 50)},
        {"saved size", SizedRect(10, 20, 40, 40), false, saved, SizedRect(10, 20, 300, 200)},
        {"saved size below the bottom", SizedRect(10, 500, 40, 40), false, saved, SizedRect(10, 400, 300, 200)},
    };
    const GIntRect area(0, 0, 800, 600);
    for (const Case& c : cases)
        EXPECT_EQ(c.constrained, GUtilityWindow::ConstrainRectToArea(c.rect, area, c.autoResize, c.savedSize))
            << c.what;
}

// Before the page has a window the area is empty: pulling every window to
// the screen's top edge would be wrong, so the place stays.
TEST(UtilityWindow, AnEmptyPageAreaLeavesThePlace)
{
    const GIntRect rect = SizedRect(10, 440, 300, 200);
    EXPECT_EQ(rect, GUtilityWindow::ConstrainRectToArea(rect, GIntRect(), true, GIntRect()));
    const GIntRect saved(0, 0, 300, 200);
    // The empty area stops the moving but not the sizing: the 5 by 5 rectangle still gets the
    // saved 300 by 200.
    EXPECT_EQ(rect, GUtilityWindow::ConstrainRectToArea(SizedRect(10, 440, 5, 5), GIntRect(), false, saved));
}

TEST(UtilityWindow, TurningAutoResizeOffKeepsThePresentSize)
{
    NotingWindow window;
    // The place is set before auto-resize is turned off, because that is the moment when the size
    // is saved.
    window.SetWindowPosition(SizedRect(10, 20, 300, 200));
    EXPECT_TRUE(window.GetAutoResize());

    window.SetAutoResize(false);

    EXPECT_FALSE(window.GetAutoResize());
    // Just the size is kept, as a rectangle from 0, 0; the place of 10, 20 is dropped.
    EXPECT_EQ(GIntRect(0, 0, 300, 200), window.GetSavedSize());
    // The new place is taken while the 10 by 10 is ignored in favour of the saved size.
    window.SetWindowPosition(SizedRect(50, 60, 10, 10));
    EXPECT_EQ(SizedRect(50, 60, 300, 200), window.GetWindowPosition());

    // Turned on again, the rectangle's own size counts.
    window.SetAutoResize(true);
    window.SetWindowPosition(SizedRect(50, 60, 120, 80));
    EXPECT_EQ(SizedRect(50, 60, 120, 80), window.GetWindowPosition());
}

TEST(UtilityWindow, WithoutAToolWindowItIsHiddenHasNoPlaceAndItsOperationsDoNothing)
{
    OwnTopFolder top;
    NotingWindow window(false);
    ASSERT_EQ(nullptr, window.GetPlatformWindow());
    EXPECT_FALSE(window.HasPlatformWindow());
    // Destroying a tool window that was never made does nothing.
    window.OSDestroyWindow();
    const bool ended = EndsTheProgram([&] {
        // The qualified name skips the noting override and runs the base operation directly;
        // Show() below takes the usual way through the portable part.
        window.GUtilityWindow::OSShow();
        EXPECT_FALSE(window.OSIsWindowVisible());
        window.Show();
        EXPECT_FALSE(window.OSIsWindowVisible());
        window.GUtilityWindow::OSHide();
        window.OSEnable();
        window.OSDisable();
        window.OSSetWindowPosition(GIntRect(0, 0, 10, 10));
        window.SetWindowPosition(GIntRect(5, 5, 10, 10));
        // Neither of the two placings above is remembered: without a tool window the place reads
        // as the empty rectangle.
        EXPECT_EQ(GIntRect(), window.OSGetWindowPosition());
        EXPECT_EQ(0, window.Message(kMsgToggleUtilityWindow, nullptr));
        EXPECT_FALSE(window.OSIsWindowVisible());
    });
    EXPECT_FALSE(ended);
    // None of the operations made a tool window on demand.
    EXPECT_EQ(nullptr, window.GetPlatformWindow());
}

TEST(UtilityWindow, EnablingReachesTheToolWindow)
{
    NotingWindow window;
    // Disabled first, so that the second check sees the effect of Enable() and not the state the
    // window began with.
    window.Disable();
    EXPECT_FALSE(window.GetPlatformWindow()->IsEnabled());
    window.Enable();
    EXPECT_TRUE(window.GetPlatformWindow()->IsEnabled());
}
}   // namespace
