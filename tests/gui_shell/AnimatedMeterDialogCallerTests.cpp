// The animated display options dialog reached as a person reaches it, in a
// document opened from its file: Options > Animated Meter Options... and a
// double click on the display, each running the real views (the point and
// vector dialogs nested over the display's).
#include "tests/gui_shell/CanvasTestSupport.h"

#include <string>
#include <vector>

#include "core/app/GApplicationBrain.h"
#include "core/data/GColumn.h"
#include "core/data/GDataSet.h"
#include "core/data/GDataWorld.h"
#include "core/dialogs/GAnimatedMeterOptionsDlg.h"
#include "core/dialogs/GAnimatedPointDlg.h"
#include "core/dialogs/GAnimatedVectorDlg.h"
#include "core/dialogs/GDialogs.h"
#include "core/menus/GCommandDispatch.h"
#include "core/objects/GMessenger.h"
#include "core/objects/GStdTypes.h"
#include "core/pageobjects/GUIAnimatedMeter.h"
#include "core/pages/GPage.h"
#include "gui/dialogs/LXDialog.h"

namespace
{
using AmIds = GAnimatedMeterOptionsDlg;

// Each test starts from two displays that were saved and read back, so it works on objects loaded
// from the file and finds them again through Meters(). The displays differ in place and in m_hMin,
// which is how the tests tell them apart: left edge 0.5 with -50, left edge 4.5 with -10. A left
// edge compared with 4.0 therefore picks one of them.
class AnimatedMeterCallers : public CanvasTest
{
protected:
    AnimatedMeterCallers()
    {
        GDataSet* run = fBrain.Get()->GetDataWorld()->NewDataSet(L"Run 1");
        AddNamedColumn(run, L"Time", {0, 1, 2, 3});
        AddNamedColumn(run, L"X", {1, 2, 3, 4});
        AddNamedColumn(run, L"Y", {2, 4, 6, 8});
        const GRealRect places[] = {GRealRect(0.5, 0.5, 3.5, 3.5), GRealRect(4.5, 0.5, 7.5, 3.5)};
        for (int i = 0; i < 2; ++i)
        {
            auto* meter = dynamic_cast<GUIAnimatedMeter*>(CreateUIObjectByType(kStdTypePageAnimatedMeter, Page()));
            Page()->AppendChild(meter);
            meter->SetXBounds(places[i]);
            // The two minimums must differ: the two-display test relies on it to see an empty
            // field, and the others to know which display's value the view shows.
            meter->m_hMin = i == 0 ? -50.0 : -10.0;
            meter->ComputeScaling();
        }
        Page()->XInvalidateAllObjects();
        UntilRedrawn();
        // Reopening comes last, after the redraw, so the file holds both displays with their
        // ranges. The meter pointers above are local and not kept for the tests.
        EXPECT_TRUE(ReopenFromFile(fFiles.Path() + "animated.cmbl"));
    }

    // The order is that of the page's descendant IDs, not left to right, so callers check
    // GetXBounds() before they expect a particular range.
    std::vector<GUIAnimatedMeter*> Meters() const
    {
        std::vector<GUIAnimatedMeter*> meters;
        for (uint32_t id : Page()->GetDescendantIDsOfType(kStdTypePageAnimatedMeter))
            meters.push_back(dynamic_cast<GUIAnimatedMeter*>(FindObjectByID(id)));
        return meters;
    }
    // The run is looked up by name at each call because the document was reopened after the
    // columns were made. An unknown name gives 0.
    uint32_t ColumnID(const wchar_t* name) const
    {
        GColumn* column = fBrain.Get()->GetDataWorld()->GetDataSet(L"Run 1")->FindColumnByName(name);
        return column != nullptr ? column->GetID() : 0;
    }
    // A view script has to be set before this call, since the dialog runs inside it. Messages are
    // delivered and the page redrawn before it returns, so a test can read the results at once.
    void Choose(const wchar_t* command)
    {
        ASSERT_TRUE(DispatchMenuCommand(command, false));
        DeliverAllPendingMessages();
        UntilRedrawn();
    }
    static std::string Text(LXDialog& view, int id)
    {
        auto* entry = dynamic_cast<Gtk::Entry*>(view.GetControl(id));
        return entry != nullptr ? std::string(entry->get_text()) : std::string("<none>");
    }
    static void Pick(LXDialog& view, int id, const char* text)
    {
        auto* combo = dynamic_cast<Gtk::ComboBoxText*>(view.GetControl(id));
        ASSERT_NE(nullptr, combo) << id;
        combo->set_active_text(text);
    }

