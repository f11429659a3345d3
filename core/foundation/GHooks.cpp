/*
 * Keeps one replaceable std::function per outside effect and lets callers ask it before the real
 * thing happens. All slots and the dialog log share one mutex: setters store under it, and askers
 * copy the hook under it, then call the copy with the mutex free. Apart from the file read and
 * write askers, which return permission, a ByHook function returns whether a hook answered, and
 * false leaves the work to its caller. Process exit, clock and random numbers have their fallback
 * here.
 */
#include "core/foundation/GHooks.h"
#include "core/foundation/GKernelRelease.h"

#include <atomic>
#include <cstdlib>
#include <mutex>
#include <sys/time.h>

namespace
{
std::mutex gHookMutex;
GDialogAnswerHook gDialogHook;
GDialogAnswerHook gHeadlessMessageHook;
GProcessExitHook gExitHook;
GClockHook gClockHook;
GSleepHook gSleepHook;
GOpenURLHook gOpenURLHook;
GBeepHook gBeepHook;
GChosenPathHook gChosenPathHook;
GRandomHook gRandomHook;
GCanUpdateUIHook gCanUpdateUIHook;
GFileWriteHook gFileWriteHook;
GWriteAccessHook gWriteAccessHook;
GFileReadHook gFileReadHook;
GPrintJobHook gPrintJobHook;
GRunCommandHook gRunCommandHook;
GKernelReleaseHook gKernelReleaseHook;
GSleepHook gYieldHook;
GUnansweredDialogHook gUnansweredDialogHook;
// Off at first, so LogShownDialog stores nothing and the log cannot grow until KeepShownDialogLog
// turns it on.
bool gKeepDialogLog = false;
std::vector<GShownDialog> gDialogLog;
// Writes ask the hook only while one is set.
std::atomic<bool> gHaveFileWriteHook{false};
std::atomic<bool> gHaveFileReadHook{false};

// Returns a copy so that the hook runs with the mutex free. std::mutex is not recursive, so a hook
// called under the lock would deadlock as soon as it logged a dialog or set another hook. A copy
// taken just before a setter runs may still be called afterwards.
template <class Hook> Hook CopyHook(const Hook& hook)
{
    std::lock_guard<std::mutex> lock(gHookMutex);
    return hook;
}
// An empty hook clears the slot, which brings back the behaviour without a hook.
template <class Hook> void StoreHook(Hook& slot, Hook hook)
{
    std::lock_guard<std::mutex> lock(gHookMutex);
    slot = std::move(hook);
}
}

void SetDialogAnswerHook(GDialogAnswerHook hook) { StoreHook(gDialogHook, std::move(hook)); }

void KeepShownDialogLog(bool keep)
{
    std::lock_guard<std::mutex> lock(gHookMutex);
    gKeepDialogLog = keep;
    if (!keep)
        gDialogLog.clear();
}

void LogShownDialog(const GShownDialog& shown)
{
    std::lock_guard<std::mutex> lock(gHookMutex);
    if (gKeepDialogLog)
        gDialogLog.push_back(shown);
}

std::vector<GShownDialog> GetShownDialogLog()
{
    std::lock_guard<std::mutex> lock(gHookMutex);
    return gDialogLog;
}

void ClearShownDialogLog()
{
    std::lock_guard<std::mutex> lock(gHookMutex);
    gDialogLog.clear();
}

void SetUnansweredDialogHook(GUnansweredDialogHook hook) { StoreHook(gUnansweredDialogHook, std::move(hook)); }

bool AnswerUnansweredDialogByHook(const GShownDialog& shown, int* response)
{
    GUnansweredDialogHook hook = CopyHook(gUnansweredDialogHook);
    if (!hook)
        return false;
    // Logging comes before the call, so the dialog is in the log even when the hook throws, and a
    // dialog met inside the hook is listed after this one.
    LogShownDialog(shown);
    const int answer = hook(shown);
    if (response)
        *response = answer;
    return true;
}

