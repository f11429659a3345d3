// The USB temperature probe (vendor 2295, product 2): a probe with the USB
// interface built in, whose smart-sensor record lives in the device itself.
#pragma once

#include <vector>

#include "core/devices/GWendleBaseDevice.h"

class GUSBDirectTempDevice : public GWendleBaseDevice
{
public:
    static constexpr int32_t kVendorID = 2295;
    static constexpr int32_t kProductID = 2;

    GUSBDirectTempDevice(int type, GStdObject* parent, const GPortRef& port);
    ~GUSBDirectTempDevice() override;

    int32_t GetVendorID() override;
    int32_t GetProductID() override;
    int32_t GetMaxLocalNonVolatileMemAddr() override;
    int32_t GetMaxRemoteNonVolatileMemAddr() override;
    // The device's own record.
    int32_t ReadSensorDDSMemory(void* buffer, uint32_t address, uint32_t length, int32_t timeoutMs,
                                int32_t flag) override;
    int32_t WriteSensorDDSMemory(const void* buffer, uint32_t address, uint32_t length, int32_t timeoutMs,
                                 int32_t flag) override;
    double GetMeasurementTick() override;
    double GetMinimumMeasurementPeriod(int32_t selector) override;
    double GetMaximumMeasurementPeriod(int32_t selector) override;
    // raw x 5/65536 + 2.5 whatever the operation type.
    double ConvertToVoltage(int32_t raw, int32_t operationType, bool useCalibration) override;

    // The device paths of this kind seen at the last enumeration (by the
    // coordinator or the USB hot-plug poll); empty at start.
    static inline std::vector<cppstring> sKnownDevicePaths;
};
