// The application object: creates and owns the model for the life of the
// process, routes messages to it and dispatches the numbered commands.
#pragma once

#include <cstdint>
#include <functional>
#include <vector>

#include "core/foundation/cppstring.h"
#include "core/objects/GFileRef.h"
#include "core/objects/GMessageTimer.h"
#include "core/foundation/GRect.h"
#include "core/objects/GStdObject.h"
#include "core/app/GUndoRecord.h"

class GDataBrowser;
class GDataWorld;
class GDocument;
class GMBLBrain;
class GMainWindow;
class GPage;
class GPreferences;
class GReplayWindow;
class GSourceServer;
class GTemporaryObjects;
class LXMainWindow;
struct TextImportRequest;

class GApplicationBrain : public GStdObject
{
public:
    // The singleton of type 2 (ID 2).  Start-up passes the toolkit main
    // window; without one (tests) the steps that show and place it are left
    // out.
    explicit GApplicationBrain(LXMainWindow* mainWindow = nullptr);
    ~GApplicationBrain() override;

    // "Document" is read by the document; nothing broadcasts meanwhile.
    bool ProcessTag(GFileIO* reader, int tag) override;
    // The command dispatcher (GApplicationBrainCommands.cpp): handles its own
    // numbers, forwards whole families to one receiver and routes the rest.
    int Message(int message, void* data) override;
    // Passed on to every owned object.
    void MessageTaggedObjects(int message, void* data) override;
    void MessageUntaggedObjects(int message, void* data) override;
    void CollectWalkedObjects(std::vector<GStdObject*>* objects) override;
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
    // The main-window object, or null.
    GMainWindow* GetMainWindowObject() const;
    // The toolkit main window given at start-up, or null.
    LXMainWindow* GetPlatformMainWindow() const { return fPlatformMainWindow; }
    // The document's current page; null without a document or page.
    GPage* GetActivePage() const;
    // The first selected object of the active page, the page itself when
    // nothing is selected; 0 / null without an active page.
    uint32_t GetFirstSelectedObjectID() const;
    GStdObject* GetFirstSelectedObject() const;
    // The main-window object's data browser (object 8) and replay window
    // (object 9); null while there is no main-window object.
    GDataBrowser* GetDataBrowser() const;
    GReplayWindow* GetReplayWindow() const;
    // The data world's shown data sets that are neither FFT nor histogram
    // sets; empty without a data world.
    std::vector<uint32_t> GetVisibleDataSetIDs() const;
    // Sends 164 (show) or 165 (hide) to the object with the ID.
    void ShowUtilityWindow(uint32_t id, bool show);

    // Messages 155, 156 and 158 without a stream: asks for the file, has the
    // data world write it and reports a file that could not be written
    // (GApplicationBrainTextIO.cpp).  0 when written or cancelled, else -1.
    int ExportDataToFile(int message);
    // Message 157: the map export dialog, then the map page of the chosen
    // columns written into the temporary folder and opened in the browser
    // (GApplicationBrainMapPage.cpp).
    void LaunchGoogleMaps();
    // Messages 494 and 495: the source server imports the request's file;
    // without a request, one that asks for the file and records an undo step.
    int ImportTextFile(int message, TextImportRequest* request);

    // --- Undo and redo (GApplicationBrainUndo.cpp) ----------------------------
    // The rings hold the UndoLevels preference's number of steps (at most
    // four; none turns recording off).
    // Records the document as the newest undo step, labelled: with
    // includeData the data sets and every column's cells too; handleEdits
    // closes and reopens the current page's in-place edits around the
    // snapshot.  Always: the redo ring is emptied, the document marked
    // modified and 568 sent.  A step that changes sensors carries the
    // channels' sensors as they are now (with includeData).
    void RecordComboUndo(const cppstring& label, bool includeData, bool handleEdits,
                         std::shared_ptr<const GUndoSensorState> sensors = nullptr);
    // Ends the in-place edits of the current page, keeping what was typed
    // (its own undo step): before an undo or redo takes its snapshot, and
    // before a print draws the sheets.
    void CommitOpenEdits();
    // Messages 564 and 566: the newest undo (redo) step is restored, the
    // current state going into the other ring; nothing without one.
    void DoAppUndo();
    void DoAppRedo();
    // Empties the redo ring, releasing its snapshots.
    void ClearRedo();
    // Empties both rings, unless a KeepUndoHistory lives.
    void ClearUndoHistory();
    // While one lives the rings stay as they are: ClearUndoHistory and
    // RecordComboUndo do nothing.  A sensor change that is itself one undo
    // step, and its undo and redo.
    class KeepUndoHistory
    {
    public:
        explicit KeepUndoHistory(GApplicationBrain* brain) : fBrain(brain) { ++fBrain->fUndoHistoryHolds; }
        ~KeepUndoHistory() { --fBrain->fUndoHistoryHolds; }
        KeepUndoHistory(const KeepUndoHistory&) = delete;
        KeepUndoHistory& operator=(const KeepUndoHistory&) = delete;

