// The Bluetooth transport: this platform's empty answers, a link half of the
// test's own through the platform seam, and the lost-device message.
#include "tests/transports/TransportTestSupport.h"

#include <fcntl.h>
#include <unistd.h>

#include "core/devices/GBluetoothDevice.h"
#include "core/devices/GQuistrelDevice.h"
#include "core/devices/OSBluetoothLink.h"
#include "core/foundation/GTrace.h"
#include "core/objects/GMessenger.h"

namespace
{
// A link half over an in-process pipe pair: what the device writes comes out
// of "outgoing", what the test puts into "incoming" the device reads.
class PipeLink : public OSBluetoothLink
{
public:
    // The event list is borrowed and must outlive the link. It belongs to the platform, which also
    // deletes the link.
    explicit PipeLink(std::vector<std::string>* events) : fEvents(events)
    {
        // Without O_NONBLOCK, reading an empty pipe would wait forever, because the writing end is
        // open in this same process.
        if (pipe2(fIncoming, O_NONBLOCK | O_CLOEXEC) != 0 || pipe2(fOutgoing, O_NONBLOCK | O_CLOEXEC) != 0)
            ADD_FAILURE() << "no pipes";
    }
    ~PipeLink() override
    {
        for (int fd : {fIncoming[0], fIncoming[1], fOutgoing[0], fOutgoing[1]})
            close(fd);
    }

    // The comma operator records the call first and then yields the value after it as the result;
    // the one-line methods below work the same way.
    bool OSInitialize() override { return Event("OSInitialize"), true; }
    void OSUninitialize() override { Event("OSUninitialize"); }
    int32_t OSOpen(void*) override { return Event("OSOpen"), 0; }
    int32_t OSClose() override { return Event("OSClose"), 0; }
    int32_t OSClearIO() override { return Event("OSClearIO"), 0; }
    int32_t OSBytesAvailable() override { return Event("OSBytesAvailable"), 0; }
    int32_t OSRead(uint8_t* buffer, int32_t* count, int32_t) override
    {
        Event("OSRead");
        // The count goes in as the size of the buffer and comes out as the number of bytes read.
        // An empty pipe makes read return -1, which is passed on as 0 bytes with a successful
        // result.
        const ssize_t n = read(fIncoming[0], buffer, size_t(*count));
        *count = n > 0 ? int32_t(n) : 0;
        return 0;
    }
    int32_t OSWrite(const uint8_t* bytes, uint32_t* count) override
    {
        Event("OSWrite");
        const ssize_t n = write(fOutgoing[1], bytes, *count);
        *count = n > 0 ? uint32_t(n) : 0;
        return n == ssize_t(*count) ? 0 : -1;
    }

    // The assertion returns from the function on failure, which Google Test allows only where the
    // return type is void.
    void Put(const std::string& text) { ASSERT_EQ(write(fIncoming[1], text.data(), text.size()), ssize_t(text.size())); }
    std::string Take()
    {
        // One call takes at most 256 bytes; anything beyond that stays in the pipe for the next
        // call.
        char buffer[256];
        const ssize_t n = read(fOutgoing[0], buffer, sizeof buffer);
        return n > 0 ? std::string(buffer, size_t(n)) : std::string();
    }

private:
    void Event(const char* name) { fEvents->push_back(std::string("link ") + name); }

    std::vector<std::string>* fEvents;
    int fIncoming[2] = {-1, -1};
    int fOutgoing[2] = {-1, -1};
};

// A Bluetooth platform that gives every device a pipe link and scripts the
// scans.
class TestBluetoothPlatform : public GBluetoothPlatform
{
public:
    // Installs itself for the whole process and remembers the platform it replaces, which the
    // destructor puts back. Devices must be gone before this object is, since their shutdown is
    // sent to it.
    TestBluetoothPlatform() { fPrevious = SetBluetoothPlatform(this); }
    ~TestBluetoothPlatform() override { SetBluetoothPlatform(fPrevious); }

    void Startup(GBluetoothDevice* device) override
    {
        events.push_back("startup");
        // The device reaches the link through SetLink, while this member gives the test direct
        // access to the pipe ends. It is valid only until Shutdown.
        link = new PipeLink(&events);
        device->SetLink(link);
    }
    void Shutdown(GBluetoothDevice* device) override
    {
        events.push_back("shutdown");
        // GetLink returns the base type; the cast is correct because Startup attached a PipeLink
        // to the device.
        delete static_cast<PipeLink*>(device->GetLink());
        device->SetLink(nullptr);
        link = nullptr;
    }
    bool IsAvailable(bool) override { return true; }
    bool HasDevicePicker() override { return false; }
    bool PickDevice(const cppstring&, GPortRef*) override { return false; }
    std::vector<GPortRef> ScanForDevices(const cppstring& prefix, cppstring* error) override
    {
        scannedPrefix = prefix;
        // The error text is optional, so a caller may pass null.
        if (error != nullptr)
            *error = L"scanned";
        return found;
    }
    bool SetSynchronizedStart(bool on) override
    {
        events.push_back(on ? "synchronised on" : "synchronised off");
        return true;
    }

    std::vector<std::string> events;
    PipeLink* link = nullptr;
    std::vector<GPortRef> found;
    cppstring scannedPrefix;

private:
    GBluetoothPlatform* fPrevious;
};

class BluetoothTest : public testing::Test
{
protected:
    const GPortRef fPort{3, L"00:11:22:33:44:55", L"TalbrixHNTX 0042", 0, 0};
    ScopedTopLevelFolder fTop{TestTopLevelFolder()};
};
}

