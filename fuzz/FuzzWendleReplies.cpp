// Feeds a one-channel USB sensor interface or a USB temperature probe of the
// simulated sensor library with replies of any bytes and length to every
// command its source sends, failing and slow commands, a misreported
// measurement count, a failing record write, an unplugged device and raw
// measurement streams of any values, while the source connects, identifies,
// reads and writes the record, blinks, zeroes, takes live readings and runs
// collections through its collect handler on the simulation's clock.  No
// crash, no hang, no failed assertion, and every reading (a live reading, a
// value the handler hands to the main thread, a cell of the run) is finite
// or NaN.
//
// Input: byte 0 picks the device (bit 0: the probe) and how many sensors
// the source holds (bits 1-2: 0, 1 or 2); byte 1 the interface's sensor by
// auto-ID.  Then steps, each an opcode byte and its operands (cut short at
// the end of the input): see Step below.  The handler's passes come from
// this thread, in the order the worker and the main thread take turns.
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <memory>
#include <vector>

#include "core/app/GApplicationBrain.h"
#include "core/collection/AutoIDValue.h"
#include "core/collection/GCollectionRecord.h"
#include "core/collection/GMBLBrain.h"
#include "core/collection/GMBLCollectHandler.h"
#include "core/data/GColumn.h"
#include "core/data/GDataSet.h"
#include "core/data/GDataWorld.h"
#include "core/devices/GMBLUSBDirectTempSource.h"
#include "core/devices/GMBLWendleSource.h"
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
const char kWendleFuzzPath[] = "/dev/usb/fuzz";
// The commands the sources and their handlers send.
const uint8_t kWendleFuzzCommands[] = {16, 24, 25, 26, 29, 30, 32, 40, 41};
const double kWendleFuzzPeriods[] = {0.005, 0.006, 0.0123, 0.05, 0.1, 0.3, 0.5, 1.0, 2.0};

using WendleFuzzInput = fuzz::ByteReader;

void RequireReading(double value)
{
    if (std::isinf(value))
        std::abort();
}

// One input's world: the device plugged in, a source of its kind with its
// sensors and the latest run's columns, and the run's state.
class WendleFuzzScene
{
public:
    WendleFuzzScene(bool probe, int sensors, int32_t autoID) : fProbe(probe)
    {
        DravioSim_Reset();
        fClock = std::make_unique<DravioTestClock>(5000000);
        fProduct = probe ? 2 : 3;
        DravioSim_PlugDevice(2295, fProduct, kWendleFuzzPath);
        if (!probe)
            DravioSim_SetSensor(2295, fProduct, kWendleFuzzPath, autoID);

        fCoordinator = GetAppBrain()->GetMBLBrain();
        GetAppBrain()->GetDataWorld()->DeleteAllChildren();
        fCoordinator->DeleteAllSensors();
        GCollectionRecord& record = fCoordinator->GetCollectionRecord();
        record.UserCollectMode = kCollectModeTimeBased;
        record.TriggerEnabled = false;
        record.Repeat = false;
        record.SetMaxDuration(1e7);
        fCoordinator->SetRunEndTime(record.MaxDuration);
        GDataSet* latest = fCoordinator->FindOrCreateLatestDataSet();
        GColumn* time = NewColumn(latest, L"Time");
        time->matchTag = L"Time";

        GSourceServer* server = GetAppBrain()->GetSourceServer();
        if (probe)
            fSource = new GMBLUSBDirectTempSource(server);
        else
            fSource = new GMBLWendleSource(server);
        server->AddSource(fSource);

        SensorRecord entry;
        const bool found = probe ? GetSensorRecordByName(L"USB_TMP", &entry)
                                 : FindSensorRecordByAutoID(autoID, false, &entry) ||
                                       GetSensorRecordByName(L"V10", &entry);
        for (int s = 0; found && s < sensors; ++s)
        {
            auto* sensor = new GMBLSensor(entry, fSource->GetID(), 1, entry.GetDefaultCalibration(entry.BaseID));
            fCoordinator->InsertSensor(sensor);
            GColumn* column = NewColumn(latest, L"Sensor " + ConvertLongToString(int32_t(s)));
            column->sensorColumn = true;
            column->sensorInputColumn = true;
            column->SetDataSourceID(fSource->GetID());
            sensor->SetSensorColumnIDs({column->GetID()});
            fSensors.push_back(sensor);
        }
    }
    ~WendleFuzzScene()
    {
        StopRun();
        fCoordinator->DeleteAllSensors();
        GetAppBrain()->GetSourceServer()->DeleteAllSources();
        GetAppBrain()->GetDataWorld()->DeleteAllChildren();
        DeleteAllPendingMessages();
        fClock.reset();
        DravioSim_Reset();
    }

