// The statistics box of a range of a trace.
#pragma once

#include "GUIHelperData.h"

class GUIHelperDataStatistics : public GUIHelperData
{
public:
    explicit GUIHelperDataStatistics(GStdObject* parent);
    ~GUIHelperDataStatistics() override;

    // The kTagPageHelperDataStatistics element.
    void WriteToXMBLStream(std::wostream* stream) override;
};
