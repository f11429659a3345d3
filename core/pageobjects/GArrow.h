// A vector of an animated meter: a point's two components, drawn from the
// meter's point, scaled by its factor.
#pragma once

#include "core/pageobjects/GMob.h"

class GArrow : public GMob
{
public:
    // "A", standard colour 2, not defined.
    GArrow();
    ~GArrow() override;
    GArrow(const GArrow&) = default;
    GArrow& operator=(const GArrow&) = default;

    // The AnimatedMeterArrow block.
    virtual void WriteToXMBLStream(std::wostream* stream) const;
    virtual bool ProcessTag(GFileIO* reader, int tag);
    void ReadFromFile(GFileIO* reader);

    double scaleFactor = 1.0;
    bool vectorDefined = false;
};
