// The real program started as a separate process in a prepared working
// folder, on the suite's own X server: its standard output, its dialogs
// (answered from a script file), its windows and their pixels, its end.
#pragma once

#include <sys/types.h>

#include <gtest/gtest.h>

#include <climits>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "core/foundation/GRect.h"
#include "core/resources/GColor.h"
#include "tests/support/KelmoraTestSupport.h"

class GColumn;
class GDataWorld;
class GDocument;
class GPage;
class GUITable;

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

// A response of ProgramRun::AnswerDialogs: the dialog waits for the person.
constexpr int kByThePerson = INT_MIN;

class ProgramRun
{
public:
    // An installation of its own (a copy of the built program beside the
    // shipped support files, with a pre-built driver module for the
    // kernel release "6.1.0-test"), an empty working folder to start it
    // in, that kernel release given by KELMORA_TEST_KERNEL_RELEASE and a
    // stand-in "ps" that records its calls.
    // The program runs in a login session of its own: a runtime folder
    // (XDG_RUNTIME_DIR) of the run's and the session "program-test".
    ProgramRun();
    // Kills a program still running and removes the folders.
    ~ProgramRun();
    ProgramRun(const ProgramRun&) = delete;
    ProgramRun& operator=(const ProgramRun&) = delete;

    // The folder the program starts in, ending in "/".
    const std::string& WorkingFolder() const { return fStart.Path(); }
    const std::string& StartFolder() const { return fStart.Path(); }
    // The installation: the top-level folder the program is to find.
    const std::string& TopFolder() const { return fWork.Path(); }
    // Stand-in programs found first on the program's search path.
    const std::string& ToolsFolder() const { return fTools.Path(); }
    // The program's temporary folder: in the cache folder of its home (the
    // program runs without XDG_CACHE_HOME).
    std::string CacheFolder() const { return fHome.Path() + ".cache"; }
    std::string TempFolder() const { return CacheFolder() + "/kelmora/"; }
    // Takes the write permission from everything in the installation (it
    // comes back at the end), as in an installation the user cannot write.
    void MakeInstallationReadOnly();
    // Every path below the installation with its kind and size, one a line.
    std::string InstallationListing() const;
    const std::string& HomeFolder() const { return fHomeShared.empty() ? fHome.Path() : fHomeShared; }
    // A "NAME=value" the program's environment gets besides its own.
    void AddVariable(const std::string& assignment);

    // The user's runtime folder the program is given (ends in "/"); empty:
    // none.
    const std::string& RuntimeFolder() const { return fRuntimePath; }
    // The program is given no runtime folder.
    void UseNoRuntimeFolder() { fRuntimePath.clear(); }
    // The login session the program runs in (XDG_SESSION_ID).
    void SetSession(const std::string& session) { fSession = session; }
    // The same user's same session as the other run: its runtime folder,
    // session and home folder.
    void ShareSessionOf(const ProgramRun& other);

    // The argument vectors "ps" was run with, one "a|b|c|" line each.
    std::vector<std::string> PsCalls() const;
    // Responses the program's dialogs get, in order; kByThePerson leaves
    // its dialog shown, waiting for input, and logs the answer it gets.
    void AnswerDialogs(const std::vector<int>& responses);

    // Starts the built program with the arguments.
    void Start(const std::vector<std::string>& arguments = {});
    // Starts it on the document with the dialogs' responses, and waits for
    // its window whose title begins with the prefix.
    bool StartOnDocument(const std::string& path, const std::vector<int>& responses,
                         const std::string& titlePrefix, ProgramWindow* window);
    pid_t Pid() const { return fPid; }

    // The waits below wait for what they name, however long a loaded
    // machine takes for it, and end early only when the program has ended
    // (or was never started); a program that hangs is ended by the suite's
    // time-out, and a long wait leaves notes on standard error meanwhile.
    // Looks until ready() holds, first at once, then every few
    // milliseconds; false when the program ended first and ready() does
    // not hold after it.
    bool Until(const std::function<bool()>& ready) const;
    // True once the program has ended (it is left to be waited for).
    bool HasEnded() const;
    // Waits for the program's end; its exit status, or -1 when it ended by
    // a signal or there was no program.
    int WaitForExit();
    // Waits for the program's end and gives its wait status; false when
    // there was no program.
    bool WaitForEnd(int* status);
    bool IsRunning();

