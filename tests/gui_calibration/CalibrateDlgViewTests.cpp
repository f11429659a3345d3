// The calibration dialog under the display: its four pages and their
// controls, the information and equation pages worked through the view's
// own controls, and Experiment > Calibrate through the menu manager with
// the simulated USB interface, ended by the dialog's own buttons.
#include "tests/gui_dialogs/DialogGuiSupport.h"

#include <algorithm>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "core/app/GApplicationBrain.h"
#include "core/collection/GMBLBrain.h"
#include "core/dialogs/GBurnSmartSensorDlg.h"
#include "core/dialogs/GCalibrateEquationPanel.h"
#include "core/dialogs/GCalibrateLivePanel.h"
#include "core/dialogs/GCalibrateSensorInfoPanel.h"
#include "core/dialogs/GCalibrateStoragePanel.h"
#include "core/dialogs/GDialogs.h"
#include "core/app/GDocument.h"
#include "core/data/GDataWorld.h"
#include "core/foundation/GStringTable.h"
#include "core/foundation/GTextUtils.h"
#include "core/objects/GMessenger.h"
#include "core/resources/GHelpPages.h"
#include "core/sensors/GMBLDataCalibration.h"
#include "core/sensors/DDSRecord.h"
#include "core/sensors/GMBLSensor.h"
#include "gui/dialogs/LXCalibrateDlg.h"
#include "gui/menus/LXMenuManager.h"
#include "platform/Dravio/DravioSimulation.h"
#include "tests/support/KelmoraTestSupport.h"
#include "tests/sensor/SmartMemoryTestSupport.h"
#include "tests/usb/SimulatedInterfaceRun.h"
#include "tests/support/ToolkitWindowWaits.h"

namespace calibrate_dialog_view
{
using IP = GCalibrateSensorInfoPanel;
using EP = GCalibrateEquationPanel;
using LP = GCalibrateLivePanel;
using SP = GCalibrateStoragePanel;

// Identifies the simulated interface. SimulatedInterfaceRun and the DravioSim calls must be given
// the same path, or the sensor would be set on another device than the one connected.
constexpr char kPath[] = "/dev/usb/calibrate-interface";
constexpr int32_t kVoltageAutoID = 2;   // the +/-10 V probe: linear, reversible
// The first calibration of this sensor has equation type 12, which the thermistor test asserts
// before it relies on it.
constexpr int32_t kTemperatureAutoID = 10;

// The program's strings are wide while GTK takes and returns UTF-8, so expectations are converted
// before they are compared with a control's text.
std::string Utf8(const cppstring& text) { return ConvertWideToUTF8(text); }
// Reads the control's own visible flag. A control on a page that is not in front therefore still
// counts as shown, and the ID must exist, since the result is dereferenced at once.
bool Shown(LXDialog& view, int id) { return FindControl(view, id)->get_visible(); }
// Unlike the visible flag, this is the effective state: a control inside an insensitive parent
// counts as disabled.
bool Enabled(LXDialog& view, int id) { return FindControl(view, id)->is_sensitive(); }
// Gives null when the control is not a combo box.
Gtk::ComboBox* Combo(LXDialog& view, int id) { return dynamic_cast<Gtk::ComboBox*>(FindControl(view, id)); }

// The labels shown on the page, their texts.
void ShownLabelTexts(Gtk::Widget& widget, std::vector<std::string>& texts)
{
    // A hidden widget ends the descent, so labels inside a hidden container are left out even if
    // their own flag says visible.
    if (!widget.get_visible())
        return;
    if (auto* label = dynamic_cast<Gtk::Label*>(&widget))
        texts.push_back(label->get_text());
    // Containers are searched recursively, which also finds labels that sit inside buttons and
    // frames.
    if (auto* container = dynamic_cast<Gtk::Container*>(&widget))
        for (Gtk::Widget* child : container->get_children())
            ShownLabelTexts(*child, texts);
}

// The simulated interface with one sensor of the auto-ID on its channel,
// connected by File > New; the menu manager of the program.
class CalibrateDialogView : public testing::Test
{
protected:
    CalibrateDialogView()
    {
        // Called for its effect, as the result is not used: the data world is asked for before any
        // interface connects.
        GetAppBrain()->GetDataWorld();
        // A menu manager is made just when there is none. fOwnMenus then owns it and frees it with
        // the fixture.
        if (GetMenuManager() == nullptr)
            fOwnMenus.reset(new LXMenuManager);
    }
    ~CalibrateDialogView() override
    {
        // The script and the hook go first, because their lambdas refer to locals of a test that
        // has ended. The run ends next, while fBrain still exists, and the messages still pending
        // after that are dropped.
        SetNextDialogViewScript(nullptr);
        SetOpenURLHook(nullptr);
        fRun.reset();
        DeleteAllPendingMessages();
    }
    // The interface plugged in with the sensor and connected.
    GMBLSensor* Plug(int32_t autoID)
    {
        // The order matters: the run makes the interface, the sensor is put on it, and then
        // Connect finds the sensor there. The failures are EXPECTs because a function that returns
        // a value cannot use ASSERT, so callers check for null.
        fRun = std::make_unique<SimulatedInterfaceRun>(kPath);
        EXPECT_EQ(0, DravioSim_SetSensor(SimulatedInterfaceRun::kVendor, SimulatedInterfaceRun::kInterface, kPath,
                                         autoID));
        EXPECT_TRUE(fRun->Connect());
        const std::vector<GMBLSensor*> sensors = Coordinator()->GetSensorsForExperimentMenu();
        EXPECT_EQ(1u, sensors.size());
        return sensors.empty() ? nullptr : sensors.front();
    }
    // Experiment > Calibrate > the sensor, the script working the view;
    // false when no view opened.
    bool ChooseCalibrate(const std::function<void(LXCalibrateDlg&)>& script)
    {
        bool opened = false;
        // The lambda refers to locals of this function, so the script must be taken away again
        // before returning.
        SetNextDialogViewScript([&](LXDialog& view) {
            opened = true;
            auto* dialog = dynamic_cast<LXCalibrateDlg*>(&view);
            if (dialog == nullptr)
            {
                // A wrong dialog is still ended, since one left open would keep the menu command
                // from coming back.
                ADD_FAILURE() << "not the calibration dialog";
                EndWithCancel(view);
                return;
            }
            script(*dialog);
        });
        // The dialog may run inside this call or while the messages below are delivered. Both
        // steps finish before the script is cleared.
        ChooseMenuItem(*GetMenuManager(), "EXPR", "Calb0");
        DeliverAllPendingMessages();
        DrainEvents();
        SetNextDialogViewScript(nullptr);
        return opened;
    }
    // The record the opener makes for a calibration of the sensor.
    static SCalibrateDlgOptions RecordFor(GMBLSensor* sensor, int32_t page)
    {
        // Fills by hand what a test needs to build the view or to call OSCalibrateDialog without
        // going through the menu. The tests change this record, not the sensor.
        SCalibrateDlgOptions record;
        record.sensor = sensor;
        record.autoID = sensor->GetSensorAutoID();
        record.calibrations = sensor->GetCalibrationList();
        // An index into the record's calibrations, with -1 for no choice. It is not a row of a
        // combo, as the two can differ when entries are left out of the combo.
        record.currentCalibration = record.calibrations.empty() ? -1 : 0;
        record.ddsRecord = sensor->smartRecord;
        record.storage = sensor->calibrationStorage;
        record.initialPage = page;
        return record;
    }
    static void ShowPage(LXCalibrateDlg& view, int page)
    {
        // The events are drained so that whatever the page switch sets off is done before a test
        // looks at the controls.
        view.GetNotebook().set_current_page(page);
        DrainEvents();
    }
    static std::vector<std::string> LabelsOfPage(LXCalibrateDlg& view, int page)
    {
        std::vector<std::string> texts;
        ShownLabelTexts(view.GetPage(page), texts);
        return texts;
    }
    static GMBLBrain* Coordinator() { return GetAppBrain()->GetMBLBrain(); }
    static GDocument* Document() { return GetAppDocument(); }

