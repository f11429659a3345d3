// The application object's recovery files: the auto-save while data are
// collected, the recovery question at start-up, and the files this process
// made in the temporary folder.
//
// The temporary folder may be reached by others: what is written there is
// written to new files made exclusively for the user and put in place
// without following a link; only the user's own files are offered or read,
// and only the files this process made are deleted at the end.
#include "core/app/GApplicationBrain.h"

#include <algorithm>
#include <climits>
#include <exception>
#include <istream>
#include <ostream>
#include <string>
#include <vector>

#include "core/foundation/GAssert.h"
#include "core/data/GColumn.h"
#include "core/data/GDataWorld.h"
#include "core/app/GDocument.h"
#include "core/app/GWorkUnderWay.h"
#include "core/objects/GFileRef.h"
#include "core/foundation/GHooks.h"
#include "core/dialogs/GMessageBox.h"
#include "core/objects/GMessages.h"
#include "core/objects/GMessenger.h"
#include "core/resources/GPreferences.h"
#include "core/foundation/GStringTable.h"
#include "core/foundation/GTextUtils.h"
#include "core/foundation/GTrace.h"
#include "core/foundation/GUtils.h"

namespace
{
constexpr int kOpenFileWaitMilliseconds = 2000;
constexpr int kRecoveryQuestionPauseMilliseconds = 200;
constexpr int32_t kTimerTickSeconds = 60;
// Values of the last auto-save time that are no time.
constexpr int32_t kNoAutoSaveYet = 0;
constexpr int32_t kAutoSavePending = 1;
// Answers of the recovery question.
constexpr int kRecoverOpen = 0;
constexpr int kRecoverDelete = 1;

// A file this process made in the temporary folder, as it made it.
struct MadeFile
{
    cppstring path;
    GFileIdentity identity;
};

std::vector<MadeFile>& MadeFiles()
{
    static std::vector<MadeFile> files;
    return files;
}

void ForgetMadeFile(const cppstring& path)
{
    std::vector<MadeFile>& files = MadeFiles();
    files.erase(std::remove_if(files.begin(), files.end(), [&](const MadeFile& f) { return f.path == path; }),
                files.end());
}

void NoteMadeFile(const cppstring& path, const GFileIdentity& identity)
{
    ForgetMadeFile(path);
    MadeFiles().push_back(MadeFile{path, identity});
}

// True while DoAutoSaveToFile runs: its progress window lets timer ticks in.
bool gAutoSaveRunning = false;

class StAutoSaveRunning
{
public:
    StAutoSaveRunning() { gAutoSaveRunning = true; }
    ~StAutoSaveRunning() { gAutoSaveRunning = false; }
    StAutoSaveRunning(const StAutoSaveRunning&) = delete;
    StAutoSaveRunning& operator=(const StAutoSaveRunning&) = delete;
};

cppstring CellsPath(const cppstring& documentPath) { return documentPath + L".bin"; }

// The file whose in-use mark tells that a running copy made the recovery file.
cppstring MarkPath(const cppstring& documentPath) { return documentPath + L".lock"; }

// --- The mark of one auto-save ------------------------------------------------------
//
// The document and its cells file are put in place one after the other: a
// process that ends in between leaves a document beside the cells of another
// auto-save, or none.  Each auto-save therefore writes a mark of its own into
// both: appended to the document's identity (FileIDString, which the reader
// takes back) and at the head of the cells file, as a record with an empty
// name, which no column has.  A recovery takes the cells only when the marks
// are the same.  The mark is made of plain letters, digits and "-", which the
// document stream keeps as they are.

const wchar_t kAutoSaveMarkStart[] = L"#autosave-";
// What follows the start in the mark of a save made as the process was stopped.
const wchar_t kStoppedMarkPart[] = L"stopped-";
// No identity read from a file is near this long; a longer head is damage.
constexpr size_t kLongestCellsMark = 65536;

cppstring MakeAutoSaveMark(bool stopping)
{
    static uint32_t count = 0;
    ++count;
    return kAutoSaveMarkStart + cppstring(stopping ? kStoppedMarkPart : L"") + std::to_wstring(GetClockMicroseconds()) + L"-" + std::to_wstring(count) + L"-" +
           std::to_wstring(GetRandomNumber());
}

// The mark an auto-save added to the identity; empty when there is none.
cppstring AutoSaveMarkOf(const cppstring& identity)
{
    const size_t at = identity.rfind(kAutoSaveMarkStart);
    return at == cppstring::npos ? cppstring() : identity.substr(at);
}

// The identity without the mark an auto-save added to it.
cppstring WithoutAutoSaveMark(const cppstring& identity)
{
    return identity.substr(0, identity.size() - AutoSaveMarkOf(identity).size());
}

bool WriteCellsMark(std::ostream& out, const cppstring& mark)
{
    std::vector<uint32_t> units;
    units.reserve(mark.size() + 2);
    units.push_back(0);
    for (wchar_t c : mark)
        units.push_back(uint32_t(c));
    units.push_back(0);
    out.write(reinterpret_cast<const char*>(units.data()), std::streamsize(units.size() * sizeof(uint32_t)));
    return bool(out);
}

// The mark at the head of a cells file; false when the file has none.
bool ReadCellsMark(std::istream& in, cppstring* mark)
{
    uint32_t unit = 1;
    in.read(reinterpret_cast<char*>(&unit), sizeof unit);
    if (in.gcount() != std::streamsize(sizeof unit) || unit != 0)
        return false;
    mark->clear();
    for (;;)
    {
        in.read(reinterpret_cast<char*>(&unit), sizeof unit);
        if (in.gcount() != std::streamsize(sizeof unit) || mark->size() > kLongestCellsMark)
            return false;
        if (unit == 0)
            return true;
        mark->push_back(wchar_t(unit));
    }
}

// Whether the data world has cells that the cells file keeps.
bool HasCellsToKeep(GDataWorld* world)
{
    for (uint32_t id : world->GetColumnIDs())
    {
        const GColumn* column = world->GetColumn(id);
        if (column != nullptr && column->GetCellCount() > 0 && !column->IsCalculatedColumn() &&
            !column->IsFFTColumn() && !column->IsHistogramColumn())
            return true;
    }
    return false;
}

// The cells file of an auto-save: its mark, then the cells.  A document with
// no cells to keep has a file with the mark alone, so that a missing file
// always means cells that were not saved.
bool WriteCellsFile(std::ostream& out, GDataWorld* world, const cppstring& mark)
{
    try
    {
        if (!WriteCellsMark(out, mark))
            return false;
        if (!HasCellsToKeep(world))
            return bool(out);
        return world->SaveColumnsAsBinaryData(out);
    }
    catch (const std::exception&)
    {
        // Out of memory, for one: no cells file rather than a part of one.
        return false;
    }
}

bool Exists(const cppstring& path) { return OSGetFileIdentity(path, nullptr); }

bool IsLink(const cppstring& path) { return GFileRef(path, 0).OSIsSymbolicLink(); }

// A recovery file goes when it is the user's own file or a link (which is
// removed, never followed); anything else is left.  True when nothing is
// left at the path.
bool DeleteOwnFile(const cppstring& path)
{
    if (!Exists(path))
        return true;
    if (!OSIsOwnRegularFile(path) && !IsLink(path))
        return false;
    GFileRef file(path, 0);
    return file.OSDelete();
}

// The canonical path lies below the temporary folder.
bool IsInsideTempFolder(const cppstring& canonical)
{
    cppstring folder = OSGetCanonicalPath(OSGetTempFolder());
    if (folder.empty() || canonical.empty())
        return false;
    if (folder.back() != L'/')
        folder += L'/';
    return canonical.size() > folder.size() && canonical.compare(0, folder.size(), folder) == 0;
}

// An extra temporary file handed in by another object goes only when it
// lies in the temporary folder; true when it is gone.
bool DeleteExtraTemporaryFile(const cppstring& path)
{
    if (!Exists(path))
        return true;
    const cppstring canonical = OSGetCanonicalPath(path);
    if (!IsInsideTempFolder(canonical))
    {
        Trace(L"A temporary file outside the temporary folder is not deleted: " + path, "GApplicationBrain",
              "DeleteAutoSaveFile", __LINE__);
        return false;
    }
    GFileRef file(canonical, 0);
    return file.OSDelete();
}

// The document's file, name and stationery flag during an auto-save; put
// back whatever ends it.
class StDocumentFileSwap
{
public:
    StDocumentFileSwap(GDocument* document, const GFileRef& file, const cppstring& mark)
        : fDocument(document),
          fFileRef(document->FileRef),
          fFileName(document->FileName),
          fIdentity(document->FileIDString),
          fStationery(document->Stationery),
          fModified(document->Modified)
    {
        document->FileName = file.GetPath();
        document->OSDocumentNameChanged();
        document->FileRef = file;
        document->FileIDString = fIdentity + mark;
    }
    ~StDocumentFileSwap()
    {
        fDocument->FileRef = fFileRef;
        fDocument->FileName = fFileName;
        fDocument->OSDocumentNameChanged();
        fDocument->FileIDString = fIdentity;
        fDocument->Stationery = fStationery;
        // An auto-save never counts as saving the user's document.
        fDocument->SetModified(fModified);
    }
    StDocumentFileSwap(const StDocumentFileSwap&) = delete;
    StDocumentFileSwap& operator=(const StDocumentFileSwap&) = delete;

private:
    GDocument* fDocument;
    GFileRef fFileRef;
    cppstring fFileName;
    cppstring fIdentity;
    bool fStationery;
    bool fModified;
};

// The recovery file's path is held away while the document opens it: the
// open's own save question would otherwise delete what it is about to read.
class StHoldPath
{
public:
    explicit StHoldPath(GFileRef& ref) : fRef(ref), fPath(ref.GetPath()) { ref.SetPath(cppstring()); }
    ~StHoldPath() { fRef.SetPath(fPath); }
    StHoldPath(const StHoldPath&) = delete;
    StHoldPath& operator=(const StHoldPath&) = delete;

private:
    GFileRef& fRef;
    cppstring fPath;
};
}   // namespace

