/*
 * Recomputes a box that works on a range of a trace, and looks up the trace's points at the range
 * ends. The recompute message and SetTraceAndRange both lead to the virtual UpdateCalculation, so
 * a derived box can replace the calculation alone.
 */
#include "GUIHelperData.h"

#include "GMessages.h"
#include "GUIGraph2D.h"
#include "GUtils.h"

GUIHelperData::GUIHelperData(int type, GStdObject* parent) : GUIHelper(type, parent) {}

GUIHelperData::~GUIHelperData() = default;

int GUIHelperData::Message(int message, void* data)
{
    if (message == kMsgHelperRecompute)
    {
        UpdateCalculation();
        return 0;
    }
    return GUIHelper::Message(message, data);
}

void GUIHelperData::UpdateCalculation()
{
    ++calculationCount;
    XInvalidate();
}

void GUIHelperData::SetTraceAndRange(double start, double end, uint32_t traceID)
{
    rangeStart = start;
    rangeEnd = end;
    traceColumnID = traceID;
    rangeSet = true;
    // Comes last because an override reads the trace and range just stored.
    UpdateCalculation();
}

bool GUIHelperData::IsXInRange(double x) const
{
    return useEntireRange || IsValueBetween(rangeStart, x, rangeEnd);
}

GRealRect GUIHelperData::GetRangeEndPoints(bool interpolate, bool* startFound, bool* endFound)
{
    GRealRect ends;
    bool found[2] = {false, false};
    if (auto* graph = dynamic_cast<GUIGraph2D*>(FindObjectByID(GetSubordinateToID())))
    {
        GRealPoint point;
        // Both lookups fill the same point, so each result is copied out before the next call. The
        // ends are not sorted: a range from 8 to 3 puts the point for 8 in left and top.
        auto find = [&](double x) {
            return interpolate ? graph->GetInterpolatedTracePoint(traceColumnID, x, &point)
                               : graph->GetValidTracePoint(traceColumnID, x, &point);
        };
        if ((found[0] = find(rangeStart)))
        {
            ends.left = point.x;
            ends.top = point.y;
        }
        if ((found[1] = find(rangeEnd)))
        {
            ends.right = point.x;
            ends.bottom = point.y;
        }
    }
    if (startFound != nullptr)
        *startFound = found[0];
    if (endFound != nullptr)
        *endFound = found[1];
    return ends;
}
