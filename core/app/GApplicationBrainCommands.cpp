// The application object's command dispatcher: one entry per message number
// from 0 to 622 names who receives it; every other number is routed.
#include "core/app/GApplicationBrain.h"

#include <array>
#include <initializer_list>

#include "core/app/GApplicationBrainGraphing.h"
#include "core/foundation/GAssert.h"
#include "core/dialogs/GDataBrowser.h"
#include "core/data/GDataSet.h"
#include "core/data/GDataWorld.h"
#include "core/app/GDocument.h"
#include "core/collection/GMBLBrain.h"
#include "core/app/GMainWindow.h"
#include "core/dialogs/GMessageBox.h"
#include "core/objects/GMessages.h"
#include "core/objects/GMessenger.h"
#include "core/pages/GPage.h"
#include "core/resources/GPreferences.h"
#include "core/dialogs/GReplayWindow.h"
#include "core/sources/GSourceServer.h"
#include "core/foundation/GStringTable.h"
#include "core/objects/GTemporaryObjects.h"
#include "core/sources/GTextImportSource.h"
#include "core/foundation/GTrace.h"

// Turns a message number into a receiver by table lookup. GApplicationBrain::Message hands its
// arguments to Dispatch, which finds the entry for the number and either passes the message to
// another object, calls a handler of the application object, or falls back to RouteMessage. The
// table is built once and only read after that, so changing a receiver means changing a row in
// Build. The handlers below unpack the untyped data pointer according to the message, and some of
// them still route the message after their own part is done.
struct GAppBrainDispatch
{
    enum Kind : uint8_t
    {
        kRoute,         // RouteMessage
        kDocument,      // the document's answer, 0 without a document
        kActivePage,    // the active page, when there is one; always 0
        kDataWorld,     // the data world (asserted)
        kMainWindow,    // the main-window object (asserted)
        kCoordinator,   // the coordinator's answer, 0 without one
        kOwn            // a handler of the application object
    };
    typedef int (GApplicationBrain::*Handler)(int message, void* data);
    struct Entry
    {
        // These defaults decide what happens to a number that no row names: its entry stays kRoute
        // with no handler, so it goes to RouteMessage just like a number outside the table.
        Kind kind = kRoute;
        Handler handler = nullptr;
    };
    // The message number is itself the index, so the size is the highest number plus one: 622 + 1
    // = 623.
    static constexpr int kTableSize = 623;
    typedef std::array<Entry, kTableSize> Table;

    // A run of numbers, first to last, with one receiver.
    struct Row
    {
        // Both ends belong to the run: {10, 12} fills entries 10, 11 and 12, and a single number
        // is written twice, as in {127, 127}.
        int first;
        int last;
    };

    // Writes the same entry for each number of the rows. The index is not checked here, so rows
    // must stay within 0 to kTableSize - 1. A later call replaces what an earlier one wrote for
    // the same number, without a warning. Rows of kind kOwn must pass a handler, because Dispatch
    // calls it without a null test.
    static void Set(Table& table, std::initializer_list<Row> rows, Kind kind, Handler handler = nullptr)
    {
        for (const Row& row : rows)
            for (int message = row.first; message <= row.last; ++message)
                table[size_t(message)] = Entry{kind, handler};
    }

