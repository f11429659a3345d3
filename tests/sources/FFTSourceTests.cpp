// The FFT source: its output columns, the spectrum it writes (against a
// direct transform), the time units, the graph's options and region, and
// its (time, value) pairs as they come and go.
#include "tests/sources/BulkSourcesTestSupport.h"

#include "core/math/GMathEngine.h"
#include "core/math/GNumericalMethods.h"

namespace
{
// Has more digits than a double can hold. Where long double is wider than double, the rounding of
// the reference sums stays far below the tolerance used in Near.
const long double kPiL = 3.141592653589793238462643383279502884L;

// 2|X_k|/N for k < count by the defining sum, the samples zero-padded to N.
std::vector<double> DirectAmplitudes(const std::vector<double>& x, size_t length, size_t count)
{
    std::vector<double> amplitudes;
    for (size_t k = 0; k < count; ++k)
    {
        long double re = 0.0L, im = 0.0L;
        // The padding needs no zeros here, since they would add nothing to the sums. It shows only
        // in length, which sets the angle and the divisor.
        for (size_t j = 0; j < x.size(); ++j)
        {
            const long double angle = 2.0L * kPiL * (long double)(j * k) / (long double)length;
            re += x[j] * std::cos(angle);
            im -= x[j] * std::sin(angle);
        }
        // The divisor is the padded length, not the number of samples, and the factor 2 applies to
        // k = 0 as well. The samples in fValues add up to 5.5, so padded to 8 the first amplitude
        // is 2 * 5.5 / 8 = 1.375.
        amplitudes.push_back(double(2.0L * std::sqrt(re * re + im * im) / (long double)length));
    }
    return amplitudes;
}

::testing::AssertionResult Near(const std::vector<double>& actual, const std::vector<double>& expected)
{
    // The sizes must agree before the loop, which indexes both lists by the length of the first.
    if (actual.size() != expected.size())
        return ::testing::AssertionFailure() << actual.size() << " values, expected " << expected.size();
    // The tolerance is absolute up to an expected size of 1 and relative above it: 0.25 allows
    // 1e-12, 1000 allows 1e-9. The comparison is negated so that a NaN fails; a plain test for a
    // larger difference would let it pass.
    for (size_t i = 0; i < actual.size(); ++i)
        if (!(std::fabs(actual[i] - expected[i]) <= 1e-12 * std::max(1.0, std::fabs(expected[i]))))
            return ::testing::AssertionFailure() << "value " << i << ": " << actual[i] << ", expected "
                                                 << expected[i];
    return ::testing::AssertionSuccess();
}

// Both ends are included, so rows 2 to 6 give five values. The caller must keep first and last
// within the list.
std::vector<double> Slice(const std::vector<double>& values, size_t first, size_t last)
{
    return std::vector<double>(values.begin() + long(first), values.begin() + long(last) + 1);
}

class FFTSources : public BulkSourceTest
{
protected:
    // A source over the (time, value) pairs, computed.
    GFFTSource* FFTOf(const std::vector<uint32_t>& pairs, GUIGraphFFT** graph = nullptr)
    {
        GFFTSource* source = AddSource<GFFTSource>();
        // The graph is made only on request and before the computation, which takes its options
        // from it. Without a graph neither trend removal nor window applies, so the result can be
        // held against the plain transform.
        if (graph != nullptr)
            *graph = AddGraph<TestFFTGraph>(source);
        source->AddDataObjectInputs(pairs);
        DeliverAllPendingMessages();
        return source;
    }
    // Six samples are not a power of two, so the tests that use these lists also go through the
    // padding to eight.
    const std::vector<double> fTimes{0, 0.5, 1, 1.5, 2, 2.5};
    const std::vector<double> fValues{1, 3, -2, 0.5, 4, -1};
};
}

