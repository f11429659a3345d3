// What the FFT and histogram sources share: their output data set, adding
// and dropping inputs, the messages they answer, ID remaps, their graph and
// their element in the document stream.
#include "tests/sources/BulkSourcesTestSupport.h"

#include "core/sources/GFunctionModel.h"

namespace
{
// Refills a column and announces the change, as an edit does.
void Refill(GColumn* column, const std::vector<double>& values)
{
    // Clearing and appending stay silent, so a listening source recomputes once, at the broadcast,
    // and then sees the final values instead of a half-filled column.
    column->ClearCells(false);
    for (double v : values)
        column->AppendValue(v);
    column->Broadcast(kMsgCellsChanged, column);
}

// fA, fB and fGraph stay null until HistogramOfTwo has run, so a test that reads them must call it
// first.
class BulkSources : public BulkSourceTest
{
protected:
    // A histogram of two columns, computed, shown on a histogram graph.
    GHistogramSource* HistogramOfTwo()
    {
        // The tests below quote these numbers. A has the values 1, 2, 3 with the counts 1, 2, 1
        // and fills outputs 0 and 1; B has 5 and 6 with the counts 2 and 1 and fills outputs 2 and
        // 3.
        fA = AddColumn(fRun, L"A", {1, 2, 2, 3});
        fB = AddColumn(fRun, L"B", {5, 5, 6});
        GHistogramSource* source = AddSource<GHistogramSource>();
        // The graph is bound before the inputs are added, so it is already among the source's
        // listeners when the queued computation runs.
        fGraph = AddGraph<TestHistogramGraph>(source);
        source->AddDataObjectInputs({fA->GetID(), fB->GetID()});
        // Adding inputs only queues kMsgGenerateData. Without this delivery the output columns
        // would still be empty when a test reads them.
        DeliverAllPendingMessages();
        return source;
    }
    GColumn* fA = nullptr;
    GColumn* fB = nullptr;
    TestHistogramGraph* fGraph = nullptr;
};
}

TEST_F(BulkSources, AnEmptyListGivesANewSourceItsFlaggedOutputDataSetAtOnce)
{
    struct Case
    {
        GBulkSource* source;
        const wchar_t* nameKey;
        const wchar_t* sourceNameKey;
        // Selects the flag that must be on in the output data set: FFT when true, Histogram when
        // false. The other one must be off.
        bool fft;
    };
    const Case cases[] = {{AddSource<GFFTSource>(), L"IDSX_FFT", L"IDSX_FFT_SOURCE", true},
                          {AddSource<GHistogramSource>(), L"IDSX_HISTOGRAM_TITLE", L"IDSX_HISTOGRAM_SOURCE", false}};
    for (const Case& c : cases)
    {
        // Even an empty list creates the data set, but no columns, so there is nothing to announce
        // or to compute.
        c.source->AddDataObjectInputs({});
        GDataSet* outputs = OutputDataSet(c.source);
        ASSERT_NE(nullptr, outputs);
        EXPECT_EQ(GetStringByKey(c.nameKey), outputs->GetName());
        EXPECT_EQ(GetStringByKey(c.sourceNameKey), outputs->GetSourceName());
        EXPECT_EQ(c.fft, outputs->FFT);
        EXPECT_EQ(!c.fft, outputs->Histogram);
        EXPECT_EQ(0u, outputs->GetChildCount());
    }
    // Checked after both sources have run, so neither of them may have queued a computation or
    // announced an output.
    EXPECT_FALSE(IsMessagePending(kMsgGenerateData));
    EXPECT_TRUE(fRecorder->announced.empty());
}

TEST_F(BulkSources, NewOutputsAreAnnouncedAndComputedOnceTheQueueIsDelivered)
{
    GColumn* a = AddColumn(fRun, L"A", {1, 2, 2, 3});
    GHistogramSource* source = AddSource<GHistogramSource>();
    AddGraph<TestHistogramGraph>(source);
    source->AddDataObjectInputs({a->GetID()});

    ASSERT_EQ(2u, source->outputIDs.size());
    // The two outputs of the one input arrive as a single list in a single message, not as one
    // message for each column.
    ASSERT_EQ(1u, fRecorder->announced.size());
    EXPECT_EQ(source->outputIDs, fRecorder->announced[0]);
    EXPECT_TRUE(a->IsBroadcastingTo(source->GetID()));
    EXPECT_TRUE(IsMessagePending(kMsgGenerateData));
    // The columns exist as soon as the input is added, but they have no cells until the queued
    // message arrives.
    EXPECT_EQ(0u, Outputs(source)[0]->GetCellCount());
    DeliverAllPendingMessages();
    EXPECT_TRUE(SameReals(CellValues(Outputs(source)[1]), {1, 2, 1}));
}

