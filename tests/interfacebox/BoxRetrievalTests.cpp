// The retrieval of a run the box logged on its own: blocks of 100 points a
// channel as text records, the rebuilt time column, the archived or default
// column information, and the failures that still deliver what came.
#include <gtest/gtest.h>

#include <cmath>
#include <map>
#include <string>
#include <vector>

#include "core/collection/RemoteColumnInfo.h"
#include "core/foundation/GTextUtils.h"
#include "core/interfacebox/GTessoraCommon.h"
#include "tests/interfacebox/BoxRemoteSupport.h"

namespace box_retrieval
{
std::vector<double> Ramp(size_t count, double start)
{
    std::vector<double> values;
    for (size_t i = 0; i < count; ++i)
        values.push_back(start + double(i));
    return values;
}

class BoxRetrieval : public BoxRemoteTest
{
protected:
    void Retrieve()
    {
        fRuns.clear();
        fMessage.clear();
        fSource->DoRetrieveRemoteData(&fRuns, &fMessage);
    }
    // The block requests the box received since the last call.
    std::vector<std::string> Requests()
    {
        std::vector<std::string> requests;
        for (const std::string& command : TakeCommands())
            if (command.rfind("s{5,", 0) == 0)
                requests.push_back(command);
        return requests;
    }
    cppstring WithSource(const wchar_t* key)
    {
        return ReplaceAll(Text(key), Text(L"IDSX_REMOTE_SOURCE"), fSource->GetSourceDescription(false));
    }
    // The message of a pass that brought another number of blocks than the
    // channels asked for.
    cppstring BlockCountMessage(const wchar_t* expected, const wchar_t* found)
    {
        cppstring text =
            ReplaceAll(Text(L"IDSX_BAD_NUM_REMOTE_BLOCKS"), Text(L"IDSX_BAD_NUM_REMOTE_BLOCKS_EXPECTED"), expected);
        text = ReplaceAll(text, Text(L"IDSX_BAD_NUM_REMOTE_BLOCKS_FOUND"), found);
        return ReplaceAll(text, Text(L"IDSX_REMOTE_SOURCE"), fSource->GetSourceDescription(false));
    }

