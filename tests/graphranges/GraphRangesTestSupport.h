// Fixtures of the range, zoom, link and autoscale tests: laid-out x-y graphs
// on the current page with runs of data, and a listener that keeps the
// records of the axis messages 253 to 255.
#pragma once

#include "tests/graphtraces/GraphTracesTestSupport.h"

#include <limits>

#include "core/collection/GMBLBrain.h"
#include "core/resources/GUnitConversions.h"

// One axis message as received: 253 (code, value), 254 (axis, flag) or 255
// (axis, mode).
struct AxisMessage
{
    int message;
    int32_t code;
    double value;
    uint32_t sender;
    bool operator==(const AxisMessage& o) const
    {
        return message == o.message && code == o.code && value == o.value && sender == o.sender;
    }
};

inline std::ostream& operator<<(std::ostream& out, const AxisMessage& m)
{
    return out << "{" << m.message << ", " << m.code << ", " << m.value << ", " << m.sender << "}";
}

class AxisMessageListener : public GStdObject
{
public:
    AxisMessageListener() : GStdObject(kStdTypeData, nullptr) {}
    int Message(int message, void* data) override
    {
        if (data == nullptr)
            return 0;
        if (message == 253)
        {
            const auto* r = static_cast<const GAxisLimitRecord*>(data);
            received.push_back({message, r->code, r->value, r->senderID});
        }
        else if (message == 254)
        {
            const auto* r = static_cast<const GAxisLogRecord*>(data);
            received.push_back({message, r->axis, double(r->flag), r->senderID});
        }
        else if (message == 255)
        {
            const auto* r = static_cast<const GAxisAutoscaleRecord*>(data);
            received.push_back({message, r->axis, double(r->mode), r->senderID});
        }
        return 0;
    }
    std::vector<AxisMessage> received;
};

class RangesTest : public GraphTest
{
protected:
    // A graph on the current page, laid out on an image once.
    GUIGraph2D* NewLaidOutGraph()
    {
        GUIGraph2D* graph = NewGraph();
        LayOut(graph);
        return graph;
    }
    void LayOut(GUIGraph2D* graph)
    {
        GraphImage image(432, 288);
        graph->ResizeElementAreas(&image.context);
    }
    // A run of x and y values plotted on the graph (y on the right axis when asked).
    GColumn* Plot(GUIGraph2D* graph, const std::vector<double>& x, const std::vector<double>& y,
                  bool right = false)
    {
        GDataSet* run = NewDataSet(L"Run");
        GColumn* xc = NewColumn(run, L"X", x);
        GColumn* yc = NewColumn(run, L"Y", y);
        if (graph->GetBaseColumnID() == 0)
            graph->SetBaseColumnID(xc->GetID(), true);
        graph->AddTrace(yc->GetID(), xc->GetID());
        if (right)
        {
            graph->SetRightYAxis(true);
            graph->AddRightYColumn(yc->GetID());
        }
        return yc;
    }
    static void SetLimits(GAxis& axis, double min, double max)
    {
        axis.min = min;
        axis.max = max;
    }
    static constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();
    static constexpr double kInf = std::numeric_limits<double>::infinity();
};
