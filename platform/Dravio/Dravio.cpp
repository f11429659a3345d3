// The stand-in USB sensor library: simulated devices behind the list calls.
#include "platform/Dravio/Dravio.h"
#include "platform/Dravio/DravioSimulation.h"

#include <algorithm>
#include <array>
#include <cstdlib>
#include <cstring>
#include <deque>
#include <fstream>
#include <map>
#include <memory>
#include <mutex>
#include <set>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

#define DRAVIO_EXPORT extern "C" __attribute__((visibility("default")))

// What a plugged-in device holds.
struct DeviceState
{
    std::deque<int32_t> measurements;
    double period = 0.1;
    std::array<uint8_t, DRAVIO_DDS_RECORD_SIZE> record{};
    bool recordPending = false;
    std::array<uint8_t, DRAVIO_DDS_RECORD_SIZE> pendingRecord{};
    std::map<uint8_t, std::pair<int32_t, std::vector<uint8_t>>> replies;
    int32_t sentCount = 0;
    uint8_t lastCommand = 0;
    std::vector<uint8_t> lastParameters;
};

struct DravioSensor
{
    std::weak_ptr<DeviceState> device;
};

namespace
{
using Kind = std::pair<uint32_t, uint32_t>;

struct PluggedDevice
{
    Kind kind;
    std::string path;
    std::shared_ptr<DeviceState> state;
};

struct SimulatedLibrary
{
    bool initialised = false;
    int32_t initCount = 0;
    int32_t uninitCount = 0;
    bool enumerationFails = false;
    bool openFails = false;
    std::vector<PluggedDevice> plugged;                    // in plugging order
    std::map<std::pair<Kind, std::string>, std::shared_ptr<DeviceState>> fileDevices;
    std::map<Kind, std::vector<std::string>> lists;        // made by the last refresh of each kind
    std::set<DravioSensor*> sensors;
};

std::mutex gMutex;

// Never destroyed, so calls from exit handlers still find it.
SimulatedLibrary& Simulation()
{
    static SimulatedLibrary* simulation = new SimulatedLibrary;
    return *simulation;
}

void AppendDevicesFromFile(const Kind& kind, std::vector<std::string>& list)
{
    const char* fileName = std::getenv("DRAVIO_SIMULATION_DEVICES");
    if (fileName == nullptr || *fileName == '\0')
        return;
    std::ifstream file(fileName);
    std::string line;
    while (std::getline(file, line))
    {
        std::istringstream fields(line);
        uint32_t vendor = 0;
        uint32_t product = 0;
        if (!(fields >> vendor >> product))
            continue;
        std::string path;
        std::getline(fields >> std::ws, path);
        if (!path.empty() && path.back() == '\r')
            path.pop_back();
        if (path.empty() || Kind(vendor, product) != kind)
            continue;
        if (std::find(list.begin(), list.end(), path) == list.end())
            list.push_back(path);
    }
}

// The state of a plugged-in device, or null.  Called with the lock held.
DeviceState* FindPlugged(const Kind& kind, const std::string& path)
{
    for (PluggedDevice& device : Simulation().plugged)
        if (device.kind == kind && device.path == path)
            return device.state.get();
    return nullptr;
}

std::shared_ptr<DeviceState> FindDeviceToOpen(const Kind& kind, const std::string& path)
{
    SimulatedLibrary& simulation = Simulation();
    for (PluggedDevice& device : simulation.plugged)
        if (device.kind == kind && device.path == path)
            return device.state;
    std::vector<std::string> listed;
    AppendDevicesFromFile(kind, listed);
    if (std::find(listed.begin(), listed.end(), path) == listed.end())
        return nullptr;
    std::shared_ptr<DeviceState>& state = simulation.fileDevices[std::make_pair(kind, path)];
    if (!state)
        state = std::make_shared<DeviceState>();
    return state;
}

// The device behind an open handle, or null when the handle is not open or
// its device was unplugged.  Called with the lock held.
std::shared_ptr<DeviceState> DeviceOf(DRAVIO_SENSOR_HANDLE sensor)
{
    if (sensor == nullptr || Simulation().sensors.count(sensor) == 0)
        return nullptr;
    return sensor->device.lock();
}
}

