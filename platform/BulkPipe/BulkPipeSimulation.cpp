/*
 * Turns a device file of "box" lines and the set-up lines below them into simulated interface
 * boxes, and keeps the boxes in step with that file while the program runs. Opening the simulated
 * sysfs class folder is what triggers a new look: OpenDirectory calls Sync, which parses the file
 * into BoxSetup values, keeps, makes or unplugs boxes by node path, and rebuilds a temporary
 * folder tree with the entries of a device scan. A line that can't be read is reported on stderr
 * and skipped, and the rest of the file still counts. fSyncMutex guards the boxes, and
 * gFoldersMutex guards the process-wide list of temporary folders to remove at exit.
 */
#include "platform/BulkPipe/BulkPipeSimulation.h"

#include <stdlib.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <mutex>
#include <sstream>
#include <vector>

#include "core/devices/GUSBBulkPipeDevice.h"
#include "platform/shared/SimulatedSignal.h"

namespace
{
const char kVariable[] = "BULKPIPE_SIMULATION_DEVICES";
const char kNodePrefix[] = "/dev/tlxusb";

void Complain(const std::string& file, int line, const std::string& reason)
{
    std::fprintf(stderr, "Bulk-pipe simulation: %s line %d skipped: %s\n", file.c_str(), line, reason.c_str());
}

// The folders of live simulations, removed also when the process ends by
// exit() with the simulation still alive (it is never destroyed then: open
// devices may still use its driver).
std::mutex gFoldersMutex;
// Allocated once and never deleted, so the list still exists when the exit handler runs, whatever
// static objects are already gone. Callers hold gFoldersMutex.
std::vector<std::string>& FoldersToRemove()
{
    static std::vector<std::string>* folders = new std::vector<std::string>;
    return *folders;
}

void RemoveFolder(const std::string& folder)
{
    // With an error code the removal reports a file system failure instead of throwing, so it can
    // run in a destructor and in an exit handler.
    std::error_code ignored;
    std::filesystem::remove_all(folder, ignored);
}

void RemoveFoldersAtExit()
{
    std::lock_guard<std::mutex> lock(gFoldersMutex);
    for (const std::string& folder : FoldersToRemove())
        RemoveFolder(folder);
    // Emptied so that a second run, by the exit handler after an explicit call, finds nothing left
    // to remove.
    FoldersToRemove().clear();
}

// Guards the casts to integer types that follow it. NaN fails the comparison with its own floor
// and infinity fails the upper limit; with limits 1 and 6, 5.5 is refused and 6.0 is taken.
bool IsWhole(double value, double low, double high)
{
    return value == std::floor(value) && value >= low && value <= high;
}

// The set-up lines of one box of the file.
struct BoxSetup
{
    std::string path;
    // Holds just the accepted lines, so adding a line that is refused doesn't count as a change of
    // the box.
    std::string text;   // the lines as read, to notice a change
    // Index and value in file order. ApplyTo writes them in that order, so the last line for an
    // index wins.
    std::vector<std::pair<size_t, double>> status;
    struct ChannelLine
    {
        int index;
        int32_t autoID;
        SimulatedSignal signal;
    };
    std::vector<ChannelLine> channels;
    std::vector<SimulatedInterfaceBox::ChannelChange> changes;
    std::vector<std::pair<int, std::array<uint8_t, 128>>> records;
    std::vector<int> logged;
    std::vector<double> loggedRun;   // points, period, first, kind
    // The file accepts numbers from 0 up here, so -1 can only mean that no such line was read. The
    // same goes for count and zeroStep.
    int silentCommand = -1;
    bool silent = false;
    bool echo = false;
    size_t shortBy = 0;
    int count = -1;
    int64_t zeroStep = -1;
    int64_t transferPace = 0;
    int64_t sensorAnswerDelay = 0;
    std::vector<size_t> lateReplies;
    int64_t dropFirst = 0;
    int64_t dropCount = 0;
    SimulatedInterfaceBox::ColumnFault columnFault = SimulatedInterfaceBox::ColumnFault::kNone;
    size_t columnShortBy = 0;
    std::array<SimulatedInterfaceBox::DigitalEvents, 2> events;   // DIG1, DIG2
    int64_t statusEvery = 0;
    SimulatedInterfaceBox::DigitalFault digitalFault = SimulatedInterfaceBox::DigitalFault::kNone;
    int64_t digitalFaultAmount = 0;
    int digitalFaultForm = SimulatedInterfaceBox::kAnyDigitalForm;

