// The motion detector's remote setup dialog in its view over the simulated
// detector: the layout and texts, and the Experiment menu's remote setup
// (message 283) worked through the live view, with the detector's command
// log showing what reached it.
#include "tests/gui_dialogs/DialogGuiSupport.h"

#include <algorithm>
#include <fstream>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "core/collection/GCollectionRecord.h"
#include "core/devices/GMBLPellquinSource.h"
#include "core/dialogs/GDialogs.h"
#include "core/dialogs/GPellquinRemoteSetupDlg.h"
#include "core/foundation/GHooks.h"
#include "core/foundation/GStringTable.h"
#include "core/foundation/GTextUtils.h"
#include "core/objects/GMessages.h"
#include "gui/dialogs/LXPellquinRemoteSetupDlg.h"
#include "gui/menus/LXMenuManager.h"
#include "tests/support/KelmoraTestSupport.h"
#include "tests/usb/PellquinSourceTestSupport.h"

namespace pellquin_remote_setup_view
{
using namespace pellquin_source;
using Dlg = GPellquinRemoteSetupDlg;

// Expected texts are fetched by key when a test asks for them, so rewording the strings files
// doesn't break the tests.
cppstring PellquinSetupText(const wchar_t* key) { return GetStringByKey(key); }

// What the person saw in the live dialog.
struct SeenSetup
{
    // Counts the runs of the view script, so a dialog that opened twice would show as 2.
    int opened = 0;
    std::string instructions, settings;
    bool okEnabled = false;
    // How many other dialogs had already been shown when the setup view opened; 0 means nothing
    // was told to the person before it.
    size_t dialogsBefore = 0;
};

// ReadyToLog connects the simulated detector and fills the record, RunSetup sends the menu message
// and works the live view, and fSeen keeps what the view showed. Commands then tells what reached
// the detector since its log was last cleared.
class PellquinRemoteSetupView : public PellquinSources
{
protected:
    // The source can be null when connecting fails, so callers assert on it before use; RunSetup
    // dereferences it unchecked.
    GMBLPellquinSource* ReadyToLog(uint32_t samples = 300)
    {
        GMBLPellquinSource* source = Connected();
        Record().UserCollectMode = kCollectModeTimeBased;
        Record().TimeUnit = 1;
        Record().DeltaT = 0.05;
        Record().NumSamples = samples;
        // The first point falls at time zero, so the duration spans one interval fewer than the
        // points: 300 samples give 0.05 * 299 = 14.95.
        Record().MaxDuration = 0.05 * (samples - 1);
        Record().TriggerEnabled = false;
        return source;
    }
    // The Experiment menu's remote setup for the source: the live view
    // worked by the action, every other dialog answered by the hook.
    std::vector<GShownDialog> RunSetup(GMBLPellquinSource* source, std::function<void(LXDialog&)> act,
                                       std::vector<int> answers = {})
    {
        // This object lives through the whole run, so it collects dialogs raised before the setup
        // view as well as after it.
        ScriptedDialogs dialogs(std::move(answers));
        SetNextDialogViewScript([this, act, &dialogs](LXDialog& view) {
            // The view is read before act is called, since act normally closes it.
            ++fSeen.opened;
            fSeen.instructions = ReadText(view, Dlg::kInstructionsID);
            fSeen.settings = ReadText(view, Dlg::kSettingsID);
            fSeen.okEnabled = FindControl(view, kDialogOKControl)->is_sensitive();
            fSeen.dialogsBefore = dialogs.Shown().size();
            act(view);
        });
        // The message takes the address of this local, which stays alive until the pending
        // messages have been delivered.
        uint32_t id = source->GetID();
        MessageToID(kStdTypeMBLBrain, kMsgRemoteSetup, &id);
        DeliverAllPendingMessages();
        // A script still waiting here means that the setup view never opened.
        EXPECT_FALSE(HasNextDialogViewScript()) << "the setup dialog ran in its view";
        // An unused script must not be left for a later dialog: it refers to the local dialogs
        // object, which ends with this function.
        SetNextDialogViewScript(nullptr);
        return dialogs.Shown();
    }
    static size_t Count(const std::vector<std::string>& commands, const std::string& command)
    {
        // The whole command text has to match, so "26:1,0" would not count an entry such as
        // "26:1,0,0".
        return size_t(std::count(commands.begin(), commands.end(), command));
    }
    // Reduces the shown dialogs to strings that can be compared as a list. A message box gets its
    // text appended, because its kind alone wouldn't tell one message from another.
    static std::vector<cppstring> Kinds(const std::vector<GShownDialog>& shown)
    {
        std::vector<cppstring> kinds;
        for (const GShownDialog& dialog : shown)
        {
            cppstring kind = dialog.kind;
            if (kind == L"MessageBox")
                kind += L": " + dialog.text;
            kinds.push_back(kind);
        }
        return kinds;
    }

