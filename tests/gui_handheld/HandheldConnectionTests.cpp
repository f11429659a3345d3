// The handheld logger's connection as a person meets it: plugged in and
// found by the USB poll, asked about first while it logs on its own,
// refused by the library, without its file-transfer child, two at once,
// offered in Experiment › Connect Interface, closed with failures, and the
// source's answers and handler choice.
#include <algorithm>
#include <cmath>
#include <memory>

#include "core/collection/GCollectionRecord.h"
#include "core/collection/GMBLCollectHandlerBrevantaDigitalEvents.h"
#include "core/collection/GMBLCollectHandlerBrevantaRT.h"
#include "core/collection/GMBLCollectHandlerBrevantaSlow.h"
#include "tests/gui_handheld/HandheldConnectionSupport.h"
#include "tests/support/CollectionRunSupport.h"

// Drives a logging source against simulated handhelds and checks both what the source reports and
// what the library was asked to do. A test writes the device file with Rewrite, then either lets
// Poll find the handheld and build the source, or makes a source itself and calls InitDevice
// before OpenDevice. What follows is read from the source's state, the library's call log, the
// captured trace or the count of open handles. The tests that end with a source destroyed look it
// up again through Handhelds or its ID, because the pointer they held is no longer good.
testing::Environment* const gEnvironment = testing::AddGlobalTestEnvironment(new GtkSuiteEnvironment());

