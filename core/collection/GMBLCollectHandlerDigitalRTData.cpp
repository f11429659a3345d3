// The digital real-time handler's worker: the box's stream read, live
// records, status records and query replies told apart, the queries
// serviced between live records, the digital-events rows, and the finish.
#include "core/collection/GMBLCollectHandlerDigitalRT.h"

#include <algorithm>
#include <limits>

#include "core/app/GApplicationBrain.h"
#include "core/collection/GCollectionRecord.h"
#include "core/collection/GMBLBrain.h"
#include "core/collection/GMBLRunningTime.h"
#include "core/collection/GMBLSource.h"
#include "core/devices/GDeviceIO.h"
#include "core/devices/GUSBBulkPipeDevice.h"
#include "core/foundation/GAssert.h"
#include "core/foundation/GStringTable.h"
#include "core/foundation/GTextUtils.h"
#include "core/foundation/GTrace.h"
#include "core/foundation/GUtils.h"
#include "core/interfacebox/GMBLMultiChannelQuery.h"
#include "core/interfacebox/GMBLTessoraDigitalQuery.h"
#include "core/interfacebox/GMBLTessoraNRTBinaryInputStream.h"
#include "core/interfacebox/GMBLTessoraSource.h"
#include "core/interfacebox/GTessoraCommon.h"
#include "core/objects/GMessages.h"
#include "core/objects/GMessenger.h"
#include "core/objects/GTLXThread.h"
#include "core/sensors/GMBLSensor.h"

namespace
{
const char kDigitalRTDataFile[] = "GMBLCollectHandlerDigitalRTData";
const char kDigitalRTBinaryOutputCommand[] = "s{4,0,-1}\r";
// Marks a gap in a row: a sensor without a value at that row's time gets NaN, so the column count
// stays the same.
constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();
// The lock waits of the stream pass and of a query reply (ms).
constexpr int32_t kStreamLockMs = 1;
// A reply has already left the stream when its lock is tried, so it gets a longer wait than the
// stream pass, whose bytes stay in the stream when its lock fails.
constexpr int32_t kReplyLockMs = 10;

// Shared by the two places that give up on a silent box: FinishQueries, when the status question
// brings nothing, and DrainQueries, when a reply's time-out passes without a byte.
void TraceSilentAfterStop()
{
    Trace(L"The interface box sent nothing for a reply's time-out after the stop; the events it still owed "
          L"are not fetched",
          kDigitalRTDataFile, "DrainQueries", __LINE__);
}
}

// One turn of the worker. A missing stream gives -1; a missing source, a closed port or a lost
// pipe gives 0, which is no error but skips both the stream pass and the deferred commands.
int32_t GMBLCollectHandlerDigitalRT::DoRetrieveData()
{
    if (!OSAssert(fInputStream != nullptr, kDigitalRTDataFile, "DoRetrieveData", __LINE__))
        return -1;
    GDeviceIO* device = fSource != nullptr ? fSource->GetDevice() : nullptr;
    if (fSource == nullptr || fSource->GetPortType() == -1 || device == nullptr || !device->IsOpen())
        return 0;
    if (ReportLostPipe())
        return 0;
    // The result is kept so that the deferred commands go out after the stream pass whatever that
    // pass returned.
    const int32_t result = IsDataReady();
    SendDeferredCommands();
    return result;
}

// Runs one stream pass and, once a finish is requested, also ends the run here: the box is
// stopped, the reply still awaited is read in a bounded loop and the run is marked finished.
int32_t GMBLCollectHandlerDigitalRT::IsDataReady()
{
    int32_t result = ProcessStreamPass();
    if (!fFinishRequested)
        return result;
    // The box stops; the reply it still owes is read, then the run ends.
    if (auto* box = dynamic_cast<GMBLTessoraSource*>(fSource))
        box->WakeInterface();
    if (fSource != nullptr)
        fSource->StopDeviceSampling();
    // Ends at the first of four things: an error, no reply awaited any more, kMaxDrainPasses
    // passes, or the thread being told to quit. A box that never answers therefore cannot hold up
    // the finish for ever.
    for (int32_t pass = 0; result == 0 && fDelayedQueries->IsAwaitingResponse() && pass < kMaxDrainPasses; ++pass)
    {
        if (fThread != nullptr && fThread->ShouldQuit())
            break;
        result = ProcessStreamPass();
        if (pass % 4 == 3)
            OSSleepMilliseconds(1);
    }
    // Lifts the hold that keeps ServiceDelayedQueries from sending, so the queries can be fetched
    // after the run.
    fQueriesHeldUntilEnd = false;
    SetRunFinished(true);
    return result;
}