    std::vector<RemoteRunData> fRuns;
    cppstring fMessage;
};

TEST_F(BoxRetrieval, TheRunComesInBlocksOfAHundredPointsAChannel)
{
    fBox->SetLoggedRun({{1, Ramp(250, 1000)}, {2, Ramp(250, 2000)}}, 1, 0.5);
    TakeCommands();
    Retrieve();
    EXPECT_TRUE(fMessage.empty()) << ConvertWideToUTF8(fMessage);
    const std::vector<std::string> expected = {
        MakeRemoteDataRequestCommand(1, 1, 100),   MakeRemoteDataRequestCommand(2, 1, 100),
        MakeRemoteDataRequestCommand(1, 101, 200), MakeRemoteDataRequestCommand(2, 101, 200),
        MakeRemoteDataRequestCommand(1, 201, 250), MakeRemoteDataRequestCommand(2, 201, 250)};
    EXPECT_EQ(Requests(), expected);
    ASSERT_EQ(fRuns.size(), 1u);
    const RemoteRunData& run = fRuns[0];
    ASSERT_EQ(run.values.size(), 3u);
    EXPECT_EQ(run.values[1], Ramp(250, 1000));
    EXPECT_EQ(run.values[2], Ramp(250, 2000));
    ASSERT_EQ(run.values[0].size(), 250u);
    EXPECT_DOUBLE_EQ(run.values[0][249], 249 * 0.5);
    EXPECT_EQ(run.comment, fSource->GetSourceDescription(false));

    // No archive: the time column and a default record a data column.
    ASSERT_EQ(run.columns.size(), 3u);
    EXPECT_EQ(run.columns[0].name, Text(L"IDSX_TIME"));
    EXPECT_EQ(run.columns[0].units, Text(L"IDSX_SECONDS_ABBREVIATION"));
    EXPECT_TRUE(run.columns[0].isTime);
    for (size_t c = 1; c < 3; ++c)
    {
        EXPECT_EQ(run.columns[c].name, Text(L"IDSX_REMOTE_DATA_COLUMN_NAME"));
        EXPECT_TRUE(run.columns[c].isDependent);
        EXPECT_TRUE(run.columns[c].units.empty());
    }
    EXPECT_EQ(fBox->GetPower(), SimulatedInterfaceBox::Power::kKeptOn);
    EXPECT_TRUE(fBox->HasLoggedRun()) << "the retrieval leaves the box's data alone";
}

TEST_F(BoxRetrieval, ARunOfFiftyFromPointZeroIsOneBlock)
{
    fBox->SetLoggedRun({{3, Ramp(50, 0)}}, 0, 1.0);
    TakeCommands();
    Retrieve();
    EXPECT_EQ(Requests(), std::vector<std::string>{MakeRemoteDataRequestCommand(3, 0, 49)});
    ASSERT_EQ(fRuns.size(), 1u);
    ASSERT_EQ(fRuns[0].values.size(), 2u);
    EXPECT_EQ(fRuns[0].values[1].size(), 50u);
}

// The time column: an events run numbers its points from 1 (the box told to
// stop first); a time-based run starts at 0, or at dt when the archive's
// first record was not sampled at zero.
TEST_F(BoxRetrieval, TheTimeColumnFollowsTheRunsKindAndTheArchive)
{
    fBox->SetLoggedRun({{1, {5, 6, 7}}}, 0, 0.25, 6);
    TakeCommands();
    Retrieve();
    ASSERT_EQ(fRuns.size(), 1u);
    EXPECT_EQ(fRuns[0].values[0], (std::vector<double>{1, 2, 3}));
    std::vector<std::string> commands = TakeCommands();
    EXPECT_GE(IndexOf(commands, "s{6,0}\r"), 0);

    struct Case
    {
        const char* what;
        bool archive;
        bool sampleAtZero;
        std::vector<double> times;
    };
    const Case cases[] = {{"not sampled at zero", true, false, {0.5, 1.0, 1.5}},
                          {"sampled at zero", true, true, {0, 0.5, 1.0}},
                          {"no archive", false, false, {0, 0.5, 1.0}}};
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        fBox->SetDataLists({});
        fBox->SetLoggedRun({{1, {5, 6, 7}}}, 0, 0.5);
        RemoteColumnInfo time;
        time.name = L"Archived Time";
        time.isTime = true;
        time.sampleAtZero = c.sampleAtZero;
        RemoteColumnInfo data;
        data.name = L"Archived Data";
        if (c.archive)
        {
            ASSERT_EQ(fSource->ArchiveRemoteColumnInformation({time, data}), 0);
        }
        Retrieve();
        ASSERT_EQ(fRuns.size(), 1u);
        EXPECT_EQ(fRuns[0].values[0], c.times);
        ASSERT_EQ(fRuns[0].columns.size(), 2u);
        EXPECT_EQ(fRuns[0].columns[1].name, c.archive ? L"Archived Data" : Text(L"IDSX_REMOTE_DATA_COLUMN_NAME"));
    }
}

TEST_F(BoxRetrieval, FailuresBeforeTheBlocksDeliverNoRun)
{
    // No points logged.
    Retrieve();
    EXPECT_TRUE(fRuns.empty());
    EXPECT_EQ(fMessage, WithSource(L"IDSX_COULD_NOT_CONNECT_FOR_REMOTE"));

    // A box that does not answer the connection test.
    fBox->SetLoggedRun({{1, {1, 2}}}, 0, 1.0);
    fBox->SetSilent(true);
    Retrieve();
    EXPECT_TRUE(fRuns.empty());
    EXPECT_EQ(fMessage, WithSource(L"IDSX_COULD_NOT_CONNECT_FOR_REMOTE"));
    fBox->SetSilent(false);

    // An archive of a version the coordinator refuses.
    SimulatedInterfaceBox::DataList archive;
    archive.headA = kArchiveMarkerA;
    archive.headB = kArchiveMarkerB;
    archive.values = {2.0, 65, 0};
    fBox->SetDataLists({archive});
    Retrieve();
    EXPECT_TRUE(fRuns.empty());
    EXPECT_EQ(fMessage, WithSource(L"IDSX_COULD_NOT_GET_ARCHIVED_NAMES"));
}

