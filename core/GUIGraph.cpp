#include "GUIGraph.h"

#include "GMessages.h"

GUIGraph::GUIGraph(int type, GStdObject* parent) : GUIObject(type, parent) {}

GUIGraph::~GUIGraph() = default;

int GUIGraph::Message(int message, void* data)
{
    if (message == kMsgRedrawGraph)
    {
        XInvalidate();
        return 0;
    }
    return GUIObject::Message(message, data);
}
