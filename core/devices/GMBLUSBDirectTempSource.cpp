/*
 * Runs a USB temperature probe as a source with one built-in sensor. InitDevice opens the device,
 * initializes it and starts its measurements; after that a live reading picks up the newest raw
 * value instead of requesting one. Starting live readouts sets a flag, and the next
 * QueryForLiveData takes it and restarts the measurements itself. Port handling and the search for
 * the single sensor come from the base source, while access to the probe's memory goes directly to
 * the device.
 */
#include "core/devices/GMBLUSBDirectTempSource.h"

#include <cmath>

#include "core/app/GApplicationBrain.h"
#include "core/collection/GCollectionRecord.h"
#include "core/collection/GMBLBrain.h"
#include "core/collection/GMBLCollectHandler.h"
#include "core/devices/GUSBDirectTempDevice.h"
#include "core/foundation/GAssert.h"
#include "core/foundation/GStringTable.h"
#include "core/foundation/GTextUtils.h"
#include "core/foundation/GTrace.h"
#include "core/foundation/GUtils.h"
#include "core/objects/GFileIO.h"
#include "core/objects/GStdTypes.h"
#include "core/sensors/GMBLSensor.h"
#include "core/sensors/GMBLSensorMap.h"

namespace
{
const char* const kUSBDirectTempSourceFile = "GMBLUSBDirectTempSource.cpp";

const uint8_t kUSBDirectTempCmdStart = 24;
const uint8_t kUSBDirectTempCmdInitialize = 26;
const int32_t kUSBDirectTempCommandTimeoutMs = 1000;
const int32_t kUSBDirectTempConnectKind = 4;
const double kUSBDirectTempMinimumPeriod = 0.5;
// Together with the next value this limits the wait for a first measurement to about 1.1 s.
const int32_t kUSBDirectTempFirstValueWaits = 11;
const int32_t kUSBDirectTempFirstValueWaitMs = 100;
const wchar_t* const kUSBDirectTempSensorName = L"USB_TMP";
}

GMBLUSBDirectTempSource::GMBLUSBDirectTempSource(GStdObject* parent)
    : GMBLWendleBaseSource(kStdTypeSourceMBLUSBDirectTemp, parent)
{
}

GMBLUSBDirectTempSource::~GMBLUSBDirectTempSource() = default;

void GMBLUSBDirectTempSource::WriteToXMBLStream(std::wostream* stream) { WriteElement(stream, kTagMBLUSBDirectTempSource); }

bool GMBLUSBDirectTempSource::ProcessTag(GFileIO* reader, int tag) { return ProcessTagQuietly(reader, tag); }

int32_t GMBLUSBDirectTempSource::InitDevice(const GPortRef& port)
{
    const int32_t opened = ReplaceDevice(port, [](GMBLWendleBaseSource* owner, const GPortRef& at) -> GWendleBaseDevice* {
        return new GUSBDirectTempDevice(kStdTypeDeviceIOUSBDirectTemp, owner, at);
    });
    // A positive answer means there was no port to open, which is a valid state and reported as 0;
    // a failed open becomes -1.
    if (opened != 0)
        return opened > 0 ? 0 : -1;
    GWendleBaseDevice* device = GetWendleDevice();
    const int32_t initialized = device->SendCmdAndGetResponse(kUSBDirectTempCmdInitialize, nullptr, 0, nullptr,
                                                              nullptr, kUSBDirectTempCommandTimeoutMs, 0);
    if (initialized != 0)
    {
        DeleteDevice();
        return initialized;
    }
    // Cleared between the two commands, before measuring starts, so nothing from the new run can
    // be lost.
    device->ClearIO();
    const int32_t started = device->SendCmdAndGetResponse(kUSBDirectTempCmdStart, nullptr, 0, nullptr, nullptr,
                                                          kUSBDirectTempCommandTimeoutMs, 0);
    // The LED is set before the start result is examined, and its own result is not used: a failed
    // LED command does not fail the connection, but a failed start deletes the device.
    SetLEDSetting(kLEDConnected);
    if (started != 0)
    {
        DeleteDevice();
        return started;
    }
    return 0;
}

void GMBLUSBDirectTempSource::MBLStartLiveReadouts()
{
    // Set before the base class starts the readouts; set afterwards, it could be missed by the
    // first reading on the live-readout thread.
    fRestartPending = true;
    GMBLSource::MBLStartLiveReadouts();
}

void GMBLUSBDirectTempSource::MBLStopLiveReadouts()
{
    GMBLCollectHandler* handler = GetCollectHandler();
    if (handler != nullptr && handler->AreLiveReadoutsOn())
    {
        // The readouts end first, then the device is told to stop. A failed stop is only traced,
        // so the caller is not held up by it.
        GMBLSource::MBLStopLiveReadouts();
        if (GetPortType() != -1 && !StopMeasurements())
            Trace(L"Can't stop and clear on " + GetSourceDescription(false), kUSBDirectTempSourceFile,
                  "MBLStopLiveReadouts", __LINE__);
    }
    else
        GMBLSource::MBLStopLiveReadouts();
    // A restart that no reading has picked up is cancelled, so it cannot carry over into a later
    // session.
    fRestartPending = false;
}

