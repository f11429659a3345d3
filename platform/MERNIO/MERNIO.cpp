// The stand-in device library: a simulated library state behind the calls.
#include "platform/MERNIO/MERNIO.h"
#include "platform/MERNIO/MERNIOSimulation.h"

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cmath>
#include <cstdarg>
#include <cstdlib>
#include <cstdio>
#include <cstring>
#include <deque>
#include <fstream>
#include <iterator>
#include <map>
#include <memory>
#include <mutex>
#include <set>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include "platform/MERNIO/SimulatedHandheld.h"
#include "platform/MERNIO/SimulatedHandheldShell.h"
#include "platform/shared/SimulationFile.h"

// Answers a device library's C calls from one process-wide simulated state, so a program can find,
// open, command and read handhelds that exist only in memory. The MERNIOSim_ calls set up
// handhelds and faults and report what happened; the MERNIO_ calls check a handle, look up its
// HandheldEntry by name and act on it. Commands go through RunCommand, measurement calls through
// MeasuringHandheld. gMutex guards that state but is let go during waits, so entries must be
// looked up again afterwards. A text file can also plug handhelds in, reread by a watcher thread
// under gFileMutex, which comes before gMutex.
#define MERNIO_EXPORT extern "C" __attribute__((visibility("default")))

// The handle MERNIO_Init gives out. It carries no settings of its own: every open library handle
// works on the same Simulation(), so closing one leaves handhelds, snapshots and device handles as
// they were.
struct MERNIOLibrary
{
    uint32_t magic;
};

// A copy of the names a search found, alive until MERNIO_CloseDeviceListSnapshot. Being a copy,
// its indexes stay steady when a later search refills the list it came from.
struct MERNIODeviceListSnapshot
{
    std::vector<std::string> names;
};

// An open device handle. It stores the handheld's name instead of a pointer to the HandheldEntry,
// so it can outlive an unplugging; calls look the entry up again under gMutex. For a handheld "A",
// the handheld handle and the file-transfer handle both store "A" and differ only in kind.
struct MERNIODevice
{
    uint32_t magic;
    std::string name;   // the handheld's
    int32_t kind;       // MERNIO_OPEN_HANDHELD or MERNIO_OPEN_FTL
    // Set when the handheld is unplugged or the simulation is reset, and not cleared again.
    // Plugging in a handheld of the same name does not revive the old handle; the caller has to
    // close it and open a new one.
    bool gone = false;
    // Meaningful only while lockDepth is above 0. The owning thread may lock again, which raises
    // the depth, and must unlock as many times.
    std::thread::id lockOwner{};
    uint32_t lockDepth = 0;
};

namespace
{
constexpr uint32_t kLibraryMagic = 0x4D45524Eu;
constexpr int32_t kDefaultTraceThreshold = 50;
constexpr uint32_t kDeviceMagic = 0x4D455244u;
// The leading blank is part of the suffix: handheld "A" has the child "A FTL". Plug and Unplug
// build child names with it, and MERNIO_Device_Open cuts it off again.
const char kChildSuffix[] = " FTL";
// The command whose reply MERNIO_Device_SendCmd puts aside for MERNIO_Device_GetNextResponse, on a
// handheld handle.
constexpr uint8_t kStartCommand = 24;
constexpr size_t kLogLimit = 200000;   // lines; the older half goes when full

// A plugged handheld with its faults.
struct HandheldEntry
{
    SimulatedHandheld handheld;
    std::map<int32_t, int32_t> commandFaults;   // command (-1 all) to result
    std::map<int32_t, int32_t> replyLengths;    // command to the length its reply is given
    std::map<int32_t, std::vector<uint8_t>> lastParameters;   // command to the bytes it was last sent with
    uint32_t shortRead = 0;
    int32_t shortReadChannel = -1;  // the channel short reads hit; -1 every channel
    int32_t countFault = 0;
    int32_t readFault = 0;
    int32_t countDelayMs = 0;       // a count's answer comes this late
    bool silent = false;
    // State 1 ends by the clock alone: once Now() reaches heldUntil, an acquiring call may take
    // the handheld although the field still reads 1, and then sets it to 0.
    int32_t ownership = 0;          // 0 free, -1 refused, 1 held elsewhere until heldUntil
    // In microseconds on the clock of Now(), so it follows the clock hook when one is set.
    int64_t heldUntil = 0;
    // Compared with the caller's handle to tell a repeated acquire from a rival one.
    // MERNIO_Device_Close clears it, since the handle is deleted there and a later one could get
    // the same address.
    MERNIODevice* owner = nullptr;  // the handle that holds ownership
    bool closeFails = false;
    // Replies of commands sent without taking one, oldest first: the command
    // and its reply bytes.  Only command 24 queues one, unless withheld.
    std::deque<std::pair<uint8_t, std::vector<uint8_t>>> responses;
    bool startReplyWithheld = false;
    // The file-transfer device's command runner and clock.
    SimulatedHandheldShell shell;
    // The command runner works on this very handheld's file system through a pointer into the same
    // object. A copied entry would point at the other entry's files, so copying is deleted and
    // entries live behind unique_ptr, where their address stays fixed.
    HandheldEntry() { shell.files = &handheld.files; }
    HandheldEntry(const HandheldEntry&) = delete;
    HandheldEntry& operator=(const HandheldEntry&) = delete;
    // Replies given in place of the command's own, oldest first: the result
    // and the bytes.
    std::map<int32_t, std::deque<std::pair<int32_t, std::vector<uint8_t>>>> queuedReplies;
};

// The whole state behind the calls, kept in one instance and guarded by gMutex. The sets of
// library handles, snapshots and device handles hold the pointers given out, so that a pointer
// from a caller can be looked up by value before anything is read through it.
struct SimulatedLibrary
{
    uint16_t major = 1;
    uint16_t minor = 0;
    int32_t versionResult = MERNIO_SUCCESS;
    bool initFails = false;
    std::set<MERNIOLibrary*> handles;
    int32_t traceThreshold = kDefaultTraceThreshold;
    int32_t thresholdCalls = 0;
    bool registerFails = false;
    std::vector<std::pair<MERNIO_DEVICE_LIST_NOTIFICATION_CALLBACK, void*>> callbacks;
    bool searchFails = false;
    // One counter for the searches of all kinds. A search that succeeds raises it; a failing one
    // leaves it.
    uint32_t lastSignature = 0;
    // The list that searches read. Plugging a simulated handheld adds two pairs here, while
    // MERNIOSim_PlugDevice adds a bare name with no HandheldEntry behind it, which a search finds
    // but MERNIO_Device_Open cannot open.
    std::vector<std::pair<uint32_t, std::string>> plugged;    // kind and name, in plugging order
    // A kind gets its key with its first search. No key means never searched, which refuses a
    // snapshot; an empty list means searched and nothing found, which gives a snapshot of 0 names.
    std::map<uint32_t, std::vector<std::string>> searched;    // by kind: what the last search found
    std::set<MERNIODeviceListSnapshot*> snapshots;
    std::map<std::string, std::unique_ptr<HandheldEntry>> handhelds;
    std::set<MERNIODevice*> devices;
    std::vector<std::string> log;
};

// Not recursive. The exported calls take it and the helpers that touch the state expect it held,
// so code running under it must not call an exported function that locks it again.
std::mutex gMutex;

// Never destroyed, so calls from exit handlers still find it.
SimulatedLibrary& Simulation()
{
    static SimulatedLibrary* simulation = new SimulatedLibrary;
    return *simulation;
}

bool IsOpenHandle(MERNIO_LIBRARY_HANDLE library)
{
    // The set is asked first, so a pointer that was closed or never given out is turned away
    // before its magic is read.
    return library != nullptr && Simulation().handles.count(library) != 0 && library->magic == kLibraryMagic;
}

// Atomic because they are read without gMutex, for instance by the watcher thread's sleeps. Null
// means the real clock or the real sleep.
std::atomic<MERNIOSIM_CLOCK_HOOK> gClockHook{nullptr};
std::atomic<MERNIOSIM_SLEEP_HOOK> gSleepHook{nullptr};

// The time in microseconds, from the hook or the steady clock. It is often called with gMutex
// held, also for each call log line, so a clock hook must not call back into a function that takes
// the lock.
int64_t Now()
{
    if (MERNIOSIM_CLOCK_HOOK hook = gClockHook.load())
        return hook();
    return std::chrono::duration_cast<std::chrono::microseconds>(
               std::chrono::steady_clock::now().time_since_epoch())
        .count();
}

// Call it without gMutex held, as the waits here do: a real sleep would otherwise block the other
// calls, and a sleep hook that calls the library would hang. Zero and negative times return at
// once without reaching the hook.
void Sleep(int32_t milliseconds)
{
    if (milliseconds <= 0)
        return;
    if (MERNIOSIM_SLEEP_HOOK hook = gSleepHook.load())
        hook(milliseconds);
    else
        std::this_thread::sleep_for(std::chrono::milliseconds(milliseconds));
}

// The text into the buffer, cut to fit with its zero; the text's length.
int32_t CopyText(const std::string& text, char* buffer, uint32_t size)
{
    // With "hello" and a buffer of 4, n is min(5, 3) = 3: the buffer gets "hel" and its zero, and
    // the call returns 5. A result of at least the size tells the caller the text was cut; a null
    // buffer or size 0 just asks for the length.
    if (buffer != nullptr && size > 0)
    {
        const size_t n = std::min<size_t>(text.size(), size - 1);
        std::memcpy(buffer, text.data(), n);
        buffer[n] = '\0';
    }
    return int32_t(text.size());
}

// Off, the call log keeps nothing and the calls format nothing for it.
std::atomic<bool> gCallLogOn{true};
// A separately started program's call log also goes to this file, when set.
std::string gLogFilePath;

// One line of the call log; the lock is held.
__attribute__((format(printf, 1, 2))) void Log(const char* format, ...)
{
    // Checked again here because some callers format their line directly in this call. Relaxed
    // order is enough, as the flag guards no other data.
    if (!gCallLogOn.load(std::memory_order_relaxed))
        return;
    char text[1536];
    va_list arguments;
    va_start(arguments, format);
    // Cut at 1535 characters plus the zero; a longer line is shortened without notice.
    std::vsnprintf(text, sizeof text, format, arguments);
    va_end(arguments);
    std::vector<std::string>& log = Simulation().log;
    // Dropping half at once keeps the cost of moving the remaining lines rare: at 200000 lines the
    // oldest 100000 go, and the next drop comes 100000 lines later. Line indexes a caller
    // remembered shift when this happens.
    if (log.size() >= kLogLimit)
        log.erase(log.begin(), log.begin() + kLogLimit / 2);
    // Each line starts with the time in microseconds, then a blank and the call with its result.
    log.push_back(std::to_string(Now()) + " " + text);
    // Opened in append mode and closed for each line, so what was logged is in the file even if
    // the program ends abruptly. A file that cannot be opened is passed over and the line stays in
    // memory.
    if (!gLogFilePath.empty())
        if (std::FILE* file = std::fopen(gLogFilePath.c_str(), "a"))
        {
            std::fprintf(file, "%s\n", log.back().c_str());
            std::fclose(file);
        }
}

// Logs and passes the result through, so that a call can log and return in one statement. The
// callers give it their own __func__ as the name.
int32_t Logged(int32_t result, const char* call, const std::string& arguments)
{
    Log("%s(%s) = %d", call, arguments.c_str(), int(result));
    return result;
}

// As Logged, for calls that return a handle. The log says just "handle" or "null", since an
// address would differ from run to run.
template <class Handle> Handle* LoggedHandle(Handle* handle, const char* call, const std::string& arguments)
{
    Log("%s(%s) = %s", call, arguments.c_str(), handle != nullptr ? "handle" : "null");
    return handle;
}

// Formats the arguments of a call for its log line, cut at 399 characters. The exported calls
// build it at their start, before a wait can let the lock go and the handle be closed by another
// thread.
std::string Arguments(const char* format, ...) __attribute__((format(printf, 1, 2)));
std::string Arguments(const char* format, ...)
{
    if (!gCallLogOn.load(std::memory_order_relaxed))
        return std::string();
    char text[400];
    va_list arguments;
    va_start(arguments, format);
    std::vsnprintf(text, sizeof text, format, arguments);
    va_end(arguments);
    return text;
}
}

