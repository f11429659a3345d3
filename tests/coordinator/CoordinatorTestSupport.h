// Fixtures of the coordinator suites: an application object, device sources
// of a test kind in its source server, and sensors on their channels.
#pragma once

#include <gtest/gtest.h>

#include <vector>

#include "core/app/GApplicationBrain.h"
#include "core/collection/GMBLBrain.h"
#include "core/collection/GMBLSource.h"
#include "tests/support/ScriptedDeviceSupport.h"
#include "core/data/GColumn.h"
#include "core/data/GDataSet.h"
#include "core/data/GDataWorld.h"
#include "core/objects/GMessenger.h"
#include "core/objects/GStdTypes.h"
#include "core/sensors/GMBLSensor.h"
#include "core/sources/GSourceServer.h"
#include "tests/support/KelmoraTestSupport.h"

// A device source whose sensor order and grouping the test sets.
class TestDeviceSource : public PlainDeviceSource
{
public:
    explicit TestDeviceSource(GStdObject* parent) : PlainDeviceSource(kStdTypeSourceMBLQuistrel, parent) {}
    int32_t GetSensorOrder(const GMBLSensor* sensor) override
    {
        return reverseOrder ? -sensor->channelIndex : GMBLSource::GetSensorOrder(sensor);
    }
    bool PresentsSensorsAsOne() override { return asOne; }
    bool reverseOrder = false;
    bool asOne = false;
};

// What a sensor is, as the catalogue copy says it.
struct SensorKind
{
    const wchar_t* idName;
    // 0 analog input, 1 digital input, 2 output.
    int32_t direction;
    int32_t sensorType;
};

class CoordinatorTest : public ::testing::Test
{
protected:
    CoordinatorTest() : fCoordinator(fBrain.Get()->GetMBLBrain()) {}
    ~CoordinatorTest() override
    {
        fCoordinator->DeleteAllSensors();
        fBrain.Get()->GetSourceServer()->DeleteAllSources();
        DeleteAllPendingMessages();
    }
    TestDeviceSource* AddSource()
    {
        GSourceServer* server = fBrain.Get()->GetSourceServer();
        auto* source = new TestDeviceSource(server);
        server->AddSource(source);
        return source;
    }
    GMBLSensor* AddSensor(uint32_t sourceID, int32_t channel, const SensorKind& kind = {L"Force", 0, 2})
    {
        auto* sensor = new GMBLSensor();
        sensor->sourceID = sourceID;
        sensor->channelIndex = channel;
        SetKind(sensor, kind);
        fCoordinator->InsertSensor(sensor);
        return sensor;
    }
    static void SetKind(GMBLSensor* sensor, const SensorKind& kind)
    {
        sensor->sensorRecord.IDName = kind.idName;
        sensor->sensorRecord.ChannelType = kind.direction;
        sensor->sensorRecord.IsDigital = kind.direction != 0 ? 1 : 0;
        sensor->sensorRecord.SensorType = kind.sensorType;
    }
    GDataWorld* World() const { return fBrain.Get()->GetDataWorld(); }
    // The latest data set with a "Time" column, made as a collection makes it.
    GDataSet* LatestRun()
    {
        GDataSet* latest = fCoordinator->FindOrCreateLatestDataSet();
        if (latest->FindColumnByName(L"Time") == nullptr)
        {
            GColumn* time = AddNamedColumn(latest, L"Time");
            time->userCreated = false;
            time->matchTag = L"Time";
        }
        return latest;
    }
    // A plain column of the latest run as a sensor fills it.
    GColumn* SensorColumn(GDataSet* dataSet, const cppstring& name, const std::vector<double>& values)
    {
        GColumn* column = AddNamedColumn(dataSet, name, values);
        column->userCreated = false;
        column->sensorColumn = true;
        return column;
    }

    ScopedTopLevelFolder fTop{TestTopLevelFolder()};
    ScopedAppBrain fBrain;
    GMBLBrain* fCoordinator;
};

// The names of the sensors, in order.
inline std::vector<cppstring> Names(const std::vector<GMBLSensor*>& sensors)
{
    std::vector<cppstring> names;
    for (const GMBLSensor* sensor : sensors)
        names.push_back(sensor->sensorRecord.LocalName);
    return names;
}
