/*
 * Plays an interface box at the far end of one simulated node: written bytes are gathered into
 * commands, commands are answered through a table keyed by their first number, and measured data
 * goes out by the box's clock. Pump runs on the writer's thread, cuts the lines and passes them to
 * Answer or AnswerFirmwareLine; a single sampling thread, started with the first live or stored
 * run, sends records and held transfers and takes stored samples. Both work under fMutex, which
 * the helpers marked so expect to be held already. Replies leave through Send and Transmit, which
 * split, pad and pace them. What is due is computed from a run's start and the sample's number, so
 * a late thread catches up without shifting any time.
 */
#include "platform/BulkPipe/SimulatedInterfaceBox.h"

#include <locale.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>

#include "core/foundation/GHooks.h"
#include "core/interfacebox/GTessoraCommon.h"
#include "core/sensors/SensorRecord.h"
#include "platform/BulkPipe/SimulatedBulkPipeDriver.h"

namespace
{
// The periods a run takes, in seconds.
constexpr double kShortestPeriod = 1e-5;
constexpr double kLongestPeriod = 1e6;
// At most this many records a pass, so that a clock's long jump does not
// hold the box; the rest go in the next passes.
constexpr int kRecordsAPass = 65536;

// The C locale's numbers, made once, for the replies whatever the process
// locale is.
locale_t CNumbers()
{
    static const locale_t numbers = newlocale(LC_NUMERIC_MASK, "C", nullptr);
    return numbers;
}

// Event times: seconds from a run's start up to this.
constexpr double kLatestEvent = 1e6;
// Seconds a time tick of the digital queries.
constexpr double kTickSeconds = 4e-7;

// The operation of the channel set-up command.
int OperationOf(const std::string& command)
{
    // The third number of the command, after the command number and the channel. A text without a
    // record, or with fewer numbers, gives 0, the same as a channel that is not set up.
    std::vector<double> numbers;
    if (const char* record = FindStartOfBlock(command.c_str()))
        ParseFullBlock(record, &numbers);
    return numbers.size() >= 3 ? int(numbers[2]) : 0;
}

// The probe type whose set-up on a digital channel gives the operation (0:
// none of the digital probes), from the program's own set-up commands.
int32_t DigitalProbeType(int operation)
{
    // Built once from the program's own command makers, so the table follows them when their
    // operation numbers change. When two probes share an operation the first one listed wins.
    static const std::vector<std::pair<int, int32_t>> probes = {
        {OperationOf(MakeSetupDigitalPhotogateCollectCommand(5, 1001, false)), kSensorTypePhotogate},
        {OperationOf(MakeDigitalCountSetupCommand(5)), kSensorTypeDigitalCount},
        {OperationOf(MakeDefaultRotarySetupCommand(5)), kSensorTypeRotary}};
    for (const auto& probe : probes)
        if (probe.first == operation)
            return probe.second;
    return 0;
}

// A digital probe whose events the program queries: no live field.
bool IsQueriedOperation(int operation) { return GetProbeOperationFlag1(DigitalProbeType(operation)) != 0; }
// A digital probe that takes a live value: its events' value in the field.
bool IsLiveEventOperation(int operation)
{
    const int32_t type = DigitalProbeType(operation);
    return type != 0 && GetProbeOperationFlag0(type) != 0;
}

// Seconds of an event time into microseconds; false outside 0 to 1e6 s.
bool EventMicroseconds(double seconds, int64_t* microseconds)
{
    // Written as a negated range so that a NaN fails as well. The output is left alone on false.
    if (!(seconds >= 0.0 && seconds <= kLatestEvent))
        return false;
    *microseconds = std::llround(seconds * 1e6);
    return true;
}

// A NaN or an infinity fails here, so the casts to integers that follow get a whole number inside
// the bounds.
bool IsWholeIn(double value, double low, double high)
{
    return value >= low && value <= high && value == std::trunc(value);
}

// The first entry that does not fit turns the whole list into kWrong, which Fits refuses. The
// order of the times is not looked at here but in Fits.
SimulatedInterfaceBox::DigitalEvents ListOf(const std::vector<double>& times, const std::vector<double>& values,
                                            double low, double high)
{
    SimulatedInterfaceBox::DigitalEvents events;
    events.kind = SimulatedInterfaceBox::DigitalEvents::kList;
    for (size_t i = 0; i < times.size(); ++i)
    {
        int64_t microseconds = 0;
        if (times.size() != values.size() || !EventMicroseconds(times[i], &microseconds) ||
            !IsWholeIn(values[i], low, high))
        {
            events.kind = SimulatedInterfaceBox::DigitalEvents::kWrong;
            return events;
        }
        events.times.push_back(microseconds);
        events.values.push_back(int64_t(values[i]));
    }
    return events;
}

// A negative first stands for one period after the start: period 0.5 and first -1 give 500000
// microseconds for both. Whole microseconds make the counting in CountBy exact.
SimulatedInterfaceBox::DigitalEvents Periodic(int32_t kind, double period, double width, double first)
{
    SimulatedInterfaceBox::DigitalEvents events;
    events.kind = kind;
    if (first < 0.0)
        first = period;
    if (!EventMicroseconds(period, &events.period) || !EventMicroseconds(width, &events.width) ||
        !EventMicroseconds(first, &events.first))
        events.kind = SimulatedInterfaceBox::DigitalEvents::kWrong;
    return events;
}
}

SimulatedInterfaceBox::DigitalEvents SimulatedInterfaceBox::DigitalEvents::Gate(double period, double width,
                                                                                double first)
{
    return Periodic(kGate, period, width, first);
}

SimulatedInterfaceBox::DigitalEvents SimulatedInterfaceBox::DigitalEvents::Counter(double period, double first)
{
    return Periodic(kCounter, period, 0.0, first);
}

SimulatedInterfaceBox::DigitalEvents SimulatedInterfaceBox::DigitalEvents::States(const std::vector<double>& times,
                                                                                  const std::vector<double>& states)
{
    return ListOf(times, states, 0.0, 4294967295.0);
}

// The value of each event is its own number, so three times get the counts 1, 2 and 3.
SimulatedInterfaceBox::DigitalEvents SimulatedInterfaceBox::DigitalEvents::Counts(const std::vector<double>& times)
{
    std::vector<double> counts(times.size());
    for (size_t i = 0; i < counts.size(); ++i)
        counts[i] = double(i + 1);
    return ListOf(times, counts, 0.0, 4294967295.0);
}

SimulatedInterfaceBox::DigitalEvents SimulatedInterfaceBox::DigitalEvents::Positions(
    const std::vector<double>& times, const std::vector<double>& positions)
{
    // Positions may be negative; they travel as 32-bit two's complement, so -1 goes out as FF FF
    // FF FF.
    return ListOf(times, positions, -2147483648.0, 2147483647.0);
}

// CountBy, TimeOf and ValueOf work without checks of their own, so events have to pass here before
// a channel takes them. An unknown kind, kWrong among them, is refused.
bool SimulatedInterfaceBox::DigitalEvents::Fits() const
{
    const int64_t latest = int64_t(kLatestEvent * 1e6);
    switch (kind)
    {
    case kNone:
        return true;
    case kList:
        if (times.size() != values.size())
            return false;
        // Equal times are allowed but falling ones are not, as CountBy searches the list by
        // halves. The value range covers both the signed and the unsigned 32-bit numbers.
        for (size_t i = 0; i < times.size(); ++i)
            if (times[i] < (i == 0 ? 0 : times[i - 1]) || times[i] > latest || values[i] < -2147483648LL ||
                values[i] > 4294967295LL)
                return false;
        return true;
    case kGate:
        // A width of at least 1 and a longer period keep the two events of a block apart and in
        // order, and rule out a division by zero in CountBy.
        return first >= 0 && first <= latest && width >= 1 && period > width && period <= latest;
    case kCounter:
        return first >= 0 && first <= latest && period >= 1 && period <= latest;
    default:
        return false;
    }
}

// Counts the events up to and including the time, which is measured from the start of the run. The
// latest event is then number count - 1 for TimeOf and ValueOf.
int64_t SimulatedInterfaceBox::DigitalEvents::CountBy(int64_t microseconds) const
{
    switch (kind)
    {
    case kList:
        // Equal times count together: of the times 10, 20, 20 and 30, the time 20 gives 3.
        return std::upper_bound(times.begin(), times.end(), microseconds) - times.begin();
    case kGate:
    {
        if (microseconds < first)
            return 0;
        // Starts and ends of blocks are counted separately. With first 100, period 50 and width
        // 10, time 155 has two starts (100 and 150) and (155 - 110) / 50 + 1 = 1 end, so 3 events.
        const int64_t blocks = (microseconds - first) / period + 1;
        return blocks + (microseconds < first + width ? 0 : (microseconds - first - width) / period + 1);
    }
    case kCounter:
        return microseconds < first ? 0 : (microseconds - first) / period + 1;
    default:
        return 0;
    }
}

// The event number starts at 0 and, for a list, has to be below its size.
int64_t SimulatedInterfaceBox::DigitalEvents::TimeOf(int64_t i) const
{
    switch (kind)
    {
    case kList:
        return times[size_t(i)];
    case kGate:
        // Even numbers are the starts of blocks, odd ones their ends: with first 100, period 50
        // and width 10, event 3 is at 100 + 50 + 10 = 160.
        return first + i / 2 * period + (i % 2 == 0 ? 0 : width);
    default:
        return first + i * period;
    }
}

int64_t SimulatedInterfaceBox::DigitalEvents::ValueOf(int64_t i) const
{
    switch (kind)
    {
    case kList:
        return values[size_t(i)];
    case kGate:
        // 0 when a block starts and 1 when it ends, so the state alternates from 0.
        return i % 2;
    default:
        return i + 1;
    }
}

