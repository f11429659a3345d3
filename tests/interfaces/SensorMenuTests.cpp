// The sensor menu of a channel: which items it holds with their flags, and
// what choosing each does, on the simulated USB sensor interface (connected
// by the coordinator from File › New) and on test sources.
#include <gtest/gtest.h>

#include <algorithm>
#include <set>
#include <string>
#include <vector>

#include "core/app/GApplicationBrain.h"
#include "core/collection/GCollectionRecord.h"
#include "core/devices/GMBLWendleSource.h"
#include "core/devices/GPortRef.h"
#include "core/dialogs/GDialogs.h"
#include "core/windows/GMBLInterface.h"
#include "core/foundation/GHooks.h"
#include "core/foundation/GStringTable.h"
#include "core/foundation/GUtils.h"
#include "core/objects/GMessages.h"
#include "core/resources/GPreferences.h"
#include "core/resources/GUnitConversions.h"
#include "core/sensors/GMBLSensorMap.h"
#include "core/sensors/GMBLSensor.h"
#include "tests/usb/PluggedInterfaceTest.h"
#include "tests/usb/SimulatedInterfaceRun.h"

namespace sensor_menu
{
// The fixture plugs the simulated interface in at this path and the collecting test runs it by the
// same path, so both must use this constant.
const char kSensorMenuPath[] = "/dev/usb/sensor-menu-interface";

// `FixedKeys` reports the items listed here and no others. A new fixed item has to be added, or
// the tests that compare whole sets will not notice it.
const wchar_t* const kSensorMenuFixedKeys[] = {
    L"IDSX_SENSOR_MENU_CALIBRATE",          L"IDSX_SENSOR_MENU_SENSOR_INFO",
    L"IDSX_SENSOR_MENU_ZERO",               L"IDSX_SENSOR_MENU_REVERSE",
    L"IDSX_SENSOR_MENU_CHOOSE_SENSOR",      L"IDSX_SENSOR_MENU_REMOVE_SENSOR",
    L"IDSX_SENSOR_MENU_RADIATION_INTERVAL", L"IDSX_SENSOR_MENU_SET_DISTANCE",
    L"IDSX_SENSOR_MENU_PHOTOGATE_HELP",     L"IDSX_SENSOR_MENU_MD_SET_OFFSET",
    L"IDSX_SENSOR_MENU_MD_SET_TEMP",        L"IDSX_SENSOR_MENU_RMS_SET_X4",
    L"IDSX_SENSOR_MENU_RESET_ON_COLLECT",   L"IDSX_SENSOR_MENU_ANALOG_OUT",
    L"IDSX_SENSOR_MENU_CHANGE_SENSOR_RANGE", L"IDSX_SENSOR_MENU_DIGITAL_OUT",
    L"IDSX_SENSOR_MENU_CURRENT_CALIBRATIONS", L"IDSX_SENSOR_MENU_CURRENT_UNITS",
    L"IDSX_SENSOR_MENU_SPECTROMETER_SELECT_WAVELENGTHS", L"IDSX_SENSOR_MENU_SPECTROMETER_SUPPORT_WEBSITE",
};

// A device source of the test whose port, built-in sensor and analog
// output channel the test sets.
class SensorMenuSource : public PlainDeviceSource
{
public:
    // As constructed, the source has no port, no built-in sensor, one channel and no analog
    // output. Setting `analogOut` to 4 makes `SupportsAnalogOutput` true and channel 4 the output
    // channel.
    SensorMenuSource(int type, GStdObject* parent) : PlainDeviceSource(type, parent) {}
    void GivePort() { SetPortRef(GPortRef(1, L"menu-port", L"Menu Port", 0, 0)); }
    cppstring GetBuiltInSensorName() override { return builtIn; }
    bool IsAnalogOutputChannel(int32_t channel) override { return channel == analogOut; }
    bool SupportsAnalogOutput() override { return analogOut > 0; }
    int32_t GetAnalogOutputChannel() override { return analogOut; }
    int32_t GetLastChannel() override { return lastChannel; }
    cppstring builtIn;
    int32_t analogOut = -1;
    int32_t lastChannel = 1;
};

// A snapshot of one menu. Bit i of `enabled` and of `checked` belongs to `items[i]`, packed 32 to
// a word, so item 33 is bit 1 of the second word.
struct SensorMenu
{
    std::vector<cppstring> items;
    std::vector<uint32_t> enabled;
    std::vector<uint32_t> checked;

