// A GPS source made by the source server on a port of the simulated serial
// driver, as the coordinator makes one, with a scripted protocol core in
// place of the receiver's protocol where a test scripts the positions or
// the stored data.
#pragma once

#include <atomic>
#include <cmath>
#include <deque>
#include <limits>
#include <memory>
#include <mutex>
#include <vector>

#include "core/devices/DeviceSourceClasses.h"
#include "core/gps/GMBLGPSCore.h"
#include "core/gps/GMBLGPSGarminSource.h"
#include "core/objects/GMessages.h"
#include "platform/Serial/SimulatedGarminReceiver.h"
#include "platform/Serial/SimulatedSerialDriver.h"
#include "tests/coordinator/CollectionControlSupport.h"
#include "tests/usb/WorkerPacedClock.h"

namespace gps_source_support
{
constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();

// A core whose positions and stored data the test gives.  Any thread.
class ScriptedGPSCore : public GMBLGPSCore
{
public:
    struct Fix
    {
        int32_t result;
        double latitude;
        double longitude;
        double altitude;
    };
    using GMBLGPSCore::GMBLGPSCore;

    // Fixes handed out in order; once they run out, `then` each time.
    void Script(std::vector<Fix> fixes, Fix then)
    {
        std::lock_guard<std::mutex> lock(fMutex);
        fFixes.assign(fixes.begin(), fixes.end());
        fThen = then;
    }
    // The clock milliseconds of each position poll, and its first-reading flag.
    std::vector<int64_t> PollTimes() const
    {
        std::lock_guard<std::mutex> lock(fMutex);
        return fPollTimes;
    }
    std::vector<bool> PollFirstFlags() const
    {
        std::lock_guard<std::mutex> lock(fMutex);
        return fFirstFlags;
    }
    int32_t GetCurrentPosition(double* position, bool wait) override
    {
        std::lock_guard<std::mutex> lock(fMutex);
        fPollTimes.push_back(WorkerPacedClock::NowMs());
        fFirstFlags.push_back(wait);
        Fix fix = fThen;
        if (!fFixes.empty())
        {
            fix = fFixes.front();
            fFixes.pop_front();
        }
        if (fix.result != -1)
        {
            position[0] = fix.latitude;
            position[1] = fix.longitude;
            position[2] = fix.altitude;
        }
        // Each scripted valid position is a fix of its own.
        fPositionValid = fix.result == 0;
        if (fix.result == 0)
            NoteFix();
        return fix.result;
    }
    void StartReadings() override { ++starts; }
    void StopReadings() override { ++stops; }
    void OnCollectionStart() override { ++collectionStarts; }

    // The stored data each download delivers; a download of the kind
    // `failAt` (1 waypoints, 2 routes, 3 tracks) fails.
    std::vector<GPSPoint> storedWaypoints;
    std::vector<GPSPath> storedRoutes;
    std::vector<GPSPath> storedTracks;
    int failAt = 0;
    bool storesData = false;
    int remoteChecks = 0;
    int32_t GetWaypointData(cppstring* status, int32_t* done, int32_t* total) override
    {
        fWaypoints = storedWaypoints;
        return Step(1, status, done, total, int32_t(storedWaypoints.size()));
    }
    int32_t GetRouteData(cppstring* status, int32_t* done, int32_t* total) override
    {
        fRoutes = storedRoutes;
        return Step(2, status, done, total, int32_t(storedRoutes.size()));
    }
    int32_t GetTrackData(cppstring* status, int32_t* done, int32_t* total) override
    {
        fTracks = storedTracks;
        return Step(3, status, done, total, int32_t(storedTracks.size()));
    }
    bool CheckRemoteDataAvailable() override
    {
        ++remoteChecks;
        return storesData;
    }

    std::atomic<int> starts{0};
    std::atomic<int> stops{0};
    std::atomic<int> collectionStarts{0};

private:
    int32_t Step(int kind, cppstring* status, int32_t* done, int32_t* total, int32_t count)
    {
        *status = L"step " + std::to_wstring(kind);
        *done = count;
        *total = count;
        return failAt == kind ? -1 : 0;
    }

    mutable std::mutex fMutex;
    std::deque<Fix> fFixes;
    Fix fThen{1, kNaN, kNaN, kNaN};
    std::vector<int64_t> fPollTimes;
    std::vector<bool> fFirstFlags;
};

class GPSSourceTest : public CollectionControl
{
protected:
    static constexpr const wchar_t* kPort = L"/dev/ttySIM0";

    GPSSourceTest() { RegisterDeviceSourceClasses(); }
    ~GPSSourceTest() override
    {
        if (fSource != nullptr)
        {
            fSource->MBLStopCollection();
            fSource->MBLStopLiveReadouts();
        }
        Coordinator()->DeleteAllSensors();
        Server()->DeleteAllSources();
        ClearPendingMessages();
        DeleteAllPendingMessages();
    }

    // A simulated Garmin receiver on the port.
    std::shared_ptr<SimulatedGarminReceiver> Plug(const std::string& name = "/dev/ttySIM0",
                                                  const SimulatedGarminReceiver::Settings& settings = {})
    {
        auto receiver = std::make_shared<SimulatedGarminReceiver>(settings, WorkerPacedClock::NowMs());
        EXPECT_TRUE(fDriver.AddPort(name, receiver));
        return receiver;
    }
    // A GPS source on the serial port made by the source server, its device
    // opened as the coordinator opens it, the scripted core in place and
    // its handler made.
    GMBLGPSGarminSource* AddOpenSource()
    {
        Plug();
        const GPortRef port(0, kPort, kPort, 0, 0);
        const uint32_t id = Server()->NewMBLSource(kStdTypeSourceMBLGPSGarmin, &port);
        fSource = dynamic_cast<GMBLGPSGarminSource*>(Coordinator()->GetSourceByID(id, false));
        if (fSource == nullptr)
            return nullptr;
        fSource->OpenDevice(port);
        EXPECT_TRUE(fSource->IsConnected());
        fCore = new ScriptedGPSCore(fSource);
        fSource->SetGPSCore(fCore);
        fSource->MBLCreateCollectHandler();
        return fSource;
    }
    // The three position sensors on their channels, as the coordinator
    // connects them.
    void AddSensors()
    {
        Latest();
        for (int32_t channel = 1; channel <= 3; ++channel)
            Coordinator()->ConnectSensorToChannel(fSource->GetID(), channel,
                                                  GMBLGPSGarminSource::GetSensorIDNameFromChannelIndex(channel),
                                                  104 + channel, false);
        fSource->MBLStopLiveReadouts();
        ClearPendingMessages();
        DeleteAllPendingMessages();
    }
    GMBLSensor* Sensor(int32_t channel) const
    {
        return Coordinator()->GetSensorForChannelIndex(fSource->GetID(), channel);
    }
    std::vector<double> ChannelValues(int32_t channel) { return Values(ColumnOf(Sensor(channel))); }

    SimulatedSerialDriver fDriver;
    GMBLGPSGarminSource* fSource = nullptr;
    ScriptedGPSCore* fCore = nullptr;
};
}   // namespace gps_source_support

using gps_source_support::GPSSourceTest;
using gps_source_support::kNaN;
using gps_source_support::ScriptedGPSCore;
