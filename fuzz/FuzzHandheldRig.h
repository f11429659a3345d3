// The handheld logger's source over the simulated handheld "FZ", for the
// handheld's fuzz targets: the program's clock moves only by the sleeps and
// by the input; the sensors of the channels are the coordinator's, without
// columns.  The stand-in's faults and streams are one step of the input.
#pragma once

#include <atomic>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <utility>
#include <vector>

#include "core/collection/GCollectionRecord.h"
#include "core/collection/GMBLBrain.h"
#include "core/devices/GPortRef.h"
#include "core/foundation/GHooks.h"
#include "core/handheld/GMBLBrevantaSource.h"
#include "core/objects/GMessenger.h"
#include "core/sensors/GMBLSensor.h"
#include "core/sensors/GMBLSensorMap.h"
#include "core/sources/GSourceServer.h"
#include "fuzz/FuzzDriver.h"
#include "platform/MERNIO/MERNIO.h"
#include "platform/MERNIO/MERNIOSimulation.h"
#include "platform/shared/SimulatedSignal.h"

namespace fuzz
{
constexpr const char* kHandheld = "FZ";

template <size_t N, class T> T Pick(const T (&table)[N], uint8_t byte) { return table[byte % N]; }

// A reading is a number or NaN, never infinite.
inline void RequireReading(double value)
{
    if (std::isinf(value))
        std::abort();
}

// The application, the clock and sleep seams and the simulation's time,
// once for the run.
inline std::atomic<int64_t>& HandheldClock(const char* target)
{
    static std::atomic<int64_t> now{1700000000000000};
    static const bool started = [target] {
        Application(target);
        SetClockHook([] { return now.load(); });
        SetSleepHook([](int milliseconds) { now += int64_t(milliseconds) * 1000; });
        fuzz::ShortenWaitsForThreads();
        MERNIOSim_SetTimeHooks([] { return GetClockMicroseconds(); }, [](int32_t ms) { OSSleepMilliseconds(ms); });
        return true;
    }();
    (void)started;
    return now;
}

// A sensor of the simulated handheld: its channel, auto-ID, the stand-in's
// kind and the sensor map's name.
struct HandheldChannel
{
    int32_t channel;
    int32_t autoID;
    int32_t kind;
    const wchar_t* sensorName;
};

// Made for one input, or kept for the run and renewed for each: the
// handheld plugged in with small buffers, its source open, the sensors
// inserted (with columns: attached as the coordinator attaches them,
// slower); all gone again at the end.
class HandheldRig
{
public:
    // beside: other rigs of the run keep their sensors.
    explicit HandheldRig(const std::vector<HandheldChannel>& channels, bool columns = false, bool beside = false)
        : fChannels(channels)
    {
        coordinator = GetAppBrain()->GetMBLBrain();
        if (!beside)
            coordinator->DeleteAllSensors();
        GCollectionRecord& record = coordinator->GetCollectionRecord();
        record.UserCollectMode = kCollectModeTimeBased;
        record.TriggerEnabled = false;
        GSourceServer* server = GetAppBrain()->GetSourceServer();
        source = new GMBLBrevantaSource(server);
        server->AddSource(source);
        PlugAndOpen();
        for (const HandheldChannel& c : channels)
        {
            if (columns)
            {
                coordinator->ConnectSensorToChannel(source->GetID(), c.channel, c.sensorName, 0, false);
                continue;
            }
            SensorRecord entry;
            if (!GetSensorRecordByName(c.sensorName, &entry))
                std::abort();
            coordinator->InsertSensor(
                new GMBLSensor(entry, source->GetID(), c.channel, entry.GetDefaultCalibration(entry.BaseID)));
        }
        coordinator->StopAllLiveReadouts();
        if (coordinator->GetSensorPtrVector(GMBLBrain::kSensorsAll, source->GetID()).size() != channels.size())
            std::abort();
    }
    // For the next input of a rig kept for the run: the source's handler
    // gone, a fresh simulated handheld (no fault, stream or unplug left) and
    // the source's device opened on it again; the sensors and their columns
    // stay.
    void Renew()
    {
        source->SetCollectHandler(nullptr);
        DeleteAllPendingMessages();
        source->CloseDevice();
        PlugAndOpen();
    }
    ~HandheldRig()
    {
        // Their columns go with them, so the run's data set does not grow
        // from input to input.
        coordinator->RemoveAllSensors(source->GetID());
        coordinator->DeleteAllSensors();
        GetAppBrain()->GetSourceServer()->DeleteAllSources();
        DeleteAllPendingMessages();
        MERNIOSim_Reset();
    }
    HandheldRig(const HandheldRig&) = delete;
    HandheldRig& operator=(const HandheldRig&) = delete;

