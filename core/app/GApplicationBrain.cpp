/*
 * Creates, holds and takes down the single application object, which owns the preferences, data
 * world, main window, source server, document, coordinator and temporary objects. The constructor
 * registers itself in gAppBrain first and then builds the parts in a fixed order, so that code run
 * by a part can already reach it through the free functions at the end. Messages and object walks
 * are passed on to each part that exists. The destructor clears gAppBrain before it deletes
 * anything, then removes temporary files and closes the handheld library. A step hook is told the
 * names of finished steps.
 */
#include "core/app/GApplicationBrain.h"

#include <cstdlib>
#include <new>

#include "core/foundation/GAssert.h"
#include "core/dialogs/GDataBrowser.h"
#include "core/data/GDataWorld.h"
#include "core/app/GDocument.h"
#include "core/drawing/GDrawing.h"
#include "core/foundation/GException.h"
#include "core/objects/GFileIO.h"
#include "core/foundation/GHooks.h"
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
#include "core/foundation/GTextUtils.h"
#include "core/foundation/GTrace.h"
#include "core/analysis/GUIHelperDataCurveFit.h"
#include "core/foundation/GUtils.h"
#include "core/resources/GXColor.h"
#include "platform/MERNIO/MERNIO.h"

namespace
{
// Set early in the constructor and cleared first thing in the destructor. It does not own the
// object.
GApplicationBrain* gAppBrain = nullptr;
GAppBrainStepHook gStepHook;

// Held from the start and given back when memory runs out, so that the message about it has
// something to allocate from.
constexpr size_t kMemoryReserveBytes = 10240;
// 60000 ms, so the auto-save message comes once a minute.
constexpr int32_t kAutoSaveTimerMilliseconds = 60000;

void StartupStep(const char* name)
{
    // An empty hook tests false, so steps go unreported until SetAppBrainStepHook has set one.
    if (gStepHook)
        gStepHook(name);
}

// The handheld logger's device list changed; the link finds its devices when
// it looks for them, so nothing is done here.
int32_t DeviceListChanged(int32_t, const char*, void*) { return 0; }

// The library's threshold for a severity text; 0 for a text that names none.
int32_t TraceThresholdForSeverity(const cppstring& severity)
{
    // The match is exact and case-sensitive: "medium" gives 50, but "Medium" gives 0, and
    // SetUpHandheldLibrary then leaves the library's threshold as it is.
    static const struct
    {
        const wchar_t* text;
        int32_t threshold;
    } kSeverities[] = {{L"lowest", 1}, {L"low", 10}, {L"medium", 50}, {L"high", 100}};
    for (const auto& entry : kSeverities)
        if (severity == entry.text)
            return entry.threshold;
    return 0;
}
}   // namespace

// The hook must be set before the application object is made if it is to hear of the constructor's
// steps. An empty hook ends the reports.
void SetAppBrainStepHook(GAppBrainStepHook hook) { gStepHook = std::move(hook); }

// --- Construction and destruction ---------------------------------------------------