// The node has to be in the driver already, because the driver ignores callbacks set for a path it
// does not know.
SimulatedInterfaceBox::SimulatedInterfaceBox(SimulatedBulkPipeDriver& driver, const std::string& nodePath)
    : fDriver(driver), fPath(nodePath), fStart(GetClockMicroseconds())
{
    fStatus[0] = kDefaultFirmware;
    fStatus[2] = kDefaultBattery;
    fStatus[3] = kStatusMarker;

    // By the command's first number; a handler answers false for no reply.
    fHandlers[0] = [this](const std::vector<double>&, std::vector<double>*) {
        EndRun();
        // True drops a complete stored run as well, where the stop command below keeps it. The
        // logged run and the data lists in fBoxMemory are not touched.
        EndStoredRun(true);
        fRecords = {};
        fEquations = {};
        return false;
    };
    fHandlers[6] = [this](const std::vector<double>& arguments, std::vector<double>*) {
        if (arguments.size() == 3 && arguments[1] == 5)
            fStatus[16] = arguments[2];
        if (arguments.size() == 2 && arguments[1] == 0)
        {
            EndRun();
            // A run stopped early keeps what it sampled until now.
            for (int64_t before = -1; StoredRunGoing() && fNextSample != before;)
            {
                before = fNextSample;
                TakeDueSamples();
            }
            // What was sampled becomes a complete run, shorter than planned, whose columns can
            // still be read. A run that was waiting for its trigger is dropped by EndStoredRun
            // below.
            if (fStoredRun == StoredRun::kSampling && fKept > 0)
            {
                fStoredRun = StoredRun::kComplete;
                if (fEcho)
                    std::fprintf(stderr, "Bulk-pipe simulation: %s at %lld ms: stored run stopped with %lld points\n",
                                 fPath.c_str(), static_cast<long long>(Milliseconds()),
                                 static_cast<long long>(fKept));
            }
            EndStoredRun(false);
            EndLogging();
        }
        return false;
    };
    fHandlers[3] = [this](const std::vector<double>& arguments, std::vector<double>*) {
        // Several kinds of run share this command and the first form that fits is taken:
        // s{3,0.1,100,1} logs on its own, s{3,0.1,-1,0} samples live, s{3,-1} repeats the last
        // stored run and s{3,0.1,100,0} sets up a new one. A command that fits none is passed over
        // without a note.
        if (arguments.size() == 4 && arguments[3] == 1 && arguments[2] > 0)
            StartLogging(arguments[1], arguments[2], 1.0);
        else if (arguments.size() == 4 && arguments[1] == 1 && arguments[2] == 99 && arguments[3] == 6)
            StartLogging(1.0, 99.0, 6.0);
        else if (arguments.size() == 4 && arguments[2] == -1 && arguments[3] == 0 && arguments[1] >= kShortestPeriod &&
            arguments[1] <= kLongestPeriod)
            StartRun(arguments[1]);
        else if (arguments.size() == 2 && arguments[1] == -1)
        {
            if (fHasStoredSetup)
                StartStoredRun(fStoredSetup);
            else
                Refuse("no stored run to repeat");
        }
        else if (arguments.size() >= 3 && arguments[2] > 0)
            SetUpStoredRun(arguments);
        return false;
    };
    fHandlers[4] = [this](const std::vector<double>& arguments, std::vector<double>*) {
        // A channel other than 0 means that the numbers after it are that channel's equation, its
        // type first, which LoggedValue reads later. Channel 0 switches the output form: -1 to
        // binary, 0 back to text.
        if (arguments.size() >= 3 && arguments[1] != 0)
        {
            if (const int index = IndexOfID(arguments[1]))
                fEquations[size_t(index - 1)].assign(arguments.begin() + 2, arguments.end());
            return false;
        }
        if (arguments.size() < 3)
            return false;
        if (arguments[2] == -1 && arguments.size() <= 4)
        {
            fBinary = true;
            fPacking = arguments.size() == 4 ? arguments[3] : 0.0;
        }
        else if (arguments[2] == 0 && arguments.size() == 3)
            fBinary = false;
        return false;
    };
    fHandlers[7] = [this](const std::vector<double>& arguments, std::vector<double>* reply) {
        if (arguments.size() != 1)
            return false;
        // The status is copied first and the run's numbers are written over the copy, so values
        // set through SetStatusValue stay as they were.
        reply->assign(fStatus.begin(), fStatus.end());
        // A logged run ends only when somebody looks at it, so it is brought up to date before its
        // state is reported.
        UpdateLogging();
        if (fBoxMemory.hasRun)
        {
            const LoggedRun& run = fBoxMemory.run;
            (*reply)[13] = run.logging ? 3.0 : 36.0;
            (*reply)[4] = run.period;
            (*reply)[5] = run.kind;
            (*reply)[14] = double(run.first);
            (*reply)[15] = run.logging ? 0.0 : double(run.points);
        }
        return true;
    };
    fHandlers[5] = [this](const std::vector<double>& arguments, std::vector<double>*) {
        if (arguments.size() == 2 && arguments[1] == -2)
            fBoxMemory.run.isProtected = true;
        else if (arguments.size() == 6 && arguments[1] == 0 && arguments[2] == 0 && arguments[3] == 0 &&
                 arguments[4] == 0 && arguments[5] == 0)
        {
            fBoxMemory.hasRun = false;
            fBoxMemory.run = LoggedRun();
        }
        else if (arguments.size() == 5 && arguments[2] == 0)
        {
            // Only noted here; the points are sent when the logged-data command arrives.
            fLoggedRequest.pending = true;
            fLoggedRequest.channel = IndexOfID(arguments[1]);
            fLoggedRequest.first = int64_t(arguments[3]);
            // A block holds at most 100 points: asked for 201 to 1000, the box sends 201 to 300.
            fLoggedRequest.last = std::min(int64_t(arguments[4]), fLoggedRequest.first + 99);
        }
        return false;
    };
    fHandlers[201] = [this](const std::vector<double>& arguments, std::vector<double>* reply) {
        return AnswerDataList(arguments, reply);
    };
    fHandlers[80] = [this](const std::vector<double>& arguments, std::vector<double>* reply) {
        if (arguments.size() != 2 || arguments[1] != 0)
            return false;
        // During a run with a delay set nothing is answered yet; the sampling thread sends the
        // answer between the records once its time has come. A repeated question keeps the time of
        // the first.
        if (fSampling && fSensorAnswerDelayUs > 0)
        {
            if (fSensorAnswerAt < 0)
                fSensorAnswerAt = GetClockMicroseconds() + fSensorAnswerDelayUs;
            return false;
        }
        // Changes scheduled for a time that has passed are applied first, so the answer names the
        // sensors present now.
        ApplyChannelChanges(GetClockMicroseconds());
        for (const Channel& channel : fChannels)
            reply->push_back(channel.autoID);
        return true;
    };
    fHandlers[8] = [this](const std::vector<double>& arguments, std::vector<double>* reply) {
        Channel* channel = arguments.size() == 3 && arguments[2] == 0 ? ChannelOfID(arguments[1]) : nullptr;
        if (channel == nullptr)
            return false;
        ApplyChannelChanges(GetClockMicroseconds());
        *reply = {double(channel->autoID), 0.0, 0.0};
        return true;
    };
    // The handler set just above is copied into the capture before its place is overwritten, so it
    // still answers the form that ends in 0.
    fHandlers[8] = [this, autoID = fHandlers[8]](const std::vector<double>& arguments, std::vector<double>* reply) {
        if (arguments.size() == 3 && arguments[2] == 1)
        {
            // Every channel answers, one without a sensor or logged data 0.
            Channel* channel = ChannelOfID(arguments[1]);
            if (channel == nullptr)
                return false;
            UpdateLogging();
            const std::vector<int>& inRun = fBoxMemory.run.channels;
            // A run that still logs does not count as data; only the channels of a finished one
            // do.
            const bool inLoggedRun = fBoxMemory.hasRun && !fBoxMemory.run.logging &&
                                     std::find(inRun.begin(), inRun.end(), IndexOfID(arguments[1])) != inRun.end();
            *reply = {channel->logged || inLoggedRun ? 1.0 : 0.0, 0.0, 0.0};
            return true;
        }
        return autoID(arguments, reply);
    };
    fHandlers[9] = [this](const std::vector<double>& arguments, std::vector<double>* reply) {
        Channel* channel = arguments.size() == 2 ? ChannelOfID(arguments[1]) : nullptr;
        if (channel == nullptr)
            return false;
        const int index = IndexOfID(arguments[1]);
        if ((index == 5 || index == 6) && channel->events.kind != DigitalEvents::kNone &&
            IsLiveEventOperation(fOperations[size_t(index - 1)]))
        {
            // Counted from the channel's set-up, not from the start of a run, so a single reading
            // works without one. Before the first event the value is 0.
            const int64_t count = channel->events.CountBy(GetClockMicroseconds() - channel->countStart);
            *reply = {count == 0 ? 0.0 : double(channel->events.ValueOf(count - 1))};
            return true;
        }
        double value = SimulatedSignalValue(channel->signal, Seconds(), &channel->listIndex);
        // A motion detector's single reading (its distance equation set)
        // falls short of the target by the detector's offset.
        const std::vector<double>& equation = fEquations[size_t(index - 1)];
        if (!equation.empty() && equation.front() == kMotionDistanceEquation)
            value -= kMotionReadingShortBy;
        *reply = {value};
        return true;
    };
    fHandlers[401] = [this](const std::vector<double>& arguments, std::vector<double>*) {
        // Kept whole, with the command number in front.
        fAnalogOutput = arguments;
        return false;
    };
    fHandlers[2011] = [this](const std::vector<double>& arguments, std::vector<double>*) {
        if (arguments.size() == 2)
            fDigitalLines[0] = arguments[1];
        return false;
    };
    fHandlers[2012] = [this](const std::vector<double>& arguments, std::vector<double>*) {
        if (arguments.size() == 2)
            fDigitalLines[1] = arguments[1];
        return false;
    };
    fHandlers[12] = [this](const std::vector<double>& arguments, std::vector<double>* reply) {
        return AnswerDigitalQuery(arguments, reply);
    };
    fHandlers[106] = [this](const std::vector<double>& arguments, std::vector<double>*) {
        for (int index = 1; arguments.size() == 3 && index <= kChannelCount; ++index)
            if (double(ConvertChannelIndexToID(index)) == arguments[1])
                fUndersample[size_t(index - 1)] = arguments[2];
        return false;
    };

    // Power: -1 keeps the box powered, 0 lets it save power.
    fHandlers[102] = [this](const std::vector<double>& arguments, std::vector<double>*) {
        if (arguments.size() == 2 && (arguments[1] == -1 || arguments[1] == 0))
            fPower = arguments[1] == -1 ? Power::kKeptOn : Power::kSaving;
        return false;
    };

    fHandlers[110] = [this](const std::vector<double>& arguments, std::vector<double>* reply) {
        // The channel is given by its index here, whereas the writing command below finds it by
        // its ID.
        if (arguments.size() != 3 || arguments[2] != -1 || arguments[1] < 1 || arguments[1] > kChannelCount ||
            arguments[1] != std::trunc(arguments[1]))
            return false;
        const Channel& channel = fChannels[size_t(arguments[1]) - 1];
        reply->assign(channel.record.begin(), channel.record.end());
        return true;
    };
    fHandlers[111] = [this](const std::vector<double>& arguments, std::vector<double>*) {
        // Eleven numbers: the command, the channel ID, the block and eight bytes. Block 3 fills
        // bytes 24 to 31, and the sixteen blocks make up the 128 bytes of the record.
        Channel* channel = arguments.size() == 11 ? ChannelOfID(arguments[1]) : nullptr;
        const double block = arguments.size() == 11 ? arguments[2] : -1;
        if (channel == nullptr || block < 0 || block > 15 || block != std::trunc(block))
            return false;
        for (size_t i = 0; i < 8; ++i)
            channel->record[size_t(block) * 8 + i] = uint8_t(int(arguments[3 + i]));
        // Armed one block early: with 3 as the failing block, the write after block 2 fails. Block
        // 0 has no block before it and is armed by the set-up command instead.
        if (fFailingBlock >= 0 && int(block) + 1 == fFailingBlock)
            ArmWriteFailure();
        return false;
    };
    fHandlers[1] = [this](const std::vector<double>& arguments, std::vector<double>*) {
        const int index = arguments.size() >= 3 ? IndexOfID(arguments[1]) : 0;
        // The bound and the whole-number test come before the cast to int, which is undefined for
        // a value that does not fit.
        if (index != 0 && arguments[2] == std::trunc(arguments[2]) && std::fabs(arguments[2]) < 1e6)
        {
            fOperations[size_t(index - 1)] = int(arguments[2]);
            // Setting the channel up starts its single readings again from no events.
            if (IsLiveEventOperation(int(arguments[2])))
                fChannels[size_t(index - 1)].countStart = GetClockMicroseconds();
        }
        // The write mode set before block 0.
        if (fFailingBlock == 0 && arguments.size() == 3 && arguments[2] == 1)
            ArmWriteFailure();
        return false;
    };

    // Hooked in last, so that no command can reach a handler table that is only partly filled.
    fDriver.SetFarEndPump(fPath, [this] { Pump(); });
    fDriver.SetWriteCheck(fPath, [this](const uint8_t* bytes, size_t count) { return CheckWrite(bytes, count); });
}

// An unplugged box's path may have a new node already.
SimulatedInterfaceBox::~SimulatedInterfaceBox()
{
    // The lock is let go around the driver's setters. They wait for a pump under way, and that
    // pump needs this lock to finish, so keeping it would hang both threads.
    std::unique_lock<std::mutex> lock(fMutex);
    if (!fUnplugged)
    {
        lock.unlock();
        fDriver.SetFarEndPump(fPath, nullptr);
        fDriver.SetWriteCheck(fPath, nullptr);
        lock.lock();
    }
    StopSampler(lock);
}

void SimulatedInterfaceBox::SetStatusValue(size_t index, double value)
{
    std::lock_guard<std::mutex> lock(fMutex);
    if (index < kStatusCount)
        fStatus[index] = value;
}

double SimulatedInterfaceBox::GetStatusValue(size_t index) const
{
    std::lock_guard<std::mutex> lock(fMutex);
    return index < kStatusCount ? fStatus[index] : 0.0;
}

bool SimulatedInterfaceBox::SetChannel(int index, int32_t autoID, const SimulatedSignal& signal)
{
    if (index < 1 || index > kChannelCount || !SimulatedSignalFits(signal.kind, signal.values))
        return false;
    std::lock_guard<std::mutex> lock(fMutex);
    Channel& channel = fChannels[size_t(index - 1)];
    channel.autoID = autoID;
    channel.signal = signal;
    // The position belongs to the old signal's list, so a new signal starts from the beginning.
    channel.listIndex = 0;
    return true;
}