TEST_F(FFTSources, EachPairGetsAFrequencyAndAnAmplitudeColumn)
{
    GColumn* time = AddColumn(fRun, L"Time", fTimes, L"s");
    GColumn* value = AddColumn(fRun, L"Position", fValues, L"m");
    // The short name must not find its way into the output: the amplitude column is named after
    // "Position", and its own short name is that of the FFT.
    value->SetShortName(L"x");
    GFFTSource* source = FFTOf({time->GetID(), value->GetID()});
    ASSERT_EQ(2u, source->outputIDs.size());
    GColumn* frequency = Outputs(source)[0];
    GColumn* amplitude = Outputs(source)[1];

    EXPECT_EQ(L"Time - " + GetStringByKey(L"IDSX_FREQUENCY"), frequency->GetName());
    EXPECT_EQ(GetStringByKey(L"IDSX_FREQ"), frequency->GetShortName());
    EXPECT_EQ(GetStringByKey(L"IDSX_HZ"), frequency->GetUnits());
    EXPECT_TRUE(frequency->GetPrecisionDecimal());
    EXPECT_EQ(2, frequency->GetPrecision());

    EXPECT_EQ(L"Position - " + GetStringByKey(L"IDSX_FFT"), amplitude->GetName());
    EXPECT_EQ(GetStringByKey(L"IDSX_FFT"), amplitude->GetShortName());
    // The unit m of the value column is not passed on to the amplitudes.
    EXPECT_EQ(cppstring(), amplitude->GetUnits());
    EXPECT_FALSE(amplitude->GetPrecisionDecimal());
    EXPECT_EQ(3, amplitude->GetPrecision());

    for (GColumn* output : {frequency, amplitude})
    {
        EXPECT_FALSE(output->GetAutomaticDecimal());
        // The source rewrites these cells whenever it computes, so anything typed into them would
        // be lost.
        EXPECT_TRUE(output->isProtected);
        EXPECT_FALSE(output->userEditable);
        EXPECT_EQ(source->GetID(), output->GetDataSourceID());
        EXPECT_TRUE(output->IsFFTColumn());
        EXPECT_EQ(OutputDataSet(source), output->GetParent());
        EXPECT_TRUE(source->IsBroadcastingTo(output->GetID()));
    }
    // Both columns of the pair have to report to the source, or an edit of one of them would leave
    // an outdated spectrum.
    EXPECT_TRUE(time->IsBroadcastingTo(source->GetID()));
    EXPECT_TRUE(value->IsBroadcastingTo(source->GetID()));
}

TEST_F(FFTSources, AmplitudesMatchADirectTransform)
{
    GColumn* time = AddColumn(fRun, L"Time", fTimes, L"s");
    GColumn* value = AddColumn(fRun, L"Value", fValues);
    GFFTSource* source = FFTOf({time->GetID(), value->GetID()});
    // Six samples are padded to a transform of eight; four bins 1/(8 * 0.5 s) apart.
    EXPECT_TRUE(Near(CellValues(Outputs(source)[0]), {0, 0.25, 0.5, 0.75}));
    // Of the eight bins only the first half is written. The bin at half the sampling rate, here 4
    // * 0.25 = 1 Hz, is already left out.
    EXPECT_TRUE(Near(CellValues(Outputs(source)[1]), DirectAmplitudes(fValues, 8, 4)));
}

TEST_F(FFTSources, TimesAreTakenInSecondsWhateverTheirUnit)
{
    const struct
    {
        const wchar_t* unitsKey;
        // Turns the column's times into seconds. The null key stands for a column without units,
        // whose times are taken as seconds.
        double secondsPerUnit;
    } cases[] = {{L"IDSX_MINUTES_ABBREVIATION", 60},
                 {L"IDSX_MILLISECONDS_ABBREVIATION", 0.001},
                 {L"IDSX_HOURS_ABBREVIATION", 3600},
                 {L"IDSX_SECONDS_ABBREVIATION", 1},
                 {nullptr, 1}};
    GColumn* value = AddColumn(fRun, L"Value", fValues);
    for (const auto& c : cases)
    {
        const cppstring units = c.unitsKey != nullptr ? GetStringByKey(c.unitsKey) : cppstring();
        GColumn* time = AddColumn(fRun, L"Time", fTimes, units);
        GFFTSource* source = FFTOf({time->GetID(), value->GetID()});
        // With minutes the samples are 30 s apart and the bins 1 / (8 * 30) = 0.00417 Hz; with
        // milliseconds they are 0.0005 s apart and the bins 250 Hz.
        const double step = 1.0 / (8 * 0.5 * c.secondsPerUnit);
        EXPECT_TRUE(Near(CellValues(Outputs(source)[0]), {0, step, 2 * step, 3 * step})) << units;
        // The unit moves only the frequencies. The amplitudes depend on the values and the padded
        // length, so they are the same in each round.
        EXPECT_TRUE(Near(CellValues(Outputs(source)[1]), DirectAmplitudes(fValues, 8, 4))) << units;
    }
}

