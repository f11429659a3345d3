// The interface box connected as a person connects it: the simulated boxes
// of a device file, found by File › New's scan and by the USB poll's plug-in
// message, disconnected and connected again through the Experiment menu,
// kept by a saved document, removed with their line; a box whose status is
// bad is refused with the coordinator's question.
#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <cmath>
#include <cstdio>
#include <memory>
#include <string>
#include <vector>

#include "core/collection/GMBLBrain.h"
#include "core/foundation/GTextUtils.h"
#include "core/interfacebox/GMBLTessoraSource.h"
#include "core/interfacebox/GUSBTessoraDevice.h"
#include "core/objects/GMessages.h"
#include "core/objects/GMessenger.h"
#include "core/objects/GStdTypes.h"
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
    void ExpectConnected(GMBLTessoraSource* box, const char* how)
    {
        SCOPED_TRACE(how);
        ASSERT_NE(box, nullptr);
        EXPECT_TRUE(box->IsConnected());
        EXPECT_EQ(box->GetPortRef().location, L"/dev/tlxusb0");
        EXPECT_DOUBLE_EQ(box->versionNumber, 6.13);
        EXPECT_DOUBLE_EQ(box->GetLastStatusValue(0), 6.13);
        EXPECT_EQ(box->GetSerialNumber(), L"41");
        EXPECT_EQ(box->GetStoredDeviceID(), L"41");
        const std::vector<std::string> commands = TakeCommands();
        const auto status = std::find(commands.begin(), commands.end(), "s{7}\r");
        ASSERT_NE(status, commands.end()) << "the status was read";
        const std::vector<std::string> after = {"s\r", "s\r", "s{102,-1}\r"};
        EXPECT_NE(std::search(status, commands.end(), after.begin(), after.end()), commands.end())
            << "woken, then kept powered";
        EXPECT_EQ(Box()->GetPower(), SimulatedInterfaceBox::Power::kKeptOn);
    }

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

// File › New's scan connects the box; Experiment › Disconnect Interface
// lets it go, the Connect Interface submenu then offers it by the box's
// name and connects it again.
TEST_F(BoxConnection, TheScanConnectsTheBoxAndTheMenuDisconnectsAndConnectsItAgain)
{
    ASSERT_NE(fSimulation, nullptr);
    Choose("FILE", "FNew");
    ASSERT_EQ(Boxes().size(), 1u);
    ExpectConnected(Boxes().front(), "File > New");
    EXPECT_TRUE(ConnectItems().empty()) << "the box's port is in use";
    // Each submenu says it has nothing only when it has nothing.
    EXPECT_TRUE(ItemShown("ETs0")) << "No Devices Found";
    EXPECT_FALSE(ItemShown("ENIC")) << "No Interfaces Connected beside the box";

    Choose("EXPR", "DisC0");
    EXPECT_TRUE(Coordinator()->GetConnectedMBLSourceIDs(0).empty());
    EXPECT_EQ(ConnectItems(), std::vector<cppstring>{S(L"IDSX_CONNECT_TESSORA")});
    EXPECT_FALSE(ItemShown("ETs0")) << "No Devices Found beside the box";
    EXPECT_TRUE(ItemShown("ENIC")) << "No Interfaces Connected";

    Choose("EXPR", "ETsa0");
    std::vector<GMBLTessoraSource*> boxes = Boxes();
    ASSERT_EQ(boxes.size(), 1u);
    ExpectConnected(boxes.front(), "Connect Interface");
}

// A box plugged in after start-up connects through the poll's plug-in
// message; taking its line out of the device file removes its source.
TEST_F(BoxConnection, APluggedBoxConnectsAndGoesWithItsLine)
{
    ASSERT_NE(fSimulation, nullptr);
    Rewrite("# nothing plugged in\n");
    Choose("FILE", "FNew");
    ASSERT_TRUE(Boxes().empty());

    Rewrite(kBoxLines);
    Poll();
    ASSERT_EQ(Boxes().size(), 1u);
    ExpectConnected(Boxes().front(), "plug-in message");

    Rewrite("# unplugged\n");
    Poll();
    EXPECT_TRUE(WaitForWork([&] {
        DeliverAllPendingMessages();
        return Boxes().empty();
    }));
}

