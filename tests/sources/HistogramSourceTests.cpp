// The histogram source: its bin and count columns, the bins it counts with
// the graph's size and divide, the columns the graph adds, and an input
// that is deleted.
#include "tests/sources/BulkSourcesTestSupport.h"

namespace
{
class HistogramSources : public BulkSourceTest
{
protected:
    // A histogram of the column on a histogram graph with the bins, computed.
    GHistogramSource* HistogramOf(GColumn* column, double size = 1.0, double divide = 0.5)
    {
        GHistogramSource* source = AddSource<GHistogramSource>();
        fGraph = AddGraph<TestHistogramGraph>(source);
        fGraph->binSize = size;
        fGraph->binDivide = divide;
        std::vector<uint32_t> ids{column->GetID()};
        source->Message(kMsgAddHistogramColumns, &ids);
        DeliverAllPendingMessages();
        return source;
    }
    TestHistogramGraph* fGraph = nullptr;
};
}

TEST_F(HistogramSources, EachColumnGetsABinAndACountColumnWithItsUnits)
{
    GColumn* column = AddColumn(fRun, L"Temperature", {20, 21}, L"°C");
    column->SetShortName(L"T");
    GHistogramSource* source = HistogramOf(column);
    ASSERT_EQ(2u, source->outputIDs.size());
    GColumn* bins = Outputs(source)[0];
    GColumn* counts = Outputs(source)[1];
    EXPECT_EQ(L"Temperature - " + GetStringByKey(L"IDSX_BIN"), bins->GetName());
    EXPECT_EQ(L"T-" + GetStringByKey(L"IDSX_BIN"), bins->GetShortName());
    EXPECT_EQ(L"Temperature - " + GetStringByKey(L"IDSX_HIST"), counts->GetName());
    EXPECT_EQ(L"T-" + GetStringByKey(L"IDSX_HIST"), counts->GetShortName());
    for (GColumn* output : {bins, counts})
    {
        EXPECT_EQ(L"°C", output->GetUnits());
        EXPECT_TRUE(output->isProtected);
        EXPECT_FALSE(output->userEditable);
        EXPECT_EQ(source->GetID(), output->GetDataSourceID());
        EXPECT_TRUE(output->IsHistogramColumn());
        EXPECT_EQ(OutputDataSet(source), output->GetParent());
    }
    EXPECT_TRUE(column->IsBroadcastingTo(source->GetID()));
    // A second column of the same name gets names of its own.
    GColumn* again = AddColumn(fWorld->NewDataSet(L"Run 2"), L"Temperature", {1});
    std::vector<uint32_t> ids{again->GetID()};
    source->Message(kMsgAddHistogramColumns, &ids);
    EXPECT_NE(bins->GetName(), Outputs(source)[2]->GetName());
}

TEST_F(HistogramSources, ValuesAreCountedInTheGraphsBins)
{
    const struct
    {
        const char* label;
        std::vector<double> values;
        double size, divide;
        std::vector<double> centres, counts;
    } cases[] = {
        {"bins centred on whole numbers", {1, 2, 2, 3}, 1.0, 0.5, {1, 2, 3}, {1, 2, 1}},
        {"the largest value on an edge", {1, 2, 2, 3}, 1.0, 0.0, {1.5, 2.5, 3.5}, {1, 2, 1}},
        {"wider bins", {0.1, 0.4, 1.9, 2.2, 2.3}, 2.0, 0.0, {1, 3}, {3, 2}},
        {"100000 bins or more", {0, 1}, 1e-5, 0.0, {}, {}},
        {"a bin size that is no number", {1, 2}, kNaN, 0.5, {}, {}},
    };
    for (const auto& c : cases)
    {
        GColumn* column = AddColumn(fRun, L"V", c.values);
        GHistogramSource* source = HistogramOf(column, c.size, c.divide);
        EXPECT_TRUE(SameReals(CellValues(Outputs(source)[0]), c.centres)) << c.label;
        EXPECT_TRUE(SameReals(CellValues(Outputs(source)[1]), c.counts)) << c.label;
    }
}

TEST_F(HistogramSources, OnlyValidNumbersAreCounted)
{
    GColumn* column = AddColumn(fRun, L"V", {1, 2, 2, 3});
    column->SetCellState(1, kCellStateStruckOut);
    column->AppendEmptyCells(2);
    GHistogramSource* source = HistogramOf(column);
    EXPECT_TRUE(SameReals(CellValues(Outputs(source)[1]), {1, 1, 1}));

    // Text only: both outputs empty, and announced so.
    GColumn* text = AddColumn(fRun, L"Notes");
    text->AppendText(L"left");
    text->AppendText(L"right");
    GHistogramSource* textSource = HistogramOf(text);
    EXPECT_EQ(0u, Outputs(textSource)[0]->GetCellCount());
    EXPECT_EQ(0u, Outputs(textSource)[1]->GetCellCount());
}

