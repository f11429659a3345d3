// A sensor's calibrations: the pending zero, zeroing by kind of equation,
// changing and choosing calibrations, the calibration list and the record
// kept in the document.
#include <cmath>
#include <limits>
#include <memory>

#include "core/data/GColumn.h"
#include "core/data/GDataSet.h"
#include "core/data/GDataWorld.h"
#include "core/foundation/GAssert.h"
#include "core/objects/GMessages.h"
#include "core/sensors/GMBLDataCalibMotion.h"
#include "core/sensors/GMBLDataCalibMotionTessora.h"
#include "core/sensors/GMBLDataCalibRotary.h"
#include "tests/sensor/SensorTestSupport.h"
#include "tests/support/AssertionSupport.h"

namespace
{
using CalibrationManagement = SensorTest;

// NaN compares unequal to everything, itself included, so the tests look for it with std::isnan
// and not with EXPECT_EQ.
const double kNaN = std::numeric_limits<double>::quiet_NaN();

// Keeps the order and any duplicates of the list, so comparing two results before and after a call
// shows an added, lost, renamed or moved record at once. Changed contents under the same name do
// not show.
std::vector<cppstring> IDNames(const std::vector<CalibrationRecord>& list)
{
    std::vector<cppstring> names;
    for (const CalibrationRecord& record : list)
        names.push_back(record.IDName);
    return names;
}

// Counts instead of answering yes or no, so that a second record under the same name fails a test
// that expects exactly one.
size_t CountNamed(const std::vector<CalibrationRecord>& list, const cppstring& name)
{
    size_t n = 0;
    for (const CalibrationRecord& record : list)
        n += record.IDName == name ? 1 : 0;
    return n;
}


// The zero is armed by a flag and taken inside CalibrateValue. The test feeds readings that give
// no number first, then a good one, then arms the flag a second time.
TEST_F(CalibrationManagement, APendingZeroIsTakenByTheFirstReadingThatIsANumber)
{
    // A motion detector: a time below its legal range (0.0001 s, 3 cm) is a
    // finite raw value whose calibrated value is NaN.
    GMBLSensor* sensor = Attach(L"MD", AddSource()->GetID());
    ASSERT_NE(sensor->calibration, nullptr);
    // Both distances come from the equation itself and before the flag is set, so they neither use
    // up the pending zero nor contain it. They serve as the plain values for the differences
    // below.
    const double at10ms = sensor->calibration->CalibrateData(0.01, false, 0.0);
    const double at20ms = sensor->calibration->CalibrateData(0.02, false, 0.0);
    sensor->zeroPending = true;

    // These three must come before the first good reading. Had one of them taken the zero, the
    // offset would be NaN or infinite and no later reading could be a number again.
    EXPECT_TRUE(std::isnan(sensor->CalibrateValue(kNaN)));
    EXPECT_TRUE(std::isinf(sensor->CalibrateValue(INFINITY)));
    EXPECT_TRUE(std::isnan(sensor->CalibrateValue(0.0001))) << "outside the legal range";
    EXPECT_TRUE(sensor->zeroPending) << "no number was read yet";
    EXPECT_EQ(sensor->zeroOffset, 0.0);

    // The reading that takes the zero must come back as 0.0 itself. Later readings go through the
    // stored offset and may carry rounding, so they are compared with a tolerance.
    EXPECT_EQ(sensor->CalibrateValue(0.01), 0.0) << "exactly";
    EXPECT_FALSE(sensor->zeroPending);
    EXPECT_NEAR(sensor->CalibrateValue(0.02), at20ms - at10ms, 1e-12);
    EXPECT_NEAR(sensor->CalibrateValue(0.01), 0.0, 1e-12);
    EXPECT_TRUE(std::isnan(sensor->CalibrateValue(0.0001))) << "a NaN reading stays NaN after the zero too";

    // Arming again replaces the first zero and does not add to it: with the zero now at 0.02 s,
    // the reading at 0.01 s is at10ms - at20ms, a negative distance.
    sensor->zeroPending = true;
    EXPECT_EQ(sensor->CalibrateValue(0.02), 0.0);
    EXPECT_NEAR(sensor->CalibrateValue(0.01), at10ms - at20ms, 1e-12);
}

// The reading as its line says, whichever of the sensor's settings take part;
// another equation keeps its own formula.
TEST_F(CalibrationManagement, AReadingFollowsItsEquationWithEverySetting)
{
    // One row sets up a complete sensor: the equation and its coefficients, the settings that may
    // act on the result, one raw value and the reading it must give.
    struct Case
    {
        const char* what;
        int32_t equation;
        std::vector<double> k;
        bool reverse;
        double offset;
        bool fahrenheit;
        double raw;
        double expected;   // NaN: the reading is NaN
    };
    const double inf = std::numeric_limits<double>::infinity();
    // For raw 1 the line gives -40 + 35 = -5. The channel offset is added before the sign turns:
    // -(-5 + 0.5) = 4.5. The units are converted last: -5 becomes 23 °F, and reversed 5 becomes 41
    // °F. The quadratic gives 1 + 2*2 + 3*4 = 17 and leaves the offset 0.5 out, hence -17 * 9/5 +
    // 32 in its last row. An infinite raw value skips the sign and the conversion, and a line with
    // a single coefficient returns the raw value.
    const Case cases[] = {
        {"the line", 1, {-40.0, 35.0}, false, 0.0, false, 1.0, -5.0},
        {"reversed", 1, {-40.0, 35.0}, true, 0.0, false, 1.0, 5.0},
        {"with the channel offset", 1, {-40.0, 35.0}, false, 0.5, false, 1.0, -4.5},
        {"reversed with the offset", 1, {-40.0, 35.0}, true, 0.5, false, 1.0, 4.5},
        {"shown in degrees F", 1, {-40.0, 35.0}, false, 0.0, true, 1.0, 23.0},
        {"reversed in degrees F", 1, {-40.0, 35.0}, true, 0.0, true, 1.0, 41.0},
        {"past the legal range", 1, {-40.0, 35.0}, false, 0.0, false, 5.5, kNaN},
        {"below the legal range", 1, {-40.0, 35.0}, false, 0.0, true, -0.5, kNaN},
        {"a NaN reading", 1, {-40.0, 35.0}, false, 0.0, true, kNaN, kNaN},
        {"an infinite reading as it came", 1, {-40.0, 35.0}, true, 0.0, true, -inf, -inf},
        {"one coefficient: the raw value", 1, {3.0}, false, 0.0, false, 2.0, 2.0},
        {"a quadratic", 2, {1.0, 2.0, 3.0}, false, 0.0, false, 2.0, 17.0},
        {"a quadratic reversed in degrees F", 2, {1.0, 2.0, 3.0}, true, 0.5, true, 2.0, -17.0 * 9.0 / 5.0 + 32.0},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        SensorRecord entry = Catalogue(L"TMP");
        CalibrationRecord record;
        record.IDName = L"TMP_TEST";
        record.Units = L"C";
        record.PrettyUnits = L"°C";
        record.EquationType = c.equation;
        record.Coefficients = c.k;
        // Raw values outside 0 to 5 read as NaN, which is what the rows with 5.5 and -0.5 rely on.
        // The limits apply to the raw value, not to the reading: -5 is a legal result.
        record.LegalMin = 0.0;
        record.LegalMax = 5.0;
        // The catalogue entry is cut down to this one record, which is also named as its default,
        // so no calibration of the real sensor can take part.
        entry.Calibrations = {record};
        entry.DefaultCalIDName = record.IDName;
        GMBLSensor sensor(entry, 0, 1, record);
        ASSERT_NE(sensor.calibration, nullptr);
        sensor.reverse = c.reverse;
        sensor.channelOffset = c.offset;
        // -1 stands for no conversion. It is set here so that the Celsius rows do not depend on
        // what the catalogue entry had chosen.
        sensor.sensorRecord.UnitConversionIndex = -1;
        if (c.fahrenheit)
            for (size_t i = 0; i < sensor.sensorRecord.UnitConversions.size(); ++i)
                if (sensor.sensorRecord.UnitConversions[i].FromUnits == L"°C" &&
                    sensor.sensorRecord.UnitConversions[i].ToUnits == L"°F")
                    sensor.sensorRecord.UnitConversionIndex = int32_t(i);
        // Stops a row in degrees F if the entry has no conversion from °C to °F. Without this the
        // loop would find nothing and the row would be computed in Celsius.
        ASSERT_EQ(sensor.sensorRecord.UnitConversionIndex >= 0, c.fahrenheit);
        const double value = sensor.CalibrateValue(c.raw);
        // Three kinds of expected value need three checks. NaN equals nothing, and the difference
        // of two equal infinities is NaN, which EXPECT_NEAR would reject. For the finite rows the
        // tolerance grows with the expected value and has a small fixed part.
        if (std::isnan(c.expected))
            EXPECT_TRUE(std::isnan(value)) << value;
        else if (std::isinf(c.expected))
            EXPECT_EQ(value, c.expected);
        else
            EXPECT_NEAR(value, c.expected, 1e-12 * std::fabs(c.expected) + 1e-12);
    }
}

// A default-constructed sensor has no calibration object. Each accessor has to cope with the null
// pointer and return the raw value, an empty result or an error text.
TEST_F(CalibrationManagement, WithoutCalibrationValuesPassAndAccessorsAreEmpty)
{
    GMBLSensor sensor;
    sensor.zeroPending = true;
    EXPECT_EQ(sensor.CalibrateValue(2.5), 2.5);
    EXPECT_EQ(sensor.UnCalibrateValue(2.5), 2.5);
    // The value was passed through and not calibrated, so the zero is still waiting for a first
    // real reading.
    EXPECT_TRUE(sensor.zeroPending);
    EXPECT_TRUE(sensor.GetCalibrationUnits().empty());
    EXPECT_EQ(sensor.GetNumCalibrationCoefficients(), 0);
    EXPECT_EQ(sensor.CheckCalibrationPoints({{1.0, 2.0}}), GetStringByKey(L"IDSX_CALIBRATION_ERROR_NO_PTR"));
    // Zeroing has nothing to work on here and must not create a calibration of its own.
    sensor.ZeroCalibration(1.0);
    EXPECT_EQ(sensor.calibration, nullptr);
    EXPECT_TRUE(sensor.GetCalibrationList().empty());
}

// A question about the slope must not change the sensor. Sampling the curve through CalibrateValue
// while a zero is pending would take the zero from a sample value that nobody measured.
TEST_F(CalibrationManagement, IsCalibrationIncreasingLeavesAPendingZeroAlone)
{
    GMBLSensor* sensor = Attach(L"DFS", AddSource()->GetID());
    sensor->zeroPending = true;
    EXPECT_TRUE(sensor->IsCalibrationIncreasing());
    // The force line rises by 4.9 N per volt. Reversing turns the sign of the reading, so the same
    // line now falls.
    sensor->reverse = true;
    EXPECT_FALSE(sensor->IsCalibrationIncreasing());
    EXPECT_TRUE(sensor->zeroPending);
    EXPECT_EQ(sensor->zeroOffset, 0.0);
}

// For a linear equation the zero goes into the coefficient K0 of a new record named ___Session___,
// while the slope and the channel offset stay. At most one such record may be in the list, and it
// leaves when a saved calibration is chosen.
TEST_F(CalibrationManagement, LinearZeroingMovesK0IntoOneSessionCalibration)
{
    // The force sensor's ±10 N range: F = -12.25 + 4.9 V.
    struct Case
    {
        bool reverse;
        // Forward, the reading 0.5 is taken off K0: -12.25 - 0.5 = -12.75. Reversed, the reading
        // 0.5 means that the line itself stands at -0.5, so K0 has to rise: -12.25 + 0.5 = -11.75.
        double k0AfterZeroAtHalf;   // zeroed at the reading 0.5
    };
    for (const Case& c : {Case{false, -12.75}, Case{true, -11.75}})
    {
        SCOPED_TRACE(c.reverse ? "reversed" : "forward");
        GMBLSensor* sensor = Attach(L"DFS", AddSource()->GetID());
        sensor->reverse = c.reverse;
        // Taken before the first zero, so it counts the list without a session record. The sizes
        // below are measured against it.
        const size_t listSize = sensor->GetCalibrationList().size();
        sensor->ZeroCalibration(0.5);
        EXPECT_EQ(sensor->GetCalibrationIDName(), L"___Session___");
        CalibrationRecord record;
        ASSERT_TRUE(sensor->GetCalibrationRecord(&record));
        EXPECT_EQ(record.StorageLocation, kCalibrationUnsaved);
        EXPECT_EQ(record.Units, L"N");
        EXPECT_EQ(record.UserName, L"Newtons (±10 N)") << "a calibration of the map keeps its texts";
        ASSERT_EQ(sensor->GetCalibrationCoefficients().size(), 2u);
        EXPECT_DOUBLE_EQ(sensor->GetCalibrationCoefficients()[0], c.k0AfterZeroAtHalf);
        EXPECT_DOUBLE_EQ(sensor->GetCalibrationCoefficients()[1], 4.9);
        // The zero is held in K0 alone. Had it gone into the channel offset as well, it would be
        // counted twice in each reading.
        EXPECT_EQ(sensor->channelOffset, 0.0);

        // Zeroing again at the present reading replaces the session record.
        const double reading = sensor->CalibrateValue(3.0);
        // Both directions end at the same line. Forward, the reading at 3 V is -12.75 + 14.7 =
        // 1.95 and K0 becomes -14.7. Reversed, it is -(-11.75 + 14.7) = -2.95 and K0 again becomes
        // -14.7, since the sign does not move the place where the line crosses zero.
        sensor->ZeroCalibration(reading);
        EXPECT_NEAR(sensor->CalibrateValue(3.0), 0.0, 1e-12);
        const std::vector<CalibrationRecord> list = sensor->GetCalibrationList();
        EXPECT_EQ(list.size(), listSize + 1);
        // The second zero starts from a sensor that already uses a session calibration, so this
        // shows that the old record was replaced and not joined by another.
        EXPECT_EQ(CountNamed(list, L"___Session___"), 1u);
        EXPECT_EQ(list.back().Coefficients, sensor->GetCalibrationCoefficients()) << "holding the second result";

        // A saved calibration takes its place: the session record goes.
        CalibrationRecord map;
        ASSERT_TRUE(sensor->GetCalibrationByName(L"DFS10_N", &map));
        // The second argument lets the change update the sensor's columns, which needs a source.
        // The third asks for the latest run to be stored if its units no longer fit.
        sensor->ChangeCalibration(map, true, true);
        EXPECT_EQ(sensor->GetCalibrationIDName(), L"DFS10_N");
        EXPECT_EQ(CountNamed(sensor->GetCalibrationList(), L"___Session___"), 0u);
        EXPECT_EQ(sensor->GetCalibrationList().size(), listSize);
    }
}

// This detector has a linear equation, so its zero goes into K0 and a session record like the
// force sensor's, and not into the channel offset as for the MD sensor in the next test.
TEST_F(CalibrationManagement, TheUSBMotionDetectorZeroesAsALinearCalibration)
{
    GMBLSensor* sensor = Attach(L"USB_MD", AddSource()->GetID());
    ASSERT_EQ(sensor->GetCalibrationEquationType(), 1);
    const double reading = sensor->CalibrateValue(1.25);
    sensor->ZeroCalibration(reading);
    EXPECT_EQ(sensor->GetCalibrationIDName(), L"___Session___");
    EXPECT_EQ(sensor->channelOffset, 0.0);
    EXPECT_NEAR(sensor->CalibrateValue(1.25), 0.0, 1e-12);
    // The line has slope 1, so the distance from the zero is the plain difference: 2.0 - 1.25 =
    // 0.75.
    EXPECT_NEAR(sensor->CalibrateValue(2.0), 0.75, 1e-12);
}

// The motion equation has no K0 to move, so the zero is kept in the sensor's channel offset. The
// calibration object, its name and the list must come out as they were.
TEST_F(CalibrationManagement, MotionZeroingChangesOnlyTheChannelOffset)
{
    struct Case
    {
        const char* name;
        const wchar_t* calibration;
        bool reverse;
        bool twice;
    };
    const Case cases[] = {
        {"metres", L"MD", false, false},
        {"reversed", L"MD", true, false},
        {"feet", L"MDFT", false, false},
        {"feet reversed", L"MDFT", true, false},
        {"twice", L"MD", false, true},
        {"twice in feet, reversed", L"MDFT", true, true},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        GMBLSensor* sensor = Attach(L"MD", AddSource()->GetID());
        CalibrationRecord record;
        ASSERT_TRUE(sensor->GetCalibrationByName(c.calibration, &record));
        sensor->ChangeCalibration(record, true, true);
        sensor->reverse = c.reverse;
        // Kept to compare the address after zeroing, and read again below for the record's name.
        // That is valid just as long as zeroing leaves the calibration object in place.
        const GMBLDataCalibration* equation = sensor->calibration;
        const std::vector<cppstring> names = IDNames(sensor->GetCalibrationList());

        // The argument is the reading at the present position, with units, sign and any earlier
        // offset already in it. ZeroCalibration has to work back from there to the offset.
        sensor->ZeroCalibration(sensor->CalibrateValue(0.01));
        EXPECT_NEAR(sensor->CalibrateValue(0.01), 0.0, 1e-12);
        double zeroAt = 0.01;
        if (c.twice)
        {
            // This reading is measured from the first zero. The new offset must therefore build on
            // the old one; simply overwriting it with the negative of this reading would lose the
            // first zero.
            sensor->ZeroCalibration(sensor->CalibrateValue(0.02));
            zeroAt = 0.02;
            EXPECT_NEAR(sensor->CalibrateValue(0.02), 0.0, 1e-12);
        }
        // Distances still grow with the time, measured from the zero.
        const double expected = (c.reverse ? -1.0 : 1.0) *
                                (equation->GetRecord().IDName == L"MDFT" ? 1.0 / 0.3048 : 1.0) *
                                GMBLDataCalibMotion::GetSpeedOfSound() * (0.03 - zeroAt) * 0.5;
        // Zeroed at 0.01 s, the echo at 0.03 s is 0.02 s later, and half of that is the way out:
        // 0.01 s times the speed of sound, in metres. Zeroed twice, 0.01 s remain and the distance
        // is half as long. Feet divide by 0.3048, and reversing turns the sign.
        EXPECT_NEAR(sensor->CalibrateValue(0.03), expected, 1e-9);
        EXPECT_NE(sensor->channelOffset, 0.0);
        EXPECT_EQ(sensor->calibration, equation) << "the equation stays";
        EXPECT_EQ(sensor->GetCalibrationIDName(), c.calibration);
        EXPECT_EQ(IDNames(sensor->GetCalibrationList()), names) << "no session calibration";
    }
}

// The rotary equation holds its own zero, so zeroing changes the object's state without replacing
// it. The sensor's channel offset has to show the same number as the equation.
TEST_F(CalibrationManagement, RotaryZeroingMovesTheEquationsZero)
{
    for (bool reverse : {false, true})
    {
        SCOPED_TRACE(reverse ? "reversed" : "forward");
        GMBLSensor* sensor = Attach(L"RMS", AddSource()->GetID());
        ASSERT_EQ(sensor->GetCalibrationIDName(), L"RMSANGLE_DEGREE");
        sensor->reverse = reverse;
        const GMBLDataCalibration* equation = sensor->calibration;
        // This must be the first reading of the object. The equation takes the first count it sees
        // as its starting point, so 100 becomes the base for the values below. Had 190 been read
        // first, 190 would read as 0.
        EXPECT_EQ(sensor->CalibrateValue(100.0), 0.0) << "the first count of a fresh equation is its zero";
        // One count is one degree here: 190 - 100 = 90, with the sign turned when reversed.
        const double reading = sensor->CalibrateValue(190.0);
        EXPECT_NEAR(reading, reverse ? -90.0 : 90.0, 1e-9);

        sensor->ZeroCalibration(reading);
        EXPECT_NEAR(sensor->CalibrateValue(190.0), 0.0, 1e-9);
        // The zero has moved from count 100 to count 190, so 200 is 10 degrees further on.
        EXPECT_NEAR(sensor->CalibrateValue(200.0), reverse ? -10.0 : 10.0, 1e-9);
        auto* rotary = dynamic_cast<GMBLDataCalibRotary*>(sensor->calibration);
        ASSERT_NE(rotary, nullptr);
        EXPECT_EQ(sensor->calibration, equation);
        // The two copies of the zero have to agree; if they differed, the offset shown for the
        // sensor would not be the one its readings use.
        EXPECT_EQ(sensor->channelOffset, rotary->GetZeroOffset());
        EXPECT_EQ(CountNamed(sensor->GetCalibrationList(), L"___Session___"), 0u);
    }
}

// Changing and zeroing both replace the calibration object, which a running collection may be
// using. The refusal has to come before anything is touched, so the pointer, the name and the list
// are compared with their state before the call.
TEST_F(CalibrationManagement, ChangeCalibrationRefusesWhileTheSourceCollects)
{
    SensorTestSource* source = AddSource();
    GMBLSensor* sensor = Attach(L"TMP", source->GetID());
    ASSERT_TRUE(StartScriptedRun(source));
    // The address is what counts here. A new object with equal contents would pass a comparison of
    // names but would still mean that the old one had been replaced during the run.
    const GMBLDataCalibration* equation = sensor->calibration;
    const std::vector<cppstring> names = IDNames(sensor->GetCalibrationList());
    CalibrationRecord fahrenheit;
    ASSERT_TRUE(sensor->GetCalibrationByName(L"TMP_F", &fahrenheit));

    EXPECT_TRUE(EndsInAssertion([&] { sensor->ChangeCalibration(fahrenheit, true, true); }));
    EXPECT_EQ(sensor->calibration, equation) << "nothing replaced";
    EXPECT_EQ(sensor->GetCalibrationIDName(), L"TMP_C");
    EXPECT_TRUE(EndsInAssertion([&] { sensor->ZeroCalibration(20.0); }));
    EXPECT_EQ(sensor->calibration, equation);
    EXPECT_EQ(IDNames(sensor->GetCalibrationList()), names);

    // After the stop the very same call goes through, which shows that the collection was the
    // reason for the refusal, and not the record or its arguments.
    source->MBLStopCollection();
    EXPECT_FALSE(source->IsCollecting());
    sensor->ChangeCalibration(fahrenheit, true, true);
    EXPECT_EQ(sensor->GetCalibrationIDName(), L"TMP_F");
}

// Live readouts read the calibration from their own thread, so a change is refused then too,
// although no collection is running. The second case asks whether the refusal depends on the
// thread itself or on the port being there.
TEST_F(CalibrationManagement, ChangeCalibrationRefusesWhileTheSourceRunsLiveReadouts)
{
    struct Case
    {
        const char* name;
        bool portGone;   // the port taken away while the live thread still runs
    };
    for (const Case c : {Case{"live readouts", false}, Case{"the port gone under the live thread", true}})
    {
        SensorTestSource* source = AddSource();
        // Held so that the second case can give the port back before the readouts are stopped.
        const GPortRef port = source->GetPortRef();
        GMBLSensor* sensor = Attach(L"TMP", source->GetID());
        auto* handler = new GMBLCollectHandler(source);
        source->SetCollectHandler(handler);
        handler->StartLiveReadouts();
        // Without a running thread the refusals below would be tested for nothing, so the test
        // ends here if it did not start.
        ASSERT_TRUE(handler->IsLiveThreadRunning()) << c.name;
        // With an empty port reference the source looks disconnected, yet the live thread goes on
        // reading the calibration. A check that looked at the port alone would let the object be
        // replaced under it.
        if (c.portGone)
            source->SetPortRef(GPortRef());
        const GMBLDataCalibration* equation = sensor->calibration;
        CalibrationRecord fahrenheit;
        ASSERT_TRUE(sensor->GetCalibrationByName(L"TMP_F", &fahrenheit));

        EXPECT_TRUE(EndsInAssertion([&] { sensor->ChangeCalibration(fahrenheit, true, true); })) << c.name;
        EXPECT_EQ(sensor->calibration, equation) << c.name;
        EXPECT_EQ(sensor->GetCalibrationIDName(), L"TMP_C") << c.name;
        EXPECT_TRUE(EndsInAssertion([&] { sensor->ZeroCalibration(20.0); })) << c.name;
        EXPECT_EQ(sensor->calibration, equation) << c.name;

        // Put back before the stop, so the readouts end on the port they were started with. In the
        // first case this sets the port that is already there.
        source->SetPortRef(port);
        handler->StopLiveReadouts();
        sensor->ChangeCalibration(fahrenheit, true, true);
        EXPECT_EQ(sensor->GetCalibrationIDName(), L"TMP_F") << c.name;
    }
}

// Keeping a calibration has two parts: a record in the list and the object the sensor calibrates
// with. While the live thread runs the first part is done and the second is left for a later call.
TEST_F(CalibrationManagement, KeepingInTheDocumentDuringLiveReadoutsLeavesTheCalibrationObject)
{
    SensorTestSource* source = AddSource();
    GMBLSensor* sensor = Attach(L"DFS", source->GetID());
    // Zeroing makes the unsaved session calibration that is to be kept. At 3 V the force line
    // reads -12.25 + 14.7 = 2.45, so K0 becomes -14.7.
    sensor->ZeroCalibration(sensor->CalibrateValue(3.0));
    ASSERT_EQ(sensor->GetCalibrationIDName(), L"___Session___");
    auto* handler = new GMBLCollectHandler(source);
    source->SetCollectHandler(handler);
    handler->StartLiveReadouts();
    ASSERT_TRUE(handler->IsLiveThreadRunning());
    const GMBLDataCalibration* equation = sensor->calibration;

    sensor->KeepCalibrationInDocument();
    EXPECT_EQ(sensor->calibration, equation) << "the live thread keeps the object it reads";
    // For now the object carries a name that the list no longer has, because its record has been
    // renamed to ___ExpFile___. Code that looks up the present calibration by name has to allow
    // for this.
    EXPECT_EQ(sensor->GetCalibrationIDName(), L"___Session___");
    EXPECT_EQ(CountNamed(sensor->GetCalibrationList(), L"___ExpFile___"), 1u) << "the record is kept";
    EXPECT_EQ(CountNamed(sensor->GetCalibrationList(), L"___Session___"), 0u);

    // Once they stopped, the object is made again under the document's name.
    handler->StopLiveReadouts();
    // The second call finds the object still under the session name and, with the thread gone, may
    // replace it. The document's record is overwritten, not added again, and the zero at 3 V
    // survives.
    sensor->KeepCalibrationInDocument();
    EXPECT_EQ(sensor->GetCalibrationIDName(), L"___ExpFile___");
    EXPECT_EQ(CountNamed(sensor->GetCalibrationList(), L"___ExpFile___"), 1u);
    EXPECT_NEAR(sensor->CalibrateValue(3.0), 0.0, 1e-12);
}

// Source ID 0 means that the sensor hangs on no source. Updating the columns is refused then, but
// the calibration can still be changed when the second argument is false.
TEST_F(CalibrationManagement, AChangeThatUpdatesColumnsNeedsASource)
{
    GMBLSensor* sensor = Attach(L"TMP", 0);
    CalibrationRecord fahrenheit;
    ASSERT_TRUE(sensor->GetCalibrationByName(L"TMP_F", &fahrenheit));
    EXPECT_TRUE(EndsInAssertion([&] { sensor->ChangeCalibration(fahrenheit, true, true); }));
    EXPECT_EQ(sensor->GetCalibrationIDName(), L"TMP_C");
    sensor->ChangeCalibration(fahrenheit, false, true);
    EXPECT_EQ(sensor->GetCalibrationIDName(), L"TMP_F");
}

// A record counts as saved by its storage location, which this copy of TMP_K keeps from the map.
// The sensor calibrates with it, but the list is not extended, unlike with an unsaved session
// record.
TEST_F(CalibrationManagement, ASavedCalibrationTheListDoesNotKnowIsUsedWithoutEnteringIt)
{
    GMBLSensor* sensor = Attach(L"TMP", AddSource()->GetID());
    CalibrationRecord stranger;
    ASSERT_TRUE(sensor->GetCalibrationByName(L"TMP_K", &stranger));
    stranger.IDName = L"FROM_ELSEWHERE";
    const std::vector<cppstring> names = IDNames(sensor->GetCalibrationList());
    sensor->ChangeCalibration(stranger, true, true);
    EXPECT_EQ(sensor->GetCalibrationIDName(), L"FROM_ELSEWHERE");
    EXPECT_EQ(IDNames(sensor->GetCalibrationList()), names);
}

// Looks for the sensor's own calibration that comes closest to a record from elsewhere, such as an
// old document. The name decides first, then the units within the range of the ID value, and at
// the end the sensor's default.
TEST_F(CalibrationManagement, BestMatchingCalibration)
{
    struct Case
    {
        const char* name;
        const wchar_t* sensor;
        cppstring idName;
        cppstring units;
        cppstring prettyUnits;
        int32_t idValue;
        int32_t storage;
        // The page number in a smart sensor's memory; -1 means that the record comes from no page.
        int32_t ddsIndex;
        bool found;
        const wchar_t* expected;
    };
    // Two ranges of the force sensor share the unit N, so the ID value has to choose: 4 leads to
    // DFS50_N. The value 9 belongs to no range and is ignored, so N finds the first match,
    // DFS10_N. For pretty units "° f" matches "°F", as blanks and case do not count. A
    // smart-sensor page is answered with the map's record in the same units.
    const Case cases[] = {
        {"by name", L"TMP", L"TMP_K", L"", L"", 0, kCalibrationSensorMap, -1, true, L"TMP_K"},
        {"document record by units", L"TMP", L"___ExpFile___", L"F", L"°F", 0, kCalibrationDocument, -1, true,
         L"TMP_F"},
        {"by pretty units, blanks and case aside", L"TMP", L"OLD", L"degF", L"° f", 0, kCalibrationDocument, -1,
         true, L"TMP_F"},
        {"nothing but the ID value", L"TMP", L"OLD", L"furlongs", L"fl", 0, kCalibrationDocument, -1, true,
         L"TMP_C"},
        {"the range of an ID value", L"DFS", L"OLD", L"N", L"N", 4, kCalibrationDocument, -1, true, L"DFS50_N"},
        {"an ID value the sensor does not have: by units alone", L"DFS", L"OLD", L"N", L"N", 9,
         kCalibrationDocument, -1, true, L"DFS10_N"},
        {"nor units the sensor has: its default", L"DFS", L"OLD", L"lbf", L"lbf", 9, kCalibrationDocument, -1, true,
         L"DFS10_N"},
        {"a page for a sensor without memory", L"TMP", L"_unique_calb_id_0", L"F", L"°F", 0,
         kCalibrationSmartSensor, 0, true, L"TMP_F"},
        {"a page of a smart sensor", L"PRS", L"_unique_calb_id_1", L"atm", L"atm", 0, kCalibrationSmartSensor, 1,
         true, L"PRS_ATM"},
        {"no user calibration: the map's", L"OHAUS", L"___ExpFile___", L"kg", L"kg", 0, kCalibrationDocument, -1,
         true, L"OHAUS_KG"},
        {"an unsaved record is itself", L"TMP", L"___Session___", L"F", L"°F", 0, kCalibrationUnsaved, 2, true,
         L"___Session___"},
    };
    const uint32_t source = AddSource()->GetID();
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        GMBLSensor* sensor = Attach(c.sensor, source);
        CalibrationRecord wanted;
        wanted.IDName = c.idName;
        wanted.Units = c.units;
        wanted.PrettyUnits = c.prettyUnits;
        wanted.IDValue = c.idValue;
        wanted.StorageLocation = c.storage;
        wanted.DDSIndex = c.ddsIndex;
        CalibrationRecord out;
        // A mark that would show up in the comparison below if the search reported a match without
        // filling in the record.
        out.IDName = L"untouched";
        EXPECT_EQ(sensor->FindBestMatchingCalibration(wanted, &out), c.found);
        if (c.found)
        {
            EXPECT_EQ(out.IDName, c.expected);
        }
        if (c.storage == kCalibrationUnsaved)
        {
            // The unsaved row goes in with page 2. It comes back as itself, but without the page
            // number, since it was not read from a memory page.
            EXPECT_EQ(out.DDSIndex, -1) << "only a smart-sensor page keeps its page";
        }
    }
}

