// The data world's names: lookups by full name, the rename (its refusals
// with messages are in gui_markup), and the name lists of menus and dialogs.
#include "tests/markup/MarkupTestSupport.h"

#include "core/collection/GMBLBrain.h"
#include "tests/usb/SimulatedInterfaceRun.h"

namespace
{
class Names : public MarkupTest
{
protected:
    Names()
    {
        fRun1 = AddDataSet(L"Run 1");
        fTime1 = AddColumn(fRun1, L"Time", {0, 1}, L"s");
        fPosition = AddColumn(fRun1, L"Position", {3, 4}, L"m");
        fFit = fRun1->AddNewFunctionModel(L"Fit");
        fRun2 = AddDataSet(L"Run 2");
        fTime2 = AddColumn(fRun2, L"Time", {0, 1}, L"s");
        fSpeed = AddColumn(fRun2, L"Speed", {1, 1}, L"m/s");
    }
    static cppstring Full(const cppstring& dataSet, const cppstring& name)
    {
        return dataSet + GetStringByKey(L"IDSX_SEPARATOR") + name;
    }

    GDataSet* fRun1 = nullptr;
    GColumn* fTime1 = nullptr;
    GColumn* fPosition = nullptr;
    GFunctionModel* fFit = nullptr;
    GDataSet* fRun2 = nullptr;
    GColumn* fTime2 = nullptr;
    GColumn* fSpeed = nullptr;
};

TEST_F(Names, LookupsByFullName)
{
    struct Case
    {
        cppstring text;
        GStdObject* column;
        GStdObject* model;
        uint32_t id;
    };
    const Case cases[] = {
        {Full(L"Run 1", L"Position"), fPosition, nullptr, fPosition->GetID()},
        {Full(L"Run 2", L"Time"), fTime2, nullptr, fTime2->GetID()},
        // Without the separator: the first object of the name in any data set.
        {L"Time", fTime1, nullptr, fTime1->GetID()},
        {L"Speed", fSpeed, nullptr, fSpeed->GetID()},
        // A data set of that name that lacks the object: nothing, no search elsewhere.
        {Full(L"Run 2", L"Position"), nullptr, nullptr, 0},
        // No data set of that name: the object of any data set.
        {Full(L"Run 9", L"Speed"), fSpeed, nullptr, fSpeed->GetID()},
        {Full(L"Run 1", L"Fit"), nullptr, fFit, fFit->GetID()},
        // A data set's own name.
        {L"Run 2", nullptr, nullptr, fRun2->GetID()},
        // Split at the first separator: the object name holds the rest.
        {Full(Full(L"Run 1", L"Time"), L"x"), nullptr, nullptr, 0},
        {cppstring(), nullptr, nullptr, 0},
    };
    for (const Case& c : cases)
    {
        EXPECT_EQ(c.column, fWorld->FindColumnByFullName(c.text)) << c.text;
        EXPECT_EQ(c.model, fWorld->FindFunctionModelByFullName(c.text)) << c.text;
        EXPECT_EQ(c.id, fWorld->GetObjectIDByFullName(c.text)) << c.text;
    }
}

TEST_F(Names, DeletionByFullNameNeedsTheSeparator)
{
    fWorld->DeleteDataObjectByFullName(L"Speed");
    EXPECT_EQ(fSpeed, fRun2->FindColumnByName(L"Speed"));
    fWorld->DeleteDataObjectByFullName(Full(L"Run 2", L"Speed"));
    EXPECT_EQ(nullptr, fRun2->FindColumnByName(L"Speed"));
    fWorld->DeleteDataObjectByFullName(Full(L"Run 1", L"Fit"));
    EXPECT_EQ(nullptr, fRun1->FindFunctionModelByName(L"Fit"));
    EXPECT_EQ(fPosition, fRun1->FindColumnByName(L"Position"));
}

TEST_F(Names, NamesWithUnitsAndTextsOfAColumn)
{
    EXPECT_EQ(fTime1, fWorld->GetColumnWithUnits(L"Time (s)"));
    EXPECT_EQ(fSpeed, fWorld->GetColumnWithUnits(L"Speed (m/s)"));
    EXPECT_EQ(nullptr, fWorld->GetColumnWithUnits(L"Speed"));
    EXPECT_TRUE(fWorld->IsNameInMultipleDataSets(L"Time (s)"));
    EXPECT_FALSE(fWorld->IsNameInMultipleDataSets(L"Position (m)"));
    fTime2->SetUnits(L"min");
    EXPECT_FALSE(fWorld->IsNameInMultipleDataSets(L"Time (s)"));

    fSpeed->SetShortName(L"v");
    EXPECT_EQ(L"Speed", fWorld->GetColumnName(fSpeed->GetID()));
    EXPECT_EQ(L"v", fWorld->GetColumnShortName(fSpeed->GetID()));
    EXPECT_EQ(L"m/s", fWorld->GetColumnUnits(fSpeed->GetID()));
    for (uint32_t notAColumn : {fRun1->GetID(), fFit->GetID(), uint32_t(0), uint32_t(123456)})
    {
        EXPECT_EQ(L"", fWorld->GetColumnName(notAColumn));
        EXPECT_EQ(L"", fWorld->GetColumnShortName(notAColumn));
        EXPECT_EQ(L"", fWorld->GetColumnUnits(notAColumn));
    }
}

TEST_F(Names, ARenamedDataSetTellsItsListenersAndTheApplication)
{
    BroadcastLog* listener = Listen(fRun1);
    const uint32_t undo = UndoCount();
    fLog->Clear();
    EXPECT_TRUE(fWorld->ChangeObjectName(L"Trial", fRun1));
    EXPECT_EQ(L"Trial", fRun1->GetName());
    EXPECT_EQ(undo + 1, UndoCount());
    EXPECT_EQ(UndoTextFor(L"IDSX_EDITCURRENTDATASET"), UndoText());
    EXPECT_EQ(2u, listener->Count(kMsgDataObjectNameChanged));
    EXPECT_EQ(1u, fLog->Count(kMsgDataSetNamesChanged));
    // Its own name again: nothing, not even an undo step.
    EXPECT_FALSE(fWorld->ChangeObjectName(L"Trial", fRun1));
    EXPECT_EQ(undo + 1, UndoCount());
}

// Names are unique within a data set only.
TEST_F(Names, AColumnMayShareANameWithAColumnOfAnotherDataSet)
{
    BroadcastLog* listener = Listen(fSpeed);
    fLog->Clear();
    EXPECT_TRUE(fWorld->ChangeObjectName(L"Position", fSpeed));
    EXPECT_EQ(L"Position", fSpeed->GetName());
    EXPECT_EQ(UndoTextFor(L"IDSX_EDITCURRENTCOLUMN"), UndoText());
    EXPECT_EQ(2u, listener->Count(kMsgDataObjectNameChanged));
    EXPECT_EQ(0u, fLog->Count(kMsgDataSetNamesChanged));
    const uint32_t undo = UndoCount();
    EXPECT_FALSE(fWorld->ChangeObjectName(L"Position", fSpeed));
    EXPECT_FALSE(fWorld->ChangeObjectName(L"Anything", nullptr));
    EXPECT_FALSE(fWorld->ChangeObjectName(L"Anything", fDocument));
    EXPECT_EQ(undo, UndoCount());
}

class DataSetNameLists : public MarkupTest
{
protected:
    DataSetNameLists() { MakeSets(); }
    // The data sets of the lists; with a latest run of the collection's
    // own, none is made.
    void MakeSets(bool withLatest = true)
    {
        fSets.clear();
        for (const wchar_t* name : {L"Shown", L"Hidden", L"Unlisted", L"Latest", L"Spectrum", L"Empty"})
            if (withLatest || cppstring(name) != L"Latest")
                fSets.push_back(AddDataSet(name));
        for (GDataSet* dataSet : fSets)
            if (dataSet->GetName() != L"Empty")
                AddColumn(dataSet, L"Time", {1});
        fSets[1]->SetVisible(false);
        fSets[2]->ShowInDataBrowser = false;
        if (withLatest)
            fSets[3]->Latest = true;
        fSets[withLatest ? 4 : 3]->FFT = true;
    }
    std::vector<GDataSet*> fSets;
};

// A real run from the simulated interface: File › New's document has the
// collection's latest run, the others are made after it; then Collect.
TEST_F(DataSetNameLists, EachListTakesTheDataSetsItsMenuOffers)
{
    SimulatedInterfaceRun collection;
    ASSERT_TRUE(collection.Connect());
    MakeSets(false);
    ASSERT_EQ(L"Latest", GetMBLBrain(true)->GetLatestDataSetPtr()->GetName());
    typedef std::vector<cppstring> NameList;
    struct Case
    {
        bool running;
        NameList exposed, showable, hideable, withColumns;
    };
    const Case cases[] = {
        {false,
         {L"Latest", L"Shown", L"Hidden", L"Spectrum", L"Empty"},
         {L"Hidden"},
         {L"Latest", L"Shown", L"Spectrum", L"Empty"},
         {L"Latest", L"Shown", L"Hidden"}},
        // While a collection runs the latest data set is still listed, but
        // it cannot be hidden or chosen.
        {true,
         {L"Latest", L"Shown", L"Hidden", L"Spectrum", L"Empty"},
         {L"Hidden"},
         {L"Shown", L"Spectrum", L"Empty"},
         {L"Shown", L"Hidden"}},
    };
    for (const Case& c : cases)
    {
        if (c.running)
        {
            ASSERT_TRUE(collection.Collect());
        }
        EXPECT_EQ(c.exposed, fWorld->GetExposedDataSetNames()) << c.running;
        EXPECT_EQ(c.showable, fWorld->GetShowableDataSetNames()) << c.running;
        EXPECT_EQ(c.hideable, fWorld->GetHideableDataSetNames()) << c.running;
        EXPECT_EQ(c.withColumns, fWorld->GetDataSetNamesWithColumns()) << c.running;
    }
    // Neither a latest, an FFT nor an unlisted data set is deletable.
    EXPECT_EQ((NameList{L"Shown", L"Hidden", L"Empty"}), fWorld->GetDeletableDataSetNames(false));
}

// The only deletable data set is offered only while a latest one exists, or
// when the caller keeps it.
TEST_F(DataSetNameLists, TheLastDeletableDataSetIsKept)
{
    fWorld->DeleteAllChildren();
    GDataSet* only = AddDataSet(L"Only");
    AddColumn(only, L"Time", {1});
    EXPECT_TRUE(fWorld->GetDeletableDataSetNames(false).empty());
    EXPECT_EQ(std::vector<cppstring>{L"Only"}, fWorld->GetDeletableDataSetNames(true));
    GDataSet* latest = AddDataSet(L"Latest");
    latest->Latest = true;
    EXPECT_EQ(std::vector<cppstring>{L"Only"}, fWorld->GetDeletableDataSetNames(false));
    // A column the user may not delete keeps its data set.
    latest->Latest = false;
    AddColumn(latest, L"Sensor")->allowUserDelete = false;
    EXPECT_TRUE(fWorld->GetDeletableDataSetNames(false).empty());
}

TEST_F(DataSetNameLists, ColumnNamesOncePerNameInTheOrderMet)
{
    fWorld->DeleteAllChildren();
    GDataSet* a = AddDataSet(L"A");
    GColumn* timeA = AddColumn(a, L"Time", {}, L"s");
    GColumn* positionA = AddColumn(a, L"Position", {}, L"m");
    GDataSet* b = AddDataSet(L"B");
    AddColumn(b, L"Time", {}, L"s");
    GColumn* positionB = AddColumn(b, L"Position", {}, L"cm");
    GColumn* extra = AddColumn(b, L"Extra");
    GDataSet* hidden = AddDataSet(L"Unlisted");
    hidden->ShowInDataBrowser = false;
    GColumn* secret = AddColumn(hidden, L"Secret");
    positionA->allowUserDelete = false;

    typedef std::vector<uint32_t> IDs;
    struct Case
    {
        bool all, units, deletable;
        IDs ids;
    };
    const Case cases[] = {
        {false, false, false, {timeA->GetID(), positionA->GetID(), extra->GetID()}},
        {false, true, false, {timeA->GetID(), positionA->GetID(), positionB->GetID(), extra->GetID()}},
        {true, false, false, {timeA->GetID(), positionA->GetID(), extra->GetID(), secret->GetID()}},
        {false, false, true, {timeA->GetID(), positionB->GetID(), extra->GetID()}},
    };
    for (const Case& c : cases)
    {
        EXPECT_EQ(c.ids, fWorld->GetUniqueColumnNameIDs(c.all, c.units, c.deletable))
            << c.all << c.units << c.deletable;
        std::vector<cppstring> names;
        for (uint32_t id : c.ids)
        {
            GColumn* column = fWorld->GetColumn(id);
            names.push_back(c.units ? column->GetNameWithUnits() : column->GetName());
        }
        EXPECT_EQ(names, fWorld->GetUniqueColumnNames(c.all, c.units, c.deletable));
    }
    EXPECT_EQ((std::vector<cppstring>{L"Time", L"Position", L"Extra"}), fWorld->GetDistinctColumnNames(false));
    EXPECT_EQ((std::vector<cppstring>{L"Time (s)", L"Position (m)", L"Position (cm)", L"Extra"}),
              fWorld->GetDistinctColumnNames(true));
}
}   // namespace
