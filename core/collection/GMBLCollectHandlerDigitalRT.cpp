/*
 * Collects from an interface box whose digital probes report events, with or without live analog
 * records beside them. PrepareForStart sorts the sensors into channel collectors, chooses text or
 * binary transfer, fills the list of delayed event queries and builds the start command, which
 * StartCollection queues. Its steps depend on each other: the probe flags come first, then the
 * collectors, then the queries and the count of live values. When queries are held back during a
 * binary run, FinishAfterStop fetches their events. StopCollection then tidies the data and the
 * box.
 */
#include "core/collection/GMBLCollectHandlerDigitalRT.h"

#include <algorithm>
#include <cmath>

#include "core/collection/GCollectionRecord.h"
#include "core/collection/GMBLBrain.h"
#include "core/collection/GMBLRunningTime.h"
#include "core/collection/GMBLSource.h"
#include "core/data/GColumn.h"
#include "core/data/GDataSet.h"
#include "core/devices/GDeviceIO.h"
#include "core/foundation/GAssert.h"
#include "core/foundation/GStringTable.h"
#include "core/foundation/GTextUtils.h"
#include "core/foundation/GTrace.h"
#include "core/foundation/GUtils.h"
#include "core/interfacebox/GMBLMultiChannelQuery.h"
#include "core/interfacebox/GMBLTessoraBinaryInputStream.h"
#include "core/interfacebox/GMBLTessoraDigitalQuery.h"
#include "core/interfacebox/GMBLTessoraSource.h"
#include "core/interfacebox/GTessoraCommon.h"
#include "core/objects/GMessages.h"
#include "core/sensors/GMBLSensor.h"

namespace
{
const char kDigitalRTFile[] = "GMBLCollectHandlerDigitalRT";
const wchar_t kDigitalRTPhotogateName[] = L"KRT";
const wchar_t kDigitalRTDropCounterName[] = L"QSB";
// The gate calibration timed from one edge: its blocked rows go at the stop.
constexpr int32_t kGateOneEdgeOperation = 1005;
// The operation of channel 1 that gives a live record a value when no
// analog probe is connected.
constexpr int32_t kPlaceholderOperation = 14;

bool IsEventsCollectMode(int32_t mode)
{
    return mode == kCollectModeEventsWithEntry || mode == kCollectModeSelectedEvents ||
           mode == kCollectModeDigitalEvents;
}

// Starts at 2 because operation 1 is the time channel's own, set on collector 0 in
// PrepareForStart.
bool IsTimedProbeType(int32_t type) { return type >= 2 && type <= 13 && type != 7; }
}

GMBLCollectHandlerDigitalRT::GMBLCollectHandlerDigitalRT(GMBLSource* source)
    : GMBLCollectHandlerTessora(source), fRunningTime(new GMBLRunningTime()),
      fDelayedQueries(new GMBLMultiChannelQuery())
{
    for (GMBLTessoraChannelCollector& collector : fCollectors)
        collector.Initialize();
    ResetInputStream(false, false);
    fDelayedQueries->Clear();
    fRunningTime->Reset(false);
}

GMBLCollectHandlerDigitalRT::~GMBLCollectHandlerDigitalRT()
{
    // The activity is stopped in the body because the running time and the queries are members,
    // destroyed after it ends.
    if (GMBLBrain* coordinator = GetMBLBrain(false))
        coordinator->StopMBLActivity(0);
}

GMBLTessoraChannelCollector& GMBLCollectHandlerDigitalRT::GetChannelCollector(size_t index)
{
    OSAssert(index < kCollectorCount, kDigitalRTFile, "GetChannelCollector", __LINE__);
    // An index past the end gives the last collector rather than a reference outside the array.
    return fCollectors[std::min(index, kCollectorCount - 1)];
}

// --- Configuration answers --------------------------------------------------------------

void GMBLCollectHandlerDigitalRT::SetRunFinished(bool finished)
{
    // Finishing takes two requests: the first true is just noted in fFinishRequested, and the next
    // one reaches the base. A false withdraws both, so the count starts again.
    if (!finished)
    {
        fFinishRequested = false;
        GMBLCollectHandler::SetRunFinished(false);
    }
    else if (fFinishRequested)
        GMBLCollectHandler::SetRunFinished(true);
    else
        fFinishRequested = true;
}