    // "events N KIND ..." after its keyword.
    std::string ReadEvents(std::istringstream& fields)
    {
        using Events = SimulatedInterfaceBox::DigitalEvents;
        double index = 0;
        std::string kind;
        std::vector<double> n;
        const char* form = "an events line is an index 5 or 6 and \"gate PERIOD WIDTH [FIRST]\", \"states T1 S1 ...\", "
                           "\"counter PERIOD [FIRST]\", \"counts T1 ...\" or \"positions T1 P1 ...\"";
        if (!(fields >> index >> kind) || (index != 5 && index != 6) || !ReadSimulationNumbers(fields, n))
            return form;
        Events made;
        // Stays kWrong when no branch below matches, for example with an unknown kind or an odd
        // count of numbers after "states", so the one Fits() test covers malformed lines as well
        // as unsuitable numbers.
        made.kind = Events::kWrong;
        if (kind == "gate" && (n.size() == 2 || n.size() == 3))
            made = Events::Gate(n[0], n[1], n.size() == 3 ? n[2] : -1.0);
        else if (kind == "counter" && (n.size() == 1 || n.size() == 2))
            made = Events::Counter(n[0], n.size() == 2 ? n[1] : -1.0);
        else if (kind == "counts")
            made = Events::Counts(n);
        else if ((kind == "states" || kind == "positions") && n.size() % 2 == 0)
        {
            // Splits the flat list into pairs: "states 1 0 2.5 1" gives the times 1 and 2.5 and
            // the values 0 and 1. The even count tested above keeps n[i + 1] in range.
            std::vector<double> times;
            std::vector<double> values;
            for (size_t i = 0; i < n.size(); i += 2)
            {
                times.push_back(n[i]);
                values.push_back(n[i + 1]);
            }
            made = kind == "states" ? Events::States(times, values) : Events::Positions(times, values);
        }
        if (!made.Fits())
            return form;
        // Index 5 goes to slot 0 and 6 to slot 1. A later line for the same channel replaces the
        // earlier one.
        events[size_t(index) - 5] = made;
        return std::string();
    }
    // "fault digital-length K [FORM]" and the like after the fault's kind.
    std::string ReadDigitalFault(const std::string& kind, std::istringstream& fields)
    {
        using Fault = SimulatedInterfaceBox::DigitalFault;
        double amount = 0;
        std::string word;
        std::string more;
        // Of the three kinds, only the length may be changed downwards, so only it takes a
        // negative number.
        if (!(fields >> amount) || !IsWhole(amount, kind == "digital-length" ? -100000 : 0, 100000))
            return "a digital fault takes a whole number";
        // The form is optional. When no word is left the stream has failed, so the read of a
        // further word below fails too and the line passes.
        const bool hasForm = bool(fields >> word);
        if ((hasForm && kind == "count-down") || (fields >> more))
            return "a digital fault takes a number and, but for count-down, a form";
        static const std::map<std::string, int> forms = {{"count", 0}, {"values", -1}, {"times", -2}, {"events", -3}};
        auto found = forms.find(word);
        // A missing form also ends up at forms.end(), since the word is empty then; hasForm tells
        // that case from an unknown word, and found is dereferenced further down only when it is
        // set.
        if (hasForm && found == forms.end())
            return "a digital fault's form is \"count\", \"values\", \"times\" or \"events\"";
        // The last branch can only be "count-down", because Read calls this method for just these
        // three kinds.
        digitalFault = kind == "digital-length" ? Fault::kLength
                       : kind == "digital-status" ? Fault::kStatusInside
                                                  : Fault::kCountDown;
        digitalFaultAmount = int64_t(amount);
        digitalFaultForm = hasForm ? found->second : SimulatedInterfaceBox::kAnyDigitalForm;
        return std::string();
    }

