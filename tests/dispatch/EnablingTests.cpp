// Central enabling: the rules against the state they read.
#include <gtest/gtest.h>

#include <functional>
#include <regex>

#include "core/app/GApplicationBrain.h"
#include "core/foundation/GHooks.h"
#include "core/data/GDataSet.h"
#include "core/data/GDataWorld.h"
#include "core/app/GDocument.h"
#include "core/menus/GDynamicMenus.h"
#include "core/data/GColumn.h"
#include "core/devices/GDeviceIO.h"
#include "core/collection/GMBLBrain.h"
#include "core/sensors/GMBLSensor.h"
#include "core/collection/GMBLSource.h"
#include "tests/support/ScriptedDeviceSupport.h"
#include "core/sources/GSourceServer.h"
#include "core/menus/GMenuCommandIDs.h"
#include "core/pages/GPage.h"
#include "core/resources/GPreferences.h"
#include "core/sources/GReplaySource.h"
#include "core/dialogs/GReplayWindow.h"
#include "core/sources/GFunctionModel.h"
#include "core/analysis/GUIHelperDataCurveFit.h"
#include "core/objects/GStdTypes.h"
#include "core/foundation/GStringTable.h"
#include "core/pageobjects/GUIObject.h"
#include "tests/support/KelmoraTestSupport.h"
#include "tests/usb/SimulatedInterfaceRun.h"

// Builds application state in a live application object and checks what IsMenuItemEnabled answers
// for a four-character command ID in that state. Most of the checks sit in tables: a row names an
// ID, a function that brings the state about and the expected answer, and one loop runs the
// function, asks, and then undoes the state for the next row. Rows that need a collection go
// through a simulated interface, which has to be plugged in before Collect and ended before the
// data it filled is deleted. The later tables use hand-made sources, devices and sensors, tied
// together by object IDs, to reach states that the interface alone does not give.
GStdObject* CreateUIObjectByType(int type, GStdObject* owner);

namespace
{
class EnablingTest : public ::testing::Test
{
protected:
    // The members are already built when this body runs, so whatever messages the new application
    // object posted are delivered here and not in the middle of a test.
    EnablingTest() { DeliverAllPendingMessages(); }
    ~EnablingTest() override
    {
        // The run ends while the hook and the data world are still in place. Left to the member's
        // own destruction, it would end only after both lines below.
        fRun.reset();
        // The hook is global and not part of the application object, so it has to be taken back
        // here or the next test would inherit it.
        SetCanUpdateUIHook(nullptr);
        World()->DeleteAllChildren();
    }
    // The program started as its start-up makes it: File › New, so that a
    // device plugged in later gets its source; the document then emptied.
    void StartUp()
    {
        // The message may post further ones, so the queue is drained before anything is emptied;
        // otherwise a late message could fill the document again.
        MessageToAppBrain(kMsgFileNew, nullptr);
        DeliverAllPendingMessages();
        World()->DeleteAllChildren();
        Page()->DeleteAllChildren();
        // Cleared last, so that nothing the deletions do to the flag is left for a row such as
        // "unmodified", which expects Save to be off.
        Document()->Modified = false;
    }
    // A real run: the simulated interface plugged in, the document kept,
    // then Collect with the record as it is.  No canvas here: the page can
    // always draw.
    void StartCollecting()
    {
        PlugIn();
        Collect();
    }
    void PlugIn()
    {
        SetCanUpdateUIHook([] { return true; });
        // make_unique finishes the new run before the old pointer is released. Call EndCollecting
        // before plugging in again, or two simulated interfaces exist at the same moment.
        fRun = std::make_unique<SimulatedInterfaceRun>();
        ASSERT_TRUE(fRun->PlugIn());
    }
    // Collect, and the run under way for half a second.
    void Collect()
    {
        // The ASSERT macros return from the function they stand in, so this helper must return
        // void, and a failure here ends the helper but not the test that called it.
        ASSERT_TRUE(fRun->CollectAsSetUp());
        ASSERT_TRUE(fRun->Measure(500));
    }
    // The run stopped and its source gone.
    void EndCollecting() { fRun.reset(); }
    // The accessors below start from the application object at each call and keep no pointer, so
    // they stay right when a command such as File New puts another document or page in place.
    GApplicationBrain* Brain() const { return fBrain.Get(); }
    GDocument* Document() const { return Brain()->GetDocument(); }
    GPage* Page() const { return Brain()->GetActivePage(); }
    GDataWorld* World() const { return Brain()->GetDataWorld(); }
    GMBLBrain* Coordinator() const { return Brain()->GetMBLBrain(); }