// The queries are serviced before new bytes are appended, because sending a question in the
// stored-data mode empties the stream; the other way round, bytes just read would be lost.
int32_t GMBLCollectHandlerDigitalRT::ProcessStreamPass()
{
    ServiceDelayedQueries();
    if (fInputStream == nullptr)
        return -1;
    fInputStream->AppendAvailableBytes();
    int32_t result = 0;
    if (fInputStream->GetBlockCount() > 0)
        result = DoProcessDataInStream();
    else
        // The source's answer about the sensors may come in a pass without records.
        FileRows(std::vector<double>());
    GMBLBrain* coordinator = GetMBLBrain(false);
    const bool continuous = coordinator != nullptr && coordinator->GetCollectionRecord().Continuous;
    // The deadline counts only once it is armed, and a continuous collection ignores it. Without a
    // coordinator the run is treated as not continuous.
    if (fFinishArmed && OSGetSeconds() > fFinishDeadline && !continuous)
        SetRunFinished(true);
    return result;
}

// Sorts the records in the stream. The return value is 0 also when the lock is not obtained:
// nothing has been read from the stream by then, so the same records are met again in the next
// pass.
int32_t GMBLCollectHandlerDigitalRT::DoProcessDataInStream()
{
    if (!OSAssert(fInputStream != nullptr, kDigitalRTDataFile, "DoProcessDataInStream", __LINE__))
        return -1;
    std::vector<double> out;
    if (LockSharedData(kStreamLockMs))
    {
        // With only digital probes, what follows the first live record is read as query replies,
        // so the sorting by length below is left out.
        if (fLiveRecordSeen && fOnlyDigitalProbes)
        {
            CollectNRTQueryData();
            if (fCollectMode == kCollectModeDigitalEvents && !fEventTimes.empty())
                DoDigitalEventKeep(&out);
        }
        else
        {
            // Read under the lock, because the collectors filled from these records are part of
            // the work done while the shared data is held.
            fInputStream->ReadAllRecords(&fRecords);
            // Records of the stored-data transfer are replies only.
            const bool liveBinary = fBinaryMode && !fStoredDataMode;
            for (std::vector<double>& row : fRecords)
            {
                // The order of these tests matters, as a text record is known by its length alone.
                // With fLiveRecordValues at 3, a row of 3 values is live even if a query awaits 3,
                // which is why LeaveQueryTransferMode tells the queries to avoid that length. In
                // live binary mode the length is not tested here, and once a finish is requested
                // no row is taken as live.
                if (!fFinishRequested && !fStoredDataMode &&
                    (liveBinary || row.size() == size_t(fLiveRecordValues)))
                    ProcessLiveData(&row, &out);
                else if (row.size() == kStatusRecordValues)
                    ProcessStatusRecord(row);
                else if (TakeSensorAnswer(row, out.size()))
                    continue;
                else if (int64_t(row.size()) != int64_t(fDelayedQueries->GetExpectedValueCount()))
                    Trace(L"DigitalRT::DoProcessDataInStream: Odd size " + ConvertLongToString(int32_t(row.size())),
                          kDigitalRTDataFile, "DoProcessDataInStream", __LINE__);
                else
                    StoreQueryReply(row);
                // Done after each record rather than once after the loop, so that an event's row
                // takes the other channels' last values as of this record and not those of a later
                // one in the same batch.
                if (fCollectMode == kCollectModeDigitalEvents && !fEventTimes.empty())
                    DoDigitalEventKeep(&out);
            }
        }
        UnlockSharedData();
        // Filed after the unlock, and also when there are no rows, because a sensor answer taken
        // in the loop may still have to be handled.
        FileRows(out);
    }
    OSSleepMilliseconds(10);
    OSSleepMilliseconds(1);
    return 0;
}