TEST_F(BulkSources, InputsAlreadyPresentChangeNothingAndSendNothing)
{
    GHistogramSource* source = HistogramOfTwo();
    // These are copies. References would follow the source's own lists, and the comparisons below
    // could not fail.
    const auto inputs = source->inputIDs;
    const auto outputs = source->outputIDs;
    const uint32_t dataSetID = source->outputDataSetID;
    // The setup has announced its own outputs, so the record is emptied to make it speak for the
    // second call alone.
    fRecorder->announced.clear();

    // The IDs come in reverse order, so the comparison also shows that inputs already present keep
    // their places.
    source->AddDataObjectInputs({fB->GetID(), fA->GetID()});
    EXPECT_EQ(inputs, source->inputIDs);
    EXPECT_EQ(outputs, source->outputIDs);
    EXPECT_EQ(dataSetID, source->outputDataSetID);
    EXPECT_TRUE(fRecorder->announced.empty());
    EXPECT_FALSE(IsMessagePending(kMsgGenerateData));
}

TEST_F(BulkSources, AStoredDataSetIDThatNamesNoDataSetGetsANewOutputDataSet)
{
    GColumn* a = AddColumn(fRun, L"A", {1});
    GHistogramSource* source = AddSource<GHistogramSource>();
    // The first ID belongs to no object, the second to a column, which is an object but not a data
    // set. Each round overwrites the ID of whatever data set the round before has made.
    for (uint32_t stored : {uint32_t(999999), a->GetID()})
    {
        source->outputDataSetID = stored;
        source->AddDataObjectInputs({});
        GDataSet* outputs = OutputDataSet(source);
        ASSERT_NE(nullptr, outputs);
        // The replacement must not be the data set that holds the inputs, or the outputs would be
        // mixed with the measured columns.
        EXPECT_NE(fRun, outputs);
        EXPECT_TRUE(outputs->Histogram);
    }
}

TEST_F(BulkSources, AChangedColumnRecomputesOnlyWhatUsesIt)
{
    GHistogramSource* source = HistogramOfTwo();
    // The pointers are kept across the recomputations: the source rewrites the cells of the same
    // columns and does not replace the columns.
    const std::vector<GColumn*> outputs = Outputs(source);
    // Changed without announcing, then announced by each message in turn.
    fA->ClearCells(false);
    fA->AppendValue(7);
    fB->ClearCells(false);
    fB->AppendValue(9);

    // Both columns have changed, but the message names A alone. Output 0 becomes 7 while output 2
    // keeps the old 5 and 6; a source that recomputed everything would already show 9 there.
    source->Message(kMsgCellsChanged, fA);
    EXPECT_TRUE(SameReals(CellValues(outputs[0]), {7}));
    EXPECT_TRUE(SameReals(CellValues(outputs[2]), {5, 6}));

    AppendedRowsRecord rows;
    // This message names its column by the ID in the record, whereas kMsgCellsChanged carries the
    // column itself.
    rows.columnID = int32_t(fB->GetID());
    source->Message(kMsgRowsAppended, &rows);
    EXPECT_TRUE(SameReals(CellValues(outputs[2]), {9}));
}

