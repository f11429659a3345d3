// A simulated NMEA receiver at the far end of a simulated serial port (4800
// baud).  It stays quiet until a carriage return wakes it; from then on it
// sends a "$GPGGA" position sentence once a second, each followed by a
// "$GPRMC" and a "$GPGSV" sentence, and, once after its first wake-up, its
// route: the route sentences and "$GPWPL" waypoint sentences in the chosen
// order.  Its position follows a track or stays fixed, by the program's
// clock.
#pragma once

#include <cstdint>
#include <deque>
#include <sstream>
#include <string>
#include <vector>

#include "platform/Serial/SimulatedSerialDriver.h"

class SimulatedNMEATalker : public SimulatedSerialPeer
{
public:
    struct TrackPoint
    {
        double latitude;    // degrees
        double longitude;   // degrees
        double altitude;    // metres
        double seconds;     // since the talker was made
    };
    struct RoutePoint
    {
        std::string id;
        double latitude;
        double longitude;
    };
    struct Settings
    {
        std::vector<TrackPoint> track;   // empty: the fixed position below
        double latitude = 47.0;
        double longitude = 8.0;
        double altitude = 400;
        // The route: its identifier, its waypoints, the tag of its sentences
        // ("GPRTE", "GPR00" or "GPROO") and the number of sentences the
        // identifiers are spread over.  No points: no route.
        std::string routeName = "1";
        std::vector<RoutePoint> routePoints;
        std::string routeTag = "GPRTE";
        int routeMessages = 1;
        // What is sent, in order: -1 the next route sentence, else the index
        // of a waypoint.  Empty: the route sentences, then the waypoints.
        std::vector<int> order;
        // Faults: the sentence of that number (1 the first made: the route's
        // come first, at the wake-up) loses its line feed (0 none); hemispheres in lower case; nothing sent from
        // that many seconds after the wake-up (-1 never silent); no "$GPGGA";
        // that many waypoint sentences more, sent before the route.
        int lostLineFeed = 0;
        bool lowercase = false;
        double silentAfter = -1;
        bool noGGA = false;
        int surplusWaypoints = 0;
    };

    explicit SimulatedNMEATalker(const Settings& settings, int64_t nowMs);

    int32_t BaudRate() const override { return 4800; }
    void Receive(const uint8_t* bytes, size_t count, int64_t nowMs) override;
    void Pump(int64_t nowMs, std::vector<uint8_t>* out) override;

    bool Awake() const { return fAwake; }
    int WakeUps() const { return fWakeUps; }
    void PositionAt(int64_t nowMs, double* latitude, double* longitude, double* altitude) const;

    // "$" + body + "*" + the two hex digits of the checksum + CR LF.
    static std::string Sentence(const std::string& body);
    // A coordinate as ddmm.mmmm (latitude) or dddmm.mmmm (longitude).
    static std::string Coordinate(double degrees, bool longitude);

    // Reads one set-up line of a talker in a device file into settings;
    // false with the reason when it does not read.
    static bool ReadSetUpLine(const std::string& first, std::istringstream& fields, Settings* settings,
                              std::string* why);

private:
    void Schedule(int64_t dueMs, const std::string& sentence);
    void ScheduleRoute(int64_t startMs);
    std::vector<std::string> PositionSentences(int64_t nowMs) const;

    struct Chunk
    {
        int64_t due;
        std::string bytes;
    };
    const Settings fSettings;
    const int64_t fStartMs;
    bool fAwake = false;
    bool fRouteSent = false;
    int fWakeUps = 0;
    int64_t fWakeMs = 0;
    int64_t fNextPosition = 0;
    int fSentences = 0;
    std::deque<Chunk> fOutput;
};
