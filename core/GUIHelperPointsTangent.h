// The examine and tangent box of a graph.
#pragma once

#include "GUIHelper.h"

class GUIHelperPointsTangent : public GUIHelper
{
public:
    explicit GUIHelperPointsTangent(GStdObject* parent);
    ~GUIHelperPointsTangent() override;

    // The kTagPageHelperPointsTangent element.
    void WriteToXMBLStream(std::wostream* stream) override;
    // 209: the readout is built again.
    int Message(int message, void* data) override;
};
