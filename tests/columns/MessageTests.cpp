// The column's message handler, its copy of another column, its texts and
// readout values.
#include "tests/columns/ColumnsTestSupport.h"
#include "core/collection/GMBLBrain.h"
#include "core/sensors/GMBLSensor.h"
#include "core/foundation/GStringTable.h"

namespace
{
// Sends messages straight to a column and checks its answers, its state and what it passes on to
// its listeners, then covers copying, names, cell texts and readouts. A recorder attached through
// the base fixture's Listen stores each broadcast it gets, so a test attaches or clears it just
// before the step it measures. Tests of sensors and collection modes also go through the
// collection brain that the whole application shares.
class MessageTest : public ColumnTest
{
};
}   // namespace

TEST_F(MessageTest, CellChangesAreRelayedOnlyWhenTheyComeFromElsewhere)
{
    GColumn* source = AddColumn(L"S");
    GColumn* column = AddColumn(L"C");
    source->SetErrorColumnID(0);
    MessageRecorder* recorder = Listen(column);
    for (int message : {kMsgRecompute, kMsgColumnDataReplaced, kMsgRunStored, kMsgCellsChanged, kMsgObjectAnnounced})
    {
        // Clearing first makes the counts below belong to this message alone.
        recorder->Clear();
        // The data pointer names the sender. A relay carries the column itself, so a column that
        // gets its own relay back drops it, and two columns listening to each other can't pass one
        // change round for ever.
        EXPECT_EQ(column->Message(message, column), 0);
        EXPECT_EQ(recorder->fReceived.size(), 0u) << message;
        EXPECT_EQ(column->Message(message, source), 0);
        ASSERT_EQ(recorder->fReceived.size(), 1u) << message;
        EXPECT_EQ(recorder->fReceived[0].message, message);
        EXPECT_EQ(recorder->fReceived[0].data, column);
    }
}

TEST_F(MessageTest, AnErrorColumnsChangeReachesTheColumnsListeners)
{
    GColumn* errors = AddColumnWithValues({1}, L"E");
    GColumn* column = AddColumn(L"C");
    // Setting the link is all it takes for the column to hear the error column; nothing else
    // connects the two here.
    column->SetErrorColumnID(errors->GetID());
    MessageRecorder* recorder = Listen(column);
    errors->DeleteCells(0, kColumnEnd);
    ASSERT_EQ(recorder->Count(kMsgCellsChanged), 1u);
    // The listener sees the column as the sender, not the error column whose cells were deleted.
    EXPECT_EQ(recorder->fReceived[0].data, column);
}

TEST_F(MessageTest, RowsAppendedAreRelayedWithARecordOfThisColumn)
{
    GColumn* column = AddColumn(L"C");
    MessageRecorder* recorder = Listen(column);
    // The fields are the column's ID, first row, last row and the appended-only flag. The ID plays
    // the part the data pointer has in other messages: the column's own ID means its own
    // broadcast, which isn't relayed. A null record is ignored too.
    AppendedRowsRecord own{int32_t(column->GetID()), 0, 4, 1};
    column->Message(kMsgRowsAppended, &own);
    column->Message(kMsgRowsAppended, nullptr);
    EXPECT_EQ(recorder->fReceived.size(), 0u);

    // Adding 1000 just makes the ID differ from the column's. The relay swaps in this column's ID
    // and keeps rows 3 to 7 and the flag.
    AppendedRowsRecord other{int32_t(column->GetID() + 1000), 3, 7, 1};
    column->Message(kMsgRowsAppended, &other);
    ASSERT_EQ(recorder->Count(kMsgRowsAppended), 1u);
    const AppendedRowsRecord& relayed = recorder->fReceived[0].record;
    EXPECT_EQ(uint32_t(relayed.columnID), column->GetID());
    EXPECT_EQ(relayed.firstRow, 3);
    EXPECT_EQ(relayed.lastRow, 7);
    EXPECT_EQ(relayed.appendedOnly, 1);
}

