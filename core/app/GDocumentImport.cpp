// Taking in the data sets and calculated columns of another document file
// (the scan of its lines for them, and their reading), and the version test
// of the file being read.
#include "core/app/GDocument.h"
#include "core/app/GDocumentImportScan.h"

#include <cstdint>
#include <functional>
#include <istream>
#include <memory>
#include <new>
#include <vector>

#include "core/app/GApplicationBrain.h"
#include "core/foundation/GAssert.h"
#include "core/sources/GCalcColumnSource.h"
#include "core/data/GColumn.h"
#include "core/data/GDataSet.h"
#include "core/data/GDataWorld.h"
#include "core/foundation/GException.h"
#include "core/objects/GFileChooser.h"
#include "core/objects/GFileIO.h"
#include "core/objects/GFileRef.h"
#include "core/collection/GMBLBrain.h"
#include "core/app/GMainWindow.h"
#include "core/dialogs/GMessageBox.h"
#include "core/objects/GMessages.h"
#include "core/objects/GMessenger.h"
#include "core/sources/GSourceServer.h"
#include "core/foundation/GStringTable.h"
#include "core/objects/GTLXStream.h"
#include "core/foundation/GTextUtils.h"
#include "core/foundation/GUtils.h"
#include "core/resources/GXColor.h"

namespace
{
// One dot-separated piece of a version text: its leading number, then the
// rest of the piece.
struct VersionPiece
{
    // Stays 0 for a piece that does not begin with a digit.
    uint64_t number = 0;
    // Everything between the number and the next dot: "3b2" gives the number 3 and the rest "b2".
    cppstring rest;
};

// Reads from *pos and moves it past the next dot, or to the end of the text. In "1.10b" the first
// call gives 1 and moves to position 2, the second gives 10 with the rest "b". At the end each
// further call gives 0 and an empty rest.
VersionPiece ReadVersionPiece(const cppstring& text, size_t* pos)
{
    VersionPiece piece;
    size_t i = *pos;
    while (i < text.size() && text[i] >= L'0' && text[i] <= L'9')
    {
        // Saturates: a number this long is larger than any real version.
        if (piece.number < (uint64_t(1) << 60))
            piece.number = piece.number * 10 + uint64_t(text[i] - L'0');
        // Moves on even when the number has stopped growing, so surplus digits do not land in the
        // rest. The limit keeps the sum within 64 bits, as ten times 2^60 is about 1.15e19 and the
        // largest value about 1.84e19.
        ++i;
    }
    const size_t restStart = i;
    while (i < text.size() && text[i] != L'.')
        ++i;
    piece.rest = text.substr(restStart, i - restStart);
    *pos = i < text.size() ? i + 1 : i;
    return piece;
}

}   // namespace

// Negative, 0 or positive as a is older than, the same as or newer than b:
// piece by piece, numbers by value ("1.10" is newer than "1.3"); a missing
// piece counts as 0.
int CompareVersionTexts(const cppstring& a, const cppstring& b)
{
    size_t posA = 0;
    size_t posB = 0;
    // Runs until both texts are used up, so "1.3" and "1.3.0" are compared over three pieces and
    // come out equal.
    while (posA < a.size() || posB < b.size())
    {
        const VersionPiece pa = ReadVersionPiece(a, &posA);
        const VersionPiece pb = ReadVersionPiece(b, &posB);
        if (pa.number != pb.number)
            return pa.number < pb.number ? -1 : 1;
        // Reached only for equal numbers. An empty rest sorts first, so "1.3" is older than
        // "1.3b". The size of the result means nothing, only its sign.
        const int rest = pa.rest.compare(pb.rest);
        if (rest != 0)
            return rest;
    }
    return 0;
}

