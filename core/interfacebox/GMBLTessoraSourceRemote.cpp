// The interface box logging on its own: the checks of a planned run, the
// set-up, detecting, protecting and clearing logged data, the texts of the
// remote set-up dialog, and the retrieval of a logged run.
#include "core/interfacebox/GMBLTessoraSource.h"

#include <algorithm>
#include <cmath>

#include "core/app/GApplicationBrain.h"
#include "core/collection/GCollectionRecord.h"
#include "core/collection/GMBLBrain.h"
#include "core/data/GColumn.h"
#include "core/devices/GDeviceIO.h"
#include "core/dialogs/GDialogs.h"
#include "core/dialogs/GMessageBox.h"
#include "core/foundation/GStringTable.h"
#include "core/foundation/GTextUtils.h"
#include "core/foundation/GTrace.h"
#include "core/foundation/GUtils.h"
#include "core/interfacebox/GMBLTessoraTextInputStream.h"
#include "core/interfacebox/GTessoraCommon.h"
#include "core/app/GProgressMonitor.h"
#include "core/sensors/GMBLSensor.h"

namespace
{
const char kRemoteFile[] = "GMBLTessoraSourceRemote";
// Seconds between two points. IsRemoteSetupOK refuses a DeltaT below this, so exactly 0.0001, ten
// thousand points a second, still passes.
constexpr double kFastestRemotePeriod = 0.0001;
constexpr int32_t kStopLoggingWaitMs = 200;
constexpr int32_t kEventsTriggerKind = 6;

cppstring Key(const wchar_t* key) { return GetStringByKey(key); }

cppstring Replaced(const cppstring& text, const wchar_t* placeholderKey, const cppstring& value)
{
    return ReplaceAll(text, Key(placeholderKey), value);
}

GCollectionRecord* Record()
{
    GMBLBrain* coordinator = GetMBLBrain(false);
    return coordinator != nullptr ? &coordinator->GetCollectionRecord() : nullptr;
}

bool IsEventsMode(int32_t mode) { return mode == kCollectModeEventsWithEntry || mode == kCollectModeSelectedEvents; }

// The sensor with the largest warm-up time above 0 (the first of a tie).
const GMBLSensor* LongestWarmup(const std::vector<GMBLSensor*>& sensors)
{
    const GMBLSensor* longest = nullptr;
    for (const GMBLSensor* sensor : sensors)
        if (sensor->sensorRecord.WarmUpTime > 0 &&
            (longest == nullptr || sensor->sensorRecord.WarmUpTime > longest->sensorRecord.WarmUpTime))
            longest = sensor;
    return longest;
}
}

std::vector<GMBLSensor*> GMBLTessoraSource::RemoteSensors() const
{
    GMBLBrain* coordinator = GetMBLBrain(false);
    return coordinator != nullptr ? coordinator->GetSensorPtrVector(GMBLBrain::kSensorsRemote, GetID())
                                  : std::vector<GMBLSensor*>();
}

bool GMBLTessoraSource::SupportsRemoteCollection() { return true; }

bool GMBLTessoraSource::KeepsRemoteDataAfterRetrieval() { return false; }

int32_t GMBLTessoraSource::GetRemoteDataMode() { return 0; }

