// The views of the sensor menu's "Set Distance or Length", "Count Interval"
// and "Set Temperature" dialogs under the display: their controls' places,
// the buttons, Help, and runs through the factories and the sensor menu's
// callers worked by the views' own controls, clicks and keys from the X
// server among them.
#include "tests/gui_dialogs/DialogGuiSupport.h"

#include <functional>
#include <string>
#include <vector>

#include "core/collection/GCollectionRecord.h"
#include "core/collection/GMBLBrain.h"
#include "core/app/GApplicationBrain.h"
#include "core/dialogs/GDialogs.h"
#include "core/windows/GMBLInterface.h"
#include "core/dialogs/GSetDistanceLengthDlg.h"
#include "core/dialogs/GSetRadiationIntervalDlg.h"
#include "core/dialogs/GSetTemperatureDlg.h"
#include "core/foundation/GStringTable.h"
#include "core/foundation/GTextUtils.h"
#include "core/resources/GHelpPages.h"
#include "core/resources/GPreferences.h"
#include "gui/dialogs/LXSetDistanceLengthDlg.h"
#include "gui/dialogs/LXSetRadiationIntervalDlg.h"
#include "gui/dialogs/LXSetTemperatureDlg.h"
#include "gui/menus/LXMenuManager.h"
#include "gui/shell/LXMainWindow.h"
#include "tests/support/KelmoraTestSupport.h"
#include "tests/support/XServerInput.h"
#include "tests/support/ToolkitWindowWaits.h"

