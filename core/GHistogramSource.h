// The histograms of columns: a bin column and a count column per input.
#pragma once

#include "GBulkSource.h"

class GHistogramSource : public GBulkSource
{
public:
    explicit GHistogramSource(GStdObject* parent);
    ~GHistogramSource() override;

    // The transform joins with the graphs; until then nothing is computed.
    void FilterData(void* trigger) override;
    void DependentObjectDeleted(uint32_t id) override;
};
