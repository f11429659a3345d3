/*
 * Plugs simulated receivers in and out to match a text device file. The listing and transfer calls
 * here first run Sync, which reparses the file when its refresh reports a change and compares each
 * port's accepted lines with those it was plugged in with. Ports whose text is gone or different
 * are unplugged, then new and changed ones are added as an NMEA talker, a Garmin receiver or a
 * Garmin USB device. The serial and USB sides share that one record of lines, guarded by a mutex.
 * The parser returns settings for Garmin ports only; an NMEA port's settings are read again from
 * its text.
 */
#include "platform/Serial/SerialSimulation.h"

#include <cmath>
#include <cstdlib>
#include <iostream>
#include <sstream>

#include "core/foundation/GHooks.h"

namespace
{
// Reads to the end of the line. No words at all is a success with an empty list, so callers check
// the count themselves; numbers ahead of a bad word stay in the list.
bool ReadNumbers(std::istringstream& fields, std::vector<double>* numbers)
{
    std::string word;
    while (fields >> word)
    {
        char* end = nullptr;
        const double value = std::strtod(word.c_str(), &end);
        // The whole word must be a number, which refuses "12x". strtod also takes "inf" and "nan",
        // hence the finite test.
        if (end == word.c_str() || *end != '\0' || !std::isfinite(value))
            return false;
        numbers->push_back(value);
    }
    return true;
}

bool IsWhole(double value, double low, double high)
{
    return value == std::floor(value) && value >= low && value <= high;
}
}

// The first Sync plugs in the file's devices, so they are there before the first listing.
SerialSimulation::SerialSimulation(const std::string& deviceFile) : fDeviceFile(deviceFile), fUSB(this) { Sync(); }

// Looks at the start of a port's stored text, where its header line stands; the 10 characters
// include the blank.
bool SerialSimulation::IsGarminUSBLine(const std::string& lines) { return lines.compare(0, 10, "garminusb ") == 0; }

std::vector<std::string> SerialSimulation::USBDriver::ListDevices()
{
    // Goes through the owner because the file and the record of plugged lines belong to it, not to
    // the USB side.
    fOwner->Sync();
    return DeviceNames();
}

int32_t SerialSimulation::USBDriver::ReadInterrupt(void* handle, uint8_t* buffer, int32_t capacity)
{
    // A caller that only keeps reading still brings in changes of the file this way.
    fOwner->Sync();
    return SimulatedGarminUSBDriver::ReadInterrupt(handle, buffer, capacity);
}

std::vector<std::string> SerialSimulation::ListPorts()
{
    Sync();
    return PortNames();
}

int32_t SerialSimulation::Read(void* handle, uint8_t* buffer, int32_t capacity)
{
    // Sync comes before the base call, so a port that the file no longer names is unplugged before
    // the read is tried.
    Sync();
    return SimulatedSerialDriver::Read(handle, buffer, capacity);
}

int32_t SerialSimulation::Write(void* handle, const uint8_t* bytes, int32_t count)
{
    Sync();
    return SimulatedSerialDriver::Write(handle, bytes, count);
}

int32_t SerialSimulation::BytesAvailable(void* handle)
{
    Sync();
    return SimulatedSerialDriver::BytesAvailable(handle);
}

int32_t SerialSimulation::ClearIO(void* handle)
{
    Sync();
    return SimulatedSerialDriver::ClearIO(handle);
}

