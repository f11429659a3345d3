// The serial-port stand-in: the simulated driver behind the serial port,
// the simulated Garmin receiver on it, and the device file of a separately
// started program.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "core/devices/GPortRef.h"
#include "core/devices/GSerialDevice.h"
#include "core/gps/GUSBGarminDevice.h"
#include "core/objects/GStdTypes.h"
#include "core/platform/linux/GGarminUSBDriver_Linux.h"
#include "platform/Serial/SerialSimulation.h"
#include "platform/Serial/SimulatedGarminReceiver.h"
#include "platform/Serial/SimulatedNMEATalker.h"
#include "platform/Serial/SimulatedSerialDriver.h"
#include "tests/support/KelmoraTestSupport.h"

namespace
{
// The same name stands as a wide literal in Plug and in the expected port listings, so a change
// here must be made there too.
const char kPort[] = "/dev/ttySIM0";

// One decoded packet: the id byte and the data bytes with stuffing, length byte and checksum
// already removed.
struct Packet
{
    int id;
    std::vector<uint8_t> data;
};

// The whole frames of the bytes, each checked; a bad frame fails the test.
std::vector<Packet> Unframe(const std::vector<uint8_t>& bytes)
{
    // A failure keeps the packets decoded so far and returns them. Callers therefore check the
    // packet count with ASSERT before they index into the result.
    std::vector<Packet> packets;
    size_t i = 0;
    while (i + 1 < bytes.size())
    {
        // A frame opens with 0x10 and then its id. 0x10 0x03 is an end mark and 0x10 0x10 a
        // stuffed data byte, so either of them here means that the reader is out of step.
        if (bytes[i] != 0x10 || bytes[i + 1] == 0x03 || bytes[i + 1] == 0x10)
        {
            ADD_FAILURE() << "no frame at byte " << i;
            return packets;
        }
        std::vector<uint8_t> body;
        size_t j = i + 1;
        bool ended = false;
        while (j < bytes.size())
        {
            if (bytes[j] == 0x10 && j > i + 1)
            {
                // A doubled 0x10 stands for one byte: the wire bytes 10 10 00 add 10 00 to the
                // body. This has to be settled before the end mark is looked for, or the second
                // 0x10 of a pair followed by 0x03 would end the frame too early.
                if (j + 1 < bytes.size() && bytes[j + 1] == 0x10)
                {
                    body.push_back(0x10);
                    j += 2;
                    continue;
                }
                if (j + 1 < bytes.size() && bytes[j + 1] == 0x03)
                {
                    ended = true;
                    j += 2;
                    break;
                }
                ADD_FAILURE() << "lone DLE at byte " << j;
                return packets;
            }
            body.push_back(bytes[j++]);
        }
        // The body is id, length, data and checksum, so it is three bytes longer than its length
        // byte says. The size test comes first because body[1] may only be read once it is known
        // to exist.
        if (!ended || body.size() < 3 || size_t(body[1]) + 3 != body.size())
        {
            ADD_FAILURE() << "bad frame at byte " << i;
            return packets;
        }
        // The checksum byte makes the whole body add up to 0 modulo 256. The product request FE 00
        // 02 adds up to 0x100, which is 0 in a byte.
        uint8_t sum = 0;
        for (uint8_t b : body)
            sum = uint8_t(sum + b);
        EXPECT_EQ(sum, 0) << "checksum of the frame at byte " << i;
        // Leaves out the id and the length in front and the checksum at the back.
        packets.push_back({body[0], std::vector<uint8_t>(body.begin() + 2, body.end() - 1)});
        // j already stands behind the closing 0x10 0x03, where the next frame must begin.
        i = j;
    }
    return packets;
}

// A packet with id 10 whose data is the command number, low byte first. Command 49 gives 10 0A 02
// 31 00 C3 10 03, where C3 brings 0A + 02 + 31 to 0x100.
std::vector<uint8_t> Command(uint16_t command)
{
    return SimulatedGarminReceiver::Frame(10, {uint8_t(command & 0xFF), uint8_t(command >> 8)});
}

// Copies the bytes out instead of casting a pointer, since fields lie at offsets such as 7 and 26
// that are not aligned for their types. Nothing checks the range: the caller must know that offset
// plus the size of T fits in the data.
template <class T> T Field(const std::vector<uint8_t>& data, size_t offset)
{
    T value{};
    std::memcpy(&value, data.data() + offset, sizeof value);
    return value;
}

// Each test plugs a simulated receiver into the simulated driver, opens a real GSerialDevice on it
// and talks to it in raw bytes. Time stands still unless At moves it, so a test decides exactly
// which replies are due when it reads. The members are destroyed in reverse order: the device goes
// before the driver, and the clock goes last.
class SerialStandInTest : public ::testing::Test
{
protected:
    // Must run before Send, ReadAll or any use of receiver or device. An ASSERT that fails in here
    // leaves only this helper, not the calling test.
    void Plug(const SimulatedGarminReceiver::Settings& settings = SimulatedGarminReceiver::Settings())
    {
        receiver = std::make_shared<SimulatedGarminReceiver>(settings, 0);
        // The port has to exist before the device opens it, because opening an unknown name fails.
        ASSERT_TRUE(driver.AddPort(kPort, receiver));
        device.reset(new GSerialDevice(kStdTypeDeviceIOSerial, nullptr, GPortRef(0, L"/dev/ttySIM0", L"", 0, 0)));
        ASSERT_EQ(device->Open(nullptr), 0);
        // With no time-out a read returns at once with what is there, which is what lets ReadAll
        // end on an empty port.
        device->SetTimeOut(0);
    }
    void Send(const std::vector<uint8_t>& bytes)
    {
        // Write takes the count by pointer and reports through it how much was written, so both
        // the result and the count are checked.
        uint32_t count = uint32_t(bytes.size());
        ASSERT_EQ(device->Write(bytes.data(), &count), 0);
        ASSERT_EQ(count, bytes.size());
    }
    // Everything there by now.
    std::vector<uint8_t> ReadAll()
    {
        std::vector<uint8_t> all;
        uint8_t buffer[64];
        for (;;)
        {
            // Read replaces count with the number of bytes it delivered, so it is set anew each
            // round. A reply longer than the 64 byte buffer arrives over several rounds, and a
            // count of 0 ends the loop.
            int32_t count = int32_t(sizeof buffer);
            EXPECT_EQ(device->Read(buffer, &count, int32_t(sizeof buffer)), 0);
            if (count <= 0)
                return all;
            all.insert(all.end(), buffer, buffer + count);
        }
    }
    // Sets an absolute time, not a step: At(999) followed by At(5000) ends at five seconds.
    void At(int64_t ms) { clock.SetMicroseconds(ms * 1000); }

