/*
 * Keeps a graph's trace pairs, base column and axis settings. Adding a trace or setting the base
 * registers the graph with that object through AddBroadcastTo, and the deletion message clears the
 * object's ID again. The axis setters ignore an equal value, store a new one, broadcast it with
 * the graph's ID and then redraw.
 */
#include "GUIGraph2D.h"

#include <algorithm>

#include "GMessages.h"

GUIGraph2D::GUIGraph2D(int type, GStdObject* parent) : GUIGraph(type, parent) {}

GUIGraph2D::~GUIGraph2D() = default;

int GUIGraph2D::Message(int message, void* data)
{
    if (message == kMsgObjectDeleted && data != nullptr)
    {
        // The message data must point to a 32-bit object ID; with null data the message goes on to
        // GUIGraph.
        const uint32_t id = *static_cast<const uint32_t*>(data);
        traces.erase(std::remove_if(traces.begin(), traces.end(),
                                    [id](const GTracePair& trace) { return trace.second == id; }),
                     traces.end());
        if (fBaseColumnID == id)
            fBaseColumnID = 0;
        return 0;
    }
    return GUIGraph::Message(message, data);
}

std::vector<GTracePair> GUIGraph2D::GetTraceIDPairs() const { return traces; }

std::vector<uint32_t> GUIGraph2D::GetTraceObjectIDs() const
{
    std::vector<uint32_t> ids;
    // Skips 0 and repeats, keeping first-seen order: the pairs (1, 2), (1, 3), (0, 4) give 1, 2,
    // 3, 4.
    auto add = [&ids](uint32_t id) {
        if (id != 0 && std::find(ids.begin(), ids.end(), id) == ids.end())
            ids.push_back(id);
    };
    for (const GTracePair& trace : GetTraceIDPairs())
    {
        add(trace.first);
        add(trace.second);
    }
    return ids;
}

// The axes belong to the graph layer; until then a rescale only redraws.
void GUIGraph2D::Autoscale(int32_t, const std::vector<uint32_t>*) { XInvalidate(); }

bool GUIGraph2D::IsEmpty() const { return GetTraceIDPairs().empty(); }

void GUIGraph2D::SetBaseColumn(uint32_t baseID, bool)
{
    fBaseColumnID = baseID;
    if (GStdObject* base = FindObjectByID(baseID))
        base->AddBroadcastTo(GetID());
    XInvalidate();
}

void GUIGraph2D::AddTrace(uint32_t id, uint32_t baseID)
{
    GStdObject* object = FindObjectByID(id);
    if (id == 0 || object == nullptr)
        return;
    // An object is plotted once, whatever its base: with (1, 5) in the list, AddTrace(5, 2)
    // changes nothing.
    if (std::any_of(traces.begin(), traces.end(), [id](const GTracePair& trace) { return trace.second == id; }))
        return;
    traces.emplace_back(baseID, id);
    object->AddBroadcastTo(GetID());
    XInvalidate();
}

namespace
{
constexpr int kMsgAxisLimitChanged = 253;
constexpr int kMsgAxisLogChanged = 254;
}

void GUIGraph2D::SetXMin(double value, bool alsoSaved)
{
    // Stored before the equality test, so the saved limit is updated even when the shown one stays
    // the same.
    if (alsoSaved)
        fSavedXMin = value;
    if (value == fXMin)
        return;
    // Set before the broadcast, so a listener that sends the same limit back is stopped by the
    // equality test.
    fXMin = value;
    // The record is a local variable, so receivers must not keep its address.
    GAxisLimitRecord record{0, value, GetID()};
    Broadcast(kMsgAxisLimitChanged, &record);
    XInvalidate();
}

void GUIGraph2D::SetXMax(double value, bool alsoSaved)
{
    if (alsoSaved)
        fSavedXMax = value;
    if (value == fXMax)
        return;
    fXMax = value;
    GAxisLimitRecord record{1, value, GetID()};
    Broadcast(kMsgAxisLimitChanged, &record);
    XInvalidate();
}

void GUIGraph2D::SetXLogAxis(bool log)
{
    if (log == fXLog)
        return;
    fXLog = log;
    GAxisLogRecord record{0, log, GetID()};
    Broadcast(kMsgAxisLogChanged, &record);
    XInvalidate();
}

void GUIGraph2D::SetAxisMin(double value)
{
    if (value == fYMin)
        return;
    fYMin = value;
    GAxisLimitRecord record{2, value, GetID()};
    Broadcast(kMsgAxisLimitChanged, &record);
    XInvalidate();
}

void GUIGraph2D::SetAxisMax(double value)
{
    if (value == fYMax)
        return;
    fYMax = value;
    GAxisLimitRecord record{3, value, GetID()};
    Broadcast(kMsgAxisLimitChanged, &record);
    XInvalidate();
}

void GUIGraph2D::SetLogAxis(bool log)
{
    if (log == fYLog)
        return;
    fYLog = log;
    // Log records number the axes 0 for X and 1 for Y, unlike limit records, where 2 and 3 are the
    // Y limits.
    GAxisLogRecord record{1, log, GetID()};
    Broadcast(kMsgAxisLogChanged, &record);
    XInvalidate();
}

void GUIGraph2D::SetStripChartRangeFromCollection()
{
    // The collection settings keep no length yet: the range stays.
}
