// One sensor attached to one channel of one device source.  It is not a
// child in the object tree: the coordinator keeps and deletes it, and other
// objects reach it through the coordinator.  Its operations are spread over
// GMBLSensor.cpp (object, columns, IDs), GMBLSensorStream.cpp (its document
// element), GMBLSensorSmartMemory.cpp (smart-sensor memory),
// GMBLSensorCalibration.cpp (calibrations), GMBLSensorUnits.cpp (displayed
// units) and GMBLSensorNames.cpp (names and information texts).
#pragma once

#include <cmath>
#include <cstdint>
#include <vector>

#include "core/foundation/cppstring.h"
#include "core/objects/GStdObject.h"
#include "core/resources/GUnitConversions.h"
#include "core/sensors/DDSRecord.h"
#include "core/sensors/GMBLDataCalibLinear.h"
#include "core/sensors/GMBLDataCalibration.h"
#include "core/sensors/SensorRecord.h"

class GFileIO;
class GMBLSource;

// A data-set column that holds the sensor's values.
struct ColumnEntry
{
    uint32_t columnID = 0;
    cppstring matchTag;
};

class GMBLSensor : public GStdObject
{
public:
    // --- Object, columns and IDs (GMBLSensor.cpp) -------------------------------
    // An empty sensor (type 89, no parent), about to read its element.
    GMBLSensor();
    // A sensor being attached to a channel: the catalogue record, its source
    // and channel, and the calibration wanted.
    GMBLSensor(const SensorRecord& record, uint32_t sourceID, int32_t channelIndex,
               const CalibrationRecord& wanted);
    ~GMBLSensor() override;

    // Message 557 also remaps the sensor's IDs.
    int Message(int message, void* data) override;
    // One trace line: channel, name, source and column matches.
    void DebugTrace() override;

    // The IDs of the columns, primary column first.
    std::vector<uint32_t> GetColumnIDs() const;
    bool UsesColumn(uint32_t columnID) const;
    // Appended unless the same ID and match tag are there.
    void AddColumnEntry(const ColumnEntry& entry);
    void SetColumnEntries(const std::vector<ColumnEntry>& entries);
    // Drops every entry of that ID.
    void RemoveColumn(uint32_t columnID);
    // One entry per ID (each must name a column) with its match tag.
    void SetSensorColumnIDs(const std::vector<uint32_t>& ids);
    // Column and source IDs equal to oldID become newID.
    void RemapIDs(uint32_t oldID, uint32_t newID);
    // The auto-ID number that identifies the sensor in documents.
    int32_t GetSensorAutoID() const;
    // The calibration's page; -1 without calibration.
    int32_t GetCalibrationDDSIndex() const;
    // Analog sensors, and digital ones that are motion detectors, counters
    // or rotary sensors.
    bool IsTriggerCapable() const;
    // Sets the rotary calibration's resolution (when it is one) and x4Mode.
    void SetRotaryResolution(bool x4);
    // x through the active unit conversion; x unchanged without one.  Safe
    // on several threads at once; a chain of constants needs no tree walk.
    double ApplyUnitConversion(double x) const
    {
        const uint32_t index = uint32_t(sensorRecord.UnitConversionIndex);
        if (index >= sensorRecord.UnitConversions.size())
            return x;
        const GUnitConversion& conversion = sensorRecord.UnitConversions[index];
        return conversion.Chain.IsValid() ? conversion.Chain.Evaluate(x) : ApplyConversionTree(conversion, x);
    }
    // 1 / Delta (NaN for a negative or NaN Delta); the same with MaxDelta.
    double GetDefaultSampleRate() const;
    double GetMinimumSampleRate() const;
    // The first list record of that page and ID value.
    bool FindCalibrationRecord(int32_t ddsIndex, int32_t idValue, CalibrationRecord* out) const;
    // Empty state; used by the constructors only.
    void ResetState();

    // Read from the catalogue copy: 0 analog, 1 digital channel.
    int32_t GetChannelKind() const;
    // 0 analog input, 1 digital input, 2 output.
    int32_t GetDirection() const;
    bool IsOutput() const { return GetDirection() == 2; }
    // The catalogue copy's SensorType: 2 "Analog5V", 3 "Analog10V", 6 "MD",
    // 7 "Photogate", 10 "DigitalCount", 11 "Rotary" ...; the type that
    // voltage conversion and the source's sensor set-up take.
    int32_t GetSensorType() const;
    // The sensor can log on its own.
    bool IsRemoteSupported() const;
    // The sensor is no output.
    bool AllowsLiveReadouts() const;

    // --- Document element (GMBLSensorStream.cpp) --------------------------------
    // The MBLChannel element.
    void WriteToXMBLStream(std::wostream* stream) override;
    // Reads the element's tags after its start tag, up to its end tag.
    void ReadFromFile(GFileIO* reader) override;
    // One MBLCalibration element, after its start tag.
    CalibrationRecord ReadCalibration(GFileIO* reader);
    // One MBLCalcColumnCalibration element, after its start tag.
    CalcColumnRecord ReadCalcColumnCalibration(GFileIO* reader);
    // An MBLColumnHeader element of older documents; false at the stream's
    // end.
    bool ReadColumnHeader(GFileIO* reader);