// Several handles may be open at a time; each call gives a new one. Null comes back only when
// MERNIOSim_SetInitFails asked for it.
MERNIO_EXPORT MERNIO_LIBRARY_HANDLE MERNIO_Init(void)
{
    std::lock_guard<std::mutex> lock(gMutex);
    const std::string arguments = "";
    if (Simulation().initFails)
        return LoggedHandle<MERNIOLibrary>(nullptr, __func__, arguments);
    MERNIOLibrary* library = new MERNIOLibrary{kLibraryMagic};
    Simulation().handles.insert(library);
    return LoggedHandle(library, __func__, arguments);
}

MERNIO_EXPORT int32_t MERNIO_Uninit(MERNIO_LIBRARY_HANDLE library)
{
    std::lock_guard<std::mutex> lock(gMutex);
    const std::string arguments = Arguments("%p", static_cast<void*>(library));
    if (!IsOpenHandle(library))
        return Logged(MERNIO_ERROR_BAD_HANDLE, __func__, arguments);
    // Taken out of the set before the delete, so a second MERNIO_Uninit of the same pointer finds
    // nothing and answers MERNIO_ERROR_BAD_HANDLE.
    Simulation().handles.erase(library);
    library->magic = 0;
    delete library;
    return Logged(MERNIO_SUCCESS, __func__, arguments);
}

MERNIO_EXPORT int32_t MERNIO_GetDLLVersion(MERNIO_LIBRARY_HANDLE library, uint16_t* major, uint16_t* minor)
{
    std::lock_guard<std::mutex> lock(gMutex);
    const std::string arguments = Arguments("%p", static_cast<void*>(library));
    if (!IsOpenHandle(library))
        return Logged(MERNIO_ERROR_BAD_HANDLE, __func__, arguments);
    if (major == nullptr || minor == nullptr)
        return Logged(MERNIO_ERROR_BAD_ARGUMENT, __func__, arguments);
    const SimulatedLibrary& simulation = Simulation();
    // A scripted failure is answered before the outputs are written, so the caller's major and
    // minor keep their values.
    if (simulation.versionResult != MERNIO_SUCCESS)
        return Logged(simulation.versionResult, __func__, arguments);
    *major = simulation.major;
    *minor = simulation.minor;
    return Logged(MERNIO_SUCCESS, __func__, arguments);
}

MERNIO_EXPORT int32_t MERNIO_Diags_SetDebugTraceThreshold(MERNIO_LIBRARY_HANDLE library, int32_t threshold)
{
    std::lock_guard<std::mutex> lock(gMutex);
    const std::string arguments = Arguments("%p, %d", static_cast<void*>(library), int(threshold));
    if (!IsOpenHandle(library))
        return Logged(MERNIO_ERROR_BAD_HANDLE, __func__, arguments);
    Simulation().traceThreshold = threshold;
    ++Simulation().thresholdCalls;
    return Logged(MERNIO_SUCCESS, __func__, arguments);
}

// Registrations are keyed by the function pointer alone. Registering a function again replaces its
// user data instead of adding a second entry, so one notice calls a function once; the library
// handle is checked but not remembered.
MERNIO_EXPORT int32_t MERNIO_RegisterCallbackForDeviceListNotifications(
    MERNIO_LIBRARY_HANDLE library, MERNIO_DEVICE_LIST_NOTIFICATION_CALLBACK callback, void* userData)
{
    std::lock_guard<std::mutex> lock(gMutex);
    const std::string arguments = Arguments("%p, callback", static_cast<void*>(library));
    if (!IsOpenHandle(library))
        return Logged(MERNIO_ERROR_BAD_HANDLE, __func__, arguments);
    SimulatedLibrary& simulation = Simulation();
    if (callback == nullptr || simulation.registerFails)
        return Logged(MERNIO_ERROR_BAD_ARGUMENT, __func__, arguments);
    for (auto& entry : simulation.callbacks)
        if (entry.first == callback)
        {
            entry.second = userData;
            return Logged(MERNIO_SUCCESS, __func__, arguments);
        }
    simulation.callbacks.emplace_back(callback, userData);
    return Logged(MERNIO_SUCCESS, __func__, arguments);
}

// Finds the entry by function, whatever user data it was given. A function that is not registered,
// or was removed already, gives MERNIO_ERROR_BAD_ARGUMENT.
MERNIO_EXPORT int32_t MERNIO_DeregisterCallbackForDeviceListNotifications(
    MERNIO_LIBRARY_HANDLE library, MERNIO_DEVICE_LIST_NOTIFICATION_CALLBACK callback)
{
    std::lock_guard<std::mutex> lock(gMutex);
    const std::string arguments = Arguments("%p, callback", static_cast<void*>(library));
    if (!IsOpenHandle(library))
        return Logged(MERNIO_ERROR_BAD_HANDLE, __func__, arguments);
    auto& callbacks = Simulation().callbacks;
    for (auto it = callbacks.begin(); it != callbacks.end(); ++it)
        if (it->first == callback)
        {
            callbacks.erase(it);
            return Logged(MERNIO_SUCCESS, __func__, arguments);
        }
    return Logged(MERNIO_ERROR_BAD_ARGUMENT, __func__, arguments);
}

// Declared here because MERNIOSim_Reset needs it and the device file's state is defined further
// down.
void ResetDeviceFile();

// Puts the simulation back to its starting state without taking anything from callers. Library
// handles, snapshots and device handles stay registered and still have to be closed, and the
// search signature keeps counting, so a signature from before a reset does not come back.
MERNIO_EXPORT void MERNIOSim_Reset(void)
{
    // Before gMutex is taken, because it locks gFileMutex and the order is file mutex first.
    // Inside the lock it could deadlock with a device file load on another thread.
    ResetDeviceFile();
    std::lock_guard<std::mutex> lock(gMutex);
    SimulatedLibrary& simulation = Simulation();
    simulation.major = 1;
    simulation.minor = 0;
    simulation.versionResult = MERNIO_SUCCESS;
    simulation.initFails = false;
    simulation.traceThreshold = kDefaultTraceThreshold;
    simulation.thresholdCalls = 0;
    simulation.registerFails = false;
    simulation.callbacks.clear();
    simulation.searchFails = false;
    simulation.plugged.clear();
    simulation.searched.clear();
    simulation.handhelds.clear();
    // The handles still belong to their callers, so they are marked and not deleted. Later calls
    // on them answer MERNIO_ERROR_DEVICE_GONE until they are closed.
    for (MERNIODevice* device : simulation.devices)
        device->gone = true;
    simulation.log.clear();
    gCallLogOn = true;
}

// Sets what MERNIO_GetDLLVersion reports. A result other than MERNIO_SUCCESS is returned in place
// of the version.
MERNIO_EXPORT void MERNIOSim_SetDLLVersion(uint16_t major, uint16_t minor, int32_t result)
{
    std::lock_guard<std::mutex> lock(gMutex);
    Simulation().major = major;
    Simulation().minor = minor;
    Simulation().versionResult = result;
}

MERNIO_EXPORT void MERNIOSim_SetInitFails(int fails)
{
    std::lock_guard<std::mutex> lock(gMutex);
    Simulation().initFails = fails != 0;
}

MERNIO_EXPORT int32_t MERNIOSim_GetOpenLibraryCount(void)
{
    std::lock_guard<std::mutex> lock(gMutex);
    return int32_t(Simulation().handles.size());
}

MERNIO_EXPORT int32_t MERNIOSim_GetDebugTraceThreshold(void)
{
    std::lock_guard<std::mutex> lock(gMutex);
    return Simulation().traceThreshold;
}

MERNIO_EXPORT int32_t MERNIOSim_GetDebugTraceThresholdCallCount(void)
{
    std::lock_guard<std::mutex> lock(gMutex);
    return Simulation().thresholdCalls;
}

MERNIO_EXPORT void MERNIOSim_SetRegisterCallbackFails(int fails)
{
    std::lock_guard<std::mutex> lock(gMutex);
    Simulation().registerFails = fails != 0;
}

MERNIO_EXPORT int32_t MERNIOSim_GetRegisteredCallbackCount(void)
{
    std::lock_guard<std::mutex> lock(gMutex);
    return int32_t(Simulation().callbacks.size());
}

// Calls the registered functions in the order of registration on the calling thread, and returns
// how many were called. It passes the notice on as given and changes neither the device list nor a
// handheld.
MERNIO_EXPORT int32_t MERNIOSim_NotifyDeviceListChange(int32_t notification, const char* deviceName)
{
    // Called outside the lock, so that a callback may call the library.
    std::vector<std::pair<MERNIO_DEVICE_LIST_NOTIFICATION_CALLBACK, void*>> callbacks;
    {
        std::lock_guard<std::mutex> lock(gMutex);
        // A callback that registers or deregisters changes the library's list while this copy is
        // being walked. A function removed during the round may therefore still be called once in
        // it.
        callbacks = Simulation().callbacks;
    }
    for (const auto& entry : callbacks)
        entry.first(notification, deviceName, entry.second);
    return int32_t(callbacks.size());
}

// Refreshes the stored list of one kind from the plugged devices; the names are then read through
// MERNIO_OpenDeviceListSnapshot. With handheld "A" plugged, a search for the file-transfer kind
// stores "A FTL" and one for the handheld kind stores "A".
MERNIO_EXPORT int32_t MERNIO_SearchForDevices(MERNIO_LIBRARY_HANDLE library, uint32_t deviceKind, int32_t bus,
                                              void* parameters, uint32_t* signature)
{
    const std::string arguments = Arguments("%p, %u, %d", static_cast<void*>(library), unsigned(deviceKind), int(bus));
    (void)bus;
    (void)parameters;
    std::lock_guard<std::mutex> lock(gMutex);
    if (!IsOpenHandle(library))
        return Logged(MERNIO_ERROR_BAD_HANDLE, __func__, arguments);
    SimulatedLibrary& simulation = Simulation();
    // The index operator creates the kind's list when it is missing, and it is emptied before the
    // failure check. After a failed search a snapshot therefore opens with 0 names instead of the
    // previous ones.
    std::vector<std::string>& found = simulation.searched[deviceKind];
    found.clear();
    if (simulation.searchFails)
        return Logged(MERNIO_ERROR_BAD_ARGUMENT, __func__, arguments);
    for (const auto& device : simulation.plugged)
        if (device.first == deviceKind)
            found.push_back(device.second);
    ++simulation.lastSignature;
    if (signature != nullptr)
        *signature = simulation.lastSignature;
    return Logged(MERNIO_SUCCESS, __func__, arguments);
}

// Copies what the last search of this kind found, without searching itself. Null comes back for a
// bad library handle, a null count, or a kind not searched since the last reset; count is then not
// written.
MERNIO_EXPORT MERNIO_DEVICE_LIST_HANDLE MERNIO_OpenDeviceListSnapshot(MERNIO_LIBRARY_HANDLE library,
                                                                      uint32_t deviceKind, int32_t* count,
                                                                      uint32_t* signature)
{
    std::lock_guard<std::mutex> lock(gMutex);
    const std::string arguments = Arguments("%p, %u", static_cast<void*>(library), unsigned(deviceKind));
    if (!IsOpenHandle(library) || count == nullptr)
        return LoggedHandle<MERNIODeviceListSnapshot>(nullptr, __func__, arguments);
    SimulatedLibrary& simulation = Simulation();
    auto found = simulation.searched.find(deviceKind);
    if (found == simulation.searched.end())
        return LoggedHandle<MERNIODeviceListSnapshot>(nullptr, __func__, arguments);
    MERNIODeviceListSnapshot* snapshot = new MERNIODeviceListSnapshot{found->second};
    simulation.snapshots.insert(snapshot);
    *count = int32_t(snapshot->names.size());
    // The signature of the latest successful search of any kind, which need not be the one that
    // filled this list.
    if (signature != nullptr)
        *signature = simulation.lastSignature;
    return LoggedHandle(snapshot, __func__, arguments);
}

