/*
 * Builds, owns and tears down the model objects, and passes messages between them. Outside callers
 * come in through the free functions at the end, which reach the single instance through
 * gAppBrain; the constructor sets that pointer and the destructor clears it. Message answers a few
 * messages itself and hands the rest to RouteMessage, which offers them to the owned objects in a
 * fixed order. The typed getters read the same owned slots, some giving null and others asserting
 * when a slot is empty. Undo labels are kept beside these objects in a small ring.
 */
#include "GApplicationBrain.h"

#include <cstdlib>
#include <ctime>

#include "GAssert.h"
#include "GDataWorld.h"
#include "GDocument.h"
#include "GFileIO.h"
#include "GMBLBrain.h"
#include "GMessages.h"
#include "GMessenger.h"
#include "GPreferences.h"
#include "GReplayWindow.h"
#include "GSourceServer.h"
#include "GStringTable.h"
#include "GTemporaryObjects.h"
#include "GTextUtils.h"
#include "GTrace.h"
#include "GUtils.h"
#include "GXColor.h"
#include "MERNIO.h"

namespace
{
GApplicationBrain* gAppBrain = nullptr;
}

GApplicationBrain::GApplicationBrain() : GStdObject(kStdTypeAppBrain, nullptr)
{
    OSAssert(gAppBrain == nullptr, "GApplicationBrain", "GApplicationBrain", __LINE__);
    // Set before anything else is built, so that code run by the steps below can already find this
    // object through GetAppBrain.
    gAppBrain = this;
    std::srand(unsigned(std::time(nullptr)));
    fPreferences = new GPreferences();
    InitTagTypes();
    fPreferences->LoadPreferences();
    InitStandardColors();
    CreateSubObjects();
    SetMERNIOLibraryHandle(MERNIO_Init());
    EnableBroadcasting();
}

GApplicationBrain::~GApplicationBrain()
{
    // Cleared first: while the owned objects go, GetAppBrain returns null and MessageToAppBrain
    // answers -1 instead of entering an object that is half torn down.
    gAppBrain = nullptr;
    // The coordinator, built last, goes first, and the preferences, built first, go last of the
    // owned objects. Each pointer is nulled right after its delete, so the null checks in the
    // routing loops pass over it.
    delete fMBLBrain;
    fMBLBrain = nullptr;
    delete fDataWorld;
    fDataWorld = nullptr;
    delete fMainWindowObject;
    fMainWindowObject = nullptr;
    delete fDocument;
    fDocument = nullptr;
    delete fSourceServer;
    fSourceServer = nullptr;
    delete fTemporaryObjects;
    fTemporaryObjects = nullptr;
    delete fPreferences;
    fPreferences = nullptr;
    // The handle is taken back before the library is released, so GetMERNIOLibraryHandle cannot
    // hand out a library that is already gone. Without a handle there is nothing to release.
    if (MERNIOLibrary* library = GetMERNIOLibraryHandle())
    {
        SetMERNIOLibraryHandle(nullptr);
        MERNIO_Uninit(library);
    }
    CloseLogFile();
    // Comes after the deletes so that messages posted while the objects went are dropped as well.
    DeleteAllPendingMessages();
}

void GApplicationBrain::CreateSubObjects()
{
    // The main-window object joins between the data world and the source
    // server once it exists.
    fDataWorld = new GDataWorld(this);
    fSourceServer = new GSourceServer(this);
    fTemporaryObjects = new GTemporaryObjects();
    fMBLBrain = new GMBLBrain(this);
}

// Gives the address of the slot rather than the object, so that the caller can replace what it
// holds. Null means that the type has no slot here; the temporary objects and the preferences have
// none.
GStdObject** GApplicationBrain::OwnedSlot(int type)
{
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
    // Deleting a null pointer does nothing, so an empty slot needs no check.
    delete *slot;
    *slot = object;
}

GPreferences* GApplicationBrain::GetPreferences() const
{
    OSAssert(fPreferences != nullptr, "GApplicationBrain", "GetPreferences", __LINE__);
    return fPreferences;
}

// The cast is unchecked, unlike those of the other getters, so whatever fills this slot must
// really be a GMBLBrain.
GMBLBrain* GApplicationBrain::GetMBLBrain() const { return static_cast<GMBLBrain*>(fMBLBrain); }

GPage* GApplicationBrain::GetActivePage() const
{
    GDocument* document = dynamic_cast<GDocument*>(fDocument);
    return document != nullptr ? document->GetCurrentPage() : nullptr;
}

GReplayWindow* GApplicationBrain::GetReplayWindow() const
{
    // The main-window object holds the replay window; it stands registered
    // under its singleton ID.
    if (fMainWindowObject == nullptr)
        return nullptr;
    // Null as well when no object is registered under that ID or the one found is of another
    // class.
    return dynamic_cast<GReplayWindow*>(FindObjectByID(kStdTypeReplayWindow));
}

std::vector<uint32_t> GApplicationBrain::GetVisibleDataSetIDs() const
{
    GDataWorld* world = GetDataWorld();
    return world != nullptr ? world->GetVisibleDataSetIDs() : std::vector<uint32_t>();
}

GSourceServer* GApplicationBrain::GetSourceServer() const
{
    OSAssert(fSourceServer != nullptr, "GApplicationBrain", "GetSourceServer", __LINE__);
    // The assertion covers an empty slot only; an object of another class in it gives null.
    return dynamic_cast<GSourceServer*>(fSourceServer);
}

GDataWorld* GApplicationBrain::GetDataWorld() const { return dynamic_cast<GDataWorld*>(fDataWorld); }

GDocument* GApplicationBrain::GetDocument() const { return dynamic_cast<GDocument*>(fDocument); }

