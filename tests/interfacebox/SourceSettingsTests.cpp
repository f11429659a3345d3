// The interface box's source without the box: its document tag through
// File › Save and File › Open, its command waits, the fastest periods its
// sensors and memory allow, the collect handler its settings choose, its
// start delay, channels, sensor order and firmware answers.
#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include "core/app/GDocument.h"
#include "core/collection/GCollectionRecord.h"
#include "core/collection/GMBLCollectHandlerDigitalRT.h"
#include "core/collection/GMBLCollectHandlerNRT.h"
#include "core/collection/GMBLCollectHandlerRT.h"
#include "core/collection/GMBLCollectHandlerSlowRT.h"
#include "core/foundation/GTextUtils.h"
#include "core/interfacebox/GFirmwareUpdaterTessora.h"
#include "core/interfacebox/GMBLTessoraSource.h"
#include "core/objects/GFileIO.h"
#include "core/objects/GStdTypes.h"
#include "tests/coordinator/CoordinatorTestSupport.h"
#include "tests/support/AssertionSupport.h"
#include "tests/support/CatalogueSensorSupport.h"
#include "tests/usb/WendleTestSupport.h"

namespace tessora_source_settings
{
// One row of a test table: a catalogue sensor and the box channel it goes on, 1 to 4 being analog
// and 5 and 6 digital. It is an aggregate, so a case can spell its sensors as nested braces.
struct BoxSensor
{
    const wchar_t* idName;
    int32_t channel;
};

// Each test drives one box through the coordinator's own record and source server. Tests that loop
// over cases delete sensors and sources at the end of each pass, because the destructor below runs
// only once, after the whole test.
class TessoraSourceSettings : public CoordinatorTest
{
protected:
    // The body runs before the members are destroyed, so the sensors and then the boxes go while
    // the scoped source classes and folders are still in force.
    ~TessoraSourceSettings() override
    {
        fCoordinator->DeleteAllSensors();
        fBrain.Get()->GetSourceServer()->DeleteAllSources();
    }

    // A box made as the coordinator makes one for a document: no device.
    GMBLTessoraSource* NewBox()
    {
        // The server hands back an ID, not a pointer, so the object is looked up and its type
        // checked. A gtest ASSERT cannot be used in a function that returns a value; callers
        // therefore get a possible null and assert on it themselves.
        const uint32_t id = fBrain.Get()->GetSourceServer()->NewMBLSource(kStdTypeSourceMBLTessora, nullptr);
        auto* box = dynamic_cast<GMBLTessoraSource*>(FindObjectByID(id));
        EXPECT_NE(box, nullptr);
        return box;
    }
    // A box with the sensors of the shipped map on its channels.
    GMBLTessoraSource* BoxWith(const std::vector<BoxSensor>& sensors)
    {
        GMBLTessoraSource* box = NewBox();
        if (box != nullptr)
            for (const BoxSensor& sensor : sensors)
                AttachSensor(fCoordinator, sensor.idName, box->GetID(), sensor.channel);
        return box;
    }
    GCollectionRecord& Record() const { return fCoordinator->GetCollectionRecord(); }
    // Writes only the coordinator's record; a collect handler that already exists is untouched
    // until the test calls MBLCreateCollectHandler or ValidateSettings. With SampleAtZero on, a
    // run has one point more than it has periods: 100 s at 0.05 s is 2001 points.
    void Settings(int32_t mode, double deltaT, double length)
    {
        Record().UserCollectMode = mode;
        Record().TriggerEnabled = false;
        Record().SampleAtZero = true;
        Record().MaxDuration = length;
        Record().SetDeltaT(deltaT);
    }
    // Looks the box up afresh by type and gives null unless there is exactly one. Tests use it
    // after opening a document, where a pointer taken before may no longer be the document's box.
    GMBLTessoraSource* OnlyBox() const
    {
        const std::vector<uint32_t> ids = fCoordinator->GetMBLSourceIDs(kStdTypeSourceMBLTessora);
        return ids.size() == 1 ? dynamic_cast<GMBLTessoraSource*>(fCoordinator->GetSourceByID(ids.front(), false))
                               : nullptr;
    }
    // Names the handler by its class. A dynamic_cast also succeeds for a class derived from the
    // one asked for, so the general RT class is asked last; moved up, it would hide any subclass
    // of it. "other" makes an unexpected class fail with a readable text.
    static std::string HandlerKind(const GMBLSource* source)
    {
        const GMBLCollectHandler* handler = source->GetCollectHandler();
        if (handler == nullptr)
            return "none";
        if (dynamic_cast<const GMBLCollectHandlerNRT*>(handler) != nullptr)
            return "NRT";
        if (dynamic_cast<const GMBLCollectHandlerSlowRT*>(handler) != nullptr)
            return "SlowRT";
        if (dynamic_cast<const GMBLCollectHandlerDigitalRT*>(handler) != nullptr)
            return "DigitalRT";
        if (dynamic_cast<const GMBLCollectHandlerRT*>(handler) != nullptr)
            return "RT";
        return "other";
    }
    // A full-length status in which entry 0 carries the version that IsOldRemoteFirmware judges.
    static std::vector<double> Status(double version)
    {
        std::vector<double> values(GMBLTessoraSource::kStatusValueCount, 0.0);
        values[0] = version;
        values[3] = 8888.0;
        return values;
    }

