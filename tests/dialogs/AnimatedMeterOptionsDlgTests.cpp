// The animated display options dialog's logic on a headless host laid out as
// its view: the space radios with their hidden one, the range and interval
// entries, the switches, the background colour and the vector buttons.
// The refusals, which show a message, are tested on the live view
// (tests/gui_dialogs).
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <memory>

#include "core/dialogs/GAnimatedMeterOptionsDlg.h"
#include "core/dialogs/GDialogs.h"
#include "core/foundation/GStringTable.h"
#include "core/pageobjects/GUIAnimatedMeter.h"
#include "core/resources/GXColor.h"
#include "core/resources/GXColorChooser.h"
#include "tests/support/DialogTestSupport.h"
#include "tests/support/KelmoraTestSupport.h"

namespace
{
using Kind = HeadlessDialog::Kind;
using AmOpts = GAnimatedMeterOptionsDlg;

class AnimatedOptionsHost : public testing::Test
{
protected:
    // A new view with its controls, as the factory makes for each opening.
    void Build()
    {
        fHost.reset(new HeadlessDialog());
        fHost->AddHiddenRadio(1);
        fHost->AddRadio(AmOpts::kSymmetricID, 1);
        fHost->AddRadio(AmOpts::kAsymmetricID, 1);
        fHost->OnChange(AmOpts::kSymmetricID, [this] { fLogic.OnSymmetricSpace(); });
        fHost->OnChange(AmOpts::kAsymmetricID, [this] { fLogic.OnAsymmetricSpace(); });
        for (int id : {int(AmOpts::kHMinLabelID), int(AmOpts::kHMaxLabelID), int(AmOpts::kVMinLabelID), int(AmOpts::kVMaxLabelID)})
            fHost->Add(id, Kind::kLabel);
        const std::pair<int, void (AmOpts::*)()> entries[] = {
            {AmOpts::kHMinID, &AmOpts::OnHorizontalMinChanged}, {AmOpts::kHMaxID, &AmOpts::OnHorizontalMaxChanged},
            {AmOpts::kVMinID, &AmOpts::OnVerticalMinChanged},   {AmOpts::kVMaxID, &AmOpts::OnVerticalMaxChanged},
            {AmOpts::kIntervalID, &AmOpts::OnFootprintIntervalChanged}};
        for (const auto& entry : entries)
        {
            fHost->Add(entry.first, Kind::kEntry);
            auto handler = entry.second;
            fHost->OnChange(entry.first, [this, handler] { (fLogic.*handler)(); });
        }
        const std::pair<int, void (AmOpts::*)()> checks[] = {
            {AmOpts::kFootprintsID, &AmOpts::OnLeaveFootprints}, {AmOpts::kTraceID, &AmOpts::OnTrace},
            {AmOpts::kShowAxesID, &AmOpts::OnShowAxes},          {AmOpts::kShowNamesID, &AmOpts::OnShowNames},
            {AmOpts::kShowComponentsID, &AmOpts::OnShowComponents}, {AmOpts::kShowValuesID, &AmOpts::OnShowValues}};
        for (const auto& check : checks)
        {
            fHost->Add(check.first, Kind::kTriState);
            auto handler = check.second;
            fHost->OnChange(check.first, [this, handler] { (fLogic.*handler)(); });
        }
        fHost->Add(AmOpts::kBackgroundButtonID, Kind::kColorButton);
        fHost->OnChange(AmOpts::kBackgroundButtonID, [this] { fLogic.OnBackgroundColorButton(); });
        fHost->Add(AmOpts::kBackgroundComboID, Kind::kColorCombo);
        fHost->OnChange(AmOpts::kBackgroundComboID, [this] { fLogic.OnBackgroundColorCombo(); });
        for (int id : {int(AmOpts::kAnimatePointID), int(AmOpts::kVector1ID), int(AmOpts::kVector2ID), int(AmOpts::kVector3ID),
                       int(kDialogOKControl), int(kDialogCancelControl), int(kDialogHelpControl)})
            fHost->Add(id, Kind::kButton);
    }
    ~AnimatedOptionsHost() override { SetChosenColorHook(nullptr); }