// Replaces the changes not applied yet; a change with a wrong channel or signal is left out
// without a word.
void SimulatedInterfaceBox::ScheduleChannelChanges(const std::vector<ChannelChange>& changes)
{
    std::lock_guard<std::mutex> lock(fMutex);
    fChanges.clear();
    for (const ChannelChange& change : changes)
        if (change.index >= 1 && change.index <= kChannelCount &&
            SimulatedSignalFits(change.signal.kind, change.signal.values))
            fChanges.push_back(change);
    // Holds the changes back until the next run starts, since their times count from there.
    fLastRunStart = -1;
}

// Applies what is due in the order given and erases it, so a change takes effect once. With a run
// started at 1000000 and a change at 2.5 s, it is due from 3500000 on. Callers pass the time of
// the sample they make rather than the present, so a late pass still gets the right sensor for
// each record.
void SimulatedInterfaceBox::ApplyChannelChanges(int64_t microseconds)
{
    if (fLastRunStart < 0)
        return;
    for (auto change = fChanges.begin(); change != fChanges.end();)
    {
        if (fLastRunStart + std::llround(change->runSeconds * 1e6) > microseconds)
        {
            ++change;
            continue;
        }
        Channel& channel = fChannels[size_t(change->index - 1)];
        channel.autoID = change->autoID;
        channel.signal = change->signal;
        channel.listIndex = 0;
        change = fChanges.erase(change);
    }
}

void SimulatedInterfaceBox::SetChannelRecord(int index, const std::array<uint8_t, 128>& record)
{
    std::lock_guard<std::mutex> lock(fMutex);
    if (index >= 1 && index <= kChannelCount)
        fChannels[size_t(index - 1)].record = record;
}

std::array<uint8_t, 128> SimulatedInterfaceBox::GetChannelRecord(int index) const
{
    std::lock_guard<std::mutex> lock(fMutex);
    return index >= 1 && index <= kChannelCount ? fChannels[size_t(index - 1)].record : std::array<uint8_t, 128>{};
}

void SimulatedInterfaceBox::SetChannelLogged(int index, bool logged)
{
    std::lock_guard<std::mutex> lock(fMutex);
    if (index >= 1 && index <= kChannelCount)
        fChannels[size_t(index - 1)].logged = logged;
}

// Only the digital channels 5 and 6 have events. The records and queries of a run under way keep
// the copy StartRun made; a single reading sees the new events at once.
bool SimulatedInterfaceBox::SetChannelEvents(int index, const DigitalEvents& events)
{
    if ((index != 5 && index != 6) || !events.Fits())
        return false;
    std::lock_guard<std::mutex> lock(fMutex);
    fChannels[size_t(index - 1)].events = events;
    return true;
}

void SimulatedInterfaceBox::SetSilentCommand(int command)
{
    std::lock_guard<std::mutex> lock(fMutex);
    fSilentCommand = command;
}

void SimulatedInterfaceBox::SetFailingRecordBlock(int block)
{
    std::lock_guard<std::mutex> lock(fMutex);
    fFailingBlock = block;
}

void SimulatedInterfaceBox::ScriptReply(const std::string& bytes)
{
    std::lock_guard<std::mutex> lock(fMutex);
    fScripted.push_back(bytes);
}

void SimulatedInterfaceBox::ClearScriptedReplies()
{
    std::lock_guard<std::mutex> lock(fMutex);
    fScripted.clear();
    fScriptedLogged.clear();
}

// Under the lock: the next write is cut to one byte, so it fails.
void SimulatedInterfaceBox::ArmWriteFailure()
{
    fDriver.LimitNextWrite(fPath, 1);
    // One byte of the failed write still arrives. Pump has to throw it away, or it would stand in
    // front of the next command.
    fDropNextWrite = true;
}

void SimulatedInterfaceBox::SetEchoCommands(bool echo)
{
    std::lock_guard<std::mutex> lock(fMutex);
    fEcho = echo;
}

void SimulatedInterfaceBox::SetSilent(bool silent)
{
    std::lock_guard<std::mutex> lock(fMutex);
    fSilent = silent;
}

void SimulatedInterfaceBox::SetShortBy(size_t bytes)
{
    std::lock_guard<std::mutex> lock(fMutex);
    fShortBy = bytes;
}

void SimulatedInterfaceBox::SetShortReplies(size_t bytes, int replies)
{
    std::lock_guard<std::mutex> lock(fMutex);
    fShortOnceBy = bytes;
    fShortRepliesLeft = replies;
}

SimulatedInterfaceBox::Power SimulatedInterfaceBox::GetPower() const
{
    std::lock_guard<std::mutex> lock(fMutex);
    return fPower;
}

void SimulatedInterfaceBox::SetValueCount(int count)
{
    std::lock_guard<std::mutex> lock(fMutex);
    fValueCount = count;
}

void SimulatedInterfaceBox::Unplug()
{
    std::unique_lock<std::mutex> lock(fMutex);
    if (fUnplugged)
        return;
    fUnplugged = true;   // the sampling thread sends no more
    // Released for the driver's calls, which may wait for a pump that needs this lock. The flag
    // set before it already stops the replies and makes a second call return at once.
    lock.unlock();
    fDriver.SetFarEndPump(fPath, nullptr);
    fDriver.SetWriteCheck(fPath, nullptr);
    fDriver.Unplug(fPath);
    lock.lock();
    StopSampler(lock);
}

void SimulatedInterfaceBox::SetZeroStepRecord(int64_t record)
{
    std::lock_guard<std::mutex> lock(fMutex);
    fZeroStepRecord = record;
}

void SimulatedInterfaceBox::SetDroppedRecords(int64_t first, int64_t count)
{
    std::lock_guard<std::mutex> lock(fMutex);
    fDropFirst = first;
    fDropCount = count;
}

void SimulatedInterfaceBox::SetSplitAt(size_t byte)
{
    std::lock_guard<std::mutex> lock(fMutex);
    fSplitAt = byte;
}

void SimulatedInterfaceBox::SetZeroPadding(bool pad)
{
    std::lock_guard<std::mutex> lock(fMutex);
    fZeroPadding = pad;
}

void SimulatedInterfaceBox::SetTransferPace(int64_t milliseconds)
{
    std::lock_guard<std::mutex> lock(fMutex);
    // A negative pace becomes 0, which turns pacing off.
    fTransferPaceUs = std::max<int64_t>(milliseconds, 0) * 1000;
}

void SimulatedInterfaceBox::SetSensorAnswerDelay(int64_t milliseconds)
{
    std::lock_guard<std::mutex> lock(fMutex);
    fSensorAnswerDelayUs = std::max<int64_t>(milliseconds, 0) * 1000;
}

void SimulatedInterfaceBox::SetLateReplies(const std::vector<size_t>& valueCounts)
{
    std::lock_guard<std::mutex> lock(fMutex);
    fLateReplies = valueCounts;
    // Only stored here; the end of a run makes them due, and the next command that has an answer
    // sends them ahead of it.
    fLateRepliesDue = false;
}

void SimulatedInterfaceBox::SetInsertedOneAt(int byte)
{
    std::lock_guard<std::mutex> lock(fMutex);
    fInsertedOneAt = byte;
}

std::vector<SimulatedInterfaceBox::LoggedCommand> SimulatedInterfaceBox::Log() const
{
    std::lock_guard<std::mutex> lock(fMutex);
    return fLog;
}

void SimulatedInterfaceBox::ClearLog()
{
    std::lock_guard<std::mutex> lock(fMutex);
    fLog.clear();
}

std::vector<double> SimulatedInterfaceBox::AnalogOutput() const
{
    std::lock_guard<std::mutex> lock(fMutex);
    return fAnalogOutput;
}

double SimulatedInterfaceBox::DigitalLines(int index) const
{
    std::lock_guard<std::mutex> lock(fMutex);
    return index == 5 || index == 6 ? fDigitalLines[size_t(index - 5)] : 0.0;
}

double SimulatedInterfaceBox::UndersampleFactor(int index) const
{
    std::lock_guard<std::mutex> lock(fMutex);
    return index >= 1 && index <= kChannelCount ? fUndersample[size_t(index - 1)] : 1.0;
}

int SimulatedInterfaceBox::ChannelOperation(int index) const
{
    std::lock_guard<std::mutex> lock(fMutex);
    return index >= 1 && index <= kChannelCount ? fOperations[size_t(index - 1)] : 0;
}

bool SimulatedInterfaceBox::IsBinary() const
{
    std::lock_guard<std::mutex> lock(fMutex);
    return fBinary;
}

double SimulatedInterfaceBox::Packing() const
{
    std::lock_guard<std::mutex> lock(fMutex);
    return fPacking;
}

bool SimulatedInterfaceBox::IsSampling() const
{
    std::lock_guard<std::mutex> lock(fMutex);
    return fSampling;
}

double SimulatedInterfaceBox::SamplingPeriod() const
{
    std::lock_guard<std::mutex> lock(fMutex);
    return fPeriod;
}

int64_t SimulatedInterfaceBox::RecordsSent() const
{
    std::lock_guard<std::mutex> lock(fMutex);
    return fRecordsSent;
}

void SimulatedInterfaceBox::SetColumnFault(ColumnFault fault, size_t points)
{
    std::lock_guard<std::mutex> lock(fMutex);
    fColumnFault = fault;
    // The points matter for a short column only. SendColumn uses the fault up with the next
    // column.
    fColumnShortBy = fault == ColumnFault::kShort ? points : 0;
}

void SimulatedInterfaceBox::SetStatusEvery(int64_t records)
{
    std::lock_guard<std::mutex> lock(fMutex);
    fStatusEvery = std::max<int64_t>(records, 0);
}

void SimulatedInterfaceBox::SetDigitalFault(DigitalFault fault, int64_t amount, int form)
{
    std::lock_guard<std::mutex> lock(fMutex);
    fDigitalFault = fault;
    fDigitalFaultAmount = amount;
    fDigitalFaultForm = form;
}

int64_t SimulatedInterfaceBox::RecordedEvents(int index) const
{
    std::lock_guard<std::mutex> lock(fMutex);
    return index == 5 || index == 6 ? RecordedCount(size_t(index - 5)) : 0;
}

SimulatedInterfaceBox::StoredRun SimulatedInterfaceBox::GetStoredRun() const
{
    std::lock_guard<std::mutex> lock(fMutex);
    return fStoredRun;
}

int64_t SimulatedInterfaceBox::StoredPointsTaken() const
{
    std::lock_guard<std::mutex> lock(fMutex);
    if (fStoredRun == StoredRun::kIdle)
        return 0;
    // While it waits, the run holds more samples than it will keep; no more than the points before
    // the trigger are counted.
    return fStoredRun == StoredRun::kWaitingForTrigger ? std::min(fKept, fStoredSetup.before) : fKept;
}

int SimulatedInterfaceBox::ColumnsSent() const
{
    std::lock_guard<std::mutex> lock(fMutex);
    return fColumnsSent;
}

bool SimulatedInterfaceBox::IsSamplerRunning() const
{
    std::lock_guard<std::mutex> lock(fMutex);
    return fSampler.joinable() && !fStopSampler;
}

bool SimulatedInterfaceBox::WaitForSamplerPass(int milliseconds) const
{
    std::unique_lock<std::mutex> lock(fMutex);
    if (!fSampler.joinable() || fStopSampler)
        return false;
    // A pass runs under the lock: the next one starts after this call.
    const uint64_t target = fPasses + 1;
    // An idle sampling thread waits without a time limit and would otherwise make no pass.
    fWake.notify_all();
    fPassed.wait_for(lock, std::chrono::milliseconds(milliseconds),
                     [&] { return fPasses >= target || fStopSampler; });
    // False when the time ran out or the thread was told to stop before the pass was made.
    return fPasses >= target;
}

int64_t SimulatedInterfaceBox::Milliseconds() const { return (GetClockMicroseconds() - fStart) / 1000; }

double SimulatedInterfaceBox::Seconds() const { return double(GetClockMicroseconds() - fStart) / 1e6; }

// Each value takes 14 characters, a separator and 13 for the number, and DigitalReplyBytes counts
// on that width. The values 1 and 2 give "{   1.00000E+00,  2.00000E+00 }" and a line end; no
// values give "{ }".
std::string SimulatedInterfaceBox::FormatReply(const std::vector<double>& values)
{
    std::string reply = "{";
    // Changes the locale of this thread alone. It is put back below, because the thread is often
    // the program's own writer.
    const locale_t previous = uselocale(CNumbers());
    for (size_t i = 0; i < values.size(); ++i)
    {
        char number[32];
        std::snprintf(number, sizeof number, "%13.5E", values[i]);
        reply += i == 0 ? " " : ",";
        reply += number;
    }
    uselocale(previous);
    return reply + " }\r\n";
}

