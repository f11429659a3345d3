// The interface box's channel collector over sensors of the shipped sensor
// map: the photogate's edges and numbered events, calibration and dropped
// points, the counters, and the handler's set-up errors.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <memory>
#include <string>
#include <vector>

#include "core/collection/GMBLCollectHandler.h"
#include "core/foundation/GTextUtils.h"
#include "core/interfacebox/GMBLTessoraChannelCollector.h"
#include "core/objects/GMessenger.h"
#include "core/sensors/GMBLSensor.h"
#include "core/sensors/GMBLSensorMap.h"
#include "core/sensors/SensorRecord.h"
#include "tests/support/KelmoraTestSupport.h"

namespace
{
// A not-a-number offset asks for no shift: rows that use it expect their times unchanged. In the
// first test it also follows an offset of -1.0, so a time of 1 that came out as 0 would show that
// the earlier offset had stayed in force.
constexpr double kNoOffset = std::numeric_limits<double>::quiet_NaN();

// Compares element by element and gives an expected NaN a branch of its own, since NaN is not near
// anything, itself included. The tolerance is absolute: for entries around 1e308 it amounts to an
// exact comparison, because neighbouring doubles there lie far more than 1e-12 apart.
void ExpectCollected(const std::vector<double>& actual, const std::vector<double>& expected, const std::string& what)
{
    // The fatal check leaves only this helper, so the calling test goes on. It has to precede the
    // loop, which indexes both vectors by the length of the actual one.
    ASSERT_EQ(actual.size(), expected.size()) << what;
    for (size_t i = 0; i < actual.size(); ++i)
        if (std::isnan(expected[i]))
            EXPECT_TRUE(std::isnan(actual[i])) << what << " [" << i << "] is " << actual[i];
        else
            EXPECT_NEAR(actual[i], expected[i], 1e-12) << what << " [" << i << "]";
}

class ChannelCollectorTest : public ::testing::Test
{
protected:
    // Channel 5 is the channel that Sensor() puts its sensors on, and the collector reads its
    // channel from the value list. Channel 0 is the clock channel, whose list holds the times.
    ChannelCollectorTest()
    {
        fValues.SensorChannel = 5;
        fTimes.SensorChannel = 0;
    }
    // The body runs before any member is destroyed, so pending messages are removed while the
    // brain and the collector still exist.
    ~ChannelCollectorTest() override { DeleteAllPendingMessages(); }

    // A sensor of the map's entry on channel 5 with the named calibration
    // (the entry's default when empty).
    static std::unique_ptr<GMBLSensor> Sensor(const cppstring& idName, const cppstring& calibration = cppstring())
    {
        SensorRecord record;
        // A function that returns a value cannot use the ASSERT macros, so a failed lookup here is
        // recorded and the function carries on with the record as it stands.
        EXPECT_TRUE(GetSensorRecordByName(idName, &record)) << ConvertWideToUTF8(idName);
        CalibrationRecord wanted = record.GetDefaultCalibration(record.BaseID);
        if (!calibration.empty())
        {
            EXPECT_TRUE(record.FindCalibrationByName(&wanted, calibration)) << ConvertWideToUTF8(calibration);
        }
        auto sensor = std::make_unique<GMBLSensor>(record, 0u, 5, wanted);
        // Confirms that the sensor took the requested calibration, because the tests below choose
        // the photogate's behaviour through nothing but that name.
        EXPECT_EQ(sensor->GetCalibrationIDName(), wanted.IDName);
        return sensor;
    }
    // The collector of the sensor with both lists attached, reset for a run.
    void Attach(GMBLSensor* sensor, bool countSaved = true, bool eventMode = false, bool keepTimes = false)
    {
        fCollector.SetSensor(sensor);
        fCollector.SetValueList(&fValues);
        fCollector.SetTimeList(&fTimes);
        fCollector.ResetForCollect(countSaved, eventMode, keepTimes);
    }

