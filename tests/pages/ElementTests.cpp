// The page element: its areas and hit testing, the completion of mouse
// records, move and resize by the mouse, bounds and placement.
#include "tests/pages/PagesTestSupport.h"

#include <limits>

namespace
{
// Probe objects are placed on an 8 by 6 page and then hit, moved, resized or given new bounds
// directly, without a window. Hit points and areas are in the element's own coordinates, with (0,
// 0) at its top-left corner, while bounds are in page coordinates. Areas are worked out by
// ResizeElementAreas, so the tests call it after setting bounds, flags or areas and before asking
// what lies at a point. Moves only mark dependent objects, and the layout that follows puts them
// in place.
class ElementTest : public PageTest
{
protected:
    ElementTest() { Page()->SetXBounds(GRealRect(0.0, 0.0, 8.0, 6.0)); }
};
}   // namespace

TEST_F(ElementTest, HitTestingPrefersHandlesThenClassAreasThenTheMoveArea)
{
    ProbeObject* object = Add(GRealRect(1.0, 1.0, 3.0, 2.0));
    GXElementArea& own = object->Area(L"GXE_TestArea");
    // The element is 2 by 1, so this area sits in its middle, clear of the handles, and leaves a
    // band of the move area around it.
    own.rect = GRealRect(0.5, 0.3, 1.5, 0.7);
    own.handleCode = kPressObjectDrag;
    // A class area reaching under a handle does not win over it.
    GXElementArea& under = object->Area(L"GXE_UnderHandle");
    // This rectangle contains the point (1.99, 0.01) from the table, which must still answer
    // GXE_ResizeTopRight.
    under.rect = GRealRect(1.9, 0.0, 2.0, 0.1);
    object->ResizeElementAreas(Page()->GetDrawingContext());
    const struct
    {
        GRealPoint point;
        const wchar_t* area;
        int32_t handle;
        int32_t cursor;
    } cases[] = {
        {{0.01, 0.01}, L"GXE_ResizeTopLeft", kPressResizeTopLeft, 1},
        {{1.0, 0.01}, L"GXE_ResizeTop", kPressResizeTop, 11},
        {{1.99, 0.01}, L"GXE_ResizeTopRight", kPressResizeTopRight, 2},
        {{1.99, 0.5}, L"GXE_ResizeRight", kPressResizeRight, 6},
        {{1.99, 0.99}, L"GXE_ResizeBottomRight", kPressResizeBottomRight, 4},
        {{1.0, 0.99}, L"GXE_ResizeBottom", kPressResizeBottom, 12},
        {{0.01, 0.99}, L"GXE_ResizeBottomLeft", kPressResizeBottomLeft, 3},
        {{0.01, 0.5}, L"GXE_ResizeLeft", kPressResizeLeft, 5},
        {{1.0, 0.5}, L"GXE_TestArea", kPressObjectDrag, 0},
        {{0.2, 0.5}, L"GXE_Move", kPressMove, 16},
        // The margin between the handles belongs to the move area too.
        {{0.5, 0.01}, L"GXE_Move", kPressMove, 16},
    };
    for (const auto& c : cases)
    {
        // Each case gets a fresh record, because XMouseEvent writes its answers into the record
        // and an old answer could hide one that was not written.
        GXMouseEvent event = MouseRecord(c.point, 0, false);
        object->XMouseEvent(event);
        EXPECT_EQ(event.areaName, cppstring(c.area)) << c.point.x << "," << c.point.y;
        EXPECT_EQ(event.handleCode, c.handle) << c.point.x << "," << c.point.y;
        EXPECT_EQ(event.cursorKind, c.cursor) << c.point.x << "," << c.point.y;
        // The cast gives both sides the same pointer type, so the comparison is between the
        // responder part of the object and the stored pointer.
        EXPECT_EQ(event.responder, static_cast<GXMouseResponder*>(object));
    }
}

