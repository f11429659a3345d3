// The interface box's fixed tables and channel numberings, its command
// texts ("s{", the numbers with "," between them, "}\r") and the readers of
// its brace records.  Pure functions of their arguments, for any thread,
// except where a comment says otherwise.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "core/collection/AnalogOutSettings.h"
#include "core/foundation/cppstring.h"

class GMBLSensor;

// --- Guard values and archive markers ----------------------------------------
// Sent before a data list is created and before one is deleted.
extern const double kDataListCreateGuard;
extern const double kDataListDeleteGuard;
// The two marker values that tag an archived data list.
extern const double kArchiveMarkerA;
extern const double kArchiveMarkerB;

// --- Fixed command texts -----------------------------------------------------
extern const char kTessoraWakeCommand[];                 // "s\r"
extern const char kTessoraResetCommand[];                // "s{0}\r"
extern const char kTessoraStatusCommand[];               // "s{7}\r"
extern const char kTessoraStopSamplingCommand[];         // "s{6,0}\r"
extern const char kTessoraSampling3Command[];            // "s{6,3}\r"
extern const char kTessoraSampling4Command[];            // "s{6,4}\r"
extern const char kTessoraPowerAlwaysOnCommand[];        // "s{102,-1}\r"
extern const char kTessoraSavePowerCommand[];            // "s{102,0}\r"
extern const char kTessoraRestartStoredCollectCommand[]; // "s{3,-1}\r"
extern const char kTessoraCommand1998[];                 // "s{1998,1,1}\r"
extern const char kTessoraGetDataCommand[];              // "g\r"
extern const char kTessoraGetLoggedDataCommand[];        // "g{x}\r"
extern const char kTessoraBinaryModeCommand[];           // "s{4,0,-1}\r"
extern const char kTessoraTextModeCommand[];             // "s{4,0,0}\r"
extern const char kTessoraCommand105[];                  // "s{105,115}\r"
extern const char kTessoraProtectRemoteDataCommand[];    // "s{5, -2}\r"
extern const char kTessoraClearRemoteDataCommand[];      // "s{5, 0, 0, 0, 0, 0}\r"
extern const char kTessoraDataListCountCommand[];        // "s{201,1,0,0}\r"
// The record of the single value -999.9.
extern const char kTessoraNoValueRecord[];

// --- Command texts -----------------------------------------------------------
// "s\r" for an empty list; each number as a stream writes a double by
// default, whatever the user's locale.
std::string MakeCommandString(const std::vector<double>& numbers);

// Channel arguments are channel indexes 1 to 6; others fail an assertion.
std::string MakeChannelSetupCommand(int32_t channel, int32_t operation);
std::string MakeChannelOffCommand(int32_t channel);
std::string MakeDigitalCountSetupCommand(int32_t channel);
std::string MakeRotarySetupCommand(int32_t channel, int32_t x4, int32_t noReset);
std::string MakeDefaultRotarySetupCommand(int32_t channel);
// Mode: a photogate calibration's interface operation; 1006, 1007 and
// unknown modes fail an assertion.
std::string MakeSetupDigitalPhotogateCollectCommand(int32_t channel, int32_t mode, bool fastFlag);
// The channel set-up for a live or timed collection from the sensor's probe
// type; the empty text for no probe.
std::string MakeSetupCommandForSensor(const GMBLSensor* sensor, bool fastFlag);
// The channel set-up for logging by the box on its own.  A thermistor in
// Kelvin shows a message box: main thread.
std::string MakeRemoteSetupCommandForSensor(const GMBLSensor* sensor);
std::string MakeCollectCommand(double period, uint32_t points);
// Real-time sampling with the period in seconds: 3, period, -1, 0.
std::string MakeRealTimeCollectCommand(double period);
std::string MakeTriggeredCollectCommand(double period, uint32_t points, int32_t triggerType, int32_t channel,
                                        double threshold, double preStore, bool digitalTrigger);
std::string MakeRealTimeTriggeredCollectCommand(double period, int32_t triggerType, int32_t channel,
                                                double threshold, double preStore);
