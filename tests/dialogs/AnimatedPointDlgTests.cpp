// The "Animate the Point" logic on a headless host laid out as its view,
// over a data world whose columns drive the point.
#include <gtest/gtest.h>

#include <cmath>
#include <memory>

#include "core/app/GApplicationBrain.h"
#include "core/data/GColumn.h"
#include "core/data/GDataSet.h"
#include "core/data/GDataWorld.h"
#include "core/dialogs/GAnimatedPointDlg.h"
#include "core/dialogs/GDialogs.h"
#include "core/foundation/GStringTable.h"
#include "core/pageobjects/GUIAnimatedMeter.h"
#include "tests/support/DialogTestSupport.h"
#include "tests/support/KelmoraTestSupport.h"

namespace
{
using Kind = HeadlessDialog::Kind;
using AmPoint = GAnimatedPointDlg;

class AnimatedPointHost : public testing::Test
{
protected:
    // A new view with its controls, as the factory makes for each opening.
    void Build()
    {
        fHost.reset(new HeadlessDialog());
        fHost->Add(AmPoint::kXComponentID, Kind::kCombo);
        fHost->OnChange(AmPoint::kXComponentID, [this] { fLogic->OnXComponentChanged(); });
        fHost->Add(AmPoint::kYComponentID, Kind::kCombo);
        fHost->OnChange(AmPoint::kYComponentID, [this] { fLogic->OnYComponentChanged(); });
        fHost->Add(AmPoint::kFixedXLabelID, Kind::kLabel);
        fHost->Add(AmPoint::kFixedYLabelID, Kind::kLabel);
        fHost->Add(AmPoint::kFixedXID, Kind::kEntry);
        fHost->OnChange(AmPoint::kFixedXID, [this] { fLogic->OnFixedXChanged(); });
        fHost->Add(AmPoint::kFixedYID, Kind::kEntry);
        fHost->OnChange(AmPoint::kFixedYID, [this] { fLogic->OnFixedYChanged(); });
        fHost->Add(AmPoint::kDrawInVideoAnalysisID, Kind::kTriState);
        fHost->OnChange(AmPoint::kDrawInVideoAnalysisID, [this] { fLogic->OnDrawInVideoAnalysisClicked(); });
        for (int id : {int(kDialogOKControl), int(kDialogCancelControl)})
            fHost->Add(id, Kind::kButton);
    }

    GDataWorld* World() { return fBrain.Get()->GetDataWorld(); }
    // The record as the display's dialog hands it over, after the columns exist.
    void Open()
    {
        if (!fOptions)
            fOptions.reset(new SGUIAnimatedMeterDlgOptions());
        Build();
        fLogic.reset(new AmPoint());
        fLogic->Initialize(fHost->GetPlatformWindow(), fOptions.get());
    }
    HeadlessDialog::Control& C(int id) { return fHost->Get(id); }
    cppstring Active(int id) { return C(id).ActiveItem(); }
    int Row(int id, const cppstring& text) { return C(id).RowOf(text); }

