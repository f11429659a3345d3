// The logic of the sensor menu's three small dialogs on a headless host:
// the photogate's distance or length (presets, typed values and units, unit
// changes), the radiation counter's count interval and the air
// temperature, each worked through its controls as the view wires them.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <memory>
#include <vector>

#include "core/dialogs/GDialogs.h"
#include "core/dialogs/GSetDistanceLengthDlg.h"
#include "core/dialogs/GSetRadiationIntervalDlg.h"
#include "core/dialogs/GSetTemperatureDlg.h"
#include "core/foundation/GStringTable.h"
#include "core/foundation/GTextUtils.h"
#include "tests/support/DialogTestSupport.h"
#include "tests/support/KelmoraTestSupport.h"

namespace sensor_menu_dialog_logic
{
using Kind = HeadlessDialog::Kind;

// Keeps the test data folder in force from before the first test to after the last, as the
// expected texts come from the shipped strings.
class SensorMenuDialogEnvironment : public testing::Environment
{
public:
    void SetUp() override { fTop.reset(new ScopedTopLevelFolder(TestTopLevelFolder())); }
    void TearDown() override { fTop.reset(); }

private:
    std::unique_ptr<ScopedTopLevelFolder> fTop;
};

// Registration happens during static initialisation and hands the object to Google Test, which
// deletes it.
testing::Environment* const gSensorMenuDialogEnvironment =
    testing::AddGlobalTestEnvironment(new SensorMenuDialogEnvironment);

// The dialogs write numbers in the preferences' format.
class DialogWithApplication : public testing::Test
{
protected:
    // Google Test builds a new fixture for each test, so the application state is set up before
    // the test body and torn down after it, and no test inherits changes from another.
    ScopedAppBrain fBrain;
};
// The empty class gives the tests a suite name of their own, since TEST_F takes the name from the
// fixture. The two classes below do the same for the other dialogs.
class DistanceLengthLogic : public DialogWithApplication
{
};
class CountIntervalLogic : public DialogWithApplication
{
};
class TemperatureLogic : public DialogWithApplication
{
};

// --- Distance or length --------------------------------------------------------------

using DL = GSetDistanceLengthDlg;

// These are functions and not constants at namespace scope, so the texts are asked for while a
// test runs, after the environment's SetUp, and not during static initialisation.
cppstring Meters() { return S(L"IDSX_SENSORMAP_UNITS_METERS"); }
cppstring Feet() { return S(L"IDSX_SENSORMAP_UNITS_FEET"); }

// The shipped motion choices: three presets in metres, then the
// user-defined entry.
std::vector<cppstring> MotionChoices()
{
    // The order matters: tests address these choices by row number, 0 to 2 for the presets and 3
    // for the user-defined entry. The presets are 0.05, 0.01 and 0.015 metres.
    return ShippedTexts({L"IDSX_KRT_MENU_TALBRIX_PICKET_FENCE", L"IDSX_KRT_MENU_CART_PICKET_FENCE",
                         L"IDSX_KRT_MENU_TEN_SPOKE_PULLEY", L"IDSX_KRT_MENU_USER_DEFINED"});
}

// Builds a record whose calibration ID selects the motion case, the one that offers a list of
// choices. A test can pass its own choices in the form name, bar, value; the default is evaluated
// anew at each call.
DistanceLengthRecord MotionRecord(double value, const cppstring& units,
                                  std::vector<cppstring> choices = MotionChoices())
{
    DistanceLengthRecord record;
    record.calibrationName = L"Motion Timing";
    record.calibrationID = S(L"IDSX_PHOTOGATE_CALIB_MOTION_ID");
    record.choices = std::move(choices);
    record.value = value;
    record.units = units;
    return record;
}

// Builds a record for a calibration shown with a label instead of a list. A null choiceKey leaves
// the choices empty, which is how a calibration without a choice text is made.
DistanceLengthRecord TypedRecord(const wchar_t* idKey, const wchar_t* choiceKey, double value, const cppstring& units)
{
    DistanceLengthRecord record;
    record.calibrationName = L"Timing";
    record.calibrationID = S(idKey);
    if (choiceKey != nullptr)
        record.choices = {S(choiceKey)};
    record.value = value;
    record.units = units;
    return record;
}

// The dialog's controls on the host, wired as the view wires them.
class DistanceHost
{
public:
    // The record is moved into the host and the logic works on that copy, so results are read from
    // fRecord and not from what the test passed in. The handlers capture this, so the host has to
    // stay where it was built.
    explicit DistanceHost(DistanceLengthRecord record) : fRecord(std::move(record))
    {
        fHost.Add(DL::kCalibrationNameID, Kind::kLabel, L"runtime");
        fHost.Add(DL::kChoiceListID, Kind::kCombo);
        fHost.Add(DL::kChoiceLabelID, Kind::kLabel, L"runtime");
        fHost.Add(DL::kValueEditID, Kind::kEntry);
        fHost.Add(DL::kUnitsEditID, Kind::kEntry);
        fHost.Add(DL::kUnitsListID, Kind::kCombo);
        fHost.Add(DL::kSymbolButtonID, Kind::kButton);
        fHost.Add(kDialogOKControl, Kind::kButton);
        // Wired before Initialize, so the handlers are already in place while the logic fills the
        // controls.
        fHost.OnChange(DL::kChoiceListID, [this] { fLogic.OnCalibrationChoice(); });
        fHost.OnChange(DL::kValueEditID, [this] { fLogic.OnValueText(); });
        fHost.OnChange(DL::kUnitsEditID, [this] { fLogic.OnUnitsText(); });
        fHost.OnChange(DL::kUnitsListID, [this] { fLogic.OnUnitsChoice(); });
        fLogic.Initialize(fHost.GetPlatformWindow(), &fRecord);
    }
    HeadlessDialog::Control& Get(int id) { return fHost.Get(id); }
    bool OKEnabled() { return fHost.Get(kDialogOKControl).enabled; }
    // Preset mode as the dialog shows it: the list of units, the value fixed.
    bool ShowsPresetMode()
    {
        // The controls of the other mode have to be disabled as well as hidden, and the logic's
        // own flag has to agree with what is on show.
        return fLogic.UnitsFromList() && Get(DL::kUnitsListID).visible && Get(DL::kUnitsListID).enabled &&
               !Get(DL::kUnitsEditID).visible && !Get(DL::kUnitsEditID).enabled &&
               !Get(DL::kSymbolButtonID).visible && !Get(DL::kValueEditID).enabled;
    }
    // The reverse of the preset mode: the units are typed, the symbol button is offered and the
    // value can be edited.
    bool ShowsTypedMode()
    {
        return !fLogic.UnitsFromList() && !Get(DL::kUnitsListID).visible && !Get(DL::kUnitsListID).enabled &&
               Get(DL::kUnitsEditID).visible && Get(DL::kUnitsEditID).enabled && Get(DL::kSymbolButtonID).visible &&
               Get(DL::kValueEditID).enabled;
    }

