// The thermistor, motion-detector and rotary equations: their values, point
// checks, fits and zeroing.
#include <cmath>

#include "core/sensors/GMBLDataCalibMotion.h"
#include "core/sensors/GMBLDataCalibRotary.h"
#include "core/sensors/GMBLDataCalibSteinhartHart.h"
#include "tests/calibration/CalibrationTestSupport.h"

namespace
{
// The coefficients fit 1/T = K0 + K1 ln R + K2 (ln R)^3, with T in kelvin and R in ohms.
const std::vector<double> kThermistorK = {1.129241e-3, 2.341077e-4, 8.775468e-8};

// The defaults put 15000 ohms and 5 V around the thermistor, so a case names only what it changes.
GMBLDataCalibSteinhartHart Thermistor(const cppstring& units, double divider = 15000.0, double supply = 5.0,
                                      std::vector<double> k = kThermistorK)
{
    return GMBLDataCalibSteinhartHart(EquationRecord(12, std::move(k), L"Thermistor", units), divider, supply);
}

TEST_F(CalibrationTest, ThermistorTemperaturesInEachUnit)
{
    // At half the supply the thermistor's resistance equals the divider, 15000 ohms: ln R is
    // 9.616, 1/T about 0.0034584, and T 289.151 K.
    EXPECT_NEAR(289.151, Thermistor(L"K").CalibrateData(2.5, false, 0), 5e-4);
    EXPECT_NEAR(16.001, Thermistor(L"C").CalibrateData(2.5, false, 0), 5e-4);
    // The Celsius value converted: 16.001 * 1.8 + 32 = 60.802.
    EXPECT_NEAR(60.802, Thermistor(L"F").CalibrateData(2.5, false, 0), 5e-4);
    // Units the equation does not know fall back to kelvin without an error.
    EXPECT_NEAR(289.151, Thermistor(L"deg").CalibrateData(2.5, false, 0), 5e-4);

    // Half of a 2.5 V supply again means R equals the divider, now 10000 ohms, which these
    // coefficients place at 25 Celsius.
    GMBLDataCalibSteinhartHart small = Thermistor(L"C", 10000.0, 2.5);
    EXPECT_NEAR(24.99997, small.CalibrateData(1.25, false, 0), 5e-6);
    // At or beyond either end of the supply the divider gives no positive, finite resistance, so
    // there is no logarithm to take and the result must be NaN.
    for (double v : {2.5, 3.0, 0.0, -1.0, kNaN, kInf})
        EXPECT_TRUE(std::isnan(small.CalibrateData(v, false, 0))) << v;

    // With two coefficients instead of three the raw voltage comes back unchanged, and the trace
    // is the only sign of the trouble.
    GMBLDataCalibSteinhartHart two = Thermistor(L"C", 15000.0, 5.0, {1e-3, 2e-4});
    TraceCapture trace;
    EXPECT_EQ(2.5, two.CalibrateData(2.5, false, 0));
    EXPECT_NE(cppstring::npos, trace.Text().find(L"bad coefficient size in GMBLDataCalibSteinhartHart"));
}

TEST_F(CalibrationTest, ThermistorPointChecks)
{
    const cppstring wrong = S(L"IDSX_CALIBRATION_ERROR_WRONG_NUM_POINTS");
    // The message has the least gap filled in. Temperatures that are too close report this same
    // text, with the voltage gap in it.
    const cppstring equal = ReplaceAll(S(L"IDSX_CALIBRATION_ERROR_EQUAL_VALUES"),
                                       S(L"IDSX_CALIBRATION_ERROR_EQUAL_VALUES_SUB"), L"0.05");
    const cppstring high = S(L"IDSX_CALIBRATION_ERROR_VOLTAGE_TOO_HIGH");
    // An empty message means the points are accepted; exactly three are required.
    struct
    {
        std::vector<CalibrationPoint> points;
        cppstring message;
    } cases[] = {
        {{{1.0, 10}, {2.0, 20}, {3.0, 30}}, cppstring()},
        {{{1.0, 10}, {1.05, 20}, {3.0, 30}}, equal},      // 0.05 V apart
        {{{1.0, 10}, {2.0, 11.5}, {3.0, 30}}, equal},     // 1.5 degrees apart
        {{{1.0, 10}, {2.0, 20}, {3.0, 30}, {4.0, 40}}, wrong},
        {{{1.0, 10}, {2.0, 20}}, wrong},
        {{{1.0, 10}, {2.0, 20}, {5.0, 30}}, high},
        {{{0.0, 10}, {2.0, 20}, {3.0, 30}}, S(L"IDSX_CALIBRATION_ERROR_VOLTAGE_TOO_LOW")},
        {{{1.0, kNaN}, {2.0, 20}, {3.0, 30}}, S(L"IDSX_CALIBRATION_ERROR_NAN")},
        {{{1.0, 10}, {5.5, 20}, {1.02, 30}}, equal},   // the last finding
    };
    for (const auto& c : cases)
        EXPECT_EQ(c.message, Thermistor(L"C").CheckCalibrationPoints(c.points)) << c.points.size() << " points";
    // 5.0 V is too high whatever the supply.
    EXPECT_EQ(high, Thermistor(L"C", 10000, 2.5).CheckCalibrationPoints({{1.0, 10}, {2.0, 20}, {5.0, 30}}));
}

TEST_F(CalibrationTest, ThermistorFitRecoversTheCoefficients)
{
    for (const cppstring units : {L"C", L"F", L"K"})
    {
        // Points made by the forward equation have a known answer, and three of them determine the
        // three coefficients.
        GMBLDataCalibSteinhartHart source = Thermistor(units);
        std::vector<CalibrationPoint> points;
        for (double v : {1.0, 2.5, 4.0})
            points.push_back({v, source.CalibrateData(v, false, 0)});
        // Starting from ones shows that the fit wrote the coefficients, as the right ones were
        // never there to be left over.
        GMBLDataCalibSteinhartHart fitted = Thermistor(units, 15000.0, 5.0, {1, 1, 1});
        ASSERT_EQ(0, fitted.CalibrateToPoints(points, &units));
        // The tolerance is relative because the coefficients run from about 1e-3 down to 1e-7; one
        // absolute limit would hardly test the smallest.
        for (size_t i = 0; i < 3; ++i)
            EXPECT_NEAR(kThermistorK[i], fitted.GetCoefficients()[i], 1e-6 * std::fabs(kThermistorK[i])) << i;
    }
    // Bad units and refused points leave the coefficients.
    GMBLDataCalibSteinhartHart kept = Thermistor(L"C");
    // A reading in unknown units falls back to kelvin, but a fit refuses them.
    const cppstring rankine = L"R";
    EXPECT_EQ(-1, kept.CalibrateToPoints({{1.0, 10}, {2.0, 20}, {3.0, 30}}, &rankine));
    const cppstring celsius = L"C";
    // The first two voltages are only 0.01 V apart, so the point check stops the fit.
    EXPECT_EQ(-1, kept.CalibrateToPoints({{1.0, 10}, {1.01, 20}, {3.0, 30}}, &celsius));
    EXPECT_EQ(kThermistorK, kept.GetCoefficients());
    // 3.0 V passes the check on the 2.5 V supply but cannot be fitted.
    GMBLDataCalibSteinhartHart small = Thermistor(L"C", 10000, 2.5);
    const std::vector<CalibrationPoint> over = {{1.0, 10}, {2.0, 20}, {3.0, 30}};
    // The check knows only its fixed 5 V limit, so an empty message does not promise that the fit
    // will succeed.
    EXPECT_TRUE(small.CheckCalibrationPoints(over).empty());
    EXPECT_EQ(-1, small.CalibrateToPoints(over, &celsius));
    EXPECT_EQ(kThermistorK, small.GetCoefficients());
}

TEST_F(CalibrationTest, ThermistorFitWithoutUnitsIsAnAssertion)
{
    ScriptedDialogs dialogs;
    ThrowingProcessExit exit;
    GMBLDataCalibSteinhartHart thermistor = Thermistor(L"C");
    // The points are good, so the null units alone trip the assertion. Its process exit arrives
    // here as an exception.
    EXPECT_THROW(thermistor.CalibrateToPoints({{1.0, 10}, {2.0, 20}, {3.0, 30}}, nullptr), ProcessExit);
    // The exit was caught and the process lives on, so the assertion state is cleared for the code
    // that follows.
    ResetAssertStateForTesting();
    EXPECT_EQ(kThermistorK, thermistor.GetCoefficients());
}

TEST_F(CalibrationTest, MotionDistancesAtTheAirTemperature)
{
    GMBLDataCalibMotion metres(EquationRecord(13, {}, L"MD"));
    GMBLDataCalibMotion feet(EquationRecord(13, {}, L"MDFT"));
    // Sound travels at 331 + 0.6 * 20 = 343 m/s, and the raw time covers the way out and back:
    // 0.01 * 343 / 2 = 1.715 m.
    EXPECT_NEAR(1.715, metres.CalibrateData(0.01, false, 0), 1e-9);
    EXPECT_NEAR(5.6266, feet.CalibrateData(0.01, false, 0), 1e-4);
    EXPECT_NEAR(1.215, metres.CalibrateData(0.01, false, -0.5), 1e-9);
    // The offset is in metres even for a reading in feet, and is added before the conversion:
    // (1.715 - 0.5) * 3.28084 = 3.9862.
    EXPECT_NEAR(3.9862, feet.CalibrateData(0.01, false, -0.5), 1e-4);
    EXPECT_NEAR(-5.6266, feet.CalibrateData(0.01, true, 0), 1e-4);
    SetAirTemperature(0.0);
    // At 0 degrees the speed is 331 m/s, so 0.002 s gives 0.331 m.
    EXPECT_NEAR(0.331, metres.CalibrateData(0.002, false, 0), 1e-9);
    // 68 degrees Fahrenheit are 20 Celsius.
    fBrain.Get()->GetPreferences()->SetTemperature(68.0, 1);
    EXPECT_NEAR(1.715, metres.CalibrateData(0.01, false, 0), 1e-9);

    CalibrationRecord ranged = EquationRecord(13, {}, L"MD");
    ranged.LegalMin = 0.15;
    ranged.LegalMax = 6;
    SetAirTemperature(20.0);
    // 0.0008 s is 0.1372 m, below the legal minimum of 0.15, and reads as NaN instead of being
    // clamped.
    EXPECT_TRUE(std::isnan(GMBLDataCalibMotion(ranged).CalibrateData(0.0008, false, 0)));
    EXPECT_NEAR(1.715, GMBLDataCalibMotion(ranged).CalibrateData(0.01, false, 0), 1e-9);
    // Without a maximum the minimum is not applied either, so the same short echo gives its
    // distance.
    ranged.LegalMax = kNaN;
    EXPECT_NEAR(0.1372, GMBLDataCalibMotion(ranged).CalibrateData(0.0008, false, 0), 1e-9);
    // This equation has no coefficients to fit, so calibrating to points is refused.
    EXPECT_EQ(-1, metres.CalibrateToPoints({{0.01, 1.715}}, nullptr));
}

// Zeroing gives the offset that makes the present reading 0, from any
// offset, reversed or in feet.
TEST_F(CalibrationTest, MotionZeroReadsZeroAtTheSameRawTime)
{
    struct
    {
        const wchar_t* idName;
        bool reverse;
    } cases[] = {{L"MD", false}, {L"MD", true}, {L"MDFT", false}, {L"MDFT", true}};
    for (const auto& c : cases)
    {
        GMBLDataCalibMotion motion(EquationRecord(13, {}, c.idName));
        double offset = 0.0;
        // The second pass starts from the first one's offset. In metres, not reversed, that is
        // -1.715; the new reading is 2.34955 - 1.715 = 0.63455, and the offset becomes -2.34955.
        for (double raw : {0.01, 0.0137})   // zero twice
        {
            const double reading = motion.CalibrateData(raw, c.reverse, offset);
            offset = motion.ZeroCalibration(reading, c.reverse, offset);
            EXPECT_NEAR(0.0, motion.CalibrateData(raw, c.reverse, offset), 1e-15)
                << c.idName << (c.reverse ? " reversed" : "") << " at " << raw;
        }
    }
    // A first zero in metres, not reversed, is minus the reading.
    GMBLDataCalibMotion metres(EquationRecord(13, {}, L"MD"));
    EXPECT_EQ(-1.2, metres.ZeroCalibration(1.2, false, 0.0));
}

TEST_F(CalibrationTest, RotaryScalesByNameAndUnits)
{
    const double pi = 3.141592653589793;
    // A known name decides the scale. For other names, units REV and REV2 give radians and the
    // rest a distance of pi * 0.02 per revolution, which is not rescaled for cm.
    struct
    {
        const wchar_t* idName;
        const wchar_t* units;
        double counts;
        double expected;
    } cases[] = {
        {L"RMS", L"m", 360, pi * 0.02},
        {L"RMSREV", L"m", 360, pi * 0.02},
        {L"RMSANGLE_RAD", L"rad", 360, 2 * pi},
        {L"RMSANGLE", L"rad", 180, pi},
        {L"RMSANGLE4X", L"rad", 180, pi},
        {L"RMSANGLE_DEGREE", L"deg", 90, 90},
        {L"RMSANGLE_REV", L"rev", 720, 2},
        {L"OTHER", L"REV", 720, 4 * pi},
        {L"OTHER", L"REV2", 360, 2 * pi},
        {L"OTHER", L"cm", 360, pi * 0.02},
    };
    for (const auto& c : cases)
    {
        GMBLDataCalibRotary rotary(EquationRecord(14, {360, 0.02}, c.idName, c.units));
        // The first count becomes the starting position and reads 0, whatever its value.
        EXPECT_EQ(0.0, rotary.CalibrateData(1000, false, 0));
        EXPECT_NEAR(c.expected, rotary.CalibrateData(1000 + c.counts, false, 0), 1e-9) << c.idName << " " << c.units;
    }
    GMBLDataCalibRotary x4(EquationRecord(14, {360, 0.02}, L"RMSANGLE_DEGREE"));
    // The finer resolution makes 4 * 360 counts per revolution, so 90 counts are 90 / 1440 * 360 =
    // 22.5 degrees.
    x4.SetResolution(true);
    x4.CalibrateData(0, false, 0);
    EXPECT_NEAR(22.5, x4.CalibrateData(90, false, 0), 1e-9);
    // No counts per revolution give no angle, not an infinity.
    GMBLDataCalibRotary none(EquationRecord(14, {0, 0.02}, L"RMSANGLE_DEGREE"));
    EXPECT_TRUE(std::isnan(none.CalibrateData(90, false, 0)));
}

TEST_F(CalibrationTest, RotaryZeroAndRestartOnCollect)
{
    for (bool reverse : {false, true})
    {
        GMBLDataCalibRotary rotary(EquationRecord(14, {360, 0.02}, L"RMSANGLE_DEGREE"));
        rotary.CalibrateData(1000, reverse, 0);
        const double reading = rotary.CalibrateData(1090, reverse, 0);
        EXPECT_NEAR(reverse ? -90.0 : 90.0, reading, 1e-9);
        const double before = rotary.GetZeroOffset();
        EXPECT_EQ(rotary.GetZeroOffset(), rotary.ZeroCalibration(reading, reverse, 0));
        // The offset is held in raw counts, 360 to the revolution here, so 90 degrees move it by
        // 90 whichever way the sensor is reversed.
        EXPECT_NEAR(before + 90.0, rotary.GetZeroOffset(), 1e-9);
        EXPECT_NEAR(0.0, rotary.CalibrateData(1090, reverse, 0), 1e-9);
        // The inverse has to use the new offset too, or the present position would not come back
        // as count 1090.
        EXPECT_NEAR(1090.0, rotary.UnCalibrateData(2, 0.0, reverse, 0), 1e-9);
    }
    GMBLDataCalibRotary rotary(EquationRecord(14, {360, 0.02}, L"RMSANGLE_DEGREE"));
    rotary.CalibrateData(100, false, 0);
    GMBLSensor keeps;
    keeps.resetOnCollect = false;
    // With resetOnCollect off the start stays at count 100, so 200 reads 100 degrees.
    rotary.OnDataStart(&keeps);
    EXPECT_NEAR(100.0, rotary.CalibrateData(200, false, 0), 1e-9);
    GMBLSensor restarts;
    // A sensor left at its defaults drops the start; the next count, 300, becomes the new one.
    rotary.OnDataStart(&restarts);
    EXPECT_EQ(0.0, rotary.CalibrateData(300, false, 0));
    EXPECT_NEAR(10.0, rotary.CalibrateData(310, false, 0), 1e-9);
}
}   // namespace