    // An empty answer when the line was read.
    std::string Read(const std::string& keyword, std::istringstream& fields)
    {
        // A line is checked in full before a member changes, so a refused line leaves the set-up
        // as it was.
        std::vector<double> numbers;
        if (keyword == "firmware" || keyword == "error" || keyword == "battery" || keyword == "deviceid")
        {
            if (!ReadSimulationNumbers(fields, numbers) || numbers.size() != 1)
                return keyword + " takes one number";
            // These words are short forms of a "status" line: "battery 80" stores the pair 2 and
            // 80, just as "status 2 80" does.
            const size_t index = keyword == "firmware" ? 0 : keyword == "error" ? 1 : keyword == "battery" ? 2 : 16;
            status.push_back({index, numbers[0]});
            return std::string();
        }
        if (keyword == "status")
        {
            if (!ReadSimulationNumbers(fields, numbers) || numbers.size() != 2 || !IsWhole(numbers[0], 0, 16))
                return "a status line is an index from 0 to 16 and a value";
            status.push_back({size_t(numbers[0]), numbers[1]});
            return std::string();
        }
        if (keyword == "channel")
        {
            double index = 0;
            double autoID = 0;
            ChannelLine line{};
            // The upper limit is the largest int32_t, so the cast of the auto-ID below can't
            // overflow.
            if (!(fields >> index >> autoID) || !IsWhole(index, 1, 6) || !IsWhole(autoID, 0, 2147483647.0) ||
                !ReadSimulatedSignal(fields, &line.signal))
                return "a channel line is an index from 1 to 6, an auto-ID and a signal";
            line.index = int(index);
            line.autoID = int32_t(autoID);
            // Several lines for one channel are all kept; ApplyTo uses the last.
            channels.push_back(line);
            return std::string();
        }
        if (keyword == "change")
        {
            double index = 0;
            double autoID = 0;
            SimulatedInterfaceBox::ChannelChange change;
            // Written as a negated >= so that NaN is refused along with negative times.
            if (!(fields >> change.runSeconds >> index >> autoID) || !(change.runSeconds >= 0.0) ||
                !IsWhole(index, 1, 6) || !IsWhole(autoID, 0, 2147483647.0) ||
                !ReadSimulatedSignal(fields, &change.signal))
                return "a change line is the seconds into the run, an index from 1 to 6, an auto-ID and a signal";
            change.index = int(index);
            change.autoID = int32_t(autoID);
            changes.push_back(change);
            return std::string();
        }
        if (keyword == "record")
        {
            double index = 0;
            std::string hex;
            std::string more;
            std::array<uint8_t, 128> bytes{};
            // The second extraction has to fail, which shows that nothing follows the digits. An
            // even count of at most 256 digits fills at most the 128 bytes of a record.
            const bool read = bool(fields >> index >> hex) && !(fields >> more) && IsWhole(index, 1, 6) &&
                              hex.size() % 2 == 0 && hex.size() <= 256 &&
                              hex.find_first_not_of("0123456789abcdefABCDEF") == std::string::npos;
            if (!read)
                return "a record line is an index from 1 to 6 and up to 256 hex digits";
            // Two digits make one byte, and bytes not given stay 0: "0a1F" gives 0x0a, 0x1f and
            // 126 zeros. std::stoul can't throw here because the characters were checked above.
            for (size_t i = 0; i < hex.size() / 2; ++i)
                bytes[i] = uint8_t(std::stoul(hex.substr(2 * i, 2), nullptr, 16));
            records.push_back({int(index), bytes});
            return std::string();
        }
        if (keyword == "logged")
        {
            if (!ReadSimulationNumbers(fields, numbers) || numbers.size() != 1 || !IsWhole(numbers[0], 1, 6))
                return "a logged line is an index from 1 to 6";
            logged.push_back(int(numbers[0]));
            return std::string();
        }
        if (keyword == "logged-run")
        {
            if (!ReadSimulationNumbers(fields, numbers) || numbers.size() < 2 || numbers.size() > 4 ||
                !IsWhole(numbers[0], 1, double(SimulatedInterfaceBox::kMemoryPoints)) || !(numbers[1] > 0) ||
                (numbers.size() >= 3 && !IsWhole(numbers[2], 0, 1e9)))
                return "a logged-run line is the points (1 to 12287), the period in seconds and, if given, the "
                       "first point and the kind";
            loggedRun = numbers;
            // Fills in what was left out, the first point with 0 and the kind with 1: "logged-run
            // 100 0.5" becomes 100, 0.5, 0, 1. ApplyTo relies on there being four numbers whenever
            // the vector isn't empty.
            loggedRun.resize(4, 0.0);
            if (numbers.size() < 4)
                loggedRun[3] = 1.0;
            return std::string();
        }
        if (keyword == "events")
            return ReadEvents(fields);
        if (keyword == "status-every")
        {
            if (!ReadSimulationNumbers(fields, numbers) || numbers.size() != 1 || !IsWhole(numbers[0], 0, 1e12))
                return "a status-every line takes a whole number of records";
            statusEvery = int64_t(numbers[0]);
            return std::string();
        }
        if (keyword == "log")
        {
            std::string more;
            if (fields >> more)
                return "a log line takes nothing after it";
            echo = true;
            return std::string();
        }
        if (keyword == "fault")
        {
            std::string kind;
            fields >> kind;
            // The fault named, with one whole number from low to high.
            const auto oneWhole = [&](const char* name, double low, double high) {
                return kind == name && ReadSimulationNumbers(fields, numbers) && numbers.size() == 1 &&
                       IsWhole(numbers[0], low, high);
            };
            if (oneWhole("silent-command", 0, 100000))
            {
                silentCommand = int(numbers[0]);
                return std::string();
            }
            if (kind == "silent" && !(fields >> kind))
            {
                silent = true;
                return std::string();
            }
            if ((kind == "short" || kind == "count") && ReadSimulationNumbers(fields, numbers) &&
                numbers.size() == 1 && IsWhole(numbers[0], 0, 100000))
            {
                if (kind == "short")
                    shortBy = size_t(numbers[0]);
                else
                    count = int(numbers[0]);
                return std::string();
            }
            if (oneWhole("zero-step", 0, 1e12))
            {
                zeroStep = int64_t(numbers[0]);
                return std::string();
            }
            if (oneWhole("slow-link", 0, 60000))
            {
                transferPace = int64_t(numbers[0]);
                return std::string();
            }
            if (oneWhole("slow-sensors", 0, 60000))
            {
                sensorAnswerDelay = int64_t(numbers[0]);
                return std::string();
            }
            if (oneWhole("late-reply", 1, 128))
            {
                // Lines of this fault add up, whereas a repeated line of the other kinds replaces
                // the earlier value.
                lateReplies.push_back(size_t(numbers[0]));
                return std::string();
            }
            if (kind == "drop" && ReadSimulationNumbers(fields, numbers) && numbers.size() == 2 &&
                IsWhole(numbers[0], 0, 1e12) && IsWhole(numbers[1], 0, 1e12))
            {
                dropFirst = int64_t(numbers[0]);
                dropCount = int64_t(numbers[1]);
                return std::string();
            }
            if (oneWhole("column-short", 0, 1e9))
            {
                columnFault = SimulatedInterfaceBox::ColumnFault::kShort;
                columnShortBy = size_t(numbers[0]);
                return std::string();
            }
            if ((kind == "column-empty" || kind == "column-absent") && !(fields >> kind))
            {
                // At the end of the stream the failed extraction leaves kind unchanged, so it
                // still tells the two faults apart.
                columnFault = kind == "column-empty" ? SimulatedInterfaceBox::ColumnFault::kEmpty
                                                     : SimulatedInterfaceBox::ColumnFault::kAbsent;
                return std::string();
            }
            if (kind == "digital-length" || kind == "digital-status" || kind == "count-down")
                return ReadDigitalFault(kind, fields);
            return "a fault is \"silent\", \"silent-command C\", \"short K\", \"count N\", \"zero-step K\", "
                   "\"drop FIRST COUNT\", \"slow-link MS\", \"slow-sensors MS\", \"late-reply N\", \"column-short K\", \"column-empty\", \"column-absent\", "
                   "\"digital-length K [FORM]\", \"digital-status K [FORM]\" or \"count-down D\"";
        }
        return "unknown set-up word \"" + keyword + "\"";
    }

