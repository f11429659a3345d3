// A value being typed into an in-place field of a graph on a shown page
// (a manual fit's coefficient in the curve-fit box, an axis limit) when
// Ctrl+Z is pressed: the pointer, the keys and the shortcut go through the
// X server's test extension. The typed value becomes its own step, the undo
// takes it back, the next undo the step before, and redo brings both back.
#include <gtest/gtest.h>

#include "core/platform/linux/GGLib.h"
#include <gtkmm.h>

#include <gdk/gdkx.h>

#include <dlfcn.h>

#include "core/analysis/GUIHelperDataCurveFit.h"
#include "core/app/GApplicationBrain.h"
#include "core/data/GColumn.h"
#include "core/data/GDataSet.h"
#include "core/data/GDataWorld.h"
#include "core/graphs/GAxis.h"
#include "core/graphs/GUIGraph2D.h"
#include "core/objects/GMessages.h"
#include "core/objects/GMessenger.h"
#include "core/objects/GStdTypes.h"
#include "core/pages/GPage.h"
#include "core/sources/GFunctionModel.h"
#include "gui/menus/LXMenuManager.h"
#include "gui/shell/LXMainWindow.h"
#include "gui/shell/LXPage.h"
#include "tests/support/GtkTestSupport.h"
#include "tests/support/KelmoraTestSupport.h"
#include "tests/support/XServerInput.h"

GStdObject* CreateUIObjectByType(int type, GStdObject* owner);

namespace
{
testing::Environment* const gEnvironment = testing::AddGlobalTestEnvironment(new GtkShownWindowEnvironment);

class GraphEditUndo : public ::testing::Test
{
protected:
    GraphEditUndo()
    {
        GPage* page = fBrain.Get()->GetActivePage();
        page->Show();
        DrainEvents();
        GDataSet* run = fBrain.Get()->GetDataWorld()->NewDataSet(L"Run 1");
        GColumn* x = run->NewColumn(L"X");
        GColumn* y = run->NewColumn(L"Y");
        for (int i = 0; i < 6; ++i)
        {
            x->AppendValue(2.0 * i);
            y->AppendValue(50.0);
        }
        auto* graph = dynamic_cast<GUIGraph2D*>(CreateUIObjectByType(kStdTypePageGraphCartesian, page));
        graph->SetXBounds(GRealRect(0.5, 0.5, 7.5, 5.0));
        page->AppendChild(graph);
        graph->SetBaseColumnID(x->GetID(), true);
        graph->AddTrace(y->GetID(), x->GetID());
        MessageToAppBrain(kMsgAddCurveFitModel, nullptr);
        GDataSet* fits = fBrain.Get()->GetDataWorld()->GetDataSet(GetCurveFitDataSetName());
        GFunctionModel* model = fits->AddNewFunctionModel(L"Fit");
        model->SetModelByType(kModelTypeLinear, 1.0, L"x");
        model->coefficients = {0.0, 50.0};
        fModel = model->GetID();
        auto* box = dynamic_cast<GUIHelperDataCurveFit*>(CreateUIObjectByType(kStdTypePageHelperDataCurveFit, page));
        graph->AddSubordinateObject(box);
        box->mFunctionModelID = fModel;
        box->SetFitType(0);
        box->SetTraceAndRange(0.0, 10.0, y->GetID());
        graph->AddTrace(fModel, x->GetID());
        box->SetXBounds(GRealRect(2.0, 1.0, 5.5, 2.5));
        box->mSelectedCoefficient = 1;
        box->InitializeParameterIncrements();
        fBox = box->GetID();
        fGraph = graph->GetID();
        page->XInvalidateAllObjects();
        EXPECT_TRUE(RunToolkitUntilRedrawn()) << "the page with the box was not drawn";
        fBrain.Get()->ClearUndoHistory();
        // Keys go to the window under the pointer (the toolkit's own X
        // library, found at run time).
        typedef int (*SetFocus)(Display*, Window, int, Time);
        if (auto focus = reinterpret_cast<SetFocus>(dlsym(RTLD_DEFAULT, "XSetInputFocus")))
            focus(gdk_x11_display_get_xdisplay(gdk_display_get_default()), PointerRoot, RevertToPointerRoot,
                  CurrentTime);
    }
    ~GraphEditUndo() override
    {
        if (GUIHelperDataCurveFit* box = Box())
            box->StopLocalEdit(false);
        ClearPendingInvalidations();
        DrainEvents();
    }