SimulatedInterfaceBox::Channel* SimulatedInterfaceBox::ChannelOfID(double id)
{
    const int index = IndexOfID(id);
    return index != 0 ? &fChannels[size_t(index - 1)] : nullptr;
}

// The channel index 1 to 6 of the ID, 0 for none.
int SimulatedInterfaceBox::IndexOfID(double id) const
{
    // Compared as doubles, so a number with a fraction matches no channel instead of being cut to
    // one.
    for (int index = 1; index <= kChannelCount; ++index)
        if (double(ConvertChannelIndexToID(index)) == id)
            return index;
    return 0;
}

// Under the lock: a new run from now; the thread starts with the first.
void SimulatedInterfaceBox::StartRun(double period)
{
    // A box that is stopping starts nothing: StopSampler has taken its thread away, and a new one
    // would never be joined.
    if (fUnplugged || fStopSampler)
        return;
    // The live run and the stored run exclude each other, and starting either ends the other.
    EndStoredRun(true);
    fSampling = true;
    fPeriod = period;
    fRunStart = GetClockMicroseconds();
    fLastRunStart = fRunStart;
    fNextRecord = 0;
    fRecordsSent = 0;
    fLastSentRecord = 0;
    fOversizeTold = false;
    // The two digital channels sit at positions 4 and 5. Their events are copied, so changing a
    // channel's events later does not alter what this run reports.
    for (size_t d = 0; d < fRecords.size(); ++d)
    {
        const size_t i = d + 4;
        fRecords[d] = {};
        fRecords[d].taken = fOperations[i] != 0;
        if (fRecords[d].taken)
            fRecords[d].events = fChannels[i].events;
    }
    // -1 while the run goes on, so that RecordedCount counts up to the present.
    fRecordEnd = -1;
    if (fEcho)
        std::fprintf(stderr, "Bulk-pipe simulation: %s at %lld ms: sampling starts, every %g s\n", fPath.c_str(),
                     static_cast<long long>(Milliseconds()), period);
    // One thread serves all runs and stays after a run ends, asleep until it is woken.
    if (!fSampler.joinable())
        fSampler = std::thread([this] { Sample(); });
    fWake.notify_all();
}

// Under the lock.
void SimulatedInterfaceBox::EndRun()
{
    if (!fSampling)
        return;
    fSampling = false;
    // An answer still held back is dropped with the run, as only the sampling loop sends it.
    fSensorAnswerAt = -1;
    // Freezes the event counts, so that queries after the run keep giving its final numbers.
    fRecordEnd = GetClockMicroseconds();
    fLateRepliesDue = !fLateReplies.empty();
    if (fEcho)
        std::fprintf(stderr, "Bulk-pipe simulation: %s at %lld ms: sampling stops\n", fPath.c_str(),
                     static_cast<long long>(Milliseconds()));
}

// Called with the lock held; returns with it released and the thread ended.
void SimulatedInterfaceBox::StopSampler(std::unique_lock<std::mutex>& lock)
{
    // Telling the thread to stop, waking it and taking it over happen in one stretch under the
    // lock. The flag is not cleared again, so the box takes no further run.
    EndRun();
    fStopSampler = true;
    fWake.notify_all();
    fPassed.notify_all();
    // Moved out under the lock, so a second caller finds nothing to join. The join comes after the
    // release, since Sample needs the lock to leave its loop.
    std::thread sampler = std::move(fSampler);
    lock.unlock();
    if (sampler.joinable())
        sampler.join();
}

// The sampling thread: each pass sends what is due by the box's time, then
// waits in real time, about 1 ms while sampling, else until woken.
void SimulatedInterfaceBox::Sample()
{
    std::unique_lock<std::mutex> lock(fMutex);
    while (!fStopSampler)
    {
        SendDueTransfers();
        SendDueRecords();
        TakeDueSamples();
        ++fPasses;
        fPassed.notify_all();
        if (fStopSampler)
            break;
        // Waking too early does no harm, because a pass sends only what is due by the clock. Held
        // transfers need the short wait even when no run goes on.
        if (fSampling || StoredRunGoing() || !fHeldTransfers.empty())
            fWake.wait_for(lock, std::chrono::milliseconds(1));
        else
            fWake.wait(lock);
    }
}

// Under the lock: every record due by now, in order.
void SimulatedInterfaceBox::SendDueRecords()
{
    if (!fSampling)
        return;
    const int64_t now = GetClockMicroseconds();
    std::vector<uint8_t> transfer;
    auto flush = [&] {
        if (transfer.empty())
            return;
        // Filled up with zeros to a whole transfer, so the reader gets transfers of one size even
        // when only a few records were due.
        transfer.resize(kTransferSize, 0);
        Transmit(transfer);
        transfer.clear();
    };
    for (int taken = 0; taken < kRecordsAPass; ++taken)
    {
        const int64_t record = fNextRecord;
        // Computed from the record's number and not from the record before, so rounding does not
        // add up: with a period of 0.0003 s, record 10 is due 3000 microseconds after the start.
        const int64_t due = fRunStart + std::llround(double(record) * fPeriod * 1e6);
        if (due > now)
            break;
        // The sensors' answer belongs between the records by its time. What is gathered goes out
        // first, or earlier records would arrive after it.
        if (fSensorAnswerAt >= 0 && due > fSensorAnswerAt)
        {
            flush();
            SendSensorAnswer();
        }
        // Counted on before the record can be skipped, so a dropped one uses up its number and the
        // next one sent shows the gap in its time step.
        ++fNextRecord;
        std::vector<double> values;
        // Made even when it will not be sent, because reading the channels moves their signals and
        // scheduled changes on.
        const std::vector<uint8_t> bytes = MakeRecord(record, double(due - fStart) / 1e6, &values);
        if (fSilent || fUnplugged || (record >= fDropFirst && record - fDropFirst < fDropCount))
            continue;
        if (!fBinary)
        {
            flush();
            Send(FormatReply(values));
        }
        else if (bytes.size() > kSubPacketSize)
        {
            // Told once a run; the records themselves keep being left out.
            if (!fOversizeTold)
                std::fprintf(stderr, "Bulk-pipe simulation: %s: a record of %zu bytes does not fit a sub-packet, not sent\n",
                             fPath.c_str(), bytes.size());
            fOversizeTold = true;
            continue;
        }
        else
        {
            transfer.insert(transfer.end(), bytes.begin(), bytes.end());
            // One record takes one sub-packet, filled up with zeros behind its bytes.
            transfer.resize(transfer.size() + kSubPacketSize - bytes.size(), 0);
            if (transfer.size() == kTransferSize)
                flush();
        }
        ++fRecordsSent;
        fLastSentRecord = record;
        // In text form a status reply is mixed in: with 10, after records 10, 20 and so on of
        // those sent.
        if (!fBinary && fStatusEvery > 0 && fRecordsSent % fStatusEvery == 0)
            Send(FormatReply(std::vector<double>(fStatus.begin(), fStatus.end())));
    }
    // A partly filled transfer goes out at the end of the pass instead of waiting for later
    // records.
    flush();
    if (fSensorAnswerAt >= 0 && fSensorAnswerAt <= now)
        SendSensorAnswer();
}

// Under the lock: the sensors' answer asked during the run, with what the
// channels hold at its time.
void SimulatedInterfaceBox::SendSensorAnswer()
{
    // Uses the time the answer was due, which can lie before the present when the pass is late.
    ApplyChannelChanges(fSensorAnswerAt);
    fSensorAnswerAt = -1;
    if (fSilent || fUnplugged || fSilentCommand == 80)
        return;
    std::vector<double> reply;
    for (const Channel& channel : fChannels)
        reply.push_back(channel.autoID);
    Send(FormatReply(reply));
}

namespace
{
// The field widths and forms of the channel operations.
int FieldWidth(int operation) { return operation == 15 || operation == 16 || operation == 20 ? 4 : 2; }
// Operation 1 also has two bytes but fills all 16 bits, so it is not shifted like the 12-bit
// readings.
bool IsTwelveBit(int operation) { return operation != 1 && FieldWidth(operation) == 2; }
// A negative value or a NaN becomes 0 and one too large becomes the highest, which keeps the cast
// to unsigned defined.
uint32_t Held(double value, double high) { return uint32_t(value > 0.0 ? std::min(value, high) : 0.0); }
// The highest byte goes first: 0x1234 in two bytes is 12 34.
void PutBigEndian(std::vector<uint8_t>* bytes, uint32_t value, int size)
{
    for (int shift = 8 * (size - 1); shift >= 0; shift -= 8)
        bytes->push_back(uint8_t(value >> shift));
}
}

// Under the lock: the reading of the channel at position 0 to 5 under the
// operation for record or sample k at the box's time in seconds (the 12-bit
// ones unshifted).
uint32_t SimulatedInterfaceBox::Reading(size_t i, int operation, int64_t record, double seconds)
{
    // Changes due by the sample's own time come first, so the channel is read with the signal it
    // had then.
    ApplyChannelChanges(fStart + std::llround(seconds * 1e6));
    Channel& channel = fChannels[i];
    const double signal = SimulatedSignalValue(channel.signal, seconds, &channel.listIndex);
    switch (operation)
    {
    case 1:
    {
        const double f = fUndersample[i];
        // Capped before the cast. A factor of 3 reads records 0, 3 and 6 and gives 0 in between; a
        // factor below 1 reads them all.
        const int64_t factor = f >= 1 ? int64_t(std::min(f, 1e9)) : 1;
        // A signal of 1.0 gives 3644.3, rounded to 3644; results above 65535 are held there to fit
        // two bytes.
        return record % factor == 0 ? Held(std::round(2.0 * signal / 343.0 / 1.6e-6), 65535.0) : 0;
    }
    case 2:
        // The range -10 to 10 is spread over 0 to 4095: a signal of 0 gives 2047.5, rounded to
        // 2048. Values outside the range stay at its ends.
        return Held(std::round((signal + 10.0) / 20.0 * 4095.0), 4095.0);
    case 15:
    case 16:
    case 20:
        return Held(std::trunc(signal), 4294967295.0);
    default:
        return Held(std::round(signal / 5.0 * 4095.0), 4095.0);
    }
}

// Undoes the scaling of Reading, but not its rounding: 2.5 V is read as 2048 and comes back as
// 2.50061 V. Replies in text and the trigger use this value, so they show the same steps as the
// binary field.
double SimulatedInterfaceBox::InputValue(int operation, uint32_t reading)
{
    switch (operation)
    {
    case 1:
    case 15:
    case 16:
    case 20:
        return double(reading);
    case 2:
        return double(reading) * 20.0 / 4095.0 - 10.0;
    default:
        return double(reading) * 5.0 / 4095.0;
    }
}

// Under the lock: record k's bytes, its field values as the box's input
// (the 12-bit readings as volts) and its step in seconds into the values.
std::vector<uint8_t> SimulatedInterfaceBox::MakeRecord(int64_t record, double seconds, std::vector<double>* values)
{
    std::vector<uint8_t> bytes;
    // Microseconds from the run's start, the scale on which the events are counted.
    const int64_t since = std::llround(double(record) * fPeriod * 1e6);
    for (size_t i = 0; i < size_t(kChannelCount); ++i)
    {
        const int operation = fOperations[i];
        // A channel that is not set up, or whose events are queried apart, has no field at all, so
        // the record gets shorter rather than holding a 0.
        if (operation == 0 || (i >= 4 && IsQueriedOperation(operation)))
            continue;
        if (TakesEventValue(i))
        {
            const DigitalEvents& events = fRecords[i - 4].events;
            // The field shows the latest event at the record's time, 0 before the first one.
            const int64_t count = events.CountBy(since);
            const int64_t value = count == 0 ? 0 : events.ValueOf(count - 1);
            PutBigEndian(&bytes, uint32_t(value), 4);
            values->push_back(double(value));
            continue;
        }
        const uint32_t reading = Reading(i, operation, record, seconds);
        // The 12-bit readings stand in the upper bits of their two bytes: 2048 goes out as 80 00.
        PutBigEndian(&bytes, IsTwelveBit(operation) ? reading << 4 : reading, FieldWidth(operation));
        values->push_back(InputValue(operation, reading));
    }
    // The time since the record sent before (the run's start for the first).
    const uint32_t step = record == fZeroStepRecord
                              ? 0
                              : Held(std::round(double(record - fLastSentRecord) * fPeriod * 10000.0), 4294967295.0);
    // Counted in units of 0.1 ms from the last record sent: at a period of 0.01 s the step is 100,
    // and 200 when one record between was dropped. Four bytes close the record.
    PutBigEndian(&bytes, step, 4);
    values->push_back(double(step) / 10000.0);
    return bytes;
}

