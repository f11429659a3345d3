// The DAQ box: a device that moves no byte stream; its source and collect
// handler drive its acquisition through the DAQ operations below.  Every
// platform operation goes through the box's platform half (GTrivoxPlatform):
// on Linux no box is ever listed and the operations are stubs.
#pragma once

#include <cstdint>
#include <vector>

#include "core/devices/GDeviceIO.h"
#include "core/foundation/cppstring.h"

class GTrivoxDevice : public GDeviceIO
{
public:
    GTrivoxDevice(int type, GStdObject* parent, const GPortRef& port);
    // Closes an open device first.
    ~GTrivoxDevice() override;

    int32_t OSOpen(void* openArgument) override;
    int32_t OSClose() override;
    int32_t OSBytesAvailable() override;
    int32_t OSRead(uint8_t* buffer, int32_t* count, int32_t expected) override;
    int32_t OSWrite(const uint8_t* bytes, uint32_t* count) override;
    int32_t OSClearIO() override;

    // Names of the connected boxes; each becomes the location and the
    // display name of a port reference.
    static std::vector<cppstring> OSGetAvailableDevices();
    // The version text of the box's driver.
    static cppstring OSGetNIDAQVersionString();

    // The driver's own calls, used only inside a platform half; on Linux
    // each is a failed assertion answering 0.
    static int32_t OSGetSysDevNames(char* names, uint32_t size);
    static int32_t OSGetDevProductNum(const char* device, uint32_t* number);
    static int32_t OSCreateTask(const char* name, uint32_t* task);
    static int32_t OSClearTask(uint32_t task);
    static int32_t OSStartTask(uint32_t task);
    static int32_t OSStopTask(uint32_t task);
    static int32_t OSGetReadAvailSampPerChan(uint32_t task, uint32_t* samples);
    static int32_t OSReadAnalogF64(uint32_t task, int32_t samplesPerChannel, double timeOut, double* values,
                                   uint32_t size, int32_t* read);
    static int32_t OSReadBinaryU16(uint32_t task, int32_t samplesPerChannel, double timeOut, uint16_t* values,
                                   uint32_t size, int32_t* read);
    static int32_t OSWriteDigitalU8(uint32_t task, uint8_t value);
    static int32_t OSCfgSampClkTiming(uint32_t task, double rate, uint64_t samplesPerChannel);
    static int32_t OSCreateAIVoltageChan(uint32_t task, const char* channel, double minimum, double maximum);
    static int32_t OSCreateDOChan(uint32_t task, const char* lines);
    static int32_t OSGetSysNIDAQMajorVersion(uint32_t* version);
    static int32_t OSGetSysNIDAQMinorVersion(uint32_t* version);

    // The box names found at the coordinator's last scan.
    static inline std::vector<cppstring> sKnownDeviceNames;

    // The platform half's state for the open box.
    uint32_t fPlatformHandle1 = 0;
    uint32_t fPlatformHandle2 = 0;
    // Channels in the current acquisition: the stride of the interleaved
    // sample vector; kept by the platform half as channels are created.
    uint32_t fAcquisitionChannelCount = 0;
};

// The DAQ operations; their callers take no device lock around them.
// Prepares every channel created so far at the period (seconds) with a buffer
// of that many samples per channel.
void OSDAQConfigureAnalogInput(GTrivoxDevice* device, double period, int32_t samplesPerChannel);
void OSDAQStartTask(GTrivoxDevice* device);
void OSDAQStopTask(GTrivoxDevice* device);
// Samples per channel acquired and not read yet.
uint32_t OSGetAvailableSamplesPerChannel(GTrivoxDevice* device);
// The waiting values, interleaved by the acquisition channel count; at most
// maximum of them (-1: all).
void OSDAQReadSamples(GTrivoxDevice* device, std::vector<double>* values, int32_t maximum);
void OSDAQWriteDigitalLines(GTrivoxDevice* device, uint32_t value);
// One auto-ID per channel, channel 1 first; empty when the box cannot tell.
void OSDAQReadAutoIDs(GTrivoxDevice* device, std::vector<int32_t>* ids);
// The 128-byte smart-sensor record of the channel (index from 0).
void OSDAQReadSensorMemory(GTrivoxDevice* device, int32_t channelIndex, uint8_t* buffer);
// Adds the channel (index from 0) for a sensor of the sensor-map type; 0 when
// it was created.
int32_t OSCreateChannel(GTrivoxDevice* device, uint32_t channelIndex, int32_t sensorType);
