// The stand-in device library: a simulated library state behind the calls.
#include "platform/MERNIO/MERNIO.h"
#include "platform/MERNIO/MERNIOSimulation.h"

#include <algorithm>
#include <cstring>
#include <map>
#include <mutex>
#include <set>
#include <string>
#include <utility>
#include <vector>

#define MERNIO_EXPORT extern "C" __attribute__((visibility("default")))

struct MERNIOLibrary
{
    uint32_t magic;
};

struct MERNIODeviceListSnapshot
{
    std::vector<std::string> names;
};

namespace
{
constexpr uint32_t kLibraryMagic = 0x4D45524Eu;
constexpr int32_t kDefaultTraceThreshold = 50;

struct SimulatedLibrary
{
    uint16_t major = 1;
    uint16_t minor = 0;
    int32_t versionResult = MERNIO_SUCCESS;
    bool initFails = false;
    std::set<MERNIOLibrary*> handles;
    int32_t traceThreshold = kDefaultTraceThreshold;
    int32_t thresholdCalls = 0;
    bool registerFails = false;
    std::vector<std::pair<MERNIO_DEVICE_LIST_NOTIFICATION_CALLBACK, void*>> callbacks;
    bool searchFails = false;
    uint32_t lastSignature = 0;
    std::vector<std::pair<uint32_t, std::string>> plugged;    // kind and name, in plugging order
    std::map<uint32_t, std::vector<std::string>> searched;    // by kind: what the last search found
    std::set<MERNIODeviceListSnapshot*> snapshots;
};

std::mutex gMutex;

// Never destroyed, so calls from exit handlers still find it.
SimulatedLibrary& Simulation()
{
    static SimulatedLibrary* simulation = new SimulatedLibrary;
    return *simulation;
}

bool IsOpenHandle(MERNIO_LIBRARY_HANDLE library)
{
    return library != nullptr && Simulation().handles.count(library) != 0 && library->magic == kLibraryMagic;
}
}

MERNIO_EXPORT MERNIO_LIBRARY_HANDLE MERNIO_Init(void)
{
    std::lock_guard<std::mutex> lock(gMutex);
    if (Simulation().initFails)
        return nullptr;
    MERNIOLibrary* library = new MERNIOLibrary{kLibraryMagic};
    Simulation().handles.insert(library);
    return library;
}

MERNIO_EXPORT int32_t MERNIO_Uninit(MERNIO_LIBRARY_HANDLE library)
{
    std::lock_guard<std::mutex> lock(gMutex);
    if (!IsOpenHandle(library))
        return MERNIO_ERROR_BAD_HANDLE;
    Simulation().handles.erase(library);
    library->magic = 0;
    delete library;
    return MERNIO_SUCCESS;
}

MERNIO_EXPORT int32_t MERNIO_GetDLLVersion(MERNIO_LIBRARY_HANDLE library, uint16_t* major, uint16_t* minor)
{
    std::lock_guard<std::mutex> lock(gMutex);
    if (!IsOpenHandle(library))
        return MERNIO_ERROR_BAD_HANDLE;
    if (major == nullptr || minor == nullptr)
        return MERNIO_ERROR_BAD_ARGUMENT;
    const SimulatedLibrary& simulation = Simulation();
    if (simulation.versionResult != MERNIO_SUCCESS)
        return simulation.versionResult;
    *major = simulation.major;
    *minor = simulation.minor;
    return MERNIO_SUCCESS;
}

MERNIO_EXPORT int32_t MERNIO_Diags_SetDebugTraceThreshold(MERNIO_LIBRARY_HANDLE library, int32_t threshold)
{
    std::lock_guard<std::mutex> lock(gMutex);
    if (!IsOpenHandle(library))
        return MERNIO_ERROR_BAD_HANDLE;
    Simulation().traceThreshold = threshold;
    ++Simulation().thresholdCalls;
    return MERNIO_SUCCESS;
}