    ScopedAppBrain fBrain;
    std::unique_ptr<LXMenuManager> fOwnMenus;
    std::unique_ptr<SimulatedInterfaceRun> fRun;
};

// --- The view: pages, places, buttons ----------------------------------------------------

struct CalibrateViewPlace
{
    // The notebook page, 0 to 3, whose container is the control's direct parent.
    int page;
    PlacedControl at;
};
// Read {1, {1543, 16, 242, 76, 24}} as page 1, control 1543 at x 16 and y 242, 76 wide and 24
// high, measured from the page's own corner. The one-point check and the three storage radios are
// not listed, as the test below places them separately.
const CalibrateViewPlace kCalibrateViewPlaces[] = {
    {0, {1525, 14, 10, 250, 42}},   {0, {1521, 282, 10, 128, 16}},  {0, {1524, 282, 32, 286, 28}},
    {0, {1546, 174, 64, 344, 28}},  {0, {2531, 8, 96, 552, 200}},   {0, {2530, 470, 294, 100, 28}},
    {1, {2509, 10, 64, 188, 28}},   {1, {2525, 212, 70, 38, 18}},   {1, {2526, 252, 64, 92, 28}},
    {1, {2222, 352, 64, 22, 30}},   {1, {1535, 20, 116, 390, 16}},
    {1, {1536, 20, 134, 390, 16}},  {1, {1537, 20, 152, 390, 16}},  {1, {1538, 20, 170, 390, 16}},
    {1, {1530, 428, 116, 110, 16}}, {1, {1531, 428, 134, 110, 16}}, {1, {1532, 428, 152, 110, 16}},
    {1, {1533, 428, 170, 110, 16}}, {1, {1534, 546, 118, 20, 66}},  {1, {1539, 14, 10, 250, 42}},
    {1, {1526, 282, 32, 286, 28}},  {1, {2516, 6, 196, 196, 124}},  {1, {2517, 208, 196, 196, 124}},
    {1, {2518, 410, 196, 196, 124}}, {1, {2513, 16, 220, 184, 16}}, {1, {2514, 218, 220, 184, 16}},
    {1, {2515, 420, 220, 184, 16}}, {1, {1543, 16, 242, 76, 24}},   {1, {1544, 218, 242, 76, 24}},
    {1, {1545, 420, 242, 76, 24}},  {1, {1540, 102, 246, 70, 22}},  {1, {1541, 304, 246, 70, 22}},
    {1, {1542, 506, 246, 70, 22}},  {1, {1527, 16, 280, 74, 28}},   {1, {1528, 218, 280, 74, 28}},
    {1, {1529, 420, 280, 74, 28}},  {2, {1523, 14, 10, 250, 42}},   {2, {1522, 282, 32, 286, 28}},
    {2, {2498, 14, 68, 554, 96}},   {2, {2519, 16, 178, 120, 24}},  {2, {2501, 146, 174, 146, 24}},
    {2, {2524, 324, 180, 42, 18}},  {2, {1549, 366, 174, 98, 28}},  {2, {1993, 476, 174, 24, 28}},
    {2, {2520, 16, 208, 120, 24}},  {2, {2502, 146, 204, 146, 24}}, {2, {2521, 16, 238, 120, 24}},
    {2, {2503, 146, 234, 146, 24}}, {2, {2522, 16, 268, 120, 24}},  {2, {2504, 146, 264, 146, 24}},
    {2, {2523, 16, 296, 120, 24}},  {2, {2505, 146, 294, 146, 24}}, {2, {1551, 372, 240, 192, 44}},
    {2, {1550, 422, 292, 100, 28}}, {3, {1548, 14, 10, 250, 42}},   {3, {1547, 282, 32, 286, 28}},
    {3, {2499, 32, 74, 188, 28}},   {3, {2510, 310, 74, 204, 28}},  {3, {2552, 38, 124, 138, 16}},
    {3, {2551, 182, 118, 226, 28}}, {3, {2511, 22, 164, 538, 138}}, {3, {2500, 26, 304, 532, 16}},
};

TEST_F(CalibrateDialogView, TheFourPagesHoldEveryControlAtItsPlace)
{
    GMBLSensor* sensor = Plug(kVoltageAutoID);
    ASSERT_NE(nullptr, sensor);
    SCalibrateDlgOptions record = RecordFor(sensor, 0);
    // The view is built and shown directly, without a modal loop, so the test can work it step by
    // step. Choices made in the view are written to the record, which must therefore outlive it.
    LXCalibrateDlg view(S(L"IDSX_CALIBRATION_DIALOG_TITLE"), &record);
    view.show();
    DrainEvents();
    EXPECT_EQ(Utf8(S(L"IDSX_CALIBRATION_DIALOG_TITLE")), view.get_title());
    const struct
    {
        const char* tab;
        int width, height;
    } pages[] = {{"Sensor Info", 578, 324}, {"Calibrate", 612, 324}, {"Equation", 580, 324},
                 {"Calibration Storage", 578, 324}};
    ASSERT_EQ(4, view.GetNotebook().get_n_pages());
    for (int p = 0; p < 4; ++p)
    {
        // This is the size the page asks for, not the one it was given, so the window manager and
        // the theme do not come into it.
        int width = 0, height = 0;
        view.GetPage(p).get_size_request(width, height);
        EXPECT_EQ(pages[p].width, width) << p;
        EXPECT_EQ(pages[p].height, height) << p;
        EXPECT_EQ(pages[p].tab, view.GetNotebook().get_tab_label_text(view.GetPage(p))) << p;
    }
    // One-line captions, the sensor rows and the defaults button grow where
    // their text needs it, so none is cut.
    const std::vector<int> growing = {IP::kCalibrationCaptionID,
                                      LP::kUnitsCaptionID,
                                      LP::kSensorCheck0ID,
                                      LP::kSensorCheck0ID + 1,
                                      LP::kSensorCheck0ID + 2,
                                      LP::kSensorCheck0ID + 3,
                                      LP::kReadingCaption0ID,
                                      LP::kReadingCaption0ID + 1,
                                      LP::kReadingCaption0ID + 2,
                                      EP::kUnitsCaptionID,
                                      SP::kWriteFactoryDefaultsButtonID,
                                      SP::kDefaultPageCaptionID,
                                      SP::kPendingWriteLabelID};
    for (const CalibrateViewPlace& place : kCalibrateViewPlaces)
    {
        SCOPED_TRACE(place.at.id);
        Gtk::Widget* widget = FindControl(view, place.at.id);
        ASSERT_NE(nullptr, widget);
        EXPECT_EQ(widget->get_parent(), &view.GetPage(place.page));
        // Controls that may not grow are compared exactly. For the growing ones below, the
        // position is exact while the table's width and height are lower bounds.
        if (std::find(growing.begin(), growing.end(), place.at.id) == growing.end())
        {
            ExpectPlaced(view, place.at);
            continue;
        }
        gint x = 0, y = 0;
        // The position is a property of the container's child, not of the widget, so it is read
        // through the GTK function. The nullptr ends its variable argument list.
        gtk_container_child_get(GTK_CONTAINER(view.GetPage(place.page).gobj()), GTK_WIDGET(widget->gobj()), "x", &x,
                                "y", &y, nullptr);
        int width = 0, height = 0;
        widget->get_size_request(width, height);
        EXPECT_EQ(place.at.x, x);
        EXPECT_EQ(place.at.y, y);
        EXPECT_GE(width, place.at.width);
        EXPECT_GE(height, place.at.height);
    }
    // Covers the text itself: a control may have the listed size and still cut a caption in a wide
    // font.
    EXPECT_EQ(std::vector<std::string>(), CutCaptionsOnEveryPage(view));
    // The one-point check at its place, wider where its caption needs it.
    {
        Gtk::Widget* check = FindControl(view, LP::kOnePointCheckID);
        gint x = 0, y = 0;
        gtk_container_child_get(GTK_CONTAINER(view.GetPage(1).gobj()), GTK_WIDGET(check->gobj()), "x", &x, "y", &y,
                                nullptr);
        int width = 0, height = 0;
        check->get_size_request(width, height);
        EXPECT_EQ(408, x);
        EXPECT_EQ(70, y);
        EXPECT_GE(width, 164);
        EXPECT_GE(height, 20);
    }
    // The first pair spells out its type because bare braces alone would give auto nothing to
    // deduce. The second number is the y position, while x is 30 for all three.
    for (const auto& radio : {std::pair<int, int>{SP::kOnSensorRadioID, 216}, {SP::kLocalRadioID, 242},
                              {SP::kFileRadioID, 268}})
    {
        Gtk::Widget* widget = FindControl(view, radio.first);
        ASSERT_NE(nullptr, dynamic_cast<Gtk::RadioButton*>(widget));
        gint x = 0, y = 0;
        gtk_container_child_get(GTK_CONTAINER(view.GetPage(3).gobj()), GTK_WIDGET(widget->gobj()), "x", &x, "y", &y,
                                nullptr);
        EXPECT_EQ(30, x);
        EXPECT_EQ(radio.second, y);
    }
    const std::vector<Gtk::Widget*> row = ButtonRow(view);
    ASSERT_EQ(3u, row.size());
    // Packed from the end Help, Cancel, OK, as every dialog of the program.
    EXPECT_EQ(row[0], FindControl(view, kDialogHelpControl));
    EXPECT_EQ(row[1], FindControl(view, kDialogCancelControl));
    EXPECT_EQ(row[2], FindControl(view, kDialogOKControl));
    EXPECT_TRUE(FindControl(view, kDialogOKControl)->has_default());
    // These entries pass Return on to the default button, which is OK when the dialog opens.
    std::vector<int> defaultOnReturn = {LP::kUnitsEditID, LP::kValueEdit0ID, LP::kValueEdit0ID + 1,
                                        LP::kValueEdit0ID + 2, EP::kUnitsEditID};
    // The coefficient entries are asked of the panel, so the check covers as many as it has.
    const std::vector<int>& coefficients = view.GetEquationPanel().GetCoefficientEntryIDs();
    defaultOnReturn.insert(defaultOnReturn.end(), coefficients.begin(), coefficients.end());
    for (int id : defaultOnReturn)
        EXPECT_TRUE(dynamic_cast<Gtk::Entry*>(FindControl(view, id))->get_activates_default()) << id;
    // The hidden storage radio is on no page; set through a storage radio's
    // ID it leaves all three inactive.
    ASSERT_NE(nullptr, view.GetHiddenStorageRadio());
    // Clicking cannot leave a GTK radio group without an active button. A fourth button that has
    // no parent takes the active state instead, so the three visible ones can all be off.
    EXPECT_EQ(nullptr, view.GetHiddenStorageRadio()->get_parent());
    view.SetDummyRadioButton(SP::kOnSensorRadioID);
    EXPECT_TRUE(view.GetHiddenStorageRadio()->get_active());
    for (int id : {SP::kLocalRadioID, SP::kFileRadioID, SP::kOnSensorRadioID})
        EXPECT_FALSE(dynamic_cast<Gtk::RadioButton*>(FindControl(view, id))->get_active()) << id;
    // A count above zero would mean that a suppression begun while filling or setting controls was
    // not ended again.
    EXPECT_EQ(0, view.GetSuppressionCount());
    view.hide();
}

// The captions of the three reading groups stand clear inside their frames,
// a few pixels from each side.
TEST_F(CalibrateDialogView, TheReadingCaptionsStandClearInsideTheirFrames)
{
    GMBLSensor* sensor = Plug(kVoltageAutoID);
    ASSERT_NE(nullptr, sensor);
    SCalibrateDlgOptions record = RecordFor(sensor, 1);
    LXCalibrateDlg view(S(L"IDSX_CALIBRATION_DIALOG_TITLE"), &record);
    view.show();
    view.SetCurrentPage(1);
    // Allocations and text layouts have their real values once the view has been drawn, so the
    // measurements below must wait for it.
    ASSERT_TRUE(WaitUntilDrawn(view)) << "the view was not shown";
    int shown = 0;
    for (int r = 0; r < 3; ++r)
    {
        SCOPED_TRACE(r);
        // Caption 2513 + r belongs to frame 2516 + r, and r counts the reading groups from the
        // left.
        auto* caption = dynamic_cast<Gtk::Label*>(FindControl(view, 2513 + r));
        auto* frame = dynamic_cast<Gtk::Frame*>(FindControl(view, 2516 + r));
        ASSERT_NE(nullptr, caption);
        ASSERT_NE(nullptr, frame);
        // A group that the sensor does not use is not drawn, so there is nothing to measure.
        if (!frame->is_drawable())
            continue;
        ++shown;
        int textWidth = 0, textHeight = 0, padX = 0, padY = 0;
        caption->get_layout()->get_pixel_size(textWidth, textHeight);
        caption->get_padding(padX, padY);
        // Caption and frame lie in the same page, so their allocations have the same origin and
        // can be compared directly.
        const Gtk::Allocation text = caption->get_allocation();
        const Gtk::Allocation box = frame->get_allocation();
        const int border = frame->get_style()->get_xthickness();
        // The text starts after the label's padding. For a frame at x 6 that is 196 wide with a
        // border of 2, it must start at 12 or later and end at 196 or earlier.
        const int left = text.get_x() + padX;
        EXPECT_GE(left, box.get_x() + border + 4) << "clear of the frame's left side";
        EXPECT_LE(left + textWidth, box.get_x() + box.get_width() - border - 4) << "clear of the frame's right side";
    }
    // Without this count the test would also pass if no frame were drawn and all three were
    // skipped.
    EXPECT_GE(shown, 2) << "a linear sensor's two reading groups";
    view.hide();
}

TEST_F(CalibrateDialogView, TheShownPagesReplaceTheirPlaceholdersAndFillingCallsNoHandler)
{
    GMBLSensor* sensor = Plug(kVoltageAutoID);
    ASSERT_NE(nullptr, sensor);
    SCalibrateDlgOptions record = RecordFor(sensor, 2);
    LXCalibrateDlg view(S(L"IDSX_CALIBRATION_DIALOG_TITLE"), &record);
    view.show();
    DrainEvents();
    EXPECT_EQ(2, view.GetCurrentPage()) << "opens on the record's page";
    // Begins with the page the dialog opened on, goes through the others and comes back, so page 2
    // is looked at again after the rest have been shown.
    for (int page : {2, 0, 1, 2})
    {
        SCOPED_TRACE(page);
        ShowPage(view, page);
        for (const std::string& text : LabelsOfPage(view, page))
        {
            // Leaving out the first letter matches both Runtime and runtime.
            EXPECT_EQ(std::string::npos, text.find("untime")) << text;
            EXPECT_NE("K2", text);
        }
    }
    EXPECT_EQ(Utf8(sensor->GetNameWithSourcePrefix(true, false)), ReadText(view, IP::kSensorNameLabelID));
    EXPECT_EQ(Utf8(sensor->GetSensorInfoText()), ReadText(view, IP::kSensorInfoLabelID));
    EXPECT_FALSE(record.calibrationChanged) << "filling the combos reached no handler";
    EXPECT_EQ(0, record.currentCalibration);
    view.hide();
}

TEST_F(CalibrateDialogView, SettingTheActiveStorageRadioOffLeavesAllThreeInactive)
{
    GMBLSensor* sensor = Plug(kVoltageAutoID);
    ASSERT_NE(nullptr, sensor);
    SCalibrateDlgOptions record = RecordFor(sensor, 3);
    LXCalibrateDlg view(S(L"IDSX_CALIBRATION_DIALOG_TITLE"), &record);
    // The checks go through the OS functions with the view's window handle and the control IDs,
    // not through the widgets.
    void* window = view.GetPlatformWindow();
    for (int id : {2508, 2506, 2507})
    {
        SCOPED_TRACE(id);
        // Turning a radio on is the plain case. Turning the active one off, below, needs the
        // hidden button to take over.
        OSSetCheck(window, id, true);
        bool on = false;
        OSGetCheck(window, id, &on);
        EXPECT_TRUE(on);
        OSSetCheck(window, id, false);
        for (int other : {2508, 2506, 2507})
        {
            // The variable still holds true from the read above, so a read that failed to set it
            // would be noticed in the first comparison.
            OSGetCheck(window, other, &on);
            EXPECT_FALSE(on) << other;
        }
        EXPECT_TRUE(view.GetHiddenStorageRadio()->get_active());
    }
    view.SetDummyRadioButton(1234);   // no group: nothing
    EXPECT_EQ(0, view.GetSuppressionCount());
}

// --- Through the menu: help, OK, Cancel ---------------------------------------------------

TEST_F(CalibrateDialogView, ExperimentCalibrateOpensOnTheCalibratePageAndHelpFollowsThePage)
{
    GMBLSensor* sensor = Plug(kVoltageAutoID);
    ASSERT_NE(nullptr, sensor);
    std::vector<cppstring> opened;
    SetOpenURLHook([&](const cppstring& url) {
        opened.push_back(url);
        return 1;
    });
    int firstPage = -1;
    // Starts true and is and-ed with the flag of each source found. With no source at all it stays
    // true, and the expectation after the dialog fails instead of passing by default.
    bool liveShownWhileOpen = true;
    ASSERT_TRUE(ChooseCalibrate([&](LXCalibrateDlg& view) {
        firstPage = view.GetCurrentPage();
        for (uint32_t id : Coordinator()->GetMBLSourceIDs(0))
            if (GMBLSource* source = Coordinator()->GetSourceByID(id, false))
                liveShownWhileOpen = liveShownWhileOpen && source->broadcastLiveValues;
        for (int page : {0, 1, 2, 3})
        {
            // The page is changed before each click, so the list of opened addresses tells which
            // page Help went by.
            ShowPage(view, page);
            Click(view, kDialogHelpControl);
        }
        EXPECT_TRUE(view.get_visible()) << "Help leaves the dialog open";
        EndWithCancel(view);
    }));
    EXPECT_EQ(1, firstPage) << "a calibration of a connected sensor";
    EXPECT_FALSE(liveShownWhileOpen) << "the sources stop applying live readouts while it is open";
    // One address for each click in the order of the pages: 91 for the information page, 92 for
    // calibrating, 95 for the equation and 96 for the storage page.
    EXPECT_EQ(std::vector<cppstring>({GetHelpPagePath(91), GetHelpPagePath(92), GetHelpPagePath(95),
                                      GetHelpPagePath(96)}),
              opened);
    // Looked up anew by ID after the dialog has ended, as no source pointer was kept from inside
    // it.
    for (uint32_t id : Coordinator()->GetMBLSourceIDs(0))
    {
        if (GMBLSource* source = Coordinator()->GetSourceByID(id, false))
        {
            EXPECT_TRUE(source->broadcastLiveValues) << "restored after";
        }
    }
}

TEST_F(CalibrateDialogView, AnAppliedEquationIsTakenOnOKAndNothingOnCancelOrAnUnchangedOK)
{
    GMBLSensor* sensor = Plug(kVoltageAutoID);
    ASSERT_NE(nullptr, sensor);
    const cppstring before = sensor->GetCalibrationIDName();
    // The starting calibration leaves values as they are, 0 + 1 * x. An applied intercept of 5
    // therefore turns 1 into 6, and any other result shows what was taken.
    ASSERT_DOUBLE_EQ(1.0, sensor->CalibrateValue(1.0));
    struct Case
    {
        const char* what;
        bool apply;      // intercept 5 typed and applied
        bool typeOnly;   // typed, not applied
        bool ok;
    };
    // The order matters: the last row is the one that changes the sensor, and the rows before it
    // all expect the calibration found at the start.
    const Case cases[] = {{"OK without a change", false, false, true},
                          {"typed but not applied", false, true, true},
                          {"applied, then Cancel", true, false, false},
                          {"applied, then OK", true, false, true}};
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        // Cleared in each pass, so that the flag read after the dialog comes from this pass alone.
        Document()->SetModified(false);
        ASSERT_TRUE(ChooseCalibrate([&](LXCalibrateDlg& view) {
            ShowPage(view, 2);
            if (c.apply || c.typeOnly)
            {
                // 2501 is the entry of the first coefficient, the intercept of the linear
                // equation.
                Type(view, 2501, "5");
                EXPECT_TRUE(Enabled(view, EP::kApplyButtonID));
            }
            if (c.apply)
                Click(view, EP::kApplyButtonID);
            if (c.ok)
                EndWithOK(view);
            else
                EndWithCancel(view);
        }));
        if (c.apply && c.ok)
        {
            // The applied equation arrives as the session calibration, and the document counts as
            // changed.
            EXPECT_EQ(L"___Session___", sensor->GetCalibrationIDName());
            EXPECT_DOUBLE_EQ(6.0, sensor->CalibrateValue(1.0));
            EXPECT_TRUE(Document()->IsModified());
        }
        else
        {
            EXPECT_EQ(before, sensor->GetCalibrationIDName());
            EXPECT_DOUBLE_EQ(1.0, sensor->CalibrateValue(1.0));
            EXPECT_FALSE(Document()->IsModified());
        }
    }
}

