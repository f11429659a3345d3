// The statistics box: minimum and maximum with their places, mean, median,
// sample standard deviation and count, the precision rules, the points that
// count, histogram graphs, the settings that override its options, and the
// certified univariate reference data sets through the box.
#include "tests/graphs/HelperTestSupport.h"

#include "tests/values/NistData.h"
#include "core/sources/GHistogramSource.h"
#include "core/sources/GSourceServer.h"
#include "core/graphs/GUIGraphHistogram.h"
#include "core/analysis/GUIHelperDataStatistics.h"

namespace
{
// Checks the statistics box by comparing its numbers in the statistics record and its texts in
// lines. Two helpers plot y against x and bind a box, one to a given range and the other through
// the Analyze command; the fixture keeps the columns and graph so that a test can alter them
// afterwards. SetTraceAndRange calculates at once, while changes to cells, traces, precision or
// options are followed by UpdateCalculation before anything is read. When points are found, the
// four lines hold the title, the extremes, the mean with the median, and the deviation with the
// count.
class StatisticsTest : public HelperTest
{
protected:
    GUIHelperDataStatistics* Statistics(const std::vector<double>& xs, const std::vector<double>& ys, double start,
                                        double end)
    {
        // A call makes a fresh data set, columns and graph and repoints the fixture's members to
        // them, so x, y and graph refer to the latest call.
        run = AddDataSet(L"Run 1");
        x = Column(run, L"Time", xs, L"s");
        y = Column(run, L"Speed", ys, L"m/s");
        graph = GraphOf(x, y);
        return Attach<GUIHelperDataStatistics>(graph, kStdTypePageHelperDataStatistics, y, start, end);
    }
    // The box Analyze › Statistics makes on a graph of the values, with no
    // range chosen: over the whole trace.
    GUIHelperDataStatistics* StatisticsByMenu(const std::vector<double>& xs, const std::vector<double>& ys)
    {
        run = AddDataSet(L"Run 1");
        x = Column(run, L"Time", xs, L"s");
        y = Column(run, L"Speed", ys, L"m/s");
        graph = GraphOf(x, y);
        Analyze(L"Stat");
        return OnlyBox<GUIHelperDataStatistics>(graph, kStdTypePageHelperDataStatistics);
    }
    // Formats to significant figures, for expected texts that are awkward to write out as
    // literals.
    cppstring Number(double v, int32_t digits) const { return ConvertRealToString(v, digits, kRealFormatSigFigs); }
    GDataSet* run = nullptr;
    GColumn* x = nullptr;
    GColumn* y = nullptr;
    GUIGraph2D* graph = nullptr;
};

TEST_F(StatisticsTest, FourPointsGiveTheirMedianMeanAndSampleDeviation)
{
    GUIHelperDataStatistics* box = StatisticsByMenu({0, 1, 2, 3}, {1, 2, 3, 10});
    ASSERT_NE(box, nullptr);
    const GHelperStatistics& s = box->statistics;
    EXPECT_EQ(s.count, 4u);
    // With an even count the median is the mean of the middle two, (2 + 3) / 2. The mean is 16 /
    // 4.
    EXPECT_DOUBLE_EQ(s.median, 2.5);
    EXPECT_DOUBLE_EQ(s.mean, 4.0);
    // The squared distances from 4 are 9, 4, 1 and 36, together 50. They are divided by the count
    // less one, 3, which gives about 4.08.
    EXPECT_NEAR(s.standardDeviation, std::sqrt(50.0 / 3.0), 1e-14);
    EXPECT_EQ(s.minimumX, 0.0);
    EXPECT_EQ(s.maximumX, 3.0);

    const cppstring space = K(L"IDSX_SPACE");
    const cppstring title =
        space + ReplaceAll(K(L"IDSX_STATISTICS_FOR"), K(L"IDSX_HELPER_COLUMN_NAME_SUB"), y->GetSpacedFullName());
    // Without any setting by the test the values show four significant figures, so 1 reads 1.000
    // and 10 reads 10.00. The count is a plain integer.
    const std::vector<cppstring> expected = {
        title,
        space + K(L"IDSX_MIN") + L"1.000" + K(L"IDSX_AT") + Number(0.0, 4) + space + K(L"IDSX_MAX") + L"10.00" + K(L"IDSX_AT") +
            L"3.000",
        space + K(L"IDSX_MEAN") + L"4.000" + space + K(L"IDSX_MEDIAN") + L"2.500",
        // The deviation carries one digit more.
        space + K(L"IDSX_SDEV") + Number(std::sqrt(50.0 / 3.0), 5) + space + K(L"IDSX_NUMPOINTS") + L"4"};
    EXPECT_EQ(box->lines, expected);
}

TEST_F(StatisticsTest, OnePointHasNoSpreadAndTiesKeepTheEarliestRow)
{
    // The range 1.5 to 2.5 holds just the row at x = 2. A single value has a deviation of 0, where
    // dividing by the count less one would divide by zero.
    GUIHelperDataStatistics* box = Statistics({0, 1, 2, 3}, {5, 1, 1, 7}, 1.5, 2.5);
    EXPECT_EQ(box->statistics.count, 1u);
    EXPECT_EQ(box->statistics.minimum, 1.0);
    EXPECT_EQ(box->statistics.median, 1.0);
    EXPECT_EQ(box->statistics.standardDeviation, 0.0);

    // Widening the range brings in both rows holding the minimum 1, at x = 1 and x = 2; the place
    // reported is the first.
    box->SetTraceAndRange(0.0, 3.0, y->GetID());
    EXPECT_EQ(box->statistics.minimumX, 1.0);   // rows 1 and 2 both hold 1
}

TEST_F(StatisticsTest, StruckEmptyAndOutOfRangeCellsDoNotCount)
{
    // The range ends at 3, which leaves out the 100 at x = 4. After row 1 is struck and row 2
    // emptied, the values 4 and 8 remain.
    GUIHelperDataStatistics* box = Statistics({0, 1, 2, 3, 4}, {4, -9, 6, 8, 100}, 0.0, 3.0);
    y->StrikeThroughCells(1, 1, true, false);
    y->SetCellState(2, kCellStateEmpty);
    box->UpdateCalculation();
    EXPECT_EQ(box->statistics.count, 2u);
    EXPECT_EQ(box->statistics.minimum, 4.0);   // the struck -9 is not shown
    EXPECT_EQ(box->statistics.maximum, 8.0);

    // The whole trace now counts in place of the range 0 to 3, which adds the 100. The struck and
    // the emptied cell stay out, so the count is 3 and not 5.
    box->useEntireRange = true;
    box->UpdateCalculation();
    EXPECT_EQ(box->statistics.count, 3u);
    EXPECT_EQ(box->statistics.maximum, 100.0);
}

TEST_F(StatisticsTest, NoPointInTheRangeSaysSo)
{
    // Both rows lie below the range 5 to 6. The box keeps its title and puts one message where the
    // three lines of numbers would be.
    GUIHelperDataStatistics* box = Statistics({0, 1}, {4, 5}, 5.0, 6.0);
    ASSERT_EQ(box->lines.size(), 2u);
    EXPECT_EQ(box->lines[1], K(L"IDSX_SPACE") + K(L"IDSX_NEED_MORE_POINTS_FOR_STATS"));
    // Without a plotted trace the box shows nothing.
    graph->traces.clear();
    box->UpdateCalculation();
    EXPECT_TRUE(box->lines.empty());
}

TEST_F(StatisticsTest, TheExtremeOfATextColumnIsNamedByItsLabel)
{
    run = AddDataSet(L"Run 1");
    x = AddColumn(run, L"Fruit");
    for (const wchar_t* label : {L"apple", L"pear", L"plum"})
        x->AppendText(label);
    y = Column(run, L"Mass", {120, 180, 40});
    graph = GraphOf(x, y);
    auto* box = Attach<GUIHelperDataStatistics>(graph, kStdTypePageHelperDataStatistics, y, 0.0, 5.0);
    ASSERT_TRUE(x->ContainsOnlyText());
    ASSERT_EQ(box->lines.size(), 4u);
    // The minimum 40 stands in the plum row and the maximum 180 in the pear row. Searching with
    // the "at" text in front makes sure the label is given as the place of an extreme.
    EXPECT_NE(box->lines[1].find(K(L"IDSX_AT") + L"plum"), cppstring::npos) << Narrow(box->lines[1]);
    EXPECT_NE(box->lines[1].find(K(L"IDSX_AT") + L"pear"), cppstring::npos);
}

TEST_F(StatisticsTest, DecimalPlacesAndTheOverridingSettings)
{
    GUIHelperDataStatistics* box = Statistics({0, 1}, {1.25, 2.5}, 0.0, 1.0);
    // One decimal place: the mean 1.875 reads 1.9. The deviation, 1.25 / sqrt(2) or about 0.884,
    // gets one more place and reads 0.88.
    box->SetPrecisionDecimal(true);
    box->SetPrecision(1);
    box->UpdateCalculation();
    EXPECT_NE(box->lines[2].find(K(L"IDSX_MEAN") + L"1.9"), cppstring::npos) << Narrow(box->lines[2]);
    EXPECT_NE(box->lines[3].find(K(L"IDSX_SDEV") + L"0.88"), cppstring::npos) << Narrow(box->lines[3]);

    // The shipped settings: 4 significant figures, used once they override.
    ScopedSupportSetting ignore("IDSX_IGNORE_STATISTICS_OPTIONS", "1");
    // The box itself was set to one decimal place above, yet the record it hands out reports four
    // significant figures while the setting is on.
    const SGUIHelperDataStatisticsDlgOptions record = box->GetSGUIHelperDataStatisticsDlgOptions();
    EXPECT_EQ(record.precision, 4);
    EXPECT_FALSE(record.precisionDecimal);
    EXPECT_EQ(GUIHelperDataStatistics::GetDefaultSGUIHelperDataStatisticsDlgOptions().precision, 4);
}

TEST_F(StatisticsTest, OnAHistogramTheCountedValuesWithinHalfABinCount)
{
    GDataSet* raw = AddDataSet(L"Run 1");
    GColumn* first = Column(raw, L"Height", {1.0, 1.4, 2.2, 3.0, 9.0});
    GColumn* second = Column(raw, L"Width", {50.0, 60.0});
    GDataSet* out = AddDataSet(L"Histogram");
    GColumn* bins1 = Column(out, L"Bins", {1.0, 2.0, 3.0});
    GColumn* counts1 = Column(out, L"Count", {2.0, 1.0, 1.0});
    GColumn* bins2 = Column(out, L"Bins 2", {50.0, 60.0});
    GColumn* counts2 = Column(out, L"Count 2", {1.0, 1.0});
    auto* source = new GHistogramSource(fBrain.Get()->GetSourceServer());
    fBrain.Get()->GetSourceServer()->AddSource(source);
    // The lists correspond by position: input i owns the outputs 2i and 2i + 1, its bins and its
    // counts. Both the order and the pairing matter for finding the raw column behind a trace.
    source->inputIDs = {first->GetID(), second->GetID()};
    source->outputIDs = {bins1->GetID(), counts1->GetID(), bins2->GetID(), counts2->GetID()};
    auto* histogram = dynamic_cast<GUIGraphHistogram*>(CreateUIObjectByType(kStdTypePageGraphHistogram, Page()));
    Page()->AppendChild(histogram);
    histogram->SetXBounds(GRealRect(1.0, 1.0, 7.0, 5.0));
    // The source ID leads from the graph back to the raw values. Half of the bin size, 0.5, is
    // what widens a range at both ends.
    histogram->binDataSourceID = source->GetID();
    histogram->binSize = 1.0;
    histogram->baseColumnID = bins1->GetID();
    histogram->traces = {{bins1->GetID(), counts1->GetID()}, {bins2->GetID(), counts2->GetID()}};

    // Bins 1 to 2 reach from 0.5 to 2.5: 1.0, 1.4 and 2.2.
    auto* box = Attach<GUIHelperDataStatistics>(histogram, kStdTypePageHelperDataStatistics, counts1, 1.0, 2.0);
    EXPECT_EQ(box->statistics.count, 3u);
    EXPECT_DOUBLE_EQ(box->statistics.mean, (1.0 + 1.4 + 2.2) / 3.0);
    ASSERT_EQ(box->lines.size(), 4u);
    // On a histogram the extremes are given without a place, and the title names the raw column
    // instead of the plotted counts.
    EXPECT_EQ(box->lines[1].find(K(L"IDSX_AT")), cppstring::npos);
    EXPECT_NE(box->lines[0].find(first->GetSpacedFullName()), cppstring::npos);

    // The second trace's box takes the second input, not the first.
    auto* other = Attach<GUIHelperDataStatistics>(histogram, kStdTypePageHelperDataStatistics, counts2, 50.0, 60.0);
    // The range 49.5 to 60.5 takes in both 50 and 60, so the mean is 55.
    EXPECT_EQ(other->statistics.count, 2u);
    EXPECT_DOUBLE_EQ(other->statistics.mean, 55.0);
    EXPECT_NE(other->lines[0].find(second->GetSpacedFullName()), cppstring::npos);
}

// --- The certified reference data sets -------------------------------------------------------

struct ReferenceCase
{
    const char* file;
    double mean;
    double standardDeviation;
    double sdDigits;   // significant digits the deviation must hold
};

const ReferenceCase kReference[] = {
    {"PiDigits.dat", 4.5348, 2.86733906028871, 12},
    {"Lottery.dat", 518.958715596330, 291.699727470969, 12},
    {"Lew.dat", -177.435000000000, 277.332168044316, 12},
    {"Mavro.dat", 2.00185600000000, 0.000429123454003053, 10},
    {"Michelso.dat", 299.852400000000, 0.0790105478190518, 11},
    {"NumAcc1.dat", 10000002, 1, 12},
    {"NumAcc2.dat", 1.2, 0.1, 12},
    {"NumAcc3.dat", 1000000.2, 0.1, 9},
    // The doubles nearest to its values themselves spread by 0.10000000055879.
    {"NumAcc4.dat", 10000000.2, 0.1, 8},
};

// Counts the matching significant digits from the relative error. A deviation of 0.10000000055879
// against 0.1 is off by about 5.6e-9, which gives about 8.25 digits. Equal numbers return 16
// without taking the logarithm of zero. The certified value must not be 0, because the error is
// divided by it.
double CorrectDigits(double computed, double certified)
{
    if (computed == certified)
        return 16.0;
    return -std::log10(std::fabs(computed - certified) / std::fabs(certified));
}

// Adds the parameter to the existing fixture, so the reference cases use the same Statistics
// helper as the tests above.
class ReferenceThroughTheBox : public StatisticsTest, public ::testing::WithParamInterface<ReferenceCase>
{
};

TEST_P(ReferenceThroughTheBox, TheBoxShowsTheCertifiedMeanAndDeviation)
{
    const ReferenceCase& c = GetParam();
    const std::vector<double> values = ReadNistColumn(c.file);
    // A data file that cannot be read shows up as a skipped test, not as a passed one.
    if (values.empty())
        GTEST_SKIP() << "reference data set " << c.file << " not found in the source tree";
    // The X values are the row numbers 1 to n, so the range from 1 to n covers the whole file.
    std::vector<double> rows;
    for (size_t i = 0; i < values.size(); ++i)
        rows.push_back(double(i + 1));
    GUIHelperDataStatistics* box = Statistics(rows, values, 1.0, double(values.size()));
    ASSERT_EQ(box->statistics.count, values.size());
    EXPECT_GE(CorrectDigits(box->statistics.mean, c.mean), 14.0) << "mean " << box->statistics.mean;
    EXPECT_GE(CorrectDigits(box->statistics.standardDeviation, c.standardDeviation), c.sdDigits)
        << "standard deviation " << box->statistics.standardDeviation;

    // Shown to seven significant figures (the deviation to eight), the lines
    // read the certified values.
    box->SetPrecision(7);
    box->UpdateCalculation();
    // The expected number goes through the same kind of rounding as the box's, so a mean such as
    // 10000002, with eight digits, can still be compared at seven.
    EXPECT_NE(box->lines[2].find(K(L"IDSX_MEAN") + Number(c.mean, 7)), cppstring::npos) << Narrow(box->lines[2]);
    EXPECT_NE(box->lines[3].find(K(L"IDSX_SDEV") + Number(c.standardDeviation, 8)), cppstring::npos)
        << Narrow(box->lines[3]);
}

INSTANTIATE_TEST_SUITE_P(Certified, ReferenceThroughTheBox, ::testing::ValuesIn(kReference),
                         [](const ::testing::TestParamInfo<ReferenceCase>& info) {
                             // GoogleTest does not accept a dot in a test name, so the name ends
                             // before the extension: "Lew.dat" becomes "Lew".
                             std::string name = info.param.file;
                             return name.substr(0, name.find('.'));
                         });
}  // namespace
