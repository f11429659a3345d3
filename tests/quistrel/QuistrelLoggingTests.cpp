// The runs logged on the wireless unit, over the simulated unit connected by
// the coordinator: the control-header block and its checksum, the header
// text, the default header, the run list and deleting runs with the wait for
// the unit's clean-up.
#include "tests/quistrel/QuistrelTestSupport.h"

#include <sstream>

#include "core/foundation/GStringTable.h"
#include "core/foundation/GUtils.h"
#include "core/sensors/GMBLSensorMap.h"
#include "tests/support/KelmoraTestSupport.h"

namespace quistrel_test
{
namespace
{
const uint32_t kBlock = GMBLQuistrelSource::kControlHeaderBlockSize;

RemoteControlHeader HeaderOf(int32_t id, std::vector<cppstring> names)
{
    RemoteControlHeader header;
    header.headerID = id;
    for (const cppstring& name : names)
    {
        RemoteColumnInfo column;
        column.name = name;
        column.units = L"N";
        column.isDependent = true;
        header.columns.push_back(column);
    }
    return header;
}

cppstring TextOf(const std::vector<RemoteControlHeader>& headers)
{
    std::wostringstream stream;
    GMBLQuistrelSource::WriteHeadersText(stream, headers);
    return stream.str();
}


std::vector<int32_t> IDsOf(const std::vector<RemoteControlHeader>& headers)
{
    std::vector<int32_t> ids;
    for (const RemoteControlHeader& header : headers)
        ids.push_back(header.headerID);
    return ids;
}

// A run's parameter block.
std::vector<uint8_t> ParametersOf(uint32_t points, uint8_t mask, uint32_t ticks, uint32_t headerID)
{
    // Values go in low byte first: points at 10 to 13, the channel mask at 18, the period in
    // milliseconds at 22 to 25 and the header ID at 26 to 29. 4500 points is 0x1194, so byte 10 is
    // 0x94 and byte 11 is 0x11. The other bytes stay 0.
    std::vector<uint8_t> block(30, 0);
    for (int b = 0; b < 4; ++b)
    {
        block[size_t(10 + b)] = uint8_t(points >> (8 * b));
        block[size_t(22 + b)] = uint8_t(ticks >> (8 * b));
        block[size_t(26 + b)] = uint8_t(headerID >> (8 * b));
    }
    block[18] = mask;
    return block;
}
}   // namespace

class QuistrelLogging : public QuistrelSourceTest
{
protected:
    void SetUp() override
    {
        // The command log is cleared last, so tests count only what they cause and not what
        // connecting sent. A failed connection stops here, before a test body uses fSource.
        fSource = Connect();
        ASSERT_NE(fSource, nullptr);
        fUnit.ClearCommands();
    }
    std::vector<uint8_t> StoredBlock() const { return fUnit.GetMemory(0xFF, 0, kBlock); }
    // Bytes the program wrote to the main area.
    size_t BytesWritten() const
    {
        // Adds up the write commands (33) aimed at area 0xFF; parameter 5 is the byte count. One
        // byte holds at most 255, so a block of 24574 bytes takes at least 97 commands, and the
        // sum is what tests compare.
        size_t bytes = 0;
        for (const SimulatedQuistrelUnit::Command& command : CommandsOf(33))
            if (command.parameters[0] == 0xFF)
                bytes += command.parameters[5];
        return bytes;
    }
    // Goes through the source, so it talks to the unit and can itself erase a block whose checksum
    // is wrong; check stored bytes and command logs with that in mind.
    std::vector<RemoteControlHeader> Headers()
    {
        std::vector<RemoteControlHeader> headers;
        fSource->GetRemoteControlHeaders(&headers);
        return headers;
    }