    ScopedClock clock;
    SimulatedSerialDriver driver;
    std::shared_ptr<SimulatedGarminReceiver> receiver;
    std::unique_ptr<GSerialDevice> device;
};
}

TEST_F(SerialStandInTest, ListsItsPortsAndOpensOnlyThose)
{
    Plug();
    EXPECT_EQ(GSerialDevice::OSGetAvailablePorts(), (std::vector<cppstring>{L"/dev/ttySIM0"}));
    // A device for a name that the driver does not have can be built, but its Open fails and
    // leaves it closed.
    GSerialDevice other(kStdTypeDeviceIOSerial, nullptr, GPortRef(0, L"/dev/ttySIM7", L"", 0, 0));
    EXPECT_EQ(other.Open(nullptr), -1);
    EXPECT_FALSE(other.IsOpen());
    // Opening set the port up and cleared its input.
    EXPECT_EQ(driver.SetUp(kPort).opens, 1);
    EXPECT_EQ(driver.SetUp(kPort).clears, 1);
}

// One request brings three packets in a fixed order: the acknowledgement (6), the product data
// (255) and the protocol array (253).
TEST_F(SerialStandInTest, AnswersAProductRequestWithAckProductDataAndProtocolArray)
{
    SimulatedGarminReceiver::Settings settings;
    settings.version = 2.85;
    settings.description = "Field receiver";
    Plug(settings);
    // The product request as raw bytes: id 254, length 0, checksum 2. It is written out by hand so
    // that the test does not depend on the simulation's own Frame.
    Send({0x10, 0xFE, 0x00, 0x02, 0x10, 0x03});
    const std::vector<Packet> packets = Unframe(ReadAll());
    ASSERT_EQ(packets.size(), 3u);
    EXPECT_EQ(packets[0].id, 6);
    // An acknowledgement carries the id it answers as two bytes, low byte first.
    EXPECT_EQ(packets[0].data, (std::vector<uint8_t>{254, 0}));
    ASSERT_EQ(packets[1].id, 255);
    // The version travels as a whole number of hundredths, so 2.85 becomes 285.
    EXPECT_EQ(Field<int16_t>(packets[1].data, 2), 285);
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(packets[1].data.data() + 4)), "Field receiver");
    EXPECT_EQ(packets[1].data.back(), 0);
    ASSERT_EQ(packets[2].id, 253);
    // Each of the 14 entries takes three bytes, a letter and a 16 bit number. Entry 2 starts at
    // byte 6 and reads A 10. The last one, entry 13, starts at byte 39 and reads D 800.
    ASSERT_EQ(packets[2].data.size(), 14u * 3);
    EXPECT_EQ(packets[2].data[0], 'P');
    EXPECT_EQ(packets[2].data[6], 'A');
    EXPECT_EQ(Field<uint16_t>(packets[2].data, 7), 10);
    EXPECT_EQ(packets[2].data[39], 'D');
    EXPECT_EQ(Field<uint16_t>(packets[2].data, 40), 800);
}

