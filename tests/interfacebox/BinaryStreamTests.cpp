// The interface box's binary streams: record layout from the sensors, the
// extra byte of devices other than the box's USB device, block counting
// with packing and a lone first point, and real-time decoding of bytes
// that arrive through the box's USB device in binary mode.
#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <vector>

#include "core/interfacebox/GMBLInputStreamBinaryConverter.h"
#include "core/interfacebox/GMBLInputStreamBinaryConverterUndersample.h"
#include "core/interfacebox/GMBLTessoraNRTBinaryInputStream.h"
#include "core/interfacebox/GMBLTessoraRTBinaryInputStream.h"
#include "core/interfacebox/GUSBTessoraDevice.h"
#include "core/objects/GMessages.h"
#include "tests/interfacebox/BoxSourceSupport.h"
#include "tests/interfacebox/InterfaceBoxTestSupport.h"
#include "tests/support/ScriptedDeviceSupport.h"

namespace
{
using Bytes = std::vector<uint8_t>;
using Values = std::vector<double>;
using Records = std::vector<Values>;

// The word of a 0 to 5 V reading: 12 bits in the top of the word.
uint16_t VoltWord(double volts) { return uint16_t(uint16_t(std::lround(volts * 4095.0 / 5.0)) << 4); }

// One record: two-byte channel words, then the time field in 0.1 ms ticks.
Bytes Record(const std::vector<uint16_t>& words, int32_t ticks)
{
    // Record({0x3330}, 100) gives 33 30 00 00 00 64: 1 V, then 100 ticks or 0.01 s.
    Bytes bytes;
    for (uint16_t word : words)
    {
        bytes.push_back(uint8_t(word >> 8));
        bytes.push_back(uint8_t(word & 0xFF));
    }
    // The cast keeps the bit pattern of a negative time and makes the shifts below work on an
    // unsigned value.
    const uint32_t time = uint32_t(ticks);
    for (int shift = 24; shift >= 0; shift -= 8)
        bytes.push_back(uint8_t(time >> shift));
    return bytes;
}

Bytes Joined(std::vector<Bytes> parts)
{
    Bytes all;
    for (const Bytes& part : parts)
        all.insert(all.end(), part.begin(), part.end());
    return all;
}

// Keeps two views of the same sensors in step: owned frees them, list is what the streams take.
// The pointers in list are good only as long as this object lives.
struct Sensors
{
    std::vector<std::unique_ptr<GMBLSensor>> owned;
    std::vector<GMBLSensor*> list;

    GMBLSensor* Add(int32_t probeType)
    {
        // The size is read before the sensor is added, so numbering starts at 1.
        owned.push_back(MakeBoxSensor(probeType, int32_t(owned.size()) + 1));
        list.push_back(owned.back().get());
        return list.back();
    }
};

// Lists the field types in record order. The setup calls put the time field, type 1, behind the
// channels, so it shows up at the end even though no sensor stands for it.
std::vector<int32_t> TypesOf(const GMBLTessoraBinaryInputStream& stream)
{
    std::vector<int32_t> types;
    for (size_t i = 0; i < stream.GetConverterCount(); ++i)
        types.push_back(stream.GetConverter(i)->GetType());
    return types;
}

// A real-time stream on the box's source, whose USB device is open on the
// simulated driver in binary mode with sub-packets: every record the box
// sends rides in a 16-byte sub-packet, four to a 64-byte transfer.
class BinaryStreamOverUsb : public BoxSourceTest
{
protected:
    BinaryStreamOverUsb() { fStream = std::make_unique<GMBLTessoraRTBinaryInputStream>(fSource); }
    // The stream was built on the base class's source, so it goes before the base class is torn
    // down.
    ~BinaryStreamOverUsb() override { fStream.reset(); }

