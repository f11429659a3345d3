// The interface box's command texts: the numbers as a stream writes them
// whatever the locale, each builder's numbers, ranges and clipping, and
// the set-ups made from a sensor.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <functional>
#include <string>
#include <vector>

#include "core/interfacebox/GTessoraCommon.h"
#include "core/resources/GPreferences.h"
#include "core/app/GApplicationBrain.h"
#include "tests/interfacebox/InterfaceBoxTestSupport.h"
#include "tests/support/AssertionSupport.h"

namespace
{
// Texts of the numbers as the box reads them, the carriage return added.
std::string Cmd(const std::string& numbers) { return "s{" + numbers + "}\r"; }

// The expected texts follow a stream's default six significant digits. 100000 has six digits and
// stays plain, while 1000000 turns into 1e+06 and 1234567 is rounded to 1.23457e+06, so its last
// digits are lost. Small numbers change form below 0.0001: 0.00002 becomes 2e-05. An empty list
// gives the bare letter and carriage return, without braces.
TEST(InterfaceBoxCommands, NumbersAreWrittenInTheStreamsDefaultForm)
{
    struct Case
    {
        std::vector<double> numbers;
        std::string text;
    };
    const Case cases[] = {
        {{}, "s\r"},
        {{7}, "s{7}\r"},
        {{3, 0.05, 201, 0}, "s{3,0.05,201,0}\r"},
        {{3, 0.0001, 0.00002, -1}, "s{3,0.0001,2e-05,-1}\r"},
        {{100000, 1000000, 1234567}, "s{100000,1e+06,1.23457e+06}\r"},
        {{-2.5, 1e-5, 123456}, "s{-2.5,1e-05,123456}\r"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(MakeCommandString(c.numbers), c.text) << c.text;
    // A real-time run has no fixed number of samples, and its command carries -1 in the place
    // where MakeCollectCommand puts the count.
    EXPECT_EQ(MakeRealTimeCollectCommand(0.05), "s{3,0.05,-1,0}\r");
}

TEST(InterfaceBoxCommands, ACommaLocaleChangesNoNumber)
{
    // The comma also separates the numbers of a command, so 0.05 written as 0,05 would reach the
    // box as two numbers and shift all that follow.
    ScopedCommaLocale comma;
    ASSERT_TRUE(comma.IsActive()) << "no locale with a decimal comma could be set";
    char check[32];
    std::snprintf(check, sizeof check, "%g", 1.5);
    // Proves that the comma locale is in force in this process. Without this check the texts below
    // could come out right just because the locale had not changed.
    ASSERT_STREQ(check, "1,5") << "the C library writes with the comma now";
    EXPECT_EQ(MakeCommandString({100000, 1000000, 1234567, 0.0001, 0.00002}),
              "s{100000,1e+06,1.23457e+06,0.0001,2e-05}\r");
    EXPECT_EQ(MakeCollectCommand(0.00002, 1000), "s{3,2e-05,1000,0,0,0,0,0,0,0,1}\r");
    EXPECT_EQ(MakeRealTimeCollectCommand(0.05), "s{3,0.05,-1,0}\r");
}

TEST(InterfaceBoxCommands, EachBuilderGivesItsNumbers)
{
    // Each value is its index plus 0.5, so the numbers in a write command show which part of the
    // list was taken: 40.5 can come from index 40 alone.
    const std::vector<double> fortyFive = [] {
        std::vector<double> values;
        for (int i = 0; i < 45; ++i)
            values.push_back(i + 0.5);
        return values;
    }();
    struct Case
    {
        std::string text;
        std::string expected;
    };
    // Channels 5 and 6 are written as 11 and 12 in set-ups and as 41 and 42 in digital queries.
    // The output lines of channel 6 sit four bits higher than those of channel 5, so a value of 2
    // is sent as 32 on channel 6 and as 2 on channel 5. The collect commands at 0.00002 and
    // 0.00003 end in an extra 1, which the slower ones lack. List writes count from 1, so start
    // index 40 is sent as 41, and a start at or past the end of the list leaves just the header.
    const Case cases[] = {
        {MakeCollectCommand(0.00002, 1000), Cmd("3,2e-05,1000,0,0,0,0,0,0,0,1")},
        {MakeCollectCommand(0.0001, 1000), Cmd("3,0.0001,1000,0")},
        {MakeTriggeredCollectCommand(0.01, 500, 1, 6, 2.5, 10, true), Cmd("3,0.01,500,1,42")},
        {MakeTriggeredCollectCommand(0.01, 500, 1, 2, 2.5, 10, true), Cmd("3,0.01,500,1,2,2.5,10,0,0,0")},
        {MakeTriggeredCollectCommand(0.01, 500, 2, 5, 1.5, 0, false), Cmd("3,0.01,500,2,11,1.5,0,0,0,0")},
        {MakeTriggeredCollectCommand(0.00003, 500, 2, 1, 1.5, 0, false), Cmd("3,3e-05,500,2,1,1.5,0,0,0,0,1")},
        // The pre-store count is rounded half up, never below 0.
        {MakeTriggeredCollectCommand(0.01, 500, 1, 1, 0, 2.5, false), Cmd("3,0.01,500,1,1,0,3,0,0,0")},
        {MakeTriggeredCollectCommand(0.01, 500, 1, 1, 0, 2.49, false), Cmd("3,0.01,500,1,1,0,2,0,0,0")},
        {MakeRealTimeTriggeredCollectCommand(0.05, 1, 3, 0.5, -0.5), Cmd("3,0.05,-1,1,3,0.5,0,0,0,0")},
        {MakeRealTimeTriggeredCollectCommand(0.05, 1, 6, 0.5, 2.5), Cmd("3,0.05,-1,1,12,0.5,3,0,0,0")},
        {MakeChannelSetupCommand(5, 20), Cmd("1,11,20")},
        {MakeChannelOffCommand(6), Cmd("1,12,0")},
        {MakeDigitalCountSetupCommand(5), Cmd("1,11,15")},
        {MakeRotarySetupCommand(6, 1, 0), Cmd("1,12,16,1,0")},
        {MakeDefaultRotarySetupCommand(5), Cmd("1,11,16,0,0")},
        {MakeDigitalCountQueryCommand(6), Cmd("12,42,0")},
        {MakeDigitalValueRangeQueryCommand(5, 1, 20), Cmd("12,41,-1,1,20")},
        {MakeDigitalTimeRangeQueryCommand(6, 3, 4), Cmd("12,42,-2,3,4")},
        {MakeDigitalEventRangeQueryCommand(5, 0, 99), Cmd("12,41,-3,0,99")},
        {MakeDigitalOutControlNibble(6, 2), Cmd("2012,32")},
        {MakeDigitalOutControlNibble(5, 2), Cmd("2011,2")},
        {MakeDigitalOutZeroAllLinesCommand(6), Cmd("2012,0")},
        {MakeBinaryModeWithPackingCmd(4), Cmd("4,0,-1,4")},
        {MakeBinaryModeWithPackingCmd(1), Cmd("4,0,-1,1")},
        {MakeRemoteDataRequestCommand(2, 1, 100), Cmd("5,2,0,1,100")},
        {MakeSetDeviceIDCommand(1234567), Cmd("6,5,1.23457e+06")},
        {MakeChannelIDQueryCommand(5, 1), Cmd("8,11,1")},
        {MakeChannelReadCommand(4), Cmd("9,4")},
        {MakeAutoIDQueryCommand(0), Cmd("80,0")},
        {MakeMotionDetectorUndersampleCommand(5, 1024), Cmd("106,11,1024")},
        {MakeCommand107(0.5, 3), Cmd("107,0.5,3")},
        {MakeCommand201Query(), Cmd("201,1")},
        {MakeCommand201Set903(7), Cmd("201,3,903,7")},
        {MakeDataListCreateCommand(45, kArchiveMarkerA, kArchiveMarkerB),
         MakeCommandString({201, 941, 45, 0, kArchiveMarkerA, kArchiveMarkerB})},
        {MakeDataListFinishCommand(3), Cmd("201,943,3")},
        {MakeDataListSizeCommand(3), Cmd("201,944,3")},
        {MakeDataListValuesCommand(3), Cmd("201,945,3,1,0")},
        {MakeDataListDeleteCommand(3), Cmd("201,11,911,3")},
        {MakeDataListCheckCommand(3), Cmd("201,2,911,3")},
        {MakeDataListWriteCommand(2, 40, fortyFive), Cmd("201,942,2,41,40.5,41.5,42.5,43.5,44.5")},
        {MakeDataListWriteCommand(2, 45, fortyFive), Cmd("201,942,2,46")},
        {MakeDataListWriteCommand(2, 60, fortyFive), Cmd("201,942,2,61")},
    };
    for (const Case& c : cases)
        EXPECT_EQ(c.text, c.expected);
    // One write carries at most 40 values.
    const std::string first = MakeDataListWriteCommand(2, 0, fortyFive);
    // The header 201,942,2,1 has four numbers and the values add forty, which makes 44 numbers and
    // 43 commas. The last value written must then be the one at index 39, and the five left over
    // need a second write from index 40.
    EXPECT_EQ(std::count(first.begin(), first.end(), ','), 3 + 40) << first;
    EXPECT_NE(first.find(",39.5}"), std::string::npos) << first;
}

TEST(InterfaceBoxCommands, TheGuardsAreTwoDifferentValuesWithFiveDecimals)
{
    // Below 10, a number with five decimals has at most six significant digits, which is what the
    // stream writes. A guard of 10 or more would lose its last decimal on the way to the box.
    for (double guard : {kDataListCreateGuard, kDataListDeleteGuard, kArchiveMarkerA, kArchiveMarkerB})
    {
        EXPECT_GT(guard, 0.0);
        EXPECT_LT(guard, 10.0);
        char text[16];
        std::snprintf(text, sizeof text, "%.5f", guard);
        // The fixed form keeps trailing zeros and the stream drops them, so this also demands a
        // last decimal other than zero: 1.5 would give 1.50000 here but 1.5 in the command.
        EXPECT_EQ(MakeCommandString({guard}), "s{" + std::string(text) + "}\r") << "the writer keeps all five";
    }
    // The create and delete guard commands differ in this last number alone. With equal guards the
    // two would be the same text.
    EXPECT_NE(kDataListCreateGuard, kDataListDeleteGuard);
    EXPECT_EQ(MakeDataListCreateGuardCommand(), MakeCommandString({201, 0, 0, 0, kDataListCreateGuard}));
    EXPECT_EQ(MakeDataListDeleteGuardCommand(), MakeCommandString({201, 0, 0, 0, kDataListDeleteGuard}));
}

TEST(InterfaceBoxCommands, TheAnalogOutputKeepsItsStepsAndPeriodWithinTheBoxsLimits)
{
    struct Case
    {
        int32_t waveForm;
        double frequency;
        double amplitude;
        std::string text;
    };
    // The last number is the period in milliseconds, 1000 divided by the frequency and held
    // between 5 and 2000. 10 Hz gives 100, 0.1 Hz would give 10000 and is cut to 2000, and 500 Hz
    // would give 2 and is raised to 5. A frequency of 0 gives 5 as well. The third number is the
    // amplitude in steps, from 0 for a negative amplitude up to 4095. Waveform 0 ignores both
    // settings. For waveform 6 the amplitude selects one of fixed pairs, and below the lowest
    // level the command changes to waveform 1 with 0 steps.
    const Case cases[] = {
        {1, 1.0, 1.0, "s{401,1,416,0,1000}\r"},
        {0, 1.0, 1.0, "s{401,0,0,0,5}\r"},
        {2, 0.1, 1.0, "s{401,2,416,0,2000}\r"},
        {2, 500.0, 1.0, "s{401,2,416,0,5}\r"},
        {2, 0.0, 1.0, "s{401,2,416,0,5}\r"},
        {3, 10.0, 10.0, "s{401,3,4095,0,100}\r"},
        {3, 10.0, -1.0, "s{401,3,0,0,100}\r"},
        // The four levels of waveform 6; none at all is a steady 0 V.
        {6, 10.0, 2.5, "s{401,6,1,1536,100}\r"},
        {6, 10.0, 4.4, "s{401,6,0,3072,100}\r"},
        {6, 10.0, 4.6, "s{401,6,0,3072,100}\r"},
        {6, 10.0, 9.0, "s{401,6,0,3072,100}\r"},
        {6, 10.0, 1.0, "s{401,6,2,768,100}\r"},
        {6, 10.0, 0.4, "s{401,1,0,0,100}\r"},
        {6, 10.0, -3.0, "s{401,1,0,0,100}\r"},
    };
    for (const Case& c : cases)
    {
        AnalogOutSettings settings;
        settings.waveForm = c.waveForm;
        settings.frequency = c.frequency;
        settings.amplitude = c.amplitude;
        EXPECT_EQ(MakeAnalogOutCommand(settings), c.text) << c.waveForm << " " << c.frequency << " " << c.amplitude;
    }
}

TEST(InterfaceBoxCommands, PhotogateModesSelectTheirSetUp)
{
    struct Case
    {
        int32_t mode;
        bool fast;
        std::string text;
    };
    // The mode decides whether the set-up ends in 1, in 0 or without a further number. The fast
    // flag matters for mode 1008, which then uses operation 15, the one of a digital count, in
    // place of 20. Modes 1001 and 1004 are given with the flag set to show that it changes nothing
    // there.
    const Case cases[] = {
        {0, false, Cmd("1,11,20")},      {1001, true, Cmd("1,11,20")},   {1002, false, Cmd("1,11,20,1")},
        {1005, false, Cmd("1,11,20,1")}, {1003, false, Cmd("1,11,20,0")}, {1004, true, Cmd("1,11,20,0")},
        {1008, true, Cmd("1,11,15")},    {1008, false, Cmd("1,11,20")},
    };
    for (const Case& c : cases)
        EXPECT_EQ(MakeSetupDigitalPhotogateCollectCommand(5, c.mode, c.fast), c.text) << c.mode << " " << c.fast;
    // 1006 and 1007 lie between accepted modes, so a plain check of the range 1001 to 1008 would
    // let them through.
    for (int32_t refused : {1006, 1007, 1, 2000})
        EXPECT_TRUE(EndsInAssertion([&] { MakeSetupDigitalPhotogateCollectCommand(5, refused, false); })) << refused;
}

TEST(InterfaceBoxCommands, ArgumentsOutOfRangeAreProgramErrors)
{
    // Each call is wrapped in a function so that building the table runs none of them; the
    // assertion has to happen inside EndsInAssertion. Several arguments sit just past an accepted
    // limit: packing 4 and undersampling 1024 are built in the tests above, 5 and 1025 are refused
    // here.
    const std::pair<const char*, std::function<void()>> calls[] = {
        {"packing 5", [] { MakeBinaryModeWithPackingCmd(5); }},
        {"packing 0", [] { MakeBinaryModeWithPackingCmd(0); }},
        {"channel 7", [] { MakeChannelSetupCommand(7, 1); }},
        {"channel 0", [] { MakeChannelReadCommand(0); }},
        {"digital query on an analog channel", [] { MakeDigitalCountQueryCommand(4); }},
        {"output lines on channel 4", [] { MakeDigitalOutControlNibble(4, 1); }},
        {"zero lines on channel 3", [] { MakeDigitalOutZeroAllLinesCommand(3); }},
        {"undersampling 0", [] { MakeMotionDetectorUndersampleCommand(5, 0); }},
        {"undersampling 1025", [] { MakeMotionDetectorUndersampleCommand(5, 1025); }},
    };
    for (const auto& call : calls)
        EXPECT_TRUE(EndsInAssertion(call.second)) << call.first;
}

// gtest makes a new fixture object for each test, so the brain is set up before a test body runs
// and taken down after it. Tests that build sensors or reach the application preferences belong on
// this fixture.
class SensorCommands : public ::testing::Test
{
protected:
    ScopedAppBrain fBrain;
};

TEST_F(SensorCommands, TheSetUpFollowsTheProbeType)
{
    struct Case
    {
        const char* what;
        int32_t probeType;
        int32_t channel;
        int32_t interfaceOp;
        bool x4;
        bool resetOnCollect;
        std::string text;
    };
    // An interface operation of 0 leaves the choice to the probe type, so Analog5V gets 14, while
    // a given operation such as 4 replaces it. Heat pulser and digital output get no set-up
    // starting with 1; their command sets all output lines of the channel to zero. A sensor
    // without a probe gives an empty text, which is no error.
    const Case cases[] = {
        {"no probe", 0, 1, 0, false, true, ""},
        {"Analog5V without interface operation", kSensorTypeAnalog5V, 1, 0, false, true, Cmd("1,1,14")},
        {"Analog5V with its operation", kSensorTypeAnalog5V, 2, 4, false, true, Cmd("1,2,4")},
        {"Analog10V", kSensorTypeAnalog10V, 3, 0, false, true, Cmd("1,3,2")},
        {"MD", kSensorTypeMD, 5, 0, false, true, Cmd("1,11,1")},
        {"HeatPulser on 5", kSensorTypeHeatPulser, 5, 0, false, true, Cmd("2011,0")},
        {"DigitalOut on 6", kSensorTypeDigitalOut, 6, 0, false, true, Cmd("2012,0")},
        {"Photogate without operation", kSensorTypePhotogate, 6, 0, false, true, Cmd("1,12,20")},
        {"Photogate pendulum", kSensorTypePhotogate, 6, 1002, false, true, Cmd("1,12,20,1")},
        {"DigitalCount on 6", kSensorTypeDigitalCount, 6, 0, false, true, Cmd("1,12,15")},
        {"Rotary X4, ResetOnCollect false", kSensorTypeRotary, 5, 0, true, false, Cmd("1,11,16,1,1")},
        {"Rotary, ResetOnCollect true", kSensorTypeRotary, 5, 0, false, true, Cmd("1,11,16,0,0")},
    };
    for (const Case& c : cases)
    {
        auto sensor = MakeBoxSensor(c.probeType, c.channel, 1, L"V", L"", c.interfaceOp);
        // Both settings are written for every case, but they show up in the text of the rotary
        // cases, where they decide the last two numbers.
        sensor->x4Mode = c.x4;
        sensor->resetOnCollect = c.resetOnCollect;
        EXPECT_EQ(MakeSetupCommandForSensor(sensor.get(), false), c.text) << c.what;
    }
}

TEST_F(SensorCommands, ASetUpThatCannotBeMadeIsAProgramError)
{
    // The -1 in place of an equation type makes a sensor that has no calibration. The inner
    // function captures type and channel by value because it is called after this one has
    // returned; references to the parameters would dangle by then.
    const auto withoutCalibration = [](int32_t type, int32_t channel) {
        return [type, channel] {
            auto sensor = MakeBoxSensor(type, channel, -1);
            MakeSetupCommandForSensor(sensor.get(), false);
        };
    };
    const auto ofType = [](int32_t type, int32_t channel) {
        return [type, channel] {
            auto sensor = MakeBoxSensor(type, channel);
            MakeSetupCommandForSensor(sensor.get(), false);
        };
    };
    // The missing calibration is tried on analog, photogate and rotary sensors because each probe
    // type takes its own branch to its command. A null sensor is an error for both set-up
    // builders, unlike in MakeRemoteEquationCommandForSensor, which answers it with an empty text.
    const std::pair<const char*, std::function<void()>> calls[] = {
        {"no sensor", [] { MakeSetupCommandForSensor(nullptr, false); }},
        {"Analog5V without calibration", withoutCalibration(kSensorTypeAnalog5V, 1)},
        {"Photogate without calibration", withoutCalibration(kSensorTypePhotogate, 5)},
        {"Rotary without calibration", withoutCalibration(kSensorTypeRotary, 5)},
        {"AnalogOut", ofType(kSensorTypeAnalogOut, 4)},
        {"type 8", ofType(8, 5)},
        {"type 13", ofType(13, 5)},
        {"HeatPulser on an analog channel", ofType(kSensorTypeHeatPulser, 2)},
        {"remote set-up without sensor", [] { MakeRemoteSetupCommandForSensor(nullptr); }},
    };
    for (const auto& call : calls)
        EXPECT_TRUE(EndsInAssertion(call.second)) << call.first;
}

TEST_F(SensorCommands, TheRemoteSetUpFollowsProbeTypeAndCalibration)
{
    struct Case
    {
        const char* what;
        int32_t probeType;
        int32_t channel;
        int32_t equationType;
        const wchar_t* units;
        const wchar_t* idName;
        std::string text;
        const wchar_t* trace;
    };
    // Equation type 12 marks an Analog5V sensor as a thermistor, and its units then select the
    // operation: 10 for C, 11 for F. Other units fall back to 10 and leave a trace. For motion
    // detectors the ID name decides between 3 and 2. A rotary sensor is not an assertion here: the
    // result is a command without numbers, plus a trace.
    const Case cases[] = {
        {"Analog10V", kSensorTypeAnalog10V, 2, 1, L"V", L"", Cmd("1,2,2,0,0,1"), nullptr},
        {"MD MDFT", kSensorTypeMD, 5, 1, L"m", L"MDFT", Cmd("1,11,3,1"), nullptr},
        {"other MD", kSensorTypeMD, 6, 1, L"m", L"MD", Cmd("1,12,2,1"), nullptr},
        {"thermistor C", kSensorTypeAnalog5V, 1, 12, L"C", L"", Cmd("1,1,10,0,0,0"), nullptr},
        {"thermistor F", kSensorTypeAnalog5V, 1, 12, L"F", L"", Cmd("1,1,11,0,0,0"), nullptr},
        {"thermistor in other units", kSensorTypeAnalog5V, 3, 12, L"R", L"", Cmd("1,3,10,0,0,0"),
         L"neither C, F nor K"},
        {"other Analog5V", kSensorTypeAnalog5V, 4, 1, L"V", L"", Cmd("1,4,14,0,0,1"), nullptr},
        {"rotary", kSensorTypeRotary, 5, 1, L"deg", L"", "s\r", L"not yet implemented remote probe-type"},
    };
    for (const Case& c : cases)
    {
        auto sensor = MakeBoxSensor(c.probeType, c.channel, c.equationType, c.units, c.idName);
        TraceCapture trace;
        EXPECT_EQ(MakeRemoteSetupCommandForSensor(sensor.get()), c.text) << c.what;
        // A null trace means that the trace is not examined, not that it has to be empty.
        if (c.trace != nullptr)
        {
            EXPECT_NE(trace.Text().find(c.trace), cppstring::npos) << c.what;
        }
    }
}

TEST_F(SensorCommands, TheRemoteEquationCarriesTheCalibration)
{
    // The type 13 case expects this 68 in its command. The sensor's own coefficients, 0 and 1, do
    // not appear there.
    GetAppPrefs()->SetTemperature(68.0, 1);
    struct Case
    {
        const char* what;
        int32_t equationType;
        std::vector<double> coefficients;
        std::string text;
    };
    // The command starts with 4, the channel and the equation type. The linear equation puts one
    // more 1 before its coefficients; types 3 and 12 list theirs directly.
    const Case cases[] = {
        {"linear", 1, {0.25, 2.0}, Cmd("4,2,1,1,0.25,2")},
        {"type 3", 3, {1.5, -2.0}, Cmd("4,2,3,1.5,-2")},
        {"type 12", 12, {0.001, 0.0002, 3e-07}, Cmd("4,2,12,0.001,0.0002,3e-07")},
        {"type 13, the stored Temperature", 13, {0.0, 1.0}, Cmd("4,2,13,68,2")},
        {"type 2", 2, {1.0, 2.0, 3.0}, ""},
        {"type 14", 14, {1.0, 2.0}, ""},
    };
    for (const Case& c : cases)
    {
        auto sensor = MakeBoxSensor(kSensorTypeAnalog5V, 2, c.equationType, L"V", L"", 0, c.coefficients);
        TraceCapture trace;
        EXPECT_EQ(MakeRemoteEquationCommandForSensor(sensor.get()), c.text) << c.what;
        const bool traced =
            trace.Text().find(L"Remote Equation for this probe equation type not implemented") != cppstring::npos;
        // Checked in both directions: an equation type that cannot be sent must leave a trace, and
        // one that can be sent must leave none.
        EXPECT_EQ(traced, c.text.empty()) << c.what;
    }
    // A null sensor yields an empty text without an assertion, so a caller has to test for the
    // empty command before sending it.
    EXPECT_EQ(MakeRemoteEquationCommandForSensor(nullptr), "");
    // Without a calibration the sensor has equation type 0.
    auto bare = MakeBoxSensor(kSensorTypeAnalog5V, 1, -1);
    EXPECT_EQ(MakeRemoteEquationCommandForSensor(bare.get()), "");
}
}
