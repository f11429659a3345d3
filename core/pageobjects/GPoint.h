// The moving point of an animated meter.
#pragma once

#include "core/pageobjects/GMob.h"

class GPoint : public GMob
{
public:
    // "P0", standard colour 46.
    GPoint();
    explicit GPoint(const GMob& mob) : GMob(mob) {}
    ~GPoint() override;
    GPoint(const GPoint&) = default;
    GPoint& operator=(const GPoint&) = default;

    // The AnimatedMeterPoint block.
    virtual void WriteToXMBLStream(std::wostream* stream) const;
    virtual bool ProcessTag(GFileIO* reader, int tag);
};
