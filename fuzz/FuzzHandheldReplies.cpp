// Feeds the handheld logger's source, over the simulated handheld, replies
// of any length to its commands, failing and silent commands, any raw value
// streams (echo pairs of any values, counts going up and down, gate states),
// short reads and negative counts, while it sets periods, starts and stops,
// reads measurements, identifies its channels, reads sensor memory, takes
// live readings and zeroes, on the simulation's clock.  No crash, no write
// past a buffer, no hang, no failed assertion; every reading is finite or
// NaN, and no read delivers more values than were asked for.
//
// Input: byte 0 picks DIG2's sensor (a photogate, a counter or a rotary
// sensor).  Then steps, each an opcode byte and its operands (cut short at
// the end of the input): see Step below.
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <atomic>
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

namespace
{
const char kHandheld[] = "FZ";
const uint8_t kCommands[] = {16, 24, 25, 33, 38, 39, 40, 41, 44};
const int32_t kResults[] = {MERNIO_SUCCESS, MERNIO_ERROR_TIMEOUT, MERNIO_ERROR_DEVICE_GONE, MERNIO_ERROR_REFUSED,
                            MERNIO_ERROR_TOO_SMALL, MERNIO_ERROR_BAD_HANDLE};
const double kPeriods[] = {0.0, 0.000005, 0.00001, 0.00005, 0.0105, 0.02, 0.025, 0.04, 0.1, 0.5, 1.0, 2.0};
const wchar_t* const kDigitalSensors[] = {L"KRT", L"VDC", L"RMS"};
const int32_t kDigitalKinds[] = {MERNIOSIM_GATE, MERNIOSIM_COUNTER, MERNIOSIM_COUNTER};
const int32_t kDigitalIDs[] = {4, 9, 5};
// The channels that hold a sensor.
const int32_t kSensorChannels[] = {1, 5, 6, 7};

std::atomic<int64_t> gNow{1700000000000000};

void RequireReading(double value)
{
    if (std::isinf(value))
        std::abort();
}

template <size_t N, class T> T Pick(const T (&table)[N], uint8_t byte) { return table[byte % N]; }

class HandheldFuzzScene
{
public:
    explicit HandheldFuzzScene(uint8_t digital)
    {
        MERNIOSim_Reset();
        MERNIOSim_PlugHandheld(kHandheld);
        // Small buffers: a long wait fills them, and the oldest go.
        MERNIOSim_SetBufferCapacity(kHandheld, 4096);
        MERNIOSim_SetChannel(kHandheld, 1, 10, MERNIOSIM_ANALOG);
        MERNIOSim_SetChannel(kHandheld, 5, 2, MERNIOSIM_MOTION);
        MERNIOSim_SetChannel(kHandheld, 6, Pick(kDigitalIDs, digital), Pick(kDigitalKinds, digital));
        fCoordinator = GetAppBrain()->GetMBLBrain();
        fCoordinator->DeleteAllSensors();
        GCollectionRecord& record = fCoordinator->GetCollectionRecord();
        record.UserCollectMode = kCollectModeTimeBased;
        record.TriggerEnabled = false;
        GSourceServer* server = GetAppBrain()->GetSourceServer();
        fSource = new GMBLBrevantaSource(server);
        server->AddSource(fSource);
        const GPortRef port(2, L"FZ", L"FZ", 2295, 5);
        fSource->InitDevice(port);
        if (fSource->OpenDevice(port) != 0)
            std::abort();
        // The sensors alone, without columns: quicker than the coordinator's
        // attaching, and the source asks only for them.
        const std::pair<int32_t, const wchar_t*> sensors[] = {
            {1, L"TMP"}, {5, L"MD"}, {6, Pick(kDigitalSensors, digital)}, {7, L"BREVANTA_TMP"}};
        for (const auto& [channel, name] : sensors)
        {
            SensorRecord entry;
            if (!GetSensorRecordByName(name, &entry))
                std::abort();
            fCoordinator->InsertSensor(
                new GMBLSensor(entry, fSource->GetID(), channel, entry.GetDefaultCalibration(entry.BaseID)));
        }
    }
    ~HandheldFuzzScene()
    {
        fCoordinator->DeleteAllSensors();
        GetAppBrain()->GetSourceServer()->DeleteAllSources();
        DeleteAllPendingMessages();
        MERNIOSim_Reset();
    }