    // Sets the stream up for the sensors and the device for their records.
    void Setup(int32_t packing = 1, bool firstAlone = false)
    {
        fStream->SetupForSensors(fSensors.list);
        fStream->SetPacking(packing, firstAlone);
        // Has to follow SetPacking, because it decides from the packing whether a lone first point
        // is still to come.
        fStream->PrepareForCollect();
        SettleReplies();
        GDeviceIO* device = fSource->GetDevice();
        ASSERT_NE(device, nullptr);
        bool off = false;
        // The record without its four-byte time, counted in two-byte words: 8 bytes give 2, 6
        // bytes give 1. A four-byte photogate field counts as two words.
        int32_t values = (fStream->GetRecordSize() - 4) / 2;
        EXPECT_EQ(device->Message(kMsgDeviceSetTextMode, &off), 0);
        EXPECT_EQ(device->Message(kMsgDeviceSetSubPacketMode, nullptr), 0);
        EXPECT_EQ(device->Message(kMsgDeviceSetSubPacketValues, &values), 0);
        // Drops what the setup exchange left in the device, so that the first byte the stream
        // takes in belongs to a record.
        device->ClearIO();
    }
    // The box sends the records; the stream takes in what the device holds.
    void Arrive(const std::vector<Bytes>& records)
    {
        // Five records take two transfers: four in the first, one in the second with zeros behind
        // it.
        for (size_t first = 0; first < records.size(); first += 4)
        {
            Bytes packet(GUSBTessoraDevice::kPacketSize, 0);
            for (size_t i = first; i < records.size() && i < first + 4; ++i)
            {
                ASSERT_LE(records[i].size(), size_t(GUSBTessoraDevice::kSubPacketSize));
                // Each record starts at its own multiple of the sub-packet size, however short it
                // is; the third one of a transfer starts at byte 32.
                std::copy(records[i].begin(), records[i].end(),
                          packet.begin() + long(i - first) * GUSBTessoraDevice::kSubPacketSize);
            }
            ASSERT_TRUE(fDriver.SendTransfer(kNode, packet));
            SettleReplies();
        }
        EXPECT_GE(fStream->AppendAvailableBytes(), 0);
    }
    Records ReadAll()
    {
        Records records;
        fStream->ReadAllRecords(&records);
        return records;
    }

    Sensors fSensors;
    std::unique_ptr<GMBLTessoraRTBinaryInputStream> fStream;
};

// Compares decoded values where NaN stands for an expected gap. NaN never equals itself, so gaps
// need their own branch, and the sizes are compared first so that the index stays within both
// lists.
void ExpectValues(const Values& actual, const Values& expected, const char* name)
{
    ASSERT_EQ(actual.size(), expected.size()) << name;
    for (size_t i = 0; i < expected.size(); ++i)
    {
        if (std::isnan(expected[i]))
            EXPECT_TRUE(std::isnan(actual[i])) << name << " [" << i << "]";
        else
            EXPECT_NEAR(actual[i], expected[i], 1e-9) << name << " [" << i << "]";
    }
}
}

TEST_F(BinaryStreamOverUsb, TwoVoltageChannelsMakeEightByteRecordsDecodedOneByOne)
{
    fSensors.Add(2);
    fSensors.Add(2);
    Setup();
    EXPECT_FALSE(fStream->HasExtraByte());
    EXPECT_EQ(fStream->GetRecordSize(), 8);
    EXPECT_EQ(TypesOf(*fStream), (std::vector<int32_t>{2, 2, 1}));
    // One volt is 4095 / 5 = 819 steps, so whole volts survive the 12-bit encoding without
    // rounding.
    Arrive({Record({VoltWord(1), VoltWord(2)}, 100), Record({VoltWord(3), VoltWord(4)}, 200),
            Record({VoltWord(5), VoltWord(0)}, 300)});
    // Three records of eight bytes; the zeros that filled up the sub-packets have not reached the
    // stream.
    EXPECT_EQ(fStream->GetLength(), 24);
    EXPECT_EQ(fStream->GetBlockCount(), 3);
    const Records records = ReadAll();
    ASSERT_EQ(records.size(), 3u);
    ExpectValues(records[0], {1, 2, 0.01}, "first");
    ExpectValues(records[1], {3, 4, 0.02}, "second");
    ExpectValues(records[2], {5, 0, 0.03}, "third");
    EXPECT_EQ(fStream->GetLength(), 0);
    EXPECT_EQ(fStream->GetBlockCount(), 0);
}

