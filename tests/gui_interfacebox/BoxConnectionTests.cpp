// The interface box connected as a person connects it: the simulated boxes
// of a device file, found by File › New's scan and by the USB poll's plug-in
// message, disconnected and connected again through the Experiment menu,
// kept by a saved document, removed with their line; a box whose status is
// bad is refused with the coordinator's question.
#include "tests/gui_interfacebox/BoxConnectionSupport.h"

#include <cstdio>

#include "core/collection/GCollectionRecord.h"
#include "core/sensors/DDSRecord.h"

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
// The device file's text of the shipped box with the smart sensor on CH2
// holding that memory (device form).
std::string BoxWithSmartMemory(const DDSRecord& memory)
{
    std::string hex;
    char pair[4];
    for (size_t i = 0; i < sizeof(DDSRecord); ++i)
    {
        std::snprintf(pair, sizeof pair, "%02x", unsigned(memory.Bytes()[i]));
        hex += pair;
    }
    return "box /dev/tlxusb0\nfirmware 6.0630\ndeviceid 1\nchannel 1 10 ramp 1.60 -0.002\n"
           "channel 2 200 sine 1.6 0.2 30\nrecord 2 " + hex + "\n";
}

// A smart sensor on CH2 beside the temperature probe on CH1, plugged in as
// a person plugs the box in, whose memory's sampling figures make no run
// the box collects (periods of 3.4e38 s, or of 1.4e-45 s, and 65535
// samples): the run is set up as for a smart sensor whose figures are the
// sensor map's, the temperature probe's run is not taken along, and one
// trace line says why.
TEST_F(BoxConnection, ASmartSensorsFiguresThatMakeNoRunLeaveTheBoxsRunAsSetUp)
{
    ASSERT_NE(fSimulation, nullptr);
    DDSRecord host;
    host.SensorNumber = 200;
    host.LotCode[0] = 0x21;
    host.LotCode[1] = 0x14;
    std::snprintf(host.SensorLongName, sizeof host.SensorLongName, "%s", "NaN Sensor");
    host.TypSamplePeriod = 0.05f;
    host.TypNumberofSamples = 200;
    host.CalibrationPages[0].CalibrationCoefficientB = 1.0f;
    DDSRecord mapFigures;
    ConvertDDSRecordToDevice(&mapFigures, &host, false);
    const struct
    {
        const char* name;
        std::string lines;
        bool refused;
    } cases[] = {
        {"the sensor map's figures", BoxWithSmartMemory(mapFigures), false},
        {"periods of 3.4e38 s", ShippedDeviceFile("interface-box-smart-huge.txt"), true},
        {"periods of 1.4e-45 s", ShippedDeviceFile("interface-box-smart-nan.txt"), true},
    };
    double deltaT = 0.0, length = 0.0;
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.name);
        ASSERT_NE(c.lines.find("record 2 "), std::string::npos);
        Rewrite("# nothing plugged in\n");
        Poll();
        Choose("FILE", "FNew");
        DeliverAllPendingMessages();
        TraceCapture traces;
        Rewrite(c.lines);
        Poll();
        ASSERT_EQ(Boxes().size(), 1u);
        GMBLSensor* smart = SensorOn(Boxes().front(), 2);
        ASSERT_NE(smart, nullptr);
        ASSERT_NE(SensorOn(Boxes().front(), 1), nullptr);
        const cppstring traced = traces.Text();
        const cppstring line = L"make no run the interface collects";
        const size_t at = traced.find(line);
        EXPECT_EQ(at != cppstring::npos, c.refused) << ConvertWideToUTF8(traced);
        if (at != cppstring::npos)
        {
            EXPECT_EQ(traced.find(line, at + 1), cppstring::npos) << "one trace line";
        }
        const GCollectionRecord& record = Coordinator()->GetCollectionRecord();
        if (!c.refused)
        {
            deltaT = record.DeltaT;
            length = record.MaxDuration;
            EXPECT_LE(length, 3600.0);
            EXPECT_LE(deltaT, 1.0);
            continue;
        }
        EXPECT_DOUBLE_EQ(record.DeltaT, deltaT);
        EXPECT_DOUBLE_EQ(record.MaxDuration, length);
        EXPECT_DOUBLE_EQ(smart->sensorRecord.Delta, 0.05) << "the sensor map's";
    }
    Rewrite("# unplugged\n");
    Poll();
}
}   // namespace box_connection
