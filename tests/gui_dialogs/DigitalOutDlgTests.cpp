// The digital output dialog: its logic on a headless host over a real
// latest data set and document user parameters, and its real view through
// the factory.
#include "tests/gui_dialogs/DialogGuiSupport.h"

#include <cmath>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <limits>
#include <string>
#include <vector>

#include "core/app/GApplicationBrain.h"
#include "core/app/GDocument.h"
#include "core/collection/GMBLBrain.h"
#include "core/data/GColumn.h"
#include "core/data/GDataSet.h"
#include "core/devices/GMBLPRXSource.h"
#include "core/dialogs/GDialogs.h"
#include "core/dialogs/GDigitalOutDlg.h"
#include "core/foundation/GStringTable.h"
#include "core/foundation/GTextUtils.h"
#include "gui/dialogs/LXDigitalOutDlg.h"
#include "gui/shell/LXMainWindow.h"
#include "tests/support/KelmoraTestSupport.h"

namespace digital_out_dialog
{
using Kind = HeadlessDialog::Kind;
using DO = GDigitalOutDlg;

// The dialog's controls on the host, wired as the view wires them.
class DigitalOutHost
{
public:
    // The record is copied in, so a test can build several hosts from one initial record and read
    // each result from its own host.record. Controls and handlers are registered before Initialize
    // at the end, because Initialize already fills and enables controls through the host.
    explicit DigitalOutHost(const GMBLPRXSourceRecord& initial) : record(initial)
    {
        fHost.Add(DO::kTurnOnCheckID, Kind::kTriState);
        fHost.Add(DO::kColumnComboID, Kind::kCombo);
        fHost.Add(DO::kValueEditID, Kind::kEntry);
        fHost.Add(DO::kUnitsLabelID, Kind::kLabel, L"run-time units");
        fHost.Add(DO::kLinesLabelID, Kind::kLabel, L"Line(s):");
        fHost.Add(DO::kLineComboID, Kind::kCombo);
        fHost.Add(DO::kParameterComboID, Kind::kCombo);
        fHost.Add(DO::kIsLabelID, Kind::kLabel, L"is");
        fHost.Add(kDialogOKControl, Kind::kButton);
        fHost.Add(kDialogCancelControl, Kind::kButton);
        fHost.Add(kDialogHelpControl, Kind::kButton);
        // A hidden radio leads each group, so the group can have an active member while neither of
        // its visible choices is on.
        fHost.AddHiddenRadio(1);
        fHost.AddRadio(DO::kGreaterThanRadioID, 1, L"Greater Than");
        fHost.AddRadio(DO::kLessThanRadioID, 1, L"Less Than");
        fHost.AddHiddenRadio(2);
        fHost.AddRadio(DO::kUseValueRadioID, 2);
        fHost.AddRadio(DO::kUseParameterRadioID, 2);
        // The handlers capture this, and logic keeps the address of the record member, so the
        // object has to stay where it was built. The value entry and the line list have no
        // handler: a change there alone does not call the logic, and what they hold is picked up
        // by a later call such as OnOK.
        fHost.OnChange(DO::kTurnOnCheckID, [this] { logic.EnableControls(); });
        fHost.OnChange(DO::kColumnComboID, [this] { logic.OnSensors(); });
        fHost.OnChange(DO::kParameterComboID, [this] { logic.OnConstantCombo(); });
        fHost.OnChange(DO::kGreaterThanRadioID, [this] { logic.OnGreaterThan(); });
        fHost.OnChange(DO::kLessThanRadioID, [this] { logic.OnLessThan(); });
        fHost.OnChange(DO::kUseValueRadioID, [this] { logic.OnUseValue(); });
        fHost.OnChange(DO::kUseParameterRadioID, [this] { logic.OnUseConstant(); });
        logic.Initialize(fHost.GetPlatformWindow(), &record);
    }
    HeadlessDialog::Control& Get(int id) { return fHost.Get(id); }
    void Type(int id, const cppstring& text) { fHost.UserType(id, text); }
    void Click(int id) { fHost.UserClick(id); }
    void Choose(int id, int row) { fHost.UserSelectRow(id, row); }
    int Focused() const { return fHost.focused; }

