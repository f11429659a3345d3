// The graph that plots the output columns of its own bulk source (an FFT or
// a histogram) as bars, one bin wide.
#pragma once

#include <cstdint>
#include <vector>

#include "GUIGraph2D.h"

class GUIGraphWithBins : public GUIGraph2D
{
public:
    GUIGraphWithBins(int type, GStdObject* parent);
    ~GUIGraphWithBins() override;

    // Bins draw no tangents, interpolate nothing and take no drawn prediction.
    bool AllowsTangent() const override { return false; }
    bool CanInterpolate() const override { return false; }
    bool AcceptsPredictionDrawing() const override { return false; }
    virtual double GetBinSize();
    // Narrower than half a bin.
    bool IsRangeEmpty(double lo, double hi) const override;
    virtual double GetBinDivide();
    // The stored traces of function models, then the source's outputs taken
    // as (base, Y) pairs when they are an even number, at least two.
    std::vector<GTracePair> GetTraceIDPairs() const override;
    // The output data set of the source; 0 without a source.
    uint32_t QueryBinSource() const;

    // The bulk source that feeds the graph; stored as BinGraphDataSource.
    uint32_t binDataSourceID = 0;
    bool sourceInitInProgress = false;
    // Width of every bin; stored as BinGraphBinSize.
    double binSize = 1.0;
    // A bin boundary; stored as BinGraphBinDivide.
    double binDivide = 0.5;
};