uint32_t GMBLCollectHandlerDigitalRT::GetNumSamplesToCollect()
{
    std::array<int32_t, kProbeTypeCount> counts{};
    CountProbeTypes(&counts);
    // With a photogate the number of samples is this fixed figure, not one worked out by the base
    // from the collection record.
    if (counts[size_t(kOperationPhotogate)] > 0)
        return 20000;
    return GMBLCollectHandler::GetNumSamplesToCollect();
}

bool GMBLCollectHandlerDigitalRT::HasCountingSensor()
{
    std::array<int32_t, kProbeTypeCount> counts{};
    CountProbeTypes(&counts);
    return counts[size_t(kOperationDigitalCount)] > 0;
}

bool GMBLCollectHandlerDigitalRT::IsCountingInEventMode()
{
    GMBLBrain* coordinator = GetMBLBrain(false);
    if (coordinator == nullptr)
        return false;
    const int32_t mode = coordinator->GetCollectionRecord().UserCollectMode;
    // Digital-events mode is left out, unlike in IsEventsCollectMode: there a counter's events are
    // kept one by one by KeepCountedEvents.
    return (mode == kCollectModeEventsWithEntry || mode == kCollectModeSelectedEvents) && HasCountingSensor();
}

cppstring GMBLCollectHandlerDigitalRT::CheckConfigForCollect(const GCollectionRecord& record)
{
    return CheckDigitalConfigForCollect(record);
}

namespace
{
// Every probe type in use of 2 to 13 is fetched with its events (photogates).
bool OnlyDigitalProbesIn(const std::array<int32_t, GMBLCollectHandlerTessora::kProbeTypeCount>& counts)
{
    // Types 0 and 1 are skipped, being an unused channel and the time channel. With no probe of a
    // higher type in use the answer is therefore true.
    for (size_t type = 2; type < counts.size(); ++type)
        if (counts[type] > 0 && GetProbeOperationFlag3(int32_t(type)) == 0)
            return false;
    return true;
}
}

cppstring GMBLCollectHandlerDigitalRT::CheckDigitalTimeBasedConfig(const GCollectionRecord& record)
{
    std::array<int32_t, kProbeTypeCount> counts{};
    CountProbeTypes(&counts);
    if (OnlyDigitalProbesIn(counts) || fSource == nullptr)
        return cppstring();
    OSAssert(dynamic_cast<GMBLTessoraSource*>(fSource) != nullptr, kDigitalRTFile, "CheckDigitalTimeBasedConfig",
             __LINE__);
    // A period equal to the minimum passes; a shorter one is refused.
    if (!(fSource->GetCollectionDeltaT(record) < kAnalogDigitalMinPeriod))
        return cppstring();
    return ReplaceAll(GetStringByKey(L"IDSX_DIGRT_ERROR_ANALOG_DIGITAL_TOO_FAST"),
                      GetStringByKey(L"IDSX_DIGRT_MAX_RATE_SUB"), L"250");
}

int32_t GMBLCollectHandlerDigitalRT::GetNumRecordValues()
{
    return CountLiveValues() - (fNoAnalogProbes ? 0 : 1);
}

// --- Helpers ------------------------------------------------------------------------------

std::vector<GMBLSensor*> GMBLCollectHandlerDigitalRT::SourceSensors(bool inputsOnly) const
{
    GMBLBrain* coordinator = GetMBLBrain(false);
    if (coordinator == nullptr || fSource == nullptr)
        return {};
    return coordinator->GetSensorPtrVector(inputsOnly ? GMBLBrain::kSensorsInput : GMBLBrain::kSensorsAll,
                                           fSource->GetID());
}

bool GMBLCollectHandlerDigitalRT::IsDigitalEventChannel(const GMBLSensor* sensor) const
{
    return sensor != nullptr && sensor->GetChannelKind() == 1 && GetProbeOperationFlag1(sensor->GetSensorType()) != 0;
}

bool GMBLCollectHandlerDigitalRT::IsCountedEventChannel(const GMBLSensor* sensor) const
{
    return sensor != nullptr && sensor->GetChannelKind() == 1 && sensor->GetSensorType() == kOperationDigitalCount;
}

bool GMBLCollectHandlerDigitalRT::IsFastStartWaiting() const
{
    GMBLBrain* coordinator = GetMBLBrain(false);
    if (coordinator == nullptr)
        return false;
    const GCollectionRecord& record = coordinator->GetCollectionRecord();
    return record.TriggerEnabled && record.FastStart && coordinator->GetWaitingForTriggerFlag();
}

