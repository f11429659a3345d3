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
// Every delivered batch goes through its channel's collector as the handler
// passes it (times only for a sensor that takes them), and raw state and
// time lists of any lengths and numbers go straight into the collectors of
// channels 0 to 6, set up with the shipped photogate (each calibration), the
// counter, the temperature sensor or none.  Every time a collector makes is
// finite or not a number, its edges and events come with one time each, a
// batch it saves holds as many values as it says, and no counter goes below
// zero.
//
// Input: byte 0 the query count (bits 0-1, plus one), event data per query
// (bits 2-5), event mode (bit 6) and live readouts (bit 7) for the
// collectors of channels 5 and 6 (gate and count timing); byte 1 their
// channels (bits 0-3: 5 or 6), the avoided length (bits 4-7, minus one);
// then operations, one byte each and the bytes they take: 0 a handler pass
// (send when ready, else the box's own reply), 1 a reply made from the input
// (a length byte, then a byte per number), 2 a send, 3 a hand-over, 4 events
// recorded on a channel, 5 a stop request, or with bit 3 a collector
// operation (bits 4-7, see Rig::Collect), 6 a maximum count or avoided
// length, 7 the next query, a reset, a new query (up to four) or a clear.
#include <algorithm>
#include <array>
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

#include "core/collection/GMBLCollectHandler.h"
#include "core/interfacebox/GMBLMultiChannelQuery.h"
#include "core/interfacebox/GMBLTessoraChannelCollector.h"
#include "core/interfacebox/GMBLTessoraDigitalQuery.h"
#include "core/interfacebox/GMBLTessoraSource.h"
#include "core/interfacebox/GTessoraCommon.h"
#include "core/sensors/GMBLSensor.h"
#include "core/sensors/GMBLSensorMap.h"
#include "core/sensors/SensorRecord.h"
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

// A number of a raw state or time list: not a number, an extreme (infinite,
// huge, past the 32-bit range, tiny, negative zero), a negative or
// fractional number, or a small whole one.
double RawNumber(uint8_t b)
{
    constexpr double kInf = std::numeric_limits<double>::infinity();
    constexpr double kMax = std::numeric_limits<double>::max();
    static const double kExtremes[16] = {
        kInf,         -kInf,         1e308,        -1e308,        1e300,  -1e300, 4294967297.0, -4294967296.0,
        2147483647.0, -2147483648.0, 2147483648.0, -2147483649.0, 5e-324, -0.0,   kMax,         -kMax};
    switch (b >> 5)
    {
    case 0:
        return std::numeric_limits<double>::quiet_NaN();
    case 1:
        return kExtremes[b & 15];
    case 2:
        return -double(b & 31);
    case 3:
        return double(b & 31) * 0.25;
    default:
        return double(b & 127);
    }
}

// A list of up to 31 raw numbers: a length byte, then a byte per number.
std::vector<double> RawList(Input& in)
{
    std::vector<double> numbers(in.Byte() % 32);
    for (double& number : numbers)
        number = RawNumber(in.Byte());
    return numbers;
}

// The sensors a collector may be set up with: none, the photogate with each
// of its calibrations, the counter and the temperature sensor, all of the
// shipped sensor map.
constexpr int kSensorChoices = 8;
GMBLSensor* ChosenSensor(int choice)
{
    static const std::array<GMBLSensor*, kSensorChoices> sensors = [] {
        struct Choice
        {
            const wchar_t* name;
            const wchar_t* calibration;
        };
        const Choice choices[kSensorChoices] = {{nullptr, nullptr},
                                                {L"KRT", L"PHOTO_GATE"},
                                                {L"KRT", L"PHOTO_MOTION"},
                                                {L"KRT", L"PHOTO_PENDULUM"},
                                                {L"KRT", L"PHOTO_PULSE"},
                                                {L"KRT", L"PHOTO_COUNT"},
                                                {L"VDC", nullptr},
                                                {L"TMP", nullptr}};
        std::array<GMBLSensor*, kSensorChoices> made{};
        for (int i = 1; i < kSensorChoices; ++i)
        {
            SensorRecord record;
            Check(GetSensorRecordByName(choices[i].name, &record));
            CalibrationRecord wanted = record.GetDefaultCalibration(record.BaseID);
            if (choices[i].calibration != nullptr)
                Check(record.FindCalibrationByName(&wanted, choices[i].calibration));
            made[size_t(i)] = new GMBLSensor(record, 0u, 5, wanted);
            Check(made[size_t(i)]->calibration != nullptr);
        }
        return made;
    }();
    return sensors[size_t(choice % kSensorChoices)];
}