int32_t GetAutoSaveIntervalSeconds()
{
    const double minutes = GetNumberByKey(L"IDSX_AUTOSAVE_INTERVAL_MINUTES", 5);
    const int32_t whole = std::clamp(SafeRealToLong(minutes), int32_t(0), int32_t(INT32_MAX / kTimerTickSeconds));
    return whole * kTimerTickSeconds;
}

// --- The auto-save -----------------------------------------------------------------

void GApplicationBrain::StartAutoSaveTimer()
{
    if (!GetPreferences()->AutoSaveEnabled)
        return;
    fAutoSaveTimer.OSStartTimer();
    fLastAutoSaveTime = kNoAutoSaveYet;
}

void GApplicationBrain::StopAutoSaveTimerAndSave()
{
    fAutoSaveTimer.OSStopTimer();
    fLastAutoSaveTime = kNoAutoSaveYet;
    GDocument* document = GetDocument();
    if (document != nullptr && document->Modified && GetPreferences()->AutoSaveEnabled)
        PostAsyncMessageToID(kStdTypeAppBrain, kMsgAutoSaveNow, "GApplicationBrain", "StopAutoSaveTimerAndSave",
                             __LINE__);
}

void GApplicationBrain::CheckForTimeToAutoSave()
{
    if (gAutoSaveRunning)
        return;
    if (fLastAutoSaveTime == kAutoSavePending)
    {
        // A request dropped with the queue would stop the auto-save for the
        // rest of the collection: it is made again.
        if (!IsMessagePending(kMsgAutoSaveNow))
            PostAsyncMessageToID(kStdTypeAppBrain, kMsgAutoSaveNow, "GApplicationBrain", "CheckForTimeToAutoSave",
                                 __LINE__);
        return;
    }
    const int64_t interval = GetAutoSaveIntervalSeconds();
    const int64_t now = int64_t(OSGetTime());
    const bool overdue = now - fLastAutoSaveTime >= interval;

    if (fAutoSaveFileRef.IsStreamOpen())
    {
        if (overdue)
            Trace(L"AutoSave Temp file was open when we should be AutoSaving!! How can that happen?",
                  "GApplicationBrain", "CheckForTimeToAutoSave", __LINE__);
        return;
    }
    GDocument* document = GetDocument();
    if (document != nullptr && document->FileRef.IsStreamOpen())
    {
        if (overdue)
            Trace(L"Application file was open when we should have been AutoSaving to Temp File... wait for next time",
                  "GApplicationBrain", "CheckForTimeToAutoSave", __LINE__);
        return;
    }

    // The first auto-save comes one interval after the first tick; a clock
    // set back counts the interval from now.
    if (fLastAutoSaveTime == kNoAutoSaveYet || now < fLastAutoSaveTime)
        fLastAutoSaveTime = int32_t(now - kTimerTickSeconds);
    else if (overdue)
    {
        fLastAutoSaveTime = kAutoSavePending;
        PostAsyncMessageToID(kStdTypeAppBrain, kMsgAutoSaveNow, "GApplicationBrain", "CheckForTimeToAutoSave",
                             __LINE__);
    }
}

