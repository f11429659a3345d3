// The page's enabling table, its edit-command rule over the kinds of page
// object and its key navigation, as tables of cases.
#include "tests/pages/PagesTestSupport.h"

#include <functional>

#include "core/data/GColumn.h"
#include "core/data/GDataSet.h"
#include "core/data/GDataWorld.h"
#include "core/collection/GMBLBrain.h"
#include "core/graphs/GUIGraph2D.h"

namespace
{
// A Cartesian graph that records what it is sent and answers a chosen message.
class TableGraph : public GUIGraph2D
{
public:
    explicit TableGraph(GStdObject* page) : GUIGraph2D(kStdTypePageGraphCartesian, page) { EnableBroadcasting(); }
    int Message(int message, void* data) override
    {
        // Recorded before the answer is chosen, so a message the graph takes is counted as well.
        messages.push_back(message);
        // The chosen message is taken here with 1 and never gets to the base class, so a test sees
        // only what the page does with the answer.
        if (message == answerTo)
            return 1;
        return GUIGraph2D::Message(message, data);
    }
    size_t Count(int message) const { return size_t(std::count(messages.begin(), messages.end(), message)); }
    std::vector<int> messages;
    // The default matches none of the messages sent in these tests, so everything goes on to the
    // base class.
    int answerTo = -1;
};

// The coordinator's state and the application's answers to the page's sends.
class Coordinator : public GMBLBrain
{
public:
    explicit Coordinator(GStdObject* parent) : GMBLBrain(parent) {}
    int Message(int message, void* data) override
    {
        received.push_back(message);
        // The answer is set for each case: 1 says the wait has ended and the key is used up, 0
        // lets the key go on.
        if (message == kMsgEndCollectionWait)
            return endsWait;
        // Answered here so that the base class does not act on it. The tests only count how often
        // it was sent.
        if (message == kMsgCollectionToggle)
            return 0;
        return GMBLBrain::Message(message, data);
    }
    size_t Count(int message) const { return size_t(std::count(received.begin(), received.end(), message)); }
    std::vector<int> received;
    int endsWait = 0;
};

class MessageTableTest : public PageTest
{
protected:
    MessageTableTest()
    {
        Page()->SetXBounds(GRealRect(0.0, 0.0, 10.0, 8.0));
        Brain()->ClearUndoHistory();
    }
    TableGraph* Graph()
    {
        auto* graph = new TableGraph(Page());
        Page()->AppendChild(graph);
        // All graphs get the same bounds, so they cover each other and the one added last is the
        // topmost.
        graph->SetXBounds(GRealRect(1, 1, 4, 4));
        return graph;
    }
    GColumn* Column(const cppstring& dataSet, const cppstring& name)
    {
        GDataWorld* world = Brain()->GetDataWorld();
        GDataSet* set = world->GetDataSet(dataSet);
        // The set is made on first use and found again later, so two columns asked for under "Run
        // 1" land in the same set.
        if (set == nullptr)
            set = world->NewDataSet(dataSet);
        return set->NewColumn(name);
    }
};

// One row of the enabling table. setUp builds its state on an emptied page, and label names the
// row when a check fails.
struct EnablingCase
{
    const char* label;
    int message;
    std::function<void()> setUp;
    bool enabled;
};
}   // namespace

