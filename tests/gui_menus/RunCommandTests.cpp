// Experiment › Store Latest Run and Clear Latest Run, chosen from the menus,
// with Edit › Undo and Redo after them.
#include "tests/gui_menus/MenuTestSupport.h"

#include "core/app/GApplicationBrain.h"
#include "core/collection/GMBLBrain.h"
#include "core/data/GColumn.h"
#include "core/data/GDataSet.h"
#include "core/data/GDataWorld.h"
#include "core/objects/GMessages.h"
#include "core/objects/GMessenger.h"
#include "core/foundation/GHooks.h"
#include "core/objects/GTemporaryObjects.h"
#include "core/sources/GCalcColumnSource.h"
#include "tests/usb/SimulatedInterfaceRun.h"

namespace
{
// Notes the coordinator's announcements to the application object.
class AnnouncementProbe : public GStdObject
{
public:
    // The caller's parent object goes straight to the base class; the constructor does not add the
    // probe to that parent's children, so the test has to append it itself.
    explicit AnnouncementProbe(GStdObject* parent) : GStdObject(kStdTypeData, parent) {}
    // Keeps four message kinds in arrival order and ignores the rest, so a test can compare the
    // whole sequence exactly. It returns 0 for whatever it is sent.
    int Message(int message, void* data) override
    {
        if (message == kMsgRunColumnsCopied || message == kMsgNewDataObjects || message == kMsgRunStoredDataSets ||
            message == kMsgLatestBaseColumnCleared)
            heard.push_back(message);
        // For this message the data is read as a vector of ID pairs, so the cast holds only for
        // kMsgRunColumnsCopied. The assignment copies the vector, which lets the test read the
        // pairs after the sender is done with its own.
        if (message == kMsgRunColumnsCopied && data != nullptr)
            pairs = *static_cast<const std::vector<GObjectIDPair>*>(data);
        return 0;
    }
    std::vector<int> heard;
    std::vector<GObjectIDPair> pairs;
};

class RunCommands : public MenuManagerTest
{
protected:
    // Each test starts with a latest run of three rows: Time as base column, Force with values,
    // and Pressure with none. The columns are made in this order, which the name list and the ID
    // pairs are later checked against.
    RunCommands()
    {
        fCoordinator = Brain()->GetMBLBrain();
        fLatest = fCoordinator->FindOrCreateLatestDataSet();
        fTime = Column(L"Time", {0, 1, 2});
        fTime->matchTag = L"Time";
        fForce = Column(L"Force", {1.5, 2.5, 3.5});
        fForce->sensorColumn = true;
        // A sensor column without values, there to show that storing leaves such a column out.
        fEmpty = Column(L"Pressure", {});
        fEmpty->sensorColumn = true;
    }
    // Makes the column in the latest data set and marks it as not made by the user. An empty value
    // list leaves it without rows.
    GColumn* Column(const cppstring& name, const std::vector<double>& values)
    {
        GColumn* column = fLatest->NewColumn(name);
        column->SetName(name, false);
        column->userCreated = false;
        for (double v : values)
            column->AppendValue(v);
        return column;
    }
    // Opens the menu, as a person does, and chooses the item when it is enabled.
    bool Choose(const std::string& menu, const std::string& command)
    {
        fMenus.OnMenuActivate(menu);
        Glib::RefPtr<Gtk::Action> action = fMenus.GetAction(command);
        if (!action || !action->get_sensitive())
            return false;
        action->activate();
        DeliverAllPendingMessages();
        return true;
    }
    bool Store() { return Choose("EXPR", "SvRn"); }
    // Looks only at the direct children of the data world and skips those that are not data sets.
    std::vector<cppstring> DataSetNames() const
    {
        std::vector<cppstring> names;
        for (GStdObject* child : World()->GetChildren())
            if (auto* dataSet = dynamic_cast<GDataSet*>(child))
                names.push_back(dataSet->GetName());
        return names;
    }
    GDataSet* Stored(const cppstring& name) const { return World()->GetDataSet(name); }
    // A missing data set or column gives an empty vector, so a comparison with expected values
    // fails instead of dereferencing null.
    std::vector<double> Values(GDataSet* dataSet, const cppstring& column) const
    {
        GColumn* found = dataSet != nullptr ? dataSet->FindColumnByName(column) : nullptr;
        return found != nullptr ? CellValues(found) : std::vector<double>{};
    }

