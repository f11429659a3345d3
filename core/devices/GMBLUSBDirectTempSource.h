// The source of the USB temperature probe: a built-in "USB_TMP" sensor, a
// device that measures continuously, live readings from its newest value.
#pragma once

#include <atomic>
#include <cstdint>
#include <vector>

#include "core/devices/GMBLWendleBaseSource.h"

class GMBLUSBDirectTempSource : public GMBLWendleBaseSource
{
public:
    explicit GMBLUSBDirectTempSource(GStdObject* parent);
    ~GMBLUSBDirectTempSource() override;

    void WriteToXMBLStream(std::wostream* stream) override;
    bool ProcessTag(GFileIO* reader, int tag) override;
    int32_t InitDevice(const GPortRef& port) override;
    void MBLStartLiveReadouts() override;
    void MBLStopLiveReadouts() override;
    int32_t MBLGetChannelType(int32_t channel) override;
    double GetMinimumSamplePeriod() override;
    int32_t GetSynchronizationDelay() override;
    // The newest raw value in volts; NaN before the device delivered any,
    // or when the source does not hold exactly one sensor.
    int32_t QueryForLiveData(int32_t channel, double* value) override;
    // The built-in sensor's number from the sensor map; no device traffic.
    int32_t QueryChannelForID(int32_t channel, int32_t* sensorID) override;
    cppstring GetBuiltInSensorName() override;
    double GetCollectionDeltaT(const GCollectionRecord& record) override;
    int32_t MBLReadSensorDDSMemory(void* buffer, uint32_t address, uint32_t length, int32_t timeoutMs,
                                   int32_t flag) override;
    int32_t MBLWriteSensorDDSMemory(const void* buffer, uint32_t address, uint32_t length, int32_t timeoutMs,
                                    int32_t flag) override;

    static void GetUnusedPorts(bool wantNames, std::vector<cppstring>* texts, std::vector<int32_t>* kinds);

private:
    // Set when live readouts start; the next live reading restarts the
    // device's measurements.
    std::atomic<bool> fRestartPending{false};
};
