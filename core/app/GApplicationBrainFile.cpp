// The application object's whole-application commands: File New, quit, the
// preferences, the log file, and the keep-awake count with the system's sleep
// and wake.
#include "core/app/GApplicationBrain.h"

#include "core/foundation/GAssert.h"
#include "core/dialogs/GDialogs.h"
#include "core/app/GDocument.h"
#include "core/objects/GFileRef.h"
#include "core/collection/GMBLBrain.h"
#include "core/dialogs/GMessageBox.h"
#include "core/objects/GMessages.h"
#include "core/objects/GMessenger.h"
#include "core/pages/GPage.h"
#include "core/resources/GPreferences.h"
#include "core/dialogs/GReplayWindow.h"
#include "core/foundation/GStringTable.h"
#include "core/foundation/GTextUtils.h"
#include "core/foundation/GTrace.h"
#include "core/foundation/GUtils.h"

namespace
{

// These two values are what DoQuit stores in MainWindowState, so changing them would change the
// meaning of preferences already saved.
constexpr int32_t kMainWindowMaximized = 2;
constexpr int32_t kMainWindowNormal = 1;

// Non-zero (its whole part) switches the keep-awake count off.
int32_t SleepOverride() { return SafeRealToLong(GetNumberByKey(L"IDSX_QA_TEST_OVERRIDE_PREVENT_SLEEP", 0)); }
}

// --- File New ---------------------------------------------------------------------

void GApplicationBrain::OnFileNew()
{
    GDocument* document = GetDocument();
    OSAssert(document != nullptr && fPreferences != nullptr, "GApplicationBrain", "OnFileNew", __LINE__);
    const GPreferences& preferences = *fPreferences;

    // The flag starts false because the answer comes back through the pointer. If nothing writes
    // to it, File New goes on as if no collection were running.
    bool collecting = false;
    MessageToID(kStdTypeMBLBrain, kMsgIsCollecting, &collecting);
    if (collecting)
    {
        // Declining returns before anything is changed, so the collection keeps running and the
        // document stays open.
        if (!YesNo(GetStringByKey(L"IDSX_STOP_COLLECTION_FILENEW")))
            return;
        MessageToID(kStdTypeMBLBrain, kMsgStopCollection, nullptr);
    }

    // The replay window's place is put on the current page now, while that page still belongs to
    // the outgoing document and before the save step.
    if (GReplayWindow* replay = GetReplayWindow())
        if (GPage* page = document->GetCurrentPage())
            page->replayWindowRect = replay->GetWindowPosition();

    // Both switches must be on. With either off, File New goes straight to the blank document
    // built further down.
    const bool useStartupFile = preferences.StartupFile && preferences.StartupFileForFileNew;

    if (document->Modified)
    {
        // Cancel leaves the document open and modified, but a collection stopped above is not
        // started again.
        const int answer = OSAskSaveChanges(document->GetFileNameForDisplay());
        if (answer == kAnswerCancel)
            return;
        // No gives up the changes by clearing the modified mark. Any answer other than Cancel and
        // No takes the save path.
        if (answer == kAnswerNo)
            document->SetModified(false);
        else
        {
            cppstring name;
            // A document without a file of its own (new, read-only start-up
            // copy, stationery) is saved under a name the user chooses.
            if (document->FileName.empty() || document->Stationery || document->IsNew)
            {
                if (!document->DoSaveFileAs(0, kFileKindDocument, nullptr, name, true))
                    return;
            }
            else
                document->DoSaveCurrentFile(0, false, nullptr, name, true, true);
            // A save that failed keeps the document: nothing unsaved is dropped.
            if (document->Modified)
                return;
        }
        // Reached only once the changes are saved or given up. Cancel and a failed save return
        // earlier, so the auto-save file is still there for them.
        DeleteAutoSaveFile();
    }

    MessageToAppBrain(kMsgHideInterfaceWindows, nullptr);
    GMBLBrain* coordinator = GetMBLBrain();
    // The data sources are shut down before the document's contents are replaced, and FastStart is
    // cleared so that the former document's setting does not carry over.
    if (coordinator != nullptr)
    {
        coordinator->ShutDownSources();
        coordinator->SetAppPrefs();
        coordinator->GetCollectionRecord().FastStart = false;
    }
    // The save branch above reads IsNew. A writable start-up file clears it, so a later save can
    // go to that file, while a read-only one leaves it set and the user is asked for a name.
    document->IsNew = true;

    bool opened = false;
    // A start-up file that names nothing asks for none.
    if (useStartupFile && !preferences.StartupFileRef.GetPath().empty() &&
        !preferences.StartupFileRef.OSIsDirectory())
    {
        if (!preferences.StartupFileReadOnly)
            document->IsNew = false;
        // A local copy is passed because the preferences are const here and the message takes a
        // plain pointer.
        GFileRef startupFile = preferences.StartupFileRef;
        // Only -1 counts as failure; any other result, 0 included, means the file opened.
        opened = MessageToAppBrain(kMsgOpenStartupFile, &startupFile) != -1;
    }

    // This also serves as the fallback when a start-up file was wanted but did not open.
    if (!opened)
    {
        document->ClearCurrentFile();
        document->CreateFirstPage();
        Message(kMsgNewDefaultDataSet, nullptr);
        // Sent after the first page and the default data set are made, so that building them does
        // not count as a change to save.
        Message(kMsgDocumentUnmodified, nullptr);
        document->CreatorApp = 2;
        document->OpenedByUser = false;
        // Set again because a writable start-up file that failed to open has already cleared it.
        document->IsNew = true;
        document->ApplicationBuildDateTime = GetBuildDateTime();
    }

    // A read-only start-up file opens as an untitled copy; so does a new
    // document, which never keeps the former document's file.
    if (!opened || preferences.StartupFileReadOnly)
    {
        document->FileName = GetStringByKey(L"IDSX_BLANK");
        document->OSDocumentNameChanged();
        document->FileRef.Clear();
    }

    document->StartedAsNew = true;
    document->LoadedFromFile = false;
    document->OSUpdateUserFileNameDisplay();
    // A fresh ID is made on both paths, so that documents begun from the same start-up file do not
    // share one.
    document->FileIDString = MakeUniqueName();
    document->EnsurePiParameter();
    document->AbsoluteVersion = GetStringByKey(L"IDSX_ABSOLUTE_FILE_VERSION");

    if (coordinator != nullptr)
    {
        // The auto-ID check starts again for the new document.
        coordinator->ClearAutoIDFileTimer();
        coordinator->StartOpenAutoIDFileTimer();
    }
    document->UseEntireWindow();
    Message(kMsgRefreshMenus, nullptr);
}

