// The platform half of the DAQ box: every platform operation of the box and
// its DAQ operations.  The Linux half lists no box; tests may put a
// simulated half in its place.
#pragma once

#include <cstdint>
#include <vector>

#include "core/foundation/cppstring.h"

class GTrivoxDevice;

class GTrivoxPlatform
{
public:
    virtual ~GTrivoxPlatform() = default;

    virtual std::vector<cppstring> GetAvailableDevices() = 0;
    virtual cppstring GetDriverVersionString() = 0;

    virtual int32_t Open(GTrivoxDevice* device, void* openArgument) = 0;
    virtual int32_t Close(GTrivoxDevice* device) = 0;
    virtual int32_t BytesAvailable(GTrivoxDevice* device) = 0;
    virtual int32_t Read(GTrivoxDevice* device, uint8_t* buffer, int32_t* count, int32_t expected) = 0;
    virtual int32_t Write(GTrivoxDevice* device, const uint8_t* bytes, uint32_t* count) = 0;
    virtual int32_t ClearIO(GTrivoxDevice* device) = 0;

    virtual void ConfigureAnalogInput(GTrivoxDevice* device, double period, int32_t samplesPerChannel) = 0;
    virtual void StartTask(GTrivoxDevice* device) = 0;
    virtual void StopTask(GTrivoxDevice* device) = 0;
    virtual uint32_t GetAvailableSamplesPerChannel(GTrivoxDevice* device) = 0;
    virtual void ReadSamples(GTrivoxDevice* device, std::vector<double>* values, int32_t maximum) = 0;
    virtual void WriteDigitalLines(GTrivoxDevice* device, uint32_t value) = 0;
    virtual void ReadAutoIDs(GTrivoxDevice* device, std::vector<int32_t>* ids) = 0;
    virtual void ReadSensorMemory(GTrivoxDevice* device, int32_t channelIndex, uint8_t* buffer) = 0;
    virtual int32_t CreateChannel(GTrivoxDevice* device, uint32_t channelIndex, int32_t sensorType) = 0;
};

// The half in use: this platform's own unless a test set another.
GTrivoxPlatform* GetTrivoxPlatform();
// Null puts this platform's own half back; answers the one replaced (null
// for this platform's own).
GTrivoxPlatform* SetTrivoxPlatform(GTrivoxPlatform* platform);
// This platform's own half.
GTrivoxPlatform* OSGetNativeTrivoxPlatform();
