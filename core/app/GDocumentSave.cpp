// Writing the document to a file: Save, Save As, copies to another file,
// compression, the number format of the file and the progress window.
//
// A save never puts an incomplete file in the place of a good one: the
// document is written to a new file beside the target, which replaces the
// target only once every write, the close (a compressed file's trailer
// included) and the flush to the disk have succeeded.
#include "core/app/GDocument.h"

#include <algorithm>
#include <cstdint>
#include <exception>
#include <limits>
#include <locale>
#include <memory>
#include <new>

#include "core/app/GApplicationBrain.h"
#include "core/data/GDataWorld.h"
#include "core/foundation/GException.h"
#include "core/objects/GFileChooser.h"
#include "core/objects/GFileIO.h"
#include "core/objects/GFileRef.h"
#include "core/dialogs/GMessageBox.h"
#include "core/objects/GMessages.h"
#include "core/objects/GMessenger.h"
#include "core/pages/GPage.h"
#include "core/resources/GPreferences.h"
#include "core/app/GProgressMonitor.h"
#include "core/app/GWorkUnderWay.h"
#include "core/dialogs/GReplayWindow.h"
#include "core/foundation/GStringTable.h"
#include "core/objects/GTLXStream.h"
#include "core/foundation/GTextUtils.h"
#include "core/foundation/GUtils.h"

namespace
{
// The new file written beside the target; unless it was put in the target's
// place, it is removed when the object goes.
class StReplacingFile
{
public:
    explicit StReplacingFile(const cppstring& targetPath) : fTargetPath(OSResolveReplacedPath(targetPath)) {}
    ~StReplacingFile()
    {
        if (fReplaced)
            return;
        if (GTLXStream* stream = fFile.GetStream())
            stream->fBuffer.Close();
        fFile.OSCloseFStream();
        if (!fFile.GetPath().empty())
            fFile.OSDelete();
    }
    StReplacingFile(const StReplacingFile&) = delete;
    StReplacingFile& operator=(const StReplacingFile&) = delete;

    // False when the folder takes no new file or it cannot be opened.
    bool Open(bool compress)
    {
        const cppstring path = OSCreateFileBeside(fTargetPath);
        if (path.empty())
            return false;
        fFile.SetPath(path);
        fFile.SetEncoding(kFileEncodingUTF8);
        return fFile.OSOpenFStream(std::ios_base::out, compress);
    }

    GTLXStream* GetStream() const { return fFile.GetStream(); }

    // Flushes and closes the file, checking every step, and puts it in the
    // target's place; false when anything failed (the target is unchanged).
    bool Replace()
    {
        GTLXStream* stream = fFile.GetStream();
        if (stream == nullptr)
            return false;
        stream->flush();
        bool good = !stream->fail() && !stream->bad();
        stream->fBuffer.Close();
        if (stream->fBuffer.HasByteLayerFailed())
            good = false;
        fFile.OSCloseFStream();
        if (!good || !OSSyncFileToDisk(fFile.GetPath()) || !OSReplaceFile(fFile.GetPath(), fTargetPath))
            return false;
        fReplaced = true;
        return true;
    }

private:
    cppstring fTargetPath;
    GFileRef fFile;
    bool fReplaced = false;
};

// The tag writer's nesting level as it was, back when the guard goes: a
// write cut short by an exception leaves its elements open.
class StTagNesting
{
public:
    StTagNesting() : fLevel(gTagNestingLevel) {}
    ~StTagNesting() { gTagNestingLevel = fLevel; }
    StTagNesting(const StTagNesting&) = delete;
    StTagNesting& operator=(const StTagNesting&) = delete;

private:
    int fLevel;
};

// The columns write no cells while the guard lives.
class StCellsWithheld
{
public:
    StCellsWithheld() { MessageToID(kStdTypeDataWorld, kMsgSaveCellsOff, nullptr); }
    ~StCellsWithheld() { MessageToID(kStdTypeDataWorld, kMsgSaveCellsOn, nullptr); }
    StCellsWithheld(const StCellsWithheld&) = delete;
    StCellsWithheld& operator=(const StCellsWithheld&) = delete;
};

// The progress window of a save, which the column writer advances through
// the document's SaveMonitor; gone, with SaveMonitor and SaveMode reset, when
// the guard goes.
class StSaveInProgress
{
public:
    explicit StSaveInProgress(GDocument* document) : fDocument(document) {}
    ~StSaveInProgress()
    {
        fDocument->SaveMonitor = nullptr;
        fDocument->SaveMode = 0;
    }
    StSaveInProgress(const StSaveInProgress&) = delete;
    StSaveInProgress& operator=(const StSaveInProgress&) = delete;

