// A data set's messages, its debug trace, its options record and drops onto it.
#include "tests/datasets/DataSetsTestSupport.h"

#include "core/dialogs/GDataBrowser.h"
#include "core/dialogs/GDialogs.h"
#include "core/sources/GFunctionModel.h"
#include "core/foundation/GUtils.h"

namespace
{
class DataSetMessages : public DataSetsTest
{
protected:
    // The recorder has to be in place before a test acts, because only messages sent after that
    // are recorded. The fixture keeps the plain pointer just to read them.
    DataSetMessages()
    {
        // The browser's messages go to the main-window object.
        fAppMessages = new MessageRecorder();
        fBrain.Get()->SetOwnedObjectForTesting(kStdTypeMainWindow, fAppMessages);
    }

    // The messages that reached the application object, in order, from the given ones.
    std::vector<int> AppMessagesAmong(std::initializer_list<int> wanted) const
    {
        std::vector<int> seen;
        for (const auto& r : fAppMessages->fReceived)
            if (std::find(wanted.begin(), wanted.end(), r.first) != wanted.end())
                seen.push_back(r.first);
        return seen;
    }

    MessageRecorder* fAppMessages = nullptr;
};
}   // namespace

TEST_F(DataSetMessages, NamesCommentsAndIDsByMessage)
{
    GDataSet* dataSet = AddDataSet(L"Run");
    dataSet->SetComments(L"notes");
    GColumn* column = AddColumn(dataSet, L"Time");
    cppstring text;
    EXPECT_EQ(dataSet->Message(kMsgGetDataSetName, &text), 0);
    EXPECT_EQ(text, L"Run");
    text.clear();
    EXPECT_EQ(dataSet->Message(kMsgGetDataSetName2, &text), 0);
    EXPECT_EQ(text, L"Run");
    EXPECT_EQ(dataSet->Message(kMsgDataObjectGetInfoText, &text), 0);
    EXPECT_EQ(text, L"notes");

    // The same record is used for all three lookups, so each starts with the ID left by the one
    // before. The 77 shows that the first lookup really writes, and the unknown name at the end
    // leaves the column's ID in place.
    GNamedIDRecord record;
    record.id = 77;
    record.name = L"Run";
    dataSet->Message(kMsgFindIDByName, &record);
    EXPECT_EQ(record.id, dataSet->GetID());
    record.name = L"Time";
    dataSet->Message(kMsgFindIDByName, &record);
    EXPECT_EQ(record.id, column->GetID());
    record.name = L"Nothing";
    dataSet->Message(kMsgFindIDByName, &record);
    EXPECT_EQ(record.id, column->GetID()) << "an unknown name leaves the ID";

    MessageRecorder* listener = Listen(dataSet);
    cppstring name = L"Renamed";
    EXPECT_EQ(dataSet->Message(kMsgSetDataSetName, &name), 0);
    EXPECT_EQ(dataSet->GetName(), L"Renamed");
    EXPECT_EQ(listener->Count(kMsgDataObjectNameChanged), 1u);
    // A null name is refused with -1, whereas the handled messages above return 0.
    EXPECT_EQ(dataSet->Message(kMsgSetDataSetName, nullptr), -1);
}

TEST_F(DataSetMessages, OtherMessagesReachTheChildrenUntilOneAnswers)
{
    GDataSet* dataSet = AddDataSet();
    GColumn* column = AddColumn(dataSet, L"A", {1, 2});
    EXPECT_EQ(dataSet->Message(kMsgClearColumnCells, nullptr), 0);
    EXPECT_EQ(column->GetCellCount(), 0u) << "a column's message passed down";

    // The vector works in both directions: it goes in with the ID of B in the other data set and
    // comes back with the ID of the new column in this one.
    std::vector<uint32_t> ids = {AddColumn(AddDataSet(L"Other"), L"B")->GetID()};
    EXPECT_EQ(dataSet->Message(kMsgAddSimilarDataObjects, &ids), 0);
    ASSERT_EQ(ids.size(), 1u);
    EXPECT_EQ(dataSet->GetColumn(ids[0])->GetName(), L"B");
}

TEST_F(DataSetMessages, TheDebugTraceNamesTheShownFlags)
{
    GDataSet* dataSet = AddDataSet(L"Run");
    dataSet->ShowInDataBrowser = false;
    dataSet->Histogram = dataSet->FFT = dataSet->Latest = dataSet->AutoCreated = dataSet->StoredRun = true;
    // These three flags are set although the trace does not show them; the search for Prediction
    // below must find nothing.
    dataSet->Prediction = dataSet->VideoAnalysis = dataSet->GraphMatch = true;
    AddColumn(dataSet, L"A");
    TraceCapture trace;
    EXPECT_EQ(dataSet->Message(kMsgDebugDump, nullptr), 0);
    const cppstring text = trace.Text();
    // The whole line is matched, with its indent, the order of the flags and the closing carriage
    // return, so a flag added in between also fails here.
    EXPECT_NE(text.find(L"    Run (Hidden) (Histogram) (FFT) (Latest) (AutoCreated) (StoredRun)\r"), cppstring::npos)
        << text;
    EXPECT_EQ(text.find(L"Prediction"), cppstring::npos);
    EXPECT_NE(text.find(L"ID: " + std::to_wstring(dataSet->GetChildren()[0]->GetID())), cppstring::npos)
        << "the children trace themselves";
}