void GApplicationBrain::DoAutoSaveToFile(bool stopping)
{
    GDocument* document = GetDocument();
    OSAssert(document != nullptr, "GApplicationBrain", "DoAutoSaveToFile", __LINE__);
    StAutoSaveRunning running;
    GetAutoSaveFileRef();
    const cppstring path = fAutoSaveFileRef.GetPath();
    if (path.empty())
    {
        fLastAutoSaveTime = int32_t(OSGetTime());
        return;
    }
    const cppstring cellsPath = CellsPath(path);

    // Only a file of the user's own is replaced; a link there is removed.
    if (Exists(path) && !OSIsOwnRegularFile(path))
    {
        if (IsLink(path))
            GFileRef(path, 0).OSDelete();
        if (Exists(path))
        {
            Trace(L"The recovery file belongs to someone else; nothing is auto-saved.", "GApplicationBrain",
                  "DoAutoSaveToFile", __LINE__);
            fLastAutoSaveTime = int32_t(OSGetTime());
            return;
        }
    }
    GFileIdentity before;
    bool hadFile = OSGetFileIdentity(path, &before);
    // An empty file of the user's alone takes the place first: the document
    // written over it keeps its permissions.
    bool placeholder = false;
    if (!hadFile && OSWriteOwnFileReplacing(path, [](std::ostream&) { return true; }, &before))
        hadFile = placeholder = true;

    const cppstring mark = MakeAutoSaveMark(stopping);
    {
        StDocumentFileSwap swap(document, fAutoSaveFileRef, mark);
        cppstring displayName = fAutoSaveFileRef.GetFileName();
        document->DoSaveCurrentFile(1, false, nullptr, displayName, true, false);
    }

    // A new file in its place tells that the document was written there (a
    // failed write may end in a Save As to the user's own file instead).
    GFileIdentity after;
    const bool written = OSGetFileIdentity(path, &after) && (!hadFile || after != before);
    if (placeholder && !written)
        DeleteOwnFile(path);
    if (written)
    {
        NoteMadeFile(path, after);
        // Held until the file goes or the process ends: no other copy offers
        // to recover it meanwhile.
        if (fRecoveryMark < 0)
            fRecoveryMark = OSTakeInUseMark(MarkPath(path));
        GDataWorld* world = GetDataWorld();
        GFileIdentity cells;
        const bool cellsWritten =
            world != nullptr &&
            OSWriteOwnFileReplacing(
                cellsPath, [&](std::ostream& out) { return WriteCellsFile(out, world, mark); }, &cells);
        if (cellsWritten)
            NoteMadeFile(cellsPath, cells);
        else
        {
            // Cells of an earlier auto-save do not belong to this document.
            DeleteOwnFile(cellsPath);
            ForgetMadeFile(cellsPath);
        }
    }

    MessageToAppBrain(kMsgAutoSaveDone, &fExtraTemporaryFiles);
    fLastAutoSaveTime = int32_t(OSGetTime());
}

