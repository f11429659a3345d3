// The "Set Sensor Calibration" and "Calibrate Drop Counter" views under the
// display: their size, title, places and buttons, and runs through their
// factories worked by the views' own controls; the drop counter opened from
// a channel's Calibrate item, counting the drops of a scripted device.
#include "tests/collection/HarnessSupport.h"
#include "tests/gui_dialogs/DialogGuiSupport.h"

#include <string>
#include <vector>

#include "core/dialogs/GBurnSmartSensorDlg.h"
#include "core/dialogs/GCalibrateDropCounterDlg.h"
#include "core/dialogs/GDialogs.h"
#include "core/windows/GMBLInterface.h"
#include "core/foundation/GStringTable.h"
#include "gui/dialogs/LXBurnSmartSensorDlg.h"
#include "gui/dialogs/LXCalibrateDropCounterDlg.h"
#include "gui/shell/LXMainWindow.h"
#include "tests/support/KelmoraTestSupport.h"
#include "tests/support/ToolkitWindowWaits.h"

namespace sensor_calibration_dialog_views
{
using B = GBurnSmartSensorDlg;
using D = GCalibrateDropCounterDlg;

// The id must belong to a control of this view: FindControl's result is used without a null check.
// is_sensitive also counts the parents, so a control inside a disabled container reads as
// disabled.
bool Sensitive(LXDialog& view, int id) { return FindControl(view, id)->is_sensitive(); }
// Reads radios as well, since a Gtk::RadioButton is a ToggleButton. A missing control or one of
// another kind gives false, the same answer as a button that is not chosen.
bool Active(LXDialog& view, int id)
{
    auto* button = dynamic_cast<Gtk::ToggleButton*>(FindControl(view, id));
    return button != nullptr && button->get_active();
}
// Rows count from 0, and -1 means that no row is chosen.
int ComboRow(LXDialog& view, int id) { return dynamic_cast<Gtk::ComboBox*>(FindControl(view, id))->get_active_row_number(); }
// A change of row emits the list's changed signal, so the view's own handler runs as it does for a
// user's choice.
void ChooseRow(LXDialog& view, int id, int row) { dynamic_cast<Gtk::ComboBox*>(FindControl(view, id))->set_active(row); }
// Looks only at the direct children of the dialog's vbox and takes the first Gtk::Fixed. The
// result is null when there is none, and the callers use it unchecked.
Gtk::Fixed* FixedOf(LXDialog& view)
{
    for (Gtk::Widget* child : view.get_vbox()->get_children())
        if (auto* fixed = dynamic_cast<Gtk::Fixed*>(child))
            return fixed;
    return nullptr;
}

class SensorCalibrationViews : public testing::Test
{
protected:
    // The scripts capture locals of the test body by reference. Clearing here keeps a script that
    // was never run from reaching the next test, and happens before fBrain is destroyed.
    ~SensorCalibrationViews() override { SetNextDialogViewScript(nullptr); }
    ScopedAppBrain fBrain;
};

// Pages count from 0 here: with two pages, targetPage 2 is one past the last, and the view opens
// on it with Add chosen. previousDefaultPage 1 is the second entry of pageUnits.
SensorPageChoice TwoPages()
{
    SensorPageChoice c;
    c.units = L"mL";
    c.pageCount = 2;
    c.targetPage = 2;
    c.newDefaultPage = 2;
    c.previousDefaultPage = 1;
    c.pageUnits = {L"(kPa)", L"(psi)"};
    return c;
}

TEST_F(SensorCalibrationViews, ThePageChooserIsLaidOutAsDrawn)
{
    std::string title;
    int width = 0, height = 0;
    std::vector<std::string> buttons;
    SensorPageChoice choice = TwoPages();
    // The script has to be in place before OSBurnSmartSensorDialog, which returns only when the
    // script has ended the view. What the later checks need is copied to locals, as the view is
    // gone by then.
    SetNextDialogViewScript([&](LXDialog& view) {
        // A failed ASSERT leaves only the lambda, not the test, so the checks after the dialog
        // call still run.
        ASSERT_TRUE(WaitUntilDrawn(view)) << "the view was not shown";
        title = view.get_title();
        FixedOf(view)->get_size_request(width, height);
        // Each entry is id, x, y, width, height. The rightmost edge is 126 + 186 = 312 and the
        // lowest 260 + 28 = 288, which leaves 14 and 10 pixels within the 326 x 298 area.
        for (const PlacedControl& p : {PlacedControl{B::kWarningLabelID, 10, 12, 300, 92},
                                       PlacedControl{B::kReplacedPageComboID, 126, 154, 186, 28},
                                       PlacedControl{B::kPreviousDefaultLabelID, 20, 202, 290, 56},
                                       PlacedControl{B::kDefaultPageCaptionID, 20, 265, 104, 18},
                                       PlacedControl{B::kDefaultPageComboID, 126, 260, 186, 28}})
            ExpectPlaced(view, p);
        for (Gtk::Widget* button : ButtonRow(view))
            buttons.push_back(dynamic_cast<Gtk::Button*>(button)->get_label());
        for (const std::string& cut : CutCaptions(view))
            ADD_FAILURE() << "cut: " << cut;
        EndWithCancel(view);
    });
    EXPECT_FALSE(OSBurnSmartSensorDialog(choice));
    // The comparison is exact, and the expected title ends in a space.
    EXPECT_EQ(title, "Set Sensor Calibration ");
    EXPECT_EQ(width, 326);
    EXPECT_EQ(height, 298);
    // As every dialog of the program lays out its standard buttons.
    EXPECT_EQ(buttons, (std::vector<std::string>{"gtk-help", "gtk-cancel", "gtk-ok"}));
    EXPECT_EQ(choice.pageCount, 2) << "Cancel stores nothing";
    EXPECT_EQ(choice.targetPage, 2);
}

TEST_F(SensorCalibrationViews, ReplaceThroughTheViewsRadioAndListsChoosesThePage)
{
    SensorPageChoice choice = TwoPages();
    // Each start value is the opposite of what is expected, so a script that never ran fails the
    // test instead of passing it.
    bool addActive = false, replaceListAtStart = true, replaceListAfter = false;
    int proposed = -1;
    SetNextDialogViewScript([&](LXDialog& view) {
        addActive = Active(view, B::kAddPageRadioID);
        replaceListAtStart = Sensitive(view, B::kReplacedPageComboID);
        Click(view, B::kReplaceRadioID);
        replaceListAfter = Sensitive(view, B::kReplacedPageComboID);
        // Read after the click on Replace and before the next line changes the row, so this is the
        // view's own proposal.
        proposed = ComboRow(view, B::kDefaultPageComboID);
        ChooseRow(view, B::kDefaultPageComboID, 0);
        EndWithOK(view);
    });
    EXPECT_TRUE(OSBurnSmartSensorDialog(choice));
    EXPECT_TRUE(addActive);
    EXPECT_FALSE(replaceListAtStart);
    EXPECT_TRUE(replaceListAfter);
    EXPECT_EQ(proposed, 1);
    // The script never touches the list of replaced pages: page 1 is what Replace offers by
    // itself, the previous default of TwoPages.
    EXPECT_EQ(choice.targetPage, 1);
    EXPECT_EQ(choice.pageCount, 2);
    EXPECT_EQ(choice.newDefaultPage, 0);
}

// The drop counter on channel 2 of a scripted device, from the channel's
// Calibrate item.
class DropCounterView : public CollectionHarness
{
protected:
    DropCounterView() { TimeBased(0.5, 10.0); }
    ~DropCounterView() override { SetNextDialogViewScript(nullptr); }
    // Makes count more drops due and waits until the device has taken them. The wait is for an
    // exact total, so drops from an earlier call must have been taken before the next one.
    bool Drops(ScriptedSource* source, int32_t count)
    {
        ScriptedDevice* device = source->Device();
        // The total is worked out before the drops become due; read afterwards, it could already
        // include some of them. With 0 taken and a count of 37, the wait is for 37.
        const int32_t taken = device->countsTaken.load() + count;
        device->countsDue += count;
        return WaitFor([&] { return device->countsTaken.load() == taken; });
    }
    GMBLSensor* AddCounter(ScriptedSource* source)
    {
        source->Device()->countsEvents = true;
        return AddSensor(source, L"QSB", 2, Constant(0.0));
    }
    // The item is named by its string table text, so the test follows the table's wording. Channel
    // 2 is the one AddCounter uses, and the call returns after the dialog has closed.
    static void ChooseCalibrate(uint32_t sourceID)
    {
        GMBLInterface::DoActionFromCalibrationMenu(sourceID, 2, {}, GetStringByKey(L"IDSX_SENSOR_MENU_CALIBRATE"));
    }
};

TEST_F(DropCounterView, TheViewIsLaidOutAsDrawnAndOpensOnManual)
{
    ScriptedSource* source = AddSource();
    GMBLSensor* counter = AddCounter(source);
    // The coefficient at index 1 is the drops per mL: 12.5 appears in the entry as "12.50".
    counter->SetCalibrationCoefficients({0.0, 12.5});
    std::string title, dropsPerML, volume;
    int width = 0, height = 0;
    bool manual = false, volumeEnabled = true, startEnabled = true, okEnabled = false;
    SetNextDialogViewScript([&](LXDialog& view) {
        ASSERT_TRUE(WaitUntilDrawn(view)) << "the view was not shown";
        title = view.get_title();
        FixedOf(view)->get_size_request(width, height);
        for (const PlacedControl& p : {PlacedControl{D::kDropsPerMLCaptionID, 132, 18, 106, 16},
                                       PlacedControl{D::kDropsPerMLEntryID, 254, 16, 80, 24},
                                       PlacedControl{1507, 22, 76, 354, 16}, PlacedControl{1511, 28, 196, 412, 16},
                                       PlacedControl{D::kVolumeCaptionID, 20, 244, 108, 16},
                                       PlacedControl{D::kVolumeEntryID, 132, 238, 80, 28},
                                       PlacedControl{D::kStartButtonID, 262, 238, 100, 28},
                                       PlacedControl{D::kDropsLabelID, 40, 278, 150, 16},
                                       PlacedControl{D::kResultLabelID, 254, 278, 196, 16}})
            ExpectPlaced(view, p);
        // The opening state is read before the click on Automatic below, which switches the view
        // away from it.
        manual = Active(view, D::kManualRadioID);
        dropsPerML = ReadText(view, D::kDropsPerMLEntryID);
        volume = ReadText(view, D::kVolumeEntryID);
        volumeEnabled = Sensitive(view, D::kVolumeEntryID);
        startEnabled = Sensitive(view, D::kStartButtonID);
        okEnabled = Sensitive(view, kDialogOKControl);
        // The automatic way's texts are drawn whole.
        Click(view, D::kAutomaticRadioID);
        // Start is disabled under Manual, so Automatic has to be clicked first.
        Click(view, D::kStartButtonID);
        DrainEvents();
        for (const std::string& cut : CutCaptions(view))
            ADD_FAILURE() << "cut: " << cut;
        EndWithCancel(view);
    });
    ChooseCalibrate(source->GetID());
    EXPECT_EQ(title, "Calibrate Drop Counter");
    EXPECT_EQ(width, 524);
    EXPECT_EQ(height, 320);
    EXPECT_TRUE(manual);
    EXPECT_EQ(dropsPerML, "12.50");
    EXPECT_EQ(volume, "0.00");
    EXPECT_FALSE(volumeEnabled);
    EXPECT_FALSE(startEnabled);
    EXPECT_TRUE(okEnabled);
    EXPECT_EQ(counter->GetCalibrationCoefficients()[1], 12.5);
}

TEST_F(DropCounterView, CountedDropsAndTheVolumeCalibrateThroughTheCoordinator)
{
    ScriptedSource* source = AddSource();
    GMBLSensor* counter = AddCounter(source);
    std::string shownResult;
    bool okBefore = true, okAfter = false, countingWhileOpen = false;
    SetNextDialogViewScript([&](LXDialog& view) {
        Click(view, D::kAutomaticRadioID);
        okBefore = Sensitive(view, kDialogOKControl);
        Click(view, D::kStartButtonID);
        // Asked while the view is open, because the calibration no longer runs once the dialog has
        // closed.
        countingWhileOpen = Coordinator()->IsDropCounterCalibrating();
        // EXPECT rather than ASSERT, so that the script still reaches the Return key that ends the
        // dialog.
        EXPECT_TRUE(Drops(source, 37));
        // Calls the timer's handler directly instead of waiting for a tick. It must follow Drops,
        // so that the logic sees all 37 drops before the volume is typed.
        dynamic_cast<LXCalibrateDropCounterDlg&>(view).GetLogic().OnTimer();
        // 37 drops over 2 mL give 18.5 drops per mL, shown as "18.50" and stored as the second
        // coefficient.
        Type(view, D::kVolumeEntryID, "2");
        shownResult = ReadText(view, D::kResultLabelID);
        okAfter = Sensitive(view, kDialogOKControl);
        PressReturnIn(*FindControl(view, D::kVolumeEntryID));
    });
    ChooseCalibrate(source->GetID());
    EXPECT_FALSE(okBefore);
    EXPECT_TRUE(countingWhileOpen);
    EXPECT_NE(shownResult.find("18.50"), std::string::npos) << shownResult;
    EXPECT_TRUE(okAfter);
    const std::vector<double> k = counter->GetCalibrationCoefficients();
    ASSERT_EQ(k.size(), 2u);
    EXPECT_DOUBLE_EQ(k[0], 0.0);
    EXPECT_DOUBLE_EQ(k[1], 18.5);
    EXPECT_FALSE(Coordinator()->IsDropCounterCalibrating());
    EXPECT_FALSE(Coordinator()->GetCollectingFlag());
}

TEST_F(DropCounterView, EnterWithOKDisabledAndTheCloseBoxKeepTheCalibration)
{
    ScriptedSource* source = AddSource();
    GMBLSensor* counter = AddCounter(source);
    counter->SetCalibrationCoefficients({0.0, 12.5});
    bool stillOpen = false;
    SetNextDialogViewScript([&](LXDialog& view) {
        // Text that is not a number disables OK, which is the state the Return key is tried in.
        Type(view, D::kDropsPerMLEntryID, "abc");
        PressReturnIn(*FindControl(view, D::kDropsPerMLEntryID));
        // Lets a close that Return might have set off take effect before the visibility is read.
        DrainEvents();
        stillOpen = view.get_visible();
        Click(view, D::kAutomaticRadioID);
        // Counting is under way when the close box is used, so the checks at the end also show
        // that closing stops it.
        Click(view, D::kStartButtonID);
        CloseByWindowManager(view);
    });
    ChooseCalibrate(source->GetID());
    EXPECT_TRUE(stillOpen) << "Enter does nothing while OK is disabled";
    EXPECT_EQ(counter->GetCalibrationCoefficients()[1], 12.5);
    EXPECT_FALSE(Coordinator()->IsDropCounterCalibrating());
    EXPECT_FALSE(source->IsCollecting());
}
}   // namespace sensor_calibration_dialog_views
