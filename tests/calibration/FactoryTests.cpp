// The factory's choice of class, the questions asked of a record, the texts
// and labels of the equations, the point checks and the fits.
#include <cmath>
#include <typeinfo>

#include "core/collection/GMBLSource.h"
#include "tests/support/ScriptedDeviceSupport.h"
#include "core/objects/GStdTypes.h"
#include "core/sensors/GMBLDataCalibDropCounter.h"
#include "core/sensors/GMBLDataCalibExp.h"
#include "core/sensors/GMBLDataCalibGeometric.h"
#include "core/sensors/GMBLDataCalibHeatPulser.h"
#include "core/sensors/GMBLDataCalibLinear.h"
#include "core/sensors/GMBLDataCalibLog.h"
#include "core/sensors/GMBLDataCalibModExp.h"
#include "core/sensors/GMBLDataCalibModGeometric.h"
#include "core/sensors/GMBLDataCalibModLog.h"
#include "core/sensors/GMBLDataCalibModPower.h"
#include "core/sensors/GMBLDataCalibMotion.h"
#include "core/sensors/GMBLDataCalibMotionTessora.h"
#include "core/sensors/GMBLDataCalibPower.h"
#include "core/sensors/GMBLDataCalibQuad.h"
#include "core/sensors/GMBLDataCalibReciprocalLog.h"
#include "core/sensors/GMBLDataCalibRotary.h"
#include "core/sensors/GMBLDataCalibSteinhartHart.h"
#include "core/sources/GSourceServer.h"
#include "tests/calibration/CalibrationTestSupport.h"

