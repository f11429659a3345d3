// The Garmin USB device: packets cut from received bytes, the session start,
// the bulk and interrupt pipes, and the Garmin core and the GPS source over
// the simulated Garmin USB driver on the test clock.
#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include "core/foundation/GCircularBuffer.h"
#include "core/foundation/GStringTable.h"
#include "core/gps/GUSBGarminDevice.h"
#include "platform/Serial/SimulatedGarminUSBDriver.h"
#include "tests/gps/GarminCoreSupport.h"
#include "tests/gps/GPSSourceTestSupport.h"
#include "tests/support/KelmoraTestSupport.h"

using namespace garmintest;

namespace usb_garmin_device_tests
{
const char kDevice[] = "GarminUSB0";

// Only the announced size goes into the header and no data follow, so a size above 0 makes a
// packet whose data are still to come. USBHeader(51, 10) is 12 bytes that announce ten more; a
// test appends as many of those as it wants to have arrived.
std::vector<uint8_t> USBHeader(uint16_t id, uint32_t size, uint8_t type = 20)
{
    return SimulatedGarminUSBDriver::USBPacket(type, id, size, {});
}

// Sleeps the program asks for, in milliseconds, moving the test clock on.
class RecordedSleeps
{
public:
    // The hook holds both this object and the clock by address, so the clock has to be declared
    // first and outlive the recorder, and the recorder must stay where it was built. The
    // destructor clears the hook, since one left behind would point to a dead object.
    explicit RecordedSleeps(SleepingClock* clock)
    {
        SetSleepHook([this, clock](int milliseconds) {
            sleeps.push_back(milliseconds);
            // Time passes only on the test clock: a wait of three 10 ms steps reads as 30 ms there
            // without a real pause.
            clock->Advance(milliseconds);
        });
    }
    ~RecordedSleeps() { SetSleepHook(nullptr); }
    std::vector<int> sleeps;
};

// One row of the extraction table: the bytes put in the buffer, the wait allowed, and what must
// come back, stay behind, be slept and be traced.
struct ExtractCase
{
    const char* what;
    std::vector<uint8_t> bytes;
    // Upper limit on the waits, not a fixed number: 3 gives three sleeps of 10 ms when the data
    // never come, and none when they are already there.
    int32_t waitSteps;
    int32_t result;
    // Shows whether the header was taken. Of the 16 bytes in the "4 there" row 4 are left, so the
    // header is gone although the call fails; of 11 bytes all 11 stay, because a header needs 12.
    int32_t bytesLeft;
    std::vector<int> sleeps;
    // Tells data that came too late from a packet refused at once: both return -1, but only the
    // first has slept and leaves the trace text.
    bool timedOutTrace;
};

TEST(USBGarminExtract, PacketsFromReceivedBytes)
{
    std::vector<uint8_t> sizeTen = USBHeader(51, 10);
    for (uint8_t i = 0; i < 10; ++i)
        sizeTen.push_back(uint8_t(0xA0 + i));
    // The 12 header bytes and the first 4 of the 10 data bytes.
    std::vector<uint8_t> fourOfTen(sizeTen.begin(), sizeTen.begin() + 16);
    // Announces 9000 bytes and carries 20. The row expects -1 with no sleep and the 20 bytes still
    // in the buffer, so such a size is turned down before any waiting starts.
    std::vector<uint8_t> huge = USBHeader(51, 9000);
    huge.insert(huge.end(), 20, 0x55);
    const std::vector<ExtractCase> cases = {
        {"11 bytes: no header", std::vector<uint8_t>(11, 7), 3, -1, 11, {}, false},
        {"size 0: at once", USBHeader(254, 0), 3, 0, 0, {}, false},
        {"size 10, 4 there", fourOfTen, 3, -1, 4, {10, 10, 10}, true},
        {"size 10, 10 there", sizeTen, 3, 0, 0, {}, false},
        {"announced 9000: at once", huge, 3, -1, 20, {}, false},
    };
    for (const ExtractCase& c : cases)
    {
        SCOPED_TRACE(c.what);
        // Clock, recorder, trace and buffer are new for each row, so the sleeps and bytes of one
        // case cannot count towards the next.
        SleepingClock clock;
        RecordedSleeps sleeps(&clock);
        TraceCapture trace;
        GCircularBuffer buffer(GUSBGarminDevice::kReceiveBufferSize);
        ASSERT_TRUE(buffer.Write(c.bytes.data(), int32_t(c.bytes.size())));
        GarminCorePacket packet;
        EXPECT_EQ(GUSBGarminDevice::ExtractPacketFromBuffer(&buffer, &packet, c.waitSteps), c.result);
        EXPECT_EQ(buffer.GetBytesAvailable(), c.bytesLeft);
        EXPECT_EQ(sleeps.sleeps, c.sleeps);
        EXPECT_EQ(trace.Text().find(L"timed out waiting for packet data") != cppstring::npos, c.timedOutTrace);
    }
}

// Two packets lie back to back, 15 bytes and then 12. The first extraction must stop exactly after
// its 3 data bytes, or the second would read its header from the wrong place. The ID 0x0133 also
// needs both of its bytes to come through.
TEST(USBGarminExtract, APacketKeepsItsIDAndData)
{
    std::vector<uint8_t> bytes = SimulatedGarminUSBDriver::USBPacket(20, 0x0133, 3, {1, 2, 3});
    const std::vector<uint8_t> next = USBHeader(12, 0);
    bytes.insert(bytes.end(), next.begin(), next.end());
    GCircularBuffer buffer(GUSBGarminDevice::kReceiveBufferSize);
    buffer.Write(bytes.data(), int32_t(bytes.size()));
    GarminCorePacket packet;
    ASSERT_EQ(GUSBGarminDevice::ExtractPacketFromBuffer(&buffer, &packet, 1), 0);
    EXPECT_EQ(packet.packetID, 0x0133u);
    EXPECT_EQ(std::vector<uint8_t>(packet.data, packet.data + packet.dataSize), (std::vector<uint8_t>{1, 2, 3}));
    ASSERT_EQ(GUSBGarminDevice::ExtractPacketFromBuffer(&buffer, &packet, 1), 0);
    EXPECT_EQ(packet.packetID, 12u);
    // The record is used again and still held size 3 from the first packet, so the 0 has to be
    // written by the extraction.
    EXPECT_EQ(packet.dataSize, 0u);
}

// A device whose interrupt and bulk reads are counted; an endless one
// fills every read, a bulk read with one empty PVT packet.
class CountingUSBDevice : public GUSBGarminDevice
{
public:
    using GUSBGarminDevice::GUSBGarminDevice;
    // Counts before it looks at the mode, so reads that bring nothing are counted as well. In
    // endless mode the count stays as the caller passed it, which reports a completely filled
    // read.
    int32_t OSIOControlRead(uint8_t* buffer, int32_t* count, int32_t capacity) override
    {
        ++interruptReads;
        if (!endless)
            return GUSBGarminDevice::OSIOControlRead(buffer, count, capacity);
        std::fill(buffer, buffer + *count, uint8_t(0x55));
        return 0;
    }
    // In endless mode each read gives one whole packet: a 12-byte header with ID 51 that announces
    // no data. The count is set to 12, so the caller has no data to wait for.
    int32_t OSRead(uint8_t* buffer, int32_t* count, int32_t capacity) override
    {
        ++bulkReads;
        if (!endless)
            return GUSBGarminDevice::OSRead(buffer, count, capacity);
        const std::vector<uint8_t> packet = USBHeader(51, 0);
        std::copy(packet.begin(), packet.end(), buffer);
        *count = int32_t(packet.size());
        return 0;
    }
    int interruptReads = 0;
    int bulkReads = 0;
    // Off until a test sets it after Plug, so that opening the device still goes through the
    // simulated driver.
    bool endless = false;
};

// The Garmin core of a test source on a device of the simulated Garmin USB
// driver, on the test clock.
class USBGarminTest : public ::testing::Test
{
protected:
    // The body runs before any member is destroyed, so the driver and the clock still exist while
    // the device goes. The Garmin core is replaced by a plain one first, so that no Garmin core is
    // left on a source without a device. Messages still pending are deleted last, so none reaches
    // a later test.
    ~USBGarminTest() override
    {
        source.SetGPSCore(new GMBLGPSCore(&source));
        source.SetDevice(nullptr);
        DeleteAllPendingMessages();
    }
    // The order matters: the driver has to know the device before Open, and the source needs its
    // port before the device is built from it. The port's name is kDevice in wide characters, so
    // the two must change together. Call it again only after the old device is unplugged and taken
    // from the source.
    void Plug(const SimulatedGarminReceiver::Settings& settings = SimulatedGarminReceiver::Settings())
    {
        ASSERT_TRUE(driver.AddDevice(kDevice, settings));
        source.SetPortRef(GPortRef(2, L"GarminUSB0", L"GarminUSB0", 0, 0));
        device = new CountingUSBDevice(&source, source.GetPortRef());
        source.SetDevice(device);
        ASSERT_EQ(device->Open(nullptr), 0);
        core = new GMBLGPSCoreGarmin(&source);
        source.SetGPSCore(core);
    }
    // The packets the program wrote, each as (type, ID, data size).
    std::vector<std::vector<int>> WrittenHeaders() const
    {
        std::vector<std::vector<int>> headers;
        // The ID is put together from bytes 4 and 5, low byte first. The size is counted from the
        // bytes that really follow the header, not read from the announced size. Writes shorter
        // than a header are left out.
        for (const std::vector<uint8_t>& bytes : driver.Written(kDevice))
            if (bytes.size() >= 12)
                headers.push_back({bytes[0], bytes[4] | (bytes[5] << 8), int(bytes.size() - 12)});
        return headers;
    }

