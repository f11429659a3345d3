/*
 * Checks the functions that clean, intersect and expand lists of object IDs, and the one that
 * tells whether columns have distinct owners. The first two tests use bare numbers. The others
 * need live objects, which the fixture's AddDataSet and Add create and append to a parent. Lists
 * are compared element by element, so the order of a result is part of what is fixed here.
 */
#include <gtest/gtest.h>

#include <memory>

#include "tests/data/DataTestSupport.h"
#include "core/data/GColumn.h"
#include "core/objects/GTLXData.h"
#include "core/foundation/GUtils.h"

TEST(IDSets, RemoveDuplicateIDsKeepsFirstOccurrences)
{
    EXPECT_EQ(RemoveDuplicateIDs({5, 3, 5, 1, 3, 5}), (GIDVector{5, 3, 1}));
    EXPECT_EQ(RemoveDuplicateIDs({}), GIDVector());
}

TEST(IDSets, IntersectKeepsTheOrderOfTheFirstEachOnce)
{
    struct Case
    {
        GIDVector a, b, result;
    };
    const Case cases[] = {
        {{5, 5, 2}, {5}, {5}},
        {{1, 2, 3, 1}, {3, 1, 9}, {1, 3}},
        {{}, {1}, {}},
        {{1, 2}, {}, {}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(IntersectIDVectors(c.a, c.b), c.result);
}

TEST_F(DataWorldTest, RemoveDeletedIDsCleansTheListItself)
{
    GDataSet* dataSet = AddDataSet(L"Run 1");
    GColumn* low = Add<GColumn>(dataSet);
    GColumn* high = Add<GColumn>(dataSet);
    uint32_t dead = 0;
    {
        // The column is destroyed at the end of the block, which leaves an ID that no object has.
        GColumn gone(nullptr);
        dead = gone.GetID();
    }
    GIDList list = {high->GetID(), low->GetID(), high->GetID(), dead, 0};
    // Unlike RemoveDuplicateIDs this does not keep the order of first occurrence: high leads the
    // list, yet low comes first in the result.
    const GIDList result = RemoveDeletedIDs(list);
    EXPECT_EQ(result, (GIDList{low->GetID(), high->GetID()}));
    EXPECT_EQ(list, result);

    const GIDVector ids = {high->GetID(), dead, low->GetID(), low->GetID()};
    // The same cleaning for a vector, but returned as a new one: the constant input keeps its four
    // entries.
    EXPECT_EQ(CleanIDVector(ids), (GIDVector{low->GetID(), high->GetID()}));
    EXPECT_EQ(ids.size(), 4u);
}

TEST_F(DataWorldTest, ExpandDataSetsIntoColumnsAndModels)
{
    GDataSet* dataSet = AddDataSet(L"Run 1");
    GColumn* a = Add<GColumn>(dataSet);
    GColumn* b = Add<GColumn>(dataSet);
    GStdObject* other = Add<GStdObject>(dataSet, int(kStdTypePage));   // not a data object: never listed
    GTLXData* model = Add<GTLXData>(dataSet, int(kStdTypeFunctionModel));
    GDataSet* second = AddDataSet(L"Run 2");
    GColumn* c = Add<GColumn>(second);
    std::unique_ptr<GStdObject> page(new GStdObject(kStdTypePageGraphCartesian, nullptr));

    const uint32_t A = a->GetID(), B = b->GetID(), F = model->GetID(), C = c->GetID();
    // The data set already brings in A, so naming A again adds nothing.
    EXPECT_EQ(ExpandDataSetIDsToColumnIDs({dataSet->GetID(), A}), (GIDVector{A, B, F}));
    // B keeps the place where it was named first. The data set then adds only A and F, and the
    // page is dropped.
    EXPECT_EQ(ExpandDataSetIDsToColumnIDs({B, page->GetID(), dataSet->GetID()}), (GIDVector{B, A, F}));
    EXPECT_EQ(ExpandDataSetIDsToColumnIDs({C, other->GetID(), 0, 424242, second->GetID(), F}), (GIDVector{C, F}));
    EXPECT_EQ(ExpandDataSetIDsToColumnIDs({}), GIDVector());
}

TEST_F(DataWorldTest, ExpandFindsDataSetsOutsideTheDataWorld)
{
    // A data set kept by some other owner (as temporary objects are).
    std::unique_ptr<GStdObject> holder(new GStdObject(kStdTypePage, nullptr));
    // The parent is the page and not the data world, so the data set can be found only by its ID.
    GDataSet* loose = Add<GDataSet>(holder.get());
    GColumn* column = Add<GColumn>(loose);
    EXPECT_EQ(ExpandDataSetIDsToColumnIDs({loose->GetID()}), (GIDVector{column->GetID()}));
}

TEST_F(DataWorldTest, ColumnsHaveDistinctOwners)
{
    GDataSet* first = AddDataSet(L"Run 1");
    GColumn* a = Add<GColumn>(first);
    GColumn* b = Add<GColumn>(first);
    GTLXData* model = Add<GTLXData>(first, int(kStdTypeFunctionModel));
    GDataSet* second = AddDataSet(L"Run 2");
    GColumn* c = Add<GColumn>(second);

    struct Case
    {
        GIDVector ids;
        bool distinct;
    };
    // A column named twice is still one column and shares its owner with no other. In the fourth
    // case a and b clash although an unknown ID stands between them.
    const Case cases[] = {
        {{a->GetID(), b->GetID()}, false},
        {{a->GetID(), a->GetID()}, true},
        {{a->GetID(), c->GetID()}, true},
        {{c->GetID(), a->GetID(), 999999, b->GetID()}, false},
        {{a->GetID(), model->GetID(), first->GetID(), 0}, true},   // only columns count
        {{}, true},
    };
    for (const Case& k : cases)
        EXPECT_EQ(ColumnsHaveDistinctOwners(k.ids), k.distinct) << ConvertIDVectorToString(k.ids);
}