TEST_F(BinaryStreamOverUsb, PackedBlocksAverageTheChannelsAndSumTheTimes)
{
    fSensors.Add(2);
    // Blocks of four points, except that the first point forms a block of its own.
    Setup(4, true);
    EXPECT_EQ(fStream->GetRecordSize(), 6);
    EXPECT_TRUE(fStream->IsFirstPointAlone());
    EXPECT_FALSE(fStream->IsFirstPointTaken());
    std::vector<Bytes> records = {Record({VoltWord(5)}, 1)};
    for (double volts : {1.0, 2.0, 3.0, 4.0})
        records.push_back(Record({VoltWord(volts)}, 100));
    // Half of the next block: not counted, not decoded.
    records.push_back(Record({VoltWord(5)}, 100));
    records.push_back(Record({VoltWord(5)}, 100));
    Arrive(records);
    // Seven records are 42 bytes: 6 for the lone point, 24 for a full block and 12 left over.
    EXPECT_EQ(fStream->GetBlockCount(), 2);
    Values values;
    // The result is the number of values in the record, here one voltage and the time.
    EXPECT_EQ(fStream->ProcessNextRecord(&values), 2);
    ExpectValues(values, {5, 0.0001}, "the lone first point");
    EXPECT_TRUE(fStream->IsFirstPointTaken());
    EXPECT_EQ(fStream->BytesInNextBlock(), 24);
    EXPECT_EQ(fStream->ProcessNextRecord(&values), 2);
    // (1 + 2 + 3 + 4) / 4 is 2.5 V, while the times add up: 4 * 100 ticks are 0.04 s.
    ExpectValues(values, {2.5, 0.04}, "four points");
    EXPECT_EQ(fStream->GetBlockCount(), 0);
    // With no whole block left the result is 0 and the output is emptied, so old values cannot be
    // mistaken for new ones.
    EXPECT_EQ(fStream->ProcessNextRecord(&values), 0);
    EXPECT_TRUE(values.empty());
    EXPECT_EQ(fStream->GetLength(), 12) << "the partial block stays";
    // Two more records bring the 12 bytes left over to the 24 of a full block.
    Arrive({Record({VoltWord(5)}, 100), Record({VoltWord(5)}, 100)});
    const Records rest = ReadAll();
    ASSERT_EQ(rest.size(), 1u);
    ExpectValues(rest[0], {5, 0.04}, "completed block");
}

TEST_F(BinaryStreamOverUsb, BlockCountsFollowPackingAndTheLoneFirstPoint)
{
    struct Case
    {
        const char* name;
        bool firstAlone;
        int32_t records;
        int32_t blocks;
        int32_t pointsInFirst;
        int32_t blocksAfterFirst;
    };
    // With records of 8 bytes a full block is 32. Five records make two blocks if the first point
    // stands alone (8 + 32), but only one otherwise (32, with 8 left over).
    const Case cases[] = {
        {"first alone, 8 + 32 bytes", true, 5, 2, 1, 1},
        {"first alone, only the first", true, 1, 1, 1, 0},
        {"first alone, 8 + 24 bytes", true, 4, 1, 1, 0},
        {"not alone, 40 bytes", false, 5, 1, 4, 0},
        {"not alone, 24 bytes", false, 3, 0, 0, 0},
    };
    fSensors.Add(2);
    fSensors.Add(2);
    for (const Case& c : cases)
    {
        // Every case starts from an empty stream: the bytes the case before left behind do not
        // count in the next one.
        Setup(4, c.firstAlone);
        ASSERT_EQ(fStream->GetRecordSize(), 8) << c.name;
        std::vector<Bytes> records;
        for (int32_t i = 0; i < c.records; ++i)
            records.push_back(Record({VoltWord(1), VoltWord(2)}, 100));
        Arrive(records);
        EXPECT_EQ(fStream->GetBlockCount(), c.blocks) << c.name;
        // A pointsInFirst of 0 marks the case without a whole block; the next block still calls
        // for four points there.
        EXPECT_EQ(fStream->PointsInNextBlock(), c.pointsInFirst == 0 ? 4 : c.pointsInFirst) << c.name;
        Values values;
        const int32_t count = fStream->ProcessNextRecord(&values);
        if (c.blocks == 0)
        {
            EXPECT_EQ(count, 0) << c.name;
            EXPECT_EQ(fStream->GetLength(), c.records * 8) << c.name << ": nothing consumed";
            continue;
        }
        // The summed time shows how many points went in: 0.01 for a lone point, 0.04 for four.
        ExpectValues(values, {1, 2, 0.01 * c.pointsInFirst}, c.name);
        EXPECT_EQ(fStream->GetLength(), (c.records - c.pointsInFirst) * 8) << c.name;
        // Once the lone point is taken, only full blocks count: 32 bytes left give 1, 24 bytes
        // give 0.
        EXPECT_EQ(fStream->CountBlocks(), c.blocksAfterFirst) << c.name;
        EXPECT_EQ(fStream->GetBlockCount(), c.blocksAfterFirst) << c.name;
    }
}

