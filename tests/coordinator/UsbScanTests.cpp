// The USB scan of a new document over the simulated USB sensor library, the
// known-device lists it leaves for the hot-plug poll, and the reconnection
// after a wake-up.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "core/app/GDocument.h"
#include "core/devices/GPellquinDevice.h"
#include "core/devices/GUSBDirectTempDevice.h"
#include "core/devices/GWendleDevice.h"
#include "core/foundation/GTrace.h"
#include "core/handheld/GBrevantaDevice.h"
#include "core/interfacebox/GUSBTessoraDevice.h"
#include "core/objects/GMessages.h"
#include "core/objects/GTLXStream.h"
#include "gui/shell/LXUSBPolling.h"
#include "platform/Dravio/Dravio.h"
#include "platform/Dravio/DravioSimulation.h"
#include "tests/coordinator/CoordinatorTestSupport.h"
#include "tests/support/PluggedDeviceSupport.h"

namespace usb_scan
{
// A registered device list for the interface box's row while it lives.
class ScopedDeviceList
{
public:
    ScopedDeviceList(int type, std::vector<cppstring> paths) : fType(type)
    {
        GMBLBrain::RegisterUSBDeviceList(type, [paths]() { return paths; });
    }
    ~ScopedDeviceList() { GMBLBrain::RegisterUSBDeviceList(fType, nullptr); }

private:
    int fType;
};

void ForgetKnownDevices()
{
    GWendleDevice::sKnownDevicePaths.clear();
    GUSBDirectTempDevice::sKnownDevicePaths.clear();
    GPellquinDevice::sKnownDevicePaths.clear();
    GBrevantaDevice::sKnownDevicePaths.clear();
    GUSBTessoraDevice::sKnownDevicePaths.clear();
}

class UsbScan : public CoordinatorTest
{
protected:
    UsbScan()
    {
        DravioSim_Reset();
        Dravio_Init();
        ForgetKnownDevices();
        fWindow = new HeadlessSourceWindow(fBrain.Get());
        fBrain.Get()->SetOwnedObjectForTesting(kStdTypeMainWindow, fWindow);
        DeleteAllPendingMessages();
    }
    ~UsbScan() override
    {
        fCoordinator->hotPlugAccepted = false;
        Dravio_Uninit();
        DravioSim_Reset();
        ForgetKnownDevices();
    }
    // Plugged into the simulated library and known to the test kind.
    void PlugInterface(const char* path, const cppstring& identification = cppstring())
    {
        ASSERT_EQ(DravioSim_PlugDevice(2295, 3, path), 0);
        PluggedDevice device;
        device.identification = identification;
        PluggedDevices()[ConvertUTF8ToWide(path)] = device;
    }
    void UnplugInterface(const char* path)
    {
        ASSERT_EQ(DravioSim_UnplugDevice(2295, 3, path), 0);
        PluggedDevices().erase(ConvertUTF8ToWide(path));
    }
    PluggedSource* Source(uint32_t id) const { return dynamic_cast<PluggedSource*>(fCoordinator->GetSourceByID(id, false)); }
    // "type name location" of every device source, in the server's order.
    std::vector<std::string> Sources() const
    {
        std::vector<std::string> sources;
        for (uint32_t id : fCoordinator->GetMBLSourceIDs(0))
        {
            GMBLSource* source = fCoordinator->GetSourceByID(id, false);
            sources.push_back(std::to_string(source->GetStdType()) + " " + ConvertWideToUTF8(source->GetSourceName()) +
                              " " + ConvertWideToUTF8(source->GetPortRef().location));
        }
        return sources;
    }
    // The 315 and 316 records one poll posts, as "message location".
    std::vector<std::string> Poll()
    {
        DeleteAllPendingMessages();
        EXPECT_TRUE(PollForUSBDevices());
        std::vector<std::string> changes;
        for (const GMessenger& record : CopyPendingMessages())
            if (record.Message == kMsgUSBDeviceArrived || record.Message == kMsgUSBDeviceGone)
                changes.push_back(std::to_string(record.Message) + " " +
                                  ConvertWideToUTF8(static_cast<const GPortRef*>(record.Data)->location));
        DeleteAllPendingMessages();
        return changes;
    }