namespace
{
// The stored hook, when set, logs and answers the dialog.
bool AnswerByStoredHook(const GDialogAnswerHook& stored, const GShownDialog& shown, int* response)
{
    // stored refers to the global slot itself, so it is read only here, under the lock; the rest
    // uses the copy.
    GDialogAnswerHook hook = CopyHook(stored);
    if (!hook)
        return false;
    LogShownDialog(shown);
    const int answer = hook(shown);
    if (response)
        *response = answer;
    return true;
}
}   // namespace

bool AnswerDialogByHook(const GShownDialog& shown, int* response)
{
    return AnswerByStoredHook(gDialogHook, shown, response);
}

void SetHeadlessMessageHook(GDialogAnswerHook hook) { StoreHook(gHeadlessMessageHook, std::move(hook)); }

bool AnswerHeadlessMessageByHook(const GShownDialog& shown, int* response)
{
    return AnswerByStoredHook(gHeadlessMessageHook, shown, response);
}

void SetProcessExitHook(GProcessExitHook hook) { StoreHook(gExitHook, std::move(hook)); }

void OSExitProcess(int status)
{
    GProcessExitHook hook = CopyHook(gExitHook);
    // A hook that returns does not stop the exit: std::exit still runs, as [[noreturn]] demands.
    // Only a hook that throws, or otherwise does not return, prevents it.
    if (hook)
        hook(status);
    std::exit(status);
}

void SetClockHook(GClockHook hook) { StoreHook(gClockHook, std::move(hook)); }

bool HasClockHook() { return bool(CopyHook(gClockHook)); }

int64_t GetClockMicroseconds()
{
    GClockHook hook = CopyHook(gClockHook);
    if (hook)
        return hook();
    struct timeval tv;
    gettimeofday(&tv, nullptr);
    // Widening tv_sec first makes the product 64-bit; 2 seconds and 5 microseconds give 2000005.
    return int64_t(tv.tv_sec) * 1000000 + tv.tv_usec;
}

void SetSleepHook(GSleepHook hook) { StoreHook(gSleepHook, std::move(hook)); }

// The sleep itself is OSSleepMilliseconds (platform utilities), which asks this.
bool SleepByHook(int milliseconds)
{
    GSleepHook hook = CopyHook(gSleepHook);
    if (!hook)
        return false;
    hook(milliseconds);
    return true;
}

void SetYieldHook(GSleepHook hook) { StoreHook(gYieldHook, std::move(hook)); }

bool YieldByHook(int milliseconds)
{
    GSleepHook hook = CopyHook(gYieldHook);
    if (!hook)
        return false;
    hook(milliseconds);
    return true;
}

namespace
{
// A count, not a flag, because guards in several threads may overlap: with two held, the end of
// one leaves 1 and a wait is still under way.
std::atomic<int> gThreadWaits{0};
}

StThreadWait::StThreadWait() { ++gThreadWaits; }

StThreadWait::~StThreadWait() { --gThreadWaits; }

bool IsThreadWaitUnderWay() { return gThreadWaits.load() > 0; }

void SetBeepHook(GBeepHook hook) { StoreHook(gBeepHook, std::move(hook)); }

bool BeepByHook()
{
    GBeepHook hook = CopyHook(gBeepHook);
    if (!hook)
        return false;
    hook();
    return true;
}

void SetOpenURLHook(GOpenURLHook hook) { StoreHook(gOpenURLHook, std::move(hook)); }

bool OpenURLByHook(const cppstring& url, int* pid)
{
    GOpenURLHook hook = CopyHook(gOpenURLHook);
    if (!hook)
        return false;
    int answer = hook(url);
    if (pid)
        *pid = answer;
    return true;
}

void SetChosenPathHook(GChosenPathHook hook) { StoreHook(gChosenPathHook, std::move(hook)); }

bool ChosenPathByHook(const GShownDialog& shown, cppstring* path)
{
    GChosenPathHook hook = CopyHook(gChosenPathHook);
    if (!hook)
        return false;
    cppstring answer = hook(shown);
    if (path)
        *path = answer;
    return true;
}

