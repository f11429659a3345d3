// The message boxes of the wireless unit's remote setup: each check that
// refuses says why in its order, the battery question, the rate notice, and
// control headers that leave no room for the new run's.
#include "tests/quistrel/QuistrelRemoteSetupSupport.h"
#include "tests/support/GtkTestSupport.h"

namespace quistrel_test
{
// channel two words.
TEST_F(QuistrelRemoteSetup, TheChecksRefuseWithTheirMessagesInOrder)
{
    // A row is one setup attempt: the sensor mask to connect, the samples to ask for, what the
    // unit already holds, and the box expected. The rows share one fixture, so the loop connects
    // before and destroys the source after each of them.
    struct Case
    {
        const char* what;
        uint8_t channels;
        uint32_t samples;
        std::function<void(SimulatedQuistrelUnit&)> stored;
        cppstring message;   // empty: the setup goes on
    };
    const auto none = [](SimulatedQuistrelUnit&) {};
    // The returned function copies count, points and mask, because it is called in the loop below,
    // after the call that made it has returned; references would dangle. The runs get distinct
    // IDs: runs(20, ...) stores 100 to 119.
    const auto runs = [](int count, uint32_t points, uint8_t mask) {
        return [=](SimulatedQuistrelUnit& unit) {
            for (int i = 0; i < count; ++i)
                unit.AddLoggedRun(uint32_t(100 + i), RunParameters(points, mask), 1);
        };
    };
    // Several rows stand on both sides of a limit. The force counts two points a sample: 61,376
    // samples are 122,752 points and fit, 61,377 are 122,754 and do not. The stored runs are the
    // smallest that reach their block count: one point fewer than 243,713 gives 491,519 bytes,
    // which round down to 127 blocks instead of 128.
    const Case cases[] = {
        {"122,752 samples of one sensor fit", 0x20, 122752, none, L""},
        {"122,753 do not", 0x20, 122753, none, TooManyPoints(122753, 122752)},
        {"the force alone 61,376", 0x80, 61376, none, L""},
        {"the force alone 61,377", 0x80, 61377, none, TooManyPoints(122754, 122752)},
        // 2 x 243,713 + 4,095 bytes round down to 128 blocks of 3,840.
        {"128 blocks stored", 0x20, 1, runs(1, 243713, 0x08), TooManyPoints(1, 0)},
        // 127 blocks: 3,840 free, 3,584 after the run header.
        {"127 blocks stored, 1,792 fit", 0x20, 1792, runs(1, 241793, 0x08), L""},
        {"127 blocks stored, 1,793 do not", 0x20, 1793, runs(1, 241793, 0x08), TooManyPoints(1793, 1792)},
        {"19 runs", 0x20, 10, runs(19, 1, 0x20), L""},
        {"20 runs", 0x20, 10, runs(20, 1, 0x20),
         Filled(L"IDSX_TOO_MANY_QUISTREL_REMOTERUNS", {{L"IDSX_TOO_MANY_QUISTREL_REMOTERUNS_MAX_SUB", L"20"}})},
        {"20 runs are told before too many points", 0x20, 122753, runs(20, 1, 0x20),
         Filled(L"IDSX_TOO_MANY_QUISTREL_REMOTERUNS", {{L"IDSX_TOO_MANY_QUISTREL_REMOTERUNS_MAX_SUB", L"20"}})},
        {"the run list cannot be read", 0x20, 10, [](SimulatedQuistrelUnit& unit) { unit.RefuseNext(48, 1); },
         S(L"IDSX_ERROR_ENUMERATING_RUNS")},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        fUnit.ClearLoggedRuns();
        ASSERT_NE(ConnectWith(c.channels), nullptr);
        Settings settings;
        settings.deltaT = 0.01;
        settings.samples = c.samples;
        Choose(settings);
        // The requested count has to reach the source unchanged; with a clamped value the message
        // would speak of other numbers than the row does.
        ASSERT_EQ(fSource->GetNumSamplesToCollect(), c.samples);
        // The unit is filled after connecting and right before the command, so the refusal armed
        // by the last row is still unspent when the setup asks for the run list.
        c.stored(fUnit);
        // Drops what connecting sent, so that the commands looked at below come from this setup.
        fUnit.ClearCommands();

        const std::vector<GShownDialog> shown = RunSetupCommand();
        const std::vector<cppstring> boxes = TextsOf(shown, L"MessageBox");
        if (c.message.empty())
        {
            EXPECT_TRUE(boxes.empty());
            EXPECT_EQ(TextsOf(shown, L"GQuistrelRemoteSetupDlg").size(), 1u);
            ASSERT_EQ(SetupBlocks().size(), 1u);
            // The sample count stands at byte 10 of the setup block, four bytes with the lowest
            // first.
            EXPECT_EQ(LE32(SetupBlocks()[0], 10), c.samples);
            EXPECT_FALSE(fSource->IsConnected()) << "the unit logs on its own";
        }
        else
        {
            // One box is expected even for the row that breaks two limits at once, 20 runs and
            // 122,753 samples: the first check that refuses ends the command.
            EXPECT_EQ(boxes, std::vector<cppstring>{c.message});
            EXPECT_TRUE(TextsOf(shown, L"GQuistrelRemoteSetupDlg").empty());
            EXPECT_TRUE(SetupBlocks().empty());
            EXPECT_TRUE(fSource->IsConnected());
        }
        // The next row connects anew, so this source goes first, and its pending messages are
        // delivered now instead of in the middle of that row.
        fCoordinator->DestroyMBLSource(fSource->GetID(), false);
        DeliverAllPendingMessages();
    }
}

// wrapped: two channel words of 2,147,483,648 samples are 2^32 points, not 0.
TEST_F(QuistrelRemoteSetup, PointCountsBeyondThirtyTwoBitsAreRefused)
{
    ASSERT_NE(ConnectWith(0x80), nullptr);
    Settings settings;
    settings.deltaT = 0.001;
    settings.samples = 2147483648u;
    Choose(settings);
    ASSERT_EQ(fSource->GetNumSamplesToCollect(), 2147483648u);
    const std::vector<GShownDialog> shown = RunSetupCommand();
    // In 32 bits the product would be 0, below the limit of 122,752, and the setup would go on
    // without a box. The message has to print the full count as well.
    EXPECT_EQ(TextsOf(shown, L"MessageBox"), std::vector<cppstring>{TooManyPoints(4294967296ull, 122752)});
    EXPECT_TRUE(SetupBlocks().empty());
}

// battery question, and the rate notice that lets the setup go on.
TEST_F(QuistrelRemoteSetup, TheOtherChecksAndTheBatteryQuestion)
{
    // Boxes and questions are listed apart because a message box only informs, while the answer to
    // the battery question decides whether the setup goes on.
    struct Case
    {
        const char* what;
        uint8_t channels;
        uint8_t firmwareMinor;
        bool dropSensors;
        Settings settings;
        uint8_t status;
        // GTK response codes, given to the dialogs in turn: -8 is Yes and -9 is No.
        std::vector<int> answers;
        std::vector<cppstring> boxes;
        std::vector<cppstring> questions;
        bool setUp;
    };
    Settings plain;
    Settings events = plain;
    events.mode = kCollectModeEventsWithEntry;
    Settings altimeter = plain;
    altimeter.trigger = true;
    altimeter.triggerChannel = 3;
    altimeter.triggerValue = 10.0;
    Settings tooFast = plain;
    tooFast.deltaT = 0.001;
    const cppstring battery = S(L"IDSX_BAD_BATTERY_IN_REMOTE_SETUP");
    const cppstring fast =
        Filled(L"IDSX_QUISTREL_COLLECTION_TOO_FAST", {{L"IDSX_QUISTREL_COLLECTION_TOO_FAST_SUB", L"500"}});
    // The two altimeter rows differ only in the firmware's minor number: 0x07 is refused, 0x08 is
    // set up. The last row expects a box and a setup together, since the rate notice does not end
    // the command.
    const Case cases[] = {
        {"no sensor", 0x20, 0x08, true, plain, 0, {}, {S(L"IDSX_NO_REMOTE_SENSORS_CONNECTED")}, {}, false},
        {"events with entry", 0x20, 0x08, false, events, 0, {}, {S(L"IDSX_COLLECT_NOT_TIME_BASED")}, {}, false},
        {"altimeter trigger on 1.07", 0x28, 0x07, false, altimeter, 0, {}, {S(L"IDSX_CANT_REMOTE_TRIGGER_ALTIMETER")},
         {}, false},
        {"altimeter trigger on 1.08", 0x28, 0x08, false, altimeter, 0, {}, {}, {}, true},
        {"battery low, answered No", 0x20, 0x08, false, plain, 0x04, {-9}, {}, {battery}, false},
        {"battery missing, answered Yes", 0x20, 0x08, false, plain, 0x0C, {-8}, {}, {battery}, true},
        {"four sensors at 1 ms: told, then set up at 2 ms", 0xF0, 0x08, false, tooFast, 0, {}, {fast}, {}, true},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        fUnit.SetFirmwareVersion(0x01, c.firmwareMinor);
        // The flags are cleared for connecting and choosing the settings, and the row's own status
        // is set afterwards. The battery question therefore belongs to the setup command.
        fUnit.SetStatusFlags(0);
        ASSERT_NE(ConnectWith(c.channels), nullptr);
        Choose(c.settings);
        // The sensors go after the settings are chosen, so the source is still connected and
        // configured when the check finds no sensor.
        if (c.dropSensors)
            for (int32_t channel = 3; channel <= 7; ++channel)
                fCoordinator->DeleteSensorInChannel(fSource->GetID(), channel);
        fUnit.SetStatusFlags(c.status);
        fUnit.ClearCommands();

        const std::vector<GShownDialog> shown = RunSetupCommand(c.answers);
        EXPECT_EQ(TextsOf(shown, L"MessageBox"), c.boxes);
        EXPECT_EQ(TextsOf(shown, L"YesNo"), c.questions);
        EXPECT_EQ(TextsOf(shown, L"GQuistrelRemoteSetupDlg").size(), c.setUp ? 1u : 0u);
        EXPECT_EQ(SetupBlocks().size(), c.setUp ? 1u : 0u);
        // A failed EXPECT does not stop the test, so the list is checked again before its first
        // element is read. The row asks for 1 ms; byte 22 must hold 2, the milliseconds between
        // samples at the 500 per second of the notice.
        if (c.setUp && !SetupBlocks().empty() && c.settings.deltaT < 0.002)
        {
            EXPECT_EQ(LE32(SetupBlocks()[0], 22), 2u) << "the nearest legal period";
        }
        fCoordinator->DestroyMBLSource(fSource->GetID(), false);
        DeliverAllPendingMessages();
    }
}

// block's 24,575 bytes are told, nothing is written and 46 is not sent.
TEST_F(QuistrelRemoteSetup, AHeaderThatDoesNotFitIsToldAndNothingIsSent)
{
    ASSERT_NE(ConnectWith(0x20), nullptr);
    Choose(Settings());
    // One stored header whose text nearly fills the block.
    RemoteControlHeader big;
    big.headerID = 7;
    big.columns.push_back(RemoteColumnInfo());
    // The text around an empty name is measured, not assumed. The name then fills the rest, so the
    // whole text has 12,285 - 10 = 12,275 characters whatever the layout itself takes.
    std::wostringstream empty;
    GMBLQuistrelSource::WriteHeadersText(empty, {big});
    // 12,285 characters fill the block; ten are left.
    big.columns[0].name = cppstring(12285 - 10 - empty.str().size(), L'x');
    ASSERT_TRUE(fSource->WriteRemoteControlHeaders({big}, nullptr));
    const std::vector<uint8_t> before = fUnit.GetMemory(0xFF, 0, GMBLQuistrelSource::kControlHeaderBlockSize);
    // Storing the big header sent writes of its own. They are cleared here, or the check for
    // command 33 below would find them.
    fUnit.ClearCommands();

    const std::vector<GShownDialog> shown = RunSetupCommand();
    const std::vector<cppstring> boxes = TextsOf(shown, L"MessageBox");
    ASSERT_EQ(boxes.size(), 2u);
    const cppstring message = S(L"IDSX_QUISTREL_CANT_WRITE_REMOTE_HEADER");
    const cppstring needed = S(L"IDSX_QUISTREL_CANT_WRITE_REMOTE_HEADER_NEEDED_SUB");
    // The number of bytes needed is not worked out here, so the message is compared up to the
    // place where it goes. The limit is looked for separately, and the placeholder itself must
    // have been replaced.
    const cppstring prefix = message.substr(0, message.find(needed));
    EXPECT_EQ(boxes[0].substr(0, prefix.size()), prefix);
    EXPECT_NE(boxes[0].find(L"24575"), cppstring::npos);
    EXPECT_EQ(boxes[0].find(needed), cppstring::npos);
    EXPECT_EQ(boxes[1], S(L"IDSX_REMOTE_SETUP_ERROR"));
    EXPECT_TRUE(SetupBlocks().empty());
    EXPECT_TRUE(CommandsOf(33).empty()) << "nothing written";
    EXPECT_EQ(fUnit.GetMemory(0xFF, 0, GMBLQuistrelSource::kControlHeaderBlockSize), before);
    EXPECT_TRUE(fSource->IsConnected());
}

// A unit that refuses command 46 keeps the header written before it; the
// coordinator tells the error and the unit stays connected; the next setup
// appends the next ID.
TEST_F(QuistrelRemoteSetup, ARefusedSetupIsToldAndKeepsItsHeader)
{
    ASSERT_NE(ConnectWith(0x20), nullptr);
    Choose(Settings());
    // A single refusal is armed, so the first setup fails and the second one below gets through.
    fUnit.RefuseNext(46, 1);
    std::vector<GShownDialog> shown = RunSetupCommand();
    EXPECT_EQ(TextsOf(shown, L"MessageBox"), std::vector<cppstring>{S(L"IDSX_REMOTE_SETUP_ERROR")});
    EXPECT_TRUE(fSource->IsConnected());
    ASSERT_EQ(StoredHeaders().size(), 2u);
    EXPECT_EQ(StoredHeaders()[1].headerID, 1);

    fUnit.ClearCommands();
    shown = RunSetupCommand();
    EXPECT_TRUE(TextsOf(shown, L"MessageBox").empty());
    EXPECT_FALSE(fSource->IsConnected());
    ASSERT_EQ(SetupBlocks().size(), 1u);
    // Byte 26 names the header the run belongs to. It must be the one just appended, 2, and not
    // the 1 left by the refused attempt.
    EXPECT_EQ(LE32(SetupBlocks()[0], 26), 2u);
    ASSERT_EQ(StoredHeaders().size(), 3u);
    EXPECT_EQ(StoredHeaders()[2].headerID, 2);
}

// A header write the unit refuses is no setup: command 46 is not sent (the
// run would name a header the unit does not keep) and the coordinator tells
// the error once.
TEST_F(QuistrelRemoteSetup, AHeaderTheUnitDoesNotTakeEndsTheSetup)
{
    ASSERT_NE(ConnectWith(0x20), nullptr);
    Choose(Settings());
    fUnit.RefuseNext(33, 1);
    const std::vector<GShownDialog> shown = RunSetupCommand();
    EXPECT_EQ(TextsOf(shown, L"MessageBox"), std::vector<cppstring>{S(L"IDSX_REMOTE_SETUP_ERROR")});
    // Shows that the write was tried; without it, the missing setup block could also come from an
    // earlier check that refused.
    EXPECT_FALSE(CommandsOf(33).empty());
    EXPECT_TRUE(SetupBlocks().empty());
    EXPECT_TRUE(fSource->IsConnected());
}
}   // namespace quistrel_test
