// The "Sensor Confirmation" window under the display, run by the
// coordinator's call over a scripted interface: both layouts' controls at
// their places, no OK or Cancel, the wireless scan never shown, fills that
// reach no handler, Help, Continue and the close box.
#include "tests/gui_dialogs/DialogGuiSupport.h"

#include <csignal>
#include <cstdlib>
#include <map>
#include <memory>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include <sys/wait.h>
#include <unistd.h>

#include "core/dialogs/GDialogs.h"
#include "core/dialogs/GSensorConflictDialog.h"
#include "core/foundation/GStringTable.h"
#include "core/foundation/GTextUtils.h"
#include "gui/dialogs/LXSensorConflictDlg.h"
#include "gui/dialogs/LXSensorConflictSmallDlg.h"
#include "tests/coordinator/SensorConflictTestSupport.h"
#include "tests/support/KelmoraTestSupport.h"

namespace sensor_conflict_view
{
using D = GSensorConflictDialog;

namespace
{
// Every registered control's place in a layout; Help keeps its natural
// size.
std::vector<PlacedControl> Places(const SensorConflictLayout& l, bool withInfo)
{
    std::vector<PlacedControl> places = {
        {D::kUndetectedListID, l.list.x, l.list.y, l.list.width, l.list.height},
        {D::kChannelMenuID, l.channelMenu.x, l.channelMenu.y, l.channelMenu.width, l.channelMenu.height},
        {D::kSensorMenuID, l.sensorMenu.x, l.sensorMenu.y, l.sensorMenu.width, l.sensorMenu.height},
        {D::kConnectButtonID, l.connect.x, l.connect.y, l.connect.width, l.connect.height},
        {D::kWirelessLabelID, l.wirelessLabel.x, l.wirelessLabel.y, l.wirelessLabel.width, l.wirelessLabel.height},
        {D::kWirelessScanButtonID, l.wirelessButton.x, l.wirelessButton.y, l.wirelessButton.width,
         l.wirelessButton.height},
        {D::kActiveSensorsLabelID, l.activeLabel.x, l.activeLabel.y, l.activeLabel.width, l.activeLabel.height},
        {D::kContinueButtonID, l.continueButton.x, l.continueButton.y, l.continueButton.width,
         l.continueButton.height},
        {D::kHelpButtonID, l.help.x, l.help.y, -1, -1}};
    if (withInfo)
        places.push_back({D::kInfoLabelID, l.info.x, l.info.y, l.info.width, l.info.height});
    return places;
}
}   // namespace

class SensorConflictView : public sensor_conflicts::SensorConflictTest
{
protected:
    SensorConflictView()
    {
        fInterface = AddConnected("iface", {{1, 0}});
        fDocumentSource = AddOffline("doc")->GetID();
    }
    ~SensorConflictView() override { SetNextDialogViewScript(nullptr); }
    // The coordinator's call over one undetected temperature sensor, with
    // the script working the running view; its result.
    bool Run(const std::function<void(LXDialog&)>& script)
    {
        fConflicts = {Unfound(fDocumentSource, 1, L"TMP")};
        std::vector<std::vector<AutoIDValue>> lists;
        SetNextDialogViewScript(script);
        return OSSensorConflictDialog(&fConflicts, &lists);
    }
    static std::string Text(LXDialog& view, int id) { return ReadText(view, id); }