TEST_F(FFTSources, TheGraphsTrendAndWindowOptionsReachTheTransform)
{
    GColumn* time = AddColumn(fRun, L"Time", fTimes, L"s");
    // The values rise almost in a straight line, so removing the trend changes the spectrum
    // clearly.
    GColumn* value = AddColumn(fRun, L"Value", {1, 2.5, 3.5, 5, 6.5, 7});
    GUIGraphFFT* graph = nullptr;
    GFFTSource* source = FFTOf({time->GetID(), value->GetID()}, &graph);
    for (uint32_t flags = 0; flags < 4; ++flags)
    {
        // The same flags set the graph's options here and go to ComputeFFT below, so both sides of
        // the comparison work with the same choice.
        graph->highPassFilter = (flags & kFFTRemoveLinearTrend) != 0;
        graph->window = (flags & kFFTApplyWindow) != 0;
        // Setting the graph's fields tells the source nothing, so the computation has to be asked
        // for.
        source->Message(kMsgGenerateData, nullptr);
        // DirectAmplitudes knows neither option, so ComputeFFT is the reference. This test
        // therefore checks that the options arrive; the transform itself is checked against the
        // direct sum above.
        const auto expected = ComputeFFT(fTimes, value->GetValidValues(), flags);
        EXPECT_TRUE(Near(CellValues(Outputs(source)[1]), expected.second)) << flags;
    }
    // Without a graph neither option applies.
    graph->binDataSourceID = 0;
    // The graph still listens and keeps its last options, but it no longer names this source. The
    // source thus finds no graph and computes with flags 0.
    source->Message(kMsgGenerateData, nullptr);
    EXPECT_TRUE(Near(CellValues(Outputs(source)[1]), ComputeFFT(fTimes, value->GetValidValues(), 0).second));
}

TEST_F(FFTSources, TheSelectedRegionPicksTheRows)
{
    // The times equal the row numbers, so the limits of a region can be read directly as rows.
    const std::vector<double> times{0, 1, 2, 3, 4, 5, 6, 7, 8, 9};
    const std::vector<double> values{2, -1, 4, 0, 3, 5, -2, 1, 0.5, 2.5};
    GColumn* time = AddColumn(fRun, L"Time", times, L"s");
    GColumn* value = AddColumn(fRun, L"Value", values);
    GUIGraphFFT* graph = nullptr;
    GFFTSource* source = FFTOf({time->GetID(), value->GetID()}, &graph);
    // Both options are switched off because the expected spectra are computed with flags 0.
    graph->highPassFilter = false;
    graph->window = false;
    graph->selectedRegion = true;
    // Each limit stands for the first row at or after it, and both rows are included: 2 to 6 gives
    // rows 2 to 6, and 2.5 to 6.5 gives rows 3 to 7. A limit beyond the data stops at the last
    // row, 9, and one before it starts at row 0. A region that starts after the last time selects
    // nothing.
    const struct
    {
        double from, to;
        int first, last;   // rows; -1: nothing
    } cases[] = {{2, 6, 2, 6}, {2.5, 6.5, 3, 7}, {2, 100, 2, 9}, {-5, 1, 0, 1}, {100, 200, -1, -1}};
    for (const auto& c : cases)
    {
        graph->selectedRegionFrom = c.from;
        graph->selectedRegionTo = c.to;
        source->Message(kMsgGenerateData, nullptr);
        // Stays a pair of empty lists when no row is selected, so both outputs must then be empty
        // too and not keep the spectrum of the case before.
        std::pair<std::vector<double>, std::vector<double>> expected;
        if (c.first >= 0)
            expected = ComputeFFT(Slice(times, c.first, c.last), Slice(values, c.first, c.last), 0);
        EXPECT_TRUE(Near(CellValues(Outputs(source)[0]), expected.first)) << c.from << " to " << c.to;
        EXPECT_TRUE(Near(CellValues(Outputs(source)[1]), expected.second)) << c.from << " to " << c.to;
    }
    EXPECT_EQ(0u, Outputs(source)[1]->GetCellCount());
}

