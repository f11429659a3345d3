// The collection defaults taken from the connected sensors, the Extend
// Collection command (319) and the trigger level tied to a user parameter
// (613), with scripted sources and their collect handlers.
#include "tests/collection/HarnessSupport.h"

#include <cmath>

#include "core/foundation/GTextUtils.h"
#include "core/graphs/GUIGraphCartesian.h"
#include "core/pages/GPage.h"
#include "core/sensors/SensorRecord.h"
#include "tests/support/LockHolder.h"

namespace
{
// The interface box's limits: periods below 0.004 s keep at most 12287 points.
class PointLimitedSource : public ScriptedSource
{
public:
    explicit PointLimitedSource(GStdObject* parent) : ScriptedSource(kStdTypeSourceMBLTessora, parent) {}
    // The bound itself does not count as fast: 0.004 gives false, the 0.001 of the extension test
    // gives true, and its 0.05 gives false.
    bool IsSamplePeriodFast(double period) override { return period < 0.004; }
    int32_t GetMaxNumPoints() override { return 12287; }
};

// A source with a sensor built in.
class BuiltInSensorSource : public ScriptedSource
{
public:
    explicit BuiltInSensorSource(GStdObject* parent) : ScriptedSource(kStdTypeSourceMBLTessora, parent) {}
    cppstring GetBuiltInSensorName() override { return L"OO_FULL"; }
};

// The sensors get their defaults from the test rather than from the sensor map, so the expected
// intervals and lengths can be worked out from the numbers in each test.
class CollectionDefaults : public CollectionHarness
{
protected:
    // A sensor of the map on the channel with its own collection defaults.
    GMBLSensor* SensorWithDefaults(uint32_t sourceID, int32_t channel, double delta, double maxDelta,
                                   int32_t numSamples, const cppstring& idName = L"V10")
    {
        // The map's entry is read into a local record and only that copy is changed before it is
        // attached.
        SensorRecord record;
        EXPECT_TRUE(GetSensorRecordByName(idName, &record));
        record.Delta = delta;
        record.MaxDelta = maxDelta;
        record.NumSamples = numSamples;
        return AttachSensor(Coordinator(), record, sourceID, channel);
    }
    // The latest run the connected sensors' columns are in.
    CollectionDefaults() { Latest(); }

    template <class Source> Source* AddOwnSource()
    {
        auto* source = new Source(Server());
        Server()->AddSource(source);
        auto* device = new ScriptedDevice(GPortRef(2, L"/dev/own", L"Own", 2295, 1), &fClock);
        EXPECT_EQ(source->AttachDevice(device), 0);
        source->MBLCreateCollectHandler();
        fSources.push_back(source);
        return source;
    }
    // The parameter the trigger follows, in the document.
    void TieTriggerTo(const cppstring& name, double value)
    {
        GUserParameter parameter;
        parameter.Name = name;
        parameter.Value = value;
        // The parameter goes straight into the list, which announces nothing. The trigger is tied,
        // but its level stays at the 1.0 set below until a test changes the parameter or sends the
        // message itself.
        fDocument->UserParameters.push_back(parameter);
        GTriggerRecord& trigger = Record().Trigger;
        trigger.UseConstant = true;
        trigger.ConstantName = name;
        trigger.TriggerValue = 1.0;
    }
    // Looks only at messages still waiting, so it has to be asked before the pending ones are
    // delivered.
    static bool RetryPosted()
    {
        for (const GMessenger& record : CopyPendingMessages())
            if (record.Message == kMsgUserParametersChanged && record.TargetID == kStdTypeMBLBrain)
                return true;
        return false;
    }
};
}   // namespace