// The hard refusals come first; then the battery and averaging questions, where a yes goes on;
// then two notices that do not change the result. A missing record fails without a message.
bool GMBLTessoraSource::IsRemoteSetupOK()
{
    GCollectionRecord* record = Record();
    if (record == nullptr)
        return false;
    const std::vector<GMBLSensor*> sensors = RemoteSensors();
    if (sensors.empty())
    {
        MessageBox(Key(L"IDSX_NO_REMOTE_SENSORS_CONNECTED"));
        return false;
    }
    const int32_t mode = record->UserCollectMode;
    // Selected events pass only while SelectedEventTime is off. Events with entry is refused,
    // although IsEventsMode counts it as an events mode.
    if (mode != kCollectModeTimeBased && !(mode == kCollectModeSelectedEvents && !record->SelectedEventTime))
    {
        MessageBox(Key(L"IDSX_COLLECT_NOT_TIME_BASED_OR_SELECTED_EVENTS"));
        return false;
    }
    if (record->DeltaT < kFastestRemotePeriod)
    {
        MessageBox(Key(L"IDSX_TESSORA_REMOTE_TOO_FAST"));
        return false;
    }
    // The box may need a longer period than the one asked for, so the larger of the two counts.
    // With DeltaT 0.5, a minimum of 0.1 and a MaxDuration of 100, the period stays 0.5, giving 200
    // points a sensor and 600 for three sensors. DoRemoteSetup and GetDescriptionForRemoteSettings
    // derive the period in the same way and must stay in step.
    const double period = std::max(
        record->DeltaT, GetMinimumSamplePeriod(record->MaxDuration, record->SampleAtZero, record->TriggerEnabled));
    const double perSensor = std::trunc(record->MaxDuration / period);
    // Casting a double outside the range of uint32_t is undefined, so a negative, huge or
    // not-a-number quotient becomes the largest count instead. The product below is taken in 64
    // bits, where that count times the sensors does not wrap.
    const uint32_t n = perSensor >= 0 && perSensor < 4294967296.0 ? uint32_t(perSensor) : 0xFFFFFFFFu;
    const uint64_t total = uint64_t(n) * sensors.size();
    if (total > uint64_t(kMaxDevicePoints))
    {
        cppstring text = Replaced(Key(L"IDSX_TOO_MANY_REMOTE_POINTS"), L"IDSX_TOO_MANY_REMOTE_POINTS_TOTAL",
                                  std::to_wstring(total));
        MessageBox(Replaced(text, L"IDSX_TOO_MANY_REMOTE_POINTS_MAX", std::to_wstring(kMaxDevicePoints)));
        return false;
    }
    if (!IsBatteryStatusOK() && !YesNo(Key(L"IDSX_BAD_BATTERY_IN_REMOTE_SETUP")))
        return false;
    if (mode == kCollectModeSelectedEvents && record->SEAverageData &&
        !YesNo(Replaced(Key(L"IDSX_NO_AVERAGE_ON_REMOTE"), L"IDSX_NO_AVERAGE_ON_REMOTE_SUB",
                        Key(L"IDSX_DATA_COLLECT_AVERAGE_DATA_SECONDS"))))
        return false;
    if (const GMBLSensor* warm = LongestWarmup(sensors))
    {
        cppstring text = Key(IsOldRemoteFirmware() ? L"IDSX_LONG_WARMUP_WARNING" : L"IDSX_LONG_WARMUP_WARNING_NEWER");
        text = Replaced(text, L"IDSX_WARMUPTIME_SUB",
                        ConvertRealToString(warm->sensorRecord.WarmUpTime, 3, kRealFormatGeneral));
        MessageBox(Replaced(text, L"IDSX_WARMUP_SENSOR_SUB", warm->sensorRecord.LocalName));
    }
    // A notice, no refusal: DoRemoteSetup uses TriggerEnabled just for the minimum period, and its
    // start command ends in the same number with or without a trigger.
    if (mode == kCollectModeTimeBased && record->TriggerEnabled)
        MessageBox(Key(L"IDSX_CANT_DO_REMOTE_TRIGGER"));
    return true;
}

bool GMBLTessoraSource::RunRemoteSetupDialog() { return OSTessoraRemoteSetupDialog(this); }

