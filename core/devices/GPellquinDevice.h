// The USB motion detector (vendor 2295, product 4): a distance sensor with
// its own plain command set and no smart-sensor record.
#pragma once

#include <vector>

#include "core/devices/GWendleBaseDevice.h"

class GPellquinDevice : public GWendleBaseDevice
{
public:
    static constexpr int32_t kVendorID = 2295;
    static constexpr int32_t kProductID = 4;

    GPellquinDevice(int type, GStdObject* parent, const GPortRef& port);
    ~GPellquinDevice() override;

    int32_t GetVendorID() override;
    int32_t GetProductID() override;
    // The command and its reply only: no start stamp, no started flag, no
    // recovery.
    int32_t SendCmdAndGetResponse(uint8_t command, const void* parameters, int32_t parameterCount, void* reply,
                                  int32_t* replyLength, int32_t timeoutMs, int32_t last) override;
    int32_t GetMaxLocalNonVolatileMemAddr() override;
    int32_t GetMaxRemoteNonVolatileMemAddr() override;
    // No record: -1 without asking the library.
    int32_t ReadSensorDDSMemory(void* buffer, uint32_t address, uint32_t length, int32_t timeoutMs,
                                int32_t flag) override;
    int32_t WriteSensorDDSMemory(const void* buffer, uint32_t address, uint32_t length, int32_t timeoutMs,
                                 int32_t flag) override;
    double GetMeasurementTick() override;
    double GetMinimumMeasurementPeriod(int32_t selector) override;
    double GetMaximumMeasurementPeriod(int32_t selector) override;
    std::vector<int32_t> ReadRawMeasurements(int32_t count) override;
    // Metres: raw x 0.000001 + the setting "IDSX_PELLQUIN_ADJUST" (0.027
    // when not a number), read once per process.
    double ConvertToVoltage(int32_t raw, int32_t operationType, bool useCalibration) override;

    // The device paths of this kind seen at the last enumeration (by the
    // coordinator or the USB hot-plug poll); empty at start.
    static inline std::vector<cppstring> sKnownDevicePaths;
};
