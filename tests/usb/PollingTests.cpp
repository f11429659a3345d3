// USB hot-plug polling over the simulated libraries: what the poll posts to
// the application object, in which order, and when it keeps quiet.
#include "tests/usb/USBTestSupport.h"

#include "core/app/GApplicationBrain.h"
#include "core/collection/GMBLBrain.h"
#include "core/objects/GTLXStream.h"
#include "core/foundation/GTrace.h"
#include "gui/shell/LXUSBPolling.h"
#include "tests/usb/SimulatedInterfaceRun.h"

namespace
{
// The change codes the expected records carry: 315 for a path that is new since the last poll, 316
// for one that is no longer listed.
constexpr int kArrived = 315;
constexpr int kGone = 316;

// Each test plugs simulated devices, polls and compares the posted records as a whole, so their
// order counts too. What the poll remembers lies in the static sKnownDevicePaths lists of the
// device classes, not in this object.
class PollingTest : public USBDevicesTest
{
protected:
    void SetUp() override
    {
        // The members are built before SetUp runs, so the application object exists by now and its
        // first messages would otherwise turn up in the first Poll.
        USBDevicesTest::SetUp();
        DeleteAllPendingMessages();   // what the application object posted while it started
    }
    // ASSERT_EQ in a helper leaves the helper only: a failed plug is recorded and the test body
    // goes on.
    void Plug(uint32_t product, const char* path) { ASSERT_EQ(DravioSim_PlugDevice(2295, product, path), 0); }
    void Unplug(uint32_t product, const char* path) { ASSERT_EQ(DravioSim_UnplugDevice(2295, product, path), 0); }
    // One poll; the changes it posted, and the queue emptied for the next.
    std::vector<PostedChange> Poll()
    {
        EXPECT_TRUE(PollForUSBDevices());
        // Copied out before the queue is emptied; without the emptying the next Poll would return
        // these changes again.
        std::vector<PostedChange> changes = PostedDeviceChanges();
        DeleteAllPendingMessages();
        return changes;
    }
    GMBLBrain* Coordinator() const { return fBrain.Get()->GetMBLBrain(); }

    // Declared ahead of fBrain, so the folder is there before the application object is made and
    // outlasts it: members are destroyed in reverse order.
    ScopedTopLevelFolder fTop{TestTopLevelFolder()};
    ScopedAppBrain fBrain;
};
}

TEST_F(PollingTest, DevicesPresentAtTheFirstPollArriveInLibraryOrder)
{
    // Probe-b goes in first, so a list sorted by name would fail here.
    Plug(2, "/dev/usb/probe-b");
    Plug(2, "/dev/usb/probe-a");
    EXPECT_EQ(Poll(), (std::vector<PostedChange>{{kArrived, 2295, 2, "/dev/usb/probe-b"},
                                                 {kArrived, 2295, 2, "/dev/usb/probe-a"}}));
    // Nothing changed: nothing posted.
    EXPECT_TRUE(Poll().empty());
    EXPECT_EQ(GUSBDirectTempDevice::sKnownDevicePaths,
              (std::vector<cppstring>{L"/dev/usb/probe-b", L"/dev/usb/probe-a"}));
}

TEST_F(PollingTest, AGoneDeviceIsPostedBeforeAnArrivedOneOfTheSameKind)
{
    Plug(3, "/dev/usb/one");
    Plug(3, "/dev/usb/two");
    Poll();
    // Two stays plugged and is missing from the expected records: a poll posts differences, not
    // the whole list.
    Unplug(3, "/dev/usb/one");
    Plug(3, "/dev/usb/three");
    EXPECT_EQ(Poll(), (std::vector<PostedChange>{{kGone, 2295, 3, "/dev/usb/one"},
                                                 {kArrived, 2295, 3, "/dev/usb/three"}}));
}

TEST_F(PollingTest, KindsFollowTheTableOrderAcrossAllTransports)
{
    // The five devices are set up in exactly the reverse of the expected order, 1, 5, 4, 2, 3
    // against 3, 2, 4, 5, 1, so the order of plugging cannot pass for the table's.
    FakeSysfs sysfs;
    // The node's ids are hexadecimal text: 08f7 is 2295, the vendor expected below.
    sysfs.AddNode("tlxusb0", "08f7\n", "0001\n");
    ScopedHandheld handheld("handheld one");
    Plug(4, "/dev/usb/motion");
    Plug(2, "/dev/usb/probe");
    Plug(3, "/dev/usb/interface");
    EXPECT_EQ(Poll(), (std::vector<PostedChange>{{kArrived, 2295, 3, "/dev/usb/interface"},
                                                 {kArrived, 2295, 2, "/dev/usb/probe"},
                                                 {kArrived, 2295, 4, "/dev/usb/motion"},
                                                 {kArrived, 2295, 5, "handheld one"},
                                                 {kArrived, 2295, 1, "/dev/tlxusb0"}}));

    handheld.Unplug();
    sysfs.RemoveNode("tlxusb0");
    EXPECT_EQ(Poll(), (std::vector<PostedChange>{{kGone, 2295, 5, "handheld one"}, {kGone, 2295, 1, "/dev/tlxusb0"}}));
}

TEST_F(PollingTest, TheSamePathIsTrackedSeparatelyPerKind)
{
    Plug(3, "/dev/usb/shared");
    Plug(4, "/dev/usb/shared");
    EXPECT_EQ(Poll().size(), 2u);
    // Kind 3 keeps the same path, so a single list shared by all kinds would miss this change.
    Unplug(4, "/dev/usb/shared");
    EXPECT_EQ(Poll(), (std::vector<PostedChange>{{kGone, 2295, 4, "/dev/usb/shared"}}));
}

