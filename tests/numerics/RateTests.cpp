// rate, beatsPerMinute and the event histograms.
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "core/app/GApplicationBrain.h"
#include "core/data/GColumn.h"
#include "core/data/GDataSet.h"
#include "core/data/GDataWorld.h"
#include "core/math/GMathEngine.h"
#include "tests/numerics/NumericsTestSupport.h"

namespace
{

class Rates : public BuiltinTest
{
protected:
    // The body runs before the member fBrain is destroyed, so the data sets are deleted while the
    // brain is still there.
    ~Rates() override { GetAppBrain()->GetDataWorld()->DeleteAllChildren(); }

    // A column of the values in a new data set, with the units.
    GColumn* TimeColumn(const std::vector<double>& values, const cppstring& units)
    {
        GDataSet* set = GetAppBrain()->GetDataWorld()->NewDataSet(L"Run");
        GColumn* column = set->NewColumn(L"Time");
        column->SetUnits(units);
        for (double v : values)
            column->AppendValue(v);
        return column;
    }

    ScopedAppBrain fBrain;
};

// A sine of the period sampled 128 times a second (exact times) up to the end.
void Sine(std::vector<double>* t, std::vector<double>* v, double end = 20.0, double period = 2.0)
{
    // Dividing by 128, a power of two, is exact, so window ends fall on rows without rounding. Up
    // to 20 seconds this gives 20 * 128 + 1 = 2561 rows.
    for (int i = 0; i / 128.0 <= end; ++i)
    {
        t->push_back(i / 128.0);
        v->push_back(std::sin(2 * kPi * t->back() / period));
    }
}

// The fixed 80, 20 and 0 are the same numbers the tests hand to PeakRate. A test that changes them
// here must change them there too. The width is the third argument and the step the seventh.
GTreeValue Rate(const std::vector<double>& v, const std::vector<double>& t, double w, double s)
{
    return Call(kNodeRate, {Column(v), Column(t), Number(w), Number(80), Number(20), Number(0), Number(s)});
}
}

TEST_F(Rates, WindowsWithoutStepping)
{
    std::vector<double> t, v;
    Sine(&t, &v);
    GTreeValue r = Rate(v, t, 5, 0);
    EXPECT_FALSE(r.scalar);
    // Windows of 640 rows; each rate stands at the row that ends its window
    // (which belongs to no window), and the last one ends the column.
    ASSERT_EQ(1923u, r.values.size());
    // Five seconds are 640 rows. The first window is rows 0 to 639 with its rate at row 640, and
    // the next starts at 641. The third ends at 1921, so the column stops at row 1922 with 1923
    // values. A fourth would need rows up to 2562, past the last row 2560.
    const std::pair<uint32_t, uint32_t> windows[] = {{0, 639}, {641, 1280}, {1282, 1921}};
    for (const auto& w : windows)
    {
        const double expected = PeakRate(v, t, 80, 20, 0, w.first, w.second);
        // Keeps the comparison below from passing on two zeros. The sine has a period of 2
        // seconds, so its rate is near 0.5.
        EXPECT_GT(expected, 0.3);
        EXPECT_DOUBLE_EQ(expected, r.values[w.second + 1]) << w.first;
    }
    // Counts the rows that hold a number. Together with the three matches above it shows that all
    // the other rows are NaN.
    size_t values = 0;
    for (double x : r.values)
        values += std::isnan(x) ? 0 : 1;
    EXPECT_EQ(3u, values);
    EXPECT_TRUE(Error().empty());
}

TEST_F(Rates, SteppedWindowsOverlap)
{
    std::vector<double> t, v;
    Sine(&t, &v);
    GTreeValue r = Rate(v, t, 5, 1);
    // Starts one second apart while a whole window fits before the last time.
    ASSERT_EQ(2561u, r.values.size());
    // A step of one second moves the start by 128 rows. The last start is 1920: its window ends at
    // row 2559 and its rate stands at row 2560, the last of the 2561.
    for (uint32_t k = 0; k <= 1920; k += 128)
        EXPECT_DOUBLE_EQ(PeakRate(v, t, 80, 20, 0, k, k + 639), r.values[k + 640]) << k;
    // A step not below the width, or NaN, means no stepping.
    EXPECT_TRUE(ColumnsNear(Rate(v, t, 5, 0).values, Rate(v, t, 5, 5).values, 0));
    EXPECT_TRUE(ColumnsNear(Rate(v, t, 5, 0).values, Rate(v, t, 5, N).values, 0));
}

