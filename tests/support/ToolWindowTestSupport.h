// What the tests of the device windows read off a tool window, and the short
// timed run they collect.  Never part of the program.
#pragma once

#include <gtkmm.h>

#include <string>

#include "core/collection/GCollectionRecord.h"
#include "gui/dialogs/LXUtilityWindow.h"
#include "tests/support/KelmoraTestSupport.h"

// The control of the window's view registered under the ID, or null.
inline Gtk::Widget* ToolWindowControl(const LXUtilityWindow* window, int controlID)
{
    return window != nullptr && window->GetView() != nullptr ? window->GetView()->GetControl(controlID) : nullptr;
}

// A label's text; "<no label>" when the control is none.
inline std::string ToolWindowLabelText(const LXUtilityWindow* window, int controlID)
{
    auto* label = dynamic_cast<Gtk::Label*>(ToolWindowControl(window, controlID));
    return label != nullptr ? label->get_text().raw() : std::string("<no label>");
}

inline bool ToolWindowSensitive(const LXUtilityWindow* window, int controlID)
{
    Gtk::Widget* control = ToolWindowControl(window, controlID);
    return control != nullptr && control->is_sensitive();
}

// Time-based, 20 points a second from zero, long enough to be stopped.
inline void SetShortTimedRun(GCollectionRecord& record) { SetTimedRun(record, 0.05, 600.0); }