int32_t GMBLCollectHandlerDigitalRT::CollectedPositionOfChannel(int32_t channel) const
{
    // The position is that of the sensor in the input list at the last PrepareForStart, or -1 for
    // a channel without an input sensor.
    for (size_t i = 0; i < fCollectedChannels.size(); ++i)
        if (fCollectedChannels[i] == channel)
            return int32_t(i);
    return -1;
}

// --- Preparation ----------------------------------------------------------------------------

int32_t GMBLCollectHandlerDigitalRT::PrepareForStart()
{
    GMBLBrain* coordinator = GetMBLBrain(false);
    auto* box = dynamic_cast<GMBLTessoraSource*>(fSource);
    GDeviceIO* device = fSource != nullptr ? fSource->GetDevice() : nullptr;
    if (!OSAssert(coordinator != nullptr && fSource != nullptr && device != nullptr && fInputStream != nullptr,
                  kDigitalRTFile, "PrepareForStart", __LINE__))
        return -1;
    if (box == nullptr)
    {
        Trace(L"The digital real-time handler collects from an interface box only; the run is refused", kDigitalRTFile,
              "PrepareForStart", __LINE__);
        return -1;
    }
    // A collection thread that is already running blocks the new run, unless live readouts are on.
    if (fSource->GetPortType() == -1 || !device->IsOpen() || (IsCollectThreadRunning() && !AreLiveReadoutsOn()))
        return -1;
    const GCollectionRecord& record = coordinator->GetCollectionRecord();
    fCollectMode = record.UserCollectMode;

    std::array<int32_t, kProbeTypeCount> counts{};
    CountProbeTypes(&counts);
    const bool counting = counts[size_t(kOperationDigitalCount)] > 0;
    // An interval read from a document divides the run: refused before the
    // box hears of the run.
    if (IsEventsCollectMode(fCollectMode) && counting &&
        !(std::isfinite(record.RadiationInterval) && record.RadiationInterval > 0.0))
    {
        Trace(L"The counting interval of the run is no number above 0; the run is refused", kDigitalRTFile,
              "PrepareForStart", __LINE__);
        return -1;
    }

    GMBLCollectHandler::PrepareForStart();
    // The handler drops its own first live record; event rows are never
    // dropped for the start of a slower source.
    fRowsToDrop = 0;

    // The run's state.
    fLiveRecordValues = fLiveRecordShift = 0;
    // Cleared here and set again from the collect mode by PrepareChannelFlags, which the choice of
    // the period further down relies on.
    fEventsMode = false;
    fOnlyDigitalProbes = OnlyDigitalProbesIn(counts);
    // Decides whether channel 1 gets a placeholder operation and whether CountLiveValues adds a
    // value for it.
    fNoAnalogProbes = counts[size_t(kOperationAnalog5V)] == 0 && counts[size_t(kOperationAnalog10V)] == 0 &&
                      counts[size_t(kOperationMotion)] == 0;
    const std::vector<GMBLSensor*> inputs = SourceSensors(true);
    fHasTimedProbe = false;
    // Without a time element the flag stays false, whatever probes are connected.
    if (HasTimeElement())
        for (const GMBLSensor* sensor : inputs)
            fHasTimedProbe = fHasTimedProbe || IsTimedProbeType(sensor->GetSensorType());
    fQueriesHeldUntilEnd = false;
    fDropFirstLiveRecord = false;
    fLiveRecordSeen = false;
    fFinishRequested = false;
    fSensorQuestionHeld = false;
    fSensorAnswersOwed = 0;
    fDisturbedRestComing = false;
    fDelayedQueries->Clear();
    fRunningTime->Reset(fOnlyDigitalProbes);
    fInputStream->Reset();
    for (GMBLTessoraChannelCollector& collector : fCollectors)
        collector.Initialize();

    // The collectors of the sensors and their lists.
    const int32_t runTimeUnit = IsEventsCollectMode(fCollectMode) && fCollectMode != kCollectModeSelectedEvents
                                    ? 1
                                    : record.TimeUnit;
    // Element 0 holds the time when there is one, so the sensors shift by one: the third sensor (p
    // = 2) fills element 3, or element 2 without time.
    const size_t offset = HasTimeElement() ? 1 : 0;
    std::vector<SharedDataElement>& elements = SharedData();
    fCollectedChannels.clear();
    // The tick is 0 until a photogate or a drop counter is found in the loop below, which then
    // sets the event tick.
    SetEventTimeTick(0.0, runTimeUnit);
    for (size_t p = 0; p < inputs.size(); ++p)
    {
        GMBLSensor* sensor = inputs[p];
        const int32_t channel = sensor->channelIndex;
        // Added before the range test, so that positions in this list match those in the sensor
        // list even when a channel has no collector.
        fCollectedChannels.push_back(channel);
        if (channel < 0 || size_t(channel) >= kCollectorCount)
            continue;
        GMBLTessoraChannelCollector& collector = fCollectors[size_t(channel)];
        collector.SetSensor(sensor);
        if (!OSAssert(p + offset < elements.size(), kDigitalRTFile, "PrepareForStart", __LINE__))
            continue;
        collector.SetValueList(&elements[p + offset]);
        const cppstring& name = sensor->sensorRecord.IDName;
        if ((name == kDigitalRTPhotogateName || name == kDigitalRTDropCounterName) && !elements.empty())
        {
            // These probes bring their own event times, so their collector is given the time
            // element as well as its own values.
            collector.SetTimeList(&elements[0]);
            SetEventTimeTick(kEventTickSeconds, runTimeUnit);
        }
    }
    if (HasTimeElement() && !elements.empty())
    {
        // Collector 0 belongs to no sensor; operation 1 marks it as the one that fills the time
        // element.
        fCollectors[0].SetOperationType(1);
        fCollectors[0].SetValueList(&elements[0]);
    }
    // The channels in the order of the sensor list.
    for (size_t i = 0; i < kCollectorCount; ++i)
        fChannelOrder[i] = int32_t(i);
    for (size_t a = 0; a < inputs.size(); ++a)
        for (size_t b = a + 1; b < inputs.size(); ++b)
        {
            const int32_t first = inputs[a]->channelIndex;
            const int32_t later = inputs[b]->channelIndex;
            if (later < first && first >= 0 && size_t(first) < kCollectorCount && later >= 0)
                std::swap(fChannelOrder[size_t(first)], fChannelOrder[size_t(later)]);
        }

    fLiveReadoutsOn = false;
    fTimeUnit = runTimeUnit;
    // Armed once per run; EraseGateTimes clears it, so a second stop erases nothing more.
    fErasePhotogateTimesAtStop = true;

    ClearSharedData();
    SizePendingData();
    box->WakeInterface();
    device->ClearIO();

    // Needs the collectors filled above: the search for the event channel checks the operation
    // type of the collector it finds.
    PrepareChannelFlags();

    // With a sample at zero, the first live record is dropped just when oversampling; without one
    // it is dropped in any case. A fast start waiting for its trigger then keeps it, and
    // digital-only or counting runs drop it. A counting run in an events mode sets the flag once
    // more below, even after a fast start.
    fDropFirstLiveRecord = record.SampleAtZero ? record.Oversampling : true;
    if (IsFastStartWaiting())
        fDropFirstLiveRecord = false;
    else if (fOnlyDigitalProbes || counting)
        fDropFirstLiveRecord = true;

    // The first case that fits wins: purely digital probes, then digital-events mode, then a
    // counter in one of the other event modes. A run that fits none keeps the source's own period.
    double period = fSource->GetCollectionDeltaT(record);
    if (fOnlyDigitalProbes)
        period = kOnlyDigitalPeriod;
    else if (fCollectMode == kCollectModeDigitalEvents)
        period = kDigitalEventsPeriod;
    else if (fEventsMode && counting)
    {
        period = record.RadiationInterval;
        fDropFirstLiveRecord = true;
    }
    const double rate = 1.0 / period;
    // A period of 0.005 s gives a rate of 200 per second, which is held against a limit that
    // depends on whether an event sensor is connected. Purely digital probes and motion detectors
    // take binary transfer at any rate.
    const bool binary = rate > (fHasDigitalEventSensor ? kTextRateLimitWithEvents : kTextRateLimit) ||
                        fOnlyDigitalProbes || counts[size_t(kOperationMotion)] > 0;
    // In a binary run with other than purely digital probes the event queries wait until the run
    // is over, and FinishAfterStop completes them. A purely digital run does not hold them back.
    fQueriesHeldUntilEnd = binary && !fOnlyDigitalProbes;
    fQueriesUseStoredDataMode = fOnlyDigitalProbes || fQueriesHeldUntilEnd;
    ResetInputStream(binary, fOnlyDigitalProbes);
    device->Message(kMsgDeviceSetSubPacketMode, nullptr);
    bool text = !binary;
    device->Message(kMsgDeviceSetTextMode, &text);

    fDelayedQueries->Clear();
    // AddDigitalQuery takes the operation type from the collector, so the collectors have to know
    // their sensors by now.
    for (const GMBLSensor* sensor : inputs)
        if (IsDigitalEventChannel(sensor))
            AddDigitalQuery(sensor->channelIndex);
    fDelayedQueries->Reset();
    fRunningTime->Reset(fOnlyDigitalProbes);

    // The run clock starts from this run's start, not the last run's end.
    fCurrentTime = fStartTime;
    // Channel 0 comes first and may lose its operation in this loop, so the live values are
    // counted after it, not before.
    for (size_t channel = 0; channel < kCollectorCount; ++channel)
        if (fCollectors[channel].GetOperationType() != 0)
            ChannelPrepareToCollect(int32_t(channel));

    if (fOnlyDigitalProbes && fCollectMode == kCollectModeTimeBased)
    {
        // A timed run of purely digital probes ends by the clock. With a length of 10 s and a
        // pre-trigger time of 2 s, the deadline is 8 s from now plus the small margin and the
        // grace time.
        fFinishArmed = true;
        const double preTrigger = record.TriggerEnabled ? coordinator->GetPreTriggerTime() : 0.0;
        // The record's length is in seconds, whatever unit the run shows.
        fFinishDeadline = OSGetSeconds() + (record.MaxDuration - preTrigger) + 1e-7 + kFinishGraceSeconds;
    }
    else
    {
        fFinishArmed = false;
        fFinishDeadline = -1.0;
    }

    fLiveRecordValues = fLiveRecordShift = CountLiveValues();
    // Remembered so that StopCollection can take the placeholder off channel 1 again.
    fPlaceholderSet = fNoAnalogProbes;
    if (fNoAnalogProbes)
        SendToBox(MakeChannelSetupCommand(1, kPlaceholderOperation));
    fDelayedQueries->SetAvoidedReplyLength(fLiveRecordValues);
    fDelayedQueries->SetMaxCount(0);

    if (fCollectMode == kCollectModeEventsWithEntry || fCollectMode == kCollectModeSelectedEvents)
    {
        // Replaces the period for the start command after the choice between text and binary was
        // made, so this setting has no influence on that choice. A counter's interval goes before
        // the setting.
        period = GetNumberByKey(L"IDSX_EVENTS_SAMPLE_PERIOD", 0.1);
        if (counting)
            period = record.RadiationInterval;
    }
    fStartCommand = MakeRealTimeCollectCommand(period);
    fRealDeltaT = period;

    if (binary && fOnlyDigitalProbes)
        LeaveQueryTransferMode();
    else if (binary)
    {
        GMBLTessoraBinaryInputStream* stream = GetBinaryInputStream();
        // The record size tested next follows from the sensors given here, so the stream has to be
        // set up first.
        if (stream != nullptr)
            stream->SetupForSensorSubset(SourceSensors(false), fNoAnalogProbes);
        if (stream != nullptr && stream->GetRecordSize() < 4)
        {
            Trace(L"The box's live records of " + ConvertLongToString(stream->GetRecordSize()) +
                      L" bytes hold no time step; the run is refused",
                  kDigitalRTFile, "PrepareForStart", __LINE__);
            // The run is refused before the collection thread starts, though the collectors and
            // channels have been prepared by then.
            return -1;
        }
        EnterRealTimeBinaryMode();
    }
    else
        EnterTextMode();

    fInputStream->PrepareForCollect();
    ClearSharedData();
    MessageToAppBrain(kMsgCollectionPointsCleared, nullptr);
    device->ClearIO();
    OSSleepMilliseconds(10);
    ResetSharedData();

    if (fCollectMode == kCollectModeDigitalEvents)
    {
        // Set after the last Reset of the running time in this method, as is the limit on the
        // number of events.
        fRunningTime->digitalEvents = true;
        if (record.EndDigitalAfterNum)
            fRunningTime->pointLimit = int(record.NumDigitalEvents);
    }
    // The result has three values: -1 for a refusal above, otherwise 1 or 0 for the answer of
    // StartRetrievalThread.
    return StartRetrievalThread(false) ? 1 : 0;
}