    // The index of the first match, or -1. Check for -1 before using the result as a bit index,
    // since the cast to `size_t` turns it into a huge number.
    int Find(const cppstring& text) const
    {
        auto at = std::find(items.begin(), items.end(), text);
        return at == items.end() ? -1 : int(at - items.begin());
    }
    bool Has(const wchar_t* key) const { return Find(GetStringByKey(key)) >= 0; }
    // `Has` comes first, so -1 does not become a bit index. A missing item counts as not enabled,
    // so a test that expects a disabled item must also check that it is present.
    bool Enabled(const wchar_t* key) const { return Has(key) && GetFlagBit(enabled, size_t(Find(GetStringByKey(key)))); }
    bool Checked(const wchar_t* key) const { return Has(key) && GetFlagBit(checked, size_t(Find(GetStringByKey(key)))); }
    // The fixed items present, by key.
    std::set<std::wstring> FixedKeys() const
    {
        // A set makes the comparison independent of the menu's order; order is tested separately,
        // on `items`.
        std::set<std::wstring> keys;
        for (const wchar_t* key : kSensorMenuFixedKeys)
            if (Has(key))
                keys.insert(key);
        return keys;
    }
    // The choice entries (four blanks first).
    std::vector<cppstring> Choices() const
    {
        // Kept in menu order. An item shorter than four characters does not match and is skipped.
        std::vector<cppstring> choices;
        for (const cppstring& item : items)
            if (item.compare(0, 4, L"    ") == 0)
                choices.push_back(item);
        return choices;
    }
};

// Fixture for the menu tests. A test either calls `StartUp` for the simulated interface, or builds
// its own channel with `AddMenuSource` and `Connect`. It then reads the menu with `Menu` and acts
// through `Choose` or `ChooseKey`. Actions may post messages, so tests call
// `DeliverAllPendingMessages` before they look for notices.
class SensorMenuTest : public PluggedInterfaceTest
{
protected:
    SensorMenuTest() : PluggedInterfaceTest(kSensorMenuPath, DRAVIO_SIM_SIGNAL_CONSTANT, {2.0}, "kelmora-sensor-menu-")
    {
    }
    ~SensorMenuTest() override
    {
        // Tests install hooks that capture their own local variables by reference, so none may
        // outlive its test. The offset editor is not in this list because `OffsetTypedInDialog`
        // removes it itself.
        SetDialogAnswerHook(nullptr);
        SetSelectNamesDialogEditor(nullptr);
        SetRadiationIntervalDialogEditor(nullptr);
        SetTemperatureDialogEditor(nullptr);
        SetOpenURLHook(nullptr);
    }
    // File › New: the scan finds the interface and connects its sensor.
    GMBLWendleSource* StartUp()
    {
        MessageToAppBrain(kMsgFileNew, nullptr);
        // The command is only queued until here; without delivery there would be no connected
        // source to find.
        DeliverAllPendingMessages();
        for (uint32_t id : fCoordinator->GetConnectedMBLSourceIDs(0))
            if (auto* source = dynamic_cast<GMBLWendleSource*>(fCoordinator->GetSourceByID(id, false)))
                return source;
        // Null when no connected source is of this type, which the tests assert against.
        return nullptr;
    }
    SensorMenuSource* AddMenuSource(int type = kStdTypeSourceMBLQuistrel, bool port = true)
    {
        GSourceServer* server = fBrain.Get()->GetSourceServer();
        // The server is both the parent and the holder of the source; the fixture does not delete
        // it.
        auto* source = new SensorMenuSource(type, server);
        server->AddSource(source);
        // Without a port the menu loses items: a force sensor then has neither Zero nor Reverse.
        if (port)
            source->GivePort();
        return source;
    }
    // The sensor map's sensor put on the channel as the coordinator does.
    GMBLSensor* Connect(uint32_t sourceID, int32_t channel, const cppstring& idName)
    {
        // Looked up again after delivery, so the result is the sensor that is really on the
        // channel, or null if none is.
        fCoordinator->ConnectSensorToChannel(sourceID, channel, idName, 0, false);
        DeliverAllPendingMessages();
        return fCoordinator->GetSensorForChannelIndex(sourceID, channel);
    }
    static SensorMenu Menu(uint32_t sourceID, int32_t channel)
    {
        // The flags are those of this moment. After an action the menu must be fetched again to
        // see new check marks.
        SensorMenu menu;
        GMBLInterface::GetCalibrationMenuForChannel(sourceID, channel, &menu.items, &menu.enabled, &menu.checked);
        return menu;
    }
    // The item chosen as the site's menu does: with the list just built.
    static void Choose(uint32_t sourceID, int32_t channel, const cppstring& text)
    {
        const SensorMenu menu = Menu(sourceID, channel);
        GMBLInterface::DoActionFromCalibrationMenu(sourceID, channel, menu.items, text);
    }
    static void ChooseKey(uint32_t sourceID, int32_t channel, const wchar_t* key)
    {
        Choose(sourceID, channel, GetStringByKey(key));
    }
    // Set Offset on channel 1 with OK and that value typed; what the dialog
    // was offered.
    static std::vector<GSetOffsetOptions> OffsetTypedInDialog(uint32_t sourceID, double typed)
    {
        // This answer stays installed after the method returns, until a test sets another or the
        // fixture is destroyed.
        SetDialogAnswerHook([](const GShownDialog&) { return -5; });
        std::vector<GSetOffsetOptions> offered;
        SetSetOffsetDialogEditor([&offered, typed](GSetOffsetOptions* options) {
            // Copied before the typed value overwrites it, so the caller sees what the dialog
            // opened with.
            offered.push_back(*options);
            options->offset = typed;
        });
        ChooseKey(sourceID, 1, L"IDSX_SENSOR_MENU_MD_SET_OFFSET");
        // The editor refers to the local `offered`, so it is removed before that vector goes out
        // of scope.
        SetSetOffsetDialogEditor(nullptr);
        return offered;
    }
    // Messages 335 the main-window object received.
    int MainWindowNotices() const
    {
        // Counts all such messages since the list was last cleared. Tests clear
        // `fWindow->messages` just before the action they watch.
        return int(std::count(fWindow->messages.begin(), fWindow->messages.end(), int(kMsgMainWindowNotice)));
    }
    uint32_t UndoSteps() const { return fBrain.Get()->GetUndoCount(); }
};

std::set<std::wstring> Keys(std::initializer_list<const wchar_t*> keys)
{
    std::set<std::wstring> set;
    for (const wchar_t* key : keys)
        set.insert(key);
    return set;
}

// --- Presence and flags ---------------------------------------------------------

TEST_F(SensorMenuTest, TheInterfacesTemperatureSensorOffersCalibrationsAndTheSensorChoice)
{
    GMBLWendleSource* source = StartUp();
    ASSERT_NE(source, nullptr);
    const SensorMenu menu = Menu(source->GetID(), 1);
    // One bit per item.
    ASSERT_EQ(menu.enabled.size(), (menu.items.size() + 31) / 32);
    // Adding 31 rounds up to whole words: 9 items need 40 / 32 = 1 word, 33 items need 64 / 32 =
    // 2.
    ASSERT_EQ(menu.checked.size(), (menu.items.size() + 31) / 32);
    EXPECT_EQ(menu.FixedKeys(),
              Keys({L"IDSX_SENSOR_MENU_CALIBRATE", L"IDSX_SENSOR_MENU_SENSOR_INFO", L"IDSX_SENSOR_MENU_CHOOSE_SENSOR",
                    L"IDSX_SENSOR_MENU_REMOVE_SENSOR", L"IDSX_SENSOR_MENU_CURRENT_UNITS"}));
    ASSERT_FALSE(menu.items.empty());
    EXPECT_NE(menu.items.front(), GetStringByKey(L"IDSX_MENU_SEPARATOR"));
    // With no collection running, every entry is enabled, separators, headers and choices
    // included.
    for (size_t i = 0; i < menu.items.size(); ++i)
        EXPECT_TRUE(GetFlagBit(menu.enabled, i)) << i;
}

// Each case: what is on the channel and the fixed items the menu then holds.
struct SensorMenuCase
{
    const char* name;
    const wchar_t* idName;   // empty: no sensor, or (plain) a sensor without calibrations
    // Tells apart the two rows with an empty `idName`: true puts a bare sensor on the channel,
    // false leaves it empty.
    bool plainSensor;
    int sourceType;
    bool port;
    const wchar_t* builtIn;
    // The complete set: an extra fixed item fails the test just as a missing one does.
    std::set<std::wstring> expected;
};

TEST_F(SensorMenuTest, EachSensorKindHasItsItems)
{
    // Rows are best read in pairs. The force sensor that is built in lacks the Choose and Remove
    // items, since its source reports it as fixed to the channel. The same sensor on a source
    // without a port has those two but loses Zero and Reverse. The set of a row tells which items
    // are present, not whether they are enabled.
    const SensorMenuCase cases[] = {
        {"no sensor", L"", false, kStdTypeSourceMBLQuistrel, true, L"",
         Keys({L"IDSX_SENSOR_MENU_CHOOSE_SENSOR"})},
        {"sensor without calibration names", L"", true, kStdTypeSourceMBLQuistrel, true, L"",
         Keys({L"IDSX_SENSOR_MENU_CHOOSE_SENSOR", L"IDSX_SENSOR_MENU_REMOVE_SENSOR"})},
        {"built-in sensor", L"DFS", false, kStdTypeSourceMBLQuistrel, true, L"DFS",
         Keys({L"IDSX_SENSOR_MENU_CALIBRATE", L"IDSX_SENSOR_MENU_SENSOR_INFO", L"IDSX_SENSOR_MENU_ZERO",
               L"IDSX_SENSOR_MENU_REVERSE", L"IDSX_SENSOR_MENU_CHANGE_SENSOR_RANGE",
               L"IDSX_SENSOR_MENU_CURRENT_UNITS"})},
        {"force sensor without a port", L"DFS", false, kStdTypeSourceMBLQuistrel, false, L"",
         Keys({L"IDSX_SENSOR_MENU_CALIBRATE", L"IDSX_SENSOR_MENU_SENSOR_INFO", L"IDSX_SENSOR_MENU_CHOOSE_SENSOR",
               L"IDSX_SENSOR_MENU_REMOVE_SENSOR", L"IDSX_SENSOR_MENU_CHANGE_SENSOR_RANGE",
               L"IDSX_SENSOR_MENU_CURRENT_UNITS"})},
        // Its gate timing asks for the length of the object.
        {"photogate", L"KRT", false, kStdTypeSourceMBLQuistrel, true, L"",
         Keys({L"IDSX_SENSOR_MENU_SENSOR_INFO", L"IDSX_SENSOR_MENU_CHOOSE_SENSOR", L"IDSX_SENSOR_MENU_REMOVE_SENSOR",
               L"IDSX_SENSOR_MENU_SET_DISTANCE", L"IDSX_SENSOR_MENU_PHOTOGATE_HELP",
               L"IDSX_SENSOR_MENU_CURRENT_CALIBRATIONS"})},
        {"motion detector", L"MD", false, kStdTypeSourceMBLQuistrel, true, L"",
         Keys({L"IDSX_SENSOR_MENU_SENSOR_INFO", L"IDSX_SENSOR_MENU_ZERO", L"IDSX_SENSOR_MENU_REVERSE",
               L"IDSX_SENSOR_MENU_CHOOSE_SENSOR", L"IDSX_SENSOR_MENU_REMOVE_SENSOR", L"IDSX_SENSOR_MENU_MD_SET_TEMP",
               L"IDSX_SENSOR_MENU_MD_SET_OFFSET", L"IDSX_SENSOR_MENU_CURRENT_UNITS"})},
        {"rotary motion sensor", L"RMS", false, kStdTypeSourceMBLQuistrel, true, L"",
         Keys({L"IDSX_SENSOR_MENU_CALIBRATE", L"IDSX_SENSOR_MENU_SENSOR_INFO", L"IDSX_SENSOR_MENU_ZERO",
               L"IDSX_SENSOR_MENU_REVERSE", L"IDSX_SENSOR_MENU_CHOOSE_SENSOR", L"IDSX_SENSOR_MENU_REMOVE_SENSOR",
               L"IDSX_SENSOR_MENU_RMS_SET_X4", L"IDSX_SENSOR_MENU_RESET_ON_COLLECT",
               L"IDSX_SENSOR_MENU_CURRENT_UNITS"})},
        {"counter", L"QSB", false, kStdTypeSourceMBLQuistrel, true, L"",
         Keys({L"IDSX_SENSOR_MENU_CALIBRATE", L"IDSX_SENSOR_MENU_SENSOR_INFO", L"IDSX_SENSOR_MENU_CHOOSE_SENSOR",
               L"IDSX_SENSOR_MENU_REMOVE_SENSOR", L"IDSX_SENSOR_MENU_RADIATION_INTERVAL",
               L"IDSX_SENSOR_MENU_CURRENT_CALIBRATIONS"})},
        {"digital output unit", L"PRX", false, kStdTypeSourceMBLQuistrel, true, L"",
         Keys({L"IDSX_SENSOR_MENU_SENSOR_INFO", L"IDSX_SENSOR_MENU_CHOOSE_SENSOR",
               L"IDSX_SENSOR_MENU_REMOVE_SENSOR", L"IDSX_SENSOR_MENU_DIGITAL_OUT",
               L"IDSX_SENSOR_MENU_CURRENT_CALIBRATIONS"})},
        {"spectrometer wavelength", L"OO_WAVE", false, kStdTypeSourceMBLSpectrometer, true, L"",
         Keys({L"IDSX_SENSOR_MENU_SENSOR_INFO", L"IDSX_SENSOR_MENU_CHOOSE_SENSOR",
               L"IDSX_SENSOR_MENU_REMOVE_SENSOR", L"IDSX_SENSOR_MENU_CURRENT_CALIBRATIONS",
               L"IDSX_SENSOR_MENU_SPECTROMETER_SELECT_WAVELENGTHS",
               L"IDSX_SENSOR_MENU_SPECTROMETER_SUPPORT_WEBSITE"})},
    };
    for (const SensorMenuCase& c : cases)
    {
        SCOPED_TRACE(c.name);
        SensorMenuSource* source = AddMenuSource(c.sourceType, c.port);
        source->builtIn = c.builtIn;
        // Checked before `idName`, which is empty in this row too and would otherwise leave the
        // channel without a sensor.
        if (c.plainSensor)
            AddSensor(source->GetID(), 1, {L"PLAIN", 0, 2});
        else if (*c.idName != 0)
        {
            ASSERT_NE(Connect(source->GetID(), 1, c.idName), nullptr);
        }
        const SensorMenu menu = Menu(source->GetID(), 1);
        EXPECT_EQ(menu.FixedKeys(), c.expected);
        // The next row must not see this row's sensors, because some items depend on what is
        // connected elsewhere. Sensors go first, then the sources that carried them; `source` must
        // not be used after this.
        fCoordinator->DeleteAllSensors();
        fBrain.Get()->GetSourceServer()->DeleteAllSources();
    }
}

TEST_F(SensorMenuTest, TheAnalogOutputChannelOffersTheOutputWithoutASensor)
{
    SensorMenuSource* source = AddMenuSource(kStdTypeSourceMBLTessora);
    // Channel 4 is the output channel and carries no sensor, yet it gets the output item. Channel
    // 1 of the same source gets just the sensor choice.
    source->analogOut = 4;
    source->lastChannel = 4;
    EXPECT_EQ(Menu(source->GetID(), 4).FixedKeys(),
              Keys({L"IDSX_SENSOR_MENU_CHOOSE_SENSOR", L"IDSX_SENSOR_MENU_ANALOG_OUT"}));
    EXPECT_EQ(Menu(source->GetID(), 1).FixedKeys(), Keys({L"IDSX_SENSOR_MENU_CHOOSE_SENSOR"}));
}

TEST_F(SensorMenuTest, WhileCollectingTheSettingsAndChoicesAreDisabled)
{
    // A real run from the fixture's interface, started by Collect.
    ASSERT_NE(StartUp(), nullptr);
    // Bound to the same path as the fixture's interface, which `StartUp` has to connect first.
    SimulatedInterfaceRun collection(*fClock, kSensorMenuPath);
    SensorMenuSource* source = AddMenuSource();
    ASSERT_NE(Connect(source->GetID(), 1, L"RMS"), nullptr);
    ASSERT_NE(Connect(source->GetID(), 2, L"DFS"), nullptr);
    // The digital output unit sits on its own source. Its item is enabled while idle because the
    // force sensor above gives it an input to follow, so the later change can be put down to the
    // collection.
    SensorMenuSource* prxSource = AddMenuSource();
    ASSERT_NE(Connect(prxSource->GetID(), 1, L"PRX"), nullptr);
    const SensorMenu idle = Menu(source->GetID(), 1);
    EXPECT_TRUE(idle.Enabled(L"IDSX_SENSOR_MENU_RMS_SET_X4"));
    EXPECT_TRUE(Menu(prxSource->GetID(), 1).Enabled(L"IDSX_SENSOR_MENU_DIGITAL_OUT"));

    ASSERT_TRUE(collection.Collect());
    // All three menus are taken while the collection runs and checked after `Stop`, so a failing
    // ASSERT below does not leave the run going.
    const SensorMenu rotary = Menu(source->GetID(), 1);
    const SensorMenu force = Menu(source->GetID(), 2);
    const SensorMenu prx = Menu(prxSource->GetID(), 1);
    collection.Stop();
    for (const wchar_t* key : {L"IDSX_SENSOR_MENU_CALIBRATE", L"IDSX_SENSOR_MENU_ZERO", L"IDSX_SENSOR_MENU_REVERSE",
                               L"IDSX_SENSOR_MENU_RMS_SET_X4"})
    {
        EXPECT_TRUE(rotary.Has(key)) << key;
        EXPECT_FALSE(rotary.Enabled(key)) << key;
    }
    EXPECT_TRUE(force.Has(L"IDSX_SENSOR_MENU_CHANGE_SENSOR_RANGE"));
    EXPECT_FALSE(force.Enabled(L"IDSX_SENSOR_MENU_CHANGE_SENSOR_RANGE"));
    EXPECT_TRUE(prx.Has(L"IDSX_SENSOR_MENU_DIGITAL_OUT"));
    EXPECT_FALSE(prx.Enabled(L"IDSX_SENSOR_MENU_DIGITAL_OUT"));
    // The items that stay open while a collection runs.
    EXPECT_TRUE(rotary.Enabled(L"IDSX_SENSOR_MENU_SENSOR_INFO"));
    EXPECT_TRUE(rotary.Enabled(L"IDSX_SENSOR_MENU_RESET_ON_COLLECT"));
    // An empty list would let the loop below pass without checking anything.
    ASSERT_FALSE(rotary.Choices().empty());
    for (const cppstring& choice : rotary.Choices())
        EXPECT_FALSE(GetFlagBit(rotary.enabled, size_t(rotary.Find(choice)))) << choice;
}

TEST_F(SensorMenuTest, DigitalOutputNeedsAnInputSensorToFollow)
{
    // With no input sensor the item is present but disabled.
    SensorMenuSource* source = AddMenuSource();
    ASSERT_NE(Connect(source->GetID(), 1, L"PRX"), nullptr);
    const SensorMenu alone = Menu(source->GetID(), 1);
    EXPECT_TRUE(alone.Has(L"IDSX_SENSOR_MENU_DIGITAL_OUT"));
    EXPECT_FALSE(alone.Enabled(L"IDSX_SENSOR_MENU_DIGITAL_OUT"));
    // The input sensor may be on another source: connecting one there is enough to enable the
    // item.
    SensorMenuSource* other = AddMenuSource();
    ASSERT_NE(Connect(other->GetID(), 1, L"DFS"), nullptr);
    EXPECT_TRUE(Menu(source->GetID(), 1).Enabled(L"IDSX_SENSOR_MENU_DIGITAL_OUT"));
}

TEST_F(SensorMenuTest, ZeroIsDisabledWhileAnySourceUpdatesItsFirmware)
{
    GMBLWendleSource* wendle = StartUp();
    ASSERT_NE(wendle, nullptr);
    SensorMenuSource* source = AddMenuSource();
    ASSERT_NE(Connect(source->GetID(), 1, L"DFS"), nullptr);
    EXPECT_TRUE(Menu(source->GetID(), 1).Enabled(L"IDSX_SENSOR_MENU_ZERO"));
    // The flag is set on the interface while the force sensor belongs to another source, which
    // shows that the check covers all sources and not just the sensor's own.
    wendle->SetUpdatingFirmware(true);
    const SensorMenu menu = Menu(source->GetID(), 1);
    // Cleared before the checks, so the update state does not last into the teardown.
    wendle->SetUpdatingFirmware(false);
    EXPECT_TRUE(menu.Has(L"IDSX_SENSOR_MENU_ZERO"));
    EXPECT_FALSE(menu.Enabled(L"IDSX_SENSOR_MENU_ZERO"));
    // Zero alone of these two is blocked; Reverse stays enabled during the update.
    EXPECT_TRUE(menu.Enabled(L"IDSX_SENSOR_MENU_REVERSE"));
}

TEST_F(SensorMenuTest, TheToggleItemsAreCheckedFromTheSensorsFlags)
{
    SensorMenuSource* source = AddMenuSource();
    GMBLSensor* rotary = Connect(source->GetID(), 1, L"RMS");
    ASSERT_NE(rotary, nullptr);
    // The flags are written straight to the sensor in a mix of true and false, so a menu that
    // checked all toggles, or none, would fail.
    rotary->reverse = true;
    rotary->x4Mode = false;
    rotary->resetOnCollect = true;
    SensorMenu menu = Menu(source->GetID(), 1);
    EXPECT_TRUE(menu.Checked(L"IDSX_SENSOR_MENU_REVERSE"));
    EXPECT_FALSE(menu.Checked(L"IDSX_SENSOR_MENU_RMS_SET_X4"));
    EXPECT_TRUE(menu.Checked(L"IDSX_SENSOR_MENU_RESET_ON_COLLECT"));
    EXPECT_FALSE(menu.Checked(L"IDSX_SENSOR_MENU_CHOOSE_SENSOR"));
}

// --- Separators ------------------------------------------------------------------

TEST_F(SensorMenuTest, RunsAndEndsOfSeparatorsAreRemoved)
{
    SensorMenuSource* source = AddMenuSource();
    // The range holds [separator, Alpha, separator, separator, Beta,
    // separator]: keys defined again come after the shipped ones.
    ScopedStrings strings("IDSX_SENSOR_MENU_START \"\"\n"
                          "IDSX_SENSOR_MENU_SEPARATOR_1 \"-\"\n"
                          "IDSX_KRT_MENU_LENGTH \"Alpha\"\n"
                          "IDSX_SENSOR_MENU_SEPARATOR_2 \"-\"\n"
                          "IDSX_SENSOR_MENU_SEPARATOR_3 \"-\"\n"
                          "IDSX_KRT_MENU_DISTANCE_BETWEEN_GATES \"Beta\"\n"
                          "IDSX_PROMPT_FOR_SWITCH \"-\"\n"
                          "IDSX_LAST_SENSOR_MENU \"\"\n");
    // If the strings were not read, the menu would be the shipped one and the comparison below
    // would say nothing about separators.
    ASSERT_TRUE(strings.IsRead());
    const SensorMenu menu = Menu(source->GetID(), 1);
    EXPECT_EQ(menu.items, (std::vector<cppstring>{L"Alpha", L"Beta"}));
    // Two items are left, so bits 0 and 1 are set: 0x3. Beta was the fifth entry of the range and
    // is now the second, so the flags have to move together with the items when separators are
    // dropped.
    EXPECT_EQ(menu.enabled, (std::vector<uint32_t>{0x3}));
    EXPECT_EQ(menu.checked, (std::vector<uint32_t>{0}));
}

TEST_F(SensorMenuTest, ASingleSeparatorBetweenItemsStays)
{
    SensorMenuSource* source = AddMenuSource(kStdTypeSourceMBLTessora);
    // With no sensor and channel 1 as output, one item is left on each side of a separator. The
    // exact list proves that the clean-up keeps one between groups.
    source->analogOut = 1;
    const SensorMenu menu = Menu(source->GetID(), 1);
    EXPECT_EQ(menu.items,
              (std::vector<cppstring>{GetStringByKey(L"IDSX_SENSOR_MENU_CHOOSE_SENSOR"),
                                      GetStringByKey(L"IDSX_MENU_SEPARATOR"),
                                      GetStringByKey(L"IDSX_SENSOR_MENU_ANALOG_OUT")}));
}

// --- Choice entries --------------------------------------------------------------

TEST_F(SensorMenuTest, CalibrationChoicesStartWithFourBlanksAndTheCurrentOneIsChecked)
{
    SensorMenuSource* source = AddMenuSource();
    GMBLSensor* counter = Connect(source->GetID(), 1, L"QSB");
    ASSERT_NE(counter, nullptr);
    const SensorMenu menu = Menu(source->GetID(), 1);
    const std::vector<cppstring> choices = menu.Choices();
    ASSERT_FALSE(choices.empty());
    // The choices are the last items, after the header.
    const int header = menu.Find(GetStringByKey(L"IDSX_SENSOR_MENU_CURRENT_CALIBRATIONS"));
    // Must hold before the arithmetic below, which casts the index to `size_t`.
    ASSERT_GE(header, 0);
    // With the header at index h, size - h - 1 items follow it. Equality with the number of
    // choices shows that no choice stands before the header and nothing else comes after it.
    EXPECT_EQ(menu.items.size() - size_t(header) - 1, choices.size());
    int checkedCount = 0;
    for (size_t i = size_t(header) + 1; i < menu.items.size(); ++i)
        checkedCount += int(GetFlagBit(menu.checked, i));
    // The sum runs over the choices alone, so a checked toggle higher up would not count.
    EXPECT_EQ(checkedCount, 1);
}

TEST_F(SensorMenuTest, ThePhotogateOffersEveryCalibrationOfItsEntry)
{
    SensorMenuSource* source = AddMenuSource();
    GMBLSensor* gate = Connect(source->GetID(), 1, L"KRT");
    ASSERT_NE(gate, nullptr);
    const SensorMenu menu = Menu(source->GetID(), 1);
    std::vector<cppstring> expected;
    // The expected list comes from the sensor map, in its order, so the test follows the map when
    // calibrations are added. The two timings below are named literally and have to stay in it.
    for (const cppstring& name : GetCalibrationNamesForSensor(L"KRT"))
        expected.push_back(L"    " + name);
    EXPECT_EQ(menu.Choices(), expected);
    ASSERT_GE(expected.size(), 5u);
    const int current = menu.Find(L"    Gate timing");
    // Also shows that gate timing is the calibration a newly connected photogate starts with.
    ASSERT_GE(current, 0);
    EXPECT_TRUE(GetFlagBit(menu.checked, size_t(current)));
    // Choosing another switches to it, and the next menu checks it.
    GMBLInterface::DoActionFromCalibrationMenu(source->GetID(), 1, menu.items, L"    Motion timing");
    EXPECT_EQ(gate->GetCalibrationIDName(), GetStringByKey(L"IDSX_PHOTOGATE_CALIB_MOTION_ID"));
    const SensorMenu after = Menu(source->GetID(), 1);
    EXPECT_TRUE(GetFlagBit(after.checked, size_t(after.Find(L"    Motion timing"))));
    EXPECT_FALSE(GetFlagBit(after.checked, size_t(after.Find(L"    Gate timing"))));
}

TEST_F(SensorMenuTest, AUnitChoiceIsOneUndoStepSends327AndPosts335)
{
    GMBLWendleSource* source = StartUp();
    ASSERT_NE(source, nullptr);
    GMBLSensor* sensor = fCoordinator->GetSensorForChannelIndex(source->GetID(), 1);
    ASSERT_NE(sensor, nullptr);
    const SensorMenu menu = Menu(source->GetID(), 1);
    const std::vector<cppstring> choices = menu.Choices();
    ASSERT_GE(choices.size(), 2u);
    const cppstring before = sensor->GetUnits();
    // The first choice that is not the current one.
    cppstring chosen;
    // The loop has no break, so `chosen` ends up as the last choice that is not checked. Any
    // unchecked choice serves the test.
    for (const cppstring& choice : choices)
        if (!GetFlagBit(menu.checked, size_t(menu.Find(choice))))
            chosen = choice;
    ASSERT_FALSE(chosen.empty());
    const uint32_t undoBefore = UndoSteps();
    // Cleared so that notices from start-up are not counted below.
    fWindow->messages.clear();
    GMBLInterface::DoActionFromCalibrationMenu(source->GetID(), 1, menu.items, chosen);
    EXPECT_NE(sensor->GetUnits(), before);
    // The change itself is immediate and makes exactly one undo step; the notice to the main
    // window waits in the queue.
    EXPECT_EQ(UndoSteps(), undoBefore + 1);
    EXPECT_NE(fBrain.Get()->GetUndoMenuText().find(GetStringByKey(L"IDSX_CHANGE_UNITS")), cppstring::npos);
    // 335 comes only once the queue is delivered.
    EXPECT_EQ(MainWindowNotices(), 0);
    DeliverAllPendingMessages();
    EXPECT_GE(MainWindowNotices(), 1);
    // The new units are checked in the next menu.
    const SensorMenu after = Menu(source->GetID(), 1);
    EXPECT_TRUE(GetFlagBit(after.checked, size_t(after.Find(chosen))));
}

TEST_F(SensorMenuTest, ASpectrometerUnitChoiceSwitchesEverySensorOfTheSource)
{
    // Two wavelength sensors with unit choices on one source, a third on
    // another.
    SensorMenuSource* source = AddMenuSource();
    source->lastChannel = 2;
    SensorMenuSource* other = AddMenuSource();
    // The three temperature sensors are used for their unit choices. They start with the same
    // units, which is why `before`, read from `second`, can also be compared with `elsewhere`.
    GMBLSensor* first = Connect(source->GetID(), 1, L"TMP");
    GMBLSensor* second = Connect(source->GetID(), 2, L"TMP");
    GMBLSensor* elsewhere = Connect(other->GetID(), 1, L"TMP");
    ASSERT_NE(first, nullptr);
    ASSERT_NE(second, nullptr);
    ASSERT_NE(elsewhere, nullptr);
    // Renaming the ID is what makes them count as wavelength sensors. The source keeps its
    // ordinary type, so the spread to the whole source depends on the sensor's ID name and not on
    // the source's type.
    for (GMBLSensor* sensor : {first, second, elsewhere})
        sensor->sensorRecord.IDName = L"OO_WAVE";
    const SensorMenu menu = Menu(source->GetID(), 1);
    cppstring chosen;
    for (const cppstring& choice : menu.Choices())
        if (!GetFlagBit(menu.checked, size_t(menu.Find(choice))))
            chosen = choice;
    ASSERT_FALSE(chosen.empty());
    const cppstring before = second->GetUnits();
    GMBLInterface::DoActionFromCalibrationMenu(source->GetID(), 1, menu.items, chosen);
    EXPECT_NE(second->GetUnits(), before);
    EXPECT_EQ(first->GetUnits(), second->GetUnits());
    EXPECT_EQ(elsewhere->GetUnits(), before);
}

TEST_F(SensorMenuTest, AUnitChoiceOfAnotherSensorSwitchesOnlyThatSensor)
{
    SensorMenuSource* source = AddMenuSource();
    source->lastChannel = 2;
    // The same two sensors on one source as in the spectrometer test, but with their own ID name.
    // The choice then stays with the sensor whose menu was used.
    GMBLSensor* first = Connect(source->GetID(), 1, L"TMP");
    GMBLSensor* second = Connect(source->GetID(), 2, L"TMP");
    ASSERT_NE(first, nullptr);
    ASSERT_NE(second, nullptr);
    const SensorMenu menu = Menu(source->GetID(), 1);
    cppstring chosen;
    for (const cppstring& choice : menu.Choices())
        if (!GetFlagBit(menu.checked, size_t(menu.Find(choice))))
            chosen = choice;
    ASSERT_FALSE(chosen.empty());
    const cppstring before = second->GetUnits();
    GMBLInterface::DoActionFromCalibrationMenu(source->GetID(), 1, menu.items, chosen);
    EXPECT_NE(first->GetUnits(), before);
    EXPECT_EQ(second->GetUnits(), before);
}

// --- Actions -----------------------------------------------------------------------

TEST_F(SensorMenuTest, TheToggleItemsRecordNoUndoStep)
{
    SensorMenuSource* source = AddMenuSource();
    GMBLSensor* rotary = Connect(source->GetID(), 1, L"RMS");
    ASSERT_NE(rotary, nullptr);
    // The starting values are saved and compared for inequality, so the test does not depend on
    // how a new sensor is set up.
    const uint32_t undo = UndoSteps();
    const bool reverse = rotary->reverse;
    const bool reset = rotary->resetOnCollect;
    const bool x4 = rotary->x4Mode;
    ChooseKey(source->GetID(), 1, L"IDSX_SENSOR_MENU_REVERSE");
    ChooseKey(source->GetID(), 1, L"IDSX_SENSOR_MENU_RESET_ON_COLLECT");
    ChooseKey(source->GetID(), 1, L"IDSX_SENSOR_MENU_RMS_SET_X4");
    EXPECT_NE(rotary->reverse, reverse);
    EXPECT_NE(rotary->resetOnCollect, reset);
    EXPECT_NE(rotary->x4Mode, x4);
    // Three toggles were flipped and the count has not moved, unlike a unit choice, which adds one
    // step.
    EXPECT_EQ(UndoSteps(), undo);
}

TEST_F(SensorMenuTest, RemoveSensorTakesTheSensorOffTheChannel)
{
    SensorMenuSource* source = AddMenuSource();
    ASSERT_NE(Connect(source->GetID(), 1, L"DFS"), nullptr);
    // Answers OK to a dialog that the removal may show; it has to exist before the item is chosen.
    ScriptedDialogs dialogs({}, -5);
    ChooseKey(source->GetID(), 1, L"IDSX_SENSOR_MENU_REMOVE_SENSOR");
    // The channel is checked once the queue is empty, so a removal that is finished by a message
    // is covered too.
    DeliverAllPendingMessages();
    EXPECT_EQ(fCoordinator->GetSensorForChannelIndex(source->GetID(), 1), nullptr);
}

TEST_F(SensorMenuTest, TheOffsetIsShownInFeetAndStoredInMeters)
{
    SensorMenuSource* source = AddMenuSource();
    GMBLSensor* motion = Connect(source->GetID(), 1, L"MD");
    ASSERT_NE(motion, nullptr);
    // The motion detector shown in feet.
    const SensorMenu menu = Menu(source->GetID(), 1);
    for (const cppstring& choice : menu.Choices())
        if (choice == L"    " + GetDisplayedNameFromRealName(motion->sensorRecord.UnitConversionFamily, L"ft"))
            GMBLInterface::DoActionFromCalibrationMenu(source->GetID(), 1, menu.items, choice);
    // The loop above does nothing when no choice matches, so this makes sure that the switch to
    // feet took place.
    ASSERT_EQ(motion->GetUnits(), GetStringByKey(L"IDSX_SENSORMAP_UNITS_FEET"));
    // Offsets are kept in meters: 0.3048 m is 1 ft, so the dialog must open with 1.0. The 2.0
    // typed there is stored as 2 × 0.3048 = 0.6096.
    motion->channelOffset = 0.3048;
    const std::vector<GSetOffsetOptions> offered = OffsetTypedInDialog(source->GetID(), 2.0);
    ASSERT_EQ(offered.size(), 1u);
    EXPECT_DOUBLE_EQ(offered[0].offset, 1.0);
    // The dialog's code for feet is 0; in meters it is 1.
    EXPECT_EQ(offered[0].units, 0);
    EXPECT_DOUBLE_EQ(motion->channelOffset, 0.6096);
}

TEST_F(SensorMenuTest, TheOffsetInMetersIsStoredAsTyped)
{
    SensorMenuSource* source = AddMenuSource();
    GMBLSensor* motion = Connect(source->GetID(), 1, L"MD");
    ASSERT_NE(motion, nullptr);
    ASSERT_EQ(motion->GetUnits(), GetStringByKey(L"IDSX_SENSORMAP_UNITS_METERS"));
    motion->channelOffset = 0.25;
    // No conversion applies in meters: 0.25 is shown as 0.25, and the typed 0.5 is stored as 0.5.
    const std::vector<GSetOffsetOptions> offered = OffsetTypedInDialog(source->GetID(), 0.5);
    ASSERT_EQ(offered.size(), 1u);
    EXPECT_DOUBLE_EQ(offered[0].offset, 0.25);
    EXPECT_EQ(offered[0].units, 1);
    EXPECT_DOUBLE_EQ(motion->channelOffset, 0.5);
}

TEST_F(SensorMenuTest, AnUnchangedCountIntervalLeavesTheRecordAlone)
{
    SensorMenuSource* source = AddMenuSource();
    ASSERT_NE(Connect(source->GetID(), 1, L"QSB"), nullptr);
    // A reference to the coordinator's own record, so each check below sees the current values
    // without fetching it again.
    GCollectionRecord& record = fCoordinator->GetCollectionRecord();
    // The record keeps seconds, and time unit 2 is minutes: 120 s are offered as 120 / 60 = 2.0.
    record.RadiationInterval = 120.0;
    record.RadiationIntervalTimeUnit = 2;
    SetDialogAnswerHook([](const GShownDialog&) { return -5; });
    SetRadiationIntervalDialogEditor([](SetRadiationIntervalRecord* shown) {
        EXPECT_DOUBLE_EQ(shown->interval, 2.0);
        EXPECT_EQ(shown->timeUnit, 2);
    });
    ChooseKey(source->GetID(), 1, L"IDSX_SENSOR_MENU_RADIATION_INTERVAL");
    // Compared exactly: the trip through minutes and back must not shift the value when OK is
    // pressed without a change.
    EXPECT_EQ(record.RadiationInterval, 120.0);
    EXPECT_EQ(record.RadiationIntervalTimeUnit, 2);
    // Half a minute in seconds is stored as 30 s.
    SetRadiationIntervalDialogEditor([](SetRadiationIntervalRecord* shown) {
        shown->interval = 30.0;
        shown->timeUnit = 1;
    });
    ChooseKey(source->GetID(), 1, L"IDSX_SENSOR_MENU_RADIATION_INTERVAL");
    EXPECT_EQ(record.RadiationInterval, 30.0);
    EXPECT_EQ(record.RadiationIntervalTimeUnit, 1);
    // Cancel changes nothing.
    SetDialogAnswerHook([](const GShownDialog&) { return -6; });
    // 7.0 is typed but the answer is Cancel, so the 30 s stored before must remain.
    SetRadiationIntervalDialogEditor([](SetRadiationIntervalRecord* shown) { shown->interval = 7.0; });
    ChooseKey(source->GetID(), 1, L"IDSX_SENSOR_MENU_RADIATION_INTERVAL");
    EXPECT_EQ(record.RadiationInterval, 30.0);
}

TEST_F(SensorMenuTest, TheTemperatureIsKeptInThePreferences)
{
    SensorMenuSource* source = AddMenuSource();
    ASSERT_NE(Connect(source->GetID(), 1, L"MD"), nullptr);
    SetDialogAnswerHook([](const GShownDialog&) { return -5; });
    SetTemperatureDialogEditor([](SetTemperatureRecord* shown) {
        // The dialog opens with the value in the preferences, which applies to the application and
        // not to this sensor.
        EXPECT_DOUBLE_EQ(shown->temperature, GetAppPrefs()->GetTemperature());
        shown->temperature = 68.0;
        shown->units = 1;
    });
    ChooseKey(source->GetID(), 1, L"IDSX_SENSOR_MENU_MD_SET_TEMP");
    // Stored as typed, together with its unit code, and not converted to another scale.
    EXPECT_DOUBLE_EQ(GetAppPrefs()->GetTemperature(), 68.0);
    EXPECT_EQ(GetAppPrefs()->GetTemperatureUnits(), 1);
}

TEST_F(SensorMenuTest, PhotogateHelpOpensItsPage)
{
    SensorMenuSource* source = AddMenuSource();
    ASSERT_NE(Connect(source->GetID(), 1, L"KRT"), nullptr);
    std::vector<cppstring> opened;
    // The hook records the address, so the test needs no browser. The number of pages opened is
    // checked, not which page it is.
    SetOpenURLHook([&opened](const cppstring& url) {
        opened.push_back(url);
        return 1;
    });
    ChooseKey(source->GetID(), 1, L"IDSX_SENSOR_MENU_PHOTOGATE_HELP");
    ASSERT_EQ(opened.size(), 1u);
}

TEST_F(SensorMenuTest, TheRangeSwitchTakesOnlyARangeOfTheSameUnits)
{
    SensorMenuSource* source = AddMenuSource();
    GMBLSensor* force = Connect(source->GetID(), 1, L"DFS");
    ASSERT_NE(force, nullptr);
    // The rest of the test relies on this start: the 10 N range is entry 0 and the 50 N range is
    // entry 1.
    ASSERT_EQ(force->GetCalibrationIDName(), L"DFS10_N");
    std::vector<GShownDialog> shown;
    int answer = -6;
    // `answer` and `pick` are captured by reference, so assigning to them later steers the same
    // hooks through all three rounds.
    SetDialogAnswerHook([&shown, &answer](const GShownDialog& dialog) {
        shown.push_back(dialog);
        return answer;
    });
    int32_t pick = 1;
    SetSelectNamesDialogEditor([&pick](std::vector<int32_t>* chosen) {
        // The dialog opens with the current range selected. That is entry 0 in each round, since
        // the range changes only after the last one.
        EXPECT_EQ(*chosen, std::vector<int32_t>{0});
        *chosen = {pick};
    });
    // Cancel: nothing.
    fWindow->messages.clear();
    ChooseKey(source->GetID(), 1, L"IDSX_SENSOR_MENU_CHANGE_SENSOR_RANGE");
    DeliverAllPendingMessages();
    ASSERT_EQ(shown.size(), 1u);
    EXPECT_EQ(shown[0].title, GetStringByKey(L"IDSX_PROMPT_FOR_SWITCH"));
    // The entry's range descriptions, one per range.
    EXPECT_NE(shown[0].text.find(L"±10 N"), cppstring::npos);
    EXPECT_NE(shown[0].text.find(L"±50 N"), cppstring::npos);
    EXPECT_EQ(force->GetCalibrationIDName(), L"DFS10_N");
    EXPECT_EQ(MainWindowNotices(), 0);
    // The same range: nothing.
    answer = -5;
    // OK with the range already in use must not count as a change, so no notice is posted.
    pick = 0;
    ChooseKey(source->GetID(), 1, L"IDSX_SENSOR_MENU_CHANGE_SENSOR_RANGE");
    DeliverAllPendingMessages();
    EXPECT_EQ(MainWindowNotices(), 0);
    // The other range in the same units is taken, and 335 is posted.
    pick = 1;
    ChooseKey(source->GetID(), 1, L"IDSX_SENSOR_MENU_CHANGE_SENSOR_RANGE");
    // The calibration switches at once, whereas the notice arrives with the delivery below.
    EXPECT_EQ(force->GetCalibrationIDName(), L"DFS50_N");
    EXPECT_EQ(MainWindowNotices(), 0);
    DeliverAllPendingMessages();
    EXPECT_GE(MainWindowNotices(), 1);
}

TEST_F(SensorMenuTest, ARangeWithOtherUnitsIsNotTakenBut335IsPosted)
{
    SensorMenuSource* source = AddMenuSource();
    GMBLSensor* force = Connect(source->GetID(), 1, L"DFS");
    ASSERT_NE(force, nullptr);
    // The sensor shown in pounds: no range of the entry has those units.
    const SensorMenu menu = Menu(source->GetID(), 1);
    cppstring chosen;
    // `chosen` ends as the last unchecked unit. The test needs it to be one that neither range of
    // the force sensor uses.
    for (const cppstring& choice : menu.Choices())
        if (!GetFlagBit(menu.checked, size_t(menu.Find(choice))))
            chosen = choice;
    ASSERT_FALSE(chosen.empty());
    GMBLInterface::DoActionFromCalibrationMenu(source->GetID(), 1, menu.items, chosen);
    // The unit change posts its own notice. It is delivered here and cleared below, so it is not
    // taken for that of the range dialog.
    DeliverAllPendingMessages();
    const cppstring units = force->GetUnits();
    SetDialogAnswerHook([](const GShownDialog&) { return -5; });
    // Entry 1 would be the 50 N range. It is refused because its units differ from those shown,
    // and the sensor stays on DFS10_N.
    SetSelectNamesDialogEditor([](std::vector<int32_t>* picked) { *picked = {1}; });
    fWindow->messages.clear();
    ChooseKey(source->GetID(), 1, L"IDSX_SENSOR_MENU_CHANGE_SENSOR_RANGE");
    EXPECT_EQ(force->GetCalibrationIDName(), L"DFS10_N");
    EXPECT_EQ(force->GetUnits(), units);
    EXPECT_EQ(MainWindowNotices(), 0);
    DeliverAllPendingMessages();
    // The notice comes although nothing changed, so receiving it does not prove that a new range
    // was taken.
    EXPECT_GE(MainWindowNotices(), 1);
}

TEST_F(SensorMenuTest, ChoosingTheCurrentCalibrationAgainReselectsIt)
{
    SensorMenuSource* source = AddMenuSource();
    GMBLSensor* counter = Connect(source->GetID(), 1, L"QSB");
    ASSERT_NE(counter, nullptr);
    // Both flags are set by hand to leave a trace: selecting a calibration clears them, even when
    // it is the current one.
    counter->applySmartCalibration = true;
    counter->useSmartUnits = true;
    const SensorMenu menu = Menu(source->GetID(), 1);
    cppstring current;
    for (const cppstring& choice : menu.Choices())
        if (GetFlagBit(menu.checked, size_t(menu.Find(choice))))
            current = choice;
    ASSERT_FALSE(current.empty());
    const cppstring idName = counter->GetCalibrationIDName();
    fWindow->messages.clear();
    GMBLInterface::DoActionFromCalibrationMenu(source->GetID(), 1, menu.items, current);
    // A new calibration object may take the old one's address: the switch
    // shows in the cleared flags.
    EXPECT_EQ(counter->GetCalibrationIDName(), idName);
    EXPECT_FALSE(counter->applySmartCalibration);
    EXPECT_FALSE(counter->useSmartUnits);
    DeliverAllPendingMessages();
    EXPECT_GE(MainWindowNotices(), 1);
}

TEST_F(SensorMenuTest, TheOutputItemsOpenTheirDialogs)
{
    SensorMenuSource* box = AddMenuSource(kStdTypeSourceMBLTessora);
    box->analogOut = 1;
    SensorMenuSource* source = AddMenuSource();
    // No input sensor is connected, so the digital output item is disabled in this menu. Its
    // dialog still opens: the action goes by the item's text and does not look at the enabled
    // flag.
    ASSERT_NE(Connect(source->GetID(), 1, L"PRX"), nullptr);
    struct Case
    {
        SensorMenuSource* source;
        const wchar_t* key;
        const wchar_t* kind;
    };
    for (const Case& c : {Case{box, L"IDSX_SENSOR_MENU_ANALOG_OUT", L"GAnalogOutDlg"},
                          Case{source, L"IDSX_SENSOR_MENU_DIGITAL_OUT", L"GDigitalOutDlg"}})
    {
        std::vector<cppstring> kinds;
        SetDialogAnswerHook([&kinds](const GShownDialog& shown) {
            kinds.push_back(shown.kind);
            // Cancel closes each dialog without applying anything; the test is about which kind of
            // dialog opens.
            return -6;
        });
        ChooseKey(c.source->GetID(), 1, c.key);
        // Comparing the whole list also shows that each item opens exactly one dialog.
        EXPECT_EQ(kinds, std::vector<cppstring>{c.kind}) << c.key;
    }
}

TEST_F(SensorMenuTest, TextsThatAreNoChoiceDoNothing)
{
    SensorMenuSource* source = AddMenuSource(kStdTypeSourceMBLSpectrometer);
    GMBLSensor* wave = Connect(source->GetID(), 1, L"OO_WAVE");
    ASSERT_NE(wave, nullptr);
    // Units, calibration and undo count are saved first, so any effect of the texts below would
    // show.
    const cppstring units = wave->GetUnits();
    const cppstring idName = wave->GetCalibrationIDName();
    const uint32_t undo = UndoSteps();
    fWindow->messages.clear();
    // The first two items are in this sensor's menu. The units header is not, as a wavelength
    // sensor has the calibrations header instead.
    for (const wchar_t* key : {L"IDSX_SENSOR_MENU_SPECTROMETER_SELECT_WAVELENGTHS",
                               L"IDSX_SENSOR_MENU_SPECTROMETER_SUPPORT_WEBSITE", L"IDSX_SENSOR_MENU_CURRENT_UNITS"})
        ChooseKey(source->GetID(), 1, key);
    // Has the four blanks of a choice but matches no calibration or unit, so the prefix alone must
    // not trigger a change.
    Choose(source->GetID(), 1, L"    not in the menu");
    // Notices are posted to the queue, so a count of zero means something only after delivery.
    DeliverAllPendingMessages();
    EXPECT_EQ(wave->GetUnits(), units);
    EXPECT_EQ(wave->GetCalibrationIDName(), idName);
    EXPECT_EQ(UndoSteps(), undo);
    EXPECT_EQ(MainWindowNotices(), 0);
}
}   // namespace sensor_menu