TEST_F(CalibrateDialogView, EnterInAnEntryActivatesTheDefaultAndClosingTheWindowIsNotOK)
{
    GMBLSensor* sensor = Plug(kVoltageAutoID);
    ASSERT_NE(nullptr, sensor);
    // During a run a reading's number makes its Keep the default: Return
    // in the entry keeps the reading.
    {
        SCalibrateDlgOptions record = RecordFor(sensor, 1);
        size_t kept = 0;
        SetNextDialogViewScript([&](LXDialog& view) {
            auto& dialog = dynamic_cast<LXCalibrateDlg&>(view);
            // The run has to be started first, since it is the typed number of a running
            // calibration that moves the default from OK to the Keep button.
            Click(view, LP::kCalibrateNowButtonID);
            Type(view, 1543, "10");
            EXPECT_TRUE(FindControl(view, 1527)->has_default());
            PressReturnIn(*FindControl(view, 1543));
            DrainEvents();
            // Read before the dialog ends, as the panel goes with it. The list may be empty, so
            // its first group is touched only after a check.
            kept = dialog.GetLivePanel().GetReadings().empty() ? 0 : dialog.GetLivePanel().GetReadings()[0].size();
            EndWithCancel(view);
        });
        EXPECT_FALSE(OSCalibrateDialog(&record));
        EXPECT_EQ(1u, kept) << "the first reading kept";
    }
    for (int entry : {2501, 1549})
    {
        SCOPED_TRACE(entry);
        SCalibrateDlgOptions record = RecordFor(sensor, 2);
        // Nothing else ends the dialog here: Return itself must activate OK, or the call below
        // would not come back.
        SetNextDialogViewScript([&](LXDialog& view) {
            FindControl(view, entry)->grab_focus();
            PressReturnIn(*FindControl(view, entry));
        });
        EXPECT_TRUE(OSCalibrateDialog(&record));
    }
    SCalibrateDlgOptions record = RecordFor(sensor, 1);
    // The window is closed from outside, with no button pressed, and the dialog must report that
    // as not accepted.
    SetNextDialogViewScript([&](LXDialog& view) { CloseByWindowManager(view); });
    EXPECT_FALSE(OSCalibrateDialog(&record));
}