    void Open()
    {
        Build();
        fLogic.Initialize(fHost->GetPlatformWindow(), &fOptions);
    }
    HeadlessDialog::Control& C(int id) { return fHost->Get(id); }

    ScopedTopLevelFolder fTop{TestTopLevelFolder()};
    ScopedAppBrain fBrain;
    std::unique_ptr<HeadlessDialog> fHost;
    AmOpts fLogic;
    SGUIAnimatedMeterDlgOptions fOptions;
};

// An entry left as it was filled gives back the stored number exactly (the
// entry shows only 12 digits); an edited one gives the typed number.
TEST_F(AnimatedOptionsHost, UntouchedRangesKeepTheStoredNumberAndEditedOnesAreRead)
{
    struct Case
    {
        int id;
        double SGUIAnimatedMeterDlgOptions::*field;
    };
    const Case cases[] = {{AmOpts::kHMinID, &SGUIAnimatedMeterDlgOptions::hMin},
                          {AmOpts::kHMaxID, &SGUIAnimatedMeterDlgOptions::hMax},
                          {AmOpts::kVMinID, &SGUIAnimatedMeterDlgOptions::vMin},
                          {AmOpts::kVMaxID, &SGUIAnimatedMeterDlgOptions::vMax}};
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.id);
        fOptions = SGUIAnimatedMeterDlgOptions();
        fOptions.symmetricSpace = false;
        fOptions.hMin = fOptions.vMin = -1.0 / 3.0;
        fOptions.hMax = fOptions.vMax = 1.0 / 3.0;
        Open();
        EXPECT_EQ(L"0.333333333333", C(AmOpts::kHMaxID).text);
        EXPECT_TRUE(fLogic.OnOK());
        EXPECT_EQ(-1.0 / 3.0, fOptions.hMin);
        EXPECT_EQ(1.0 / 3.0, fOptions.hMax);
        EXPECT_EQ(-1.0 / 3.0, fOptions.vMin);
        EXPECT_EQ(1.0 / 3.0, fOptions.vMax);

        fHost->UserType(c.id, L"0.25");
        EXPECT_TRUE(fLogic.OnOK());
        EXPECT_EQ(0.25, fOptions.*c.field);
        EXPECT_TRUE(fOptions.applyHMin && fOptions.applyHMax && fOptions.applyVMin && fOptions.applyVMax);
    }
}

TEST_F(AnimatedOptionsHost, AnEmptiedRangeKeepsItsOpeningValueAndFlag)
{
    fOptions.symmetricSpace = false;
    fOptions.hMin = 1.0 / 7.0;
    fOptions.applyVMax = false;   // the displays differ: shown empty
    fOptions.vMax = 12.0;
    Open();
    EXPECT_EQ(L"", C(AmOpts::kVMaxID).text);
    fHost->UserType(AmOpts::kHMinID, L"3");
    fHost->UserType(AmOpts::kHMinID, L"");
    fHost->UserType(AmOpts::kVMaxID, L"4");
    EXPECT_TRUE(fOptions.applyVMax) << "typing decides the field";
    fHost->UserType(AmOpts::kVMaxID, L"");
    EXPECT_TRUE(fLogic.OnOK());
    EXPECT_TRUE(fOptions.applyHMin);
    EXPECT_EQ(1.0 / 7.0, fOptions.hMin);
    EXPECT_FALSE(fOptions.applyVMax) << "emptied again, it stays undecided";
    EXPECT_EQ(12.0, fOptions.vMax);
}

TEST_F(AnimatedOptionsHost, MinimumAboveMaximumIsOnlyAcceptedVerticallyInSymmetricSpace)
{
    // Equal ends pass on both axes; a vertical pair out of order passes in
    // symmetric space only (the vertical maximum is then unused).
    fOptions.symmetricSpace = true;
    fOptions.hMin = fOptions.hMax = 5.0;
    fOptions.vMin = 9.0;
    fOptions.vMax = 1.0;
    Open();
    EXPECT_FALSE(C(AmOpts::kVMaxID).enabled);
    EXPECT_FALSE(C(AmOpts::kVMaxLabelID).enabled);
    EXPECT_TRUE(fLogic.OnOK());
    // An undecided maximum makes no order check on that axis.
    fOptions = SGUIAnimatedMeterDlgOptions();
    fOptions.symmetricSpace = false;
    fOptions.hMin = 80.0;
    fOptions.applyHMax = false;
    Open();
    EXPECT_TRUE(C(AmOpts::kVMaxID).enabled);
    EXPECT_TRUE(fLogic.OnOK());
}

