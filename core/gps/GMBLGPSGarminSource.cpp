#include "core/gps/GMBLGPSGarminSource.h"

#include "core/devices/GSerialDevice.h"
#include "core/foundation/GAssert.h"
#include "core/gps/GMBLGPSCore.h"
#include "core/objects/GStdTypes.h"

GMBLGPSGarminSource::GMBLGPSGarminSource(GStdObject* parent) : GMBLSource(kStdTypeSourceMBLGPSGarmin, parent)
{
    SetGPSCore(new GMBLGPSCore(this));
    SetVersionNumber(-1.0);
}

GMBLGPSGarminSource::~GMBLGPSGarminSource() = default;

GMBLGPSCore* GMBLGPSGarminSource::GPSCore() const
{
    OSAssert(fGPSCore != nullptr, "GMBLGPSGarminSource", "GPSCore", __LINE__);
    return fGPSCore.get();
}

void GMBLGPSGarminSource::SetGPSCore(GMBLGPSCore* core) { fGPSCore.reset(core); }

void GMBLGPSGarminSource::ConfigurePort(GDeviceIO* device)
{
    GSerialDevice* serial = dynamic_cast<GSerialDevice*>(device);
    if (serial == nullptr)
        return;
    serial->SetTimeOut(0);
    serial->OSSetUpPort(0, 3, 0);
    serial->OSSetBufferSize(10000);
    serial->OSSetBaudRate(GPSCore()->GetBaudRate());
    serial->ClearIO();
    GPSCore()->ResetReceiveState();
}
