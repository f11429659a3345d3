// The toolkit widgets of one open in-place edit field.
#pragma once

#include "core/platform/linux/GGLib.h"
#include <gtkmm.h>

class GXPageElement;

struct GXEditWidgets
{
    Gtk::Dialog* dialog = nullptr;
    // A Gtk::Entry (one-line) or a Gtk::TextView (multi-line).
    Gtk::Widget* textWidget = nullptr;
    // One-line fields only: the 1 x 1 default button that Return activates.
    Gtk::Button* defaultButton = nullptr;
    // The text is a placeholder not yet changed: a click selects it whole.
    bool placeholder = false;

    Gtk::Entry* GetEntry() const { return dynamic_cast<Gtk::Entry*>(textWidget); }
    Gtk::TextView* GetTextView() const { return dynamic_cast<Gtk::TextView*>(textWidget); }
};

// Key presses of a one-line field: edit keys reach the owner; the key always
// goes on to the entry.
bool OnEditKeyPress(GdkEventKey* event, GXPageElement* owner);
// Key presses of a multi-line field: Escape reaches the owner after the
// key's handling, and goes no further.
bool OnTextViewKeyPress(GdkEventKey* event, GXPageElement* owner);
// A key the page window got while a text field is open goes to the
// field's window as if typed there: the window manager gives that window
// the keyboard some time after it appears.  False with no such field.
bool ForwardKeyToOpenTextField(GdkEventKey* event);
// Every change of a text annotation's buffer resizes its text view to the
// text's unwrapped size.
void OnAnnotationTextChanged(Gtk::TextView* view);
