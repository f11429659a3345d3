// The stand-in USB sensor library: simulated devices that answer, measure
// and fail as the tests or the device file set them up.
#include "platform/Dravio/Dravio.h"
#include "platform/Dravio/DravioSimulation.h"
#include "platform/shared/SimulatedSignal.h"
#include "platform/shared/SimulationFile.h"

#include <algorithm>
#include <array>
#include <chrono>
#include <cctype>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <deque>
#include <fstream>
#include <map>
#include <memory>
#include <mutex>
#include <set>
#include <sstream>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include <sys/stat.h>

// Simulated USB sensors live in one shared library state, guarded by one mutex and looked up by
// vendor, product and path. No thread makes measurements: a call that reaches a device first works
// out which ticks have fallen due since its start and puts their values in the queue or, for a
// stored run, in the store. Devices come from test calls or from a text file that is read again as
// it changes, and a plugged device hides a file device of the same name. Handles hold only weak
// references, so unplugging a device makes later calls on its handles fail. Dravio_Init must come
// before listing or opening devices.
#define DRAVIO_EXPORT extern "C" __attribute__((visibility("default")))

namespace
{
using Kind = std::pair<uint32_t, uint32_t>;

const uint32_t kVendor = 2295;
const uint32_t kProbeProduct = 2;
const uint32_t kInterfaceProduct = 3;
const uint32_t kMotionProduct = 4;
// Log entries kept for each device; when the log is full, the oldest entry makes way for the new
// one.
const size_t kLogLimit = 65536;
// The largest count two bytes can carry, since commands 24, 48 and 49 pass point counts as a low
// and a high byte.
const size_t kMotionStoreLimit = 65535;
const double kMotionAdjustment = 0.027;   // metres the program adds to every raw distance

// The measurement ticks of a kind; a kind without rules takes any period.
struct PeriodRules
{
    // A period is a whole number of ticks, and its length in microseconds is ticks times
    // tickMicroseconds. Both bounds are themselves allowed.
    int64_t tickMicroseconds;
    int64_t minimumTicks;
    int64_t maximumTicks;
    // The period of a newly made device, until a set-up line or a call changes it.
    int64_t defaultTicks;
};

// Null means that the kind has no rules. AnswerAsKind also takes that as the sign of a kind it
// does not model, whose commands succeed without doing anything.
const PeriodRules* RulesOf(const Kind& kind)
{
    // Periods from 5 ms to 65.535 s, starting at 0.1 s.
    static const PeriodRules interface{1000, 5, 65535, 100};
    // The default is also the minimum: 3906 ticks of 128 microseconds are 499968 microseconds, so
    // a fresh probe reports 0.499968 s.
    static const PeriodRules probe{128, 3906, 16777215, 3906};
    // The detector logs and gives live readouts at 0.02 s, below the
    // program's 0.04 s for collection.
    static const PeriodRules motion{1000, 20, 65535, 100};
    if (kind.first != kVendor)
        return nullptr;
    switch (kind.second)
    {
    case kInterfaceProduct:
        return &interface;
    case kProbeProduct:
        return &probe;
    case kMotionProduct:
        return &motion;
    default:
        return nullptr;
    }
}

using Signal = SimulatedSignal;
// DravioSim_SetSignal stores the caller's kind number unchanged in a SimulatedSignal, so the two
// sets of numbers must agree or a test would get another signal than it asked for.
static_assert(int32_t(DRAVIO_SIM_SIGNAL_CONSTANT) == SimulatedSignal::kConstant &&
                  int32_t(DRAVIO_SIM_SIGNAL_RAMP) == SimulatedSignal::kRamp &&
                  int32_t(DRAVIO_SIM_SIGNAL_SINE) == SimulatedSignal::kSine &&
                  int32_t(DRAVIO_SIM_SIGNAL_STEPS) == SimulatedSignal::kSteps &&
                  int32_t(DRAVIO_SIM_SIGNAL_LIST) == SimulatedSignal::kList,
              "the library's signal kinds are the shared ones");

bool SignalFits(int32_t kind, const std::vector<double>& values) { return SimulatedSignalFits(kind, values); }

// The set-up lines of a device of the file.
struct FileSetup
{
    std::string text;   // the lines as read, to notice a change
    // Each has flag tells ApplySetup whether the line was present, so that a given value equal to
    // the default still counts as given and an absent line leaves the default alone.
    bool hasSensor = false;
    int32_t sensor = -1;
    bool hasRecord = false;
    std::array<uint8_t, DRAVIO_DDS_RECORD_SIZE> record{};
    bool hasSignal = false;
    Signal signal;
    bool hasFirmware = false;
    uint32_t firmware = 0;
    bool hasDeviceID = false;
    std::array<uint8_t, 6> deviceID{};
    bool hasStatus = false;
    uint8_t status = 0;
    bool hasTrigger = false;
    // Counted from each start of measuring, not from plugging in.
    double triggerSeconds = 0.0;
    bool hasStoredRun = false;
    double storedRunPeriod = 0.0;
    uint32_t storedRunCount = 0;
};
}

// What a plugged-in device holds.
struct DeviceState
{
    Kind kind;
    // Time zero of the signal: ramps and the like run from plugging in, not from the start of
    // measuring.
    int64_t pluggedAt = 0;                 // simulated microseconds
    // Oldest at the front, where reading and dropping both take place.
    std::deque<int32_t> measurements;
    // Must stay at least 1, because Enqueue makes room by popping until the queue is shorter than
    // this.
    size_t capacity = size_t(1) << 20;
    // Counts values pushed out of the full queue and also those Generate skipped because they
    // would have been pushed out.
    int64_t dropped = 0;
    double period = 0.1;                   // seconds, as the device reports it
    // The ticks are counted with this whole number and the period above is only reported;
    // HoldPeriod sets the two together.
    int64_t periodMicroseconds = 100000;
    bool measuring = false;
    // Tick n falls at anchor plus n periods, with n starting at 1, so the first measurement comes
    // one full period after the start.
    int64_t anchor = 0;                    // when the ticks are counted from
    // Ticks already dealt with since the anchor, including those whose values were skipped or not
    // delivered.
    int64_t ticksMade = 0;
    uint64_t listIndex = 0;
    Signal signal;
    // While set, ticks still pass but leave no values, and they are not made up for afterwards.
    bool deliveryStopped = false;
    bool misreportsCount = false;
    int32_t reportedCount = 0;
    // 1 or 2, as command 41 selects; ToRaw scales an interface's values by it.
    uint8_t inputRange = 2;
    int32_t sensor = -1;                   // the interface's plugged sensor
    std::array<uint8_t, DRAVIO_DDS_RECORD_SIZE> record{};
    bool recordPending = false;
    // Filled by SetRecord and moved into the record only by a successful WriteRecord.
    std::array<uint8_t, DRAVIO_DDS_RECORD_SIZE> pendingRecord{};
    bool recordWriteFails = false;
    bool recordReadCorrupts = false;
    uint8_t status = 0;
    uint32_t firmware = 1000000;           // millionths
    std::array<uint8_t, 6> deviceID{};
    std::array<uint8_t, 2> led{};
    // A test's result and bytes for a command, used in place of the kind's own behaviour.
    std::map<uint8_t, std::pair<int32_t, std::vector<uint8_t>>> replies;
    // A number from 0 to 255 fails that one command. -2 fails just the two period calls, and -1
    // fails those as well as the commands.
    std::set<int32_t> failing;             // -1: every command
    // Milliseconds; a command's own entry comes before the one under -1.
    std::map<int32_t, uint32_t> delays;    // -1: every command
    int32_t sentCount = 0;
    uint8_t lastCommand = 0;
    std::vector<uint8_t> lastParameters;
    std::deque<DravioSimLogEntry> log;
    // Compared with the freshly parsed text, so that an unchanged device is not set up again.
    std::string setupText;                 // of a device of the file
    std::string memoryKey;                 // the file's smart sensor; empty: none
    // The motion detector's point store, filled by a start with parameters.
    std::vector<int32_t> store;
    // Must not pass store.size(), because commands 48 and 49 subtract it as an unsigned number.
    // Whatever empties or replaces the store therefore also puts this back to 0.
    size_t readPosition = 0;
    // Goes up by one with each new run and wraps from 255 to 0, which lets a reader see that the
    // store holds another run than before.
    uint8_t signature = 0;
    uint8_t mode = 2;
    bool storing = false;                  // the running measurements go to the store
    // Ticks still to be counted from the anchor, so a change of period during a run lowers it by
    // those already made.
    int64_t storeTarget = 0;               // ticks of the stored run
    int64_t triggerDelay = -1;             // microseconds after every start; -1 never
    int64_t triggerAt = -1;                // when the button is pressed next; -1 never
};

// What an open handle points to. It does not keep the device alive: once the library drops the
// state, the weak pointer comes up empty and DeviceOf reports the device as gone.
struct DravioSensor
{
    std::weak_ptr<DeviceState> device;
    bool fromFile;
};