    // Hands over the whole set-up, defaults included, because the box may still carry values from
    // an earlier text of the file. A line that was deleted from the file is undone this way.
    void ApplyTo(SimulatedInterfaceBox& box) const
    {
        // The indexes 0 to 16 all go back to their defaults before the status lines are laid over
        // them.
        box.SetStatusValue(0, SimulatedInterfaceBox::kDefaultFirmware);
        box.SetStatusValue(2, SimulatedInterfaceBox::kDefaultBattery);
        box.SetStatusValue(3, SimulatedInterfaceBox::kStatusMarker);
        for (size_t index : {size_t(1), size_t(16)})
            box.SetStatusValue(index, 0.0);
        for (size_t index = 4; index < 16; ++index)
            box.SetStatusValue(index, 0.0);
        for (const auto& value : status)
            box.SetStatusValue(value.first, value.second);
        // Each channel set once, to its last line or to nothing: a record the
        // box samples meanwhile never finds a channel that keeps its sensor
        // empty.
        for (int index = 1; index <= SimulatedInterfaceBox::kChannelCount; ++index)
        {
            const ChannelLine* last = nullptr;
            for (const ChannelLine& line : channels)
                if (line.index == index)
                    last = &line;
            if (last != nullptr)
                box.SetChannel(index, last->autoID, last->signal);
            else
                box.SetChannel(index, 0, SimulatedSignal());
        }
        box.ScheduleChannelChanges(changes);
        for (int index = 1; index <= SimulatedInterfaceBox::kChannelCount; ++index)
        {
            // Records and logged marks are first cleared on all channels, so that those whose
            // lines are gone from the file don't keep them.
            box.SetChannelRecord(index, {});
            box.SetChannelLogged(index, false);
        }
        for (const auto& record : records)
            box.SetChannelRecord(record.first, record.second);
        for (int index : logged)
            box.SetChannelLogged(index, true);
        box.SetSilent(silent);
        box.SetEchoCommands(echo);
        box.SetSilentCommand(silentCommand);
        box.SetShortBy(shortBy);
        box.SetValueCount(count);
        box.SetZeroStepRecord(zeroStep);
        box.SetTransferPace(transferPace);
        box.SetSensorAnswerDelay(sensorAnswerDelay);
        box.SetLateReplies(lateReplies);
        box.SetDroppedRecords(dropFirst, dropCount);
        box.SetColumnFault(columnFault, columnShortBy);
        for (int index : {5, 6})
            box.SetChannelEvents(index, events[size_t(index) - 5]);
        box.SetStatusEvery(statusEvery);
        box.SetDigitalFault(digitalFault, digitalFaultAmount, digitalFaultForm);
        // A run is made only when the box reports none, so neither a later edit of the file nor a
        // box that got its memory back replaces logged data. This has to stay below the channel
        // set-up, as the run comes from the signals. A failure is only reported; the rest of the
        // set-up holds.
        if (!loggedRun.empty() && !box.HasLoggedRun() &&
            !box.SetLoggedRunFromSignals(int64_t(loggedRun[0]), loggedRun[1], int64_t(loggedRun[2]), loggedRun[3]))
            std::fprintf(stderr, "Bulk-pipe simulation: %s: the logged run does not fit the box's memory\n",
                         path.c_str());
    }
};

std::vector<BoxSetup> ParseBoxFile(const std::string& name, const std::string& content)
{
    std::vector<BoxSetup> setups;
    // Without this flag the lines below a refused box line would be added to the box before it.
    bool skipping = false;   // the set-up lines of a box line skipped
    ForEachSimulationLine(content, [&](int number, const std::string& line, const std::string& first,
                                       std::istringstream& fields) {
        if (first == "box")
        {
            std::string path;
            std::string more;
            fields >> path;
            // Drops "/dev/", so "/dev/tlxusb0" leaves "tlxusb0". A further slash is refused
            // because RebuildFolder uses this name as a single folder name.
            const std::string nodeName = path.size() > 5 ? path.substr(5) : std::string();
            // The size without the terminating zero is 11 characters. A missing or shorter path
            // compares unequal and is refused too.
            if (path.compare(0, sizeof kNodePrefix - 1, kNodePrefix) != 0 || nodeName.find('/') != std::string::npos ||
                (fields >> more))
            {
                Complain(name, number, "a box is \"box /dev/tlxusbN\"");
                skipping = true;
                return;
            }
            bool listed = false;
            for (const auto& setup : setups)
                listed = listed || setup.path == path;
            if (listed)
            {
                Complain(name, number, "the box is listed already");
                skipping = true;
                return;
            }
            setups.emplace_back();
            setups.back().path = path;
            skipping = false;
            return;
        }
        if (skipping)
        {
            Complain(name, number, "the box above was skipped");
            return;
        }
        if (setups.empty())
        {
            Complain(name, number, "a set-up line needs a box line above it");
            return;
        }
        const std::string problem = setups.back().Read(first, fields);
        if (!problem.empty())
            Complain(name, number, problem);
        else
            setups.back().text += line + "\n";
    });
    return setups;
}
}

