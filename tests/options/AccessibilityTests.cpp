// What assistive technology is given: the screen-reader text of each page
// object, and the accessibility nodes with their values, equality, hash and
// clone.
#include "tests/options/OptionsTestSupport.h"

#include <limits>
#include <memory>

#include "core/pages/GAccNode.h"
#include "core/pages/GAccValueProviderMixin.h"
#include "core/pages/GAccessibleMixin.h"
#include "core/drawing/GDrawing.h"
#include "core/foundation/GTextUtils.h"
#include "core/graphs/GUIGraphCartesian.h"
#include "core/analysis/GUIHelperDataIntegral.h"
#include "core/pageobjects/GUIText.h"
#include "core/pages/GXAccessible.h"

namespace
{
class AccessibilityTest : public OptionsTest
{
};

// Builds the start that each description must have, as name:left,top,right,bottom| in pixels.
// Bounds of (1, 1, 3, 2) give 72,72,216,144.
cppstring PositionText(GUIObject* object)
{
    const GIntRect pixels = RealRectToPixelRect(object->GetXBounds());
    return GetStdTypeName(object->GetStdType()) + L":" + std::to_wstring(pixels.left) + L"," +
           std::to_wstring(pixels.top) + L"," + std::to_wstring(pixels.right) + L"," + std::to_wstring(pixels.bottom) +
           L"|";
}

TEST_F(AccessibilityTest, AnEmptyPageGivesTwoEmptyLists)
{
    std::vector<cppstring> strings;
    std::vector<bool> selected;
    // The two lists run in parallel: one text and one selection state for each object.
    GetJAWSStrings(Page(), &strings, &selected);
    EXPECT_TRUE(strings.empty());
    EXPECT_TRUE(selected.empty());
}

TEST_F(AccessibilityTest, EachKindDescribesItselfAfterItsNameAndPosition)
{
    GUIObject* rect = AddObject(kStdTypePageRectangle, GRealRect(1, 1, 3, 2));
    rect->SetSelected(true);
    // Pins the scale of 72 pixels to a unit, on which the literal numbers expected for the
    // rectangle rest. The other objects are compared through PositionText, which uses the same
    // conversion.
    ASSERT_EQ(RealRectToPixelRect(rect->GetXBounds()), GIntRect(72, 72, 216, 144));
    auto* text = AddObject<GUIText>(kStdTypePageText, GRealRect(0, 3, 2, 4));
    // Emptied explicitly, so the result does not depend on what a new text object starts with.
    text->styledText.m_text.clear();
    auto* written = AddObject<GUIText>(kStdTypePageText, GRealRect(2, 3, 4, 4));
    written->styledText.m_text = L"Falling ball";

    GDataSet* run = AddDataSet(L"Run 1");
    GColumn* time = AddColumn(run, L"Time", {0, 1, 2});
    time->SetUnits(L"s");
    GColumn* position = AddColumn(run, L"Position", {0, 1, 4});
    auto* graph = AddObject<GUIGraphCartesian>(kStdTypePageGraphCartesian, GRealRect(4, 0, 8, 3));
    // The Y column comes first, then the X column.
    graph->AddTrace(position->GetID(), time->GetID());
    graph->xAxis.min = 0.0;
    graph->xAxis.max = 2.0;
    // One limit is not a number, to see that it is read out as words.
    graph->yAxis.min = std::numeric_limits<double>::quiet_NaN();
    graph->yAxis.max = 4.0;
    auto* integral = AddObject<GUIHelperDataIntegral>(kStdTypePageHelperDataIntegral, GRealRect(5, 4, 7, 5));

    std::vector<cppstring> strings;
    std::vector<bool> selected;
    GetJAWSStrings(Page(), &strings, &selected);
    // Only the five page objects are described, in the order they were added; the data set and its
    // columns add no entries.
    ASSERT_EQ(strings.size(), 5u);
    EXPECT_EQ(selected, (std::vector<bool>{true, false, false, false, false}));
    EXPECT_EQ(strings[0], GetStdTypeName(kStdTypePageRectangle) + L":72,72,216,144|");
    EXPECT_EQ(strings[1], PositionText(text) + L"|") << "an empty text still closes its field";
    EXPECT_EQ(strings[2], PositionText(written) + L"Falling ball|");
    const cppstring nan = GetStringByKey(L"IDSX_NOT_A_NUMBER");
    // Searching backwards from position 0 can only match at the very start, so this is a test for
    // a prefix.
    EXPECT_EQ(strings[3].rfind(PositionText(graph), 0), 0u);
    // The limits follow as X minimum, X maximum, Y minimum, Y maximum, and whole numbers carry no
    // decimals.
    EXPECT_NE(strings[3].find(L"|0|2|" + nan + L"|4|"), cppstring::npos) << strings[3];
    // The X column is named before the Y column, each with its units.
    EXPECT_NE(strings[3].find(time->GetFullNameWithUnits() + L"|" + position->GetFullNameWithUnits() + L"|"),
              cppstring::npos)
        << strings[3];
    // The integral was given no data to work on, so it reports that it is waiting.
    EXPECT_EQ(strings[4], PositionText(integral) + GetStringByKey(L"IDSX_WAITING") + L"|");
}

// A page object that offers one writable value and two indexed values, the
// second of them read-only.
class ValueObject : public GUIObject, public GAccValueProviderMixin
{
public:
    explicit ValueObject(GStdObject* page) : GUIObject(kStdTypePageHelperLegend, page) {}
    cppstring GetValue() override { return single; }
    cppstring GetValue(int index) override { return values.at(size_t(index)); }
    // -1 stands for the single value. Of the indexed ones only 0 can be written, so index 1 is the
    // read-only case.
    bool IsValueReadWritable(int index) override { return index == -1 || index == 0; }
    void SetValue(const cppstring& text) override { single = text; }
    // Neither setter asks whether the value is writable. A refused write therefore has to be
    // stopped before it gets here, which is what the node test relies on.
    void SetValue(const cppstring& text, int index) override { values.at(size_t(index)) = text; }
    cppstring single = L"one";
    std::vector<cppstring> values = {L"a", L"b"};
};

TEST_F(AccessibilityTest, NodeValuesComeFromTheirOwnTextOrTheirProvider)
{
    // Nodes name their provider by id, so it is a real object on the page that can be looked up.
    auto* provider = new ValueObject(Page());
    Page()->AppendChild(provider);
    GAccNode own;
    own.valueText = L"Title";
    EXPECT_EQ(GXAccessible::GetValue(own), L"Title");
    EXPECT_FALSE(GXAccessible::IsValueReadWritable(own));
    GXAccessible::SetValue(own, L"Other");
    EXPECT_EQ(own.valueText, L"Title") << "a node's own text is read-only";

    GAccNode single;
    single.valueKind = kAccValueSingle;
    single.providerID = provider->GetID();
    EXPECT_EQ(GXAccessible::GetValue(single), L"one");
    EXPECT_TRUE(GXAccessible::IsValueReadWritable(single));
    GXAccessible::SetValue(single, L"uno");
    EXPECT_EQ(provider->single, L"uno");

    GAccNode second;
    second.valueKind = kAccValueIndexed;
    second.providerID = provider->GetID();
    second.valueIndex = 1;
    EXPECT_EQ(GXAccessible::GetValue(second), L"b");
    EXPECT_FALSE(GXAccessible::IsValueReadWritable(second));
    GXAccessible::SetValue(second, L"x");
    EXPECT_EQ(provider->values[1], L"b") << "a refused write changes nothing";
    // The same node now points at the writable entry, so only the index decides between refusal
    // and success.
    second.valueIndex = 0;
    GXAccessible::SetValue(second, L"x");
    EXPECT_EQ(provider->values[0], L"x");

    GAccNode unknown;
    // A kind that is not known yields an empty value, even though the node has a text of its own.
    unknown.valueKind = 7;
    unknown.valueText = L"hidden";
    EXPECT_EQ(GXAccessible::GetValue(unknown), L"");
}

TEST_F(AccessibilityTest, NodesAreTheSameElementByBoundsProviderAndIndex)
{
    GAccNode a;
    a.bounds = GRealRect(1.0, 2.0, 3.0, 4.0);
    a.providerID = 7;
    a.valueIndex = 2;
    a.valueText = L"first";
    GAccNode b;
    b.bounds = a.bounds;
    b.providerID = 7;
    b.valueIndex = 2;
    b.text4 = L"other texts";
    EXPECT_TRUE(a == b) << "texts do not count";
    b.valueIndex = 3;
    EXPECT_FALSE(a == b);
    // Undoes the previous difference, so that only the bounds differ in the next check.
    b.valueIndex = 2;
    b.bounds.bottom = 4.5;
    EXPECT_FALSE(a == b);

    struct Case
    {
        GRealRect bounds;
        uint32_t provider;
        int32_t index;
        // The hash uses the fields that equality compares, so equal nodes have equal hashes. The
        // first row adds up to 225, in the order top, left, right, bottom, provider, index.
        uint32_t hash;
    };
    // 2 top + left + 4 right + 8 bottom + 16 provider + 32 index.
    const Case cases[] = {
        {GRealRect(1, 2, 3, 4), 7, 2, 4 + 1 + 12 + 32 + 112 + 64},
        {GRealRect(0, 0, 0, 0), 0, -1, 0xFFFFFFE0u},             // the index as an unsigned product
        {GRealRect(0.5, 0.25, 0.75, 0), 1, 0, 16 + 4},           // 0.5 + 0.5 + 3 truncated
        {GRealRect(0, 0, 0, 0), 0x10000000u, 0, 0},              // the provider product wraps
        {GRealRect(1, 1, 1, 1), 0, -1, uint32_t(0xFFFFFFE0ull + 15ull)},
    };
    // The bounds are summed as real numbers and truncated afterwards: 0.5 + 0.5 + 3 gives 4, while
    // truncating each term would give 3. The integer products wrap at 32 bits, so 16 times
    // 0x10000000 is 0 and 32 times -1 is 0xFFFFFFE0.
    for (const Case& c : cases)
    {
        GAccNode node;
        node.bounds = c.bounds;
        node.providerID = c.provider;
        node.valueIndex = c.index;
        EXPECT_EQ(node.Hash(), c.hash) << c.provider << " " << c.index;
    }
}

TEST_F(AccessibilityTest, AClonedNodeKeepsItsValuesButNotItsChildrenOrTextsThreeAndFive)
{
    GAccNode node;
    node.valueText = L"value";
    node.text2 = L"two";
    node.text3 = L"three";
    node.text4 = L"four";
    node.text5 = L"five";
    node.bounds = GRealRect(1, 2, 3, 4);
    node.valueKind = kAccValueIndexed;
    node.providerID = 9;
    node.valueIndex = 4;
    node.number1 = 11;
    node.number2 = 12;
    node.flags[1] = true;
    node.flags[3] = true;
    node.children.emplace_back(new GAccNode);
    // The caller owns the clone.
    std::unique_ptr<GAccNode> clone(node.Clone());
    // Equality ignores texts, kind, numbers and flags, so each of these is checked on its own
    // below.
    EXPECT_TRUE(*clone == node);
    EXPECT_EQ(clone->valueText, L"value");
    EXPECT_EQ(clone->text2, L"two");
    EXPECT_EQ(clone->text4, L"four");
    EXPECT_TRUE(clone->text3.empty());
    EXPECT_TRUE(clone->text5.empty());
    EXPECT_TRUE(clone->children.empty());
    EXPECT_EQ(clone->valueKind, kAccValueIndexed);
    EXPECT_EQ(clone->number1, 11);
    EXPECT_EQ(clone->number2, 12);
    // Checked together with the two set flags, this shows that each flag keeps its position.
    EXPECT_FALSE(clone->flags[0] || clone->flags[2]);
    EXPECT_TRUE(clone->flags[1] && clone->flags[3]);
    EXPECT_EQ(clone->Hash(), node.Hash());
}

class CountedAccessible : public GXPlatformAccessible
{
public:
    explicit CountedAccessible(int* deletions) : fDeletions(deletions) {}
    ~CountedAccessible() override { ++*fDeletions; }

private:
    // Points to the counter inside the mixin, so the object has to be deleted while that counter
    // still exists.
    int* fDeletions;
};

class CountingMixin : public GAccessibleMixin
{
public:
    GXPlatformAccessible* CreateAccessible() override { return makeNone ? nullptr : new CountedAccessible(&deletions); }
    // Keeps each call, including those with null, so the test can count them.
    void AttachAccessible(GXPlatformAccessible* accessible) override { attached.push_back(accessible); }
    int deletions = 0;
    bool makeNone = false;
    std::vector<GXPlatformAccessible*> attached;
};

TEST_F(AccessibilityTest, ResettingReplacesTheOwnedPlatformObject)
{
    GAccessibleMixin base;
    base.ResetAccessible();
    EXPECT_EQ(base.GetAccessible(), nullptr) << "the base makes none";

    auto mixin = std::make_unique<CountingMixin>();
    mixin->ResetAccessible();
    GXPlatformAccessible* first = mixin->GetAccessible();
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(mixin->attached, (std::vector<GXPlatformAccessible*>{first}));
    mixin->ResetAccessible();
    EXPECT_EQ(mixin->deletions, 1) << "the old one is deleted";
    // Only non-null is asked for. The new object may get the address of the deleted one, so
    // comparing it with the first would prove nothing.
    EXPECT_NE(mixin->GetAccessible(), nullptr);
    mixin->makeNone = true;
    mixin->ResetAccessible();
    EXPECT_EQ(mixin->deletions, 2);
    EXPECT_EQ(mixin->GetAccessible(), nullptr);
    // Three resets make three calls, the last with null, so an implementation of AttachAccessible
    // has to accept null.
    EXPECT_EQ(mixin->attached.size(), 3u) << "a null object is attached as well";
}
}   // namespace