    std::string Output() const;
    // Standard output, standard error and the dialog log, for failure reports.
    std::string Report() const;
    // Waits until the standard output holds the text.
    bool WaitForOutput(const std::string& text) const;
    std::vector<ShownInProgram> Dialogs() const;
    // Waits until the dialog log holds at least that many entries.
    bool WaitForDialogs(size_t count) const;

    // The program's top-level window whose title begins with the prefix,
    // once it is mapped.
    bool WaitForWindow(const std::string& titlePrefix, ProgramWindow* window) const;
    // The same, looked for once.
    bool FindWindow(const std::string& titlePrefix, ProgramWindow* window) const;
    // The program's mapped top-level windows now.
    std::vector<ProgramWindow> Windows() const;
    // A mapped top-level window of the program that is none of those given
    // (a menu that opened, a dialog), once it is there.
    bool WaitForNewWindow(const std::vector<ProgramWindow>& before, ProgramWindow* found) const;
    // Pixels of the window (packed 0xRRGGBB, row by row) exactly equal to
    // the colour.
    size_t CountPixels(const ProgramWindow& window, unsigned long rgb) const;
    // Asks the window to close, as a window manager does.
    void Close(const ProgramWindow& window) const;

private:
    ::TempFolder fWork;
    ::TempFolder fStart;
    ::TempFolder fHome;
    ::TempFolder fTools;
    ::TempFolder fRuntime;
    std::string fRuntimePath;
    std::string fSession = "program-test";
    std::string fHomeShared;
    pid_t fPid = -1;
    bool fReadOnly = false;
    std::vector<std::string> fVariables;
};

// Sleeps that long: only where a test shows that something does not happen.
void PauseMilliseconds(int milliseconds);
// Looks until ready() holds, first at once, then every few milliseconds,
// while going() holds: false when going() stopped holding first and
// ready() does not hold after it.  No clock bounds the wait; each time it
// passes another two minutes, a note on standard error names the test and
// gives what() (what is awaited, what the awaited process did so far), so
// that a wait the suite's time-out ends leaves its story in the log.
bool PollUntil(const std::function<bool()>& ready, const std::function<bool()>& going,
               const std::function<std::string()>& what);
// True once the child process has ended (it is left to be waited for).
bool ChildHasEnded(pid_t child);
// The process's state (R running, S sleeping, D waiting for the disk, T
// stopped ...) and the processor time it has used, for the notes of a wait.
std::string ProcessState(pid_t pid);

// A test of the running program: the strings of the top-level folder and
// the program's run.
class ProgramTest : public ::testing::Test
{
protected:
    ProgramTest() : fStrings(TestTopLevelFolder()) {}

    ScopedTopLevelFolder fStrings;
    ProgramRun fRun;
};

// Pointer and keyboard of the X server's test extension, and clicks sent
// as events.  Key symbols are X key symbols.
class ProgramInput
{
public:
    ProgramInput();
    ~ProgramInput();
    ProgramInput(const ProgramInput&) = delete;
    ProgramInput& operator=(const ProgramInput&) = delete;

