// The wireless unit's remote logging setup over the simulated unit connected
// by the coordinator: the control header and the block command 46 brings the
// unit, and the texts and the stop-button box of the setup dialog.
#include "tests/quistrel/QuistrelRemoteSetupSupport.h"

namespace quistrel_test
{
// The checks in their order, each refusal told in one message box with no

// setup dialog and no command 46; a passing setup shows the dialog and sends

// the block.  Memory: one run may use at most 245,760 bytes less the unit's

// 256-byte run header, two bytes a sample and channel word, the force

// Counts of the unit's runs and of the samples beyond 32 bits are not

// No sensor, an events mode, an altimeter trigger on firmware 1.07 and the

// The block the unit takes: every byte, for the plain and the triggered

// cases.  The altimeter's level is relative to its zero; the direction code

// says whether the raw code rises (2) or falls (3) through the level.
TEST_F(QuistrelRemoteSetup, TheUnitGetsTheWholeBlock)
{
    struct Case
    {
        const char* what;
        uint8_t channels;
        Settings settings;
        bool decreasingCalibration;
        std::vector<uint8_t> block;   // but bytes 26 to 29, the header ID
    };
    Settings at50ms;
    at50ms.deltaT = 0.05;
    at50ms.samples = 101;
    Settings at1s = at50ms;
    at1s.deltaT = 1.0;
    at1s.samples = 11;
    // Acceleration X at 5 V for 122.6 m/s² (K0 -122.6, K1 49.05): 0 m/s² is
    // 2.4995 V, code 32,761; a decreasing calibration puts it there too.
    Settings rising = at50ms;
    rising.trigger = true;
    rising.triggerChannel = 5;
    rising.triggerValue = 0.0;
    rising.preTrigger = 4;
    Settings falling = rising;
    falling.triggerType = 1;
    // The altimeter (K0 -500, K1 1000): 10 m is 0.51 V, code 6,685; 0 m is
    // 0.5 V, code 6,554; the level sent is 131.
    Settings altimeter = at50ms;
    altimeter.trigger = true;
    altimeter.triggerChannel = 3;
    altimeter.triggerValue = 10.0;
    const std::vector<uint8_t> head = {0xFF, 0xFF, 0xFF, 0xFF};
    const auto block = [&](uint8_t flags, uint8_t direction, uint8_t channel, uint8_t bits, uint16_t level,
                           uint32_t samples, uint32_t pre, uint8_t mask, uint32_t ticks) {
        std::vector<uint8_t> b(30, 0);
        std::copy(head.begin(), head.end(), b.begin());
        b[4] = flags;
        b[5] = direction;
        b[6] = channel;
        b[7] = bits;
        b[8] = uint8_t(level);
        b[9] = uint8_t(level >> 8);
        for (size_t i = 0; i < 4; ++i)
        {
            b[10 + i] = uint8_t(samples >> (8 * i));
            b[14 + i] = uint8_t(pre >> (8 * i));
            b[22 + i] = uint8_t(ticks >> (8 * i));
        }
        b[18] = mask;
        return b;
    };
    const Case cases[] = {
        {"0.05 s is 50 ticks", 0x20, at50ms, false, block(1, 0, 0, 0, 0, 101, 0, 0x20, 50)},
        {"1 s is 1000 ticks", 0xA0, at1s, false, block(1, 0, 0, 0, 0, 11, 0, 0x26, 1000)},
        {"increasing trigger, increasing calibration", 0x20, rising, false,
         block(3, 2, 5, 0, 0x7FF9, 101, 4, 0x20, 50)},
        {"increasing trigger, decreasing calibration", 0x20, rising, true,
         block(3, 3, 5, 0, 0x7FF9, 101, 4, 0x20, 50)},
        {"decreasing trigger, increasing calibration", 0x20, falling, false,
         block(3, 3, 5, 0, 0x7FF9, 101, 4, 0x20, 50)},
        {"altimeter trigger on 1.08", 0x28, altimeter, false, block(3, 2, 3, 0x02, 131, 101, 0, 0x28, 50)},
    };
    fUnit.SetFirmwareVersion(0x01, 0x08);
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        ASSERT_NE(ConnectWith(c.channels), nullptr);
        if (c.decreasingCalibration)
        {
            GMBLSensor* sensor = fCoordinator->GetSensorForChannelIndex(fSource->GetID(), 5);
            ASSERT_NE(sensor, nullptr);
            sensor->SetCalibrationCoefficients({122.6, -49.05});
            ASSERT_FALSE(sensor->IsCalibrationIncreasing());
        }
        Choose(c.settings);
        fUnit.ClearCommands();
        RunSetupCommand();
        ASSERT_EQ(SetupBlocks().size(), 1u);
        std::vector<uint8_t> sent = SetupBlocks()[0];
        ASSERT_EQ(sent.size(), 30u);
        EXPECT_EQ(LE32(sent, 26), 1u) << "the header this setup appended";
        std::fill(sent.begin() + 26, sent.end(), uint8_t(0));
        EXPECT_EQ(sent, c.block);
        fCoordinator->DestroyMBLSource(fSource->GetID(), false);
        DeliverAllPendingMessages();
        fUnit.SetMemory(0xFF, 0, std::vector<uint8_t>(GMBLQuistrelSource::kControlHeaderBlockSize, 0xFF));
    }
}

