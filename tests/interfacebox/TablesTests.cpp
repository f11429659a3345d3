// The interface box's rate table, its legal sample periods, its channel
// numberings and names, and its probe tables.
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <limits>

#include "core/interfacebox/GTessoraCommon.h"
#include "tests/support/AssertionSupport.h"

namespace
{
// A value halfway between two rates takes the upper one: 225 lies between 200 and 250 and gives
// index 47, while 224 gives 46. Between 33333 and 50000 the middle is 41666.5, so 41666 and 41667
// part there. Values outside the table take its nearer end, infinities included, and NaN takes
// index 0.
TEST(InterfaceBoxTables, TheNearestRateTiesUpwardAndStaysInTheTable)
{
    struct Case
    {
        double value;
        uint32_t index;
    };
    const Case cases[] = {
        {250, 47},   {225, 47},    {224, 46},    {0.0014, 0},  {0.0016, 1}, {0.001, 0},
        {50000, 57}, {0.0001, 0},  {-5, 0},      {60000, 57},  {1e300, 57}, {33333, 56},
        {41666, 56}, {41667, 57},  {1, 27},      {95, 45},     {94.9, 44},
        {std::numeric_limits<double>::quiet_NaN(), 0},
        {std::numeric_limits<double>::infinity(), 57},
        {-std::numeric_limits<double>::infinity(), 0},
    };
    for (const Case& c : cases)
    {
        EXPECT_EQ(FindNearestRateIndex(c.value), c.index) << c.value;
        // Compared exactly, since the answer has to be an entry of the table and not a computed
        // value.
        EXPECT_EQ(GetNearestRate(c.value), GetRateByIndex(c.index)) << c.value;
    }
}

TEST(InterfaceBoxTables, TheRatesRiseThroughTheDecadesToFiftyThousand)
{
    const double expected[] = {0.001, 0.009, 0.01, 0.09, 0.1, 0.9, 1, 9, 10, 90, 100, 200, 250, 500, 1000,
                               2000, 2500, 5000, 10000, 20000, 25000, 33333, 50000};
    // The first 45 rates are nine to a decade, 1 to 9 times the power of ten, so index 9 is 0.01
    // and index 44 is 90. From 100 at index 45 the steps are uneven, and each rate is listed.
    const uint32_t indexes[] = {0, 8, 9, 17, 18, 26, 27, 35, 36, 44, 45, 46, 47, 48, 49,
                                50, 51, 52, 53, 54, 55, 56, 57};
    for (size_t i = 0; i < std::size(indexes); ++i)
        EXPECT_DOUBLE_EQ(GetRateByIndex(indexes[i]), expected[i]) << indexes[i];
    // Strictly rising rates leave no duplicates, without which a rate could not find its own index
    // below.
    for (uint32_t i = 1; i < kTessoraRateCount; ++i)
        EXPECT_LT(GetRateByIndex(i - 1), GetRateByIndex(i)) << i;
    // Index 58 is the first past the table. Such an index gives the rate 1.0 and does not end in
    // an assertion, unlike the channel conversions further down.
    EXPECT_EQ(GetRateByIndex(58), 1.0);
    EXPECT_EQ(GetRateByIndex(0xFFFFFFFFu), 1.0);
    // Every rate finds itself.
    for (uint32_t i = 0; i < kTessoraRateCount; ++i)
        EXPECT_EQ(FindNearestRateIndex(GetRateByIndex(i)), i);
}

// The legal periods the cases show are 20, 30 and 50 microseconds, then multiples of 100. Shorter
// and negative periods become 20. Between 50 and 100 there is nothing, and 54 goes down while 56
// already goes up to 100. Above that 0.0123456 s is rounded to 0.0123.
TEST(InterfaceBoxTables, SamplePeriodsSnapToWhatTheBoxCanRun)
{
    struct Case
    {
        double period;
        double legal;
    };
    const Case cases[] = {
        {0.00001, 0.00002},  {0.000034, 0.00003}, {0.000049, 0.00005}, {0.000054, 0.00005},
        {0.000056, 0.0001},  {0.000072, 0.0001},  {0.00012, 0.0001},   {0.00016, 0.0002},
        {0.0123456, 0.0123}, {-1.0, 0.00002},     {0.00002, 0.00002},  {0.0001, 0.0001},
        {0.05, 0.05},
    };
    for (const Case& c : cases)
        EXPECT_DOUBLE_EQ(CalculateNearestLegalSamplePeriod(c.period), c.legal) << c.period;
}

TEST(InterfaceBoxTables, ChannelNumberingsConvert)
{
    for (int32_t index = 1; index <= 6; ++index)
    {
        const int32_t id = ConvertChannelIndexToID(index);
        // The analog channels 1 to 4 have the same number as index and ID. The digital ones, index
        // 5 and 6, have the IDs 11 and 12, and the conversion has to work in both directions.
        EXPECT_EQ(id, index <= 4 ? index : index + 6);
        EXPECT_EQ(ConvertChannelIDToIndex(id), index);
    }
    EXPECT_EQ(ConvertChannelIndexToID(5), 11);
    EXPECT_EQ(ConvertChannelIDToIndex(12), 6);
    EXPECT_EQ(ConvertChannelIDToIndex(3), 3);
    // A second numbering for the digital channels, index plus 36, which is separate from the IDs
    // 11 and 12.
    EXPECT_EQ(ConvertChannelIndexToDigitalChannelID(5), 41);
    EXPECT_EQ(ConvertChannelIndexToDigitalChannelID(6), 42);
    // The old numbering has several numbers for one channel: 0 and 1 both mean index 1, and index
    // 6 is reached from 6 as well as from 12. It cannot be converted back without loss.
    const std::pair<int32_t, int32_t> old[] = {{0, 1}, {1, 1}, {2, 2}, {6, 6}, {11, 5}, {12, 6}};
    for (const auto& o : old)
        EXPECT_EQ(ConvertFromOld31ChannelNumToIndex(o.first), o.second) << o.first;
}

TEST(InterfaceBoxTables, NumbersOutsideTheChannelsAreProgramErrors)
{
    // Each call is wrapped in a function so that it runs inside EndsInAssertion and not while the
    // table is built. The numbers sit at the edges and in the gap of the numberings, such as ID 7,
    // which lies between the analog IDs and 11.
    const std::pair<const char*, std::function<void()>> calls[] = {
        {"old 7", [] { ConvertFromOld31ChannelNumToIndex(7); }},
        {"old 13", [] { ConvertFromOld31ChannelNumToIndex(13); }},
        {"old -1", [] { ConvertFromOld31ChannelNumToIndex(-1); }},
        {"index 0 to ID", [] { ConvertChannelIndexToID(0); }},
        {"index 7 to ID", [] { ConvertChannelIndexToID(7); }},
        {"ID 7 to index", [] { ConvertChannelIDToIndex(7); }},
        {"ID 13 to index", [] { ConvertChannelIDToIndex(13); }},
        {"ID 0 to index", [] { ConvertChannelIDToIndex(0); }},
        {"index 4 to digital ID", [] { ConvertChannelIndexToDigitalChannelID(4); }},
        {"short name of channel 7", [] { GetTessoraChannelShortName(7); }},
        {"name of channel 0", [] { GetTessoraChannelName(0); }},
    };
    for (const auto& call : calls)
        EXPECT_TRUE(EndsInAssertion(call.second)) << call.first;
}

TEST(InterfaceBoxTables, ChannelKindsAndNames)
{
    // All four functions take a channel index, whatever their names say: 5 and 6 are digital,
    // while 11 and 12, the digital IDs, are not. Running from -1 to 13 covers both numberings and
    // the values beside them.
    for (int32_t index = -1; index <= 13; ++index)
    {
        EXPECT_EQ(IsAnalogChannelID(index), index >= 1 && index <= 4) << index;
        EXPECT_EQ(IsDigitalChannelID(index), index == 5 || index == 6) << index;
        EXPECT_EQ(IsDigitalOrAnalogProbe(index), index >= 1 && index <= 6) << index;
        EXPECT_EQ(IsChannelZero(index), index == 0) << index;
    }
    const wchar_t* shortNames[] = {L"CH1", L"CH2", L"CH3", L"CH4", L"DIG1", L"DIG2"};
    const wchar_t* names[] = {L"Channel 1", L"Channel 2", L"Channel 3", L"Channel 4", L"Digital 1", L"Digital 2"};
    for (int32_t index = 1; index <= 6; ++index)
    {
        EXPECT_EQ(GetTessoraChannelShortName(index), shortNames[index - 1]);
        EXPECT_EQ(GetTessoraChannelName(index), names[index - 1]);
    }
}

TEST(InterfaceBoxTables, ProbeFlagsAndChannelCombinations)
{
    // Flags 0 to 4 of probe types 0 to 11; nothing beyond.
    const char* rows[] = {"00000", "10101", "10101", "10101", "00101", "00100",
                          "10101", "01011", "01011", "01011", "10101", "10101"};
    const std::function<int32_t(int32_t)> flags[] = {GetProbeOperationFlag0, GetProbeOperationFlag1,
                                                     GetProbeOperationFlag2, GetProbeOperationFlag3,
                                                     GetProbeOperationFlag4};
    for (int32_t type = -1; type <= 14; ++type)
        for (int flag = 0; flag < 5; ++flag)
        {
            // The range check comes first so that types -1 and 12 to 14 do not index outside the
            // rows. For them each flag has to be 0.
            const int32_t expected = type >= 0 && type < 12 ? rows[type][flag] - '0' : 0;
            EXPECT_EQ(flags[flag](type), expected) << "type " << type << " flag " << flag;
        }
    EXPECT_EQ(GetProbeOperationFlag3(7), 1);
    EXPECT_EQ(GetProbeOperationFlag3(12), 0);
    EXPECT_EQ(GetProbeOperationFlag0(10), 1);
    // Validity and flags cover different ranges: types 12 and 13 are valid although they have no
    // flags, and type 0 has a row but is not valid.
    for (int32_t type = -1; type <= 14; ++type)
        EXPECT_EQ(IsValidProbeType(type), type >= 1 && type <= 13) << type;

    struct Case
    {
        int32_t channel;
        int32_t type;
        bool valid;
    };
    // The type decides the kind of channel. Types 7 and 11 are accepted on digital channels, 3 and
    // 5 on analog ones, and type 7 on channel 2 or type 3 on channel 6 is refused. Channels 0 and
    // 7 and types 0 and 14 give a plain false.
    const Case cases[] = {
        {5, 7, true},  {2, 7, false}, {2, 3, true},  {6, 3, false}, {3, 1, false}, {0, 2, false},
        {6, 11, true}, {1, 6, false}, {4, 5, true},  {5, 5, false}, {7, 2, false}, {1, 0, false},
        {1, 14, false},
    };
    for (const Case& c : cases)
        EXPECT_EQ(IsValidProbeChannelCombo(c.channel, c.type), c.valid) << c.channel << ", " << c.type;
    // These four types pass IsValidProbeType, but asking for their channel is a program error, so
    // a caller cannot use the one check as a guard for the other.
    for (int32_t type : {8, 9, 12, 13})
        EXPECT_TRUE(EndsInAssertion([type] { IsValidProbeChannelCombo(1, type); })) << type;
    InitTessoraCommon();
}
}