TEST_F(SerialStandInTest, StreamsOnePVTRecordASecondBetweenCommands49And50)
{
    SimulatedGarminReceiver::Settings settings;
    // Each track point is latitude, longitude, altitude and seconds, so the receiver needs 10
    // seconds from the first point to the second.
    settings.track = {{10, 20, 100, 0}, {11, 22, 200, 10}};
    settings.mslHeight = -20;
    Plug(settings);
    Send(Command(49));
    std::vector<Packet> packets = Unframe(ReadAll());
    ASSERT_EQ(packets.size(), 1u);
    EXPECT_EQ(packets[0].id, 6);
    // The first record is due a full second after the command, not along with the acknowledgement.
    At(999);
    EXPECT_TRUE(ReadAll().empty());
    // The clock jumps over several due times at once. The records for seconds 1 to 5 must all
    // come, not just the newest.
    At(5000);
    packets = Unframe(ReadAll());
    ASSERT_EQ(packets.size(), 5u);
    for (const Packet& pvt : packets)
    {
        ASSERT_EQ(pvt.id, 51);
        ASSERT_EQ(pvt.data.size(), 64u);
    }
    // At 5 s: half way along the track.
    const std::vector<uint8_t>& last = packets.back().data;
    // Positions are sent in radians and turned back into degrees here. Half way from 10 to 11 is
    // 10.5, from 20 to 22 is 21, and the altitude between 100 and 200 is 150.
    EXPECT_NEAR(Field<double>(last, 26) * 180 / M_PI, 10.5, 1e-9);
    EXPECT_NEAR(Field<double>(last, 34) * 180 / M_PI, 21.0, 1e-9);
    EXPECT_FLOAT_EQ(Field<float>(last, 0), 150.0f);
    // The configured height of -20 has a field of its own and does not change the altitude at
    // offset 0.
    EXPECT_FLOAT_EQ(Field<float>(last, 54), -20.0f);
    EXPECT_EQ(Field<int16_t>(last, 16), 3);
    Send(Command(50));
    // Four more seconds pass, yet only the acknowledgement of command 50 is there, so no further
    // record was made.
    At(9000);
    packets = Unframe(ReadAll());
    ASSERT_EQ(packets.size(), 1u);
    EXPECT_EQ(packets[0].id, 6);
    EXPECT_FALSE(receiver->Streaming());
}

// "fix-period 2": a PVT record every two seconds, the first two seconds
// after command 49.
TEST_F(SerialStandInTest, StreamsItsPVTRecordsAFixPeriodApart)
{
    SimulatedGarminReceiver::Settings settings;
    settings.fixPeriodMs = 2000;
    Plug(settings);
    Send(Command(49));
    ASSERT_EQ(Unframe(ReadAll()).size(), 1u);
    At(1999);
    EXPECT_TRUE(ReadAll().empty());
    At(2000);
    EXPECT_EQ(Unframe(ReadAll()).size(), 1u);
    // By 5999 ms only the record due at 4000 ms has been added. The next one is due at 6000 ms and
    // must not come a millisecond early.
    At(5999);
    EXPECT_EQ(Unframe(ReadAll()).size(), 1u);
    At(6000);
    EXPECT_EQ(Unframe(ReadAll()).size(), 1u);
}

TEST_F(SerialStandInTest, AnswersCommand2WithItsPositionInRadians)
{
    SimulatedGarminReceiver::Settings settings;
    settings.latitude = 51.5;
    settings.longitude = -0.25;
    Plug(settings);
    Send(Command(2));
    const std::vector<Packet> packets = Unframe(ReadAll());
    // The acknowledgement comes first, then packet 17 with two doubles of eight bytes, latitude
    // before longitude.
    ASSERT_EQ(packets.size(), 2u);
    ASSERT_EQ(packets[1].id, 17);
    ASSERT_EQ(packets[1].data.size(), 16u);
    EXPECT_NEAR(Field<double>(packets[1].data, 0) * 180 / M_PI, 51.5, 1e-12);
    EXPECT_NEAR(Field<double>(packets[1].data, 8) * 180 / M_PI, -0.25, 1e-12);
}

// The received ids show the difference between the two cases: the frame with the wrong checksum is
// not counted as received at all, while the acknowledgement is received but gets no answer.
TEST_F(SerialStandInTest, AcknowledgesNothingOfABadFrameOrAnAcknowledgement)
{
    Plug();
    std::vector<uint8_t> bad = Command(49);
    // The checksum is the third byte from the end, in front of 0x10 0x03. Changing C3 to C2 spoils
    // the sum without creating a 0x10 that would upset the framing.
    bad[bad.size() - 3] ^= 1;   // the checksum
    Send(bad);
    Send(SimulatedGarminReceiver::Frame(6, {51, 0}));
    EXPECT_TRUE(ReadAll().empty());
    EXPECT_EQ(receiver->ReceivedIDs(), (std::vector<int>{6}));
}