    // Each test has its own fixture and so starts with this empty; a test that calls RunSetup
    // several times has to reset it itself.
    SeenSetup fSeen;
};

TEST_F(PellquinRemoteSetupView, TheViewShowsTheTextsInItsLayoutWithoutACommand)
{
    GMBLPellquinSource* source = ReadyToLog();
    ASSERT_NE(source, nullptr);
    // The detector was connected just before, so the log is cleared to make the check below speak
    // for the view alone.
    ASSERT_EQ(DravioSim_ClearLog(kVendor, kDetector, kDetectorPath), 0);
    LXPellquinRemoteSetupDlg view(source);
    view.show();
    DrainEvents();
    EXPECT_TRUE(Commands().empty()) << "the dialog sends nothing";
    EXPECT_EQ("Zuv! Motion Remote Setup", view.get_title());
    int width = 0, height = 0;
    view.GetFixed().get_size_request(width, height);
    EXPECT_EQ(692, width);
    EXPECT_EQ(156, height);
    // Both texts end at x 674 (18 + 656 and 150 + 524), which leaves the same 18 pixel margin on
    // the right of the 692 wide area as on the left.
    ExpectPlaced(view, {Dlg::kInstructionsID, 18, 18, 656, 44});
    ExpectPlaced(view, {Dlg::kSettingsID, 150, 76, 524, 54});
    gint x = -1, y = -1;
    // The caption is placed to the left of the settings and shares their top, y 76.
    gtk_container_child_get(GTK_CONTAINER(view.GetFixed().gobj()), GTK_WIDGET(view.GetCaption().gobj()), "x", &x, "y",
                            &y, nullptr);
    EXPECT_EQ(18, x);
    EXPECT_EQ(76, y);
    EXPECT_EQ("Collection Settings:", view.GetCaption().get_text());

    // Rate, duration and points on three lines; no placeholder left.
    EXPECT_EQ(ConvertWideToUTF8(PellquinSetupText(L"IDSX_PELLQUIN_REMOTE_SETUP_INSTRUCTIONS1")),
              ReadText(view, Dlg::kInstructionsID));
    cppstring settings = GMBLPellquinSource::GetDescriptionForRemoteSettings();
    // Each of the three lines ends in a newline. The label is expected without the last one, so it
    // is dropped from the copy; the assertion also keeps pop_back from running on an empty string.
    ASSERT_EQ(3, std::count(settings.begin(), settings.end(), L'\n'));
    settings.pop_back();
    EXPECT_EQ(ConvertWideToUTF8(settings), ReadText(view, Dlg::kSettingsID));
    // 300 is the default sample count of ReadyToLog, so the text is shown to come from the record
    // and not just from a template.
    EXPECT_NE(std::string::npos, ReadText(view, Dlg::kSettingsID).find("300"));
    // The labels are found by walking the children of the Gtk::Fixed, which takes in the caption
    // too; the cast skips other widgets.
    for (Gtk::Widget* child : view.GetFixed().get_children())
        if (auto* label = dynamic_cast<Gtk::Label*>(child))
        {
            EXPECT_EQ(std::string::npos, label->get_text().find("(runTime)"));
            EXPECT_EQ(std::string::npos, label->get_text().find("(run time)"));
        }
    for (const std::string& cut : CutCaptions(view))
        ADD_FAILURE() << "cut: " << cut;

    const std::vector<Gtk::Widget*> row = ButtonRow(view);
    ASSERT_EQ(3u, row.size());
    EXPECT_EQ(FindControl(view, kDialogHelpControl), row[0]);
    EXPECT_EQ(FindControl(view, kDialogCancelControl), row[1]);
    EXPECT_EQ(FindControl(view, kDialogOKControl), row[2]);
    EXPECT_TRUE(FindControl(view, kDialogOKControl)->has_default());
    EXPECT_TRUE(FindControl(view, kDialogOKControl)->is_sensitive());
    view.hide();
}

TEST_F(PellquinRemoteSetupView, TheEventModesShowTheNoDescriptionText)
{
    GMBLPellquinSource* source = ReadyToLog();
    ASSERT_NE(source, nullptr);
    for (int32_t mode : {kCollectModeEventsWithEntry, kCollectModeSelectedEvents})
    {
        SCOPED_TRACE(mode);
        // The mode is set before the view is built, because the settings text is read right after
        // construction, without showing the view.
        Record().UserCollectMode = mode;
        LXPellquinRemoteSetupDlg view(source);
        EXPECT_EQ(ConvertWideToUTF8(PellquinSetupText(L"IDSX_NO_REMOTE_DESCRIPTION")), ReadText(view, Dlg::kSettingsID));
    }
}

// A text with underscores in the strings files is shown as it is.
TEST_F(PellquinRemoteSetupView, TheLabelsShowTheirUnderscores)
{
    GMBLPellquinSource* source = ReadyToLog();
    ASSERT_NE(source, nullptr);
    TempFolder folder;
    // This file gives the instructions key a new text. It is loaded after the standard files, and
    // its text is the one the view is expected to show.
    const std::string extra =
        folder.WriteFile("Extra.txt", "IDSX_PELLQUIN_REMOTE_SETUP_INSTRUCTIONS1 \"Press _start, then _OK.\"\n");
    const cppstring support = TestTopLevelFolder() + L"Support/";
    ResetStringTableForTesting();
    LoadStringTable({support + L"LocalizableStrings.txt", support + L"UserSettings.txt",
                     support + L"EnglishStrings.txt", ConvertUTF8ToWide(extra)},
                    [](const cppstring&) {});
    {
        // The inner block destroys the view before the string table is reset.
        LXPellquinRemoteSetupDlg view(source);
        // The underscores must arrive as plain characters, not be taken as mnemonic marks and
        // dropped.
        EXPECT_EQ("Press _start, then _OK.", ReadText(view, Dlg::kInstructionsID));
    }
    // Takes the replaced instructions out again, so that they don't reach other tests.
    ResetStringTableForTesting();
}

// OK: the coordinator sets the detector up once (26 {1, 0}, the period, 24
// with the count low and high), then asks to disconnect it.
TEST_F(PellquinRemoteSetupView, OKSetsTheDetectorUpOnceThenAsksToDisconnectIt)
{
    GMBLPellquinSource* source = ReadyToLog(300);
    ASSERT_NE(source, nullptr);
    // Read before the run, so the expected title doesn't depend on the state the setup leaves the
    // source in.
    const cppstring description = source->GetSourceDescription(false);
    const std::vector<GShownDialog> shown = RunSetup(source, [](LXDialog& view) { Click(view, kDialogOKControl); });
    EXPECT_EQ(1, fSeen.opened);
    EXPECT_TRUE(fSeen.okEnabled);
    EXPECT_EQ(0u, fSeen.dialogsBefore);
    EXPECT_EQ(ConvertWideToUTF8(GMBLPellquinSource::GetRemoteSetupInstructions()), fSeen.instructions);
    // The period is the record's 0.05 in milliseconds. The count 300 is split into a low byte of
    // 44 and a high byte of 1, as 44 + 1 * 256 = 300.
    EXPECT_EQ((std::vector<std::string>{"16", "26:1,0", "period 50ms", "24:1,44,1,0,0,0"}), Commands());
    ASSERT_EQ(1u, shown.size());
    EXPECT_EQ(L"GWaitForDisconnectDlg", shown[0].kind);
    EXPECT_EQ(description, shown[0].title);
    EXPECT_EQ(PellquinSetupText(L"IDSX_DEVICE_IS_STILL_ONLINE_REMOTE_SETUP"), shown[0].text);
}

// The person's path: Experiment › Remote Devices › Remote Sensors › the
// detector, OK in the dialog.
TEST_F(PellquinRemoteSetupView, TheRemoteSensorsItemOpensTheDialogAndOKSetsTheDetectorUp)
{
    GMBLPellquinSource* source = ReadyToLog(201);
    ASSERT_NE(source, nullptr);
    std::unique_ptr<LXMenuManager> own;
    // A menu manager is created only if none exists, and is kept to the end of the test; the menu
    // choice below goes through GetMenuManager.
    if (GetMenuManager() == nullptr)
        own.reset(new LXMenuManager);
    // Stays empty if the view never opens, so the title check below also proves that the script
    // ran.
    std::string title;
    // The script is set here instead of through RunSetup, because the menu item, not a message
    // sent by the test, has to start the setup.
    SetNextDialogViewScript([&](LXDialog& view) {
        title = view.get_title();
        Click(view, kDialogOKControl);
    });
    // Declared outside the block so that the list outlives the ScriptedDialogs it is taken from.
    std::vector<GShownDialog> shown;
    {
        ScriptedDialogs dialogs;
        ChooseMenuItem(*GetMenuManager(), "EXPR", "RMst0");
        shown = dialogs.Shown();
    }
    SetNextDialogViewScript(nullptr);
    EXPECT_EQ("Zuv! Motion Remote Setup", title);
    // 201 fits in the low byte, so the high byte is 0, unlike the 44 and 1 of 300 points.
    EXPECT_EQ((std::vector<std::string>{"16", "26:1,0", "period 50ms", "24:1,201,0,0,0,0"}), Commands());
    EXPECT_EQ((std::vector<cppstring>{L"GWaitForDisconnectDlg"}), Kinds(shown));
}

// Cancel or the window manager's close: nothing reaches the detector but the
// checks' status query, and the detector stays connected.
TEST_F(PellquinRemoteSetupView, CancelOrClosingSendsNothing)
{
    struct Case
    {
        const char* what;
        std::function<void(LXDialog&)> act;
    };
    const Case cases[] = {{"Cancel", [](LXDialog& view) { Click(view, kDialogCancelControl); }},
                          {"closed", [](LXDialog& view) { CloseByWindowManager(view); }}};
    GMBLPellquinSource* source = ReadyToLog();
    ASSERT_NE(source, nullptr);
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        // Both cases share one fixture; without the reset the second would count two openings.
        fSeen = SeenSetup();
        // Cleared for each case, so that the single "16" belongs to this run and not to the one
        // before.
        ASSERT_EQ(DravioSim_ClearLog(kVendor, kDetector, kDetectorPath), 0);
        const std::vector<GShownDialog> shown = RunSetup(source, c.act);
        EXPECT_EQ(1, fSeen.opened);
        EXPECT_EQ((std::vector<std::string>{"16"}), Commands());
        EXPECT_TRUE(shown.empty());
        // The second case also relies on this, as it uses the same source without connecting
        // again.
        EXPECT_TRUE(source->IsConnected());
    }
}