DRAVIO_EXPORT int32_t Dravio_Init(void)
{
    std::lock_guard<std::mutex> lock(gMutex);
    SimulatedLibrary& simulation = Simulation();
    ++simulation.initCount;
    simulation.initialised = true;
    return DRAVIO_SUCCESS;
}

DRAVIO_EXPORT int32_t Dravio_Uninit(void)
{
    std::lock_guard<std::mutex> lock(gMutex);
    SimulatedLibrary& simulation = Simulation();
    ++simulation.uninitCount;
    if (!simulation.initialised)
        return DRAVIO_ERROR;
    simulation.initialised = false;
    simulation.lists.clear();
    return DRAVIO_SUCCESS;
}

DRAVIO_EXPORT int32_t Dravio_UpdateListOfAvailableDevices(uint32_t vendorId, uint32_t productId)
{
    std::lock_guard<std::mutex> lock(gMutex);
    SimulatedLibrary& simulation = Simulation();
    const Kind kind(vendorId, productId);
    std::vector<std::string>& list = simulation.lists[kind];
    list.clear();
    if (!simulation.initialised || simulation.enumerationFails)
        return simulation.enumerationFails ? DRAVIO_ERROR : 0;
    for (const PluggedDevice& device : simulation.plugged)
        if (device.kind == kind)
            list.push_back(device.path);
    AppendDevicesFromFile(kind, list);
    return static_cast<int32_t>(list.size());
}

DRAVIO_EXPORT int32_t Dravio_GetNthAvailableDeviceName(char* buffer, uint32_t bufferSize, uint32_t vendorId,
                                                       uint32_t productId, int32_t index)
{
    std::lock_guard<std::mutex> lock(gMutex);
    if (buffer == nullptr || bufferSize == 0 || index < 0)
        return DRAVIO_ERROR;
    const SimulatedLibrary& simulation = Simulation();
    auto found = simulation.lists.find(Kind(vendorId, productId));
    if (found == simulation.lists.end() || static_cast<size_t>(index) >= found->second.size())
        return DRAVIO_ERROR;
    const std::string& path = found->second[static_cast<size_t>(index)];
    if (path.size() + 1 > bufferSize)
        return DRAVIO_ERROR;
    std::memcpy(buffer, path.c_str(), path.size() + 1);
    return DRAVIO_SUCCESS;
}

DRAVIO_EXPORT void DravioSim_Reset(void)
{
    std::lock_guard<std::mutex> lock(gMutex);
    SimulatedLibrary& simulation = Simulation();
    simulation.enumerationFails = false;
    simulation.openFails = false;
    simulation.plugged.clear();
    simulation.fileDevices.clear();
    simulation.lists.clear();
}

DRAVIO_EXPORT int32_t DravioSim_PlugDevice(uint32_t vendorId, uint32_t productId, const char* path)
{
    if (path == nullptr)
        return DRAVIO_ERROR;
    std::lock_guard<std::mutex> lock(gMutex);
    SimulatedLibrary& simulation = Simulation();
    const Kind kind(vendorId, productId);
    if (FindPlugged(kind, path) == nullptr)
        simulation.plugged.push_back({kind, path, std::make_shared<DeviceState>()});
    return DRAVIO_SUCCESS;
}

DRAVIO_EXPORT int32_t DravioSim_UnplugDevice(uint32_t vendorId, uint32_t productId, const char* path)
{
    if (path == nullptr)
        return DRAVIO_ERROR;
    std::lock_guard<std::mutex> lock(gMutex);
    auto& plugged = Simulation().plugged;
    const Kind kind(vendorId, productId);
    auto found = std::find_if(plugged.begin(), plugged.end(),
                              [&](const PluggedDevice& device) { return device.kind == kind && device.path == path; });
    if (found == plugged.end())
        return DRAVIO_ERROR;
    plugged.erase(found);
    return DRAVIO_SUCCESS;
}