    // Members are destroyed in reverse order, so the collector goes first, before the two lists it
    // points to, and the folder and the brain outlast them all.
    ScopedTopLevelFolder fTop{TestTopLevelFolder()};
    ScopedAppBrain fBrain;
    SharedDataElement fValues;
    SharedDataElement fTimes;
    GMBLTessoraChannelCollector fCollector;
};

// --- Edges of the photogate -----------------------------------------------------

TEST_F(ChannelCollectorTest, APhotogateBatchBecomesItsEdgesWithTheirTimes)
{
    struct Case
    {
        const char* name;
        const wchar_t* calibration;
        bool eventMode;
        double offset;
        // The first two vectors are the raw batch passed in; the other two are what the same
        // vectors must hold afterwards, because SavePoints rewrites its arguments in place.
        std::vector<double> states, times, levels, eventTimes;
    };
    // Raw state 0 is blocked (level 1), 1 is not (level 0).
    const Case cases[] = {
        {"gate, a repeated level dropped", L"PHOTO_GATE", false, kNoOffset, {1, 0, 0, 1}, {1, 2, 3, 4}, {0, 1, 0},
         {1, 2, 4}},
        {"pendulum, a first level 0 dropped", L"PHOTO_PENDULUM", false, kNoOffset, {1, 0, 1, 0}, {1, 2, 3, 4},
         {1, 0, 1}, {2, 3, 4}},
        {"pendulum, a first block kept", L"PHOTO_PENDULUM", false, kNoOffset, {0, 1}, {1, 2}, {1, 0}, {1, 2}},
        {"motion start, times from the first event", L"PHOTO_MOTION", true, kNoOffset, {0, 1, 0}, {2.0, 2.5, 3.25},
         {1, 0, 1}, {0.0, 0.5, 1.25}},
        {"motion outside event mode, times as they come", L"PHOTO_MOTION", false, kNoOffset, {0, 1}, {2.0, 2.5},
         {1, 0}, {2.0, 2.5}},
        {"older firmware's offset", L"PHOTO_GATE", false, -0.0058, {0, 1}, {1, 2}, {1, 0}, {0.9942, 1.9942}},
        {"offset before the motion origin", L"PHOTO_MOTION", true, -0.0058, {0, 1}, {2.0, 2.5}, {1, 0}, {0.0, 0.5}},
        {"an infinite offset shifts nothing", L"PHOTO_GATE", false, std::numeric_limits<double>::infinity(), {0, 1},
         {1, 2}, {1, 0}, {1, 2}},
        {"states only bit 0 counts", L"PHOTO_GATE", false, kNoOffset, {2, 3, 6, -1}, {1, 2, 3, 4}, {1, 0, 1, 0},
         {1, 2, 3, 4}},
    };
    for (const Case& c : cases)
    {
        auto sensor = Sensor(L"KRT", c.calibration);
        fCollector.Initialize();
        // Each offset replaces the one before.
        fCollector.SetTimeOffset(-1.0);
        // The offset is set before Attach and must survive both the new sensor and the reset. It
        // is added to each time: 1 with -0.0058 gives 0.9942. In event mode the motion origin is
        // taken from the shifted time, 1.9942, so the second event still comes out as 2.4942 -
        // 1.9942 = 0.5.
        fCollector.SetTimeOffset(c.offset);
        Attach(sensor.get(), true, c.eventMode);
        std::vector<double> states = c.states;
        std::vector<double> times = c.times;
        EXPECT_EQ(fCollector.SavePoints(false, &states, &times), int32_t(c.levels.size())) << c.name;
        ExpectCollected(states, c.levels, std::string(c.name) + ": levels");
        ExpectCollected(times, c.eventTimes, std::string(c.name) + ": times");
        EXPECT_EQ(fCollector.GetValuesSaved(), int32_t(c.levels.size())) << c.name;
        EXPECT_EQ(fCollector.GetSecondValuesSaved(), int32_t(c.eventTimes.size())) << c.name;
        // Without phasing the collector only rewrites the batch and counts it; the attached value
        // list must stay empty, or the points would be in it twice once they are appended.
        EXPECT_TRUE(fValues.Values.empty()) << c.name << ": the handler appends";
    }
}

TEST_F(ChannelCollectorTest, AnEventTimeThatIsNotFiniteComesOutAsNoNumber)
{
    constexpr double kInfinity = std::numeric_limits<double>::infinity();
    constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();
    struct Case
    {
        const char* name;
        const wchar_t* calibration;
        bool eventMode;
        double offset;
        std::vector<double> states, times, eventTimes;
    };
    // An event without a usable time keeps its place, so levels and times stay paired. The
    // overflow can arise in either step: 1e308 plus an offset of 1e308 is infinite, and so is
    // 1e308 less an origin of -1e308, while 0 less that origin is still the finite 1e308.
    const Case cases[] = {
        {"an infinite time", L"PHOTO_GATE", false, kNoOffset, {0, 1, 0}, {1, kInfinity, 3}, {1, kNaN, 3}},
        {"a time the offset makes infinite", L"PHOTO_GATE", false, 1e308, {0, 1}, {1e308, 0}, {kNaN, 1e308}},
        {"a time the origin makes infinite", L"PHOTO_MOTION", true, kNoOffset, {0, 1, 0}, {-1e308, 0, 1e308},
         {0, 1e308, kNaN}},
        // The first event without a time takes no origin: the next one does.
        {"motion start, first time no number", L"PHOTO_MOTION", true, kNoOffset, {0, 1, 0}, {kNaN, 5, 5.5},
         {kNaN, 0, 0.5}},
        {"motion start, first times infinite", L"PHOTO_MOTION", true, kNoOffset, {0, 1, 0}, {-kInfinity, kInfinity, 7},
         {kNaN, kNaN, 0}},
        {"counted events", L"PHOTO_COUNT", false, kNoOffset, {0, 1, 0}, {-kInfinity, 2, 3}, {kNaN, 3}},
    };
    for (const Case& c : cases)
    {
        auto sensor = Sensor(L"KRT", c.calibration);
        fCollector.Initialize();
        fCollector.SetTimeOffset(c.offset);
        Attach(sensor.get(), true, c.eventMode, true);
        std::vector<double> states = c.states;
        std::vector<double> times = c.times;
        EXPECT_EQ(fCollector.SavePoints(false, &states, &times), int32_t(c.eventTimes.size())) << c.name;
        ExpectCollected(times, c.eventTimes, c.name);
    }

    // The origin taken late holds for the next batch, and a new run looks
    // for one again.
    auto sensor = Sensor(L"KRT", L"PHOTO_MOTION");
    // Event mode with the motion calibration is what makes the collector take an origin. The first
    // time is NaN, so 4.0 becomes the origin and the next batch's 6.0 comes out as 2.0. After the
    // reset the infinite time is passed over in the same way, and 10.0 becomes the new zero.
    Attach(sensor.get(), true, true);
    std::vector<double> states{0, 1};
    std::vector<double> times{kNaN, 4.0};
    fCollector.SavePoints(false, &states, &times);
    states = {0};
    times = {6.0};
    fCollector.SavePoints(false, &states, &times);
    ExpectCollected(times, {2.0}, "next batch");
    fCollector.ResetForCollect(true, true, false);
    states = {0};
    times = {kInfinity};
    fCollector.SavePoints(false, &states, &times);
    ExpectCollected(times, {kNaN}, "new run");
    states = {1};
    times = {10.0};
    fCollector.SavePoints(false, &states, &times);
    ExpectCollected(times, {0.0}, "new run's origin");
}

TEST_F(ChannelCollectorTest, TheLevelAndTheMotionOriginCarryOverToTheNextBatch)
{
    auto sensor = Sensor(L"KRT", L"PHOTO_MOTION");
    Attach(sensor.get(), true, true);
    std::vector<double> states{0, 1};
    std::vector<double> times{10.0, 10.5};
    fCollector.SavePoints(false, &states, &times);
    ExpectCollected(times, {0.0, 0.5}, "first batch");

    // The batch repeats the last level: no edge there.
    states = {1, 0};
    times = {10.7, 11.0};
    EXPECT_EQ(fCollector.SavePoints(false, &states, &times), 1);
    ExpectCollected(states, {1}, "second batch levels");
    ExpectCollected(times, {1.0}, "second batch times");
    EXPECT_DOUBLE_EQ(fCollector.GetLastSavedValue(), 1.0) << "the last time, once times are saved";

    // A new run takes a new origin.
    fCollector.ResetForCollect(true, true, false);
    // Raw 1 is level 0. As the first event of a run it is kept under this calibration, whereas the
    // pendulum calibration drops such a start.
    states = {1};
    times = {20.0};
    EXPECT_EQ(fCollector.SavePoints(false, &states, &times), 1) << "the first event counts whatever its level";
    ExpectCollected(times, {0.0}, "new run");
}

TEST_F(ChannelCollectorTest, StatesAndTimesOfDifferentLengthsGoUpToTheShorter)
{
    // Surplus entries of the longer vector are cut away, not held for the next call: the second
    // batch pairs its one state with time 3, although two states were left over from the first.
    auto sensor = Sensor(L"KRT", L"PHOTO_GATE");
    Attach(sensor.get());
    std::vector<double> states{0, 1, 0, 1};
    std::vector<double> times{1, 2};
    EXPECT_EQ(fCollector.SavePoints(false, &states, &times), 2);
    ExpectCollected(states, {1, 0}, "more states");
    ExpectCollected(times, {1, 2}, "more states");

    states = {0};
    times = {3, 4, 5};
    EXPECT_EQ(fCollector.SavePoints(false, &states, &times), 1);
    ExpectCollected(states, {1}, "more times");
    ExpectCollected(times, {3}, "more times");
    // The counter adds up saved event times, two and then one; the raw times 4 and 5 that had no
    // state are not in it.
    EXPECT_EQ(fCollector.GetSecondValuesSaved(), 3);
}

TEST_F(ChannelCollectorTest, AStateThatIsNoWholeNumberInRangeIsLevelZeroWithATraceLine)
{
    constexpr double kInfinity = std::numeric_limits<double>::infinity();
    // The value -4294967296 is the telling one: cut to its low 32 bits it would be 0, which means
    // blocked, and after the first block there would be no edge at all. Expecting level 0 shows
    // that the range is checked before the conversion.
    const double states[] = {std::numeric_limits<double>::quiet_NaN(), 4294967297.0, -4294967296.0, kInfinity,
                             -kInfinity, 1e300};
    for (double state : states)
    {
        auto sensor = Sensor(L"KRT", L"PHOTO_GATE");
        Attach(sensor.get());
        // Each state gets its own capture, so the line found below belongs to this state and not
        // to one tried earlier.
        TraceCapture trace;
        // Blocked first: the unusable state is an edge to level 0.
        std::vector<double> levels{0, state};
        std::vector<double> times{1, 2};
        fCollector.SavePoints(false, &levels, &times);
        ExpectCollected(levels, {1, 0}, "state " + std::to_string(state));
        EXPECT_NE(trace.Text().find(L"raw states are no whole number"), cppstring::npos) << state;
    }
    auto sensor = Sensor(L"KRT", L"PHOTO_GATE");
    Attach(sensor.get());
    TraceCapture trace;
    // The two extremes of a 32-bit integer are still in range. 1.75 is cut to 1, level 0;
    // 2147483647 is odd, so it repeats level 0 and is dropped; -2147483648 is even, so it is level
    // 1. Four states therefore give three edges, and no trace line may appear.
    std::vector<double> levels{0, 1.75, 2147483647.0, -2147483648.0};
    std::vector<double> times{1, 2, 3, 4};
    fCollector.SavePoints(false, &levels, &times);
    ExpectCollected(levels, {1, 0, 1}, "whole numbers in range, fractions cut off");
    EXPECT_EQ(trace.Text(), L"");
}

TEST_F(ChannelCollectorTest, APhasedPhotogateAppendsItsLastLevelItself)
{
    auto sensor = Sensor(L"KRT", L"PHOTO_GATE");
    Attach(sensor.get());
    std::vector<double> states{0, 1};
    std::vector<double> times{1, 2};
    // A phased call returns 0 and leaves the saved counter alone because the collector has already
    // appended the level itself: one value for the batch, that of its last state. The times are
    // not stored, so the last saved value is the level and not a time.
    EXPECT_EQ(fCollector.SavePoints(true, &states, &times), 0);
    ExpectCollected(fValues.Values, {0.0}, "unblocked last");
    EXPECT_DOUBLE_EQ(fCollector.GetLastSavedValue(), 0.0);
    EXPECT_EQ(fCollector.GetValuesSaved(), 0);

    states = {0};
    times = {3};
    EXPECT_EQ(fCollector.SavePoints(true, &states, &times), 0);
    ExpectCollected(fValues.Values, {0.0, 1.0}, "blocked last");
    EXPECT_TRUE(fTimes.Values.empty());

    // The count calibration is never phased.
    auto counter = Sensor(L"KRT", L"PHOTO_COUNT");
    // The levels from the phased calls have to go first, since the check at the end relies on an
    // empty list to show that the count calibration ignored the phased flag.
    fValues.Values.clear();
    Attach(counter.get(), true, true);
    states = {0};
    times = {1};
    EXPECT_EQ(fCollector.SavePoints(true, &states, &times), 1);
    EXPECT_TRUE(fValues.Values.empty());
}

// --- The count calibration ------------------------------------------------------

TEST_F(ChannelCollectorTest, TheCountCalibrationNumbersEachBlockThroughTheCalibration)
{
    struct Case
    {
        const char* name;
        bool eventMode;
        std::vector<double> coefficients;
        std::vector<double> values;
    };
    // Only blocks are numbered, and the number then passes through the sensor's calibration: with
    // coefficients 0 and 2 the numbers 1 and 2 become 2 and 4. Outside event mode the numbering
    // starts one higher.
    const Case cases[] = {
        {"event mode numbers from 1", true, {}, {1, 2}},
        {"outside event mode from 2", false, {}, {2, 3}},
        {"two per event", true, {0.0, 2.0}, {2, 4}},
    };
    // Declared outside the loop because the collector holds only a raw pointer, and the batch
    // after the loop is still converted by the last row's sensor.
    std::unique_ptr<GMBLSensor> sensor;
    for (const Case& c : cases)
    {
        sensor = Sensor(L"KRT", L"PHOTO_COUNT");
        if (!c.coefficients.empty())
            sensor->SetCalibrationCoefficients(c.coefficients);
        Attach(sensor.get(), true, c.eventMode, true);
        // The count calibration starts a run with 0 as its last saved value, where a temperature
        // sensor starts with NaN.
        EXPECT_DOUBLE_EQ(fCollector.GetLastSavedValue(), 0.0) << c.name;
        // Blocks at 0.5 and 0.9, the gate clear between them.
        std::vector<double> states{0, 1, 0};
        std::vector<double> times{0.5, 0.7, 0.9};
        EXPECT_EQ(fCollector.SavePoints(false, &states, &times), 2) << c.name;
        ExpectCollected(states, c.values, c.name);
        ExpectCollected(times, {0.5, 0.9}, c.name);
        // The event count equals the number given to the latest block before calibration: 2 in
        // event mode, 3 outside it. The clear state at 0.7 does not advance it.
        EXPECT_EQ(fCollector.GetEventCount(), c.eventMode ? 2 : 3) << c.name;
    }

    // The numbers go on in the next batch.
    std::vector<double> states{1, 0};
    std::vector<double> times{1.1, 1.3};
    EXPECT_EQ(fCollector.SavePoints(false, &states, &times), 1);
    ExpectCollected(states, {6}, "third block, two per event");
}

TEST_F(ChannelCollectorTest, CountedEventTimesAreSavedOnlyWhenKeptOrOutsideEventMode)
{
    struct Case
    {
        const char* name;
        bool eventMode, keepTimes;
        int32_t secondValues;
        double lastSaved;
    };
    // The last saved value is the time 0.9 where times are saved. In the first row they are not,
    // so it stays at the block's number, 2.
    const Case cases[] = {
        {"event mode, times not kept", true, false, 0, 2.0},
        {"event mode, times kept", true, true, 2, 0.9},
        {"outside event mode", false, false, 2, 0.9},
    };
    for (const Case& c : cases)
    {
        auto sensor = Sensor(L"KRT", L"PHOTO_COUNT");
        Attach(sensor.get(), true, c.eventMode, c.keepTimes);
        std::vector<double> states{0, 1, 0};
        std::vector<double> times{0.5, 0.7, 0.9};
        fCollector.SavePoints(false, &states, &times);
        EXPECT_EQ(fCollector.GetValuesSaved(), 2) << c.name;
        EXPECT_EQ(fCollector.GetSecondValuesSaved(), c.secondValues) << c.name;
        EXPECT_DOUBLE_EQ(fCollector.GetLastSavedValue(), c.lastSaved) << c.name;
    }
    // Without the time list the times that are not saved need none.
    auto sensor = Sensor(L"KRT", L"PHOTO_COUNT");
    Attach(sensor.get(), true, true, false);
    // Removed after Attach, which would put the list back. With times that are to be saved, a
    // missing time list makes SavePoints refuse the whole batch; here the one block must still be
    // counted.
    fCollector.SetTimeList(nullptr);
    std::vector<double> states{0};
    std::vector<double> times{0.5};
    EXPECT_EQ(fCollector.SavePoints(false, &states, &times), 1);
}

// --- Calibrated values and dropped points ------------------------------------------

TEST_F(ChannelCollectorTest, ABatchWithoutTimesIsCalibratedAndLosesItsLeadingPoints)
{
    auto sensor = Sensor(L"TMP");
    // A second sensor of the same entry supplies the expected values, so the checks make no calls
    // on the sensor that the collector is using.
    auto twin = Sensor(L"TMP");
    Attach(sensor.get());
    // Must follow Attach, because the reset in it sets the points to drop back to zero.
    fCollector.SetPointsToDrop(1);
    std::vector<double> values{1.0, 1.5, 2.0};
    // Passing no times selects the calibrating path. The dropped point is removed from the vector
    // itself, so 1.5 moves to the front and the return value is the new length.
    EXPECT_EQ(fCollector.SavePoints(false, &values, nullptr), 2);
    ExpectCollected(values, {twin->CalibrateValue(1.5), twin->CalibrateValue(2.0)}, "calibrated");
    EXPECT_EQ(fCollector.GetPointsToDrop(), 0);
    EXPECT_EQ(fCollector.GetValuesSaved(), 2);
    EXPECT_EQ(fCollector.GetSecondValuesSaved(), 0);
    EXPECT_DOUBLE_EQ(fCollector.GetLastSavedValue(), values[1]);

    // Two to drop from a batch of three: both leading points go, not the
    // first of the next batch.
    fCollector.ResetForCollect(true, false, false);
    fCollector.SetPointsToDrop(2);
    values = {1.0, 1.5, 2.0};
    EXPECT_EQ(fCollector.SavePoints(false, &values, nullptr), 1);
    ExpectCollected(values, {twin->CalibrateValue(2.0)}, "first batch");
    values = {2.5, 3.0};
    EXPECT_EQ(fCollector.SavePoints(false, &values, nullptr), 2);
    ExpectCollected(values, {twin->CalibrateValue(2.5), twin->CalibrateValue(3.0)}, "next batch");

    // The clock channel has no sensor: its values stay, its leading point goes.
    GMBLTessoraChannelCollector clock;
    SharedDataElement timeColumn;
    clock.SetValueList(&timeColumn);
    clock.ResetForCollect(true, false, false);
    clock.SetPointsToDrop(1);
    values = {0.0, 0.5, 1.0};
    EXPECT_EQ(clock.SavePoints(false, &values, nullptr), 2);
    ExpectCollected(values, {0.5, 1.0}, "clock");
}

TEST_F(ChannelCollectorTest, SavePointCalibratesCountsAndDropsOnePointAtATime)
{
    auto sensor = Sensor(L"TMP");
    auto twin = Sensor(L"TMP");
    Attach(sensor.get());
    fCollector.SetPointsToDrop(1);
    double value = 1.5;
    EXPECT_FALSE(fCollector.SavePoint(&value)) << "dropped";
    EXPECT_EQ(fCollector.GetValuesSaved(), 0);
    value = 2.0;
    EXPECT_TRUE(fCollector.SavePoint(&value));
    EXPECT_DOUBLE_EQ(value, twin->CalibrateValue(2.0));
    EXPECT_EQ(fCollector.GetValuesSaved(), 1);
    EXPECT_DOUBLE_EQ(fCollector.GetLastSavedValue(), value);

    // With its time: neither is calibrated, both are counted, the time is last.
    value = 2.5;
    const double time = 7.0;
    // Handing over a time switches calibration off for the point, so 2.5 stays 2.5. The value
    // counter goes from 1 to 2 and the counter for second values from 0 to 1.
    EXPECT_TRUE(fCollector.SavePoint(&value, &time));
    EXPECT_DOUBLE_EQ(value, 2.5);
    EXPECT_EQ(fCollector.GetValuesSaved(), 2);
    EXPECT_EQ(fCollector.GetSecondValuesSaved(), 1);
    EXPECT_DOUBLE_EQ(fCollector.GetLastSavedValue(), 7.0);

    // Not counting: saved and remembered all the same.
    fCollector.ResetForCollect(false, false, false);
    value = 2.0;
    EXPECT_TRUE(fCollector.SavePoint(&value, &time));
    EXPECT_EQ(fCollector.GetValuesSaved(), 0);
    EXPECT_EQ(fCollector.GetSecondValuesSaved(), 0);
    EXPECT_DOUBLE_EQ(fCollector.GetLastSavedValue(), 7.0);
}

TEST_F(ChannelCollectorTest, CalibratePointTurnsADroppedPointIntoNoNumber)
{
    auto sensor = Sensor(L"TMP");
    auto twin = Sensor(L"TMP");
    Attach(sensor.get());
    fCollector.SetPointsToDrop(1);
    double value = 1.5;
    // Unlike SavePoint, a dropped point here is overwritten with NaN and, because the second
    // argument asks for it, remembered as NaN. The caller's value is gone, which is why it is set
    // again before the next call.
    EXPECT_FALSE(fCollector.CalibratePoint(&value, true));
    EXPECT_TRUE(std::isnan(value));
    EXPECT_TRUE(std::isnan(fCollector.GetLastSavedValue()));
    value = 1.5;
    EXPECT_TRUE(fCollector.CalibratePoint(&value, false));
    EXPECT_DOUBLE_EQ(value, twin->CalibrateValue(1.5));
    EXPECT_TRUE(std::isnan(fCollector.GetLastSavedValue())) << "not remembered";
    value = 2.0;
    EXPECT_TRUE(fCollector.CalibratePoint(&value, true));
    EXPECT_DOUBLE_EQ(fCollector.GetLastSavedValue(), twin->CalibrateValue(2.0));
    EXPECT_EQ(fCollector.GetValuesSaved(), 0) << "calibrating saves nothing";
}

TEST_F(ChannelCollectorTest, ACalibratedPointEndsTheWaitForTheFirstEvent)
{
    auto sensor = Sensor(L"KRT", L"PHOTO_MOTION");
    Attach(sensor.get(), true, true);
    EXPECT_TRUE(fCollector.IsFirstEventPending());
    double value = 0.0;
    EXPECT_TRUE(fCollector.CalibratePoint(&value, false));
    EXPECT_FALSE(fCollector.IsFirstEventPending());
    // No origin was taken: the block keeps its time, and the first state
    // counts only as a change of level.
    std::vector<double> states{1, 0};
    std::vector<double> times{4.0, 4.5};
    EXPECT_EQ(fCollector.SavePoints(false, &states, &times), 1);
    ExpectCollected(times, {4.5}, "times");
}

// --- Saving off and set-up errors ------------------------------------------------

TEST_F(ChannelCollectorTest, SavingOffSavesNothingAndChangesNoCounter)
{
    auto sensor = Sensor(L"TMP");
    Attach(sensor.get());
    fCollector.SetPointsToDrop(1);
    fCollector.SetSavingOff(true);
    double value = 1.5;
    const double time = 3.0;
    // Saving off is tested before the points to drop, so refused points do not use up the drop: it
    // is still 1 afterwards.
    EXPECT_FALSE(fCollector.SavePoint(&value, &time));
    EXPECT_FALSE(fCollector.SavePoint(&value));
    EXPECT_DOUBLE_EQ(value, 1.5);
    EXPECT_EQ(fCollector.GetPointsToDrop(), 1);
    EXPECT_EQ(fCollector.GetValuesSaved(), 0);
    EXPECT_EQ(fCollector.GetSecondValuesSaved(), 0);
    EXPECT_TRUE(std::isnan(fCollector.GetLastSavedValue()));
    std::vector<double> values{1.0, 2.0};
    std::vector<double> times{1.0, 2.0};
    // A refused batch is emptied and not just reported as 0, so a caller that appends the vectors
    // adds nothing. The single-point calls leave their value as it was.
    EXPECT_EQ(fCollector.SavePoints(false, &values, &times), 0);
    EXPECT_TRUE(values.empty());
    EXPECT_TRUE(times.empty());
    EXPECT_EQ(fCollector.GetValuesSaved(), 0);

    // Attaching a sensor turns saving back on but does not reset the run, so the drop set earlier
    // is still due and takes the next point.
    fCollector.SetSensor(sensor.get());
    EXPECT_FALSE(fCollector.IsSavingOff()) << "a sensor attached again saves";
    EXPECT_FALSE(fCollector.SavePoint(&value)) << "the point to drop first";
    EXPECT_EQ(fCollector.GetPointsToDrop(), 0);
    EXPECT_TRUE(fCollector.SavePoint(&value));
}

TEST_F(ChannelCollectorTest, AMissingListSkipsTheSaveWithATraceLine)
{
    auto sensor = Sensor(L"KRT", L"PHOTO_GATE");
    struct Case
    {
        const char* name;
        bool valueList, timeList;
    };
    const Case cases[] = {{"no value list", false, true}, {"no time list", true, false}};
    for (const Case& c : cases)
    {
        // Attaches both lists again and resets, so the second row does not inherit the list
        // removed by the first; the removal has to come after it.
        Attach(sensor.get());
        fCollector.SetValueList(c.valueList ? &fValues : nullptr);
        fCollector.SetTimeList(c.timeList ? &fTimes : nullptr);
        TraceCapture trace;
        double value = 0.0;
        const double time = 1.0;
        EXPECT_FALSE(fCollector.SavePoint(&value, &time)) << c.name;
        std::vector<double> states{0, 1};
        std::vector<double> times{1, 2};
        EXPECT_EQ(fCollector.SavePoints(false, &states, &times), 0) << c.name;
        EXPECT_TRUE(states.empty() && times.empty()) << c.name;
        EXPECT_EQ(fCollector.GetValuesSaved(), 0) << c.name;
        EXPECT_EQ(fCollector.GetSecondValuesSaved(), 0) << c.name;
        // The missing list is noticed before any state is looked at. The wait for the first event
        // goes on, so the refused batch cannot take an origin or set the level.
        EXPECT_TRUE(fCollector.IsFirstEventPending()) << c.name << ": nothing processed";
        EXPECT_NE(trace.Text().find(c.valueList ? L"no time list" : L"no value list"), cppstring::npos) << c.name;
    }

    // A point without a time needs no time list; remembering needs the value list.
    double value = 0.0;
    // The loop ended with the value list attached and no time list, which is enough for a point
    // that carries no time.
    EXPECT_TRUE(fCollector.SavePoint(&value));
    fCollector.SetValueList(nullptr);
    value = 1.0;
    EXPECT_FALSE(fCollector.CalibratePoint(&value, true));
    EXPECT_DOUBLE_EQ(value, 1.0);
    EXPECT_TRUE(fCollector.CalibratePoint(&value, false));
}

// --- Operation types and the reset for a run -------------------------------------

TEST_F(ChannelCollectorTest, TheOperationTypeComesFromTheSensorOrTheClockChannel)
{
    struct Case
    {
        const char* name;
        const wchar_t* sensor;
        int32_t channel;
        int32_t operationType;
    };
    const Case cases[] = {
        {"photogate", L"KRT", 5, kSensorTypePhotogate}, {"counter", L"VDC", 5, kSensorTypeDigitalCount},
        {"temperature", L"TMP", 1, kSensorTypeAnalog5V}, {"clock channel", nullptr, 0, 1},
        {"no sensor", nullptr, 5, 0},
    };
    for (const Case& c : cases)
    {
        std::unique_ptr<GMBLSensor> sensor = c.sensor != nullptr ? Sensor(c.sensor) : nullptr;
        GMBLTessoraChannelCollector collector;
        SharedDataElement list;
        list.SensorChannel = c.channel;
        collector.SetSensor(sensor.get());
        // The channel is -1 until a value list is attached, although the sensor already has one.
        // The temperature row makes the source plain: its sensor is made for channel 5, its list
        // says 1, and 1 is reported.
        EXPECT_EQ(collector.GetChannelID(), -1) << c.name;
        collector.SetValueList(&list);
        EXPECT_EQ(collector.GetChannelID(), c.channel) << c.name;
        collector.ResetForCollect(true, false, false);
        EXPECT_EQ(collector.GetOperationType(), c.operationType) << c.name;
    }

    // A sensor taken off the channel leaves it uncollected.
    auto sensor = Sensor(L"VDC");
    Attach(sensor.get());
    // The reset works the type out anew, so the digital count type found by the earlier reset must
    // not linger once the sensor is gone.
    fCollector.SetSensor(nullptr);
    fCollector.ResetForCollect(true, false, false);
    EXPECT_EQ(fCollector.GetOperationType(), 0);
}

TEST_F(ChannelCollectorTest, AChannelThatIsNotCollectedIsLeftAsItIs)
{
    // Channel 5 without a sensor has operation type 0, so the reset must return before it touches
    // the run's state. The 3 and the 4.0 are set beforehand to be visible survivors; the same
    // collector loses both as soon as it has a sensor.
    fCollector.SetValueList(&fValues);
    fCollector.SetPointsToDrop(3);
    fCollector.SetLastSavedValue(4.0);
    fCollector.ResetForCollect(true, true, true);
    EXPECT_EQ(fCollector.GetOperationType(), 0);
    EXPECT_EQ(fCollector.GetPointsToDrop(), 3);
    EXPECT_DOUBLE_EQ(fCollector.GetLastSavedValue(), 4.0);
    EXPECT_FALSE(fCollector.IsFirstEventPending());

    // A collected one starts the run afresh.
    auto sensor = Sensor(L"TMP");
    fCollector.SetSensor(sensor.get());
    fCollector.ResetForCollect(true, false, false);
    EXPECT_EQ(fCollector.GetPointsToDrop(), 0);
    EXPECT_TRUE(std::isnan(fCollector.GetLastSavedValue()));
    EXPECT_TRUE(fCollector.IsFirstEventPending());
    double value = 1.0;
    EXPECT_TRUE(fCollector.SavePoint(&value));
    EXPECT_EQ(fCollector.GetValuesSaved(), 1);
    fCollector.ResetForCollect(true, false, false);
    EXPECT_EQ(fCollector.GetValuesSaved(), 0);
    EXPECT_TRUE(std::isnan(fCollector.GetLastSavedValue()));
}

TEST_F(ChannelCollectorTest, ThePhotogateModeIsTheShippedCalibrationsInterfaceOperation)
{
    // The map keeps the auto-ID number as the ID value and the mode as the
    // interface operation.
    auto counter = Sensor(L"KRT", L"PHOTO_COUNT");
    EXPECT_EQ(counter->GetCalibrationIDValue(), 4);
    Attach(counter.get());
    // The calibration code has two sources: for a photogate it is the interface operation, which
    // is why it differs from the ID value 4 checked above; for other sensors it is the ID value;
    // without a sensor it is 0.
    EXPECT_EQ(fCollector.GetCalibrationCode(), GMBLTessoraChannelCollector::kCountCalibration);
    auto temperature = Sensor(L"TMP");
    fCollector.SetSensor(temperature.get());
    EXPECT_EQ(fCollector.GetCalibrationCode(), temperature->GetCalibrationIDValue());
    fCollector.SetSensor(nullptr);
    EXPECT_EQ(fCollector.GetCalibrationCode(), 0);
}

TEST_F(ChannelCollectorTest, TimesOfOtherCalibrationsLeaveTheDataAsItIs)
{
    // A photogate mode that the channel set-up refuses, made through the
    // sensor's own list.
    auto gate = Sensor(L"KRT", L"PHOTO_GATE");
    CalibrationRecord refused;
    ASSERT_TRUE(gate->GetCalibrationRecord(&refused));
    // The copy gets a name of its own so that it stands apart from PHOTO_GATE, which is still in
    // the list it is added to before the sensor is switched to it.
    refused.IDName = L"PHOTO_REFUSED";
    refused.InterfaceOp = 1006;
    std::vector<CalibrationRecord> list = gate->GetCalibrationList();
    list.push_back(refused);
    gate->SetCalibrationList(list);
    gate->ChangeCalibration(refused, false, false);
    // Fatal on purpose: if the change had not taken effect, the sensor would still act as
    // PHOTO_GATE and turn 1, 1, 0 into the two edges 0, 1, which says nothing about an unhandled
    // mode.
    ASSERT_EQ(gate->GetCalibrationInterfaceOp(), 1006);

    auto temperature = Sensor(L"TMP");
    for (GMBLSensor* sensor : {gate.get(), temperature.get()})
    {
        Attach(sensor);
        std::vector<double> values{1, 1, 0};
        std::vector<double> times{1, 2, 3};
        // With times present and no photogate mode that applies, nothing is dropped as a repeat
        // and nothing is calibrated, the temperature values included; all three points are
        // counted.
        EXPECT_EQ(fCollector.SavePoints(false, &values, &times), 3);
        ExpectCollected(values, {1, 1, 0}, ConvertWideToUTF8(sensor->sensorRecord.IDName));
        ExpectCollected(times, {1, 2, 3}, ConvertWideToUTF8(sensor->sensorRecord.IDName));
    }

    // A photogate without a calibration still gives edges.
    auto bare = Sensor(L"KRT");
    // Having no calibration differs from having an unhandled one: raw 1, 1, 0 still becomes levels
    // 0, 0, 1, the repeat is dropped, and the first level 0 is kept as with PHOTO_GATE.
    bare->SetCalibration(nullptr);
    Attach(bare.get());
    std::vector<double> states{1, 1, 0};
    std::vector<double> times{1, 2, 3};
    EXPECT_EQ(fCollector.SavePoints(false, &states, &times), 2);
    ExpectCollected(states, {0, 1}, "no calibration");
}
}   // namespace