    // --- Smart-sensor memory (GMBLSensorSmartMemory.cpp) ------------------------
    // 0, -1 for a failed checksum test, or the source's error code.  A
    // record just written is read back with the strict test: a batch code
    // alone does not pass it.
    int32_t ReadDDSMemory(bool apply, bool strict = false);
    void ApplyDDSRecord(bool storeOldRun);
    int32_t WriteDDSRecordToSensor(const DDSRecord& record, bool stamp, bool showProgress);
    int32_t StoreDDSRecord(const DDSRecord& deviceRecord);
    // Asks before writing a record into the sensor; true to write.
    bool ConfirmBurnSensorMemory(const DDSRecord& newRecord, bool allowOtherSensor);
    void SetCalibrationList(const std::vector<CalibrationRecord>& records);
    void SelectSmartSensorCalibrationPage(cppstring* units, bool takeUnits, int32_t page, bool storeOldRun);
    bool QueryAutoIDFromDevice();
    // The host-form smart-sensor record, one line per field with the key
    // texts as labels, then one line per valid calibration page; empty when
    // the sensor has no record.
    cppstring GetSmartSensorParameterText() const;

    // --- Calibrations (GMBLSensorCalibration.cpp) -------------------------------
    // Runs on collection threads: no lock, no allocation.  The equation, the
    // active conversion, then the zero, which only a reading that is a
    // number takes.
    double CalibrateValue(double raw)
    {
        GMBLDataCalibration* const equation = calibration;
        if (equation == nullptr || !std::isfinite(raw))
            return raw;
        // A linear equation inline, without a call a value.
        double y = 0.0;
        if (equation->IsLinear())
            y = static_cast<const GMBLDataCalibLinear*>(equation)->Evaluate(raw, reverse, channelOffset);
        else
            y = equation->CalibrateData(raw, reverse, channelOffset);
        y = ApplyUnitConversion(y);
        if (__builtin_expect(zeroPending, false))
            return TakePendingZero(y);
        return y + zeroOffset;
    }
    double UnCalibrateValue(double value) const;
    bool IsCalibrationIncreasing();
    // A copy of the calibration's record; false without calibration.
    bool GetCalibrationRecord(CalibrationRecord* record) const;
    cppstring GetCalibrationUnits() const;
    // Empty without calibration.
    cppstring GetCalibrationPrettyUnits() const;
    cppstring GetCalibrationIDName() const;
    int32_t GetCalibrationEquationType() const;
    int32_t GetCalibrationIDValue() const;
    // The interface box's operation code of the calibration.
    int32_t GetCalibrationInterfaceOp() const;
    int32_t GetNumCalibrationCoefficients() const;
    std::vector<double> GetCalibrationCoefficients() const;
    void SetCalibrationCoefficients(const std::vector<double>& coefficients);
    cppstring CheckCalibrationPoints(const std::vector<CalibrationPoint>& points);
    int32_t CalibrateToPoints(const std::vector<CalibrationPoint>& points, cppstring* message);
    void ChangeCalibration(const CalibrationRecord& record, bool updateColumns, bool storeOldRun);
    bool FindBestMatchingCalibration(const CalibrationRecord& wanted, CalibrationRecord* out);
    bool SetBestMatchingCalibration(const CalibrationRecord& wanted, bool updateColumns);
    bool GetCalibrationRecordByIndex(int32_t index, CalibrationRecord* out) const;
    void ChangeCalibrationByMenuIndex(int32_t index, bool updateColumns);
    std::vector<cppstring> GetCalibrationNames() const;
    bool ChangeCalibrationByIndex(int32_t index);
    bool GetCalibrationByName(const cppstring& idName, CalibrationRecord* out) const;
    std::vector<CalibrationRecord> GetCalibrationList() const;
    // False when a record of that IDName is there.
    bool AddCalibrationToList(const CalibrationRecord& record);
    // value: a calibrated reading as CalibrateValue gives it.
    void ZeroCalibration(double value);
    void KeepCalibrationInDocument();
    // Rebuilds the calibration for the source.
    void SetSourceID(uint32_t id);
    std::vector<cppstring> GetCalibrationDescriptions(int32_t* outIndex, int32_t idValue, bool withStorage,
                                                      const std::vector<CalibrationRecord>* records,
                                                      std::vector<CalibrationRecord>* outRecords) const;
    // The sensor shows a live readout unless the user turns it off.
    bool IsLiveReadoutEnabled() const;
    // A motion detector ("MD" or "USB_MD"): its first column's live readout
    // follows the EnableMDLiveReadouts preference.
    bool IsMotionDetectorFamily() const;
    void SetEquationParameterFromCalibration(const CalibrationRecord& record);
    void InitEquationParameters();
    // Replaces the calibration (owned) without the bookkeeping of
    // ChangeCalibration.
    void SetCalibration(GMBLDataCalibration* calibration);

