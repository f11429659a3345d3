// The handheld's digital-events handler over the simulated handheld: the
// run prepared and started as the coordinator does it, the collection
// thread's passes taken on the test thread (and once on the thread itself),
// and the rows read from the shared lists.
#include <gtest/gtest.h>

#include <cmath>
#include <sstream>
#include <string>
#include <vector>

#include "core/collection/GMBLCollectHandlerBrevantaDigitalEvents.h"
#include "tests/handheld/BrevantaHandlerSupport.h"

namespace brevanta_digital_events
{
constexpr int32_t kDIG1 = 5;
constexpr int32_t kDIG2 = 6;
constexpr double kStep = 0.02;   // the default digital-events period

// A gate signal of 20 ms steps: blocked on the steps given as 1.
std::vector<double> Steps(const std::vector<double>& levels)
{
    std::vector<double> values{kStep};
    values.insert(values.end(), levels.begin(), levels.end());
    values.resize(64, 0.0);
    return values;
}
// Three blockings: events at 20, 40 ... 120 ms.
const std::vector<double> kThreeBlockings = Steps({0, 1, 0, 1, 0, 1, 0});

class BrevantaDigitalEvents : public BrevantaHandlerTest
{
protected:
    // A gate channel of the stand-in with its sensor; a sensor of another
    // name stays an event sensor of the photogate's kind.
    GMBLSensor* Gate(int32_t channel, const std::vector<double>& steps, const cppstring& idName = L"KRT")
    {
        Simulate(channel, MERNIOSIM_GATE, 3, steps);
        GMBLSensor* sensor = Sensor(channel, L"KRT");
        sensor->sensorRecord.IDName = idName;
        return sensor;
    }
    // The map's drop counter, with that many drops stored in its first
    // column; its channel gives a pulse per drop.
    GMBLSensor* DropCounter(int32_t channel, const std::vector<double>& steps, int32_t stored)
    {
        Simulate(channel, MERNIOSIM_GATE, 3, steps);
        GMBLSensor* sensor = Sensor(channel, L"QSB");
        EXPECT_EQ(sensor->sensorRecord.SensorType, kSensorTypeDigitalCount) << "the map's counting sensor";
        GColumn* column = FindColumnByID(sensor->GetColumnIDs().front());
        for (int32_t i = 0; i < stored; ++i)
            column->AppendValue(double(i + 1));
        return sensor;
    }
    // The handler the source makes for a digital-events run, prepared and
    // its start command sent.
    GMBLCollectHandlerBrevantaDigitalEvents* Start()
    {
        auto* handler = HandlerFor<GMBLCollectHandlerBrevantaDigitalEvents>(0.1, kCollectModeDigitalEvents);
        if (handler == nullptr)
            return nullptr;
        EXPECT_EQ(handler->PrepareForStart(), 0);
        handler->SynchronizedStart();
        return handler;
    }
    // One pass of the collection thread after that many milliseconds.
    int32_t Pass(GMBLCollectHandlerBrevantaDigitalEvents* handler, int64_t ms)
    {
        fClock.AdvanceMs(ms);
        const int32_t result = handler->DoRetrieveData();
        handler->FlushWaitingRows();
        return result;
    }
    static void ExpectValues(const std::vector<double>& actual, const std::vector<double>& expected)
    {
        std::ostringstream text;
        for (double value : actual)
            text << value << " ";
        EXPECT_TRUE(SameValues(actual, expected)) << text.str();
    }
};

TEST_F(BrevantaDigitalEvents, APhotogateBlockedThreeTimesGivesSixRowsFromDeltaT)
{
    GMBLSensor* gate = Gate(kDIG1, kThreeBlockings);
    GMBLCollectHandlerBrevantaDigitalEvents* handler = Start();
    ASSERT_NE(handler, nullptr);
    EXPECT_TRUE(handler->GetAnalogSensors().empty());
    EXPECT_EQ(Pass(handler, 80), 0);
    EXPECT_EQ(Pass(handler, 80), 0);
    // The first event comes at 20 ms: the origin is 0, and the later events
    // are measured from it all the same.
    EXPECT_DOUBLE_EQ(handler->GetEventTimeOrigin(), 0.0);
    ExpectValues(Stored(handler, nullptr), {0.02, 0.04, 0.06, 0.08, 0.10, 0.12});
    ExpectValues(Stored(handler, gate), {1, 0, 1, 0, 1, 0});
}

TEST_F(BrevantaDigitalEvents, TheFirstEventSetsTheOriginWhereverItFalls)
{
    // The run's first event at 60 ms: its time is DeltaT, the next 20 ms on.
    GMBLSensor* gate = Gate(kDIG1, Steps({0, 0, 0, 1, 0}));
    GMBLCollectHandlerBrevantaDigitalEvents* handler = Start();
    ASSERT_NE(handler, nullptr);
    EXPECT_DOUBLE_EQ(handler->GetEventTimeOrigin(), -1.0);
    EXPECT_EQ(Pass(handler, 150), 0);
    EXPECT_NEAR(handler->GetEventTimeOrigin(), 0.04, 1e-9);
    ExpectValues(Stored(handler, nullptr), {0.02, 0.04});
    ExpectValues(Stored(handler, gate), {1, 0});
}

TEST_F(BrevantaDigitalEvents, EachRowCarriesTheNewestTemperatureOfItsPassOrAnEarlierOne)
{
    // 1 V for the first 100 ms, 2 V after.
    Simulate(1, MERNIOSIM_ANALOG, 3, {0.1, 1.0, 2.0, 2.0, 2.0});
    GMBLSensor* temperature = Sensor(1, L"TMP");
    GMBLSensor* gate = Gate(kDIG1, Steps({0, 1, 0, 1, 0, 0, 1, 0, 1}));
    GMBLCollectHandlerBrevantaDigitalEvents* handler = Start();
    ASSERT_NE(handler, nullptr);
    EXPECT_EQ(Pass(handler, 90), 0);    // events at 20, 40, 60, 80 ms
    EXPECT_EQ(Pass(handler, 20), 0);    // none
    EXPECT_EQ(Pass(handler, 80), 0);    // events at 120, 140, 160, 180 ms
    const std::vector<double> stored = Stored(handler, temperature);
    ASSERT_EQ(stored.size(), 8u);
    const double first = stored.front();
    const double second = stored.back();
    // The readings are whole counts of 5 V / 65535.
    EXPECT_NEAR(first, temperature->CalibrateValue(1.0), 0.05);
    EXPECT_NEAR(second, temperature->CalibrateValue(2.0), 0.05);
    EXPECT_GT(std::fabs(first - second), 1.0);
    ExpectValues(Stored(handler, temperature), {first, first, first, first, second, second, second, second});
    ExpectValues(Stored(handler, gate), {1, 0, 1, 0, 1, 0, 1, 0});
    EXPECT_NEAR(handler->GetLatestAnalogValues().at(1), second, 1e-9);
}

TEST_F(BrevantaDigitalEvents, EachValueGoesToItsOwnSensorsColumnBesideTheBuiltInSensor)
{
    // The built-in sensor sorts after the gate on DIG1 and gives nothing.
    ASSERT_EQ(MERNIOSim_SetBuiltInSensor(kName, 0), 0);
    GMBLSensor* builtIn = Sensor(7, L"BREVANTA_TMP");
    GMBLSensor* gate = Gate(kDIG1, kThreeBlockings);
    GMBLCollectHandlerBrevantaDigitalEvents* handler = Start();
    ASSERT_NE(handler, nullptr);
    ASSERT_EQ(handler->GetCollectSensors(), (std::vector<GMBLSensor*>{gate, builtIn}));
    EXPECT_EQ(Pass(handler, 90), 0);
    ExpectValues(Stored(handler, gate), {1, 0, 1, 0});
    // Before any reading the temperature is 0.
    ExpectValues(Stored(handler, builtIn), {0, 0, 0, 0});
    EXPECT_EQ(handler->GetLatestAnalogValues().at(7), 0.0);
}

TEST_F(BrevantaDigitalEvents, AMotionDetectorsRowsCarryItsNewestDistance)
{
    Simulate(kDIG2, MERNIOSIM_MOTION, 0, {1.5});
    GMBLSensor* motion = Sensor(kDIG2, L"MD");
    GMBLSensor* gate = Gate(kDIG1, kThreeBlockings);
    GMBLCollectHandlerBrevantaDigitalEvents* handler = Start();
    ASSERT_NE(handler, nullptr);
    ASSERT_EQ(handler->GetAnalogSensors(), std::vector<GMBLSensor*>{motion});
    EXPECT_EQ(Pass(handler, 150), 0);
    ExpectValues(Stored(handler, gate), {1, 0, 1, 0, 1, 0});
    const std::vector<double> distances = Stored(handler, motion);
    ASSERT_EQ(distances.size(), 6u);
    for (double distance : distances)
        EXPECT_NEAR(distance, 1.5, 0.01);
}

// No count is asked: one that fails holds up no event.
TEST_F(BrevantaDigitalEvents, APassTakesAtMost65536EventsAChannelAndAFailingCountHoldsUpNone)
{
    // An event at every reading for 1,400 s: 70,000 events.
    Gate(kDIG1, {kStep, 0.0, 1.0});
    GMBLCollectHandlerBrevantaDigitalEvents* handler = Start();
    ASSERT_NE(handler, nullptr);
    EXPECT_EQ(Pass(handler, 1400010), 0);
    EXPECT_EQ(Stored(handler, nullptr).size(), 65536u);
    EXPECT_EQ(Pass(handler, 0), 0);
    EXPECT_EQ(Stored(handler, nullptr).size(), 70000u);

    ASSERT_EQ(MERNIOSim_SetCountFault(kName, -1), 0);
    EXPECT_EQ(Pass(handler, 100), 0);
    EXPECT_EQ(Stored(handler, nullptr).size(), 70005u);
    EXPECT_FALSE(fSource->IsTroubleReported());
}

TEST_F(BrevantaDigitalEvents, ThreeDropsInOnePassCountOnFromTheStoredDrops)
{
    // Drops at 20, 60 and 100 ms, and at 180 ms.
    GMBLSensor* drops = DropCounter(kDIG1, Steps({0, 1, 0, 1, 0, 1, 0, 0, 0, 1, 0}), 5);
    GMBLCollectHandlerBrevantaDigitalEvents* handler = Start();
    ASSERT_NE(handler, nullptr);
    ASSERT_EQ(handler->GetDigitalSensors(), std::vector<GMBLSensor*>{drops});
    EXPECT_EQ(Pass(handler, 150), 0);
    ExpectValues(Stored(handler, drops), {drops->CalibrateValue(6), drops->CalibrateValue(7), drops->CalibrateValue(8)});
    EXPECT_EQ(Pass(handler, 50), 0);
    EXPECT_EQ(Stored(handler, drops).back(), drops->CalibrateValue(9));
}

TEST_F(BrevantaDigitalEvents, PhotogateRowsAndDropRowsOfOnePassGoInBatchesOfTheirOwn)
{
    GMBLSensor* gate = Gate(kDIG1, kThreeBlockings);
    GMBLSensor* drops = DropCounter(kDIG2, Steps({0, 0, 1, 0, 1}), 0);
    GMBLCollectHandlerBrevantaDigitalEvents* handler = Start();
    ASSERT_NE(handler, nullptr);
    EXPECT_EQ(Pass(handler, 150), 0);
    const double nan = std::nan("");
    ExpectValues(Stored(handler, gate), {1, 0, 1, 0, 1, 0, nan, nan});
    ExpectValues(Stored(handler, drops),
                 {nan, nan, nan, nan, nan, nan, drops->CalibrateValue(1), drops->CalibrateValue(2)});
    const std::vector<double> times = Stored(handler, nullptr);
    ASSERT_EQ(times.size(), 8u);
    ExpectValues(std::vector<double>(times.begin(), times.begin() + 6), {0.02, 0.04, 0.06, 0.08, 0.10, 0.12});
}

TEST_F(BrevantaDigitalEvents, AnEventStampedZeroGivesNoRow)
{
    ASSERT_EQ(MERNIOSim_SetZeroStampEvent(kName, kDIG1, 1), 0);
    GMBLSensor* gate = Gate(kDIG1, kThreeBlockings);
    GMBLCollectHandlerBrevantaDigitalEvents* handler = Start();
    ASSERT_NE(handler, nullptr);
    EXPECT_EQ(Pass(handler, 150), 0);
    ExpectValues(Stored(handler, gate), {1, 1, 0, 1, 0});
    ExpectValues(Stored(handler, nullptr), {0.02, 0.06, 0.08, 0.10, 0.12});
}

// A read that gives fewer than wait (a busy bus) leaves the rest for the
// next pass; one that fails (the handheld pulled out) ends the run.
TEST_F(BrevantaDigitalEvents, AShortReadLeavesTheRestForTheNextPassAndAFailedOneStoresNothing)
{
    GMBLSensor* first = Gate(kDIG1, kThreeBlockings);
    GMBLSensor* second = Gate(kDIG2, kThreeBlockings);
    GMBLCollectHandlerBrevantaDigitalEvents* handler = Start();
    ASSERT_NE(handler, nullptr);
    ASSERT_EQ(MERNIOSim_SetShortRead(kName, 1), 0);
    ASSERT_EQ(MERNIOSim_SetShortReadChannel(kName, kDIG2), 0);
    TraceCapture trace;
    EXPECT_EQ(Pass(handler, 150), 0);
    const double nan = std::nan("");
    ExpectValues(Stored(handler, second), {nan, nan, nan, nan, nan, nan, 1, 0, 1, 0, 1});
    ASSERT_EQ(MERNIOSim_SetShortRead(kName, 0), 0);
    EXPECT_EQ(Pass(handler, 0), 0);
    ExpectValues(Stored(handler, first), {1, 0, 1, 0, 1, 0, nan, nan, nan, nan, nan, nan});
    ExpectValues(Stored(handler, second), {nan, nan, nan, nan, nan, nan, 1, 0, 1, 0, 1, 0});
    EXPECT_TRUE(trace.Text().empty()) << ConvertWideToUTF8(trace.Text());

    ASSERT_EQ(MERNIOSim_UnplugHandheld(kName), 0);
    EXPECT_EQ(Pass(handler, 150), -1);
    EXPECT_NE(trace.Text().find(L"Can't get measurements: " + fSource->GetSourceDescription(false)), cppstring::npos)
        << ConvertWideToUTF8(trace.Text());
    EXPECT_EQ(Stored(handler, nullptr).size(), 12u);
}

TEST_F(BrevantaDigitalEvents, AnEventSensorOfAnotherKindGivesNoRow)
{
    GMBLSensor* other = Gate(kDIG1, kThreeBlockings, L"OTHER");
    GMBLCollectHandlerBrevantaDigitalEvents* handler = Start();
    ASSERT_NE(handler, nullptr);
    ASSERT_EQ(handler->GetDigitalSensors(), std::vector<GMBLSensor*>{other});
    TraceCapture trace;
    EXPECT_EQ(Pass(handler, 150), 0);
    EXPECT_NE(trace.Text().find(L"Dig Events with a dig sensor that's not a potogate or Drop Counter"),
              cppstring::npos);
    EXPECT_TRUE(Stored(handler, other).empty());
}

TEST_F(BrevantaDigitalEvents, ThePeriodIsTheDropCounterDeltaSetting)
{
    Gate(kDIG1, kThreeBlockings);
    struct Case
    {
        std::string setting;
        double deltaT;
    };
    for (const Case& c : {Case{"", 0.02}, Case{"IDSX_BREVANTA_DROP_COUNTER_DELTA \"0.05\"\n", 0.05}})
    {
        ScopedStrings strings(c.setting.empty() ? std::string("IDSX_UNUSED_KEY \"1\"\n") : c.setting);
        GMBLCollectHandlerBrevantaDigitalEvents* handler = Start();
        ASSERT_NE(handler, nullptr);
        EXPECT_DOUBLE_EQ(handler->GetDeltaT(), c.deltaT) << c.setting;
        EXPECT_NEAR(LibraryPeriod(kDIG1), c.deltaT, 1e-9) << c.setting;
        EXPECT_EQ(MERNIOSim_IsMeasuring(kName), 1);
    }
}

TEST_F(BrevantaDigitalEvents, TheStartSendsCommand24WithTwentyZeroBytesAndNoWait)
{
    Gate(kDIG1, kThreeBlockings);
    auto* handler = HandlerFor<GMBLCollectHandlerBrevantaDigitalEvents>(0.1, kCollectModeDigitalEvents);
    ASSERT_NE(handler, nullptr);
    ASSERT_EQ(handler->PrepareForStart(), 0);
    EXPECT_EQ(MERNIOSim_IsMeasuring(kName), 0);
    MERNIOSim_ClearCallLog();
    handler->SynchronizedStart();
    EXPECT_EQ(Calls("MERNIO_Device_SendCmd"), std::vector<std::string>{"MERNIO_Device_SendCmd(HH, 24, 20 bytes, 0) = 0"});
    EXPECT_EQ(LastParameters(24), std::vector<uint8_t>(20, 0));
    EXPECT_EQ(MERNIOSim_IsMeasuring(kName), 1);
}

TEST_F(BrevantaDigitalEvents, TheCollectionThreadStoresTheEventsOnceTheStartFlagIsUp)
{
    // An event at every reading.
    GMBLSensor* gate = Gate(kDIG1, {kStep, 0.0, 1.0});
    GMBLCollectHandlerBrevantaDigitalEvents* handler = Start();
    ASSERT_NE(handler, nullptr);
    TraceCapture traces;
    fClock.CloseGate();
    handler->SynchronizedStartCleanup();
    EXPECT_TRUE(handler->IsCollectThreadRunning());
    EXPECT_EQ(traces.Text().find(L"Can't"), cppstring::npos) << ConvertWideToUTF8(traces.Text());
    handler->StartCollection();
    for (int pass = 0; pass < 20; ++pass)
        fClock.Step();
    const std::vector<double> times = Stored(handler, nullptr);
    const std::vector<double> states = Stored(handler, gate);
    fClock.OpenGate();
    fSource->MBLStopCollection();
    ASSERT_FALSE(times.empty());
    ASSERT_EQ(states.size(), times.size());
    for (size_t i = 0; i < times.size(); ++i)
    {
        EXPECT_NEAR(times[i], kStep * double(i + 1), 1e-9) << i;
        EXPECT_EQ(states[i], i % 2 == 0 ? 1.0 : 0.0) << i;
    }
}

TEST_F(BrevantaDigitalEvents, AChannelMaskTheHandheldRefusesFailsThePreparation)
{
    Gate(kDIG1, kThreeBlockings);
    auto* handler = HandlerFor<GMBLCollectHandlerBrevantaDigitalEvents>(0.1, kCollectModeDigitalEvents);
    ASSERT_NE(handler, nullptr);
    ASSERT_EQ(MERNIOSim_SetCommandFault(kName, 44, MERNIO_ERROR_REFUSED), 0);
    EXPECT_EQ(handler->PrepareForStart(), -1);
}

}  // namespace brevanta_digital_events