    void ShowMonitor(const cppstring& title, uint64_t cells)
    {
        fMonitor.reset(new GProgressMonitor(false));
        fDocument->SaveMonitor = fMonitor.get();
        fMonitor->Title = title;
        fMonitor->Show();
        fMonitor->Maximum = uint32_t(std::min<uint64_t>(cells, std::numeric_limits<uint32_t>::max()));
        OSUpdateMaxValue(fMonitor.get());
        OSUpdateMonitor(fMonitor.get());
    }

private:
    GDocument* fDocument;
    // No command starts from the events the monitor runs.
    StWorkUnderWay fWorkUnderWay;
    std::unique_ptr<GProgressMonitor> fMonitor;
};

// Data tables on the page hear of the save before and after it.
void MessageTablesOnPage(GPage* page, int message, void* data)
{
    if (page == nullptr)
        return;
    for (GStdObject* object : page->GetChildrenOfType(kStdTypePageTable))
        object->Message(message, data);
}

int FileIOPrecision()
{
    const double precision = GetNumberByKey(L"IDSX_FILE_IO_PRECISION", 12);
    return int(std::clamp(precision, 1.0, 17.0));
}

// The message of a file that cannot be made, naming why.
cppstring CannotBeMadeText(GSaveProblem problem, const cppstring& leafName)
{
    const wchar_t* key = L"IDSX_ERROR_FILE_COULD_NOT_BE_WRITTEN";
    switch (problem)
    {
    case GSaveProblem::IsFolder:
        key = L"IDSX_SAVE_TARGET_IS_FOLDER";
        break;
    case GSaveProblem::ReadOnlyFile:
        key = L"IDSX_SAVE_TARGET_READ_ONLY";
        break;
    case GSaveProblem::FolderMissing:
        key = L"IDSX_SAVE_FOLDER_MISSING";
        break;
    case GSaveProblem::FolderNotWritable:
        key = L"IDSX_SAVE_FOLDER_NOT_WRITABLE";
        break;
    case GSaveProblem::ReadOnlyDisk:
        key = L"IDSX_SAVE_DISK_READ_ONLY";
        break;
    case GSaveProblem::DiskFull:
        key = L"IDSX_SAVE_DISK_FULL";
        break;
    case GSaveProblem::None:
    case GSaveProblem::Unknown:
        break;
    }
    return ReplaceAll(GetStringByKey(key), GetStringByKey(L"IDSX_ERROR_FILE_COULD_NOT_BE_WRITTEN_SUB"), leafName);
}

// The message of a write that failed; the target is unchanged.
cppstring WriteFailureText(const cppstring& path)
{
    return GetStringByKey(GDocument::OSGetWriteFailureProblem(path) == GSaveProblem::DiskFull
                              ? L"IDSX_FILE_WRITE_FAILURE_DISK_FULL"
                              : L"IDSX_FILE_WRITE_FAILURE");
}

// c = 0 never, 1 always, any other value from the threshold on.
bool UseCompression(uint64_t cells)
{
    const double mode = GetNumberByKey(L"IDSX_FILE_USE_COMPRESSION", 1);
    if (mode == 0)
        return false;
    if (mode == 1)
        return true;
    return double(cells) >= GetNumberByKey(L"IDSX_FILE_USE_COMPRESSION_THRESHHOLD", 25000);
}
}   // namespace

