// The handheld logger's window in its small layout, and what the settings
// read once per process decide: the layout forced small, the small
// layout's font factor and the operating-system update button.  The
// settings' cases run in a child process of this program each.
#include "tests/gui_devicewindows/HandheldWindowSupport.h"
#include "tests/support/ToolkitWindowWaits.h"

#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <sstream>

#include "core/dialogs/GDialogs.h"
#include "core/objects/GMessages.h"
#include "gui/widgets/LXWidgetSensorSiteButton.h"
#include "gui/windows/LXMBLBrevantaInterfaceWindowDlg.h"
#include "gui/windows/LXMBLBrevantaInterfaceWindowSmallDlg.h"

namespace handheld_window
{
// Checks the handheld's small layout against the normal one, and how settings that are read once
// per process change the window. The layout tests build a small window directly on the plugged
// handheld's interface. The settings tests call RunHandheldChild, which starts this program again
// with the settings in the environment; there the disabled test writes them to the support files,
// plugs the handheld in, works the window and saves what it sees as name and number pairs. The
// parent reads these into a map, which is empty if the child failed.
int FontSize(Gtk::Widget* widget)
{
    // Frames and buttons draw their text with a child widget, and the scaled font sits on that
    // child. A frame without a label or a button without a child ends as null and gives -1.
    if (auto* frame = dynamic_cast<Gtk::Frame*>(widget))
        widget = frame->get_label_widget();
    else if (auto* button = dynamic_cast<Gtk::Button*>(widget))
        widget = button->get_child();
    // Sizes are in Pango units, 1024 to the point, so a ten-point font gives 10240.
    return widget != nullptr ? widget->get_style()->get_font().get_size() : -1;
}

class HandheldSmallWindowTest : public HandheldWindow
{
protected:
    // A small window of the plugged handheld's interface, shown.
    std::unique_ptr<LXMBLBrevantaInterfaceWindowSmallDlg> ShowSmallWindow()
    {
        // EXPECT is used because the ASSERT macros return without a value and do not compile in a
        // function that returns one.
        EXPECT_NE(PlugIn(), nullptr);
        // A second window on the same interface, next to the program's own. The caller owns it and
        // it goes at the end of the test body, before the fixture takes the interface down.
        auto small = std::make_unique<LXMBLBrevantaInterfaceWindowSmallDlg>(Interface());
        small->ShowWindow();
        small->GetToolkitWindow()->move(100, 300);
        EXPECT_TRUE(WaitUntilDrawn(*small->GetToolkitWindow())) << "the window was not shown";
        return small;
    }
};

TEST_F(HandheldSmallWindowTest, TheControlsStandAtTheirPlacesWithoutAPicture)
{
    std::unique_ptr<LXMBLBrevantaInterfaceWindowSmallDlg> small = ShowSmallWindow();
    ExpectLayout(small->GetView(), kSmallPlaces, 602, 402);
    EXPECT_EQ(small->GetView()->GetControl(Window::kPictureID), nullptr);
    // The sites take the channel's kind of sensor: analog on 1 to 4.
    for (int n = 1; n <= 6; ++n)
    {
        // The site IDs run with the channels: channel 1 is 1484 and channel 6 is 1489.
        auto* site = dynamic_cast<LXWidgetSensorSiteButton*>(small->GetView()->GetControl(1483 + n));
        ASSERT_NE(site, nullptr);
        EXPECT_EQ(site->channel, n);
        EXPECT_EQ(uint32_t(site->sourceID), Handheld()->GetID());
    }
    // The sensor names are those of the model.
    EXPECT_EQ(dynamic_cast<Gtk::Label*>(small->GetView()->GetControl(2311))->get_text().raw(),
              ConvertWideToUTF8(SensorOnChannel(1)->GetSensorNameWithRange()));
}

TEST_F(HandheldSmallWindowTest, TheShippedFactorMakesATenPointLabelEightPoints)
{
    std::unique_ptr<LXMBLBrevantaInterfaceWindowSmallDlg> small = ShowSmallWindow();
    // Brings up the program's own window, whose fonts are the reference for the small one.
    Toggle();
    LXDialog* normal = HandheldWindowOf()->GetView();
    for (int id : {2311, 2412, 2189, 2588, 2591, 2597, 2547, 2549, 2736})
    {
        SCOPED_TRACE(id);
        const int size = FontSize(normal->GetControl(id));
        // The product is cut to a whole number, not rounded. A control missing from both windows
        // does not slip through: -1 on the normal side gives int(-0.8), which is 0, while the
        // small side gives -1.
        EXPECT_EQ(FontSize(small->GetView()->GetControl(id)), int(size * 0.8));
    }
    // The eight-point check below rests on this premise; on a display with another default font
    // the test stops here with that reason.
    ASSERT_EQ(FontSize(normal->GetControl(2311)), 10 * PANGO_SCALE) << "the test display's default font";
    EXPECT_EQ(FontSize(small->GetView()->GetControl(2311)), 8 * PANGO_SCALE);
}

TEST_F(HandheldSmallWindowTest, EnableControlsOffGreysTheSitesCataloguesAndButtonsButNotHelp)
{
    std::unique_ptr<LXMBLBrevantaInterfaceWindowSmallDlg> small = ShowSmallWindow();
    small->EnableControls(false);
    LXDialog* view = small->GetView();
    // The six sites come first, then the catalogues and buttons; the second list holds controls
    // that must stay enabled, Help among them.
    for (int id : {1484, 1485, 1486, 1487, 1488, 1489, 2736, 2182, 2220, 2221, 2549, 2547})
        EXPECT_FALSE(view->GetControl(id)->is_sensitive()) << id;
    for (int id : {2179, 2591, 2597, 2598, 2311, 2189})
        EXPECT_TRUE(view->GetControl(id)->is_sensitive()) << id;
    small->EnableControls(true);
    EXPECT_TRUE(view->GetControl(1484)->is_sensitive());
}

// --- Settings read once per process --------------------------------------------

// Runs in a child process: the settings of KELMORA_HANDHELD_SETTINGS
// ("KEY=TEXT" lines) in the support files, then the handheld plugged in; what
// the window shows goes to the file of KELMORA_HANDHELD_RESULTS as
// "name value" lines.
class HandheldWindowChild : public HandheldWindow
{
protected:
    // Collected in memory and written at the very end, so a child that stops at a failed ASSERT
    // leaves no half-filled results.
    std::ostringstream fResults;
    void Report(const std::string& name, long value) { fResults << name << " " << value << "\n"; }
};

// The DISABLED_ prefix keeps this out of ordinary runs, where the two variables are not set;
// RunHandheldChild passes the flag that runs it all the same.
TEST_F(HandheldWindowChild, DISABLED_ReportsWhatTheSettingsGive)
{
    const char* settingsText = std::getenv("KELMORA_HANDHELD_SETTINGS");
    const char* results = std::getenv("KELMORA_HANDHELD_RESULTS");
    ASSERT_NE(settingsText, nullptr);
    ASSERT_NE(results, nullptr);
    std::map<std::string, std::string> settings;
    std::istringstream lines(settingsText);
    // Splits at the first '=', so a value may contain further ones. Lines without '=' are skipped,
    // and a key given twice keeps its last value.
    for (std::string line; std::getline(lines, line);)
        if (line.find('=') != std::string::npos)
            settings[line.substr(0, line.find('='))] = line.substr(line.find('=') + 1);
    // The settings must be in place before the handheld is plugged in, since plugging it in makes
    // the window that reads them.
    HandheldTopFolder top(settings);
    ASSERT_NE(PlugIn(), nullptr);
    Window* window = HandheldWindowOf();
    ASSERT_NE(window, nullptr);
    const bool small = dynamic_cast<LXMBLBrevantaInterfaceWindowSmallDlg*>(window) != nullptr;
    Report("small", small);
    Toggle();
    window->GetToolkitWindow()->move(100, 300);
    EXPECT_TRUE(WaitUntilDrawn(*window->GetToolkitWindow())) << "the window was not shown";
    Report("update-shown", Visible(2736));
    Report("identify-shown", Visible(2182));
    Report("name-font", FontSize(Control(2311)));
    // A label outside any window has the unscaled default font, which lets the parent work out the
    // expected size without assuming a display font.
    Gtk::Label plain;
    Report("default-font", plain.get_style()->get_font().get_size());
    if (small)
    {
        // A later change of the factor's setting leaves a second window as
        // the first.
        std::ofstream(top.Path() + "Support/UserSettings.txt", std::ios::app)
            << "\nIDSX_TESSORA_BREVANTA_SMALLSCREEN_FONT_SCALE \"0.25\"\n";
        // The string and number caches are emptied so that a fresh lookup would find 0.25. If the
        // second window still matches the first, the factor was kept from its first use.
        ResetStringTableForTesting();
        ResetNumberCacheForTesting();
        LXMBLBrevantaInterfaceWindowSmallDlg second(Interface());
        second.ShowWindow();
        EXPECT_TRUE(WaitUntilDrawn(*second.GetToolkitWindow())) << "the second window was not shown";
        Report("second-name-font", FontSize(second.GetView()->GetControl(2311)));
        // Out of the way before the clicks below, which are meant for the first window.
        second.Hide();
        // "Temperature" clicked in the small layout.
        Report("builtin-before", SensorOnChannel(7) != nullptr);
        {
            ScriptedDialogs dialogs({-8, -8});
            Click(2549);
        }
        // The state is reported from three places, the coordinator's sensor, the handheld's own
        // map and the marker, because a click has to change all of them together.
        Report("builtin-after-clear", SensorOnChannel(7) != nullptr);
        Report("map-after-clear", Handheld()->IsInternalSensorEnabled(7));
        Report("marker-after-clear", BuiltInMarkerExists());
        {
            ScriptedDialogs dialogs({-8, -8});
            Click(2549);
        }
        Report("builtin-after-tick", SensorOnChannel(7) != nullptr);
        Report("map-after-tick", Handheld()->IsInternalSensorEnabled(7));
        Report("marker-after-tick", BuiltInMarkerExists());
    }
    if (Visible(2736))
    {
        // The handheld offers no update: the coordinator finds nothing to do.
        Click(2736);
        Report("source-after-update", Handheld() != nullptr);
        Report("updating-after-update", Handheld()->IsUpdatingFirmware());
    }
    StartCollecting();
    Report("update-shown-collecting", Visible(2736));
    Report("update-enabled-collecting", Sensitive(2736));
    Report("temperature-enabled-collecting", Sensitive(2549));
    {
        // Stopping the run may bring up questions; the script answers them so that the child
        // reaches the end and writes its results.
        ScriptedDialogs dialogs({-8, -8});
        StopCollecting();
    }
    std::ofstream(results) << fResults.str();
}

// The child's results by name; empty when it did not run to its end.
std::map<std::string, long> RunHandheldChild(const std::string& settings)
{
    // Has to outlive the child, which writes into it; the values are copied into the map before
    // the folder goes.
    TempFolder folder;
    const std::string results = folder.Path() + "results";
    // A new process is needed for each set of settings, as this one may already have read them and
    // would keep the old values.
    const pid_t child = fork();
    if (child == 0)
    {
        // The child runs its one case whatever shard the parent is.
        unsetenv("GTEST_SHARD_INDEX");
        unsetenv("GTEST_TOTAL_SHARDS");
        unsetenv("GTEST_SHARD_STATUS_FILE");
        setenv("KELMORA_HANDHELD_SETTINGS", settings.c_str(), 1);
        setenv("KELMORA_HANDHELD_RESULTS", results.c_str(), 1);
        // Runs the same program again, whatever its path. The second argument is just the name the
        // child sees as its own; the filter limits it to the reporting case.
        execl("/proc/self/exe", "gui_devicewindows_tests", "--gtest_filter=HandheldWindowChild.*",
              "--gtest_also_run_disabled_tests", static_cast<char*>(nullptr));
        // Reached only if the start failed. _exit skips the exit handlers and buffers copied from
        // the parent, and 127 makes the parent return an empty map.
        _exit(127);
    }
    int status = 0;
    waitpid(child, &status, 0);
    std::map<std::string, long> values;
    // A test program also ends with a non-zero status when an expectation failed, so any failure
    // in the child empties the map, not just a crash.
    if (!WIFEXITED(status) || WEXITSTATUS(status) != 0)
        return values;
    std::istringstream in(ReadFileBytes(results));
    std::string name;
    long value = 0;
    while (in >> name >> value)
        values[name] = value;
    return values;
}

TEST(HandheldWindowSettings, TheUpdateButtonShowsOnlyForExactlyYesAndStaysEnabledDuringACollection)
{
    struct Case
    {
        const char* text;
        bool shown;
    };
    // "Yes" is there to show that the comparison is case-sensitive: it must behave like "no".
    for (const Case& c : {Case{"no", false}, Case{"Yes", false}, Case{"yes", true}})
    {
        SCOPED_TRACE(c.text);
        std::map<std::string, long> got =
            RunHandheldChild(std::string("IDSX_BREVANTA_ALLOW_FIRMWARE_UPGRADE=") + c.text + "\n");
        // Must come before the lookups: operator[] gives 0 for a missing name, so an empty map
        // would satisfy the checks that expect 0.
        ASSERT_FALSE(got.empty()) << "the child ran to its end";
        EXPECT_EQ(got["small"], 0);
        EXPECT_EQ(got["update-shown"], c.shown);
        EXPECT_EQ(got["identify-shown"], 0);
        EXPECT_EQ(got["update-shown-collecting"], c.shown);
        EXPECT_EQ(got["update-enabled-collecting"], 1) << "nothing in the window greys it";
        EXPECT_EQ(got["temperature-enabled-collecting"], 0);
        // The child clicks the update button and reports these two values only when the button is
        // visible.
        if (c.shown)
        {
            EXPECT_EQ(got["source-after-update"], 1);
            EXPECT_EQ(got["updating-after-update"], 0);
        }
    }
}

TEST(HandheldWindowSettings, ForcedSmallScreensGiveTheSmallLayoutWithItsFontFactorReadOnce)
{
    struct Case
    {
        const char* scale;
        double factor;
    };
    // "abc" is no number and must give the shipped factor of 0.8.
    for (const Case& c : {Case{"1", 1.0}, Case{"0.5", 0.5}, Case{"abc", 0.8}})
    {
        SCOPED_TRACE(c.scale);
        std::map<std::string, long> got = RunHandheldChild(
            std::string("IDSX_LINUX_FORCE_SMALL_SCREEN=yes\nIDSX_TESSORA_BREVANTA_SMALLSCREEN_FONT_SCALE=") +
            c.scale + "\n");
        ASSERT_FALSE(got.empty()) << "the child ran to its end";
        EXPECT_EQ(got["small"], 1);
        // The same truncation as in the window: with a default of 10240, a factor of 0.5 gives
        // 5120 and the fallback 0.8 gives 8192.
        EXPECT_EQ(got["name-font"], long(int(got["default-font"] * c.factor)));
        EXPECT_EQ(got["second-name-font"], got["name-font"]) << "the factor is read once";
        // "Temperature" in the small layout.
        EXPECT_EQ(got["builtin-before"], 1);
        EXPECT_EQ(got["builtin-after-clear"], 0);
        EXPECT_EQ(got["map-after-clear"], 0);
        EXPECT_EQ(got["marker-after-clear"], 0);
        EXPECT_EQ(got["builtin-after-tick"], 1);
        EXPECT_EQ(got["map-after-tick"], 1);
        EXPECT_EQ(got["marker-after-tick"], 1);
    }
}
}   // namespace handheld_window
