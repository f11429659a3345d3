// The GPS protocol core of Garmin receivers: the Garmin packet protocol over
// a serial line (each packet in a DLE-stuffed frame) or USB (packets already
// framed).  It identifies the receiver, streams position-velocity-time
// records for live readouts and collections and keeps the link alive.
// It probes for stored waypoints and tracks and downloads waypoints, routes
// and tracks in steps of at most 25 packets.
//
// Every wait is bounded on the program's clock; every field read from a
// received record is bounded by the record's data size.
#pragma once

#include <cstdint>
#include <vector>

#include "core/gps/GMBLGPSCore.h"
#include "core/gps/GarminCorePacket.h"

class GMBLGPSCoreGarmin : public GMBLGPSCore
{
public:
    // Packet IDs.
    enum : uint16_t
    {
        kPacketAck = 6,
        kPacketCommand = 10,
        kPacketTransferComplete = 12,
        kPacketPosition = 17,
        kPacketNak = 21,
        kPacketRecords = 27,
        kPacketRouteHeader = 29,
        kPacketRouteWaypoint = 30,
        kPacketTrackPoint = 34,
        kPacketWaypoint = 35,
        kPacketPVT = 51,
        kPacketRouteLink = 98,
        kPacketTrackHeader = 99,
        kPacketUnread114 = 114,
        kPacketProtocolArray = 253,
        kPacketProductRequest = 254,
        kPacketProductData = 255
    };
    // Commands (packet 10).
    enum : uint16_t
    {
        kCommandAbortTransfer = 0,
        kCommandTransferPosition = 2,
        kCommandTransferRoutes = 4,
        kCommandTransferTracks = 6,
        kCommandTransferWaypoints = 7,
        kCommandStartPVT = 49,
        kCommandStopPVT = 50
    };
    static constexpr uint8_t kDLE = 0x10;
    static constexpr uint8_t kETX = 0x03;
    // Serial reader limits: noise bytes before a frame start, and the frame.
    static constexpr uint32_t kMaximumNoise = 519;
    // Total bounds of the waits that last while packets keep coming (ms).
    static constexpr uint32_t kProtocolArrayBoundMs = 3000;
    static constexpr uint32_t kDrainBoundMs = 1000;
    static constexpr uint32_t kPositionReplyBoundMs = 1000;
    // The wait for each packet of a stored-data transfer (ms).
    static constexpr uint32_t kTransferWaitMs = 1000;
    // The total bound of a probe's drain on a serial line (ms).
    static constexpr uint32_t kProbeDrainBoundMs = 2000;
    // Packets a download call handles before it reports progress.
    static constexpr int32_t kPacketsPerDownloadCall = 25;
    // Seconds from 1970-01-01 to 1989-12-31, both 00:00:00 UTC.
    static constexpr int64_t kGarminEpochOffset = 631065600;
    // A track point's time field when it has none.
    static constexpr uint32_t kNoGarminTime = 0xFFFFFFFF;

    explicit GMBLGPSCoreGarmin(GMBLGPSGarminSource* source);
    // Stops PVT streaming first.
    ~GMBLGPSCoreGarmin() override;

    // --- The core's operations ---------------------------------------------------------
    // Starts PVT streaming, the link alive now.
    void StartReadings() override;
    void StopReadings() override;
    double GetMinimumSamplePeriod() override;
    int32_t GetBaudRate() override;
    // Forgets the frame under way and the bytes read ahead of it.
    void ResetReceiveState() override;
    // Product request, product data, protocol array, a short PVT probe and
    // the drain of what follows; 0 when the receiver answered.
    int32_t TestConnection(cppstring* description, double* version) override;
    // True within 2 s of the last sign of life; else a position request
    // answered within 1 s.  A link that fails is reported to the source.
    bool CheckConnection() override;
    bool CheckRemoteDataAvailable() override;
    bool HasDetails() override;
    // The protocol description in the information box.
    void DisplayDetailsDlg() override;
    void OnCollectionStart() override;
    // PollPosition; -1 when CheckConnection fails.  wait is not used.
    int32_t GetCurrentPosition(double* position, bool wait) override;
    // The age at which a position is reset (3 s).
    uint32_t GetPositionTimeOutMs() override;
    void BeginRetrieval() override;
    void EndRetrieval() override;
    int32_t GetWaypointData(cppstring* status, int32_t* done, int32_t* total) override;
    int32_t GetRouteData(cppstring* status, int32_t* done, int32_t* total) override;
    int32_t GetTrackData(cppstring* status, int32_t* done, int32_t* total) override;

    // --- Sending -------------------------------------------------------------------------
    // One packet through the source's command channel: a serial frame, or a
    // USB packet of type 20.  0 when written; -1 without a source or for
    // more data than a serial frame carries (255).
    int32_t SendGarminPacket(uint16_t packetID, uint32_t size, const uint8_t* data);
    int32_t SendAck(uint16_t packetID);
    int32_t SendCommand(uint16_t command);
    int32_t SendProductRequest();

    // --- Receiving -----------------------------------------------------------------------
    // Assembles one serial frame, continuing one begun by an earlier call;
    // false after more than timeOutMs + 1 ms without completing one, on a
    // read failure, after too much noise or a frame filling the buffer.
    // At most 255 data bytes of a frame go into the packet.
    bool ReadSerialPacket(uint32_t timeOutMs, GarminCorePacket* packet);
    // The next packet: 0, or -1 when none came in time, for a NAK or ID 0.
    // Serial acknowledgements are passed over; every other serial packet but
    // PVT records is acknowledged.
    int32_t WaitForNextGarminData(uint32_t timeOutMs, GarminCorePacket* packet);