    // Declared before the logic, which keeps a pointer to it. Members are destroyed in reverse
    // order, so the record outlives the logic.
    DistanceLengthRecord fRecord;
    HeadlessDialog fHost;
    GSetDistanceLengthDlg fLogic;
};

// A record opens on a preset when its value lies less than 0.00019 m from it, and on the
// user-defined row otherwise.
TEST_F(DistanceLengthLogic, TheStartingRowFollowsTheValueWithinTheToleranceOfItsUnits)
{
    const double third = 0.015;   // the third shipped preset, in metres
    struct Case
    {
        const char* what;
        double value;
        cppstring units;
        int row;
        const wchar_t* shown;
    };
    // In feet the limit is 0.00019 / 0.3048, about 0.00062. So 0.0005 ft off still finds the
    // preset and 0.0007 ft off does not. Units that are neither metres nor feet match no preset,
    // even with the preset's own number.
    const Case cases[] = {
        {"metres, 0.00012 above the third preset", third + 0.00012, Meters(), 2, L"0.0151"},
        {"metres, 0.0001 below the third preset", third - 0.0001, Meters(), 2, L"0.0149"},
        {"metres, 0.0004 off: no preset", third + 0.0004, Meters(), 3, L"0.0154"},
        // In feet the tolerance is the same 0.00019 m expressed in feet.
        {"feet, 0.0005 ft above the third preset", third / 0.3048 + 0.0005, Feet(), 2, L"0.0497"},
        {"feet, 0.0007 ft off: no preset", third / 0.3048 + 0.0007, Feet(), 3, L"0.0499"},
        {"feet, the preset's metres number is not a foot value", third, Feet(), 3, L"0.0150"},
        {"neither metres nor feet", third, L"cm", 3, L"0.0150"},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        DistanceHost d(MotionRecord(c.value, c.units));
        EXPECT_EQ(d.Get(DL::kChoiceListID).activeRow, c.row);
        // A matched row still shows the record's number and not the preset's: 0.015 + 0.00012
        // opens on the third preset but reads 0.0151.
        EXPECT_EQ(d.Get(DL::kValueEditID).text, c.shown);
        EXPECT_TRUE(d.Get(DL::kChoiceListID).visible);
        EXPECT_FALSE(d.Get(DL::kChoiceLabelID).visible);
        EXPECT_EQ(d.Get(DL::kCalibrationNameID).text, L"Motion Timing");
        EXPECT_EQ(d.fLogic.GetChoiceNames(),
                  (std::vector<cppstring>{L"Picket Fence", L"Cart Picket Fence", L"Ten Spoke Pulley",
                                          S(L"IDSX_KRT_MENU_USER_DEFINED")}));
        // Rows 0 to 2 are the presets, with the units in the list; row 3 is the user-defined one,
        // with the units in the entry.
        if (c.row < 3)
        {
            EXPECT_TRUE(d.ShowsPresetMode());
            EXPECT_EQ(d.Get(DL::kUnitsListID).ActiveItem(), c.units);
        }
        else
        {
            EXPECT_TRUE(d.ShowsTypedMode());
            EXPECT_EQ(d.Get(DL::kUnitsEditID).text, c.units);
        }
        EXPECT_TRUE(d.OKEnabled());
    }
}

// The comparison is strict: a difference equal to the tolerance counts as outside it.
TEST_F(DistanceLengthLogic, ADifferenceOfExactlyTheToleranceIsNoMatch)
{
    // 0.00019 and twice it differ by exactly the tolerance in binary too.
    const std::vector<cppstring> choices = {L"Tiny|0.00019", L"User"};
    DistanceHost exact(MotionRecord(0.00038, Meters(), choices));
    EXPECT_EQ(exact.Get(DL::kChoiceListID).activeRow, 1);
    EXPECT_TRUE(exact.ShowsTypedMode());
    // nextafter gives the closest double below 0.00038, so the difference falls just under the
    // tolerance and the preset is found.
    DistanceHost inside(MotionRecord(std::nextafter(0.00038, 0.0), Meters(), choices));
    EXPECT_EQ(inside.Get(DL::kChoiceListID).activeRow, 0);
    EXPECT_TRUE(inside.ShowsPresetMode());
}

TEST_F(DistanceLengthLogic, FewChoicesOpenOnTheLastRowTyped)
{
    DistanceHost single(MotionRecord(0.05, Meters(), {L"Only|0.05"}));
    EXPECT_EQ(single.Get(DL::kChoiceListID).activeRow, 0) << "no preset check with one choice";
    EXPECT_TRUE(single.ShowsTypedMode());
    EXPECT_EQ(single.Get(DL::kUnitsEditID).text, Meters());

    DistanceHost none(MotionRecord(0.05, Meters(), {}));
    EXPECT_TRUE(none.Get(DL::kChoiceListID).items.empty());
    EXPECT_EQ(none.Get(DL::kChoiceListID).activeRow, -1);
    EXPECT_TRUE(none.ShowsTypedMode());
    none.fHost.UserType(DL::kValueEditID, L"0.2");
    EXPECT_TRUE(none.fLogic.OnOK());
    EXPECT_DOUBLE_EQ(none.fRecord.value, 0.2);
}

TEST_F(DistanceLengthLogic, PulseGateAndOtherCalibrationsAreTypedUnderTheirChoiceLabel)
{
    struct Case
    {
        const char* what;
        const wchar_t* idKey;
        // May be null, for a calibration that brings no choice text.
        const wchar_t* choiceKey;
        cppstring label;
        cppstring unitsShown;
    };
    const Case cases[] = {
        {"pulse", L"IDSX_PHOTOGATE_CALIB_PULSE_ID", L"IDSX_KRT_MENU_LENGTH", S(L"IDSX_KRT_MENU_LENGTH") + L":",
         Meters()},
        {"gate", L"IDSX_PHOTOGATE_CALIB_GATE_ID", L"IDSX_KRT_MENU_DISTANCE_BETWEEN_GATES",
         S(L"IDSX_KRT_MENU_DISTANCE_BETWEEN_GATES") + L":", Meters()},
        // Another calibration's units entry stays empty; without a choice
        // text its label is empty too.
        {"another calibration", L"IDSX_KRT_MENU_LENGTH", L"IDSX_KRT_MENU_LENGTH",
         S(L"IDSX_KRT_MENU_LENGTH") + L":", L""},
        {"another calibration without a choice", L"IDSX_KRT_MENU_LENGTH", nullptr, L"", L""},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        DistanceHost d(TypedRecord(c.idKey, c.choiceKey, 0.05, Meters()));
        EXPECT_EQ(d.Get(DL::kChoiceLabelID).text, c.label);
        EXPECT_TRUE(d.Get(DL::kChoiceLabelID).visible);
        EXPECT_FALSE(d.Get(DL::kChoiceListID).visible);
        EXPECT_TRUE(d.ShowsTypedMode());
        // The record holds metres in all four cases, but only the pulse and gate calibrations show
        // them. The others open with an empty entry, so the units typed below are needed before OK
        // can accept.
        EXPECT_EQ(d.Get(DL::kUnitsEditID).text, c.unitsShown);
        EXPECT_EQ(d.Get(DL::kValueEditID).text, L"0.0500");
        // A value equal to a shipped preset, in metres: no preset check and
        // no message (a message box would fail the test here).
        d.fHost.UserType(DL::kUnitsEditID, Meters());
        EXPECT_TRUE(d.fLogic.OnOK());
        EXPECT_DOUBLE_EQ(d.fRecord.value, 0.05);
        EXPECT_EQ(d.fRecord.units, Meters());
    }
}

// Follows one record from metres to feet and back, to show which parts change at once and which
// wait for OK.
TEST_F(DistanceLengthLogic, ChangingTheUnitsListConvertsTheValueAndEveryRowAtOnce)
{
    DistanceHost d(MotionRecord(0.05, Meters()));
    ASSERT_EQ(d.Get(DL::kChoiceListID).activeRow, 0);
    // Row 1 of the units list is feet: 0.05 / 0.3048 = 0.16404, shown with three figures as 0.164.
    d.fHost.UserSelectRow(DL::kUnitsListID, 1);
    EXPECT_EQ(d.Get(DL::kValueEditID).text, L"0.164");
    EXPECT_EQ(d.fRecord.units, Feet()) << "the units follow at once";
    EXPECT_DOUBLE_EQ(d.fRecord.value, 0.05) << "the value changes only on OK";
    // The stored values of the other rows are converted too, and without rounding. The three
    // figures apply to the text alone, so switching units back and forth does not wear the presets
    // down.
    EXPECT_NEAR(d.fLogic.GetChoiceValues()[2], 0.015 / 0.3048, 1e-12);

    // Another preset shows its value in feet.
    d.fHost.UserSelectRow(DL::kChoiceListID, 1);
    // The second preset is 0.01 m, and 0.01 / 0.3048 = 0.03281. Changing the preset must not put
    // the units list back to metres.
    EXPECT_EQ(d.Get(DL::kValueEditID).text, L"0.0328");
    EXPECT_EQ(d.Get(DL::kUnitsListID).activeRow, 1);
    // Back to metres.
    d.fHost.UserSelectRow(DL::kUnitsListID, 0);
    EXPECT_EQ(d.Get(DL::kValueEditID).text, L"0.0100");
    EXPECT_EQ(d.fRecord.units, Meters());
    // Choosing the row of the units in use changes nothing.
    d.fHost.UserSelectRow(DL::kUnitsListID, 0);
    EXPECT_EQ(d.Get(DL::kValueEditID).text, L"0.0100");
}

// The preset is 0.0492126 ft, but OK reads the number back from the text on show, 0.0492. The
// comparison is exact for that reason: both sides come from the same decimal.
TEST_F(DistanceLengthLogic, OKInPresetModeStoresTheNumberAsShown)
{
    DistanceHost d(MotionRecord(0.015 / 0.3048, Feet()));
    ASSERT_EQ(d.Get(DL::kChoiceListID).activeRow, 2);
    EXPECT_EQ(d.Get(DL::kValueEditID).text, L"0.0492");
    EXPECT_TRUE(d.fLogic.OnOK());
    EXPECT_EQ(d.fRecord.value, 0.0492) << "three figures, not the unrounded preset";
    EXPECT_EQ(d.fRecord.units, Feet());
}

// The last row carries the record's own value, and it has to be treated like the presets when
// units change but not when the dialog opens.
TEST_F(DistanceLengthLogic, TheUserDefinedRowKeepsTheRecordsValueAndShowsTheUnitsInUse)
{
    // The record's own value is in its units: not divided at start.
    DistanceHost d(MotionRecord(0.5, Feet()));
    ASSERT_EQ(d.Get(DL::kChoiceListID).activeRow, 3);
    // The presets are stored in metres and need converting to the record's feet at the start. This
    // value is in feet already, and converting it as well would turn 0.5 into 1.64.
    EXPECT_DOUBLE_EQ(d.fLogic.GetChoiceValues()[3], 0.5);
    EXPECT_EQ(d.Get(DL::kValueEditID).text, L"0.500");
    EXPECT_EQ(d.Get(DL::kUnitsEditID).text, Feet());

    d.fHost.UserSelectRow(DL::kChoiceListID, 0);
    EXPECT_TRUE(d.ShowsPresetMode());
    EXPECT_EQ(d.Get(DL::kValueEditID).text, L"0.164");
    EXPECT_EQ(d.Get(DL::kUnitsListID).ActiveItem(), Feet());
    // The row on show is a preset, yet the hidden user-defined value changes too: 0.5 * 0.3048 =
    // 0.1524, which reads 0.152 when its row is chosen next.
    d.fHost.UserSelectRow(DL::kUnitsListID, 0);   // to metres: every row scaled
    d.fHost.UserSelectRow(DL::kChoiceListID, 3);
    EXPECT_TRUE(d.ShowsTypedMode());
    EXPECT_EQ(d.Get(DL::kValueEditID).text, L"0.152") << "the user-defined row scaled with the others";
    EXPECT_EQ(d.Get(DL::kUnitsEditID).text, Meters()) << "the units in use";
}

TEST_F(DistanceLengthLogic, OnlyAFiniteValueAboveZeroEnablesOK)
{
    struct Case
    {
        const wchar_t* typed;
        bool enabled;
    };
    // Zero, a negative number, letters, an empty entry and a number too large for a double are
    // refused alike.
    const Case cases[] = {{L"0", false}, {L"-1", false}, {L"abc", false}, {L"", false}, {L"1e999", false},
                          {L"0.2", true}};
    for (const Case& c : cases)
    {
        // Units of cm match no preset, so the dialog opens in typed mode with the entry editable.
        // They are also not empty, so a refusal can only be due to the value.
        DistanceHost d(MotionRecord(0.5, L"cm"));
        d.fHost.UserType(DL::kValueEditID, c.typed);
        EXPECT_EQ(d.OKEnabled(), c.enabled) << ConvertWideToUTF8(c.typed);
        EXPECT_EQ(d.fLogic.OnOK(), c.enabled) << ConvertWideToUTF8(c.typed);
        // A refused value leaves the record as it was, 0.5: the value is written when OK accepts
        // and not while typing.
        EXPECT_DOUBLE_EQ(d.fRecord.value, c.enabled ? 0.2 : 0.5);
    }
    // At the start OK is enabled whatever the value; OK refuses it.
    for (double start : {0.0, std::numeric_limits<double>::quiet_NaN()})
    {
        DistanceHost d(MotionRecord(start, L"cm"));
        EXPECT_TRUE(d.OKEnabled());
        EXPECT_FALSE(d.fLogic.OnOK());
    }
}

// The 0 typed in the user-defined row switches OK off. Choosing a preset replaces it with 0.0100,
// and the button has to be worked out again, or the user could not accept a good value.
TEST_F(DistanceLengthLogic, APresetChosenAfterABadTypedValueEnablesOKAgain)
{
    DistanceHost d(MotionRecord(0.5, Meters()));
    d.fHost.UserType(DL::kValueEditID, L"0");
    ASSERT_FALSE(d.OKEnabled());
    d.fHost.UserSelectRow(DL::kChoiceListID, 1);
    EXPECT_TRUE(d.OKEnabled()) << "the preset's value is shown and can be taken";
    EXPECT_TRUE(d.fLogic.OnOK());
    EXPECT_EQ(d.fRecord.value, 0.01);
}

// The record starts without units, and row -1 takes the selection out of the units list, so there
// is nothing to fall back on and OK refuses. The record's value stays at 0.5 until the second
// attempt succeeds.
TEST_F(DistanceLengthLogic, PresetModeWithoutAUnitsRowKeepsTheUnitsAndRefusesNone)
{
    DistanceHost d(MotionRecord(0.5, L""));
    d.fHost.UserSelectRow(DL::kChoiceListID, 0);
    ASSERT_TRUE(d.ShowsPresetMode());
    d.fHost.UserSelectRow(DL::kUnitsListID, -1);
    EXPECT_FALSE(d.fLogic.OnOK()) << "no units at all";
    EXPECT_DOUBLE_EQ(d.fRecord.value, 0.5);
    d.fHost.UserSelectRow(DL::kUnitsListID, 1);
    EXPECT_TRUE(d.fLogic.OnOK());
    // With a row selected again the units are known. 0.05 m gives 0.16404 ft, and the text on
    // show, 0.164, is what gets stored.
    EXPECT_EQ(d.fRecord.units, Feet());
    EXPECT_EQ(d.fRecord.value, 0.164) << "the preset's metres converted";
}

// A record in other units that picks a preset: the list shows metres, and
// feet chosen there convert the metres shown.
TEST_F(DistanceLengthLogic, APresetPickedFromOtherUnitsConvertsToFeetFromMetres)
{
    DistanceHost d(MotionRecord(0.5, L"cm"));
    d.fHost.UserSelectRow(DL::kChoiceListID, 0);
    // The list has no entry for cm, so a preset brings its own units, metres. The conversion to
    // feet then has to start from those metres and not from the record's cm: 0.05 / 0.3048 reads
    // 0.164.
    ASSERT_EQ(d.Get(DL::kUnitsListID).ActiveItem(), Meters());
    d.fHost.UserSelectRow(DL::kUnitsListID, 1);
    EXPECT_EQ(d.Get(DL::kValueEditID).text, L"0.164");
    EXPECT_TRUE(d.fLogic.OnOK());
    EXPECT_EQ(d.fRecord.value, 0.164);
    EXPECT_EQ(d.fRecord.units, Feet());
}

// Typed units go into the record at once, while the value waits for OK. The button follows the
// value alone, so empty units are caught only when OnOK runs, and the record already holds the
// empty text by then.
TEST_F(DistanceLengthLogic, EmptyTypedUnitsAreRefusedWithOKStillEnabled)
{
    DistanceHost d(MotionRecord(0.5, L"cm"));
    d.fHost.UserType(DL::kUnitsEditID, L"");
    EXPECT_EQ(d.fRecord.units, L"");
    EXPECT_TRUE(d.OKEnabled());
    EXPECT_FALSE(d.fLogic.OnOK());
    EXPECT_DOUBLE_EQ(d.fRecord.value, 0.5);
    d.fHost.UserType(DL::kUnitsEditID, L"in");
    EXPECT_TRUE(d.fLogic.OnOK());
    EXPECT_EQ(d.fRecord.units, L"in");
}

TEST_F(DistanceLengthLogic, TheSymbolMenuInsertsAtTheUnitsCursorAndTheUnitsFollow)
{
    DistanceHost d(MotionRecord(0.5, L"cm"));
    d.fHost.UserType(DL::kUnitsEditID, L"cms");
    // Cursor and selection ends are all set to 2, an empty selection between cm and s. The symbol
    // is thus inserted in the middle and replaces nothing.
    d.Get(DL::kUnitsEditID).cursor = d.Get(DL::kUnitsEditID).selStart = d.Get(DL::kUnitsEditID).selEnd = 2;
    d.fLogic.PopupInsertSymbolMenu(DL::kSymbolMenuBase, 0, 0, DL::kUnitsEditID);
    ASSERT_EQ(d.fHost.GetFloatingMenu().targetID, DL::kUnitsEditID);
    // Item 2 corresponds to the string two places after the first symbol's, which is how the
    // expected text is looked up below.
    d.fHost.ChooseFloatingMenuItem(2);
    const cppstring symbol = GetStringByIndex(uint32_t(GetStringIndexByKey(L"IDSX_INSERT_SYMBOL01") + 2));
    EXPECT_EQ(d.Get(DL::kUnitsEditID).text, L"cm" + symbol + L"s");
    // The record has to follow an inserted symbol just as it follows typing, or OK would keep the
    // units without it.
    EXPECT_EQ(d.fRecord.units, L"cm" + symbol + L"s");
}

// --- Count interval --------------------------------------------------------------------

using RI = GSetRadiationIntervalDlg;

// Holds the record, the controls and the logic together. Unlike the entry, the unit list has no
// handler, so a change of unit does nothing by itself and the logic reads the row when OK is
// pressed.
class IntervalHost
{
public:
    explicit IntervalHost(SetRadiationIntervalRecord record) : fRecord(record)
    {
        fHost.Add(RI::kIntervalEditID, Kind::kEntry);
        fHost.Add(RI::kTimeUnitComboID, Kind::kCombo);
        fHost.Add(kDialogOKControl, Kind::kButton);
        fHost.OnChange(RI::kIntervalEditID, [this] { fLogic.OnIntervalChanged(); });
        fLogic.Initialize(fHost.GetPlatformWindow(), &fRecord);
    }
    bool OKEnabled() { return fHost.Get(kDialogOKControl).enabled; }

