// The sensors on the interface box over the simulated box: auto-ID through
// the coordinator's set-up, averaged readings, zeroing through the menu
// command, the smart-sensor record, Identify and the logged-data poll.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <fstream>
#include <functional>
#include <sstream>
#include <string>
#include <vector>

#include "core/app/GDocument.h"
#include "core/app/GProgressMonitor.h"
#include "core/collection/GMBLBrain.h"
#include "core/collection/GMBLCollectHandler.h"
#include "core/dialogs/GDialogs.h"
#include "core/interfacebox/GTessoraCommon.h"
#include "core/menus/GCommandDispatch.h"
#include "core/resources/GPreferences.h"
#include "core/sensors/GMBLSensor.h"
#include "platform/shared/SimulatedSignal.h"
#include "tests/interfacebox/BoxSourceSupport.h"

namespace
{
using Texts = std::vector<std::string>;

// A handler whose run's worker counts as running.
class CollectingHandler : public GMBLCollectHandler
{
public:
    // No thread is started: raising the flag alone is enough for the source to report that it is
    // collecting, as the last test asserts before relying on it.
    explicit CollectingHandler(GMBLSource* source) : GMBLCollectHandler(source) { fCollectThreadRunning = true; }
    // Lowers the flag before the base destructor runs, as a derived destructor's body comes first,
    // so the base never sees a worker that does not exist.
    ~CollectingHandler() override { fCollectThreadRunning = false; }
};

// Sensor tests over the simulated box. A test prepares channels or scripts replies, calls the
// source or the coordinator, then compares the commands the box received. Time is the test clock,
// which the sleeps of the code under test move forward.
class BoxSensors : public BoxSourceTest
{
protected:
    // The clock counts microseconds, hence the factor of 1000. The result of the wait is ignored,
    // so a listener that is late shows up only as a failed expectation in the test itself.
    BoxSensors()
    {
        // Each sleep also lets the device's listener take what the box sent,
        // so a read or a byte count after a command's wait sees its reply.
        SetSleepHook([this](int milliseconds) {
            *fNow += int64_t(milliseconds) * 1000;
            fDriver.WaitForReaderWaiting(kNode, 5000);
        });
    }