BulkPipeSimulation::BulkPipeSimulation(const std::string& deviceFile) : fDeviceFile(deviceFile)
{
    // The user's temporary folder: TMPDIR, else the system's.
    std::error_code noFolder;
    const std::filesystem::path folder = std::filesystem::temp_directory_path(noFolder);
    const std::string pattern = (folder / "kelmora-bulkpipe-XXXXXX").string();
    // mkdtemp writes the chosen name over the X characters, so it needs a writable,
    // zero-terminated copy of the pattern.
    std::vector<char> buffer(pattern.begin(), pattern.end());
    buffer.push_back('\0');
    if (mkdtemp(buffer.data()) != nullptr)
    {
        fRoot = buffer.data();
        std::lock_guard<std::mutex> lock(gFoldersMutex);
        // A function-local static is initialised once, so a single exit handler is registered
        // however many simulations are made.
        static const bool registered = std::atexit(RemoveFoldersAtExit) == 0;
        (void)registered;
        FoldersToRemove().push_back(fRoot);
    }
    else
        std::fprintf(stderr, "Bulk-pipe simulation: no folder made from %s\n", pattern.c_str());
    // ClassFolder() is empty without a root, and an empty name is what the destructor passes to
    // end the redirection. A path that doesn't exist is passed instead, so the redirection also
    // holds when no folder could be made.
    GUSBBulkPipeDevice::SetSysfsClassFolder(fRoot.empty() ? std::string("/nonexistent") : ClassFolder());
    // Must come after fRoot is set, since RebuildFolder does nothing without it. The boxes are
    // thus there before the first scan.
    Sync();
}