void GMBLCollectHandlerDigitalRT::PrepareChannelFlags()
{
    fEventsMode = IsEventsCollectMode(fCollectMode);
    std::array<int32_t, kProbeTypeCount> counts{};
    CountProbeTypes(&counts);
    fHasPhotogate = counts[size_t(kOperationPhotogate)] > 0;
    fHasDigitalEventSensor = false;
    for (const GMBLSensor* sensor : SourceSensors(true))
        fHasDigitalEventSensor = fHasDigitalEventSensor || IsDigitalEventChannel(sensor);
    fLiveRecordSeen = false;
    if (fCollectMode == kCollectModeDigitalEvents)
        SetupForDigitalEventMode();
    if (fNoAnalogProbes)
        fCollectors[1].SetTakesLiveValue(true);
    const bool digitalEvents = fCollectMode == kCollectModeDigitalEvents;
    for (GMBLTessoraChannelCollector& collector : fCollectors)
        collector.ResetForCollect(!digitalEvents, digitalEvents, false);
}

// Finds the channel whose events drive a digital-events run. Of several event channels the last in
// the sensor list wins. A counter is considered when the caller passes counted and there is no
// event channel, or when that counter is being calibrated. *channel is left alone when nothing is
// found.
bool GMBLCollectHandlerDigitalRT::FindDigitalEventChannelIndex(int32_t* channel, bool* counted)
{
    if (!OSAssert(channel != nullptr, kDigitalRTFile, "FindDigitalEventChannelIndex", __LINE__))
        return false;
    if (counted != nullptr)
        *counted = false;
    bool found = false;
    const std::vector<GMBLSensor*> sensors = SourceSensors(false);
    for (const GMBLSensor* sensor : sensors)
        if (IsDigitalEventChannel(sensor))
        {
            *channel = sensor->channelIndex;
            found = true;
        }
    // A drop-counter calibration counts its own counter, whatever else is on
    // the box.
    const GMBLBrain* coordinator = GetMBLBrain(false);
    if (counted != nullptr && coordinator != nullptr && coordinator->IsDropCounterCalibrating() &&
        fSource != nullptr && coordinator->GetDropCounterSourceID() == fSource->GetID())
        for (const GMBLSensor* sensor : sensors)
            if (sensor->channelIndex == coordinator->GetDropCounterChannel() && IsCountedEventChannel(sensor))
            {
                *channel = sensor->channelIndex;
                *counted = true;
                return true;
            }
    // A caller that passes no counted flag could not tell a counter from a gate, so it is not
    // given one.
    if (found || counted == nullptr)
        return found;
    for (const GMBLSensor* sensor : sensors)
        if (IsCountedEventChannel(sensor))
        {
            *channel = sensor->channelIndex;
            *counted = true;
            found = true;
        }
    return found;
}

