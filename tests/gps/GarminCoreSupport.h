// The Garmin protocol core over a scripted transport or over the simulated
// receiver on the serial stand-in, with a test clock that the program's
// sleeps move on, so that waits of seconds take no real time.
#pragma once

#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "core/collection/GCollectionRecord.h"
#include "core/devices/GSerialDevice.h"
#include "core/foundation/GHooks.h"
#include "core/gps/GMBLGPSCoreGarmin.h"
#include "core/gps/GMBLGPSGarminSource.h"
#include "core/objects/GMessenger.h"
#include "core/objects/GStdTypes.h"
#include "platform/Serial/SimulatedGarminReceiver.h"
#include "platform/Serial/SimulatedSerialDriver.h"
#include "tests/support/KelmoraTestSupport.h"
#include "tests/support/ScriptedDeviceSupport.h"

namespace garmintest
{
// A GPS source with the slots the coordinator's tests leave open answered.
class TestGPSSource : public GMBLGPSGarminSource
{
public:
    TestGPSSource() : GMBLGPSGarminSource(nullptr) {}
    double GetMinimumSamplePeriod() override { return 1.0; }
    int32_t GetSynchronizationDelay() override { return 0; }
    double GetCollectionDeltaT(const GCollectionRecord& record) override { return record.DeltaT; }
};

// The test clock: the program's sleeps move it on by their milliseconds.
class SleepingClock
{
public:
    SleepingClock()
    {
        ScriptedClock* clock = &fClock;
        SetSleepHook([clock](int milliseconds) {
            if (milliseconds > 0)
                clock->AdvanceMilliseconds(milliseconds);
        });
    }
    ~SleepingClock() { SetSleepHook(nullptr); }
    int64_t Milliseconds() const { return fClock.Microseconds() / 1000; }
    void Advance(int64_t milliseconds) { fClock.AdvanceMilliseconds(milliseconds); }
    ScriptedClock* Clock() { return &fClock; }

private:
    ScriptedClock fClock;
};

// A frame as a receiver sends it: DLE, ID, size, data, checksum, DLE, ETX,
// every DLE between doubled.  size overrides the size byte when not -1.
inline std::string Frame(uint8_t id, const std::vector<uint8_t>& data, int size = -1)
{
    std::string frame(1, '\x10');
    uint8_t sum = 0;
    auto put = [&](uint8_t byte) {
        sum = uint8_t(sum + byte);
        frame += char(byte);
        if (byte == 0x10)
            frame += char(byte);
    };
    put(id);
    put(size < 0 ? uint8_t(data.size()) : uint8_t(size));
    for (uint8_t byte : data)
        put(byte);
    const uint8_t check = uint8_t(-sum);
    frame += char(check);
    if (check == 0x10)
        frame += char(check);
    frame += "\x10\x03";
    return frame;
}

inline std::vector<uint8_t> Bytes(const std::string& text) { return std::vector<uint8_t>(text.begin(), text.end()); }

// A PVT record (D800, 64 bytes): altitude, latitude and longitude in
// degrees (stored as radians), mean-sea-level height.
inline std::vector<uint8_t> PVTRecord(double latitude, double longitude, float altitude, float height = 0)
{
    std::vector<uint8_t> data(64, 0);
    const double lat = latitude / 57.29577951308232;
    const double lon = longitude / 57.29577951308232;
    std::memcpy(data.data() + 0, &altitude, 4);
    std::memcpy(data.data() + 26, &lat, 8);
    std::memcpy(data.data() + 34, &lon, 8);
    std::memcpy(data.data() + 54, &height, 4);
    return data;
}

inline std::vector<uint8_t> PositionRecord(double latitude, double longitude)
{
    std::vector<uint8_t> data(16, 0);
    const double lat = latitude / 57.29577951308232;
    const double lon = longitude / 57.29577951308232;
    std::memcpy(data.data(), &lat, 8);
    std::memcpy(data.data() + 8, &lon, 8);
    return data;
}

inline GarminCorePacket Packet(uint32_t id, const std::vector<uint8_t>& data)
{
    GarminCorePacket packet;
    packet.packetID = id;
    packet.dataSize = uint32_t(std::min<size_t>(data.size(), sizeof packet.data));
    if (packet.dataSize > 0)
        std::memcpy(packet.data, data.data(), packet.dataSize);
    return packet;
}

// A protocol array of entries such as "A010".
inline std::vector<uint8_t> ProtocolArray(const std::vector<std::string>& entries)
{
    std::vector<uint8_t> data;
    for (const std::string& entry : entries)
    {
        const int number = std::stoi(entry.substr(1));
        data.push_back(uint8_t(entry[0]));
        data.push_back(uint8_t(number));
        data.push_back(uint8_t(number >> 8));
    }
    return data;
}

inline std::vector<uint8_t> ProductData(uint16_t versionTimes100, const std::string& description)
{
    std::vector<uint8_t> data{130, 0, uint8_t(versionTimes100), uint8_t(versionTimes100 >> 8)};
    data.insert(data.end(), description.begin(), description.end());
    data.push_back(0);
    return data;
}

// The packets of the written bytes: (ID, data) per frame.
struct Sent
{
    int id;
    std::vector<uint8_t> data;
    bool operator==(const Sent& other) const { return id == other.id && data == other.data; }
};
std::vector<Sent> Unframe(const std::vector<uint8_t>& bytes);

// The command numbers among the sent packets.
std::vector<int> Commands(const std::vector<Sent>& sent);

// The Garmin core of a test source over a scripted device, on the test clock.
class ScriptedGarminTest : public ::testing::Test
{
protected:
    ScriptedGarminTest()
    {
        device = new ScriptedDevice(GPortRef(0, L"/dev/scripted", L"Scripted", 0, 0), clock.Clock());
        source.SetDevice(device);
        EXPECT_EQ(device->Open(nullptr), 0);
        core = new GMBLGPSCoreGarmin(&source);
        source.SetGPSCore(core);
    }
    ~ScriptedGarminTest() override
    {
        source.SetGPSCore(new GMBLGPSCore(&source));
        DeleteAllPendingMessages();
    }
    void Queue(const std::string& bytes, int32_t milliseconds = 0) { device->QueueRead(bytes, milliseconds); }
    // A read that brings nothing and takes that long.
    void Gap(int32_t milliseconds) { device->QueueRead(std::string(), milliseconds); }
    std::vector<Sent> SentPackets() const { return Unframe(device->written); }

