// Text annotations and their arrowheads: where the line to an arrowhead
// leaves the box, how many arrowheads there are and where new ones go,
// anchors in fractions of another object's bounds and in data of a graph,
// heads that stay inside their target, the box sized to its text, the lines
// and heads drawn, and the stored form with the rule for old documents.
#include "tests/pagetext/PageTextTestSupport.h"

#include "core/math/GExpressionParser.h"
#include "core/collection/GMBLBrain.h"
#include "core/sensors/GMBLSensor.h"
#include "core/math/GTreeNode.h"
#include "core/resources/GUnitConversions.h"
#include "core/foundation/GHooks.h"
#include "tests/usb/SimulatedInterfaceRun.h"

namespace
{
// Fixture shared by the tests below: it hangs annotations on an owner, collects their arrowheads
// and sets up a graph whose axes are simple enough to convert data to page positions by hand.
// Positions are in page units with y growing downwards, so a larger y is lower on the page.
class AnnotationTest : public PageTextTest
{
protected:
    // An annotation subordinate to the owner, with its box at the rectangle.
    GUITextAnnotation* Annotate(GUIObject* owner, const GRealRect& box)
    {
        auto* annotation = Make<GUITextAnnotation>(kStdTypePageTextAnnotation, box);
        owner->AddSubordinateObject(annotation);
        annotation->SetXBounds(box);
        // The offset is measured from the owner's top-left corner, not from the page. On a graph
        // at (1, 1), a box at (1.5, 1.5) gets the offset (0.5, 0.5).
        annotation->SetSubordinateOffsetPoint(
            GRealPoint(box.left - owner->GetXBounds().left, box.top - owner->GetXBounds().top));
        return annotation;
    }
    static std::vector<GUIArrowhead*> Heads(GUITextAnnotation* annotation)
    {
        std::vector<GUIArrowhead*> heads;
        // The heads come back in the order of the subordinate list, and the tests index them by
        // it. The pointers are good only while the heads exist, so a test that removes heads has
        // to call this again.
        for (GUIObject* object : annotation->GetSubordinateObjects(kStdTypePageArrowhead))
            heads.push_back(dynamic_cast<GUIArrowhead*>(object));
        return heads;
    }
    static void ExpectAt(const GRealPoint& expected, const GRealPoint& actual, const char* what)
    {
        // The tolerance absorbs the rounding of values that went through a fraction or an axis and
        // back, such as 4.5 / 4.8 * 4.8.
        EXPECT_NEAR(actual.x, expected.x, 1e-9) << what;
        EXPECT_NEAR(actual.y, expected.y, 1e-9) << what;
    }
    static GRealPoint Centre(GUIObject* object) { return object->GetXBounds().GetCenter(); }
    // A graph at (1, 1) whose X axis maps 0..10 onto x 1..5 and whose left Y
    // axis maps 0..100 onto y 3.5..0.5 of the graph (right Y -1..1).
    GUIGraph2D* AxesGraph()
    {
        // The axis rectangles are relative to the graph's corner at (1, 1). Data x 5 is therefore
        // 1 + 5/10 * 4 = 3 in the graph and 4 on the page; data y 50 on the left axis is 3.5 -
        // 50/100 * 3 = 2 in the graph and 3 on the page.
        GUIGraph2D* g = NewGraph(GRealRect(1.0, 1.0, 7.0, 5.0));
        SetAxis(g->xAxis, 0.0, 10.0, GRealRect(1.0, 3.5, 5.0, 4.0));
        SetAxis(g->yAxis, 0.0, 100.0, GRealRect(0.5, 0.5, 1.0, 3.5));
        SetAxis(g->rightYAxis, -1.0, 1.0, GRealRect(5.0, 0.5, 5.5, 3.5));
        return g;
    }
    // Writes the fields directly instead of going through setters such as SetYMax, so the axis is
    // in place without the graph reacting to a change of range.
    static void SetAxis(GAxis& axis, double min, double max, const GRealRect& rect)
    {
        axis.min = min;
        axis.max = max;
        axis.axisRect = rect;
    }
};

// Channels are 16 bits wide, so 0xFFFF is full red. The drawing test compares pixels with this
// colour after RGBOf.
const GColor kRed(0xFFFF, 0, 0);
}   // namespace