MERNIO_EXPORT int32_t MERNIO_DeviceListSnapshot_GetNthEntry(MERNIO_DEVICE_LIST_HANDLE snapshot, int32_t index,
                                                            char* buffer, uint32_t bufferSize, uint32_t* statusMask)
{
    std::lock_guard<std::mutex> lock(gMutex);
    const std::string arguments = Arguments("%p, %d, %u", static_cast<void*>(snapshot), int(index), unsigned(bufferSize));
    if (snapshot == nullptr || Simulation().snapshots.count(snapshot) == 0)
        return Logged(MERNIO_ERROR_BAD_HANDLE, __func__, arguments);
    // The sign is checked before the cast, since a negative index would turn into a huge size_t.
    if (buffer == nullptr || index < 0 || size_t(index) >= snapshot->names.size())
        return Logged(MERNIO_ERROR_BAD_ARGUMENT, __func__, arguments);
    const std::string& name = snapshot->names[size_t(index)];
    // A name is given whole or not at all: "A FTL" has 5 characters and needs a buffer of 6. A
    // smaller one gets an error and stays unwritten.
    if (name.size() + 1 > bufferSize)
        return Logged(MERNIO_ERROR_BAD_ARGUMENT, __func__, arguments);
    std::memcpy(buffer, name.c_str(), name.size() + 1);
    if (statusMask != nullptr)
        *statusMask = 0;
    return Logged(MERNIO_SUCCESS, __func__, arguments);
}

MERNIO_EXPORT int32_t MERNIO_CloseDeviceListSnapshot(MERNIO_DEVICE_LIST_HANDLE snapshot)
{
    std::lock_guard<std::mutex> lock(gMutex);
    const std::string arguments = Arguments("%p", static_cast<void*>(snapshot));
    // Erasing doubles as the check that the snapshot is open, so a second close is refused before
    // the delete is reached.
    if (snapshot == nullptr || Simulation().snapshots.erase(snapshot) == 0)
        return Logged(MERNIO_ERROR_BAD_HANDLE, __func__, arguments);
    delete snapshot;
    return Logged(MERNIO_SUCCESS, __func__, arguments);
}

// Adds a bare name to the device list; a pair already listed is left as it is and also answers 0.
// It creates no simulated handheld, sends no notice, and shows up in snapshots only after the next
// search.
MERNIO_EXPORT int32_t MERNIOSim_PlugDevice(uint32_t deviceKind, const char* name)
{
    if (name == nullptr)
        return -1;
    std::lock_guard<std::mutex> lock(gMutex);
    auto& plugged = Simulation().plugged;
    const std::pair<uint32_t, std::string> device(deviceKind, name);
    if (std::find(plugged.begin(), plugged.end(), device) == plugged.end())
        plugged.push_back(device);
    return 0;
}

// Takes the name off the device list only. A simulated handheld of that name stays, and so do its
// open handles; MERNIOSim_UnplugHandheld removes those too.
MERNIO_EXPORT int32_t MERNIOSim_UnplugDevice(uint32_t deviceKind, const char* name)
{
    if (name == nullptr)
        return -1;
    std::lock_guard<std::mutex> lock(gMutex);
    auto& plugged = Simulation().plugged;
    auto found = std::find(plugged.begin(), plugged.end(), std::pair<uint32_t, std::string>(deviceKind, name));
    if (found == plugged.end())
        return -1;
    plugged.erase(found);
    return 0;
}

MERNIO_EXPORT void MERNIOSim_SetSearchFails(int fails)
{
    std::lock_guard<std::mutex> lock(gMutex);
    Simulation().searchFails = fails != 0;
}

MERNIO_EXPORT int32_t MERNIOSim_GetOpenSnapshotCount(void)
{
    std::lock_guard<std::mutex> lock(gMutex);
    return int32_t(Simulation().snapshots.size());
}

MERNIO_EXPORT int32_t MERNIOSim_GetOpenDeviceCount(void)
{
    std::lock_guard<std::mutex> lock(gMutex);
    return int32_t(Simulation().devices.size());
}

// ---- The simulated handhelds behind device handles.

namespace
{

// The lock must be held, and the pointer is good only until it is let go: an unplugging or a reset
// on another thread deletes the entry. After a wait, look it up again.
HandheldEntry* FindHandheld(const char* name)
{
    if (name == nullptr)
        return nullptr;
    auto found = Simulation().handhelds.find(name);
    return found == Simulation().handhelds.end() ? nullptr : found->second.get();
}

// The name for a log line, or "?" for a pointer that is not an open handle. The text belongs to
// the handle, so copy it before the lock is let go or the handle is deleted.
const char* NameOf(MERNIO_DEVICE_HANDLE device)
{
    return device != nullptr && Simulation().devices.count(device) != 0 ? device->name.c_str() : "?";
}

// The handle's error, or 0 when it is a live handle (of the handheld itself
// when asked).
int32_t Check(MERNIO_DEVICE_HANDLE device, bool handheldOnly)
{
    // The set is asked before the magic is read, so a closed handle is not looked into. The errors
    // go from the handle to the device to the call: not open, then unplugged, then a file-transfer
    // handle where only the handheld itself will do.
    if (device == nullptr || Simulation().devices.count(device) == 0 || device->magic != kDeviceMagic)
        return MERNIO_ERROR_BAD_HANDLE;
    if (device->gone || FindHandheld(device->name.c_str()) == nullptr)
        return MERNIO_ERROR_DEVICE_GONE;
    if (handheldOnly && device->kind != MERNIO_OPEN_HANDHELD)
        return MERNIO_ERROR_BAD_ARGUMENT;
    return MERNIO_SUCCESS;
}

// Waits in 1 ms sleeps, the lock let go meanwhile, until ready() holds or
// the time-out passed on the clock; false then.
template <class Ready> bool WaitUntil(std::unique_lock<std::mutex>& lock, uint32_t timeoutMs, Ready ready)
{
    const int64_t start = Now();
    while (!ready())
    {
        // The time-out is in milliseconds and the clock in microseconds; the cast to 64 bits comes
        // before the product, which could overflow 32 bits from about 4295 s on.
        if (Now() - start >= int64_t(timeoutMs) * 1000)
            return false;
        lock.unlock();
        Sleep(1);
        lock.lock();
    }
    return true;
}

// A silent handheld's answer: the time-out waited, the lock let go.
int32_t WaitSilently(std::unique_lock<std::mutex>& lock, uint32_t timeoutMs)
{
    lock.unlock();
    // Sleep takes a signed count. Without the limit a time-out of 4294967295 would turn into -1
    // and return at once instead of waiting.
    Sleep(int32_t(std::min<uint32_t>(timeoutMs, INT32_MAX)));
    lock.lock();
    return MERNIO_ERROR_TIMEOUT;
}

// Deletes the simulated handheld, marks its open handles and takes both its names off the device
// list. The lock is held. The handles stay in the set, because their callers still have to close
// them.
void Unplug(const std::string& name)
{
    SimulatedLibrary& simulation = Simulation();
    simulation.handhelds.erase(name);
    for (MERNIODevice* device : simulation.devices)
        if (device->name == name)
            device->gone = true;
    auto& plugged = simulation.plugged;
    plugged.erase(std::remove_if(plugged.begin(), plugged.end(),
                                 [&](const std::pair<uint32_t, std::string>& d) {
                                     // Both kinds are matched together with their own form of the
                                     // name: for "A" the handheld entry "A" and the file-transfer
                                     // entry "A FTL" go. The same text listed under another kind
                                     // stays.
                                     return (d.first == MERNIO_DEVICE_KIND_HANDHELD && d.second == name) ||
                                            (d.first == MERNIO_DEVICE_KIND_FTL && d.second == name + kChildSuffix);
                                 }),
                  plugged.end());
}

// Creates the simulated handheld with its default settings and lists it twice, as itself and as
// its file-transfer child. False, with nothing changed, when the name is taken; the lock is held.
bool Plug(const std::string& name)
{
    SimulatedLibrary& simulation = Simulation();
    if (simulation.handhelds.count(name) != 0)
        return false;
    simulation.handhelds[name] = std::make_unique<HandheldEntry>();
    for (const auto& device : {std::make_pair(uint32_t(MERNIO_DEVICE_KIND_HANDHELD), name),
                               std::make_pair(uint32_t(MERNIO_DEVICE_KIND_FTL), name + kChildSuffix)})
        if (std::find(simulation.plugged.begin(), simulation.plugged.end(), device) == simulation.plugged.end())
            simulation.plugged.push_back(device);
    return true;
}
}

// Null for either puts the real one back. The two are stored one after the other, so a call on
// another thread may see the new clock with the old sleep; set them before such calls start.
MERNIO_EXPORT void MERNIOSim_SetTimeHooks(MERNIOSIM_CLOCK_HOOK clock, MERNIOSIM_SLEEP_HOOK sleep)
{
    gClockHook = clock;
    gSleepHook = sleep;
}

MERNIO_EXPORT int64_t MERNIOSim_GetClockMicroseconds(void) { return Now(); }

// Neither this nor the unplugging calls the registered callbacks. Send the notice with
// MERNIOSim_NotifyDeviceListChange where one is wanted; loading a device file does so by itself.
MERNIO_EXPORT int32_t MERNIOSim_PlugHandheld(const char* name)
{
    if (name == nullptr)
        return -1;
    std::lock_guard<std::mutex> lock(gMutex);
    return Plug(name) ? 0 : -1;
}

MERNIO_EXPORT int32_t MERNIOSim_UnplugHandheld(const char* name)
{
    std::lock_guard<std::mutex> lock(gMutex);
    if (FindHandheld(name) == nullptr)
        return -1;
    Unplug(name);
    return 0;
}

namespace
{
// Runs the change on the named handheld under the lock; -1 without it.
template <class Change> int32_t WithHandheld(const char* name, Change change)
{
    std::lock_guard<std::mutex> lock(gMutex);
    HandheldEntry* entry = FindHandheld(name);
    if (entry == nullptr)
        return -1;
    // Brought up to the present before the change runs, so that the time already passed is
    // accounted for under the old settings and the new ones count from now on.
    entry->handheld.Advance(Now());
    return change(*entry);
}

// A failing result (negative) a call answers from now on, 0 none; -1 for a
// positive one.
int32_t SetFailingResult(const char* name, int32_t result, int32_t HandheldEntry::*fault)
{
    return WithHandheld(name, [&](HandheldEntry& e) {
        if (result > 0)
            return -1;
        e.*fault = result;
        return 0;
    });
}
}

MERNIO_EXPORT int32_t MERNIOSim_SetFirmware(const char* name, uint8_t byte1, uint8_t byte2)
{
    return WithHandheld(name, [&](HandheldEntry& e) {
        e.handheld.firmware[0] = byte1;
        e.handheld.firmware[1] = byte2;
        return 0;
    });
}

MERNIO_EXPORT int32_t MERNIOSim_SetRemoteCollectionActive(const char* name, int active)
{
    return WithHandheld(name, [&](HandheldEntry& e) {
        e.handheld.remoteCollection = active != 0;
        return 0;
    });
}

MERNIO_EXPORT int32_t MERNIOSim_SetBuiltInSensor(const char* name, int on)
{
    return WithHandheld(name, [&](HandheldEntry& e) {
        e.handheld.SetBuiltInOn(on != 0);
        return 0;
    });
}

// An unknown channel or a kind outside the range gives -1 and changes nothing.
MERNIO_EXPORT int32_t MERNIOSim_SetChannel(const char* name, int32_t channel, int32_t autoID, int32_t kind)
{
    return WithHandheld(name, [&](HandheldEntry& e) {
        if (!e.handheld.ValidChannel(channel) || kind < MERNIOSIM_ANALOG || kind > MERNIOSIM_GATE)
            return -1;
        // The built-in channel keeps its own sensor number; only its kind is set. The caller still
        // gets 0.
        if (channel != SimulatedHandheld::kBuiltInChannel)
            e.handheld.At(channel).autoID = autoID;
        e.handheld.At(channel).kind = kind;
        return 0;
    });
}

MERNIO_EXPORT int32_t MERNIOSim_SetChannelSignal(const char* name, int32_t channel, int32_t shape,
                                                 const double* values, int32_t count)
{
    return WithHandheld(name, [&](HandheldEntry& e) {
        if (!e.handheld.ValidChannel(channel) || count < 0 || (count > 0 && values == nullptr))
            return -1;
        std::vector<double> numbers(values, values + count);
        // The numbers are checked against the shape before either is stored, so a refused call
        // leaves the former signal whole.
        if (!SimulatedSignalFits(shape, numbers))
            return -1;
        e.handheld.At(channel).signal.kind = shape;
        e.handheld.At(channel).signal.values = numbers;
        return 0;
    });
}

