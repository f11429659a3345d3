// Feeds the simulated USB motion detector with replies of any bytes and
// length to the status, measurement-status and measurements commands
// (counts up to 65535, any signature), failing and slow commands, stored
// runs of any length, its trigger button and unplugging, while its source
// connects, takes live readings, checks for a stored run, retrieves and
// clears it and sets up logging on the simulation's clock.  No crash, no
// write past a buffer, no hang, no failed assertion; every live reading is
// finite or NaN, and every retrieved run holds a time and a distance
// vector of one length, at most 512 points, the times rising from 0 and the
// distances finite, with its four column records.
//
// Input: byte 0 picks how many sensors the source holds (0, 1 or 2).  Then
// steps, each an opcode byte and its operands (cut short at the end of the
// input): see Step below.
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <memory>
#include <vector>

#include "core/app/GApplicationBrain.h"
#include "core/collection/GCollectionRecord.h"
#include "core/collection/GMBLBrain.h"
#include "core/collection/RemoteColumnInfo.h"
#include "core/devices/GMBLPellquinSource.h"
#include "core/devices/GPortRef.h"
#include "core/devices/GWendleBaseDevice.h"
#include "core/foundation/GTextUtils.h"
#include "core/objects/GMessenger.h"
#include "core/sensors/GMBLSensor.h"
#include "core/sensors/GMBLSensorMap.h"
#include "core/sources/GSourceServer.h"
#include "fuzz/FuzzDriver.h"
#include "platform/Dravio/Dravio.h"
#include "platform/Dravio/DravioSimulation.h"
#include "tests/usb/DravioTestClock.h"

namespace
{
const char kPellquinFuzzPath[] = "/dev/usb/fuzz-motion";
const uint32_t kPellquinFuzzVendor = 2295;
const uint32_t kPellquinFuzzProduct = 4;
// The commands the source sends.
const uint8_t kPellquinFuzzCommands[] = {16, 24, 25, 26, 29, 48, 49};
const double kPellquinFuzzPeriods[] = {0.0199, 0.02, 0.04, 0.05, 0.1, 0.5, 1.0};

using PellquinFuzzInput = fuzz::ByteReader;

void RequirePellquinReading(double value)
{
    if (std::isinf(value))
        std::abort();
}

void RequirePellquinRun(const RemoteRunData& run)
{
    if (run.columns.size() != 4)
        std::abort();
    if (run.values.empty())
        return;
    if (run.values.size() != 2 || run.values[0].size() != run.values[1].size() ||
        run.values[0].size() > size_t(GMBLPellquinSource::kLargestRemotePointCount))
        std::abort();
    for (size_t i = 0; i < run.values[0].size(); ++i)
    {
        const double time = run.values[0][i];
        if (!std::isfinite(time) || !std::isfinite(run.values[1][i]) || (i == 0 && time != 0.0) ||
            (i > 0 && !(time > run.values[0][i - 1])))
            std::abort();
    }
}

class PellquinFuzzScene
{
public:
    explicit PellquinFuzzScene(int sensors)
    {
        DravioSim_Reset();
        fClock = std::make_unique<DravioTestClock>(5000000);
        DravioSim_PlugDevice(kPellquinFuzzVendor, kPellquinFuzzProduct, kPellquinFuzzPath);
        fCoordinator = GetAppBrain()->GetMBLBrain();
        fCoordinator->DeleteAllSensors();
        GCollectionRecord& record = fCoordinator->GetCollectionRecord();
        record.UserCollectMode = kCollectModeTimeBased;
        record.TriggerEnabled = false;

        GSourceServer* server = GetAppBrain()->GetSourceServer();
        fSource = new GMBLPellquinSource(server);
        server->AddSource(fSource);
        SensorRecord entry;
        const bool found = GetSensorRecordByName(L"USB_MD", &entry);
        for (int s = 0; found && s < sensors; ++s)
            fCoordinator->InsertSensor(
                new GMBLSensor(entry, fSource->GetID(), 1, entry.GetDefaultCalibration(entry.BaseID)));
        Connect();
    }
    ~PellquinFuzzScene()
    {
        fCoordinator->DeleteAllSensors();
        GetAppBrain()->GetSourceServer()->DeleteAllSources();
        DeleteAllPendingMessages();
        fClock.reset();
        DravioSim_Reset();
    }