    // The channel lines of the shipped device file onto the box.
    void UseShippedDeviceFile()
    {
        // An ASSERT in this helper returns from the helper only; the calling test goes on and
        // fails at its own checks.
        std::ifstream file(TestSourceFolder() + "tests/support/devices/interface-box.txt");
        ASSERT_TRUE(file.good());
        std::string line;
        while (std::getline(file, line))
        {
            std::istringstream fields(line);
            std::string keyword;
            int index = 0;
            int32_t autoID = 0;
            SimulatedSignal signal;
            // The fields are read left to right, and the numbers only once the keyword is
            // "channel". Other lines, and channel lines whose two numbers do not parse, are passed
            // over; a bad signal or a channel the box refuses fails the test with the line shown.
            if (fields >> keyword && keyword == "channel" && fields >> index >> autoID)
            {
                ASSERT_TRUE(ReadSimulatedSignal(fields, &signal) && fBox->SetChannel(index, autoID, signal)) << line;
            }
        }
    }
    // The coordinator's set-up of the connected boxes, as a connection asks.
    void SetUpSensors()
    {
        // As after the new document's own first set-up: the connected
        // sensors are identified.
        Coordinator()->autoSetupRunCount = 1;
        Coordinator()->AutoSetupAllLiveInterfaces();
        // Several tests count the reading commands exactly, so no live readout may go on adding
        // its own.
        Coordinator()->StopAllLiveReadouts();
    }
    GMBLBrain* Coordinator() { return fBrain.Get()->GetMBLBrain(); }
    GMBLSensor* SensorOn(int32_t channel) { return Coordinator()->GetSensorForChannelIndex(fSource->GetID(), channel); }
    // The texts of the commands whose first number is one of these.
    Texts CommandsOf(const std::vector<int>& numbers)
    {
        // Taking the commands empties the box's list, so those of other numbers are dropped too,
        // and a second call sees only what was sent in between. The order of sending is kept.
        Texts kept;
        for (const std::string& text : TakeCommands())
        {
            std::vector<double> values;
            // A text without a parsable block leaves the values empty and is skipped below.
            // "s{9,2}\r" gives 9 and 2, and is kept when 9 is among the numbers.
            if (const char* start = FindStartOfBlock(text.c_str()))
                ParseFullBlock(start, &values);
            for (int number : numbers)
                if (!values.empty() && values[0] == number)
                    kept.push_back(text);
        }
        return kept;
    }
    static std::string Reply(const std::vector<double>& values) { return SimulatedInterfaceBox::FormatReply(values); }
};

// --- Auto-ID --------------------------------------------------------------------------------

TEST_F(BoxSensors, AnAutoIDReplyOfTheWrongCountEmptiesTheListAndUnknownIDsAreBlank)
{
    // The list starts with two entries to show that its old size does not matter: five numbers
    // empty it, six make it six long, one entry a channel.
    std::vector<AutoIDValue> values(2);
    fBox->ScriptReply(Reply({10, 2, 0, 0, 2}));
    fSource->AutoIDAllChannels(&values, false);
    EXPECT_TRUE(values.empty());

    // The number 2 stands here twice: on channel 2 it names V10, on channel 5 MD, so an ID means
    // something only together with its channel. The unknown 99 comes back as ID 0 with a blank
    // name, just like an empty channel.
    fBox->ScriptReply(Reply({10, 2, 0, 0, 2, 99}));
    fSource->AutoIDAllChannels(&values, false);
    ASSERT_EQ(values.size(), 6u);
    const std::vector<std::pair<const wchar_t*, int32_t>> expected{{L"TMP", 10}, {L"V10", 2}, {L"", 0},
                                                                   {L"", 0},     {L"MD", 2},  {L"", 0}};
    for (size_t i = 0; i < values.size(); ++i)
    {
        EXPECT_EQ(values[i].channel, int32_t(i + 1));
        EXPECT_EQ(values[i].sensorName, expected[i].first) << i;
        EXPECT_EQ(values[i].autoID, expected[i].second) << i;
    }
}

TEST_F(BoxSensors, AChannelQueryWithoutAPortSendsNothing)
{
    fBox->SetChannel(3, 24, SimulatedSignal());
    // -7 is no ID the box gives here, so finding it again after the second query proves that the
    // variable was not written.
    int32_t id = -7;
    ASSERT_EQ(fSource->QueryChannelForID(3, &id), 1);
    EXPECT_EQ(id, 24);
    // The last number picks the question: 0 asks for the sensor's ID, 1, as in the logged-data
    // poll, whether the channel holds data.
    EXPECT_EQ(CommandsOf({8}), Texts{"s{8,3,0}\r"});

    GPortRef none = fSource->GetPortRef();
    // A port type of -1 makes the source one without a port.
    none.portType = -1;
    fSource->SetPortRef(none);
    id = -7;
    EXPECT_EQ(fSource->QueryChannelForID(3, &id), 0);
    EXPECT_EQ(id, -7);
    EXPECT_TRUE(TakeCommands().empty());
}

// --- Readings -------------------------------------------------------------------------------

// A reading that gets no reply is left out of the mean: were it counted as
// 0 V, a dropped reply would pull every averaged value towards zero.
TEST_F(BoxSensors, AFailedReadingIsLeftOutOfTheAverage)
{
    // The scripted replies are used up in order, one a reading; the empty one stands for no reply.
    // The mean is 4.5 / 2 = 2.25, where counting the lost reading as 0 V would give 1.5.
    fBox->ScriptReply(Reply({1.5}));
    fBox->ScriptReply("");
    fBox->ScriptReply(Reply({3.0}));
    double value = -1;
    fSource->ReadChannelInputValue(2, &value, 3);
    EXPECT_DOUBLE_EQ(value, (1.5 + 3.0) / 2.0);
    // Three requests for three readings: the lost one is not asked for again.
    EXPECT_EQ(CommandsOf({9}), Texts(3, "s{9,2}\r"));
}

TEST_F(BoxSensors, WithoutAPortAReadingIsNoNumberAndNoLiveValue)
{
    GPortRef none = fSource->GetPortRef();
    none.portType = -1;
    fSource->SetPortRef(none);
    // Unlike the channel query, which leaves its output alone, this call overwrites the -1 with
    // NaN as well as returning 0.
    double value = -1;
    EXPECT_EQ(fSource->QueryForLiveData(2, &value), 0);
    EXPECT_TRUE(std::isnan(value));
}

TEST_F(BoxSensors, AMotionDetectorReadingIsRaisedAfterTheTemperatureIsSent)
{
    UseShippedDeviceFile();
    SetUpSensors();
    ASSERT_NE(SensorOn(5), nullptr);
    const double temperature = fBrain.Get()->GetPreferences()->GetTemperatureForUnits();
    TakeCommands();
    double value = 0;
    ASSERT_EQ(fSource->QueryForLiveData(5, &value), 1);
    // The box reads the detector singly 0.049 m short; the adjustment puts
    // the distance back.
    EXPECT_NEAR(value, 1.2, 1e-9);
    // The detector is channel 5 to the program and 11 in the commands. The temperature must come
    // first, ahead of the first reading; the other ten commands of the eleven are left for
    // readings.
    const Texts sent = CommandsOf({4, 9});
    ASSERT_EQ(sent.size(), 11u);
    EXPECT_EQ(sent[0], MakeCommandString({4, 11, 13, temperature, 0}));
    EXPECT_EQ(sent[1], "s{9,11}\r");
}

// Experiment > Zero with the shipped file's sensors, the voltage probe chosen
// in the dialog: ten readings of it, their mean its zero.
TEST_F(BoxSensors, ZeroThroughTheMenuTakesTenReadingsOfTheChosenProbe)
{
    UseShippedDeviceFile();
    // Set after the device file, so that it replaces the file's signal for channel 2, and before
    // the set-up, which identifies the probe by its ID 2. The ten values add up to 14.5, a mean of
    // 1.45.
    fBox->SetChannel(2, 2, {SimulatedSignal::kList, {1.0, 1.1, 1.2, 1.3, 1.4, 1.5, 1.6, 1.7, 1.8, 1.9}});
    SetUpSensors();
    GMBLSensor* probe = SensorOn(2);
    ASSERT_NE(probe, nullptr);
    const std::vector<GMBLSensor*> offered = Coordinator()->GetSensorPtrVector(GMBLBrain::kSensorsZeroable, 0);
    const auto at = std::find(offered.begin(), offered.end(), probe);
    ASSERT_NE(at, offered.end());
    // The dialog answers with positions in the offered list, not channels, so the probe's place is
    // looked up first.
    SetSelectNamesDialogEditor([index = int32_t(at - offered.begin())](std::vector<int32_t>* chosen) {
        *chosen = {index};
    });
    ScriptedDialogs dialogs;
    TakeCommands();
    EXPECT_TRUE(DispatchMenuCommand(L"ZERO", false));
    // The editor is not tied to the fixture; left in place it would answer the dialog in later
    // tests as well.
    SetSelectNamesDialogEditor(nullptr);
    EXPECT_EQ(CommandsOf({9}), Texts(10, "s{9,2}\r"));
    // The mean reads as 0 and one volt more as 1: zeroing shifts the calibration and leaves its
    // slope alone.
    EXPECT_NEAR(probe->CalibrateValue(1.45), 0.0, 1e-9);
    EXPECT_NEAR(probe->CalibrateValue(2.45), 1.0, 1e-9);
}

// --- The smart-sensor record ----------------------------------------------------------------

TEST_F(BoxSensors, ARecordReadNeedsAllOfItsNumbersAndRestoresTheSetUp)
{
    fBox->SetChannel(3, 24, SimulatedSignal());   // a smart pressure sensor
    std::array<uint8_t, 128> record{};
    // Kept to a byte, i * 7 + 3 differs for each of the 128 places (place 36 gives 255, place 37
    // gives 6), so a shifted or swapped byte cannot go unnoticed.
    for (size_t i = 0; i < record.size(); ++i)
        record[i] = uint8_t(i * 7 + 3);
    fBox->SetChannelRecord(3, record);

    // One number short of the 128 a record needs. The reply scripted before it gives the ID 24 of
    // a smart sensor, so that the read gets as far as asking for the record.
    std::vector<double> short127(127, 5.0);
    fBox->ScriptReply(Reply({24, 0, 0}));
    fBox->ScriptReply(Reply(short127));
    std::array<uint8_t, 128> untouched;
    // The fill shows a partial copy: a short reply must leave all 128 bytes as they were, not just
    // return -1.
    untouched.fill(0xEE);
    std::array<uint8_t, 128> buffer = untouched;
    EXPECT_EQ(fSource->MBLReadSensorDDSMemoryBlock(3, buffer.data(), -1), -1);
    EXPECT_EQ(buffer, untouched);
    const Texts failed = TakeCommands();
    ASSERT_GE(failed.size(), 2u);
    EXPECT_NE(std::find(failed.begin(), failed.end(), "s{110,3,-1}\r"), failed.end());
    EXPECT_NE(std::find(failed.begin(), failed.end(), "s{0}\r"), failed.end()) << "the set-up restored";

    // Both scripted replies are used up, so this read gets the record stored in the box.
    EXPECT_EQ(fSource->MBLReadSensorDDSMemoryBlock(3, buffer.data(), -1), 0);
    EXPECT_EQ(buffer, record);
    const Texts sent = CommandsOf({1, 110, 0});
    // The restore is the closing s{0} alone, as no sensor was connected through the coordinator;
    // with sensors, their channel set-ups would follow it.
    EXPECT_EQ(sent, (Texts{"s{1,3,0}\r", "s{1,3,1,0}\r", "s{110,3,-1}\r", "s{0}\r"}));
}

TEST_F(BoxSensors, ARecordWithoutASmartSensorIsNotRead)
{
    // ID 10 is the plain temperature probe: the read is given up before the record is ever
    // requested.
    fBox->SetChannel(1, 10, SimulatedSignal());
    std::array<uint8_t, 128> buffer{};
    EXPECT_EQ(fSource->MBLReadSensorDDSMemoryBlock(1, buffer.data(), -1), -1);
    EXPECT_TRUE(CommandsOf({110}).empty());
}

TEST_F(BoxSensors, ARecordWriteSendsSixteenBlocksAndAFailingBlockEndsIt)
{
    // The bytes fall from 255 to 128, so each block's text shows its place: block n starts at 255
    // - 8n, block 4 at 223 and block 15 at 135.
    std::array<uint8_t, 128> record{};
    for (size_t i = 0; i < record.size(); ++i)
        record[i] = uint8_t(255 - i);
    {
        GProgressMonitor monitor(false);
        EXPECT_EQ(fSource->MBLWriteSensorDDSMemoryBlock(5, record.data(), &monitor, -1), 0);
        EXPECT_EQ(monitor.Value, 99u);
    }
    EXPECT_EQ(fBox->GetChannelRecord(5), record);
    Texts sent = CommandsOf({1, 111});
    // One channel set-up, sixteen blocks of eight bytes and two finishing set-ups make 19.
    ASSERT_EQ(sent.size(), 19u);
    EXPECT_EQ(sent[0], "s{1,11,1}\r");
    EXPECT_EQ(sent[1], "s{111,11,0,255,254,253,252,251,250,249,248}\r");
    EXPECT_EQ(sent[16], "s{111,11,15,135,134,133,132,131,130,129,128}\r");
    EXPECT_EQ(sent[17], "s{1,11,1}\r");
    EXPECT_EQ(sent[18], "s{1,11,14}\r");

    fBox->SetFailingRecordBlock(5);
    GProgressMonitor monitor(false);
    EXPECT_LT(fSource->MBLWriteSensorDDSMemoryBlock(5, record.data(), &monitor, -1), 0);
    EXPECT_EQ(monitor.Value, 30u + 4u * 4u) << "the last block written was 4";
    // With 0 in the filter, the resets show: one opens the write, one ends it. Between them stand
    // the set-up and blocks 0 to 4; the failing block 5 is not in the list, nor is any after it.
    sent = CommandsOf({1, 111, 0});
    ASSERT_EQ(sent.size(), 8u);
    EXPECT_EQ(sent[0], "s{0}\r");
    EXPECT_EQ(sent[6], "s{111,11,4,223,222,221,220,219,218,217,216}\r");
    EXPECT_EQ(sent[7], "s{0}\r") << "the set-up restored, no finishing set-ups";
}

// --- Identify and logged data ----------------------------------------------------------------

TEST_F(BoxSensors, IdentifyRunsTenPassesOfLightsOnTheTestClock)
{
    const int64_t start = fBox->Milliseconds();
    fSource->Identify();
    // Ten passes of three lights, each lit for at least 100 ms, take 3000 ms or more.
    EXPECT_GE(fBox->Milliseconds() - start, 3000);
    const std::vector<SimulatedInterfaceBox::LoggedCommand> log = fBox->Log();
    // Each pass sends seven commands: one 1999 command, then an on and an off for each of three
    // lights. The last pass therefore starts at entry 63.
    ASSERT_EQ(log.size(), 70u);
    EXPECT_EQ(log[0].text, "s{1999,100,255,150,255,200,255}\r");
    EXPECT_EQ(log[63].text, "s{1999,190,255,285,255,245,255}\r");
    for (size_t pass = 0; pass < 10; ++pass)
        for (int light = 1; light <= 3; ++light)
        {
            // The place of the "on" command, with its "off" next: pass 0, light 1 gives 1, and
            // pass 9, light 3 gives 68, whose "off" at 69 is the last entry.
            const size_t on = pass * 7 + size_t(light) * 2 - 1;
            EXPECT_EQ(log[on].text, "s{1998," + std::to_string(light) + ",1}\r");
            EXPECT_EQ(log[on + 1].text, "s{1998," + std::to_string(light) + ",0}\r");
            EXPECT_GE(log[on + 1].milliseconds - log[on].milliseconds, 100);
        }
}

// Every channel answers the logged-data question, one without a sensor with
// 0: a motion detector on DIG1 beside empty CH3 and CH4 is found.
TEST_F(BoxSensors, TheLoggedDataPollAsksEveryChannelPastTheEmptyOnes)
{
    fBox->SetChannel(1, 10, SimulatedSignal());
    fBox->SetChannel(2, 2, SimulatedSignal());
    fBox->SetChannel(5, 2, SimulatedSignal());
    fBox->SetChannelLogged(1, true);
    fBox->SetChannelLogged(2, true);
    fBox->SetChannelLogged(5, true);
    // The result holds the program's channel numbers: the detector asked for as 11 is returned as
    // 5.
    EXPECT_EQ(fSource->PollChannelsForStoredData(), (std::vector<int32_t>{1, 2, 5}));
    EXPECT_EQ(CommandsOf({8}), (Texts{"s{8,1,1}\r", "s{8,2,1}\r", "s{8,3,1}\r", "s{8,4,1}\r", "s{8,11,1}\r",
                                      "s{8,12,1}\r"}));
}

// A channel that answers nothing ends the poll there.
TEST_F(BoxSensors, TheLoggedDataPollStopsAtTheFirstChannelWithoutAReply)
{
    fBox->ScriptReply(SimulatedInterfaceBox::FormatReply({1, 0, 0}));
    fBox->ScriptReply(SimulatedInterfaceBox::FormatReply({1, 0, 0}));
    fBox->ScriptReply("");
    // Never used when the poll stops as it should; a poll that went on past channel 3 would take
    // it and wrongly report channel 4.
    fBox->ScriptReply(SimulatedInterfaceBox::FormatReply({1, 0, 0}));
    EXPECT_EQ(fSource->PollChannelsForStoredData(), (std::vector<int32_t>{1, 2}));
    EXPECT_EQ(CommandsOf({8}), (Texts{"s{8,1,1}\r", "s{8,2,1}\r", "s{8,3,1}\r"}));
    // The unused fourth reply would otherwise answer some later command, such as one sent while
    // the fixture is torn down.
    fBox->ClearScriptedReplies();
}

// --- Channel set-ups and stops ---------------------------------------------------------------

TEST_F(BoxSensors, TheResetStopAndChannelCommandsWithTheirWaits)
{
    struct Case
    {
        // The name shown when a case fails, the call, the full list of commands it may send, and
        // the least time it must take on the test clock.
        const char* what;
        std::function<void()> call;
        Texts sent;
        int64_t atLeastMs;
    };
    // Channel 4 is left alone unless the set-up is forced, so the unforced case expects no command
    // at all. Channel 6 appears as 12 in its command.
    const std::vector<Case> cases{
        {"reset", [this] { fSource->MBLResetInterface(); }, {"s{0}\r"}, 100},
        {"stop sampling", [this] { fSource->StopDeviceSampling(); }, {"s{6,0}\r"}, 100},
        {"stop measurements", [this] { EXPECT_TRUE(fSource->StopMeasurements()); }, {"s{6,0}\r"}, 100},
        {"the analog-output channel kept", [this] { fSource->MBLSetupChannel(4, false); }, {}, 0},
        {"the analog-output channel forced", [this] { fSource->MBLSetupChannel(4, true); }, {"s{1,4,0}\r"}, 5},
        {"a digital channel", [this] { fSource->MBLSetupChannel(6, false); }, {"s{1,12,0}\r"}, 5},
    };
    for (const Case& c : cases)
    {
        // Drops what came before, since each case compares the whole list, unfiltered.
        TakeCommands();
        const int64_t start = fBox->Milliseconds();
        c.call();
        EXPECT_EQ(TakeCommands(), c.sent) << c.what;
        EXPECT_GE(fBox->Milliseconds() - start, c.atLeastMs) << c.what;
    }
}

// The restore after a record read sets every sensor of the box up again.
TEST_F(BoxSensors, TheSetUpRestoreResetsAndSetsUpEverySensor)
{
    UseShippedDeviceFile();
    SetUpSensors();
    TakeCommands();
    fSource->RestoreChannelSetup();
    const Texts sent = CommandsOf({0, 1, 7});
    // The reset must come first and s{7} last; the three channel set-ups between them may come in
    // any order.
    ASSERT_EQ(sent.size(), 5u);
    EXPECT_EQ(sent[0], "s{0}\r");
    EXPECT_EQ(sent[4], "s{7}\r");
    // The comma after the channel number matters: without it the prefix for channel 1 would match
    // channel 11 too.
    for (const char* channel : {"s{1,1,", "s{1,2,", "s{1,11,"})
        EXPECT_EQ(std::count_if(sent.begin(), sent.end(), [channel](const std::string& text) {
                      return text.rfind(channel, 0) == 0;
                  }),
                  1)
            << channel;
}

// A box that never answers a reading: every reading failed, the mean is 0.
TEST_F(BoxSensors, ReadingsOfASilentBoxAreNoNumber)
{
    fBox->SetSilentCommand(9);
    double value = -1;
    fSource->ReadChannelInputValue(1, &value, 2);
    // With both readings lost there is nothing to average, and the -1 is replaced by NaN. The
    // second reading is still requested after the first has failed.
    EXPECT_TRUE(std::isnan(value));
    EXPECT_EQ(CommandsOf({9}), Texts(2, "s{9,1}\r"));
}

// While the box collects, the queries that would disturb the run send nothing.
TEST_F(BoxSensors, WhileCollectingTheChannelQueryIdentifyAndThePollSendNothing)
{
    fBox->SetChannel(1, 10, SimulatedSignal());
    // The channel does hold data, so an empty poll below can only come from the collecting state.
    fBox->SetChannelLogged(1, true);
    fSource->SetCollectHandler(new CollectingHandler(fSource));
    ASSERT_TRUE(fSource->IsCollecting());
    TakeCommands();
    int32_t id = -7;
    EXPECT_EQ(fSource->QueryChannelForID(1, &id), 0);
    EXPECT_EQ(id, -7);
    fSource->Identify();
    EXPECT_TRUE(fSource->PollChannelsForStoredData().empty());
    EXPECT_TRUE(TakeCommands().empty());
    // Takes the handler off again, so that the source no longer counts as collecting when the
    // fixture is torn down.
    fSource->SetCollectHandler(nullptr);
}
}
