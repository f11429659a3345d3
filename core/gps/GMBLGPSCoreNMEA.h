// The GPS protocol core of receivers that speak NMEA 0183 on a serial line
// at 4800 baud.  It assembles sentences byte by byte, keeps the position
// from "$GPGGA" sentences and downloads one route with its waypoints from
// route ("$GPRTE", "$GPR00", "$GPROO") and waypoint ("$GPWPL") sentences.
// It sends nothing but a carriage return to wake the receiver.
//
// One core serves one download: its counters only grow.  Every wait is
// bounded on the program's clock; device input never reaches an assertion.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "core/gps/GMBLGPSCore.h"

class GMBLGPSCoreNMEA : public GMBLGPSCore
{
public:
    static constexpr int32_t kReadTimeOutMs = 200;
    static constexpr double kSilenceSeconds = 2.0;
    // The bound of the waits for position sentences (twice the silence).
    static constexpr uint32_t kPositionWaitBoundMs = 4000;
    // A download in which no route or waypoint sentence is accepted for so
    // long fails, though positions keep coming (a route sent once and lost).
    static constexpr double kDownloadQuietSeconds = 30.0;

    explicit GMBLGPSCoreNMEA(GMBLGPSGarminSource* source);
    ~GMBLGPSCoreNMEA() override;

    // --- The core's operations ---------------------------------------------------------
    double GetMinimumSamplePeriod() override;
    int32_t GetBaudRate() override;
    // 0 connected (version 10.0), -1 nothing heard, or the wake-up write's
    // failure.  A talker heard that sends no "$GPGGA" is connected after the
    // position wait's bound, with no valid position.
    int32_t TestConnection(cppstring* description, double* version) override;
    // True while a sentence arrived less than 2 s ago; a silence of more than
    // 2 s after that is reported to the source on every check.
    bool CheckConnection() override;
    // Waits (bounded) for two position sentences; then whether a route or
    // waypoints were heard.
    bool CheckRemoteDataAvailable() override;
    bool HasDetails() override;
    void OnCollectionStart() override;
    // The base's, and the download's quiet time starts now.
    void BeginRetrieval() override;
    // 0 when sentences were processed, else 1; never -1.  wait: passes
    // until a position sentence comes, within the position wait's bound, a
    // silence or the reading thread's stop.
    int32_t GetCurrentPosition(double* position, bool wait) override;
    // The position wait's bound.
    uint32_t GetPositionTimeOutMs() override;
    // The NMEA download of one route and its waypoints; a step that brings
    // nothing new pauses 10 ms.  -1 once the link is silent, the route
    // contradicts itself or the download stays quiet too long.
    int32_t GetWaypointData(cppstring* status, int32_t* done, int32_t* total) override;
    int32_t GetRouteData(cppstring* status, int32_t* done, int32_t* total) override;
    int32_t GetTrackData(cppstring* status, int32_t* done, int32_t* total) override;

    // --- Sentences ----------------------------------------------------------------------
    // True when a whole sentence ("$" to line feed, at most 1000 bytes) was
    // read; a sentence may be assembled over several calls.  Reads no more
    // than bytesRemaining bytes, each within timeoutMs.
    bool ReadOneNMEASentence(int32_t timeoutMs, std::string* sentence, int32_t* bytesRemaining);
    // The comma-separated fields (the last cut before "*"); false when the
    // sentence does not run from one "$" to a line feed.
    static bool SplitNMEASentence(const std::string& sentence, std::vector<cppstring>* fields);
    bool ProcessNMEASentence(const std::string& sentence, bool* isPosition);
    // False, the position unknown, for a sentence that splits badly or whose
    // hemisphere letters are not N or S and E or W (either case).
    bool ProcessNMEAPosition(const std::string& sentence, bool* isPosition);
    bool ProcessNMEAWaypoint(const std::string& sentence);
    bool ProcessNMEARouteHeader(const std::string& sentence);
    // degrees + minutes / 60, negative for "S" and "W" (either case); NaN
    // when unreadable or when the hemisphere is not one letter N, S, E or W.
    static double ConvertNMEACoordinate(const cppstring& degreesText, const cppstring& minutesText,
                                        const cppstring& hemisphereText);
    bool ReadAndProcessOneSentence(bool* isPosition, int32_t* bytesRemaining);
    // One pass over the bytes available now; the sentences processed.
    int32_t ProcessAvailableSentences(bool* anyPosition);
    int32_t ProcessAvailableSentences();
    // Writes a carriage return; the write's result.
    int32_t SendCarriageReturn();
    void SetNMEAPreHeaderStatusMessage(cppstring* status, uint32_t count);

    // --- State -----------------------------------------------------------------------------
    bool IsRouteComplete() const;
    bool IsDownloadFinished() const;
    // A route that contradicts itself ended the download.
    bool IsDownloadFailed() const { return fDownloadFailed; }
    bool IsInSilence() const { return fInSilence; }
    uint32_t GetPositionSentenceCount() const { return fPositionSentenceCount; }
    uint32_t GetRouteMessagesExpected() const { return fRouteMessagesExpected; }
    uint32_t GetRouteMessagesReceived() const { return fRouteMessagesReceived; }
    int32_t GetRouteWaypointsExpected() const { return fRouteWaypointsExpected; }
    int32_t GetWaypointsReceived() const { return fWaypointsReceived; }
    uint32_t GetNextWaypointSlot() const { return fNextWaypointSlot; }
    const std::vector<GPSPoint>& GetPendingWaypoints() const { return fPendingWaypoints; }
    const cppstring& GetRouteName() const { return fRouteName; }

private:
    // Sleeps 10 ms between passes until a pass brings a position sentence,
    // or until boundMs passed; whether one came.
    bool WaitForPositionSentence(uint32_t boundMs);
    // Ends the download as failed, with a trace.
    void FailDownload(const char* function, int line, const wchar_t* why);

    bool fInSilence = false;
    double fSilenceStart = 0.0;
    uint32_t fPositionSentenceCount = 0;
    uint32_t fRouteMessagesExpected = 0;
    uint32_t fRouteMessagesReceived = 0;
    int32_t fRouteWaypointsExpected = 0;
    int32_t fWaypointsReceived = 0;
    uint32_t fNextWaypointSlot = 0xFFFFFFFFu;
    std::vector<GPSPoint> fPendingWaypoints;
    cppstring fRouteName;
    int32_t fRouteStartTime = 0;
    std::vector<GPSPoint> fRoutePoints;
    bool fDownloadFailed = false;
    bool fRouteRecordBuilt = false;
    // OSGetSeconds of the last accepted route or waypoint sentence, or of the
    // retrieval's start.
    double fLastDownloadSentence = 0.0;
};