MERNIO_EXPORT int32_t MERNIOSim_SetTick(const char* name, double seconds)
{
    return WithHandheld(name, [&](HandheldEntry& e) {
        // Written as "not greater" so that NaN is refused too, since every comparison with NaN is
        // false. The check for a finite number then catches infinity.
        if (!(seconds > 0.0) || !std::isfinite(seconds))
            return -1;
        e.handheld.tickSeconds = seconds;
        return 0;
    });
}

MERNIO_EXPORT int32_t MERNIOSim_SetMinimumPeriod(const char* name, double seconds)
{
    return WithHandheld(name, [&](HandheldEntry& e) {
        // The same form turns NaN away. The minimum may equal the maximum but not pass it; periods
        // already set on the channels are not touched.
        if (!(seconds > 0.0) || !(seconds <= e.handheld.maximumPeriod))
            return -1;
        e.handheld.minimumPeriod = seconds;
        return 0;
    });
}

MERNIO_EXPORT int32_t MERNIOSim_SetBufferCapacity(const char* name, uint32_t values)
{
    return WithHandheld(name, [&](HandheldEntry& e) {
        if (values == 0)
            return -1;
        e.handheld.capacity = values;
        return 0;
    });
}

MERNIO_EXPORT int32_t MERNIOSim_GetChannelRange(const char* name, int32_t channel)
{
    return WithHandheld(name, [&](HandheldEntry& e) {
        return e.handheld.ValidChannel(channel) ? int32_t(e.handheld.At(channel).range) : -1;
    });
}

MERNIO_EXPORT int32_t MERNIOSim_GetSamplingMode(const char* name, int32_t channel)
{
    return WithHandheld(name, [&](HandheldEntry& e) {
        return e.handheld.ValidChannel(channel) ? int32_t(e.handheld.At(channel).samplingMode) : -1;
    });
}

MERNIO_EXPORT int32_t MERNIOSim_GetChannelMask(const char* name)
{
    return WithHandheld(name, [&](HandheldEntry& e) { return int32_t(e.handheld.mask); });
}

MERNIO_EXPORT int32_t MERNIOSim_IsMeasuring(const char* name)
{
    return WithHandheld(name, [&](HandheldEntry& e) { return e.handheld.started ? 1 : 0; });
}

// Takes the lock itself because WithHandheld returns 32 bits and this count has 64. The handheld
// is advanced first, so values dropped up to this moment are counted.
MERNIO_EXPORT int64_t MERNIOSim_GetDroppedCount(const char* name, int32_t channel)
{
    std::lock_guard<std::mutex> lock(gMutex);
    HandheldEntry* entry = FindHandheld(name);
    if (entry == nullptr || !entry->handheld.ValidChannel(channel))
        return -1;
    entry->handheld.Advance(Now());
    return int64_t(entry->handheld.At(channel).dropped);
}

// Reads a number kept from the last stop, so the handheld is not advanced here.
MERNIO_EXPORT int64_t MERNIOSim_GetStoppedRunCount(const char* name, int32_t channel)
{
    std::lock_guard<std::mutex> lock(gMutex);
    HandheldEntry* entry = FindHandheld(name);
    if (entry == nullptr || !entry->handheld.ValidChannel(channel))
        return -1;
    return int64_t(entry->handheld.At(channel).measuredAtStop);
}

// Command -1 sets a fault for every command that has none of its own. Result 0 lifts all faults of
// the handheld, not just that of the named command.
MERNIO_EXPORT int32_t MERNIOSim_SetCommandFault(const char* name, int32_t command, int32_t result)
{
    return WithHandheld(name, [&](HandheldEntry& e) {
        if (result == 0)
            e.commandFaults.clear();
        else
            e.commandFaults[command] = result;
        return 0;
    });
}

// Returns the full length even when the buffer is smaller, so a null buffer asks for the size. -1
// means the command has not reached this handheld; 0 means it came without parameters. Commands
// sent to a silent handheld are not recorded, those answered by a fault are.
MERNIO_EXPORT int32_t MERNIOSim_GetLastCommandParameters(const char* name, int32_t command, uint8_t* buffer,
                                                         uint32_t size)
{
    return WithHandheld(name, [&](HandheldEntry& e) {
        auto found = e.lastParameters.find(command);
        if (found == e.lastParameters.end())
            return -1;
        if (buffer != nullptr)
            std::memcpy(buffer, found->second.data(), std::min<size_t>(size, found->second.size()));
        return int32_t(found->second.size());
    });
}

// A reply of 10 bytes with length 4 keeps its first 4; with length 12 it gets two zero bytes at
// the end. Length 0 is a setting of its own, an empty reply, and -1 takes the setting away.
MERNIO_EXPORT int32_t MERNIOSim_SetReplyLength(const char* name, int32_t command, int32_t length)
{
    return WithHandheld(name, [&](HandheldEntry& e) {
        if (command < 0 || command > 255 || length < -1 || length > 65536)
            return -1;
        if (length == -1)
            e.replyLengths.erase(command);
        else
            e.replyLengths[command] = length;
        return 0;
    });
}

MERNIO_EXPORT int32_t MERNIOSim_SetMotionPairValues(const char* name, int32_t channel, int32_t first, int32_t second)
{
    return WithHandheld(name, [&](HandheldEntry& e) {
        // The two values are set together or both given as -1: (3, 5) and (-1, -1) are taken, (3,
        // -1) is refused.
        if (!e.handheld.ValidChannel(channel) || channel == SimulatedHandheld::kBuiltInChannel ||
            (first == -1) != (second == -1))
            return -1;
        e.handheld.At(channel).pairValues[0] = first;
        e.handheld.At(channel).pairValues[1] = second;
        return 0;
    });
}

// Reads then return this many values fewer than they could. The values held back stay in the
// buffer for the next read.
MERNIO_EXPORT int32_t MERNIOSim_SetShortRead(const char* name, uint32_t by)
{
    return WithHandheld(name, [&](HandheldEntry& e) {
        e.shortRead = by;
        return 0;
    });
}

MERNIO_EXPORT int32_t MERNIOSim_SetShortReadChannel(const char* name, int32_t channel)
{
    return WithHandheld(name, [&](HandheldEntry& e) {
        if (channel != -1 && !e.handheld.ValidChannel(channel))
            return -1;
        e.shortReadChannel = channel;
        return 0;
    });
}

MERNIO_EXPORT int32_t MERNIOSim_SetZeroStampEvent(const char* name, int32_t channel, int64_t event)
{
    return WithHandheld(name, [&](HandheldEntry& e) {
        if (!e.handheld.ValidChannel(channel) || event < -1)
            return -1;
        e.handheld.At(channel).zeroStampEvent = event;
        return 0;
    });
}

// Replaces the channel's whole list; a count of 0 empties it.
MERNIO_EXPORT int32_t MERNIOSim_SetRawValues(const char* name, int32_t channel, const int32_t* values, int32_t count)
{
    return WithHandheld(name, [&](HandheldEntry& e) {
        if (!e.handheld.ValidChannel(channel) || count < 0 || (count > 0 && values == nullptr))
            return -1;
        e.handheld.At(channel).rawValues.assign(values, values + count);
        return 0;
    });
}

MERNIO_EXPORT int32_t MERNIOSim_SetStartReplyWithheld(const char* name, int withheld)
{
    return WithHandheld(name, [&](HandheldEntry& e) {
        e.startReplyWithheld = withheld != 0;
        return 0;
    });
}

MERNIO_EXPORT int32_t MERNIOSim_SetCountFault(const char* name, int32_t count)
{
    return SetFailingResult(name, count, &HandheldEntry::countFault);
}

MERNIO_EXPORT int32_t MERNIOSim_SetReadFault(const char* name, int32_t result)
{
    return SetFailingResult(name, result, &HandheldEntry::readFault);
}

MERNIO_EXPORT int32_t MERNIOSim_SetCountDelay(const char* name, int32_t milliseconds)
{
    return WithHandheld(name, [&](HandheldEntry& e) {
        if (milliseconds < 0)
            return -1;
        e.countDelayMs = milliseconds;
        return 0;
    });
}

MERNIO_EXPORT int32_t MERNIOSim_SetSilent(const char* name, int silent)
{
    return WithHandheld(name, [&](HandheldEntry& e) {
        e.silent = silent != 0;
        return 0;
    });
}

// Heldms -1 refuses every acquire and 0 frees the handheld. With 500 it counts as held elsewhere
// for 500 ms: an acquire with a time-out of 100 times out, one with 1000 gets it after about half
// a second.
MERNIO_EXPORT int32_t MERNIOSim_SetOwnership(const char* name, int32_t heldMs)
{
    return WithHandheld(name, [&](HandheldEntry& e) {
        if (heldMs < -1)
            return -1;
        e.ownership = heldMs < 0 ? -1 : heldMs == 0 ? 0 : 1;
        e.heldUntil = Now() + int64_t(std::max(heldMs, 0)) * 1000;
        return 0;
    });
}

// A failing close still frees the handle; only the answer changes.
MERNIO_EXPORT int32_t MERNIOSim_SetCloseFails(const char* name, int fails)
{
    return WithHandheld(name, [&](HandheldEntry& e) {
        e.closeFails = fails != 0;
        return 0;
    });
}

MERNIO_EXPORT int32_t MERNIOSim_SetHandheldPath(const char* name, const char* value)
{
    return WithHandheld(name, [&](HandheldEntry& e) {
        if (value == nullptr)
            return -1;
        e.handheld.Advance(Now());
        e.shell.SetPath(value);
        return 0;
    });
}

MERNIO_EXPORT int32_t MERNIOSim_SetHandheldEnvironment(const char* name, const char* lines)
{
    return WithHandheld(name, [&](HandheldEntry& e) {
        if (lines == nullptr)
            return -1;
        // The new lines replace the whole environment; blank lines are dropped, so an empty text
        // clears it.
        std::vector<std::string> environment;
        std::istringstream text(lines);
        std::string line;
        while (std::getline(text, line))
            if (!line.empty())
                environment.push_back(line);
        e.shell.environment = environment;
        return 0;
    });
}

MERNIO_EXPORT int32_t MERNIOSim_SetBattery(const char* name, double percent, int charging)
{
    return WithHandheld(name, [&](HandheldEntry& e) {
        if (!std::isfinite(percent))
            return -1;
        e.shell.batteryPercent = percent;
        e.shell.batteryCharging = charging != 0;
        return 0;
    });
}

MERNIO_EXPORT int32_t MERNIOSim_SetBatteryOutput(const char* name, int32_t question, const char* text)
{
    return WithHandheld(name, [&](HandheldEntry& e) {
        if (question != MERNIOSIM_BATTERY_PERCENT && question != MERNIOSIM_BATTERY_CHARGE)
            return -1;
        // Null and "" differ: null goes back to the output the simulation makes itself, while ""
        // scripts an empty output. The separate flag keeps the two apart, as both store an empty
        // string.
        const bool scripted = text != nullptr;
        const std::string output = scripted ? text : "";
        if (question == MERNIOSIM_BATTERY_PERCENT)
        {
            e.shell.batteryPercentScripted = scripted;
            e.shell.batteryPercentOutput = output;
        }
        else
        {
            e.shell.batteryChargeScripted = scripted;
            e.shell.batteryChargeOutput = output;
        }
        return 0;
    });
}

// Scripts what a program answers when it is run by this path, replacing an earlier script for it.
// The path must start at the root, and the output is taken by its length, so it may hold zero
// bytes.
MERNIO_EXPORT int32_t MERNIOSim_SetProgram(const char* name, const char* path, const void* output, uint32_t length,
                                           uint8_t exitStatus)
{
    return WithHandheld(name, [&](HandheldEntry& e) {
        if (path == nullptr || path[0] != '/' || (output == nullptr && length > 0))
            return -1;
        const char* bytes = static_cast<const char*>(output);
        e.shell.programs[path] = SimulatedHandheldShell::Scripted{std::string(bytes, bytes + length), exitStatus};
        return 0;
    });
}

MERNIO_EXPORT int32_t MERNIOSim_RemoveProgram(const char* name, const char* path)
{
    return WithHandheld(name, [&](HandheldEntry& e) {
        return path != nullptr && e.shell.programs.erase(path) != 0 ? 0 : -1;
    });
}

MERNIO_EXPORT int32_t MERNIOSim_SetOutputCountFault(const char* name, int64_t count)
{
    return WithHandheld(name, [&](HandheldEntry& e) {
        if (count < -1 || count > int64_t(UINT32_MAX))
            return -1;
        e.shell.outputCountFault = count;
        return 0;
    });
}