    // An undo step builds the box and the model anew under their IDs.
    GUIHelperDataCurveFit* Box() const { return dynamic_cast<GUIHelperDataCurveFit*>(FindObjectByID(fBox)); }
    double Intercept() const
    {
        auto* model = dynamic_cast<GFunctionModel*>(FindObjectByID(fModel));
        return model != nullptr && model->coefficients.size() == 2 ? model->coefficients[1] : -1.0;
    }
    // The screen point in the middle of the intercept's value, as drawn.
    void ValueOnScreen(int* px, int* py) const
    {
        GUIHelperDataCurveFit* box = Box();
        ASSERT_NE(box, nullptr);
        ASSERT_EQ(box->mValueRects.size(), 2u) << "the box was drawn";
        const GRealRect& r = box->mValueRects[1];
        GPage* page = fBrain.Get()->GetActivePage();
        const GXDevicePoint at =
            PagePointToCanvasPixel(page, box->PointToPage(GRealPoint((r.left + r.right) / 2.0, (r.top + r.bottom) / 2.0)));
        int cx = 0, cy = 0;
        page->GetCanvas()->get_window()->get_origin(cx, cy);
        *px = cx + int(at.x);
        *py = cy + int(at.y);
    }
    // A click on the box's lower part selects it, as a person does first.
    void SelectBox()
    {
        GPage* page = fBrain.Get()->GetActivePage();
        const GRealRect bounds = Box()->GetXBounds();
        const GXDevicePoint at =
            PagePointToCanvasPixel(page, GRealPoint((bounds.left + bounds.right) / 2.0, bounds.bottom - 0.1));
        int cx = 0, cy = 0;
        page->GetCanvas()->get_window()->get_origin(cx, cy);
        fInput.Click(cx + int(at.x), cy + int(at.y), 0);
        ASSERT_NO_FATAL_FAILURE(UntilClickDelivered());
    }
    // The toolkit runs until the click, held for its double-click window,
    // is delivered and the page redrawn.
    void UntilClickDelivered()
    {
        ASSERT_TRUE(RunToolkitUntilClickDelivered(fBrain.Get()->GetActivePage())) << "the click was never delivered";
    }
    GUIGraph2D* Graph() const { return dynamic_cast<GUIGraph2D*>(FindObjectByID(fGraph)); }
    // A click on the horizontal axis' upper limit, where its field opens;
    // the text there is cleared with the keys.
    void OpenAxisMaximum()
    {
        GUIGraph2D* graph = Graph();
        ASSERT_NE(graph, nullptr);
        const GRealRect r = graph->Area(cppstring(kAxisAreaEditMax) + L"X").rect;
        ASSERT_GT(r.GetWidth(), 0.0) << "the graph was drawn";
        GPage* page = fBrain.Get()->GetActivePage();
        const GXDevicePoint at = PagePointToCanvasPixel(page, graph->PointToPage(r.GetCenter()));
        int cx = 0, cy = 0;
        page->GetCanvas()->get_window()->get_origin(cx, cy);
        fInput.Click(cx + int(at.x), cy + int(at.y), 0);
        ASSERT_NO_FATAL_FAILURE(UntilClickDelivered());
        ASSERT_TRUE(Graph()->IsLocalEditActive()) << "a click on the limit opens its field";
        Keys(GDK_End);
        for (int i = 0; i < 8; ++i)
        {
            fInput.Press(GDK_BackSpace, 0, 0);
            DrainEvents();
        }
    }
    double AxisMaximum() const { return Graph() != nullptr ? Graph()->xAxis.max : -1.0; }
    // The key handled and the page redrawn.
    void Keys(guint key, guint modifiers = 0)
    {
        fInput.Press(key, modifiers, 0);
        DrainEvents();
        ASSERT_TRUE(RunToolkitUntilRedrawn()) << "the page was not redrawn after the key " << key;
    }