    ScopedTopLevelFolder fTop{TestTopLevelFolder()};
    ScopedAppBrain fBrain;
    std::unique_ptr<HeadlessDialog> fHost;
    std::unique_ptr<AmPoint> fLogic;
    std::unique_ptr<SGUIAnimatedMeterDlgOptions> fOptions;
};

TEST_F(AnimatedPointHost, BothComponentsFixedAtZeroShowTheFixedEntryAndZero)
{
    Open();
    EXPECT_EQ(S(L"IDSX_FIXED_COMPONENT"), Active(AmPoint::kXComponentID));
    EXPECT_EQ(S(L"IDSX_FIXED_COMPONENT"), Active(AmPoint::kYComponentID));
    EXPECT_EQ(L"0", C(AmPoint::kFixedXID).text);
    EXPECT_EQ(L"0", C(AmPoint::kFixedYID).text);
    EXPECT_TRUE(C(AmPoint::kFixedXID).enabled);
    EXPECT_TRUE(C(AmPoint::kFixedYID).enabled);
    EXPECT_FALSE(C(AmPoint::kDrawInVideoAnalysisID).enabled) << "no columns of a video analysis";
}

TEST_F(AnimatedPointHost, AChosenColumnDisablesTheFixedValueAndReachesTheRecordOnlyOnOK)
{
    GDataSet* run = World()->NewDataSet(L"Run 1");
    AddNamedColumn(run, L"Time", {0, 1});
    GColumn* position = AddNamedColumn(run, L"Position", {2, 3});
    Open();
    const SGUIAnimatedMeterDlgOptions before = *fOptions;
    fHost->UserSelectRow(AmPoint::kXComponentID, Row(AmPoint::kXComponentID, L"Position"));
    EXPECT_FALSE(C(AmPoint::kFixedXID).enabled);
    EXPECT_FALSE(C(AmPoint::kFixedXLabelID).enabled);
    EXPECT_EQ(position->GetID(), fLogic->GetEditedPoint().xColumnID);
    // Cancel: the record is as it was.
    EXPECT_EQ(before.point.xColumnID, fOptions->point.xColumnID);
    EXPECT_TRUE(fOptions->point.fixedX);

    EXPECT_TRUE(fLogic->OnOK());
    EXPECT_EQ(position->GetID(), fOptions->point.xColumnID);
    EXPECT_FALSE(fOptions->point.fixedX);
    EXPECT_TRUE(fOptions->point.fixedY);

    // Back to fixed: the previous fixed value stays until the entry is edited.
    fOptions->point.x = 0.1 + 0.2;
    fOptions->point.fixedX = true;
    Open();
    fHost->UserSelectRow(AmPoint::kXComponentID, Row(AmPoint::kXComponentID, L"Time"));
    fHost->UserSelectRow(AmPoint::kXComponentID, Row(AmPoint::kXComponentID, S(L"IDSX_FIXED_COMPONENT")));
    EXPECT_TRUE(C(AmPoint::kFixedXID).enabled);
    EXPECT_TRUE(fLogic->OnOK());
    EXPECT_TRUE(fOptions->point.fixedX);
    EXPECT_EQ(0.1 + 0.2, fOptions->point.x) << "untouched, exactly as stored";
    Open();
    fHost->UserType(AmPoint::kFixedYID, L"0.25");
    fHost->UserType(AmPoint::kFixedXID, L"");
    EXPECT_TRUE(fLogic->OnOK());
    EXPECT_EQ(0.25, fOptions->point.y);
    EXPECT_TRUE(std::isnan(fOptions->point.x)) << "an empty fixed value is not a number";
}

TEST_F(AnimatedPointHost, AComponentWhoseColumnIsGoneShowsTheFixedEntryWithItsValueDisabled)
{
    fOptions.reset(new SGUIAnimatedMeterDlgOptions());
    fOptions->point.fixedX = false;
    fOptions->point.xColumnID = 987654;
    fOptions->point.x = 2.0;
    Open();
    EXPECT_EQ(S(L"IDSX_FIXED_COMPONENT"), Active(AmPoint::kXComponentID));
    EXPECT_FALSE(C(AmPoint::kFixedXID).enabled);
    EXPECT_TRUE(fLogic->OnOK());
    EXPECT_FALSE(fOptions->point.fixedX) << "not made fixed by a plain OK";
    EXPECT_EQ(987654u, fOptions->point.xColumnID);
}

TEST_F(AnimatedPointHost, AnUndecidedComponentHasNoActiveRowUntilChosen)
{
    GDataSet* run = World()->NewDataSet(L"Run 1");
    GColumn* time = AddNamedColumn(run, L"Time", {0, 1});
    fOptions.reset(new SGUIAnimatedMeterDlgOptions());
    fOptions->applyPointX = false;
    Open();
    EXPECT_EQ(L"<none>", Active(AmPoint::kXComponentID));
    EXPECT_EQ(L"", C(AmPoint::kFixedXID).text);
    EXPECT_TRUE(fLogic->OnOK());
    EXPECT_FALSE(fOptions->applyPointX);
    Open();
    fHost->UserSelectRow(AmPoint::kXComponentID, Row(AmPoint::kXComponentID, L"Time"));
    EXPECT_TRUE(fLogic->OnOK());
    EXPECT_TRUE(fOptions->applyPointX);
    EXPECT_EQ(time->GetID(), fOptions->point.xColumnID);
}

TEST_F(AnimatedPointHost, TheVideoCheckIsEnabledOnlyForColumnsOfAVideoAnalysis)
{
    const cppstring video = S(L"IDSX_VA_DATASET_NAME");
    GDataSet* movie = World()->NewDataSet(video + L" 2");
    GColumn* vx = AddNamedColumn(movie, L"X", {0, 1});
    GColumn* vy = AddNamedColumn(movie, L"Y", {0, 1});
    GDataSet* run = World()->NewDataSet(L"Run 1");
    GColumn* time = AddNamedColumn(run, L"Time", {0, 1});
    struct Case
    {
        uint32_t x, y;
        bool fixedX;
        bool enabled;
    };
    const Case cases[] = {{vx->GetID(), vy->GetID(), false, true},
                          {vx->GetID(), vy->GetID(), true, true},   // the ID counts while fixed
                          {vx->GetID(), time->GetID(), false, false},
                          {vx->GetID(), 0, false, false}};
    for (const Case& c : cases)
    {
        fOptions.reset(new SGUIAnimatedMeterDlgOptions());
        fOptions->point.xColumnID = c.x;
        fOptions->point.yColumnID = c.y;
        fOptions->point.fixedX = c.fixedX;
        fOptions->point.fixedY = false;
        Open();
        EXPECT_EQ(c.enabled, C(AmPoint::kDrawInVideoAnalysisID).enabled) << c.x << " " << c.y;
    }
    // Two data sets: the popups list and select the full names.
    fOptions->point.yColumnID = time->GetID();
    Open();
    EXPECT_EQ(time->GetFullName(), Active(AmPoint::kYComponentID));
    fHost->UserSelectRow(AmPoint::kYComponentID, Row(AmPoint::kYComponentID, vy->GetFullName()));
    EXPECT_TRUE(C(AmPoint::kDrawInVideoAnalysisID).enabled);
    fHost->UserClick(AmPoint::kDrawInVideoAnalysisID);
    EXPECT_TRUE(fLogic->OnOK());
    EXPECT_EQ(vy->GetID(), fOptions->point.yColumnID);
    EXPECT_TRUE(fOptions->applyMovieLink);
}
}   // namespace
