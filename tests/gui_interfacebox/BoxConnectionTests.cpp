// The interface box connected as a person connects it: the simulated boxes
// of a device file, found by File › New's scan and by the USB poll's plug-in
// message, disconnected and connected again through the Experiment menu,
// kept by a saved document, removed with their line; a box whose status is
// bad is refused with the coordinator's question.
#include "tests/gui_interfacebox/BoxConnectionSupport.h"

namespace box_connection
{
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

// A box plugged in with the shipped device file's sensors: the connection's
// set-up asks for the six auto-IDs, and the sensors appear with their
// columns.
TEST_F(BoxConnection, APluggedBoxsSetUpNamesTheShippedFilesSensorsWithTheirColumns)
{
    ASSERT_NE(fSimulation, nullptr);
    Rewrite("# nothing plugged in\n");
    Choose("FILE", "FNew");
    ASSERT_TRUE(Boxes().empty());

    Rewrite(ShippedDeviceFile());
    Poll();
    ASSERT_EQ(Boxes().size(), 1u);
    GMBLTessoraSource* box = Boxes().front();
    const std::vector<std::string> sent = TakeCommands();
    EXPECT_NE(std::find(sent.begin(), sent.end(), "s{80,0}\r"), sent.end());

    const std::vector<std::pair<int32_t, const wchar_t*>> expected{{1, L"TMP"}, {2, L"V10"}, {5, L"MD"}, {6, L"HP"}};
    EXPECT_EQ(Coordinator()->GetSensorPtrVector(GMBLBrain::kSensorsAll, box->GetID()).size(), expected.size());
    for (const auto& [channel, name] : expected)
    {
        GMBLSensor* sensor = SensorOn(box, channel);
        ASSERT_NE(sensor, nullptr) << channel;
        EXPECT_EQ(sensor->sensorRecord.IDName, name);
        EXPECT_FALSE(sensor->columns.empty()) << channel;
    }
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
