/*
 * Turns the text sentences of a serial GPS receiver into a current position and, for a download,
 * one route with its waypoints. Bytes are gathered into frames that outlast a call, each complete
 * frame goes to a handler chosen by its first six characters, and the handlers update the position
 * or the route and waypoint counters. The polling, connection test and download methods all drive
 * this chain through ProcessAvailableSentences, then judge the counters and flags it left. Nothing
 * but carriage returns is sent, so a download collects what the receiver chooses to send.
 * fLastActivityTime is the shared silence clock, and BeginRetrieval must start the download's own
 * quiet clock before GetWaypointData is polled.
 */
#include "core/gps/GMBLGPSCoreNMEA.h"

#include <cmath>
#include <limits>

#include "core/devices/GDeviceIO.h"
#include "core/foundation/GStringTable.h"
#include "core/foundation/GTextUtils.h"
#include "core/foundation/GTrace.h"
#include "core/foundation/GUtils.h"
#include "core/gps/GMBLGPSGarminSource.h"

namespace
{
const char kNMEACoreUnit[] = "GMBLGPSCoreNMEA";
const double kNMEANaN = std::numeric_limits<double>::quiet_NaN();
const uint8_t kNMEALineFeed = 10;
const uint8_t kNMEACarriageReturn = 13;
// Connection test waits.
const int32_t kNMEAWantedBytes = 300;
// 80 checks of 25 ms: the connection test listens for about 2 s at most before it reads what has
// come.
const int kNMEAAvailableChecks = 80;
const int kNMEAAvailableCheckMs = 25;
const int kNMEAWakeUps = 11;
const uint32_t kNMEAWakeUpWaitMs = 100;
const int kNMEAPositionSleepMs = 10;

// The unsigned difference stays right when the millisecond counter wraps: from 0xFFFFFFF0 to
// 0x00000010 it gives 32.
uint32_t NMEAElapsedMs(uint32_t since) { return uint32_t(OSGetMilliseconds() - since); }

// The device's time-out, restored when the reader leaves.
class NMEASavedTimeOut
{
public:
    // The old time-out is read in the initializer list, before the body replaces it. The device
    // must not be null and must outlive this object, because the destructor writes to it.
    NMEASavedTimeOut(GDeviceIO* device, uint32_t timeOut) : fDevice(device), fSaved(device->GetTimeOut())
    {
        device->SetTimeOut(timeOut);
    }
    ~NMEASavedTimeOut() { fDevice->SetTimeOut(fSaved); }
    // A copy would restore the time-out a second time, possibly over a newer setting, so copying
    // is ruled out.
    NMEASavedTimeOut(const NMEASavedTimeOut&) = delete;
    NMEASavedTimeOut& operator=(const NMEASavedTimeOut&) = delete;

private:
    GDeviceIO* const fDevice;
    const uint32_t fSaved;
};

// Whether the text is one hemisphere letter of the axis (letters "NS" or
// "EW"), in either case.
bool IsNMEAHemisphere(const cppstring& text, const wchar_t* letters)
{
    // Empty text is refused here too, so the indexing below has a character to read.
    if (text.size() != 1)
        return false;
    const wchar_t letter = text[0] >= L'a' && text[0] <= L'z' ? wchar_t(text[0] - L'a' + L'A') : text[0];
    return letter == letters[0] || letter == letters[1];
}

// A point with nothing known yet. NaN keeps an unfilled place in the route distinct from a real
// point at 0, 0.
GPSPoint NMEAPlaceholder()
{
    GPSPoint point;
    point.latitude = kNMEANaN;
    point.longitude = kNMEANaN;
    point.altitude = kNMEANaN;
    return point;
}
}

GMBLGPSCoreNMEA::GMBLGPSCoreNMEA(GMBLGPSGarminSource* source) : GMBLGPSCore(source)
{
    // The silence clock starts now, so a new core has the full grace period before CheckConnection
    // can find it silent.
    fLastActivityTime = OSGetSeconds();
}

GMBLGPSCoreNMEA::~GMBLGPSCoreNMEA() = default;

double GMBLGPSCoreNMEA::GetMinimumSamplePeriod() { return 2.0; }

int32_t GMBLGPSCoreNMEA::GetBaudRate() { return 4800; }

bool GMBLGPSCoreNMEA::HasDetails() { return false; }

uint32_t GMBLGPSCoreNMEA::GetPositionTimeOutMs() { return kPositionWaitBoundMs; }