TEST_F(BluetoothTest, ThisPlatformHasNoBluetooth)
{
    EXPECT_FALSE(OSIsBluetoothAvailable(true));
    EXPECT_FALSE(OSHasBluetoothDevicePicker());
    GPortRef picked;
    EXPECT_FALSE(OSPickBluetoothDevice(kBluetoothDeviceNamePrefix, &picked));
    // A refused pick must leave the caller's port as it was, here still default-constructed.
    EXPECT_EQ(picked, GPortRef());
    cppstring error;
    EXPECT_TRUE(OSScanForBluetoothDevices(kBluetoothDeviceNamePrefix, &error).empty());
    EXPECT_TRUE(error.empty());
    EXPECT_FALSE(OSSetBluetoothSynchronizedStart(true));
}

TEST_F(BluetoothTest, AWirelessDeviceWithoutALinkNeverOpens)
{
    // The capture has to exist before the device, because the message is written in the device's
    // constructor.
    TraceCapture traces;
    GQuistrelDevice device(kStdTypeDeviceIOBluetooth, nullptr, fPort);
    EXPECT_EQ(traces.Text(), L"Error - GQuistrelDevice constructor, OSInitialize() returned false.");
    EXPECT_EQ(device.GetSubPacketValueCount(), 8);
    EXPECT_EQ(device.GetLink(), nullptr);
    // The constructor itself does not fail without a link; the failure shows up here as -1.
    // BytesAvailable then answers 0 and not an error, while ClearIO does report -1.
    EXPECT_EQ(device.Open(nullptr), -1);
    EXPECT_FALSE(device.IsOpen());
    EXPECT_EQ(device.BytesAvailable(), 0);
    EXPECT_EQ(device.ClearIO(), -1);
}

TEST_F(BluetoothTest, ALinkHalfOfTheTestsOwnCarriesTheDevice)
{
    // Must be installed before the device is built, since the device gets its link from the
    // platform during construction.
    TestBluetoothPlatform platform;
    {
        // The inner block ends the device's life while the platform and its event list remain, so
        // the events of the teardown can be examined afterwards.
        TraceCapture traces;
        GQuistrelDevice device(kStdTypeDeviceIOBluetooth, nullptr, fPort);
        EXPECT_TRUE(traces.Text().empty()) << traces.Text();
        ASSERT_NE(platform.link, nullptr);
        EXPECT_EQ(device.Open(nullptr), 0);
        EXPECT_EQ(device.Write("c 24\n"), 0);
        EXPECT_EQ(platform.link->Take(), "c 24\n");
        platform.link->Put("ok");
        uint8_t buffer[8] = {};
        // Offers room for 8 bytes; after the read it holds 2, the length of "ok".
        int32_t count = 8;
        EXPECT_EQ(device.Read(buffer, &count, 8), 0);
        EXPECT_EQ(std::string(reinterpret_cast<char*>(buffer), size_t(count)), "ok");
        // Comparing the whole list fixes the order and also rules out extra calls, such as a
        // ClearIO on opening.
        EXPECT_EQ(platform.events, (std::vector<std::string>{"startup", "link OSInitialize", "link OSOpen",
                                                             "link OSWrite", "link OSRead"}));
        // Emptied here so that the list checked after the block holds only what the destructor
        // caused.
        platform.events.clear();
    }
    // The open device was closed before the link went.
    EXPECT_EQ(platform.events, (std::vector<std::string>{"link OSClose", "shutdown"}));

    platform.found = {GPortRef(3, L"00:11", L"TalbrixHNTX 1", 0, 0)};
    cppstring error;
    EXPECT_EQ(OSScanForBluetoothDevices(kBluetoothDeviceNamePrefix, &error), platform.found);
    EXPECT_EQ(platform.scannedPrefix, L"TalbrixHNTX");
    // The scripted platform answers true where this platform's own half answers false, which shows
    // that the call was passed to it.
    EXPECT_TRUE(OSSetBluetoothSynchronizedStart(false));
}

// The record owns a copy of the port, which the queue frees after delivery
// (the address sanitizer sees it freed as what it is).
TEST_F(BluetoothTest, ALostDeviceIsPostedOnceWithACopyOfItsPort)
{
    PostDisconnectMessage(&fPort);
    // Without an application object the message is dropped, not kept for later delivery.
    EXPECT_EQ(GetPendingMessageCount(), 0u);   // no application object yet

    ScopedAppBrain brain;
    // Starts from an empty queue, so the count of 1 below can only come from the post that
    // follows.
    DeleteAllPendingMessages();
    PostDisconnectMessage(&fPort);
    const std::vector<GMessenger> records = CopyPendingMessages();
    ASSERT_EQ(records.size(), 1u);
    EXPECT_EQ(records[0].TargetID, 2u);
    EXPECT_EQ(records[0].Message, 317);
    EXPECT_TRUE(records[0].OwnsData);
    ASSERT_NE(records[0].Data, nullptr);
    // A different address with equal contents proves the copy, so the sender's port need not live
    // until delivery. The record is examined before delivery, while the data it points to still
    // exists.
    EXPECT_NE(records[0].Data, &fPort);
    EXPECT_EQ(*static_cast<const GPortRef*>(records[0].Data), fPort);
    DeliverAllPendingMessages();
    EXPECT_EQ(GetPendingMessageCount(), 0u);

    // Posts once more and discards the message undelivered, so that the port copy is also released
    // on this second path.
    PostDisconnectMessage(&fPort);
    DeleteAllPendingMessages();
}