    void Step(WendleFuzzInput& in)
    {
        const uint8_t op = in.Byte();
        switch (op % 12)
        {
        case 0:   // a scripted reply: command, result, length and bytes
        {
            const uint8_t command = Command(in.Byte());
            const uint8_t flags = in.Byte();
            const std::vector<uint8_t> reply = in.Bytes(in.Byte() % 40);
            DravioSim_SetCommandReply(2295, fProduct, kWendleFuzzPath, command, reply.data(),
                                      uint32_t(reply.size()), (flags & 1) != 0 ? -1 : 0);
            break;
        }
        case 1:   // a command (or every command) failing or working again
        {
            const uint8_t which = in.Byte();
            const int32_t command = which == 255 ? -1 : int32_t(Command(which));
            DravioSim_SetCommandFails(2295, fProduct, kWendleFuzzPath, command, in.Byte() & 1);
            break;
        }
        case 2:   // a slow reply
        {
            const uint8_t which = in.Byte();
            const int32_t command = which == 255 ? -1 : int32_t(Command(which));
            DravioSim_SetReplyDelay(2295, fProduct, kWendleFuzzPath, command, uint32_t(in.Byte()) * 20);
            break;
        }
        case 3:   // the library's own measurement count
            DravioSim_SetReportedMeasurementCount(2295, fProduct, kWendleFuzzPath, in.Int32());
            break;
        case 4:   // a raw measurement stream
        {
            std::vector<int32_t> raw(in.Byte());
            for (int32_t& value : raw)
                value = in.Int32();
            DravioSim_QueueMeasurements(2295, fProduct, kWendleFuzzPath, raw.data(), uint32_t(raw.size()));
            break;
        }
        case 5:   // the record, its write failing, delivery stopped
        {
            const uint8_t flags = in.Byte();
            std::vector<uint8_t> record = in.Bytes(in.Byte() % 129);
            record.resize(128);
            DravioSim_SetDDSRecord(2295, fProduct, kWendleFuzzPath, record.data());
            DravioSim_SetRecordWriteFails(2295, fProduct, kWendleFuzzPath, flags & 1);
            DravioSim_SetDeliveryStopped(2295, fProduct, kWendleFuzzPath, (flags >> 1) & 1);
            break;
        }
        case 6:   // unplugged while open (its handle fails from then on), or plugged again
            if (in.Byte() & 1)
                DravioSim_UnplugDevice(2295, fProduct, kWendleFuzzPath);
            else
                DravioSim_PlugDevice(2295, fProduct, kWendleFuzzPath);
            break;
        case 7:   // time passes
            fClock->Advance(uint32_t(in.Byte()) * 10);
            break;
        case 8:
            SourceCall(in.Byte(), in);
            break;
        case 9:   // a run starts or stops
            if (fRunning)
                StopRun();
            else
                StartRun(in.Byte());
            break;
        case 10:   // the worker's passes, then the main thread's take
            Passes(1 + in.Byte() % 16);
            break;
        default:   // the device measures a signal
        {
            const double values[] = {double(int8_t(in.Byte())) / 16.0, double(int8_t(in.Byte())) / 64.0};
            DravioSim_SetSignal(2295, fProduct, kWendleFuzzPath, DRAVIO_SIM_SIGNAL_RAMP, values, 2);
            break;
        }
        }
    }

private:
    static GColumn* NewColumn(GDataSet* latest, const cppstring& name)
    {
        GColumn* column = latest->NewColumn(name);
        column->SetName(name, false);
        column->userCreated = false;
        return column;
    }
    static uint8_t Command(uint8_t which)
    {
        return kWendleFuzzCommands[which % (sizeof kWendleFuzzCommands / sizeof kWendleFuzzCommands[0])];
    }
    // The operations the coordinator, the menus and zeroing ask of a source
    // (those that need the device only while it has one, as the callers do).
    void SourceCall(uint8_t which, WendleFuzzInput& in)
    {
        const bool hasDevice = fSource->GetWendleDevice() != nullptr;
        switch (which % 12)
        {
        case 0:
            if (!fRunning)
            {
                const cppstring path = ConvertUTF8ToWide(kWendleFuzzPath);
                fSource->InitDevice(GPortRef(2, path, path, 2295, int32_t(fProduct)));
            }
            break;
        case 1:
            fSource->MBLTestConnection();
            break;
        case 2:
            if (fSource->GetDeviceID().size() != 12)
                std::abort();
            break;
        case 3:
            if (hasDevice)
            {
                int32_t id = -7;
                fSource->QueryChannelForID(1, &id);
            }
            break;
        case 4:
            if (hasDevice)
            {
                std::vector<AutoIDValue> values;
                fSource->AutoIDAllChannels(&values, false);
                if (values.size() > 1)
                    std::abort();
            }
            break;
        case 5:
            if (hasDevice && !fSensors.empty())
                fSource->SetupSensor(fSensors.front());
            break;
        case 6:
            if (hasDevice && !fRunning)
            {
                double value = 0.0;
                fSource->QueryForLiveData(1, &value);
                RequireReading(value);
            }
            break;
        case 7:
            if (hasDevice)
            {
                uint8_t record[128] = {};
                fSource->MBLReadSensorDDSMemoryBlock(1, record, 5000);
            }
            break;
        case 8:
            if (hasDevice)
            {
                std::vector<uint8_t> record = in.Bytes(128);
                record.resize(128);
                fSource->MBLWriteSensorDDSMemoryBlock(1, record.data(), nullptr, 15000);
            }
            break;
        case 9:
            if (hasDevice && !fRunning)
                fSource->Identify();
            break;
        case 10:
            if (hasDevice && !fRunning)
                fSource->MBLZeroChannel(1);
            break;
        default:
        {
            GCollectionRecord record = fCoordinator->GetCollectionRecord();
            record.UserCollectMode = int32_t(in.Byte() % 6);
            record.SetDeltaT(kWendleFuzzPeriods[in.Byte() % (sizeof kWendleFuzzPeriods / sizeof(double))]);
            const double period = fSource->GetCollectionDeltaT(record);
            if (!(period > 0.0) || !std::isfinite(period))
                std::abort();
            break;
        }
        }
    }

