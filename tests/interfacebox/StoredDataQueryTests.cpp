// The interface box's stored-data queries: a run fetched column by column
// with "g\r", replies arriving through the box's source (its USB device on
// the simulated bulk-pipe driver, or another device), in binary and text.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include "core/collection/GMBLBrain.h"
#include "core/interfacebox/GMBLTessoraNRTBinaryInputStream.h"
#include "core/interfacebox/GMBLTessoraNRTMultiQuery.h"
#include "core/interfacebox/GMBLTessoraNRTQuery.h"
#include "core/interfacebox/GMBLTessoraTextInputStream.h"
#include "core/objects/GMessages.h"
#include "tests/interfacebox/BoxSourceSupport.h"
#include "tests/interfacebox/InterfaceBoxTestSupport.h"
#include "tests/support/ScriptedDeviceSupport.h"

namespace
{
using Bytes = std::vector<uint8_t>;
using Values = std::vector<double>;
using Columns = std::vector<Values>;

// The word of a 0 to 5 V reading: 12 bits in the top of the word.
uint16_t VoltWord(double volts) { return uint16_t(uint16_t(std::lround(volts * 4095.0 / 5.0)) << 4); }

// Each value becomes one word, high byte first. For 1 V the count is 819, or 0x333, the word is
// 0x3330 and the bytes are 0x33 and 0x30. A column of n values is therefore 2n bytes, the figure
// the record sizes below rest on.
Bytes VoltColumn(const Values& volts)
{
    Bytes bytes;
    for (double v : volts)
    {
        const uint16_t word = VoltWord(v);
        bytes.push_back(uint8_t(word >> 8));
        bytes.push_back(uint8_t(word & 0xFF));
    }
    return bytes;
}

// Four-byte time fields in 0.1 ms ticks.
Bytes TimeColumn(const std::vector<uint32_t>& ticks)
{
    Bytes bytes;
    // The most significant byte goes out first, so 12345 ticks (0x3039) become 00 00 30 39.
    for (uint32_t t : ticks)
        for (int shift = 24; shift >= 0; shift -= 8)
            bytes.push_back(uint8_t(t >> shift));
    return bytes;
}

// The sizes are asserted first because the loop indexes both lists by the expected length. A
// failed ASSERT leaves this helper but not the calling test, so callers that index a list
// themselves check its size on their own.
void ExpectValues(const Values& actual, const Values& expected, const std::string& name)
{
    ASSERT_EQ(actual.size(), expected.size()) << name;
    for (size_t i = 0; i < expected.size(); ++i)
        EXPECT_NEAR(actual[i], expected[i], 1e-9) << name << " [" << i << "]";
}

// Compares whole commands, so other commands in the list do not disturb the count.
size_t CountNextColumnCommands(const std::vector<std::string>& commands)
{
    return size_t(std::count(commands.begin(), commands.end(), std::string("g\r")));
}

// The sensor is released from its unique_ptr and handed to the coordinator as a raw pointer, so no
// test object owns it afterwards. The fixtures clear the list with DeleteAllSensors. The source ID
// is set before insertion, so the sensor is already tied to the box's source when a query looks
// for its fields.
void AddCoordinatorSensor(uint32_t sourceID, int32_t probeType, int32_t channel)
{
    GMBLSensor* sensor = MakeBoxSensor(probeType, channel).release();
    sensor->sourceID = sourceID;
    GetMBLBrain(true)->InsertSensor(sensor);
}

// The box's source with its USB device on the simulated driver; the
// coordinator holds one 0 to 5 V sensor on channel 1, so a binary run has a
// voltage column, then a time column.
class StoredDataOverUsb : public BoxSourceTest
{
protected:
    // The sensor has to exist before a test builds its query, because the query's stream has its
    // converters as soon as it is constructed. A sensor added later does not belong to a query
    // that already exists.
    StoredDataOverUsb() { AddCoordinatorSensor(fSource->GetID(), 2, 1); }
    ~StoredDataOverUsb() override { GetMBLBrain(true)->DeleteAllSensors(); }