TEST_F(FFTSources, InvalidCellsAreLeftOutOfTimesAndValuesAlike)
{
    GColumn* time = AddColumn(fRun, L"Time", fTimes, L"s");
    GColumn* value = AddColumn(fRun, L"Value", fValues);
    // Striking out row 2 leaves the values 1, 3, 0.5, 4 and -1. The time column has no invalid
    // cell, so the expected spectrum takes these five values with all six times.
    value->SetCellState(2, kCellStateStruckOut);
    GFFTSource* source = FFTOf({time->GetID(), value->GetID()});
    std::vector<double> shifted = fValues;
    shifted.erase(shifted.begin() + 2);
    const auto expected = ComputeFFT(fTimes, shifted, 0);
    EXPECT_TRUE(Near(CellValues(Outputs(source)[1]), expected.second));

    // Fewer than two samples: both outputs become empty.
    Outputs(source)[1]->AppendValue(1);
    // One time is left, which gives no step between samples to derive frequencies from. The cell
    // just added to the amplitudes must vanish with the old spectrum.
    time->ClearCells(false);
    time->AppendValue(0);
    time->Broadcast(kMsgCellsChanged, time);
    EXPECT_EQ(0u, Outputs(source)[0]->GetCellCount());
    EXPECT_EQ(0u, Outputs(source)[1]->GetCellCount());
}

TEST_F(FFTSources, PairsAreAddedOnceAndOnlyWhenBothAreColumns)
{
    GColumn* time = AddColumn(fRun, L"Time", fTimes, L"s");
    GColumn* a = AddColumn(fRun, L"A", fValues);
    // The list names the same pair twice, so repeats within one call are dropped as well as pairs
    // the source already has.
    GFFTSource* source = FFTOf({time->GetID(), a->GetID(), time->GetID(), a->GetID()});
    EXPECT_EQ((std::vector<uint32_t>{time->GetID(), a->GetID()}), source->inputIDs);
    EXPECT_EQ(2u, source->outputIDs.size());

    // The same pair again adds nothing; the reversed pair is another pair.
    fRecorder->announced.clear();
    source->AddDataObjectInputs({time->GetID(), a->GetID()});
    EXPECT_TRUE(fRecorder->announced.empty());
    // The order within a pair matters because the first ID is taken as the time. The reversed pair
    // therefore adds two inputs and two outputs.
    source->AddDataObjectInputs({a->GetID(), time->GetID()});
    EXPECT_EQ((std::vector<uint32_t>{time->GetID(), a->GetID(), a->GetID(), time->GetID()}), source->inputIDs);
    EXPECT_EQ(4u, source->outputIDs.size());

    // A pair with an ID that names no column, and an odd list, add nothing.
    source->AddDataObjectInputs({time->GetID(), 999999});
    // The data set's ID does name an object, but not a column, so the pair is refused like the one
    // with the unknown ID.
    source->AddDataObjectInputs({time->GetID(), fRun->GetID()});
    source->AddDataObjectInputs({time->GetID()});
    EXPECT_EQ(4u, source->inputIDs.size());
    EXPECT_EQ(4u, source->outputIDs.size());
    // The FFT source takes no columns by the histogram's message.
    std::vector<uint32_t> ids{time->GetID(), a->GetID()};
    // The message is answered with 0 and leaves the inputs alone, although the two IDs would form
    // a pair the source could take.
    EXPECT_EQ(0, source->Message(kMsgAddHistogramColumns, &ids));
    EXPECT_EQ(4u, source->inputIDs.size());
}

TEST_F(FFTSources, OutputsOfATimeColumnAreThoseOfEveryPairThatUsesIt)
{
    GColumn* time = AddColumn(fRun, L"Time", fTimes, L"s");
    GColumn* a = AddColumn(fRun, L"A", fValues);
    GColumn* b = AddColumn(fRun, L"B", fValues);
    GFFTSource* source = FFTOf({time->GetID(), a->GetID(), time->GetID(), b->GetID()});
    // Outputs 0 and 1 belong to the pair with A, outputs 2 and 3 to the pair with B. The list does
    // not change in this test, so a reference is enough.
    const std::vector<uint32_t>& out = source->outputIDs;
    // The time column is part of both pairs, so asking for it gives all four outputs.
    EXPECT_EQ(out, source->GetOutputIDsForInputs({time->GetID()}));
    // The answer follows the order of the question, not that of the source: B is asked for first,
    // so its outputs come first.
    EXPECT_EQ((std::vector<uint32_t>{out[2], out[3], out[0], out[1]}),
              source->GetOutputIDsForInputs({b->GetID(), a->GetID()}));
    EXPECT_TRUE(source->GetOutputIDsForInputs({999999}).empty());
}

