// Opening a document file into the one document: the current document is
// settled first, then emptied and refilled from the file, or replaced by a
// new one when the file cannot be used.
#include "core/app/GDocument.h"
#include "core/app/GDamagedFileReport.h"

#include <algorithm>
#include <cstdint>
#include <memory>
#include <new>
#include <set>
#include <vector>

#include "core/dialogs/GAppErrorDlg.h"
#include "core/app/GApplicationBrain.h"
#include "core/foundation/GAssert.h"
#include "core/data/GColumn.h"
#include "core/data/GDataWorld.h"
#include "core/dialogs/GDialogs.h"
#include "core/foundation/GException.h"
#include "core/objects/GFileChooser.h"
#include "core/objects/GFileIO.h"
#include "core/objects/GFileRef.h"
#include "core/foundation/GHooks.h"
#include "core/collection/GMBLBrain.h"
#include "core/sensors/GMBLSensor.h"
#include "core/app/GMainWindow.h"
#include "core/dialogs/GMessageBox.h"
#include "core/objects/GMessages.h"
#include "core/objects/GMessenger.h"
#include "core/pages/GPage.h"
#include "core/table/GUITable.h"
#include "core/resources/GPreferences.h"
#include "core/dialogs/GReplayWindow.h"
#include "core/foundation/GStringTable.h"
#include "core/objects/GStdTypes.h"
#include "core/objects/GTLXStream.h"
#include "core/sources/GTextImportSource.h"
#include "core/foundation/GTextUtils.h"
#include "core/foundation/GUtils.h"

namespace
{
// The damaged-file report holds the file's text up to this many characters
// (a small compressed file may hold much more text than its size).
constexpr size_t kMaxReportedTextLength = size_t(4) * 1024 * 1024;
// Longest bad tag name put into the message.
constexpr size_t kMaxShownTagNameLength = 100;


// The file's text, decompressed when it is a gzip file; false when it cannot
// be read or holds more than the limit.
bool ReadBoundedFileText(const cppstring& path, size_t limit, cppstring* text, bool* tooLong)
{
    *tooLong = false;
    GFileRef ref(path, 0);
    ref.SetEncoding(kFileEncodingUTF8);
    if (!ref.OSOpenFStream(std::ios_base::in, false))
        return false;
    std::wstreambuf* buffer = ref.GetStream()->rdbuf();
    text->clear();
    for (;;)
    {
        const std::wstreambuf::int_type ch = buffer->sbumpc();
        if (std::wstreambuf::traits_type::eq_int_type(ch, std::wstreambuf::traits_type::eof()))
            break;
        if (text->size() >= limit)
        {
            *tooLong = true;
            break;
        }
        text->push_back(std::wstreambuf::traits_type::to_char_type(ch));
    }
    ref.OSCloseFStream();
    return !*tooLong;
}

// What the error report attaches: the file's text for a small file.  A
// compressed file whose text is longer than the cutoff counts as too large.
cppstring DamagedFileAttachment(const GFileRef& ref)
{
    const double cutoff = GetNumberByKey(L"IDSX_FILESIZE_CUTOFF_FOR_ERROR_FILE", 50000);
    if (!(cutoff >= 0) || double(ref.OSGetFileSize()) > cutoff)
        return L"File too large to load in webpage.";
    const size_t limit = cutoff < double(kMaxReportedTextLength) ? size_t(cutoff) : kMaxReportedTextLength;
    cppstring text;
    bool tooLong = false;
    try
    {
        if (ReadBoundedFileText(ref.GetPath(), limit, &text, &tooLong))
            return text;
    }
    catch (const std::exception&)
    {
        return L"Can't read file for error string.";
    }
    return tooLong ? cppstring(L"File too large to load in webpage.") : cppstring(L"Can't read file for error string.");
}

// The reader's estimate of the characters to come.
uint32_t OpenReaderLength(const GFileRef& ref)
{
    const uint64_t size = ref.OSGetFileSize();
    const cppstring extension = GetFileExtension(ref.GetFileName());
    const uint64_t length = (extension == L".cmbl" || extension == L".gmbl") ? size * 8 : size;
    return length > 0xFFFFFFFFu ? 0xFFFFFFFFu : uint32_t(length);
}

}

void ReportDamagedFile(const GDocument& document, const GFileRef& ref)
{
    cppstring message;
    if (!document.BadTagName.empty())
    {
        cppstring tag = document.BadTagName;
        if (tag.size() > kMaxShownTagNameLength)
            tag = tag.substr(0, kMaxShownTagNameLength) + L"...";
        message = ReplaceAll(GetStringByKey(L"IDSX_BAD_TAG_FILE_PARSING"), GetStringByKey(L"IDSX_BAD_TAG_FILE_PARSING_TAG_SUB"), tag);
    }
    else
        message = GetStringByKey(L"IDSX_BAD_FILE_PARSING");
    message = ReplaceAll(message, GetStringByKey(L"IDSX_BAD_FILE_PARSING_FILE_SUB"), ref.GetPath());

    SAppErrorDlgOptions options;
    options.Message = message;
    GetAssertReportText(L"GDocument", L"OpenFile", 0, message, DamagedFileAttachment(ref), cppstring(),
                        &options.ReportLocation);
    OSAppErrorDialog(options);
}