    // Public, and the same object the logic writes to, so a test can also change it between
    // Initialize and OnOK.
    GMBLPRXSourceRecord record;
    GDigitalOutDlg logic;

private:
    HeadlessDialog fHost;
};

// The fixture is built anew for each test, so the column and parameter rows the tests expect are
// just those they add themselves, in the order they add them.
class DigitalOutDialog : public testing::Test
{
protected:
    // The document starts without the default user parameters.
    DigitalOutDialog() : fCoordinator(fBrain.Get()->GetMBLBrain()) { Document()->UserParameters.clear(); }
    // A script that no dialog has consumed would otherwise run in the next test that opens a view.
    ~DigitalOutDialog() override { SetNextDialogViewScript(nullptr); }

    GDataSet* Latest() { return fCoordinator->FindOrCreateLatestDataSet(); }
    // The name's first letter goes in as the second argument, so Time and Temperature both pass
    // "T"; the tests tell columns apart by ID, row or units.
    GColumn* AddColumn(const cppstring& name, const cppstring& units)
    {
        return Latest()->AddNewColumn(name, name.substr(0, 1), units, false, false);
    }
    GDocument* Document() { return fBrain.Get()->GetDocument(); }
    void AddParameter(cppstring name, double value) { Document()->AddUserParameter(name, value, 1.0, L"°C"); }
    // Passes the same 1.0 and unit as AddParameter, so that only the value differs afterwards.
    void SetParameter(const cppstring& name, double value)
    {
        Document()->SetUserParameterValue(name, value, 1.0, L"°C");
    }

