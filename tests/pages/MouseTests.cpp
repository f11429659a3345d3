// Unit tests of the page's mouse handling and selection: a locked
// subordinate's move and stepping through the objects.  Clicks, drags,
// double clicks, the right button and the close box through the page canvas
// are in the canvas suite.
#include "tests/pages/PagesTestSupport.h"

namespace
{
// Calls the page's move, resize and selection methods directly, without building mouse records.
// The fixture gives the page fixed bounds of 8 by 6 and clears the undo history afterwards, so a
// later undo count of zero speaks for the test alone. Probes are placed at known rectangles, and
// the tests compare their bounds or the selected IDs.
class MouseTest : public PageTest
{
protected:
    MouseTest()
    {
        Page()->SetXBounds(GRealRect(0.0, 0.0, 8.0, 6.0));
        Brain()->ClearUndoHistory();
    }
};
}   // namespace

TEST_F(MouseTest, ALockedSubordinateStillMovesWithTheMouseButIsNotResized)
{
    ProbeObject* owner = Add(GRealRect(1, 1, 5, 4));
    ProbeObject* subordinate = AddSubordinate(owner, GRealPoint(0.5, 0.5), GRealPoint(1.0, 1.0));
    subordinate->SetLocked(true);
    subordinate->SetSelected(true);
    // The owner's corner (1, 1) plus the offset puts the probe at (1.5, 1.5, 2.5, 2.5). The two
    // points differ by 0.5 each way, which gives (2, 2, 3, 3).
    Page()->XMoveOrResizeInMouseEvent(kPressMove, GRealPoint(2, 2), GRealPoint(1.5, 1.5), {subordinate}, false, false);
    EXPECT_EQ(subordinate->GetXBounds(), GRealRect(2, 2, 3, 3));
    Page()->XMoveOrResizeInMouseEvent(kPressResizeBottomRight, GRealPoint(3, 3), GRealPoint(2, 2), {subordinate}, false,
                                      false);
    EXPECT_EQ(subordinate->GetXBounds(), GRealRect(2, 2, 3, 3));
}

TEST_F(MouseTest, SelectNextVisitsEveryObjectAndSelectPreviousAlternates)
{
    ProbeObject* a = Add(GRealRect(1, 1, 2, 2));
    ProbeObject* b = Add(GRealRect(3, 1, 4, 2));
    ProbeObject* c = Add(GRealRect(5, 1, 6, 2));
    std::vector<uint32_t> visited;
    for (int i = 0; i < 3; ++i)
    {
        Page()->Message(kMsgSelectNext, nullptr);
        visited.push_back(Page()->GetSelectedIDs().front());
    }
    // The steps do not follow the order of adding: b comes first, then a, then c.
    EXPECT_EQ(visited, (std::vector<uint32_t>{b->GetID(), a->GetID(), c->GetID()}));
    Page()->SelectAll(false);
    Page()->Message(kMsgSelectPrevious, nullptr);
    const uint32_t last = Page()->GetSelectedIDs().front();
    EXPECT_EQ(last, c->GetID());
    Page()->Message(kMsgSelectPrevious, nullptr);
    const uint32_t second = Page()->GetSelectedIDs().front();
    Page()->Message(kMsgSelectPrevious, nullptr);
    EXPECT_EQ(Page()->GetSelectedIDs().front(), last);
    EXPECT_NE(second, last);
    EXPECT_EQ(Brain()->GetUndoCount(), 0u);
}

TEST_F(MouseTest, SelectInRectTakesOnlyWhatLiesInside)
{
    ProbeObject* inside = Add(GRealRect(1, 1, 2, 2));
    // It spans 2.5 to 4.5 while the rectangle ends at 3, so an overlap is not enough.
    ProbeObject* across = Add(GRealRect(2.5, 1, 4.5, 2));
    Page()->SelectInRect(GRealRect(0, 0, 3, 3));
    EXPECT_TRUE(inside->IsSelected());
    EXPECT_FALSE(across->IsSelected());
}