// The cases pin down an order of choice. A tip straight above or below the box, edges included,
// takes that side; then one straight beside it; any other tip takes the side whose middle is
// nearest. For the tip (0, 0) the left middle (1, 2) is about 2.24 away and the top middle (3, 1)
// about 3.16, so left wins.
TEST_F(AnnotationTest, TheLineLeavesTheMiddleOfTheSideFacingTheTip)
{
    struct Case
    {
        GRealRect box;
        GRealPoint tip;
        GRealPoint start;
        const char* why;
    };
    const GRealRect box(1.0, 1.0, 5.0, 3.0);   // top 1, left 1, bottom 3, right 5
    // On this box distance alone would pick the wrong side: from (-0.1, 0.5) the top middle (0.5,
    // 0) is about 0.8 away and the left middle (0, 5) is 4.5, yet the left side is expected
    // because the tip is level with the box.
    const GRealRect tall(0.0, 0.0, 1.0, 10.0);
    // The two inside cases are exact ties. From (3, 2) the top and bottom middles are both 1 away;
    // from (2, 1.5) the left and top middles are both the root of 1.25 away. Changing the order in
    // which the sides are compared, or a < to a <=, changes these results.
    const Case cases[] = {
        {box, {3, 0}, {3, 1}, "above"},
        {box, {3, 4}, {3, 3}, "below"},
        {box, {0, 2}, {1, 2}, "left"},
        {box, {6, 2}, {5, 2}, "right"},
        {box, {0, 0}, {1, 2}, "off the top-left corner: left is nearer"},
        {box, {1, 1}, {3, 1}, "on the top-left corner: above comes first"},
        {box, {1, 3}, {3, 3}, "on the bottom-left corner"},
        {box, {3, 2}, {3, 1}, "the centre: top wins the tie with bottom"},
        {box, {2, 1.5}, {1, 2}, "inside: left wins the tie with top"},
        {box, {5.5, 0}, {5, 2}, "just beyond the right edge above: nearest side"},
        {tall, {-0.1, 0.5}, {0, 5}, "beside a tall box near its top: the side, not the nearer top"},
        {tall, {1.1, 9.5}, {1, 5}, "beside a tall box near its bottom"},
        {GRealRect(1.0, 2.0, 5.0, 2.0), {0, 2}, {1, 2}, "a box of no height"},
    };
    auto* owner = Make<GUIRect>(kStdTypePageRectangle, GRealRect(0.0, 0.0, 9.0, 9.0));
    for (const Case& c : cases)
    {
        GUITextAnnotation* annotation = Annotate(owner, c.box);
        annotation->SetXBounds(c.box);
        ExpectAt(c.start, annotation->GetArrowStartPoint(c.tip), c.why);
    }
}

// The first head is centred 0.5 right of the box's right edge, level with its bottom. Each further
// head goes 0.25 right and 0.25 down from the one before, and a centre that would leave the owner
// is pulled back to its edge.
TEST_F(AnnotationTest, NewArrowheadsGoRightOfAndBelowTheBoxPinnedIntoTheOwner)
{
    // The width of 4.8 is chosen by the third head: unpinned it would be centred at x 5.0, so it
    // is held at 4.8, while its y of 2.5 is within the owner and stays.
    auto* owner = Make<GUIRect>(kStdTypePageRectangle, GRealRect(0.0, 0.0, 4.8, 6.0));
    GUITextAnnotation* annotation = Annotate(owner, GRealRect(2.0, 1.0, 4.0, 2.0));
    SGUITextAnnotationDlgOptions options = annotation->GetSGUITextAnnotationDlgOptions();
    EXPECT_EQ(options.arrowheadCount, 0u);
    EXPECT_FALSE(options.arrowhead.parentIsGraph);
    options.arrowheadCount = 3;
    options.arrowhead.pointerType = kArrowPointerFilled;
    // Applying the options creates or removes heads until the count matches, and gives the pointer
    // type to each of them.
    annotation->SetSGUITextAnnotationDlgOptions(options);

    const std::vector<GUIArrowhead*> heads = Heads(annotation);
    ASSERT_EQ(heads.size(), 3u);
    ExpectAt({4.5, 2.0}, Centre(heads[0]), "first");
    ExpectAt({4.75, 2.25}, Centre(heads[1]), "second");
    ExpectAt({4.8, 2.5}, Centre(heads[2]), "third, pinned to the owner's right edge");
    for (GUIArrowhead* head : heads)
    {
        EXPECT_EQ(head->pointerType, kArrowPointerFilled);
        EXPECT_EQ(head->GetGrandParent(true), owner);
    }
    // On an owner that is not a graph the anchor is the centre's position within the owner's
    // bounds: 4.5 / 4.8 = 0.9375 across and 2 / 6, a third, down.
    ExpectAt({4.5 / 4.8, 2.0 / 6.0}, heads[0]->anchorPoint, "anchor in fractions");
    EXPECT_EQ(annotation->GetSGUITextAnnotationDlgOptions().arrowheadCount, 3u);

    // Lowering the count has to remove heads from the end. The ID shows that the first head
    // survived, and was not deleted and replaced by a new one.
    const uint32_t firstID = heads[0]->GetID();
    options.arrowheadCount = 1;
    annotation->SetSGUITextAnnotationDlgOptions(options);
    const std::vector<GUIArrowhead*> left = Heads(annotation);
    ASSERT_EQ(left.size(), 1u);
    EXPECT_EQ(left[0]->GetID(), firstID);
}