// --- The recovery question ----------------------------------------------------------

void GApplicationBrain::TellAutoSaveIsOff()
{
    if (fToldAutoSaveIsOff || !GetPreferences()->AutoSaveEnabled)
        return;
    if (OSIsInADialog())
    {
        fRecoveryCheckWaiting = true;
        return;
    }
    fToldAutoSaveIsOff = true;
    cppstring folder = OSGetTempFolderPlace();
    if (folder.size() > 1 && folder.back() == L'/')
        folder.pop_back();
    MessageBox(ReplaceAll(GetStringByKey(L"IDSX_AUTOSAVE_NO_TEMP_FOLDER"),
                          GetStringByKey(L"IDSX_AUTOSAVE_NO_TEMP_FOLDER_SUB"), folder));
}

void GApplicationBrain::HandleAutoSaveFileOnInit()
{
    const cppstring path = fAutoSaveFileRef.GetPath();
    if (path.empty())
    {
        TellAutoSaveIsOff();
        return;
    }
    if (!Exists(path))
        return;
    if (!OSIsOwnRegularFile(path))
    {
        Trace(L"A recovery file that is not the user's own is not offered.", "GApplicationBrain",
              "HandleAutoSaveFileOnInit", __LINE__);
        return;
    }
    // Its data are still in the copy that writes it: the file is neither
    // offered nor deleted.
    if (OSIsInUseByAnother(MarkPath(path), fRecoveryMark))
    {
        Trace(L"The recovery file of a copy that is still running is not offered.", "GApplicationBrain",
              "HandleAutoSaveFileOnInit", __LINE__);
        return;
    }
    if (fAutoSaveFileRef.OSGetFileSize() == 0)
    {
        DeleteAutoSaveFile();
        return;
    }
    // Asked once the dialog that is open has been answered, never over it.
    if (OSIsInADialog())
    {
        fRecoveryCheckWaiting = true;
        return;
    }
    OSSleepMilliseconds(kRecoveryQuestionPauseMilliseconds);
    Trace(L"Auto-Recovery File found during init. Ask user to open it...", "GApplicationBrain",
          "HandleAutoSaveFileOnInit", __LINE__);
    // The question tells what happened: the program was stopped, or it did
    // not end normally after it had collected data (the only other time it
    // auto-saves).
    bool stopped = false;
    OSReadOwnFile(CellsPath(path), [&stopped](std::istream& in) {
        const cppstring start = cppstring(kAutoSaveMarkStart) + kStoppedMarkPart;
        cppstring mark;
        stopped = ReadCellsMark(in, &mark) && mark.compare(0, start.size(), start) == 0;
    });
    const int answer = CustomMessageBox(
        GetStringByKey(L"IDSX_RECOVERED_DATA_TITLE"),
        GetStringByKey(stopped ? L"IDSX_RECOVERED_DATA_STOPPED_MSG" : L"IDSX_RECOVERED_DATA_MSG"),
        {GetStringByKey(L"IDSX_AUTOSAVE_OPEN"), GetStringByKey(L"IDSX_AUTOSAVE_DELETE")});
    if (answer == kRecoverOpen)
    {
        GDocument* document = GetDocument();
        OSAssert(document != nullptr, "GApplicationBrain", "HandleAutoSaveFileOnInit", __LINE__);
        GFileRef file = fAutoSaveFileRef;
        cppstring displayName;
        bool recovered = false;
        {
            StHoldPath hold(fAutoSaveFileRef);
            // Not a file of the user's: it joins no recent-files list.
            recovered = document->OpenFile(&file, false, displayName, false) && document->LoadedFromFile;
        }
        // A file that could not be opened stays for another try.
        if (!recovered)
            return;
        // Only the cells written with this very document are taken.
        const cppstring documentMark = AutoSaveMarkOf(document->FileIDString);
        document->FileIDString = WithoutAutoSaveMark(document->FileIDString);
        GDataWorld* world = GetDataWorld();
        bool cellsTaken = false;
        const bool cellsFileRead =
            world != nullptr && OSReadOwnFile(CellsPath(path), [&](std::istream& in) {
                cppstring cellsMark;
                if (documentMark.empty() || !ReadCellsMark(in, &cellsMark) || cellsMark != documentMark)
                    return;
                cellsTaken = true;
                world->ReadColumnsFromBinaryData(in);
            });
        if (cellsTaken)
        {
            // What was computed from the columns is computed again.
            for (uint32_t id : world->GetAllColumnObjectIDs())
            {
                GColumn* column = world->GetColumn(id);
                if (column != nullptr && !column->IsCalculatedColumn() && !column->IsFFTColumn() &&
                    !column->IsHistogramColumn())
                    column->Broadcast(kMsgCellsChanged, column);
            }
        }
        // Untitled and unsaved: Save asks where, and quitting asks to save.
        document->FileName = GetStringByKey(L"IDSX_BLANK");
        document->OSDocumentNameChanged();
        document->FileRef.Clear();
        document->Stationery = false;
        document->IsNew = true;
        document->SetModified(true);
        document->OSUpdateUserFileNameDisplay();
        MessageToAppBrain(kMsgAutoSaveDone, &fExtraTemporaryFiles);
        if (!cellsTaken)
        {
            MessageBox(GetStringByKey(L"IDSX_RECOVERED_DATA_INCOMPLETE"));
            // Cells of another auto-save are not thrown away: the files stay
            // until the next document replaces this one, or the next start.
            if (cellsFileRead)
                return;
        }
    }
    else if (answer != kRecoverDelete)
        // Closed without an answer: nothing is lost; the question comes again
        // at the next start.
        return;
    DeleteAutoSaveFile();
}