namespace
{
// This list owns the state of a device plugged by a test, so erasing the entry is what unplugs it.
struct PluggedDevice
{
    Kind kind;
    std::string path;
    std::shared_ptr<DeviceState> state;
};

// Only the parsed description; the live state is in SimulatedLibrary::fileDevices under the same
// kind and path, and so survives a new parse.
struct FileDevice
{
    Kind kind;
    std::string path;
    FileSetup setup;
};

// What was last read of the device file.
struct DeviceFile
{
    SimulationFile text;
    std::vector<FileDevice> devices;
};

// The state shared by the exported functions, read and changed only with gMutex held.
struct SimulatedLibrary
{
    bool initialised = false;
    // The two counts run for the life of the process; DravioSim_Reset leaves them alone.
    int32_t initCount = 0;
    int32_t uninitCount = 0;
    bool enumerationFails = false;
    bool openFails = false;
    bool testClock = false;
    int64_t testNow = 0;
    std::vector<PluggedDevice> plugged;                    // in plugging order
    std::map<std::pair<Kind, std::string>, std::shared_ptr<DeviceState>> fileDevices;
    DeviceFile file;
    // A snapshot: names are looked up by index in it, so plugging or unplugging between refreshes
    // does not shift the indexes.
    std::map<Kind, std::vector<std::string>> lists;        // made by the last refresh of each kind
    // The open handles. A handle is looked up here before it is dereferenced, so a closed one is
    // recognised by its address alone.
    std::set<DravioSensor*> sensors;
    // The records written into the smart sensors of the file, by sensor
    // (see MemoryKey): they outlast unplugging.
    std::map<std::string, std::array<uint8_t, DRAVIO_DDS_RECORD_SIZE>> sensorMemories;
};

// Not recursive. The exported functions take it and the helpers expect it to be held, so a helper
// or a WithTestDevice body must not call an exported function.
std::mutex gMutex;

// Never destroyed, so calls from exit handlers still find it.
SimulatedLibrary& Simulation()
{
    static SimulatedLibrary* simulation = new SimulatedLibrary;
    return *simulation;
}

// Microseconds on the clock in use. The test clock moves only when told to or when a simulated
// reply delay passes; the other is the steady clock, which a change of the system time does not
// move. Only differences between times have a meaning.
int64_t Now()
{
    const SimulatedLibrary& simulation = Simulation();
    if (simulation.testClock)
        return simulation.testNow;
    return std::chrono::duration_cast<std::chrono::microseconds>(
               std::chrono::steady_clock::now().time_since_epoch())
        .count();
}

// Puts back what a set-up in the file can give, and leaves the queue, the LED, the log and a
// running measurement as they are. ApplySetup starts from here, so a line deleted from the file
// falls back to its default.
void SetDefaultSetup(DeviceState& device, const std::string& path)
{
    device.sensor = -1;
    device.record.fill(0);
    device.signal.kind = DRAVIO_SIM_SIGNAL_CONSTANT;
    // For a probe or for an interface in range 2, 2.5 is raw 0; a motion detector's 1.0 becomes
    // raw 973000.
    device.signal.values = {device.kind == Kind(kVendor, kMotionProduct) ? 1.0 : 2.5};
    device.firmware = 1000000;
    device.status = 0;
    device.triggerDelay = -1;
    // Also cancels a press already scheduled for a running measurement; the next start schedules
    // one from triggerDelay.
    device.triggerAt = -1;
    // Each device its own identity: the kind and a hash of the path.
    uint32_t hash = 2166136261u;
    // An FNV-1a hash: each byte is mixed in before the multiplication, which may wrap because the
    // type is unsigned. It depends on the path alone, so a device keeps its ID from run to run.
    for (unsigned char c : path)
        hash = (hash ^ c) * 16777619u;
    device.deviceID = {static_cast<uint8_t>(device.kind.second), 0x5D, static_cast<uint8_t>(hash >> 24),
                       static_cast<uint8_t>(hash >> 16), static_cast<uint8_t>(hash >> 8), static_cast<uint8_t>(hash)};
}

std::shared_ptr<DeviceState> MakeDevice(const Kind& kind, const std::string& path)
{
    auto device = std::make_shared<DeviceState>();
    device->kind = kind;
    device->pluggedAt = Now();
    // A kind without rules keeps the 0.1 s that DeviceState starts with.
    if (const PeriodRules* rules = RulesOf(kind))
    {
        device->periodMicroseconds = rules->defaultTicks * rules->tickMicroseconds;
        device->period = static_cast<double>(rules->defaultTicks) * static_cast<double>(rules->tickMicroseconds) * 1e-6;
    }
    SetDefaultSetup(*device, path);
    return device;
}

bool IsInterface(const DeviceState& device) { return device.kind == Kind(kVendor, kInterfaceProduct); }

bool IsMotionDetector(const DeviceState& device) { return device.kind == Kind(kVendor, kMotionProduct); }

// Rounds to the nearest whole number within the bounds. The value is held before it is rounded, so
// infinities and huge values end at a bound and the conversion cannot overflow.
int32_t HoldTo(double value, double low, double high)
{
    // Not a number has no place between the bounds, and the comparisons below would turn it into
    // the low one.
    if (std::isnan(value))
        return 0;
    return static_cast<int32_t>(std::llround(std::min(high, std::max(low, value))));
}

// The raw value of the kind for a signal value.
int32_t ToRaw(const DeviceState& device, double value)
{
    if (device.kind.first == kVendor)
    {
        // Range 1 spreads a span of 20 over 65536 steps around zero: 5.0 gives 16384, and 10.0
        // gives 32768, which is held to 32767.
        if (device.kind.second == kInterfaceProduct && device.inputRange == 1)
            return HoldTo(value * 65536.0 / 20.0, -32768.0, 32767.0);
        // A span of 5 centred on 2.5: 0.0 gives -32768, 2.5 gives 0, 4.0 gives 19660.8 and so
        // 19661, and 5.0 is held to 32767.
        if (device.kind.second == kInterfaceProduct || device.kind.second == kProbeProduct)
            return HoldTo((value - 2.5) * 65536.0 / 5.0, -32768.0, 32767.0);
        // Millionths of a metre, less the adjustment the program adds back: 1.0 gives 973000,
        // which the program reads as 0.973 + 0.027 = 1.0.
        if (device.kind.second == kMotionProduct)
            return HoldTo((value - kMotionAdjustment) * 1e6, -2147483648.0, 2147483647.0);
    }
    // Other kinds have no scale, so the signal value itself is rounded.
    return HoldTo(value, -2147483648.0, 2147483647.0);
}

double SignalAt(DeviceState& device, int64_t time)
{
    // listIndex is passed by address because the place in a list belongs to the device and has to
    // last from one call to the next.
    return SimulatedSignalValue(device.signal, static_cast<double>(time - device.pluggedAt) / 1e6, &device.listIndex);
}

// Sets the period, brought to whole ticks of the kind and held to its
// range; seconds is positive and finite.
void HoldPeriod(DeviceState& device, double seconds)
{
    if (const PeriodRules* rules = RulesOf(device.kind))
    {
        // Whole ticks within the kind's range; the bound comes before the
        // conversion, so a huge period gives the maximum.
        const double tick = static_cast<double>(rules->tickMicroseconds) * 1e-6;
        // Rounds to the nearest tick. For a probe, 0.7 s is 5468.75 ticks and becomes 5469, which
        // is 700032 microseconds.
        const double ticks = std::floor(seconds / tick + 0.5);
        // An interface asked for 0.001 s gets 1 tick, which is raised to the minimum of 5, so it
        // measures every 5 ms.
        const int64_t held = static_cast<int64_t>(std::min(static_cast<double>(rules->maximumTicks),
                                                           std::max(static_cast<double>(rules->minimumTicks), ticks)));
        device.periodMicroseconds = held * rules->tickMicroseconds;
        // Taken from the held ticks and not from the request, so the device reports the period it
        // really uses.
        device.period = static_cast<double>(held) * tick;
    }
    else
    {
        // At least 1, because Generate divides by it, and limited to 1e12 seconds so that the
        // microseconds fit in 64 bits. The reported period below stays exactly as asked.
        device.periodMicroseconds = std::max<int64_t>(1, std::llround(std::min(seconds, 1e12) * 1e6));
        device.period = seconds;
    }
}

// A logged run of raw values in the store at the period: read position 0
// and a new signature; the measurements stop.  Called with the lock held.
void HoldStoredRun(DeviceState& device, double period, std::vector<int32_t> raws)
{
    // Stops first, because a stored run still in progress would go on adding its points to the new
    // store.
    device.measuring = false;
    HoldPeriod(device, period);
    device.store.swap(raws);
    device.readPosition = 0;
    ++device.signature;
}

// A smart sensor of the file: its interface's kind and path, its auto-ID
// and the record its line gives.
std::string MemoryKey(const DeviceState& device, const std::string& path, const FileSetup& setup)
{
    // Reads device.sensor, so the sensor must be set before this is called. For sensor 12 the key
    // begins "2295:3:", then come the path and ":12:", then the raw bytes of the record.
    std::string key = std::to_string(device.kind.first) + ":" + std::to_string(device.kind.second) + ":" + path +
                      ":" + std::to_string(device.sensor) + ":";
    // The record of the set-up line and not the device's present one, so the key stays the same
    // after the sensor has been written to. Editing the line makes it another sensor with its own
    // memory. The length is given because the bytes may include zeros.
    key.append(reinterpret_cast<const char*>(setup.record.data()), setup.record.size());
    return key;
}

void ApplySetup(DeviceState& device, const std::string& path, const FileSetup& setup)
{
    // The order matters from here on: defaults first, then the sensor, which goes into the memory
    // key, and the signal before the stored run, which is computed from it.
    SetDefaultSetup(device, path);
    if (setup.hasSensor)
        device.sensor = setup.sensor;
    // Without a record line there is no key, and what is written to the device is then not kept
    // beyond its state.
    device.memoryKey.clear();
    if (setup.hasRecord)
    {
        device.record = setup.record;
        device.memoryKey = MemoryKey(device, path, setup);
        // The same sensor again: what was last written into it.
        const auto& memories = Simulation().sensorMemories;
        const auto kept = memories.find(device.memoryKey);
        if (kept != memories.end())
            device.record = kept->second;
    }
    if (setup.hasSignal)
        device.signal = setup.signal;
    if (setup.hasFirmware)
        device.firmware = setup.firmware;
    if (setup.hasDeviceID)
        device.deviceID = setup.deviceID;
    if (setup.hasStatus)
        device.status = setup.status;
    // Takes effect at the next start, where StartMeasuring turns the delay into a time.
    if (setup.hasTrigger)
        device.triggerDelay = std::llround(setup.triggerSeconds * 1e6);
    // The stored run takes a list signal from its first value.
    device.listIndex = 0;
    if (setup.hasStoredRun)
    {
        // The signal at one, two ... periods after the device was plugged.
        HoldPeriod(device, setup.storedRunPeriod);
        std::vector<int32_t> raws;
        // With a period of 0.05 s and a count of 3, the signal is taken at 0.05, 0.10 and 0.15 s.
        // A count of 0 leaves the store empty.
        for (uint32_t k = 1; k <= setup.storedRunCount; ++k)
            raws.push_back(ToRaw(device, SignalAt(device, device.pluggedAt + k * device.periodMicroseconds)));
        // The period is already on whole ticks, so holding it again in there changes nothing.
        HoldStoredRun(device, device.period, std::move(raws));
        // Back to the first value, so that measurements made later do not carry on where the
        // stored run ended.
        device.listIndex = 0;
    }
    device.setupText = setup.text;
}

// Adds a value at the back. A full queue loses its oldest values to make room, so a slow reader
// keeps the latest ones.
void Enqueue(DeviceState& device, int32_t value)
{
    while (device.measurements.size() >= device.capacity)
    {
        device.measurements.pop_front();
        ++device.dropped;
    }
    device.measurements.push_back(value);
}

// Makes the measurements due by now, into the store or the queue; a
// trigger press or the end of a stored run stops the device.  Called with
// the lock held.
void Generate(DeviceState& device)
{
    if (!device.measuring)
        return;
    // The ticks are counted up to this moment. It is moved back to a trigger press that has
    // already happened, so that a call coming late does not make values from after the press.
    int64_t end = Now();
    const bool pressed = device.triggerAt >= 0 && device.triggerAt <= end;
    if (pressed)
        end = device.triggerAt;
    // Happens when the test clock has been set back before the start, for instance. No tick is due
    // yet, but a press still ends the measuring.
    if (end < device.anchor)
    {
        device.measuring = !pressed;
        return;
    }
    // Whole periods since the anchor: 350000 microseconds at a period of 100000 give 3 ticks, and
    // the rest counts towards the fourth.
    int64_t due = (end - device.anchor) / device.periodMicroseconds;
    if (device.storing)
    {
        // A stored run ends at its target however late this call comes.
        due = std::min(due, device.storeTarget);
        // Only the ticks not yet dealt with. With delivery stopped they pass without a point, so
        // the store can end up with fewer points than the target.
        for (int64_t tick = device.ticksMade + 1; tick <= due; ++tick)
            if (!device.deliveryStopped)
                device.store.push_back(
                    ToRaw(device, SignalAt(device, device.anchor + tick * device.periodMicroseconds)));
        // The larger of the two, so that a clock set back does not cause the same ticks to be made
        // twice.
        device.ticksMade = std::max(device.ticksMade, due);
        // A target of 0 is reached at once, so such a run stops within the call that started it.
        if (pressed || device.ticksMade >= device.storeTarget)
            device.measuring = false;
        return;
    }
    // Stops the device now, but the ticks up to the press are still made below.
    if (pressed)
        device.measuring = false;
    // Zero or negative when no new tick has come or the clock was set back.
    int64_t count = due - device.ticksMade;
    if (count <= 0)
        return;
    if (device.deliveryStopped)
    {
        device.ticksMade = due;
        return;
    }
    // Those that would have been dropped at once are never made.
    const int64_t capacity = static_cast<int64_t>(device.capacity);
    // With a capacity of 10 and 25 ticks due, 15 are counted as dropped, and the tick number and
    // list place move on by 15. Then 10 are made, and Enqueue drops and counts whatever older
    // values they push out.
    if (count > capacity)
    {
        device.dropped += count - capacity;
        device.ticksMade += count - capacity;
        device.listIndex += static_cast<uint64_t>(count - capacity);
        count = capacity;
    }
    for (int64_t i = 0; i < count; ++i)
    {
        ++device.ticksMade;
        // The time comes from the tick number and not from adding up periods or from the clock, so
        // a value is the same whether it is made promptly or much later.
        Enqueue(device, ToRaw(device, SignalAt(device, device.anchor + device.ticksMade * device.periodMicroseconds)));
    }
}

// Starts afresh even when already measuring: the ticks are counted from now. The queue is left as
// it is, so unread older values stay in front of the new ones.
void StartMeasuring(DeviceState& device, bool intoStore, int64_t storeTarget)
{
    device.measuring = true;
    device.anchor = Now();
    device.ticksMade = 0;
    device.storing = intoStore;
    device.storeTarget = storeTarget;
    device.triggerAt = device.triggerDelay >= 0 ? device.anchor + device.triggerDelay : -1;
    // Run at once so that a stored run of no points, or a trigger delay of 0, ends before the
    // caller sees the device as measuring.
    Generate(device);
}

void Log(DeviceState& device, const DravioSimLogEntry& entry)
{
    if (device.log.size() >= kLogLimit)
        device.log.pop_front();
    device.log.push_back(entry);
}

DravioSimLogEntry Entry(int32_t call)
{
    // Starts with all fields zero, so a call fills in just those that apply to it. The time is
    // that of making the entry, which for a slow command is when it was sent and not when the
    // reply came.
    DravioSimLogEntry entry{};
    entry.timeMicroseconds = Now();
    entry.call = call;
    return entry;
}

// A bad line is reported on standard error and skipped; reading of the file goes on with the next
// line.
void Trace(const std::string& file, int line, const std::string& reason)
{
    std::fprintf(stderr, "Dravio simulation: %s line %d skipped: %s\n", file.c_str(), line, reason.c_str());
}

// White space between digits is ignored, so "0A 1B" and "0A1B" read the same. Any other character,
// an odd number of digits or none at all is refused, and bytes is then left untouched.
bool ReadHex(const std::string& text, std::vector<uint8_t>& bytes)
{
    std::string digits;
    for (char c : text)
    {
        // The cast matters: passing a negative char to these character functions is undefined.
        if (std::isspace(static_cast<unsigned char>(c)))
            continue;
        if (!std::isxdigit(static_cast<unsigned char>(c)))
            return false;
        digits += c;
    }
    if (digits.empty() || digits.size() % 2 != 0)
        return false;
    bytes.clear();
    for (size_t i = 0; i < digits.size(); i += 2)
        bytes.push_back(static_cast<uint8_t>(std::stoul(digits.substr(i, 2), nullptr, 16)));
    return true;
}

bool ReadNumbers(std::istringstream& fields, std::vector<double>& numbers)
{
    return ReadSimulationNumbers(fields, numbers);
}

// One set-up line into the setup; an empty answer when it was read.
std::string ReadSetupLine(const std::string& keyword, std::istringstream& fields, const Kind& kind, FileSetup& setup)
{
    std::string rest;
    // The rest of the line is kept whole because hex digits may be spread over several words; the
    // numeric set-ups read it again through values.
    std::getline(fields >> std::ws, rest);
    std::istringstream values(rest);
    if (keyword == "sensor")
    {
        if (kind != Kind(kVendor, kInterfaceProduct))
            return "only an interface holds a sensor";
        std::vector<double> numbers;
        // The word none is the same as -1. In the test that follows, the size is checked before
        // the first number is used, and the upper bound makes the conversion to 32 bits fit.
        if (rest == "none")
            numbers.push_back(-1);
        else if (!ReadNumbers(values, numbers) || numbers.size() != 1 || numbers[0] != std::floor(numbers[0]) ||
                 numbers[0] < -1 || numbers[0] > 2147483647.0)
            return "a sensor's auto-ID is a whole number";
        setup.hasSensor = true;
        setup.sensor = static_cast<int32_t>(numbers[0]);
        return std::string();
    }
    if (keyword == "record")
    {
        std::vector<uint8_t> bytes;
        if (!ReadHex(rest, bytes) || bytes.size() > DRAVIO_DDS_RECORD_SIZE)
            return "a record is up to 128 bytes of hex digits";
        setup.hasRecord = true;
        // Cleared first, so that a short record ends in zeros even when an earlier line of the
        // same device gave a longer one.
        setup.record.fill(0);
        std::copy(bytes.begin(), bytes.end(), setup.record.begin());
        return std::string();
    }
    if (keyword == "signal")
    {
        if (!ReadSimulatedSignal(values, &setup.signal))
            return "not a signal";
        setup.hasSignal = true;
        return std::string();
    }
    if (keyword == "firmware")
    {
        std::vector<double> numbers;
        // Written as a negated comparison so that a value that is not a number is refused too.
        if (!ReadNumbers(values, numbers) || numbers.size() != 1 || !(numbers[0] >= 0.0) || numbers[0] >= 100.0)
            return "a firmware version is a number from 0 to 99.999999";
        setup.hasFirmware = true;
        // Held in millionths: 1.25 becomes 1250000, from which command 16 takes its digits.
        setup.firmware = static_cast<uint32_t>(std::llround(numbers[0] * 1e6));
        return std::string();
    }
    if (keyword == "deviceid")
    {
        std::vector<uint8_t> bytes;
        if (!ReadHex(rest, bytes) || bytes.size() != 6)
            return "a device ID is 12 hex digits";
        setup.hasDeviceID = true;
        std::copy(bytes.begin(), bytes.end(), setup.deviceID.begin());
        return std::string();
    }
    if (keyword == "status")
    {
        std::vector<double> numbers;
        if (!ReadNumbers(values, numbers) || numbers.size() != 1 || numbers[0] != std::floor(numbers[0]) ||
            numbers[0] < 0 || numbers[0] > 255)
            return "a status byte is a whole number from 0 to 255";
        setup.hasStatus = true;
        setup.status = static_cast<uint8_t>(numbers[0]);
        return std::string();
    }
    if (keyword == "trigger")
    {
        std::vector<double> numbers;
        if (kind != Kind(kVendor, kMotionProduct))
            return "only a motion detector has a trigger button";
        // 0 is allowed and means that the button is pressed at the very start.
        if (!ReadNumbers(values, numbers) || numbers.size() != 1 || !(numbers[0] >= 0.0) || numbers[0] > 1e6)
            return "a trigger press is seconds from 0 to 1000000";
        setup.hasTrigger = true;
        setup.triggerSeconds = numbers[0];
        return std::string();
    }
    if (keyword == "storedrun")
    {
        std::vector<double> numbers;
        if (kind != Kind(kVendor, kMotionProduct))
            return "only a motion detector stores a run";
        // A count of 0 is an empty run. The period only has to be positive and finite here; it is
        // brought into the kind's range when the set-up is applied.
        if (!ReadNumbers(values, numbers) || numbers.size() != 2 || !(numbers[0] > 0.0) || !std::isfinite(numbers[0]) ||
            numbers[1] != std::floor(numbers[1]) || numbers[1] < 0 ||
            numbers[1] > static_cast<double>(kMotionStoreLimit))
            return "a stored run is a period in seconds and a count from 0 to 65535";
        setup.hasStoredRun = true;
        setup.storedRunPeriod = numbers[0];
        setup.storedRunCount = static_cast<uint32_t>(numbers[1]);
        return std::string();
    }
    return "unknown set-up word \"" + keyword + "\"";
}

std::vector<FileDevice> ParseDeviceFile(const std::string& name, const std::string& content)
{
    std::vector<FileDevice> devices;
    ForEachSimulationLine(content, [&](int number, const std::string& line, const std::string& first,
                                       std::istringstream& fields) {
        // The first character decides: a digit begins a device line, anything else is a set-up
        // line for the device last added.
        if (std::isdigit(static_cast<unsigned char>(first[0])))
        {
            std::istringstream device(line);
            uint32_t vendor = 0;
            uint32_t product = 0;
            std::string path;
            // The path is everything after the two numbers, so it may contain spaces. If a number
            // cannot be read the path stays empty, and the check below catches both cases.
            if (device >> vendor >> product)
                std::getline(device >> std::ws, path);
            if (path.empty())
            {
                Trace(name, number, "a device is \"vendor product path\"");
                return;
            }
            const Kind kind(vendor, product);
            // The first of two equal device lines counts; kind and path together are the key under
            // which the state is kept.
            auto same = std::find_if(devices.begin(), devices.end(), [&](const FileDevice& listed) {
                return listed.kind == kind && listed.path == path;
            });
            if (same != devices.end())
            {
                Trace(name, number, "the device is listed already");
                return;
            }
            devices.push_back({kind, path, FileSetup()});
            return;
        }
        if (devices.empty())
        {
            Trace(name, number, "a set-up line needs a device line above it");
            return;
        }
        // Set-up lines gather on this one setup. When a word occurs twice, the later line replaces
        // the value of the earlier.
        FileSetup& setup = devices.back().setup;
        const std::string problem = ReadSetupLine(first, fields, devices.back().kind, setup);
        // Only lines that were read go into the text, so changing a line that was skipped does not
        // count as a change of the device.
        if (!problem.empty())
            Trace(name, number, problem);
        else
            setup.text += line + "\n";
    });
    return devices;
}

// Brings the devices of the file up to its present text: a full read, or,
// unless forced, only when the file looks changed.  Called with the lock
// held.
void SyncDeviceFile(bool force)
{
    SimulatedLibrary& simulation = Simulation();
    DeviceFile& file = simulation.file;
    // Looked up on each sync, so the variable can be changed while the program runs.
    const char* variable = std::getenv("DRAVIO_SIMULATION_DEVICES");
    const std::string name = variable != nullptr ? variable : "";
    if (!file.text.Refresh(name, force))
        return;
    const bool exists = file.text.exists;
    const std::string& content = file.text.content;
    // A missing file means no devices, so those it had before are unplugged below.
    file.devices = exists ? ParseDeviceFile(name, content) : std::vector<FileDevice>();
    // Devices gone from the file are unplugged; the others take their set-up.
    std::map<std::pair<Kind, std::string>, std::shared_ptr<DeviceState>> kept;
    for (const FileDevice& device : file.devices)
    {
        const auto key = std::make_pair(device.kind, device.path);
        auto found = simulation.fileDevices.find(key);
        // A device still listed keeps its state, and with it its queue, its log and its open
        // handles, even when its set-up lines were edited.
        std::shared_ptr<DeviceState> state =
            found != simulation.fileDevices.end() ? found->second : MakeDevice(device.kind, device.path);
        // Skipped for unchanged text, because setting up again would undo what tests or commands
        // have since changed, such as the sensor, the signal or the record.
        if (found == simulation.fileDevices.end() || state->setupText != device.setup.text)
            ApplySetup(*state, device.path, device.setup);
        kept[key] = state;
    }
    // The states that were not kept lose their owner when kept goes out of scope, which is what
    // unplugs them for their open handles.
    simulation.fileDevices.swap(kept);
}

void AppendDevicesFromFile(const Kind& kind, std::vector<std::string>& list)
{
    // A path already in the list belongs to a plugged device of the same kind, which stands in
    // front of the file's one here as it does when opening.
    for (const FileDevice& device : Simulation().file.devices)
        if (device.kind == kind && std::find(list.begin(), list.end(), device.path) == list.end())
            list.push_back(device.path);
}

// The state of a plugged-in device, also one of the file, or null.  Called
// with the lock held.
DeviceState* FindPlugged(const Kind& kind, const std::string& path)
{
    SimulatedLibrary& simulation = Simulation();
    // The plugged devices come first, and the file is looked at only when none of them matches.
    // The pointer returned is borrowed: it is good while the lock is held and until the next sync
    // or unplugging.
    for (PluggedDevice& device : simulation.plugged)
        if (device.kind == kind && device.path == path)
            return device.state.get();
    SyncDeviceFile(false);
    auto found = simulation.fileDevices.find(std::make_pair(kind, path));
    return found != simulation.fileDevices.end() ? found->second.get() : nullptr;
}

// The same search as FindPlugged, but it hands out the owning pointer and tells whether the device
// is from the file, which the handle needs for its later calls.
std::shared_ptr<DeviceState> FindDeviceToOpen(const Kind& kind, const std::string& path, bool* fromFile)
{
    SimulatedLibrary& simulation = Simulation();
    *fromFile = false;
    for (PluggedDevice& device : simulation.plugged)
        if (device.kind == kind && device.path == path)
            return device.state;
    SyncDeviceFile(false);
    auto found = simulation.fileDevices.find(std::make_pair(kind, path));
    if (found == simulation.fileDevices.end())
        return nullptr;
    *fromFile = true;
    return found->second;
}

// The device behind an open handle, its measurements brought up to now, or
// null when the handle is not open or its device was unplugged.  Called
// with the lock held.
std::shared_ptr<DeviceState> DeviceOf(DRAVIO_SENSOR_HANDLE sensor)
{
    // The pointer is looked up among the open handles before anything is read through it.
    if (sensor == nullptr || Simulation().sensors.count(sensor) == 0)
        return nullptr;
    // Before the weak pointer is locked, so that a device just removed from the file is already
    // gone at this very call.
    if (sensor->fromFile)
        SyncDeviceFile(false);
    std::shared_ptr<DeviceState> device = sensor->device.lock();
    // Makes the measurements due so far before the caller acts, so a stop, a clear or a new period
    // affects only what comes after it.
    if (device)
        Generate(*device);
    return device;
}
}

