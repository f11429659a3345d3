// The interface box connected as a person connects it: a test fixture with
// the simulated boxes of a device file the test rewrites, a menu manager,
// the test clock and the helpers the connection tests share.
#pragma once

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <cmath>
#include <cstdio>
#include <fstream>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "core/collection/GMBLBrain.h"
#include "core/foundation/GTextUtils.h"
#include "core/interfacebox/GMBLTessoraSource.h"
#include "core/interfacebox/GUSBTessoraDevice.h"
#include "core/objects/GMessages.h"
#include "core/objects/GMessenger.h"
#include "core/objects/GStdTypes.h"
#include "core/sensors/GMBLSensor.h"
#include "gui/menus/LXMenuManager.h"
#include "gui/shell/LXUSBPolling.h"
#include "platform/BulkPipe/BulkPipeSimulation.h"
#include "tests/support/CatalogueSensorSupport.h"
#include "tests/support/GtkTestSupport.h"
#include "tests/support/KelmoraTestSupport.h"
#include "tests/usb/USBTestSupport.h"
#include "tests/usb/WendleTestSupport.h"

namespace box_connection
{
const char kNode[] = "/dev/tlxusb0";
const char kBoxLines[] = "box /dev/tlxusb0\n"
                         "firmware 6.13\n"
                         "deviceid 41\n"
                         "channel 1 10 constant 1.6\n";

class BoxConnection : public ::testing::Test
{
protected:
    BoxConnection()
    {
        DrainEvents();
        GUSBTessoraDevice::sKnownDevicePaths.clear();
        SetClockHook([now = fNow] { return now->load(); });
        Rewrite(kBoxLines);
        fSimulation = StartBulkPipeSimulation();
        EXPECT_NE(fSimulation, nullptr);
        if (fSimulation == nullptr)
            return;
        fSimulation->SetReadTimeOutOverride(0);
        // A sleep first lets the device take what the box sent, so a read's
        // time-out never runs out before a reply that was sent arrives.
        SetSleepHook([now = fNow, simulation = fSimulation.get()](int milliseconds) {
            if (simulation->OpenNodeDescriptors() > 0)
                simulation->WaitForReaderWaiting(kNode, 5000);
            *now += int64_t(milliseconds) * 1000;
        });
    }
    ~BoxConnection() override
    {
        Coordinator()->hotPlugAccepted = false;
        Coordinator()->StopAllLiveReadouts();
        Coordinator()->DeleteAllSensors();
        fBrain.Get()->GetSourceServer()->DeleteAllSources();
        DeleteAllPendingMessages();
        DrainEvents();
        SetSleepHook(nullptr);
        fSimulation.reset();
        SetClockHook(nullptr);
        GUSBTessoraDevice::sKnownDevicePaths.clear();
    }