// Four points kept from before the trigger at 0.5 s are four at a run period

// of 0.5 s and two at 1 s.  A run period other than the collection's comes

// only from the events modes' period, which the checks refuse: the setup is

// called directly on those settings.
TEST_F(QuistrelRemoteSetup, PreTriggerPointsAreCountedInRunPeriods)
{
    struct Case
    {
        int32_t mode;
        const char* eventsPeriod;
        uint32_t points;
        uint32_t ticks;
    };
    const Case cases[] = {{kCollectModeTimeBased, "0.1", 4, 500}, {kCollectModeSelectedEvents, "1", 2, 1000}};
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.eventsPeriod);
        ScopedSupportSetting period("IDSX_QUISTREL_EVENTS_PERIOD", c.eventsPeriod);
        ASSERT_NE(ConnectWith(0x20), nullptr);
        Record().UserCollectMode = c.mode;
        Record().DeltaT = 0.5;
        Record().MaxDuration = 10.0;
        Record().TriggerEnabled = true;
        Record().FastStart = false;
        Record().Trigger.PreTriggerPoints = 4;
        fCoordinator->SetTriggerSensor(fSource->GetID(), 5);
        EXPECT_TRUE(fSource->DoRemoteSetup());
        ASSERT_EQ(SetupBlocks().size(), 1u);
        EXPECT_EQ(LE32(SetupBlocks()[0], 14), c.points);
        EXPECT_EQ(LE32(SetupBlocks()[0], 22), c.ticks);
        fCoordinator->DestroyMBLSource(fSource->GetID(), false);
        DeliverAllPendingMessages();
    }
}