TEST_F(CalibrateDialogView, TheSymbolButtonsInsertIntoTheUnitsEntryBesideThem)
{
    GMBLSensor* sensor = Plug(kVoltageAutoID);
    ASSERT_NE(nullptr, sensor);
    LXMenuManager* menus = GetMenuManager();
    // The symbols stand in the string table one after another from IDSX_INSERT_SYMBOL01, so index
    // + 2 is the third. It belongs to float_2, as the actions count from 0.
    const cppstring symbol = GetStringByIndex(uint32_t(GetStringIndexByKey(L"IDSX_INSERT_SYMBOL01") + 2));
    // Button 2222 serves the units entry 2526 on the calibrate page, and button 1993 serves entry
    // 1549 on the equation page.
    for (const auto& pair : {std::pair<int, int>{2222, 2526}, {1993, 1549}})
    {
        SCOPED_TRACE(pair.first);
        SCalibrateDlgOptions record = RecordFor(sensor, pair.first == 2222 ? 1 : 2);
        std::string text;
        SetNextDialogViewScript([&](LXDialog& view) {
            // The entry is emptied first, so its text afterwards is the inserted symbol and
            // nothing else.
            Type(view, pair.second, "");
            FindControl(view, pair.second)->grab_focus();
            Click(view, pair.first);
            Glib::RefPtr<Gtk::Action> action =
                menus->GetFloatingActions() ? menus->GetFloatingActions()->get_action("float_2") : Glib::RefPtr<Gtk::Action>();
            EXPECT_TRUE(action);
            // The action is activated directly and not by a click in the popup menu, so the menu
            // has to be taken down here.
            if (menus->GetFloatingMenu() != nullptr)
                menus->GetFloatingMenu()->popdown();
            // A guard after an EXPECT, not an ASSERT: leaving the lambda early would skip
            // EndWithCancel, and the dialog would stay open.
            if (action)
                action->activate();
            // Read while the dialog is still there, since its controls do not outlast it.
            text = ReadText(view, pair.second);
            EndWithCancel(view);
        });
        EXPECT_FALSE(OSCalibrateDialog(&record));
        EXPECT_EQ(Utf8(symbol), text);
    }
}

