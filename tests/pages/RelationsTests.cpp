// The page-object base and its relations: subordinates, link groups,
// arrowhead anchors, selection and focus, the scaled font.
#include "tests/pages/PagesTestSupport.h"

#include "core/pageobjects/GUIArrowhead.h"

namespace
{
// Checks how page objects refer to one another by ID and what those references do to order,
// bounds, focus and copies. The fixture only fixes the page at 8 by 6; each test builds its own
// small set of probes, links them or makes one the subordinate of another, and reads the relation
// back. References to objects that are gone must fall away instead of being followed.
class RelationsTest : public PageTest
{
protected:
    RelationsTest() { Page()->SetXBounds(GRealRect(0.0, 0.0, 8.0, 6.0)); }
};
}   // namespace

TEST_F(RelationsTest, SubordinatesFollowTheirOwnerInTheOrderTheyWereAdded)
{
    ProbeObject* owner = Add(GRealRect(1, 1, 3, 3));
    ProbeObject* after = Add(GRealRect(5, 5, 6, 6));
    std::vector<ProbeObject*> subordinates;
    for (int i = 0; i < 3; ++i)
    {
        auto* object = new ProbeObject(Page(), GRealRect(1, 1, 1.5, 1.5));
        owner->AddSubordinateObject(object);
        subordinates.push_back(object);
    }
    // The subordinates stand directly behind their owner in the display list, ahead of an object
    // that was on the page before them.
    EXPECT_EQ(Order(), (std::vector<uint32_t>{owner->GetID(), subordinates[0]->GetID(), subordinates[1]->GetID(),
                                              subordinates[2]->GetID(), after->GetID()}));
    for (ProbeObject* object : subordinates)
    {
        EXPECT_EQ(object->GetSubordinateToID(), owner->GetID());
        EXPECT_TRUE(owner->IsBroadcastingTo(object->GetID()));
    }
}

TEST_F(RelationsTest, DeepSubordinatesComeDeepestFirst)
{
    ProbeObject* owner = Add(GRealRect(1, 1, 5, 5));
    ProbeObject* a = AddSubordinate(owner, GRealPoint(0.1, 0.1), GRealPoint(1, 1));
    ProbeObject* b = AddSubordinate(owner, GRealPoint(2.0, 0.1), GRealPoint(1, 1));
    ProbeObject* a1 = AddSubordinate(a, GRealPoint(0.1, 0.1), GRealPoint(0.2, 0.2));
    ProbeObject* b1 = AddSubordinate(b, GRealPoint(0.1, 0.1), GRealPoint(0.2, 0.2));
    // The two levels are ordered differently: the inner ones come first with the later branch
    // leading (b1, a1), while the direct ones keep the order of adding (a, b).
    EXPECT_EQ(owner->GetDeepSubordinateIDs(),
              (std::vector<uint32_t>{b1->GetID(), a1->GetID(), a->GetID(), b->GetID()}));
}

TEST_F(RelationsTest, JoiningAGroupTakesItsWholeTransitiveMembership)
{
    ProbeObject* p = Add(GRealRect(0, 0, 1, 1));
    ProbeObject* q = Add(GRealRect(2, 0, 3, 1));
    ProbeObject* r = Add(GRealRect(4, 0, 5, 1));
    q->SetXLinkIDs({p->GetID(), q->GetID()});
    EXPECT_EQ(q->GetXLinkIDs(), std::vector<uint32_t>{p->GetID()}) << "the own ID is left out";
    p->SetXLinkIDs({q->GetID()});
    // r names only q, but q is linked to p, so r ends with q and then p. Joining is one-sided: p's
    // own list still holds just q.
    r->AddXLinkIDs({q->GetID()});
    EXPECT_EQ(r->GetXLinkIDs(), (std::vector<uint32_t>{q->GetID(), p->GetID()}));
    EXPECT_EQ(p->GetXLinkIDs(), std::vector<uint32_t>{q->GetID()});
    EXPECT_TRUE(r->IsBroadcastingTo(p->GetID()));

    std::vector<uint32_t> all;
    ProbeObject* a = Add(GRealRect(0, 2, 1, 3));
    ProbeObject* b = Add(GRealRect(2, 2, 3, 3));
    ProbeObject* c = Add(GRealRect(4, 2, 5, 3));
    // The Y links form a chain. a names only b, so c can be reached only through b, and the result
    // also holds the starting object.
    a->SetYLinkIDs({b->GetID()});
    b->SetYLinkIDs({a->GetID(), c->GetID()});
    c->SetYLinkIDs({b->GetID()});
    a->GetAllYLinks(&all);
    EXPECT_EQ(all, (std::vector<uint32_t>{a->GetID(), b->GetID(), c->GetID()}));
}

