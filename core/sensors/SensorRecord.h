// The catalogue records of the sensor kinds: a kind of sensor, its
// calibrations and their calculated columns.  Plain values: copies are deep.
#pragma once

#include <cstddef>
#include <cstdint>
#include <limits>
#include <vector>

#include "core/foundation/cppstring.h"
#include "core/resources/GUnitConversions.h"

// A smart-sensor memory image of the sensor map (the layout of the sensor's
// 128-byte memory record): byte 1 is the sensor number, byte 127 the
// checksum, left 0 in the catalogue.
struct SensorBurnRecord
{
    static constexpr size_t kSize = 128;
    uint8_t bytes[kSize] = {};
};

// One calculated column that comes with a calibration.
struct CalcColumnRecord
{
    cppstring Name;
    cppstring ShortName;
    cppstring Units;
    cppstring Equation;
    double YMin = 0.0;
    double YMax = 0.0;
    bool Trace = false;
    bool LiveReadouts = true;
    bool StripChart = false;
    int32_t DecimalPlaces = 3;
    bool AutoAddDigitalMeter = false;
    bool AutoAddGauge = false;
    bool AutoAddThermometer = false;
};

// Where a calibration comes from (StorageLocation).
enum
{
    kCalibrationUnsaved = 0,
    kCalibrationSmartSensor = 1,
    kCalibrationSensorMap = 2,
    kCalibrationDocument = 3
};

// One calibration of a kind of sensor.
struct CalibrationRecord
{
    cppstring Units;
    // The units as shown.
    cppstring PrettyUnits;
    cppstring IDName;
    cppstring UserName;
    int32_t EquationType = 0;
    cppstring UserParameterUnits;
    // The auto-ID number the calibration belongs to.
    int32_t IDValue = 0;
    // The interface box's operation code.
    int32_t InterfaceOp = 0;
    std::vector<double> Coefficients;
    // The display range.
    double YMin = 0.0;
    double YMax = 0.0;
    // Decimal places; -1 computed from the calibration.
    int32_t NumPlaces = 0;
    // The smart-sensor page it stands for, -1 none.
    int32_t DDSIndex = -1;
    cppstring RangeDesc;
    // Empty: the sensor's.
    cppstring ColumnName;
    cppstring ShortColumnName;
    int32_t ExperimentType = 1;
    bool Trace = true;
    // The sensor shows a live readout unless the user turns it off.
    bool LiveReadouts = true;
    int32_t NumPP = -1;
    bool StripChart = false;
    bool SetDistance = false;
    double LegalMin = std::numeric_limits<double>::quiet_NaN();
    double LegalMax = std::numeric_limits<double>::quiet_NaN();
    int32_t StorageLocation = kCalibrationSensorMap;
    std::vector<CalcColumnRecord> CalcColumns;

    // Units, column name, display range and the calculated columns' names
    // are those of the other.
    bool HasSameColumnLayout(const CalibrationRecord& other) const;
};

// Source type codes whose sensors the catalogue entry allows.
enum
{
    kSensorSourceNone = 0,
    kSensorSourceTessora = 32,
    kSensorSourceWendle = 33,
    kSensorSourceUSBDirectTemp = 34,
    kSensorSourcePellquin = 35,
    kSensorSourceOhausScoutPro = 36,
    kSensorSourceOceanOptics = 37,
    kSensorSourceGPSGarmin = 38,
    kSensorSourceQuistrel = 40,
    kSensorSourceTrivox = 41,
    kSensorSourceBrevanta = 42
};

// Sensor types ("Type" of the sensor map).
enum
{
    kSensorTypeAnalog5V = 2,
    kSensorTypeAnalog10V = 3,
    kSensorTypeHeatPulser = 4,
    kSensorTypeAnalogOut = 5,
    kSensorTypeMD = 6,
    kSensorTypePhotogate = 7,
    kSensorTypeDigitalCount = 10,
    kSensorTypeRotary = 11,
    kSensorTypeDigitalOut = 12
};

// The drop counter's ID name.
extern const wchar_t* const kDropCounterIDName;
// The heat pulser's ID name: never offered in the choose-sensor lists.
extern const wchar_t* const kHeatPulserIDName;
// The generic analog entry of sensors whose auto-ID number no entry claims.
extern const wchar_t* const kUnknownAnalogIDName;

// One kind of sensor, as the catalogue knows it.
struct SensorRecord
{
    SensorRecord();

    // IsDigital is 1.
    bool IsDigitalSensor() const;
    // Sensors of the kind may sit on a source of that type code.
    bool IsSourceTypeSupported(uint32_t sourceType) const;
    // Supported itself, or some member of its family in the catalogue is.
    bool IsSupportedThroughFamily(uint32_t sourceType) const;

