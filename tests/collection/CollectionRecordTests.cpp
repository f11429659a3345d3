// The collection settings record: defaults, sample count, checks, equality,
// modes and its tags in the document stream.
#include "tests/collection/CollectionTestSupport.h"

#include <cmath>
#include <functional>
#include <limits>


namespace
{

constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();

TEST_F(CollectionTest, ANewRecordHoldsTheDefaults)
{
    GCollectionRecord r;
    EXPECT_EQ(kCollectModeTimeBased, r.UserCollectMode);
    EXPECT_EQ(1, r.TimeUnit);
    EXPECT_FALSE(r.Continuous);
    EXPECT_TRUE(r.SampleAtZero);
    EXPECT_FALSE(r.Repeat);
    EXPECT_EQ(1.0, r.DeltaT);
    EXPECT_EQ(11u, r.NumSamples);
    EXPECT_EQ(10.0, r.MaxDuration);
    EXPECT_FALSE(r.FastStart);
    EXPECT_FALSE(r.Oversampling);
    EXPECT_EQ(1, r.NumEWEColumns);
    EXPECT_EQ((MBLColumnHeader{S(L"IDSX_EWE1_NAME"), S(L"IDSX_EWE1_SHORT"), S(L"IDSX_EWE1_UNITS")}),
              r.GetEWEColumnHeader(0));
    EXPECT_FALSE(S(L"IDSX_EWE1_NAME").empty());
    EXPECT_EQ(MBLColumnHeader(), r.GetEWEColumnHeader(1));
    EXPECT_EQ(MBLColumnHeader(), r.GetEWEColumnHeader(2));
    EXPECT_FALSE(r.SelectedEventTime);
    EXPECT_EQ((MBLColumnHeader{S(L"IDSX_ROW_INDEX"), S(L"IDSX_SHORT_ROW"), S(L"IDSX_ROW_UNITS")}),
              r.SelectedEventHeader);
    EXPECT_FALSE(r.EndDigitalAfterNum);
    EXPECT_EQ(10u, r.NumDigitalEvents);
    EXPECT_FALSE(r.TriggerEnabled);
    EXPECT_EQ(0, r.Trigger.TriggerType);
    EXPECT_EQ(0.0, r.Trigger.TriggerValue);
    EXPECT_FALSE(r.Trigger.UseConstant);
    EXPECT_TRUE(r.Trigger.ConstantName.empty());
    EXPECT_EQ(0u, r.Trigger.PreTriggerPoints);
    EXPECT_EQ(0, r.Trigger.TriggerState);
    EXPECT_EQ(-1, r.Trigger.TriggerIndex);
    EXPECT_EQ(5.0, r.RadiationInterval);
    EXPECT_EQ(1, r.RadiationIntervalTimeUnit);
    EXPECT_EQ(0u, r.StoreLatestMax);
    EXPECT_FALSE(r.EWEAverageData);
    EXPECT_FALSE(r.SEAverageData);
}

TEST_F(CollectionTest, TheSettersRecountTheSamples)
{
    const struct
    {
        const char* what;
        std::function<void(GCollectionRecord&)> change;
        uint32_t samples;
    } cases[] = {
        {"1e-9 s for 10 s: the cap, nothing added", [](GCollectionRecord& r) { r.SetDeltaT(1e-9); }, 1000000000u},
        {"0.1 s for 10 s with a sample at zero",
         [](GCollectionRecord& r) {
             r.SetDeltaT(0.1);
             r.SetMaxDuration(10.0);
         },
         101u},
        {"period 0", [](GCollectionRecord& r) { r.SetDeltaT(0.0); }, 0u},
        {"a period that is no number", [](GCollectionRecord& r) { r.SetDeltaT(kNaN); }, 0u},
        {"a negative period", [](GCollectionRecord& r) { r.SetDeltaT(-1.0); }, 0u},
        {"0.3 s over 0.1 s counts as 3",
         [](GCollectionRecord& r) {
             r.SetDeltaT(0.1);
             r.SetMaxDuration(0.3);
         },
         4u},
        {"no sample at zero", [](GCollectionRecord& r) { r.SetSampleAtZero(false); }, 10u},
        {"no sample at zero but triggering",
         [](GCollectionRecord& r) {
             r.TriggerEnabled = true;
             r.SetSampleAtZero(false);
         },
         11u},
        {"a negative length counts by its size", [](GCollectionRecord& r) { r.SetMaxDuration(-10.0); }, 11u},
        {"a length that is no number", [](GCollectionRecord& r) { r.SetMaxDuration(kNaN); }, 1000000000u},
    };
    for (const auto& c : cases)
    {
        GCollectionRecord r;
        c.change(r);
        EXPECT_EQ(c.samples, r.NumSamples) << c.what;
    }
}

TEST_F(CollectionTest, IsSameAsComparesTheFieldsThatShapeARun)
{
    const struct
    {
        const char* field;
        std::function<void(GCollectionRecord&)> change;
        bool same;
    } cases[] = {
        {"UserCollectMode", [](GCollectionRecord& r) { r.UserCollectMode = 1; }, false},
        {"TimeUnit", [](GCollectionRecord& r) { r.TimeUnit = 2; }, false},
        {"NumSamples", [](GCollectionRecord& r) { r.NumSamples = 12; }, false},
        {"DeltaT", [](GCollectionRecord& r) { r.DeltaT = 0.5; }, false},
        {"DeltaT NaN", [](GCollectionRecord& r) { r.DeltaT = kNaN; }, false},
        {"SampleAtZero", [](GCollectionRecord& r) { r.SampleAtZero = false; }, false},
        {"Repeat", [](GCollectionRecord& r) { r.Repeat = true; }, false},
        {"MaxDuration", [](GCollectionRecord& r) { r.MaxDuration = 11.0; }, false},
        {"Oversampling", [](GCollectionRecord& r) { r.Oversampling = true; }, false},
        {"NumEWEColumns", [](GCollectionRecord& r) { r.NumEWEColumns = 2; }, false},
        {"EndDigitalAfterNum", [](GCollectionRecord& r) { r.EndDigitalAfterNum = true; }, false},
        {"NumDigitalEvents", [](GCollectionRecord& r) { r.NumDigitalEvents = 3; }, false},
        {"TriggerEnabled", [](GCollectionRecord& r) { r.TriggerEnabled = true; }, false},
        {"FastStart", [](GCollectionRecord& r) { r.FastStart = true; }, false},
        {"SelectedEventTime", [](GCollectionRecord& r) { r.SelectedEventTime = true; }, false},
        {"SelectedEventHeader name", [](GCollectionRecord& r) { r.SelectedEventHeader.name = L"N"; }, false},
        {"SelectedEventHeader short", [](GCollectionRecord& r) { r.SelectedEventHeader.shortName = L"N"; }, false},
        {"SelectedEventHeader units", [](GCollectionRecord& r) { r.SelectedEventHeader.units = L"N"; }, false},
        {"TriggerType", [](GCollectionRecord& r) { r.Trigger.TriggerType = 1; }, false},
        {"TriggerValue", [](GCollectionRecord& r) { r.Trigger.TriggerValue = 1.0; }, false},
        {"PreTriggerPoints", [](GCollectionRecord& r) { r.Trigger.PreTriggerPoints = 1; }, false},
        {"TriggerState", [](GCollectionRecord& r) { r.Trigger.TriggerState = 1; }, false},
        {"TriggerIndex", [](GCollectionRecord& r) { r.Trigger.TriggerIndex = 0; }, false},
        {"EWE header 0 name", [](GCollectionRecord& r) { r.EWEColumnHeaders[0].name = L"X"; }, false},
        {"EWE header 1 short", [](GCollectionRecord& r) { r.EWEColumnHeaders[1].shortName = L"X"; }, false},
        {"EWE header 2 units", [](GCollectionRecord& r) { r.EWEColumnHeaders[2].units = L"X"; }, false},
        {"Continuous", [](GCollectionRecord& r) { r.Continuous = true; }, true},
        {"UseConstant", [](GCollectionRecord& r) { r.Trigger.UseConstant = true; }, true},
        {"ConstantName", [](GCollectionRecord& r) { r.Trigger.ConstantName = L"k"; }, true},
        {"RadiationInterval", [](GCollectionRecord& r) { r.RadiationInterval = 1.0; }, true},
        {"RadiationIntervalTimeUnit", [](GCollectionRecord& r) { r.RadiationIntervalTimeUnit = 2; }, true},
        {"StoreLatestMax", [](GCollectionRecord& r) { r.StoreLatestMax = 4; }, true},
        {"EWEAverageData", [](GCollectionRecord& r) { r.EWEAverageData = true; }, true},
        {"SEAverageData", [](GCollectionRecord& r) { r.SEAverageData = true; }, true},
    };
    for (const auto& c : cases)
    {
        const GCollectionRecord original;
        GCollectionRecord changed;
        c.change(changed);
        EXPECT_EQ(c.same, original.IsSameAs(changed)) << c.field;
        EXPECT_EQ(c.same, changed.IsSameAs(original)) << c.field;
    }
}

TEST_F(CollectionTest, AveragingFollowsTheMode)
{
    GCollectionRecord r;
    r.EWEAverageData = true;
    const struct
    {
        int32_t mode;
        bool averaging;
    } cases[] = {{0, false}, {1, true}, {2, false}, {3, false}};
    for (const auto& c : cases)
    {
        r.UserCollectMode = c.mode;
        EXPECT_EQ(c.averaging, r.IsAveragingData()) << c.mode;
    }
    r.UserCollectMode = kCollectModeSelectedEvents;
    r.SEAverageData = true;
    EXPECT_TRUE(r.IsAveragingData());
}

TEST_F(CollectionTest, ModesAndTheirNames)
{
    EXPECT_EQ((std::vector<int32_t>{0, 1}), GetAvailableCollectionModes());
    EXPECT_EQ((std::vector<cppstring>{S(L"IDSX_DATA_COLLECT_MODE_TIME_BASED"),
                                      S(L"IDSX_DATA_COLLECT_MODE_EVENTS_WITH_ENTRY")}),
              GetCollectionModeNames());
    const struct
    {
        int32_t mode;
        const wchar_t* key;
    } cases[] = {{0, L"IDSX_DATA_COLLECT_MODE_TIME_BASED"},
                 {1, L"IDSX_DATA_COLLECT_MODE_EVENTS_WITH_ENTRY"},
                 {2, L"IDSX_DATA_COLLECT_MODE_SELECTED_EVENT"},
                 {3, L"IDSX_DATA_COLLECT_MODE_DIGITAL_EVENT"},
                 {4, L"IDSX_DATA_COLLECT_MODE_FULL_SPECTRUM"}};
    for (const auto& c : cases)
    {
        EXPECT_EQ(S(c.key), GetCollectionModeName(c.mode));
        EXPECT_FALSE(S(c.key).empty());
    }
    EXPECT_TRUE(GetCollectionModeName(5).empty());
    EXPECT_TRUE(GetCollectionModeName(-1).empty());
}

TEST(CollectionAverageSeconds, ComeFromTheSetting)
{
    {
        ScopedTopLevelFolder top{TestTopLevelFolder()};
        EXPECT_EQ(10.0, GetAverageDataSeconds()) << "shipped";
    }
    const struct
    {
        const char* text;
        double seconds;
    } cases[] = {{"2.9", 2.9}, {"ten", 10.0}, {"", 10.0}};
    for (const auto& c : cases)
    {
        ScopedSupportSetting setting("IDSX_DATA_COLLECT_AVERAGE_DATA_SECONDS", c.text);
        EXPECT_EQ(c.seconds, GetAverageDataSeconds()) << c.text;
    }
}

} // namespace