// Each row builds a page state and asks only whether the command is enabled; no command is carried
// out. Rows come mostly in pairs that differ in one condition, so a failing label points to the
// rule that changed.
TEST_F(MessageTableTest, CommandsAreEnabledByThePageState)
{
    const EnablingCase cases[] = {
        {"hidden helper", kMsgShowHelpers,
         [this] {
             TableGraph* graph = Graph();
             ProbeObject* helper = AddSubordinate(graph, GRealPoint(0.1, 0.1), GRealPoint(1, 1));
             // The helper is a subordinate, and one hidden one is enough to enable the command.
             helper->SetVisible(false);
         },
         true},
        {"all helpers shown", kMsgShowHelpers,
         [this] { AddSubordinate(Graph(), GRealPoint(0.1, 0.1), GRealPoint(1, 1)); }, false},
        {"cut: an unlocked object", kMsgEditCut, [this] { Add(GRealRect(1, 1, 2, 2))->SetSelected(true); },
         true},
        {"cut: only locked", kMsgEditCut,
         [this] {
             ProbeObject* o = Add(GRealRect(1, 1, 2, 2));
             o->SetSelected(true);
             o->SetLocked(true);
         },
         false},
        {"cut: a subordinate without its owner", kMsgEditCut,
         [this] {
             // The subordinate is selected and not locked, so the refusal comes from its owner not
             // being selected.
             ProbeObject* owner = Add(GRealRect(1, 1, 3, 3));
             AddSubordinate(owner, GRealPoint(0.1, 0.1), GRealPoint(1, 1))->SetSelected(true);
         },
         false},
        {"cut: a subordinate with its owner", kMsgEditCut,
         [this] {
             // The same pair with the owner selected too: now the group can be cut as a whole.
             ProbeObject* owner = Add(GRealRect(1, 1, 3, 3));
             owner->SetSelected(true);
             AddSubordinate(owner, GRealPoint(0.1, 0.1), GRealPoint(1, 1))->SetSelected(true);
         },
         true},
        {"copy: nothing selected", kMsgEditCopy, [this] { Add(GRealRect(1, 1, 2, 2)); }, false},
        {"copy: a locked object", kMsgEditCopy,
         [this] {
             // Copying leaves the object as it is, so a lock does not stand in the way as it does
             // for cut and delete.
             ProbeObject* o = Add(GRealRect(1, 1, 2, 2));
             o->SetSelected(true);
             o->SetLocked(true);
         },
         true},
        {"delete: only locked", kMsgEditDelete,
         [this] {
             ProbeObject* o = Add(GRealRect(1, 1, 2, 2));
             o->SetSelected(true);
             o->SetLocked(true);
         },
         false},
        {"delete: one unlocked of two", kMsgEditDelete,
         [this] {
             // One unlocked object is enough. The locked one beside it does not block the command.
             ProbeObject* o = Add(GRealRect(1, 1, 2, 2));
             o->SetSelected(true);
             o->SetLocked(true);
             Add(GRealRect(3, 1, 4, 2))->SetSelected(true);
         },
         true},
        {"select all: everything selected", kMsgEditSelectAll,
         [this] { Add(GRealRect(1, 1, 2, 2))->SetSelected(true); }, false},
        {"select all: one of two selected", kMsgEditSelectAll,
         [this] {
             Add(GRealRect(1, 1, 2, 2))->SetSelected(true);
             Add(GRealRect(3, 1, 4, 2));
         },
         true},
        {"select all: empty page", kMsgEditSelectAll, [this] {}, false},
        {"autoscale: no graph", 239, [this] { Add(GRealRect(1, 1, 2, 2)); }, false},
        {"autoscale: a graph", 239, [this] { Graph(); }, true},
        {"autoscale from zero: a log axis on some graph", 240,
         [this] {
             // No graph is selected, so all of them are asked, and a log axis on one, even the
             // right Y axis, is enough to refuse. A log axis cannot start at zero.
             Graph();
             Graph()->SetRightYLogAxis(true);
         },
         false},
        {"autoscale from zero: the selected graph is linear", 240,
         [this] {
             // With a graph selected only that one is asked, so the log axis on the other graph
             // does not matter.
             Graph()->SetSelected(true);
             Graph()->SetXLogAxis(true);
         },
         true},
        {"select next: empty page", kMsgSelectNext, [this] {}, false},
        {"select previous: one object", kMsgSelectPrevious, [this] { Add(GRealRect(1, 1, 2, 2)); },
         true},
        {"x-link: two graphs of one base column name", kMsgXLink,
         [this] {
             // Two separate columns in two data sets: it is the shared name "Time" that allows the
             // link, not a shared column.
             Graph()->SetBaseColumnID(Column(L"Run 1", L"Time")->GetID(), false);
             Graph()->SetBaseColumnID(Column(L"Run 2", L"Time")->GetID(), false);
         },
         true},
        {"x-link: different base columns", kMsgXLink,
         [this] {
             // Both columns come from one data set, which does not help, as their names differ.
             Graph()->SetBaseColumnID(Column(L"Run 1", L"Time")->GetID(), false);
             Graph()->SetBaseColumnID(Column(L"Run 1", L"Distance")->GetID(), false);
         },
         false},
        {"y-link: two linkable objects, none selected", kMsgYLink,
         [this] {
             // With nothing selected every linkable object on the page counts, and there are two.
             Add(GRealRect(1, 1, 2, 2))->linkable = true;
             Add(GRealRect(3, 1, 4, 2))->linkable = true;
         },
         true},
        {"y-link: one linkable selected", kMsgYLink,
         [this] {
             // Once something is selected only the selection counts, and one object has no
             // partner.
             ProbeObject* a = Add(GRealRect(1, 1, 2, 2));
             a->linkable = true;
             a->SetSelected(true);
             Add(GRealRect(3, 1, 4, 2))->linkable = true;
         },
         false},
        {"unlink: a selected object with a link", kMsgUnlink,
         [this] {
             ProbeObject* a = Add(GRealRect(1, 1, 2, 2));
             ProbeObject* b = Add(GRealRect(3, 1, 4, 2));
             // Only a is given a list. The selected object's own list decides, whatever its
             // partner holds.
             a->SetYLinkIDs({a->GetID(), b->GetID()});
             a->SetSelected(true);
         },
         true},
        {"unlink: no link", kMsgUnlink, [this] { Add(GRealRect(1, 1, 2, 2))->SetSelected(true); },
         false},
        {"align: two independents", kMsgAlignTop,
         [this] {
             Add(GRealRect(1, 1, 2, 2))->SetSelected(true);
             Add(GRealRect(3, 1, 4, 2))->SetSelected(true);
         },
         true},
        {"align: an owner and its subordinate", kMsgSameHeight,
         [this] {
             // One independent object and one subordinate: neither kind makes a pair to be aligned
             // with each other.
             ProbeObject* owner = Add(GRealRect(1, 1, 3, 3));
             owner->SetSelected(true);
             AddSubordinate(owner, GRealPoint(0.1, 0.1), GRealPoint(1, 1))->SetSelected(true);
         },
         false},
        {"align: two subordinates", kMsgAlignTop + 4,
         [this] {
             // Two subordinates of one owner do make a pair, even though the owner itself is not
             // selected.
             ProbeObject* owner = Add(GRealRect(1, 1, 3, 3));
             AddSubordinate(owner, GRealPoint(0.1, 0.1), GRealPoint(1, 1))->SetSelected(true);
             AddSubordinate(owner, GRealPoint(0.5, 0.5), GRealPoint(1, 1))->SetSelected(true);
         },
         true},
        {"align: two locked", kMsgAlignTop,
         [this] {
             // Both are independent and selected, so only the locks can cause the refusal.
             for (double x : {1.0, 3.0})
             {
                 ProbeObject* o = Add(GRealRect(x, 1, x + 1, 2));
                 o->SetSelected(true);
                 o->SetLocked(true);
             }
         },
         false},
        {"a message outside the table", 201, [this] { Graph()->SetSelected(true); }, false},
    };
    for (const EnablingCase& c : cases)
    {
        // Every row starts from an empty page, or objects and selections of the row before would
        // change the answer.
        Page()->DeleteAllChildren();
        c.setUp();
        // Subordinates get their place from their owner in a layout, so this runs before the page
        // is asked.
        LayOut();
        EXPECT_EQ(c.enabled, Page()->IsEnabledForMessage(c.message)) << c.label;
    }
}

