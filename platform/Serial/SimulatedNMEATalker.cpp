/*
 * Plays a GPS talker that writes NMEA sentences into a queue ordered by due time. A received
 * carriage return wakes it, which sets the time of the first position and schedules the route
 * once. Each Pump first makes the position sentences due by now, then releases the queue up to the
 * same moment. Route and position sentences all pass through Schedule, which merges them by time.
 * Settings come from text lines, read one at a time by ReadSetUpLine.
 */
#include "platform/Serial/SimulatedNMEATalker.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>

namespace
{
const int64_t kFirstPositionMs = 200;
const int64_t kPositionPeriodMs = 1000;
const int64_t kRouteDelayMs = 500;
const int64_t kRouteStepMs = 150;

// Accepts a word only if strtod uses all of it: an empty word, "12x", "inf" and "nan" fail. The
// value is overwritten even on failure.
bool ReadNumber(const std::string& word, double* value)
{
    char* end = nullptr;
    *value = std::strtod(word.c_str(), &end);
    return end != word.c_str() && *end == '\0' && std::isfinite(*value);
}

// Reads to the end of the line. No words at all is a success that adds nothing, so callers must
// check the count themselves.
bool ReadNumbers(std::istringstream& fields, std::vector<double>* numbers)
{
    std::string word;
    double value = 0;
    while (fields >> word)
    {
        if (!ReadNumber(word, &value))
            return false;
        numbers->push_back(value);
    }
    return true;
}

// Coordinate drops the sign, so this letter alone tells the side. Zero counts as north or east.
std::string Hemisphere(double degrees, bool longitude, bool lowercase)
{
    std::string letter = longitude ? (degrees < 0 ? "W" : "E") : (degrees < 0 ? "S" : "N");
    if (lowercase)
        letter[0] = char(letter[0] - 'A' + 'a');
    return letter;
}
}

SimulatedNMEATalker::SimulatedNMEATalker(const Settings& settings, int64_t nowMs)
    : fSettings(settings), fStartMs(nowMs)
{
}

// The checksum is the XOR of the characters between "$" and "*", as two uppercase hex digits: the
// body "AB" gives 41 xor 42, hence "$AB*03" and the line end.
std::string SimulatedNMEATalker::Sentence(const std::string& body)
{
    uint8_t sum = 0;
    for (char c : body)
        sum = uint8_t(sum ^ uint8_t(c));
    char check[8];
    std::snprintf(check, sizeof check, "*%02X\r\n", sum);
    return "$" + body + check;
}

// Writes whole degrees followed directly by minutes: latitude 47.5 becomes "4730.0000", longitude
// 8.25 becomes "00815.0000".
std::string SimulatedNMEATalker::Coordinate(double degrees, bool longitude)
{
    const double magnitude = std::fabs(degrees);
    const int whole = int(magnitude);
    const double minutes = (magnitude - whole) * 60.0;
    char text[32];
    std::snprintf(text, sizeof text, longitude ? "%03d%07.4f" : "%02d%07.4f", whole, minutes);
    return text;
}

void SimulatedNMEATalker::PositionAt(int64_t nowMs, double* latitude, double* longitude, double* altitude) const
{
    const auto& track = fSettings.track;
    if (track.empty())
    {
        *latitude = fSettings.latitude;
        *longitude = fSettings.longitude;
        *altitude = fSettings.altitude;
        return;
    }
    // Track time runs from the talker's making, not from its waking.
    const double seconds = double(nowMs - fStartMs) / 1000.0;
    size_t next = 0;
    // Finds the first point still ahead, which relies on the track's times ascending. Of two
    // points with the same time the later one wins, so the position jumps there.
    while (next < track.size() && track[next].seconds <= seconds)
        ++next;
    // Before the first point's time the position waits at the first; from the last point's time on
    // it stays at the last.
    if (next == 0 || next == track.size())
    {
        const TrackPoint& at = track[next == 0 ? 0 : track.size() - 1];
        *latitude = at.latitude;
        *longitude = at.longitude;
        *altitude = at.altitude;
        return;
    }
    const TrackPoint& a = track[next - 1];
    const TrackPoint& b = track[next];
    const double span = b.seconds - a.seconds;
    // Here a.seconds <= seconds < b.seconds, so f runs from 0 to just below 1: points at 10 and 20
    // s give 0.5 at 15 s.
    const double f = span > 0 ? (seconds - a.seconds) / span : 1.0;
    *latitude = a.latitude + f * (b.latitude - a.latitude);
    *longitude = a.longitude + f * (b.longitude - a.longitude);
    *altitude = a.altitude + f * (b.altitude - a.altitude);
}