MERNIO_EXPORT int32_t MERNIO_RegisterCallbackForDeviceListNotifications(
    MERNIO_LIBRARY_HANDLE library, MERNIO_DEVICE_LIST_NOTIFICATION_CALLBACK callback, void* userData)
{
    std::lock_guard<std::mutex> lock(gMutex);
    if (!IsOpenHandle(library))
        return MERNIO_ERROR_BAD_HANDLE;
    SimulatedLibrary& simulation = Simulation();
    if (callback == nullptr || simulation.registerFails)
        return MERNIO_ERROR_BAD_ARGUMENT;
    for (auto& entry : simulation.callbacks)
        if (entry.first == callback)
        {
            entry.second = userData;
            return MERNIO_SUCCESS;
        }
    simulation.callbacks.emplace_back(callback, userData);
    return MERNIO_SUCCESS;
}

MERNIO_EXPORT int32_t MERNIO_DeregisterCallbackForDeviceListNotifications(
    MERNIO_LIBRARY_HANDLE library, MERNIO_DEVICE_LIST_NOTIFICATION_CALLBACK callback)
{
    std::lock_guard<std::mutex> lock(gMutex);
    if (!IsOpenHandle(library))
        return MERNIO_ERROR_BAD_HANDLE;
    auto& callbacks = Simulation().callbacks;
    for (auto it = callbacks.begin(); it != callbacks.end(); ++it)
        if (it->first == callback)
        {
            callbacks.erase(it);
            return MERNIO_SUCCESS;
        }
    return MERNIO_ERROR_BAD_ARGUMENT;
}

MERNIO_EXPORT void MERNIOSim_Reset(void)
{
    std::lock_guard<std::mutex> lock(gMutex);
    SimulatedLibrary& simulation = Simulation();
    simulation.major = 1;
    simulation.minor = 0;
    simulation.versionResult = MERNIO_SUCCESS;
    simulation.initFails = false;
    simulation.traceThreshold = kDefaultTraceThreshold;
    simulation.thresholdCalls = 0;
    simulation.registerFails = false;
    simulation.callbacks.clear();
    simulation.searchFails = false;
    simulation.plugged.clear();
    simulation.searched.clear();
}

MERNIO_EXPORT void MERNIOSim_SetDLLVersion(uint16_t major, uint16_t minor, int32_t result)
{
    std::lock_guard<std::mutex> lock(gMutex);
    Simulation().major = major;
    Simulation().minor = minor;
    Simulation().versionResult = result;
}

MERNIO_EXPORT void MERNIOSim_SetInitFails(int fails)
{
    std::lock_guard<std::mutex> lock(gMutex);
    Simulation().initFails = fails != 0;
}

MERNIO_EXPORT int32_t MERNIOSim_GetOpenLibraryCount(void)
{
    std::lock_guard<std::mutex> lock(gMutex);
    return int32_t(Simulation().handles.size());
}

MERNIO_EXPORT int32_t MERNIOSim_GetDebugTraceThreshold(void)
{
    std::lock_guard<std::mutex> lock(gMutex);
    return Simulation().traceThreshold;
}

MERNIO_EXPORT int32_t MERNIOSim_GetDebugTraceThresholdCallCount(void)
{
    std::lock_guard<std::mutex> lock(gMutex);
    return Simulation().thresholdCalls;
}

MERNIO_EXPORT void MERNIOSim_SetRegisterCallbackFails(int fails)
{
    std::lock_guard<std::mutex> lock(gMutex);
    Simulation().registerFails = fails != 0;
}

MERNIO_EXPORT int32_t MERNIOSim_GetRegisteredCallbackCount(void)
{
    std::lock_guard<std::mutex> lock(gMutex);
    return int32_t(Simulation().callbacks.size());
}

MERNIO_EXPORT int32_t MERNIOSim_NotifyDeviceListChange(int32_t notification, const char* deviceName)
{
    // Called outside the lock, so that a callback may call the library.
    std::vector<std::pair<MERNIO_DEVICE_LIST_NOTIFICATION_CALLBACK, void*>> callbacks;
    {
        std::lock_guard<std::mutex> lock(gMutex);
        callbacks = Simulation().callbacks;
    }
    for (const auto& entry : callbacks)
        entry.first(notification, deviceName, entry.second);
    return int32_t(callbacks.size());
}