TEST_F(BinaryStreamOverUsb, TimeFirstMovesTheTimeToTheFront)
{
    fSensors.Add(2);
    fSensors.Add(3);
    fStream->SetTimeFirst(true);
    Setup();
    // The bytes still arrive with the time last; only the order of the decoded values changes. 250
    // ticks are 0.025 s, and 0xFFF0 is 10 V on the type 3 channel.
    Arrive({Record({VoltWord(1), 0xFFF0}, 250)});
    const Records records = ReadAll();
    ASSERT_EQ(records.size(), 1u);
    ExpectValues(records[0], {0.025, 1, 10}, "[t, a, b]");
}

TEST_F(BinaryStreamOverUsb, AnUndersampledMotionChannelGivesGapsOutsideItsWindow)
{
    fSensors.Add(6);
    fSensors.Add(2);
    Setup();
    const std::vector<int32_t> before = TypesOf(*fStream);
    // Kept to compare by address, which shows that the other channel's converter is left in place
    // and not rebuilt.
    const GMBLInputStreamBinaryConverter* voltage = fStream->GetConverter(1);
    fStream->SetUndersampleForChannel(7, 3);
    EXPECT_EQ(TypesOf(*fStream), before) << "no converter of that type: nothing changes";
    EXPECT_EQ(fStream->GetConverter(1), voltage);
    EXPECT_EQ(dynamic_cast<const GMBLInputStreamBinaryConverterUndersample*>(fStream->GetConverter(0)), nullptr);
    fStream->SetUndersampleForChannel(6, 3);
    // The wrapper reports the type of the converter inside it, so the type list looks the same as
    // before and only the cast can tell them apart.
    EXPECT_NE(dynamic_cast<const GMBLInputStreamBinaryConverterUndersample*>(fStream->GetConverter(0)), nullptr);
    EXPECT_EQ(fStream->GetConverter(1), voltage);
    EXPECT_EQ(TypesOf(*fStream), before);
    EXPECT_EQ(fStream->GetRecordSize(), 8);
    // The readings outside the window still use up their records, and voltage and time are decoded
    // as usual next to the gap.
    Arrive({Record({19, VoltWord(1)}, 10), Record({20, VoltWord(1)}, 10), Record({60001, VoltWord(1)}, 10)});
    const Records records = ReadAll();
    ASSERT_EQ(records.size(), 3u);
    const double nan = std::nan("");
    ExpectValues(records[0], {nan, 1, 0.001}, "19");
    ExpectValues(records[1], {20, 1, 0.001}, "20");
    ExpectValues(records[2], {nan, 1, 0.001}, "60001");
}

TEST_F(BinaryStreamOverUsb, APhotogateChannelSwitchesBetweenTicksAndSeconds)
{
    fSensors.Add(7);
    Setup();
    ASSERT_EQ(fStream->GetRecordSize(), 8);
    // A count of 25 and a time of 10 ticks, both four bytes wide and high byte first.
    const Bytes record = {0, 0, 0, 25, 0, 0, 0, 10};
    Arrive({record});
    Values values;
    fStream->ProcessNextRecord(&values);
    ExpectValues(values, {25, 0.001}, "ticks");
    // The switch works in the middle of a collection: the next record decoded gives seconds,
    // without another setup.
    fStream->SetConverterMode(0, true);
    fStream->SetConverterMode(5, true);   // past the end: nothing
    Arrive({record});
    fStream->ProcessNextRecord(&values);
    ExpectValues(values, {0.00001, 0.001}, "seconds");
}