    static Table Build()
    {
        Table table;
        Set(table,
            {{10, 12}, {127, 127}, {130, 131}, {136, 137}, {140, 140}, {160, 160}, {162, 163}, {239, 239},
             {372, 372}, {409, 409}, {412, 416}, {551, 551}, {612, 612}, {615, 615}},
            kDocument);
        Set(table,
            {{13, 15},   {20, 24},   {26, 33},   {107, 107}, {123, 123}, {201, 201}, {204, 205},
             {212, 226}, {234, 238}, {246, 247}, {375, 394}, {410, 411}, {417, 437}, {449, 450},
             {453, 454}, {471, 474}, {574, 574}, {586, 592}, {595, 595}},
            kActivePage);
        Set(table, {{62, 66}, {68, 70}, {72, 72}, {109, 109}, {195, 195}, {550, 550}}, kDataWorld);
        Set(table, {{117, 118}, {120, 121}, {172, 174}, {184, 186}, {577, 577}}, kMainWindow);
        Set(table,
            {{268, 272}, {274, 276}, {280, 280}, {283, 283}, {299, 300}, {315, 316}, {324, 325}, {329, 330},
             {360, 362}},
            kCoordinator);

        // The rows from here on use message names. A row with two different names covers the
        // numbers between them as well, so it depends on the values and order of those constants;
        // a row whose first number is above its last fills nothing.
        Set(table, {{kMsgMisdirected, kMsgMisdirected}}, kOwn, &GApplicationBrain::OnMisdirectedMessage);
        Set(table, {{kMsgReallocateMemoryReserve, kMsgFreeMemoryReserve}}, kOwn, &GApplicationBrain::OnMemoryReserve);
        Set(table, {{kMsgIgnored, kMsgIgnored}, {kMsgIgnored2, kMsgIgnored2}}, kOwn,
            &GApplicationBrain::OnIgnoredMessage);
        Set(table, {{kMsgShowHelpers, kMsgShowHelpers}}, kOwn, &GApplicationBrain::OnShowHelpers);
        Set(table, {{kMsgDebugDump, kMsgDebugDump}}, kOwn, &GApplicationBrain::OnDebugMessage);
        Set(table, {{kMsgGetDecimalSeparator, kMsgGetDecimalSeparator}}, kOwn,
            &GApplicationBrain::OnGetDecimalSeparator);
        Set(table, {{kMsgShowMessageBox, kMsgShowMessageBox}}, kOwn, &GApplicationBrain::OnShowMessageBox);
        // Each number covered here needs its own case in OnGetObjectPointer; one without a case
        // leaves the caller's pointer unwritten and still answers 0.
        Set(table,
            {{kMsgGetDataWorld, kMsgGetDataWorld},
             {kMsgGetDocument, kMsgGetDocument},
             {kMsgGetDataBrowser, kMsgGetReplayWindow},
             {kMsgGetSourceServer, kMsgGetSourceServer},
             {kMsgGetMainWindowObject, kMsgGetTemporaryObjects}},
            kOwn, &GApplicationBrain::OnGetObjectPointer);
        Set(table, {{kMsgNewDefaultDataSet, kMsgNewDefaultDataSet}}, kOwn, &GApplicationBrain::OnNewDefaultDataSet);
        Set(table, {{kMsgExportText, kMsgExportGIS}, {kMsgExportCSV, kMsgExportCSV}}, kOwn,
            &GApplicationBrain::OnExport);
        Set(table,
            {{kMsgReplayStarting, kMsgReplayStarting},
             {kMsgReplayEnded, kMsgStopReplay},
             {kMsgSetReplayOffset, kMsgResumeReplay}},
            kOwn, &GApplicationBrain::OnReplayNotice);
        Set(table, {{kMsgReplayCommand, kMsgReplayCommand}}, kOwn, &GApplicationBrain::OnReplay);
        Set(table, {{kMsgAutoscale, kMsgAutoscaleFromZero}}, kOwn, &GApplicationBrain::OnAutoscale);
        Set(table, {{kMsgUpdateAllWindows, kMsgUpdateAllWindows}}, kOwn, &GApplicationBrain::OnUpdateAllWindows);
        Set(table, {{kMsgMainWindowNotice, kMsgMainWindowNotice}}, kOwn, &GApplicationBrain::OnMainWindowNotice);
        Set(table, {{kMsgImportTextFile, kMsgImportCSVFile}}, kOwn, &GApplicationBrain::OnImport);
        Set(table, {{kMsgToSelectedObjectFirst, kMsgToSelectedObjectLast}}, kOwn,
            &GApplicationBrain::OnSelectedObjectMessage);
        Set(table, {{kMsgLiveReadoutsUpdated, kMsgLiveReadoutsUpdated}}, kOwn,
            &GApplicationBrain::OnLiveReadoutsUpdated);
        Set(table, {{kMsgInvalidateActivePage, kMsgInvalidateActivePage}}, kOwn,
            &GApplicationBrain::OnInvalidateActivePage);

        // DeleteAutoSaveFile posts this message to the application object when the recovery file's
        // stream is still open after its wait, which makes this row the way back to another try.
        Set(table, {{kMsgRetryDeleteAutoSave, kMsgRetryDeleteAutoSave}}, kOwn,
            &GApplicationBrain::OnDeleteAutoSaveFile);

        Set(table, {{kMsgQuit, kMsgQuit}}, kOwn, &GApplicationBrain::OnQuit);
        Set(table, {{kMsgFileNew, kMsgFileNew}}, kOwn, &GApplicationBrain::OnFileNewCommand);
        Set(table, {{kMsgUserPreferences, kMsgUserPreferences}}, kOwn, &GApplicationBrain::OnUserPreferences);
        // Three messages share one handler, which tells them apart in a switch; a number added
        // here without a case there is swallowed with the answer 0.
        Set(table, {{kMsgAutoSaveNow, kMsgAutoSaveNow}, {kMsgAutoSaveTimer, kMsgCheckRecoveryFile}}, kOwn,
            &GApplicationBrain::OnAutoSaveMessage);
        Set(table, {{kMsgLaunchMaps, kMsgLaunchMaps}}, kOwn, &GApplicationBrain::OnLaunchMaps);
        Set(table, {{kMsgUndoSnapshot, kMsgUndoSnapshot}, {kMsgUndoRestore, kMsgUndoRestore}}, kOwn,
            &GApplicationBrain::OnUndoRedo);
        return table;
    }

