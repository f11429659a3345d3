/*
 * Drives utility windows through their core interface and checks the result on the Gtk window
 * behind each. The fixture builds the application and a page canvas, then reads the page area,
 * from which the placement tests derive their rectangles. The last test uses the two windows held
 * by the main-window object; the others make their own. Place, size and mapping on the toolkit
 * side are checked only after DrainEvents has let the events run.
 */
#include "tests/gui_mainwindow/MainWindowGuiSupport.h"

#include "core/drawing/GDrawing.h"
#include "core/objects/GMessages.h"
#include "core/objects/GStdTypes.h"
#include "core/app/GUtilityWindow.h"
#include "gui/dialogs/LXUtilityWindow.h"

namespace
{
class ToolWindow : public GUtilityWindow
{
public:
    // OSInitialize runs at construction because Toolkit follows GetPlatformWindow without a null
    // test.
    ToolWindow() : GUtilityWindow(kStdTypeMBLInterfaceWindow, nullptr) { OSInitialize(); }
    Gtk::Window* Toolkit() const { return GetPlatformWindow()->GetToolkitWindow(); }
};

// The toolkit window's place and size on the screen.
GIntRect ScreenRect(Gtk::Window* window)
{
    int x = 0, y = 0, width = 0, height = 0;
    window->get_position(x, y);
    window->get_size(width, height);
    return SizedRect(x, y, width, height);
}

// The application with a page canvas in the main window: a page area.
class UtilityWindowGuiTest : public AppBrainTest
{
protected:
    UtilityWindowGuiTest()
    {
        Make();
        fCanvas.reset(new ScopedPageCanvas());
        fArea = OSGetPageAreaPixelRect();
    }
    ~UtilityWindowGuiTest() override { fCanvas.reset(); }

