/*
 * Runs a distance detector through short binary commands, both for live readings and for runs the
 * detector logs on its own. InitDevice opens the device and puts it in normal mode; the other
 * methods fetch it from the base class and talk to it through the helper functions at the top. For
 * a remote run, IsRemoteSetupOK checks the collection settings, DoRemoteSetup starts the logging,
 * CheckRemoteDataAvailable and DoRetrieveRemoteData find and read the stored points, and
 * ClearRemoteData erases them and returns to normal mode. fLoggingOnItsOwn is set while such a run
 * is under way, so that StopMeasurements leaves the detector alone.
 */
#include "core/devices/GMBLPellquinSource.h"

#include <algorithm>
#include <cmath>
#include <mutex>

#include "core/app/GApplicationBrain.h"
#include "core/collection/GCollectionRecord.h"
#include "core/collection/GMBLBrain.h"
#include "core/collection/GMBLCollectHandlerPellquin.h"
#include "core/collection/RemoteColumnInfo.h"
#include "core/devices/GPellquinDevice.h"
#include "core/dialogs/GDialogs.h"
#include "core/dialogs/GMessageBox.h"
#include "core/foundation/GAssert.h"
#include "core/foundation/GStringTable.h"
#include "core/foundation/GTextUtils.h"
#include "core/foundation/GTrace.h"
#include "core/foundation/GUtils.h"
#include "core/objects/GFileIO.h"
#include "core/objects/GStdTypes.h"
#include "core/sensors/GMBLSensor.h"
#include "core/sensors/GMBLSensorMap.h"
#include "core/sensors/SensorRecord.h"