    // The device as the handler sets it for stored binary replies: whole
    // packets, no text filter, no sub-packets.
    void BinaryReplies()
    {
        GDeviceIO* device = fSource->GetDevice();
        ASSERT_NE(device, nullptr);
        bool off = false;
        // Both messages take the address of the same false flag, and an answer of 0 means the
        // device accepted it.
        EXPECT_EQ(device->Message(kMsgDeviceSetTextMode, &off), 0);
        EXPECT_EQ(device->Message(kMsgDeviceSetSubPacketMode, &off), 0);
        device->ClearIO();
    }
    // The box sends the bytes in transfers of at most 64.
    void Send(const Bytes& bytes)
    {
        // A column of 130 bytes leaves as 64, 64 and 2. The min keeps the last part from running
        // past the end. Replies are settled once, after the whole text has been handed over, so a
        // test's next DataReady finds all of it.
        for (size_t at = 0; at < bytes.size(); at += 64)
        {
            const Bytes part(bytes.begin() + long(at), bytes.begin() + long(std::min(bytes.size(), at + 64)));
            ASSERT_TRUE(fDriver.SendTransfer(kNode, part));
        }
        SettleReplies();
    }
    void Send(const std::string& text) { Send(Bytes(text.begin(), text.end())); }
};
}

TEST_F(StoredDataOverUsb, AVoltageColumnIsDecodedOnlyOnceItsSixthByteArrives)
{
    BinaryReplies();
    GMBLTessoraNRTMultiQuery query(fSource, true);
    // The constructor's second argument picks the reply format. With true the query's stream is
    // the binary one, which the cast confirms by not giving null; with false the tests below send
    // brace records.
    auto* stream = dynamic_cast<GMBLTessoraNRTBinaryInputStream*>(query.GetStream());
    ASSERT_NE(stream, nullptr);
    ASSERT_EQ(stream->GetConverterCount(), 2u) << "the sensor's field, then time";
    Columns columns;
    // Takes away whatever building the query may have sent, so that the next call shows the
    // commands of SetupColumns alone.
    TakeCommands();
    ASSERT_TRUE(query.SetupColumns(false, 1, 3, &columns));
    EXPECT_EQ(TakeCommands(), std::vector<std::string>{"g\r"});
    EXPECT_FALSE(stream->HasExtraByte());
    // Three points of two bytes, with no extra byte because the replies come over the box's own
    // USB device.
    EXPECT_EQ(stream->GetRecordSize(), 6);

    const Bytes column = VoltColumn({1, 2.5, 5});
    // Five of the six bytes hold two whole words, yet nothing may be stored: a binary column is
    // taken as one block. DataReady is what moves the bytes into the stream, which is why the
    // stream's length is 5 after it.
    Send(Bytes(column.begin(), column.end() - 1));
    EXPECT_FALSE(query.DataReady());
    EXPECT_FALSE(query.HasReceivedAnyColumn());
    EXPECT_EQ(stream->GetLength(), 5) << "the partial reply stays";
    Send(Bytes(column.end() - 1, column.end()));
    EXPECT_TRUE(query.DataReady());
    ASSERT_EQ(columns.size(), 1u);
    // The expectation is computed from the word, not from the volts sent, because the 12 bits
    // round. 2.5 V is 2047.5 counts, sent as 2048, and comes back as about 2.5006. The division by
    // 16 undoes the shift in whole numbers; 5 V is count 4095 and comes back exactly.
    ExpectValues(columns[0], {VoltWord(1) / 16 * 5.0 / 4095, VoltWord(2.5) / 16 * 5.0 / 4095, 5}, "volts");
    EXPECT_EQ(stream->GetLength(), 0);
    EXPECT_TRUE(TakeCommands().empty()) << "no column after the last";
}