void SimulatedNMEATalker::Schedule(int64_t dueMs, const std::string& sentence)
{
    std::string bytes = sentence;
    // Sentences are numbered in the order scheduled, not sent: the route, scheduled on waking, is
    // counted before the first position although that is due earlier. The chosen sentence loses
    // its final line feed and keeps its carriage return.
    if (++fSentences == fSettings.lostLineFeed && !bytes.empty())
        bytes.pop_back();
    // upper_bound places a sentence after those with the same due time, so the sentences of one
    // fix stay in the order they were made.
    const auto at = std::upper_bound(fOutput.begin(), fOutput.end(), dueMs,
                                     [](int64_t due, const Chunk& chunk) { return due < chunk.due; });
    fOutput.insert(at, Chunk{dueMs, bytes});
}

std::vector<std::string> SimulatedNMEATalker::PositionSentences(int64_t nowMs) const
{
    double latitude = 0, longitude = 0, altitude = 0;
    PositionAt(nowMs, &latitude, &longitude, &altitude);
    // The second modulo keeps the result from 0 to 86399 even for a negative clock: -1 s gives
    // 86399, written 235959.
    const int64_t daySeconds = ((nowMs / 1000) % 86400 + 86400) % 86400;
    char time[16];
    std::snprintf(time, sizeof time, "%02d%02d%02d.00", int(daySeconds / 3600), int(daySeconds / 60 % 60),
                  int(daySeconds % 60));
    const bool lower = fSettings.lowercase;
    const std::string where = Coordinate(latitude, false) + "," + Hemisphere(latitude, false, lower) + "," +
                              Coordinate(longitude, true) + "," + Hemisphere(longitude, true, lower);
    char height[32];
    std::snprintf(height, sizeof height, "%.1f", altitude);
    std::vector<std::string> out;
    if (!fSettings.noGGA)
        out.push_back(Sentence(std::string("GPGGA,") + time + "," + where + ",1,08,0.9," + height + ",M,0.0,M,,"));
    // The date field is constant, so it does not advance when the time passes midnight.
    out.push_back(Sentence(std::string("GPRMC,") + time + ",A," + where + ",0.0,0.0,311226,,"));
    out.push_back(Sentence("GPGSV,1,1,04,01,40,083,46,02,17,308,41,12,07,344,39,14,22,228,45"));
    return out;
}

