// Pointer and keys made by the X server's test extension, as a mouse and a
// keyboard make them: they reach the program through the server, in order
// with everything else it receives.
#pragma once

#include "core/platform/linux/GGLib.h"
#include <gtkmm.h>

#include <string>

struct _XDisplay;

class ServerInput
{
public:
    ServerInput();
    // The extension's library was found.
    bool Ready() const;

    // Button 1 pressed and released at the screen point; then the toolkit
    // runs for that long (0: not at all, the events still on their way).
    void Click(int x, int y, int runMilliseconds = 10);
    // Each character pressed and released, that many milliseconds apart.
    void Type(const std::string& text, int millisecondsPerKey);
    // The key pressed and released with Control held, as a shortcut is
    // typed; the toolkit does not run.
    void ControlKey(guint keyValue);

    // The key code of the key value at the keyboard's first level, or 0.
    static unsigned KeyCode(guint keyValue);

private:
    typedef int (*Motion)(_XDisplay*, int, int, int, unsigned long);
    typedef int (*Button)(_XDisplay*, unsigned, int, unsigned long);
    typedef int (*Key)(_XDisplay*, unsigned, int, unsigned long);

    Motion fMotion = nullptr;
    Button fButton = nullptr;
    Key fKey = nullptr;
};
