// The handheld's file browser and terminal views under Xvfb, over a
// handheld source of the simulated handheld: what each mode shows, the
// list's selection, Return through the X server and the window manager's
// close.
#include <string>
#include <vector>

#include "core/dialogs/GBrevantaFileTransportDlg.h"
#include "core/dialogs/GDialogs.h"
#include "core/dialogs/GZQTerminalDlg.h"
#include "core/foundation/GStringTable.h"
#include "core/foundation/GTextUtils.h"
#include "gui/dialogs/LXBrevantaFileTransportDlg.h"
#include "gui/dialogs/LXZQTerminalDlg.h"
#include "tests/gui_dialogs/DialogGuiSupport.h"
#include "tests/handheld/BrevantaSourceSupport.h"
#include "tests/handheld/HandheldFilesSupport.h"
#include "tests/support/XServerInput.h"
#include "tests/support/ToolkitWindowWaits.h"

namespace handheld_dialog_views
{
using B = GBrevantaFileTransportDlg;
using T = GZQTerminalDlg;
using Options = SBrevantaFileTransportDlgOptions;

// Works the handheld's file browser and terminal against a simulated handheld that the fixture
// fills with two files and a folder. Tests of the starting state build the browser directly and
// read its widgets by id, while the others go through the OS...Dialog functions with a script that
// must end the view. Where Return matters, clicks and keys are sent through the X server, so the
// window has to be drawn first. Results are then read from the options, the widgets or the
// simulator's record of shell runs.
bool IsOn(LXDialog& view, int id) { return FindControl(view, id)->is_sensitive(); }

class HandheldDialogViews : public BrevantaSourceTest
{
protected:
    HandheldDialogViews()
    {
        // These two files and the folder c are the whole listing. The folder comes first, so the
        // rows are 0 for c, 1 for a.gmbl and 2 for b.gmbl; the tests below count on it.
        for (const char* name : {"a.gmbl", "b.gmbl"})
            handheld_files::AddHandheldFile(kName, std::string("/storage/data/") + name, "x");
        EXPECT_EQ(MERNIOSim_AddHandheldFolder(kName, "/storage/data/c"), 0);
    }
    // The name is what the browser starts with; without one its name entry is empty and OK is off.
    Options Request(int mode, const cppstring& name = cppstring())
    {
        Options options;
        options.mode = mode;
        options.source = fSource;
        options.folder = L"/Handheld/";
        options.selectedPath = name;
        return options;
    }
    // Looks the text up and puts the source's description in place of its marker, giving the text
    // as the dialog should show it.
    std::string Key(const wchar_t* key)
    {
        return ConvertWideToUTF8(
            ReplaceAll(GetStringByKey(key), GetStringByKey(L"IDSX_ZQ_SOURCE_SUB"), fSource->GetSourceDescription(false)));
    }
};

TEST_F(HandheldDialogViews, EachModeShowsItsTitleAndOKTextAndNeverNewFolder)
{
    struct Case
    {
        int mode;
        const wchar_t* ok;
        const wchar_t* title;
    };
    const Case cases[] = {{0, L"IDSX_ZQ_FILE_OPEN", L"IDSX_ZQ_DLG_OPEN_TITLE"},
                          {1, L"IDSX_ZQ_FILE_SAVEAS", L"IDSX_ZQ_DLG_SAVEAS_TITLE"},
                          {2, L"IDSX_ZQ_FILE_DELETE", L"IDSX_ZQ_DLG_DELETE_TITLE"},
                          {3, L"IDSX_ZQ_FILE_IMPORT", L"IDSX_ZQ_DLG_IMPORT_TITLE"},
                          {4, L"IDSX_ZQ_FILE_BROWSE", L"IDSX_ZQ_DLG_BROWSE_TITLE"}};
    for (const Case& c : cases)
    {
        Options options = Request(c.mode, L"a.gmbl");
        // The view is never shown here. Its size request and its widgets' own visible and
        // sensitive flags can be read without that.
        LXBrevantaFileTransportDlg view(&options);
        int w = 0, h = 0;
        view.GetFixed().get_size_request(w, h);
        EXPECT_EQ(std::make_pair(w, h), std::make_pair(554, 348));
        EXPECT_EQ(view.get_title(), Key(c.title)) << c.mode;
        EXPECT_EQ(ReadText(view, kDialogOKControl), Key(c.ok)) << c.mode;
        EXPECT_FALSE(FindControl(view, B::kNewFolderID)->get_visible()) << c.mode;
        EXPECT_EQ(ReadText(view, B::kNameID), "a.gmbl");
        // For deletion the name can't be typed and only follows the list, which takes several rows
        // in this mode alone.
        EXPECT_EQ(IsOn(view, B::kNameID), c.mode != Options::kDelete);
        EXPECT_TRUE(IsOn(view, kDialogOKControl));
        EXPECT_EQ(view.GetList().get_selection()->get_mode(),
                  c.mode == Options::kDelete ? Gtk::SELECTION_MULTIPLE : Gtk::SELECTION_SINGLE);
        EXPECT_EQ(view.GetList().size(), 3u);
        EXPECT_EQ(view.GetList().get_text(0), "c");
    }
}

TEST_F(HandheldDialogViews, TheNameFollowsTheFirstSelectedRowInListOrderAndEmptiesWithoutOne)
{
    Options options = Request(Options::kDelete);
    LXBrevantaFileTransportDlg view(&options);
    Glib::RefPtr<Gtk::TreeSelection> selection = view.GetList().get_selection();
    // The rows are selected from the bottom up, so a name taken from the first click would be
    // b.gmbl. The expected a.gmbl shows that the order of the list decides.
    selection->select(Gtk::TreePath("2"));
    selection->select(Gtk::TreePath("1"));
    EXPECT_EQ(selection->count_selected_rows(), 2);
    EXPECT_EQ(ReadText(view, B::kNameID), "a.gmbl");
    EXPECT_TRUE(IsOn(view, kDialogOKControl));
    selection->unselect_all();
    EXPECT_EQ(ReadText(view, B::kNameID), "");
    EXPECT_FALSE(IsOn(view, kDialogOKControl));
}

TEST_F(HandheldDialogViews, ReturnInTheNamePressesOKAndClosingTheWindowIsCancel)
{
    XServerInput input;
    ASSERT_TRUE(input.Ready());
    // It starts true so that a script that stops before reaching the assignment fails the test.
    bool endedEarly = true;
    SetNextDialogViewScript([&](LXDialog& view) {
        bool ended = false;
        // The handler writes to a local of this script, which is why the connection is kept and
        // cut before the script returns.
        sigc::connection response = view.signal_response().connect([&](int) { ended = true; });
        ASSERT_TRUE(WaitUntilDrawn(view)) << "the browser was not shown";
        Gtk::Widget& name = *FindControl(view, B::kNameID);
        input.Click(name);
        // Waiting for the key's release proves that Return arrived. Without it, an open dialog
        // could just mean that the key was still on its way.
        EXPECT_TRUE(RunToolkitUntilKeyReleased([&] { input.Press(GDK_Return, 0, 0); }))
            << "Return was not delivered";
        endedEarly = ended;
        // A name turns OK on, so the same key now has to end the browser.
        Type(view, B::kNameID, "b.gmbl");
        input.Press(GDK_Return, 0, 0);
        EXPECT_TRUE(RunToolkitUntil([&ended] { return ended; })) << "Return with a name did not end the browser";
        response.disconnect();
    });
    Options browse = Request(Options::kBrowse);
    EXPECT_TRUE(OSBrevantaFileTransportDialog(&browse));
    EXPECT_FALSE(endedEarly) << "Return with OK disabled does nothing";
    // The answer is the requested folder and the typed name joined: /Handheld/ and b.gmbl.
    EXPECT_EQ(browse.browseResult, L"/Handheld/b.gmbl");

    // A name is given from the start, so OK would have a path to answer; closing the window must
    // still leave the result empty.
    Options closed = Request(Options::kBrowse, L"b.gmbl");
    SetNextDialogViewScript([](LXDialog& view) { CloseByWindowManager(view); });
    EXPECT_FALSE(OSBrevantaFileTransportDialog(&closed));
    EXPECT_TRUE(closed.browseResult.empty());
}

TEST_F(HandheldDialogViews, ABrowserWhoseFirstListingFailsDoesNotOpen)
{
    // The fault has to be in place before the call, because the first listing is read while the
    // browser opens.
    ASSERT_EQ(MERNIOSim_SetCommandFault(kName, 164, -1), 0);
    ScriptedDialogs dialogs;
    Options options = Request(Options::kOpen);
    bool ran = false;
    SetNextDialogViewScript([&](LXDialog& view) {
        ran = true;
        // If the browser did open, this ends it, so the test fails on its checks and doesn't hang.
        EndWithOK(view);
    });
    EXPECT_FALSE(OSBrevantaFileTransportDialog(&options));
    // No view came to use the script, and it refers to a local of this test, so it is taken back
    // here.
    SetNextDialogViewScript(nullptr);
    EXPECT_FALSE(ran);
    // The failed listing is told exactly once, and the assert guards the index below.
    ASSERT_EQ(dialogs.Shown().size(), 1u);
    EXPECT_EQ(dialogs.Shown()[0].kind, L"MessageBox");
}

TEST_F(HandheldDialogViews, ANewTerminalIsEmptyAndReturnRunsTheCommandOnlyWhileSendIsOn)
{
    XServerInput input;
    ASSERT_TRUE(input.Ready());
    // The expected text is empty, so the start value is not: an unread result can't pass for an
    // empty one.
    std::string firstResult = "unread";
    std::string result;
    // Runs are compared with this count and not with 0, so runs made earlier don't matter.
    const int32_t runs = MERNIOSim_GetShellRunCount(kName);
    int32_t runsAfterFirst = -1;
    SetNextDialogViewScript([&](LXDialog& view) {
        // The cast to a reference throws if the script meets another kind of dialog.
        auto& terminal = dynamic_cast<LXZQTerminalDlg&>(view);
        int w = 0, h = 0;
        terminal.GetFixed().get_size_request(w, h);
        EXPECT_EQ(std::make_pair(w, h), std::make_pair(740, 396));
        EXPECT_NE(view.get_title().find(ConvertWideToUTF8(fSource->GetSourceDescription(false))), std::string::npos);
        EXPECT_EQ(view.get_title().find("runtime"), std::string::npos);
        // With both paths and the command empty, neither a copy nor Send has anything to work on,
        // so all three are off.
        for (int id : {T::kCopyToComputerID, T::kCopyToBrevantaID, T::kSendID})
            EXPECT_FALSE(IsOn(view, id)) << id;
        for (int id : {T::kComputerPathID, T::kBrevantaPathID, T::kCommandID, T::kResultID, T::kStatusID})
            EXPECT_EQ(ReadText(view, id), "") << id;
        ASSERT_TRUE(WaitUntilDrawn(view)) << "the terminal was not shown";
        Gtk::Widget& computerPath = *FindControl(view, T::kComputerPathID);
        // The click moves the focus to a path entry, and Return is pressed there while Send is
        // still off.
        input.Click(computerPath);
        EXPECT_TRUE(RunToolkitUntilKeyReleased([&] { input.Press(GDK_Return, 0, 0); }))
            << "Return was not delivered";
        firstResult = ReadText(view, T::kResultID);
        runsAfterFirst = MERNIOSim_GetShellRunCount(kName);
        // Changing the buffer alone must turn Send on; no key has been typed into the command.
        terminal.GetCommand().get_buffer()->set_text("ls -l /");
        EXPECT_TRUE(IsOn(view, T::kSendID));
        // Return is again pressed in a path entry, not in the command, so it has to reach Send
        // from there.
        input.Click(*FindControl(view, T::kBrevantaPathID));
        input.Press(GDK_Return, 0, 0);
        // The toolkit has to keep running for the key to arrive and the output to be shown, so
        // this waits for a result that isn't empty.
        EXPECT_TRUE(RunToolkitUntil([&view] { return !ReadText(view, T::kResultID).empty(); }))
            << "Return with Send on showed no result";
        result = ReadText(view, T::kResultID);
        CloseByWindowManager(view);
    });
    EXPECT_FALSE(OSZQTerminalDialog(fSource));
    SetNextDialogViewScript(nullptr);
    EXPECT_EQ(firstResult, "");
    EXPECT_EQ(result, "drwx media\ndrwx storage\n");
    EXPECT_EQ(runsAfterFirst, runs) << "Return with Send disabled runs nothing";
    // The typed line is run as a program with separate arguments: ls becomes /bin/ls, followed by
    // -l and /.
    EXPECT_EQ(handheld_files::LastShellRun(kName), (std::vector<std::string>{"/bin/ls", "-l", "/"}));

    SetNextDialogViewScript([](LXDialog& view) { Click(view, T::kExitID); });
    EXPECT_FALSE(OSZQTerminalDialog(fSource)) << "Exit ends it as the close does";
}
}   // namespace handheld_dialog_views
