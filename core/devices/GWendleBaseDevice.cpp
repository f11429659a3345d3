/*
 * Turns device operations into calls of the USB sensor library on the handle the device keeps.
 * Most of them take the device lock through LockForLibrary, make their call and unlock before
 * returning. Calls nest while the lock is held, as when a read asks for the waiting count or a
 * failed command re-initialises the device, so the lock has to admit its own thread again. Reads
 * and start commands leave the latest value and time in fields that later calls use.
 */
#include "core/devices/GWendleBaseDevice.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <limits>

#include "core/foundation/GAssert.h"
#include "core/foundation/GTextUtils.h"
#include "core/foundation/GTrace.h"
#include "core/foundation/GUtils.h"
#include "platform/Dravio/Dravio.h"

namespace
{
const char kWendleBaseDeviceFile[] = "GWendleBaseDevice";
constexpr int32_t kSendCmdTimeoutMs = 2000;
constexpr int32_t kLeastRecordWriteTimeoutMs = 3000;
constexpr int32_t kRecoveryInitTimeoutMs = 10000;
constexpr int32_t kRecoveryStartTimeoutMs = 1000;
constexpr double kPeriodFailure = 1000000.0;

DRAVIO_SENSOR_HANDLE AsSensor(void* handle) { return static_cast<DRAVIO_SENSOR_HANDLE>(handle); }

// Commands 24 to 26 lie between the two ranges, so the initialise and start commands that a
// recovery sends cannot set off a recovery of their own.
bool TriggersRecovery(uint8_t command) { return (command >= 17 && command <= 23) || (command >= 33 && command <= 39); }

uint32_t Milliseconds(int32_t timeoutMs) { return timeoutMs > 0 ? uint32_t(timeoutMs) : 0u; }
}

GWendleBaseDevice::GWendleBaseDevice(int type, GStdObject* parent, const GPortRef& port) : GDeviceIO(type, parent, port)
{
}

GWendleBaseDevice::~GWendleBaseDevice()
{
    if (IsOpen())
        Close();
    GWendleBaseDevice::OSUninitialize();
}

// Only a true answer leaves the lock held, and the caller then owes one UnlockIO. A lock obtained
// on an invalid mutex is given back here before the assertion.
bool GWendleBaseDevice::LockForLibrary(const char* file, const char* function, int line)
{
    const bool locked = LockIO(1);
    if (locked && IsMutexValid())
        return true;
    if (locked)
        UnlockIO();
    OSAssert(false, file, function, line);
    return false;
}

int32_t GWendleBaseDevice::ClearIO() { return Dravio_Sensor_ClearIO(AsSensor(GetLibraryHandle())); }

int32_t GWendleBaseDevice::SendToLibrary(uint8_t command, const void* parameters, int32_t parameterCount, void* reply,
                                         int32_t* replyLength, int32_t timeoutMs)
{
    const uint32_t size = replyLength != nullptr && *replyLength > 0 ? uint32_t(*replyLength) : 0u;
    uint32_t received = size;
    const uint32_t count = parameterCount > 0 ? uint32_t(parameterCount) : 0u;
    const int32_t r = Dravio_Sensor_SendCmdAndGetResponse(AsSensor(GetLibraryHandle()), command, parameters, count,
                                                          reply, replyLength != nullptr ? &received : nullptr,
                                                          Milliseconds(timeoutMs));
    if (r != 0)
        return -1;
    // The library's count is cut to the buffer's size: with an 8-byte buffer and a count of 12 the
    // caller is told 8, so it does not read past its buffer.
    if (replyLength != nullptr)
        *replyLength = int32_t(std::min(received, size));
    return 0;
}

int32_t GWendleBaseDevice::SendCmdAndGetResponse(uint8_t command, const void* parameters, int32_t parameterCount,
                                                 void* reply, int32_t* replyLength, int32_t timeoutMs, int32_t)
{
    if (!LockForLibrary(kWendleBaseDeviceFile, "SendCmdAndGetResponse", __LINE__))
        return -1;
    if (command == kCmdStartMeasurements)
        fLatestMeasurementTime = OSGetMilliseconds();
    int32_t result = SendToLibrary(command, parameters, parameterCount, reply, replyLength, timeoutMs);
    if (result == 0)
    {
        if (command == kCmdStartMeasurements)
            fMeasurementsStarted = true;
    }
    else if (TriggersRecovery(command))
    {
        // Both sends below are virtual, so a derived class's own initialise exchange is used. They
        // run with the lock still held, which keeps other users of the lock out until the recovery
        // ends. The clear drops values from before the restart, whose own result is ignored.
        const bool started = fMeasurementsStarted;
        if (SendCmdAndGetResponse(kCmdInitialize, nullptr, 0, nullptr, nullptr, kRecoveryInitTimeoutMs, 0) == 0 &&
            started)
        {
            ClearIO();
            SendCmdAndGetResponse(kCmdStartMeasurements, nullptr, 0, nullptr, nullptr, kRecoveryStartTimeoutMs, 0);
        }
        // Recovery does not resend the failed command, so the caller still sees -1 and must repeat
        // it if it is wanted.
        result = -1;
    }
    UnlockIO();
    return result;
}