    SetRadiationIntervalRecord fRecord;
    HeadlessDialog fHost;
    GSetRadiationIntervalDlg fLogic;
};

// A default record opens as 5 with row 1 of the four units, seconds.
TEST_F(CountIntervalLogic, TheDefaultsShowFiveSeconds)
{
    IntervalHost d(SetRadiationIntervalRecord{});
    EXPECT_EQ(d.fHost.Get(RI::kIntervalEditID).text, L"5");
    EXPECT_EQ(d.fHost.Get(RI::kTimeUnitComboID).items,
              ShippedTexts({L"IDSX_MILLISECONDS", L"IDSX_SECONDS", L"IDSX_MINUTES", L"IDSX_HOURS"}));
    EXPECT_EQ(d.fHost.Get(RI::kTimeUnitComboID).ActiveItem(), S(L"IDSX_SECONDS"));
    EXPECT_TRUE(d.OKEnabled());
}

TEST_F(CountIntervalLogic, OnlyAFiniteIntervalAboveZeroIsTaken)
{
    struct Case
    {
        const wchar_t* typed;
        bool accepted;
    };
    // The last two show that neither a very small nor a very large interval is cut off, as long as
    // it is finite and above zero.
    const Case cases[] = {{L"0", false}, {L"-2", false}, {L"", false}, {L"abc", false}, {L"1e999", false},
                          {L"0.001", true}, {L"86400000", true}};
    for (const Case& c : cases)
    {
        IntervalHost d(SetRadiationIntervalRecord{});
        d.fHost.UserType(RI::kIntervalEditID, c.typed);
        EXPECT_EQ(d.OKEnabled(), c.accepted) << ConvertWideToUTF8(c.typed);
        EXPECT_EQ(d.fLogic.OnOK(), c.accepted) << ConvertWideToUTF8(c.typed);
        // The record holds what was typed, valid or not.
        EXPECT_EQ(std::isnan(d.fRecord.interval), std::isnan(ConvertStringToReal(c.typed)));
    }
}

// Row 2 is minutes. The number stays 5, so changing the unit turns five seconds into five minutes.
TEST_F(CountIntervalLogic, TheUnitChosenIsStoredAndTheNumberKept)
{
    IntervalHost d(SetRadiationIntervalRecord{});
    d.fHost.UserSelectRow(RI::kTimeUnitComboID, 2);
    EXPECT_EQ(d.fHost.Get(RI::kIntervalEditID).text, L"5") << "no conversion";
    EXPECT_TRUE(d.fLogic.OnOK());
    EXPECT_EQ(d.fRecord.interval, 5.0);
    EXPECT_EQ(d.fRecord.timeUnit, 2);
}

// The state of the button is not worked out on opening, so a stored 0 leaves it enabled and OnOK
// has to refuse. From the first edit on, the button follows the entry: -1 switches it off and 3 on
// again.
TEST_F(CountIntervalLogic, AStoredIntervalOfZeroOpensWithOKEnabledButRefused)
{
    IntervalHost d(SetRadiationIntervalRecord{0.0, 1});
    EXPECT_EQ(d.fHost.Get(RI::kIntervalEditID).text, L"0");
    EXPECT_TRUE(d.OKEnabled());
    EXPECT_FALSE(d.fLogic.OnOK());
    d.fHost.UserType(RI::kIntervalEditID, L"-1");
    EXPECT_FALSE(d.OKEnabled()) << "the first edit sets the OK state";
    d.fHost.UserType(RI::kIntervalEditID, L"3");
    EXPECT_TRUE(d.OKEnabled());
}

TEST_F(CountIntervalLogic, AUnitOutsideTheListOpensOnSeconds)
{
    // The list has rows 0 to 3, so 4 is the first value past its end. Each of the three falls back
    // to row 1, and OK stores that 1 in place of the bad unit.
    for (int32_t unit : {7, -1, 4})
    {
        IntervalHost d(SetRadiationIntervalRecord{5.0, unit});
        EXPECT_EQ(d.fHost.Get(RI::kTimeUnitComboID).activeRow, 1) << unit;
        EXPECT_TRUE(d.fLogic.OnOK());
        EXPECT_EQ(d.fRecord.timeUnit, 1) << unit;
        // Even a list that shows no row leaves no unit outside it.
        IntervalHost none(SetRadiationIntervalRecord{5.0, unit});
        // Row -1 is a list with nothing selected. OK still has to write a valid unit, as the
        // stored one would otherwise be kept or replaced by -1.
        none.fHost.UserSelectRow(RI::kTimeUnitComboID, -1);
        EXPECT_TRUE(none.fLogic.OnOK());
        EXPECT_EQ(none.fRecord.timeUnit, 1) << unit;
    }
}

// --- Temperature -------------------------------------------------------------------------

using TD = GSetTemperatureDlg;

// As with the count interval, the entry alone has a handler. The choice of units is read at OK,
// and that is when the lower limit of the unit is applied.
class TemperatureHost
{
public:
    explicit TemperatureHost(SetTemperatureRecord record) : fRecord(record)
    {
        fHost.Add(TD::kTemperatureEditID, Kind::kEntry);
        fHost.Add(TD::kUnitsComboID, Kind::kCombo);
        fHost.Add(kDialogOKControl, Kind::kButton);
        fHost.OnChange(TD::kTemperatureEditID, [this] { fLogic.OnTemperatureChanged(); });
        fLogic.Initialize(fHost.GetPlatformWindow(), &fRecord);
    }
    bool OKEnabled() { return fHost.Get(kDialogOKControl).enabled; }

