// The handheld's file system through its FTL device: listings, copies both
// ways, deletion and new folders, the browser's paths, and the folders that
// mark the built-in sensors in use.
#include "core/handheld/GMBLBrevantaSource.h"

#include <algorithm>
#include <cstdio>
#include <cstring>

#include "core/collection/GMBLBrain.h"
#include "core/foundation/GAssert.h"
#include "core/foundation/GTextUtils.h"
#include "core/foundation/GTrace.h"
#include "core/foundation/GUtils.h"
#include "core/handheld/GBrevantaDevice.h"
#include "core/objects/GFileRef.h"
#include "core/sensors/GMBLSensor.h"

namespace
{
const char kFilesFile[] = "GMBLBrevantaSource";
constexpr int32_t kFTLLockTimeoutMs = 1;
constexpr uint32_t kListOrBlockHeaderSize = 4;
constexpr uint32_t kFileReplyCapacity = 4100;
constexpr uint8_t kModeRead = 1;
constexpr uint8_t kModeWrite = 2;

// Holds the FTL device's lock until released or destroyed.
class FTLHold
{
public:
    explicit FTLHold(GBrevantaDevice* device) : fDevice(device), fHeld(device->LockFTLDevice(kFTLLockTimeoutMs)) {}
    ~FTLHold() { Release(); }
    FTLHold(const FTLHold&) = delete;
    FTLHold& operator=(const FTLHold&) = delete;

    bool Held() const { return fHeld; }
    void Release()
    {
        if (fHeld)
            fDevice->UnlockFTLDevice();
        fHeld = false;
    }

private:
    GBrevantaDevice* fDevice;
    bool fHeld;
};

void PutFileInt(int32_t value, uint8_t* bytes) { OSConvertIntToBytes(value, bytes, bytes + 1, bytes + 2, bytes + 3); }

int32_t GetFileInt(const uint8_t* bytes)
{
    int32_t value = 0;
    OSConvertBytesToInt(bytes[0], bytes[1], bytes[2], bytes[3], &value);
    return value;
}

// Whether the text fits a path field with its terminating NUL.
bool Fits(const std::string& utf8) { return utf8.size() < GMBLBrevantaSource::kPathFieldSize; }

// The text in a zero-filled path field (fitting texts only reach here).
void PutPath(const std::string& utf8, uint8_t* field)
{
    std::memset(field, 0, GMBLBrevantaSource::kPathFieldSize);
    std::memcpy(field, utf8.data(), std::min<size_t>(utf8.size(), GMBLBrevantaSource::kPathFieldSize));
}

void TraceProblem(const char* operation)
{
    Trace(L"Problem in " + ConvertUTF8ToWide(operation), kFilesFile, operation, __LINE__);
}

// A path or name that would be sent cut names another entry: nothing is
// sent and the device is not blamed.
void TraceTooLong(const char* operation, const cppstring& text)
{
    Trace(L"Path too long for the handheld in " + ConvertUTF8ToWide(operation) + L": " + text, kFilesFile,
          operation, __LINE__);
}

// The device path in its UTF-8 form; false, traced, when it does not fit
// its field.
bool FittingPath(const char* operation, const cppstring& given, const cppstring& devicePath, std::string* utf8)
{
    *utf8 = ConvertWideToUTF8(devicePath);
    if (Fits(*utf8))
        return true;
    TraceTooLong(operation, given);
    return false;
}

// Whether the text begins with the prefix, character by character.
bool BeginsWith(const cppstring& text, size_t from, const cppstring& prefix)
{
    return !prefix.empty() && text.size() >= from + prefix.size() && text.compare(from, prefix.size(), prefix) == 0;
}

// The records of a listing: a flags byte, the UTF-8 name, a NUL.  A record
// cut off by the end is dropped.
void ParseListing(const std::vector<uint8_t>& bytes, std::vector<ZQFolderEntry>* entries)
{
    size_t at = 0;
    while (at < bytes.size())
    {
        const uint8_t flags = bytes[at++];
        const void* end = at < bytes.size() ? std::memchr(bytes.data() + at, 0, bytes.size() - at) : nullptr;
        if (end == nullptr)
            return;
        const size_t nul = size_t(static_cast<const uint8_t*>(end) - bytes.data());
        const std::string name(reinterpret_cast<const char*>(bytes.data() + at), nul - at);
        at = nul + 1;
        if ((flags & (ZQFolderEntry::kFile | ZQFolderEntry::kFolder)) == 0 || name == "." || name == "..")
            continue;
        entries->push_back(ZQFolderEntry{ConvertUTF8ToWide(name), flags});
    }
}
}