    // Has to stay above fCoordinator: members are built in declaration order, and the coordinator
    // is fetched out of this brain.
    ScopedAppBrain fBrain;
    GMBLBrain* fCoordinator;
};

// The controls the check governs.
const int kGoverned[] = {DO::kColumnComboID, DO::kGreaterThanRadioID, DO::kLessThanRadioID, DO::kUseValueRadioID,
                         DO::kUseParameterRadioID, DO::kLineComboID, DO::kUnitsLabelID, DO::kLinesLabelID,
                         DO::kIsLabelID};

// Opening picks a row from the stored ID, and OnOK turns the active row back into an ID. The cases
// press OK without touching the list, so they show which ID an unchanged dialog stores.
TEST_F(DigitalOutDialog, TheWatchedColumnIsFoundOrTheSecondOrOnlyOneIsTaken)
{
    GColumn* time = AddColumn(L"Time", L"s");
    GColumn* temperature = AddColumn(L"Temperature", L"°C");
    GColumn* twin = AddColumn(L"Temperature F", L"°F");
    // Renamed after it was added, which gives two columns of one name. The list then shows
    // Temperature at rows 1 and 2, and only the units distinguish them.
    twin->SetName(L"Temperature", false);
    struct Case
    {
        const char* what;
        uint32_t objectID;
        int row;
        uint32_t stored;
    };
    // With rows Time 0, Temperature 1 and its twin 2, an unknown ID falls to row 1. The twin's ID
    // also opens at row 1, so OK stores the first Temperature's ID.
    const Case cases[] = {
        {"the watched column", time->GetID(), 0, time->GetID()},
        {"a column no longer there: the second", 999999, 1, temperature->GetID()},
        {"two columns of one name: the first's row", twin->GetID(), 1, temperature->GetID()},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        GMBLPRXSourceRecord initial;
        initial.enabled = true;
        initial.objectID = c.objectID;
        DigitalOutHost host(initial);
        EXPECT_EQ(host.Get(DO::kColumnComboID).items,
                  (std::vector<cppstring>{L"Time", L"Temperature", L"Temperature"}));
        EXPECT_EQ(host.Get(DO::kColumnComboID).activeRow, c.row);
        EXPECT_TRUE(host.logic.OnOK());
        EXPECT_EQ(host.record.objectID, c.stored);
    }
    // A column choice shows its units.
    GMBLPRXSourceRecord initial;
    initial.enabled = true;
    initial.objectID = time->GetID();
    DigitalOutHost host(initial);
    EXPECT_EQ(host.Get(DO::kUnitsLabelID).text, L"s");
    // A row picked by hand is stored as that very row: row 2 gives the twin's units and ID,
    // although opening with the twin's ID shows row 1.
    host.Choose(DO::kColumnComboID, 2);
    EXPECT_EQ(host.Get(DO::kUnitsLabelID).text, L"°F");
    EXPECT_TRUE(host.logic.OnOK());
    EXPECT_EQ(host.record.objectID, twin->GetID());
}

TEST_F(DigitalOutDialog, TheOnlyColumnIsTakenAndWithoutColumnsTheRuleCannotBeTurnedOn)
{
    {
        GMBLPRXSourceRecord initial;
        initial.enabled = false;
        initial.objectID = 4242;
        DigitalOutHost empty(initial);
        EXPECT_FALSE(empty.Get(DO::kTurnOnCheckID).enabled);
        EXPECT_TRUE(empty.Get(DO::kColumnComboID).items.empty());
        // Switched on after Initialize, so only OnOK can be what clears it. With an empty list
        // there is no column to store, and the old ID 4242 stays in the record.
        empty.record.enabled = true;   // a document that says it is on
        EXPECT_TRUE(empty.logic.OnOK());
        EXPECT_FALSE(empty.record.enabled);
        EXPECT_EQ(empty.record.objectID, 4242u);
    }
    GColumn* only = AddColumn(L"Temperature", L"°C");
    GMBLPRXSourceRecord initial;
    // The same kind of unknown ID as above, but with one column there is no second row to fall
    // back to, so row 0 is taken and its ID replaces 4242 at OK.
    initial.objectID = 4242;
    DigitalOutHost host(initial);
    EXPECT_EQ(host.Get(DO::kColumnComboID).activeRow, 0);
    EXPECT_TRUE(host.Get(DO::kTurnOnCheckID).enabled);
    EXPECT_TRUE(host.logic.OnOK());
    EXPECT_EQ(host.record.objectID, only->GetID());
}

// The order matters: the rule opens switched on, the threshold radios are tried while they are
// enabled, and the check is cleared last to see that it overrides them.
TEST_F(DigitalOutDialog, TheCheckAndTheThresholdRadiosGovernTheControls)
{
    AddColumn(L"Temperature", L"°C");
    AddParameter(L"Limit", 25.0);
    GMBLPRXSourceRecord initial;
    initial.enabled = true;
    initial.above = false;
    initial.value = 30.0;
    initial.lineIndex = 2;
    DigitalOutHost host(initial);
    EXPECT_TRUE(host.Get(DO::kTurnOnCheckID).active);
    EXPECT_FALSE(host.Get(DO::kGreaterThanRadioID).active);
    EXPECT_TRUE(host.Get(DO::kLessThanRadioID).active);
    EXPECT_TRUE(host.Get(DO::kUseValueRadioID).active);
    for (int id : kGoverned)
        EXPECT_TRUE(host.Get(id).enabled) << id;
    // While the rule is on, one of these two is enabled and the other is not, following the value
    // and parameter radios. That is why neither is listed in kGoverned.
    EXPECT_TRUE(host.Get(DO::kValueEditID).enabled);
    EXPECT_FALSE(host.Get(DO::kParameterComboID).enabled);
    // The stored line index is the zero-based row, so 2 is the third entry.
    EXPECT_EQ(host.Get(DO::kLineComboID).activeRow, 2);

    // Taking the parameter overwrites the entry: it held the record's 30 and now shows Limit's 25.
    host.Click(DO::kUseParameterRadioID);
    EXPECT_FALSE(host.Get(DO::kValueEditID).enabled);
    EXPECT_TRUE(host.Get(DO::kParameterComboID).enabled);
    EXPECT_EQ(host.Get(DO::kValueEditID).text, L"25") << "the parameter taken over at once";
    host.Click(DO::kUseValueRadioID);
    EXPECT_TRUE(host.Get(DO::kValueEditID).enabled);
    EXPECT_FALSE(host.Get(DO::kParameterComboID).enabled);

    // Off: everything but the check and the buttons disabled; OK stores all.
    host.Click(DO::kGreaterThanRadioID);
    // Typed while the rule is still on, when OK would refuse it. Switching the rule off below is
    // what lets it through.
    host.Type(DO::kValueEditID, L"abc");
    host.Choose(DO::kLineComboID, 4);
    host.Click(DO::kTurnOnCheckID);
    for (int id : kGoverned)
        EXPECT_FALSE(host.Get(id).enabled) << id;
    for (int id : {DO::kValueEditID, DO::kParameterComboID})
        EXPECT_FALSE(host.Get(id).enabled) << id;
    // The casts give the braced list one element type, which the loop needs in order to deduce it.
    for (int id : {int(DO::kTurnOnCheckID), int(kDialogOKControl), int(kDialogCancelControl), int(kDialogHelpControl)})
        EXPECT_TRUE(host.Get(id).enabled) << id;
    // Built just before OnOK, so an empty list means that this call raised no message.
    ScriptedDialogs dialogs;
    EXPECT_TRUE(host.logic.OnOK()) << "with the rule off the value is stored as typed";
    EXPECT_TRUE(dialogs.Shown().empty());
    EXPECT_FALSE(host.record.enabled);
    EXPECT_TRUE(host.record.above);
    EXPECT_FALSE(host.record.useConstant);
    // Text that is no number is stored as NaN. NaN compares unequal even to itself, so EXPECT_EQ
    // could not check it.
    EXPECT_TRUE(std::isnan(host.record.value));
    EXPECT_EQ(host.record.lineIndex, 4);
}

// The threshold passes through three stages: the record's own number on opening, the parameter's
// value when one is chosen, and the parameter's current value again at OK.
TEST_F(DigitalOutDialog, AParameterThresholdIsTheParametersValueAtOK)
{
    AddColumn(L"Temperature", L"°C");
    AddParameter(L"Low", 10.0);
    AddParameter(L"High", 40.0);
    // Opening with the parameter: the stored value shows until one is chosen.
    GMBLPRXSourceRecord initial;
    initial.enabled = true;
    initial.useConstant = true;
    initial.constantName = L"High";
    // Differs from High's 40 on purpose: an entry of 33.5 can only have come from the record.
    initial.value = 33.5;
    DigitalOutHost host(initial);
    // Rows follow the order of adding, Low 0 and High 1.
    EXPECT_EQ(host.Get(DO::kParameterComboID).activeRow, 1);
    EXPECT_EQ(host.Get(DO::kValueEditID).text, L"33.5");
    EXPECT_FALSE(host.Get(DO::kValueEditID).enabled);
    host.Choose(DO::kParameterComboID, 0);
    EXPECT_EQ(host.Get(DO::kValueEditID).text, L"10");
    EXPECT_EQ(host.record.constantName, L"Low") << "written at once: a Cancel leaves it in the copy";
    // Changed after the choice had put 10 into the entry. The 12.25 stored below shows that OnOK
    // looks the parameter up again instead of reading the entry.
    SetParameter(L"Low", 12.25);
    EXPECT_TRUE(host.logic.OnOK());
    EXPECT_TRUE(host.record.useConstant);
    EXPECT_EQ(host.record.constantName, L"Low");
    EXPECT_EQ(host.record.value, 12.25);

    // A name no longer a parameter: row 0.
    initial.constantName = L"Gone";
    // The first host worked on its own copy, so initial still has useConstant set here and only
    // the name differs.
    DigitalOutHost gone(initial);
    EXPECT_EQ(gone.Get(DO::kParameterComboID).activeRow, 0);
    const std::vector<cppstring> items = gone.Get(DO::kParameterComboID).items;
    // Two parameters and the edit entry, which comes last and is no parameter itself.
    ASSERT_EQ(items.size(), 3u);
    EXPECT_EQ(items.back(), S(L"IDSX_EDIT_CONSTANTS_COMBO"));
}

TEST_F(DigitalOutDialog, ARuleThatIsOnNeedsANumberOrAParameter)
{
    AddColumn(L"Temperature", L"°C");
    GMBLPRXSourceRecord initial;
    initial.enabled = true;
    DigitalOutHost host(initial);
    host.Type(DO::kValueEditID, L"abc");
    {
        // Each refused OK gets its own ScriptedDialogs in a block, so the count of 1 belongs to
        // that press alone.
        ScriptedDialogs dialogs;
        EXPECT_FALSE(host.logic.OnOK());
        ASSERT_EQ(dialogs.Shown().size(), 1u);
        EXPECT_EQ(dialogs.Shown()[0].text, S(L"IDSX_DIGITAL_OUT_BAD_VALUE"));
    }
    // A refusal leads back to the entry with all of its text selected, 0 to 3 for "abc", so that
    // typing replaces it.
    EXPECT_EQ(host.Focused(), DO::kValueEditID);
    EXPECT_EQ(host.Get(DO::kValueEditID).selStart, 0);
    EXPECT_EQ(host.Get(DO::kValueEditID).selEnd, 3);
    // The same host goes on after the refusal: a failed OnOK leaves the dialog usable, and a
    // corrected value is accepted.
    host.Type(DO::kValueEditID, L"25");
    EXPECT_TRUE(host.logic.OnOK());
    EXPECT_EQ(host.record.value, 25.0);

    // The parameter radio with no parameter: only the edit entry is there.
    GMBLPRXSourceRecord byParameter;
    byParameter.enabled = true;
    byParameter.useConstant = true;
    // A perfectly good number, to show that it does not help: with the parameter radio on, OK asks
    // for a parameter and ignores the value.
    byParameter.value = 7.0;
    DigitalOutHost none(byParameter);
    EXPECT_EQ(none.Get(DO::kParameterComboID).items, std::vector<cppstring>{S(L"IDSX_EDIT_CONSTANTS_COMBO")});
    {
        ScriptedDialogs dialogs;
        EXPECT_FALSE(none.logic.OnOK());
        ASSERT_EQ(dialogs.Shown().size(), 1u);
        EXPECT_EQ(dialogs.Shown()[0].text, S(L"IDSX_DIGITAL_OUT_NO_PARAMETER"));
    }
    EXPECT_EQ(none.Focused(), DO::kParameterComboID);
}

TEST_F(DigitalOutDialog, TheLineListShowsTheConfigurationsUpToTheirMarker)
{
    AddColumn(L"Temperature", L"°C");
    GMBLPRXSourceRecord initial;
    // Valid rows are 0 to 14, so 99 falls back to row 0 rather than leaving the list without a
    // choice.
    initial.lineIndex = 99;
    DigitalOutHost host(initial);
    // A reference into the host's control, so it holds only while host lives and the list is not
    // refilled.
    const std::vector<cppstring>& lines = host.Get(DO::kLineComboID).items;
    // Fifteen is the number of non-empty choices out of four lines, 2 * 2 * 2 * 2 - 1.
    ASSERT_EQ(lines.size(), 15u);
    EXPECT_EQ(lines.front(), L"Line 1 on");
    EXPECT_EQ(lines.back(), L"Lines 1, 2, 3 and 4 on");
    EXPECT_EQ(host.Get(DO::kLineComboID).activeRow, 0) << "a line index outside the list";
    // The run is consecutive in the strings and closed by its end key.
    const int32_t first = GetStringIndexByKey(L"IDSX_PRX_1");
    for (int32_t k = 1; k <= 15; ++k)
        EXPECT_EQ(GetStringIndexByKey(L"IDSX_PRX_" + std::to_wstring(k)), first + k - 1) << k;
    EXPECT_EQ(GetStringIndexByKey(L"IDSX_LAST_PRX_VALUE"), first + 15);
    EXPECT_EQ(GetStringIndexByKey(L"IDSX_ANALOG_WAVE7"), GetStringIndexByKey(L"IDSX_ANALOG_WAVE1") + 6);
    for (int32_t k = 2; k <= 7; ++k)
        EXPECT_EQ(GetStringIndexByKey(L"IDSX_ANALOG_WAVE" + std::to_wstring(k)),
                  GetStringIndexByKey(L"IDSX_ANALOG_WAVE1") + k - 1);
}

TEST_F(DigitalOutDialog, ALineEntryWithoutTheMarkerIsShownWhole)
{
    // A support folder whose second line entry a translator wrote without it.
    namespace fs = std::filesystem;
    // The strings are changed in a copy, so the shipped Support folder stays as it is.
    TempFolder folder;
    fs::copy(ConvertWideToUTF8(TestTopLevelFolder()) + "Support", folder.Path() + "Support",
             fs::copy_options::recursive);
    fs::create_directories(folder.Path() + "Linux/tmp");
    const std::string path = folder.Path() + "Support/LocalizableStrings.txt";
    // The whole file is read before anything is written, because opening the same path for output
    // empties it.
    std::ostringstream bytes;
    bytes << std::ifstream(path, std::ios::binary).rdbuf();
    std::istringstream in(bytes.str());
    std::string result, line;
    // The blank after the 2 is part of the key, so a longer key that merely begins the same way
    // does not match.
    const std::string key = "IDSX_PRX_2 ";
    // getline drops the line end, so one is put back after each line, replaced or not.
    while (std::getline(in, line))
        result += (line.compare(0, key.size(), key) == 0 ? key + "\"Fan and pump\"" : line) + "\n";
    // The stream is a temporary that is flushed and closed at the end of this statement, before
    // the string table reads the file.
    std::ofstream(path, std::ios::binary) << result;
    std::vector<cppstring> lines;
    {
        // The folder is switched first and the table reset second, so that the strings are loaded
        // again from the copy. The texts are taken out while the switch still holds.
        ScopedTopLevelFolder top(ConvertUTF8ToWide(folder.Path()));
        ResetStringTableForTesting();
        lines = GDigitalOutDlg::LineTexts();
    }
    // Comes after the block, when the copy is no longer the top folder, so later tests load the
    // usual strings. It also stands before the ASSERT, which would leave the test early on a
    // failure.
    ResetStringTableForTesting();
    ASSERT_GE(lines.size(), 3u);
    EXPECT_EQ(lines[0], L"Line 1 on");
    // The entry without a marker comes through in full, while its neighbours are still cut at
    // theirs and the list goes on past it.
    EXPECT_EQ(lines[1], L"Fan and pump");
    EXPECT_EQ(lines[2], L"Lines 1 and 2 on");
}

// --- The view ------------------------------------------------------------------------

TEST_F(DigitalOutDialog, TheViewPlacesItsControlsOn484By178AndHidesTwoRadios)
{
    AddColumn(L"Temperature", L"°C");
    AddParameter(L"Limit", 25.0);
    GMBLPRXSourceRecord record;
    record.enabled = true;
    LXDigitalOutDlg view(&record);
    view.show();
    // Lets GTK work off what show() queued before the layout is checked.
    DrainEvents();
    int width = 0, height = 0;
    // The requested size is compared, not the allocated one, so the result does not depend on what
    // the window was finally given.
    view.GetFixed().get_size_request(width, height);
    EXPECT_EQ(width, 484);
    EXPECT_EQ(height, 178);
    EXPECT_EQ(view.get_title(), "Digital Out");
    // Each entry is the ID, then x, y, width and height. The value entry, the parameter list and
    // the line list share a right edge: 212 + 170 and 80 + 302 are both 382.
    const PlacedControl placed[] = {{DO::kColumnComboID, 26, 36, 438, 28}, {DO::kValueEditID, 212, 66, 170, 28},
                                    {DO::kUnitsLabelID, 396, 72, 60, 16},  {DO::kIsLabelID, 32, 90, 16, 16},
                                    {DO::kLineComboID, 80, 134, 302, 28},  {DO::kParameterComboID, 212, 98, 170, 28},
                                    {DO::kTurnOnCheckID, 20, 14, 134, 20}};
    for (const PlacedControl& p : placed)
        ExpectPlaced(view, p);
    // Enter in the entry reaches OK only with both halves: the entry activates the default widget,
    // and that widget is the OK button.
    EXPECT_TRUE(dynamic_cast<Gtk::Entry*>(FindControl(view, DO::kValueEditID))->get_activates_default());
    EXPECT_EQ(gtk_window_get_default_widget(GTK_WINDOW(view.gobj())), FindControl(view, kDialogOKControl)->gobj());
    EXPECT_EQ(ReadText(view, DO::kUnitsLabelID), "°C");
    // Six radios, four of them placed and shown: each group's first is hidden.
    size_t radios = 0, shown = 0;
    for (Gtk::Widget* child : view.GetFixed().get_children())
        if (auto* radio = dynamic_cast<Gtk::RadioButton*>(child))
        {
            ++radios;
            shown += radio->get_visible() ? 1 : 0;
        }
    // The two hidden radios are not children of the fixed container, so this loop cannot meet
    // them. They show up only through the group length below.
    EXPECT_EQ(radios, 4u);
    EXPECT_EQ(shown, 4u);
    auto* greater = dynamic_cast<Gtk::RadioButton*>(FindControl(view, DO::kGreaterThanRadioID));
    ASSERT_NE(greater, nullptr);
    // The two visible choices and the hidden radio that leads them.
    EXPECT_EQ(g_slist_length(gtk_radio_button_get_group(greater->gobj())), 3u);
    // Clearing the active radio leaves its group with no visible choice.
    OSSetCheck(view.GetPlatformWindow(), DO::kGreaterThanRadioID, false);
    // GTK keeps one member of a group active, so Greater Than can go off without Less Than coming
    // on only because the hidden radio takes over.
    EXPECT_FALSE(greater->get_active());
    EXPECT_FALSE(dynamic_cast<Gtk::RadioButton*>(FindControl(view, DO::kLessThanRadioID))->get_active());
    EXPECT_EQ(CutCaptions(view), std::vector<std::string>());
    view.hide();
}

// Runs the dialog twice on one record: the first run ends by Enter and must store everything, the
// second ends by Cancel and must store nothing.
TEST_F(DigitalOutDialog, TheFactoryRunsTheViewAndEnterInTheThresholdRunsOK)
{
    GColumn* temperature = AddColumn(L"Temperature", L"°C");
    GMBLPRXSourceRecord record;
    // Set before the factory is called, because that call returns only when the dialog has ended;
    // the script does the clicking meanwhile.
    SetNextDialogViewScript([&](LXDialog& view) {
        EXPECT_FALSE(FindControl(view, DO::kColumnComboID)->get_sensitive()) << "the rule is off";
        Click(view, DO::kTurnOnCheckID);
        EXPECT_TRUE(FindControl(view, DO::kColumnComboID)->get_sensitive());
        Click(view, DO::kLessThanRadioID);
        Type(view, DO::kValueEditID, "25");
        dynamic_cast<Gtk::ComboBox*>(FindControl(view, DO::kLineComboID))->set_active(0);
        // Has to be the last step, as it ends the dialog through the default button.
        PressReturnIn(*FindControl(view, DO::kValueEditID));
    });
    EXPECT_TRUE(OSDigitalOutDialog(&record));
    EXPECT_TRUE(record.enabled);
    EXPECT_EQ(record.objectID, temperature->GetID());
    EXPECT_FALSE(record.above);
    EXPECT_FALSE(record.useConstant);
    EXPECT_EQ(record.value, 25.0);
    EXPECT_EQ(record.lineIndex, 0);

    GMBLPRXSourceRecord before = record;
    // The first script was used up by its dialog, so the second run needs its own. It starts from
    // Less Than and 25, and neither Greater Than nor 99 may reach the caller's record.
    SetNextDialogViewScript([](LXDialog& view) {
        Click(view, DO::kGreaterThanRadioID);
        Type(view, DO::kValueEditID, "99");
        EndWithCancel(view);
    });
    EXPECT_FALSE(OSDigitalOutDialog(&record));
    EXPECT_EQ(record.value, before.value);
    EXPECT_FALSE(record.above);
    EXPECT_EQ(GetMainWindow()->GetOpenDialogCount(), 0);
}
}   // namespace digital_out_dialog