// Under the lock, in the handler of the command: the command's log entry
// and standard error tell why it started no run.
void SimulatedInterfaceBox::Refuse(const std::string& why)
{
    // Pump logs a command before it is answered, so the last entry is the command being refused.
    if (!fLog.empty())
        fLog.back().note = why;
    std::fprintf(stderr, "Bulk-pipe simulation: %s at %lld ms: collect command refused: %s\n", fPath.c_str(),
                 static_cast<long long>(Milliseconds()), why.c_str());
}

// Under the lock: s{3,P,N,...} with N > 0.
void SimulatedInterfaceBox::SetUpStoredRun(const std::vector<double>& arguments)
{
    const double period = arguments[1];
    const double points = arguments[2];
    // Negated so that a NaN period is refused too.
    if (!(period >= kShortestPeriod && period <= kLongestPeriod))
        return Refuse("the period is outside 1e-05 to 1e+06 s");
    if (points != std::trunc(points) || points > 1e9)
        return Refuse("the points are not a whole number up to 1e9");
    StoredSetup setup;
    setup.period = period;
    setup.points = int64_t(points);
    const size_t count = arguments.size();
    // A code that is missing, has a fraction or is too large becomes -1, which no form below
    // accepts.
    const int code = count >= 4 && arguments[3] == std::trunc(arguments[3]) && std::fabs(arguments[3]) < 1e6
                         ? int(arguments[3])
                         : -1;
    if (code == 0 && (count == 4 || count == 10 || count == 11))
    {
        setup.trigger = 0;
    }
    else if ((code == 2 || code == 3) && (count == 10 || count == 11))
    {
        // The fifth to seventh numbers are the trigger's channel, its threshold and the percent of
        // points to keep from before it.
        const int index = IndexOfID(arguments[4]);
        if (index == 0)
            return Refuse("the trigger channel is not a channel of the box");
        const double percent = arguments[6];
        if (!(percent >= 0.0 && percent <= 100.0))
            return Refuse("the percent before the trigger is outside 0 to 100");
        setup.trigger = code;
        setup.triggerChannel = size_t(index - 1);
        setup.threshold = arguments[5];
        // Of 200 points, 25 percent keeps 50 from before the trigger. The cap at one less than all
        // points leaves room for the triggering sample when 100 percent is asked.
        setup.before =
            std::min(int64_t(std::trunc(double(setup.points) * percent / 100.0)), std::max<int64_t>(setup.points - 1, 0));
    }
    else
        return Refuse("not a collect command the box knows (the trigger code 0, 2 or 3 and its numbers)");
    // A refused set-up leaves the last one taken for s{3,-1}.
    if (StartStoredRun(setup))
    {
        fStoredSetup = setup;
        fHasStoredSetup = true;
    }
}

// Under the lock: a new run of the set-up from now, unless the memory
// cannot hold it (then nothing changes).
bool SimulatedInterfaceBox::StartStoredRun(const StoredSetup& setup)
{
    if (fUnplugged || fStopSampler)
        return false;
    std::vector<size_t> channels;
    std::vector<int> operations;
    for (size_t i = 0; i < size_t(kChannelCount); ++i)
        if (fOperations[i] != 0)
        {
            channels.push_back(i);
            operations.push_back(fOperations[i]);
        }
    // Each channel needs its own points, so 1000 points on 3 channels take 3000. A run without
    // channels counts as one, as it still has times.
    const int64_t memory = setup.points * int64_t(std::max<size_t>(channels.size(), 1));
    if (memory > kMemoryPoints)
    {
        Refuse(std::to_string(setup.points) + " points on " + std::to_string(channels.size()) +
               " channels exceed the memory's " + std::to_string(kMemoryPoints));
        return false;
    }
    // Everything above only checks; from here on the former run is given up.
    EndRun();
    fRecords = {};
    fStoredSetup = setup;
    // Channels and operations are fixed for the run, so a set-up command during it does not change
    // the meaning of its columns.
    fStoredChannels = std::move(channels);
    fStoredOperations = std::move(operations);
    fMemory.assign(fStoredChannels.size(), std::vector<uint32_t>());
    for (std::vector<uint32_t>& column : fMemory)
        column.reserve(size_t(fStoredSetup.points));
    fStoredRun = fStoredSetup.trigger == 0 ? StoredRun::kSampling : StoredRun::kWaitingForTrigger;
    fStoredStart = GetClockMicroseconds();
    fLastRunStart = fStoredStart;
    fNextSample = 0;
    fKept = 0;
    // Not compared with anything yet: the first sample cannot trigger and only puts its own value
    // here.
    fTriggerLast = 0.0;
    fColumnsSent = 0;
    if (fEcho)
        std::fprintf(stderr, "Bulk-pipe simulation: %s at %lld ms: stored run starts, %lld points every %g s%s\n",
                     fPath.c_str(), static_cast<long long>(Milliseconds()),
                     static_cast<long long>(fStoredSetup.points), fStoredSetup.period,
                     fStoredSetup.trigger == 0 ? "" : ", waiting for the trigger");
    if (!fSampler.joinable())
        fSampler = std::thread([this] { Sample(); });
    fWake.notify_all();
    return true;
}

// Under the lock: a run not yet complete ends, its memory dropped; a
// complete one keeps its memory unless asked.
void SimulatedInterfaceBox::EndStoredRun(bool dropMemory)
{
    // Without dropMemory a complete run stays readable. Nothing is printed for one either, as it
    // has stopped already.
    if (fStoredRun == StoredRun::kIdle || (fStoredRun == StoredRun::kComplete && !dropMemory))
        return;
    if (fEcho && StoredRunGoing())
        std::fprintf(stderr, "Bulk-pipe simulation: %s at %lld ms: stored run stops\n", fPath.c_str(),
                     static_cast<long long>(Milliseconds()));
    fStoredRun = StoredRun::kIdle;
    fMemory.clear();
    fKept = 0;
    fColumnsSent = 0;
}

// Under the lock.
bool SimulatedInterfaceBox::StoredRunGoing() const
{
    return fStoredRun == StoredRun::kSampling || fStoredRun == StoredRun::kWaitingForTrigger;
}

// Under the lock: every sample of the stored run due by now, in order.
void SimulatedInterfaceBox::TakeDueSamples()
{
    if (!StoredRunGoing())
        return;
    const StoredSetup& setup = fStoredSetup;
    const int64_t now = GetClockMicroseconds();
    const size_t before = size_t(setup.before);
    std::vector<uint32_t> readings(fStoredChannels.size());
    for (int taken = 0; taken < kRecordsAPass && StoredRunGoing(); ++taken)
    {
        const int64_t sample = fNextSample;
        // The due time follows from the sample's number, so samples taken late still carry the
        // signal of their proper time.
        const int64_t due = fStoredStart + std::llround(double(sample) * setup.period * 1e6);
        if (due > now)
            break;
        ++fNextSample;
        const double seconds = double(due - fStart) / 1e6;
        double trigger = 0.0;
        bool triggerRead = false;
        for (size_t c = 0; c < fStoredChannels.size(); ++c)
        {
            readings[c] = Reading(fStoredChannels[c], fStoredOperations[c], sample, seconds);
            if (fStoredChannels[c] == setup.triggerChannel)
            {
                // The reading just stored is used again, because reading twice would move the
                // signal's list on twice for one sample.
                trigger = InputValue(fStoredOperations[c], readings[c]);
                triggerRead = true;
            }
        }
        if (fStoredRun == StoredRun::kWaitingForTrigger)
        {
            if (!triggerRead)
            {
                // The trigger's channel is not among the stored ones and is read by itself.
                // Without a set-up its operation is 0, which reads it as 0 to 5 V.
                const int operation = fOperations[setup.triggerChannel];
                trigger = InputValue(operation, Reading(setup.triggerChannel, operation, sample, seconds));
            }
            const double last = fTriggerLast;
            fTriggerLast = trigger;
            // Code 2 wants a rise: with the threshold at 2.0, going from 1.9 to 2.1 triggers. Code
            // 3 wants a fall. Reaching the threshold counts, but the sample before has to lie
            // strictly on the other side, so a signal resting on it triggers once.
            const bool crossed = setup.trigger == 2 ? last < setup.threshold && setup.threshold <= trigger
                                                    : last > setup.threshold && setup.threshold >= trigger;
            // Waits for the points wanted from before the trigger, and for at least one earlier
            // sample to compare with.
            if (sample >= std::max<int64_t>(setup.before, 1) && crossed)
            {
                // Leaves the last points before the trigger. The triggering sample is added
                // further down, so with 50 before, it stands at index 50.
                for (std::vector<uint32_t>& column : fMemory)
                    column.erase(column.begin(), column.end() - long(std::min(before, column.size())));
                fKept = std::min(fKept, setup.before);
                fStoredRun = StoredRun::kSampling;
                if (fEcho)
                    std::fprintf(stderr, "Bulk-pipe simulation: %s at %lld ms: triggered at sample %lld\n",
                                 fPath.c_str(), static_cast<long long>(Milliseconds()),
                                 static_cast<long long>(sample));
            }
            else if (fKept >= 2 * setup.before + 1024)
            {
                // Only the last points before the trigger stay.
                for (std::vector<uint32_t>& column : fMemory)
                    column.erase(column.begin(), column.end() - long(before));
                fKept = setup.before;
            }
        }
        for (size_t c = 0; c < fMemory.size(); ++c)
            fMemory[c].push_back(readings[c]);
        // Counted apart from the columns, because a run without channels has none but still has
        // its times.
        ++fKept;
        if (fStoredRun == StoredRun::kSampling && fKept >= setup.points)
        {
            fStoredRun = StoredRun::kComplete;
            if (fEcho)
                std::fprintf(stderr, "Bulk-pipe simulation: %s at %lld ms: stored run complete\n", fPath.c_str(),
                             static_cast<long long>(Milliseconds()));
        }
    }
}

// Under the lock: g\r.
void SimulatedInterfaceBox::SendColumn()
{
    // Each request gets one column, the channels in order and the times last; later requests get
    // nothing until a new run.
    if (fStoredRun != StoredRun::kComplete || fColumnsSent > int(fStoredChannels.size()))
        return;
    // Moves on even when the column is then left out or the box is silent, so an absent column is
    // lost rather than sent later.
    const size_t column = size_t(fColumnsSent++);
    const ColumnFault fault = fColumnFault;
    const size_t shortBy = fColumnShortBy;
    // A fault spoils one column and is then over.
    fColumnFault = ColumnFault::kNone;
    fColumnShortBy = 0;
    if (fSilent || fUnplugged || fault == ColumnFault::kAbsent)
        return;
    // A run stopped early holds fewer points than it was set up for.
    size_t points = size_t(fKept);
    if (fault == ColumnFault::kEmpty)
        points = 0;
    else if (fault == ColumnFault::kShort)
        points -= std::min(shortBy, points);
    const bool time = column == fStoredChannels.size();
    const int operation = time ? 0 : fStoredOperations[column];
    // Times count from the run's first sample in units of 0.1 ms: sample 3 at a period of 0.01 s
    // is 300, in text 0.03.
    auto timeOf = [&](size_t k) { return Held(std::round(double(k) * fStoredSetup.period * 10000.0), 4294967295.0); };
    if (!fBinary)
    {
        // Text columns carry the raw readings, 2048 and not 2.5 V, unlike the text records of a
        // live run; the times are in seconds.
        std::vector<double> values(points);
        for (size_t k = 0; k < points; ++k)
            values[k] = time ? double(timeOf(k)) / 10000.0 : double(fMemory[column][k]);
        Send(FormatReply(values));
        return;
    }
    const int width = time ? 4 : FieldWidth(operation);
    std::vector<uint8_t> bytes;
    bytes.reserve(points * size_t(width));
    for (size_t k = 0; k < points; ++k)
    {
        const uint32_t value = time ? timeOf(k) : fMemory[column][k];
        PutBigEndian(&bytes, !time && IsTwelveBit(operation) ? value << 4 : value, width);
    }
    // Cut into transfers without filling up the last one, so the reader can tell the number of
    // points from the bytes received.
    for (size_t at = 0; at < bytes.size(); at += kTransferSize)
    {
        const size_t length = std::min(kTransferSize, bytes.size() - at);
        Transmit(std::vector<uint8_t>(bytes.begin() + long(at), bytes.begin() + long(at + length)));
    }
}