// Setting goes one step further than finding: it changes the sensor and decides whether a smart
// page is still to be applied later. The return value tells whether a match was found.
TEST_F(CalibrationManagement, SettingTheBestMatchWaitsForTheSmartPageOrFallsBackToTheMap)
{
    const uint32_t source = AddSource()->GetID();
    // One record serves both sensors below; just its units are changed in between. It has no name,
    // so the units have to find the match.
    CalibrationRecord page;
    page.StorageLocation = kCalibrationSmartSensor;
    page.DDSIndex = 1;

    // A smart sensor: the map's record now, the page once the memory is read.
    GMBLSensor* smart = Attach(L"PRS", source);
    // Set beforehand so the test can tell whether the call keeps this storage, as here, or puts it
    // back to the sensor map, as for the sensor without memory.
    smart->calibrationStorage = kCalibrationSmartSensor;
    page.Units = L"atm";
    EXPECT_TRUE(smart->SetBestMatchingCalibration(page, true));
    EXPECT_EQ(smart->GetCalibrationIDName(), L"PRS_ATM");
    // The flag is what remembers the wish for the page: PRS_ATM is used for the time being, and
    // the page can take its place once it has been read.
    EXPECT_TRUE(smart->applySmartCalibration);
    EXPECT_EQ(smart->calibrationStorage, kCalibrationSmartSensor);

    // A sensor without memory keeps the map's record for good.
    GMBLSensor* plain = Attach(L"TMP", source);
    plain->calibrationStorage = kCalibrationSmartSensor;
    page.Units = L"K";
    EXPECT_TRUE(plain->SetBestMatchingCalibration(page, true));
    EXPECT_EQ(plain->GetCalibrationIDName(), L"TMP_K");
    EXPECT_FALSE(plain->applySmartCalibration);
    EXPECT_EQ(plain->calibrationStorage, kCalibrationSensorMap);

    // An ID value the sensor does not have names no range: the sensor's
    // default, never none.
    GMBLSensor* force = Attach(L"DFS", source);
    // Moves the sensor away from its default first. Otherwise ending at DFS10_N would look the
    // same whether the call had chosen it or done nothing.
    force->ChangeCalibrationByIndex(1);
    ASSERT_EQ(force->GetCalibrationIDName(), L"DFS50_N");
    CalibrationRecord stranger;
    stranger.IDValue = 9;
    stranger.StorageLocation = kCalibrationDocument;
    EXPECT_TRUE(force->SetBestMatchingCalibration(stranger, true));
    EXPECT_EQ(force->GetCalibrationIDName(), L"DFS10_N");

    // Nothing found: nothing changes.
    force->ChangeCalibrationByIndex(1);
    // With an empty list even the default cannot be found. The sensor goes on with the object it
    // has, which does not depend on the list still holding its record.
    force->sensorRecord.Calibrations.clear();
    EXPECT_FALSE(force->SetBestMatchingCalibration(stranger, true));
    EXPECT_EQ(force->GetCalibrationIDName(), L"DFS50_N");
}