TEST_F(AnimatedOptionsHost, TheSpaceRadiosShowTheSettingOrNeitherWhenMixed)
{
    Open();
    EXPECT_TRUE(C(AmOpts::kSymmetricID).active);
    EXPECT_FALSE(C(AmOpts::kAsymmetricID).active);

    fOptions = SGUIAnimatedMeterDlgOptions();
    fOptions.applySymmetricSpace = false;
    Open();
    EXPECT_FALSE(C(AmOpts::kSymmetricID).active);
    EXPECT_FALSE(C(AmOpts::kAsymmetricID).active);
    EXPECT_TRUE(fLogic.OnOK());
    EXPECT_FALSE(fOptions.applySymmetricSpace) << "OK leaves it mixed";

    fHost->UserClick(AmOpts::kAsymmetricID);
    EXPECT_TRUE(C(AmOpts::kAsymmetricID).active);
    EXPECT_FALSE(C(AmOpts::kSymmetricID).active);
    EXPECT_TRUE(C(AmOpts::kVMaxID).enabled);
    EXPECT_TRUE(fLogic.OnOK());
    EXPECT_TRUE(fOptions.applySymmetricSpace);
    EXPECT_FALSE(fOptions.symmetricSpace);
    fHost->UserClick(AmOpts::kSymmetricID);
    EXPECT_FALSE(C(AmOpts::kAsymmetricID).active);
    EXPECT_FALSE(C(AmOpts::kVMaxID).enabled);
    EXPECT_TRUE(fOptions.symmetricSpace);
}

TEST_F(AnimatedOptionsHost, TheFootprintIntervalIsAWholeNumberTypedOrKept)
{
    // The entry follows the footprints switch; a typed whole number is
    // taken, an emptied entry keeps the stored interval.
    fOptions.showFootprints = false;
    fOptions.footprintInterval = 10;
    Open();
    EXPECT_EQ(L"10", C(AmOpts::kIntervalID).text);
    EXPECT_FALSE(C(AmOpts::kIntervalID).enabled);
    fHost->UserClick(AmOpts::kFootprintsID);
    EXPECT_TRUE(C(AmOpts::kIntervalID).enabled);
    EXPECT_TRUE(fOptions.showFootprints);
    fHost->UserType(AmOpts::kIntervalID, L"4");
    EXPECT_TRUE(fLogic.OnOK());
    EXPECT_EQ(4, fOptions.footprintInterval);
    fHost->UserType(AmOpts::kIntervalID, L"");
    EXPECT_TRUE(fLogic.OnOK());
    EXPECT_EQ(10, fOptions.footprintInterval);
    EXPECT_TRUE(fOptions.applyFootprintInterval);

    // Mixed and untouched: not read, stays undecided.
    fOptions = SGUIAnimatedMeterDlgOptions();
    fOptions.applyFootprintInterval = false;
    fOptions.footprintInterval = 3;
    Open();
    EXPECT_EQ(L"", C(AmOpts::kIntervalID).text);
    EXPECT_TRUE(fLogic.OnOK());
    EXPECT_FALSE(fOptions.applyFootprintInterval);
    EXPECT_EQ(3, fOptions.footprintInterval);
}

TEST_F(AnimatedOptionsHost, SwitchesShowTheMixedLookUntilClickedAndOKReadsThem)
{
    fOptions.applyTrace = false;
    fOptions.applyShowNames = false;
    fOptions.showAxes = true;
    Open();
    EXPECT_FALSE(C(AmOpts::kTraceID).determinate);
    EXPECT_FALSE(C(AmOpts::kShowNamesID).determinate);
    EXPECT_TRUE(C(AmOpts::kShowAxesID).determinate);
    EXPECT_TRUE(C(AmOpts::kShowAxesID).active);
    fHost->UserClick(AmOpts::kTraceID);
    fHost->UserClick(AmOpts::kShowAxesID);
    EXPECT_TRUE(fLogic.OnOK());
    EXPECT_TRUE(fOptions.applyTrace);
    EXPECT_TRUE(fOptions.trace);
    EXPECT_FALSE(fOptions.applyShowNames) << "never clicked";
    EXPECT_TRUE(fOptions.applyShowAxes);
    EXPECT_FALSE(fOptions.showAxes);
}