TEST_F(FFTSources, ADeletedValueColumnTakesOnlyItsPair)
{
    GColumn* time = AddColumn(fRun, L"Time", fTimes, L"s");
    GColumn* a = AddColumn(fRun, L"A", fValues);
    GColumn* b = AddColumn(fRun, L"B", fValues);
    GUIGraphFFT* graph = nullptr;
    GFFTSource* source = FFTOf({time->GetID(), a->GetID(), time->GetID(), b->GetID()}, &graph);
    // The options are switched off so that the spectrum at the end can be compared with the direct
    // transform.
    graph->highPassFilter = false;
    graph->window = false;
    const std::vector<uint32_t> out = source->outputIDs;

    fRun->DeleteChildByID(a->GetID());
    // The time column leaves with A's pair but stays in B's. The list is already right before the
    // queue is delivered.
    EXPECT_EQ((std::vector<uint32_t>{time->GetID(), b->GetID()}), source->inputIDs);
    DeliverAllPendingMessages();
    EXPECT_FALSE(Exists(out[0]));
    EXPECT_FALSE(Exists(out[1]));
    // The outputs are used below, so the test stops here if B's amplitude column has gone as well.
    ASSERT_TRUE(Exists(out[3]));
    EXPECT_TRUE(Exists(graph->GetID()));
    // The remaining pair still follows its columns.
    b->ClearCells(false);
    for (double v : {0.0, 1.0, 0.0, 1.0, 0.0, 1.0})
        b->AppendValue(v);
    b->Broadcast(kMsgCellsChanged, b);
    // B's outputs have moved up to places 0 and 1, so index 1 is now its amplitude column. The six
    // new values are again padded to eight.
    EXPECT_TRUE(Near(CellValues(Outputs(source)[1]), DirectAmplitudes(b->GetValidValues(), 8, 4)));
}

TEST_F(FFTSources, ADeletedTimeColumnTakesEveryPairTheGraphAndTheDataSet)
{
    GColumn* time = AddColumn(fRun, L"Time", fTimes, L"s");
    GColumn* a = AddColumn(fRun, L"A", fValues);
    GColumn* b = AddColumn(fRun, L"B", fValues);
    GUIGraphFFT* graph = nullptr;
    GFFTSource* source = FFTOf({time->GetID(), a->GetID(), time->GetID(), b->GetID()}, &graph);
    const std::vector<uint32_t> out = source->outputIDs;
    // The IDs are taken while the objects exist, since the deletion takes the graph, the source
    // and the data set along.
    const uint32_t ids[] = {graph->GetID(), source->GetID(), source->outputDataSetID};

    // Both pairs use this column, so the source is left without any input.
    fRun->DeleteChildByID(time->GetID());
    // The value columns are no longer listened to.
    EXPECT_FALSE(a->IsBroadcastingTo(source->GetID()));
    // This has to be checked before the queue is delivered: the source is deleted then, and its ID
    // could no longer be read through the pointer.
    EXPECT_FALSE(b->IsBroadcastingTo(source->GetID()));
    DeliverAllPendingMessages();
    for (uint32_t id : out)
        EXPECT_FALSE(Exists(id));
    for (uint32_t id : ids)
        EXPECT_FALSE(Exists(id)) << id;
    EXPECT_TRUE(Exists(a->GetID()));
}

namespace
{
// Appends the rows to the columns and announces them, one column after the
// other, as a collection does.
void AppendAndAnnounce(GColumn* time, GColumn* value, const std::vector<double>& times,
                       const std::vector<double>& values, bool valueFirst)
{
    AppendedRowsRecord record;
    // The first new row is the old cell count and the last is the new count less one, so three
    // rows added to six are announced as 6 to 8.
    record.firstRow = int32_t(time->GetCellCount());
    // Both columns are filled before either is announced, so the source finds complete rows at the
    // first announcement. The two lists must have the same length, as the loop goes by the times
    // alone.
    for (size_t i = 0; i < times.size(); ++i)
    {
        time->AppendValue(times[i]);
        value->AppendValue(values[i]);
    }
    record.lastRow = int32_t(time->GetCellCount()) - 1;
    record.appendedOnly = 1;
    for (GColumn* column : valueFirst ? std::vector<GColumn*>{value, time} : std::vector<GColumn*>{time, value})
    {
        // The record is shared by both announcements, and only the column changes between them.
        record.columnID = int32_t(column->GetID());
        column->Broadcast(kMsgRowsAppended, &record);
    }
    DeliverAllPendingMessages();
}
}

