/*
 * Starts the real program as a child process in a private installation and observes it from
 * outside: through the X server, its process state and the files it writes. A ProgramRun lays out
 * its folders when constructed, and Start turns them and the settings made so far into the child's
 * environment, so a shared session or an added variable has to come before Start. Waiting goes
 * through PollUntil, which has no time limit and gives up when the watched process or window is
 * gone. ProgramInput sends input over a connection of its own and then pings the window, so that a
 * test goes on after the input was taken up. Screenshots become plain arrays of colours in which
 * boxes and lines of text are searched. The last functions work inside the test process instead,
 * building a document for the program to open or reading back one that it saved.
 */
#include "tests/gui_program/ProgramRunSupport.h"

#include <gtest/gtest.h>

#include "core/app/GApplicationBrain.h"
#include "core/app/GDocument.h"
#include "core/data/GColumn.h"
#include "core/data/GDataSet.h"
#include "core/data/GDataWorld.h"
#include "core/foundation/GTextUtils.h"
#include "core/objects/GFileRef.h"
#include "core/objects/GMessenger.h"
#include "core/objects/GStdTypes.h"
#include "core/pages/GPage.h"
#include "core/table/GUITable.h"

#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <X11/keysym.h>

#include <dlfcn.h>
#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <thread>

extern char** environ;

namespace
{
// The program's windows come and go while the tests look at them: a request
// about a window that is gone fails instead of ending the test program.
int IgnoreXError(Display*, XErrorEvent*) { return 0; }
// Set during static initialisation, before a test can open a display. The handler belongs to the
// whole process, so it covers the shared connection and those of ProgramInput and Close alike;
// Xlib's default handler would exit.
const bool kXErrorsIgnored = (XSetErrorHandler(IgnoreXError), true);

// Used twice: the constructor names the module's folder after it and Start passes it as
// KELMORA_TEST_KERNEL_RELEASE, so the two agree.
constexpr const char* kRelease = "6.1.0-test";

void WriteText(const std::string& path, const std::string& text, bool executable = false)
{
    // An existing file is emptied first, which lets a second AnswerDialogs replace the first. The
    // temporary stream closes at the end of the statement, so the text is in the file before a
    // child can be started on it.
    std::ofstream(path) << text;
    if (executable)
        std::filesystem::permissions(path, std::filesystem::perms::owner_all);
}

// A file that is not there gives no lines, so the logs can be read before the program or a tool
// has written to them. A last line without its newline is returned as well.
std::vector<std::string> ReadLines(const std::string& path)
{
    std::vector<std::string> lines;
    std::ifstream in(path);
    std::string line;
    while (std::getline(in, line))
        lines.push_back(line);
    return lines;
}

// The text of a window's property, or an empty string when the window is gone, the property is not
// set or its items are not bytes. At most 4096 units of four bytes are read, that is 16384 bytes.
std::string PropertyText(Display* display, Window window, const char* name)
{
    const Atom property = XInternAtom(display, name, False);
    Atom type = 0;
    int format = 0;
    unsigned long count = 0, after = 0;
    unsigned char* data = nullptr;
    std::string text;
    if (XGetWindowProperty(display, window, property, 0, 4096, False, AnyPropertyType, &type, &format, &count,
                           &after, &data) == Success &&
        data != nullptr)
    {
        // The count is in items of the format's size; it is a length in bytes only for format 8.
        if (format == 8)
            text.assign(reinterpret_cast<const char*>(data), count);
        XFree(data);
    }
    return text;
}

// The first number of a CARDINAL property, or -1 when the window is gone or the property is not
// set or of another type.
long PropertyCardinal(Display* display, Window window, const char* name)
{
    const Atom property = XInternAtom(display, name, False);
    Atom type = 0;
    int format = 0;
    unsigned long count = 0, after = 0;
    unsigned char* data = nullptr;
    long value = -1;
    if (XGetWindowProperty(display, window, property, 0, 1, False, XA_CARDINAL, &type, &format, &count, &after,
                           &data) == Success &&
        data != nullptr)
    {
        // Xlib hands out items of format 32 as long, also where a long has 64 bits; reading them
        // as 32-bit integers would be wrong for an array.
        if (format == 32 && count == 1)
            value = *reinterpret_cast<const long*>(data);
        XFree(data);
    }
    return value;
}

// The suite's own connection for its whole run: an X server whose last
// client leaves starts over, and refuses connections meanwhile.
Display* SharedDisplay()
{
    // Opened at the first call and kept until the process ends. A failed opening is kept too:
    // later calls return null without trying again, and callers check for it.
    static Display* display = XOpenDisplay(nullptr);
    return display;
}

// The mapped top-level windows of the process.
std::vector<ProgramWindow> WindowsOf(pid_t pid)
{
    // Just the direct children of the root window are looked at, so the program's windows must not
    // sit inside frames of a window manager. That also makes the positions below positions on the
    // screen.
    std::vector<ProgramWindow> found;
    Display* display = SharedDisplay();
    if (display == nullptr)
        return found;
    Window root = 0, parent = 0;
    Window* children = nullptr;
    unsigned int count = 0;
    if (XQueryTree(display, DefaultRootWindow(display), &root, &parent, &children, &count))
    {
        for (unsigned int i = 0; i < count; ++i)
        {
            XWindowAttributes attributes;
            // A window closed since XQueryTree listed it fails here and is skipped, like one that
            // exists but is not shown.
            if (!XGetWindowAttributes(display, children[i], &attributes) || attributes.map_state != IsViewable)
                continue;
            if (PropertyCardinal(display, children[i], "_NET_WM_PID") != long(pid))
                continue;
            ProgramWindow window;
            window.id = children[i];
            window.title = PropertyText(display, children[i], "_NET_WM_NAME");
            window.x = attributes.x;
            window.y = attributes.y;
            window.width = attributes.width;
            window.height = attributes.height;
            found.push_back(window);
        }
        XFree(children);
    }
    return found;
}

// Opens the shared connection before the first test runs, so that it is there before the first
// program connects and after the last one leaves.
class HeldDisplay : public testing::Environment
{
public:
    void SetUp() override { SharedDisplay(); }
};

// GoogleTest takes ownership of the environment and has to know it before RUN_ALL_TESTS;
// initialising a constant does this without a main function of the suite's own.
testing::Environment* const gHeldDisplay = testing::AddGlobalTestEnvironment(new HeldDisplay);

}   // namespace

