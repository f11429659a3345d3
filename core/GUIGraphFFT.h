// The graph of the frequency spectrum of (base, value) column pairs, fed by
// an FFT source, and the settings that source computes with.
#pragma once

#include "GUIGraphWithBins.h"

class GUIGraphFFT : public GUIGraphWithBins
{
public:
    explicit GUIGraphFFT(GStdObject* parent);
    ~GUIGraphFFT() override;

    // The PageGraphFFT element.
    void WriteToXMBLStream(std::wostream* stream) override;

    // The least-squares line is subtracted before the transform; stored as
    // FFTHighPassFilter.
    bool highPassFilter = true;
    // The values are windowed; stored as FFTWindow.
    bool window = true;
    // Only the rows from selectedRegionFrom to selectedRegionTo (base
    // values) are transformed; stored as SelectedRegion.
    bool selectedRegion = false;
    double selectedRegionFrom = 0.0;
    double selectedRegionTo = 0.0;
};