    GMBLBrain* Coordinator() const { return fBrain.Get()->GetMBLBrain(); }
    // The device file replaced whole, as an editor saves it.
    void Rewrite(const std::string& text)
    {
        const std::string fresh = fFiles.WriteFile("boxes.new", text);
        std::rename(fresh.c_str(), fFile.c_str());
    }
    SimulatedInterfaceBox* Box() const { return fSimulation->Box(kNode); }
    // The box's commands since the last call.
    std::vector<std::string> TakeCommands()
    {
        std::vector<std::string> texts;
        if (SimulatedInterfaceBox* box = Box())
        {
            for (const SimulatedInterfaceBox::LoggedCommand& command : box->Log())
                texts.push_back(command.text);
            box->ClearLog();
        }
        return texts;
    }
    void Choose(const std::string& menu, const std::string& item)
    {
        ChooseMenuItem(fMenus, menu, item);
        DrainEvents();
        Coordinator()->StopAllLiveReadouts();
    }
    // The USB poll as the main window runs it; its messages are delivered.
    void Poll()
    {
        EXPECT_TRUE(PollForUSBDevices());
        DeliverAllPendingMessages();
        DrainEvents();
        Coordinator()->StopAllLiveReadouts();
    }
    // A shipped device file's text.
    static std::string ShippedDeviceFile(const std::string& name = "interface-box.txt")
    {
        std::ifstream file(TestSourceFolder() + "tests/support/devices/" + name);
        std::ostringstream text;
        text << file.rdbuf();
        return text.str();
    }
    // The box's sensor on the channel, or null.
    GMBLSensor* SensorOn(GMBLTessoraSource* box, int32_t channel) const
    {
        return Coordinator()->GetSensorForChannelIndex(box->GetID(), channel);
    }
    std::vector<GMBLTessoraSource*> Boxes() const
    {
        std::vector<GMBLTessoraSource*> boxes;
        for (uint32_t id : Coordinator()->GetMBLSourceIDs(kStdTypeSourceMBLTessora))
            if (auto* box = dynamic_cast<GMBLTessoraSource*>(Coordinator()->GetSourceByID(id, false)))
                boxes.push_back(box);
        return boxes;
    }
    // Whether the Experiment menu, as it opens, shows the item.
    bool ItemShown(const std::string& name)
    {
        fMenus.OnMenuActivate("EXPR");
        Glib::RefPtr<Gtk::Action> action = fMenus.GetAction(name);
        return action && action->is_visible();
    }
    // The labels of the Connect Interface submenu's box items.
    std::vector<cppstring> ConnectItems()
    {
        std::vector<cppstring> labels;
        fMenus.OnMenuActivate("EXPR");
        for (int position = 0; position < 4; ++position)
        {
            Glib::RefPtr<Gtk::Action> action = fMenus.GetAction("ETsa" + std::to_string(position));
            if (action && action->is_visible() && position < int(GMBLBrain::GetUnusedPortMenuTexts(32).size()))
                labels.push_back(ConvertUTF8ToWide(action->property_label().get_value()));
        }
        return labels;
    }
    // A connected box as the connection leaves it: its status read, its
    // version stored, its device ID as its serial text, woken and kept on.
    // The commands are kept in *commandsOut when it is given.
    void ExpectConnected(GMBLTessoraSource* box, const char* how, const cppstring& deviceID = L"41",
                         std::vector<std::string>* commandsOut = nullptr, double version = 6.13)
    {
        SCOPED_TRACE(how);
        ASSERT_NE(box, nullptr);
        EXPECT_TRUE(box->IsConnected());
        EXPECT_EQ(box->GetPortRef().location, L"/dev/tlxusb0");
        EXPECT_DOUBLE_EQ(box->versionNumber, version);
        EXPECT_DOUBLE_EQ(box->GetLastStatusValue(0), version);
        EXPECT_EQ(box->GetSerialNumber(), deviceID);
        EXPECT_EQ(box->GetStoredDeviceID(), deviceID);
        const std::vector<std::string> commands = TakeCommands();
        if (commandsOut != nullptr)
            *commandsOut = commands;
        const auto status = std::find(commands.begin(), commands.end(), "s{7}\r");
        ASSERT_NE(status, commands.end()) << "the status was read";
        const std::vector<std::string> after = {"s\r", "s\r", "s{102,-1}\r"};
        EXPECT_NE(std::search(status, commands.end(), after.begin(), after.end()), commands.end())
            << "woken, then kept powered";
        EXPECT_EQ(Box()->GetPower(), SimulatedInterfaceBox::Power::kKeptOn);
    }

    // The program's temporary folder (recovery file, error reports) of the
    // test's own: runs of other suites at the same time leave theirs apart.
    TempFolder fCache;
    ScopedCacheHome fCacheHome{fCache.Path()};
    ScopedAppBrain fBrain;
    LXMenuManager fMenus;
    ScopedDeviceSourceClasses fClasses;
    std::shared_ptr<std::atomic<int64_t>> fNow = std::make_shared<std::atomic<int64_t>>(1700000000000000);
    TempFolder fTemporary;
    TempFolder fFiles;
    ScopedVariable fTemporaryFolder{"TMPDIR", fTemporary.Path().c_str()};
    std::string fFile = fFiles.Path() + "boxes.txt";
    ScopedVariable fDevices{"BULKPIPE_SIMULATION_DEVICES", fFile.c_str()};
    std::unique_ptr<BulkPipeSimulation> fSimulation;
};
}   // namespace box_connection