namespace handheld_connection
{
// The whole path from plug to version: the poll makes the source, takes ownership of the handheld,
// opens its file-transfer child and reads the firmware. The device file's "firmware 53 1" is minor
// 53, which is 0x35, and major 1; read as packed digits that is 1.35.
TEST_F(HandheldConnection, APluggedHandheldIsTakenForTheProgramAndItsVersionRead)
{
    Rewrite(kHandheldLines);
    // Made before the poll, since the version is traced while the poll connects the handheld.
    TraceCapture trace;
    Poll();
    GMBLBrevantaSource* handheld = OnlyHandheld();
    ASSERT_NE(handheld, nullptr);
    EXPECT_TRUE(handheld->IsConnected());
    EXPECT_TRUE(handheld->IsDeviceUsable());
    EXPECT_NE(handheld->GetDeviceHandle(), nullptr);
    EXPECT_NE(handheld->GetFTLDeviceHandle(), nullptr);
    EXPECT_DOUBLE_EQ(handheld->versionNumber, 1.35);
    EXPECT_NE(trace.Text().find(L"Version from device: 1.35"), cppstring::npos);
    // The log is taken once and searched twice: TakeCalls clears the lines it returns, so a second
    // call would not find them.
    const std::vector<std::string> calls = TakeCalls();
    EXPECT_TRUE(Called(calls, "MERNIO_Device_AcquireExclusiveOwnership(Handheld-1, 12000) = 0"));
    EXPECT_TRUE(Called(calls, "MERNIO_Device_Open(\"Handheld-1 FTL\", 1) = handle"));
}

// Runs both answers through one fixture, so the end of the loop must bring back the state a first
// plug starts from. The answer decides whether ownership is asked for at all, not just whether the
// source ends up connected.
TEST_F(HandheldConnection, AHandheldLoggingOnItsOwnIsOpenedOnlyWhenThePersonSaysYes)
{
    struct Case
    {
        const char* name;
        int answer;
        bool connected;
    };
    for (const Case& c : {Case{"No", kNo, false}, Case{"Yes", kYes, true}})
    {
        SCOPED_TRACE(c.name);
        Rewrite(std::string(kHandheldLines) + "remote on\n");
        // Drops the calls logged so far, so that the search for the ownership call below covers
        // this case alone.
        TakeCalls();
        {
            // Only the first answer belongs to the question under test; the other two serve any
            // dialogs that follow it. The block ends this script before the next one is set up.
            ScriptedDialogs dialogs({c.answer, -5, -5});
            Poll();
            ASSERT_FALSE(dialogs.Shown().empty());
            EXPECT_EQ(dialogs.Shown().front().kind, L"YesNo");
            EXPECT_EQ(dialogs.Shown().front().text, GetStringByKey(L"IDSX_BREVANTA_COLLECTING"));
        }
        // The plug-in retry does not ask again.
        {
            // A yes is ready here on purpose: if the retry did ask again, the "No" case would be
            // connected and the checks below would show it, besides the dialog being listed as
            // shown.
            ScriptedDialogs dialogs({kYes});
            Coordinator()->Message(kMsgPlugInRetryTick, nullptr);
            DeliverAllPendingMessages();
            EXPECT_TRUE(dialogs.Shown().empty());
        }
        const std::vector<std::string> calls = TakeCalls();
        // The log spans the poll and the retry, so after a "No" neither of them may have tried to
        // take the handheld.
        EXPECT_EQ(Called(calls, "MERNIO_Device_AcquireExclusiveOwnership"), c.connected);
        const std::vector<GMBLBrevantaSource*> handhelds = Handhelds();
        const bool connected = std::any_of(handhelds.begin(), handhelds.end(),
                                           [](GMBLBrevantaSource* h) { return h->IsConnected(); });
        EXPECT_EQ(connected, c.connected);
        // A refused handheld may leave no source, or a source without a device; only one that
        // still has its device is checked for being unusable and without a handle.
        for (GMBLBrevantaSource* handheld : handhelds)
            if (!handheld->IsConnected() && handheld->GetDevice() != nullptr)
            {
                EXPECT_FALSE(handheld->IsDeviceUsable());
                EXPECT_EQ(handheld->GetDeviceHandle(), nullptr);
            }
        // Unplugs the handheld and clears what the case left behind. The list of known device
        // paths is static and outlives the sources, so it is cleared by hand, as the fixture does
        // at its start and end.
        Rewrite("");
        Poll();
        DeliverAllPendingMessages();
        Coordinator()->DeleteAllSensors();
        fBrain.Get()->GetSourceServer()->DeleteAllSources();
        GBrevantaDevice::sKnownDevicePaths.clear();
    }
}

// The handheld opens but the library refuses ownership, so OpenDevice must undo its own first
// step. The source is made directly, without the poll, so the result of OpenDevice can be seen.
TEST_F(HandheldConnection, RefusedOwnershipClosesTheHandheldAgainAndLeavesItUnusable)
{
    Rewrite(kHandheldLines);
    ASSERT_EQ(MERNIOSim_SetOwnership(kName, -1), 0);
    GMBLBrevantaSource handheld(fBrain.Get()->GetSourceServer());
    handheld.InitDevice(GPortRef(2, L"Handheld-1", L"Handheld-1", 2295, 5));
    EXPECT_NE(handheld.OpenDevice(handheld.GetPortRef()), 0);
    EXPECT_FALSE(handheld.IsConnected());
    EXPECT_FALSE(handheld.IsDeviceUsable());
    EXPECT_EQ(handheld.GetDeviceHandle(), nullptr);
    const std::vector<std::string> calls = TakeCalls();
    // A null handle alone could mean that the pointer was merely forgotten; the logged close shows
    // that the library got the handle back.
    EXPECT_TRUE(Called(calls, "MERNIO_Device_Close(Handheld-1)"));
}

// File transfer is optional: with the child missing OpenDevice still returns 0 and the main handle
// is there, while the child's handle stays null and LockFTLDevice returns false. Code that uses
// the child must therefore check its lock even on a connected handheld.
TEST_F(HandheldConnection, AHandheldWithoutItsChildOpensWithoutFileTransfer)
{
    Rewrite(kHandheldLines);
    ASSERT_EQ(MERNIOSim_UnplugDevice(MERNIO_DEVICE_KIND_FTL, "Handheld-1 FTL"), 0);
    GMBLBrevantaSource handheld(fBrain.Get()->GetSourceServer());
    handheld.InitDevice(GPortRef(2, L"Handheld-1", L"Handheld-1", 2295, 5));
    EXPECT_EQ(handheld.OpenDevice(handheld.GetPortRef()), 0);
    EXPECT_TRUE(handheld.IsConnected());
    EXPECT_NE(handheld.GetDeviceHandle(), nullptr);
    EXPECT_EQ(handheld.GetFTLDeviceHandle(), nullptr);
    auto* device = dynamic_cast<GBrevantaDevice*>(handheld.GetDevice());
    ASSERT_NE(device, nullptr);
    EXPECT_FALSE(device->LockFTLDevice(1)) << "file operations fail at their lock";
}

// With two handhelds present, taking the first child found would pair one of them wrongly. The
// library is asked for the parent of the child by name, and that parent must be the very handle
// the source holds.
TEST_F(HandheldConnection, TwoHandheldsEachTakeTheChildOfTheirOwnHandle)
{
    Rewrite(std::string(kHandheldLines) + "handheld Handheld-2\nfirmware 1 2\n");
    Poll();
    const std::vector<GMBLBrevantaSource*> handhelds = Handhelds();
    ASSERT_EQ(handhelds.size(), 2u);
    for (GMBLBrevantaSource* handheld : handhelds)
    {
        SCOPED_TRACE(ConvertWideToUTF8(handheld->GetPortRef().location));
        ASSERT_TRUE(handheld->IsConnected());
        const std::string child = ConvertWideToUTF8(handheld->GetPortRef().location) + " FTL";
        MERNIO_DEVICE_HANDLE parent = nullptr;
        ASSERT_EQ(MERNIO_GetParentDeviceHandleFromChildName(child.c_str(), &parent), 0);
        EXPECT_EQ(parent, handheld->GetDeviceHandle());
        EXPECT_NE(handheld->GetFTLDeviceHandle(), nullptr);
    }
    EXPECT_NE(handhelds[0]->GetFTLDeviceHandle(), handhelds[1]->GetFTLDeviceHandle());
    // The minor number fills two decimal places: minor 1 and major 2 give 2.01, not 2.1. The index
    // relies on the sources coming in the order of the device file.
    EXPECT_DOUBLE_EQ(handhelds[1]->versionNumber, 2.01);
}

// GetUnusedPorts gives menu texts when its first argument is true and device names when it is
// false. Two free handhelds give the same menu text twice, so the texts alone do not tell them
// apart.
TEST_F(HandheldConnection, ConnectInterfaceOffersOneTextPerFreeHandheldAndConnectsIt)
{
    Rewrite(std::string(kHandheldLines) + "handheld Handheld-2\n");
    std::vector<cppstring> names;
    std::vector<int32_t> kinds;
    GBrevantaDevice::GetUnusedPorts(true, &names, &kinds);
    EXPECT_EQ(names, std::vector<cppstring>(2, GetStringByKey(L"IDSX_CONNECT_BREVANTA")));
    EXPECT_EQ(kinds, (std::vector<int32_t>{12, 12}));
    // The list still holds the two menu texts from the call before; the exact comparison shows
    // that the call replaces them instead of adding to them. The list of kinds may be left out
    // with a null pointer.
    GBrevantaDevice::GetUnusedPorts(false, &names, nullptr);
    EXPECT_EQ(names, (std::vector<cppstring>{L"Handheld-1", L"Handheld-2"}));

    // Plugged in, then Experiment › Disconnect Interface and Connect
    // Interface's first handheld item.
    Rewrite(kHandheldLines);
    Poll();
    GMBLBrevantaSource* handheld = OnlyHandheld();
    ASSERT_NE(handheld, nullptr);
    ASSERT_TRUE(handheld->IsConnected());
    GBrevantaDevice::GetUnusedPorts(true, &names, nullptr);
    EXPECT_TRUE(names.empty()) << "the connected handheld is in use";
    // Disconnecting closes the handle but keeps the source, so the pointer may still be read
    // afterwards.
    Coordinator()->DisconnectMBLSource(handheld->GetID());
    EXPECT_FALSE(handheld->IsConnected());
    EXPECT_EQ(handheld->GetDeviceHandle(), nullptr);
    Choose("EXPR", "EZQU0");
    // The sources are listed anew and any connected one will do, so the test holds whether the
    // menu item reuses the disconnected source or adds another.
    const std::vector<GMBLBrevantaSource*> after = Handhelds();
    EXPECT_TRUE(std::any_of(after.begin(), after.end(), [](GMBLBrevantaSource* h) { return h->IsConnected(); }));
}

// Closing goes on after a failure: both the child and the handheld are tried, both failures are
// traced, and both handles are null afterwards, so nothing can use or close them a second time.
TEST_F(HandheldConnection, CloseFailuresAreTracedAndBothHandlesGoAnyway)
{
    Rewrite(kHandheldLines);
    GMBLBrevantaSource handheld(fBrain.Get()->GetSourceServer());
    handheld.InitDevice(GPortRef(2, L"Handheld-1", L"Handheld-1", 2295, 5));
    ASSERT_EQ(handheld.OpenDevice(handheld.GetPortRef()), 0);
    // Set only once the handheld is open, so that the failure concerns the close under test.
    ASSERT_EQ(MERNIOSim_SetCloseFails(kName, 1), 0);
    TraceCapture trace;
    handheld.CloseDevice();
    EXPECT_NE(trace.Text().find(L"Trouble closing MERNIO FTL device"), cppstring::npos);
    EXPECT_NE(trace.Text().find(L"Trouble closing MERNIO device"), cppstring::npos);
    EXPECT_EQ(handheld.GetDeviceHandle(), nullptr);
    EXPECT_EQ(handheld.GetFTLDeviceHandle(), nullptr);
    EXPECT_FALSE(handheld.IsConnected());
}

// A port without a type or a name is no error: InitDevice returns 0 and stores the port, but makes
// no device, so callers must check GetDevice and not only the result. A null port is different and
// gives -1.
TEST_F(HandheldConnection, InitDeviceMakesADeviceOnlyForAPortWithANameAndAType)
{
    struct Case
    {
        const char* name;
        GPortRef port;
        bool device;
    };
    // The three ports go to the same source in turn. The two that make no device come first, so
    // the null device they expect is also the state the source starts in.
    const Case cases[] = {{"no port type", GPortRef(-1, L"Handheld-1", L"Handheld-1", 0, 0), false},
                          {"no name", GPortRef(2, L"Handheld-1", L"", 2295, 5), false},
                          {"a handheld", GPortRef(2, L"Handheld-1", L"Handheld-1", 2295, 5), true}};
    GMBLBrevantaSource handheld(fBrain.Get()->GetSourceServer());
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(handheld.InitDevice(c.port), 0);
        EXPECT_EQ(handheld.GetDevice() != nullptr, c.device);
        EXPECT_EQ(handheld.GetPortRef(), c.port);
    }
    EXPECT_EQ(handheld.InitDevice(nullptr), -1);
}