namespace
{
// A successful read: the document takes the file, its pages are fitted and
// drawn.
// The edit-active table cell of the file read, when that table is on the
// current page: selected, with its cell editor open on the cell.
void ReopenTableEdit(GDocument* document)
{
    if (document->TableEditTableID == 0)
        return;
    const uint32_t columnID = document->TableEditColumnID;
    GPage* page = document->GetCurrentPage();
    auto* table = dynamic_cast<GUITable*>(FindObjectByID(document->TableEditTableID));
    if (page == nullptr || table == nullptr || table->GetOwningPage() != page)
        return;
    table->SetColumnSelection(columnID, document->TableEditRow);
    table->SetSelected(true);
    table->StartLocalEdit(cppstring());
}

void TakeOpenedFile(GDocument* document, GFileRef& ref, bool asStartupFile)
{
    document->LoadedFromFile = true;
    ApplyObjectIDRemap();
    document->EnsurePiParameter();
    document->MakeSensorChannelsUnique();

    document->FileRef = ref;
    // The document hands 147 to its pages only while one is current: the
    // pages and their objects hear of the open.
    document->SetCurrentPageIndex(0, false);
    MessageToAppBrain(kMsgDocumentOpened, nullptr);
    if (ref.IsStationery())
    {
        document->Stationery = true;
        ref.SetStationery(false);
    }
    document->FileRef = ref;
    document->NoteFileOnDisk(ref.GetPath());

    document->SetModified(false);
    document->StartedAsNew = asStartupFile;
    document->IsNew = asStartupFile && GetAppPrefs()->StartupFileReadOnly;
    document->OpenedByUser = !asStartupFile;

    document->SetCurrentPageIndex(0, false);
    document->MessageToAllChildren(kMsgSetPageBounds, &document->PageBounds, true);
    // A file that does not say where the replay window goes keeps it where
    // it is, when it is shown.
    GPage* first = document->GetPageAt(0);
    GReplayWindow* replay = GetAppBrain()->GetReplayWindow();
    if (first != nullptr && replay != nullptr && first->replayWindowRect.IsEmpty() && replay->OSIsWindowVisible())
    {
        first->replayWindowShown = true;
        first->replayWindowRect = replay->GetWindowPosition();
    }
    document->SetCurrentPageIndex(0, true);
    document->UseEntireWindow();
    if (GPage* page = document->GetCurrentPage())
        page->XInvalidateAllObjects();

    // A file written before columns stated their live-readout setting: the
    // sensors that show one by default get it on their first column.
    GMBLBrain* coordinator = GetMBLBrain(false);
    if (document->LiveReadoutTagsMissing && coordinator != nullptr)
        for (GMBLSensor* sensor : coordinator->GetSensorPtrVector(GMBLBrain::kSensorsAll, 0))
        {
            if (!sensor->IsLiveReadoutEnabled() || sensor->columns.empty())
                continue;
            GDataWorld* world = GetRequiredAccessToDataWorld();
            if (GColumn* column = world->GetColumn(sensor->columns.front().columnID))
                column->SetSensorPreferenceFlag(true);
        }

    // A file saved during a cell edit opens with that cell's edit started.
    ReopenTableEdit(document);
}

GMainWindow* RequiredMainWindow()
{
    auto* mainWindow = dynamic_cast<GMainWindow*>(FindObjectByID(kStdTypeMainWindow));
    OSAssert(mainWindow != nullptr, "GDocument", "OpenFile", __LINE__);
    return mainWindow;
}
}

void GDocument::ReportLeftOutObjects()
{
    if (LeftOutObjectKinds.empty())
        return;
    // Each kind once, in the order met.
    std::vector<int> kinds;
    for (int kind : LeftOutObjectKinds)
        if (std::find(kinds.begin(), kinds.end(), kind) == kinds.end())
            kinds.push_back(kind);
    LeftOutObjectKinds.clear();
    cppstring names;
    for (int kind : kinds)
        names += (names.empty() ? cppstring() : GetStringByKey(L"IDSX_LEFT_OUT_OBJECTS_SEPARATOR")) + GetStdTypeName(kind);
    MessageBox(ReplaceAll(GetStringByKey(L"IDSX_LEFT_OUT_OBJECTS"), GetStringByKey(L"IDSX_LEFT_OUT_OBJECTS_SUB"), names));
}

