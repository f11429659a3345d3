// The digital output control unit: a data source (not a device source) that
// switches the unit's output lines when a watched value crosses a threshold.
#pragma once

#include <cstdint>

#include "core/foundation/cppstring.h"
#include "core/sources/GDataSource.h"

class GMBLPRXSource : public GDataSource
{
public:
    // Type 39.
    explicit GMBLPRXSource(GStdObject* parent);
    ~GMBLPRXSource() override;

    // The unit's element of the document joins with its reader; until then
    // the unit writes nothing, so that its tags never land in the server's.
    void WriteToXMBLStream(std::wostream* stream) override;

    // The threshold follows the user parameter ConstantName.
    bool UseConstant = false;
    cppstring ConstantName;
    double Threshold = 10.0;
    // The next evaluation sends the line configuration even without a change.
    bool ForceSend = true;
    // The channel of the device source into which the unit is plugged
    // ("MBLPRXSourceChannelIndex"), and that source's ID ("MBLPRXMBLSourceID").
    int32_t ChannelIndex = -1;
    uint32_t DeviceSourceID = 0;
};
