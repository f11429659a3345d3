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
    // The points of the trace at the range start (left, top) and at the range
    // end (right, bottom), interpolated or the nearest stored ones; an end
    // not found stays (0, 0), and all is 0 unless the owner is a 2-D graph.
    // The flags, when given, tell which ends were found.
    GRealRect GetRangeEndPoints(bool interpolate, bool* startFound = nullptr, bool* endFound = nullptr);
    // With use entire range every x; else x between the range ends (either
    // order, ends included, and every x when a value is not finite).
    virtual bool IsXInRange(double x) const;

    double rangeStart = 0.0;          // GUIHelperRangeMin; either order
    double rangeEnd = 0.0;            // GUIHelperRangeMax
    uint32_t traceColumnID = 0;       // GUIHelperTraceColumnID: the Y object of the trace
    bool rangeSet = false;            // SetTraceAndRange has run
    bool useEntireRange = false;      // GUIHelperUseEntireRange: the whole trace, no range
    GColor color{0, 0, 0, 0xFFFF, 46};  // the inner range bracket on the graph
};
