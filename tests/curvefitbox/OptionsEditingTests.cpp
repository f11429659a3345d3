// The options of several curve-fit boxes edited as one record: values that
// differ start undecided, and only what the dialog decides reaches the boxes.
#include "tests/curvefitbox/CurveFitBoxTestSupport.h"

#include "core/pages/GOptionDialogs.h"
#include "core/pages/GOptionEditing.h"

namespace
{
// Checks how the options of several fit boxes are merged into one record, shown in a dialog and
// written back. The fixture installs an editor that stands in for the person: it stores a copy of
// the record the dialog receives, then lets the test's edit function change it. ScriptedDialogs
// supplies the button that closes the dialog, and the tests compare the stored record with what
// the boxes hold afterwards.
typedef SGUIHelperDataCurveFitDlgOptions Record;

class CurveFitOptionsTest : public CurveFitBoxTest
{
protected:
    CurveFitOptionsTest()
    {
        SetOptionsDialogEditor<Record>([this](Record* record) {
            // Copied before the edit runs, so seen holds the merged values as the dialog received
            // them, not the changed ones.
            seen.push_back(*record);
            // A test may leave edit empty, and calling an empty std::function throws.
            if (edit)
                edit(record);
        });
    }
    // The editor captures this fixture, so it must be removed before the fixture goes away.
    ~CurveFitOptionsTest() override { SetOptionsDialogEditor<Record>(nullptr); }

    bool LastUndoIs(const wchar_t* key) const
    {
        return Brain()->GetUndoMenuText().find(GetStringByKey(key)) != cppstring::npos;
    }

    std::vector<Record> seen;
    // Set by a test before the dialog opens; it runs even if the dialog is then cancelled.
    std::function<void(Record*)> edit;
};

TEST_F(CurveFitOptionsTest, ManualBoxesMergeTheirCoefficientsAndKeepWhatStaysUndecided)
{
    GUIHelperDataCurveFit* a = NewFit(kModelTypeQuadratic, 0, {1.0, 2.0, 3.0});
    GUIHelperDataCurveFit* b = NewFit(kModelTypeQuadratic, 0, {1.0, 5.0, 3.0});
    b->SetPrecision(3);
    Brain()->ClearUndoHistory();
    edit = [](Record* record) {
        record->coefficients[0] = 7.0;   // the person types a new first value
        // The flag has to go with the value, since it marks the coefficient as decided for both
        // boxes.
        record->coefficientGiven[0] = true;
    };
    {
        // The answer -6 cancels. The record has been edited by then, yet the boxes keep their
        // values.
        ScriptedDialogs dialogs({-6});
        EXPECT_FALSE(EditHelperDataCurveFitOptions(Page(), {a, b}, false, false));
        ASSERT_EQ(dialogs.Shown().size(), 1u);
        EXPECT_EQ(dialogs.Shown()[0].kind, L"GManualCurveFitOptionsDlg");
    }
    EXPECT_EQ(Brain()->GetUndoCount(), 0u) << "a cancel records nothing";
    EXPECT_EQ(a->GetFunctionModel()->coefficients[0], 1.0);

    ScriptedDialogs dialogs({-5});
    EXPECT_TRUE(EditHelperDataCurveFitOptions(Page(), {a, b}, false, false));
    // The cancelled call and this one each stored a record.
    ASSERT_EQ(seen.size(), 2u);
    const Record& merged = seen.back();
    // The cancel left both first values at 1.0, so they agree, as do the third ones; 2.0 and 5.0
    // differ and stay undecided.
    EXPECT_EQ(merged.coefficientGiven, std::vector<bool>({true, false, true}));
    EXPECT_FALSE(merged.applyPrecision) << "4 and 3 differ";
    EXPECT_TRUE(merged.applyShowUncertainty);
    // The typed 7.0 reaches both boxes, while the undecided second value stays 2.0 in one and 5.0
    // in the other.
    EXPECT_EQ(a->GetFunctionModel()->coefficients, std::vector<double>({7.0, 2.0, 3.0}));
    EXPECT_EQ(b->GetFunctionModel()->coefficients, std::vector<double>({7.0, 5.0, 3.0}));
    EXPECT_EQ(a->GetPrecision(), 4);
    EXPECT_EQ(b->GetPrecision(), 3);
    // Two boxes changed, but one undo step takes both back.
    EXPECT_EQ(Brain()->GetUndoCount(), 1u);
}

TEST_F(CurveFitOptionsTest, ALongerCoefficientListExtendsTheRecord)
{
    GUIHelperDataCurveFit* a = NewFit(kModelTypeLinear, 0, {2.0, 1.0});
    GUIHelperDataCurveFit* b = NewFit(kModelTypeQuadratic, 0, {1.0, 1.0, 4.0});
    // One cancel for each of the two calls below, as this test looks at the records and not at the
    // boxes.
    ScriptedDialogs dialogs({-6, -6});
    // The first box is linear: the linear-fit form takes it alone.
    EXPECT_FALSE(EditHelperDataCurveFitOptions(Page(), {a, b}, true, false));
    ASSERT_EQ(seen.size(), 1u);
    EXPECT_EQ(seen[0].coefficients.size(), 2u) << "the quadratic box is not a linear fit";

    GUIHelperDataCurveFit* c = NewFit(kModelTypeCubic, 0, {1.0, 1.0, 9.0, 2.0});
    EXPECT_FALSE(EditHelperDataCurveFitOptions(Page(), {b, c}, false, false));
    ASSERT_EQ(seen.size(), 2u);
    const Record& merged = seen.back();
    // The third values, 4.0 and 9.0, differ: the first box's 4.0 stays in the record but is marked
    // as not given. The fourth exists in the cubic box alone, so its 2.0 is added as given.
    EXPECT_EQ(merged.coefficients, std::vector<double>({1.0, 1.0, 4.0, 2.0}));
    EXPECT_EQ(merged.coefficientGiven, std::vector<bool>({true, true, false, true}));
    // The lists beside the coefficients must grow with them, because they share the same index.
    EXPECT_EQ(merged.increments.size(), 4u);
    EXPECT_EQ(merged.labelGiven.size(), 4u);
}

TEST_F(CurveFitOptionsTest, AutomaticBoxesOpenTheAutomaticDialog)
{
    GUIHelperDataCurveFit* a = NewFit(kModelTypeLinear, 1);
    GUIHelperDataCurveFit* b = NewFit(kModelTypeLinear, 1);
    // The boxes start with different settings, so a change in the second one shows that the first
    // box's value was written to it.
    a->mShowRMSE = true;
    b->mShowRMSE = false;
    Brain()->ClearUndoHistory();
    edit = [](Record* record) {
        record->showUncertainty = false;
        // Without this flag the changed value would count as undecided and would not be written to
        // the boxes.
        record->applyShowUncertainty = true;
    };
    ScriptedDialogs dialogs({-5});
    EXPECT_TRUE(EditHelperDataCurveFitOptions(Page(), {a, b}, true, true));
    ASSERT_EQ(dialogs.Shown().size(), 1u);
    EXPECT_EQ(dialogs.Shown()[0].kind, L"GHelperCurveFitOptionsDlg");
    EXPECT_FALSE(a->mShowUncertainty);
    EXPECT_FALSE(b->mShowUncertainty);
    EXPECT_TRUE(b->mShowRMSE) << "show RMSE is applied from the first box";
    EXPECT_TRUE(LastUndoIs(L"IDSX_ONHELPERLINEARFITOPTIONS"));
}
}   // namespace