int32_t GMBLUSBDirectTempSource::MBLGetChannelType(int32_t) { return 2; }

double GMBLUSBDirectTempSource::GetMinimumSamplePeriod() { return kUSBDirectTempMinimumPeriod; }

int32_t GMBLUSBDirectTempSource::GetSynchronizationDelay()
{
    return int32_t(std::trunc(GetNumberByKey(L"IDSX_SYNCHRONIZATION_ZUV_TEMP", 0.0)));
}

int32_t GMBLUSBDirectTempSource::QueryForLiveData(int32_t, double* value)
{
    if (!OSAssert(value != nullptr, kUSBDirectTempSourceFile, "QueryForLiveData", __LINE__))
        return 0;
    *value = std::nan("");
    GWendleBaseDevice* device = GetWendleDevice();
    if (!OSAssert(device != nullptr, kUSBDirectTempSourceFile, "QueryForLiveData", __LINE__))
        return 1;
    // Exchange reads and clears the flag in one step, so each start of live readouts leads to one
    // restart.
    if (fRestartPending.exchange(false))
    {
        // Start is sent only after a successful stop. Otherwise the reading goes on with whatever
        // the device delivers.
        if (StopMeasurements())
            device->SendCmdAndGetResponse(kUSBDirectTempCmdStart, nullptr, 0, nullptr, nullptr,
                                          kUSBDirectTempCommandTimeoutMs, 0);
        // A raw value of 0 is taken as nothing yet. A genuine 0 merely uses up the wait, since
        // HasReadMeasurement makes the final decision below.
        for (int32_t waits = 0; waits < kUSBDirectTempFirstValueWaits && device->GetLatestRawMeasurement() == 0;
             ++waits)
            OSSleepMilliseconds(kUSBDirectTempFirstValueWaitMs);
    }
    GMBLSensor* sensor = GetLiveReadingSensor(kUSBDirectTempSourceFile);
    if (sensor == nullptr)
        return 1;
    const int32_t raw = device->GetLatestRawMeasurement();
    // A probe that never delivered a value has nothing to show (0 would
    // read as 2.5 V).
    if (device->HasReadMeasurement())
        *value = device->ConvertToVoltage(raw, sensor->GetSensorType(), true);
    return 1;
}

int32_t GMBLUSBDirectTempSource::QueryChannelForID(int32_t, int32_t* sensorID)
{
    SensorRecord record;
    const bool found = GetSensorRecordByName(GetBuiltInSensorName(), &record);
    if (!OSAssert(sensorID != nullptr, kUSBDirectTempSourceFile, "QueryChannelForID", __LINE__))
        return 0;
    *sensorID = found ? record.BaseID : 0;
    return found ? 1 : 0;
}

cppstring GMBLUSBDirectTempSource::GetBuiltInSensorName() { return kUSBDirectTempSensorName; }

double GMBLUSBDirectTempSource::GetCollectionDeltaT(const GCollectionRecord& record)
{
    if (record.UserCollectMode == kCollectModeEventsWithEntry || record.UserCollectMode == kCollectModeSelectedEvents)
    {
        // The event period is stored as text; if it does not convert to a finite number, 0.1 is
        // used. Other modes take the legal period for the record.
        const double events = ConvertStringToReal(GetStringByKey(L"IDSX_WENDLE_EVENTS_PERIOD"));
        return std::isfinite(events) ? events : 0.1;
    }
    return GetLegalSamplePeriod(record);
}

int32_t GMBLUSBDirectTempSource::MBLReadSensorDDSMemory(void* buffer, uint32_t address, uint32_t length, int32_t,
                                                        int32_t)
{
    auto* device = dynamic_cast<GUSBDirectTempDevice*>(GetDevice());
    if (!OSAssert(device != nullptr, kUSBDirectTempSourceFile, "MBLReadSensorDDSMemory", __LINE__))
        return -1;
    // The timeout argument is not passed on for reads, whereas the write below hands its own to
    // the device.
    return device->ReadNonVolatileMemory(1, buffer, address, length);
}

int32_t GMBLUSBDirectTempSource::MBLWriteSensorDDSMemory(const void* buffer, uint32_t address, uint32_t length,
                                                         int32_t timeoutMs, int32_t)
{
    auto* device = dynamic_cast<GUSBDirectTempDevice*>(GetDevice());
    if (!OSAssert(device != nullptr, kUSBDirectTempSourceFile, "MBLWriteSensorDDSMemory", __LINE__))
        return -1;
    return device->WriteNonVolatileMemory(1, buffer, address, length, timeoutMs);
}

void GMBLUSBDirectTempSource::GetUnusedPorts(bool wantNames, std::vector<cppstring>* texts, std::vector<int32_t>* kinds)
{
    ListUnusedPorts(GUSBDirectTempDevice::kVendorID, GUSBDirectTempDevice::kProductID, L"IDSX_CONNECT_USBDIRECTTEMP", kUSBDirectTempConnectKind, wantNames, texts, kinds);
}