// The index counts within the calibrations of the reported ID value, not within the whole list.
// The same number can therefore mean another calibration once a range has been reported.
TEST_F(CalibrationManagement, TheListByIndexCountsOnlyTheReportedRange)
{
    GMBLSensor* sensor = Attach(L"DFS", AddSource()->GetID());
    EXPECT_EQ(sensor->GetCalibrationNames(), (std::vector<cppstring>{L"DFS10_N", L"DFS50_N"}));
    // The value 4 belongs to the ±50 N range, so DFS50_N moves from index 1 to index 0 and DFS10_N
    // drops out.
    sensor->autoIDValue = 4;
    // Both smart flags are set to see which calls clear them: a refused index must leave them, and
    // a choice that succeeds must end the use of the smart calibration.
    sensor->applySmartCalibration = true;
    sensor->useSmartUnits = true;
    EXPECT_EQ(sensor->GetCalibrationNames(), (std::vector<cppstring>{L"DFS50_N"}));
    CalibrationRecord record;
    EXPECT_TRUE(sensor->GetCalibrationRecordByIndex(0, &record));
    EXPECT_EQ(record.IDName, L"DFS50_N");
    EXPECT_FALSE(sensor->GetCalibrationRecordByIndex(1, &record));

    // Index 1 was valid in the full list and is out of range now. Both ways of choosing by index
    // have to refuse it, not fall back to the unfiltered list.
    EXPECT_FALSE(sensor->ChangeCalibrationByIndex(1));
    sensor->ChangeCalibrationByMenuIndex(1, true);
    EXPECT_EQ(sensor->GetCalibrationIDName(), L"DFS10_N") << "an index out of range changes nothing";
    EXPECT_TRUE(sensor->applySmartCalibration);

    EXPECT_TRUE(sensor->ChangeCalibrationByIndex(0));
    EXPECT_EQ(sensor->GetCalibrationIDName(), L"DFS50_N");
    EXPECT_FALSE(sensor->applySmartCalibration);
    EXPECT_FALSE(sensor->useSmartUnits);
}