namespace sensor_menu_dialog_views
{
using DL = GSetDistanceLengthDlg;
using RI = GSetRadiationIntervalDlg;
using TD = GSetTemperatureDlg;

// Turns the program's wide texts into UTF-8, the form in which the toolkit's widgets hand back
// their texts, so the two can be compared.
std::string Utf8(const cppstring& text) { return ConvertWideToUTF8(text); }

// Null when the id has no control or the control is of another class. The tests use the result at
// once without looking at it, so the id passed must name a control of this class. The same holds
// for Entry.
Gtk::ComboBox* Combo(LXDialog& view, int id) { return dynamic_cast<Gtk::ComboBox*>(FindControl(view, id)); }
Gtk::Entry* Entry(LXDialog& view, int id) { return dynamic_cast<Gtk::Entry*>(FindControl(view, id)); }
// Asks for the effective state: a control inside an insensitive parent counts as disabled too. The
// id must name an existing control.
bool Enabled(LXDialog& view, int id) { return FindControl(view, id)->is_sensitive(); }

// The labels the view shows, their texts.
void CollectShownLabels(Gtk::Widget& widget, std::vector<std::string>& texts)
{
    // A hidden widget ends the walk for everything inside it, so a label whose own flag says
    // visible is still left out when its parent is hidden.
    if (!widget.get_visible())
        return;
    // The two casts are asked independently. A button is a container to the toolkit, so its
    // caption is found as a label one level further down.
    if (auto* label = dynamic_cast<Gtk::Label*>(&widget))
        texts.push_back(label->get_text());
    if (auto* container = dynamic_cast<Gtk::Container*>(&widget))
        for (Gtk::Widget* child : container->get_children())
            CollectShownLabels(*child, texts);
}

// The view's window is on the screen, so that the X server's pointer and
// keys reach it.
void WaitUntilShown(LXDialog& view) { ASSERT_TRUE(WaitUntilDrawn(view)) << "the view was not shown"; }

// The shared checks of a live view: the fixed area's size, the title, Help,
// Cancel and OK left to right with OK the default, nothing shown still
// saying "runtime", no caption cut.
void ExpectFrame(LXDialog& view, Gtk::Fixed& fixed, const char* title, int width, int height)
{
    EXPECT_EQ(view.get_title(), title);
    int w = 0, h = 0;
    // This is the size the view asked for, not the size it was given, so the window manager has no
    // part in these numbers.
    fixed.get_size_request(w, h);
    EXPECT_EQ(w, width);
    EXPECT_EQ(h, height);
    const std::vector<Gtk::Widget*> row = ButtonRow(view);
    // The row is indexed just below, so another count must stop here. The assertion leaves this
    // helper alone; the calling test goes on after it.
    ASSERT_EQ(row.size(), 3u);
    EXPECT_EQ(row[0], FindControl(view, kDialogHelpControl));
    EXPECT_EQ(row[1], FindControl(view, kDialogCancelControl));
    EXPECT_EQ(row[2], FindControl(view, kDialogOKControl));
    // Entries that activate the default press this button on Return, which the test of the Return
    // key relies on.
    EXPECT_TRUE(FindControl(view, kDialogOKControl)->has_default());
    std::vector<std::string> labels;
    CollectShownLabels(view, labels);
    for (const std::string& text : labels)
        EXPECT_EQ(text.find("runtime"), std::string::npos) << text;
    EXPECT_EQ(CutCaptions(view), std::vector<std::string>());
    // Zero means that each suppression taken while the view was filled has been released again.
    EXPECT_EQ(view.GetSuppressionCount(), 0);
}

// The value and units decide how the dialog opens: 0.05 in meters opens with the lists of presets,
// while 0.5 in meters opens on the user-defined choice, whose value can be typed. The tests pick
// their numbers for that.
DistanceLengthRecord MotionRecord(double value, const cppstring& units)
{
    DistanceLengthRecord record;
    record.calibrationName = L"Motion Timing";
    record.calibrationID = S(L"IDSX_PHOTOGATE_CALIB_MOTION_ID");
    // Three presets and then the user-defined choice, which comes last.
    record.choices = ShippedTexts({L"IDSX_KRT_MENU_TALBRIX_PICKET_FENCE", L"IDSX_KRT_MENU_CART_PICKET_FENCE",
                                   L"IDSX_KRT_MENU_TEN_SPOKE_PULLEY", L"IDSX_KRT_MENU_USER_DEFINED"});
    record.value = value;
    record.units = units;
    return record;
}

class SensorMenuDialogViews : public testing::Test
{
protected:
    // The script and the hook outlive a test, and their lambdas refer to the test's local
    // variables. They are cleared here so that a test that stopped early leaves no later one
    // calling into variables that are gone. This body runs before fBrain is destroyed.
    ~SensorMenuDialogViews() override
    {
        SetNextDialogViewScript(nullptr);
        SetOpenURLHook(nullptr);
    }
    ScopedAppBrain fBrain;
};

// --- Places, frames and Help ------------------------------------------------------------

TEST_F(SensorMenuDialogViews, TheDistanceViewPlacesItsControlsAndShowsOneOfEachPair)
{
    // The view gets a pointer to the record, so the record is declared first and is destroyed
    // after the view.
    DistanceLengthRecord record = MotionRecord(0.05, S(L"IDSX_SENSORMAP_UNITS_METERS"));
    LXSetDistanceLengthDlg view(&record);
    view.show();
    DrainEvents();
    // Id, x, y, width and height. The units list covers 434 to 522 across and the units entry 436
    // to 520, and the choice list and its label overlap in the same way, so only one of each pair
    // can be shown at a time.
    const PlacedControl placed[] = {{DL::kCalibrationNameID, 132, 12, 322, 16}, {DL::kChoiceListID, 12, 40, 276, 28},
                                    {DL::kValueEditID, 294, 38, 84, 28},       {DL::kUnitsEditID, 436, 36, 84, 28},
                                    {DL::kUnitsListID, 434, 38, 88, 28},       {DL::kSymbolButtonID, 528, 36, 24, 30},
                                    {DL::kChoiceLabelID, 26, 42, 258, 16}};
    // The table takes in the controls hidden in this mode as well: their places are fixed
    // whichever of a pair is shown.
    for (const PlacedControl& p : placed)
        ExpectPlaced(view, p);
    ExpectFrame(view, view.GetFixed(), "Set Distance or Length", 562, 84);
    EXPECT_TRUE(Entry(view, DL::kValueEditID)->get_activates_default());
    EXPECT_TRUE(Entry(view, DL::kUnitsEditID)->get_activates_default());
    // Preset mode: the list of choices and of units.
    EXPECT_TRUE(FindControl(view, DL::kChoiceListID)->get_visible());
    EXPECT_FALSE(FindControl(view, DL::kChoiceLabelID)->get_visible());
    EXPECT_TRUE(FindControl(view, DL::kUnitsListID)->get_visible());
    EXPECT_FALSE(FindControl(view, DL::kUnitsEditID)->get_visible());
    EXPECT_FALSE(FindControl(view, DL::kSymbolButtonID)->get_visible());
    EXPECT_EQ(ReadText(view, DL::kCalibrationNameID), "Motion Timing");
    view.hide();

    // The other half of each pair: with pulse timing and a single choice, a label stands where the
    // list was, and the units are typed, with the symbol button beside them.
    DistanceLengthRecord pulse;
    pulse.calibrationName = L"Pulse Timing";
    pulse.calibrationID = S(L"IDSX_PHOTOGATE_CALIB_PULSE_ID");
    pulse.choices = {S(L"IDSX_KRT_MENU_LENGTH")};
    pulse.value = 0.1;
    pulse.units = L"cm";
    LXSetDistanceLengthDlg typed(&pulse);
    typed.show();
    DrainEvents();
    EXPECT_FALSE(FindControl(typed, DL::kChoiceListID)->get_visible());
    EXPECT_TRUE(FindControl(typed, DL::kChoiceLabelID)->get_visible());
    // The label is the lone choice's text with a colon added by the dialog.
    EXPECT_EQ(ReadText(typed, DL::kChoiceLabelID), Utf8(S(L"IDSX_KRT_MENU_LENGTH")) + ":");
    EXPECT_TRUE(FindControl(typed, DL::kUnitsEditID)->get_visible());
    EXPECT_TRUE(FindControl(typed, DL::kSymbolButtonID)->get_visible());
    EXPECT_FALSE(FindControl(typed, DL::kUnitsListID)->get_visible());
    EXPECT_EQ(ReadText(typed, DL::kUnitsEditID), "cm");
    ExpectFrame(typed, typed.GetFixed(), "Set Distance or Length", 562, 84);
    ExpectSymbolButtonFace(typed, DL::kSymbolButtonID, L"IDSX_SYMBOL_BUTTON_UNITS_TIP");
    typed.hide();
}

TEST_F(SensorMenuDialogViews, TheCountIntervalAndTemperatureViewsPlaceTheirControls)
{
    // Left at its default values, which the view is expected to show as 5 in seconds; the
    // temperature record below is likewise expected to show 20 in Celsius.
    SetRadiationIntervalRecord interval;
    LXSetRadiationIntervalDlg intervalView(&interval);
    intervalView.show();
    DrainEvents();
    ExpectPlaced(intervalView, {RI::kIntervalEditID, 144, 18, 66, 28});
    ExpectPlaced(intervalView, {RI::kTimeUnitComboID, 214, 18, 182, 28});
    ExpectFrame(intervalView, intervalView.GetFixed(), "Count Interval", 404, 96);
    EXPECT_TRUE(Entry(intervalView, RI::kIntervalEditID)->get_activates_default());
    Gtk::Label& note = intervalView.GetNote();
    EXPECT_TRUE(note.get_line_wrap());
    EXPECT_EQ(note.get_text(), "Count Interval is used only in Events with Entry and Selected Events modes.");
    gint x = 0, y = 0;
    // The place of a child in a fixed area is a property of the pair, not of the child, so it is
    // asked of the container. The call takes a variable number of arguments: names with addresses
    // of gint, ended by the null pointer.
    gtk_container_child_get(GTK_CONTAINER(intervalView.GetFixed().gobj()), GTK_WIDGET(note.gobj()), "x", &x, "y", &y,
                            nullptr);
    EXPECT_EQ(x, 26);
    EXPECT_EQ(y, 56);
    EXPECT_EQ(ReadText(intervalView, RI::kIntervalEditID), "5");
    EXPECT_EQ(ReadText(intervalView, RI::kTimeUnitComboID), Utf8(S(L"IDSX_SECONDS")));
    intervalView.hide();

    SetTemperatureRecord temperature;
    LXSetTemperatureDlg temperatureView(&temperature);
    temperatureView.show();
    DrainEvents();
    ExpectPlaced(temperatureView, {TD::kTemperatureEditID, 114, 14, 92, 28});
    ExpectPlaced(temperatureView, {TD::kUnitsComboID, 210, 14, 138, 28});
    ExpectFrame(temperatureView, temperatureView.GetFixed(), "Set Temperature", 362, 54);
    EXPECT_EQ(ReadText(temperatureView, TD::kTemperatureEditID), "20");
    EXPECT_EQ(ReadText(temperatureView, TD::kUnitsComboID), Utf8(S(L"IDSX_SENSORMAP_UNITS_CELSIUS")));
    temperatureView.hide();
}

TEST_F(SensorMenuDialogViews, HelpOpensEachDialogsPageAndClosingTheWindowIsCancel)
{
    std::vector<cppstring> opened;
    // Collects the addresses in the order Help asks for them; the checks at the end match them
    // with the dialogs by that order.
    SetOpenURLHook([&](const cppstring& url) {
        opened.push_back(url);
        return 1;
    });
    // Captures nothing, so the same script can serve all three dialogs.
    const auto helpThenClose = [](LXDialog& view) {
        Click(view, kDialogHelpControl);
        EXPECT_TRUE(view.get_visible()) << "Help leaves the dialog open";
        // The closing ends the modal run. The factory must then answer false, just as after
        // Cancel.
        CloseByWindowManager(view);
    };
    DistanceLengthRecord distance = MotionRecord(0.05, S(L"IDSX_SENSORMAP_UNITS_METERS"));
    SetRadiationIntervalRecord interval;
    SetTemperatureRecord temperature;
    // A script is for the next dialog view, so it is set again before each factory call. The call
    // itself returns once the script has ended the dialog.
    SetNextDialogViewScript(helpThenClose);
    EXPECT_FALSE(OSSetDistanceLengthDialog(&distance));
    SetNextDialogViewScript(helpThenClose);
    EXPECT_FALSE(OSSetRadiationIntervalDialog(&interval));
    SetNextDialogViewScript(helpThenClose);
    EXPECT_FALSE(OSSetTemperatureDialog(&temperature));
    ASSERT_EQ(opened.size(), 3u);
    const uint32_t pages[] = {DL::kHelpPage, RI::kHelpPage, TD::kHelpPage};
    // The page numbers are written out because a comparison with the constants alone would follow
    // any change made to them.
    EXPECT_EQ(pages[0], 115u);
    EXPECT_EQ(pages[1], 116u);
    EXPECT_EQ(pages[2], 117u);
    // The opened address holds more than the page's path, so it is searched for the path instead
    // of compared whole.
    for (size_t i = 0; i < 3; ++i)
        EXPECT_NE(opened[i].find(GetHelpPagePath(pages[i])), cppstring::npos) << Utf8(opened[i]);
    // Three runs have come and gone; a dialog still counted here would mean that one of them did
    // not sign off from the main window.
    EXPECT_EQ(GetMainWindow()->GetOpenDialogCount(), 0);
}

// --- Distance or length through the factory -------------------------------------------

TEST_F(SensorMenuDialogViews, FeetChosenInPresetModeConvertAtOnceAndCancelKeepsTheValue)
{
    DistanceLengthRecord record = MotionRecord(0.05, S(L"IDSX_SENSORMAP_UNITS_METERS"));
    std::string shown;
    SetNextDialogViewScript([&](LXDialog& view) {
        // Row 1 of the units list is feet. The change converts the shown number at once: 0.05 /
        // 0.3048 is 0.16404, shown as 0.164.
        Combo(view, DL::kUnitsListID)->set_active(1);
        shown = ReadText(view, DL::kValueEditID);
        EndWithCancel(view);
    });
    EXPECT_FALSE(OSSetDistanceLengthDialog(&record));
    EXPECT_EQ(shown, "0.164");
    EXPECT_EQ(record.units, S(L"IDSX_SENSORMAP_UNITS_FEET")) << "the units follow before OK";
    // The converted number was in the entry alone. The value reaches the record on OK, so Cancel
    // leaves 0.05.
    EXPECT_EQ(record.value, 0.05);

    // The cancelled run left feet in the record. Meters are put back so that choosing row 1 is a
    // change again; setting a combo box to the row it already has signals nothing.
    record.units = S(L"IDSX_SENSORMAP_UNITS_METERS");
    SetNextDialogViewScript([&](LXDialog& view) {
        Combo(view, DL::kUnitsListID)->set_active(1);
        EndWithOK(view);
    });
    EXPECT_TRUE(OSSetDistanceLengthDialog(&record));
    // OK reads the text back, so the record gets 0.164 and not the longer quotient 0.16404. That
    // is why an exact comparison holds.
    EXPECT_EQ(record.value, 0.164) << "the number as shown";
    EXPECT_EQ(record.units, S(L"IDSX_SENSORMAP_UNITS_FEET"));
}

TEST_F(SensorMenuDialogViews, ATypedValueEqualToAPresetIsToldOnceAndTaken)
{
    // 0.5 matches no preset, so the dialog opens with an entry that can be typed in.
    DistanceLengthRecord record = MotionRecord(0.5, S(L"IDSX_SENSORMAP_UNITS_METERS"));
    // Answers the message box that the dialog puts up when the typed value turns out to be a
    // preset.
    ScriptedDialogs dialogs({kOK});
    bool stayed = true;
    SetNextDialogViewScript([&](LXDialog& view) {
        ASSERT_TRUE(Enabled(view, DL::kValueEditID)) << "the user-defined row is typed";
        // Value and unit together make up the preset, 0.05 meters, the same pair that opens the
        // lists in the tests above.
        Type(view, DL::kValueEditID, "0.05");
        Type(view, DL::kUnitsEditID, "m");
        EndWithOK(view);
        stayed = view.get_visible();
    });
    EXPECT_TRUE(OSSetDistanceLengthDialog(&record));
    EXPECT_EQ(record.value, 0.05);
    EXPECT_EQ(record.units, L"m");
    int told = 0;
    // The record of shown dialogs can hold other kinds, so only message boxes are counted. A count
    // of one also shows that neither the typing nor OK tells it a second time.
    for (const GShownDialog& shownDialog : dialogs.Shown())
        if (shownDialog.kind == L"MessageBox")
        {
            ++told;
            EXPECT_EQ(shownDialog.text, S(L"IDSX_PHOTOGATE_DISTANCE_INFO"));
        }
    EXPECT_EQ(told, 1);
}

TEST_F(SensorMenuDialogViews, TheSymbolButtonInsertsAtTheUnitsCursorAndTheUnitsFollow)
{
    // A manager is made only when none exists yet. The next lines fetch it through GetMenuManager
    // in both cases, and own destroys just the one made here, after the dialog run is over.
    std::unique_ptr<LXMenuManager> own;
    if (GetMenuManager() == nullptr)
        own.reset(new LXMenuManager);
    LXMenuManager* menus = GetMenuManager();
    DistanceLengthRecord record = MotionRecord(0.5, L"cms");
    // The symbols' texts follow one another in the string table. Two past the first is the third
    // symbol, and the actions count from zero, so it belongs to float_2 below.
    const cppstring symbol = GetStringByIndex(uint32_t(GetStringIndexByKey(L"IDSX_INSERT_SYMBOL01") + 2));
    cppstring followed;
    SetNextDialogViewScript([&](LXDialog& view) {
        Gtk::Entry* units = Entry(view, DL::kUnitsEditID);
        units->grab_focus();
        // The position is set after the focus, because an entry that takes the focus may select
        // its whole text and move the cursor. In "cms" position 2 lies between the m and the s.
        units->set_position(2);
        Click(view, DL::kSymbolButtonID);
        ASSERT_TRUE(menus->GetFloatingActions());
        Glib::RefPtr<Gtk::Action> action = menus->GetFloatingActions()->get_action("float_2");
        ASSERT_TRUE(action);
        // An open popup menu holds the pointer and the keyboard. It is taken down first, and the
        // action is then activated directly instead of by a click in the menu.
        if (menus->GetFloatingMenu() != nullptr)
            menus->GetFloatingMenu()->popdown();
        action->activate();
        EXPECT_EQ(ReadText(view, DL::kUnitsEditID), "cm" + Utf8(symbol) + "s");
        // Read while the dialog is still open: the units are in the record as soon as the entry
        // changes, before OK or Cancel.
        followed = record.units;
        EndWithCancel(view);
    });
    EXPECT_FALSE(OSSetDistanceLengthDialog(&record));
    EXPECT_EQ(followed, L"cm" + symbol + L"s");
}

// Return through the X server: OK while it is enabled, nothing while the
// value is refused.
TEST_F(SensorMenuDialogViews, ReturnInAnEntryPressesOKOnlyWhileItIsEnabled)
{
    XServerInput input;
    ASSERT_TRUE(input.Ready());
    bool ended = false, disabledFirst = false;
    // Types the text into the entry clicked through the X server, presses
    // Return, and once more with a good text when the first was refused.
    const auto keys = [&](int entryID, const char* bad, const char* good) {
        // The id and the two texts are copied, since the call of keys that received them has
        // returned by the time the script runs. The rest is captured by reference and belongs to
        // the test, which outlives the runs.
        return [&, entryID, bad, good](LXDialog& view) {
            // Shared by the four runs, so it is reset at the start of each.
            ended = false;
            sigc::connection response = view.signal_response().connect([&](int) { ended = true; });
            WaitUntilShown(view);
            Gtk::Entry* entry = Entry(view, entryID);
            input.Click(*entry);
            // The click comes back from the X server as an event, so the focus has to be waited
            // for. Without it Return could go to another control.
            EXPECT_TRUE(RunToolkitUntil([entry] { return entry->has_focus(); })) << "the click did not focus the entry";
            // The text is set directly; it is the focus and the Return key that go through the
            // server.
            entry->set_text(bad);
            disabledFirst = !Enabled(view, kDialogOKControl);
            // A refused Return leaves no visible trace to wait for. Waiting for the key's release
            // proves that it arrived; otherwise the check that nothing ended could pass before the
            // key was handled.
            EXPECT_TRUE(RunToolkitUntilKeyReleased([&] { input.Press(GDK_Return, 0, 0); }))
                << "Return was not delivered";
            EXPECT_FALSE(ended) << "Return with OK disabled";
            entry->set_text(good);
            input.Press(GDK_Return, 0, 0);
            // Here the dialog's response is itself the sign, so there is no need to wait for the
            // release.
            EXPECT_TRUE(RunToolkitUntil([&] { return ended; })) << "Return with OK enabled";
            response.disconnect();
        };
    };
    SetRadiationIntervalRecord interval;
    SetNextDialogViewScript(keys(RI::kIntervalEditID, "0", "2.5"));
    EXPECT_TRUE(OSSetRadiationIntervalDialog(&interval));
    EXPECT_TRUE(disabledFirst);
    EXPECT_EQ(interval.interval, 2.5);

    SetTemperatureRecord temperature;
    // Each entry gets a text that its own dialog refuses: a zero interval, a word for the
    // temperature, a negative length.
    SetNextDialogViewScript(keys(TD::kTemperatureEditID, "warm", "25"));
    EXPECT_TRUE(OSSetTemperatureDialog(&temperature));
    EXPECT_TRUE(disabledFirst);
    EXPECT_EQ(temperature.temperature, 25.0);

    DistanceLengthRecord distance = MotionRecord(0.5, L"cm");
    SetNextDialogViewScript(keys(DL::kValueEditID, "-1", "0.25"));
    EXPECT_TRUE(OSSetDistanceLengthDialog(&distance));
    EXPECT_TRUE(disabledFirst);
    EXPECT_EQ(distance.value, 0.25);
    // Return in the units entry too.
    SetNextDialogViewScript(keys(DL::kUnitsEditID, "", "mm"));
    // The record carries on from the run before with 0.25 cm. The units entry governs the OK
    // button just as the value entry does.
    EXPECT_TRUE(OSSetDistanceLengthDialog(&distance));
    EXPECT_EQ(distance.units, L"mm");
}

// --- The sensor menu's callers -----------------------------------------------------------

// The count-interval item of the sensor menu: the interval in the stored
// unit, stored back in seconds only when it changed.
TEST_F(SensorMenuDialogViews, TheCountIntervalItemStoresSecondsAndTheUnit)
{
    // A reference to the live record that the menu's action reads and writes, so setting its
    // fields prepares a case and reading them gives the result.
    GCollectionRecord& record = GetMBLBrain(true)->GetCollectionRecord();
    // Goes in by the menu item's text, so the menu's own handling runs: conversion to the shown
    // unit, the dialog, and storing the answer.
    const auto choose = [] {
        GMBLInterface::DoActionFromCalibrationMenu(0, 1, {}, S(L"IDSX_SENSOR_MENU_RADIATION_INTERVAL"));
    };
    // Both interval and stored are seconds whatever the unit. The unit's number is also its row in
    // the combo box: 1 is seconds, 2 is minutes.
    struct Case
    {
        const char* what;
        double interval;
        int32_t unit;
        std::function<void(LXDialog&)> script;
        std::string shown;
        double stored;
        int32_t storedUnit;
    };
    // In the second case 5 / 60 is shown with twelve digits, and reading that text back and
    // multiplying by 60 gives 4.999999999998, not 5. The expected value is worked out by the same
    // steps so that the exact comparison holds.
    const Case cases[] = {
        {"minutes keeping 5", 5.0, 1,
         [](LXDialog& v) {
             // Changing the unit leaves the number in the entry alone: 5 becomes 5 minutes, stored
             // as 300 seconds.
             Combo(v, RI::kTimeUnitComboID)->set_active(2);
             EndWithOK(v);
         },
         "5", 300.0, 2},
        {"5 s shown in minutes: the number read back", 5.0, 2, [](LXDialog& v) { EndWithOK(v); }, "0.0833333333333",
         ConvertStringToReal(L"0.0833333333333") * 60.0, 2},
        {"unchanged whole seconds", 7.0, 1, [](LXDialog& v) { EndWithOK(v); }, "7", 7.0, 1},
        {"Cancel after edits", 5.0, 1,
         [](LXDialog& v) {
             Type(v, RI::kIntervalEditID, "9");
             Combo(v, RI::kTimeUnitComboID)->set_active(3);
             EndWithCancel(v);
         },
         "5", 5.0, 1},
        {"a stored 0: OK keeps the dialog, the first edit sets OK", 0.0, 1,
         [](LXDialog& v) {
             // The button starts enabled although 0 is no valid interval, so the refusal comes
             // when OK is pressed. From the first edit on, the button follows the text.
             EXPECT_TRUE(Enabled(v, kDialogOKControl));
             EndWithOK(v);
             EXPECT_TRUE(v.get_visible());
             Type(v, RI::kIntervalEditID, "-1");
             EXPECT_FALSE(Enabled(v, kDialogOKControl));
             Type(v, RI::kIntervalEditID, "2");
             EXPECT_TRUE(Enabled(v, kDialogOKControl));
             EndWithOK(v);
         },
         "0", 2.0, 1},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        // Both fields are set for each case, since the one before left its answer in the same
        // record.
        record.RadiationInterval = c.interval;
        record.RadiationIntervalTimeUnit = c.unit;
        std::string shown;
        bool ran = false;
        SetNextDialogViewScript([&](LXDialog& view) {
            // Tells that the menu opened this dialog and not another. It also stays false when no
            // dialog came up at all.
            ran = dynamic_cast<LXSetRadiationIntervalDlg*>(&view) != nullptr;
            shown = ReadText(view, RI::kIntervalEditID);
            c.script(view);
        });
        choose();
        EXPECT_TRUE(ran);
        EXPECT_EQ(shown, c.shown);
        EXPECT_EQ(record.RadiationInterval, c.stored);
        EXPECT_EQ(record.RadiationIntervalTimeUnit, c.storedUnit);
    }
}

// The temperature item: both preferences and their file written on OK,
// neither on Cancel.
TEST_F(SensorMenuDialogViews, TheTemperatureItemKeepsItsAnswerInThePreferencesFile)
{
    GPreferences* prefs = GetAppPrefs();
    ASSERT_NE(prefs, nullptr);
    prefs->SavePreferences();
    const auto choose = [] {
        GMBLInterface::DoActionFromCalibrationMenu(0, 1, {}, S(L"IDSX_SENSOR_MENU_MD_SET_TEMP"));
    };
    SetNextDialogViewScript([](LXDialog& view) {
        // -300 is below absolute zero in the unit of row 2, so the first OK must leave the dialog
        // open. The unit alone is then changed: with row 1 the same number is taken, which shows
        // that number and unit are judged together.
        Type(view, TD::kTemperatureEditID, "-300");
        Combo(view, TD::kUnitsComboID)->set_active(2);
        EndWithOK(view);
        EXPECT_TRUE(view.get_visible()) << "below absolute zero in kelvin";
        Combo(view, TD::kUnitsComboID)->set_active(1);
        EndWithOK(view);
    });
    choose();
    EXPECT_EQ(prefs->GetTemperature(), -300.0);
    EXPECT_EQ(prefs->GetTemperatureUnits(), 1);
    // Kept whole, both to look for the units' entry and to compare with the file after the
    // cancelled run.
    const std::string saved = ReadFileBytes(OSGetPreferencesFilePath());
    EXPECT_NE(saved.find("TemperatureUnits=1"), std::string::npos) << saved;

    SetNextDialogViewScript([](LXDialog& view) {
        // Number and unit both differ from the stored -300 and 1, so a Cancel that wrote either of
        // them would be noticed.
        Type(view, TD::kTemperatureEditID, "30");
        Combo(view, TD::kUnitsComboID)->set_active(0);
        EndWithCancel(view);
    });
    choose();
    EXPECT_EQ(prefs->GetTemperature(), -300.0);
    EXPECT_EQ(prefs->GetTemperatureUnits(), 1);
    EXPECT_EQ(ReadFileBytes(OSGetPreferencesFilePath()), saved) << "the file is left as it was";
}
}   // namespace sensor_menu_dialog_views