namespace
{
const int32_t kPellquinTimeDecimalPlaces = 2;
const char* const kPellquinSourceFile = "GMBLPellquinSource.cpp";

const uint8_t kPellquinCmdGetStatus = 16;
const uint8_t kPellquinCmdStart = 24;
const uint8_t kPellquinCmdStop = 25;
const uint8_t kPellquinCmdInitialize = 26;
const uint8_t kPellquinCmdMeasurementStatus = 48;
const uint8_t kPellquinCmdMeasurements = 49;
const int32_t kPellquinCommandTimeoutMs = 1000;
const int32_t kPellquinLiveMeasurementsTimeoutMs = 2000;
const int32_t kPellquinRetrieveTimeoutMs = 6000;
const int32_t kPellquinStatusReplySize = 5;
const int32_t kPellquinMeasurementStatusReplySize = 6;
const uint8_t kPellquinModeNormal = 2;
const uint8_t kPellquinModeRemote = 1;
const uint8_t kPellquinStartLive = 0;
const uint8_t kPellquinStartRemote = 1;
// Tested in the flags of the measurement status: when set, the stored count is disregarded.
const uint8_t kPellquinStatusNoData = 0x10;
// Covers two bits of the status byte; either of them, 0x04 or 0x08, is enough to refuse a remote
// setup.
const uint8_t kPellquinStatusLowBattery = 0x0C;
const int32_t kPellquinConnectKind = 5;
// In seconds, 25 readings a second; stands in while no device is open to give its own limit.
const double kPellquinMinimumPeriod = 0.04;
// Together with the 10 ms step this allows 100 polls, at 0, 10 and so on up to 990.
const int32_t kPellquinLivePollLimitMs = 999;
const int32_t kPellquinLivePollStepMs = 10;
const int32_t kPellquinRetrieveOperationType = 6;
// Just above zero: a distance of zero, a negative one or NaN falls below it and ends a retrieved
// run.
const double kPellquinSmallestDistance = 1.1e-99;
// The key under which the sensor map is searched for the built-in sensor's ID, column names and
// calibrations.
const wchar_t* const kPellquinSensorName = L"USB_MD";

// The measurement status: false when the command failed.
struct PellquinMeasurementStatus
{
    uint8_t flags = 0;
    int32_t count = 0;
    // Should equal the first byte of a measurements reply; a difference means the stored data
    // changed between the two commands.
    uint8_t signature = 0;
};

// On failure the caller's status is left as it was.
bool PellquinReadMeasurementStatus(GWendleBaseDevice* device, PellquinMeasurementStatus* status)
{
    uint8_t reply[kPellquinMeasurementStatusReplySize] = {};
    int32_t length = kPellquinMeasurementStatusReplySize;
    if (device->SendCmdAndGetResponse(kPellquinCmdMeasurementStatus, nullptr, 0, reply, &length,
                                      kPellquinCommandTimeoutMs, 0) != 0)
        return false;
    status->flags = reply[0];
    // Low byte first: 0x2C and 0x01 give 300. Two bytes keep the count within 0 to 65535, so it is
    // never negative.
    status->count = int32_t(reply[2]) | (int32_t(reply[3]) << 8);
    status->signature = reply[4];
    return true;
}

int32_t PellquinRawAt(const uint8_t* reply, int32_t index)
{
    // The first byte of the reply is the signature, and the points follow at four bytes each:
    // point 2 starts at offset 9.
    const uint8_t* at = reply + 1 + 4 * index;
    // Put together as unsigned and then converted, so the top byte can carry the sign: four bytes
    // of 0xFF give -1.
    return int32_t(uint32_t(at[0]) | (uint32_t(at[1]) << 8) | (uint32_t(at[2]) << 16) | (uint32_t(at[3]) << 24));
}

// Asks for count points into reply (kMeasurementsReplySize bytes); 0 with
// the reply complete, else the failure (a short or long reply: -1), traced.
int32_t PellquinReadMeasurements(GWendleBaseDevice* device, int32_t count, uint8_t* reply, int32_t timeoutMs)
{
    // Refused before anything is sent, as the caller's reply buffer has a fixed size.
    if (count > GMBLPellquinSource::kLargestRemotePointCount)
    {
        Trace(L"Pellquin WENDLE_CMD_ID_GET_MEASUREMENT_STATUS ERROR: " + ConvertLongToString(count) +
                  L" points are more than " + ConvertLongToString(GMBLPellquinSource::kLargestRemotePointCount) + L".",
              kPellquinSourceFile, "ReadMeasurements", __LINE__);
        return -1;
    }
    // The count goes out low byte first: 300 is sent as 0x2C, 0x01.
    const uint8_t parameters[6] = {0, 0, uint8_t(count & 0xFF), uint8_t((count >> 8) & 0xFF), 0, 0};
    // Goes in as the room in the buffer and comes back as the number of bytes received.
    int32_t length = GMBLPellquinSource::kMeasurementsReplySize;
    const int32_t result = device->SendCmdAndGetResponse(kPellquinCmdMeasurements, parameters, 6, reply, &length,
                                                         timeoutMs, 0);
    if (result != 0)
    {
        Trace(L"WENDLE_CMD_ID_GET_MEASUREMENTS sent to Pellquin failed.", kPellquinSourceFile, "ReadMeasurements",
              __LINE__);
        return result;
    }
    // Four bytes a point and one for the signature: 300 points make 1201 bytes. A different length
    // would leave points missing or misplaced, so the whole reply is refused.
    const int32_t expected = 4 * count + 1;
    if (length != expected)
    {
        Trace(L"Pellquin WENDLE_CMD_ID_GET_MEASUREMENTS ERROR: expected " + ConvertLongToString(expected) + L" got " +
                  ConvertLongToString(length) + L" bytes.",
              kPellquinSourceFile, "ReadMeasurements", __LINE__);
        return -1;
    }
    return 0;
}

// The count travels in two bytes, so callers must keep it at 65535 or less; 65536 would go out as
// 0.
int32_t PellquinSendStart(GWendleBaseDevice* device, uint8_t mode, uint32_t count)
{
    const uint8_t parameters[6] = {mode, uint8_t(count & 0xFF), uint8_t((count >> 8) & 0xFF), 0, 0, 0};
    return device->SendCmdAndGetResponse(kPellquinCmdStart, parameters, 6, nullptr, nullptr,
                                         kPellquinCommandTimeoutMs, 0);
}

// InitDevice passes normal mode without erasing, DoRemoteSetup remote mode without erasing, and
// ClearRemoteData normal mode with erasing. Stored points are thus given up explicitly in the last
// case alone.
int32_t PellquinSendInitialize(GWendleBaseDevice* device, uint8_t mode, uint8_t erase)
{
    const uint8_t parameters[2] = {mode, erase};
    return device->SendCmdAndGetResponse(kPellquinCmdInitialize, parameters, 2, nullptr, nullptr,
                                         kPellquinCommandTimeoutMs, 0);
}

// Without a coordinator the result is a default record, so callers need no null test.
GCollectionRecord PellquinCollectionRecord()
{
    GMBLBrain* coordinator = GetMBLBrain(false);
    return coordinator != nullptr ? coordinator->GetCollectionRecord() : GCollectionRecord();
}

// Both event modes count; GetCollectionDeltaT and the remote description treat them apart from
// timed collection.
bool PellquinIsEventMode(const GCollectionRecord& record)
{
    return record.UserCollectMode == kCollectModeEventsWithEntry ||
           record.UserCollectMode == kCollectModeSelectedEvents;
}
}