TEST_F(BulkSources, MessagesThatRecomputeEveryInput)
{
    GHistogramSource* source = HistogramOfTwo();
    const std::vector<GColumn*> outputs = Outputs(source);
    AppendedRowsRecord namesNoColumn;
    namesNoColumn.columnID = 999999;
    struct Case
    {
        int message;
        void* data;
    };
    // None of these messages says which input has changed, either because the data is null or
    // because the ID names no column, so the source has to recompute them all.
    const Case cases[] = {{kMsgRowsAppended, &namesNoColumn},
                          {kMsgCellsChanged, nullptr},
                          {kMsgRunStored, nullptr},
                          {kMsgRecompute, nullptr},
                          {kMsgDocumentSettingsApplied, nullptr},
                          {kMsgGenerateData, nullptr},
                          {kMsgRecomputeAfterRead, nullptr}};
    // Each round uses new values, 10 and 110 in the first and 16 and 116 in the last. A message
    // that did nothing would leave the result of the round before and fail.
    double value = 10;
    for (const Case& c : cases)
    {
        fA->ClearCells(false);
        fA->AppendValue(value);
        fB->ClearCells(false);
        fB->AppendValue(value + 100);
        EXPECT_EQ(0, source->Message(c.message, c.data)) << c.message;
        EXPECT_TRUE(SameReals(CellValues(outputs[0]), {value})) << c.message;
        EXPECT_TRUE(SameReals(CellValues(outputs[2]), {value + 100})) << c.message;
        value += 1;
    }
    // 95 without its record does nothing.
    fA->AppendValue(50);
    // A now holds 16 and 50, but output 0 still has the one cell computed from 16 in the last
    // round, which shows that nothing was recomputed.
    EXPECT_EQ(0, source->Message(kMsgRowsAppended, nullptr));
    EXPECT_EQ(1u, outputs[0]->GetCellCount());
}

TEST_F(BulkSources, EveryComputationRefreshesTheGraph)
{
    GHistogramSource* source = HistogramOfTwo();
    fGraph->requests.clear();
    fGraph->ClearNeedsRedraw();
    source->Message(kMsgRecompute, nullptr);
    // One computation makes one autoscale request, although it covers two inputs.
    EXPECT_EQ(std::vector<int32_t>{5}, fGraph->requests);
    EXPECT_TRUE(fGraph->NeedsRedraw());

    // Also when lists that do not fit together leave nothing to compute.
    source->outputIDs.pop_back();
    fGraph->ClearNeedsRedraw();
    source->Message(kMsgRecompute, nullptr);
    // Two inputs need four outputs and only three are left. The requests were not cleared in
    // between, so the second 5 comes from this message.
    EXPECT_EQ((std::vector<int32_t>{5, 5}), fGraph->requests);
    EXPECT_TRUE(fGraph->NeedsRedraw());
}

TEST_F(BulkSources, TheGraphIsTheListenerThatTheSourceFeeds)
{
    GFFTSource* source = AddSource<GFFTSource>();
    EXPECT_EQ(0u, source->GetBinGraphID());
    GFFTSource* other = AddSource<GFFTSource>();
    // A graph fed by another source, and a listener that is no graph.
    GUIGraphFFT* othersGraph = AddGraph<GUIGraphFFT>(other);
    // AddGraph has set this graph's binDataSourceID to the other source. Listening is therefore
    // not enough: a graph must be a listener and also name this source.
    source->AddBroadcastTo(othersGraph->GetID());
    source->AddBroadcastTo(fRun->GetID());
    EXPECT_EQ(0u, source->GetBinGraphID());
    // The source has three listeners from here on, so the lookup must pass over the two that do
    // not qualify and must not give up at the first.
    GUIGraphFFT* graph = AddGraph<GUIGraphFFT>(source);
    EXPECT_EQ(graph->GetID(), source->GetBinGraphID());
    EXPECT_EQ(othersGraph->GetID(), other->GetBinGraphID());
}

TEST_F(BulkSources, TheOutputDataSetIsReportedToWhoeverAsks)
{
    GHistogramSource* source = AddSource<GHistogramSource>();
    // Null data leaves nowhere to put the answer, so the call just returns 0.
    EXPECT_EQ(0, source->Message(kMsgGetOutputDataSetID, nullptr));
    // A value that is neither zero nor a real answer shows that the source writes 0 when it has no
    // output data set yet, and does not leave the variable untouched.
    uint32_t id = 12345;
    source->Message(kMsgGetOutputDataSetID, &id);
    EXPECT_EQ(0u, id);
    source->AddDataObjectInputs({});
    source->Message(kMsgGetOutputDataSetID, &id);
    EXPECT_EQ(source->outputDataSetID, id);
    EXPECT_NE(0u, id);
}