// The calibrations whose timed states the collector turns into edges or
// numbered events.
bool MakesEvents(int32_t code)
{
    return code == 0 || (code >= 1001 && code <= 1005) || code == GMBLTessoraChannelCollector::kCountCalibration;
}

void CheckCounters(const GMBLTessoraChannelCollector& collector)
{
    Check(collector.GetValuesSaved() >= 0 && collector.GetSecondValuesSaved() >= 0);
    Check(collector.GetEventCount() >= 0 && collector.GetPointsToDrop() >= 0);
}

// What the collector made of timed states: one time per edge or event, each
// finite or not a number, and an edge is a level of 0 or 1.
void CheckEvents(const GMBLTessoraChannelCollector& collector, const std::vector<double>& values,
                 const std::vector<double>& times)
{
    const int32_t code = collector.GetCalibrationCode();
    if (!MakesEvents(code))
        return;
    Check(values.size() == times.size());
    for (double time : times)
        Check(!std::isinf(time));
    if (code != GMBLTessoraChannelCollector::kCountCalibration)
        for (double level : values)
            Check(level == 0.0 || level == 1.0);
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

    // --- Channel collectors ----------------------------------------------------
    // One per channel as the handler keeps them; lists[0] is the time column.
    std::array<GMBLTessoraChannelCollector, 7> collectors;
    std::array<SharedDataElement, 7> lists;
    bool liveReadouts = false;

    // A delivered batch through its channel's collector, as the handler
    // passes it: times only for a sensor that takes them.
    void Deliver(int32_t channel, const std::vector<double>& values, const std::vector<double>& times)
    {
        GMBLTessoraChannelCollector& collector = collectors[size_t(channel)];
        const bool withTimes = GetProbeOperationFlag3(collector.GetOperationType()) != 0;
        std::vector<double> v = values;
        std::vector<double> t = times;
        SaveBatch(collector, liveReadouts, &v, withTimes ? &t : nullptr);
    }

    // A channel's collector readied as the handler readies it.  Setting:
    // bits 0-2 the sensor, bit 3 counting, bit 4 event mode, bit 5 keeping
    // times, bit 6 no value list, bit 7 no time list; then the time offset;
    // points to drop (bits 0-3) and saving off (bit 4).
    void SetUp(int32_t channel, uint8_t setting, double offset, uint8_t dropAndOff)
    {
        GMBLTessoraChannelCollector& collector = collectors[size_t(channel)];
        lists[size_t(channel)].SensorChannel = channel;
        collector.Initialize();
        collector.SetSensor(ChosenSensor(setting & 7));
        if ((setting & 64) == 0)
            collector.SetValueList(&lists[size_t(channel)]);
        if ((setting & 128) == 0)
            collector.SetTimeList(&lists[0]);
        collector.SetTimeOffset(offset);
        collector.ResetForCollect((setting & 8) != 0, (setting & 16) != 0, (setting & 32) != 0);
        collector.SetPointsToDrop(dropAndOff & 15);
        collector.SetSavingOff((dropAndOff & 16) != 0);
        CheckCounters(collector);
    }

    // A collector operation on the channel of the next byte (0 to 6): 0 set
    // up (three bytes, see SetUp), 1 a new run (counting, event mode, keeping
    // times in bits 0-2), 2 to 4 a batch saved (2 with times, 3 phased with
    // times, 4 without times), 5 a point saved, 6 a point with its time, 7
    // and 8 a point calibrated (remembered or not), 9 and 10 a batch
    // processed (with times or without), 11 the count calibration's event
    // step, 12 points to drop, 13 saving off (bit 0) and live readouts (bit
    // 1), 14 a time offset, 15 a point count.  A batch takes a value list,
    // then a time list; a point a number, or two.
    void Collect(uint8_t kind, Input& in)
    {
        const int32_t channel = in.Byte() % 7;
        GMBLTessoraChannelCollector& collector = collectors[size_t(channel)];
        switch (kind)
        {
        case 0:
        {
            const uint8_t setting = in.Byte();
            const double offset = RawNumber(in.Byte());
            SetUp(channel, setting, offset, in.Byte());
            break;
        }
        case 1:
        {
            const uint8_t flags = in.Byte();
            collector.ResetForCollect((flags & 1) != 0, (flags & 2) != 0, (flags & 4) != 0);
            break;
        }
        case 2:
        case 3:
        case 4:
        {
            std::vector<double> values = RawList(in);
            std::vector<double> times = kind == 4 ? std::vector<double>() : RawList(in);
            SaveBatch(collector, kind == 3, &values, kind == 4 ? nullptr : &times);
            break;
        }
        case 5:
        case 6:
        {
            double value = RawNumber(in.Byte());
            const double second = kind == 6 ? RawNumber(in.Byte()) : 0.0;
            collector.SavePoint(&value, kind == 6 ? &second : nullptr);
            break;
        }
        case 7:
        case 8:
        {
            double value = RawNumber(in.Byte());
            const int32_t drop = collector.GetPointsToDrop();
            if (!collector.CalibratePoint(&value, kind == 7) && drop > collector.GetPointsToDrop())
                Check(std::isnan(value));
            break;
        }
        case 9:
        case 10:
        {
            std::vector<double> values = RawList(in);
            std::vector<double> times = kind == 10 ? std::vector<double>() : RawList(in);
            const size_t before = values.size();
            const size_t drop = size_t(std::max(collector.GetPointsToDrop(), 0));
            const bool timed = !times.empty();
            collector.ProcessPoints(&values, kind == 10 ? nullptr : &times);
            if (!timed)
                // Only leading points go, and none more than were to drop.
                Check(values.size() == before - std::min(before, drop));
            else
                CheckEvents(collector, values, times);
            break;
        }
        case 11:
        {
            std::vector<double> states = RawList(in);
            std::vector<double> times = RawList(in);
            collector.ProcessDigitalEventDriverData(&states, &times);
            Check(states.size() == times.size());
            for (double time : times)
                Check(!std::isinf(time));
            break;
        }
        case 12:
            collector.SetPointsToDrop(in.Byte() & 15);
            break;
        case 13:
        {
            const uint8_t flags = in.Byte();
            collector.SetSavingOff((flags & 1) != 0);
            liveReadouts = (flags & 2) != 0;
            break;
        }
        case 14:
            collector.SetTimeOffset(RawNumber(in.Byte()));
            break;
        default:
            collector.SetPointCount(in.Byte());
            break;
        }
        CheckCounters(collector);
    }

    // A batch saved: refused (both lists emptied), kept by a phased
    // photogate (its last level appended to the value list), or as many
    // values handed back as the count says.
    void SaveBatch(GMBLTessoraChannelCollector& collector, bool phased, std::vector<double>* values,
                   std::vector<double>* times)
    {
        const bool timed = times != nullptr && !times->empty();
        SharedDataElement* list = collector.GetValueList();
        const size_t listed = list != nullptr ? list->Values.size() : 0;
        const int32_t count = collector.SavePoints(phased, values, times);
        Check(count >= 0);
        if (list != nullptr && list->Values.size() != listed)
        {
            Check(phased && count == 0 && list->Values.size() == listed + 1);
            Check(list->Values.back() == 0.0 || list->Values.back() == 1.0);
        }
        else
            Check(count == int32_t(values->size()));
        if (timed)
            CheckEvents(collector, *values, *times);
        CheckCounters(collector);
    }

private:
    CommandKeepingSource* fSource;
    std::map<const GMBLTessoraDigitalQuery*, Command> fPending;
};

CommandKeepingSource* Source()
{
    static CommandKeepingSource* source = [] {
        fuzz::Application("FuzzTessoraDigitalQuery");
        ChosenSensor(0);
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
    // Gate timing on channel 5, counting on 6, readied as the handler does.
    const bool eventMode = (shape & 64) != 0;
    const uint8_t run = eventMode ? 16 : 8;
    rig.SetUp(5, uint8_t(1 | run), std::numeric_limits<double>::quiet_NaN(), 0);
    rig.SetUp(6, uint8_t(5 | run), std::numeric_limits<double>::quiet_NaN(), 0);
    rig.liveReadouts = (shape & 128) != 0;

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
            if (op & 8)
                rig.Collect(uint8_t(op >> 4), in);
            else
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
