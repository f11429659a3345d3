#include "tests/gui_program/ProgramRunSupport.h"

#include <gtest/gtest.h>

#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>

#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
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
const bool kXErrorsIgnored = (XSetErrorHandler(IgnoreXError), true);

constexpr const char* kRelease = "6.1.0-test";

void WriteText(const std::string& path, const std::string& text, bool executable = false)
{
    std::ofstream(path) << text;
    if (executable)
        std::filesystem::permissions(path, std::filesystem::perms::owner_all);
}

std::vector<std::string> ReadLines(const std::string& path)
{
    std::vector<std::string> lines;
    std::ifstream in(path);
    std::string line;
    while (std::getline(in, line))
        lines.push_back(line);
    return lines;
}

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
        if (format == 8)
            text.assign(reinterpret_cast<const char*>(data), count);
        XFree(data);
    }
    return text;
}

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
        if (format == 32 && count == 1)
            value = *reinterpret_cast<const long*>(data);
        XFree(data);
    }
    return value;
}

// The mapped top-level windows of the process.
std::vector<ProgramWindow> WindowsOf(pid_t pid)
{
    std::vector<ProgramWindow> found;
    Display* display = XOpenDisplay(nullptr);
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
    XCloseDisplay(display);
    return found;
}

// The suite holds a connection of its own for its whole run: an X server
// whose last client leaves starts over, and refuses connections meanwhile.
class HeldDisplay : public testing::Environment
{
public:
    void SetUp() override { fDisplay = XOpenDisplay(nullptr); }
    void TearDown() override
    {
        if (fDisplay != nullptr)
            XCloseDisplay(fDisplay);
        fDisplay = nullptr;
    }

private:
    Display* fDisplay = nullptr;
};

testing::Environment* const gHeldDisplay = testing::AddGlobalTestEnvironment(new HeldDisplay);

template <class Ready> bool WaitUntil(int seconds, Ready ready)
{
    const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(seconds);
    while (std::chrono::steady_clock::now() < end)
    {
        if (ready())
            return true;
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
    }
    return ready();
}
}   // namespace

void PauseMilliseconds(int milliseconds) { std::this_thread::sleep_for(std::chrono::milliseconds(milliseconds)); }

ProgramRun::ProgramRun()
{
    namespace fs = std::filesystem;
    const std::string top = KELMORA_TEST_TOP;
    fs::copy(top + "Support", fWork.Path() + "Support", fs::copy_options::recursive);
    fs::create_directories(fWork.Path() + "Linux/Support/tlxusb/" + kRelease);
    WriteText(fWork.Path() + "Linux/Support/tlxusb/" + kRelease + "/tlxusb.ko", "module");
    const std::string tools = fTools.Path();
    WriteText(tools + "uname", std::string("#!/bin/sh\necho ") + kRelease + "\n", true);
    WriteText(tools + "processes", "");
    WriteText(tools + "ps",
              "#!/bin/sh\n"
              "for a in \"$@\"; do printf '%s|' \"$a\"; done >> '" + tools + "ps.calls'\n"
              "echo >> '" + tools + "ps.calls'\n"
              "echo '    PID TTY          TIME CMD'\n"
              "[ \"$2\" = kelmora ] && echo '  100 ?        00:00:01 kelmora'\n"
              "grep -x -F -e \"$2\" '" + tools + "processes' | while read -r n; do echo \"  200 ?        00:00:00 $n\"; done\n"
              "exit 0\n",
              true);
    WriteText(tools + "lsan.supp", "leak:libfontconfig.so\nleak:libgtkmm-2.4.so\nleak:libgtk-x11-2.0.so\n"
                                   "leak:libgdk-x11-2.0.so\nleak:libpango-1.0.so\nleak:libpangoft2-1.0.so\n"
                                   "leak:libcairo.so\nleak:libglib-2.0.so\nleak:libgobject-2.0.so\n"
                                   "leak:libX11.so\nleak:libfreetype.so\n");
    WriteText(tools + "answers", "");
}

ProgramRun::~ProgramRun()
{
    if (fPid > 0)
    {
        kill(fPid, SIGKILL);
        int status = 0;
        waitpid(fPid, &status, 0);
    }
    if (fReadOnly)
    {
        namespace fs = std::filesystem;
        std::error_code error;
        fs::permissions(fWork.Path(), fs::perms::owner_write, fs::perm_options::add, error);
        for (const fs::directory_entry& entry : fs::recursive_directory_iterator(fWork.Path(), error))
            if (!entry.is_symlink())
                fs::permissions(entry.path(), fs::perms::owner_write, fs::perm_options::add, error);
    }
}

void ProgramRun::MakeInstallationReadOnly()
{
    namespace fs = std::filesystem;
    const fs::perms write = fs::perms::owner_write | fs::perms::group_write | fs::perms::others_write;
    for (const fs::directory_entry& entry : fs::recursive_directory_iterator(fWork.Path()))
        if (!entry.is_symlink())
            fs::permissions(entry.path(), write, fs::perm_options::remove);
    fs::permissions(fWork.Path(), write, fs::perm_options::remove);
    fReadOnly = true;
}

std::string ProgramRun::InstallationListing() const
{
    namespace fs = std::filesystem;
    std::vector<std::string> lines;
    for (const fs::directory_entry& entry : fs::recursive_directory_iterator(fWork.Path()))
    {
        const std::string name = entry.path().string().substr(fWork.Path().size());
        lines.push_back(name + (entry.is_directory() ? " folder" : " " + std::to_string(entry.file_size())));
    }
    std::sort(lines.begin(), lines.end());
    std::string listing;
    for (const std::string& line : lines)
        listing += line + "\n";
    return listing;
}