// Under the lock: whether channel position 0 to 5 takes the record's event
// values in its live field.
bool SimulatedInterfaceBox::TakesEventValue(size_t channel) const
{
    if (channel < 4 || channel >= size_t(kChannelCount))
        return false;
    // The record's copy tells whether the channel was set up when the run started; one set up
    // later has no event values in it.
    const DigitalRecord& record = fRecords[channel - 4];
    return record.taken && record.events.kind != DigitalEvents::kNone && IsLiveEventOperation(fOperations[channel]);
}

// Under the lock: the events of DIG1 (0) or DIG2 (1) in the record by the
// box's time, or by the end of the run.
int64_t SimulatedInterfaceBox::RecordedCount(size_t digital) const
{
    const DigitalRecord& record = fRecords[digital];
    if (!record.taken)
        return 0;
    // After the run the time stands still at its end, so asking again gives the same count.
    const int64_t end = fRecordEnd >= 0 ? fRecordEnd : GetClockMicroseconds();
    return record.events.CountBy(end - fRunStart);
}

// Under the lock: s{12,DID,...}; the reply waits in fDigitalReply for its
// faults and its form.
bool SimulatedInterfaceBox::AnswerDigitalQuery(const std::vector<double>& arguments, std::vector<double>* reply)
{
    if (arguments.size() < 3)
        return false;
    size_t digital = 0;
    if (arguments[1] == double(ConvertChannelIndexToDigitalChannelID(6)))
        digital = 1;
    else if (arguments[1] != double(ConvertChannelIndexToDigitalChannelID(5)))
        return false;
    const double form = arguments[2];
    // One count serves the whole reply, so an event that happens meanwhile cannot make it longer
    // than this.
    const int64_t count = RecordedCount(digital);
    DigitalReply made;
    made.digital = digital;
    if (form == 0 && arguments.size() == 3)
    {
        made.values = {double(count)};
        // Each reply is made in both forms: the values for text and the 32-bit fields for binary
        // output.
        made.fields = {Held(double(count), 4294967295.0)};
    }
    else if ((form == -1 || form == -2 || form == -3) && arguments.size() == 5)
    {
        const double first = arguments[3];
        const double last = arguments[4];
        // The numbers count from 1. A last number below the first passes and gives an empty reply.
        if (!IsWholeIn(first, 1, 1e15) || !IsWholeIn(last, 0, 1e15) || last - first >= double(kMostRangeValues))
        {
            if (!fLog.empty())
                fLog.back().note = "not a range of up to " + std::to_string(kMostRangeValues) + " values from 1 on";
            return false;
        }
        made.form = int(form);
        const DigitalEvents& events = fRecords[digital].events;
        // A range reaching past the events is cut: 3 to 5 with only 4 events gives the events 3
        // and 4, at the indexes 2 and 3.
        for (int64_t i = int64_t(first) - 1; i < std::min(int64_t(last), count); ++i)
        {
            if (form == -2)
            {
                // A tick is 0.4 microseconds, so there are 2.5 of them in one: an event at 1000
                // microseconds is 2500 ticks, in text 0.001 s.
                const uint32_t ticks = Held(std::round(double(events.TimeOf(i)) * 2.5), 4294967295.0);
                made.fields.push_back(ticks);
                made.values.push_back(double(ticks) * kTickSeconds);
            }
            else
            {
                const int64_t value = events.ValueOf(i);
                made.fields.push_back(uint32_t(value));
                made.values.push_back(double(value));
            }
        }
    }
    else
        return false;
    // Makes Answer take the bytes from DigitalReplyBytes instead of formatting the plain reply.
    made.pending = true;
    *reply = made.values;
    fDigitalReply = std::move(made);
    return true;
}

// Under the lock: the bytes of the query reply made last, its faults
// applied; the count answered kept.
std::string SimulatedInterfaceBox::DigitalReplyBytes()
{
    DigitalReply& made = fDigitalReply;
    made.pending = false;
    DigitalRecord& record = fRecords[made.digital];
    DigitalFault fault = DigitalFault::kNone;
    const bool counted = made.form == 0;
    // A fault waits for a reply of its form and is then used up. A falling count also needs an
    // earlier count above 0, as there would be nothing to fall from.
    if (fDigitalFault != DigitalFault::kNone &&
        (fDigitalFaultForm == kAnyDigitalForm || fDigitalFaultForm == made.form) &&
        (fDigitalFault != DigitalFault::kCountDown || (counted && record.lastCount > 0)))
    {
        fault = fDigitalFault;
        fDigitalFault = DigitalFault::kNone;
    }
    const int64_t amount = fDigitalFaultAmount;
    if (fault == DigitalFault::kCountDown)
    {
        // After an answer of 12, an amount of 5 gives 7; the result does not go below 0.
        const int64_t down = std::max<int64_t>(record.lastCount - std::max<int64_t>(amount, 0), 0);
        made.values = {double(down)};
        made.fields = {uint32_t(down)};
    }
    int64_t size = int64_t(made.values.size());
    // A positive amount shortens the reply and a negative one lengthens it with zeros. The fixed
    // value count below wins over both.
    if (fault == DigitalFault::kLength)
        size = std::max<int64_t>(size - amount, 0);
    if (fValueCount >= 0)
        size = fValueCount;
    // Both forms are cut or filled alike, so text and binary replies have the same number of
    // values.
    made.values.resize(size_t(size), 0.0);
    made.fields.resize(size_t(size), 0);
    // Remembers the count as it was answered, faults included, because a later falling count
    // starts from what the program has seen.
    if (counted && !made.values.empty())
        record.lastCount = int64_t(made.values[0]);
    std::string bytes;
    if (fBinary)
    {
        for (uint32_t field : made.fields)
            for (int shift = 24; shift >= 0; shift -= 8)
                bytes.push_back(char(uint8_t(field >> shift)));
    }
    else
        bytes = FormatReply(made.values);
    if (fault == DigitalFault::kStatusInside)
    {
        const size_t after = size_t(std::min(std::max<int64_t>(amount, 0), size));
        // Finds the place behind that many values: 4 bytes each in binary, 14 characters each
        // after the brace in text. After 2 values this is byte 8 or character 29; after none the
        // status goes in front of the whole reply.
        const size_t at = fBinary ? 4 * after : after == 0 ? 0 : 1 + 14 * after;
        bytes.insert(at, FormatReply(std::vector<double>(fStatus.begin(), fStatus.end())));
    }
    return bytes;
}

// On the writer's thread, after each write the node took.
void SimulatedInterfaceBox::Pump()
{
    // Taken on each call, also for a write to be dropped, so that nothing of it stays in the
    // socket for the next one.
    const std::vector<uint8_t> written = fDriver.TakeWritten(fPath);
    std::lock_guard<std::mutex> lock(fMutex);
    if (fDropNextWrite)
    {
        fDropNextWrite = false;
        return;
    }
    // A command may arrive in several writes and one write may hold several commands, so bytes
    // gather here and the loop takes out complete lines only.
    fPending.append(written.begin(), written.end());
    for (;;)
    {
        // Line feeds before a command belong to no line.
        const size_t text = fPending.find_first_not_of('\n');
        if (text != 0 && text != std::string::npos && fPending[text] != ';' && fPending[text] != ':')
            fPending.erase(0, text);
        // A firmware line ends at the line feed after its first other byte.
        const bool firmware = !fPending.empty() && (fPending[0] == ';' || fPending[0] == ':' || fPending[0] == '\n');
        size_t end = std::string::npos;
        if (firmware)
        {
            // Line feeds in front are passed over, as the first of them would end the line at
            // once. While nothing else has come, the line waits.
            const size_t first = fPending.find_first_not_of('\n');
            end = first == std::string::npos ? std::string::npos : fPending.find('\n', first);
        }
        else
            end = fPending.find('\r');
        if (end == std::string::npos)
            break;
        // The end character stays in the command; the comparisons in Answer include it.
        const std::string command = fPending.substr(0, end + 1);
        fPending.erase(0, end + 1);
        fLog.push_back({Milliseconds(), command, std::string()});
        if (fEcho)
            std::fprintf(stderr, "Bulk-pipe simulation: %s at %lld ms: %s\n", fPath.c_str(),
                         static_cast<long long>(fLog.back().milliseconds),
                         command.substr(0, command.size() - 1).c_str());
        if (firmware)
            AnswerFirmwareLine(command);
        else
            Answer(command);
    }
}

// Under the lock.
void SimulatedInterfaceBox::AnswerFirmwareLine(const std::string& line)
{
    static const std::string kAcknowledgement = "; OK\r\n";
    // Taken before an announcement can start a silence, so the silence begun below is tested
    // apart.
    const bool mute = fSilent || fUnplugged || fFirmwareSilent;
    if (line == ";\n")
        return;   // the poke
    if (line[0] != ':')
    {
        const size_t text = line.find_first_not_of('\n');
        const std::string comment = line.substr(text);
        const bool base = comment.compare(0, 11, "; Base code") == 0;
        const bool user = comment.compare(0, 12, "; User image") == 0;
        if (base || user)
        {
            // An announcement opens a new image and forgets the lines of the one before it of the
            // same kind. The other kind's lines stay.
            fImage = base ? FirmwareImage::kBase : FirmwareImage::kUser;
            fImageOpen = true;
            (base ? fBaseLines : fUserLines).clear();
            fAnnouncedVersion = 0.0;
            const size_t at = comment.find("version ");
            // Only a base image brings a version. It is read in the C locale, so the decimal point
            // holds whatever locale the process has.
            if (base && at != std::string::npos)
                fAnnouncedVersion = strtod_l(comment.c_str() + at + 8, nullptr, CNumbers());
            // One kind of silence swallows the answer to the announcement itself; the other gives
            // that answer and is mute from then on.
            if (fFirmwareSilence == FirmwareSilence::kFromAnnouncement)
                fFirmwareSilent = true;
            else if (fFirmwareSilence == FirmwareSilence::kAfterAnnouncement && !mute)
            {
                SendFirmwareAnswer(kAcknowledgement);
                fFirmwareSilent = true;
                return;
            }
        }
        if (!mute && !fFirmwareSilent && comment.compare(0, 2, "; ") == 0)
            SendFirmwareAnswer(kAcknowledgement);
        return;
    }
    if (!fImageOpen)
        return;   // an image line without an announcement
    std::vector<std::string>& lines = fImage == FirmwareImage::kBase ? fBaseLines : fUserLines;
    // Kept before any fault is looked at, so a line that gets no answer was still received.
    lines.push_back(line);
    // Lines count from 1 within the image, the numbering SetFirmwareLineFault uses.
    const int64_t number = int64_t(lines.size());
    // The end-of-file record of the Intel HEX form closes the image. Only now does it count as
    // complete and the announced version show in the status, so a broken-off load changes neither.
    if (line.compare(0, 11, ":00000001FF") == 0)
    {
        fImageOpen = false;
        if (fImage == FirmwareImage::kBase)
        {
            ++fBaseImages;
            if (fAnnouncedVersion > 0.0)
                fStatus[0] = fAnnouncedVersion;
        }
        else
            ++fUserImages;
    }
    LineFault fault = LineFault::kNone;
    if (number == fFaultLine && (fFaultImage == FirmwareImage::kAny || fFaultImage == fImage))
        fault = fLineFault;
    if (mute || fault == LineFault::kSilent)
        return;
    // The faulty answer has two blanks in place of the carriage return and line feed, so its
    // length is that of the good one.
    SendFirmwareAnswer(fault == LineFault::kNoLineFeed ? std::string("; OK  ") : kAcknowledgement);
}

void SimulatedInterfaceBox::SendFirmwareAnswer(const std::string& answer)
{
    if (fScripted.empty())
    {
        Send(answer);
        return;
    }
    const std::string scripted = fScripted.front();
    fScripted.erase(fScripted.begin());
    // An empty scripted answer takes its turn and sends nothing, which scripts a single missing
    // answer.
    if (!scripted.empty())
        Send(scripted);
}

