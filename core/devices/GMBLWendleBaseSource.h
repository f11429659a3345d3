// The common base of the sources whose device the USB sensor library
// serves: status and firmware version, device ID, the status LED and the
// identify blink, stopping measurements, auto-ID of the one channel,
// zeroing and the smart-sensor record.
#pragma once

#include <cstdint>
#include <ostream>
#include <string>
#include <vector>

#include "core/collection/GMBLSource.h"

class GWendleBaseDevice;
class GMBLSensor;

class GMBLWendleBaseSource : public GMBLSource
{
public:
    // LED settings: 2 connected, 3 left behind, 0 the blink's other state.
    static constexpr int32_t kLEDConnected = 2;
    static constexpr int32_t kLEDReleased = 3;

    GMBLWendleBaseSource(int type, GStdObject* parent);
    // An open device is left with LED setting 3.
    ~GMBLWendleBaseSource() override;

    void WriteToXMBLStream(std::wostream* stream) override;
    bool ProcessTag(GFileIO* reader, int tag) override;
    // 0 with the version stored; -1 without a usable device; else the
    // status command's failure.
    int32_t MBLTestConnection() override;
    void MBLCreateCollectHandler() override;
    // Zeroes the sensor of channel 1 (the argument is not used).
    void MBLZeroChannel(int32_t channel) override;
    void AutoIDAllChannels(std::vector<AutoIDValue>* values, bool flag) override;
    void AutoIDOneChannel(AutoIDValue* value) override;
    // No text command channel: a trace and 0.
    int32_t MBLCommandToInterface(const std::string& command, int32_t pauseMs) override;
    int32_t MBLReadSensorDDSMemoryBlock(int32_t channel, uint8_t* record128, int32_t timeoutMs) override;
    // The device's longest measurement period; without a device the base's.
    double GetMaximumSamplePeriod() override;
    int32_t MBLWriteSensorDDSMemoryBlock(int32_t channel, const uint8_t* record128, GProgressMonitor* monitor,
                                         int32_t timeoutMs) override;
    void Identify() override;
    // 12 upper-case hexadecimal digits; BAD0DEAD0FAB when the device does
    // not answer.
    cppstring GetDeviceID() override;

    // The kind's smart-sensor memory; 0 on success.
    virtual int32_t MBLReadSensorDDSMemory(void* buffer, uint32_t address, uint32_t length, int32_t timeoutMs,
                                           int32_t flag) = 0;
    virtual int32_t MBLWriteSensorDDSMemory(const void* buffer, uint32_t address, uint32_t length,
                                            int32_t timeoutMs, int32_t flag) = 0;

    // The device needs to be usable (callers check).
    int32_t SetLEDSetting(int32_t setting);
    int32_t GetLEDSetting();
    // Stops the device's measurements and empties its input; true without
    // a device.  The collect handlers call it as well.
    bool StopMeasurements() override;

protected:
    // The port kept and the former device deleted; then, unless the port is
    // none (offline: answers 1), the kind's new device stored and opened:
    // 0 when it opened, -1 (device deleted) when it did not.
    int32_t ReplaceDevice(const GPortRef& port, GWendleBaseDevice* (*make)(GMBLWendleBaseSource* owner,
                                                                          const GPortRef& port));
    // The kind's element: its start tag, the base's tags, its end tag.
    void WriteElement(std::wostream* stream, int tag);
    // The base's tag reading with broadcasts held back, as every kind reads.
    bool ProcessTagQuietly(GFileIO* reader, int tag);
    // The attached devices of the kind no source uses: the menu text of the
    // key or the path, each with the connect kind when kinds is given.
    static void ListUnusedPorts(int32_t vendorID, int32_t productID, const wchar_t* menuTextKey, int32_t connectKind,
                                bool wantNames, std::vector<cppstring>* texts, std::vector<int32_t>* kinds);
    // The one sensor the coordinator holds for this source; null, with a
    // trace line naming the file, for none or several (a sensor unplugged
    // while live readouts run leaves none, or briefly two).
    GMBLSensor* GetLiveReadingSensor(const char* file);

public:
    // The device when it is one of the family and open; else null.
    GWendleBaseDevice* GetUsableDevice() const;
    // The device when it is one of the family, open or not; else null.
    GWendleBaseDevice* GetWendleDevice() const;
};
