// Fixtures of the sensor suite: the application object with the shipped
// sensor map, and a device source over a scripted device that answers
// smart-sensor memory from a 128-byte record.
#pragma once

#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <vector>

#include "core/app/GApplicationBrain.h"
#include "core/collection/GMBLBrain.h"
#include "core/collection/GMBLSource.h"
#include "core/objects/GMessenger.h"
#include "core/objects/GStdTypes.h"
#include "core/sensors/DDSRecord.h"
#include "core/sensors/GMBLSensor.h"
#include "core/sensors/GMBLSensorMap.h"
#include "core/sources/GSourceServer.h"
#include "tests/support/KelmoraTestSupport.h"
#include "tests/support/ScriptedDeviceSupport.h"
#include "tests/support/CatalogueSensorSupport.h"

// A source whose channels hold smart sensors: each read gives the record
// (or the read status), each write is counted and stored unless refused.
class SensorTestSource : public ScriptedSource
{
public:
    explicit SensorTestSource(GStdObject* parent, int type = kStdTypeSourceMBLQuistrel)
        : ScriptedSource(type, parent)
    {
        std::memset(memory, 0, sizeof memory);
    }
    int32_t MBLReadSensorDDSMemoryBlock(int32_t channel, uint8_t* record128, int32_t) override
    {
        readChannels.push_back(channel);
        if (readStatus != 0)
            return readStatus;
        std::memcpy(record128, memory, sizeof memory);
        return 0;
    }
    int32_t MBLWriteSensorDDSMemoryBlock(int32_t channel, const uint8_t* record128, GProgressMonitor* monitor,
                                         int32_t) override
    {
        ++writes;
        writeChannels.push_back(channel);
        writeMonitors.push_back(monitor);
        if (onWrite)
            onWrite(monitor);
        if (writeStatus != 0)
            return writeStatus;
        std::memcpy(memory, record128, sizeof memory);
        return 0;
    }
    int32_t GetFirstChannel() override { return firstChannel; }
    int32_t GetLastChannel() override { return lastChannel; }
    cppstring GetChannelShortName(int32_t channel) override { return L"CH" + std::to_wstring(channel); }
    cppstring GetBuiltInSensorName() override { return builtInSensorName; }
    bool HasNoBuiltInSensor() override { return builtInSensorName.empty(); }

    // The sensor's memory in device form.
    uint8_t memory[128];
    int32_t readStatus = 0;
    int32_t writeStatus = 0;
    int32_t writes = 0;
    std::vector<int32_t> readChannels;
    std::vector<int32_t> writeChannels;
    std::vector<GProgressMonitor*> writeMonitors;
    // Called at each write, while the progress window (or null) is open.
    std::function<void(GProgressMonitor*)> onWrite;
    int32_t firstChannel = 1;
    int32_t lastChannel = 4;
    cppstring builtInSensorName;
};

class SensorTest : public ::testing::Test
{
protected:
    SensorTest() : fCoordinator(fBrain.Get()->GetMBLBrain()) {}
    ~SensorTest() override
    {
        fCoordinator->DeleteAllSensors();
        fBrain.Get()->GetSourceServer()->DeleteAllSources();
        DeleteAllPendingMessages();
    }
    // A source in the source server, connected to a scripted device whose
    // channel 1 reports the auto-ID number.
    SensorTestSource* AddSource(int32_t autoID = 0)
    {
        GSourceServer* server = fBrain.Get()->GetSourceServer();
        auto* source = new SensorTestSource(server);
        server->AddSource(source);
        auto* device = new ScriptedDevice();
        device->channels[1].autoID = autoID;
        source->AttachDevice(device);
        return source;
    }
    // The shipped catalogue's entry of that name.
    static SensorRecord Catalogue(const cppstring& name)
    {
        SensorRecord record;
        EXPECT_TRUE(GetSensorRecordByName(name, &record)) << "no entry " << ConvertWideToUTF8(name);
        return record;
    }
    // A sensor of the catalogue entry attached as the coordinator attaches
    // it: on the channel of the source, with the entry's default calibration,
    // in the coordinator's list.
    GMBLSensor* Attach(const cppstring& name, uint32_t sourceID, int32_t channel = 1)
    {
        return AttachSensor(fCoordinator, Catalogue(name), sourceID, channel);
    }

    ScopedTopLevelFolder fTop{TestTopLevelFolder()};
    ScopedAppBrain fBrain;
    GMBLBrain* fCoordinator;
};