// The raw value of a motion sensor depends on the kind of source: seconds on the ordinary one,
// counts on the Tessora type. A change of source has to build the matching equation, or the same
// raw value would give a wrong distance.
TEST_F(CalibrationManagement, SetSourceIDRebuildsTheMotionEquationForTheSource)
{
    GSourceServer* server = fBrain.Get()->GetSourceServer();
    auto* box = new SensorTestSource(server, kStdTypeSourceMBLTessora);
    server->AddSource(box);
    const uint32_t other = AddSource()->GetID();

    GMBLSensor* sensor = Attach(L"MD", other);
    ASSERT_NE(sensor->calibration, nullptr);
    EXPECT_EQ(dynamic_cast<GMBLDataCalibMotionTessora*>(sensor->calibration), nullptr);
    // The distance for an echo of 0.01 s. Despite its name it holds a calibrated reading, which
    // both kinds of equation must reproduce.
    const double seconds = sensor->CalibrateValue(0.01);

    sensor->SetSourceID(box->GetID());
    EXPECT_EQ(sensor->sourceID, box->GetID());
    EXPECT_NE(dynamic_cast<GMBLDataCalibMotionTessora*>(sensor->calibration), nullptr);
    // 6250 counts of 1.6 microseconds are 0.01 s, so the distance is the one read before the move.
    EXPECT_NEAR(sensor->CalibrateValue(6250.0), seconds, 1e-12) << "counts of 1.6 microseconds";
    EXPECT_EQ(sensor->GetCalibrationIDName(), L"MD");

    // The old ID comes first and the new one second. The sensor sits on the box, so the message
    // moves it to the other source, and the equation must be rebuilt on this path just as with
    // SetSourceID.
    GObjectIDPair pair{box->GetID(), other};
    sensor->Message(kMsgRemapID, &pair);
    EXPECT_EQ(sensor->sourceID, other);
    EXPECT_EQ(dynamic_cast<GMBLDataCalibMotionTessora*>(sensor->calibration), nullptr);
    EXPECT_NEAR(sensor->CalibrateValue(0.01), seconds, 1e-12);
}