DRAVIO_EXPORT void DravioSim_UnplugAll(void)
{
    std::lock_guard<std::mutex> lock(gMutex);
    Simulation().plugged.clear();
}

DRAVIO_EXPORT void DravioSim_SetEnumerationFails(int fails)
{
    std::lock_guard<std::mutex> lock(gMutex);
    Simulation().enumerationFails = fails != 0;
}

DRAVIO_EXPORT int32_t DravioSim_IsInitialised(void)
{
    std::lock_guard<std::mutex> lock(gMutex);
    return Simulation().initialised ? 1 : 0;
}

DRAVIO_EXPORT int32_t DravioSim_GetInitCount(void)
{
    std::lock_guard<std::mutex> lock(gMutex);
    return Simulation().initCount;
}

DRAVIO_EXPORT int32_t DravioSim_GetUninitCount(void)
{
    std::lock_guard<std::mutex> lock(gMutex);
    return Simulation().uninitCount;
}

DRAVIO_EXPORT DRAVIO_SENSOR_HANDLE Dravio_Sensor_Open(const char* path, uint32_t vendorId, uint32_t productId,
                                                      int32_t flags)
{
    (void)flags;
    std::lock_guard<std::mutex> lock(gMutex);
    SimulatedLibrary& simulation = Simulation();
    if (path == nullptr || !simulation.initialised || simulation.openFails)
        return nullptr;
    std::shared_ptr<DeviceState> device = FindDeviceToOpen(Kind(vendorId, productId), path);
    if (!device)
        return nullptr;
    DravioSensor* sensor = new DravioSensor{device};
    simulation.sensors.insert(sensor);
    return sensor;
}

DRAVIO_EXPORT int32_t Dravio_Sensor_Unlock(DRAVIO_SENSOR_HANDLE sensor)
{
    std::lock_guard<std::mutex> lock(gMutex);
    return DeviceOf(sensor) ? DRAVIO_SUCCESS : DRAVIO_ERROR;
}

DRAVIO_EXPORT int32_t Dravio_Sensor_Close(DRAVIO_SENSOR_HANDLE sensor)
{
    std::lock_guard<std::mutex> lock(gMutex);
    if (sensor == nullptr || Simulation().sensors.erase(sensor) == 0)
        return DRAVIO_ERROR;
    delete sensor;
    return DRAVIO_SUCCESS;
}

DRAVIO_EXPORT int32_t Dravio_Sensor_ClearIO(DRAVIO_SENSOR_HANDLE sensor)
{
    std::lock_guard<std::mutex> lock(gMutex);
    std::shared_ptr<DeviceState> device = DeviceOf(sensor);
    if (!device)
        return DRAVIO_ERROR;
    device->measurements.clear();
    return DRAVIO_SUCCESS;
}

DRAVIO_EXPORT int32_t Dravio_Sensor_SendCmdAndGetResponse(DRAVIO_SENSOR_HANDLE sensor, uint8_t command,
                                                          const void* parameters, uint32_t parameterCount,
                                                          void* reply, uint32_t* replyLength, uint32_t timeoutMs)
{
    (void)timeoutMs;
    std::lock_guard<std::mutex> lock(gMutex);
    std::shared_ptr<DeviceState> device = DeviceOf(sensor);
    if (!device || (parameters == nullptr && parameterCount != 0))
        return DRAVIO_ERROR;
    ++device->sentCount;
    device->lastCommand = command;
    const uint8_t* bytes = static_cast<const uint8_t*>(parameters);
    device->lastParameters.assign(bytes, bytes + (parameters != nullptr ? parameterCount : 0));
    auto scripted = device->replies.find(command);
    if (scripted != device->replies.end() && scripted->second.first != DRAVIO_SUCCESS)
        return scripted->second.first;
    if (reply != nullptr && replyLength != nullptr)
    {
        const std::vector<uint8_t> empty;
        const std::vector<uint8_t>& answer = scripted != device->replies.end() ? scripted->second.second : empty;
        const uint32_t count = std::min<uint32_t>(*replyLength, static_cast<uint32_t>(answer.size()));
        if (count > 0)
            std::memcpy(reply, answer.data(), count);
        *replyLength = count;
    }
    return DRAVIO_SUCCESS;
}

