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

    // Rows appended to an input: a pair whose inputs, settings and outputs
    // are as when it was last computed (its other column already announced
    // the same rows) is not computed again.
    int Message(int message, void* data) override;

private:
    // What a pair was last computed from, and the sizes of its results.
    struct ComputedPair
    {
        uint32_t xID = 0;
        uint32_t yID = 0;
        uint32_t flags = 0;
        cppstring window;
        std::vector<double> times;
        std::vector<double> values;
        uint32_t frequencyCount = 0;
        uint32_t amplitudeCount = 0;
    };
    std::vector<ComputedPair> computedPairs;
    bool rowsAppended = false;
};
