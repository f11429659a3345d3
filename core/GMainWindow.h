// The portable half of the main window (object 7).
#pragma once

#include <cstdint>

#include "GRect.h"
#include "GStdObject.h"

class GDataBrowser;
class GReplayWindow;
class LXMainWindow;

class GMainWindow : public GStdObject
{
public:
    // The singleton of type 7; its parent is the application object.
    // Owns the data browser and the replay window, made here.
    explicit GMainWindow(GStdObject* parent);
    ~GMainWindow() override;

    // 57 and the data messages (117, 118, 120, 121, 172, 174, 581) go to the
    // data browser, the replay messages (173, 175, 177, 178, 180) to the
    // replay window; any other is offered to every child, then the browser,
    // then the replay window, then the object base.
    int Message(int message, void* data) override;

    GDataBrowser* GetDataBrowser() const { return fDataBrowser; }
    GReplayWindow* GetReplayWindow() const { return fReplayWindow; }

    // Offset in pixels given to the next new interface window.
    int32_t GetCascadeOffset() const { return fCascadeOffset; }
    void SetCascadeOffset(int32_t offset) { fCascadeOffset = offset; }

    // --- Platform half (GMainWindow_Linux.cpp) ---
    // The page area in pixels; empty while the page has no window.
    GRealRect OSGetPageArea() const;
    // Called after every page was fitted to the window; nothing here.
    void OSUseEntireWindowDone();
    // Around long work: the page canvas ignores the mouse until every stop
    // has been followed by a start.  Nothing without a toolkit window.
    void OSStopMouseMessages();
    void OSStartMouseMessages();
    // Stores the toolkit main window (the process-wide one).
    void SetPlatformWindow();
    LXMainWindow* GetPlatformWindow() const { return fPlatformWindow; }
    // Shows the toolkit main window, which must exist.
    void OSShow();

private:
    GDataBrowser* fDataBrowser = nullptr;
    GReplayWindow* fReplayWindow = nullptr;
    LXMainWindow* fPlatformWindow = nullptr;
    int32_t fCascadeOffset = 0;
};
