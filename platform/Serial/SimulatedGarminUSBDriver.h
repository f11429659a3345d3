// A simulated Garmin USB driver for tests, fuzz targets and benchmarks, and
// for the program's simulated receivers (only under SERIAL_SIMULATION_DEVICES,
// "garminusb NAME" lines).  While it lives it stands in the Garmin USB driver
// seam.
//
// Each device is a simulated Garmin receiver speaking packets, without
// acknowledgements.  A start-session packet (type 0, ID 5) is answered on the
// interrupt pipe with the session-started notice (type 0, ID 6, the unit ID);
// an application packet (type 20) goes to the receiver once the session
// started (before, it is lost, as on the device); what the receiver
// sends waits on the bulk pipe as type-20 packets, announced on the interrupt
// pipe by a data-available notice (type 0, ID 2) whenever the bulk pipe was
// empty.  Reads never wait.  The receiver's USB faults apply here.
#pragma once

#include <cstdint>
#include <deque>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "core/platform/linux/GGarminUSBDriver_Linux.h"
#include "platform/Serial/SimulatedGarminReceiver.h"

class SimulatedGarminUSBDriver : public GGarminUSBDriver
{
public:
    static constexpr uint32_t kUnitID = 3360140;
    // The data bytes of a packet the long fault sends.
    static constexpr uint32_t kLongPacketData = 300;

    // Puts itself in the seam; the destructor puts the former driver back.
    SimulatedGarminUSBDriver();
    ~SimulatedGarminUSBDriver() override;
    SimulatedGarminUSBDriver(const SimulatedGarminUSBDriver&) = delete;
    SimulatedGarminUSBDriver& operator=(const SimulatedGarminUSBDriver&) = delete;

    // --- The test's side ---------------------------------------------------
    // A receiver made with the settings at the clock's time; false when the
    // name is taken.
    bool AddDevice(const std::string& name, const SimulatedGarminReceiver::Settings& settings);
    // The device is gone: open handles fail, the name may take a new one.
    bool Unplug(const std::string& name);
    std::shared_ptr<SimulatedGarminReceiver> Receiver(const std::string& name) const;
    // Every packet the program wrote to the device, header and data.
    std::vector<std::vector<uint8_t>> Written(const std::string& name) const;
    // A packet straight onto the device's bulk pipe (announced as the
    // receiver's are).
    bool QueueBulk(const std::string& name, const std::vector<uint8_t>& bytes);

    // --- The program's side ------------------------------------------------
    std::vector<std::string> ListDevices() override;
    void* Open(const std::string& name) override;
    int32_t Close(void* handle) override;
    int32_t Write(void* handle, const uint8_t* bytes, int32_t count) override;
    int32_t ReadBulk(void* handle, uint8_t* buffer, int32_t capacity) override;
    int32_t ReadInterrupt(void* handle, uint8_t* buffer, int32_t capacity) override;
    int32_t ClearIO(void* handle) override;

    // A USB packet: type, ID, announced size, then the data.
    static std::vector<uint8_t> USBPacket(uint8_t type, uint16_t id, uint32_t announced,
                                          const std::vector<uint8_t>& data);

protected:
    std::vector<std::string> DeviceNames() const;

private:
    struct Device
    {
        std::string name;
        SimulatedGarminReceiver::Settings settings;
        std::shared_ptr<SimulatedGarminReceiver> receiver;
        std::deque<std::vector<uint8_t>> bulk;
        std::deque<std::vector<uint8_t>> notices;
        size_t noticeOffset = 0;   // bytes of the first notice already read
        std::vector<std::vector<uint8_t>> written;
        bool plugged = true;
        bool session = false;   // started: application packets are taken
    };
    // Takes what the receiver sent onto the pipes, under the lock.
    static void PumpLocked(Device& device);
    static void PutBulkLocked(Device& device, std::vector<uint8_t> bytes);
    struct Handle
    {
        std::shared_ptr<Device> device;
    };
    // The handle's device while plugged in, else null.
    Device* Find(void* handle) const;

    GGarminUSBDriver* const fFormer;
    mutable std::mutex fMutex;
    std::map<std::string, std::shared_ptr<Device>> fDevices;
    std::vector<std::unique_ptr<Handle>> fHandles;
};
