/*
 * Supplies the motion detector's fixed limits and its conversion to metres, while the base class
 * does the talking to the USB library. A command holds the library lock for its whole exchange,
 * and raw readings are fetched by the base's shared routine.
 */
#include "core/devices/GPellquinDevice.h"

#include "core/foundation/GTextUtils.h"
#include "core/foundation/GTrace.h"

namespace
{
const char kPellquinDeviceFile[] = "GPellquinDevice";
}

GPellquinDevice::GPellquinDevice(int type, GStdObject* parent, const GPortRef& port)
    : GWendleBaseDevice(type, parent, port)
{
    // A failure is only traced; the object is still constructed.
    if (!GWendleBaseDevice::OSInitialize())
        Trace(L"Error - GPellquinDevice constructor, OSInitialize() returned false.", kPellquinDeviceFile, "GPellquinDevice",
              __LINE__);
}

GPellquinDevice::~GPellquinDevice() = default;

int32_t GPellquinDevice::GetVendorID() { return kVendorID; }
int32_t GPellquinDevice::GetProductID() { return kProductID; }
int32_t GPellquinDevice::GetMaxLocalNonVolatileMemAddr() { return 0; }
int32_t GPellquinDevice::GetMaxRemoteNonVolatileMemAddr() { return 0; }
// The limits are whole numbers of this tick: 0.04 s is 40 ticks and 65.535 s is 65535.
double GPellquinDevice::GetMeasurementTick() { return 0.001; }
double GPellquinDevice::GetMinimumMeasurementPeriod(int32_t) { return 0.04; }
double GPellquinDevice::GetMaximumMeasurementPeriod(int32_t) { return 65.535; }

int32_t GPellquinDevice::SendCmdAndGetResponse(uint8_t command, const void* parameters, int32_t parameterCount,
                                               void* reply, int32_t* replyLength, int32_t timeoutMs, int32_t)
{
    // Without the lock nothing is sent and nothing needs unlocking.
    if (!LockForLibrary(kPellquinDeviceFile, "SendCmdAndGetResponse", __LINE__))
        return -1;
    // The result is kept so that the lock is released before returning, whether the command worked
    // or not.
    const int32_t result = SendToLibrary(command, parameters, parameterCount, reply, replyLength, timeoutMs);
    UnlockIO();
    return result;
}

int32_t GPellquinDevice::ReadSensorDDSMemory(void*, uint32_t, uint32_t, int32_t, int32_t) { return -1; }

int32_t GPellquinDevice::WriteSensorDDSMemory(const void*, uint32_t, uint32_t, int32_t, int32_t) { return -1; }

std::vector<int32_t> GPellquinDevice::ReadRawMeasurements(int32_t count) { return ReadRawMeasurementsAs(count, kPellquinDeviceFile); }

double GPellquinDevice::ConvertToVoltage(int32_t raw, int32_t, bool)
{
    // A changed setting takes effect only in a new process. With 0.027 a raw 1500000 gives 1.5 +
    // 0.027 = 1.527, whatever the operation type.
    static const double adjustment = GetNumberByKey(L"IDSX_PELLQUIN_ADJUST", 0.027);
    return raw * 0.000001 + adjustment;
}