void ProgramRun::UseDevelopmentTree()
{
    namespace fs = std::filesystem;
    fs::create_directories(fWork.Path() + "Source/Linux/project/Support");
    fs::rename(fWork.Path() + "Support", fWork.Path() + "Source/Support");
    fs::rename(fWork.Path() + "Linux/Support", fWork.Path() + "Source/Linux/Support");
    fTopInWork = "Source/";
    fStartInWork = "Source/Linux/project/";
}

void ProgramRun::UseFolderWithoutSupport()
{
    std::filesystem::create_directories(fWork.Path() + "Documents");
    fStartInWork = "Documents/";
    fTopOutside = KELMORA_TEST_TOP;
}

void ProgramRun::ListProcess(const std::string& name)
{
    std::ofstream(fTools.Path() + "processes", std::ios::app) << name << "\n";
}

std::vector<std::string> ProgramRun::PsCalls() const { return ReadLines(fTools.Path() + "ps.calls"); }

void ProgramRun::AnswerDialogs(const std::vector<int>& responses)
{
    std::ostringstream text;
    for (int response : responses)
        text << response << "\n";
    WriteText(fTools.Path() + "answers", text.str());
}

void ProgramRun::Start(const std::vector<std::string>& arguments)
{
    const std::string program = std::string(KELMORA_TEST_TOP) + "kelmora";
    std::vector<std::string> args = {program};
    args.insert(args.end(), arguments.begin(), arguments.end());
    std::vector<std::string> variables;
    for (char** e = environ; *e != nullptr; ++e)
    {
        const std::string v = *e;
        if (v.rfind("PATH=", 0) == 0 || v.rfind("HOME=", 0) == 0 || v.rfind("XDG_CACHE_HOME=", 0) == 0 ||
            v.rfind("KELMORA_TEST_", 0) == 0 ||
            v.rfind("GTEST_", 0) == 0 || v.rfind("LSAN_OPTIONS=", 0) == 0 || v.rfind("ASAN_OPTIONS=", 0) == 0)
            continue;
        variables.push_back(v);
    }
    const char* path = std::getenv("PATH");
    variables.push_back("PATH=" + fTools.Path() + ":" + (path != nullptr ? path : "/usr/bin:/bin"));
    variables.push_back("HOME=" + fHome.Path());
    variables.push_back("KELMORA_TEST_DIALOG_ANSWERS=" + fTools.Path() + "answers");
    variables.push_back("KELMORA_TEST_DIALOG_LOG=" + fTools.Path() + "dialogs");
    variables.push_back("LSAN_OPTIONS=suppressions=" + fTools.Path() + "lsan.supp");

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
    posix_spawn_file_actions_addchdir_np(&actions, start.c_str());
    const std::string out = fTools.Path() + "stdout";
    const std::string err = fTools.Path() + "stderr";
    posix_spawn_file_actions_addopen(&actions, 1, out.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    posix_spawn_file_actions_addopen(&actions, 2, err.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    const int spawned = posix_spawn(&fPid, program.c_str(), &actions, nullptr, argv.data(), envp.data());
    posix_spawn_file_actions_destroy(&actions);
    if (spawned != 0)
        fPid = -1;
}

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

int ProgramRun::WaitForExit(int seconds)
{
    if (fPid <= 0)
        return -1;
    int status = 0;
    pid_t done = 0;
    WaitUntil(seconds, [&] {
        done = waitpid(fPid, &status, WNOHANG);
        return done != 0;
    });
    if (done == 0)
    {
        kill(fPid, SIGKILL);
        waitpid(fPid, &status, 0);
        fPid = -1;
        return -1;
    }
    fPid = -1;
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

std::string ProgramRun::Output() const { return ReadFileBytes(fTools.Path() + "stdout"); }

std::string ProgramRun::Report() const
{
    return "--- standard output:\n" + Output() + "--- standard error:\n" + ReadFileBytes(fTools.Path() + "stderr") +
           "--- dialogs:\n" + ReadFileBytes(fTools.Path() + "dialogs");
}

bool ProgramRun::WaitForOutput(const std::string& text, int seconds) const
{
    return WaitUntil(seconds, [&] { return Output().find(text) != std::string::npos; });
}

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
        if (fields.size() < 4)
            continue;
        shown.push_back({fields[0], fields[1], fields[2], std::atoi(fields[3].c_str())});
    }
    return shown;
}

bool ProgramRun::WaitForDialogs(size_t count, int seconds) const
{
    return WaitUntil(seconds, [&] { return Dialogs().size() >= count; });
}

bool ProgramRun::WaitForWindow(const std::string& titlePrefix, int seconds, ProgramWindow* window) const
{
    const pid_t pid = fPid;
    return WaitUntil(seconds, [&] {
        for (const ProgramWindow& w : WindowsOf(pid))
            if (w.title.rfind(titlePrefix, 0) == 0)
            {
                *window = w;
                return true;
            }
        return false;
    });
}

size_t ProgramRun::CountPixels(const ProgramWindow& window, unsigned long rgb) const
{
    Display* display = XOpenDisplay(nullptr);
    if (display == nullptr)
        return 0;
    size_t count = 0;
    XWindowAttributes attributes;
    if (XGetWindowAttributes(display, Window(window.id), &attributes))
    {
        XImage* image = XGetImage(display, Window(window.id), 0, 0, unsigned(attributes.width),
                                  unsigned(attributes.height), AllPlanes, ZPixmap);
        if (image != nullptr)
        {
            for (int y = 0; y < image->height; ++y)
                for (int x = 0; x < image->width; ++x)
                    if ((XGetPixel(image, x, y) & 0xFFFFFF) == rgb)
                        ++count;
            XDestroyImage(image);
        }
    }
    XCloseDisplay(display);
    return count;
}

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