GApplicationBrain::GApplicationBrain(LXMainWindow* mainWindow) : GStdObject(kStdTypeAppBrain, nullptr)
{
    // Only one application object may exist at a time. A second would take over gAppBrain, and
    // deleting either would clear it for both.
    OSAssert(gAppBrain == nullptr, "GApplicationBrain", "GApplicationBrain", __LINE__);
    fPlatformMainWindow = mainWindow;
    gAppBrain = this;
    StartupStep("singleton");
    AllocateMemoryReserve();
    StartupStep("memory reserve");
    // Random numbers differ from run to run.
    std::srand(unsigned(OSGetTime()));
    InstallCurveFitFinder();

    fPreferences = new GPreferences();
    StartupStep("preferences");
    InitTagTypes();
    StartupStep("tag table");
    // Loading must come before the window is placed further down, which uses the position and
    // state read here.
    fPreferences->LoadPreferences();
    StartupStep("preferences loaded");
    InitStandardColors();
    StartupStep("standard colors");

    try
    {
        // Only what is made inside this block is covered by the out-of-memory handler. The
        // coordinator and the handheld library come later and are outside it.
        CreateSubObjects();
        InitDrawingConversions();
        // The conversion from pixels needs InitDrawingConversions to have run, and the default
        // page rectangle is set before the document is created.
        gDefaultPageRect = PixelRectToRealRect(gPageAreaPixelRect);
        StartupStep("drawing conversions");
        CreateDocument();
    }
    catch (const std::bad_alloc&)
    {
        HandleOutOfMemoryAtStart();
    }

    if (fPlatformMainWindow != nullptr)
    {
        const GPreferences& preferences = *fPreferences;
        OSSetMainWindowPosition(preferences.MainWindowPosition, preferences.MainWindowState == 2);
        StartupStep("main window placed");
    }
    fReady = true;
    StartupStep("ready");

    // The pointer is stored before Initialize runs, so code reached from there can already find
    // the coordinator through GetMBLBrain.
    auto* coordinator = new GMBLBrain(this);
    fMBLBrain = coordinator;
    StartupStep("coordinator");
    coordinator->Initialize();
    StartupStep("coordinator initialized");
    Message(kMsgCountMotionDetectors, nullptr);
    StartupStep("motion detectors counted");

    fLastAutoSaveTime = 0;
    // This returns nothing; it fills fAutoSaveFileRef, which must be in place before the timer
    // sends its first message.
    GetAutoSaveFileRef();
    fAutoSaveTimer.SetTimer(kAutoSaveTimerMilliseconds, this, kMsgAutoSaveTimer, nullptr);
    StartupStep("auto-save timer");
    coordinator->StartOpenAutoIDFileTimer();
    StartupStep("auto-ID file timer");

    SetUpHandheldLibrary();

    // Broadcasting is enabled at the very end, when all the owned parts have been built.
    EnableBroadcasting();
    StartupStep("broadcasting");
}

void GApplicationBrain::CreateSubObjects()
{
    // Each pointer is stored as soon as its object is made. If a later new throws,
    // HandleOutOfMemoryAtStart finds the earlier objects in their slots and deletes them.
    fDataWorld = new GDataWorld(this);
    StartupStep("data world");
    fMainWindowObject = new GMainWindow(this);
    StartupStep("main-window object");
    fSourceServer = new GSourceServer(this);
    StartupStep("source server");
    fTemporaryObjects = new GTemporaryObjects();
    StartupStep("temporary objects");
    // The platform window may be null. The objects are then made all the same, but no window is
    // shown here, placed by the constructor or given a title by CreateDocument.
    if (fPlatformMainWindow != nullptr)
    {
        GetMainWindowObject()->OSShow();
        StartupStep("main window shown");
    }
}

void GApplicationBrain::CreateDocument()
{
    auto* document = new GDocument(this, true);
    fDocument = document;
    // Whatever building the document did to its modified mark, a new document starts as unchanged.
    document->SetModified(false);
    StartupStep("document");
    if (fPlatformMainWindow != nullptr)
    {
        document->OSUpdateUserFileNameDisplay();
        StartupStep("window title");
    }
}

void GApplicationBrain::HandleOutOfMemoryAtStart()
{
    // The array holds the addresses of the members and not their values, so each member can be set
    // to null once its object is deleted. Deleting a null pointer does nothing, which covers a
    // failure part of the way through.
    GStdObject** const created[] = {&fDataWorld, &fMainWindowObject, &fSourceServer, &fDocument};
    for (GStdObject** slot : created)
    {
        delete *slot;
        *slot = nullptr;
    }
    delete fTemporaryObjects;
    fTemporaryObjects = nullptr;
    OSHandleBadAllocObject();
    // The reserve goes back to the heap before the message box is shown, because the box and its
    // text need memory.
    FreeMemoryReserve();
    MessageBox(GetStringByKey(L"IDSX_NOT_ENOUGH_MEMORY"));
    // Nothing else is freed by an exit; a replaced exit (tests) finds the
    // process as it would be without the application object.
    gAppBrain = nullptr;
    delete fPreferences;
    fPreferences = nullptr;
    StartupStep("out of memory");
    OSExitProcess(0);
}