DRAVIO_EXPORT int32_t Dravio_Init(void)
{
    std::lock_guard<std::mutex> lock(gMutex);
    SimulatedLibrary& simulation = Simulation();
    // Calls are counted but do not nest: one Dravio_Uninit ends the library's use however many
    // calls were made here.
    ++simulation.initCount;
    simulation.initialised = true;
    return DRAVIO_SUCCESS;
}

DRAVIO_EXPORT int32_t Dravio_Uninit(void)
{
    std::lock_guard<std::mutex> lock(gMutex);
    SimulatedLibrary& simulation = Simulation();
    // Counts failed calls as well.
    ++simulation.uninitCount;
    if (!simulation.initialised)
        return DRAVIO_ERROR;
    // Handles that are open stay usable, because DeviceOf does not look at this flag; only listing
    // and opening do.
    simulation.initialised = false;
    simulation.lists.clear();
    return DRAVIO_SUCCESS;
}

DRAVIO_EXPORT int32_t Dravio_UpdateListOfAvailableDevices(uint32_t vendorId, uint32_t productId)
{
    std::lock_guard<std::mutex> lock(gMutex);
    SimulatedLibrary& simulation = Simulation();
    const Kind kind(vendorId, productId);
    std::vector<std::string>& list = simulation.lists[kind];
    // Emptied before the checks, so that a failed refresh leaves no old names to be found by
    // index.
    list.clear();
    // A library not initialised reports no devices, which is not an error; a failure asked for by
    // a test is one.
    if (!simulation.initialised || simulation.enumerationFails)
        return simulation.enumerationFails ? DRAVIO_ERROR : 0;
    for (const PluggedDevice& device : simulation.plugged)
        if (device.kind == kind)
            list.push_back(device.path);
    // Forced, so a listing reads the file in full even when it looks unchanged.
    SyncDeviceFile(true);
    AppendDevicesFromFile(kind, list);
    return static_cast<int32_t>(list.size());
}

