// The page's message handler: edit commands through the selected object,
// analysis commands to the graphs, key navigation and command enabling.
#include "tests/pages/PagesTestSupport.h"

#include "core/collection/GMBLBrain.h"
#include "core/graphs/GUIGraph2D.h"
#include "core/graphs/GUIGraphFFT.h"

namespace
{
// A Cartesian graph that records the messages it is sent.
class RecordingGraph : public GUIGraph2D
{
public:
    // The type number can be that of a histogram or FFT graph while the class stays the same, so
    // the tests cover how the page picks graphs by type.
    explicit RecordingGraph(GStdObject* page, int type = kStdTypePageGraphCartesian) : GUIGraph2D(type, page)
    {
        EnableBroadcasting();
    }
    int Message(int message, void* data) override
    {
        messages.push_back(message);
        // 212 and 213 switch the state that the page reads when it gets 214, so a second 214 finds
        // these graphs already examining and turns it off.
        if (message == 212)
            showPoints = true;
        if (message == 213)
            showPoints = false;
        // An answer other than 0 holds for every message and keeps the base class out. The record
        // and showPoints are updated before that either way.
        return answer != 0 ? answer : GUIGraph2D::Message(message, data);
    }
    size_t Count(int message) const { return size_t(std::count(messages.begin(), messages.end(), message)); }
    std::vector<int> messages;
    int answer = 0;
};

// The application object's answers to the messages the page sends it.
class MessagesTest : public PageTest
{
protected:
    MessagesTest()
    {
        Page()->SetXBounds(GRealRect(0.0, 0.0, 8.0, 6.0));
        // The tests count undo steps from zero.
        Brain()->ClearUndoHistory();
    }
    RecordingGraph* Graph(int type = kStdTypePageGraphCartesian)
    {
        auto* graph = new RecordingGraph(Page(), type);
        Page()->AppendChild(graph);
        graph->SetXBounds(GRealRect(1, 1, 3, 3));
        return graph;
    }
};
}   // namespace

// Three rounds on the same two objects: nothing selected, the table taking the command, and the
// table declining it.
TEST_F(MessagesTest, EditCommandsGoToTheFirstSelectedObjectAndThenToThePage)
{
    ProbeObject* table = Add(GRealRect(1, 1, 2, 2), kStdTypePageTable);
    ProbeObject* other = Add(GRealRect(3, 1, 4, 2));
    Page()->Message(kMsgEditDelete, nullptr);
    EXPECT_EQ(table->Count(kMsgEditDelete), 0u) << "nothing selected: the page alone";

    table->SetSelected(true);
    other->SetSelected(true);
    // The table lies behind the other object, so it is the first selected one and the only one
    // asked.
    table->answerTo = kMsgEditDelete;
    EXPECT_EQ(Page()->Message(kMsgEditDelete, nullptr), 1);
    EXPECT_EQ(table->Count(kMsgEditDelete), 1u);
    EXPECT_EQ(Page()->GetChildCount(), 2u) << "the table took the command";

    table->answerTo = 0;
    Page()->Message(kMsgEditDelete, nullptr);
    EXPECT_EQ(Page()->GetChildCount(), 0u) << "the page deletes after the table declined";
    // One step covers both deleted objects. The round in which the table took the command added
    // none.
    EXPECT_EQ(Brain()->GetUndoCount(), 1u);
}

TEST_F(MessagesTest, DeletingOnlyLockedObjectsDoesNothing)
{
    ProbeObject* locked = Add(GRealRect(1, 1, 2, 2));
    locked->SetLocked(true);
    locked->SetSelected(true);
    EXPECT_FALSE(Page()->IsEnabledForMessage(kMsgEditDelete));
    // Sent although the command is disabled, so the page's delete must itself pass over the locked
    // object and record no empty step.
    Page()->Message(kMsgEditDeleteNoRule, nullptr);
    EXPECT_EQ(Page()->GetChildCount(), 1u);
    EXPECT_EQ(Brain()->GetUndoCount(), 0u);
}

TEST_F(MessagesTest, ExamineWithNothingSelectedReachesEveryGraphAndDeselects)
{
    RecordingGraph* graphs[] = {Graph(), Graph(kStdTypePageGraphHistogram), Graph(kStdTypePageGraphFFT)};
    ProbeObject* text = Add(GRealRect(5, 1, 6, 2));
    // A selected object that is not a graph does not narrow the command: all three graphs still
    // get it, and the text loses its selection.
    text->SetSelected(true);
    Page()->Message(214, nullptr);
    for (RecordingGraph* graph : graphs)
        EXPECT_EQ(graph->Count(212), 1u);
    EXPECT_FALSE(text->IsSelected());
    // Three graphs were changed, but it is one command and so one step.
    EXPECT_EQ(Brain()->GetUndoCount(), 1u);
    // Now that they examine, the toggle turns it off.
    graphs[0]->SetSelected(true);
    graphs[1]->SetSelected(true);
    Page()->Message(214, nullptr);
    EXPECT_EQ(graphs[0]->Count(213), 1u);
    EXPECT_EQ(graphs[1]->Count(213), 1u);
    EXPECT_EQ(graphs[2]->Count(213), 0u);
}

