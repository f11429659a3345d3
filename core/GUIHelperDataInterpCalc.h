// The interpolation calculator: a trace's value at a typed X.
#pragma once

#include "GUIHelperData.h"

class GUIHelperDataInterpCalc : public GUIHelperData
{
public:
    explicit GUIHelperDataInterpCalc(GStdObject* parent);
    ~GUIHelperDataInterpCalc() override;

    // The kTagPageHelperDataInterpCalc element.
    void WriteToXMBLStream(std::wostream* stream) override;

    // Keeps the curve-fit box and listens to it when it is one.
    void SetCurveFitID(uint32_t id);

    double mValue;                    // PageHelperInterpCalcValue: the typed value
    uint32_t mCurveFitHelperID = 0;   // the curve-fit box read backwards
};