void GApplicationBrain::AllDialogsClosed()
{
    if (!fRecoveryCheckWaiting)
        return;
    fRecoveryCheckWaiting = false;
    PostAsyncMessageToID(kStdTypeAppBrain, kMsgCheckRecoveryFile, "GApplicationBrain", "AllDialogsClosed", __LINE__);
}

// --- Deleting ------------------------------------------------------------------------------

bool GApplicationBrain::DeleteAutoSaveFile()
{
    const cppstring path = fAutoSaveFileRef.GetPath();
    if (path.empty() || !Exists(path))
        return true;
    if (fAutoSaveFileRef.IsStreamOpen())
    {
        OSSleepMilliseconds(kOpenFileWaitMilliseconds);
        if (fAutoSaveFileRef.IsStreamOpen())
        {
            PostAsyncMessageToID(kStdTypeAppBrain, kMsgRetryDeleteAutoSave, "GApplicationBrain", "DeleteAutoSaveFile",
                                 __LINE__);
            return false;
        }
    }
    const cppstring cellsPath = CellsPath(path);
    bool deleted = false;
    if (OSIsInUseByAnother(MarkPath(path), fRecoveryMark))
        Trace(L"The recovery file of a copy that is still running is not deleted.", "GApplicationBrain",
              "DeleteAutoSaveFile", __LINE__);
    else
    {
        deleted = DeleteOwnFile(path);
        deleted = DeleteOwnFile(cellsPath) && deleted;
        if (deleted)
            LetGoRecoveryMark();
    }
    ForgetMadeFile(path);
    ForgetMadeFile(cellsPath);
    for (const cppstring& extra : fExtraTemporaryFiles)
        deleted = DeleteExtraTemporaryFile(extra) && deleted;
    fExtraTemporaryFiles.clear();
    return deleted;
}