TEST_F(StoredDataOverUsb, SetupCutsTheListAndBothColumnsHoldTheirPoints)
{
    BinaryReplies();
    GMBLTessoraNRTMultiQuery query(fSource, true);
    // Four old columns for a run of two: setup has to shorten the list, and the old values must
    // not show up in the result.
    Columns columns = {{9, 9}, {9}, {9}, {9}};
    TakeCommands();
    ASSERT_TRUE(query.SetupColumns(false, 2, 5, &columns));
    EXPECT_EQ(columns.size(), 2u);
    EXPECT_EQ(CountNextColumnCommands(TakeCommands()), 1u);

    Send(VoltColumn({0, 1, 2, 3, 4}));
    // DataReady answers for the whole run, so it is false here although it has just stored column
    // 0. The same call also sends the request for column 1, so a caller that stops polling stops
    // the fetch.
    EXPECT_FALSE(query.DataReady());
    EXPECT_EQ(query.GetColumnsDone(), 1);
    EXPECT_EQ(CountNextColumnCommands(TakeCommands()), 1u) << "the second column is asked for";
    // The time column: ticks / 10000, each field on its own (not averaged).
    Send(TimeColumn({0, 250, 500, 12345, 2000000000u}));
    EXPECT_TRUE(query.DataReady());
    ExpectValues(columns[0], {0, VoltWord(1) / 16 * 5.0 / 4095, VoltWord(2) / 16 * 5.0 / 4095,
                              VoltWord(3) / 16 * 5.0 / 4095, VoltWord(4) / 16 * 5.0 / 4095},
                 "volts");
    // At 10000 ticks a second, 250 ticks are 0.025 s and 2000000000 ticks are 200000 s. The large
    // last field would spoil its neighbours if the fields were averaged.
    ExpectValues(columns[1], {0, 0.025, 0.05, 1.2345, 200000}, "seconds");

    // A new run restarts at column 0 on the same query.
    ASSERT_TRUE(query.SetupColumns(false, 1, 2, &columns));
    // Setup resets the progress, so one query object can serve run after run, even with another
    // number of columns and points.
    EXPECT_EQ(query.GetColumnsDone(), 0);
    EXPECT_EQ(columns.size(), 1u);
    Send(VoltColumn({5, 5}));
    EXPECT_TRUE(query.DataReady());
    ExpectValues(columns[0], {5, 5}, "second run");
}

// With the first argument true, the first reply belongs to the last position in the box's order
// but the list is filled from position 1 upwards, and position 0 comes at the end. For three
// columns the replies land in 1, 2 and 0.
TEST_F(StoredDataOverUsb, LastColumnFirstFillsPositionsOneTwoThenZero)
{
    GMBLTessoraNRTMultiQuery query(fSource, false);
    Columns columns;
    ASSERT_TRUE(query.SetupColumns(true, 3, 2, &columns));
    EXPECT_FALSE(query.HasReceivedAnyColumn());
    const std::string replies[] = {"{1,2}\r\n", "{3,4}\r\n", "{5,6}\r\n"};
    // The list already has its full size from setup, so columns still to come are present but
    // empty.
    const Columns expected[] = {{{}, {1, 2}, {}}, {{}, {1, 2}, {3, 4}}, {{5, 6}, {1, 2}, {3, 4}}};
    // The order inside the loop matters. The single command counted at the top of a round was sent
    // by SetupColumns for round 0, and by the previous round's DataReady for rounds 1 and 2. After
    // the third reply there is no further request.
    for (int k = 0; k < 3; ++k)
    {
        EXPECT_EQ(CountNextColumnCommands(TakeCommands()), 1u) << k;
        Send(replies[k]);
        EXPECT_EQ(query.DataReady(), k == 2) << k;
        EXPECT_EQ(columns, expected[k]) << k;
        EXPECT_TRUE(query.HasReceivedAnyColumn());
    }
    EXPECT_TRUE(TakeCommands().empty());
}

