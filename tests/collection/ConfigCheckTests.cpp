// Whether a collect handler's source can collect with a collection record:
// the texts the setup dialog shows, with the sources' descriptions in them.
#include <gtest/gtest.h>

#include <vector>

#include "core/collection/GCollectionRecord.h"
#include "core/collection/GMBLCollectHandler.h"
#include "core/foundation/GStringTable.h"
#include "core/foundation/GTextUtils.h"
#include "core/sensors/GMBLSensorMap.h"
#include "core/sensors/SensorCatalogue.h"
#include "tests/coordinator/CoordinatorTestSupport.h"

namespace
{
// A source whose start latency the test sets.
class CheckDelaySource : public PlainDeviceSource
{
public:
    CheckDelaySource(GStdObject* parent, int32_t delayMs)
        : PlainDeviceSource(kStdTypeSourceMBLTessora, parent), delay(delayMs)
    {
    }
    int32_t GetSynchronizationDelay() override { return delay; }
    int32_t delay;
};

// A handler whose time-based detail check answers a fixed text.
class CheckDetailHandler : public GMBLCollectHandler
{
public:
    using GMBLCollectHandler::GMBLCollectHandler;
    cppstring CheckDigitalTimeBasedConfig(const GCollectionRecord&) override { return detail; }
    cppstring detail;
};
}   // namespace

class ConfigCheckTest : public CoordinatorTest
{
protected:
    CheckDelaySource* Source(const cppstring& name, int32_t delay)
    {
        GSourceServer* server = fBrain.Get()->GetSourceServer();
        auto* source = new CheckDelaySource(server, delay);
        server->AddSource(source);
        source->SetDeviceName(name);
        return source;
    }
    // A sensor of the shipped map's entry on the channel.
    void Plug(GMBLSource* source, int32_t channel, const cppstring& entry)
    {
        GMBLSensor* sensor = AddSensor(source->GetID(), channel);
        ASSERT_TRUE(GetSensorRecordByName(entry, &sensor->sensorRecord)) << ConvertWideToUTF8(entry);
    }
    // The key's text with this source's and the second source's descriptions.
    static cppstring Filled(const wchar_t* key, GMBLSource* source, GMBLSource* second = nullptr)
    {
        cppstring text = GetStringByKey(key);
        if (second != nullptr)
            text = ReplaceAll(text, GetStringByKey(L"IDSX_DIGITALRT_SECOND_SOURCE_SUB"),
                              second->GetSourceDescription(false));
        text = ReplaceAll(text, GetStringByKey(L"IDSX_CHECK_CONFIG_COLLECT_SOURCE_SUB"),
                          source->GetSourceDescription(false));
        return ReplaceAll(text, GetStringByKey(L"IDSX_DIGITALRT_SOURCE_SUB"), source->GetSourceDescription(false));
    }
};