TEST_F(Rates, ZeroWidthIsATenthOfTheSpan)
{
    std::vector<double> t, v;
    // The span is 20 seconds, so its tenth is the explicit width of 2. The shorter period of 0.5
    // puts four cycles in each of these windows.
    Sine(&t, &v, 20, 0.5);
    EXPECT_TRUE(ColumnsNear(Rate(v, t, 2, 0).values, Rate(v, t, 0, 0).values, 0));
    // A negative width is treated like zero and is not refused.
    EXPECT_TRUE(ColumnsNear(Rate(v, t, 2, 0).values, Rate(v, t, -3, 0).values, 0));
}

TEST_F(Rates, TooLittleTimeGivesAnEmptyColumn)
{
    // The times span 3 seconds, less than the width of 10, so no window fits. The result is still
    // a column, and no message is left.
    GTreeValue r = Rate({1, 2, 1, 2}, {0, 1, 2, 3}, 10, 0);
    EXPECT_FALSE(r.scalar);
    EXPECT_TRUE(r.values.empty());
    // With both values missing no usable row is left. The next case shows that a NaN width also
    // gives an empty column, whereas zero or a negative width falls back to a tenth of the span.
    EXPECT_TRUE(Rate({N, N}, {0, 1}, 1, 0).values.empty());
    EXPECT_TRUE(Rate({1, 2}, {0, 1}, N, 0).values.empty());
    EXPECT_TRUE(Error().empty());
}

TEST_F(Rates, MissingRowsAreLeftOutBeforeWindowing)
{
    std::vector<double> t, v;
    Sine(&t, &v);
    std::vector<double> gapped = v;
    // The extra time 0.78 lies between its neighbours 99 / 128 = 0.7734 and 100 / 128 = 0.78125,
    // so the times stay in order. The result must have the plain length too, which means result
    // rows count usable rows and not rows of the input.
    gapped.insert(gapped.begin() + 100, N);
    std::vector<double> times = t;
    times.insert(times.begin() + 100, 0.78);
    // Without the missing row the column is the plain one.
    EXPECT_TRUE(ColumnsNear(Rate(v, t, 5, 0).values, Rate(gapped, times, 5, 0).values, 0));
}

TEST_F(Rates, ArgumentChecks)
{
    const std::vector<double> c = {1, 2, 3};
    // Positions count from 1, hence the minus one in the index. The first two arguments are
    // columns by nature, so only the third to the seventh are tried with a column in place of a
    // number.
    for (int position = 3; position <= 7; ++position)
    {
        std::vector<GTreeValue> arguments = {Column(c),  Column(c), Number(1), Number(80),
                                             Number(20), Number(0), Number(0)};
        arguments[size_t(position - 1)] = Column(c);
        GTreeValue r = Call(kNodeRate, arguments);
        EXPECT_TRUE(r.scalar && std::isnan(r.number));
        EXPECT_EQ(Message(L"IDSX_ARGUMENT_SHOULD_BE_REAL", GetOrdinalKey(position), L"IDSX_rate"), Error());
    }
    Call(kNodeRate, {Number(1), Column(c), Number(1), Number(80), Number(20), Number(0), Number(0)});
    EXPECT_EQ(Message(L"IDSX_ARGUMENT_SHOULD_BE_COLUMN", L"IDSX_FIRST", L"IDSX_rate"), Error());
    Call(kNodeBeatsPerMinute, {Column(c), Column(c), Number(1), Number(80), Column(c), Number(0), Number(0)});
    EXPECT_EQ(Message(L"IDSX_ARGUMENT_SHOULD_BE_REAL", L"IDSX_FIFTH", L"IDSX_beatsPerMinute"), Error());
}

