/*
 * Drives the page canvas as a user would: button, motion and key events go to the current page's
 * canvas, and the main loop then runs until their effect has arrived. The constructor shows the
 * active page and waits until it is drawn, so a test starts with a canvas that has a window and a
 * size. The helpers share fPage, which has to be fetched again once the document is reopened. The
 * destructor clears the dialog script, waits for a pending click and deletes queued messages, so
 * the next test starts without them.
 */
#include "tests/gui_shell/CanvasTestSupport.h"

#include <sstream>

#include "core/app/GDocument.h"
#include "core/foundation/GHooks.h"
#include "core/objects/GFileRef.h"
#include "core/objects/GMessenger.h"
#include "gui/dialogs/LXDialog.h"
#include "gui/menus/LXMenuManager.h"
#include "gui/shell/LXMainWindow.h"
#include "tests/support/DialogViewActions.h"
#include "tests/support/ToolkitWindowWaits.h"

namespace
{
// Runs while statics are initialised, ahead of RUN_ALL_TESTS. Googletest owns the environment and
// deletes it, so nothing here frees the pointer.
testing::Environment* const gCanvasEnvironment = testing::AddGlobalTestEnvironment(new GtkShownWindowEnvironment);

GdkEvent* NewCanvasEvent(Gtk::Widget& widget, GdkEventType type)
{
    GdkEvent* event = gdk_event_new(type);
    // gdk_event_free drops a reference to the window, so the event must hold one of its own.
    event->any.window = GDK_WINDOW(g_object_ref(widget.get_window()->gobj()));
    event->any.send_event = TRUE;
    return event;
}
}   // namespace

CanvasTest::CanvasTest()
{
    fPage = fBrain.Get()->GetActivePage();
    fPage->Show();
    UntilShown();
}

CanvasTest::~CanvasTest()
{
    SetNextDialogViewScript(nullptr);
    // Nothing of this test stays in the click window.
    if (GPage* page = fBrain.Get()->GetActivePage())
    {
        // The click goes out before the deletion below, so messages it queues are deleted as well.
        EXPECT_TRUE(RunToolkitUntilClickDelivered(page)) << "a click of the test was left pending";
    }
    DeleteAllPendingMessages();
    DrainEvents();
}

RecordingObject* CanvasTest::Add(const GRealRect& bounds)
{
    auto* object = new RecordingObject(fPage, bounds);
    fPage->AppendChild(object);
    return object;
}

void CanvasTest::Run(int milliseconds) { RunToolkitFor(milliseconds); }

void CanvasTest::Press(double x, double y, guint button, guint state, GdkEventType type)
{
    SendButton(*Canvas(), type, x, y, button, state);
}

void CanvasTest::Release(double x, double y, guint button, guint state)
{
    SendButton(*Canvas(), GDK_BUTTON_RELEASE, x, y, button, state);
}

void CanvasTest::ClickStamped(double x, double y, guint32 time)
{
    SendButton(*Canvas(), GDK_BUTTON_PRESS, x, y, 1, 0, time);
    SendButton(*Canvas(), GDK_BUTTON_RELEASE, x, y, 1, 0, time + 50);
}

void CanvasTest::Move(double x, double y, guint state) { SendMotion(*Canvas(), x, y, state); }

GXDevicePoint CanvasTest::ToDevice(const GRealPoint& point) const
{
    const Gtk::Allocation allocation = Canvas()->get_allocation();
    GXDrawingContext context;
    // The page bounds are mapped onto the whole canvas: with bounds from 0 to 10 and a canvas 720
    // pixels wide, x = 2.5 lands on pixel 180.
    context.SetTransformation(Page()->GetXBounds(), GRealRect(0, 0, allocation.get_width(), allocation.get_height()));
    return context.LogicalToDevice(point);
}

void CanvasTest::ClickAt(const GRealPoint& point, guint state)
{
    const GXDevicePoint device = ToDevice(point);
    Press(device.x, device.y, 1, state);
    Release(device.x, device.y, 1, state);
}

void CanvasTest::UntilRedrawn() { EXPECT_TRUE(RunToolkitUntilRedrawn()) << "the page was not redrawn"; }