// Queues an answer for the next sending of this command; several are given out in the order
// queued. A command answered this way is not carried out by the simulated handheld, though its
// parameters are recorded.
MERNIO_EXPORT int32_t MERNIOSim_QueueReply(const char* name, int32_t command, int32_t result, const void* bytes,
                                           uint32_t length)
{
    return WithHandheld(name, [&](HandheldEntry& e) {
        if (command < 0 || command > 255 || (bytes == nullptr && length > 0) || length > 65536)
            return -1;
        const uint8_t* b = static_cast<const uint8_t*>(bytes);
        e.queuedReplies[command].emplace_back(result, std::vector<uint8_t>(b, b + length));
        return 0;
    });
}

MERNIO_EXPORT int32_t MERNIOSim_ClearQueuedReplies(const char* name)
{
    return WithHandheld(name, [&](HandheldEntry& e) {
        e.queuedReplies.clear();
        return 0;
    });
}

MERNIO_EXPORT int32_t MERNIOSim_GetShellRunCount(const char* name)
{
    return WithHandheld(name, [&](HandheldEntry& e) { return int32_t(e.shell.runs.size()); });
}

// Returns the word's full length, or -1 when the run or the word does not exist; the text itself
// may be cut to the buffer.
MERNIO_EXPORT int32_t MERNIOSim_GetShellRunWord(const char* name, int32_t run, int32_t word, char* buffer,
                                                uint32_t size)
{
    return WithHandheld(name, [&](HandheldEntry& e) {
        const auto& runs = e.shell.runs;
        if (run < 0 || size_t(run) >= runs.size() || word < 0 || size_t(word) >= runs[size_t(run)].size())
            return -1;
        const std::string& text = runs[size_t(run)][size_t(word)];
        return CopyText(text, buffer, size);
    });
}

MERNIO_EXPORT int32_t MERNIOSim_GetShellRunArguments(const char* name, int32_t run, char* buffer, uint32_t size)
{
    return WithHandheld(name, [&](HandheldEntry& e) {
        const auto& texts = e.shell.argumentTexts;
        if (run < 0 || size_t(run) >= texts.size())
            return -1;
        return CopyText(texts[size_t(run)], buffer, size);
    });
}

namespace
{
// Turns a null path into an empty one, as a std::string must not be built from null.
std::string PathText(const char* path) { return path != nullptr ? path : ""; }
}

MERNIO_EXPORT int32_t MERNIOSim_AddHandheldFolder(const char* name, const char* path)
{
    return WithHandheld(name, [&](HandheldEntry& e) { return path != nullptr && e.handheld.files.AddFolder(path) ? 0 : -1; });
}

MERNIO_EXPORT int32_t MERNIOSim_AddHandheldFile(const char* name, const char* path, const uint8_t* bytes,
                                                uint32_t length)
{
    return WithHandheld(name, [&](HandheldEntry& e) {
        if (path == nullptr || (length > 0 && bytes == nullptr))
            return -1;
        const std::vector<uint8_t> content = length > 0 ? std::vector<uint8_t>(bytes, bytes + length) : std::vector<uint8_t>();
        return e.handheld.files.AddFile(path, content) ? 0 : -1;
    });
}

MERNIO_EXPORT int32_t MERNIOSim_SetHandheldEntryFlags(const char* name, const char* path, uint8_t flags)
{
    return WithHandheld(name, [&](HandheldEntry& e) { return e.handheld.files.SetFlags(PathText(path), flags) ? 0 : -1; });
}

MERNIO_EXPORT int32_t MERNIOSim_GetHandheldEntryFlags(const char* name, const char* path)
{
    return WithHandheld(name, [&](HandheldEntry& e) { return e.handheld.files.Flags(PathText(path)); });
}

// Returns the file's whole size and copies as much as fits. -1 means there is no content for the
// path, which tells it apart from an empty file, answered with 0.
MERNIO_EXPORT int32_t MERNIOSim_GetHandheldFile(const char* name, const char* path, uint8_t* buffer, uint32_t size)
{
    return WithHandheld(name, [&](HandheldEntry& e) {
        const std::vector<uint8_t>* content = e.handheld.files.Content(PathText(path));
        if (content == nullptr)
            return -1;
        if (buffer != nullptr && !content->empty())
            std::memcpy(buffer, content->data(), std::min<size_t>(size, content->size()));
        return int32_t(content->size());
    });
}

MERNIO_EXPORT int32_t MERNIOSim_RemoveHandheldEntry(const char* name, const char* path)
{
    return WithHandheld(name, [&](HandheldEntry& e) { return e.handheld.files.Remove(PathText(path)) ? 0 : -1; });
}

MERNIO_EXPORT int32_t MERNIOSim_IsHandheldFileOpen(const char* name)
{
    return WithHandheld(name, [&](HandheldEntry& e) { return e.handheld.files.IsFileOpen() ? 1 : 0; });
}

MERNIO_EXPORT int32_t MERNIOSim_SetFileFault(const char* name, int32_t fault)
{
    return WithHandheld(name, [&](HandheldEntry& e) {
        // Checked against the first and last fault before the cast, so that the enumeration gets
        // no number outside its range.
        if (fault < MERNIOSIM_FILE_FAULT_NONE || fault > MERNIOSIM_FILE_FAULT_ENDLESS_LISTING)
            return -1;
        e.handheld.files.fault = SimulatedHandheldFiles::Fault(fault);
        return 0;
    });
}

MERNIO_EXPORT int32_t MERNIOSim_GetFileLogCount(const char* name)
{
    return WithHandheld(name, [&](HandheldEntry& e) { return int32_t(e.handheld.files.log.size()); });
}

MERNIO_EXPORT int32_t MERNIOSim_GetFileLogLine(const char* name, int32_t index, char* buffer, uint32_t size)
{
    return WithHandheld(name, [&](HandheldEntry& e) {
        const std::vector<std::string>& log = e.handheld.files.log;
        if (index < 0 || size_t(index) >= log.size())
            return -1;
        const std::string& line = log[size_t(index)];
        return CopyText(line, buffer, size);
    });
}

MERNIO_EXPORT int32_t MERNIOSim_ClearFileLog(const char* name)
{
    return WithHandheld(name, [&](HandheldEntry& e) {
        e.handheld.files.log.clear();
        return 0;
    });
}

MERNIO_EXPORT int32_t MERNIOSim_GetCallLogCount(void)
{
    std::lock_guard<std::mutex> lock(gMutex);
    return int32_t(Simulation().log.size());
}

MERNIO_EXPORT int32_t MERNIOSim_GetCallLogLine(int32_t index, char* buffer, uint32_t size)
{
    std::lock_guard<std::mutex> lock(gMutex);
    const auto& log = Simulation().log;
    if (index < 0 || size_t(index) >= log.size())
        return -1;
    const std::string& line = log[size_t(index)];
    return CopyText(line, buffer, size);
}

// Needs no lock, as the flag is atomic. Lines already kept stay readable; clearing them is a
// separate call.
MERNIO_EXPORT void MERNIOSim_SetCallLog(int on) { gCallLogOn = on != 0; }

MERNIO_EXPORT void MERNIOSim_ClearCallLog(void)
{
    std::lock_guard<std::mutex> lock(gMutex);
    Simulation().log.clear();
}

MERNIO_EXPORT void MERNIOSim_ClearCallLogLines(int32_t count)
{
    std::lock_guard<std::mutex> lock(gMutex);
    auto& log = Simulation().log;
    // The count is held between 0 and the log's size: 5 of 3 lines clears the 3, and a negative
    // count clears none.
    log.erase(log.begin(), log.begin() + std::ptrdiff_t(std::clamp<int64_t>(count, 0, int64_t(log.size()))));
}

// Opens nothing: it hands out a handheld handle that is already open, so closing it invalidates it
// for its first holder too. For "A FTL" it looks for an open handle of "A" and answers
// MERNIO_ERROR_REFUSED when the handheld is plugged but has none.
MERNIO_EXPORT int32_t MERNIO_GetParentDeviceHandleFromChildName(const char* childName, MERNIO_DEVICE_HANDLE* parent)
{
    std::lock_guard<std::mutex> lock(gMutex);
    const std::string arguments = Arguments("\"%s\"", childName != nullptr ? childName : "(null)");
    if (childName == nullptr || parent == nullptr)
        return Logged(MERNIO_ERROR_BAD_ARGUMENT, __func__, arguments);
    const std::string child = childName;
    const size_t suffix = std::strlen(kChildSuffix);
    // A name that is no longer than the suffix has no handheld in it, and the length test also
    // keeps the subtraction from wrapping round.
    if (child.size() <= suffix || child.compare(child.size() - suffix, suffix, kChildSuffix) != 0 ||
        FindHandheld(child.substr(0, child.size() - suffix).c_str()) == nullptr)
        return Logged(MERNIO_ERROR_BAD_ARGUMENT, __func__, arguments);
    const std::string name = child.substr(0, child.size() - suffix);
    for (MERNIODevice* device : Simulation().devices)
        if (device->name == name && device->kind == MERNIO_OPEN_HANDHELD && !device->gone)
        {
            *parent = device;
            return Logged(MERNIO_SUCCESS, __func__, arguments);
        }
    return Logged(MERNIO_ERROR_REFUSED, __func__, arguments);
}

// Returns null for every failure: a bad library handle, an unknown kind, a name that does not fit
// the kind, or no simulated handheld of that name. Several handles to one handheld may be open at
// once and share its state.
MERNIO_EXPORT MERNIO_DEVICE_HANDLE MERNIO_Device_Open(MERNIO_LIBRARY_HANDLE library, const char* name, int32_t openKind)
{
    std::lock_guard<std::mutex> lock(gMutex);
    const std::string arguments = Arguments("\"%s\", %d", name != nullptr ? name : "(null)", int(openKind));
    MERNIODevice* device = nullptr;
    if (IsOpenHandle(library) && name != nullptr && (openKind == MERNIO_OPEN_HANDHELD || openKind == MERNIO_OPEN_FTL))
    {
        std::string handheld = name;
        const size_t suffix = std::strlen(kChildSuffix);
        bool fits = openKind == MERNIO_OPEN_HANDHELD;
        if (!fits && handheld.size() > suffix &&
            handheld.compare(handheld.size() - suffix, suffix, kChildSuffix) == 0)
        {
            // The file-transfer kind is opened by the child's name, so "A FTL" becomes "A" and a
            // plain "A" is refused. The handheld kind takes its name whole.
            handheld.resize(handheld.size() - suffix);
            fits = true;
        }
        if (fits && FindHandheld(handheld.c_str()) != nullptr)
        {
            device = new MERNIODevice{kDeviceMagic, handheld, openKind};
            Simulation().devices.insert(device);
        }
    }
    Log("%s(%s) = %s", __func__, arguments.c_str(), device != nullptr ? "handle" : "null");
    return device;
}

// Any open handle is freed, whatever the result: for an unplugged handheld the call answers
// MERNIO_ERROR_DEVICE_GONE and for a scripted failure MERNIO_ERROR_REFUSED, but the pointer is
// dead after each. Only a pointer that is not open is left alone.
MERNIO_EXPORT int32_t MERNIO_Device_Close(MERNIO_DEVICE_HANDLE device)
{
    std::lock_guard<std::mutex> lock(gMutex);
    // A std::string of its own, because the handle's name is deleted before the log line is
    // written.
    const std::string arguments = NameOf(device);
    if (device == nullptr || Simulation().devices.count(device) == 0)
        return Logged(MERNIO_ERROR_BAD_HANDLE, __func__, arguments);
    int32_t result = Check(device, false);
    // A gone handle must not reach a handheld that was plugged in later under the same name.
    HandheldEntry* entry = device->gone ? nullptr : FindHandheld(device->name.c_str());
    if (entry != nullptr)
    {
        if (entry->owner == device)
            entry->owner = nullptr;
        if (entry->closeFails)
            result = MERNIO_ERROR_REFUSED;
    }
    Simulation().devices.erase(device);
    device->magic = 0;
    delete device;
    return Logged(result, __func__, arguments);
}

