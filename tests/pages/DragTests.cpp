// Internal drags between page objects: the payload, the tracking over drop
// areas with their highlight, the drop and the end of the drag.
#include "tests/pages/PagesTestSupport.h"

#include "core/pages/GDragInfo.h"

namespace
{
// A page object with one drop area of kind 1 on its left half.
class DropTarget : public ProbeObject
{
public:
    // The area is given relative to the object's own corner. For bounds from 2 to 4 it covers 0 to
    // 1, which is 2 to 3 on the page, so 2.5 lies in the drop area and 3.5 beside it.
    DropTarget(GStdObject* page, const GRealRect& bounds) : ProbeObject(page, bounds)
    {
        GXElementArea& area = Area(L"GXE_TestDrop");
        area.rect = GRealRect(0.0, 0.0, bounds.GetWidth() / 2.0, bounds.GetHeight());
        area.dropKind = 1;
    }
    void XPrepareDropAreas(GDragInfo*) override { ++prepared; }
    bool XDragOperationAllowedInArea(GDragInfo*, const cppstring&, const GXMouseEvent&) override { return allowed; }
    // The IDs are copied out because the payload is destroyed when the drag ends. A payload
    // without IDs gives null and leaves the list as it was.
    bool XDragPerformDropInArea(GDragInfo* drag, const cppstring& area) override
    {
        droppedArea = area;
        if (drag->GetIDs() != nullptr)
            droppedIDs = *drag->GetIDs();
        return true;
    }
    int prepared = 0;
    bool allowed = true;
    cppstring droppedArea;
    std::vector<uint32_t> droppedIDs;
};

class DragTest : public PageTest
{
protected:
    // The source and two targets stand apart on the page, with empty page around them. The source
    // holds the payload, which carries two IDs.
    DragTest()
    {
        Page()->SetXBounds(GRealRect(0.0, 0.0, 8.0, 6.0));
        fSource = Add(GRealRect(0.0, 0.0, 1.0, 1.0));
        fTarget = new DropTarget(Page(), GRealRect(2.0, 2.0, 4.0, 3.0));
        Page()->AppendChild(fTarget);
        fOther = new DropTarget(Page(), GRealRect(5.0, 2.0, 7.0, 3.0));
        Page()->AppendChild(fOther);
        fDrag = new GDragInfo();
        fDrag->SetIDs({11, 12});
        // An area can accept the drag only if its kind is in this list; the targets' kind 1 is,
        // and kind 3, used further down, is not.
        fDrag->offeredDropKinds = {1, 5};
        fSource->SetHeldDrag(fDrag);
    }
    // One motion of the held drag to the page point.
    void TrackTo(const GRealPoint& point)
    {
        // The source receives the mouse throughout the drag, even over other objects, so the page
        // point is turned into its coordinates first.
        fSource->OS_XTrackDragOverObjects(MouseRecord(fSource->PointRelativeToBounds(point), 0, true), fDrag);
    }
    void DropAt(const GRealPoint& point)
    {
        fSource->OS_XDropOnObjectAtPoint(MouseRecord(fSource->PointRelativeToBounds(point), 1, false), fDrag);
    }

    ProbeObject* fSource;
    DropTarget* fTarget;
    DropTarget* fOther;
    GDragInfo* fDrag;
};
}   // namespace

TEST_F(DragTest, AFreshPayloadHasNoTargetAndAcceptsNothing)
{
    GDragInfo fresh;
    // A payload that was never tracked differs from one tracked over empty page, whose target ID
    // is 0.
    EXPECT_EQ(fresh.targetID, uint32_t(-1));
    EXPECT_EQ(fresh.acceptedDropKind, 0);
    TraceCapture trace;
    {
        // The inner block destroys the payload while the trace is still being captured, so
        // anything written on freeing its contents would be found.
        GDragInfo text;
        text.SetText(L"dragged");
        text.SetIDs({1, 2, 3});
    }
    EXPECT_EQ(trace.Text().find(L"unknown type"), cppstring::npos) << "known kinds are freed quietly";
}