void GDocument::MakeSensorChannelsUnique()
{
    GMBLBrain* coordinator = GetMBLBrain(false);
    if (coordinator == nullptr)
        return;
    const std::vector<GMBLSensor*> sensors = coordinator->GetSensorPtrVector(GMBLBrain::kSensorsAll, 0);
    // Sources in the order of their first sensor, each source's sensors in
    // the coordinator's order.
    std::vector<uint32_t> sources;
    for (GMBLSensor* sensor : sensors)
        if (std::find(sources.begin(), sources.end(), sensor->sourceID) == sources.end())
            sources.push_back(sensor->sourceID);
    for (uint32_t source : sources)
    {
        std::set<int32_t> taken;
        for (GMBLSensor* sensor : sensors)
        {
            if (sensor->sourceID != source)
                continue;
            // A sensor not attached to a channel holds none.
            if (sensor->channelIndex < 0)
                continue;
            while (taken.count(sensor->channelIndex) != 0 && sensor->channelIndex < INT32_MAX)
                ++sensor->channelIndex;
            taken.insert(sensor->channelIndex);
        }
    }
}

bool GDocument::OpenFile(GFileRef* fileRef, bool asStartupFile, cppstring& displayName, bool addToRecent)
{
    MessageToAppBrain(kMsgStopReplay, nullptr);
    if (!asStartupFile)
        MessageToID(kStdTypeMBLBrain, kMsgOpenOrImportBegins, nullptr);

    bool collecting = false;
    MessageToID(kStdTypeMBLBrain, kMsgIsCollecting, &collecting);
    if (collecting)
    {
        // Nothing was opened when the user keeps the collection running.
        if (!YesNo(GetStringByKey(L"IDSX_STOP_COLLECTION_FILENEW")))
            return false;
        MessageToID(kStdTypeMBLBrain, kMsgStopCollection, nullptr);
    }

    // A copy: the caller's reference may be the document's own, which the
    // emptying below must not touch.
    GFileRef ref;
    if (fileRef != nullptr)
        ref = *fileRef;
    bool chosen = true;
    if (ref.GetPath().empty() || ref.OSIsDirectory())
    {
        StStopMBLActivity pauseWhileChoosing;
        chosen = OSUserSelectFile(&ref, kFileKindDocument);
    }
    if (chosen && GTextImportSource::RefuseMBLImport(ref.GetPath()))
        chosen = false;

    bool opened = false;
    if (Modified && chosen)
    {
        const int answer = OSAskSaveChanges(GetFileNameForDisplay());
        if (answer == kAnswerCancel)
            return false;
        // A save that failed keeps the changes: nothing is dropped.
        if (answer == kAnswerYes && !SaveChangesBeforeDiscarding())
            return false;
        SetModified(false);
        GetAppBrain()->DeleteAutoSaveFile();
    }
    if (chosen && !ref.GetPath().empty())
    {
        ref.SetEncoding(kFileEncodingUTF8);
        opened = ref.OSOpenFStream(std::ios_base::in, false);
    }
    if (!opened)
    {
        ref.SetEncoding(kFileEncodingUTF8);
        if (!ref.GetPath().empty() && !ref.OSIsDirectory())
            MessageBox(ReplaceAll(GetStringByKey(L"IDSX_FILE_OPEN_FAILED"), GetStringByKey(L"IDSX_FILE_OPEN_FAILED_NAME"), ref.GetPath()));
        OSUpdateUserFileNameDisplay();
        return false;
    }

    // --- Taking over and emptying ---
    LoadedFromFile = false;
    std::unique_ptr<StStopMBLActivity> pause(new StStopMBLActivity);
    if (GMBLBrain* coordinator = GetMBLBrain(false))
        coordinator->ClearAutoIDFileTimer();
    MessageToAppBrain(kMsgReplayEnded, nullptr);
    if (addToRecent)
        AddRecentFile(GetAppPrefs(), ref);

    ParseOK = true;
    BadTagName.clear();
    UserParameters.clear();
    AbsoluteVersion = L"0";
    GMainWindow* mainWindow = RequiredMainWindow();
    mainWindow->OSStopMouseMessages();
    ClearCurrentFile();
    TableEditTableID = 0;
    TableEditRow = -1;
    TableEditColumnID = 0;
    ClearObjectIDRemap();
    LeftOutObjectKinds.clear();
    if (!asStartupFile)
        MessageToID(kStdTypeMBLBrain, kMsgReadingBegins, nullptr);
    LiveReadoutTagsMissing = true;

    // --- Reading ---
    if (displayName.empty())
        displayName = ref.GetFileName();
    ReadOpenedFile(ref, displayName);
    ref.OSCloseFStream();

    bool madeNew = false;
    if (!ParseOK || !BadTagName.empty() || GetPageCount() == 0)
    {
        MessageToID(kStdTypeMBLBrain, kMsgOpenEnded, nullptr);
        // What was read of the file goes: the new document starts empty
        // whichever way it is made.
        ClearCurrentFile();
        CreateFirstPage();
        SetModified(false);
        const bool damaged = !ParseOK || !BadTagName.empty();
        if (damaged)
            ReportDamagedFile(*this, ref);
        // A file read whole but holding no page may be taken in as text,
        // unless it is no text at all.
        const bool text = damaged || GTextImportSource::IsTextFile(ref.GetPath());
        if (!text)
            MessageBox(ReplaceAll(GetStringByKey(L"IDSX_FILE_NEITHER_DOCUMENT_NOR_TEXT"),
                                  GetStringByKey(L"IDSX_FILE_OPEN_FAILED_NAME"), ref.GetPath()));
        const bool importAsText = !damaged && text && YesNo(GetStringByKey(L"IDSX_FILE_ERROR"));
        MessageToAppBrain(asStartupFile ? kMsgNewDefaultDataSet : kMsgFileNew, nullptr);
        if (!importAsText)
            madeNew = true;
        else
        {
            const cppstring path = ref.GetPath();
            ref.SetPath(cppstring());
            TextImportRequest request;
            request.path = path;
            request.recordUndo = false;
            if (MessageToAppBrain(kMsgImportTextFile, &request) != 0)
            {
                // What a failed import left goes with the document made for
                // it: the new one in its place holds no change to keep.
                SetModified(false);
                if (asStartupFile)
                {
                    ClearCurrentFile();
                    CreateFirstPage();
                    MessageToAppBrain(kMsgNewDefaultDataSet, nullptr);
                    SetModified(false);
                }
                else
                    MessageToAppBrain(kMsgFileNew, nullptr);
                madeNew = true;
            }
            else
            {
                // Named after the file but not bound to it: a save asks
                // where to write and never overwrites the text file.
                FileRef.Clear();
            }
        }
    }
    else
        TakeOpenedFile(this, ref, asStartupFile);

    mainWindow->OSStartMouseMessages();
    PostAsyncMessageToID(kStdTypeMBLBrain, kMsgOpenEnded, "GDocument", "OpenFile", __LINE__);
    pause.reset();
    if (asStartupFile && GetAppPrefs()->StartupFileReadOnly)
        FileName = GetDefaultFileNameForType(kFileKindDocument);
    else if (madeNew)
    {
        FileName = GetStringByKey(L"IDSX_BLANK");
        FileRef.Clear();
    }
    else
        FileName = displayName;
    OSDocumentNameChanged();
    OSUpdateUserFileNameDisplay();
    if (madeNew)
        LeftOutObjectKinds.clear();
    ReportLeftOutObjects();
    if (!madeNew && UnreadableNumberCells > 0)
        MessageBox(ReplaceAll(ReplaceAll(GetStringByKey(L"IDSX_UNREADABLE_NUMBER_CELLS"),
                                         GetStringByKey(L"IDSX_UNREADABLE_NUMBER_CELLS_SUB"),
                                         ConvertUnsignedLongToString(
                                             uint32_t(std::min<uint64_t>(UnreadableNumberCells, UINT32_MAX)))),
                              GetStringByKey(L"IDSX_BAD_FILE_PARSING_FILE_SUB"), ref.GetPath()));
    UnreadableNumberCells = 0;
    return true;
}