// The resolution is a setting of the sensor that shows in the equation's scale. It has to be
// carried over when the equation is built again, both for a new source and for another
// calibration.
TEST_F(CalibrationManagement, ARebuiltRotaryEquationKeepsTheResolution)
{
    GMBLSensor* sensor = Attach(L"RMS", AddSource()->GetID());
    sensor->SetRotaryResolution(true);
    const double scale = dynamic_cast<GMBLDataCalibRotary*>(sensor->calibration)->GetRotaryScale();
    sensor->SetSourceID(AddSource()->GetID());
    // Fetched again after each change, because the object may have been replaced and a pointer
    // from before would no longer be valid.
    auto* rotary = dynamic_cast<GMBLDataCalibRotary*>(sensor->calibration);
    ASSERT_NE(rotary, nullptr);
    EXPECT_EQ(rotary->GetRotaryScale(), scale);
    CalibrationRecord radians;
    ASSERT_TRUE(sensor->GetCalibrationByName(L"RMSANGLE", &radians));
    sensor->ChangeCalibration(radians, true, true);
    rotary = dynamic_cast<GMBLDataCalibRotary*>(sensor->calibration);
    ASSERT_NE(rotary, nullptr);
    // At this resolution a count is a quarter of a degree. In radians that is 0.25 * 2π / 360,
    // about 0.00436.
    EXPECT_DOUBLE_EQ(rotary->GetRotaryScale(), 0.25 * 2.0 * 3.141592653589793 / 360.0);
}