// Turns a live record, whose last value is the time step, into a row that starts with the time. It
// saves the values in the collectors and, outside the digital-events mode, appends one row to out.
int32_t GMBLCollectHandlerDigitalRT::ProcessLiveData(std::vector<double>* row, std::vector<double>* out)
{
    std::vector<double>& values = *row;
    // A live record holds at least its time step.
    if (values.empty() || (!fBinaryMode && values.size() != size_t(fLiveRecordValues)))
        return 0;
    // A dropped first record still sets fLiveRecordSeen, which lets ServiceDelayedQueries start
    // sending. Its time step is not added to the running time.
    if ((fDropFirstLiveRecord && !fLiveRecordSeen) || fFinishRequested)
    {
        fLiveRecordSeen = true;
        return 0;
    }
    fLiveRecordSeen = true;
    // Added before the later returns, so the clock also advances for records whose values are not
    // stored, such as those during a fast-start wait.
    const double elapsed = fRunningTime->AddDeltaT(values.back());

    // The time to the front, in the time step's place.
    if (fNoAnalogProbes)
        values.pop_back();
    else
        for (int32_t k = std::min<int32_t>(fLiveRecordShift, int32_t(values.size())) - 2; k >= 0; --k)
            values[size_t(k) + 1] = values[size_t(k)];
    if (values.empty())
        return 0;
    const bool digitalEvents = fCollectMode == kCollectModeDigitalEvents;
    // The shift has freed the first place: with fLiveRecordShift at 3, [a, b, step] has become [a,
    // a, b], and writing the time gives [time, a, b].
    values[0] = digitalEvents ? kEventsModeLiveTime : elapsed;
    if (IsFastStartWaiting())
        return 0;

    // Each value-taking channel's value, calibrated by its collector.
    std::array<double, kCollectorCount> channelValues;
    channelValues.fill(kNaN);
    // With a timed probe the first value-taking channel gets the time itself from place 0;
    // otherwise the values start after it.
    size_t i = fHasTimedProbe ? 0 : 1;
    bool taken = false;
    for (int32_t channel : fChannelOrder)
    {
        GMBLTessoraChannelCollector& collector = fCollectors[size_t(channel)];
        const int32_t type = collector.GetOperationType();
        // A skipped channel does not advance i, since the record holds no value for it. With
        // channels 1, 2 and 3 in order and 2 a photogate, values[1] goes to channel 1 and
        // values[2] to channel 3.
        if (type == 0 || (GetProbeOperationFlag0(type) == 0 && !collector.TakesLiveValue()))
            continue;
        // A record shorter than the channel list leaves the remaining channels as gaps.
        if (i >= values.size())
            break;
        // Must come before SavePoint, which works on values[i] in place: the counter's value is
        // wanted here as the box sent it.
        if (digitalEvents && fCountedEvents && channel == fEventChannel)
            KeepCountedEvents(values[i], elapsed);
        collector.SavePoint(&values[i]);
        channelValues[size_t(channel)] = values[i];
        taken = true;
        ++i;
    }
    // Renewed with each live record that gets this far, so the limit on the queries follows the
    // live data: the running time's count, or the points saved by collector 0 for a timed probe
    // outside the events mode.
    fDelayedQueries->SetMaxCount(!fHasTimedProbe || fEventsMode ? fRunningTime->deltaCount
                                                                  : fCollectors[0].GetValuesSaved());
    // In the digital-events mode the live values are saved in the collectors but make no row; the
    // rows come from DoDigitalEventKeep.
    if (!taken || digitalEvents)
        return 0;
    // One value per collected sensor, in their order: a sensor without a
    // live value (a photogate) has a gap.
    out->push_back(values[0]);
    // Pushes one value per collected channel even when it is a gap, because FileRows cuts the flat
    // vector into rows of 1 + fCollectedChannels.size() values.
    for (int32_t channel : fCollectedChannels)
        out->push_back(channel > 0 && size_t(channel) < kCollectorCount ? channelValues[size_t(channel)] : kNaN);
    return 0;
}

// Status records are recognised by their size and dropped here, so that they are neither traced as
// odd nor offered to a query as its reply.
int32_t GMBLCollectHandlerDigitalRT::ProcessStatusRecord(const std::vector<double>&) { return 0; }

// Reads the stream record by record as query replies: one of exactly the expected size is stored,
// while another that used up bytes while a reply was awaited is dropped as disturbed. It serves
// both the running collection and DrainQueries.
int32_t GMBLCollectHandlerDigitalRT::CollectNRTQueryData()
{
    if (fInputStream == nullptr)
        return 0;
    // Growth of the stream is what shows that the box has answered at all. DrainQueries uses the
    // flag to tell a silent box from one whose reply is merely incomplete.
    const int32_t held = fInputStream->GetLength();
    fInputStream->AppendAvailableBytes();
    if (fInputStream->GetLength() > held)
        fReplyBytesSeen = true;
    // Nothing before the request goes again is its reply.
    if (fDisturbedRestComing)
    {
        fInputStream->Reset();
        return 0;
    }
    std::vector<double> row;
    while (fInputStream->GetBlockCount() > 0)
    {
        const int32_t before = fInputStream->GetStartOffset();
        const int32_t length = fInputStream->GetLength();
        fInputStream->ProcessNextRecord(&row);
        // Either figure changing means that bytes were used up, even if the record gave no values.
        // This tells a damaged record from one that is still incomplete.
        const bool consumed = fInputStream->GetStartOffset() != before || fInputStream->GetLength() != length;
        // Asked anew for each record, since storing a reply can change what the current query
        // expects next.
        const int32_t expected = fDelayedQueries->GetExpectedValueCount();
        // A transfer's reply is exactly the bytes asked for: more after it
        // means something came inside it (a status record), so its values
        // may be wrong.
        const bool overlong = fStoredDataMode && consumed && fInputStream->GetLength() > 0;
        if (!row.empty() && int64_t(row.size()) == int64_t(expected) && !overlong)
        {
            // Retried without a limit, because the record is no longer in the stream and would be
            // lost. Only the thread being told to quit ends the wait. When DoProcessDataInStream
            // is the caller, the shared data is already locked and this is a nested lock on the
            // same thread.
            while (!LockSharedData(kReplyLockMs))
            {
                Trace(L"Lock Failed in GMBLCollectHandlerDigitalRT::CollectDelayedData", kDigitalRTDataFile,
                      "CollectNRTQueryData", __LINE__);
                if (fThread != nullptr && fThread->ShouldQuit())
                    return 0;
                OSSleepMilliseconds(10);
                OSSleepMilliseconds(2);
            }
            StoreQueryReply(row);
            UnlockSharedData();
        }
        else if (consumed && row.size() != kStatusRecordValues && fDelayedQueries->IsAwaitingResponse())
        {
            // The stream is emptied in the call, so there is nothing left for this loop to read.
            DropDisturbedReply(int32_t(row.size()), expected, overlong);
            break;
        }
        // A record that consumed nothing would be read for ever.
        if (row.empty() && !consumed)
            break;
    }
    return 0;
}

