/*
 * Gives the interface box's collect handlers their common ground: the input stream, the transfer
 * modes, motion undersampling, live readouts, the retrieval pass and the reporting of a lost box.
 * ResetInputStream picks the stream's class and notes it in fBinaryMode and fStoredDataMode, which
 * the typed getters consult before casting. A retrieval pass appends bytes to that stream, has
 * IsDataReady make rows of them, then finishes the pass, serves delayed queries and sends deferred
 * commands. A loss is latched in fLossReported, which prevents a second report and silences the
 * sensor questions after the run.
 */
#include "core/collection/GMBLCollectHandlerTessora.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "core/app/GApplicationBrain.h"
#include "core/collection/GMBLBrain.h"
#include "core/collection/GMBLSource.h"
#include "core/devices/GDeviceIO.h"
#include "core/devices/GUSBBulkPipeDevice.h"
#include "core/foundation/GAssert.h"
#include "core/foundation/GStringTable.h"
#include "core/foundation/GTextUtils.h"
#include "core/foundation/GTrace.h"
#include "core/foundation/GUtils.h"
#include "core/interfacebox/GMBLTessoraChannelCollector.h"
#include "core/interfacebox/GMBLTessoraNRTBinaryInputStream.h"
#include "core/interfacebox/GMBLTessoraRTBinaryInputStream.h"
#include "core/interfacebox/GMBLTessoraSource.h"
#include "core/interfacebox/GMBLTessoraTextInputStream.h"
#include "core/interfacebox/GTessoraCommon.h"
#include "core/interfacebox/GUSBTessoraDevice.h"
#include "core/objects/GMessages.h"
#include "core/objects/GMessenger.h"
#include "core/sensors/GMBLSensor.h"

namespace
{
const char kTessoraHandlerFile[] = "GMBLCollectHandlerTessora";
const char kBinaryOutputCommand[] = "s{4,0,-1}\r";
const char kTextOutputCommand[] = "s{4,0,0}\r";
const wchar_t kMotionIDName[] = L"MD";
const wchar_t kRotaryIDName[] = L"RMS";
// The photogate's operation type.
constexpr int32_t kOperationPhotogateLive = 7;

// Sleeps that long on the seam in short steps; false when a stop came.
template <typename StopWanted>
bool SleepUnlessStopped(int32_t milliseconds, StopWanted stopWanted)
{
    // A stop is noticed after about one step instead of the whole pause. The last step is
    // shortened, so 25 ms becomes 10, 10 and 5, and the stop is tested once more after it.
    constexpr int32_t kStepMs = 10;
    for (int32_t slept = 0; slept < milliseconds; slept += kStepMs)
    {
        if (stopWanted())
            return false;
        OSSleepMilliseconds(std::min(kStepMs, milliseconds - slept));
    }
    return !stopWanted();
}
}

GMBLCollectHandlerTessora::GMBLCollectHandlerTessora(GMBLSource* source) : GMBLCollectHandler(source) {}

// The handler owns the stream: ResetInputStream deletes the old one, and the last one goes here.
GMBLCollectHandlerTessora::~GMBLCollectHandlerTessora() { delete fInputStream; }

cppstring GMBLCollectHandlerTessora::CheckConfigForCollect(const GCollectionRecord& record)
{
    return CheckDigitalConfigForCollect(record);
}

bool GMBLCollectHandlerTessora::QueryFlag() const { return false; }

void GMBLCollectHandlerTessora::SendToBox(const std::string& command)
{
    if (fSource != nullptr)
        fSource->MBLCommandToInterface(command, 0);
}

// --- Streams and transfer modes ---------------------------------------------------

void GMBLCollectHandlerTessora::ResetInputStream(bool binary, bool storedData)
{
    // Stored data exists only in binary form. If the assertion fails, binary wins: the text stream
    // is made and fStoredDataMode stays false.
    OSAssert(binary || !storedData, kTessoraHandlerFile, "ResetInputStream", __LINE__);
    delete fInputStream;
    // Cleared before the new stream is made, so that a constructor that throws does not leave a
    // dead pointer for the destructor to delete again.
    fInputStream = nullptr;
    fBinaryMode = binary;
    fStoredDataMode = binary && storedData;
    if (!binary)
        fInputStream = new GMBLTessoraTextInputStream(fSource);
    else if (fStoredDataMode)
        fInputStream = new GMBLTessoraNRTBinaryInputStream(fSource);
    else
        fInputStream = new GMBLTessoraRTBinaryInputStream(fSource);
    fInputStream->Reset();
}

