// The analysis boxes without records of their own yet (curve fits and
// interpolation calculators) and the page options' graph-paper choices.
#include "tests/options/OptionsTestSupport.h"

#include <limits>

#include "core/dialogs/GPageOptionsDlg.h"
#include "core/analysis/GUIHelperDataCurveFit.h"
#include "core/analysis/GUIHelperDataInterpCalc.h"

namespace
{
class HelperOptionsTest : public OptionsTest
{
};

TEST_F(HelperOptionsTest, CurveFitOptionsOpenOnlyForTheBoxesOfTheFitKindAsked)
{
    // The two boxes differ in fit kind alone: 1 belongs to the automatic dialog and 0 to the
    // manual one. Both are selected, so the two flags passed to EditSelectedObjectsOfType have to
    // do the filtering.
    auto* automatic = AddObject<GUIHelperDataCurveFit>(kStdTypePageHelperDataCurveFit);
    auto* manual = AddObject<GUIHelperDataCurveFit>(kStdTypePageHelperDataCurveFit);
    automatic->mFitType = 1;
    manual->mFitType = 0;
    automatic->SetSelected(true);
    manual->SetSelected(true);
    Brain()->ClearUndoHistory();
    // Answers are taken in order: -5 confirms the automatic dialog and -6 cancels the manual one.
    // The last -5 stays unused because the linear request opens nothing, hence two dialogs and one
    // undo step below.
    ScriptedDialogs dialogs({-5, -6, -5});
    EXPECT_EQ(EditSelectedObjectsOfType(Page(), kStdTypePageHelperDataCurveFit, false, true), 1);
    EXPECT_EQ(EditSelectedObjectsOfType(Page(), kStdTypePageHelperDataCurveFit, false, false), 0) << "cancelled";
    EXPECT_EQ(EditSelectedObjectsOfType(Page(), kStdTypePageHelperDataCurveFit, true, true), 0)
        << "no box fits a linear model: nothing opens";
    ASSERT_EQ(dialogs.Shown().size(), 2u);
    EXPECT_EQ(dialogs.Shown()[0].kind, L"GHelperCurveFitOptionsDlg");
    EXPECT_EQ(dialogs.Shown()[1].kind, L"GManualCurveFitOptionsDlg");
    EXPECT_EQ(Brain()->GetUndoCount(), 1u);
    EXPECT_TRUE(LastUndoIs(L"IDSX_ONHELPERCURVEFITOPTIONS"));
}

TEST_F(HelperOptionsTest, ConfirmedInterpolationOptionsRecordTheirUndoStep)
{
    auto* box = AddObject<GUIHelperDataInterpCalc>(kStdTypePageHelperDataInterpCalc);
    Brain()->ClearUndoHistory();
    {
        // The inner scope ends the cancelling script before the confirming one starts; the undo
        // count checked in between shows that a cancel adds no step.
        ScriptedDialogs dialogs({-6});
        EXPECT_FALSE(EditHelperDataInterpCalcOptions(Page(), {box}));
    }
    EXPECT_EQ(Brain()->GetUndoCount(), 0u);
    ScriptedDialogs dialogs({-5});
    EXPECT_TRUE(EditHelperDataInterpCalcOptions(Page(), {box}));
    EXPECT_EQ(Brain()->GetUndoCount(), 1u);
    EXPECT_TRUE(LastUndoIs(L"IDSX_ONHELPERINTERPCALCOPTIONS"));
}

TEST(PageOptionsDlgTest, TheGraphPaperChoicesAreAnEighthAQuarterAndHalfAnInch)
{
    const double nan = std::numeric_limits<double>::quiet_NaN();
    // Codes outside 0 to 2 give -1.0. The three spacings are powers of two, exact in a double, so
    // plain equality is enough.
    const std::pair<int, double> spacings[] = {{0, 0.125}, {1, 0.25}, {2, 0.5}, {3, -1.0}, {-1, -1.0}};
    for (const auto& s : spacings)
        EXPECT_EQ(GPageOptionsDlg::GetGraphPaperSpacing(s.first), s.second) << s.first;
    // The reverse lookup does not round to the nearest choice: 0.3 gives -1, not 1. NaN and the
    // -1.0 that stands for an unknown code give -1 as well.
    const std::pair<double, int> indices[] = {{0.125, 0}, {0.25, 1}, {0.5, 2}, {0.3, -1}, {nan, -1}, {-1.0, -1}};
    for (const auto& i : indices)
        EXPECT_EQ(GPageOptionsDlg::GetGraphPaperIndex(i.first), i.second) << i.first;
}
}   // namespace

namespace
{
TEST_F(HelperOptionsTest, TheOptionsCommandOfACurveFitOpensTheDialogOfItsFitKind)
{
    auto* manual = AddObject<GUIHelperDataCurveFit>(kStdTypePageHelperDataCurveFit);
    manual->mFitType = 0;
    manual->SetSelected(true);
    // One answer is enough for two messages, since 386 must open nothing and so leaves it for 387.
    ScriptedDialogs dialogs({-6});
    Page()->Message(386, nullptr);
    EXPECT_TRUE(dialogs.Shown().empty()) << "386 is the linear-fit form: no linear box is selected";
    Page()->Message(387, nullptr);
    ASSERT_EQ(dialogs.Shown().size(), 1u);
    EXPECT_EQ(dialogs.Shown()[0].kind, L"GManualCurveFitOptionsDlg");
}
}   // namespace