void GApplicationBrain::LetGoRecoveryMark()
{
    OSLetGoInUseMark(fRecoveryMark);
    fRecoveryMark = -1;
}

void GApplicationBrain::DeleteOwnTemporaryFiles()
{
    // A file another process put at the same path since is not this one's.
    for (const MadeFile& made : MadeFiles())
    {
        GFileIdentity now;
        if (OSGetFileIdentity(made.path, &now) && now == made.identity && OSIsOwnRegularFile(made.path))
            GFileRef(made.path, 0).OSDelete();
    }
    MadeFiles().clear();
    for (const cppstring& extra : fExtraTemporaryFiles)
        DeleteExtraTemporaryFile(extra);
    fExtraTemporaryFiles.clear();
    LetGoRecoveryMark();
}

bool GApplicationBrain::AutoSaveBeforeEnding()
{
    GDocument* document = GetDocument();
    if (gAutoSaveRunning || IsWorkUnderWay() || fAutoSaveFileRef.IsStreamOpen() ||
        (document != nullptr && document->FileRef.IsStreamOpen()))
        return false;
    if (document != nullptr && document->Modified)
        DoAutoSaveToFile(true);
    else
        DeleteOwnTemporaryFiles();
    return true;
}

// Messages 133 (auto-save now), 368 (the timer ticked) and 369 (the
// recovery check).
int GApplicationBrain::OnAutoSaveMessage(int message, void*)
{
    switch (message)
    {
    case kMsgAutoSaveNow:
        DoAutoSaveToFile();
        break;
    case kMsgAutoSaveTimer:
        CheckForTimeToAutoSave();
        break;
    case kMsgCheckRecoveryFile:
        HandleAutoSaveFileOnInit();
        break;
    default:
        break;
    }
    return 0;
}
