// The interface box's text replies: finding complete brace records,
// reading their numbers in any locale, splitting a text of many records,
// and a text stream reading records from a source as they arrive.
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <string>
#include <vector>

#include "core/interfacebox/GMBLTessoraTextInputStream.h"
#include "core/interfacebox/GTessoraCommon.h"
#include "core/objects/GMessenger.h"
#include "core/objects/GStdTypes.h"
#include "core/sources/GSourceServer.h"
#include "core/app/GApplicationBrain.h"
#include "tests/interfacebox/InterfaceBoxTestSupport.h"
#include "tests/support/AssertionSupport.h"
#include "tests/support/ScriptedDeviceSupport.h"

namespace
{
using Values = std::vector<double>;

// The start is the first "{" and the end the first "}", each looked for on its own. A full block
// needs a "}" behind the first "{". In "ab}{3}" the first "}" is at 2, before the "{" at 3, so the
// full end is 5. Braces are not nested: "{{1}}" ends at its first "}" and counts as one block.
TEST(InterfaceBoxTextRecords, FramingFindsCompleteRecords)
{
    struct Case
    {
        const char* text;
        int start;   // offsets; -1 for none
        int end;
        int fullEnd;
        int32_t blocks;
    };
    const Case cases[] = {
        {"{1,2}", 0, 4, 4, 1},
        {"{1,2", 0, -1, -1, 0},
        {"ab}{3}", 3, 2, 5, 1},
        {"}", -1, 0, -1, 0},
        {"", -1, -1, -1, 0},
        {"{1}\r\n{2}\r\n{3", 0, 2, 2, 2},
        {"{{1}}", 0, 3, 3, 1},
        {"{1}{2}{3}", 0, 2, 2, 3},
    };
    // Turns a pointer into an offset in the text, with -1 for null, so a case can be written in
    // plain numbers.
    const auto at = [](const char* text, const char* p) { return p == nullptr ? -1 : int(p - text); };
    for (const Case& c : cases)
    {
        EXPECT_EQ(at(c.text, FindStartOfBlock(c.text)), c.start) << c.text;
        EXPECT_EQ(at(c.text, FindEndOfBlock(c.text)), c.end) << c.text;
        EXPECT_EQ(at(c.text, FindFullBlockEnd(c.text)), c.fullEnd) << c.text;
        EXPECT_EQ(FullBlockAvailable(c.text), c.fullEnd >= 0) << c.text;
        EXPECT_EQ(CountFullBlocksAvailable(c.text), c.blocks) << c.text;
    }
    // Null is a program error for these functions, for the text and for either result.
    // ParseBlockValues and ParseFullBlock differ: for them null text is an ordinary case.
    const std::pair<const char*, std::function<void()>> calls[] = {
        {"FindStartOfBlock", [] { FindStartOfBlock(nullptr); }},
        {"FindEndOfBlock", [] { FindEndOfBlock(nullptr); }},
        {"FindFullBlockEnd", [] { FindFullBlockEnd(nullptr); }},
        {"FullBlockAvailable", [] { FullBlockAvailable(nullptr); }},
        {"CountFullBlocksAvailable", [] { CountFullBlocksAvailable(nullptr); }},
        {"ParseTextDataBlocks without text", [] {
             Values values;
             int32_t perBlock = 0;
             ParseTextDataBlocks(nullptr, &values, &perBlock);
         }},
        {"ParseTextDataBlocks without values", [] {
             int32_t perBlock = 0;
             ParseTextDataBlocks("{1}", nullptr, &perBlock);
         }},
        {"ParseTextDataBlocks without count", [] {
             Values values;
             ParseTextDataBlocks("{1}", &values, nullptr);
         }},
    };
    for (const auto& call : calls)
        EXPECT_TRUE(EndsInAssertion(call.second)) << call.first;
}

TEST(InterfaceBoxTextRecords, ARecordGivesItsNumbersAndWhereItEnds)
{
    const double inf = std::numeric_limits<double>::infinity();
    struct Case
    {
        const char* text;
        Values values;
        int end;   // offset of the answer; -1 for null
        Values full;
        int fullEnd;
    };
    // ParseBlockValues keeps the numbers it read before it stopped, while ParseFullBlock gives
    // numbers only for a record that is read to its brace. For "{1,x}" the first yields 1 and the
    // second nothing. The answer is the closing brace when the record was read, and the start of
    // the text (offset 0) when it was not, so a caller must compare with the start and not with
    // null. Numbers too large for a double become infinities.
    const Case cases[] = {
        {kTessoraNoValueRecord, {-999.9}, 16, {-999.9}, 16},
        {"{1,2,3}", {1, 2, 3}, 6, {1, 2, 3}, 6},
        {"{ 1 2 3 }", {1, 2, 3}, 8, {1, 2, 3}, 8},
        {"{1, 2, \r\n3 }", {1, 2, 3}, 11, {1, 2, 3}, 11},
        {"{\t-1.5e-3;}", {-0.0015}, 0, {}, 0},
        {"{ ,}", {}, 3, {}, 3},
        {"{}", {}, 0, {}, 0},
        {"{ }", {}, 0, {}, 0},
        {"{1,x}", {1}, 0, {}, 0},
        {"{1,2", {1, 2}, 0, {}, 0},
        {"xx{5}", {}, 0, {}, 0},
        {"{1e400, -1e400,2}", {inf, -inf, 2}, 16, {inf, -inf, 2}, 16},
    };
    for (const Case& c : cases)
    {
        // The 42 shows that old values are cleared, even when the record gives none.
        Values values = {42};
        const char* end = ParseBlockValues(c.text, &values);
        EXPECT_EQ(values, c.values) << c.text;
        EXPECT_EQ(end == nullptr ? -1 : int(end - c.text), c.end) << c.text;
        Values full = {42};
        const char* fullEnd = ParseFullBlock(c.text, &full);
        EXPECT_EQ(full, c.full) << c.text;
        EXPECT_EQ(fullEnd == nullptr ? -1 : int(fullEnd - c.text), c.fullEnd) << c.text;
    }
    Values values = {1};
    EXPECT_EQ(ParseBlockValues(nullptr, &values), nullptr);
    EXPECT_TRUE(values.empty());
    EXPECT_EQ(ParseFullBlock(nullptr, &values), nullptr);
    // "nan" is read as such.
    ParseBlockValues("{nan, 1}", &values);
    ASSERT_EQ(values.size(), 2u);
    // Tested with isnan because NaN does not equal itself, so comparing whole lists would fail.
    EXPECT_TRUE(std::isnan(values[0]));
}

TEST(InterfaceBoxTextRecords, ACommaLocaleReadsTheSameNumbersAndLeavesTheTextAlone)
{
    ScopedCommaLocale comma;
    ASSERT_TRUE(comma.IsActive()) << "no locale with a decimal comma could be set";
    // Proves that the locale is in force. With a decimal comma strtod stops at the point and reads
    // 1, which is the mistake the parser has to avoid.
    ASSERT_EQ(std::strtod("1.5", nullptr), 1.0) << "the C library reads with the comma now";
    // A writable array, so that a parser that swapped points for commas in the caller's text would
    // be caught by the comparison below.
    char text[] = "{1.5, 2.25}";
    Values values;
    const char* end = ParseBlockValues(text, &values);
    EXPECT_EQ(values, (Values{1.5, 2.25}));
    // The closing brace of the eleven characters is at offset 10, so the whole record was read and
    // not just the part up to the first point.
    EXPECT_EQ(end, text + 10);
    EXPECT_STREQ(text, "{1.5, 2.25}");
    int32_t perBlock = 0;
    values.clear();
    EXPECT_EQ(ParseTextDataBlocks("{-9.99900E+02, 0.5}\r\n", &values, &perBlock), nullptr);
    EXPECT_EQ(values, (Values{-999.9, 0.5}));
}

// The answer points at the first character left over after line ends and blanks are skipped: in
// the first case two records of five and "\r\n" give offset 12, the "{" of the incomplete record.
// Null does not prove that all was read, since "{1,2" also gives null, with no values and a count
// of 0.
TEST(InterfaceBoxTextRecords, ATextOfManyRecordsSplitsIntoTheirValues)
{
    struct Case
    {
        const char* text;
        Values values;
        int32_t perBlock;
        int rest;   // offset of the answer; -1 for null
    };
    const Case cases[] = {
        {"{1,2}{3,4}\r\n{5", {1, 2, 3, 4}, 2, 12},
        {"{1,2}{3,4}\r\n", {1, 2, 3, 4}, 2, -1},
        {"{1,2}  x", {1, 2}, 2, 7},
        {"{1,2,3}\r\n{4}\r\n", {1, 2, 3, 4}, 3, -1},
        // Records that give no value are dropped, and the later ones read.
        {"{1,x}{3,4}", {3, 4}, 2, -1},
        {"{}\r\n{ }{7}", {7}, 1, -1},
        {"{1,2", {}, 0, -1},
        {"", {}, 0, -1},
    };
    for (const Case& c : cases)
    {
        // The -1 has to survive because values are appended, while the -7 has to be replaced in
        // each case, also when there is no record.
        Values values = {-1};
        int32_t perBlock = -7;
        const char* rest = ParseTextDataBlocks(c.text, &values, &perBlock);
        Values expected = {-1};
        expected.insert(expected.end(), c.values.begin(), c.values.end());
        EXPECT_EQ(values, expected) << c.text << ": appended to what was there";
        EXPECT_EQ(perBlock, c.perBlock) << c.text;
        EXPECT_EQ(rest == nullptr ? -1 : int(rest - c.text), c.rest) << c.text;
    }
}

// A text stream over a source whose scripted device delivers what the test
// queues, one queued text per append.
class TextStream : public ::testing::Test
{
protected:
    TextStream()
    {
        GSourceServer* server = fBrain.Get()->GetSourceServer();
        fSource = new ScriptedSource(kStdTypeSourceMBLTessora, server);
        server->AddSource(fSource);
        fDevice = new ScriptedDevice();
        fSource->AttachDevice(fDevice);
        fStream = std::make_unique<GMBLTessoraTextInputStream>(fSource);
    }
    ~TextStream() override
    {
        // The stream is released before the source it reads from.
        fStream.reset();
        fBrain.Get()->GetSourceServer()->DeleteAllSources();
        DeleteAllPendingMessages();
    }
    // The bytes arrive at the device, and the stream takes them in.
    int32_t Arrive(const std::string& bytes)
    {
        fDevice->QueueRead(bytes);
        return fStream->AppendAvailableBytes();
    }
    // The count returned has to match the list, and the 42 must be gone. An empty answer has two
    // meanings: no complete record is waiting, or a record was passed over that gave no values.
    Values Next()
    {
        Values values = {42};
        const int32_t count = fStream->ProcessNextRecord(&values);
        EXPECT_EQ(size_t(count), values.size());
        return values;
    }

