// The base of the analysis boxes that compute a result over a range of a
// trace.
#pragma once

#include "GUIHelper.h"

class GUIHelperData : public GUIHelper
{
public:
    GUIHelperData(int type, GStdObject* parent);
    ~GUIHelperData() override;

    // 209: the result is computed again.
    int Message(int message, void* data) override;
    // Computes the box's result again.
    virtual void UpdateCalculation();
    // How often the result was computed (tests and diagnosis).
    uint32_t calculationCount = 0;
};
