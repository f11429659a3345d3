// Whole collections of the wireless system in the test process: the unit
// connected over the test link, its force and acceleration sensors
// identified from its own records, a 10 s run started by the coordinator's
// Collect, and every row of the columns checked against the signals the
// unit measured.
#include "tests/quistrelcollect/QuistrelCollectSupport.h"

#include <cstdio>

namespace quistrel_whole_collection_tests
{
// The signals: triangles of different rates, so that a row holding
// samples of different moments shows on every channel.
double QuistrelWholeVolts(int32_t channel, double seconds)
{
    const double rates[3] = {9.25, 6.5, 11.75};
    return 0.5 + 4.0 * QuistrelTriangle(seconds * rates[channel - 4] + 0.3 * double(channel - 4));
}
double QuistrelWholeForce(double seconds) { return -8.0 + 16.0 * QuistrelTriangle(seconds * 5.0); }

class QuistrelWholeCollection : public QuistrelCollection
{
protected:
    // What the row of sample k holds on the channel.
    double Expected(int32_t channel, int64_t k, double deltaT) const
    {
        const double seconds = double(k) * deltaT;
        return channel == GMBLQuistrelSource::kForceChannel ? QuistrelWholeForce(seconds)
                                                           : ReadingOfVolts(channel, QuistrelWholeVolts(channel, seconds));
    }
    // The largest difference a row may show: a code and a half.
    double Tolerance(int32_t channel) const
    {
        if (channel == GMBLQuistrelSource::kForceChannel)
            return 0.02;
        return 1.5 * std::fabs(ReadingOfCode(channel, 2049) - ReadingOfCode(channel, 2048));
    }

    // A 10 s run of the sensors on the channels at the period: one row
    // every period, each row the samples of one moment on every channel.
    void RunAndCheck(const std::vector<int32_t>& channels, double deltaT)
    {
        for (int32_t channel : channels)
            ASSERT_NE(SensorOn(channel), nullptr) << "a sensor was identified on channel " << channel;
        EXPECT_EQ(Coordinator()->GetSensorPtrVector(GMBLBrain::kSensorsAll, fSource->GetID()).size(),
                  channels.size());
        TimeBased(deltaT, 10.0);
        Collect();
        ASSERT_TRUE(TickUntilTheEnd()) << "the run ends by itself";

        const size_t rows = size_t(std::llround(10.0 / deltaT)) + 1;
        const std::vector<double> times = Values(TimeColumn());
        ASSERT_EQ(times.size(), rows);
        for (size_t i = 0; i < rows; ++i)
            ASSERT_NEAR(times[i], deltaT * double(i), 1e-9) << i;
        std::vector<std::vector<double>> columns;
        for (int32_t channel : channels)
        {
            columns.push_back(Readings(channel));
            ASSERT_EQ(columns.back().size(), rows) << "channel " << channel;
        }
        std::vector<double> tolerances;
        for (int32_t channel : channels)
            tolerances.push_back(Tolerance(channel));

        // The sample of the first row: the one that fits the first 100 rows
        // of every channel best.
        int64_t first = -1;
        double best = HUGE_VAL;
        for (int64_t k = 0; k <= 100; ++k)
        {
            double error = 0.0;
            for (size_t i = 0; i < 100; ++i)
                for (size_t c = 0; c < channels.size(); ++c)
                    error += std::fabs(columns[c][i] - Expected(channels[c], k + int64_t(i), deltaT)) / tolerances[c];
            if (error < best)
            {
                best = error;
                first = k;
            }
        }
        size_t misaligned = 0;
        for (size_t i = 0; i < rows; ++i)
        {
            bool fits = true;
            for (size_t c = 0; c < channels.size(); ++c)
                fits = fits && std::fabs(columns[c][i] - Expected(channels[c], first + int64_t(i), deltaT)) <= tolerances[c];
            if (!fits && misaligned++ == 0)
                for (size_t c = 0; c < channels.size(); ++c)
                    ADD_FAILURE() << "row " << i << " channel " << channels[c] << ": " << columns[c][i] << ", sample "
                                  << first + int64_t(i) << " was " << Expected(channels[c], first + int64_t(i), deltaT);
        }
        EXPECT_EQ(misaligned, 0u) << "rows that are not the samples of one moment";
    }
};

TEST_F(QuistrelWholeCollection, ForceAndThreeAccelerationsEvery2msFollowTheSignalsRowByRow)
{
    for (int32_t channel = 4; channel <= 6; ++channel)
        fUnit.SetSignal(channel, [channel](double seconds) { return QuistrelWholeVolts(channel, seconds); });
    fUnit.SetForceSignal(QuistrelWholeForce);
    ASSERT_NE(Connect(0xF0), nullptr);
    RunAndCheck({4, 5, 6, GMBLQuistrelSource::kForceChannel}, 0.002);
}

TEST_F(QuistrelWholeCollection, ForceAloneEveryMillisecondFollowsTheSignalRowByRow)
{
    fUnit.SetForceSignal(QuistrelWholeForce);
    ASSERT_NE(Connect(0x80), nullptr);
    RunAndCheck({GMBLQuistrelSource::kForceChannel}, 0.001);
}
}   // namespace quistrel_whole_collection_tests