// A setup appends a header with the smallest free ID to the stored ones (the
// default header first on an empty block) before command 46, whose block
// names it; the unit is then disconnected at once, without a question.
TEST_F(QuistrelRemoteSetup, EachSetupAppendsItsHeaderBeforeTheBlock)
{
    struct Case
    {
        const char* what;
        std::vector<int32_t> stored;   // empty: an erased block
        std::vector<int32_t> after;
    };
    const Case cases[] = {
        {"erased block", {}, {0, 1}},
        {"IDs 0, 1 and 3 stored", {0, 1, 3}, {0, 1, 3, 2}},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        fUnit.SetMemory(0xFF, 0, std::vector<uint8_t>(GMBLQuistrelSource::kControlHeaderBlockSize, 0xFF));
        ASSERT_NE(ConnectWith(0x20), nullptr);
        Choose(Settings());
        if (!c.stored.empty())
        {
            std::vector<RemoteControlHeader> headers;
            for (int32_t id : c.stored)
            {
                RemoteControlHeader header = GMBLQuistrelSource::MakeDefaultControlHeader();
                header.headerID = id;
                headers.push_back(header);
            }
            ASSERT_TRUE(fSource->WriteRemoteControlHeaders(headers, nullptr));
        }
        fUnit.ClearCommands();
        const std::vector<GShownDialog> shown = RunSetupCommand();
        EXPECT_TRUE(TextsOf(shown, L"GWaitForDisconnectDlg").empty()) << "no question before the disconnection";
        EXPECT_FALSE(fSource->IsConnected());
        ASSERT_EQ(SetupBlocks().size(), 1u);
        EXPECT_EQ(LE32(SetupBlocks()[0], 26), uint32_t(c.after.back()));
        const std::vector<uint8_t> commands = [&] {
            std::vector<uint8_t> ids;
            for (const SimulatedQuistrelUnit::Command& command : fUnit.GetCommands())
                if (command.id == 33 || command.id == 46)
                    ids.push_back(command.id);
            return ids;
        }();
        ASSERT_FALSE(commands.empty());
        EXPECT_EQ(commands.back(), 46) << "the header is written first";
        EXPECT_EQ(commands.front(), 33);

        const std::vector<RemoteControlHeader> headers = StoredHeaders();
        std::vector<int32_t> ids;
        for (const RemoteControlHeader& header : headers)
            ids.push_back(header.headerID);
        EXPECT_EQ(ids, c.after);
        ASSERT_FALSE(headers.empty());
        ASSERT_EQ(headers.back().columns.size(), 2u) << "time and acceleration X";
        EXPECT_TRUE(headers.back().columns[0].isTime);
        fCoordinator->DestroyMBLSource(fSource->GetID(), false);
        DeliverAllPendingMessages();
    }
}

// The setup itself sends nothing while live readouts run, once the unit is
// disconnected, or when the unit fails its connection test.
TEST_F(QuistrelRemoteSetup, TheSetupRefusesABusyOrAbsentUnit)
{
    struct Case
    {
        const char* what;
        std::function<void()> before;
    };
    const Case cases[] = {
        {"live readouts", [this] { fSource->MBLStartLiveReadouts(); }},
        {"disconnected", [this] { fCoordinator->DisconnectMBLSource(fSource->GetID()); }},
        {"status refused", [this] { fUnit.RefuseNext(16, 1); }},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        ASSERT_NE(ConnectWith(0x20), nullptr);
        Choose(Settings());
        c.before();
        fUnit.ClearCommands();
        EXPECT_FALSE(fSource->DoRemoteSetup());
        EXPECT_TRUE(SetupBlocks().empty());
        EXPECT_TRUE(CommandsOf(33).empty()) << "no header written";
        fCoordinator->StopAllLiveReadouts();
        fCoordinator->DestroyMBLSource(fSource->GetID(), false);
        DeliverAllPendingMessages();
    }
}

// The settings text: rate at the slower of the chosen period and the unit's
// shortest, duration, samples and points (samples times sensors), each line
// ending in a line end; in an events mode the one text without a line end.
TEST_F(QuistrelRemoteSetup, TheSettingsDescriptionHasFourLines)
{
    struct Case
    {
        const char* what;
        uint8_t channels;
        Settings settings;
        cppstring text;
    };
    Settings plain;
    plain.deltaT = 0.05;
    plain.samples = 201;
    Settings fast;
    fast.deltaT = 0.001;
    fast.samples = 1001;
    Settings events;
    events.mode = kCollectModeSelectedEvents;
    const Case cases[] = {
        {"one sensor at 0.05 s", 0x20, plain,
         L"Rate: 20 samples/second\nDuration: 10 seconds\nSamples: 201\nPoints: 201\n"},
        {"four sensors at 1 ms run at 2 ms", 0xF0, fast,
         L"Rate: 500 samples/second\nDuration: 1 seconds\nSamples: 501\nPoints: 2004\n"},
        {"an events mode", 0x20, events, S(L"IDSX_NO_REMOTE_DESCRIPTION")},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        ASSERT_NE(ConnectWith(c.channels), nullptr);
        Choose(c.settings);
        EXPECT_EQ(fSource->GetDescriptionForRemoteSettings(), c.text);
        fCoordinator->DestroyMBLSource(fSource->GetID(), false);
        DeliverAllPendingMessages();
    }
}