// --- A live calibration when the dialog ends ---------------------------------------------------

TEST_F(CalibrateDialogView, OKDuringALiveRunAsksFirstAndCancelOrCloseStopsIt)
{
    constexpr int kYes = -8;
    constexpr int kNo = -9;
    GMBLSensor* sensor = Plug(kVoltageAutoID);
    ASSERT_NE(nullptr, sensor);
    GMBLSource* source = fRun->Source();
    ASSERT_NE(nullptr, source);
    struct Case
    {
        const char* what;
        std::vector<int> answers;   // of the question at each OK
        bool close;                 // ended by the window manager instead
        bool accepted;
    };
    // The first row presses OK twice, once for each answer. The other two have no answers, so a
    // question asked there would show up in the count at the end.
    const Case cases[] = {{"Yes, then No", {kYes, kNo}, false, true},
                          {"closed during the run", {}, true, false},
                          {"Cancel during the run", {}, false, false}};
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        SCalibrateDlgOptions record = RecordFor(sensor, 1);
        ScriptedDialogs dialogs(c.answers);
        std::vector<bool> openAfterOK, runningAfterOK;
        bool started = false;
        SetNextDialogViewScript([&](LXDialog& view) {
            auto& dialog = dynamic_cast<LXCalibrateDlg&>(view);
            bool ended = false;
            // The response signal is what tells that a button or the window manager ended the
            // dialog, and not merely that a click was delivered.
            sigc::connection ending = view.signal_response().connect([&ended](int) { ended = true; });
            Click(view, LP::kCalibrateNowButtonID);
            // A run counts as started when the panel is calibrating and the source has been asked
            // for live readouts. The second half is what must be undone in each case.
            started = dialog.GetLivePanel().IsCalibrating() && source->liveReadoutsWanted;
            // After Yes the dialog and the run go on, so the second OK asks again. No then stops
            // the run and lets that same OK end the dialog.
            for (size_t i = 0; i < c.answers.size(); ++i)
            {
                Click(view, kDialogOKControl);
                DrainEvents();
                openAfterOK.push_back(!ended);
                runningAfterOK.push_back(dialog.GetLivePanel().IsCalibrating());
            }
            // With answers given, the last OK has already ended the dialog. Without them the
            // script must end it here.
            if (c.answers.empty())
            {
                if (c.close)
                    CloseByWindowManager(view);
                else
                    EndWithCancel(view);
            }
            // The handler writes to a local of this script and must not stay connected after the
            // script has returned.
            ending.disconnect();
        });
        EXPECT_EQ(c.accepted, OSCalibrateDialog(&record));
        EXPECT_TRUE(started);
        if (!c.answers.empty())
        {
            EXPECT_EQ(std::vector<bool>({true, false}), openAfterOK) << "Yes keeps the dialog open";
            EXPECT_EQ(std::vector<bool>({true, false}), runningAfterOK) << "and the run; No stops it";
        }
        size_t questions = 0;
        // The warning is looked for as part of the text, and each dialog that contains it adds
        // one.
        for (const GShownDialog& shown : dialogs.Shown())
            questions += shown.text.find(S(L"IDSX_LIVE_CAL_IN_PROGRESS_WARNING")) != cppstring::npos;
        // One question for each OK, and none for Cancel or for closing the window.
        EXPECT_EQ(c.answers.size(), questions);
        EXPECT_FALSE(source->liveReadoutsWanted) << "the run's live readouts stopped";
        EXPECT_FALSE(record.calibrationChanged) << "no point kept, nothing made";
    }
}