void GMBLGPSCoreNMEA::OnCollectionStart()
{
    // Silence from before the collection does not count against it.
    fLastActivityTime = OSGetSeconds();
    fInSilence = false;
}

void GMBLGPSCoreNMEA::BeginRetrieval()
{
    GMBLGPSCore::BeginRetrieval();
    // GetWaypointData measures its quiet limit from here until the first route or waypoint
    // sentence arrives.
    fLastDownloadSentence = OSGetSeconds();
}

bool GMBLGPSCoreNMEA::IsRouteComplete() const
{
    // Without the first test, 0 sentences received of 0 expected would pass for a complete route.
    return fRouteMessagesReceived != 0 && fRouteMessagesReceived == fRouteMessagesExpected;
}

bool GMBLGPSCoreNMEA::IsDownloadFinished() const
{
    // The expected waypoint count grows with each route sentence, so it means something only once
    // the route is complete. A complete route that lists no waypoints is finished at once.
    return IsRouteComplete() && fWaypointsReceived == fRouteWaypointsExpected;
}

void GMBLGPSCoreNMEA::FailDownload(const char* function, int line, const wchar_t* why)
{
    // The flag makes GetWaypointData return -1 and ProcessNMEAWaypoint ignore further waypoints.
    fDownloadFailed = true;
    Trace(why, kNMEACoreUnit, function, line);
}

// --- Sentences -----------------------------------------------------------------------------

bool GMBLGPSCoreNMEA::ReadOneNMEASentence(int32_t timeoutMs, std::string* sentence, int32_t* bytesRemaining)
{
    GDeviceIO* device = GetDeviceIO();
    if (device == nullptr || !device->IsOpen() || sentence == nullptr || bytesRemaining == nullptr)
        return false;
    // The time-out applies to each one-byte read, not to the whole sentence. A negative value is
    // taken as 0.
    NMEASavedTimeOut timeOut(device, uint32_t(timeoutMs < 0 ? 0 : timeoutMs));
    // bytesRemaining is the caller's budget, shared by successive calls. When it runs out in
    // mid-sentence, the frame stays in the members and the next call continues it.
    while (*bytesRemaining > 0)
    {
        uint8_t byte = 0;
        int32_t count = 1;
        const int32_t rc = device->Read(&byte, &count, 1);
        // Counted down before the result is looked at, so a failed read uses up budget as well.
        --*bytesRemaining;
        // A read that fails or brings nothing (the time-out) ends the call.
        if (rc != 0 || count != 1)
            return false;
        if (fInFrame)
        {
            // A frame that fills the buffer without a line feed is given up here, before the next
            // byte would be written past the end.
            if (fReceiveCount >= kReceiveBufferSize)
            {
                ResetReceiveState();
                return false;
            }
            fReceiveBuffer[fReceiveCount++] = byte;
            if (byte == kNMEALineFeed)
            {
                // The text keeps both its '$' and its line feed, which SplitNMEASentence insists
                // on. It must be copied out before the receive state is reset.
                sentence->assign(reinterpret_cast<const char*>(fReceiveBuffer), fReceiveCount);
                ResetReceiveState();
                // A complete sentence of whatever kind counts as a sign of life, even one that its
                // handler later refuses.
                fLastActivityTime = OSGetSeconds();
                fInSilence = false;
                return true;
            }
        }
        else if (byte == '$')
        {
            // Only a '$' outside a frame starts one. Inside a frame it is stored like other bytes,
            // and SplitNMEASentence then refuses the sentence.
            fInFrame = true;
            fReceiveBuffer[0] = byte;
            fReceiveCount = 1;
        }
        else if (++fReceiveCount > kReceiveBufferSize)
        {
            // Outside a frame fReceiveCount counts noise bytes, also across calls. Too many
            // without a '$' end this call, and the count starts again.
            fReceiveCount = 0;
            return false;
        }
    }
    return false;
}