MERNIO_EXPORT int32_t MERNIO_Device_IsRemoteCollectionActive(MERNIO_DEVICE_HANDLE device, uint8_t* flag,
                                                             uint32_t timeoutMs)
{
    std::unique_lock<std::mutex> lock(gMutex);
    const std::string arguments = Arguments("%s, %u", NameOf(device), unsigned(timeoutMs));
    int32_t result = Check(device, true);
    if (result == MERNIO_SUCCESS && flag == nullptr)
        result = MERNIO_ERROR_BAD_ARGUMENT;
    // Waiting silently ends in MERNIO_ERROR_TIMEOUT, so the flag is not written after a wait.
    if (result == MERNIO_SUCCESS && FindHandheld(device->name.c_str())->silent)
        result = WaitSilently(lock, timeoutMs);
    if (result == MERNIO_SUCCESS && Check(device, true) == MERNIO_SUCCESS)
        *flag = FindHandheld(device->name.c_str())->handheld.remoteCollection ? 1 : 0;
    return Logged(result, __func__, arguments);
}

// Waits for a handheld held elsewhere to come free, then makes this handle its owner. An owner
// that asks again gets it again; a handheld owned by another handle is refused at once, without
// waiting.
MERNIO_EXPORT int32_t MERNIO_Device_AcquireExclusiveOwnership(MERNIO_DEVICE_HANDLE device, uint32_t timeoutMs)
{
    std::unique_lock<std::mutex> lock(gMutex);
    const std::string arguments = Arguments("%s, %u", NameOf(device), unsigned(timeoutMs));
    int32_t result = Check(device, true);
    if (result == MERNIO_SUCCESS)
    {
        HandheldEntry* entry = FindHandheld(device->name.c_str());
        if (entry->ownership < 0 || (entry->owner != nullptr && entry->owner != device))
            result = MERNIO_ERROR_REFUSED;
        else if (!WaitUntil(lock, timeoutMs, [&] {
                     // Looked up on every round, since the handheld may be unplugged or the handle
                     // closed during a sleep. Either ends the wait as ready, and the Check that
                     // follows finds the real error instead of a time-out.
                     HandheldEntry* now = Check(device, true) == MERNIO_SUCCESS ? FindHandheld(device->name.c_str())
                                                                                  : nullptr;
                     return now == nullptr || now->ownership == 0 || Now() >= now->heldUntil;
                 }))
            result = MERNIO_ERROR_TIMEOUT;
        else if ((result = Check(device, true)) == MERNIO_SUCCESS)
        {
            // The earlier pointer may be dead after the wait, so the entry is fetched again before
            // it is written.
            entry = FindHandheld(device->name.c_str());
            entry->ownership = 0;
            entry->owner = device;
        }
    }
    return Logged(result, __func__, arguments);
}

// A lock per handle that the same thread may take repeatedly. It only holds back other callers of
// this function; commands and reads on the handle do not look at it.
MERNIO_EXPORT int32_t MERNIO_Device_Lock(MERNIO_DEVICE_HANDLE device, uint32_t timeoutMs)
{
    std::unique_lock<std::mutex> lock(gMutex);
    const std::string arguments = Arguments("%s, %u", NameOf(device), unsigned(timeoutMs));
    int32_t result = Check(device, false);
    const std::thread::id self = std::this_thread::get_id();
    if (result == MERNIO_SUCCESS &&
        !WaitUntil(lock, timeoutMs, [&] {
            // Check comes first so that the handle's fields are not read once it was closed during
            // a sleep.
            return Check(device, false) != MERNIO_SUCCESS || device->lockDepth == 0 || device->lockOwner == self;
        }))
        result = MERNIO_ERROR_TIMEOUT;
    // The wait also ends when the handle went bad, so its state is checked once more before the
    // lock is granted.
    if (result == MERNIO_SUCCESS)
        result = Check(device, false);
    if (result == MERNIO_SUCCESS)
    {
        device->lockOwner = self;
        ++device->lockDepth;
    }
    return Logged(result, __func__, arguments);
}

MERNIO_EXPORT int32_t MERNIO_Device_Unlock(MERNIO_DEVICE_HANDLE device)
{
    std::lock_guard<std::mutex> lock(gMutex);
    const std::string arguments = NameOf(device);
    int32_t result = Check(device, false);
    // Only the owning thread may unlock; another thread, or one unlock too many, is refused and
    // changes nothing.
    if (result == MERNIO_SUCCESS && (device->lockDepth == 0 || device->lockOwner != std::this_thread::get_id()))
        result = MERNIO_ERROR_REFUSED;
    // The decrement happens only on success. After two locks the first unlock leaves depth 1 and
    // the owner in place; the second frees the handle for other threads.
    if (result == MERNIO_SUCCESS && --device->lockDepth == 0)
        device->lockOwner = std::thread::id();
    return Logged(result, __func__, arguments);
}

namespace
{
// A command on the handheld; the lock is held and the handle checked.
int32_t RunCommand(std::unique_lock<std::mutex>& lock, MERNIO_DEVICE_HANDLE device, uint8_t command,
                   const void* parameter, uint32_t length, std::vector<uint8_t>* reply, uint32_t timeoutMs)
{
    HandheldEntry* entry = FindHandheld(device->name.c_str());
    // Before anything is recorded: a silent handheld notes no parameters and uses up no queued
    // reply.
    if (entry->silent)
        return WaitSilently(lock, timeoutMs);
    const uint8_t* bytes = static_cast<const uint8_t*>(parameter);
    // Into the bytes kept before, so that a block a call allocates nothing.
    std::vector<uint8_t>& last = entry->lastParameters[int32_t(command)];
    // Recorded ahead of the faults and queued replies, so a test can see what was sent even when
    // the command itself is not carried out.
    if (bytes != nullptr)
        last.assign(bytes, bytes + length);
    else
        last.clear();
    // The command's own fault wins over the one set for all. With -1 set to one result and command
    // 24 to another, 24 answers its own.
    for (int32_t key : {int32_t(command), -1})
    {
        auto fault = entry->commandFaults.find(key);
        if (fault != entry->commandFaults.end())
            return fault->second;
    }
    auto queued = entry->queuedReplies.find(int32_t(command));
    if (queued != entry->queuedReplies.end() && !queued->second.empty())
    {
        const std::pair<int32_t, std::vector<uint8_t>> next = queued->second.front();
        // Taken off before the result is known to the caller, so a queued failure is also used up.
        // Its bytes go out as queued; the scripted reply length does not apply to them.
        queued->second.pop_front();
        *reply = next.second;
        Log("queued reply of %u: %zu bytes = %d", unsigned(command), next.second.size(), int(next.first));
        return next.first;
    }
    // The command runner belongs to the file-transfer handle and is asked before the file system;
    // on a handheld handle the same number goes to the handheld.
    if (device->kind == MERNIO_OPEN_FTL && SimulatedHandheldShell::IsShellCommand(command))
    {
        std::string line;
        const bool done = entry->shell.Command(command, bytes, length, reply, &line);
        // Logged before the refusal is returned, so a failing run leaves its line too.
        if (!line.empty())
            Log("shell %s", line.c_str());
        if (!done)
            return MERNIO_ERROR_REFUSED;
        auto cut = entry->replyLengths.find(int32_t(command));
        if (cut != entry->replyLengths.end())
            reply->resize(size_t(cut->second), 0);
        return MERNIO_SUCCESS;
    }
    // What neither the command runner nor the file system takes is refused on a file-transfer
    // handle, and does not fall through to the handheld's own commands.
    if (device->kind == MERNIO_OPEN_FTL && SimulatedHandheldFiles::TakesCommand(command))
    {
        if (!entry->handheld.files.Command(command, bytes, length, reply))
            return MERNIO_ERROR_REFUSED;
    }
    else if (device->kind != MERNIO_OPEN_HANDHELD)
        return MERNIO_ERROR_REFUSED;
    else if (!entry->handheld.Command(command, bytes, length, reply, Now()))
        return MERNIO_ERROR_REFUSED;
    auto cut = entry->replyLengths.find(int32_t(command));
    if (cut != entry->replyLengths.end())
        reply->resize(size_t(cut->second), 0);
    return MERNIO_SUCCESS;
}
}

// capacity is the buffer's size going in and the reply's length coming out. Without a reply buffer
// or a capacity the command still runs and its answer is dropped.
MERNIO_EXPORT int32_t MERNIO_Device_SendCmdAndGetResponse(MERNIO_DEVICE_HANDLE device, uint8_t command,
                                                          const void* parameter, uint32_t length, void* reply,
                                                          uint32_t* capacity, uint32_t timeoutMs)
{
    std::unique_lock<std::mutex> lock(gMutex);
    const uint32_t room = capacity != nullptr ? *capacity : 0;
    const std::string arguments = Arguments("%s, %u, %u bytes, %s, %u, %u", NameOf(device), unsigned(command),
                                            unsigned(length), reply != nullptr ? "reply" : "null", unsigned(room),
                                            unsigned(timeoutMs));
    int32_t result = Check(device, false);
    std::vector<uint8_t> answer;
    if (result == MERNIO_SUCCESS)
        result = RunCommand(lock, device, command, parameter, length, &answer, timeoutMs);
    if (result == MERNIO_SUCCESS && reply != nullptr && capacity != nullptr)
    {
        // With room for 4 and an answer of 10 bytes nothing is copied, the result is
        // MERNIO_ERROR_TOO_SMALL and *capacity becomes 10. The command has run all the same, so
        // asking again runs it a second time.
        if (answer.size() > room)
            result = MERNIO_ERROR_TOO_SMALL;
        else if (!answer.empty())
            std::memcpy(reply, answer.data(), answer.size());
        *capacity = uint32_t(answer.size());
    }
    return Logged(result, __func__, arguments);
}

// Sends without taking the reply, which is dropped except for the start command on a handheld
// handle. A fault or a refusal queues nothing.
MERNIO_EXPORT int32_t MERNIO_Device_SendCmd(MERNIO_DEVICE_HANDLE device, uint8_t command, const void* parameter,
                                            uint32_t length, uint32_t timeoutMs)
{
    std::unique_lock<std::mutex> lock(gMutex);
    const std::string arguments =
        Arguments("%s, %u, %u bytes, %u", NameOf(device), unsigned(command), unsigned(length), unsigned(timeoutMs));
    int32_t result = Check(device, false);
    std::vector<uint8_t> answer;
    if (result == MERNIO_SUCCESS)
        result = RunCommand(lock, device, command, parameter, length, &answer, timeoutMs);
    if (result == MERNIO_SUCCESS && command == kStartCommand && device->kind == MERNIO_OPEN_HANDHELD)
    {
        // Found for certain: a success means the lock was not let go since Check.
        HandheldEntry* entry = FindHandheld(device->name.c_str());
        if (!entry->startReplyWithheld)
            entry->responses.emplace_back(command, answer);
    }
    return Logged(result, __func__, arguments);
}

// Gives out the oldest reply put aside by MERNIO_Device_SendCmd. The queue belongs to the
// handheld, so another handle to the same handheld can take it too.
MERNIO_EXPORT int32_t MERNIO_Device_GetNextResponse(MERNIO_DEVICE_HANDLE device, void* reply, uint32_t* capacity,
                                                    uint8_t* command, int32_t* status, uint32_t timeoutMs)
{
    std::unique_lock<std::mutex> lock(gMutex);
    const std::string arguments = Arguments("%s, %u", NameOf(device), unsigned(timeoutMs));
    int32_t result = Check(device, false);
    HandheldEntry* entry = result == MERNIO_SUCCESS ? FindHandheld(device->name.c_str()) : nullptr;
    if (entry != nullptr && !entry->silent && !entry->responses.empty())
    {
        const std::pair<uint8_t, std::vector<uint8_t>> next = entry->responses.front();
        entry->responses.pop_front();
        if (command != nullptr)
            *command = next.first;
        if (status != nullptr)
            *status = 0;
        if (capacity != nullptr)
        {
            // With a capacity but no buffer the reply is used up and reported as 0 bytes.
            if (reply == nullptr)
                *capacity = 0;
            else if (next.second.size() > *capacity)
                result = MERNIO_ERROR_TOO_SMALL;
            else
            {
                if (!next.second.empty())
                    std::memcpy(reply, next.second.data(), next.second.size());
                *capacity = uint32_t(next.second.size());
            }
        }
    }
    else if (result == MERNIO_SUCCESS)
    {
        if (capacity != nullptr)
            *capacity = 0;
        // Nothing to give: the whole time-out is waited and MERNIO_ERROR_TIMEOUT returned. The
        // queue is not looked at again during the wait, so a reply put aside meanwhile is for the
        // next call.
        result = WaitSilently(lock, timeoutMs);
    }
    return Logged(result, __func__, arguments);
}

