// The FFT of (time, value) column pairs: frequency and amplitude columns.
#pragma once

#include "GBulkSource.h"

class GFFTSource : public GBulkSource
{
public:
    explicit GFFTSource(GStdObject* parent);
    ~GFFTSource() override;

    // The transform joins with the graphs; until then nothing is computed.
    void FilterData(void* trigger) override;
    void DependentObjectDeleted(uint32_t id) override;
};