// A real run from the simulated interface, started by Collect.
TEST_F(PollingTest, NothingIsPostedWhileCollectingAndTheChangeComesAfter)
{
    Plug(4, "/dev/usb/motion");
    SimulatedInterfaceRun run("/dev/usb/interface", false);
    ASSERT_TRUE(run.ConnectAndCollect());
    // Starting the run may leave messages of its own, which must not be taken for device changes.
    DeleteAllPendingMessages();
    Unplug(4, "/dev/usb/motion");
    EXPECT_TRUE(Poll().empty());
    EXPECT_TRUE(Poll().empty());
    // The skipped polls left the remembered list alone. Had they updated it, the difference would
    // be lost and the poll after Stop would have nothing to post.
    EXPECT_EQ(GPellquinDevice::sKnownDevicePaths, (std::vector<cppstring>{L"/dev/usb/motion"}));
    run.Stop();
    DeleteAllPendingMessages();
    EXPECT_EQ(Poll(), (std::vector<PostedChange>{{kGone, 2295, 4, "/dev/usb/motion"}}));
}

TEST_F(PollingTest, AnUnplugAndReplugBetweenPollsIsNoChange)
{
    Plug(3, "/dev/usb/one");
    Poll();
    // The poll compares paths, so a device that is back under its old path before the next poll
    // looks as if it had never left.
    Unplug(3, "/dev/usb/one");
    Plug(3, "/dev/usb/one");
    EXPECT_TRUE(Poll().empty());
}

TEST_F(PollingTest, ALibraryThatCannotEnumerateMakesItsDevicesGoneUntilItCanAgain)
{
    Plug(2, "/dev/usb/probe");
    Poll();
    // The probe stays plugged; a failed enumeration counts as an empty list, and the recovery
    // therefore as an arrival.
    DravioSim_SetEnumerationFails(1);
    EXPECT_EQ(Poll(), (std::vector<PostedChange>{{kGone, 2295, 2, "/dev/usb/probe"}}));
    DravioSim_SetEnumerationFails(0);
    EXPECT_EQ(Poll(), (std::vector<PostedChange>{{kArrived, 2295, 2, "/dev/usb/probe"}}));
}

TEST_F(PollingTest, ListsTheCoordinatorRememberedAreNotReportedAgain)
{
    Plug(3, "/dev/usb/connected");
    Plug(3, "/dev/usb/new");
    // One path is in both lists, one is remembered only and one is plugged only; just the last two
    // make records.
    GWendleDevice::sKnownDevicePaths = {L"/dev/usb/connected", L"/dev/usb/unplugged"};
    EXPECT_EQ(Poll(), (std::vector<PostedChange>{{kGone, 2295, 3, "/dev/usb/unplugged"},
                                                 {kArrived, 2295, 3, "/dev/usb/new"}}));
}

TEST_F(PollingTest, ChangesAreWrittenToAnOpenLog)
{
    TempFolder folder;
    const std::string logPath = folder.Path() + "log.txt";
    GTLXStream* stream = new GTLXStream;
    ASSERT_TRUE(stream->fBuffer.Open(ConvertUTF8ToWide(logPath).c_str(), std::ios_base::out));
    SetLogStream(stream);
    Plug(3, "/dev/usb/one");
    Poll();
    Unplug(3, "/dev/usb/one");
    Poll();
    // Closed before the file is read back, since lines still buffered could be missing from it.
    CloseLogFile();
    const std::string log = ReadFileBytes(logPath);
    const size_t in = log.find(": Device Plugged IN = \"/dev/usb/one\"");
    const size_t out = log.find(": Device UNPlugged = \"/dev/usb/one\"");
    EXPECT_NE(in, std::string::npos) << log;
    EXPECT_NE(out, std::string::npos) << log;
    EXPECT_LT(in, out);
}

// Delivered to the application object, the records pass to the coordinator
// and their port references are freed (the sanitizer sees a wrong delete).
TEST_F(PollingTest, PostedRecordsAreDeliveredAndFreed)
{
    Plug(3, "/dev/usb/one");
    // The poll is called directly because Poll would delete the record before it could be
    // delivered.
    EXPECT_TRUE(PollForUSBDevices());
    EXPECT_EQ(PostedDeviceChanges().size(), 1u);
    DeliverAllPendingMessages();
    EXPECT_TRUE(PostedDeviceChanges().empty());
    Unplug(3, "/dev/usb/one");
    EXPECT_TRUE(PollForUSBDevices());
    // The second record is deleted undelivered, so both ways a record can end are run through.
    DeleteAllPendingMessages();
}

// Without an application object that is ready, the poll does nothing.
TEST_F(USBDevicesTest, NoPollWithoutTheApplicationObject)
{
    // The plain USBDevicesTest fixture has no fBrain, which is why this test does not use
    // PollingTest.
    ASSERT_EQ(GetAppBrain(), nullptr);
    ASSERT_EQ(DravioSim_PlugDevice(2295, 3, "/dev/usb/one"), 0);
    EXPECT_TRUE(PollForUSBDevices());
    EXPECT_TRUE(PostedDeviceChanges().empty());
    // The list stays empty although a device is plugged, so the skipped poll has not used up the
    // arrival.
    EXPECT_TRUE(GWendleDevice::sKnownDevicePaths.empty());
}
