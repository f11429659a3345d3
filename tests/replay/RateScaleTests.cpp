/*
 * Checks the scale of replay speeds, a table of rising factors with real time as 1.0, and the
 * functions that rest on it. A speed is found as an interval of the table, clamped to its ends and
 * turned into a request whose rate is in replay seconds per millisecond. The last test covers
 * which data sets may be replayed at all.
 */
#include "tests/replay/ReplayTestSupport.h"

TEST(ReplayRateScale, RisesStrictlyThroughRealTimeAtTheMiddle)
{
    for (int32_t i = 1; i < kReplayRateCount; ++i)
        EXPECT_LT(gReplayRateTable[i - 1], gReplayRateTable[i]) << "index " << i;
    EXPECT_EQ(gReplayRateTable[0], 0.001);
    EXPECT_EQ(gReplayRateTable[kReplayRealTimeIndex], 1.0);
    EXPECT_EQ(gReplayRateTable[173], 17106.0);
    EXPECT_EQ(gReplayRateTable[180], 46150.0);
}

TEST(ReplayRateScale, IndexOfASpeedIsItsIntervalOfTheScale)
{
    struct Case
    {
        double speed;
        // The index of the interval's lower end: 1.1 still gives 90, the place of 1.0, and 0.94
        // gives 89. 181 means that the speed lies in no interval.
        int32_t index;
    } cases[] = {
        {1.0, 90},   {1.1, 90},      {1.05, 90},   {0.94, 89},    {1.152, 91},   {0.001, 0},
        {0.00119, 0}, {40049, 179},  {46149.9, 179},
        // Nothing below the scale, from its top on, or for no number.
        {0.0005, 181}, {46150, 181}, {1e9, 181},    {-1.0, 181},   {kNaN, 181},
    };
    for (const Case& c : cases)
        EXPECT_EQ(GetReplayRateIndex(c.speed), c.index) << c.speed;
}

TEST(ReplayRateScale, ClampKeepsSpeedsOnTheScaleAndPassesNoNumber)
{
    EXPECT_EQ(ClampReplayRate(0.0001), 0.001);
    EXPECT_EQ(ClampReplayRate(-5.0), 0.001);
    EXPECT_EQ(ClampReplayRate(2.5), 2.5);
    EXPECT_EQ(ClampReplayRate(1e6), 46150.0);
    // Clamping does not remove a NaN, so whoever uses the result has to deal with it;
    // MakeReplayInterval turns it into real time.
    EXPECT_TRUE(std::isnan(ClampReplayRate(kNaN)));
}

TEST(ReplayRateScale, EveryFactorOfTheScaleBecomesAThousandthAsTheRate)
{
    // Stops before the top entry, whose rate is 1.0 and not 46.15.
    for (int32_t i = 0; i < kReplayRateCount - 1; ++i)
        EXPECT_DOUBLE_EQ(MakeReplayInterval(7, gReplayRateTable[i], false).rate, gReplayRateTable[i] / 1000.0)
            << "index " << i;
    // The top of the scale is one replay second per millisecond, slower
    // than the entries below it.
    EXPECT_DOUBLE_EQ(MakeReplayInterval(7, 46150, false).rate, 1.0);
    EXPECT_LT(MakeReplayInterval(7, 46150, false).rate, MakeReplayInterval(7, 17106, false).rate);
}

TEST(ReplayRateScale, ARequestCarriesItsDataSetAndRepeatAndClampsItsSpeed)
{
    const ReplayRequest request = MakeReplayInterval(321, 2.11, true);
    EXPECT_EQ(request.dataSetID, 321);
    EXPECT_EQ(request.repeat, 1);
    EXPECT_EQ(request.startTick, 0u);
    EXPECT_DOUBLE_EQ(request.rate, 0.00211);
    EXPECT_EQ(MakeReplayInterval(1, 1.0, false).repeat, 0);
    // Off the scale: its nearer end; no number: real time.
    EXPECT_DOUBLE_EQ(MakeReplayInterval(1, 1e7, false).rate, 1.0);
    // 0.0 is first raised to 0.001, the slowest speed, and then divided by 1000.
    EXPECT_DOUBLE_EQ(MakeReplayInterval(1, 0.0, false).rate, 0.000001);
    EXPECT_DOUBLE_EQ(MakeReplayInterval(1, kNaN, false).rate, 0.001);
}

class ReplayableDataSets : public ReplayTest
{
};

TEST_F(ReplayableDataSets, OnlyShownDataSetsThatAreNoTransformsReplay)
{
    GDataSet* run = AddRun({0, 1}, {5, 6});
    EXPECT_TRUE(IsReplayableDataSet(run));
    run->SetVisible(false);
    EXPECT_FALSE(IsReplayableDataSet(run));
    // Each flag is put back before the next is tried, so every refusal has one cause.
    run->SetVisible(true);
    run->Histogram = true;
    EXPECT_FALSE(IsReplayableDataSet(run));
    run->Histogram = false;
    run->FFT = true;
    EXPECT_FALSE(IsReplayableDataSet(run));
    EXPECT_FALSE(IsReplayableDataSet(nullptr));
}
