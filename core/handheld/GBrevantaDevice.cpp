/*
 * Opens, locks and closes one handheld through the MERNIO library, and lists the handhelds
 * attached. CreateIOMutex gets the device handle, then exclusive ownership, then the file-transfer
 * child, and takes the lock for the opening thread. Close takes a hold of its own, runs OSClose
 * and hands over to UnlockAndDestroyMutex, which drops the holds and closes the child before the
 * handheld. The static list functions need no open device; they search the library afresh.
 */
#include "core/handheld/GBrevantaDevice.h"

#include "core/collection/GMBLBrain.h"
#include "core/dialogs/GMessageBox.h"
#include "core/foundation/GAssert.h"
#include "core/foundation/GStringTable.h"
#include "core/foundation/GTextUtils.h"
#include "core/foundation/GTrace.h"
#include "core/foundation/GUtils.h"

namespace
{
constexpr uint32_t kNameBufferSize = 220;
constexpr int32_t kConnectKind = 12;
// More holds than any caller nests.
constexpr int kMaxHolds = 1000;

// The names of the library's current list of the kind, in its order.
std::vector<std::string> ListDevicesOfKind(MERNIOLibrary* library, uint32_t kind)
{
    std::vector<std::string> names;
    if (library == nullptr)
        return names;
    // The signature from the search is handed on when the snapshot is opened, so the search has to
    // come first.
    uint32_t signature = 0;
    MERNIO_SearchForDevices(library, kind, 1, nullptr, &signature);
    int32_t count = 0;
    MERNIO_DEVICE_LIST_HANDLE snapshot = MERNIO_OpenDeviceListSnapshot(library, kind, &count, &signature);
    if (snapshot == nullptr)
        return names;
    for (int32_t i = 0; i < count; ++i)
    {
        char name[kNameBufferSize] = {};
        uint32_t status = 0;
        if (MERNIO_DeviceListSnapshot_GetNthEntry(snapshot, i, name, sizeof name, &status) != MERNIO_SUCCESS)
            continue;
        // Keeps the string conversion inside the buffer even if the library filled all of it
        // without a terminator.
        name[sizeof name - 1] = '\0';
        names.push_back(name);
    }
    MERNIO_CloseDeviceListSnapshot(snapshot);
    return names;
}
}

GBrevantaDevice::GBrevantaDevice(int type, GStdObject* parent, const GPortRef& port) : GDeviceIO(type, parent, port) {}

GBrevantaDevice::~GBrevantaDevice()
{
    // A device dropped while open (unplugged, re-initialised) gives its
    // handles back here; after Close there is nothing left to close.
    Close();
}

bool GBrevantaDevice::LockIO(int32_t timeoutMs)
{
    // A negative timeout becomes 0, as the cast alone would turn -1 into 4294967295 ms. Each
    // success adds a hold that needs its own UnlockIO.
    return fDevice != nullptr && MERNIO_Device_Lock(fDevice, uint32_t(timeoutMs < 0 ? 0 : timeoutMs)) == MERNIO_SUCCESS;
}

bool GBrevantaDevice::UnlockIO()
{
    if (fDevice == nullptr)
        return false;
    // An unplugged handheld's holds ended with it: its worker lets go all
    // the same.
    const int32_t result = MERNIO_Device_Unlock(fDevice);
    return result == MERNIO_SUCCESS || result == MERNIO_ERROR_DEVICE_GONE;
}

int32_t GBrevantaDevice::Close()
{
    // A second call, such as the destructor's after an explicit Close, ends here with 0.
    if (fDevice == nullptr && !fOpen)
        return 0;
    // Unplugged, the handle refuses its lock; its holds end with it.
    LockIO(1);
    const int32_t result = OSClose();
    fOpen = false;
    UnlockAndDestroyMutex();
    return result;
}

int32_t GBrevantaDevice::OSOpen(void*) { return 0; }

int32_t GBrevantaDevice::OSClose() { return 0; }

bool GBrevantaDevice::Refuse()
{
    // Both callers come here before the child is opened, so the handheld's is the one handle to
    // close. Nothing in this class sets fUsable back to true, so the refusal lasts as long as the
    // object.
    MERNIO_Device_Close(fDevice);
    fDevice = nullptr;
    fFTLDevice = nullptr;
    fUsable = false;
    SetMutexValid(false);
    return false;
}

