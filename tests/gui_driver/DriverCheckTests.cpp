// The start-up check of the interface box's kernel driver, run against
// stand-in commands first in PATH that record their argument vectors, in a
// top-level folder whose name holds a blank.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "core/platform/linux/GGLib.h"
#include "core/foundation/GKernelRelease.h"
#include <glib.h>

#include "core/foundation/GStringTable.h"
#include "core/foundation/GTextUtils.h"
#include "tests/support/GtkTestSupport.h"
#include "tests/support/KelmoraTestSupport.h"
#include "gui/shell/LXKernelDriver.h"

namespace
{
testing::Environment* const gDriverEnvironment = testing::AddGlobalTestEnvironment(new GtkSuiteEnvironment);

// Names the module's folder both in the driver folder and below the test's modules root, so the
// same string builds all the expected paths.
const char kRelease[] = "6.1.0-kelmora-test";

// Standard output of this process, caught in a file while the object lives.
class StdoutCapture
{
public:
    StdoutCapture()
    {
        // Text still in the buffer belongs to the real output, so it is flushed before descriptor
        // 1 is redirected. Working on the descriptor also catches what child processes print.
        std::fflush(stdout);
        fSaved = dup(1);
        const int file = open(fPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
        dup2(file, 1);
        close(file);
    }
    ~StdoutCapture() { Stop(); }
    std::string Stop()
    {
        // May be called more than once. The first call restores the output and sets fSaved to -1;
        // later calls, including the destructor's, only read the file again.
        if (fSaved >= 0)
        {
            // Flushed while descriptor 1 still leads to the file, or the last lines would end up
            // on the real output.
            std::fflush(stdout);
            dup2(fSaved, 1);
            close(fSaved);
            fSaved = -1;
        }
        return ReadFileBytes(fPath);
    }

private:
    TempFolder fFolder;
    // Initialised from fFolder, so it has to be declared after it.
    std::string fPath = fFolder.Path() + "stdout";
    int fSaved = -1;
};

std::string Digest(const std::string& path)
{
    gchar* contents = nullptr;
    gsize size = 0;
    // An unreadable file gives an empty string, which equals no digest.
    if (!g_file_get_contents(path.c_str(), &contents, &size, nullptr))
        return std::string();
    // GLib returns the SHA-256 as 64 lower-case hex digits in a new string, which is freed below.
    gchar* digest = g_compute_checksum_for_data(G_CHECKSUM_SHA256, reinterpret_cast<const guchar*>(contents), size);
    std::string text = digest;
    g_free(digest);
    g_free(contents);
    return text;
}

class DriverCheckTest : public testing::Test
{
protected:
    void SetUp() override
    {
        fTopPath = fFolder.Path() + "top level/";
        std::filesystem::create_directories(fTopPath + "Linux/Support/tlxusb");
        std::filesystem::create_directories(fFolder.Path() + "bin");
        fLog = fFolder.Path() + "commands.log";
        // Copied into a string because setenv may invalidate the pointer from getenv. An unset
        // PATH becomes an empty string.
        fSavedPath = std::getenv("PATH") ? std::getenv("PATH") : "";
        setenv("PATH", (fFolder.Path() + "bin:" + fSavedPath).c_str(), 1);
        // Temporary folders made by the check land in the test's folder, where a test can see
        // whether they were removed.
        fTmp.reset(new ScopedVariable("TMPDIR", fFolder.Path().c_str()));
        SetKernelModulesRootForTests(fFolder.Path() + "lib/modules/");
        SetRelease(kRelease);
        // Every stand-in writes its name and arguments, one line, "|" between.
        const std::string record = "{ printf '%s' \"$(basename \"$0\")\"; for a in \"$@\"; do printf '|%s' \"$a\"; done; "
                                   "printf '\\n'; } >> '" + fLog + "'\n";
        WriteCommand("pkexec", record + "exec \"$@\"\n");
        // The real tar, found on the former search path.
        WriteCommand("tar", record + "PATH='" + fSavedPath + "' exec tar \"$@\"\n");
        // Downloads fail by default; MakeArchive replaces this command with one that delivers a
        // file.
        WriteCommand("wget", record + "exit 4\n");
        // The script only records its arguments and installs nothing.
        WriteFile(DriverFolder() + "copy_usb_driver.sh", "#!/bin/sh\n" + record);
        std::filesystem::permissions(DriverFolder() + "copy_usb_driver.sh", std::filesystem::perms::owner_all);
        fRecord = record;
        // The result is dropped. The lookup is made while the normal top-level folder is still in
        // force, since the test's folder holds no string files.
        GetStringByKey(L"IDSX_BLANK");
        fTop.reset(new ScopedTopLevelFolder(ConvertUTF8ToWide(fTopPath)));
    }
    void TearDown() override
    {
        fTop.reset();
        // Drops the settings that Configure has read in, so that they do not reach the next test.
        ResetStringTableForTesting();
        SetKernelModulesRootForTests(std::string());
        // The hook holds a pointer to this fixture and must be gone before the fixture is
        // destroyed.
        SetKernelReleaseHook(nullptr);
        setenv("PATH", fSavedPath.c_str(), 1);
        fTmp.reset();
    }

