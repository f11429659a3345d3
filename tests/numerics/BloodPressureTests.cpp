// The oscillometric blood-pressure analysis and its six built-ins, on
// synthetic cuff recordings.
#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <vector>

#include "core/math/GMathEngine.h"
#include "core/foundation/GStringTable.h"
#include "core/foundation/GTextUtils.h"
#include "tests/numerics/NumericsTestSupport.h"

namespace
{

// A cuff pumped to 180 in 4 s and let down by 3 per second, sampled 100
// times a second; the pulse (1.2 beats a second) adds bumps whose height
// rises linearly from 0 at 5 s to 3 at 20 s and falls to 0 at 45 s.
struct Recording
{
    std::vector<double> t, p;
    std::vector<double> beatTimes;   // the tops of the bumps

    static double Cuff(double t) { return t < 4 ? 45 * t : 180 - 3 * (t - 4); }
    static double Height(double t)
    {
        if (t <= 5 || t >= 45)
            return 0;
        return t <= 20 ? 3 * (t - 5) / 15 : 3 * (45 - t) / 25;
    }

    explicit Recording(double end = 55, double rate = 100)
    {
        for (int i = 0; i / rate <= end; ++i)
        {
            const double time = i / rate;
            const double bump = std::pow(0.5 - 0.5 * std::cos(2 * kPi * 1.2 * time), 3);
            t.push_back(time);
            p.push_back(Cuff(time) + Height(time) * bump);
        }
        for (int k = 0; (k + 0.5) / 1.2 <= end; ++k)
            beatTimes.push_back((k + 0.5) / 1.2);
    }

    // The time of the highest bump.
    double PeakTime() const
    {
        double best = beatTimes[0];
        for (double b : beatTimes)
            if (Height(b) > Height(best))
                best = b;
        return best;
    }
};

struct Results
{
    double systolic = 0, diastolic = 0, pulse = 0, mean = 0;
    std::vector<double> oscillations = {-1}, peaks = {-1};
};

Results Analyse(const std::vector<double>& p, const std::vector<double>& t)
{
    Results r;
    FindSystolicAndDiastolic(p, t, &r.systolic, &r.diastolic, &r.pulse, &r.mean, &r.oscillations, &r.peaks);
    return r;
}

class BloodPressure : public BuiltinTest
{
protected:
    ScopedAppBrain fBrain;
};
}

TEST_F(BloodPressure, ReadsTheEnvelopeAtItsFractions)
{
    const Recording rec;
    const Results r = Analyse(rec.p, rec.t);
    // Rising envelope 0 at 5 s, falling 0 at 45 s; the readings are the cuff
    // pressure at 0.45 of the rise and 0.78 down the fall.
    const double tmax = rec.PeakTime();
    const double systolicTime = 5 + 0.45 * (tmax - 5);
    const double diastolicTime = tmax + (45 - tmax) * (1 - 0.78);
    // A reading is a sampled pressure; bumps are at most 3 high.
    EXPECT_NEAR(Recording::Cuff(systolicTime), r.systolic, 2.0);
    EXPECT_NEAR(Recording::Cuff(diastolicTime), r.diastolic, 2.0);
    EXPECT_NEAR(Recording::Cuff(tmax), r.mean, 3.5);
    EXPECT_GT(r.systolic, r.mean);
    EXPECT_GT(r.mean, r.diastolic);
    // Peaks from the largest to the last, per minute: near 72 (the search
    // passes over a few small beats, each one lowering the count).
    EXPECT_GT(r.pulse, 62.0);
    EXPECT_LT(r.pulse, 78.0);
}

TEST_F(BloodPressure, OscillationColumnsLineUpWithTheRows)
{
    const Recording rec;
    const Results r = Analyse(rec.p, rec.t);
    // The analysis starts 3 s after the maximum at 4 s and stops below 60.
    const size_t start = 700;
    ASSERT_GT(r.oscillations.size(), start);
    for (size_t i = 0; i < start; ++i)
        ASSERT_TRUE(std::isnan(r.oscillations[i])) << i;
    EXPECT_FALSE(std::isnan(r.oscillations[start]));
    EXPECT_NEAR(44.0 * 100 + 1, double(r.oscillations.size()), 2.0);
    // Peaks only at peak rows, about one a beat, each close to its bump.
    size_t count = 0;
    for (size_t i = 0; i < r.peaks.size(); ++i)
    {
        if (std::isnan(r.peaks[i]))
            continue;
        ++count;
        EXPECT_NEAR(Recording::Height(rec.t[i]), r.peaks[i], 0.3) << rec.t[i];
        EXPECT_EQ(r.oscillations[i], r.peaks[i]);
    }
    // A peak must rise above 3/4 of its block's largest: some small early
    // and late beats are passed over.
    EXPECT_GE(count, 30u);
    EXPECT_LE(count, 45u);
    EXPECT_LE(r.peaks.size(), r.oscillations.size());
}