TEST_F(AnnotationTest, AnArrowheadKeepsItsFractionWhenItsTargetIsResizedWithTheMouse)
{
    auto* owner = Make<GUIRect>(kStdTypePageRectangle, GRealRect(0.0, 0.0, 4.0, 4.0));
    GUITextAnnotation* annotation = Annotate(owner, GRealRect(0.5, 0.5, 1.5, 1.0));
    GUIArrowhead* head = dynamic_cast<GUIArrowhead*>(FindObjectByID(annotation->CreateNewArrowhead(0)));
    ASSERT_NE(head, nullptr);
    GRealRect b = head->GetXBounds();
    // Offsetting by the distance between the wanted and the current centre puts the centre at (2,
    // 2) whatever size the head has. The same step is used wherever a test moves a head.
    b.Offset(2.0 - b.GetCenter().x, 2.0 - b.GetCenter().y);
    head->SetXBounds(b);
    // The head is told of its new bounds as well as given them, as after a drag; the anchor is
    // then expected to match the new position, (2, 2) in a 4 by 4 owner being (0.5, 0.5).
    head->XBoundsChanged(b, b);
    ExpectAt({0.5, 0.5}, head->anchorPoint, "anchor");

    // The point is the distance the mouse moved, not where it ended: dragging the bottom-right
    // corner by (4, 2) turns the 4 by 4 owner into 8 by 6. Half of that in each direction is (4,
    // 3).
    owner->XMoveOrResizeInMouseEvent(kPressResizeBottomRight, GRealPoint(4.0, 2.0), false);
    ASSERT_EQ(owner->GetXBounds(), GRealRect(0.0, 0.0, 8.0, 6.0));
    ExpectAt({4.0, 3.0}, Centre(head), "the centre of the grown target");
    ExpectAt({0.5, 0.5}, head->anchorPoint, "anchor unchanged");
}

// What counts is the centre of the head, not its whole rectangle, so a head may stick out of its
// target by half its size. The edge itself still counts as inside.
TEST_F(AnnotationTest, AnArrowheadCannotBeDraggedOutOfItsTarget)
{
    auto* owner = Make<GUIRect>(kStdTypePageRectangle, GRealRect(0.0, 0.0, 4.0, 4.0));
    GUITextAnnotation* annotation = Annotate(owner, GRealRect(0.5, 0.5, 1.5, 1.0));
    GUIArrowhead* head = dynamic_cast<GUIArrowhead*>(FindObjectByID(annotation->CreateNewArrowhead(0)));
    ASSERT_NE(head, nullptr);
    const GRealRect inside = GRealRect(3.9, 3.9, 4.1, 4.1);   // centre on the corner: inside
    head->SetXBounds(inside);
    EXPECT_EQ(head->GetXBounds(), inside);
    // The centre would be (4.1, 3.1). A refused move leaves the old bounds wholly unchanged; it is
    // not clipped to the nearest allowed place.
    head->SetXBounds(GRealRect(4.0, 3.0, 4.2, 3.2));           // centre outside: refused
    EXPECT_EQ(head->GetXBounds(), inside);

    // Once the target shrank past it, the head moves freely.
    owner->SetXBounds(GRealRect(0.0, 0.0, 2.0, 2.0));
    // The head's centre at (4, 4) is now outside the 2 by 2 owner, so the limit no longer applies,
    // even for a new place that is outside too. With the limit still on, such a head could be
    // moved only by a single jump back inside.
    const GRealRect free(5.0, 5.0, 5.2, 5.2);
    head->SetXBounds(free);
    EXPECT_EQ(head->GetXBounds(), free);
}

TEST_F(AnnotationTest, OnAGraphTheArrowheadStaysOnItsDataPointWhenTheAxesChange)
{
    GUIGraph2D* graph = AxesGraph();
    GUITextAnnotation* annotation = Annotate(graph, GRealRect(1.5, 1.5, 3.0, 2.0));
    GUIArrowhead* head = dynamic_cast<GUIArrowhead*>(FindObjectByID(annotation->CreateNewArrowhead(0)));
    ASSERT_NE(head, nullptr);
    // Drag it to x 4 of the page (data 5), y 3 (data 50).
    GRealRect b = head->GetXBounds();
    b.Offset(4.0 - b.GetCenter().x, 3.0 - b.GetCenter().y);
    head->SetXBounds(b);
    head->XBoundsChanged(b, b);
    // On a graph the anchor holds data values, not fractions. The centre (4, 3) is (3, 2) in the
    // graph, which gives (3 - 1) / 4 * 10 = 5 and (3.5 - 2) / 3 * 100 = 50.
    ExpectAt({5.0, 50.0}, head->anchorPoint, "data anchor");
    EXPECT_TRUE(annotation->GetSGUITextAnnotationDlgOptions().arrowhead.parentIsGraph);

    // Doubling the range leaves the anchor alone and moves the head: 50 is now a quarter of the
    // axis instead of half, so the centre drops from y 3 to y 3.75.
    graph->SetYMax(200.0, true, false);
    ExpectAt({5.0, 50.0}, head->anchorPoint, "anchor kept");
    // 50 of 0..200 over 3.5..0.5 of the graph, whose top is at 1.
    ExpectAt({4.0, 1.0 + 3.5 - 3.0 * 0.25}, Centre(head), "moved with the axis");

    // Switching to the right axis keeps the data values, now on that axis.
    SGUITextAnnotationDlgOptions options = annotation->GetSGUITextAnnotationDlgOptions();
    options.arrowhead.rightYAxis = true;
    annotation->SetSGUITextAnnotationDlgOptions(options);
    EXPECT_TRUE(head->rightYAxis);
    // Both Y axes share the one X axis, so the x part of the anchor means the same before and
    // after the switch.
    EXPECT_NEAR(head->anchorPoint.x, 5.0, 1e-9);
}

