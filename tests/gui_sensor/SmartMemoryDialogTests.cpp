// The questions asked before a smart sensor's memory is written, answered
// through the message boxes of the main window.
#include "tests/sensor/SmartMemoryTestSupport.h"

#include <functional>

#include "core/app/GProgressMonitor.h"
#include "core/foundation/GTextUtils.h"
#include "gui/dialogs/LXProgressDlg.h"
#include "tests/support/GtkTestSupport.h"

namespace
{
// Feeds scripted answers to the boxes that come up before a smart sensor's memory is written, then
// compares what was shown and what the confirming call returned with tables of cases. The first
// two tests run one ScriptedDialogs per case, so the first box recorded belongs to that case. The
// third test performs a write and looks at the progress window from inside the source's write
// callback, the one moment when the window must be visible.
testing::Environment* const gEnvironment = testing::AddGlobalTestEnvironment(new GtkSuiteEnvironment());

constexpr int kYes = -8;
constexpr int kNo = -9;

using SmartMemoryQuestions = SensorTest;

TEST_F(SmartMemoryQuestions, BurningAsksByTheReportedAutoID)
{
    // In button order: answer 0 picks Write and answer 1 picks Cancel. The answer -4 is neither,
    // and must count as a refusal.
    const std::vector<cppstring> buttons = {S(L"IDSX_BURN_WRITE_BUTTON"), S(L"IDSX_CANCEL")};
    struct Case
    {
        const char* what;
        std::function<void(ScriptedDevice*)> device;
        bool allowOther;
        int answer;
        const wchar_t* kind;
        const wchar_t* textKey;
        bool result;
    };
    // Overrides the number the device reports on channel 1 after the source was made with 24. With
    // reports(27) and the pressure record, the numbers differ: a plain message box refuses when
    // allowOther is false, and a Write/Cancel question comes up when it is true.
    const auto reports = [](int32_t id) { return [id](ScriptedDevice* d) { d->channels[1].autoID = id; }; };
    // With no channels there is nothing to report an auto-ID, which must lead to the same boxes as
    // a reported 0.
    const auto silent = [](ScriptedDevice* d) { d->channels.clear(); };
    const Case cases[] = {
        {"same sensor, Write", reports(24), false, 0, L"Custom", L"IDSX_BURN_SENSOR_MEMORY_WARNING", true},
        {"same sensor, Cancel", reports(24), true, 1, L"Custom", L"IDSX_BURN_SENSOR_MEMORY_WARNING", false},
        {"same sensor, box closed", reports(24), false, -4, L"Custom", L"IDSX_BURN_SENSOR_MEMORY_WARNING", false},
        {"no auto-ID, not allowed", silent, false, 0, L"MessageBox", L"IDSX_CANNOT_BURN", false},
        {"no auto-ID, allowed", silent, true, 0, L"Custom", L"IDSX_BURN_CORRUPTED_SENSOR_WARNING", true},
        {"auto-ID 0, allowed", reports(0), true, 0, L"Custom", L"IDSX_BURN_CORRUPTED_SENSOR_WARNING", true},
        {"other sensor, not allowed", reports(27), false, 0, L"MessageBox", L"IDSX_CANNOT_BURN", false},
        {"other sensor, allowed", reports(27), true, 0, L"Custom", L"IDSX_BURN_DIFFERENT_SENSOR_WARNING", true},
        {"other sensor, allowed, Cancel", reports(27), true, 1, L"Custom", L"IDSX_BURN_DIFFERENT_SENSOR_WARNING",
         false},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        SensorTestSource* source = AddSource(24);
        // The device is changed before the sensor is attached, so the sensor meets it already in
        // the state of the case.
        c.device(source->Device());
        GMBLSensor* sensor = Attach(L"PRS", source->GetID());
        ScriptedDialogs dialogs({c.answer});
        EXPECT_EQ(sensor->ConfirmBurnSensorMemory(PressureRecord(), c.allowOther), c.result);
        // Exactly one box, and checked before the index below, which would be out of range on an
        // empty list.
        ASSERT_EQ(dialogs.Shown().size(), 1u);
        const GShownDialog& shown = dialogs.Shown()[0];
        EXPECT_EQ(shown.kind, c.kind);
        EXPECT_EQ(shown.text, S(c.textKey));
        if (shown.kind == L"Custom")
        {
            EXPECT_EQ(shown.title, S(L"IDSX_BURN_SENSOR_MEMORY_TITLE"));
            EXPECT_EQ(shown.buttons, buttons);
        }
        EXPECT_EQ(source->writes, 0) << "asking writes nothing";
        // The next case adds its own source with the number 24, so the sensors of this one must be
        // gone first.
        fCoordinator->DeleteAllSensors();
    }
}

TEST_F(SmartMemoryQuestions, FactoryDefaultsNameBothSmartSensorTypes)
{
    ScopedExtraSensors extra(kTripleRangeSensor);
    // The expected names of 41 and 42 come from these extra entries, so the cases mean nothing if
    // they were not read.
    ASSERT_TRUE(extra.read);
    // Builds the expected question by putting the old name and then the new one into the
    // template's two placeholders. For 24 to 27 these are "Gas Pressure Sensor" and "CO2 Gas
    // Sensor".
    const auto change = [](const cppstring& oldType, const cppstring& newType) {
        return ReplaceAll(ReplaceAll(S(L"IDSX_BURNING_DDS_CHANGE_WARNING"), S(L"IDSX_BURNING_DDS_CHANGE_OLDTYPE_SUB"),
                                     oldType),
                          S(L"IDSX_BURNING_DDS_CHANGE_NEWTYPE_SUB"), newType);
    };
    struct Case
    {
        int32_t oldID, newID;
        int answer;
        cppstring question;
        bool result;
    };
    const Case cases[] = {
        {24, 27, kYes, change(L"Gas Pressure Sensor", L"CO2 Gas Sensor"), true},
        {41, 24, kYes, change(L"Triple Gas Sensor (middle range)", L"Gas Pressure Sensor"), true},
        {24, 42, kNo, change(L"Gas Pressure Sensor", L"Triple Gas Sensor (high range)"), false},
        // A number no entry claims is an unknown smart sensor.
        {200, 24, kYes, change(L"Smart Sensor", L"Gas Pressure Sensor"), true},
        // The temperature probe has no smart memory.
        {10, 24, kYes, S(L"IDSX_BURNING_DDS_WARNING"), true},
        {24, 10, kNo, S(L"IDSX_BURNING_DDS_WARNING"), false},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(testing::Message() << c.oldID << " -> " << c.newID);
        ScriptedDialogs dialogs({c.answer});
        EXPECT_EQ(ConfirmFactoryDefaultsBurn(c.oldID, c.newID), c.result);
        ASSERT_EQ(dialogs.Shown().size(), 1u);
        EXPECT_EQ(dialogs.Shown()[0].kind, L"YesNo");
        EXPECT_EQ(dialogs.Shown()[0].text, c.question);
    }
}
// Compares addresses and does not look into the window, so it may be asked about one that has
// already been destroyed.
bool IsToplevel(GtkWindow* window)
{
    GList* windows = gtk_window_list_toplevels();
    const bool found = g_list_find(windows, window) != nullptr;
    // Frees the list nodes alone; the windows in it still belong to GTK.
    g_list_free(windows);
    return found;
}

// The window is on the screen while the source writes and gone when the
// write returns, also when the source refuses it.
TEST_F(SmartMemoryQuestions, TheProgressWindowIsShownForTheWriteOnly)
{
    for (int32_t status : {0, -1})
    {
        SCOPED_TRACE(status);
        SensorTestSource* source = AddSource(24);
        GMBLSensor* sensor = Attach(L"PRS", source->GetID());
        source->writeStatus = status;
        // Stays null if the callback is not run or stops early, which the check after the write
        // turns into a failure.
        GtkWindow* shown = nullptr;
        cppstring message;
        source->onWrite = [&](GProgressMonitor* monitor) {
            // A failed ASSERT in here leaves the callback, not the test, so the write still goes
            // on to return.
            ASSERT_NE(monitor, nullptr);
            ASSERT_NE(monitor->GetPlatformWindow(), nullptr);
            Gtk::Window* window = monitor->GetPlatformWindow()->GetToolkitWindow();
            ASSERT_NE(window, nullptr);
            shown = window->gobj();
            EXPECT_TRUE(window->is_visible());
            // Copied while the window exists, because it is compared after the write, when there
            // is no control left to ask.
            message = monitor->GetPlatformWindow()->GetControlText(LXProgressDlg::kMessageControl);
        };
        // The source's status must come back unchanged, 0 as well as -1.
        EXPECT_EQ(sensor->WriteDDSRecordToSensor(PressureRecord(), true, true), status);
        ASSERT_NE(shown, nullptr);
        EXPECT_EQ(message, S(L"IDSX_BURNING_DDS_SENDINGDATA_STATUS"));
        EXPECT_FALSE(IsToplevel(shown));
        fCoordinator->DeleteAllSensors();
    }
}
}   // namespace