// --- The equation page ---------------------------------------------------------------------

TEST_F(CalibrateDialogView, TheEquationPageShowsTheLinearCoefficientsAndTestsWhatIsTyped)
{
    GMBLSensor* sensor = Plug(kVoltageAutoID);
    ASSERT_NE(nullptr, sensor);
    // The note about reversing is expected further down, which holds just for a sensor that
    // supports it.
    ASSERT_TRUE(sensor->sensorRecord.ReverseSupported);
    SCalibrateDlgOptions record = RecordFor(sensor, 2);
    // A copy, because the record's list grows when an equation is applied and a reference into it
    // could become invalid.
    const CalibrationRecord linear = record.calibrations.front();
    ASSERT_EQ(1, linear.EquationType);
    LXCalibrateDlg view(S(L"IDSX_CALIBRATION_DIALOG_TITLE"), &record);
    view.show();
    DrainEvents();
    // There are five coefficient rows, captions from 2519 and entries from 2501. The linear
    // equation uses two, so the other three must be hidden.
    for (int i = 0; i < 5; ++i)
    {
        SCOPED_TRACE(i);
        EXPECT_EQ(i < 2, Shown(view, 2519 + i));
        EXPECT_EQ(i < 2, Shown(view, 2501 + i));
    }
    EXPECT_EQ(Utf8(GMBLDataCalibration::GetStaticCalibrationCoefficientNName(linear, 0)), ReadText(view, 2519));
    EXPECT_EQ(Utf8(GMBLDataCalibration::GetStaticCalibrationCoefficientNName(linear, 1)), ReadText(view, 2520));
    const std::string description = ReadText(view, EP::kDescriptionLabelID);
    const std::string reverse = Utf8(S(L"IDSX_CALIB_REVERSE_INFO"));
    // The sizes are unsigned: if the description were shorter, the subtraction in the next line
    // would wrap round and substr would throw.
    ASSERT_GE(description.size(), reverse.size());
    EXPECT_EQ(reverse, description.substr(description.size() - reverse.size())) << "the sensor can be reversed";
    EXPECT_EQ("0", ReadText(view, 2501));
    EXPECT_EQ("1", ReadText(view, 2502));
    EXPECT_EQ("V", ReadText(view, EP::kUnitsEditID));
    EXPECT_FALSE(Enabled(view, EP::kApplyButtonID));
    EXPECT_FALSE(Enabled(view, EP::kApplyNoteLabelID));

    // Both texts must be numbers, and the slope must be clearly different from zero: 1e-100 is
    // refused, 1.1e-99 is enough, and a negative slope is fine. The last row must stay one that
    // applies, since the lines after the loop apply the 3 and -2 it leaves in the entries.
    const struct
    {
        const char* intercept;
        const char* slope;
        bool applies;
    } typed[] = {{"0", "0", false},    {"0", "2", true},     {"0", "1e-100", false}, {"0", "1.1e-99", true},
                 {"abc", "2", false}, {"", "2", false},     {"3", "-2", true}};
    for (const auto& t : typed)
    {
        SCOPED_TRACE(std::string(t.intercept) + " / " + t.slope);
        Type(view, 2501, t.intercept);
        Type(view, 2502, t.slope);
        EXPECT_EQ(t.applies, Enabled(view, EP::kApplyButtonID));
        EXPECT_EQ(t.applies, Enabled(view, EP::kApplyNoteLabelID));
    }
    // Applied twice: one "___Session___" entry, chosen, the combo showing it.
    Click(view, EP::kApplyButtonID);
    // Just the intercept is typed anew, so the second Apply stores 4 and the -2 from before.
    Type(view, 2501, "4");
    Click(view, EP::kApplyButtonID);
    int sessions = 0;
    for (const CalibrationRecord& entry : record.calibrations)
        sessions += entry.IDName == L"___Session___";
    EXPECT_EQ(1, sessions);
    // The sensor's own calibration and the session entry. A second entry from the second Apply
    // would make three.
    ASSERT_EQ(2u, record.calibrations.size());
    EXPECT_EQ(1, record.currentCalibration);
    EXPECT_TRUE(record.calibrationChanged);
    EXPECT_EQ(std::vector<double>({4.0, -2.0}), record.calibrations[1].Coefficients);
    EXPECT_EQ(kCalibrationUnsaved, record.calibrations[1].StorageLocation);
    EXPECT_EQ(1, Combo(view, EP::kCalibrationComboID)->get_active_row_number());
    // Nothing has been typed since the last Apply, so the button is off again.
    EXPECT_FALSE(Enabled(view, EP::kApplyButtonID));
    EXPECT_DOUBLE_EQ(1.0, sensor->CalibrateValue(1.0)) << "the sensor changes only on OK";
    view.hide();
}