    ScopedAppBrain fBrain;
    ScriptedSource* fSource = nullptr;
    ScriptedDevice* fDevice = nullptr;
    std::unique_ptr<GMBLTessoraTextInputStream> fStream;
};

TEST_F(TextStream, RecordsAreReadOneByOneAndTheIncompleteOneWaits)
{
    Arrive("{1} \r\n{2}\r\n{3");
    EXPECT_EQ(fStream->GetBlockCount(), 2);
    EXPECT_EQ(Next(), Values{1});
    EXPECT_EQ(Next(), Values{2});
    // The count has reached zero, so the open record is left alone and its two characters stay for
    // the next append.
    EXPECT_EQ(Next(), Values{});
    EXPECT_STREQ(fStream->GetUnreadText(), "{3");
    // The rest joins the "{3" already held, and the number is read as 3.5. Parsing the parts
    // singly would have given 3.
    Arrive(".5}\r\n");
    EXPECT_EQ(fStream->GetBlockCount(), 1);
    EXPECT_EQ(Next(), Values{3.5});
    // Nothing left: the buffer starts again at its beginning.
    EXPECT_EQ(fStream->GetLength(), 0);
    EXPECT_EQ(fStream->GetStartOffset(), 0);
    EXPECT_EQ(fStream->GetBlockCount(), 0);
    EXPECT_STREQ(fStream->GetUnreadText(), "");
}

TEST_F(TextStream, ARecordSplitAnywhereIsCountedWhenItsBraceArrives)
{
    const std::string reply = "{ 1.00000E+00, 2.00000E+00, 8.88800E+03 }\r\n";
    for (size_t split = 1; split < reply.size(); ++split)
    {
        Arrive(reply.substr(0, split));
        // The first part holds the brace once the split lies behind it. The brace is at offset 40
        // of 43 characters, so this is true for splits 41 and 42, where the second part is just
        // line-end characters and must not change the count.
        const bool closed = reply.find('}') < split;
        EXPECT_EQ(fStream->GetBlockCount(), closed ? 1 : 0) << split;
        if (!closed)
        {
            EXPECT_EQ(Next(), Values{}) << split;
        }
        Arrive(reply.substr(split));
        EXPECT_EQ(fStream->GetBlockCount(), 1) << split;
        EXPECT_EQ(Next(), (Values{1, 2, 8888})) << split;
        // An empty buffer after each round is also what lets the next split start from nothing.
        EXPECT_EQ(fStream->GetLength(), 0) << split;
    }
}

// The count of 1 comes from the append, but the text does not begin with a brace. The first call
// uses that count up to drop "xx" and gives nothing. The record is still there, yet it stays
// invisible until another append counts the blocks again, even if that append brings just a line
// end.
TEST_F(TextStream, StrayCharactersAreDroppedAndTheRecordReadAfterTheNextAppend)
{
    Arrive("xx{5}\r\n");
    EXPECT_EQ(fStream->GetBlockCount(), 1);
    EXPECT_EQ(Next(), Values{});
    EXPECT_STREQ(fStream->GetUnreadText(), "{5}\r\n");
    EXPECT_EQ(Next(), Values{}) << "waits for the next append to count again";
    Arrive("\r\n");
    EXPECT_EQ(Next(), Values{5});
    EXPECT_EQ(fStream->GetLength(), 0) << "no further \"{\": reset";
}

TEST_F(TextStream, ARecordWithoutValuesIsPassedOverWithATrace)
{
    // A record that cannot be read is consumed like any other. If it were left in place, the good
    // record behind it would not be reached.
    Arrive("{1,x}\r\n{2}");
    {
        TraceCapture trace;
        EXPECT_EQ(Next(), Values{});
        EXPECT_NE(trace.Text().find(L"no values"), cppstring::npos);
    }
    EXPECT_EQ(Next(), Values{2});
    EXPECT_EQ(fStream->GetLength(), 0);

    Arrive("{}\r\n{ }\r\n{3}\r\n{1,x}");
    EXPECT_EQ(Next(), Values{});
    EXPECT_EQ(Next(), Values{});
    EXPECT_EQ(Next(), Values{3});
    EXPECT_EQ(Next(), Values{});
    // The end of the text right behind a bad record must still reset the buffer.
    EXPECT_EQ(fStream->GetLength(), 0) << "the last one had nothing after it";
}

TEST_F(TextStream, NothingWaitingLeavesTheStreamAsItWas)
{
    Arrive("{1}{2");
    EXPECT_EQ(fStream->GetBlockCount(), 1);
    // An append with nothing to read must not recount or move the text. The result 0 is no sign
    // that bytes arrived, so the block count is what tells a reader whether to go on.
    EXPECT_EQ(fStream->AppendAvailableBytes(), 0);
    EXPECT_EQ(fStream->GetBlockCount(), 1);
    EXPECT_STREQ(fStream->GetUnreadText(), "{1}{2");
    // A stream built without a source has nothing to read from. It answers 0, and
    // ProcessNextRecord still empties the list.
    GMBLTessoraTextInputStream withoutSource;
    EXPECT_EQ(withoutSource.AppendAvailableBytes(), 0);
    Values values = {1};
    EXPECT_EQ(withoutSource.ProcessNextRecord(&values), 0);
    EXPECT_TRUE(values.empty());
}

TEST_F(TextStream, AFullBufferReadsOnlyItsFreeSpaceAfterCompaction)
{
    std::string many;
    while (many.size() < size_t(GMBLInputStream::kCapacity))
        many += "{1}\r\n";
    // The record is five characters and the capacity a multiple of five, so the text is exactly
    // one byte longer than the buffer can take beside its zero.
    ASSERT_EQ(many.size(), size_t(GMBLInputStream::kCapacity));
    fDevice->QueueRead(many);
    EXPECT_EQ(fStream->AppendAvailableBytes(), 0);
    EXPECT_EQ(fStream->GetLength(), GMBLInputStream::kCapacity - 1) << "one byte stays for the zero";
    // The byte left behind is the final "\n". The last record's brace is already in, so it is
    // counted too.
    EXPECT_EQ(fStream->GetBlockCount(), GMBLInputStream::kCapacity / 5);
    // Start 0 with 49999 unread: nothing more fits.
    EXPECT_EQ(fStream->AppendAvailableBytes(), 0);
    EXPECT_EQ(fStream->GetLength(), GMBLInputStream::kCapacity - 1);
    EXPECT_EQ(fStream->GetFreeSpace(), 0);
    EXPECT_EQ(Next(), Values{1});
    // Reading moves the start behind the record and its line end, five bytes, and shifts nothing.
    // The freed space is at the front and cannot be filled until an append moves the unread bytes
    // there.
    EXPECT_EQ(fStream->GetStartOffset(), 5);
    // The last byte now fits after the unread ones move to the front.
    EXPECT_EQ(fStream->AppendAvailableBytes(), 0);
    EXPECT_EQ(fStream->GetStartOffset(), 0);
    // 49999 bytes less the five read, plus the one that was waiting at the device.
    EXPECT_EQ(fStream->GetLength(), GMBLInputStream::kCapacity - 5);
    const std::string unread = fStream->GetUnreadText();
    EXPECT_EQ(unread, many.substr(5));
}
TEST_F(TextStream, ReadAllRecordsTakesEveryCompleteBlockAndLeavesTheRest)
{
    // The old entry shows that the list is replaced, even when there is nothing to read.
    std::vector<Values> records = {{9}};
    EXPECT_EQ(fStream->ReadAllRecords(&records), 0);
    EXPECT_TRUE(records.empty()) << "no block: an empty list";

    Arrive("{1,2}\r\n{1,x}\r\n{3}\r\n{4");
    // The return value counts records and not values, so the one that gives none is included and
    // the positions in the list match the order of arrival.
    EXPECT_EQ(fStream->ReadAllRecords(&records), 3);
    EXPECT_EQ(records, (std::vector<Values>{{1, 2}, {}, {3}})) << "the record without values stays in the list";
    EXPECT_EQ(fStream->GetBlockCount(), 0);
    EXPECT_STREQ(fStream->GetUnreadText(), "{4");
}

TEST_F(TextStream, CommandsGoToTheSourceOnlyWhenThereIsOne)
{
    fStream->SendCommandToInterface("g\r");
    EXPECT_EQ(fDevice->WrittenText(), "g\r");
    // Without a source the command is dropped quietly. The unchanged text of the other stream's
    // device shows that it went nowhere else.
    GMBLTessoraTextInputStream withoutSource;
    withoutSource.SendCommandToInterface("g\r");
    EXPECT_EQ(fDevice->WrittenText(), "g\r");
}

TEST_F(TextStream, DebugLogShowsTextAsTextAndOtherBytesAsNumbers)
{
    Arrive("{1}\r\n");
    {
        TraceCapture trace;
        // Without a data argument the stream logs its own unread bytes, and the line ends count
        // among the five.
        fStream->DebugLogData("Unread");
        EXPECT_NE(trace.Text().find(L"Unread Bytes:5 [ Total In Buffer:5]"), cppstring::npos) << trace.Text();
        EXPECT_NE(trace.Text().find(L"As Text: {1}"), cppstring::npos) << trace.Text();
    }
    // Eighteen bytes make one full row of sixteen and a second with two. The values are multiples
    // of 15, up to 17 * 15 = 255, so they are not text and have to be shown as numbers.
    std::vector<uint8_t> bytes(18);
    for (size_t i = 0; i < bytes.size(); ++i)
        bytes[i] = uint8_t(i * 15);
    TraceCapture trace;
    fStream->DebugLogData("Packet", bytes.data(), int32_t(bytes.size()));
    const cppstring text = trace.Text();
    EXPECT_EQ(text.find(L"As Text"), cppstring::npos);
    EXPECT_NE(text.find(L"[0][0]0 15 30 "), cppstring::npos) << text;
    // The second row starts at byte 16, whose value is 16 * 15 = 240, and the log closes with the
    // total of 18.
    EXPECT_NE(text.find(L"[16][16]240 255  [18]"), cppstring::npos) << text;
}
}