DRAVIO_EXPORT int32_t Dravio_GetNthAvailableDeviceName(char* buffer, uint32_t bufferSize, uint32_t vendorId,
                                                       uint32_t productId, int32_t index)
{
    std::lock_guard<std::mutex> lock(gMutex);
    if (buffer == nullptr || bufferSize == 0 || index < 0)
        return DRAVIO_ERROR;
    const SimulatedLibrary& simulation = Simulation();
    // Nothing is found before the first refresh of the kind, or after Dravio_Uninit has cleared
    // the lists.
    auto found = simulation.lists.find(Kind(vendorId, productId));
    if (found == simulation.lists.end() || static_cast<size_t>(index) >= found->second.size())
        return DRAVIO_ERROR;
    const std::string& path = found->second[static_cast<size_t>(index)];
    // The ending zero needs a byte too: a path of 7 characters takes a buffer of 8. Names are not
    // cut short; the buffer stays untouched on failure.
    if (path.size() + 1 > bufferSize)
        return DRAVIO_ERROR;
    std::memcpy(buffer, path.c_str(), path.size() + 1);
    return DRAVIO_SUCCESS;
}

// Drops the devices and the settings but keeps the initialised state, the two call counts and the
// set of open handles. Those handles find no device any more, yet they still have to be closed.
DRAVIO_EXPORT void DravioSim_Reset(void)
{
    std::lock_guard<std::mutex> lock(gMutex);
    SimulatedLibrary& simulation = Simulation();
    simulation.enumerationFails = false;
    simulation.openFails = false;
    simulation.testClock = false;
    simulation.testNow = 0;
    simulation.plugged.clear();
    simulation.fileDevices.clear();
    simulation.file = DeviceFile();
    simulation.lists.clear();
    simulation.sensorMemories.clear();
}