// Packing 1 to 4.
std::string MakeBinaryModeWithPackingCmd(int32_t packing);
// The calibration equation for logged data; empty without a sensor or for
// an equation the box cannot run.  Reads the preferences.
std::string MakeRemoteEquationCommandForSensor(const GMBLSensor* sensor);
std::string MakeRemoteDataRequestCommand(int32_t channel, uint32_t first, uint32_t last);
std::string MakeSetDeviceIDCommand(double number);
std::string MakeChannelIDQueryCommand(int32_t channel, int32_t mode);
std::string MakeChannelReadCommand(int32_t channel);
// Digital channels 5 and 6.
std::string MakeDigitalCountQueryCommand(int32_t channel);
std::string MakeDigitalValueRangeQueryCommand(int32_t channel, uint32_t first, uint32_t last);
std::string MakeDigitalTimeRangeQueryCommand(int32_t channel, uint32_t first, uint32_t last);
std::string MakeDigitalEventRangeQueryCommand(int32_t channel, uint32_t first, uint32_t last);
std::string MakeAutoIDQueryCommand(int32_t value);
// Factor 1 to 1024.
std::string MakeMotionDetectorUndersampleCommand(int32_t channel, uint32_t factor);
std::string MakeCommand107(double value, int32_t count);
std::string MakeCommand201Query();
std::string MakeCommand201Set903(int32_t value);
std::string MakeDataListCreateGuardCommand();
std::string MakeDataListCreateCommand(uint32_t count, double markerA, double markerB);
// At most 40 values from the offset on, behind the position offset + 1.
std::string MakeDataListWriteCommand(uint32_t list, uint32_t offset, const std::vector<double>& values);
std::string MakeDataListFinishCommand(uint32_t list);
std::string MakeDataListSizeCommand(uint32_t list);
std::string MakeDataListValuesCommand(uint32_t list);
std::string MakeDataListDeleteGuardCommand();
std::string MakeDataListDeleteCommand(uint32_t list);
std::string MakeDataListCheckCommand(uint32_t list);
// The analog output: 401, waveform, amplitude steps, offset steps, period
// in ms.
std::string MakeAnalogOutCommand(const AnalogOutSettings& settings);
// Channels 5 and 6 only.
std::string MakeDigitalOutControlNibble(int32_t channel, int32_t lines);
std::string MakeDigitalOutZeroAllLinesCommand(int32_t channel);

// --- Rates -------------------------------------------------------------------
constexpr uint32_t kTessoraRateCount = 58;
// The index of the nearest rate; 0 below the table or for NaN, 57 above.
uint32_t FindNearestRateIndex(double value);
double GetNearestRate(double value);
// 1.0 for an index above 57.
double GetRateByIndex(uint32_t index);
// The nearest period (s) the box can run: 20 to 50 us in steps of 10 us,
// then multiples of 0.1 ms.
double CalculateNearestLegalSamplePeriod(double period);

// --- Channels ----------------------------------------------------------------
int32_t ConvertChannelIndexToID(int32_t index);
int32_t ConvertChannelIDToIndex(int32_t id);
int32_t ConvertChannelIndexToDigitalChannelID(int32_t index);
// The channel index an older document's channel number stands for: 1 for 0,
// the number less 6 above 10, else the number; the result must be 1 to 6
// (asserted).
int32_t ConvertFromOld31ChannelNumToIndex(int32_t channelNumber);
bool IsAnalogChannelID(int32_t index);
bool IsDigitalChannelID(int32_t index);
bool IsDigitalOrAnalogProbe(int32_t index);
bool IsChannelZero(int32_t index);
// The localized names of channels 1 to 6.
cppstring GetTessoraChannelShortName(int32_t index);
cppstring GetTessoraChannelName(int32_t index);

// --- Probes ------------------------------------------------------------------
// 0 or 1; 0 for a probe type outside 0 to 11.
int32_t GetProbeOperationFlag0(int32_t probeType);
int32_t GetProbeOperationFlag1(int32_t probeType);
int32_t GetProbeOperationFlag2(int32_t probeType);
int32_t GetProbeOperationFlag3(int32_t probeType);
int32_t GetProbeOperationFlag4(int32_t probeType);
bool IsValidProbeType(int32_t probeType);
// Probe types 8, 9, 12 and 13 fail an assertion.
bool IsValidProbeChannelCombo(int32_t channel, int32_t probeType);
void InitTessoraCommon();

// --- Text reply records ------------------------------------------------------
// Each takes a zero-terminated text (null fails an assertion).
const char* FindStartOfBlock(const char* text);
const char* FindEndOfBlock(const char* text);
// The "}" that closes the first record, or null.
const char* FindFullBlockEnd(const char* text);
bool FullBlockAvailable(const char* text);
int32_t CountFullBlocksAvailable(const char* text);
// The numbers of the record at the start of the text, read in the C
// locale; the text is never written.  Answers the record's "}" when it was
// read to its end, else the text itself.
const char* ParseBlockValues(const char* text, std::vector<double>* values);
// The values of the first complete record, or none and the text.
const char* ParseFullBlock(const char* text, std::vector<double>* values);
// Appends the values of every complete record that gives any (others are
// dropped), with the count of the first such record (0 when none); answers
// the first non-blank character after the last "}", or null.
const char* ParseTextDataBlocks(const char* text, std::vector<double>* values, int32_t* valuesPerBlock);
