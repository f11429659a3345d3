// The FFT of (time, value) column pairs: for each pair a frequency column and
// an amplitude column, computed with the settings of the FFT graph.
#pragma once

#include "core/sources/GBulkSource.h"

class GFFTSource : public GBulkSource
{
public:
    explicit GFFTSource(GStdObject* parent);
    ~GFFTSource() override;

    // The element FFTSource.
    void WriteToXMBLStream(std::wostream* stream) override;
    bool ProcessTag(GFileIO* reader, int tag) override;
    void DebugTrace() override;

    // Recomputes the pairs that use the changed column (trigger: the
    // column, or null for every pair), then refreshes the graph.
    void FilterData(void* trigger) override;
    // The IDs come in (time, value) pairs; a pair already present is passed over.
    void NewInputs(const std::vector<uint32_t>& ids, GDataSet* dataSet, std::vector<uint32_t>* newInputs,
                   std::vector<uint32_t>* newOutputs) override;
    GDataSet* NewOutputDataSet() override;
};
