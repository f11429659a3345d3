// The curve-fit box with the toolkit: the in-place field over a coefficient
// value (opened by Return, a typed character or a click, ended by the keys
// it passes on), the right-button menu by model type, and the model's curve
// drawn by the graph, one sample a device pixel, following a manual step.
#include "core/platform/linux/GGLib.h"
#include <gtkmm.h>

#include "tests/plotdrawing/PlotDrawingTestSupport.h"

#include <cmath>

#include "core/app/GDocument.h"
#include "core/sources/GFunctionModel.h"
#include "core/objects/GMessages.h"
#include "core/objects/GMessenger.h"
#include "core/foundation/GTextUtils.h"
#include "core/analysis/GUIHelperDataCurveFit.h"
#include "core/drawing/GXEdit.h"
#include "core/platform/linux/GXEditWidgets.h"
#include "tests/support/GtkTestSupport.h"
#include "gui/menus/LXMenuManager.h"

namespace
{
// The initialiser registers the environment before main runs the tests. The variable is there for
// that effect alone, and GoogleTest takes over the object.
testing::Environment* const gEnvironment = testing::AddGlobalTestEnvironment(new GtkSuiteEnvironment);

// The graph holds a trace that is flat at 50 and a linear model with coefficients 0 and 50, so the
// model's curve is the level line y = 50; the second value, the intercept, starts out selected.
// The box finds its model by ID. Tests call the box's key and mouse methods directly, after
// DrawBox where they need the rectangles of its values.
class FitWindow : public PlotTest
{
protected:
    FitWindow()
    {
        trace = AddTrace({0.0, 2.0, 4.0, 6.0, 8.0, 10.0}, {50.0, 50.0, 50.0, 50.0, 50.0, 50.0});
        MessageToAppBrain(kMsgAddCurveFitModel, nullptr);
        GDataSet* fits = World()->GetDataSet(GetCurveFitDataSetName());
        model = fits->AddNewFunctionModel(L"Fit");
        model->SetModelByType(kModelTypeLinear, 1.0, L"x");
        model->coefficients = {0.0, 50.0};
        box = dynamic_cast<GUIHelperDataCurveFit*>(CreateUIObjectByType(kStdTypePageHelperDataCurveFit, Page()));
        graph->AddSubordinateObject(box);
        box->mFunctionModelID = model->GetID();
        box->SetPrecision(4);
        box->SetPrecisionDecimal(false);
        box->SetHelperColor(GColor(0, 0, 0xFFFF, 0xFFFF, kStandardColorBlue));
        box->SetFitType(0);
        box->SetTraceAndRange(0.0, 10.0, trace.second->GetID());
        graph->AddTrace(model->GetID(), trace.first->GetID());
        box->SetXBounds(GRealRect(1.5, 1.0, 4.5, 2.5));
        box->SetSelected(true);
        box->mSelectedCoefficient = 1;
        // Undo entries from building the scene would spoil the counts, which the tests expect to
        // start at 0.
        Brain()->ClearUndoHistory();
        Document()->SetModified(false);
    }
    ~FitWindow() override
    {
        // The pointer is only compared, not followed, until the lookup by ID has shown that the
        // box still exists. An edit that a failed test left open is ended here, before the base
        // fixture is torn down.
        if (box != nullptr && FindObjectByID(boxID) == box)
            box->StopLocalEdit(false);
        DrainEvents();
    }
    // Lays the box out and draws its lines, as the page does.
    void DrawBox()
    {
        // The picture is thrown away; the rectangles that the box keeps for its labels and values
        // are what clicks are aimed at.
        GraphImage image(600, 400);
        box->ResizeElementAreas(&image.context);
        box->XDrawContent(&image.context);
        boxID = box->GetID();
    }
    GDocument* Document() const { return Brain()->GetDocument(); }
    static GRealPoint Centre(const GRealRect& r) { return GRealPoint((r.left + r.right) / 2.0, (r.top + r.bottom) / 2.0); }
    // A one-pixel line smoothed over two rows.
    static bool Bluish(uint32_t rgb) { return (rgb & 0xFF) > 0xE0 && ((rgb >> 16) & 0xFF) < 0xA0; }
    int32_t Key(int32_t code) { return box->Message(kMsgPageKey, &code); }
    // The field's selection, smaller end first.
    std::pair<int32_t, int32_t> Selection()
    {
        int32_t a = -1, b = -1;
        box->mCoefficientEdit.OSGetSelection(a, b);
        return {std::min(a, b), std::max(a, b)};
    }
    // Returns void because GoogleTest's fatal assertions need it; a failure here ends just this
    // method and the test goes on. The text replaces all that the field held, without key events.
    void Type(const cppstring& text)
    {
        GXEditWidgets* widgets = box->mCoefficientEdit.GetWidgets();
        ASSERT_NE(widgets, nullptr);
        auto* entry = dynamic_cast<Gtk::Entry*>(widgets->textWidget);
        ASSERT_NE(entry, nullptr);
        entry->set_text(ConvertWideToUTF8(text));
    }

