// The device source of a GPS receiver (type 38).  For now its protocol core
// and the receiver's description; port, name and version text are the
// base's.  The GPS issues complete the class; no device kind is registered
// for it yet.
#pragma once

#include <memory>

#include "core/collection/GMBLSource.h"
#include "core/foundation/cppstring.h"

class GMBLGPSCore;

class GMBLGPSGarminSource : public GMBLSource
{
public:
    // Starts with a plain core and version -1 (not connected).
    explicit GMBLGPSGarminSource(GStdObject* parent);
    ~GMBLGPSGarminSource() override;

    // The protocol core; a missing one fails an assertion.
    GMBLGPSCore* GPSCore() const;
    // Replaces the core (owned); the previous one is deleted.
    void SetGPSCore(GMBLGPSCore* core);
    // Sets up a serial port for the core (time-out 0, set-up 0, 3, 0, buffer
    // 10000, the core's baud rate, input cleared, the core's receive state
    // reset); any other device, or none, is left alone.
    virtual void ConfigurePort(GDeviceIO* device);

    // The receiver's product description from its last connection test;
    // empty before.
    const cppstring& GetReceiverDescription() const { return fReceiverDescription; }
    void SetReceiverDescription(const cppstring& description) { fReceiverDescription = description; }

private:
    std::unique_ptr<GMBLGPSCore> fGPSCore;
    cppstring fReceiverDescription;
};
