// Fetches the values recorded on one digital channel of the interface box
// (5 or 6) in a polled exchange: it asks how many values the box holds,
// fetches the new ones in ranges and, for event data, the times of each
// range.  Each command goes out through the source with no reply awaited
// there; the reply's numbers come back through ResponseReceived.  Used from
// one thread.
//
// States: 0 ready to ask the count, 1 waiting for the count, 2 ready to ask
// a value range, 3 waiting for the values, 4 ready to ask the range's
// times, 5 waiting for the times, 6 a batch waits for GetData.
#pragma once

#include <atomic>
#include <cstdint>
#include <vector>

class GMBLSource;

class GMBLTessoraDigitalQuery
{
public:
    // The values fetched in all without event data, after Reset.
    static constexpr int32_t kDefaultMaximum = 32000;
    // No range of this many values is ever asked for.
    static constexpr int32_t kRefusedRangeLength = 17;
    // The values one range asks for at most: a reply of more would not fit
    // the stream's buffer, so a larger count is fetched in several ranges.
    static constexpr int64_t kMostRangeValues = 1000;
    // How long a reply is awaited before the request goes again (ms).
    static constexpr uint32_t kReplyTimeoutMs = 1000;
    // The times a request goes again after its first, once the box has
    // stopped, before its reply is given up.
    static constexpr int32_t kMostResends = 2;

    GMBLTessoraDigitalQuery(int32_t channel, bool eventData);
    virtual ~GMBLTessoraDigitalQuery();
    GMBLTessoraDigitalQuery(const GMBLTessoraDigitalQuery&) = delete;
    GMBLTessoraDigitalQuery& operator=(const GMBLTessoraDigitalQuery&) = delete;

    // A batch waits for GetData (state 6); the channel, when asked for, is
    // set in any state.
    virtual bool HasDataReady(int32_t* channel);
    // Empties both lists, then hands out the waiting batch: the values and,
    // with event data, their times (the list is required then).  False, and
    // nothing handed out, when no batch waits.
    virtual bool GetData(std::vector<double>* values, std::vector<double>* times);
    // The numbers the pending reply must hold (1 for the count, the range's
    // length), 0 after a range found nothing to ask, -1 after Reset.
    virtual int32_t GetExpectedValueCount() const;
    // State 0, 2 or 4, and not finished.
    virtual bool IsReadyToSend() const;
    // Sends the next command, at most one, when ready to send.  A range with
    // nothing to ask sends nothing and goes back to asking the count.  False
    // when nothing went out (also when the write failed: the command is sent
    // again the next time).
    virtual bool SendCommand(GMBLSource* source);
    virtual bool IsIdle() const;
    // Ready to ask the times of the range (state 4).
    virtual bool IsWaitingForTimes() const;
    // A command went out and its reply is awaited (state 1, 3 or 5).
    virtual bool IsAwaitingResponse() const;
    // The numbers of one reply; whether they were taken.  A count is one
    // number, a range's values as many as it asked for, its times as many as
    // its values.
    virtual bool ResponseReceived(const std::vector<double>& numbers);
    virtual bool IsReadyToQuery() const;
    // Back at the start of a cycle (state 0).
    virtual bool IsCycleOver() const;
    // A reply awaited for kReplyTimeoutMs of the clock is taken as lost (a
    // reply of a wrong length, or one the stop cleared away).
    virtual bool NeedsResend() const;
    // The request awaiting a lost reply is made ready to go again.
    virtual void PrepareResend();
    // The times the request now asked for has gone again since its reply
    // last came; 0 once a reply is taken.
    int32_t GetResendCount() const { return fResends; }
    // No batch waits, and either a requested stop is complete or, without
    // event data, the maximum has been received.
    virtual bool IsFinished() const;
    // The exchange ends once everything the box reports at the next count
    // query has been fetched.
    virtual void RequestStop();
    // Ends the exchange at once.
    virtual void ForceStop();
    virtual void Reset();
    // Replies of that many numbers are ignored and no range of that length
    // is asked for while the box may still send live records of that
    // length; -1 (any negative): none.
    virtual void SetAvoidedReplyLength(int32_t count);
    // The values to fetch in all; ignored with event data.
    virtual void SetMaxCount(int32_t count);
    virtual int32_t GetChannel() const;
    virtual void SetChannel(int32_t channel);

    bool HasEventData() const { return fEventData; }
    int32_t GetState() const { return fState; }
    int32_t GetAvailable() const { return fAvailable; }
    int32_t GetReceived() const { return fReceived; }

private:
    // The box has stopped: the stop was requested and noticed at a count
    // query.
    bool IsFinishing() const { return fStopRequested && fStopSent; }
    bool SendRange(GMBLSource* source);
    void DropBatch();

    int32_t fChannel;
    bool fEventData;
    int32_t fAvoidedCount = 0;
    int32_t fState = 0;
    // The clock when the awaited request went (ms).
    uint32_t fSentAtMs = 0;
    int32_t fResends = 0;
    int32_t fAvailable = 0;
    int32_t fMaximum = kDefaultMaximum;
    int32_t fExpected = -1;
    int32_t fReceived = 0;
    int32_t fRangeFirst = 0;
    int32_t fRangeLast = 0;
    // The stop flags: asked for on the main thread, handled on the
    // collection thread.
    std::atomic<bool> fForceStop{false};
    bool fValuesPresent = false;
    std::atomic<bool> fStopRequested{false};
    std::atomic<bool> fStopSent{false};
    std::atomic<bool> fStopDone{false};
    std::vector<double> fValues;
    std::vector<double> fTimes;
};
