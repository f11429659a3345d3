// The digital output control unit: a data source (not a device source) that
// switches the unit's output lines when a watched value crosses a threshold.
#pragma once

#include <cstdint>

#include "core/foundation/cppstring.h"
#include "core/sources/GDataSource.h"

class GColumn;
class GMBLSource;

// The unit's settings in tag order, as the digital-output dialog edits them;
// the defaults are those of a new unit.
struct GMBLPRXSourceRecord
{
    bool enabled = false;            // "MBLPRXSourceEnabled"
    int32_t channelIndex = -1;       // "MBLPRXSourceChannelIndex"
    uint32_t objectID = 0;           // "MBLPRXSourceID": the object whose values drive the unit
    bool above = true;               // "MBLPRXSourceAbove": switch when the value is above the level
    bool useConstant = false;        // "MBLPRXSourceUseConstant"
    cppstring constantName;          // "MBLPRXSourceConstantName"
    double value = 10.0;             // "MBLPRXSourceValue": the level
    int32_t lineIndex = 0;           // "MBLPRXSourceLineIndex"
};

class GMBLPRXSource : public GDataSource
{
public:
    // Type 39.
    explicit GMBLPRXSource(GStdObject* parent);
    ~GMBLPRXSource() override;

    // The "MBLPRXSource" element; its integers as unsigned 32-bit numbers.
    void WriteToXMBLStream(std::wostream* stream) override;
    bool ProcessTag(GFileIO* reader, int tag) override;
    // 95, 104, 229, 307, 308, 326, 327, 557 and 613; others go to the base.
    int Message(int message, void* data) override;
    void CollectRemapIDs(std::vector<uint32_t>* ids) const override;

    // Switches the lines when the watched column's latest value crosses the
    // threshold (or ForceSend is set).
    void HandleDataValueChange(GColumn* column);
    // Turns the lines off after a collection.
    void HandleStopCollection();
    // The line configuration of a line index: the number after the separator
    // of its text, 0 when it is none.
    static int32_t GetLineConfiguration(int32_t lineIndex);

    // The fields as a record, and back (the driven source and ForceSend stay).
    GMBLPRXSourceRecord GetRecord() const;
    void SetRecord(const GMBLPRXSourceRecord& record);

    bool Enabled = false;
    // The object whose values drive the unit ("MBLPRXSourceID").
    uint32_t ObjectID = 0;
    bool Above = true;
    // The threshold follows the user parameter ConstantName.
    bool UseConstant = false;
    cppstring ConstantName;
    double Threshold = 10.0;
    int32_t LineIndex = 0;
    // The next evaluation sends the line configuration even without a change.
    bool ForceSend = true;
    // The channel of the device source into which the unit is plugged
    // ("MBLPRXSourceChannelIndex"), and that source's ID ("MBLPRXMBLSourceID").
    int32_t ChannelIndex = -1;
    uint32_t DeviceSourceID = 0;
    // The lines were last switched on.
    bool LinesOn = false;
    // The threshold follows unit conversions of the watched column.
    bool ConvertThreshold = false;

private:
    // The source with DeviceSourceID, else the coordinator's first device
    // source; null when neither exists.
    GMBLSource* FindDeviceSource() const;
};