TEST_F(ElementTest, ControlTurnsEveryPressIntoAMoveAndSingleClickAreasLowerTheClickCount)
{
    ProbeObject* object = Add(GRealRect(1.0, 1.0, 3.0, 2.0));
    object->ResizeElementAreas(Page()->GetDrawingContext());
    GXMouseEvent onHandle = MouseRecord(GRealPoint(0.01, 0.01), 0, false);
    // The point is on the top-left handle, which without the control key would start a resize.
    onHandle.control = true;
    object->XMouseEvent(onHandle);
    EXPECT_EQ(onHandle.areaName, L"GXE_Move");
    EXPECT_EQ(onHandle.handleCode, kPressMove);

    // The flag takes effect without another ResizeElementAreas, so it is looked at when the event
    // is handled. The record goes in with two clicks and must come out with one.
    object->Area(L"GXE_Move").acceptsDoubleClick = false;
    GXMouseEvent twice = MouseRecord(GRealPoint(1.0, 0.5), 0, false, 2);
    object->XMouseEvent(twice);
    EXPECT_EQ(twice.clickCount, 1);
}

TEST_F(ElementTest, OverlappingHandlesOfATinyObjectGoToTheNameThatSortsFirst)
{
    ProbeObject* object = Add(GRealRect(1.0, 1.0, 1.03, 1.03));
    object->ResizeElementAreas(Page()->GetDrawingContext());
    // The object is 0.03 wide, so its handles overlap at the centre. GXE_ResizeBottom sorts before
    // GXE_ResizeBottomLeft and the other handle names. The alphabet decides among handles only:
    // GXE_Move sorts earlier still and does not win.
    EXPECT_EQ(object->GetElementAreaAtPoint(GRealPoint(0.015, 0.015)), L"GXE_ResizeBottom");
}

TEST_F(ElementTest, AnObjectThatCannotResizeHasNoHandlesAndItsContentIsTheWholeElement)
{
    ProbeObject* object = Add(GRealRect(1.0, 1.0, 3.0, 2.0));
    // The flag must be set before the areas are worked out. Then the handles carry kPressNone, the
    // corner belongs to the move area, and the content loses its margin and fills the full 2 by 1.
    object->resizable = false;
    object->ResizeElementAreas(Page()->GetDrawingContext());
    EXPECT_EQ(object->GetElementAreaAtPoint(GRealPoint(0.01, 0.01)), L"GXE_Move");
    EXPECT_EQ(object->Area(L"GXE_ResizeTopLeft").handleCode, kPressNone);
    EXPECT_EQ(object->GetContentAreaRect(), GRealRect(0.0, 0.0, 2.0, 1.0));
}