// A text record shows its own end by its closing brace, so a reply with too few values is taken at
// once, without waiting for silence. The column still gets its full five points, the missing one
// as NaN, so columns of a run stay equal in length.
TEST_F(StoredDataOverUsb, ATextReplyShortOfAValueIsKeptWithItsMissingPointEmpty)
{
    GMBLTessoraNRTMultiQuery query(fSource, false);
    Columns columns;
    ASSERT_TRUE(query.SetupColumns(false, 2, 5, &columns));
    EXPECT_EQ(CountNextColumnCommands(TakeCommands()), 1u);
    Send(std::string("{1,2,3,4}\r\n"));
    EXPECT_FALSE(query.DataReady());
    EXPECT_EQ(query.GetColumnsDone(), 1);
    EXPECT_EQ(query.GetStream()->GetLength(), 0) << "the reply was consumed";
    ASSERT_EQ(columns[0].size(), 5u);
    // Only the first four points go through ExpectValues: NaN is not near any number, itself
    // included, so the fifth is checked with isnan.
    ExpectValues(Values(columns[0].begin(), columns[0].begin() + 4), {1, 2, 3, 4}, "column 0");
    EXPECT_TRUE(std::isnan(columns[0][4]));
    // Four values came for column 0. The -1 marks a column whose reply has not been taken yet, as
    // opposed to 0 for one taken with nothing in it.
    EXPECT_EQ(query.GetPointsReceived(), (std::vector<int32_t>{4, -1}));
    EXPECT_EQ(CountNextColumnCommands(TakeCommands()), 1u) << "the next column";
}

// Once the box is known to hold its run, a column it sends short, or not at
// all, is taken as it came after kColumnGapMs of silence; a column asked for
// after the run's completion time is asked for once.
TEST_F(StoredDataOverUsb, AColumnCutShortOrLeftOutIsTakenAfterItsSilence)
{
    BinaryReplies();
    GMBLTessoraNRTMultiQuery query(fSource, true);
    // Added after the first query was built, so only twoSensors has both voltage fields. Its
    // columns 0 and 1 are then both voltages and the time column is not asked for.
    AddCoordinatorSensor(fSource->GetID(), 2, 2);
    GMBLTessoraNRTMultiQuery twoSensors(fSource, true);
    Columns columns;
    TakeCommands();
    // The test clock counts microseconds while the completion time is given in milliseconds, hence
    // the division here and the factor 1000 in the steps below.
    const int64_t now = fNow->load() / 1000;
    ASSERT_TRUE(twoSensors.SetupColumns(false, 2, 4, &columns, now + 1000));
    EXPECT_TRUE(TakeCommands().empty()) << "not before the run is complete";
    *fNow += 999 * 1000;
    // One millisecond before completion, polling must still send nothing.
    EXPECT_FALSE(twoSensors.DataReady());
    EXPECT_TRUE(TakeCommands().empty());
    *fNow += 1000;
    // The completion time itself counts as complete. The request goes out from this DataReady
    // call, not from a timer, so the query has to be polled for the fetch to begin.
    EXPECT_FALSE(twoSensors.DataReady());
    EXPECT_EQ(CountNextColumnCommands(TakeCommands()), 1u);
    // Column 0: three points of four, then nothing.
    Send(VoltColumn({1, 2, 3}));
    // This poll takes in the six bytes, and the silence that follows is measured from the last
    // arrival. One millisecond short of kColumnGapMs the column is still open; at the full gap it
    // is closed.
    EXPECT_FALSE(twoSensors.DataReady());
    *fNow += (GMBLTessoraNRTMultiQuery::kColumnGapMs - 1) * 1000;
    EXPECT_FALSE(twoSensors.DataReady());
    EXPECT_EQ(twoSensors.GetColumnsDone(), 0);
    *fNow += 1000;
    EXPECT_FALSE(twoSensors.DataReady());
    // Closing the short column counts it as done and, in the same call, asks for the next one. The
    // run as a whole is still not ready.
    EXPECT_EQ(twoSensors.GetColumnsDone(), 1);
    ASSERT_EQ(columns[0].size(), 4u);
    ExpectValues(Values(columns[0].begin(), columns[0].begin() + 3),
                 {VoltWord(1) / 16 * 5.0 / 4095, VoltWord(2) / 16 * 5.0 / 4095, VoltWord(3) / 16 * 5.0 / 4095}, "kept");
    EXPECT_TRUE(std::isnan(columns[0][3]));
    EXPECT_EQ(CountNextColumnCommands(TakeCommands()), 1u);
    // Column 1: nothing at all, and no repeat of the request.
    *fNow += (GMBLTessoraNRTMultiQuery::kColumnGapMs - 1) * 1000;
    EXPECT_FALSE(twoSensors.DataReady());
    // A silent box is not asked again. A repeated "g\r" would ask for the column after, and shift
    // each later reply by one place.
    EXPECT_TRUE(TakeCommands().empty());
    *fNow += 1000;
    EXPECT_TRUE(twoSensors.DataReady());
    ASSERT_EQ(columns[1].size(), 4u);
    for (double value : columns[1])
        EXPECT_TRUE(std::isnan(value));
    // Three points came for the first column and none for the second. Both are finished, so an
    // empty column reads 0 here and not -1.
    EXPECT_EQ(twoSensors.GetPointsReceived(), (std::vector<int32_t>{3, 0}));
}