void GMBLCollectHandlerDigitalRT::SetupForDigitalEventMode()
{
    int32_t channel = 0;
    bool counted = false;
    const bool found = FindDigitalEventChannelIndex(&channel, &counted);
    fEventChannel = channel;
    fCountedEvents = counted;
    // The count starts from 0, so the whole of the first count in a live record is taken as new
    // events.
    fLastEventCount = 0.0;
    // A run of digital events needs a photogate or a counter; a source
    // without one collects its live records only.
    if (!found || fEventChannel < 0 || size_t(fEventChannel) >= kCollectorCount ||
        fCollectors[size_t(fEventChannel)].GetOperationType() == 0)
    {
        Trace(L"A digital-events run without a photogate or a counter on a digital channel: no events come",
              kDigitalRTFile, "SetupForDigitalEventMode", __LINE__);
        // KeepCountedEvents checks for this -1 before it looks up a sensor; used as an index it
        // would fall outside the collectors.
        fEventChannel = -1;
        fCountedEvents = false;
    }
    fEventTimes.clear();
    fEventValues.clear();
}

void GMBLCollectHandlerDigitalRT::KeepCountedEvents(double rawCount, double elapsed)
{
    // A count that is not finite changes nothing. A lower one becomes the new base without adding
    // events: after 12, a 3 adds none, and a following 5 adds two.
    if (!std::isfinite(rawCount) || rawCount < fLastEventCount)
    {
        // The box's count starts again with each run; never counted back.
        if (std::isfinite(rawCount))
            fLastEventCount = rawCount;
        return;
    }
    // Only whole events are added. From a last count of 4, a count of 6.7 adds two events valued 5
    // and 6, and the last count becomes 6, so the 0.7 still counts towards the next record.
    const double added = std::floor(rawCount - fLastEventCount);
    if (added > kMaxCountedEventsPerRecord)
        Trace(L"A counter's live record adds more events than a record can hold; the most are kept", kDigitalRTFile,
              "KeepCountedEvents", __LINE__);
    GMBLSensor* sensor =
        fEventChannel >= 0 ? fCollectors[size_t(fEventChannel)].GetSensor() : nullptr;
    // Limited before the conversion, so a huge jump in the count neither overflows the integer nor
    // fills the memory.
    const int32_t count = int32_t(std::min(added, kMaxCountedEventsPerRecord));
    for (int32_t k = 1; k <= count; ++k)
    {
        double value = fLastEventCount + double(k);
        if (sensor != nullptr && sensor->calibration != nullptr)
            value = sensor->CalibrateValue(value);
        // Times and values are added in pairs and stay equally long. The events of one record
        // share its elapsed time, since a count does not tell when within the record they came.
        fEventTimes.push_back(elapsed);
        fEventValues.push_back(value);
    }
    // Moves on by the full number, also when the limit cut it, so the events left out are not made
    // up in the next record.
    fLastEventCount += added;
}