    // A new rectangle (398) or oval (397) on the active page.
    GUIObject* AddShape(int command = 398)
    {
        // The command hands back no object, so the new one is found by comparing child IDs before
        // and after. With {7} before and {7, 9} after, 9 is looked up. The result is null when no
        // child was added or the new child is no GUIObject; the rows use it without a check. Other
        // command numbers work the same way: the rows pass 197 for a graph and 395 for a table.
        const std::vector<uint32_t> before = GetChildIDVector(Page());
        Page()->DoNewObjectCommand(command, 0);
        for (uint32_t id : GetChildIDVector(Page()))
            if (std::find(before.begin(), before.end(), id) == before.end())
                return dynamic_cast<GUIObject*>(FindObjectByID(id));
        return nullptr;
    }
    void DeselectAll()
    {
        // Children that are not GUIObjects fail the cast and are passed over. On an empty page
        // this does nothing.
        for (uint32_t id : GetChildIDVector(Page()))
            if (auto* object = dynamic_cast<GUIObject*>(FindObjectByID(id)))
                object->SetSelected(false);
    }
    GDataSet* AddDataSet(const cppstring& name, std::vector<std::vector<double>> columns)
    {
        // Each inner list becomes one column, named C1, C2 and so on in order. {{1, 2}, {3, 4}}
        // gives two columns of two cells, while {{}} gives one column without cells, which is
        // enough for the rows that only need a column to exist.
        GDataSet* dataSet = World()->NewDataSet(name);
        int n = 0;
        for (const auto& values : columns)
            AddNamedColumn(dataSet, L"C" + std::to_wstring(++n), values);
        return dataSet;
    }

    // The order of these three matters: the folder is set before the application object is built,
    // and destruction runs the other way, so the folder outlasts the application object.
    ScopedTopLevelFolder fTop{TestTopLevelFolder()};
    ScopedAppBrain fBrain;
    std::unique_ptr<SimulatedInterfaceRun> fRun;
};

// One row of the table. The function takes the base fixture because the class that opens up the
// helpers is declared only further down; C() casts back to it.
struct EnablingCase
{
    const char* what;
    const wchar_t* id;
    std::function<void(EnablingTest*)> setUp;
    bool expected;
};
}   // namespace

// The fixture exposes its helpers to the case table.
class EnablingCases : public EnablingTest
{
public:
    using EnablingTest::AddDataSet;
    using EnablingTest::AddShape;
    using EnablingTest::Brain;
    using EnablingTest::Coordinator;
    using EnablingTest::DeselectAll;
    using EnablingTest::Document;
    using EnablingTest::Page;
    using EnablingTest::StartCollecting;
    using EnablingTest::World;
};

namespace
{
// The cast is valid only for a test declared with TEST_F(EnablingCases, ...), whose object really
// derives from that class. It is needed because the helpers are protected in the base and the rows
// are free functions and lambdas.
EnablingCases* C(EnablingTest* t) { return static_cast<EnablingCases*>(t); }
void Nothing(EnablingTest*) {}
void Collecting(EnablingTest* t) { C(t)->StartCollecting(); }
// Leaves two shapes with only the second selected. The unselected one is needed: z-order commands
// are expected to be off when everything is selected, so a single selected shape would not enable
// MvFr. Deselecting in between removes any selection the first shape received when it was made.
void OneShapeSelected(EnablingTest* t)
{
    C(t)->AddShape();
    C(t)->DeselectAll();
    C(t)->AddShape()->SetSelected(true);
}
}   // namespace

