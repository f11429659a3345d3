/*
 * Turns an ending signal, which can interrupt any code, into ordinary work on the main loop. The
 * handler only arms an alarm and passes the signal's number through the pipe; a high-priority
 * watch on the read end takes the number and makes the first attempt to end. A timer repeats the
 * attempt while the application object declines. The pipe and the caught flag are shared at file
 * level because a signal handler gets no object to work on.
 */
#include "gui/shell/LXTerminationSignals.h"

#include <atomic>
#include <cerrno>
#include <csignal>
#include <cstdio>
#include <fcntl.h>
#include <string>
#include <unistd.h>

#include "core/app/GApplicationBrain.h"
#include "core/foundation/GTrace.h"

namespace
{
const int kSignals[] = {SIGTERM, SIGHUP};
// A main thread that does not reach its loop in this time is ended anyway.
constexpr unsigned kAlarmSeconds = 15;
constexpr unsigned kRetryMilliseconds = 100;

// The pipe from the handler to the main loop: read end, write end.
int gPipe[2] = {-1, -1};
volatile sig_atomic_t gCaught = 0;
std::atomic<void (*)()> gEndingAction{nullptr};
}   // namespace

LXTerminationSignals::LXTerminationSignals()
{
    // Non-blocking matters at both ends: the handler cannot hang on a full pipe, and the reading
    // loop stops once the pipe is empty.
    if (pipe2(gPipe, O_CLOEXEC | O_NONBLOCK) != 0)
    {
        gPipe[0] = gPipe[1] = -1;
        Trace(L"No pipe for the ending signals: they end the program without an auto-save.", "LXTerminationSignals",
              "LXTerminationSignals", __LINE__);
        return;
    }
    fWatch = Glib::signal_io().connect(sigc::mem_fun(*this, &LXTerminationSignals::OnPipeReadable), gPipe[0],
                                       Glib::IO_IN, Glib::PRIORITY_HIGH);
    // An ignored SIGALRM can be inherited from the parent process and would make the alarm
    // useless.
    std::signal(SIGALRM, SIG_DFL);
    struct sigaction action = {};
    action.sa_handler = &LXTerminationSignals::OnSignal;
    sigemptyset(&action.sa_mask);
    action.sa_flags = SA_RESTART;
    for (int signal : kSignals)
        sigaction(signal, &action, nullptr);
}

LXTerminationSignals::~LXTerminationSignals()
{
    // Default handling returns before the pipe closes, so the handler cannot write to a closed or
    // reused descriptor.
    for (int signal : kSignals)
        std::signal(signal, SIG_DFL);
    fWatch.disconnect();
    fRetry.disconnect();
    for (int& end : gPipe)
    {
        if (end >= 0)
            close(end);
        end = -1;
    }
}

void LXTerminationSignals::OnSignal(int signal)
{
    // The interrupted code may be about to test errno, which write can change.
    const int saved = errno;
    // Only the first signal arms the alarm; another call would start the 15 seconds afresh.
    if (gCaught == 0)
    {
        gCaught = 1;
        alarm(kAlarmSeconds);
    }
    const unsigned char number = static_cast<unsigned char>(signal);
    if (gPipe[1] >= 0)
        (void)write(gPipe[1], &number, 1);
    errno = saved;
}

bool LXTerminationSignals::OnPipeReadable(Glib::IOCondition)
{
    unsigned char number = 0;
    // Emptying the pipe keeps the watch from firing again at once. The first number wins: SIGHUP
    // followed by SIGTERM ends by SIGHUP.
    while (read(gPipe[0], &number, 1) == 1)
        if (fSignal == 0)
            fSignal = number;
    if (fSignal != 0 && !fRetry.connected() && !fEnding)
    {
        TryToEnd();
        // A save was under way: the end waits for it.
        fRetry = Glib::signal_timeout().connect(sigc::mem_fun(*this, &LXTerminationSignals::TryToEnd),
                                                kRetryMilliseconds);
    }
    return true;
}

bool LXTerminationSignals::TryToEnd()
{
    // The auto-save's progress window runs this loop's handlers too.
    if (fEnding)
        return true;
    fEnding = true;
    GApplicationBrain* brain = GetAppBrain();
    if (brain == nullptr || brain->AutoSaveBeforeEnding())
        EndBySignal();
    fEnding = false;
    // True keeps the retry timer running.
    return true;
}

void LXTerminationSignals::SetEndingAction(void (*action)()) { gEndingAction = action; }

void LXTerminationSignals::EndBySignal()
{
    Trace(L"Ended by signal " + std::to_wstring(fSignal) + L".", "LXTerminationSignals", "EndBySignal", __LINE__);
    if (void (*action)() = gEndingAction.load())
        action();
    std::fflush(nullptr);
    // With the default action back, raise ends the process so that its parent sees the signal. The
    // exit below is reached only if that fails, for instance with a blocked signal; SIGTERM (15)
    // then gives 143.
    std::signal(fSignal, SIG_DFL);
    std::raise(fSignal);
    _exit(128 + fSignal);
}
