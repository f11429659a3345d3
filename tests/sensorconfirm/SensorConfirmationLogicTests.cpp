// The sensor confirmation's logic on a headless host: a document saved with
// sensors on the simulated USB sensor interface, opened through File › Open
// while the hardware shows other sensors, the coordinator's own comparison
// and set-up around the dialog, and the person's choices and the timer's
// ticks worked through the dialog's controls.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

#include "core/app/GDocument.h"
#include "core/collection/GMBLCommon.h"
#include "core/devices/GMBLWendleSource.h"
#include "core/dialogs/GDialogs.h"
#include "core/foundation/GStringTable.h"
#include "core/foundation/GTextUtils.h"
#include "core/objects/GFileRef.h"
#include "core/sensors/GMBLSensorMap.h"
#include "tests/sensorconfirm/SensorConfirmationSupport.h"
#include "tests/support/KelmoraTestSupport.h"
#include "tests/usb/PluggedInterfaceTest.h"
#include "gui/shell/LXUSBPolling.h"

namespace sensor_confirmation
{
namespace
{
const uint32_t kVendor = PluggedInterfaceTest::kPluggedVendor;
const uint32_t kInterface = PluggedInterfaceTest::kPluggedInterface;
const char kPathA[] = "/dev/usb/confirm-a";
const char kPathB[] = "/dev/usb/confirm-b";
const char kPathC[] = "/dev/usb/confirm-c";

}   // namespace

class SensorConfirmationLogic : public PluggedInterfaceTest
{
protected:
    SensorConfirmationLogic()
        : PluggedInterfaceTest(kPathA, DRAVIO_SIM_SIGNAL_CONSTANT, {1.6}, "kelmora-confirm-")
    {
        std::filesystem::create_directories(fFolder);
        // A second interface, with a temperature sensor too.
        EXPECT_EQ(DravioSim_PlugDevice(kVendor, kInterface, kPathB), 0);
        EXPECT_EQ(DravioSim_SetSensor(kVendor, kInterface, kPathB, kPluggedTemperatureAutoID), 0);
        const double volts[] = {1.6};
        EXPECT_EQ(DravioSim_SetSignal(kVendor, kInterface, kPathB, DRAVIO_SIM_SIGNAL_CONSTANT, volts, 1), 0);
    }
    // File › New: the scan finds the interfaces, their sensors are set up.
    void StartUp()
    {
        MessageToAppBrain(kMsgFileNew, nullptr);
        DeliverAllPendingMessages();
    }
    std::vector<uint32_t> Interfaces() const { return fCoordinator->GetConnectedMBLSourceIDs(0); }
    // The sensors of the current document as "name@channel".
    std::vector<std::string> Sensors() const
    {
        std::vector<std::string> names;
        for (const GMBLSensor* sensor : fCoordinator->GetSensorPtrVector(GMBLBrain::kSensorsAll, 0))
            names.push_back(ConvertWideToUTF8(sensor->sensorRecord.IDName) + "@" + std::to_string(sensor->channelIndex));
        return names;
    }
    // The document as it is, saved as File › Save saves it.
    std::string Save(const std::string& name)
    {
        const std::string path = fFolder + "/" + name;
        GFileRef target(ConvertUTF8ToWide(path), 0);
        cppstring shown;
        EXPECT_TRUE(GetAppBrain()->GetDocument()->DoSaveCurrentFile(0, false, &target, shown, true, true));
        return path;
    }
    void PlugSensor(const char* path, int32_t autoID)
    {
        ASSERT_EQ(DravioSim_SetSensor(kVendor, kInterface, path, autoID), 0);
    }
    // The source of the interface at the path.
    uint32_t InterfaceAt(const char* path) const
    {
        for (uint32_t id : Interfaces())
            if (GMBLSource* source = fCoordinator->GetSourceByID(id, false);
                source != nullptr && source->GetPortRef().location == ConvertUTF8ToWide(path))
                return id;
        return 0;
    }
    // The sensors of the interface at the path, as "name@channel".
    std::vector<std::string> SensorsOn(const char* path) const
    {
        std::vector<std::string> names;
        const uint32_t id = InterfaceAt(path);
        for (const GMBLSensor* sensor : fCoordinator->GetSensorPtrVector(GMBLBrain::kSensorsAll, id))
            names.push_back(ConvertWideToUTF8(sensor->sensorRecord.IDName) + "@" + std::to_string(sensor->channelIndex));
                return id != 0 ? names : std::vector<std::string>{"no interface"};
    }
    // A document with the temperature sensor on A and the light sensor on
    // B, saved; then B's sensor is unplugged.
    std::string SaveLightOnBThenUnplugIt(bool confirm = true)
    {
        PlugSensor(kPathB, 12);
        StartUp();
        EXPECT_EQ(SensorsOn(kPathA), std::vector<std::string>({"TMP@1"}));
        EXPECT_EQ(SensorsOn(kPathB), std::vector<std::string>({"LGT@1"}));
        GetAppBrain()->GetDocument()->SensorConflictEnabled = confirm;
        const std::string file = Save("light.cmbl");
        PlugSensor(kPathB, -1);
        return file;
    }
    std::vector<cppstring> Items(int id) { return fHost.View().Get(id).items; }
    cppstring Active(int id) { return fHost.View().Get(id).ActiveItem(); }
    bool Enabled(int id) { return fHost.View().Get(id).enabled; }
    cppstring ChannelText(const char* path)
    {
        GMBLSource* source = fCoordinator->GetSourceByID(InterfaceAt(path), false);
        if (source == nullptr)
            return L"no interface";
        // The one-channel USB interface has no channel short names: its
        // entry is the interface's description alone.
        EXPECT_TRUE(source->GetChannelShortName(1).empty());
        return source->GetSourceDescription(false);
    }

