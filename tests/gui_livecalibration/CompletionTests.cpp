// Completing a live calibration: the fitted "___Session___" entry of the
// dialog's sensor, the pairs of the other ticked sensors, a failed fit, the
// thermistor's temperature units and typed units that name a calibration of
// the sensor map.  Readings come from simulated USB sensor interfaces.
#include <gtest/gtest.h>

#include "core/foundation/GStringTable.h"
#include "core/sensors/GMBLDataCalibration.h"
#include "tests/gui_livecalibration/LivePageSupport.h"

namespace live_completion_tests
{
using namespace live_page_support;

// Fixture for whole runs on plugged light sensors. OpenLights comes first, then a run, then the
// checks on fRecord. A fatal assertion inside one of these void helpers leaves only that helper,
// so tests check their own preconditions again before they index anything.
class LiveCompletion : public LivePage
{
protected:
    // Light sensors on interfaces 1..count, connected; the page shown for
    // the first.
    void OpenLights(int count)
    {
        // All interfaces are plugged before the one scan in Connect, which connects what it finds
        // at that moment.
        for (int n = 1; n <= count; ++n)
            Plug(n, kLightAutoID, 1.0);
        Connect();
        for (int n = 1; n <= count; ++n)
            ASSERT_NE(InterfaceSensor(n), nullptr) << n;
        Open(InterfaceSensor(1));
        // ReadAt takes the number of candidates as the number of interfaces, so the two must agree
        // here.
        ASSERT_EQ(fPanel->GetCandidateSensors().size(), size_t(count));
    }
    // Every candidate's interface at the volts; ticks until the ticked ones read them.
    void ReadAt(double volts)
    {
        const std::vector<GMBLSensor*>& candidates = fPanel->GetCandidateSensors();
        for (int n = 1; n <= int(candidates.size()); ++n)
            SetVolts(n, volts);
        for (size_t i = 0; i < candidates.size(); ++i)
        {
            // An unticked candidate gets the signal too but is not waited for. For a ticked one
            // the wait is needed because Keep stores the raw value last read; without it the row
            // would get the previous voltage.
            if (fPanel->GetSensorTicked()[i])
            {
                ASSERT_TRUE(TickUntilReading(i, volts)) << i;
            }
        }
    }
    // A run with one reading per (volts, value) pair.
    void Run(const std::vector<std::pair<double, cppstring>>& points)
    {
        Click(P::kCalibrateNowButtonID);
        ASSERT_TRUE(fPanel->IsCalibrating());
        // The index of a point is also its reading row. The last Keep ends the run, so there must
        // be as many points as the equation has rows; with fewer, the check after the loop fails.
        for (size_t r = 0; r < points.size(); ++r)
        {
            ReadAt(points[r].first);
            Keep(int(r), points[r].second);
        }
        EXPECT_FALSE(fPanel->IsCalibrating());
    }
    // With the default values the line through (1 V, 10) and (3 V, 30) has slope 20 / 2 = 10 and
    // intercept 10 - 10 * 1 = 0.
    void TwoPointRun(const cppstring& low = L"10", const cppstring& high = L"30")
    {
        Run({{1.0, low}, {3.0, high}});
    }
    // Gives the index of the first session entry or -1. Callers check for -1 before they cast the
    // result to size_t.
    int SessionIndex() const
    {
        for (size_t i = 0; i < fRecord.calibrations.size(); ++i)
            if (fRecord.calibrations[i].IDName == P::kSessionCalibrationName)
                return int(i);
        return -1;
    }
    // Counts all session entries, so a second run that appended instead of replacing would show as
    // 2.
    int SessionCount() const
    {
        int n = 0;
        for (const CalibrationRecord& record : fRecord.calibrations)
            n += record.IDName == P::kSessionCalibrationName ? 1 : 0;
        return n;
    }
    // k0 is the intercept and k1 the slope. TickUntilReading accepts a raw value up to 0.001 V
    // off; over a span of 2 V that moves a slope of 10 by about 0.01 and the intercept by about
    // 0.02, hence the two tolerances.
    static void ExpectLine(const CalibrationRecord& record, double k0, double k1)
    {
        ASSERT_EQ(record.Coefficients.size(), 2u);
        EXPECT_NEAR(record.Coefficients[0], k0, 0.02);
        EXPECT_NEAR(record.Coefficients[1], k1, 0.01);
    }
};

// Takes the sensor's coefficients, the keep-awake count and the list size before the run and
// compares them afterwards, so that both the new entry and the things that must not change are
// covered.
TEST_F(LiveCompletion, TwoReadingsGiveTheSessionEntryAndTheSensorKeepsItsOwn)
{
    OpenLights(1);
    GMBLSensor* sensor = InterfaceSensor(1);
    const std::vector<double> own = sensor->GetCalibrationCoefficients();
    const int32_t awake = KeepAwake();
    const size_t before = fRecord.calibrations.size();
    TwoPointRun();
    ASSERT_EQ(fRecord.calibrations.size(), before + 1);
    const int session = SessionIndex();
    ASSERT_GE(session, 0);
    EXPECT_EQ(fRecord.currentCalibration, session);
    EXPECT_TRUE(fRecord.calibrationChanged);
    // This refers into the vector that the second run changes, so the entry is looked up again
    // after that run instead of being read through this name.
    const CalibrationRecord& made = fRecord.calibrations[size_t(session)];
    ExpectLine(made, 0.0, 10.0);
    EXPECT_EQ(made.StorageLocation, kCalibrationUnsaved);
    EXPECT_EQ(made.Units, L"lx");
    EXPECT_EQ(made.PrettyUnits, L"lx");
    EXPECT_EQ(sensor->GetCalibrationCoefficients(), own) << "the sensor changes only on OK";
    EXPECT_TRUE(fRecord.otherSensors.empty());
    // The run is over: the combo lists and selects the new entry, the page is idle.
    EXPECT_FALSE(fPanel->GetLiveTimer().IsRunning());
    EXPECT_FALSE(InterfaceSource(1)->AreLiveReadoutsRunning());
    // The run's hold on the keep-awake count is given back, whatever the count was before.
    EXPECT_EQ(KeepAwake(), awake);
    const HeadlessDialog::Control& combo = fHost.Get(P::kCalibrationComboID);
    EXPECT_EQ(combo.items.size(), fRecord.calibrations.size());
    // Row and list index agree here because no entry of the list is left out of the combo, as the
    // equal sizes above show.
    EXPECT_EQ(combo.activeRow, session);
    EXPECT_EQ(fHost.focused, P::kCalibrateNowButtonID);
    EXPECT_TRUE(Enabled(P::kCalibrationComboID));

    // A second run replaces the entry.
    TwoPointRun(L"5", L"25");
    EXPECT_EQ(SessionCount(), 1);
    EXPECT_EQ(fRecord.calibrations.size(), before + 1);
    // The line through (1 V, 5) and (3 V, 25) has slope 20 / 2 = 10 and intercept 5 - 10 = -5, so
    // the old entry with intercept 0 cannot pass for the new one.
    ExpectLine(fRecord.calibrations[size_t(SessionIndex())], -5.0, 10.0);
    EXPECT_EQ(fRecord.currentCalibration, SessionIndex());
}

// The result for a sensor other than the dialog's goes to otherSensors and otherCalibrations,
// which are parallel: the same index in both makes one pair. The dialog's own list and choice stay
// untouched.
TEST_F(LiveCompletion, OnlyAnotherSensorTickedAddsOnePairAndLeavesTheChoice)
{
    OpenLights(2);
    Click(P::kSensorCheck0ID);       // the dialog's sensor off
    Click(P::kSensorCheck0ID + 1);   // the other on
    const int32_t current = fRecord.currentCalibration;
    const size_t before = fRecord.calibrations.size();
    TwoPointRun();
    EXPECT_EQ(fRecord.currentCalibration, current);
    EXPECT_FALSE(fRecord.calibrationChanged);
    EXPECT_EQ(fRecord.calibrations.size(), before);
    ASSERT_EQ(fRecord.otherSensors, std::vector<GMBLSensor*>{InterfaceSensor(2)});
    ASSERT_EQ(fRecord.otherCalibrations.size(), 1u);
    EXPECT_EQ(fRecord.otherCalibrations[0].IDName, P::kSessionCalibrationName);
    ExpectLine(fRecord.otherCalibrations[0], 0.0, 10.0);
    // The outer index of the readings is the candidate. ReadAt gave interface 1 the same voltages,
    // so the list is empty because of the missing tick and not for lack of a signal.
    EXPECT_TRUE(fPanel->GetReadings()[0].empty()) << "an unticked candidate takes no points";
}

// A fit that fails after the check: the typed units name a thermistor
// calibration in the second sensor's map entry, whose fit needs three
// points.  Its pair of this run is taken back; the pair of the earlier run
// and the dialog's sensor's new entry stay.
TEST_F(LiveCompletion, AFailedFitKeepsTheEarlierRunsPairs)
{
    OpenLights(2);
    // The dialog's sensor is ticked from the start, so both sensors take part in the two runs.
    Click(P::kSensorCheck0ID + 1);
    TwoPointRun();
    ASSERT_EQ(fRecord.otherSensors.size(), 1u);
    // A copy, because the second run works on the same vector.
    const CalibrationRecord earlier = fRecord.otherCalibrations[0];

    CalibrationRecord thermistor;
    // The sensor's present linear record serves as a template; only the names, units, equation
    // type and storage location are changed.
    ASSERT_TRUE(InterfaceSensor(2)->GetCalibrationRecord(&thermistor));
    thermistor.IDName = L"LGT_THERMISTOR";
    thermistor.PrettyUnits = thermistor.Units = L"tc";
    thermistor.EquationType = 12;
    thermistor.StorageLocation = kCalibrationSensorMap;
    // Only the second sensor's map entry gets the "tc" calibration. The first sensor finds no
    // match for these units and keeps its linear equation, which two points satisfy.
    InterfaceSensor(2)->sensorRecord.Calibrations.push_back(thermistor);
    const std::vector<double> own = InterfaceSensor(2)->GetCalibrationCoefficients();

    Click(P::kCalibrateNowButtonID);
    // The units entry is enabled only while a run is on, so the text is typed after the click.
    Type(P::kUnitsEditID, L"tc");
    ReadAt(1.0);
    Keep(0, L"10");
    ReadAt(3.0);
    // The rows follow the dialog's linear sensor, so this second Keep already ends the run, and
    // the three-point equation of the other sensor gets only two points.
    Keep(1, L"30");
    // The list holds the boxes of both runs, so this also shows that the first run raised none.
    EXPECT_EQ(Messages(), std::vector<cppstring>{S(L"IDSX_INVALID_CALIBRATION")});
    ASSERT_EQ(fRecord.otherSensors.size(), 1u) << "only this run's pair is taken back";
    EXPECT_EQ(fRecord.otherCalibrations[0].Coefficients, earlier.Coefficients);
    EXPECT_EQ(InterfaceSensor(2)->GetCalibrationCoefficients(), own);
    const int session = SessionIndex();
    ASSERT_GE(session, 0) << "the dialog's sensor's entry of this run stays";
    EXPECT_EQ(fRecord.calibrations[size_t(session)].Units, L"tc");
    EXPECT_EQ(fRecord.currentCalibration, session);
    EXPECT_FALSE(fPanel->IsCalibrating());
}

// Here the three-point equation belongs to the dialog's own sensor, so the failed fit must add no
// session entry and leave the choice and the changed flag alone.
TEST_F(LiveCompletion, AFailedFitOfTheDialogsSensorLeavesTheListAsItWas)
{
    OpenLights(1);
    CalibrationRecord thermistor;
    ASSERT_TRUE(InterfaceSensor(1)->GetCalibrationRecord(&thermistor));
    thermistor.IDName = L"LGT_THERMISTOR";
    thermistor.PrettyUnits = thermistor.Units = L"tc";
    thermistor.EquationType = 12;
    thermistor.StorageLocation = kCalibrationSensorMap;
    InterfaceSensor(1)->sensorRecord.Calibrations.push_back(thermistor);
    const std::vector<CalibrationRecord> list = fRecord.calibrations;
    const int32_t current = fRecord.currentCalibration;

    Click(P::kCalibrateNowButtonID);
    Type(P::kUnitsEditID, L"tc");
    ReadAt(1.0);
    Keep(0, L"10");
    ReadAt(3.0);
    Keep(1, L"30");
    EXPECT_EQ(Messages(), std::vector<cppstring>{S(L"IDSX_INVALID_CALIBRATION")});
    EXPECT_EQ(fRecord.calibrations.size(), list.size());
    EXPECT_EQ(fRecord.currentCalibration, current);
    EXPECT_FALSE(fRecord.calibrationChanged);
}

// The names, units and legal limits of the new entry come from the map calibration found by the
// typed units, while the coefficients and the Y range come from the fit.
TEST_F(LiveCompletion, TypedUnitsOfAMapCalibrationTakeItsNamesAndLimitsAndTheFittedEquationsRange)
{
    OpenLights(1);
    GMBLSensor* sensor = InterfaceSensor(1);
    CalibrationRecord footCandles;
    ASSERT_TRUE(sensor->GetCalibrationRecord(&footCandles));
    footCandles.IDName = L"LGT_FC";
    footCandles.Units = L"fc";
    footCandles.PrettyUnits = L"fc";
    footCandles.UserName = L"Foot-candles";
    footCandles.ColumnName = L"Illuminance";
    footCandles.YMin = 0.0;
    // 111 and 200 differ from each other and from the fitted maximum of 50, so the checks below
    // can tell where each limit came from.
    footCandles.YMax = 111.0;
    footCandles.LegalMin = 0.0;
    footCandles.LegalMax = 200.0;
    footCandles.StorageLocation = kCalibrationSensorMap;
    sensor->sensorRecord.Calibrations.push_back(footCandles);

    Click(P::kCalibrateNowButtonID);
    Type(P::kUnitsEditID, L"f c");   // the lookup leaves out blanks
    ReadAt(1.0);
    Keep(0, L"10");
    ReadAt(3.0);
    Keep(1, L"30");
    ASSERT_GE(SessionIndex(), 0);
    const CalibrationRecord& made = fRecord.calibrations[size_t(SessionIndex())];
    ExpectLine(made, 0.0, 10.0);
    EXPECT_EQ(made.IDName, P::kSessionCalibrationName);
    EXPECT_EQ(made.UserName, L"Foot-candles");
    EXPECT_EQ(made.ColumnName, L"Illuminance");
    EXPECT_EQ(made.Units, L"fc");
    // The range is the fitted equation's over the sensor's 0 to 5 V, not
    // the map calibration's 0 to 111.
    EXPECT_NEAR(made.YMin, 0.0, 0.01);
    // 0 + 10 * 5 V = 50.
    EXPECT_NEAR(made.YMax, 50.0, 0.01);
    EXPECT_EQ(made.LegalMax, 200.0);
    EXPECT_EQ(made.StorageLocation, kCalibrationUnsaved);

    // Units no calibration has keep the sensor's equation with those units.
    Click(P::kCalibrateNowButtonID);
    Type(P::kUnitsEditID, L"klx");
    ReadAt(1.0);
    Keep(0, L"1");
    ReadAt(3.0);
    Keep(1, L"3");
    const CalibrationRecord& plain = fRecord.calibrations[size_t(SessionIndex())];
    // (1 V, 1) and (3 V, 3) give slope 2 / 2 = 1 and intercept 0.
    ExpectLine(plain, 0.0, 1.0);
    EXPECT_EQ(plain.Units, L"klx");
    EXPECT_EQ(plain.PrettyUnits, L"klx");
    EXPECT_EQ(plain.EquationType, 1);
}

// Adds a three-row sensor to the completion helpers.
class LiveThermistor : public LiveCompletion
{
protected:
    void OpenThermistor()
    {
        Plug(1, kTemperatureAutoID, 1.0);
        Connect();
        ASSERT_NE(InterfaceSensor(1), nullptr);
        Open(InterfaceSensor(1));
        // ThreeReadings keeps rows 0 to 2, so all three have to be shown.
        ASSERT_EQ(ShownReadingRows(), 3);
    }
    // The temperatures fall as the voltage rises: 60, 30 and 5 at 1.5, 2.5 and 3.5 V. The outcome
    // is not checked here, since callers use this for accepted and for refused units.
    void ThreeReadings(const cppstring& units)
    {
        Click(P::kCalibrateNowButtonID);
        Type(P::kUnitsEditID, units);
        ReadAt(1.5);
        Keep(0, L"60");
        ReadAt(2.5);
        Keep(1, L"30");
        ReadAt(3.5);
        Keep(2, L"5");
    }
};

TEST_F(LiveThermistor, CelsiusAsTheStringsWriteItFitsOtherTextIsRefused)
{
    OpenThermistor();
    const std::vector<double> own = InterfaceSensor(1)->GetCalibrationCoefficients();
    ThreeReadings(S(L"IDSX_CELSIUS_SHORT"));
    EXPECT_TRUE(Messages().empty());
    ASSERT_GE(SessionIndex(), 0);
    const CalibrationRecord& made = fRecord.calibrations[size_t(SessionIndex())];
    EXPECT_EQ(made.EquationType, 12);
    // The typed text is matched with the display units, while the entry carries the plain "C".
    // That same "C" is refused when it is typed, as the loop below shows.
    EXPECT_EQ(made.Units, L"C") << "the map's Celsius calibration by its display units";
    ASSERT_EQ(made.Coefficients.size(), 3u);
    EXPECT_NE(made.Coefficients, own);
    EXPECT_EQ(InterfaceSensor(1)->GetCalibrationCoefficients(), own);
    // The fit reproduces the typed temperatures.
    std::unique_ptr<GMBLDataCalibration> fitted(GMBLDataCalibration::CreateCalibration(made, InterfaceSensor(1)));
    // Candidate 0, row 1 is the reading at 2.5 V, for which 30 was typed.
    EXPECT_NEAR(fitted->CalibrateData(fPanel->GetReadings()[0][1].raw, false, 0.0), 30.0, 0.01);

    const size_t entries = fRecord.calibrations.size();
    // Copied before the loop, because the reference above points into a list that later runs work
    // on.
    const std::vector<double> first = made.Coefficients;
    for (const wchar_t* units : {L"C", L"celsius", L""})
    {
        ThreeReadings(units);
        // The boxes add up over the passes, so the newest is the one to look at, and there must be
        // one before back() is called.
        ASSERT_FALSE(Messages().empty());
        EXPECT_EQ(Messages().back(), S(L"IDSX_SMART_SENSOR_CALIB_TEMP_UNITS_BAD")) << ConvertWideToUTF8(units);
        EXPECT_EQ(fRecord.calibrations.size(), entries);
        // A refused run leaves the entry of the last good run in place, with its coefficients.
        EXPECT_EQ(fRecord.calibrations[size_t(SessionIndex())].Coefficients, first);
        EXPECT_FALSE(fPanel->IsCalibrating());
    }
    // Fahrenheit and Kelvin by their texts.
    ThreeReadings(S(L"IDSX_KELVIN_SHORT"));
    // The entry is looked up anew. A run with accepted units still completes after the refused
    // ones and replaces the Celsius entry.
    EXPECT_EQ(fRecord.calibrations[size_t(SessionIndex())].Units, L"K");
}
}   // namespace live_completion_tests
