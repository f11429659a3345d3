// The coordinator's sensor list: its order, its kinds and the questions
// asked of it.
#include "tests/coordinator/CoordinatorTestSupport.h"
#include "tests/support/SensorRangeSupport.h"

#include "core/collection/GCollectionRecord.h"

namespace
{
using SensorList = CoordinatorTest;

// Returns the sensor it was given, so a test can create, name and store it in one expression. The
// expected lists below compare these local names, which makes the order and choice of sensors
// readable.
GMBLSensor* Named(GMBLSensor* sensor, const wchar_t* name)
{
    sensor->sensorRecord.LocalName = name;
    return sensor;
}

TEST_F(SensorList, IsSortedBySourceThenBySensorOrder)
{
    TestDeviceSource* first = AddSource();
    TestDeviceSource* second = AddSource();
    // The cases call the first source 0 and take it for the smaller ID. If the IDs came out the
    // other way round, the expected orders would be wrong, so the test stops here.
    ASSERT_LT(first->GetID(), second->GetID());
    struct Case
    {
        const char* what;
        // (source 0 or 1, channel, name) in insertion order.
        std::vector<std::tuple<int, int32_t, const wchar_t*>> inserted;
        // Goes to source 0 alone and turns round the order within that source: channels 1 and 3
        // then come out as three, one.
        bool reverseOrder;
        std::vector<cppstring> expected;
    };
    // The third case fixes the result for equal keys. Starting from A(2), B(2), C(1), the first
    // place is compared with each later one: B is equal and stays, C is smaller and changes places
    // with A. That gives C, B, A, so sensors with equal keys don't keep their insertion order.
    const Case cases[] = {
        {"channels 2 then 1 of one source", {{0, 2, L"two"}, {0, 1, L"one"}}, false, {L"one", L"two"}},
        {"the smaller source first, whatever the channel",
         {{1, 0, L"b0"}, {0, 5, L"a5"}, {1, 1, L"b1"}},
         false,
         {L"a5", L"b0", L"b1"}},
        {"equal keys before a smaller one: the exchange moves the first behind",
         {{0, 2, L"A"}, {0, 2, L"B"}, {0, 1, L"C"}},
         false,
         {L"C", L"B", L"A"}},
        {"the source's own order", {{0, 1, L"one"}, {0, 3, L"three"}}, true, {L"three", L"one"}},
    };
    for (const Case& c : cases)
    {
        first->reverseOrder = c.reverseOrder;
        for (const auto& [source, channel, name] : c.inserted)
            Named(AddSensor((source == 0 ? first : second)->GetID(), channel), name);
        EXPECT_EQ(c.expected, Names(fCoordinator->GetSensorPtrVector(GMBLBrain::kSensorsAll, 0))) << c.what;
        // The two sources live through all cases, so their IDs stay valid. The sensors have to go,
        // or the next case would list them as well.
        fCoordinator->DeleteAllSensors();
    }
}

TEST_F(SensorList, ASensorWhoseSourceIsGoneKeepsItsPlace)
{
    TestDeviceSource* source = AddSource();
    // The ID lies 1000 above that of the one source, so no source owns this sensor. By ID alone it
    // would sort behind "kept", yet it is expected to stay first, where it was inserted.
    Named(AddSensor(source->GetID() + 1000, 0), L"orphan");
    Named(AddSensor(source->GetID(), 3), L"kept");
    EXPECT_EQ((std::vector<cppstring>{L"orphan", L"kept"}),
              Names(fCoordinator->GetSensorPtrVector(GMBLBrain::kSensorsAll, 0)));
    EXPECT_EQ(2u, fCoordinator->GetSensorList().size()) << "the list itself is never reordered";
}

TEST_F(SensorList, EachKindTakesItsSensors)
{
    // The sensors sit on channels 1 to 8 in the order they are added, so sorting leaves them as
    // they are and each expected list shows selection alone. The numbers after the ID name,
    // together with the fields set below, decide which kinds a sensor belongs to.
    const uint32_t id = AddSource()->GetID();
    Named(AddSensor(id, 1, {L"Force", 0, 2}), L"analog");
    Named(AddSensor(id, 2, {L"MD", 1, 6}), L"md");
    Named(AddSensor(id, 3, {L"KRT", 1, 7}), L"gate");
    Named(AddSensor(id, 4, {L"RM", 1, 11}), L"rotary");
    Named(AddSensor(id, 5, {L"CNT", 1, 10}), L"counter");
    Named(AddSensor(id, 6, {L"OUT", 2, 12}), L"output");
    GMBLSensor* zero = Named(AddSensor(id, 7, {L"Zero", 0, 3}), L"zero");
    zero->sensorRecord.ZeroSupported = true;
    GMBLSensor* units = Named(AddSensor(id, 8, {L"Temp", 0, 2}), L"units");
    // One conversion is enough to put this sensor into kind 12. Turning off UserRemoteSupported
    // takes it out of kind 8, where the otherwise similar "analog" stays.
    units->sensorRecord.UnitConversions.resize(1);
    units->sensorRecord.UserRemoteSupported = false;
    struct Case
    {
        int kind;
        std::vector<cppstring> expected;
    };
    // Kind 0 takes everything and kind 1 drops the output. Kind 2 takes the sensors whose first
    // number is 0, kind 5 those with 1. Kinds 4 and 10 expect the same list, which lacks the gate
    // and the output. The values 13 and -1 select nothing and are no error.
    const Case cases[] = {
        {0, {L"analog", L"md", L"gate", L"rotary", L"counter", L"output", L"zero", L"units"}},
        {1, {L"analog", L"md", L"gate", L"rotary", L"counter", L"zero", L"units"}},
        {2, {L"analog", L"zero", L"units"}},
        {3, {L"analog", L"md", L"zero", L"units"}},
        {4, {L"analog", L"md", L"rotary", L"counter", L"zero", L"units"}},
        {5, {L"md", L"gate", L"rotary", L"counter"}},
        {6, {L"gate", L"rotary", L"counter"}},
        {7, {L"gate"}},
        {8, {L"analog", L"md", L"gate", L"rotary", L"counter", L"zero"}},
        {10, {L"analog", L"md", L"rotary", L"counter", L"zero", L"units"}},
        {11, {L"zero"}},
        {12, {L"units"}},
        {13, {}},
        {-1, {}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(c.expected, Names(fCoordinator->GetSensorPtrVector(c.kind, 0))) << "kind " << c.kind;
    // The type asked for is the last number of the record: 7 belongs to the gate alone.
    EXPECT_EQ(std::vector<cppstring>{L"gate"}, Names(fCoordinator->GetSensorPtrVectorOfType(7, 0)));
    // Kind 1 has seven sensors on this source, so the empty result comes from the source filter.
    // The 0 passed elsewhere means sensors of every source.
    EXPECT_TRUE(fCoordinator->GetSensorPtrVector(1, id + 1000).empty()) << "another source's";
}

TEST_F(SensorList, ByNameMatchesExactlyAndAnEmptyNameMatchesAll)
{
    const uint32_t id = AddSource()->GetID();
    Named(AddSensor(id, 2, {L"MD", 1, 6}), L"md");
    Named(AddSensor(id, 1, {L"Force", 0, 2}), L"force");
    // Even without a name filter the result is sorted: "md" was added first but sits on channel 2,
    // so "force" on channel 1 precedes it.
    EXPECT_EQ((std::vector<cppstring>{L"force", L"md"}), Names(fCoordinator->GetSensorPtrVector(cppstring(), 0)));
    EXPECT_EQ(std::vector<cppstring>{L"md"}, Names(fCoordinator->GetSensorPtrVector(cppstring(L"MD"), 0)));
    // The sensor's local name is "md" and its ID name "MD". Finding nothing shows that the search
    // looks at the ID name and that case counts.
    EXPECT_TRUE(fCoordinator->GetSensorPtrVector(cppstring(L"md"), 0).empty());
}

TEST_F(SensorList, DeletingAChannelRemovesOnlyItsFirstSensor)
{
    const uint32_t id = AddSource()->GetID();
    Named(AddSensor(id, 1), L"first");
    Named(AddSensor(id, 1), L"second");
    Named(AddSensor(id, 2), L"other");
    // Deleting on a channel without a sensor changes nothing, so a caller need not check the
    // channel first.
    fCoordinator->DeleteSensorInChannel(id, 5);
    EXPECT_EQ(3u, fCoordinator->GetSensorList().size()) << "an empty channel";
    fCoordinator->DeleteSensorInChannel(id, 1);
    EXPECT_EQ((std::vector<cppstring>{L"second", L"other"}), Names(fCoordinator->GetSensorList()));
    // Two sensors may share a channel. Once the first is gone, the lookup by channel finds the
    // second, so one call doesn't guarantee an empty channel.
    EXPECT_EQ(cppstring(L"second"), fCoordinator->GetSensorForChannelIndex(id, 1)->sensorRecord.LocalName);
}

TEST_F(SensorList, TheIndexOfAColumnIsThatOfItsSensor)
{
    const uint32_t id = AddSource()->GetID();
    GDataSet* run = LatestRun();
    GColumn* force = SensorColumn(run, L"Force", {1, 2});
    GColumn* position = SensorColumn(run, L"Position", {3, 4});
    // The column entry is what ties a column to its sensor. The sensor on channel 2 is added first
    // on purpose: the index counts places in the sorted order, so Force gets 1 and Position 0.
    AddSensor(id, 2)->AddColumnEntry({force->GetID(), L"Force"});
    AddSensor(id, 1)->AddColumnEntry({position->GetID(), L"Position"});
    GColumn* twice = run->AddNewCalculatedColumn(L"Twice", L"T", cppstring(), L"\"Force\"*2");
    ASSERT_NE(nullptr, twice);
    GColumn* manual = AddNamedColumn(run, L"Notes", {5});
    EXPECT_EQ(1u, fCoordinator->GetSensorIndex(force->GetID())) << "channel 2 comes second";
    EXPECT_EQ(0u, fCoordinator->GetSensorIndex(position->GetID()));
    EXPECT_EQ(1u, fCoordinator->GetSensorIndex(twice->GetID())) << "through the calculation's input";
    // A column that neither belongs to a sensor nor is calculated from one gives the marker value
    // 4096. Compare with the constant before using the result as an index.
    EXPECT_EQ(GMBLBrain::kNoSensorIndex, fCoordinator->GetSensorIndex(manual->GetID()));
    EXPECT_EQ(4096u, GMBLBrain::kNoSensorIndex);
    EXPECT_EQ(force->GetID(), fCoordinator->GetColumnIDForChannel(id, 2));
    EXPECT_EQ(id, fCoordinator->GetSourceIDForPrimaryColumn(force->GetID()));
    // For a column without a sensor the source ID is 0, which stands for no source.
    EXPECT_EQ(0u, fCoordinator->GetSourceIDForPrimaryColumn(manual->GetID()));
}

TEST_F(SensorList, TheValueRangeOfTheTimeColumnFollowsTheMode)
{
    GDataSet* run = LatestRun();
    const uint32_t timeID = run->FindColumnIDByName(L"Time");
    GColumn* other = AddNamedColumn(run, L"Other", {1});
    GCollectionRecord& record = fCoordinator->GetCollectionRecord();
    // The sample count and the duration differ, so the end of the range shows which was used: 11
    // in the two event modes, 30 in the time-based one.
    record.NumSamples = 11;
    record.MaxDuration = 30.0;
    struct Case
    {
        int32_t mode;
        uint32_t column;
        std::pair<double, double> expected;
    };
    const Case cases[] = {
        {kCollectModeEventsWithEntry, timeID, {0.0, 11.0}},
        {kCollectModeSelectedEvents, timeID, {0.0, 11.0}},
        {kCollectModeTimeBased, timeID, {0.0, 30.0}},
        {kCollectModeEventsWithEntry, other->GetID(), {0.0, 100.0}},
    };
    for (const Case& c : cases)
    {
        record.UserCollectMode = c.mode;
        EXPECT_EQ(c.expected, fCoordinator->GetColumnValueRange(c.column)) << "mode " << c.mode;
    }
    // The column that just gave 0 to 100 now gets a sensor, and its range becomes the sensor's
    // display range of -2 to 8. The collection mode is still that of the last case.
    GMBLSensor* sensor = AddSensor(AddSource()->GetID(), 1);
    sensor->AddColumnEntry({other->GetID(), L"Other"});
    SetDisplayRange(sensor, -2.0, 8.0);
    EXPECT_EQ(std::make_pair(-2.0, 8.0), fCoordinator->GetColumnValueRange(other->GetID()));
}

TEST_F(SensorList, DigitalEventsGiveTimesUnlessADropCounterCountsAlone)
{
    const uint32_t id = AddSource()->GetID();
    GCollectionRecord& record = fCoordinator->GetCollectionRecord();
    record.UserCollectMode = kCollectModeDigitalEvents;
    EXPECT_TRUE(fCoordinator->CheckSensorsForCollectionMode()) << "no drop counter";
    // The sensors build up from one expectation to the next, so the order of these steps matters:
    // none gives true, the drop counter alone false, the drop counter with another digital sensor
    // true.
    AddSensor(id, 1, {kDropCounterIDName, 1, 10});
    EXPECT_FALSE(fCoordinator->CheckSensorsForCollectionMode()) << "a drop counter alone";
    AddSensor(id, 2, {L"KRT", 1, 7});
    EXPECT_TRUE(fCoordinator->CheckSensorsForCollectionMode()) << "with a photogate";

    // The sensors stay as they are; in this mode the answer follows SelectedEventTime.
    record.UserCollectMode = kCollectModeSelectedEvents;
    record.SelectedEventTime = false;
    EXPECT_FALSE(fCoordinator->CheckSensorsForCollectionMode());
    record.SelectedEventTime = true;
    EXPECT_TRUE(fCoordinator->CheckSensorsForCollectionMode());
    // SelectedEventTime is still true here, so the false result shows that the flag has no effect
    // in the mode with entries.
    record.UserCollectMode = kCollectModeEventsWithEntry;
    EXPECT_FALSE(fCoordinator->CheckSensorsForCollectionMode());
}

TEST_F(SensorList, TheExperimentMenuShowsASourceThatPresentsItsSensorsAsOneOnce)
{
    TestDeviceSource* grouped = AddSource();
    TestDeviceSource* plain = AddSource();
    grouped->asOne = true;
    Named(AddSensor(grouped->GetID(), 2), L"g2");
    Named(AddSensor(plain->GetID(), 1), L"p1");
    Named(AddSensor(grouped->GetID(), 1), L"g1");
    Named(AddSensor(plain->GetID(), 2), L"p2");
    // Sorting comes before the grouping: in insertion order the grouped source would be shown by
    // g2, but its channel 1 sensor g1 stands for it. The plain source keeps both of its sensors.
    EXPECT_EQ((std::vector<cppstring>{L"g1", L"p1", L"p2"}), Names(fCoordinator->GetSensorsForExperimentMenu()));
}

TEST_F(SensorList, TriggerLevelsAreTheMiddleOfEachDisplayRange)
{
    const uint32_t id = AddSource()->GetID();
    GMBLSensor* a = AddSensor(id, 2);
    SetDisplayRange(a, 0.0, 10.0);
    GMBLSensor* b = AddSensor(id, 1);
    SetDisplayRange(b, -4.0, 0.0);
    AddSensor(id, 3, {L"OUT", 2, 12});
    // The levels follow the sorted sensors, not the order of insertion: channel 1 gives (-4 + 0) /
    // 2 = -2 and channel 2 gives (0 + 10) / 2 = 5. The output on channel 3 adds no level.
    EXPECT_EQ((std::vector<double>{-2.0, 5.0}), fCoordinator->GetSensorPtrsForTriggerMenu(GMBLBrain::kSensorsTrigger, 0));
}
}   // namespace

namespace
{
TEST_F(SensorList, LiveReadoutsAndInputColumnsComeFromTheLatestRun)
{
    const uint32_t id = AddSource()->GetID();
    GDataSet* run = LatestRun();
    GColumn* force = SensorColumn(run, L"Force", {1});
    GColumn* position = SensorColumn(run, L"Position", {2});
    GMBLSensor* forceSensor = Named(AddSensor(id, 2), L"force");
    forceSensor->AddColumnEntry({force->GetID(), L"Force"});
    Named(AddSensor(id, 1), L"position")->AddColumnEntry({position->GetID(), L"Position"});
    Named(AddSensor(id, 3, {L"OUT", 2, 12}), L"output");
    // The wish for a live readout belongs to the column, not to the sensor. With the flag on Force
    // alone, the sensor on channel 1 drops out although its column is in the latest run too.
    force->SetSensorPreferenceFlag(true);
    EXPECT_EQ(std::vector<cppstring>{L"force"}, Names(fCoordinator->GetSensorPtrVector(GMBLBrain::kSensorsLiveReadout, 0)));
    EXPECT_TRUE(fCoordinator->IsChannelColumnInLatestDataSet(id, 2));
    EXPECT_FALSE(fCoordinator->IsChannelColumnInLatestDataSet(id, 1)) << "its column wants no readout";
    EXPECT_FALSE(fCoordinator->IsChannelColumnInLatestDataSet(id, 7)) << "no sensor there";

    const std::vector<GColumn*> inputs = fCoordinator->GetInputColumnPtrs(id, false);
    ASSERT_EQ(3u, inputs.size()) << "the time column, then each input sensor's column in order";
    EXPECT_EQ(run->FindColumnByName(L"Time"), inputs[0]);
    EXPECT_EQ(position, inputs[1]);
    EXPECT_EQ(force, inputs[2]);
    // The second argument set to true leaves out sensors without remote support. Of the three
    // columns, Force goes, and the time column and Position remain.
    forceSensor->sensorRecord.UserRemoteSupported = false;
    EXPECT_EQ(2u, fCoordinator->GetInputColumnPtrs(id, true).size());
}
}   // namespace