TEST_F(HistogramSources, WithoutAHistogramGraphThereAreNoBins)
{
    GColumn* column = AddColumn(fRun, L"V", {1, 2});
    GHistogramSource* source = HistogramOf(column);
    EXPECT_DOUBLE_EQ(1.0, source->GetBinSize());
    EXPECT_DOUBLE_EQ(0.5, source->GetBinDivide());
    EXPECT_EQ(2u, Outputs(source)[0]->GetCellCount());
    // An FFT graph does not feed a histogram.
    fGraph->binDataSourceID = 0;
    GUIGraphFFT* fftGraph = AddGraph<GUIGraphFFT>(source);
    fftGraph->binSize = 1.0;
    EXPECT_TRUE(std::isnan(source->GetBinSize()));
    EXPECT_TRUE(std::isnan(source->GetBinDivide()));
    source->Message(kMsgGenerateData, nullptr);
    EXPECT_EQ(0u, Outputs(source)[0]->GetCellCount());
    EXPECT_EQ(0u, Outputs(source)[1]->GetCellCount());
}

TEST_F(HistogramSources, NewBinsTakeEffectWhenTheGraphAsksForARecompute)
{
    GColumn* column = AddColumn(fRun, L"V", {1, 2, 2, 3});
    GHistogramSource* source = HistogramOf(column);
    fGraph->binSize = 2.0;
    fGraph->binDivide = 0.0;
    PostAsyncMessageToID(source->GetID(), kMsgGenerateData, "HistogramSourceTests", "NewBins", __LINE__);
    DeliverAllPendingMessages();
    EXPECT_TRUE(SameReals(CellValues(Outputs(source)[0]), {1, 3}));
    EXPECT_TRUE(SameReals(CellValues(Outputs(source)[1]), {1, 3}));
}

TEST_F(HistogramSources, ColumnsComeByMessageAndOnlyOnce)
{
    GColumn* a = AddColumn(fRun, L"A", {1});
    GColumn* b = AddColumn(fRun, L"B", {2});
    GHistogramSource* source = HistogramOf(a);
    EXPECT_EQ(-1, source->Message(kMsgAddHistogramColumns, nullptr));

    fRecorder->announced.clear();
    std::vector<uint32_t> ids{a->GetID(), b->GetID(), b->GetID(), 999999, fRun->GetID()};
    EXPECT_EQ(0, source->Message(kMsgAddHistogramColumns, &ids));
    EXPECT_EQ((std::vector<uint32_t>{a->GetID(), b->GetID()}), source->inputIDs);
    ASSERT_EQ(4u, source->outputIDs.size());
    ASSERT_EQ(1u, fRecorder->announced.size());
    EXPECT_EQ((std::vector<uint32_t>{source->outputIDs[2], source->outputIDs[3]}), fRecorder->announced[0]);
    EXPECT_EQ((std::vector<uint32_t>{source->outputIDs[2], source->outputIDs[3]}),
              source->GetOutputIDsForInputs({b->GetID()}));

    // Added again: nothing new and nothing sent.
    DeliverAllPendingMessages();
    fRecorder->announced.clear();
    ids = {b->GetID()};
    source->Message(kMsgAddHistogramColumns, &ids);
    EXPECT_EQ(4u, source->outputIDs.size());
    EXPECT_TRUE(fRecorder->announced.empty());
    EXPECT_FALSE(IsMessagePending(kMsgGenerateData));
}

TEST_F(HistogramSources, ADeletedInputTakesItsOutputsAndTheOthersKeepTheirs)
{
    GColumn* a = AddColumn(fRun, L"A", {1, 2});
    GColumn* b = AddColumn(fRun, L"B", {3, 3});
    GHistogramSource* source = HistogramOf(a);
    std::vector<uint32_t> ids{b->GetID()};
    source->Message(kMsgAddHistogramColumns, &ids);
    DeliverAllPendingMessages();
    const std::vector<uint32_t> out = source->outputIDs;

    fRun->DeleteChildByID(a->GetID());
    DeliverAllPendingMessages();
    EXPECT_FALSE(Exists(out[0]));
    EXPECT_FALSE(Exists(out[1]));
    EXPECT_EQ(std::vector<uint32_t>{b->GetID()}, source->inputIDs);
    EXPECT_EQ((std::vector<uint32_t>{out[2], out[3]}), source->outputIDs);
    EXPECT_TRUE(SameReals(CellValues(Outputs(source)[1]), {2}));
    EXPECT_TRUE(Exists(fGraph->GetID()));
    // A column that is no input changes nothing.
    source->DependentObjectDeleted(999999);
    EXPECT_EQ((std::vector<uint32_t>{out[2], out[3]}), source->outputIDs);
}