namespace
{
enum class SaveOutcome
{
    NotWritten,
    WroteTarget,
    // The target could not be made; the Save As that followed wrote the file
    // the user chose there.
    WroteChosenFile
};

const int32_t kMaxSaveAsRetries = 16;
// The buttons of the question about a file changed on disk.
constexpr int kChangedOnDiskReplace = 0;
constexpr int kChangedOnDiskSaveAs = 1;

SaveOutcome SaveDocument(GDocument& document, int32_t mode, bool stationery, const GFileRef* target,
                         cppstring& displayName, bool showProgress, bool clearModified)
{
    // The document's own file, put there anew by someone else since this
    // copy read or wrote it, is replaced only when the person says so.
    if (target == nullptr && clearModified && document.FileChangedOnDisk(document.FileRef.GetPath()))
    {
        const int answer = CustomMessageBox(
            GetStringByKey(L"IDSX_FILE_CHANGED_ON_DISK_TITLE"),
            ReplaceAll(GetStringByKey(L"IDSX_FILE_CHANGED_ON_DISK"), GetStringByKey(L"IDSX_ERROR_FILE_COULD_NOT_BE_WRITTEN_SUB"),
                       document.FileRef.GetFileName()),
            {GetStringByKey(L"IDSX_FILE_CHANGED_REPLACE"), GetStringByKey(L"IDSX_FILE_CHANGED_SAVE_AS"),
             GetStringByKey(L"IDSX_CANCEL")});
        if (answer != kChangedOnDiskReplace)
        {
            bool chosenWritten = false;
            if (answer == kChangedOnDiskSaveAs)
            {
                cppstring noName;
                document.DoSaveFileAs(0, 0, nullptr, noName, true, &chosenWritten);
            }
            return chosenWritten ? SaveOutcome::WroteChosenFile : SaveOutcome::NotWritten;
        }
    }

    document.SaveMode = mode;
    document.Stationery = stationery;
    GFileRef file = target != nullptr ? *target : document.FileRef;
    MessageToAppBrain(kMsgDocumentAboutToSave, &file);

    GApplicationBrain* brain = GetAppBrain();
    GPage* page = document.GetCurrentPage();
    int32_t beforeSave = 1;
    MessageTablesOnPage(page, kMsgTableBeforeSave, &beforeSave);
    if (GReplayWindow* replay = brain != nullptr ? brain->GetReplayWindow() : nullptr)
        if (page != nullptr)
            page->replayWindowRect = replay->GetWindowPosition();

    GDataWorld* world = brain != nullptr ? brain->GetDataWorld() : nullptr;
    const uint64_t cells = world != nullptr ? world->GetTotalColumnPoints() : 0;

    SaveOutcome outcome = SaveOutcome::NotWritten;
    std::unique_ptr<StReplacingFile> output;
    // A folder or a read-only file in the way is not replaced.
    GSaveProblem problem = GDocument::OSGetSaveTargetProblem(file.GetPath());
    if (problem == GSaveProblem::None)
    {
        output.reset(new StReplacingFile(file.GetPath()));
        if (!output->Open(UseCompression(cells)))
        {
            output.reset();
            problem = GDocument::OSGetWriteFailureProblem(file.GetPath());
        }
    }

    if (!output)
    {
        MessageBox(CannotBeMadeText(problem, file.GetFileName()));
        // Each file that cannot be made asks again; the rounds are bounded
        // so that a chooser that keeps naming such files cannot exhaust
        // the stack.
        static int32_t sRetryDepth = 0;
        bool chosenWritten = false;
        if (sRetryDepth < kMaxSaveAsRetries)
        {
            ++sRetryDepth;
            cppstring noName;
            document.DoSaveFileAs(0, 0, nullptr, noName, true, &chosenWritten);
            --sRetryDepth;
        }
        outcome = chosenWritten ? SaveOutcome::WroteChosenFile : SaveOutcome::NotWritten;
    }
    else
    {
        // Whatever ends the write, the document is left without its monitor.
        StSaveInProgress inProgress(&document);
        try
        {
            GTLXStream* stream = output->GetStream();
            {
                StTagNesting nesting;
                StClassicPreferencesLocale classic;
                stream->imbue(std::locale::classic());
                stream->precision(FileIOPrecision());

                std::unique_ptr<StCellsWithheld> withheld;
                if (showProgress &&
                    double(cells) >= GetNumberByKey(L"IDSX_NUM_POINTS_TO_DISPLAY_FILESAVE_MONITOR", 1000))
                {
                    if (displayName.empty())
                        displayName = file.GetFileName();
                    inProgress.ShowMonitor(ReplaceAll(GetStringByKey(L"IDSX_SAVING_FILE_PROGRESS"),
                                                      GetStringByKey(L"IDSX_SAVING_FILE_PROGRESS_SUB"), displayName),
                                           cells);
                }
                else if (!showProgress)
                    withheld.reset(new StCellsWithheld());

                document.WriteToXMBLStream(stream);
            }
            MessageToID(kStdTypeMBLBrain, kMsgDocumentSaved, nullptr);

            if (output->Replace())
                outcome = SaveOutcome::WroteTarget;
            else
                MessageBox(WriteFailureText(file.GetPath()));
        }
        // Whatever ends the write, the target stays as it was and the file
        // beside it goes.
        catch (const std::bad_alloc&)
        {
            output.reset();
            MessageBox(GetStringByKey(L"IDSX_FILE_SAVE_OUT_OF_MEMORY"));
        }
        catch (const GException& failure)
        {
            output.reset();
            MessageBox(failure.GetCode() == kExceptionCodeBadAlloc
                           ? GetStringByKey(L"IDSX_FILE_SAVE_OUT_OF_MEMORY")
                           : OSGetFileExceptionText(std::bad_exception()));
        }
        catch (const std::exception& failure)
        {
            output.reset();
            MessageBox(OSGetFileExceptionText(failure));
        }
        output.reset();
        if (outcome == SaveOutcome::WroteTarget && clearModified)
        {
            document.SetModified(false);
            document.NoteFileOnDisk(file.GetPath());
        }
    }

    MessageTablesOnPage(document.GetCurrentPage(), kMsgTableAfterSave, nullptr);
    document.SaveMonitor = nullptr;
    document.SaveMode = 0;
    return outcome;
}
}   // namespace