    private:
        GApplicationBrain* fBrain;
    };
    // Forgets the newest undo step without restoring it.  Straight after the
    // step was recorded, the redo steps and the oldest step it pushed out of
    // a full ring come back.
    void DropNewestUndoRecord();
    // Marks every live step of both rings modified (the document was saved).
    void MarkUndoRecordsModified();
    // IDSX_UNDO (IDSX_REDO) with the newest step's label, or with the
    // IDSX_BLANK text without one.
    cppstring GetUndoMenuText() const;
    cppstring GetRedoMenuText() const;
    uint32_t GetUndoCount() const { return fUndoCount; }
    uint32_t GetRedoCount() const { return fRedoCount; }
    // A slot of either ring, live or not (tests).
    const GUndoRecord& GetUndoRecordForTesting(bool redo, uint32_t slot) const;

    // Messages 241 and 242: the document's graph flag is taken over by 239
    // to the current page; 186 follows when the flag had been set.
    void DoAutoscale(bool fromZero);

    // The recovery file: the temporary folder and IDSX_QK_AUTOSAVE_FILE_NAME,
    // a stationery reference.
    void GetAutoSaveFileRef();
    const GFileRef& GetAutoSaveFile() const { return fAutoSaveFileRef; }
    GMessageTimer& GetAutoSaveTimer() { return fAutoSaveTimer; }
    int32_t GetLastAutoSaveTime() const { return fLastAutoSaveTime; }
    std::vector<cppstring>& GetExtraTemporaryFiles() { return fExtraTemporaryFiles; }
    // Deletes the recovery file, its ".bin" cell file and the extra
    // temporary files (GApplicationBrainAutoSave.cpp).  True when they are
    // gone or were never there; a file still open after 2 s is retried
    // later (370) and answers false, and so does the recovery file of
    // another running copy, which stays.
    bool DeleteAutoSaveFile();
    // A collection starts: with AutoSaveEnabled the timer runs from now on.
    void StartAutoSaveTimer();
    // A collection stopped: the timer stops, and a modified document is
    // auto-saved once more (133 posted).
    void StopAutoSaveTimerAndSave();
    // Each tick (368): requests an auto-save (133) once the interval has
    // passed since the last one; the first comes one interval after the
    // first tick.  A request dropped from the queue is made again.
    void CheckForTimeToAutoSave();
    // Message 133: the document without cells and the cells file, beside
    // each other in the temporary folder.  The document keeps its name, file,
    // stationery and modified flag.  A save made as the process is stopped
    // says so in its mark, for the recovery question to tell.
    void DoAutoSaveToFile(bool stopping = false);
    // Message 369: offers a recovery file of the user's own that no running
    // copy of the program made; a recovered document is untitled and
    // modified.  The files go once the document was recovered or the user
    // chose to delete them.  While a modal dialog is open the check waits
    // until the last one closes.
    void HandleAutoSaveFileOnInit();
    // Once a run, when auto-save is on but has no temporary folder of the
    // user's own: the person is told that nothing will be auto-saved.
    void TellAutoSaveIsOff();
    // The last modal dialog has closed: a recovery check that found one open
    // runs now (369 posted).
    void AllDialogsClosed();
    // Deletes the files this process made in the temporary folder that are
    // still the ones it made (at the end of the application object).
    void DeleteOwnTemporaryFiles();
    // The process is about to end without its shutdown (on a signal):
    // unsaved work is auto-saved for the next start to recover, else the
    // files this process made go as at a normal end.  False, with nothing
    // done, while a save, an auto-save or other work behind a progress
    // window is under way: ask again later.
    bool AutoSaveBeforeEnding();