TEST_F(AnimatedOptionsHost, AVectorButtonIsEnabledOnlyOnceTheVectorBeforeItIsDefined)
{
    struct Case
    {
        bool defined[3];
        bool enabled[3];
    };
    const Case cases[] = {{{false, false, false}, {true, false, false}},
                          {{true, false, false}, {true, true, false}},
                          {{true, true, false}, {true, true, true}},
                          {{false, false, true}, {true, true, true}}};
    for (const Case& c : cases)
    {
        fOptions = SGUIAnimatedMeterDlgOptions();
        fOptions.vector1.vectorDefined = c.defined[0];
        fOptions.vector2.vectorDefined = c.defined[1];
        fOptions.vector3.vectorDefined = c.defined[2];
        Open();
        EXPECT_EQ(c.enabled[0], C(AmOpts::kVector1ID).enabled);
        EXPECT_EQ(c.enabled[1], C(AmOpts::kVector2ID).enabled);
        EXPECT_EQ(c.enabled[2], C(AmOpts::kVector3ID).enabled);
    }
}

TEST_F(AnimatedOptionsHost, TheTransparentRowStoresTransparencyWithColour44)
{
    Open();
    EXPECT_EQ(2 + 41, C(AmOpts::kBackgroundComboID).activeRow) << "standard colour 41";
    fHost->UserSelectRow(AmOpts::kBackgroundComboID, 0);
    EXPECT_TRUE(ColorsEqual(GetStandardColor(44), C(AmOpts::kBackgroundButtonID).color));
    EXPECT_TRUE(fLogic.OnOK());
    EXPECT_TRUE(fOptions.backgroundTransparent);
    EXPECT_TRUE(ColorsEqual(GetStandardColor(44), fOptions.backgroundColor));
    // A transparent display opens on row 0 again.
    Open();
    EXPECT_EQ(0, C(AmOpts::kBackgroundComboID).activeRow);
}

TEST_F(AnimatedOptionsHost, ACancelledColourChooserChangesNothing)
{
    bool answer = false;
    SetChosenColorHook([&](GColor* color) {
        *color = GColor(0x1200, 0x3400, 0x5600, 0xFFFF, 0);
        return answer;
    });
    // Mixed colours: neither the custom row nor the button decides them.
    fOptions.applyBackground = false;
    Open();
    EXPECT_EQ(-1, C(AmOpts::kBackgroundComboID).activeRow);
    fHost->UserSelectRow(AmOpts::kBackgroundComboID, 1);
    EXPECT_EQ(-1, C(AmOpts::kBackgroundComboID).activeRow) << "back to no row";
    fHost->UserClick(AmOpts::kBackgroundButtonID);
    EXPECT_TRUE(fLogic.OnOK());
    EXPECT_FALSE(fOptions.applyBackground);

    // A decided colour keeps its row and colour.
    fOptions = SGUIAnimatedMeterDlgOptions();
    Open();
    fHost->UserSelectRow(AmOpts::kBackgroundComboID, 1);
    EXPECT_EQ(2 + 41, C(AmOpts::kBackgroundComboID).activeRow);
    EXPECT_TRUE(fLogic.OnOK());
    EXPECT_TRUE(ColorsEqual(GetStandardColor(41), fOptions.backgroundColor));
    EXPECT_FALSE(fOptions.backgroundTransparent);

    // Confirmed: the custom colour on the button and the custom row.
    answer = true;
    fOptions = SGUIAnimatedMeterDlgOptions();
    fOptions.applyBackground = false;
    Open();
    fHost->UserClick(AmOpts::kBackgroundButtonID);
    EXPECT_EQ(1, C(AmOpts::kBackgroundComboID).activeRow);
    EXPECT_TRUE(fLogic.OnOK());
    EXPECT_TRUE(fOptions.applyBackground);
    EXPECT_TRUE(ColorsEqual(GColor(0x1200, 0x3400, 0x5600, 0xFFFF, 0), fOptions.backgroundColor));
}
}   // namespace