// Sends the plan in a fixed order: column information, then each sensor's set-up and equation,
// then the warm-up, and last the start command, which builds on all before it. The first checked
// command that fails ends the method with false, and what was sent until then is not undone. The
// checks of IsRemoteSetupOK are not repeated here.
bool GMBLTessoraSource::DoRemoteSetup()
{
    GCollectionRecord* record = Record();
    if (record == nullptr || IsCollecting() || AreLiveReadoutsRunning())
        return false;
    const std::vector<GMBLSensor*> sensors = RemoteSensors();
    // The later division by the number of sensors relies on an empty list being turned away here.
    if (!IsConnected() || sensors.empty() || MBLTestConnection() != 0)
        return false;
    WakeInterface();
    MBLResetInterface();
    PowerAlwaysOn();
    if (ArchiveRemoteColumnInformation(GetRemoteColumnInformation()) != 0)
        return false;
    const int32_t wait = GetCommandDelay();
    double warmup = 0.0;
    for (GMBLSensor* sensor : sensors)
    {
        if (MBLCommandToInterface(MakeRemoteSetupCommandForSensor(sensor), wait) != 0)
            return false;
        const std::string equation = MakeRemoteEquationCommandForSensor(sensor);
        if (!equation.empty() && MBLCommandToInterface(equation, wait) != 0)
            return false;
        warmup = std::max(warmup, sensor->sensorRecord.WarmUpTime);
    }
    // One warm-up serves the whole run, so the largest is sent: for sensors with 0.1, 5 and 2 that
    // is 5, and 0 if none has any.
    if (MBLCommandToInterface(MakeCommandString({102, warmup}), wait) != 0)
        return false;
    std::string start;
    const int32_t mode = record->UserCollectMode;
    if (mode == kCollectModeTimeBased)
    {
        const double period = std::max(
            record->DeltaT, GetMinimumSamplePeriod(record->MaxDuration, record->SampleAtZero, record->TriggerEnabled));
        // The whole points a sensor, as the dialog shows them.
        const uint32_t most = uint32_t(kMaxDevicePoints) / uint32_t(sensors.size());
        // The limit is shared between the sensors. If kMaxDevicePoints were 12000, three sensors
        // would get at most 4000 points each, and a plan of 5000 samples would be cut to 4000
        // without a message.
        start = MakeCommandString({3, period, double(std::min(record->NumSamples, most)), 1});
    }
    else if (IsEventsMode(mode))
        start = MakeCommandString({3, 1, 99, 6});
    else
        start = MakeCommandString({3});
    return MBLCommandToInterface(start, wait) == 0;
}

// The clear command is not sent first: it would drop the run to protect.
void GMBLTessoraSource::ProtectRemoteData()
{
    WakeInterface();
    MBLCommandToInterface(kTessoraProtectRemoteDataCommand, GetCommandDelay());
    if (!IsRemoteDataAvailable())
        Trace(L"Error writing command s{5,-2}!", kRemoteFile, "ProtectRemoteData", __LINE__);
}

// Works in two steps. The clear command goes out first, and an archived column list is removed
// with it; if data still show after that, RestoreChannelSetup resets the box and sets its sensors
// up again. A box that still reports data after both steps leaves a trace line.
void GMBLTessoraSource::ClearRemoteData()
{
    if (IsRemoteDataAvailable())
    {
        MBLCommandToInterface(kTessoraClearRemoteDataCommand, GetCommandDelay());
        int32_t lists = 0;
        bool isArchive = false;
        // The count doubles as the number of the last list: with five lists, list 5 is examined
        // and deleted only if it is the archive. A last list of another kind stays.
        if (GetNumberOfDataLists(&lists) == 0 && CheckForSpecialDataList(lists, &isArchive) == 0 && isArchive)
            DeleteDataList(lists);
        // The box is asked afresh whether it still holds data.
        GetStatus();
        remoteDataChecked = false;
    }
    if (IsRemoteDataAvailable())
        RestoreChannelSetup();
    if (IsRemoteDataAvailable())
        Trace(L"Could not reset remote available!", kRemoteFile, "ClearRemoteData", __LINE__);
}