void SimulatedInterfaceBox::SetFirmwareLineFault(int64_t line, LineFault fault, FirmwareImage image)
{
    std::lock_guard<std::mutex> lock(fMutex);
    fFaultLine = line;
    fLineFault = fault;
    fFaultImage = image;
}

void SimulatedInterfaceBox::SetFirmwareSilence(FirmwareSilence silence)
{
    std::lock_guard<std::mutex> lock(fMutex);
    fFirmwareSilence = silence;
    // Ends a silence already begun; the new setting starts its own with the next announcement.
    fFirmwareSilent = false;
}

void SimulatedInterfaceBox::SetFreeMemory(double bytes)
{
    std::lock_guard<std::mutex> lock(fMutex);
    fFreeMemory = bytes;
}

void SimulatedInterfaceBox::SetPennaroDate(const std::string& date)
{
    std::lock_guard<std::mutex> lock(fMutex);
    fPennaroDate = date;
}

std::vector<std::string> SimulatedInterfaceBox::FirmwareLines(FirmwareImage image) const
{
    std::lock_guard<std::mutex> lock(fMutex);
    return image == FirmwareImage::kBase ? fBaseLines : fUserLines;
}

int SimulatedInterfaceBox::CompletedImages(FirmwareImage image) const
{
    std::lock_guard<std::mutex> lock(fMutex);
    return image == FirmwareImage::kBase ? fBaseImages : image == FirmwareImage::kUser ? fUserImages
                                                                                       : fBaseImages + fUserImages;
}

void SimulatedInterfaceBox::Answer(const std::string& command)
{
    if (command == "g\r")
    {
        // While a ready poll is armed, this command asks whether the box is busy instead of asking
        // for a column. With 2 busy polls the answers are 2, 1 and 0, and the 0 ends the polling.
        if (fReadyPollArmed)
        {
            if (fSilent || fUnplugged)
                return;
            // A short answer does not count: the same one comes next.
            std::string text = FormatReply({double(fBusyPolls)});
            const size_t whole = text.size();
            text.resize(text.size() - std::min(fShortBy, text.size()));
            if (fShortRepliesLeft > 0)
            {
                --fShortRepliesLeft;
                text.resize(text.size() - std::min(fShortOnceBy, text.size()));
            }
            if (text.size() == whole && fBusyPolls > 0)
                --fBusyPolls;
            else if (text.size() == whole)
                fReadyPollArmed = false;
            Send(text);
            return;
        }
        // The box's run is complete by its own time, whenever its sampling
        // thread looks next.
        for (int64_t before = -1; StoredRunGoing() && fNextSample != before;)
        {
            before = fNextSample;
            TakeDueSamples();
        }
        SendColumn();
        return;
    }
    if (command == kTessoraGetLoggedDataCommand)
    {
        SendLoggedBlock();
        return;
    }
    if (command.empty() || command[0] != 's')
        return;   // "g{x}\r" and others: not answered yet
    // Compared as a whole text ahead of the table, because the reply is not a record of numbers
    // and 201 belongs to the data lists there.
    if (command == "s{201,955,3,2}\r")
    {
        if (!fSilent && !fUnplugged && fSilentCommand != 201)
            Send("DATE:" + fPennaroDate);
        return;
    }
    const char* record = FindStartOfBlock(command.c_str());
    std::vector<double> arguments;
    if (record != nullptr)
        ParseFullBlock(record, &arguments);
    if (arguments.empty())
        return;   // the wake-up "s\r", or no record
    auto handler = fHandlers.find(int(arguments[0]));
    // The lookup cuts the fraction off, so 3.5 would find command 3; comparing the full number
    // refuses it.
    if (handler == fHandlers.end() || double(handler->first) != arguments[0])
        return;
    std::vector<double> reply;
    fDigitalReply.pending = false;
    // The handler runs before the silence is tested, so a silent box still carries the command out
    // and only its reply is missing.
    if (!handler->second(arguments, &reply) || fSilent || fUnplugged || handler->first == fSilentCommand)
        return;
    // Left over from the run that ended, these go ahead of the reply as data still under way
    // would.
    SendLateReplies();
    // Used up only by a command that has an answer; one without leaves the script alone.
    if (!fScripted.empty())
    {
        const std::string scripted = fScripted.front();
        fScripted.erase(fScripted.begin());
        if (!scripted.empty())
            Send(scripted);
        return;
    }
    std::string text;
    if (fDigitalReply.pending)
        text = DigitalReplyBytes();
    else
    {
        // Digital replies are not cut here, as DigitalReplyBytes has applied the same count to
        // both of their forms.
        if (fValueCount >= 0)
            reply.resize(size_t(fValueCount), 0.0);
        text = FormatReply(reply);
    }
    // This shortening stays until it is changed. The one after it lasts for a set number of
    // replies and comes on top.
    text.resize(text.size() - std::min(fShortBy, text.size()));
    if (fShortRepliesLeft > 0)
    {
        --fShortRepliesLeft;
        text.resize(text.size() - std::min(fShortOnceBy, text.size()));
    }
    // The place is measured in the reply as already shortened; one past its end inserts nothing.
    if (fInsertedOneAt >= 0 && size_t(fInsertedOneAt) <= text.size())
        text.insert(size_t(fInsertedOneAt), 1, '\x01');
    Send(text);
}

void SimulatedInterfaceBox::SendLateReplies()
{
    if (!fLateRepliesDue)
        return;
    fLateRepliesDue = false;
    for (size_t values : fLateReplies)
    {
        std::vector<double> reply;
        // As many values as there are channels imitates a sensor answer. Other sizes repeat one
        // reading of the first channel.
        if (values == size_t(kChannelCount))
            for (const Channel& channel : fChannels)
                reply.push_back(channel.autoID);
        else
            reply.assign(values, SimulatedSignalValue(fChannels[0].signal, Seconds(), &fChannels[0].listIndex));
        Send(FormatReply(reply));
    }
}

void SimulatedInterfaceBox::Send(std::string reply)
{
    std::vector<std::string> parts;
    // Two parts make two transfers at least, so a reader gets the reply in pieces. An empty reply
    // sends no transfer at all.
    if (fSplitAt > 0 && fSplitAt < reply.size())
        parts = {reply.substr(0, fSplitAt), reply.substr(fSplitAt)};
    else
        parts = {reply};
    for (const std::string& part : parts)
        for (size_t at = 0; at < part.size(); at += kTransferSize)
        {
            const size_t length = std::min(kTransferSize, part.size() - at);
            std::vector<uint8_t> transfer(part.begin() + long(at), part.begin() + long(at + length));
            if (fZeroPadding)
                transfer.resize(kTransferSize, 0);
            Transmit(transfer);
        }
}

void SimulatedInterfaceBox::Transmit(const std::vector<uint8_t>& transfer)
{
    const int64_t now = GetClockMicroseconds();
    // The pace counts from the last transfer waiting, or from the last one sent when none waits.
    const int64_t last = fHeldTransfers.empty() ? fLastTransferUs : fHeldTransfers.back().first;
    // Sent at once only when nothing waits, or it would overtake the transfers held.
    if (fHeldTransfers.empty() && (fTransferPaceUs <= 0 || now >= last + fTransferPaceUs))
    {
        fDriver.SendTransfer(fPath, transfer);
        fLastTransferUs = now;
        return;
    }
    // With a pace of 10 ms and the last transfer at 100 ms, three more at 102 ms are due at 110,
    // 120 and 130 ms.
    fHeldTransfers.emplace_back(std::max(now, last + fTransferPaceUs), transfer);
    fWake.notify_all();
}

void SimulatedInterfaceBox::SendDueTransfers()
{
    const int64_t now = GetClockMicroseconds();
    size_t sent = 0;
    while (sent < fHeldTransfers.size() && fHeldTransfers[sent].first <= now)
    {
        // Transfers of an unplugged box are taken off the queue without being sent.
        if (!fUnplugged)
            fDriver.SendTransfer(fPath, fHeldTransfers[sent].second);
        // Notes the time it was due and not the present, so a late pass does not stretch the pace.
        fLastTransferUs = fHeldTransfers[sent].first;
        ++sent;
    }
    fHeldTransfers.erase(fHeldTransfers.begin(), fHeldTransfers.begin() + long(sent));
}

// --- Logging on its own and data lists -----------------------------------------

// Under the lock, from the writer's thread before the write.
size_t SimulatedInterfaceBox::CheckWrite(const uint8_t* bytes, size_t count)
{
    std::lock_guard<std::mutex> lock(fMutex);
    // 0 refusals left refuse nothing. The write has to begin with the prefix; the count is tested
    // first so that the comparison stays inside the bytes.
    if (fRefusalsLeft == 0 || fRefusedPrefix.empty() || count < fRefusedPrefix.size() ||
        std::string(reinterpret_cast<const char*>(bytes), fRefusedPrefix.size()) != fRefusedPrefix)
        return 0;
    // A negative number is not counted down and refuses without end.
    if (fRefusalsLeft > 0)
        --fRefusalsLeft;
    // The write is cut to one byte, and Pump has to drop that byte so the refused command leaves
    // no trace.
    fDropNextWrite = true;
    return 1;
}

// Under the lock.
void SimulatedInterfaceBox::StartLogging(double period, double points, double kind)
{
    if (!(period >= kShortestPeriod && period <= kLongestPeriod))
        return Refuse("the period is outside 1e-05 to 1e+06 s");
    if (points != std::trunc(points) || points > 1e9)
        return Refuse("the points are not a whole number up to 1e9");
    LoggedRun run;
    // Operations and equations are copied, so commands sent while the run goes on do not change
    // how its readings are computed.
    for (int index = 1; index <= kChannelCount; ++index)
        if (fOperations[size_t(index - 1)] != 0)
        {
            run.channels.push_back(index);
            run.operations.push_back(fOperations[size_t(index - 1)]);
            run.equations.push_back(fEquations[size_t(index - 1)]);
        }
    if (int64_t(points) * int64_t(std::max<size_t>(run.channels.size(), 1)) > kMemoryPoints)
        return Refuse(std::to_string(int64_t(points)) + " points on " + std::to_string(run.channels.size()) +
                      " channels exceed the memory's " + std::to_string(kMemoryPoints));
    // No thread samples this run: the number of points follows from the clock, and EndLogging
    // computes the readings all at once.
    run.logging = true;
    run.period = period;
    run.points = int64_t(points);
    run.kind = kind;
    run.startMicroseconds = GetClockMicroseconds();
    fBoxMemory.hasRun = true;
    fBoxMemory.run = run;
    if (fEcho)
        std::fprintf(stderr, "Bulk-pipe simulation: %s at %lld ms: logging starts, %lld points every %g s\n",
                     fPath.c_str(), static_cast<long long>(Milliseconds()), static_cast<long long>(run.points),
                     period);
}

namespace
{
// A reading of a logged run as the box stores it: the channel's equation of
// the set-up ({4,ID,...} without its first two numbers) applied to the
// signal.  Linear 1, the closed forms 3 to 10 and the thermistor 12 (a 15 kOhm
// divider on 5 V; operation 11 Fahrenheit, else Celsius); without an
// equation, with another (13 motion: the signal is a distance already) or a
// reading the equation does not take, the signal as it is.
double LoggedValue(int operation, const std::vector<double>& equation, double v)
{
    const size_t n = equation.size();
    const int type = n > 0 ? int(equation[0]) : 0;
    double value = v;
    if (type == 1 && n >= 4)
        value = equation[2] + equation[3] * v;
    else if (type >= 3 && type <= 10 && n >= 3)
    {
        const double a = equation[1];
        const double b = equation[2];
        switch (type)
        {
        case 3: value = a * std::pow(v, b); break;
        case 4: value = a * std::pow(b, v); break;
        case 5: value = a + b * std::log(v); break;
        case 6: value = a + b * std::log(1.0 / v); break;
        case 7: value = a * std::exp(b * v); break;
        case 8: value = a * std::exp(b / v); break;
        case 9: value = a * std::pow(v, b * v); break;
        default: value = a * std::pow(v, b / v); break;
        }
    }
    else if (type == 12 && n >= 4 && v > 0.0 && v < 5.0)
    {
        // The ends 0 and 5 V are shut out above, as the logarithm or the division would fail
        // there. At 2.5 V the resistance is 15000 Ohm.
        const double l = std::log(v * 15000.0 / (5.0 - v));
        const double celsius = 1.0 / (equation[1] + equation[2] * l + equation[3] * l * l * l) - 273.15;
        value = operation == 11 ? celsius * 1.8 + 32.0 : celsius;
    }
    // A logarithm or power outside its range gives no finite number; the signal then stands in for
    // it.
    return std::isfinite(value) ? value : v;
}

// The samples a logged run has taken by the clock.
int64_t SamplesTaken(const SimulatedInterfaceBox::LoggedRun& run, int64_t now)
{
    if (now < run.startMicroseconds)
        return 0;
    // The first sample is taken at the start itself, hence the 1. The small addition catches
    // division errors: 0.3 s at a period of 0.1 s divides to just below 3 and would lose a sample,
    // but now gives 4.
    const double taken = std::floor(double(now - run.startMicroseconds) / 1e6 / run.period + 1e-9) + 1.0;
    return int64_t(std::min(taken, double(run.points)));
}
}

