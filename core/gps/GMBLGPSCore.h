// The protocol-neutral half of a GPS receiver connection, owned by its
// source.  A plain core stands in while no protocol is connected: it reports
// no connection and no position.  The protocol cores derive from it.
//
// The core holds the results of a download (waypoints, routes, tracks), the
// latest position and the receive buffer of the serial readers.  It has no
// lock: one thread at a time uses it.
#pragma once

#include <cstdint>
#include <vector>

#include "core/foundation/cppstring.h"

class GDeviceIO;
class GMBLGPSGarminSource;

// One stored point: a waypoint, or a point of a route or a track.
struct GPSPoint
{
    cppstring name;          // empty for track points
    int32_t time = 0;        // track points: seconds since the track's first timed point
    double latitude = 0.0;   // decimal degrees, north positive
    double longitude = 0.0;  // decimal degrees, east positive
    double altitude = 0.0;   // metres; NaN when none
};

// One stored route or track.
struct GPSPath
{
    cppstring name;
    int32_t startTime = 0;   // tracks: seconds since 1970 UTC of the first timed point, else 0
    std::vector<GPSPoint> points;
};

class GMBLGPSCore
{
public:
    static constexpr uint32_t kReceiveBufferSize = 1000;

    // Position invalid, lists empty, retrieval phase 0, receive buffer empty.
    explicit GMBLGPSCore(GMBLGPSGarminSource* source);
    virtual ~GMBLGPSCore();
    GMBLGPSCore(const GMBLGPSCore&) = delete;
    GMBLGPSCore& operator=(const GMBLGPSCore&) = delete;

    // --- Virtual operations (a plain core's answers) -----------------------------
    // Marks the link alive now.
    virtual void StartReadings();
    virtual void StopReadings();
    // 1.0 s.
    virtual double GetMinimumSamplePeriod();
    // 9600.
    virtual int32_t GetBaudRate();
    // Receive count 0, not in a frame.
    virtual void ResetReceiveState();
    // 0 when connected, with the receiver's description and version; -1.
    virtual int32_t TestConnection(cppstring* description, double* version);
    // True while the link is alive; false.
    virtual bool CheckConnection();
    // Whether the receiver stores data; false.
    virtual bool CheckRemoteDataAvailable();
    // Whether the core has a details window to offer; false.
    virtual bool HasDetails();
    // Shows the details; a core that offers none fails an assertion.
    virtual void DisplayDetailsDlg();
    // A collection starts (the position's clock restarts); nothing.
    virtual void OnCollectionStart();
    // position: latitude, longitude, altitude.  0 position valid, 1 no valid
    // position, -1 link failure (position untouched here).  wait asks for
    // fresh data where the protocol can wait for it.
    virtual int32_t GetCurrentPosition(double* position, bool wait);
    // The longest a connected receiver may go without giving a position
    // before a run reports it (ms); 4000.
    virtual uint32_t GetPositionTimeOutMs();
    // Retrieval phase 0, record total 0, the link alive now.
    virtual void BeginRetrieval();
    virtual void EndRetrieval();
    // One bounded step of a download: 1 call again, 0 complete, -1 failed;
    // status the progress text, done and total the records received and
    // announced.  A plain core has none: a failed assertion, -1.
    virtual int32_t GetWaypointData(cppstring* status, int32_t* done, int32_t* total);
    virtual int32_t GetRouteData(cppstring* status, int32_t* done, int32_t* total);
    virtual int32_t GetTrackData(cppstring* status, int32_t* done, int32_t* total);

    // --- Shared operations ----------------------------------------------------------
    // Invalid, latitude, longitude and altitude NaN.
    void ResetPosition();
    // The source's device transport, or null.
    GDeviceIO* GetDeviceIO() const;
    // One step of a retrieval: waypoints, then routes, then tracks; 1 while
    // more steps follow, 0 when all three are complete, -1 on a failure
    // (phase back to 0; the lists of completed downloads stay).
    int32_t GetAllData(cppstring* status, int32_t* done, int32_t* total);
    // The progress texts of a download, also traced.
    void SetGetDataStatusMessage(cppstring* status, const cppstring& kindText, uint32_t number);
    void SetStatusDoneMessage(cppstring* status, const cppstring& kindText);

    // The worker that reads through this core (the source's collection or
    // live-readout thread) is asked to stop: its waits end.
    bool IsStopAsked() const;

    // --- What the source reads ------------------------------------------------------
    GMBLGPSGarminSource* GetSource() const { return fSource; }
    bool IsPositionValid() const { return fPositionValid; }
    double GetLatitude() const { return fLatitude; }
    double GetLongitude() const { return fLongitude; }
    double GetAltitude() const { return fAltitude; }
    const std::vector<GPSPoint>& GetWaypoints() const { return fWaypoints; }
    const std::vector<GPSPath>& GetRoutes() const { return fRoutes; }
    const std::vector<GPSPath>& GetTracks() const { return fTracks; }
    int32_t GetRetrievalPhase() const { return fRetrievalPhase; }
    int32_t GetTotalRecords() const { return fTotalRecords; }
    double GetLastActivityTime() const { return fLastActivityTime; }
    // The valid positions received, and OSGetSeconds of the last one.
    uint32_t GetFixCount() const { return fFixCount; }
    double GetFixTime() const { return fFixTime; }
    uint32_t GetReceiveCount() const { return fReceiveCount; }
    bool IsInFrame() const { return fInFrame; }

protected:
    // A valid position was received now.
    void NoteFix();

    // Current position.
    bool fPositionValid = false;
    double fLatitude;
    double fLongitude;
    double fAltitude;
    std::vector<GPSPoint> fWaypoints;
    std::vector<GPSPath> fRoutes;
    std::vector<GPSPath> fTracks;
    // The serial readers' frame under assembly.
    uint8_t fReceiveBuffer[kReceiveBufferSize] = {};
    uint32_t fReceiveCount = 0;
    bool fInFrame = false;
    // Which download GetAllData runs next: 0 and 1 waypoints, 2 routes, 3 tracks.
    int32_t fRetrievalPhase = 0;
    // The records announced for the download in progress.
    int32_t fTotalRecords = 0;
    GMBLGPSGarminSource* fSource;
    // OSGetSeconds of the link's last sign of life.
    double fLastActivityTime = 0.0;
    uint32_t fFixCount = 0;
    double fFixTime = 0.0;
};
