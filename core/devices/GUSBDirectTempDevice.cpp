#include "core/devices/GUSBDirectTempDevice.h"

#include "core/foundation/GTrace.h"

namespace
{
constexpr double kTick = 0.000128;
}

GUSBDirectTempDevice::GUSBDirectTempDevice(int type, GStdObject* parent, const GPortRef& port)
    : GWendleBaseDevice(type, parent, port)
{
    if (!GWendleBaseDevice::OSInitialize())
        Trace(L"Error - GUSBDirectTempDevice constructor, OSInitialize() returned false.", "GUSBDirectTempDevice",
              "GUSBDirectTempDevice", __LINE__);
}

GUSBDirectTempDevice::~GUSBDirectTempDevice() = default;

int32_t GUSBDirectTempDevice::GetVendorID() { return kVendorID; }
int32_t GUSBDirectTempDevice::GetProductID() { return kProductID; }
int32_t GUSBDirectTempDevice::GetMaxLocalNonVolatileMemAddr() { return 127; }
int32_t GUSBDirectTempDevice::GetMaxRemoteNonVolatileMemAddr() { return 0; }
double GUSBDirectTempDevice::GetMeasurementTick() { return kTick; }
double GUSBDirectTempDevice::GetMinimumMeasurementPeriod(int32_t) { return 3906 * kTick; }
double GUSBDirectTempDevice::GetMaximumMeasurementPeriod(int32_t) { return 16777215 * kTick; }

int32_t GUSBDirectTempDevice::ReadSensorDDSMemory(void* buffer, uint32_t address, uint32_t length, int32_t,
                                                  int32_t)
{
    return ReadNonVolatileMemory(1, buffer, address, length);
}

int32_t GUSBDirectTempDevice::WriteSensorDDSMemory(const void* buffer, uint32_t address, uint32_t length,
                                                   int32_t timeoutMs, int32_t)
{
    return WriteNonVolatileMemory(1, buffer, address, length, timeoutMs);
}

double GUSBDirectTempDevice::ConvertToVoltage(int32_t raw, int32_t, bool) { return raw * (5.0 / 65536.0) + 2.5; }