GMBLPellquinSource::GMBLPellquinSource(GStdObject* parent) : GMBLWendleBaseSource(kStdTypeSourceMBLPellquin, parent) {}

GMBLPellquinSource::~GMBLPellquinSource() = default;

void GMBLPellquinSource::WriteToXMBLStream(std::wostream* stream) { WriteElement(stream, kTagMBLPellquinSource); }

bool GMBLPellquinSource::ProcessTag(GFileIO* reader, int tag) { return ProcessTagQuietly(reader, tag); }

int32_t GMBLPellquinSource::InitDevice(const GPortRef& port)
{
    // A newly opened device is not one this object has set logging.
    fLoggingOnItsOwn = false;
    // A port without a display name connects nothing, as no port does.
    if (port.portType != -1 && port.displayName.empty())
    {
        // The port is remembered even though no device is made for it.
        SetPortRef(port);
        DeleteDevice();
        return 0;
    }
    // The base class replaces the device and calls this function to make the one that fits this
    // source.
    const int32_t opened = ReplaceDevice(port, [](GMBLWendleBaseSource* owner, const GPortRef& at) -> GWendleBaseDevice* {
        return new GPellquinDevice(kStdTypeDeviceIOPellquin, owner, at);
    });
    // Only 0 goes on to the initialize command. A positive result ends here as success, a negative
    // one as -1.
    if (opened != 0)
        return opened > 0 ? 0 : -1;
    GWendleBaseDevice* device = GetWendleDevice();
    // A device that does not accept this command is deleted again, so that later calls do not find
    // one that was never initialized.
    const int32_t result = PellquinSendInitialize(device, kPellquinModeNormal, 0);
    if (result != 0)
    {
        DeleteDevice();
        return result;
    }
    SetLEDSetting(kLEDConnected);
    return 0;
}

void GMBLPellquinSource::MBLCreateCollectHandler()
{
    // Collection and live readouts end before the handler is exchanged, so neither runs while the
    // source has none.
    MBLStopCollection();
    MBLStopLiveReadouts();
    SetCollectHandler(nullptr);
    SetCollectHandler(new GMBLCollectHandlerPellquin(this));
    OSAssert(GetCollectHandler() != nullptr, kPellquinSourceFile, "MBLCreateCollectHandler", __LINE__);
}

double GMBLPellquinSource::GetMinimumSamplePeriod()
{
    GWendleBaseDevice* device = GetWendleDevice();
    return device != nullptr ? device->GetMinimumMeasurementPeriod(0) : kPellquinMinimumPeriod;
}

int32_t GMBLPellquinSource::GetSynchronizationDelay()
{
    // The table's number, or 180 without one, with its fraction cut off: 180.9 gives 180.
    return int32_t(std::trunc(GetNumberByKey(L"IDSX_SYNCHRONIZATION_ZUV_MOTION", 180.0)));
}