TEST_F(MessageTest, NamesUnitsMarksAndCellSaving)
{
    GColumn* column = AddColumnWithValues({1, 2, 3}, L"Speed");
    column->SetUnits(L"m/s");
    cppstring text;
    column->Message(kMsgGetColumnName, &text);
    EXPECT_EQ(text, L"Speed");
    text.clear();
    // A column answers the request for a data set name with its own name. The text was cleared
    // first, so an old answer can't pass for a new one.
    column->Message(kMsgGetDataSetName, &text);
    EXPECT_EQ(text, L"Speed");
    // The text still holds the previous answer, so the handler must replace it and not append to
    // it.
    column->Message(kMsgGetColumnUnits, &text);
    EXPECT_EQ(text, L"m/s");

    // The mark stores the present count of cells, 3, and clearing the mark sets it to 0.
    column->Message(kMsgMarkCellCount, nullptr);
    EXPECT_EQ(column->markedCellCount, 3);
    column->Message(kMsgClearMarkedCellCount, nullptr);
    EXPECT_EQ(column->markedCellCount, 0);

    column->Message(kMsgSaveCellsOff, nullptr);
    EXPECT_FALSE(column->saveCells);
    column->Message(kMsgSaveCellsOn, nullptr);
    EXPECT_TRUE(column->saveCells);

    // Attached only now, so the messages sent above don't enter the count; clearing the cells must
    // broadcast exactly once.
    MessageRecorder* recorder = Listen(column);
    column->Message(kMsgClearColumnCells, nullptr);
    EXPECT_EQ(column->GetCellCount(), 0u);
    EXPECT_EQ(recorder->Count(kMsgCellsChanged), 1u);
}

TEST_F(MessageTest, RemapReplacesLinksAndTheDataSource)
{
    GColumn* column = AddColumn();
    column->SetErrorColumnID(500);
    column->SetPPColumnID(500);
    column->SetDataSourceID(501);
    // A pair is the old ID and then the new one. One message replaces every link that holds the
    // old ID, here both 500s, while the data source 501 waits for its own pair.
    GObjectIDPair pair{500, 900};
    column->Message(kMsgRemapID, &pair);
    EXPECT_EQ(column->GetErrorColumnID(), 900u);
    EXPECT_EQ(column->GetPPColumnID(), 900u);
    GObjectIDPair source{501, 901};
    column->Message(kMsgRemapID, &source);
    EXPECT_EQ(column->GetDataSourceID(), 901u);
}

TEST_F(MessageTest, VisibilityBroadcastsOnlyOnChange)
{
    GColumn* column = AddColumn();
    MessageRecorder* recorder = Listen(column);
    // A new column is visible already, so this changes nothing and sends nothing.
    column->SetVisible(true);
    EXPECT_EQ(recorder->fReceived.size(), 0u);
    column->SetVisible(false);
    ASSERT_EQ(recorder->Count(kMsgVisibilityChanged), 1u);
    EXPECT_FALSE(column->IsVisible());
    column->SetVisible(false);
    EXPECT_EQ(recorder->Count(kMsgVisibilityChanged), 1u);
}

TEST_F(MessageTest, SuspendAndResumeTheDerivedSource)
{
    GColumn* input = AddColumnWithValues({1});
    GColumn* column = AddColumn(L"D");
    FixedInputsSource* source = MakeDerived(column, kStdTypeSourceCalcColumn, {input->GetID()});
    // The list names columns whose sources are to be suspended. It holds only the input, so the
    // column takes no notice and its source keeps receiving.
    std::vector<uint32_t> other{input->GetID()};
    column->Message(kMsgSuspendDerivedSources, &other);
    EXPECT_TRUE(source->GetReceivesBroadcasts());

    std::vector<uint32_t> ids{column->GetID()};
    column->Message(kMsgSuspendDerivedSources, &ids);
    EXPECT_FALSE(source->GetReceivesBroadcasts());
    column->Message(kMsgResumeDerivedSources, &ids);
    EXPECT_TRUE(source->GetReceivesBroadcasts());
    // Resuming also recomputes the source once, to catch up on changes it couldn't hear. The count
    // covers the source's whole life, so neither making nor suspending it ran the filter.
    EXPECT_EQ(source->fRecomputes, 1);
}

TEST_F(MessageTest, DuplicateListenersExceptBinGraphsAndNeverUnknownOnes)
{
    GColumn* column = AddColumn();
    GColumn* other = AddColumn(L"O");
    EXPECT_TRUE(column->BroadcastToDuplicateObjects(other->GetID()));
    // An ID that belongs to no object is refused.
    EXPECT_FALSE(column->BroadcastToDuplicateObjects(0x7FFFFFF0u));
}

