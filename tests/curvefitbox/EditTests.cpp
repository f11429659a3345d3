// Manual fits edited by keys and clicks: increments, steps with their undo
// steps, the selection, the keys that open the edit field and the set-up
// operations of the dialog.
#include "tests/curvefitbox/CurveFitBoxTestSupport.h"

#include <cmath>

#include "core/app/GApplicationBrain.h"

namespace
{
// Drives a manual quadratic fit box through keys, mouse presses, messages and direct calls, then
// reads back the coefficients, increments, text lines and undo count. Manual() prepares the box
// most tests start from: first coefficient selected, increments computed, undo history empty,
// document unmodified. The coefficients live in the function model that the box refers to by ID,
// so the tests read them through that model, while the increments and the selection are fields of
// the box. Key steps depend on both: the selection picks the coefficient and its increment sets
// the size of the step.
class FitEdit : public CurveFitBoxTest
{
protected:
    // The second argument of NewFit, 0, makes the fit manual. Increments are computed from the
    // coefficients given here, so a test that changes a coefficient directly must initialize them
    // again if it relies on them.
    GUIHelperDataCurveFit* Manual(const std::vector<double>& coefficients)
    {
        GUIHelperDataCurveFit* box = NewFit(kModelTypeQuadratic, 0, coefficients);
        box->InitializeParameterIncrements();
        box->mSelectedCoefficient = 0;
        Brain()->ClearUndoHistory();
        // Cleared last, because the grouping of key presses into one undo step also depends on
        // whether the document is modified.
        Document()->SetModified(false);
        return box;
    }
    // Hands out a reference into the model, so a write through it changes the coefficient without
    // a calculation, an undo step or new text. The box must have a model, as the pointer is not
    // checked.
    std::vector<double>& Coefficients(GUIHelperDataCurveFit* box) { return box->GetFunctionModel()->coefficients; }
};

TEST_F(FitEdit, IncrementsAreATenthOfEachCoefficientOrATenthForZero)
{
    GUIHelperDataCurveFit* box = Manual({0.0, -250.0, 1.0});
    // A calculation replaces a coefficient that is not a number: set it after.
    Coefficients(box)[2] = std::nan("");
    // Manual() computed the third increment from 1.0, so it has to be computed again from the NaN.
    box->InitializeParameterIncrements();
    ASSERT_EQ(box->mIncrements.size(), 3u);
    EXPECT_EQ(box->mIncrements[0], 0.1);
    // The increment is a size without sign: -250 gives 25, so that Up raises a negative
    // coefficient too.
    EXPECT_EQ(box->mIncrements[1], 25.0);
    EXPECT_TRUE(std::isnan(box->mIncrements[2]));

    // A manual box gets them at its first calculation.
    GUIHelperDataCurveFit* fresh = NewFit(kModelTypeLinear, 0, {3.0, 0.0});
    // The comparison is exact. In doubles 3.0 / 10 equals 0.3, but 3.0 * 0.1 gives
    // 0.30000000000000004 and would fail here.
    EXPECT_EQ(fresh->mIncrements, (std::vector<double>{0.3, 0.1}));
}

TEST_F(FitEdit, LeftAndRightHalveAndDoubleTheIncrementOnly)
{
    GUIHelperDataCurveFit* box = Manual({0.3, 1.0, 2.0});
    const std::vector<cppstring> before = box->lines;
    EXPECT_EQ(Key(box, kPageKeyLeft), 1);
    EXPECT_EQ(Key(box, kPageKeyLeft), 1);
    // The increment starts at a tenth of 0.3, which is 0.03; two halvings give 0.015 and then
    // 0.0075. Right doubles it back to 0.015.
    EXPECT_NEAR(box->mIncrements[0], 0.0075, 1e-15);
    EXPECT_EQ(Key(box, kPageKeyRight), 1);
    EXPECT_NEAR(box->mIncrements[0], 0.015, 1e-15);
    EXPECT_EQ(Coefficients(box)[0], 0.3);
    EXPECT_EQ(box->lines, before);
    // Changing an increment leaves no undo step, since neither the model nor the text changes.
    EXPECT_EQ(Brain()->GetUndoCount(), 0u);
}

TEST_F(FitEdit, StepsMoveTheCoefficientAndSnapAResidueToZero)
{
    GUIHelperDataCurveFit* box = Manual({0.3, 1.0, 2.0});
    // Replaces the initial 0.03, so that three steps down from 0.3 should land on zero.
    box->mIncrements[0] = 0.1;
    for (int i = 0; i < 3; ++i)
        EXPECT_EQ(Key(box, kPageKeyDown), 1);
    // Plain subtraction of 0.1 three times from 0.3 leaves about -2.8e-17, so the step has to
    // replace such a remainder with zero.
    EXPECT_EQ(Coefficients(box)[0], 0.0) << "exactly zero, not the floating-point residue";
    Key(box, kPageKeyPageUp);
    // Page Up moves ten increments: 0 + 10 * 0.1 = 1.0. Page Down takes the same amount off again,
    // and Up then adds a single 0.1.
    EXPECT_NEAR(Coefficients(box)[0], 1.0, 1e-12);
    Key(box, kPageKeyPageDown);
    Key(box, kPageKeyUp);
    EXPECT_NEAR(Coefficients(box)[0], 0.1, 1e-12);
    // The text follows the model.
    EXPECT_NE(box->lines[2].find(L"0.1000"), cppstring::npos) << Narrow(box->lines[2]);
}

TEST_F(FitEdit, RepeatedPressesOfOneKeyMakeOneUndoStep)
{
    GUIHelperDataCurveFit* box = Manual({1.0, 1.0, 1.0});
    Key(box, kPageKeyUp);
    Key(box, kPageKeyUp);
    Key(box, kPageKeyUp);
    EXPECT_EQ(Brain()->GetUndoCount(), 1u);
    EXPECT_NE(Brain()->GetUndoMenuText().find(K(L"IDSX_COEFFICIENT_CHANGED")), cppstring::npos);

    Brain()->ClearUndoHistory();
    // The last key before was Up, so this Down starts a new step; the two presses after it each
    // differ from the one before.
    Key(box, kPageKeyDown);
    Key(box, kPageKeyUp);
    Key(box, kPageKeyDown);
    EXPECT_EQ(Brain()->GetUndoCount(), 3u) << "each change of key starts a step";

    // Once the document is clean again the same key records anew.
    Brain()->ClearUndoHistory();
    // The last key was already Down, so it is the clean document, with its emptied history, that
    // makes the next press record a step instead of joining the earlier group.
    Document()->SetModified(false);
    Key(box, kPageKeyDown);
    EXPECT_EQ(Brain()->GetUndoCount(), 1u);

    // Another undo step in between ends the group.
    Brain()->RecordComboUndo(L"other", false, false);
    Key(box, kPageKeyDown);
    // One step from the earlier Down, one from the combined step and one from this Down, although
    // the key is the same as before.
    EXPECT_EQ(Brain()->GetUndoCount(), 3u);
}

TEST_F(FitEdit, TabAndShiftTabMoveTheSelectionRound)
{
    GUIHelperDataCurveFit* box = Manual({1.0, 2.0, 3.0});
    box->mSelectedCoefficient = 2;
    EXPECT_EQ(Key(box, kPageKeyTab), 1);
    // With three coefficients the selection wraps from index 2 to 0, and Shift-Tab goes from 0
    // back to 2.
    EXPECT_EQ(box->mSelectedCoefficient, 0);
    EXPECT_EQ(Key(box, kPageKeyBackTab), 1);
    EXPECT_EQ(box->mSelectedCoefficient, 2);
    EXPECT_EQ(Key(box, kPageKeyBackTab), 1);
    EXPECT_EQ(box->mSelectedCoefficient, 1);
}

TEST_F(FitEdit, WithoutASelectedCoefficientNoKeyIsHandled)
{
    GUIHelperDataCurveFit* box = Manual({1.0, 2.0, 3.0});
    // The valid indices are 0 to 2, so -1 and 3 are the nearest values outside on either side.
    // Even Tab returns 0 then and does not pick a first coefficient.
    for (int selected : {-1, 3})
    {
        box->mSelectedCoefficient = selected;
        for (int32_t code : std::vector<int32_t>{kPageKeyUp, kPageKeyTab, kPageKeyReturn, int32_t('5')})
            EXPECT_EQ(Key(box, code), 0) << selected << " " << code;
    }
    EXPECT_EQ(Coefficients(box), (std::vector<double>{1.0, 2.0, 3.0}));
    EXPECT_FALSE(box->IsLocalEditActive());
    // Without a model there is nothing to adjust.
    box->mSelectedCoefficient = 0;
    // An ID of 0 stands for no model. The selection is made valid first, so that the missing model
    // alone explains the refusal.
    box->mFunctionModelID = 0;
    EXPECT_EQ(Key(box, kPageKeyUp), 0);
}

TEST_F(FitEdit, ControlKeysAreLeftToThePageAndNothingOpensBeforeADrawing)
{
    GUIHelperDataCurveFit* box = Manual({1.0, 2.0, 3.0});
    // A result of 0 tells the caller that the key was not used. Code 127 is in the list because it
    // must not count as a typed character.
    for (int32_t code : std::vector<int32_t>{kPageKeyOther, kPageKeyDelete, kPageKeyEscape, kPageKeyHome, kPageKeyEnd,
                                            kPageKeySpace, 127})
    {
        EXPECT_EQ(Key(box, code), 0) << code;
        EXPECT_FALSE(box->IsLocalEditActive()) << code;
    }
    // A typed character is taken, but the field has no drawn value to stand on.
    EXPECT_EQ(Key(box, int32_t('7')), 1);
    EXPECT_FALSE(box->IsLocalEditActive());
    EXPECT_FALSE(box->mCoefficientEdit.IsOpen());
}

TEST_F(FitEdit, APressOnALineSelectsItAndNeverDragsTheBox)
{
    GUIHelperDataCurveFit* box = Manual({1.0, 2.0, 3.0});
    box->mSelectedCoefficient = -1;
    // The rectangles are filled by hand in place of a drawing, in the order left, top, right,
    // bottom. Each value rectangle lies inside its line's rectangle, so a point at x = 2 is in
    // both and the value has to win.
    box->mLabelRects = {GRealRect(0, 1, 3, 2), GRealRect(0, 2, 3, 3), GRealRect(0, 3, 3, 4)};
    box->mValueRects = {GRealRect(1, 1, 3, 2), GRealRect(1, 2, 3, 3), GRealRect(1, 3, 3, 4)};
    GXMouseEvent press;
    press.point = GRealPoint(0.5, 2.5);   // line 1, left of its value
    box->XMouseDown(press);
    EXPECT_EQ(box->mHitKind, 1);
    EXPECT_EQ(box->mHitIndex, 1);
    // The press belongs to the box itself here, unlike kPressMove at the end of this test, which
    // lets the page move the box.
    EXPECT_EQ(box->XMouseMoveWhileDown(press, press.point, press.point, true), kPressObjectDrag);
    box->XMouseUp(press, press.point, press.point);
    EXPECT_EQ(box->mSelectedCoefficient, 1);
    EXPECT_FALSE(box->IsLocalEditActive());

    // Pressed on value 2, released on value 0: selects 2, opens nothing.
    press.point = GRealPoint(2.0, 3.5);
    box->XMouseDown(press);
    EXPECT_EQ(box->mHitKind, 2);
    GXMouseEvent release;
    release.point = GRealPoint(2.0, 1.5);
    box->XMouseUp(release, release.point, release.point);
    EXPECT_EQ(box->mSelectedCoefficient, 2);
    EXPECT_FALSE(box->IsLocalEditActive());

    // Outside every line the page drags the box.
    press.point = GRealPoint(2.0, 0.5);
    box->XMouseDown(press);
    EXPECT_EQ(box->mHitKind, 0);
    EXPECT_EQ(box->XMouseMoveWhileDown(press, press.point, press.point, true), kPressMove);
}

TEST_F(FitEdit, TheCursorTellsLinesFromValues)
{
    GUIHelperDataCurveFit* box = Manual({1.0, 2.0, 3.0});
    box->mLabelRects = {GRealRect(0, 1, 3, 2)};
    box->mValueRects = {GRealRect(1, 1, 3, 2)};
    GXMouseEvent event;
    event.point = GRealPoint(0.5, 1.5);
    EXPECT_EQ(box->XGetCursor(event), kCursorCurveFitLine);
    event.point = GRealPoint(2.0, 1.5);
    EXPECT_EQ(box->XGetCursor(event), kCursorCurveFitValue);
    event.point = GRealPoint(2.0, 5.0);
    EXPECT_EQ(box->XGetCursor(event), kCursorCurveFitBox);
    // Once the fit is automatic its values cannot be edited, so the point that gave the value
    // cursor above now gives the plain box cursor.
    box->SetFitType(1);
    event.point = GRealPoint(2.0, 1.5);
    EXPECT_EQ(box->XGetCursor(event), kCursorCurveFitBox);
}

TEST_F(FitEdit, ThePrecisionLivesInTheModel)
{
    GUIHelperDataCurveFit* box = Manual({1.0, 2.0, 3.0});
    GFunctionModel* model = box->GetFunctionModel();
    box->SetPrecision(6);
    EXPECT_EQ(model->GetPrecision(), 6);
    EXPECT_EQ(box->precision, 4) << "the data box's own member is not used";
    model->SetAutomaticDecimal(true);
    // Turning the decimal setting on leaves the model's automatic flag alone; turning it off,
    // below, clears that flag as well.
    box->SetPrecisionDecimal(true);
    EXPECT_TRUE(model->GetAutomaticDecimal());
    box->SetPrecisionDecimal(false);
    EXPECT_FALSE(model->GetAutomaticDecimal());
    EXPECT_FALSE(box->IsPrecisionDecimal());
}

TEST_F(FitEdit, TheDialogSetUpChangesTheEquationAndPlotsTheModelOnce)
{
    GUIHelperDataCurveFit* box = Manual({1.0, 2.0, 3.0});
    box->SetFunctionType(kModelTypeCubic, 1.0);
    EXPECT_EQ(box->GetFunctionModel()->GetModelType(), kModelTypeCubic);
    EXPECT_TRUE(box->SetCustomEquation(L"A*x^2", L"x"));
    EXPECT_EQ(box->GetFunctionModel()->GetModelType(), kModelTypeUserDefined);

    const size_t traces = graph->GetTraceIDPairs().size();
    box->AddFitTraceToGraph(graph);
    // The second call must find the trace already there: the count grows by one, not two.
    box->AddFitTraceToGraph(graph);
    EXPECT_EQ(graph->GetTraceIDPairs().size(), traces + 1);
    EXPECT_TRUE(graph->IsYPlotted(box->mFunctionModelID));
    // Deleting the box takes the trace off the graph; the model stays.
    const uint32_t modelID = box->mFunctionModelID;
    box->Message(kMsgAboutToDelete, nullptr);
    EXPECT_FALSE(graph->IsYPlotted(modelID));
    EXPECT_NE(GUIHelperDataCurveFit::GetFunctionModelPtrFromID(modelID), nullptr);
}
}  // namespace