// Takes one live reading as the mean of a short burst: stop, set the period, start, poll until
// enough points have come, stop again. The channel is ignored. A result of 1 means that the
// commands went through, not that a value came, so callers must also expect NaN.
int32_t GMBLPellquinSource::QueryForLiveData(int32_t, double* value)
{
    if (!OSAssert(value != nullptr, kPellquinSourceFile, "QueryForLiveData", __LINE__))
        return 0;
    *value = std::nan("");
    GWendleBaseDevice* device = GetWendleDevice();
    if (!OSAssert(device != nullptr, kPellquinSourceFile, "QueryForLiveData", __LINE__))
        return 0;
    GMBLSensor* sensor = GetLiveReadingSensor(kPellquinSourceFile);
    // Without a sensor there is no operation type to convert with; the reading counts as done,
    // with NaN as its value.
    if (sensor == nullptr)
        return 1;
    const int32_t operationType = sensor->GetSensorType();

    // Shared by all sources and read once in the life of the program, so later changes to these
    // settings are not seen. The once flag also keeps two threads from filling them at the same
    // time.
    static std::once_flag settingsRead;
    static int32_t wanted = 10;
    static double period = 0.02;
    std::call_once(settingsRead, [] {
        const double count = std::trunc(GetNumberByKey(L"IDSX_PELLQUIN_LIVEREADOUTS_NUM_POINTS", 10.0));
        // The start command has two bytes for the count. Anything outside 1 to 65535, such as
        // 70000, becomes 0, which skips the polling and leaves the value NaN.
        wanted = count > 0.0 && count <= 65535.0 ? int32_t(count) : 0;
        period = GetNumberByKey(L"IDSX_PELLQUIN_LIVEREADOUTS_PERIOD", 0.02);
    });

    std::vector<int32_t> values;
    // Ends any measurement still running before the period is changed and a new burst begins.
    int32_t result = device->SendCmdAndGetResponse(kPellquinCmdStop, nullptr, 0, nullptr, nullptr,
                                                   kPellquinCommandTimeoutMs, 0);
    if (result == 0)
        result = device->SetMeasurementPeriod(period, 0, kPellquinCommandTimeoutMs);
    if (result == 0)
    {
        device->ClearIO();
        result = PellquinSendStart(device, kPellquinStartLive, uint32_t(wanted));
        // Sized for the largest reply once, outside the loop, and used again by every poll.
        std::vector<uint8_t> reply(static_cast<size_t>(kMeasurementsReplySize));
        // The elapsed time adds up the sleeps alone; the time spent in the commands comes on top
        // of it.
        for (int32_t elapsed = 0; result == 0 && int32_t(values.size()) < wanted && elapsed <= kPellquinLivePollLimitMs;
             elapsed += kPellquinLivePollStepMs)
        {
            PellquinMeasurementStatus status;
            result = PellquinReadMeasurementStatus(device, &status) ? 0 : -1;
            if (result == 0 && status.count > 0)
            {
                // Takes all points reported, so the burst may end with more than were asked for:
                // with 10 wanted, three polls of 4 give 12, and the mean covers all 12.
                result = PellquinReadMeasurements(device, status.count, reply.data(),
                                                  kPellquinLiveMeasurementsTimeoutMs);
                if (result == 0)
                {
                    device->SetLatestMeasurementTime(OSGetMilliseconds());
                    for (int32_t i = 0; i < status.count; ++i)
                        values.push_back(PellquinRawAt(reply.data(), i));
                }
            }
            // Leaves before the sleep, so a failed command ends the reading without a further
            // wait.
            if (result != 0)
                break;
            OSSleepMilliseconds(kPellquinLivePollStepMs);
        }
        if (result == 0)
            result = device->SendCmdAndGetResponse(kPellquinCmdStop, nullptr, 0, nullptr, nullptr,
                                                   kPellquinCommandTimeoutMs, 0);
    }
    // Too few points leave NaN rather than a mean of a partial burst. The result of the last stop
    // command does not matter here: it decides the return value, not the reading.
    if (!values.empty() && int32_t(values.size()) >= wanted)
    {
        // The sum of many 32-bit raw values can exceed 32 bits, so it is kept in floating point
        // until the division.
        long double sum = 0.0L;
        for (int32_t raw : values)
            sum += raw;
        // The raw mean is cut to a whole number, as the conversion takes an integer: 1001 and 1002
        // average 1001.5 and give 1001.
        const int32_t mean = int32_t(std::trunc(sum / (long double)values.size()));
        *value = device->ConvertToVoltage(mean, operationType, true);
    }
    return result == 0 ? 1 : 0;
}

// The detector is not asked: its sensor is built in, so the ID comes from the sensor map by name.
// When the name is not found, the ID is 0 and so is the result.
int32_t GMBLPellquinSource::QueryChannelForID(int32_t, int32_t* sensorID)
{
    SensorRecord record;
    const bool found = GetSensorRecordByName(GetBuiltInSensorName(), &record);
    if (!OSAssert(sensorID != nullptr, kPellquinSourceFile, "QueryChannelForID", __LINE__))
        return 0;
    *sensorID = found ? record.BaseID : 0;
    return found ? 1 : 0;
}

cppstring GMBLPellquinSource::GetBuiltInSensorName() { return kPellquinSensorName; }

bool GMBLPellquinSource::SupportsRemoteCollection() { return true; }

