// A graph that plots traces of columns and function models against a base
// column: the base of the Cartesian, FFT and histogram graphs.
#pragma once

#include <cstdint>
#include <vector>

#include "GDataWorld.h"
#include "GUIGraph.h"

class GUIGraph2D : public GUIGraph
{
public:
    // Not linked into the page's children (the creator does that).
    GUIGraph2D(int type, GStdObject* parent);
    ~GUIGraph2D() override;

    // 553 from a traced object: its trace goes.
    int Message(int message, void* data) override;

    // The (base, Y) pairs the graph plots: its traces.
    virtual std::vector<GTracePair> GetTraceIDPairs() const;
    // The distinct non-zero IDs among the bases and Y objects of the
    // traces, in trace order.
    std::vector<uint32_t> GetTraceObjectIDs() const;
    // Rescales the axes (request 5: the graph's own autoscale settings) over
    // the listed columns, or all traces without a list.
    virtual void Autoscale(int32_t request, const std::vector<uint32_t>* columnIDs);
    // True when the graph plots no trace.
    virtual bool IsEmpty() const;
    // The column along x of every trace without a base of its own; the flag
    // belongs to the graph layer (the data world passes true).
    virtual void SetBaseColumn(uint32_t baseID, bool flag);
    uint32_t GetBaseColumnID() const { return fBaseColumnID; }

    // A trace of the column or function model (its base, 0: the graph's);
    // nothing for ID 0, an object that does not exist or one already
    // traced.  The graph listens to the object.
    void AddTrace(uint32_t id, uint32_t baseID);

    // (base or 0, traced object), in the order they were added.
    std::vector<GTracePair> traces;

private:
    uint32_t fBaseColumnID = 0;
};