TEST_F(EnablingCases, RulesFollowTheDocumentSelectionDataAndCollecting)
{
    StartUp();
    // Every row starts from the plain document that StartUp or the end of the previous pass
    // leaves, so a row states only what differs from it. IDs are matched exactly: FNew is enabled,
    // but fnew and FNew with a trailing blank are not.
    const EnablingCase cases[] = {
        {"always", L"FulS", Nothing, true},
        {"always while collecting", L"xCfg", Collecting, true},
        {"platform", L"FNew", Nothing, true},
        {"platform while collecting", L"Quit", Collecting, true},
        {"idle", L"ImTI", Nothing, true},
        {"idle is off while collecting", L"ImTI", Collecting, false},
        {"not collecting", L"EDiA", Collecting, false},
        {"lower case is no ID", L"fnew", Nothing, false},
        {"trailing blank", L"FNew ", Nothing, false},
        {"unknown", L"Zzzz", Nothing, false},
        {"a menu", L"FILE", Nothing, false},
        {"a dynamic family", L"Rcn1", Nothing, false},
        {"ASca has no rule", L"ASca", Nothing, false},
        {"movie flag never set", L"Moov", Nothing, false},
        // Save.
        {"unmodified", L"FSav", Nothing, false},
        {"modified", L"FSav", [](EnablingTest* t) { C(t)->Document()->Modified = true; }, true},
        {"modified stationery with a path",
         L"FSav",
         [](EnablingTest* t) {
             // All three settings count. The modified flag alone enables Save and so does modified
             // stationery without a path; it is the path together with the stationery flag that
             // turns the answer to false.
             C(t)->Document()->Modified = true;
             C(t)->Document()->Stationery = true;
             C(t)->Document()->FileRef.SetPath(L"saved.kmb");
         },
         false},
        {"modified stationery without a path",
         L"FSav",
         [](EnablingTest* t) {
             // The path is not touched here because the loop set it back to empty after the row
             // before.
             C(t)->Document()->Modified = true;
             C(t)->Document()->Stationery = true;
         },
         true},
        // Pages.
        {"one page: no previous", L"PrPg", Nothing, false},
        {"one page: no next", L"NxPg", Nothing, false},
        {"one page: not deletable", L"DlPg", Nothing, false},
        // Data.
        {"no data sets: no graph", L"Graf", Nothing, false},
        {"a column: graph", L"Graf", [](EnablingTest* t) { C(t)->AddDataSet(L"Run 1", {{}}); }, true},
        {"a column: data-set family head", L"DDO1", [](EnablingTest* t) { C(t)->AddDataSet(L"Run 1", {{}}); },
         true},
        {"one column is not enough for the map export", L"EGoo",
         [](EnablingTest* t) { C(t)->AddDataSet(L"Run 1", {{1, 2}}); }, false},
        {"two columns are", L"EGoo", [](EnablingTest* t) { C(t)->AddDataSet(L"Run 1", {{1, 2}, {3, 4}}); }, true},
        {"two columns, collecting", L"EGoo",
         [](EnablingTest* t) {
             // The same two columns enable EGoo in the row above, so the run is the only
             // difference between the two answers. The data rows that follow are paired in the
             // same way.
             C(t)->AddDataSet(L"Run 1", {{1, 2}, {3, 4}});
             Collecting(t);
         },
         false},
        {"a column with cells: clear all data", L"DelD",
         [](EnablingTest* t) { C(t)->AddDataSet(L"Run 1", {{1, 2}}); }, true},
        {"clear all data while collecting", L"DelD",
         [](EnablingTest* t) {
             C(t)->AddDataSet(L"Run 1", {{1, 2}});
             Collecting(t);
         },
         false},
        {"manual column while collecting", L"MCol", Collecting, false},
        {"manual column", L"MCol", Nothing, true},
        // Selection and page objects.
        {"nothing selected: no z-order", L"MvFr", [](EnablingTest* t) { C(t)->AddShape(); C(t)->DeselectAll(); },
         false},
        {"one of two selected: z-order", L"MvFr", OneShapeSelected, true},
        {"all selected: no z-order", L"MvBk",
         [](EnablingTest* t) {
             // Both are selected only once both exist, so nothing that adding the second shape
             // does to the selection can leave the first one out.
             GUIObject* first = C(t)->AddShape();
             C(t)->AddShape()->SetSelected(true);
             first->SetSelected(true);
         },
         false},
        {"selected unlocked: lock", L"Lock", OneShapeSelected, true},
        {"selected unlocked: no unlock", L"Unlk", OneShapeSelected, false},
        {"only locked selected: no lock", L"Lock",
         [](EnablingTest* t) {
             C(t)->DeselectAll();
             GUIObject* shape = C(t)->AddShape();
             shape->SetSelected(true);
             shape->SetLocked(true);
         },
         false},
        {"only locked selected: unlock", L"Unlk",
         [](EnablingTest* t) {
             // The same state as in the row above, asked from the other side: one selected, locked
             // shape turns Lock off and Unlock on.
             GUIObject* shape = C(t)->AddShape();
             shape->SetSelected(true);
             shape->SetLocked(true);
         },
         true},
        {"nothing locked: arrange", L"Auto", [](EnablingTest* t) { C(t)->AddShape(); }, true},
        {"an unselected locked object stops arranging", L"Auto",
         [](EnablingTest* t) {
             GUIObject* shape = C(t)->AddShape();
             shape->SetLocked(true);
             // Deselected on purpose, so that the false comes from a locked object outside the
             // selection: the rule for Auto looks at the whole page.
             shape->SetSelected(false);
         },
         false},
        {"selected rectangle: its options", L"RcOp", OneShapeSelected, true},
        {"selected rectangle: no oval options", L"OvOp", OneShapeSelected, false},
        {"no graph: no annotation", L"Anno", Nothing, false},
        {"a graph: annotation", L"Anno", [](EnablingTest* t) { C(t)->AddShape(197); }, true},
        {"a graph: print it", L"PrGr", [](EnablingTest* t) { C(t)->AddShape(197); }, true},
        {"a graph, collecting: no print", L"PrGr",
         [](EnablingTest* t) {
             C(t)->AddShape(197);
             Collecting(t);
         },
         false},
        {"a graph: autoscale", L"AScg", [](EnablingTest* t) { C(t)->AddShape(197); }, true},
        {"no graph: no autoscale", L"AScg", OneShapeSelected, false},
        {"no table: no table print", L"PrDt", [](EnablingTest* t) { C(t)->AddShape(197); }, false},
        {"a table: table print", L"PrDt", [](EnablingTest* t) { C(t)->AddShape(395); }, true},
        {"graph match needs the toolbar flag", L"GMat", [](EnablingTest* t) { C(t)->AddShape(197); }, false},
        {"cut while collecting", L"ECut",
         [](EnablingTest* t) {
             // The shape is selected first so that an empty selection cannot be the reason for the
             // false.
             OneShapeSelected(t);
             Collecting(t);
         },
         false},
        {"undo after a new object", L"Undo", [](EnablingTest* t) { C(t)->AddShape(); }, true},
        {"no undo while collecting", L"Undo",
         [](EnablingTest* t) {
             // The new object leaves an undo record, which enables Undo in the row before; the run
             // has to override that record.
             C(t)->AddShape();
             Collecting(t);
         },
         false},
        {"no redo record", L"Redo", Nothing, false},
        // The coordinator.
        {"no latest run: not storable", L"SvRn", Nothing, false},
        {"no sensors: no collection", L"Coll", Nothing, false},
        {"no logger connected", L"ZQBO", Nothing, false},
        {"time based: extend collection", L"ExCo", Nothing, true},
    };
    for (const EnablingCase& c : cases)
    {
        c.setUp(this);
        // EXPECT and not ASSERT: a wrong answer is reported with its row and ID, and the loop
        // still reaches the clean-up and the remaining rows.
        EXPECT_EQ(IsMenuItemEnabled(c.id), c.expected) << c.what << " (" << ConvertWideToUTF8(c.id) << ")";
        // Back to a plain document for the next case.
        EndCollecting();
        // Deleted only after the run has ended, so no collection is under way while its data sets
        // go.
        World()->DeleteAllChildren();
        // Some rows leave a shape locked. Unlocking first means the deletion below does not depend
        // on how the page treats locked objects.
        for (uint32_t id : GetChildIDVector(Page()))
            if (auto* object = dynamic_cast<GUIObject*>(FindObjectByID(id)))
                object->SetLocked(false);
        Page()->DeleteAllChildren();
        Document()->Modified = false;
        Document()->Stationery = false;
        Document()->FileRef.SetPath(L"");
        // The history belongs to the application object and survives the deletions. Left in place,
        // the records of one row would enable Undo in another, and they concern shapes that are
        // gone.
        Brain()->ClearUndoHistory();
    }
}