    GMBLBrain* fCoordinator;
    GDataSet* fLatest;
    GColumn* fTime;
    GColumn* fForce;
    GColumn* fEmpty;
};

TEST_F(RunCommands, StoringMakesRunOneBesideTheEmptiedLatestRunAndUndoTakesItBack)
{
    // With Force at 1.5, 2.5, 3.5 the formula gives 3, 5, 7, which the stored copy has to show as
    // well.
    GColumn* twice = fLatest->AddNewCalculatedColumn(L"Twice", L"T", cppstring(), L"\"Force\"*2");
    ASSERT_NE(nullptr, twice);
    // Both colours are read before storing, because storing is expected to change the one of
    // Force.
    const GColor forceColour = fForce->GetColor();
    const GColor timeColour = fTime->GetColor();
    ASSERT_TRUE(Store());

    GDataSet* run = Stored(L"Run 1");
    ASSERT_NE(nullptr, run);
    EXPECT_TRUE(run->StoredRun);
    EXPECT_FALSE(run->Latest);
    EXPECT_EQ((std::vector<cppstring>{L"Time", L"Force", L"Twice"}), run->GetColumnNames(false, false))
        << "the empty sensor column stays behind";
    EXPECT_EQ((std::vector<double>{1.5, 2.5, 3.5}), Values(run, L"Force"));
    EXPECT_EQ((std::vector<double>{3, 5, 7}), Values(run, L"Twice"));
    // The copies lose the sensor mark that Force carried, and the user may delete them.
    for (uint32_t id : run->GetColumnIDs(true))
    {
        GColumn* copy = run->GetColumn(id);
        EXPECT_FALSE(copy->userCreated);
        EXPECT_FALSE(bool(copy->sensorColumn));
        EXPECT_TRUE(copy->allowUserDelete);
    }
    // The cast succeeds only if the copied column is still calculated, not merely filled with the
    // results.
    auto* source = dynamic_cast<GCalcColumnSource*>(run->FindColumnByName(L"Twice")->GetDataSource());
    ASSERT_NE(nullptr, source);
    EXPECT_TRUE(run->FindColumnByName(L"Twice")->DependsOn(run->FindColumnByName(L"Force")->GetID()))
        << "the copy computes from the stored run's own column";

    EXPECT_TRUE(fLatest->IsEmpty());
    EXPECT_EQ(fLatest, GMBLBrain::GetLatestDataSetPtr());
    EXPECT_NE(forceColour, fForce->GetColor()) << "the next run is drawn in a new colour";
    EXPECT_EQ(timeColour, fTime->GetColor()) << "but not its base column";

    ASSERT_TRUE(Choose("EDIT", "Undo"));
    EXPECT_EQ(nullptr, Stored(L"Run 1"));
    // The latest data set is asked for again after Undo, so the check does not rely on fLatest
    // still being the current object.
    GDataSet* latest = GMBLBrain::GetLatestDataSetPtr();
    ASSERT_NE(nullptr, latest);
    EXPECT_EQ((std::vector<double>{1.5, 2.5, 3.5}), Values(latest, L"Force"));

    ASSERT_TRUE(Choose("EDIT", "Redo"));
    EXPECT_EQ((std::vector<double>{1.5, 2.5, 3.5}), Values(Stored(L"Run 1"), L"Force"));
    EXPECT_TRUE(GMBLBrain::GetLatestDataSetPtr()->IsEmpty());
}

TEST_F(RunCommands, ClearingEmptiesTheLatestRunAndUndoBringsTheValuesBack)
{
    ASSERT_TRUE(Choose("EXPR", "ClRn"));
    EXPECT_TRUE(fLatest->IsEmpty());
    // Clearing makes no stored run: the latest data set is still the only one.
    EXPECT_EQ((std::vector<cppstring>{S(L"IDSX_LATEST")}), DataSetNames());
    EXPECT_FALSE(Choose("EXPR", "ClRn")) << "nothing left to clear";

    ASSERT_TRUE(Choose("EDIT", "Undo"));
    EXPECT_EQ((std::vector<double>{1.5, 2.5, 3.5}), Values(GMBLBrain::GetLatestDataSetPtr(), L"Force"));
    ASSERT_TRUE(Choose("EDIT", "Redo"));
    EXPECT_TRUE(GMBLBrain::GetLatestDataSetPtr()->IsEmpty());
}

TEST_F(RunCommands, TheRunNumberFollowsTheHighestStoredOne)
{
    // Each case lists the data sets already present and the name the next stored run must get.
    // Runs 1 and 3 lead to Run 4, so the gap at 2 is not filled; "Run x", "Run 2a" and "Trial 9"
    // do not count, so numbering starts at Run 1.
    struct Case
    {
        std::vector<const wchar_t*> present;
        const wchar_t* stored;
    };
    const Case cases[] = {
        {{}, L"Run 1"},
        {{L"Run 1", L"Run 3"}, L"Run 4"},
        {{L"Run x", L"Run 2a", L"Trial 9"}, L"Run 1"},
        {{L"Run 12"}, L"Run 13"},
    };
    for (const Case& c : cases)
    {
        std::vector<uint32_t> made;
        for (const wchar_t* name : c.present)
            made.push_back(World()->NewDataSet(name)->GetID());
        EXPECT_EQ(cppstring(c.stored), fCoordinator->GetNextRunName());
        ASSERT_TRUE(Store());
        EXPECT_NE(nullptr, Stored(c.stored)) << ConvertWideToUTF8(c.stored);
        // The stored run joins the list for deletion, otherwise its number would carry over into
        // the next case.
        made.push_back(World()->GetDataSetID(c.stored));
        for (uint32_t id : made)
            World()->DeleteChildByID(id);
        // Storing emptied the latest run, so Force gets values again to give the next case
        // something to store.
        fForce->SetValues({4, 5}, 0, kValuesEnd);
    }
}

TEST_F(RunCommands, ALatestRunTheUserNamedGivesTheStoredRunItsName)
{
    fLatest->SetName(L"Hot water");
    ASSERT_TRUE(Store());
    GDataSet* run = Stored(L"Hot water");
    ASSERT_NE(nullptr, run);
    EXPECT_TRUE(run->StoredRun);
    // The user's name moves to the stored run, and the latest run goes back to its standard name.
    EXPECT_EQ(S(L"IDSX_LATEST"), fLatest->GetName());
    EXPECT_EQ(nullptr, Stored(L"Run 1"));
}

// A real run from the simulated interface: File › New (its latest run in
// place of the fixture's), then Collect from the menu and rows measured.
TEST_F(RunCommands, NothingIsStoredWhileACollectionRuns)
{
    SimulatedInterfaceRun collection;
    ASSERT_TRUE(collection.Connect());
    ASSERT_TRUE(collection.Collect([this] { ChooseMenuItem(fMenus, "EXPR", "Coll"); }));
    ASSERT_TRUE(collection.MeasureRows(3));
    EXPECT_FALSE(Store()) << "the item is greyed";
    // Taken before the direct calls, so that an equal count afterwards shows that a refused store
    // adds no undo step.
    const uint32_t undo = Brain()->GetUndoCount();
    // The menu item is bypassed here: both the direct call and the message must refuse by
    // themselves, each answering 0.
    EXPECT_EQ(0u, fCoordinator->StoreLatestRun(false));
    EXPECT_EQ(0, MessageToID(kStdTypeMBLBrain, kMsgStoreLatestRun, nullptr));
    EXPECT_EQ((std::vector<cppstring>{S(L"IDSX_LATEST")}), DataSetNames());
    EXPECT_EQ(undo, Brain()->GetUndoCount());
    EXPECT_NE(0u, fCoordinator->StoreLatestRun(true)) << "unless forced";
}

TEST_F(RunCommands, StoringTimeOfDayColumnsSaysSoOnce)
{
    // Two columns qualify for the notice, yet a single dialog is expected.
    for (GColumn* column : {Column(L"Clock", {1.0e9, 1.0e9 + 1}), Column(L"Date", {1.0e9, 1.0e9})})
    {
        column->SetDataType(kColumnDataDateAndTime);
        column->timeOfDayFormat = L"%H:%M";
    }
    ScriptedDialogs dialogs;
    ASSERT_TRUE(Store());
    ASSERT_EQ(1u, dialogs.Shown().size());
    EXPECT_EQ(S(L"IDSX_TIME_OF_DAY_STORED_RUN"), dialogs.Shown()[0].text);
    GColumn* clock = Stored(L"Run 1")->FindColumnByName(L"Clock");
    ASSERT_NE(nullptr, clock);
    EXPECT_EQ(kColumnDataDateAndTime, clock->GetDataType());
    EXPECT_EQ(cppstring(L"%H:%M"), clock->timeOfDayFormat);
}

TEST_F(RunCommands, AStoredRunIsSavedAndOpenedAgainFromTheFileMenu)
{
    ASSERT_TRUE(Store());
    // New values go into the latest run after storing, so that after reopening the two runs can be
    // told apart: 1.5, 2.5, 3.5 in Run 1 and 9, 8 in the latest.
    fForce->SetValues({9, 8}, 0, kValuesEnd);
    TempFolder folder;
    const std::string path = folder.Path() + "Runs.cmbl";
    // The same path answers both the save and the open dialog, so the file opened is the one just
    // written.
    SetChosenPathHook([path](const GShownDialog&) { return ConvertUTF8ToWide(path); });
    ScriptedDialogs dialogs;
    ASSERT_TRUE(Choose("FILE", "FSas"));
    ASSERT_TRUE(Choose("FILE", "FOpN"));
    SetChosenPathHook(nullptr);
    // Opening a file brings its own objects, so the run, the latest data set and the coordinator
    // are looked up again instead of using the fixture's pointers.
    GDataSet* run = World()->GetDataSet(L"Run 1");
    ASSERT_NE(nullptr, run);
    EXPECT_TRUE(run->StoredRun);
    EXPECT_EQ((std::vector<double>{1.5, 2.5, 3.5}), Values(run, L"Force"));
    GDataSet* latest = GMBLBrain::GetLatestDataSetPtr();
    ASSERT_NE(nullptr, latest);
    EXPECT_EQ((std::vector<double>{9, 8}), Values(latest, L"Force"));
    EXPECT_EQ(cppstring(L"Run 2"), Brain()->GetMBLBrain()->GetNextRunName());
}

TEST_F(RunCommands, TheApplicationHearsOfTheStoredRunInOrder)
{
    // The probe hangs under the application's temporary objects to hear what is announced there,
    // and is deleted by ID at the end of the test.
    auto* probe = new AnnouncementProbe(Brain()->GetTemporaryObjects());
    Brain()->GetTemporaryObjects()->AppendChild(probe);
    ASSERT_TRUE(Store());
    EXPECT_EQ((std::vector<int>{kMsgRunColumnsCopied, kMsgNewDataObjects, kMsgRunStoredDataSets,
                                kMsgLatestBaseColumnCleared}),
              probe->heard);
    GDataSet* run = Stored(L"Run 1");
    // One pair per copied column, Time and then Force; the empty Pressure column has none. In each
    // pair oldID names the column in the latest run and newID its copy in the stored run.
    ASSERT_EQ(2u, probe->pairs.size());
    EXPECT_EQ(fTime->GetID(), probe->pairs[0].oldID);
    EXPECT_EQ(run->FindColumnByName(L"Time")->GetID(), probe->pairs[0].newID);
    EXPECT_EQ(fForce->GetID(), probe->pairs[1].oldID);
    Brain()->GetTemporaryObjects()->DeleteChildByID(probe->GetID());
}
}   // namespace