// The trigger text names the sensor, the direction and the level, and the
// points kept from before the trigger; with none, their placeholder goes.
TEST_F(QuistrelRemoteSetup, TheTriggerDescriptionNamesSensorDirectionLevelAndPoints)
{
    struct Case
    {
        const char* what;
        bool trigger;
        int32_t type;
        uint32_t preTrigger;
        cppstring text;
    };
    const Case cases[] = {
        {"no trigger", false, 0, 0, S(L"IDSX_NOT_REMOTE_TRIGGERING")},
        {"increasing, no point before", true, 0, 0,
         L"Logging starts when Wireless Acceleration X is increasing across 1.5."},
        {"decreasing, four points before", true, 1, 4,
         L"Logging starts when Wireless Acceleration X is decreasing across 1.5, keeping 4 points from before."},
    };
    ASSERT_NE(ConnectWith(0x20), nullptr);
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        Settings settings;
        settings.trigger = c.trigger;
        settings.triggerChannel = 5;
        settings.triggerType = c.type;
        settings.triggerValue = 1.5;
        settings.preTrigger = c.preTrigger;
        Choose(settings);
        EXPECT_EQ(fSource->GetDescriptionForRemoteTrigger(), c.text);
    }
}

// The battery text from bits 2 and 3 of the status; not known when the unit
// does not answer.
TEST_F(QuistrelRemoteSetup, TheBatteryTextComesFromTheStatus)
{
    struct Case
    {
        uint8_t flags;
        bool refused;
        const wchar_t* state;
    };
    const Case cases[] = {
        {0x00, false, L"IDSX_QUISTREL_BATTERY_STATE_GOOD"},
        {0x04, false, L"IDSX_QUISTREL_BATTERY_STATE_LOW_WHILE_SAMPLING"},
        {0x08, false, L"IDSX_QUISTREL_BATTERY_STATE_LOW_ALWAYS"},
        {0x0C, false, L"IDSX_QUISTREL_BATTERY_STATE_MISSING"},
        {0x43, false, L"IDSX_QUISTREL_BATTERY_STATE_GOOD"},
        {0x0C, true, L"IDSX_QUISTREL_BATTERY_LEVEL_N_A"},
    };
    ASSERT_NE(ConnectWith(0x20), nullptr);
    for (const Case& c : cases)
    {
        SCOPED_TRACE(int(c.flags));
        fUnit.SetStatusFlags(c.flags);
        if (c.refused)
            fUnit.RefuseNext(16, 1);
        EXPECT_EQ(fSource->GetBatteryStatusText(),
                  Filled(L"IDSX_QUISTREL_BATTERY_STATUS", {{L"IDSX_QUISTREL_BATTERY_STATUS_SUB", S(c.state)}}));
    }
    fUnit.SetStatusFlags(0);
}

// The sensor list: a line per input sensor in the coordinator's order, a
// blank and the units after the name; the instructions name the unit.
TEST_F(QuistrelRemoteSetup, TheSensorListAndTheInstructions)
{
    ASSERT_NE(ConnectWith(0xA0), nullptr);
    EXPECT_EQ(fSource->GetRemoteSensorListText(), L"Wireless Acceleration X (m/s\u00b2)\nWireless Force (N)\n");
    const cppstring instructions = fSource->GetRemoteSetupInstructions();
    EXPECT_NE(instructions.find(fSource->GetSourceDescription(false)), cppstring::npos);
    EXPECT_EQ(instructions.find(S(L"IDSX_QUISTREL_REMOTE_SETUP_INSTRUCTIONS_NAME_SUB")), cppstring::npos);
}