    GMBLQuistrelSource* fSource = nullptr;
};

TEST_F(QuistrelLogging, TheBlockIsReadByItsTerminatorAndChecksum)
{
    const std::vector<RemoteControlHeader> stored = {HeaderOf(3, {L"Time", L"Force"}), HeaderOf(5, {L"Time"})};
    const std::vector<uint8_t> good = QuistrelControlBlockOf(TextOf(stored));
    std::vector<uint8_t> badSum = good;
    // The checksum is the last two bytes, after the text and its terminator. Flipping one bit of
    // it spoils the sum while the text stays readable.
    badSum[good.size() - 1] ^= 0x01;
    cppstring otherVersion = TextOf(stored);
    // The text opens with its version, 1.1, in three characters. The block is later built from the
    // changed text, so the version and not the checksum is what differs.
    otherVersion.replace(0, 3, L"1.2");
    // Every unit non-zero up to the last whole unit, which is the terminator:
    // its checksum would lie past the block.
    std::vector<uint8_t> lateTerminator(kBlock, 0x41);
    lateTerminator[kBlock - 3] = 0;
    lateTerminator[kBlock - 2] = 0;
    // Four billion headers and columns announced, one of each carried.
    std::wostringstream huge;
    // 4000000000 fits 32 unsigned bits but not a signed 32-bit integer. The reader has to stop
    // when the text runs out: header 7 with its one column is the expected result.
    huge << L"1.1\n4000000000\n7\n4000000000\n";
    WriteRemoteColumnInfo(huge, HeaderOf(7, {L"Only"}).columns[0]);

    struct Case
    {
        const char* name;
        std::vector<uint8_t> block;
        int corruptOnceAt;   // -1: none
        bool readFails;
        // The expected IDs. 0 is the default header, returned in the cases where the block yields
        // none; its six columns are why columnsOfFirst is 6 there.
        std::vector<int32_t> ids;
        bool erased;
        size_t columnsOfFirst;
    };
    // Only the checksum that is wrong on both reads erases the block. A missing terminator,
    // version 1.2 or no room for a checksum gives the default header and leaves the memory as it
    // was.
    const Case cases[] = {
        {"empty text, checksum 0", {0, 0, 0, 0}, -1, false, {0}, false, 6},
        {"erased block", {}, -1, false, {0}, false, 6},
        {"two headers", good, -1, false, {3, 5}, false, 2},
        {"wrong checksum twice", badSum, -1, false, {0}, true, 6},
        {"wrong checksum once", good, 10, false, {0}, false, 6},
        {"version 1.2", QuistrelControlBlockOf(otherVersion), -1, false, {0}, false, 6},
        {"no room for the checksum", lateTerminator, -1, false, {0}, false, 6},
        {"counts of four billion", QuistrelControlBlockOf(huge.str()), -1, false, {7}, false, 1},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        // Filling with 0xFF first removes the previous case's bytes beyond a shorter block; the
        // erased case then adds nothing on top.
        fUnit.SetMemory(0xFF, 0, std::vector<uint8_t>(kBlock, 0xFF));
        fUnit.SetMemory(0xFF, 0, c.block);
        // Disturbs one read, not the stored bytes. The first reading falls back to the default
        // header, and the reading at the end of the loop finds headers 3 and 5 again.
        if (c.corruptOnceAt >= 0)
            fUnit.CorruptNextMainRead(uint32_t(c.corruptOnceAt), 0x20);
        if (c.readFails)
            fUnit.RefuseNext(39, 1);
        const std::vector<uint8_t> before = StoredBlock();
        fUnit.ClearCommands();
        TraceCapture trace;
        ScriptedDialogs dialogs;
        const std::vector<RemoteControlHeader> headers = Headers();
        EXPECT_EQ(IDsOf(headers), c.ids);
        ASSERT_FALSE(headers.empty());
        EXPECT_EQ(headers[0].columns.size(), c.columnsOfFirst);
        EXPECT_EQ(dialogs.Shown().size(), c.readFails ? 1u : 0u);
        if (c.readFails && !dialogs.Shown().empty())
        {
            EXPECT_NE(dialogs.Shown()[0].text.find(fSource->GetSourceDescription(false)), cppstring::npos);
        }
        if (c.erased)
        {
            EXPECT_EQ(StoredBlock(), std::vector<uint8_t>(kBlock, 0xFF));
            EXPECT_NE(trace.Text().find(L"Error reading checksum -- erasing memory on "), cppstring::npos);
            // The next read finds no terminator and writes nothing.
            fUnit.ClearCommands();
            // One erase must settle the matter: if the erased block counted as a wrong checksum
            // again, later readings would keep rewriting the memory.
            EXPECT_EQ(IDsOf(Headers()), std::vector<int32_t>{0});
            EXPECT_EQ(BytesWritten(), 0u);
        }
        else
        {
            EXPECT_EQ(BytesWritten(), 0u);
            EXPECT_EQ(StoredBlock(), before);
        }
        if (c.corruptOnceAt >= 0)
        {
            EXPECT_EQ(IDsOf(Headers()), (std::vector<int32_t>{3, 5})) << "the block kept its headers";
        }
    }
}

TEST_F(QuistrelLogging, TheDefaultHeaderHasTimeAndTheFiveSensorColumns)
{
    const std::vector<RemoteControlHeader> headers = Headers();
    ASSERT_EQ(headers.size(), 1u);
    EXPECT_EQ(headers[0].headerID, 0);
    const std::vector<RemoteColumnInfo>& columns = headers[0].columns;
    ASSERT_EQ(columns.size(), 6u);
    EXPECT_EQ(columns[0].name, GetStringByKey(L"IDSX_TIME"));
    EXPECT_EQ(columns[0].shortName, GetStringByKey(L"IDSX_SHORT_TIME"));
    EXPECT_EQ(columns[0].units, GetStringByKey(L"IDSX_SECONDS"));
    EXPECT_TRUE(columns[0].isTime && columns[0].isIndependent && !columns[0].isDependent);
    const wchar_t* sensors[] = {L"GPS_ALT", L"QSX-3DY", L"QSX-3DX", L"QSX-3DZ", L"QSX-FS"};
    // Column 0 is time, so sensor i is compared with column i + 1. The expected names come from
    // the sensor lookup, which keeps the test independent of their wording.
    for (size_t i = 0; i < 5; ++i)
    {
        SCOPED_TRACE(i);
        cppstring name, shortName, units;
        ASSERT_TRUE(GetColumnNameEtcFromSensorName(sensors[i], &name, &shortName, &units));
        EXPECT_EQ(columns[i + 1].name, name);
        EXPECT_EQ(columns[i + 1].shortName, shortName);
        EXPECT_EQ(columns[i + 1].units, units);
        EXPECT_TRUE(columns[i + 1].isDependent && !columns[i + 1].isTime && !columns[i + 1].isIndependent);
    }
    for (const RemoteColumnInfo& column : columns)
    {
        EXPECT_TRUE(column.precisionDecimal);
        EXPECT_EQ(column.precision, 3);
        EXPECT_EQ(column.ppInterval, 1);
        EXPECT_FALSE(column.sampleAtZero);
    }
}

TEST_F(QuistrelLogging, HeadersAreWrittenWhenTheyFitAndNothingIsWrittenWhenTheyDoNot)
{
    // A list whose text is exactly 12,285 characters long.
    std::vector<RemoteControlHeader> list = {HeaderOf(1, {L""}), HeaderOf(2, {L"Time", L"Force"})};
    const size_t base = TextOf(list).size();
    // base is the text length with an empty name, so a name of 12285 - base characters brings the
    // whole text to the limit; the next line confirms that the writer adds one character per
    // letter.
    list[0].columns[0].name = cppstring(12285 - base, L'a');
    ASSERT_EQ(TextOf(list).size(), 12285u);

    const std::vector<uint8_t> channelByte = fUnit.GetMemory(0xFF, 24574, 2);
    int32_t shortfall = -1;
    EXPECT_TRUE(fSource->WriteRemoteControlHeaders(list, &shortfall));
    EXPECT_EQ(shortfall, -1);
    // 12285 characters of 2 bytes are 24570; the 2-byte terminator and the 2-byte checksum make
    // 24574.
    EXPECT_EQ(BytesWritten(), 24574u);
    const std::vector<uint8_t> expected = QuistrelControlBlockOf(TextOf(list));
    EXPECT_EQ(fUnit.GetMemory(0xFF, 0, 24574), expected);
    EXPECT_EQ(fUnit.GetMemory(0xFF, 24574, 2), channelByte) << "the byte after the block and the channel byte untouched";
    const std::vector<RemoteControlHeader> read = Headers();
    ASSERT_EQ(IDsOf(read), (std::vector<int32_t>{1, 2}));
    EXPECT_EQ(read[0].columns[0].name, list[0].columns[0].name);

    // One character more does not fit: nothing is written.
    std::vector<RemoteControlHeader> longer = list;
    // 12286 characters would need 24576 bytes. The size has to be checked before the first write,
    // or the earlier headers would be partly overwritten.
    longer[0].columns[0].name += L'a';
    fUnit.ClearCommands();
    EXPECT_FALSE(fSource->WriteRemoteControlHeaders(longer, &shortfall));
    EXPECT_EQ(shortfall, 1);
    EXPECT_EQ(BytesWritten(), 0u);
    EXPECT_EQ(IDsOf(Headers()), (std::vector<int32_t>{1, 2})) << "the stored headers stay readable";
    EXPECT_FALSE(fSource->WriteRemoteControlHeaders(longer, nullptr));

    // An empty list erases the block.
    EXPECT_FALSE(fSource->WriteRemoteControlHeaders({}, &shortfall));
    // The erase also reports false, so false alone does not mean that the block was left as it
    // was.
    EXPECT_EQ(StoredBlock(), std::vector<uint8_t>(kBlock, 0xFF));
}

TEST_F(QuistrelLogging, NewHeaderIDsTakeTheSmallestFreeIDFromOne)
{
    // A list holding only ID 0, the default header's, still starts at 1. {1, 2, 4} yields the gap
    // 3, and {2, 1} yields 3 as well, so the list need not be sorted.
    const struct
    {
        std::vector<int32_t> ids;
        int32_t expected;
    } cases[] = {{{}, 1}, {{0}, 1}, {{1, 2, 4}, 3}, {{2, 1}, 3}};
    for (const auto& c : cases)
    {
        std::vector<RemoteControlHeader> headers;
        for (int32_t id : c.ids)
            headers.push_back(HeaderOf(id, {}));
        EXPECT_EQ(GMBLQuistrelSource::GetNewHeaderID(headers), c.expected);
    }
}

TEST_F(QuistrelLogging, TheRunListGivesEachRunsParameters)
{
    // Mask 0x26 has bits 1, 2 and 5. Bits 1 and 2 are the two force ranges and are reported
    // together as channel 7, giving {5, 7}; 0x08 is bit 3 alone. Periods are stored in
    // milliseconds, so 20 becomes 0.020 s.
    fUnit.AddLoggedRun(11, ParametersOf(4500, 0x26, 20, 2), 3);
    fUnit.AddLoggedRun(0x01020304, ParametersOf(7, 0x08, 1000, 5), 1);
    std::vector<int32_t> ids, points, headerIDs;
    std::vector<std::vector<int32_t>> channels;
    std::vector<double> periods;
    ASSERT_TRUE(fSource->EnumerateRemoteRuns(&ids, &points, &channels, &periods, &headerIDs));
    EXPECT_EQ(ids, (std::vector<int32_t>{11, 0x01020304}));
    EXPECT_EQ(points, (std::vector<int32_t>{4500, 7}));
    EXPECT_EQ(channels, (std::vector<std::vector<int32_t>>{{5, 7}, {3}}));
    ASSERT_EQ(periods.size(), 2u);
    EXPECT_DOUBLE_EQ(periods[0], 0.020);
    EXPECT_DOUBLE_EQ(periods[1], 1.0);
    EXPECT_EQ(headerIDs, (std::vector<int32_t>{2, 5}));
    // Command 47 carries each entry's bytes as the list gave them.
    const std::vector<SimulatedQuistrelUnit::Command> asked = CommandsOf(47);
    ASSERT_EQ(asked.size(), 2u);
    // An ID with four different bytes shows the order: 0x01020304 goes out as 4, 3, 2, 1.
    EXPECT_EQ(asked[1].parameters, (std::vector<uint8_t>{4, 3, 2, 1}));
    EXPECT_EQ(CommandsOf(48).at(0).parameters, (std::vector<uint8_t>{0x00, 0x14}));
}

TEST_F(QuistrelLogging, RunListCountsAreHeldToTheEntriesCarriedAndTwenty)
{
    // The size is the smallest of the announced count, the entries carried and 20, with -1
    // counting as the number stored. A trace appears when the announced count is larger than the
    // result: 30 stored gives 20 and a trace, while 3 stored but 1 announced gives 1 and none.
    const struct
    {
        int stored;
        int announced;
        size_t expected;
        bool traced;
    } cases[] = {{3, -1, 3, false}, {3, 5, 3, true}, {20, 25, 20, true}, {30, -1, 20, true}, {3, 1, 1, false}, {0, -1, 0, false}};
    fUnit.SetLoggedRunCount(0);
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.announced);
        fUnit.ClearLoggedRuns();
        for (int i = 0; i < c.stored; ++i)
            fUnit.AddLoggedRun(uint32_t(100 + i), ParametersOf(10, 0x08, 10, 0), 1);
        fUnit.SetAnnouncedRunCount(c.announced);
        GMBLQuistrelSource* source = fSource;
        TraceCapture trace;
        std::vector<int32_t> ids, points, headerIDs;
        std::vector<std::vector<int32_t>> channels;
        std::vector<double> periods;
        EXPECT_TRUE(source->EnumerateRemoteRuns(&ids, &points, &channels, &periods, &headerIDs));
        EXPECT_EQ(ids.size(), c.expected);
        EXPECT_EQ(headerIDs.size(), c.expected);
        EXPECT_EQ(trace.Text().find(L"Run list announces") != cppstring::npos, c.traced);
    }
}