TEST_F(ElementTest, MovesAndResizesFollowTheHandleRules)
{
    const struct
    {
        const char* label;
        GRealRect start;
        int32_t handle;
        GRealPoint delta;
        // With the aspect kept, one side is derived from the other. Dragging the corner of a 2 by
        // 1 object down by 0.5 gives height 1.5 and so width 3. Dragging the right edge by 2 gives
        // width 4 and height 2, spread evenly about the old centre 1.5, hence 0.5 to 2.5.
        bool keepAspect;
        // The page limits work differently for each case. A free resize is cut at the edge, but
        // with the aspect kept a result of 14 by 7 is scaled by 8 / 14 to 8 by 4 and ends on the
        // bottom edge. A move keeps the size, so an object 10 wide ends at 8 and starts at -2,
        // even for a zero delta. The left handle stops at 2.9 because the minimum width is 0.1 and
        // the right edge stays put.
        GRealRect expected;
    } cases[] = {
        {"bottom-right grows from the top-left corner", {1, 1, 3, 2}, kPressResizeBottomRight, {0.5, 0.25}, false,
         {1, 1, 3.5, 2.25}},
        {"top lowers the top edge only", {1, 1, 3, 2}, kPressResizeTop, {0.5, 0.25}, false, {1, 1.25, 3, 2}},
        {"left past the right edge stops at the minimum width", {1, 1, 3, 2}, kPressResizeLeft, {3.0, 0.0}, false,
         {2.9, 1, 3, 2}},
        {"top-left keeps the bottom-right corner", {1, 1, 3, 2}, kPressResizeTopLeft, {-0.5, -0.5}, false,
         {0.5, 0.5, 3, 2}},
        {"a corner with the aspect kept follows the vertical drag", {1, 1, 3, 2}, kPressResizeBottomRight,
         {0.0, 0.5}, true, {1, 1, 4, 2.5}},
        {"the right edge with the aspect kept keeps the vertical centre", {1, 1, 3, 2}, kPressResizeRight,
         {2.0, 0.0}, true, {1, 0.5, 5, 2.5}},
        {"a resize past the page stops at its edge", {1, 1, 3, 2}, kPressResizeBottomRight, {10, 10}, false,
         {1, 1, 8, 6}},
        {"with the aspect kept, too large is scaled into the page", {1, 1, 3, 2}, kPressResizeBottomRight, {0, 6},
         true, {0, 2, 8, 6}},
        {"a move off the left edge stops on it", {1, 1, 3, 2}, kPressMove, {-2, 0}, false, {0, 1, 2, 2}},
        {"a move off the bottom stops on it", {1, 1, 3, 2}, kPressMove, {0, 9}, false, {1, 5, 3, 6}},
        {"an object wider than the page ends on its right edge", {0, 1, 10, 2}, kPressMove, {0, 0}, false,
         {-2, 1, 8, 2}},
        {"nothing to do leaves the bounds", {1, 1, 3, 2}, kPressNone, {1, 1}, false, {1, 1, 3, 2}},
    };
    for (const auto& c : cases)
    {
        ProbeObject* object = Add(c.start);
        object->XMoveOrResizeInMouseEvent(c.handle, c.delta, c.keepAspect);
        // The comparison allows a tolerance, since sides such as 2.9 or a scaling by 8 / 14 have
        // no exact binary value.
        ExpectRectNear(c.expected, object->GetXBounds(), c.label);
        Page()->DeleteGUIObjects({object->GetID()});
    }
}

TEST_F(ElementTest, AFixedAspectResizeOfAFlatObjectStaysFinite)
{
    // The three shapes break the ratio of width to height in different ways: 2 / 0 has no finite
    // value, a height of 0.0000001 gives about 20 million, and a width of zero gives 0. Whichever
    // way it is used, the result must be finite, on the page and larger than zero.
    for (const GRealRect& start : {GRealRect(1, 1, 3, 1), GRealRect(1, 1, 3, 1.0000001), GRealRect(2, 1, 2, 3)})
    {
        ProbeObject* object = Add(start);
        object->XMoveOrResizeInMouseEvent(kPressResizeBottomRight, GRealPoint(0.5, 0.5), true);
        const GRealRect b = object->GetXBounds();
        for (double side : {b.left, b.top, b.right, b.bottom})
            EXPECT_TRUE(std::isfinite(side));
        EXPECT_TRUE(GRealRect::IsInside(b, Page()->GetXBounds()));
        EXPECT_GT(b.GetWidth(), 0.0);
        EXPECT_GT(b.GetHeight(), 0.0);
        Page()->DeleteGUIObjects({object->GetID()});
    }
}

TEST_F(ElementTest, AResizeOfAnObjectThatCannotResizeStillAnnouncesItself)
{
    ProbeObject* object = Add(GRealRect(1, 1, 3, 2));
    object->resizable = false;
    ProbeObject* listener = Add(GRealRect(5, 5, 6, 6));
    object->AddBroadcastTo(listener->GetID());
    // Returning early for an object that cannot resize would break this: the bounds stay the same,
    // yet the object and its listener must each hear of the change exactly once.
    object->XMoveOrResizeInMouseEvent(kPressResizeBottomRight, GRealPoint(1.0, 1.0), false);
    EXPECT_EQ(object->GetXBounds(), GRealRect(1, 1, 3, 2));
    ASSERT_EQ(object->boundsChanges.size(), 1u);
    EXPECT_EQ(listener->Count(kMsgObjectBoundsChanged), 1u);
}