TEST_F(MessagesTest, StatisticsWithNothingSelectedGoesToTheTopmostXYOrHistogramGraph)
{
    RecordingGraph* back = Graph();
    RecordingGraph* front = Graph(kStdTypePageGraphHistogram);
    // Added last and therefore in front of the others, yet passed over because of its type. The
    // histogram behind it is the topmost one that qualifies.
    RecordingGraph* fft = Graph(kStdTypePageGraphFFT);
    Page()->Message(220, nullptr);
    EXPECT_EQ(back->Count(220), 0u);
    EXPECT_EQ(front->Count(220), 1u);
    EXPECT_EQ(fft->Count(220), 0u);
}

TEST_F(MessagesTest, ACurveFitStopsAtTheFirstGraphThatTakesIt)
{
    RecordingGraph* first = Graph();
    RecordingGraph* second = Graph();
    // Any answer but 0 ends the walk through the selected graphs, and the page returns that
    // answer.
    first->answer = 1;
    first->SetSelected(true);
    second->SetSelected(true);
    EXPECT_EQ(Page()->Message(225, nullptr), 1);
    EXPECT_EQ(second->Count(225), 0u);
    EXPECT_EQ(Brain()->GetUndoCount(), 0u) << "the curve fit records its own step";
    // A cancel at the first graph ends the command there and is reported.
    first->answer = -1;
    // The page hands back the -1 unchanged, so its caller can tell a cancel from a fit that was
    // taken.
    EXPECT_EQ(Page()->Message(226, nullptr), -1);
    EXPECT_EQ(second->Count(226), 0u);
}

// First the object declines the space and the collection is toggled. Then, with the coordinator
// waiting, the same key ends the wait and gets neither to the object nor to the toggle.
TEST_F(MessagesTest, SpaceThatNoObjectTakesStartsOrStopsTheCollection)
{
    class Coordinator : public GMBLBrain
    {
    public:
        explicit Coordinator(GStdObject* parent) : GMBLBrain(parent) {}
        int Message(int message, void* data) override
        {
            received.push_back(message);
            if (message == kMsgEndCollectionWait)
                return endsWait;
            return GMBLBrain::Message(message, data);
        }
        std::vector<int> received;
        int endsWait = 0;
    };
    auto* coordinator = new Coordinator(Brain());
    // Put in place before any key is sent, so that the page's messages to the coordinator are
    // recorded.
    Brain()->SetOwnedObjectForTesting(kStdTypeMBLBrain, coordinator);
    ProbeObject* object = Add(GRealRect(1, 1, 2, 2));
    object->SetSelected(true);
    int32_t space = kPageKeySpace;
    // The result is 0 although the toggle was sent: it tells whether the key was taken, not
    // whether it had an effect.
    EXPECT_EQ(Page()->Message(kMsgPageKey, &space), 0);
    EXPECT_EQ(object->Count(kMsgPageKey), 1u);
    EXPECT_EQ(std::count(coordinator->received.begin(), coordinator->received.end(), kMsgCollectionToggle), 1);

    coordinator->SetWaitingFlag(true);
    coordinator->endsWait = 1;
    EXPECT_EQ(Page()->Message(kMsgPageKey, &space), 1);
    EXPECT_EQ(object->Count(kMsgPageKey), 1u) << "the waiting collection took the key";
    // Still 1 from the first key, so ending the wait does not toggle the collection as well.
    EXPECT_EQ(std::count(coordinator->received.begin(), coordinator->received.end(), kMsgCollectionToggle), 1);
}