void GApplicationBrain::SetUpHandheldLibrary()
{
    MERNIOLibrary* library = MERNIO_Init();
    // The handle is stored even if it is null. The destructor tests it and then skips the closing
    // steps.
    SetMERNIOLibraryHandle(library);
    StartupStep("handheld library");
    if (library == nullptr)
    {
        Trace(L"The handheld logger's library did not start.", "GApplicationBrain", "GApplicationBrain", __LINE__);
        return;
    }
    // The severity is a text from the string table. A threshold of 0 means that the text named
    // none, and the library keeps its own setting.
    const int32_t threshold = TraceThresholdForSeverity(GetStringByKey(L"IDSX_MERNIO_TRACE_SEVERITY"));
    if (threshold != 0)
    {
        MERNIO_Diags_SetDebugTraceThreshold(library, threshold);
        StartupStep("trace threshold");
    }
    // A failed registration is only traced: the library stays open and its handle stays set, so
    // the destructor still closes it.
    if (MERNIO_RegisterCallbackForDeviceListNotifications(library, DeviceListChanged, nullptr) != MERNIO_SUCCESS)
        Trace(L"The handheld logger's device-list notifications could not be registered.", "GApplicationBrain",
              "GApplicationBrain", __LINE__);
    StartupStep("device-list callback");
}

GApplicationBrain::~GApplicationBrain()
{
    // From here on MessageToAppBrain answers -1 and accessors such as GetAppDocument return null.
    // A part that calls them while it is being deleted therefore cannot reach another part that is
    // already gone.
    gAppBrain = nullptr;
    StartupStep("singleton cleared");
    // The coordinator was made last and goes first, while the other parts still exist. Each member
    // is set to null after its delete, and the routing functions skip null members.
    delete fMBLBrain;
    fMBLBrain = nullptr;
    StartupStep("coordinator deleted");
    delete fDataWorld;
    fDataWorld = nullptr;
    StartupStep("data world deleted");
    delete fMainWindowObject;
    fMainWindowObject = nullptr;
    StartupStep("main-window object deleted");
    delete fDocument;
    fDocument = nullptr;
    StartupStep("document deleted");
    delete fSourceServer;
    fSourceServer = nullptr;
    StartupStep("source server deleted");
    delete fTemporaryObjects;
    fTemporaryObjects = nullptr;
    StartupStep("temporary objects deleted");
    FreeMemoryReserve();
    // The preferences were made before the other parts and go after them.
    delete fPreferences;
    fPreferences = nullptr;
    StartupStep("preferences deleted");

    // Recovery files included: a normal end leaves nothing to recover.  Only
    // what this process made there, under a known top-level folder: never a
    // folder relative to the working folder, nor another's files.
    if (!OSGetTopLevelFolder().empty())
        DeleteOwnTemporaryFiles();
    LetGoRecoveryMark();
    StartupStep("temporary folder emptied");

    if (MERNIOLibrary* library = GetMERNIOLibraryHandle())
    {
        // The callback is taken off with the same function it was registered with. The shared
        // handle is cleared before the library closes, so that later code finds null and not a
        // closed library.
        MERNIO_DeregisterCallbackForDeviceListNotifications(library, DeviceListChanged);
        StartupStep("device-list callback removed");
        SetMERNIOLibraryHandle(nullptr);
        MERNIO_Uninit(library);
        StartupStep("handheld library closed");
    }
    CloseLogFile();
    DeleteAllPendingMessages();
    StartupStep("pending messages deleted");
    fAutoSaveTimer.OSStopTimer();
}

void GApplicationBrain::AllocateMemoryReserve()
{
    // A second call would otherwise lose the earlier block.
    FreeMemoryReserve();
    fMemoryReserve = new char[kMemoryReserveBytes];
}

