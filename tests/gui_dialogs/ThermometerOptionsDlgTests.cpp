// The thermometer options dialog's logic on a headless host laid out as its
// view: the column and its units, the scale and the second axis.
#include "tests/gui_dialogs/DialogGuiSupport.h"

#include <string>
#include <vector>

#include "core/data/GColumn.h"
#include "core/data/GDataSet.h"
#include "core/data/GDataWorld.h"
#include "core/app/GApplicationBrain.h"
#include "core/dialogs/GDialogs.h"
#include "core/dialogs/GThermometerOptionsDlg.h"
#include "core/foundation/GTextUtils.h"
#include "core/pageobjects/GUIThermometer.h"
#include "core/pages/GOptionDialogs.h"
#include "gui/dialogs/LXThermometerOptionsDlg.h"
#include "tests/support/DialogTestSupport.h"
#include "tests/support/KelmoraTestSupport.h"

namespace
{
using Kind = HeadlessDialog::Kind;
using ThermoIds = GThermometerOptionsDlg;

// Connects the dialog's logic to a host without widgets that carries the same control IDs as the
// view. A test sets fOptions, calls Open, acts through fHost, whose change callbacks lead into
// fLogic, and then calls OnOK, which writes the results back into fOptions. Whatever is changed in
// fOptions for the display must therefore be changed before Open.
class ThermometerDialog : public testing::Test
{
protected:
    ThermometerDialog()
    {
        // The two columns have different units, so a change of column can be seen in the unit
        // labels.
        GDataSet* run = fBrain.Get()->GetDataWorld()->NewDataSet(L"Run 1");
        AddNamedColumn(run, L"Temperature", {20, 21})->SetUnits(L"°C");
        AddNamedColumn(run, L"Heat", {1, 2})->SetUnits(L"J");
        fHost.Add(ThermoIds::kColumnID, Kind::kCombo);
        fHost.Add(ThermoIds::kHideColumnNameID, Kind::kTriState, L"Hide C_olumn Name");
        fHost.Add(ThermoIds::kTopID, Kind::kEntry);
        // The label starts with a text that is no unit, so a check for "°C" passes only if the
        // logic has filled it.
        fHost.Add(ThermoIds::kTopUnitsID, Kind::kLabel, L"runtime units");
        fHost.Add(ThermoIds::kBottomID, Kind::kEntry);
        fHost.Add(ThermoIds::kBottomUnitsID, Kind::kLabel, L"runtime units");
        fHost.Add(ThermoIds::kLogAxisID, Kind::kTriState, L"_Log Axis");
        // Shares group 1 with the three visible radios. When the thermometers differ in their
        // second axis this one can be on, which leaves the visible ones all off.
        fHost.AddHiddenRadio(1);
        fHost.AddRadio(ThermoIds::kNoneID, 1, L"None");
        fHost.AddRadio(ThermoIds::kFahrenheitID, 1, L"Fahrenheit");
        fHost.AddRadio(ThermoIds::kCelsiusID, 1, L"Celsius");
        for (int id : {kDialogOKControl, kDialogCancelControl, kDialogHelpControl})
            fHost.Add(id, Kind::kButton);
        // From here on a control's change reaches the logic as it would from the view. The entries
        // matter too: the logic has to learn that a number was typed to tell it from one left
        // alone.
        fHost.OnChange(ThermoIds::kColumnID, [this] { fLogic.OnColumnChanged(); });
        fHost.OnChange(ThermoIds::kHideColumnNameID, [this] { fLogic.OnHideColumnNameClicked(); });
        fHost.OnChange(ThermoIds::kLogAxisID, [this] { fLogic.OnLogAxisChanged(); });
        fHost.OnChange(ThermoIds::kNoneID, [this] { fLogic.OnSecondAxisNone(); });
        fHost.OnChange(ThermoIds::kCelsiusID, [this] { fLogic.OnSecondAxisCelsius(); });
        fHost.OnChange(ThermoIds::kFahrenheitID, [this] { fLogic.OnSecondAxisFahrenheit(); });
        fHost.OnChange(ThermoIds::kBottomID, [this] { fLogic.OnBottomChanged(); });
        fHost.OnChange(ThermoIds::kTopID, [this] { fLogic.OnTopChanged(); });
        // The third name has no column in the data set, which gives the tests a row whose units
        // cannot be looked up. The combo's rows follow this order: 0, 1, 2.
        fOptions.columnNames = {L"Temperature", L"Heat", L"Gone"};
        fOptions.columnName = L"Temperature";
        fOptions.units = L"°C";
    }
    // May be called again in the same test; each call fills the controls anew from the present
    // fOptions.
    void Open() { fLogic.Initialize(fHost.GetPlatformWindow(), &fOptions); }
    cppstring Text(int id) { return fHost.Get(id).text; }
    bool On(int id) { return fHost.Get(id).active; }