// The start time is filled in only if the data set has a base column with cells and is not a
// prediction; otherwise it is the blank text. The test breaks one condition at a time and restores
// Prediction before clearing the cells, so that each blank has a single cause.
TEST_F(DataSetMessages, TheOptionsRecordDescribesTheDataSet)
{
    GDataSet* dataSet = AddDataSet(L"Run");
    dataSet->SetComments(L"c");
    dataSet->SetSourceName(L"s");
    dataSet->SetVisible(false);
    GDataSetOptions options = dataSet->GetDataSetOptions();
    EXPECT_EQ(options.name, L"Run");
    EXPECT_EQ(options.comments, L"c");
    EXPECT_EQ(options.sourceName, L"s");
    EXPECT_TRUE(options.hidden);
    EXPECT_EQ(options.dataSet, dataSet);
    EXPECT_EQ(options.startTime, S(L"IDSX_BLANK")) << "no base column";

    GColumn* time = AddColumn(dataSet, L"Time", {0});
    time->startTime = 1700000000;
    // The record is a snapshot and has to be fetched again after each change to the data set.
    options = dataSet->GetDataSetOptions();
    EXPECT_NE(options.startTime, S(L"IDSX_BLANK"));
    dataSet->Prediction = true;
    EXPECT_EQ(dataSet->GetDataSetOptions().startTime, S(L"IDSX_BLANK"));
    dataSet->Prediction = false;
    time->ClearCells(false);
    EXPECT_EQ(dataSet->GetDataSetOptions().startTime, S(L"IDSX_BLANK")) << "a base column without cells";
}

// Other is taken, so asking for that name gives the data set the same name with a 2 after it. The
// first call hands back an unchanged record, to show that the data set's own name does not count
// as a clash with itself.
TEST_F(DataSetMessages, ApplyingOptionsKeepsNamesUniqueAndAnnouncesRenames)
{
    AddDataSet(L"Other");
    GDataSet* dataSet = AddDataSet(L"Run");
    GColumn* column = AddColumn(dataSet, L"A", {1});
    MessageRecorder* setListener = Listen(dataSet);
    MessageRecorder* columnListener = Listen(column);

    dataSet->SetDataSetOptions(dataSet->GetDataSetOptions());
    EXPECT_EQ(setListener->Count(kMsgDataObjectNameChanged) + columnListener->Count(kMsgDataObjectNameChanged), 0u)
        << "an unchanged record renames nothing";
    // Sent even though nothing was renamed: broadcasting is switched back on at the end of each
    // call, whatever has changed.
    EXPECT_EQ(setListener->Count(kMsgBroadcastingEnabled), 1u);

    GDataSetOptions options = dataSet->GetDataSetOptions();
    options.name = L"Other";
    options.comments = L"new comments";
    options.sourceName = L"new source";
    options.hidden = true;
    options.startTime = L"ignored";
    dataSet->SetDataSetOptions(options);
    EXPECT_EQ(dataSet->GetName(), L"Other" + S(L"IDSX_SPACE") + L"2");
    EXPECT_EQ(dataSet->GetComments(), L"new comments");
    EXPECT_EQ(dataSet->GetSourceName(), L"new source");
    EXPECT_FALSE(dataSet->IsVisible());
    EXPECT_FALSE(column->IsVisible()) << "message 44 reached the columns";
    EXPECT_EQ(setListener->Count(kMsgDataObjectNameChanged), 0u) << "its own broadcast is suppressed";
    ASSERT_EQ(columnListener->Count(kMsgDataObjectNameChanged), 1u);
    // The column's listener hears of the rename with the data set as the sender, not the column,
    // whose own name stays the same.
    for (const auto& r : columnListener->fReceived)
    {
        if (r.first == kMsgDataObjectNameChanged)
        {
            EXPECT_EQ(r.second, dataSet);
        }
    }
}

