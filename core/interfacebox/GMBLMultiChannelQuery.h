// Polls the interface box's digital channels in turn over one command and
// reply stream: it owns one channel query per digital channel and passes
// each exchange operation to the current one.  The current query changes,
// round-robin in the order the queries were added, once it is back at the
// start of its cycle, has finished, or has handed over a batch.  Used from
// one thread; inactive (every operation harmless) while it holds no query.
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "core/interfacebox/GMBLTessoraDigitalQuery.h"

class GMBLSource;

class GMBLMultiChannelQuery
{
public:
    GMBLMultiChannelQuery();
    virtual ~GMBLMultiChannelQuery();
    GMBLMultiChannelQuery(const GMBLMultiChannelQuery&) = delete;
    GMBLMultiChannelQuery& operator=(const GMBLMultiChannelQuery&) = delete;

    // Appends the query (none is not added), then resets every query.
    virtual void AddQuery(std::unique_ptr<GMBLTessoraDigitalQuery> query);
    // The channel, when asked for, is -1 unless the current query sets it.
    virtual bool HasDataReady(int32_t* channel);
    // The current query's batch; the channel is required while active.
    // Inactive: both lists emptied, the channel left alone, false.
    virtual bool GetData(int32_t* channel, std::vector<double>* values, std::vector<double>* secondValues = nullptr);
    virtual int32_t GetExpectedValueCount() const;
    virtual void SetMaxCount(int32_t count);
    // First moves past a current query that has finished and waits for
    // nothing, to one that has not finished.
    virtual bool IsReadyToSend();
    virtual bool SendCommand(GMBLSource* source);
    virtual bool IsIdle() const;
    virtual bool NeedsResend() const;
    // The current query's request awaiting a lost reply goes again.
    virtual void PrepareResend();
    virtual bool IsAwaitingResponse() const;
    virtual bool ResponseReceived(const std::vector<double>& reply);
    // Resets every query and goes back to the first; the number of queries.
    virtual int32_t Reset();
    // Deletes every query, last first.
    virtual void Clear();
    // -1: none.
    virtual void SetAvoidedReplyLength(int32_t count);
    virtual void RequestStop();
    // True when inactive or when every query has finished.
    virtual bool IsFinished() const;
    // Null while inactive.
    virtual GMBLTessoraDigitalQuery* GetCurrentQuery() const;
    // To the next query, from the last to the first.
    virtual void NextQuery();

    bool IsInactive() const { return fInactive; }
    // The query added at that position; null past the last.
    const GMBLTessoraDigitalQuery* GetQuery(size_t index) const
    {
        return index < fQueries.size() ? fQueries[index].get() : nullptr;
    }
    size_t GetQueryCount() const { return fQueries.size(); }

private:
    // After an exchange step of the current query.
    void AdvanceAfterStep(bool handedOver);
    void SkipFinishedQuery();

    bool fInactive = true;
    uint32_t fCurrentIndex = 0;
    std::vector<std::unique_ptr<GMBLTessoraDigitalQuery>> fQueries;
};