// The distance calibration's second coefficient is also kept in the sensor's equationParameters.
// It has to stay there when an angle calibration is chosen afterwards.
TEST_F(CalibrationManagement, TheRotaryDistanceGivesTheConversionItsParameter)
{
    GMBLSensor* sensor = Attach(L"RMS", AddSource()->GetID());
    EXPECT_EQ(sensor->equationParameters, (std::vector<double>{0.0292})) << "from the map's distance calibration";
    CalibrationRecord distance;
    ASSERT_TRUE(sensor->GetCalibrationByName(L"RMS", &distance));
    // A value other than the map's 0.0292, so that the check below can tell a fresh copy from the
    // one left over from the start.
    distance.Coefficients = {360.0, 0.05};
    sensor->ChangeCalibration(distance, true, true);
    EXPECT_EQ(sensor->equationParameters, (std::vector<double>{0.05}));
    CalibrationRecord degrees;
    ASSERT_TRUE(sensor->GetCalibrationByName(L"RMSANGLE_DEGREE", &degrees));
    sensor->ChangeCalibration(degrees, true, true);
    EXPECT_EQ(sensor->equationParameters, (std::vector<double>{0.05})) << "only the distance calibration sets it";

    GMBLSensor* force = Attach(L"DFS", AddSource()->GetID());
    EXPECT_TRUE(force->equationParameters.empty());
}

// Follows a zeroed session calibration into the document: the record takes the name ___ExpFile___
// and its place in the list, the coefficients stay, and the smart flags are cleared so that no
// page replaces it later.
TEST_F(CalibrationManagement, KeepingTheCalibrationInTheDocument)
{
    GMBLSensor* sensor = Attach(L"DFS", AddSource()->GetID());
    sensor->ZeroCalibration(sensor->CalibrateValue(3.0));
    const std::vector<double> zeroed = sensor->GetCalibrationCoefficients();
    // A page record: the document's record goes before it.
    CalibrationRecord page;
    page.IDName = L"_unique_calb_id_0";
    page.StorageLocation = kCalibrationSmartSensor;
    page.DDSIndex = 0;
    // The page is added after the session record, so a document record simply appended at the end
    // would land behind it and fail the check of the order.
    ASSERT_TRUE(sensor->AddCalibrationToList(page));
    sensor->applySmartCalibration = true;
    sensor->useSmartUnits = true;

    sensor->KeepCalibrationInDocument();
    // The saved calibrations keep their indexes 0 and 1. The document's record stands at index 2,
    // which the checks below use, and the session record is gone.
    EXPECT_EQ(IDNames(sensor->GetCalibrationList()),
              (std::vector<cppstring>{L"DFS10_N", L"DFS50_N", L"___ExpFile___", L"_unique_calb_id_0"}));
    CalibrationRecord kept;
    ASSERT_TRUE(sensor->GetCalibrationRecord(&kept));
    EXPECT_EQ(kept.IDName, L"___ExpFile___");
    EXPECT_EQ(kept.StorageLocation, kCalibrationDocument);
    EXPECT_EQ(sensor->GetCalibrationCoefficients(), zeroed) << "the equation stays";
    EXPECT_NEAR(sensor->CalibrateValue(3.0), 0.0, 1e-12);
    EXPECT_EQ(sensor->GetCalibrationList()[2].Coefficients, zeroed);
    EXPECT_FALSE(sensor->applySmartCalibration);
    EXPECT_FALSE(sensor->useSmartUnits);

    // Another calibration kept later overwrites the document's record.
    ASSERT_TRUE(sensor->ChangeCalibrationByIndex(1));
    sensor->KeepCalibrationInDocument();
    const std::vector<CalibrationRecord> list = sensor->GetCalibrationList();
    EXPECT_EQ(CountNamed(list, L"___ExpFile___"), 1u);
    // These are the coefficients of the ±50 N range, five times those of the ±10 N range: -12.25 *
    // 5 = -61.25 and 4.9 * 5 = 24.5.
    EXPECT_EQ(list[2].Coefficients, (std::vector<double>{-61.25, 24.5}));
    // Unlike a session calibration, a saved one is merely copied into the document's record. The
    // sensor goes on under the saved name, so the two can be told apart later.
    EXPECT_EQ(sensor->GetCalibrationIDName(), L"DFS50_N") << "a saved calibration keeps its own name";
}