    // Members are destroyed in reverse order, so the source goes before the driver, the clock and
    // the brain it was used with. Keep the source below them.
    ScopedAppBrain brain;
    SleepingClock clock;
    SimulatedGarminUSBDriver driver;
    TestGPSSource source;
    // Set by Plug and null before it. Both pointers only watch what was handed to the source, so
    // they go stale once the source gets another device or core.
    CountingUSBDevice* device = nullptr;
    GMBLGPSCoreGarmin* core = nullptr;
};

TEST_F(USBGarminTest, TheSessionStartIsOneEmptyPacketOfTypeZeroIDFive)
{
    Plug();
    EXPECT_EQ(device->StartSession(), 0);
    const std::vector<std::vector<uint8_t>> written = driver.Written(kDevice);
    ASSERT_EQ(written.size(), 1u);
    // Byte 0 is the type 0, byte 4 the low byte of the ID 5, and the last four bytes the data size
    // 0.
    EXPECT_EQ(written[0], std::vector<uint8_t>({0, 0, 0, 0, 5, 0, 0, 0, 0, 0, 0, 0}));
}

TEST_F(USBGarminTest, NoSessionAnswerGivesMinusOneAfterASecond)
{
    SimulatedGarminReceiver::Settings settings;
    settings.usbNoSession = true;
    Plug(settings);
    // Taken on the test clock, which the waiting moves on, so the limits below can be as tight as
    // 10 ms and the test needs no real second.
    const int64_t start = clock.Milliseconds();
    EXPECT_EQ(device->StartSession(), -1);
    EXPECT_GE(clock.Milliseconds() - start, 1000);
    EXPECT_LE(clock.Milliseconds() - start, 1010);
    // Without a session the receiver takes no packet.
    cppstring description;
    EXPECT_EQ(core->TestConnection(&description, nullptr), -1);
    // The connection test gave up at the missing session, so not even its product request reached
    // the receiver.
    EXPECT_TRUE(driver.Receiver(kDevice)->ReceivedIDs().empty());
}

TEST_F(USBGarminTest, AConnectionTestIdentifiesTheReceiverWithoutAcknowledgements)
{
    SimulatedGarminReceiver::Settings settings;
    settings.description = "Pocket receiver";
    settings.version = 2.5;
    Plug(settings);
    ASSERT_TRUE(core->IsUSBMode());
    cppstring description;
    double version = 0;
    ASSERT_EQ(core->TestConnection(&description, &version), 0);
    EXPECT_EQ(description, L"Pocket receiver");
    EXPECT_DOUBLE_EQ(version, 2.5);
    EXPECT_EQ(core->GetWaypointDataType(), 108);
    const std::vector<std::vector<int>> headers = WrittenHeaders();
    // Ends the test before the two index accesses below if fewer packets were written.
    ASSERT_GE(headers.size(), 2u);
    // The test never calls StartSession itself, so this packet shows that TestConnection opens the
    // session on its own, ahead of the product request with ID 254.
    EXPECT_EQ(headers[0], (std::vector<int>{0, 5, 0})) << "the session first";
    EXPECT_EQ(headers[1], (std::vector<int>{20, 254, 0}));
    for (const std::vector<int>& header : headers)
        EXPECT_NE(header[1], 6) << "no acknowledgement on USB";
}

TEST_F(USBGarminTest, LivePositionsFollowTheReceiver)
{
    SimulatedGarminReceiver::Settings settings;
    settings.latitude = 46.5;
    settings.longitude = 7.25;
    settings.altitude = 600;
    Plug(settings);
    ASSERT_EQ(core->TestConnection(nullptr, nullptr), 0);
    core->StartReadings();
    double position[3] = {0, 0, 0};
    // Each round moves the clock on a second before it asks, and each reading has to succeed. The
    // values are compared after the last round only.
    for (int second = 0; second < 3; ++second)
    {
        clock.Advance(1000);
        ASSERT_EQ(core->GetCurrentPosition(position, false), 0) << second;
    }
    EXPECT_NEAR(position[0], 46.5, 1e-6);
    EXPECT_NEAR(position[1], 7.25, 1e-6);
    EXPECT_NEAR(position[2], 600, 1e-3);
    EXPECT_TRUE(core->CheckConnection());
}

struct BulkCase
{
    const char* what;
    uint32_t announced;
    size_t carried;
    uint32_t deviceSize;   // kept by ReadBulkPacket
    uint32_t coreSize;     // handed on by the core
};

// The device keeps min(announced, carried, 256) and the core cuts that to 255. Announced 18 with
// 10 carried gives 10, announced 5 with 10 carried gives 5, and 300 of 300 gives 256 in the device
// and 255 from the core.
TEST_F(USBGarminTest, BulkPacketsKeepNoMoreThanAnnouncedCarriedOr256AndTheCore255)
{
    Plug();
    const std::vector<BulkCase> cases = {
        {"whole", 10, 10, 10, 10},
        {"announces more than it carries", 18, 10, 10, 10},
        {"carries more than it announces", 5, 10, 5, 5},
        {"300 data bytes", 300, 300, 256, 255},
        {"announces 4 GB", 0xFFFFFFFFu, 40, 40, 40},
    };
    for (const BulkCase& c : cases)
    {
        SCOPED_TRACE(c.what);
        // Multiples of 7 modulo 256 do not repeat within 256 bytes, so a copy that is shifted by
        // some bytes would differ from the data.
        std::vector<uint8_t> data(c.carried);
        for (size_t i = 0; i < data.size(); ++i)
            data[i] = uint8_t(i * 7);
        ASSERT_TRUE(driver.QueueBulk(kDevice, SimulatedGarminUSBDriver::USBPacket(20, 35, c.announced, data)));
        ASSERT_TRUE(device->ReadBulkPacket());
        // Exactly one in every round, which also shows that the round before left no packet in the
        // list.
        ASSERT_EQ(device->GetPacketCount(), 1u);
        // The caller owns the packet it is handed. Taking it also empties the list, so the core's
        // wait below has to fetch the second copy from the driver.
        std::unique_ptr<GarminCorePacket> held(device->OSGetNextPacket());
        EXPECT_EQ(held->packetID, 35u);
        EXPECT_EQ(held->dataSize, c.deviceSize);
        EXPECT_EQ(std::vector<uint8_t>(held->data, held->data + held->dataSize),
                  std::vector<uint8_t>(data.begin(), data.begin() + held->dataSize));
        // The core takes the same packet through the interrupt notice.
        ASSERT_TRUE(driver.QueueBulk(kDevice, SimulatedGarminUSBDriver::USBPacket(20, 35, c.announced, data)));
        GarminCorePacket packet;
        ASSERT_EQ(core->WaitForNextGarminData(100, &packet), 0);
        EXPECT_EQ(packet.packetID, 35u);
        EXPECT_EQ(packet.dataSize, c.coreSize);
    }
    EXPECT_FALSE(device->ReadBulkPacket()) << "nothing more waits";
}

TEST_F(USBGarminTest, TheTransportFaultsStillIdentifyTheReceiver)
{
    for (int fault = 0; fault < 2; ++fault)
    {
        SCOPED_TRACE(fault == 0 ? "product data of 300 bytes" : "product data announcing 8 more");
        // The conditional picks the setting that receives the ID 255: usbLongID in the first
        // round, usbShortID in the second. The other one keeps its default, so each round has one
        // fault.
        SimulatedGarminReceiver::Settings settings;
        settings.description = "Long one";
        (fault == 0 ? settings.usbLongID : settings.usbShortID) = 255;
        // The receiver of the round before has to go before the same name is added again. In the
        // first round nothing is plugged yet and the call must do no harm.
        driver.Unplug(kDevice);
        source.SetGPSCore(new GMBLGPSCore(&source));
        source.SetDevice(nullptr);
        Plug(settings);
        cppstring description;
        ASSERT_EQ(core->TestConnection(&description, nullptr), 0);
        EXPECT_EQ(description, L"Long one");
    }
}

TEST_F(USBGarminTest, AnEmptyInterruptPipeIsReadAHundredTimesThenGivenUp)
{
    Plug();
    // Opening the device in Plug may have read the pipe already, so the count starts again here.
    device->interruptReads = 0;
    EXPECT_TRUE(device->ReadAsyncPacket().empty());
    EXPECT_EQ(device->interruptReads, GUSBGarminDevice::kMaximumEmptyReads);
    EXPECT_FALSE(device->CheckForPackets());
}

TEST_F(USBGarminTest, PipesThatNeverRunDryAreReadABoundedNumberOfTimesACall)
{
    Plug();
    device->endless = true;
    // Every read fills its whole area, so the size of the result gives the number of reads: the
    // limit times the area size.
    EXPECT_EQ(device->ReadAsyncPacket().size(), size_t(GUSBGarminDevice::kMaximumNoticeReads) *
                                                      size_t(GUSBGarminDevice::kAsyncAreaSize));
    EXPECT_TRUE(device->ReadAllBulkPackets());
    EXPECT_EQ(device->bulkReads, GUSBGarminDevice::kMaximumBulkReads);
    // The bounded bulk reads left their empty packets in the device's list; they are dropped here.
    device->ClearPacketList();
}

TEST_F(USBGarminTest, AnUnpluggedReceiverFailsTheWaitAndTheLink)
{
    Plug();
    // The link has to be up first, otherwise the failures below would not show that unplugging
    // caused them.
    ASSERT_EQ(core->TestConnection(nullptr, nullptr), 0);
    driver.Unplug(kDevice);
    GarminCorePacket packet;
    EXPECT_EQ(core->WaitForNextGarminData(200, &packet), -1);
    // The link is judged after three more seconds without a packet, while the live position test
    // finds it up right after a reading.
    clock.Advance(3000);
    EXPECT_FALSE(core->CheckConnection());
}

TEST(USBGarminShipped, TheSystemsDriverListsNoDeviceSoTheSourceListsNoUSBPort)
{
    // This test stands outside the fixture so that no simulated driver exists, which leaves the
    // system's own: none, as a null pointer.
    ASSERT_EQ(GetGarminUSBDriver(), nullptr);
    EXPECT_TRUE(GUSBGarminDevice::OSGetAvailableDevices().empty());
    ScopedAppBrain brain;
    std::vector<cppstring> names;
    std::vector<int32_t> kinds;
    // The machine running the test may have serial ports of its own, so the lists need not be
    // empty; only the USB kind must not appear.
    GMBLGPSGarminSource::GetUnusedPorts(true, &names, &kinds);
    for (int32_t kind : kinds)
        EXPECT_NE(kind, GMBLGPSGarminSource::kGarminUSBPortKind);
}
}

