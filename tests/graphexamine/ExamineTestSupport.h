// Fixtures of the examine tests: an x-y graph with known axis geometry over a
// run of time and position, function models, and a listener that keeps what
// messages carried.
#pragma once

#include "tests/graphtraces/GraphTracesTestSupport.h"

#include "core/app/GDocument.h"
#include "core/sources/GFunctionModel.h"

// Keeps the examine records and points that reach it.
class ExamineRecorder : public GStdObject
{
public:
    ExamineRecorder() : GStdObject(kStdTypeData, nullptr) {}
    int Message(int message, void* data) override
    {
        received.push_back(message);
        if ((message == 246 || message == 247) && data != nullptr)
            infos.push_back(*static_cast<const GExamineInfo*>(data));
        if (message == 561 && data != nullptr)
            points.push_back(*static_cast<const GRealPoint*>(data));
        return 0;
    }
    size_t Count(int message) const { return size_t(std::count(received.begin(), received.end(), message)); }

    std::vector<int> received;
    std::vector<GExamineInfo> infos;
    std::vector<GRealPoint> points;
};

// X axis 0..10 over page x 1..5 (0.4 per unit), left Y 0..100 over page y
// 3.5..0.5 (0.03 per unit, upward), right Y -1..1 over the same height.  One
// run: Time 0..4 s, Position = Time^2.
class ExamineTest : public GraphTest
{
protected:
    ExamineTest()
    {
        run = NewDataSet(L"Run 1");
        time = NewColumn(run, L"Time", {0, 1, 2, 3, 4}, L"s");
        pos = NewColumn(run, L"Position", {0, 1, 4, 9, 16}, L"m");
        graph = NewGraph();
        graph->SetBaseColumnID(time->GetID(), true);
        graph->AddTrace(pos->GetID(), time->GetID());
        SetAxes();
    }

    void SetAxes()
    {
        SetAxis(graph->xAxis, 0.0, 10.0, GRealRect(1.0, 3.5, 5.0, 4.0));
        SetAxis(graph->yAxis, 0.0, 100.0, GRealRect(0.5, 0.5, 1.0, 3.5));
        SetAxis(graph->rightYAxis, -1.0, 1.0, GRealRect(5.0, 0.5, 5.5, 3.5));
    }
    static void SetAxis(GAxis& axis, double min, double max, const GRealRect& rect)
    {
        axis.min = min;
        axis.max = max;
        axis.isLog = false;
        axis.axisRect = rect;
    }

    // A plotted pair of new columns in a data set of their own.
    GColumn* AddTraceOf(const cppstring& setName, const std::vector<double>& xs, const std::vector<double>& ys,
                        GColumn** xOut = nullptr)
    {
        GDataSet* set = NewDataSet(setName);
        GColumn* x = NewColumn(set, L"Time", xs, L"s");
        GColumn* y = NewColumn(set, L"Y", ys);
        graph->AddTrace(y->GetID(), x->GetID());
        if (xOut != nullptr)
            *xOut = x;
        return y;
    }

    // c0 x + c1, or with quadratic c0 x^2 + c1 x + c2.
    GFunctionModel* NewModel(std::vector<double> c, bool quadratic = false)
    {
        GFunctionModel* model = run->AddNewFunctionModel(L"Fit");
        model->SetModelByType(quadratic ? kModelTypeQuadratic : kModelTypeLinear, 1.0, L"x");
        model->coefficients = std::move(c);
        return model;
    }

    const GExamineEntry* EntryOf(GColumn* y) const
    {
        for (const GExamineEntry& entry : graph->examinePoints)
            if (entry.trace.second == y->GetID())
                return &entry;
        return nullptr;
    }

    // The active page's context: 72 device pixels per page unit.
    void SetPagePixels(double perUnit = 72.0)
    {
        Page()->GetDrawingContext()->SetTransformation(GRealRect(0.0, 0.0, 10.0, 10.0),
                                                       GRealRect(0.0, 0.0, 10.0 * perUnit, 10.0 * perUnit));
    }

    GDataSet* run = nullptr;
    GColumn* time = nullptr;
    GColumn* pos = nullptr;
    GUIGraph2D* graph = nullptr;
};