TEST_F(BulkSources, OutputsAreShownAndHiddenWithTheDataSetOfTheirInputs)
{
    GHistogramSource* source = HistogramOfTwo();
    GDataSet* other = fWorld->NewDataSet(L"Run 2");
    GColumn* c = AddColumn(other, L"C", {1});
    // The inputs are now A and B of Run 1 and C of Run 2. Outputs 0 to 3 belong to the first two,
    // outputs 4 and 5 to C.
    source->AddDataObjectInputs({c->GetID()});
    const std::vector<GColumn*> outputs = Outputs(source);

    // The visibility is set before the message is sent, because the message carries only an ID and
    // the source has to read the state from the data set itself.
    fRun->SetVisible(false);
    uint32_t id = fRun->GetID();
    EXPECT_EQ(0, source->Message(kMsgDataSetShownChanged, &id));
    for (size_t i = 0; i < 4; ++i)
        EXPECT_FALSE(outputs[i]->IsVisible()) << i;
    EXPECT_TRUE(outputs[4]->IsVisible());
    // The output data set is hidden along with Run 1 although it still holds a visible column, the
    // one made from C.
    EXPECT_FALSE(OutputDataSet(source)->IsVisible());

    fRun->SetVisible(true);
    source->Message(kMsgDataSetShownChanged, &id);
    EXPECT_TRUE(outputs[0]->IsVisible());
    EXPECT_TRUE(OutputDataSet(source)->IsVisible());

    // No data, or an ID that names no data set: nothing.
    outputs[0]->SetVisible(false);
    // Output 0 was hidden by hand while Run 1 is visible, so handling either of these messages as
    // if it named Run 1 would show it again.
    uint32_t none = 999999;
    EXPECT_EQ(0, source->Message(kMsgDataSetShownChanged, &none));
    EXPECT_EQ(0, source->Message(kMsgDataSetShownChanged, nullptr));
    EXPECT_FALSE(outputs[0]->IsVisible());
}

TEST_F(BulkSources, RemapsReplaceTheOldIDEverywhereButNeverZero)
{
    GHistogramSource* source = AddSource<GHistogramSource>();
    source->inputIDs = {0, 7, 8};
    // The ID 7 stands here twice, and once in the inputs, so a remap that stopped at its first
    // match would be noticed.
    source->outputIDs = {7, 0, 9, 7, 0, 0};
    source->outputDataSetID = 0;
    // Zero stands for no object. If this pair were applied, each unset place would turn into 55
    // and point to an object it has nothing to do with.
    GObjectIDPair zero{0, 55};
    source->RemapIDs(&zero);
    source->RemapIDs(nullptr);
    EXPECT_EQ((std::vector<uint32_t>{0, 7, 8}), source->inputIDs);
    EXPECT_EQ(0u, source->outputDataSetID);

    source->outputDataSetID = 7;
    // The listeners are kept by ID too. Unless they are remapped with the lists, the source would
    // go on broadcasting to the old ID.
    source->AddBroadcastTo(7);
    GObjectIDPair pair{7, 70};
    // The pair now comes in as a message, whereas the calls above went to RemapIDs directly, so
    // both ways in are covered.
    EXPECT_EQ(0, source->Message(kMsgRemapID, &pair));
    EXPECT_EQ((std::vector<uint32_t>{0, 70, 8}), source->inputIDs);
    EXPECT_EQ((std::vector<uint32_t>{70, 0, 9, 70, 0, 0}), source->outputIDs);
    EXPECT_EQ(70u, source->outputDataSetID);
    EXPECT_TRUE(source->IsBroadcastingTo(70));
    EXPECT_FALSE(source->IsBroadcastingTo(7));
}

TEST_F(BulkSources, DeletingInputsAndOutputsKeepsOnlyTheGraph)
{
    GHistogramSource* source = HistogramOfTwo();
    const uint32_t dataSetID = source->outputDataSetID;
    // The IDs are copied first, because the call empties the lists and sets the data set ID to
    // zero.
    const std::vector<uint32_t> outputs = source->outputIDs;
    source->DeleteInputsAndOutputs();

    EXPECT_TRUE(source->inputIDs.empty());
    EXPECT_TRUE(source->outputIDs.empty());
    EXPECT_EQ(0u, source->outputDataSetID);
    // Nothing is delivered from the queue before this check, so the data set and its columns must
    // be gone by the time the call returns.
    EXPECT_FALSE(Exists(dataSetID));
    for (uint32_t id : outputs)
    {
        EXPECT_FALSE(Exists(id));
        EXPECT_FALSE(source->IsBroadcastingTo(id));
    }
    // The link from the inputs has to go as well, or a later edit of A would still reach a source
    // that no longer uses it.
    EXPECT_FALSE(fA->IsBroadcastingTo(source->GetID()));
    EXPECT_FALSE(fB->IsBroadcastingTo(source->GetID()));
    // The graph stays bound, so inputs added later are shown in the same graph.
    EXPECT_EQ(fGraph->GetID(), source->GetBinGraphID());
    // The inputs are still there to be added again, as the graph does.
    source->AddDataObjectInputs({fA->GetID()});
    DeliverAllPendingMessages();
    EXPECT_TRUE(SameReals(CellValues(Outputs(source)[1]), {1, 2, 1}));
}

