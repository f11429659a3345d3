// The box's operating-system update as a person starts it: the update
// button of the box's window, the choice of devices, the progress window
// and its OK, over a simulated box behind the device file.
#include "tests/gui_devicewindows/TessoraWindowSupport.h"

#include <filesystem>

#include "core/collection/GMBLBrain.h"
#include "core/dialogs/GDialogs.h"
#include "core/foundation/GStringTable.h"
#include "core/interfacebox/GMBLTessoraSource.h"
#include "gui/dialogs/LXDialog.h"
#include "gui/dialogs/LXFirmwareUpdateDlg.h"
#include "gui/windows/LXLiveReadoutManager.h"
#include "tests/support/CollectionRunSupport.h"
#include "tests/support/ToolkitWindowWaits.h"
#include "tests/support/FirmwareImageFile.h"
#include "tests/support/XServerInput.h"

namespace tessora_window
{
namespace
{
class BoxFirmwareButton : public TessoraWindow
{
protected:
    BoxFirmwareButton() { std::filesystem::create_directories(fFolder.Path() + "Support"); }
    ~BoxFirmwareButton() override
    {
        SetSelectNamesDialogEditor(nullptr);
        GMBLTessoraSource::ForgetFirmwareFileForTesting();
    }
    // The shipped device file with the box's system at the version.
    static std::string BoxAt(const std::string& version)
    {
        std::string lines = ShippedDeviceFile();
        const std::string shipped = "firmware 6.0630";
        const size_t at = lines.find(shipped);
        if (at != std::string::npos)
            lines.replace(at, shipped.size(), "firmware " + version);
        return lines;
    }
    void ClickControl(int id, Gtk::Widget* control)
    {
        XServerInput input;
        ASSERT_TRUE(input.Ready());
        ASSERT_NE(control, nullptr) << id;
        ASSERT_TRUE(WaitUntilDrawn(*control)) << "control " << id << " was not shown";
        input.Click(*control);
        DrainEvents();
    }
    // The installation's system file, newer than 6.0626.
    void WriteNewerSystemFile()
    {
        TestFirmwareImage image;
        image.pennaro.lines = MakeHexDataLines(12, 16, 3);
        image.system.lines = MakeHexDataLines(20, 16, 5);
        GMBLTessoraSource::ForgetFirmwareFileForTesting();
        image.Write(fFolder.Path() + "Support/base-qv606270.hex");
    }
    // The update's status ticked by the test clock until the progress window
    // shows the success with OK enabled; false when the suite's bound passes.
    bool WaitForTheSuccess(GMBLTessoraSource* box, LXFirmwareUpdateDlg* progress, cppstring* headline)
    {
        const cppstring success = GetStringByKeyReplacing(L"IDSX_FIRMWAREUPDATER_SUCCESS", L"IDSX_FIRMWAREUPDATER_SUCCESS_SUB",
                                                          box->GetSourceDescription(false));
        return WaitForWork([&] {
            *fNow += 400 * 1000;
            if (!RunUntilClockTimersHaveRun())
                return false;
            DeliverAllPendingMessages();
            OSGetControlText(progress->GetPlatformWindow(), 2071, headline);
            return *headline == success && !box->IsUpdatingFirmware() && progress->GetOKButton().get_sensitive();
        });
    }
    LXFirmwareUpdateDlg* Progress() const
    {
        void* window = Coordinator()->GetFirmwareUpdateWindow();
        return window != nullptr ? dynamic_cast<LXFirmwareUpdateDlg*>(LXDialog::FromPlatformWindow(window)) : nullptr;
    }