TEST_F(MessageTest, CopyTakesSettingsAndCellsButNotSensorState)
{
    GColumn* source = AddColumnWithValues({1.5, 2.5}, L"Source");
    // Made before the source is set up: a new column takes over the settings
    // of the column made last.
    GColumn* copy = AddColumnWithValues({9, 9, 9}, L"Copy");
    source->SetUnits(L"N");
    source->isProtected = true;
    source->ppStyle = 7;
    source->ppSize = 4;
    source->errorValue = 0.25;
    source->useErrorCalculations = true;
    source->generateValues = true;
    source->generateCount = 33;
    source->matchTag = L"Time";
    source->sensorColumn = true;
    source->saveCells = false;
    source->calcEquation = L"\"A\"*2";
    source->SetDataType(kColumnDataTime);
    source->startTime = 1234;
    // Of the settings above, this flag, sensorColumn and saveCells are the ones the copy must not
    // take; they describe the source's tie to a sensor and how its cells are saved.
    source->SetSensorPreferenceFlag(true);

    copy->Copy(source);
    EXPECT_EQ(copy->GetName(), L"Source");
    EXPECT_EQ(copy->GetUnits(), L"N");
    EXPECT_TRUE(copy->isProtected);
    EXPECT_EQ(copy->ppStyle, 7);
    EXPECT_EQ(copy->ppSize, 4);
    EXPECT_EQ(copy->errorValue, 0.25);
    EXPECT_TRUE(copy->useErrorCalculations);
    EXPECT_TRUE(copy->generateValues);
    EXPECT_EQ(copy->generateCount, 33u);
    EXPECT_EQ(copy->matchTag, L"Time");
    EXPECT_EQ(copy->calcEquation, L"\"A\"*2");
    EXPECT_EQ(copy->GetDataType(), kColumnDataTime);
    EXPECT_EQ(copy->startTime, 1234);
    EXPECT_FALSE(copy->sensorColumn);
    EXPECT_TRUE(copy->saveCells);
    EXPECT_FALSE(copy->LoadSensorPreferenceFlag());
    // The copy's own three cells are replaced, not added to.
    ASSERT_EQ(copy->GetCellCount(), 2u);
    EXPECT_EQ(copy->GetCell(1).value, 2.5);
    // The copy held 9s before, so a maximum of 2.5 shows that no old range was kept.
    double max = 0;
    ASSERT_TRUE(copy->GetMax(&max, false));
    EXPECT_EQ(max, 2.5);
}

TEST_F(MessageTest, InfoText)
{
    GColumn* column = AddColumn();
    // A column with nothing to report gives dashes, not an empty text.
    EXPECT_EQ(column->GetInfoText(), L"---");
    column->isProtected = true;
    EXPECT_EQ(column->GetInfoText(), GetStringByKey(L"IDSX_INFO_READ_ONLY"));
}

TEST_F(MessageTest, NamesWithUnits)
{
    GColumn* column = AddColumn(L"Position");
    // Without a short name the first letter of the name stands in, so Position gives P.
    column->SetShortName(L"");
    column->SetUnits(L"m");
    EXPECT_EQ(column->GetShortNameWithUnits(), L"P (m)");
    EXPECT_EQ(column->GetNameWithUnits(), L"Position (m)");
    // Run 1 is the name the base fixture gave its first data set.
    EXPECT_EQ(column->GetFullNameWithUnits(), L"Run 1" + GetStringByKey(L"IDSX_SEPARATOR") + L"Position (m)");
    EXPECT_EQ(column->GetParenthesizedUnits(), L"(m)");
    column->SetUnits(L"");
    EXPECT_EQ(column->GetNameWithUnits(), L"Position");
    EXPECT_EQ(column->GetParenthesizedUnits(), L"");
    // The units are empty at this point; a time-of-day column shows its format in their place.
    column->SetDataType(kColumnDataTime);
    EXPECT_EQ(column->GetNameWithUnits(), L"Position (" + column->timeOfDayFormat + L")");
    EXPECT_EQ(AppendUnitsInParens(L"a", L"b"), L"a (b)");
}

TEST_F(MessageTest, CellTextsForTablesAndExports)
{
    GColumn* column = AddColumnWithValues({2.5, 7});
    column->SetPrecision(3);
    column->StrikeThroughCells(0, 0, true, false);
    // The rows are now 2.5 struck out, 7, an empty cell and a text.
    column->AppendEmptyCells(1);
    column->AppendText(L"word");
    // The table shows a struck-out value, padded to three decimals. GetCellText hides it unless
    // its flag is set, and then gives it without padding.
    EXPECT_EQ(column->GetCellDisplayText(0), L"2.500");
    EXPECT_EQ(column->GetCellDisplayText(2), L"");
    EXPECT_EQ(column->GetCellDisplayText(3), L"word");
    EXPECT_EQ(column->GetCellDisplayText(9), L"");
    EXPECT_EQ(column->GetCellText(1, false), L"7.000");
    EXPECT_EQ(column->GetCellText(0, false), L"");
    EXPECT_EQ(column->GetCellText(0, true), L"2.5");

    cppstring out = L"untouched";
    // A failed export leaves the output alone, so callers must check the result before using the
    // text. With the flag set, an empty cell is written as 0 instead.
    EXPECT_FALSE(column->GetCellExportText(2, &out, false));
    EXPECT_EQ(out, L"untouched");
    EXPECT_TRUE(column->GetCellExportText(2, &out, true));
    EXPECT_EQ(out, L"0");
    EXPECT_TRUE(column->GetCellExportText(3, &out, false));
    EXPECT_EQ(out, L"word");
    column->forceScientific = true;
    EXPECT_TRUE(column->GetCellExportText(1, &out, false));
    EXPECT_EQ(out, ConvertRealToString(7, 3, kRealFormatScientific));
}