// The firmware bytes hold one decimal digit in each half: 0x34 and 0x12 give 12.34. Read as plain
// numbers they would be 52 and 18. MBLTestConnection asks the handheld anew, so the firmware can
// be changed while it is open.
TEST_F(HandheldConnection, TheVersionComesFromTheReplysPackedDigits)
{
    struct Case
    {
        uint8_t minor;
        uint8_t major;
        double version;
        const wchar_t* traced;
    };
    // Both digits of each byte count: a major of 10 or more keeps its tens.
    const Case cases[] = {{0x25, 0x01, 1.25, L"Version from device: 1.25"},
                          {0x34, 0x12, 12.34, L"Version from device: 12.34"}};
    Rewrite(kHandheldLines);
    GMBLBrevantaSource handheld(fBrain.Get()->GetSourceServer());
    handheld.InitDevice(GPortRef(2, L"Handheld-1", L"Handheld-1", 2295, 5));
    ASSERT_EQ(handheld.OpenDevice(handheld.GetPortRef()), 0);
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.version);
        ASSERT_EQ(MERNIOSim_SetFirmware(kName, c.minor, c.major), 0);
        // New for each case, so a version traced by the case before cannot satisfy this one.
        TraceCapture trace;
        EXPECT_EQ(handheld.MBLTestConnection(), 0);
        EXPECT_DOUBLE_EQ(handheld.versionNumber, c.version);
        EXPECT_NE(trace.Text().find(c.traced), cppstring::npos);
    }
    // With the command refused the test returns -1, yet the source must not be marked as in
    // trouble.
    ASSERT_EQ(MERNIOSim_SetCommandFault(kName, 16, MERNIO_ERROR_REFUSED), 0);
    EXPECT_EQ(handheld.MBLTestConnection(), -1);
    EXPECT_FALSE(handheld.IsTroubleReported()) << "a failed test is no trouble report";
}

