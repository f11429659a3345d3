/*
 * Exercises one GDataSet at a time, or a pair for copying, against a live application object and
 * its data world, both set up by the fixture for each test. Columns mostly come in through
 * AddColumn, so they pass through the data set's own naming before a test looks at them. Expected
 * names are built from string table keys rather than literal spaces and separators. MakeDerived
 * attaches a stand-alone source to turn a plain column into a derived one, and Listen attaches a
 * recorder that counts the messages an object broadcasts. The fixture deletes the data world's
 * children first and the stand-alone sources after them.
 */
#include "tests/datasets/DataSetsTestSupport.h"

#include "core/sources/GCalcColumnSource.h"
#include "core/sources/GFunctionModel.h"
#include "core/sources/GSourceServer.h"

namespace
{
using DataSets = DataSetsTest;

TEST_F(DataSets, ANewDataSetStartsBlankShownAndAbleToBroadcast)
{
    // The data set lives on the stack with the data world only as its parent. As it never becomes
    // a child, the fixture's DeleteAllChildren does not delete it a second time.
    GDataSet dataSet(fWorld);
    EXPECT_EQ(dataSet.GetStdType(), kStdTypeDataSet);
    EXPECT_EQ(dataSet.GetName(), S(L"IDSX_BLANK"));
    EXPECT_TRUE(dataSet.ShowInDataBrowser);
    EXPECT_FALSE(dataSet.Latest || dataSet.FFT || dataSet.Histogram || dataSet.AutoCreated || dataSet.StoredRun ||
                 dataSet.Prediction || dataSet.VideoAnalysis || dataSet.GraphMatch);
    EXPECT_EQ(dataSet.GetBroadcastEnableCount(), 1);
    EXPECT_TRUE(dataSet.IsDataObject());
    EXPECT_EQ(fWorld->GetChildCount(), 0u) << "the data world links it, not the constructor";
}

TEST_F(DataSets, SetNameBroadcastsAlsoWhenTheNameStays)
{
    GDataSet* dataSet = AddDataSet(L"Run");
    // The recorder is attached after the data set exists, so whatever its creation broadcasts is
    // not counted and the two SetName calls give exactly 2.
    MessageRecorder* listener = Listen(dataSet);
    dataSet->SetName(L"Run");
    dataSet->SetName(L"Other");
    EXPECT_EQ(listener->Count(kMsgDataObjectNameChanged), 2u);
}

TEST_F(DataSets, UniqueChildNamesCountFromTwo)
{
    GDataSet* dataSet = AddDataSet();
    AddColumn(dataSet, L"Time");
    AddColumn(dataSet, L"Distance");
    const cppstring space = S(L"IDSX_SPACE");
    // The first argument is the wanted name, the second the name the asking object already has, or
    // empty for a new object. "Distance" is taken once, so the answer carries 2; there is no
    // "Distance 1".
    EXPECT_EQ(dataSet->MakeUniqueChildName(L"Distance", L""), L"Distance" + space + L"2");
    AddColumn(dataSet, L"Distance" + space + L"2");
    EXPECT_EQ(dataSet->MakeUniqueChildName(L"Distance", L""), L"Distance" + space + L"3");
    EXPECT_EQ(dataSet->MakeUniqueChildName(L"Distance", L"Distance"), L"Distance") << "an object keeps its own name";
    // An empty wanted name is replaced by the default name for data objects.
    EXPECT_EQ(dataSet->MakeUniqueChildName(L"", L""), S(L"IDSX_DATA_OBJECT"));
    const cppstring separated = L"a" + S(L"IDSX_SEPARATOR") + L"b" + S(L"IDSX_SEPARATOR");
    // Both separators are replaced, the trailing one too. Full column names join data set and
    // column with that separator, so a child name must not contain it.
    EXPECT_EQ(dataSet->MakeUniqueChildName(separated, L""), L"a" + S(L"IDSX_BLANK") + L"b" + S(L"IDSX_BLANK"));
}

TEST_F(DataSets, UniqueChildNamesTakeTheFirstFreeNumberPastGapsAndOddNumbers)
{
    GDataSet* dataSet = AddDataSet();
    const cppstring space = S(L"IDSX_SPACE");
    auto named = [&](const cppstring& tail) { return L"Run" + space + tail; };
    // Names the numbering must not take for its own: a leading zero, a
    // suffix, a longer root.
    const std::vector<cppstring> names = {L"Run",       named(L"2"), named(L"4"), named(L"03"),
                                          named(L"5x"), L"Runner" + space + L"3", named(L"1")};
    // NewColumn would number a taken name itself, so each column starts as "Scratch" and is then
    // renamed to the exact text. After each rename "Scratch" is free again for the next one.
    for (const cppstring& name : names)
        AddColumn(dataSet, L"Scratch")->SetName(name, false);
    struct Case
    {
        cppstring base, own, expected;
    };
    // Plain "Run", 2 and 4 are taken, so 3 is the first free number; "Runner 3" does not use it
    // up. Owning "Run 4" does not help, because 3 comes before 4. "Runner" is free as it stands,
    // although "Runner 3" exists. In the last case "Run 2" counts as a whole root, which gives
    // "Run 2 2".
    const Case cases[] = {
        {L"Run", L"", named(L"3")},
        {L"Run", named(L"4"), named(L"3")},
        {L"Run", L"Run", L"Run"},
        {L"Runner", L"", L"Runner"},
        {L"Run" + space + L"2", L"", L"Run" + space + L"2" + space + L"2"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(dataSet->MakeUniqueChildName(c.base, c.own), c.expected) << ConvertWideToUTF8(c.base);
    AddColumn(dataSet, L"Scratch")->SetName(named(L"3"), false);
    // With 3 now taken as well, the search reaches 4, which belongs to the asking object and is
    // therefore allowed.
    EXPECT_EQ(dataSet->MakeUniqueChildName(L"Run", named(L"4")), named(L"4")) << "its own name comes first";
    // An object without a name of its own has to pass 4 and gets 5, since neither "5x" nor "03"
    // counts as a number of this root.
    EXPECT_EQ(dataSet->MakeUniqueChildName(L"Run", L""), named(L"5"));
    // Many children of one name: every number up to their count is taken.
    GDataSet* many = AddDataSet(L"Many");
    // The first column stays "X" and the others become "X 2" to "X 40", so forty children leave 41
    // as the next number.
    for (int i = 0; i < 40; ++i)
        AddColumn(many, L"X");
    EXPECT_EQ(many->GetColumn(many->GetColumnIDs(true).back())->GetName(), L"X" + space + L"40");
    EXPECT_EQ(many->MakeUniqueChildName(L"X", L""), L"X" + space + L"41");
}

TEST_F(DataSets, ANewColumnOfATakenNameGetsTheNumberInItsShortNameToo)
{
    GDataSet* dataSet = AddDataSet();
    GColumn* first = AddColumn(dataSet, L"Time");
    GColumn* second = AddColumn(dataSet, L"Time");
    const cppstring suffix = S(L"IDSX_SPACE") + L"2";
    // The first "Time" shows the short name without a number, "T"; the second column must get the
    // same suffix on both names, or the two could not be told apart where short names are shown.
    EXPECT_EQ(first->GetShortName(), L"T");
    EXPECT_EQ(second->GetName(), L"Time" + suffix);
    EXPECT_EQ(second->GetShortName(), L"T" + suffix);
    EXPECT_EQ(second->GetParent(), dataSet);
    EXPECT_EQ(dataSet->GetColumnIDs(true), (std::vector<uint32_t>{first->GetID(), second->GetID()}));
}

TEST_F(DataSets, LookupsTakeTheFirstMatchInChildOrder)
{
    GDataSet* dataSet = AddDataSet();
    GColumn* time = AddColumn(dataSet, L"Time");
    // The function model sits between the two columns, so the column lookups have to step over a
    // child of another kind.
    GFunctionModel* fit = dataSet->AddNewFunctionModel(L"Linear Fit");
    GColumn* distance = AddColumn(dataSet, L"Distance");
    EXPECT_EQ(dataSet->GetColumn(time->GetID()), time);
    // The typed lookups check the kind as well as the ID: a function model's ID finds no column.
    EXPECT_EQ(dataSet->GetColumn(fit->GetID()), nullptr);
    EXPECT_EQ(dataSet->GetFunctionModel(fit->GetID()), fit);
    EXPECT_EQ(dataSet->FindColumnByName(L"Distance"), distance);
    EXPECT_EQ(dataSet->FindColumnByName(L"distance"), nullptr) << "names compare exactly";
    EXPECT_EQ(dataSet->FindFunctionModelByName(L"Linear Fit"), fit);
    // Lookups that return an ID report "not found" as 0, those that return a pointer as null, and
    // the name lookup below as an empty string.
    EXPECT_EQ(dataSet->FindColumnIDByName(L"Linear Fit"), 0u);
    EXPECT_EQ(dataSet->GetDataObjectName(fit->GetID()), L"Linear Fit");
    EXPECT_EQ(dataSet->GetDataObjectName(987654), L"");
    EXPECT_EQ(dataSet->FindColumnByNameWithUnits(distance->GetNameWithUnits()), distance);
    // A source ID of 0 means no source. Both columns and the function model lack one, hence 3.
    EXPECT_EQ(dataSet->CountDataObjectsWithSource(0), 3u);
}

TEST_F(DataSets, RoleColumnsFallBackToTheTranslatedNames)
{
    GDataSet* dataSet = AddDataSet();
    // This column plays no role and comes first, so a lookup that merely took the first column
    // would fail here.
    AddColumn(dataSet, L"Position");
    GColumn* translated = AddColumn(dataSet, S(L"IDSX_ROW_INDEX"));
    EXPECT_EQ(dataSet->GetRowIndexColumnID(), translated->GetID());
    EXPECT_EQ(dataSet->GetTimeColumnID(), 0u);
    GColumn* time = AddColumn(dataSet, L"Time");
    EXPECT_EQ(dataSet->GetTimeColumnID(), time->GetID());
    EXPECT_EQ(dataSet->GetWavelengthColumnID(), 0u);
}

// The columns are added from the lowest rank to the highest, so each new one has to displace the
// previous answer even though it comes later in child order.
TEST_F(DataSets, TheBaseColumnIsTimeThenEventsWithEntryThenTheFirst)
{
    GDataSet* dataSet = AddDataSet();
    EXPECT_EQ(dataSet->GetBaseColumnID(), 0u);
    GColumn* first = AddColumn(dataSet, L"Pressure");
    EXPECT_EQ(dataSet->GetBaseColumnID(), first->GetID());
    GColumn* events = AddColumn(dataSet, L"Volume");
    // The match tag, not the name "Volume", marks this column as the events column.
    events->matchTag = L"EWE1";
    EXPECT_EQ(dataSet->GetBaseColumnID(), events->GetID());
    GColumn* time = AddColumn(dataSet, L"Time");
    EXPECT_EQ(dataSet->GetBaseColumnID(), time->GetID());
}

TEST_F(DataSets, DerivedColumnsAreLeftOutOnRequest)
{
    GDataSet* dataSet = AddDataSet();
    GColumn* plain = AddColumn(dataSet, L"X");
    GColumn* calculated = AddColumn(dataSet, L"Y");
    GColumn* fft = AddColumn(dataSet, L"Z");
    // The columns hold no cells and their sources compute nothing; the type code of the attached
    // source alone makes them derived.
    MakeDerived(calculated, kStdTypeSourceCalcColumn, {plain->GetID()});
    MakeDerived(fft, kStdTypeSourceFFT, {plain->GetID()});
    EXPECT_EQ(dataSet->GetColumnIDs(false), (std::vector<uint32_t>{plain->GetID()}));
    EXPECT_EQ(dataSet->GetColumnIDs(true).size(), 3u);
    // The first flag asks for full names, with data set and separator in front. Derived columns
    // stay in these lists, which is why "Z" is found at index 2 below.
    const std::vector<cppstring> full = dataSet->GetColumnNames(true, false);
    ASSERT_EQ(full.size(), 3u);
    EXPECT_EQ(full[0], dataSet->GetName() + S(L"IDSX_SEPARATOR") + L"X");
    EXPECT_EQ(dataSet->GetColumnNames(false, false)[2], L"Z");
}

TEST_F(DataSets, TheLongestColumnTakesTheLaterOnTies)
{
    GDataSet* dataSet = AddDataSet();
    GColumn* a = AddColumn(dataSet, L"A", std::vector<double>(10, 1.0));
    GColumn* b = AddColumn(dataSet, L"B", std::vector<double>(10, 2.0));
    GColumn* editable = AddColumn(dataSet, L"C", std::vector<double>(20, 3.0));
    // A and B tie at 10 cells with editing off, while C has 20 but stays editable. Passing false
    // leaves editable columns out, so C wins only when true is passed.
    a->userEditable = b->userEditable = false;
    EXPECT_EQ(dataSet->GetLongestColumn(false), b);
    EXPECT_EQ(dataSet->GetLongestColumn(true), editable);
    // B becomes editable and drops out, which leaves A, now with no cells, as the sole candidate.
    // The length search must not treat zero cells as no column.
    b->userEditable = true;
    a->ClearCells(false);
    a->userEditable = false;
    EXPECT_EQ(dataSet->GetLongestColumn(false), a) << "a column without cells is returned when it is the only one";
}

TEST_F(DataSets, EmptinessAndDeletability)
{
    GDataSet* dataSet = AddDataSet();
    EXPECT_TRUE(dataSet->IsEmpty());
    EXPECT_TRUE(dataSet->IsDeletable());
    GColumn* column = AddColumn(dataSet, L"X");
    // Emptiness depends on what the cells show, not on how many there are: three blank cells
    // change nothing, one value does.
    column->AppendEmptyCells(3);
    EXPECT_TRUE(dataSet->IsEmpty()) << "cells without display text";
    column->AppendValue(2.5);
    EXPECT_FALSE(dataSet->IsEmpty());
    // The column is emptied first, so the function model is the only thing that can make the data
    // set count as filled.
    column->ClearCells(false);
    dataSet->AddNewFunctionModel(L"Fit");
    EXPECT_FALSE(dataSet->IsEmpty()) << "a function model is never empty";

    EXPECT_TRUE(dataSet->IsDeletable());
    // From here on each obstacle to deletion is set alone and taken back before the next, so every
    // check fails for its own reason and not for one left over.
    dataSet->Latest = true;
    EXPECT_FALSE(dataSet->IsDeletable()) << "the latest run";
    dataSet->Latest = false;
    column->allowUserDelete = false;
    EXPECT_FALSE(dataSet->IsDeletable());
    column->allowUserDelete = true;
    for (bool* flag : {&dataSet->FFT, &dataSet->Histogram})
    {
        *flag = true;
        EXPECT_FALSE(dataSet->IsDeletable());
        *flag = false;
    }
    dataSet->ShowInDataBrowser = false;
    EXPECT_FALSE(dataSet->IsDeletable());
}

TEST_F(DataSets, FunctionModelsGetUniqueNamesAndShortNames)
{
    GDataSet* dataSet = AddDataSet();
    GFunctionModel* fit = dataSet->AddNewFunctionModel(L"Linear Fit");
    // "Linear Fit" is shortened to "Linear", while the single word "Quadratic" further down is
    // kept whole.
    EXPECT_EQ(fit->GetShortName(), L"Linear");
    GFunctionModel* again = dataSet->AddNewFunctionModel(L"Linear Fit");
    EXPECT_EQ(again->GetName(), L"Linear Fit" + S(L"IDSX_SPACE") + L"2");
    EXPECT_EQ(dataSet->AddNewFunctionModel(L"Quadratic")->GetShortName(), L"Quadratic");
    // A new function model takes on the broadcast state of its data set, so it does not send
    // messages while the data set is held silent.
    EXPECT_EQ(fit->GetBroadcastEnableCount(), dataSet->GetBroadcastEnableCount());
}

TEST_F(DataSets, ColumnsOfTheLatestRunGetThickLines)
{
    GDataSet* latest = AddDataSet(L"Latest");
    // The flag is set before the column is added, because the line style is looked at right after
    // the column is made.
    latest->Latest = true;
    GDataSet* stored = AddDataSet(L"Stored");
    EXPECT_TRUE(AddColumn(latest, L"X")->GetThickLines());
    EXPECT_FALSE(AddColumn(stored, L"X")->GetThickLines());
}

TEST_F(DataSets, AddNewColumnSetsTheSensorColumnFields)
{
    GDataSet* dataSet = AddDataSet();
    // The last two arguments end up in isProtected and userEditable, in this order. They have
    // opposite values here, so swapping them would be noticed.
    GColumn* column = dataSet->AddNewColumn(L"Temperature", L"Tmp", L"°C", true, false);
    EXPECT_EQ(column->GetShortName(), L"Tmp");
    EXPECT_EQ(column->GetUnits(), L"°C");
    EXPECT_TRUE(column->isProtected);
    EXPECT_FALSE(column->userEditable);
}

TEST_F(DataSets, SimilarObjectsCopyPropertiesButNoCells)
{
    GDataSet* from = AddDataSet(L"From");
    GColumn* source = AddColumn(from, L"Force", {1, 2, 3});
    source->SetUnits(L"N");
    source->ppSize = 4;
    GColumn* derived = AddColumn(from, L"Work");
    MakeDerived(derived, kStdTypeSourceCalcColumn, {source->GetID()});
    GFunctionModel* fit = from->AddNewFunctionModel(L"Linear Fit");
    fit->SetShortName(L"LF");

    GDataSet* to = AddDataSet(L"To");
    // A "Force" already waits in the target, which forces the copy to be renamed to "Force 2".
    AddColumn(to, L"Force");
    // The vector is input and output: it goes in with the IDs of the originals and comes back with
    // the IDs of the new objects. Of four entries only the plain column and the function model are
    // copied, in that order.
    std::vector<uint32_t> ids = {source->GetID(), derived->GetID(), fit->GetID(), 424242};
    const uint32_t undoBefore = fBrain.Get()->GetUndoCount();
    EXPECT_EQ(to->AddNewSimilarDataObjects(&ids, true), 0);
    ASSERT_EQ(ids.size(), 2u) << "the calculated column and the unknown ID are passed over";
    // The whole call is one undo step, however many objects it adds.
    EXPECT_EQ(fBrain.Get()->GetUndoCount(), undoBefore + 1);
    EXPECT_NE(fBrain.Get()->GetUndoMenuText().find(S(L"IDSX_DRAGANDDROP")), cppstring::npos);
    GColumn* copy = to->GetColumn(ids[0]);
    ASSERT_NE(copy, nullptr);
    EXPECT_EQ(copy->GetName(), L"Force" + S(L"IDSX_SPACE") + L"2");
    EXPECT_EQ(copy->GetUnits(), L"N");
    EXPECT_EQ(copy->ppSize, 4);
    // Units and point size are copied, the three values are not.
    EXPECT_EQ(copy->GetCellCount(), 0u);
    GFunctionModel* fitCopy = to->GetFunctionModel(ids[1]);
    ASSERT_NE(fitCopy, nullptr);
    EXPECT_EQ(fitCopy->GetShortName(), L"LF");
}

TEST_F(DataSets, SimilarObjectsOfTheSameDataSetChangeNothing)
{
    GDataSet* dataSet = AddDataSet();
    GColumn* own = AddColumn(dataSet, L"X");
    GColumn* derived = AddColumn(AddDataSet(L"Other"), L"Y");
    // The two IDs are passed over for different reasons: one object already belongs to this data
    // set, the other is calculated.
    MakeDerived(derived, kStdTypeSourceCalcColumn, {});
    std::vector<uint32_t> ids = {own->GetID(), derived->GetID()};
    const uint32_t undoBefore = fBrain.Get()->GetUndoCount();
    EXPECT_EQ(dataSet->AddNewSimilarDataObjects(&ids, true), 0);
    // When nothing is copied, the vector keeps the original IDs and no undo step is recorded. A
    // caller therefore cannot tell from the return value 0 alone that new objects exist.
    EXPECT_EQ(ids, (std::vector<uint32_t>{own->GetID(), derived->GetID()}));
    EXPECT_EQ(fBrain.Get()->GetUndoCount(), undoBefore);
    EXPECT_EQ(dataSet->GetChildCount(), 1u);
    EXPECT_EQ(dataSet->AddNewSimilarDataObjects(nullptr, false), -1);
}

TEST_F(DataSets, CopyColumnsFromDataSetCanCopyTheCells)
{
    GDataSet* from = AddDataSet(L"From");
    AddColumn(from, L"A", {1, 2});
    AddColumn(from, L"B", {3});
    GDataSet* to = AddDataSet(L"To");
    // The second argument asks for the cells too. The columns differ in length, 2 and 1, so each
    // must keep its own count.
    EXPECT_TRUE(to->CopyColumnsFromDataSet(from, true));
    ASSERT_EQ(to->GetChildCount(), 2u);
    EXPECT_TRUE(SameReals(Values(to->FindColumnByName(L"A")), {1, 2}));
    EXPECT_TRUE(SameReals(Values(to->FindColumnByName(L"B")), {3}));
}

TEST_F(DataSets, DeletingRespectsTheColumnsDeleteFlag)
{
    GDataSet* dataSet = AddDataSet();
    GColumn* kept = AddColumn(dataSet, L"Sensor");
    kept->allowUserDelete = false;
    GColumn* gone = AddColumn(dataSet, L"Manual");
    MessageRecorder* listener = Listen(gone);
    // The ID is saved beforehand, because the pointer must not be used once the column is deleted.
    // The recorder belongs to the fixture and outlives it.
    const uint32_t goneID = gone->GetID();
    dataSet->DeleteDataObject(L"Sensor");
    dataSet->DeleteDataObject(L"Manual");
    dataSet->DeleteDataObject(L"Nothing");
    EXPECT_EQ(dataSet->GetColumnIDs(true), (std::vector<uint32_t>{kept->GetID()}));
    EXPECT_EQ(FindObjectByID(goneID), nullptr);
    EXPECT_EQ(listener->Count(kMsgObjectDeleted), 1u);
}

TEST_F(DataSets, ClearAllDataEmptiesEveryColumnAndForgetsItsReadout)
{
    GDataSet* dataSet = AddDataSet();
    GColumn* column = AddColumn(dataSet, L"X", {1, 2, 3});
    // The readout follows the last value, 3. Checking it first shows that the NaN below comes from
    // clearing.
    ASSERT_EQ(column->GetCachedValue(), 3.0);
    MessageRecorder* listener = Listen(column);
    dataSet->ClearAllData();
    EXPECT_EQ(column->GetCellCount(), 0u);
    // NaN never compares equal, not even to itself, so isnan is needed here.
    EXPECT_TRUE(std::isnan(column->GetCachedValue()));
    EXPECT_TRUE(column->IsChanged());
    EXPECT_EQ(listener->Count(kMsgCellsChanged), 1u);
}

TEST_F(DataSets, MoveChildToFront)
{
    GDataSet* dataSet = AddDataSet();
    GColumn* a = AddColumn(dataSet, L"A");
    GColumn* b = AddColumn(dataSet, L"B");
    dataSet->MoveChildToFront(b->GetID());
    EXPECT_EQ(dataSet->GetColumnIDs(true), (std::vector<uint32_t>{b->GetID(), a->GetID()}));
    // Moving the child that is already in front must leave the order as it is.
    dataSet->MoveChildToFront(b->GetID());
    EXPECT_EQ(dataSet->GetColumnIDs(true), (std::vector<uint32_t>{b->GetID(), a->GetID()}));
}

TEST_F(DataSets, ACalculatedColumnGetsItsSourceInTheSourceServer)
{
    GDataSet* dataSet = AddDataSet();
    AddColumn(dataSet, L"Velocity");
    // The wanted name is taken and gets a number, but the explicit short name "v2" is kept as
    // given.
    GColumn* column = dataSet->AddNewCalculatedColumn(L"Velocity", L"v2", L"m/s", L"\"Velocity\"*2");
    const cppstring suffix = S(L"IDSX_SPACE") + L"2";
    EXPECT_EQ(column->GetName(), L"Velocity" + suffix);
    EXPECT_EQ(column->GetShortName(), L"v2");
    EXPECT_EQ(column->GetUnits(), L"m/s");
    EXPECT_TRUE(column->isProtected);
    EXPECT_EQ(column->GetDataType(), kColumnDataNumeric);
    auto* source = dynamic_cast<GCalcColumnSource*>(column->GetDataSource());
    ASSERT_NE(source, nullptr);
    EXPECT_EQ(source->outputColumnID, column->GetID());
    EXPECT_EQ(source->GetEquation(), L"\"Velocity\"*2");
    // The source is a child of the source server, not of the data set, unlike those from
    // MakeDerived, which the fixture has to delete itself.
    EXPECT_EQ(source->GetParent(), fBrain.Get()->GetSourceServer());
    EXPECT_EQ(fBrain.Get()->GetSourceServer()->FindChildByID(source->GetID()), source);
    EXPECT_TRUE(column->IsCalculatedColumn());
    // Two columns exist, but only "Velocity" is left once derived ones are excluded.
    EXPECT_EQ(dataSet->GetColumnIDs(false).size(), 1u);
}
}