TEST_F(AnnotationTest, SwitchingTheRightAxisOffDeletesExactlyTheArrowheadsOnIt)
{
    GUIGraph2D* graph = AxesGraph();
    // Set by hand so that SetRightYAxis(false) below starts from a graph that does have a right
    // axis.
    graph->hasRightYAxis = true;
    GUITextAnnotation* annotation = Annotate(graph, GRealRect(1.5, 1.5, 3.0, 2.0));
    annotation->SetNumberOfArrowheads(3);
    std::vector<GUIArrowhead*> heads = Heads(annotation);
    ASSERT_EQ(heads.size(), 3u);
    // The heads to be deleted stand on either side of the one to be kept. A deletion that loses
    // its place while walking the list, or that removes by count instead of by axis, would leave
    // the wrong head.
    heads[0]->rightYAxis = true;
    heads[2]->rightYAxis = true;
    const uint32_t keptID = heads[1]->GetID();
    graph->SetRightYAxis(false);
    // Two of the pointers collected before the switch belong to deleted heads, so the list is
    // built afresh before it is used.
    heads = Heads(annotation);
    ASSERT_EQ(heads.size(), 1u);
    EXPECT_EQ(heads[0]->GetID(), keptID);
}

TEST_F(AnnotationTest, TheBoxGrowsWithItsTextUpToThePageEdgeAndNeverBelowItsMinimum)
{
    // The image has 72 pixels to one page unit. The box is measured through its context, because
    // the width of the text depends on the font there.
    GraphImage image(72 * 11, 72 * 9);
    auto* owner = Make<GUIRect>(kStdTypePageRectangle, GRealRect(0.0, 0.0, 8.0, 6.0));
    GUITextAnnotation* annotation = Annotate(owner, GRealRect(1.0, 1.0, 2.33, 1.33));
    annotation->styledText.SetTextAndFont(L"x", TextFont(12));
    annotation->ResizeElementAreas(&image.context);
    // The box starts 1.33 wide and has to shrink for a single letter, but stops at 0.33 in both
    // directions.
    EXPECT_NEAR(annotation->GetXBounds().GetWidth(), 0.33, 1e-9);
    EXPECT_NEAR(annotation->GetXBounds().GetHeight(), 0.33, 1e-9);

    annotation->styledText.SetTextAndFont(L"A much longer label for the peak", TextFont(12));
    annotation->ResizeElementAreas(&image.context);
    const double oneLine = annotation->GetXBounds().GetWidth();
    EXPECT_GT(oneLine, 1.5);

    const GRealRect page = Page()->GetXBounds();
    cppstring longText;
    for (int i = 0; i < 40; ++i)
        longText += L"word ";
    annotation->styledText.SetTextAndFont(longText, TextFont(12));
    annotation->ResizeElementAreas(&image.context);
    const GRealRect b = annotation->GetXBounds();
    // The limit is the page and not the owner, which ends at x 8. Once the width is used up the
    // text wraps, and the box has to grow in height instead.
    EXPECT_LE(b.right, page.GetWidth() + 1e-9);
    EXPECT_GT(b.GetHeight(), 0.5);   // wrapped onto several lines
}

TEST_F(AnnotationTest, TheLineAndTheHeadAreDrawnInTheEdgeColour)
{
    auto* owner = Make<GUIRect>(kStdTypePageRectangle, GRealRect(0.0, 0.0, 6.0, 4.0));
    GUITextAnnotation* annotation = Annotate(owner, GRealRect(0.5, 0.5, 1.5, 1.0));
    annotation->styledText.SetTextAndFont(L"Label", TextFont(12));
    SGUITextAnnotationDlgOptions options = annotation->GetSGUITextAnnotationDlgOptions();
    options.edgeColor = kRed;
    options.edgeThickness = 2;
    options.arrowheadCount = 1;
    options.arrowhead.pointerType = kArrowPointerFilled;
    annotation->SetSGUITextAnnotationDlgOptions(options);
    GUIArrowhead* head = Heads(annotation).at(0);
    auto moveHead = [&](double x, double y) {
        GRealRect b = head->GetXBounds();
        b.Offset(x - b.GetCenter().x, y - b.GetCenter().y);
        head->SetXBounds(b);
        head->XBoundsChanged(b, b);
    };
    auto draw = [&](GraphImage& image) {
        // Each image is new and empty, so every object in the display list is invalidated before
        // the page draws into it.
        for (GUIObject* object : Page()->GetDisplayList())
            object->XInvalidate();
        Page()->DrawPageAndObjects(&image.context);
    };
    // A first drawing sizes the box to its text.
    {
        // The box is read only after this drawing, since sizing it to the text moves its right
        // side, where the line starts.
        GraphImage layout(72 * 7, 72 * 5);
        draw(layout);
    }
    const GRealRect box = annotation->GetXBounds();
    // The tip is put level with the middle of the box, which makes the line horizontal. One pixel
    // row then serves to check the line along its whole length.
    moveHead(4.0, (box.top + box.bottom) / 2.0);
    const GRealPoint tip = Centre(head);
    const GRealPoint start = annotation->GetArrowStartPoint(tip);
    ExpectAt({box.right, tip.y}, start, "the right side's middle");

    const uint32_t red = RGBOf(kRed);
    // The line has to be drawn for both pointer types; only the head at its end differs.
    for (int pointer : {kArrowPointerFilled, kArrowPointerNone})
    {
        SCOPED_TRACE(pointer);
        head->pointerType = pointer;
        GraphImage image(72 * 7, 72 * 5);
        draw(image);
        const int row = int(tip.y * 72.0);
        EXPECT_EQ(image.RGB(int((start.x + tip.x) / 2.0 * 72.0), row), red);
        // The head: just behind the tip, beside the line.
        int headInk = 0;
        // Looks in the column 6 pixels left of the tip, at the rows 2 to 4 above and below the
        // line. The three middle rows are left out because the line of thickness 2 covers them, so
        // red found here can come only from a head that widens behind the tip.
        for (int y = row - 4; y <= row + 4; ++y)
            if (y < row - 1 || y > row + 1)
                headInk += image.RGB(int(tip.x * 72.0) - 6, y) == red ? 1 : 0;
        if (pointer == kArrowPointerFilled)
            EXPECT_GT(headInk, 0);
        else
            EXPECT_EQ(headInk, 0);
        // The frame, at the middle of the box's top side.
        int frame = 0;
        // Four rows around the top edge are searched, as rounding and the thickness of the frame
        // decide which of them are red.
        for (int y = int(box.top * 72.0) - 1; y <= int(box.top * 72.0) + 2; ++y)
            frame += image.RGB(int((box.left + box.right) / 2.0 * 72.0), y) == red ? 1 : 0;
        EXPECT_GT(frame, 0);
    }

    // A tip inside the box has no line.
    moveHead(box.left + 0.1, (box.top + box.bottom) / 2.0);
    GraphImage image(72 * 7, 72 * 5);
    draw(image);
    // The old line ran from the box to x 4, through the column at 2.75. The tip's y is still the
    // right row, because tip is a copy taken before the head was moved and the move kept the same
    // height.
    EXPECT_NE(image.RGB(int(2.75 * 72), int(tip.y * 72)), red);
}

