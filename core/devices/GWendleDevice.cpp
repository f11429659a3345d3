/*
 * Supplies the limits, voltage conversion and initialise exchange of one kind of device on top of
 * the shared library calls. Command 26 is routed to an exchange of its own, and since the base's
 * recovery goes through the same virtual call, a recovery passes through here as well. That
 * exchange holds the device lock while SendCmd takes it again, so the lock must nest.
 */
#include "core/devices/GWendleDevice.h"

#include "core/foundation/GAssert.h"
#include "core/foundation/GTrace.h"

namespace
{
const char kWendleDeviceFile[] = "GWendleDevice";
constexpr int32_t kInitAttemptMs = 400;
}

GWendleDevice::GWendleDevice(int type, GStdObject* parent, const GPortRef& port)
    : GWendleBaseDevice(type, parent, port)
{
    // The base constructor does not initialise, so it is done here; the base destructor undoes it.
    if (!GWendleBaseDevice::OSInitialize())
        Trace(L"Error - GWendleDevice constructor, OSInitialize() returned false.", kWendleDeviceFile, "GWendleDevice",
              __LINE__);
}

GWendleDevice::~GWendleDevice() = default;

int32_t GWendleDevice::GetVendorID() { return kVendorID; }
int32_t GWendleDevice::GetProductID() { return kProductID; }
int32_t GWendleDevice::GetMaxLocalNonVolatileMemAddr() { return 19; }
int32_t GWendleDevice::GetMaxRemoteNonVolatileMemAddr() { return 127; }
// In ticks of 0.001 the legal periods run from 5 to 65535.
double GWendleDevice::GetMeasurementTick() { return 0.001; }
double GWendleDevice::GetMinimumMeasurementPeriod(int32_t) { return 0.005; }
double GWendleDevice::GetMaximumMeasurementPeriod(int32_t) { return 65.535; }

int32_t GWendleDevice::SendCmdAndGetResponse(uint8_t command, const void* parameters, int32_t parameterCount,
                                             void* reply, int32_t* replyLength, int32_t timeoutMs, int32_t last)
{
    if (command == kCmdInitialize)
        return SendInitCmdAndGetResponse(parameters, parameterCount, reply, replyLength, timeoutMs, last);
    return GWendleBaseDevice::SendCmdAndGetResponse(command, parameters, parameterCount, reply, replyLength,
                                                    timeoutMs, last);
}

int32_t GWendleDevice::SendInitCmdAndGetResponse(const void* parameters, int32_t parameterCount, void* reply,
                                                 int32_t* replyLength, int32_t timeoutMs, int32_t last)
{
    if (!LockForLibrary(kWendleDeviceFile, "SendInitCmdAndGetResponse", __LINE__))
        return -1;
    // Rounds up in 64 bits so that a time-out near the int32_t limit cannot overflow: 1000 ms
    // gives 1399 / 400 = 3 attempts, 10000 gives 25, and 300 gives 1, which keeps its own 300 ms
    // wait.
    const int32_t attempts = timeoutMs > 0 ? int32_t((int64_t(timeoutMs) + kInitAttemptMs - 1) / kInitAttemptMs) : 0;
    const int32_t wait = attempts > 1 ? kInitAttemptMs : timeoutMs;
    static const uint8_t kDefaultParameter = 1;
    const void* parameter = &kDefaultParameter;
    int32_t count = 1;
    if (parameters != nullptr)
    {
        OSAssert(parameterCount == 1, kWendleDeviceFile, "SendInitCmdAndGetResponse", __LINE__);
        parameter = parameters;
        count = parameterCount;
    }
    int32_t result = -1;
    for (int32_t attempt = 0; attempt < attempts; ++attempt)
    {
        // A failed send ends the loop at once, leaving the answer at -1.
        if (SendCmd(kCmdInitialize, parameter, count) != 0)
            break;
        if (GetInitCmdResponse(reply, replyLength, wait, last) == 0)
        {
            result = 0;
            break;
        }
    }
    UnlockIO();
    return result;
}

int32_t GWendleDevice::ReadSensorDDSMemory(void* buffer, uint32_t address, uint32_t length, int32_t, int32_t)
{
    return ReadNonVolatileMemory(0, buffer, address, length);
}

int32_t GWendleDevice::WriteSensorDDSMemory(const void* buffer, uint32_t address, uint32_t length,
                                            int32_t timeoutMs, int32_t)
{
    return WriteNonVolatileMemory(0, buffer, address, length, timeoutMs);
}

double GWendleDevice::ConvertToVoltage(int32_t raw, int32_t operationType, bool)
{
    // Both scales are linear over 65536 steps. Raw -32768 gives -10 V on the first and 0 V on the
    // second; raw 0 gives 0 V and 2.5 V.
    if (operationType == kOperationTypePlusMinus10V)
        return raw * (20.0 / 65536.0);
    return raw * (5.0 / 65536.0) + 2.5;
}
