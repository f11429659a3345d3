// The person's hand on the live collection dialog: a combo's row chosen and
// an entry typed into key by key.
#pragma once

#include <string>

#include "tests/support/DialogViewActions.h"
#include "tests/support/GtkTestSupport.h"

// The person picks the row of a combo.
inline void ChooseCollectionViewRow(LXDialog& view, int id, int row)
{
    auto* combo = dynamic_cast<Gtk::ComboBox*>(FindControl(view, id));
    ASSERT_NE(nullptr, combo) << id;
    combo->set_active(row);
    DrainEvents();
}

// The person selects the entry's text and types over it, key by key.
inline void TypeCollectionViewKeys(LXDialog& view, int id, const std::string& text)
{
    Gtk::Widget* entry = FindControl(view, id);
    ASSERT_NE(nullptr, entry) << id;
    entry->grab_focus();
    GdkWindow* window = view.get_window()->gobj();
    SendKeyEvent(window, GDK_KEY_PRESS, GDK_End);
    SendKeyEvent(window, GDK_KEY_RELEASE, GDK_End);
    SendKeyEvent(window, GDK_KEY_PRESS, GDK_Home, GDK_SHIFT_MASK);
    SendKeyEvent(window, GDK_KEY_RELEASE, GDK_Home, GDK_SHIFT_MASK);
    for (char c : text)
    {
        const guint key = gdk_unicode_to_keyval(guint32(c));
        SendKeyEvent(window, GDK_KEY_PRESS, key, 0, std::string(1, c));
        SendKeyEvent(window, GDK_KEY_RELEASE, key, 0, std::string(1, c));
    }
    DrainEvents();
}

// The check, radio or toggle of the ID is ticked.
inline bool IsCollectionViewTicked(LXDialog& view, int id)
{
    auto* toggle = dynamic_cast<Gtk::ToggleButton*>(FindControl(view, id));
    return toggle != nullptr && toggle->get_active();
}