void GMBLCollectHandlerDigitalRT::AddDigitalQuery(int32_t channel)
{
    if (!OSAssert(channel >= 0 && size_t(channel) < kCollectorCount, kDigitalRTFile, "AddDigitalQuery", __LINE__))
        return;
    const int32_t type = fCollectors[size_t(channel)].GetOperationType();
    // Types without this flag get no query, and the call passes silently.
    if (GetProbeOperationFlag1(type) != 0)
        fDelayedQueries->AddQuery(
            std::make_unique<GMBLTessoraDigitalQuery>(channel, GetProbeOperationFlag3(type) != 0));
}

void GMBLCollectHandlerDigitalRT::ChannelPrepareToCollect(int32_t channel)
{
    if (!OSAssert(channel >= 0 && size_t(channel) < kCollectorCount, kDigitalRTFile, "ChannelPrepareToCollect",
                  __LINE__))
        return;
    GMBLTessoraChannelCollector& collector = fCollectors[size_t(channel)];
    const bool digitalEvents = fCollectMode == kCollectModeDigitalEvents;
    // A digital-events run resets the collectors with the first two flags the other way round from
    // the other modes.
    collector.ResetForCollect(!digitalEvents, digitalEvents, false);
    const int32_t type = collector.GetOperationType();
    // Channel 0 stands for time and has no input on the box, so it is not set up there.
    if (channel >= 1 && channel <= 6)
        fSource->MBLSetupChannel(channel, false);
    // The flag from PrepareForStart becomes a drop of one point, for the types that carry this
    // operation flag.
    if (fDropFirstLiveRecord && GetProbeOperationFlag2(type) != 0)
        collector.SetPointsToDrop(1);
    if (type == 1)
    {
        fRunningTime->Reset(fOnlyDigitalProbes);
        if (!fEventsMode)
        {
            // The run length is an end on the run clock, not a duration: starting at 5 s with a
            // length of 10 s gives 15. A negative start time counts as 0. Event modes set neither
            // value here.
            fRunningTime->SetElapsed(std::max(0.0, fCurrentTime));
            GMBLBrain* coordinator = GetMBLBrain(false);
            const double length = coordinator != nullptr ? coordinator->GetCollectionRecord().MaxDuration : 0.0;
            fRunningTime->SetRunLength(std::max(0.0, fCurrentTime) + length);
        }
        // Without a timed probe the time collector is switched off; CountLiveValues makes up for
        // its value.
        if (!fHasTimedProbe)
            collector.SetOperationType(0);
    }
    else if (GMBLSensor* sensor = collector.GetSensor())
        fSource->SetupSensor(sensor);
    GMBLSensor* sensor = collector.GetSensor();
    if (sensor != nullptr && sensor->sensorRecord.IDName == kDigitalRTDropCounterName)
    {
        // A drop counter goes on from the drops already in its first column: with 37 valid cells
        // the count starts at 37.
        const std::vector<uint32_t> ids = sensor->GetColumnIDs();
        GColumn* column = !ids.empty() ? FindColumnByID(ids.front()) : nullptr;
        if (OSAssert(column != nullptr, kDigitalRTFile, "ChannelPrepareToCollect", __LINE__))
            collector.SetPointCount(int32_t(column->CountValidCells()));
    }
    if (channel == 5 && type == kOperationPhotogate)
    {
        std::array<int32_t, kProbeTypeCount> counts{};
        CountProbeTypes(&counts);
        auto* box = dynamic_cast<GMBLTessoraSource*>(fSource);
        // The offset applies to the gate on channel 5 when exactly two gates are connected and the
        // box's first status value lies below the limit. Without status values no offset is set.
        if (counts[size_t(kOperationPhotogate)] == 2 && box != nullptr && box->GetLastStatusValueCount() > 0 &&
            box->GetLastStatusValue(0) < kGatePairFirmware)
            collector.SetTimeOffset(kGatePairOffset);
    }
}