DRAVIO_EXPORT int32_t Dravio_Sensor_GetNumMeasurementsAvailable(DRAVIO_SENSOR_HANDLE sensor)
{
    std::lock_guard<std::mutex> lock(gMutex);
    std::shared_ptr<DeviceState> device = DeviceOf(sensor);
    return device ? static_cast<int32_t>(device->measurements.size()) : DRAVIO_ERROR;
}

DRAVIO_EXPORT int32_t Dravio_Sensor_ReadRawMeasurements(DRAVIO_SENSOR_HANDLE sensor, int32_t* measurements,
                                                        uint32_t capacity)
{
    std::lock_guard<std::mutex> lock(gMutex);
    std::shared_ptr<DeviceState> device = DeviceOf(sensor);
    if (!device || measurements == nullptr)
        return 0;
    uint32_t count = 0;
    while (count < capacity && !device->measurements.empty())
    {
        measurements[count++] = device->measurements.front();
        device->measurements.pop_front();
    }
    return static_cast<int32_t>(count);
}

DRAVIO_EXPORT int32_t Dravio_Sensor_SetMeasurementPeriod(DRAVIO_SENSOR_HANDLE sensor, double seconds,
                                                         uint32_t timeoutMs)
{
    (void)timeoutMs;
    std::lock_guard<std::mutex> lock(gMutex);
    std::shared_ptr<DeviceState> device = DeviceOf(sensor);
    if (!device || !(seconds > 0.0))
        return DRAVIO_ERROR;
    device->period = seconds;
    return DRAVIO_SUCCESS;
}

DRAVIO_EXPORT double Dravio_Sensor_GetMeasurementPeriod(DRAVIO_SENSOR_HANDLE sensor, uint32_t timeoutMs)
{
    (void)timeoutMs;
    std::lock_guard<std::mutex> lock(gMutex);
    std::shared_ptr<DeviceState> device = DeviceOf(sensor);
    return device ? device->period : -1.0;
}

DRAVIO_EXPORT int32_t Dravio_Sensor_DDSMem_GetRecord(DRAVIO_SENSOR_HANDLE sensor, uint8_t* record)
{
    std::lock_guard<std::mutex> lock(gMutex);
    std::shared_ptr<DeviceState> device = DeviceOf(sensor);
    if (!device || record == nullptr)
        return DRAVIO_ERROR;
    std::memcpy(record, device->record.data(), device->record.size());
    return DRAVIO_SUCCESS;
}

DRAVIO_EXPORT int32_t Dravio_Sensor_DDSMem_SetRecord(DRAVIO_SENSOR_HANDLE sensor, const uint8_t* record)
{
    std::lock_guard<std::mutex> lock(gMutex);
    std::shared_ptr<DeviceState> device = DeviceOf(sensor);
    if (!device || record == nullptr)
        return DRAVIO_ERROR;
    std::memcpy(device->pendingRecord.data(), record, device->pendingRecord.size());
    device->recordPending = true;
    return DRAVIO_SUCCESS;
}

DRAVIO_EXPORT int32_t Dravio_Sensor_DDSMem_WriteRecord(DRAVIO_SENSOR_HANDLE sensor, uint32_t timeoutMs)
{
    (void)timeoutMs;
    std::lock_guard<std::mutex> lock(gMutex);
    std::shared_ptr<DeviceState> device = DeviceOf(sensor);
    if (!device || !device->recordPending)
        return DRAVIO_ERROR;
    device->record = device->pendingRecord;
    device->recordPending = false;
    return DRAVIO_SUCCESS;
}