TEST_F(SerialStandInTest, StuffsAndTakesDLEBytesOfData)
{
    // Data 0x10: doubled on the wire, one byte in the packet.
    EXPECT_EQ(SimulatedGarminReceiver::Frame(10, {0x10, 0x00}),
              (std::vector<uint8_t>{0x10, 0x0A, 0x02, 0x10, 0x10, 0x00, 0xE4, 0x10, 0x03}));
    Plug();
    Send(SimulatedGarminReceiver::Frame(10, {0x10, 0x00}));
    EXPECT_EQ(receiver->ReceivedIDs(), (std::vector<int>{10}));
    const std::vector<Packet> packets = Unframe(ReadAll());
    ASSERT_EQ(packets.size(), 1u);
    // The acknowledgement names the packet id 10, not the command number inside the packet.
    EXPECT_EQ(packets[0].data, (std::vector<uint8_t>{10, 0}));
}

TEST_F(SerialStandInTest, AtAnotherBaudRateNeitherSideUnderstandsTheOther)
{
    Plug();
    // Only the device changes its speed. The receiver stays at 9600, as the later return to that
    // rate shows.
    ASSERT_EQ(device->OSSetBaudRate(4800), 0);
    Send({0x10, 0xFE, 0x00, 0x02, 0x10, 0x03});
    EXPECT_TRUE(receiver->ReceivedIDs().empty());
    ASSERT_EQ(device->OSSetBaudRate(9600), 0);
    Send(Command(49));
    At(1000);
    // The acknowledgement and the first record are left unread until the speed is wrong, so what
    // ReadAll gets next are bytes sent at one rate and read at another.
    ASSERT_EQ(device->OSSetBaudRate(4800), 0);
    const std::vector<uint8_t> garbage = ReadAll();
    ASSERT_FALSE(garbage.empty());
    // The opening 0x10 of a frame does not survive the wrong rate, so a reader cannot find a frame
    // start here.
    EXPECT_NE(garbage[0], 0x10);
    EXPECT_EQ(driver.SetUp(kPort).baudRate, 4800);
}

TEST_F(SerialStandInTest, HonoursBufferSizeBytesAvailableAndClearIO)
{
    Plug();
    Send({0x10, 0xFE, 0x00, 0x02, 0x10, 0x03});
    const int32_t all = device->BytesAvailable();
    // The protocol array alone has 42 data bytes, so a complete reply is well above this bound.
    EXPECT_GT(all, 40);
    // Throws away a reply that is waiting. Without it the count after the second request would
    // include bytes of the first.
    EXPECT_EQ(device->ClearIO(), 0);
    EXPECT_EQ(device->BytesAvailable(), 0);
    ASSERT_EQ(device->OSSetBufferSize(10), 0);
    Send({0x10, 0xFE, 0x00, 0x02, 0x10, 0x03});
    // The same request now leaves 10 bytes: what does not fit in the buffer is lost, and reading
    // does not bring it back later.
    EXPECT_EQ(device->BytesAvailable(), 10);
    EXPECT_EQ(ReadAll().size(), 10u);
}

// Nothing was sent, so the receiver has nothing to say. The wait of 3000 ms runs out on the
// simulated clock, and a time-out counts as success with no bytes, not as an error.
TEST_F(SerialStandInTest, AReadWithATimeOutTakesNoRealTimeUnderTheTestClock)
{
    Plug();
    device->SetTimeOut(3000);
    uint8_t byte = 0;
    int32_t count = 1;
    EXPECT_EQ(device->Read(&byte, &count, 1), 0);
    EXPECT_EQ(count, 0);
}