TEST_F(AnnotationTest, AnnotationsAndArrowheadsGoThroughTheDocumentStream)
{
    auto* owner = Make<GUIRect>(kStdTypePageRectangle, GRealRect(0.0, 0.0, 6.0, 4.0));
    GUITextAnnotation* annotation = Annotate(owner, GRealRect(0.5, 0.5, 1.5, 1.0));
    annotation->styledText.SetTextAndFont(L"peak", TextFont(12));
    SGUITextAnnotationDlgOptions options = annotation->GetSGUITextAnnotationDlgOptions();
    options.edgeColor = kRed;
    options.edgeThickness = 4;
    options.showEdge = false;
    options.arrowheadCount = 2;
    options.arrowhead.pointerType = kArrowPointerFilled;
    annotation->SetSGUITextAnnotationDlgOptions(options);
    // Only the second head is put on the right axis, so the flag has to be stored for each head
    // separately and the heads read back in the same order.
    Heads(annotation)[1]->rightYAxis = true;
    const GRealPoint anchor = Heads(annotation)[0]->anchorPoint;

    const cppstring written = WritePage();
    EXPECT_NE(written.find(L"<ArrowMoveWithParent>0</ArrowMoveWithParent>"), cppstring::npos) << written;
    GPage* page = ReadPage(written);
    const auto annotations = ObjectsOf<GUITextAnnotation>(page);
    ASSERT_EQ(annotations.size(), 1u);
    GUITextAnnotation* read = annotations[0];
    EXPECT_EQ(read->styledText.m_text, L"peak");
    EXPECT_EQ(read->edgeThickness, 4);
    EXPECT_FALSE(read->showEdge);
    EXPECT_EQ(RGBOf(read->edgeColour), RGBOf(kRed));
    EXPECT_FALSE(read->GetMakeAllTextVisible());
    const std::vector<GUIArrowhead*> heads = Heads(read);
    ASSERT_EQ(heads.size(), 2u);
    // The anchor has been written as text and parsed again, so it is compared less strictly than
    // positions that stay in memory.
    EXPECT_NEAR(heads[0]->anchorPoint.x, anchor.x, 1e-6);
    EXPECT_NEAR(heads[0]->anchorPoint.y, anchor.y, 1e-6);
    EXPECT_EQ(heads[0]->pointerType, kArrowPointerFilled);
    EXPECT_FALSE(heads[0]->rightYAxis);
    EXPECT_TRUE(heads[1]->rightYAxis);
    EXPECT_TRUE(heads[0]->IsBackgroundTransparent());
}