TEST_F(RelationsTest, LinkOperationsPassOverObjectsThatAreGone)
{
    ProbeObject* a = Add(GRealRect(0, 0, 1, 1));
    ProbeObject* b = Add(GRealRect(2, 0, 3, 1));
    // No object made here carries this ID.
    const uint32_t dead = 987654;
    a->SetXLinkIDs({dead, b->GetID()});
    a->SetYLinkIDs({dead});
    std::vector<uint32_t> all;
    a->GetAllXLinks(&all);
    EXPECT_EQ(all, (std::vector<uint32_t>{a->GetID(), b->GetID()}));
    a->UnlinkX();
    EXPECT_TRUE(a->GetXLinkIDs().empty());
    EXPECT_TRUE(a->GetYLinkIDs().empty());
    b->AddXLinkIDs({dead});
    EXPECT_TRUE(b->GetXLinkIDs().empty());
    // The owner is set by bare ID, so it can name an object that does not exist until
    // RemoveDanglingLinks clears it.
    a->SetSubordinateToID(dead);
    a->RemoveDanglingLinks();
    EXPECT_FALSE(a->IsSubordinate());
}

TEST_F(RelationsTest, AnArrowheadIsAnchoredInFractionsOfItsTarget)
{
    ProbeObject* target = Add(GRealRect(1, 1, 3, 2));
    auto* arrow = static_cast<GUIArrowhead*>(CreateUIObjectByType(kStdTypePageArrowhead, Page()));
    Page()->AppendChild(arrow);
    arrow->SetXBounds(GRealRect(0, 0, 0.2, 0.2));
    // The target is 2 wide and 1 high from (1, 1), so the point (2.0, 1.5) lies 1.0 / 2 and 0.5 /
    // 1 along it, an anchor of (0.5, 0.5).
    EXPECT_TRUE(target->XSetArrowheadAnchorFromLogicalPoint(arrow, GRealPoint(2.0, 1.5)));
    EXPECT_EQ(arrow->anchorPoint, GRealPoint(0.5, 0.5));
    target->SetXBounds(GRealRect(2, 2, 6, 4));
    // On the new target the anchor falls at 2 + 0.5 * 4 = 4 and 2 + 0.5 * 2 = 3. The arrowhead
    // keeps its size of 0.2 and is centred there.
    target->XSetArrowheadPositionFromAnchor(arrow);
    EXPECT_EQ(arrow->GetXBounds(), GRealRect(3.9, 2.9, 4.1, 3.1));
    // A target without width allows no fraction along x, so the call must refuse and leave the
    // earlier anchor untouched.
    ProbeObject* flat = Add(GRealRect(1, 1, 1, 3));
    EXPECT_FALSE(flat->XSetArrowheadAnchorFromLogicalPoint(arrow, GRealPoint(1, 2)));
    EXPECT_EQ(arrow->anchorPoint, GRealPoint(0.5, 0.5));
    EXPECT_FALSE(arrow->MovesWithOwner());
    EXPECT_FALSE(arrow->CountsInUnionBounds());
}

TEST_F(RelationsTest, AnnotationsTakeTheFirstFreeSpotAlongTheDiagonal)
{
    ProbeObject* graph = Add(GRealRect(1, 1, 5, 4));
    GUIObject* first = graph->AddTextAnnotationWithOffset();
    GUIObject* second = graph->AddTextAnnotationWithOffset();
    // The spots are 0.75 apart on both axes, counted from the graph's corner at (1, 1). The first
    // annotation takes 1.75, so the second moves on to 2.5, an offset of 1.5.
    EXPECT_EQ(first->GetXBounds().left, 1.75);
    EXPECT_EQ(first->GetXBounds().top, 1.75);
    EXPECT_EQ(second->GetXBounds().left, 2.5);
    EXPECT_EQ(second->GetXBounds().top, 2.5);
    EXPECT_EQ(second->GetSubordinateOffsetPoint(), GRealPoint(1.5, 1.5));
    bool queued = false;
    for (const GMessenger& record : CopyPendingMessages())
        queued = queued || (record.TargetID == first->GetID() && record.Message == kMsgStartLocalEdit);
    EXPECT_TRUE(queued) << "its text opens for editing afterwards";
}