    // --- Transfers and PVT -----------------------------------------------------------------
    void ResetTransferState();
    // The transfer state reset and marked in progress, the open path
    // emptied, then the command sent; the send's result.
    int32_t BeginCommandTransfer(uint16_t command);
    // 1 when streaming already; else command 49 and 0 on success.
    int32_t StartPVT();
    // 0 when not streaming; else command 50's result.
    int32_t StopPVT();
    // The first packet waited for (1 s when the stream just started, else
    // 50 ms), then those already come, the newest record's position kept.
    // 0 valid position, 1 no valid position, -1 failure.
    int32_t PollPosition();
    // A PVT record within about 1.5 s sets the position; the last wait's result.
    int32_t ProbePVT();

    // --- Stored data ------------------------------------------------------------------------
    // The command sent and its records count read; the rest of the transfer
    // drained (serial: aborted, then read until quiet within 2 s).  0
    // records present, 1 none, -1 failure.
    int32_t ProbeRecordCount(uint16_t command);
    // Appends the point to the open path, just before its last point when
    // that one is later.
    void AppendTrackPoint(const GPSPoint& point);
    // Seconds since 1970 UTC of a track record's time.
    static int64_t GarminTimeToUnixTime(uint32_t garminTime);

    // --- Record readers --------------------------------------------------------------------
    // Records (27): a count of at least 0 in the first two bytes.
    bool ParseRecordsCount(const GarminCorePacket& packet, int32_t* count);
    // A waypoint (35) or route waypoint (30) of type 108, 109 or 110, long
    // enough to hold its name's first byte.
    bool ParseWaypointRecord(const GarminCorePacket& packet, uint32_t expectedID, int32_t dataType,
                             GPSPoint* point);
    // Route header (29, name at 0) and track header (99, name at 2).
    bool ParseRouteHeader(const GarminCorePacket& packet, cppstring* name);
    bool ParseTrackHeader(const GarminCorePacket& packet, cppstring* name);
    // Track point (34) of at least 16 bytes; sets the open path's start time
    // at its first timed point.
    bool ParseTrackPoint(const GarminCorePacket& packet, GPSPoint* point);
    // Product data (255) of at least 4 bytes: version and description.
    bool ParseProductData(const GarminCorePacket& packet);
    // Position (17) of at least 16 bytes; sets the position, altitude NaN.
    bool ParsePositionRecord(const GarminCorePacket& packet);
    // PVT (51) of at least 58 bytes; sets the position.
    bool ParsePVTRecord(const GarminCorePacket& packet);
    // The details text and the two data types from a protocol array.
    cppstring DescribeProtocolArray(const GarminCorePacket& packet);

    // --- State -------------------------------------------------------------------------------
    bool IsUSBMode() const { return fUSBMode; }
    const cppstring& GetProductDescription() const { return fProductDescription; }
    const cppstring& GetDetailsText() const { return fDetailsText; }
    double GetSoftwareVersion() const { return fSoftwareVersion; }
    int32_t GetWaypointDataType() const { return fWaypointDataType; }
    int32_t GetRouteWaypointDataType() const { return fRouteWaypointDataType; }
    bool IsPVTStreaming() const { return fPVTStreaming; }
    double GetLastPVTTime() const { return fLastPVTTime; }
    bool IsPendingDLE() const { return fPendingDLE; }
    bool IsTransferInProgress() const { return fTransferInProgress; }
    bool IsRecordCountReceived() const { return fRecordCountReceived; }
    bool IsPathOpen() const { return fPathOpen; }
    int32_t GetRemainingRecords() const { return fRemainingRecords; }
    int32_t GetOpenPathStartTime() const { return fOpenPathStartTime; }
    const cppstring& GetOpenPathName() const { return fOpenPathName; }
    const std::vector<GPSPoint>& GetOpenPathPoints() const { return fOpenPathPoints; }

    // Bytes read from the serial device and not yet taken into a frame.
    int32_t GetReadAheadCount() const { return fReadAheadCount - fReadAheadAt; }

protected:
    enum DownloadKind
    {
        kDownloadWaypoints,
        kDownloadRoutes,
        kDownloadTracks
    };
    // One call of a download: at most 25 packets.
    int32_t DownloadStep(DownloadKind kind, cppstring* status, int32_t* done, int32_t* total);
    // One packet of a download: 0 handled, -1 the download fails.
    int32_t HandleDownloadPacket(DownloadKind kind, const GarminCorePacket& packet);
    // The open path at the end of the list.
    void StoreOpenPath(std::vector<GPSPath>* paths);
    // The source's trouble report, when there is a source.
    void ReportTrouble();
    // Sets the position invalid with NaN values; false.
    bool InvalidPosition();
    // The frame under way forgotten, the bytes read ahead kept.
    void ResetFrameState();
    // Received bytes (serial) or packets (USB) wait to be read now.
    bool IsInputWaiting();

    bool fUSBMode = false;
    cppstring fProductDescription;
    cppstring fDetailsText;
    double fSoftwareVersion = 0.0;
    int32_t fWaypointDataType = 0;
    int32_t fRouteWaypointDataType = 0;
    bool fPVTStreaming = false;
    double fLastPVTTime = 0.0;
    bool fPendingDLE = false;
    // Bytes read from the serial line and not yet assembled: the line is
    // read in pieces of what waits, not a byte a call.
    static constexpr int32_t kReadAheadSize = 256;
    uint8_t fReadAhead[kReadAheadSize] = {};
    int32_t fReadAheadAt = 0;
    int32_t fReadAheadCount = 0;
    bool fTransferInProgress = false;
    bool fRecordCountReceived = false;
    bool fPathOpen = false;
    int32_t fRemainingRecords = -1;
    cppstring fOpenPathName;
    int32_t fOpenPathStartTime = 0;
    std::vector<GPSPoint> fOpenPathPoints;
};