// Two rules apply to documents up to version 0.9.5. A head stored without a pointer type becomes
// filled, while a stored type is respected; and a frame in the background's white is hidden and
// its colour set to black. Later versions read a missing type as no pointer and keep the white
// frame.
TEST_F(AnnotationTest, OldDocumentsGetFilledHeadsAndLoseAFrameInTheBackgroundColour)
{
    auto* owner = Make<GUIRect>(kStdTypePageRectangle, GRealRect(0.0, 0.0, 6.0, 4.0));
    GUITextAnnotation* annotation = Annotate(owner, GRealRect(0.5, 0.5, 1.5, 1.0));
    SGUITextAnnotationDlgOptions options = annotation->GetSGUITextAnnotationDlgOptions();
    options.edgeColor = GColor(0xFFFF, 0xFFFF, 0xFFFF);
    options.arrowheadCount = 1;
    options.arrowhead.pointerType = kArrowPointerNone;
    annotation->SetSGUITextAnnotationDlgOptions(options);
    cppstring written = WritePage();
    const cppstring pointerTag = L"<ArrowPointerType>0</ArrowPointerType>";
    const size_t at = written.find(pointerTag);
    ASSERT_NE(at, cppstring::npos) << written;
    // The tag is erased from a copy, because the case with the tag still needs the full text.
    // There is one head in the document, so this removes its only pointer type.
    const cppstring withoutPointer = cppstring(written).erase(at, pointerTag.size());

    struct Case
    {
        const wchar_t* version;
        bool pointerTag;
        int pointer;
        bool oldFrameRule;
    };
    const Case cases[] = {
        {L"0.9", false, kArrowPointerFilled, true},
        {L"0.9.5", false, kArrowPointerFilled, true},
        {L"0.9.5", true, kArrowPointerNone, true},
        // Versions compare by numbers: 0.10 comes after 0.9.5.
        {L"0.10", false, kArrowPointerNone, false},
        {L"1.0.0", false, kArrowPointerNone, false},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(testing::Message() << ConvertWideToUTF8(c.version) << " tag " << c.pointerTag);
        // The version has to be set before the page is read, since the rules for old documents are
        // applied during reading. The text read is otherwise the same from case to case, apart
        // from the pointer tag.
        Brain()->GetDocument()->Version = c.version;
        GPage* page = ReadPage(c.pointerTag ? written : withoutPointer);
        const auto heads = ObjectsOf<GUIArrowhead>(page);
        const auto annotations = ObjectsOf<GUITextAnnotation>(page);
        ASSERT_EQ(heads.size(), 1u);
        ASSERT_EQ(annotations.size(), 1u);
        EXPECT_EQ(heads[0]->pointerType, c.pointer);
        EXPECT_EQ(annotations[0]->showEdge, !c.oldFrameRule);
        EXPECT_EQ(RGBOf(annotations[0]->edgeColour), c.oldFrameRule ? 0x000000u : 0xFFFFFFu);
    }
    Brain()->GetDocument()->Version.clear();
}

TEST_F(AnnotationTest, InsertingAnAnnotationOnAnObjectGivesItOneArrowheadInsideIt)
{
    auto* owner = Make<GUIRect>(kStdTypePageRectangle, GRealRect(0.0, 0.0, 6.0, 4.0));
    // No number of arrowheads is set here: the one head has to come from the insertion itself.
    auto* annotation = dynamic_cast<GUITextAnnotation*>(owner->AddTextAnnotationWithOffset());
    ASSERT_NE(annotation, nullptr);
    ClearPendingMessages();
    const std::vector<GUIArrowhead*> heads = Heads(annotation);
    ASSERT_EQ(heads.size(), 1u);
    EXPECT_TRUE(GRealRect::Contains(owner->GetXBounds(), Centre(heads[0])));
    EXPECT_EQ(annotation->GetSubordinateToID(), owner->GetID());
    EXPECT_TRUE(annotation->CopiesAsText(1));
    EXPECT_FALSE(annotation->CopiesAsText(2));
    EXPECT_TRUE(annotation->CopiesAsPicture(2));
    EXPECT_FALSE(annotation->GetMakeAllTextVisible());
    EXPECT_EQ(annotation->GetFontSpec().Justification, kJustifyCenter);
}

// The conversion turns 20 into 20 * 9 / 5 + 32 = 68 for the head on the left axis, where the
// column is shown. The head on the right axis keeps 0.5; if it were converted too it would read
// 32.9. The x values belong to another axis and stay.
TEST_F(AnnotationTest, AUnitsChangeOfAColumnConvertsTheAnchorsOfTheLeftAxis)
{
    GUIGraph2D* graph = AxesGraph();
    GDataSet* run = NewDataSet(L"Run 1");
    GColumn* temperature = NewColumn(run, L"Temperature", {10, 20, 30}, L"C");
    // The left axis shows the temperature.
    auto* cartesian = dynamic_cast<GUIGraphCartesian*>(graph);
    ASSERT_NE(cartesian, nullptr);
    cartesian->AddTrace(temperature->GetID(), 0);
    GUITextAnnotation* annotation = Annotate(graph, GRealRect(1.5, 1.5, 3.0, 2.0));
    annotation->SetNumberOfArrowheads(2);
    std::vector<GUIArrowhead*> heads = Heads(annotation);
    ASSERT_EQ(heads.size(), 2u);
    heads[0]->anchorPoint = GRealPoint(3.0, 20.0);
    heads[1]->anchorPoint = GRealPoint(3.0, 0.5);
    heads[1]->rightYAxis = true;
    graph->hasRightYAxis = true;

    MessageToAppBrain(327, nullptr);
    GUnitConversion conversion;
    conversion.Tree = ParseExpression(L"x*9/5+32");
    ASSERT_NE(conversion.Tree, nullptr);
    temperature->ApplyFunctionModel(conversion);
    // The parsed tree still belongs to the test after the conversion, so it is freed here, once
    // nothing uses it any more.
    DeleteTree(conversion.Tree);
    ExpectAt({3.0, 68.0}, heads[0]->anchorPoint, "left axis converted");
    ExpectAt({3.0, 0.5}, heads[1]->anchorPoint, "right axis untouched");
}

