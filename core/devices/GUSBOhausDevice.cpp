/*
 * Initialises the platform half on construction, tracing a failure without stopping, and on
 * destruction closes an open device before uninitialising it.
 */
#include "core/devices/GUSBOhausDevice.h"

#include "core/foundation/GTrace.h"

GUSBOhausDevice::GUSBOhausDevice(int type, GStdObject* parent, const GPortRef& port) : GDeviceIO(type, parent, port)
{
    if (!GUSBOhausDevice::OSInitialize())
        Trace(L"Error - GUSBOhausDevice constructor, OSInitialize() returned false.");
}

GUSBOhausDevice::~GUSBOhausDevice()
{
    if (IsOpen())
        GDeviceIO::Close();
    GUSBOhausDevice::OSUninitialize();
}