    HeadlessSourceWindow* fWindow;
    ScopedPluggedKind fBox{kStdTypeSourceMBLTessora};
    ScopedPluggedKind fInterface{kStdTypeSourceMBLWendle};
};

// A new document: the interface box first, then the two interfaces in the
// library's order; the probe's kind is not registered, so it gets no source.
// The interfaces' known list is the scanned one, so the poll reports only
// the probe as new.
TEST_F(UsbScan, ANewDocumentCreatesASourceForEachRegisteredDeviceInScanOrder)
{
    PlugInterface("/dev/usb/b");
    PlugInterface("/dev/usb/a");
    ASSERT_EQ(DravioSim_PlugDevice(2295, 2, "/dev/usb/probe"), 0);
    PluggedDevices()[L"/dev/usb/probe"] = PluggedDevice();
    PluggedDevices()[L"/dev/box"] = PluggedDevice();
    ScopedDeviceList boxes(kStdTypeSourceMBLTessora, {L"/dev/box"});

    TraceCapture trace;
    fCoordinator->InitAndConnect();
    EXPECT_NE(trace.Text().find(L"No source class for device type 34 at /dev/usb/probe; nothing created"),
              cppstring::npos)
        << "the probe is noticed once";

    // Object IDs are handed out in the order of creation.
    std::vector<uint32_t> byCreation = fCoordinator->GetMBLSourceIDs(0);
    std::sort(byCreation.begin(), byCreation.end());
    std::vector<cppstring> created;
    for (uint32_t id : byCreation)
        created.push_back(Source(id)->GetPortRef().location);
    EXPECT_EQ(created, (std::vector<cppstring>{L"/dev/box", L"/dev/usb/b", L"/dev/usb/a"}));
    EXPECT_EQ(Sources(), (std::vector<std::string>{"32 1 /dev/box", "33 1 /dev/usb/b", "33 2 /dev/usb/a"}));
    EXPECT_EQ(GWendleDevice::sKnownDevicePaths, (std::vector<cppstring>{L"/dev/usb/b", L"/dev/usb/a"}));
    EXPECT_TRUE(GUSBDirectTempDevice::sKnownDevicePaths.empty());
    EXPECT_TRUE(fCoordinator->hotPlugAccepted);
    EXPECT_EQ(Poll(), (std::vector<std::string>{"315 /dev/usb/probe"}));
    EXPECT_TRUE(Poll().empty());
}

// A device whose source cannot be made (its kind has no class) is noticed
// by the poll and left unused; a device that does not answer at the scan is
// destroyed when the document is set up.
TEST_F(UsbScan, ADeviceThatDoesNotAnswerAtTheScanLeavesNoSource)
{
    PlugInterface("/dev/usb/a");
    PlugInterface("/dev/usb/silent");
    PluggedDevices()[L"/dev/usb/silent"].answers = false;
    fCoordinator->InitAndConnect();
    EXPECT_EQ(Sources(), (std::vector<std::string>{"33 1 /dev/usb/a"}));
    EXPECT_TRUE(Poll().empty());
}

// Between scans the poll's records reach the coordinator through the queue:
// a device plugged into the library gets its source, one pulled out loses it.
TEST_F(UsbScan, APolledPlugInMakesASourceAndAPolledUnplugRemovesIt)
{
    // A document this program wrote: its automatic set-up keeps the sources.
    fBrain.Get()->GetDocument()->CreatorApp = 2;
    PlugInterface("/dev/usb/a");
    fCoordinator->InitAndConnect();
    DeliverAllPendingMessages();
    ASSERT_EQ(Sources(), (std::vector<std::string>{"33 1 /dev/usb/a"}));

    PlugInterface("/dev/usb/b");
    EXPECT_TRUE(PollForUSBDevices());
    DeliverAllPendingMessages();
    EXPECT_EQ(Sources(), (std::vector<std::string>{"33 1 /dev/usb/a", "33 2 /dev/usb/b"}));

    UnplugInterface("/dev/usb/a");
    EXPECT_TRUE(PollForUSBDevices());
    DeliverAllPendingMessages();
    EXPECT_EQ(Sources(), (std::vector<std::string>{"33 2 /dev/usb/b"}));
}

// Another device plugged in changes nothing of a connected one: the set-up
// it asks for makes a collect handler for the new source, while the one
// connected before keeps its own.
TEST_F(UsbScan, APolledPlugInMakesAHandlerOnlyForTheNewSource)
{
    fBrain.Get()->GetDocument()->CreatorApp = 2;
    PlugInterface("/dev/usb/a");
    fCoordinator->InitAndConnect();
    DeliverAllPendingMessages();
    const std::vector<uint32_t> ids = fCoordinator->GetMBLSourceIDs(kStdTypeSourceMBLWendle);
    ASSERT_EQ(ids.size(), 1u);
    PluggedSource* first = Source(ids[0]);
    const int firstHandlers = first->handlersMade;
    ASSERT_NE(first->GetCollectHandler(), nullptr);

    for (const char* path : {"/dev/usb/b", "/dev/usb/c"})
    {
        SCOPED_TRACE(path);
        PlugInterface(path);
        EXPECT_TRUE(PollForUSBDevices());
        DeliverAllPendingMessages();
        GMBLSource* added = fCoordinator->FindSourceByPortRef(GPortRef(2, ConvertUTF8ToWide(path), L"", 0, 0));
        ASSERT_NE(added, nullptr);
        EXPECT_EQ(Source(added->GetID())->handlersMade, 1) << "the new source's one handler";
        EXPECT_EQ(first->handlersMade, firstHandlers) << "the connected source keeps its handler";
        EXPECT_NE(first->GetCollectHandler(), nullptr);
    }
}

// After a wake-up: a device found again by its identification text goes
// back to its source, which keeps its name and sensors; a path the user
// disconnected is left alone; a new device gets a source; a source
// disconnected for sleep that did not come back is destroyed.  The
// temporary sources that asked the devices leave nothing behind.
TEST_F(UsbScan, AfterAWakeupDevicesAreFoundAgainByTheirIdentification)
{
    PlugInterface("/dev/usb/a", L"serial A");
    PlugInterface("/dev/usb/b", L"serial B");
    fCoordinator->InitAndConnect();
    const std::vector<uint32_t> ids = fCoordinator->GetMBLSourceIDs(kStdTypeSourceMBLWendle);
    ASSERT_EQ(ids.size(), 2u);
    const uint32_t first = ids[0];
    const uint32_t second = ids[1];
    AddSensor(first, 1);
    ASSERT_EQ(Source(first)->GetStoredDeviceID(), L"serial A");

    // The sleep: both disconnected; then a was re-plugged at another path,
    // b is gone, the removed path and a new device appear.
    for (uint32_t id : ids)
    {
        fCoordinator->DisconnectMBLSource(id);
        Source(id)->asleep = true;
    }
    UnplugInterface("/dev/usb/a");
    UnplugInterface("/dev/usb/b");
    PlugInterface("/dev/usb/removed", L"serial R");
    PlugInterface("/dev/usb/c", L"serial A");
    PlugInterface("/dev/usb/new", L"serial N");
    fCoordinator->removedInterfacePorts = {L"/dev/usb/removed"};
    MakeScriptedRunColumns(Source(first));   // the live readouts that start again after the wake-up fill them
    const int made = PluggedSource::Made();
    const int deleted = PluggedSource::Deleted();

    fCoordinator->HandleWakeup();
    EXPECT_TRUE(IsMessagePending(kMsgAfterWakeup));

    EXPECT_EQ(Sources(), (std::vector<std::string>{"33 1 /dev/usb/c", "33 2 /dev/usb/new"}));
    ASSERT_NE(Source(first), nullptr);
    EXPECT_TRUE(Source(first)->IsConnected());
    EXPECT_FALSE(Source(first)->asleep);
    EXPECT_EQ(fCoordinator->GetSensorPtrVector(GMBLBrain::kSensorsAll, first).size(), 1u);
    EXPECT_EQ(Source(second), nullptr);
    // Two temporary sources (for c and the new device) and the new source were
    // made; the temporaries and the lost source are gone.
    EXPECT_EQ(PluggedSource::Made() - made, 3);
    EXPECT_EQ(PluggedSource::Deleted() - deleted, 3);
    EXPECT_EQ(GWendleDevice::sKnownDevicePaths,
              (std::vector<cppstring>{L"/dev/usb/removed", L"/dev/usb/c", L"/dev/usb/new"}));
}

// A device that gives an empty identification text ends the wake-up scan of
// its kind: the devices after it in the list are not looked at, so the
// source whose device sits there stays offline and is destroyed.
TEST_F(UsbScan, AnEmptyIdentificationEndsTheWakeupScanOfItsKind)
{
    PlugInterface("/dev/usb/a", L"serial A");
    fCoordinator->InitAndConnect();
    const std::vector<uint32_t> ids = fCoordinator->GetMBLSourceIDs(kStdTypeSourceMBLWendle);
    ASSERT_EQ(ids.size(), 1u);
    fCoordinator->DisconnectMBLSource(ids[0]);
    Source(ids[0])->asleep = true;
    UnplugInterface("/dev/usb/a");
    PlugInterface("/dev/usb/mute");
    PluggedDevices()[L"/dev/usb/mute"].identifies = false;
    PlugInterface("/dev/usb/c", L"serial A");

    fCoordinator->HandleWakeup();

    EXPECT_TRUE(Sources().empty());
    EXPECT_EQ(GWendleDevice::sKnownDevicePaths, (std::vector<cppstring>{L"/dev/usb/mute", L"/dev/usb/c"}));
}
}