    SetTemperatureRecord fRecord;
    HeadlessDialog fHost;
    GSetTemperatureDlg fLogic;
};

// A default record opens as 20 with row 0, Celsius.
TEST_F(TemperatureLogic, TheDefaultsShowTwentyCelsius)
{
    TemperatureHost d(SetTemperatureRecord{});
    EXPECT_EQ(d.fHost.Get(TD::kTemperatureEditID).text, L"20");
    EXPECT_EQ(d.fHost.Get(TD::kUnitsComboID).items,
              ShippedTexts({L"IDSX_SENSORMAP_UNITS_CELSIUS", L"IDSX_SENSORMAP_UNITS_FARENHEIT",
                            L"IDSX_SENSORMAP_UNITS_KELVIN"}));
    EXPECT_EQ(d.fHost.Get(TD::kUnitsComboID).ActiveItem(), S(L"IDSX_SENSORMAP_UNITS_CELSIUS"));
}

TEST_F(TemperatureLogic, EachUnitRefusesTemperaturesAtOrBelowItsWholeNumberAbsoluteZero)
{
    struct Case
    {
        const wchar_t* typed;
        int row;
        bool accepted;
    };
    // The limits are -273, -459 and 0 for rows 0, 1 and 2, and a temperature has to lie above its
    // limit. -300 shows that the row decides: it is refused in kelvin and accepted in Fahrenheit.
    const Case cases[] = {
        {L"-273", 0, false}, {L"-272.5", 0, true}, {L"-459", 1, false}, {L"-458", 1, true},
        {L"0", 2, false},    {L"0.5", 2, true},    {L"-300", 2, false}, {L"-300", 1, true},
        {L"1e6", 0, true},
    };
    for (const Case& c : cases)
    {
        TemperatureHost d(SetTemperatureRecord{});
        d.fHost.UserType(TD::kTemperatureEditID, c.typed);
        d.fHost.UserSelectRow(TD::kUnitsComboID, c.row);
        EXPECT_TRUE(d.OKEnabled()) << "only not-a-number disables OK";
        EXPECT_EQ(d.fLogic.OnOK(), c.accepted) << ConvertWideToUTF8(c.typed) << " in row " << c.row;
        // Number and unit are in the record after a refusal too, so a caller has to go by the
        // result of OnOK and not by the contents of the record.
        EXPECT_EQ(d.fRecord.temperature, ConvertStringToReal(c.typed)) << "never converted";
        EXPECT_EQ(d.fRecord.units, c.row);
    }
}

// 300 passes through kelvin and ends in Celsius without being converted, so the stored pair is 300
// with unit 0.
TEST_F(TemperatureLogic, TheNumberIsTakenInTheUnitChosenLast)
{
    TemperatureHost d(SetTemperatureRecord{});
    d.fHost.UserType(TD::kTemperatureEditID, L"300");
    d.fHost.UserSelectRow(TD::kUnitsComboID, 2);
    d.fHost.UserSelectRow(TD::kUnitsComboID, 0);
    EXPECT_EQ(d.fHost.Get(TD::kTemperatureEditID).text, L"300");
    EXPECT_TRUE(d.fLogic.OnOK());
    EXPECT_EQ(d.fRecord.temperature, 300.0);
    EXPECT_EQ(d.fRecord.units, 0);
}

// The list has rows 0 to 2, so a stored 5 falls back to row 0 and OK writes 0 over it. The
// temperature is kept as it is.
TEST_F(TemperatureLogic, AStoredUnitOutsideTheListOpensOnCelsius)
{
    TemperatureHost d(SetTemperatureRecord{20.0, 5});
    EXPECT_EQ(d.fHost.Get(TD::kUnitsComboID).activeRow, 0);
    EXPECT_TRUE(d.fLogic.OnOK());
    EXPECT_EQ(d.fRecord.units, 0);
    EXPECT_EQ(d.fRecord.temperature, 20.0);
    // A list that shows no row: Celsius and its limit all the same.
    TemperatureHost none(SetTemperatureRecord{-300.0, 5});
    none.fHost.UserSelectRow(TD::kUnitsComboID, -1);
    // -300 lies below the Celsius limit of -273 but above the Fahrenheit one, so the refusal shows
    // which limit is used when no row is selected. The unit is still corrected to 0.
    EXPECT_FALSE(none.fLogic.OnOK());
    EXPECT_EQ(none.fRecord.units, 0);
}

// An entry that gives no usable number switches the button off, and OnOK refuses it independently
// of the button. A number too large for a double, 1e999, is treated the same way.
TEST_F(TemperatureLogic, AnEmptyEntryOrLettersDisableOK)
{
    for (const wchar_t* typed : {L"", L"warm", L"1e999"})
    {
        TemperatureHost d(SetTemperatureRecord{});
        d.fHost.UserType(TD::kTemperatureEditID, typed);
        EXPECT_FALSE(d.OKEnabled()) << ConvertWideToUTF8(typed);
        EXPECT_FALSE(d.fLogic.OnOK());
    }
}
}   // namespace sensor_menu_dialog_logic