MERNIO_EXPORT int32_t MERNIO_Device_ClearIO(MERNIO_DEVICE_HANDLE device, int32_t channel)
{
    std::lock_guard<std::mutex> lock(gMutex);
    const std::string arguments = Arguments("%s, %d", NameOf(device), int(channel));
    int32_t result = Check(device, true);
    if (result == MERNIO_SUCCESS)
    {
        SimulatedHandheld& handheld = FindHandheld(device->name.c_str())->handheld;
        if (channel != -1 && !handheld.ValidChannel(channel))
            result = MERNIO_ERROR_BAD_ARGUMENT;
        else
        {
            // Brought up to now first, so that what was due before the call is already there when
            // the channel, or with -1 the handheld, is cleared.
            handheld.Advance(Now());
            handheld.Clear(channel);
        }
    }
    return Logged(result, __func__, arguments);
}

namespace
{
// The checked handheld of a measurement call and channel, brought up to now;
// null with the error out.
HandheldEntry* MeasuringHandheld(MERNIO_DEVICE_HANDLE device, int32_t channel, int32_t* error)
{
    *error = Check(device, true);
    if (*error != MERNIO_SUCCESS)
        return nullptr;
    HandheldEntry* entry = FindHandheld(device->name.c_str());
    if (!entry->handheld.ValidChannel(channel))
    {
        *error = MERNIO_ERROR_BAD_ARGUMENT;
        return nullptr;
    }
    // This step is skipped while silent, so a measurement call on a silent handheld brings in no
    // new values.
    if (!entry->silent)
        entry->handheld.Advance(Now());
    return entry;
}
}

// Returns a count, or a negative error, in the same number. A scripted fault wins over silence,
// and a silent handheld reports 0.
MERNIO_EXPORT int32_t MERNIO_Device_GetNumMeasurementsAvailable(MERNIO_DEVICE_HANDLE device, int32_t channel)
{
    std::unique_lock<std::mutex> lock(gMutex);
    const std::string arguments = Arguments("%s, %d", NameOf(device), int(channel));
    int32_t result = 0;
    int32_t delayMs = 0;
    HandheldEntry* entry = MeasuringHandheld(device, channel, &result);
    if (entry != nullptr)
    {
        result = entry->countFault < 0 ? entry->countFault
                 : entry->silent       ? 0
                                       : int32_t(entry->handheld.At(channel).buffer.size());
        delayMs = entry->countDelayMs;
    }
    // The count taken on the call comes back late, the lock let go meanwhile.
    if (delayMs > 0)
    {
        // With 7 values buffered and a delay of 50 ms the caller gets 7 after 50 ms, even if more
        // arrived in between. The entry is not used after this point, as it may be gone by then.
        lock.unlock();
        Sleep(delayMs);
        lock.lock();
    }
    return Logged(result, __func__, arguments);
}

// Takes the oldest values out of the channel's buffer and returns how many, or a negative error.
// Time stamps are optional; a null for them still removes the stamps with their values.
MERNIO_EXPORT int32_t MERNIO_Device_ReadRawMeasurements(MERNIO_DEVICE_HANDLE device, int32_t channel, int32_t* values,
                                                        int64_t* timeStamps, uint32_t count)
{
    std::lock_guard<std::mutex> lock(gMutex);
    const std::string arguments = Arguments("%s, %d, %s, %s, %u", NameOf(device), int(channel),
                                            values != nullptr ? "values" : "null",
                                            timeStamps != nullptr ? "stamps" : "null", unsigned(count));
    int32_t result = 0;
    HandheldEntry* entry = MeasuringHandheld(device, channel, &result);
    if (entry != nullptr && values == nullptr && count > 0)
    {
        entry = nullptr;
        result = MERNIO_ERROR_BAD_ARGUMENT;
    }
    if (entry != nullptr && entry->readFault < 0)
    {
        result = entry->readFault;
        entry = nullptr;
    }
    if (entry != nullptr)
    {
        auto& buffer = entry->handheld.At(channel).buffer;
        size_t n = entry->silent ? 0 : std::min<size_t>(count, buffer.size());
        // The shortfall is limited to n, as n is unsigned and would wrap. Asked for 10 with 8
        // buffered and a short read of 3, the call gives 5 and leaves 3; with a short read of 20
        // it gives 0.
        if (entry->shortReadChannel == -1 || entry->shortReadChannel == channel)
            n -= std::min<size_t>(n, entry->shortRead);
        for (size_t i = 0; i < n; ++i)
        {
            values[i] = buffer.front().first;
            if (timeStamps != nullptr)
                timeStamps[i] = buffer.front().second;
            buffer.pop_front();
        }
        result = int32_t(n);
    }
    return Logged(result, __func__, arguments);
}

// Reads the newest value without taking anything from the buffer, so it does not disturb
// MERNIO_Device_ReadRawMeasurements. On a silent handheld it is the last value known before.
MERNIO_EXPORT int32_t MERNIO_Device_GetLatestRawMeasurement(MERNIO_DEVICE_HANDLE device, int32_t channel)
{
    std::lock_guard<std::mutex> lock(gMutex);
    const std::string arguments = Arguments("%s, %d", NameOf(device), int(channel));
    int32_t result = 0;
    HandheldEntry* entry = MeasuringHandheld(device, channel, &result);
    if (entry != nullptr)
        result = entry->handheld.At(channel).latest;
    return Logged(result, __func__, arguments);
}

MERNIO_EXPORT double MERNIO_Device_ConvertToVoltage(MERNIO_DEVICE_HANDLE device, int32_t channel, int32_t rawValue,
                                                    int32_t operationType)
{
    // A pure conversion: only its log line needs the lock.
    const double volts = SimulatedHandheld::VoltsOfCounts(rawValue, operationType);
    // With the log off the call takes no lock, so converting many values does not wait for other
    // threads. The handle serves the log line only and need not be open.
    if (gCallLogOn.load(std::memory_order_relaxed))
    {
        std::lock_guard<std::mutex> lock(gMutex);
        Log("%s(%s, %d, %d, %d) = %g", __func__, NameOf(device), int(channel), int(rawValue), int(operationType),
            volts);
    }
    return volts;
}

MERNIO_EXPORT int32_t MERNIO_Device_GetMeasurementPeriod(MERNIO_DEVICE_HANDLE device, int32_t channel, double* seconds,
                                                         uint32_t timeoutMs)
{
    std::unique_lock<std::mutex> lock(gMutex);
    const std::string arguments = Arguments("%s, %d, %u", NameOf(device), int(channel), unsigned(timeoutMs));
    int32_t result = 0;
    HandheldEntry* entry = MeasuringHandheld(device, channel, &result);
    if (entry != nullptr && seconds == nullptr)
        result = MERNIO_ERROR_BAD_ARGUMENT;
    else if (entry != nullptr && entry->silent)
        result = WaitSilently(lock, timeoutMs);
    else if (entry != nullptr)
        *seconds = double(entry->handheld.At(channel).periodTicks) * entry->handheld.tickSeconds;
    return Logged(result, __func__, arguments);
}

// Stores the period as whole ticks, cut down: with a tick of 0.01 s, 0.025 s becomes 2 ticks and
// reads back as 0.02 s. Channel -1 sets all the channels from 1 to kChannels.
MERNIO_EXPORT int32_t MERNIO_Device_SetMeasurementPeriod(MERNIO_DEVICE_HANDLE device, int32_t channel, double seconds,
                                                         uint32_t timeoutMs)
{
    std::unique_lock<std::mutex> lock(gMutex);
    const std::string arguments = Arguments("%s, %d, %.9g, %u", NameOf(device), int(channel), seconds, unsigned(timeoutMs));
    int32_t result = 0;
    HandheldEntry* entry = MeasuringHandheld(device, channel == -1 ? 1 : channel, &result);
    if (entry != nullptr)
    {
        SimulatedHandheld& h = entry->handheld;
        // A little slack so that a whole number of ticks computed in
        // floating point is not cut one tick short.
        const double ticks = std::floor(seconds / h.tickSeconds * (1.0 + 1e-9));
        if (entry->silent)
            result = WaitSilently(lock, timeoutMs);
        else if (!std::isfinite(seconds) || ticks < 1.0 || ticks > 4294967295.0 ||
                 ticks * h.tickSeconds < h.minimumPeriod * (1.0 - 1e-9) || seconds > h.maximumPeriod)
            result = MERNIO_ERROR_BAD_ARGUMENT;
        else
            for (int c = 1; c <= SimulatedHandheld::kChannels; ++c)
                if (channel == -1 || channel == c)
                    h.At(c).periodTicks = uint32_t(ticks);
    }
    return Logged(result, __func__, arguments);
}

namespace
{
double HandheldNumber(MERNIO_DEVICE_HANDLE device, int32_t channel, const char* call,
                      double (*number)(const SimulatedHandheld&))
{
    std::lock_guard<std::mutex> lock(gMutex);
    int32_t error = 0;
    HandheldEntry* entry = MeasuringHandheld(device, channel == -1 ? 1 : channel, &error);
    const double value = entry != nullptr ? number(entry->handheld) : 0.0;
    Log("%s(%s, %d) = %g", call, NameOf(device), int(channel), value);
    return value;
}
}

MERNIO_EXPORT double MERNIO_Device_GetMinimumMeasurementPeriod(MERNIO_DEVICE_HANDLE device, int32_t channel)
{
    return HandheldNumber(device, channel, __func__, [](const SimulatedHandheld& h) { return h.minimumPeriod; });
}

MERNIO_EXPORT double MERNIO_Device_GetMaximumMeasurementPeriod(MERNIO_DEVICE_HANDLE device, int32_t channel)
{
    return HandheldNumber(device, channel, __func__, [](const SimulatedHandheld& h) { return h.maximumPeriod; });
}

MERNIO_EXPORT double MERNIO_Device_GetMeasurementTick(MERNIO_DEVICE_HANDLE device, int32_t channel)
{
    return HandheldNumber(device, channel, __func__, [](const SimulatedHandheld& h) { return h.tickSeconds; });
}

// ---- The device file of a separately started program.