    sensor_conflicts::ConflictTestSource* fInterface = nullptr;
    uint32_t fDocumentSource = 0;
    std::vector<SensorConflict> fConflicts;
};

// The normal layout (this screen is larger than the window): every control
// at its place, the texts the logic put in, no button in the action area,
// the wireless scan hidden; Continue ends the run with false and an empty
// list.
TEST_F(SensorConflictView, TheNormalLayoutPlacesEveryControlAndContinueEndsWithFalse)
{
    bool normal = false;
    const bool result = Run([&](LXDialog& view) {
        auto* dialog = dynamic_cast<LXSensorConflictDlg*>(&view);
        normal = dialog != nullptr;
        ASSERT_TRUE(normal);
        EXPECT_EQ(view.get_title(), "Sensor Confirmation");
        int width = 0, height = 0;
        dialog->GetFixed().get_size_request(width, height);
        EXPECT_EQ(width, 794);
        EXPECT_EQ(height, 492);
        for (const PlacedControl& place : Places(LXSensorConflictDlg::kLayout, true))
            ExpectPlaced(view, place);
        EXPECT_EQ(Text(view, D::kInfoLabelID), ConvertWideToUTF8(S(L"IDSX_LOCATE_SENSORS_INFO")));
        EXPECT_EQ(Text(view, D::kActiveSensorsLabelID), "");
        EXPECT_FALSE(FindControl(view, D::kWirelessLabelID)->get_visible());
        EXPECT_FALSE(FindControl(view, D::kWirelessScanButtonID)->get_visible());
        EXPECT_TRUE(ButtonRow(view).empty()) << "no OK or Cancel";
        EXPECT_EQ(CutCaptions(view), std::vector<std::string>()) << "every caption whole";
        EXPECT_EQ(FindControl(view, kDialogOKControl), nullptr);
        auto* menu = dynamic_cast<Gtk::ComboBoxText*>(FindControl(view, D::kChannelMenuID));
        ASSERT_NE(menu, nullptr);
        // The one-channel interface's channel has no short name: the entry is
        // the interface alone.
        EXPECT_EQ(menu->get_active_text(), ConvertWideToUTF8(fInterface->GetSourceDescription(false)));
        dynamic_cast<Gtk::Button*>(FindControl(view, D::kContinueButtonID))->clicked();
    });
    EXPECT_TRUE(normal);
    EXPECT_FALSE(result);
    EXPECT_TRUE(fConflicts.empty());
}

// Filling the list and the menus reaches no handler: every signal they emit
// meets a suppressed view.  Help opens page 113.
TEST_F(SensorConflictView, FillsReachNoHandlerAndHelpOpensItsPage)
{
    std::vector<cppstring> opened;
    SetOpenURLHook([&](const cppstring& url) {
        opened.push_back(url);
        return 1;
    });
    int emitted = 0, unsuppressed = 0;
    Run([&](LXDialog& view) {
        auto* dialog = dynamic_cast<LXSensorConflictDlg*>(&view);
        ASSERT_NE(dialog, nullptr);
        const auto watch = [&] {
            ++emitted;
            unsuppressed += view.IsSuppressed() ? 0 : 1;
        };
        auto* list = dynamic_cast<Gtk::ListViewText*>(FindControl(view, D::kUndetectedListID));
        auto* sensors = dynamic_cast<Gtk::ComboBoxText*>(FindControl(view, D::kSensorMenuID));
        auto* channels = dynamic_cast<Gtk::ComboBoxText*>(FindControl(view, D::kChannelMenuID));
        sigc::connection a = list->get_selection()->signal_changed().connect(watch);
        sigc::connection b = sensors->signal_changed().connect(watch);
        sigc::connection c = channels->signal_changed().connect(watch);
        dialog->GetLogic()->UpdateSensorLists();
        a.disconnect();
        b.disconnect();
        c.disconnect();
        dynamic_cast<Gtk::Button*>(FindControl(view, D::kHelpButtonID))->clicked();
        view.CancelDialog();
    });
    SetOpenURLHook(nullptr);
    EXPECT_GT(emitted, 0);
    EXPECT_EQ(unsuppressed, 0);
    ASSERT_EQ(opened.size(), 1u);
    EXPECT_NE(opened[0].find(L"SensorConfirmation.html"), cppstring::npos);
}

// The window manager's close box ends the run as Continue does.
TEST_F(SensorConflictView, TheCloseBoxEndsLikeContinue)
{
    const bool result = Run([&](LXDialog& view) {
        GdkEvent* event = gdk_event_new(GDK_DELETE);
        event->any.window = GDK_WINDOW(g_object_ref(view.get_window()->gobj()));
        event->any.send_event = TRUE;
        gtk_main_do_event(event);
        gdk_event_free(event);
    });
    EXPECT_FALSE(result);
    EXPECT_TRUE(fConflicts.empty());
}

// Connect in the running view: the window closes and the list comes back
// settled on the interface's channel.
TEST_F(SensorConflictView, ConnectClosesTheWindowWithTheSensorPlaced)
{
    const bool result = Run([&](LXDialog& view) {
        EXPECT_TRUE(FindControl(view, D::kConnectButtonID)->get_sensitive());
        dynamic_cast<Gtk::Button*>(FindControl(view, D::kConnectButtonID))->clicked();
    });
    EXPECT_TRUE(result);
    ASSERT_EQ(fConflicts.size(), 1u);
    EXPECT_EQ(fConflicts[0].Kind, 0);
    EXPECT_EQ(fConflicts[0].OnlineSourceID, fInterface->GetID());
    EXPECT_EQ(fConflicts[0].OnlineChannel, 1);
    EXPECT_EQ(fConflicts[0].OnlineSensorIDName, L"TMP");
}

// The small layout, built for the running dialog's logic: its controls at
// their places in a 600 x 396 area, without the information label; Help
// opens page 113 there too.
TEST_F(SensorConflictView, TheSmallLayoutPlacesItsControlsWithoutTheInformationLabel)
{
    std::vector<cppstring> opened;
    SetOpenURLHook([&](const cppstring& url) {
        opened.push_back(url);
        return 1;
    });
    Run([&](LXDialog& view) {
        auto* normal = dynamic_cast<LXSensorConflictDlg*>(&view);
        ASSERT_NE(normal, nullptr);
        GSensorConflictDialog* logic = normal->GetLogic();
        {
            LXSensorConflictSmallDlg small(logic);
            small.show();
            DrainEvents();
            int width = 0, height = 0;
            small.GetFixed().get_size_request(width, height);
            EXPECT_EQ(width, 600);
            EXPECT_EQ(height, 396);
            for (const PlacedControl& place : Places(LXSensorConflictSmallDlg::kLayout, false))
                ExpectPlaced(small, place);
            EXPECT_EQ(FindControl(small, D::kInfoLabelID), nullptr);
            EXPECT_EQ(CutCaptions(small), std::vector<std::string>()) << "every caption whole";
            EXPECT_FALSE(FindControl(small, D::kWirelessLabelID)->get_visible());
            EXPECT_FALSE(FindControl(small, D::kWirelessScanButtonID)->get_visible());
            EXPECT_TRUE(ButtonRow(small).empty());
            dynamic_cast<Gtk::Button*>(FindControl(small, D::kHelpButtonID))->clicked();
            small.hide();
            logic->SetPlatformWindow(view.GetPlatformWindow());
        }
        view.CancelDialog();
    });
    SetOpenURLHook(nullptr);
    ASSERT_EQ(opened.size(), 1u);
    EXPECT_NE(opened[0].find(L"SensorConfirmation.html"), cppstring::npos);
}


// --- The layout each screen gets (one process per screen) -----------------------

// Runs in a child process on the X server of KELMORA_CONFLICT_DISPLAY_CHILD's
// screen: with KELMORA_CONFLICT_FORCE_SMALL set, the support files say
// "yes" to IDSX_LINUX_FORCE_SMALL_SCREEN.  What the run showed goes to the
// file of KELMORA_CONFLICT_RESULTS as "name value" lines.
TEST_F(SensorConflictView, DISABLED_ChildReportsTheLayoutOfItsScreen)
{
    const char* results = std::getenv("KELMORA_CONFLICT_RESULTS");
    ASSERT_NE(results, nullptr);
    TempFolder top;
    std::unique_ptr<ScopedTopLevelFolder> scoped;
    if (std::getenv("KELMORA_CONFLICT_FORCE_SMALL") != nullptr)
    {
        std::filesystem::copy(ConvertWideToUTF8(TestTopLevelFolder()) + "Support", top.Path() + "Support",
                              std::filesystem::copy_options::recursive);
        std::ofstream(top.Path() + "Support/UserSettings.txt", std::ios::app)
            << "\nIDSX_LINUX_FORCE_SMALL_SCREEN \"yes\"\n";
        scoped = std::make_unique<ScopedTopLevelFolder>(ConvertUTF8ToWide(top.Path()));
        ResetStringTableForTesting();
    }
    std::ostringstream out;
    ScriptedDialogs dialogs;
    const bool result = Run([&](LXDialog& view) {
        out << "small " << (dynamic_cast<LXSensorConflictSmallDlg*>(&view) != nullptr) << "\n";
        out << "normal " << (dynamic_cast<LXSensorConflictDlg*>(&view) != nullptr) << "\n";
        int boxes = 0;
        for (const GShownDialog& shown : dialogs.Shown())
            boxes += shown.kind == L"MessageBox" && shown.text == S(L"IDSX_LOCATE_SENSORS_INFO_SMALLSCREEN");
        out << "box-before-view " << boxes << "\n";
        out << "info-label " << (FindControl(view, D::kInfoLabelID) != nullptr) << "\n";
        view.CancelDialog();
    });
    out << "result " << result << "\n";
    std::ofstream(results) << out.str();
    scoped.reset();
    ResetStringTableForTesting();
}

namespace
{
// The child's report on a screen of that size; empty when it did not run to
// its end.
std::map<std::string, int> LayoutOnScreen(int width, int height, bool forced)
{
    TempFolder folder;
    const std::string results = folder.Path() + "results";
    int pipeEnds[2];
    if (pipe(pipeEnds) != 0)
        return {};
    const std::string screen = std::to_string(width) + "x" + std::to_string(height) + "x24";
    const pid_t server = fork();
    if (server == 0)
    {
        close(pipeEnds[0]);
        const std::string fd = std::to_string(pipeEnds[1]);
        execlp("Xvfb", "Xvfb", "-displayfd", fd.c_str(), "-screen", "0", screen.c_str(), "-nolisten", "tcp",
               static_cast<char*>(nullptr));
        _exit(127);
    }
    close(pipeEnds[1]);
    // The server writes its display number once it accepts clients.
    std::string number;
    char c = 0;
    while (read(pipeEnds[0], &c, 1) == 1 && c != '\n')
        number += c;
    close(pipeEnds[0]);
    std::map<std::string, int> values;
    if (!number.empty())
    {
        const pid_t child = fork();
        if (child == 0)
        {
            unsetenv("GTEST_SHARD_INDEX");
            unsetenv("GTEST_TOTAL_SHARDS");
            unsetenv("GTEST_SHARD_STATUS_FILE");
            setenv("DISPLAY", (":" + number).c_str(), 1);
            setenv("KELMORA_CONFLICT_RESULTS", results.c_str(), 1);
            if (forced)
                setenv("KELMORA_CONFLICT_FORCE_SMALL", "1", 1);
            else
                unsetenv("KELMORA_CONFLICT_FORCE_SMALL");
            execl("/proc/self/exe", "gui_dialogs_tests",
                  "--gtest_filter=SensorConflictView.DISABLED_ChildReportsTheLayoutOfItsScreen",
                  "--gtest_also_run_disabled_tests", static_cast<char*>(nullptr));
            _exit(127);
        }
        int status = 0;
        waitpid(child, &status, 0);
        if (WIFEXITED(status) && WEXITSTATUS(status) == 0)
        {
            std::istringstream in(ReadFileBytes(results));
            std::string name;
            int value = 0;
            while (in >> name >> value)
                values[name] = value;
        }
    }
    kill(server, SIGTERM);
    waitpid(server, nullptr, 0);
    return values;
}
}   // namespace

// An 800 x 600 screen gets the normal layout without a message; a screen 480
// high or narrower than 794 pixels, or the forced setting on a large one,
// the information box first and then the small layout.
TEST(SensorConflictScreens, EachScreenGetsItsLayout)
{
    struct Case
    {
        int width, height;
        bool forced, small;
    };
    for (const Case& c : {Case{800, 600, false, false}, Case{1024, 480, false, true}, Case{790, 600, false, true},
                          Case{1280, 1024, true, true}})
    {
        SCOPED_TRACE(std::to_string(c.width) + "x" + std::to_string(c.height) + (c.forced ? " forced" : ""));
        std::map<std::string, int> got = LayoutOnScreen(c.width, c.height, c.forced);
        ASSERT_FALSE(got.empty()) << "the child ran to its end";
        EXPECT_EQ(got["small"], c.small ? 1 : 0);
        EXPECT_EQ(got["normal"], c.small ? 0 : 1);
        EXPECT_EQ(got["box-before-view"], c.small ? 1 : 0);
        EXPECT_EQ(got["info-label"], c.small ? 0 : 1);
        EXPECT_EQ(got["result"], 0);
    }
}

}   // namespace sensor_conflict_view