GBrevantaDevice* GMBLBrevantaSource::FileTransferDevice(const char* operation)
{
    if (GetPortType() == -1)
        return nullptr;
    auto* device = dynamic_cast<GBrevantaDevice*>(GetDevice());
    OSAssert(device != nullptr, kFilesFile, operation, __LINE__, L"No handheld device");
    return device;
}

// --- Paths -----------------------------------------------------------------------

cppstring GMBLBrevantaSource::ConvertBrowserPathToDevicePath(const cppstring& browserPath)
{
    if (browserPath.empty() || browserPath[0] != L'/')
        return browserPath;
    const BrevantaFolderTexts& texts = GetFolderTexts();
    if (BeginsWith(browserPath, 1, texts.browserRootName))
        return texts.rootFolder + texts.dataFolder + browserPath.substr(1 + texts.browserRootName.size());
    if (BeginsWith(browserPath, 1, texts.browserExternalDriveName))
        return texts.externalDrivesFolder + texts.externalDrivesName +
               browserPath.substr(1 + texts.browserExternalDriveName.size());
    return browserPath;
}

// --- Listings --------------------------------------------------------------------

GMBLBrevantaSource::ListResult GMBLBrevantaSource::ListFolder(const cppstring& devicePath,
                                                              std::vector<ZQFolderEntry>* entries)
{
    GBrevantaDevice* device = FileTransferDevice("ListSingleZQFolderContents");
    if (device == nullptr)
        return ListResult::kFailed;
    const std::string path = ConvertWideToUTF8(devicePath);
    if (!Fits(path))
        return ListResult::kTooLong;
    FTLHold hold(device);
    if (!hold.Held())
    {
        Trace(L"Can't lock FTL device", kFilesFile, "ListSingleZQFolderContents", __LINE__);
        HandleTroubleCommunicating();
        return ListResult::kFailed;
    }
    uint8_t parameter[kPathFieldSize + 4] = {};
    PutPath(path, parameter);
    std::vector<uint8_t> listing;
    std::vector<uint8_t> reply(kFileReplyCapacity);
    int32_t offset = 0;
    for (uint32_t piece = 0;; ++piece)
    {
        if (piece == kMaxListingPieces)
            return ListResult::kNotSound;
        PutFileInt(offset, parameter + kPathFieldSize);
        uint32_t length = kFileReplyCapacity;
        if (MERNIO_Device_SendCmdAndGetResponse(device->GetFTLDeviceHandle(), kCmdListFolder, parameter,
                                                sizeof parameter, reply.data(), &length,
                                                kFileCommandTimeoutMs) != MERNIO_SUCCESS)
            return ListResult::kFailed;
        if (length < kListOrBlockHeaderSize || length > kFileReplyCapacity)
            return ListResult::kNotSound;
        listing.insert(listing.end(), reply.begin() + kListOrBlockHeaderSize, reply.begin() + length);
        if (GetFileInt(reply.data()) <= 0)
            break;
        offset += int32_t(kFileBlockSize);
    }
    hold.Release();
    ParseListing(listing, entries);
    return ListResult::kListed;
}

bool GMBLBrevantaSource::ListSingleZQFolderContents(const cppstring& devicePath, std::vector<ZQFolderEntry>* entries)
{
    if (!OSAssert(entries != nullptr, kFilesFile, "ListSingleZQFolderContents", __LINE__))
        return false;
    switch (ListFolder(devicePath, entries))
    {
    case ListResult::kListed:
        return true;
    case ListResult::kNotSound:
        TraceProblem("ListSingleZQFolderContents");
        HandleTroubleCommunicating();
        return false;
    case ListResult::kTooLong:
        TraceTooLong("ListSingleZQFolderContents", devicePath);
        return false;
    case ListResult::kFailed:
        break;
    }
    return false;
}