TEST_F(StoredDataOverUsb, TheQueryLeavesValuesAloneUntilAReplyIsReady)
{
    GMBLTessoraTextInputStream stream(fSource);
    GMBLTessoraNRTQuery query(&stream);
    // The 3 is the number of values GetData will expect in a reply. It does not travel in the
    // command, which is a bare "g\r".
    query.RequestColumn(4, 3);
    EXPECT_EQ(TakeCommands().back(), "g\r");
    Values values = {7};
    EXPECT_FALSE(query.IsColumnReady());
    EXPECT_FALSE(query.GetData(&values));
    EXPECT_EQ(values, Values{7});
    Send(std::string("{1,2,3}\r\n{4,5}\r\n"));
    EXPECT_TRUE(query.GetData(&values));
    EXPECT_EQ(values, (Values{1, 2, 3}));
    // GetData returns false in two situations that differ in the list. With no reply ready the
    // list keeps its old values, as the 7 above did; with a reply of the wrong length the list
    // holds what came. A caller has to look at IsColumnReady or at the list's size to tell them
    // apart.
    EXPECT_FALSE(query.GetData(&values)) << "two values, three expected";
    EXPECT_EQ(values, (Values{4, 5}));
}

// Once a run is complete the query must not read further, because what arrives next may belong to
// another reader of the same source. The record {9} stays in the source, and both DataReady and
// WaitForData answer from the finished state.
TEST_F(StoredDataOverUsb, DataReadyAfterCompletionLeavesTheStreamAlone)
{
    GMBLTessoraNRTMultiQuery query(fSource, false);
    Columns columns;
    ASSERT_TRUE(query.SetupColumns(false, 1, 1, &columns));
    Send(std::string("{8}\r\n"));
    ASSERT_TRUE(query.DataReady());
    Send(std::string("{9}\r\n"));
    const int32_t waiting = fSource->MBLBytesAvailable();
    EXPECT_GT(waiting, 0);
    EXPECT_TRUE(query.DataReady());
    EXPECT_TRUE(query.WaitForData(1));
    EXPECT_EQ(fSource->MBLBytesAvailable(), waiting) << "nothing read";
    EXPECT_EQ(query.GetStream()->GetLength(), 0);
    EXPECT_EQ(columns, Columns{{8}});
}

