// The legend box of a graph.
#pragma once

#include "GUIHelper.h"

class GUIHelperLegend : public GUIHelper
{
public:
    explicit GUIHelperLegend(GStdObject* parent);
    ~GUIHelperLegend() override;

    // The kTagPageHelperLegend element.
    void WriteToXMBLStream(std::wostream* stream) override;
};