// One fault per block, each with a receiver of its own. A block ends by unplugging the port and
// dropping the device, so that the next Plug can add the same name again.
TEST_F(SerialStandInTest, Faults)
{
    {
        SimulatedGarminReceiver::Settings settings;
        settings.nakID = 254;
        Plug(settings);
        Send({0x10, 0xFE, 0x00, 0x02, 0x10, 0x03});
        const std::vector<Packet> packets = Unframe(ReadAll());
        // The refusal, packet 21, replaces the whole reply: neither product data nor protocol
        // array follows.
        ASSERT_EQ(packets.size(), 1u);
        EXPECT_EQ(packets[0].id, 21);
        driver.Unplug(kPort);
        device.reset();
    }
    {
        SimulatedGarminReceiver::Settings settings;
        settings.probe114 = 2;
        Plug(settings);
        Send(Command(49));
        At(1000);
        const std::vector<Packet> packets = Unframe(ReadAll());
        // Acknowledgement, two packets 114 as set by probe114, and then the first record at one
        // second.
        ASSERT_EQ(packets.size(), 4u);
        EXPECT_EQ(packets[1].id, 114);
        EXPECT_EQ(packets[2].id, 114);
        EXPECT_EQ(packets[3].id, 51);
        driver.Unplug(kPort);
        device.reset();
        // Puts the clock back to zero, since the last block counts its 49 and 50 ms from there.
        At(0);
    }
    {
        SimulatedGarminReceiver::Settings settings;
        settings.silentAfter = 2;
        Plug(settings);
        Send({0x10, 0xFE, 0x00, 0x02, 0x10, 0x03});
        // The third packet of the reply is held back. After that the receiver still takes in
        // packets, as the two received ids show, but sends nothing more.
        EXPECT_EQ(Unframe(ReadAll()).size(), 2u);
        Send(Command(2));
        EXPECT_TRUE(ReadAll().empty());
        EXPECT_EQ(receiver->ReceivedIDs().size(), 2u);
        driver.Unplug(kPort);
        device.reset();
    }
    {
        SimulatedGarminReceiver::Settings settings;
        settings.splitGapMs = 50;
        Plug(settings);
        Send(Command(2));
        const std::vector<uint8_t> first = ReadAll();
        const std::vector<uint8_t> ack = SimulatedGarminReceiver::Frame(6, {10, 0});
        // The acknowledgement is 8 bytes long, so 4 of them come at once and the rest when the gap
        // of 50 ms is over. A reader must be able to put a frame together from two reads.
        EXPECT_EQ(first, std::vector<uint8_t>(ack.begin(), ack.begin() + std::ptrdiff_t(ack.size() / 2)));
        At(49);
        EXPECT_TRUE(ReadAll().empty());
        At(50);
        std::vector<uint8_t> all = first;
        const std::vector<uint8_t> rest = ReadAll();
        all.insert(all.end(), rest.begin(), rest.end());
        const std::vector<Packet> packets = Unframe(all);
        ASSERT_EQ(packets.size(), 2u);
        EXPECT_EQ(packets[1].id, 17);
    }
}

TEST_F(SerialStandInTest, AnUnpluggedPortFailsItsReadsAndWrites)
{
    Plug();
    ASSERT_TRUE(driver.Unplug(kPort));
    uint8_t byte = 0;
    int32_t count = 1;
    // An unplugged port gives -1, which tells it apart from a port that is merely silent and gives
    // 0 with a count of 0.
    EXPECT_EQ(device->Read(&byte, &count, 1), -1);
    uint32_t written = 1;
    EXPECT_EQ(device->Write(&byte, &written), -1);
    EXPECT_TRUE(GSerialDevice::OSGetAvailablePorts().empty());
}

namespace
{
// A device file in a folder of its own, rewritten whole.
class DeviceFile
{
public:
    // Writes an empty file at once, so the path names an existing file before a test adds any
    // lines.
    DeviceFile() : path(fFolder.Path() + "devices") { Write(""); }
    void Write(const std::string& text) { fFolder.WriteFile("devices", text); }

private:
    // Must stay declared above path: members are initialised in the order of declaration, and path
    // is built from this folder.
    TempFolder fFolder;

public:
    const std::string path;
};
}

// The errors name lines by number, counted from 1 with the comment line included, so a line added
// to the text below shifts every number expected further down.
TEST(SerialSimulationFile, ReadsPortsWithTheirSetUpAndReportsBadLines)
{
    std::string errors;
    const auto ports = SerialSimulation::ReadDeviceFile("# receivers\n"
                                                        "version 2\n"
                                                        "port /dev/ttySIM0 garmin\n"
                                                        "  version 3.5\n"
                                                        "  description My  receiver\n"
                                                        "  protocols P000 A800 D800\n"
                                                        "  track 1 2 3 0 4 5 6 10\n"
                                                        "  height -20\n"
                                                        "  fault nak 254\n"
                                                        "  fault sometimes 3\n"
                                                        "  track 1 2 3\n"
                                                        "port /dev/ttySIM1 garmin\n"
                                                        "  circle 47 8 20 60\n"
                                                        "  fix-period 2.5\n"
                                                        "port /dev/ttySIM2 sirf\n"
                                                        "port /dev/ttySIM3 nmea\n"
                                                        "  routepoint A 47.1 8.1\n"
                                                        "  fault lowercase\n"
                                                        "  protocols P000\n"
                                                        "  order 0 R x\n",
                                                        &errors);
    // The sirf port is refused and left out, while the three others are kept in spite of bad lines
    // among their settings.
    ASSERT_EQ(ports.size(), 3u);
    EXPECT_TRUE(SerialSimulation::IsNMEAPort(ports.at("/dev/ttySIM3").first));
    EXPECT_FALSE(SerialSimulation::IsNMEAPort(ports.at("/dev/ttySIM1").first));
    // The second half of an entry holds receiver settings. A talker's settings are read from the
    // first half instead.
    const SimulatedNMEATalker::Settings talker = SerialSimulation::ReadNMEASettings(ports.at("/dev/ttySIM3").first);
    ASSERT_EQ(talker.routePoints.size(), 1u);
    EXPECT_EQ(talker.routePoints[0].id, "A");
    EXPECT_TRUE(talker.lowercase);
    const SimulatedGarminReceiver::Settings& first = ports.at("/dev/ttySIM0").second;
    EXPECT_DOUBLE_EQ(first.version, 3.5);
    // The two blanks inside the description are kept as written.
    EXPECT_EQ(first.description, "My  receiver");
    EXPECT_EQ(first.protocols, (std::vector<std::string>{"P000", "A800", "D800"}));
    // One track line holds several points of four numbers each. The later line with only three
    // numbers is reported and leaves these two points as they were.
    ASSERT_EQ(first.track.size(), 2u);
    EXPECT_DOUBLE_EQ(first.track[1].seconds, 10);
    EXPECT_DOUBLE_EQ(first.mslHeight, -20);
    EXPECT_EQ(first.nakID, 254);
    const SimulatedGarminReceiver::Settings& second = ports.at("/dev/ttySIM1").second;
    EXPECT_DOUBLE_EQ(second.circleRadius, 20);
    EXPECT_DOUBLE_EQ(second.circlePeriod, 60);
    // The file gives the period in seconds and the settings hold milliseconds, so 2.5 becomes
    // 2500. The port without such a line keeps 1000.
    EXPECT_EQ(second.fixPeriodMs, 2500);
    EXPECT_EQ(first.fixPeriodMs, 1000);
    // A Garmin receiver's set-up line is not a talker's.
    for (const char* line : {"line 2:", "line 10:", "line 11:", "line 15:", "line 19:", "line 20:"})
        EXPECT_NE(errors.find(line), std::string::npos) << line << " in " << errors;
    EXPECT_EQ(errors.find("line 17:"), std::string::npos) << errors;
    EXPECT_EQ(errors.find("line 14:"), std::string::npos) << errors;
}

