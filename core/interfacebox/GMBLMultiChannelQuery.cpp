/*
 * Shares one command and reply stream among several channel queries by passing each step to the
 * current one. A caller sends when IsReadyToSend allows it, gives the reply to ResponseReceived
 * and fetches a batch with GetData; after each of these exchange steps AdvanceAfterStep decides
 * whether the turn passes on. While fInactive is false the list is not empty and fCurrentIndex
 * lies inside it, which is why the methods test the flag and then use the current query without a
 * null check.
 */
#include "core/interfacebox/GMBLMultiChannelQuery.h"

#include "core/foundation/GAssert.h"

namespace
{
const char kMultiChannelQueryFile[] = "GMBLMultiChannelQuery";
}

GMBLMultiChannelQuery::GMBLMultiChannelQuery()
{
    Clear();
    Reset();
}

GMBLMultiChannelQuery::~GMBLMultiChannelQuery() { Clear(); }

void GMBLMultiChannelQuery::AddQuery(std::unique_ptr<GMBLTessoraDigitalQuery> query)
{
    if (query == nullptr)
        return;
    fQueries.push_back(std::move(query));
    fInactive = false;
    // Adding a query restarts those already held and returns the turn to the first, so add them
    // all before the exchange begins.
    Reset();
}

bool GMBLMultiChannelQuery::HasDataReady(int32_t* channel)
{
    if (channel != nullptr)
        *channel = -1;
    if (fInactive)
        return false;
    return GetCurrentQuery()->HasDataReady(channel);
}

bool GMBLMultiChannelQuery::GetData(int32_t* channel, std::vector<double>* values, std::vector<double>* secondValues)
{
    if (fInactive)
    {
        if (values != nullptr)
            values->clear();
        if (secondValues != nullptr)
            secondValues->clear();
        return false;
    }
    if (!OSAssert(channel != nullptr, kMultiChannelQueryFile, "GetData", __LINE__))
        return false;
    // The pointer and the channel are taken before the turn can pass on, so the channel belongs to
    // the query that gave the batch.
    GMBLTessoraDigitalQuery* query = GetCurrentQuery();
    *channel = query->GetChannel();
    const bool handedOver = query->GetData(values, secondValues);
    AdvanceAfterStep(handedOver);
    return handedOver;
}

int32_t GMBLMultiChannelQuery::GetExpectedValueCount() const
{
    return fInactive ? 0 : GetCurrentQuery()->GetExpectedValueCount();
}

// Reaches only the queries held now; one added later does not get the value.
void GMBLMultiChannelQuery::SetMaxCount(int32_t count)
{
    for (const auto& query : fQueries)
        query->SetMaxCount(count);
}

bool GMBLMultiChannelQuery::IsReadyToSend()
{
    if (fInactive)
        return false;
    SkipFinishedQuery();
    return GetCurrentQuery()->IsReadyToSend();
}

bool GMBLMultiChannelQuery::SendCommand(GMBLSource* source)
{
    if (fInactive)
        return false;
    // Skips here as well, so the command goes to an unfinished query even when the caller did not
    // ask IsReadyToSend first.
    SkipFinishedQuery();
    const bool sent = GetCurrentQuery()->SendCommand(source);
    // Sending hands over no batch, so the turn passes only if the query's cycle is over or it has
    // finished.
    AdvanceAfterStep(false);
    return sent;
}

bool GMBLMultiChannelQuery::IsIdle() const { return !fInactive && GetCurrentQuery()->IsIdle(); }

bool GMBLMultiChannelQuery::NeedsResend() const { return !fInactive && GetCurrentQuery()->NeedsResend(); }

void GMBLMultiChannelQuery::PrepareResend()
{
    if (!fInactive)
        GetCurrentQuery()->PrepareResend();
}

bool GMBLMultiChannelQuery::IsAwaitingResponse() const
{
    return !fInactive && GetCurrentQuery()->IsAwaitingResponse();
}

bool GMBLMultiChannelQuery::ResponseReceived(const std::vector<double>& reply)
{
    if (fInactive)
        return false;
    // The reply goes to the current query without a skip, since that is the one whose request is
    // outstanding.
    const bool taken = GetCurrentQuery()->ResponseReceived(reply);
    AdvanceAfterStep(false);
    return taken;
}

int32_t GMBLMultiChannelQuery::Reset()
{
    for (const auto& query : fQueries)
        query->Reset();
    fCurrentIndex = 0;
    fInactive = fQueries.empty();
    return int32_t(fQueries.size());
}

void GMBLMultiChannelQuery::Clear()
{
    while (!fQueries.empty())
        fQueries.pop_back();
    fCurrentIndex = 0;
    fInactive = true;
}

void GMBLMultiChannelQuery::SetAvoidedReplyLength(int32_t count)
{
    for (const auto& query : fQueries)
        query->SetAvoidedReplyLength(count);
}

void GMBLMultiChannelQuery::RequestStop()
{
    for (const auto& query : fQueries)
        query->RequestStop();
}

// A finished query may still await a reply or hold a batch, a case SkipFinishedQuery allows for,
// so true does not mean that all data has been fetched.
bool GMBLMultiChannelQuery::IsFinished() const
{
    if (fInactive)
        return true;
    for (const auto& query : fQueries)
        if (!query->IsFinished())
            return false;
    return true;
}

GMBLTessoraDigitalQuery* GMBLMultiChannelQuery::GetCurrentQuery() const
{
    return fInactive ? nullptr : fQueries[fCurrentIndex].get();
}

void GMBLMultiChannelQuery::NextQuery()
{
    if (fInactive)
        return;
    // With three queries the index runs 0, 1, 2, 0; with one it stays at 0.
    fCurrentIndex = fCurrentIndex + 1 < fQueries.size() ? fCurrentIndex + 1 : 0;
}

void GMBLMultiChannelQuery::AdvanceAfterStep(bool handedOver)
{
    GMBLTessoraDigitalQuery* query = GetCurrentQuery();
    if (handedOver || query->IsCycleOver() || query->IsFinished())
        NextQuery();
}

// A finished query that waits for nothing would otherwise keep the stream
// from the others, since only an exchange step moves the current query on.
// When every query has finished, the current one is where it was.
void GMBLMultiChannelQuery::SkipFinishedQuery()
{
    // One round at most, so the loop ends even when every query has finished; with three queries,
    // three steps lead from index 1 back to 1.
    for (size_t step = 0; step < fQueries.size(); ++step)
    {
        GMBLTessoraDigitalQuery* query = GetCurrentQuery();
        // A query with a reply outstanding or a batch to fetch keeps the turn, or that reply or
        // batch would be looked for in another query.
        if (!query->IsFinished() || query->IsAwaitingResponse() || query->HasDataReady(nullptr))
            return;
        NextQuery();
    }
}
