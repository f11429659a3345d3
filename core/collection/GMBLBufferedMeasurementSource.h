// The base of the device sources whose device keeps timed measurements in
// its own buffers and sends them in blocks (the wireless system's blob
// source, the handheld logger).  It supplies the period arithmetic, the
// source's minimum sample period and a non-volatile memory write that
// happens only when the bytes change; the device operations are abstract.
#pragma once

#include <atomic>
#include <cstdint>
#include <vector>

#include "core/collection/GMBLSource.h"

class GMBLBufferedMeasurementSource : public GMBLSource
{
public:
    // Type: one of the device source codes.
    GMBLBufferedMeasurementSource(int type, GStdObject* parent);
    ~GMBLBufferedMeasurementSource() override;

    // Set when the start-measurements command is sent, cleared by a stop;
    // read by other threads.
    std::atomic<bool> MeasurementsRunning{false};
    // Measurements one channel buffer holds, and the most one retrieval
    // request asks for.
    int32_t MeasurementBlockSize = 2000;

    // The device's minimum and maximum measurement periods for argument 1.
    double GetMinimumSamplePeriod() override;
    double GetMaximumSamplePeriod() override;

    // Command and response; the descendants add their own arguments.
    virtual int32_t SendCmd(uint8_t commandID, const void* parameters, uint32_t parameterLength) = 0;
    virtual int32_t GetNextResponse(void* response, uint32_t* length, uint32_t timeoutMs) = 0;
    // 0 on success; length: in the room, out the bytes received.
    virtual int32_t SendCmdAndGetResponse(uint8_t commandID, const void* parameters, uint32_t parameterLength,
                                          void* response, uint32_t* responseLength, uint32_t timeoutMs,
                                          bool flag) = 0;
    // Seconds per device tick.
    virtual double GetMeasurementTick() = 0;
    // The wanted period (seconds, 0 or more) rounded to whole ticks (halves
    // up) and held to the device's limits for the argument.  A NaN period
    // or a tick that is not a positive number gives the minimum.
    virtual double CalculateNearestLegalMeasurementPeriod(double period, int32_t argument);
    virtual int32_t SetMeasurementPeriod(double period) = 0;
    virtual double GetMeasurementPeriod() = 0;
    virtual double GetMinimumMeasurementPeriod(int32_t argument) = 0;
    virtual double GetMaximumMeasurementPeriod(int32_t argument) = 0;
    virtual int32_t GetNumMeasurementsAvailable(int32_t channel) = 0;
    // maxCount -1: all.
    virtual std::vector<int32_t> ReadRawMeasurements(int32_t channel, int32_t maxCount) = 0;
    virtual int32_t ReadMeasurements(int32_t channel, double* destination, int32_t count) = 0;
    virtual int32_t GetLatestRawMeasurement(int32_t channel) = 0;
    virtual int32_t ClearIO() = 0;
    // channel -1: all channels.
    virtual int32_t ClearMeasurementBuffer(int32_t channel) = 0;
    virtual int32_t ClearResponseBuffer() = 0;
    // 0 on success.  This class has no such memory: both fail an assertion.
    virtual int32_t ReadNonVolatileMemory(int32_t area, void* destination, uint32_t address, uint32_t count,
                                          uint32_t timeoutMs, bool* cancel);
    virtual int32_t WriteNonVolatileMemory(int32_t area, const void* source, uint32_t address, uint32_t count,
                                           uint32_t timeoutMs, bool* cancel);
    // The highest valid address; 0 here.
    virtual uint32_t GetMaxNonVolatileMemAddr(int32_t area);
    virtual double ConvertToVoltage(int32_t raw, int32_t channel) = 0;

    // Reads the range first; writes only when a byte differs.  The read's
    // failure status is passed on and nothing is written then.
    int32_t WriteNonVolatileMemoryIfChanged(int32_t area, const void* data, uint32_t address, uint32_t count,
                                            uint32_t timeoutMs, bool* cancel);
};
