// Fixtures of the suites of sensors put on channels: a scripted source whose
// channel 4 carries the analog output, a listener of range changes and a
// two-range sensor added to the sensor map for a test.
#pragma once

#include <string>

#include "core/data/GDataSet.h"
#include "core/foundation/GHooks.h"
#include "core/objects/GMessages.h"
#include "core/sensors/SensorCatalogue.h"
#include "tests/support/CatalogueSensorSupport.h"
#include "tests/coordinator/SensorConflictTestSupport.h"

namespace sensor_connect
{
using sensor_conflicts::ConflictTestSource;

constexpr int kYes = -8;
constexpr int kNo = -9;

// A source whose channel 4 carries the analog output.
class OutputSource : public ConflictTestSource
{
public:
    explicit OutputSource(GStdObject* parent) : ConflictTestSource(parent) {}
    bool ChannelSharesAnalogOutput(int32_t channel) override { return channel == 4; }
    cppstring GetChannelDisplayName(int32_t channel) override
    {
        return namesChannels ? L"CH " + std::to_wstring(channel) : cppstring();
    }
    bool namesChannels = false;
};

// Notes the range changes a column broadcasts.
class RangeListener : public GStdObject
{
public:
    RangeListener() : GStdObject(kStdTypeNone, nullptr) {}
    int Message(int message, void* data) override
    {
        if (message == kMsgSensorRangeChanged)
            changes.push_back(*static_cast<GMBLBrain::SensorRangeChangeRecord*>(data));
        return GStdObject::Message(message, data);
    }
    std::vector<GMBLBrain::SensorRangeChangeRecord> changes;
};

// A two-range sensor whose ranges have auto-ID values of 20 and above, as
// the shipped map has none; the catalogue is put back afterwards.
class ScopedRangeSensor : public ScopedCatalogue
{
public:
    ScopedRangeSensor()
    {
        SensorRecord record;
        EXPECT_TRUE(GetSensorRecordByName(L"DFS", &record));
        record.IDName = L"RNG";
        record.LocalName = L"Range Force Sensor";
        record.BaseID = 30;
        record.SwitchLabels = {L"low", L"high"};
        record.Calibrations[0].IDName = L"RNG_LOW";
        record.Calibrations[0].IDValue = 30;
        record.Calibrations[1].IDName = L"RNG_HIGH";
        record.Calibrations[1].IDValue = 31;
        record.DefaultCalIDName = L"";
        SensorCatalogue::Get().Append(record);
    }
};

class SensorConnect : public sensor_conflicts::SensorConflictTest
{
protected:
    SensorConnect()
    {
        fSource = AddOutput("box", {{1, 0}, {2, 0}, {3, 0}, {4, 0}});
        fID = fSource->GetID();
    }
    ~SensorConnect() override { SetDialogAnswerHook(nullptr); }

    OutputSource* AddOutput(const std::string& name, const std::map<int32_t, int32_t>& autoIDs)
    {
        GSourceServer* server = fBrain.Get()->GetSourceServer();
        auto* source = new OutputSource(server);
        server->AddSource(source);
        fNames[source->GetID()] = name;
        const cppstring location = L"/dev/" + ConvertUTF8ToWide(name);
        auto* device = new ScriptedDevice(GPortRef(2, location, L"USB " + location, 2295, 3));
        for (const auto& channel : autoIDs)
            device->channels[channel.first].autoID = channel.second;
        EXPECT_EQ(0, source->AttachDevice(device));
        return source;
    }
    void Connect(const cppstring& name, int32_t channel, int32_t autoID = 0, bool keepColumns = false)
    {
        fCoordinator->ConnectSensorToChannel(fID, channel, name, autoID, keepColumns);
    }
    GMBLSensor* On(int32_t channel) const { return fCoordinator->GetSensorForChannelIndex(fID, channel); }
    cppstring NameOn(int32_t channel) const
    {
        GMBLSensor* sensor = On(channel);
        return sensor != nullptr ? sensor->sensorRecord.IDName : cppstring(L"-");
    }

    OutputSource* fSource = nullptr;
    uint32_t fID = 0;
};

class SensorRange : public SensorConnect
{
protected:
    SensorRange()
    {
        fSource->namesChannels = true;
        fSource->Device()->channels[1].autoID = 30;
        Connect(L"RNG", 1, 30);
    }
    ScopedRangeSensor fRange;
};

}   // namespace sensor_connect