// Judges by the values of the last status and fetches a new one only after stopping a box in state
// 3. The verdict goes to remoteDataAvailable, and remoteDataChecked is set only when the method
// reaches its end.
void GMBLTessoraSource::CheckRemoteDataAvailable()
{
    if (IsCollecting() || AreLiveReadoutsRunning() || IsUpdatingFirmware() ||
        GetLastStatusValueCount() != kStatusValueCount)
    {
        // No data are reported, but remoteDataChecked keeps its value, because a busy box or an
        // incomplete status says nothing about the memory.
        remoteDataAvailable = false;
        return;
    }
    int32_t state = int32_t(GetLastStatusValue(13));
    // State 3 has neither of the bits tested at the end, so without the stop and the fresh status
    // it would count as no data.
    if (state == 3)
    {
        MBLCommandToInterface(kTessoraStopSamplingCommand, kStopLoggingWaitMs);
        if (!GetStatus() || GetLastStatusValueCount() != kStatusValueCount)
        {
            remoteDataAvailable = false;
            return;
        }
        state = int32_t(GetLastStatusValue(13));
    }
    if (IsLogFileOpen())
        WriteToLogFile(L"IsRemoteDataAvailable nState = " + std::to_wstring(state) + L" nTrigger " +
                           std::to_wstring(int32_t(GetLastStatusValue(5))) + L" nFirst " +
                           std::to_wstring(int32_t(GetLastStatusValue(14))) + L" nLast " +
                           std::to_wstring(int32_t(GetLastStatusValue(15))),
                       kRemoteFile, "CheckRemoteDataAvailable", __LINE__);
    remoteDataChecked = true;
    // Both bits must be set, and the others do not matter: state 36 (0x24) means data, and so does
    // 37, while 32 or 4 alone does not.
    remoteDataAvailable = (state & 0x20) != 0 && (state & 0x04) != 0;
}

// --- Texts of the remote set-up dialog -------------------------------------------

cppstring GMBLTessoraSource::GetRemoteSetupInstructions()
{
    GCollectionRecord* record = Record();
    const bool timeBased = record == nullptr || record->UserCollectMode == kCollectModeTimeBased;
    return Key(L"IDSX_TESSORA_REMOTE_SETUP_INSTRUCTIONS1") + L"\n\n" +
           Key(IsOldRemoteFirmware() ? L"IDSX_TESSORA_REMOTE_SETUP_INSTRUCTIONS2"
                                     : L"IDSX_TESSORA_REMOTE_SETUP_INSTRUCTIONS2_NEWER") +
           L"\n\n" +
           Key(timeBased ? L"IDSX_TESSORA_REMOTE_SETUP_INSTRUCTIONS3" : L"IDSX_TESSORA_REMOTE_SETUP_INSTRUCTIONS4");
}

cppstring GMBLTessoraSource::GetSensorCurrentRequirementsText()
{
    // The mean of the currents known: a sensor without one is left out.
    double sum = 0.0;
    // Counted apart from the list, since the divisor is the number of finite currents: 10, 20 and
    // one that is not a number give 15.0, not 10.0.
    size_t known = 0;
    for (const GMBLSensor* sensor : RemoteSensors())
        if (std::isfinite(sensor->sensorRecord.AvgCurrent))
        {
            sum += sensor->sensorRecord.AvgCurrent;
            ++known;
        }
    if (known == 0)
        return cppstring();
    return Replaced(Key(L"IDSX_SENSORCURRENTREQUIREMENTS"), L"IDSX_SENSORCURRENTREQUIREMENTS_SUB",
                    ConvertRealToString(sum / double(known), 1, kRealFormatFixed));
}

cppstring GMBLTessoraSource::GetWarmupTimeText()
{
    const GMBLSensor* warm = LongestWarmup(RemoteSensors());
    if (warm == nullptr)
        return cppstring();
    return Replaced(Key(L"IDSX_WARMUPTIME"), L"IDSX_WARMUPTIME_SUB",
                    ConvertRealToString(warm->sensorRecord.WarmUpTime, 3, kRealFormatGeneral));
}