// Throws away a reply of the wrong length, or one with more bytes behind it, and starts the wait
// for its remains to pass. It does not send the request again itself.
void GMBLCollectHandlerDigitalRT::DropDisturbedReply(int32_t values, int32_t expected, bool overlong)
{
    Trace(L"A digital query's reply of " + ConvertLongToString(values) + L" values (" +
              ConvertLongToString(expected) + L" asked" + (overlong ? L", with more bytes after it" : L"") +
              L") is dropped" + (fDraining ? L" and asked for again" : L""),
          kDigitalRTDataFile, "DropDisturbedReply", __LINE__);
    // The rest of the reply may still be coming: what came and what comes
    // until the request goes again is thrown away.
    if (fInputStream != nullptr)
        fInputStream->Reset();
    fDisturbedRestComing = true;
    // Start of the time-out after which AwaitRestOfDisturbedReply stops waiting even if bytes keep
    // coming.
    fDisturbedAtMs = OSGetMilliseconds();
    // During the run the reply's time-out asks again; after the stop as soon
    // as the rest is over, as often as the query allows.
    const GMBLTessoraDigitalQuery* query = fDelayedQueries->GetCurrentQuery();
    // This drop used the last permitted request, so DrainQueries ends at its next pass instead of
    // asking again.
    if (fDraining && query != nullptr && query->GetResendCount() >= GMBLTessoraDigitalQuery::kMostResends)
        fDrainGivenUp = true;
}

// One step of the wait after a disturbed reply, called once per pass by DrainQueries. It discards
// what arrives and, when a step of about 11 ms brings nothing or the reply time-out since the drop
// is over, makes the query ready to be asked again.
void GMBLCollectHandlerDigitalRT::AwaitRestOfDisturbedReply()
{
    OSSleepMilliseconds(10);
    OSSleepMilliseconds(1);
    if (fInputStream == nullptr)
        return;
    fInputStream->AppendAvailableBytes();
    const bool came = fInputStream->GetLength() > 0;
    fInputStream->Reset();
    // The unsigned difference survives the clock's wrap.
    if (came && uint32_t(OSGetMilliseconds() - fDisturbedAtMs) < GMBLTessoraDigitalQuery::kReplyTimeoutMs)
        return;
    // Cleared before the next request, as otherwise CollectNRTQueryData would discard the new
    // reply too.
    fDisturbedRestComing = false;
    fDelayedQueries->PrepareResend();
}

// Offers a row to the awaiting query and, once the query has its data complete, saves the points
// in the channel's collector. The points become rows at once, or in the digital-events mode are
// queued for DoDigitalEventKeep.
int32_t GMBLCollectHandlerDigitalRT::StoreQueryReply(const std::vector<double>& row)
{
    if (!fDelayedQueries->IsAwaitingResponse() || !fDelayedQueries->ResponseReceived(row))
        return 0;
    int32_t ready = -1;
    // An accepted reply need not complete the data, since a query may still wait for its times;
    // nothing is stored until it does.
    if (!fDelayedQueries->HasDataReady(&ready))
        return 0;
    int32_t channel = -1;
    std::vector<double> values;
    std::vector<double> times;
    if (!fDelayedQueries->GetData(&channel, &values, &times) ||
        !OSAssert(channel >= 0 && size_t(channel) < kCollectorCount, kDigitalRTDataFile, "StoreQueryReply", __LINE__))
        return 0;
    GMBLTessoraChannelCollector& collector = fCollectors[size_t(channel)];
    // The times are handed to the collector only for operation types that carry this flag; the
    // rows below use them in either case.
    const bool withTimes = GetProbeOperationFlag3(collector.GetOperationType()) != 0;
    const int32_t count = collector.SavePoints(AreLiveReadoutsOn(), &values, withTimes ? &times : nullptr);
    // Events counted from a counter's live values make the only rows.
    if (fCollectMode == kCollectModeDigitalEvents && fCountedEvents)
        return 0;
    if (fCollectMode == kCollectModeDigitalEvents && channel == fEventChannel)
    {
        // Values and times are queued in step, so that equal indexes belong to one event. These
        // points are not added to the running time here, as DoDigitalEventKeep does it per event.
        fEventValues.insert(fEventValues.end(), values.begin(), values.end());
        fEventTimes.insert(fEventTimes.end(), times.begin(), times.end());
        return 0;
    }
    // The clamp keeps a negative count from turning into a huge unsigned one: -1 would become
    // 4294967295.
    fRunningTime->AddPoints(uint32_t(std::max(0, count)));
    // The shortest of the three bounds the loop, so neither vector is read past its end, and a
    // reply without times makes no rows.
    const size_t rows = std::min({size_t(std::max(0, count)), values.size(), times.size()});
    if (rows == 0)
        return 0;
    std::vector<double> points;
    points.reserve(rows * (1 + fCollectedChannels.size()));
    for (size_t k = 0; k < rows; ++k)
    {
        // Each point becomes a full row with a gap for the other sensors. With channels 1 and 2
        // collected, a reply from channel 2 of value 3 at time 0.5 gives 0.5, NaN, 3.
        points.push_back(times[k]);
        for (int32_t collected : fCollectedChannels)
            points.push_back(collected == channel ? values[k] : kNaN);
    }
    DoProcessMultiplePoints(points, true, false);
    return 0;
}