bool GMBLBrevantaSource::ZQListFolderContents(const cppstring& browserPath, std::vector<ZQFolderEntry>* entries)
{
    if (!OSAssert(entries != nullptr, kFilesFile, "ZQListFolderContents", __LINE__))
        return false;
    entries->clear();
    if (GetPortType() == -1)
        return false;
    const BrevantaFolderTexts& texts = GetFolderTexts();
    ListResult result = ListResult::kFailed;
    if (browserPath != L"/")
        result = ListFolder(ConvertBrowserPathToDevicePath(browserPath), entries);
    else
    {
        entries->push_back(ZQFolderEntry{texts.browserRootName, ZQFolderEntry::kTopEntryFlags});
        std::vector<ZQFolderEntry> drives;
        result = ListFolder(texts.externalDrivesFolder, &drives);
        if (result == ListResult::kListed)
            for (const ZQFolderEntry& drive : drives)
                if ((drive.flags & ZQFolderEntry::kFolder) != 0 && BeginsWith(drive.name, 0, texts.externalDrivesName))
                    entries->push_back(ZQFolderEntry{
                        texts.browserExternalDriveName + drive.name.substr(texts.externalDrivesName.size()),
                        ZQFolderEntry::kTopEntryFlags});
    }
    if (result == ListResult::kListed)
        return true;
    if (result == ListResult::kTooLong)
    {
        TraceTooLong("ZQListFolderContents", browserPath);
        return false;
    }
    TraceProblem("ZQListFolderContents");
    HandleTroubleCommunicating();
    return false;
}

uint8_t GMBLBrevantaSource::ZQGetEntryFlags(const cppstring& path)
{
    cppstring devicePath = ConvertBrowserPathToDevicePath(path);
    if (devicePath.size() > 1 && devicePath.back() == L'/')
        devicePath.pop_back();
    const cppstring name = GetFileNameFromPath(devicePath);
    std::vector<ZQFolderEntry> entries;
    if (!ListSingleZQFolderContents(GetFolderFromPath(devicePath), &entries))
        return 0;
    for (const ZQFolderEntry& entry : entries)
        if (entry.name == name)
            return entry.flags;
    return 0;
}

std::vector<cppstring> GMBLBrevantaSource::GetZQEntryNames(const std::vector<ZQFolderEntry>& entries, bool files,
                                                           bool folders)
{
    std::vector<cppstring> names;
    for (const ZQFolderEntry& entry : entries)
        if ((folders && (entry.flags & ZQFolderEntry::kFolder) != 0) ||
            (files && (entry.flags & ZQFolderEntry::kFile) != 0))
            names.push_back(entry.name);
    return names;
}

// --- Copies ----------------------------------------------------------------------

bool GMBLBrevantaSource::ZQCopyFileFromBrevanta(const cppstring& handheldPath, const GFileRef& localFile)
{
    const char* const operation = "ZQCopyFileFromBrevanta";
    GBrevantaDevice* device = FileTransferDevice(operation);
    if (device == nullptr)
        return false;
    std::string path;
    if (!FittingPath(operation, handheldPath, ConvertBrowserPathToDevicePath(handheldPath), &path))
        return false;
    MERNIO_DEVICE_HANDLE handle = device->GetFTLDeviceHandle();
    bool ok = false;
    {
        FTLHold hold(device);
        if (hold.Held())
        {
            uint8_t open[kPathFieldSize + 2] = {};
            PutPath(path, open);
            open[kPathFieldSize] = kModeRead;
            open[kPathFieldSize + 1] = ZQFolderEntry::kNewEntryAttributes;
            if (MERNIO_Device_SendCmdAndGetResponse(handle, kCmdOpenFile, open, sizeof open, nullptr, nullptr,
                                                    kFileCommandTimeoutMs) == MERNIO_SUCCESS)
            {
                FILE* file = OSOpenCFile(localFile.GetPath(), true);
                if (file != nullptr)
                {
                    std::vector<uint8_t> reply(kFileReplyCapacity);
                    uint8_t zero[4] = {};
                    for (;;)
                    {
                        uint32_t length = kFileReplyCapacity;
                        if (MERNIO_Device_SendCmdAndGetResponse(handle, kCmdReadBlock, zero, sizeof zero,
                                                                reply.data(), &length,
                                                                kFileCommandTimeoutMs) != MERNIO_SUCCESS ||
                            length < kListOrBlockHeaderSize || length > kFileReplyCapacity)
                            break;
                        // Nothing is taken past the reply's own bytes.
                        const int32_t count = GetFileInt(reply.data());
                        if (count < 0 || uint32_t(count) > kFileBlockSize || uint32_t(count) > length - kListOrBlockHeaderSize)
                            break;
                        if (count == 0)
                        {
                            ok = true;
                            break;
                        }
                        if (std::fwrite(reply.data() + kListOrBlockHeaderSize, 1, size_t(count), file) != size_t(count))
                            break;
                    }
                    if (std::fclose(file) != 0)
                        ok = false;
                }
                if (MERNIO_Device_SendCmdAndGetResponse(handle, kCmdCloseFile, nullptr, 0, nullptr, nullptr,
                                                        kFileCommandTimeoutMs) != MERNIO_SUCCESS)
                    ok = false;
            }
        }
    }
    return EndFileOperation(ok, operation);
}