TEST_F(EnablingCases, PageRulesFollowTheCurrentPage)
{
    ScriptedDialogs dialogs({}, -5);
    MessageToAppBrain(415, nullptr);
    MessageToAppBrain(415, nullptr);
    // Fatal, because the table below selects the pages 0 to 2 by index.
    ASSERT_EQ(Document()->GetPageCount(), 3u);
    struct Case
    {
        uint32_t page;
        bool previous, next;
    } const cases[] = {{0, false, true}, {1, true, true}, {2, true, false}};
    // The middle page has a neighbour on both sides, so both answers are true there; the end pages
    // lose one each. Deleting is allowed on all three since more than one page exists, unlike in
    // the one-page row of the first table.
    for (const Case& c : cases)
    {
        Document()->SetCurrentPageIndex(c.page, true);
        EXPECT_EQ(IsMenuItemEnabled(L"PrPg"), c.previous) << c.page;
        EXPECT_EQ(IsMenuItemEnabled(L"NxPg"), c.next) << c.page;
        EXPECT_TRUE(IsMenuItemEnabled(L"DlPg"));
    }
}

TEST_F(EnablingCases, EveryCommandIdIsDecidedWithoutFailing)
{
    // A plain document: every ID gets an answer, and the always-enabled
    // ones answer true.
    for (const MenuCommandID& id : GetMenuCommandIDs())
        IsMenuItemEnabled(id);
    for (const wchar_t* id : {L"FulS", L"UEnW", L"xCfg", L"ESIA", L"EHIA", L"HLPR", L"DTRC", L"NwPg"})
        EXPECT_TRUE(IsMenuItemEnabled(id)) << ConvertWideToUTF8(id);
}