TEST_F(ElementTest, AMovedOwnerTakesItsSubordinateAlongAtItsOffset)
{
    ProbeObject* owner = Add(GRealRect(1, 1, 3, 3));
    ProbeObject* subordinate = AddSubordinate(owner, GRealPoint(0.5, 0.25), GRealPoint(1.0, 0.5));
    owner->XMoveOrResizeInMouseEvent(kPressMove, GRealPoint(2.0, 1.0), false);
    // The owner's move only marks the subordinate. Its bounds are brought up to date by the layout
    // on the next line, from the owner's new corner (3, 2) plus the offset (0.5, 0.25).
    EXPECT_TRUE(subordinate->NeedsRedraw());
    LayOut();
    ExpectRectNear(GRealRect(3.5, 2.25, 4.5, 2.75), subordinate->GetXBounds(), "subordinate");

    // Moving the subordinate itself changes only its offset.
    subordinate->XMoveOrResizeInMouseEvent(kPressMove, GRealPoint(0.5, 0.0), false);
    // The drag is folded into the offset, 0.5 + 0.5 = 1.0, so the next layout gives 3 + 1 = 4 for
    // the left side instead of pulling the object back.
    EXPECT_DOUBLE_EQ(subordinate->GetSubordinateOffsetPoint().x, 1.0);
    LayOut();
    ExpectRectNear(GRealRect(4.0, 2.25, 5.0, 2.75), subordinate->GetXBounds(), "moved subordinate");
}

TEST_F(ElementTest, ASubordinateWhoseOwnerIsGoneStaysWhereItIs)
{
    ProbeObject* owner = Add(GRealRect(1, 1, 3, 3));
    ProbeObject* subordinate = AddSubordinate(owner, GRealPoint(0.5, 0.5), GRealPoint(1.0, 0.5));
    const uint32_t ownerID = owner->GetID();
    // DeleteGUIObjects would take the subordinate along with its owner, so the owner is removed as
    // a plain child here.
    Page()->DeleteChildByID(ownerID);
    // The link is set to the deleted ID after the deletion, so the layout really meets an owner
    // that cannot be found. It must then keep the last bounds, 1 + 0.5 on each axis.
    subordinate->SetSubordinateToID(ownerID);
    subordinate->ResizeElementAreas(Page()->GetDrawingContext());
    EXPECT_EQ(subordinate->GetXBounds(), GRealRect(1.5, 1.5, 2.5, 2.0));
}

TEST_F(ElementTest, SetBoundsKeepsTheCachedPictureOfAnOpaqueMoveOnly)
{
    PageImage image(Page()->GetXBounds(), 72.0);
    ProbeObject* opaque = Add(GRealRect(1, 1, 2, 2));
    ProbeObject* transparent = Add(GRealRect(3, 1, 4, 2));
    transparent->transparent = true;
    for (ProbeObject* object : {opaque, transparent})
    {
        // The flag is cleared first, so that what is read later was caused by SetXBounds and not
        // by creating the object.
        object->ClearNeedsRedraw();
        GRealRect moved = object->GetXBounds();
        moved.Offset(0.5, 0.5);
        object->SetXBounds(moved);
    }
    EXPECT_FALSE(opaque->NeedsRedraw());
    EXPECT_TRUE(transparent->NeedsRedraw());
    // The picture fits only its own size. Growing from 1 by 1 to 2 by 2 therefore asks for a
    // redraw even though the object is opaque.
    opaque->SetXBounds(GRealRect(1, 1, 3, 3));
    EXPECT_TRUE(opaque->NeedsRedraw());
}