// A detector that refuses the first command: the dialog opens as always,
// OK enabled; after OK the error is told once and the detector stays.
TEST_F(PellquinRemoteSetupView, ARefusedSetupIsToldOnceAfterOK)
{
    GMBLPellquinSource* source = ReadyToLog();
    ASSERT_NE(source, nullptr);
    // Command 26 is the first setup command after the status query, so the setup fails at its
    // start.
    ASSERT_EQ(DravioSim_SetCommandFails(kVendor, kDetector, kDetectorPath, 26, 1), 0);
    const std::vector<GShownDialog> shown = RunSetup(source, [](LXDialog& view) { Click(view, kDialogOKControl); });
    EXPECT_TRUE(fSeen.okEnabled);
    EXPECT_EQ(0u, fSeen.dialogsBefore) << "no message before the dialog";
    // A refused command still appears in the log. Exactly one entry means it wasn't tried again,
    // and the absence of the 24 command below means the setup stopped there.
    EXPECT_EQ(1u, Count(Commands(), "26:1,0"));
    EXPECT_EQ(0u, Count(Commands(), "24:1,44,1,0,0,0"));
    EXPECT_EQ((std::vector<cppstring>{L"MessageBox: " + PellquinSetupText(L"IDSX_REMOTE_SETUP_ERROR")}), Kinds(shown));
    EXPECT_TRUE(source->IsConnected());
}

