/*
 * Builds the text commands for the interface box and parses its brace-delimited replies, with the
 * rate, channel and probe rules that both need. Command builders collect their numbers as doubles,
 * convert channel indexes to the device's ids and pass the list to MakeCommandString, which writes
 * the final text; sending it is left to the caller. Several builders return an empty string for
 * arguments they reject, so callers must be ready for one. The reply functions work on
 * null-terminated text and return pointers into it, which stay valid only as long as that buffer
 * does.
 */
#include "core/interfacebox/GTessoraCommon.h"

#include <locale.h>

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <locale>
#include <sstream>

#include "core/app/GApplicationBrain.h"
#include "core/dialogs/GMessageBox.h"
#include "core/foundation/GAssert.h"
#include "core/foundation/GStringTable.h"
#include "core/foundation/GTrace.h"
#include "core/resources/GPreferences.h"
#include "core/sensors/GMBLDataCalibration.h"
#include "core/sensors/GMBLSensor.h"
#include "core/sensors/SensorRecord.h"

namespace
{
const char kFile[] = "GTessoraCommon";

constexpr double kCmdChannelSetup = 1;
constexpr double kCmdCollect = 3;
// Two commands share the number 4 and differ in the next value: binary mode sends 0 there, while a
// remote equation sends a channel id, which is not 0 for a valid channel.
constexpr double kCmdBinaryMode = 4;
constexpr double kCmdRemoteEquation = 4;
constexpr double kCmdRemoteData = 5;
constexpr double kCmdDeviceID = 6;
constexpr double kCmdChannelIDQuery = 8;
constexpr double kCmdChannelRead = 9;
constexpr double kCmdDigitalQuery = 12;
constexpr double kCmdAutoID = 80;
constexpr double kCmdUndersample = 106;
constexpr double kCmdDataList = 201;
constexpr double kCmdAnalogOut = 401;
constexpr double kCmdDigitalOut5 = 2011;
constexpr double kCmdDigitalOut6 = 2012;

// Channel operations.
constexpr int32_t kOpOff = 0;
constexpr int32_t kOpMD = 1;
constexpr int32_t kOpAnalog10V = 2;
constexpr int32_t kOpThermistorC = 10;
constexpr int32_t kOpThermistorF = 11;
constexpr int32_t kOpAnalog5V = 14;
constexpr int32_t kOpCount = 15;
constexpr int32_t kOpRotary = 16;
constexpr int32_t kOpPhotogate = 20;

// Below this period the collect command takes its long form.
constexpr double kFastPeriod = 0.0001;
// A caller writing a longer list must advance its offset by this amount from one write command to
// the next.
constexpr size_t kDataListValuesPerCommand = 40;
constexpr int32_t kEquationLinear = 1;
constexpr int32_t kEquationSteinhartHart = 12;
constexpr int32_t kEquationMotion = 13;

// Volts per step of the output's amplitude.
constexpr double kAnalogOutVoltsPerStep = 0.0024;
// The highest step corresponds to 4095 * 0.0024 = 9.828 V; larger amplitudes are held to it.
constexpr double kAnalogOutMaxSteps = 4095;
// These limits on the period in milliseconds amount to frequencies from 200 Hz down to 0.5 Hz.
constexpr double kAnalogOutMinPeriodMs = 5;
constexpr double kAnalogOutMaxPeriodMs = 2000;
constexpr int32_t kWaveFormOff = 0;
constexpr int32_t kWaveFormDC = 1;
constexpr int32_t kWaveFormLevels = 6;

// The entries must stay in ascending order, because FindNearestRateIndex looks for the
// neighbouring pair around a value. Callers also hold positions in this table as indexes, so
// inserting a rate shifts the meaning of those after it.
const double kRates[kTessoraRateCount] = {
    0.001, 0.002, 0.003, 0.004, 0.005, 0.006, 0.007, 0.008, 0.009, 0.01,  0.02,  0.03,  0.04,  0.05,  0.06,
    0.07,  0.08,  0.09,  0.1,   0.2,   0.3,   0.4,   0.5,   0.6,   0.7,   0.8,   0.9,   1,     2,     3,
    4,     5,     6,     7,     8,     9,     10,    20,    30,    40,    50,    60,    70,    80,    90,
    100,   200,   250,   500,   1000,  2000,  2500,  5000,  10000, 20000, 25000, 33333, 50000};

// Probe types 0 to 11, flags 0 to 4.
const uint8_t kProbeFlags[12][5] = {
    {0, 0, 0, 0, 0}, {1, 0, 1, 0, 1}, {1, 0, 1, 0, 1}, {1, 0, 1, 0, 1}, {0, 0, 1, 0, 1}, {0, 0, 1, 0, 0},
    {1, 0, 1, 0, 1}, {0, 1, 0, 1, 1}, {0, 1, 0, 1, 1}, {0, 1, 0, 1, 1}, {1, 0, 1, 0, 1}, {1, 0, 1, 0, 1}};

// Types outside the table read as 0, among them 12 and 13, which IsValidProbeType accepts. The
// flag itself is not checked and must be 0 to 4.
int32_t ProbeFlag(int32_t probeType, int flag)
{
    return probeType >= 0 && probeType < 12 ? kProbeFlags[probeType][flag] : 0;
}

// A digital port has two ids. Index 5 is 11 in setup and read commands but 41 in digital queries
// and digital triggers, so the two helpers cannot be exchanged.
double ChannelID(int32_t channel) { return double(ConvertChannelIndexToID(channel)); }
double DigitalID(int32_t channel) { return double(ConvertChannelIndexToDigitalChannelID(channel)); }

// Listing the characters keeps the test independent of the locale and free of isspace's rule that
// negative char values must not be passed.
bool IsBlank(char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n' || c == '\v' || c == '\f'; }

// The C locale, for number conversions that no user locale changes.
locale_t CLocale()
{
    // Created at the first call and kept for the life of the program, so callers must not free it.
    static const locale_t locale = newlocale(LC_ALL_MASK, "C", locale_t(0));
    return locale;
}

// The channel of a sensor's output lines off.
std::string ZeroOutputLines(int32_t channel, const char* function)
{
    // The caller passes its own name so that the assertion reports the builder that received the
    // bad channel.
    if (!OSAssert(channel == 5 || channel == 6, kFile, function, __LINE__))
        return std::string();
    return MakeCommandString({channel == 5 ? kCmdDigitalOut5 : kCmdDigitalOut6, 0});
}

void AppendCoefficients(std::vector<double>* numbers, const std::vector<double>& coefficients, size_t count)
{
    // Only the coefficients the calibration holds.
    for (size_t i = 0; i < count && i < coefficients.size(); ++i)
        numbers->push_back(coefficients[i]);
}
}

// These four values have six significant digits, exactly what MakeCommandString prints. A longer
// constant would reach the device rounded.
const double kDataListCreateGuard = 3.14159;
const double kDataListDeleteGuard = 2.71828;
const double kArchiveMarkerA = 1.41421;
const double kArchiveMarkerB = 1.73205;

const char kTessoraWakeCommand[] = "s\r";
const char kTessoraResetCommand[] = "s{0}\r";
const char kTessoraStatusCommand[] = "s{7}\r";
const char kTessoraStopSamplingCommand[] = "s{6,0}\r";
const char kTessoraSampling3Command[] = "s{6,3}\r";
const char kTessoraSampling4Command[] = "s{6,4}\r";
const char kTessoraPowerAlwaysOnCommand[] = "s{102,-1}\r";
const char kTessoraSavePowerCommand[] = "s{102,0}\r";
const char kTessoraRestartStoredCollectCommand[] = "s{3,-1}\r";
const char kTessoraCommand1998[] = "s{1998,1,1}\r";
const char kTessoraGetDataCommand[] = "g\r";
const char kTessoraGetLoggedDataCommand[] = "g{x}\r";
const char kTessoraBinaryModeCommand[] = "s{4,0,-1}\r";
const char kTessoraTextModeCommand[] = "s{4,0,0}\r";
const char kTessoraCommand105[] = "s{105,115}\r";
const char kTessoraProtectRemoteDataCommand[] = "s{5, -2}\r";
const char kTessoraClearRemoteDataCommand[] = "s{5, 0, 0, 0, 0, 0}\r";
const char kTessoraDataListCountCommand[] = "s{201,1,0,0}\r";
// Written in the form of a device reply, so the block parser reads it as a record with the single
// value -999.9.
const char kTessoraNoValueRecord[] = "{  -9.99900E+02 }";

// --- Command texts -----------------------------------------------------------

std::string MakeCommandString(const std::vector<double>& numbers)
{
    // An empty list gives the bare wake command rather than "s{}".
    if (numbers.empty())
        return kTessoraWakeCommand;
    std::ostringstream text;
    // A user locale with a decimal comma would make 0.5 look like two numbers in a comma-separated
    // list, and digit grouping would split large ones.
    text.imbue(std::locale::classic());
    // Six significant digits, with an exponent when that is shorter: 0.00002 is sent as 2e-05.
    // Whole numbers above 999999 are rounded as well, so 1234567 becomes 1.23457e+06.
    text.precision(6);
    text << "s{";
    for (size_t i = 0; i < numbers.size(); ++i)
        text << (i == 0 ? "" : ",") << numbers[i];
    text << "}\r";
    return text.str();
}

std::string MakeChannelSetupCommand(int32_t channel, int32_t operation)
{
    // Index 5 with operation 15, for example, becomes "s{1,11,15}" and a carriage return.
    return MakeCommandString({kCmdChannelSetup, ChannelID(channel), double(operation)});
}

std::string MakeChannelOffCommand(int32_t channel) { return MakeChannelSetupCommand(channel, kOpOff); }

std::string MakeDigitalCountSetupCommand(int32_t channel) { return MakeChannelSetupCommand(channel, kOpCount); }

std::string MakeRotarySetupCommand(int32_t channel, int32_t x4, int32_t noReset)
{
    return MakeCommandString({kCmdChannelSetup, ChannelID(channel), kOpRotary, double(x4), double(noReset)});
}

std::string MakeDefaultRotarySetupCommand(int32_t channel) { return MakeRotarySetupCommand(channel, 0, 0); }

std::string MakeSetupDigitalPhotogateCollectCommand(int32_t channel, int32_t mode, bool fastFlag)
{
    const double id = ChannelID(channel);
    // The modes differ only in what follows the channel id: the photogate operation alone, or with
    // a trailing 1 or 0. Mode 1008 has no trailing value and lets fastFlag replace the photogate
    // operation with counting.
    switch (mode)
    {
    case 0:
    case 1001:
        return MakeCommandString({kCmdChannelSetup, id, kOpPhotogate});
    case 1002:
    case 1005:
        return MakeCommandString({kCmdChannelSetup, id, kOpPhotogate, 1});
    case 1003:
    case 1004:
        return MakeCommandString({kCmdChannelSetup, id, kOpPhotogate, 0});
    case 1008:
        return MakeCommandString({kCmdChannelSetup, id, double(fastFlag ? kOpCount : kOpPhotogate)});
    default:
        OSAssert(false, kFile, "MakeSetupDigitalPhotogateCollectCommand", __LINE__);
        return std::string();
    }
}

std::string MakeSetupCommandForSensor(const GMBLSensor* sensor, bool fastFlag)
{
    const char function[] = "MakeSetupCommandForSensor";
    if (!OSAssert(sensor != nullptr, kFile, function, __LINE__))
        return std::string();
    const int32_t channel = sensor->channelIndex;
    const int32_t op = sensor->GetCalibrationInterfaceOp();
    switch (sensor->GetSensorType())
    {
    // A sensor of type 0 needs no command and is not treated as an error, unlike an unknown type,
    // which asserts below.
    case 0:
        return std::string();
    case kSensorTypeAnalog5V:
    case kSensorTypeAnalog10V:
    case kSensorTypeMD:
    {
        if (!OSAssert(sensor->calibration != nullptr, kFile, function, __LINE__))
            return std::string();
        const int32_t type = sensor->GetSensorType();
        const int32_t fallback = type == kSensorTypeAnalog5V ? kOpAnalog5V : type == kSensorTypeAnalog10V ? kOpAnalog10V
                                                                                                          : kOpMD;
        // An operation of 1 or more from the calibration takes precedence; otherwise the sensor
        // type supplies the default, such as 14 for a 5 V analog sensor.
        return MakeChannelSetupCommand(channel, op >= 1 ? op : fallback);
    }
    case kSensorTypeHeatPulser:
    case kSensorTypeDigitalOut:
        // Output channels get no setup command; their preparation is to switch the lines off.
        return ZeroOutputLines(channel, function);
    case kSensorTypePhotogate:
        if (!OSAssert(sensor->calibration != nullptr, kFile, function, __LINE__))
            return std::string();
        return MakeSetupDigitalPhotogateCollectCommand(channel, op >= 1 ? op : 1001, fastFlag);
    case kSensorTypeDigitalCount:
        return MakeDigitalCountSetupCommand(channel);
    case kSensorTypeRotary:
        if (!OSAssert(sensor->calibration != nullptr, kFile, function, __LINE__))
            return std::string();
        // The device's last argument means "do not reset", so the sensor's resetOnCollect is
        // inverted here.
        return MakeRotarySetupCommand(channel, sensor->x4Mode ? 1 : 0, sensor->resetOnCollect ? 0 : 1);
    default:
        OSAssert(false, kFile, function, __LINE__);
        return std::string();
    }
}

std::string MakeRemoteSetupCommandForSensor(const GMBLSensor* sensor)
{
    const char function[] = "MakeRemoteSetupCommandForSensor";
    if (!OSAssert(sensor != nullptr, kFile, function, __LINE__))
        return std::string();
    const double id = ChannelID(sensor->channelIndex);
    switch (sensor->GetSensorType())
    {
    case kSensorTypeAnalog10V:
        return MakeCommandString({kCmdChannelSetup, id, kOpAnalog10V, 0, 0, 1});
    case kSensorTypeMD:
        return MakeCommandString({kCmdChannelSetup, id, sensor->GetCalibrationIDName() == L"MDFT" ? 3.0 : 2.0, 1});
    case kSensorTypeAnalog5V:
    {
        // Only a Steinhart-Hart calibration marks the 5 V sensor as a thermistor, which has an
        // operation for each temperature unit. Other calibrations use the plain voltage operation.
        if (sensor->GetCalibrationEquationType() != kEquationSteinhartHart)
            return MakeCommandString({kCmdChannelSetup, id, kOpAnalog5V, 0, 0, 1});
        const cppstring units = sensor->GetCalibrationUnits();
        // Celsius is the starting value and also what remains for kelvins, after a message to the
        // user, and for unknown units, after a trace.
        int32_t op = kOpThermistorC;
        if (units == L"F")
            op = kOpThermistorF;
        else if (units == L"K")
            MessageBox(GetStringByKey(L"IDSX_DONT_SUPPORT_KELVINS"));
        else if (units != L"C")
            Trace(L"thermistor units neither C, F nor K: set up as C", kFile, function, __LINE__);
        return MakeCommandString({kCmdChannelSetup, id, double(op), 0, 0, 0});
    }
    default:
        Trace(L"not yet implemented remote probe-type", kFile, function, __LINE__);
        // An unsupported type yields the wake command here and not an empty string, so testing the
        // result for emptiness does not reveal it.
        return kTessoraWakeCommand;
    }
}

std::string MakeCollectCommand(double period, uint32_t points)
{
    // The long form has eleven numbers, the last being 1; the zeros hold the places between. A
    // period of exactly 0.0001 s still uses the short form.
    if (period < kFastPeriod)
        return MakeCommandString({kCmdCollect, period, double(points), 0, 0, 0, 0, 0, 0, 0, 1});
    return MakeCommandString({kCmdCollect, period, double(points), 0});
}

// Takes the place of the point count with -1, since a real-time run is not given a number of
// points.
std::string MakeRealTimeCollectCommand(double period) { return MakeCommandString({kCmdCollect, period, -1, 0}); }

std::string MakeTriggeredCollectCommand(double period, uint32_t points, int32_t triggerType, int32_t channel,
                                        double threshold, double preStore, bool digitalTrigger)
{
    std::vector<double> numbers = {kCmdCollect, period, double(points), double(triggerType)};
    // A digital trigger ends after the digital id: threshold and preStore are ignored. On channels
    // 1 to 4 the flag has no effect and the full form below is used.
    if (digitalTrigger && (channel == 5 || channel == 6))
    {
        numbers.push_back(DigitalID(channel));
        return MakeCommandString(numbers);
    }
    // The device gets a whole number of pre-stored points, rounded to the nearest with halves
    // going up: 12.5 is sent as 13.
    numbers.insert(numbers.end(), {ChannelID(channel), threshold, std::floor(preStore + 0.5), 0, 0, 0});
    // The nine positions after the command number are already filled, so this 1 lands in the
    // eleventh place, the same as in the long form of MakeCollectCommand.
    if (period < kFastPeriod)
        numbers.push_back(1);
    return MakeCommandString(numbers);
}

std::string MakeRealTimeTriggeredCollectCommand(double period, int32_t triggerType, int32_t channel,
                                                double threshold, double preStore)
{
    return MakeCommandString({kCmdCollect, period, -1, double(triggerType), ChannelID(channel), threshold,
                              std::floor(preStore + 0.5), 0, 0, 0});
}

std::string MakeBinaryModeWithPackingCmd(int32_t packing)
{
    if (!OSAssert(packing >= 1 && packing <= 4, kFile, "MakeBinaryModeWithPackingCmd", __LINE__))
        return std::string();
    return MakeCommandString({kCmdBinaryMode, 0, -1, double(packing)});
}

std::string MakeRemoteEquationCommandForSensor(const GMBLSensor* sensor)
{
    if (sensor == nullptr)
        return std::string();
    const int32_t type = sensor->GetCalibrationEquationType();
    const double id = ChannelID(sensor->channelIndex);
    std::vector<double> numbers = {kCmdRemoteEquation, id, double(type)};
    if (type == kEquationLinear)
    {
        // The linear form carries an extra 1 between the equation type and its two coefficients.
        // The types handled in the next branch have no such value.
        numbers.push_back(1);
        AppendCoefficients(&numbers, sensor->GetCalibrationCoefficients(), 2);
    }
    else if (type >= 3 && type <= kEquationSteinhartHart)
        AppendCoefficients(&numbers, sensor->GetCalibrationCoefficients(),
                           size_t(GMBLDataCalibration::GetNumCalibrationCoefficients(type)));
    else if (type == kEquationMotion)
        numbers.insert(numbers.end(), {GetAppPrefs()->GetTemperature(), 2});
    else
    {
        Trace(L"Remote Equation for this probe equation type not implemented", kFile,
              "MakeRemoteEquationCommandForSensor", __LINE__);
        return std::string();
    }
    return MakeCommandString(numbers);
}

std::string MakeRemoteDataRequestCommand(int32_t channel, uint32_t first, uint32_t last)
{
    return MakeCommandString({kCmdRemoteData, ChannelID(channel), 0, double(first), double(last)});
}

std::string MakeSetDeviceIDCommand(double number) { return MakeCommandString({kCmdDeviceID, 5, number}); }

std::string MakeChannelIDQueryCommand(int32_t channel, int32_t mode)
{
    return MakeCommandString({kCmdChannelIDQuery, ChannelID(channel), double(mode)});
}

std::string MakeChannelReadCommand(int32_t channel) { return MakeCommandString({kCmdChannelRead, ChannelID(channel)}); }

std::string MakeDigitalCountQueryCommand(int32_t channel)
{
    // The value after the digital id selects the reply: 0 asks for the count, while the range
    // queries below use -1 for values, -2 for times and -3 for events.
    return MakeCommandString({kCmdDigitalQuery, DigitalID(channel), 0});
}

std::string MakeDigitalValueRangeQueryCommand(int32_t channel, uint32_t first, uint32_t last)
{
    return MakeCommandString({kCmdDigitalQuery, DigitalID(channel), -1, double(first), double(last)});
}

std::string MakeDigitalTimeRangeQueryCommand(int32_t channel, uint32_t first, uint32_t last)
{
    return MakeCommandString({kCmdDigitalQuery, DigitalID(channel), -2, double(first), double(last)});
}

std::string MakeDigitalEventRangeQueryCommand(int32_t channel, uint32_t first, uint32_t last)
{
    return MakeCommandString({kCmdDigitalQuery, DigitalID(channel), -3, double(first), double(last)});
}

std::string MakeAutoIDQueryCommand(int32_t value) { return MakeCommandString({kCmdAutoID, double(value)}); }

std::string MakeMotionDetectorUndersampleCommand(int32_t channel, uint32_t factor)
{
    // A factor outside 1 to 1024 gives an empty string and no command.
    if (!OSAssert(factor >= 1 && factor <= 1024, kFile, "MakeMotionDetectorUndersampleCommand", __LINE__))
        return std::string();
    return MakeCommandString({kCmdUndersample, ChannelID(channel), double(factor)});
}

std::string MakeCommand107(double value, int32_t count) { return MakeCommandString({107, value, double(count)}); }

std::string MakeCommand201Query() { return MakeCommandString({kCmdDataList, 1}); }

std::string MakeCommand201Set903(int32_t value) { return MakeCommandString({kCmdDataList, 3, 903, double(value)}); }

std::string MakeDataListCreateGuardCommand() { return MakeCommandString({kCmdDataList, 0, 0, 0, kDataListCreateGuard}); }

std::string MakeDataListCreateCommand(uint32_t count, double markerA, double markerB)
{
    return MakeCommandString({kCmdDataList, 941, double(count), 0, markerA, markerB});
}

std::string MakeDataListWriteCommand(uint32_t list, uint32_t offset, const std::vector<double>& values)
{
    // Offsets count from 0 here but positions in the device's list count from 1. For 100 values,
    // the third call, at offset 80, sends position 81 and the last 20 values.
    std::vector<double> numbers = {kCmdDataList, 942, double(list), double(offset) + 1};
    const size_t end = std::min(size_t(offset) + kDataListValuesPerCommand, values.size());
    for (size_t i = offset; i < end; ++i)
        numbers.push_back(values[i]);
    return MakeCommandString(numbers);
}

std::string MakeDataListFinishCommand(uint32_t list) { return MakeCommandString({kCmdDataList, 943, double(list)}); }

std::string MakeDataListSizeCommand(uint32_t list) { return MakeCommandString({kCmdDataList, 944, double(list)}); }

std::string MakeDataListValuesCommand(uint32_t list)
{
    return MakeCommandString({kCmdDataList, 945, double(list), 1, 0});
}

// Identical to the create guard command except for the last number, so that constant alone tells
// the two apart.
std::string MakeDataListDeleteGuardCommand() { return MakeCommandString({kCmdDataList, 0, 0, 0, kDataListDeleteGuard}); }

std::string MakeDataListDeleteCommand(uint32_t list) { return MakeCommandString({kCmdDataList, 11, 911, double(list)}); }

std::string MakeDataListCheckCommand(uint32_t list) { return MakeCommandString({kCmdDataList, 2, 911, double(list)}); }

std::string MakeAnalogOutCommand(const AnalogOutSettings& settings)
{
    // Converts hertz to a period in milliseconds: 50 Hz gives 20. The zero used for no frequency,
    // and for the off wave form, is raised to 5 by the limits below.
    double period = settings.frequency != 0.0 ? 1000.0 / settings.frequency : 0.0;
    int32_t waveForm = settings.waveForm;
    double steps = 0.0;
    double offset = 0.0;
    if (waveForm == kWaveFormOff)
        period = 0.0;
    else if (waveForm == kWaveFormLevels)
    {
        // Four fixed levels, 1 V apart.
        const double level = std::max(0.0, std::min(4.0, std::floor(settings.amplitude + 0.5)));
        // Tested from the highest level down, since each test is only a lower bound. An amplitude
        // that rounds to 0 is sent as the DC wave form with no steps and no offset.
        if (level >= 4.0)
            offset = 3072;
        else if (level >= 2.0)
        {
            steps = 1;
            offset = 1536;
        }
        else if (level >= 1.0)
        {
            steps = 2;
            offset = 768;
        }
        else
            waveForm = kWaveFormDC;
    }
    else
        steps = settings.amplitude / kAnalogOutVoltsPerStep;
    // Limits first, then drops the fraction, as the device is sent whole steps and milliseconds.
    // An amplitude of 1 V is 416.67 steps and goes out as 416; 10 V would be 4166 and is held to
    // 4095.
    const auto limit = [](double value, double low, double high) {
        return std::trunc(value <= low ? low : value > high ? high : value);
    };
    return MakeCommandString({kCmdAnalogOut, double(waveForm), limit(steps, 0, kAnalogOutMaxSteps),
                              limit(offset, 0, kAnalogOutMaxSteps),
                              limit(period, kAnalogOutMinPeriodMs, kAnalogOutMaxPeriodMs)});
}

std::string MakeDigitalOutControlNibble(int32_t channel, int32_t lines)
{
    if (!OSAssert(channel == 5 || channel == 6, kFile, "MakeDigitalOutControlNibble", __LINE__))
        return std::string();
    // Channel 6 has its lines in the upper four bits, so they are multiplied by 16: line value 5
    // is sent as 5 for channel 5 and as 80 for channel 6.
    return channel == 5 ? MakeCommandString({kCmdDigitalOut5, double(lines)})
                        : MakeCommandString({kCmdDigitalOut6, double(lines) * 16});
}

std::string MakeDigitalOutZeroAllLinesCommand(int32_t channel)
{
    return ZeroOutputLines(channel, "MakeDigitalOutZeroAllLinesCommand");
}

// --- Rates -------------------------------------------------------------------

uint32_t FindNearestRateIndex(double value)
{
    // NaN is handled first because it would fail the comparisons below and fall through to the
    // slowest end of the table.
    if (std::isnan(value) || value < kRates[0])
        return 0;
    for (uint32_t i = 1; i < kTessoraRateCount; ++i)
        if (kRates[i - 1] <= value && value <= kRates[i])
            return (kRates[i] - value) > (value - kRates[i - 1]) ? i - 1 : i;
    // Only values above the last rate get here, since the loop covers the table without gaps.
    return kTessoraRateCount - 1;
}

double GetNearestRate(double value) { return kRates[FindNearestRateIndex(value)]; }

// An index past the table gives 1.0 instead of reading beyond it.
double GetRateByIndex(uint32_t index) { return index < kTessoraRateCount ? kRates[index] : 1.0; }

double CalculateNearestLegalSamplePeriod(double period)
{
    if (period < 0.00002)
        return 0.00002;
    // From 0.0001 s upward the grid is 0.0001 s, with halves rounding up: 0.00123 becomes 0.0012.
    if (period >= 0.0001)
        return std::floor(period * 10000 + 0.5) / 10000;
    const double r = std::floor(period * 100000 + 0.5) / 100000;
    // Below that the grid is 0.00001 s, but nothing between 0.00005 and 0.0001 is legal. So
    // 0.000054 becomes 0.00005, while 0.00006 jumps to 0.0001.
    return r > 0.00005 ? 0.0001 : r;
}

// --- Channels ----------------------------------------------------------------

int32_t ConvertChannelIndexToID(int32_t index)
{
    OSAssert(index >= 1 && index <= 6, kFile, "ConvertChannelIndexToID", __LINE__);
    // Analog channels 1 to 4 keep their number; the digital ones move up by 6, so 5 becomes 11 and
    // 6 becomes 12. The assertion's result is not used, so a wrong index is reported but still
    // converted.
    return index > 4 ? index + 6 : index;
}

int32_t ConvertChannelIDToIndex(int32_t id)
{
    // The inverse of ConvertChannelIndexToID for its valid ids, so 12 gives 6. Values of 10 or
    // less are taken as they are.
    const int32_t index = id > 10 ? id - 6 : id;
    OSAssert(index >= 1 && index <= 6, kFile, "ConvertChannelIDToIndex", __LINE__);
    return index;
}

int32_t ConvertChannelIndexToDigitalChannelID(int32_t index)
{
    OSAssert(index == 5 || index == 6, kFile, "ConvertChannelIndexToDigitalChannelID", __LINE__);
    // Any index other than 6 gives 41, so callers need to have checked the channel beforehand.
    return index == 6 ? 42 : 41;
}

int32_t ConvertFromOld31ChannelNumToIndex(int32_t channelNumber)
{
    int32_t index = channelNumber;
    // In the old numbering 0 also stood for the first channel; 11 and 12 map to 5 and 6 as current
    // ids do.
    if (channelNumber == 0)
        index = 1;
    else if (channelNumber > 10)
        index = channelNumber - 6;
    OSAssert(index >= 1 && index <= 6, kFile, "ConvertFromOld31ChannelNumToIndex", __LINE__);
    return index;
}

// The argument is a channel index from 1 to 6, not a device id: a digital channel must be tested
// as 5, not 11.
bool IsAnalogChannelID(int32_t index) { return index >= 1 && index <= 4; }

bool IsDigitalChannelID(int32_t index) { return index == 5 || index == 6; }

bool IsDigitalOrAnalogProbe(int32_t index) { return IsAnalogChannelID(index) || IsDigitalChannelID(index); }

bool IsChannelZero(int32_t index) { return index == 0; }

namespace
{
cppstring ChannelNameAfter(const wchar_t* firstKey, int32_t index, const char* function)
{
    if (!OSAssert(IsDigitalOrAnalogProbe(index), kFile, function, __LINE__))
        return cppstring();
    // Relies on the names of the six channels standing next to each other in the string table, in
    // channel order. Index 3 reads the entry two after the first key.
    return GetStringByIndex(uint32_t(GetStringIndexByKey(firstKey) + index - 1));
}
}

cppstring GetTessoraChannelShortName(int32_t index)
{
    return ChannelNameAfter(L"IDSX_TESSORA_SHORT_NAMES_CH1", index, "GetTessoraChannelShortName");
}

cppstring GetTessoraChannelName(int32_t index)
{
    return ChannelNameAfter(L"IDSX_TESSORA_FULL_NAMES_CH1", index, "GetTessoraChannelName");
}

// --- Probes ------------------------------------------------------------------

int32_t GetProbeOperationFlag0(int32_t probeType) { return ProbeFlag(probeType, 0); }
int32_t GetProbeOperationFlag1(int32_t probeType) { return ProbeFlag(probeType, 1); }
int32_t GetProbeOperationFlag2(int32_t probeType) { return ProbeFlag(probeType, 2); }
int32_t GetProbeOperationFlag3(int32_t probeType) { return ProbeFlag(probeType, 3); }
int32_t GetProbeOperationFlag4(int32_t probeType) { return ProbeFlag(probeType, 4); }

bool IsValidProbeType(int32_t probeType) { return probeType >= 1 && probeType <= 13; }

bool IsValidProbeChannelCombo(int32_t channel, int32_t probeType)
{
    // The channel and type ranges are settled first, so the switch sees only types 1 to 13.
    if (!IsDigitalOrAnalogProbe(channel) || !IsValidProbeType(probeType))
        return false;
    switch (probeType)
    {
    case 4:
    case 6:
    case 7:
    case 10:
    case 11:
        return IsDigitalChannelID(channel);
    case 2:
    case 3:
    case 5:
        return IsAnalogChannelID(channel);
    case 1:
        return IsChannelZero(channel);
    // Types 8, 9, 12 and 13 pass the range check but have no channel rule, so they assert and are
    // refused.
    default:
        OSAssert(false, kFile, "IsValidProbeChannelCombo", __LINE__);
        return false;
    }
}

// Has nothing to do: the tables are constants, and the C locale is created when first needed.
void InitTessoraCommon() {}

// --- Text reply records ------------------------------------------------------

const char* FindStartOfBlock(const char* text)
{
    if (!OSAssert(text != nullptr, kFile, "FindStartOfBlock", __LINE__))
        return nullptr;
    return std::strchr(text, '{');
}

const char* FindEndOfBlock(const char* text)
{
    if (!OSAssert(text != nullptr, kFile, "FindEndOfBlock", __LINE__))
        return nullptr;
    return std::strchr(text, '}');
}

const char* FindFullBlockEnd(const char* text)
{
    const char* start = FindStartOfBlock(text);
    // The search for "}" begins after the "{", so a stray "}" ahead of the record is not taken for
    // its end. In "} {1}" the result is the last character.
    return start != nullptr ? FindEndOfBlock(start + 1) : nullptr;
}

bool FullBlockAvailable(const char* text) { return FindFullBlockEnd(text) != nullptr; }

int32_t CountFullBlocksAvailable(const char* text)
{
    int32_t count = 0;
    // Each search resumes after the previous "}", so an unfinished record at the end is not
    // counted: "{1}{2}{3" gives 2.
    for (const char* end = FindFullBlockEnd(text); end != nullptr; end = FindFullBlockEnd(end + 1))
        ++count;
    return count;
}

const char* ParseBlockValues(const char* text, std::vector<double>* values)
{
    if (!OSAssert(values != nullptr, kFile, "ParseBlockValues", __LINE__))
        return text;
    values->clear();
    if (text == nullptr)
        return nullptr;
    const char* p = text;
    // Accepts text with or without its opening brace, and blanks in front of the first number.
    while (*p == '{' || IsBlank(*p))
        ++p;
    // The return value reports success: it stays at the start of the text unless the values are
    // read right up to a "}". Values read before a failure remain in the list, so callers must
    // check the pointer and not just the count.
    const char* result = text;
    for (;;)
    {
        if (*p == '\0' || *p == '}')
            return result;
        // Commas and blanks are skipped in any number and mixture, so "1,,2" gives two values and
        // no placeholder for the gap.
        while (*p == ',' || IsBlank(*p))
            ++p;
        if (*p == '}')
            return p;
        if (*p == '\0')
            return result;
        char* end = nullptr;
        const double value = strtod_l(p, &end, CLocale());
        // No progress means the text is not a number; stopping here also prevents an endless loop.
        if (end == p)
            return result;
        values->push_back(value);
        p = end;
        if (*p == '}')
            result = p;
    }
}

const char* ParseFullBlock(const char* text, std::vector<double>* values)
{
    if (!OSAssert(values != nullptr, kFile, "ParseFullBlock", __LINE__))
        return text;
    values->clear();
    if (text == nullptr || !FullBlockAvailable(text))
        return text;
    const char* end = ParseBlockValues(text, values);
    // All or nothing: "{1,2x}" stops at the x with two values read, and they are discarded. An
    // empty "{}" likewise returns the start of the text without values.
    if (end != nullptr && *end == '}')
        return end;
    values->clear();
    return text;
}

const char* ParseTextDataBlocks(const char* text, std::vector<double>* values, int32_t* valuesPerBlock)
{
    if (!OSAssert(text != nullptr && values != nullptr && valuesPerBlock != nullptr, kFile, "ParseTextDataBlocks",
                  __LINE__))
        return nullptr;
    *valuesPerBlock = 0;
    // Holds the text since the last "}", so each record is parsed on its own. Characters other
    // than blanks in front of a "{" stay in it and cause that record to be dropped.
    std::string scratch;
    std::vector<double> blockValues;
    bool counted = false;
    const char* lastClose = nullptr;
    for (const char* p = text; *p != '\0'; ++p)
    {
        scratch.push_back(*p);
        if (*p != '}')
            continue;
        // A record counts only when read to its "}".
        ParseFullBlock(scratch.c_str(), &blockValues);
        if (!blockValues.empty())
        {
            // The first record that gives values sets the block size; later records of another
            // length are still appended but do not change it.
            if (!counted)
                *valuesPerBlock = int32_t(blockValues.size());
            counted = true;
            // Values are added to what the caller's list already holds; it is not cleared here.
            values->insert(values->end(), blockValues.begin(), blockValues.end());
        }
        // A record that gave no value is dropped with its text.
        scratch.clear();
        lastClose = p;
    }
    // Null has two meanings: no "}" was found at all, or nothing but blanks follows the last one.
    if (lastClose == nullptr)
        return nullptr;
    // What remains is the start of an unfinished record. For "{1,2}\r\n{3," the values are 1 and
    // 2, the block size is 2 and the result points at "{3,".
    const char* rest = lastClose + 1;
    while (IsBlank(*rest))
        ++rest;
    return *rest != '\0' ? rest : nullptr;
}
