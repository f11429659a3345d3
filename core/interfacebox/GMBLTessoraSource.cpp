#include "core/interfacebox/GMBLTessoraSource.h"

#include <cmath>
#include <limits>

#include "core/foundation/GAssert.h"
#include "core/foundation/GTrace.h"
#include "core/objects/GStdTypes.h"

namespace
{
const char kTessoraSourceFile[] = "GMBLTessoraSource";

// Holds the status lock for a scope when it could be had.
class TessoraStatusLock
{
public:
    explicit TessoraStatusLock(GTLXMutex mutex)
        : fMutex(mutex), fHeld(OSTryLockRecursiveMutex(mutex, GMBLTessoraSource::kStatusLockWaitMilliseconds))
    {
        if (!fHeld)
            Trace(L"ERROR!!! Timeout while waiting to lock status", kTessoraSourceFile, "GetLastStatusValue", __LINE__);
    }
    ~TessoraStatusLock()
    {
        if (fHeld)
            OSUnlockRecursiveMutex(fMutex);
    }
    TessoraStatusLock(const TessoraStatusLock&) = delete;
    TessoraStatusLock& operator=(const TessoraStatusLock&) = delete;
    bool IsHeld() const { return fHeld; }

private:
    GTLXMutex fMutex;
    bool fHeld;
};
}

GMBLTessoraSource::GMBLTessoraSource(GStdObject* parent)
    : GMBLSource(kStdTypeSourceMBLTessora, parent), fStatusMutex(OSNewRecursiveMutex(L"TessoraStatus"))
{
}

GMBLTessoraSource::~GMBLTessoraSource() { OSDeleteRecursiveMutex(&fStatusMutex); }

bool GMBLTessoraSource::SupportsFirmwareUpdate() { return true; }

void GMBLTessoraSource::SetLastStatusValues(const std::vector<double>& values)
{
    OSLockRecursiveMutex(fStatusMutex);
    fLastStatus = values;
    OSUnlockRecursiveMutex(fStatusMutex);
}

size_t GMBLTessoraSource::GetLastStatusValueCount()
{
    TessoraStatusLock lock(fStatusMutex);
    return lock.IsHeld() ? fLastStatus.size() : 0;
}

double GMBLTessoraSource::GetLastStatusValue(size_t index)
{
    if (!OSAssert(index < kStatusValueCount, kTessoraSourceFile, "GetLastStatusValue", __LINE__))
        return std::numeric_limits<double>::quiet_NaN();
    TessoraStatusLock lock(fStatusMutex);
    if (!lock.IsHeld() || fLastStatus.size() != kStatusValueCount)
        return std::numeric_limits<double>::quiet_NaN();
    return fLastStatus[index];
}

const wchar_t* GMBLTessoraSource::GetBatteryKey(double statusValue)
{
    if (std::isnan(statusValue))
        return L"IDSX_BATTERY_REALLY_LOW";
    const double level = std::trunc(statusValue);
    if (level == 0.0)
        return L"IDSX_BATTERY_OK";
    if (level == 1.0)
        return L"IDSX_BATTERY_LOW";
    return L"IDSX_BATTERY_REALLY_LOW";
}
