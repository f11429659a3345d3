// Drives the interface box's digital channel queries through the
// multi-channel query as the digital real-time handler does, with replies of
// any length and numbers (not a number, infinite, negative and fractional
// counts among them) in place of the box's, random stop requests, maximum
// counts, avoided lengths, resets and queries added or cleared.  Nothing may
// crash; a command is at most one per send, is a count or a range of 1 or
// more values other than 17 for the current query's channel, and the
// current query waits for its reply; every delivered batch holds values
// and, for event data, as many times, each finite or not a number.  Once
// the input is used up a stop is requested and the box answers every
// command as it should: every query must finish within the handler's 2000
// passes.
//
// Input: byte 0 the query count (bits 0-1, plus one), event data per query
// (bits 2-5); byte 1 their channels (bits 0-3: 5 or 6), the avoided length
// (bits 4-7, minus one); then operations, one byte each and the bytes they
// take: 0 a handler pass (send when ready, else the box's own reply), 1 a
// reply made from the input (a length byte, then a byte per number), 2 a
// send, 3 a hand-over, 4 events recorded on a channel, 5 a stop request,
// 6 a maximum count or avoided length, 7 the next query, a reset, a new
// query (up to four) or a clear.
#include <algorithm>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <limits>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "core/interfacebox/GMBLMultiChannelQuery.h"
#include "core/interfacebox/GMBLTessoraDigitalQuery.h"
#include "core/interfacebox/GMBLTessoraSource.h"
#include "fuzz/FuzzDriver.h"

namespace
{
void Check(bool condition)
{
    if (!condition)
        std::abort();
}

// The handler's final polling.
constexpr int kStopPasses = 2000;
// The events the box holds on a channel at most, and the largest count a
// reply of one number gives, so that a range stays small enough to answer.
constexpr int32_t kMostEvents = 600;

// The box's source with the commands it is sent kept in place of writing them.
class CommandKeepingSource : public GMBLTessoraSource
{
public:
    CommandKeepingSource() : GMBLTessoraSource(nullptr) {}
    int32_t MBLCommandToInterface(const std::string& command, int32_t) override
    {
        commands.push_back(command);
        return 0;
    }
    std::vector<std::string> commands;
};

struct Command
{
    int32_t id = 0;
    int32_t kind = 0;   // 0 count, -1 values, -3 event values, -2 times
    int32_t first = 0;
    int32_t last = 0;
};

Command Parse(const std::string& text)
{
    Command command;
    int used = 0;
    if (std::sscanf(text.c_str(), "s{12,%d,%d,%d,%d}\r%n", &command.id, &command.kind, &command.first, &command.last,
                    &used) == 4 &&
        size_t(used) == text.size())
        return command;
    Check(std::sscanf(text.c_str(), "s{12,%d,0}\r%n", &command.id, &used) == 1 && size_t(used) == text.size());
    command.kind = 0;
    return command;
}

struct Input
{
    const uint8_t* data;
    size_t size;
    size_t at;
    bool More() const { return at < size; }
    uint8_t Byte() { return at < size ? data[at++] : 0; }
};

double Number(uint8_t b, bool single)
{
    const double nan = std::numeric_limits<double>::quiet_NaN();
    const double inf = std::numeric_limits<double>::infinity();
    switch (b >> 5)
    {
    case 0:
        return nan;
    case 1:
        return b & 1 ? -inf : -double(b & 31);
    case 2:
        return double(b & 31) + 0.5;
    case 3:
        if (single)
            return double(b & 31) * 19;
        return (b & 3) == 0 ? inf : (b & 3) == 1 ? -1e300 : (b & 3) == 2 ? 1e12 : 2147483648.0;
    default:
        return double(b & 127);
    }
}

class Rig
{
public:
    explicit Rig(CommandKeepingSource* source) : fSource(source) {}

    GMBLMultiChannelQuery container;
    std::map<int32_t, int32_t> events = {{5, 0}, {6, 0}};

    // One pass of the handler's worker: send when the current query may,
    // else answer what it waits for as the box would; hand over a batch.
    void Pass()
    {
        if (container.IsReadyToSend())
            Send();
        else if (container.IsAwaitingResponse())
            Reply(BoxReply());
        TakeBatch(true);
    }

    void Send()
    {
        fSource->commands.clear();
        const bool sent = container.SendCommand(fSource);
        Check(sent == !fSource->commands.empty() && fSource->commands.size() <= 1);
        if (!sent)
            return;
        // The query that sent keeps the stream until its reply.
        GMBLTessoraDigitalQuery* query = container.GetCurrentQuery();
        Check(query != nullptr && query->IsAwaitingResponse());
        const Command command = Parse(fSource->commands.front());
        Check(command.id == (query->GetChannel() == 6 ? 42 : 41));
        if (command.kind == 0)
            Check(container.GetExpectedValueCount() == 1);
        else
        {
            Check(command.first >= 1 && command.last >= command.first);
            const int32_t length = command.last - command.first + 1;
            Check(length != GMBLTessoraDigitalQuery::kRefusedRangeLength && length == container.GetExpectedValueCount());
            Check(query->HasEventData() ? command.kind == -3 || command.kind == -2 : command.kind == -1);
            // The times of the range whose values came last.
            if (command.kind == -2)
            {
                const Command& values = fPending[query];
                Check(values.kind == -3 && values.first == command.first && values.last == command.last);
            }
        }
        fPending[query] = command;
    }