namespace
{
struct FileChannel
{
    int32_t channel;
    int32_t autoID;
    int32_t kind;
    SimulatedSignal signal;
};

struct FileHandheld
{
    std::string name;
    std::string text;   // its lines as read, to notice a change
    int firmware[2] = {-1, -1};
    int remote = -1;
    int builtIn = -1;
    bool builtInSignal = false;
    SimulatedSignal builtInShape;
    std::vector<FileChannel> channels;
    // The command runner's lines, applied in order; the faults.
    // Folders (no content), files and flags of the file system, in order.
    struct Entry
    {
        enum What
        {
            kFolder,
            kFile,
            kFlags
        } what;
        std::string path;
        std::vector<uint8_t> content;
        uint8_t flags = 0;
    };
    std::vector<Entry> entries;
    int fileFault = -1;
    std::vector<std::string> shellLines;
    std::map<int32_t, int32_t> refused;
    int64_t outputCount = -1;
    int32_t countDelayMs = 0;
    bool silent = false;
};

struct DeviceFileState
{
    SimulationFile file;
    std::map<std::string, std::string> plugged;   // name to its lines, of the handhelds the file plugged in
    int32_t skipped = 0;
    int32_t count = -1;
};

std::mutex gFileMutex;   // taken before gMutex, never after
DeviceFileState& FileState()
{
    static DeviceFileState* state = new DeviceFileState;
    return *state;
}

int32_t ChannelOfWord(const std::string& word)
{
    static const std::map<std::string, int32_t> names = {{"CH1", 1}, {"CH2", 2},  {"CH3", 3},
                                                         {"CH4", 4}, {"DIG1", 5}, {"DIG2", 6}};
    auto found = names.find(word);
    if (found != names.end())
        return found->second;
    return word.size() == 1 && word[0] >= '1' && word[0] <= '6' ? word[0] - '0' : 0;
}

// The rest of the line, without the blanks around it.
std::string RestOfLine(std::istringstream& fields)
{
    std::string rest;
    std::getline(fields, rest);
    const size_t first = rest.find_first_not_of(" \t");
    if (first == std::string::npos)
        return std::string();
    return rest.substr(first, rest.find_last_not_of(" \t") - first + 1);
}

// The bytes of a content file: a name without "/" is taken beside the
// device file; "-" is an empty file.  False when it cannot be read.
bool ReadContentFile(const std::string& deviceFile, const std::string& name, std::vector<uint8_t>* bytes)
{
    bytes->clear();
    if (name == "-")
        return true;
    std::string path = name;
    const size_t slash = deviceFile.rfind('/');
    if (name.empty() || name[0] != '/')
        path = (slash == std::string::npos ? std::string() : deviceFile.substr(0, slash + 1)) + name;
    std::ifstream in(path, std::ios::binary);
    if (!in)
        return false;
    bytes->assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    return !in.bad();
}

std::vector<FileHandheld> ReadDeviceFile(const std::string& path, const std::string& content, int32_t* skipped)
{
    std::vector<FileHandheld> handhelds;
    *skipped = 0;
    auto complain = [&](int line, const char* reason) {
        std::fprintf(stderr, "Handheld simulation: %s line %d skipped: %s\n", path.c_str(), line, reason);
        ++*skipped;
    };
    ForEachSimulationLine(content, [&](int number, const std::string& line, const std::string& word,
                                       std::istringstream& fields) {
        if (word == "handheld")
        {
            std::string name;
            std::string extra;
            if (!(fields >> name) || (fields >> extra))
                return complain(number, "a handheld line is \"handheld NAME\"");
            for (const FileHandheld& h : handhelds)
                if (h.name == name)
                    return complain(number, "the handheld is named before");
            handhelds.push_back(FileHandheld{});
            handhelds.back().name = name;
            return;
        }
        if (handhelds.empty())
            return complain(number, "no handheld line before it");
        FileHandheld& h = handhelds.back();
        bool fits = false;
        if (word == "firmware")
        {
            std::vector<double> n;
            fits = ReadSimulationNumbers(fields, n) && n.size() == 2 &&
                   std::all_of(n.begin(), n.end(), [](double v) { return v == std::floor(v) && v >= 0 && v <= 255; });
            if (fits)
            {
                h.firmware[0] = int(n[0]);
                h.firmware[1] = int(n[1]);
            }
        }
        else if (word == "remote" || word == "builtin")
        {
            std::string state;
            fields >> state;
            fits = state == "on" || state == "off";
            SimulatedSignal signal;
            bool withSignal = false;
            if (fits && word == "builtin" && fields.rdbuf()->in_avail() > 0)
            {
                std::string rest;
                std::getline(fields, rest);
                if (rest.find_first_not_of(" \t") != std::string::npos)
                {
                    std::istringstream shape(rest);
                    fits = ReadSimulatedSignal(shape, &signal);
                    withSignal = true;
                }
            }
            if (fits && word == "remote")
                h.remote = state == "on";
            else if (fits)
            {
                h.builtIn = state == "on";
                h.builtInSignal = withSignal;
                if (withSignal)
                    h.builtInShape = signal;
            }
        }
        else if (word == "channel")
        {
            static const std::map<std::string, int32_t> kinds = {
                {"analog", MERNIOSIM_ANALOG}, {"motion", MERNIOSIM_MOTION},
                {"counter", MERNIOSIM_COUNTER}, {"gate", MERNIOSIM_GATE}};
            std::string channelWord;
            std::string kindWord;
            double autoID = -1;
            FileChannel c{};
            fields >> channelWord >> autoID >> kindWord;
            c.channel = ChannelOfWord(channelWord);
            auto kind = kinds.find(kindWord);
            fits = !fields.fail() && c.channel != 0 && autoID == std::floor(autoID) && autoID >= 0 &&
                   autoID <= 2147483647.0 && kind != kinds.end() && ReadSimulatedSignal(fields, &c.signal);
            if (fits)
            {
                c.autoID = int32_t(autoID);
                c.kind = kind->second;
                h.channels.push_back(c);
            }
        }
        else if (word == "folder" || word == "drive")
        {
            std::string where = RestOfLine(fields);
            if (word == "drive")
                where = where.find_first_of(" \t/") == std::string::npos && !where.empty()
                            ? SimulatedHandheldFiles::DrivePath(where)
                            : std::string();
            fits = !where.empty() && where[0] == '/';
            if (fits)
                h.entries.push_back({FileHandheld::Entry::kFolder, where, {}, 0});
        }
        else if (word == "file" || word == "logged")
        {
            std::string source;
            fields >> source;
            std::string where = word == "logged" ? SimulatedHandheldFiles::kRemoteDataFile : RestOfLine(fields);
            if (word == "logged" && !RestOfLine(fields).empty())
                where.clear();
            FileHandheld::Entry entry{FileHandheld::Entry::kFile, where, {}, 0};
            fits = !source.empty() && !where.empty() && where[0] == '/';
            if (fits && !ReadContentFile(path, source, &entry.content))
                return complain(number, "the content file cannot be read");
            if (fits)
                h.entries.push_back(entry);
        }
        else if (word == "flags")
        {
            std::string number;
            fields >> number;
            char* end = nullptr;
            const unsigned long flags = std::strtoul(number.c_str(), &end, 0);
            const std::string where = RestOfLine(fields);
            fits = !number.empty() && end != nullptr && *end == '\0' && flags <= 255 && !where.empty() && where[0] == '/';
            if (fits)
                h.entries.push_back({FileHandheld::Entry::kFlags, where, {}, uint8_t(flags)});
        }
        else if (word == "fault")
        {
            std::string kind;
            std::string extra;
            fields >> kind;
            double n = -1;
            if (kind == "refused" || kind == "output-count" || kind == "count-delay")
                fields >> n;
            fits = !fields.fail() && !(fields >> extra) && n == std::floor(n);
            if (kind == "refused" && fits && n >= 0 && n <= 255)
                h.refused[int32_t(n)] = MERNIO_ERROR_REFUSED;
            else if (kind == "output-count" && fits && n >= 0 && n <= 4294967295.0)
                h.outputCount = int64_t(n);
            else if (kind == "count-delay" && fits && n >= 0 && n <= 3600000)
                h.countDelayMs = int32_t(n);
            else if (kind == "silent" && fits)
                h.silent = true;
            else if (kind == "read-count" && fits)
                h.fileFault = MERNIOSIM_FILE_FAULT_READ_COUNT_OVER_4096;
            else if (kind == "read-over-reply" && fits)
                h.fileFault = MERNIOSIM_FILE_FAULT_READ_COUNT_OVER_REPLY;
            else if (kind == "endless-listing" && fits)
                h.fileFault = MERNIOSIM_FILE_FAULT_ENDLESS_LISTING;
            else
                fits = false;
        }
        else
        {
            SimulatedHandheldShell check;
            std::istringstream copy(fields.str());
            std::string skipWord;
            copy >> skipWord;
            if (!check.ReadSetting(word, copy, &fits))
                return complain(number, "unknown word");
            if (fits)
                h.shellLines.push_back(line);
        }
        if (!fits)
            return complain(number, "see the device file form");
        h.text += line + "\n";
    });
    return handhelds;
}

void Apply(const FileHandheld& file, HandheldEntry& entry)
{
    SimulatedHandheld& h = entry.handheld;
    if (file.firmware[0] >= 0)
    {
        h.firmware[0] = uint8_t(file.firmware[0]);
        h.firmware[1] = uint8_t(file.firmware[1]);
    }
    if (file.remote >= 0)
        h.remoteCollection = file.remote == 1;
    if (file.builtIn >= 0)
        h.SetBuiltInOn(file.builtIn == 1);
    if (file.builtInSignal)
        h.At(SimulatedHandheld::kBuiltInChannel).signal = file.builtInShape;
    for (const FileChannel& c : file.channels)
    {
        h.At(c.channel).autoID = c.autoID;
        h.At(c.channel).kind = c.kind;
        h.At(c.channel).signal = c.signal;
    }
    for (const FileHandheld::Entry& e : file.entries)
    {
        bool done = false;
        if (e.what == FileHandheld::Entry::kFolder)
            done = h.files.AddFolder(e.path);
        else if (e.what == FileHandheld::Entry::kFile)
            done = h.files.AddFile(e.path, e.content);
        else
            done = h.files.SetFlags(e.path, e.flags);
        if (!done)
            std::fprintf(stderr, "Handheld simulation: %s: the entry %s does not fit the handheld's files\n",
                         file.name.c_str(), e.path.c_str());
    }
    if (file.fileFault >= 0)
        h.files.fault = SimulatedHandheldFiles::Fault(file.fileFault);
    for (const std::string& line : file.shellLines)
    {
        std::istringstream fields(line);
        std::string word;
        bool fits = false;
        fields >> word;
        entry.shell.ReadSetting(word, fields, &fits);
    }
    for (const auto& fault : file.refused)
        entry.commandFaults[fault.first] = fault.second;
    entry.shell.outputCountFault = file.outputCount;
    entry.silent = entry.silent || file.silent;
    entry.countDelayMs = file.countDelayMs;
}
}

MERNIO_EXPORT int32_t MERNIOSim_LoadDeviceFile(const char* path)
{
    std::vector<std::pair<int32_t, std::string>> notices;
    int32_t result = -1;
    {
        std::lock_guard<std::mutex> fileLock(gFileMutex);
        DeviceFileState& state = FileState();
        const std::string name = path != nullptr ? path : "";
        if (!state.file.Refresh(name, false))
            return state.count;
        std::vector<FileHandheld> read;
        if (state.file.exists)
            read = ReadDeviceFile(name, state.file.content, &state.skipped);
        else
            state.skipped = 0;
        std::lock_guard<std::mutex> lock(gMutex);
        for (auto it = state.plugged.begin(); it != state.plugged.end();)
        {
            auto now = std::find_if(read.begin(), read.end(), [&](const FileHandheld& h) { return h.name == it->first; });
            if (now != read.end() && now->text == it->second)
            {
                ++it;
                continue;
            }
            if (FindHandheld(it->first.c_str()) != nullptr)
            {
                Unplug(it->first);
                notices.emplace_back(MERNIO_DEVICE_LEFT, it->first + kChildSuffix);
                notices.emplace_back(MERNIO_DEVICE_LEFT, it->first);
            }
            it = state.plugged.erase(it);
        }
        for (const FileHandheld& h : read)
        {
            if (state.plugged.count(h.name) != 0 || !Plug(h.name))
                continue;
            Apply(h, *FindHandheld(h.name.c_str()));
            state.plugged[h.name] = h.text;
            notices.emplace_back(MERNIO_DEVICE_ARRIVED, h.name);
            notices.emplace_back(MERNIO_DEVICE_ARRIVED, h.name + kChildSuffix);
        }
        state.count = state.file.exists ? int32_t(read.size()) : -1;
        result = state.count;
    }
    for (const auto& notice : notices)
        MERNIOSim_NotifyDeviceListChange(notice.first, notice.second.c_str());
    return result;
}

void ResetDeviceFile()
{
    std::lock_guard<std::mutex> fileLock(gFileMutex);
    FileState() = DeviceFileState{};
}

MERNIO_EXPORT int32_t MERNIOSim_GetDeviceFileSkippedLines(void)
{
    std::lock_guard<std::mutex> fileLock(gFileMutex);
    return FileState().skipped;
}

namespace
{
std::mutex gWatchMutex;
std::thread* gWatcher = nullptr;
std::atomic<bool> gWatchStop{false};
}

MERNIO_EXPORT int32_t MERNIOSim_StartDeviceFileFromEnvironment(void)
{
    const char* path = std::getenv("MERNIO_SIMULATION_DEVICES");
    if (path == nullptr || *path == '\0')
        return 0;
    if (const char* log = std::getenv("MERNIO_SIMULATION_LOG"))
    {
        std::lock_guard<std::mutex> lock(gMutex);
        gLogFilePath = log;
    }
    const std::string file = path;
    MERNIOSim_LoadDeviceFile(file.c_str());
    std::lock_guard<std::mutex> lock(gWatchMutex);
    if (gWatcher == nullptr)
    {
        gWatchStop = false;
        gWatcher = new std::thread([file] {
            while (!gWatchStop)
            {
                for (int i = 0; i < 10 && !gWatchStop; ++i)
                    Sleep(100);
                if (!gWatchStop)
                    MERNIOSim_LoadDeviceFile(file.c_str());
            }
        });
    }
    return 1;
}

MERNIO_EXPORT void MERNIOSim_StopDeviceFile(void)
{
    std::lock_guard<std::mutex> lock(gWatchMutex);
    if (gWatcher == nullptr)
        return;
    gWatchStop = true;
    gWatcher->join();
    delete gWatcher;
    gWatcher = nullptr;
}
