// At the program's start the menu bar's items are made once the first page
// is drawn; their shortcuts work before that.
#include "core/platform/linux/GGLib.h"
#include <gtkmm.h>

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/foundation/GHooks.h"
#include "core/objects/GMessenger.h"
#include "gui/menus/LXMenuManager.h"
#include "gui/shell/LXMainWindow.h"
#include "gui/shell/LXStartup.h"
#include "tests/support/GtkTestSupport.h"
#include "tests/support/KelmoraTestSupport.h"

namespace
{
// Start-up work is put off, as the program's start does, before the
// application object and the menus are made.
struct DeferredAsAtTheStart
{
    DeferredAsAtTheStart() { StartDeferringStartupWork(); }
};

class MenusAtStartTest : public ::testing::Test, private DeferredAsAtTheStart
{
protected:
    ~MenusAtStartTest() override
    {
        NoteFirstPageDrawn();
        RunToolkitUntil([] { return !IsDeferringStartupWork(); }, 5000);
        SetChosenPathHook(nullptr);
        DeleteAllPendingMessages();
        DrainEvents();
    }

    // The action names of the File menu's items.
    std::vector<std::string> FileItems() const
    {
        std::vector<std::string> names;
        auto* file = dynamic_cast<Gtk::MenuItem*>(fMenus.GetUIManager()->get_widget(fMenus.GetMenuPath("FILE")));
        if (file == nullptr || file->get_submenu() == nullptr)
            return names;
        for (Gtk::Widget* child : file->get_submenu()->get_children())
            if (GTK_IS_ACTIVATABLE(child->gobj()))
                if (GtkAction* action = gtk_activatable_get_related_action(GTK_ACTIVATABLE(child->gobj())))
                    names.push_back(gtk_action_get_name(action));
        return names;
    }

    // Control and the key, pressed in the main window, as the X server
    // delivers it, without running the main loop.
    static void PressControlKey(guint keyValue)
    {
        LXMainWindow* window = GetMainWindow();
        ASSERT_TRUE(window != nullptr && window->get_window());
        GdkKeymapKey* keys = nullptr;
        gint count = 0;
        ASSERT_TRUE(gdk_keymap_get_entries_for_keyval(gdk_keymap_get_default(), keyValue, &keys, &count) && count > 0);
        GdkEvent* event = gdk_event_new(GDK_KEY_PRESS);
        event->key.window = GDK_WINDOW(g_object_ref(window->get_window()->gobj()));
        event->key.send_event = FALSE;
        event->key.time = GDK_CURRENT_TIME;
        event->key.state = GDK_CONTROL_MASK;
        event->key.keyval = keyValue;
        event->key.hardware_keycode = guint16(keys[0].keycode);
        event->key.group = guint8(keys[0].group);
        g_free(keys);
        gtk_main_do_event(event);
        gdk_event_free(event);
    }

    ScopedAppBrain fBrain;
    LXMenuManager fMenus;
};
}   // namespace

TEST_F(MenusAtStartTest, ItemsWaitForTheFirstPageWhileTheirShortcutsWorkAtOnce)
{
    ASSERT_TRUE(IsDeferringStartupWork());
    EXPECT_TRUE(FileItems().empty()) << "no item is made before the first page";
    ASSERT_TRUE(fMenus.GetUIManager()->get_widget("/MenuBar") != nullptr);

    // Control+O opens the file chooser before any item exists.
    int asked = 0;
    SetChosenPathHook([&asked](const GShownDialog&) {
        ++asked;
        return cppstring();
    });
    {
        ScriptedDialogs dialogs;
        PressControlKey(GDK_o);
    }
    EXPECT_EQ(asked, 1) << "Control+O asked for a file";
    EXPECT_TRUE(FileItems().empty());

    // The first page drawn: the items are there at the next idle moment, in
    // the menu's order.
    NoteFirstPageDrawn();
    ASSERT_TRUE(RunToolkitUntil([] { return !IsDeferringStartupWork(); }, 5000));
    const std::vector<std::string> items = FileItems();
    ASSERT_GE(items.size(), 3u);
    EXPECT_EQ(items[0], "FNew");
    EXPECT_EQ(items[1], "FOpN");
}
