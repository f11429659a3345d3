// A fixture of the handheld's source over the simulated handheld "HH": the
// program's clock and sleeps on the handheld test clock, the application
// objects, and a handheld source made in the source server whose device is
// open through the stand-in library.  Sensors go on channels through the
// coordinator.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "core/collection/GMBLBrain.h"
#include "core/devices/GPortRef.h"
#include "core/handheld/GMBLBrevantaSource.h"
#include "core/objects/GMessenger.h"
#include "core/sensors/GMBLSensor.h"
#include "core/sources/GSourceServer.h"
#include "platform/MERNIO/MERNIOSimulation.h"
#include "tests/handheld/HandheldTestSupport.h"
#include "tests/support/KelmoraTestSupport.h"

// The stand-in's defaults before the application starts its library, and
// again after it ended it.
struct FreshHandheldSimulation
{
    FreshHandheldSimulation() { MERNIOSim_Reset(); }
    ~FreshHandheldSimulation() { MERNIOSim_Reset(); }
};

class BrevantaSourceTest : public testing::Test
{
protected:
    static constexpr const char* kName = "HH";
    // The stand-in's echo of a motion detector d metres away, in its ticks.
    static int32_t EchoTicks(double metres) { return int32_t(std::llround(2.0 * metres / 343.0 / 0.000001)); }

    BrevantaSourceTest()
    {
        EXPECT_EQ(MERNIOSim_PlugHandheld(kName), 0);
        GSourceServer* server = fBrain.Get()->GetSourceServer();
        fSource = new GMBLBrevantaSource(server);
        server->AddSource(fSource);
        fSource->InitDevice(Port());
        EXPECT_EQ(fSource->OpenDevice(Port()), 0);
        EXPECT_NE(fSource->GetDeviceHandle(), nullptr);
        MERNIOSim_ClearCallLog();
    }
    ~BrevantaSourceTest() override
    {
        fClock.OpenGate();
        Coordinator()->StopAllLiveReadouts();
        Coordinator()->DeleteAllSensors();
        fBrain.Get()->GetSourceServer()->DeleteAllSources();
        DeleteAllPendingMessages();
    }

    static GPortRef Port() { return GPortRef(12, L"HH", L"HH", 0, 0); }
    GMBLBrain* Coordinator() { return fBrain.Get()->GetMBLBrain(); }
    GMBLSensor* SensorOn(int32_t channel) { return Coordinator()->GetSensorForChannelIndex(fSource->GetID(), channel); }
    // The sensor-map sensor on the channel, as a person attaches it; the
    // live readouts the coordinator starts then are stopped and the collect
    // handler deleted, so that no worker reads beside the test.
    GMBLSensor* Attach(int32_t channel, const cppstring& idName)
    {
        Coordinator()->ConnectSensorToChannel(fSource->GetID(), channel, idName, 0, false);
        Coordinator()->StopAllLiveReadouts();
        fSource->SetCollectHandler(nullptr);
        GMBLSensor* sensor = SensorOn(channel);
        EXPECT_NE(sensor, nullptr) << channel;
        return sensor;
    }
    // The simulated channel's sensor kind and signal (a shape of
    // SimulatedSignal.h).
    void Simulate(int32_t channel, int32_t kind, int32_t shape, const std::vector<double>& values, int32_t autoID = 0)
    {
        ASSERT_EQ(MERNIOSim_SetChannel(kName, channel, autoID, kind), 0);
        ASSERT_EQ(MERNIOSim_SetChannelSignal(kName, channel, shape, values.data(), int32_t(values.size())), 0);
    }

    // The call log's lines since it was last cleared, without their times.
    static std::vector<std::string> Calls(const std::string& call = std::string())
    {
        std::vector<std::string> lines;
        for (int32_t i = 0; i < MERNIOSim_GetCallLogCount(); ++i)
        {
            char text[700] = "";
            MERNIOSim_GetCallLogLine(i, text, sizeof text);
            std::string line = text;
            line = line.substr(line.find(' ') + 1);
            if (call.empty() || line.compare(0, call.size() + 1, call + "(") == 0)
                lines.push_back(line);
        }
        return lines;
    }
    // The parameter bytes of the command last sent; empty when none came.
    static std::vector<uint8_t> LastParameters(int32_t command)
    {
        std::vector<uint8_t> bytes(512);
        const int32_t n = MERNIOSim_GetLastCommandParameters(kName, command, bytes.data(), uint32_t(bytes.size()));
        bytes.resize(n > 0 ? size_t(n) : 0);
        return bytes;
    }
    // The library's period of the channel.
    double LibraryPeriod(int32_t channel)
    {
        double seconds = NAN;
        EXPECT_EQ(MERNIO_Device_GetMeasurementPeriod(fSource->GetDeviceHandle(), channel, &seconds, 1000), 0);
        return seconds;
    }
    // What the channel holds now, read through the source.
    std::vector<int32_t> ReadAll(int32_t channel)
    {
        const int32_t n = fSource->GetNumMeasurementsAvailable(channel);
        std::vector<int32_t> values(size_t(std::max(n, 0)));
        uint32_t read = 0;
        if (n > 0)
        {
            EXPECT_EQ(fSource->ReadMeasurements(channel, values.data(), nullptr, uint32_t(n), &read), 0);
        }
        values.resize(read);
        return values;
    }
    // The trouble report was delivered: the coordinator removed the source.
    bool SourceRemovedAfterMessages()
    {
        const uint32_t id = fSource->GetID();
        DeliverAllPendingMessages();
        return Coordinator()->GetSourceByID(id, false) == nullptr;
    }

    FreshHandheldSimulation fSimulation;
    TempFolder fCache;
    ScopedCacheHome fCacheHome{fCache.Path()};
    HandheldTestClock fClock;
    ScopedAppBrain fBrain;
    GMBLBrevantaSource* fSource = nullptr;
};