DRAVIO_EXPORT int32_t DravioSim_PlugDevice(uint32_t vendorId, uint32_t productId, const char* path)
{
    if (path == nullptr)
        return DRAVIO_ERROR;
    std::lock_guard<std::mutex> lock(gMutex);
    SimulatedLibrary& simulation = Simulation();
    const Kind kind(vendorId, productId);
    // A device that is already there, from a test or from the file, keeps its state, and the call
    // still succeeds.
    if (FindPlugged(kind, path) == nullptr)
        simulation.plugged.push_back({kind, path, MakeDevice(kind, path)});
    return DRAVIO_SUCCESS;
}

DRAVIO_EXPORT int32_t DravioSim_UnplugDevice(uint32_t vendorId, uint32_t productId, const char* path)
{
    if (path == nullptr)
        return DRAVIO_ERROR;
    std::lock_guard<std::mutex> lock(gMutex);
    auto& plugged = Simulation().plugged;
    const Kind kind(vendorId, productId);
    // Only devices plugged by a test are searched; one of the file has to be taken out of the
    // file.
    auto found = std::find_if(plugged.begin(), plugged.end(),
                              [&](const PluggedDevice& device) { return device.kind == kind && device.path == path; });
    if (found == plugged.end())
        return DRAVIO_ERROR;
    plugged.erase(found);
    return DRAVIO_SUCCESS;
}

DRAVIO_EXPORT void DravioSim_UnplugAll(void)
{
    std::lock_guard<std::mutex> lock(gMutex);
    // The devices of the file stay plugged in.
    Simulation().plugged.clear();
}

DRAVIO_EXPORT void DravioSim_SetEnumerationFails(int fails)
{
    std::lock_guard<std::mutex> lock(gMutex);
    Simulation().enumerationFails = fails != 0;
}

DRAVIO_EXPORT int32_t DravioSim_IsInitialised(void)
{
    std::lock_guard<std::mutex> lock(gMutex);
    return Simulation().initialised ? 1 : 0;
}

DRAVIO_EXPORT int32_t DravioSim_GetInitCount(void)
{
    std::lock_guard<std::mutex> lock(gMutex);
    return Simulation().initCount;
}

DRAVIO_EXPORT int32_t DravioSim_GetUninitCount(void)
{
    std::lock_guard<std::mutex> lock(gMutex);
    return Simulation().uninitCount;
}

DRAVIO_EXPORT DRAVIO_SENSOR_HANDLE Dravio_Sensor_Open(const char* path, uint32_t vendorId, uint32_t productId,
                                                      int32_t flags)
{
    (void)flags;
    std::lock_guard<std::mutex> lock(gMutex);
    SimulatedLibrary& simulation = Simulation();
    if (path == nullptr || !simulation.initialised || simulation.openFails)
        return nullptr;
    bool fromFile = false;
    std::shared_ptr<DeviceState> device = FindDeviceToOpen(Kind(vendorId, productId), path, &fromFile);
    if (!device)
        return nullptr;
    // Opening is not exclusive: several handles may lead to the same device, and they then share
    // its queue and settings. The caller ends the handle with Dravio_Sensor_Close.
    DravioSensor* sensor = new DravioSensor{device, fromFile};
    simulation.sensors.insert(sensor);
    return sensor;
}

DRAVIO_EXPORT int32_t Dravio_Sensor_Unlock(DRAVIO_SENSOR_HANDLE sensor)
{
    std::lock_guard<std::mutex> lock(gMutex);
    // Nothing is locked in the simulation; the call just tells whether the handle is open and its
    // device still there.
    return DeviceOf(sensor) ? DRAVIO_SUCCESS : DRAVIO_ERROR;
}

DRAVIO_EXPORT int32_t Dravio_Sensor_Close(DRAVIO_SENSOR_HANDLE sensor)
{
    std::lock_guard<std::mutex> lock(gMutex);
    // The device is not looked at, so a handle can be closed after its device was unplugged.
    // Taking it out of the set before the delete makes later calls with it fail.
    if (sensor == nullptr || Simulation().sensors.erase(sensor) == 0)
        return DRAVIO_ERROR;
    delete sensor;
    return DRAVIO_SUCCESS;
}

DRAVIO_EXPORT int32_t Dravio_Sensor_ClearIO(DRAVIO_SENSOR_HANDLE sensor)
{
    std::lock_guard<std::mutex> lock(gMutex);
    std::shared_ptr<DeviceState> device = DeviceOf(sensor);
    if (!device)
        return DRAVIO_ERROR;
    // Takes in the values due up to now, since DeviceOf has just made them. They do not count as
    // dropped, and the measuring goes on.
    device->measurements.clear();
    DravioSimLogEntry entry = Entry(DRAVIO_SIM_CALL_CLEAR_IO);
    Log(*device, entry);
    return DRAVIO_SUCCESS;
}

namespace
{
bool PeriodCallsFail(const DeviceState& device)
{
    return device.failing.count(-1) != 0 || device.failing.count(-2) != 0;
}

bool CommandFails(const DeviceState& device, uint8_t command)
{
    return device.failing.count(command) != 0 || device.failing.count(-1) != 0;
}

// Milliseconds. A delay of the command's own wins even when the one for all commands is longer.
uint32_t ReplyDelay(const DeviceState& device, uint8_t command)
{
    auto own = device.delays.find(command);
    if (own != device.delays.end())
        return own->second;
    auto every = device.delays.find(-1);
    return every != device.delays.end() ? every->second : 0;
}

// replyLength goes in as the room in the buffer and comes out as the number of bytes written. A
// longer answer is cut to the room; without a buffer or a length nothing is written.
void Answer(const uint8_t* bytes, uint32_t count, void* reply, uint32_t* replyLength)
{
    if (reply == nullptr || replyLength == nullptr)
        return;
    const uint32_t copied = std::min(*replyLength, count);
    if (copied > 0 && bytes != nullptr)
        std::memcpy(reply, bytes, copied);
    *replyLength = copied;
}

// Two decimal digits in one byte, tens in the high half: 25 becomes 0x25. The number must be below
// 100.
uint8_t PackedDigits(uint32_t twoDigits)
{
    return static_cast<uint8_t>(((twoDigits / 10) << 4) | (twoDigits % 10));
}

// The kind's own answer to a command.
int32_t AnswerAsKind(DeviceState& device, uint8_t command, const uint8_t* parameters, uint32_t count, void* reply,
                     uint32_t* replyLength)
{
    if (RulesOf(device.kind) == nullptr)
    {
        Answer(nullptr, 0, reply, replyLength);
        return DRAVIO_SUCCESS;
    }
    // Commands without a reply receive nothing.
    const bool motion = IsMotionDetector(device);
    // The commands named here write their own replies. One that is to answer must be named,
    // because setting the length to 0 here would leave Answer no room for its bytes.
    if (command != 16 && command != 30 && command != 32 && !(command == 40 && IsInterface(device)) &&
        !((command == 48 || command == 49) && motion))
        Answer(nullptr, 0, reply, replyLength);
    switch (command)
    {
    case 16:
    {
        // For version 12.345678, held as 12345678, the four bytes after the status are 0x34, 0x12,
        // 0x78 and 0x56: the lower pair of digits comes first in each half.
        const uint32_t version = device.firmware;
        const uint8_t status[5] = {device.status, PackedDigits(version / 10000 % 100),
                                   PackedDigits(version / 1000000 % 100), PackedDigits(version % 100),
                                   PackedDigits(version / 100 % 100)};
        Answer(status, 5, reply, replyLength);
        return DRAVIO_SUCCESS;
    }
    case 24:
        if (motion && count > 0)
        {
            // {mode, count low, count high, 0, 0, 0}: a new stored run.
            if (count < 3)
                return DRAVIO_ERROR;
            device.store.clear();
            device.readPosition = 0;
            ++device.signature;
            // The low byte comes first: 0x2C and 0x01 make 44 + 256 = 300 points. They go to the
            // store and not to the queue.
            StartMeasuring(device, true, parameters[1] | (parameters[2] << 8));
            return DRAVIO_SUCCESS;
        }
        // A plain start measures into the queue without end and leaves the points of the store as
        // they are.
        StartMeasuring(device, false, 0);
        return DRAVIO_SUCCESS;
    case 25:
        // What was measured so far stays in the queue to be read; command 26 is the one that also
        // clears it.
        device.measuring = false;
        return DRAVIO_SUCCESS;
    case 26:
        // The second byte is read further down, so a single one is refused before anything has
        // changed.
        if (motion && count == 1)
            return DRAVIO_ERROR;
        device.measuring = false;
        device.measurements.clear();
        if (motion && count > 0)
        {
            // {mode, erase}
            device.mode = parameters[0];
            // The stored points can be read again from the first, unless the erase byte below
            // removes them.
            device.readPosition = 0;
            if (parameters[1] == 1)
                device.store.clear();
        }
        return DRAVIO_SUCCESS;
    case 29:
        if (count != 2)
            return DRAVIO_ERROR;
        device.led = {parameters[0], parameters[1]};
        return DRAVIO_SUCCESS;
    case 30:
        Answer(device.led.data(), 2, reply, replyLength);
        return DRAVIO_SUCCESS;
    case 32:
        Answer(device.deviceID.data(), 6, reply, replyLength);
        return DRAVIO_SUCCESS;
    case 40:
        if (IsInterface(device))
        {
            // As an unsigned number, low byte first. No sensor, which is -1, becomes four bytes of
            // 0xFF.
            const uint32_t id = static_cast<uint32_t>(device.sensor);
            const uint8_t bytes[4] = {static_cast<uint8_t>(id), static_cast<uint8_t>(id >> 8),
                                      static_cast<uint8_t>(id >> 16), static_cast<uint8_t>(id >> 24)};
            Answer(bytes, 4, reply, replyLength);
        }
        return DRAVIO_SUCCESS;
    case 41:
        // The first byte selects the range; another byte selects nothing.
        if (IsInterface(device) && count >= 1 && (parameters[0] == 1 || parameters[0] == 2))
            device.inputRange = parameters[0];
        return DRAVIO_SUCCESS;
    case 48:
        if (motion)
        {
            // Fits in two bytes, because a run holds at most 65535 points; 300 unread points are
            // sent as 0x2C and 0x01.
            const size_t unread = device.store.size() - device.readPosition;
            const uint8_t status[6] = {0, 0, static_cast<uint8_t>(unread), static_cast<uint8_t>(unread >> 8),
                                       device.signature, 0};
            Answer(status, 6, reply, replyLength);
        }
        return DRAVIO_SUCCESS;
    case 49:
        if (motion)
        {
            // {0, 0, count low, count high, 0, 0}: whole points only, as
            // many as the reply buffer holds.
            if (count < 4)
            {
                // This command was left out of the general clearing above, so the empty reply has
                // to be set here.
                Answer(nullptr, 0, reply, replyLength);
                return DRAVIO_ERROR;
            }
            // No more than was asked for and no more than is left unread.
            size_t points = std::min<size_t>(parameters[2] | (parameters[3] << 8),
                                             device.store.size() - device.readPosition);
            const uint32_t room = reply != nullptr && replyLength != nullptr ? *replyLength : 0;
            // Returns before the subtraction below, which would wrap round at 0. The read position
            // stays, so no points are lost.
            if (room == 0)
            {
                Answer(nullptr, 0, reply, replyLength);
                return DRAVIO_SUCCESS;
            }
            // One byte goes to the signature and four to each point: room for 64 bytes gives 63 /
            // 4 = 15 points, a reply of 61 bytes.
            points = std::min<size_t>(points, (room - 1) / 4);
            std::vector<uint8_t> bytes(1 + 4 * points);
            bytes[0] = device.signature;
            for (size_t i = 0; i < points; ++i)
            {
                // Unsigned, so that the shifts below are well defined for negative values too; the
                // low byte goes first.
                const uint32_t raw = static_cast<uint32_t>(device.store[device.readPosition + i]);
                for (size_t b = 0; b < 4; ++b)
                    bytes[1 + 4 * i + b] = static_cast<uint8_t>(raw >> (8 * b));
            }
            // Moves on only by the points handed out, so repeated calls read the run piece by
            // piece.
            device.readPosition += points;
            Answer(bytes.data(), static_cast<uint32_t>(bytes.size()), reply, replyLength);
        }
        return DRAVIO_SUCCESS;
    default:
        return DRAVIO_SUCCESS;
    }
}
}