    // The lookups below copy the calibration found into out (when given)
    // and say whether there was one; out is left alone otherwise.
    // The first of that IDName; false for an empty name.
    bool FindCalibrationByName(CalibrationRecord* out, const cppstring& name) const;
    // The first of those (non-empty) units.
    bool FindCalibrationByUnits(CalibrationRecord* out, const cppstring& units) const;
    // The first of that page and auto-ID number, and of the units unless
    // they are empty.
    bool FindCalibrationByDDSIndex(CalibrationRecord* out, int32_t ddsIndex, int32_t idValue,
                                   const cppstring& units) const;
    // The n-th (from 0); with filter set, an auto-ID range and an ID value
    // above 0, only those of that ID value count.
    bool GetCalibrationByIndex(CalibrationRecord* out, int32_t n, bool filter, int32_t idValue) const;
    // -1 when there is none.
    int32_t GetCalibrationIndexByName(const cppstring& name) const;
    // Among those of the ID value (<= 0: any), units (empty: any) and
    // storage location (< 0: any): the default one (from the map) or the one
    // of the page, else the first.  False for an ID value outside the
    // kind's auto-ID range.
    bool FindCalibration(CalibrationRecord* out, int32_t idValue, const cppstring& units, int32_t ddsIndex,
                         int32_t storageLocation) const;
    // The default calibration for the ID value; a default record when the
    // kind has none.
    CalibrationRecord GetDefaultCalibration(int32_t idValue) const;
    // "_unique_calb_id_" + the first number from n on that no calibration
    // has as IDName.
    cppstring MakeUniqueCalibrationName(int32_t n) const;
    // Fills in what a record that does not come from the sensor map lacks:
    // pretty units, column names (the template's when given), display range,
    // places, range description and user name.
    void CompleteCalibrationRecord(CalibrationRecord* record, const CalibrationRecord* templateRecord) const;

    cppstring IDName;
    int32_t BaseID = 0;
    int16_t NumAutoIDs = 0;
    std::vector<cppstring> SwitchLabels;
    bool Unknown = false;
    bool ShowInCatalog = true;
    bool ShowSensorInfo = true;
    cppstring Product;
    int32_t IsDigital = 0;
    // 0 analog input, 1 digital input, 2 digital output.
    int32_t ChannelType = 0;
    // The electrical kind (kSensorType...); 0 in a record never filled.
    int32_t SensorType = 0;
    bool DDS = false;
    bool Obnoxious = false;
    cppstring LocalName;
    cppstring LongNameBase;
    cppstring ShortNameBase;
    cppstring URL;
    int16_t DefaultCalIndex = 0;
    cppstring DefaultCalIDName;
    double Uncertainty = std::numeric_limits<double>::quiet_NaN();
    double AvgCurrent = std::numeric_limits<double>::quiet_NaN();
    double WarmUpTime = 0.0;
    double Delta = 0.01;
    double MaxDelta = 0.0;
    int32_t NumSamples = 100;
    int16_t Averaging = 3;
    cppstring ColumnName;
    cppstring ShortColumnName;
    cppstring SensorFamily;
    cppstring SensorSubFamily;
    cppstring UnitConversionFamily;
    bool UserCalibrationSupported = true;
    bool ReverseSupported = false;
    bool ZeroSupported = false;
    bool ShowZeroButton = false;
    bool UserRemoteSupported = true;
    bool UserOffsetSupported = false;
    bool GroupGraphs = false;
    int32_t ForceTimePlaces = 0;
    bool SampleAtTimeZeroSupported = true;
    bool Oversample = true;
    int32_t VoltageDecimalPlaces = 3;
    bool TessoraSourceSupported = true;
    bool USBDirectTempSourceSupported = false;
    bool WendleSourceSupported = true;
    bool PellquinSourceSupported = false;
    bool OhausScoutProSourceSupported = false;
    bool OceanOpticsSourceSupported = false;
    bool GPSGarminSourceSupported = false;
    bool QuistrelSourceSupported = false;
    bool TrivoxSourceSupported = true;
    bool BrevantaSourceSupported = true;
    bool SinglePointCalibrationSupported = false;
    bool SinglePointCalibrationDefault = false;
    bool StrictChecksumRequired = false;
    bool AutoAddDigitalMeter = false;
    bool AutoAddGauge = false;
    // The gauge's scale; both 0 when the kind gives none.
    double GaugeLeft = 0.0;
    double GaugeRight = 0.0;
    bool AutoAddThermometer = false;
    bool PointProtectorsOn = false;
    bool ZeroAtCollection = false;
    cppstring DefaultSubstitutionIDName;
    // The conversions of the kind's unit group, and the active one (-1 none).
    std::vector<GUnitConversion> UnitConversions;
    int32_t UnitConversionIndex = -1;
    std::vector<CalibrationRecord> Calibrations;
};

// A deep copy of the record.
SensorRecord CopySensorRecord(const SensorRecord& source);

// An ID value above 0 must be one of the kind's auto-ID numbers; 0 or less
// is none and always in range.
bool IsInAutoIDRange(const SensorRecord& record, int32_t idValue);
// The calibration whose pretty units equal those given, blanks and the
// letter x left out and case ignored; the default one (from the map) wins.
bool GetCalibrationRecordByPrettyUnits(const SensorRecord& record, CalibrationRecord* out,
                                       const cppstring& prettyUnits, int32_t idValue, int32_t storageLocation);
// What the storage location says, with the page for a smart sensor.
cppstring GetCalibrationStorageLocDesc(int32_t storageLocation, int32_t page);
// The column name (and short name) of the calibration of the ID value and
// units, preferring the one of the page; the kind's own otherwise.
cppstring FindMatchingColumnName(const SensorRecord& record, int32_t idValue, int32_t ddsIndex,
                                 const cppstring& units, cppstring* shortName);
