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
    bool IsEmpty() const override;
    // The column along x of every trace without a base of its own; the flag
    // belongs to the graph layer (the data world passes true).
    virtual void SetBaseColumn(uint32_t baseID, bool flag);
    uint32_t GetBaseColumnID() const { return fBaseColumnID; }

    // A trace of the column or function model (its base, 0: the graph's);
    // nothing for ID 0, an object that does not exist or one already
    // traced.  The graph listens to the object.
    void AddTrace(uint32_t id, uint32_t baseID);

    // --- Axes ------------------------------------------------------------------------
    bool HasLinkableAxis() const override { return true; }
    double GetXMin() const { return fXMin; }
    double GetXMax() const { return fXMax; }
    bool IsXLogAxis() const { return fXLog; }
    // A changed limit is announced with 253 (0 X minimum, 1 X maximum) and
    // redrawn; alsoSaved sets the axis's saved limit as well.
    void SetXMin(double value, bool alsoSaved);
    void SetXMax(double value, bool alsoSaved);
    // A changed switch is announced with 254 (axis 0).
    void SetXLogAxis(bool log);
    // The left Y axis is the graph's linkable axis.
    double GetAxisMin() const override { return fYMin; }
    void SetAxisMin(double value) override;
    double GetAxisMax() const override { return fYMax; }
    void SetAxisMax(double value) override;
    bool IsLogAxis() const override { return fYLog; }
    void SetLogAxis(bool log) override;
    bool IsRightYLogAxis() const { return fRightYLog; }
    void SetRightYLogAxis(bool log) { fRightYLog = log; }
    // 0 fit, 1 fit with zero, 2 none, 3 only growing, 4 strip chart.
    int32_t GetXAutoscaleMode() const { return fXAutoscaleMode; }
    void SetXAutoscaleMode(int32_t mode) { fXAutoscaleMode = mode; }
    // The X range of a strip chart from the collection's length.
    void SetStripChartRangeFromCollection();

    // (base or 0, traced object), in the order they were added.
    std::vector<GTracePair> traces;

private:
    uint32_t fBaseColumnID = 0;
    double fXMin = 0.0;
    double fXMax = 10.0;
    double fSavedXMin = 0.0;
    double fSavedXMax = 10.0;
    bool fXLog = false;
    double fYMin = 0.0;
    double fYMax = 10.0;
    bool fYLog = false;
    bool fRightYLog = false;
    int32_t fXAutoscaleMode = 0;
};

// The record of message 253: which limit (0 X minimum, 1 X maximum, 2 Y
// minimum, 3 Y maximum, 4 right-Y minimum, 5 right-Y maximum), its value and
// the sender.
struct GAxisLimitRecord
{
    int32_t code;
    double value;
    uint32_t senderID;
};

// The record of message 254: which axis (0 X, 1 Y, 2 right Y), the switch and
// the sender.
struct GAxisLogRecord
{
    int32_t axis;
    bool log;
    uint32_t senderID;
};
