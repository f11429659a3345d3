// The base of every graph page object.
#pragma once

#include "GUIObject.h"

class GUIGraph : public GUIObject
{
public:
    GUIGraph(int type, GStdObject* parent);
    ~GUIGraph() override;

    // 573 redraws the graph; other messages go to the object base.
    int Message(int message, void* data) override;
};
