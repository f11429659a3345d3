/*
 * Fetches the values the box has stored for one digital channel, one command at a time. A cycle
 * asks for the count, then for a range of values and, for event data, for the times of the same
 * range; GetData hands the batch out and either continues with the next range or returns to the
 * count. SendCommand moves a ready state to its waiting state, ResponseReceived moves on from
 * there, and PrepareResend goes back. A requested stop ends after a last count query and the
 * values it reveals.
 */
#include "core/interfacebox/GMBLTessoraDigitalQuery.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <string>

#include "core/collection/GMBLSource.h"
#include "core/foundation/GAssert.h"
#include "core/foundation/GUtils.h"
#include "core/interfacebox/GTessoraCommon.h"

namespace
{
const char kDigitalQueryFile[] = "GMBLTessoraDigitalQuery";

// A ready state may send its command, and a waiting state has one unanswered. kBatchReady does
// neither and is left through GetData or Reset.
enum State : int32_t
{
    kReadyForCount = 0,
    kWaitingForCount = 1,
    kReadyForValues = 2,
    kWaitingForValues = 3,
    kReadyForTimes = 4,
    kWaitingForTimes = 5,
    kBatchReady = 6,
};

// The box's count: not a number or below zero counts as none, above the
// 32-bit range as its largest value, the rest truncated.
int32_t CountFromReply(double number)
{
    // Written as a negation so that NaN also gives 0. A reply of 7.9 gives 7.
    if (!(number > 0))
        return 0;
    if (number >= double(std::numeric_limits<int32_t>::max()))
        return std::numeric_limits<int32_t>::max();
    return int32_t(number);
}

int32_t AddClamped(int32_t a, size_t b)
{
    // Summed in 64 bits so that the total stops at the 32-bit maximum instead of overflowing.
    const int64_t sum = int64_t(a) + int64_t(std::min<size_t>(b, size_t(std::numeric_limits<int32_t>::max())));
    return int32_t(std::min<int64_t>(sum, std::numeric_limits<int32_t>::max()));
}
}

GMBLTessoraDigitalQuery::GMBLTessoraDigitalQuery(int32_t channel, bool eventData)
    : fChannel(channel), fEventData(eventData)
{
    Reset();
}

GMBLTessoraDigitalQuery::~GMBLTessoraDigitalQuery() = default;

bool GMBLTessoraDigitalQuery::HasDataReady(int32_t* channel)
{
    if (channel != nullptr)
        *channel = fChannel;
    return fState == kBatchReady;
}

bool GMBLTessoraDigitalQuery::GetData(std::vector<double>* values, std::vector<double>* times)
{
    if (!OSAssert(values != nullptr, kDigitalQueryFile, "GetData", __LINE__))
        return false;
    values->clear();
    if (times != nullptr)
        times->clear();
    if (fState != kBatchReady)
        return false;
    if (fEventData)
    {
        // Event data without a place for the times is refused before anything is swapped out, so
        // the batch stays ready for another call.
        if (!OSAssert(times != nullptr, kDigitalQueryFile, "GetData", __LINE__))
            return false;
        times->swap(fTimes);
    }
    values->swap(fValues);
    // Values count as received only here, so the next range starts after what was handed out: with
    // 20 received it begins at 21.
    fReceived = AddClamped(fReceived, values->size());
    DropBatch();

    // The state has to leave kBatchReady before IsFinished is asked, because IsFinished is false
    // in that state.
    fState = kReadyForCount;
    if (fReceived < fAvailable)
    {
        if (fForceStop && fStopSent)
            fStopDone = true;
        if (!IsFinished())
        {
            // The last count still promises values, so the next range is asked for without a new
            // count query.
            fState = kReadyForValues;
            return true;
        }
    }
    if (IsFinishing())
        fStopDone = true;
    return true;
}

int32_t GMBLTessoraDigitalQuery::GetExpectedValueCount() const { return fExpected; }

bool GMBLTessoraDigitalQuery::IsReadyToSend() const
{
    return (fState == kReadyForCount || fState == kReadyForValues || fState == kReadyForTimes) && !IsFinished();
}

