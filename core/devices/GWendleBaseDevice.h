// The devices that the USB sensor library serves: the USB sensor interface,
// the temperature probe and the motion detector.  The library does the USB
// work: the device offers commands with replies, raw measurements waiting in
// the library, the measurement period and the sensor's 128-byte smart-sensor
// record, each under the device mutex of its owner.  The byte-stream
// operations of the base are not supported.
#pragma once

#include <cstdint>
#include <vector>

#include "core/devices/GDeviceIO.h"
#include "core/foundation/cppstring.h"

class GWendleBaseDevice : public GDeviceIO
{
public:
    // The start-measurements and initialise commands.
    static constexpr uint8_t kCmdStartMeasurements = 24;
    static constexpr uint8_t kCmdStopMeasurements = 25;
    static constexpr uint8_t kCmdInitialize = 26;
    // The most values one library call reads.
    static constexpr int32_t kMaxMeasurementsPerRead = 65536;
    static constexpr uint32_t kRecordSize = 128;

    GWendleBaseDevice(int type, GStdObject* parent, const GPortRef& port);
    // Closes an open device, then frees the library's handle.
    ~GWendleBaseDevice() override;

    bool OSInitialize() override;
    void OSUninitialize() override;
    // The argument is the device's port reference (its own when null): the
    // library path, vendor and product ID.
    int32_t OSOpen(void* openArgument) override;
    int32_t OSClose() override;
    // No byte stream: each is a failed assertion and answers 0.
    int32_t OSBytesAvailable() override;
    int32_t OSRead(uint8_t* buffer, int32_t* count, int32_t expected) override;
    int32_t OSWrite(const uint8_t* bytes, uint32_t* count) override;
    int32_t OSClearIO() override;
    // Drops what the library holds for the device, without the lock (the
    // caller owns the device); the library's result.
    int32_t ClearIO() override;

    virtual int32_t GetVendorID() = 0;
    virtual int32_t GetProductID() = 0;
    // replyLength: in the reply buffer's size, out the bytes received (only
    // on success).  Command 24 stamps the latest-measurement time; its
    // success marks measurements started.  A failed command of 17 to 23 or
    // 33 to 39 re-initialises the device (and restarts measurements that
    // were started); the answer stays -1.  The last argument is not used.
    virtual int32_t SendCmdAndGetResponse(uint8_t command, const void* parameters, int32_t parameterCount,
                                          void* reply, int32_t* replyLength, int32_t timeoutMs, int32_t last);
    virtual int32_t GetMaxLocalNonVolatileMemAddr() = 0;
    virtual int32_t GetMaxRemoteNonVolatileMemAddr() = 0;
    // The kind's smart-sensor record; the last two arguments are not used.
    virtual int32_t ReadSensorDDSMemory(void* buffer, uint32_t address, uint32_t length, int32_t timeoutMs,
                                        int32_t flag) = 0;
    virtual int32_t WriteSensorDDSMemory(const void* buffer, uint32_t address, uint32_t length, int32_t timeoutMs,
                                         int32_t flag) = 0;
    virtual double GetMeasurementTick() = 0;
    // The multiple of the tick nearest the period, held to the kind's range;
    // a NaN period gives the minimum.  The selector is not used.
    virtual double CalculateNearestLegalMeasurementPeriod(double period, int32_t selector);
    virtual int32_t SetMeasurementPeriod(double period, int32_t selector, int32_t timeoutMs);
    // 1000000.0 when the device cannot be used.
    virtual double GetMeasurementPeriod(int32_t selector, int32_t timeoutMs);
    virtual double GetMinimumMeasurementPeriod(int32_t selector) = 0;
    virtual double GetMaximumMeasurementPeriod(int32_t selector) = 0;
    // At most count values (all that wait when negative), oldest first; a
    // non-empty read sets the latest raw measurement and its time.
    virtual std::vector<int32_t> ReadRawMeasurements(int32_t count);
    virtual double ConvertToVoltage(int32_t raw, int32_t operationType, bool useCalibration) = 0;

    int32_t MeasurementsAvailable();
    // Reads and drops every waiting value.
    void DiscardPendingMeasurements();
    // The newest value ever read (0 before any), after the waiting ones.
    int32_t GetLatestRawMeasurement();
    // Sends the command with a 2000 ms time-out and reads no reply; traces a
    // failure.  Stamps the time for 24 but never marks measurements started.
    int32_t SendCmd(uint8_t command, const void* parameters, int32_t parameterCount);
    // Not offered by these devices: a trace, and 0.
    int32_t GetNextResponse(void* reply, int32_t* replyLength, int32_t timeoutMs);
    int32_t GetInitCmdResponse(void* reply, int32_t* replyLength, int32_t timeoutMs, int32_t last);
    // The whole 128-byte record; memory and address are not used.
    int32_t ReadNonVolatileMemory(int32_t memory, void* buffer, uint32_t address, uint32_t length);
    // The library gets at least 3000 ms; only whole records are written.
    int32_t WriteNonVolatileMemory(int32_t memory, const void* buffer, uint32_t address, uint32_t length,
                                   int32_t timeoutMs);

    // The library's current device paths for the vendor and product ID, in
    // the library's order; a path the library cannot name is left out.
    static std::vector<cppstring> GetListOfAvailableDevices(int32_t vendorID, int32_t productID);

    // Milliseconds (low 32 bits of the clock) of the latest measurement or
    // start command; the collect handlers watch it, the motion detector's
    // source sets it.
    uint32_t GetLatestMeasurementTime() const { return fLatestMeasurementTime; }
    void SetLatestMeasurementTime(uint32_t milliseconds) { fLatestMeasurementTime = milliseconds; }
    bool GetMeasurementsStarted() const { return fMeasurementsStarted; }
    // A read since the device was opened brought at least one value.
    bool HasReadMeasurement() const { return fHasReadMeasurement; }

protected:
    // What the OS handle points to while the device is open.
    struct HandleCell
    {
        void* sensor = nullptr;
    };
    // The library's handle, or null.
    void* GetLibraryHandle() const
    {
        return fOSHandle != nullptr ? static_cast<HandleCell*>(fOSHandle)->sensor : nullptr;
    }
    // LockIO(1) and a valid mutex; else a failed assertion under the file
    // and function names, and false.
    bool LockForLibrary(const char* file, const char* function, int line);
    // ReadRawMeasurements with the reports made under the file name.
    std::vector<int32_t> ReadRawMeasurementsAs(int32_t count, const char* file);
    // The library's command call: the reply length written back on success
    // (never above the buffer's size); 0 or -1.
    int32_t SendToLibrary(uint8_t command, const void* parameters, int32_t parameterCount, void* reply,
                          int32_t* replyLength, int32_t timeoutMs);

    int32_t fLatestRawMeasurement = 0;
    uint32_t fLatestMeasurementTime = 0;
    bool fMeasurementsStarted = false;
    bool fHasReadMeasurement = false;
};