    static int Dispatch(GApplicationBrain* brain, int message, void* data)
    {
        // A function-local static: the first message builds the table, and later calls share it.
        static const Table table = Build();
        // The negative test has to come before the conversion to size_t, where -1 would turn into
        // a huge index.
        if (message < 0 || message >= kTableSize)
            return brain->RouteMessage(message, data);
        const Entry& entry = table[size_t(message)];
        switch (entry.kind)
        {
        case kDocument:
            // A missing document and a document that answers 0 look the same to the sender.
            return brain->fDocument != nullptr ? brain->fDocument->Message(message, data) : 0;
        case kActivePage:
            // The page's own answer is dropped, so a sender cannot learn from the result whether a
            // page was there.
            if (GPage* page = brain->GetActivePage())
                page->Message(message, data);
            return 0;
        case kDataWorld:
            OSAssert(brain->fDataWorld != nullptr, "GApplicationBrain", "Message", __LINE__);
            return brain->fDataWorld->Message(message, data);
        case kMainWindow:
            OSAssert(brain->fMainWindowObject != nullptr, "GApplicationBrain", "Message", __LINE__);
            return brain->fMainWindowObject->Message(message, data);
        case kCoordinator:
            return brain->fMBLBrain != nullptr ? brain->fMBLBrain->Message(message, data) : 0;
        case kOwn:
            return (brain->*entry.handler)(message, data);
        case kRoute:
        default:
            return brain->RouteMessage(message, data);
        }
    }
};

int GApplicationBrain::Message(int message, void* data) { return GAppBrainDispatch::Dispatch(this, message, data); }

// --- The application object's own rows ---------------------------------------------

int GApplicationBrain::OnMisdirectedMessage(int, void*)
{
    OSAssert(false, "GApplicationBrain", "Message", __LINE__, L"message 2 is not for the application object");
    return 0;
}

// Anything other than the reallocate message frees the reserve, so a further number added to this
// handler's row would free it too.
int GApplicationBrain::OnMemoryReserve(int message, void*)
{
    if (message == kMsgReallocateMemoryReserve)
        AllocateMemoryReserve();
    else
        FreeMemoryReserve();
    return 0;
}

// Having a row of their own keeps these numbers away from RouteMessage.
int GApplicationBrain::OnIgnoredMessage(int, void*) { return 0; }