bool GMBLGPSCoreNMEA::SplitNMEASentence(const std::string& sentence, std::vector<cppstring>* fields)
{
    // Field 0 is the tag, and empty fields are kept so that positions stay fixed.
    // "$GPWPL,4807.038,N,01131.000,E,HOME*hh" and its line end give six fields, the last being
    // "HOME".
    if (fields == nullptr)
        return false;
    fields->clear();
    // A second '$' means that the end of one sentence was lost and the next ran into it, so its
    // fields cannot be relied on.
    if (sentence.empty() || sentence[0] != '$' || sentence.back() != char(kNMEALineFeed) ||
        sentence.find('$', 1) != std::string::npos)
        return false;
    size_t start = 0;
    for (;;)
    {
        const size_t comma = sentence.find(',', start);
        if (comma == std::string::npos)
        {
            // Only the last field is cut at '*'. Without a '*' that field keeps the line ending.
            const size_t end = sentence.find('*', start);
            fields->push_back(ConvertUTF8ToWide(sentence.substr(start, end == std::string::npos ? end : end - start)));
            return true;
        }
        fields->push_back(ConvertUTF8ToWide(sentence.substr(start, comma - start)));
        start = comma + 1;
    }
}

bool GMBLGPSCoreNMEA::ProcessNMEASentence(const std::string& sentence, bool* isPosition)
{
    // The result says whether the sentence was well formed, not whether it was used: a framed
    // sentence with an unknown tag gives true. That matters because false ends the loop in
    // ProcessAvailableSentences.
    bool position = false;
    bool result;
    const std::string tag = sentence.substr(0, 6);
    if (tag == "$GPGGA")
        result = ProcessNMEAPosition(sentence, &position);
    else if (tag == "$GPRTE" || tag == "$GPR00" || tag == "$GPROO")
        result = ProcessNMEARouteHeader(sentence);
    else if (tag == "$GPWPL")
        result = ProcessNMEAWaypoint(sentence);
    else
        result = !sentence.empty() && sentence[0] == '$' && sentence.back() == char(kNMEALineFeed);
    if (isPosition != nullptr)
        *isPosition = position;
    return result;
}

double GMBLGPSCoreNMEA::ConvertNMEACoordinate(const cppstring& degreesText, const cppstring& minutesText,
                                              const cppstring& hemisphereText)
{
    // South and west are negative, and a letter that is none of the four gives NaN. The axis is
    // not checked here, so callers test for "NS" or "EW" first. For example, "48", "07.038" and
    // "S" give -(48 + 7.038 / 60), about -48.1173.
    const bool negative = IsNMEAHemisphere(hemisphereText, L"SW");
    if (!negative && !IsNMEAHemisphere(hemisphereText, L"NE"))
        return kNMEANaN;
    const double value = ConvertStringToReal(degreesText) + ConvertStringToReal(minutesText) / 60.0;
    return negative ? -value : value;
}

bool GMBLGPSCoreNMEA::ProcessNMEAPosition(const std::string& sentence, bool* isPosition)
{
    std::vector<cppstring> fields;
    const bool split = SplitNMEASentence(sentence, &fields);
    // This flag and isPosition say that a well-formed position sentence came, not that it holds
    // coordinates: these may still be NaN.
    fPositionValid = split;
    if (isPosition != nullptr)
        *isPosition = split;
    if (!split)
        return false;
    // Field 9, the altitude, is the highest index read below. A shorter sentence leaves the
    // coordinates as they were and is not counted.
    if (fields.size() < 10)
        return true;
    // A letter that names no hemisphere of its axis makes the sentence a bad
    // one: it is refused and the position is unknown.
    if ((!fields[3].empty() && !IsNMEAHemisphere(fields[3], L"NS")) ||
        (!fields[5].empty() && !IsNMEAHemisphere(fields[5], L"EW")))
    {
        Trace(L"a position sentence whose hemisphere letters are not N or S and E or W is refused", kNMEACoreUnit,
              "ProcessNMEAPosition", __LINE__);
        ResetPosition();
        if (isPosition != nullptr)
            *isPosition = false;
        return false;
    }
    // Sentences without coordinates count as well; CheckRemoteDataAvailable waits for two of them.
    ++fPositionSentenceCount;
    // Latitude has two degree digits and longitude three, with minutes after them: "01131.000"
    // splits into "011" and "31.000", about 11.5167 degrees. The length tests keep the substr
    // calls within the text.
    if (fields[2].size() >= 3 && !fields[3].empty() && fields[4].size() >= 3 && !fields[5].empty() &&
        !fields[9].empty())
    {
        fLatitude = ConvertNMEACoordinate(fields[2].substr(0, 2), fields[2].substr(2), fields[3]);
        fLongitude = ConvertNMEACoordinate(fields[4].substr(0, 3), fields[4].substr(3), fields[5]);
        fAltitude = ConvertStringToReal(fields[9]);
        if (std::isfinite(fLatitude) && std::isfinite(fLongitude))
            NoteFix();
    }
    else
    {
        // Empty fields clear the old coordinates, so a lost fix does not pass for a receiver
        // standing still.
        fLatitude = kNMEANaN;
        fLongitude = kNMEANaN;
        fAltitude = kNMEANaN;
    }
    return true;
}

