// The handheld source's connect steps and its logged data: the folders the
// program keeps on the handheld, the set-up document copied to it, the data
// file it logged, and the device ID it keeps.
#include "core/handheld/GMBLBrevantaSource.h"

#include <algorithm>

#include "core/app/GApplicationBrain.h"
#include "core/app/GDocument.h"
#include "core/collection/GMBLBrain.h"
#include "core/collection/RemoteColumnInfo.h"
#include "core/devices/GDeviceIO.h"
#include "core/foundation/GAssert.h"
#include "core/foundation/GStringTable.h"
#include "core/foundation/GTrace.h"
#include "core/foundation/GUtils.h"
#include "core/objects/GFileRef.h"
#include "core/objects/GStdTypes.h"

namespace
{
const char kBrevantaRemoteFile[] = "GMBLBrevantaSourceRemote";
constexpr uint32_t kRemoveTimeoutMs = 1000;

// Joins the texts without adding separators, so the folder texts have to carry their own.
cppstring RemotePath(const cppstring& fileName)
{
    const BrevantaFolderTexts& texts = GMBLBrevantaSource::GetFolderTexts();
    return texts.rootFolder + texts.remoteFolder + fileName;
}

cppstring DeviceIDFolder()
{
    const BrevantaFolderTexts& texts = GMBLBrevantaSource::GetFolderTexts();
    return texts.rootFolder + texts.systemFolder + texts.deviceIDFolder;
}

// A file-name text without the separators it carries before it.
cppstring BareName(const cppstring& text)
{
    // "/a" gives "a", and a text made up only of separators gives an empty name. Separators
    // further on are kept.
    const size_t first = text.find_first_not_of(L'/');
    return first == cppstring::npos ? cppstring() : text.substr(first);
}

// The path the entry has in its folder.
cppstring EntryPath(const cppstring& folder, const cppstring& name)
{
    // Adds a separator only when the folder doesn't end in one, so both spellings of a folder give
    // the same path.
    return !folder.empty() && folder.back() == L'/' ? folder + name : folder + L"/" + name;
}
}   // namespace

int32_t GMBLBrevantaSource::OpenDevice(const GPortRef& port)
{
    // The base class opens the port first, and its result is what the caller gets in every case:
    // trouble with the folders is traced but doesn't turn an open device into a failed one.
    const int32_t result = GMBLBufferedMeasurementSource::OpenDevice(port);
    // The steps below talk to the handheld, so they are skipped unless the device is really open.
    if (GetPortType() == -1 || GetDevice() == nullptr || !GetDevice()->IsOpen())
        return result;
    const BrevantaFolderTexts& texts = GetFolderTexts();
    const cppstring system = texts.rootFolder + texts.systemFolder;
    // Each folder only once the one before it is there.
    const bool folders = ZQCreateFolder(texts.rootFolder, texts.systemFolder) &&
                         ZQCreateFolder(system, texts.builtInSensorsFolder) &&
                         ZQCreateFolder(system, texts.deviceIDFolder) &&
                         ZQCreateFolder(texts.rootFolder, texts.remoteFolder);
    if (!folders)
    {
        Trace(L"The handheld's folders could not be made on " + GetSourceDescription(false), kBrevantaRemoteFile,
              "OpenDevice", __LINE__);
        return result;
    }
    // Runs only when all the folders are there; after a failure above, neither the sensor folders
    // are read nor the clock set.
    ReadBuiltinSensorFolders();
    ZQSetBrevantaTime();
    return result;
}

void GMBLBrevantaSource::CheckRemoteDataAvailable()
{
    // Set before the listing, so the check counts as made even when the listing fails and no data
    // is found.
    remoteDataChecked = true;
    std::vector<ZQFolderEntry> entries;
    const BrevantaFolderTexts& texts = GetFolderTexts();
    // A listing that fails counts as an empty folder.
    if (!ListSingleZQFolderContents(texts.rootFolder + texts.remoteFolder, &entries))
        entries.clear();
    const std::vector<cppstring> files = GetZQEntryNames(entries, true, false);
    // The retrieval text carries its separator; the entries are bare names.
    remoteDataAvailable = std::find(files.begin(), files.end(), BareName(texts.remoteRetrievalName)) != files.end();
}

// Makes a local file in the temporary folder under a unique name that ends in "-" and the bare
// file name. An empty path means failure. The caller owns the file and must delete it or pass it
// on.
cppstring GMBLBrevantaSource::MakeLocalTransferFile(const cppstring& fileName)
{
    const cppstring end = BareName(fileName);
    const cppstring path = OSCreateUniqueFile(OSGetTempFolder(), GetSourceDescription(true), L"-" + end);
    if (path.empty())
        Trace(L"No local file could be made for " + end, kBrevantaRemoteFile, "MakeLocalTransferFile", __LINE__);
    return path;
}