// The edit rule holds for every kind of page object: the first selected
// object gets the command first, and the page acts only when it declines.
TEST_F(MessageTableTest, EditCommandsGoToTheFirstSelectedObjectOfEveryKind)
{
    // The loop counts through the type constants, so a new kind placed between these two is tested
    // without a change here. Add() must be able to make each of them.
    for (int type = kStdTypePageGraphCartesian; type <= kStdTypePageConstant; ++type)
        for (int answer : {0, 1})
        {
            Page()->DeleteAllChildren();
            ProbeObject* first = Add(GRealRect(1, 1, 2, 2), type);
            ProbeObject* second = Add(GRealRect(3, 1, 4, 2));
            first->SetSelected(true);
            second->SetSelected(true);
            // With 0 the object declines the delete, which leaves the work to the page.
            first->answerTo = answer == 1 ? kMsgEditDelete : 0;
            Brain()->ClearUndoHistory();
            // The object's answer alone decides; the page deletes both when it declines.
            first->messages.clear();
            // The second object would take the command if it were asked. The result 0 in the
            // declining round therefore shows that the page did not try it.
            second->answerTo = kMsgEditDelete;
            EXPECT_EQ(answer, Page()->Message(kMsgEditDelete, nullptr)) << type;
            EXPECT_EQ(answer == 1 ? 2u : 0u, Page()->GetChildCount()) << type << " answered " << answer;
            // The counts are read only when the command was taken. Otherwise the page has deleted
            // both objects and the pointers are no longer valid.
            if (answer == 1)
            {
                EXPECT_EQ(1u, first->Count(kMsgEditDelete)) << type;
                EXPECT_EQ(0u, second->Count(kMsgEditDelete)) << type << ": only the first selected";
            }
        }
    // With nothing selected the page handles it alone.
    Page()->DeleteAllChildren();
    ProbeObject* lone = Add(GRealRect(1, 1, 2, 2));
    EXPECT_EQ(0, Page()->Message(kMsgEditDelete, nullptr));
    EXPECT_EQ(0u, lone->Count(kMsgEditDelete));
    // The unselected object is neither asked nor deleted.
    EXPECT_EQ(1u, Page()->GetChildCount());
}