void CanvasTest::UntilShown()
{
    EXPECT_TRUE(WaitUntilDrawn(*Canvas())) << "the page's canvas was not shown";
    UntilRedrawn();
}

void CanvasTest::UntilClickDelivered()
{
    ASSERT_TRUE(RunToolkitUntilClickDelivered(Page())) << "the click was never delivered";
}

bool CanvasTest::ReopenFromFile(const std::string& path)
{
    bool reopened = false;
    {
        // The scripted answers last only for the save and reopen; they are gone before the new
        // page is shown.
        ScriptedDialogs dialogs;
        reopened = SaveAndReopen(path);
    }
    // The reopened document has its own pages, so the pointer is fetched anew before Canvas() is
    // used again.
    fPage = fBrain.Get()->GetActivePage();
    fPage->Show();
    UntilShown();
    return reopened;
}

std::string CanvasTest::FirstDifference(const std::string& before, const std::string& after)
{
    if (before == after)
        return std::string();
    std::istringstream a(before), b(after);
    std::string lineA, lineB;
    for (int line = 1;; ++line)
    {
        // Both texts are read on each pass, so the one that ends first is reported as <end>
        // against the other's extra line.
        const bool moreA = bool(std::getline(a, lineA)), moreB = bool(std::getline(b, lineB));
        // Texts whose lines are all equal can still differ in a final newline, which getline does
        // not show.
        if (!moreA && !moreB)
            return "they differ in their line ends";
        if (!moreA || !moreB || lineA != lineB)
            return "line " + std::to_string(line) + ": \"" + (moreA ? lineA : "<end>") + "\" became \"" +
                   (moreB ? lineB : "<end>") + "\"";
    }
}

GRealPoint CanvasTest::Middle(const GUIObject* object)
{
    const GRealRect r = object->GetXBounds();
    return GRealPoint((r.left + r.right) / 2, (r.top + r.bottom) / 2);
}

void CanvasTest::DoubleClickAt(const GRealPoint& point)
{
    const GXDevicePoint at = ToDevice(point);
    Press(at.x, at.y);
    Release(at.x, at.y);
    Press(at.x, at.y);
    Press(at.x, at.y, 1, 0, GDK_2BUTTON_PRESS);
    Release(at.x, at.y);
    DrainEvents();
    // The redraw timer follows a test clock the test itself advances.
    if (!HasClockHook())
    {
        EXPECT_TRUE(RunToolkitUntilRedrawn()) << "the page was not redrawn after the double click";
    }
}

// The leading :: picks the free function; without it the method would call itself.
void CanvasTest::Click(LXDialog& view, int id) { ::Click(view, id); }

void CanvasTest::Type(LXDialog& view, int id, const char* text) { ::Type(view, id, text); }

bool CanvasTest::Key(guint keyValue, guint state)
{
    GdkEvent* event = NewCanvasEvent(*Canvas(), GDK_KEY_PRESS);
    event->key.time = GDK_CURRENT_TIME;
    event->key.keyval = keyValue;
    event->key.state = state;
    // gdk_event_free releases this string with g_free, so it has to be a heap copy and not a
    // literal.
    event->key.string = g_strdup("");
    const bool answer = Canvas()->OnKeyPress(&event->key);
    gdk_event_free(event);
    return answer;
}

void CanvasTest::ChooseRow(LXDialog& view, int id, int row)
{
    auto* combo = dynamic_cast<Gtk::ComboBox*>(view.GetControl(id));
    ASSERT_NE(nullptr, combo) << id;
    combo->set_active(row);
}

void CanvasTest::UseMenuManager()
{
    if (GetMenuManager() != nullptr)
        return;
    fMenuManager = std::make_unique<LXMenuManager>();
    DrainEvents();
    EXPECT_TRUE(RunToolkitUntilRedrawn()) << "the page was not redrawn under the menu bar";
}

void CanvasTest::ChooseFromMenu(const std::string& menu, const std::string& item)
{
    // The next line dereferences the menu manager, so one has to exist by then.
    UseMenuManager();
    ChooseMenuItem(*GetMenuManager(), menu, item);
    DrainEvents();
    EXPECT_TRUE(RunToolkitUntilRedrawn()) << "the page was not redrawn after " << item;
}