TEST_F(ElementTest, BoundsThatAreNotFiniteAreRefused)
{
    ProbeObject* object = Add(GRealRect(1, 1, 2, 2));
    const double nan = std::numeric_limits<double>::quiet_NaN();
    const double inf = std::numeric_limits<double>::infinity();
    TraceCapture trace;
    // Ordinary comparisons with NaN are false, so a check written as "left is greater than right"
    // would let it through. Infinity passes such a check too, which is why both are tried.
    object->SetXBounds(GRealRect(nan, 1, 2, 2));
    object->SetXBounds(GRealRect(1, 1, inf, 2));
    EXPECT_EQ(object->GetXBounds(), GRealRect(1, 1, 2, 2));
}

TEST_F(ElementTest, ConstrainingAndMinimumSizeKeepTheObjectOnThePage)
{
    ProbeObject* object = Add(GRealRect(-1, 5.5, 1, 6.5));
    // Constraining shifts the object and does not cut it: 1 to the right and 0.5 up, with the size
    // of 2 by 1 unchanged.
    object->ConstrainToPage();
    EXPECT_EQ(object->GetXBounds(), GRealRect(0, 5, 2, 6));
    // Top and bottom are given the wrong way round and are swapped to 2..3. The width of 0.04
    // grows to the minimum 0.1 about its centre 3.02, which gives 2.97 to 3.07.
    object->SetXBoundsAtLeastMinimum(GRealRect(3, 3, 3.04, 2.0), true);
    ExpectRectNear(GRealRect(2.97, 2.0, 3.07, 3.0), object->GetXBounds(), "grown and normalized");
}

TEST_F(ElementTest, NewObjectsCascadeFromTheNextSpotAndStartOverPastThePage)
{
    // A new object is 2 by 1 and moves the next spot on by 0.3 on both axes, so the second starts
    // at 1.3.
    Page()->SetNextObjectSpot(GRealPoint(1.0, 1.0));
    auto* first = new GUIObject(kStdTypePageRectangle, Page());
    auto* second = new GUIObject(kStdTypePageRectangle, Page());
    EXPECT_EQ(first->GetXBounds(), GRealRect(1.0, 1.0, 3.0, 2.0));
    EXPECT_EQ(second->GetXBounds(), GRealRect(1.3, 1.3, 3.3, 2.3));
    // From 7.0 the object would reach 9 on a page 8 wide, so the cascade starts over at 0.3.
    Page()->SetNextObjectSpot(GRealPoint(7.0, 1.0));
    auto* third = new GUIObject(kStdTypePageRectangle, Page());
    EXPECT_EQ(third->GetXBounds(), GRealRect(0.3, 0.3, 2.3, 1.3));
    // On a page this small even the first spot cannot hold 2 by 1, so the object is cut to the
    // page and keeps its corner at 0.3.
    Page()->SetXBounds(GRealRect(0, 0, 1, 0.8));
    auto* clipped = new GUIObject(kStdTypePageRectangle, Page());
    EXPECT_EQ(clipped->GetXBounds(), GRealRect(0.3, 0.3, 1.0, 0.8));
    for (GUIObject* object : {first, second, third, clipped})
        delete object;
}

TEST_F(ElementTest, OpaqueRectanglesCoverTheContentOrTheWholeSelectedElement)
{
    ProbeObject* object = Add(GRealRect(1, 1, 3, 2));
    object->ResizeElementAreas(Page()->GetDrawingContext());
    std::vector<GRealRect> rects;
    object->XGetOpaqueClippingRectangles(&rects, false);
    ASSERT_EQ(rects.size(), 1u);
    EXPECT_EQ(rects[0], object->GetContentAreaRect());
    object->SetSelected(true);
    // The vector still holds the rectangle of the first call. A size of 1 afterwards shows that
    // the call replaces the contents and does not add to them, and the empty result for a
    // transparent object relies on the same.
    object->XGetOpaqueClippingRectangles(&rects, false);
    ASSERT_EQ(rects.size(), 1u);
    EXPECT_EQ(rects[0], GRealRect(0, 0, 2, 1));
    object->transparent = true;
    object->XGetOpaqueClippingRectangles(&rects, true);
    EXPECT_TRUE(rects.empty());
}