    // The coordinator's start of a run at the period the source makes
    // legal, without the thread.
    void StartRun(uint8_t choice)
    {
        if (fSource->GetWendleDevice() == nullptr)
            return;
        GCollectionRecord& record = fCoordinator->GetCollectionRecord();
        record.UserCollectMode = kCollectModeTimeBased;
        record.SetSampleAtZero(true);
        record.SetDeltaT(kWendleFuzzPeriods[choice % (sizeof kWendleFuzzPeriods / sizeof(double))]);
        record.SetDeltaT(fSource->GetCollectionDeltaT(record));
        if (fSource->GetCollectHandler() == nullptr)
            fSource->MBLCreateCollectHandler();
        GMBLCollectHandler* handler = fSource->GetCollectHandler();
        if (handler == nullptr)
            std::abort();
        for (GColumn* column : RunColumns())
            column->ClearData();
        handler->SetStartTime(0.0);
        handler->SetStartedFlag(false);
        if (fSource->MBLPrepareForStart() != 0)
            return;
        handler->SynchronizedStart();
        fRunning = fSource->MBLStartCollection() == 0;
        fCoordinator->SetCollectingFlag(fRunning);
    }
    void StopRun()
    {
        if (!fRunning)
            return;
        fSource->MBLStopCollection();
        fCoordinator->SetCollectingFlag(false);
        fRunning = false;
    }
    void Passes(int count)
    {
        GMBLCollectHandler* handler = fRunning ? fSource->GetCollectHandler() : nullptr;
        if (handler == nullptr)
            return;
        for (int i = 0; i < count; ++i)
        {
            handler->DoRetrieveData();
            fClock->Advance(10);
        }
        {
            StLockSharedData lock(handler, 1000);
            if (!lock.locked)
                std::abort();
            for (const SharedDataElement& element : handler->SharedData())
                for (double value : element.Values)
                    RequireReading(value);
        }
        fSource->MBLProcessCollectedData();
        for (GColumn* column : RunColumns())
            for (const GCell& cell : column->GetCells())
                RequireReading(cell.value);
    }
    std::vector<GColumn*> RunColumns() const
    {
        std::vector<GColumn*> columns;
        if (GDataSet* latest = fCoordinator->FindOrCreateLatestDataSet())
            for (GStdObject* child : latest->GetChildren())
                if (auto* column = dynamic_cast<GColumn*>(child))
                    columns.push_back(column);
        return columns;
    }

    bool fProbe;
    uint32_t fProduct = 3;
    std::unique_ptr<DravioTestClock> fClock;
    GMBLBrain* fCoordinator = nullptr;
    GMBLWendleBaseSource* fSource = nullptr;
    std::vector<GMBLSensor*> fSensors;
    bool fRunning = false;
};
}   // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    fuzz::Application("wendle");
    static const int32_t initialised = Dravio_Init();
    (void)initialised;
    fuzz::TraceCapture traces;
    WendleFuzzInput in(data, size);
    const uint8_t setup = in.Byte();
    const int32_t autoID = in.Byte();
    {
        WendleFuzzScene scene((setup & 1) != 0, (setup >> 1) % 3, autoID);
        while (!in.Done())
            scene.Step(in);
    }
    return 0;
}