bool GMBLBrevantaSource::ZQCopyFileToBrevanta(const GFileRef& localFile, const cppstring& handheldPath)
{
    const char* const operation = "ZQCopyFileToBrevanta";
    GBrevantaDevice* device = FileTransferDevice(operation);
    if (device == nullptr)
        return false;
    const cppstring devicePath = ConvertBrowserPathToDevicePath(handheldPath);
    std::string path;
    if (!FittingPath(operation, handheldPath, devicePath, &path))
        return false;
    MERNIO_DEVICE_HANDLE handle = device->GetFTLDeviceHandle();
    bool ok = false;
    {
        FTLHold hold(device);
        if (hold.Held() && localFile.OSExists() && !localFile.OSIsDirectory())
        {
            uint8_t open[kPathFieldSize + 2] = {};
            PutPath(path, open);
            open[kPathFieldSize] = kModeWrite;
            open[kPathFieldSize + 1] = ZQFolderEntry::kNewEntryAttributes;
            if (MERNIO_Device_SendCmdAndGetResponse(handle, kCmdOpenFile, open, sizeof open, nullptr, nullptr,
                                                    kFileCommandTimeoutMs) == MERNIO_SUCCESS)
            {
                FILE* file = OSOpenCFile(localFile.GetPath(), false);
                if (file != nullptr)
                {
                    std::vector<uint8_t> block(kListOrBlockHeaderSize + kFileBlockSize, 0);
                    for (;;)
                    {
                        const size_t count = std::fread(block.data() + kListOrBlockHeaderSize, 1, kFileBlockSize, file);
                        if (count < kFileBlockSize && std::ferror(file) != 0)
                            break;
                        PutFileInt(int32_t(count), block.data());
                        if (MERNIO_Device_SendCmdAndGetResponse(handle, kCmdWriteBlock, block.data(),
                                                                uint32_t(block.size()), nullptr, nullptr,
                                                                kFileCommandTimeoutMs) != MERNIO_SUCCESS)
                            break;
                        if (count < kFileBlockSize)
                        {
                            ok = true;
                            break;
                        }
                    }
                    std::fclose(file);
                }
                if (MERNIO_Device_SendCmdAndGetResponse(handle, kCmdCloseFile, nullptr, 0, nullptr, nullptr,
                                                        kFileCommandTimeoutMs) != MERNIO_SUCCESS)
                    ok = false;
                // The path reaches the handheld's command runner as one word.
                // The path reaches the handheld's command runner as one word.
                if (ok)
                    ZQExecute(L"chmod", L" 777 " + QuoteForHandheldShell(devicePath), nullptr, nullptr, true, true,
                              kFileCommandTimeoutMs);
            }
        }
    }
    return EndFileOperation(ok, operation);
}

// --- Deletion and new folders -------------------------------------------------------

bool GMBLBrevantaSource::ZQDeleteFolderOrFile(uint8_t kind, const cppstring& path)
{
    const char* const operation = "ZQDeleteFolderOrFile";
    GBrevantaDevice* device = FileTransferDevice(operation);
    if (device == nullptr)
        return false;
    std::string devicePath;
    if (!FittingPath(operation, path, ConvertBrowserPathToDevicePath(path), &devicePath))
        return false;
    bool ok = false;
    {
        FTLHold hold(device);
        if (hold.Held())
        {
            if (ZQGetEntryFlags(path) == 0)
                return true;
            uint8_t parameter[1 + kPathFieldSize] = {};
            parameter[0] = kind;
            PutPath(devicePath, parameter + 1);
            ok = MERNIO_Device_SendCmdAndGetResponse(device->GetFTLDeviceHandle(), kCmdDelete, parameter,
                                                     sizeof parameter, nullptr, nullptr,
                                                     kFileCommandTimeoutMs) == MERNIO_SUCCESS;
        }
    }
    return EndFileOperation(ok, operation);
}

