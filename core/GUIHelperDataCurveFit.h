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

    // The fitted function model; 0 none yet.
    uint32_t mFunctionModelID = 0;
};
