// The base of the analysis boxes that compute a result over a range of a
// trace.
#pragma once

#include "GUIHelper.h"

class GUIHelperData : public GUIHelper
{
public:
    GUIHelperData(int type, GStdObject* parent);
    ~GUIHelperData() override;

    // 209: the result is computed again.
    int Message(int message, void* data) override;
    // Computes the box's result again.
    virtual void UpdateCalculation();
    // Takes the trace and the range, then computes the result.
    virtual void SetTraceAndRange(double start, double end, uint32_t traceID);
    // How often the result was computed (tests and diagnosis).
    uint32_t calculationCount = 0;

    double rangeStart = 0.0;          // GUIHelperRangeMin; either order
    double rangeEnd = 0.0;            // GUIHelperRangeMax
    uint32_t traceColumnID = 0;       // GUIHelperTraceColumnID: the Y object of the trace
    bool rangeSet = false;            // SetTraceAndRange has run
    GColor color{0, 0, 0, 0xFFFF, 46};  // the inner range bracket on the graph
};