    TempFolder fFolder;
    ScopedTopLevelFolder fTop{fFolder.WidePath()};
};

// A box below the system the program requires, no system file to update it
// from: the box's window says live readings stay off until the system is
// updated, and once a run has ended neither the window nor the readout bar
// shows the run's last values as live readings.
TEST_F(BoxFirmwareButton, ABoxBelowItsRequiredSystemSaysLiveReadingsStayOffAndShowsNoRunValueAsLive)
{
    ScriptedDialogs dialogs;
    GMBLTessoraSource* box = Connect(BoxAt("6.0500"));
    ASSERT_NE(box, nullptr);
    ASSERT_FALSE(box->IsFirmwareUpToDate());
    Show();
    const std::string notice = ConvertWideToUTF8(GetStringByKey(L"IDSX_TESSORA_LIVE_OFF_UNTIL_OS_UPDATED"));
    EXPECT_NE(Text(Win::kVersionTextID).find(notice), std::string::npos) << Text(Win::kVersionTextID);
    // The notice shows whole in the normal layout and in the small one.
    SmallLayoutInterface small(fBrain.Get()->GetMainWindowObject(), box->GetID());
    small.OSShow();
    ASSERT_TRUE(WaitUntilDrawn(*small.GetPlatformWindow()->GetToolkitWindow())) << "the window was not shown";
    for (const LXUtilityWindow* window : {static_cast<const LXUtilityWindow*>(Window()),
                                          dynamic_cast<const LXUtilityWindow*>(small.GetPlatformWindow())})
    {
        auto* version = dynamic_cast<Gtk::Label*>(Control(Win::kVersionTextID, window));
        ASSERT_NE(version, nullptr);
        int width = 0, height = 0;
        version->get_layout()->get_pixel_size(width, height);
        EXPECT_LE(height, version->get_allocation().get_height() + 3) << version->get_text();
        EXPECT_LE(width, version->get_allocation().get_width()) << version->get_text();
    }

    // Experiment › Collect, then Experiment › Stop once the run has values.
    Collect();
    ASSERT_TRUE(Coordinator()->GetCollectingFlag()) << "the box collects below its required system";
    ASSERT_TRUE(TickCollectionUntil(Coordinator(), [&] { return ColumnOf(2) != nullptr && !ColumnValues(ColumnOf(2)).empty(); }));
    Choose("EXPR", "Coll");
    DeliverAllPendingMessages();
    DrainEvents();
    ASSERT_FALSE(Coordinator()->GetCollectingFlag());
    Notify(kMsgLiveValuesChanged);
    ASSERT_FALSE(ColumnOf(2)->GetReadoutText().empty()) << "the run's last value is there";
    for (int n : {1, 2})
        EXPECT_EQ(Text(ReadingID(n)), "") << n;
    std::vector<cppstring> readings;
    std::vector<cppstring> shortReadings;
    box->GetLiveReadoutStrings(readings, shortReadings);
    EXPECT_TRUE(readings.empty()) << "the readout bar names the sensors only";
    EXPECT_NE(Text(Win::kVersionTextID).find(notice), std::string::npos);
}

// A box exactly at the system the program requires: no notice, and once a
// run has ended its window and the readout bar show the readings as live.
TEST_F(BoxFirmwareButton, ABoxExactlyAtItsRequiredSystemShowsLiveReadingsInItsWindowAndTheReadoutBar)
{
    ScriptedDialogs dialogs;
    LXLiveReadoutManager bar;
    GMBLTessoraSource* box = Connect(BoxAt("6.0626"));
    ASSERT_NE(box, nullptr);
    ASSERT_EQ(box->versionNumber, box->GetRequiredFirmwareVersion()) << "exactly the required system";
    Show();
    const std::string notice = ConvertWideToUTF8(GetStringByKey(L"IDSX_TESSORA_LIVE_OFF_UNTIL_OS_UPDATED"));
    EXPECT_EQ(Text(Win::kVersionTextID).find(notice), std::string::npos) << Text(Win::kVersionTextID);

    // Experiment › Collect, then Experiment › Stop once the run has values.
    Collect();
    ASSERT_TRUE(Coordinator()->GetCollectingFlag());
    ASSERT_TRUE(TickCollectionUntil(Coordinator(), [&] { return ColumnOf(2) != nullptr && !ColumnValues(ColumnOf(2)).empty(); }));
    Choose("EXPR", "Coll");
    DeliverAllPendingMessages();
    DrainEvents();
    ASSERT_FALSE(Coordinator()->GetCollectingFlag());
    Notify(kMsgLiveValuesChanged);
    for (int n : {1, 2})
    {
        ASSERT_FALSE(ColumnOf(n)->GetReadoutText().empty()) << n;
        EXPECT_EQ(Text(ReadingID(n)), ExpectedReading(n)) << n;
    }
    // The bar's button reads the box's sensors with their values.
    MessageToAppBrain(kMsgLiveReadoutsUpdated, nullptr);
    DeliverAllPendingMessages();
    DrainEvents();
    Gtk::Label* label = LXLiveReadoutManager::GetButtonLabel(bar.GetButton(int32_t(box->GetID())));
    ASSERT_NE(label, nullptr) << "the box has its button";
    const std::string shown = label->get_text().raw();
    for (int n : {1, 2})
        EXPECT_NE(shown.find(ConvertWideToUTF8(ColumnOf(n)->GetReadoutText())), std::string::npos) << shown;
}

TEST_F(BoxFirmwareButton, TheUpdateButtonSendsTheNewerSystemAndTheWindowEndsWithOK)
{
    GMBLTessoraSource* box = Connect(BoxAt("6.0626"));
    ASSERT_NE(box, nullptr);
    ASSERT_DOUBLE_EQ(box->versionNumber, 6.0626) << "the oldest system the program takes";
    WriteNewerSystemFile();
    Show();
    ASSERT_TRUE(Visible(Win::kUpdateOSID));

    std::vector<cppstring> offered;
    SetSelectNamesDialogEditor([](std::vector<int32_t>* chosen) {
        if (chosen->empty())
            chosen->push_back(0);
    });
    {
        ScriptedDialogs dialogs;
        ClickControl(Win::kUpdateOSID, Control(Win::kUpdateOSID));
        for (const GShownDialog& dialog : dialogs.Shown())
            offered.push_back(dialog.kind);
    }
    EXPECT_NE(std::find(offered.begin(), offered.end(), L"GSelectNamesDlg"), offered.end())
        << "the person chooses the devices to update";

    // The update runs on the box's own thread; the status timer ticks by the
    // test clock and shows its rows in the progress window.
    LXFirmwareUpdateDlg* progress = Progress();
    ASSERT_NE(progress, nullptr);
    EXPECT_TRUE(progress->get_visible());
    cppstring headline;
    ASSERT_TRUE(WaitForTheSuccess(box, progress, &headline)) << ConvertWideToUTF8(headline);
    EXPECT_EQ(Box()->GetStatusValue(0), 6.0627) << "the box runs the file's system";
    EXPECT_DOUBLE_EQ(box->versionNumber, 6.0627);
    EXPECT_FALSE(box->IsUpdatingFirmware());

    // OK ends the window; the box's window shows the new version.
    progress->GetOKButton().clicked();
    DeliverAllPendingMessages();
    DrainEvents();
    EXPECT_EQ(Coordinator()->GetFirmwareUpdateWindow(), nullptr);
    Show();
    EXPECT_NE(Text(Win::kVersionTextID).find("6.27"), std::string::npos) << Text(Win::kVersionTextID);
}

// The update run to its end through the update button.
class BoxFirmwareBar : public BoxFirmwareButton
{
protected:
    LXFirmwareUpdateDlg* UpdateToTheEnd()
    {
        GMBLTessoraSource* box = Connect(BoxAt("6.0626"));
        EXPECT_NE(box, nullptr);
        if (box == nullptr)
            return nullptr;
        WriteNewerSystemFile();
        Show();
        SetSelectNamesDialogEditor([](std::vector<int32_t>* chosen) {
            if (chosen->empty())
                chosen->push_back(0);
        });
        {
            ScriptedDialogs dialogs;
            ClickControl(Win::kUpdateOSID, Control(Win::kUpdateOSID));
        }
        LXFirmwareUpdateDlg* progress = Progress();
        EXPECT_NE(progress, nullptr);
        if (progress == nullptr)
            return nullptr;
        cppstring headline;
        EXPECT_TRUE(WaitForTheSuccess(box, progress, &headline)) << ConvertWideToUTF8(headline);
        EXPECT_TRUE(RunUntilClockTimersHaveRun()) << "the clock's timers did not run";
        return progress;
    }
    // The fraction of the first shown bar; -1 without one.
    static double ShownBarFraction(LXFirmwareUpdateDlg* progress)
    {
        for (Gtk::Widget* child : progress->GetFixed().get_children())
            if (auto* bar = dynamic_cast<Gtk::ProgressBar*>(child); bar != nullptr && bar->get_visible())
                return bar->get_fraction();
        return -1.0;
    }
};

TEST_F(BoxFirmwareBar, TheBarBesideTheSuccessIsWhole)
{
    LXFirmwareUpdateDlg* progress = UpdateToTheEnd();
    ASSERT_NE(progress, nullptr);
    EXPECT_DOUBLE_EQ(ShownBarFraction(progress), 1.0);
    progress->GetOKButton().clicked();
    DeliverAllPendingMessages();
    DrainEvents();
}
}   // namespace
}   // namespace tessora_window