TEST_F(Rates, BeatsPerMinuteInEveryTimeUnit)
{
    std::vector<double> t, v;
    Sine(&t, &v, 30, 0.8);   // 75 per minute
    // Stores the times in a real column, because the built-in finds the unit through sourceColumn
    // and the values alone do not carry it. The width stays 10.003 for every unit, so equal
    // results require that it is taken in seconds after the times are converted.
    auto bpm = [&](const std::vector<double>& times, const cppstring& units) {
        GColumn* column = TimeColumn(times, units);
        GTreeValue time = Column(times);
        time.sourceColumn = column->GetID();
        // A width that no time step meets exactly: unit conversions cannot move
        // a window's end.
        return Call(kNodeBeatsPerMinute,
                    {Column(v), time, Number(10.003), Number(80), Number(20), Number(0), Number(0)});
    };
    const GTreeValue seconds = bpm(t, L"s");
    ASSERT_FALSE(seconds.values.empty());
    // Minutes are checked against the plain rate times 60. Each row is compared as a column of one
    // value so that a NaN matches a NaN.
    const GTreeValue rate = Rate(v, t, 10.003, 0);
    ASSERT_EQ(rate.values.size(), seconds.values.size());
    for (size_t i = 0; i < rate.values.size(); ++i)
        EXPECT_TRUE(ColumnsNear({rate.values[i] * 60}, {seconds.values[i]}, 1e-9)) << i;

    std::vector<double> minutes, milliseconds;
    for (double x : t)
    {
        minutes.push_back(x / 60.0);
        milliseconds.push_back(x * 1000.0);
    }
    // The tolerance is wider than the 1e-9 above because x / 60 is rounded and the converted times
    // differ slightly from the original ones.
    EXPECT_TRUE(ColumnsNear(seconds.values, bpm(minutes, L"min").values, 1e-6));
    EXPECT_TRUE(ColumnsNear(seconds.values, bpm(milliseconds, L"ms").values, 1e-6));
    for (double x : seconds.values)
        EXPECT_TRUE(std::isnan(x) || std::fabs(x - 75.0) < 12.0) << x;
    EXPECT_TRUE(Error().empty());
}

TEST_F(Rates, BeatsPerMinuteNeedsAColumnReference)
{
    // The time argument has no source column here, so its unit is unknown. The result is a NaN
    // number without a message, unlike a wrong argument type, which leaves one.
    GTreeValue r = Call(kNodeBeatsPerMinute,
                        {Column({1, 2}), Column({0, 1}), Number(1), Number(80), Number(20), Number(0), Number(0)});
    EXPECT_TRUE(r.scalar && std::isnan(r.number));
    EXPECT_TRUE(Error().empty());
}

TEST_F(Rates, EventCountsPerBin)
{
    // The events are at times 1, 2, 3 and 7. Bins start at the first event and not at the first
    // time: 1 to 3 holds two events, 3 to 5 one, 5 to 7 none and 7 to 9 one. An event on an edge
    // belongs to the bin that starts there, and an empty bin inside the range is kept.
    const std::vector<double> t = {0, 1, 2, 3, 4, 5, 6, 7, 8, 9};
    const std::vector<double> m = {0, 1, 1, 1, 0, 0, 0, 1, 0, 0};
    EXPECT_EQ((std::vector<double>{1, 3, 5, 7}),
              Call(kNodeCountEventsOverTimeX, {Column(t), Column(m), Number(2)}).values);
    EXPECT_EQ((std::vector<double>{2, 1, 0, 1}),
              Call(kNodeCountEventsOverTimeY, {Column(t), Column(m), Number(2)}).values);
    // Markers other than exactly 1, and rows without a time, are no events.
    const std::vector<double> odd = {2, 0.5, N, INFINITY, 1, 1};
    // The fifth row has a marker of 1 but no time, so the event at time 5 is the only one left.
    const std::vector<double> times = {0, 1, 2, 3, N, 5};
    EXPECT_EQ((std::vector<double>{5}),
              Call(kNodeCountEventsOverTimeX, {Column(times), Column(odd), Number(1)}).values);
    EXPECT_EQ((std::vector<double>{1}),
              Call(kNodeCountEventsOverTimeY, {Column(times), Column(odd), Number(1)}).values);
    // Markers past the time column are ignored; no event gives empty columns.
    EXPECT_EQ((std::vector<double>{1}),
              Call(kNodeCountEventsOverTimeY, {Column({0, 1}), Column({0, 1, 1, 1}), Number(1)}).values);
    GTreeValue none = Call(kNodeCountEventsOverTimeX, {Column(t), Column(std::vector<double>(10, 0)), Number(1)});
    EXPECT_FALSE(none.scalar);
    EXPECT_TRUE(none.values.empty());
    // A NaN width: the smallest event time, and one bin of every event.
    EXPECT_EQ((std::vector<double>{1}), Call(kNodeCountEventsOverTimeX, {Column(t), Column(m), Number(N)}).values);
    EXPECT_EQ((std::vector<double>{4}), Call(kNodeCountEventsOverTimeY, {Column(t), Column(m), Number(N)}).values);
    EXPECT_TRUE(Error().empty());
}