MERNIO_DEVICE_HANDLE GBrevantaDevice::OpenFileTransferChild()
{
    MERNIOLibrary* library = GetMERNIOLibraryHandle();
    for (const std::string& name : ListDevicesOfKind(library, MERNIO_DEVICE_KIND_FTL))
    {
        MERNIO_DEVICE_HANDLE parent = nullptr;
        if (MERNIO_GetParentDeviceHandleFromChildName(name.c_str(), &parent) != MERNIO_SUCCESS)
            continue;
        // Children are matched by their parent's handle, not by name, so fDevice must already be
        // open. With no match the result is null, and CreateIOMutex still succeeds without a
        // child.
        if (parent == fDevice)
            return MERNIO_Device_Open(library, name.c_str(), MERNIO_OPEN_FTL);
    }
    return nullptr;
}

bool GBrevantaDevice::CreateIOMutex()
{
    // Already open: no second handle is made and no question is asked again.
    if (fDevice != nullptr)
        return IsMutexValid();
    MERNIOLibrary* library = GetMERNIOLibraryHandle();
    fDevice = MERNIO_Device_Open(library, ConvertWideToUTF8(fPort.location).c_str(), MERNIO_OPEN_HANDHELD);
    if (fDevice == nullptr)
        return false;
    // Starts at 0, so a query that fails without writing it asks no question.
    uint8_t logging = 0;
    MERNIO_Device_IsRemoteCollectionActive(fDevice, &logging, kRemoteQueryTimeoutMs);
    if (logging != 0 && !YesNo(GetStringByKey(L"IDSX_BREVANTA_COLLECTING")))
        return Refuse();
    if (MERNIO_Device_AcquireExclusiveOwnership(fDevice, kOwnershipTimeoutMs) != MERNIO_SUCCESS)
        return Refuse();
    fFTLDevice = OpenFileTransferChild();
    // The opener holds the device, as the owner of every device does.
    SetMutexValid(LockIO(1));
    return true;
}

void GBrevantaDevice::UnlockAndDestroyMutex()
{
    // Every hold of this thread ends with the handles.
    for (int holds = 0; holds < kMaxHolds && fDevice != nullptr && MERNIO_Device_Unlock(fDevice) == MERNIO_SUCCESS;
         ++holds)
    {
    }
    if (fFTLDevice != nullptr && MERNIO_Device_Close(fFTLDevice) != MERNIO_SUCCESS)
        Trace(L"Trouble closing MERNIO FTL device", "GBrevantaDevice", "UnlockAndDestroyMutex", __LINE__);
    if (fDevice != nullptr && MERNIO_Device_Close(fDevice) != MERNIO_SUCCESS)
        Trace(L"Trouble closing MERNIO device", "GBrevantaDevice", "UnlockAndDestroyMutex", __LINE__);
    // Nulled even when a close failed, so no later call uses or closes the old handles.
    fFTLDevice = nullptr;
    fDevice = nullptr;
    SetMutexValid(false);
}

bool GBrevantaDevice::LockFTLDevice(int32_t timeoutMs)
{
    return fFTLDevice != nullptr &&
           MERNIO_Device_Lock(fFTLDevice, uint32_t(timeoutMs < 0 ? 0 : timeoutMs)) == MERNIO_SUCCESS;
}

bool GBrevantaDevice::UnlockFTLDevice()
{
    return fFTLDevice != nullptr && MERNIO_Device_Unlock(fFTLDevice) == MERNIO_SUCCESS;
}

void GBrevantaDevice::GetAllPhysicallyConnectedDevices(std::vector<cppstring>* names)
{
    OSAssert(names != nullptr, "GBrevantaDevice", "GetAllPhysicallyConnectedDevices", __LINE__, L"No list");
    if (names == nullptr)
        return;
    names->clear();
    for (const std::string& name : ListDevicesOfKind(GetMERNIOLibraryHandle(), MERNIO_DEVICE_KIND_HANDHELD))
        names->push_back(ConvertUTF8ToWide(name));
}

std::vector<cppstring> GBrevantaDevice::GetAllPhysicallyConnectedDevices()
{
    std::vector<cppstring> names;
    GetAllPhysicallyConnectedDevices(&names);
    return names;
}

void GBrevantaDevice::GetUnusedPorts(bool menuForm, std::vector<cppstring>* names, std::vector<int32_t>* kinds)
{
    if (!OSAssert(names != nullptr, "GBrevantaDevice", "GetUnusedPorts", __LINE__))
        return;
    names->clear();
    GMBLBrain* coordinator = GetMBLBrain(false);
    for (const cppstring& name : GetAllPhysicallyConnectedDevices())
    {
        if (coordinator != nullptr && coordinator->IsPortInUse(name))
            continue;
        names->push_back(menuForm ? GetStringByKey(L"IDSX_CONNECT_BREVANTA") : name);
        // names was emptied above, but kinds is only appended to: the two line up by index only if
        // the caller passes kinds empty.
        if (kinds != nullptr)
            kinds->push_back(kConnectKind);
    }
}