    // Message 126 (GApplicationBrainFile.cpp): a new document, or the
    // start-up file, once a running collection and unsaved changes are
    // settled.
    void OnFileNew();
    // Message 1: stops the sources, keeps the main window's place in the
    // preferences, saves them and leaves the main loop.
    void DoQuit();
    // Message 139: the preferences dialog; confirmed changes are saved and
    // announced (196).
    void OnFileUserPreferences();
    // The log command: closes an open log file or opens a new one.
    void ToggleLogFile();
    // The keep-awake count around work that must not be interrupted; the
    // setting IDSX_QA_TEST_OVERRIDE_PREVENT_SLEEP switches it off, and
    // AllowSleep then answers its value.
    void PreventSleep();
    int32_t AllowSleep();
    // The system goes to sleep / woke up.
    void HandleSleepDemand();
    void HandleWakeup();

    // The 10,240-byte block freed when memory runs out; null once freed.
    const void* GetMemoryReserve() const { return fMemoryReserve; }
    // False until construction has placed the main window.
    bool IsReady() const { return fReady; }
    int32_t GetKeepAwakeCount() const { return fKeepAwakeCount; }
    // While set, the coordinator drops hot-plug messages (315 to 317).
    bool IsBlocked() const { return fBlocked; }
    void SetBlocked(bool blocked) { fBlocked = blocked; }

    // Platform hook, called for message 614; nothing on this platform.
    void OSLiveReadoutsUpdated() {}
    // Platform half: maximizes the toolkit main window when asked or for an
    // empty rectangle, else gives it the rectangle's size and place.
    void OSSetMainWindowPosition(const GIntRect& rect, bool maximized);
    // The main window's frame rectangle (each side truncated toward zero) and
    // whether it is maximized; always true.
    bool OSGetMainWindowPosition(GIntRect& rect, bool& maximized) const;
    // The main window's cursor: kinds 0 to 51 but 26 and 27 (an assertion
    // otherwise).  The cursors are made together on the first call.
    void OSSetCursorType(int32_t kind);
    // Leaves the toolkit main loop; destruction follows in main.
    void OSQuit();
    // Ends the process at once (through the process-exit seam), status 0.
    [[noreturn]] static void OSExitProcess(int status = 0);

    // Stands an object in for one of the owned singletons (by its type code:
    // coordinator 4, document 5, data world 6, main-window object 7, source
    // server 13); the application object owns it from then on (tests).
    void SetOwnedObjectForTesting(int type, GStdObject* object);

private:
    friend struct GAppBrainDispatch;

    void CreateSubObjects();
    void CreateDocument();
    // Deletes what CreateSubObjects and CreateDocument made, reports the
    // exception and ends the process.
    [[noreturn]] void HandleOutOfMemoryAtStart();
    void SetUpHandheldLibrary();
    void AllocateMemoryReserve();
    void FreeMemoryReserve();
    GStdObject** OwnedSlot(int type);

    // Dispatcher rows handled here (GApplicationBrainCommands.cpp).
    int OnMisdirectedMessage(int message, void* data);
    int OnMemoryReserve(int message, void* data);
    int OnIgnoredMessage(int message, void* data);
    int OnShowHelpers(int message, void* data);
    int OnDebugMessage(int message, void* data);
    int OnGetDecimalSeparator(int message, void* data);
    int OnShowMessageBox(int message, void* data);
    int OnGetObjectPointer(int message, void* data);
    int OnNewDefaultDataSet(int message, void* data);
    int OnExport(int message, void* data);
    int OnReplayNotice(int message, void* data);
    int OnReplay(int message, void* data);
    int OnAutoscale(int message, void* data);
    int OnUpdateAllWindows(int message, void* data);
    int OnMainWindowNotice(int message, void* data);
    int OnImport(int message, void* data);
    int OnSelectedObjectMessage(int message, void* data);
    int OnLiveReadoutsUpdated(int message, void* data);
    int OnInvalidateActivePage(int message, void* data);
    int OnDeleteAutoSaveFile(int message, void* data);
    int OnUndoRedo(int message, void* data);
    // The ring length in use; when the preference changed without
    // GPreferences::SetUndoLevels, both rings are emptied first.
    uint32_t UndoRingLength();
    int OnAutoSaveMessage(int message, void* data);
    // The recovery file is no longer this copy's to keep.
    void LetGoRecoveryMark();
    int OnQuit(int message, void* data);
    int OnFileNewCommand(int message, void* data);
    int OnUserPreferences(int message, void* data);
    int OnLaunchMaps(int message, void* data);