// The length is NumSamples times Delta: 200 x 0.05 s = 10 s. The record then counts 10 / 0.05 + 1
// = 201 samples, since both ends are sampled. A lone sensor's defaults apply whether or not the
// record is new.
TEST_F(CollectionDefaults, OneSensorGivesItsIntervalAndLengthEvenForAnOlderRecord)
{
    struct Case
    {
        const char* name;
        bool recordIsNew;
    };
    const Case cases[] = {{"new record", true}, {"older record", false}};
    ScriptedSource* source = AddSource();
    SensorWithDefaults(source->GetID(), 1, 0.05, 0.0, 200);
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        // Puts other values back in each pass, so the second case cannot pass on the results of
        // the first.
        TimeBased(1.0, 180.0);
        Coordinator()->SetCollectionRecordNew(c.recordIsNew);
        Coordinator()->SetDefaultCollectionParameters();
        EXPECT_DOUBLE_EQ(Record().DeltaT, 0.05);
        EXPECT_DOUBLE_EQ(Record().MaxDuration, 10.0);
        EXPECT_EQ(Record().NumSamples, 201u) << "the sample count follows";
        EXPECT_FALSE(Coordinator()->IsCollectionRecordNew());
    }
}

// The sensors ask for 100 x 0.01 = 1 s and 50 x 0.1 = 5 s, and the longer wins. The smallest Delta
// is 0.01, but the largest MaxDelta, 0.02, is above it and sets the interval.
TEST_F(CollectionDefaults, TwoSensorsSetTheDefaultsOncePerNewRecord)
{
    ScriptedSource* source = AddSource();
    SensorWithDefaults(source->GetID(), 1, 0.01, 0.02, 100);
    SensorWithDefaults(source->GetID(), 2, 0.1, 0.0, 50);
    TimeBased(1.0, 180.0);
    Coordinator()->SetCollectionRecordNew(true);

    Coordinator()->SetDefaultCollectionParameters();
    EXPECT_DOUBLE_EQ(Record().DeltaT, 0.02) << "the largest MaxDelta over the smallest Delta";
    EXPECT_DOUBLE_EQ(Record().MaxDuration, 5.0) << "the largest NumSamples x Delta";
    EXPECT_FALSE(Coordinator()->IsCollectionRecordNew());

    // Once applied, the person's settings stay.
    TimeBased(0.5, 30.0);
    Coordinator()->SetDefaultCollectionParameters();
    EXPECT_DOUBLE_EQ(Record().DeltaT, 0.5);
    EXPECT_DOUBLE_EQ(Record().MaxDuration, 30.0);
}

// One spectrometer alone selects full spectrum and needs a wavelength column, whose ID is then not
// zero. A second sensor of another kind brings back the time-based rules, although the
// spectrometer is still there.
TEST_F(CollectionDefaults, FullSpectrumOnlyWhenEverySensorIsASpectrometer)
{
    ScriptedSource* source = AddSource();
    Latest();
    AttachSensor(Coordinator(), L"OO_FULL", source->GetID(), 1);
    Coordinator()->SetDefaultCollectionParameters();
    EXPECT_EQ(Record().UserCollectMode, kCollectModeFullSpectrum);
    EXPECT_NE(Latest()->GetWavelengthColumnID(), 0u) << "the wavelength column was made";
    EXPECT_FALSE(Coordinator()->IsCollectionRecordNew());

    // With a temperature sensor beside it the sensors' defaults apply.
    Coordinator()->DeleteAllSensors();
    // A fresh record is needed after the first half: that one is in full spectrum mode and no
    // longer new, so the two-sensor defaults would not be applied to it.
    Coordinator()->CreateDefaultCollectionRecord();
    // Both sensors have a MaxDelta of 0.0, so the smallest Delta, 0.01, stands as the interval.
    // The lengths are 100 x 0.01 = 1 s and 360 x 0.5 = 180 s, and the longer is used.
    GMBLSensor* spectrometer = SensorWithDefaults(source->GetID(), 1, 0.01, 0.0, 100, L"OO_FULL");
    SensorWithDefaults(source->GetID(), 2, 0.5, 0.0, 360, L"TMP");
    ASSERT_NE(spectrometer, nullptr);
    Coordinator()->SetDefaultCollectionParameters();
    EXPECT_EQ(Record().UserCollectMode, kCollectModeTimeBased);
    EXPECT_DOUBLE_EQ(Record().DeltaT, 0.01);
    EXPECT_DOUBLE_EQ(Record().MaxDuration, 180.0);
}