void SimulatedNMEATalker::ScheduleRoute(int64_t startMs)
{
    const auto& points = fSettings.routePoints;
    // Without points nothing is sent, not even surplus waypoints, which borrow the first point's
    // position.
    if (points.empty())
        return;
    // Never more messages than points, so each route sentence names at least one.
    const int messages = std::max(1, std::min<int>(fSettings.routeMessages, int(points.size())));
    std::vector<std::string> routeSentences;
    size_t next = 0;
    for (int m = 0; m < messages; ++m)
    {
        // Shares out what is left among the messages left: 5 points in 2 messages give 2, then 3.
        // The last message divides by 1 and so takes the whole rest.
        const size_t take = (points.size() - next) / size_t(messages - m);
        std::string body = fSettings.routeTag + "," + std::to_string(messages) + "," + std::to_string(m + 1) +
                           ",c," + fSettings.routeName;
        for (size_t i = 0; i < take; ++i)
            body += "," + points[next++].id;
        routeSentences.push_back(Sentence(body));
    }
    const bool lower = fSettings.lowercase;
    auto waypoint = [&](const RoutePoint& point) {
        return Sentence("GPWPL," + Coordinate(point.latitude, false) + "," + Hemisphere(point.latitude, false, lower) +
                        "," + Coordinate(point.longitude, true) + "," + Hemisphere(point.longitude, true, lower) +
                        "," + point.id);
    };
    std::vector<int> order = fSettings.order;
    // In an order -1 stands for the next route sentence and other numbers for a point's index.
    // Without one, the route sentences come first, then each waypoint once.
    if (order.empty())
    {
        order.assign(size_t(messages), -1);
        for (size_t i = 0; i < points.size(); ++i)
            order.push_back(int(i));
    }
    int64_t due = startMs;
    for (int extra = 0; extra < fSettings.surplusWaypoints; ++extra, due += kRouteStepMs)
        Schedule(due, waypoint(RoutePoint{"EXTRA" + std::to_string(extra + 1), points[0].latitude,
                                          points[0].longitude}));
    size_t route = 0;
    // An index past the points, or a -1 after the last route sentence, sends nothing but still
    // uses up its 150 ms step.
    for (int item : order)
    {
        if (item < 0 && route < routeSentences.size())
            Schedule(due, routeSentences[route++]);
        else if (item >= 0 && size_t(item) < points.size())
            Schedule(due, waypoint(points[size_t(item)]));
        due += kRouteStepMs;
    }
}

void SimulatedNMEATalker::Receive(const uint8_t* bytes, size_t count, int64_t nowMs)
{
    for (size_t i = 0; i < count; ++i)
    {
        if (bytes[i] != 13)
            continue;
        // Every carriage return is counted, but only one that finds the talker asleep sets the
        // times below.
        ++fWakeUps;
        if (fAwake)
            continue;
        fAwake = true;
        fWakeMs = nowMs;
        fNextPosition = nowMs + kFirstPositionMs;
        if (!fRouteSent)
        {
            fRouteSent = true;
            ScheduleRoute(nowMs + kRouteDelayMs);
        }
    }
}

void SimulatedNMEATalker::Pump(int64_t nowMs, std::vector<uint8_t>* out)
{
    if (!fAwake)
        return;
    // Catches up one period at a time, each fix stamped with its own due time: woken at 0 and
    // first pumped at 3300, it makes those of 200, 1200, 2200 and 3200. This must precede the
    // release below, so that route sentences fall between the fixes.
    while (fNextPosition <= nowMs)
    {
        for (const std::string& sentence : PositionSentences(fNextPosition))
            Schedule(fNextPosition, sentence);
        fNextPosition += kPositionPeriodMs;
    }
    while (!fOutput.empty() && fOutput.front().due <= nowMs)
    {
        const Chunk& chunk = fOutput.front();
        // Judged by the due time, not the time of the call, so a late Pump gives the same bytes.
        // Woken at 1000 with 2.5 s set, it still sends the fix of 3200 but nothing due from 3500
        // on. Silenced sentences are removed from the queue all the same.
        const bool silent = fSettings.silentAfter >= 0 && chunk.due >= fWakeMs + int64_t(fSettings.silentAfter * 1000);
        if (!silent)
            out->insert(out->end(), chunk.bytes.begin(), chunk.bytes.end());
        fOutput.pop_front();
    }
}