void GApplicationBrain::FreeMemoryReserve()
{
    // Repeated calls do no harm, since delete[] on null does nothing and the pointer is cleared
    // each time.
    delete[] fMemoryReserve;
    fMemoryReserve = nullptr;
}

GStdObject** GApplicationBrain::OwnedSlot(int type)
{
    // The address of the member is returned, so a caller can replace the object as well as read
    // it. The temporary objects and the preferences have no entry here, and a type that is not
    // listed gives null.
    switch (type)
    {
    case kStdTypeMBLBrain:
        return &fMBLBrain;
    case kStdTypeDocument:
        return &fDocument;
    case kStdTypeDataWorld:
        return &fDataWorld;
    case kStdTypeMainWindow:
        return &fMainWindowObject;
    case kStdTypeSourceServer:
        return &fSourceServer;
    default:
        return nullptr;
    }
}

void GApplicationBrain::SetOwnedObjectForTesting(int type, GStdObject* object)
{
    GStdObject** slot = OwnedSlot(type);
    OSAssert(slot != nullptr, "GApplicationBrain", "SetOwnedObjectForTesting", __LINE__);
    // The old part is deleted at once, so pointers to it fetched earlier are no longer valid. The
    // application object owns the new one and deletes it in its destructor; a null object leaves
    // the slot empty.
    delete *slot;
    *slot = object;
}

// --- Accessors ---------------------------------------------------------------------

GPreferences* GApplicationBrain::GetPreferences() const
{
    OSAssert(fPreferences != nullptr, "GApplicationBrain", "GetPreferences", __LINE__);
    return fPreferences;
}

GTemporaryObjects* GApplicationBrain::GetTemporaryObjects() const
{
    OSAssert(fTemporaryObjects != nullptr, "GApplicationBrain", "GetTemporaryObjects", __LINE__);
    return fTemporaryObjects;
}

GSourceServer* GApplicationBrain::GetSourceServer() const
{
    OSAssert(fSourceServer != nullptr, "GApplicationBrain", "GetSourceServer", __LINE__);
    // The member has the general type GStdObject, so the getter casts it. An object of another
    // class, put in through SetOwnedObjectForTesting, passes the assertion but gives null here.
    return dynamic_cast<GSourceServer*>(fSourceServer);
}

GDataWorld* GApplicationBrain::GetDataWorld() const { return dynamic_cast<GDataWorld*>(fDataWorld); }

GDocument* GApplicationBrain::GetDocument() const { return ObjectCast<GDocument>(fDocument); }

GMBLBrain* GApplicationBrain::GetMBLBrain() const { return dynamic_cast<GMBLBrain*>(fMBLBrain); }

GMainWindow* GApplicationBrain::GetMainWindowObject() const { return dynamic_cast<GMainWindow*>(fMainWindowObject); }

GPage* GApplicationBrain::GetActivePage() const
{
    // A missing document and a document without a current page both give null, which the two
    // selection getters below turn into ID 0 or null.
    GDocument* document = GetDocument();
    return document != nullptr ? document->GetCurrentPage() : nullptr;
}

uint32_t GApplicationBrain::GetFirstSelectedObjectID() const
{
    GPage* page = GetActivePage();
    return page != nullptr ? page->GetFirstSelectedID() : 0;
}

GStdObject* GApplicationBrain::GetFirstSelectedObject() const
{
    GPage* page = GetActivePage();
    return page != nullptr ? page->GetFirstSelectedObject() : nullptr;
}

// The tool windows belong to the main-window object and stand registered
// under their singleton IDs.
GDataBrowser* GApplicationBrain::GetDataBrowser() const
{
    if (fMainWindowObject == nullptr)
        return nullptr;
    return dynamic_cast<GDataBrowser*>(FindObjectByID(kStdTypeDataBrowser));
}

GReplayWindow* GApplicationBrain::GetReplayWindow() const
{
    if (fMainWindowObject == nullptr)
        return nullptr;
    return dynamic_cast<GReplayWindow*>(FindObjectByID(kStdTypeReplayWindow));
}