TEST_F(BinaryStreamOverUsb, OneColumnIsAveragedPerBlockWithoutConsumingIt)
{
    fSensors.Add(2);
    fSensors.Add(2);
    // The lone first point, one block of two, half a block.
    struct Case
    {
        size_t index;
        Values values;
    };
    // Column 0 gives 1 for the lone point and (2 + 3) / 2 = 2.5 for the block. The time column is
    // averaged as well: (100 + 300) / 2 ticks are 0.02 s, where ProcessNextRecord would add them
    // up to 0.04. Index 3 is past the time field and gives nothing.
    const Case cases[] = {{0, {1, 2.5}}, {1, {4, 4.5}}, {2, {0.01, 0.02}}, {3, {}}};
    for (const Case& c : cases)
    {
        Setup(2, true);
        Arrive({Record({VoltWord(1), VoltWord(4)}, 100), Record({VoltWord(2), VoltWord(4)}, 100),
                Record({VoltWord(3), VoltWord(5)}, 300), Record({VoltWord(9 / 5.0), VoltWord(5)}, 100)});
        ASSERT_EQ(fStream->GetBlockCount(), 2);
        // The 42 must be gone afterwards, also for the index past the end: the call replaces the
        // list rather than adding to it.
        Values values = {42};
        fStream->ReadOneBinaryColumn(c.index, &values);
        ExpectValues(values, c.values, "column");
        // Reading a column marks the first point as taken although its bytes stay, which is why
        // each case sets the stream up afresh.
        EXPECT_TRUE(fStream->IsFirstPointTaken());
        EXPECT_EQ(fStream->GetLength(), 32) << "nothing consumed";
    }
}

TEST(InterfaceBoxBinaryStream, TheSensorListDecidesTheFields)
{
    Sensors sensors;
    sensors.Add(2);
    GMBLSensor* output = sensors.Add(3);
    output->sensorRecord.ChannelType = 2;
    sensors.Add(8);    // no converter
    sensors.Add(11);
    GMBLTessoraRTBinaryInputStream stream;
    // Has to be in place before the setup, which is when the sensor without a converter is
    // reported.
    TraceCapture traces;
    stream.SetupForSensors(sensors.list);
    EXPECT_EQ(TypesOf(stream), (std::vector<int32_t>{2, 11, 1})) << "the output and the type 8 sensor have no field";
    EXPECT_NE(traces.Text().find(L"operation type 8"), cppstring::npos) << traces.Text();
    EXPECT_EQ(stream.GetRecordSize(), 2 + 4 + 4);
    EXPECT_EQ(stream.DataSize(0), 2);
    EXPECT_EQ(stream.DataSize(1), 4);
    EXPECT_EQ(stream.DataSize(2), 4);
    // An index past the last field gives a size of 0 and no converter instead of failing.
    EXPECT_EQ(stream.DataSize(3), 0);
    EXPECT_EQ(stream.GetConverter(3), nullptr);
    EXPECT_FALSE(stream.HasExtraByte()) << "no source";

    // The subset: a leading voltage, then only types with probe flag 0.
    Sensors subset;
    for (int32_t type : {4, 6, 7, 3, 5, 10})
        subset.Add(type);
    stream.SetupForSensorSubset(subset.list, true);
    // The leading 2 comes from the flag and not from a sensor in the list; the sensors of types 4,
    // 7 and 5 are left out.
    EXPECT_EQ(TypesOf(stream), (std::vector<int32_t>{2, 6, 3, 10, 1}));
    EXPECT_EQ(stream.GetRecordSize(), 2 + 2 + 2 + 4 + 4);
    stream.SetupForSensorSubset(subset.list, false);
    // A new setup replaces the old fields, so nothing of the list before is left.
    EXPECT_EQ(TypesOf(stream), (std::vector<int32_t>{6, 3, 10, 1}));
    // Adding a single sensor skips the subset's choice, so type 4 gets a field now, and it lands
    // behind the time field.
    stream.AddProbeConverterForSensor(subset.list[0]);
    EXPECT_EQ(TypesOf(stream), (std::vector<int32_t>{6, 3, 10, 1, 4}));
    EXPECT_EQ(stream.GetRecordSize(), 2 + 2 + 4 + 4 + 2);
}

TEST(InterfaceBoxBinaryStream, PackingSettings)
{
    struct Case
    {
        int32_t points;
        bool firstAlone;
        int32_t packing;
        bool alone;
    };
    // Packing below 1 is raised to 1, and a lone first point is kept only for blocks of more than
    // one point: {1, true} ends up as not alone.
    const Case cases[] = {{0, true, 1, false}, {1, true, 1, false}, {3, true, 3, true}, {3, false, 3, false},
                          {-2, true, 1, false}};
    for (const Case& c : cases)
    {
        GMBLTessoraRTBinaryInputStream stream;
        stream.SetPacking(c.points, c.firstAlone);
        EXPECT_EQ(stream.GetPacking(), c.packing) << c.points;
        EXPECT_EQ(stream.IsFirstPointAlone(), c.alone) << c.points;
        stream.PrepareForCollect();
        // Without a lone first point, it counts as taken from the start, so the first block
        // already has the full packing.
        EXPECT_EQ(stream.IsFirstPointTaken(), !c.alone) << c.points;
        EXPECT_EQ(stream.PointsInNextBlock(), c.alone ? 1 : c.packing) << c.points;
    }
    GMBLTessoraRTBinaryInputStream fresh;
    EXPECT_EQ(fresh.GetPacking(), 1);
    EXPECT_FALSE(fresh.IsTimeFirst());
    EXPECT_EQ(fresh.GetConverterCount(), 0u);
    EXPECT_EQ(fresh.GetRecordSize(), 0);
    // The record size is 0 before any setup, and the count has to come out as 0 all the same.
    EXPECT_EQ(fresh.CountBlocks(), 0);
}