    LXMainWindow* fPlatformMainWindow = nullptr;
    bool fReady = false;
    bool fBlocked = false;
    // The owned model objects.  Their pointers are of the base type so that
    // tests can stand other objects in (SetOwnedObjectForTesting).
    GStdObject* fDocument = nullptr;
    GStdObject* fDataWorld = nullptr;
    GStdObject* fMainWindowObject = nullptr;
    GStdObject* fSourceServer = nullptr;
    GTemporaryObjects* fTemporaryObjects = nullptr;
    GPreferences* fPreferences = nullptr;
    char* fMemoryReserve = nullptr;
    static constexpr uint32_t kUndoLevels = 4;
    // The slot the next step goes to and the number of live steps, which are
    // the ones before it (wrapping round).
    GUndoRecord fUndoRecords[kUndoLevels];
    uint32_t fUndoHead = 0;
    uint32_t fUndoCount = 0;
    GUndoRecord fRedoRecords[kUndoLevels];
    uint32_t fRedoHead = 0;
    uint32_t fRedoCount = 0;
    // The ring length the live steps were recorded with.
    uint32_t fUndoRingLength = kUndoLevels;
    // What the newest recording replaced, while no other change of the rings
    // followed it: the redo ring and the slot it wrote (live only when the
    // ring was full).
    struct RecordingLeftovers
    {
        bool valid = false;
        bool slotWasLive = false;
        GUndoRecord slot;
        GUndoRecord redo[kUndoLevels];
        uint32_t redoHead = 0;
        uint32_t redoCount = 0;
    };
    RecordingLeftovers fLeftovers;
    void ForgetRecordingLeftovers();
    // Set while an undo or redo takes its snapshot and restores: nothing is
    // recorded then.
    bool fRestoringStep = false;
    int32_t fUndoHistoryHolds = 0;
    GStdObject* fMBLBrain = nullptr;
    std::vector<cppstring> fExtraTemporaryFiles;
    GMessageTimer fAutoSaveTimer;
    // Seconds since 1970; 0 none yet, 1 an auto-save is pending.
    int32_t fLastAutoSaveTime = 0;
    GFileRef fAutoSaveFileRef;
    bool fToldAutoSaveIsOff = false;
    // A recovery check waits for the open dialogs to close.
    bool fRecoveryCheckWaiting = false;
    // The mark that the recovery file is this running copy's (-1: none).
    int fRecoveryMark = -1;
    int32_t fKeepAwakeCount = 0;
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
// assertion when either is missing.
GMBLBrain* GetMBLBrain(bool assertExists);
// The application object's document, data world and source server; null
// when either is missing.
GDocument* GetAppDocument();
GDataWorld* GetAppDataWorld();
// The names of the columns of the application's data world; none without one.
std::vector<cppstring> GetAppColumnNameList();
GSourceServer* GetAppSourceServer();
// The active page; null without an application object or page unless
// required, which fails an assertion instead.
GPage* GetCurrentPage(bool required);
// The current page can draw now (platform half); the live and replay
// updates announce new rows only then.  The application object and a page
// with its canvas must exist.
bool OSCanUpdateUI();
// A modal dialog of the main window is open (platform half).
bool OSIsInADialog();
// A print operation is running (platform half).
bool OS_XIsPrinting();

// The footer line of a printed page, from the footer preferences; empty
// while ShowFooter is off.
cppstring GetFooterString(GApplicationBrain* brain, GPage* page);
// The same for sheet n of a print run, with the current page's title; with
// ShowFooter off, the localized page number when showNumber is set, else
// empty.
cppstring GetNumberedFooterString(GApplicationBrain* brain, uint32_t n, bool showNumber);

// Called with the name of each step of the application object's start-up
// and shut-down as it runs; none by default (tests record the order).
typedef std::function<void(const char* step)> GAppBrainStepHook;
void SetAppBrainStepHook(GAppBrainStepHook hook);

// The auto-save interval in seconds: the whole minutes of
// IDSX_AUTOSAVE_INTERVAL_MINUTES (default 5) times 60.
int32_t GetAutoSaveIntervalSeconds();