TEST_F(AnnotationTest, OnLiveDataTheArrowheadFollowsItsPointAsRowsArriveAndCellsChange)
{
    GDataSet* run = NewDataSet();
    GColumn* time = NewColumn(run, L"Time", {0.0, 1.0, 2.0});
    GColumn* position = NewColumn(run, L"Position", {1.0, 2.0, 3.0});
    auto* graph = dynamic_cast<GUIGraphCartesian*>(NewGraph());
    ASSERT_NE(graph, nullptr);
    graph->AddTrace(position->GetID(), 0);
    GraphImage image(720, 576);
    graph->ResizeElementAreas(&image.context);
    // Axes that a value must leave before the graph rescales.
    graph->SetXAutoscaleMode(0);
    graph->yAutoscaleMode = 0;
    graph->xRangeIsDefault = false;
    graph->yRangeIsDefault = false;
    graph->SetXMin(0.0, false);
    graph->SetXMax(10.0, false);
    graph->SetYMin(0.0, false, false);
    graph->SetYMax(100.0, false, false);

    GUITextAnnotation* annotation = Annotate(graph, GRealRect(1.5, 1.5, 3.0, 2.0));
    auto* head = dynamic_cast<GUIArrowhead*>(FindObjectByID(annotation->CreateNewArrowhead(0)));
    ASSERT_NE(head, nullptr);
    head->anchorPoint = GRealPoint(2.0, 40.0);
    // The reverse of a drag: the anchor is given first and the head is then placed from it.
    graph->XSetArrowheadPositionFromAnchor(head);
    // Where the anchor's data point lies on the page under the current axes.
    auto anchorOnPage = [&] {
        // DataPointToPixel answers in coordinates of the graph, so the graph's corner is added to
        // compare with the head's centre on the page.
        const GRealPoint p = graph->DataPointToPixel(head->anchorPoint, false);
        return GRealPoint(p.x + graph->GetXBounds().left, p.y + graph->GetXBounds().top);
    };
    ExpectAt(anchorOnPage(), Centre(head), "placed on its point");

    // Rows arrive in batches, announced by their columns as a collection
    // announces them.
    uint32_t row = time->GetCellCount();
    auto appendBatch = [&](const std::vector<std::pair<double, double>>& points) {
        const int32_t first = int32_t(row);
        for (const auto& point : points)
        {
            time->AppendValue(point.first);
            position->AppendValue(point.second);
            ++row;
        }
        // The rows are announced only after both columns have all their values, so a listener
        // never sees a time without its position.
        for (GColumn* column : {time, position})
        {
            AppendedRowsRecord record;
            record.columnID = int32_t(column->GetID());
            record.firstRow = first;
            // The last row is included in the range: with three rows to begin with, the first
            // batch covers rows 3 to 5 and the second 6 to 7.
            record.lastRow = int32_t(row - 1);
            record.appendedOnly = 1;
            column->Broadcast(kMsgRowsAppended, &record);
        }
    };
    const GRealPoint before = Centre(head);
    appendBatch({{3.0, 10.0}, {4.0, 20.0}, {5.0, 50.0}});
    // The highest value so far is 50, within the axis, so the range and the head must both stay as
    // they were.
    EXPECT_EQ(graph->yAxis.max, 100.0);
    ExpectAt(before, Centre(head), "no rescale, no move");

    // A reading above the axis rescales the graph; the head keeps its point.
    appendBatch({{6.0, 120.0}, {7.0, 400.0}});
    ASSERT_GE(graph->yAxis.max, 400.0);
    ExpectAt({2.0, 40.0}, head->anchorPoint, "anchor kept");
    ExpectAt(anchorOnPage(), Centre(head), "followed the rescale");
    EXPECT_GT(Centre(head).y, before.y) << "a larger Y range puts 40 lower";

    // A changed cell and the autoscale that follows it: the head follows again.
    const GRealPoint rescaled = Centre(head);
    // Rows 6 and 7 held 120 and 400, the two readings above the old range. With them replaced the
    // highest value left is 50, so a new fit has to end well below 400.
    position->SetCellFromText(6, L"5");
    position->SetCellFromText(7, L"9");
    position->Broadcast(kMsgCellsChanged, position);
    // The graph's autoscale command, as the Analyze menu sends it.
    graph->Message(239, nullptr);
    ASSERT_LT(graph->yAxis.max, 400.0);
    ExpectAt(anchorOnPage(), Centre(head), "followed the new fit");
    EXPECT_NE(Centre(head).y, rescaled.y);
}

