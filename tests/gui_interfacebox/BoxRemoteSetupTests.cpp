// The box source's logging on its own, its message boxes over the main
// window: the checks of a planned run, the set-up commands, detecting,
// protecting and clearing logged data, and the texts of the remote set-up
// dialog, over the simulated box.
#include <gtest/gtest.h>

#include <algorithm>
#include <limits>
#include <string>
#include <vector>

#include "core/foundation/GTextUtils.h"
#include "core/interfacebox/GTessoraCommon.h"
#include "tests/interfacebox/BoxRemoteSupport.h"

namespace box_remote_setup
{
// Adds nothing to BoxRemoteTest: the tests drive its fSource, read what reached the simulated box
// through fBox and TakeCommands, and read the dialogs from fShown.
class BoxRemoteSetup : public BoxRemoteTest
{
};

// Cuts the text at each newline and keeps only the pieces that end in one: "a\nb\nc" gives {a, b},
// and an empty text gives no lines. Text after the last newline is dropped, so a line the tests
// index must be terminated.
std::vector<cppstring> Lines(const cppstring& text)
{
    std::vector<cppstring> lines;
    size_t start = 0;
    for (size_t end = text.find(L'\n'); end != cppstring::npos; end = text.find(L'\n', start))
    {
        lines.push_back(text.substr(start, end - start));
        start = end + 1;
    }
    return lines;
}

// The cases run on one fixture, so each one first replaces the sensors, the settings and the
// messages of the case before it.
TEST_F(BoxRemoteSetup, ThePlannedRunIsCheckedAgainstTheModeThePeriodAndTheMemory)
{
    struct Case
    {
        const char* what;
        int sensors;
        int32_t mode;
        bool eventTime;
        double length;
        double period;
        bool accepted;
        // Empty means that no message may be shown; otherwise every part must occur in the text.
        std::vector<cppstring> inMessage;   // of the one message shown
    };
    // The points counted are sensors × length / period: 2 × 100 / 0.01 = 20000, above the limit of
    // 12287. The pair 12287 and 12288 fixes the limit as inclusive. The too-fast case would also
    // overflow the memory, yet only the message about the speed is expected.
    const Case cases[] = {
        {"two sensors, 1000 points each", 2, kCollectModeTimeBased, false, 10, 0.01, true, {}},
        {"two sensors, 20000 points", 2, kCollectModeTimeBased, false, 100, 0.01, false, {L"20000", L"12287"}},
        {"12287 points exactly", 1, kCollectModeTimeBased, false, 12287, 1, true, {}},
        {"12288 points", 1, kCollectModeTimeBased, false, 12288, 1, false, {L"12288", L"12287"}},
        {"too fast", 1, kCollectModeTimeBased, false, 1e9, 0.00005, false,
         {Text(L"IDSX_TESSORA_REMOTE_TOO_FAST")}},
        {"events with entry", 1, kCollectModeEventsWithEntry, false, 10, 1, false,
         {Text(L"IDSX_COLLECT_NOT_TIME_BASED_OR_SELECTED_EVENTS")}},
        {"selected events with event time", 1, kCollectModeSelectedEvents, true, 10, 1, false,
         {Text(L"IDSX_COLLECT_NOT_TIME_BASED_OR_SELECTED_EVENTS")}},
        {"selected events", 1, kCollectModeSelectedEvents, false, 10, 1, true, {}},
        {"no sensor", 0, kCollectModeTimeBased, false, 10, 1, false, {Text(L"IDSX_NO_REMOTE_SENSORS_CONNECTED")}},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        // Sensors left from the previous case would be counted in this one's points, and would
        // hide the case without a sensor.
        Coordinator()->DeleteAllSensors();
        const wchar_t* names[] = {L"TMP", L"V10"};
        // Channels count from 1: s = 0 puts TMP on channel 1, s = 1 puts V10 on channel 2. A case
        // can ask for two sensors at most, the length of names.
        for (int s = 0; s < c.sensors; ++s)
            Attach(names[s], s + 1);
        TimeBased(c.length, c.period);
        // Written after TimeBased, so that the case's own mode is the one checked.
        Settings().UserCollectMode = c.mode;
        Settings().SelectedEventTime = c.eventTime;
        fShown.clear();
        EXPECT_EQ(fSource->IsRemoteSetupOK(), c.accepted);
        if (c.inMessage.empty())
        {
            EXPECT_TRUE(fShown.empty()) << ConvertWideToUTF8(fShown.empty() ? cppstring() : fShown[0].text);
            continue;
        }
        // An ASSERT, because the lines below read fShown[0]; a failure here ends the remaining
        // cases too.
        ASSERT_EQ(fShown.size(), 1u);
        EXPECT_EQ(fShown[0].kind, L"MessageBox");
        for (const cppstring& part : c.inMessage)
            EXPECT_TRUE(Has(fShown[0].text, part)) << ConvertWideToUTF8(fShown[0].text);
    }
}

// Both notices are shown by one check that still returns true, the warm-up before the trigger. Two
// sensors tie at 5 s, and the notice names only the one attached first.
TEST_F(BoxRemoteSetup, NoticesOfTheTriggerAndTheWarmUpLetTheCheckGoOn)
{
    GMBLSensor* cold = Attach(L"TMP", 1);
    GMBLSensor* first = Attach(L"V10", 2);
    GMBLSensor* second = Attach(L"TMP", 3);
    cold->sensorRecord.WarmUpTime = 0;
    first->sensorRecord.WarmUpTime = 5;
    first->sensorRecord.LocalName = L"First Warm";
    second->sensorRecord.WarmUpTime = 5;
    second->sensorRecord.LocalName = L"Second Warm";
    TimeBased(10, 0.1);
    Settings().TriggerEnabled = true;
    EXPECT_TRUE(fSource->IsRemoteSetupOK());
    ASSERT_EQ(fShown.size(), 2u);
    EXPECT_TRUE(Has(fShown[0].text, L"First Warm")) << ConvertWideToUTF8(fShown[0].text);
    EXPECT_FALSE(Has(fShown[0].text, L"Second Warm"));
    EXPECT_TRUE(Has(fShown[0].text, L"5"));
    EXPECT_EQ(fShown[1].text, Text(L"IDSX_CANT_DO_REMOTE_TRIGGER"));

    // The set-up waits for the longest warm-up.
    Settings().TriggerEnabled = false;
    // Drops what has been sent so far, so that the list taken below holds the set-up's commands
    // alone.
    TakeCommands();
    ASSERT_TRUE(fSource->DoRemoteSetup());
    const std::vector<std::string> commands = TakeCommands();
    EXPECT_GE(IndexOf(commands, "s{102,5}\r"), 0);
}

// A low battery asks; No ends the check.
TEST_F(BoxRemoteSetup, ALowBatteryAsksBeforeTheSetUp)
{
    Attach(L"TMP", 1);
    TimeBased(10, 0.1);
    // Status value 2 is the battery's; 1.0 counts as low but still lets the person decide.
    fBox->SetStatusValue(2, 1.0);
    // fYes is the answer given to the question: the same low battery fails the check with No and
    // passes it with Yes.
    fYes = false;
    EXPECT_FALSE(fSource->IsRemoteSetupOK());
    ASSERT_EQ(fShown.size(), 1u);
    EXPECT_EQ(fShown[0].kind, L"YesNo");
    fYes = true;
    EXPECT_TRUE(fSource->IsRemoteSetupOK());
}

// Two sensors, a 30 s run at 0.01 s whose record asks for 6144 samples:
// the start command carries the whole points a sensor, 6143, as the dialog
// shows them; the commands come in order and the box starts logging.
TEST_F(BoxRemoteSetup, TheSetUpArchivesTheColumnsSetsUpEachSensorAndStartsTheRun)
{
    Attach(L"TMP", 1);
    Attach(L"V10", 2);
    TimeBased(30, 0.01);
    // Two sensors share 12287 points, 6143.5 each, which is cut to 6143. Asking for 6144, one more
    // than fits, shows that the start command carries the cut number and not the record's.
    Settings().NumSamples = 6144;
    TakeCommands();
    ASSERT_TRUE(fSource->DoRemoteSetup());
    const std::vector<std::string> commands = TakeCommands();
    ASSERT_FALSE(commands.empty());
    // The second field is the period and the third the points for each sensor; the last is 1 for a
    // time-based run and 6 for selected events.
    EXPECT_EQ(commands.back(), "s{3,0.01,6143,1}\r");
    // IndexOf gives -1 for a command that was not sent. With reset checked to be at least 0, the
    // chain of comparisons below also proves that power and finish were sent.
    const int reset = IndexOf(commands, "s{0}\r");
    const int power = IndexOf(commands, "s{102,-1}\r");
    const int finish = IndexOf(commands, MakeDataListFinishCommand(1));
    const int warm = IndexOf(commands, "s{102,0}\r");
    EXPECT_GE(reset, 0);
    EXPECT_GT(power, reset);
    EXPECT_GT(finish, power) << "the archive before the sensors";
    // Counts the channel set-ups between the end of the archive and the warm-up command. The comma
    // in the prefix keeps s{102,...} out of the count. If the warm-up command were missing, the
    // loop would not run and the count of 2 would fail.
    int channelSetups = 0;
    for (int i = finish + 1; i < warm; ++i)
        channelSetups += commands[size_t(i)].rfind("s{1,", 0) == 0;
    EXPECT_EQ(channelSetups, 2);
    // Second from the end: nothing may come between the warm-up and the start.
    EXPECT_EQ(warm, int(commands.size()) - 2);
    EXPECT_EQ(fBox->GetStatusValue(13), 0.0);
    const SimulatedInterfaceBox::LoggedRun run = fBox->GetLoggedRun();
    EXPECT_TRUE(run.logging);
    EXPECT_EQ(run.points, 6143);
    EXPECT_EQ(run.channels, (std::vector<int>{1, 2}));
    ASSERT_EQ(fBox->DataLists().size(), 1u);
}

TEST_F(BoxRemoteSetup, SelectedEventsStartAnEventsRunAndARefusedCommandEndsTheSetUp)
{
    Attach(L"TMP", 1);
    TimeBased(10, 1);
    Settings().UserCollectMode = kCollectModeSelectedEvents;
    TakeCommands();
    ASSERT_TRUE(fSource->DoRemoteSetup());
    EXPECT_EQ(TakeCommands().back(), "s{3,1,99,6}\r");

    Settings().UserCollectMode = kCollectModeTimeBased;
    // Refuses the channel set-up, which comes before the start, so the set-up has to stop partway.
    fBox->RefuseCommands("s{1,");
    EXPECT_FALSE(fSource->DoRemoteSetup());
    for (const std::string& command : TakeCommands())
        EXPECT_NE(command.rfind("s{3,", 0), 0u) << "no start after a refusal: " << command;

    // Lifts the refusal, so that the next failure comes from the missing sensor and not from a
    // refused command.
    fBox->RefuseCommands("", 0);
    Coordinator()->DeleteAllSensors();
    EXPECT_FALSE(fSource->DoRemoteSetup()) << "no remote sensor";
}

// Status value 13: bits 0x20 and 0x04 both mark logged data; a box still
// logging (3) is stopped, 200 ms given, and asked again.
TEST_F(BoxRemoteSetup, LoggedDataIsDetectedFromTheStatus)
{
    // Both bits are needed together: 36 is 0x20 + 0x04 and means data, while 32 or 4 alone does
    // not.
    for (const auto& state : std::vector<std::pair<double, bool>>{{36, true}, {32, false}, {4, false}})
    {
        SCOPED_TRACE(state.first);
        fBox->SetStatusValue(13, state.first);
        // The check works from the last status fetched, so the new value has to be read from the
        // box first.
        ASSERT_TRUE(fSource->GetStatus());
        // Marks the question as not yet answered, so that the check decides again for this state.
        fSource->remoteDataChecked = false;
        fSource->CheckRemoteDataAvailable();
        EXPECT_TRUE(fSource->remoteDataChecked);
        EXPECT_EQ(fSource->remoteDataAvailable, state.second);
    }
    // Takes the last case's 4 away before a real run sets the state.
    fBox->SetStatusValue(13, 0);

    Attach(L"TMP", 1);
    TimeBased(100, 1);
    ASSERT_TRUE(fSource->DoRemoteSetup());
    // Half a second past the fifth point keeps the count off a boundary: points at 0, 1, 2, 3, 4
    // and 5 s make the 6 expected in status value 15.
    Advance(5500);
    ASSERT_TRUE(fSource->GetStatus());
    EXPECT_EQ(fSource->GetLastStatusValue(13), 3.0);
    TakeCommands();
    fSource->remoteDataChecked = false;
    fSource->CheckRemoteDataAvailable();
    EXPECT_TRUE(fSource->remoteDataAvailable);
    const std::vector<SimulatedInterfaceBox::LoggedCommand> log = fBox->Log();
    ASSERT_GE(log.size(), 2u);
    // The stop comes first, and the next command follows no sooner than 200 ms later. The values
    // 36 and 6 below can only come from a status fetched after the stop, since the one before it
    // said 3.
    EXPECT_EQ(log[0].text, "s{6,0}\r");
    EXPECT_GE(log[1].milliseconds - log[0].milliseconds, 200);
    EXPECT_EQ(fSource->GetLastStatusValue(13), 36.0);
    EXPECT_EQ(fSource->GetLastStatusValue(15), 6.0) << "points 0 to 5 s";

    // A status without 17 values: no data, and the answer is not kept.
    fSource->SetLastStatusValues({1, 2, 3});
    fSource->remoteDataChecked = false;
    fSource->CheckRemoteDataAvailable();
    EXPECT_FALSE(fSource->remoteDataAvailable);
    // Left unchecked, so a later call can decide again once a full status has arrived.
    EXPECT_FALSE(fSource->remoteDataChecked);
}

TEST_F(BoxRemoteSetup, TheDialogTextsFollowTheStatusAndTheSettings)
{
    fBox->SetStatusValue(2, 1);
    ASSERT_TRUE(fSource->GetStatus());
    EXPECT_TRUE(Has(fSource->GetBatteryStatusText(), Text(L"IDSX_BATTERY_LOW")));
    // With no status values at all the text reports the worst battery state, not an unknown one.
    fSource->SetLastStatusValues({});
    EXPECT_TRUE(Has(fSource->GetBatteryStatusText(), Text(L"IDSX_BATTERY_REALLY_LOW")));

    EXPECT_TRUE(fSource->GetSensorCurrentRequirementsText().empty()) << "no sensors";
    EXPECT_TRUE(fSource->GetWarmupTimeText().empty());
    Attach(L"TMP", 1);
    Attach(L"V10", 2);
    GMBLSensor* third = Attach(L"TMP", 3);
    TimeBased(100, 0.1);
    // More than fits: three sensors share 12287 points, 4095.67 each, cut to 4095. The third line
    // shows that share and the fourth the whole memory.
    Settings().NumSamples = 5000;
    const std::vector<cppstring> lines = Lines(fSource->GetDescriptionForRemoteSettings());
    // Guards the indexes up to 3 used below.
    ASSERT_GE(lines.size(), 4u);
    EXPECT_TRUE(Has(lines[2], L"4095")) << ConvertWideToUTF8(lines[2]);
    EXPECT_TRUE(Has(lines[3], L"12287")) << ConvertWideToUTF8(lines[3]);
    EXPECT_TRUE(Has(lines[0], L"10")) << ConvertWideToUTF8(lines[0]);

    // The mean current of the sensors whose current is known.
    for (GMBLSensor* sensor : Coordinator()->GetSensorPtrVector(GMBLBrain::kSensorsRemote, fSource->GetID()))
        sensor->sensorRecord.AvgCurrent = std::numeric_limits<double>::quiet_NaN();
    EXPECT_TRUE(fSource->GetSensorCurrentRequirementsText().empty()) << "no current known";
    // One known value among three sensors: the mean is 2.5 / 1 = 2.5. Counting the unknown ones as
    // zero would give about 0.83.
    third->sensorRecord.AvgCurrent = 2.5;
    EXPECT_TRUE(Has(fSource->GetSensorCurrentRequirementsText(), L"2.5"))
        << ConvertWideToUTF8(fSource->GetSensorCurrentRequirementsText());
    third->sensorRecord.UserRemoteSupported = false;
    const cppstring sensors = fSource->GetRemoteUnsupportedSensorsText();
    // All three sensors are listed, not just the unsupported one.
    EXPECT_EQ(std::count(sensors.begin(), sensors.end(), L'\n'), 3) << "a line a sensor";
    EXPECT_TRUE(Has(sensors, Text(L"IDSX_REMOTE_UNSUPPORTED")));

    Settings().UserCollectMode = kCollectModeEventsWithEntry;
    EXPECT_EQ(fSource->GetDescriptionForRemoteSettings(), Text(L"IDSX_NO_REMOTE_DESCRIPTION"));
    EXPECT_TRUE(Has(fSource->GetRemoteSetupInstructions(), Text(L"IDSX_TESSORA_REMOTE_SETUP_INSTRUCTIONS4")));
}

// Clearing drops the run and deletes the archive, guard first; protecting
// keeps the run.
TEST_F(BoxRemoteSetup, ClearingDeletesTheArchiveAndProtectingKeepsTheRun)
{
    fBox->SetChannel(1, 1, SimulatedSignal());
    fBox->SetLoggedRun({{1, {1, 2, 3}}}, 0, 1.0);
    // Stores an archive, 0 meaning success; without it the clear would have nothing to delete.
    ASSERT_EQ(fSource->ArchiveRemoteColumnInformation({RemoteColumnInfo()}), 0);
    ASSERT_TRUE(fSource->GetStatus());
    fSource->remoteDataChecked = false;

    ASSERT_TRUE(fSource->IsRemoteDataAvailable());
    fSource->ProtectRemoteData();
    EXPECT_TRUE(fBox->HasLoggedRun());
    EXPECT_TRUE(fBox->GetLoggedRun().isProtected);

    TakeCommands();
    fSource->ClearRemoteData();
    const std::vector<std::string> commands = TakeCommands();
    const int clear = IndexOf(commands, kTessoraClearRemoteDataCommand);
    const int guard = IndexOf(commands, MakeDataListDeleteGuardCommand());
    const int remove = IndexOf(commands, MakeDataListDeleteCommand(1));
    EXPECT_GE(clear, 0);
    EXPECT_GT(guard, clear);
    // The guard must come directly before the delete, with no command in between.
    EXPECT_EQ(remove, guard + 1);
    EXPECT_FALSE(fBox->HasLoggedRun());
    EXPECT_TRUE(fBox->DataLists().empty());
    // The answer was true before the clear, so this also shows that the clear does not leave the
    // old answer standing.
    EXPECT_FALSE(fSource->IsRemoteDataAvailable()) << "asked afresh after the clear";
    EXPECT_EQ(IndexOf(commands, "s{0}\r"), -1) << "no channel set-up restored after a clear that worked";
}

// The person's path: the coordinator's remote set-up checks, shows the
// box's dialog (OK), sets the box up and waits for it to be disconnected.
TEST_F(BoxRemoteSetup, TheCoordinatorsRemoteSetUpShowsTheDialogAndSetsTheBoxUp)
{
    Attach(L"TMP", 1);
    TimeBased(60, 1);
    Coordinator()->RunRemoteSetup(fSource->GetID());
    ASSERT_GE(fShown.size(), 2u);
    EXPECT_EQ(fShown[0].kind, L"GTessoraRemoteSetupDlg");
    EXPECT_EQ(fShown[0].title, L"Tessora Remote Setup");
    EXPECT_TRUE(Has(fShown[0].text, Text(L"IDSX_TESSORA_REMOTE_SETUP_INSTRUCTIONS1")));
    // The prompt to disconnect comes after the set-up dialog, and by then the box is logging.
    EXPECT_EQ(fShown[1].kind, L"GWaitForDisconnectDlg");
    EXPECT_TRUE(fBox->GetLoggedRun().logging);

    // Cancel in the dialog sets nothing up.
    fBox->SetMemory({});
    fShown.clear();
    fAnswer = -6;
    Coordinator()->RunRemoteSetup(fSource->GetID());
    EXPECT_FALSE(fBox->HasLoggedRun());
}
}   // namespace box_remote_setup
