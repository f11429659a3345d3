// A simulated Garmin receiver at the far end of a simulated serial port
// (9600 baud).  It takes DLE/ETX frames and acknowledges each packet but
// acknowledgements (ID 6 with the packet's ID); it answers a product
// request (254) with its product data (255: product ID, version x 100 at
// offset 2, the NUL-terminated description at 4) and its protocol array
// (253, three bytes an entry: tag letter and number), command 49 (a
// command packet, ID 10) with one PVT record (51) a fix period (a second
// unless set) until command 50, and command 2 with its position (17:
// latitude and longitude in radians).  Its position follows a track or a
// circle over the time since it was made, by the program's clock.
//
// It stores waypoints, routes and tracks.  Commands 7 (waypoints), 4
// (routes) and 6 (tracks) start a transfer: a records count (27), the
// records and a transfer complete (12).  Waypoints (35) and route waypoints
// (30) are written as D108, D109 or D110 by its protocol array (the data
// type after A100, and the second after A201; D108 when none is named);
// each route is a header (29) and its waypoints with a link (98) between
// each two; each track a header (99) and its points (34, D301: times in
// seconds since 1989-12-31, 0xFFFFFFFF for none).  On a serial line each
// record is sent once the one before it is acknowledged; command 0 aborts
// the transfer; without acknowledgements (USB) all records come at once.
//
// The packet handling is apart from the serial framing: TakePacket and
// PumpPackets speak packets, for a transport that frames them its own way
// (the simulated Garmin USB driver); Receive and Pump frame them for the
// serial line.
#pragma once

#include <cstdint>
#include <deque>
#include <string>
#include <vector>

#include "platform/Serial/SimulatedSerialDriver.h"

class SimulatedGarminReceiver : public SimulatedSerialPeer
{
public:
    struct TrackPoint
    {
        double latitude;    // degrees
        double longitude;   // degrees
        double altitude;    // metres above the ellipsoid
        double seconds;     // since the receiver was made
    };
    // A stored waypoint or route or track point.
    struct StoredPoint
    {
        std::string name;          // empty for track points
        double latitude = 0;       // degrees
        double longitude = 0;      // degrees
        double altitude = 0;       // metres; NaN for none
        uint32_t time = 0xFFFFFFFF; // track points: seconds since 1989-12-31, 0xFFFFFFFF none
    };
    struct StoredPath
    {
        std::string name;
        std::vector<StoredPoint> points;
    };
    struct Settings
    {
        uint16_t productID = 130;
        double version = 3.2;
        std::string description = "Simulated GPS receiver";
        std::vector<std::string> protocols{"P000", "L001", "A010", "A100", "D108", "A201", "D202",
                                           "D108", "D210", "A301", "D310", "D301", "A800", "D800"};
        // A track: the position moves from point to point; after the last it
        // stays there.  Empty: a circle when its radius is above 0, else the
        // fixed position below.
        std::vector<TrackPoint> track;
        double latitude = 47.0;
        double longitude = 8.0;
        double circleRadius = 0;   // metres
        double circlePeriod = 60;  // seconds a round
        double altitude = 400;     // above the ellipsoid, without a track
        double mslHeight = 0;      // of the ellipsoid above mean sea level
        // The time from one PVT record to the next, and from command 49 to
        // the first (ms).
        int fixPeriodMs = 1000;
        // Faults: packets of this ID answered by a NAK (21) alone (-1 none);
        // that many 114 packets sent after command 49, before its first PVT;
        // nothing sent after that many packets (-1 never); every frame sent
        // in two parts, the second that many ms after the first (0 whole);
        // the transfer asked for that many-th (from 1) sends its record count
        // and nothing more (0 none).
        int nakID = -1;
        int probe114 = 0;
        int silentAfter = -1;
        int splitGapMs = 0;
        int stoppedTransfer = 0;
        // Faults of the USB transport (a receiver on the simulated Garmin
        // USB driver): no answer to the session start; packets of this ID
        // announcing 8 data bytes more than they carry; packets of this ID
        // sent with 300 data bytes, zeros after their own (-1 none).
        bool usbNoSession = false;
        int usbShortID = -1;
        int usbLongID = -1;
        // Stored data.
        std::vector<StoredPoint> waypoints;
        std::vector<StoredPath> routes;
        std::vector<StoredPath> tracks;
    };

    explicit SimulatedGarminReceiver(const Settings& settings, int64_t nowMs);

    // --- Packet level ------------------------------------------------------
    struct Packet
    {
        uint16_t id;
        std::vector<uint8_t> data;
    };
    // One whole packet from the program.  Acknowledgements are sent only
    // while acknowledging (a serial line: yes).
    void TakePacket(uint16_t id, const std::vector<uint8_t>& data, int64_t nowMs);
    // Appends the packets it has sent by now, oldest first.
    void PumpPackets(int64_t nowMs, std::vector<Packet>* out);
    void SetAcknowledging(bool acknowledging) { fAcknowledging = acknowledging; }

    // --- Serial line -------------------------------------------------------

    int32_t BaudRate() const override { return 9600; }
    void Receive(const uint8_t* bytes, size_t count, int64_t nowMs) override;
    void Pump(int64_t nowMs, std::vector<uint8_t>* out) override;

    // The IDs of the packets it took whole, oldest first.
    std::vector<int> ReceivedIDs() const { return fReceivedIDs; }
    // The numbers of the commands (packet 10) it took, oldest first.
    std::vector<int> ReceivedCommands() const { return fReceivedCommands; }
    bool Streaming() const { return fStreaming; }
    // The position at the time: latitude, longitude (degrees) and altitude.
    void PositionAt(int64_t nowMs, double* latitude, double* longitude, double* altitude) const;

    // One frame: DLE, ID, size, data, checksum, DLE, ETX, each DLE byte of
    // size, data and checksum doubled.
    static std::vector<uint8_t> Frame(uint8_t id, const std::vector<uint8_t>& data);

    // The records of a transfer command (7, 4 or 6), count and transfer
    // complete included, as (ID, data).
    std::vector<std::pair<uint8_t, std::vector<uint8_t>>> TransferPackets(int command) const;

private:
    void Send(uint16_t id, const std::vector<uint8_t>& data, int64_t nowMs);
    std::vector<uint8_t> PVTRecord(int64_t nowMs) const;
    // The next packet of the transfer, when there is one.
    void SendNextTransferPacket(int64_t nowMs);

    struct Queued
    {
        int64_t due;
        Packet packet;
    };
    struct Chunk
    {
        int64_t due;
        std::vector<uint8_t> bytes;
    };
    const Settings fSettings;
    const int64_t fStartMs;
    bool fAcknowledging = true;
    std::deque<Queued> fOutput;    // packets sent, not yet taken
    std::deque<Chunk> fFramed;     // serial frames, not yet read
    std::vector<uint8_t> fFrame;   // the frame being received, unstuffed
    bool fInFrame = false;
    bool fPendingDLE = false;
    bool fStreaming = false;
    int64_t fNextPVT = 0;
    int fPacketsSent = 0;
    int fTransfersAsked = 0;
    std::vector<int> fReceivedIDs;
    std::vector<int> fReceivedCommands;
    std::deque<std::pair<uint8_t, std::vector<uint8_t>>> fTransfer;
    int fAwaitedAck = -1;   // the transfer packet's ID whose acknowledgement is awaited
};