// Maps each port name to its accepted lines and its Garmin settings. A refused line is reported
// and left out of both while the rest of the file still counts, so editing a refused line into
// another refused one does not replug the port. Errors may be null.
std::map<std::string, std::pair<std::string, SimulatedGarminReceiver::Settings>>
SerialSimulation::ReadDeviceFile(const std::string& content, std::string* errors)
{
    std::map<std::string, std::pair<std::string, SimulatedGarminReceiver::Settings>> ports;
    std::string current;
    bool currentNMEA = false;
    std::ostringstream problems;
    ForEachSimulationLine(content, [&](int number, const std::string& line, const std::string& first,
                                       std::istringstream& fields) {
        auto fail = [&](const char* why) { problems << "line " << number << ": " << why << "\n"; };
        if (first == "port")
        {
            std::string name, kind, more;
            // Cleared before the checks, so that lines after a bad or repeated header are refused
            // and not added to the port before it.
            current.clear();
            if (!(fields >> name >> kind) || (kind != "garmin" && kind != "nmea") || (fields >> more))
                return fail("a port line is \"port NAME garmin\" or \"port NAME nmea\"");
            // The first port of a name keeps its set-up; the lines under the second are reported
            // as coming before any port.
            if (ports.count(name) != 0)
                return fail("the port is named twice");
            current = name;
            currentNMEA = kind == "nmea";
            ports[name].first = line + "\n";
            return;
        }
        if (first == "garminusb")
        {
            std::string name, more;
            current.clear();
            // Its set-up lines are a Garmin receiver's, whatever came before.
            currentNMEA = false;
            if (!(fields >> name) || (fields >> more))
                return fail("a Garmin USB line is \"garminusb NAME\"");
            if (ports.count(name) != 0)
                return fail("the port is named twice");
            current = name;
            ports[name].first = line + "\n";
            return;
        }
        if (current.empty())
            return fail("a set-up line before any port");
        auto& port = ports[current];
        if (currentNMEA)
        {
            // Parsed into a throwaway object only to check the line. The text is what is kept, and
            // ReadNMEASettings builds the real settings from it later.
            SimulatedNMEATalker::Settings talker;
            std::string why;
            if (!SimulatedNMEATalker::ReadSetUpLine(first, fields, &talker, &why))
                return fail(why.c_str());
            port.first += line + "\n";
            return;
        }
        SimulatedGarminReceiver::Settings& settings = port.second;
        std::vector<double> n;
        if (first == "description")
        {
            std::string rest;
            std::getline(fields >> std::ws, rest);
            settings.description = rest;
        }
        else if (first == "protocols")
        {
            // Collected apart, so one bad entry leaves the earlier list as it was. A good line
            // replaces that list and does not add to it.
            std::vector<std::string> entries;
            std::string entry;
            while (fields >> entry)
            {
                // "A010" passes; "A", "10A" and "A1x" do not, nor does a number above 65535.
                if (entry.size() < 2 || !std::isalpha(static_cast<unsigned char>(entry[0])) ||
                    entry.find_first_not_of("0123456789", 1) != std::string::npos || std::atoi(entry.c_str() + 1) > 65535)
                    return fail("a protocol is a letter and a number, as A010");
                entries.push_back(entry);
            }
            settings.protocols = entries;
        }
        else if (first == "fault")
        {
            std::string kind;
            fields >> kind;
            const char* const faults = "a fault is \"nak ID\", \"pvt-114 N\", \"silent-after N\", \"split MS\", "
                                       "\"stop-transfer N\", \"no-session\", \"usb-short ID\" or \"usb-long ID\"";
            // The one fault without a number. It returns before the single-number check below and
            // so has to add its line to the port's text itself.
            if (kind == "no-session")
            {
                if (!ReadNumbers(fields, &n) || !n.empty())
                    return fail(faults);
                settings.usbNoSession = true;
                port.first += line + "\n";
                return;
            }
            if (!ReadNumbers(fields, &n) || n.size() != 1 || !IsWhole(n[0], 0, 1000000))
                return fail(faults);
            // Whole and at most 1000000 by now, so the cast is exact. The tighter limits are in
            // the conditions below, and a value beyond them falls to the last else: "nak 300" is
            // refused.
            const int value = int(n[0]);
            if (kind == "usb-short" && value <= 65535)
                settings.usbShortID = value;
            else if (kind == "usb-long" && value <= 65535)
                settings.usbLongID = value;
            else if (kind == "nak" && value <= 255)
                settings.nakID = value;
            else if (kind == "pvt-114")
                settings.probe114 = value;
            else if (kind == "silent-after")
                settings.silentAfter = value;
            else if (kind == "split")
                settings.splitGapMs = value;
            else if (kind == "stop-transfer" && value >= 1)
                settings.stoppedTransfer = value;
            else
                return fail(faults);
        }
        else if (first == "stored-waypoint" || first == "stored-route" || first == "stored-routepoint" || first == "stored-track" ||
                 first == "stored-trackpoint")
        {
            // Stored data: names are one word.
            std::string name;
            // A track point has no name, and the order of the test matters: reading a word for it
            // would swallow the latitude.
            if (first != "stored-trackpoint" && !(fields >> name))
                return fail("a stored waypoint, route or track needs its name");
            if (!ReadNumbers(fields, &n))
                return fail("a stored point takes numbers after its name");
            SimulatedGarminReceiver::StoredPoint point;
            point.name = name;
            if (first == "stored-route" || first == "stored-track")
            {
                if (!n.empty())
                    return fail("a route or track line is its name alone");
                // A route or track line opens a new, empty path; the point lines that follow it go
                // to the newest one.
                auto& paths = first == "stored-route" ? settings.routes : settings.tracks;
                paths.push_back({name, {}});
            }
            else if (first == "stored-trackpoint")
            {
                // The time is optional. Its limit is one below the largest uint32_t, so the cast
                // further down fits and 4294967295 itself is refused.
                if ((n.size() != 3 && n.size() != 4) || (n.size() == 4 && !IsWhole(n[3], 0, 4294967294.0)))
                    return fail("a track point is \"stored-trackpoint LAT LON ALT [SECONDS]\"");
                if (settings.tracks.empty())
                    return fail("a track point before any track");
                point.latitude = n[0];
                point.longitude = n[1];
                point.altitude = n[2];
                if (n.size() == 4)
                    point.time = uint32_t(n[3]);
                // Goes to the last track named so far, so the order of the lines in the file
                // decides where a point belongs.
                settings.tracks.back().points.push_back(point);
            }
            else
            {
                if (n.size() != 3)
                    return fail("a stored waypoint is \"stored-waypoint NAME LAT LON ALT\"");
                point.latitude = n[0];
                point.longitude = n[1];
                point.altitude = n[2];
                // Waypoints stand alone, while a route point needs a route line somewhere before
                // it under the same port.
                if (first == "stored-waypoint")
                    settings.waypoints.push_back(point);
                else if (settings.routes.empty())
                    return fail("a route point before any route");
                else
                    settings.routes.back().points.push_back(point);
            }
        }
        else
        {
            // What is left takes numbers only; a known word with a wrong count or range ends in
            // the same error as an unknown one. The fix period is given in seconds, 0.1 to 3600,
            // and kept in milliseconds: 0.25 becomes 250.
            if (!ReadNumbers(fields, &n))
                return fail("a set-up line takes numbers");
            if (first == "product" && n.size() == 1 && IsWhole(n[0], 0, 65535))
                settings.productID = uint16_t(n[0]);
            else if (first == "version" && n.size() == 1 && std::fabs(n[0]) < 327)
                settings.version = n[0];
            else if (first == "position" && n.size() == 2)
            {
                settings.latitude = n[0];
                settings.longitude = n[1];
            }
            else if (first == "track" && !n.empty() && n.size() % 4 == 0)
            {
                // A new track line replaces the one before. The numbers go in fours, so eight of
                // them make two entries.
                settings.track.clear();
                for (size_t i = 0; i < n.size(); i += 4)
                    settings.track.push_back({n[i], n[i + 1], n[i + 2], n[i + 3]});
            }
            else if (first == "circle" && n.size() == 4 && n[2] > 0 && n[3] > 0)
            {
                // Writes the same latitude and longitude as a position line, so the later of the
                // two lines sets them.
                settings.latitude = n[0];
                settings.longitude = n[1];
                settings.circleRadius = n[2];
                settings.circlePeriod = n[3];
            }
            else if (first == "altitude" && n.size() == 1)
                settings.altitude = n[0];
            else if (first == "height" && n.size() == 1)
                settings.mslHeight = n[0];
            else if (first == "fix-period" && n.size() == 1 && n[0] >= 0.1 && n[0] <= 3600)
                settings.fixPeriodMs = int(std::lround(n[0] * 1000));
            else
                return fail("unknown set-up line or wrong numbers");
        }
        // Reached only by accepted Garmin lines. Sync compares this text, so a changed value or a
        // new order of lines counts as a change of the port.
        port.first += line + "\n";
    });
    if (errors != nullptr)
        *errors = problems.str();
    return ports;
}

