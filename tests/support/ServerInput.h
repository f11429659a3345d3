// Pointer and keys made by the X server's test extension, as a mouse and a
// keyboard make them: they reach whatever window is under the pointer or
// has the keyboard focus, as a person's do.
#pragma once

#include <string>

#include "core/platform/linux/GGLib.h"
#include <gtkmm.h>

class ServerInput
{
public:
    ServerInput();
    // False when the server's test extension is missing.
    bool Ready() const;

    // The pointer moved to the screen point.
    void MoveTo(int x, int y);
    // Button 1 pressed and released at the screen point.
    void Click(int x, int y);
    // Each character pressed and released, that many milliseconds apart.
    void Type(const std::string& text, int millisecondsPerKey);
    // One key (a key value such as GDK_Return) pressed and released.
    void Press(guint keyValue, int milliseconds = 60);

private:
    typedef int (*Motion)(void*, int, int, int, unsigned long);
    typedef int (*Button)(void*, unsigned, int, unsigned long);
    typedef int (*Key)(void*, unsigned, int, unsigned long);

    Motion fMotion = nullptr;
    Button fButton = nullptr;
    Key fKey = nullptr;
};