// Mode, period and sensor each decide in some row. The first row, TMP at 1 s, gives the slow
// handler; changing only the period to 0.1 s, only the sensor to CO2, or only the mode to an event
// mode gives the real-time one. CO2 goes back to the slow handler at 4 s, and a digital channel
// alone does not rule it out, as the motion detector shows.
TEST_F(HandheldConnection, TheHandlerFollowsTheModeThePeriodAndTheSensors)
{
    enum Kind
    {
        kSlow,
        kRT,
        kDigitalEvents
    };
    struct Case
    {
        const char* name;
        int mode;
        double period;
        const wchar_t* sensor;
        int32_t channel;
        Kind kind;
    };
    const Case cases[] = {
        {"1 s, analog only", kCollectModeTimeBased, 1.0, L"TMP", 1, kSlow},
        {"0.1 s", kCollectModeTimeBased, 0.1, L"TMP", 1, kRT},
        {"CO2 at 1 s", kCollectModeTimeBased, 1.0, L"CO2", 1, kRT},
        {"CO2 at 4 s", kCollectModeTimeBased, 4.0, L"CO2", 1, kSlow},
        {"a photogate at 1 s", kCollectModeTimeBased, 1.0, L"KRT", 5, kRT},
        {"a motion detector at 1 s", kCollectModeTimeBased, 1.0, L"MD", 5, kSlow},
        {"events with entry", kCollectModeEventsWithEntry, 1.0, L"TMP", 1, kRT},
        {"selected events", kCollectModeSelectedEvents, 1.0, L"TMP", 1, kRT},
        {"digital events", kCollectModeDigitalEvents, 1.0, L"KRT", 5, kDigitalEvents},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        // An offline source is enough, since the choice needs no handheld; each case gets its own,
        // and both sensors and sources are deleted at the end so that no sensor of one row sways
        // the next.
        const uint32_t id = Coordinator()->AddOfflineSource(kStdTypeSourceMBLBrevanta);
        auto* handheld = dynamic_cast<GMBLBrevantaSource*>(Coordinator()->GetSourceByID(id, false));
        ASSERT_NE(handheld, nullptr);
        Coordinator()->ConnectSensorToChannel(id, c.channel, c.sensor, 0, false);
        // A reference, so the mode and period are written into the coordinator's own record. They
        // must be set, and the sensor connected, before the handler is created.
        GCollectionRecord& record = Coordinator()->GetCollectionRecord();
        record.UserCollectMode = c.mode;
        record.DeltaT = c.period;
        handheld->MBLCreateCollectHandler();
        GMBLCollectHandler* handler = handheld->GetCollectHandler();
        ASSERT_NE(handler, nullptr);
        switch (c.kind)
        {
        case kSlow:
            EXPECT_NE(dynamic_cast<GMBLCollectHandlerBrevantaSlow*>(handler), nullptr);
            break;
        case kRT:
            // Asserted rather than expected, because the static cast on the next line is valid
            // only for this type. A handler just made has an oversample count of 1, in the 0.1 s
            // row as well.
            ASSERT_NE(dynamic_cast<GMBLCollectHandlerBrevantaRT*>(handler), nullptr);
            EXPECT_EQ(static_cast<GMBLCollectHandlerBrevantaRT*>(handler)->GetOversampleCount(), 1u);
            break;
        case kDigitalEvents:
            EXPECT_NE(dynamic_cast<GMBLCollectHandlerBrevantaDigitalEvents*>(handler), nullptr);
            break;
        }
        Coordinator()->DeleteAllSensors();
        fBrain.Get()->GetSourceServer()->DeleteAllSources();
    }
}