int32_t GWendleBaseDevice::SendCmd(uint8_t command, const void* parameters, int32_t parameterCount)
{
    if (!LockForLibrary(kWendleBaseDeviceFile, "SendCmd", __LINE__))
        return -1;
    if (command == kCmdStartMeasurements)
        fLatestMeasurementTime = OSGetMilliseconds();
    const int32_t result = SendToLibrary(command, parameters, parameterCount, nullptr, nullptr, kSendCmdTimeoutMs);
    if (result != 0)
        Trace(L"\nError writing " + std::to_wstring(command) + L" cmd to wendle.\n", kWendleBaseDeviceFile, "SendCmd", __LINE__);
    UnlockIO();
    return result;
}

int32_t GWendleBaseDevice::GetNextResponse(void*, int32_t*, int32_t)
{
    Trace(L"Not Implemented!!!", kWendleBaseDeviceFile, "GetNextResponse", __LINE__);
    return 0;
}

int32_t GWendleBaseDevice::GetInitCmdResponse(void*, int32_t*, int32_t, int32_t)
{
    Trace(L"Not Implemented!!!", kWendleBaseDeviceFile, "GetInitCmdResponse", __LINE__);
    return 0;
}

// A refused lock reads as nothing waiting. The library's count is passed on as it is, and the
// callers here treat a negative one as none.
int32_t GWendleBaseDevice::MeasurementsAvailable()
{
    if (!LockForLibrary(kWendleBaseDeviceFile, "MeasurementsAvailable", __LINE__))
        return 0;
    const int32_t count = Dravio_Sensor_GetNumMeasurementsAvailable(AsSensor(GetLibraryHandle()));
    UnlockIO();
    return count;
}

std::vector<int32_t> GWendleBaseDevice::ReadRawMeasurements(int32_t count)
{
    return ReadRawMeasurementsAs(count, kWendleBaseDeviceFile);
}

std::vector<int32_t> GWendleBaseDevice::ReadRawMeasurementsAs(int32_t count, const char* file)
{
    std::vector<int32_t> values;
    if (!LockForLibrary(file, "ReadRawMeasurements", __LINE__))
        return values;
    const bool asked = count > 0;
    // The library's own count is taken only as far as it is sensible, and
    // read in bounded chunks.
    int32_t remaining = count < 0 ? std::max(MeasurementsAvailable(), 0) : count;
    bool reportedTooMany = false;
    // A count of 150000 takes up to three calls, for 65536, 65536 and 18928 values. A call that
    // brings less than its chunk ends the loop; a count of 0 never enters it.
    while (remaining > 0)
    {
        const int32_t chunk = std::min(remaining, kMaxMeasurementsPerRead);
        const size_t start = values.size();
        // The library writes straight into the vector, so room for the whole chunk must exist
        // first; the second resize cuts off the part that was not filled.
        values.resize(start + size_t(chunk));
        int32_t n = Dravio_Sensor_ReadRawMeasurements(AsSensor(GetLibraryHandle()), values.data() + start,
                                                      uint32_t(chunk));
        if (n > chunk && asked && !reportedTooMany)
        {
            Trace(L"ReadRawMeasurements() is returning more measurements than were asked for.", file,
                  "ReadRawMeasurements", __LINE__);
            reportedTooMany = true;
        }
        // A negative answer counts as no values and an oversized one as a full chunk, which keeps
        // the resize and the remaining count in range.
        n = std::clamp(n, 0, chunk);
        values.resize(start + size_t(n));
        remaining -= n;
        if (n < chunk)
            break;
    }
    if (!values.empty())
    {
        fLatestRawMeasurement = values.back();
        fLatestMeasurementTime = OSGetMilliseconds();
        fHasReadMeasurement = true;
    }
    UnlockIO();
    return values;
}

// The guard matters because a negative count would tell ReadRawMeasurements to read everything.
// The values are dropped, but the read still records the newest one, which GetLatestRawMeasurement
// relies on.
void GWendleBaseDevice::DiscardPendingMeasurements()
{
    const int32_t count = MeasurementsAvailable();
    if (count >= 1)
        ReadRawMeasurements(count);
}