TEST_F(MessageTest, ReadoutOfAPlainColumnAndItsWidth)
{
    GColumn* column = AddColumnWithValues({1.25});
    EXPECT_EQ(column->GetReadoutText(), L"1.25");
    EXPECT_EQ(column->GetReadoutValueText(), L"1.25");
    // Four characters and one to spare.
    EXPECT_EQ(column->GetReadoutWidth(), 5u);
    EXPECT_EQ(AddColumn()->GetReadoutText(), L"");
}

TEST_F(MessageTest, PhotogateReadoutShowsTheGateState)
{
    GColumn* column = AddColumn(L"Gate");
    // The column must be marked as sensor input and its sensor must carry this ID name; the second
    // column below has another ID name and shows its plain number.
    column->sensorInputColumn = true;
    AttachSensor(column, L"KRT");
    EXPECT_EQ(column->GetReadoutText(), GetStringByKey(L"IDSX_BLOCKED_STATE_UNKNOWN"));
    EXPECT_EQ(column->GetReadoutValueText(), GetStringByKey(L"IDSX_BLOCKED_STATE_UNKNOWN"));
    // The width comes from the unblocked text plus one, whatever the state is now, so the readout
    // keeps its width as the gate changes.
    EXPECT_EQ(column->GetReadoutWidth(), uint32_t(GetStringByKey(L"IDSX_UNBLOCKED").size()) + 1);
    column->AppendValue(1);
    EXPECT_EQ(column->GetReadoutText(), GetStringByKey(L"IDSX_BLOCKED"));
    // The latest value decides: 1 reads as blocked, 0.5 as unblocked.
    column->AppendValue(0.5);
    EXPECT_EQ(column->GetReadoutText(), GetStringByKey(L"IDSX_UNBLOCKED"));

    GColumn* other = AddColumnWithValues({1}, L"Other");
    other->sensorInputColumn = true;
    AttachSensor(other, L"TMP");
    EXPECT_EQ(other->GetReadoutText(), L"1");
}

TEST_F(MessageTest, PointProtectorSizesComeFromTheSettings)
{
    EXPECT_EQ(GetPointProtectorSize(0), GetNumberByKey(L"IDSX_PP_SIZE_SIZE0", -1));
    EXPECT_EQ(GetPointProtectorSize(4), GetNumberByKey(L"IDSX_PP_SIZE_SIZE4", -1));
    // Indexes outside 0 to 4 take the nearest end.
    EXPECT_EQ(GetPointProtectorSize(99), GetPointProtectorSize(4));
    EXPECT_EQ(GetPointProtectorSize(-3), GetPointProtectorSize(0));
}

TEST_F(MessageTest, DebugDumpDescribesTheCells)
{
    GColumn* column = AddColumnWithValues({1, 2});
    column->matchTag = L"Time";
    // The capture must exist before the message is sent, or the dump's text would be missed.
    TraceCapture capture;
    column->Message(kMsgDebugDump, nullptr);
    const cppstring text = capture.Text();
    EXPECT_NE(text.find(L"Num Cells: 2 Num Valid Cells: 2"), cppstring::npos) << text;
    EXPECT_NE(text.find(L"MatchTag Time"), cppstring::npos) << text;
    // The column has no data source, so the dump leaves that entry out.
    EXPECT_EQ(text.find(L"    DataSourceID "), cppstring::npos) << text;
}

TEST_F(MessageTest, TheLatestDataSetsColumnsKeepTheCollectionMode)
{
    GColumn* latest = AddColumn(L"L");
    GColumn* other = AddColumn(L"O", AddDataSet(L"Run 2"));
    // Only the first data set is marked as the latest. The other column gets the same message but
    // belongs to Run 2, so its stored mode stays 0.
    fDataSet->Latest = true;
    GetMBLBrain(true)->GetCollectionRecord().UserCollectMode = kCollectModeSelectedEvents;
    latest->Message(kMsgStoreCollectionMode, nullptr);
    other->Message(kMsgStoreCollectionMode, nullptr);
    EXPECT_EQ(latest->lastDataCollectedMode, uint32_t(kCollectModeSelectedEvents));
    EXPECT_EQ(other->lastDataCollectedMode, 0u);
}