TEST_F(ConfigCheckTest, TheDigitalCheckAnswersEachModeAndSensorSet)
{
    struct Case
    {
        const char* name;
        int32_t mode;
        bool continuous;
        std::vector<const wchar_t*> sensors;        // on the checked source, channels 1, 2 ...
        std::vector<const wchar_t*> secondSensors;  // on the second source (larger delay)
        const wchar_t* key;                         // null: accepted
        bool namesSecond;
    };
    const Case cases[] = {
        {"time based, a photogate, a slower second source with sensors", kCollectModeTimeBased, false, {L"KRT"},
         {L"TMP"}, L"IDSX_DIGRT_ERROR_TIME_BASED_BAD_SYNC", true},
        {"time based, a photogate, a slower second source without sensors", kCollectModeTimeBased, false, {L"KRT"},
         {}, nullptr, false},
        {"time based, only analog sensors", kCollectModeTimeBased, false, {L"TMP"}, {L"TMP"}, nullptr, false},
        {"continuous with a photogate", kCollectModeTimeBased, true, {L"KRT"}, {L"TMP"},
         L"IDSX_DIGRT_ERROR_CONTINUOUS_NOT_ALLOWED", false},
        {"continuous with a motion detector", kCollectModeTimeBased, true, {L"MD"}, {L"TMP"}, nullptr, false},
        {"events with entry, a photogate", kCollectModeEventsWithEntry, false, {L"KRT"}, {}, L"IDSX_DIGRT_ERROR_EWE",
         false},
        {"events with entry, a motion detector", kCollectModeEventsWithEntry, false, {L"MD"}, {}, nullptr, false},
        {"selected events, a photogate", kCollectModeSelectedEvents, false, {L"KRT"}, {},
         L"IDSX_DIGRT_ERROR_SELECTED_EVENTS", false},
        {"digital events, no digital sensor", kCollectModeDigitalEvents, false, {L"TMP"}, {},
         L"IDSX_DIGRT_ERROR_NO_DIGIN_PROBE", false},
        {"digital events, a counter and two photogates", kCollectModeDigitalEvents, false, {L"KRT", L"QSB", L"KRT"},
         {}, L"IDSX_DIGRT_ERROR_RAD", false},
        {"digital events, two photogates", kCollectModeDigitalEvents, false, {L"KRT", L"KRT"}, {},
         L"IDSX_DIGRT_ERROR_TOO_MANY_PG", false},
        {"digital events, one photogate", kCollectModeDigitalEvents, false, {L"KRT"}, {}, nullptr, false},
        {"full spectrum", kCollectModeFullSpectrum, false, {L"KRT"}, {}, L"IDSX_FULLSPECTRUM_ERROR", false},
    };
    for (const Case& c : cases)
    {
        CheckDelaySource* source = Source(L"Box A", 10);
        CheckDelaySource* second = Source(L"Box B", 30);
        int32_t channel = 1;
        for (const wchar_t* entry : c.sensors)
            Plug(source, channel++, entry);
        channel = 1;
        for (const wchar_t* entry : c.secondSensors)
            Plug(second, channel++, entry);
        GMBLCollectHandler handler(source);
        GCollectionRecord record;
        record.UserCollectMode = c.mode;
        record.Continuous = c.continuous;
        const cppstring expected =
            c.key == nullptr ? cppstring() : Filled(c.key, source, c.namesSecond ? second : nullptr);
        EXPECT_EQ(handler.CheckDigitalConfigForCollect(record), expected) << c.name;
        if (c.key != nullptr)
        {
            EXPECT_NE(expected.find(source->GetSourceDescription(false)), cppstring::npos) << c.name;
            EXPECT_EQ(expected.find(L'%'), cppstring::npos) << c.name;
        }
        if (c.namesSecond)
        {
            EXPECT_NE(expected.find(L"Box B"), cppstring::npos) << c.name;
        }
        fCoordinator->DeleteAllSensors();
        fBrain.Get()->GetSourceServer()->DeleteAllSources();
    }
}

TEST_F(ConfigCheckTest, TheFirstSlowerSourceWithSensorsIsNamedAndFasterOnesPass)
{
    CheckDelaySource* source = Source(L"Box A", 10);
    CheckDelaySource* faster = Source(L"Box F", 5);
    Source(L"Box I", 50);   // slower, but without sensors
    CheckDelaySource* slower = Source(L"Box S", 20);
    CheckDelaySource* slowest = Source(L"Box T", 40);
    Plug(source, 1, L"KRT");
    Plug(faster, 1, L"TMP");
    Plug(slower, 1, L"TMP");
    Plug(slowest, 1, L"TMP");
    CheckDetailHandler handler(source);
    handler.detail = L"detail";
    GCollectionRecord record;
    record.UserCollectMode = kCollectModeTimeBased;
    EXPECT_EQ(handler.CheckDigitalConfigForCollect(record),
              Filled(L"IDSX_DIGRT_ERROR_TIME_BASED_BAD_SYNC", source, slower));

    // Without a slower source the time-based detail check answers.
    fCoordinator->DeleteAllSensors();
    Plug(source, 1, L"KRT");
    Plug(faster, 1, L"TMP");
    EXPECT_EQ(handler.CheckDigitalConfigForCollect(record), L"detail");
    // Without digital sensors too.
    fCoordinator->DeleteAllSensors();
    Plug(source, 1, L"TMP");
    Plug(slower, 1, L"TMP");
    EXPECT_EQ(handler.CheckDigitalConfigForCollect(record), L"detail");
}

TEST_F(ConfigCheckTest, TheBaseCheckRefusesOnlyDigitalEventsAndFullSpectrum)
{
    CheckDelaySource* source = Source(L"Box A", 10);
    Plug(source, 1, L"KRT");
    GMBLCollectHandler handler(source);
    struct Case
    {
        int32_t mode;
        const wchar_t* key;
    };
    const Case cases[] = {
        {kCollectModeTimeBased, nullptr},
        {kCollectModeEventsWithEntry, nullptr},
        {kCollectModeSelectedEvents, nullptr},
        {kCollectModeDigitalEvents, L"IDSX_DIGRT_ERROR_NO_DIGIN_PROBE"},
        {kCollectModeFullSpectrum, L"IDSX_FULLSPECTRUM_ERROR"},
    };
    for (const Case& c : cases)
    {
        GCollectionRecord record;
        record.UserCollectMode = c.mode;
        const cppstring expected = c.key == nullptr ? cppstring() : Filled(c.key, source);
        EXPECT_EQ(handler.CheckConfigForCollect(record), expected) << c.mode;
        if (c.key != nullptr)
        {
            EXPECT_NE(expected.find(L"Box A"), cppstring::npos) << c.mode;
        }
    }
}