bool GDocument::DoSaveCurrentFile(int32_t mode, bool stationery, const GFileRef* target, cppstring& displayName,
                                  bool showProgress, bool clearModified)
{
    return SaveDocument(*this, mode, stationery, target, displayName, showProgress, clearModified) !=
           SaveOutcome::NotWritten;
}

bool GDocument::DoSaveFileAs(int32_t mode, int32_t chooserKind, const GFileRef* target, cppstring& displayName,
                             bool addToRecent, bool* written)
{
    if (written != nullptr)
        *written = false;
    // A copy to a file the caller names leaves the document as it is: its
    // file, name, modified flag and stationery.
    const bool copy = target != nullptr;
    GFileRef file;
    if (copy)
        file = *target;
    else
    {
        file = FileRef;
        // A stationery file does not propose itself as the place to save.
        file.SetStationery(Stationery);
        // A chooser that answers without a file is a cancel.
        if (!OSUserPutNewFile(chooserKind, &file, nullptr) || file.GetPath().empty())
            return false;
    }

    const cppstring formerName = FileName;
    bool renamed = false;
    if (displayName.empty())
    {
        displayName = file.GetFileName();
        if (!copy)
        {
            FileName = displayName;
            OSDocumentNameChanged();
            renamed = true;
        }
    }

    const bool wasStationery = Stationery;
    const SaveOutcome outcome = SaveDocument(*this, mode, false, &file, displayName, true, !copy);
    const bool saved = outcome == SaveOutcome::WroteTarget;
    if (written != nullptr)
        *written = outcome != SaveOutcome::NotWritten;
    // A Save As that followed a file that could not be made has settled the
    // document's file and name itself.
    if (outcome == SaveOutcome::WroteChosenFile)
        return true;
    if (copy || !saved)
        Stationery = wasStationery;

    if (!copy)
    {
        if (saved)
        {
            IsNew = false;
            file.SetStationery(false);
            FileRef = file;
            OSUpdateUserFileNameDisplay();
        }
        else if (renamed)
        {
            FileName = formerName;
            OSDocumentNameChanged();
        }
        ZeroButtonTurnedOn = false;
    }
    if (addToRecent && saved)
        AddRecentFile(GetAppPrefs(), file);
    return true;
}

void GDocument::DoSaveFile()
{
    cppstring displayName;
    // A document without a file of its own, new or stationery, is saved
    // under a name the user chooses.
    if (FileName.empty() || Stationery || IsNew)
        DoSaveFileAs(0, 0, nullptr, displayName, true);
    else
        DoSaveCurrentFile(0, false, nullptr, displayName, true, true);
}

bool GDocument::SaveChangesBeforeDiscarding()
{
    cppstring displayName;
    // A stationery file is never overwritten: it is saved under a new name.
    if (FileName.empty() || Stationery)
    {
        if (!DoSaveFileAs(0, kFileKindDocument, nullptr, displayName, true))
            return false;
    }
    else
        DoSaveCurrentFile(0, false, nullptr, displayName, true, true);
    return !Modified;
}

void GDocument::NoteFileOnDisk(const cppstring& path)
{
    fDiskPath = path;
    fDiskFileKnown = OSGetFileIdentity(path, &fDiskIdentity);
}

bool GDocument::FileChangedOnDisk(const cppstring& path) const
{
    if (path.empty() || path != fDiskPath || !fDiskFileKnown)
        return false;
    // A file gone leaves nothing to replace.
    GFileIdentity now;
    return OSGetFileIdentity(path, &now) && now != fDiskIdentity;
}

cppstring GDocument::GetFileNameForDisplay() const
{
    cppstring name = FileRef.GetFileName();
    if (FileRef.IsStationery() || Stationery)
        name.clear();
    if (name.empty())
        name = GetStringByKey(L"IDSX_FILE_DEFAULT_NAME") + GetStringByKey(L"IDSX_DOT") + GetNativeFileExtension();
    return name;
}
