// Small services of the toolkit layer that portable code reaches through
// plain types.
#pragma once

#include <string>
#include <vector>

#include "core/resources/GColor.h"
#include "core/foundation/cppstring.h"

typedef struct _GdkColor GdkColor;
typedef struct _GdkEventKey GdkEventKey;
typedef struct _GtkWindow GtkWindow;

// The font family names the toolkit reports (the main window's text layout
// context; before the window exists, the default font map), built on the
// first call that finds any and kept for the life of the process.  Main
// thread only.
const std::vector<cppstring>& GetFontFamilyNames();

// True when toolkit windows can be made now: on the main thread, with the
// toolkit set up and a display.
bool CanUseToolkit();

// True when a window or dialog that needs width x height pixels is to use
// its compact layout: the screen is smaller in either direction, or the
// text of "IDSX_LINUX_FORCE_SMALL_SCREEN" is exactly "yes" (read once).
bool IsSmallScreen(int width, int height);
// Whether that text of the key forces the compact layout: exactly "yes".
bool IsSmallScreenOverride(const cppstring& text);
// The same with the screen size given (what IsSmallScreen asks the display).
bool IsSmallScreenFor(int screenWidth, int screenHeight, int width, int height);

// Non-overlapping occurrences of the needle in the text; 0 for an empty one.
int CountSubstring(const std::string& text, const std::string& needle);

// Red, green and blue carry over; the record is opaque, standard index 0.
GColor GdkColorToGColor(const GdkColor& color);
// Alpha and index are not used.
GdkColor GColorToGdkColor(const GColor& color);

// A key press of a window that holds the menu accelerators, handled as the
// toolkit does (accelerators and mnemonics, the focus widget, the window's
// key bindings) except while an entry or a text view has the focus: then
// the focus widget sees the key first, so that its editing keys (Ctrl+A,
// Ctrl+C, Ctrl+V, Ctrl+X) work on its text, not on the page.  With
// dropEditingKeys the Ctrl+Z and Ctrl+Y it leaves go no further.  True when
// the key was taken.
bool HandleKeyTextFirst(GtkWindow* window, GdkEventKey* event, bool dropEditingKeys);
