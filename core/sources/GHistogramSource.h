// The histograms of columns: for each input a bin column and a count column,
// binned by the size and divide of the histogram graph.
#pragma once

#include "core/sources/GBulkSource.h"

class GHistogramSource : public GBulkSource
{
public:
    explicit GHistogramSource(GStdObject* parent);
    ~GHistogramSource() override;

    // The element HistogramSource.
    void WriteToXMBLStream(std::wostream* stream) override;
    bool ProcessTag(GFileIO* reader, int tag) override;
    // 499 adds the columns of the list (data: std::vector<uint32_t>*).
    int Message(int message, void* data) override;
    void DebugTrace() override;

    // The graph's bins; NaN without a histogram graph.
    double GetBinSize() const;
    double GetBinDivide() const;

    // Recomputes the changed column's histogram (trigger: the column, or
    // null for every input), then refreshes the graph.
    void FilterData(void* trigger) override;
    // A column already present is passed over.
    void NewInputs(const std::vector<uint32_t>& ids, GDataSet* dataSet, std::vector<uint32_t>* newInputs,
                   std::vector<uint32_t>* newOutputs) override;
    GDataSet* NewOutputDataSet() override;
};