// "port NAME nmea": a talker at 4800 baud that is quiet until a carriage
// return wakes it, then sends positions once a second and its route once.
TEST(SerialSimulationFile, AnNMEATalkerWakesOnACarriageReturn)
{
    ScopedClock clock(100);
    DeviceFile file;
    file.Write("port /dev/ttySIM0 nmea\n  position -33.5 151.25\n  altitude 12.5\n  route HOME\n"
               "  routepoint A 47.1 8.1\n  routepoint B 47.2 8.2\n  route-tag GPROO\n");
    SerialSimulation simulation(file.path);
    EXPECT_EQ(GSerialDevice::OSGetAvailablePorts(), (std::vector<cppstring>{L"/dev/ttySIM0"}));
    GSerialDevice device(kStdTypeDeviceIOSerial, nullptr, GPortRef(0, L"/dev/ttySIM0", L"", 0, 0));
    ASSERT_EQ(device.Open(nullptr), 0);
    device.SetTimeOut(0);
    ASSERT_EQ(device.OSSetBaudRate(4800), 0);
    auto readAll = [&device] {
        std::string text;
        uint8_t buffer[4096];
        // Holds the buffer size going in and the bytes read coming out, so the loop sets it back
        // before each further read.
        int32_t count = sizeof buffer;
        while (device.Read(buffer, &count, 0) == 0 && count > 0)
        {
            text.append(reinterpret_cast<const char*>(buffer), size_t(count));
            count = sizeof buffer;
        }
        return text;
    };
    clock.SetSeconds(105);
    // The clock has moved on from 100 to 105 with the right baud rate set, so silence here means
    // that the talker has not been woken.
    EXPECT_EQ(readAll(), "") << "asleep";
    const uint8_t cr = 13;
    uint32_t one = 1;
    ASSERT_EQ(device.Write(&cr, &one), 0);
    clock.SetSeconds(108);
    const std::string sent = readAll();
    EXPECT_NE(sent.find("$GPGGA,"), std::string::npos);
    // Positions are written as degrees and minutes with a hemisphere letter: -33.5 becomes
    // 3330.0000,S and 151.25 becomes 15115.0000,E.
    EXPECT_NE(sent.find(",3330.0000,S,15115.0000,E,1,08,0.9,12.5,M,"), std::string::npos) << sent;
    EXPECT_NE(sent.find("$GPRMC,"), std::string::npos);
    // The route-tag line gives the route sentence its name, and the route lists its points by id.
    // Their positions come in GPWPL sentences.
    EXPECT_NE(sent.find("$GPROO,1,1,c,HOME,A,B*"), std::string::npos) << sent;
    EXPECT_NE(sent.find("$GPWPL,4706.0000,N,00806.0000,E,A*"), std::string::npos) << sent;
    // Every sentence carries the checksum of its body.
    EXPECT_EQ(SimulatedNMEATalker::Sentence("AB,"), "$AB,*2F\r\n");
    // The route comes once.
    ASSERT_EQ(device.Write(&cr, &one), 0);
    clock.SetSeconds(112);
    EXPECT_EQ(readAll().find("$GPROO"), std::string::npos);
}