TEST_F(BulkSources, DeletingTwoOutputsLeavesWhatStillShowsOrHoldsSomethingElse)
{
    GHistogramSource* source = HistogramOfTwo();
    const std::vector<uint32_t> outputs = source->outputIDs;
    // The data set holds a column of the user's as well.
    GColumn* extra = AddColumn(OutputDataSet(source), L"Notes");
    // The result is true because the graph still has B's outputs to show: it is kept, and a redraw
    // is queued for it. The next test gets false where nothing is left to show.
    EXPECT_TRUE(source->DeleteOutputColumns(outputs[0], outputs[1]));
    EXPECT_TRUE(IsMessagePending(kMsgRedrawGraph));
    DeliverAllPendingMessages();
    EXPECT_FALSE(Exists(outputs[0]));
    EXPECT_FALSE(Exists(outputs[1]));
    EXPECT_TRUE(Exists(outputs[2]));
    // The user's column stands in the output data set, so the data set must survive as well as B's
    // outputs.
    EXPECT_TRUE(Exists(extra->GetID()));
    EXPECT_TRUE(Exists(fGraph->GetID()));
    // The source is not taken along with the columns.
    EXPECT_TRUE(Exists(source->GetID()));
}

TEST_F(BulkSources, DeletingEverythingAGraphShowsDeletesTheGraphAndTheDataSet)
{
    GColumn* a = AddColumn(fRun, L"A", {1, 2});
    for (bool withCurveFit : {false, true})
    {
        GHistogramSource* source = AddSource<GHistogramSource>();
        TestHistogramGraph* graph = AddGraph<TestHistogramGraph>(source);
        source->AddDataObjectInputs({a->GetID()});
        DeliverAllPendingMessages();
        GStdObject* model = nullptr;
        if (withCurveFit)
        {
            model = fRun->AddNewFunctionModel(L"Fit");
            // This trace uses the model, which is not an output of the source, so the graph still
            // has something to show once both columns are gone.
            graph->traces.emplace_back(source->outputIDs[0], model->GetID());
        }
        // The IDs are noted now because the graph and the data set may be deleted below, after
        // which their pointers must not be used.
        const uint32_t graphID = graph->GetID();
        const uint32_t dataSetID = source->outputDataSetID;
        // The result tells whether the graph stays: false in the first round, true in the round
        // with the curve fit. The data set goes in both, since it loses its last two columns.
        EXPECT_EQ(withCurveFit, source->DeleteOutputColumns(source->outputIDs[0], source->outputIDs[1]));
        DeliverAllPendingMessages();
        EXPECT_FALSE(Exists(dataSetID));
        EXPECT_EQ(withCurveFit, Exists(graphID));
    }
}

TEST_F(BulkSources, ADeletedInputTakesOnlyItsOwnOutputsAndTheRestKeepsComputing)
{
    GHistogramSource* source = HistogramOfTwo();
    const std::vector<uint32_t> outputs = source->outputIDs;
    const uint32_t sourceID = source->GetID();
    fRun->DeleteChildByID(fA->GetID());
    // The lists are shortened during the deletion itself, before anything is delivered, so
    // messages still in the queue no longer meet the deleted input.
    EXPECT_EQ(std::vector<uint32_t>{fB->GetID()}, source->inputIDs);
    // A was input 0, so outputs 0 and 1 drop out and B's move from places 2 and 3 to 0 and 1.
    EXPECT_EQ((std::vector<uint32_t>{outputs[2], outputs[3]}), source->outputIDs);
    DeliverAllPendingMessages();
    EXPECT_FALSE(Exists(outputs[0]));
    EXPECT_FALSE(Exists(outputs[1]));
    ASSERT_TRUE(Exists(sourceID));
    EXPECT_TRUE(Exists(fGraph->GetID()));
    // The source answers the broadcast at once, so the result can be read without delivering the
    // queue. The value 4 occurs three times, which gives the single count 3.
    Refill(fB, {4, 4, 4});
    EXPECT_TRUE(SameReals(CellValues(Outputs(source)[1]), {3}));

    // The last input takes the source, its data set and its graph along.
    const uint32_t dataSetID = source->outputDataSetID;
    const uint32_t graphID = fGraph->GetID();
    // Once the queue is delivered, source and fGraph point to deleted objects, so the checks use
    // the IDs noted beforehand.
    fRun->DeleteChildByID(fB->GetID());
    DeliverAllPendingMessages();
    EXPECT_FALSE(Exists(sourceID));
    EXPECT_FALSE(Exists(dataSetID));
    EXPECT_FALSE(Exists(graphID));
}