namespace
{
TEST_F(FitEdit, ThePageHandsItsKeysToTheSelectedBox)
{
    GUIHelperDataCurveFit* box = Manual({1.0, 2.0, 3.0});
    // Clears the selection first, leaving this box as the single one that can take the key.
    Page()->SelectAll(false);
    box->SetSelected(true);
    int32_t up = kPageKeyUp;
    EXPECT_EQ(Page()->Message(kMsgPageKey, &up), 1);
    // The increment is a tenth of 1.0, so Up gives 1.1 and the Down sent directly to the box
    // returns it to 1.0.
    EXPECT_NEAR(Coefficients(box)[0], 1.1, 1e-12);
    EXPECT_TRUE(box->WantsKeyDown());
    EXPECT_TRUE(box->XKeyDown(kPageKeyDown));
    EXPECT_NEAR(Coefficients(box)[0], 1.0, 1e-12);
    EXPECT_FALSE(box->XKeyDown(kPageKeyHome));
}

TEST_F(FitEdit, ARemappedModelIsFollowed)
{
    GUIHelperDataCurveFit* box = Manual({1.0, 2.0, 3.0});
    const uint32_t old = box->mFunctionModelID;
    // This pair maps some other ID, so the box must keep its own. A pair holds the old ID first
    // and the new one second.
    GObjectIDPair other{old + 500, old + 600};
    box->Message(kMsgRemapID, &other);
    EXPECT_EQ(box->mFunctionModelID, old);
    GObjectIDPair pair{old, old + 700};
    box->Message(kMsgRemapID, &pair);
    EXPECT_EQ(box->mFunctionModelID, old + 700);
    // A box without a model holds 0, which equals the old ID of this pair. It must stay 0 and not
    // be linked to object 5.
    GObjectIDPair zero{0, 5};
    box->mFunctionModelID = 0;
    box->Message(kMsgRemapID, &zero);
    EXPECT_EQ(box->mFunctionModelID, 0u);
}
}  // namespace