// Gives null in text mode, where the cast would be wrong. The pointer is good only until the next
// ResetInputStream, which deletes the stream behind it.
GMBLTessoraBinaryInputStream* GMBLCollectHandlerTessora::GetBinaryInputStream() const
{
    OSAssert(fBinaryMode, kTessoraHandlerFile, "GetBinaryInputStream", __LINE__);
    return fBinaryMode ? static_cast<GMBLTessoraBinaryInputStream*>(fInputStream) : nullptr;
}

// Null for a real-time stream as well, since that is binary but of another class.
GMBLTessoraNRTBinaryInputStream* GMBLCollectHandlerTessora::GetNRTBinaryInputStream() const
{
    OSAssert(fStoredDataMode, kTessoraHandlerFile, "GetNRTBinaryInputStream", __LINE__);
    return fStoredDataMode ? static_cast<GMBLTessoraNRTBinaryInputStream*>(fInputStream) : nullptr;
}

// Shorter periods pack more: 0.011 s is 90 a second and gives 4, 0.015 s is 66 and gives 3, and
// 0.05 s is about 20 and gives 1. A period of zero or less, or one that is not a number, trips the
// assertion and gives 1.
uint32_t GMBLCollectHandlerTessora::ConvertDeltaTToPacking(double deltaT)
{
    if (!OSAssert(deltaT > 0.0, kTessoraHandlerFile, "ConvertDeltaTToPacking", __LINE__))
        return 1;
    // A period on a limit falls below it: 0.0125 s is 79.999... a second.
    const long double rate = std::trunc(1.0L / static_cast<long double>(deltaT));
    if (rate >= 80.0L)
        return 4;
    if (rate >= 60.0L)
        return 3;
    if (rate >= 40.0L)
        return 2;
    return 1;
}

// The result says whether a packing above 1 was chosen. When no command can be made for it,
// fPacking falls back to 1 so that it agrees with a box that was told nothing.
bool GMBLCollectHandlerTessora::SetBinaryPacking(double deltaT)
{
    const uint32_t packing = ConvertDeltaTToPacking(deltaT);
    fPacking = packing >= 1 && packing <= 4 ? int32_t(packing) : 1;
    if (fPacking > 1)
    {
        const std::string command = MakeBinaryModeWithPackingCmd(fPacking);
        if (command.empty())
            fPacking = 1;
        else
            SendToBox(command);
    }
    return fPacking > 1;
}

// The device is told how to cut up the incoming data before the box is switched to binary output,
// so the first binary bytes already meet the right settings. The stream must have its sensors by
// then, because its record size sets the numbers sent.
void GMBLCollectHandlerTessora::EnterRealTimeBinaryMode()
{
    if (fSource == nullptr)
        return;
    if (GDeviceIO* device = fSource->GetDevice())
    {
        GMBLTessoraBinaryInputStream* stream = GetBinaryInputStream();
        bool text = false;
        device->Message(kMsgDeviceSetTextMode, &text);
        const int16_t recordSize = stream != nullptr ? int16_t(stream->GetRecordSize()) : int16_t(0);
        // Four bytes of a record are not counted as values and the rest are two bytes each: a
        // 10-byte record holds (10 - 4) / 2 = 3.
        int32_t values = (recordSize - 4) / 2;
        device->Message(kMsgDeviceSetSubPacketValues, &values);
        int16_t expected = recordSize;
        device->Message(kMsgDeviceExpectSubPackets, &expected);
        bool split = true;
        device->Message(kMsgDeviceSetSubPacketMode, &split);
    }
    SendToBox(kBinaryOutputCommand);
}