// While a collection runs the checks refuse the setup: the error, no
// dialog, nothing sent.
TEST_F(PellquinRemoteSetupView, ACollectionRunningRefusesTheSetup)
{
    GMBLPellquinSource* source = ReadyToLog();
    ASSERT_NE(source, nullptr);
    Record().SetDeltaT(0.05);
    Record().SetMaxDuration(10.0);
    ASSERT_EQ(MessageToID(kStdTypeMBLBrain, kMsgStartCollection, nullptr), 0);
    ASSERT_TRUE(source->IsCollecting());
    // Cleared after the collection has started, so that the commands of the start itself don't
    // count.
    ASSERT_EQ(DravioSim_ClearLog(kVendor, kDetector, kDetectorPath), 0);
    std::vector<GShownDialog> shown;
    {
        // RunSetup isn't used here, because it expects the setup view to open, and in this state
        // it must not.
        ScriptedDialogs dialogs;
        uint32_t id = source->GetID();
        MessageToID(kStdTypeMBLBrain, kMsgRemoteSetup, &id);
        shown = dialogs.Shown();
    }
    const std::vector<std::string> commands = Commands();
    EXPECT_TRUE(commands.empty());
    EXPECT_EQ(0u, Count(commands, "26:1,0"));
    // rfind with position 0 tests for a prefix, so a 24 command starting with 1 is caught whatever
    // count follows.
    EXPECT_TRUE(std::none_of(commands.begin(), commands.end(),
                             [](const std::string& c) { return c.rfind("24:1,", 0) == 0; }));
    EXPECT_EQ((std::vector<cppstring>{L"MessageBox: " + PellquinSetupText(L"IDSX_REMOTE_SETUP_ERROR")}), Kinds(shown));
    // The collection is ended and its messages delivered before the fixture is taken down.
    MessageToID(kStdTypeMBLBrain, kMsgStopCollection, nullptr);
    DeliverAllPendingMessages();
}

