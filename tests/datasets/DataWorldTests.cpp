/*
 * Covers the data world as the owner of all data sets: naming, creation, lookups by name or ID,
 * filtered ID lists, clean-up of empty data sets and the passing on of messages. Data sets are
 * added in a known order and the expected lists rely on it, since results follow child order with
 * a data set ahead of its own children. Several tests place near misses beside the wanted object,
 * such as a hidden data set or an unknown ID, to pin down what each query leaves out.
 */
#include "tests/datasets/DataSetsTestSupport.h"

#include "core/sources/GFunctionModel.h"
#include "core/resources/GXColor.h"

namespace
{
using DataWorld = DataSetsTest;

TEST_F(DataWorld, TheApplicationObjectOwnsTheDataWorldAsObjectSix)
{
    ASSERT_NE(fWorld, nullptr);
    // The data world and the source server have fixed IDs, 6 and 13, so FindObjectByID(6) reaches
    // the data world without a pointer to it.
    EXPECT_EQ(fWorld->GetID(), 6u);
    EXPECT_EQ(FindObjectByID(6), fWorld);
    EXPECT_EQ(GetRequiredAccessToDataWorld(), fWorld);
    EXPECT_EQ(fWorld->GetParent(), fBrain.Get());
    EXPECT_EQ(fWorld->GetBroadcastEnableCount(), 1);
    EXPECT_EQ(fBrain.Get()->GetSourceServer()->GetID(), 13u);
}

TEST_F(DataWorld, UniqueDataSetNames)
{
    EXPECT_EQ(fWorld->GetUniqueDataSetName(L""), S(L"IDSX_DATA_SET"));
    const cppstring space = S(L"IDSX_SPACE");
    AddDataSet(L"Run");
    AddDataSet(L"Run" + space + L"2");
    EXPECT_EQ(fWorld->GetUniqueDataSetName(L"Run"), L"Run" + space + L"3");
    EXPECT_EQ(fWorld->GetUniqueDataSetName(L"Free"), L"Free");
    // Adding a data set runs through the same numbering as asking for a name: "Run" and "Run 2"
    // exist, so it becomes "Run 3".
    GDataSet* third = AddDataSet(L"Run");
    EXPECT_EQ(third->GetName(), L"Run" + space + L"3");
    EXPECT_EQ(fWorld->GetUniqueDataSetName(L"A" + S(L"IDSX_SEPARATOR") + L"B"), L"A" + S(L"IDSX_BLANK") + L"B");
}

TEST_F(DataWorld, CreateDataObjectMakesTheThreeKinds)
{
    GDataSet* dataSet = AddDataSet();
    // CreateDataObject sets the parent but leaves ownership to the caller. The unique pointers
    // delete the three objects at the end of the test body, before the fixture empties the data
    // world.
    std::unique_ptr<GStdObject> set(fWorld->CreateDataObject(kStdTypeDataSet, fWorld));
    std::unique_ptr<GStdObject> column(fWorld->CreateDataObject(kStdTypeDataColumn, dataSet));
    std::unique_ptr<GStdObject> model(fWorld->CreateDataObject(kStdTypeFunctionModel, dataSet));
    EXPECT_NE(dynamic_cast<GDataSet*>(set.get()), nullptr);
    EXPECT_NE(dynamic_cast<GColumn*>(column.get()), nullptr);
    EXPECT_NE(dynamic_cast<GFunctionModel*>(model.get()), nullptr);
    EXPECT_EQ(column->GetParent(), dataSet);
    // A type that is no data object gives null instead of an object.
    EXPECT_EQ(fWorld->CreateDataObject(kStdTypePage, dataSet), nullptr);
}

TEST_F(DataWorld, DataSetLookups)
{
    GDataSet* a = AddDataSet(L"A");
    GDataSet* b = AddDataSet(L"B");
    EXPECT_EQ(fWorld->GetDataSet(L"B"), b);
    EXPECT_EQ(fWorld->GetDataSetID(L"C"), 0u);
    EXPECT_EQ(fWorld->GetDataSetByID(a->GetID()), a);
    // The index counts from 0, so a missing data set must be -1, whereas missing IDs are reported
    // as 0.
    EXPECT_EQ(fWorld->GetDataSetIndex(b->GetID()), 1);
    EXPECT_EQ(fWorld->GetDataSetIndex(12345), -1);
    EXPECT_EQ(fWorld->GetLatestDataSetID(), 0u);
    b->Latest = true;
    EXPECT_EQ(fWorld->GetLatestDataSetID(), b->GetID());
    GColumn* column = AddColumn(a, L"X");
    EXPECT_EQ(fWorld->GetDataSetByID(column->GetID()), nullptr) << "a column is no data set";
}

TEST_F(DataWorld, ShownVisibleAndExposedDataSets)
{
    GDataSet* regular = AddDataSet(L"Regular");
    GDataSet* fft = AddDataSet(L"FFT");
    fft->FFT = true;
    GDataSet* hidden = AddDataSet(L"Hidden");
    hidden->ShowInDataBrowser = false;
    GDataSet* histogram = AddDataSet(L"Histogram");
    histogram->Histogram = true;
    GColumn* column = AddColumn(regular, L"X");
    GColumn* bins = AddColumn(histogram, L"Bins");
    // Three filters of different width: visible leaves out FFT, histogram and hidden data sets;
    // shown counts all but the hidden one, hence 3; exposed starts from the regular one and takes
    // in the special ones on request.
    EXPECT_EQ(fWorld->GetVisibleDataSetIDs(), (std::vector<uint32_t>{regular->GetID()}));
    EXPECT_EQ(fWorld->GetNumShownDataSets(), 3u);
    EXPECT_EQ(fWorld->GetExposedDeepChildIDVector(false, false),
              (std::vector<uint32_t>{regular->GetID(), column->GetID()}));
    // With both flags set the FFT and histogram data sets join in child order, each followed by
    // its columns. The hidden one stays out even then.
    EXPECT_EQ(fWorld->GetExposedDeepChildIDVector(true, true),
              (std::vector<uint32_t>{regular->GetID(), column->GetID(), fft->GetID(), histogram->GetID(),
                                     bins->GetID()}));
}

TEST_F(DataWorld, DataObjectLookupsByName)
{
    GDataSet* a = AddDataSet(L"A");
    GDataSet* b = AddDataSet(L"B");
    AddColumn(a, L"Time");
    GColumn* distance = AddColumn(b, L"Distance");
    GColumn* bTime = AddColumn(b, L"Time");
    EXPECT_EQ(fWorld->GetDataObject(L"B", L"Distance"), distance);
    EXPECT_EQ(fWorld->GetDataObject(L"A", L"Distance"), nullptr) << "a named data set is the only one searched";
    // An unknown data set name does not fail the lookup but widens it to all data sets, unlike the
    // known name "A" above.
    EXPECT_EQ(fWorld->GetDataObject(L"None", L"Distance"), distance);
    EXPECT_EQ(fWorld->GetColumnByName(L"B", L"Time"), bTime);
    EXPECT_EQ(fWorld->FindColumnsByName(L"Time").size(), 2u);
    EXPECT_TRUE(fWorld->ColumnNameExists(L"Distance"));
    EXPECT_FALSE(fWorld->ColumnNameExists(L"Velocity"));
    EXPECT_EQ(fWorld->GetParentDataSet(distance->GetID()), b);
    EXPECT_TRUE(fWorld->ParentDataSetHasColumn(distance->GetID(), L"Time"));
    EXPECT_EQ(fWorld->GetDataObjectInDataSet(a->GetID(), L"Time")->GetParent(), a);
    EXPECT_EQ(fWorld->GetColumnIDsNamed(L"Time").size(), 2u);
    EXPECT_EQ(fWorld->GetColumnIDsWithNameAndUnits(L"Distance", distance->GetUnits()),
              (std::vector<uint32_t>{distance->GetID()}));
    EXPECT_EQ(fWorld->GetDataSetsWithNamedChild(distance->GetNameWithUnits()), (std::vector<uint32_t>{b->GetID()}));
    // Once a data set holds a match, all its columns are listed, so B's "Time" appears although
    // only "Distance" was asked for. A has no match and is absent.
    EXPECT_EQ(fWorld->GetDataSetsAndChildrenWithNamedChild(distance->GetNameWithUnits()),
              (std::vector<uint32_t>{b->GetID(), distance->GetID(), bTime->GetID()}));
    EXPECT_EQ(fWorld->GetDataSetNamesWithTimeColumn(), (std::vector<cppstring>{L"A", L"B"}));
}

TEST_F(DataWorld, ColumnListsAndTotals)
{
    GDataSet* a = AddDataSet(L"A");
    GDataSet* b = AddDataSet(L"B");
    GColumn* x = AddColumn(a, L"X", {1, 2});
    // One cell holding NaN: it counts as a point in the total, 2 + 1 = 3, but does not make the
    // column one with data.
    GColumn* y = AddColumn(b, L"Y", {kNaN});
    GFunctionModel* fit = b->AddNewFunctionModel(L"Fit");
    EXPECT_EQ(fWorld->GetColumnIDs(), (std::vector<uint32_t>{x->GetID(), y->GetID()}));
    EXPECT_EQ(fWorld->GetAllColumnPtrs(), (std::vector<GColumn*>{x, y}));
    EXPECT_EQ(fWorld->GetAllFunctionModelIDs(), (std::vector<uint32_t>{fit->GetID()}));
    EXPECT_EQ(fWorld->GetDataSetFunctionModelIDs(b->GetID()), (std::vector<uint32_t>{fit->GetID()}));
    EXPECT_EQ(fWorld->GetDescendantColumnIDs(b->GetID()), (std::vector<uint32_t>{y->GetID()}));
    // The ID belongs to a column, not a data set, so the list is empty.
    EXPECT_TRUE(fWorld->GetDataSetChildIDsOfType(x->GetID(), 0).empty());
    EXPECT_EQ(fWorld->GetTotalColumnPoints(), 3u);
    EXPECT_EQ(fWorld->GetColumnsWithData({y->GetID(), x->GetID(), 55555}), (std::vector<uint32_t>{x->GetID()}));
    x->StrikeThroughCells(0, 1, true, false);
    EXPECT_EQ(fWorld->GetColumnsWithData({x->GetID()}), (std::vector<uint32_t>{x->GetID()})) << "struck out is data";
    // Blanking both cells, rows 0 to 1, takes the column off the list, whereas striking them out
    // did not.
    x->ClearCellsToBlank(0, 1);
    EXPECT_TRUE(fWorld->GetColumnsWithData({x->GetID()}).empty());
    // Only columns and function models pass the filter; the data set's own ID and the ID 2 are
    // dropped.
    EXPECT_EQ(fWorld->FilterDataObjectIDs(std::vector<uint32_t>{a->GetID(), x->GetID(), fit->GetID(), 2}),
              (std::vector<uint32_t>{x->GetID(), fit->GetID()}));
    // The list overload filters in place, while the vector one above returns a new vector.
    std::list<uint32_t> list = {2, y->GetID()};
    fWorld->FilterDataObjectIDs(list);
    EXPECT_EQ(list, (std::list<uint32_t>{y->GetID()}));
    EXPECT_EQ(fWorld->GetColumnColor(x->GetID()).red, x->GetColor().red);
    EXPECT_EQ(fWorld->GetColumnColor(999999).index, 0);
}

TEST_F(DataWorld, TheColumnNameListUsesFullNamesWithSeveralDataSets)
{
    GDataSet* a = AddDataSet(L"A");
    AddColumn(a, L"X");
    // With a single data set the bare name is enough. A second one switches every entry to its
    // full name, including that of the column already there.
    EXPECT_EQ(fWorld->GetColumnNameList(), (std::vector<cppstring>{L"X"}));
    GDataSet* b = AddDataSet(L"B");
    AddColumn(b, L"Y");
    const cppstring separator = S(L"IDSX_SEPARATOR");
    EXPECT_EQ(fWorld->GetColumnNameList(), (std::vector<cppstring>{L"A" + separator + L"X", L"B" + separator + L"Y"}));
}

TEST_F(DataWorld, TheLeastUsedPointStyle)
{
    EXPECT_EQ(fWorld->GetLeastUsedPointStyle(), 1);
    GDataSet* dataSet = AddDataSet();
    // Fifteen columns use up every style from 1 to 16 except 5, which leaves 5 as the only unused
    // one.
    for (int32_t style = 1; style <= 16; ++style)
        if (style != 5)
            AddColumn(dataSet, L"C")->ppStyle = style;
    EXPECT_EQ(fWorld->GetLeastUsedPointStyle(), 5);
    GColor color;
    int32_t style = -1;
    fWorld->GetNewColumnAppearance(dataSet->GetID(), &color, &style);
    EXPECT_EQ(style, 5);
    // The expected color is the default one for 0 and 15, which match the data set's index and the
    // number of columns it already has.
    EXPECT_TRUE(ColorsEqual(color, GetDefaultColumnColor(0, 15)));
    // The style is set to a value no real style has here, so an untouched output can be
    // recognized.
    style = -1;
    fWorld->GetNewColumnAppearance(123456, &color, &style);
    EXPECT_EQ(style, -1) << "no output for an ID that is no data set";
}

TEST_F(DataWorld, OnlyEmptyDeletableAutoCreatedDataSetsAreDeleted)
{
    GDataSet* withData = AddDataSet(L"Auto 1");
    withData->AutoCreated = true;
    AddColumn(withData, L"X", {1});
    GDataSet* hidden = AddDataSet(L"Auto 2");
    hidden->AutoCreated = true;
    hidden->ShowInDataBrowser = false;
    // Each candidate fails for one reason: the first holds a value, the second is empty but hidden
    // and so not deletable.
    EXPECT_FALSE(fWorld->DeleteEmptyAutoCreatedDataSet());
    EXPECT_EQ(fWorld->GetChildCount(), 2u);
    GDataSet* empty = AddDataSet(L"Auto 3");
    empty->AutoCreated = true;
    // The pointer is invalid after the deletion, so the ID is kept to prove the object is gone.
    const uint32_t emptyID = empty->GetID();
    EXPECT_TRUE(fWorld->DeleteEmptyAutoCreatedDataSet());
    EXPECT_EQ(FindObjectByID(emptyID), nullptr);
    EXPECT_EQ(fWorld->GetChildCount(), 2u);
}

TEST_F(DataWorld, EmptinessLooksAtVisibleDataSetsOnly)
{
    EXPECT_TRUE(fWorld->IsEmpty());
    GDataSet* fft = AddDataSet(L"FFT");
    fft->FFT = true;
    AddColumn(fft, L"X", {1});
    GDataSet* hidden = AddDataSet(L"Hidden");
    hidden->ShowInDataBrowser = false;
    AddColumn(hidden, L"X", {1});
    // Two data sets hold a value each, yet neither is visible, so the data world still counts as
    // empty.
    EXPECT_TRUE(fWorld->IsEmpty());
    AddColumn(AddDataSet(L"Shown"), L"X", {1});
    EXPECT_FALSE(fWorld->IsEmpty());
}

TEST_F(DataWorld, UnhandledMessagesAreOfferedToTheDataSets)
{
    GDataSet* a = AddDataSet(L"A");
    cppstring name;
    // "A" is the only data set at this point, so it must be the one that fills in the name. The
    // result 0 means that the message was handled.
    EXPECT_EQ(fWorld->Message(kMsgGetDataSetName, &name), 0);
    EXPECT_EQ(name, L"A");
    bool writeOn = false;
    AddDataSet(L"B");
    GColumn* column = AddColumn(a, L"X");
    // The flag travels by pointer, and the column's own WriteOn shows that the message got all the
    // way down.
    EXPECT_EQ(MessageToAppBrain(kMsgSetWriteOn, &writeOn), 0);
    EXPECT_FALSE(column->WriteOn) << "through the application object, the data world and the data set";
}
}