    void Step(PellquinFuzzInput& in)
    {
        const uint8_t op = in.Byte();
        switch (op % 12)
        {
        case 0:   // a short scripted reply to any command
        {
            const uint8_t command = Command(in.Byte());
            const uint8_t flags = in.Byte();
            const std::vector<uint8_t> reply = in.Bytes(in.Byte() % 16);
            Script(command, reply, (flags & 1) != 0 ? -1 : 0);
            break;
        }
        case 1:   // a measurement status of any flags, count and signature
        {
            const uint8_t flags = in.Byte();
            const uint16_t count = in.Word();
            const uint8_t signature = in.Byte();
            const uint8_t length = in.Byte() % 8;
            std::vector<uint8_t> reply = {flags, 0, uint8_t(count & 0xFF), uint8_t(count >> 8), signature, 0, 0};
            reply.resize(length);
            Script(48, reply, 0);
            break;
        }
        case 2:   // a measurements reply of any length: a pattern of the input repeated
        {
            const size_t length = in.Word() % 2400;
            const std::vector<uint8_t> pattern = in.Bytes(1 + in.Byte() % 12);
            std::vector<uint8_t> reply(length);
            for (size_t i = 0; i < length && !pattern.empty(); ++i)
                reply[i] = pattern[i % pattern.size()];
            Script(49, reply, 0);
            break;
        }
        case 3:   // a command failing or working again, or slow
        {
            const uint8_t which = in.Byte();
            const uint8_t how = in.Byte();
            const int32_t command = which == 255 ? -1 : int32_t(Command(which));
            if (how & 1)
                DravioSim_SetReplyDelay(kPellquinFuzzVendor, kPellquinFuzzProduct, kPellquinFuzzPath, command,
                                        uint32_t(how >> 1) * 50);
            else
                DravioSim_SetCommandFails(kPellquinFuzzVendor, kPellquinFuzzProduct, kPellquinFuzzPath, command,
                                          (how >> 1) & 1);
            break;
        }
        case 4:   // a stored run of any length of distances, some below zero
        {
            const uint32_t count = in.Word() % 700;
            const double period = kPellquinFuzzPeriods[in.Byte() % (sizeof kPellquinFuzzPeriods / sizeof(double))];
            const double start = double(int8_t(in.Byte())) / 32.0;
            const double step = double(int8_t(in.Byte())) / 256.0;
            std::vector<double> distances(count);
            for (uint32_t i = 0; i < count; ++i)
                distances[i] = start + step * double(i);
            DravioSim_SetStoredRun(kPellquinFuzzVendor, kPellquinFuzzProduct, kPellquinFuzzPath, period,
                                   distances.data(), count);
            break;
        }
        case 5:   // time passes
            fClock->Advance(uint32_t(in.Byte()) * 20);
            break;
        case 6:   // the trigger button, a signal
            if (in.Byte() & 1)
                DravioSim_PressTriggerButton(kPellquinFuzzVendor, kPellquinFuzzProduct, kPellquinFuzzPath);
            else
            {
                const double values[] = {double(int8_t(in.Byte())) / 16.0, double(int8_t(in.Byte())) / 64.0};
                DravioSim_SetSignal(kPellquinFuzzVendor, kPellquinFuzzProduct, kPellquinFuzzPath,
                                    DRAVIO_SIM_SIGNAL_RAMP, values, 2);
            }
            break;
        case 7:   // unplugged (its handle fails from then on) or plugged again and connected
            if (in.Byte() & 1)
                DravioSim_UnplugDevice(kPellquinFuzzVendor, kPellquinFuzzProduct, kPellquinFuzzPath);
            else
            {
                DravioSim_PlugDevice(kPellquinFuzzVendor, kPellquinFuzzProduct, kPellquinFuzzPath);
                Connect();
            }
            break;
        default:
            SourceCall(op, in);
            break;
        }
    }

private:
    static uint8_t Command(uint8_t which)
    {
        return kPellquinFuzzCommands[which % (sizeof kPellquinFuzzCommands / sizeof kPellquinFuzzCommands[0])];
    }
    static void Script(uint8_t command, const std::vector<uint8_t>& reply, int32_t result)
    {
        DravioSim_SetCommandReply(kPellquinFuzzVendor, kPellquinFuzzProduct, kPellquinFuzzPath, command,
                                  reply.data(), uint32_t(reply.size()), result);
    }
    void Connect()
    {
        const cppstring path = ConvertUTF8ToWide(kPellquinFuzzPath);
        fSource->InitDevice(GPortRef(2, path, path, int32_t(kPellquinFuzzVendor), int32_t(kPellquinFuzzProduct)));
    }
    // What the collection thread and the coordinator ask of the source (the
    // device operations only while it has one, as the callers do).
    void SourceCall(uint8_t op, PellquinFuzzInput& in)
    {
        if (fSource->GetWendleDevice() == nullptr)
            return;
        switch (in.Byte() % 6)
        {
        case 0:
        {
            double value = 0.0;
            fSource->QueryForLiveData(1, &value);
            RequirePellquinReading(value);
            break;
        }
        case 1:
            fSource->remoteDataChecked = false;
            fSource->IsRemoteDataAvailable();
            break;
        case 2:
        {
            std::vector<RemoteRunData> runs;
            cppstring message;
            fSource->DoRetrieveRemoteData(&runs, &message);
            if (runs.size() > 1)
                std::abort();
            for (const RemoteRunData& run : runs)
                RequirePellquinRun(run);
            break;
        }
        case 3:
            fSource->ClearRemoteData();
            break;
        case 4:
        {
            GCollectionRecord& record = fCoordinator->GetCollectionRecord();
            record.UserCollectMode = kCollectModeTimeBased;
            record.DeltaT = kPellquinFuzzPeriods[op % (sizeof kPellquinFuzzPeriods / sizeof(double))];
            record.NumSamples = in.Word();
            fSource->DoRemoteSetup();
            break;
        }
        default:
            fSource->StopMeasurements();
            break;
        }
    }

    std::unique_ptr<DravioTestClock> fClock;
    GMBLBrain* fCoordinator = nullptr;
    GMBLPellquinSource* fSource = nullptr;
};
}   // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    fuzz::Application("pellquin");
    static const int32_t initialised = Dravio_Init();
    (void)initialised;
    fuzz::TraceCapture traces;
    PellquinFuzzInput in(data, size);
    const uint8_t setup = in.Byte();
    {
        PellquinFuzzScene scene(setup % 3);
        while (!in.Done())
            scene.Step(in);
    }
    return 0;
}