bool GMBLPellquinSource::IsRemoteSetupOK()
{
    // A running collection holds the detector: it cannot be asked or set up.
    if (IsCollecting())
    {
        MessageBox(GetStringByKey(L"IDSX_REMOTE_SETUP_ERROR"));
        return false;
    }
    // The collection settings are tested before the device is asked anything, so an unsuitable
    // setup is reported without any traffic.
    const GCollectionRecord record = PellquinCollectionRecord();
    if (record.UserCollectMode != kCollectModeTimeBased)
    {
        MessageBox(GetStringByKey(L"IDSX_COLLECT_NOT_TIME_BASED"));
        return false;
    }
    // Points closer together than the detector's smallest logging period are refused.
    if (record.DeltaT < kSmallestRemotePeriod)
    {
        MessageBox(GetStringByKey(L"IDSX_PELLQUIN_REMOTE_TOO_FAST"));
        return false;
    }
    // The same limit applies in PellquinReadMeasurements, so a longer run could not be read back
    // later.
    if (record.NumSamples > uint32_t(kLargestRemotePointCount))
    {
        // Fills two placeholders in turn, first the requested number of points and then the
        // largest allowed.
        cppstring text = ReplaceAll(GetStringByKey(L"IDSX_TOO_MANY_REMOTE_POINTS_PELLQUIN"),
                                    GetStringByKey(L"IDSX_TOO_MANY_REMOTE_POINTS_TOTAL"),
                                    ConvertUnsignedLongToString(record.NumSamples));
        text = ReplaceAll(text, GetStringByKey(L"IDSX_TOO_MANY_REMOTE_POINTS_MAX"),
                          ConvertLongToString(kLargestRemotePointCount));
        MessageBox(text);
        return false;
    }
    GWendleBaseDevice* device = GetWendleDevice();
    if (!OSAssert(device != nullptr, kPellquinSourceFile, "IsRemoteSetupOK", __LINE__))
        return false;
    uint8_t reply[kPellquinStatusReplySize] = {};
    int32_t length = kPellquinStatusReplySize;
    // A failed command refuses the setup without a message from here.
    if (device->SendCmdAndGetResponse(kPellquinCmdGetStatus, nullptr, 0, reply, &length, kPellquinCommandTimeoutMs,
                                      0) != 0)
        return false;
    if ((reply[0] & kPellquinStatusLowBattery) != 0)
    {
        MessageBox(GetStringByKey(L"IDSX_PUT_BATTERIES_IN_PELLQUIN_BEFORE_REMOTE_DATA_COLLECTION"));
        return false;
    }
    // A notice, not a refusal: the setup goes on, and DoRemoteSetup sends no trigger settings to
    // the detector.
    if (record.TriggerEnabled)
        MessageBox(GetStringByKey(L"IDSX_CANT_DO_REMOTE_TRIGGER"));
    return true;
}

bool GMBLPellquinSource::RunRemoteSetupDialog() { return OSPellquinRemoteSetupDialog(this); }

// Switches the detector to remote mode, sets the period and starts the logging, in that order.
// True means that the detector now logs by itself.
bool GMBLPellquinSource::DoRemoteSetup()
{
    if (AreLiveReadoutsRunning() || IsCollecting())
        return false;
    GWendleBaseDevice* device = GetWendleDevice();
    if (!OSAssert(device != nullptr, kPellquinSourceFile, "DoRemoteSetup", __LINE__))
        return false;
    const GCollectionRecord record = PellquinCollectionRecord();
    // Cleared first, so that a failure in any step below leaves it false.
    fLoggingOnItsOwn = false;
    if (PellquinSendInitialize(device, kPellquinModeRemote, 0) != 0)
        return false;
    if (device->SetMeasurementPeriod(record.DeltaT, 0, kPellquinCommandTimeoutMs) != 0)
        return false;
    // The mask fits the count to the two bytes of the start command. IsRemoteSetupOK has to limit
    // the number beforehand: 70000 would become 4464.
    fLoggingOnItsOwn = PellquinSendStart(device, kPellquinStartRemote, record.NumSamples & 0xFFFF) == 0;
    return fLoggingOnItsOwn;
}