bool GMBLGPSCoreNMEA::ProcessNMEAWaypoint(const std::string& sentence)
{
    std::vector<cppstring> fields;
    if (!SplitNMEASentence(sentence, &fields))
        return false;
    // Once the download is finished or has failed, repeated waypoints must not raise the count, or
    // the equality in IsDownloadFinished would no longer hold. Six fields are needed because the
    // name is field 5.
    if (IsDownloadFinished() || fDownloadFailed || fields.size() < 6)
        return true;
    GPSPoint waypoint = NMEAPlaceholder();
    if (fields[1].size() >= 4 && !fields[2].empty() && fields[3].size() >= 4 && !fields[4].empty())
    {
        if (!IsNMEAHemisphere(fields[2], L"NS") || !IsNMEAHemisphere(fields[4], L"EW"))
            Trace(L"a waypoint whose hemisphere letters are not N or S and E or W has no position", kNMEACoreUnit,
                  "ProcessNMEAWaypoint", __LINE__);
        else
        {
            waypoint.latitude = ConvertNMEACoordinate(fields[1].substr(0, 2), fields[1].substr(2), fields[2]);
            waypoint.longitude = ConvertNMEACoordinate(fields[3].substr(0, 3), fields[3].substr(3), fields[4]);
        }
    }
    // A waypoint without usable coordinates is still kept by name and counted, since the download
    // finishes on the number of waypoints.
    waypoint.name = fields[5];
    ++fWaypointsReceived;
    fLastDownloadSentence = OSGetSeconds();
    // Until the route is complete its length is unknown, so waypoints are put aside;
    // ProcessNMEARouteHeader places them later.
    if (!IsRouteComplete())
    {
        fPendingWaypoints.push_back(waypoint);
        return true;
    }
    if (fNextWaypointSlot >= fWaypoints.size())
    {
        FailDownload("ProcessNMEAWaypoint", __LINE__, L"a waypoint beyond the route's places");
        return true;
    }
    fWaypoints[fNextWaypointSlot++] = waypoint;
    return true;
}

bool GMBLGPSCoreNMEA::ProcessNMEARouteHeader(const std::string& sentence)
{
    // A repeat of a complete route is ignored; counting it would undo the match between received
    // and expected sentences.
    if (IsRouteComplete())
        return true;
    std::vector<cppstring> fields;
    const bool split = SplitNMEASentence(sentence, &fields);
    if (fields.size() < 5)
        return split;
    int32_t messageCount = 0;
    int32_t messageNumber = 0;
    if (!IsIntegerString(fields[1], &messageCount) || !IsIntegerString(fields[2], &messageNumber) ||
        fields[3].empty())
        return split;
    // Sentence 3 of 2, for instance, is dropped before it can touch the counters.
    if (messageCount <= 0 || messageNumber <= 0 || messageNumber > messageCount)
    {
        Trace(L"a route sentence numbered outside its count is ignored", kNMEACoreUnit, "ProcessNMEARouteHeader",
              __LINE__);
        return split;
    }
    // The first accepted sentence names the route. Sentences with another name are left out, so
    // the counts of two routes do not mix.
    if (fRouteMessagesReceived == 0)
        fRouteName = fields[4];
    else if (fields[4] != fRouteName)
    {
        Trace(L"a route sentence of another route is ignored", kNMEACoreUnit, "ProcessNMEARouteHeader", __LINE__);
        return split;
    }
    ++fRouteMessagesReceived;
    fLastDownloadSentence = OSGetSeconds();
    fRouteMessagesExpected = uint32_t(messageCount);
    // The first five fields are the tag, the count, the number, a field that only has to be
    // present, and the route name. The rest name waypoints, so nine fields add four.
    fRouteWaypointsExpected += int32_t(fields.size() - 5);
    if (IsRouteComplete())
    {
        // The size computed below is a difference, so more waypoints than the route lists must be
        // caught before it would go negative.
        if (fWaypointsReceived > fRouteWaypointsExpected ||
            size_t(fWaypointsReceived) != fPendingWaypoints.size())
        {
            FailDownload("ProcessNMEARouteHeader", __LINE__, L"more waypoints came than the route lists");
            fPendingWaypoints.clear();
            return split;
        }
        fWaypoints.clear();
        // Waypoints that came before the route was complete take the last places, and later ones
        // fill the front in order of arrival. With 5 expected and 2 put aside, places 0 to 2 are
        // placeholders and 3 to 4 hold the early ones.
        fWaypoints.resize(size_t(fRouteWaypointsExpected - fWaypointsReceived), NMEAPlaceholder());
        fWaypoints.insert(fWaypoints.end(), fPendingWaypoints.begin(), fPendingWaypoints.end());
        fPendingWaypoints.clear();
        fNextWaypointSlot = 0;
    }
    return split;
}