// Over a device that is not the box's USB device each record carries one
// more byte, which is passed over.
class BinaryStreamOverOtherDevice : public ::testing::Test
{
protected:
    BinaryStreamOverOtherDevice()
    {
        GSourceServer* server = fBrain.Get()->GetSourceServer();
        fSource = new ScriptedSource(kStdTypeSourceMBLTessora, server);
        // The source is handed to the server; the plain pointer kept here is for the tests' use,
        // and the destructor clears the source through the server.
        server->AddSource(fSource);
        fDevice = new ScriptedDevice();
        // A serial device is enough to make the stream expect the additional byte.
        fDevice->SetStdType(kStdTypeDeviceIOSerial);
        fSource->AttachDevice(fDevice);
    }
    ~BinaryStreamOverOtherDevice() override
    {
        fBrain.Get()->GetSourceServer()->DeleteAllSources();
        // Messages still waiting are dropped once the sources are gone, so none is left over for
        // the next test.
        DeleteAllPendingMessages();
    }

    ScopedAppBrain fBrain;
    ScriptedSource* fSource = nullptr;
    ScriptedDevice* fDevice = nullptr;
};

TEST_F(BinaryStreamOverOtherDevice, TheNinthByteOfEachRecordIsPassedOver)
{
    Sensors sensors;
    sensors.Add(2);
    sensors.Add(2);
    GMBLTessoraRTBinaryInputStream stream(fSource);
    stream.SetupForSensors(sensors.list);
    stream.PrepareForCollect();
    EXPECT_TRUE(stream.HasExtraByte());
    EXPECT_EQ(stream.GetRecordSize(), 9);
    Bytes bytes;
    // Round i carries i and 5 - i volts and 100 * i ticks. If the 0xFF were not passed over, the
    // record behind it would be read one byte off.
    for (int i = 1; i <= 3; ++i)
        bytes = Joined({bytes, Record({VoltWord(i), VoltWord(5 - i)}, 100 * i), {0xFF}});
    // The last record's extra byte is still on its way.
    fDevice->QueueRead(std::string(bytes.begin(), bytes.end() - 1));
    EXPECT_GE(stream.AppendAvailableBytes(), 0);
    // 26 bytes are two records of 9 and 8 bytes of the third. Its fields are all there, but it
    // does not count until its last byte has come.
    EXPECT_EQ(stream.GetBlockCount(), 2);
    Records records;
    ASSERT_EQ(stream.ReadAllRecords(&records), 2);
    ExpectValues(records[0], {1, 4, 0.01}, "first");
    ExpectValues(records[1], {2, 3, 0.02}, "second");
    EXPECT_EQ(stream.GetLength(), 8);
    fDevice->QueueRead(std::string(1, char(0xFF)));
    EXPECT_GE(stream.AppendAvailableBytes(), 0);
    ASSERT_EQ(stream.ReadAllRecords(&records), 1);
    // The third record is at index 0: each call to ReadAllRecords starts the list anew.
    ExpectValues(records[0], {3, 2, 0.03}, "third");
    EXPECT_EQ(stream.GetLength(), 0);

    // The stored-data stream shares the layout.
    GMBLTessoraNRTBinaryInputStream stored(fSource);
    stored.SetupForSensors(sensors.list);
    EXPECT_EQ(stored.GetRecordSize(), 9);
    // Without a device: no extra byte.
    fSource->DisconnectDevice();
    stream.Reset();
    EXPECT_FALSE(stream.HasExtraByte());
    // The converters are unchanged, 2 + 2 + 4 bytes, so the ninth byte was never part of a field.
    EXPECT_EQ(stream.GetRecordSize(), 8);
}