// Appends one run at most. When the detector holds no points, the run still gets its columns but
// no values. The error text is set when the period or the points cannot be read; other early
// returns leave it alone.
void GMBLPellquinSource::DoRetrieveRemoteData(std::vector<RemoteRunData>* runs, cppstring* errorText)
{
    GWendleBaseDevice* device = GetWendleDevice();
    if (!OSAssert(runs != nullptr && device != nullptr, kPellquinSourceFile, "DoRetrieveRemoteData", __LINE__))
        return;
    // Tested below by negated comparisons, so that NaN is refused along with zero, negative and
    // too long periods.
    const double period = device->GetMeasurementPeriod(0, kPellquinCommandTimeoutMs);
    PellquinMeasurementStatus status;
    if (!PellquinReadMeasurementStatus(device, &status))
        return;

    RemoteRunData run;
    if (status.count > 0 && (status.flags & kPellquinStatusNoData) == 0)
    {
        // Without the period the points have no times: the run stays on the
        // detector.
        if (!(period > 0.0) || !(period <= device->GetMaximumMeasurementPeriod(0)))
        {
            Trace(L"Pellquin measurement period could not be read for the stored run.", kPellquinSourceFile,
                  "DoRetrieveRemoteData", __LINE__);
            if (errorText != nullptr)
                *errorText = GetStringByKey(L"IDSX_NO_ACTIVE_DATA");
            return;
        }
        std::vector<uint8_t> reply(static_cast<size_t>(kMeasurementsReplySize));
        if (PellquinReadMeasurements(device, status.count, reply.data(), kPellquinRetrieveTimeoutMs) != 0)
        {
            if (errorText != nullptr)
                *errorText = GetStringByKey(L"IDSX_NO_ACTIVE_DATA");
            return;
        }
        // A mismatch is traced and the points are still used.
        if (reply[0] != status.signature)
            Trace(L"Pellquin data signature mismatch: user playing with trigger button?", kPellquinSourceFile,
                  "DoRetrieveRemoteData", __LINE__);
        std::vector<double> times;
        std::vector<double> distances;
        for (int32_t i = 0; i < status.count; ++i)
        {
            const double distance =
                device->ConvertToVoltage(PellquinRawAt(reply.data(), i), kPellquinRetrieveOperationType, true);
            // The run ends at the first point without a valid distance, and later points are
            // dropped even if valid: 1.2, 1.3, 0, 1.4 keeps two. Times and distances therefore
            // stay equally long.
            if (!(distance >= kPellquinSmallestDistance))
                break;
            distances.push_back(distance);
            // Times count from 0 by index: with a period of 0.05 s, point 3 lies at 0.15 s. The
            // index stays below 65536, so the cast changes nothing.
            times.push_back(double(uint16_t(i)) * period);
        }
        // The values go in the order of the columns below, time and then distance; calculated
        // columns have an equation instead of values.
        run.values.push_back(std::move(times));
        run.values.push_back(std::move(distances));
    }

    RemoteColumnInfo time;
    time.name = GetStringByKey(L"IDSX_TIME_COLUMN_NAME");
    time.shortName = GetStringByKey(L"IDSX_TIME_COLUMN_SHORTNAME");
    time.units = GetStringByKey(L"IDSX_TIME_COLUMN_UNITS");
    time.isTime = true;
    time.isIndependent = true;
    // Shown as the collected runs show them, not with no significant figure.
    time.precisionDecimal = true;
    time.automaticDecimal = true;
    time.precision = kPellquinTimeDecimalPlaces;
    run.columns.push_back(time);

    SensorRecord sensor;
    const bool haveSensor = GetSensorRecordByName(GetBuiltInSensorName(), &sensor);
    if (!OSAssert(haveSensor, kPellquinSourceFile, "DoRetrieveRemoteData", __LINE__))
        return;
    const cppstring meters = GetStringByKey(L"IDSX_SENSORMAP_UNITS_METERS");
    CalibrationRecord calibration;
    // The distances are in meters, so the calibration with these units supplies the names and
    // decimal places. Without it the method returns before the run is appended.
    const bool haveCalibration = GetCalibrationRecordByPrettyUnits(sensor, &calibration, meters, 0, -1);
    if (!OSAssert(haveCalibration, kPellquinSourceFile, "DoRetrieveRemoteData", __LINE__))
        return;
    RemoteColumnInfo distance;
    // A name the calibration leaves empty is taken from the sensor.
    distance.name = calibration.ColumnName.empty() ? sensor.ColumnName : calibration.ColumnName;
    distance.shortName = calibration.ShortColumnName.empty() ? sensor.ShortColumnName : calibration.ShortColumnName;
    distance.units = meters;
    distance.isDependent = true;
    distance.precisionDecimal = true;
    distance.precision = calibration.NumPlaces;
    run.columns.push_back(distance);

    const cppstring timeUnitsPlaceholder = GetStringByKey(L"IDSX_T_UNITS_SUB");
    const cppstring seconds = GetStringByKey(L"IDSX_SECONDS_ABBREVIATION");
    // Each calculated column is given the names of those before it, so an equation can refer to
    // earlier columns but not to itself or later ones.
    std::vector<cppstring> namesSoFar;
    for (const CalcColumnRecord& entry : calibration.CalcColumns)
    {
        RemoteColumnInfo calculated;
        calculated.name = entry.Name;
        calculated.shortName = entry.ShortName;
        // The placeholder stands for the time unit: if the table's abbreviation is s, meters per
        // placeholder reads m/s.
        calculated.units = ReplaceAll(entry.Units, timeUnitsPlaceholder, seconds);
        calculated.isDependent = true;
        calculated.precisionDecimal = true;
        calculated.precision = entry.DecimalPlaces;
        calculated.isCalculated = true;
        if (GMBLBrain* coordinator = GetMBLBrain(false))
            calculated.equation = coordinator->MakeCalcColumnEquation(entry.Equation, distance.name, calculated.units,
                                                                      time.name, namesSoFar, GetID(), 1);
        // Added after the equation is made, which keeps a column's own name out of its list.
        namesSoFar.push_back(calculated.name);
        run.columns.push_back(calculated);
    }

    run.comment = GetSourceDescription(false);
    // Comes last, so that no early return leaves a half-described run with the caller.
    runs->push_back(std::move(run));
}

