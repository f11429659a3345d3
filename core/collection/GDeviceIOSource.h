// The data source that owns one device connection: it creates the device on
// demand, opens and closes it and deletes it with itself.  The base of every
// device source.
#pragma once

#include <memory>

#include "core/devices/GDeviceIO.h"
#include "core/devices/GPortRef.h"
#include "core/sources/GDataSource.h"

class GDeviceIOSource : public GDataSource
{
public:
    GDeviceIOSource(int type, GStdObject* parent);
    // Closes an open device before deleting it.
    ~GDeviceIOSource() override;

    int Message(int message, void* data) override;
    bool IsDeviceSource() override;

    // Creates the device object for the port; 0 on success.  The base
    // creates nothing and answers 0.
    virtual int32_t InitDevice(const GPortRef& port);
    // Deletes the device object, when there is one.
    virtual void DeleteDevice();
    // InitDevice when there is no device yet (its answer when it still made
    // none), then the device's Open with the port.
    virtual int32_t OpenDevice(const GPortRef& port);
    // Closes the device when it exists and is open.
    void CloseDevice();

    // The owned device, or null.
    GDeviceIO* GetDevice() const { return fDevice.get(); }
    // Takes the device; a former one is deleted (not closed).
    void SetDevice(GDeviceIO* device) { fDevice.reset(device); }

private:
    std::unique_ptr<GDeviceIO> fDevice;
};
