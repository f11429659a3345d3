// The curve-fit box: a function model fitted to a range of a trace.
#pragma once

#include "GUIHelperData.h"

class GUIHelperDataCurveFit : public GUIHelperData
{
public:
    explicit GUIHelperDataCurveFit(GStdObject* parent);
    ~GUIHelperDataCurveFit() override;

    // The kTagPageHelperDataCurveFit element.
    void WriteToXMBLStream(std::wostream* stream) override;

    // A manual fit draws its curve solid everywhere, an automatic one over
    // its range only.
    bool IsXInRange(double x) const override;

    // The fitted function model; 0 none yet.
    uint32_t mFunctionModelID = 0;
    // 1 automatic, 0 manual.
    int mFitType = 1;
};