namespace
{

// Longest stretch of one line kept while it is searched for start tags.
constexpr size_t kKeptLineLength = 4096;

bool ImportEndsWith(const cppstring& text, const cppstring& tail)
{
    // The length is tested first, because the unsigned subtraction would wrap around for a text
    // shorter than the tail.
    return text.size() >= tail.size() && text.compare(text.size() - tail.size(), tail.size(), tail) == 0;
}

// The length the readers show progress against.
uint32_t ImportReaderLength(const GFileRef& ref)
{
    const uint64_t size = ref.OSGetFileSize();
    const uint64_t length = ImportEndsWith(ref.GetPath(), L".cmbl") ? size * 8 : size;
    // Capped instead of wrapped: a .cmbl file of 600,000,000 bytes counts as 4,800,000,000, which
    // does not fit in 32 bits.
    return length > 0xFFFFFFFFu ? 0xFFFFFFFFu : uint32_t(length);
}

// A histogram or FFT data set is made from its source again; only the other
// data sets are taken.
bool IsTransformDataSet(const GDataSet* dataSet) { return dataSet->Histogram || dataSet->FFT; }

// A handheld logger's event column takes the name of the latest run's base
// column, keeping its own as its short name.
void AlignImportedBaseColumn(GDataSet* dataSet)
{
    GMBLBrain* coordinator = GetMBLBrain(false);
    if (coordinator == nullptr)
        return;
    const cppstring eventName = GetStringByKey(L"IDSX_BREVANTA_EVENT_BASE_COLUMN_NAME");
    const int32_t mode = coordinator->GetCollectionRecord().UserCollectMode;
    GDataSet* latest = coordinator->GetLatestDataSetPtr();
    GColumn* base = latest != nullptr ? latest->GetColumn(latest->GetBaseColumnID()) : nullptr;
    // With no latest run or no base column there is no name to take over, and the data set stays
    // as it was read.
    if (base == nullptr)
        return;
    for (uint32_t id : dataSet->GetColumnIDs(true))
    {
        GColumn* column = dataSet->GetColumn(id);
        if (column == nullptr)
            continue;
        // When events are taken with entry, the first column found is renamed whatever its name;
        // for selected events it must bear the event name. At most one column is changed, as the
        // loop ends there.
        if (mode == kCollectModeEventsWithEntry || (mode == kCollectModeSelectedEvents && column->GetName() == eventName))
        {
            // Must come before SetName, which replaces the name that is saved here.
            column->SetShortName(column->GetName());
            column->SetName(base->GetName(), true);
            return;
        }
    }
}
}

// Calls take as soon as the start tag of a data set or calculated column is complete. The stream
// then stands right after the tag, and take is expected to read the element from it; the scan goes
// on from where take stopped. *baseColumnID is written only if its tag is found, and the last one
// found wins.
void ScanDocumentForImport(std::wistream* stream, uint32_t* baseColumnID,
                           const std::function<bool(GImportElement)>& take)
{
    const cppstring dataSetTag = MakeStartTagText(kTagDataSet);
    const cppstring calcSourceTag = MakeStartTagText(kTagCalcColumnSource2);
    const cppstring baseColumnTag = MakeStartTagText(kTagGraphPlotBaseColumnID);
    // Taken from the buffer one character at a time, so nothing beyond the closing bracket is used
    // up before take runs. Reading whole lines would swallow the start of the element.
    std::wstreambuf* buffer = stream->rdbuf();
    cppstring line;
    for (bool more = true; more;)
    {
        const std::wstreambuf::int_type ch = buffer->sbumpc();
        more = !std::wstreambuf::traits_type::eq_int_type(ch, std::wstreambuf::traits_type::eof());
        // The end of the input counts as a line end, so a last line without a newline is searched
        // too.
        const wchar_t c = more ? std::wstreambuf::traits_type::to_char_type(ch) : L'\n';
        if (c == L'\n')
        {
            // Searched only at the end of the line, because the number follows the tag and is not
            // there yet when the tag closes.
            const size_t at = line.rfind(baseColumnTag);
            if (at != cppstring::npos)
                *baseColumnID = uint32_t(ConvertStringToInt(line.substr(at + baseColumnTag.size())));
            line.clear();
            continue;
        }
        line.push_back(c);
        // Bounds the memory for a file without line breaks: at 8193 characters the first 4096 go
        // and 4097 remain, enough to recognise a tag that is still arriving.
        if (line.size() > 2 * kKeptLineLength)
            line.erase(0, kKeptLineLength);
        if (c != L'>')
            continue;
        // A start tag of an element to take.
        const bool dataSet = ImportEndsWith(line, dataSetTag);
        if (dataSet || ImportEndsWith(line, calcSourceTag))
        {
            // Cleared before take moves the stream, or the text before the element would be joined
            // to the text after it.
            line.clear();
            if (!take(dataSet ? GImportElement::dataSet : GImportElement::calcColumnSource))
                return;
        }
    }
}

