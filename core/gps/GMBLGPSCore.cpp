/*
 * Supplies what a receiver connection answers when no protocol is spoken, and the bookkeeping a
 * protocol core builds on: the position, the link's activity time and the phase of a three-part
 * download. GetAllData fixes the order of that download, while the virtual data methods it calls
 * do the transfers, so a derived core overrides those and leaves the order alone. The phase stays
 * in the object between calls, and a caller repeats GetAllData as long as it answers 1.
 */
#include "core/gps/GMBLGPSCore.h"

#include <cmath>
#include <limits>
#include <string>

#include "core/foundation/GAssert.h"
#include "core/foundation/GStringTable.h"
#include "core/foundation/GTextUtils.h"
#include "core/foundation/GTrace.h"
#include "core/foundation/GUtils.h"
#include "core/gps/GMBLGPSGarminSource.h"

namespace
{
const double kCoreNaN = std::numeric_limits<double>::quiet_NaN();
}

GMBLGPSCore::GMBLGPSCore(GMBLGPSGarminSource* source) : fSource(source)
{
    ResetPosition();
    fRetrievalPhase = 0;
    // Named with its class because a derived override cannot run here: the derived part does not
    // exist yet.
    GMBLGPSCore::ResetReceiveState();
}

GMBLGPSCore::~GMBLGPSCore() = default;

void GMBLGPSCore::StartReadings() { fLastActivityTime = OSGetSeconds(); }

void GMBLGPSCore::StopReadings() {}

double GMBLGPSCore::GetMinimumSamplePeriod() { return 1.0; }

int32_t GMBLGPSCore::GetBaudRate() { return 9600; }

void GMBLGPSCore::ResetReceiveState()
{
    fReceiveCount = 0;
    fInFrame = false;
}

int32_t GMBLGPSCore::TestConnection(cppstring*, double*) { return -1; }

bool GMBLGPSCore::CheckConnection() { return false; }

bool GMBLGPSCore::CheckRemoteDataAvailable() { return false; }

bool GMBLGPSCore::HasDetails() { return false; }

void GMBLGPSCore::DisplayDetailsDlg() { OSAssert(false, "GMBLGPSCore", "DisplayDetailsDlg", __LINE__); }

void GMBLGPSCore::OnCollectionStart() {}

int32_t GMBLGPSCore::GetCurrentPosition(double*, bool) { return -1; }

uint32_t GMBLGPSCore::GetPositionTimeOutMs() { return 4000; }

// Without a source there is no worker to stop, so the answer is false.
bool GMBLGPSCore::IsStopAsked() const { return fSource != nullptr && fSource->IsWorkerStopAsked(); }

void GMBLGPSCore::NoteFix()
{
    ++fFixCount;
    fFixTime = OSGetSeconds();
}

void GMBLGPSCore::BeginRetrieval()
{
    fRetrievalPhase = 0;
    fTotalRecords = 0;
    fLastActivityTime = OSGetSeconds();
}

// The qualified name keeps a derived BeginRetrieval from running at the end of a retrieval, where
// it could stop a stream again.
void GMBLGPSCore::EndRetrieval() { GMBLGPSCore::BeginRetrieval(); }

int32_t GMBLGPSCore::GetWaypointData(cppstring*, int32_t*, int32_t*)
{
    OSAssert(false, "GMBLGPSCore", "GetWaypointData", __LINE__);
    return -1;
}

int32_t GMBLGPSCore::GetRouteData(cppstring*, int32_t*, int32_t*)
{
    OSAssert(false, "GMBLGPSCore", "GetRouteData", __LINE__);
    return -1;
}

int32_t GMBLGPSCore::GetTrackData(cppstring*, int32_t*, int32_t*)
{
    OSAssert(false, "GMBLGPSCore", "GetTrackData", __LINE__);
    return -1;
}

void GMBLGPSCore::ResetPosition()
{
    // The coordinates become NaN together with the flag, so a reader that misses the flag does not
    // take 0, 0 for a place.
    fPositionValid = false;
    fLatitude = kCoreNaN;
    fLongitude = kCoreNaN;
    fAltitude = kCoreNaN;
}

GDeviceIO* GMBLGPSCore::GetDeviceIO() const { return fSource != nullptr ? fSource->GetDevice() : nullptr; }

int32_t GMBLGPSCore::GetAllData(cppstring* status, int32_t* done, int32_t* total)
{
    // Phase 0 means no retrieval is under way, and the first call turns it into the waypoint
    // phase.
    if (fRetrievalPhase == 0)
        fRetrievalPhase = 1;
    int32_t result = 0;
    switch (fRetrievalPhase)
    {
    case 1:
        result = GetWaypointData(status, done, total);
        if (result == 0)
        {
            // A finished list answers 1 because others follow: if each download ends in a single
            // call, three calls give 1, 1 and 0.
            fRetrievalPhase = 2;
            return 1;
        }
        break;
    case 2:
        result = GetRouteData(status, done, total);
        if (result == 0)
        {
            fRetrievalPhase = 3;
            return 1;
        }
        break;
    case 3:
        result = GetTrackData(status, done, total);
        if (result == 0)
        {
            fRetrievalPhase = 0;
            ResetPosition();
            return 0;
        }
        break;
    default:
        ResetPosition();
        return 0;
    }
    // Only a failure rewinds the phase; after a 1 the next call goes on with the same list.
    if (result == -1)
        fRetrievalPhase = 0;
    return result;
}

void GMBLGPSCore::SetGetDataStatusMessage(cppstring* status, const cppstring& kindText, uint32_t number)
{
    OSAssert(status != nullptr, "GMBLGPSCore", "SetGetDataStatusMessage", __LINE__);
    cppstring text = GetStringByKey(L"IDSX_GPS_GET_DATA_STATUS");
    // The marker comes from the string table like the text that contains it, so the two entries
    // must change together.
    ReplaceAllInPlace(text, GetStringByKey(L"IDSX_GPS_GET_DATA_STATUS_TYPE_SUB"), kindText);
    ReplaceAllInPlace(text, GetStringByKey(L"IDSX_GPS_GET_DATA_STATUS_NUMBER_SUB"), std::to_wstring(number));
    *status = text;
    Trace(text, "GMBLGPSCore", "SetGetDataStatusMessage", __LINE__);
}

void GMBLGPSCore::SetStatusDoneMessage(cppstring* status, const cppstring& kindText)
{
    OSAssert(status != nullptr, "GMBLGPSCore", "SetStatusDoneMessage", __LINE__);
    cppstring text = GetStringByKey(L"IDSX_GPS_GET_DATA_DONE");
    ReplaceAllInPlace(text, GetStringByKey(L"IDSX_GPS_GET_DATA_STATUS_TYPE_SUB"), kindText);
    *status = text;
    Trace(text, "GMBLGPSCore", "SetStatusDoneMessage", __LINE__);
}
