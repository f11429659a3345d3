// The handheld terminal's logic over a test view and the simulated
// handheld (the suite's main window takes its messages): which copy
// buttons the two paths allow, the copies either way, and command lines
// run on the handheld's own runner.
#include <gtest/gtest.h>

#include <fstream>
#include <string>
#include <vector>

#include "core/dialogs/GDialogs.h"
#include "core/dialogs/GZQTerminalDlg.h"
#include "core/foundation/GStringTable.h"
#include "core/foundation/GTextUtils.h"
#include "core/objects/GFileRef.h"
#include "tests/handheld/BrevantaSourceSupport.h"
#include "tests/handheld/HandheldFilesSupport.h"
#include "tests/support/DialogTestSupport.h"

namespace handheld_terminal_logic
{
using T = GZQTerminalDlg;
using Kind = HeadlessDialog::Kind;

// Stands in for the terminal's window with a headless host: typing or clicking through fHost fires
// the handler wired in the constructor, which calls fLogic, and fLogic writes enabled states and
// texts back to the host's controls. Tests then compare those controls with what reached the
// simulated handheld or the local folder. The controls must exist and the handlers be wired before
// a test types or clicks. Both sides start with one known file, so a copy in either direction can
// be checked by its bytes.
class HandheldTerminalLogic : public BrevantaSourceTest
{
protected:
    HandheldTerminalLogic()
    {
        for (int id : {T::kComputerPathID, T::kBrevantaPathID})
            fHost.Add(id, Kind::kEntry);
        for (int id : {T::kBrowseComputerID, T::kBrowseBrevantaID, T::kCopyToBrevantaID, T::kCopyToComputerID,
                       T::kSendID, T::kExitID})
            fHost.Add(id, Kind::kButton);
        // The label starts with text so that the test of a new terminal can tell a cleared status
        // from one that was never touched.
        fHost.Add(T::kStatusID, Kind::kLabel, L"runtime file copied status");
        fHost.Add(T::kCommandID, Kind::kTextView);
        fHost.Add(T::kResultID, Kind::kTextView);
        fHost.OnChange(T::kComputerPathID, [this] { fLogic.OnComputerPathChanged(); });
        fHost.OnChange(T::kBrevantaPathID, [this] { fLogic.OnBrevantaPathChanged(); });
        fHost.OnChange(T::kCommandID, [this] { fLogic.OnCommandChanged(); });
        fHost.OnChange(T::kCopyToBrevantaID, [this] { fLogic.OnCopyToBrevanta(); });
        fHost.OnChange(T::kCopyToComputerID, [this] { fLogic.OnCopyToComputer(); });
        fHost.OnChange(T::kSendID, [this] { fLogic.OnSend(); });
        fLogic.Initialize(fHost.GetPlatformWindow(), fSource);
        // The terminal shows this file as /Handheld/run.gmbl: paths typed under /Handheld land in
        // /storage/data on the handheld.
        handheld_files::AddHandheldFile(kName, "/storage/data/run.gmbl", "handheld bytes");
        // The stream is a temporary, so the file is flushed and closed before the statement ends
        // and a copy reads all its bytes.
        std::ofstream(fLocal.Path() + "local.txt") << "computer bytes";
    }
    bool Enabled(int id) { return fHost.Get(id).enabled; }
    // The buttons the two paths allow: Copy To Brevanta, Copy To Computer.
    std::pair<bool, bool> CopyButtons() { return {Enabled(T::kCopyToBrevantaID), Enabled(T::kCopyToComputerID)}; }
    int32_t Runs() { return MERNIOSim_GetShellRunCount(kName); }
    // Runs are indexed from zero, so the last one is Runs() - 1; call this only after at least one
    // run. The raw text keeps its blanks, which a list of separate arguments would not show.
    std::string LastArgumentText()
    {
        char text[600] = "";
        MERNIOSim_GetShellRunArguments(kName, Runs() - 1, text, sizeof text);
        return text;
    }
    cppstring Result() { return fHost.Get(T::kResultID).text; }
    cppstring Status() { return fHost.Get(T::kStatusID).text; }
    cppstring LocalFolder() { return Wide(fLocal.Path()); }

