// The integral box: the area under a trace over a range.
#pragma once

#include "GUIHelperData.h"

class GUIHelperDataIntegral : public GUIHelperData
{
public:
    explicit GUIHelperDataIntegral(GStdObject* parent);
    ~GUIHelperDataIntegral() override;

    // The kTagPageHelperDataIntegral element.
    void WriteToXMBLStream(std::wostream* stream) override;

    // The integrated region in data units: (first x, 0), the integrated
    // points, (last x, 0); empty when nothing was integrated.
    std::vector<GRealPoint> integralOutline;
};
