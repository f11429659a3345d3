// The device source of the handheld logger (type 42).  For now only the two
// texts of its version information; the handheld logger's own work
// completes the class.
#pragma once

#include "core/collection/GMBLSource.h"

class GMBLBrevantaSource : public GMBLSource
{
public:
    explicit GMBLBrevantaSource(GStdObject* parent);

    // The battery text: unknown without a device, else OK or low by the
    // source's battery check.
    cppstring GetBatteryStatusText();
    // The device library's version, "major.minor"; empty when it reports an
    // error.
    cppstring GetMERNIOLibVersionString();
};
