// The triggering settings of a collection, held inside the collection
// record.
#pragma once

class GTriggerRecord
{
public:
    GTriggerRecord() = default;
    virtual ~GTriggerRecord();

    // The level at which a triggered run starts.
    double TriggerValue = 0.0;
    // The level follows a user parameter.
    bool UseConstant = false;
};