// Route points and track points belong to the latest stored route or track above them, so the
// order of lines matters as much as their content.
TEST(SerialSimulationFile, ReadsStoredWaypointsRoutesAndTracks)
{
    std::string errors;
    const auto ports = SerialSimulation::ReadDeviceFile("port /dev/ttySIM0 garmin\n"
                                                        "  stored-waypoint HOME 47.5 8.25 410\n"
                                                        "  stored-routepoint EARLY 1 2 3\n"
                                                        "  stored-route WALK\n"
                                                        "  stored-routepoint GATE 47.1 8.1 400\n"
                                                        "  stored-routepoint POND 47.2 8.2 405\n"
                                                        "  stored-track MORNING\n"
                                                        "  stored-trackpoint 47.1 8.1 400 1000\n"
                                                        "  stored-trackpoint 47.2 8.2 401\n"
                                                        "  stored-track TWO WORDS\n"
                                                        "  stored-trackpoint 47 8\n"
                                                        "  stored-trackpoint 47 8 1 -5\n"
                                                        "  stored-waypoint 47 8 1\n"
                                                        "  stored-route\n",
                                                        &errors);
    ASSERT_EQ(ports.size(), 1u);
    const SimulatedGarminReceiver::Settings& settings = ports.at("/dev/ttySIM0").second;
    ASSERT_EQ(settings.waypoints.size(), 1u);
    EXPECT_EQ(settings.waypoints[0].name, "HOME");
    EXPECT_DOUBLE_EQ(settings.waypoints[0].longitude, 8.25);
    // WALK has only GATE and POND. The point EARLY stands before any route and is dropped, not
    // kept for the next one.
    ASSERT_EQ(settings.routes.size(), 1u);
    EXPECT_EQ(settings.routes[0].name, "WALK");
    ASSERT_EQ(settings.routes[0].points.size(), 2u);
    EXPECT_EQ(settings.routes[0].points[1].name, "POND");
    // The refused track with two words in its name adds no track, and the faulty points below it
    // do not end up in MORNING.
    ASSERT_EQ(settings.tracks.size(), 1u);
    ASSERT_EQ(settings.tracks[0].points.size(), 2u);
    EXPECT_EQ(settings.tracks[0].points[0].time, 1000u);
    // A track point without a time is valid and gets the largest 32 bit value as its mark.
    EXPECT_EQ(settings.tracks[0].points[1].time, 0xFFFFFFFFu);
    // A route point before any route, a name of two words, too few numbers,
    // a negative time, a waypoint or route without a name.
    for (const char* line : {"line 3:", "line 10:", "line 11:", "line 12:", "line 13:", "line 14:"})
        EXPECT_NE(errors.find(line), std::string::npos) << line << " in " << errors;
    EXPECT_EQ(errors.find("line 9:"), std::string::npos) << errors;
}

TEST(SerialSimulationFile, EachListingReadsTheFileAgainAndARemovedLineUnplugs)
{
    ScopedClock clock;
    DeviceFile file;
    file.Write("port /dev/ttySIM0 garmin\nport /dev/ttySIM1 garmin\n");
    SerialSimulation simulation(file.path);
    EXPECT_EQ(GSerialDevice::OSGetAvailablePorts(), (std::vector<cppstring>{L"/dev/ttySIM0", L"/dev/ttySIM1"}));
    GSerialDevice device(kStdTypeDeviceIOSerial, nullptr, GPortRef(0, L"/dev/ttySIM1", L"", 0, 0));
    ASSERT_EQ(device.Open(nullptr), 0);
    // Holding this pointer keeps the first peer alive, so a replacement cannot get the same
    // address and the comparisons below are reliable.
    const std::shared_ptr<SimulatedSerialPeer> kept = simulation.Peer("/dev/ttySIM0");

    file.Write("port /dev/ttySIM0 garmin\n");
    // The listing is what makes the simulation look at the file again. It has to come before the
    // read on the removed port is checked.
    EXPECT_EQ(GSerialDevice::OSGetAvailablePorts(), (std::vector<cppstring>{L"/dev/ttySIM0"}));
    uint8_t byte = 0;
    int32_t count = 1;
    EXPECT_EQ(device.Read(&byte, &count, 1), -1);
    // An unchanged port stays plugged in as it was.
    EXPECT_EQ(simulation.Peer("/dev/ttySIM0"), kept);

    file.Write("port /dev/ttySIM0 garmin\n  version 4\n");
    // Called for its effect alone. The changed version line makes the simulation replace the peer,
    // although the port name stays the same.
    GSerialDevice::OSGetAvailablePorts();
    EXPECT_NE(simulation.Peer("/dev/ttySIM0"), kept);
}