// The document is saved to a temporary local file, and that file is copied to the handheld. True
// means that both steps worked.
bool GMBLBrevantaSource::DoRemoteSetup()
{
    GDocument* document = GetAppDocument();
    if (!OSAssert(document != nullptr, kBrevantaRemoteFile, "DoRemoteSetup", __LINE__))
        return false;
    const BrevantaFolderTexts& texts = GetFolderTexts();
    const cppstring local = MakeLocalTransferFile(texts.remoteSetupName);
    if (local.empty())
        return false;
    GFileRef file = GFileRef::GFileRefFromPath(local);
    cppstring displayName = GetStringByKey(L"IDSX_BREVANTA_REMOTE_FILE_USER_NAME");
    bool copied = false;
    if (document->DoSaveCurrentFile(2, false, &file, displayName, true, false))
        copied = ZQCopyFileToBrevanta(file, RemotePath(texts.remoteSetupName));
    else
        Trace(L"The set-up document could not be saved for " + GetSourceDescription(false), kBrevantaRemoteFile,
              "DoRemoteSetup", __LINE__);
    // Reached whether or not the save and the copy worked, so the temporary file never outlives
    // the call.
    file.OSDelete();
    return copied;
}

void GMBLBrevantaSource::CancelRemoteSetup()
{
    // The path is quoted because it becomes part of a shell command on the handheld, where a space
    // would otherwise split it in two. The result isn't looked at, so a file that is already gone
    // goes unnoticed.
    ZQExecute(L"rm", QuoteForHandheldShell(RemotePath(GetFolderTexts().remoteSetupName)), nullptr, nullptr, false,
              true, kRemoveTimeoutMs);
}

// Adds one run to the list when the copy works and leaves the list as it was otherwise. The data
// file stays on the handheld until ClearRemoteData is called.
void GMBLBrevantaSource::DoRetrieveRemoteData(std::vector<RemoteRunData>* runs, cppstring*)
{
    if (!OSAssert(runs != nullptr, kBrevantaRemoteFile, "DoRetrieveRemoteData", __LINE__))
        return;
    const BrevantaFolderTexts& texts = GetFolderTexts();
    const cppstring local = MakeLocalTransferFile(texts.remoteRetrievalName);
    if (local.empty())
        return;
    GFileRef file = GFileRef::GFileRefFromPath(local);
    if (!ZQCopyFileFromBrevanta(RemotePath(texts.remoteRetrievalName), file))
    {
        // The local file already exists at this point, so a failed copy has to remove it.
        file.OSDelete();
        return;
    }
    RemoteRunData run;
    // From here the run refers to the local file, which is why it is not deleted on this path.
    run.documentFile = file;
    runs->push_back(std::move(run));
}

void GMBLBrevantaSource::ClearRemoteData()
{
    ZQDeleteFolderOrFile(0, RemotePath(GetFolderTexts().remoteRetrievalName));
}

void GMBLBrevantaSource::GetRemoteRetrievalNames(bool menuForm, std::vector<cppstring>* portNames,
                                                 std::vector<int32_t>* portTypes,
                                                 std::vector<cppstring>* retrievalNames,
                                                 std::vector<uint32_t>* sourceIDs)
{
    if (!OSAssert(retrievalNames != nullptr, kBrevantaRemoteFile, "GetRemoteRetrievalNames", __LINE__))
        return;
    // Emptied before anything can return early, so a caller that reuses its vectors doesn't see
    // names from an earlier call.
    retrievalNames->clear();
    if (sourceIDs != nullptr)
        sourceIDs->clear();
    // The unused ports are asked for before the coordinator is needed, so this step is made even
    // when there is none.
    GetUnusedPorts(menuForm, portNames, portTypes);
    GMBLBrain* coordinator = GetMBLBrain(false);
    if (coordinator == nullptr)
        return;
    for (uint32_t id : coordinator->GetMBLSourceIDs(kStdTypeSourceMBLBrevanta))
    {
        GMBLSource* source = coordinator->GetSourceByID(id, true);
        if (!OSAssert(source != nullptr, kBrevantaRemoteFile, "GetRemoteRetrievalNames", __LINE__))
            continue;
        // A source without logged data is left out of both lists. Name and ID are added together,
        // so the entry at one index in retrievalNames belongs to the same index in sourceIDs.
        if (!source->IsRemoteDataAvailable())
            continue;
        retrievalNames->push_back(source->GetSourceDescription(false));
        if (sourceIDs != nullptr)
            sourceIDs->push_back(id);
    }
}

// The ID is kept as the name of an entry in its own folder, not as the contents of a file. A
// failed listing and an empty folder both give an empty string.
cppstring GMBLBrevantaSource::GetDeviceID()
{
    std::vector<ZQFolderEntry> entries;
    if (!ListSingleZQFolderContents(DeviceIDFolder(), &entries) || entries.empty())
        return cppstring();
    return entries.front().name;
}

// Stores the ID by creating a folder with that name. The old entries are removed first because
// GetDeviceID takes the first entry it finds, and a leftover could be returned in place of the new
// ID.
void GMBLBrevantaSource::SetDeviceID(const cppstring& id)
{
    const cppstring folder = DeviceIDFolder();
    std::vector<ZQFolderEntry> entries;
    if (ListSingleZQFolderContents(folder, &entries))
        for (const ZQFolderEntry& entry : entries)
            ZQDeleteFolderOrFile(1, EntryPath(folder, entry.name));
    ZQCreateFolder(folder, id);
}