    ScopedAppBrain brain;
    SleepingClock clock;
    TestGPSSource source;
    ScriptedDevice* device;
    GMBLGPSCoreGarmin* core;
};

// The Garmin core of a test source on a simulated serial port with a
// simulated Garmin receiver, on the test clock.
class SimulatedGarminTest : public ::testing::Test
{
protected:
    static constexpr const char* kPort = "/dev/ttySIM0";

    ~SimulatedGarminTest() override
    {
        source.SetGPSCore(new GMBLGPSCore(&source));
        source.SetDevice(nullptr);
        DeleteAllPendingMessages();
    }
    void Plug(const SimulatedGarminReceiver::Settings& settings = SimulatedGarminReceiver::Settings())
    {
        receiver = std::make_shared<SimulatedGarminReceiver>(settings, clock.Milliseconds());
        ASSERT_TRUE(driver.AddPort(kPort, receiver));
        source.SetPortRef(GPortRef(0, L"/dev/ttySIM0", L"/dev/ttySIM0", 0, 0));
        source.SetDevice(new GSerialDevice(kStdTypeDeviceIOSerial, &source, source.GetPortRef()));
        ASSERT_EQ(source.GetDevice()->Open(nullptr), 0);
        core = new GMBLGPSCoreGarmin(&source);
        source.SetGPSCore(core);
    }

    ScopedAppBrain brain;
    SleepingClock clock;
    SimulatedSerialDriver driver;
    std::shared_ptr<SimulatedGarminReceiver> receiver;
    TestGPSSource source;
    GMBLGPSCoreGarmin* core = nullptr;
};
}
