// Fixtures of the analysis-box tests: a graph on the current page with
// traces of named columns, boxes attached to it with a trace and a range,
// and the texts of keys.
#pragma once

#include "tests/graphs/GraphsTestSupport.h"

#include "core/foundation/GStringTable.h"
#include "core/foundation/GTextUtils.h"
#include "core/analysis/GUIHelperData.h"
#include "core/resources/GXColor.h"
#include "core/drawing/GXStTextPen.h"
#include "core/menus/GCommandDispatch.h"

// Texts in failure messages.
inline std::string Narrow(const cppstring& text) { return ConvertWideToUTF8(text); }

class HelperTest : public GraphTest
{
protected:
    GColumn* Column(GDataSet* dataSet, const cppstring& name, const std::vector<double>& values,
                    const cppstring& units = cppstring())
    {
        GColumn* column = AddColumn(dataSet, name, values);
        column->SetName(name, false);
        column->SetUnits(units);
        return column;
    }
    // A graph plotting y against x.
    GUIGraph2D* GraphOf(GColumn* x, GColumn* y, const GRealRect& bounds = GRealRect(1.0, 1.0, 7.0, 5.0))
    {
        GUIGraph2D* graph = AddGraph(bounds);
        graph->baseColumnID = x->GetID();
        graph->traces = {{x->GetID(), y->GetID()}};
        graph->xAxis.min = -10.0;
        graph->xAxis.max = 10.0;
        graph->yAxis.min = -10.0;
        graph->yAxis.max = 10.0;
        return graph;
    }
    // A box of the type on the graph, bound to the trace over [start, end].
    template <class Box>
    Box* Attach(GUIGraph2D* graph, int type, GColumn* trace, double start, double end)
    {
        auto* box = dynamic_cast<Box*>(CreateUIObjectByType(type, Page()));
        EXPECT_NE(box, nullptr);
        graph->AddSubordinateObject(box);
        box->SetTraceAndRange(start, end, trace != nullptr ? trace->GetID() : 0);
        return box;
    }
    // The command as the Analyze menu gives it; the page picks the graph.
    static void Analyze(const wchar_t* commandID)
    {
        ScriptedDialogs dialogs;
        ASSERT_TRUE(DispatchMenuCommand(commandID, false)) << Narrow(commandID);
        DeliverAllPendingMessages();
    }
    // The one box of the type on the graph, or null.
    template <class Box> static Box* OnlyBox(GUIGraph2D* graph, int type)
    {
        const std::vector<GUIObject*> boxes = graph->GetSubordinateObjects(type);
        EXPECT_EQ(boxes.size(), 1u) << type;
        return boxes.size() == 1 ? dynamic_cast<Box*>(boxes[0]) : nullptr;
    }
    static cppstring K(const wchar_t* key) { return GetStringByKey(key); }
    static double S(double length) { return length * 0.41; }
};