// A run's period sets how many readings the handheld averages into a point.
TEST_F(HandheldConnection, TheOversampleCountFollowsThePeriod)
{
    GMBLBrevantaSource handheld(fBrain.Get()->GetSourceServer());
    struct Oversample
    {
        double period;
        int32_t count;
    };
    // The count is the period in whole milliseconds, kept from 1 to 1000: 0.02 s gives 20, 2 s
    // would be 2000 and is held at 1000, and 0.5 ms is raised to 1. 0.9995 s is 999.5 ms and gives
    // 999, so the fraction is cut off, not rounded. A period that is not a number gives 1.
    for (const Oversample& o : {Oversample{0.0005, 1}, Oversample{0.02, 20}, Oversample{2.0, 1000},
                                Oversample{0.9995, 999}, Oversample{NAN, 1}})
        EXPECT_EQ(handheld.GetNumOversamplesForPeriod(o.period), o.count) << o.period;
}
}   // namespace handheld_connection

namespace handheld_connection
{
// A count that comes back late (a busy bus, a live thread held up on a
// loaded machine) tells what the handheld held when it was asked.  Past the
// wait's limit the handheld is asked once more: the live reading comes and
// the handheld is not dropped as lost.
TEST_F(HandheldConnection, ALateCountStillGivesTheLiveReadingAndKeepsTheHandheld)
{
    // Captures from before the poll, so a complaint from the connecting or from the live reading
    // would both be seen at the end.
    TraceCapture trace;
    // Later than the live reading's whole wait (1.4 s).
    Rewrite(std::string(kHandheldLines) + "fault count-delay 1500\n");
    Poll();
    GMBLBrevantaSource* handheld = OnlyHandheld();
    ASSERT_NE(handheld, nullptr);
    GMBLSensor* probe = SensorOn(handheld, 1);
    ASSERT_TRUE(probe != nullptr && !probe->columns.empty());
    auto* column = dynamic_cast<GColumn*>(FindObjectByID(probe->columns.front().columnID));
    EXPECT_TRUE(LiveValuesIn(Coordinator(), {column}));
    // Listed anew instead of using the earlier pointer, which would be dangling if the handheld
    // had been dropped.
    ASSERT_EQ(Handhelds().size(), 1u) << "the handheld is kept";
    EXPECT_FALSE(Handhelds().front()->IsTroubleReported());
    EXPECT_EQ(trace.Text().find(L"Couldn't get livereadouts"), cppstring::npos) << ConvertWideToUTF8(trace.Text());
}

// The source has to end through its own failing live calls, before any poll reports the handheld
// as gone.
TEST_F(HandheldConnection, AHandheldUnpluggedWhileItReadsLiveGoesWithoutAFault)
{
    Rewrite(kHandheldLines);
    Poll();
    GMBLBrevantaSource* handheld = OnlyHandheld();
    ASSERT_NE(handheld, nullptr);
    GMBLSensor* probe = SensorOn(handheld, 1);
    ASSERT_TRUE(probe != nullptr && !probe->columns.empty());
    auto* column = dynamic_cast<GColumn*>(FindObjectByID(probe->columns.front().columnID));
    ASSERT_TRUE(LiveValuesIn(Coordinator(), {column}));
    // Poll stops the live readouts when it ends, so this makes sure that one is running again;
    // without it the unplug would meet an idle source.
    ASSERT_TRUE(handheld->AreLiveReadoutsRunning());

    // Unplugged while its worker holds the handheld and reads it.
    Rewrite("");
    // Each pass sends the live tick and delivers the messages by hand, until the source is gone.
    // From here on the earlier handheld pointer must not be used.
    EXPECT_TRUE(WaitForWork([&] {
        Coordinator()->Message(kMsgLiveDataTick, nullptr);
        DeliverAllPendingMessages();
        return Handhelds().empty();
    }));
    // A poll that no longer lists the handheld must cope with a source that is already deleted,
    // and must not bring it back.
    Poll();
    EXPECT_TRUE(Handhelds().empty());
}
}   // namespace handheld_connection