    ScopedAppBrain fBrain;
    LXMenuManager fMenus;
    XServerInput fInput;
    uint32_t fModel = 0, fBox = 0, fGraph = 0;
};

TEST_F(GraphEditUndo, CtrlZWithACoefficientBeingTypedTakesBackTheTypingThenTheStepBefore)
{
    ASSERT_TRUE(fInput.Ready());
    // A click on the value opens the field; 60 and Return make one step.
    SelectBox();
    ASSERT_TRUE(Box()->IsSelected());
    int px = 0, py = 0;
    ASSERT_NO_FATAL_FAILURE(ValueOnScreen(&px, &py));
    fInput.Click(px, py, 0);
    ASSERT_NO_FATAL_FAILURE(UntilClickDelivered());
    ASSERT_TRUE(Box()->mCoefficientEdit.IsOpen()) << "a click on the value opens the field";
    Keys(GDK_BackSpace);
    Keys(GDK_BackSpace);
    fInput.Type("60");
    Keys(GDK_Return);
    ASSERT_EQ(Intercept(), 60.0);
    ASSERT_EQ(fBrain.Get()->GetUndoCount(), 1u);

    // 70 typed into the field opened again, and left open.
    ASSERT_NO_FATAL_FAILURE(ValueOnScreen(&px, &py));
    fInput.Click(px, py, 0);
    ASSERT_NO_FATAL_FAILURE(UntilClickDelivered());
    ASSERT_TRUE(Box()->mCoefficientEdit.IsOpen());
    Keys(GDK_BackSpace);
    Keys(GDK_BackSpace);
    fInput.Type("70");

    Keys(GDK_z, GDK_CONTROL_MASK);
    ASSERT_NE(Box(), nullptr);
    EXPECT_EQ(Intercept(), 60.0) << "the typed 70 is the step taken back";
    Keys(GDK_z, GDK_CONTROL_MASK);
    EXPECT_EQ(Intercept(), 50.0);
    EXPECT_EQ(fBrain.Get()->GetUndoCount(), 0u);

    Keys(GDK_z, GDK_CONTROL_MASK | GDK_SHIFT_MASK);
    EXPECT_EQ(Intercept(), 60.0);
    Keys(GDK_z, GDK_CONTROL_MASK | GDK_SHIFT_MASK);
    EXPECT_EQ(Intercept(), 70.0) << "the typing comes back with the second redo";
}
}  // namespace

namespace
{
// The same with an axis limit being typed on the graph.
TEST_F(GraphEditUndo, CtrlZWithAnAxisLimitBeingTypedTakesBackTheTypingThenTheStepBefore)
{
    ASSERT_TRUE(fInput.Ready());
    const double before = AxisMaximum();
    ASSERT_NE(before, 20.0);
    ASSERT_NO_FATAL_FAILURE(OpenAxisMaximum());
    fInput.Type("20");
    Keys(GDK_Return);
    ASSERT_EQ(AxisMaximum(), 20.0);
    ASSERT_EQ(fBrain.Get()->GetUndoCount(), 1u);

    ASSERT_NO_FATAL_FAILURE(OpenAxisMaximum());
    fInput.Type("30");
    Keys(GDK_z, GDK_CONTROL_MASK);
    ASSERT_NE(Graph(), nullptr);
    EXPECT_EQ(AxisMaximum(), 20.0) << "the typed 30 is the step taken back";
    Keys(GDK_z, GDK_CONTROL_MASK);
    EXPECT_EQ(AxisMaximum(), before);
    Keys(GDK_z, GDK_CONTROL_MASK | GDK_SHIFT_MASK);
    Keys(GDK_z, GDK_CONTROL_MASK | GDK_SHIFT_MASK);
    EXPECT_EQ(AxisMaximum(), 30.0) << "the typing comes back with the second redo";
}
}  // namespace