// Expects whole rows of one time followed by a value per collected channel. An empty vector is
// allowed and is what ProcessStreamPass gives in a pass without records.
void GMBLCollectHandlerDigitalRT::FileRows(const std::vector<double>& rows)
{
    ProcessRowsOfRunSensors(rows, 1 + fCollectedChannels.size(), 1, true, false);
}

// Turns the queued events into rows: the event's time, its value in the event channel's column and
// the last saved value of the other channels. The queues are emptied at the end, including any
// entry without a partner.
void GMBLCollectHandlerDigitalRT::DoDigitalEventKeep(std::vector<double>* rows)
{
    std::vector<double>& points = *rows;
    const size_t events = std::min(fEventTimes.size(), fEventValues.size());
    for (size_t e = 0; e < events; ++e)
    {
        if (fCollectedChannels.empty())
            break;
        points.push_back(fEventTimes[e]);
        for (int32_t channel : fCollectedChannels)
        {
            double value = kNaN;
            if (channel == fEventChannel)
                value = fEventValues[e];
            else if (channel > 0 && size_t(channel) < kCollectorCount &&
                     fCollectors[size_t(channel)].GetOperationType() != 0)
                value = fCollectors[size_t(channel)].GetLastSavedValue();
            points.push_back(value);
        }
        fRunningTime->AddPoints(1);
    }
    fEventTimes.clear();
    fEventValues.clear();
}

// --- Delayed queries -------------------------------------------------------------------------

int32_t GMBLCollectHandlerDigitalRT::ServiceDelayedQueries()
{
    // The last test has a side effect, as it may send the held sensor question. It therefore
    // stands behind the others and is reached only when the queue exists, is not held and a live
    // record has been seen.
    if (fDelayedQueries == nullptr || fQueriesHeldUntilEnd || !fLiveRecordSeen || HoldQueriesForSensorQuestion())
        return 0;
    // A reply that never came (or came of a wrong length and was dropped)
    // is asked for again; what is left of it in a transfer is dropped.
    if (fDelayedQueries->NeedsResend())
    {
        Trace(L"A digital query's reply did not come; it is asked for again", kDigitalRTDataFile,
              "ServiceDelayedQueries", __LINE__);
        fDelayedQueries->PrepareResend();
        if (fStoredDataMode && fInputStream != nullptr)
            fInputStream->Reset();
    }
    if (!fDelayedQueries->IsReadyToSend())
        return 0;
    // An idle query, or a run with other probes that does not use the stored-data mode, goes over
    // the text stream; the rest use the binary transfer. The choice is made before sending, so the
    // box is in the right mode when the question arrives.
    if (fDelayedQueries->IsIdle() || (!fOnlyDigitalProbes && !fQueriesUseStoredDataMode))
        LeaveQueryTransferMode();
    else
        EnterQueryTransferMode();
    if (fInputStream != nullptr)
        fInputStream->ResetFilter();
    // A reply is what comes after its question.
    if (fStoredDataMode && fInputStream != nullptr)
        fInputStream->Reset();
    if (fDelayedQueries->SendCommand(fSource))
    {
        // Both flags describe the question just sent, so they are reset only when it really went
        // out.
        fReplyBytesSeen = false;
        fDisturbedRestComing = false;
    }
    if (fStoredDataMode)
        PrepareTransfer();
    return 0;
}

// Tells the device and the binary stream how much the coming reply holds, counted as 4 bytes per
// value.
void GMBLCollectHandlerDigitalRT::PrepareTransfer()
{
    const int32_t values = std::max(0, fDelayedQueries->GetExpectedValueCount());
    if (GDeviceIO* device = fSource != nullptr ? fSource->GetDevice() : nullptr)
    {
        // The message carries a 16-bit size: 100 values give 400 bytes, while 10000 values would
        // give 40000 and are capped at 32767.
        int16_t bytes = int16_t(std::min(4 * values, int32_t(std::numeric_limits<int16_t>::max())));
        device->Message(kMsgDeviceExpectSubPackets, &bytes);
    }
    if (GMBLTessoraNRTBinaryInputStream* stream = GetNRTBinaryInputStream())
        stream->SetPointsToRead(uint32_t(values));
}

