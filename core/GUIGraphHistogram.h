// The graph of how the values of columns spread over bins of equal width,
// fed by a histogram source that reads the bins from it.
#pragma once

#include "GUIGraphWithBins.h"

class GUIGraphHistogram : public GUIGraphWithBins
{
public:
    explicit GUIGraphHistogram(GStdObject* parent);
    ~GUIGraphHistogram() override;

    // The PageGraphHistogram element.
    void WriteToXMBLStream(std::wostream* stream) override;
};