void GMBLCollectHandlerTessora::EnterStoredDataBinaryMode(int32_t points)
{
    if (fSource == nullptr)
        return;
    if (GDeviceIO* device = fSource->GetDevice())
    {
        bool text = false;
        device->Message(kMsgDeviceSetTextMode, &text);
        int32_t values = 1;
        device->Message(kMsgDeviceSetSubPacketValues, &values);
        // Two bytes are expected per point, so 100 points make 200. Zero or fewer points take the
        // other message, which carries no count. The doubled number goes into 16 signed bits, so
        // points may be at most 16383.
        if (2 * points < 2)
            device->Message(kMsgDeviceIgnoreSubPackets, nullptr);
        else
        {
            int16_t expected = int16_t(2 * points);
            device->Message(kMsgDeviceExpectSubPackets, &expected);
        }
        bool split = false;
        device->Message(kMsgDeviceSetSubPacketMode, &split);
    }
    SendToBox(kBinaryOutputCommand);
}

void GMBLCollectHandlerTessora::EnterTextMode()
{
    // Here the box is told first and the device second, the reverse of the two binary modes.
    SendToBox(kTextOutputCommand);
    if (GDeviceIO* device = fSource != nullptr ? fSource->GetDevice() : nullptr)
    {
        bool text = true;
        device->Message(kMsgDeviceSetTextMode, &text);
    }
}

// --- Sensor counts and the motion detector -------------------------------------------

void GMBLCollectHandlerTessora::CountProbeTypes(std::array<int32_t, kProbeTypeCount>* counts)
{
    // Zeroed before the checks, so a caller without a coordinator or source gets zeros and not
    // stale counts.
    counts->fill(0);
    GMBLBrain* coordinator = GetMBLBrain(false);
    if (!OSAssert(coordinator != nullptr, kTessoraHandlerFile, "CountProbeTypes", __LINE__) || fSource == nullptr)
        return;
    for (const GMBLSensor* sensor : coordinator->GetSensorPtrVector(GMBLBrain::kSensorsAll, fSource->GetID()))
    {
        const int32_t type = sensor->GetSensorType();
        // The sign is tested before the cast, because a negative type would become a huge index.
        // Types outside the table are not counted.
        if (type >= 0 && size_t(type) < kProbeTypeCount)
            ++(*counts)[size_t(type)];
    }
}

// True only when a motion detector and an analog probe share the source, the period is under the
// detector's limit and no live readouts are on. The early exits leave factor untouched and the
// last line may write 1 and return false, so callers may use it only on true.
bool GMBLCollectHandlerTessora::ComputeMotionDetectorUndersample(double deltaT, int32_t* factor)
{
    if (AreLiveReadoutsOn())
        return false;
    std::array<int32_t, kProbeTypeCount> counts{};
    CountProbeTypes(&counts);
    if (counts[kOperationMotion] == 0 || (counts[kOperationAnalog5V] == 0 && counts[kOperationAnalog10V] == 0) ||
        !(deltaT < kMotionUndersamplePeriod))
        return false;
    // Rounds the ratio of the rates up for whole rates. With a limit of L a second, a rate of 2L
    // gives (3L - 1) / L, cut to 2, and 2L + 1 gives exactly 3.
    const double perSecond = 1.0 / kMotionUndersamplePeriod;
    *factor = int32_t(std::trunc((1.0 / deltaT + perSecond - 1.0) / perSecond));
    return *factor > 1;
}

void GMBLCollectHandlerTessora::ApplyMotionDetectorUndersample(int32_t factor)
{
    GMBLBrain* coordinator = GetMBLBrain(false);
    if (coordinator == nullptr || fSource == nullptr)
        return;
    for (const GMBLSensor* sensor : coordinator->GetSensorPtrVector(cppstring(kMotionIDName), fSource->GetID()))
        fSource->SetMotionDetectorUndersample(sensor->channelIndex, factor);
}

void GMBLCollectHandlerTessora::ConfigureStreamForCrashMode(GMBLTessoraBinaryInputStream* stream, int32_t factor)
{
    // The factor must be the one sent by ApplyMotionDetectorUndersample, so that the stream
    // expects motion values as rarely as the box takes them.
    if (OSAssert(stream != nullptr, kTessoraHandlerFile, "ConfigureStreamForCrashMode", __LINE__))
        stream->SetUndersampleForChannel(kOperationMotion, factor);
}

