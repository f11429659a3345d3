// The Linux half of the USB sensor-library devices: opening and closing
// through the library.  These devices have no byte stream.
#include "core/devices/GWendleBaseDevice.h"

#include "core/foundation/GAssert.h"
#include "core/foundation/GTextUtils.h"
#include "platform/Dravio/Dravio.h"

namespace
{
const char kWendleBaseDeviceLinuxFile[] = "GWendleBaseDevice";

// Callers of the byte calls get 0 back after the assertion, not the -1 with which OSOpen and
// OSClose report failure.
int32_t RefuseByteStream(const char* operation, int line)
{
    OSAssert(false, kWendleBaseDeviceLinuxFile, operation, line);
    return 0;
}
}

bool GWendleBaseDevice::OSInitialize() { return true; }

// Frees only the cell around the library handle. After OSClose the pointer is already null, so the
// delete does nothing.
void GWendleBaseDevice::OSUninitialize()
{
    delete static_cast<HandleCell*>(fOSHandle);
    fOSHandle = nullptr;
}

int32_t GWendleBaseDevice::OSOpen(void* openArgument)
{
    // A second open of an open device gives -1 here, before the lock is taken, so the cell in use
    // is not overwritten.
    if (!OSAssert(fOSHandle == nullptr, kWendleBaseDeviceLinuxFile, "OSOpen", __LINE__))
        return -1;
    if (!LockForLibrary(kWendleBaseDeviceLinuxFile, "OSOpen", __LINE__))
        return -1;
    // A port passed in serves this one call; fPort is read only without it and is not changed.
    const GPortRef& port = openArgument != nullptr ? *static_cast<const GPortRef*>(openArgument) : fPort;
    const std::string path = ConvertWideToUTF8(port.location);
    int32_t result = -1;
    DRAVIO_SENSOR_HANDLE sensor = Dravio_Sensor_Open(path.c_str(), uint32_t(port.firstNumber),
                                                     uint32_t(port.secondNumber), 0);
    if (sensor != nullptr)
    {
        Dravio_Sensor_Unlock(sensor);
        // From here on a non-null fOSHandle means open, which is what OSOpen and OSClose test.
        fOSHandle = new HandleCell{sensor};
        fHasReadMeasurement = false;
        result = 0;
    }
    // Success and a failed open both come through here, since the lock taken above must be given
    // back either way.
    UnlockIO();
    return result;
}

int32_t GWendleBaseDevice::OSClose()
{
    if (fOSHandle == nullptr)
        return -1;
    if (!LockForLibrary(kWendleBaseDeviceLinuxFile, "OSClose", __LINE__))
        return -1;
    // The handle is kept in the cell, so it has to be closed before the cell is deleted.
    Dravio_Sensor_Close(static_cast<DRAVIO_SENSOR_HANDLE>(GetLibraryHandle()));
    delete static_cast<HandleCell*>(fOSHandle);
    fOSHandle = nullptr;
    UnlockIO();
    return 0;
}

int32_t GWendleBaseDevice::OSBytesAvailable() { return RefuseByteStream("OSBytesAvailable", __LINE__); }

int32_t GWendleBaseDevice::OSRead(uint8_t*, int32_t*, int32_t) { return RefuseByteStream("OSRead", __LINE__); }

int32_t GWendleBaseDevice::OSWrite(const uint8_t*, uint32_t*) { return RefuseByteStream("OSWrite", __LINE__); }

int32_t GWendleBaseDevice::OSClearIO()
{
    return Dravio_Sensor_ClearIO(static_cast<DRAVIO_SENSOR_HANDLE>(GetLibraryHandle()));
}