int GApplicationBrain::OnShowHelpers(int message, void* data)
{
    // The label follows the current language.
    RecordComboUndo(GetStringByKey(L"IDSX_ONSHOWHELPERS"), false, false);
    // Routed after the undo step has been recorded, so the step exists before a receiver acts on
    // the message. The routed answer is not passed on.
    RouteMessage(message, data);
    return 0;
}

int GApplicationBrain::OnDebugMessage(int, void* data)
{
    // With data, the pointer must be to a cppstring, which is traced alone; null asks for
    // DebugTrace instead.
    if (data != nullptr)
        Trace(*static_cast<const cppstring*>(data), nullptr, nullptr, -1);
    else
        DebugTrace();
    return 0;
}

int GApplicationBrain::OnGetDecimalSeparator(int, void* data)
{
    // Both pointers are used on the next line: data must point to a wchar_t of the caller, which
    // receives the separator.
    OSAssert(data != nullptr && fPreferences != nullptr, "GApplicationBrain", "Message", __LINE__);
    *static_cast<wchar_t*>(data) = fPreferences->DecimalSeparator;
    return 0;
}

int GApplicationBrain::OnShowMessageBox(int, void* data)
{
    if (data != nullptr)
        MessageBox(*static_cast<const cppstring*>(data));
    return 0;
}

// The data pointer is the address of the caller's own pointer variable, whose type must match the
// message: kMsgGetDocument writes a GDocument*, for example. The answer -1 means only that no
// address was given. An object that does not exist still gives 0, so the caller has to test the
// pointer it received.
int GApplicationBrain::OnGetObjectPointer(int message, void* data)
{
    if (data == nullptr)
        return -1;
    switch (message)
    {
    case kMsgGetDataWorld:
        *static_cast<GDataWorld**>(data) = GetDataWorld();
        break;
    case kMsgGetDocument:
        *static_cast<GDocument**>(data) = GetDocument();
        break;
    case kMsgGetDataBrowser:
        *static_cast<GDataBrowser**>(data) = GetDataBrowser();
        break;
    case kMsgGetReplayWindow:
        *static_cast<GReplayWindow**>(data) = GetReplayWindow();
        break;
    case kMsgGetSourceServer:
        *static_cast<GSourceServer**>(data) = GetSourceServer();
        break;
    case kMsgGetMainWindowObject:
        *static_cast<GMainWindow**>(data) = GetMainWindowObject();
        break;
    case kMsgGetTemporaryObjects:
        *static_cast<GTemporaryObjects**>(data) = GetTemporaryObjects();
        break;
    default:
        break;
    }
    return 0;
}

int GApplicationBrain::OnNewDefaultDataSet(int, void*)
{
    GDataWorld* world = GetDataWorld();
    GDocument* document = GetDocument();
    OSAssert(world != nullptr && document != nullptr, "GApplicationBrain", "Message", __LINE__);
    // The data set comes first because its ID is handed to the document below, which builds the
    // default page objects for it. That message carries the address of this local variable, so the
    // ID must be read before the call returns.
    uint32_t dataSetID = world->NewDefaultDataSet();
    document->CreatorApp = 2;
    document->StartedAsNew = true;
    document->IsNew = true;
    document->Message(kMsgBuildDefaultPageObjects, &dataSetID);
    // Sent last, when the data set, the document's flags and the page objects are in place.
    MessageToAppBrain(kMsgDocumentImported, nullptr);
    return 0;
}

int GApplicationBrain::OnExport(int message, void* data)
{
    // Null data means an export to a file, with the message number choosing the kind; with data
    // the message is routed instead.
    if (data == nullptr)
        return ExportDataToFile(message);
    return RouteMessage(message, data);
}

int GApplicationBrain::OnReplayNotice(int message, void* data)
{
    OSAssert(fMainWindowObject != nullptr && fDocument != nullptr, "GApplicationBrain", "Message", __LINE__);
    // The data world may be missing and is then skipped, while the main window object and the
    // document are required. Their answers are all dropped.
    if (fDataWorld != nullptr)
        fDataWorld->Message(message, data);
    fMainWindowObject->Message(message, data);
    fDocument->Message(message, data);
    return 0;
}