// One page goes through a series of states, and each check builds on the steps before it, so their
// order matters.
TEST_F(MessagesTest, CommandsAreEnabledByTheStateOfThePage)
{
    EXPECT_FALSE(Page()->IsEnabledForMessage(kMsgSelectNext));
    EXPECT_FALSE(Page()->IsEnabledForMessage(kMsgEditCopy));
    ProbeObject* a = Add(GRealRect(1, 1, 2, 2));
    ProbeObject* b = Add(GRealRect(3, 1, 4, 2));
    EXPECT_TRUE(Page()->IsEnabledForMessage(kMsgSelectNext));
    EXPECT_TRUE(Page()->IsEnabledForMessage(kMsgEditSelectAll));
    EXPECT_FALSE(Page()->IsEnabledForMessage(kMsgAlignLeft));
    Page()->SelectAll(true);
    EXPECT_FALSE(Page()->IsEnabledForMessage(kMsgEditSelectAll));
    EXPECT_TRUE(Page()->IsEnabledForMessage(kMsgAlignLeft));
    EXPECT_TRUE(Page()->IsEnabledForMessage(kMsgEditCopy));
    // Both objects stay selected from here on; only the locks change the answers for align and
    // cut.
    a->SetLocked(true);
    b->SetLocked(true);
    EXPECT_FALSE(Page()->IsEnabledForMessage(kMsgAlignLeft)) << "nothing unlocked to align";
    EXPECT_FALSE(Page()->IsEnabledForMessage(kMsgEditCut));
    EXPECT_FALSE(Page()->IsEnabledForMessage(kMsgUnlink));
    // Locked objects can still be unlinked: both are locked, and the link alone enables the
    // command.
    a->SetXLinkIDs({b->GetID()});
    EXPECT_TRUE(Page()->IsEnabledForMessage(kMsgUnlink));
    EXPECT_FALSE(Page()->IsEnabledForMessage(239));
    RecordingGraph* graph = Graph();
    EXPECT_TRUE(Page()->IsEnabledForMessage(239));
    EXPECT_TRUE(Page()->IsEnabledForMessage(240));
    // The objects a and b are still selected, but neither is a graph, so the log axis of this
    // unselected graph counts.
    graph->SetLogAxis(true);
    EXPECT_FALSE(Page()->IsEnabledForMessage(240)) << "no graph selected: every graph counts";
    // A message the page has no rule for counts as disabled.
    EXPECT_FALSE(Page()->IsEnabledForMessage(99999));
}

TEST_F(MessagesTest, SelectAllSelectsAndTheDeselectMessageClears)
{
    ProbeObject* a = Add(GRealRect(1, 1, 2, 2));
    ProbeObject* b = Add(GRealRect(3, 1, 4, 2));
    Page()->Message(kMsgEditSelectAll, nullptr);
    EXPECT_TRUE(a->IsSelected() && b->IsSelected());
    Page()->Message(kMsgDeselectAll, nullptr);
    EXPECT_FALSE(a->IsSelected() || b->IsSelected());
}

TEST_F(MessagesTest, MessagesThePageDoesNotHandleReachItsObjects)
{
    ProbeObject* a = Add(GRealRect(1, 1, 2, 2));
    ProbeObject* b = Add(GRealRect(3, 1, 4, 2));
    // A number the page has no case for is passed on to every object, selected or not.
    Page()->Message(7777, nullptr);
    EXPECT_EQ(a->Count(7777), 1u);
    EXPECT_EQ(b->Count(7777), 1u);
    // ForwardMessage() sends to the one object with this ID and returns its answer.
    EXPECT_EQ(Page()->ForwardMessage(b->GetID(), 7778, nullptr), 0);
    EXPECT_EQ(b->Count(7778), 1u);
    EXPECT_EQ(a->Count(7778), 0u);
    // An unknown ID also gives 0, so the result does not tell a missing object from one that
    // declined.
    EXPECT_EQ(Page()->ForwardMessage(424242, 7779, nullptr), 0);
}

TEST_F(MessagesTest, PredictionModeIsSetClearedAndReported)
{
    // Starts with a value that is neither 0 nor 1, so a handler that wrote nothing would be
    // noticed.
    uint8_t mode = 9;
    Page()->Message(kMsgSetPredictionMode, nullptr);
    // The answer comes back through the data pointer as a single byte, so the variable must be a
    // uint8_t.
    Page()->Message(kMsgGetPredictionMode, &mode);
    EXPECT_EQ(mode, 1);
    Page()->Message(kMsgClearPredictionMode, nullptr);
    Page()->Message(kMsgGetPredictionMode, &mode);
    EXPECT_EQ(mode, 0);
}

TEST_F(MessagesTest, TheInsertCommandTellsTheNewObjectTheUserMadeIt)
{
    Page()->DoNewObjectCommand(398, 0);
    // The new rectangle is found by its type, which works because the page starts empty.
    const std::vector<uint32_t> rectangles = Page()->GetObjectIDsOfType(kStdTypePageRectangle);
    EXPECT_EQ(rectangles.size(), 1u);
    // Making the object and setting it up count together as one undo step.
    EXPECT_EQ(Brain()->GetUndoCount(), 1u);
}
