// Every equation type through the factory: a value worked out by hand, the
// way back to the raw value, NaN and infinity, and too few coefficients.
#include <cmath>
#include <string>

#include "core/sensors/GMBLDataCalibDropCounter.h"
#include "core/sensors/GMBLDataCalibHeatPulser.h"
#include "core/sensors/GMBLDataCalibLinear.h"
#include "core/sensors/GMBLDataCalibMotion.h"
#include "core/sensors/GMBLDataCalibMotionBrevanta.h"
#include "core/sensors/GMBLDataCalibMotionTessora.h"
#include "core/sensors/GMBLDataCalibRotary.h"
#include "core/sensors/GMBLDataCalibSteinhartHart.h"
#include "tests/calibration/CalibrationTestSupport.h"

namespace
{
// Makes calibrations from small records and checks both directions: CalibrateData from raw value
// to reading, and UnCalibrateData back again. Some equations invert by formula, the others through
// a grid over the input range. Objects can carry state between calls, namely the rotary's zero and
// the grid, so the tests make a new one wherever a fresh start matters. NaN, infinity, missing
// coefficients and values outside the legal range are checked for the result they must give
// instead of the formula's.
const double kE = std::exp(1.0);

// One row: the record's fields, the arguments of a single CalibrateData call and the result. A row
// starts from a new object, so nothing carries over from the row before.
struct HandCase
{
    int32_t type;
    std::vector<double> k;
    const wchar_t* idName;
    const wchar_t* units;
    double raw;
    bool reverse;
    double offset;
    double expected;
};

TEST_F(CalibrationTest, EachTypeGivesTheValueWorkedOutByHand)
{
    // The offset is added before the sign is turned: {1, 2} at 3 with offset 0.5 reversed is -(1 +
    // 2 * 3 + 0.5) = -7.5. Types 3 and 4 differ in what is raised: 2 * 2^3 = 16 against 2 * 3^2 =
    // 18. Types 6, 8 and 10 give 0 at raw 0, where their formulas would divide by zero. The type
    // 13 row needs the fixture's 20 degrees: sound travels about 343 m/s there, and 343 * 0.01 / 2
    // = 1.715.
    const HandCase cases[] = {
        {0, {}, L"", L"", 2.5, false, 0, 2.5},
        {1, {1, 2}, L"", L"", 3, false, 0, 7},
        {1, {1, 2}, L"", L"", 3, true, 0, -7},
        {1, {1, 2}, L"", L"", 3, false, 0.5, 7.5},
        {1, {1, 2}, L"", L"", 3, true, 0.5, -7.5},
        {2, {1, 0, 1}, L"", L"", 2, false, 0, 5},
        {2, {1, 0, 1}, L"", L"", 2, true, 0, -5},
        {3, {2, 3}, L"", L"", 2, false, 0, 16},
        {3, {2, 3}, L"", L"", 2, true, 0, 16},   // the reverse flag is not used
        {4, {2, 3}, L"", L"", 2, false, 0, 18},
        {4, {2, 3}, L"", L"", 2, true, 0, -18},
        {5, {1, 2}, L"", L"", kE, false, 0, 3},
        {6, {1, 2}, L"", L"", kE, false, 0, -1},
        {6, {1, 2}, L"", L"", 0, false, 0, 0},
        {7, {2, 0.5}, L"", L"", 2, false, 0, 2 * kE},
        {7, {2, 0}, L"", L"", 123.4, false, 0, 2},
        {8, {2, 1}, L"", L"", 1, false, 0, 2 * kE},
        {8, {2, 1}, L"", L"", 0, false, 0, 0},
        {9, {2, 1}, L"", L"", 2, false, 0, 8},
        {10, {2, 2}, L"", L"", 2, false, 0, 4},
        {10, {2, 2}, L"", L"", 0, false, 0, 0},
        {11, {1, 1, 1}, L"", L"", kE, false, 0, 1},
        {11, {1, 1, 1}, L"", L"", kE, true, 0, -1},
        {12, {1.129241e-3, 2.341077e-4, 8.775468e-8}, L"", L"K", 2.5, false, 0, 289.151},
        {13, {}, L"MD", L"m", 0.01, false, 0, 1.715},
        {15, {}, L"", L"", 3.5, false, 0, 3.5},
        {15, {}, L"", L"", 3.5, true, 0, -3.5},
        {16, {0, 20}, L"", L"", 21, false, 0, 1.0},
        {16, {0, 20}, L"", L"", 21, true, 0, -1.0},
        {17, {1, 2}, L"", L"", 2.5, false, 0, 2.5},
        {-1, {1, 2}, L"", L"", 2.5, false, 0, 2.5},
    };
    for (const HandCase& c : cases)
    {
        auto calibration = Make(EquationRecord(c.type, c.k, c.idName, c.units));
        // The tolerance is a thousandth of the expected value, about 0.29 for the 289.151 K row.
        // The added 1e-12 keeps the bound above zero for rows that expect 0.
        EXPECT_NEAR(c.expected, calibration->CalibrateData(c.raw, c.reverse, c.offset), 1e-3 * std::fabs(c.expected) + 1e-12)
            << "type " << c.type << " at " << c.raw << (c.reverse ? " reversed" : "");
    }
}

TEST_F(CalibrationTest, RotaryReadsZeroAtItsFirstValueAndCountsFromThere)
{
    // With 360 counts to a turn and a name that asks for degrees, one count is one degree. The
    // order of the calls matters: the first fixes the zero at 1000, so 1090 reads 90, and reversal
    // turns the sign of that difference, not of the count.
    auto rotary = Make(EquationRecord(14, {360, 0.02}, L"RMSANGLE_DEGREE"));
    EXPECT_EQ(0.0, rotary->CalibrateData(1000, false, 0));
    EXPECT_NEAR(90.0, rotary->CalibrateData(1090, false, 0), 1e-9);
    EXPECT_NEAR(-90.0, rotary->CalibrateData(1090, true, 0), 1e-9);
}

// The equations with an inverse of their own undo CalibrateData, offsets and
// reversal included.
TEST_F(CalibrationTest, OwnInversesGiveTheRawValueBack)
{
    struct
    {
        CalibrationRecord record;
        double raw;
        double offset;
    } cases[] = {
        {EquationRecord(1, {1.5, -2.25}), 3.7, 0.0},
        {EquationRecord(1, {1.5, -2.25}), 3.7, 0.8},   // the offset and a slope other than 1
        {EquationRecord(13, {}, L"MD"), 0.0123, -0.5},
        {EquationRecord(13, {}, L"MDFT"), 0.0123, 0.25},
        {EquationRecord(14, {360, 0.02}, L"RMS"), 1234, 0.0},
        {EquationRecord(15, {}), 2.75, 0.0},
        {EquationRecord(16, {0.5, 20}), 57, 0.0},
    };
    for (const auto& c : cases)
    {
        for (bool reverse : {false, true})
        {
            // A new object for each direction, because the rotary would otherwise keep the zero
            // taken in the previous pass.
            auto calibration = Make(c.record);
            calibration->CalibrateData(10, reverse, c.offset);   // the rotary takes its zero
            const double y = calibration->CalibrateData(c.raw, reverse, c.offset);
            // The inverse needs the same reverse flag and offset as the forward call. For the
            // second linear row, unreversed, y = 1.5 - 2.25 * 3.7 + 0.8 = -6.025, and (-6.025 -
            // 0.8 - 1.5) / -2.25 gives 3.7 back.
            const double back = calibration->UnCalibrateData(2, y, reverse, c.offset);
            EXPECT_NEAR(c.raw, back, 1e-9 * std::fabs(c.raw))
                << "type " << c.record.EquationType << (reverse ? " reversed" : "");
        }
    }
    // These two classes are built directly, so no sensor or source is needed to select them. Their
    // raw values are counts, hence 6250 below where the plain motion rows use 0.0123.
    GMBLDataCalibMotionTessora tessora(EquationRecord(13, {}, L"MD"));
    GMBLDataCalibMotionBrevanta brevanta(EquationRecord(13, {}, L"MDFT"), 2.5e-6);
    // The casts give both pointers the one element type that the braced list needs.
    for (GMBLDataCalibMotion* motion : {static_cast<GMBLDataCalibMotion*>(&tessora),
                                        static_cast<GMBLDataCalibMotion*>(&brevanta)})
    {
        for (bool reverse : {false, true})
        {
            const double y = motion->CalibrateData(6250, reverse, 0.3);
            EXPECT_NEAR(6250.0, motion->UnCalibrateData(2, y, reverse, 0.3), 1e-9 * 6250);
        }
    }
}

TEST_F(CalibrationTest, OtherEquationsInvertThroughTheGridToTheLowerEndOfTheStep)
{
    auto identity = Make(EquationRecord(0, {}));
    // The grid splits 0..5 into 4095 steps. An output of 2.5 falls at step 2047.5, between two
    // grid points, and the lower one is returned without interpolation: 5 * 2047 / 4095, about
    // 2.4994. An inverse from the grid can therefore be off by up to one step.
    EXPECT_DOUBLE_EQ(5.0 * 2047.0 / 4095.0, identity->UnCalibrateData(2, 2.5, false, 0));
    EXPECT_EQ(7.0, identity->UnCalibrateData(2, 7.0, false, 0)) << "outside the grid";
    EXPECT_EQ(5.0, identity->UnCalibrateData(2, 5.0, false, 0)) << "the highest grid value";

    // Over -10..10 V for "Analog10V".
    auto wide = Make(EquationRecord(17, {}));
    EXPECT_DOUBLE_EQ(-10.0 + 20.0 * 2047.0 / 4095.0, wide->UnCalibrateData(3, 0.0, false, 0));

    // Falling: y = 10 - 2x over 0..5 V.
    auto falling = Make(EquationRecord(2, {10, -2, 0}));
    // Here the outputs fall as the raw value rises, so the search must not assume a rising table.
    // The exact answer is 2.0, which is grid point 1638 (2 * 4095 / 5); the result may not be a
    // step below it.
    const double raw = falling->UnCalibrateData(2, 6.0, false, 0);
    const double step = 5.0 / 4095.0;
    EXPECT_LE(raw, 2.0);
    EXPECT_GT(raw, 2.0 - step);
    EXPECT_NEAR(raw, step * std::floor(2.0 / step), 1e-12);

    // The grid is made once: new coefficients do not move it.
    auto quad = Make(EquationRecord(2, {0, 1, 0}));
    const double first = quad->UnCalibrateData(2, 1.0, false, 0);
    // If the grid followed the coefficients, y = 2x would now give 0.5 for an output of 1.0. Code
    // that changes coefficients and then needs a matching inverse has to use a new object.
    quad->SetCoefficients({0, 2, 0});
    EXPECT_EQ(first, quad->UnCalibrateData(2, 1.0, false, 0));
}

// Values that are not finite must be returned before any arithmetic or reversal. Linear {1, 2}
// reversed would otherwise turn +infinity into -infinity, and the logarithm of -infinity would be
// NaN.
TEST_F(CalibrationTest, NaNAndInfinityPassThrough)
{
    const CalibrationRecord records[] = {
        EquationRecord(0, {}), EquationRecord(1, {1, 2}), EquationRecord(2, {1, 2, 3}),
        EquationRecord(3, {2, 3}), EquationRecord(4, {2, 3}), EquationRecord(5, {1, 2}),
        EquationRecord(6, {1, 2}), EquationRecord(7, {1, 2}), EquationRecord(8, {1, 2}),
        EquationRecord(9, {1, 2}), EquationRecord(10, {1, 2}), EquationRecord(11, {1, 1, 1}),
        EquationRecord(13, {}), EquationRecord(14, {360, 0.02}), EquationRecord(15, {}),
        EquationRecord(16, {0, 20}),
    };
    for (const CalibrationRecord& record : records)
    {
        for (bool reverse : {false, true})
        {
            auto calibration = Make(record);
            EXPECT_TRUE(std::isnan(calibration->CalibrateData(kNaN, reverse, 0))) << "type " << record.EquationType;
            EXPECT_EQ(kInf, calibration->CalibrateData(kInf, reverse, 0)) << "type " << record.EquationType;
            EXPECT_EQ(-kInf, calibration->CalibrateData(-kInf, reverse, 0)) << "type " << record.EquationType;
        }
    }
}

// A rotary whose first value is not a number takes no zero from it: the run
// reads from the first real value on.
TEST_F(CalibrationTest, RotaryTakesItsZeroFromTheFirstRealValue)
{
    auto rotary = Make(EquationRecord(14, {360, 0.02}, L"RMSANGLE_DEGREE"));
    EXPECT_TRUE(std::isnan(rotary->CalibrateData(kNaN, false, 0)));
    EXPECT_EQ(kInf, rotary->CalibrateData(kInf, false, 0));
    // A reading of 0 here shows that neither NaN nor infinity was kept as the zero; with either
    // one stored, the later differences would not be finite.
    EXPECT_EQ(0.0, rotary->CalibrateData(500, false, 0));
    EXPECT_NEAR(45.0, rotary->CalibrateData(545, false, 0), 1e-9);
}

TEST_F(CalibrationTest, TooFewCoefficientsTraceTheClassAndGiveTheRawValue)
{
    // The texts are searched for letter for letter in the trace, spelling included, so a message
    // changed in its class has to be changed here as well.
    struct
    {
        int32_t type;
        size_t needed;
        const wchar_t* text;
    } cases[] = {
        {1, 2, L"bad coeffecient size in GMBLDataCalibLinear"},
        {2, 3, L"bad coeffecient size in GMBLDataCalibQuad"},
        {3, 2, L"bad coeffecient size in GMBLDataCalibPower"},
        {4, 2, L"bad coeffecient size in GMBLDataCalibModPower"},
        {5, 2, L"bad coeffecient size in GMBLDataCalibLog"},
        {6, 2, L"bad coeffecient size in GMBLDataCalibModLog"},
        {7, 2, L"bad coeefecient size in GMBLDataCalibExp"},
        {8, 2, L"bad coeffecient size in GMBLDataCalibModExp"},
        {9, 2, L"bad coeffecient size in GMBLDataCalibGeometric"},
        {10, 2, L"bad coeffecient size in GMBLDataCalibModGepmetric"},
        {11, 3, L"bad coeffecient size in GMBLDataCalibReciprocalLog"},
        {12, 3, L"bad coefficient size in GMBLDataCalibSteinhartHart"},
        {16, 2, L"bad coefficient size in GMBLDataCalibDropCounter"},
    };
    for (const auto& c : cases)
    {
        // One coefficient fewer than needed is the nearest failing size, so a check that is off by
        // one shows up.
        auto calibration = Make(EquationRecord(c.type, std::vector<double>(c.needed - 1, 1.5)));
        // The capture starts after the object is made, so the count below covers the two
        // CalibrateData calls.
        TraceCapture trace;
        // The raw value comes back untouched: neither the reverse flag nor the offset of 0.5 is
        // applied, which would have given -1.75.
        EXPECT_EQ(1.25, calibration->CalibrateData(1.25, true, 0.5)) << "type " << c.type;
        EXPECT_EQ(1.25, calibration->CalibrateData(1.25, false, 0.0)) << "type " << c.type;
        const cppstring lines = trace.Text();
        // Two calls must leave two lines: the message is written on every call, not just the first
        // time.
        size_t count = 0;
        for (size_t at = lines.find(c.text); at != cppstring::npos; at = lines.find(c.text, at + 1))
            ++count;
        EXPECT_EQ(2u, count) << "type " << c.type << ": " << lines;
    }
    // The linear inverse traces under its own name.
    auto linear = Make(EquationRecord(1, {1}));
    TraceCapture trace;
    EXPECT_EQ(4.0, linear->UnCalibrateData(2, 4.0, false, 0));
    EXPECT_NE(cppstring::npos, trace.Text().find(L"UnCalibrateData"));
}

// The reciprocal-log formula reads three coefficients: the stored form keeps
// all three, so a saved calibration reads back the same.
TEST_F(CalibrationTest, ReciprocalLogKeepsItsThreeCoefficientsThroughTheStoredForm)
{
    auto original = Make(EquationRecord(11, {0.5, 2.0, 3.0}));
    // The padded list is cut to the equation's coefficient count. With a count of 2 the 3.0 inside
    // the logarithm would be lost, and the reread calibration would lack a coefficient it needs.
    const std::vector<double> stored = original->GetPaddedCoefficients();
    ASSERT_EQ((std::vector<double>{0.5, 2.0, 3.0}), stored);
    auto reread = Make(EquationRecord(11, stored));
    // The results can be compared exactly because the same doubles go through the same formula.
    // None of the values is 1/3, where ln(3x) is 0 and the formula divides by it.
    for (double x : {0.5, 1.0, 2.5, 4.0})
        EXPECT_EQ(original->CalibrateData(x, false, 0), reread->CalibrateData(x, false, 0)) << x;
    EXPECT_EQ(3, GMBLDataCalibration::GetNumCalibrationCoefficients(11));
}

TEST_F(CalibrationTest, LinearLegalRangeRefusesRawValuesOutsideIt)
{
    CalibrationRecord record = EquationRecord(1, {0, 1});
    record.LegalMin = 0;
    record.LegalMax = 5;
    auto limited = Make(record);
    // The limits themselves are legal: 5.0 passes, and values just beyond either end give NaN
    // instead of being clamped.
    EXPECT_EQ(5.0, limited->CalibrateData(5.0, false, 0));
    EXPECT_TRUE(std::isnan(limited->CalibrateData(5.01, false, 0)));
    EXPECT_TRUE(std::isnan(limited->CalibrateData(-0.01, false, 0)));
    // A NaN maximum switches the upper check off, although the minimum is still 0.
    record.LegalMax = kNaN;
    EXPECT_EQ(5.01, Make(record)->CalibrateData(5.01, false, 0));
}

TEST_F(CalibrationTest, LinearInverseWithAFlatSlopeGivesTheValueBack)
{
    EXPECT_EQ(3.0, Make(EquationRecord(1, {1, 2}))->UnCalibrateData(1, 7, false, 0));
    // The inverse is (y - K0) / K1: (7 - 1) / 2 = 3 above. With K1 = 0 that would divide by zero,
    // so the 7 comes back as it is.
    EXPECT_EQ(7.0, Make(EquationRecord(1, {1, 0}))->UnCalibrateData(1, 7, false, 0));
}

TEST_F(CalibrationTest, HeatPulserAndDropCounterEdgeCases)
{
    auto drops = Make(EquationRecord(16, {0, 20}));
    // The first drop is the starting mark and carries no volume. With 20 drops to the unit the
    // reading is (count - 1) / 20, so 21 gives 1 and 41 gives 2; the inverse adds the drop again,
    // 1 * 20 + 1 = 21.
    EXPECT_EQ(0.0, drops->CalibrateData(1, false, 0));
    EXPECT_EQ(1.0, drops->CalibrateData(21, false, 0));
    EXPECT_EQ(2.0, drops->CalibrateData(41, false, 0));
    EXPECT_EQ(21.0, drops->UnCalibrateData(2, 1.0, false, 0));
    // A slope of 0 or not finite measures no volume.
    for (double k1 : {0.0, kNaN, kInf})
        EXPECT_TRUE(std::isnan(Make(EquationRecord(16, {0, k1}))->CalibrateData(21, false, 0))) << k1;
    auto pulser = Make(EquationRecord(15, {}));
    EXPECT_TRUE(std::isnan(pulser->UnCalibrateData(2, kNaN, true, 0)));
    // The inverse also skips reversal for infinity, which would otherwise come back negative.
    EXPECT_EQ(kInf, pulser->UnCalibrateData(2, kInf, true, 0));
}
}   // namespace