// For these sensors no document record is made: the list and the present calibration stay as they
// are. The flags must still be cleared, so the call is not without effect for them.
TEST_F(CalibrationManagement, KeepingInTheDocumentOnlyClearsTheSmartFlagsOfSomeSensors)
{
    const uint32_t source = AddSource()->GetID();
    for (const wchar_t* name : {L"RMS", L"OHAUS", L"QSB"})
    {
        SCOPED_TRACE(ConvertWideToUTF8(name));
        GMBLSensor* sensor = Attach(name, source);
        const std::vector<cppstring> names = IDNames(sensor->GetCalibrationList());
        const cppstring present = sensor->GetCalibrationIDName();
        sensor->applySmartCalibration = true;
        sensor->useSmartUnits = true;
        sensor->KeepCalibrationInDocument();
        EXPECT_EQ(IDNames(sensor->GetCalibrationList()), names);
        EXPECT_EQ(sensor->GetCalibrationIDName(), present);
        EXPECT_FALSE(sensor->applySmartCalibration);
        EXPECT_FALSE(sensor->useSmartUnits);
    }
}

// Builds the menu's texts together with the index of the present calibration. Text, record and
// index have to count the same entries, or the menu would mark the wrong one.
TEST_F(CalibrationManagement, DescriptionsForTheCalibrationMenu)
{
    GMBLSensor* sensor = Attach(L"DFS", AddSource()->GetID());
    CalibrationRecord bare;
    // Has no user name, so its text must be put together from the pretty units and the range: "lb
    // (±2 lb)".
    bare.IDName = L"BARE";
    bare.PrettyUnits = L"lb";
    bare.RangeDesc = L"±2 lb";
    bare.IDValue = 4;
    ASSERT_TRUE(sensor->AddCalibrationToList(bare));
    CalibrationRecord nameless;
    // Has a user name but no ID name. Such a record cannot be chosen by name and is left out of
    // the menu.
    nameless.UserName = L"never shown";
    ASSERT_TRUE(sensor->AddCalibrationToList(nameless));
    ASSERT_TRUE(sensor->ChangeCalibrationByIndex(1));

    int32_t index = -1;
    std::vector<CalibrationRecord> records;
    // ID value 0 sets no filter, and the records handed back match the texts one for one. DFS50_N
    // was chosen above, hence index 1.
    EXPECT_EQ(sensor->GetCalibrationDescriptions(&index, 0, false, nullptr, &records),
              (std::vector<cppstring>{L"Newtons (±10 N)", L"Newtons (±50 N)", L"lb (±2 lb)"}));
    EXPECT_EQ(index, 1);
    EXPECT_EQ(IDNames(records), (std::vector<cppstring>{L"DFS10_N", L"DFS50_N", L"BARE"}));

    index = -1;
    const cppstring map = GetStringByKey(L"IDSX_CALIBRATION_STORAGE_DESC_SENSOR_MAP");
    // With ID value 4 the ±10 N range drops out and the present calibration moves from index 1 to
    // 0. The flag adds the place of storage to each text.
    EXPECT_EQ(sensor->GetCalibrationDescriptions(&index, 4, true, nullptr, nullptr),
              (std::vector<cppstring>{L"Newtons (±50 N) " + map, L"lb (±2 lb) " + map}));
    EXPECT_EQ(index, 0) << "counted among the records of that ID value";

    // Records given by the caller: no index.
    index = -1;
    const std::vector<CalibrationRecord> given{bare};
    EXPECT_EQ(sensor->GetCalibrationDescriptions(&index, 0, false, &given, nullptr),
              (std::vector<cppstring>{L"lb (±2 lb)"}));
    // The present calibration is looked for in the sensor's own list, so with a foreign list the
    // caller's value must stay as it was.
    EXPECT_EQ(index, -1);
}

// Fills in the texts and the range that a record lacks. Without a template the names come from the
// sensor entry; with one, the template's names take precedence.
TEST_F(CalibrationManagement, CompletingARecordThatDoesNotComeFromTheMap)
{
    // The force sensor has two auto-ID numbers: its range goes into the
    // description and the user name.
    const SensorRecord force = Catalogue(L"DFS");
    CalibrationRecord record;
    record.Units = L"lb";
    record.EquationType = 1;
    record.Coefficients = {0.0, 2.0};
    record.CalcColumns.resize(1);
    record.CalcColumns[0].Name = L"Rate in N/s";
    force.CompleteCalibrationRecord(&record, nullptr);
    EXPECT_EQ(record.PrettyUnits, L"lb");
    EXPECT_EQ(record.ColumnName, force.ColumnName);
    EXPECT_EQ(record.YMin, 0.0);
    // With K0 = 0 and K1 = 2 the range 0 to 10 is what the line gives for the raw values 0 to 5.
    EXPECT_EQ(record.YMax, 10.0);
    EXPECT_EQ(record.RangeDesc, L"0->10");
    EXPECT_EQ(record.UserName, L"F (0->10) lb");
    // Without a template nothing tells which units in the name are to be replaced, so the name
    // stays although the record is in lb.
    EXPECT_EQ(record.CalcColumns[0].Name, L"Rate in N/s");

    // With a template: its column names, and its units replaced in the
    // calculated columns' names.
    const SensorRecord temperature = Catalogue(L"TMP");
    CalibrationRecord templateRecord;
    ASSERT_TRUE(temperature.FindCalibrationByName(&templateRecord, L"TMP_C"));
    // Names unlike the catalogue's, so that the check can tell the template's names from the
    // sensor entry's.
    templateRecord.ColumnName = L"Water";
    templateRecord.ShortColumnName = L"W";
    CalibrationRecord own;
    own.Units = L"°R";
    own.EquationType = 1;
    own.Coefficients = {0.0, 1.0};
    own.CalcColumns.resize(1);
    // The unit stands here twice, which shows that the replacement does not stop at the first one.
    own.CalcColumns[0].Name = L"Change in °C per °C";
    temperature.CompleteCalibrationRecord(&own, &templateRecord);
    EXPECT_EQ(own.ColumnName, L"Water");
    EXPECT_EQ(own.ShortColumnName, L"W");
    EXPECT_EQ(own.CalcColumns[0].Name, L"Change in °R per °R");
    EXPECT_TRUE(own.RangeDesc.empty());
    EXPECT_EQ(own.UserName, L"Temp °R");
}