DRAVIO_EXPORT int32_t Dravio_Sensor_SendCmdAndGetResponse(DRAVIO_SENSOR_HANDLE sensor, uint8_t command,
                                                          const void* parameters, uint32_t parameterCount,
                                                          void* reply, uint32_t* replyLength, uint32_t timeoutMs)
{
    // A unique_lock, because the lock is let go during a real delay.
    std::unique_lock<std::mutex> lock(gMutex);
    std::shared_ptr<DeviceState> device = DeviceOf(sensor);
    if (!device || (parameters == nullptr && parameterCount != 0))
        return DRAVIO_ERROR;
    const uint8_t* bytes = static_cast<const uint8_t*>(parameters);
    if (parameters == nullptr)
        parameterCount = 0;
    // Noted before the delay and the failure checks, so tests also see the commands that then
    // fail.
    ++device->sentCount;
    device->lastCommand = command;
    if (parameterCount > 0)
        device->lastParameters.assign(bytes, bytes + parameterCount);
    else
        device->lastParameters.clear();
    DravioSimLogEntry entry = Entry(DRAVIO_SIM_CALL_COMMAND);
    entry.command = command;
    // The entry's count may be larger than the number of bytes it holds, as the copy below stops
    // at the size of its array.
    entry.parameterCount = static_cast<uint8_t>(std::min<uint32_t>(parameterCount, 255));
    if (parameterCount > 0)
        std::memcpy(entry.parameters, bytes, std::min<uint32_t>(parameterCount, sizeof entry.parameters));
    entry.timeoutMs = timeoutMs;
    // The exits from here on go through this, so that one entry is logged for each command with
    // the result it really had.
    auto finish = [&](int32_t result) {
        entry.result = result;
        Log(*device, entry);
        return result;
    };

    // A slow reply takes its time, on the test clock or really.
    const uint32_t delay = ReplyDelay(*device, command);
    if (delay > 0)
    {
        // The wait ends at the timeout: a delay of 500 ms with a timeout of 200 waits 200 and then
        // fails, while a delay equal to the timeout still succeeds.
        const uint32_t waited = std::min(delay, timeoutMs);
        if (Simulation().testClock)
            Simulation().testNow += static_cast<int64_t>(waited) * 1000;
        else
        {
            // Other threads can use the library meanwhile, so the handle may be closed or the
            // device unplugged during the sleep; that is why it is looked up again afterwards. The
            // local shared pointer keeps the state alive so that the failure can still be logged.
            lock.unlock();
            std::this_thread::sleep_for(std::chrono::milliseconds(waited));
            lock.lock();
            if (!DeviceOf(sensor))
                return finish(DRAVIO_ERROR);
        }
        // Makes what fell due during the wait before the command acts, so that a stop, for
        // example, keeps those values. A command that timed out is not carried out at all.
        Generate(*device);
        if (delay > timeoutMs)
            return finish(DRAVIO_ERROR);
    }
    // A failure that was set wins over a scripted reply.
    if (CommandFails(*device, command))
        return finish(DRAVIO_ERROR);
    // A scripted reply replaces the whole behaviour of the command: with one set for command 24,
    // for example, no measuring starts.
    auto scripted = device->replies.find(command);
    if (scripted == device->replies.end())
        return finish(AnswerAsKind(*device, command, bytes, parameterCount, reply, replyLength));
    // The reply buffer and its length are left as the caller passed them.
    if (scripted->second.first != DRAVIO_SUCCESS)
        return finish(scripted->second.first);
    const std::vector<uint8_t>& answer = scripted->second.second;
    Answer(answer.data(), static_cast<uint32_t>(answer.size()), reply, replyLength);
    return finish(DRAVIO_SUCCESS);
}

DRAVIO_EXPORT int32_t Dravio_Sensor_GetNumMeasurementsAvailable(DRAVIO_SENSOR_HANDLE sensor)
{
    std::lock_guard<std::mutex> lock(gMutex);
    std::shared_ptr<DeviceState> device = DeviceOf(sensor);
    if (!device)
        return DRAVIO_ERROR;
    return device->misreportsCount ? device->reportedCount : static_cast<int32_t>(device->measurements.size());
}

DRAVIO_EXPORT int32_t Dravio_Sensor_ReadRawMeasurements(DRAVIO_SENSOR_HANDLE sensor, int32_t* measurements,
                                                        uint32_t capacity)
{
    std::lock_guard<std::mutex> lock(gMutex);
    std::shared_ptr<DeviceState> device = DeviceOf(sensor);
    // A failure looks the same as an empty queue here; 0 is returned and not the error code.
    if (!device || measurements == nullptr)
        return 0;
    uint32_t count = 0;
    // Oldest first, and what is read leaves the queue.
    while (count < capacity && !device->measurements.empty())
    {
        measurements[count++] = device->measurements.front();
        device->measurements.pop_front();
    }
    return static_cast<int32_t>(count);
}

DRAVIO_EXPORT int32_t Dravio_Sensor_SetMeasurementPeriod(DRAVIO_SENSOR_HANDLE sensor, double seconds,
                                                         uint32_t timeoutMs)
{
    std::lock_guard<std::mutex> lock(gMutex);
    std::shared_ptr<DeviceState> device = DeviceOf(sensor);
    if (!device)
        return DRAVIO_ERROR;
    DravioSimLogEntry entry = Entry(DRAVIO_SIM_CALL_SET_PERIOD);
    entry.period = seconds;
    entry.timeoutMs = timeoutMs;
    // The entry starts as an error, so the early exit below can log it as it is.
    entry.result = DRAVIO_ERROR;
    // The negated comparison refuses values that are not numbers along with zero and negatives.
    if (!(seconds > 0.0) || !std::isfinite(seconds) || PeriodCallsFail(*device))
    {
        Log(*device, entry);
        return DRAVIO_ERROR;
    }
    HoldPeriod(*device, seconds);
    if (device->measuring)
    {
        // The ticks are counted from 0 again, so the target falls by those already made: of 100
        // with 40 made, 60 are left and the run still ends at 100.
        if (device->storing)
            device->storeTarget -= device->ticksMade;
        // Old ticks cannot be counted in the new period, so counting restarts now and the next
        // value comes one full new period later.
        device->anchor = Now();
        device->ticksMade = 0;
    }
    entry.result = DRAVIO_SUCCESS;
    Log(*device, entry);
    return DRAVIO_SUCCESS;
}

DRAVIO_EXPORT double Dravio_Sensor_GetMeasurementPeriod(DRAVIO_SENSOR_HANDLE sensor, uint32_t timeoutMs)
{
    std::lock_guard<std::mutex> lock(gMutex);
    std::shared_ptr<DeviceState> device = DeviceOf(sensor);
    if (!device)
        return -1.0;
    DravioSimLogEntry entry = Entry(DRAVIO_SIM_CALL_GET_PERIOD);
    entry.timeoutMs = timeoutMs;
    const bool fails = PeriodCallsFail(*device);
    entry.result = fails ? DRAVIO_ERROR : DRAVIO_SUCCESS;
    // The period as held to the kind's ticks, which may differ from the one asked for: a probe set
    // to 0.7 s reports 0.700032. A failure gives -1.0, which no real period can be.
    entry.period = fails ? -1.0 : device->period;
    Log(*device, entry);
    return entry.period;
}