TEST_F(QuistrelLogging, AFailingRunListOrRunParameterEndsTheEnumeration)
{
    fUnit.AddLoggedRun(1, ParametersOf(10, 0x08, 10, 1), 1);
    fUnit.AddLoggedRun(2, ParametersOf(10, 0x08, 10, 1), 1);
    // Starts with a stale entry, which shows that a failing call empties the output instead of
    // leaving old IDs behind.
    std::vector<int32_t> ids = {9}, points, headerIDs;
    std::vector<std::vector<int32_t>> channels;
    std::vector<double> periods;
    fUnit.RefuseNext(48, 1);
    EXPECT_FALSE(fSource->EnumerateRemoteRuns(&ids, &points, &channels, &periods, &headerIDs));
    EXPECT_TRUE(ids.empty());
    // The first run's parameters are refused.
    fUnit.RefuseNext(47, 1);
    // The list itself was read this time, yet the runs it named are not handed out without their
    // parameters.
    EXPECT_FALSE(fSource->EnumerateRemoteRuns(&ids, &points, &channels, &periods, &headerIDs));
    EXPECT_TRUE(ids.empty());
    EXPECT_TRUE(fSource->EnumerateRemoteRuns(&ids, &points, &channels, &periods, &headerIDs));
    EXPECT_EQ(ids.size(), 2u);
}

