// Seams at every place where the program waits for a person or the world:
// modal dialogs, the process exit, the clock, sleeping, the browser and the
// file system taking written bytes.
// The program runs with no hook set; tests install hooks to script answers.
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "core/foundation/cppstring.h"

// What a modal dialog shows.  The kind names the dialog: "MessageBox", "YesNo",
// "OKCancel", "YesNoCancel", "Custom", "AppError", or a dialog's class name.
struct GShownDialog
{
    cppstring kind;
    cppstring title;
    cppstring text;
    std::vector<cppstring> buttons;
    cppstring detail;   // the error report's path for "AppError"
};

// Answers a dialog in place of the person: returns the toolkit response the
// dialog would have ended with (e.g. -8 Yes, -9 No, -5 OK, -6 Cancel,
// -4 closed by the window manager, or a button's own response).
typedef std::function<int(const GShownDialog&)> GDialogAnswerHook;
void SetDialogAnswerHook(GDialogAnswerHook hook);
// When a hook is set: asks it and returns true with its response.
bool AnswerDialogByHook(const GShownDialog& shown, int* response);

// A message box asked for in a process without a main window.  With no hook
// its message goes to standard error and the assertion ends the process; a
// headless host that answers message boxes itself (the fuzz targets) sets
// one, which logs and answers the box.
void SetHeadlessMessageHook(GDialogAnswerHook hook);
// When a hook is set: asks it and returns true with its response.
bool AnswerHeadlessMessageByHook(const GShownDialog& shown, int* response);

// The dialogs that reached a seam (answered by a hook or a script, or
// refused as below), while a log is kept: tests keep one to see every
// dialog they met.  The answering functions below log what they answer.
void KeepShownDialogLog(bool keep);
void LogShownDialog(const GShownDialog& shown);
std::vector<GShownDialog> GetShownDialogLog();
void ClearShownDialogLog();

// A dialog about to wait for a person (its real run) with no answer
// scripted.  The running program sets no hook: the person answers.  A test
// process sets one that fails the test and answers at once in the person's
// place, so no test ever waits for a person.
typedef std::function<int(const GShownDialog&)> GUnansweredDialogHook;
void SetUnansweredDialogHook(GUnansweredDialogHook hook);
// When a hook is set: logs the dialog, asks the hook and returns true with
// its response; the caller then does not run the dialog.
bool AnswerUnansweredDialogByHook(const GShownDialog& shown, int* response);

// Ends the process (exit handlers run).  Tests may replace it, e.g. by one
// that throws, to see where the program would have ended.
typedef std::function<void(int)> GProcessExitHook;
void SetProcessExitHook(GProcessExitHook hook);
[[noreturn]] void OSExitProcess(int status);

// The wall clock in microseconds since 1970-01-01 UTC.
typedef std::function<int64_t()> GClockHook;
void SetClockHook(GClockHook hook);
int64_t GetClockMicroseconds();
// True while a clock hook is set: timers then follow that clock.
bool HasClockHook();

// Sleeping; a hook receives the milliseconds instead.
typedef std::function<void(int)> GSleepHook;
void SetSleepHook(GSleepHook hook);
// When a hook is set: hands it the milliseconds and returns true.
bool SleepByHook(int milliseconds);

// The pauses of a thread that waits for another (OSYieldMilliseconds: for a
// lock, for a thread's end); a hook receives the milliseconds instead.
// They never go through the sleep hook: a test clock does not move with
// them.
void SetYieldHook(GSleepHook hook);
// When a hook is set: hands it the milliseconds and returns true.
bool YieldByHook(int milliseconds);

// A thread that waits for another to end or to decide something holds one
// of these while it waits: such a wait measures no time.  While one is
// held, a test clock on which threads sleep lets their sleeps return
// without waiting for the test, moving the clock no further than the
// awaited thread's own waits need (none, or a wait for readings measured
// on the clock), so the awaited thread gets on and a wait for it never
// waits for the clock.
class StThreadWait
{
public:
    StThreadWait();
    ~StThreadWait();
    StThreadWait(const StThreadWait&) = delete;
    StThreadWait& operator=(const StThreadWait&) = delete;
};
bool IsThreadWaitUnderWay();

