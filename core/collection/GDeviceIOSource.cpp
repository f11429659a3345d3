/*
 * Keeps one device object that may be missing: an InitDevice override supplies it through
 * SetDevice, and opening, closing and deleting each cope with an empty pointer.
 */
#include "core/collection/GDeviceIOSource.h"

GDeviceIOSource::GDeviceIOSource(int type, GStdObject* parent) : GDataSource(type, parent) {}

GDeviceIOSource::~GDeviceIOSource()
{
    CloseDevice();
    fDevice.reset();
}

int GDeviceIOSource::Message(int message, void* data) { return GDataSource::Message(message, data); }

bool GDeviceIOSource::IsDeviceSource() { return true; }

int32_t GDeviceIOSource::InitDevice(const GPortRef&) { return 0; }

void GDeviceIOSource::DeleteDevice() { fDevice.reset(); }

int32_t GDeviceIOSource::OpenDevice(const GPortRef& port)
{
    if (fDevice == nullptr)
    {
        // The base InitDevice answers 0 without making a device, so the pointer, not the result,
        // decides whether Open can follow.
        const int32_t result = InitDevice(port);
        if (fDevice == nullptr)
            return result;
    }
    GPortRef argument(port);
    return fDevice->Open(&argument);
}

void GDeviceIOSource::CloseDevice()
{
    if (fDevice != nullptr && fDevice->IsOpen())
        fDevice->Close();
}