// Switches the box and the stream to the binary transfer of stored data. Returns true only when it
// switched; if the mode was already on, it just sets the converter for values or times.
bool GMBLCollectHandlerDigitalRT::EnterQueryTransferMode()
{
    GMBLTessoraDigitalQuery* current = fDelayedQueries->GetCurrentQuery();
    const bool times = current != nullptr && current->IsWaitingForTimes();
    if (fStoredDataMode)
    {
        if (GMBLTessoraNRTBinaryInputStream* stream = GetNRTBinaryInputStream())
            stream->SetConverterMode(0, times);
        return false;
    }
    // No live records are mixed with the replies in this mode, so no reply length has to be
    // avoided.
    fDelayedQueries->SetAvoidedReplyLength(-1);
    ResetInputStream(true, true);
    EnterStoredDataBinaryMode(0);
    SetupNRTConverters();
    if (GMBLTessoraNRTBinaryInputStream* stream = GetNRTBinaryInputStream())
        stream->SetConverterMode(0, times);
    SendToBox(kDigitalRTBinaryOutputCommand);
    // Cleared last, so that what the device still holds from the previous output is not read as
    // binary data.
    if (GDeviceIO* device = fSource != nullptr ? fSource->GetDevice() : nullptr)
        device->ClearIO();
    return true;
}

// Returns to the text stream, and does nothing if the output is already text.
void GMBLCollectHandlerDigitalRT::LeaveQueryTransferMode()
{
    if (!fBinaryMode)
        return;
    // In text mode a reply as long as a live record would be taken for one, so the queries are
    // told which length to keep away from.
    fDelayedQueries->SetAvoidedReplyLength(fLiveRecordValues);
    ResetInputStream(false, false);
    EnterTextMode();
    if (GDeviceIO* device = fSource != nullptr ? fSource->GetDevice() : nullptr)
        device->ClearIO();
}

// Sets up the converter for the first sensor whose operation type has the flag and then stops,
// which matches the single converter index 0 that EnterQueryTransferMode uses.
void GMBLCollectHandlerDigitalRT::SetupNRTConverters()
{
    for (const GMBLSensor* sensor : SourceSensors(false))
    {
        const int32_t channel = sensor->channelIndex;
        if (channel < 0 || size_t(channel) >= kCollectorCount ||
            GetProbeOperationFlag1(fCollectors[size_t(channel)].GetOperationType()) == 0)
            continue;
        if (GMBLTessoraNRTBinaryInputStream* stream = GetNRTBinaryInputStream())
            stream->AddProbeConverterForSensor(sensor);
        return;
    }
}

// --- The sensors on the channels -------------------------------------------------------------

bool GMBLCollectHandlerDigitalRT::AskRunSensors(const std::vector<int32_t>& channels, bool* atOnce)
{
    // A binary run leaves the question to the base class; the way through the stream below needs
    // text records that can be told apart by size.
    if (fBinaryMode)
        return GMBLCollectHandlerTessora::AskRunSensors(channels, atOnce);
    auto* box = dynamic_cast<GMBLTessoraSource*>(fSource);
    // A live record of the answer's size could not be told from it.
    if (box == nullptr || fStoredDataMode || size_t(fLiveRecordValues) == GMBLTessoraSource::kChannelIDsReplyValues ||
        !box->PrepareChannelIDsInStream(channels, &fSensorQuestion))
        return false;
    // The answer arrives later among the records, where TakeSensorAnswer picks it out.
    if (atOnce != nullptr)
        *atOnce = false;
    fSensorQuestionHeld = true;
    // Sends the question right away if no query awaits a reply; otherwise it stays held and
    // ServiceDelayedQueries tries again.
    HoldQueriesForSensorQuestion();
    return true;
}

// Sends a held question once no query reply is awaited, then returns true while its answer is owed
// and kSensorAnswerWaitMs is not over. After that the queries go on even without an answer.
bool GMBLCollectHandlerDigitalRT::HoldQueriesForSensorQuestion()
{
    if (fSensorQuestionHeld && !fDelayedQueries->IsAwaitingResponse())
    {
        fSensorQuestionHeld = false;
        SendToBox(fSensorQuestion);
        // Counts answers instead of setting a flag, because a new question can go out while an
        // earlier answer is still late.
        ++fSensorAnswersOwed;
        fSensorQuestionSentMs = OSGetMilliseconds();
    }
    // A query awaiting its reply goes on (and is asked again) meanwhile.  The
    // unsigned difference survives the clock's wrap.
    return !fSensorQuestionHeld && fSensorAnswersOwed > 0 &&
           uint32_t(OSGetMilliseconds() - fSensorQuestionSentMs) < kSensorAnswerWaitMs;
}

