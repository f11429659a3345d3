// The wireless sensor system's Bluetooth device: eight values a sample.
#pragma once

#include "core/devices/GBluetoothDevice.h"

class GQuistrelDevice : public GBluetoothDevice
{
public:
    // Sets eight values a sample, then initialises the link half; a failure
    // is traced and shows only when Open fails.
    GQuistrelDevice(int type, GStdObject* parent, const GPortRef& port);
    ~GQuistrelDevice() override;
};