void SetRandomHook(GRandomHook hook) { StoreHook(gRandomHook, std::move(hook)); }

int32_t GetRandomNumber()
{
    GRandomHook hook = CopyHook(gRandomHook);
    if (hook)
        return hook();
    return int32_t(std::rand());
}

void SetCanUpdateUIHook(GCanUpdateUIHook hook) { StoreHook(gCanUpdateUIHook, std::move(hook)); }

bool CanUpdateUIByHook(bool* canUpdate)
{
    GCanUpdateUIHook hook = CopyHook(gCanUpdateUIHook);
    if (!hook)
        return false;
    bool answer = hook();
    if (canUpdate)
        *canUpdate = answer;
    return true;
}

void SetFileWriteHook(GFileWriteHook hook)
{
    // Tested before the move, since a moved-from std::function is left in an unspecified state.
    const bool have = bool(hook);
    StoreHook(gFileWriteHook, std::move(hook));
    // The flag follows the slot, so when a first hook is installed, a thread that sees true finds
    // it stored.
    gHaveFileWriteHook = have;
}

bool FileWriteAllowedByHook(size_t bytes)
{
    // Spares each write the mutex and the copy while no hook is set.
    if (!gHaveFileWriteHook)
        return true;
    GFileWriteHook hook = CopyHook(gFileWriteHook);
    // The slot may have been emptied since the flag was read; the write is then allowed.
    return !hook || hook(bytes);
}

void SetFileReadHook(GFileReadHook hook)
{
    const bool have = bool(hook);
    StoreHook(gFileReadHook, std::move(hook));
    gHaveFileReadHook = have;
}

bool FileReadAllowedByHook(size_t bytes)
{
    if (!gHaveFileReadHook)
        return true;
    GFileReadHook hook = CopyHook(gFileReadHook);
    return !hook || hook(bytes);
}

void SetWriteAccessHook(GWriteAccessHook hook) { StoreHook(gWriteAccessHook, std::move(hook)); }

bool WriteAccessByHook(const std::string& path, int* error)
{
    GWriteAccessHook hook = CopyHook(gWriteAccessHook);
    if (!hook)
        return false;
    const int answer = hook(path);
    // A negative answer counts as no answer: false, with *error untouched. Otherwise true means
    // answered, not permitted: 0 gives true with *error 0, and EACCES gives true with *error
    // EACCES.
    if (answer < 0)
        return false;
    if (error != nullptr)
        *error = answer;
    return true;
}

void SetPrintJobHook(GPrintJobHook hook) { StoreHook(gPrintJobHook, std::move(hook)); }

bool PrintJobByHook(const GPrintJob& job)
{
    GPrintJobHook hook = CopyHook(gPrintJobHook);
    if (!hook)
        return false;
    hook(job);
    return true;
}

void SetRunCommandHook(GRunCommandHook hook) { StoreHook(gRunCommandHook, std::move(hook)); }

bool RunCommandByHook(const std::vector<std::string>& argv, GCommandResult* result)
{
    GRunCommandHook hook = CopyHook(gRunCommandHook);
    if (!hook)
        return false;
    GCommandResult answer = hook(argv);
    if (result)
        *result = std::move(answer);
    return true;
}

void SetKernelReleaseHook(GKernelReleaseHook hook) { StoreHook(gKernelReleaseHook, std::move(hook)); }

bool KernelReleaseByHook(std::string* release, bool* ok)
{
    GKernelReleaseHook hook = CopyHook(gKernelReleaseHook);
    if (!hook)
        return false;
    std::string answer;
    const bool answered = hook(&answer);
    // After a failed answer the release comes back empty, whatever the hook wrote. The function
    // still returns true, and the failure shows only in *ok.
    if (release)
        *release = answered ? answer : std::string();
    if (ok)
        *ok = answered;
    return true;
}