// The limit is in seconds and the clock in microseconds, so 0.5 is 500000. Nothing in the test
// moves the clock during the call, so the wait itself has to. The upper bound allows 100 ms of
// overshoot. Running into the limit does not cancel the column: the reply that comes later still
// completes it.
TEST_F(StoredDataOverUsb, WaitForDataEndsAtItsLimitOnTheProgramsClock)
{
    GMBLTessoraNRTMultiQuery query(fSource, false);
    Columns columns;
    ASSERT_TRUE(query.SetupColumns(false, 1, 2, &columns));
    const int64_t start = fNow->load();
    EXPECT_FALSE(query.WaitForData(0.5));
    EXPECT_GE(fNow->load() - start, 500000);
    EXPECT_LT(fNow->load() - start, 600000);
    Send(std::string("{1,2}\r\n"));
    EXPECT_TRUE(query.WaitForData(0.5));
}

// A request is refused before any command goes out if one of its columns could not fit in the
// buffer as a whole, since a block that never completes could not be decoded.
TEST_F(StoredDataOverUsb, AColumnTooLargeForTheBufferIsRefused)
{
    struct Case
    {
        bool binary;
        uint32_t count;
        int32_t points;
        bool accepted;
    };
    // 0 to 5 V fields are 2 bytes, time fields 4; the buffer holds 49999.
    const Case cases[] = {
        {true, 1, 24999, true},  {true, 1, 25000, false}, {true, 2, 12499, true},
        {true, 2, 12500, false}, {true, 3, 10, false},    {false, 1, 24999, true},
        {false, 1, 25000, false},
    };
    for (const Case& c : cases)
    {
        const std::string name = std::string(c.binary ? "binary " : "text ") + std::to_string(c.count) + " x " +
                                 std::to_string(c.points);
        GMBLTessoraNRTMultiQuery query(fSource, c.binary);
        Columns columns = {{1}};
        TakeCommands();
        // The capture has to be alive before SetupColumns runs, since a refusal is reported in the
        // trace during that call.
        TraceCapture traces;
        EXPECT_EQ(query.SetupColumns(false, c.count, c.points, &columns), c.accepted) << name;
        if (c.accepted)
        {
            EXPECT_EQ(CountNextColumnCommands(TakeCommands()), 1u) << name;
            continue;
        }
        EXPECT_NE(traces.Text().find(L"Stored column"), cppstring::npos) << name;
        EXPECT_TRUE(TakeCommands().empty()) << name;
        EXPECT_EQ(columns, Columns{{1}}) << name << ": the list is left alone";
        // A refused setup leaves nothing to finish, and an empty run must not pass for a completed
        // one.
        EXPECT_FALSE(query.DataReady()) << name;
    }
}

// Over a device other than the box's USB device each column reply carries
// one more byte.
class StoredDataOverOtherDevice : public ::testing::Test
{
protected:
    // The standard type set on the device is what makes this another device than the box's USB
    // one, and so brings in the extra byte. The source and device are held here as plain pointers;
    // the source server takes the source and the source takes the device.
    StoredDataOverOtherDevice()
    {
        GSourceServer* server = fBrain.Get()->GetSourceServer();
        fSource = new ScriptedSource(kStdTypeSourceMBLTessora, server);
        server->AddSource(fSource);
        fDevice = new ScriptedDevice();
        fDevice->SetStdType(kStdTypeDeviceIOSerial);
        fSource->AttachDevice(fDevice);
        AddCoordinatorSensor(fSource->GetID(), 2, 1);
    }
    // Queries are locals of the test body, so they are gone before this runs, and no stream is
    // left pointing at a source being deleted. The member fBrain is destroyed after this body, so
    // the server can still be reached here.
    ~StoredDataOverOtherDevice() override
    {
        GetMBLBrain(true)->DeleteAllSensors();
        fBrain.Get()->GetSourceServer()->DeleteAllSources();
        DeleteAllPendingMessages();
    }
    void Queue(const Bytes& bytes) { fDevice->QueueRead(std::string(bytes.begin(), bytes.end())); }
    // Counts over everything written since the device was made and removes nothing, unlike
    // TakeCommands. The expected numbers therefore grow from one check to the next. The search
    // resumes two characters on, behind the command just found.
    size_t CommandsSent() const
    {
        const std::string text = fDevice->WrittenText();
        size_t count = 0;
        for (size_t at = text.find("g\r"); at != std::string::npos; at = text.find("g\r", at + 2))
            ++count;
        return count;
    }

