// The Linux half of the DAQ box: this platform has no driver for it.  No box
// is listed, the DAQ operations do nothing, the driver version is empty, and
// every other operation is a failed assertion.
#include "core/devices/GTrivoxDevice.h"

#include "core/devices/GTrivoxPlatform.h"
#include "core/foundation/GAssert.h"

namespace
{
const char kTrivoxUnit[] = "GTrivoxDevice_Linux";

// The operation and line are the caller's, so the assertion names the refused operation. The 0
// reaches the caller only once OSAssert has returned, and no output parameter is written.
int32_t RefuseTrivox(const char* operation, int line)
{
    OSAssert(false, kTrivoxUnit, operation, line);
    return 0;
}

// Keeps no state of its own and ignores the device it is given, so one instance can serve every
// device.
class LinuxTrivoxPlatform : public GTrivoxPlatform
{
public:
    // With an empty list a caller has no device to choose.
    std::vector<cppstring> GetAvailableDevices() override { return {}; }
    // No driver, so no driver version: an empty text that the version
    // text of the interface window can show.
    cppstring GetDriverVersionString() override { return cppstring(); }
    int32_t Open(GTrivoxDevice*, void*) override { return RefuseTrivox("OSOpen", __LINE__); }
    int32_t Close(GTrivoxDevice*) override { return RefuseTrivox("OSClose", __LINE__); }
    int32_t BytesAvailable(GTrivoxDevice*) override { return RefuseTrivox("OSBytesAvailable", __LINE__); }
    // The buffer and the count are left as the caller set them, here and in Write.
    int32_t Read(GTrivoxDevice*, uint8_t*, int32_t*, int32_t) override { return RefuseTrivox("OSRead", __LINE__); }
    int32_t Write(GTrivoxDevice*, const uint8_t*, uint32_t*) override { return RefuseTrivox("OSWrite", __LINE__); }
    int32_t ClearIO(GTrivoxDevice*) override { return RefuseTrivox("OSClearIO", __LINE__); }

    // The void operations from here on do nothing and do not assert, so a caller may run through
    // configuring, starting and stopping without a driver.
    void ConfigureAnalogInput(GTrivoxDevice*, double, int32_t) override {}
    void StartTask(GTrivoxDevice*) override {}
    void StopTask(GTrivoxDevice*) override {}
    // One of the two acquisition calls that do assert, the other being CreateChannel; both have a
    // result to give, and it is 0.
    uint32_t GetAvailableSamplesPerChannel(GTrivoxDevice*) override
    {
        return uint32_t(RefuseTrivox("OSGetAvailableSamplesPerChannel", __LINE__));
    }
    // The vector is not touched: an empty one stays empty, and a filled one keeps its old samples.
    // ReadAutoIDs treats its vector the same way.
    void ReadSamples(GTrivoxDevice*, std::vector<double>*, int32_t) override {}
    void WriteDigitalLines(GTrivoxDevice*, uint32_t) override {}
    void ReadAutoIDs(GTrivoxDevice*, std::vector<int32_t>*) override {}
    // Nothing is written to the buffer, so it must hold defined bytes before the call if it is
    // read afterwards.
    void ReadSensorMemory(GTrivoxDevice*, int32_t, uint8_t*) override {}
    int32_t CreateChannel(GTrivoxDevice*, uint32_t, int32_t) override { return RefuseTrivox("OSCreateChannel", __LINE__); }
};
}

GTrivoxPlatform* OSGetNativeTrivoxPlatform()
{
    // Built on the first call and kept until the program ends. The caller gets a pointer to it but
    // does not own it and must not delete it.
    static LinuxTrivoxPlatform platform;
    return &platform;
}

// The direct driver calls from here on all assert and give 0. Their output parameters (names,
// numbers, task handles, sample counts) stay unwritten, so a caller must not take the 0 as a sign
// that they were filled.
int32_t GTrivoxDevice::OSGetSysDevNames(char*, uint32_t) { return RefuseTrivox("OSGetSysDevNames", __LINE__); }
int32_t GTrivoxDevice::OSGetDevProductNum(const char*, uint32_t*) { return RefuseTrivox("OSGetDevProductNum", __LINE__); }
int32_t GTrivoxDevice::OSCreateTask(const char*, uint32_t*) { return RefuseTrivox("OSCreateTask", __LINE__); }
int32_t GTrivoxDevice::OSClearTask(uint32_t) { return RefuseTrivox("OSClearTask", __LINE__); }
int32_t GTrivoxDevice::OSStartTask(uint32_t) { return RefuseTrivox("OSStartTask", __LINE__); }
int32_t GTrivoxDevice::OSStopTask(uint32_t) { return RefuseTrivox("OSStopTask", __LINE__); }
int32_t GTrivoxDevice::OSGetReadAvailSampPerChan(uint32_t, uint32_t*)
{
    return RefuseTrivox("OSGetReadAvailSampPerChan", __LINE__);
}
// Neither the sample array nor the count of samples read is set, and OSReadBinaryU16 behaves
// alike.
int32_t GTrivoxDevice::OSReadAnalogF64(uint32_t, int32_t, double, double*, uint32_t, int32_t*)
{
    return RefuseTrivox("OSReadAnalogF64", __LINE__);
}
int32_t GTrivoxDevice::OSReadBinaryU16(uint32_t, int32_t, double, uint16_t*, uint32_t, int32_t*)
{
    return RefuseTrivox("OSReadBinaryU16", __LINE__);
}
int32_t GTrivoxDevice::OSWriteDigitalU8(uint32_t, uint8_t) { return RefuseTrivox("OSWriteDigitalU8", __LINE__); }
int32_t GTrivoxDevice::OSCfgSampClkTiming(uint32_t, double, uint64_t) { return RefuseTrivox("OSCfgSampClkTiming", __LINE__); }
int32_t GTrivoxDevice::OSCreateAIVoltageChan(uint32_t, const char*, double, double)
{
    return RefuseTrivox("OSCreateAIVoltageChan", __LINE__);
}
int32_t GTrivoxDevice::OSCreateDOChan(uint32_t, const char*) { return RefuseTrivox("OSCreateDOChan", __LINE__); }
int32_t GTrivoxDevice::OSGetSysNIDAQMajorVersion(uint32_t*) { return RefuseTrivox("OSGetSysNIDAQMajorVersion", __LINE__); }
int32_t GTrivoxDevice::OSGetSysNIDAQMinorVersion(uint32_t*) { return RefuseTrivox("OSGetSysNIDAQMinorVersion", __LINE__); }