// Three channels whose third request is refused: two records come, and the
// run holds them with the count in the message.
TEST_F(BoxRetrieval, ABlockWithFewerRecordsThanChannelsEndsTheRetrieval)
{
    fBox->SetLoggedRun({{1, Ramp(150, 0)}, {2, Ramp(150, 0)}, {3, Ramp(150, 0)}}, 0, 1.0);
    fBox->RefuseCommands(MakeRemoteDataRequestCommand(3, 0, 99));
    Retrieve();
    EXPECT_EQ(fMessage, BlockCountMessage(L"3", L"2"));
    ASSERT_EQ(fRuns.size(), 1u);
    ASSERT_EQ(fRuns[0].values.size(), 3u);
    EXPECT_EQ(fRuns[0].values[1].size(), 100u);
    EXPECT_EQ(fRuns[0].values[0].size(), 150u);
}

// A garbled reply brings a record more than the two channels asked for:
// the run holds a column per channel, none for the extra record, and the
// message gives the count.
TEST_F(BoxRetrieval, ABlockWithMoreRecordsThanChannelsAddsNoColumn)
{
    fBox->SetLoggedRun({{1, Ramp(50, 0)}, {2, Ramp(50, 100)}}, 0, 1.0);
    fBox->ScriptLoggedReply(SimulatedInterfaceBox::FormatReply(Ramp(50, 0)) +
                            SimulatedInterfaceBox::FormatReply(Ramp(50, 200)));
    Retrieve();
    EXPECT_EQ(fMessage, BlockCountMessage(L"2", L"3"));
    ASSERT_EQ(fRuns.size(), 1u);
    EXPECT_EQ(fRuns[0].values.size(), 3u) << "the time and one column a channel";
    EXPECT_EQ(fRuns[0].values[0].size(), 50u);
}

// The box falls silent in the third block: after 1000 polls without a byte
// (10 s of the test clock) the retrieval ends with the first two blocks.
TEST_F(BoxRetrieval, SilenceInABlockEndsWithWhatCameBefore)
{
    fBox->SetLoggedRun({{1, Ramp(250, 0)}, {2, Ramp(250, 0)}}, 0, 1.0);
    fBox->SetLoggedRepliesBeforeSilence(4);
    const int64_t start = fNow->load();
    Retrieve();
    EXPECT_EQ(fMessage, WithSource(L"IDSX_REMOTE_TIMEOUT"));
    ASSERT_EQ(fRuns.size(), 1u);
    ASSERT_EQ(fRuns[0].values.size(), 3u);
    EXPECT_EQ(fRuns[0].values[0].size(), 250u);
    EXPECT_EQ(fRuns[0].values[1], Ramp(200, 0));
    EXPECT_EQ(fRuns[0].values[2], Ramp(200, 0));
    const int64_t waited = (fNow->load() - start) / 1000;
    EXPECT_GE(waited, 1000 * 10);
    EXPECT_LT(waited, 1000 * 10 + 1000);
}

TEST_F(BoxRetrieval, NoRequestAcceptedEndsAsASuccessWithTheTimeColumn)
{
    fBox->SetLoggedRun({{1, Ramp(20, 0)}}, 0, 1.0);
    fBox->RefuseCommands("s{5,");
    Retrieve();
    EXPECT_TRUE(fMessage.empty()) << ConvertWideToUTF8(fMessage);
    ASSERT_EQ(fRuns.size(), 1u);
    EXPECT_EQ(fRuns[0].values.size(), 1u);
    EXPECT_EQ(fRuns[0].columns.size(), 1u);
}