int32_t GWendleBaseDevice::GetLatestRawMeasurement()
{
    DiscardPendingMeasurements();
    return fLatestRawMeasurement;
}

int32_t GWendleBaseDevice::ReadNonVolatileMemory(int32_t, void* buffer, uint32_t, uint32_t length)
{
    if (!LockForLibrary(kWendleBaseDeviceFile, "ReadNonVolatileMemory", __LINE__))
        return -1;
    // The library fills a local copy first, so the caller's buffer is touched only when that call
    // succeeded and the length is exactly 128.
    uint8_t record[kRecordSize] = {};
    int32_t result = -1;
    if (Dravio_Sensor_DDSMem_GetRecord(AsSensor(GetLibraryHandle()), record) == 0 && length == kRecordSize &&
        buffer != nullptr)
    {
        std::memcpy(buffer, record, kRecordSize);
        result = 0;
    }
    UnlockIO();
    return result;
}

int32_t GWendleBaseDevice::WriteNonVolatileMemory(int32_t, const void* buffer, uint32_t, uint32_t length,
                                                  int32_t timeoutMs)
{
    const int32_t timeout = std::max(timeoutMs, kLeastRecordWriteTimeoutMs);
    if (length != kRecordSize || buffer == nullptr)
        return -1;
    DRAVIO_SENSOR_HANDLE sensor = AsSensor(GetLibraryHandle());
    // The record is handed over first and written only if that succeeded; only the write takes the
    // time-out. A request of 500 ms becomes 3000, one of 5000 stays.
    if (Dravio_Sensor_DDSMem_SetRecord(sensor, static_cast<const uint8_t*>(buffer)) != 0)
        return -1;
    if (Dravio_Sensor_DDSMem_WriteRecord(sensor, uint32_t(timeout)) != 0)
        return -1;
    return 0;
}

double GWendleBaseDevice::CalculateNearestLegalMeasurementPeriod(double period, int32_t)
{
    // The negated test lets NaN pass, which period >= 0.0 would not. The maximum goes over as a
    // callable, so it is asked for only if the helper needs it.
    OSAssert(!(period < 0.0), kWendleBaseDeviceFile, "CalculateNearestLegalMeasurementPeriod", __LINE__);
    return NearestLegalMeasurementPeriod(period, GetMeasurementTick(), GetMinimumMeasurementPeriod(0),
                                         [&] { return GetMaximumMeasurementPeriod(0); });
}

int32_t GWendleBaseDevice::SetMeasurementPeriod(double period, int32_t, int32_t timeoutMs)
{
    OSAssert(!(period < 0.0), kWendleBaseDeviceFile, "SetMeasurementPeriod", __LINE__);
    if (!LockForLibrary(kWendleBaseDeviceFile, "SetMeasurementPeriod", __LINE__))
        return -1;
    int32_t result = -1;
    // NaN and both infinities give -1 without reaching the library.
    if (std::isfinite(period) &&
        Dravio_Sensor_SetMeasurementPeriod(AsSensor(GetLibraryHandle()), period, Milliseconds(timeoutMs)) == 0)
        result = 0;
    UnlockIO();
    return result;
}

double GWendleBaseDevice::GetMeasurementPeriod(int32_t, int32_t timeoutMs)
{
    if (!LockForLibrary(kWendleBaseDeviceFile, "GetMeasurementPeriod", __LINE__))
        return kPeriodFailure;
    const double period = Dravio_Sensor_GetMeasurementPeriod(AsSensor(GetLibraryHandle()), Milliseconds(timeoutMs));
    UnlockIO();
    return period;
}

std::vector<cppstring> GWendleBaseDevice::GetListOfAvailableDevices(int32_t vendorID, int32_t productID)
{
    std::vector<cppstring> paths;
    const uint32_t vendor = static_cast<uint32_t>(vendorID);
    const uint32_t product = static_cast<uint32_t>(productID);
    const int32_t count = Dravio_UpdateListOfAvailableDevices(vendor, product);
    for (int32_t i = 0; i < count; ++i)
    {
        char name[256] = {};
        if (Dravio_GetNthAvailableDeviceName(name, sizeof name, vendor, product, i) != 0)
            continue;
        // Forces an end within the 256 bytes, so the conversion cannot run past the buffer however
        // long the name was.
        name[sizeof name - 1] = '\0';
        paths.push_back(ConvertUTF8ToWide(name));
    }
    return paths;
}