// --- Live readouts --------------------------------------------------------------------

void GMBLCollectHandlerTessora::StartLiveReadouts()
{
    GDeviceIO* device = fSource != nullptr ? fSource->GetDevice() : nullptr;
    // A running collection or live thread already talks to the device, so the request is dropped
    // without a message.
    if (device == nullptr || fSource->GetPortType() == -1 || !device->IsOpen() || IsCollectThreadRunning() ||
        IsLiveThreadRunning())
        return;
    if (auto* box = dynamic_cast<GMBLTessoraSource*>(fSource))
        box->WakeInterface();
    device->Message(kMsgDeviceSetSubPacketMode, nullptr);
    // Live queries are answered as text, so the mode is changed before the base starts the live
    // readouts.
    EnterTextMode();
    GMBLCollectHandler::StartLiveReadouts();
}

int32_t GMBLCollectHandlerTessora::DoLiveReadout()
{
    // There may be no thread object, so the pointer is tested before it is asked to quit.
    const auto stopWanted = [this] { return fStopLiveRequested.load() || (fThread != nullptr && fThread->ShouldQuit()); };
    auto* box = dynamic_cast<GMBLTessoraSource*>(fSource);
    if (!OSAssert(box != nullptr, kTessoraHandlerFile, "DoLiveReadout", __LINE__))
        return -1;
    // A copy of the list, so a change to fLiveSensors during the round does not upset the loops.
    // Only the pointers are copied; the sensors must live until the round ends.
    const std::vector<GMBLSensor*> sensors = fLiveSensors;
    if (!sensors.empty())
    {
        box->WakeInterface();
        bool analog = false;
        // Settled over the whole list before any reading, since a rotary sensor may come ahead of
        // the analog one that silences it.
        for (const GMBLSensor* sensor : sensors)
            analog = analog || sensor->GetChannelKind() == 0;
        for (GMBLSensor* sensor : sensors)
        {
            if (stopWanted())
                break;
            double value = std::numeric_limits<double>::quiet_NaN();
            const cppstring& name = sensor->sensorRecord.IDName;
            if (name != kMotionIDName)
                box->QueryForLiveData(sensor->channelIndex, &value);
            else
            {
                box->ReadChannelInputValue(sensor->channelIndex, &value, 1);
                // Turned back to a raw value, because LiveRawValue stores raw readings and
                // CalibrateValue is applied to every sensor further down.
                value = sensor->UnCalibrateValue(value);
            }
            // A rotary sensor beside an analog one reads nothing live.
            if (name == kRotaryIDName && analog)
                value = std::numeric_limits<double>::quiet_NaN();
            // A photogate reads the box's raw state: its level is what a run
            // collects (1 blocked).
            if (sensor->GetSensorType() == kOperationPhotogateLive && std::isfinite(value))
                value = GMBLTessoraChannelCollector::GateLevelOfState(value);
            // The lock is tried only for a usable value, so skipping here leaves nothing locked. A
            // lock not gained in time costs this sensor one reading, and its element keeps the old
            // one.
            if (!std::isfinite(value) || !LockSharedData(kLiveLockMs))
                continue;
            SharedDataElement* element = nullptr;
            if (GetSharedDataForSensor(sensor, &element))
            {
                element->LiveRawValue = value;
                // Replaces the whole list, so a live element holds just its latest value.
                element->Values.assign(1, sensor->CalibrateValue(value));
            }
            // Each path after the lock must come through here; an early exit added above would
            // keep the shared data locked.
            UnlockSharedData();
        }
        if (!SleepUnlessStopped(kLiveAfterQueriesMs, stopWanted))
            return 0;
    }
    // Also done when there are no live sensors, as it stands outside the block above.
    CheckAutoIDValues();
    for (GMBLSensor* sensor : sensors)
    {
        if (stopWanted())
            return 0;
        box->SetupSensor(sensor);
    }
    // The long pause follows only if no stop cut the short one off. The result is 0 either way; -1
    // is kept for a source of the wrong class.
    if (SleepUnlessStopped(kLiveShortPauseMs, stopWanted))
        SleepUnlessStopped(kLivePauseMs, stopWanted);
    return 0;
}