// A saved document keeps the box and its enhanced-timing flag: opened
// without the box it is offline.
TEST_F(BoxConnection, ASavedDocumentKeepsTheBoxAndItsEnhancedTimingFlag)
{
    ASSERT_NE(fSimulation, nullptr);
    Choose("FILE", "FNew");
    ASSERT_EQ(Boxes().size(), 1u);
    Poll();   // the poll knows the box from now on
    Boxes().front()->SetEnhancedTiming(false);
    // The box's temperature sensor on CH1 comes with its auto-ID; the
    // document keeps the offline source with it.
    ASSERT_NE(Coordinator()->GetSensorForChannelIndex(Boxes().front()->GetID(), 1), nullptr);
    TempFolder folder;
    const std::string path = folder.Path() + "Box.cmbl";
    const std::string saved = SavedDocumentBytes(path);
    ASSERT_FALSE(saved.empty());

    Rewrite("# unplugged\n");
    Poll();
    ASSERT_TRUE(WaitForWork([&] {
        DeliverAllPendingMessages();
        return Boxes().empty();
    }));
    ScriptedDialogs dialogs;
    ASSERT_TRUE(OpenAsFileMenuDoes(path));
    DrainEvents();
    Coordinator()->StopAllLiveReadouts();
    std::vector<GMBLTessoraSource*> boxes = Boxes();
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_EQ(boxes.front()->GetPortType(), -1) << "offline";
    EXPECT_EQ(boxes.front()->GetDevice(), nullptr);
    EXPECT_FALSE(boxes.front()->GetEnhancedTiming());

    // Plugged in again, the box takes the document's source and its sensor.
    Rewrite(kBoxLines);
    Poll();
    boxes = Boxes();
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_TRUE(boxes.front()->IsConnected());
    EXPECT_FALSE(boxes.front()->GetEnhancedTiming());
    GMBLSensor* sensor = Coordinator()->GetSensorForChannelIndex(boxes.front()->GetID(), 1);
    ASSERT_NE(sensor, nullptr);
    EXPECT_EQ(sensor->sensorRecord.IDName, L"TMP");
}

// A box that gives no auto-ID reply when a document holds its offline
// sensor keeps the sensor; the program goes on.
TEST_F(BoxConnection, ABoxWithoutAnAutoIDReplyKeepsTheDocumentsSensor)
{
    ASSERT_NE(fSimulation, nullptr);
    Choose("FILE", "FNew");
    ASSERT_EQ(Boxes().size(), 1u);
    Poll();
    ASSERT_NE(Coordinator()->GetSensorForChannelIndex(Boxes().front()->GetID(), 1), nullptr);
    TempFolder folder;
    const std::string path = folder.Path() + "Box.cmbl";
    ASSERT_FALSE(SavedDocumentBytes(path).empty());
    Rewrite("# unplugged\n");
    Poll();
    ASSERT_TRUE(WaitForWork([&] {
        DeliverAllPendingMessages();
        return Boxes().empty();
    }));
    ScriptedDialogs dialogs;
    ASSERT_TRUE(OpenAsFileMenuDoes(path));
    DrainEvents();
    Coordinator()->StopAllLiveReadouts();

    Rewrite(std::string(kBoxLines) + "fault silent-command 80\n");
    Poll();
    std::vector<GMBLTessoraSource*> boxes = Boxes();
    ASSERT_EQ(boxes.size(), 1u);
    GMBLSensor* sensor = Coordinator()->GetSensorForChannelIndex(boxes.front()->GetID(), 1);
    ASSERT_NE(sensor, nullptr);
    EXPECT_EQ(sensor->sensorRecord.IDName, L"TMP");
}

// A box whose status record is bad is not connected: File › New passes it
// over, and Connect Interface asks whether to try again.
TEST_F(BoxConnection, ABoxWithABadStatusIsNotConnected)
{
    ASSERT_NE(fSimulation, nullptr);
    Rewrite(std::string(kBoxLines) + "status 3 8888.5\n");
    Choose("FILE", "FNew");
    EXPECT_TRUE(Boxes().empty());
    EXPECT_EQ(ConnectItems(), std::vector<cppstring>{S(L"IDSX_CONNECT_TESSORA")});

    ScriptedDialogs dialogs({Gtk::RESPONSE_NO});
    Choose("EXPR", "ETsa0");
    ASSERT_EQ(dialogs.Shown().size(), 1u);
    EXPECT_EQ(dialogs.Shown().front().kind, L"YesNo");
    EXPECT_EQ(dialogs.Shown().front().text,
              ReplaceAll(S(L"IDSX_COULD_NOT_CONNECT_TESSORA"), S(L"IDSX_COULD_NOT_CONNECT_DEVICE"),
                         GPortRef(2, L"/dev/tlxusb0", L"/dev/tlxusb0", 2295, 1).displayName));
    EXPECT_TRUE(Boxes().empty());
}

// Message 19 shows the box's error value from a fresh status over the main
// window.
TEST_F(BoxConnection, MessageNineteenShowsTheBoxsErrorValue)
{
    ASSERT_NE(fSimulation, nullptr);
    Rewrite(std::string(kBoxLines) + "error 12\n");
    Choose("FILE", "FNew");
    ASSERT_EQ(Boxes().size(), 1u);
    GMBLTessoraSource* box = Boxes().front();
    TakeCommands();
    ScriptedDialogs dialogs;
    EXPECT_EQ(MessageToID(box->GetID(), kMsgShowStatusError, nullptr), 0);
    ASSERT_EQ(dialogs.Shown().size(), 1u);
    EXPECT_EQ(dialogs.Shown().front().kind, L"MessageBox");
    EXPECT_EQ(dialogs.Shown().front().text,
              box->GetSourceDescription(false) + L" Error value from status (appendix B in Tessora tech Ref): " +
                  ConvertRealToString(12.0, 3, 0, false));
    const std::vector<std::string> commands = TakeCommands();
    EXPECT_NE(std::find(commands.begin(), commands.end(), "s{7}\r"), commands.end());
}
}   // namespace box_connection