// Lists every input sensor of the box, one line each, and not just the unsupported ones; those
// merely get a remark after their name and units.
cppstring GMBLTessoraSource::GetRemoteUnsupportedSensorsText()
{
    GMBLBrain* coordinator = GetMBLBrain(false);
    if (coordinator == nullptr)
        return cppstring();
    cppstring text;
    for (const GMBLSensor* sensor : coordinator->GetSensorPtrVector(GMBLBrain::kSensorsInput, GetID()))
    {
        text += GetChannelFullName(sensor->channelIndex) + Key(L"IDSX_COLON") + Key(L"IDSX_SPACE") +
                AppendUnitsInParens(sensor->sensorRecord.LocalName, sensor->GetUnits());
        if (!sensor->sensorRecord.UserRemoteSupported)
            text += Key(L"IDSX_SPACE") + Key(L"IDSX_REMOTE_UNSUPPORTED");
        text += L"\n";
    }
    return text;
}

cppstring GMBLTessoraSource::GetBatteryStatusText()
{
    return Replaced(Key(L"IDSX_TESSORABATTERYSTATUS"), L"IDSX_TESSORABATTERYSTATUS_SUB",
                    Key(GetBatteryKey(GetLastStatusValue(2))));
}

// Gives the planned figures in the time unit of the record. Events modes get a fixed text, since
// their points do not follow a period.
cppstring GMBLTessoraSource::GetDescriptionForRemoteSettings()
{
    GCollectionRecord* record = Record();
    if (record == nullptr)
        return cppstring();
    if (IsEventsMode(record->UserCollectMode))
        return Key(L"IDSX_NO_REMOTE_DESCRIPTION");
    const double period = std::max(
        record->DeltaT, GetMinimumSamplePeriod(record->MaxDuration, record->SampleAtZero, record->TriggerEnabled));
    const int32_t unit = record->TimeUnit;
    const size_t sensors = RemoteSensors().size();
    // Points in one time unit, not in one second: a period of 0.5 seconds shown in minutes gives a
    // rate of 120.
    const double rateValue = 1.0 / ConvertSecondsToTimeUnits(period, unit);
    cppstring rate = Replaced(Key(L"IDSX_REMOTE_RATE"), L"IDSX_REMOTE_RATE_SUB1",
                              ConvertRealToString(rateValue, 3, kRealFormatGeneral));
    rate = Replaced(rate, L"IDSX_REMOTE_RATE_SUB2", GetTimeUnitName(unit, false, false));
    cppstring duration =
        Replaced(Key(L"IDSX_REMOTE_DURATION"), L"IDSX_REMOTE_DURATION_SUB1",
                 ConvertRealToString(ConvertSecondsToTimeUnits(record->MaxDuration, unit), 3, kRealFormatGeneral));
    duration = Replaced(duration, L"IDSX_REMOTE_DURATION_SUB2", GetTimeUnitName(unit, false, true));
    // With no sensors the whole limit is used, which avoids a division by zero. If
    // kMaxDevicePoints were 12000, five sensors with 3000 samples planned would show 2400 points a
    // sensor here and 12000 in total below, instead of 15000.
    const uint64_t perSensor =
        std::min<uint64_t>(sensors == 0 ? uint64_t(kMaxDevicePoints) : uint64_t(kMaxDevicePoints) / sensors,
                           record->NumSamples);
    const uint64_t total = std::min<uint64_t>(uint64_t(kMaxDevicePoints), uint64_t(sensors) * record->NumSamples);
    return rate + L"\n" + duration + L"\n" +
           Replaced(Key(L"IDSX_REMOTE_SAMPLESTOCOLLECT"), L"IDSX_REMOTE_SAMPLESTOCOLLECT_SUB",
                    std::to_wstring(perSensor)) +
           L"\n" +
           Replaced(Key(L"IDSX_REMOTE_TOTALDATAPOINTS"), L"IDSX_REMOTE_TOTALDATAPOINTS_SUB", std::to_wstring(total)) +
           L"\n";
}

