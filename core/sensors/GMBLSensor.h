// One sensor attached to one channel of one device source.  It is not a
// child in the object tree: the coordinator keeps and deletes it, and other
// objects reach it through the coordinator.
#pragma once

#include <cstdint>
#include <vector>

#include "core/foundation/cppstring.h"
#include "core/objects/GStdObject.h"
#include "core/sensors/DDSRecord.h"
#include "core/sensors/GMBLDataCalibration.h"
#include "core/sensors/SensorRecord.h"

// A data-set column that holds the sensor's values.
struct ColumnEntry
{
    uint32_t columnID = 0;
    cppstring matchTag;
};

class GMBLSensor : public GStdObject
{
public:
    // An empty sensor (type 89, no parent).
    GMBLSensor();
    ~GMBLSensor() override;

    // Its MBLChannel element.
    void WriteToXMBLStream(std::wostream* stream) override;

    // The IDs of the columns, primary column first.
    std::vector<uint32_t> GetColumnIDs() const;
    bool UsesColumn(uint32_t columnID) const;
    // Appended unless the same ID and match tag are there.
    void AddColumnEntry(const ColumnEntry& entry);

    // The To units of the active conversion, else the calibration's pretty
    // units; empty without calibration.
    cppstring GetUnits() const;
    // Empty without calibration.
    cppstring GetCalibrationPrettyUnits() const;
    // The To units of the conversions, each once, in order.
    std::vector<cppstring> GetDisplayUnitChoices() const;
    // The sensor's name with its source and/or channel in front.
    cppstring GetNameWithSourcePrefix(bool withSource, bool withChannel) const;
    // Marked so by its calibration, or a motion detector (family "MD" or
    // "USB_MD") while the preference EnableMDLiveReadouts is on.
    bool ShowsLiveReadoutByDefault() const;
    // Shows the values in other units: the conversion from the calibration's
    // units to them becomes the active one (none for the calibration's own).
    void SwitchDisplayedUnits(const cppstring& units);
    // A copy of the calibration's record; false without calibration.
    bool GetCalibrationRecord(CalibrationRecord* record) const
    {
        if (calibration == nullptr || record == nullptr)
            return false;
        *record = calibration->GetRecord();
        return true;
    }
    // Replaces the calibration (owned).
    void SetCalibration(GMBLDataCalibration* calibration);

    // Read from the catalogue copy: 0 analog, 1 digital channel.
    int32_t GetChannelKind() const;
    // 0 analog input, 1 digital input, 2 output.
    int32_t GetDirection() const;
    bool IsOutput() const { return GetDirection() == 2; }
    // The operation type: 2 "Analog5V", 6 "MD", 7 "Photogate", 10
    // "DigitalCount", 11 "Rotary" ...
    int32_t GetSensorType() const;
    // The sensor can log on its own.
    bool IsRemoteSupported() const;
    // Analog sensors, and digital ones that are motion detectors, counters
    // or rotary sensors.
    bool CanTrigger() const;
    // The sensor is no output.
    bool AllowsLiveReadouts() const;
    // The host-form smart-sensor record, one line per field with the key
    // texts as labels, then one line per valid calibration page; empty when
    // the sensor has no record.
    cppstring GetSmartSensorParameterText() const;
    // The middle of the display range: the default trigger level.
    double GetDisplayMidpoint() const { return (displayMin + displayMax) / 2.0; }

    // The sensor's copy of its catalogue entry.
    SensorRecord sensorRecord;
    // Owned; null for a sensor without calibration.
    GMBLDataCalibration* calibration = nullptr;
    std::vector<ColumnEntry> columns;
    // The device source the sensor belongs to.
    uint32_t sourceID = 0;
    // -1 while the sensor is not attached.
    int32_t channelIndex = -1;
    // The display range of the calibration in use.
    double displayMin = 0.0;
    double displayMax = 5.0;
    double GetDisplayMin() const { return displayMin; }
    double GetDisplayMax() const { return displayMax; }
    // The collection's trigger is read from this sensor ("MBLChannelTrigger").
    bool isTriggerSensor = false;
    // A rotary sensor restarts its count when a collection starts.
    bool resetOnCollect = true;
    // The smart-sensor memory as read from the sensor, its host form, and
    // whether the sensor has one.
    DDSRecord rawSmartRecord;
    DDSRecord smartRecord;
    bool smartRecordValid = false;
};