void SimulatedInterfaceBox::UpdateLogging()
{
    LoggedRun& run = fBoxMemory.run;
    // Has to be called before the run is looked at, since nothing else ends it when its time is
    // over.
    if (fBoxMemory.hasRun && run.logging && SamplesTaken(run, GetClockMicroseconds()) >= run.points)
        EndLogging();
}

// Under the lock: the samples taken so far are the run (none: no run).
void SimulatedInterfaceBox::EndLogging()
{
    LoggedRun& run = fBoxMemory.run;
    if (!fBoxMemory.hasRun || !run.logging)
        return;
    run.logging = false;
    // A run stopped early keeps the points its time allowed, a full one all of them.
    run.points = SamplesTaken(run, GetClockMicroseconds());
    run.samples.assign(run.channels.size(), {});
    for (size_t c = 0; c < run.channels.size(); ++c)
    {
        Channel& channel = fChannels[size_t(run.channels[c] - 1)];
        const int operation = c < run.operations.size() ? run.operations[c] : 0;
        const std::vector<double> none;
        const std::vector<double>& equation = c < run.equations.size() ? run.equations[c] : none;
        // The signal is played from its start and sample k is read at k periods, so the same
        // set-up gives the same readings whenever the run was made.
        channel.listIndex = 0;
        for (int64_t k = 0; k < run.points; ++k)
            run.samples[c].push_back(LoggedValue(
                operation, equation, SimulatedSignalValue(channel.signal, double(k) * run.period, &channel.listIndex)));
    }
    // Stopped before a sample was taken, the memory holds no run.
    if (run.points == 0)
    {
        fBoxMemory.hasRun = false;
        run = LoggedRun();
    }
    if (fEcho)
        std::fprintf(stderr, "Bulk-pipe simulation: %s at %lld ms: logging ends with %lld points\n", fPath.c_str(),
                     static_cast<long long>(Milliseconds()), static_cast<long long>(run.points));
}

// Under the lock: the reply to g{x} after s{5,ID,0,f,l}.
void SimulatedInterfaceBox::SendLoggedBlock()
{
    // Copied and then marked as used, so one request answers one reading of the data.
    const LoggedRequest request = fLoggedRequest;
    fLoggedRequest.pending = false;
    // Scripted answers come first and need neither a run nor a request.
    if (!fScriptedLogged.empty())
    {
        const std::string scripted = fScriptedLogged.front();
        fScriptedLogged.erase(fScriptedLogged.begin());
        if (!scripted.empty() && !fSilent && !fUnplugged)
            Send(scripted);
        return;
    }
    UpdateLogging();
    const LoggedRun& run = fBoxMemory.run;
    if (!request.pending || !fBoxMemory.hasRun || run.logging || fSilent || fUnplugged || fLoggedRepliesLeft == 0)
        return;
    const auto found = std::find(run.channels.begin(), run.channels.end(), request.channel);
    if (found == run.channels.end())
        return;
    // A negative number left means no limit.
    if (fLoggedRepliesLeft > 0)
        --fLoggedRepliesLeft;
    const std::vector<double>& samples = run.samples[size_t(found - run.channels.begin())];
    std::vector<double> values;
    // Points keep the numbering of the run, which need not start at 1. With first 1 and 250
    // samples, a request for 201 to 300 gives the 50 values at the indexes 200 to 249.
    for (int64_t point = std::max(request.first, run.first); point <= request.last; ++point)
        if (point - run.first < int64_t(samples.size()))
            values.push_back(samples[size_t(point - run.first)]);
    Send(FormatReply(values));
}

// Under the lock: the data-list commands (201).
bool SimulatedInterfaceBox::AnswerDataList(const std::vector<double>& arguments, std::vector<double>* reply)
{
    std::vector<DataList>& lists = fBoxMemory.lists;
    const size_t n = arguments.size();
    // The guard is taken and cleared by each command that comes here, so it opens the way only for
    // the very next data-list command.
    const double guard = fLastListGuard;
    fLastListGuard = 0.0;
    // Lists are numbered from 1 in the order of the memory; a number that is no list gives null.
    auto listAt = [&](double number) -> DataList* {
        return number >= 1 && number <= double(lists.size()) && number == std::trunc(number)
                   ? &lists[size_t(number) - 1]
                   : nullptr;
    };
    if (n == 5 && arguments[1] == 0 && arguments[2] == 0 && arguments[3] == 0)
    {
        fLastListGuard = arguments[4];
        return false;
    }
    if (n == 5 && arguments[1] == 1 && arguments[2] == 0 && arguments[3] == 0 && arguments[4] == 83.1)
    {
        *reply = {0, 0, 0, 0, double(lists.size()), 0, 0, fFreeMemory};
        return true;
    }
    if (n == 4 && arguments[1] == 1 && arguments[2] == 0 && arguments[3] == 0)
    {
        *reply = {0, 0, 0, 0, double(lists.size()), 0, 0, 0};
        return true;
    }
    if (n == 3 && arguments[1] == 944)
    {
        // A list that does not exist answers with 0 values instead of staying silent.
        const DataList* list = listAt(arguments[2]);
        *reply = {list != nullptr ? double(list->values.size()) : 0.0};
        return true;
    }
    if (n == 4 && arguments[1] == 2 && arguments[2] == 911)
    {
        const DataList* list = listAt(arguments[3]);
        *reply = {list != nullptr ? list->headA : 0.0, list != nullptr ? list->headB : 0.0};
        return true;
    }
    if (n == 5 && arguments[1] == 945)
    {
        if (const DataList* list = listAt(arguments[2]))
            *reply = list->values;
        return true;
    }
    if (n == 6 && arguments[1] == 941)
    {
        if (guard != kDataListCreateGuard)
        {
            Refuse("a data list is made only after the create guard");
            return false;
        }
        DataList list;
        list.headA = arguments[4];
        list.headB = arguments[5];
        // The size asked for is held between 0 and a million, so an odd command cannot exhaust the
        // memory.
        list.values.assign(size_t(std::max(0.0, std::min(arguments[2], 1e6))), 0.0);
        lists.push_back(list);
        // The next "g" command is then taken as the question whether the new list is ready.
        fReadyPollArmed = true;
        return false;
    }
    if (n >= 4 && arguments[1] == 942)
    {
        DataList* list = listAt(arguments[2]);
        if (list == nullptr || arguments[3] < 1 || arguments[3] > 1e6)
            return false;
        // Places count from 1: values sent from place 11 on go to the indexes 10 and up.
        const size_t at = size_t(arguments[3]) - 1;
        // The list grows when the values reach past its end and does not shrink.
        if (list->values.size() < at + (n - 4))
            list->values.resize(at + (n - 4), 0.0);
        std::copy(arguments.begin() + 4, arguments.end(), list->values.begin() + long(at));
        return false;
    }
    if (n == 3 && arguments[1] == 943)
    {
        if (DataList* list = listAt(arguments[2]))
            list->finished = true;
        return false;
    }
    if (n == 4 && arguments[1] == 11 && arguments[2] == 911)
    {
        if (guard != kDataListDeleteGuard)
        {
            Refuse("a data list is deleted only after the delete guard");
            return false;
        }
        // The lists behind it move up, so their numbers drop by one.
        if (listAt(arguments[3]) != nullptr)
            lists.erase(lists.begin() + long(arguments[3]) - 1);
        return false;
    }
    return false;
}

SimulatedInterfaceBox::Memory SimulatedInterfaceBox::GetMemory()
{
    std::lock_guard<std::mutex> lock(fMutex);
    // A run whose time is over is finished first, so the copy holds its readings and not only its
    // set-up.
    UpdateLogging();
    return fBoxMemory;
}

void SimulatedInterfaceBox::SetMemory(const Memory& memory)
{
    std::lock_guard<std::mutex> lock(fMutex);
    fBoxMemory = memory;
}

// Puts a finished run into the memory without any logging. The map's order makes the channels
// ascend.
void SimulatedInterfaceBox::SetLoggedRun(const std::map<int, std::vector<double>>& samples, int64_t first,
                                         double period, double kind)
{
    std::lock_guard<std::mutex> lock(fMutex);
    LoggedRun run;
    run.first = first;
    run.period = period;
    run.kind = kind;
    for (const auto& channel : samples)
    {
        run.channels.push_back(channel.first);
        run.samples.push_back(channel.second);
        // The last channel decides the number of points, so the channels should have equally many
        // samples.
        run.points = int64_t(channel.second.size());
    }
    fBoxMemory.hasRun = true;
    fBoxMemory.run = run;
}

bool SimulatedInterfaceBox::HasLoggedRun()
{
    std::lock_guard<std::mutex> lock(fMutex);
    UpdateLogging();
    return fBoxMemory.hasRun;
}

SimulatedInterfaceBox::LoggedRun SimulatedInterfaceBox::GetLoggedRun()
{
    std::lock_guard<std::mutex> lock(fMutex);
    UpdateLogging();
    return fBoxMemory.run;
}

void SimulatedInterfaceBox::SetDataLists(const std::vector<DataList>& lists)
{
    std::lock_guard<std::mutex> lock(fMutex);
    fBoxMemory.lists = lists;
}

std::vector<SimulatedInterfaceBox::DataList> SimulatedInterfaceBox::DataLists() const
{
    std::lock_guard<std::mutex> lock(fMutex);
    return fBoxMemory.lists;
}

void SimulatedInterfaceBox::SetListBusyPolls(int busy)
{
    std::lock_guard<std::mutex> lock(fMutex);
    fBusyPolls = std::max(busy, 0);
    // Armed even with 0 busy polls: the next "g" command is then answered with 0 rather than with
    // a column.
    fReadyPollArmed = true;
}

void SimulatedInterfaceBox::RefuseCommands(const std::string& prefix, int times)
{
    std::lock_guard<std::mutex> lock(fMutex);
    fRefusedPrefix = prefix;
    // A negative number refuses until this is called again; 0 ends the refusing.
    fRefusalsLeft = times;
}

void SimulatedInterfaceBox::SetLoggedRepliesBeforeSilence(int replies)
{
    std::lock_guard<std::mutex> lock(fMutex);
    fLoggedRepliesLeft = replies;
}

void SimulatedInterfaceBox::ScriptLoggedReply(const std::string& bytes)
{
    std::lock_guard<std::mutex> lock(fMutex);
    fScriptedLogged.push_back(bytes);
}

bool SimulatedInterfaceBox::SetLoggedRunFromSignals(int64_t points, double period, int64_t first, double kind)
{
    std::lock_guard<std::mutex> lock(fMutex);
    LoggedRun run;
    // Takes the channels that have a sensor, whether or not a command has set them up.
    for (int index = 1; index <= kChannelCount; ++index)
        if (fChannels[size_t(index - 1)].autoID != 0)
            run.channels.push_back(index);
    // Tested before anything is stored, so a refusal leaves the former run in place.
    if (points < 1 || points * int64_t(std::max<size_t>(run.channels.size(), 1)) > kMemoryPoints ||
        !(period >= kShortestPeriod && period <= kLongestPeriod))
        return false;
    run.period = period;
    run.points = points;
    run.first = first;
    run.kind = kind;
    for (int index : run.channels)
    {
        Channel& channel = fChannels[size_t(index - 1)];
        // Each signal starts again from its beginning, and its values are stored as they are,
        // without an equation.
        channel.listIndex = 0;
        std::vector<double> samples;
        for (int64_t k = 0; k < points; ++k)
            samples.push_back(SimulatedSignalValue(channel.signal, double(k) * period, &channel.listIndex));
        run.samples.push_back(samples);
    }
    fBoxMemory.hasRun = true;
    fBoxMemory.run = run;
    return true;
}
