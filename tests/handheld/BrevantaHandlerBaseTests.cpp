// The base of the handheld's collect handlers over the simulated handheld:
// its sensor lists, the stream rows' time beside event sensors, and the
// event rows of photogates, each value in its own sensor's column.
#include <cmath>
#include <limits>
#include <vector>

#include "tests/handheld/BrevantaHandlerSupport.h"

namespace brevanta_handler_base
{
// Simulated readings reach the handler's shared lists by two paths, and the tests compare both
// with hand-worked values. Stream rows are passed in as columns, get a time column in front when
// an event sensor is present, and go through ProcessChannelVectors. Event rows are fetched by
// DoRetrieveDigitalData after the simulated clock has moved. Sensors are attached before Started,
// which makes the handler and starts the run, and Stored then reads back one list at a time.
const double NaN = std::numeric_limits<double>::quiet_NaN();

class BrevantaHandlerBase : public BrevantaHandlerTest
{
protected:
    // A prepared run at the period with the logger measuring from now.
    GMBLCollectHandlerBrevanta* Started(double deltaT)
    {
        // HandlerFor has already recorded the failure when it gives null, so null is only passed
        // on for the test's own ASSERT to end it.
        GMBLCollectHandlerBrevanta* handler = HandlerFor<GMBLCollectHandlerBrevanta>(deltaT);
        if (handler == nullptr)
            return nullptr;
        // EXPECT is used because a GoogleTest ASSERT does not compile in a function that returns a
        // value.
        EXPECT_EQ(handler->PrepareForStart(), 0);
        EXPECT_EQ(fSource->SetMeasurementPeriod(deltaT, 1, 0.02, 0.04), 0);
        EXPECT_TRUE(fSource->StartMeasurements(true));
        return handler;
    }
    // A photogate on the channel blocked (1) and unblocked (0) at the
    // second and third reading of every four.
    GMBLSensor* Gate(int32_t channel)
    {
        // At 0.1 s the pattern gives events at 0.1, 0.2, 0.5 and 0.6 s. The step from the fourth
        // reading to the next first one is 0 to 0 and gives none.
        Simulate(channel, MERNIOSIM_GATE, 4, {0.0, 1.0, 0.0, 0.0});
        return Sensor(channel, L"KRT");
    }
};

TEST_F(BrevantaHandlerBase, TheListsSplitAnalogReadSensorsFromEventSensorsAndThePreparationStartsTheStreamTimeAtZero)
{
    GMBLSensor* voltage = Sensor(1, L"V5");
    GMBLSensor* gate = Gate(5);
    GMBLSensor* counter = Sensor(6, L"VDC");
    GMBLCollectHandlerBrevanta* handler = Started(0.1);
    ASSERT_NE(handler, nullptr);
    // A counter is read from the stream.
    EXPECT_EQ(handler->GetAnalogSensors(), (std::vector<GMBLSensor*>{voltage, counter}));
    EXPECT_EQ(handler->GetDigitalSensors(), std::vector<GMBLSensor*>{gate});
    EXPECT_EQ(handler->GetCollectSensors(), (std::vector<GMBLSensor*>{voltage, gate, counter}));
    EXPECT_EQ(handler->GetAnalogTime(), 0.0);
    EXPECT_TRUE(handler->CheckDigitalTimeBasedConfig(Record()).empty());
}

TEST_F(BrevantaHandlerBase, WithOnlyAnalogReadSensorsTheStreamColumnsGetNoTime)
{
    Sensor(1, L"V5");
    Sensor(2, L"V5");
    GMBLCollectHandlerBrevanta* handler = Started(0.1);
    ASSERT_NE(handler, nullptr);
    std::vector<std::vector<double>> columns{{1.0, 2.0}, {3.0, 4.0}};
    // False tells the caller that no time column was put in front, so the same columns go on with
    // false as the second argument below.
    EXPECT_FALSE(handler->AddTimeIfNeededToAnalogMatrix(&columns));
    EXPECT_EQ(columns, (std::vector<std::vector<double>>{{1.0, 2.0}, {3.0, 4.0}}));
    EXPECT_EQ(handler->GetAnalogTime(), 0.0);
    // The base times the rows itself from the period.
    handler->ProcessChannelVectors(columns, false, false);
    EXPECT_TRUE(SameValues(Stored(handler, nullptr), {0.0, 0.1}));
}

TEST_F(BrevantaHandlerBase, StreamRowsBesideAPhotogateAreTimedOnFromCallToCallAndEventRowsCarryTheirStamps)
{
    GMBLSensor* voltage = Sensor(1, L"V5");
    GMBLSensor* gate = Gate(5);
    GMBLCollectHandlerBrevanta* handler = Started(0.1);
    ASSERT_NE(handler, nullptr);

    std::vector<std::vector<double>> first{{1.0, 2.0, 3.0}};
    // The time column is inserted at index 0, which moves the voltages to index 1; the next call
    // therefore passes true.
    ASSERT_TRUE(handler->AddTimeIfNeededToAnalogMatrix(&first));
    EXPECT_TRUE(SameValues(first[0], {0.0, 0.1, 0.2}));
    handler->ProcessChannelVectors(first, true, false);
    std::vector<std::vector<double>> second{{4.0, 5.0}};
    ASSERT_TRUE(handler->AddTimeIfNeededToAnalogMatrix(&second));
    // The stream time is that of the next row: three rows and then two at 0.1 s leave it at 0.5.
    EXPECT_NEAR(handler->GetAnalogTime(), 0.5, 1e-12);
    handler->ProcessChannelVectors(second, true, false);

    // Readings 0 to 3 at 0.1 s: the gate is blocked at 0.1 s and unblocked at 0.2 s.
    fClock.AdvanceMs(350);
    EXPECT_EQ(handler->DoRetrieveDigitalData(), 0);
    // Event rows are appended after the stream rows already stored, so the time list is not in
    // ascending order: 0.1 follows 0.4.
    EXPECT_TRUE(SameValues(Stored(handler, nullptr), {0.0, 0.1, 0.2, 0.3, 0.4, 0.1, 0.2}));
    // Every list grows with every row, and a sensor without a value in a row gets NaN. This keeps
    // an index pointing at the same row in all lists.
    EXPECT_TRUE(SameValues(Stored(handler, voltage), {1.0, 2.0, 3.0, 4.0, 5.0, NaN, NaN}));
    EXPECT_TRUE(SameValues(Stored(handler, gate), {NaN, NaN, NaN, NaN, NaN, 1.0, 0.0}));
    // The retrieval consumed all four gate readings, including the two that made no event.
    EXPECT_EQ(fSource->GetNumMeasurementsAvailable(5), 0);
}

TEST_F(BrevantaHandlerBase, ADropCountersDropsAreEventRowsOfItsRunningCountFromTheDropsStored)
{
    // Drops (1) at 0.1 s and 0.5 s, 0 between.
    Simulate(5, MERNIOSIM_GATE, 4, {0.0, 1.0, 0.0, 0.0});
    GMBLSensor* drops = Sensor(5, L"QSB");
    ASSERT_EQ(drops->sensorRecord.SensorType, kSensorTypeDigitalCount);
    // The stored value for one drop must be in the column before the run is prepared, as the
    // running count goes on from it: the next two drops are 2 and 3, not 1 and 2.
    FindColumnByID(drops->GetColumnIDs().front())->AppendValue(drops->CalibrateValue(1));
    GMBLSensor* voltage = Sensor(1, L"V5");
    GMBLCollectHandlerBrevanta* handler = Started(0.1);
    ASSERT_NE(handler, nullptr);
    EXPECT_EQ(handler->GetAnalogSensors(), std::vector<GMBLSensor*>{voltage});
    EXPECT_EQ(handler->GetDigitalSensors(), std::vector<GMBLSensor*>{drops}) << "its drops come as events";
    fClock.AdvanceMs(750);
    EXPECT_EQ(handler->DoRetrieveDigitalData(), 0);
    // Readings 0 to 7 have come by 750 ms. Unlike a photogate, the counter gives no row for the
    // return to 0 at 0.2 s and 0.6 s.
    EXPECT_TRUE(SameValues(Stored(handler, nullptr), {0.1, 0.5}));
    EXPECT_TRUE(SameValues(Stored(handler, drops), {drops->CalibrateValue(2), drops->CalibrateValue(3)}));
    EXPECT_TRUE(SameValues(Stored(handler, voltage), {NaN, NaN}));
}

TEST_F(BrevantaHandlerBase, EachValueGoesIntoTheColumnOfItsOwnSensorWhenAPhotogateSortsBeforeTheBuiltInSensor)
{
    GMBLSensor* gate = Gate(5);
    GMBLSensor* builtIn = Sensor(7, L"BREVANTA_TMP");
    GMBLCollectHandlerBrevanta* handler = Started(0.1);
    ASSERT_NE(handler, nullptr);
    ASSERT_EQ(handler->GetAnalogSensors(), std::vector<GMBLSensor*>{builtIn});
    // The stream has one column, for the built-in sensor, which is second here. Matching columns
    // to this list by position would put 21.0 and 22.0 into the gate's list.
    ASSERT_EQ(handler->GetCollectSensors(), (std::vector<GMBLSensor*>{gate, builtIn}));

    std::vector<std::vector<double>> stream{{21.0, 22.0}};
    ASSERT_TRUE(handler->AddTimeIfNeededToAnalogMatrix(&stream));
    handler->ProcessChannelVectors(stream, true, false);
    fClock.AdvanceMs(350);
    EXPECT_EQ(handler->DoRetrieveDigitalData(), 0);
    EXPECT_TRUE(SameValues(Stored(handler, nullptr), {0.0, 0.1, 0.1, 0.2}));
    EXPECT_TRUE(SameValues(Stored(handler, builtIn), {21.0, 22.0, NaN, NaN}));
    EXPECT_TRUE(SameValues(Stored(handler, gate), {NaN, NaN, 1.0, 0.0}));
}

// A read that gives fewer than wait leaves the rest for the next call; one
// that fails (the handheld pulled out) stores nothing of its call.
TEST_F(BrevantaHandlerBase, AnEventStampedZeroGivesNoRowAndAShortReadLeavesTheRestForTheNextCall)
{
    struct Case
    {
        const char* name;
        // Index of the event whose stamp becomes 0, counted from zero; -1 leaves all stamps as
        // they are.
        int64_t zeroStampEvent;
        uint32_t shortBy;
        bool unplugged;
        int32_t result;
        std::vector<double> firstTimes;
        std::vector<double> times;
        std::vector<double> gateValues;
    };
    const std::vector<double> all{0.1, 0.2, 0.5, 0.6};
    // With the second event stamped 0, the unblocking at 0.2 s is lost, so the gate's values show
    // two blockings in a row: 1, 1, 0.
    const Case cases[] = {{"every stamp", -1, 0, false, 0, all, all, {1.0, 0.0, 1.0, 0.0}},
                          {"the second stamped 0", 1, 0, false, 0, {0.1, 0.5, 0.6}, {0.1, 0.5, 0.6}, {1.0, 1.0, 0.0}},
                          {"one fewer than wait", -1, 1, false, 0, {0.1, 0.2, 0.5}, all, {1.0, 0.0, 1.0, 0.0}},
                          // Last: the source stays in trouble.
                          {"unplugged", -1, 0, true, -1, {}, {}, {}}};
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        GMBLSensor* gate = Gate(5);
        ASSERT_EQ(MERNIOSim_SetZeroStampEvent(kName, 5, c.zeroStampEvent), 0);
        GMBLCollectHandlerBrevanta* handler = Started(0.1);
        ASSERT_NE(handler, nullptr);
        ASSERT_EQ(MERNIOSim_SetShortRead(kName, c.shortBy), 0);
        fClock.AdvanceMs(750);
        if (c.unplugged)
        {
            // The handheld goes only after the clock has moved, so events were already due and
            // still none of them is stored.
            ASSERT_EQ(MERNIOSim_UnplugHandheld(kName), 0);
        }
        TraceCapture traces;
        EXPECT_EQ(handler->DoRetrieveDigitalData(), c.result);
        EXPECT_TRUE(SameValues(Stored(handler, nullptr), c.firstTimes));
        if (!c.unplugged)
        {
            ASSERT_EQ(MERNIOSim_SetShortRead(kName, 0), 0);
        }
        // Where the first call took everything, this one must add nothing; after the short read it
        // fetches the event at 0.6 s.
        EXPECT_EQ(handler->DoRetrieveDigitalData(), c.result);
        EXPECT_TRUE(SameValues(Stored(handler, nullptr), c.times));
        EXPECT_TRUE(SameValues(Stored(handler, gate), c.gateValues));
        const cppstring failure = L"Can't get measurements: " + fSource->GetSourceDescription(false);
        // The trace must appear exactly when the calls fail, so a short read alone leaves none.
        EXPECT_EQ(traces.Text().find(failure) != cppstring::npos, c.result != 0);
        fSource->MBLStopCollection();
        // The handler's lists hold plain sensor pointers, so it is detached before the sensors are
        // deleted. The next case then attaches its gate anew.
        fSource->SetCollectHandler(nullptr);
        Coordinator()->DeleteAllSensors();
    }
}
}