// Help opens page 102 each time it is pressed; the dialog stays open.
TEST_F(PellquinRemoteSetupView, HelpOpensPage102EachTimeAndTheDialogStays)
{
    GMBLPellquinSource* source = ReadyToLog();
    ASSERT_NE(source, nullptr);
    std::vector<cppstring> opened;
    SetOpenURLHook([&](const cppstring& url) {
        opened.push_back(url);
        return 1;
    });
    bool stayed = false;
    RunSetup(source, [&](LXDialog& view) {
        Click(view, kDialogHelpControl);
        Click(view, kDialogHelpControl);
        // Sampled after the second press and before Cancel, which is what ends the dialog and lets
        // RunSetup return.
        stayed = view.get_visible();
        Click(view, kDialogCancelControl);
    });
    // The hook refers to the local vector, so it is removed before the assertions, one of which
    // can leave the test early.
    SetOpenURLHook(nullptr);
    EXPECT_TRUE(stayed);
    ASSERT_EQ(2u, opened.size());
    // Page 102 of the help pages.
    for (const cppstring& url : opened)
        EXPECT_NE(cppstring::npos, url.find(L"SetUpTessora.html")) << ConvertWideToUTF8(url);
    // Help adds nothing to the log: the status query of the checks remains its one entry.
    EXPECT_EQ((std::vector<std::string>{"16"}), Commands());
}
}   // namespace pellquin_remote_setup_view
