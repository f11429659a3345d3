// The collection prompts' views under Xvfb: working a live view as a person
// does, and reading where its controls sit.
#pragma once

#include "tests/support/GtkTestSupport.h"

#include <algorithm>
#include <string>
#include <vector>

#include "core/dialogs/GDialogs.h"
#include "core/foundation/GTextUtils.h"
#include "gui/dialogs/LXDialog.h"
#include "tests/support/DialogViewActions.h"

namespace collect_prompts
{
inline Gtk::Widget* Control(LXDialog& view, int id) { return view.GetControl(id); }

inline void ClickControl(LXDialog& view, int id) { Click(view, id); }

inline void TypeInto(LXDialog& view, int id, const std::string& text) { Type(view, id, text); }

// The person picks the row of a combo.
inline void ChooseRowOf(LXDialog& view, int id, int row)
{
    if (auto* combo = dynamic_cast<Gtk::ComboBox*>(Control(view, id)))
        combo->set_active(row);
    DrainEvents();
}

inline bool IsTicked(LXDialog& view, int id)
{
    auto* toggle = dynamic_cast<Gtk::ToggleButton*>(Control(view, id));
    return toggle != nullptr && toggle->get_active();
}

inline std::string TextOf(LXDialog& view, int id)
{
    cppstring text;
    OSGetControlText(view.GetPlatformWindow(), id, &text);
    return ConvertWideToUTF8(text);
}

// A key pressed and released in the widget, as the person types it.
inline void PressKeyIn(Gtk::Widget& widget, guint key)
{
    widget.grab_focus();
    GdkWindow* window = widget.get_toplevel()->get_window()->gobj();
    SendKeyEvent(window, GDK_KEY_PRESS, key);
    SendKeyEvent(window, GDK_KEY_RELEASE, key);
}

// The window manager's close button.
inline void CloseByWindowManagerOf(LXDialog& view) { CloseAsTheWindowManagerDoes(view); }

struct Placed
{
    int id, x, y, width, height;
};

// The control's place in its fixed area and its size request.
inline void ExpectAt(LXDialog& view, const Placed& p)
{
    Gtk::Widget* widget = Control(view, p.id);
    ASSERT_NE(widget, nullptr) << p.id;
    ASSERT_NE(dynamic_cast<Gtk::Fixed*>(widget->get_parent()), nullptr) << p.id;
    gint x = 0, y = 0;
    gtk_container_child_get(GTK_CONTAINER(widget->get_parent()->gobj()), GTK_WIDGET(widget->gobj()), "x", &x, "y",
                            &y, nullptr);
    int width = 0, height = 0;
    widget->get_size_request(width, height);
    EXPECT_EQ(x, p.x) << p.id;
    EXPECT_EQ(y, p.y) << p.id;
    EXPECT_EQ(width, p.width) << p.id;
    EXPECT_EQ(height, p.height) << p.id;
}

// The fixed area of the view's content box: its size request.
inline std::pair<int, int> FixedSize(LXDialog& view)
{
    for (Gtk::Widget* child : view.get_vbox()->get_children())
        if (auto* fixed = dynamic_cast<Gtk::Fixed*>(child))
        {
            int width = 0, height = 0;
            fixed->get_size_request(width, height);
            return {width, height};
        }
    return {0, 0};
}

// The action area's buttons from left to right (the view shown).
inline std::vector<Gtk::Widget*> ButtonsLeftToRight(LXDialog& view)
{
    std::vector<Gtk::Widget*> row;
    for (Gtk::Widget* child : view.get_action_area()->get_children())
        row.push_back(child);
    std::sort(row.begin(), row.end(), [](Gtk::Widget* a, Gtk::Widget* b) {
        return a->get_allocation().get_x() < b->get_allocation().get_x();
    });
    return row;
}
}   // namespace collect_prompts