TEST_F(QuistrelLogging, DeletingRunsSendsOneCommandEachOrOneForAllAndPrunesTheHeaders)
{
    // Deleting everything is one command with 0xFF; otherwise each selected run gets 1 followed by
    // its ID, low byte first. A selection shorter than the list leaves the rest unselected.
    // Headers that no remaining run uses are removed, except the last in the list: deleting run 13
    // leaves header 3 in place, and deleting all runs leaves {3}. A refused delete ends the loop,
    // so run 12 is not tried and no header goes.
    const struct
    {
        const char* name;
        std::vector<bool> selection;
        int refuseDeletes;
        std::vector<std::vector<uint8_t>> commands;
        std::vector<uint32_t> remaining;
        std::vector<int32_t> headers;
    } cases[] = {
        {"none selected", {false, false, false}, 0, {}, {11, 12, 13}, {1, 2, 3}},
        {"empty selection", {}, 0, {}, {11, 12, 13}, {1, 2, 3}},
        {"all selected", {true, true, true}, 0, {{0xFF, 0, 0, 0, 0}}, {}, {3}},
        {"longer than the list", {true, true, true, true}, 0, {{0xFF, 0, 0, 0, 0}}, {}, {3}},
        {"the first", {true, false, false}, 0, {{1, 11, 0, 0, 0}}, {12, 13}, {2, 3}},
        {"the first two", {true, true, false}, 0, {{1, 11, 0, 0, 0}, {1, 12, 0, 0, 0}}, {13}, {3}},
        {"the last", {false, false, true}, 0, {{1, 13, 0, 0, 0}}, {11, 12}, {1, 2, 3}},
        {"shorter than the list", {true}, 0, {{1, 11, 0, 0, 0}}, {12, 13}, {2, 3}},
        {"failing delete", {true, true, false}, 1, {{1, 11, 0, 0, 0}}, {11, 12, 13}, {1, 2, 3}},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.name);
        // Three runs under headers 1, 2 and 3.
        fUnit.ClearLoggedRuns();
        fUnit.SetMemory(0xFF, 0, std::vector<uint8_t>(kBlock, 0xFF));
        ASSERT_TRUE(fSource->WriteRemoteControlHeaders({HeaderOf(1, {L"Time"}), HeaderOf(2, {L"Time"}),
                                                        HeaderOf(3, {L"Time"})},
                                                       nullptr));
        fUnit.AddLoggedRun(11, ParametersOf(10, 0x08, 10, 1), 1);
        fUnit.AddLoggedRun(12, ParametersOf(10, 0x08, 10, 2), 1);
        fUnit.AddLoggedRun(13, ParametersOf(10, 0x08, 10, 3), 1);
        // The delete puts the clean-up at 50 and it advances by 50, so the wait is short and the
        // loop stays quick.
        fUnit.SetCleanupStartAfterDelete(50);
        fUnit.SetProgressStep(50);
        std::vector<int32_t> ids, points, headerIDs;
        std::vector<std::vector<int32_t>> channels;
        std::vector<double> periods;
        ASSERT_TRUE(fSource->EnumerateRemoteRuns(&ids, &points, &channels, &periods, &headerIDs));
        fUnit.RefuseNext(49, c.refuseDeletes);
        // Cleared after the enumeration, which sends commands 47 and 48 itself; otherwise the
        // check for a second look at the run list would pass without one.
        fUnit.ClearCommands();
        TraceCapture trace;
        fSource->DeleteRemoteRuns(ids, c.selection, headerIDs);

        std::vector<std::vector<uint8_t>> sent;
        for (const SimulatedQuistrelUnit::Command& command : CommandsOf(49))
            sent.push_back(command.parameters);
        EXPECT_EQ(sent, c.commands);
        EXPECT_EQ(fUnit.GetLoggedRunIDs(), c.remaining);
        if (c.commands.empty())
            EXPECT_TRUE(fUnit.GetCommands().empty()) << "nothing at all is sent";
        else
            EXPECT_FALSE(CommandsOf(48).empty()) << "the run list is looked at again";
        if (c.refuseDeletes > 0)
        {
            EXPECT_NE(trace.Text().find(L"Error Deleting RunID 11 on "), cppstring::npos);
            EXPECT_TRUE(CommandsOf(33).empty()) << "no header is pruned";
        }
        EXPECT_EQ(IDsOf(Headers()), c.headers);
    }
}

