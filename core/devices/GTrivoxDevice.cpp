#include "core/devices/GTrivoxDevice.h"

#include <atomic>

#include "core/devices/GTrivoxPlatform.h"

namespace
{
std::atomic<GTrivoxPlatform*> gTrivoxPlatform{nullptr};
}

GTrivoxPlatform* GetTrivoxPlatform()
{
    GTrivoxPlatform* platform = gTrivoxPlatform;
    return platform != nullptr ? platform : OSGetNativeTrivoxPlatform();
}

GTrivoxPlatform* SetTrivoxPlatform(GTrivoxPlatform* platform)
{
    return gTrivoxPlatform.exchange(platform == OSGetNativeTrivoxPlatform() ? nullptr : platform);
}

GTrivoxDevice::GTrivoxDevice(int type, GStdObject* parent, const GPortRef& port) : GDeviceIO(type, parent, port)
{
    fSubPacketValueCount = 4;
    fPlatformHandle1 = 0;
    fPlatformHandle2 = 0;
}

GTrivoxDevice::~GTrivoxDevice()
{
    if (IsOpen())
        GDeviceIO::Close();
}

int32_t GTrivoxDevice::OSOpen(void* openArgument) { return GetTrivoxPlatform()->Open(this, openArgument); }

int32_t GTrivoxDevice::OSClose() { return GetTrivoxPlatform()->Close(this); }

int32_t GTrivoxDevice::OSBytesAvailable() { return GetTrivoxPlatform()->BytesAvailable(this); }

int32_t GTrivoxDevice::OSRead(uint8_t* buffer, int32_t* count, int32_t expected)
{
    return GetTrivoxPlatform()->Read(this, buffer, count, expected);
}

int32_t GTrivoxDevice::OSWrite(const uint8_t* bytes, uint32_t* count)
{
    return GetTrivoxPlatform()->Write(this, bytes, count);
}

int32_t GTrivoxDevice::OSClearIO() { return GetTrivoxPlatform()->ClearIO(this); }

std::vector<cppstring> GTrivoxDevice::OSGetAvailableDevices() { return GetTrivoxPlatform()->GetAvailableDevices(); }

cppstring GTrivoxDevice::OSGetNIDAQVersionString() { return GetTrivoxPlatform()->GetDriverVersionString(); }

void OSDAQConfigureAnalogInput(GTrivoxDevice* device, double period, int32_t samplesPerChannel)
{
    GetTrivoxPlatform()->ConfigureAnalogInput(device, period, samplesPerChannel);
}

void OSDAQStartTask(GTrivoxDevice* device) { GetTrivoxPlatform()->StartTask(device); }

void OSDAQStopTask(GTrivoxDevice* device) { GetTrivoxPlatform()->StopTask(device); }

uint32_t OSGetAvailableSamplesPerChannel(GTrivoxDevice* device)
{
    return GetTrivoxPlatform()->GetAvailableSamplesPerChannel(device);
}

void OSDAQReadSamples(GTrivoxDevice* device, std::vector<double>* values, int32_t maximum)
{
    GetTrivoxPlatform()->ReadSamples(device, values, maximum);
}

void OSDAQWriteDigitalLines(GTrivoxDevice* device, uint32_t value)
{
    GetTrivoxPlatform()->WriteDigitalLines(device, value);
}

void OSDAQReadAutoIDs(GTrivoxDevice* device, std::vector<int32_t>* ids)
{
    GetTrivoxPlatform()->ReadAutoIDs(device, ids);
}

void OSDAQReadSensorMemory(GTrivoxDevice* device, int32_t channelIndex, uint8_t* buffer)
{
    GetTrivoxPlatform()->ReadSensorMemory(device, channelIndex, buffer);
}

int32_t OSCreateChannel(GTrivoxDevice* device, uint32_t channelIndex, int32_t sensorType)
{
    return GetTrivoxPlatform()->CreateChannel(device, channelIndex, sensorType);
}
