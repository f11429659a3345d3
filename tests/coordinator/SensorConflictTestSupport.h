// Fixtures of the sensor-conflict suites: scripted sources that identify the
// shipped sensor map's sensors, document sensors of that map, conflict
// entries by kind, and a main-window object and data browser that note what
// they are sent.
#pragma once

#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

#include "core/app/GDocument.h"
#include "core/app/GMainWindow.h"
#include "core/collection/SensorConflict.h"
#include "core/dialogs/GDataBrowser.h"
#include "core/dialogs/GDialogs.h"
#include "core/foundation/GTextUtils.h"
#include "core/sensors/GMBLSensorMap.h"
#include "tests/coordinator/CoordinatorTestSupport.h"
#include "tests/support/CatalogueSensorSupport.h"
#include "tests/support/PluggedDeviceSupport.h"

namespace sensor_conflicts
{
// Auto-ID values as "channel=name#number " each.
inline std::string Describe(const std::vector<AutoIDValue>& values)
{
    std::string text;
    for (const AutoIDValue& value : values)
        text += std::to_string(value.channel) + "=" + ConvertWideToUTF8(value.sensorName) + "#" +
                std::to_string(value.autoID) + " ";
    return text;
}

// A scripted source whose channels name the sensor of their auto-ID number
// and which notes each set-up change.
class ConflictTestSource : public ScriptedSource
{
public:
    explicit ConflictTestSource(GStdObject* parent) : ScriptedSource(kStdTypeSourceMBLWendle, parent) {}
    void AutoIDAllChannels(std::vector<AutoIDValue>* values, bool flag) override
    {
        ScriptedSource::AutoIDAllChannels(values, flag);
        for (AutoIDValue& value : *values)
            if (value.autoID != 0)
                value.sensorName = GetSensorNameByAutoID(value.autoID, false);
    }
    bool DisablesSensorsOnRemoteRetrieval() override { return disablesSensors; }
    void OnSensorSetupChanged() override
    {
        ++setupChanges;
        readoutsRanDuringChange = readoutsRanDuringChange || AreLiveReadoutsRunning();
        copyDuringChange = Describe(GetAutoIDValuesCopy());
    }
    bool disablesSensors = false;
    int setupChanges = 0;
    bool readoutsRanDuringChange = false;
    std::string copyDuringChange;
};

// The main-window object, noting what it is sent.
using NotingWindow = HeadlessSourceWindow;

class NotingBrowser : public GDataBrowser
{
public:
    explicit NotingBrowser(GStdObject* mainWindow) : GDataBrowser(mainWindow) {}
    int Message(int message, void* data) override
    {
        messages.push_back(message);
        return GDataBrowser::Message(message, data);
    }
    std::vector<int> messages;
};

// An entry as one line: kind, offline source, channel and name, online
// source, channel and name, auto-ID.  Source IDs are given as the names the
// test gave its sources.
inline std::string Describe(const SensorConflict& c, const std::map<uint32_t, std::string>& names)
{
    const auto name = [&names](uint32_t id) {
        return names.count(id) != 0 ? names.at(id) : std::to_string(id);
    };
    return std::to_string(c.Kind) + " " + name(c.OfflineSourceID) + ":" + std::to_string(c.OfflineChannel) + " " +
           ConvertWideToUTF8(c.OfflineSensorIDName) + " -> " + name(c.OnlineSourceID) + ":" +
           std::to_string(c.OnlineChannel) + " " + ConvertWideToUTF8(c.OnlineSensorIDName) + " #" +
           std::to_string(c.OnlineAutoID);
}

class SensorConflictTest : public CoordinatorTest
{
protected:
    SensorConflictTest()
    {
        fWindow = new NotingWindow(fBrain.Get());
        fBrain.Get()->SetOwnedObjectForTesting(kStdTypeMainWindow, fWindow);
        fBrowser = new NotingBrowser(fWindow);
        fWindow->ReplaceToolWindows(fBrowser, nullptr);
        fDocument = fBrain.Get()->GetDocument();
        fDocument->StartedAsNew = false;
        fDocument->SensorConflictEnabled = true;
        DeleteAllPendingMessages();
    }
    ~SensorConflictTest() override
    {
        SetSensorConflictDialogEditor(nullptr);
        for (uint32_t id : fCoordinator->GetMBLSourceIDs(0))
            if (GMBLSource* source = fCoordinator->GetSourceByID(id, false))
                source->MBLStopLiveReadouts();
    }

    // A connected source on its own USB location whose channels report the
    // auto-ID numbers.
    ConflictTestSource* AddConnected(const std::string& name, const std::map<int32_t, int32_t>& autoIDs)
    {
        ConflictTestSource* source = AddOffline(name);
        const cppstring location = L"/dev/" + ConvertUTF8ToWide(name);
        auto* device = new ScriptedDevice(GPortRef(2, location, L"USB " + location, 2295, 3));
        for (const auto& channel : autoIDs)
            device->channels[channel.first].autoID = channel.second;
        EXPECT_EQ(0, source->AttachDevice(device));
        EXPECT_TRUE(source->IsConnected());
        // The device answers and reports its firmware version.
        EXPECT_EQ(0, source->MBLTestConnection());
        return source;
    }
    // A source of the document without hardware.
    ConflictTestSource* AddOffline(const std::string& name)
    {
        GSourceServer* server = fBrain.Get()->GetSourceServer();
        auto* source = new ConflictTestSource(server);
        server->AddSource(source);
        fNames[source->GetID()] = name;
        return source;
    }
    // A document sensor of the shipped sensor map on the channel.
    GMBLSensor* Attach(const cppstring& idName, uint32_t sourceID, int32_t channel)
    {
        return AttachSensor(fCoordinator, idName, sourceID, channel);
    }

    // Entries as the comparison makes them.
    static SensorConflict Unfound(uint32_t sourceID, int32_t channel, const cppstring& name)
    {
        SensorConflict entry;
        entry.Kind = 1;
        entry.OfflineSourceID = sourceID;
        entry.OfflineChannel = channel;
        entry.OfflineSensorIDName = name;
        entry.SensorDisplayName = GetSensorDisplayName(name);
        return entry;
    }
    static SensorConflict Detected(uint32_t sourceID, int32_t channel, const cppstring& name, int32_t autoID)
    {
        SensorConflict entry;
        entry.Kind = 2;
        entry.OnlineSourceID = sourceID;
        entry.OnlineChannel = channel;
        entry.OnlineSensorIDName = name;
        entry.OnlineAutoID = autoID;
        return entry;
    }
    static SensorConflict Matched(uint32_t sourceID, int32_t channel, const cppstring& name, int32_t autoID)
    {
        SensorConflict entry = Detected(sourceID, channel, name, autoID);
        entry.Kind = 0;
        entry.OfflineSourceID = sourceID;
        entry.OfflineChannel = channel;
        entry.OfflineSensorIDName = name;
        return entry;
    }

    std::vector<std::string> Described(const std::vector<SensorConflict>& conflicts) const
    {
        std::vector<std::string> lines;
        for (const SensorConflict& conflict : conflicts)
            lines.push_back(Describe(conflict, fNames));
        return lines;
    }

    NotingWindow* fWindow = nullptr;
    NotingBrowser* fBrowser = nullptr;
    GDocument* fDocument = nullptr;
    std::map<uint32_t, std::string> fNames{{0, "-"}};
};
}   // namespace sensor_conflicts
