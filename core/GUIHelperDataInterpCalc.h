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
};