GTemporaryObjects* GApplicationBrain::GetTemporaryObjects() const
{
    OSAssert(fTemporaryObjects != nullptr, "GApplicationBrain", "GetTemporaryObjects", __LINE__);
    return fTemporaryObjects;
}

int GApplicationBrain::RouteMessage(int message, void* data)
{
    // The order decides who may answer first. If the data world answers 0 and the document -1, the
    // main-window object and those after it are not asked, and -1 is returned.
    GStdObject* const offered[] = {fDataWorld, fDocument, fMainWindowObject, fSourceServer, fTemporaryObjects};
    int answer = 0;
    for (GStdObject* object : offered)
        if (object != nullptr)
        {
            answer = object->Message(message, data);
            if (answer != 0)
                break;
        }
    // Stands outside the loop so that an earlier answer cannot keep the message from the
    // coordinator. Its own answer is dropped.
    if (fMBLBrain != nullptr)
        fMBLBrain->Message(message, data);
    return answer;
}

int GApplicationBrain::Message(int message, void* data)
{
    switch (message)
    {
    case kMsgDebugDump:
        // With data the message carries a string to trace; without, it asks for the whole dump.
        if (data != nullptr)
            Trace(*static_cast<const cppstring*>(data));
        else
            DebugTrace();
        return 0;
    case kMsgGetDecimalSeparator:
        OSAssert(data != nullptr && fPreferences != nullptr, "GApplicationBrain", "Message", __LINE__);
        *static_cast<wchar_t*>(data) = fPreferences->DecimalSeparator;
        return 0;
    case kMsgGetTemporaryObjects:
        // The data is the address that receives the pointer; without one the answer is -1.
        if (data == nullptr)
            return -1;
        *static_cast<GTemporaryObjects**>(data) = GetTemporaryObjects();
        return 0;
    case kMsgLiveReadoutsUpdated:
        OSLiveReadoutsUpdated();
        return 0;
    case kMsgExportText:
    case kMsgExportGIS:
    case kMsgExportCSV:
        // Without data the user is asked for a file; with data the message goes on to the owned
        // objects like any other.
        if (data == nullptr)
            return ExportDataToFile(message);
        return RouteMessage(message, data);
    case kMsgImportTextFile:
    case kMsgImportCSVFile:
        return ImportTextFile(message, static_cast<TextImportRequest*>(data));
    default:
        return RouteMessage(message, data);
    }
}

void GApplicationBrain::MessageTaggedObjects(int message, void* data)
{
    // No answers are collected here, so nothing ends the loop early and the coordinator is simply
    // the last in line.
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

void GApplicationBrain::DebugTrace()
{
    Trace(cppstring(38, L'=') + L"\r");
    GStdObject::DebugTrace();
    Trace(L"\n");
    // Calls RouteMessage and not Message: the same message with null data would lead Message
    // straight back into this method.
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
        fDocument->ReadFromFile(reader);
    }
    else
        handled = GStdObject::ProcessTag(reader, tag);
    // Undoes the DisableBroadcasting above. The base class is named because this class's own
    // Message would route the message to the owned objects. Each path through the branches must
    // reach this line.
    GStdObject::Message(kMsgIncBroadcastEnable, nullptr);
    return handled;
}

void GApplicationBrain::RecordComboUndo(const cppstring& label, bool, bool)
{
    // The head moves before the label is stored, so it stays on the newest step. From an empty
    // ring the steps go to slots 1, 2, 3 and 0; a fifth overwrites slot 1 while the count stays at
    // 4.
    fUndoHead = (fUndoHead + 1) % kUndoLevels;
    fUndoLabels[fUndoHead] = label;
    if (fUndoCount < kUndoLevels)
        ++fUndoCount;
    Message(kMsgUndoRecorded, nullptr);
}

cppstring GApplicationBrain::GetUndoMenuText() const
{
    // The count decides, not the label: with no steps the head still points at a slot, but that
    // slot holds no step.
    const cppstring label = fUndoCount > 0 ? fUndoLabels[fUndoHead] : GetStringByKey(L"IDSX_BLANK");
    return ReplaceAll(GetStringByKey(L"IDSX_UNDO"), GetStringByKey(L"IDSX_UNDO_REDO_SUB"), label);
}

GApplicationBrain* GetAppBrain() { return gAppBrain; }

GPreferences* GetAppPrefs()
{
    OSAssert(gAppBrain != nullptr, "GApplicationBrain", "GetAppPrefs", __LINE__);
    GPreferences* preferences = gAppBrain->GetPreferences();
    OSAssert(preferences != nullptr, "GApplicationBrain", "GetAppPrefs", __LINE__);
    return preferences;
}

cppstring GetApplicationName() { return L"Kelmora"; }

int MessageToAppBrain(int message, void* data)
{
    if (gAppBrain == nullptr)
        return -1;
    return gAppBrain->Message(message, data);
}

GDataWorld* GetRequiredAccessToDataWorld()
{
    OSAssert(gAppBrain != nullptr, "GApplicationBrain", "GetRequiredAccessToDataWorld", __LINE__);
    GDataWorld* world = gAppBrain->GetDataWorld();
    OSAssert(world != nullptr, "GApplicationBrain", "GetRequiredAccessToDataWorld", __LINE__);
    return world;
}

GMBLBrain* GetMBLBrain(bool assertExists)
{
    // Without the application object the result is null too, so the assertion below covers both
    // cases.
    GMBLBrain* coordinator = gAppBrain != nullptr ? gAppBrain->GetMBLBrain() : nullptr;
    if (assertExists)
        OSAssert(coordinator != nullptr, "GApplicationBrain", "GetMBLBrain", __LINE__);
    return coordinator;
}