TEST_F(BloodPressure, BuiltinsKeepOneResultEach)
{
    const Recording rec;
    const Results r = Analyse(rec.p, rec.t);
    const std::vector<GTreeValue> args = {Column(rec.p), Column(rec.t)};
    EXPECT_EQ(r.systolic, Call(kNodeSystolic, args).number);
    EXPECT_EQ(r.diastolic, Call(kNodeDiastolic, args).number);
    EXPECT_EQ(r.pulse, Call(kNodePulse, args).number);
    EXPECT_EQ(r.mean, Call(kNodeMeanArterialPressure, args).number);
    EXPECT_TRUE(ColumnsNear(r.oscillations, Call(kNodeOscillations, args).values, 0));
    EXPECT_TRUE(ColumnsNear(r.peaks, Call(kNodeOscillatoryPeaks, args).values, 0));
    EXPECT_TRUE(Error().empty());
}

TEST_F(BloodPressure, NothingFoundGivesNaNAndOneRowColumns)
{
    const std::vector<std::vector<GTreeValue>> calls = {{Number(1), Number(2)}, {Column({}), Column({})}};
    for (const auto& args : calls)
    {
        for (int32_t code : {kNodeSystolic, kNodeDiastolic, kNodePulse, kNodeMeanArterialPressure})
        {
            GTreeValue r = Call(code, args);
            EXPECT_TRUE(r.scalar && std::isnan(r.number)) << code;
        }
        for (int32_t code : {kNodeOscillations, kNodeOscillatoryPeaks})
        {
            GTreeValue r = Call(code, args);
            EXPECT_FALSE(r.scalar);
            EXPECT_TRUE(ColumnsNear({N}, r.values, 0)) << code;
        }
    }
    EXPECT_TRUE(Error().empty());
}

TEST_F(BloodPressure, RecordingsTooShortOrEndingAtTheMaximum)
{
    // 40 time units or less.
    Recording rec(40);
    Results r = Analyse(rec.p, rec.t);
    EXPECT_TRUE(std::isnan(r.systolic) && std::isnan(r.diastolic) && std::isnan(r.pulse) && std::isnan(r.mean));
    EXPECT_EQ((std::vector<double>{-1}), r.oscillations);
    EXPECT_EQ((std::vector<double>{-1}), r.peaks);
    // The maximum in the last row.
    std::vector<double> t, p;
    for (int i = 0; i <= 5000; ++i)
    {
        t.push_back(i / 100.0);
        p.push_back(i / 50.0);
    }
    r = Analyse(p, t);
    EXPECT_TRUE(std::isnan(r.systolic));
    EXPECT_EQ((std::vector<double>{-1}), r.oscillations);
    // Less than the delay between the maximum and the last row.
    p.back() = 0;
    p[4998] = 1000;
    r = Analyse(p, t);
    EXPECT_TRUE(std::isnan(r.systolic));
    EXPECT_EQ((std::vector<double>{-1}), r.peaks);
}

TEST_F(BloodPressure, CuffRemovalEndsTheAnalysedRows)
{
    Recording rec;
    // A fall of 10 at 42 s: more than 2 over 4 rows.
    for (size_t i = 4200; i < rec.p.size(); ++i)
        rec.p[i] -= 10;
    TraceCapture trace;
    const Results r = Analyse(rec.p, rec.t);
    EXPECT_NE(std::wstring::npos, trace.Text().find(L"Assume cuff removal at index: 4200"));
    EXPECT_EQ(4200u, r.oscillations.size());
}

TEST_F(BloodPressure, TooFewPeaksAreReported)
{
    // Bumps too small for the noise band: no peak at all.
    Recording rec;
    for (size_t i = 0; i < rec.p.size(); ++i)
        rec.p[i] = Recording::Cuff(rec.t[i]) + 0.01 * std::sin(2 * kPi * 1.2 * rec.t[i]);
    TraceCapture trace;
    const Results r = Analyse(rec.p, rec.t);
    EXPECT_NE(std::wstring::npos, trace.Text().find(L"Found less than 30 peaks."));
    EXPECT_TRUE(std::isnan(r.systolic));
    EXPECT_EQ((std::vector<double>{-1}), r.oscillations);
}

TEST_F(BloodPressure, SlowSamplingNeverReadsBeforeTheFirstRow)
{
    // One sample every 15 s: row 3 is past 40 s with fewer than 4 rows before it.
    const std::vector<double> t = {0, 15, 30, 45, 60, 75};
    const std::vector<double> p = {150, 170, 160, 150, 140, 130};
    const Results r = Analyse(p, t);
    EXPECT_TRUE(std::isnan(r.systolic));
}

TEST_F(BloodPressure, AFlattenSizeBelowOneTakesTheDefault)
{
    const Recording rec;
    const Results expected = Analyse(rec.p, rec.t);
    for (const char* text : {"0", "-5", "0.5"})
    {
        ScopedSupportSetting setting("IDSX_BP_SUBSAMPLE_FLATTEN_SIZE", text);
        const Results r = Analyse(rec.p, rec.t);
        EXPECT_EQ(expected.systolic, r.systolic) << text;
        EXPECT_TRUE(ColumnsNear(expected.oscillations, r.oscillations, 0)) << text;
    }
    // A different size is read: the analysis changes.
    ScopedSupportSetting setting("IDSX_BP_SUBSAMPLE_FLATTEN_SIZE", "150");
    EXPECT_FALSE(ColumnsNear(expected.oscillations, Analyse(rec.p, rec.t).oscillations, 0));
}