// True only if the file's absolute version is known and below the program's, its creator code is
// 0, 1 or 2, and its Version is below the text for that code. With CreatorApp 1, Version "3.2" and
// textForCode1 "3.10" the answer is true, as 2 is less than 10.
bool GDocument::IsFileOlderThanVersion(const cppstring& textForCode2, const cppstring& textForCode1,
                                       const cppstring& textForCode0) const
{
    if (AbsoluteVersion.empty() ||
        CompareVersionTexts(AbsoluteVersion, GetStringByKey(L"IDSX_ABSOLUTE_FILE_VERSION")) >= 0)
        return false;
    const cppstring* text = nullptr;
    switch (CreatorApp)
    {
    case 2:
        text = &textForCode2;
        break;
    case 1:
        text = &textForCode1;
        break;
    case 0:
        text = &textForCode0;
        break;
    default:
        return false;
    }
    // An empty Version compares equal to "0", so a file without one is not reported as older.
    return CompareVersionTexts(Version, L"0") > 0 && CompareVersionTexts(Version, *text) < 0;
}

GImportResult GDocument::OnFileImportVantelo(int32_t kind, GFileRef* fileRef, bool recordUndo, bool keepColours,
                                            bool)
{
    // Returned empty if the user declines to stop collecting, picks no file, or the file does not
    // open. After that point a failure still returns the data sets taken in before it.
    GImportResult result;
    StStopMBLActivity pause;
    MessageToAppBrain(kMsgStopReplay, nullptr);
    MessageToID(kStdTypeMBLBrain, kMsgOpenOrImportBegins, nullptr);

    GMBLBrain* coordinator = GetMBLBrain(false);
    if (coordinator != nullptr && coordinator->GetCollectingFlag())
    {
        if (!YesNo(GetStringByKey(L"IDSX_STOP_COLLECTION_FILENEW")))
            return result;
        MessageToID(kStdTypeMBLBrain, kMsgStopCollection, nullptr);
    }

    GFileRef ref;
    // Worked on as a copy, so a file picked in the dialog does not change the caller's reference.
    if (fileRef != nullptr)
        ref = *fileRef;
    if (ref.GetPath().empty() || !ref.OSExists() || ref.OSIsDirectory())
    {
        if (!OSUserSelectFile(&ref, kind))
            return result;
    }
    ref.SetEncoding(kFileEncodingUTF8);
    if (!ref.OSOpenFStream(std::ios_base::in, false))
        return result;

    // Recorded once the file is open and before anything is added, so a cancelled or failed
    // opening leaves no undo step.
    if (recordUndo)
        GetAppBrain()->RecordComboUndo(GetStringByKey(L"IDSX_FILEIMPORTVANTELO"), true, false);
    if (coordinator != nullptr)
        coordinator->ClearAutoIDFileTimer();

    auto* mainWindow = dynamic_cast<GMainWindow*>(FindObjectByID(kStdTypeMainWindow));
    OSAssert(mainWindow != nullptr, "GDocument", "OnFileImportVantelo", __LINE__);
    mainWindow->OSStopMouseMessages();
    // Entries of an earlier read would send this file's IDs to the wrong objects in MapOldObjectID
    // and ApplyObjectIDRemap.
    ClearObjectIDRemap();
    std::vector<uint32_t> importedColumns;
    LiveReadoutTagsMissing = true;

    const uint32_t length = ImportReaderLength(ref);
    const cppstring leafName = ref.GetFileName();
    GDataWorld* world = GetRequiredAccessToDataWorld();
    GSourceServer* server = GetAppBrain()->GetSourceServer();
    OSAssert(server != nullptr, "GDocument", "GetSourceServer", __LINE__);

    uint32_t baseColumnID = 0;
    bool damaged = false;
    {
        // What the readers post reaches the objects once they are all read.
        StSuspendMessageDelivery suspend;
        std::wistream* stream = ref.GetStream();
        try
        {
            ScanDocumentForImport(stream, &baseColumnID, [&](GImportElement element) {
                // The element's reader goes on from right after its start tag.
                GFileIO reader(stream, length, leafName);
                if (element == GImportElement::dataSet)
                {
                    // Owned here until AdoptDataSet takes it over, so a read error, a skipped
                    // transform or an exception deletes it.
                    std::unique_ptr<GDataSet> dataSet(new GDataSet(world));
                    dataSet->ReadFromFile(&reader);
                    if (reader.HasReadError())
                    {
                        damaged = true;
                        return false;
                    }
                    if (kind == kFileKindLoggerDocument)
                        AlignImportedBaseColumn(dataSet.get());
                    // Cleared before the world adopts it, so the imported data set does not arrive
                    // marked as the latest run.
                    dataSet->Latest = false;
                    // Tested only after reading: the flags come from the element, and the stream
                    // has to get past it in any case. Returning true lets the scan go on.
                    if (IsTransformDataSet(dataSet.get()))
                        return true;
                    GDataSet* adopted = world->AdoptDataSet(dataSet.release());
                    const std::vector<uint32_t> ids = adopted->GetColumnIDs(true);
                    importedColumns.insert(importedColumns.end(), ids.begin(), ids.end());
                    if (!keepColours)
                        for (GStdObject* child : adopted->GetChildren())
                        {
                            // Function models keep the colours they were read with.
                            auto* column = dynamic_cast<GColumn*>(child);
                            if (column == nullptr)
                                continue;
                            if (column->matchTag == L"Time")
                                column->SetColor(GetStandardColor(46));
                            else
                                ChooseColumnColor(adopted, column);
                        }
                    result.dataSetIDs.push_back(adopted->GetID());
                    return true;
                }
                std::unique_ptr<GCalcColumnSource> source(new GCalcColumnSource(server));
                {
                    // Refers to the source, so it sits in an inner scope that ends before the
                    // source is released; on a read error it also goes before the source is
                    // deleted.
                    StSilentBroadcast silent(source.get());
                    source->ReadFromFile(&reader);
                    if (reader.HasReadError())
                    {
                        damaged = true;
                        return false;
                    }
                    server->AddSource(source.get());
                }
                // The server has the source by now, so release gives it up without deleting it.
                // The message is posted by ID and waits for the end of the suspension, when the
                // columns that come later in the file exist as well.
                PostAsyncMessageToID(source.release()->GetID(), kMsgGenerateData, "GDocument", "OnFileImportVantelo",
                                     __LINE__);
                return true;
            });
        }
        catch (const std::bad_alloc&)
        {
            // The element being read is dropped; what was taken in stays.
            OSHandleBadAllocObject();
            MessageBox(GetStringByKey(L"IDSX_NOT_ENOUGH_MEMORY"));
        }
        catch (const std::exception& failure)
        {
            MessageBox(OSGetFileExceptionText(failure));
        }
    }
    ref.OSCloseFStream();
    // Shown only after the file is closed and delivery has resumed. The elements read before the
    // damaged one stay in the document.
    if (damaged)
        MessageBox(ReplaceAll(GetStringByKey(L"IDSX_BAD_FILE_PARSING"), GetStringByKey(L"IDSX_BAD_FILE_PARSING_FILE_SUB"),
                              ref.GetPath()));
    // The file's own ID is translated to the one used in this document; 0 stands for no base
    // column and is not looked up.
    result.baseColumnID = baseColumnID != 0 ? MapOldObjectID(baseColumnID) : 0;

    if (!importedColumns.empty())
        MessageToAppBrain(kMsgNewDataObjects, &importedColumns);

    // Pairs with OSStopMouseMessages above. The function has no return between the two, and one
    // added there would have to restart the messages itself.
    mainWindow->OSStartMouseMessages();
    // Waits until the whole file is read, since an object may refer to one that comes after it.
    ApplyObjectIDRemap();
    MakeSensorChannelsUnique();
    return result;
}