// The dropped list also holds 555555, an ID that belongs to nothing; it is passed over and the
// drop still succeeds. Target ends with three children: its own Time, the copied Time, renamed
// with a 2, and the copied model. The whole drop counts as a single undo step.
TEST_F(DataSetMessages, DroppingADataSetCopiesItsChildrenWithoutCells)
{
    GDataSet* source = AddDataSet(L"Source");
    GColumn* time = AddColumn(source, L"Time", {1, 2, 3});
    time->SetUnits(L"s");
    source->AddNewFunctionModel(L"Linear Fit");
    GDataSet* target = AddDataSet(L"Target");
    AddColumn(target, L"Time");
    const uint32_t undoBefore = fBrain.Get()->GetUndoCount();

    EXPECT_TRUE(target->AcceptsDataKind(kDragKindDataObjects, 0));
    EXPECT_FALSE(target->AcceptsDataKind(kDragKindDataObjects + 1, 0));
    EXPECT_TRUE(target->AcceptDragData(kDragKindDataObjects, {source->GetID(), 555555}, GRealPoint()));
    const std::vector<uint32_t> ids = target->GetChildIDsOfType(0);
    ASSERT_EQ(ids.size(), 3u);
    GColumn* copy = target->GetColumn(ids[1]);
    ASSERT_NE(copy, nullptr);
    EXPECT_EQ(copy->GetName(), L"Time" + S(L"IDSX_SPACE") + L"2");
    EXPECT_EQ(copy->GetUnits(), L"s");
    EXPECT_EQ(copy->GetCellCount(), 0u);
    EXPECT_NE(target->GetFunctionModel(ids[2]), nullptr);
    EXPECT_EQ(fBrain.Get()->GetUndoCount(), undoBefore + 1);
    // The order matters: the browser's selection is stored before the new objects are announced
    // and restored only after the windows are refreshed.
    EXPECT_EQ(AppMessagesAmong({kMsgStoreBrowserSelection, kMsgNewDataObjects, kMsgRefreshWindows,
                                kMsgRestoreBrowserSelection}),
              (std::vector<int>{kMsgStoreBrowserSelection, kMsgNewDataObjects, kMsgRefreshWindows,
                                kMsgRestoreBrowserSelection}));
}

// The first drop is refused because both IDs are the data set itself or its own column, the second
// because of its kind. Neither may leave an undo step or a new child.
TEST_F(DataSetMessages, DroppingADataSetsOwnColumnsOnItselfIsRefused)
{
    GDataSet* dataSet = AddDataSet();
    GColumn* column = AddColumn(dataSet, L"A");
    const uint32_t undoBefore = fBrain.Get()->GetUndoCount();
    EXPECT_FALSE(dataSet->AcceptDragData(kDragKindDataObjects, {column->GetID(), dataSet->GetID()}, GRealPoint()));
    EXPECT_FALSE(dataSet->AcceptDragData(kDragKindDataObjects + 1, {column->GetID()}, GRealPoint()));
    EXPECT_EQ(dataSet->GetChildCount(), 1u);
    EXPECT_EQ(fBrain.Get()->GetUndoCount(), undoBefore);
    // One store message for each of the two refused drops, with no announcement or refresh after
    // them.
    EXPECT_EQ(AppMessagesAmong({kMsgStoreBrowserSelection, kMsgNewDataObjects, kMsgRefreshWindows}),
              (std::vector<int>{kMsgStoreBrowserSelection, kMsgStoreBrowserSelection}))
        << "the browser's state is fetched for every drop";
}

// The editor stands in for the user's changes. With the answer -6 the call returns false and the
// record keeps its old name; with -5 the changes reach the record. The data set itself changes
// only when SetDataSetOptions is called.
TEST_F(DataSetMessages, TheOptionsDialogHandsBackTheRecordOnlyOnOK)
{
    GDataSet* dataSet = AddDataSet(L"Run");
    SetDataSetOptionsDialogEditor([](GDataSetOptions* options) {
        options->name = L"Edited";
        options->hidden = true;
    });
    GDataSetOptions options = dataSet->GetDataSetOptions();
    {
        ScriptedDialogs dialogs({-6});
        EXPECT_FALSE(OSDataSetOptionsDialog(&options));
        ASSERT_EQ(dialogs.Shown().size(), 1u);
        EXPECT_EQ(dialogs.Shown()[0].kind, L"GDataSetOptionsDlg");
        EXPECT_EQ(dialogs.Shown()[0].title, L"Run");
    }
    EXPECT_EQ(options.name, L"Run");
    {
        ScriptedDialogs dialogs({-5});
        EXPECT_TRUE(OSDataSetOptionsDialog(&options));
    }
    // The editor is set through a free function and not held by the fixture, so it has to be
    // removed here or it would outlive this test.
    SetDataSetOptionsDialogEditor(nullptr);
    EXPECT_EQ(options.name, L"Edited");
    dataSet->SetDataSetOptions(options);
    EXPECT_EQ(dataSet->GetName(), L"Edited");
    EXPECT_FALSE(dataSet->IsVisible());
    EXPECT_FALSE(OSDataSetOptionsDialog(&options)) << "without a hook nobody answers";
}