TEST_F(RelationsTest, AnOwnerThatShrinksScalesTheOffsetsOfItsSubordinates)
{
    ProbeObject* owner = Add(GRealRect(0, 0, 4, 2));
    ProbeObject* subordinate = AddSubordinate(owner, GRealPoint(2.0, 1.0), GRealPoint(0.5, 0.5));
    // Only the width halves, so the x offset goes from 2.0 to 2.0 * 2 / 4 = 1.0 and the y offset
    // stays. The subordinate's own size is not scaled.
    owner->ResizeInternalObjects(GRealRect(0, 0, 4, 2), GRealRect(0, 0, 2, 2));
    EXPECT_EQ(subordinate->GetSubordinateOffsetPoint(), GRealPoint(1.0, 1.0));
    EXPECT_EQ(subordinate->GetXBounds().GetWidth(), 0.5);
}

TEST_F(RelationsTest, TheSoleSelectedObjectTakesTheFocusAndHandsItOver)
{
    ProbeObject* a = Add(GRealRect(0, 0, 1, 1));
    ProbeObject* b = Add(GRealRect(2, 0, 3, 1));
    a->SetSelected(true);
    EXPECT_TRUE(a->IsFocused());
    b->SetSelected(true);
    EXPECT_FALSE(b->IsFocused()) << "two selected: the focus stays";
    b->SetFocused(true);
    EXPECT_FALSE(a->IsFocused());
    // The message names b itself as the taker, so b must not give up the focus on hearing it.
    b->Message(kMsgFocusTaken, b);
    EXPECT_TRUE(b->IsFocused());
    b->SetSelected(false);
    EXPECT_FALSE(b->IsFocused());
}

TEST_F(RelationsTest, TheFontShrinksOnPagesDrawnUnder400DeviceUnits)
{
    ProbeObject* object = Add(GRealRect(0, 0, 1, 1));
    GFontSpec font = object->GetFontSpec();
    const struct
    {
        int32_t size;
        double height;
        // Below a height of 400 the size shrinks in proportion: 12 * 200 / 400 = 6, and 3 * 200 /
        // 400 = 1.5 comes out as 2. From 400 upwards it is unchanged.
        int32_t expected;
    } cases[] = {{12, 200.0, 6}, {12, 400.0, 12}, {12, 800.0, 12}, {3, 200.0, 2}};
    for (const auto& c : cases)
    {
        font.Size = c.size;
        object->SetFontSpec(font);
        GXDrawingContext context;
        const GRealRect page = Page()->GetXBounds();
        context.SetTransformation(page, GRealRect(0, 0, 100, c.height));
        EXPECT_EQ(object->GetScaledFontSpec(&context).Size, c.expected) << c.size << " at " << c.height;
    }
    // Without a context there is nothing to scale by, so the size 3 left by the last case comes
    // back.
    EXPECT_EQ(object->GetScaledFontSpec(nullptr).Size, 3);
}

TEST_F(RelationsTest, BoundsAreWrittenInOrderJoinedByTheSpaceText)
{
    ProbeObject* object = Add(GRealRect(1.5, 2.0, 3.5, 3.0));
    std::wostringstream out;
    object->WriteToXMBLStream(&out);
    const cppstring space = S(L"IDSX_SPACE");
    EXPECT_NE(out.str().find(L"<Bounds>1.5" + space + L"2" + space + L"3.5" + space + L"3</Bounds>"), cppstring::npos)
        << out.str();
}

TEST_F(RelationsTest, ACopyTakesTheCommonStateButNotTheLinks)
{
    ProbeObject* source = Add(GRealRect(1, 1, 2, 2));
    source->SetLocked(true);
    source->SetAutoCreated(true);
    source->SetBackgroundTransparent(true);
    source->SetXLinkIDs({12345});
    ProbeObject* copy = Add(GRealRect(4, 4, 5, 5));
    copy->Copy(source);
    EXPECT_TRUE(copy->IsLocked());
    EXPECT_TRUE(copy->IsAutoCreated());
    EXPECT_TRUE(copy->IsBackgroundTransparent());
    EXPECT_EQ(copy->GetXBounds(), source->GetXBounds());
    EXPECT_TRUE(copy->GetXLinkIDs().empty());
}

TEST_F(RelationsTest, ADyingObjectIsForgottenByIDAlone)
{
    // A listener that looks the dying object up would find it half gone;
    // the page objects work from the ID the message carries.
    ProbeObject* a = Add(GRealRect(0, 0, 1, 1));
    ProbeObject* b = Add(GRealRect(2, 0, 3, 1));
    a->SetYLinkIDs({b->GetID()});
    b->SetYLinkIDs({a->GetID()});
    // The ID is taken while b still lives, because b must not be used after the deletion.
    const uint32_t id = b->GetID();
    Page()->DeleteGUIObjects({id});
    // One deletion is announced to a once, although the two objects are linked in both directions.
    EXPECT_EQ(std::count(a->messages.begin(), a->messages.end(), kMsgObjectDeleted), 1);
    EXPECT_TRUE(a->GetYLinkIDs().empty());
}