// Zeroing normally takes the texts from the map's calibration. For units the map does not have,
// the record must be completed from the sensor entry instead.
TEST_F(CalibrationManagement, AZeroOfUnitsTheMapDoesNotKnowIsCompleted)
{
    GMBLSensor* sensor = Attach(L"DFS", AddSource()->GetID());
    CalibrationRecord pounds;
    ASSERT_TRUE(sensor->GetCalibrationByName(L"DFS10_N", &pounds));
    pounds.IDName = L"___Session___";
    // As an unsaved record it enters the list under the session name. The zero that follows must
    // replace it, which the count at the end confirms.
    pounds.StorageLocation = kCalibrationUnsaved;
    pounds.Units = L"lb";
    // The copy came with the text for newtons. It is cleared so that the name checked below has to
    // be a newly made one.
    pounds.UserName.clear();
    sensor->ChangeCalibration(pounds, true, true);
    sensor->ZeroCalibration(1.0);
    CalibrationRecord record;
    ASSERT_TRUE(sensor->GetCalibrationRecord(&record));
    EXPECT_EQ(record.PrettyUnits, L"lb");
    EXPECT_FALSE(record.RangeDesc.empty());
    EXPECT_EQ(record.UserName.substr(0, 1), L"F");
    EXPECT_EQ(CountNamed(sensor->GetCalibrationList(), L"___Session___"), 1u);
}

// A latest run of three readings in the sensor's primary column.
GColumn* LatestRunOf(GMBLBrain* coordinator, GMBLSensor* sensor, const cppstring& name, const cppstring& shortName)
{
    // Returns null if the data set or the column cannot be made, so callers check the result
    // before they use it.
    GDataSet* latest = coordinator->FindOrCreateLatestDataSet();
    if (latest == nullptr)
        return nullptr;
    GColumn* column = latest->AddNewColumn(name, shortName, sensor->GetUnits(), false, false);
    if (column == nullptr)
        return nullptr;
    // The two flags mark the column as belonging to a sensor and not to the user, and the ID
    // handed to the sensor below makes it the sensor's primary column.
    column->userCreated = false;
    column->sensorColumn = true;
    for (double v : {20.0, 21.0, 22.0})
        column->AppendValue(v);
    sensor->SetSensorColumnIDs({column->GetID()});
    return column;
}

// The latest run is stored when three things come together: the units change, the columns are to
// be updated, and the caller asks for it. The first three changes each lack one of them.
TEST_F(CalibrationManagement, OtherUnitsKeepTheLatestRunAsAStoredRun)
{
    GMBLSensor* sensor = Attach(L"TMP", AddSource()->GetID());
    ASSERT_NE(LatestRunOf(fCoordinator, sensor, L"Water temperature", L"Tw"), nullptr);
    GDataWorld* world = fBrain.Get()->GetDataWorld();
    const size_t dataSets = world->GetChildCount();
    CalibrationRecord celsius, fahrenheit, kelvin;
    ASSERT_TRUE(sensor->GetCalibrationByName(L"TMP_C", &celsius));
    ASSERT_TRUE(sensor->GetCalibrationByName(L"TMP_F", &fahrenheit));
    ASSERT_TRUE(sensor->GetCalibrationByName(L"TMP_K", &kelvin));

    // The order counts, as each change starts from the units the one before it left: °C to °C,
    // then to °F, then to K, and at last back to °F. Just the last one meets all the conditions.
    sensor->ChangeCalibration(celsius, true, true);
    EXPECT_TRUE(fCoordinator->LatestDataSetHasData(false)) << "the same units";
    sensor->ChangeCalibration(fahrenheit, true, false);
    EXPECT_TRUE(fCoordinator->LatestDataSetHasData(false)) << "not asked to store it";
    sensor->ChangeCalibration(kelvin, false, true);
    EXPECT_TRUE(fCoordinator->LatestDataSetHasData(false)) << "the columns stay as they are";
    EXPECT_EQ(world->GetChildCount(), dataSets);

    sensor->ChangeCalibration(fahrenheit, true, true);
    EXPECT_FALSE(fCoordinator->LatestDataSetHasData(false));
    // The latest data set is empty now, but the world holds one more than before. Had the readings
    // been thrown away, the count would not have risen.
    EXPECT_EQ(world->GetChildCount(), dataSets + 1) << "the run in kelvins is kept";
}

// A session record copied from the map would bring the map's column names with it. The names in
// use on the primary column must win, so that zeroing does not undo a renaming.
TEST_F(CalibrationManagement, ASessionCalibrationTakesThePrimaryColumnsNames)
{
    GMBLSensor* sensor = Attach(L"DFS", AddSource()->GetID());
    GColumn* column = LatestRunOf(fCoordinator, sensor, L"Pull", L"P");
    ASSERT_NE(column, nullptr);
    sensor->ZeroCalibration(0.5);
    CalibrationRecord session;
    ASSERT_TRUE(sensor->GetCalibrationRecord(&session));
    EXPECT_EQ(session.ColumnName, L"Pull");
    EXPECT_EQ(session.ShortColumnName, L"P");
}

// The known values are given in °F while the calibration works in °C. The points lie exactly on
// the present curve, so a fit that converts them first must find the same coefficients again.
TEST_F(CalibrationManagement, AThermistorFitReadsTheUnitsOfTheKnownValues)
{
    GMBLSensor* sensor = Attach(L"TMP", AddSource()->GetID());
    const std::vector<double> before = sensor->GetCalibrationCoefficients();
    std::vector<CalibrationPoint> points;
    // Each point pairs a raw value with the present reading turned into °F, so the expected result
    // is known without any outside data.
    for (double raw : {1.0, 2.0, 3.5})
        points.push_back({raw, sensor->CalibrateValue(raw) * 9.0 / 5.0 + 32.0});
    cppstring fahrenheit = L"F";
    EXPECT_EQ(sensor->CalibrateToPoints(points, &fahrenheit), 0);
    const std::vector<double> after = sensor->GetCalibrationCoefficients();
    ASSERT_EQ(after.size(), before.size());
    // The tolerance is relative to each coefficient, because a fixed one could be far too wide for
    // a very small coefficient.
    for (size_t i = 0; i < after.size(); ++i)
        EXPECT_NEAR(after[i], before[i], 1e-6 * std::fabs(before[i])) << "K" << i;
    // The sensor still reads in °C after the fit, so the reading is converted before it is
    // compared with the °F value of the point at raw 2.0.
    EXPECT_NEAR(sensor->CalibrateValue(2.0) * 9.0 / 5.0 + 32.0, points[1].value, 1e-6);
}

// Choosing the timing calibration sets the photogate's length unit back to metres, but just when
// the columns are updated with it. The cm set at the start makes either outcome visible.
TEST_F(CalibrationManagement, APhotogateTimingCalibrationMeasuresInMetres)
{
    GMBLSensor* sensor = Attach(L"KRT", AddSource()->GetID());
    sensor->photogateUnits = L"cm";
    CalibrationRecord pulse;
    ASSERT_TRUE(sensor->GetCalibrationByName(L"PHOTO_PULSE", &pulse));
    sensor->ChangeCalibration(pulse, false, true);
    EXPECT_EQ(sensor->photogateUnits, L"cm") << "only a change that updates the columns";
    sensor->ChangeCalibration(pulse, true, true);
    EXPECT_EQ(sensor->photogateUnits, GetStringByKey(L"IDSX_SENSORMAP_UNITS_METERS"));
}
}   // namespace