bool GMBLCollectHandlerDigitalRT::TakeSensorAnswer(const std::vector<double>& row, size_t valuesBefore)
{
    // A query's reply of the same size comes only while one awaits it.
    if (fSensorAnswersOwed <= 0 || row.size() != GMBLTessoraSource::kChannelIDsReplyValues ||
        fDelayedQueries->IsAwaitingResponse())
        return false;
    // The box answers in order: an earlier question's answer came late.
    auto* box = dynamic_cast<GMBLTessoraSource*>(fSource);
    // With two answers owed, the first to come lowers the count to 1 and is swallowed; the second
    // lowers it to 0 and is kept.
    if (--fSensorAnswersOwed > 0 || box == nullptr)
        return true;
    box->KeepChannelIDsReply(row);
    // The records before the answer were sampled before the box answered,
    // those after it after.
    CoverRowsBeforeAnswer(valuesBefore);
    return true;
}

// --- Finishing -------------------------------------------------------------------------------

void GMBLCollectHandlerDigitalRT::FinishQueries()
{
    // Also after a Stop: the events the box recorded are still fetched.
    if (auto* box = dynamic_cast<GMBLTessoraSource*>(fSource))
        box->WakeInterface();
    if (fSource != nullptr)
        fSource->StopDeviceSampling();
    // Comes before the check for finished queries below, which decides whether there is anything
    // left to ask the box for.
    fDelayedQueries->RequestStop();
    fQueriesHeldUntilEnd = false;
    // The stop emptied the device: a reply still awaited is asked again, and
    // an answer about the sensors is no more awaited.
    const bool awaiting = fDelayedQueries->IsAwaitingResponse();
    const bool answerOwed = fSensorAnswersOwed > 0;
    fSensorQuestionHeld = false;
    fSensorAnswersOwed = 0;
    const StopSync sync =
        fLiveRecordSeen && !fDelayedQueries->IsFinished() ? PassAnswersSentBeforeStop() : StopSync::kNotAsked;
    // A box that sends nothing even for its status is not asked for events: the loss is reported
    // at once, without going through the drain.
    if (sync == StopSync::kSilent)
    {
        TraceSilentAfterStop();
        ReportEventsNotRead();
        return;
    }
    // The rest of a reply dropped disturbed came before the status reply.
    if (sync == StopSync::kPassed)
        fDisturbedRestComing = false;
    // A reply dropped disturbed is asked again once its rest is over.
    if (awaiting && !fDisturbedRestComing)
        fDelayedQueries->PrepareResend();
    // Whatever is left belongs to a question from before the stop and could be mistaken for the
    // reply to the repeated one.
    if ((awaiting || answerOwed) && fInputStream != nullptr)
        fInputStream->Reset();
    DrainQueries();
}

// A USB bulk pipe also counts as gone when its listener no longer runs, though it may still be
// open; other devices are judged by being open alone.
bool GMBLCollectHandlerDigitalRT::IsBoxGone() const
{
    GDeviceIO* device = fSource != nullptr ? fSource->GetDevice() : nullptr;
    auto* pipe = dynamic_cast<GUSBBulkPipeDevice*>(device);
    return device == nullptr || !device->IsOpen() || (pipe != nullptr && !pipe->IsListenerRunning());
}

// Uses the status reply as a marker: the box answers in order, so records ahead of it were sent
// earlier and are dropped. The result is kPassed when the marker came, kNoStatus when other bytes
// came without it, and kSilent when nothing came or the box is gone.
GMBLCollectHandlerDigitalRT::StopSync GMBLCollectHandlerDigitalRT::PassAnswersSentBeforeStop()
{
    // The status reply comes as text, whatever the run streamed.
    LeaveQueryTransferMode();
    if (fInputStream == nullptr || IsBoxGone())
        return StopSync::kSilent;
    fInputStream->Reset();
    SendToBox(kTessoraStatusCommand);
    const uint32_t askedMs = OSGetMilliseconds();
    bool came = false;
    int32_t dropped = 0;
    std::vector<double> row;
    // The unsigned difference survives the clock's wrap.
    for (int32_t pass = 0;
         pass < kMaxDrainPasses && uint32_t(OSGetMilliseconds() - askedMs) < GMBLTessoraDigitalQuery::kReplyTimeoutMs;
         ++pass)
    {
        if (IsBoxGone())
            return StopSync::kSilent;
        OSSleepMilliseconds(10);
        OSSleepMilliseconds(1);
        const int32_t held = fInputStream->GetLength();
        fInputStream->AppendAvailableBytes();
        // Stays true once any bytes have come, which later separates a box that talks but gives no
        // status from a silent one.
        came = came || fInputStream->GetLength() > held;
        while (fInputStream->GetBlockCount() > 0)
        {
            const int32_t before = fInputStream->GetStartOffset();
            const int32_t length = fInputStream->GetLength();
            fInputStream->ProcessNextRecord(&row);
            if (GMBLTessoraSource::IsStatusReply(row))
            {
                if (dropped > 0)
                    Trace(ConvertLongToString(dropped) +
                              L" records the interface box sent before the stop came after it; they are dropped",
                          kDigitalRTDataFile, "PassAnswersSentBeforeStop", __LINE__);
                fInputStream->Reset();
                return StopSync::kPassed;
            }
            // An empty record that used no bytes is incomplete, so the inner loop waits for more;
            // an empty one that used bytes is passed over.
            const bool consumed = fInputStream->GetStartOffset() != before || fInputStream->GetLength() != length;
            if (row.empty() && !consumed)
                break;
            dropped += row.empty() ? 0 : 1;
        }
    }
    Trace(L"The interface box did not answer its status after the stop; its replies are read as they come",
          kDigitalRTDataFile, "PassAnswersSentBeforeStop", __LINE__);
    fInputStream->Reset();
    return came ? StopSync::kNoStatus : StopSync::kSilent;
}