    ConfirmationHost fHost;
};

// The missing auto-ID sensor plugged in while the window runs: the next
// tick finds nothing unresolved and closes it, and the coordinator sets the
// sensor up where the document had it.
TEST_F(SensorConfirmationLogic, PluggingTheMissingSensorInClosesTheWindowAtTheNextTick)
{
    StartUp();
    ASSERT_EQ(SensorsOn(kPathA), std::vector<std::string>({"TMP@1"}));
    ASSERT_EQ(SensorsOn(kPathB), std::vector<std::string>({"TMP@1"}));
    const std::string file = Save("two.cmbl");
    PlugSensor(kPathB, -1);
    bool openAfterQuietTick = false;
    int updatesBefore = 0, updatesAfterQuietTick = 0;
    fHost.script = [&](GSensorConflictDialog& dialog, HeadlessDialog&) {
        EXPECT_EQ(Items(D::kUndetectedListID), std::vector<cppstring>({GetSensorDisplayName(L"TMP")}));
        EXPECT_EQ(fHost.View().Get(D::kInfoLabelID).text, S(L"IDSX_LOCATE_SENSORS_INFO"));
        EXPECT_FALSE(fHost.View().Get(D::kWirelessLabelID).visible);
        EXPECT_FALSE(fHost.View().Get(D::kWirelessScanButtonID).visible);
        EXPECT_EQ(fHost.View().Get(D::kActiveSensorsLabelID).text, GetSensorDisplayName(L"TMP") + L"\n");
        EXPECT_TRUE(fCoordinator->sensorConflictDialogRunning);
        EXPECT_EQ(dialog.GetTimer().GetInterval(), 1000);
        updatesBefore = dialog.GetListUpdateCount();
        fHost.Tick();   // nothing changed: no rebuild
        openAfterQuietTick = !fHost.Closed();
        updatesAfterQuietTick = dialog.GetListUpdateCount();
        PlugSensor(kPathB, kPluggedTemperatureAutoID);
        fHost.Tick();
    };
    EXPECT_TRUE(OpenAsFileMenuDoes(file));
    EXPECT_EQ(fHost.runs, 1);
    EXPECT_TRUE(openAfterQuietTick);
    EXPECT_EQ(updatesAfterQuietTick, updatesBefore);
    EXPECT_EQ(fHost.closes, 1);
    EXPECT_EQ(fHost.destroyed, 1);
    EXPECT_FALSE(fCoordinator->sensorConflictDialogRunning);
    EXPECT_EQ(SensorsOn(kPathA), std::vector<std::string>({"TMP@1"}));
    EXPECT_EQ(SensorsOn(kPathB), std::vector<std::string>({"TMP@1"}));
}

// The person connects the undetected light sensor to the free channel: the
// window closes and the coordinator sets the sensor up there.
TEST_F(SensorConfirmationLogic, ConnectingTheLastUndetectedSensorClosesTheWindowAndSetsItUp)
{
    const std::string file = SaveLightOnBThenUnplugIt();
    fHost.script = [&](GSensorConflictDialog&, HeadlessDialog& view) {
        EXPECT_EQ(Items(D::kUndetectedListID), std::vector<cppstring>({GetSensorDisplayName(L"LGT")}));
        // Interface A passes the support test but its channel holds an
        // identified sensor: the menu begins with a separator, then B's.
        EXPECT_EQ(Items(D::kChannelMenuID), std::vector<cppstring>({S(L"IDSX_MENU_SEPARATOR"), ChannelText(kPathB)}));
        EXPECT_EQ(Active(D::kChannelMenuID), ChannelText(kPathB));
        EXPECT_EQ(Active(D::kSensorMenuID), GetSensorDisplayName(L"LGT"));
        for (int id : {int(D::kChannelMenuID), int(D::kSensorMenuID), int(D::kConnectButtonID)})
            EXPECT_TRUE(Enabled(id)) << id;
        view.UserClick(D::kConnectButtonID);
        EXPECT_TRUE(fHost.Closed());
    };
    EXPECT_TRUE(OpenAsFileMenuDoes(file));
    EXPECT_EQ(fHost.runs, 1);
    EXPECT_EQ(SensorsOn(kPathA), std::vector<std::string>({"TMP@1"}));
    EXPECT_EQ(SensorsOn(kPathB), std::vector<std::string>({"LGT@1"}));
}

// "Continue Without Data Collection": nothing is set up; the document keeps
// the sensors it was saved with.
TEST_F(SensorConfirmationLogic, ContinueWithoutDataCollectionLeavesTheDocumentAsItWas)
{
    const std::string file = SaveLightOnBThenUnplugIt();
    fHost.script = [&](GSensorConflictDialog&, HeadlessDialog&) {};   // Continue
    EXPECT_TRUE(OpenAsFileMenuDoes(file));
    EXPECT_EQ(fHost.runs, 1);
    EXPECT_EQ(fHost.closes, 0);
    std::vector<std::string> names = Sensors();
    std::sort(names.begin(), names.end());
    EXPECT_EQ(names, std::vector<std::string>({"LGT@1", "TMP@1"}));
}

// With the document's confirmation turned off and a free channel for every
// undetected sensor, no window runs: the sensor goes to the free channel.
TEST_F(SensorConfirmationLogic, WithoutConfirmationEverySensorWithAFreeChannelIsPlacedWithoutAWindow)
{
    const std::string file = SaveLightOnBThenUnplugIt(false);
    EXPECT_TRUE(OpenAsFileMenuDoes(file));
    EXPECT_EQ(fHost.created, 1) << "the view is built first";
    EXPECT_EQ(fHost.runs, 0);
    EXPECT_EQ(fHost.destroyed, 1);
    EXPECT_EQ(SensorsOn(kPathA), std::vector<std::string>({"TMP@1"}));
    EXPECT_EQ(SensorsOn(kPathB), std::vector<std::string>({"LGT@1"}));
}

// With confirmation on, the window runs even though the sensor could be
// placed.
TEST_F(SensorConfirmationLogic, WithConfirmationTheWindowRunsEvenWhenEverySensorCouldBePlaced)
{
    const std::string file = SaveLightOnBThenUnplugIt(true);
    EXPECT_TRUE(OpenAsFileMenuDoes(file));
    EXPECT_EQ(fHost.runs, 1);
}


// Light sensors on A and B and a temperature sensor on C, saved; then A's
// and B's sensors are unplugged and the document opened again.
class SensorConfirmationTicks : public SensorConfirmationLogic
{
protected:
    std::string SaveTwoLightsThenUnplugThem()
    {
        EXPECT_EQ(DravioSim_PlugDevice(kVendor, kInterface, kPathC), 0);
        PlugSensor(kPathC, kPluggedTemperatureAutoID);
        PlugSensor(kPathA, 12);
        PlugSensor(kPathB, 12);
        StartUp();
        EXPECT_EQ(SensorsOn(kPathA), std::vector<std::string>({"LGT@1"}));
        EXPECT_EQ(SensorsOn(kPathB), std::vector<std::string>({"LGT@1"}));
        EXPECT_EQ(SensorsOn(kPathC), std::vector<std::string>({"TMP@1"}));
        const std::string file = Save("lights.cmbl");
        PlugSensor(kPathA, -1);
        PlugSensor(kPathB, -1);
        return file;
    }
    static size_t ConnectedRows(const GSensorConflictDialog& dialog)
    {
        return size_t(std::count_if(dialog.GetRows().begin(), dialog.GetRows().end(),
                                    [](const SensorConflictRow& row) { return row.connected; }));
    }
};

// A conflict that appears while a row is connected undoes every connection
// and lists the rows again.
TEST_F(SensorConfirmationTicks, ANewConflictUndoesEveryConnection)
{
    const std::string file = SaveTwoLightsThenUnplugThem();
    std::vector<size_t> listed, connected;
    fHost.script = [&](GSensorConflictDialog& dialog, HeadlessDialog& view) {
        listed.push_back(Items(D::kUndetectedListID).size());
        view.UserClick(D::kConnectButtonID);
        listed.push_back(Items(D::kUndetectedListID).size());
        connected.push_back(ConnectedRows(dialog));
        PlugSensor(kPathB, 24);   // a pressure sensor where nothing was
        fHost.Tick();
        listed.push_back(Items(D::kUndetectedListID).size());
        connected.push_back(ConnectedRows(dialog));
        EXPECT_FALSE(fHost.Closed());
    };
    EXPECT_TRUE(OpenAsFileMenuDoes(file));
    EXPECT_EQ(listed, (std::vector<size_t>{2, 1, 2}));
    EXPECT_EQ(connected, (std::vector<size_t>{1, 0}));
}

// The interface chosen for a connected row is unplugged: once the
// coordinator has let it go, the next tick replaces the row and undoes every
// connection, and the interface is offered no more.
TEST_F(SensorConfirmationTicks, UnpluggingTheChosenInterfaceReplacesItsRowAtTheNextTick)
{
    const std::string file = SaveTwoLightsThenUnplugThem();
    uint32_t chosen = 0;
    size_t connectedAfter = 99, listedAfter = 0;
    bool offeredAfter = true;
    fHost.script = [&](GSensorConflictDialog& dialog, HeadlessDialog& view) {
        view.UserClick(D::kConnectButtonID);
        for (const SensorConflictRow& row : dialog.GetRows())
            if (row.connected)
                chosen = uint32_t(row.connectedSourceID);
        ASSERT_NE(chosen, 0u);
        const std::string path = chosen == InterfaceAt(kPathA) ? kPathA : kPathB;
        ASSERT_EQ(DravioSim_UnplugDevice(kVendor, kInterface, path.c_str()), 0);
        EXPECT_TRUE(PollForUSBDevices());
        DeliverAllPendingMessages();
        fHost.Tick();
        connectedAfter = ConnectedRows(dialog);
        listedAfter = Items(D::kUndetectedListID).size();
        offeredAfter = false;
        for (const SensorConflictRow& row : dialog.GetRows())
            for (const auto& entry : row.channelMenuEntries)
                offeredAfter = offeredAfter || uint32_t(entry.first) == chosen;
        EXPECT_FALSE(fHost.Closed());
    };
    EXPECT_TRUE(OpenAsFileMenuDoes(file));
    EXPECT_EQ(connectedAfter, 0u);
    EXPECT_EQ(listedAfter, 2u);
    EXPECT_FALSE(offeredAfter);
}

}   // namespace sensor_confirmation