TEST_F(QuistrelLogging, AFailingDeleteAllLeavesTheHeadersAndStillWaitsAndRefreshes)
{
    ASSERT_TRUE(fSource->WriteRemoteControlHeaders({HeaderOf(1, {L"Time"}), HeaderOf(2, {L"Time"})}, nullptr));
    fUnit.AddLoggedRun(11, ParametersOf(10, 0x08, 10, 1), 1);
    // The delete is refused, so the test sets a clean-up going itself: from 50 in steps of 25 the
    // unit passes 50, 75 and 100, hence at least three polls with command 16.
    fUnit.SetCleanupProgress(50);
    fUnit.SetProgressStep(25);
    fUnit.RefuseNext(49, 1);
    fUnit.ClearCommands();
    TraceCapture trace;
    fSource->DeleteRemoteRuns({11}, {true}, {1});
    EXPECT_NE(trace.Text().find(L"Error Deleting All Runs on "), cppstring::npos);
    EXPECT_TRUE(CommandsOf(33).empty());
    EXPECT_GE(CommandsOf(16).size(), 3u) << "the clean-up was waited for";
    EXPECT_FALSE(CommandsOf(48).empty());
    EXPECT_EQ(IDsOf(Headers()), (std::vector<int32_t>{1, 2}));
}

