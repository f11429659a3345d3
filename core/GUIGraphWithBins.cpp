/*
 * Answers a binned graph's questions about bin width and traces, asking the source named by
 * binDataSourceID through messages whenever its outputs are needed.
 */
#include "GUIGraphWithBins.h"

#include <cmath>

#include "GMessages.h"
#include "GMessenger.h"

GUIGraphWithBins::GUIGraphWithBins(int type, GStdObject* parent) : GUIGraph2D(type, parent) {}

GUIGraphWithBins::~GUIGraphWithBins() = default;

double GUIGraphWithBins::GetBinSize() { return binSize; }

double GUIGraphWithBins::GetBinDivide() { return binDivide; }

bool GUIGraphWithBins::IsRangeEmpty(double lo, double hi) const
{
    // The comparison is strict: with bins 1.0 wide, 2.0 to 2.4 is empty but 2.0 to 2.5 is not.
    return std::fabs(lo - hi) < const_cast<GUIGraphWithBins*>(this)->GetBinSize() / 2.0;
}

uint32_t GUIGraphWithBins::QueryBinSource() const
{
    uint32_t dataSetID = 0;
    MessageToID(binDataSourceID, kMsgGetOutputDataSetID, &dataSetID);
    return dataSetID;
}

std::vector<GTracePair> GUIGraphWithBins::GetTraceIDPairs() const
{
    std::vector<GTracePair> pairs;
    for (const GTracePair& trace : traces)
        if (GetStdTypeOfID(trace.second) == kStdTypeFunctionModel)
            pairs.push_back(trace);
    std::vector<uint32_t> outputs;
    MessageToID(binDataSourceID, kMsgGetOutputIDs, &outputs);
    // Four IDs a, b, c, d add (a, b) and (c, d); three add nothing, since one would lack its
    // partner.
    if (outputs.size() >= 2 && outputs.size() % 2 == 0)
        for (size_t i = 0; i < outputs.size(); i += 2)
            pairs.emplace_back(outputs[i], outputs[i + 1]);
    return pairs;
}