    // Members are built in the order of their declaration and destroyed in reverse, so the brain
    // is there before the host and the logic and outlives them.
    ScopedAppBrain fBrain;
    HeadlessDialog fHost;
    GThermometerOptionsDlg fLogic;
    SGUIThermometerDlgOptions fOptions;
};

TEST_F(ThermometerDialog, TheScaleIsCheckedOnOK)
{
    // A null refusal means that OK must succeed, and focus is then not looked at. With applyLog
    // false the log setting is mixed among the thermometers.
    struct Case
    {
        const wchar_t* bottom;
        const wchar_t* top;
        bool log, applyLog;
        const wchar_t* refusal;
        int focus;
    };
    // Bottom and top must differ by more than a tiny amount: 50 and 50.0000000000001 are different
    // doubles and still refused, as are 0 and 0.000000001. A bottom above the top, 100 and 0, is
    // accepted. Text after the number or an empty entry is refused. On a log axis 0.5 is too small
    // and 1 is allowed, for the bottom and the top alike; the last row shows that this limit is
    // skipped when the log setting does not apply.
    const Case cases[] = {
        {L"50", L"50", false, true, L"IDSX_WARNING_BADTOPBOTTOM", ThermoIds::kBottomID},
        {L"50", L"50.0000000000001", false, true, L"IDSX_WARNING_BADTOPBOTTOM", ThermoIds::kBottomID},
        {L"0", L"0", false, true, L"IDSX_WARNING_BADTOPBOTTOM", ThermoIds::kBottomID},
        {L"0", L"0.000000001", false, true, L"IDSX_WARNING_BADTOPBOTTOM", ThermoIds::kBottomID},
        {L"100", L"0", false, true, nullptr, 0},
        {L"5x", L"10", false, true, L"IDSX_THERMOMETER_WARNING_INVALIDMIN", ThermoIds::kBottomID},
        {L"", L"10", false, true, L"IDSX_THERMOMETER_WARNING_INVALIDMIN", ThermoIds::kBottomID},
        {L"1", L"10 C", false, true, L"IDSX_THERMOMETER_WARNING_INVALIDMAX", ThermoIds::kTopID},
        {L"0.5", L"10", true, true, L"IDSX_WARNING_BAD_LOG_VALUE_BOTTOM", ThermoIds::kBottomID},
        {L"1", L"10", true, true, nullptr, 0},
        {L"2", L"0.5", true, true, L"IDSX_WARNING_BAD_LOG_VALUE_TOP", ThermoIds::kTopID},
        {L"0.5", L"10", true, false, nullptr, 0},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(ConvertWideToUTF8(cppstring(c.bottom) + L" / " + c.top + (c.log ? L" log" : L"")));
        fOptions.log = c.log;
        fOptions.applyLog = c.applyLog;
        Open();
        // Clears a focus left by an earlier case or by Open, so that it cannot pass for the one a
        // refusal sets.
        fHost.focused = 0;
        fHost.UserType(ThermoIds::kBottomID, c.bottom);
        fHost.UserType(ThermoIds::kTopID, c.top);
        // Made anew for each case, after the typing, so the count of messages below belongs to
        // this OnOK alone.
        ScriptedDialogs dialogs;
        EXPECT_EQ(c.refusal == nullptr, fLogic.OnOK());
        if (c.refusal == nullptr)
        {
            EXPECT_TRUE(dialogs.Shown().empty());
            // The expected number comes from the same text through the program's own conversion,
            // so the comparison can be exact.
            EXPECT_EQ(ConvertStringToReal(c.bottom), fOptions.min);
            EXPECT_EQ(ConvertStringToReal(c.top), fOptions.max);
        }
        else
        {
            // OK stops at the first problem: one message, and the focus in the entry that caused
            // it.
            ASSERT_EQ(1u, dialogs.Shown().size());
            EXPECT_EQ(S(c.refusal), dialogs.Shown()[0].text);
            EXPECT_EQ(c.focus, fHost.focused);
        }
    }
}

TEST_F(ThermometerDialog, AnUntouchedEntryKeepsTheStoredNumberExactly)
{
    // One third has no finite decimal form, so a number read back from the shown text would differ
    // from the stored one.
    const double third = 1.0 / 3.0;
    // 0 means that no entry is edited. The casts give the braced list a single element type, which
    // the loop needs.
    for (int edited : {0, int(ThermoIds::kBottomID), int(ThermoIds::kTopID)})
    {
        SCOPED_TRACE(edited);
        // Set again in every round, because the OnOK of the round before may have written 0.25
        // here.
        fOptions.min = third;
        fOptions.max = 10 * third;
        Open();
        if (edited != 0)
            fHost.UserType(edited, L"0.25");
        ScriptedDialogs dialogs;
        ASSERT_TRUE(fLogic.OnOK());
        // Exact equality is meant, and 0.25 has an exact binary form. With the top edited the
        // scale runs from 0.333... down to 0.25, which passes because a reversed scale is allowed.
        EXPECT_EQ(edited == ThermoIds::kBottomID ? 0.25 : third, fOptions.min);
        EXPECT_EQ(edited == ThermoIds::kTopID ? 0.25 : 10 * third, fOptions.max);
    }
}

TEST_F(ThermometerDialog, ANumberTypedOverMixedValuesAppliesToAll)
{
    fOptions.applyMin = false;
    fOptions.applyMax = false;
    fOptions.min = 3;
    Open();
    // The stored 3 is not shown: with applyMin false it would stand for just one of several
    // values.
    EXPECT_EQ(L"", Text(ThermoIds::kBottomID));
    EXPECT_EQ(L"", Text(ThermoIds::kTopID));
    ScriptedDialogs dialogs;
    // The empty entries pass here, whereas an empty bottom typed in the scale test is refused.
    // Nothing was typed over the mixed values, so both apply flags stay false and the 3 is left
    // alone.
    ASSERT_TRUE(fLogic.OnOK());
    EXPECT_FALSE(fOptions.applyMin);
    EXPECT_FALSE(fOptions.applyMax);
    EXPECT_EQ(3, fOptions.min);
    // The same dialog goes on after the first OK. Typing in the bottom entry turns on applyMin
    // alone; the top stays mixed.
    fHost.UserType(ThermoIds::kBottomID, L"-10");
    ASSERT_TRUE(fLogic.OnOK());
    EXPECT_TRUE(fOptions.applyMin);
    EXPECT_EQ(-10, fOptions.min);
    EXPECT_FALSE(fOptions.applyMax);
}

TEST_F(ThermometerDialog, TheSecondAxisMixedShowsNoRadioAndAClickDecidesIt)
{
    fOptions.applySecondAxis = false;
    // A real axis number is stored on purpose: it must neither light the Fahrenheit radio nor be
    // altered by OK while the setting is mixed.
    fOptions.secondAxis = 2;
    Open();
    for (int id : {int(ThermoIds::kNoneID), int(ThermoIds::kFahrenheitID), int(ThermoIds::kCelsiusID)})
        EXPECT_FALSE(On(id)) << id;
    ScriptedDialogs dialogs;
    ASSERT_TRUE(fLogic.OnOK());
    EXPECT_FALSE(fOptions.applySecondAxis);
    EXPECT_EQ(2, fOptions.secondAxis);
    fHost.UserClick(ThermoIds::kCelsiusID);
    EXPECT_TRUE(On(ThermoIds::kCelsiusID));
    ASSERT_TRUE(fLogic.OnOK());
    EXPECT_TRUE(fOptions.applySecondAxis);
    EXPECT_EQ(1, fOptions.secondAxis);

    // Each stored axis shows its radio; a refused OK still reads the choice.
    const std::pair<int, int> shown[] = {{0, ThermoIds::kNoneID}, {1, ThermoIds::kCelsiusID}, {2, ThermoIds::kFahrenheitID}};
    // The numbers do not follow the order of the radios: Celsius is 1 and Fahrenheit 2, though the
    // view has Fahrenheit above Celsius.
    for (const auto& s : shown)
    {
        fOptions.applySecondAxis = true;
        fOptions.secondAxis = s.first;
        Open();
        EXPECT_TRUE(On(s.second)) << s.first;
    }
    // The loop ended on axis 2. After this click the equal bounds make OK fail, yet the axis is 0
    // afterwards, so a false from OnOK does not mean that the options are unchanged.
    fHost.UserClick(ThermoIds::kNoneID);
    fHost.UserType(ThermoIds::kBottomID, L"5");
    fHost.UserType(ThermoIds::kTopID, L"5");
    EXPECT_FALSE(fLogic.OnOK());
    EXPECT_EQ(0, fOptions.secondAxis);
}

TEST_F(ThermometerDialog, AChosenColumnShowsItsUnitsAndTheLogCheckIsHidden)
{
    Open();
    EXPECT_FALSE(fHost.Get(ThermoIds::kLogAxisID).visible);
    EXPECT_EQ(L"°C", Text(ThermoIds::kTopUnitsID));
    EXPECT_EQ(L"°C", Text(ThermoIds::kBottomUnitsID));
    // Row 1 is Heat. The handler changes both labels and fOptions.units at once, before OK.
    fHost.UserSelectRow(ThermoIds::kColumnID, 1);
    EXPECT_EQ(L"J", Text(ThermoIds::kTopUnitsID));
    EXPECT_EQ(L"J", Text(ThermoIds::kBottomUnitsID));
    EXPECT_EQ(L"J", fOptions.units);
    // A name that is no column leaves the units.
    fHost.UserSelectRow(ThermoIds::kColumnID, 2);
    // Row 2 is the name without a column, so the J of the row chosen before stays, while the name
    // itself is still stored on OK.
    EXPECT_EQ(L"J", Text(ThermoIds::kTopUnitsID));
    ScriptedDialogs dialogs;
    ASSERT_TRUE(fLogic.OnOK());
    EXPECT_EQ(L"Gone", fOptions.columnName);

    // Thermometers of different columns: none chosen keeps each one's.
    fOptions.applyColumn = false;
    Open();
    // -1 means no row is active. As long as none is chosen, OK leaves applyColumn false.
    EXPECT_EQ(-1, fHost.Get(ThermoIds::kColumnID).activeRow);
    ASSERT_TRUE(fLogic.OnOK());
    EXPECT_FALSE(fOptions.applyColumn);
}
}   // namespace

