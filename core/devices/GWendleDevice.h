// The USB sensor interface (vendor 2295, product 3): one analog sensor,
// which carries its own smart-sensor record, plugged into a small interface.
#pragma once

#include <vector>

#include "core/devices/GWendleBaseDevice.h"

class GWendleDevice : public GWendleBaseDevice
{
public:
    static constexpr int32_t kVendorID = 2295;
    static constexpr int32_t kProductID = 3;
    // The operation type of the sensors read from -10 V to 10 V.
    static constexpr int32_t kOperationTypePlusMinus10V = 3;

    GWendleDevice(int type, GStdObject* parent, const GPortRef& port);
    ~GWendleDevice() override;

    int32_t GetVendorID() override;
    int32_t GetProductID() override;
    // Command 26 is the interface's own initialise exchange; every other
    // command is the base's.
    int32_t SendCmdAndGetResponse(uint8_t command, const void* parameters, int32_t parameterCount, void* reply,
                                  int32_t* replyLength, int32_t timeoutMs, int32_t last) override;
    int32_t GetMaxLocalNonVolatileMemAddr() override;
    int32_t GetMaxRemoteNonVolatileMemAddr() override;
    // The plugged-in sensor's record.
    int32_t ReadSensorDDSMemory(void* buffer, uint32_t address, uint32_t length, int32_t timeoutMs,
                                int32_t flag) override;
    int32_t WriteSensorDDSMemory(const void* buffer, uint32_t address, uint32_t length, int32_t timeoutMs,
                                 int32_t flag) override;
    double GetMeasurementTick() override;
    double GetMinimumMeasurementPeriod(int32_t selector) override;
    double GetMaximumMeasurementPeriod(int32_t selector) override;
    // Operation type 3: raw x 20/65536; any other: raw x 5/65536 + 2.5.
    double ConvertToVoltage(int32_t raw, int32_t operationType, bool useCalibration) override;

    // One command 26 per started 400 ms of the time-out (the parameter is
    // the byte 1 when none is given) until the reply is taken; no attempt
    // and -1 for a time-out of 0 or less.
    int32_t SendInitCmdAndGetResponse(const void* parameters, int32_t parameterCount, void* reply,
                                      int32_t* replyLength, int32_t timeoutMs, int32_t last);

    // The device paths of this kind seen at the last enumeration (by the
    // coordinator or the USB hot-plug poll); empty at start.
    static inline std::vector<cppstring> sKnownDevicePaths;
};