void GDocument::ReadOpenedFile(GFileRef& ref, const cppstring& displayName)
{
    // What the objects post while they are read reaches them once the whole
    // document is there.
    StSuspendMessageDelivery suspend;
    try
    {
        GFileIO reader(ref.GetStream(), OpenReaderLength(ref), displayName);
        GetAppBrain()->ReadFromFile(&reader);
        UnreadableNumberCells = reader.GetUnreadableNumberCount();
        // Damage after the last tag counts as well: a compressed file whose
        // end is missing or does not check.
        if (!reader.HasReadError())
            reader.ReadToEndOfStream();
        // A tag whose content is damaged, or a stream that failed, ends the
        // read: the file cannot be parsed.
        if (reader.HasReadError())
            ParseOK = false;
        // A tag the program does not know counts only in what was read as a
        // document; any other file is offered to the text import.  What a
        // failed stream gave before it failed names nothing.
        if (BadTagName.empty() && !reader.HasStreamFailed() && !reader.GetUnknownTagName().empty() &&
            (!ParseOK || GetPageCount() > 0))
            BadTagName = reader.GetUnknownTagName();
    }
    catch (const std::bad_alloc&)
    {
        GetAppBrain()->Message(kMsgFreeMemoryReserve, nullptr);
        OSHandleBadAllocObject();
        OSExitProcess(0);
    }
    catch (const std::exception& failure)
    {
        MessageBox(OSGetFileExceptionText(failure));
    }
}