bool GMBLTessoraDigitalQuery::SendCommand(GMBLSource* source)
{
    if (!IsReadyToSend() || !OSAssert(source != nullptr, kDigitalQueryFile, "SendCommand", __LINE__))
        return false;
    if (fState == kReadyForValues)
        return SendRange(source);

    std::string command;
    int32_t expected = 1;
    if (fState == kReadyForCount)
        command = MakeDigitalCountQueryCommand(fChannel);
    else
    {
        // Uses the range stored by SendRange, so that each time belongs to the value at the same
        // place in the batch.
        command = MakeDigitalTimeRangeQueryCommand(fChannel, uint32_t(fRangeFirst), uint32_t(fRangeLast));
        expected = fRangeLast - fRangeFirst + 1;
    }
    // A failed send leaves the state unchanged, and the same step can be tried again.
    if (source->MBLCommandToInterface(command, 0) < 0)
        return false;
    if (fState == kReadyForCount)
    {
        // Only a count query marks the stop as sent: the total must be read once more after the
        // stop request, so that the final values are known.
        if (fStopRequested || fForceStop)
            fStopSent = true;
        fState = kWaitingForCount;
    }
    else
        fState = kWaitingForTimes;
    fExpected = expected;
    fSentAtMs = OSGetMilliseconds();
    return true;
}

bool GMBLTessoraDigitalQuery::SendRange(GMBLSource* source)
{
    // With 20 received and 50 available the range is 21 to 50, if the limits allow 30 values. If
    // 30 is the avoided length, 21 to 49 is asked for and value 50 is left for a later range.
    const int64_t first = int64_t(fReceived) + 1;
    const int64_t last = fEventData ? fAvailable : std::min(fMaximum, fAvailable);
    int64_t length = std::min(last - first + 1, kMostRangeValues);
    // A reply of the avoided length could be a live record; once the box
    // has stopped there is none, so the last values are asked for as they are.
    const bool avoid = fAvoidedCount >= 0 && !IsFinishing();
    // Both lengths are tested again after each step, since stepping off one may land on the other.
    while (length > 0 && ((avoid && length == fAvoidedCount) || length == kRefusedRangeLength))
        --length;
    // Happens, for example, when one value is left and 1 is the avoided length. Nothing is sent,
    // and the count is asked for again until more values are there.
    if (length <= 0)
    {
        fExpected = 0;
        fState = kReadyForCount;
        return false;
    }
    const int32_t rangeFirst = int32_t(first);
    const int32_t rangeLast = int32_t(first + length - 1);
    const std::string command =
        fEventData ? MakeDigitalEventRangeQueryCommand(fChannel, uint32_t(rangeFirst), uint32_t(rangeLast))
                   : MakeDigitalValueRangeQueryCommand(fChannel, uint32_t(rangeFirst), uint32_t(rangeLast));
    if (source->MBLCommandToInterface(command, 0) < 0)
        return false;
    fRangeFirst = rangeFirst;
    fRangeLast = rangeLast;
    fExpected = int32_t(length);
    fState = kWaitingForValues;
    fSentAtMs = OSGetMilliseconds();
    return true;
}

// The stop flags are not looked at, so this can be true when nothing more will be sent;
// IsReadyToSend tells the two apart.
bool GMBLTessoraDigitalQuery::IsIdle() const { return fState == kReadyForCount; }

// True from the arrival of the values until the time query is sent, not while its reply is
// outstanding.
bool GMBLTessoraDigitalQuery::IsWaitingForTimes() const { return fState == kReadyForTimes; }

bool GMBLTessoraDigitalQuery::IsAwaitingResponse() const
{
    return fState == kWaitingForCount || fState == kWaitingForValues || fState == kWaitingForTimes;
}