    // Declared before fLogic so that it outlives it: members are destroyed in reverse order, and
    // fLogic was given this host's window.
    HeadlessDialog fHost;
    T fLogic;
    TempFolder fLocal;
};

TEST_F(HandheldTerminalLogic, ANewTerminalAllowsNothingAndShowsNoStatus)
{
    EXPECT_EQ(CopyButtons(), std::make_pair(false, false));
    EXPECT_FALSE(Enabled(T::kSendID));
    EXPECT_EQ(Status(), L"");
}

TEST_F(HandheldTerminalLogic, SendFollowsTheCommandText)
{
    fHost.UserType(T::kCommandID, L"l");
    EXPECT_TRUE(Enabled(T::kSendID));
    fHost.UserType(T::kCommandID, L"");
    EXPECT_FALSE(Enabled(T::kSendID));
}

// A copy needs an existing file on one side and an existing folder on the other; the file's side
// sets the direction. Two folders, two files, or a missing path on either side enable neither
// button.
TEST_F(HandheldTerminalLogic, TheCopyButtonsFollowTheKindsOfTheTwoPaths)
{
    const cppstring file = LocalFolder() + L"local.txt";
    struct Case
    {
        cppstring computer;
        cppstring handheld;
        std::pair<bool, bool> buttons;
    };
    const Case cases[] = {
        {file, L"/Handheld/", {true, false}},
        {file, L"/Handheld", {true, false}},
        {LocalFolder(), L"/Handheld/run.gmbl", {false, true}},
        {LocalFolder(), L"/Handheld/", {false, false}},
        {file, L"/Handheld/run.gmbl", {false, false}},
        {LocalFolder() + L"absent", L"/Handheld/", {false, false}},
        {file, L"/Handheld/absent", {false, false}},
        {L"", L"", {false, false}},
    };
    for (const Case& c : cases)
    {
        fHost.UserType(T::kComputerPathID, c.computer);
        // After the first entry the pair still mixes in the previous case's handheld path, so the
        // buttons are compared only once both are typed.
        fHost.UserType(T::kBrevantaPathID, c.handheld);
        EXPECT_EQ(CopyButtons(), c.buttons) << ConvertWideToUTF8(c.computer) << " | " << ConvertWideToUTF8(c.handheld);
    }
}

TEST_F(HandheldTerminalLogic, ACopyToTheComputerDisablesItsButtonAndShowsTheStatusUntilAPathChanges)
{
    // The folder already ends in "/": no second one before the name.
    ASSERT_EQ(LocalFolder().back(), L'/');
    fHost.UserType(T::kComputerPathID, LocalFolder());
    fHost.UserType(T::kBrevantaPathID, L"/Handheld/run.gmbl");
    ASSERT_TRUE(Enabled(T::kCopyToComputerID));
    ScriptedDialogs dialogs;
    fHost.UserClick(T::kCopyToComputerID);
    EXPECT_TRUE(dialogs.Shown().empty());
    EXPECT_EQ(ReadFileBytes(fLocal.Path() + "run.gmbl"), "handheld bytes");
    EXPECT_FALSE(Enabled(T::kCopyToComputerID));
    EXPECT_EQ(Status(), GetStringByKey(L"IDSX_ZQ_FILE_COPIED_OK"));
    // The trailing blank makes the text differ from what is there, which is enough to count as a
    // path change and clear the status.
    fHost.UserType(T::kBrevantaPathID, L"/Handheld/run.gmbl ");
    EXPECT_EQ(Status(), L"");
}

TEST_F(HandheldTerminalLogic, ACopyToTheHandheldGoesIntoItsFolderAndAFailureIsReported)
{
    fHost.UserType(T::kComputerPathID, LocalFolder() + L"local.txt");
    fHost.UserType(T::kBrevantaPathID, L"/Handheld");
    fHost.UserClick(T::kCopyToBrevantaID);
    EXPECT_EQ(handheld_files::HandheldFileBytes(kName, "/storage/data/local.txt"), "computer bytes");
    EXPECT_FALSE(Enabled(T::kCopyToBrevantaID));
    EXPECT_EQ(Status(), GetStringByKey(L"IDSX_ZQ_FILE_COPIED_OK"));

    // From here command 165 fails with -1, so the copy that succeeded above now takes the failure
    // path.
    ASSERT_EQ(MERNIOSim_SetCommandFault(kName, 165, -1), 0);
    // The added slash names the same folder but changes the text, which enables the button again
    // after the first copy and clears its status.
    fHost.UserType(T::kBrevantaPathID, L"/Handheld/");
    ScriptedDialogs dialogs;
    fHost.UserClick(T::kCopyToBrevantaID);
    ASSERT_EQ(dialogs.Shown().size(), 1u);
    // The message names the full local path, not just the file name, and the handheld's
    // description.
    const cppstring expected = ReplaceAll(ReplaceAll(GetStringByKey(L"IDSX_CANT_COPY_TO_ZQ"),
                                                     GetStringByKey(L"IDSX_ZQ_FILE_SUB"), LocalFolder() + L"local.txt"),
                                          GetStringByKey(L"IDSX_ZQ_SOURCE_SUB"), fSource->GetSourceDescription(false));
    EXPECT_EQ(dialogs.Shown()[0].text, expected);
    EXPECT_EQ(Status(), L"");
}

TEST_F(HandheldTerminalLogic, ACommandLineIsSplitAtItsFirstBlankAndRunsOnTheHandheld)
{
    fHost.UserType(T::kCommandID, L"ls -l /");
    const int32_t before = Runs();
    fHost.UserClick(T::kSendID);
    // This also guarantees a run for the two checks of the last run below.
    ASSERT_GT(Runs(), before);
    // The bare name "ls" is found as /bin/ls.
    EXPECT_EQ(handheld_files::LastShellRun(kName), (std::vector<std::string>{"/bin/ls", "-l", "/"}));
    EXPECT_EQ(LastArgumentText(), " -l /") << "the blank after the command stays";
    EXPECT_EQ(Result(), L"drwx media\ndrwx storage\n");
    EXPECT_EQ(fHost.Get(T::kCommandID).text, L"ls -l /") << "the line stays";

    // A line that starts with a blank has no command: nothing runs.
    const int32_t runs = Runs();
    fHost.UserType(T::kCommandID, L" ls");
    fHost.UserClick(T::kSendID);
    EXPECT_EQ(Runs(), runs);
    // The listing from the first command is gone, so an old result is not mistaken for this
    // line's.
    EXPECT_EQ(Result(), L"");
}

TEST_F(HandheldTerminalLogic, AnExitStatusOtherThanZeroFollowsTheOutput)
{
    const std::string output = "half done\n";
    ASSERT_EQ(MERNIOSim_SetProgram(kName, "/usr/bin/fails", output.data(), uint32_t(output.size()), 3), 0);
    fHost.UserType(T::kCommandID, L"fails now");
    fHost.UserClick(T::kSendID);
    // The error text follows the output directly, the only line break being the output's own.
    EXPECT_EQ(Result(), L"half done\n" + ReplaceAll(GetStringByKey(L"IDSX_ZQEXECUTE_CMD_ERROR"),
                                                    GetStringByKey(L"IDSX_ZQEXECUTE_CMD_ERROR_SUB"), L"3"));
    // If the placeholder were not in the message, both sides above would match without any number;
    // this makes sure the 3 is shown.
    EXPECT_NE(Result().find(L"3"), cppstring::npos);

    // A command the handheld cannot start says so, and reports no trouble.
    fHost.UserType(T::kCommandID, L"nosuchprogram");
    fHost.UserClick(T::kSendID);
    EXPECT_EQ(Result(), GetStringByKey(L"IDSX_ZQEXECUTE_RETURNED_FALSE"));
    EXPECT_FALSE(SourceRemovedAfterMessages());
}
}   // namespace handheld_terminal_logic