    std::string DriverFolder() const { return fTopPath + "Linux/Support/tlxusb/"; }
    // Where the check looks for a ready-made module, and also where a downloaded one is put.
    std::string PrebuiltModule() const { return DriverFolder() + kRelease + "/tlxusb.ko"; }

    static void WriteFile(const std::string& path, const std::string& bytes)
    {
        std::filesystem::create_directories(std::filesystem::path(path).parent_path());
        std::ofstream(path, std::ios::binary) << bytes;
    }
    void WriteCommand(const std::string& name, const std::string& body)
    {
        const std::string path = fFolder.Path() + "bin/" + name;
        WriteFile(path, "#!/bin/sh\n" + body);
        // Without the execute permission the file would be passed over in the search path.
        std::filesystem::permissions(path, std::filesystem::perms::owner_all);
    }
    // The kernel release the check reads (false: the call fails); every
    // read is counted.
    void SetRelease(const std::string& release, bool ok = true)
    {
        // The release is captured by value because the hook is called long after this function has
        // returned.
        SetKernelReleaseHook([this, release, ok](std::string* answer) {
            ++fReleaseReads;
            *answer = release;
            // The answer is filled in even when the call reports failure, so a failing test shows
            // that the return value decides and not the text.
            return ok;
        });
    }
    void InstalledModule() { WriteFile(fFolder.Path() + "lib/modules/" + kRelease + "/kernel/drivers/usb/misc/tlxusb.ko", "ko"); }
    void Prebuilt() { WriteFile(PrebuiltModule(), "prebuilt"); }
    // The download's address and digest settings.
    void Configure(const std::string& address, const std::string& digest)
    {
        const std::string path = fFolder.Path() + "settings.txt";
        WriteFile(path, "IDSX_LINUX_SUPPORT_URL \"" + address + "\"\nIDSX_LINUX_SUPPORT_SHA256 \"" + digest + "\"\n");
        // A fatal failure here leaves only this function, not the test that called it.
        ASSERT_TRUE(ReadStringsFromFile(ConvertUTF8ToWide(path)));
    }
    // An archive as the maker ships it: tlxusb/<release>/tlxusb.ko, plus what
    // the stage folder holds besides.  The stand-in wget delivers it.
    std::string MakeArchive(const std::function<void(const std::string& stage)>& fill)
    {
        const std::string stage = fFolder.Path() + "stage/";
        // The release folder is created before fill runs, so a test can write its module there
        // directly.
        std::filesystem::create_directories(stage + "tlxusb/" + kRelease);
        fill(stage);
        const std::string archive = fFolder.Path() + "modules.tar.gz";
        const std::string command = "tar -czf '" + archive + "' -C '" + stage + "' tlxusb";
        // An EXPECT because this function returns a value, which a fatal assertion does not allow.
        EXPECT_EQ(std::system(command.c_str()), 0);
        std::filesystem::remove(fLog);
        // The check calls wget with -O first and the target file second, so "$2" is where the
        // archive has to go.
        WriteCommand("wget", fRecord + "cp '" + archive + "' \"$2\"\n");
        return archive;
    }