// The caller has already taken the first word from the fields. Each branch checks its whole line
// before storing anything, so a refused line leaves the settings as they were.
bool SimulatedNMEATalker::ReadSetUpLine(const std::string& first, std::istringstream& fields, Settings* settings,
                                        std::string* why)
{
    auto fail = [why](const char* text) {
        if (why != nullptr)
            *why = text;
        return false;
    };
    std::vector<double> n;
    if (first == "route")
    {
        std::string name, more;
        // A comma, "*" or "$" in the name would break up the sentence it is put into; point IDs
        // are held to the same rule.
        if (!(fields >> name) || (fields >> more) || name.find_first_of(",*$") != std::string::npos)
            return fail("a route line is \"route NAME\"");
        settings->routeName = name;
        return true;
    }
    if (first == "route-tag")
    {
        std::string tag, more;
        if (!(fields >> tag) || (fields >> more) || (tag != "GPRTE" && tag != "GPR00" && tag != "GPROO"))
            return fail("a route tag is GPRTE, GPR00 or GPROO");
        settings->routeTag = tag;
        return true;
    }
    if (first == "routepoint")
    {
        std::string id;
        if (!(fields >> id) || id.find_first_of(",*$") != std::string::npos || !ReadNumbers(fields, &n) ||
            n.size() != 2)
            return fail("a route point is \"routepoint ID LAT LON\"");
        // Points add up over several lines, and their sequence gives the indexes that an order
        // line uses.
        settings->routePoints.push_back({id, n[0], n[1]});
        return true;
    }
    if (first == "order")
    {
        std::vector<int> order;
        std::string word;
        double value = 0;
        // "order 0 R 1" is stored as 0, -1, 1. Indexes are not compared with the points here, as
        // those may follow in later lines; ScheduleRoute skips the ones that do not exist.
        while (fields >> word)
        {
            if (word == "R")
                order.push_back(-1);
            else if (ReadNumber(word, &value) && value >= 0 && value < 10000 && value == std::floor(value))
                order.push_back(int(value));
            else
                return fail("an order is \"R\" for a route sentence or a waypoint's index, as \"order 0 1 R 2 3\"");
        }
        settings->order = order;
        return true;
    }
    if (first == "fault")
    {
        std::string kind;
        fields >> kind;
        const char* faults = "an NMEA fault is \"lost-linefeed N\", \"lowercase\", \"silent-after SECONDS\", "
                             "\"no-gga\" or \"surplus-waypoints N\"";
        // Takes everything after the fault's name, so an empty list below proves that nothing
        // followed it. A missing name leaves kind empty and ends in the last branch.
        if (!ReadNumbers(fields, &n))
            return fail(faults);
        if (kind == "lowercase" && n.empty())
            settings->lowercase = true;
        else if (kind == "no-gga" && n.empty())
            settings->noGGA = true;
        else if (kind == "silent-after" && n.size() == 1 && n[0] >= 0)
            settings->silentAfter = n[0];
        else if (kind == "lost-linefeed" && n.size() == 1 && n[0] >= 1 && n[0] < 1e6 && n[0] == std::floor(n[0]))
            settings->lostLineFeed = int(n[0]);
        else if (kind == "surplus-waypoints" && n.size() == 1 && n[0] >= 0 && n[0] <= 1000 &&
                 n[0] == std::floor(n[0]))
            settings->surplusWaypoints = int(n[0]);
        else
            return fail(faults);
        return true;
    }
    if (!ReadNumbers(fields, &n))
        return fail("a set-up line takes numbers");
    if (first == "position" && n.size() == 2)
    {
        settings->latitude = n[0];
        settings->longitude = n[1];
    }
    else if (first == "altitude" && n.size() == 1)
        settings->altitude = n[0];
    else if (first == "route-messages" && n.size() == 1 && n[0] >= 1 && n[0] <= 99 && n[0] == std::floor(n[0]))
        settings->routeMessages = int(n[0]);
    else if (first == "track" && !n.empty() && n.size() % 4 == 0)
    {
        // A new track line replaces the one before, unlike route points. Each four numbers make a
        // point, so 8 numbers give two.
        settings->track.clear();
        for (size_t i = 0; i < n.size(); i += 4)
            settings->track.push_back({n[i], n[i + 1], n[i + 2], n[i + 3]});
    }
    else
        return fail("unknown set-up line of an NMEA talker or wrong numbers");
    return true;
}
