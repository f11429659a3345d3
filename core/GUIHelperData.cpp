#include "GUIHelperData.h"

#include "GMessages.h"

GUIHelperData::GUIHelperData(int type, GStdObject* parent) : GUIHelper(type, parent) {}

GUIHelperData::~GUIHelperData() = default;

int GUIHelperData::Message(int message, void* data)
{
    if (message == kMsgHelperRecompute)
    {
        UpdateCalculation();
        return 0;
    }
    return GUIHelper::Message(message, data);
}

void GUIHelperData::UpdateCalculation()
{
    ++calculationCount;
    XInvalidate();
}

void GUIHelperData::SetTraceAndRange(double start, double end, uint32_t traceID)
{
    rangeStart = start;
    rangeEnd = end;
    traceColumnID = traceID;
    rangeSet = true;
    UpdateCalculation();
}
