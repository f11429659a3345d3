// The sensor catalogue read from the sensor map files "sensormap.xml" and
// "sensormapextensions.xml" of the support folder, and its lookups.  The
// catalogue is read once at start-up on the main thread; the lookups only
// read it and hand out copies.
#pragma once

#include <cstdint>
#include <vector>

#include "core/foundation/cppstring.h"
#include "core/sensors/SensorRecord.h"

class GFileRef;
class GXMLElement;

// --- Reading ------------------------------------------------------------------

// Fills SensorCatalogue and BurnRecordCatalogue from both files (emptied
// first) and attaches the unit conversions (read unless they are, with all
// their equations).  A missing "sensormap.xml" fails an assertion.  True when
// "sensormap.xml" was opened and read whole (a file cut short, whose last
// element has no end tag, is not); damaged, when given, tells whether the
// file was there but could not be read so or taken as a map (not exactly
// two top-level nodes).  An extension file not read whole adds nothing.
bool InitMap(bool* damaged = nullptr);

// One "Sensor" element into the record: in full mode (update false) the
// record starts from its defaults and missing attributes are reported; in
// update mode only what the element states changes.  The burn list (may be
// null) receives its burn records.  False for another element or one
// without "ID_Name".
bool local_XMLElementToSensorRecord(const GXMLElement* element, SensorRecord* record,
                                    std::vector<SensorBurnRecord>* burnList, bool update);
// One calibration element into the record; true whenever both are given.
bool local_XMLElementToCalibrationRecord(const GXMLElement* element, CalibrationRecord* record, int32_t baseID,
                                         bool obnoxious, bool update);
// One "SensorBurnRec" element into a zeroed record; the sensor number when
// the element gives none is defaultSensorNumber, which must be 1 or more.
bool local_XMLElementToSensorBurnRecord(const GXMLElement* element, int32_t defaultSensorNumber,
                                        SensorBurnRecord* record);

// The support folder's file; true when it exists.
bool LocateSensorMapFile(GFileRef* ref);
bool LocateSensorMapExtensionsFile(GFileRef* ref);

// --- Lookups --------------------------------------------------------------------
//
// Names are IDNames, compared exactly; of several entries of one name the
// first counts.  Source types are the codes of SensorRecord::IsSourceTypeSupported.

// A copy of the entry; false (out untouched) when out is null or there is none.
bool GetSensorRecordByName(const cppstring& name, SensorRecord* out);
// The first entry of that digital kind whose auto-ID numbers hold n; else,
// for an analog n above 19, the entry "UNKNOWN_ANALOG", which must exist.
bool FindSensorRecordByAutoID(int32_t n, bool digital, SensorRecord* out);
// Empty when FindSensorRecordByAutoID finds none.
cppstring GetSensorNameByAutoID(int32_t n, bool digital);
// False when there is no such entry.
bool IsSensorSupportedOnChannel(const cppstring& name, uint32_t sourceType);
// The LocalName; empty when unknown.
cppstring GetSensorDisplayName(const cppstring& name);
// The name a sensor is shown under beside the hardware's: the LocalName,
// else the IDName itself.
cppstring GetSensorNameForConflict(const cppstring& name);
// The entry's column names, then those of its default calibration where not
// empty, with that calibration's units; true only when the default
// calibration was found.  All three outputs must be given.
bool GetColumnNameEtcFromSensorName(const cppstring& name, cppstring* columnName, cppstring* shortColumnName,
                                    cppstring* units);
// The UserName of every calibration, in order.
std::vector<cppstring> GetCalibrationNamesForSensor(const cppstring& name);
int32_t GetNumCalibrationsForSensor(const cppstring& name);
// The entry's first calibration of those units.
bool GetCalibrationByUnitsForSensor(const cppstring& name, const cppstring& units, CalibrationRecord* out);
// Analog entries offered in the catalogue and supported on the source type.
std::vector<SensorRecord> GetAnalogSensorRecords(uint32_t sourceType);
// Digital inputs (and outputs when asked) offered in the catalogue and
// supported on the source type; never the heat pulser.
std::vector<SensorRecord> GetDigitalSensorRecords(uint32_t sourceType, bool includeOutputs);
// The names that may stand in for the named entry: its family's members
// usable on the interface box or the USB interfaces (the entry alone when
// it has no family), then an empty text when asked.
std::vector<cppstring> GetSensorFamilyMembers(const cppstring& name, bool addEmpty);
// The entry's DefaultSubstitutionIDName when it is a member, else the name
// when it is one, else the first member, else the name.
cppstring GetSubstitutionSensorName(const cppstring& name);
// The choose-sensor menu of a channel: rows of one text (an item) or of a
// family followed by its members (a submenu), and the IDName of each item in
// menu order.  Both outputs must be given.
void GetChooseSensorPopupNames(bool analog, uint32_t sourceType, std::vector<std::vector<cppstring>>* rows,
                               std::vector<cppstring>* names);
// The burn record of that sensor number among those of the first pair of
// the name.
bool GetSensorBurnRecord(const cppstring& name, int32_t sensorNumber, SensorBurnRecord* out);
// The short column name the catalogue gives for a column name: an entry's
// own column name first, then the column names of its calibrations (a
// calibration counts only with a short name); empty when nothing matches.
cppstring GetShortColumnNameForColumnName(const cppstring& columnName);
// Empties SensorCatalogue and deletes the parsed unit-conversion equations.
void ReleaseSensorMap();