    // --- Displayed units (GMBLSensorUnits.cpp) ----------------------------------
    // The To units of the active conversion, else the calibration's pretty
    // units; empty without calibration.
    cppstring GetUnits() const;
    cppstring GetUnitsInParentheses() const;
    // The To units of the conversions, each once, in order.
    std::vector<cppstring> GetDisplayUnitChoices() const;
    bool GetConversion(const cppstring& fromUnits, const cppstring& toUnits, GUnitConversion* out) const;
    bool GetCurrentConversion(GUnitConversion* out) const;
    double ConvertValueBetweenUnits(double value, const cppstring& fromUnits, const cppstring& toUnits) const;
    // The display range in the displayed units.
    double GetDisplayYMin() const;
    double GetDisplayYMax() const;
    double GetDisplayYMid() const;
    // Shows the values in other units, converting the columns that hold
    // them.
    void SwitchDisplayedUnits(const cppstring& units);
    // After a calibration change: tells the receivers of message 326.
    void PostCalibrationUnitConversion(const cppstring& oldUnits, double oldMin, double oldMax);

    // --- Names and information texts (GMBLSensorNames.cpp) ----------------------
    cppstring GetCalibrationRangeDesc() const;
    cppstring GetSensorNameWithRange() const;
    cppstring GetCalibrationLabelWithRange() const;
    cppstring GetWavelengthText() const;
    cppstring GetSpectrometerColumnName(bool shortName) const;
    // The sensor's name with its source and channel in front.
    cppstring GetNameWithSourcePrefix(bool withPrefix, bool spectrometer) const;
    cppstring GetSensorInfoText() const;

    // --- Members ------------------------------------------------------------------
    // The smart-sensor memory as read (device order).
    DDSRecord rawSmartRecord;
    // Owned; null for a sensor without calibration.
    GMBLDataCalibration* calibration = nullptr;
    // Where the calibration comes from (kCalibration...).
    int32_t calibrationStorage = 0;
    // The sensor's copy of its catalogue entry.
    SensorRecord sensorRecord;
    bool smartRecordValid = false;
    // The same record in host order.
    DDSRecord smartRecord;
    // The auto-ID number the channel reports.
    int32_t autoIDValue = 0;
    // -1 while the sensor is not attached.
    int32_t channelIndex = -1;
    bool motionUndersampling = false;
    double channelOffset = 0.0;
    // A rotary sensor restarts its count when a collection starts.
    bool resetOnCollect = true;
    bool reverse = false;
    bool x4Mode = false;
    bool useSmartUnits = false;
    bool applySmartCalibration = false;
    std::vector<ColumnEntry> columns;
    // The collection's trigger is read from this sensor.
    bool isTriggerSensor = false;
    // The device source the sensor belongs to.
    uint32_t sourceID = 0;
    cppstring photogateUnits;
    double wavelength = -1.0;
    double wavelengthEnd = -1.0;
    // The next calibrated value becomes the zero.
    bool zeroPending = false;
    double zeroOffset = 0.0;
    bool zeroDefault = false;
    std::vector<double> equationParameters;

private:
    // x through the conversion's tree with the equation parameters.
    double ApplyConversionTree(const GUnitConversion& conversion, double x) const;
    // y as the new zero when it is a number (the zero is no longer pending),
    // then y with the zero.
    [[gnu::noinline]] double TakePendingZero(double y);
    // The sensor's source, when the ID names one.
    GMBLSource* FindSource() const;
};

// Records and texts made from smart-sensor memory and the catalogue
// (GMBLSensorSmartMemory.cpp).
CalibrationRecord MakeCalibrationRecordFromDDSPage(const SensorRecord& record, const DDSRecord& smart,
                                                   const DDSCalibrationPage& page, int32_t pageIndex);
std::vector<CalibrationRecord> MakeCalibrationRecordsFromDDSPages(const cppstring& sensorIDName,
                                                                  const DDSRecord& smart,
                                                                  const DDSCalibrationPage* pages, int32_t count);
std::vector<CalibrationRecord> GetCatalogueCalibrations(const cppstring& sensorIDName, int32_t idValue);
cppstring GetUnitsFromDDSField(const char* field, size_t length);
// Asks before factory defaults replace a sensor of another kind
// (GMBLSensorSmartMemory.cpp).
bool ConfirmFactoryDefaultsBurn(int32_t oldAutoID, int32_t newAutoID);
// The range and places of the entry's calibration of that ID value and
// pretty units (GMBLSensorUnits.cpp).
bool GetCalibrationRangeForUnits(const SensorRecord& record, int32_t idValue, const cppstring& prettyUnits,
                                 double* yMin, double* yMax);
bool GetCalibrationPlacesForUnits(const SensorRecord& record, int32_t idValue, const cppstring& prettyUnits,
                                  int32_t* places);
