#include "core/devices/GUSBBulkPipeDevice.h"

#include "core/foundation/GTrace.h"

GUSBBulkPipeDevice::GUSBBulkPipeDevice(int type, GStdObject* parent, const GPortRef& port)
    : GDeviceIO(type, parent, port)
{
    if (!GUSBBulkPipeDevice::OSInitialize())
        Trace(L"Error - GUSBBulkPipeDevice constructor, OSInitialize() returned false.");
}

GUSBBulkPipeDevice::~GUSBBulkPipeDevice()
{
    if (IsOpen())
        Close();
    GUSBBulkPipeDevice::OSUninitialize();
}
