// The digital meter: the value of one column in large digits.
#pragma once

#include "GUIMeter.h"

class GUIDigitalMeter : public GUIMeter
{
public:
    explicit GUIDigitalMeter(GStdObject* parent);
    ~GUIDigitalMeter() override;

    // The kTagPageMeter element.
    void WriteToXMBLStream(std::wostream* stream) override;
};