// Fetches what the queries still owe after the stop, alternating between sending and reading until
// all are finished, the box is gone or silent, the repeats are used up or the passes run out.
// Events left unread are reported to the user.
void GMBLCollectHandlerDigitalRT::DrainQueries()
{
    // Each reply is awaited for its time-out from its question: one that came
    // disturbed is asked for again (at most kMostResends times), and a box
    // that sent nothing since the question is given up.
    fDraining = true;
    fDrainGivenUp = false;
    fReplyBytesSeen = false;
    // Without a live record no query was ever sent by ServiceDelayedQueries, so nothing is owed
    // and nothing is reported.
    bool fetched = !fLiveRecordSeen;
    for (int32_t pass = 0; pass < kMaxDrainPasses && fLiveRecordSeen; ++pass)
    {
        if (fDelayedQueries->IsFinished())
        {
            fetched = true;
            break;
        }
        if (IsBoxGone())
            break;
        const GMBLTessoraDigitalQuery* query = fDelayedQueries->GetCurrentQuery();
        const bool spent = query != nullptr && query->GetResendCount() >= GMBLTessoraDigitalQuery::kMostResends;
        // The repeats are used up either by a reply just dropped or by a last request that timed
        // out.
        if (fDrainGivenUp || (spent && fDelayedQueries->NeedsResend()))
        {
            Trace(L"A digital query's reply came disturbed after " +
                      ConvertLongToString(GMBLTessoraDigitalQuery::kMostResends) +
                      L" requests again; the events the box still owed are not fetched",
                  kDigitalRTDataFile, "DrainQueries", __LINE__);
            break;
        }
        if (fDisturbedRestComing)
        {
            // Nothing is sent until the remains have passed. The wait uses up passes, so it is
            // bounded by kMaxDrainPasses too.
            AwaitRestOfDisturbedReply();
            continue;
        }
        // Has to be tested before ServiceDelayedQueries, which would ask again and so hide the
        // silence. If some bytes did come, the request is repeated instead.
        if (fDelayedQueries->NeedsResend() && !fReplyBytesSeen)
        {
            TraceSilentAfterStop();
            break;
        }
        ServiceDelayedQueries();
        if (pass % 4 == 3)
        {
            OSSleepMilliseconds(10);
            OSSleepMilliseconds(1);
        }
        CollectNRTQueryData();
    }
    fDraining = false;
    if (!fetched)
        ReportEventsNotRead();
}

// Names the sensors whose queries are unfinished, joined by commas, in a trace and in a message to
// the user.
void GMBLCollectHandlerDigitalRT::ReportEventsNotRead()
{
    cppstring sensors;
    for (size_t i = 0; i < fDelayedQueries->GetQueryCount(); ++i)
    {
        const GMBLTessoraDigitalQuery* query = fDelayedQueries->GetQuery(i);
        const int32_t channel = query != nullptr ? query->GetChannel() : -1;
        // Finished queries have delivered their events, and a channel outside the collectors has
        // no sensor to name.
        if (query == nullptr || query->IsFinished() || channel < 0 || size_t(channel) >= kCollectorCount)
            continue;
        const GMBLSensor* sensor = fCollectors[size_t(channel)].GetSensor();
        if (sensor != nullptr)
            sensors += (sensors.empty() ? cppstring() : cppstring(L", ")) + sensor->GetNameWithSourcePrefix(true, false);
    }
    cppstring text = GetStringByKey(L"IDSX_DIGITAL_EVENTS_NOT_READ");
    text = ReplaceAll(text, GetStringByKey(L"IDSX_STORED_RUN_SENSOR_SUB"), sensors);
    Trace(text, kDigitalRTDataFile, "ReportEventsNotRead", __LINE__);
    // Shown once the stop is over.
    PostMessageText(text);
}
