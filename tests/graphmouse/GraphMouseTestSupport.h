// Fixtures of the graph mouse tests: a laid-out x-y graph on the current
// page with a run of ten points, mouse events given to the graph as the
// window shell gives them (through the element to the page), and an
// analysis box on the graph.
#pragma once

#include "tests/graphtraces/GraphTracesTestSupport.h"

#include "core/analysis/GUIHelperDataStatistics.h"

// A page object whose in-place edit can be held open.
class EditingObject : public GUIObject
{
public:
    explicit EditingObject(GStdObject* page) : GUIObject(kStdTypePageRectangle, page)
    {
        SetXBounds(GRealRect(0.0, 0.0, 0.5, 0.5));
    }
    bool IsLocalEditActive() const override { return editing; }
    bool editing = false;
};

// X (time, s) 0..10 and Y (position, m) = 10 x, on axes 0..10 and 0..100;
// the graph is 6 x 4 at (1, 1) and laid out on a 72-dpi image.
class MouseGraphTest : public GraphTest
{
protected:
    MouseGraphTest() : image(600, 450)
    {
        run = NewDataSet(L"Run 1");
        std::vector<double> xs, ys;
        for (int i = 0; i <= 10; ++i)
        {
            xs.push_back(i);
            ys.push_back(10.0 * i);
        }
        time = NewColumn(run, L"Time", xs, L"s");
        position = NewColumn(run, L"Position", ys, L"m");
        graph = NewGraph();
        graph->SetBaseColumnID(time->GetID(), true);
        graph->AddTrace(position->GetID(), time->GetID());
        SetLimits(0.0, 10.0, 0.0, 100.0);
    }

    // Fixed limits (no autoscale), then a layout.
    void SetLimits(double xMin, double xMax, double yMin, double yMax)
    {
        graph->xAutoscaleMode = 2;
        graph->yAutoscaleMode = 2;
        graph->xAxis.min = xMin;
        graph->xAxis.max = xMax;
        graph->yAxis.min = yMin;
        graph->yAxis.max = yMax;
        Layout();
    }
    void Layout()
    {
        graph->ResizeElementAreas(&image.context);
        ClearPendingMessages();
    }

    // The graph's element point of a data point (left Y axis).
    GRealPoint At(double x, double y) const { return graph->DataPointToPixel(GRealPoint(x, y), false); }
    // The middle of one of the graph's areas.
    GRealPoint CenterOf(const cppstring& area) { return graph->Area(area).rect.GetCenter(); }

    // Events as the page window hands them to the element under the mouse.
    void Send(const GRealPoint& point, int32_t button, bool down, int32_t clicks = 1)
    {
        GXMouseEvent event;
        event.point = point;
        event.button = button;
        event.buttonDown = down;
        event.clickCount = clicks;
        graph->XMouseEvent(event);
    }
    void Press(const GRealPoint& point) { Send(point, 1, true); }
    void Move(const GRealPoint& point) { Send(point, 0, true); }
    void Release(const GRealPoint& point) { Send(point, 1, false); }
    void Hover(const GRealPoint& point) { Send(point, 0, false); }
    void DoubleClick(const GRealPoint& point) { Send(point, 1, true, 2); }
    void Drag(const GRealPoint& from, const GRealPoint& to)
    {
        Press(from);
        Move(GRealPoint((from.x + to.x) / 2.0, (from.y + to.y) / 2.0));
        Move(to);
        Release(to);
    }

    // A statistics box of the position trace over [start, end].
    GUIHelperDataStatistics* NewBox(double start, double end)
    {
        auto* box = new GUIHelperDataStatistics(Page());
        graph->AddSubordinateObject(box);
        box->SetTraceAndRange(start, end, position->GetID());
        return box;
    }

    GraphImage image;
    GDataSet* run = nullptr;
    GColumn* time = nullptr;
    GColumn* position = nullptr;
    GUIGraph2D* graph = nullptr;
};