namespace
{
// A device source of the given type code, in the source server while it lives.
class TypedSource : public PlainDeviceSource
{
public:
    TypedSource(int type, GStdObject* parent) : PlainDeviceSource(type, parent) {}
};

// Lets a test place sources of chosen types in the application's source server and point sensors
// at them by ID. The sources are removed after each test, so none is left for a later lookup to
// find.
class FactoryTest : public CalibrationTest
{
protected:
    // This body runs before the base class destroys fBrain, so the server can still be reached.
    ~FactoryTest() override { fBrain.Get()->GetSourceServer()->DeleteAllSources(); }
    // Returns the ID and not the pointer, because a sensor names its source by ID. The object
    // stays with the server and is not to be deleted by the test.
    uint32_t AddSource(int type)
    {
        GSourceServer* server = fBrain.Get()->GetSourceServer();
        auto* source = new TypedSource(type, server);
        server->AddSource(source);
        return source->GetID();
    }
};

TEST_F(FactoryTest, EachEquationCalibratesARawValueByItsFormula)
{
    // K0 = 1, K1 = 2, K2 = 3; the raw value x = 2 (the formulas written out
    // here, not taken from the classes).
    const double x = 2.0;
    // Three coefficients go to every type, so the equations that use fewer must also accept the
    // surplus. Some values worked out: type 2 gives 1 + 4 + 12 = 17, type 9 gives 2^4 = 16, type
    // 10 gives 2^1 = 2, and type 11 gives 1 / (2 * ln 6), about 0.279.
    const std::pair<int32_t, double> cases[] = {
        {0, x},                                    // no equation: the raw value
        {1, 1 + 2 * x},                            // linear
        {2, 1 + 2 * x + 3 * x * x},                // quadratic
        {3, 1 * std::pow(x, 2)},                   // power
        {4, 1 * std::pow(2, x)},                   // modified power
        {5, 1 + 2 * std::log(x)},                  // logarithm
        {6, 1 + 2 * std::log(1 / x)},              // modified logarithm
        {7, 1 * std::exp(2 * x)},                  // exponential
        {8, 1 * std::exp(2 / x)},                  // modified exponential
        {9, 1 * std::pow(x, 2 * x)},               // geometric
        {10, 1 * std::pow(x, 2 / x)},              // modified geometric
        {11, 1 / (1 * 2 * std::log(3 * x))},       // reciprocal logarithm
        {17, x},                                   // an unknown type: the raw value
        {-1, x},
    };
    for (const auto& c : cases)
    {
        // Unknown types still yield an object, so a caller gets the raw value through the same
        // call and needs no special case.
        auto calibration = Make(EquationRecord(c.first, {1, 2, 3}));
        ASSERT_NE(nullptr, calibration);
        EXPECT_NEAR(c.second, calibration->CalibrateData(x, false, 0), 1e-12 * std::fabs(c.second)) << "type " << c.first;
    }
}

TEST_F(FactoryTest, TheMotionClassFollowsTheSensorsSource)
{
    const uint32_t box = AddSource(kStdTypeSourceMBLTessora);
    const uint32_t other = AddSource(kStdTypeSourceMBLWendle);
    GMBLSensor onBox, onOther, onNothing, onData;
    onBox.sourceID = box;
    onOther.sourceID = other;
    // An ID for which no source was added; the factory must fall back to the plain motion class
    // when the lookup finds nothing.
    onNothing.sourceID = 987654;
    // An object that is no device source.
    onData.sourceID = fBrain.Get()->GetID();
    const CalibrationRecord record = EquationRecord(13, {}, L"MD");
    // typeid on the dereferenced pointer gives the exact class of the object. A dynamic_cast would
    // be too weak here: the Tessora class derives from GMBLDataCalibMotion and would also pass the
    // check for the plain one.
    EXPECT_EQ(typeid(GMBLDataCalibMotionTessora), typeid(*Make(record, &onBox)));
    for (GMBLSensor* sensor : {&onOther, &onNothing, &onData, static_cast<GMBLSensor*>(nullptr)})
        EXPECT_EQ(typeid(GMBLDataCalibMotion), typeid(*Make(record, sensor)));
    // The interface box counts 1.6 microseconds: 6250 counts are 0.01 s.
    EXPECT_NEAR(1.715, Make(record, &onBox)->CalibrateData(6250, false, 0), 1e-9);
}

TEST_F(FactoryTest, TheThermistorsDividerFollowsTheSensorKind)
{
    // The sensors differ only in IDName, and that alone selects the divider. MRNTMP gets 10000
    // ohms at 2.5 V; another name, or no sensor at all, gets 15000 at 5 V. The raw voltage is
    // turned into a resistance with these values, so a wrong pair shifts every temperature.
    GMBLSensor small, other;
    small.sensorRecord.IDName = L"MRNTMP";
    other.sensorRecord.IDName = L"TMP";
    const CalibrationRecord record = EquationRecord(12, {1e-3, 2e-4, 1e-7});
    for (const auto& c : {std::make_tuple(&small, 10000.0, 2.5), std::make_tuple(&other, 15000.0, 5.0),
                          std::make_tuple(static_cast<GMBLSensor*>(nullptr), 15000.0, 5.0)})
    {
        auto calibration = Make(record, std::get<0>(c));
        // The two getters belong to the thermistor class, so the base pointer has to be cast. The
        // unique_ptr keeps ownership, and the ASSERT stops the test before a null result is used.
        auto* thermistor = dynamic_cast<GMBLDataCalibSteinhartHart*>(calibration.get());
        ASSERT_NE(nullptr, thermistor);
        EXPECT_EQ(std::get<1>(c), thermistor->GetDividerResistance());
        EXPECT_EQ(std::get<2>(c), thermistor->GetSupplyVoltage());
    }
}

TEST_F(FactoryTest, CoefficientCountsPaddingAndPlaces)
{
    // Indexed by equation type, one entry for each of 0 to 17. Type 17 is unknown to the factory
    // and counts 0, as does -1.
    const int32_t counts[] = {0, 2, 3, 2, 2, 2, 2, 2, 2, 2, 2, 3, 3, 0, 2, 1, 2, 0};
    for (int32_t type = 0; type < 18; ++type)
        EXPECT_EQ(counts[type], GMBLDataCalibration::GetNumCalibrationCoefficients(type)) << type;
    EXPECT_EQ(0, GMBLDataCalibration::GetNumCalibrationCoefficients(-1));

    // Padding fills a missing K1 with 1 and the others with 0, so a short linear record becomes y
    // = x and not a flat line. Surplus coefficients are cut, and an equation that takes none gives
    // an empty list.
    EXPECT_EQ((std::vector<double>{2.0, 1.0, 0.0}), Make(EquationRecord(2, {2.0}))->GetPaddedCoefficients());
    EXPECT_EQ((std::vector<double>{0.0, 1.0}), Make(EquationRecord(1, {}))->GetPaddedCoefficients());
    EXPECT_EQ((std::vector<double>{1, 2}), Make(EquationRecord(1, {1, 2, 3}))->GetPaddedCoefficients());
    EXPECT_TRUE(Make(EquationRecord(13, {4}))->GetPaddedCoefficients().empty());

    // Over the 0..5 V of the sensor type, slopes of 1, 10 and 1000 span 5, 50 and 5000 units and
    // get 3, 2 and 0 decimal places: the wider the output, the fewer places. A logarithm that is
    // not finite at 0 V gets 3 places, the same as a record without an equation.
    struct
    {
        CalibrationRecord record;
        int32_t places;
    } places[] = {
        {EquationRecord(1, {0, 1}), 3},     {EquationRecord(1, {0, 10}), 2},
        {EquationRecord(1, {0, 1000}), 0},  {EquationRecord(12, {1e-3, 2e-4, 1e-7}), 3},
        {EquationRecord(13, {}), 3},        {EquationRecord(14, {360, 1}), 3},
        {EquationRecord(0, {}), 3},         {EquationRecord(1, {2, 0}), 0},   // constant
        {EquationRecord(5, {0, 1}), 3},     // ln 0 is not finite
    };
    for (const auto& c : places)
        EXPECT_EQ(c.places, GMBLDataCalibration::ComputeNumPlacesFromCalibration(kSensorTypeAnalog5V, c.record))
            << "type " << c.record.EquationType;
}

TEST_F(FactoryTest, OutputRangeOfARecord)
{
    double low = 0, high = 0;
    // The ends come back in order even when the slope is negative: 0 V gives 1 and 5 V gives 1 - 2
    // * 5 = -9, so the low value belongs to the high end of the input.
    GMBLDataCalibration::ComputeYExtremes(kSensorTypeAnalog5V, EquationRecord(1, {1, -2}), &low, &high);
    EXPECT_EQ(-9.0, low);
    EXPECT_EQ(1.0, high);
    GMBLDataCalibration::ComputeYExtremes(kSensorTypeAnalog10V, EquationRecord(1, {0, 3}), &low, &high);
    EXPECT_EQ(-30.0, low);
    EXPECT_EQ(30.0, high);
    // A constant equation would give a range of no height, so the upper end is raised by 0.1, from
    // 4 to 4.1.
    GMBLDataCalibration::ComputeYExtremes(kSensorTypeAnalog5V, EquationRecord(1, {4, 0}), &low, &high);
    EXPECT_EQ(4.0, low);
    EXPECT_DOUBLE_EQ(4.1, high);
}

// The labels of an equation stand one after another in the strings, K0's
// first: every label of each run is a text of its own.
TEST_F(FactoryTest, CoefficientLabelsWalkTheirRunToTheLastLabel)
{
    struct
    {
        CalibrationRecord record;
        std::vector<const wchar_t*> keys;
    } cases[] = {
        {EquationRecord(1, {0, 1}), {L"IDSX_CALEQUATION_LINEAR_LABEL1", L"IDSX_CALEQUATION_LINEAR_LABEL2"}},
        {EquationRecord(3, {1, 1}), {L"IDSX_CALEQUATION_POWER_LABEL1", L"IDSX_CALEQUATION_POWER_LABEL2"}},
        {EquationRecord(4, {1, 1}), {L"IDSX_CALEQUATION_POWER_LABEL1", L"IDSX_CALEQUATION_POWER_LABEL2"}},
        {EquationRecord(14, {360, 1}), {L"IDSX_ROTARY_COUNTERPERREV_LABEL", L"IDSX_ROTARY_DIAMETER_LABEL"}},
    };
    for (const auto& c : cases)
    {
        // The list of keys must be as long as the coefficient count, otherwise the last label of a
        // run could go unchecked.
        ASSERT_EQ(size_t(GMBLDataCalibration::GetNumCalibrationCoefficients(c.record.EquationType)), c.keys.size());
        for (size_t n = 0; n < c.keys.size(); ++n)
        {
            EXPECT_EQ(S(c.keys[n]), GMBLDataCalibration::GetStaticCalibrationCoefficientNName(c.record, int32_t(n)))
                << "type " << c.record.EquationType << " coefficient " << n;
            // Two empty texts would satisfy the comparison above, so the label must also have
            // content.
            EXPECT_FALSE(S(c.keys[n]).empty());
        }
    }
    // The quadratic has no label run of its own: its name is the general K text followed by the
    // index, counted from 0.
    EXPECT_EQ(S(L"IDSX_K") + L"1", GMBLDataCalibration::GetStaticCalibrationCoefficientNName(EquationRecord(2, {}), 1));
}

TEST_F(FactoryTest, ZeroAndShownCoefficients)
{
    // Zero is refused where it would make the equation useless: the slope of a line, the factor K0
    // of type 4, the counts per turn of a rotary. An intercept or the middle term of a quadratic
    // may be 0.
    EXPECT_TRUE(GMBLDataCalibration::IsStaticZeroCoefficientValueOK(EquationRecord(1, {}), 0));
    EXPECT_FALSE(GMBLDataCalibration::IsStaticZeroCoefficientValueOK(EquationRecord(1, {}), 1));
    EXPECT_FALSE(GMBLDataCalibration::IsStaticZeroCoefficientValueOK(EquationRecord(4, {}), 0));
    EXPECT_FALSE(GMBLDataCalibration::IsStaticZeroCoefficientValueOK(EquationRecord(14, {360, 1}), 0));
    EXPECT_TRUE(GMBLDataCalibration::IsStaticZeroCoefficientValueOK(EquationRecord(2, {}), 1));

    CalibrationRecord angle = EquationRecord(14, {360, 1});
    // The two rotary records differ only in UserName. Finding the angular text anywhere inside the
    // name hides coefficient 1, the diameter, which an angle does not need. Index 2 is refused
    // because a rotary has just two coefficients.
    angle.UserName = L"Rotary " + S(L"IDSX_USER_NAME_ROTARY_ANGULAR_CALIBRATIONS") + L" (deg)";
    CalibrationRecord distance = EquationRecord(14, {360, 1});
    distance.UserName = L"Distance";
    EXPECT_TRUE(GMBLDataCalibration::IsStaticCalibrationCoefficientDisplayable(angle, 0));
    EXPECT_FALSE(GMBLDataCalibration::IsStaticCalibrationCoefficientDisplayable(angle, 1));
    EXPECT_TRUE(GMBLDataCalibration::IsStaticCalibrationCoefficientDisplayable(distance, 1));
    EXPECT_FALSE(GMBLDataCalibration::IsStaticCalibrationCoefficientDisplayable(distance, 2));

    // These four are made without coefficients, so the answer depends on the class and not on what
    // the record holds.
    for (int32_t type : {13, 14, 15, 16})
        EXPECT_FALSE(Make(EquationRecord(type, {}))->SupportsLiveCalibration()) << type;
    for (int32_t type : {0, 1, 2, 12, 17})
        EXPECT_TRUE(Make(EquationRecord(type, {}))->SupportsLiveCalibration()) << type;
}

TEST_F(FactoryTest, PointChecks)
{
    const cppstring wrong = S(L"IDSX_CALIBRATION_ERROR_WRONG_NUM_POINTS");
    const cppstring nan = S(L"IDSX_CALIBRATION_ERROR_NAN");
    // The expected message is built from the localized text, with its placeholder replaced by the
    // smallest accepted distance between points.
    const cppstring equal = ReplaceAll(S(L"IDSX_CALIBRATION_ERROR_EQUAL_VALUES"),
                                       S(L"IDSX_CALIBRATION_ERROR_EQUAL_VALUES_SUB"), L"0.05");
    // Stops the test if the placeholder was not found: the text would then lack the 0.05, and the
    // comparisons below would check less than they seem to.
    ASSERT_NE(equal, S(L"IDSX_CALIBRATION_ERROR_EQUAL_VALUES"));
    // A point is the raw value, then the wanted reading. Type 5 needs exactly two points, while
    // type 1 also takes a single one. Raw values 1 and 1.04 are 0.04 apart, under the 0.05 limit,
    // and count as equal; for type 5 equal readings are refused as well. An infinite value gets
    // the NaN message.
    struct
    {
        int32_t type;
        std::vector<CalibrationPoint> points;
        cppstring message;
    } cases[] = {
        {5, {{1, 1}, {2, 2}, {3, 3}}, wrong},
        {5, {{1, 1}}, wrong},
        {5, {{1, 1}, {1.04, 2}}, equal},
        {5, {{1, 1}, {2, 1}}, equal},
        {5, {{1, kNaN}, {1, 2}}, equal},   // the later finding wins
        {5, {{1, 1}, {2, kNaN}}, nan},
        {5, {{1, 1}, {2, 2}}, cppstring()},
        {0, {}, wrong},
        {1, {{1, 1}}, cppstring()},
        {1, {{1, 1}, {2, 3}}, cppstring()},
        {1, {}, wrong},
        {1, {{1, 1}, {2, 2}, {3, 3}}, wrong},
        {1, {{1, 1}, {1.01, 3}}, equal},
        {1, {{kInf, 1}}, nan},
    };
    for (const auto& c : cases)
        EXPECT_EQ(c.message, Make(EquationRecord(c.type, {0, 1}))->CheckCalibrationPoints(c.points))
            << "type " << c.type << " with " << c.points.size() << " points";
}

TEST_F(FactoryTest, LinearFitsAndZeroing)
{
    auto linear = Make(EquationRecord(1, {1, 2, 7}));
    // The slope is (5 - 3) / (2 - 1) = 2 and K0 = 3 - 2 * 1 = 1. The surplus 7 is dropped, and the
    // record is updated along with the working coefficients, so the two stay in step.
    EXPECT_EQ(0, linear->CalibrateToPoints({{1, 3}, {2, 5}}, nullptr));
    EXPECT_EQ((std::vector<double>{1, 2}), linear->GetCoefficients());
    EXPECT_EQ((std::vector<double>{1, 2}), linear->GetRecord().Coefficients);
    // A single point moves the line without turning it: the slope 2 stays and K0 = 10 - 2 * 2 = 6.
    EXPECT_EQ(0, linear->CalibrateToPoints({{2, 10}}, nullptr));
    EXPECT_EQ((std::vector<double>{6, 2}), linear->GetCoefficients());
    // Equal raw values define no slope, so the call reports -1. Even so K0 is set again from the
    // first point, and 10 - 2 * 2 is 6 once more: a failed linear fit may still move the line.
    EXPECT_EQ(-1, linear->CalibrateToPoints({{2, 10}, {2, 12}}, nullptr));
    EXPECT_EQ((std::vector<double>{6, 2}), linear->GetCoefficients()) << "the old slope through the first point";

    auto zeroed = Make(EquationRecord(1, {1, 2}));
    // The return value is the new K0, and calls build on each other: 1 - 0.3 = 0.7, then the
    // reversed call adds 0.3 and returns to 1.0.
    EXPECT_NEAR(0.7, zeroed->ZeroCalibration(0.3, false, 0), 1e-15);
    EXPECT_NEAR(1.0, zeroed->ZeroCalibration(0.3, true, 0), 1e-15);
    // The reading at the time of the zero becomes 0.
    auto live = Make(EquationRecord(1, {0.25, 2}));
    for (bool reverse : {false, true})
    {
        // Forward the reading is 0.25 + 2 * 1.5 + 0.125 = 3.375, so K0 becomes -3.125 and the same
        // raw value reads 0. These numbers are exact in binary, which allows EXPECT_EQ.
        const double reading = live->CalibrateData(1.5, reverse, 0.125);
        live->ZeroCalibration(reading, reverse, 0.125);
        EXPECT_EQ(0.0, live->CalibrateData(1.5, reverse, 0.125));
    }

    auto log = Make(EquationRecord(5, {9, 9}));
    // ln 1 = 0 and ln e = 1, so the points give K0 = 0 and K1 = 1 directly.
    EXPECT_EQ(0, log->CalibrateToPoints({{1, 0}, {std::exp(1.0), 1}}, nullptr));
    EXPECT_NEAR(0.0, log->GetCoefficients()[0], 1e-12);
    EXPECT_NEAR(1.0, log->GetCoefficients()[1], 1e-12);
    auto power = Make(EquationRecord(4, {9, 9}));
    // For y = K0 * K1^x the point at x = 0 gives K0 = 2, and the one at x = 1 gives K1 = 6 / 2 =
    // 3.
    EXPECT_EQ(0, power->CalibrateToPoints({{0, 2}, {1, 6}}, nullptr));
    EXPECT_NEAR(2.0, power->GetCoefficients()[0], 1e-12);
    EXPECT_NEAR(3.0, power->GetCoefficients()[1], 1e-12);
    // The fits of the other equations change nothing and succeed.
    auto quad = Make(EquationRecord(2, {1, 2, 3}));
    // A return of 0 therefore does not prove that a fit took place; a caller has to know which
    // equations have one.
    EXPECT_EQ(0, quad->CalibrateToPoints({{1, 1}, {2, 2}, {3, 3}}, nullptr));
    EXPECT_EQ((std::vector<double>{1, 2, 3}), quad->GetCoefficients());
}

TEST_F(FactoryTest, DropCounterFitsOnePointOnly)
{
    auto drops = Make(EquationRecord(16, {3, 7}));
    // 40 drops for a volume of 2.0 make 20 drops to the unit, and K0 is set to 0.
    EXPECT_EQ(0, drops->CalibrateToPoints({{40, 2.0}}, nullptr));
    EXPECT_EQ((std::vector<double>{0, 20}), drops->GetCoefficients());
    auto two = Make(EquationRecord(16, {3, 7}));
    // A second point is refused, yet K0 has already been cleared while the old slope 7 remains.
    EXPECT_EQ(-1, two->CalibrateToPoints({{40, 2.0}, {80, 4.0}}, nullptr));
    EXPECT_EQ((std::vector<double>{0, 7}), two->GetCoefficients());
    // A point that gives no slope leaves the coefficients.
    for (const CalibrationPoint& point : {CalibrationPoint{40, 0.0}, CalibrationPoint{40, kNaN},
                                          CalibrationPoint{kInf, 2.0}, CalibrationPoint{40, kInf}})
    {
        // Unlike the refusal of two points, these failures leave K0 at 3 as well. An infinite
        // volume is among them because 40 / infinity would give a slope of 0, with which no volume
        // can be measured.
        auto bad = Make(EquationRecord(16, {3, 7}));
        EXPECT_EQ(-1, bad->CalibrateToPoints({point}, nullptr));
        EXPECT_EQ((std::vector<double>{3, 7}), bad->GetCoefficients());
    }
}

// Zero leaves the readings of an equation that has no zero of its own.
TEST_F(FactoryTest, ZeroingAQuadraticLeavesItsReadings)
{
    auto quad = Make(EquationRecord(2, {1, 2, 3}));
    const double before = quad->CalibrateData(1.5, false, 0.25);
    // The 0.0 returned is the offset to store for the channel, not a reading: nothing is shifted,
    // and the coefficients stay as they were.
    EXPECT_EQ(0.0, quad->ZeroCalibration(before, false, 0.25)) << "no channel offset";
    EXPECT_EQ(before, quad->CalibrateData(1.5, false, 0.25));
}
}   // namespace