DRAVIO_EXPORT int32_t DravioSim_QueueMeasurements(uint32_t vendorId, uint32_t productId, const char* path,
                                                  const int32_t* measurements, uint32_t count)
{
    if (path == nullptr || (measurements == nullptr && count != 0))
        return DRAVIO_ERROR;
    std::lock_guard<std::mutex> lock(gMutex);
    DeviceState* device = FindPlugged(Kind(vendorId, productId), path);
    if (device == nullptr)
        return DRAVIO_ERROR;
    device->measurements.insert(device->measurements.end(), measurements, measurements + count);
    return DRAVIO_SUCCESS;
}

DRAVIO_EXPORT int32_t DravioSim_SetCommandReply(uint32_t vendorId, uint32_t productId, const char* path,
                                                uint8_t command, const uint8_t* reply, uint32_t length,
                                                int32_t result)
{
    if (path == nullptr || (reply == nullptr && length != 0))
        return DRAVIO_ERROR;
    std::lock_guard<std::mutex> lock(gMutex);
    DeviceState* device = FindPlugged(Kind(vendorId, productId), path);
    if (device == nullptr)
        return DRAVIO_ERROR;
    device->replies[command] = std::make_pair(result, std::vector<uint8_t>(reply, reply + length));
    return DRAVIO_SUCCESS;
}

DRAVIO_EXPORT int32_t DravioSim_GetSentCommandCount(uint32_t vendorId, uint32_t productId, const char* path)
{
    if (path == nullptr)
        return DRAVIO_ERROR;
    std::lock_guard<std::mutex> lock(gMutex);
    DeviceState* device = FindPlugged(Kind(vendorId, productId), path);
    return device != nullptr ? device->sentCount : DRAVIO_ERROR;
}

DRAVIO_EXPORT int32_t DravioSim_GetLastSentCommand(uint32_t vendorId, uint32_t productId, const char* path,
                                                   uint8_t* command, uint8_t* parameters, uint32_t* length)
{
    if (path == nullptr)
        return DRAVIO_ERROR;
    std::lock_guard<std::mutex> lock(gMutex);
    DeviceState* device = FindPlugged(Kind(vendorId, productId), path);
    if (device == nullptr || device->sentCount == 0)
        return DRAVIO_ERROR;
    if (command != nullptr)
        *command = device->lastCommand;
    if (length != nullptr)
    {
        const uint32_t count =
            std::min<uint32_t>(*length, static_cast<uint32_t>(device->lastParameters.size()));
        if (parameters != nullptr && count > 0)
            std::memcpy(parameters, device->lastParameters.data(), count);
        *length = parameters != nullptr ? count : static_cast<uint32_t>(device->lastParameters.size());
    }
    return DRAVIO_SUCCESS;
}

DRAVIO_EXPORT int32_t DravioSim_SetDDSRecord(uint32_t vendorId, uint32_t productId, const char* path,
                                             const uint8_t* record)
{
    if (path == nullptr || record == nullptr)
        return DRAVIO_ERROR;
    std::lock_guard<std::mutex> lock(gMutex);
    DeviceState* device = FindPlugged(Kind(vendorId, productId), path);
    if (device == nullptr)
        return DRAVIO_ERROR;
    std::memcpy(device->record.data(), record, device->record.size());
    return DRAVIO_SUCCESS;
}

DRAVIO_EXPORT int32_t DravioSim_GetDDSRecord(uint32_t vendorId, uint32_t productId, const char* path,
                                             uint8_t* record)
{
    if (path == nullptr || record == nullptr)
        return DRAVIO_ERROR;
    std::lock_guard<std::mutex> lock(gMutex);
    DeviceState* device = FindPlugged(Kind(vendorId, productId), path);
    if (device == nullptr)
        return DRAVIO_ERROR;
    std::memcpy(record, device->record.data(), device->record.size());
    return DRAVIO_SUCCESS;
}

DRAVIO_EXPORT void DravioSim_SetOpenFails(int fails)
{
    std::lock_guard<std::mutex> lock(gMutex);
    Simulation().openFails = fails != 0;
}

DRAVIO_EXPORT int32_t DravioSim_GetOpenSensorCount(void)
{
    std::lock_guard<std::mutex> lock(gMutex);
    return static_cast<int32_t>(Simulation().sensors.size());
}