    // Members are destroyed in reverse order, so the folder goes first and the top-level folder
    // setting last.
    ScopedTopLevelFolder fTop{TestTopLevelFolder()};
    ScopedDeviceSourceClasses fClasses;
    TempFolder fFolder;
};

TEST_F(TessoraSourceSettings, TheEnhancedTimingFlagIsSavedAsOneOrZeroAndReadOnlyFromOne)
{
    GMBLTessoraSource* box = BoxWith({{L"V10", 1}});
    ASSERT_NE(box, nullptr);
    EXPECT_TRUE(box->GetEnhancedTiming()) << "on for a new box";
    const std::string tag = "<MBLTessora_EnhancedTiming>";
    // False comes first because a new box has the flag on: only a value really read from the file
    // can turn it off after the document is opened.
    for (bool enhanced : {false, true})
    {
        SCOPED_TRACE(enhanced);
        OnlyBox()->SetEnhancedTiming(enhanced);
        const std::string path = fFolder.Path() + (enhanced ? "on.cmbl" : "off.cmbl");
        const std::string bytes = SavedDocumentBytes(path);
        EXPECT_NE(bytes.find(tag + (enhanced ? "1" : "0") + "</MBLTessora_EnhancedTiming>"), std::string::npos);
        ASSERT_TRUE(OpenAsFileMenuDoes(path));
        ASSERT_NE(OnlyBox(), nullptr);
        EXPECT_EQ(OnlyBox()->GetEnhancedTiming(), enhanced);
        // The sensor must come back attached to the reopened box, so it is counted under that
        // box's ID.
        EXPECT_EQ(fCoordinator->GetSensorPtrVector(GMBLBrain::kSensorsAll, OnlyBox()->GetID()).size(), 1u);
    }

    // The same file with other texts in the tag.
    const std::string saved = SavedDocumentBytes(fFolder.Path() + "saved.cmbl");
    // The text is cut out between the end of the opening tag and the next '<', so the replacement
    // may have any length. Every case is built from the untouched saved bytes, not from the
    // previous case.
    const size_t at = saved.find(tag);
    ASSERT_NE(at, std::string::npos);
    const size_t end = saved.find('<', at + tag.size());
    struct Case
    {
        const char* text;
        bool enhanced;
    };
    // The tag is not read as "any nonzero number": "2" gives false just as "yes" does. Blanks
    // around the 1 do no harm, so " 1 " is true.
    for (const Case& c : {Case{"0", false}, Case{"1", true}, Case{"yes", false}, Case{" 1 ", true}, Case{"2", false}})
    {
        SCOPED_TRACE(c.text);
        const std::string changed = saved.substr(0, at + tag.size()) + c.text + saved.substr(end);
        ASSERT_TRUE(OpenAsFileMenuDoes(fFolder.WriteFile("changed.cmbl", changed)));
        ASSERT_NE(OnlyBox(), nullptr);
        EXPECT_EQ(OnlyBox()->GetEnhancedTiming(), c.enhanced);
    }
}

TEST_F(TessoraSourceSettings, ANewBoxTakesTheFlagOfTheOfflineBoxItReplaces)
{
    GMBLTessoraSource* offline = NewBox();
    GMBLTessoraSource* box = NewBox();
    ASSERT_NE(offline, nullptr);
    ASSERT_NE(box, nullptr);
    // The flag has to differ from a new box's default, or the copy below would prove nothing.
    offline->SetEnhancedTiming(false);
    box->CopySettingsFromSource(offline->GetID());
    EXPECT_FALSE(box->GetEnhancedTiming());
    // No box of that ID: the flag stays.
    box->SetEnhancedTiming(true);
    box->CopySettingsFromSource(0);
    box->CopySettingsFromSource(AddSource()->GetID());
    EXPECT_TRUE(box->GetEnhancedTiming());
}

TEST_F(TessoraSourceSettings, TheSerialCommandWaitComesFromItsSettingAndUSBWaitsFiveMilliseconds)
{
    struct Case
    {
        const char* text;
        int32_t wait;
    };
    // The setting is held to the range 0 to 1000: 5000 is cut to 1000, -5 is raised to 0, and text
    // that is no number counts as 0. 250 and the limit 1000 pass unchanged.
    for (const Case& c : {Case{"5000", 1000}, Case{"abc", 0}, Case{"-5", 0}, Case{"250", 250}, Case{"1000", 1000}})
    {
        SCOPED_TRACE(c.text);
        ScopedStrings setting(std::string("IDSX_TESSORA_SERIAL_MS_TIMEOUT \"") + c.text + "\"\n");
        // Without this check a setting that failed to load would be tested as if it were in force.
        ASSERT_TRUE(setting.IsRead());
        GMBLTessoraSource* box = NewBox();
        ASSERT_NE(box, nullptr);
        // Linux has no serial ports: the wait is kept for one.
        EXPECT_EQ(box->GetSerialCommandWait(), c.wait);
        EXPECT_EQ(box->GetCommandDelay(), 5) << "without a device";
        EXPECT_EQ(box->GetLongCommandWait(), 5);
        box->SetDevice(new ScriptedDevice(GPortRef(2, L"/dev/box", L"Box", 2295, 1)));
        EXPECT_EQ(box->GetCommandDelay(), 5) << "on USB";
        EXPECT_EQ(box->GetLongCommandWait(), 5);
        // The next pass needs a new box made under its own setting.
        fBrain.Get()->GetSourceServer()->DeleteAllSources();
    }
}

TEST_F(TessoraSourceSettings, TheFastestPeriodFollowsTheSensorsAndTheMemoryOfTheBox)
{
    struct Case
    {
        const char* name;
        std::vector<BoxSensor> sensors;
        double length;
        double period;
    };
    // The store of 12287 points is shared by the memory sensors. Three get 4095 each, so 4094
    // periods must cover the run: 10 s / 4094 = 0.00244 s, rounded up to the 0.0001 s grid as
    // 0.0025 s. A 100 s run would need 0.0244 s that way, but from 0.004 s on a period is no
    // longer fast and the memory stops counting, so 0.004 s is the answer.
    const Case cases[] = {
        // Three memory sensors: 4094 points after the one at zero.
        {"two analog sensors and a motion detector, 10 s", {{L"V10", 1}, {L"TMP", 2}, {L"MD", 5}}, 10.0, 0.0025},
        {"two analog sensors and a motion detector, 100 s", {{L"V10", 1}, {L"TMP", 2}, {L"MD", 5}}, 100.0, 0.004},
        {"a motion detector alone, 10 s", {{L"MD", 5}}, 10.0, 0.02},
        {"a motion detector alone, 100 s", {{L"MD", 5}}, 100.0, 0.004},
        {"one analog sensor, 1 s", {{L"V10", 1}}, 1.0, 0.0001},
        {"no sensor", {}, 10.0, 0.00002},
        // A photogate is no memory sensor: four inputs at 0.1 ms each.
        {"a photogate beside three analog sensors, 1 s", {{L"V10", 1}, {L"V10", 2}, {L"V10", 3}, {L"KRT", 5}}, 1.0,
         0.0004},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        GMBLTessoraSource* box = BoxWith(c.sensors);
        ASSERT_NE(box, nullptr);
        EXPECT_NEAR(box->GetMinimumSamplePeriod(c.length, true, false), c.period, 1e-12);
        // The coordinator's settings give the same.
        Settings(kCollectModeTimeBased, 1.0, c.length);
        EXPECT_NEAR(box->GetMinimumSamplePeriod(), c.period, 1e-12);
        fCoordinator->DeleteAllSensors();
        fBrain.Get()->GetSourceServer()->DeleteAllSources();
    }
}

TEST_F(TessoraSourceSettings, ASlowDigitalSensorSlowsTheBoxButAMotionDetectorDoesNot)
{
    // The catalogue is changed before any box gets its sensors, and both changes last until the
    // test ends. The two sensors get the same limit of 0.05 s, so a different result can only come
    // from their kind.
    ScopedCatalogueChange counter(L"VDC", [](SensorRecord* record) { record->MaxDelta = 0.05; });
    ScopedCatalogueChange motion(L"MD", [](SensorRecord* record) { record->MaxDelta = 0.05; });
    struct Case
    {
        const char* name;
        std::vector<BoxSensor> sensors;
        double period;
    };
    // The counter's 0.05 s counts only beside another sensor; alone it leaves the 0.00002 s of a
    // box with no sensor. The motion detector's limit is ignored, leaving two inputs at 0.0001 s
    // each, which is 0.0002 s.
    const Case cases[] = {
        {"a counter beside a probe", {{L"V10", 1}, {L"VDC", 5}}, 0.05},
        {"a counter alone", {{L"VDC", 5}}, 0.00002},
        {"a motion detector beside a probe", {{L"V10", 1}, {L"MD", 5}}, 0.0002},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        GMBLTessoraSource* box = BoxWith(c.sensors);
        ASSERT_NE(box, nullptr);
        EXPECT_NEAR(box->GetMinimumSamplePeriod(1.0, true, false), c.period, 1e-12);
        fCoordinator->DeleteAllSensors();
        fBrain.Get()->GetSourceServer()->DeleteAllSources();
    }
}

TEST_F(TessoraSourceSettings, TheSettingsAndSensorsChooseTheCollectHandler)
{
    struct Case
    {
        const char* name;
        std::vector<BoxSensor> sensors;
        int32_t mode;
        double deltaT;
        std::string handler;
    };
    // Sensors and mode come before the period. A photogate at 0.5 s gives DigitalRT where a probe
    // alone gives SlowRT, and events with entry give RT although 0.001 s in a time based run gives
    // NRT. A CO2 sensor moves the change to SlowRT to a longer period: 1 s is still RT, 4 s is
    // not.
    const Case cases[] = {
        {"time based at 0.5 s without CO2", {{L"V10", 1}}, kCollectModeTimeBased, 0.5, "SlowRT"},
        {"a CO2 sensor at 1 s", {{L"CO2", 1}}, kCollectModeTimeBased, 1.0, "RT"},
        {"a CO2 sensor at 4 s", {{L"CO2", 1}}, kCollectModeTimeBased, 4.0, "SlowRT"},
        {"a photogate", {{L"V10", 1}, {L"KRT", 5}}, kCollectModeTimeBased, 0.5, "DigitalRT"},
        {"a rotary motion sensor", {{L"RMS", 6}}, kCollectModeTimeBased, 0.05, "DigitalRT"},
        {"a counter", {{L"VDC", 5}}, kCollectModeTimeBased, 0.05, "DigitalRT"},
        {"a motion detector alone at 0.1 s", {{L"MD", 5}}, kCollectModeTimeBased, 0.1, "RT"},
        {"a motion detector and a heart rate sensor", {{L"HRM", 1}, {L"MD", 5}}, kCollectModeTimeBased, 0.05, "RT"},
        {"a legal period below 0.004 s", {{L"V10", 1}}, kCollectModeTimeBased, 0.001, "NRT"},
        {"events with entry", {{L"V10", 1}}, kCollectModeEventsWithEntry, 0.001, "RT"},
        {"selected events", {{L"V10", 1}}, kCollectModeSelectedEvents, 1.0, "RT"},
        {"digital events", {{L"V10", 1}}, kCollectModeDigitalEvents, 1.0, "DigitalRT"},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        GMBLTessoraSource* box = BoxWith(c.sensors);
        ASSERT_NE(box, nullptr);
        Settings(c.mode, c.deltaT, 10.0);
        // The handler is chosen from the record and the sensors as they are at this call, so both
        // must be set up before it.
        box->MBLCreateCollectHandler();
        EXPECT_EQ(HandlerKind(box), c.handler);
        EXPECT_FALSE(box->QueryCollectHandlerFlag());
        fCoordinator->DeleteAllSensors();
        fBrain.Get()->GetSourceServer()->DeleteAllSources();
    }
}

TEST_F(TessoraSourceSettings, TheStartDelayIsLongerForARunFromTheBoxsMemory)
{
    GMBLTessoraSource* box = BoxWith({{L"V10", 1}});
    ASSERT_NE(box, nullptr);
    EXPECT_FALSE(box->QueryCollectHandlerFlag()) << "without a handler";
    Settings(kCollectModeTimeBased, 0.05, 10.0);
    box->MBLCreateCollectHandler();
    ASSERT_EQ(HandlerKind(box), "RT");
    EXPECT_EQ(box->GetSynchronizationDelay(), 510);
    Settings(kCollectModeTimeBased, 0.001, 10.0);
    // The handler must be made again after the period changes; the delay follows the handler in
    // place, and the old RT one would still give 510.
    box->MBLCreateCollectHandler();
    ASSERT_EQ(HandlerKind(box), "NRT");
    EXPECT_EQ(box->GetSynchronizationDelay(), 620);
    // The limit itself is not fast: 0.0039 s needs the box's memory, 0.004 s runs in real time.
    EXPECT_TRUE(box->IsSamplePeriodFast(0.0039));
    EXPECT_FALSE(box->IsSamplePeriodFast(0.004));
    // This is the whole store, before it is divided among sensors; the expected periods of the
    // other tests are derived from it.
    EXPECT_EQ(box->GetMaxNumPoints(), 12287);
}

TEST_F(TessoraSourceSettings, TheCollectionPeriodIsOnTheBoxsGridAndSlowerForOldRotaryFirmware)
{
    GMBLTessoraSource* box = BoxWith({{L"RMS", 5}});
    ASSERT_NE(box, nullptr);
    struct Case
    {
        const char* name;
        int32_t mode;
        double deltaT;
        double version;
        double period;
    };
    // Both event modes ignore the record's period, faster or slower, and use 0.1 s. In a time
    // based run 0.00123 s falls to the grid point 0.0012 s. Firmware 6.05 holds rotary motion on a
    // digital channel to 0.01 s or slower, so 0.001 s is raised while 0.05 s stays.
    const Case cases[] = {
        {"events with entry", kCollectModeEventsWithEntry, 0.001, 6.0627, 0.1},
        {"selected events", kCollectModeSelectedEvents, 2.0, 6.0627, 0.1},
        {"a period between grid points", kCollectModeTimeBased, 0.00123, 6.0627, 0.0012},
        {"rotary motion on older firmware", kCollectModeTimeBased, 0.001, 6.05, 0.01},
        {"rotary motion on older firmware, slower run", kCollectModeTimeBased, 0.05, 6.05, 0.05},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        // One box serves all cases, so the version is set in every pass and none is left over from
        // the case before.
        box->SetVersionNumber(c.version);
        Settings(c.mode, c.deltaT, 10.0);
        EXPECT_NEAR(box->GetCollectionDeltaT(Record()), c.period, 1e-12);
    }
    // The same sensor on an analog channel leaves the period alone.
    fCoordinator->DeleteAllSensors();
    AttachSensor(fCoordinator, L"RMS", box->GetID(), 2);
    box->SetVersionNumber(6.05);
    Settings(kCollectModeTimeBased, 0.001, 10.0);
    EXPECT_NEAR(box->GetCollectionDeltaT(Record()), 0.001, 1e-12);
}

TEST_F(TessoraSourceSettings, SensorsAreOrderedByTheBoxsChannelIDs)
{
    GMBLTessoraSource* box = NewBox();
    ASSERT_NE(box, nullptr);
    struct Case
    {
        const wchar_t* idName;
        int32_t channel;
        int32_t order;
    };
    // On the digital channels the order depends on the sensor as well as the channel: 10 plus the
    // digital number for a motion detector, 40 plus it for a photogate. An analog sensor is
    // ordered by its channel.
    const Case cases[] = {{L"V10", 2, 2}, {L"KRT", 5, 41}, {L"KRT", 6, 42}, {L"MD", 5, 11}, {L"MD", 6, 12}};
    for (const Case& c : cases)
    {
        SCOPED_TRACE(ConvertWideToUTF8(c.idName) + " on " + std::to_string(c.channel));
        GMBLSensor* sensor = AttachSensor(fCoordinator, c.idName, box->GetID(), c.channel);
        EXPECT_EQ(box->GetSensorOrder(sensor), c.order);
        fCoordinator->DeleteAllSensors();
    }
    // The coordinator lists a motion detector on DIG2 before a photogate on
    // DIG1.
    AttachSensor(fCoordinator, L"KRT", box->GetID(), 5);
    AttachSensor(fCoordinator, L"MD", box->GetID(), 6);
    const std::vector<GMBLSensor*> sorted = fCoordinator->GetSensorPtrVector(GMBLBrain::kSensorsAll, box->GetID());
    ASSERT_EQ(sorted.size(), 2u);
    EXPECT_EQ(sorted[0]->sensorRecord.IDName, cppstring(L"MD"));
}

TEST_F(TessoraSourceSettings, ChannelsOneToFourAreAnalogAndFiveAndSixDigital)
{
    GMBLTessoraSource* box = NewBox();
    ASSERT_NE(box, nullptr);
    for (int32_t channel = 1; channel <= 6; ++channel)
    {
        SCOPED_TRACE(channel);
        // The channel type is 0 for analog and 1 for digital. Channel 4 is an analog input and
        // also the one analog output.
        EXPECT_EQ(box->MBLGetChannelType(channel), channel <= 4 ? 0 : 1);
        EXPECT_EQ(box->IsAnalogChannel(channel), channel <= 4);
        EXPECT_EQ(box->IsDigitalChannel(channel), channel >= 5);
        EXPECT_EQ(box->IsAnalogOutputChannel(channel), channel == 4);
    }
    EXPECT_EQ(box->GetDigitalIndexFromChannelIndex(5), 0);
    EXPECT_EQ(box->GetDigitalIndexFromChannelIndex(6), 1);
    EXPECT_EQ(box->GetFirstChannel(), 1);
    EXPECT_EQ(box->GetLastChannel(), 6);
    EXPECT_EQ(box->GetChannelFullName(1), GetStringByKey(L"IDSX_TESSORA_FULL_NAMES_CH1"));
    EXPECT_EQ(box->GetChannelFullName(6), GetStringByKey(L"IDSX_TESSORA_FULL_NAMES_DIG2"));
    EXPECT_EQ(box->GetChannelShortName(5), GetStringByKey(L"IDSX_TESSORA_SHORT_NAMES_DIG1"));
    // Asking for the name of a channel out of range gives an empty text, whereas asking for its
    // type asserts, as does the digital index of an analog channel.
    EXPECT_TRUE(box->GetChannelFullName(7).empty());
    EXPECT_TRUE(box->SupportsAnalogOutput());
    EXPECT_EQ(box->GetAnalogOutputChannel(), 4);

    EXPECT_TRUE(EndsInAssertion([&] { box->MBLGetChannelType(7); }));
    EXPECT_TRUE(EndsInAssertion([&] { box->MBLGetChannelType(0); }));
    EXPECT_TRUE(EndsInAssertion([&] { box->GetDigitalIndexFromChannelIndex(4); }));
}

TEST_F(TessoraSourceSettings, FirmwareBelowTheNewStoredDataVersionIsOld)
{
    GMBLTessoraSource* box = NewBox();
    ASSERT_NE(box, nullptr);
    EXPECT_FALSE(box->IsOldRemoteFirmware()) << "without a status";
    struct Case
    {
        double version;
        bool old;
    };
    // The comparison forgives a tiny shortfall, as a version read as a floating-point number may
    // have: 6.062699 is 0.000001 below 6.0627 and counts as new, while 6.06265, short by 0.00005,
    // is old.
    for (const Case& c : {Case{6.0626, true}, Case{6.0627, false}, Case{6.06265, true},
                          Case{6.062699, false}, Case{7.0, false},
                          Case{5.9, true}})
    {
        SCOPED_TRACE(std::to_string(c.version));
        box->SetLastStatusValues(Status(c.version));
        EXPECT_EQ(box->IsOldRemoteFirmware(), c.old);
    }
}

TEST_F(TessoraSourceSettings, TheFirmwareAnswersCompareTheBoxsVersion)
{
    // The firmware file is remembered for the class and not per box, so what an earlier test found
    // has to be dropped first.
    GMBLTessoraSource::ForgetFirmwareFileForTesting();
    GMBLTessoraSource* box = NewBox();
    ASSERT_NE(box, nullptr);
    EXPECT_TRUE(box->SupportsFirmwareUpdate());
    EXPECT_EQ(box->GetFirmwareFilePattern(), cppstring(L"base-qv*.hex"));
    {
        // The box returns a raw pointer that the caller must delete; the smart pointer takes it
        // over.
        std::unique_ptr<GFirmwareUpdater> updater(box->CreateFirmwareUpdater());
        EXPECT_NE(dynamic_cast<GFirmwareUpdaterTessora*>(updater.get()), nullptr);
        EXPECT_EQ(updater->source, box);
    }
    EXPECT_DOUBLE_EQ(box->GetRequiredFirmwareVersion(), 6.0626);
    // No firmware file ships: nothing is available.
    EXPECT_TRUE(box->GetFirmwareFileName().empty());
    EXPECT_EQ(box->GetAvailableFirmwareVersion(), 0.0);
    // A version equal to the required one is enough. With an available version of 0 there is
    // nothing newer to offer.
    box->SetVersionNumber(6.0626);
    EXPECT_TRUE(box->IsFirmwareUpToDate());
    EXPECT_FALSE(box->IsFirmwareUpdateAvailable());
    box->SetVersionNumber(6.0625);
    EXPECT_FALSE(box->IsFirmwareUpToDate());
    {
        // The box still reports 6.0625 and only the requirement drops. The new answer shows that
        // the required version is looked up at each call and must not be cached in the box.
        ScopedStrings older("IDSX_TESSORA_REQUIRED_FW_VERSION \"6.05\"\n");
        EXPECT_DOUBLE_EQ(box->GetRequiredFirmwareVersion(), 6.05);
        EXPECT_TRUE(box->IsFirmwareUpToDate());
    }
}

TEST_F(TessoraSourceSettings, ValidatingRaisesThePeriodAndKeepsARunTheMemoryHolds)
{
    GMBLTessoraSource* box = BoxWith({{L"V10", 1}, {L"V10", 2}, {L"MD", 5}});
    ASSERT_NE(box, nullptr);
    // 0.0001 s is faster than three sensors allow (0.0003 s) on a 1 s run.
    Settings(kCollectModeTimeBased, 0.0001, 1.0);
    // Validation both corrects the record and makes the handler, which is why HandlerKind can be
    // asked without a call to MBLCreateCollectHandler.
    box->ValidateSettings();
    EXPECT_NEAR(Record().DeltaT, 0.0003, 1e-12);
    // The 3334 points of the slower period fit the memory: the run keeps
    // its length.
    EXPECT_DOUBLE_EQ(Record().MaxDuration, 1.0);
    // 1 s / 0.0003 s is 3333 whole periods, plus the point at zero. Each of the three sensors has
    // room for 4095 points, so the length need not be cut.
    EXPECT_EQ(Record().NumSamples, 3334u);
    EXPECT_EQ(HandlerKind(box), "NRT");

    // A real-time period keeps its run.
    Settings(kCollectModeTimeBased, 0.05, 100.0);
    box->ValidateSettings();
    EXPECT_DOUBLE_EQ(Record().DeltaT, 0.05);
    EXPECT_DOUBLE_EQ(Record().MaxDuration, 100.0);
    EXPECT_EQ(Record().NumSamples, 2001u);
    EXPECT_EQ(HandlerKind(box), "RT");
}

TEST_F(TessoraSourceSettings, APeriodThatIsNoNumberInADocumentBecomesTheFastestPeriod)
{
    GMBLTessoraSource* box = BoxWith({{L"V10", 1}, {L"MD", 5}});
    ASSERT_NE(box, nullptr);
    Settings(kCollectModeTimeBased, 0.05, 10.0);
    // A saved document supplies the bad period, so the value goes through the same reading code as
    // a user's file.
    const std::string saved = SavedDocumentBytes(fFolder.Path() + "saved.cmbl");
    const std::string tag = "<MBLCollectionDeltaT>";
    const size_t at = saved.find(tag);
    ASSERT_NE(at, std::string::npos);
    const size_t end = saved.find('<', at + tag.size());
    const std::string changed = saved.substr(0, at + tag.size()) + "nan" + saved.substr(end);
    ASSERT_TRUE(OpenAsFileMenuDoes(fFolder.WriteFile("nan.cmbl", changed)));
    ASSERT_NE(OnlyBox(), nullptr);
    // Makes sure the reader really let the value through; had it been replaced on opening, the
    // checks below would test nothing.
    ASSERT_TRUE(std::isnan(Record().DeltaT));

    // The capture must exist before validation runs, because the message checked at the end is
    // written during that call.
    TraceCapture trace;
    // Validation has to finish normally: comparisons with NaN are false, so a plain "period below
    // minimum" check would not catch it.
    EXPECT_FALSE(EndsInAssertion([&] { OnlyBox()->ValidateSettings(); }));
    // Two memory sensors on a 10 s run: 6142 points, 0.0017 s.
    EXPECT_NEAR(Record().DeltaT, 0.0017, 1e-12);
    EXPECT_TRUE(std::isfinite(Record().MaxDuration));
    EXPECT_GT(Record().NumSamples, 0u);
    EXPECT_LE(Record().NumSamples, 6143u);
    EXPECT_NE(trace.Text().find(L"no positive number"), cppstring::npos) << trace.Text();
}

TEST_F(TessoraSourceSettings, PollingStaysAllowedUnlessOldFirmwareMeetsAListedSensor)
{
    GMBLTessoraSource* box = BoxWith({{L"V10", 1}});
    ASSERT_NE(box, nullptr);
    box->SetVersionNumber(6.05);
    // Old firmware alone does not stop polling. It takes the heart rate sensor attached next as
    // well, and newer firmware allows polling again with that sensor still in place.
    EXPECT_TRUE(box->IsSensorPollingAllowed());
    AttachSensor(fCoordinator, L"HRM", box->GetID(), 2);
    EXPECT_FALSE(box->IsSensorPollingAllowed());
    box->SetVersionNumber(6.0627);
    EXPECT_TRUE(box->IsSensorPollingAllowed());
    // The setting overrides the rest: firmware and sensors would allow polling at this point.
    ScopedStrings off("IDSX_SENSOR_POLLING_ALLOWED \"0\"\n");
    EXPECT_FALSE(box->IsSensorPollingAllowed());
}

TEST_F(TessoraSourceSettings, TheBoxIsADeviceSourceKindWithoutPortsHere)
{
    const GSourceClass* kind = FindSourceClassByType(kStdTypeSourceMBLTessora);
    ASSERT_NE(kind, nullptr);
    EXPECT_EQ(kind->elementTag, kTagMBLTessoraSource);
    EXPECT_TRUE(kind->device);
    ASSERT_TRUE(kind->getUnusedPorts);
    // No box is plugged in and Linux lists no serial port.
    std::vector<cppstring> names{L"left over"};
    std::vector<int32_t> kinds;
    kind->getUnusedPorts(true, &names, &kinds);
    EXPECT_TRUE(names.empty());
    EXPECT_TRUE(kinds.empty());
    EXPECT_FALSE(GetStringByKey(L"IDSX_CONNECT_TESSORA").empty());
}
}   // namespace tessora_source_settings