bool GMBLTessoraDigitalQuery::ResponseReceived(const std::vector<double>& numbers)
{
    if (!IsAwaitingResponse())
        return false;
    // Once a stop is requested the box sends no live record, so a reply of
    // the avoided length is taken when it is the length asked for.
    const bool avoided = fAvoidedCount >= 0 && numbers.size() == size_t(fAvoidedCount);
    // The ignored reply changes nothing, and the query stays outstanding until its own reply comes
    // or it times out.
    if (avoided && !(fStopRequested && fExpected == fAvoidedCount))
        return false;

    bool taken = false;
    if (fState == kWaitingForCount)
    {
        if (numbers.size() == 1)
        {
            fAvailable = CountFromReply(numbers[0]);
            if (fReceived < fAvailable)
                fState = kReadyForValues;
            else
            {
                fState = kReadyForCount;
                // Nothing is left beyond what was handed out, so the stop is complete.
                if (IsFinishing())
                    fStopDone = true;
            }
            taken = true;
        }
    }
    else if (fState == kWaitingForValues)
    {
        // Only the range asked for: its times must match it.
        if (numbers.size() == size_t(fExpected))
        {
            fValues.insert(fValues.end(), numbers.begin(), numbers.end());
            fValuesPresent = true;
            fState = fEventData ? kReadyForTimes : kBatchReady;
            taken = true;
        }
    }
    else if (fValuesPresent && !numbers.empty() && numbers.size() == fValues.size())
    {
        // A time is a number or none.
        for (double time : numbers)
            fTimes.push_back(std::isfinite(time) ? time : std::numeric_limits<double>::quiet_NaN());
        fState = kBatchReady;
        taken = true;
    }
    // Any reply that is taken clears the count, so fResends tells how often the current query has
    // been repeated.
    if (taken)
        fResends = 0;
    // A complete batch is not finished and survives a forced stop until GetData. Values still
    // lacking their times are dropped.
    if (IsFinished())
    {
        DropBatch();
        fState = kReadyForCount;
    }
    return taken;
}

bool GMBLTessoraDigitalQuery::IsReadyToQuery() const { return fState == kReadyForCount; }

bool GMBLTessoraDigitalQuery::IsCycleOver() const { return fState == kReadyForCount; }

// On a 32-bit clock, a command sent at 0xFFFFFFF0 and checked at 0x10 has waited 32 ms.
bool GMBLTessoraDigitalQuery::NeedsResend() const
{
    // The unsigned difference survives the clock's wrap.
    return IsAwaitingResponse() && uint32_t(OSGetMilliseconds() - fSentAtMs) >= kReplyTimeoutMs;
}

void GMBLTessoraDigitalQuery::PrepareResend()
{
    // Counted before the state changes, because the test looks at the state. Nothing is sent here:
    // the next SendCommand builds the command anew.
    if (IsAwaitingResponse())
        ++fResends;
    if (fState == kWaitingForCount)
        fState = kReadyForCount;
    else if (fState == kWaitingForValues)
        fState = kReadyForValues;
    else if (fState == kWaitingForTimes)
        fState = kReadyForTimes;
}

bool GMBLTessoraDigitalQuery::IsFinished() const
{
    if (fState == kBatchReady)
        return false;
    // Event data has no maximum and ends only by a stop.
    return fStopDone || (!fEventData && fReceived >= fMaximum);
}

void GMBLTessoraDigitalQuery::RequestStop()
{
    // A second request must not clear the progress of the first, nor undo a ForceStop.
    if (fStopRequested)
        return;
    fStopRequested = true;
    fStopSent = false;
    fStopDone = false;
}

// All stages are marked as passed, so no further command goes out. A batch that is ready can still
// be fetched.
void GMBLTessoraDigitalQuery::ForceStop()
{
    fStopRequested = true;
    fStopSent = true;
    fStopDone = true;
    fForceStop = true;
}

void GMBLTessoraDigitalQuery::Reset()
{
    fState = kReadyForCount;
    fAvailable = 0;
    fReceived = 0;
    // The maximum goes back to its default, so SetMaxCount has to follow a Reset. Channel, data
    // kind and avoided length are kept.
    fMaximum = kDefaultMaximum;
    fExpected = -1;
    fRangeFirst = 0;
    fRangeLast = 0;
    fResends = 0;
    fForceStop = false;
    fStopRequested = false;
    fStopSent = false;
    fStopDone = false;
    DropBatch();
}

// Anything below 0 becomes -1, which means that no length is avoided.
void GMBLTessoraDigitalQuery::SetAvoidedReplyLength(int32_t count) { fAvoidedCount = std::max(count, -1); }

// Has no effect for event data. A maximum of 0 or less finishes the query before its first
// command.
void GMBLTessoraDigitalQuery::SetMaxCount(int32_t count)
{
    if (!fEventData)
        fMaximum = count;
}

int32_t GMBLTessoraDigitalQuery::GetChannel() const { return fChannel; }

void GMBLTessoraDigitalQuery::SetChannel(int32_t channel) { fChannel = channel; }

// fReceived is not touched: dropped values were never counted, so a later range would ask for them
// again.
void GMBLTessoraDigitalQuery::DropBatch()
{
    fValues.clear();
    fTimes.clear();
    fValuesPresent = false;
}
