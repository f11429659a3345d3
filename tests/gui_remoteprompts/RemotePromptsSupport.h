// Helpers of the logged-data prompts' view tests: the keys and looks of
// their controls as the person meets them.
#pragma once

#include "tests/gui_dialogs/DialogGuiSupport.h"

constexpr guint kRemotePromptEscapeKey = 0xFF1B;

// Escape pressed and released in the view.
inline void PressEscapeIn(LXDialog& view)
{
    SendKeyEvent(view.get_window()->gobj(), GDK_KEY_PRESS, kRemotePromptEscapeKey);
    SendKeyEvent(view.get_window()->gobj(), GDK_KEY_RELEASE, kRemotePromptEscapeKey);
    DrainEvents();
}

// The check, radio or toggle of the ID is active.
inline bool IsActive(LXDialog& view, int id)
{
    auto* toggle = dynamic_cast<Gtk::ToggleButton*>(FindControl(view, id));
    return toggle != nullptr && toggle->get_active();
}

inline bool IsShown(LXDialog& view, int id)
{
    Gtk::Widget* widget = FindControl(view, id);
    return widget != nullptr && widget->get_visible();
}

inline void ExpectFixedSize(Gtk::Fixed& fixed, int width, int height)
{
    int w = 0, h = 0;
    fixed.get_size_request(w, h);
    EXPECT_EQ(width, w);
    EXPECT_EQ(height, h);
}