std::vector<uint32_t> GApplicationBrain::GetVisibleDataSetIDs() const
{
    GDataWorld* world = GetDataWorld();
    return world != nullptr ? world->GetVisibleDataSetIDs() : std::vector<uint32_t>();
}

void GApplicationBrain::ShowUtilityWindow(uint32_t id, bool show)
{
    // The window is reached by its ID through a message, so the caller needs no pointer to it and
    // no knowledge of its class.
    MessageToID(id, show ? kMsgShowUtilityWindow : kMsgHideUtilityWindow, nullptr);
}

void GApplicationBrain::GetAutoSaveFileRef()
{
    // The reference is reset first, so that a repeated call starts from a clean state and not from
    // an earlier path or flags.
    fAutoSaveFileRef.OSReset();
    fAutoSaveFileRef.SetIsDirectory(false);
    fAutoSaveFileRef.SetStationery(true);
    // Without a temporary folder of the user's own nothing is auto-saved.
    const cppstring folder = OSGetTempFolder();
    if (folder.empty())
    {
        Trace(L"No temporary folder of the user's own: nothing is auto-saved.", "GApplicationBrain",
              "GetAutoSaveFileRef", __LINE__);
        fAutoSaveFileRef.SetPath(cppstring());
        return;
    }
    // Folder and name are joined as they stand, so the folder text must already end with a
    // separator.
    fAutoSaveFileRef.SetPath(folder + GetStringByKey(L"IDSX_QK_AUTOSAVE_FILE_NAME"));
}

// --- Routing --------------------------------------------------------------------------

int GApplicationBrain::RouteMessage(int message, void* data)
{
    GStdObject* const offered[] = {fDataWorld, fDocument, fMainWindowObject, fSourceServer, fTemporaryObjects};
    // The first non-zero answer ends the round. If the document answers 5, the main window, the
    // source server and the temporary objects are not asked, and 5 is returned. The coordinator
    // gets the message in either case, and its own answer is dropped.
    int answer = 0;
    for (GStdObject* object : offered)
        if (object != nullptr)
        {
            answer = object->Message(message, data);
            if (answer != 0)
                break;
        }
    if (fMBLBrain != nullptr)
        fMBLBrain->Message(message, data);
    return answer;
}

void GApplicationBrain::MessageTaggedObjects(int message, void* data)
{
    // Unlike RouteMessage, this has no early stop and collects no answers: each part that exists
    // is handed the message for its own tagged objects, the coordinator included.
    GStdObject* const owned[] = {fDataWorld, fDocument, fSourceServer, fMainWindowObject, fTemporaryObjects,
                                 fMBLBrain};
    for (GStdObject* object : owned)
        if (object != nullptr)
            object->MessageTaggedObjects(message, data);
}

void GApplicationBrain::MessageUntaggedObjects(int message, void* data)
{
    GStdObject* const owned[] = {fDataWorld, fDocument, fSourceServer, fMainWindowObject, fTemporaryObjects,
                                 fMBLBrain};
    for (GStdObject* object : owned)
        if (object != nullptr)
            object->MessageUntaggedObjects(message, data);
}

void GApplicationBrain::CollectWalkedObjects(std::vector<GStdObject*>* objects)
{
    // The parts come in the same order as in the two message walks above, so a change to one of
    // the three lists belongs in the others too.
    GStdObject* const owned[] = {fDataWorld, fDocument, fSourceServer, fMainWindowObject, fTemporaryObjects,
                                 fMBLBrain};
    for (GStdObject* object : owned)
        if (object != nullptr)
            object->CollectWalkedObjects(objects);
}

void GApplicationBrain::DebugTrace()
{
    Trace(cppstring(38, L'=') + L"\r");
    GStdObject::DebugTrace();
    Trace(L"\n");
    // The dump goes through RouteMessage, so a part must answer 0 to it, or the parts after it,
    // apart from the coordinator, are left out.
    RouteMessage(kMsgDebugDump, nullptr);
    Trace(L"\n\r");
}