// Each equation's calibration, chosen, shows that equation's text above
// its coefficients.
TEST_F(CalibrateDialogView, TheEquationPageDescribesTheChosenEquation)
{
    GMBLSensor* sensor = Plug(kVoltageAutoID);
    ASSERT_NE(nullptr, sensor);
    const std::pair<int32_t, const wchar_t*> equations[] = {
        {1, L"IDSX_CALEQUATION_LINEAR"},         {2, L"IDSX_CALEQUATION_QUAD"},
        {3, L"IDSX_CALEQUATION_POWER"},          {4, L"IDSX_CALEQUATION_MODPOWER"},
        {5, L"IDSX_CALEQUATION_LOG"},            {6, L"IDSX_CALEQUATION_MODLOG"},
        {7, L"IDSX_CALEQUATION_EXP"},            {8, L"IDSX_CALEQUATION_MODEXP"},
        {9, L"IDSX_CALEQUATION_GEOMETRIC"},      {10, L"IDSX_CALEQUATION_MODGEOMETRIC"},
        {11, L"IDSX_CALEQUATION_RECIPROCALLOG"}, {12, L"IDSX_CALEQUATION_STEINHARTHART"},
        {13, L"IDSX_CALEQUATION_MOTION"},        {14, L"IDSX_CALEQUATION_ROTARY"},
        {15, L"IDSX_CALEQUATION_HEATPULSER"},    {16, L"IDSX_CALEQUATION_DROP_COUNTER"},
    };
    // Walks through the equation types 1 to 16 with a new record and a new view each time, so no
    // text can be left over from the type before.
    for (const auto& [type, key] : equations)
    {
        SCOPED_TRACE(type);
        SCalibrateDlgOptions record = RecordFor(sensor, 2);
        ASSERT_FALSE(record.calibrations.empty());
        // Starting from an existing calibration keeps its auto-ID. An entry with another one would
        // have no row in the combo.
        CalibrationRecord chosen = record.calibrations.front();
        chosen.IDName = L"Equation" + std::to_wstring(type);
        chosen.EquationType = type;
        // The same three values serve all the equations, as the test looks at the description and
        // not at the coefficients.
        chosen.Coefficients = {1, 2, 3};
        record.calibrations.push_back(chosen);
        record.currentCalibration = int32_t(record.calibrations.size()) - 1;
        LXCalibrateDlg view(S(L"IDSX_CALIBRATION_DIALOG_TITLE"), &record);
        view.show();
        DrainEvents();
        const std::string text = Utf8(S(key));
        const std::string description = ReadText(view, EP::kDescriptionLabelID);
        // Just the beginning is compared, because a note about reversing may follow the equation's
        // text. substr also copes with a description that is shorter.
        EXPECT_EQ(text, description.substr(0, text.size()));
        view.hide();
    }
}

TEST_F(CalibrateDialogView, AThermistorTakesOnlyTemperatureUnits)
{
    GMBLSensor* sensor = Plug(kTemperatureAutoID);
    ASSERT_NE(nullptr, sensor);
    SCalibrateDlgOptions record = RecordFor(sensor, 2);
    // Type 12 is the Steinhart-Hart equation, which gives the coefficients a meaning for
    // temperatures alone.
    ASSERT_EQ(12, record.calibrations.front().EquationType);
    LXCalibrateDlg view(S(L"IDSX_CALIBRATION_DIALOG_TITLE"), &record);
    view.show();
    DrainEvents();
    // The units are compared exactly, so kelvin in lower case is not taken, and neither is an
    // empty text.
    const struct
    {
        cppstring units;
        bool applies;
    } cases[] = {{S(L"IDSX_SENSORMAP_UNITS_KELVIN"), true}, {S(L"IDSX_SENSORMAP_UNITS_CELSIUS"), true},
                 {L"kelvin", false}, {L"", false}};
    for (const auto& c : cases)
    {
        SCOPED_TRACE(Utf8(c.units));
        Type(view, EP::kUnitsEditID, Utf8(c.units));
        EXPECT_EQ(c.applies, Enabled(view, EP::kApplyButtonID));
        if (!c.applies)
        {
            // Refused units leave the focus in the units entry, where the person can go on typing.
            EXPECT_EQ(FindControl(view, EP::kUnitsEditID), view.get_focus());
        }
    }
    view.hide();
}

// --- The information page --------------------------------------------------------------------

TEST_F(CalibrateDialogView, TheInformationPageHidesTheListWithoutAChoiceAndOpensOnlyWebAddresses)
{
    GMBLSensor* sensor = Plug(kVoltageAutoID);
    ASSERT_NE(nullptr, sensor);
    std::vector<cppstring> opened;
    SetOpenURLHook([&](const cppstring& url) {
        opened.push_back(url);
        return 1;
    });
    // The sensor has one calibration, so 7 lies past the end of the list. It must be treated like
    // -1, as no choice.
    for (int32_t current : {-1, 7})
    {
        SCOPED_TRACE(current);
        SCalibrateDlgOptions record = RecordFor(sensor, 0);
        record.currentCalibration = current;
        LXCalibrateDlg view(S(L"IDSX_CALIBRATION_DIALOG_TITLE"), &record);
        view.show();
        DrainEvents();
        // On this page the combo and its caption go away together when there is nothing to select.
        EXPECT_FALSE(Shown(view, IP::kCalibrationComboID));
        EXPECT_FALSE(Shown(view, IP::kCalibrationCaptionID));
        EXPECT_EQ(Utf8(sensor->GetNameWithSourcePrefix(true, false)), ReadText(view, IP::kSensorNameLabelID));
        EXPECT_EQ(sensor->smartRecordValid, Enabled(view, IP::kAdvancedButtonID));
        // The other pages show their lists without a choice; Apply stays off.
        ShowPage(view, 2);
        EXPECT_TRUE(Shown(view, EP::kCalibrationComboID));
        EXPECT_EQ(-1, Combo(view, EP::kCalibrationComboID)->get_active_row_number());
        // Without a chosen equation there are no coefficients, so even the first entry is hidden.
        EXPECT_FALSE(Shown(view, 2501));
        // Units that would do for this sensor are typed, to show that it is the missing choice
        // that keeps Apply off.
        Type(view, EP::kUnitsEditID, "V");
        EXPECT_FALSE(Enabled(view, EP::kApplyButtonID));
        view.hide();
    }
    // Addresses that begin with http, https or file are opened. An empty one, another scheme and
    // texts that begin with a dash are not.
    const struct
    {
        cppstring url;
        bool opens;
    } addresses[] = {{L"", false},
                     {L"javascript:x", false},
                     {L"-x", false},
                     {L"--help", false},
                     {L"https://example.org/sensors/v10", true},
                     {L"http://example.org/a_b", true},
                     {L"file:///usr/share/doc/v10.html", true}};
    for (const auto& a : addresses)
    {
        SCOPED_TRACE(Utf8(a.url));
        // Cleared for each row, so the comparison covers this row's click alone.
        opened.clear();
        // The address is changed in the sensor itself and before the view is built, as the button
        // takes its text from there.
        sensor->sensorRecord.URL = a.url;
        SCalibrateDlgOptions record = RecordFor(sensor, 0);
        LXCalibrateDlg view(S(L"IDSX_CALIBRATION_DIALOG_TITLE"), &record);
        EXPECT_EQ(Utf8(a.url), ReadText(view, IP::kSupportURLButtonID));
        Click(view, IP::kSupportURLButtonID);
        EXPECT_EQ(a.opens ? std::vector<cppstring>{a.url} : std::vector<cppstring>{}, opened);
    }
}

