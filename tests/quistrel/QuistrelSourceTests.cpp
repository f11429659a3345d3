// The wireless system's source connected to the simulated unit through the
// coordinator: channel enables and defaults, masks, auto-ID, the force
// records, version and busy wait, identification, device ID and battery, and
// the source in a saved document.
#include "tests/quistrel/QuistrelTestSupport.h"

#include <algorithm>
#include <memory>

#include "core/app/GDocument.h"
#include "core/collection/GCollectionRecord.h"
#include "core/resources/GPreferences.h"
#include "core/menus/GCommandDispatch.h"
#include "tests/support/AssertionSupport.h"
#include "core/foundation/GTextUtils.h"
#include "core/foundation/GUtils.h"
#include "core/objects/GFileIO.h"

namespace quistrel_test
{
namespace
{
// Lists the enabled channel indexes in ascending order, so a test can compare the whole set with
// one literal and an extra channel fails as surely as a missing one.
std::vector<int32_t> EnabledChannels(const GMBLQuistrelSource* source)
{
    std::vector<int32_t> channels;
    for (int32_t i = 0; i < GMBLQuistrelSource::kChannelCount; ++i)
        if (source->IsChannelEnabled(i))
            channels.push_back(i);
    return channels;
}

// Keeps the order of the auto-ID list instead of sorting it, because the order itself is part of
// what the auto-ID test checks.
std::vector<int32_t> ChannelsOf(const std::vector<AutoIDValue>& values)
{
    std::vector<int32_t> channels;
    for (const AutoIDValue& value : values)
        channels.push_back(value.channel);
    return channels;
}
}   // namespace

using QuistrelSource = QuistrelSourceTest;

// The comparison is case-sensitive: "On" does not count as on, so channel 7 (force) drops out,
// while "on" adds channel 3 (altimeter). The shipped set {4, 5, 6, 7} therefore becomes {3, 4, 5,
// 6}.
TEST_F(QuistrelSource, DefaultsFollowTheStringsExactly)
{
    {
        GMBLQuistrelSource shipped(nullptr);
        EXPECT_EQ(EnabledChannels(&shipped), (std::vector<int32_t>{4, 5, 6, 7}));
    }
    ScopedStrings strings("IDSX_QUISTREL_DEFAULT_FORCE \"On\"\nIDSX_QUISTREL_DEFAULT_ALTIMETER \"on\"\n");
    ASSERT_TRUE(strings.IsRead());
    // Constructed after the strings are replaced, since the constructor is what picks the defaults
    // up; the source above was made under the shipped strings.
    GMBLQuistrelSource source(nullptr);
    EXPECT_EQ(EnabledChannels(&source), (std::vector<int32_t>{3, 4, 5, 6}));
}

// Bit n of the byte stands for channel n: 0x28 has bits 3 and 5 set, giving {3, 5}. 0xFF and 0x00
// are not taken as bit sets but leave the defaults, so 0xFF does not turn on channel 3.
TEST_F(QuistrelSource, TheUnitsChannelByteChoosesTheChannelsAndTheSensors)
{
    struct Case
    {
        uint8_t byte;
        std::vector<int32_t> enabled;
    };
    const Case cases[] = {
        {0xFF, {4, 5, 6, 7}},   // never set: the defaults stay
        {0x00, {4, 5, 6, 7}},   // nothing on: the defaults
        {0x28, {3, 5}},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(int(c.byte));
        // Must be set again before every connection, because the set-up that follows connecting
        // can itself store a channel byte in the unit.
        SetChannelByte(c.byte);
        GMBLQuistrelSource* source = Connect();
        ASSERT_NE(source, nullptr);
        ASSERT_TRUE(source->IsConnected());
        EXPECT_EQ(EnabledChannels(source), c.enabled);
        EXPECT_EQ(SensorChannels(source->GetID()), c.enabled);
        // Removes the source before the next case, so that the next Connect makes a new one that
        // starts from the defaults rather than from this case's channels.
        fCoordinator->DestroyMBLSource(source->GetID(), false);
        DeliverAllPendingMessages();
    }
}

// The measuring mask is numbered differently from the channel byte. Channel 5 is bit 5 (0x20), but
// channel 7 (force) takes the two bits 0x06, so channels 5 and 7 together give 0x20 + 0x06 = 0x26.
TEST_F(QuistrelSource, TheMaskComesFromTheConnectedSensors)
{
    SetChannelByte(0xA0);   // force and acceleration X
    GMBLQuistrelSource* source = Connect();
    ASSERT_NE(source, nullptr);
    ASSERT_EQ(SensorChannels(source->GetID()), (std::vector<int32_t>{5, 7}));
    EXPECT_EQ(source->ComputeChannelMaskFromActiveSensors(), 0x26);
    EXPECT_EQ(source->SetSensorMask(), 0);
    EXPECT_EQ(fUnit.GetMask(), 0x26);
    const auto sent = CommandsOf(44);
    ASSERT_FALSE(sent.empty());
    // The mask travels as four bytes with the lowest first, so 0x26 is followed by three zeros.
    EXPECT_EQ(sent.back().parameters, (std::vector<uint8_t>{0x26, 0, 0, 0}));

    EXPECT_EQ(GMBLQuistrelSource::ComputeIndexesFromChannelMask(0x26), (std::vector<int32_t>{5, 7}));
    // Bit 0x04 is one half of the force pair and names no channel by itself. That is also why the
    // six bits of 0x7E below yield five channels.
    EXPECT_TRUE(GMBLQuistrelSource::ComputeIndexesFromChannelMask(0x04).empty());
    EXPECT_EQ(GMBLQuistrelSource::ComputeIndexesFromChannelMask(0x7E), (std::vector<int32_t>{3, 4, 5, 6, 7}));
}

// The sizes fit two bytes a reading, with force stored as two records, rounded up to units of 3840
// bytes. Force with 1000 points needs 4000 bytes, so 2 units or 7680. All five channels with 10000
// points need 6 x 2 x 10000 = 120000 bytes, or 31.25 units, so 32 units or 122880. With no
// channels one unit is still counted.
TEST_F(QuistrelSource, RunMemoryIsCountedInWholeUnits)
{
    struct Case
    {
        std::vector<int32_t> channels;
        uint32_t points;
        uint32_t bytes;
    };
    const Case cases[] = {
        {{}, 1000, 3840}, {{3}, 1, 3840}, {{7}, 1000, 7680}, {{3, 4, 5, 6, 7}, 10000, 122880},
    };
    for (const Case& c : cases)
        EXPECT_EQ(GMBLQuistrelSource::ComputeRunMemorySize(c.channels, c.points), c.bytes) << c.points;
}

// Two lists with different purposes: the first holds the enabled channels, the second every
// channel the source could offer, enabled or not, so that conflicts with other sources can be
// found. The source's own order is 5, 4, 6, 3, 7, which puts altimeter before force in both lists.
TEST_F(QuistrelSource, AutoIDListsEnabledChannelsInItsOrderAndEveryChannelForConflicts)
{
    SetChannelByte(0x88);   // force and altimeter
    GMBLQuistrelSource* source = Connect();
    ASSERT_NE(source, nullptr);
    EXPECT_EQ(SensorChannels(source->GetID()), (std::vector<int32_t>{3, 7}));

    std::vector<std::vector<AutoIDValue>> lists;
    fCoordinator->AutoIDAllSources(&lists, false, false);
    ASSERT_EQ(lists.size(), 1u);
    EXPECT_EQ(ChannelsOf(lists[0]), (std::vector<int32_t>{3, 7}));
    EXPECT_EQ(lists[0][0].sensorName, L"QSX-ALT");
    EXPECT_EQ(lists[0][0].autoID, 101);
    EXPECT_EQ(lists[0][1].sensorName, L"QSX-FS");
    EXPECT_EQ(lists[0][1].autoID, 100);

    std::vector<std::vector<AutoIDValue>> potential;
    fCoordinator->GetAutoIDValuesForConnectedSources(&potential);
    ASSERT_EQ(potential.size(), 1u);
    EXPECT_EQ(ChannelsOf(potential[0]), (std::vector<int32_t>{5, 4, 6, 3, 7}));
    EXPECT_EQ(potential[0][0].sensorName, L"QSX-3DX");
    EXPECT_EQ(potential[0][1].autoID, 103);
}

// Follows one connection through the commands the unit receives: 39 reads memory, with the
// memory's number as its first parameter, and 48 asks for the run list. The order of the first
// reads is checked, not just their presence.
TEST_F(QuistrelSource, ConnectingReadsVersionRecordsAndLooksForLoggedRuns)
{
    fUnit.SetFirmwareVersion(0x01, 0x07);
    GMBLQuistrelSource* source = Connect();
    ASSERT_NE(source, nullptr);
    ASSERT_TRUE(source->IsConnected());
    // The two version bytes combine as major plus minor hundredths: 0x01 and 0x07 make 1.07.
    EXPECT_DOUBLE_EQ(source->versionNumber, 1.07);
    EXPECT_TRUE(source->AreForceRecordsLoaded());
    EXPECT_EQ(fBrain.Get()->GetPreferences()->LastGoodAutoOpenPortNames,
              GetStdTypeName(kStdTypeSourceMBLQuistrel) + L";00:16:A4:65:00:01;")
        << "remembered to be opened again";
    std::vector<uint8_t> memories;
    for (const auto& command : CommandsOf(39))
        memories.push_back(command.parameters[0]);
    // The records 1, 2 and 7, then the channel byte of the main area.
    ASSERT_GE(memories.size(), 4u);
    EXPECT_EQ(std::vector<uint8_t>(memories.begin(), memories.begin() + 4),
              (std::vector<uint8_t>{1, 2, 7, 0xFF}));
    EXPECT_FALSE(CommandsOf(48).empty());
    EXPECT_TRUE(source->remoteDataChecked);
    EXPECT_FALSE(source->remoteDataAvailable);   // the unit refuses the run list
    const auto runList = CommandsOf(48);
    EXPECT_EQ(runList.back().parameters, (std::vector<uint8_t>{0x00, 0x14}));
    fUnit.SetLoggedRunCount(2);
    EXPECT_EQ(source->GetRemoteRunCount(), 2);
    // The flag holds the result of the last check, so a run count that changes in the unit shows
    // up in it after checking again.
    source->CheckRemoteDataAvailable();
    EXPECT_TRUE(source->remoteDataAvailable);

    // A second opening does not read the records again.
    fUnit.ClearCommands();
    // Copied before disconnecting, so that the same source object can be opened again on the same
    // port. Keeping the object matters: the force records it has loaded are what makes a second
    // read unnecessary.
    const GPortRef port = source->GetPortRef();
    fCoordinator->DisconnectMBLSource(source->GetID());
    source->InitDevice(port);
    EXPECT_EQ(fCoordinator->ConnectMBLSource(source->GetID()), 0);
    for (const auto& command : CommandsOf(39))
        EXPECT_EQ(command.parameters[0], 0xFF);
}

// A damaged record costs the calibration but not the connection. The records are read in the order
// 1, 2, 7, so spoiling record 2 also shows that loading stops at the first failure.
TEST_F(QuistrelSource, ABadRecordLeavesTheForceChannelOnTheFineRange)
{
    std::vector<uint8_t> record = fUnit.GetMemory(2, 0, 128);
    // Changing one byte is enough to have the record rejected; its other 127 bytes stay as the
    // unit had them.
    record[127] ^= 0x5A;
    fUnit.SetMemory(2, 0, record);
    GMBLQuistrelSource* source = Connect();
    ASSERT_NE(source, nullptr);
    ASSERT_TRUE(source->IsConnected());
    EXPECT_FALSE(source->AreForceRecordsLoaded());
    // Record 7 is not read after the failure.
    for (const auto& command : CommandsOf(39))
        EXPECT_NE(command.parameters[0], 7);
}

// Command 16 asks for the status. Losing one answer while connecting is enough to leave the source
// unconnected, with 0.01 in place of a version; the source object itself still exists.
TEST_F(QuistrelSource, AFailedStatusGivesVersionPointZeroOneAndNoConnection)
{
    fUnit.IgnoreNext(16, 1);
    GMBLQuistrelSource* source = Connect();
    ASSERT_NE(source, nullptr);
    EXPECT_FALSE(source->IsConnected());
    EXPECT_DOUBLE_EQ(source->versionNumber, 0.01);
}

// A step of 0 holds the progress at 50%, so the wait can end by its time limit alone. The source
// then goes on to connect and gets its sensors, with the stuck progress noted in the trace.
TEST_F(QuistrelSource, AStuckBusyUnitIsWaitedForSixtySecondsThenConnected)
{
    fUnit.SetBusyProgress(50);
    fUnit.SetProgressStep(0);
    TraceCapture trace;
    const int64_t before = fClock.NowMs();
    GMBLQuistrelSource* source = Connect();
    ASSERT_NE(source, nullptr);
    EXPECT_TRUE(source->IsConnected());
    // Measured on the test clock, which moves forward when the program sleeps, so the minute
    // passes without real waiting. The upper bound leaves ten seconds for the other sleeps of
    // connecting.
    const int64_t waited = fClock.NowMs() - before;
    EXPECT_GE(waited, 60000);
    EXPECT_LT(waited, 70000);
    EXPECT_NE(trace.Text().find(L"still busy at 50%"), cppstring::npos);
    EXPECT_FALSE(SensorChannels(source->GetID()).empty());
}

// The unit has two separate percentages, and both have to reach 100. In steps of 5, busy goes from
// 40 to 100 in 12 steps and cleanup from 70 to 100 in 6, well before the limit that would leave
// "still busy" in the trace.
TEST_F(QuistrelSource, ABusyUnitThatProgressesIsWaitedOut)
{
    fUnit.SetBusyProgress(40);
    fUnit.SetCleanupProgress(70);
    fUnit.SetProgressStep(5);
    TraceCapture trace;
    GMBLQuistrelSource* source = Connect();
    ASSERT_NE(source, nullptr);
    EXPECT_TRUE(source->IsConnected());
    EXPECT_EQ(trace.Text().find(L"still busy"), cppstring::npos);
    // Both percentages reached 100: the unit reports no activity now.
    EXPECT_EQ(source->GetBusyProgress(), 100);
    EXPECT_EQ(source->GetCleanupProgress(), 100);
    // More than four status commands show that the source kept polling rather than sleeping
    // through one fixed delay.
    EXPECT_GT(CommandsOf(16).size(), 4u);
}

TEST_F(QuistrelSource, IdentifyBlinksAndRestoresTheIndicator)
{
    GMBLQuistrelSource* source = Connect();
    ASSERT_NE(source, nullptr);
    fUnit.ClearCommands();
    TraceCapture trace;
    source->Identify();
    EXPECT_NE(trace.Text().find(L"Status in Identify: 0x0"), cppstring::npos);
    ASSERT_EQ(CommandsOf(30).size(), 1u);
    const auto blinks = CommandsOf(29);
    ASSERT_EQ(blinks.size(), 41u);
    // The second parameter alternates between 0x80 and 0xC0 from the start. The entry at index 40
    // would be 0x80 if the alternation simply went on; 0x40 there marks the closing command that
    // puts the indicator back.
    EXPECT_EQ(blinks[0].parameters, (std::vector<uint8_t>{2, 0x80, 0x10}));
    EXPECT_EQ(blinks[1].parameters, (std::vector<uint8_t>{2, 0xC0, 0x10}));
    EXPECT_EQ(blinks[40].parameters, (std::vector<uint8_t>{2, 0x40, 0x10}));
}

// A lost status leads to one reconnection, seen as a single command 26. Whether blinking follows
// depends on that attempt, and a failed one is not repeated.
TEST_F(QuistrelSource, IdentifyWithoutStatusReconnectsOnce)
{
    GMBLQuistrelSource* source = Connect();
    ASSERT_NE(source, nullptr);
    const uint32_t id = source->GetID();

    // One status lost: the source is connected again and blinks.
    fUnit.ClearCommands();
    fUnit.IgnoreNext(16, 1);
    {
        TraceCapture trace;
        source->Identify();
        EXPECT_NE(trace.Text().find(L"Can't get status!"), cppstring::npos);
    }
    EXPECT_EQ(CommandsOf(26).size(), 1u);
    EXPECT_TRUE(source->IsConnected());
    EXPECT_EQ(CommandsOf(29).size(), 41u);

    // A silent unit: one reconnection that fails, no blinking.
    fUnit.ClearCommands();
    fUnit.SetSilent(true);
    source->Identify();
    EXPECT_EQ(CommandsOf(26).size(), 1u);
    EXPECT_TRUE(CommandsOf(29).empty());
    EXPECT_FALSE(source->IsConnected());
    // A failed reconnection leaves the source registered with the coordinator under its old ID, so
    // it can be tried again later.
    EXPECT_EQ(fCoordinator->GetSourceByID(id, false), source);
}

// A source without a device answers with a fixed placeholder; a connected one writes the six ID
// bytes as twelve upper-case hex digits, keeping leading zeros.
TEST_F(QuistrelSource, DeviceIDAndBattery)
{
    GMBLQuistrelSource offline(nullptr);
    EXPECT_EQ(offline.GetDeviceID(), L"BAD0DEAD0FAB");

    fUnit.SetDeviceID({0x00, 0x16, 0xA4, 0x65, 0x00, 0x1C});
    GMBLQuistrelSource* source = Connect();
    ASSERT_NE(source, nullptr);
    EXPECT_EQ(source->GetDeviceID(), L"0016A465001C");
    EXPECT_EQ(source->GetStoredDeviceID(), L"0016A465001C");

    EXPECT_TRUE(source->IsBatteryStatusOK());
    // Either flag by itself is enough to report the battery as not OK, so the two are tried
    // separately. 0x40 below shows that other status bits do not count.
    for (uint8_t flags : {uint8_t(0x04), uint8_t(0x08)})
    {
        fUnit.SetStatusFlags(flags);
        EXPECT_FALSE(source->IsBatteryStatusOK()) << int(flags);
    }
    fUnit.SetStatusFlags(0x40);
    EXPECT_TRUE(source->IsBatteryStatusOK());
    // Both battery flags are set, but the silent unit cannot report them: a status that cannot be
    // read counts as a good battery, so a lost answer raises no battery warning.
    fUnit.SetStatusFlags(0x0C);
    fUnit.SetSilent(true);
    EXPECT_TRUE(source->IsBatteryStatusOK());
}

// Command 33 writes memory. Channels 4 to 7 make 0xF0, and turning on channel 3 adds 0x08 for
// 0xF8. Running the set-up again with the same channels must send no write.
TEST_F(QuistrelSource, TheSetUpStoresTheChannelsInTheUnitOnlyWhenTheyChange)
{
    // The unit's byte was never set: the set-up after connecting stores the
    // channels of the sensors it connected.
    GMBLQuistrelSource* source = Connect();
    ASSERT_NE(source, nullptr);
    // The channel byte is the last byte of the main memory area, which is addressed as memory
    // 0xFF.
    const uint32_t last = SimulatedQuistrelUnit::kMainMemorySize - 1;
    EXPECT_EQ(fUnit.GetMemory(0xFF, last, 1), (std::vector<uint8_t>{0xF0}));
    fUnit.ClearCommands();
    fCoordinator->AutoSetupAllLiveInterfaces();
    EXPECT_TRUE(CommandsOf(33).empty());
    source->SetChannelSetting(3, true);
    EXPECT_EQ(fUnit.GetMemory(0xFF, last, 1), (std::vector<uint8_t>{0xF8}));
}

// Takes the menu's path instead of Connect, so the document has to be started explicitly, and the
// channels come from the defaults rather than from a unit's channel byte.
TEST_F(QuistrelSource, AddingTheInterfaceFromTheMenuGivesItsDefaultSensors)
{
    StartUp();
    ASSERT_TRUE(DispatchMenuCommand(L"AdHN", false));
    DeliverAllPendingMessages();
    const std::vector<uint32_t> ids = fCoordinator->GetMBLSourceIDs(kStdTypeSourceMBLQuistrel);
    ASSERT_EQ(ids.size(), 1u);
    EXPECT_EQ(SensorChannels(ids[0]), (std::vector<int32_t>{4, 5, 6, 7}));
    std::vector<cppstring> names;
    for (GMBLSensor* sensor : fCoordinator->GetSensorPtrVector(GMBLBrain::kSensorsAll, ids[0]))
        names.push_back(sensor->sensorRecord.IDName);
    // Sorted because the test is about which sensors appear, not the order in which the
    // coordinator holds them.
    std::sort(names.begin(), names.end());
    EXPECT_EQ(names, (std::vector<cppstring>{L"QSX-3DX", L"QSX-3DY", L"QSX-3DZ", L"QSX-FS"}));
}

// Four sensors need at least 2 ms between samples and three can run at 1 ms. The removal therefore
// also sets the floor for the collection checks that follow.
TEST_F(QuistrelSource, TimingFollowsTheSensorCountAndTheCollectionMode)
{
    SetChannelByte(0xF0);   // four sensors
    GMBLQuistrelSource* source = Connect();
    ASSERT_NE(source, nullptr);
    ASSERT_EQ(SensorChannels(source->GetID()).size(), 4u);
    EXPECT_DOUBLE_EQ(source->GetMinimumSamplePeriod(), 0.002);
    fCoordinator->RemoveSensorFromChannel(source->GetID(), 6, true, false);
    EXPECT_DOUBLE_EQ(source->GetMinimumSamplePeriod(), 0.001);
    EXPECT_EQ(source->GetSynchronizationDelay(), 0);

    GCollectionRecord record = fCoordinator->GetCollectionRecord();
    record.UserCollectMode = kCollectModeTimeBased;
    record.DeltaT = 0.0156;
    // The requested time is brought to whole milliseconds, 15.6 ms becoming 16 ms. The 0.2 ms
    // asked for below is raised to the 1 ms minimum instead of becoming zero.
    EXPECT_NEAR(source->GetCollectionDeltaT(record), 0.016, 1e-12);
    record.DeltaT = 0.0002;
    EXPECT_NEAR(source->GetCollectionDeltaT(record), 0.001, 1e-12);
    // In the event modes the record's DeltaT, still 0.0002 here, has no influence: the source
    // answers a fixed 0.1 s.
    for (int32_t mode : {kCollectModeEventsWithEntry, kCollectModeSelectedEvents})
    {
        record.UserCollectMode = mode;
        EXPECT_DOUBLE_EQ(source->GetCollectionDeltaT(record), 0.1) << mode;
    }
}

// The display order equals the channel index except that 4 and 5 change places, which shows
// acceleration X (channel 5) ahead of channel 4.
TEST_F(QuistrelSource, SensorsAreShownInTheUnitsOrder)
{
    SetChannelByte(0xF8);
    GMBLQuistrelSource* source = Connect();
    ASSERT_NE(source, nullptr);
    std::vector<std::pair<int32_t, int32_t>> orders;
    for (GMBLSensor* sensor : fCoordinator->GetSensorPtrVector(GMBLBrain::kSensorsAll, source->GetID()))
        orders.emplace_back(sensor->channelIndex, source->GetSensorOrder(sensor));
    std::sort(orders.begin(), orders.end());
    EXPECT_EQ(orders, (std::vector<std::pair<int32_t, int32_t>>{{3, 3}, {4, 5}, {5, 4}, {6, 6}, {7, 7}}));
}

// Records are moved as whole blocks of 128 bytes, with the channel index serving as the memory
// number. A write whose bytes match what the unit already holds sends nothing.
TEST_F(QuistrelSource, SmartSensorRecordsAreReadAndWrittenWhole)
{
    GMBLQuistrelSource* source = Connect();
    ASSERT_NE(source, nullptr);
    uint8_t record[128] = {};
    ASSERT_EQ(source->MBLReadSensorDDSMemoryBlock(7, record, -1), 0);
    EXPECT_EQ(std::vector<uint8_t>(record, record + 128), fUnit.GetMemory(7, 0, 128));

    const std::vector<uint8_t> written = MakeQuistrelSensorRecord(61, 1.0f, 2.0f, 3.0f, 4.0f);
    fUnit.ClearCommands();
    ASSERT_EQ(source->MBLWriteSensorDDSMemoryBlock(3, written.data(), nullptr, -1), 0);
    EXPECT_EQ(fUnit.GetMemory(3, 0, 128), written);
    EXPECT_EQ(CommandsOf(33).size(), 1u);
    fUnit.ClearCommands();
    ASSERT_EQ(source->MBLWriteSensorDDSMemoryBlock(3, written.data(), nullptr, -1), 0);
    EXPECT_TRUE(CommandsOf(33).empty());

    // The main area is no record: it is never read into a record's room.
    fUnit.ClearCommands();
    // The 64 bytes beyond a record's length are there to catch an overrun, and the 0xEE fill makes
    // any byte written show up, inside the record or after it.
    std::vector<uint8_t> room(128 + 64, 0xEE);
    // Taken as a byte, -1 is 0xFF, the number of the main area, so this channel has to be stopped
    // by the assertion before a read command goes out.
    EXPECT_TRUE(EndsInAssertion([&] { source->MBLReadSensorDDSMemoryBlock(-1, room.data(), -1); }));
    EXPECT_TRUE(CommandsOf(39).empty());
    EXPECT_TRUE(std::all_of(room.begin(), room.end(), [](uint8_t b) { return b == 0xEE; }));
}

// Quit while the unit streams its live readings: the end of the application
// object deletes the sources with their devices open (the source server's
// end deletes them all), and the unit's link is closed while the source is
// still whole, so the link's thread never delivers into a source being
// destroyed.
TEST_F(QuistrelSource, QuittingClosesTheUnitsLinkBeforeTheSourceGoes)
{
    GMBLQuistrelSource* source = Connect();
    ASSERT_NE(source, nullptr);
    const uint32_t id = source->GetID();
    fCoordinator->TurnOnLiveReadouts();
    ASSERT_TRUE(source->AreLiveReadoutsRunning());
    // The live thread's first pass starts the unit.
    ASSERT_TRUE(WaitForWork([&] { return fUnit.IsMeasuring(); }));
    int closes = 0;
    int wholeAtClose = 0;
    fUnit.SetLinkClosingHook([&](GBluetoothDevice* device) {
        ++closes;
        auto* receiver = static_cast<GMBLBlobSource*>(device->GetReadCallbackContext());
        // In C++ an object's dynamic type shrinks as its destructors run. This cast succeeds while
        // the source's own part still exists and gives null once destruction has moved on to the
        // base classes, so it tells how much was left when the link closed.
        if (receiver != nullptr && dynamic_cast<GMBLQuistrelSource*>(receiver) != nullptr)
            ++wholeAtClose;
    });
    MessageToAppBrain(kMsgQuit, nullptr);
    EXPECT_FALSE(source->AreLiveReadoutsRunning());
    EXPECT_EQ(closes, 0) << "quitting leaves the unit connected";
    fBrain.Get()->GetSourceServer()->DeleteAllSources();
    // The hook refers to the local counters, so it has to be removed before they go out of scope;
    // the fixture's cleanup runs after that.
    fUnit.SetLinkClosingHook(nullptr);
    EXPECT_EQ(fCoordinator->GetSourceByID(id, false), nullptr);
    EXPECT_EQ(closes, 1);
    EXPECT_EQ(wholeAtClose, 1) << "the link was closed from the destruction of the source's wireless part";
}

TEST_F(QuistrelSource, ASavedDocumentKeepsTheWirelessSource)
{
    GMBLQuistrelSource* source = Connect();
    ASSERT_NE(source, nullptr);
    ASSERT_TRUE(source->IsConnected());
    ASSERT_FALSE(SensorChannels(source->GetID()).empty());
    // The sources of the kind made from here on: the new one may take the
    // old one's address and ID, so the count tells it was read.
    const auto made = std::make_shared<int>(0);
    GSourceClass counting = *FindSourceClassByType(kStdTypeSourceMBLQuistrel);
    // The capture copies the former create function before the assignment replaces it. Reading
    // counting.create inside the body instead would not reach the real maker reliably.
    counting.create = [made, create = counting.create](GStdObject* parent) {
        ++*made;
        return create(parent);
    };
    RegisterSourceClass(counting);
    TempFolder folder;
    const std::string path = folder.Path() + "Wireless.cmbl";
    // The save Save As ends in (its chooser needs the toolkit), then File › Open.
    ASSERT_TRUE(SaveAndReopen(path));
    cppstring saved;
    ReadFileIntoString(ConvertUTF8ToWide(path), saved);
    EXPECT_NE(saved.find(L"<MBLQuistrelSource"), cppstring::npos);
    std::vector<GMBLQuistrelSource*> read;
    // Looks the source up afresh through the coordinator, since opening the document replaces the
    // sources and the pointer from Connect no longer counts.
    for (uint32_t id : fCoordinator->GetMBLSourceIDs(kStdTypeSourceMBLQuistrel))
        if (auto* found = dynamic_cast<GMBLQuistrelSource*>(fCoordinator->GetSourceByID(id, false)))
            read.push_back(found);
    ASSERT_EQ(read.size(), 1u);
    EXPECT_EQ(*made, 1) << "the source was read from the file";
    EXPECT_EQ(read[0]->GetPortRef().location, fUnit.GetPort().location);
    EXPECT_EQ(read[0]->GetPortRef().displayName, fUnit.GetPort().displayName);
    EXPECT_EQ(EnabledChannels(read[0]), (std::vector<int32_t>{4, 5, 6, 7}));
    EXPECT_FALSE(SensorChannels(read[0]->GetID()).empty());
}
}   // namespace quistrel_test