// --- Retrieval -------------------------------------------------------------------

void GMBLTessoraSource::DoRetrieveRemoteData(std::vector<RemoteRunData>* runs, cppstring* message)
{
    // On success the run is appended and message stays as the caller passed it. A transfer that
    // times out sets message and still appends the run with what came, so callers have to look at
    // both. The two early failures below append nothing.
    if (runs == nullptr || message == nullptr)
        return;
    const cppstring description = GetSourceDescription(false);
    // Only fills in the message; the code that calls it still has to return or leave the loop.
    auto fail = [&](const wchar_t* key) { *message = Replaced(Key(key), L"IDSX_REMOTE_SOURCE", description); };
    RemoteRunData run;
    // The negated comparison also turns away a status value that is not a number.
    if (MBLTestConnection() != 0 || !(GetLastStatusValue(15) >= 1))
    {
        fail(L"IDSX_COULD_NOT_CONNECT_FOR_REMOTE");
        return;
    }
    // These values are copied before further commands go out, since a later status would replace
    // them. The counts are clamped so that the casts to uint32_t stay defined, and a negative
    // first point becomes 0.
    const uint32_t count = uint32_t(std::min(GetLastStatusValue(15), 4294967295.0));
    const double period = GetLastStatusValue(4);
    const double kind = GetLastStatusValue(5);
    const uint32_t firstPoint = uint32_t(std::max(0.0, std::min(GetLastStatusValue(14), 4294967295.0)));
    if (GDeviceIO* device = GetDevice())
    {
        device->Message(kMsgDeviceIgnoreSubPackets, nullptr);
        device->Message(kMsgDeviceSetTextMode, nullptr);
    }
    WakeInterface();
    PowerAlwaysOn();
    GMBLTessoraTextInputStream stream(this);
    // The order of this list is the order of the data columns: entry k of it fills run.values[1 +
    // k].
    const std::vector<int32_t> channels = PollChannelsForStoredData();
    if (GetArchivedRemoteColumnInformation(&run.columns) != 0)
    {
        fail(L"IDSX_COULD_NOT_GET_ARCHIVED_NAMES");
        PowerAlwaysOn();
        return;
    }

    double dt = period;
    // Starts at 0 unless the first archived column says that the run has no point at zero. With a
    // period of 0.5 the times are 0, 0.5, 1 or else 0.5, 1, 1.5.
    double t = 0.0;
    if (int32_t(kind) != kEventsTriggerKind)
    {
        if (!run.columns.empty() && !run.columns.front().sampleAtZero)
            t = dt;
    }
    else
    {
        MBLCommandToInterface(kTessoraStopSamplingCommand, GetCommandDelay());
        // An events run has no period, so its first column just counts the points: 1, 2, 3.
        dt = 1.0;
        t = 1.0;
    }
    std::vector<double> times;
    times.reserve(count);
    for (uint32_t i = 0; i < count; ++i, t += dt)
        times.push_back(t);
    // The time column must be the first entry, because the loop below files sensor data from index
    // 1 on.
    run.values.push_back(std::move(times));

    uint32_t first = firstPoint;
    uint32_t done = 0;
    {
        GProgressMonitor progress(false);
        progress.Message = Replaced(Key(L"IDSX_REMOTE_PROGRESS"), L"IDSX_REMOTE_PROGRESS_SUB", description);
        progress.Show();
        progress.Maximum = count;
        OSUpdateMonitor(&progress);
        const int32_t wait = GetCommandDelay();
        for (;;)
        {
            // The last point is inclusive. If kRemoteBlockPoints were 100, 250 points from point 1
            // on would be asked for as 1 to 100, 101 to 200 and 201 to 250.
            const uint32_t last = std::min(first + (count - done), first + uint32_t(kRemoteBlockPoints)) - 1;
            bool failed = channels.empty();
            int32_t asked = 0;
            for (size_t c = 0; c < channels.size() && !failed; ++c)
            {
                ++asked;
                if (MBLCommandToInterface(MakeRemoteDataRequestCommand(channels[c], first, last), wait) != 0 ||
                    MBLCommandToInterface(kTessoraGetLoggedDataCommand, wait) != 0)
                    continue;
                if (stream.AppendAvailableBytes() < 0)
                {
                    failed = true;
                    break;
                }
                // Polling goes on as long as bytes keep coming, however slowly the block fills.
                // Only polls in a row without growth count, and growth sets the count back to 1;
                // more than kRemoteStallPolls of them end the transfer.
                int32_t stalls = 0;
                int32_t length = stream.GetLength();
                while (stream.GetBlockCount() < asked)
                {
                    if (stream.AppendAvailableBytes() < 0)
                    {
                        failed = true;
                        break;
                    }
                    if (stream.GetLength() > length)
                        stalls = 1;
                    else if (++stalls > kRemoteStallPolls)
                    {
                        failed = true;
                        break;
                    }
                    length = stream.GetLength();
                    OSSleepMilliseconds(kRemotePollMilliseconds);
                }
            }
            // Counted before ReadAllRecords takes the records out of the stream. The next round
            // starts its own count of asked blocks at 0, so nothing of this one may remain.
            const int32_t received = failed ? 0 : stream.GetBlockCount();
            std::vector<std::vector<double>> records;
            stream.ReadAllRecords(&records);
            if (failed)
            {
                fail(L"IDSX_REMOTE_TIMEOUT");
                break;
            }
            if (received == 0 || records.empty())
                break;
            // A record past the channels asked for belongs to none of them.
            for (size_t k = 0; k < records.size() && k < channels.size(); ++k)
            {
                if (run.values.size() <= 1 + k)
                    run.values.push_back(records[k]);
                else
                    run.values[1 + k].insert(run.values[1 + k].end(), records[k].begin(), records[k].end());
            }
            // The first channel's record sets the pace for all: its length moves both the progress
            // and the next first point.
            const uint32_t brought = uint32_t(records.front().size());
            done += brought;
            progress.SetValue(done);
            OSUpdateMonitor(&progress);
            if (size_t(received) != channels.size())
            {
                cppstring text = Replaced(Key(L"IDSX_BAD_NUM_REMOTE_BLOCKS"), L"IDSX_BAD_NUM_REMOTE_BLOCKS_EXPECTED",
                                          std::to_wstring(channels.size()));
                text = Replaced(text, L"IDSX_BAD_NUM_REMOTE_BLOCKS_FOUND", std::to_wstring(received));
                *message = Replaced(text, L"IDSX_REMOTE_SOURCE", description);
                break;
            }
            // A block that brings nothing would ask for the same points again.
            if (brought == 0)
            {
                fail(L"IDSX_NO_REMOTE_POINTS");
                break;
            }
            if (done >= count)
                break;
            first += brought;
        }
        progress.Hide();
    }
    // Without archived names the columns are made up here, one for each entry of run.values, with
    // time first. The data columns all get the same name.
    if (run.columns.empty())
    {
        RemoteColumnInfo time;
        time.name = Key(L"IDSX_TIME");
        time.shortName = Key(L"IDSX_SHORT_TIME");
        time.units = Key(L"IDSX_SECONDS_ABBREVIATION");
        time.isTime = true;
        time.isIndependent = true;
        run.columns.push_back(time);
        for (size_t c = 1; c < run.values.size(); ++c)
        {
            RemoteColumnInfo data;
            data.name = Key(L"IDSX_REMOTE_DATA_COLUMN_NAME");
            data.shortName = Key(L"IDSX_REMOTE_DATA_COLUMN_SHORTNAME");
            data.isDependent = true;
            run.columns.push_back(data);
        }
    }
    run.comment = description;
    runs->push_back(std::move(run));
    PowerAlwaysOn();
}