// --- The element in the document stream ----------------------------------------------------

TEST_F(BulkSources, ElementsRoundTripThroughTheSourceServer)
{
    GColumn* time = AddColumn(fRun, L"Time", {0, 1, 2, 3}, L"s");
    GColumn* a = AddColumn(fRun, L"A", {1, 2, 2, 3});
    GFFTSource* fft = AddSource<GFFTSource>();
    fft->AddDataObjectInputs({time->GetID(), a->GetID()});
    GHistogramSource* histogram = AddSource<GHistogramSource>();
    histogram->AddDataObjectInputs({a->GetID()});
    // A source that never had inputs covers the lists of length zero and the data set ID 0.
    GHistogramSource* empty = AddSource<GHistogramSource>();
    DeliverAllPendingMessages();

    for (GBulkSource* source : std::vector<GBulkSource*>{fft, histogram, empty})
    {
        const cppstring element = Write(source);
        // The lists are copied because the source they belong to is deleted before the comparison.
        const auto inputs = source->inputIDs;
        const auto outputs = source->outputIDs;
        const uint32_t dataSetID = source->outputDataSetID;
        const int type = source->GetStdType();
        // Taking the child out of the server does not delete it, so the delete has to follow.
        fServer->RemoveChildByID(source->GetID());
        delete source;

        ReadWithServer(element);
        // The server puts what it reads at the end of its children, so the last one is the source
        // just made from the element.
        GBulkSource* read = LastSource();
        ASSERT_NE(nullptr, read);
        EXPECT_EQ(type, read->GetStdType());
        EXPECT_EQ(fServer, read->GetParent());
        EXPECT_EQ(inputs, read->inputIDs);
        EXPECT_EQ(outputs, read->outputIDs);
        EXPECT_EQ(dataSetID, read->outputDataSetID);
        EXPECT_EQ(2, read->GetBroadcastEnableCount());
        EXPECT_TRUE(IsMessagePending(kMsgGenerateData));
        // Writing the read source again must give the same text, which also catches a tag that the
        // comparisons above do not look at.
        EXPECT_EQ(element, Write(read));
        // Written lists: the count, then each ID, each followed by one blank.
        if (inputs.empty())
        {
            EXPECT_NE(cppstring::npos, element.find(L"<BulkSourceInIDs>0 </BulkSourceInIDs>"));
        }
    }
    // The last source read is the copy of the empty one. Having no data set, it writes the tag
    // with 0 and does not leave it out.
    EXPECT_NE(cppstring::npos,
              Write(LastSource()).find(L"<BulkSourceOutDataSetID>0</BulkSourceOutDataSetID>"));
    EXPECT_TRUE(fDocument->ReadingErrorText.empty());
}

TEST_F(BulkSources, ListsAreWrittenAsTheirCountFollowedByEachID)
{
    GFFTSource* source = AddSource<GFFTSource>();
    // The lists are set by hand so that the expected text is known to the last character,
    // including the blank before each closing tag.
    source->inputIDs = {15, 16};
    source->outputIDs = {17, 18};
    source->outputDataSetID = 19;
    const cppstring element = Write(source);
    EXPECT_NE(cppstring::npos, element.find(L"<FFTSource>\n"));
    EXPECT_NE(cppstring::npos, element.find(L"<BulkSourceInIDs>2 15 16 </BulkSourceInIDs>\n"));
    EXPECT_NE(cppstring::npos, element.find(L"<BulkSourceOutIDs>2 17 18 </BulkSourceOutIDs>\n"));
    EXPECT_NE(cppstring::npos, element.find(L"<BulkSourceOutDataSetID>19</BulkSourceOutDataSetID>\n"));
    EXPECT_NE(cppstring::npos, element.find(L"</FFTSource>\n"));
    source->WriteOn = false;
    // Switching WriteOn off suppresses the whole element with its tags, not just the lists inside
    // it.
    EXPECT_TRUE(Write(source).empty());
}