TEST_F(Rates, EventBinsByMultiplesOfTheWidth)
{
    // 0.1 added up a thousand times drifts; k times 0.1 does not.
    std::vector<double> t, m;
    for (int i = 0; i <= 1000; ++i)
    {
        // The times are products, like the bin start expected below, so the two can be equal to
        // the last bit. Adding 0.1 ten times already gives 0.9999999999999999.
        t.push_back(0.1 * i);
        m.push_back(1);
    }
    GTreeValue x = Call(kNodeCountEventsOverTimeX, {Column(t), Column(m), Number(0.1)});
    ASSERT_GE(x.values.size(), 1000u);
    EXPECT_EQ(0.1 * 1000, x.values[1000]);
    // A start so large that adding the width changes nothing: one bin, no hang.
    GTreeValue big = Call(kNodeCountEventsOverTimeX, {Column({1e20, 1e20 + 65536}), Column({1, 1}), Number(1)});
    // Doubles near 1e20 are 16384 apart, so adding 1 gives 1e20 back, while 1e20 + 65536 is still
    // a different time.
    EXPECT_FALSE(big.scalar);
    EXPECT_FALSE(big.values.empty());
}

TEST_F(Rates, EventWidthChecks)
{
    const std::vector<double> t = {0, 1, 2}, m = {1, 1, 1};
    for (int32_t code : {kNodeCountEventsOverTimeX, kNodeCountEventsOverTimeY})
    {
        const wchar_t* key =
            code == kNodeCountEventsOverTimeX ? L"IDSX_CountEventsOverTimeX" : L"IDSX_CountEventsOverTimeY";
        // The width 1e-100 is above zero and yet gets the same message as zero and -1, so a tiny
        // width is refused before any bins are made.
        for (double w : {0.0, -1.0, 1e-100})
        {
            GTreeValue r = Call(code, {Column(t), Column(m), Number(w)});
            EXPECT_TRUE(r.scalar && std::isnan(r.number));
            EXPECT_EQ(Message(L"IDSX_ARGUMENT_SHOULD_BE_POSITIVE", L"IDSX_THIRD", key), Error());
        }
        Call(code, {Column(t), Column(m), Column(t)});
        EXPECT_EQ(Message(L"IDSX_ARGUMENT_SHOULD_BE_REAL", L"IDSX_THIRD", key), Error());
        Call(code, {Column(t), Number(1), Number(1)});
        EXPECT_EQ(Message(L"IDSX_ARGUMENT_SHOULD_BE_COLUMN", L"IDSX_SECOND_NUM", key), Error());
        // The bin limit: 100000 bins and more are refused.
        gEvaluationErrorText.clear();
        // The number of bins is the span over the width plus one: 99998 + 1 = 99999 passes, and
        // one more second makes 100000 and fails. The text was cleared first because the success
        // must leave it empty.
        GTreeValue r = Call(code, {Column({0, 99998}), Column({1, 1}), Number(1)});
        EXPECT_EQ(99999u, r.values.size());
        EXPECT_TRUE(Error().empty());
        r = Call(code, {Column({0, 99999}), Column({1, 1}), Number(1)});
        EXPECT_TRUE(r.scalar && std::isnan(r.number));
        EXPECT_EQ(Message(L"IDSX_ARGUMENT_TOO_SMALL_FOR_BINS", L"IDSX_THIRD", key), Error());
    }
}
