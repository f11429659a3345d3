// The trigger record: its tags and the trigger sensor of older documents.
#include "tests/collection/CollectionTestSupport.h"

#include <cmath>

namespace
{

// A device source of a kind the tests make up.
class StandInSource : public PlainDeviceSource
{
public:
    explicit StandInSource(GStdObject* parent) : PlainDeviceSource(kStdTypeSourceMBLWendle, parent) {}
};

class TriggerTest : public CollectionTest
{
protected:
    // The server is both the parent given to the constructor and the container the source is added
    // to. The returned pointer is borrowed: a test that wants the source gone goes through the
    // server with its ID.
    StandInSource* AddStandIn()
    {
        GSourceServer* server = Brain()->GetSourceServer();
        auto* source = new StandInSource(server);
        server->AddSource(source);
        return source;
    }
    // The tag read into the coordinator's record as a file holds it.
    void ReadTag(const wchar_t* name, const wchar_t* value)
    {
        Read(Coordinator()->GetCollectionRecord(),
             L"<" + std::wstring(name) + L">" + value + L"</" + name + L">\n");
    }
    // Runs one tag through a fresh trigger and returns only ProcessTag's answer. The stream starts
    // behind the opening tag, because the tag is passed as a number; the closing tag is always x,
    // whatever tag is asked about.
    static bool Answer(int tag, const wchar_t* content)
    {
        std::wistringstream in(std::wstring(content) + L"</x>");
        GFileIO reader(&in, 0, L"test");
        GTriggerRecord trigger;
        return trigger.ProcessTag(&reader, tag);
    }
};

TEST_F(TriggerTest, AFreshRecordRoundTrips)
{
    GTriggerRecord fresh;
    std::wostringstream out;
    out.precision(12);
    fresh.WriteToXMBLStream(&out);
    EXPECT_EQ(L"<MBLTriggerType>0</MBLTriggerType>\n<MBLTriggerValue>0</MBLTriggerValue>\n"
              L"<MBLTriggerUseConstant>0</MBLTriggerUseConstant>\n<MBLTriggerConstant></MBLTriggerConstant>\n"
              L"<MBLTriggerPreTriggerData>0</MBLTriggerPreTriggerData>\n",
              out.str());

    GCollectionRecord r;
    // These two fields start away from their defaults, so the zero and the empty name found below
    // must come from the tags. The empty constant element has to clear the old name, not leave it
    // standing.
    r.Trigger.TriggerValue = 7.0;
    r.Trigger.ConstantName = L"left over";
    Read(r, out.str());
    EXPECT_EQ(0, r.Trigger.TriggerType);
    EXPECT_EQ(0.0, r.Trigger.TriggerValue);
    EXPECT_FALSE(r.Trigger.UseConstant);
    EXPECT_TRUE(r.Trigger.ConstantName.empty());
    EXPECT_EQ(0u, r.Trigger.PreTriggerPoints);
}

TEST_F(TriggerTest, TextsThatAreNoNumbers)
{
    GCollectionRecord r;
    Read(r, L"<MBLTriggerValue>level</MBLTriggerValue>\n<MBLTriggerUseConstant>2</MBLTriggerUseConstant>\n"
            L"<MBLTriggerType>x</MBLTriggerType>\n<MBLTriggerPreTriggerData>4294967295</MBLTriggerPreTriggerData>\n");
    // Each field takes unreadable text its own way: the value becomes NaN, while the type becomes
    // 0. The flag reads 2 as false, and the point count keeps the largest unsigned 32-bit number
    // without a detour through a signed one.
    EXPECT_TRUE(std::isnan(r.Trigger.TriggerValue));
    EXPECT_FALSE(r.Trigger.UseConstant);
    EXPECT_EQ(0, r.Trigger.TriggerType);
    EXPECT_EQ(4294967295u, r.Trigger.PreTriggerPoints);
}

TEST_F(TriggerTest, ASetTriggerIsWrittenAndReadBackWhole)
{
    GCollectionRecord written;
    written.Trigger.TriggerType = 1;
    // -2.75 is exact in binary and fits the 12 digits of the stream, so the value read back can be
    // compared for equality.
    written.Trigger.TriggerValue = -2.75;
    written.Trigger.UseConstant = true;
    // The name holds markup characters, which must be escaped on writing and restored on reading,
    // or the element would break.
    written.Trigger.ConstantName = L"level <A&B>";
    written.Trigger.PreTriggerPoints = 25;
    std::wostringstream out;
    out.precision(12);
    written.Trigger.WriteToXMBLStream(&out);

    GCollectionRecord read;
    Read(read, out.str());
    EXPECT_EQ(1, read.Trigger.TriggerType);
    EXPECT_EQ(-2.75, read.Trigger.TriggerValue);
    EXPECT_TRUE(read.Trigger.UseConstant);
    EXPECT_EQ(L"level <A&B>", read.Trigger.ConstantName);
    EXPECT_EQ(25u, read.Trigger.PreTriggerPoints);
}

TEST_F(TriggerTest, AChannelIndexWithoutADeviceSourceMarksNothing)
{
    // True without a source to look in: a tag that finds no sensor to mark still counts as
    // handled.
    EXPECT_TRUE(Answer(kTagMBLTriggerChannelIndex, L"1"));
    // A sensor whose source is not a device source of the server.
    auto* sensor = new GMBLSensor();
    // The channel matches the tag, so a search by channel alone would mark this sensor.
    sensor->channelIndex = 1;
    Coordinator()->InsertSensor(sensor);
    ReadTag(L"MBLTriggerChannelIndex", L"1");
    EXPECT_FALSE(sensor->isTriggerSensor);
}

TEST_F(TriggerTest, OldChannelNumbersMarkTheSensorOnTheirChannelOfTheFirstSource)
{
    // The old number tag turns 0 into channel 1, 11 into 5 and 12 into 6, and leaves 3 as it is;
    // 7, 13 and -1 mark nothing. The text "one" ends like 0, on channel 1. The index tag takes 6
    // directly, and 9 has no sensor.
    const struct
    {
        const wchar_t* tag;
        const wchar_t* value;
        int32_t marked;   // channel index, 0 none
    } cases[] = {
        {L"MBLTriggerChannelNumber", L"0", 1},  {L"MBLTriggerChannelNumber", L"12", 6},
        {L"MBLTriggerChannelNumber", L"11", 5}, {L"MBLTriggerChannelNumber", L"3", 3},
        {L"MBLTriggerChannelNumber", L"7", 0},  {L"MBLTriggerChannelNumber", L"13", 0},
        {L"MBLTriggerChannelNumber", L"-1", 0}, {L"MBLTriggerChannelNumber", L"one", 1},
        {L"MBLTriggerChannelIndex", L"6", 6},   {L"MBLTriggerChannelIndex", L"9", 0},
    };
    for (const auto& c : cases)
    {
        StandInSource* first = AddStandIn();
        StandInSource* second = AddStandIn();
        std::vector<GMBLSensor*> onFirst;
        for (int32_t channel = 1; channel <= 6; ++channel)
            onFirst.push_back(AddSensor(first, channel));
        // The second source gets a sensor on the very channel that is to be marked, for instance 6
        // for the number 12, so that a search across both sources would show. Cases that mark
        // nothing use channel 1.
        GMBLSensor* onSecond = AddSensor(second, c.marked == 0 ? 1 : c.marked);

        ReadTag(c.tag, c.value);
        // With marked at 0 the comparison is false for all six channels, so none of them may be
        // marked.
        for (int32_t channel = 1; channel <= 6; ++channel)
            EXPECT_EQ(channel == c.marked, onFirst[size_t(channel - 1)]->isTriggerSensor)
                << cppstring(c.tag) << " " << cppstring(c.value) << " channel " << channel;
        EXPECT_FALSE(onSecond->isTriggerSensor) << "only the first source's sensor";

        // The next case adds its own pair, and its first source must again be the first in the
        // server, with no marks left from this case.
        Coordinator()->DeleteAllSensors();
        Brain()->GetSourceServer()->DeleteChildByID(first->GetID());
        Brain()->GetSourceServer()->DeleteChildByID(second->GetID());
    }
}

TEST_F(TriggerTest, OfTwoSensorsOnTheChannelTheEarlierInsertedIsMarked)
{
    StandInSource* source = AddStandIn();
    GMBLSensor* earlier = AddSensor(source, 2);
    GMBLSensor* later = AddSensor(source, 2);
    // Sorting would put this one first and the later one before the earlier.
    AddSensor(source, 1);
    ReadTag(L"MBLTriggerChannelIndex", L"2");
    EXPECT_TRUE(earlier->isTriggerSensor);
    EXPECT_FALSE(later->isTriggerSensor);
}

} // namespace
