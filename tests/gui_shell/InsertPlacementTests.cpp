// Objects the person inserts through the Insert menu into a new document:
// each goes where it covers nothing already on the page, and the starting
// text box stays in sight.
#include "tests/gui_shell/CanvasTestSupport.h"

#include <algorithm>
#include <sstream>
#include <string>
#include <vector>

#include "core/data/GColumn.h"
#include "core/data/GDataSet.h"
#include "core/data/GDataWorld.h"
#include "core/foundation/GStringTable.h"
#include "core/pageobjects/GUIObject.h"
#include "core/pageobjects/GUIText.h"

namespace
{
class InsertPlacement : public CanvasTest
{
protected:
    InsertPlacement()
    {
        UseMenuManager();
        {
            ScriptedDialogs dialogs;
            ChooseFromMenu("FILE", "FNew");
        }
        DeliverAllPendingMessages();
        fPage = fBrain.Get()->GetActivePage();
        fPage->Show();
        UntilShown();
        // Readings to show, as a sensor gives them.
        GDataSet* run = fBrain.Get()->GetDataWorld()->NewDataSet(L"Run 1");
        AddNamedColumn(run, GetStringByKey(L"IDSX_TIME"), {0.0, 0.5, 1.0})->SetUnits(L"s");
        AddNamedColumn(run, L"Level", {1.0, 2.0, 3.0})->SetUnits(L"cm");
        DeliverAllPendingMessages();
        UntilRedrawn();
    }
    GUIObject* TextBox() const
    {
        for (GUIObject* object : Page()->GetDisplayList())
            if (object->GetStdType() == kStdTypePageText)
                return object;
        return nullptr;
    }
    // The page objects that are not owned by another, in drawing order.
    std::vector<GUIObject*> TopObjects() const
    {
        std::vector<GUIObject*> objects;
        for (GUIObject* object : Page()->GetDisplayList())
            if (!object->IsSubordinate())
                objects.push_back(object);
        return objects;
    }
    static std::string Describe(const GUIObject* object)
    {
        const GRealRect& r = object->GetXBounds();
        std::ostringstream text;
        text << object->GetStdType() << " (" << r.left << ", " << r.top << ") - (" << r.right << ", " << r.bottom
             << ")";
        return text.str();
    }
    std::vector<guchar> TextPixels()
    {
        Page()->XInvalidateAllObjects();
        UntilRedrawn();
        return CanvasPixelsOver(Page(), TextBox()->GetXBounds());
    }
};

TEST_F(InsertPlacement, ATableThenAGraphCoverNothingAndTheStartingTextStaysDrawn)
{
    GUIObject* text = TextBox();
    ASSERT_NE(nullptr, text);
    ASSERT_TRUE(text->IsAutoCreated());
    const std::vector<guchar> before = TextPixels();
    ASSERT_FALSE(before.empty());

    ChooseFromMenu("INST", "Tabl");
    ChooseFromMenu("INST", "Graf");
    DeliverAllPendingMessages();
    UntilRedrawn();

    const std::vector<GUIObject*> objects = TopObjects();
    ASSERT_EQ(objects.size(), 3u);
    const GRealRect page = Page()->GetXBounds();
    for (size_t i = 0; i < objects.size(); ++i)
    {
        EXPECT_TRUE(GRealRect::IsInside(objects[i]->GetXBounds(), page)) << Describe(objects[i]);
        for (size_t j = i + 1; j < objects.size(); ++j)
            EXPECT_FALSE(GRealRect::Intersects(objects[i]->GetXBounds(), objects[j]->GetXBounds()))
                << Describe(objects[i]) << " and " << Describe(objects[j]);
    }
    // Each is at least as large as it can be made.
    for (GUIObject* object : objects)
    {
        EXPECT_GE(object->GetXBounds().GetWidth() + 1e-9, object->GetMinimumSize().x) << Describe(object);
        EXPECT_GE(object->GetXBounds().GetHeight() + 1e-9, object->GetMinimumSize().y) << Describe(object);
    }
    EXPECT_EQ(0u, DifferingPixels(before, TextPixels())) << "the starting text is hidden";
}

// On a page with no room left, the new object takes its usual place and the
// text box it covers is drawn in front of it.
TEST_F(InsertPlacement, OnAFullPageTheTextBoxItCoversStaysInFront)
{
    GUIObject* text = TextBox();
    ASSERT_NE(nullptr, text);
    for (int i = 0; i < 6; ++i)
        ChooseFromMenu("INST", "Graf");
    DeliverAllPendingMessages();
    UntilRedrawn();
    const std::vector<GUIObject*> objects = TopObjects();
    ASSERT_EQ(objects.size(), 7u);
    const size_t textAt = size_t(std::find(objects.begin(), objects.end(), text) - objects.begin());
    ASSERT_LT(textAt, objects.size());
    size_t covering = 0;
    for (size_t i = 0; i < objects.size(); ++i)
        if (i != textAt && GRealRect::Intersects(objects[i]->GetXBounds(), text->GetXBounds()))
        {
            ++covering;
            EXPECT_LT(i, textAt) << "the text box is drawn under " << Describe(objects[i]);
        }
    ASSERT_GT(covering, 0u) << "the page had room for all";
}
// On an empty page a new graph takes its full default size.
TEST_F(InsertPlacement, AGraphOnAnEmptyPageIsMadeAtItsFullSize)
{
    ChooseFromMenu("EDIT", "SAll");
    ChooseFromMenu("EDIT", "Dele");
    ASSERT_TRUE(TopObjects().empty());
    const GRealRect page = Page()->GetXBounds();
    ASSERT_GE(page.GetWidth(), 6.3);
    ASSERT_GE(page.GetHeight(), 4.3);

    ChooseFromMenu("INST", "Graf");
    DeliverAllPendingMessages();
    UntilRedrawn();
    const std::vector<GUIObject*> objects = TopObjects();
    ASSERT_EQ(objects.size(), 1u);
    EXPECT_NEAR(objects[0]->GetXBounds().GetWidth(), 6.0, 1e-9) << Describe(objects[0]);
    EXPECT_NEAR(objects[0]->GetXBounds().GetHeight(), 4.0, 1e-9) << Describe(objects[0]);
    EXPECT_TRUE(GRealRect::IsInside(objects[0]->GetXBounds(), page)) << Describe(objects[0]);
}
}   // namespace
