// The "Calibrate" page of the calibration dialog: the reading rows by the
// equation, the candidate sensors and their scrolling, the value entries,
// the refusals, and live runs on the simulated USB sensor interface whose
// readings the run's 500 ms ticks show.
#include <gtest/gtest.h>

#include "core/data/GColumn.h"
#include "core/foundation/GStringTable.h"
#include "core/foundation/GTextUtils.h"
#include "core/sensors/GMBLDataCalibration.h"
#include "tests/gui_livecalibration/LivePageSupport.h"
#include "tests/support/GtkTestSupport.h"
#include "tests/usb/SimulatedInterfaceRun.h"

// Message boxes need the main window: the toolkit and the shipped support files.
testing::Environment* const gLivePageEnvironment = testing::AddGlobalTestEnvironment(new GtkSuiteEnvironment);

namespace live_page_tests
{
using namespace live_page_support;

// Fixture for what the page shows and refuses without any live readings; scripted sources are
// enough for that.
class LivePageShape : public LivePage
{
protected:
    // A sensor of the map's entry on a connected scripted source.
    GMBLSensor* ScriptedSensor(const cppstring& idName, ScriptedSource* source = nullptr, int32_t channel = 1)
    {
        // Without a source each call makes a new connected one, so two such sensors never share a
        // source. Tests that put several sensors on one source pass it along with different
        // channels.
        if (source == nullptr)
            source = AddConnectedSource();
        return AttachSensor(fCoordinator, idName, source->GetID(), channel);
    }
};

// Each case opens the page for a new sensor and compares the number of visible rows, the one-point
// check box and the idle state of the controls.
TEST_F(LivePageShape, TheReadingRowsFollowTheEquationAndOnePoint)
{
    struct Case
    {
        const wchar_t* idName;
        bool onePointDefault;
        int rows;
        bool onePointShown;
    };
    const Case cases[] = {
        {L"LGT", false, 2, false},   // linear
        {L"TMP", false, 3, false},   // Steinhart-Hart
        {L"PH", false, 2, true},     // one point offered, not ticked
        {L"PH", true, 1, true},      // one point by default
    };
    for (const Case& c : cases)
    {
        // Lives for one pass of the loop and stands before the sensor is attached. It alters only
        // the PH entry, so the LGT and TMP cases run with it unaffected.
        ScopedCatalogueChange change(L"PH", [&](SensorRecord* r) { r->SinglePointCalibrationDefault = c.onePointDefault; });
        Open(ScriptedSensor(c.idName));
        EXPECT_EQ(ShownReadingRows(), c.rows) << ConvertWideToUTF8(c.idName);
        EXPECT_EQ(Visible(P::kOnePointCheckID), c.onePointShown);
        // Goes over all rows, hidden ones included, since a hidden row must not be left enabled
        // either.
        for (int r = 0; r < P::kReadingRowCount; ++r)
        {
            EXPECT_FALSE(Enabled(P::kValueEdit0ID + r)) << "idle rows are disabled";
            EXPECT_FALSE(Enabled(P::kKeep0ID + r));
        }
        EXPECT_FALSE(Enabled(P::kUnitsEditID));
        EXPECT_EQ(Text(P::kCalibrateNowButtonID), S(L"IDSX_CALIBRATE_NOW"));
        // Ticking one point afterwards leaves one row; unticking gives back the equation's.
        if (c.onePointShown)
        {
            Click(P::kOnePointCheckID);
            // The click toggles the box: the case that starts with 2 rows goes to 1, and the one
            // that starts with 1 goes to the 2 rows of the linear equation.
            EXPECT_EQ(ShownReadingRows(), c.onePointDefault ? 2 : 1);
        }
        // Otherwise the PH sensor of the third case would still be connected in the fourth and
        // could turn up as a second candidate.
        fCoordinator->DeleteAllSensors();
    }
}

// Puts one matching sensor beside three that each miss a single condition: a source without a
// device, another kind of sensor, and other units.
TEST_F(LivePageShape, OnlyConnectedSensorsOfTheSameKindAndUnitsAreOffered)
{
    ScriptedSource* first = AddConnectedSource();
    ScriptedSource* second = AddConnectedSource();
    ScriptedSource* unplugged = AddConnectedSource(false);
    GMBLSensor* sensor = ScriptedSensor(L"LGT", first, 1);
    GMBLSensor* same = ScriptedSensor(L"LGT", second, 1);
    ScriptedSensor(L"LGT", unplugged, 1);
    ScriptedSensor(L"TMP", second, 2);
    GMBLSensor* otherUnits = ScriptedSensor(L"LGT", second, 3);
    CalibrationRecord footCandles;
    ASSERT_TRUE(otherUnits->GetCalibrationRecord(&footCandles));
    footCandles.PrettyUnits = L"fc";
    // The units compared are those of the sensor's present calibration, so a calibration with
    // changed display units is set; the map entry stays as it is.
    otherUnits->SetCalibration(GMBLDataCalibration::CreateCalibration(footCandles, otherUnits));
    ASSERT_EQ(otherUnits->GetUnits(), L"fc");

    Open(sensor);
    // The dialog's sensor comes first and is the only one ticked at the start.
    ASSERT_EQ(fPanel->GetCandidateSensors(), (std::vector<GMBLSensor*>{sensor, same}));
    EXPECT_EQ(fPanel->GetSensorTicked(), (std::vector<bool>{true, false}));
    // The second source is listed although its candidate is not ticked.
    EXPECT_EQ(fPanel->GetLiveSources(), (std::vector<GMBLSource*>{first, second}));
    EXPECT_EQ(Text(P::kSensorCheck0ID), sensor->GetNameWithSourcePrefix(true, false));
    EXPECT_EQ(Text(P::kSensorCheck0ID + 1), same->GetNameWithSourcePrefix(true, false));
    EXPECT_TRUE(fHost.Get(P::kSensorCheck0ID).active);
    EXPECT_FALSE(Visible(P::kSensorCheck0ID + 2));
    EXPECT_FALSE(Visible(P::kScrollBarID));
    EXPECT_FALSE(Visible(P::kReadoutLabel0ID)) << "no readouts while idle";
    EXPECT_EQ(Text(P::kSensorNameLabelID), sensor->GetNameWithSourcePrefix(true, false));
    EXPECT_EQ(Text(P::kUnitsEditID), L"lx");
    EXPECT_EQ(Text(P::kValueUnits0ID), L"(lx)");

    // Unticking the only ticked candidate leaves nothing to calibrate.
    EXPECT_TRUE(Enabled(P::kCalibrateNowButtonID));
    Click(P::kSensorCheck0ID);
    EXPECT_FALSE(Enabled(P::kCalibrateNowButtonID));
    // Any ticked candidate in view will do; it need not be the dialog's sensor.
    Click(P::kSensorCheck0ID + 1);
    EXPECT_TRUE(Enabled(P::kCalibrateNowButtonID));
}

// Five candidates are one more than the four sensor rows, so the scroll bar appears and a tick can
// lie outside the view.
TEST_F(LivePageShape, FiveCandidatesScrollAndCalibrateNowNeedsATickedOneInView)
{
    std::vector<GMBLSensor*> sensors;
    for (int i = 0; i < 5; ++i)
        sensors.push_back(ScriptedSensor(L"LGT", AddConnectedSource(), 1));
    Open(sensors[0]);
    ASSERT_EQ(fPanel->GetCandidateSensors().size(), 5u);
    EXPECT_TRUE(Visible(P::kScrollBarID));
    int low = 0, high = 0, page = 0;
    OSGetScrollRange(fHost.GetPlatformWindow(), P::kScrollBarID, &low, &high, &page);
    EXPECT_EQ(low, 0);
    // The upper end is the index of the last candidate, 5 - 1 = 4, and a page is the four rows in
    // view.
    EXPECT_EQ(high, 4);
    EXPECT_EQ(page, 4);

    // The dialog's sensor unticked, the fifth ticked: out of view at first.
    Click(P::kSensorCheck0ID);
    // At position 1 the rows show candidates 1 to 4, so row r stands for candidate r + 1.
    fHost.UserScroll(P::kScrollBarID, 1);
    EXPECT_EQ(fPanel->GetFirstShownRow(), 1);
    for (int r = 0; r < 4; ++r)
        EXPECT_EQ(Text(P::kSensorCheck0ID + r), sensors[size_t(r + 1)]->GetNameWithSourcePrefix(true, false));
    // Candidate 0 was the only ticked one and has just been unticked, so nothing is ticked at all.
    EXPECT_FALSE(Enabled(P::kCalibrateNowButtonID));
    // Row 3 at scroll position 1 is candidate 3 + 1 = 4.
    Click(P::kSensorCheck0ID + 3);
    EXPECT_TRUE(fPanel->GetSensorTicked()[4]);
    EXPECT_TRUE(Enabled(P::kCalibrateNowButtonID));
    fHost.UserScroll(P::kScrollBarID, 0);
    EXPECT_FALSE(Enabled(P::kCalibrateNowButtonID)) << "the ticked candidate scrolled out of view";
    // The check boxes are refilled from the candidates on scrolling: row 0 shows candidate 0
    // again, which was unticked before the scroll.
    EXPECT_FALSE(fHost.Get(P::kSensorCheck0ID).active);
}

// A choice in the combo must reach the record, the units entry and the units label beside the
// reading rows.
TEST_F(LivePageShape, ChoosingAnotherCalibrationSetsTheUnitsAndTheRecord)
{
    GMBLSensor* sensor = ScriptedSensor(L"TMP");
    Open(sensor);
    const HeadlessDialog::Control& combo = fHost.Get(P::kCalibrationComboID);
    // With equal sizes no entry is left out, which lets the list index found below serve as the
    // combo row.
    ASSERT_EQ(combo.items.size(), fRecord.calibrations.size());
    EXPECT_EQ(combo.activeRow, fRecord.currentCalibration);
    int fahrenheit = -1;
    for (size_t i = 0; i < fRecord.calibrations.size(); ++i)
        if (fRecord.calibrations[i].Units == L"F")
            fahrenheit = int(i);
    ASSERT_GE(fahrenheit, 0);
    fHost.UserSelectRow(P::kCalibrationComboID, fahrenheit);
    EXPECT_EQ(fRecord.currentCalibration, fahrenheit);
    EXPECT_TRUE(fRecord.calibrationChanged);
    EXPECT_EQ(Text(P::kUnitsEditID), fRecord.calibrations[size_t(fahrenheit)].PrettyUnits);
    // Row 2 is the last of the three rows this sensor shows, so the new units have to reach every
    // row down to it.
    EXPECT_EQ(Text(P::kValueUnits0ID + 2), EncloseInParentheses(fRecord.calibrations[size_t(fahrenheit)].PrettyUnits));
}

// Combo rows are not list indices: an entry of another auto-ID number is
// left out of the list, and a choice stores the entry's own index.
TEST_F(LivePageShape, ARowStoresItsEntrysIndexAndNoChoiceIsLegal)
{
    GMBLSensor* sensor = ScriptedSensor(L"TMP");
    Open(sensor);
    CalibrationRecord foreign = fRecord.calibrations.front();
    foreign.IDName = L"OTHER_ID";
    // An entry is foreign when its number is neither 0 nor the sensor's own.
    foreign.IDValue = kTemperatureAutoID + 1;
    // Placed at the front, so that from here on every row is one less than its list index; at the
    // end the shift would not show.
    fRecord.calibrations.insert(fRecord.calibrations.begin(), foreign);
    fRecord.currentCalibration = -1;
    // Showing the page again fills the combo from the changed record.
    fPanel->SetControls();
    const HeadlessDialog::Control& combo = fHost.Get(P::kCalibrationComboID);
    ASSERT_EQ(combo.items.size(), fRecord.calibrations.size() - 1);
    EXPECT_EQ(combo.activeRow, -1) << "no selection for -1";
    // Filling the combo must not count as a choice by the person.
    EXPECT_FALSE(fRecord.calibrationChanged);
    fHost.UserSelectRow(P::kCalibrationComboID, 0);
    EXPECT_EQ(fRecord.currentCalibration, 1) << "row 0 is the entry after the foreign one";
    EXPECT_TRUE(fRecord.calibrationChanged);

    // An index past the list shows no choice either, with a trace.
    TraceCapture trace;
    // The combo reference stays bound to the host's control, so it shows the state after the page
    // is filled again.
    fRecord.currentCalibration = 99;
    fPanel->SetControls();
    EXPECT_EQ(combo.activeRow, -1);
    // The capture started before the page was shown again, so it holds the trace of that call.
    EXPECT_NE(trace.Text().find(L"not in the list"), cppstring::npos);
}

// Four equation types, a sensor without user calibration and a sensor without any calibration must
// all end in the same message, with nothing of a run started.
TEST_F(LivePageShape, SensorsThatCannotBeCalibratedLiveAreRefused)
{
    struct Case
    {
        const char* what;
        int32_t equationType;   // -1: no calibration
        bool userCalibration;
    };
    const Case cases[] = {
        {"motion", 13, true}, {"rotary", 14, true}, {"heat pulser", 15, true}, {"drop counter", 16, true},
        {"no user calibration", 1, false}, {"no calibration", -1, true},
    };
    for (const Case& c : cases)
    {
        GMBLSensor* sensor = ScriptedSensor(L"LGT");
        sensor->sensorRecord.UserCalibrationSupported = c.userCalibration;
        CalibrationRecord record;
        ASSERT_TRUE(sensor->GetCalibrationRecord(&record));
        record.EquationType = c.equationType;
        // The equation type -1 stands for no calibration, so a null pointer is set. This is done
        // before Open, which reads the sensor's calibration.
        sensor->SetCalibration(c.equationType < 0 ? nullptr : GMBLDataCalibration::CreateCalibration(record, sensor));
        Open(sensor);
        // Boxes from earlier passes stay in the list, so each pass counts from its own start.
        const size_t before = fDialogs.Shown().size();
        const int32_t awake = KeepAwake();
        Click(P::kCalibrateNowButtonID);
        ASSERT_EQ(fDialogs.Shown().size(), before + 1) << c.what;
        EXPECT_EQ(fDialogs.Shown().back().text, S(L"IDSX_LIVE_CALIBRATION_NOT_SUPPORTED")) << c.what;
        EXPECT_FALSE(fPanel->IsCalibrating());
        EXPECT_FALSE(fPanel->GetLiveTimer().IsRunning());
        // A refusal must not leave a hold on the keep-awake count behind, just as it must not
        // leave the timer running.
        EXPECT_EQ(KeepAwake(), awake);
        EXPECT_EQ(Text(P::kCalibrateNowButtonID), S(L"IDSX_CALIBRATE_NOW"));
        fCoordinator->DeleteAllSensors();
    }
}

// The dialog's sensor may itself sit on a source without a device. The button still answers then,
// and the click gives exactly one message instead of a run.
TEST_F(LivePageShape, ASourceWithoutOpenDeviceIsRefused)
{
    GMBLSensor* sensor = ScriptedSensor(L"LGT", AddConnectedSource(false));
    Open(sensor);
    Click(P::kCalibrateNowButtonID);
    EXPECT_EQ(Messages(), std::vector<cppstring>{S(L"IDSX_CALIBRATION_NEEDS_OPEN_NON_COLLECTING_SOURCE")});
    EXPECT_FALSE(fPanel->IsCalibrating());
}

// --- Live runs on the simulated interface ---------------------------------------------------------

class LivePageRun : public LivePage
{
protected:
    // The light sensor on interface 1 at 1 V, connected, its page shown.
    GMBLSensor* OpenLight()
    {
        Plug(1, kLightAutoID, 1.0);
        Connect();
        GMBLSensor* sensor = InterfaceSensor(1);
        // Not a fatal assertion, since those work only in functions that return void. Callers get
        // the null pointer and assert on it themselves.
        EXPECT_NE(sensor, nullptr);
        if (sensor != nullptr)
            Open(sensor);
        return sensor;
    }
    // Readings at 1 V and 3 V with the values typed.
    void TwoPointRun(const cppstring& low, const cppstring& high, int n = 1)
    {
        SetVolts(n, 1.0);
        Click(P::kCalibrateNowButtonID);
        ASSERT_TRUE(fPanel->IsCalibrating());
        ASSERT_TRUE(TickUntilReading(0, 1.0));
        Keep(0, low);
        SetVolts(n, 3.0);
        ASSERT_TRUE(TickUntilReading(0, 3.0));
        Keep(1, high);
    }
    // Tells by a count whether a run made exactly one session entry.
    int SessionEntries() const
    {
        int n = 0;
        for (const CalibrationRecord& record : fRecord.calibrations)
            n += record.IDName == P::kSessionCalibrationName ? 1 : 0;
        return n;
    }
};

// Follows one run from the click to the first kept reading and checks at each stage which controls
// are enabled, where the focus is and which button is the default.
TEST_F(LivePageRun, TicksEvery500MillisecondsShowTheRawReadingInVolts)
{
    GMBLSensor* sensor = OpenLight();
    ASSERT_NE(sensor, nullptr);
    const int32_t awake = KeepAwake();
    Click(P::kCalibrateNowButtonID);
    ASSERT_TRUE(fPanel->IsCalibrating());
    EXPECT_EQ(fPanel->GetLiveTimer().GetInterval(), 500);
    EXPECT_EQ(fPanel->GetLiveTimer().GetTarget(), &fPanel->GetTimerTarget());
    EXPECT_EQ(fPanel->GetLiveTimer().GetMessage(), 55);
    // A run takes one hold on the keep-awake count; the tests that end a run check that it is
    // given back.
    EXPECT_EQ(KeepAwake(), awake + 1);
    EXPECT_TRUE(InterfaceSource(1)->AreLiveReadoutsRunning());
    EXPECT_EQ(Text(P::kCalibrateNowButtonID), S(L"IDSX_CANCEL_CALIBRATION"));
    // The calibration, the one-point choice and the ticked sensors are locked for the length of
    // the run.
    EXPECT_FALSE(Enabled(P::kCalibrationComboID));
    EXPECT_FALSE(Enabled(P::kOnePointCheckID));
    EXPECT_FALSE(Enabled(P::kSensorCheck0ID));
    EXPECT_TRUE(Enabled(P::kUnitsEditID)) << "a two-point run may type its units";
    EXPECT_TRUE(Enabled(P::kValueEdit0ID));
    // Rows open one after the other: row 1 stays disabled until row 0 has been kept.
    EXPECT_FALSE(Enabled(P::kValueEdit0ID + 1));
    EXPECT_EQ(fHost.focused, P::kValueEdit0ID);

    SetVolts(1, 1.25);
    ASSERT_TRUE(TickUntilReading(0, 1.25));
    EXPECT_TRUE(Visible(P::kReadoutLabel0ID));
    EXPECT_EQ(Text(P::kReadoutLabel0ID), ConvertRealToDisplayString(fPanel->GetRawValues()[0], 2, true) + L" " +
                                             S(L"IDSX_SENSORMAP_UNITS_VOLTS"));
    // The wait accepts 1.249 to 1.251, and with two decimals all of these read 1.25, so the exact
    // text can be expected.
    EXPECT_EQ(Text(P::kReadoutLabel0ID), L"1.25 " + S(L"IDSX_SENSORMAP_UNITS_VOLTS"));

    // Letters or nothing keep Keep disabled; a number enables it as the default.
    for (const wchar_t* text : {L"abc", L"", L"1e999"})
    {
        // 1e999 is written as a number but is too large for a double, so it is refused like
        // letters.
        Type(P::kValueEdit0ID, text);
        EXPECT_FALSE(Enabled(P::kKeep0ID)) << ConvertWideToUTF8(text);
    }
    Type(P::kValueEdit0ID, L"12.5");
    EXPECT_TRUE(Enabled(P::kKeep0ID));
    EXPECT_EQ(fHost.defaultButton, P::kKeep0ID);
    Click(P::kKeep0ID);
    ASSERT_EQ(fPanel->GetReadings()[0].size(), 1u);
    EXPECT_NEAR(fPanel->GetReadings()[0][0].raw, 1.25, 0.01);
    // 12.5 is exact in binary, so plain equality holds for the typed value, while the raw reading
    // needs a tolerance.
    EXPECT_EQ(fPanel->GetReadings()[0][0].value, 12.5);
    EXPECT_FALSE(Enabled(P::kValueEdit0ID));
    EXPECT_TRUE(Enabled(P::kValueEdit0ID + 1));
    EXPECT_EQ(fHost.focused, P::kValueEdit0ID + 1);
    // The default moves back to the run's button, because the entry of the next row is still empty
    // and its Keep is disabled.
    EXPECT_EQ(fHost.defaultButton, P::kCalibrateNowButtonID);
}

// The button that starts a run also cancels it. Units and a value are typed first, so that there
// is something to undo.
TEST_F(LivePageRun, CancellingPutsBackTheUnitsAndClearsTheEntries)
{
    ASSERT_NE(OpenLight(), nullptr);
    const int32_t awake = KeepAwake();
    Click(P::kCalibrateNowButtonID);
    Type(P::kUnitsEditID, L"fc");
    // Typed units appear in the labels at once, also for a row that is not open yet.
    EXPECT_EQ(Text(P::kValueUnits0ID + 1), L"(fc)");
    Type(P::kValueEdit0ID, L"4");
    Click(P::kCalibrateNowButtonID);
    EXPECT_FALSE(fPanel->IsCalibrating());
    EXPECT_FALSE(fPanel->GetLiveTimer().IsRunning());
    EXPECT_FALSE(InterfaceSource(1)->AreLiveReadoutsRunning());
    EXPECT_EQ(KeepAwake(), awake);
    EXPECT_EQ(Text(P::kUnitsEditID), L"lx");
    EXPECT_EQ(Text(P::kValueUnits0ID), L"(lx)");
    for (int r = 0; r < P::kReadingRowCount; ++r)
        EXPECT_EQ(Text(P::kValueEdit0ID + r), L"");
    EXPECT_FALSE(Enabled(P::kUnitsEditID));
    EXPECT_TRUE(Enabled(P::kCalibrationComboID));
    EXPECT_EQ(Text(P::kCalibrateNowButtonID), S(L"IDSX_CALIBRATE_NOW"));
    // A cancelled run counts as no change, so the record's flag stays down.
    EXPECT_FALSE(fRecord.calibrationChanged);
}

// The signal stays at 1 V for both readings, so two different values share one raw reading and no
// line can be fitted through them.
TEST_F(LivePageRun, TwoEqualRawReadingsAreRefusedByTheCheckAndTheRunCancelled)
{
    GMBLSensor* sensor = OpenLight();
    ASSERT_NE(sensor, nullptr);
    const size_t calibrations = fRecord.calibrations.size();
    Click(P::kCalibrateNowButtonID);
    ASSERT_TRUE(TickUntilReading(0, 1.0));
    Keep(0, L"10");
    // No tick comes between the two Keeps, so the second takes the very raw value of the first.
    Keep(1, L"30");
    // The readings outlast the cancelled run, so the sensor can be asked for the same message that
    // the page showed.
    const cppstring expected = sensor->CheckCalibrationPoints(fPanel->GetReadings()[0]);
    ASSERT_FALSE(expected.empty());
    EXPECT_EQ(Messages(), std::vector<cppstring>{expected});
    // Only the first 20 characters are looked up in the string table's text; the rest of the
    // message is not compared with it.
    EXPECT_NE(S(L"IDSX_CALIBRATION_ERROR_EQUAL_VALUES").find(expected.substr(0, 20)), cppstring::npos);
    EXPECT_FALSE(fPanel->IsCalibrating());
    EXPECT_EQ(fRecord.calibrations.size(), calibrations);
    EXPECT_FALSE(fRecord.calibrationChanged);
    EXPECT_EQ(fHost.defaultButton, P::kCalibrateNowButtonID);
}

TEST_F(LivePageRun, ACollectingSourceIsRefused)
{
    Plug(1, kLightAutoID, 1.0);
    SimulatedInterfaceRun run(*fClock, InterfacePath(1));
    // Here the helper connects the interface instead of the fixture's Connect, because the source
    // has to be collecting when the page opens.
    ASSERT_TRUE(run.Connect());
    ASSERT_TRUE(run.Collect());
    Open(InterfaceSensor(1));
    Click(P::kCalibrateNowButtonID);
    EXPECT_EQ(Messages(), std::vector<cppstring>{S(L"IDSX_CALIBRATION_NEEDS_OPEN_NON_COLLECTING_SOURCE")});
    EXPECT_FALSE(fPanel->IsCalibrating());
    // Ends the collection before the fixture's destructor deletes the sensors and sources.
    run.Stop();
}

// Both filling the page and reading it back while a run is on must stop the timer and give back
// the hold on the keep-awake count.
TEST_F(LivePageRun, ShowingThePageAgainStopsTheRunFirst)
{
    ASSERT_NE(OpenLight(), nullptr);
    const int32_t awake = KeepAwake();
    Click(P::kCalibrateNowButtonID);
    ASSERT_TRUE(fPanel->GetLiveTimer().IsRunning());
    fPanel->SetControls();
    EXPECT_FALSE(fPanel->IsCalibrating());
    EXPECT_FALSE(fPanel->GetLiveTimer().IsRunning());
    EXPECT_FALSE(InterfaceSource(1)->AreLiveReadoutsRunning());
    // A run that was only forgotten and not stopped would leave the count one higher here.
    EXPECT_EQ(KeepAwake(), awake);
    // Reading the page back stops a run as well.
    Click(P::kCalibrateNowButtonID);
    fPanel->GetControls();
    EXPECT_FALSE(fPanel->GetLiveTimer().IsRunning());
    EXPECT_EQ(KeepAwake(), awake);
}

// With a single point the fit has one free coefficient, so the slope is kept and only the
// intercept moves.
TEST_F(LivePageRun, OnePointKeepsTheUnitsAndTheFirstKeepCompletes)
{
    // Set before the interface is scanned, since the scan is what creates the sensor.
    ScopedCatalogueChange change(L"PH", [](SensorRecord* r) { r->SinglePointCalibrationDefault = true; });
    Plug(1, kPHAutoID, 2.0);
    Connect();
    GMBLSensor* sensor = InterfaceSensor(1);
    ASSERT_NE(sensor, nullptr);
    Open(sensor);
    const std::vector<double> before = sensor->GetCalibrationCoefficients();
    ASSERT_EQ(ShownReadingRows(), 1);
    Click(P::kCalibrateNowButtonID);
    // A two-point run leaves this entry enabled. With one point the slope is carried over, and it
    // belongs to the old units.
    EXPECT_FALSE(Enabled(P::kUnitsEditID));
    ASSERT_TRUE(TickUntilReading(0, 2.0));
    Keep(0, L"7");
    EXPECT_FALSE(fPanel->IsCalibrating());
    ASSERT_EQ(SessionEntries(), 1);
    // The run selects its new entry, so the current index leads to it; the name check confirms
    // this.
    const CalibrationRecord& made = fRecord.calibrations[size_t(fRecord.currentCalibration)];
    EXPECT_EQ(made.IDName, P::kSessionCalibrationName);
    ASSERT_EQ(made.Coefficients.size(), 2u);
    // Exact equality is meant, as the slope is taken over and not computed again.
    EXPECT_EQ(made.Coefficients[1], before[1]) << "a one-point fit keeps the slope";
    // The new line has to pass through the kept point: with slope m and a reading of 2 V the
    // intercept is 7 - 2m. The raw value actually read is used in place of 2.0, which allows the
    // tight tolerance.
    EXPECT_NEAR(made.Coefficients[0] + made.Coefficients[1] * fPanel->GetRawValues()[0], 7.0, 1e-9);
    // The sensor itself still has its old coefficients; the result is only in the dialog's record.
    EXPECT_EQ(sensor->GetCalibrationCoefficients(), before);
}
}   // namespace live_page_tests