BulkPipeSimulation::~BulkPipeSimulation()
{
    {
        std::lock_guard<std::mutex> lock(fSyncMutex);
        // The boxes were made with a reference to this object as their driver, so they go while it
        // is still whole.
        fBoxes.clear();
    }
    GUSBBulkPipeDevice::SetSysfsClassFolder(std::string());
    if (!fRoot.empty())
    {
        RemoveFolder(fRoot);
        std::lock_guard<std::mutex> lock(gFoldersMutex);
        auto& folders = FoldersToRemove();
        // Taken off the list so that the exit handler doesn't try to remove the folder again.
        folders.erase(std::remove(folders.begin(), folders.end(), fRoot), folders.end());
    }
}

std::string BulkPipeSimulation::ClassFolder() const { return fRoot.empty() ? fRoot : fRoot + "/class/usb"; }

// The pointer stays owned by fBoxes. It is valid until a Sync finds the path gone from the file or
// the simulation is destroyed, so callers shouldn't keep it across a scan. Null for an unknown
// path.
SimulatedInterfaceBox* BulkPipeSimulation::Box(const std::string& nodePath)
{
    std::lock_guard<std::mutex> lock(fSyncMutex);
    auto found = fBoxes.find(nodePath);
    return found != fBoxes.end() ? found->second.get() : nullptr;
}

DIR* BulkPipeSimulation::OpenDirectory(const char* path)
{
    // Syncing before the listing lets a scan see the boxes the file names now. The null test must
    // come before the string comparison, and the root test keeps an empty path from matching the
    // empty class folder.
    if (path != nullptr && !fRoot.empty() && ClassFolder() == path)
        Sync();
    return SimulatedBulkPipeDriver::OpenDirectory(path);
}