    // The box's answer to the current query's last command.
    std::vector<double> BoxReply()
    {
        GMBLTessoraDigitalQuery* query = container.GetCurrentQuery();
        const Command command = fPending[query];
        if (command.kind == 0)
            return {double(events[query->GetChannel()])};
        std::vector<double> numbers;
        for (int32_t at = command.first; at <= command.last; ++at)
            numbers.push_back(command.kind == -2 ? at * 0.001 : double(at));
        return numbers;
    }

    void Reply(const std::vector<double>& numbers)
    {
        container.ResponseReceived(numbers);
        TakeBatch(true);
    }

    void TakeBatch(bool onlyWhenReady)
    {
        int32_t channel = 0;
        const bool ready = container.HasDataReady(&channel);
        Check(channel == -1 || channel == 5 || channel == 6);
        if (onlyWhenReady && !ready)
            return;
        GMBLTessoraDigitalQuery* query = container.GetCurrentQuery();
        const bool eventData = query != nullptr && query->HasEventData();
        std::vector<double> values = {1}, times = {2};
        channel = 0;
        const bool taken = container.GetData(&channel, &values, eventData ? &times : nullptr);
        Check(taken == ready);
        if (!taken)
        {
            Check(values.empty() && (!eventData || times.empty()));
            return;
        }
        Check(channel == query->GetChannel() && !values.empty());
        Check(eventData ? times.size() == values.size() : times == std::vector<double>{2});
        for (double time : times)
            Check(!std::isinf(time));
        Deliver(channel, values, eventData ? times : std::vector<double>());
    }

    // --- Channel collector ---------------------------------------------------
    // A later change hands each delivered batch to the channel's
    // GMBLTessoraChannelCollector here, as the handler does.
    void Deliver(int32_t channel, const std::vector<double>& values, const std::vector<double>& times)
    {
        (void)channel;
        (void)values;
        (void)times;
    }

private:
    CommandKeepingSource* fSource;
    std::map<const GMBLTessoraDigitalQuery*, Command> fPending;
};

CommandKeepingSource* Source()
{
    static CommandKeepingSource* source = [] {
        fuzz::Application("FuzzTessoraDigitalQuery");
        return new CommandKeepingSource();
    }();
    return source;
}
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    CommandKeepingSource* source = Source();
    if (size < 2)
        return 0;
    fuzz::TraceCapture traces;
    Input in{data, size, 0};
    const uint8_t shape = in.Byte();
    const uint8_t channels = in.Byte();
    Rig rig(source);
    const int queries = 1 + (shape & 3);
    for (int q = 0; q < queries; ++q)
        rig.container.AddQuery(
            std::make_unique<GMBLTessoraDigitalQuery>(5 + ((channels >> q) & 1), ((shape >> (2 + q)) & 1) != 0));
    rig.container.SetAvoidedReplyLength(int32_t(channels >> 4) - 1);
    rig.container.SetMaxCount(0);

    while (in.More())
    {
        const uint8_t op = in.Byte();
        switch (op & 7)
        {
        case 0:
            rig.Pass();
            break;
        case 1:
        {
            const size_t length = in.Byte() % 24;
            std::vector<double> numbers;
            for (size_t i = 0; i < length; ++i)
                numbers.push_back(Number(in.Byte(), length == 1));
            rig.Reply(numbers);
            break;
        }
        case 2:
            rig.Send();
            break;
        case 3:
            rig.TakeBatch(false);
            break;
        case 4:
        {
            int32_t& held = rig.events[5 + ((op >> 3) & 1)];
            held = std::min(kMostEvents, held + int32_t(in.Byte()));
            break;
        }
        case 5:
            rig.container.RequestStop();
            break;
        case 6:
            if (op & 8)
                rig.container.SetAvoidedReplyLength(int32_t(in.Byte() % 24) - 1);
            else
                rig.container.SetMaxCount(int32_t(in.Byte()) * 4 - 8);
            break;
        default:
            switch ((op >> 3) & 3)
            {
            case 0:
                rig.container.NextQuery();
                break;
            case 1:
                rig.container.Reset();
                break;
            case 2:
                if (rig.container.GetQueryCount() < 4)
                    rig.container.AddQuery(std::make_unique<GMBLTessoraDigitalQuery>(5 + ((op >> 5) & 1), (op >> 6) & 1));
                break;
            default:
                rig.container.Clear();
                break;
            }
            break;
        }
    }

    rig.container.RequestStop();
    for (int pass = 0; pass < kStopPasses && !rig.container.IsFinished(); ++pass)
        rig.Pass();
    Check(rig.container.IsFinished());
    return 0;
}
