// The questions the coordinator asks about device sources, answered through
// the message boxes of the main window: the retry of a device that does not
// answer and the battery check.
#include <gtest/gtest.h>

#include <vector>

#include "core/app/GApplicationBrain.h"
#include "core/collection/GMBLBrain.h"
#include "core/dialogs/GMessageBox.h"
#include "core/pages/GPage.h"
#include "core/foundation/GHooks.h"
#include "core/objects/GMessages.h"
#include "core/objects/GMessenger.h"
#include "core/objects/GStdTypes.h"
#include "core/sensors/GMBLSensor.h"
#include "gui/menus/LXMenuManager.h"
#include "tests/support/GtkTestSupport.h"
#include "tests/support/KelmoraTestSupport.h"
#include "tests/support/PluggedDeviceSupport.h"
#include "tests/usb/SimulatedInterfaceRun.h"

namespace
{
constexpr int kYes = -8;
constexpr int kNo = -9;

class SourceQuestions : public ::testing::Test
{
protected:
    ~SourceQuestions() override
    {
        SetDialogAnswerHook(nullptr);
        Coordinator()->DeleteAllSensors();
        GetAppBrain()->GetSourceServer()->DeleteAllSources();
        DeleteAllPendingMessages();
    }
    GMBLBrain* Coordinator() const { return GetAppBrain()->GetMBLBrain(); }
    PluggedSource* Source(uint32_t id) const { return dynamic_cast<PluggedSource*>(Coordinator()->GetSourceByID(id, false)); }
    uint32_t Connect(const cppstring& path, bool batteryOK)
    {
        PluggedDevice device;
        device.batteryOK = batteryOK;
        device.deviceName = path;
        PluggedDevices()[path] = device;
        return Coordinator()->CreateMBLSource(kStdTypeSourceMBLWendle, GPortRef(2, path, path, 2295, 3));
    }
    cppstring BatteryQuestion(uint32_t id) const
    {
        return ReplaceAll(S(L"IDSX_BAD_BATTERY_DISCONNECT"), S(L"IDSX_BAD_BATTERY_DISCONNECT_SUB"),
                          Source(id)->GetSourceDescription(false));
    }