namespace handheld_connection
{
// Its lines taken out of the device file and put back before the next USB
// poll: the name is listed at both polls, the old source dies on its
// failing calls, and the poll connects the handheld again as a new plug.
TEST_F(HandheldConnection, AHandheldUnpluggedAndBackWithinOnePollIsConnectedAgain)
{
    Rewrite(kHandheldLines);
    Poll();
    GMBLBrevantaSource* handheld = OnlyHandheld();
    ASSERT_NE(handheld, nullptr);
    // The IDs are kept because the source and its column are looked up after the pointer may have
    // died.
    const uint32_t oldID = handheld->GetID();
    GMBLSensor* probe = SensorOn(handheld, 1);
    ASSERT_TRUE(probe != nullptr && !probe->columns.empty());
    const uint32_t columnID = probe->columns.front().columnID;
    ASSERT_TRUE(LiveValuesIn(Coordinator(), {dynamic_cast<GColumn*>(FindObjectByID(columnID))}));

    // No poll runs between the two rewrites, so the poll cannot notice the gap. The name is back
    // at once, but the handle opened before is not valid again, and that is what ends the old
    // source.
    Rewrite("");
    Rewrite(kHandheldLines);
    EXPECT_TRUE(WaitForWork([&] {
        Coordinator()->Message(kMsgLiveDataTick, nullptr);
        DeliverAllPendingMessages();
        return Coordinator()->GetSourceByID(oldID, false) == nullptr;
    })) << "the old source ends on its failing calls";
    Poll();
    GMBLBrevantaSource* again = OnlyHandheld();
    ASSERT_NE(again, nullptr) << "connected again";
    // A different ID shows a new source, not the old one revived.
    EXPECT_NE(again->GetID(), oldID);
    EXPECT_TRUE(again->IsConnected());
    GMBLSensor* probeAgain = SensorOn(again, 1);
    ASSERT_TRUE(probeAgain != nullptr && !probeAgain->columns.empty());
    auto* column = dynamic_cast<GColumn*>(FindObjectByID(probeAgain->columns.front().columnID));
    EXPECT_TRUE(LiveValuesIn(Coordinator(), {column})) << "it reads live again";
    // A later poll finds nothing new.
    Poll();
    ASSERT_EQ(Handhelds().size(), 1u);
    EXPECT_EQ(Handhelds().front()->GetID(), again->GetID());
}
}   // namespace handheld_connection