TEST_F(MessageTableTest, MessagesForKindsWithoutOptionsDoNothing)
{
    ProbeObject* object = Add(GRealRect(1, 1, 2, 2), kStdTypePageQTPicture);
    object->SetSelected(true);
    // These messages are used up by the page: the answer is 0 and the selected picture never sees
    // them, unlike an unknown message, which is passed on to the objects.
    for (int message : {377, 378, 383, 384, 385, 388, 202, 203})  // 202/203 without a graph as data
    {
        // The record is emptied each round, so a failure names the message that caused it.
        object->messages.clear();
        EXPECT_EQ(0, Page()->Message(message, nullptr)) << message;
        EXPECT_TRUE(object->messages.empty()) << message;
    }
    EXPECT_EQ(0u, Brain()->GetUndoCount());
}

// One row of the key table. The fields up to objectTakes set the scene, and the last four are what
// must come out of it.
struct KeyCase
{
    const char* label;
    int32_t key;
    bool waiting;        // the coordinator waits for the person
    int endsWait;        // its answer to 271
    int selected;        // 0 nothing (the page), 1 a probe object
    bool objectTakes;    // the selected object (or the graph) answers 1
    int result;
    size_t waitSends;    // 271 to the application
    size_t toggles;      // 270 to the application
    size_t delivered;    // 595 reached the object or the graph
};

// While the coordinator waits, space, return and tab are first offered to it as the end of the
// wait, and an answer of 1 stops there. Otherwise the key goes to the selected object or, with
// none, to the topmost graph. A space that nobody takes then toggles the collection; other keys do
// nothing more.
TEST_F(MessageTableTest, KeysGoToTheSelectedObjectOrTheGraphsAndSpaceCollects)
{
    auto* coordinator = new Coordinator(Brain());
    // The brain holds the coordinator from here on, so the test does not delete it. One
    // coordinator serves all rows.
    Brain()->SetOwnedObjectForTesting(kStdTypeMBLBrain, coordinator);
    const KeyCase cases[] = {
        {"left to the object", kPageKeyLeft, false, 0, 1, true, 1, 0, 0, 1},
        {"space not taken collects", kPageKeySpace, false, 0, 1, false, 0, 0, 1, 1},
        {"space taken does not collect", kPageKeySpace, false, 0, 1, true, 1, 0, 0, 1},
        {"space while waiting ends the wait", kPageKeySpace, true, 1, 1, false, 1, 1, 0, 0},
        {"return while waiting, wait not ended", kPageKeyReturn, true, 0, 1, false, 0, 1, 0, 1},
        {"tab while waiting, wait ended", kPageKeyTab, true, 1, 0, false, 1, 1, 0, 0},
        {"escape while waiting goes on", kPageKeyEscape, true, 1, 1, true, 1, 0, 0, 1},
        {"nothing selected: the topmost graph", kPageKeyRight, false, 0, 0, true, 1, 0, 0, 1},
        {"nothing selected, space not taken", kPageKeySpace, false, 0, 0, false, 0, 0, 1, 1},
        {"another key", kPageKeyOther, false, 0, 1, false, 0, 0, 0, 1},
    };
    for (const KeyCase& c : cases)
    {
        Page()->DeleteAllChildren();
        // The page's objects are new in each row but the coordinator is not, so its record must be
        // emptied.
        coordinator->received.clear();
        coordinator->SetWaitingFlag(c.waiting);
        coordinator->endsWait = c.endsWait;
        TableGraph* back = Graph();
        // Added after back, so this is the topmost graph and the one that gets the key when
        // nothing is selected.
        TableGraph* graph = Graph();
        // Lies in front of both graphs. When it is not selected the key must pass it over and
        // still find the graph.
        ProbeObject* object = Add(GRealRect(5, 5, 6, 6));
        if (c.selected == 1)
            object->SetSelected(true);
        object->answerTo = c.objectTakes ? kMsgPageKey : 0;
        graph->answerTo = c.objectTakes ? kMsgPageKey : -1;
        // The message takes a pointer to data that is not const, and the case is const, so the key
        // is copied.
        int32_t key = c.key;
        EXPECT_EQ(c.result, Page()->Message(kMsgPageKey, &key)) << c.label;
        EXPECT_EQ(c.waitSends, coordinator->Count(kMsgEndCollectionWait)) << c.label;
        EXPECT_EQ(c.toggles, coordinator->Count(kMsgCollectionToggle)) << c.label;
        // Only the expected receiver is counted: the object when it is selected, otherwise the
        // topmost graph.
        const size_t delivered = c.selected == 1 ? object->Count(kMsgPageKey) : graph->Count(kMsgPageKey);
        EXPECT_EQ(c.delivered, delivered) << c.label;
        EXPECT_EQ(0u, back->Count(kMsgPageKey)) << c.label << ": only the topmost graph";
    }
    EXPECT_EQ(0u, Brain()->GetUndoCount()) << "keys record no step of their own";
}
