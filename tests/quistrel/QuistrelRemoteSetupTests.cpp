// The wireless unit's remote logging setup over the simulated unit connected
// by the coordinator: the control header and the block command 46 brings the
// unit.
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
}   // namespace quistrel_test