TEST_F(EnablingCases, TheShippedAutoscaleItemAndButtonFollowTheGraphsOfThePage)
{
    // The Analyze menu's Autoscale (Ctrl+J) and the toolbar's button name a
    // command that is enabled while the page holds a graph.
    const std::string menus = ReadFileBytes(TestSourceFolder() + "Support/Menus.xml");
    // The match results hold iterators into the searched string, so that string must be a named
    // variable that stays unchanged while item and button are read.
    std::smatch item, button;
    // Group 1 captures the four-character ID. Taking it from the shipped file ties the test to
    // what the menu really sends. The pattern expects the three attributes next to each other in
    // this order, so reordering them in the file fails here.
    ASSERT_TRUE(std::regex_search(menus, item,
                                  std::regex("MenuResourceID=\"(\\w{4})\" MenuName=\"IDSX_MENU_AUTOSCALE\" "
                                             "MenuHotKey=\"Ctrl\\+J\"")));
    ASSERT_TRUE(std::regex_search(
        menus, button, std::regex("TOOLBARITEM MenuResourceID=\"(\\w{4})\" ToolBarLabel=\"IDSX_TB_AUTOSCALE\"")));
    for (const std::string& id : {item[1].str(), button[1].str()})
    {
        EXPECT_FALSE(IsMenuItemEnabled(ConvertUTF8ToWide(id))) << id;
        // Created by type and appended by hand, without the new-object command, so the page's
        // content is the only thing that changes between the two checks.
        auto* graph = dynamic_cast<GUIObject*>(CreateUIObjectByType(kStdTypePageGraphCartesian, Page()));
        ASSERT_NE(graph, nullptr);
        Page()->AppendChild(graph);
        EXPECT_TRUE(IsMenuItemEnabled(ConvertUTF8ToWide(id))) << id;
        // The second ID starts with the same check for a page without a graph, so the first graph
        // has to be gone.
        Page()->DeleteGUIObjects({graph->GetID()});
    }
}

TEST(EnablingWithoutApp, EveryIdIsDisabled)
{
    // A plain TEST without the fixture, so nothing here creates an application object. The
    // assertion makes sure that none is left from an earlier test, which would make the answers
    // below meaningless.
    ASSERT_EQ(GetAppBrain(), nullptr);
    for (const MenuCommandID& id : GetMenuCommandIDs())
        EXPECT_FALSE(IsMenuItemEnabled(id)) << ConvertWideToUTF8(id);
    EXPECT_FALSE(HaveValidDataSets());
    EXPECT_FALSE(HaveReplayableDataSet());
}

TEST_F(EnablingCases, ValidAndReplayableDataSets)
{
    EXPECT_FALSE(HaveValidDataSets());
    // A data set alone does not count: without columns both questions still answer false. The
    // three cells added further down turn both to true.
    World()->NewDataSet(L"Empty");
    EXPECT_FALSE(HaveValidDataSets());
    EXPECT_FALSE(HaveReplayableDataSet());
    AddDataSet(L"Run 1", {{1, 2, 3}});
    EXPECT_TRUE(HaveValidDataSets());
    EXPECT_TRUE(HaveReplayableDataSet());
}

TEST_F(EnablingCases, AReplayStopsUndoAndColumnsAndOffersTheLatestRunReplay)
{
    GDataSet* dataSet = AddDataSet(L"Run 1", {{0, 1, 2, 3}, {5, 6, 7, 8}});
    AddShape();
    // Without an undo record, Undo would be off anyway and its false during the replay would prove
    // nothing.
    ASSERT_GT(Brain()->GetUndoCount(), 0u);
    EXPECT_TRUE(IsMenuItemEnabled(L"Undo"));
    EXPECT_TRUE(IsMenuItemEnabled(L"MCol"));
    // No latest run and no replay: nothing to replay as the latest run.
    EXPECT_FALSE(IsMenuItemEnabled(L"RpLt"));

    GReplayWindow* replay = Brain()->GetReplayWindow();
    replay->StartReplay(MakeReplayInterval(int32_t(dataSet->GetID()), 1.0, false));
    // Fatal, because every answer below depends on a replay that really started.
    ASSERT_TRUE(replay->IsReplaying());
    EXPECT_FALSE(IsMenuItemEnabled(L"Undo"));
    EXPECT_FALSE(IsMenuItemEnabled(L"MCol"));
    EXPECT_FALSE(IsMenuItemEnabled(L"CCol"));
    // There is still no latest run, as the false before the replay showed; the replay in progress
    // is enough to enable this command.
    EXPECT_TRUE(IsMenuItemEnabled(L"RpLt"));
    EXPECT_FALSE(IsMenuItemEnabled(L"Coll"));
    replay->StopReplay(false);
    // The undo record was only held back, not dropped: the command returns as soon as the replay
    // stops.
    EXPECT_TRUE(IsMenuItemEnabled(L"Undo"));
}

