// The triggering settings of a collection, held inside the collection
// record.
#pragma once

#include <cstdint>
#include <ostream>

#include "core/foundation/cppstring.h"

class GFileIO;

class GTriggerRecord
{
public:
    GTriggerRecord() = default;
    virtual ~GTriggerRecord();

    // Writes the five stored members ("MBLTriggerType" to
    // "MBLTriggerPreTriggerData"); the texts through the stream's escaping.
    void WriteToXMBLStream(std::wostream* stream) const;
    // Tags 90 to 96 (true, also when 95 or 96 find no sensor); false for any
    // other.  95 and 96 mark the sensor on that channel of the first device
    // source as the trigger sensor.
    bool ProcessTag(GFileIO* reader, int tag);

    // What starts a triggered run.
    int32_t TriggerType = 0;
    // The level at which a triggered run starts.
    double TriggerValue = 0.0;
    // The level follows a user parameter.
    bool UseConstant = false;
    // The name of that parameter.
    cppstring ConstantName;
    // Points kept from before the trigger.
    uint32_t PreTriggerPoints = 0;
    // Not stored; the collection set-up puts them back to 0 and -1.
    int32_t TriggerState = 0;
    int32_t TriggerIndex = -1;
};

// An unsigned 32-bit tag value: a decimal up to 4294967295, a negative
// integer as its 32-bit pattern, 0 for anything else.
uint32_t ConvertStringToUnsigned32(const cppstring& text);