DRAVIO_EXPORT int32_t Dravio_Sensor_DDSMem_GetRecord(DRAVIO_SENSOR_HANDLE sensor, uint8_t* record)
{
    std::lock_guard<std::mutex> lock(gMutex);
    std::shared_ptr<DeviceState> device = DeviceOf(sensor);
    if (!device)
        return DRAVIO_ERROR;
    DravioSimLogEntry entry = Entry(DRAVIO_SIM_CALL_GET_RECORD);
    entry.result = record != nullptr ? DRAVIO_SUCCESS : DRAVIO_ERROR;
    if (entry.result == DRAVIO_SUCCESS)
    {
        // The caller's buffer must hold DRAVIO_DDS_RECORD_SIZE bytes. The damage below is done to
        // this copy, so the device's own record stays whole.
        std::memcpy(record, device->record.data(), device->record.size());
        // A damaged transfer: one bit of the first page's coefficient flips.
        if (device->recordReadCorrupts)
            record[74] ^= 0x01;
    }
    Log(*device, entry);
    return entry.result;
}

DRAVIO_EXPORT int32_t Dravio_Sensor_DDSMem_SetRecord(DRAVIO_SENSOR_HANDLE sensor, const uint8_t* record)
{
    std::lock_guard<std::mutex> lock(gMutex);
    std::shared_ptr<DeviceState> device = DeviceOf(sensor);
    if (!device)
        return DRAVIO_ERROR;
    DravioSimLogEntry entry = Entry(DRAVIO_SIM_CALL_SET_RECORD);
    entry.result = record != nullptr ? DRAVIO_SUCCESS : DRAVIO_ERROR;
    if (entry.result == DRAVIO_SUCCESS)
    {
        // Only sets the new record aside; reading still gives the old one until
        // Dravio_Sensor_DDSMem_WriteRecord succeeds.
        std::memcpy(device->pendingRecord.data(), record, device->pendingRecord.size());
        device->recordPending = true;
    }
    Log(*device, entry);
    return entry.result;
}

DRAVIO_EXPORT int32_t Dravio_Sensor_DDSMem_WriteRecord(DRAVIO_SENSOR_HANDLE sensor, uint32_t timeoutMs)
{
    std::lock_guard<std::mutex> lock(gMutex);
    std::shared_ptr<DeviceState> device = DeviceOf(sensor);
    if (!device)
        return DRAVIO_ERROR;
    DravioSimLogEntry entry = Entry(DRAVIO_SIM_CALL_WRITE_RECORD);
    entry.timeoutMs = timeoutMs;
    // Fails when no record was set since the last successful write. A write failed by the test
    // keeps the waiting record, so it can be tried again.
    entry.result = device->recordPending && !device->recordWriteFails ? DRAVIO_SUCCESS
                                                                                               : DRAVIO_ERROR;
    if (entry.result == DRAVIO_SUCCESS)
    {
        device->record = device->pendingRecord;
        device->recordPending = false;
        // Kept under the key of the file's sensor, so the record comes back when the same sensor
        // is set up again.
        if (!device->memoryKey.empty())
            Simulation().sensorMemories[device->memoryKey] = device->record;
    }
    Log(*device, entry);
    return entry.result;
}

namespace
{
// The device of a test call, its measurements brought up to now.  Called
// with the lock held.
DeviceState* DeviceForTest(uint32_t vendorId, uint32_t productId, const char* path)
{
    if (path == nullptr)
        return nullptr;
    DeviceState* device = FindPlugged(Kind(vendorId, productId), path);
    // The values due so far are made under the old settings, so a change by a test affects only
    // the ticks that follow.
    if (device != nullptr)
        Generate(*device);
    return device;
}

// Runs the body on the plugged device of the test's kind and path under the
// library's lock; an error when there is none.
template <class Body> int32_t WithTestDevice(uint32_t vendorId, uint32_t productId, const char* path, Body body)
{
    std::lock_guard<std::mutex> lock(gMutex);
    DeviceState* device = DeviceForTest(vendorId, productId, path);
    if (device == nullptr)
        return DRAVIO_ERROR;
    // The body runs with the lock held, which keeps the borrowed pointer good for as long as it
    // runs.
    return body(device);
}
}

DRAVIO_EXPORT int32_t DravioSim_QueueMeasurements(uint32_t vendorId, uint32_t productId, const char* path,
                                                  const int32_t* measurements, uint32_t count)
{
    if (measurements == nullptr && count != 0)
        return DRAVIO_ERROR;
    return WithTestDevice(vendorId, productId, path, [&](DeviceState* device) -> int32_t {
        // These go behind the values already due and follow the same capacity rule. The device
        // does not have to be measuring.
        for (uint32_t i = 0; i < count; ++i)
            Enqueue(*device, measurements[i]);
        return DRAVIO_SUCCESS;
    });
}

DRAVIO_EXPORT int32_t DravioSim_SetCommandReply(uint32_t vendorId, uint32_t productId, const char* path,
                                                uint8_t command, const uint8_t* reply, uint32_t length,
                                                int32_t result)
{
    if (reply == nullptr && length != 0)
        return DRAVIO_ERROR;
    return WithTestDevice(vendorId, productId, path, [&](DeviceState* device) -> int32_t {
        // Replaces an earlier reply to the same command and then holds for as long as the device's
        // state lives.
        device->replies[command] = std::make_pair(result, std::vector<uint8_t>(reply, reply + length));
        return DRAVIO_SUCCESS;
    });
}

DRAVIO_EXPORT int32_t DravioSim_GetSentCommandCount(uint32_t vendorId, uint32_t productId, const char* path)
{
    std::lock_guard<std::mutex> lock(gMutex);
    DeviceState* device = DeviceForTest(vendorId, productId, path);
    return device != nullptr ? device->sentCount : DRAVIO_ERROR;
}

DRAVIO_EXPORT int32_t DravioSim_GetLastSentCommand(uint32_t vendorId, uint32_t productId, const char* path,
                                                   uint8_t* command, uint8_t* parameters, uint32_t* length)
{
    std::lock_guard<std::mutex> lock(gMutex);
    DeviceState* device = DeviceForTest(vendorId, productId, path);
    if (device == nullptr || device->sentCount == 0)
        return DRAVIO_ERROR;
    if (command != nullptr)
        *command = device->lastCommand;
    if (length != nullptr)
    {
        // With a buffer, length goes in as its room and comes out as the bytes copied. With null
        // parameters it comes out as the full number, so a caller can ask for the size first.
        const uint32_t count =
            std::min<uint32_t>(*length, static_cast<uint32_t>(device->lastParameters.size()));
        if (parameters != nullptr && count > 0)
            std::memcpy(parameters, device->lastParameters.data(), count);
        *length = parameters != nullptr ? count : static_cast<uint32_t>(device->lastParameters.size());
    }
    return DRAVIO_SUCCESS;
}

DRAVIO_EXPORT int32_t DravioSim_SetDDSRecord(uint32_t vendorId, uint32_t productId, const char* path,
                                             const uint8_t* record)
{
    if (record == nullptr)
        return DRAVIO_ERROR;
    return WithTestDevice(vendorId, productId, path, [&](DeviceState* device) -> int32_t {
        // Goes straight into the device, past the waiting record, and is not kept in
        // sensorMemories.
        std::memcpy(device->record.data(), record, device->record.size());
        return DRAVIO_SUCCESS;
    });
}

DRAVIO_EXPORT int32_t DravioSim_GetDDSRecord(uint32_t vendorId, uint32_t productId, const char* path,
                                             uint8_t* record)
{
    if (record == nullptr)
        return DRAVIO_ERROR;
    return WithTestDevice(vendorId, productId, path, [&](DeviceState* device) -> int32_t {
        std::memcpy(record, device->record.data(), device->record.size());
        return DRAVIO_SUCCESS;
    });
}

DRAVIO_EXPORT void DravioSim_SetOpenFails(int fails)
{
    std::lock_guard<std::mutex> lock(gMutex);
    Simulation().openFails = fails != 0;
}

DRAVIO_EXPORT int32_t DravioSim_GetOpenSensorCount(void)
{
    std::lock_guard<std::mutex> lock(gMutex);
    // Includes handles whose device has been unplugged, until they are closed.
    return static_cast<int32_t>(Simulation().sensors.size());
}

DRAVIO_EXPORT int64_t DravioSim_GetClockMicroseconds(void)
{
    std::lock_guard<std::mutex> lock(gMutex);
    return Now();
}

DRAVIO_EXPORT void DravioSim_UseTestClock(int use)
{
    std::lock_guard<std::mutex> lock(gMutex);
    // Choose the clock before plugging devices, since the times they hold stay those of the clock
    // that was in use when they were set. Both ways the test clock goes back to 0.
    Simulation().testClock = use != 0;
    Simulation().testNow = 0;
}

DRAVIO_EXPORT void DravioSim_AdvanceClock(uint32_t milliseconds)
{
    std::lock_guard<std::mutex> lock(gMutex);
    // Measurements are not made here; the next call that reaches a device makes all those due by
    // then.
    Simulation().testNow += static_cast<int64_t>(milliseconds) * 1000;
}

DRAVIO_EXPORT void DravioSim_SetClockMicroseconds(int64_t microseconds)
{
    std::lock_guard<std::mutex> lock(gMutex);
    // The clock may also go back; a measuring device then makes nothing until the time passes its
    // last tick again.
    Simulation().testNow = microseconds;
}

DRAVIO_EXPORT int32_t DravioSim_SetSignal(uint32_t vendorId, uint32_t productId, const char* path, int32_t signal,
                                          const double* values, uint32_t count)
{
    if (values == nullptr && count != 0)
        return DRAVIO_ERROR;
    std::vector<double> numbers(values, values + count);
    // Checked before the device is looked up, so a signal that does not fit changes nothing.
    if (!SignalFits(signal, numbers))
        return DRAVIO_ERROR;
    return WithTestDevice(vendorId, productId, path, [&](DeviceState* device) -> int32_t {
        device->signal.kind = signal;
        device->signal.values.swap(numbers);
        device->listIndex = 0;
        return DRAVIO_SUCCESS;
    });
}

DRAVIO_EXPORT int32_t DravioSim_SetSensor(uint32_t vendorId, uint32_t productId, const char* path, int32_t autoId)
{
    std::lock_guard<std::mutex> lock(gMutex);
    DeviceState* device = DeviceForTest(vendorId, productId, path);
    // -1 takes the sensor out; other kinds than the interface hold none.
    if (device == nullptr || !IsInterface(*device) || autoId < -1)
        return DRAVIO_ERROR;
    device->sensor = autoId;
    // Another sensor means another memory: it starts blank, a record waiting to be written is
    // dropped, and without the key later writes do not reach the memory of the file's sensor.
    device->record.fill(0);
    device->recordPending = false;
    device->memoryKey.clear();
    return DRAVIO_SUCCESS;
}