// Compares the file's boxes with the present ones by path. If the file named boxes 0 and 1 and now
// names 1 and 2, box 1 is kept, box 2 is plugged in and box 0 is unplugged with its memory put
// aside.
void BulkPipeSimulation::Sync()
{
    std::lock_guard<std::mutex> lock(fSyncMutex);
    if (!fFile.Refresh(fDeviceFile, false))
        return;
    // A file that no longer exists counts as one without boxes, so all of them are unplugged.
    const std::vector<BoxSetup> setups =
        fFile.exists ? ParseBoxFile(fDeviceFile, fFile.content) : std::vector<BoxSetup>();
    std::map<std::string, std::unique_ptr<SimulatedInterfaceBox>> kept;
    std::map<std::string, std::string> texts;
    for (const BoxSetup& setup : setups)
    {
        auto found = fBoxes.find(setup.path);
        std::unique_ptr<SimulatedInterfaceBox> box;
        if (found != fBoxes.end())
            box = std::move(found->second);
        else if (AddNode(setup.path))
        {
            box = std::make_unique<SimulatedInterfaceBox>(*this, setup.path);
            // A box put back holds what it logged and its data lists.
            auto memory = fMemories.find(setup.path);
            if (memory != fMemories.end())
            {
                // Has to happen before ApplyTo, which looks for a logged run already in the box
                // before it makes a new one.
                box->SetMemory(memory->second);
                fMemories.erase(memory);
            }
            std::fprintf(stderr, "Bulk-pipe simulation: box %s plugged in\n", setup.path.c_str());
        }
        else
            continue;
        // A new box always gets its set-up, a kept one only when its own lines changed. Editing
        // the lines of one box therefore leaves the state of the others alone.
        if (found == fBoxes.end() || fSetupTexts[setup.path] != setup.text)
            setup.ApplyTo(*box);
        texts[setup.path] = setup.text;
        kept[setup.path] = std::move(box);
    }
    for (auto& gone : fBoxes)
        if (gone.second != nullptr)
        {
            // Stored by path while the box still exists, for the case that the same path returns
            // to the file.
            fMemories[gone.first] = gone.second->GetMemory();
            gone.second->Unplug();
            std::fprintf(stderr, "Bulk-pipe simulation: box %s unplugged\n", gone.first.c_str());
        }
    // After the swap, kept holds the old entries. The unplugged boxes are destroyed at the end of
    // this method, while the lock is still held.
    fBoxes.swap(kept);
    fSetupTexts.swap(texts);
    // Reads fBoxes, so it has to follow the swap.
    RebuildFolder();
}

// class/usb/<node>/device links to devices/<node>-usb/interface; the id
// files lie in devices/<node>-usb, where "device/../" finds them.
void BulkPipeSimulation::RebuildFolder()
{
    if (fRoot.empty())
        return;
    namespace fs = std::filesystem;
    std::error_code error;
    // The tree is built anew each time, so that entries of unplugged boxes vanish and no old link
    // stands in the way of a new one. Errors aren't reported; they only leave the tree incomplete.
    fs::remove_all(fRoot + "/class", error);
    fs::remove_all(fRoot + "/devices", error);
    fs::create_directories(ClassFolder(), error);
    for (const auto& box : fBoxes)
    {
        const std::string name = box.first.substr(std::string("/dev/").size());
        const std::string device = fRoot + "/devices/" + name + "-usb";
        // Also makes the parent folder, which must exist before the id files are written, as
        // std::ofstream creates no folders.
        fs::create_directories(device + "/interface", error);
        fs::create_directories(ClassFolder() + "/" + name, error);
        // The temporary stream closes at the end of the statement, so the file is fully written
        // before the link makes it reachable.
        std::ofstream(device + "/idVendor") << "08f7\n";
        std::ofstream(device + "/idProduct") << "0001\n";
        fs::create_directory_symlink(device + "/interface", ClassFolder() + "/" + name + "/device", error);
    }
}

// The simulation runs only when the environment variable names a device file; unset or empty gives
// null. The caller owns the result, and destroying it ends the redirection of the class folder.
std::unique_ptr<BulkPipeSimulation> StartBulkPipeSimulation()
{
    const char* file = std::getenv(kVariable);
    if (file == nullptr || *file == '\0')
        return nullptr;
    return std::make_unique<BulkPipeSimulation>(file);
}

// Serves a process end that runs no exit handlers, such as _exit(). It removes the folders of all
// live simulations, so nothing should scan them afterwards.
void RemoveBulkPipeSimulationFolders() { RemoveFoldersAtExit(); }