TEST_F(DragTest, TrackingHighlightsAnAcceptingAreaAndMovesOnBetweenObjects)
{
    // The first motion over an object only makes it the target and lets it prepare its areas.
    TrackTo(GRealPoint(2.5, 2.5));
    EXPECT_EQ(fDrag->targetID, fTarget->GetID());
    EXPECT_EQ(fTarget->prepared, 1);
    EXPECT_EQ(fDrag->acceptedDropKind, 0) << "the kind is taken at the next motion";
    TrackTo(GRealPoint(2.6, 2.5));
    EXPECT_EQ(fDrag->acceptedDropKind, 1);
    EXPECT_EQ(fTarget->GetHighlightedArea(), L"GXE_TestDrop");
    // Over the part without a drop area the highlight stays.
    TrackTo(GRealPoint(3.5, 2.5));
    EXPECT_EQ(fTarget->GetHighlightedArea(), L"GXE_TestDrop");
    // This point is in the other object's drop area. Changing the target must also take the
    // highlight off the one just left.
    TrackTo(GRealPoint(5.5, 2.5));
    EXPECT_EQ(fDrag->targetID, fOther->GetID());
    EXPECT_TRUE(fTarget->GetHighlightedArea().empty());
    // No object lies here, so the target is cleared to 0.
    TrackTo(GRealPoint(7.5, 5.5));
    EXPECT_EQ(fDrag->targetID, 0u);
}

TEST_F(DragTest, AnAreaOfAKindThePayloadDoesNotOfferIsNeverHighlighted)
{
    fTarget->Area(L"GXE_TestDrop").dropKind = 3;
    TrackTo(GRealPoint(2.5, 2.5));
    // Two motions are needed, since the first never accepts a kind; with one alone the checks
    // would pass for any area.
    TrackTo(GRealPoint(2.6, 2.5));
    EXPECT_EQ(fDrag->acceptedDropKind, 0);
    EXPECT_TRUE(fTarget->GetHighlightedArea().empty());
}

TEST_F(DragTest, AReleaseOverAnAcceptedAreaDeliversThePayloadAndEndsTheDrag)
{
    TrackTo(GRealPoint(2.5, 2.5));
    // Without this second motion no kind would be accepted yet and the release would deliver
    // nothing.
    TrackTo(GRealPoint(2.6, 2.5));
    // Captured only from here, so the text found below comes from the drop and not from the
    // tracking.
    TraceCapture trace;
    DropAt(GRealPoint(2.6, 2.5));
    EXPECT_EQ(fTarget->droppedArea, L"GXE_TestDrop");
    EXPECT_EQ(fTarget->droppedIDs, (std::vector<uint32_t>{11, 12}));
    EXPECT_TRUE(fTarget->GetHighlightedArea().empty());
    // From here on fDrag points to a destroyed payload and must not be used.
    EXPECT_EQ(fSource->GetHeldDrag(), nullptr) << "the payload is destroyed";
    EXPECT_EQ(Page()->GetLastCursorKind(), kCursorArrow);
    EXPECT_NE(trace.Text().find(L"Cleaning up"), cppstring::npos);
}

TEST_F(DragTest, AReleaseOverThePageOrBeforeTheDropAreaIsReachedDropsNothing)
{
    TrackTo(GRealPoint(2.5, 2.5));
    TrackTo(GRealPoint(2.6, 2.5));
    // Let go over the object's part without a drop area: the accepted kind
    // is still set from the last motion, but nothing takes the drop there.
    DropAt(GRealPoint(3.5, 2.5));
    EXPECT_TRUE(fTarget->droppedArea.empty());
    EXPECT_EQ(fSource->GetHeldDrag(), nullptr);

    // The first release destroyed the fixture's payload, so a new one is held. fDrag has to
    // follow, because DropAt passes it on.
    auto* again = new GDragInfo();
    again->offeredDropKinds = {1};
    fSource->SetHeldDrag(again);
    fDrag = again;
    // Released over empty page without any motion before, so there is neither a target nor an
    // accepted kind.
    DropAt(GRealPoint(7.5, 5.5));
    EXPECT_TRUE(fOther->droppedArea.empty());
    EXPECT_EQ(fSource->GetHeldDrag(), nullptr);
}

TEST_F(DragTest, AColumnDragShowsTheColumnCursorAndOthersTheirOwn)
{
    fSource->OSSetDragCursor(MouseRecord(GRealPoint(), 0, true), fDrag, L"column");
    EXPECT_EQ(Page()->GetLastCursorKind(), kCursorDragColumn);
    // The name is compared whole: "multi_column" contains "column" but must not get the column
    // cursor.
    fSource->OSSetDragCursor(MouseRecord(GRealPoint(), 0, true), fDrag, L"multi_column");
    EXPECT_EQ(Page()->GetLastCursorKind(), kCursorDragOther);
}