TEST_F(CalibrateDialogView, AChoiceOnOnePageIsSelectedOnTheOthersWithoutChangingItAgain)
{
    GMBLSensor* sensor = Plug(kVoltageAutoID);
    ASSERT_NE(nullptr, sensor);
    SCalibrateDlgOptions record = RecordFor(sensor, 0);
    // A second entry, and one of another auto-ID that no combo shows.
    CalibrationRecord other = record.calibrations.front();
    other.IDName = L"V10_OTHER_ID";
    // The entry is a copy but for its name and this value, so the value alone keeps it out of the
    // combos.
    other.IDValue = 99;
    // Placed in front so that rows and indexes differ: the list is the other entry at 0, the
    // original at 1 and Second at 2, while the combo shows the original in row 0 and Second in row
    // 1.
    record.calibrations.insert(record.calibrations.begin(), other);
    // back() is still the sensor's own calibration here, because the insertion went to the front.
    CalibrationRecord second = record.calibrations.back();
    second.IDName = L"V10_SECOND";
    second.UserName = L"Second";
    record.calibrations.push_back(second);
    record.currentCalibration = 1;
    LXCalibrateDlg view(S(L"IDSX_CALIBRATION_DIALOG_TITLE"), &record);
    view.show();
    DrainEvents();
    Gtk::ComboBox* info = Combo(view, IP::kCalibrationComboID);
    EXPECT_EQ(0, info->get_active_row_number()) << "the entry of another auto-ID has no row";
    info->set_active(1);   // the person's choice
    DrainEvents();
    EXPECT_EQ(2, record.currentCalibration) << "the row's entry, not the row";
    EXPECT_TRUE(record.calibrationChanged);
    // Reset so that the page switches below would be noticed if filling a combo counted as a
    // choice.
    record.calibrationChanged = false;
    ShowPage(view, 2);
    EXPECT_EQ(1, Combo(view, EP::kCalibrationComboID)->get_active_row_number());
    ShowPage(view, 0);
    EXPECT_EQ(1, info->get_active_row_number());
    EXPECT_FALSE(record.calibrationChanged) << "showing a page chooses nothing";
    Combo(view, EP::kCalibrationComboID)->set_active(0);
    ShowPage(view, 2);
    Combo(view, EP::kCalibrationComboID)->set_active(0);
    DrainEvents();
    // Row 0 leads back to index 1, past the entry that has no row.
    EXPECT_EQ(1, record.currentCalibration);
    EXPECT_TRUE(record.calibrationChanged);
    view.hide();
}

// A smart sensor whose record names a default page it does not have (byte
// 69 is 253), through Experiment > Calibrate, the storage page's "Set
// Sensor Calibration" and the page chooser's own controls: the chooser
// names no previous default, Replace proposes the replaced page, and OK of
// both dialogs writes a record whose default page is one of its pages.
TEST_F(CalibrateDialogView, ASensorRecordWithoutAValidDefaultPageIsWrittenThroughTheStoragePage)
{
    using BP = GBurnSmartSensorDlg;
    using SP = GCalibrateStoragePanel;
    constexpr int32_t kPressureAutoID = 24;
    DDSRecord host = PressureRecord();
    // The highest page number, so the record has two pages, 0 and 1. The default page set in the
    // next line is neither of them.
    host.HighestValidCalPage = 1;
    host.ActiveCalPage = 253;
    DDSRecord device;
    // The simulated sensor holds the record in the device's form, so the host's record is
    // converted before its bytes are handed over.
    ConvertDDSRecordToDevice(&device, &host, false);
    // The steps of Plug are written out here because the sensor's record has to be in place before
    // Connect reads it.
    fRun = std::make_unique<SimulatedInterfaceRun>(kPath);
    const uint32_t vendor = SimulatedInterfaceRun::kVendor, product = SimulatedInterfaceRun::kInterface;
    ASSERT_EQ(0, DravioSim_SetSensor(vendor, product, kPath, kPressureAutoID));
    ASSERT_EQ(0, DravioSim_SetDDSRecord(vendor, product, kPath, device.Bytes()));
    ASSERT_TRUE(fRun->Connect());
    const std::vector<GMBLSensor*> sensors = Coordinator()->GetSensorsForExperimentMenu();
    ASSERT_EQ(1u, sensors.size());
    // The record counts as valid in spite of its default page. Otherwise the storage page would
    // have nothing to offer and the test would show nothing.
    ASSERT_TRUE(sensors.front()->smartRecordValid);

    std::string previousDefault;
    // -1 is what a combo without a selection gives, so -2 tells that the chooser's script did not
    // run.
    int proposedDefault = -2;
    bool chooserOpened = false;
    ScriptedDialogs dialogs({0});   // the write question: Write
    // With this in place an internal error that would end the program arrives as an exception,
    // which ASSERT_NO_THROW can report.
    ThrowingProcessExit exit;
    ASSERT_NO_THROW(ASSERT_TRUE(ChooseCalibrate([&](LXCalibrateDlg& view) {
        ShowPage(view, 3);
        EXPECT_TRUE(Enabled(view, SP::kWriteCalibrationButtonID));
        // No row stands for page 253, so the combo must be left without a selection instead of
        // showing some other page.
        EXPECT_EQ(-1, Combo(view, SP::kDefaultPageComboID)->get_active_row_number());
        // Set while the calibration dialog is already open, so it is the chooser opened by the
        // click below that gets this script.
        SetNextDialogViewScript([&](LXDialog& chooser) {
            chooserOpened = true;
            previousDefault = dynamic_cast<Gtk::Label*>(FindControl(chooser, BP::kPreviousDefaultLabelID))->get_text();
            // The proposal is read after the events are drained, since choosing Replace is what
            // sets the combo.
            Click(chooser, BP::kReplaceRadioID);
            DrainEvents();
            proposedDefault = Combo(chooser, BP::kDefaultPageComboID)->get_active_row_number();
            Click(chooser, kDialogOKControl);
        });
        Click(view, SP::kWriteCalibrationButtonID);
        DrainEvents();
        EndWithOK(view);
    }))) << "an internal error";
    EXPECT_TRUE(chooserOpened);
    // The caption stands alone, with no page name after it, because the old default names no page.
    EXPECT_EQ(Utf8(S(L"IDSX_PREVIOUS_DEFAULT")), previousDefault) << "no page named as the previous default";
    EXPECT_EQ(1, proposedDefault) << "the replaced page";
    for (const GShownDialog& shown : dialogs.Shown())
        EXPECT_NE(L"AppError", shown.kind);
    // Read back from the simulated device, so the checks below cover what was really written and
    // not what the dialogs held.
    DDSRecord written;
    ASSERT_EQ(0, DravioSim_GetDDSRecord(vendor, product, kPath, written.Bytes()));
    // This byte holds the highest page number, not the number of pages, so 1 means pages 0 and 1.
    EXPECT_EQ(1, written.Bytes()[68]) << "two pages";
    EXPECT_EQ(1, written.Bytes()[69]) << "the default is the written page";
    // The stored checksum must match one computed from the written bytes, which fails if a byte
    // was changed after the checksum was set.
    EXPECT_EQ(written.Bytes()[127], CalculateDDSDataChecksum(&written));
}
}   // namespace calibrate_dialog_view
