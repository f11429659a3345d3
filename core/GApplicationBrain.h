// The application object: creates and owns the model for the life of the
// process and routes messages to it.
#pragma once

#include <cstdint>
#include <vector>

#include "cppstring.h"
#include "GStdObject.h"

class GDataWorld;
class GDocument;
class GMBLBrain;
class GPage;
class GPreferences;
class GReplayWindow;
class GSourceServer;
class GTemporaryObjects;
struct TextImportRequest;

class GApplicationBrain : public GStdObject
{
public:
    // The singleton of type 2 (ID 2).
    GApplicationBrain();
    ~GApplicationBrain() override;

    bool ProcessTag(GFileIO* reader, int tag) override;
    // Handles its own messages and routes the others.
    int Message(int message, void* data) override;
    // Passed on to every owned object.
    void MessageTaggedObjects(int message, void* data) override;
    void MessageUntaggedObjects(int message, void* data) override;
    // The separator line, the base description, then every routed object's
    // dump (message 57 routed).
    void DebugTrace() override;

    // Offers the message to the data world, the document, the main-window
    // object, the source server and the temporary objects up to the first
    // non-zero answer, then always to the coordinator; the first non-zero
    // answer, else 0.
    int RouteMessage(int message, void* data);

    // Fail an assertion when the object is missing.
    GPreferences* GetPreferences() const;
    GTemporaryObjects* GetTemporaryObjects() const;
    GSourceServer* GetSourceServer() const;
    // The data world, or null.
    GDataWorld* GetDataWorld() const;
    // The document, or null.
    GDocument* GetDocument() const;
    // The data-collection coordinator, or null.
    GMBLBrain* GetMBLBrain() const;
    // The document's current page; null without a document or page.
    GPage* GetActivePage() const;
    // The main-window object's replay window (object 9); null while there is
    // no main-window object.
    GReplayWindow* GetReplayWindow() const;
    // The data world's shown data sets that are neither FFT nor histogram
    // sets; empty without a data world.
    std::vector<uint32_t> GetVisibleDataSetIDs() const;

    // Messages 155, 156 and 158 without a stream: asks for the file, has the
    // data world write it and reports a file that could not be written
    // (GApplicationBrainTextIO.cpp).  0 when written or cancelled, else -1.
    int ExportDataToFile(int message);
    // Messages 494 and 495: the source server imports the request's file;
    // without a request, one that asks for the file and records an undo step.
    int ImportTextFile(int message, TextImportRequest* request);

    // Records the document as the newest undo step, labelled; the ring
    // keeps four.  The snapshot joins once the document can write one; until
    // then the step holds its label only.
    void RecordComboUndo(const cppstring& label, bool includeData, bool handleEdits);
    // IDSX_UNDO with the newest step's label (blank without one).
    cppstring GetUndoMenuText() const;
    uint32_t GetUndoCount() const { return fUndoCount; }

    // Platform hook, called for message 614; nothing on this platform.
    void OSLiveReadoutsUpdated() {}

    // Stands an object in for one of the owned singletons (by its type code:
    // coordinator 4, document 5, data world 6, main-window object 7, source
    // server 13); the application object owns it from then on (tests).
    void SetOwnedObjectForTesting(int type, GStdObject* object);

private:
    void CreateSubObjects();
    GStdObject** OwnedSlot(int type);

    GPreferences* fPreferences = nullptr;
    // The owned model objects; null until the classes that fill them exist.
    GStdObject* fDataWorld = nullptr;
    GStdObject* fDocument = nullptr;
    GStdObject* fMainWindowObject = nullptr;
    GStdObject* fSourceServer = nullptr;
    GTemporaryObjects* fTemporaryObjects = nullptr;
    GStdObject* fMBLBrain = nullptr;
    static constexpr uint32_t kUndoLevels = 4;
    cppstring fUndoLabels[kUndoLevels];
    uint32_t fUndoHead = 0;
    uint32_t fUndoCount = 0;
};

// The one application object; null before it is built and after it is gone.
GApplicationBrain* GetAppBrain();
// Its preferences; fails an assertion when either is missing.
GPreferences* GetAppPrefs();
// The display name of the application.
cppstring GetApplicationName();
// Passes the message to the application object; -1 when there is none.
int MessageToAppBrain(int message, void* data);
// The application object's data world; fails an assertion when either is
// missing.
GDataWorld* GetRequiredAccessToDataWorld();
// The application object's coordinator; with assertExists, fails an
// assertion when there is none.
GMBLBrain* GetMBLBrain(bool assertExists);
// The current page can draw now (platform half); the live and replay
// updates announce new rows only then.  The application object and a page
// with its canvas must exist.
bool OSCanUpdateUI();