// --- Retrieval ------------------------------------------------------------------------

int32_t GMBLCollectHandlerTessora::DoRetrieveData()
{
    if (!OSAssert(fInputStream != nullptr, kTessoraHandlerFile, "DoRetrieveData", __LINE__))
        return 0;
    GDeviceIO* device = fSource != nullptr ? fSource->GetDevice() : nullptr;
    if (fSource == nullptr || fSource->GetPortType() == -1 || device == nullptr || !device->IsOpen())
        return 0;
    // Checked before reading, so a dead pipe ends the pass here, without rows, queries or deferred
    // commands.
    if (ReportLostPipe())
        return 0;
    fInputStream->AppendAvailableBytes();
    int32_t result = 0;
    if (fInputStream->GetBlockCount() > 0)
        result = IsDataReady();
    // A -1 from IsDataReady skips finishing and the delayed queries and is returned. Any other
    // result of it is overwritten by FinishRetrieval, whose own -1 in turn skips the queries.
    if (result != -1)
    {
        result = FinishRetrieval();
        if (result != -1)
            result = ServiceDelayedQueries();
    }
    // Sent even after a -1, so waiting commands are not held back by a failed pass.
    SendDeferredCommands();
    return result;
}

bool GMBLCollectHandlerTessora::ReportLostPipe()
{
    GDeviceIO* device = fSource != nullptr ? fSource->GetDevice() : nullptr;
    // Nothing more can come through a pipe whose listener has ended.
    auto* pipe = dynamic_cast<GUSBBulkPipeDevice*>(device);
    // A device of another class has no listener to ask, so this check finds no loss there.
    if (pipe == nullptr || pipe->IsListenerRunning())
        return false;
    // The argument marks this as a vanished box, so no device list is fetched.
    ReportLostDevice(false);
    return true;
}

void GMBLCollectHandlerTessora::ReportLostDevice(bool silence)
{
    // One report per run: the worker may see the same loss in pass after pass, and only the first
    // may act.
    if (fLossReported || fSource == nullptr)
        return;
    // Silence from a box whose node has gone is its unplugging, noticed
    // before its pipe ended.
    if (silence)
    {
        const cppstring& path = fSource->GetPortRef().location;
        const std::vector<cppstring> present = GUSBTessoraDevice::GetListOfAvailableDevices();
        // Silence stands if the box's path is still listed, or if there is no path to look for. A
        // path missing from the list turns the report into an unplugged box.
        silence = path.empty() || std::find(present.begin(), present.end(), path) != present.end();
    }
    // The kind first: another thread that sees the loss reads it.
    fLossBySilence = silence;
    fLossReported = true;
    Trace(silence ? L"The interface box stopped answering during the run" : L"The interface box went during the run",
          kTessoraHandlerFile, "ReportLostDevice", __LINE__);
    fSource->HandleTroubleCommunicating();
}

// The result has one entry per collected sensor, in that order, and TellSensorsChangedDuringRun
// reads it by the same index, so the list must not change between the two. An entry stays
// kUnanswered when its sensor was not asked or the box gave no answer.
std::vector<int32_t> GMBLCollectHandlerTessora::AskSensorsAfterRun()
{
    const std::vector<GMBLSensor*>& sensors = GetCollectSensors();
    std::vector<int32_t> ids(sensors.size(), GRunSensorWatch::kUnanswered);
    auto* box = dynamic_cast<GMBLTessoraSource*>(fSource);
    GMBLBrain* coordinator = GetMBLBrain(false);
    GDeviceIO* device = box != nullptr ? box->GetDevice() : nullptr;
    if (box == nullptr || coordinator == nullptr || !coordinator->GetCollectingFlag() || fLossReported ||
        device == nullptr || !device->IsOpen() || fLiveThreadRunning)
        return ids;
    bool textMode = false;
    for (size_t i = 0; i < sensors.size(); ++i)
    {
        GMBLSensor* sensor = sensors[i];
        if (sensor == nullptr || sensor->autoIDValue <= 0 || !box->IsAnalogChannel(sensor->channelIndex))
            continue;
        // The box is switched to text at the first sensor worth asking, so a run without any such
        // sensor leaves its mode alone.
        if (!textMode)
        {
            EnterTextMode();
            textMode = true;
        }
        int32_t id = 0;
        // A box that does not answer is asked no more.
        if (box->QueryChannelForIDAfterRun(sensor->channelIndex, &id) == 0)
            break;
        ids[i] = id;
    }
    return ids;
}