void GMBLPellquinSource::ClearRemoteData()
{
    GWendleBaseDevice* device = GetWendleDevice();
    if (!OSAssert(device != nullptr, kPellquinSourceFile, "ClearRemoteData", __LINE__))
        return;
    // The erase flag discards the stored run, and normal mode makes the detector ready for live
    // readings again.
    PellquinSendInitialize(device, kPellquinModeNormal, 1);
    fLoggingOnItsOwn = false;
    SetLEDSetting(kLEDConnected);
}

bool GMBLPellquinSource::StopMeasurements()
{
    // While the detector logs on its own, this reports success without calling the base class, so
    // no stop goes out from there and the remote run continues.
    return fLoggingOnItsOwn || GMBLWendleBaseSource::StopMeasurements();
}

bool GMBLPellquinSource::KeepsRemoteDataAfterRetrieval() { return false; }

int32_t GMBLPellquinSource::GetRemoteDataMode() { return 0; }

void GMBLPellquinSource::CheckRemoteDataAvailable()
{
    GWendleBaseDevice* device = GetWendleDevice();
    if (!OSAssert(device != nullptr, kPellquinSourceFile, "CheckRemoteDataAvailable", __LINE__))
        return;
    PellquinMeasurementStatus status;
    if (!PellquinReadMeasurementStatus(device, &status))
    {
        // remoteDataChecked is not set on this path, which tells a failed query from a detector
        // that answered and holds nothing.
        remoteDataAvailable = false;
        return;
    }
    remoteDataChecked = true;
    if (status.count <= 0 || (status.flags & kPellquinStatusNoData) != 0)
    {
        remoteDataAvailable = false;
        return;
    }
    int32_t liveCount = ConvertStringToInt(GetStringByKey(L"IDSX_PELLQUIN_LIVEREADOUTS_NUM_POINTS"));
    if (liveCount == 0)
        liveCount = 30;
    const double livePeriod = ConvertStringToReal(GetStringByKey(L"IDSX_PELLQUIN_LIVEREADOUTS_PERIOD"));
    const int32_t livePeriodMs = std::isfinite(livePeriod) ? int32_t(std::trunc(livePeriod * 1000.0)) : 20;
    const double devicePeriod = device->GetMeasurementPeriod(0, kPellquinCommandTimeoutMs);
    // The small addition keeps a product just under a whole number from being cut down: 19.9999999
    // gives 20, not 19. A period that is not finite becomes -1, which matches no live period of
    // zero or more, so the points count as a logged run.
    const int32_t devicePeriodMs = std::isfinite(devicePeriod) ? int32_t(std::trunc(devicePeriod * 1000.0 + 1e-6)) : -1;
    // What the last live reading left is no logged run.
    remoteDataAvailable = !(status.count == liveCount && devicePeriodMs == livePeriodMs);
}