// --- The view -----------------------------------------------------------------------------------------------
namespace
{
TEST_F(ThermometerDialog, TheViewPlacesItsControlsAndNeverShowsTheHiddenRadio)
{
    fOptions.applySecondAxis = false;
    LXThermometerOptionsDlg view(&fOptions);
    view.show();
    DrainEvents();
    EXPECT_EQ("Thermometer Options", view.get_title());
    int width = 0, height = 0;
    view.GetFixed().get_size_request(width, height);
    EXPECT_EQ(320, width);
    EXPECT_EQ(302, height);
    // The radios have -1 for width and height, GTK's value for a size that is not requested, so
    // they take the room their captions need.
    const PlacedControl placed[] = {{ThermoIds::kColumnID, 84, 18, 200, 28},
                                    {ThermoIds::kHideColumnNameID, 24, 56, 200, 20},
                                    {ThermoIds::kTopID, 104, 110, 80, 28},
                                    {ThermoIds::kTopUnitsID, 196, 118, 102, 16},
                                    {ThermoIds::kBottomID, 104, 146, 80, 28},
                                    {ThermoIds::kBottomUnitsID, 196, 152, 98, 16},
                                    {ThermoIds::kLogAxisID, 38, 182, 94, 20},
                                    {ThermoIds::kNoneID, 132, 218, -1, -1},
                                    {ThermoIds::kFahrenheitID, 132, 242, -1, -1},
                                    {ThermoIds::kCelsiusID, 132, 268, -1, -1}};
    for (const PlacedControl& p : placed)
        ExpectPlaced(view, p);
    {
        // The caption is drawn whole beside its box, not cut at the right edge.
        auto* hide = dynamic_cast<Gtk::CheckButton*>(FindControl(view, ThermoIds::kHideColumnNameID));
        // The cast gives null for a missing control as well as for one of another type, and the
        // next lines use the pointer.
        ASSERT_NE(nullptr, hide);
        const Gtk::Requisition caption = hide->get_child()->size_request();
        // 20 is kept for the box and its gap, so in an allocation of 200 the caption may be at
        // most 180 wide.
        EXPECT_LE(caption.width + 20, hide->get_allocation().get_width());
    }
    const std::vector<Gtk::Widget*> row = ButtonRow(view);
    ASSERT_EQ(3u, row.size());
    EXPECT_EQ(FindControl(view, kDialogHelpControl), row[0]);
    EXPECT_EQ(FindControl(view, kDialogOKControl), row[2]);
    EXPECT_FALSE(FindControl(view, ThermoIds::kLogAxisID)->get_visible());
    EXPECT_FALSE(view.GetHiddenRadio().get_visible());
    // Having no parent, the radio is in no container of the window and cannot be drawn, but it
    // still takes part in its group.
    EXPECT_EQ(nullptr, view.GetHiddenRadio().get_parent());
    EXPECT_TRUE(view.GetHiddenRadio().get_active()) << "the mixed second axis shows no visible radio on";
    EXPECT_EQ("°C", ReadText(view, ThermoIds::kTopUnitsID));
    view.hide();
}

TEST_F(ThermometerDialog, ClickingARadioOfTheRealViewDecidesTheSecondAxis)
{
    fOptions.applySecondAxis = false;
    bool ran = false;
    // Two clicks in a row test the change from one radio to another. GTK emits toggled for the
    // radio that goes off as well as for the one that goes on, and the last one clicked, Celsius,
    // must be what is stored.
    SetNextDialogViewScript([&](LXDialog& view) {
        ran = true;
        Click(view, ThermoIds::kFahrenheitID);
        Click(view, ThermoIds::kCelsiusID);
        auto* celsius = dynamic_cast<Gtk::RadioButton*>(FindControl(view, ThermoIds::kCelsiusID));
        auto* fahrenheit = dynamic_cast<Gtk::RadioButton*>(FindControl(view, ThermoIds::kFahrenheitID));
        EXPECT_TRUE(celsius->get_active());
        EXPECT_FALSE(fahrenheit->get_active());
        Type(view, ThermoIds::kTopID, "40");
        EndWithOK(view);
    });
    ScriptedDialogs dialogs;
    // The script runs inside this call, so its results are looked at afterwards; the flag shows
    // that a dialog really came up.
    EXPECT_TRUE(OSThermometerOptionsDialog(&fOptions));
    EXPECT_TRUE(ran);
    EXPECT_TRUE(fOptions.applySecondAxis);
    EXPECT_EQ(1, fOptions.secondAxis);
    EXPECT_EQ(40, fOptions.max);
}
}   // namespace