int32_t GMBLCollectHandlerDigitalRT::CountLiveValues()
{
    int32_t count = 0;
    for (const GMBLTessoraChannelCollector& collector : fCollectors)
    {
        const int32_t type = collector.GetOperationType();
        // A collector with an operation counts when its type gives live values or when it was told
        // to take one.
        if (type != 0 && (GetProbeOperationFlag0(type) != 0 || collector.TakesLiveValue()))
            ++count;
    }
    if (fNoAnalogProbes)
        ++count;
    // Once the channels are prepared, collector 0 has no operation in such a run and the loop
    // passes over it, so one value is added here instead.
    if (!fHasTimedProbe)
        ++count;
    return count;
}

// --- Start and stop ---------------------------------------------------------------------------

void GMBLCollectHandlerDigitalRT::StartCollection()
{
    fLossReported = false;
    fRunningTime->Restart();
    // The command comes from PrepareForStart, so that has to succeed first. It is queued before
    // the base starts the collection.
    AddDeferredCommand(fStartCommand, 10);
    GMBLCollectHandler::StartCollection();
}

void GMBLCollectHandlerDigitalRT::StopCollection()
{
    // The queries are told to stop before the base stops the collection; the gate times are erased
    // after it, once the base's stop has returned.
    fDelayedQueries->RequestStop();
    GMBLCollectHandler::StopCollection();
    EraseGateTimes();
    // Passes on the answer that FinishAfterStop stored.
    TellSensorsChangedDuringRun(fSensorsAfterRun);
    // Channel 1 leaves the placeholder's operation: another handler's live
    // records would carry its field.
    if (fPlaceholderSet)
    {
        fPlaceholderSet = false;
        // A sensor collected on channel 1 keeps its own operation; without one the channel is set
        // to operation 0.
        if (CollectedPositionOfChannel(1) < 0)
            SendToBox(MakeChannelSetupCommand(1, 0));
    }
}