    TempFolder fFiles;
};

TEST_F(AnimatedMeterCallers, TheOptionsMenuItemAppliesTheDialogWithOneUndoStep)
{
    const std::vector<GUIAnimatedMeter*> meters = Meters();
    ASSERT_EQ(2u, meters.size());
    GUIAnimatedMeter* meter = meters[0]->GetXBounds().left < 4.0 ? meters[0] : meters[1];
    GUIAnimatedMeter* other = meter == meters[0] ? meters[1] : meters[0];
    ClickAt(Middle(meter));
    UntilClickDelivered();
    ASSERT_TRUE(meter->IsSelected());
    const uint32_t undo = fBrain.Get()->GetUndoCount();
    std::string title, shownMin;
    bool ran = false;
    // The script runs while Choose() is still going, so the locals it captures by reference are
    // alive, and what it records is checked afterwards.
    SetNextDialogViewScript([&](LXDialog& view) {
        ran = true;
        title = view.get_title();
        shownMin = Text(view, AmIds::kHMinID);
        Type(view, AmIds::kHMinID, "-20");
        Click(view, AmIds::kShowAxesID);
        // The script for a nested view is set just before the click that opens it. Set after the
        // click, it would come too late for that view.
        SetNextDialogViewScript([](LXDialog& point) {
            Pick(point, GAnimatedPointDlg::kXComponentID, "X");
            Pick(point, GAnimatedPointDlg::kYComponentID, "Y");
            Click(point, kDialogOKControl);
        });
        Click(view, AmIds::kAnimatePointID);
        SetNextDialogViewScript([](LXDialog& vector) {
            Type(vector, GAnimatedVectorDlg::kNameID, "v");
            Click(vector, kDialogOKControl);
        });
        Click(view, AmIds::kVector1ID);
        Click(view, kDialogOKControl);
    });
    Choose(L"AAOp");
    // Clears any script left unused, so no later dialog runs one that refers to this test's
    // locals.
    SetNextDialogViewScript(nullptr);
    ASSERT_TRUE(ran) << "the options dialog's view opened";
    EXPECT_EQ("Animated Display Options", title);
    EXPECT_EQ("-50", shownMin);
    EXPECT_EQ(-20.0, meter->m_hMin);
    EXPECT_TRUE(meter->m_showAxes);
    EXPECT_EQ(ColumnID(L"X"), meter->m_point.xColumnID);
    EXPECT_EQ(ColumnID(L"Y"), meter->m_point.yColumnID);
    // Choosing a column for X also turns the point from a fixed X to a column's values.
    EXPECT_FALSE(meter->m_point.fixedX);
    ASSERT_EQ(1u, meter->m_vectors.size());
    EXPECT_EQ(L"v", meter->m_vectors[0].name);
    EXPECT_EQ(-10.0, other->m_hMin) << "the other display was not selected";
    // The point and vector dialogs were each closed with OK, yet the whole visit counts as one
    // step.
    EXPECT_EQ(undo + 1, fBrain.Get()->GetUndoCount());

    ASSERT_TRUE(DispatchMenuCommand(L"Undo", false));
    DeliverAllPendingMessages();
    // Undo rebuilds the page: the display is found again.
    fPage = fBrain.Get()->GetActivePage();
    // Reset first, so that a failed search stops at the assertion instead of going on with the
    // pointer from before the undo.
    meter = nullptr;
    for (GUIAnimatedMeter* m : Meters())
        if (m->GetXBounds().left < 4.0)
            meter = m;
    ASSERT_NE(nullptr, meter);
    EXPECT_EQ(-50.0, meter->m_hMin);
    EXPECT_FALSE(meter->m_showAxes);
    // The single undo also takes back what the nested dialogs set: the point is fixed again and
    // the vector is gone.
    EXPECT_TRUE(meter->m_point.fixedX);
    EXPECT_TRUE(meter->m_vectors.empty());
}

// Uses the right-hand display, whose minimum is -10, and opens the dialog without selecting the
// display first.
TEST_F(AnimatedMeterCallers, ADoubleClickOpensTheDialogAndCancelChangesNothing)
{
    GUIAnimatedMeter* meter = nullptr;
    for (GUIAnimatedMeter* m : Meters())
        if (m->GetXBounds().left > 4.0)
            meter = m;
    ASSERT_NE(nullptr, meter);
    const uint32_t undo = fBrain.Get()->GetUndoCount();
    bool ran = false;
    std::string shownMin;
    SetNextDialogViewScript([&](LXDialog& view) {
        ran = true;
        shownMin = Text(view, AmIds::kHMinID);
        Type(view, AmIds::kHMinID, "-1");
        Click(view, AmIds::kTraceID);
        // A vector defined in its dialog goes when this one is cancelled.
        SetNextDialogViewScript([](LXDialog& vector) { Click(vector, kDialogOKControl); });
        Click(view, AmIds::kVector1ID);
        Click(view, kDialogCancelControl);
    });
    DoubleClickAt(Middle(meter));
    SetNextDialogViewScript(nullptr);
    ASSERT_TRUE(ran) << "the double click opened the options dialog";
    EXPECT_EQ("-10", shownMin);
    EXPECT_EQ(-10.0, meter->m_hMin);
    EXPECT_FALSE(meter->m_trace);
    EXPECT_TRUE(meter->m_vectors.empty());
    EXPECT_EQ(undo, fBrain.Get()->GetUndoCount()) << "no undo step";
}

TEST_F(AnimatedMeterCallers, TwoDisplaysThatDifferShowAnEmptyRangeAndKeepEachTheirOwn)
{
    const std::vector<GUIAnimatedMeter*> meters = Meters();
    ASSERT_EQ(2u, meters.size());
    ClickAt(Middle(meters[0]));
    UntilClickDelivered();
    // Shift adds the second display to the selection, so the dialog works on both.
    ClickAt(Middle(meters[1]), GDK_SHIFT_MASK);
    UntilClickDelivered();
    ASSERT_TRUE(meters[0]->IsSelected() && meters[1]->IsSelected());
    const uint32_t undo = fBrain.Get()->GetUndoCount();
    std::string shownMin, shownMax;
    SetNextDialogViewScript([&](LXDialog& view) {
        shownMin = Text(view, AmIds::kHMinID);
        shownMax = Text(view, AmIds::kHMaxID);
        // Only the maximum is typed. The minimum stays empty, and OK must then leave each
        // display's own minimum alone.
        Type(view, AmIds::kHMaxID, "80");
        Click(view, kDialogOKControl);
    });
    Choose(L"AAOp");
    SetNextDialogViewScript(nullptr);
    EXPECT_EQ("", shownMin);
    // The fixture never sets m_hMax, so both displays have the same maximum and the view can show
    // it.
    EXPECT_EQ("50", shownMax);
    // If meters[0] has its left edge at 0.5, it must still hold -50 and meters[1] -10; in the
    // other order the two values swap.
    const bool firstLeft = meters[0]->GetXBounds().left < 4.0;
    EXPECT_EQ(firstLeft ? -50.0 : -10.0, meters[0]->m_hMin);
    EXPECT_EQ(firstLeft ? -10.0 : -50.0, meters[1]->m_hMin);
    EXPECT_EQ(80.0, meters[0]->m_hMax);
    EXPECT_EQ(80.0, meters[1]->m_hMax);
    // Changing two displays from one dialog still adds a single step.
    EXPECT_EQ(undo + 1, fBrain.Get()->GetUndoCount());
}
}   // namespace