DRAVIO_EXPORT int32_t DravioSim_SetFirmware(uint32_t vendorId, uint32_t productId, const char* path, uint8_t status,
                                            double version)
{
    if (!(version >= 0.0) || version >= 100.0)
        return DRAVIO_ERROR;
    return WithTestDevice(vendorId, productId, path, [&](DeviceState* device) -> int32_t {
        device->status = status;
        device->firmware = static_cast<uint32_t>(std::llround(version * 1e6));
        return DRAVIO_SUCCESS;
    });
}

DRAVIO_EXPORT int32_t DravioSim_SetDeviceID(uint32_t vendorId, uint32_t productId, const char* path,
                                            const uint8_t* id)
{
    if (id == nullptr)
        return DRAVIO_ERROR;
    return WithTestDevice(vendorId, productId, path, [&](DeviceState* device) -> int32_t {
        std::memcpy(device->deviceID.data(), id, device->deviceID.size());
        return DRAVIO_SUCCESS;
    });
}

DRAVIO_EXPORT int32_t DravioSim_GetLED(uint32_t vendorId, uint32_t productId, const char* path,
                                       uint8_t* colourAndLevel)
{
    if (colourAndLevel == nullptr)
        return DRAVIO_ERROR;
    return WithTestDevice(vendorId, productId, path, [&](DeviceState* device) -> int32_t {
        colourAndLevel[0] = device->led[0];
        colourAndLevel[1] = device->led[1];
        return DRAVIO_SUCCESS;
    });
}

DRAVIO_EXPORT int32_t DravioSim_GetInputRange(uint32_t vendorId, uint32_t productId, const char* path)
{
    std::lock_guard<std::mutex> lock(gMutex);
    DeviceState* device = DeviceForTest(vendorId, productId, path);
    return device != nullptr ? static_cast<int32_t>(device->inputRange) : static_cast<int32_t>(DRAVIO_ERROR);
}

DRAVIO_EXPORT int32_t DravioSim_IsMeasuring(uint32_t vendorId, uint32_t productId, const char* path)
{
    std::lock_guard<std::mutex> lock(gMutex);
    DeviceState* device = DeviceForTest(vendorId, productId, path);
    // Brought up to now first, so a stored run that has reached its target, or a press that has
    // come due, already shows as 0.
    return device != nullptr ? (device->measuring ? 1 : 0) : DRAVIO_ERROR;
}

DRAVIO_EXPORT int32_t DravioSim_SetQueueCapacity(uint32_t vendorId, uint32_t productId, const char* path,
                                                 uint32_t capacity)
{
    // Enqueue needs room for at least one value.
    if (capacity == 0)
        return DRAVIO_ERROR;
    return WithTestDevice(vendorId, productId, path, [&](DeviceState* device) -> int32_t {
        device->capacity = capacity;
        // A smaller capacity takes effect at once and costs the oldest values.
        while (device->measurements.size() > device->capacity)
        {
            device->measurements.pop_front();
            ++device->dropped;
        }
        return DRAVIO_SUCCESS;
    });
}

DRAVIO_EXPORT int32_t DravioSim_GetDroppedMeasurementCount(uint32_t vendorId, uint32_t productId, const char* path)
{
    std::lock_guard<std::mutex> lock(gMutex);
    DeviceState* device = DeviceForTest(vendorId, productId, path);
    return device != nullptr ? static_cast<int32_t>(std::min<int64_t>(device->dropped, 2147483647)) : DRAVIO_ERROR;
}

DRAVIO_EXPORT int32_t DravioSim_SetDeliveryStopped(uint32_t vendorId, uint32_t productId, const char* path,
                                                   int stopped)
{
    return WithTestDevice(vendorId, productId, path, [&](DeviceState* device) -> int32_t {
        // Values due before the switch have already been made. After delivery resumes, the ticks
        // that passed meanwhile stay missing.
        device->deliveryStopped = stopped != 0;
        return DRAVIO_SUCCESS;
    });
}

DRAVIO_EXPORT int32_t DravioSim_SetCommandFails(uint32_t vendorId, uint32_t productId, const char* path,
                                                int32_t command, int fails)
{
    // -2 and -1 are the group entries described at DeviceState::failing. Each entry is set and
    // removed by itself, so clearing -1 leaves a single command's failure in place.
    if (command < -2 || command > 255)
        return DRAVIO_ERROR;
    return WithTestDevice(vendorId, productId, path, [&](DeviceState* device) -> int32_t {
        if (fails != 0)
            device->failing.insert(command);
        else
            device->failing.erase(command);
        return DRAVIO_SUCCESS;
    });
}

DRAVIO_EXPORT int32_t DravioSim_SetReplyDelay(uint32_t vendorId, uint32_t productId, const char* path,
                                              int32_t command, uint32_t milliseconds)
{
    if (command < -1 || command > 255)
        return DRAVIO_ERROR;
    return WithTestDevice(vendorId, productId, path, [&](DeviceState* device) -> int32_t {
        // 0 removes the entry, after which a delay set under -1 applies to the command again.
        // There is no -2 here because the period calls take no delay.
        if (milliseconds > 0)
            device->delays[command] = milliseconds;
        else
            device->delays.erase(command);
        return DRAVIO_SUCCESS;
    });
}

DRAVIO_EXPORT int32_t DravioSim_SetRecordWriteFails(uint32_t vendorId, uint32_t productId, const char* path,
                                                    int fails)
{
    return WithTestDevice(vendorId, productId, path, [&](DeviceState* device) -> int32_t {
        device->recordWriteFails = fails != 0;
        return DRAVIO_SUCCESS;
    });
}

DRAVIO_EXPORT int32_t DravioSim_SetRecordReadCorrupts(uint32_t vendorId, uint32_t productId, const char* path,
                                                      int corrupts)
{
    return WithTestDevice(vendorId, productId, path, [&](DeviceState* device) -> int32_t {
        device->recordReadCorrupts = corrupts != 0;
        return DRAVIO_SUCCESS;
    });
}

DRAVIO_EXPORT int32_t DravioSim_GetLog(uint32_t vendorId, uint32_t productId, const char* path,
                                       DravioSimLogEntry* entries, uint32_t capacity)
{
    std::lock_guard<std::mutex> lock(gMutex);
    DeviceState* device = DeviceForTest(vendorId, productId, path);
    if (device == nullptr)
        return DRAVIO_ERROR;
    // Oldest first, as many as fit. The return value is the number of entries in the log, so a
    // null buffer asks for the size.
    if (entries != nullptr)
        std::copy_n(device->log.begin(), std::min<size_t>(capacity, device->log.size()), entries);
    return static_cast<int32_t>(device->log.size());
}

DRAVIO_EXPORT int32_t DravioSim_ClearLog(uint32_t vendorId, uint32_t productId, const char* path)
{
    return WithTestDevice(vendorId, productId, path, [&](DeviceState* device) -> int32_t {
        device->log.clear();
        return DRAVIO_SUCCESS;
    });
}

DRAVIO_EXPORT int32_t DravioSim_SetReportedMeasurementCount(uint32_t vendorId, uint32_t productId, const char* path,
                                                            int32_t count)
{
    return WithTestDevice(vendorId, productId, path, [&](DeviceState* device) -> int32_t {
        // -1 ends the misreporting and so cannot itself be reported; the real queue is not touched
        // either way.
        device->misreportsCount = count != -1;
        device->reportedCount = count;
        return DRAVIO_SUCCESS;
    });
}

DRAVIO_EXPORT int32_t DravioSim_PressTriggerButton(uint32_t vendorId, uint32_t productId, const char* path)
{
    return WithTestDevice(vendorId, productId, path, [&](DeviceState* device) -> int32_t {
        if (!IsMotionDetector(*device))
            return DRAVIO_ERROR;
        // Ticks up to this moment have been made already, so pressing ends the run with what it
        // has. Pressing while nothing runs also succeeds.
        device->measuring = false;
        return DRAVIO_SUCCESS;
    });
}

DRAVIO_EXPORT int32_t DravioSim_SetStoredRun(uint32_t vendorId, uint32_t productId, const char* path, double period,
                                             const double* distances, uint32_t count)
{
    // The count is limited to what the two-byte counts of commands 48 and 49 can express.
    if ((distances == nullptr && count != 0) || count > kMotionStoreLimit || !(period > 0.0) || !std::isfinite(period))
        return DRAVIO_ERROR;
    return WithTestDevice(vendorId, productId, path, [&](DeviceState* device) -> int32_t {
        if (!IsMotionDetector(*device))
            return DRAVIO_ERROR;
        std::vector<int32_t> raws;
        // The distances are in metres and go through the same scale as live values, so 1.0 is
        // stored as 973000.
        for (uint32_t i = 0; i < count; ++i)
            raws.push_back(ToRaw(*device, distances[i]));
        HoldStoredRun(*device, period, std::move(raws));
        return DRAVIO_SUCCESS;
    });
}

DRAVIO_EXPORT int32_t DravioSim_GetStoredPointCount(uint32_t vendorId, uint32_t productId, const char* path)
{
    return WithTestDevice(vendorId, productId, path, [&](DeviceState* device) -> int32_t {
        // Counts points already read as well as unread ones, and grows while a stored run is in
        // progress.
        return IsMotionDetector(*device) ? static_cast<int32_t>(device->store.size()) : DRAVIO_ERROR;
    });
}

DRAVIO_EXPORT int32_t DravioSim_GetMotionMode(uint32_t vendorId, uint32_t productId, const char* path)
{
    return WithTestDevice(vendorId, productId, path, [&](DeviceState* device) -> int32_t {
        // The first parameter byte of the last command 26 that had parameters, or 2 before there
        // was one.
        return IsMotionDetector(*device) ? static_cast<int32_t>(device->mode) : DRAVIO_ERROR;
    });
}