bool SerialSimulation::IsNMEAPort(const std::string& lines)
{
    // Only the header line is looked at; with no line end in the text, find gives npos and the
    // whole of it is taken.
    std::istringstream first(lines.substr(0, lines.find('\n')));
    std::string word, name, kind;
    return first >> word >> name >> kind && word == "port" && kind == "nmea";
}

SimulatedNMEATalker::Settings SerialSimulation::ReadNMEASettings(const std::string& lines)
{
    SimulatedNMEATalker::Settings settings;
    // The lines were checked when the file was read, so no place for an error is given. The header
    // is skipped, and the others build up one settings object.
    ForEachSimulationLine(lines, [&](int, const std::string&, const std::string& first, std::istringstream& fields) {
        if (first != "port")
            SimulatedNMEATalker::ReadSetUpLine(first, fields, &settings, nullptr);
    });
    return settings;
}

void SerialSimulation::Sync()
{
    // Held to the end, so that two calls at once cannot both plug in the same port or change
    // fLines together.
    std::lock_guard<std::mutex> lock(fSyncMutex);
    if (!fFile.Refresh(fDeviceFile, false))
        return;
    std::string errors;
    // Problems are printed, but the ports and lines that were accepted are still put to use.
    const auto ports = ReadDeviceFile(fFile.content, &errors);
    if (!errors.empty())
        std::cerr << fDeviceFile << ":\n" << errors;
    // A port with unchanged text is left alone and keeps its running state: editing one port's
    // altitude replugs that port only.
    for (auto it = fLines.begin(); it != fLines.end();)
    {
        auto found = ports.find(it->first);
        if (found == ports.end() || found->second.first != it->second)
        {
            // The kind comes from the old text, because the new file may give the same name to a
            // port of the other kind.
            if (IsGarminUSBLine(it->second))
                fUSB.Unplug(it->first);
            else
                Unplug(it->first);
            it = fLines.erase(it);
        }
        else
            ++it;
    }
    // Runs after the removals: a changed port is out of fLines by then, so it is added afresh with
    // its new settings.
    for (const auto& port : ports)
    {
        if (fLines.count(port.first) != 0)
            continue;
        if (IsGarminUSBLine(port.second.first))
            fUSB.AddDevice(port.first, port.second.second);
        else if (IsNMEAPort(port.second.first))
            AddPort(port.first, std::make_shared<SimulatedNMEATalker>(ReadNMEASettings(port.second.first),
                                                                      GetClockMicroseconds() / 1000));
        else
            AddPort(port.first, std::make_shared<SimulatedGarminReceiver>(port.second.second,
                                                                          GetClockMicroseconds() / 1000));
        // Remembers the text the port was plugged in with; without it the next change of the file
        // would add the port a second time.
        fLines[port.first] = port.second.first;
    }
}

std::unique_ptr<SerialSimulation> StartSerialSimulation()
{
    // An unset or empty variable means no simulation, and the caller gets null.
    const char* file = std::getenv("SERIAL_SIMULATION_DEVICES");
    if (file == nullptr || *file == '\0')
        return nullptr;
    return std::unique_ptr<SerialSimulation>(new SerialSimulation(file));
}
