// The handheld source's measurement control over the simulated handheld:
// periods and the motion detector's multiplier, the collection's legal
// period, the channel mask, starting and stopping, and the reading of raw
// measurements with their echo and count conversions.
#include <cmath>
#include <string>
#include <vector>

#include "core/collection/GCollectionRecord.h"
#include "tests/handheld/BrevantaSourceSupport.h"

namespace brevanta_measurement
{
// Each test sets up simulated channels, attaches sensors, sets a period, starts and moves the
// clock, then checks both what the source returns and what reached the library's call log. The
// order matters: the attached sensors decide the legal period and the motion multiplier, so they
// come before SetMeasurementPeriod, and readings are counted from the start. Reading 0 falls on
// the start itself, so a span of n periods holds n + 1 readings. Failures are told apart by
// whether they also put the source in trouble, after which it sends nothing more.
class BrevantaMeasurement : public BrevantaSourceTest
{
protected:
    // The motion detector on DIG1, 1 m away.
    void MotionDetectorOnDig1(double metres = 1.0)
    {
        Simulate(5, MERNIOSIM_MOTION, 0, {metres});
        Attach(5, L"MD");
    }
    // Collects: the period set with the collection's limits, then a start.
    void StartAt(double period)
    {
        // The last two arguments are the motion limits: a base period of 0.01 s is stretched to
        // 0.04 s for a motion detector, while one above 0.02 s is left alone. A failed ASSERT ends
        // only this helper, not the test that called it.
        ASSERT_EQ(fSource->SetMeasurementPeriod(period, 1, 0.02, 0.04), 0);
        ASSERT_TRUE(fSource->StartMeasurements(true));
    }
};

TEST_F(BrevantaMeasurement, PeriodsAreWholeTicksAndNeverBelowTheMinimum)
{
    struct Case
    {
        double tick;
        double minimum;
        double period;
        double expected;
    };
    // With a 1 ms tick, 10.5 ms becomes 10 whole ticks, and 2.1 ms is raised to the 3 ms minimum.
    // With a 1 µs tick, 40 ms is already whole, and 0.1 µs is raised to the 10 µs minimum.
    for (const Case& c : {Case{0.001, 0.001, 0.0105, 0.010}, Case{0.001, 0.003, 0.0021, 0.003},
                          Case{0.000001, 0.00001, 0.04, 0.04}, Case{0.000001, 0.00001, 0.0000001, 0.00001}})
    {
        ASSERT_EQ(MERNIOSim_SetTick(kName, c.tick), 0);
        ASSERT_EQ(MERNIOSim_SetMinimumPeriod(kName, c.minimum), 0);
        double base = NAN;
        fSource->CalculateLegalPeriodAndMultiplier(c.period, 1, &base, nullptr, 0.02, 0.04);
        EXPECT_NEAR(base, c.expected, 1e-12) << c.period;
        ASSERT_EQ(fSource->SetMeasurementPeriod(c.period, 1, 0.02, 0.04), 0) << c.period;
        // Calculating and setting must agree, and the library must hold the same value, or row
        // times worked out from the period would drift from the real readings.
        EXPECT_NEAR(fSource->GetBasePeriod(), c.expected, 1e-12) << c.period;
        EXPECT_NEAR(LibraryPeriod(1), c.expected, 1e-12) << c.period;
    }
    // A divider shares the period; 0 is taken as 1.
    double base = NAN;
    // 0.04 s shared by 4 gives 0.01 s.
    fSource->CalculateLegalPeriodAndMultiplier(0.04, 4, &base, nullptr, 0.02, 0.04);
    EXPECT_NEAR(base, 0.01, 1e-12);
    fSource->CalculateLegalPeriodAndMultiplier(0.04, 0, &base, nullptr, 0.02, 0.04);
    EXPECT_NEAR(base, 0.04, 1e-12);
}

TEST_F(BrevantaMeasurement, MoreThanOneAnalogSensorKeepsTheFastestMultiSensorPeriod)
{
    Attach(1, L"V5");
    double base = NAN;
    fSource->CalculateLegalPeriodAndMultiplier(0.00005, 1, &base, nullptr, 0.02, 0.04);
    EXPECT_NEAR(base, 0.00005, 1e-12) << "one analog sensor";
    Attach(2, L"V5");
    // The same request is now raised from 50 to 100 µs, because the limit depends on how many
    // analog sensors are attached at the time of the call.
    fSource->CalculateLegalPeriodAndMultiplier(0.00005, 1, &base, nullptr, 0.02, 0.04);
    EXPECT_NEAR(base, 0.0001, 1e-12) << "two";
    fSource->CalculateLegalPeriodAndMultiplier(0.0002, 1, &base, nullptr, 0.02, 0.04);
    EXPECT_NEAR(base, 0.0002, 1e-12) << "slower ones stay";
}

TEST_F(BrevantaMeasurement, AMotionDetectorMeasuresEveryFourthBasePeriodAtACollectionsHundredthOfASecond)
{
    Simulate(1, MERNIOSIM_ANALOG, 0, {2.5});
    Attach(1, L"V5");
    MotionDetectorOnDig1();
    StartAt(0.01);
    EXPECT_NEAR(fSource->GetBasePeriod(), 0.01, 1e-12);
    // The multiplier is 0.04 / 0.01 = 4, and only the motion channel is slowed by it.
    EXPECT_EQ(fSource->GetMotionDetectorMultiplier(), 4u);
    EXPECT_NEAR(LibraryPeriod(1), 0.01, 1e-12);
    EXPECT_NEAR(LibraryPeriod(5), 0.04, 1e-12);
    EXPECT_TRUE(fSource->IsMotionDetectorChannel(5));
    EXPECT_FALSE(fSource->IsMotionDetectorChannel(1));

    fClock.AdvanceMs(120);   // pings at 0, 40, 80 and 120 ms
    // Each ping counts as four measurements, so that the motion channel keeps step with the base
    // period: 4 pings times 4 is 16.
    EXPECT_EQ(fSource->GetNumMeasurementsAvailable(5), 16);
    const std::vector<int32_t> values = ReadAll(5);
    ASSERT_EQ(values.size(), 16u);
    for (size_t i = 0; i < values.size(); ++i)
        EXPECT_EQ(values[i], i % 4 == 3 ? EchoTicks(1.0) : 0) << i;
    EXPECT_EQ(fSource->GetLatestChannelValue(5), EchoTicks(1.0));
    // Readings from 0 to 120 ms at every 10 ms.
    EXPECT_EQ(ReadAll(1).size(), 13u) << "the analog channel keeps its own period";
}

TEST_F(BrevantaMeasurement, ABasePeriodAboveTheMotionThresholdSendsNoPeriodOfItsOwn)
{
    MotionDetectorOnDig1();
    ASSERT_EQ(fSource->SetMeasurementPeriod(0.025, 1, 0.02, 0.04), 0);
    // 0.025 s is above the 0.02 s threshold, so the multiplier stays 1 although the period is
    // shorter than 0.04 s.
    EXPECT_EQ(fSource->GetMotionDetectorMultiplier(), 1u);
    EXPECT_NEAR(fSource->GetBasePeriod(), 0.025, 1e-12);
    // The one call for channel -1 is all that is sent; a multiplier above 1 would need a further
    // period for channel 5.
    EXPECT_EQ(Calls("MERNIO_Device_SetMeasurementPeriod"),
              (std::vector<std::string>{"MERNIO_Device_SetMeasurementPeriod(HH, -1, 0.025, 1000) = 0"}));
}

TEST_F(BrevantaMeasurement, CumulativeCountsBecomeCountsPerMeasurementAcrossReadsUntilTheNextStart)
{
    Simulate(5, MERNIOSIM_COUNTER, 4, {3, 5, 9, 10});
    Attach(5, L"QSB");
    StartAt(0.01);
    EXPECT_TRUE(fSource->IsCounterChannel(5));
    fClock.AdvanceMs(20);
    std::vector<int32_t> first(2);
    uint32_t read = 0;
    ASSERT_EQ(fSource->ReadMeasurements(5, first.data(), nullptr, 2, &read), 0);
    ASSERT_EQ(read, 2u);
    // The counter's 3, 5 and 9 are read as differences from the count before: 3 - 0 and 5 - 3.
    EXPECT_EQ(first, (std::vector<int32_t>{3, 2}));
    // The last count of the previous read has to be kept: 9 - 5 is 4, while starting over at each
    // read would give 9.
    EXPECT_EQ(ReadAll(5), (std::vector<int32_t>{4})) << "the running count goes on";

    // A new start counts from zero again.
    Simulate(5, MERNIOSIM_COUNTER, 4, {6, 7});
    ASSERT_TRUE(fSource->StartMeasurements(true));
    fClock.AdvanceMs(10);
    // Had the old count of 9 survived the start, the first value would be 6 - 9 = -3 in place of
    // 6.
    EXPECT_EQ(ReadAll(5), (std::vector<int32_t>{6, 1}));
}

TEST_F(BrevantaMeasurement, TheLegalCollectionPeriodFollowsTheModeTheSlowLimitAndTheHighSpeedRestriction)
{
    struct Case
    {
        int32_t mode;
        double deltaT;
        double length;
        bool continuous;
        double expected;
    };
    // A time-based 10 µs period is kept for a run of 0.01 s but raised to 25 µs for one of 1 s,
    // continuous or not. Both event modes give 0.1 s whatever DeltaT asks for, be it 10 µs or 2 s.
    for (const Case& c : {Case{kCollectModeTimeBased, 0.00001, 1.0, false, 0.000025},
                          Case{kCollectModeTimeBased, 0.00001, 1.0, true, 0.000025},
                          Case{kCollectModeTimeBased, 0.00001, 0.01, false, 0.00001},
                          Case{kCollectModeEventsWithEntry, 0.00001, 1.0, false, 0.1},
                          Case{kCollectModeSelectedEvents, 2.0, 10.0, false, 0.1},
                          Case{kCollectModeTimeBased, 0.5, 10.0, false, 0.5},
                          Case{kCollectModeTimeBased, 0.0000105, 1.0, true, 0.000025},
                          Case{kCollectModeTimeBased, 0.01, 10.0, false, 0.01}})
    {
        GCollectionRecord record;
        record.UserCollectMode = c.mode;
        record.DeltaT = c.deltaT;
        record.MaxDuration = c.length;
        record.Continuous = c.continuous;
        EXPECT_NEAR(fSource->GetLegalCollectionPeriod(record), c.expected, 1e-12)
            << c.mode << " " << c.deltaT << " " << c.length;
        EXPECT_NEAR(fSource->GetCollectionDeltaT(record), c.expected, 1e-12);
    }
}

TEST_F(BrevantaMeasurement, ReadsOfNothingAndShortReadsFail)
{
    Simulate(1, MERNIOSIM_ANALOG, 0, {1.0});
    Attach(1, L"V5");
    MotionDetectorOnDig1();
    StartAt(0.01);
    MERNIOSim_ClearCallLog();
    std::vector<int32_t> values(8, -5);
    uint32_t read = 99;
    // Asking for nothing is an error, yet the count is still written, so the 99 from before does
    // not remain.
    EXPECT_EQ(fSource->ReadMeasurements(1, values.data(), nullptr, 0, &read), -1);
    EXPECT_EQ(read, 0u);
    // Three measurements are less than one ping's group of four, so no whole ping could be read.
    EXPECT_EQ(fSource->ReadMeasurements(5, values.data(), nullptr, 3, &read), -1) << "below the multiplier 4";
    EXPECT_TRUE(Calls("MERNIO_Device_ReadRawMeasurements").empty());
    // Both requests were turned down before reaching the library, so they do not count against the
    // handheld.
    EXPECT_FALSE(fSource->IsTroubleReported());

    fClock.AdvanceMs(40);
    ASSERT_EQ(fSource->GetNumMeasurementsAvailable(1), 5);
    ASSERT_EQ(MERNIOSim_SetShortRead(kName, 2), 0);
    TraceCapture trace;
    // A short read of an analog channel fails but still reports the 3 values it got, unlike that
    // of a motion detector.
    EXPECT_EQ(fSource->ReadMeasurements(1, values.data(), nullptr, 5, &read), -1);
    EXPECT_EQ(read, 3u);
    EXPECT_NE(trace.Text().find(L"ReadMeasurements got: 3 But expected: 5"), cppstring::npos);
    EXPECT_TRUE(fSource->IsTroubleReported());
    EXPECT_TRUE(std::isnan(fSource->GetLatestChannelValue(1))) << "nothing while in trouble";
    // Removal comes with the pending messages, not within the failing read, so the source can
    // still be used in the checks above.
    EXPECT_TRUE(SourceRemovedAfterMessages());
}

TEST_F(BrevantaMeasurement, AShortReadOfAMotionDetectorDeliversNoEchoes)
{
    MotionDetectorOnDig1(1.5);
    ASSERT_EQ(fSource->SetMeasurementPeriod(0.04, 1, 0.02, 0.04), 0);
    // With a multiplier of 1 every measurement is one ping, which the library delivers as two raw
    // values.
    ASSERT_EQ(fSource->GetMotionDetectorMultiplier(), 1u);
    ASSERT_TRUE(fSource->StartMeasurements(true));
    fClock.AdvanceMs(200);
    ASSERT_EQ(MERNIOSim_SetShortRead(kName, 2), 0);
    std::vector<int32_t> values(3, -5);
    uint32_t read = 99;
    EXPECT_EQ(fSource->ReadMeasurements(5, values.data(), nullptr, 3, &read), -1);
    EXPECT_EQ(read, 0u) << "four raw values of six asked are no echoes delivered";
    // The buffer is untouched, so a caller never finds echoes from a block that came incomplete.
    EXPECT_EQ(values, std::vector<int32_t>(3, -5));
}

TEST_F(BrevantaMeasurement, AnEchoPairWithoutItsPingFailsTheWholeBlockAndAMissingEchoIsZero)
{
    MotionDetectorOnDig1(1.5);
    ASSERT_EQ(MERNIOSim_SetMotionPairValues(kName, 5, 5, 9), 0);
    ASSERT_EQ(fSource->SetMeasurementPeriod(0.04, 1, 0.02, 0.04), 0);
    ASSERT_EQ(fSource->GetMotionDetectorMultiplier(), 1u);
    ASSERT_TRUE(fSource->StartMeasurements(true));
    fClock.AdvanceMs(80);
    std::vector<int32_t> values(3, -5);
    uint32_t read = 0;
    // The result alone tells of the failure here: the count is full and the buffer is filled, so
    // neither may be taken as a sign of success.
    EXPECT_EQ(fSource->ReadMeasurements(5, values.data(), nullptr, 3, &read), -1);
    EXPECT_EQ(read, 3u) << "converted all the same";
    EXPECT_EQ(values, std::vector<int32_t>(3, EchoTicks(1.5)));

    // Too far for an echo: the pair (0, 2).
    ASSERT_EQ(MERNIOSim_SetMotionPairValues(kName, 5, -1, -1), 0);
    Simulate(5, MERNIOSIM_MOTION, 0, {8.0});
    ASSERT_TRUE(fSource->StartMeasurements(true));
    fClock.AdvanceMs(40);
    EXPECT_EQ(ReadAll(5), (std::vector<int32_t>{0, 0}));
    // Neither the bad pairs before nor the missing echoes now count as trouble, so the source
    // stays in use.
    EXPECT_FALSE(fSource->IsTroubleReported());
}

TEST_F(BrevantaMeasurement, OneReadTakesAtMostItsLimitAndLeavesTheRestForTheNext)
{
    Simulate(1, MERNIOSIM_ANALOG, 0, {1.0});
    Attach(1, L"V5");
    StartAt(0.00001);
    fClock.AdvanceMs(700);
    const int32_t available = fSource->GetNumMeasurementsAvailable(1);
    // 700 ms at 10 µs is 70000 periods, and the reading at 0 makes one more.
    ASSERT_EQ(available, 70001);
    std::vector<int32_t> values(static_cast<size_t>(available));
    uint32_t read = 0;
    // A read cut to the limit succeeds, unlike a short one. The caller has to go by the count
    // read, not the count asked for, and call again for the remaining 4465.
    ASSERT_EQ(fSource->ReadMeasurements(1, values.data(), nullptr, uint32_t(available), &read), 0);
    EXPECT_EQ(read, 65536u);
    EXPECT_FALSE(fSource->IsTroubleReported());
    EXPECT_EQ(fSource->GetNumMeasurementsAvailable(1), 70001 - 65536);
}

TEST_F(BrevantaMeasurement, TheChannelMaskHasTheBitOfEachSensorsChannel)
{
    Attach(1, L"V5");
    Attach(5, L"KRT");
    Attach(7, L"BREVANTA_TMP");
    ASSERT_TRUE(fSource->SetChannelEnableMask(true));
    // Channels 1, 5 and 7 give 0x02 + 0x20 + 0x80 = 0xA2, sent as four bytes with the lowest
    // first.
    EXPECT_EQ(LastParameters(44), (std::vector<uint8_t>{0xA2, 0, 0, 0}));
    EXPECT_EQ(MERNIOSim_GetChannelMask(kName), 0xA2);

    ASSERT_TRUE(fSource->StartMeasurements(true));
    EXPECT_EQ(LastParameters(24), std::vector<uint8_t>(20, 0));
    EXPECT_EQ(MERNIOSim_IsMeasuring(kName), 1);
    EXPECT_TRUE(fSource->MeasurementsRunning);
    // Clearing the log here leaves only the calls of the stop for the checks below.
    MERNIOSim_ClearCallLog();
    ASSERT_TRUE(fSource->StopMeasurements());
    EXPECT_EQ(MERNIOSim_IsMeasuring(kName), 0);
    EXPECT_FALSE(fSource->MeasurementsRunning);
    EXPECT_EQ(Calls("MERNIO_Device_SendCmdAndGetResponse").back(),
              "MERNIO_Device_SendCmdAndGetResponse(HH, 25, 0 bytes, null, 0, 2500) = 0");
    EXPECT_EQ(Calls("MERNIO_Device_ClearIO"), (std::vector<std::string>{"MERNIO_Device_ClearIO(HH, -1) = 0"}));
}

TEST_F(BrevantaMeasurement, InTroubleNothingIsSent)
{
    fSource->HandleTroubleCommunicating();
    MERNIOSim_ClearCallLog();
    EXPECT_FALSE(fSource->StopMeasurements());
    EXPECT_FALSE(fSource->StartMeasurements(true));
    EXPECT_TRUE(std::isnan(fSource->GetLatestChannelValue(1)));
    // The log is empty even of failed calls: the source gives up before it reaches the library.
    EXPECT_TRUE(Calls().empty());
}

TEST_F(BrevantaMeasurement, AFailedStopReportsTrouble)
{
    // Command 25 is the stop, as the call log of a normal stop shows, so the fault strikes its
    // first step.
    ASSERT_EQ(MERNIOSim_SetCommandFault(kName, 25, MERNIO_ERROR_REFUSED), 0);
    TraceCapture trace;
    EXPECT_FALSE(fSource->StopMeasurements());
    EXPECT_TRUE(fSource->IsTroubleReported());
    EXPECT_NE(trace.Text().find(L"Problem in SendCmdAndGetResponse"), cppstring::npos);
    EXPECT_TRUE(Calls("MERNIO_Device_ClearIO").empty()) << "the first failure ends the stop";
}

TEST_F(BrevantaMeasurement, ATickOrMinimumThatIsNoPositiveNumberIsALibraryFailure)
{
    // Without a handheld the library answers 0 for both.
    GSourceServer* server = fBrain.Get()->GetSourceServer();
    auto* offline = new GMBLBrevantaSource(server);
    server->AddSource(offline);
    ASSERT_EQ(offline->GetDeviceHandle(), nullptr);
    double base = NAN;
    offline->CalculateLegalPeriodAndMultiplier(0.01, 1, &base, nullptr, 0.02, 0.04);
    // A tick of 0 cannot be divided by, so the request comes back as it was, without rounding or a
    // minimum.
    EXPECT_DOUBLE_EQ(base, 0.01) << "the period unrounded";
    GCollectionRecord record;
    record.DeltaT = 0.05;
    EXPECT_DOUBLE_EQ(offline->GetLegalCollectionPeriod(record), 0.05);
    EXPECT_FALSE(offline->IsTroubleReported()) << "a document's handheld without its device stays";

    MERNIOSim_ClearCallLog();
    // Setting is stricter than calculating: it fails, reports trouble and sends no period.
    EXPECT_EQ(offline->SetMeasurementPeriod(0.01, 1, 0.02, 0.04), -1);
    EXPECT_TRUE(offline->IsTroubleReported());
    EXPECT_TRUE(Calls("MERNIO_Device_SetMeasurementPeriod").empty());
}

TEST_F(BrevantaMeasurement, TheBaseFormOfThePeriodTakesTheCollectionsMotionLimits)
{
    MotionDetectorOnDig1();
    TraceCapture trace;
    ASSERT_EQ(fSource->SetMeasurementPeriod(0.01), 0);
    EXPECT_NE(trace.Text().find(L"SetMeasurementPeriod with the period alone"), cppstring::npos);
    // The same multiplier as with 0.02 and 0.04 given, so callers of the short form get the same
    // motion timing.
    EXPECT_EQ(fSource->GetMotionDetectorMultiplier(), 4u);
    EXPECT_NEAR(LibraryPeriod(5), 0.04, 1e-12);
}

TEST_F(BrevantaMeasurement, AFailingCountOfAMotionChannelIsReportedNotHalvedAway)
{
    MotionDetectorOnDig1();
    StartAt(0.01);
    ASSERT_EQ(MERNIOSim_SetCountFault(kName, -1), 0);
    // A motion channel's raw count is halved, as each ping has two values. In integer division -1
    // / 2 is 0, which would look like no measurements waiting, so the sign has to be checked
    // first.
    EXPECT_LT(fSource->GetNumMeasurementsAvailable(5), 0);
    EXPECT_TRUE(fSource->IsTroubleReported());
}
}   // namespace brevanta_measurement