    std::unique_ptr<ScopedPageCanvas> fCanvas;
    GIntRect fArea;
};

TEST_F(UtilityWindowGuiTest, PositionsAreKeptInsideThePageArea)
{
    ASSERT_GE(fArea.GetWidth(), 400);
    ASSERT_GE(fArea.GetHeight(), 250);
    const GIntRect& a = fArea;
    struct Case
    {
        const char* what;
        GIntRect asked;
        GIntRect placed;
    };
    // The second window ends exactly on the edge and stays. The third starts 60 above the bottom
    // and is 100 high, so it moves up by 40. The fourth starts 150 before the right edge, is 200
    // wide and moves left by 50.
    const Case cases[] = {
        {"inside", SizedRect(a.left + 10, a.top + 20, 200, 100), SizedRect(a.left + 10, a.top + 20, 200, 100)},
        {"on the bottom", SizedRect(a.left + 10, a.bottom - 100, 200, 100),
         SizedRect(a.left + 10, a.bottom - 100, 200, 100)},
        {"40 below", SizedRect(a.left + 10, a.bottom - 60, 200, 100),
         SizedRect(a.left + 10, a.bottom - 100, 200, 100)},
        {"past the right", SizedRect(a.right - 150, a.top + 20, 200, 100),
         SizedRect(a.right - 200, a.top + 20, 200, 100)},
    };
    for (const Case& c : cases)
    {
        ToolWindow window;
        window.SetWindowPosition(c.asked);
        // The stored position is already corrected before Show; the later checks repeat it on the
        // screen and after the toolkit's events.
        EXPECT_EQ(c.placed, window.GetWindowPosition()) << c.what;
        window.Show();
        DrainEvents();
        EXPECT_EQ(c.placed, ScreenRect(window.Toolkit())) << c.what;
        // The frame follows the toolkit's configure events.
        EXPECT_EQ(c.placed, window.GetWindowPosition()) << c.what;
    }
}

TEST_F(UtilityWindowGuiTest, WithoutAutoResizeTheWindowKeepsItsSize)
{
    ToolWindow window;
    window.SetWindowPosition(SizedRect(fArea.left + 10, fArea.top + 20, 300, 200));
    window.Show();
    DrainEvents();
    window.SetAutoResize(false);

    // Asks for a new place and the size 50 by 60 together; the place is taken, the size stays 300
    // by 200.
    window.SetWindowPosition(SizedRect(fArea.left + 30, fArea.top + 40, 50, 60));
    DrainEvents();

    EXPECT_EQ(SizedRect(fArea.left + 30, fArea.top + 40, 300, 200), ScreenRect(window.Toolkit()));
    EXPECT_EQ(SizedRect(fArea.left + 30, fArea.top + 40, 300, 200), window.GetWindowPosition());
}

TEST_F(UtilityWindowGuiTest, MessagesShowAndHideTheToolkitWindow)
{
    struct Case
    {
        int message;
        bool visible;
    };
    // One window goes through these in order, so a toggle's result depends on the row before:
    // visible after kMsgShowWindow, it is hidden by the first toggle and shown by the second. The
    // last row starts hidden and must stay so.
    const Case cases[] = {{kMsgShowUtilityWindow, true}, {kMsgHideUtilityWindow, false}, {kMsgShowWindow, true},
                          {kMsgToggleUtilityWindow, false}, {kMsgToggleUtilityWindow, true}, {kMsgHideWindow, false},
                          {kMsgMinimizeUtilityWindow, false}};
    ToolWindow window;
    for (const Case& c : cases)
    {
        window.Message(c.message, nullptr);
        DrainEvents();
        EXPECT_EQ(c.visible, window.Toolkit()->get_visible()) << c.message;
        EXPECT_EQ(c.visible, window.Toolkit()->get_mapped()) << c.message;
    }
}

TEST_F(UtilityWindowGuiTest, TheCloseButtonOnlyHidesAToolWindow)
{
    ToolWindow window;
    window.Show();
    DrainEvents();
    Gtk::Window* toolkit = window.Toolkit();

    SendCloseRequest(*toolkit);
    DrainEvents();

    EXPECT_FALSE(window.OSIsWindowVisible());
    EXPECT_EQ(toolkit, window.Toolkit());
    // Gtk's default answer to a close request destroys the window, so showing the same toolkit
    // window again works only if the request was intercepted.
    window.Show();
    EXPECT_TRUE(toolkit->get_visible());
}

TEST_F(UtilityWindowGuiTest, DisablingMakesTheContentInsensitive)
{
    ToolWindow window;
    Gtk::Label label("x");
    Gtk::Box* content = window.GetPlatformWindow()->GetView()->get_vbox();
    content->pack_start(label);
    window.Disable();
    // is_sensitive also takes the ancestors into account, so the label reports false though
    // nothing was set on the label itself.
    EXPECT_FALSE(label.is_sensitive());
    window.Enable();
    EXPECT_TRUE(label.is_sensitive());
    content->remove(label);
}

TEST_F(UtilityWindowGuiTest, TheDataBrowserAndReplayWindowHaveToolWindows)
{
    GMainWindow* mainWindow = fBrain->GetMainWindowObject();
    ASSERT_NE(nullptr, mainWindow->GetDataBrowser());
    ASSERT_NE(nullptr, mainWindow->GetReplayWindow());
    EXPECT_NE(nullptr, mainWindow->GetDataBrowser()->GetPlatformWindow()->GetToolkitWindow());
    EXPECT_NE(nullptr, mainWindow->GetReplayWindow()->GetPlatformWindow()->GetToolkitWindow());
    // Neither is a child of the main-window object.
    EXPECT_EQ(0u, mainWindow->GetChildCount());
    // The data browser answers the same messages as a plain ToolWindow, and is hidden again at the
    // end.
    mainWindow->GetDataBrowser()->Message(kMsgShowUtilityWindow, nullptr);
    EXPECT_TRUE(mainWindow->GetDataBrowser()->GetPlatformWindow()->GetToolkitWindow()->get_visible());
    mainWindow->GetDataBrowser()->Message(kMsgHideUtilityWindow, nullptr);
}
}   // namespace
