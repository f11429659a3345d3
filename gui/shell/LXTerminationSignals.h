// SIGTERM and SIGHUP (a logout, a shutdown) end the program at once, without
// a question: the handler only writes the signal's number to a pipe; the
// main loop, nested loops of dialogs and progress windows included, reads
// it, has unsaved work auto-saved for the next start to recover, and ends
// the process by the same signal.  A main thread that does not come back to
// its loop is ended by an alarm a little later.
#pragma once

#include "core/platform/linux/GGLib.h"
#include <gtkmm.h>

class LXTerminationSignals
{
public:
    // Catches the signals for the object's life.
    LXTerminationSignals();
    ~LXTerminationSignals();
    LXTerminationSignals(const LXTerminationSignals&) = delete;
    LXTerminationSignals& operator=(const LXTerminationSignals&) = delete;

    // Run just before the process ends by a signal (exit handlers do not
    // run then); one action, a later one replaces it.
    static void SetEndingAction(void (*action)());

private:
    static void OnSignal(int signal);
    bool OnPipeReadable(Glib::IOCondition condition);
    // Ends the process unless a save is under way; true: try again later.
    bool TryToEnd();
    [[noreturn]] void EndBySignal();

    sigc::connection fWatch;
    sigc::connection fRetry;
    int fSignal = 0;
    bool fEnding = false;
};