TEST_F(EnablingCases, FitOptionsFollowTheSelectedBoxsModel)
{
    GDataSet* dataSet = AddDataSet(L"Run 1", {{0, 1, 2}, {1, 3, 5}});
    GFunctionModel* model = dataSet->AddNewFunctionModel(L"Fit");
    ASSERT_NE(model, nullptr);
    auto* box = new GUIHelperDataCurveFit(Page());
    Page()->AppendChild(box);
    // The box names its model by ID and not by pointer, so the model's type can be changed in
    // place in the loop below while the box stays selected.
    box->mFunctionModelID = model->GetID();
    box->SetSelected(true);
    // A linear model offers HFOp and a quadratic one HCOp, never both. The last two rows repeat
    // the models with the box hidden: it is still selected, yet neither command is offered.
    struct Case
    {
        int32_t modelType;
        bool visible;
        bool linearOptions, curveOptions;
    } const cases[] = {
        {kModelTypeLinear, true, true, false},
        {kModelTypeQuadratic, true, false, true},
        {kModelTypeLinear, false, false, false},
        {kModelTypeQuadratic, false, false, false},
    };
    for (const Case& c : cases)
    {
        model->SetModelType(c.modelType);
        box->SetVisible(c.visible);
        EXPECT_EQ(IsMenuItemEnabled(L"HFOp"), c.linearOptions) << c.modelType << c.visible;
        EXPECT_EQ(IsMenuItemEnabled(L"HCOp"), c.curveOptions) << c.modelType << c.visible;
    }
    // The fixture's destructor empties the data world but not the page, so the box is removed here
    // before the model it names goes.
    Page()->DeleteAllChildren();
}

namespace
{
// A device that a link of its kind has opened, or failed to open.
class TestDevice : public GDeviceIO
{
public:
    // No port is opened. The open flag belongs to the base class, so it is set in the body and not
    // in the initializer list, and the rules read it as they would for a real link.
    explicit TestDevice(bool open) : GDeviceIO(kStdTypeDeviceIOUSBTessora, GPortRef(2, L"/dev/usb1", L"usb1", 2295, 1))
    {
        fOpen = open;
    }
};

// A source whose kind has a built-in sensor and which calls every sample
// period fast.
class FixedSensorSource : public PlainDeviceSource
{
public:
    explicit FixedSensorSource(GStdObject* parent) : PlainDeviceSource(kStdTypeSourceMBLUSBDirectTemp, parent) {}
    // A name here is what makes the source count as having a built-in sensor, so on its own it
    // does not enable automatic sensor set-up.
    cppstring GetBuiltInSensorName() override { return L"USB_TMP"; }
    bool IsSamplePeriodFast(double) override { return true; }
};

// The defaults describe a connected source: a port, an open device and no sensors. A row changes
// only the part its rule looks at, for example port = false for an offline source.
struct SourceSetUp
{
    int type = kStdTypeSourceMBLTessora;
    bool port = true;        // port type 2, else -1
    bool device = true;      // a device object
    bool open = true;        // and it is open
    bool firmware = false;   // updating its firmware
    bool fixedSensor = false;
    bool keepReady = false;
    // Sensor families on the source; "out" is a digital output.
    std::vector<const wchar_t*> sensors;
};

GMBLSource* AddSource(const SourceSetUp& setUp)
{
    GSourceServer* server = GetAppBrain()->GetSourceServer();
    // With fixedSensor set, the type in the set-up is ignored, since that class brings its own.
    GMBLSource* source = setUp.fixedSensor ? new FixedSensorSource(server) : new PlainDeviceSource(setUp.type, server);
    server->AddSource(source);
    if (setUp.port)
        source->SetPortRef(GPortRef(2, L"/dev/usb1", L"usb1", 2295, 1));
    if (setUp.device)
        source->SetDevice(new TestDevice(setUp.open));
    source->SetUpdatingFirmware(setUp.firmware);
    source->SetKeepReady(setUp.keepReady);
    for (const wchar_t* family : setUp.sensors)
    {
        // A sensor is not stored in its source. It goes to the coordinator and points back by
        // source ID, so the source must exist first.
        auto* sensor = new GMBLSensor();
        sensor->sourceID = source->GetID();
        sensor->sensorRecord.SensorFamily = family;
        sensor->sensorRecord.IDName = family;
        // Wrapped in a cppstring so that the text is compared; comparing the two wchar_t pointers
        // would only compare addresses. The families "out" and "zero" are markers of this table
        // that set one extra property each.
        if (cppstring(family) == L"out")
            sensor->sensorRecord.ChannelType = 2;
        if (cppstring(family) == L"zero")
            sensor->sensorRecord.ZeroSupported = true;
        GetAppBrain()->GetMBLBrain()->InsertSensor(sensor);
    }
    return source;
}

void RemoveSourcesAndSensors()
{
    GMBLBrain* coordinator = GetAppBrain()->GetMBLBrain();
    // Sensors go first because they refer to their source by ID; in the other order they would for
    // a moment name sources that no longer exist.
    coordinator->DeleteAllSensors();
    GetAppBrain()->GetSourceServer()->DeleteAllSources();
}

struct SourceCase
{
    const char* what;
    const wchar_t* id;
    std::function<void(EnablingTest*)> setUp;
    bool expected;
    // A real run under way: the interface is plugged in before the set-up
    // and Collect follows it.
    bool collecting = false;
};

// The list holds bare pointers, so the texts must live until AddSource has copied from them into
// the records. String literals always do.
SourceSetUp Plain(std::vector<const wchar_t*> sensors = {})
{
    SourceSetUp setUp;
    setUp.sensors = std::move(sensors);
    return setUp;
}

std::function<void(EnablingTest*)> With(SourceSetUp setUp, std::function<void(EnablingTest*)> more = nullptr)
{
    // Captured by value because the function runs long after the row was built. The source is
    // added before the extra step, so that step can rely on it; an empty function is skipped.
    return [setUp, more](EnablingTest* t) {
        AddSource(setUp);
        if (more)
            more(t);
    };
}

SourceSetUp Offline(std::vector<const wchar_t*> sensors = {})
{
    SourceSetUp setUp = Plain(std::move(sensors));
    // Only the port is taken away. The device object stays and is open, so these rows show that a
    // port is required and an open device does not replace it.
    setUp.port = false;
    return setUp;
}

SourceSetUp Logger(bool open)
{
    SourceSetUp setUp;
    setUp.type = kStdTypeSourceMBLBrevanta;
    setUp.open = open;
    return setUp;
}

void TemperatureColumn(EnablingTest* t, const wchar_t* key)
{
    GDataSet* dataSet = C(t)->AddDataSet(L"Run 1", {{20.5}});
    // The unit is fetched by key and not written out, so the column carries the text that the
    // string table holds. at(0) relies on the single column made just above.
    dynamic_cast<GColumn*>(FindObjectByID(dataSet->GetColumnIDs(true).at(0)))->SetUnits(GetStringByKey(key));
}
}   // namespace