    GMBLBrain* coordinator = nullptr;
    GMBLBrevantaSource* source = nullptr;

private:
    // The handheld plugged in with small buffers and the channels' sensors,
    // the source's device open on it.
    void PlugAndOpen()
    {
        MERNIOSim_Reset();
        MERNIOSim_PlugHandheld(kHandheld);
        SetUpHandheld();
        const GPortRef port(2, L"FZ", L"FZ", 2295, 5);
        source->InitDevice(port);
        if (source->OpenDevice(port) != 0)
            std::abort();
    }
    void SetUpHandheld()
    {
        // Small buffers: a long wait fills them, and the oldest go.
        MERNIOSim_SetBufferCapacity(kHandheld, 4096);
        for (const HandheldChannel& c : fChannels)
            if (c.channel != GMBLBrevantaSource::kBuiltInChannel)
                MERNIOSim_SetChannel(kHandheld, c.channel, c.autoID, c.kind);
    }
    std::vector<HandheldChannel> fChannels;
};

// One step of the stand-in (op 0 to 8): replies cut, commands failing, any
// raw values, echo pairs, short reads, negative counts, silence, time
// passing, unplugging.  False for another op.
inline bool HandheldStandInStep(uint8_t op, ByteReader& in, std::atomic<int64_t>& now)
{
    static const uint8_t kCommands[] = {16, 24, 25, 33, 38, 39, 40, 41, 44};
    static const int32_t kResults[] = {MERNIO_SUCCESS,         MERNIO_ERROR_TIMEOUT, MERNIO_ERROR_DEVICE_GONE,
                                       MERNIO_ERROR_REFUSED,   MERNIO_ERROR_TOO_SMALL, MERNIO_ERROR_BAD_HANDLE};
    switch (op)
    {
    case 0:   // a reply cut or padded
    {
        const uint8_t command = Pick(kCommands, in.Byte());
        const uint8_t length = in.Byte();
        MERNIOSim_SetReplyLength(kHandheld, command, length == 255 ? -1 : int32_t(length % 140));
        return true;
    }
    case 1:   // a command failing, or all working again
    {
        const uint8_t which = in.Byte();
        MERNIOSim_SetCommandFault(kHandheld, which == 255 ? -1 : int32_t(Pick(kCommands, which)),
                                  Pick(kResults, in.Byte()));
        return true;
    }
    case 2:   // any raw values on a channel, as a list of volts, metres or counts
    {
        const int32_t channel = 1 + in.Byte() % 7;
        std::vector<double> values(1 + in.Byte() % 16);
        for (double& value : values)
            value = double(int16_t(in.Word())) / 1024.0;
        MERNIOSim_SetChannelSignal(kHandheld, channel, SimulatedSignal::kList, values.data(), int32_t(values.size()));
        return true;
    }
    case 3:   // echo pairs of any values
        MERNIOSim_SetMotionPairValues(kHandheld, 5, in.Int32(), in.Int32());
        return true;
    case 4:
        MERNIOSim_SetShortRead(kHandheld, in.Byte() % 8);
        return true;
    case 5:
        MERNIOSim_SetCountFault(kHandheld, -int32_t(in.Byte() % 4));
        return true;
    case 6:
        MERNIOSim_SetSilent(kHandheld, in.Byte() & 1);
        return true;
    case 7:   // time passes
        now += int64_t(in.Word()) * 20;
        return true;
    case 8:   // unplugged: every call fails from then on
        if (in.Byte() % 8 == 0)
            MERNIOSim_UnplugHandheld(kHandheld);
        return true;
    default:
        return false;
    }
}
}   // namespace fuzz