// Nothing here calls for the defaults directly. The record starts at 1.0 s and 180 s, so 0.05 s
// and 200 x 0.05 = 10 s can only come from the activation, with a new document and automatic new
// files enabled.
TEST_F(CollectionDefaults, ActivatingASourceWithABuiltInSensorSetsTheDefaults)
{
    fBrain.Get()->GetPreferences()->AutomaticNewFileEnabled = true;
    fDocument->IsNew = true;
    auto* source = AddOwnSource<BuiltInSensorSource>();
    SensorWithDefaults(source->GetID(), 1, 0.05, 0.0, 200);
    TimeBased(1.0, 180.0);
    Record().UserCollectMode = kCollectModeFullSpectrum;

    source->ActivateSource();
    EXPECT_DOUBLE_EQ(Record().DeltaT, 0.05);
    EXPECT_DOUBLE_EQ(Record().MaxDuration, 10.0);
}

// Without a limit, 10 s becomes 15 s. At 0.001 s that would be 15001 points, above the 12287 of
// the limited source, so the length shrinks in proportion to about 12.286 s before rounding.
TEST_F(CollectionDefaults, TheExtensionProposesHalfAgainWithinThePointLimit)
{
    AddSource();
    TimeBased(0.05, 10.0);
    EXPECT_DOUBLE_EQ(Coordinator()->GetExtendedCollectionLength(), 15.0);
    EXPECT_DOUBLE_EQ(Record().MaxDuration, 10.0) << "the record itself is left as it was";

    AddOwnSource<PointLimitedSource>();
    TimeBased(0.001, 10.0);
    // The longer run is worked out on a copy, because the coordinator's record has to keep its
    // 10001 samples, as the last check confirms.
    GCollectionRecord longer = Record();
    longer.SetMaxDuration(15.0);
    ASSERT_GT(longer.NumSamples, 12287u);
    // The expected value goes through the same conversion to text and back, so the exact
    // comparison holds on the rounded length rather than on the raw quotient.
    const double limited = ConvertStringToReal(
        ConvertRealToString(12287.0 * 15.0 / double(longer.NumSamples), 2, kRealFormatFixed));
    EXPECT_DOUBLE_EQ(Coordinator()->GetExtendedCollectionLength(), limited);
    EXPECT_LT(limited, 15.0);
    EXPECT_EQ(Record().NumSamples, 10001u);
}

// MaxDuration stays in seconds while the run's end is in the time unit of the record. Half again
// of 120 s adds 60 s, which moves the end from 2.0 to 3.0 minutes; added unconverted, it would
// give 62.
TEST_F(CollectionDefaults, TheExtendCommandLengthensTheRunAndItsEnd)
{
    AddSource();
    TimeBased(0.05, 10.0);
    Record().TimeUnit = 2;   // minutes
    Record().SetMaxDuration(120.0);
    Coordinator()->SetRunEndTime(2.0);

    MessageToID(kStdTypeMBLBrain, kMsgExtendCollection, nullptr);
    EXPECT_DOUBLE_EQ(Record().MaxDuration, 180.0);
    EXPECT_DOUBLE_EQ(Coordinator()->GetRunEndTime(), 3.0) << "the running run ends a minute later";
}

