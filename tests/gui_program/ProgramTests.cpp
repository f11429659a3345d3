// The built program, started as users start it: its start-up lines, the
// driver check, a document from the command line drawn in its window,
// closing the window, and the recovery question after a session was killed.
#include "tests/gui_program/ProgramRunSupport.h"

#include <gtest/gtest.h>

#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>

#include <X11/keysym.h>

#include "core/app/GApplicationBrain.h"
#include "core/data/GDataSet.h"
#include "core/data/GDataWorld.h"
#include "core/app/GDocument.h"
#include "core/objects/GFileRef.h"
#include "core/objects/GMessenger.h"
#include "core/pages/GPage.h"
#include "core/resources/GPreferences.h"
#include "core/foundation/GStringTable.h"
#include "core/foundation/GTextUtils.h"
#include "core/foundation/GUtils.h"

namespace
{
// Dialog responses of the toolkit.
constexpr int kNo = -9;
constexpr int kCancel = -6;
constexpr int kOK = -5;
constexpr int kRecoveryOpen = 0;   // the first button

// A page colour nothing else on the screen has: 0x2080C0.
constexpr unsigned long kPageRGB = 0x2080C0;
const GColor kPageColor(0x2020, 0x8080, 0xC0C0);

std::string Key(const wchar_t* key) { return ConvertWideToUTF8(GetStringByKey(key)); }
// As the dialog log writes a text: on one line.
std::string Logged(const wchar_t* key)
{
    std::string text = Key(key);
    for (char& c : text)
        if (c == '\n' || c == '\r' || c == '\t')
            c = ' ';
    return text;
}

// A document whose only page has the page colour, saved at the path.
void SaveColouredDocument(const std::string& path)
{
    SaveBuiltDocument(path, [](GDataWorld*, GPage* page) { SetPageColour(page, kPageColor); });
}

class Program : public ProgramTest
{
};

TEST_F(Program, StartUpPrintsItsFoldersChecksTheDriverAndShowsAWindowTitledByTheDocument)
{
    fRun.AnswerDialogs({kNo});
    // A path where nothing is counts as no document named.
    fRun.Start({fRun.WorkingFolder() + "nothing here.cmbl"});
    ProgramWindow window;
    ASSERT_TRUE(fRun.WaitForWindow("Kelmora - ", &window)) << fRun.Report();

    const std::string out = fRun.Output();
    std::string working = fRun.StartFolder();
    working.pop_back();
    EXPECT_NE(out.find("Working dir " + working + "\n"), std::string::npos) << out;
    EXPECT_NE(out.find("Top Level Folder: '" + fRun.TopFolder() + "'\n"), std::string::npos) << out;
    EXPECT_NE(out.find("Checking tlxusb: sKernel 6.1.0-test sKernelPath "
                       "/lib/modules/6.1.0-test/kernel/drivers/usb/misc/\n"),
              std::string::npos)
        << out;
    EXPECT_LT(out.find("Top Level Folder"), out.find("Checking tlxusb")) << "the folder is known first";

    // The driver question (answered No); no other instance, so no question.
    const std::vector<ShownInProgram> dialogs = fRun.Dialogs();
    ASSERT_EQ(dialogs.size(), 1u);
    EXPECT_EQ(dialogs[0].kind, "YesNo");
    EXPECT_EQ(dialogs[0].text, Logged(L"IDSX_LINUX_MISSING_TLXUSB_PREINSTALLED"));

    // The another-copy check starts no process.
    EXPECT_TRUE(fRun.PsCalls().empty());
    // A new document, made by the delivered start-up message.
    EXPECT_EQ(window.title, "Kelmora - " + Key(L"IDSX_FILE_DEFAULT_NAME"));
    fRun.Close(window);
    EXPECT_EQ(fRun.WaitForExit(), 0) << fRun.Report();
}

TEST_F(Program, ADocumentGivenOnTheCommandLineOpensAndItsPageDrawsInTheWindow)
{
    const std::string path = fRun.WorkingFolder() + "Blue page.cmbl";
    SaveColouredDocument(path);
    ProgramWindow window;
    ASSERT_TRUE(fRun.StartOnDocument(path, {kNo}, "Kelmora - Blue page", &window)) << fRun.Report();
    // The page fills the canvas below the menu and tool bars: most of the
    // window shows the page colour once it is drawn.
    size_t coloured = 0;
    fRun.Until([&] {
        coloured = fRun.CountPixels(window, kPageRGB);
        return coloured * 2 > size_t(window.width) * size_t(window.height);
    });
    EXPECT_GT(coloured * 2, size_t(window.width) * size_t(window.height))
        << coloured << " of " << window.width << " x " << window.height;
    fRun.Close(window);
    EXPECT_EQ(fRun.WaitForExit(), 0) << fRun.Report();
}

// A working folder whose Support folder would have the program take a title
// of its own and run its own script as the browser.
void PlantSupportFolder(const std::string& working, const std::string& script)
{
    namespace fs = std::filesystem;
    fs::create_directories(working + "Support");
    std::ofstream(working + "Support/LocalizableStrings.txt") << "IDSX_FILE_DEFAULT_NAME \"Planted\"\n";
    std::ofstream(working + "Support/UserSettings.txt") << "IDSX_LINUX_BROWSERS \"" << script << "\"\n";
    std::ofstream(script) << "#!/bin/sh\necho ran > \"$0.ran\"\n";
    fs::permissions(script, fs::perms::owner_all);
}

// A stand-in browser on the search path that records its argument and
// succeeds, or fails as a browser launcher that finds no browser does.
void WriteBrowser(const std::string& path, bool finds)
{
    std::ofstream(path) << (finds ? "#!/bin/sh\nprintf '%s\\n' \"$1\" >> \"$0.log\"\n"
                                  : "#!/bin/sh\necho \"Couldn't find a suitable web browser!\" >&2\nexit 3\n");
    std::filesystem::permissions(path, std::filesystem::perms::owner_all);
}

// F1 to the program's window, as a person presses it.
void PressF1(const ProgramWindow& window)
{
    ProgramInput keys;
    ASSERT_TRUE(keys.Ready()) << "the X server's test extension";
    keys.Focus(window.id);
    keys.Press(XK_F1);
}

TEST_F(Program, StartedFromAFolderHoldingSupportFilesItTakesItsOwnInstallationAndItsBrowser)
{
    const std::string planted = fRun.WorkingFolder() + "planted-browser";
    PlantSupportFolder(fRun.WorkingFolder(), planted);
    WriteBrowser(fRun.ToolsFolder() + "xdg-open", true);
    fRun.AnswerDialogs({kNo});
    fRun.Start();
    ProgramWindow window;
    // The installation's strings: the shipped title, not the planted one.
    ASSERT_TRUE(fRun.WaitForWindow("Kelmora - " + Key(L"IDSX_FILE_DEFAULT_NAME"), &window)) << fRun.Report();
    EXPECT_NE(fRun.Output().find("Top Level Folder: '" + fRun.TopFolder() + "'\n"), std::string::npos)
        << fRun.Report();

    // F1 opens the installation's help page in the installation's browser.
    PressF1(window);
    const std::string page = "file://" + fRun.TopFolder() + "Linux/Support/help/HelpIntro.html";
    const std::string log = fRun.ToolsFolder() + "xdg-open.log";
    fRun.Until([&] { return !ReadFileBytes(log).empty(); });
    EXPECT_EQ(ReadFileBytes(log), page + "\n") << fRun.Report();
    EXPECT_FALSE(std::filesystem::exists(planted + ".ran")) << "the working folder's script ran";
    EXPECT_EQ(fRun.Dialogs().size(), 1u) << fRun.Report();
    fRun.Close(window);
    EXPECT_EQ(fRun.WaitForExit(), 0) << fRun.Report();
}

TEST_F(Program, F1WithoutABrowserTellsThatTheHelpPageCouldNotBeShownAndNamesItsFile)
{
    // Every shipped browser name stands for one that cannot show the page.
    for (const char* name : {"xdg-open", "sensible-browser", "firefox", "chromium"})
        WriteBrowser(fRun.ToolsFolder() + name, false);
    fRun.AnswerDialogs({kNo, kOK});
    fRun.Start();
    ProgramWindow window;
    ASSERT_TRUE(fRun.WaitForWindow("Kelmora - ", &window)) << fRun.Report();
    PressF1(window);
    ASSERT_TRUE(fRun.WaitForDialogs(2)) << fRun.Report();
    const ShownInProgram told = fRun.Dialogs()[1];
    EXPECT_EQ(told.kind, "MessageBox");
    const std::string page = fRun.TopFolder() + "Linux/Support/help/HelpIntro.html";
    std::string expected = Logged(L"IDSX_LINUX_HELP_NOT_SHOWN");
    const std::string placeholder = Key(L"IDSX_LINUX_PAGE_NOT_SHOWN_SUB");
    ASSERT_NE(expected.find(placeholder), std::string::npos);
    expected.replace(expected.find(placeholder), placeholder.size(), page);
    EXPECT_EQ(told.text, expected) << fRun.Report();
    fRun.Close(window);
    EXPECT_EQ(fRun.WaitForExit(), 0) << fRun.Report();
}

// Alt and the letter open that menu of the bar: its menu window appears.
bool MenuOpens(ProgramRun& run, const ProgramWindow& window, unsigned long letter)
{
    ProgramInput keys;
    EXPECT_TRUE(keys.Ready()) << "the X server's test extension";
    keys.Focus(window.id);
    const std::vector<ProgramWindow> before = run.Windows();
    keys.PressWithAlt(letter);
    // The menu is mapped while the key is handled: once it was, the windows
    // tell.  A menu drops from the menu bar: a window of some size over the
    // main window whose top is just under the bar (the program's small
    // hidden helper windows lie elsewhere, and a pop-up shown meanwhile over
    // the page is no menu of the bar).
    // The main window where it is now: the program may have moved or sized
    // it since it first showed.
    const std::vector<ProgramWindow> after = run.Windows();
    ProgramWindow shown = window;
    for (const ProgramWindow& w : after)
        if (w.id == window.id)
            shown = w;
    bool opened = false;
    for (const ProgramWindow& menu : after)
        if (std::none_of(before.begin(), before.end(), [&](const ProgramWindow& b) { return b.id == menu.id; }))
            opened = opened || (menu.width > 20 && menu.height > 20 && menu.x >= shown.x && menu.y >= shown.y &&
                                menu.x < shown.x + shown.width && menu.y < shown.y + 60);
    keys.Press(XK_Escape);
    return opened;
}

TEST_F(Program, TheDebugMenuShowsOnlyWhenTheEnvironmentAsksForIt)
{
    for (const bool wanted : {false, true})
    {
        ProgramRun run;
        if (wanted)
            run.AddVariable("KELMORA_DEBUG_MENU=1");
        run.AnswerDialogs({kNo});
        run.Start();
        ProgramWindow window;
        ASSERT_TRUE(run.WaitForWindow("Kelmora - ", &window)) << run.Report();
        // The program ready for the keys of the menu bar: Alt+F opens the
        // File menu, which every program has.
        ASSERT_TRUE(run.Until([&] { return MenuOpens(run, window, XK_f); })) << run.Report();
        EXPECT_EQ(MenuOpens(run, window, XK_b), wanted) << (wanted ? "asked for" : "not asked for");
        run.Close(window);
        EXPECT_EQ(run.WaitForExit(), 0) << run.Report();
    }
}

// --- Recovery after a killed session ------------------------------------------------

constexpr const char* kSessionTop = "KELMORA_PROGRAM_SESSION_TOP";
constexpr const char* kSessionHome = "KELMORA_PROGRAM_SESSION_HOME";
constexpr const char* kSessionCache = "KELMORA_PROGRAM_SESSION_CACHE";

// The child's part: a session with data on a coloured page auto-saves,
// says so on standard output and waits to be killed.
[[noreturn]] void RunSessionUntilKilled(const char* top, const char* home, const char* cache)
{
    setenv("XDG_CACHE_HOME", cache, 1);
    ScopedTopLevelFolder folder(ConvertUTF8ToWide(top));
    OSSetPreferencesHomeFolder(ConvertUTF8ToWide(home));
    GApplicationBrain* brain = new GApplicationBrain();
    GDocument* document = brain->GetDocument();
    GPage* page = document->GetCurrentPage();
    SPageOptions options = page->GetPageOptions();
    options.color = kPageColor;
    page->SetPageOptions(options);
    GDataSet* run = brain->GetDataWorld()->NewDataSet(L"Run A");
    GColumn* time = run->NewColumn(L"Time");
    for (int i = 0; i < 20; ++i)
        time->AppendValue(i * 0.5);
    document->SetModified(true);
    brain->DoAutoSaveToFile();
    std::printf("saved\n");
    std::fflush(stdout);
    for (;;)
        pause();
}

TEST_F(Program, AfterASessionWasKilledTheRecoveryQuestionIsAskedAndOpenBringsTheDocumentBack)
{
    if (const char* top = std::getenv(kSessionTop))
        RunSessionUntilKilled(top, std::getenv(kSessionHome), std::getenv(kSessionCache));

    // An installation the user cannot write: the recovery files are the
    // user's own, in the cache folder of the home.
    fRun.MakeInstallationReadOnly();
    const std::string installed = fRun.InstallationListing();

    // The killed session: this test program again, in the working folder.
    const std::string self = std::filesystem::read_symlink("/proc/self/exe").string();
    const std::string report = fRun.HomeFolder() + "session.out";
    const pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0)
    {
        setenv(kSessionTop, fRun.TopFolder().c_str(), 1);
        setenv(kSessionHome, fRun.HomeFolder().c_str(), 1);
        setenv(kSessionCache, fRun.CacheFolder().c_str(), 1);
        // The one test runs whatever shard of the suite this one is.
        unsetenv("GTEST_SHARD_INDEX");
        unsetenv("GTEST_TOTAL_SHARDS");
        unsetenv("GTEST_SHARD_STATUS_FILE");
        if (freopen(report.c_str(), "w", stdout) == nullptr)
            _exit(3);
        execl(self.c_str(), self.c_str(),
              "--gtest_filter=Program.AfterASessionWasKilledTheRecoveryQuestionIsAskedAndOpenBringsTheDocumentBack",
              static_cast<char*>(nullptr));
        _exit(4);
    }
    PollUntil([&] { return ReadFileBytes(report).find("saved\n") != std::string::npos; },
              [&] { return !ChildHasEnded(child); }, [&] { return "the session's report: " + ReadFileBytes(report); });
    ASSERT_EQ(kill(child, SIGKILL), 0);
    int status = 0;
    ASSERT_EQ(waitpid(child, &status, 0), child);
    ASSERT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL)
        << "the session ended by itself, " << (WIFSIGNALED(status) ? "signal " : "status ")
        << (WIFSIGNALED(status) ? WTERMSIG(status) : WEXITSTATUS(status)) << "; its report: " << ReadFileBytes(report);
    const std::string recovery = fRun.TempFolder() + Key(L"IDSX_QK_AUTOSAVE_FILE_NAME");
    ASSERT_TRUE(std::filesystem::exists(recovery)) << "the session left its recovery file";
    ASSERT_TRUE(std::filesystem::exists(recovery + ".bin"));
    struct stat folder;
    ASSERT_EQ(lstat(fRun.TempFolder().c_str(), &folder), 0);
    EXPECT_TRUE(S_ISDIR(folder.st_mode));
    EXPECT_EQ(folder.st_mode & 0777, 0700u);
    EXPECT_EQ(folder.st_uid, geteuid());

    // Driver question No, recovery Open; at the first close Cancel, at the
    // second: do not save.
    fRun.AnswerDialogs({kNo, kRecoveryOpen, kCancel, kNo});
    fRun.Start();
    ProgramWindow window;
    ASSERT_TRUE(fRun.WaitForDialogs(2)) << fRun.Report();
    const std::vector<ShownInProgram> dialogs = fRun.Dialogs();
    EXPECT_EQ(dialogs[1].kind, "Custom");
    EXPECT_EQ(dialogs[1].title, Key(L"IDSX_RECOVERED_DATA_TITLE"));
    // The recovered document: untitled and changed, its coloured page; its
    // cells were taken (no incomplete-recovery message), so the files went.
    // The program marks the document changed once it is read, and its page
    // may be drawn before that: each is waited for.
    const std::string recoveredTitle = "Kelmora - " + Key(L"IDSX_FILE_DEFAULT_NAME") + "*";
    ASSERT_TRUE(fRun.WaitForWindow(recoveredTitle, &window)) << fRun.Report();
    EXPECT_EQ(window.title, recoveredTitle);
    size_t coloured = 0;
    fRun.Until([&] {
        coloured = fRun.CountPixels(window, kPageRGB);
        return coloured * 2 > size_t(window.width) * size_t(window.height) ||
               !fRun.FindWindow(recoveredTitle, &window);
    });
    EXPECT_GT(coloured * 2, size_t(window.width) * size_t(window.height));
    EXPECT_TRUE(fRun.Until([&] {
        return !std::filesystem::exists(recovery) && !std::filesystem::exists(recovery + ".bin");
    })) << "the recovery files stay";

    // A changed document: closing asks to save it; Cancel keeps the program.
    fRun.Close(window);
    ASSERT_TRUE(fRun.WaitForDialogs(3));
    EXPECT_EQ(fRun.Dialogs()[2].kind, "AskSaveChanges");
    ProgramInput input;
    EXPECT_TRUE(input.WaitUntilHandled(window.id)) << "the close was not handled\n" << fRun.Report();
    EXPECT_TRUE(fRun.IsRunning()) << "a refused close keeps the program running";
    fRun.Close(window);
    EXPECT_EQ(fRun.WaitForExit(), 0) << fRun.Report();
    const std::vector<ShownInProgram> all = fRun.Dialogs();
    ASSERT_EQ(all.size(), 4u) << "no message besides the questions";
    EXPECT_EQ(all[3].kind, "AskSaveChanges");
    EXPECT_EQ(fRun.InstallationListing(), installed) << "nothing was written into the installation";
}
}   // namespace