    ScopedAppBrain fBrain;
    ScopedPluggedKind fInterface{kStdTypeSourceMBLWendle};
};

// Kind 3 with a device that does not answer: the source is destroyed and the
// kind's failure text, naming the device, asked; Yes tries the same port
// again, No gives up.
TEST_F(SourceQuestions, ADeviceThatDoesNotAnswerIsOfferedAnotherTry)
{
    PluggedDevice silent;
    silent.answers = false;
    PluggedDevices()[L"/dev/usb/x"] = silent;
    std::vector<GShownDialog> shown;
    // The first Yes comes after the device was switched on.
    SetDialogAnswerHook([&shown](const GShownDialog& dialog) {
        shown.push_back(dialog);
        if (shown.size() == 1)
        {
            PluggedDevices()[L"/dev/usb/x"].answers = true;
            return kYes;
        }
        return kNo;
    });
    Coordinator()->AddOnlineSource(L"/dev/usb/x", 3);
    const cppstring question = ReplaceAll(S(L"IDSX_COULD_NOT_CONNECT_WENDLE"), S(L"IDSX_COULD_NOT_CONNECT_DEVICE"),
                                          S(L"IDSX_CONNECT_WENDLE"));
    ASSERT_EQ(shown.size(), 1u);
    EXPECT_EQ(shown[0].kind, L"YesNo");
    EXPECT_EQ(shown[0].text, question);
    const std::vector<uint32_t> ids = Coordinator()->GetMBLSourceIDs(0);
    ASSERT_EQ(ids.size(), 1u);
    EXPECT_TRUE(Source(ids[0])->IsConnected());

    // A device that never answers: No leaves nothing behind.
    shown.clear();
    PluggedDevices()[L"/dev/usb/y"] = silent;
    SetDialogAnswerHook([&shown](const GShownDialog& dialog) {
        shown.push_back(dialog);
        return shown.size() < 3 ? kYes : kNo;
    });
    Coordinator()->AddOnlineSource(L"/dev/usb/y", 3);
    EXPECT_EQ(shown.size(), 3u);
    EXPECT_EQ(Coordinator()->GetMBLSourceIDs(0), ids);
}

// With the setting at 1 the battery timer runs every 60000 ms.
TEST(BatteryTimer, TheSettingGivesThePeriodInMinutes)
{
    ScopedSupportSetting setting("IDSX_BATTERY_STATUS_TIMER_MIN", "1");
    ScopedAppBrain brain;
    GMessageTimer& timer = brain.Get()->GetMBLBrain()->GetBatteryTimer();
    EXPECT_EQ(timer.GetInterval(), 60000);
    EXPECT_EQ(timer.GetMessage(), kMsgBatteryCheck);
    EXPECT_TRUE(timer.IsRunning());
}

// A bad battery is asked about once per source; No destroys the source and
// reports the changed set-up, Yes keeps it; a good battery is never asked.
TEST_F(SourceQuestions, ABadBatteryIsAskedAboutOnceAndNoDisconnects)
{
    const uint32_t kept = Connect(L"/dev/usb/kept", false);
    const uint32_t dropped = Connect(L"/dev/usb/dropped", false);
    const uint32_t good = Connect(L"/dev/usb/good", true);
    auto* sensor = new GMBLSensor();
    sensor->sourceID = dropped;
    sensor->channelIndex = 1;
    Coordinator()->InsertSensor(sensor);
    const cppstring keptQuestion = BatteryQuestion(kept);
    const cppstring droppedQuestion = BatteryQuestion(dropped);
    std::vector<cppstring> asked;
    SetDialogAnswerHook([&](const GShownDialog& dialog) {
        asked.push_back(dialog.text);
        return dialog.text == keptQuestion ? kYes : kNo;
    });

    Coordinator()->Message(kMsgBatteryCheck, nullptr);
    EXPECT_EQ(asked, (std::vector<cppstring>{keptQuestion, droppedQuestion}));
    EXPECT_NE(Source(kept), nullptr);
    EXPECT_EQ(Source(dropped), nullptr);
    EXPECT_TRUE(Coordinator()->GetSensorPtrVector(GMBLBrain::kSensorsAll, dropped).empty());
    EXPECT_EQ(Source(good)->setupChanges, 1);

    Coordinator()->Message(kMsgBatteryCheck, nullptr);
    EXPECT_EQ(asked.size(), 2u);
}

// During a collection or a firmware update the check does nothing; the next
// tick looks again.
TEST_F(SourceQuestions, TheBatteryCheckWaitsForCollectionsAndFirmwareUpdates)
{
    // A real run from the simulated USB temperature probe (the interface
    // kind stays the test's): File › New, then Collect from the menu.
    SimulatedInterfaceRun collection("/dev/usb/run-probe", true, SimulatedInterfaceRun::kTemperatureProbe,
                                     SimulatedInterfaceRun::kItsKindOnly);
    ASSERT_TRUE(collection.Connect());
    LXMenuManager menus;
    const auto choose = [&menus] { ChooseMenuItem(menus, "EXPR", "Coll"); };
    const uint32_t weak = Connect(L"/dev/usb/weak", false);
    int asked = 0;
    SetDialogAnswerHook([&asked](const GShownDialog&) {
        ++asked;
        return kYes;
    });
    ASSERT_TRUE(collection.Collect(choose));
    Coordinator()->Message(kMsgBatteryCheck, nullptr);
    collection.Stop(choose);
    Source(weak)->SetUpdatingFirmware(true);
    Coordinator()->Message(kMsgBatteryCheck, nullptr);
    Source(weak)->SetUpdatingFirmware(false);
    EXPECT_EQ(asked, 0);
    EXPECT_FALSE(Source(weak)->batteryWarningShown);

    Coordinator()->Message(kMsgBatteryCheck, nullptr);
    EXPECT_EQ(asked, 1);
}

// While a modal dialog runs, an unplugged device still loses its source but
// the page's text is not refreshed, and a refresh asked for does nothing.
TEST_F(SourceQuestions, WhileAModalDialogRunsThePageTextIsLeftAlone)
{
    Coordinator()->hotPlugAccepted = true;
    Connect(L"/dev/usb/a", true);
    Connect(L"/dev/usb/b", true);
    GPage* page = GetAppBrain()->GetActivePage();
    ASSERT_NE(page, nullptr);
    DeleteAllPendingMessages();
    bool refreshQueued = true;
    size_t objects = 1;
    SetDialogAnswerHook([&](const GShownDialog&) {
        GPortRef port(2, L"/dev/usb/a", L"/dev/usb/a", 2295, 3);
        Coordinator()->Message(kMsgUSBDeviceGone, &port);
        refreshQueued = IsMessagePending(kMsgRefreshDefaultPageText);
        page->DeleteGUIObjects(page->GetObjectIDsOfType(0));
        Coordinator()->Message(kMsgRefreshDefaultPageText, nullptr);
        objects = page->GetChildren().size();
        return -5;
    });
    MessageBox(L"Look");
    SetDialogAnswerHook(nullptr);
    EXPECT_EQ(Coordinator()->GetMBLSourceIDs(0).size(), 1u);
    EXPECT_FALSE(refreshQueued);
    EXPECT_EQ(objects, 0u);

    GPortRef port(2, L"/dev/usb/b", L"/dev/usb/b", 2295, 3);
    Coordinator()->Message(kMsgUSBDeviceGone, &port);
    EXPECT_TRUE(IsMessagePending(kMsgRefreshDefaultPageText));
    Coordinator()->Message(kMsgRefreshDefaultPageText, nullptr);
    EXPECT_EQ(page->GetChildren().size(), 1u) << "the default text object";
    Coordinator()->hotPlugAccepted = false;
}
}
