// The base of every graph page object: its title and its analysis switches.
#pragma once

#include "GColor.h"
#include "GUIObject.h"

class GUIGraph : public GUIObject
{
public:
    GUIGraph(int type, GStdObject* parent);
    ~GUIGraph() override;

    // 573 redraws the graph; other messages go to the object base.
    int Message(int message, void* data) override;
    // The page-object tags, then the title and the switches.
    void WriteToXMBLStream(std::wostream* stream) override;
    bool ProcessTag(GFileIO* reader, int tag) override;
    // Whether the kind draws tangents.
    virtual bool AllowsTangent() const { return true; }

    cppstring graphTitle;                 // GraphTitle
    GColor graphTitleColor{0, 0, 0, 0xFFFF, 46};
    bool showPoints = false;              // examine, GraphShowPoints
    bool interpolate = false;             // GraphInterpolate
    bool showTangent = false;             // GraphShowTangent
    bool showLegend = false;              // GraphShowLegend
    bool showCursorStatus = false;        // GraphShowCursorStatus
    bool showCursorDelta = false;         // GraphShowCursorDelta
};