namespace gps_source_tests
{
using gps_source_support::GPSSourceTest;

// The clean-up has to be in this destructor, because fUSB is destroyed before the base class
// destructor runs. Live readouts stop first, and fSource is cleared before the server deletes the
// source it points to.
class GPSSourceUSB : public GPSSourceTest
{
protected:
    // The sources close their devices while the driver is still there.
    ~GPSSourceUSB() override
    {
        if (fSource != nullptr)
            fSource->MBLStopLiveReadouts();
        fSource = nullptr;
        Coordinator()->DeleteAllSensors();
        Server()->DeleteAllSources();
        ClearPendingMessages();
        DeleteAllPendingMessages();
    }
    SimulatedGarminUSBDriver fUSB;
};

TEST_F(GPSSourceUSB, USBReceiversFollowTheSerialPortsUnderTheConnectText)
{
    Plug("/dev/ttySIM0");
    ASSERT_TRUE(fUSB.AddDevice("GarminUSB0", {}));
    std::vector<cppstring> names;
    std::vector<int32_t> kinds;
    GMBLGPSGarminSource::GetUnusedPorts(true, &names, &kinds);
    // With true the USB receiver appears under the connect text, with false under its device name.
    // The kinds run parallel to the names: 8 for the serial port, 9 for the USB one.
    EXPECT_EQ(names, (std::vector<cppstring>{L"/dev/ttySIM0", GetStringByKey(L"IDSX_CONNECT_GPSGARMIN")}));
    EXPECT_EQ(kinds, (std::vector<int32_t>{8, 9}));
    // The vectors still hold the first answer, so the two names expected below also show that the
    // call replaces the lists and does not append to them.
    GMBLGPSGarminSource::GetUnusedPorts(false, &names, &kinds);
    EXPECT_EQ(names, (std::vector<cppstring>{L"/dev/ttySIM0", L"GarminUSB0"}));
}

TEST_F(GPSSourceUSB, TheConnectTextConnectsTheFreeReceiverAndAnUnlistedOneGetsNoDevice)
{
    ASSERT_TRUE(fUSB.AddDevice("GarminUSB0", {}));
    WorkerPacedClock clock(int64_t(1000) * 1000000);
    const cppstring generic = GetStringByKey(L"IDSX_CONNECT_GPSGARMIN");
    // The port carries the connect text where a device name would stand. Creating the source has
    // to swap it for the name of a free receiver, which the location check below confirms.
    const GPortRef port(2, generic, generic, 0, 0);
    const uint32_t id = Server()->NewMBLSource(kStdTypeSourceMBLGPSGarmin, &port);
    fSource = dynamic_cast<GMBLGPSGarminSource*>(Coordinator()->GetSourceByID(id, false));
    ASSERT_NE(fSource, nullptr);
    ASSERT_NE(dynamic_cast<GUSBGarminDevice*>(fSource->GetDevice()), nullptr);
    EXPECT_EQ(fSource->GetPortRef().location, L"GarminUSB0");
    ASSERT_EQ(Coordinator()->ConnectMBLSource(id), 0);
    EXPECT_NE(fSource->GetReceiverDescription().find(L"Simulated GPS receiver"), cppstring::npos);
    fSource->MBLStopLiveReadouts();
    DeleteAllPendingMessages();

    // A USB port the driver does not list keeps its port, without a device.
    const GPortRef elsewhere(2, L"GarminUSB7", L"GarminUSB7", 0, 0);
    const uint32_t other = Server()->NewMBLSource(kStdTypeSourceMBLGPSGarmin, &elsewhere);
    auto* unlisted = dynamic_cast<GMBLGPSGarminSource*>(Coordinator()->GetSourceByID(other, false));
    ASSERT_NE(unlisted, nullptr);
    EXPECT_EQ(unlisted->GetDevice(), nullptr);
    EXPECT_EQ(unlisted->GetPortRef().location, L"GarminUSB7");
}
}

