// Long work on the main thread that runs the pending window-system events
// (a save, an auto-save, anything behind a progress window).  While any such
// work is under way no command starts: the menu manager, the main window's
// close and the canvas's keys and clicks ask IsWorkUnderWay first.
#pragma once

// True while at least one StWorkUnderWay lives.
bool IsWorkUnderWay();

// Marks the work under way for the guard's life; guards nest.
class StWorkUnderWay
{
public:
    StWorkUnderWay();
    ~StWorkUnderWay();
    StWorkUnderWay(const StWorkUnderWay&) = delete;
    StWorkUnderWay& operator=(const StWorkUnderWay&) = delete;
};