int GApplicationBrain::OnReplay(int, void*)
{
    GReplayWindow* replay = GetReplayWindow();
    OSAssert(replay != nullptr, "GApplicationBrain", "Message", __LINE__);
    // The choice of data set changes only while nothing is replaying; during a replay the message
    // goes straight to the toggle.
    if (!replay->IsReplaying())
    {
        GDataWorld* world = GetDataWorld();
        // The latest ID is looked up before use, as it may name no data set; the earlier choice
        // then stays.
        if (world != nullptr && world->GetDataSetByID(world->GetLatestDataSetID()) != nullptr)
        {
            // Set before the menu is rebuilt, so that the rebuild finds the new choice.
            replay->SetChosenDataSetID(int32_t(world->GetLatestDataSetID()));
            replay->RebuildDataSetMenu();
        }
    }
    replay->ToggleReplay();
    return 0;
}

int GApplicationBrain::OnAutoscale(int message, void*)
{
    DoAutoscale(message == kMsgAutoscaleFromZero);
    return 0;
}

void GApplicationBrain::DoAutoscale(bool fromZero)
{
    // Remembers whether the document's flag was on before it is cleared, since the menus are
    // refreshed only when this call really changed it. Without a document it stays false and no
    // refresh is sent.
    bool wasSet = false;
    if (GDocument* document = GetDocument())
    {
        wasSet = document->GraphDisplayFlag;
        document->GraphDisplayFlag = false;
    }
    // Receivers get the address of this local, 1 for scaling from zero and 0 otherwise, and must
    // not keep it after the call.
    int32_t flag = fromZero ? 1 : 0;
    MessageToAppBrain(kMsgGraphDisplayFlag, &flag);
    if (wasSet)
        MessageToAppBrain(kMsgRefreshMenus, nullptr);
}

int GApplicationBrain::OnUpdateAllWindows(int message, void* data)
{
    // The four objects are told in this order, and their answers are ignored.
    for (uint32_t id : {uint32_t(kStdTypeDocument), uint32_t(kStdTypeReplayWindow), uint32_t(kStdTypeMainWindow),
                        uint32_t(kStdTypeSourceServer)})
        MessageToID(id, message, data);
    return 0;
}

int GApplicationBrain::OnMainWindowNotice(int message, void* data)
{
    // The cast gives null both when no object has the ID and when the object found is not a
    // GMainWindow; nothing is sent in either case.
    if (auto* window = dynamic_cast<GMainWindow*>(FindObjectByID(kStdTypeMainWindow)))
        MessageToID(window->GetID(), message, data);
    return 0;
}

int GApplicationBrain::OnImport(int message, void* data)
{
    // Only -1 skips the graphing step below; any other answer, 0 included, leads to it. The sender
    // gets the answer unchanged.
    const int answer = ImportTextFile(message, static_cast<TextImportRequest*>(data));
    // What was imported shows on a graph at once.
    if (answer != -1)
        EnsureImportIsGraphed(this, nullptr);
    return answer;
}

int GApplicationBrain::OnSelectedObjectMessage(int message, void* data)
{
    return MessageToID(GetFirstSelectedObjectID(), message, data);
}

int GApplicationBrain::OnLiveReadoutsUpdated(int, void*)
{
    OSLiveReadoutsUpdated();
    return 0;
}

int GApplicationBrain::OnInvalidateActivePage(int message, void* data)
{
    // Without an active page only this step is skipped; the message is routed either way, and the
    // sender gets the routed answer.
    if (GPage* page = GetActivePage())
        page->OS_XInvalidatePage();
    return RouteMessage(message, data);
}

int GApplicationBrain::OnDeleteAutoSaveFile(int, void*)
{
    // The result can be ignored: if the stream is still open, the call has already posted the next
    // try itself. Other failures, such as a file in use by another running copy, post nothing.
    DeleteAutoSaveFile();
    return 0;
}