// A block that brings no value after earlier ones did ends the retrieval
// rather than asking for the same points again.
TEST_F(BoxRetrieval, ABlockWithoutValuesEndsTheRetrieval)
{
    SimulatedInterfaceBox::Memory memory;
    memory.hasRun = true;
    memory.run.period = 1.0;
    memory.run.kind = 1.0;
    memory.run.points = 250;
    memory.run.channels = {1};
    memory.run.samples = {Ramp(150, 0)};
    fBox->SetMemory(memory);
    Retrieve();
    EXPECT_EQ(fMessage, WithSource(L"IDSX_NO_REMOTE_POINTS"));
    ASSERT_EQ(fRuns.size(), 1u);
    EXPECT_EQ(fRuns[0].values[1], Ramp(150, 0));
    EXPECT_EQ(fRuns[0].values[0].size(), 250u);
}

// A run set up through the program with a motion detector on DIG1 beside a
// temperature probe and a voltage probe on CH1 and CH2, CH3 and CH4 empty:
// every logged column comes back, under its archived name.
TEST_F(BoxRetrieval, AMotionDetectorOnDig1BesideEmptyChannelsIsFetched)
{
    Attach(L"TMP", 1, 1.6);
    Attach(L"V10", 2, 3.5);
    Attach(L"MD", 5, 1.25);
    TimeBased(10, 1);
    ASSERT_TRUE(fSource->DoRemoteSetup());
    std::vector<cppstring> archived;
    for (const RemoteColumnInfo& info : fSource->GetRemoteColumnInformation())
        archived.push_back(info.name);
    ASSERT_EQ(archived.size(), 4u);
    Advance(15000);
    TakeCommands();
    Retrieve();
    EXPECT_TRUE(fMessage.empty()) << ConvertWideToUTF8(fMessage);
    EXPECT_EQ(Requests(), (std::vector<std::string>{MakeRemoteDataRequestCommand(1, 0, 10),
                                                    MakeRemoteDataRequestCommand(2, 0, 10),
                                                    MakeRemoteDataRequestCommand(5, 0, 10)}));
    ASSERT_EQ(fRuns.size(), 1u);
    const RemoteRunData& run = fRuns[0];
    ASSERT_EQ(run.values.size(), 4u);
    for (const std::vector<double>& column : run.values)
        EXPECT_EQ(column.size(), 11u);
    std::vector<cppstring> names;
    for (const RemoteColumnInfo& info : run.columns)
        names.push_back(info.name);
    EXPECT_EQ(names, archived);
    for (double distance : run.values[3])
        EXPECT_NEAR(distance, 1.25, 1e-9);
}

// The box logs calibrated values, as the set-up's equations give them: each
// retrieved value is what the live readout shows for the same constant
// signal (a thermistor in Celsius and in Fahrenheit, a linear calibration).
TEST_F(BoxRetrieval, TheRetrievedValuesAreThoseTheLiveReadoutShows)
{
    for (int32_t calibration : {0, 1})
    {
        SCOPED_TRACE(calibration);
        Coordinator()->DeleteAllSensors();
        fBox->SetMemory({});
        GMBLSensor* temperature = Attach(L"TMP", 1, 1.6);
        ASSERT_TRUE(temperature->ChangeCalibrationByIndex(calibration));
        GMBLSensor* voltage = Attach(L"V10", 2, 3.5);
        voltage->SetCalibrationCoefficients({0.5, 2.0});
        TimeBased(5, 1);
        ASSERT_TRUE(fSource->DoRemoteSetup());
        Advance(10000);
        Retrieve();
        EXPECT_TRUE(fMessage.empty()) << ConvertWideToUTF8(fMessage);
        ASSERT_EQ(fRuns.size(), 1u);
        ASSERT_EQ(fRuns[0].values.size(), 3u);
        GMBLSensor* sensors[] = {temperature, voltage};
        for (int channel = 1; channel <= 2; ++channel)
        {
            double raw = 0.0;
            ASSERT_NE(fSource->QueryForLiveData(channel, &raw), 0);
            const double live = sensors[channel - 1]->CalibrateValue(raw);
            ASSERT_GT(std::fabs(live - raw), 1.0) << "the calibration changes the value";
            const std::vector<double>& logged = fRuns[0].values[size_t(channel)];
            ASSERT_EQ(logged.size(), 6u);
            for (double value : logged)
                EXPECT_NEAR(value, live, 1e-3) << "channel " << channel;
        }
    }
}
}   // namespace box_retrieval