bool GMBLBrevantaSource::ZQCreateFolder(const cppstring& parentPath, const cppstring& name)
{
    const char* const operation = "ZQCreateFolder";
    GBrevantaDevice* device = FileTransferDevice(operation);
    if (device == nullptr)
        return false;
    const std::string parent = ConvertWideToUTF8(ConvertBrowserPathToDevicePath(parentPath));
    const std::string utf8Name = ConvertWideToUTF8(name);
    if (!Fits(parent) || !Fits(utf8Name))
    {
        TraceTooLong(operation, Fits(parent) ? name : parentPath);
        return false;
    }
    bool ok = false;
    {
        FTLHold hold(device);
        if (hold.Held())
        {
            if (ZQGetEntryFlags(parentPath + name) != 0)
                return true;
            uint8_t parameter[1 + 2 * kPathFieldSize] = {};
            parameter[0] = ZQFolderEntry::kNewEntryAttributes;
            PutPath(parent, parameter + 1);
            PutPath(utf8Name, parameter + 1 + kPathFieldSize);
            ok = MERNIO_Device_SendCmdAndGetResponse(device->GetFTLDeviceHandle(), kCmdCreateFolder, parameter,
                                                     sizeof parameter, nullptr, nullptr,
                                                     kFileCommandTimeoutMs) == MERNIO_SUCCESS;
        }
    }
    return EndFileOperation(ok, operation);
}

// --- Built-in sensor folders ------------------------------------------------------

cppstring GMBLBrevantaSource::BuiltinSensorFolder(uint32_t channel)
{
    const BrevantaFolderTexts& texts = GetFolderTexts();
    return texts.rootFolder + texts.systemFolder + texts.builtInSensorsFolder + GetChannelSensorName(int32_t(channel));
}

void GMBLBrevantaSource::ReadBuiltinSensorFolders()
{
    const BrevantaFolderTexts& texts = GetFolderTexts();
    std::vector<ZQFolderEntry> entries;
    ListSingleZQFolderContents(texts.rootFolder + texts.systemFolder + texts.builtInSensorsFolder, &entries);
    const std::vector<cppstring> folders = GetZQEntryNames(entries, false, true);
    for (auto& channel : fInternalSensorMap)
    {
        const cppstring name = GetChannelSensorName(int32_t(channel.first));
        channel.second = std::find(folders.begin(), folders.end(), name) != folders.end();
    }
}

void GMBLBrevantaSource::DeleteBuiltinSensorFolders()
{
    // A channel without a sensor name has no marker folder: its path would
    // name the built-in sensors folder itself.
    for (const auto& channel : fInternalSensorMap)
        if (!GetChannelSensorName(int32_t(channel.first)).empty())
            ZQDeleteFolderOrFile(1, BuiltinSensorFolder(channel.first));
}

void GMBLBrevantaSource::MakeBuiltinSensorFolders()
{
    const BrevantaFolderTexts& texts = GetFolderTexts();
    const cppstring folder = texts.rootFolder + texts.systemFolder + texts.builtInSensorsFolder;
    for (const auto& channel : fInternalSensorMap)
    {
        const cppstring name = GetChannelSensorName(int32_t(channel.first));
        if (channel.second && !name.empty())
            ZQCreateFolder(folder, name);
    }
}

void GMBLBrevantaSource::SetInternalSensorEnabled(uint32_t channel, bool enabled)
{
    if (channel != uint32_t(kBuiltInChannel))
        return;
    StStopMBLActivity pause;
    fInternalSensorMap[channel] = enabled;
    DeleteBuiltinSensorFolders();
    MakeBuiltinSensorFolders();
}

void GMBLBrevantaSource::SyncInternalSensorFolders()
{
    StStopMBLActivity pause;
    fInternalSensorMap.clear();
    fInternalSensorMap[uint32_t(kBuiltInChannel)] = false;
    if (GMBLBrain* coordinator = GetMBLBrain(false))
        for (const GMBLSensor* sensor : coordinator->GetSensorPtrVector(GMBLBrain::kSensorsAll, GetID()))
            if (sensor->channelIndex == kBuiltInChannel)
                fInternalSensorMap[uint32_t(kBuiltInChannel)] = true;
    DeleteBuiltinSensorFolders();
    MakeBuiltinSensorFolders();
}

bool GMBLBrevantaSource::EndFileOperation(bool ok, const char* operation)
{
    if (ok)
        return true;
    TraceProblem(operation);
    HandleTroubleCommunicating();
    return false;
}
