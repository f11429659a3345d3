// The simulated interface boxes of a separately started program: installed
// only under BULKPIPE_SIMULATION_DEVICES, listed by the bulk-pipe device list
// from the device file, unplugged when the file drops them, and seen by the
// USB hot-plug poll.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "core/devices/GUSBBulkPipeDevice.h"
#include "core/interfacebox/GTessoraCommon.h"
#include "core/interfacebox/GUSBTessoraDevice.h"
#include "core/objects/GMessenger.h"
#include "core/objects/GStdTypes.h"
#include "core/platform/linux/GBulkPipeDriver_Linux.h"
#include "gui/shell/LXUSBPolling.h"
#include "platform/BulkPipe/BulkPipeSimulation.h"
#include "tests/support/InputRecorder.h"
#include "tests/usb/USBTestSupport.h"

namespace bulkpipe_simulation
{
// Starts the simulation as a separate program would, from a device file named in an environment
// variable, and checks it through the real bulk-pipe device class. While the simulation object
// lives it stands in for the system's driver and sysfs class folder; its destruction puts both
// back. Tests rewrite the file and then list or poll the devices to see boxes come and go.
// Commands go out by a device's Write, and replies come back by its listener into an
// InputRecorder.
const char kVariable[] = "BULKPIPE_SIMULATION_DEVICES";

// Sorted, so that an expected list doesn't depend on the order in which the devices are found.
std::vector<std::string> Listed()
{
    std::vector<std::string> paths;
    for (const cppstring& path : GUSBBulkPipeDevice::GetListOfAvailableDevices(2295, 1))
        paths.push_back(ConvertWideToUTF8(path));
    std::sort(paths.begin(), paths.end());
    return paths;
}

// A device file in a folder of its own, replaced whole as an editor saves
// it; the simulation's folder goes to a temporary folder of the test, on a
// clock that stands still.
class BulkPipeSimulationTest : public testing::Test
{
protected:
    // The text goes to a second file in the same folder, which is then renamed over the first. A
    // rename there replaces the file in one step, so a reader finds either the old text or the new
    // one, never half of it.
    void Rewrite(const std::string& text)
    {
        const std::string fresh = fFiles.WriteFile("boxes.new", text);
        std::rename(fresh.c_str(), fFile.c_str());
    }
    // The device's callback holds the plain recorder pointer, so the recorder must outlive the
    // device; the tests declare it first for that reason. The callback is set before Open so that
    // the first chunk the listener reads already has somewhere to go.
    std::unique_ptr<GUSBBulkPipeDevice> OpenDevice(const std::string& node, InputRecorder* recorder)
    {
        auto device = std::make_unique<GUSBBulkPipeDevice>(kStdTypeDeviceIOUSBTessora, nullptr,
                                                           GPortRef(2, Wide(node), Wide(node), 2295, 1));
        // In USB endpoint addresses the top bit marks the direction to the host: 0x82 is endpoint
        // 2 for reading, 2 the same number for writing.
        device->SetEndpoints(0x82, 2);
        device->SetPacketMode(false);
        device->SetReadCallback(&InputRecorder::Callback, recorder);
        EXPECT_EQ(device->Open(nullptr), 0) << node;
        return device;
    }
    // The values of the reply to the command.
    static std::vector<double> Ask(BulkPipeSimulation& simulation, const std::string& node,
                                   GUSBBulkPipeDevice& device, InputRecorder& recorder, const std::string& command)
    {
        // The recorder keeps the chunks of earlier replies, so only those past this count belong
        // to the command. With 2 chunks before and 4 after, chunks 2 and 3 are joined and parsed
        // as one reply.
        const size_t before = recorder.Chunks().size();
        uint32_t count = uint32_t(command.size());
        EXPECT_EQ(device.Write(reinterpret_cast<const uint8_t*>(command.data()), &count), 0);
        // Once the listener waits for input again, it has handed over what the box sent. Reading
        // the chunks before that could give a part of the reply. A command the box leaves
        // unanswered ends here too, and gives no values.
        EXPECT_TRUE(simulation.WaitForReaderWaiting(node, 5000));
        const std::vector<std::vector<uint8_t>> chunks = recorder.Chunks();
        std::string reply;
        for (size_t i = before; i < chunks.size(); ++i)
            reply.append(chunks[i].begin(), chunks[i].end());
        std::vector<double> values;
        ParseFullBlock(reply.c_str(), &values);
        return values;
    }