TEST_F(FFTSources, AppendedBatchesGiveTheSpectrumOfAllTheRowsWhicheverColumnAnnouncesFirst)
{
    for (bool valueFirst : {false, true})
    {
        GColumn* time = AddColumn(fRun, L"Time", fTimes, L"s");
        GColumn* value = AddColumn(fRun, L"Value", fValues);
        GUIGraphFFT* graph = nullptr;
        GFFTSource* source = FFTOf({time->GetID(), value->GetID()}, &graph);
        // The graph is left as it was created, with trend removal and window both on, so the
        // expected spectrum needs both flags.
        const uint32_t flags = kFFTRemoveLinearTrend | kFFTApplyWindow;
        // Batches of 3, 6, 9, 12 and 15 rows take the columns from 6 rows to 9, 15, 24, 36 and 51,
        // so the result is checked while the spectrum grows.
        for (int batch = 1; batch <= 5; ++batch)
        {
            std::vector<double> times, values;
            for (int i = 0; i < 3 * batch; ++i)
            {
                // The rows of this batch are not in the column yet, so those already collected are
                // added to its cell count. The first batch starts at 0.5 * 6 = 3.0, one step after
                // the last time.
                times.push_back(0.5 * double(time->GetCellCount() + times.size()));
                values.push_back(std::sin(0.7 * double(batch * 10 + i)));
            }
            AppendAndAnnounce(time, value, times, values, valueFirst);
            // The reference starts again from all the rows, so an error carried over from an
            // earlier batch would show.
            const auto expected = ComputeFFT(time->GetValidValues(), value->GetValidValues(), flags);
            EXPECT_TRUE(Near(CellValues(Outputs(source)[0]), expected.first)) << batch << valueFirst;
            EXPECT_TRUE(Near(CellValues(Outputs(source)[1]), expected.second)) << batch << valueFirst;
        }
    }
}

TEST_F(FFTSources, AnAnnouncementAfterAChangeComputesAgainEvenWithTheSameRowCount)
{
    GColumn* time = AddColumn(fRun, L"Time", fTimes, L"s");
    GColumn* value = AddColumn(fRun, L"Value", fValues);
    GUIGraphFFT* graph = nullptr;
    GFFTSource* source = FFTOf({time->GetID(), value->GetID()}, &graph);
    // Brings both columns to eight rows and has the spectrum computed for them, so the
    // announcements below meet a source that has already handled this row count.
    AppendAndAnnounce(time, value, {3.0, 3.5}, {2.0, -3.0}, false);
    AppendedRowsRecord record;
    record.columnID = int32_t(value->GetID());
    record.firstRow = 0;
    // The record covers rows 0 to 7, the whole column. Unlike AppendAndAnnounce, this test does
    // not set appendedOnly.
    record.lastRow = int32_t(value->GetCellCount()) - 1;
    // A value changed in place, then a window option: each announcement of
    // the same rows must give the new spectrum.
    value->SetValueAt(2, 7.5);
    // There are still eight rows, so a source that compared only the row count would keep the
    // spectrum of the old value.
    value->Broadcast(kMsgRowsAppended, &record);
    EXPECT_TRUE(Near(CellValues(Outputs(source)[1]),
                     ComputeFFT(time->GetValidValues(), value->GetValidValues(), kFFTRemoveLinearTrend |
                                                                                     kFFTApplyWindow)
                         .second));
    // No column changes this time, only the graph's option, so comparing the input values would
    // not reveal that the spectrum is out of date.
    graph->window = false;
    value->Broadcast(kMsgRowsAppended, &record);
    EXPECT_TRUE(Near(CellValues(Outputs(source)[1]),
                     ComputeFFT(time->GetValidValues(), value->GetValidValues(), kFFTRemoveLinearTrend).second));
    // Outputs emptied behind the source's back are written again.
    Outputs(source)[1]->ClearCells(false);
    // Now the values and the options are both the same as before. The source must not take its
    // result as current for that reason alone, since the amplitude column has lost its cells.
    value->Broadcast(kMsgRowsAppended, &record);
    EXPECT_TRUE(Near(CellValues(Outputs(source)[1]),
                     ComputeFFT(time->GetValidValues(), value->GetValidValues(), kFFTRemoveLinearTrend).second));
}