// A run reads the port and lists no ports: its calls notice the file too.
TEST(SerialSimulationFile, ACallOnAnOpenPortNoticesItsRemovedLine)
{
    ScopedClock clock;
    DeviceFile file;
    file.Write("port /dev/ttySIM0 garmin\n");
    SerialSimulation simulation(file.path);
    GSerialDevice device(kStdTypeDeviceIOSerial, nullptr, GPortRef(0, L"/dev/ttySIM0", L"", 0, 0));
    ASSERT_EQ(device.Open(nullptr), 0);
    uint8_t byte = 0;
    int32_t count = 1;
    EXPECT_EQ(device.Read(&byte, &count, 1), 0);

    file.Write("# unplugged\n");
    // The first read has overwritten count, so it must ask for one byte again.
    count = 1;
    EXPECT_EQ(device.Read(&byte, &count, 1), -1);
    EXPECT_EQ(simulation.Peer("/dev/ttySIM0"), nullptr);
}

TEST(SerialSimulationFile, StartsOnlyUnderTheEnvironmentVariable)
{
    const char* former = std::getenv("SERIAL_SIMULATION_DEVICES");
    // Copied at once, because the setenv and unsetenv calls below may invalidate the text that
    // getenv returned. Afterwards former is only compared with null.
    const std::string saved = former != nullptr ? former : "";
    unsetenv("SERIAL_SIMULATION_DEVICES");
    EXPECT_EQ(StartSerialSimulation(), nullptr);
    EXPECT_TRUE(GSerialDevice::OSGetAvailablePorts().empty());
    {
        DeviceFile file;
        file.Write("port /dev/ttySIM3 garmin\n");
        setenv("SERIAL_SIMULATION_DEVICES", file.path.c_str(), 1);
        // Declared after the file, so at the end of the block the simulation goes first. Its ports
        // go with it, which the empty listing after the block checks.
        std::unique_ptr<SerialSimulation> simulation = StartSerialSimulation();
        ASSERT_NE(simulation, nullptr);
        EXPECT_EQ(GSerialDevice::OSGetAvailablePorts(), (std::vector<cppstring>{L"/dev/ttySIM3"}));
    }
    EXPECT_TRUE(GSerialDevice::OSGetAvailablePorts().empty());
    // A variable that was not set is removed again rather than set to an empty text, since the two
    // are different states for other tests.
    if (former != nullptr)
        setenv("SERIAL_SIMULATION_DEVICES", saved.c_str(), 1);
    else
        unsetenv("SERIAL_SIMULATION_DEVICES");
}

// "garminusb NAME" receivers: their set-up and faults, listed by the Garmin
// USB driver and not as serial ports, gone when their line goes.
TEST(SerialSimulationFile, GarminUSBReceiversAreListedByTheUSBDriver)
{
    std::string errors;
    const auto read = SerialSimulation::ReadDeviceFile("garminusb GarminUSB0\n"
                                                       "  description Pocket\n"
                                                       "  fault no-session\n"
                                                       "  fault usb-short 255\n"
                                                       "  fault usb-long 51\n"
                                                       "  fault no-session 3\n"
                                                       "garminusb GarminUSB1 extra\n",
                                                       &errors);
    ASSERT_EQ(read.count("GarminUSB0"), 1u);
    const SimulatedGarminReceiver::Settings& settings = read.at("GarminUSB0").second;
    EXPECT_EQ(settings.description, "Pocket");
    // Stays set although a later no-session line with a number is reported as bad.
    EXPECT_TRUE(settings.usbNoSession);
    EXPECT_EQ(settings.usbShortID, 255);
    EXPECT_EQ(settings.usbLongID, 51);
    // A word too many after the name refuses the whole receiver, not just the extra word.
    EXPECT_EQ(read.count("GarminUSB1"), 0u);
    for (const char* line : {"line 6:", "line 7:"})
        EXPECT_NE(errors.find(line), std::string::npos) << line << " in " << errors;

    ScopedClock clock;
    DeviceFile file;
    file.Write("port /dev/ttySIM0 garmin\ngarminusb GarminUSB0\n");
    {
        SerialSimulation simulation(file.path);
        // Both kinds come from one file, but each listing shows only its own: the serial one
        // leaves out GarminUSB0 and the USB one leaves out the serial port.
        EXPECT_EQ(GSerialDevice::OSGetAvailablePorts(), (std::vector<cppstring>{L"/dev/ttySIM0"}));
        EXPECT_EQ(GUSBGarminDevice::OSGetAvailableDevices(), (std::vector<cppstring>{L"GarminUSB0"}));
        ASSERT_NE(simulation.GarminUSB().Receiver("GarminUSB0"), nullptr);
        file.Write("port /dev/ttySIM0 garmin\n");
        // This listing rereads the file just as the serial one does, so the removed line takes
        // effect without any other call in between.
        EXPECT_TRUE(GUSBGarminDevice::OSGetAvailableDevices().empty());
        EXPECT_EQ(simulation.GarminUSB().Receiver("GarminUSB0"), nullptr);
    }
    // Checked after the block, when the simulation has been destroyed and must no longer be
    // installed as the driver.
    EXPECT_EQ(GetGarminUSBDriver(), nullptr) << "the seam is given back";
}