bool GApplicationBrain::ProcessTag(GFileIO* reader, int tag)
{
    // Silent while its tags are read.
    DisableBroadcasting();
    bool handled = true;
    if (tag == kTagDocument)
    {
        OSAssert(fDocument != nullptr, "GApplicationBrain", "ProcessTag", __LINE__);
        // The tag is read into the document that already exists. No new one is made, so pointers
        // to it stay valid.
        fDocument->ReadFromFile(reader);
    }
    else
        handled = GStdObject::ProcessTag(reader, tag);
    // This is the counterpart of DisableBroadcasting above and must be reached on both branches.
    // The call names the base class, so it does not go through virtual dispatch.
    GStdObject::Message(kMsgIncBroadcastEnable, nullptr);
    return handled;
}

// --- Free accessors -----------------------------------------------------------------------

GApplicationBrain* GetAppBrain() { return gAppBrain; }

GPreferences* GetAppPrefs()
{
    // For callers that cannot work without preferences: both the application object and its
    // preferences must exist, and a missing one is an assertion failure and not a null result.
    OSAssert(gAppBrain != nullptr, "GApplicationBrain", "GetAppPrefs", __LINE__);
    GPreferences* preferences = gAppBrain->GetPreferences();
    OSAssert(preferences != nullptr, "GApplicationBrain", "GetAppPrefs", __LINE__);
    return preferences;
}

cppstring GetApplicationName() { return L"Kelmora"; }

int MessageToAppBrain(int message, void* data)
{
    // -1 says that there is no application object, which differs from the 0 that RouteMessage
    // returns when no part has an answer.
    if (gAppBrain == nullptr)
        return -1;
    return gAppBrain->Message(message, data);
}

GDataWorld* GetRequiredAccessToDataWorld()
{
    // GetAppDataWorld quietly returns null if the application object or the data world is missing;
    // this function asserts both. It belongs where the data world must exist.
    OSAssert(gAppBrain != nullptr, "GApplicationBrain", "GetRequiredAccessToDataWorld", __LINE__);
    GDataWorld* world = gAppBrain->GetDataWorld();
    OSAssert(world != nullptr, "GApplicationBrain", "GetRequiredAccessToDataWorld", __LINE__);
    return world;
}

GDocument* GetAppDocument() { return gAppBrain != nullptr ? gAppBrain->GetDocument() : nullptr; }

GDataWorld* GetAppDataWorld() { return gAppBrain != nullptr ? gAppBrain->GetDataWorld() : nullptr; }

std::vector<cppstring> GetAppColumnNameList()
{
    // An empty list can mean that there is no data world as well as that there are no columns.
    GDataWorld* world = GetAppDataWorld();
    return world != nullptr ? world->GetColumnNameList() : std::vector<cppstring>();
}

GSourceServer* GetAppSourceServer() { return gAppBrain != nullptr ? gAppBrain->GetSourceServer() : nullptr; }

GMBLBrain* GetMBLBrain(bool assertExists)
{
    // Without assertExists a missing coordinator simply gives null. That is the normal state
    // before the constructor has made it and once the destructor has begun.
    if (assertExists)
        OSAssert(gAppBrain != nullptr, "GApplicationBrain", "GetMBLBrain", __LINE__);
    GMBLBrain* coordinator = gAppBrain != nullptr ? gAppBrain->GetMBLBrain() : nullptr;
    if (assertExists)
        OSAssert(coordinator != nullptr, "GApplicationBrain", "GetMBLBrain", __LINE__);
    return coordinator;
}

GPage* GetCurrentPage(bool required)
{
    // Callers that can do without a page pass false and must test for null. Those that pass true
    // state that a page is open, and its absence is then an assertion failure.
    if (!required)
        return gAppBrain != nullptr ? gAppBrain->GetActivePage() : nullptr;
    OSAssert(gAppBrain != nullptr, "GApplicationBrain", "GetCurrentPage", __LINE__);
    GPage* page = gAppBrain->GetActivePage();
    OSAssert(page != nullptr, "GApplicationBrain", "GetCurrentPage", __LINE__);
    return page;
}