// --- Processing what has arrived ------------------------------------------------------------

bool GMBLGPSCoreNMEA::ReadAndProcessOneSentence(bool* isPosition, int32_t* bytesRemaining)
{
    // Cleared first, because a read that completes no sentence returns before ProcessNMEASentence
    // can set it.
    if (isPosition != nullptr)
        *isPosition = false;
    std::string sentence;
    if (!ReadOneNMEASentence(kReadTimeOutMs, &sentence, bytesRemaining))
        return false;
    return ProcessNMEASentence(sentence, isPosition);
}

int32_t GMBLGPSCoreNMEA::ProcessAvailableSentences(bool* anyPosition)
{
    if (anyPosition != nullptr)
        *anyPosition = false;
    GMBLGPSGarminSource* source = GetSource();
    // The byte count is taken once, so a receiver that keeps talking cannot hold the caller here;
    // bytes that arrive meanwhile wait for the next call.
    int32_t bytesRemaining = source != nullptr ? source->MBLBytesAvailable() : 0;
    int32_t count = 0;
    bool isPosition = false;
    // The loop also ends at a malformed sentence, which is not counted. A result of 0 can
    // therefore mean nothing came, only part of a sentence came, or the first one was bad.
    while (bytesRemaining > 0 && ReadAndProcessOneSentence(&isPosition, &bytesRemaining))
    {
        ++count;
        if (isPosition && anyPosition != nullptr)
            *anyPosition = true;
    }
    // Called for its side effect: silence is tracked on each pass, even if the caller ignores the
    // connection.
    CheckConnection();
    return count;
}

int32_t GMBLGPSCoreNMEA::ProcessAvailableSentences() { return ProcessAvailableSentences(nullptr); }

bool GMBLGPSCoreNMEA::CheckConnection()
{
    // Silence has two stages. After kSilenceSeconds without a sentence the result turns false and
    // a second period starts. Only when that has passed too is the source told, and it is told
    // again at each further call until the clock is restarted.
    const double now = OSGetSeconds();
    if (now - fLastActivityTime < kSilenceSeconds)
    {
        fInSilence = false;
        return true;
    }
    if (!fInSilence)
    {
        fInSilence = true;
        fSilenceStart = now;
    }
    else if (now - fSilenceStart > kSilenceSeconds && GetSource() != nullptr)
        GetSource()->HandleTroubleCommunicating();
    return false;
}

int32_t GMBLGPSCoreNMEA::SendCarriageReturn()
{
    int32_t rc = -1;
    if (GMBLGPSGarminSource* source = GetSource())
    {
        const uint8_t byte = kNMEACarriageReturn;
        uint32_t count = 1;
        rc = source->MBLRawBytesToInterface(&byte, &count);
    }
    // The clock restarts even if the write failed or there is no source, giving the receiver a
    // full period to answer.
    fLastActivityTime = OSGetSeconds();
    fInSilence = false;
    return rc;
}

void GMBLGPSCoreNMEA::SetNMEAPreHeaderStatusMessage(cppstring* status, uint32_t count)
{
    // Meant for the time before the route is complete, when a number received can be shown but no
    // total.
    if (status == nullptr)
        return;
    *status = ReplaceAllChecked(GetStringByKey(L"IDSX_GPSNMEA_GET_WAYPOINTS_STATUS"),
                                GetStringByKey(L"IDSX_GPSNMEA_GET_WAYPOINTS_STATUS_NUMBER_SUB"),
                                ConvertUnsignedLongToString(count));
    Trace(*status, kNMEACoreUnit, "SetNMEAPreHeaderStatusMessage", __LINE__);
}

