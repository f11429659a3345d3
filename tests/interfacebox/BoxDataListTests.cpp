// The box source's data lists and the archive of a logged run's column
// information, over the simulated box's lists.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "core/collection/RemoteColumnInfo.h"
#include "core/interfacebox/GTessoraCommon.h"
#include "tests/interfacebox/BoxSourceSupport.h"

namespace box_data_lists
{
using DataList = SimulatedInterfaceBox::DataList;

DataList List(double a, double b, const std::vector<double>& values)
{
    DataList list;
    list.headA = a;
    list.headB = b;
    list.values = values;
    list.finished = true;
    return list;
}

RemoteColumnInfo Record(const wchar_t* name, const wchar_t* units, bool time)
{
    RemoteColumnInfo info;
    info.name = name;
    info.shortName = name;
    info.units = units;
    info.isTime = time;
    info.isIndependent = time;
    info.isDependent = !time;
    return info;
}

std::vector<double> Codes(const std::wstring& text)
{
    std::vector<double> codes;
    for (wchar_t c : text)
        codes.push_back(double(c));
    return codes;
}

class BoxDataLists : public BoxSourceTest
{
protected:
    size_t Count(const std::vector<std::string>& commands, const std::string& text)
    {
        size_t n = 0;
        for (const std::string& command : commands)
            n += command == text;
        return n;
    }
};

TEST_F(BoxDataLists, AnArchiveOfTwoRecordsIsWrittenFortyValuesACommandBehindTheirPositions)
{
    // Two records whose text forms are 120 and 80 characters long.
    RemoteColumnInfo first = Record(L"", L"s", true);
    RemoteColumnInfo second = Record(L"", L"C", false);
    first.shortName = L"t";
    second.shortName = L"T";
    std::wostringstream a;
    WriteRemoteColumnInfo(a, first);
    std::wostringstream b;
    WriteRemoteColumnInfo(b, second);
    ASSERT_LT(a.str().size(), 120u);
    ASSERT_LT(b.str().size(), 80u);
    first.name = std::wstring(120 - a.str().size(), L'x');
    second.name = std::wstring(80 - b.str().size(), L'y');

    ASSERT_EQ(fSource->ArchiveRemoteColumnInformation({first, second}), 0);
    std::vector<std::string> writes;
    for (const std::string& command : TakeCommands())
        if (command.rfind("s{201,942,", 0) == 0)
            writes.push_back(command);
    ASSERT_EQ(writes.size(), 6u);
    const int positions[] = {1, 41, 81, 121, 161, 201};
    for (size_t i = 0; i < writes.size(); ++i)
        EXPECT_EQ(writes[i].rfind("s{201,942,1," + std::to_string(positions[i]) + ",", 0), 0u) << writes[i];

    const std::vector<DataList> lists = fBox->DataLists();
    ASSERT_EQ(lists.size(), 1u);
    EXPECT_EQ(lists[0].values.size(), 203u);
    EXPECT_TRUE(lists[0].finished);
    EXPECT_EQ(lists[0].headA, kArchiveMarkerA);
    EXPECT_EQ(lists[0].headB, kArchiveMarkerB);
    EXPECT_DOUBLE_EQ(lists[0].values[0], 1.1);
    EXPECT_EQ(lists[0].values[121], 0.0);
    EXPECT_EQ(lists[0].values[202], 0.0);

    // Read back, the records are the ones written.
    std::vector<RemoteColumnInfo> read;
    ASSERT_EQ(fSource->GetArchivedRemoteColumnInformation(&read), 0);
    ASSERT_EQ(read.size(), 2u);
    EXPECT_EQ(read[0].name, first.name);
    EXPECT_TRUE(read[0].isTime);
    EXPECT_EQ(read[1].name, second.name);
    EXPECT_EQ(read[1].units, L"C");
    EXPECT_TRUE(read[1].isDependent);
}

// A directory of three lists whose third is an archive: it is deleted
// (guard first) and the new archive made as list 3; without an archive the
// new one is list 4 and the other lists stay.
TEST_F(BoxDataLists, ANewArchiveReplacesTheOldOneAtTheEndOfTheDirectory)
{
    const DataList plain = List(1.5, 2.5, {7, 8});
    for (bool oldArchive : {true, false})
    {
        SCOPED_TRACE(oldArchive);
        fBox->SetDataLists({plain, plain, oldArchive ? List(kArchiveMarkerA, kArchiveMarkerB, {1.1, 65, 0}) : plain});
        TakeCommands();
        ASSERT_EQ(fSource->ArchiveRemoteColumnInformation({Record(L"Time", L"s", true)}), 0);
        const std::vector<std::string> commands = TakeCommands();
        const std::vector<DataList> lists = fBox->DataLists();
        ASSERT_EQ(lists.size(), oldArchive ? 3u : 4u);
        EXPECT_EQ(lists.back().headA, kArchiveMarkerA);
        EXPECT_EQ(lists[1].values, plain.values);
        EXPECT_EQ(Count(commands, MakeDataListDeleteCommand(3)), oldArchive ? 1u : 0u);
        const std::string finish = MakeDataListFinishCommand(oldArchive ? 3 : 4);
        EXPECT_EQ(Count(commands, finish), 1u) << finish;
        for (const auto& entry : fBox->Log())
            EXPECT_TRUE(entry.note.empty()) << entry.text << entry.note;
    }
}

// Lists that are not archives: the reader answers 0 and leaves the records.
TEST_F(BoxDataLists, ALastListWithOtherHeadValuesIsNoArchive)
{
    const std::vector<RemoteColumnInfo> before = {Record(L"Kept", L"", false)};
    for (const DataList& last : {List(1.5, 2.5, {1.1, 65, 0}), List(kArchiveMarkerB, kArchiveMarkerA, {1.1, 65, 0})})
    {
        fBox->SetDataLists({last});
        std::vector<RemoteColumnInfo> records = before;
        EXPECT_EQ(fSource->GetArchivedRemoteColumnInformation(&records), 0);
        ASSERT_EQ(records.size(), 1u);
        EXPECT_EQ(records[0].name, L"Kept");
    }
    // A head reply of three values is no archive either.
    fBox->SetDataLists({List(kArchiveMarkerA, kArchiveMarkerB, {1.1, 65, 0})});
    fBox->SetValueCount(3);
    bool isArchive = true;
    EXPECT_EQ(fSource->CheckForSpecialDataList(1, &isArchive), 0);
    EXPECT_FALSE(isArchive);
    // No list at all: nothing archived.
    fBox->SetValueCount(-1);
    fBox->SetDataLists({});
    std::vector<RemoteColumnInfo> none;
    EXPECT_EQ(fSource->GetArchivedRemoteColumnInformation(&none), 0);
    EXPECT_TRUE(none.empty());
}

// The archive's values as characters: a record ends at each 0; characters
// after the last 0 are dropped; a version the coordinator refuses, a value
// that is no character code or a surrogate ends the read with -1.
TEST_F(BoxDataLists, ArchiveValuesBecomeRecordsOnlyWhenTheyAreCharacters)
{
    std::wostringstream text;
    WriteRemoteColumnInfo(text, Record(L"Pond", L"m", false));
    std::vector<double> whole = {1.1};
    for (double code : Codes(text.str()))
        whole.push_back(code);
    whole.push_back(0);

    struct Case
    {
        const char* what;
        std::vector<double> values;
        int32_t result;
        size_t records;
    };
    std::vector<double> trailing = whole;
    trailing.insert(trailing.end(), {66, 67});
    std::vector<double> surrogate = whole;
    surrogate.insert(surrogate.begin() + 2, 0xD800);
    std::vector<double> fraction = whole;
    fraction[3] = 65.5;
    std::vector<double> beyond = whole;
    beyond[3] = 2000000;
    std::vector<double> versionTwo = whole;
    versionTwo[0] = 2.0;
    const Case cases[] = {{"one record of A", {1.1, 65, 0}, 0, 1},
                          {"no final 0", {1.1, 65, 66}, 0, 0},
                          {"a whole record", whole, 0, 1},
                          {"characters after the last 0", trailing, 0, 1},
                          {"a surrogate", surrogate, -1, 0},
                          {"a fraction", fraction, -1, 0},
                          {"beyond the last character", beyond, -1, 0},
                          {"a refused version", versionTwo, -1, 0},
                          {"a negative code", {1.1, -65, 0}, -1, 0}};
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        fBox->SetDataLists({List(kArchiveMarkerA, kArchiveMarkerB, c.values)});
        std::vector<RemoteColumnInfo> records;
        EXPECT_EQ(fSource->GetArchivedRemoteColumnInformation(&records), c.result);
        if (c.result == 0)
        {
            EXPECT_EQ(records.size(), c.records);
        }
    }
    fBox->SetDataLists({List(kArchiveMarkerA, kArchiveMarkerB, whole)});
    std::vector<RemoteColumnInfo> records;
    ASSERT_EQ(fSource->GetArchivedRemoteColumnInformation(&records), 0);
    ASSERT_EQ(records.size(), 1u);
    EXPECT_EQ(records[0].name, L"Pond");
    EXPECT_EQ(records[0].units, L"m");
}

