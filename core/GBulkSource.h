// The base of the sources that turn whole input columns into whole output
// columns of a data set of their own, each serving one graph with bins.
#pragma once

#include <cstdint>
#include <vector>

#include "GDataFilterSource.h"

class GBulkSource : public GDataFilterSource
{
public:
    GBulkSource(int type, GStdObject* parent);
    ~GBulkSource() override;

    std::vector<uint32_t> GetInputIDs() override { return inputIDs; }
    std::vector<uint32_t> GetOutputIDs() override { return outputIDs; }
    // The graph among the listeners; 0 when none.
    uint32_t GetBinGraphID() const;

    // The input columns, in the order they were added.
    std::vector<uint32_t> inputIDs;
    // The output columns, in creation order.
    std::vector<uint32_t> outputIDs;
    // The data set holding the outputs; 0 for none.
    uint32_t outputDataSetID = 0;
};