// The display bell; a hook hears each ring instead.
typedef std::function<void()> GBeepHook;
void SetBeepHook(GBeepHook hook);
// When a hook is set: calls it and returns true.
bool BeepByHook();

// Opening a URL or a file in the browser; a hook receives it instead and
// returns the process ID it pretends to have started.
typedef std::function<int(const cppstring&)> GOpenURLHook;
void SetOpenURLHook(GOpenURLHook hook);
bool OpenURLByHook(const cppstring& url, int* pid);

// The path a file chooser ends with when the dialog-answer hook answers it.
// Such a chooser is shown as kind "FileChooser": title its title, detail the
// folder it starts in, text the name it offers (save) or its filter names,
// one a line (open); buttons its button labels.
typedef std::function<cppstring(const GShownDialog&)> GChosenPathHook;
void SetChosenPathHook(GChosenPathHook hook);
// When a hook is set: asks it and returns true with its path.
bool ChosenPathByHook(const GShownDialog& shown, cppstring* path);

// Random whole numbers from 0 to 2147483647, the C library's rand (seeded
// once by the application object); a hook gives them instead.
typedef std::function<int32_t()> GRandomHook;
void SetRandomHook(GRandomHook hook);
int32_t GetRandomNumber();

// Whether the current page can draw now (OSCanUpdateUI); live and replay
// updates announce new rows only then.  A hook answers instead.
typedef std::function<bool()> GCanUpdateUIHook;
void SetCanUpdateUIHook(GCanUpdateUIHook hook);
// When a hook is set: asks it and returns true with its answer.
bool CanUpdateUIByHook(bool* canUpdate);

// The file system taking the bytes of a file being written: a hook may refuse
// a write, as a full disk would.  It receives the number of bytes of each
// write, and 0 when the file is closed (the last buffered bytes and, for a
// compressed file, its trailer); false fails that write.
typedef std::function<bool(size_t bytes)> GFileWriteHook;
void SetFileWriteHook(GFileWriteHook hook);
// True when no hook is set or the hook lets the write go on.
bool FileWriteAllowedByHook(size_t bytes);

// The file system handing over the bytes of a file being read: a hook may
// refuse a read, as a failing disk or a stick pulled out would.  It receives
// the number of bytes asked for; false fails that read.
typedef std::function<bool(size_t bytes)> GFileReadHook;
void SetFileReadHook(GFileReadHook hook);
// True when no hook is set or the hook lets the read go on.
bool FileReadAllowedByHook(size_t bytes);

// The file system's answer to whether the user may write a file, or make one
// in a folder: a hook may answer in its place, as permissions that bind every
// user would (none binds the superuser).  It receives the path and returns 0
// (allowed), an errno value (refused), or -1 to leave the answer to the system.
typedef std::function<int(const std::string& path)> GWriteAccessHook;
void SetWriteAccessHook(GWriteAccessHook hook);
// When a hook is set and answers: true with its answer (0 or an errno value).
bool WriteAccessByHook(const std::string& path, int* error);

// A print job as the print commands hand it to the toolkit's print dialog:
// its kind, "Pages" (the document's pages), "Graphs" or "Table", and the IDs
// of the pages, graphs or the table it prints, in printing order.
struct GPrintJob
{
    cppstring kind;
    std::vector<uint32_t> objectIDs;
};
// A hook receives each print job in place of the print dialog and the run.
typedef std::function<void(const GPrintJob&)> GPrintJobHook;
void SetPrintJobHook(GPrintJobHook hook);
// When a hook is set: hands it the job and returns true.
bool PrintJobByHook(const GPrintJob& job);

// An external command run to its end, from an argument vector (never through
// a shell; the first argument is looked up on the program search path).
struct GCommandResult
{
    bool started = false;   // false: the command could not be started
    int status = -1;        // its exit status
    std::string out;        // what it wrote to standard output
    std::string err;        // and to standard error
};
// A hook receives the argument vector instead and answers for the command.
typedef std::function<GCommandResult(const std::vector<std::string>& argv)> GRunCommandHook;
void SetRunCommandHook(GRunCommandHook hook);
// Runs the command synchronously (main thread); asks the hook when one is set.
GCommandResult RunCommandSync(const std::vector<std::string>& argv);
// When a hook is set: asks it and returns true with its answer.
bool RunCommandByHook(const std::vector<std::string>& argv, GCommandResult* result);