namespace handheld_connection
{
// Plugged in and out through the device file and the USB poll, reading
// live and idle, re-initialised while open and through a sleep and a
// wake-up: every handle the handheld's library opened is given back.
TEST_F(HandheldConnection, EveryHandleOfAHandheldIsGivenBackAtUnplugReInitAndWakeup)
{
    // The counts below are compared with this number rather than with zero, so only handles opened
    // by this test matter.
    const int32_t before = MERNIOSim_GetOpenDeviceCount();
    // Its lines taken out of the device file; a live readout's failing
    // calls end the source, an idle one ends at the poll.
    const auto Unplug = [&](bool live) {
        Rewrite("");
        if (live)
        {
            EXPECT_TRUE(WaitForWork([&] {
                Coordinator()->Message(kMsgLiveDataTick, nullptr);
                DeliverAllPendingMessages();
                return Handhelds().empty();
            }));
        }
        Poll();
    };
    // Idle comes again after the live round, so anything the live ending left behind would spoil a
    // plain plug and unplug.
    for (const bool live : {false, true, false})
    {
        SCOPED_TRACE(live ? "reading live" : "idle");
        Rewrite(kHandheldLines);
        Poll();
        GMBLBrevantaSource* handheld = OnlyHandheld();
        ASSERT_NE(handheld, nullptr);
        EXPECT_EQ(MERNIOSim_GetOpenDeviceCount(), before + 2) << "the handheld and its file-transfer child";
        if (live)
        {
            GMBLSensor* probe = SensorOn(handheld, 1);
            ASSERT_TRUE(probe != nullptr && !probe->columns.empty());
            ASSERT_TRUE(LiveValuesIn(Coordinator(), {dynamic_cast<GColumn*>(FindObjectByID(probe->columns.front().columnID))}));
        }
        Unplug(live);
        EXPECT_TRUE(Handhelds().empty());
        EXPECT_EQ(MERNIOSim_GetOpenDeviceCount(), before);
    }

    Rewrite(kHandheldLines);
    Poll();
    GMBLBrevantaSource* handheld = OnlyHandheld();
    ASSERT_NE(handheld, nullptr);
    // InitDevice on an open source must close both handles of the old device before replacing it,
    // which brings the count back to the start; OpenDevice then adds two. Repeating it would show
    // a handle lost in any round as a growing count.
    for (int round = 0; round < 3; ++round)
    {
        SCOPED_TRACE(round);
        ASSERT_EQ(handheld->InitDevice(handheld->GetPortRef()), 0);
        EXPECT_EQ(MERNIOSim_GetOpenDeviceCount(), before) << "the old device closed before it went";
        ASSERT_EQ(handheld->OpenDevice(handheld->GetPortRef()), 0);
        EXPECT_EQ(MERNIOSim_GetOpenDeviceCount(), before + 2);
    }
    // The computer sleeps and wakes: the handheld is found and connected
    // again, its handles not piling up.
    for (int round = 0; round < 2; ++round)
    {
        SCOPED_TRACE(round);
        fBrain.Get()->HandleSleepDemand();
        fBrain.Get()->HandleWakeup();
        // The wake-up does not go through Poll, so its follow-up steps are done here: deliver the
        // messages, drain the events and stop the live readouts.
        DeliverAllPendingMessages();
        DrainEvents();
        Coordinator()->StopAllLiveReadouts();
        // Fetched in each round, since the source from before the sleep may have been replaced.
        // Exactly one may exist, so a wake-up that added a second source would be caught.
        GMBLBrevantaSource* woken = OnlyHandheld();
        ASSERT_NE(woken, nullptr);
        EXPECT_TRUE(woken->IsConnected());
        EXPECT_EQ(MERNIOSim_GetOpenDeviceCount(), before + 2);
    }
    // The readouts were stopped after the wake-up, so no failing live call can end the source; the
    // poll has to do it.
    Unplug(false);
    EXPECT_TRUE(Handhelds().empty());
    EXPECT_EQ(MERNIOSim_GetOpenDeviceCount(), before);
}
}   // namespace handheld_connection