// --- Quit and the preferences ----------------------------------------------------

void GApplicationBrain::DoQuit()
{
    // An edit still in progress is finished first, before collection stops and the preferences are
    // written.
    Message(kMsgLocalEditDone, nullptr);
    if (GMBLBrain* coordinator = GetMBLBrain())
    {
        // The coordinator hands over its settings with SetAppPrefs before SavePreferences below;
        // in the other order they would miss the file.
        coordinator->StopMBLActivity(0);
        coordinator->SetAppPrefs();
    }
    OSAssert(fPreferences != nullptr, "GApplicationBrain", "DoQuit", __LINE__);
    // Without a toolkit window (no display) there is no place to keep and no
    // main loop to leave.
    if (fPlatformMainWindow != nullptr)
    {
        GIntRect rect;
        bool maximized = false;
        // If the position cannot be read, the place stored earlier stays in the preferences.
        if (OSGetMainWindowPosition(rect, maximized))
        {
            fPreferences->MainWindowPosition = rect;
            fPreferences->MainWindowState = maximized ? kMainWindowMaximized : kMainWindowNormal;
        }
    }
    fPreferences->SavePreferences();
    // Leaving the main loop comes last, after the preferences are on disk.
    if (fPlatformMainWindow != nullptr)
        OSQuit();
}

void GApplicationBrain::OnFileUserPreferences()
{
    OSAssert(fPreferences != nullptr, "GApplicationBrain", "OnFileUserPreferences", __LINE__);
    // A cancelled dialog ends here: nothing is saved and no one is told of a change.
    if (!OSPrefsDialog(fPreferences))
        return;
    fPreferences->SavePreferences();
    const GFileRef defaultFolder = fPreferences->DefaultFolderRef;
    OSSetDefaultFolder(defaultFolder);
    MessageToAppBrain(kMsgPreferencesChanged, nullptr);
}

void GApplicationBrain::ToggleLogFile() { ::ToggleLogFile(); }

// --- Keeping the system awake ------------------------------------------------------

void GApplicationBrain::PreventSleep()
{
    // The override returns before the count is touched, so calls made while it is on leave no
    // trace in fKeepAwakeCount.
    if (SleepOverride() != 0)
        return;
    // Only the step from 0 to 1 calls the system. Two calls give a count of 2 and one
    // OSPreventSleep, and it then takes two AllowSleep calls to reach 0 and release it.
    if (fKeepAwakeCount == 0)
        OSPreventSleep();
    ++fKeepAwakeCount;
}

// Gives back the number of holds still open, or the override value when that is not 0, so a
// non-zero result does not by itself mean that a hold remains.
int32_t GApplicationBrain::AllowSleep()
{
    const int32_t overrideValue = SleepOverride();
    if (overrideValue != 0)
        return overrideValue;
    // A surplus call stops at 0 instead of going negative, which would make the next PreventSleep
    // miss its system call.
    if (fKeepAwakeCount > 0)
        --fKeepAwakeCount;
    if (fKeepAwakeCount == 0)
        OSAllowSleep();
    return fKeepAwakeCount;
}

// The log line follows the coordinator's work here, while HandleWakeup writes its line first, so
// the two entries enclose the whole pause.
void GApplicationBrain::HandleSleepDemand()
{
    if (GMBLBrain* coordinator = GetMBLBrain())
        coordinator->HandleSleepDemand();
    if (IsLogFileOpen())
        WriteToLogFile(L"Sleep", "GApplicationBrain", "HandleSleepDemand", __LINE__);
}

void GApplicationBrain::HandleWakeup()
{
    if (IsLogFileOpen())
        WriteToLogFile(L"Wakeup", "GApplicationBrain", "HandleWakeup", __LINE__);
    if (GMBLBrain* coordinator = GetMBLBrain())
        coordinator->HandleWakeup();
}

// --- Dispatcher rows ----------------------------------------------------------------

int GApplicationBrain::OnQuit(int, void*)
{
    DoQuit();
    return 0;
}

int GApplicationBrain::OnFileNewCommand(int, void*)
{
    // A running replay is stopped before OnFileNew starts replacing the document; direct callers
    // of OnFileNew do not get this step.
    MessageToAppBrain(kMsgStopReplay, nullptr);
    OnFileNew();
    return 0;
}

int GApplicationBrain::OnUserPreferences(int, void*)
{
    OnFileUserPreferences();
    return 0;
}
