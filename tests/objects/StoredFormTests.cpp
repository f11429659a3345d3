/*
 * Tests how an object's ID, listeners and visibility are written as tags and read back, and how
 * listeners are repaired when a stored ID is already in use. WrittenForm and ReadInto are the two
 * directions. When a stored ID is held by another object, the reader gets a fresh one, and the
 * pair of old and new goes into the remap list, which ApplyObjectIDRemap later uses on the
 * listener lists and then empties. ClearObjectIDRemap therefore has to run before the reading and
 * ApplyObjectIDRemap after it.
 */
#include "tests/objects/ObjectsTestSupport.h"

#include <memory>
#include <sstream>

#include "core/objects/GFileIO.h"
#include "core/objects/GMessages.h"
#include "core/objects/GTemporaryObjects.h"
#include "core/foundation/GTextUtils.h"

namespace
{
// Reads an object's tags, closed by its end tag.
void ReadInto(GStdObject* object, const cppstring& tags)
{
    std::wistringstream in(tags + L"</DataColumn>\n");
    GFileIO reader(&in, 0, L"");
    object->ReadFromFile(&reader);
}

cppstring WrittenForm(GStdObject* object)
{
    std::wostringstream out;
    object->WriteToXMBLStream(&out);
    return out.str();
}

cppstring IDTag(const cppstring& content) { return L"<ID>" + content + L"</ID>\n"; }

class StoredForm : public ObjectsTest
{
protected:
    StoredForm() { ClearObjectIDRemap(); }
    // Empties the remap list so that no pair reaches the next test. The body runs before the base
    // fixture's members are destroyed, so the application object still exists.
    ~StoredForm() override { ApplyObjectIDRemap(); }
};

TEST_F(StoredForm, WritesIDLiveSortedListenersAndVisibility)
{
    Probe column(kStdTypeDataColumn);
    Probe graph(kStdTypePageGraphCartesian);
    Probe table(kStdTypePageTable);
    column.SetObjectID(105);
    graph.SetObjectID(230);
    table.SetObjectID(110);
    column.AddBroadcastTo(230);
    column.AddBroadcastTo(110);
    column.AddBroadcastTo(231);   // no such object
    GObjectIDPair duplicate{231, 230};
    column.AddBroadcastTo(999);
    column.RemapBroadcastToID(&duplicate);   // 230, 110, 999: a listener keeps one entry
    const std::vector<uint32_t> listeners = column.GetBroadcastToList();

    // 999 has no living object, so the written count is 2 and not 3, and the IDs are sorted; the
    // list in memory keeps 230, 110, 999 as it was.
    EXPECT_EQ(WrittenForm(&column),
              L"<ID>105 </ID>\n<BroadcastTo>2 110 230 </BroadcastTo>\n<Visible>1</Visible>\n");
    EXPECT_EQ(column.GetBroadcastToList(), listeners);
    EXPECT_EQ(listeners, (std::vector<uint32_t>{230, 110, 999}));

    Probe lonely(kStdTypePageOval);
    lonely.SetVisible(false);
    EXPECT_EQ(WrittenForm(&lonely), L"<ID>" + ConvertUnsignedLongToString(lonely.GetID()) +
                                        L" </ID>\n<BroadcastTo>0 </BroadcastTo>\n<Visible>0</Visible>\n");
}

TEST_F(StoredForm, WrittenFormReadsBackIntoAFreshObject)
{
    Probe graph(kStdTypePageGraphCartesian);
    Probe table(kStdTypePageTable);
    cppstring written;
    uint32_t storedID = 0;
    {
        // The block ends the column's life before the reading. If it still held its ID, the copy
        // would get a fresh one and a remap pair.
        Probe column(kStdTypeDataColumn);
        column.AddBroadcastTo(table.GetID());
        column.AddBroadcastTo(graph.GetID());
        column.SetVisible(false);
        written = WrittenForm(&column);
        storedID = column.GetID();
    }
    Probe copy(kStdTypeDataColumn);
    ReadInto(&copy, written);
    EXPECT_EQ(copy.GetID(), storedID);
    EXPECT_EQ(FindObjectByID(storedID), &copy);
    EXPECT_FALSE(copy.IsVisible());
    EXPECT_EQ(copy.GetBroadcastToList(), (std::vector<uint32_t>{graph.GetID(), table.GetID()}));
    EXPECT_EQ(WrittenForm(&copy), written);
    EXPECT_TRUE(GetObjectIDRemap().empty());
}

TEST_F(StoredForm, ReadIDRaisesTheCounterButNeverLowersIt)
{
    Probe read(kStdTypeDataColumn);
    Probe low(kStdTypeDataColumn);
    ReadInto(&read, IDTag(L"250 "));
    EXPECT_EQ(read.GetID(), 250u);
    EXPECT_EQ(FindObjectByID(250), &read);
    EXPECT_EQ(FindObjectByID(100), nullptr);
    ReadInto(&low, IDTag(L"50 "));
    EXPECT_EQ(low.GetID(), 50u) << "a free low ID stays";
    Probe next(kStdTypeDataColumn);
    // Reading 250 moved the counter to 251, and the later 50 didn't pull it back.
    EXPECT_EQ(next.GetID(), 251u);
}

TEST_F(StoredForm, ReadIDHeldByALivingObjectGivesAFreshOne)
{
    Probe living(kStdTypeDataColumn);
    living.SetObjectID(120);
    UpdateNextObjectID(300);
    Probe read(kStdTypeDataColumn);   // 300
    ReadInto(&read, IDTag(L"120 "));
    // 120 is taken, so the object doesn't fall back on its own 300 but draws 301, and the pair 120
    // to 301 is recorded. An ID without a pair, such as 121, maps to itself.
    EXPECT_EQ(read.GetID(), 301u) << "fresh from the counter";
    EXPECT_EQ(FindObjectByID(120), &living);
    EXPECT_EQ(FindObjectByID(301), &read);
    EXPECT_EQ(FindObjectByID(300), nullptr);
    EXPECT_EQ(MapOldObjectID(120), 301u);
    EXPECT_EQ(MapOldObjectID(121), 121u);

    Probe again(kStdTypeDataColumn);
    ReadInto(&again, IDTag(L"120 "));
    EXPECT_EQ(MapOldObjectID(120), again.GetID()) << "the later pair wins";
    ASSERT_EQ(GetObjectIDRemap().size(), 2u);
}

TEST_F(StoredForm, OutOfRangeAndDamagedIDs)
{
    struct Case
    {
        const wchar_t* content;
        bool keepsID;   // else a fresh ID, with the pair recorded
        uint32_t oldID;
    };
    // Text that is no number, zero, a negative number and one beyond 32 bits are ignored with a
    // trace, and the object keeps its ID. 2147483648 and 4294967295 fit 32 bits but are out of
    // range, and 7 and 15 are refused too; these lead to a fresh ID and a pair.
    const Case cases[] = {
        {L"abc", true, 0},
        {L"", true, 0},
        {L"0 ", true, 0},
        {L"-5 ", true, 0},
        {L"99999999999 ", true, 0},
        {L"2147483648 ", false, 2147483648u},
        {L"4294967295 ", false, 4294967295u},
        {L"7 ", false, 7},
        {L"15", false, 15},
    };
    for (const Case& c : cases)
    {
        ClearObjectIDRemap();
        Probe read(kStdTypeDataColumn);
        const uint32_t before = read.GetID();
        TraceCapture trace;
        ReadInto(&read, IDTag(c.content));
        EXPECT_EQ(FindObjectByID(read.GetID()), &read) << c.content;
        if (c.keepsID)
        {
            EXPECT_EQ(read.GetID(), before) << c.content;
            EXPECT_TRUE(GetObjectIDRemap().empty()) << c.content;
            EXPECT_NE(trace.Text().find(L"Ignoring object ID: "), cppstring::npos) << c.content;
        }
        else
        {
            EXPECT_NE(read.GetID(), before) << c.content;
            EXPECT_GE(read.GetID(), kFirstCounterObjectID) << c.content;
            EXPECT_LT(read.GetID(), kFirstInvalidDocumentID) << c.content;
            EXPECT_EQ(MapOldObjectID(c.oldID), read.GetID()) << c.content;
        }
        // Had 4294967295 raised the counter, the next ID would have left the range; instead the
        // next object gets the number after this one.
        Probe next(kStdTypeDataColumn);
        EXPECT_EQ(next.GetID(), read.GetID() + 1) << "the counter stays in range: " << c.content;
    }
}

TEST_F(StoredForm, ASingletonKeepsItsOwnID)
{
    Probe document(kStdTypeDocument);
    // A singleton disregards the stored 120 and records no pair, so listeners stored with 120 are
    // not led to it.
    ReadInto(&document, IDTag(L"120 "));
    EXPECT_EQ(document.GetID(), 5u);
    ReadInto(&document, IDTag(L"5 "));
    EXPECT_EQ(document.GetID(), 5u);
    EXPECT_EQ(FindObjectByID(5), &document);
    EXPECT_TRUE(GetObjectIDRemap().empty());
}

TEST_F(StoredForm, ReadListenerLists)
{
    struct Case
    {
        const wchar_t* content;
        std::vector<uint32_t> listeners;
    };
    // The first number is the count. 3 500 500 501 gives 500 and 501 because the repeat is
    // dropped, 1 500 501 stops after one ID, 3 0 9 skips the zero and goes on, and 3 7 x 9 ends at
    // the x with 7 alone.
    const Case cases[] = {
        {L"0 ", {}},
        {L"", {}},
        {L"junk 5 ", {}},
        {L"3 500 500 501 ", {500, 501}},
        {L"1 500 501 ", {500}},
        // A count that is no 32-bit number, or a token that is no ID, ends the list.
        {L"4000000000 7 8 ", {}},
        {L"3 7 x 9 ", {7}},
        {L"3 0 9 ", {9}},
        {L"2 99999999999 4294967295 ", {}},
        {L"  2\n 600\t601", {600, 601}},
    };
    for (const Case& c : cases)
    {
        Probe read(kStdTypeDataColumn);
        // A listener present before the reading shows that stored IDs are added to the list: with
        // 3 500 500 501 it ends as 501, 500.
        read.AddBroadcastTo(501);
        ReadInto(&read, L"<BroadcastTo>" + cppstring(c.content) + L"</BroadcastTo>\n");
        std::vector<uint32_t> expected{501};
        for (uint32_t id : c.listeners)
            if (id != 501)
                expected.push_back(id);
        EXPECT_EQ(read.GetBroadcastToList(), expected) << c.content;
    }
}

// A stored listener 0 names nothing, even while an object of type 0 holds
// that ID: it reaches neither the list, nor the broadcasts, nor the file.
TEST_F(StoredForm, AStoredZeroIsNoListener)
{
    // Registers an object under ID 0, so a stored 0 would find a real receiver if it got into the
    // list.
    Probe untyped(kStdTypeNone);
    ASSERT_EQ(untyped.GetID(), 0u);
    Probe listener(kStdTypePageGraphCartesian);
    Probe read(kStdTypeDataColumn);
    ReadInto(&read, L"<BroadcastTo>3 0 " + ConvertUnsignedLongToString(listener.GetID()) + L" 0 </BroadcastTo>\n");
    EXPECT_EQ(read.GetBroadcastToList(), (std::vector<uint32_t>{listener.GetID()}));
    EXPECT_FALSE(read.IsBroadcastingTo(0));
    read.EnableBroadcasting();
    read.Broadcast(kMsgCellsChanged, nullptr);
    EXPECT_TRUE(untyped.received.empty());
    EXPECT_EQ(listener.Got(kMsgCellsChanged).size(), 1u);
    EXPECT_NE(WrittenForm(&read).find(L"<BroadcastTo>1 " + ConvertUnsignedLongToString(listener.GetID()) + L" </"),
              cppstring::npos);
}

TEST_F(StoredForm, OnlyOneMeansVisible)
{
    for (const wchar_t* content : {L"1", L" 1 ", L"2", L"0", L"", L"yes"})
    {
        Probe read(kStdTypeDataColumn);
        read.SetVisible(false);
        ReadInto(&read, L"<Visible>" + cppstring(content) + L"</Visible>\n");
        EXPECT_EQ(read.IsVisible(), cppstring(content).find(L'1') != cppstring::npos) << content;
    }
}

TEST_F(StoredForm, TheEndTagAnnouncesOnlyAnObjectWhoseCountWasTwo)
{
    Probe listener(kStdTypePageGraphCartesian);
    for (int count : {0, 1, 2, 3})
    {
        Probe read(kStdTypeDataColumn);
        read.AddBroadcastTo(listener.GetID());
        for (int i = 0; i < count; ++i)
            read.Message(kMsgIncBroadcastEnable, nullptr);
        // Raising the count may itself have sent messages; clearing them leaves just what the
        // reading causes.
        listener.received.clear();
        ReadInto(&read, L"<Visible>1</Visible>\n<PageTitle>ignored</PageTitle>\n");
        EXPECT_EQ(read.GetBroadcastEnableCount(), count);
        EXPECT_EQ(listener.Got(kMsgObjectAnnounced).size(), count == 2 ? 1u : 0u) << count;
        // Nothing is sent while a tag is read.
        EXPECT_EQ(listener.received.size(), count == 2 ? 1u : 0u) << count;
    }
}

TEST_F(StoredForm, AHugeCountReadsOnlyTheIDsPresent)
{
    // The count claims 2147483647 IDs, which at 4 bytes each would be about 8.6 GB if memory were
    // set aside from it. The 1000 IDs present are what the list gets, the reader's own 100 among
    // them.
    cppstring content = L"2147483647 ";
    for (uint32_t id = 1; id <= 1000; ++id)
        content += ConvertUnsignedLongToString(id) + L" ";
    Probe read(kStdTypeDataColumn);
    ReadInto(&read, L"<BroadcastTo>" + content + L"</BroadcastTo>\n");
    EXPECT_EQ(read.GetBroadcastToList().size(), 1000u);
}

// A pasted graph whose stored ID is held by a living graph, read under the
// holder of temporary objects and reached through the application object.
TEST_F(ObjectsTest, RemapRepairsListenersThroughTheWholeTree)
{
    GTemporaryObjects* holder = fBrain.Get()->GetTemporaryObjects();
    Probe* world = new Probe(kStdTypeDataSet, holder, true);
    Probe* livingGraph = new Probe(kStdTypePageGraphCartesian, world);
    livingGraph->SetObjectID(230);
    Probe* livingColumn = new Probe(kStdTypeDataColumn, world);
    // Agrees to serve duplicates, so this column keeps the living graph and gains the pasted one
    // as well; plainColumn, which leaves the flag false, stays with 230.
    livingColumn->duplicates = true;
    livingColumn->AddBroadcastTo(230);
    Probe* plainColumn = new Probe(kStdTypeDataColumn, world);
    plainColumn->AddBroadcastTo(230);
    UpdateNextObjectID(400);

    ClearObjectIDRemap();
    // Clearing the list also tags the objects that exist now. Those pasted later have no tag, so
    // living and pasted objects can be told apart when the pairs are applied.
    EXPECT_TRUE(world->IsTagged());
    EXPECT_TRUE(livingColumn->IsTagged());

    Probe* pasted = new Probe(kStdTypeDataSet, world, true);
    Probe* pastedGraph = new Probe(kStdTypePageGraphCartesian, pasted);
    ReadInto(pastedGraph, IDTag(L"230 "));
    Probe* pastedColumn = new Probe(kStdTypeDataColumn, pasted);
    ReadInto(pastedColumn, L"<BroadcastTo>2 230 777 </BroadcastTo>\n");
    const uint32_t fresh = pastedGraph->GetID();
    EXPECT_NE(fresh, 230u);
    EXPECT_EQ(MapOldObjectID(230), fresh);

    // For the pasted column 230 turns into the fresh ID. The containers, made with true, pass
    // unanswered messages of this step down to their children.
    ApplyObjectIDRemap();
    EXPECT_EQ(pastedColumn->GetBroadcastToList(), (std::vector<uint32_t>{fresh}))
        << "remapped, and the dead 777 purged";
    EXPECT_EQ(livingColumn->GetBroadcastToList(), (std::vector<uint32_t>{230, fresh}));
    EXPECT_EQ(plainColumn->GetBroadcastToList(), (std::vector<uint32_t>{230}));
    for (GStdObject* object : world->GetDescendantListOfType(0))
        EXPECT_FALSE(object->IsTagged()) << object->GetID();
    EXPECT_FALSE(world->IsTagged());
    EXPECT_TRUE(GetObjectIDRemap().empty());
    EXPECT_EQ(MapOldObjectID(230), 230u);
    // The closing messages reached the tree.
    EXPECT_EQ(pastedGraph->Got(kMsgAfterIDRemap).size(), 1u);
    EXPECT_EQ(pastedGraph->Got(kMsgRemoveDanglingLinks).size(), 1u);
}

// Uses TEST and not the fixture, so there is no application object and the counter has to be reset
// by hand at both ends.
TEST(RemapWithoutApplication, OnlyEmptiesTheList)
{
    ResetNextObjectIDForTesting();
    Probe living(kStdTypeDataColumn);
    Probe read(kStdTypeDataColumn);
    living.SetObjectID(150);
    ClearObjectIDRemap();
    read.SetObjectID(150);
    EXPECT_EQ(GetObjectIDRemap().size(), 1u);
    // Without an application object nothing is tagged and no message is sent, so applying comes
    // down to emptying the list.
    EXPECT_FALSE(living.IsTagged());
    ApplyObjectIDRemap();
    EXPECT_TRUE(GetObjectIDRemap().empty());
    EXPECT_TRUE(living.received.empty());
    ResetNextObjectIDForTesting();
}
}   // namespace