    // The display and the test extension's key, button and motion events.
    bool Ready() const;
    // Each of the following waits until the program has handled what it
    // sent (WaitUntilHandled), on the top-level window it names or, for the
    // keys, the one input was last aimed at.
    // The pointer onto the window's point; the focus follows the pointer.
    void MoveTo(const ProgramWindow& window, int x, int y);
    // Button 1 pressed and released at the window's point, as a mouse does.
    void Click(const ProgramWindow& window, int x, int y);
    // Button 1 pressed and released as events sent to the innermost window
    // at the point of the top-level window.
    void SendClick(unsigned long topLevel, int x, int y);
    // The keyboard focus to the window.
    void Focus(unsigned long window);
    // The key pressed and released with the modifiers held; not waited on
    // when told so (the events still reach the server).
    void Press(unsigned long symbol, bool control = false, bool shift = false, bool waitUntilHandled = true);
    // The key pressed and released with Alt held (a menu's mnemonic); not
    // waited on when told so (a dialog the key closes).
    void PressWithAlt(unsigned long symbol, bool waitUntilHandled = true);
    void Type(const std::string& digits);
    // The focus to the top-level window under the point of the window,
    // then the key; false without the test extension.
    bool Key(unsigned long topLevel, int x, int y, unsigned long symbol);
    // Waits until the program has dispatched every event the X server sent
    // it before the call: the top-level window answers a ping, which the
    // toolkit reads only after the events queued before it; false when the
    // window is gone first (its program ended or closed it).
    bool WaitUntilHandled(unsigned long topLevel);
    // Waits until another top-level window shows at the point of the
    // window (a cell editor over its cell); false when the window is gone
    // first.
    bool WaitForWindowOver(unsigned long topLevel, int x, int y);
    // Whether another top-level window shows at the point now.
    bool IsWindowOver(unsigned long topLevel, int x, int y) const;
    // Whether the top-level window still exists on the X server.
    bool Exists(unsigned long topLevel) const;

private:
    struct Parts;
    Parts* fParts;
};

// The window's pixels, 0xRRGGBB row by row.
struct Screenshot
{
    int width = 0;
    int height = 0;
    std::vector<unsigned long> pixels;
    unsigned long At(int x, int y) const { return pixels[size_t(y) * size_t(width) + size_t(x)]; }
};

Screenshot TakeScreenshot(const ProgramWindow& window);

// The bounding box of the pixels found, and their number.
struct PixelBox
{
    int left = 1 << 30, top = 1 << 30, right = -1, bottom = -1;
    size_t count = 0;
    void Add(int x, int y);
};

// Each channel of the pixel within the tolerance of the colour's.
bool NearColour(unsigned long pixel, unsigned long rgb, int tolerance);
// The pixels near the colour inside [x0, x1) x [y0, y1).
PixelBox FindPixels(const Screenshot& shot, unsigned long rgb, int x0, int x1, int y0, int y1, int tolerance = 40);
// The lines of the colour's text inside the box, first and last pixel row
// each: rows further apart than the gap start a new line.
std::vector<std::pair<int, int>> TextLines(const Screenshot& shot, unsigned long rgb, const PixelBox& box,
                                           int tolerance, int gap);

// A document built in a new application and saved at the path; the build
// gets the data world and the current page.
void SaveBuiltDocument(const std::string& path, const std::function<void(GDataWorld*, GPage*)>& build);
void SetPageColour(GPage* page, const GColor& colour);
// The data set "Run 1" with its columns "Time" and "Value".
struct TimeValueRun
{
    GColumn* time = nullptr;
    GColumn* value = nullptr;
    // Rows appended, row by row.
    void Fill(int rows, const std::function<double(int)>& timeAt, const std::function<double(int)>& valueAt) const;
};
TimeValueRun NewTimeValueRun(GDataWorld* world);
// The rectangle given as fractions of the page's width and height.
GRealRect PageFraction(GPage* page, double left, double top, double right, double bottom);
// A table on the page at the bounds, showing the columns.
GUITable* AddTable(GPage* page, const GRealRect& bounds, const std::vector<uint32_t>& columnIDs);
// A document whose page, in its colour, holds in its left half a table of
// the rows' values of 5 against the times 0, 1, 2 …, the values in their
// colour.
void SaveTableDocument(const std::string& path, const GColor& pageColour, const GColor& valueColour, int rows);
// Opens the document in a new application as File > Open does and gives
// the reader the open document, its data world and the dialogs shown;
// false when it does not open.
bool ReadSavedDocument(const std::string& path,
                       const std::function<void(GDocument*, GDataWorld*, const ScriptedDialogs&)>& read);