    ScopedAppBrain fBrain;
    ScriptedSource* fSource = nullptr;
    ScriptedDevice* fDevice = nullptr;
};

TEST_F(StoredDataOverOtherDevice, TheSeventhByteIsConsumedWithTheColumnAndIgnored)
{
    GMBLTessoraNRTMultiQuery query(fSource, true);
    auto* stream = dynamic_cast<GMBLTessoraNRTBinaryInputStream*>(query.GetStream());
    ASSERT_NE(stream, nullptr);
    Columns columns;
    ASSERT_TRUE(query.SetupColumns(false, 2, 3, &columns));
    EXPECT_TRUE(stream->HasExtraByte());
    // Three points of two bytes plus the extra byte.
    EXPECT_EQ(stream->GetRecordSize(), 7);
    EXPECT_EQ(CommandsSent(), 1u);
    Queue(VoltColumn({1, 2, 3}));
    EXPECT_FALSE(query.DataReady());
    EXPECT_EQ(query.GetColumnsDone(), 0) << "six bytes are not the whole reply";
    // The value 0x55 must show up nowhere: it completes the block but is no part of the third
    // reading.
    Queue({0x55});
    EXPECT_FALSE(query.DataReady());
    EXPECT_EQ(query.GetColumnsDone(), 1);
    EXPECT_EQ(stream->GetLength(), 0) << "the extra byte went with the column";
    EXPECT_EQ(CommandsSent(), 2u);
    // Finishing column 0 moves the stream on to the time field, so the record size becomes 3 * 4 +
    // 1. If it stayed at 7, the time reply would be cut in the wrong place.
    EXPECT_EQ(stream->GetRecordSize(), 13);
    Bytes time = TimeColumn({10, 20, 30});
    time.push_back(0xAA);
    Queue(time);
    EXPECT_TRUE(query.DataReady());
    ASSERT_EQ(columns.size(), 2u);
    ExpectValues(columns[0], {VoltWord(1) / 16 * 5.0 / 4095, VoltWord(2) / 16 * 5.0 / 4095,
                              VoltWord(3) / 16 * 5.0 / 4095},
                 "volts");
    ExpectValues(columns[1], {0.001, 0.002, 0.003}, "seconds");
}

TEST_F(StoredDataOverOtherDevice, AReplyFillingTheWholeBufferIsDecoded)
{
    // 24999 two-byte fields and the extra byte: 49999 bytes, the most the
    // buffer holds beside its zero byte.
    GMBLTessoraNRTMultiQuery query(fSource, true);
    Columns columns;
    ASSERT_TRUE(query.SetupColumns(false, 1, 24999, &columns));
    Values volts(24999);
    // The volts are exact counts, rising from 0 to 4095 and starting again, so converting to words
    // loses nothing and each point can be checked by its index.
    for (size_t i = 0; i < volts.size(); ++i)
        volts[i] = double(i % 4096) * 5.0 / 4095;
    Bytes bytes = VoltColumn(volts);
    bytes.push_back(0);
    Queue(bytes);
    EXPECT_TRUE(query.DataReady());
    ASSERT_EQ(columns[0].size(), 24999u);
    // Index 4095 is the top count, 5 V. Index 4096 wraps to 0, so index 4097 holds count 1.
    EXPECT_NEAR(columns[0][4095], 5.0, 1e-9);
    EXPECT_NEAR(columns[0][4097], 1 * 5.0 / 4095, 1e-9);
    // One point more does not fit: refused before anything is asked.
    EXPECT_FALSE(query.SetupColumns(false, 1, 25000, &columns));
}
