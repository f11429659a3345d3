/*
 * Sends messages to data sources and checks which virtual method each one reaches, with what data,
 * and what number comes back. A plain source turns a generation message into a call of
 * GenerateData, whereas a filter source answers most change messages by recomputing its output
 * from its inputs. Small subclasses count these calls, so a test can tell a message that was
 * handled from one that merely returned 0. The last part links columns into a chain through their
 * sources and walks it upstream, first without and then with a cycle.
 */
#include "tests/datasets/DataSetsTestSupport.h"

#include "core/sources/GDataSource.h"
#include "core/foundation/GTrace.h"

namespace
{
// A source that replaces only what a test asks it to, and counts the calls.
class ScriptedSource : public GDataSource
{
public:
    explicit ScriptedSource(bool configures = true) : GDataSource(kStdTypeSourceReplay, nullptr), fConfigures(configures) {}
    bool GenerateData(void* data) override
    {
        ++fGenerated;
        fGenerateData = data;
        return GDataSource::GenerateData(data);
    }
    // The scripted answer decides whether a user's generate request goes on to GenerateData.
    bool UserConfigure(void*) override { return fConfigures; }

    bool fConfigures;
    int fGenerated = 0;
    // Starts as a pointer that is not null, so a null found later proves that GenerateData was
    // called with null and not that it was never called.
    void* fGenerateData = reinterpret_cast<void*>(1);
};

// A plain filter source that also counts GenerateData.
class GeneratingFilter : public CountingFilterSource
{
public:
    using CountingFilterSource::CountingFilterSource;
    // Returns true without calling the base, so a generate message that gets here is answered with
    // 0.
    bool GenerateData(void*) override
    {
        ++fGenerated;
        return true;
    }
    int fGenerated = 0;
};

using DataSources = DataSetsTest;

TEST_F(DataSources, TheBaseAnswersTheGenerationMessagesWithItsDefaults)
{
    GDataSource source(kStdTypeSourceTextImport, nullptr);
    EXPECT_FALSE(source.IsLiveSource());
    EXPECT_FALSE(source.IsDeviceSource());
    EXPECT_FALSE(source.OSInitialize());
    EXPECT_FALSE(source.ImportFromStream(nullptr));
    // A GenerateData that reports false becomes -1, while the messages that merely stop or
    // configure answer 0 by default.
    EXPECT_EQ(source.Message(kMsgGenerateData, nullptr), -1);
    EXPECT_EQ(source.Message(kMsgStopGeneratingData, nullptr), 0);
    EXPECT_EQ(source.Message(kMsgConfigure, nullptr), 0);
    EXPECT_EQ(source.Message(kMsgUserConfigure, nullptr), 0);
    EXPECT_EQ(source.Message(kMsgUserGenerateData, nullptr), -1) << "configured, then nothing generated";
    EXPECT_EQ(source.GetStdType(), kStdTypeSourceTextImport);
}

TEST_F(DataSources, UserGenerateConfiguresFirstAndGeneratesWithoutData)
{
    ScriptedSource configures(true);
    int record = 0;
    // The caller's record is not passed on: GenerateData receives null, unlike with a direct
    // generate message.
    configures.Message(kMsgUserGenerateData, &record);
    EXPECT_EQ(configures.fGenerated, 1);
    EXPECT_EQ(configures.fGenerateData, nullptr);

    ScriptedSource refuses(false);
    // A refused configuration and a failed generation both answer -1, so the call count is needed
    // to show that generation was never tried.
    EXPECT_EQ(refuses.Message(kMsgUserGenerateData, &record), -1);
    EXPECT_EQ(refuses.fGenerated, 0);
}

TEST_F(DataSources, OtherMessagesReachTheObjectBaseWithTheirData)
{
    ScriptedSource source;
    // WriteOn takes the value behind the pointer, which shows that the data arrives at the base
    // unchanged.
    bool writeOn = false;
    EXPECT_EQ(source.Message(kMsgSetWriteOn, &writeOn), 0);
    EXPECT_FALSE(source.WriteOn);
    // The test makes no object with this ID; the source just records it as a listener.
    uint32_t listener = 4242;
    source.Message(kMsgAddBroadcastTo, &listener);
    EXPECT_TRUE(source.IsBroadcastingTo(4242));
}

TEST_F(DataSources, TheCreationTimeIsTheClockAtConstruction)
{
    // The clock must be fixed before the sources are built, since the time is read in the
    // constructor. Otherwise two sources built across a second's boundary could differ.
    ScopedClock clock(1700000000);
    GDataSource first(kStdTypeSourceTextImport, nullptr);
    GDataSource second(kStdTypeSourceTextImport, nullptr);
    EXPECT_EQ(first.GetCreationTime(), 1700000000);
    EXPECT_EQ(first.GetCreationTime(), second.GetCreationTime());
}

using FilterSources = DataSetsTest;

TEST_F(FilterSources, ChangeMessagesRecomputeWithoutGenerating)
{
    GeneratingFilter source(kStdTypeSourceCalcColumn, {});
    int n = 0;
    // kMsgGenerateData is in this list on purpose: for a filter source it means recompute, and
    // GenerateData is not called.
    for (int message : {kMsgRecompute, kMsgRunStored, kMsgCellsChanged, kMsgDocumentSettingsApplied,
                        kMsgGenerateData, kMsgRecomputeAfterRead})
    {
        int data = 0;
        EXPECT_EQ(source.Message(message, &data), 0) << message;
        // The expected count grows by one per message, so a message that recomputes twice fails
        // just like one that is ignored.
        EXPECT_EQ(source.fRecomputes, ++n) << message;
        // The message's data is not handed on as the trigger, although a valid pointer was sent.
        EXPECT_EQ(source.fLastTrigger, nullptr) << message;
    }
    EXPECT_EQ(source.fGenerated, 0);
    // The generation operations of the base are still reached.
    EXPECT_EQ(source.Message(kMsgUserGenerateData, nullptr), 0);
    EXPECT_EQ(source.fGenerated, 1);
    EXPECT_EQ(source.Message(kMsgStopGeneratingData, nullptr), 0);
}

TEST_F(FilterSources, AppendedRowsRecomputeEverythingUnlessTheDataIsMissing)
{
    CountingFilterSource source(kStdTypeSourceCalcColumn, {});
    // Without a record the message is still answered with 0, but nothing is recomputed.
    EXPECT_EQ(source.Message(kMsgRowsAppended, nullptr), 0);
    EXPECT_EQ(source.fRecomputes, 0);
    AppendedRowsRecord range;
    // The source has no inputs, so column 7 is not one of them. It recomputes all the same: the
    // record is not checked against the input list.
    range.columnID = 7;
    range.firstRow = 2;
    range.lastRow = 4;
    range.appendedOnly = 1;
    EXPECT_EQ(source.Message(kMsgRowsAppended, &range), 0);
    EXPECT_EQ(source.fRecomputes, 1);
}

TEST_F(FilterSources, ListsOfInputsAndOutputsAndDeletedObjects)
{
    CountingFilterSource source(kStdTypeSourceCalcColumn, {5, 6});
    source.fOutputs = {9};
    // A null list is the one failure here, because there is nowhere to put the answer.
    EXPECT_EQ(source.Message(kMsgGetInputIDs, nullptr), -1);
    EXPECT_EQ(source.Message(kMsgGetOutputIDs, nullptr), -1);
    // The list starts filled to show that the answer replaces its content and is not appended: 1,
    // 2, 3 becomes 5, 6 and then 9.
    std::vector<uint32_t> ids = {1, 2, 3};
    EXPECT_EQ(source.Message(kMsgGetInputIDs, &ids), 0);
    EXPECT_EQ(ids, (std::vector<uint32_t>{5, 6}));
    EXPECT_EQ(source.Message(kMsgGetOutputIDs, &ids), 0);
    EXPECT_EQ(ids, (std::vector<uint32_t>{9}));

    EXPECT_EQ(source.Message(kMsgObjectDeleted, nullptr), 0);
    EXPECT_TRUE(source.fDeleted.empty());
    uint32_t deleted = 6;
    EXPECT_EQ(source.Message(kMsgObjectDeleted, &deleted), 0);
    EXPECT_EQ(source.fDeleted, (std::vector<uint32_t>{6}));
}

TEST_F(FilterSources, TheDebugDumpListsInputsAndOutputs)
{
    CountingFilterSource source(kStdTypeSourceCalcColumn, {12, 11});
    source.fOutputs = {30};
    TraceCapture capture;
    source.Message(kMsgDebugDump, nullptr);
    // Each list is written as its count followed by the IDs in their stored order, so 12 stays
    // before 11. The spaces are part of the expected text.
    EXPECT_NE(capture.Text().find(L"    InputIDs: 2 12 11     OutputIDs: 1 30 "), cppstring::npos) << capture.Text();
}

// Columns A, B, C of one data set: B computed from A, C from B (and A).
class SourceChain : public DataSetsTest
{
protected:
    SourceChain()
    {
        GDataSet* dataSet = AddDataSet();
        fA = AddColumn(dataSet, L"A");
        fB = AddColumn(dataSet, L"B");
        fC = AddColumn(dataSet, L"C");
        fSourceB = MakeDerived(fB, kStdTypeSourceCalcColumn, {fA->GetID()});
        // C reads A both directly and through B, which gives the walks a column they meet twice.
        // No column has the ID 999999.
        fSourceC = MakeDerived(fC, kStdTypeSourceCalcColumn, {fB->GetID(), 999999, fA->GetID()});
    }
    GColumn* fA;
    GColumn* fB;
    GColumn* fC;
    CountingFilterSource* fSourceB;
    CountingFilterSource* fSourceC;
};

TEST_F(SourceChain, UpstreamColumnsComeDepthFirstEachOnce)
{
    std::vector<uint32_t> ids;
    fSourceC->CollectUpstreamColumnIDs(ids);
    // B comes first, then its input A. The unknown ID adds nothing, and the direct link to A finds
    // it already listed.
    EXPECT_EQ(ids, (std::vector<uint32_t>{fB->GetID(), fA->GetID()})) << "the unknown ID is passed over";
    EXPECT_EQ(GetFilterSourceOfColumn(fC->GetID()), fSourceC);
    EXPECT_EQ(GetFilterSourceOfColumn(fA->GetID()), nullptr);
}

// The answer is false as soon as the walk upstream from the source reaches one of the given IDs. C
// reads B and A, so either one fails, while C itself is not upstream of C and passes.
TEST_F(SourceChain, ACircularDefinitionIsFound)
{
    EXPECT_FALSE(fSourceC->IsFreeOfCircularInputs({fA->GetID()}));
    EXPECT_FALSE(fSourceC->IsFreeOfCircularInputs({fB->GetID()}));
    EXPECT_TRUE(fSourceC->IsFreeOfCircularInputs({fC->GetID()}));
    EXPECT_TRUE(fSourceB->IsFreeOfCircularInputs({123456}));
}

TEST_F(SourceChain, ACycleReadFromADocumentEndsBothWalks)
{
    // A is now computed from C: A -> B -> C -> A.
    MakeDerived(fA, kStdTypeSourceCalcColumn, {fC->GetID()});
    std::vector<uint32_t> ids;
    fSourceC->CollectUpstreamColumnIDs(ids);
    // The walk goes B, A, C and then meets B again, where it stops. C is now listed among its own
    // upstream columns.
    EXPECT_EQ(ids, (std::vector<uint32_t>{fB->GetID(), fA->GetID(), fC->GetID()}));
    EXPECT_FALSE(fSourceC->IsFreeOfCircularInputs({fC->GetID()}));
    // With no match to end it early, this search must notice by itself that it has gone round the
    // cycle.
    EXPECT_TRUE(fSourceC->IsFreeOfCircularInputs({777777}));
}
}