TEST_F(CollectionDefaults, AGraphOfTheRunFollowsTheExtendedLength)
{
    AddSource();
    TimeBased(0.05, 10.0);
    fDocument->CreateFirstPage();
    GPage* page = fBrain.Get()->GetActivePage();
    ASSERT_NE(page, nullptr);
    auto* graph = dynamic_cast<GUIGraphCartesian*>(CreateUIObjectByType(kStdTypePageGraphCartesian, page));
    ASSERT_NE(graph, nullptr);
    page->AppendChild(graph);
    graph->SetBaseColumnID(TimeColumn()->GetID(), true);
    // The axis ends exactly at the run's present length of 10 s, with the time column as its base,
    // so the graph shows the whole run and must grow with it to 15 s.
    graph->SetXMax(10.0, false);

    MessageToID(kStdTypeMBLBrain, kMsgExtendCollection, nullptr);
    EXPECT_DOUBLE_EQ(graph->GetXMax(), 15.0);
}

// The new value has to reach the record within the call itself, since no pending message is
// delivered before the check. The tie stays in place for later changes.
TEST_F(CollectionDefaults, ATriggerTiedToAParameterFollowsItsValue)
{
    AddSource();
    TieTriggerTo(L"level", 1.0);
    fDocument->SetUserParameterValue(L"level", 2.5, 0.0, cppstring());
    EXPECT_DOUBLE_EQ(Record().Trigger.TriggerValue, 2.5);
    EXPECT_TRUE(Record().Trigger.UseConstant);
}

// No source is added, so there is no collect handler to lock, and the copy must not depend on
// having one.
TEST_F(CollectionDefaults, WithoutADeviceSourceTheLevelIsCopiedAtOnce)
{
    TieTriggerTo(L"level", 1.0);
    fDocument->SetUserParameterValue(L"level", 4.0, 0.0, cppstring());
    EXPECT_DOUBLE_EQ(Record().Trigger.TriggerValue, 4.0);
}

TEST_F(CollectionDefaults, ADeletedParameterUntiesTheTrigger)
{
    AddSource();
    TieTriggerTo(L"level", 1.0);
    // The list before the deletion travels with the message as a pointer, so this copy has to be
    // made before the clear and stay alive through the call.
    std::vector<GUserParameter> previous = fDocument->UserParameters;
    fDocument->UserParameters.clear();
    MessageToAppBrain(kMsgUserParametersChanged, &previous);
    EXPECT_FALSE(Record().Trigger.UseConstant);
    // Untying keeps the last level as a plain constant instead of resetting it.
    EXPECT_DOUBLE_EQ(Record().Trigger.TriggerValue, 1.0);
}

// The level may change only when the handlers of all sources can be locked. With the second one
// held, the update must give back the first, leave the level alone and post itself again.
TEST_F(CollectionDefaults, ALockedHandlerLeavesTheLevelAndTheUpdateIsRetried)
{
    ScriptedSource* first = AddSource();
    ScriptedSource* second = AddSource();
    TieTriggerTo(L"level", 1.0);
    ClearPendingMessages();
    DeleteAllPendingMessages();
    GMBLCollectHandler* secondHandler = second->GetCollectHandler();
    {
        // It is the second handler that is held, so that the coordinator can already have taken
        // the first when it fails. The zero passed to the lock call asks for no waiting.
        LockHolder held([secondHandler] { return secondHandler->LockSharedData(0); },
                        [secondHandler] { secondHandler->UnlockSharedData(); });
        ASSERT_TRUE(held.Locked());
        fDocument->SetUserParameterValue(L"level", 3.0, 0.0, cppstring());
        EXPECT_DOUBLE_EQ(Record().Trigger.TriggerValue, 1.0);
        EXPECT_TRUE(RetryPosted());
        GMBLCollectHandler* firstHandler = first->GetCollectHandler();
        // Taking the first handler's lock from here succeeds only if the failed update released
        // it. Both holders end with this block, before the retry is delivered.
        LockHolder other([firstHandler] { return firstHandler->LockSharedData(0); },
                         [firstHandler] { firstHandler->UnlockSharedData(); });
        EXPECT_TRUE(other.Locked()) << "the first handler was unlocked again";
    }
    // The retry finds both free.
    DeliverAllPendingMessages();
    EXPECT_DOUBLE_EQ(Record().Trigger.TriggerValue, 3.0);
}
