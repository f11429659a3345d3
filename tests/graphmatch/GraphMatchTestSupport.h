// Fixtures of the graph-match tests: a latest run of time and position on an
// x-y graph showing 0 ... 10 s and 0 ... 5 m, a collection every 0.5 s, and a
// scripted random sequence.
#pragma once

#include "tests/graphtraces/GraphTracesTestSupport.h"

#include <cmath>
#include <limits>

#include "core/collection/GCollectionRecord.h"
#include "core/app/GDocument.h"
#include "core/analysis/GGraphMatch.h"
#include "core/foundation/GHooks.h"
#include "core/collection/GMBLBrain.h"

// Builds a latest run, a graph that plots it and the collection settings, so a graph match can run
// without hardware or real random numbers. A ScriptedRandom supplies the draws through the
// library's random hook and has to be alive while targets are generated. Tests then either run the
// whole command and read back the data set flagged GraphMatch, or call Generate for the bare
// values of one column.
inline constexpr double kMatchNaN = std::numeric_limits<double>::quiet_NaN();

// A fixed sequence of the C library's kind: the same targets every run.
class ScriptedRandom
{
public:
    explicit ScriptedRandom(uint32_t seed = 12345)
    {
        // The hook holds a pointer to this object, so the object must stay where it is until the
        // destructor clears the hook.
        SetRandomHook([this]() {
            fState = fState * 1103515245u + 12345u;
            // Dropping the lowest bit keeps the result within 0 ... 0x7FFFFFFF, so it is not
            // negative: seed 0 steps to 12345 and returns 6172.
            return int32_t((fState >> 1) & 0x7FFFFFFF);
        });
        fState = seed;
    }
    // Always the same number.
    explicit ScriptedRandom(int32_t constant, bool)
    {
        SetRandomHook([constant]() { return constant; });
    }
    // Clears the hook instead of restoring an earlier one, so generators should not overlap if the
    // older one is still needed.
    ~ScriptedRandom() { SetRandomHook(nullptr); }

private:
    uint32_t fState = 0;
};

class GraphMatchTest : public GraphTest
{
protected:
    GraphMatchTest()
    {
        run = NewDataSet(L"Run 1");
        run->Latest = true;
        time = NewColumn(run, L"Time", {0, 1, 2, 3}, L"s");
        // The time column is found by this tag; clearing it leaves the error text without a value.
        time->matchTag = L"Time";
        pos = NewColumn(run, L"Position", {1, 1.5, 2, 2.5}, L"m");
        graph = NewGraph();
        graph->SetBaseColumnID(time->GetID(), true);
        graph->AddTrace(pos->GetID(), time->GetID());
        SetRange(graph->xAxis, 0.0, 10.0);
        SetRange(graph->yAxis, 0.0, 5.0);
        Record().DeltaT = 0.5;
        Record().TimeUnit = 1;
        Record().NumSamples = 100;
        Record().SampleAtZero = true;
        Brain()->GetDocument()->ShowGraphMatchOnToolbar = true;
    }
    static void SetRange(GAxis& axis, double min, double max)
    {
        axis.min = min;
        axis.max = max;
    }
    GCollectionRecord& Record() { return Brain()->GetMBLBrain()->GetCollectionRecord(); }
    GDocument* Document() { return Brain()->GetDocument(); }

    // Returns the last flagged set, or null; duplicates show only in MatchSetCount.
    GDataSet* MatchSet() const
    {
        GDataSet* found = nullptr;
        for (GStdObject* child : World()->GetChildren())
            if (auto* set = dynamic_cast<GDataSet*>(child); set != nullptr && set->GraphMatch)
                found = set;
        return found;
    }
    size_t MatchSetCount() const
    {
        size_t n = 0;
        for (GStdObject* child : World()->GetChildren())
            if (auto* set = dynamic_cast<GDataSet*>(child); set != nullptr && set->GraphMatch)
                ++n;
        return n;
    }
    GColumn* MatchColumn(const cppstring& name) const
    {
        GDataSet* set = MatchSet();
        if (set == nullptr)
            return nullptr;
        for (uint32_t id : set->GetColumnIDs(true))
            if (auto* column = dynamic_cast<GColumn*>(FindObjectByID(id)); column != nullptr && column->GetName() == name)
                return column;
        return nullptr;
    }
    // The values a target of the source gets for the limits.
    std::vector<double> Generate(GColumn* source, uint32_t n, double lower = 0.0, double upper = 5.0, double dt = 0.5)
    {
        GDataSet* set = NewDataSet(L"Scratch");
        GColumn* target = NewColumn(set, L"Target");
        // The upper limit goes before the lower one here, the reverse of this method's own
        // parameters.
        GenerateGraphMatchColumn(source, target, upper, lower, dt, n);
        return CellValues(target);
    }
    void UseKinds(bool constant, bool linear, bool quadratic, int32_t sections)
    {
        Document()->GraphMatchUseConstant = constant;
        Document()->GraphMatchUseLinear = linear;
        Document()->GraphMatchUseQuadratic = quadratic;
        Document()->GraphMatchNumSections = sections;
    }

    GDataSet* run = nullptr;
    GColumn* time = nullptr;
    GColumn* pos = nullptr;
    GUIGraph2D* graph = nullptr;
};