// The setup dialog shows its five texts in order; its stop-button box is
// offered only on firmware newer than 1.07, starts from the setup in force
// on the unit, and what it holds on OK goes out in bit 0 of byte 7.
// Cancel sets nothing up.
TEST_F(QuistrelRemoteSetup, TheDialogShowsItsTextsAndSendsTheStopButtonBox)
{
    struct Case
    {
        const char* what;
        uint8_t firmwareMinor;
        uint8_t inForce;   // byte 7 of the setup in force
        int answer;
        int tick;          // -1: leave the box, else set it to 0 or 1
        bool offered;
        bool startsTicked;
        int setups;
        uint8_t byte7;
    };
    const Case cases[] = {
        {"1.08, in force, left", 0x08, 0x01, -5, -1, true, true, 1, 0x01},
        {"1.08, in force, cleared", 0x08, 0x01, -5, 0, true, true, 1, 0x00},
        {"1.08, ticked", 0x08, 0x00, -5, 1, true, false, 1, 0x01},
        {"1.07 offers no box", 0x07, 0x01, -5, 1, false, false, 1, 0x00},
        {"cancelled", 0x08, 0x00, -6, 1, true, false, 0, 0x00},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        fUnit.SetFirmwareVersion(0x01, c.firmwareMinor);
        std::vector<uint8_t> inForce(30, 0);
        inForce[7] = c.inForce;
        fUnit.SetSetupInForce(inForce);
        ASSERT_NE(ConnectWith(0x20), nullptr);
        Choose(Settings());
        const cppstring expected = fSource->GetRemoteSetupInstructions() + L"\n" + fSource->GetRemoteSensorListText() +
                                   fSource->GetDescriptionForRemoteSettings() +
                                   fSource->GetDescriptionForRemoteTrigger() + L"\n" +
                                   fSource->GetBatteryStatusText() + L"\n";
        fUnit.ClearCommands();
        bool seen = false;
        SQuistrelRemoteSetupDlgOptions opened;
        SetQuistrelRemoteSetupDialogEditor([&](SQuistrelRemoteSetupDlgOptions* options) {
            seen = true;
            opened = *options;
            if (c.tick >= 0)
                options->disableStopButton = c.tick == 1;
        });
        const std::vector<GShownDialog> shown = RunSetupCommand({c.answer});
        SetQuistrelRemoteSetupDialogEditor(nullptr);

        ASSERT_TRUE(seen);
        EXPECT_EQ(opened.stopButtonOffered, c.offered);
        EXPECT_EQ(opened.disableStopButton, c.startsTicked);
        EXPECT_EQ(CommandsOf(47).size(), c.offered ? 1u : 0u) << "the setup in force is asked only for the box";
        ASSERT_EQ(TextsOf(shown, L"GQuistrelRemoteSetupDlg").size(), 1u);
        EXPECT_EQ(TextsOf(shown, L"GQuistrelRemoteSetupDlg")[0], expected);
        ASSERT_EQ(SetupBlocks().size(), size_t(c.setups));
        if (c.setups == 1)
        {
            EXPECT_EQ(SetupBlocks()[0][7], c.byte7);
        }
        EXPECT_EQ(fSource->IsConnected(), c.setups == 0);
        fCoordinator->DestroyMBLSource(fSource->GetID(), false);
        DeliverAllPendingMessages();
    }
}

// The option as the unit keeps it; false when the unit does not answer.
TEST_F(QuistrelRemoteSetup, TheStopButtonOptionIsReadFromTheSetupInForce)
{
    ASSERT_NE(ConnectWith(0x20), nullptr);
    std::vector<uint8_t> inForce(30, 0);
    inForce[7] = 0x03;
    fUnit.SetSetupInForce(inForce);
    EXPECT_TRUE(fSource->IsRemoteStopButtonDisabled());
    fUnit.RefuseNext(47, 1);
    EXPECT_FALSE(fSource->IsRemoteStopButtonDisabled());
    inForce[7] = 0x02;
    fUnit.SetSetupInForce(inForce);
    EXPECT_FALSE(fSource->IsRemoteStopButtonDisabled());
    ASSERT_FALSE(CommandsOf(47).empty());
    EXPECT_EQ(CommandsOf(47).back().parameters, (std::vector<uint8_t>{0xFF, 0xFF, 0xFF, 0xFF}));
}
}   // namespace quistrel_test