TEST_F(BulkSources, DamagedElementsAreReadWithoutHarmAndReported)
{
    GColumn* a = AddColumn(fRun, L"A", {1, 2, 3});
    const cppstring id = ConvertUnsignedLongToString(a->GetID());
    struct Case
    {
        const wchar_t* label;
        cppstring element;
        bool reported;
        uint32_t dataSetID;
    };
    // A report is expected where the lists do not fit together, not for a wrong count or an
    // unknown ID as such. One input with two outputs fits even under a count of 4; one input with
    // one output does not, nor do three FFT inputs, which cannot form pairs. Lists without a
    // readable number count as empty and fit.
    const Case cases[] = {
        {L"a count above the IDs that follow",
         L"<HistogramSource><BulkSourceInIDs>4 " + id + L" </BulkSourceInIDs><BulkSourceOutIDs>2 900001 900002 "
         L"</BulkSourceOutIDs></HistogramSource>",
         false, 0},
        {L"IDs that name nothing",
         L"<HistogramSource><BulkSourceInIDs>1 900003 </BulkSourceInIDs><BulkSourceOutIDs>2 900004 900005 "
         L"</BulkSourceOutIDs><BulkSourceOutDataSetID>900006</BulkSourceOutDataSetID></HistogramSource>",
         false, 900006},
        {L"fewer outputs than the inputs need",
         L"<HistogramSource><BulkSourceInIDs>1 " + id + L" </BulkSourceInIDs><BulkSourceOutIDs>1 900007 "
         L"</BulkSourceOutIDs></HistogramSource>",
         true, 0},
        {L"an odd number of FFT inputs",
         L"<FFTSource><BulkSourceInIDs>3 " + id + L" " + id + L" " + id + L" </BulkSourceInIDs><BulkSourceOutIDs>3 "
         L"900008 900009 900010 </BulkSourceOutIDs></FFTSource>",
         true, 0},
        {L"texts that are no numbers",
         L"<FFTSource><BulkSourceInIDs>two x y</BulkSourceInIDs><BulkSourceOutIDs>-5 1 2</BulkSourceOutIDs>"
         L"<BulkSourceOutDataSetID>-3</BulkSourceOutDataSetID></FFTSource>",
         false, 0},
        {L"a count past every limit",
         L"<FFTSource><BulkSourceInIDs>2147483647 " + id + L"</BulkSourceInIDs></FFTSource>", true, 0},
    };
    for (const Case& c : cases)
    {
        // A text left by an earlier case would make a case that reports nothing look as if it did.
        fDocument->ReadingErrorText.clear();
        ReadWithServer(c.element);
        GBulkSource* source = LastSource();
        ASSERT_NE(nullptr, source) << c.label;
        EXPECT_EQ(c.reported, !fDocument->ReadingErrorText.empty()) << c.label;
        if (c.reported)
        {
            EXPECT_EQ(GetStringByKey(L"IDSX_DAMAGED_BULK_SOURCE"), fDocument->ReadingErrorText) << c.label;
        }
        // The ID is kept as it was read even if it names nothing, as 900006 does, while the text
        // -3 gives 0.
        EXPECT_EQ(c.dataSetID, source->outputDataSetID) << c.label;
        // Every operation that relies on the lists survives them.
        DeliverAllPendingMessages();
        source->Message(kMsgCellsChanged, a);
        source->GetOutputIDsForInputs({a->GetID()});
        uint32_t dataSet = fRun->GetID();
        source->Message(kMsgDataSetShownChanged, &dataSet);
        // The source is only told that the column is gone. The column itself is still there and
        // must outlive the source's clearing up, as the last check of the round shows.
        source->DependentObjectDeleted(a->GetID());
        source->DependentObjectDeleted(900003);
        DeliverAllPendingMessages();
        EXPECT_TRUE(Exists(a->GetID())) << c.label;
    }
    // The same column served as input in several cases, so this shows that no damaged list led a
    // source to write into it.
    EXPECT_TRUE(SameReals(CellValues(a), {1, 2, 3}));
}
