// The person's actions on a live dialog view: a control found, clicked or
// typed into, its text read, the view ended by OK, Cancel or the window
// manager's close.  A click or typing that names a control the view does not
// have, or one of another kind, fails the test.
#pragma once

#include <string>

#include "core/platform/linux/GGLib.h"
#include <gtkmm.h>

#include "gui/dialogs/LXDialog.h"

Gtk::Widget* FindControl(LXDialog& view, int id);
void Click(LXDialog& view, int id);
// Focus, then the text; with `activate` the entry is then activated, as
// Return does, for views that read an entry on activation.
void Type(LXDialog& view, int id, const std::string& text, bool activate = false);
std::string ReadText(LXDialog& view, int id);
// Ends the view as its OK or Cancel button does.
void EndWithOK(LXDialog& view);
void EndWithCancel(LXDialog& view);
// The window manager's close of the view.
void CloseByWindowManager(LXDialog& view);