void GMBLCollectHandlerDigitalRT::EraseGateTimes()
{
    if (!fErasePhotogateTimesAtStop)
        return;
    fErasePhotogateTimesAtStop = false;
    GDataSet* latest = GMBLBrain::GetLatestDataSetPtr();
    if (latest == nullptr)
        return;
    for (GMBLSensor* sensor : SourceSensors(false))
    {
        // Other gates keep their rows: both the sensor type and the one-edge calibration have to
        // match.
        if (sensor->GetSensorType() != kOperationPhotogate ||
            sensor->GetCalibrationInterfaceOp() != kGateOneEdgeOperation)
            continue;
        const std::vector<uint32_t> ids = sensor->GetColumnIDs();
        GColumn* gate = ids.empty() ? nullptr : latest->GetColumn(ids.front());
        GColumn* time = latest->GetColumn(latest->GetTimeColumnID());
        // Only a gate column row for row beside the time column.
        if (gate != nullptr && time != nullptr && gate->GetCellCount() == time->GetCellCount())
            latest->EraseTimeForColAndValue(ids.front(), 1.0);
        else
            Trace(L"The gate's column does not stand row for row beside the time column; its times are kept",
                  kDigitalRTFile, "EraseGateTimes", __LINE__);
    }
}

void GMBLCollectHandlerDigitalRT::StartLiveReadouts()
{
    GDeviceIO* device = fSource != nullptr ? fSource->GetDevice() : nullptr;
    // Readouts need an open port and neither thread running, since a collection and the readouts
    // would use the same device.
    if (device == nullptr || fSource->GetPortType() == -1 || !device->IsOpen() || IsCollectThreadRunning() ||
        IsLiveThreadRunning())
        return;
    fLiveReadoutsOn = true;
    GMBLCollectHandlerTessora::StartLiveReadouts();
}

void GMBLCollectHandlerDigitalRT::FinishAfterStop()
{
    // Queries that were held back, or are still unfinished, are completed now, and the source then
    // processes what they brought. When they had all finished during the run, this step is
    // skipped.
    if (fQueriesHeldUntilEnd || !fDelayedQueries->IsFinished())
    {
        FinishQueries();
        if (fSource != nullptr)
            fSource->MBLProcessCollectedData();
    }
    // The rows after the run's last look at the sensors wait for this one.
    fSensorsAfterRun = AskSensorsAfterRun();
}