// A real run from the simulated interface: File › New, then Collect and
// rows measured; the person put a column of their own first in the run.
TEST_F(AnnotationTest, DuringATimedCollectionANewArrowheadPointsAtTheNewestReadingOfTheFirstSensor)
{
    // No canvas here: the page can always draw.
    struct PageDraws
    {
        // The hook is set and removed by an object's lifetime, so it is also taken away when a
        // failed ASSERT leaves the test early.
        PageDraws() { SetCanUpdateUIHook([] { return true; }); }
        ~PageDraws() { SetCanUpdateUIHook(nullptr); }
    } draws;
    SimulatedInterfaceRun collection;
    ASSERT_TRUE(collection.Connect());
    GMBLBrain* coordinator = Brain()->GetMBLBrain();
    GDataSet* run = coordinator->GetLatestDataSetPtr();
    ASSERT_NE(run, nullptr);
    GColumn* time = run->FindColumnByName(L"Time");
    GColumn* temperature = run->FindColumnByName(L"Temperature");
    ASSERT_NE(time, nullptr);
    ASSERT_NE(temperature, nullptr);
    // A column without a sensor is put first in the run and also gets the first trace. Code that
    // takes the first column or the first trace, instead of the first column with a sensor, would
    // point at Velocity.
    GColumn* notSensor = NewColumn(run, L"Velocity", {5.0, 6.0, 7.0});
    run->MoveChildToFront(notSensor->GetID());
    GUIGraph2D* graph = NewGraph();
    graph->AddTrace(notSensor->GetID(), time->GetID());
    graph->AddTrace(temperature->GetID(), time->GetID());
    GraphImage image(720, 576);
    graph->ResizeElementAreas(&image.context);
    // The x part of the expected anchor is the newest time, which makes sense only while Time is
    // the graph's base column.
    ASSERT_EQ(graph->GetBaseColumnID(), time->GetID());

    // The live field says whether the head should go to the newest reading. That needs a
    // collection that is both running and time based, so the last two cases each lack one of the
    // two.
    struct Case
    {
        const char* what;
        bool collecting;
        int32_t mode;
        bool onRight;
        bool live;
    } const cases[] = {
        {"time based, collecting", true, kCollectModeTimeBased, false, true},
        {"on the right axis", true, kCollectModeTimeBased, true, true},
        {"not collecting", false, kCollectModeTimeBased, false, false},
        {"events with entry", true, kCollectModeEventsWithEntry, false, false},
    };
    for (const Case& c : cases)
    {
        if (c.collecting)
        {
            SimulatedInterfaceRun::SetTimedRecord();
            // The mode is written after the timed setup, which would otherwise replace it. The
            // events case thus starts from the same record as the others.
            coordinator->GetCollectionRecord().UserCollectMode = c.mode;
            ASSERT_TRUE(collection.CollectAsSetUp()) << c.what;
            if (c.mode == kCollectModeTimeBased)
            {
                ASSERT_TRUE(collection.MeasureRows(3)) << c.what;
            }
        }
        // The axis is switched on before a column is added to it. In the later rounds the same
        // call takes it away again.
        graph->SetRightYAxis(c.onRight);
        if (c.onRight)
            graph->AddRightYColumn(temperature->GetID());
        // Axes along the laid-out data area, with ranges that hold the newest readings.
        double newestTime = 0.0, newestTemperature = 0.0;
        time->GetLastValidValue(&newestTime);
        temperature->GetLastValidValue(&newestTemperature);
        const GRealRect data = graph->GetDataAreaRect();
        ASSERT_FALSE(data.IsEmpty());
        SetAxis(graph->xAxis, 0.0, 10.0, GRealRect(data.left, data.bottom, data.right, data.bottom + 0.5));
        // The newest temperature is at mid-height on both Y axes, although their ranges differ.
        // The position is therefore the same for either axis, and it is the check of rightYAxis
        // that tells them apart.
        SetAxis(graph->yAxis, newestTemperature - 10.0, newestTemperature + 10.0,
                GRealRect(data.left - 0.5, data.top, data.left, data.bottom));
        SetAxis(graph->rightYAxis, newestTemperature - 5.0, newestTemperature + 5.0,
                GRealRect(data.right, data.top, data.right + 0.5, data.bottom));
        GUITextAnnotation* annotation = Annotate(graph, GRealRect(1.5, 1.5, 3.0, 2.0));
        auto* head = dynamic_cast<GUIArrowhead*>(FindObjectByID(annotation->CreateNewArrowhead(0)));
        ASSERT_NE(head, nullptr) << c.what;
        // A live head is centred on the data point, with the graph's corner at (1, 1) added to its
        // place in the graph. Any other head gets the ordinary first place: 0.5 right of the box's
        // right edge at 3.0, level with its bottom at 2.0.
        if (c.live)
        {
            // Temperature is the first sensor column; Velocity has no sensor.
            const GRealPoint relative =
                graph->DataPointToPixel(GRealPoint(newestTime, newestTemperature), c.onRight);
            ExpectAt({relative.x + 1.0, relative.y + 1.0}, Centre(head), c.what);
            ASSERT_TRUE(GRealRect::Contains(graph->GetBounds(), Centre(head))) << c.what;
            EXPECT_EQ(head->rightYAxis, c.onRight) << c.what;
            ExpectAt({newestTime, newestTemperature}, head->anchorPoint, c.what);
        }
        else
            ExpectAt({3.0 + 0.5, 2.0}, Centre(head), c.what);
        // The annotation goes, and its head with it, before the next case changes the axes and
        // adds another to the same graph.
        Page()->DeleteGUIObjects({annotation->GetID()});
        collection.Stop();
    }
}