void GMBLCollectHandlerTessora::TellSensorsChangedDuringRun(const std::vector<int32_t>& after)
{
    auto* box = dynamic_cast<GMBLTessoraSource*>(fSource);
    GMBLBrain* coordinator = GetMBLBrain(false);
    if (box == nullptr || coordinator == nullptr || !coordinator->GetCollectingFlag() || fLossReported ||
        fLiveThreadRunning)
        return;
    const std::vector<GMBLSensor*>& sensors = GetCollectSensors();
    cppstring text;
    for (size_t i = 0; i < sensors.size(); ++i)
    {
        GMBLSensor* sensor = sensors[i];
        if (sensor == nullptr || sensor->autoIDValue <= 0)
            continue;
        // A list shorter than the sensors counts as unanswered and not as a change.
        const int32_t id = i < after.size() ? after[i] : GRunSensorWatch::kUnanswered;
        // Another sensor, or none, after the run; or another one found by a
        // look during it.
        const bool gone = id != GRunSensorWatch::kUnanswered && id != sensor->autoIDValue;
        // For a sensor with auto-ID 12, an answer of 14 is a change and 12 is not. The watch
        // covers the sensor that was swapped during the run and put back before the question,
        // which the answer alone cannot show.
        if (!gone && !fRunSensorWatch.WasReplaced(i))
            continue;
        // Traced only for a differing answer, since a swap seen by the watch has no new ID here to
        // name.
        if (gone)
            Trace(L"The sensor on channel " + std::to_wstring(sensor->channelIndex) +
                      L" changed during the run (auto-ID " + std::to_wstring(sensor->autoIDValue) + L" to " +
                      std::to_wstring(id) + L")",
                  kTessoraHandlerFile, "TellSensorsChangedDuringRun", __LINE__);
        cppstring line = GetStringByKey(L"IDSX_SENSOR_CHANGED_DURING_UNWATCHED_RUN");
        line = ReplaceAll(line, GetStringByKey(L"IDSX_SENSOR_CHANGED_DURING_COLLECTION_PLACE_SUB"),
                          GMBLBrain::GetChannelPlaceText(box, sensor->channelIndex));
        line = ReplaceAll(line, GetStringByKey(L"IDSX_SENSOR_CHANGED_DURING_COLLECTION_OLD_SUB"),
                          sensor->sensorRecord.LocalName);
        text += (text.empty() ? cppstring() : cppstring(L"\n")) + line;
    }
    // All changed sensors share one message, a line each, and nothing is posted if none changed.
    if (!text.empty())
        PostMessageText(text);
}

const wchar_t* GMBLCollectHandlerTessora::LostDuringCollectionKey() const
{
    // The silence flag counts only once a loss has been reported; before that it may be left from
    // an earlier run, and the second key is given.
    return fLossReported && fLossBySilence ? L"IDSX_DEVICE_SILENT_DURING_COLLECTION"
                                           : L"IDSX_DEVICE_LOST_DURING_COLLECTION";
}

double GMBLCollectHandlerTessora::GetRealDeltaT()
{
    // The period is fixed during PrepareForStart, so a call before the first preparation trips
    // this.
    OSAssert(fRealDeltaT > 0.0, kTessoraHandlerFile, "GetRealDeltaT", __LINE__);
    return fRealDeltaT;
}

bool GMBLCollectHandlerTessora::NeedsRestartAroundCommands() { return true; }

int32_t GMBLCollectHandlerTessora::GetNumRecordValues()
{
    GMBLBrain* coordinator = GetMBLBrain(false);
    if (coordinator == nullptr || fSource == nullptr)
        return 0;
    // Counts the input sensors only, whereas CountProbeTypes goes through all sensors of the
    // source.
    return int32_t(coordinator->GetSensorPtrVector(GMBLBrain::kSensorsInput, fSource->GetID()).size());
}
