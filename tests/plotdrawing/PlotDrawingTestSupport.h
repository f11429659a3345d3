// Fixtures of the plot-drawing tests: a graph with fixed axes and data area
// drawn on a cairo image and columns that grow through their append
// broadcast.
#pragma once

#include "tests/graphtraces/GraphTracesTestSupport.h"

#include <string>

#include "core/collection/GMBLBrain.h"
#include "core/resources/GPreferences.h"
#include "core/resources/GXColor.h"
#include "core/drawing/GXTraceCache.h"
#include "core/drawing/GXTraceCacheMgr.h"

// A graph whose data area is (1, 0.5)-(5, 3.5) on an image of 6 x 4 units at
// 72 pixels a unit: pixels (72, 36)-(360, 252).  X 0..10 runs over it at
// 28.8 pixels a unit, left Y 0..100 upward at 2.16 pixels a unit, right Y
// -1..1.
class PlotTest : public GraphTest
{
protected:
    PlotTest() { MakeGraph(); }

    // The graph and the run on the current page.
    void MakeGraph()
    {
        graph = NewGraph();
        SetLimits(0.0, 10.0, 0.0, 100.0);
        graph->rightYAxis.min = -1.0;
        graph->rightYAxis.max = 1.0;
        graph->rightYAxis.axisRect = GRealRect(5.0, 0.5, 5.5, 3.5);
        graph->Area(kAreaGraph2DDataArea).rect = GRealRect(1.0, 0.5, 5.0, 3.5);
        graph->xAxis.axisRect = GRealRect(1.0, 3.5, 5.0, 4.0);
        graph->yAxis.axisRect = GRealRect(0.5, 0.5, 1.0, 3.5);
        graph->showPointProtectors = false;
        run = NewDataSet(L"Run 1");
    }

    void SetLimits(double xMin, double xMax, double yMin, double yMax)
    {
        graph->xAxis.min = xMin;
        graph->xAxis.max = xMax;
        graph->yAxis.min = yMin;
        graph->yAxis.max = yMax;
    }

    // A trace of new columns of the run, listened to by the graph.
    std::pair<GColumn*, GColumn*> AddTrace(const std::vector<double>& xs, const std::vector<double>& ys,
                                           const GColor& color = GColor(0xFFFF, 0, 0, 0xFFFF, kStandardColorRed))
    {
        GColumn* x = NewColumn(run, L"X" + std::to_wstring(run->GetChildren().size()), xs);
        GColumn* y = NewColumn(run, L"Y" + std::to_wstring(run->GetChildren().size()), ys);
        y->SetColor(color);
        std::vector<GTracePair> pairs = graph->GetTraceIDPairs();
        pairs.emplace_back(x->GetID(), y->GetID());
        graph->SetTraceIDPairs(pairs, true);
        if (graph->GetBaseColumnID() == 0)
            graph->baseColumnID = x->GetID();
        return {x, y};
    }

    // Appends the values and tells the listeners, as a collection does.
    static void AppendRows(GColumn* column, const std::vector<double>& values)
    {
        AppendedRowsRecord record;
        record.columnID = int32_t(column->GetID());
        record.firstRow = int32_t(column->GetCellCount());
        for (double v : values)
            column->AppendValue(v);
        record.lastRow = int32_t(column->GetCellCount()) - 1;
        record.appendedOnly = 1;
        column->Broadcast(kMsgRowsAppended, &record);
    }

    GXTraceCache* Cache(GColumn* x, GColumn* y) const
    {
        return graph->traceCache.FindCache(int32_t(x->GetID()), int32_t(y->GetID()));
    }

    // Pixel of a data point on the left axis.
    static int PixelX(double x) { return int(std::floor(72.0 + 28.8 * x)); }
    static int PixelY(double y) { return int(std::floor(252.0 - 2.16 * y)); }

    static bool IsRed(uint32_t rgb) { return ((rgb >> 16) & 0xFF) > 0xC0 && ((rgb >> 8) & 0xFF) < 0x60; }
    static bool IsBlue(uint32_t rgb) { return (rgb & 0xFF) > 0xC0 && ((rgb >> 16) & 0xFF) < 0x60; }

    GDataSet* run = nullptr;
    GUIGraph2D* graph = nullptr;
};