namespace gps_source_tests
{
// The coordinator's USB scan finds the receiver on USB and connects a GPS
// source to it.
TEST_F(GPSSourceUSB, TheUSBScanMakesAConnectedSourceForTheReceiver)
{
    ASSERT_TRUE(fUSB.AddDevice("GarminUSB0", {}));
    WorkerPacedClock clock(int64_t(1000) * 1000000);
    // The list is static and outlives a test. It is emptied before the scan so that the receiver
    // counts as new, and again afterwards so that later tests do not find it already known.
    GUSBGarminDevice::sKnownDevicePaths.clear();
    Coordinator()->ConnectOrCreateUSBDevices(true);
    const std::vector<uint32_t> ids = Coordinator()->GetMBLSourceIDs(kStdTypeSourceMBLGPSGarmin);
    ASSERT_EQ(ids.size(), 1u);
    fSource = dynamic_cast<GMBLGPSGarminSource*>(Coordinator()->GetSourceByID(ids[0], false));
    ASSERT_NE(fSource, nullptr);
    EXPECT_EQ(fSource->GetPortRef().location, L"GarminUSB0");
    EXPECT_TRUE(fSource->IsConnected());
    EXPECT_NE(fSource->GetReceiverDescription().find(L"Simulated GPS receiver"), cppstring::npos);
    EXPECT_EQ(GUSBGarminDevice::sKnownDevicePaths, (std::vector<cppstring>{L"GarminUSB0"}));
    GUSBGarminDevice::sKnownDevicePaths.clear();
    // The automatic set-up the scan posted is not this test's.
    ClearPendingMessages();
    DeleteAllPendingMessages();
}
}