double GMBLPellquinSource::GetCollectionDeltaT(const GCollectionRecord& record)
{
    // Event modes have no period of their own to follow, so the table's value is used, or 0.1 s if
    // that is not finite.
    if (PellquinIsEventMode(record))
    {
        const double events = ConvertStringToReal(GetStringByKey(L"IDSX_PELLQUIN_EVENTS_PERIOD"));
        return std::isfinite(events) ? events : 0.1;
    }
    const double slow = ConvertStringToReal(GetStringByKey(L"IDSX_SLOW_COLLECTION_PERIOD"));
    // Fast collections take the nearest period the device can keep. Periods at or above the slow
    // limit, and those asked for without a device, are returned unchanged.
    if (record.DeltaT < slow)
        if (GWendleBaseDevice* device = GetWendleDevice())
            return device->CalculateNearestLegalMeasurementPeriod(GetLegalSamplePeriod(record), 0);
    return record.DeltaT;
}

int32_t GMBLPellquinSource::MBLReadSensorDDSMemory(void* buffer, uint32_t address, uint32_t length,
                                                   int32_t timeoutMs, int32_t flag)
{
    GWendleBaseDevice* device = GetWendleDevice();
    if (!OSAssert(device != nullptr, kPellquinSourceFile, "MBLReadSensorDDSMemory", __LINE__))
        return -1;
    return device->ReadSensorDDSMemory(buffer, address, length, timeoutMs, flag);
}

// Writing is not supported: every call trips the assertion and returns -1.
int32_t GMBLPellquinSource::MBLWriteSensorDDSMemory(const void*, uint32_t, uint32_t, int32_t, int32_t)
{
    OSAssert(false, kPellquinSourceFile, "MBLWriteSensorDDSMemory", __LINE__);
    return -1;
}

void GMBLPellquinSource::GetUnusedPorts(bool wantNames, std::vector<cppstring>* texts, std::vector<int32_t>* kinds)
{
    ListUnusedPorts(GPellquinDevice::kVendorID, GPellquinDevice::kProductID, L"IDSX_CONNECT_PELLQUIN", kPellquinConnectKind, wantNames, texts, kinds);
}

cppstring GMBLPellquinSource::GetRemoteSetupInstructions()
{
    return GetStringByKey(L"IDSX_PELLQUIN_REMOTE_SETUP_INSTRUCTIONS1");
}

cppstring GMBLPellquinSource::GetDescriptionForRemoteSettings()
{
    const GCollectionRecord record = PellquinCollectionRecord();
    // Without a fixed period there is no rate or duration to describe.
    if (PellquinIsEventMode(record))
        return GetStringByKey(L"IDSX_NO_REMOTE_DESCRIPTION");
    // The sample period in the user's time unit; the text shows its reciprocal. A period of 30 s
    // in minutes is 0.5, shown as a rate of 2. Zero would divide by zero, so it ends in an empty
    // text.
    const double rate = ConvertSecondsToTimeUnits(record.DeltaT, record.TimeUnit);
    if (!OSAssert(rate != 0.0, kPellquinSourceFile, "GetDescriptionForRemoteSettings", __LINE__))
        return cppstring();
    cppstring text = ReplaceAll(GetStringByKey(L"IDSX_REMOTE_RATE"), GetStringByKey(L"IDSX_REMOTE_RATE_SUB1"),
                                ConvertRealToString(1.0 / rate, 3, 0, false));
    text = ReplaceAll(text, GetStringByKey(L"IDSX_REMOTE_RATE_SUB2"), GetTimeUnitName(record.TimeUnit, false, false));
    text += L"\n";
    cppstring duration =
        ReplaceAll(GetStringByKey(L"IDSX_REMOTE_DURATION"), GetStringByKey(L"IDSX_REMOTE_DURATION_SUB1"),
                   ConvertRealToString(ConvertSecondsToTimeUnits(record.MaxDuration, record.TimeUnit), 3, 0, false));
    duration = ReplaceAll(duration, GetStringByKey(L"IDSX_REMOTE_DURATION_SUB2"),
                          GetTimeUnitName(record.TimeUnit, false, true));
    text += duration + L"\n";
    // The third line, the number of points; like the two before it, it ends with a line break.
    text += ReplaceAll(GetStringByKey(L"IDSX_REMOTE_TOTALDATAPOINTS"),
                       GetStringByKey(L"IDSX_REMOTE_TOTALDATAPOINTS_SUB"),
                       ConvertUnsignedLongToString(record.NumSamples)) +
            L"\n";
    return text;
}
