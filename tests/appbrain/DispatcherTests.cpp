#include "tests/appbrain/AppBrainTestSupport.h"

#include <set>

#include "core/dialogs/GDataBrowser.h"
#include "core/data/GDataSet.h"
#include "core/data/GDataWorld.h"
#include "core/collection/GMBLBrain.h"
#include "core/app/GMainWindow.h"
#include "core/objects/GMessages.h"
#include "core/objects/GMessenger.h"
#include "core/sources/GReplaySource.h"
#include "core/dialogs/GReplayWindow.h"
#include "core/sources/GSourceServer.h"
#include "core/foundation/GStringTable.h"
#include "core/objects/GTemporaryObjects.h"
#include "core/sources/GTextImportSource.h"
#include "core/pageobjects/GUIObject.h"

namespace
{
constexpr uint32_t kTemporaryID = 1000;   // not a singleton: found by its object

// Every owned object stands in by one that notes what it receives; the
// document is a real one whose current page notes its messages.
class Dispatcher : public AppBrainTest
{
protected:
    // The application object comes first because the others are installed in it, and the document
    // precedes the page it holds. Pending messages and the log are cleared last, so nothing caused
    // by the setup appears in a test's results.
    Dispatcher()
    {
        GApplicationBrain* brain = Make();
        for (int type : {kStdTypeDataWorld, kStdTypeMainWindow, kStdTypeSourceServer, kStdTypeMBLBrain})
        {
            Stand* stand = new Stand(type);
            brain->SetOwnedObjectForTesting(type, stand);
            stands[type] = stand;
        }
        document = new NotingDocument(brain);
        brain->SetOwnedObjectForTesting(kStdTypeDocument, document);
        page = new NotingPage(document);
        document->AppendChild(page);
        // Messages for the page go to the document's current page, so one has to be chosen before
        // any test runs.
        document->SetCurrentPageIndex(0, false);
        temporary = new Stand(kStdTypeData, brain->GetTemporaryObjects());
        brain->GetTemporaryObjects()->AppendChild(temporary);
        DeleteAllPendingMessages();
        DeliveryLog().clear();
    }

    // The receivers of one message sent to the application object.
    std::vector<uint32_t> Send(int message, void* data = nullptr, int* answer = nullptr)
    {
        // Clearing first limits the result to this one message. The filter below then drops other
        // numbers that were sent as a consequence of it.
        DeliveryLog().clear();
        const int result = fBrain->Message(message, data);
        if (answer != nullptr)
            *answer = result;
        std::vector<uint32_t> ids = ReceiversOf(message);
        // The temporary object has no fixed ID, so its actual one is replaced by the constant.
        // This lets the tests write their expected lists as plain numbers.
        for (uint32_t& id : ids)
            if (id == temporary->GetID())
                id = kTemporaryID;
        return ids;
    }
    // Gives all the fixture's noting objects the same answer. It writes through the pointers kept
    // in the fixture, so call it before a test replaces one of those objects.
    void AnswerEverywhere(int answer)
    {
        for (auto& [type, stand] : stands)
            stand->answer = answer;
        document->answer = answer;
        page->answer = answer;
        temporary->answer = answer;
    }