void PauseMilliseconds(int milliseconds) { std::this_thread::sleep_for(std::chrono::milliseconds(milliseconds)); }

// Returns true as soon as ready() holds, and false once going() has turned false and ready() still
// does not hold. There is no time limit: a slow machine makes a test slow, not failing, and a hang
// shows in the notes on standard error.
bool PollUntil(const std::function<bool()>& ready, const std::function<bool()>& going,
               const std::function<std::string()>& what)
{
    constexpr auto kNoteEvery = std::chrono::minutes(2);
    const auto start = std::chrono::steady_clock::now();
    // Steps from the start time, not from the last note, so notes are due at 2, 4 and 6 minutes.
    // If one call of ready() took five minutes, the notes for 2 and 4 follow on successive rounds.
    auto nextNote = start + kNoteEvery;
    for (;;)
    {
        if (ready())
            return true;
        // Asked once more, since the awaited thing may have happened between the two calls: a
        // program that logs its last dialog and ends at once still counts as having shown it.
        if (!going())
            return ready();
        const auto now = std::chrono::steady_clock::now();
        if (now >= nextNote)
        {
            nextNote += kNoteEvery;
            // Null while no test is running, for instance in an environment's set-up, hence the
            // question marks below.
            const ::testing::TestInfo* test = ::testing::UnitTest::GetInstance()->current_test_info();
            const long minutes = long(std::chrono::duration_cast<std::chrono::minutes>(now - start).count());
            std::fprintf(stderr, "[ still waiting after %ld minutes in %s.%s: %s ]\n", minutes,
                         test != nullptr ? test->test_suite_name() : "?", test != nullptr ? test->name() : "?",
                         what().c_str());
            std::fflush(stderr);
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
}

// A line for the notes of a long wait: growing processor time tells a busy program from one that
// is stuck.
std::string ProcessState(pid_t pid)
{
    std::ifstream in("/proc/" + std::to_string(pid) + "/stat");
    std::string line;
    std::getline(in, line);
    // The name stands in parentheses and may itself hold spaces and parentheses, so the last one
    // is searched for. A process that is gone gives an empty line and ends up in the same branch
    // as a line without a name.
    const size_t name = line.rfind(')');
    if (name == std::string::npos)
        return "no longer there";
    // After the name: the state, then the 11th and 12th fields on are the
    // user and system times in clock ticks.
    std::istringstream fields(line.substr(name + 2));
    std::string state;
    std::string field;
    fields >> state;
    double ticks = 0.0;
    for (int i = 1; i <= 12 && fields >> field; ++i)
        if (i >= 11)
            ticks += std::atof(field.c_str());
    // With 100 ticks a second, 150 user and 50 system ticks read as 2.000000 s.
    return "state " + state + ", " + std::to_string(ticks / double(sysconf(_SC_CLK_TCK))) + " s of processor time";
}

// Tells whether the child has ended without collecting it: WNOWAIT leaves the exit status for the
// waitpid in IsRunning or WaitForEnd. A process number of 0 or less, and a child already
// collected, count as ended.
bool ChildHasEnded(pid_t child)
{
    if (child <= 0)
        return true;
    // Under WNOHANG waitid returns 0 for a running child too; the process number left at 0 is what
    // tells the two apart.
    siginfo_t info{};
    if (waitid(P_PID, id_t(child), &info, WEXITED | WNOHANG | WNOWAIT) != 0)
        return true;
    return info.si_pid != 0;
}

ProgramRun::ProgramRun()
{
    namespace fs = std::filesystem;
    // Joined to the names below without a separator, so it has to end in a slash, as do the paths
    // of the temporary folders.
    const std::string top = KELMORA_TEST_TOP;
    // An installation of its own: the program's file with its support files.
    // The program is linked, not copied, where the folders share a file
    // system: a sanitized program is hundreds of megabytes, and many runs at
    // once fill a small disk.
    std::error_code linked;
    // The form with an error code does not throw: failing across file systems is expected here and
    // leads to the copy. The other calls throw, which fails the test at once.
    fs::create_hard_link(top + "kelmora", fWork.Path() + "kelmora", linked);
    if (linked)
        fs::copy_file(top + "kelmora", fWork.Path() + "kelmora");
    fs::copy(top + "Support", fWork.Path() + "Support", fs::copy_options::recursive);
    fs::copy(top + "Linux", fWork.Path() + "Linux", fs::copy_options::recursive);
    // WriteText makes no folders, so the one for this release has to exist before the module's
    // file is written.
    fs::create_directories(fWork.Path() + "Linux/Support/tlxusb/" + kRelease);
    WriteText(fWork.Path() + "Linux/Support/tlxusb/" + kRelease + "/tlxusb.ko", "module");
    const std::string tools = fTools.Path();
    WriteText(tools + "ps",
              "#!/bin/sh\n"
              "for a in \"$@\"; do printf '%s|' \"$a\"; done >> '" + tools + "ps.calls'\n"
              "echo >> '" + tools + "ps.calls'\n"
              "echo '    PID TTY          TIME CMD'\n"
              "exit 0\n",
              true);
    // Kept apart from the folder itself, because ShareSessionOf replaces the path by another run's
    // and an empty path makes Start leave the variable out.
    fRuntimePath = fRuntime.Path();
    // Read by a program built with the leak sanitizer: leaks with one of these libraries in their
    // call stack are not reported.
    WriteText(tools + "lsan.supp", "leak:libfontconfig.so\nleak:libgtkmm-2.4.so\nleak:libgtk-x11-2.0.so\n"
                                   "leak:libgdk-x11-2.0.so\nleak:libpango-1.0.so\nleak:libpangoft2-1.0.so\n"
                                   "leak:libcairo.so\nleak:libglib-2.0.so\nleak:libgobject-2.0.so\n"
                                   "leak:libX11.so\nleak:libfreetype.so\n");
    // Start names this file in the environment in any case, so it exists even when a test sets no
    // answers.
    WriteText(tools + "answers", "");
}

ProgramRun::~ProgramRun()
{
    // Above 0 only while the child has not been collected: IsRunning and WaitForEnd set -1
    // afterwards. The number therefore cannot belong to another process by now, and waiting here
    // keeps the child from outliving its folders.
    if (fPid > 0)
    {
        kill(fPid, SIGKILL);
        int status = 0;
        waitpid(fPid, &status, 0);
    }
    // Deleting entries needs write permission on their folder, so it is given back here, while
    // fWork still exists; members are destroyed after this body.
    if (fReadOnly)
    {
        namespace fs = std::filesystem;
        // Errors are collected and ignored, since an exception leaving a destructor would end the
        // whole test program.
        std::error_code error;
        fs::permissions(fWork.Path(), fs::perms::owner_write, fs::perm_options::add, error);
        for (const fs::directory_entry& entry : fs::recursive_directory_iterator(fWork.Path(), error))
            if (!entry.is_symlink())
                fs::permissions(entry.path(), fs::perms::owner_write, fs::perm_options::add, error);
    }
}

// Takes write permission from the whole installation, for runs as from a folder the user may not
// change. The destructor gives the owner's permission back.
void ProgramRun::MakeInstallationReadOnly()
{
    namespace fs = std::filesystem;
    const fs::perms write = fs::perms::owner_write | fs::perms::group_write | fs::perms::others_write;
    // A linked program becomes a copy first, so that the build's own file
    // keeps its permissions.
    const std::string program = fWork.Path() + "kelmora";
    // A hard link shares its permissions with the file it was made from, so changing one would
    // change the other.
    if (fs::exists(program) && fs::hard_link_count(program) > 1)
    {
        // The copy gets a name of its own and the rename then replaces the link; the build's file
        // loses one link and nothing else. Both steps need the folder still writable.
        fs::copy_file(program, program + ".copy");
        fs::rename(program + ".copy", program);
    }
    // Links are left out because a change of permissions follows them to their target, which may
    // lie outside the installation.
    for (const fs::directory_entry& entry : fs::recursive_directory_iterator(fWork.Path()))
        if (!entry.is_symlink())
            fs::permissions(entry.path(), write, fs::perm_options::remove);
    // The iterator visits what is in the folder, not the folder itself.
    fs::permissions(fWork.Path(), write, fs::perm_options::remove);
    fReadOnly = true;
}

// One line for each entry, a file with its size, for comparing the installation before and after a
// run. A change that keeps a file's size does not show.
std::string ProgramRun::InstallationListing() const
{
    namespace fs = std::filesystem;
    std::vector<std::string> lines;
    for (const fs::directory_entry& entry : fs::recursive_directory_iterator(fWork.Path()))
    {
        // Without the temporary folder's own path, so that listings of two runs can be compared.
        const std::string name = entry.path().string().substr(fWork.Path().size());
        lines.push_back(name + (entry.is_directory() ? " folder" : " " + std::to_string(entry.file_size())));
    }
    // The order in which a folder is read is not specified, so equal trees could otherwise give
    // different texts.
    std::sort(lines.begin(), lines.end());
    std::string listing;
    for (const std::string& line : lines)
        listing += line + "\n";
    return listing;
}

// Goes into the environment of the next Start; a program already running does not see it.
void ProgramRun::AddVariable(const std::string& assignment) { fVariables.push_back(assignment); }

// Copies the other run's runtime folder, session and home as they are now; later changes there are
// not followed, and SetSession afterwards gives this run another session. The tools folder stays
// its own, so answers, dialogs and ps calls are kept apart. The other run must outlive this one's
// program, as the folders are its.
void ProgramRun::ShareSessionOf(const ProgramRun& other)
{
    fRuntimePath = other.fRuntimePath;
    fSession = other.fSession;
    fHomeShared = other.HomeFolder();
}

// One entry for each call of ps, each argument followed by a bar; a call without arguments gives
// an empty entry.
std::vector<std::string> ProgramRun::PsCalls() const { return ReadLines(fTools.Path() + "ps.calls"); }

// Replaces the whole list, one line for each response in the order given: {-9, kByThePerson, -4}
// becomes the lines "-9", "person" and "-4".
void ProgramRun::AnswerDialogs(const std::vector<int>& responses)
{
    std::ostringstream text;
    for (int response : responses)
    {
        if (response == kByThePerson)
            text << "person\n";
        else
            text << response << "\n";
    }
    WriteText(fTools.Path() + "answers", text.str());
}

// One process at a time: fPid holds a single number, so an earlier program has to be waited for
// before the next start. A start that fails is not reported here; the waiting functions then
// return false at once.
void ProgramRun::Start(const std::vector<std::string>& arguments)
{
    const std::string program = TopFolder() + "kelmora";
    std::vector<std::string> args = {program};
    args.insert(args.end(), arguments.begin(), arguments.end());
    std::vector<std::string> variables;
    for (char** e = environ; *e != nullptr; ++e)
    {
        // Names set again below are dropped first, as a variable present twice is read differently
        // by different programs. XDG_CACHE_HOME goes so that the cache folder follows HOME, and
        // the test runner's own GTEST_ and ASAN_OPTIONS settings are not passed on.
        const std::string v = *e;
        if (v.rfind("PATH=", 0) == 0 || v.rfind("HOME=", 0) == 0 || v.rfind("XDG_CACHE_HOME=", 0) == 0 ||
            v.rfind("KELMORA_TEST_", 0) == 0 || v.rfind("XDG_RUNTIME_DIR=", 0) == 0 ||
            v.rfind("XDG_SESSION_ID=", 0) == 0 ||
            v.rfind("GTEST_", 0) == 0 || v.rfind("LSAN_OPTIONS=", 0) == 0 || v.rfind("ASAN_OPTIONS=", 0) == 0)
            continue;
        variables.push_back(v);
    }
    const char* path = std::getenv("PATH");
    variables.push_back("PATH=" + fTools.Path() + ":" + (path != nullptr ? path : "/usr/bin:/bin"));
    variables.push_back("HOME=" + HomeFolder());
    // With an empty path the variable is absent altogether, since the inherited one was dropped
    // above.
    if (!fRuntimePath.empty())
        variables.push_back("XDG_RUNTIME_DIR=" + fRuntimePath);
    variables.push_back("XDG_SESSION_ID=" + fSession);
    variables.push_back("KELMORA_TEST_DIALOG_ANSWERS=" + fTools.Path() + "answers");
    variables.push_back("KELMORA_TEST_DIALOG_LOG=" + fTools.Path() + "dialogs");
    variables.push_back(std::string("KELMORA_TEST_KERNEL_RELEASE=") + kRelease);
    variables.push_back("LSAN_OPTIONS=suppressions=" + fTools.Path() + "lsan.supp");
    variables.insert(variables.end(), fVariables.begin(), fVariables.end());

    // The arrays point into the strings of args and variables, so neither vector may change from
    // here until the program is spawned. Both arrays end in a null pointer, which is how the
    // callee finds their end.
    std::vector<char*> argv;
    for (std::string& a : args)
        argv.push_back(&a[0]);
    argv.push_back(nullptr);
    std::vector<char*> envp;
    for (std::string& v : variables)
        envp.push_back(&v[0]);
    envp.push_back(nullptr);

    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    const std::string start = StartFolder();
    // Changes the folder in the child alone; the test process and other runs keep theirs.
    posix_spawn_file_actions_addchdir_np(&actions, start.c_str());
    const std::string out = fTools.Path() + "stdout";
    const std::string err = fTools.Path() + "stderr";
    // Both outputs are emptied at each start, while the dialog log is left as it is: after a
    // second start Dialogs still lists those of the first.
    posix_spawn_file_actions_addopen(&actions, 1, out.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    posix_spawn_file_actions_addopen(&actions, 2, err.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    const int spawned = posix_spawn(&fPid, program.c_str(), &actions, nullptr, argv.data(), envp.data());
    posix_spawn_file_actions_destroy(&actions);
    // Marks that there is nothing to wait for, nor to kill in the destructor.
    if (spawned != 0)
        fPid = -1;
}

bool ProgramRun::StartOnDocument(const std::string& path, const std::vector<int>& responses,
                                 const std::string& titlePrefix, ProgramWindow* window)
{
    // Before the start, because the program may show its first dialog before its window.
    AnswerDialogs(responses);
    Start({path});
    return WaitForWindow(titlePrefix, window);
}

bool ProgramRun::HasEnded() const { return ChildHasEnded(fPid); }

// Waits for a condition on the running program; false means that the program ended without meeting
// it. The report is put together only when a note is due.
bool ProgramRun::Until(const std::function<bool()>& ready) const
{
    return PollUntil(ready, [this] { return !HasEnded(); },
                     [this] {
                         return "the program " + std::to_string(fPid) + " (" + ProcessState(fPid) + ") so far:\n" +
                                Report();
                     });
}

// Unlike HasEnded this collects an ended child, and its status is lost: WaitForExit gives -1 after
// this has returned false. A test that needs the exit code has to call WaitForExit or WaitForEnd
// first.
bool ProgramRun::IsRunning()
{
    if (fPid <= 0)
        return false;
    int status = 0;
    const pid_t done = waitpid(fPid, &status, WNOHANG);
    if (done == 0)
        return true;
    fPid = -1;
    return false;
}

// Gives -1 for a program that was not started, was already collected or was ended by a signal;
// exit codes run from 0 to 255, so the two cannot be confused.
int ProgramRun::WaitForExit()
{
    int status = 0;
    if (!WaitForEnd(&status))
        return -1;
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

// Passes on the raw status, from which WIFSIGNALED and WTERMSIG tell the ending signal. With no
// child to wait for it returns false and leaves the status untouched.
bool ProgramRun::WaitForEnd(int* status)
{
    if (fPid <= 0)
        return false;
    // Waiting by polling lets the notes of a long wait appear; the waitpid after it finds the
    // child ended and returns at once.
    Until([this] { return HasEnded(); });
    const pid_t done = waitpid(fPid, status, 0);
    // The system may give the number to another process from now on, so it must not be used again,
    // least of all by the kill in the destructor.
    fPid = -1;
    return done > 0;
}

std::string ProgramRun::Output() const { return ReadFileBytes(fTools.Path() + "stdout"); }

std::string ProgramRun::Report() const
{
    return "--- standard output:\n" + Output() + "--- standard error:\n" + ReadFileBytes(fTools.Path() + "stderr") +
           "--- dialogs:\n" + ReadFileBytes(fTools.Path() + "dialogs");
}

bool ProgramRun::WaitForOutput(const std::string& text) const
{
    return Until([&] { return Output().find(text) != std::string::npos; });
}

// Reads the log afresh at each call. A line holds four fields parted by tabs, the last one the
// response as a number.
std::vector<ShownInProgram> ProgramRun::Dialogs() const
{
    std::vector<ShownInProgram> shown;
    for (const std::string& line : ReadLines(fTools.Path() + "dialogs"))
    {
        std::vector<std::string> fields;
        std::stringstream in(line);
        std::string field;
        while (std::getline(in, field, '\t'))
            fields.push_back(field);
        // A line the program has not finished up to its fourth field is not counted yet; a later
        // call finds it complete.
        if (fields.size() < 4)
            continue;
        shown.push_back({fields[0], fields[1], fields[2], std::atoi(fields[3].c_str())});
    }
    return shown;
}

// The count covers all starts of this run: with one dialog from the first start, waiting for 3
// waits for the second one of the next start.
bool ProgramRun::WaitForDialogs(size_t count) const
{
    return Until([&] { return Dialogs().size() >= count; });
}

// Takes the first window whose title begins with the prefix and leaves the caller's window as it
// was when there is none. "Kelmora - " therefore passes over a dialog titled just "Kelmora".
bool ProgramRun::FindWindow(const std::string& titlePrefix, ProgramWindow* window) const
{
    for (const ProgramWindow& w : WindowsOf(fPid))
        if (w.title.rfind(titlePrefix, 0) == 0)
        {
            *window = w;
            return true;
        }
    return false;
}

bool ProgramRun::WaitForWindow(const std::string& titlePrefix, ProgramWindow* window) const
{
    return Until([&] { return FindWindow(titlePrefix, window); });
}

std::vector<ProgramWindow> ProgramRun::Windows() const { return WindowsOf(fPid); }

// Windows are told apart by their id, as titles and places may change. The earlier list has to be
// taken before the action that opens the new window, or that window may already be in it.
bool ProgramRun::WaitForNewWindow(const std::vector<ProgramWindow>& before, ProgramWindow* found) const
{
    return Until([&] {
        for (const ProgramWindow& w : WindowsOf(fPid))
            if (std::none_of(before.begin(), before.end(), [&](const ProgramWindow& b) { return b.id == w.id; }))
            {
                *found = w;
                return true;
            }
        return false;
    });
}

// Counts exact matches, unlike FindPixels, so the blended edges of letters are left out. A window
// that is gone counts 0.
size_t ProgramRun::CountPixels(const ProgramWindow& window, unsigned long rgb) const
{
    const Screenshot shot = TakeScreenshot(window);
    return size_t(std::count(shot.pixels.begin(), shot.pixels.end(), rgb));
}

// Asks the window to close as a window manager does, so the program can still put its question
// about unsaved changes. It returns once the request is sent; WaitForExit then tells when the
// program has ended.
void ProgramRun::Close(const ProgramWindow& window) const
{
    Display* display = XOpenDisplay(nullptr);
    if (display == nullptr)
        return;
    XEvent event{};
    event.xclient.type = ClientMessage;
    event.xclient.window = Window(window.id);
    event.xclient.message_type = XInternAtom(display, "WM_PROTOCOLS", False);
    event.xclient.format = 32;
    event.xclient.data.l[0] = long(XInternAtom(display, "WM_DELETE_WINDOW", False));
    event.xclient.data.l[1] = CurrentTime;
    XSendEvent(display, Window(window.id), False, NoEventMask, &event);
    XFlush(display);
    XCloseDisplay(display);
}

// The X side of ProgramInput: its connection, the functions of the XTest library, and what the
// pings need. The function types must match the library's, since dlsym checks nothing.
struct ProgramInput::Parts
{
    typedef int (*FakeKey)(Display*, unsigned int, int, unsigned long);
    typedef int (*FakeButton)(Display*, unsigned int, int, unsigned long);
    typedef int (*FakeMotion)(Display*, int, int, int, unsigned long);
    Display* display = nullptr;
    FakeKey key = nullptr;
    FakeButton button = nullptr;
    FakeMotion motion = nullptr;
    // The top-level window input was last aimed at, which answers the pings
    // after keys.
    unsigned long target = 0;
    // The number of the last ping sent, which its answer has to carry.
    long pings = 0;
    bool watchingRoot = false;

    // Waits until the window has handled the input, a failure of the test
    // when it does not.
    void Handled(unsigned long window, ProgramInput& input, const char* what)
    {
        // Nothing has been aimed at yet, so there is no window to ask.
        if (window == 0)
            return;
        EXPECT_TRUE(input.WaitUntilHandled(window)) << "the program did not handle " << what;
    }

    // The deepest window under the point, and the point in it.
    Window Innermost(Window from, int x, int y, int* ix, int* iy) const
    {
        Window current = from;
        *ix = x;
        *iy = y;
        // Each round goes one child deeper and turns the point into the child's coordinates: 100,
        // 50 with a child at 20, 30 goes on as 80, 20. The limit bounds the descent to 16 levels.
        for (int depth = 0; depth < 16; ++depth)
        {
            Window child = 0;
            int cx = 0;
            int cy = 0;
            if (!XTranslateCoordinates(display, current, current, *ix, *iy, &cx, &cy, &child) || child == 0)
                break;
            Window ignored = 0;
            XTranslateCoordinates(display, current, child, *ix, *iy, &cx, &cy, &ignored);
            current = child;
            *ix = cx;
            *iy = cy;
        }
        return current;
    }
};

ProgramInput::ProgramInput() : fParts(new Parts)
{
    fParts->display = XOpenDisplay(nullptr);
    // Loaded once for all objects and not unloaded. Without the library the three pointers stay
    // null and Ready returns false; the input functions call them unchecked, so a test asks Ready
    // first.
    static void* library = dlopen("libXtst.so.6", RTLD_NOW);
    if (library != nullptr)
    {
        fParts->key = reinterpret_cast<Parts::FakeKey>(dlsym(library, "XTestFakeKeyEvent"));
        fParts->button = reinterpret_cast<Parts::FakeButton>(dlsym(library, "XTestFakeButtonEvent"));
        fParts->motion = reinterpret_cast<Parts::FakeMotion>(dlsym(library, "XTestFakeMotionEvent"));
    }
}

ProgramInput::~ProgramInput()
{
    if (fParts->display != nullptr)
        XCloseDisplay(fParts->display);
    delete fParts;
}

bool ProgramInput::Ready() const
{
    return fParts->display != nullptr && fParts->key != nullptr && fParts->button != nullptr &&
           fParts->motion != nullptr;
}

void ProgramInput::MoveTo(const ProgramWindow& window, int x, int y)
{
    Display* display = fParts->display;
    int rx = 0, ry = 0;
    Window child = 0;
    // The test extension wants a point on the screen, so the window's own coordinates are
    // translated to the root window's.
    XTranslateCoordinates(display, Window(window.id), DefaultRootWindow(display), x, y, &rx, &ry, &child);
    fParts->motion(display, -1, rx, ry, 0);
    // With the focus on PointerRoot, keys go to whatever window is under the pointer. After a
    // click on a table cell that is the editor opened over it, without a further change of focus.
    XSetInputFocus(display, PointerRoot, RevertToPointerRoot, CurrentTime);
    fParts->target = window.id;
    fParts->Handled(window.id, *this, "the motion");
}

// The pointer arrives and its motion is handled before the button goes down; the press and release
// are then waited for together.
void ProgramInput::Click(const ProgramWindow& window, int x, int y)
{
    MoveTo(window, x, y);
    fParts->button(fParts->display, 1, 1, 0);
    fParts->button(fParts->display, 1, 0, 0);
    fParts->Handled(window.id, *this, "the click");
}

// Sends the click straight to the innermost window at the point, without moving the real pointer.
// Another top-level window over the point does not catch it.
void ProgramInput::SendClick(unsigned long topLevel, int x, int y)
{
    Display* display = fParts->display;
    int tx = 0;
    int ty = 0;
    const Window target = fParts->Innermost(Window(topLevel), x, y, &tx, &ty);
    for (int type : {ButtonPress, ButtonRelease})
    {
        XEvent event{};
        event.xbutton.type = type;
        event.xbutton.display = display;
        event.xbutton.window = target;
        event.xbutton.root = DefaultRootWindow(display);
        event.xbutton.subwindow = 0;
        event.xbutton.time = CurrentTime;
        event.xbutton.x = tx;
        event.xbutton.y = ty;
        event.xbutton.same_screen = True;
        event.xbutton.button = Button1;
        // The state is that just before the event, so the button counts as held in its release but
        // not in its press.
        event.xbutton.state = type == ButtonRelease ? Button1Mask : 0;
        // No mask: the event goes to the client that made the window.
        XSendEvent(display, target, False, NoEventMask, &event);
        // The program takes up the press before the release is sent.
        fParts->Handled(topLevel, *this, type == ButtonPress ? "the press" : "the release");
    }
    fParts->target = topLevel;
}

// Keys go to this window wherever the pointer is. The window has to be visible: the X server
// refuses the focus to others, and that error is ignored here.
void ProgramInput::Focus(unsigned long window)
{
    XSetInputFocus(fParts->display, Window(window), RevertToParent, CurrentTime);
    fParts->target = window;
    fParts->Handled(window, *this, "the focus");
}

void ProgramInput::Press(unsigned long symbol, bool control, bool shift, bool waitUntilHandled)
{
    Display* display = fParts->display;
    const unsigned int controlCode = XKeysymToKeycode(display, XK_Control_L);
    const unsigned int shiftCode = XKeysymToKeycode(display, XK_Shift_L);
    // Modifiers go down before the key and come up after it; the server itself adds them to the
    // key's state.
    if (control)
        fParts->key(display, controlCode, 1, 0);
    if (shift)
        fParts->key(display, shiftCode, 1, 0);
    // Gives the key that carries the symbol, not the shift it needs: a capital letter is typed
    // only with shift set.
    const unsigned int code = XKeysymToKeycode(display, KeySym(symbol));
    fParts->key(display, code, 1, 0);
    fParts->key(display, code, 0, 0);
    if (shift)
        fParts->key(display, shiftCode, 0, 0);
    if (control)
        fParts->key(display, controlCode, 0, 0);
    // The server has now processed the keys, but the program need not have read them; the ping
    // below is what waits for that.
    XSync(display, False);
    if (waitUntilHandled)
        fParts->Handled(fParts->target, *this, "the key");
}

// The wait has to be switched off for a key that closes the focused window, such as the mnemonic
// of a dialog's button: a closed window answers no ping, and the test would fail.
void ProgramInput::PressWithAlt(unsigned long symbol, bool waitUntilHandled)
{
    Display* display = fParts->display;
    const unsigned int altCode = XKeysymToKeycode(display, XK_Alt_L);
    const unsigned int code = XKeysymToKeycode(display, KeySym(symbol));
    fParts->key(display, altCode, 1, 0);
    fParts->key(display, code, 1, 0);
    fParts->key(display, code, 0, 0);
    fParts->key(display, altCode, 0, 0);
    XSync(display, False);
    if (waitUntilHandled)
        fParts->Handled(fParts->target, *this, "the key");
}

void ProgramInput::Type(const std::string& digits)
{
    // Digits only: their key symbols follow one another, so '7' gives XK_0 + 7, which is XK_7.
    for (char c : digits)
        Press(XK_0 + (c - '0'));
}

bool ProgramInput::Key(unsigned long topLevel, int x, int y, unsigned long symbol)
{
    Display* display = fParts->display;
    if (display == nullptr || fParts->key == nullptr)
        return false;
    // The cell editor is a window of its own over the cell: the top-level
    // window under the point takes the focus.
    const Window root = DefaultRootWindow(display);
    int rx = 0;
    int ry = 0;
    Window child = 0;
    // First the point on the screen, then the root window's child lying uppermost there, which is
    // the editor when one is open.
    XTranslateCoordinates(display, Window(topLevel), root, x, y, &rx, &ry, &child);
    Window above = 0;
    int ax = 0;
    int ay = 0;
    XTranslateCoordinates(display, root, root, rx, ry, &ax, &ay, &above);
    XSetInputFocus(display, above != 0 ? above : Window(topLevel), RevertToParent, CurrentTime);
    // The pings go to the window below, not to the editor, which the key itself may close.
    fParts->target = topLevel;
    fParts->Handled(topLevel, *this, "the focus");
    const unsigned int code = XKeysymToKeycode(display, KeySym(symbol));
    fParts->key(display, code, 1, 0);
    fParts->key(display, code, 0, 0);
    fParts->Handled(topLevel, *this, "the key");
    return true;
}

// Sends the window a ping, which arrives behind the input sent before it on this connection; an
// answer thus means that the program has come past that input. False means that the window went
// away first or that there is no connection.
bool ProgramInput::WaitUntilHandled(unsigned long topLevel)
{
    Display* display = fParts->display;
    if (display == nullptr)
        return false;
    const Window root = DefaultRootWindow(display);
    // The toolkit sends its answer to the root window for the clients
    // that watch its children.
    if (!fParts->watchingRoot)
    {
        XSelectInput(display, root, SubstructureNotifyMask);
        fParts->watchingRoot = true;
    }
    const Atom protocols = XInternAtom(display, "WM_PROTOCOLS", False);
    const Atom ping = XInternAtom(display, "_NET_WM_PING", False);
    // A new number for each ping, so that a late answer to an earlier one is not taken for this
    // one's.
    const long token = ++fParts->pings;
    XEvent event{};
    event.xclient.type = ClientMessage;
    event.xclient.window = Window(topLevel);
    event.xclient.message_type = protocols;
    event.xclient.format = 32;
    event.xclient.data.l[0] = long(ping);
    event.xclient.data.l[1] = token;
    event.xclient.data.l[2] = long(topLevel);
    XSendEvent(display, Window(topLevel), False, NoEventMask, &event);
    XFlush(display);
    bool answered = false;
    PollUntil(
        [&] {
            // Empties the queue up to the answer. Watching the root window also brings news of
            // windows opening, moving and closing, which is dropped here.
            while (!answered && XPending(display) > 0)
            {
                XEvent got;
                XNextEvent(display, &got);
                answered = got.type == ClientMessage && got.xclient.message_type == protocols &&
                           got.xclient.data.l[0] == long(ping) && got.xclient.data.l[1] == token;
            }
            return answered;
        },
        [&] { return Exists(topLevel); },
        [&] { return "the window " + std::to_string(topLevel) + " to answer a ping"; });
    return answered;
}

// A hidden window still exists; only a destroyed one makes the request fail, which relies on X
// errors being ignored.
bool ProgramInput::Exists(unsigned long topLevel) const
{
    Display* display = fParts->display;
    XWindowAttributes attributes;
    return display != nullptr && XGetWindowAttributes(display, Window(topLevel), &attributes) != 0;
}

// True when the uppermost top-level window at the point is another than the given one, whichever
// program it belongs to.
bool ProgramInput::IsWindowOver(unsigned long topLevel, int x, int y) const
{
    Display* display = fParts->display;
    if (display == nullptr)
        return false;
    const Window root = DefaultRootWindow(display);
    int rx = 0, ry = 0, ax = 0, ay = 0;
    Window child = 0;
    Window above = 0;
    XTranslateCoordinates(display, Window(topLevel), root, x, y, &rx, &ry, &child);
    XTranslateCoordinates(display, root, root, rx, ry, &ax, &ay, &above);
    return above != 0 && above != Window(topLevel);
}

bool ProgramInput::WaitForWindowOver(unsigned long topLevel, int x, int y)
{
    return PollUntil([&] { return IsWindowOver(topLevel, x, y); }, [&] { return Exists(topLevel); },
                     [&] { return "a window over the point " + std::to_string(x) + ", " + std::to_string(y); });
}

// The picture stays empty, with no pixels to find, when the window is gone or the server refuses
// the image, as it does for a window that is hidden or reaches beyond the screen. Callers polling
// for a colour just try again.
Screenshot TakeScreenshot(const ProgramWindow& window)
{
    Screenshot shot;
    Display* display = SharedDisplay();
    if (display == nullptr)
        return shot;
    XWindowAttributes attributes;
    if (XGetWindowAttributes(display, Window(window.id), &attributes))
        if (XImage* image = XGetImage(display, Window(window.id), 0, 0, unsigned(attributes.width),
                                      unsigned(attributes.height), AllPlanes, ZPixmap))
        {
            shot.width = image->width;
            shot.height = image->height;
            shot.pixels.reserve(size_t(image->width) * size_t(image->height));
            // Row by row from the top. The mask keeps red, green and blue and drops what a 32-bit
            // visual holds above them.
            for (int y = 0; y < image->height; ++y)
                for (int x = 0; x < image->width; ++x)
                    shot.pixels.push_back(XGetPixel(image, x, y) & 0xFFFFFF);
            XDestroyImage(image);
        }
    return shot;
}

// The edges belong to the box, so its width is right - left + 1.
void PixelBox::Add(int x, int y)
{
    left = std::min(left, x), right = std::max(right, x);
    top = std::min(top, y), bottom = std::max(bottom, y);
    ++count;
}

// Each of the three channels may differ by the tolerance: with 48, 0x303030 still counts as black
// and 0x310000 does not.
bool NearColour(unsigned long pixel, unsigned long rgb, int tolerance)
{
    for (int shift : {0, 8, 16})
        if (std::abs(int((pixel >> shift) & 0xFF) - int((rgb >> shift) & 0xFF)) > tolerance)
            return false;
    return true;
}

// The ranges end before x1 and y1 and are cut to the picture, while the resulting box includes its
// edges; passing a box on as a range takes right + 1 and bottom + 1.
PixelBox FindPixels(const Screenshot& shot, unsigned long rgb, int x0, int x1, int y0, int y1, int tolerance)
{
    PixelBox box;
    for (int y = std::max(0, y0); y < std::min(shot.height, y1); ++y)
        for (int x = std::max(0, x0); x < std::min(shot.width, x1); ++x)
            if (NearColour(shot.At(x, y), rgb, tolerance))
                box.Add(x, y);
    return box;
}

std::vector<std::pair<int, int>> TextLines(const Screenshot& shot, unsigned long rgb, const PixelBox& box,
                                           int tolerance, int gap)
{
    std::vector<std::pair<int, int>> lines;
    for (int y = box.top; y <= box.bottom; ++y)
        if (FindPixels(shot, rgb, box.left, box.right + 1, y, y + 1, tolerance).count > 0)
        {
            // Up to gap - 1 empty rows stay within a line, so a dot above a letter does not make a
            // line of its own. With a gap of 6, rows 10 to 18 and 21 to 22 join as 10 to 22, and a
            // row at 30 begins the next line.
            if (lines.empty() || y > lines.back().second + gap)
                lines.emplace_back(y, y);
            else
                lines.back().second = y;
        }
    return lines;
}

// Builds and saves a document within the test process. An ASSERT that fails here returns from this
// function alone, so a caller that depends on the file has to check for it.
void SaveBuiltDocument(const std::string& path, const std::function<void(GDataWorld*, GPage*)>& build)
{
    ScopedTopLevelFolder top(TestTopLevelFolder());
    ScopedAppBrain brain;
    GDocument* document = brain.Get()->GetDocument();
    GPage* page = document->GetCurrentPage();
    ASSERT_NE(page, nullptr);
    build(brain.Get()->GetDataWorld(), page);
    // A failed ASSERT in build leaves just that function; without this check a half-built document
    // would be saved.
    if (::testing::Test::HasFatalFailure())
        return;
    GFileRef target(ConvertUTF8ToWide(path), 0);
    cppstring name;
    ScriptedDialogs dialogs;
    ASSERT_TRUE(document->DoSaveCurrentFile(0, false, &target, name, true, true));
    // Done while the brain and its document still exist; they are destroyed on return.
    DeleteAllPendingMessages();
}

void SetPageColour(GPage* page, const GColor& colour)
{
    // Changes a copy and sets it back whole, so the page's other options stay as they were.
    SPageOptions options = page->GetPageOptions();
    options.color = colour;
    page->SetPageOptions(options);
}

// Adds one value to each column for each row, so the two stay equally long. Values are appended: a
// second call continues below the first, counting from 0 again.
void TimeValueRun::Fill(int rows, const std::function<double(int)>& timeAt,
                        const std::function<double(int)>& valueAt) const
{
    for (int i = 0; i < rows; ++i)
    {
        time->AppendValue(timeAt(i));
        value->AppendValue(valueAt(i));
    }
}

TimeValueRun NewTimeValueRun(GDataWorld* world)
{
    GDataSet* run = world->NewDataSet(L"Run 1");
    TimeValueRun columns;
    columns.time = run->NewColumn(L"Time");
    columns.value = run->NewColumn(L"Value");
    return columns;
}

// On a page 800 wide and 600 high, the fractions 0.03, 0.03, 0.45 and 0.95 give 24, 18, 360 and
// 570.
GRealRect PageFraction(GPage* page, double left, double top, double right, double bottom)
{
    const GRealRect bounds = page->GetXBounds();
    return GRealRect(left * bounds.GetWidth(), top * bounds.GetHeight(), right * bounds.GetWidth(),
                     bottom * bounds.GetHeight());
}

// Declared by hand, so it has to follow the definition's signature.
GStdObject* CreateUIObjectByType(int type, GStdObject* owner);

void SaveTableDocument(const std::string& path, const GColor& pageColour, const GColor& valueColour, int rows)
{
    SaveBuiltDocument(path, [&](GDataWorld* world, GPage* page) {
        SetPageColour(page, pageColour);
        const TimeValueRun run = NewTimeValueRun(world);
        run.value->SetColor(valueColour);
        // Times count 0, 1, 2 and on, and each value is 5: one digit in every row, against which a
        // longer typed number stands out by its width.
        run.Fill(rows, [](int i) { return i; }, [](int) { return 5.0; });
        AddTable(page, PageFraction(page, 0.03, 0.03, 0.45, 0.95), {run.time->GetID(), run.value->GetID()});
    });
}

// Returns null, with the page unchanged, when the object made is not a table. The columns are
// given by their ids, in the order to be shown.
GUITable* AddTable(GPage* page, const GRealRect& bounds, const std::vector<uint32_t>& columnIDs)
{
    auto* table = dynamic_cast<GUITable*>(CreateUIObjectByType(kStdTypePageTable, page));
    if (table == nullptr)
        return nullptr;
    page->AppendChild(table);
    table->SetXBounds(bounds);
    table->SetShownColumns(columnIDs, true);
    return table;
}

// Opens a saved document within the test process and hands it to read, along with the dialogs
// object in place during the opening. The pointers hold only during that call, as the brain goes
// on return. When the file does not open, read is not called and the result is false.
bool ReadSavedDocument(const std::string& path,
                       const std::function<void(GDocument*, GDataWorld*, const ScriptedDialogs&)>& read)
{
    ScopedTopLevelFolder top(TestTopLevelFolder());
    ScopedAppBrain brain;
    GDocument* document = brain.Get()->GetDocument();
    GFileRef ref(ConvertUTF8ToWide(path), 0);
    cppstring name;
    ScriptedDialogs dialogs;
    if (!document->OpenFile(&ref, false, name, false))
        return false;
    read(document, brain.Get()->GetDataWorld(), dialogs);
    DeleteAllPendingMessages();
    return true;
}

// The files of this suite are compiled together: Xlib's short macro names
// stop here.
#undef None
#undef Status
#undef Bool
#undef Success
#undef True
#undef False
#undef Always
#undef CurrentTime
#undef Above
#undef Below