    void Step(fuzz::ByteReader& in)
    {
        const uint8_t op = in.Byte();
        switch (op % 20)
        {
        case 0:   // a reply cut or padded
        {
            const uint8_t command = Pick(kCommands, in.Byte());
            const uint8_t length = in.Byte();
            MERNIOSim_SetReplyLength(kHandheld, command, length == 255 ? -1 : int32_t(length % 140));
            break;
        }
        case 1:   // a command failing, or all working again
        {
            const uint8_t which = in.Byte();
            MERNIOSim_SetCommandFault(kHandheld, which == 255 ? -1 : int32_t(Pick(kCommands, which)),
                                      Pick(kResults, in.Byte()));
            break;
        }
        case 2:   // any raw values on a channel, as a list of volts or counts
        {
            const int32_t channel = 1 + in.Byte() % 7;
            std::vector<double> values(1 + in.Byte() % 16);
            for (double& value : values)
                value = double(int16_t(in.Word())) / 1024.0;
            MERNIOSim_SetChannelSignal(kHandheld, channel, SimulatedSignal::kList, values.data(),
                                       int32_t(values.size()));
            break;
        }
        case 3:   // echo pairs of any values
            MERNIOSim_SetMotionPairValues(kHandheld, 5, in.Int32(), in.Int32());
            break;
        case 4:
            MERNIOSim_SetShortRead(kHandheld, in.Byte() % 8);
            break;
        case 5:
            MERNIOSim_SetCountFault(kHandheld, -int32_t(in.Byte() % 4));
            break;
        case 6:
            MERNIOSim_SetSilent(kHandheld, in.Byte() & 1);
            break;
        case 7:   // time passes
            gNow += int64_t(in.Word()) * 20;
            break;
        case 8:
            fSource->StartMeasurements(in.Byte() & 1);
            break;
        case 9:
            fSource->SetMeasurementPeriod(Pick(kPeriods, in.Byte()), in.Byte() % 4, 0.02, 0.04);
            break;
        case 10:
            fSource->StopMeasurements();
            break;
        case 11:   // a read of any count
        {
            const int32_t channel = 1 + in.Byte() % 7;
            const uint32_t count = in.Word() % 5000;
            std::vector<int32_t> values(count);
            std::vector<int64_t> stamps(count);
            uint32_t read = 0;
            const bool motion = fSource->IsMotionDetectorChannel(channel);
            fSource->ReadMeasurements(channel, values.data(), motion ? nullptr : stamps.data(), count, &read);
            if (read > count)
                std::abort();
            break;
        }
        case 12:
            RequireReading(fSource->GetLatestChannelValue(1 + in.Byte() % 7));
            break;
        case 13:   // a live reading of a sensor's channel
        {
            const int32_t channel = Pick(kSensorChannels, in.Byte());
            // Without a collect handler this only asks for the restart.
            if (in.Byte() & 1)
                fSource->MBLStartLiveReadouts();
            double value = 0.0;
            fSource->QueryForLiveData(channel, &value);
            RequireReading(value);
            break;
        }
        case 14:
        {
            int32_t id = 0;
            fSource->QueryChannelForID(1 + in.Byte() % 7, &id);
            break;
        }
        case 15:
        {
            std::vector<AutoIDValue> values;
            if (in.Byte() & 1)
                fSource->AutoIDEveryChannel(&values);
            else
                fSource->AutoIDAllChannels(&values, false);
            break;
        }
        case 16:
        {
            uint8_t record[128] = {};
            const int32_t channel = 1 + in.Byte() % 7;
            if (in.Byte() & 1)
                fSource->MBLReadSensorDDSMemoryBlock(channel, record, -1);
            else
                fSource->MBLWriteSensorDDSMemoryBlock(channel, record, nullptr, -1);
            break;
        }
        case 17:
            fSource->MBLTestConnection();
            RequireReading(fSource->versionNumber);
            break;
        case 18:
            fSource->MBLZeroSensors({Pick(kSensorChannels, in.Byte())});
            break;
        default:   // unplugged: every call fails from then on
            if (in.Byte() % 8 == 0)
                MERNIOSim_UnplugHandheld(kHandheld);
            break;
        }
    }

private:
    GMBLBrain* fCoordinator = nullptr;
    GMBLBrevantaSource* fSource = nullptr;
};
}   // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    static const bool started = [] {
        fuzz::Application("handheld");
        SetClockHook([] { return gNow.load(); });
        SetSleepHook([](int milliseconds) { gNow += int64_t(milliseconds) * 1000; });
        MERNIOSim_SetTimeHooks([] { return GetClockMicroseconds(); }, [](int32_t ms) { OSSleepMilliseconds(ms); });
        return true;
    }();
    (void)started;
    fuzz::TraceCapture traces;
    fuzz::ByteReader in(data, size);
    const uint8_t digital = in.Byte();
    {
        HandheldFuzzScene scene(digital);
        while (!in.Done())
            scene.Step(in);
    }
    return 0;
}