    std::pair<GColumn*, GColumn*> trace;
    GFunctionModel* model = nullptr;
    GUIHelperDataCurveFit* box = nullptr;
    uint32_t boxID = 0;
};

TEST_F(FitWindow, ReturnOpensTheFieldOnTheSelectedValueWithAllOfItSelected)
{
    // The box draws with a precision of 4, which has no room for 50.125. The field must offer the
    // whole value, or Return without typing would round the coefficient.
    model->coefficients = {0.0, 50.125};
    DrawBox();
    ASSERT_EQ(box->mValueRects.size(), 2u);
    EXPECT_EQ(Key(kPageKeyReturn), 1);
    ASSERT_TRUE(box->IsLocalEditActive());
    ASSERT_TRUE(box->mCoefficientEdit.IsOpen());
    EXPECT_EQ(box->mCoefficientEdit.OSGetText(), ConvertRealToString(50.125, 3, kRealFormatGeneral));
    EXPECT_EQ(box->mCoefficientEdit.OSGetText(), L"50.125");
    EXPECT_EQ(Selection(), std::make_pair(0, 6));

    // Escape leaves the coefficient as it was and records nothing.
    Type(L"12");
    box->XEditKey(kPageKeyEscape);
    EXPECT_FALSE(box->IsLocalEditActive());
    EXPECT_FALSE(box->mCoefficientEdit.IsOpen());
    EXPECT_EQ(model->coefficients[1], 50.125);
    EXPECT_EQ(Brain()->GetUndoCount(), 0u);
}

TEST_F(FitWindow, ATypedCharacterStartsTheFieldWithTheCaretAfterIt)
{
    DrawBox();
    // The character takes the place of the old value. With nothing selected, the next one goes in
    // after the 7 and does not overwrite it.
    EXPECT_EQ(Key(int32_t('7')), 1);
    ASSERT_TRUE(box->mCoefficientEdit.IsOpen());
    EXPECT_EQ(box->mCoefficientEdit.OSGetText(), L"7");
    EXPECT_EQ(Selection(), std::make_pair(1, 1));

    // Up in the field stores the typed value and does not also step it.
    Type(L"72.5");
    // Sent to the box itself, Up steps the coefficient; passed on by the field it just ends the
    // edit. A step on top of 72.5 would fail the check, and the single undo entry covers the whole
    // edit.
    box->XEditKey(kPageKeyUp);
    EXPECT_FALSE(box->mCoefficientEdit.IsOpen());
    EXPECT_EQ(model->coefficients[1], 72.5);
    EXPECT_EQ(Brain()->GetUndoCount(), 1u);
    EXPECT_NE(Brain()->GetUndoMenuText().find(GetStringByKey(L"IDSX_COEFFICIENT_CHANGED")), cppstring::npos);
    EXPECT_NE(box->lines[3].find(L"72.50"), cppstring::npos) << ConvertWideToUTF8(box->lines[3]);
}

TEST_F(FitWindow, NeitherTheSameValueNorTextThatIsNoNumberChangesTheCoefficient)
{
    DrawBox();
    Key(kPageKeyReturn);
    // The field still holds "50", which reads as the stored value, so ending the edit finds no
    // change to record.
    box->XEditKey(kPageKeyReturn);
    EXPECT_EQ(model->coefficients[1], 50.0);
    EXPECT_EQ(Brain()->GetUndoCount(), 0u);

    DrawBox();
    Key(kPageKeyReturn);
    Type(L"abc");
    box->XEditKey(kPageKeyTab);
    EXPECT_EQ(model->coefficients[1], 50.0) << "text that is no number keeps the coefficient";
    EXPECT_EQ(Brain()->GetUndoCount(), 0u);
    EXPECT_FALSE(box->mCoefficientEdit.IsOpen());
}

TEST_F(FitWindow, AClickOnAValueOpensTheFieldThereAndOnTheNameOnlySelects)
{
    box->mSelectedCoefficient = -1;
    DrawBox();
    ASSERT_EQ(box->mLabelRects.size(), 2u);
    GXMouseEvent event;
    event.point = GRealPoint(box->mLabelRects[0].left + 0.01, Centre(box->mLabelRects[0]).y);
    box->XMouseDown(event);
    box->XMouseUp(event, event.point, event.point);
    EXPECT_EQ(box->mSelectedCoefficient, 0);
    EXPECT_FALSE(box->mCoefficientEdit.IsOpen());

    DrawBox();
    event.point = Centre(box->mValueRects[1]);
    // Selecting the second coefficient moves the mark to it and shifts its value to the right, so
    // the rectangle from before the click is outdated. Opening the field has to work out the new
    // place, and the redraw further down must agree with it.
    const double drawnLeft = box->mValueRects[1].left;
    box->XMouseDown(event);
    box->XMouseUp(event, event.point, event.point);
    EXPECT_EQ(box->mSelectedCoefficient, 1);
    ASSERT_TRUE(box->mCoefficientEdit.IsOpen());
    // The field stands where the value goes once the mark has moved to it.
    const double openedLeft = box->mValueRects[1].left;
    EXPECT_GT(openedLeft, drawnLeft);
    DrawBox();
    EXPECT_NEAR(box->mValueRects[1].left, openedLeft, 1e-9);
    EXPECT_EQ(box->mCoefficientEdit.OSGetText(), L"50");
    // The page's end of the edit keeps the text.
    Type(L"40");
    box->Message(kMsgLocalEditDone, nullptr);
    EXPECT_EQ(model->coefficients[1], 40.0);
}

TEST_F(FitWindow, TheRightButtonMenuFollowsTheModelType)
{
    LXMenuManager menus;
    LXMenuManager* manager = GetMenuManager();
    ASSERT_NE(manager, nullptr);
    GtkMenu* linear = box->OSGetRMBMenu();
    ASSERT_NE(linear, nullptr);
    EXPECT_EQ(manager->GetLastRMBMenuName(), GetStringByKey(L"IDSX_RMB_HELPER_LINEARFIT"));
    // The model changes without the box being told, so the menu has to be chosen by the model's
    // type at each request.
    model->SetModelByType(kModelTypeQuadratic, 1.0, L"x");
    GtkMenu* curve = box->OSGetRMBMenu();
    ASSERT_NE(curve, nullptr);
    EXPECT_EQ(manager->GetLastRMBMenuName(), GetStringByKey(L"IDSX_RMB_HELPER_CURVEFIT"));
    EXPECT_NE(linear, curve);
    EXPECT_EQ(box->GetRMBMenuName(), GetStringByKey(L"IDR_RMB_HELPER"));
}

TEST_F(FitWindow, TheGraphDrawsTheModelOncePerPixelAndFollowsAStep)
{
    GraphImage before(432, 288);
    graph->XDrawFunctions(&before.context);
    // y = 50 is row 144 from pixel 72 to 360: every column of the data area
    // is inked, in the box's colour.
    const int row = PixelY(50.0);
    // Bluish wants blue above 0xE0 and red below 0xA0: a half covered pixel of 0x8080FF passes,
    // white with its red of 0xFF does not. The smoothed line may fall on this row or the one
    // above, so either will do.
    for (int px = 74; px < 359; ++px)
        ASSERT_TRUE(Bluish(before.RGB(px, row)) || Bluish(before.RGB(px, row - 1))) << px;
    EXPECT_EQ(before.Ink(0, 0, 432, row - 2), 0);

    box->InitializeParameterIncrements();   // the intercept's step is 5
    ASSERT_EQ(box->mIncrements[1], 5.0);
    EXPECT_EQ(Key(kPageKeyUp), 1);
    EXPECT_EQ(model->coefficients[1], 55.0);
    GraphImage after(432, 288);
    graph->XDrawFunctions(&after.context);
    const int raised = PixelY(55.0);
    for (int px : {80, 200, 350})
    {
        EXPECT_TRUE(Bluish(after.RGB(px, raised)) || Bluish(after.RGB(px, raised - 1))) << px;
        EXPECT_FALSE(after.IsInk(px, row + 1)) << px;
    }
    // Rows count downwards, so the raised curve lies above the old one. No ink from two rows below
    // it to the bottom edge means that the old curve is gone.
    EXPECT_EQ(after.Ink(0, raised + 2, 432, 288), 0);
}
}  // namespace