    ScopedTopLevelFolder fTop{TestTopLevelFolder()};
    ScopedClock fClock{1700000000};
    TempFolder fTemporary;
    TempFolder fFiles;
    // Members are made in the order they are declared: this line and the next use the folders'
    // paths, so both folders must stay above them. In reverse order, TMPDIR is let go before its
    // folder.
    ScopedVariable fTemporaryFolder{"TMPDIR", fTemporary.Path().c_str()};
    std::string fFile = fFiles.Path() + "boxes.txt";
};

TEST_F(BulkPipeSimulationTest, WithoutTheVariableNothingIsInstalled)
{
    // Taken before any start, as the driver that must still be in place afterwards.
    GBulkPipeDriver* const system = GetBulkPipeDriver();
    for (const char* value : {static_cast<const char*>(nullptr), ""})
    {
        ScopedVariable variable(kVariable, value);
        EXPECT_EQ(StartBulkPipeSimulation(), nullptr);
        EXPECT_EQ(GetBulkPipeDriver(), system);
        EXPECT_EQ(GUSBBulkPipeDevice::GetSysfsClassFolder(), "/sys/class/usb");
    }
    // A simulation that had started would have put its folder here.
    EXPECT_TRUE(std::filesystem::is_empty(fTemporary.Path()));
}

TEST_F(BulkPipeSimulationTest, TheFilesBoxesAreListedSetUpAndUnpluggedWhenTheirLinesGo)
{
    // The box on /dev/other0 is not taken up, and the lines below it must not fall to the box
    // before it: if they did, /dev/tlxusb0 would report firmware 9 instead of 2.5.
    Rewrite("# two boxes\n"
            "box /dev/tlxusb0\n"
            "firmware 2.5\n"
            "deviceid 77\n"
            "status 3 1234\n"
            "channel 2 14 constant 0.75\n"
            "box /dev/other0\n"
            "firmware 9\n"   // of the skipped box
            "channel 7 1 constant 1\n"
            "box /dev/tlxusb4\n");
    ScopedVariable variable(kVariable, fFile.c_str());
    GBulkPipeDriver* const system = GetBulkPipeDriver();
    // Declared outside the block, because the path is still needed once the simulation is gone, to
    // see that its folder went with it.
    std::string folder;
    {
        std::unique_ptr<BulkPipeSimulation> simulation = StartBulkPipeSimulation();
        ASSERT_NE(simulation, nullptr);
        EXPECT_EQ(GetBulkPipeDriver(), simulation.get());
        folder = GUSBBulkPipeDevice::GetSysfsClassFolder();
        // A result of 0 means the folder's path begins with the test's temporary folder.
        EXPECT_EQ(folder.compare(0, fTemporary.Path().size(), fTemporary.Path()), 0) << folder;
        simulation->SetReadTimeOutOverride(0);
        EXPECT_EQ(Listed(), (std::vector<std::string>{"/dev/tlxusb0", "/dev/tlxusb4"}));

        InputRecorder recorder;
        auto device = OpenDevice("/dev/tlxusb0", &recorder);
        const std::vector<double> status = Ask(*simulation, "/dev/tlxusb0", *device, recorder, "s{7}\r");
        ASSERT_EQ(status.size(), 17u);
        // The file's lines show up by position in the status: firmware as value 0, "status 3" as
        // value 3 and the device ID as value 16.
        EXPECT_EQ(status[0], 2.5);
        EXPECT_EQ(status[3], 1234.0);
        EXPECT_EQ(status[16], 77.0);
        // The second value is the 14 of the line "channel 2 14"; the other channels have no sensor
        // and give 0.
        EXPECT_EQ(Ask(*simulation, "/dev/tlxusb0", *device, recorder, "s{80,0}\r"),
                  (std::vector<double>{0, 14, 0, 0, 0, 0}));
        EXPECT_EQ(Ask(*simulation, "/dev/tlxusb0", *device, recorder, "s{9,2}\r"), std::vector<double>{0.75});

        // Without its line the box is gone: from the list, and from under the
        // open device.
        Rewrite("box /dev/tlxusb4\n");
        EXPECT_EQ(Listed(), (std::vector<std::string>{"/dev/tlxusb4"}));
        // The listener ends by itself when its box goes, but on its own thread, so the test has to
        // wait for it. Close comes after that, and readies the same device object for the second
        // Open below.
        EXPECT_TRUE(WaitForWork([&] { return !device->IsListenerRunning(); }));
        device->Close();
        Rewrite("# none\n");
        EXPECT_TRUE(Listed().empty());
        // Back again: a fresh box.
        Rewrite("box /dev/tlxusb0\n");
        EXPECT_EQ(Listed(), (std::vector<std::string>{"/dev/tlxusb0"}));
        ASSERT_EQ(device->Open(nullptr), 0);
        // Nothing of the first box on this node is kept: its firmware was 2.5, and the new line
        // names none.
        EXPECT_EQ(Ask(*simulation, "/dev/tlxusb0", *device, recorder, "s{7}\r")[0], 6.0627) << "the default firmware";
        device.reset();
    }
    EXPECT_EQ(GetBulkPipeDriver(), system);
    EXPECT_EQ(GUSBBulkPipeDevice::GetSysfsClassFolder(), "/sys/class/usb");
    EXPECT_FALSE(std::filesystem::exists(folder));
    EXPECT_TRUE(std::filesystem::is_empty(fTemporary.Path()));
}

// A box with a "log" line writes every command it receives to standard
// error with its time.
TEST_F(BulkPipeSimulationTest, ALogLineEchoesTheBoxsCommands)
{
    Rewrite("box /dev/tlxusb0\nlog\n");
    ScopedVariable variable(kVariable, fFile.c_str());
    std::unique_ptr<BulkPipeSimulation> simulation = StartBulkPipeSimulation();
    ASSERT_NE(simulation, nullptr);
    simulation->SetReadTimeOutOverride(0);
    ASSERT_EQ(Listed(), std::vector<std::string>{"/dev/tlxusb0"});
    InputRecorder recorder;
    auto device = OpenDevice("/dev/tlxusb0", &recorder);
    // Capturing starts after the listing and the opening, so that the text holds what the one
    // command below causes.
    testing::internal::CaptureStderr();
    Ask(*simulation, "/dev/tlxusb0", *device, recorder, "s{9,2}\r");
    const std::string echoed = testing::internal::GetCapturedStderr();
    EXPECT_NE(echoed.find("Bulk-pipe simulation: /dev/tlxusb0 at "), std::string::npos) << echoed;
    // The echo leaves out the carriage return that ends the command: the line break follows the
    // closing brace directly.
    EXPECT_NE(echoed.find(" ms: s{9,2}\n"), std::string::npos) << echoed;
    device.reset();
}

// A process ended by a signal runs no exit handler: the ending removes the
// folder of the live simulation itself.
TEST_F(BulkPipeSimulationTest, TheFolderCanBeRemovedWhileTheSimulationLives)
{
    Rewrite("box /dev/tlxusb0\n");
    ScopedVariable variable(kVariable, fFile.c_str());
    std::unique_ptr<BulkPipeSimulation> simulation = StartBulkPipeSimulation();
    ASSERT_NE(simulation, nullptr);
    EXPECT_EQ(Listed(), std::vector<std::string>{"/dev/tlxusb0"});
    // Without this check the next one would prove nothing, as a folder that was never made also
    // leaves the place empty.
    ASSERT_FALSE(std::filesystem::is_empty(fTemporary.Path()));
    RemoveBulkPipeSimulationFolders();
    EXPECT_TRUE(std::filesystem::is_empty(fTemporary.Path()));
    // The destructor now finds its folder already removed, and has to cope with that.
    simulation.reset();
    EXPECT_TRUE(std::filesystem::is_empty(fTemporary.Path()));
}

TEST_F(BulkPipeSimulationTest, TheShippedFileHasABoxWithItsFourSensors)
{
    ScopedVariable variable(kVariable, (TestSourceFolder() + "tests/support/devices/interface-box.txt").c_str());
    std::unique_ptr<BulkPipeSimulation> simulation = StartBulkPipeSimulation();
    ASSERT_NE(simulation, nullptr);
    simulation->SetReadTimeOutOverride(0);
    ASSERT_EQ(Listed(), std::vector<std::string>{"/dev/tlxusb0"});
    InputRecorder recorder;
    auto device = OpenDevice("/dev/tlxusb0", &recorder);
    EXPECT_EQ(Ask(*simulation, "/dev/tlxusb0", *device, recorder, "s{80,0}\r"),
              (std::vector<double>{10, 2, 0, 0, 2, 11}));
    // Exact comparison works because the box writes its numbers with five decimals: 1.6 is sent as
    // 1.60000E+00 and parsed back to the same double.
    EXPECT_EQ(Ask(*simulation, "/dev/tlxusb0", *device, recorder, "s{9,1}\r"), std::vector<double>{1.6});
    // The clock stands still until it is set. These 100 seconds alone take channel 1 from 1.6 to
    // 1.4, so its reading follows the clock and not the number of times it is asked.
    fClock.SetSeconds(1700000000 + 100);
    EXPECT_EQ(Ask(*simulation, "/dev/tlxusb0", *device, recorder, "s{9,1}\r"), std::vector<double>{1.4});
    EXPECT_EQ(Ask(*simulation, "/dev/tlxusb0", *device, recorder, "s{9,11}\r"), std::vector<double>{1.2});
    EXPECT_EQ(Ask(*simulation, "/dev/tlxusb0", *device, recorder, "s{7}\r")[3], 8888.0);
}

// The main window's poll over the simulation: the box arrives, and goes when
// its line does.
TEST_F(BulkPipeSimulationTest, ThePollPostsTheBoxsArrivalAndRemoval)
{
    ScopedAppBrain brain;
    // The known paths are static and outlive a test. A path left by an earlier one could keep the
    // arrival from being posted, so they are cleared here and again at the end.
    GUSBTessoraDevice::sKnownDevicePaths.clear();
    Rewrite("box /dev/tlxusb2\n");
    ScopedVariable variable(kVariable, fFile.c_str());
    std::unique_ptr<BulkPipeSimulation> simulation = StartBulkPipeSimulation();
    ASSERT_NE(simulation, nullptr);
    // Messages are dropped before the poll so that the result holds this poll's changes alone, and
    // after it so that none stay behind. Changes of other products are passed over.
    auto boxChanges = [] {
        DeleteAllPendingMessages();
        EXPECT_TRUE(PollForUSBDevices());
        std::vector<PostedChange> changes;
        for (const PostedChange& change : PostedDeviceChanges())
            if (change.product == 1)
                changes.push_back(change);
        DeleteAllPendingMessages();
        return changes;
    };
    EXPECT_EQ(boxChanges(), (std::vector<PostedChange>{{315, 2295, 1, "/dev/tlxusb2"}}));
    // A second poll with the file unchanged posts nothing: the box is already known.
    EXPECT_TRUE(boxChanges().empty());
    Rewrite("# unplugged\n");
    EXPECT_EQ(boxChanges(), (std::vector<PostedChange>{{316, 2295, 1, "/dev/tlxusb2"}}));
    GUSBTessoraDevice::sKnownDevicePaths.clear();
}
// A channel's smart-sensor record and logged-data flag, and one silent
// command, from the file's lines.
TEST_F(BulkPipeSimulationTest, RecordLoggedAndSilentCommandLinesSetUpTheBox)
{
    Rewrite("box /dev/tlxusb0\n"
            "channel 3 24 constant 2.5\n"
            "record 3 0aff10\n"
            "logged 3\n"
            "fault silent-command 9\n");
    ScopedVariable variable(kVariable, fFile.c_str());
    std::unique_ptr<BulkPipeSimulation> simulation = StartBulkPipeSimulation();
    ASSERT_NE(simulation, nullptr);
    simulation->SetReadTimeOutOverride(0);
    InputRecorder recorder;
    auto device = OpenDevice("/dev/tlxusb0", &recorder);
    std::vector<double> record(128, 0.0);
    // The record line is read as pairs of hexadecimal digits: 0a, ff and 10 give 10, 255 and 16.
    // The rest of the 128 values stay 0.
    record[0] = 10;
    record[1] = 255;
    record[2] = 16;
    EXPECT_EQ(Ask(*simulation, "/dev/tlxusb0", *device, recorder, "s{110,3,-1}\r"), record);
    // The last argument picks the answer: 1 asks for the logged flag, 0 for the sensor number, 24
    // from the channel line.
    EXPECT_EQ(Ask(*simulation, "/dev/tlxusb0", *device, recorder, "s{8,3,1}\r"), (std::vector<double>{1, 0, 0}));
    EXPECT_EQ(Ask(*simulation, "/dev/tlxusb0", *device, recorder, "s{8,3,0}\r"), (std::vector<double>{24, 0, 0}));
    // The channel does have a reading, 2.5, but command 9 goes unanswered while 110 and 8 above
    // still get their replies.
    EXPECT_TRUE(Ask(*simulation, "/dev/tlxusb0", *device, recorder, "s{9,3}\r").empty()) << "readings are silent";
}
}   // namespace bulkpipe_simulation