bool GMBLGPSCoreNMEA::WaitForPositionSentence(uint32_t boundMs)
{
    const uint32_t start = OSGetMilliseconds();
    for (;;)
    {
        bool position = false;
        // The input is processed before the clock is looked at, so even a bound of 0 gets one
        // pass.
        ProcessAvailableSentences(&position);
        if (position)
            return true;
        if (NMEAElapsedMs(start) >= boundMs)
            return false;
        OSSleepMilliseconds(kNMEAPositionSleepMs);
    }
}

// --- The core's operations ---------------------------------------------------------------------

int32_t GMBLGPSCoreNMEA::TestConnection(cppstring* description, double* version)
{
    GMBLGPSGarminSource* source = GetSource();
    GDeviceIO* device = GetDeviceIO();
    if (source == nullptr || device == nullptr || !device->IsOpen())
        return -1;
    source->ConfigurePort(device);
    // The write's result is held back until after listening: hearing nothing gives -1, while a
    // failed write is returned even if sentences were heard.
    const int32_t rc = SendCarriageReturn();
    // The device and the frame under way are cleared together; otherwise a half sentence from
    // before would be joined to new bytes.
    device->ClearIO();
    ResetReceiveState();
    for (int check = 0; check < kNMEAAvailableChecks && source->MBLBytesAvailable() < kNMEAWantedBytes; ++check)
        OSSleepMilliseconds(kNMEAAvailableCheckMs);
    int32_t heard = ProcessAvailableSentences();
    if (heard == 0)
    {
        device->ClearIO();
        ResetReceiveState();
        // Up to 11 tries, each a carriage return and a wait of about 100 ms, stopping at the first
        // try that brings a sentence.
        for (int attempt = 0; attempt < kNMEAWakeUps && heard == 0; ++attempt)
        {
            SendCarriageReturn();
            const uint32_t start = OSGetMilliseconds();
            while (NMEAElapsedMs(start) < kNMEAWakeUpWaitMs)
                OSSleepMilliseconds(int(kNMEAWakeUpWaitMs - NMEAElapsedMs(start)));
            heard = ProcessAvailableSentences();
        }
        if (heard == 0)
            return -1;
    }
    if (rc != 0)
        return rc;
    // A missing position sentence is only traced. The receiver was heard, so the test still
    // succeeds.
    if (!WaitForPositionSentence(kPositionWaitBoundMs))
        Trace(L"the receiver sends no position sentence", kNMEACoreUnit, "TestConnection", __LINE__);
    if (description != nullptr)
        *description = GetStringByKey(L"IDSX_GPS_NMEA_NAME");
    if (version != nullptr)
        *version = 10.0;
    fLastActivityTime = OSGetSeconds();
    fInSilence = false;
    return 0;
}

bool GMBLGPSCoreNMEA::CheckRemoteDataAvailable()
{
    const uint32_t start = OSGetMilliseconds();
    // Waiting for the second position sentence gives route and waypoint sentences sent between two
    // of them time to arrive and be counted. The count includes sentences from earlier calls, so
    // the loop may not run at all.
    while (fPositionSentenceCount < 2 && NMEAElapsedMs(start) < kPositionWaitBoundMs)
    {
        if (ProcessAvailableSentences() == 0)
            OSSleepMilliseconds(kNMEAPositionSleepMs);
    }
    return fWaypointsReceived != 0 || (fRouteMessagesReceived != 0 && fRouteWaypointsExpected != 0);
}

int32_t GMBLGPSCoreNMEA::GetCurrentPosition(double* position, bool wait)
{
    bool anyPosition = false;
    // n counts sentences of every kind, while anyPosition tells whether one of them was a position
    // sentence.
    int32_t n = ProcessAvailableSentences(&anyPosition);
    if (wait && !anyPosition)
    {
        // A talker that sends no "$GPGGA" is alive: the wait has its bound,
        // and ends when the reading thread is asked to stop.
        const uint32_t start = OSGetMilliseconds();
        OSSleepMilliseconds(kNMEAPositionSleepMs);
        while (!anyPosition && CheckConnection() && !IsStopAsked() && NMEAElapsedMs(start) < kPositionWaitBoundMs)
        {
            n += ProcessAvailableSentences(&anyPosition);
            if (!anyPosition)
                OSSleepMilliseconds(kNMEAPositionSleepMs);
        }
    }
    // The array needs room for three values. They are copied whatever the result, so they may be
    // older values or NaN.
    if (position != nullptr)
    {
        position[0] = fLatitude;
        position[1] = fLongitude;
        position[2] = fAltitude;
    }
    // 1 means that no sentence was processed. 0 means only that the receiver was heard, not that
    // the coordinates are new.
    if (n <= 0)
    {
        CheckConnection();
        return 1;
    }
    return 0;
}