TEST_F(QuistrelLogging, TheCleanUpWaitEndsSixtySecondsAfterTheUnitStoppedProgressing)
{
    fUnit.AddLoggedRun(11, ParametersOf(10, 0x08, 10, 0), 1);
    fUnit.AddLoggedRun(12, ParametersOf(10, 0x08, 10, 0), 1);
    fUnit.SetCleanupStartAfterDelete(50);
    // A step of 0 freezes the clean-up at 50%, so the wait can only end by its time limit. That
    // time is read from fClock before and after the call.
    fUnit.SetProgressStep(0);
    TraceCapture trace;
    const int64_t before = fClock.NowMs();
    fSource->DeleteRemoteRuns({11, 12}, {true, false}, {0, 0});
    const int64_t waited = fClock.NowMs() - before;
    // At 100 ms a round, 60 seconds take about 600 polls, which is why the bound of 700 below
    // tells spaced rounds from a busy loop.
    EXPECT_GE(waited, 60000);
    EXPECT_LT(waited, 70000);
    // Rounds are 100 ms apart, not back to back.
    EXPECT_LT(CommandsOf(16).size(), 700u);
    EXPECT_NE(trace.Text().find(L"still busy at 100% (clean-up 50%)"), cppstring::npos);
    EXPECT_FALSE(CommandsOf(48).empty()) << "the refresh still runs";
    // Run 12 was not selected, so there is still data on the unit.
    EXPECT_TRUE(fSource->IsRemoteDataAvailable());
}

TEST_F(QuistrelLogging, AProgressingCleanUpIsWaitedOut)
{
    fUnit.AddLoggedRun(11, ParametersOf(10, 0x08, 10, 0), 1);
    // From 0 to 100 in steps of 10 takes at least ten polls. Because the percentage keeps moving,
    // the wait must not be given up as stalled.
    fUnit.SetCleanupStartAfterDelete(0);
    fUnit.SetProgressStep(10);
    TraceCapture trace;
    fSource->DeleteRemoteRuns({11}, {true}, {0});
    EXPECT_EQ(trace.Text().find(L"still busy"), cppstring::npos);
    EXPECT_GE(CommandsOf(16).size(), 10u);
    EXPECT_EQ(fSource->GetCleanupProgress(), 100);
    EXPECT_FALSE(fSource->IsRemoteDataAvailable());
}
}   // namespace quistrel_test
