// The toolkit base of every interface window: a tool window that knows the
// portable interface object which made it, and is refreshed before it is
// shown, so it never shows stale contents.
#pragma once

#include "gui/dialogs/LXUtilityWindow.h"

class GColumn;
class GMBLInterface;
class GMBLSensor;
class GUtilityWindow;

class LXInterfaceWindow : public LXUtilityWindow
{
public:
    // Hidden, without controls; the owner is not owned.
    explicit LXInterfaceWindow(GMBLInterface* owner);
    ~LXInterfaceWindow() override;

    // Refreshes the controls first, then shows the window.
    void ShowWindow() override;

    // The interface object that made the window.
    GMBLInterface* GetOwner() const;

    // Between runs a motion detector reads only when the preference allows
    // it: its column's value is then the last collected one, not live.
    static bool MotionReadingsOff(const GMBLSensor* sensor, GColumn* column, bool collecting);

private:
    GUtilityWindow* fOwner;
};