    // Plain pointers, keyed by type number, for changing answers. An entry must not be used once
    // another object has been installed for its type.
    std::map<int, Stand*> stands;
    NotingDocument* document;
    NotingPage* page;
    Stand* temporary;
};

// Expands inclusive runs into a list: {{10, 12}, {127, 127}} gives 10, 11, 12, 127.
std::vector<int> Numbers(std::initializer_list<std::pair<int, int>> runs)
{
    std::vector<int> numbers;
    for (const auto& run : runs)
        for (int n = run.first; n <= run.second; ++n)
            numbers.push_back(n);
    return numbers;
}

// Page messages differ from the other families: the page answers 7 like everyone else, but the
// application object returns 0 for them.
TEST_F(Dispatcher, EachFamilyGoesToItsOneReceiverWithTheAnswerItGives)
{
    struct Family
    {
        const char* name;
        std::vector<int> numbers;
        bool toPage;
        uint32_t receiver;   // when not to the page
        int answer;          // every receiver answers 7
    };
    const Family families[] = {
        {"document",
         Numbers({{10, 12}, {127, 127}, {130, 131}, {136, 137}, {140, 140}, {160, 160}, {162, 163}, {239, 239},
                  {372, 372}, {409, 409}, {412, 416}, {551, 551}, {612, 612}, {615, 615}}),
         false, 5, 7},
        {"page",
         Numbers({{13, 15}, {20, 24}, {26, 33}, {107, 107}, {123, 123}, {201, 201}, {204, 205}, {212, 226},
                  {234, 238}, {246, 247}, {375, 394}, {410, 411}, {417, 437}, {449, 450}, {453, 454}, {471, 474},
                  {574, 574}, {586, 592}, {595, 595}}),
         true, 0, 0},
        {"data world", Numbers({{62, 66}, {68, 70}, {72, 72}, {109, 109}, {195, 195}, {550, 550}}), false, 6, 7},
        {"main-window object", Numbers({{117, 118}, {120, 121}, {172, 174}, {184, 186}, {577, 577}}), false, 7, 7},
        {"coordinator",
         Numbers({{268, 272}, {274, 276}, {280, 280}, {283, 283}, {299, 300}, {315, 316}, {324, 325}, {329, 330},
                  {360, 362}}),
         false, 4, 7},
    };
    AnswerEverywhere(7);
    for (const Family& family : families)
        for (int message : family.numbers)
        {
            // The start value is neither 0 nor 7, so an answer that was not written cannot pass
            // for a correct one.
            int answer = -100;
            const std::vector<uint32_t> receivers = Send(message, nullptr, &answer);
            const uint32_t expected = family.toPage ? page->GetID() : family.receiver;
            // Comparing the whole list also catches a second receiver or a message delivered
            // twice.
            EXPECT_EQ(receivers, std::vector<uint32_t>{expected}) << family.name << " " << message;
            EXPECT_EQ(answer, family.answer) << family.name << " " << message;
        }
}

// Uses one number from each family: 270 for the coordinator, 130 for the document and 13 for the
// page. Removing the document takes its page out of reach too, so the last case needs no further
// setup.
TEST_F(Dispatcher, WithoutTheirReceiverDocumentPageAndCoordinatorMessagesAnswerZero)
{
    fBrain->SetOwnedObjectForTesting(kStdTypeMBLBrain, nullptr);
    int answer = -100;
    EXPECT_TRUE(Send(270, nullptr, &answer).empty());
    EXPECT_EQ(answer, 0);
    fBrain->SetOwnedObjectForTesting(kStdTypeDocument, nullptr);
    EXPECT_TRUE(Send(130, nullptr, &answer).empty());
    EXPECT_EQ(answer, 0);
    EXPECT_TRUE(Send(13, nullptr, &answer).empty());
    EXPECT_EQ(answer, 0);
}

// Unlike the document, page and coordinator families, these do not answer 0 when their receiver is
// missing. They fail an assertion, which EndsTheProgram reports as true.
TEST_F(Dispatcher, TheDataWorldAndMainWindowFamiliesRequireTheirReceiver)
{
    fBrain->SetOwnedObjectForTesting(kStdTypeMainWindow, nullptr);
    EXPECT_TRUE(EndsTheProgram([&] { fBrain->Message(186, nullptr); }));
    fBrain->SetOwnedObjectForTesting(kStdTypeDataWorld, nullptr);
    EXPECT_TRUE(EndsTheProgram([&] { fBrain->Message(62, nullptr); }));
}

// Routing asks the objects in a fixed order until one gives an answer other than 0. The
// coordinator comes last and is told in any case.
TEST_F(Dispatcher, NumbersOutsideTheTableAndWithoutARowAreRouted)
{
    const std::vector<uint32_t> everyone = {6, 5, 7, 13, kTemporaryID, 4};
    for (int message : {0, 3, 100, 150, 401, 600, 623, 624, 1000, 70000})
        EXPECT_EQ(Send(message), everyone) << message;
    stands[kStdTypeMainWindow]->answer = 4;
    int answer = 0;
    // The main-window object answers 4, so 13 and the temporary object are skipped. The
    // coordinator still receives the message, but its own 0 does not replace the 4.
    EXPECT_EQ(Send(623, nullptr, &answer), (std::vector<uint32_t>{6, 5, 7, 4}));
    EXPECT_EQ(answer, 4);
}

// For these requests the data is the address of a pointer that the application object fills in.
// Without such an address the answer is -1.
TEST_F(Dispatcher, PointerRequestsFillTheirDataAndAnswerMinusOneWithout)
{
    GApplicationBrain* brain = fBrain;
    struct Case
    {
        int message;
        GStdObject* expected;
    };
    const Case cases[] = {
        {kMsgGetDataWorld, stands[kStdTypeDataWorld]}, {kMsgGetDocument, document},
        {kMsgGetSourceServer, stands[kStdTypeSourceServer]}, {kMsgGetTemporaryObjects, brain->GetTemporaryObjects()},
    };
    for (const Case& c : cases)
    {
        // An arbitrary value that is not null and is never dereferenced. It shows that a missing
        // object is reported by writing null, not by leaving the slot untouched.
        void* slot = reinterpret_cast<void*>(0x1);
        EXPECT_EQ(brain->Message(c.message, &slot), 0) << c.message;
        // Stand-ins that are not the real classes are answered as missing.
        if (c.message == kMsgGetDocument || c.message == kMsgGetTemporaryObjects)
            EXPECT_EQ(slot, static_cast<void*>(c.expected)) << c.message;
        else
            EXPECT_EQ(slot, nullptr) << c.message;
        EXPECT_EQ(brain->Message(c.message, nullptr), -1) << c.message;
    }
    for (int message : {kMsgGetDataBrowser, kMsgGetReplayWindow, kMsgGetMainWindowObject})
        EXPECT_EQ(brain->Message(message, nullptr), -1) << message;
}

TEST(DispatcherRealObjects, PointerRequestsAnswerTheOwnedObjects)
{
    // Declared before the application object so that it is destroyed after it, keeping the folders
    // available for as long as that object exists.
    OwnTopFolder top;
    ScopedAppBrain scoped;
    GApplicationBrain* brain = scoped.Get();
    GDataWorld* world = nullptr;
    GMainWindow* mainWindow = nullptr;
    GDataBrowser* browser = nullptr;
    GReplayWindow* replay = nullptr;
    GSourceServer* server = nullptr;
    EXPECT_EQ(brain->Message(kMsgGetDataWorld, &world), 0);
    EXPECT_EQ(brain->Message(kMsgGetMainWindowObject, &mainWindow), 0);
    EXPECT_EQ(brain->Message(kMsgGetDataBrowser, &browser), 0);
    EXPECT_EQ(brain->Message(kMsgGetReplayWindow, &replay), 0);
    EXPECT_EQ(brain->Message(kMsgGetSourceServer, &server), 0);
    EXPECT_EQ(world, brain->GetDataWorld());
    EXPECT_EQ(mainWindow, brain->GetMainWindowObject());
    EXPECT_EQ(browser, mainWindow->GetDataBrowser());
    EXPECT_EQ(replay, mainWindow->GetReplayWindow());
    EXPECT_EQ(server, brain->GetSourceServer());
    DeleteAllPendingMessages();
}

TEST_F(Dispatcher, MessageTwoIsAProgrammingError)
{
    EXPECT_TRUE(EndsTheProgram([&] { fBrain->Message(kMsgMisdirected, nullptr); }));
}

// Freeing is handled by the application object itself, as the empty receiver list shows. Repeating
// either request has to leave the reserve in the same state as the first time.
TEST_F(Dispatcher, TheMemoryReserveIsFreedAndTakenAgain)
{
    EXPECT_NE(fBrain->GetMemoryReserve(), nullptr);
    EXPECT_EQ(Send(kMsgFreeMemoryReserve), std::vector<uint32_t>{});
    EXPECT_EQ(fBrain->GetMemoryReserve(), nullptr);
    EXPECT_EQ(fBrain->Message(kMsgFreeMemoryReserve, nullptr), 0) << "twice is harmless";
    Send(kMsgReallocateMemoryReserve);
    EXPECT_NE(fBrain->GetMemoryReserve(), nullptr);
    Send(kMsgReallocateMemoryReserve);
    EXPECT_NE(fBrain->GetMemoryReserve(), nullptr);
}

TEST_F(Dispatcher, IgnoredNumbersReachNobody)
{
    // With everyone set to answer 3, a result of 0 confirms that no object's answer was used.
    AnswerEverywhere(3);
    for (int message : {kMsgIgnored, kMsgIgnored2, kMsgLiveReadoutsUpdated})
    {
        int answer = -1;
        EXPECT_TRUE(Send(message, nullptr, &answer).empty()) << message;
        EXPECT_EQ(answer, 0) << message;
    }
}

TEST_F(Dispatcher, ShowHelpersRecordsAnUndoStepEvenWhenNobodyHandlesIt)
{
    // The undo snapshot writes the sources of a real server; this one notes
    // what it is sent as the stand did.
    class NotingServer : public GSourceServer
    {
    public:
        explicit NotingServer(GStdObject* parent) : GSourceServer(parent) {}
        int Message(int message, void* data) override
        {
            NoteDelivery(this, message);
            // The base class still does its own work, but its result is dropped. Answering 0 keeps
            // routing going, so the temporary object after the server is reached as well.
            GSourceServer::Message(message, data);
            return 0;
        }
    };
    fBrain->SetOwnedObjectForTesting(kStdTypeSourceServer, new NotingServer(fBrain));
    // The stand is no longer the owned server, so its entry is removed from the map.
    stands.erase(kStdTypeSourceServer);
    const uint32_t before = fBrain->GetUndoCount();
    int answer = -1;
    EXPECT_EQ(Send(kMsgShowHelpers, nullptr, &answer), (std::vector<uint32_t>{6, 5, 7, 13, kTemporaryID, 4}));
    EXPECT_EQ(answer, 0);
    // Compared with the count taken before, since the test does not assume that the undo list
    // starts empty.
    EXPECT_EQ(fBrain->GetUndoCount(), before + 1);
    EXPECT_NE(fBrain->GetUndoMenuText().find(GetStringByKey(L"IDSX_ONSHOWHELPERS")), cppstring::npos);
}

TEST_F(Dispatcher, DebugTextIsTracedAndNoDataDumpsEverything)
{
    {
        // The inner block ends this capture before the second one begins, so the two outputs stay
        // apart.
        TraceCapture trace;
        cppstring text = L"note for the log";
        EXPECT_TRUE(Send(kMsgDebugDump, &text).empty());
        EXPECT_NE(trace.Text().find(L"note for the log"), cppstring::npos);
    }
    TraceCapture trace;
    // Without a text the message is routed to everyone, and the trace contains a rule of 38 equals
    // signs.
    EXPECT_EQ(Send(kMsgDebugDump), (std::vector<uint32_t>{6, 5, 7, 13, kTemporaryID, 4}));
    EXPECT_NE(trace.Text().find(cppstring(38, L'=')), cppstring::npos);
}

// The three receivers are told in the order 6, 7, 5, which is not the routing order. Their answer
// of 5 neither stops the delivery nor comes back to the sender, who gets 0.
TEST_F(Dispatcher, ReplayNoticesGoToTheDataWorldTheMainWindowAndTheDocument)
{
    AnswerEverywhere(5);
    for (int message : {175, 177, 178, 180, 181, 182})
    {
        int answer = -1;
        EXPECT_EQ(Send(message, nullptr, &answer), (std::vector<uint32_t>{6, 7, 5})) << message;
        EXPECT_EQ(answer, 0) << message;
    }
    fBrain->SetOwnedObjectForTesting(kStdTypeMainWindow, nullptr);
    EXPECT_TRUE(EndsTheProgram([&] { fBrain->Message(177, nullptr); }));
}

TEST_F(Dispatcher, UpdateAllWindowsGoesToFourObjectsByID)
{
    // This object is never installed in the application object. It is found by its ID simply
    // because it exists, and the unique_ptr deletes it when the test ends.
    Stand* replay = new Stand(kStdTypeReplayWindow);
    std::unique_ptr<Stand> owned(replay);
    AnswerEverywhere(1);
    int answer = -1;
    // All four are reached although each answers 1, so an answer does not end this delivery as it
    // would end routing.
    EXPECT_EQ(Send(kMsgUpdateAllWindows, nullptr, &answer), (std::vector<uint32_t>{5, 9, 7, 13}));
    EXPECT_EQ(answer, 0);
}

TEST_F(Dispatcher, TheMainWindowNoticeReachesOnlyARealMainWindowObject)
{
    EXPECT_TRUE(Send(kMsgMainWindowNotice).empty()) << "a stand-in is not a main-window object";
}

// With nothing selected the message goes to the current page and, unlike in the page family, the
// page's answer is returned.
TEST_F(Dispatcher, SelectedObjectMessagesGoToTheFirstSelectedOrThePage)
{
    class NotingObject : public GUIObject
    {
    public:
        explicit NotingObject(GStdObject* parent) : GUIObject(kStdTypePageGraphCartesian, parent) {}
        int Message(int message, void*) override
        {
            NoteDelivery(this, message);
            return 6;
        }
    };
    page->answer = 2;
    int answer = 0;
    EXPECT_EQ(Send(596, nullptr, &answer), std::vector<uint32_t>{page->GetID()});
    EXPECT_EQ(answer, 2);

    auto* first = new NotingObject(page);
    auto* second = new NotingObject(page);
    page->AppendChild(first);
    page->AppendChild(second);
    second->SetSelected(true);
    for (int message = 596; message <= 599; ++message)
    {
        EXPECT_EQ(Send(message, nullptr, &answer), std::vector<uint32_t>{second->GetID()}) << message;
        EXPECT_EQ(answer, 6);
    }
    // This object is selected later but comes earlier among the page's children, so child order
    // decides and not the order of selection.
    first->SetSelected(true);
    EXPECT_EQ(Send(597), std::vector<uint32_t>{first->GetID()});
}

TEST_F(Dispatcher, InvalidatingTheActivePageIsStillRouted)
{
    stands[kStdTypeDataWorld]->answer = 8;
    int answer = 0;
    // The data world's 8 ends the routing at once, so the document is not asked, while the
    // coordinator is still told. The result is the same below once the document has been removed.
    EXPECT_EQ(Send(kMsgInvalidateActivePage, nullptr, &answer), (std::vector<uint32_t>{6, 4}));
    EXPECT_EQ(answer, 8);
    fBrain->SetOwnedObjectForTesting(kStdTypeDocument, nullptr);
    EXPECT_EQ(Send(kMsgInvalidateActivePage), (std::vector<uint32_t>{6, 4}));
}

// Both messages clear the document's flag and send it 0 or 1 as data. The menus are refreshed only
// if the flag had been set: in the third case it goes from true to false, 0 is sent and 7 receives
// the refresh.
TEST_F(Dispatcher, AutoscaleHandsTheFlagToTheDocumentAndRefreshesWhenItWasSet)
{
    struct Case
    {
        int message;
        bool flagBefore;
        int32_t sent;
        bool refresh;
    };
    const Case cases[] = {{kMsgAutoscale, false, 0, false},
                          {kMsgAutoscaleFromZero, false, 1, false},
                          {kMsgAutoscale, true, 0, true},
                          {kMsgAutoscaleFromZero, true, 1, true}};
    for (const Case& c : cases)
    {
        document->GraphDisplayFlag = c.flagBefore;
        // This and the true below are values the checks reject, so the test fails if the document
        // never receives the message.
        int32_t sent = -1;
        bool flagWhenSent = true;
        document->peek = [&](int message, void* data) {
            if (message == kMsgGraphDisplayFlag && data != nullptr)
            {
                sent = *static_cast<int32_t*>(data);
                flagWhenSent = document->GraphDisplayFlag;
            }
        };
        DeliveryLog().clear();
        EXPECT_EQ(fBrain->Message(c.message, nullptr), 0);
        EXPECT_EQ(ReceiversOf(kMsgGraphDisplayFlag), std::vector<uint32_t>{5}) << c.message;
        EXPECT_EQ(sent, c.sent) << c.message;
        EXPECT_FALSE(flagWhenSent) << "cleared before 239 is sent";
        EXPECT_EQ(ReceiversOf(kMsgRefreshMenus), c.refresh ? std::vector<uint32_t>{7} : std::vector<uint32_t>{})
            << c.message << " " << c.flagBefore;
    }
    // The function refers to variables local to the loop body, which are gone by now, so it must
    // not be called again.
    document->peek = nullptr;
}

TEST_F(Dispatcher, ANewDefaultDataSetMakesANewDocumentAndTellsTheCoordinator)
{
    // A real data world is needed here, because the new data set is expected among its children.
    fBrain->SetOwnedObjectForTesting(kStdTypeDataWorld, new GDataWorld(fBrain));
    GDataWorld* world = fBrain->GetDataWorld();
    // These three start with values other than those expected afterwards, so each check proves
    // that a change took place.
    document->CreatorApp = -1;
    document->StartedAsNew = false;
    document->IsNew = false;
    uint32_t builtFor = 0;
    document->peek = [&](int message, void* data) {
        if (message == kMsgBuildDefaultPageObjects && data != nullptr)
            builtFor = *static_cast<uint32_t*>(data);
    };
    DeliveryLog().clear();
    EXPECT_EQ(fBrain->Message(kMsgNewDefaultDataSet, nullptr), 0);
    document->peek = nullptr;
    // An assertion that ends the test, because the next line reads the first child and would be
    // invalid on an empty list.
    ASSERT_EQ(world->GetChildCount(), 1u);
    EXPECT_EQ(builtFor, world->GetChildren().front()->GetID());
    EXPECT_EQ(document->CreatorApp, 2);
    EXPECT_TRUE(document->StartedAsNew);
    EXPECT_TRUE(document->IsNew);
    // 148 is routed; the real data world notes nothing.
    EXPECT_EQ(ReceiversOf(kMsgDocumentImported), (std::vector<uint32_t>{5, 7, 13, temporary->GetID(), 4}));
    world->DeleteAllChildren();
}

// The server below stands between the application object and the import code: it notes the record
// it is given and answers -1, so no file is read. The -1 also has to come back to the sender.
TEST_F(Dispatcher, ImportWithoutDataBuildsItsOwnRecordAndWithDataPassesTheCallers)
{
    struct Seen
    {
        void* data = nullptr;
        int32_t kind = -1;
        bool recordUndo = false;
        bool pathEmpty = false;
    };
    Seen seen;
    class Server : public GSourceServer
    {
    public:
        Server(GStdObject* parent, Seen* seen) : GSourceServer(parent), fSeen(seen) {}
        int Message(int message, void* data) override
        {
            if (message != kMsgImportTextFile && message != kMsgImportCSVFile)
                return GSourceServer::Message(message, data);
            auto* request = static_cast<TextImportRequest*>(data);
            // The fields are copied while the message is being delivered, since a record made by
            // the application object need not outlast the call. The address is kept for comparison
            // only.
            fSeen->data = data;
            fSeen->kind = request->kind;
            fSeen->recordUndo = request->recordUndo;
            fSeen->pathEmpty = request->path.empty();
            return -1;
        }
        Seen* fSeen;
    };
    fBrain->SetOwnedObjectForTesting(kStdTypeSourceServer, new Server(fBrain, &seen));
    EXPECT_EQ(fBrain->Message(kMsgImportTextFile, nullptr), -1);
    EXPECT_NE(seen.data, nullptr);
    EXPECT_TRUE(seen.recordUndo);
    EXPECT_TRUE(seen.pathEmpty);

    TextImportRequest mine;
    mine.path = L"/nowhere/file.txt";
    // The opposite of what the application object puts in its own record, so finding false at the
    // server shows that the caller's choice was kept.
    mine.recordUndo = false;
    EXPECT_EQ(fBrain->Message(kMsgImportCSVFile, &mine), -1);
    // The same address means that the caller's record itself was passed on and not a copy.
    EXPECT_EQ(seen.data, &mine);
    EXPECT_FALSE(seen.recordUndo);
    EXPECT_FALSE(seen.pathEmpty);
}
}   // namespace
