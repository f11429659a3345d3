// The analog output of a device source, also the record of the
// analog-output dialog.
#pragma once

#include <cstdint>

struct AnalogOutSettings
{
    // 0 is off; with waveform 1 no frequency applies.
    int32_t waveForm = 0;
    double frequency = 1.0;
    double amplitude = 2.0;
    // Frequency and amplitude follow two document constants.
    bool createConstant = false;
};