MERNIO_EXPORT int32_t MERNIO_SearchForDevices(MERNIO_LIBRARY_HANDLE library, uint32_t deviceKind, int32_t bus,
                                              void* parameters, uint32_t* signature)
{
    (void)bus;
    (void)parameters;
    std::lock_guard<std::mutex> lock(gMutex);
    if (!IsOpenHandle(library))
        return MERNIO_ERROR_BAD_HANDLE;
    SimulatedLibrary& simulation = Simulation();
    std::vector<std::string>& found = simulation.searched[deviceKind];
    found.clear();
    if (simulation.searchFails)
        return MERNIO_ERROR_BAD_ARGUMENT;
    for (const auto& device : simulation.plugged)
        if (device.first == deviceKind)
            found.push_back(device.second);
    ++simulation.lastSignature;
    if (signature != nullptr)
        *signature = simulation.lastSignature;
    return MERNIO_SUCCESS;
}

MERNIO_EXPORT MERNIO_DEVICE_LIST_HANDLE MERNIO_OpenDeviceListSnapshot(MERNIO_LIBRARY_HANDLE library,
                                                                      uint32_t deviceKind, int32_t* count,
                                                                      uint32_t* signature)
{
    std::lock_guard<std::mutex> lock(gMutex);
    if (!IsOpenHandle(library) || count == nullptr)
        return nullptr;
    SimulatedLibrary& simulation = Simulation();
    auto found = simulation.searched.find(deviceKind);
    if (found == simulation.searched.end())
        return nullptr;
    MERNIODeviceListSnapshot* snapshot = new MERNIODeviceListSnapshot{found->second};
    simulation.snapshots.insert(snapshot);
    *count = int32_t(snapshot->names.size());
    if (signature != nullptr)
        *signature = simulation.lastSignature;
    return snapshot;
}

MERNIO_EXPORT int32_t MERNIO_DeviceListSnapshot_GetNthEntry(MERNIO_DEVICE_LIST_HANDLE snapshot, int32_t index,
                                                            char* buffer, uint32_t bufferSize, uint32_t* statusMask)
{
    std::lock_guard<std::mutex> lock(gMutex);
    if (snapshot == nullptr || Simulation().snapshots.count(snapshot) == 0)
        return MERNIO_ERROR_BAD_HANDLE;
    if (buffer == nullptr || index < 0 || size_t(index) >= snapshot->names.size())
        return MERNIO_ERROR_BAD_ARGUMENT;
    const std::string& name = snapshot->names[size_t(index)];
    if (name.size() + 1 > bufferSize)
        return MERNIO_ERROR_BAD_ARGUMENT;
    std::memcpy(buffer, name.c_str(), name.size() + 1);
    if (statusMask != nullptr)
        *statusMask = 0;
    return MERNIO_SUCCESS;
}

MERNIO_EXPORT int32_t MERNIO_CloseDeviceListSnapshot(MERNIO_DEVICE_LIST_HANDLE snapshot)
{
    std::lock_guard<std::mutex> lock(gMutex);
    if (snapshot == nullptr || Simulation().snapshots.erase(snapshot) == 0)
        return MERNIO_ERROR_BAD_HANDLE;
    delete snapshot;
    return MERNIO_SUCCESS;
}

MERNIO_EXPORT int32_t MERNIOSim_PlugDevice(uint32_t deviceKind, const char* name)
{
    if (name == nullptr)
        return -1;
    std::lock_guard<std::mutex> lock(gMutex);
    auto& plugged = Simulation().plugged;
    const std::pair<uint32_t, std::string> device(deviceKind, name);
    if (std::find(plugged.begin(), plugged.end(), device) == plugged.end())
        plugged.push_back(device);
    return 0;
}

MERNIO_EXPORT int32_t MERNIOSim_UnplugDevice(uint32_t deviceKind, const char* name)
{
    if (name == nullptr)
        return -1;
    std::lock_guard<std::mutex> lock(gMutex);
    auto& plugged = Simulation().plugged;
    auto found = std::find(plugged.begin(), plugged.end(), std::pair<uint32_t, std::string>(deviceKind, name));
    if (found == plugged.end())
        return -1;
    plugged.erase(found);
    return 0;
}

MERNIO_EXPORT void MERNIOSim_SetSearchFails(int fails)
{
    std::lock_guard<std::mutex> lock(gMutex);
    Simulation().searchFails = fails != 0;
}

MERNIO_EXPORT int32_t MERNIOSim_GetOpenSnapshotCount(void)
{
    std::lock_guard<std::mutex> lock(gMutex);
    return int32_t(Simulation().snapshots.size());
}
