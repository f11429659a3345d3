// The settings of the bare 2-D graph model, for suites that test its
// mechanics through an x-y graph (which starts with settings of its own).
#pragma once

#include "core/graphs/GUIGraph2D.h"

inline void UsePlainGraphSettings(GUIGraph2D* graph)
{
    const GColor black{0, 0, 0, 0xFFFF, 0};
    graph->showTraceErrorBars = false;
    graph->showBaseErrorBars = false;
    graph->showPointProtectors = true;
    graph->majorTickStyle = 0;
    graph->majorTickColor = black;
    graph->minorTickColor = black;
    graph->graphTitleColor = black;
    graph->xAutoscaleMode = 0;
    graph->yAutoscaleMode = 0;
    graph->rightYAutoscaleMode = 0;
}
