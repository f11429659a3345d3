// Pointer and keys made by the X server's test extension, as a mouse and a
// keyboard make them: the events reach whatever window a person's would.
#pragma once

#include "core/platform/linux/GGLib.h"
#include <gtkmm.h>

#include <string>

struct _XDisplay;

class XServerInput
{
public:
    XServerInput();
    // False when the server's test extension cannot be loaded.
    bool Ready() const { return fMotion != nullptr && fButton != nullptr && fKey != nullptr; }

    // The pointer moved to the screen point; then the toolkit runs that
    // long (0: not at all, the motion still on its way).
    void MoveTo(int x, int y, int runMilliseconds = 10);
    // Button 1 pressed and released at the screen point; then the toolkit
    // runs that long (0: not at all, the events still on their way).
    void Click(int x, int y, int runMilliseconds = 10);
    // A click in the middle of the widget.
    void Click(Gtk::Widget& widget);
    // Button 1 pressed at the first screen point, over the drag's source
    // widget, the pointer moved to the second in steps with the toolkit
    // running between them, and released there; then the toolkit runs until
    // the source's drag has ended (its drop taken or refused), however long
    // the toolkit's exchanges take.
    void Drag(Gtk::Widget& source, int fromX, int fromY, int toX, int toY);
    // The screen point in the middle of a widget, and at the left of a tree
    // view's row in its column.
    static void Centre(Gtk::Widget& widget, int* x, int* y);
    static void RowPoint(Gtk::TreeView& view, int row, int column, int* x, int* y);
    // Each character pressed and released, and handled before the next.
    void Type(const std::string& text);
    // The key pressed and released while the modifier keys of the mask
    // (Control, Shift) are held down; then the toolkit runs that long (0:
    // not at all).
    void Press(guint keyValue, guint modifiers = 0, int milliseconds = 50);

private:
    typedef int (*Motion)(_XDisplay*, int, int, int, unsigned long);
    typedef int (*Button)(_XDisplay*, unsigned, int, unsigned long);
    typedef int (*Key)(_XDisplay*, unsigned, int, unsigned long);

    Motion fMotion = nullptr;
    Button fButton = nullptr;
    Key fKey = nullptr;
};
