// The real program started as a separate process in a prepared working
// folder, on the suite's own X server: its standard output, its dialogs
// (answered from a script file), its windows and their pixels, its end.
#pragma once

#include <sys/types.h>

#include <string>
#include <vector>

#include "tests/support/KelmoraTestSupport.h"

// One dialog the program showed, from its dialog log.
struct ShownInProgram
{
    std::string kind;
    std::string title;
    std::string text;
    int response = 0;
};

// A top-level window of the program on the X server.
struct ProgramWindow
{
    unsigned long id = 0;
    std::string title;
    int x = 0, y = 0, width = 0, height = 0;
};

class ProgramRun
{
public:
    // A working folder holding the shipped Support folder, a
    // stand-in "uname" (kernel release "6.1.0-test", with a pre-built driver
    // module present) and a stand-in "ps" that lists what ListProcess adds.
    ProgramRun();
    // Kills a program still running and removes the folders.
    ~ProgramRun();
    ProgramRun(const ProgramRun&) = delete;
    ProgramRun& operator=(const ProgramRun&) = delete;

    const std::string& WorkingFolder() const { return fWork.Path(); }   // ends in "/"
    // The top-level folder the program is to find.
    std::string TopFolder() const { return fTopOutside.empty() ? fWork.Path() + fTopInWork : fTopOutside; }
    // The program's temporary folder: in the cache folder of its home (the
    // program runs without XDG_CACHE_HOME).
    std::string CacheFolder() const { return fHome.Path() + ".cache"; }
    std::string TempFolder() const { return CacheFolder() + "/kelmora/"; }
    // Takes the write permission from everything in the working folder (it
    // comes back at the end), as in an installation the user cannot write.
    void MakeInstallationReadOnly();
    // Every path below the working folder with its kind and size, one a line.
    std::string InstallationListing() const;
    // Lays the folder out as a development tree: the support files in
    // "Source/", the program started in "Source/Linux/project", which holds
    // a "Support" folder of its own that is not to be taken.
    void UseDevelopmentTree();
    // Starts the program in a folder of the working folder that holds no
    // "Support" folder: the program's own folder is to be taken.
    void UseFolderWithoutSupport();
    // The folder the program starts in, ending in "/".
    std::string StartFolder() const { return fWork.Path() + fStartInWork; }
    const std::string& HomeFolder() const { return fHome.Path(); }

    // The stand-in "ps -C name" lists one process of that name (more calls,
    // more processes).  The running program lists itself as "kelmora".
    void ListProcess(const std::string& name);
    // The argument vectors "ps" was run with, one "a|b|c|" line each.
    std::vector<std::string> PsCalls() const;
    // Responses the program's dialogs get, in order.
    void AnswerDialogs(const std::vector<int>& responses);

    // Starts the built program with the arguments.
    void Start(const std::vector<std::string>& arguments = {});
    pid_t Pid() const { return fPid; }
    // Waits up to the seconds for the program's end; its exit status, or
    // -1 when it was still running (then it is killed) or ended by a signal.
    int WaitForExit(int seconds);
    bool IsRunning();

    std::string Output() const;
    // Standard output, standard error and the dialog log, for failure reports.
    std::string Report() const;
    // Waits until the standard output holds the text.
    bool WaitForOutput(const std::string& text, int seconds) const;
    std::vector<ShownInProgram> Dialogs() const;
    // Waits until the dialog log holds at least that many entries.
    bool WaitForDialogs(size_t count, int seconds) const;

    // The program's top-level window whose title begins with the prefix,
    // once it is mapped and drawn.
    bool WaitForWindow(const std::string& titlePrefix, int seconds, ProgramWindow* window) const;
    // Pixels of the window (packed 0xRRGGBB, row by row) exactly equal to
    // the colour.
    size_t CountPixels(const ProgramWindow& window, unsigned long rgb) const;
    // Asks the window to close, as a window manager does.
    void Close(const ProgramWindow& window) const;

private:
    ::TempFolder fWork;
    ::TempFolder fHome;
    ::TempFolder fTools;
    pid_t fPid = -1;
    bool fReadOnly = false;
    std::string fTopInWork;
    std::string fStartInWork;
    std::string fTopOutside;
};

// Runs the main loop's share of the test process and sleeps a little.
void PauseMilliseconds(int milliseconds);