TEST_F(BoxDataLists, ARefusedOrShortQueryEndsTheReadWithItsResult)
{
    fBox->SetDataLists({List(kArchiveMarkerA, kArchiveMarkerB, {1.1, 65, 0})});
    std::vector<RemoteColumnInfo> records;
    fBox->RefuseCommands(kTessoraDataListCountCommand);
    EXPECT_LT(fSource->GetArchivedRemoteColumnInformation(&records), 0);
    fBox->RefuseCommands("", 0);
    fBox->SetShortReplies(1, 1);
    int32_t count = 7;
    EXPECT_EQ(fSource->GetNumberOfDataLists(&count), -1) << "a short directory";
    EXPECT_EQ(count, 7);
    // A size above 65536 is refused.
    fBox->SetDataLists({List(kArchiveMarkerA, kArchiveMarkerB, std::vector<double>(3, 1.0))});
    fBox->ScriptReply(SimulatedInterfaceBox::FormatReply({70000}));
    int32_t size = 0;
    EXPECT_EQ(fSource->GetDataListSize(1, &size), -1);
    EXPECT_TRUE(records.empty());
}

// A create or a delete is sent only behind its guard; a refused guard sends
// no create or delete and is the result.
TEST_F(BoxDataLists, CreateAndDeleteGoBehindTheirGuards)
{
    ASSERT_EQ(fSource->CreateDataList(3, kArchiveMarkerA, kArchiveMarkerB), 0);
    ASSERT_EQ(fBox->DataLists().size(), 1u);
    ASSERT_EQ(fSource->DeleteDataList(1), 0);
    EXPECT_TRUE(fBox->DataLists().empty());
    TakeCommands();
    fBox->RefuseCommands(MakeDataListCreateGuardCommand(), 1);
    EXPECT_NE(fSource->CreateDataList(3, kArchiveMarkerA, kArchiveMarkerB), 0);
    EXPECT_TRUE(TakeCommands().empty()) << "no create after a refused guard";
    EXPECT_TRUE(fBox->DataLists().empty());
    EXPECT_EQ(fSource->WriteDataListValues(1, {}), -1) << "no values";
}

// The ready poll: one "g\r" an answer until 0; a short reply is asked
// again; each round waits 10 ms of the clock; after 180 s the wait fails.
TEST_F(BoxDataLists, TheReadyPollAsksUntilTheBoxAnswersZero)
{
    fBox->SetListBusyPolls(3);
    EXPECT_EQ(fSource->WaitForDataListReady(), 0);
    EXPECT_EQ(TakeCommands(), std::vector<std::string>(4, "g\r"));

    fBox->SetListBusyPolls(0);
    fBox->SetShortReplies(1, 2);
    EXPECT_EQ(fSource->WaitForDataListReady(), 0);
    EXPECT_EQ(TakeCommands().size(), 3u) << "two short replies, then 0";

    fBox->SetListBusyPolls(1000000);
    const int64_t start = fNow->load();
    EXPECT_EQ(fSource->WaitForDataListReady(), -1);
    const int64_t waited = (fNow->load() - start) / 1000;
    EXPECT_GT(waited, 180000);
    EXPECT_LE(waited, 180000 + 20);
}
}   // namespace box_data_lists