int32_t GMBLGPSCoreNMEA::GetWaypointData(cppstring* status, int32_t* done, int32_t* total)
{
    // 1 means more is to come, 0 that the route is ready and -1 that the download failed.
    int32_t result = 1;
    if (fDownloadFailed)
        return -1;
    // Once built, the route must not be built again: its name and points are cleared after the
    // first time, and a second pass would store it without a name.
    if (IsDownloadFinished() && fRouteRecordBuilt)
        result = 0;
    else
    {
        const int32_t before = fWaypointsReceived;
        // Passes are repeated until one processes nothing, so a backlog is used up in one call.
        if (!IsDownloadFinished())
            while (ProcessAvailableSentences() > 0 && !fDownloadFailed)
            {
            }
        if (fDownloadFailed)
            return -1;
        const bool changed = fWaypointsReceived != before;
        if (IsDownloadFinished())
        {
            // Built whenever the download is finished, also when every
            // waypoint came before the route's last sentence.
            if (done != nullptr)
                *done = fWaypointsReceived;
            if (total != nullptr)
                *total = fRouteWaypointsExpected;
            if (status != nullptr)
                SetStatusDoneMessage(status, GetStringByKey(L"IDSX_GPS_WAYPOINTS"));
            fRoutePoints = fWaypoints;
            fRoutes.clear();
            GPSPath route;
            route.name = fRouteName;
            route.startTime = fRouteStartTime;
            route.points = fRoutePoints;
            fRoutes.push_back(route);
            // Cleared only after the route holds its own copies in fRoutes.
            fRouteName.clear();
            fRoutePoints.clear();
            fRouteRecordBuilt = true;
            result = 0;
        }
        else if (!changed)
        {
            // Nothing came: a poll's pause, so that a caller that steps at
            // once does not spin.
            OSSleepMilliseconds(kNMEAPositionSleepMs);
            result = 1;
            // Only accepted route sentences and counted waypoints restart this clock. A receiver
            // that sends nothing but positions therefore fails the download instead of keeping it
            // open.
            if (OSGetSeconds() - fLastDownloadSentence > kDownloadQuietSeconds)
            {
                FailDownload("GetWaypointData", __LINE__, L"no route or waypoint sentence came in time");
                return -1;
            }
        }
        else if (!IsRouteComplete())
        {
            if (done != nullptr)
                *done = fWaypointsReceived;
            // The total is reported as 0 while the route is incomplete, because later route
            // sentences may still add waypoints.
            if (total != nullptr)
                *total = 0;
            SetNMEAPreHeaderStatusMessage(status, uint32_t(fWaypointsReceived));
        }
        else
        {
            if (done != nullptr)
                *done = fWaypointsReceived;
            if (total != nullptr)
                *total = fRouteWaypointsExpected;
            // Shows what is left: with 5 expected and 2 received the status gets 3.
            if (status != nullptr)
                SetGetDataStatusMessage(status, GetStringByKey(L"IDSX_GPS_WAYPOINTS"),
                                        uint32_t(fRouteWaypointsExpected - fWaypointsReceived));
        }
    }
    // The silence check has the last word, turning a result of 0 or 1 into -1.
    if (!CheckConnection())
        return -1;
    return result;
}

int32_t GMBLGPSCoreNMEA::GetRouteData(cppstring* status, int32_t*, int32_t*)
{
    // There is nothing left to fetch: GetWaypointData has already built the route. The status gets
    // a count of 0, and done and total stay untouched.
    if (status != nullptr)
        SetGetDataStatusMessage(status, GetStringByKey(L"IDSX_GPS_ROUTES"), 0);
    return 0;
}

int32_t GMBLGPSCoreNMEA::GetTrackData(cppstring* status, int32_t*, int32_t*)
{
    // No sentence handled here carries a track, so this step ends at once with a count of 0.
    if (status != nullptr)
        SetGetDataStatusMessage(status, GetStringByKey(L"IDSX_GPS_TRACKS"), 0);
    return 0;
}