    // The recorded commands, one vector each, in order.
    std::vector<std::vector<std::string>> Commands() const
    {
        std::vector<std::vector<std::string>> commands;
        // With no log file the stream fails to open and the result is empty, which is how the
        // tests see that nothing was run.
        std::ifstream in(fLog);
        for (std::string line; std::getline(in, line);)
        {
            std::vector<std::string> argv;
            size_t start = 0;
            // Splits at each bar: "wget|-O|/tmp/x" gives "wget", "-O" and "/tmp/x". The part after
            // the last bar is added below the loop, so a line without bars still gives its command
            // name.
            for (size_t bar; (bar = line.find('|', start)) != std::string::npos; start = bar + 1)
                argv.push_back(line.substr(start, bar - start));
            argv.push_back(line.substr(start));
            commands.push_back(argv);
        }
        return commands;
    }
    std::string CheckingLine() const
    {
        return std::string("Checking tlxusb: sKernel ") + kRelease + " sKernelPath " + fFolder.Path() + "lib/modules/" +
               kRelease + "/kernel/drivers/usb/misc/\n";
    }

    // Declared first and so destroyed last, after the members whose files and settings lie inside
    // it.
    TempFolder fFolder;
    std::string fTopPath;
    std::string fLog;
    std::string fSavedPath;
    std::string fRecord;
    std::unique_ptr<ScopedTopLevelFolder> fTop;
    std::unique_ptr<ScopedVariable> fTmp;   // TMPDIR: the test's folder
    int fReleaseReads = 0;
};

cppstring Text(const wchar_t* key) { return GetStringByKey(key); }
}

TEST_F(DriverCheckTest, AnInstalledModuleEndsTheCheckQuietly)
{
    InstalledModule();
    // Both modules are present, which shows that the installed one is enough and the ready-made
    // one is not offered.
    Prebuilt();
    ScriptedDialogs dialogs;
    StdoutCapture out;
    CheckUSBKernelDriver();
    EXPECT_EQ(out.Stop(), CheckingLine());
    EXPECT_TRUE(dialogs.Shown().empty());
    EXPECT_TRUE(Commands().empty());
    EXPECT_EQ(fReleaseReads, 1);
}

TEST_F(DriverCheckTest, APrebuiltModuleIsInstalledByTheScriptOnYes)
{
    Prebuilt();
    ScriptedDialogs dialogs({-8});
    StdoutCapture out;
    CheckUSBKernelDriver();
    // The output is restored before the checks, so that failure messages reach the real output and
    // not the captured file.
    const std::string printed = out.Stop();
    ASSERT_EQ(dialogs.Shown().size(), 1u);
    EXPECT_EQ(dialogs.Shown()[0].kind, L"YesNo");
    EXPECT_EQ(dialogs.Shown()[0].text, Text(L"IDSX_LINUX_MISSING_TLXUSB_PREINSTALLED"));
    // Each path one argument, blank and all.
    EXPECT_EQ(Commands(), (std::vector<std::vector<std::string>>{
                              {"pkexec", DriverFolder() + "copy_usb_driver.sh", kRelease, DriverFolder()},
                              {"copy_usb_driver.sh", kRelease, DriverFolder()}}));
    // The printed line puts every argument in quotes, so the folder name with its blank can still
    // be read as one argument.
    EXPECT_NE(printed.find("executing: 'pkexec' '" + DriverFolder() + "copy_usb_driver.sh' '" + kRelease + "' '" +
                           DriverFolder() + "'\n"),
              std::string::npos)
        << printed;
}

TEST_F(DriverCheckTest, APrebuiltModuleRefusedRunsNothing)
{
    Prebuilt();
    // With No the ready-made module stays where it is, and neither pkexec nor the script is
    // started.
    ScriptedDialogs dialogs({-9});
    CheckUSBKernelDriver();
    EXPECT_EQ(dialogs.Shown().size(), 1u);
    EXPECT_TRUE(Commands().empty());
}

TEST_F(DriverCheckTest, NoModuleAndNoAnswerYesRunsNothingAndSaysNothing)
{
    // Sixty-four hex digits have the form of a SHA-256 digest, so the download counts as
    // configured and the question is asked.
    Configure("https://example.org/modules.tar.gz", std::string(64, 'a'));
    ScriptedDialogs dialogs({-9});
    CheckUSBKernelDriver();
    ASSERT_EQ(dialogs.Shown().size(), 1u);
    EXPECT_EQ(dialogs.Shown()[0].kind, L"YesNo");
    EXPECT_TRUE(Commands().empty());
}

// Without an https address and a digest no download is offered at all.
TEST_F(DriverCheckTest, NoVerifiedDownloadConfiguredAsksNothing)
{
    // In turn: nothing set, an address without a digest, an address that is not https, and text
    // that wget would read as an option instead of an address.
    const std::pair<std::string, std::string> settings[] = {
        {"", ""},
        {"https://example.org/modules.tar.gz", ""},
        {"http://example.org/modules.tar.gz", std::string(64, 'a')},
        {"-O/etc/passwd", std::string(64, 'a')},
    };
    for (const auto& setting : settings)
    {
        Configure(setting.first, setting.second);
        ScriptedDialogs dialogs;
        CheckUSBKernelDriver();
        EXPECT_TRUE(dialogs.Shown().empty()) << setting.first;
        EXPECT_TRUE(Commands().empty()) << setting.first;
    }
}

TEST_F(DriverCheckTest, AFailedDownloadIsReportedAndNothingUnpacked)
{
    Configure("https://example.org/modules.tar.gz", std::string(64, 'a'));
    ScriptedDialogs dialogs({-8});
    StdoutCapture out;
    CheckUSBKernelDriver();
    const std::string printed = out.Stop();
    EXPECT_NE(printed.find("wget output:  nExit 4\n"), std::string::npos) << printed;
    ASSERT_EQ(dialogs.Shown().size(), 2u);
    EXPECT_EQ(dialogs.Shown()[1].kind, L"MessageBox");
    EXPECT_EQ(dialogs.Shown()[1].text, Text(L"IDSX_LINUX_CANT_GET_TLXUSB"));
    const auto commands = Commands();
    ASSERT_EQ(commands.size(), 1u);
    // The download runs as the user, into a private folder, never elevated.
    ASSERT_EQ(commands[0].size(), 5u);
    EXPECT_EQ(commands[0][0], "wget");
    EXPECT_EQ(commands[0][1], "-O");
    // "kelmora-tlxusb" has 14 characters. Only this beginning is compared, because the rest of the
    // folder's name is not known beforehand.
    EXPECT_EQ(commands[0][2].compare(0, fFolder.Path().size() + 14, fFolder.Path() + "kelmora-tlxusb"), 0)
        << commands[0][2];
    EXPECT_EQ(commands[0][4], "https://example.org/modules.tar.gz");
    // The private folder is gone afterwards.
    for (const auto& entry : std::filesystem::directory_iterator(fFolder.Path()))
        EXPECT_EQ(entry.path().filename().string().find("kelmora-tlxusb"), std::string::npos);
}

TEST_F(DriverCheckTest, AnArchiveWhoseDigestDiffersIsNeverUnpacked)
{
    const std::string archive = MakeArchive([](const std::string& stage) {
        std::ofstream(stage + "tlxusb/" + kRelease + "/tlxusb.ko") << "module";
    });
    std::string wrong = Digest(archive);
    // Changes the first digit only: "7f..." becomes "0f..." and "0f..." becomes "1f...". The
    // digest keeps its proper form, so the mismatch is found after the download and not in the
    // settings.
    wrong[0] = wrong[0] == '0' ? '1' : '0';
    Configure("https://example.org/modules.tar.gz", wrong);
    ScriptedDialogs dialogs({-8});
    CheckUSBKernelDriver();
    // Neither listed nor unpacked: wget is the only command.
    const auto commands = Commands();
    ASSERT_EQ(commands.size(), 1u);
    EXPECT_EQ(commands[0][0], "wget");
    EXPECT_FALSE(std::filesystem::exists(PrebuiltModule()));
    ASSERT_EQ(dialogs.Shown().size(), 2u);
    EXPECT_EQ(dialogs.Shown()[1].text, Text(L"IDSX_LINUX_CANT_GET_TLXUSB"));
}

// A verified archive: only the module for this kernel is taken, and only
// putting it in the driver folder runs elevated.  The next start-up offers it.
TEST_F(DriverCheckTest, AVerifiedArchivePutsTheModuleInTheDriverFolder)
{
    // Besides the wanted module the archive holds one for another kernel and a changed script.
    // Neither may reach the driver folder.
    const std::string archive = MakeArchive([](const std::string& stage) {
        std::ofstream(stage + "tlxusb/" + kRelease + "/tlxusb.ko") << "the module";
        std::filesystem::create_directories(stage + "tlxusb/other-kernel");
        std::ofstream(stage + "tlxusb/other-kernel/tlxusb.ko") << "another";
        std::ofstream(stage + "tlxusb/copy_usb_driver.sh") << "#!/bin/sh\necho replaced\n";
    });
    Configure("https://example.org/path/modules.tar.gz?x=1", Digest(archive));
    ScriptedDialogs dialogs({-8});
    CheckUSBKernelDriver();
    EXPECT_EQ(dialogs.Shown().size(), 1u);
    EXPECT_EQ(ReadFileBytes(PrebuiltModule()), "the module");
    EXPECT_FALSE(std::filesystem::exists(DriverFolder() + "other-kernel"));
    EXPECT_EQ(ReadFileBytes(DriverFolder() + "copy_usb_driver.sh").find("replaced"), std::string::npos);
    const auto commands = Commands();
    ASSERT_EQ(commands.size(), 4u);
    EXPECT_EQ(commands[0][0], "wget");
    EXPECT_EQ(commands[1][0], "tar");
    EXPECT_EQ(commands[1][1], "-tzf");
    // Only the module's member is unpacked, as the user.
    ASSERT_GE(commands[2].size(), 2u);
    EXPECT_EQ(commands[2][0], "tar");
    EXPECT_EQ(commands[2].back(), std::string("tlxusb/") + kRelease + "/tlxusb.ko");
    // Six fixed words, then the source and the target. The source, at index 6, lies in a temporary
    // folder and is not compared.
    ASSERT_EQ(commands[3].size(), 8u);
    EXPECT_EQ((std::vector<std::string>(commands[3].begin(), commands[3].begin() + 6)),
              (std::vector<std::string>{"pkexec", "install", "-D", "-m", "0644", "--"}));
    EXPECT_EQ(commands[3].back(), PrebuiltModule());

    // The next start-up finds it and offers to install it.
    ScriptedDialogs next({-9});
    // This time the module is found in the driver folder; No to the question ends the check.
    CheckUSBKernelDriver();
    EXPECT_EQ(next.Shown().size(), 1u);
}

TEST_F(DriverCheckTest, AModuleThatIsALinkInTheArchiveIsNotTaken)
{
    const std::string archive = MakeArchive([](const std::string& stage) {
        // The archive and its digest are in order here, so it is the kind of the member that has
        // to stop the module from being taken.
        std::filesystem::create_symlink("/etc/hostname", stage + "tlxusb/" + kRelease + "/tlxusb.ko");
    });
    Configure("https://example.org/modules.tar.gz", Digest(archive));
    ScriptedDialogs dialogs({-8});
    CheckUSBKernelDriver();
    // symlink_status looks at the link itself. A plain exists follows it and would miss a link
    // whose target is not there.
    EXPECT_FALSE(std::filesystem::exists(std::filesystem::symlink_status(PrebuiltModule())));
    // The download and tar may have run, but nothing may have been started with raised rights.
    for (const auto& command : Commands())
        EXPECT_NE(command[0], "pkexec");
    ASSERT_EQ(dialogs.Shown().size(), 2u);
    EXPECT_EQ(dialogs.Shown()[1].text, Text(L"IDSX_LINUX_CANT_GET_TLXUSB"));
}

TEST_F(DriverCheckTest, AFailingReleaseReadStopsTheCheckWithItsErrorLine)
{
    Prebuilt();
    SetRelease(kRelease, false);
    ScriptedDialogs dialogs;
    StdoutCapture out;
    CheckUSBKernelDriver();
    // The whole output is compared, so this also shows that the usual checking line is not
    // printed.
    EXPECT_EQ(out.Stop(), "ERROR the kernel release could not be read\n");
    EXPECT_TRUE(dialogs.Shown().empty());
    EXPECT_TRUE(Commands().empty());
}

// A release that names no single folder goes no further.
TEST_F(DriverCheckTest, AReleaseThatNamesNoFolderStopsTheCheck)
{
    InstalledModule();
    // Two path steps upwards, the parent folder alone, a line break at the end, and a slash
    // inside: none of them is the name of one folder.
    for (const std::string& release : {std::string("../../etc"), std::string(".."), std::string("6.1\n"), std::string("6.1/x")})
    {
        // Replaces the hook from SetUp for this pass.
        SetRelease(release);
        ScriptedDialogs dialogs;
        StdoutCapture out;
        CheckUSBKernelDriver();
        // Restored within each pass, so the next capture saves the real output and not a file.
        const std::string printed = out.Stop();
        EXPECT_NE(printed.find("no folder"), std::string::npos) << printed;
        EXPECT_TRUE(dialogs.Shown().empty());
    }
}