TEST_F(EnablingCases, DeviceSourceRulesReadTheSourcesState)
{
    StartUp();
    SourceSetUp fixed = Plain();
    fixed.fixedSensor = true;
    SourceSetUp updating = Plain();
    updating.firmware = true;
    SourceSetUp noDevice = Plain();
    noDevice.device = false;
    const SourceCase cases[] = {
        // Collect needs an input sensor on a source with a port.
        {"sensor on a source with a port", L"Coll", With(Plain({L"Temperature"})), true},
        {"only a digital output", L"Coll", With(Plain({L"out"})), false},
        {"sensor on an offline source", L"Coll", With(Offline({L"Temperature"})), false},
        {"source without sensors", L"Coll", With(Plain()), false},
        // The handheld logger's file commands need it connected: a port and an open device.
        {"logger connected", L"ZQBO", With(Logger(true)), true},
        {"logger's device not open", L"ZQBA", With(Logger(false)), false},
        {"another kind connected", L"ZQBD", With(Plain()), false},
        // Automatic sensor set-up needs a port and a source without a built-in sensor.
        {"a source with a port", L"EADS", With(Plain()), true},
        {"a port, no open device still counts as a port", L"EADS", With(noDevice), true},
        {"only a built-in sensor", L"EADS", With(fixed), false},
        {"offline source", L"EADS", With(Offline()), false},
        {"while collecting", L"EADS", With(Plain()), false, true},
        // Extending a collection: time based, not continuous, and while
        // collecting only when no connected source calls the period fast.
        {"continuous", L"ExCo",
         [](EnablingTest* t) { C(t)->Coordinator()->GetCollectionRecord().Continuous = true; }, false},
        {"events mode", L"ExCo",
         [](EnablingTest* t) {
             C(t)->Coordinator()->GetCollectionRecord().UserCollectMode = kCollectModeEventsWithEntry;
         },
         false},
        {"collecting, ordinary period", L"ExCo", With(Plain({L"Force"})), true, true},
        {"collecting, fast period", L"ExCo",
         [fixed](EnablingTest*) {
             // The captured set-up is constant inside the lambda, so a copy receives the sensor.
             // The row after next uses the same kind of source without a run and expects true: a
             // fast period matters only while collecting.
             SourceSetUp withSensor = fixed;
             withSensor.sensors = {L"Temperature"};
             AddSource(withSensor);
         },
         false, true},
        {"fast period, not collecting", L"ExCo", With(fixed), true},
        // Live readouts and the heat pulser ask the coordinator.
        {"a source with a port: live readouts", L"Read", With(Offline(), [](EnablingTest*) { AddSource(Plain()); }),
         true},
        {"offline only: no live readouts", L"Read", With(Offline()), false},
        {"heat pulser on a port", L"Heat", With(Plain({L"HP"})), true},
        {"heat pulser offline", L"Heat", With(Offline({L"HP"})), false},
        {"spectrometer idle", L"OOTb", With(Plain({L"OO_FULL"})), true},
        {"spectrometer while collecting", L"OOTb", With(Plain({L"OO_WAVE"})), false, true},
        // Zeroing needs a zeroable sensor on a source with a port, and no collection.
        {"zeroable sensor on a port", L"ZERO", With(Plain({L"zero"})), true},
        {"zeroable sensor offline", L"ZERO", With(Offline({L"zero"})), false},
        {"sensor that cannot be zeroed", L"ZERO", With(Plain({L"Force"})), false},
        {"zeroable while collecting", L"ZERO", With(Plain({L"zero"})), false, true},
        // Keeping a value: an events collection whose sources are ready.
        {"events collection, source ready", L"Keep",
         [](EnablingTest* t) {
             // keepReady is off by default, so it has to be set here. The mode is also set before
             // the loop calls Collect, so the run starts as an events collection.
             SourceSetUp ready = Plain({L"Force"});
             ready.keepReady = true;
             AddSource(ready);
             C(t)->Coordinator()->GetCollectionRecord().UserCollectMode = kCollectModeEventsWithEntry;
         },
         true, true},
        {"events collection, one source averaging", L"Keep",
         [](EnablingTest* t) {
             SourceSetUp ready = Plain({L"Force"});
             ready.keepReady = true;
             AddSource(ready);
             // This second source keeps the default and is not ready. One such source is enough to
             // turn Keep off, although the first is ready.
             AddSource(Plain({L"Light"}));
             C(t)->Coordinator()->GetCollectionRecord().UserCollectMode = kCollectModeSelectedEvents;
         },
         false, true},
        {"timed collection", L"Keep",
         [](EnablingTest*) {
             // The source is ready and a run is under way, as in the first Keep row; only the mode
             // is left as it was, so the timed collection explains the false.
             SourceSetUp ready = Plain({L"Force"});
             ready.keepReady = true;
             AddSource(ready);
         },
         false, true},
        {"events mode, not collecting", L"Keep",
         [](EnablingTest* t) {
             // Identical to the first Keep row except that no run follows, which shows that mode
             // and readiness alone are not enough.
             SourceSetUp ready = Plain({L"Force"});
             ready.keepReady = true;
             AddSource(ready);
             C(t)->Coordinator()->GetCollectionRecord().UserCollectMode = kCollectModeEventsWithEntry;
         },
         false},
        // The thermometer needs a temperature sensor.
        {"temperature sensor", L"Thrm",
         [](EnablingTest*) {
             // The set-up stores only a pointer into this string, so the string must outlive
             // AddSource. That is why the row builds its source inside the lambda: a With() set-up
             // would keep a pointer to text already destroyed.
             const cppstring family = GetStringByKey(L"IDSX_SENSORMAP_FAMILY_TEMPERATURE");
             AddSource(Plain({family.c_str()}));
         },
         true},
        {"no temperature sensor", L"Thrm", With(Plain({L"Force"})), false},
        // The temperature switch needs temperature columns.
        {"no temperature column", L"ESwi", Nothing, false},
        {"a Celsius column", L"ESwi", [](EnablingTest* t) { TemperatureColumn(t, L"IDSX_SENSORMAP_UNITS_CELSIUS"); },
         true},
        {"a Kelvin column while collecting", L"ESwi",
         [](EnablingTest* t) {
             TemperatureColumn(t, L"IDSX_SENSORMAP_UNITS_KELVIN");
         },
         false, true},
        // A firmware update anywhere disables everything, Quit included.
        {"firmware update: quit", L"Quit", With(updating), false},
        {"firmware update: always-enabled", L"FulS", With(updating), false},
        {"firmware update over, quit", L"Quit", With(Plain()), true},
    };
    for (const SourceCase& c : cases)
    {
        if (c.collecting)
            PlugIn();
        // Set-up comes between plugging in and collecting, so the modes, sources and sensors of
        // the row are in place when the run begins.
        c.setUp(this);
        if (c.collecting)
            Collect();
        EXPECT_EQ(IsMenuItemEnabled(c.id), c.expected) << c.what << " (" << ConvertWideToUTF8(c.id) << ")";
        EndCollecting();
        // Rows change the record through a reference, so it is replaced by a fresh one; otherwise
        // an events mode or the continuous flag would carry over into later rows.
        Coordinator()->GetCollectionRecord() = GCollectionRecord();
        // A source left behind would spoil the rows that follow: one that is updating its firmware
        // disables every command, Quit included, as the last rows show.
        RemoveSourcesAndSensors();
        World()->DeleteAllChildren();
    }
}
