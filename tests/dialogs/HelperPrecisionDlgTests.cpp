// The curve-fit, linear-fit, integral and statistics box dialogs' logic on
// headless hosts laid out as their views: the precision combo and kind
// radios, the tri-state checks, help and the statistics override.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <memory>

#include "core/analysis/GUIHelperDataCurveFit.h"
#include "core/analysis/GUIHelperDataIntegral.h"
#include "core/dialogs/GDialogs.h"
#include "core/dialogs/GHelperDataCurveFitOptsDlg.h"
#include "core/dialogs/GHelperDataLinearFitOptsDlg.h"
#include "core/dialogs/GHelperIntegralOptionsDlg.h"
#include "core/dialogs/GHelperStatisticsOptionsDlg.h"
#include "core/foundation/GHooks.h"
#include "core/pages/GOptionDialogs.h"
#include "core/foundation/GStringTable.h"
#include "core/foundation/GTextUtils.h"
#include "tests/support/DialogTestSupport.h"
#include "tests/support/KelmoraTestSupport.h"

namespace
{
using Kind = HeadlessDialog::Kind;

std::string Utf8(const cppstring& text) { return ConvertWideToUTF8(text); }

// The IDs every precision dialog has, from either logic's layout.
struct Ids
{
    // Both hosts fill this struct by position, so the order of the members matters. The tests also
    // pick checks by index, in the order each host lists them.
    int combo, decimal, significant, appearance;
    std::vector<int> checks;
};

void Describe(HeadlessDialog& host, const Ids& ids)
{
    // The hidden radio lets the group rest with neither visible radio active, which is how the
    // dialog opens when the boxes' precision kinds differ.
    host.AddHiddenRadio(1);
    host.AddRadio(ids.decimal, 1, L"Decimal Places");
    host.AddRadio(ids.significant, 1, L"Significant Figures");
    host.Add(ids.combo, Kind::kCombo);
    host.Add(ids.appearance, Kind::kButton);
    // Three states are needed because a setting that differs between the boxes is shown as neither
    // on nor off.
    for (int id : ids.checks)
        host.Add(id, Kind::kTriState);
    for (int id : {kDialogOKControl, kDialogCancelControl, kDialogHelpControl})
        host.Add(id, Kind::kButton);
}

// The help page the logic opens.
template <class Logic> cppstring HelpOf(Logic& logic)
{
    // The hook captures this local by reference, so it is removed before the function returns. The
    // result stays empty if the logic opens no page.
    cppstring opened;
    SetOpenURLHook([&](const cppstring& url) {
        opened = url;
        return 1;
    });
    logic.OnHelp();
    SetOpenURLHook(nullptr);
    return opened;
}

// --- Curve fit and linear fit -------------------------------------------------------------

class CurveFitHost
{
public:
    // Either logic is held through the curve-fit type, so one test body can drive both dialogs.
    // The logic must be made first because the control IDs come from its layout. The handlers
    // capture this, so a host has to stay where it was built.
    explicit CurveFitHost(bool linear)
    {
        if (linear)
            logic = std::make_unique<GHelperDataLinearFitOptsDlg>();
        else
            logic = std::make_unique<GHelperDataCurveFitOptsDlg>();
        const auto& l = logic->GetLayout();
        // Fixes the check indexes the tests use: 0 is the uncertainty, 1 is Show On Graph and 2 is
        // the entire range.
        ids = {l.combo, l.decimal, l.significant, l.appearance, {l.uncertainty, l.showOnGraph, l.entireRange}};
        Describe(host, ids);
        host.OnChange(l.combo, [this] { logic->OnPrecisionChanged(); });
        host.OnChange(l.decimal, [this] { logic->OnDecimalPlaces(); });
        host.OnChange(l.significant, [this] { logic->OnSignificantFigures(); });
        // The ID is captured by value, since the loop variable is gone by the time a click runs
        // the handler.
        for (int id : ids.checks)
            host.OnChange(id, [this, id] { logic->OnCheck(id); });
    }
    void Open(SGUIHelperDataCurveFitDlgOptions* options) { logic->Initialize(host.GetPlatformWindow(), options); }
    HeadlessDialog::Control& Combo() { return host.Get(ids.combo); }
    // Gives "-" when no row is active. The test for a negative row comes first, as -1 turned into
    // size_t would index far past the list.
    cppstring Chosen() { return Combo().activeRow >= 0 ? Combo().items[size_t(Combo().activeRow)] : L"-"; }
    // Finds a row by its exact text, or -1. Tests pick by text because the list starts at 0 for
    // decimal places and at 1 for significant figures, so the same count does not keep the same
    // row.
    int Row(const cppstring& text)
    {
        for (size_t i = 0; i < Combo().items.size(); ++i)
            if (Combo().items[i] == text)
                return int(i);
        return -1;
    }

    HeadlessDialog host;
    std::unique_ptr<GHelperDataCurveFitOptsDlg> logic;
    Ids ids;
};

class CurveFitDlgTest : public testing::Test
{
protected:
    CurveFitDlgTest() : fTop(TestTopLevelFolder()) {}
    ScopedTopLevelFolder fTop;
};

TEST_F(CurveFitDlgTest, EdgeCasesOfThePrecisionAndTheChecks)
{
    struct Case
    {
        const char* name;
        bool kindKnown, countKnown, decimal;
        int32_t count;
        // what the person does: 0 nothing, 1 Significant Figures, 2 picks "6", 3 clicks Show On Graph
        int action;
        cppstring shownRow;     // the combo's row as the dialog opens ("-" none)
        // The two radios are checked at different moments: decimal as the dialog opens,
        // significant after the action. That is why the row that switches kind expects both to be
        // true.
        bool radioDecimal, radioSignificant;
        // after OK
        bool countApplied;
        int32_t storedCount;
        bool kindApplied, storedDecimal, visibleApplied;
    };
    // When only the counts differ, this dialog still shows the first count as a row, and OK must
    // not take that row for a choice: the count stays unapplied until a row is picked. Picking "6"
    // then applies 6.
    const Case cases[] = {
        {"one box, untouched", true, true, true, 3, 0, L"3", true, false, true, 3, true, true, true},
        {"counts differ, untouched", true, false, true, 3, 0, L"3", true, false, false, 3, true, true, true},
        {"counts differ, a pick applies it", true, false, true, 3, 2, L"3", true, false, true, 6, true, true, true},
        // Kinds differ but counts agree: no row, and OK keeps each count.
        {"kinds differ, untouched", false, true, true, 4, 0, L"-", false, false, false, 4, false, false, true},
        {"0 decimals to significant figures", true, true, true, 0, 1, L"0", true, true, true, 1, true, false, true},
        {"a click on the mixed visibility", true, true, true, 2, 3, L"2", true, false, true, 2, true, true, true},
    };
    for (bool linear : {false, true})
        for (const Case& c : cases)
        {
            SCOPED_TRACE(std::string(c.name) + (linear ? " (linear)" : ""));
            CurveFitHost dlg(linear);
            SGUIHelperDataCurveFitDlgOptions options;
            options.applyPrecisionKind = c.kindKnown;
            options.applyPrecision = c.countKnown;
            options.precisionDecimal = c.decimal;
            options.precision = c.count;
            // Only the last case starts with a mixed visibility. Since visible begins false, its
            // click must end with the setting both applied and true.
            options.applyVisible = c.action != 3;
            options.visible = false;
            dlg.Open(&options);
            EXPECT_EQ(dlg.Chosen(), c.shownRow);
            EXPECT_EQ(dlg.host.Get(dlg.ids.decimal).active, c.radioDecimal);
            EXPECT_EQ(dlg.host.Get(dlg.ids.checks[1]).determinate, c.action != 3);
            if (c.action == 1)
            {
                // Going from 0 decimal places to significant figures removes the 0 from the list,
                // so the count moves up to 1, the lowest one left, and OK stores 1.
                dlg.host.UserClick(dlg.ids.significant);
                EXPECT_EQ(dlg.Combo().items.front(), GetStringByKey(L"IDSX_1")) << "the list starts at 1";
                EXPECT_EQ(dlg.Chosen(), GetStringByKey(L"IDSX_1"));
            }
            else if (c.action == 2)
                dlg.host.UserSelectRow(dlg.ids.combo, dlg.Row(L"6"));
            else if (c.action == 3)
                dlg.host.UserClick(dlg.ids.checks[1]);
            EXPECT_EQ(dlg.host.Get(dlg.ids.significant).active, c.radioSignificant);
            ASSERT_TRUE(dlg.logic->OnOK());
            EXPECT_EQ(options.applyPrecision, c.countApplied);
            EXPECT_EQ(options.precision, c.storedCount);
            EXPECT_EQ(options.applyPrecisionKind, c.kindApplied);
            // With the kinds undecided the stored kind has no meaning, so it is compared only once
            // it applies.
            if (c.kindApplied)
            {
                EXPECT_EQ(options.precisionDecimal, c.storedDecimal);
            }
            EXPECT_EQ(options.applyVisible, c.visibleApplied);
            EXPECT_EQ(options.visible, c.action == 3) << "the click toggled it";
        }
}

TEST_F(CurveFitDlgTest, AManualRecordDisablesTheUncertaintyOnlyInTheCurveFitViewAndHelpNamesEachPage)
{
    for (bool linear : {false, true})
    {
        CurveFitHost dlg(linear);
        SGUIHelperDataCurveFitDlgOptions options;
        options.spareFlag = true;   // uncertainty unavailable
        dlg.Open(&options);
        // The same flag disables the check in the curve-fit view and leaves it enabled in the
        // linear one, so the expected state equals linear.
        EXPECT_EQ(dlg.host.Get(dlg.ids.checks[0]).enabled, linear) << linear;
        const cppstring page = HelpOf(*dlg.logic);
        EXPECT_NE(page.find(linear ? L"LinearFitOptions.html" : L"CurveFitOptions.html"), cppstring::npos)
            << Utf8(page);
    }
    // The counterpart: with the flag off the curve-fit check is enabled, so it is the flag and not
    // the view alone that disables it.
    CurveFitHost automatic(false);
    SGUIHelperDataCurveFitDlgOptions options;
    options.spareFlag = false;
    automatic.Open(&options);
    EXPECT_TRUE(automatic.host.Get(automatic.ids.checks[0]).enabled);
}

// --- Integral and statistics --------------------------------------------------------------

class IntegralHost
{
public:
    // Works like CurveFitHost, with the statistics logic held through the integral type. The combo
    // has no change handler here, so a picked row is read only when OnOK runs, and each check has
    // a method of its own.
    explicit IntegralHost(bool statistics)
    {
        if (statistics)
            logic = std::make_unique<GHelperStatisticsOptionsDlg>();
        else
            logic = std::make_unique<GHelperIntegralOptionsDlg>();
        const auto& l = logic->GetLayout();
        // There is no uncertainty check, so index 0 is Show On Graph here, not 1 as in the
        // curve-fit host.
        ids = {l.combo, l.decimal, l.significant, l.appearance, {l.showOnGraph, l.entireRange}};
        Describe(host, ids);
        host.OnChange(l.decimal, [this] { logic->OnDecimalPlaces(); });
        host.OnChange(l.significant, [this] { logic->OnSignificantFigures(); });
        host.OnChange(l.showOnGraph, [this] { logic->OnShowOnGraph(); });
        host.OnChange(l.entireRange, [this] { logic->OnUseEntireRange(); });
    }
    // Takes the general options type, which lets tests pass either that or the integral options.
    void Open(SGUIHelperDataDlgOptions* options) { logic->Initialize(host.GetPlatformWindow(), options); }
    HeadlessDialog::Control& Combo() { return host.Get(ids.combo); }
    cppstring Chosen() { return Combo().activeRow >= 0 ? Combo().items[size_t(Combo().activeRow)] : L"-"; }
    int Row(const cppstring& text)
    {
        for (size_t i = 0; i < Combo().items.size(); ++i)
            if (Combo().items[i] == text)
                return int(i);
        return -1;
    }

    HeadlessDialog host;
    std::unique_ptr<GHelperIntegralOptionsDlg> logic;
    Ids ids;
};

class IntegralDlgTest : public testing::Test
{
protected:
    IntegralDlgTest() : fTop(TestTopLevelFolder()) {}
    ScopedTopLevelFolder fTop;
};

TEST_F(IntegralDlgTest, EdgeCasesOfThePrecisionAndTheChecks)
{
    for (bool statistics : {false, true})
    {
        SCOPED_TRACE(statistics ? "statistics" : "integral");
        {
            // Counts differ: no row; OK keeps each count, a pick applies.
            IntegralHost dlg(statistics);
            SGUIHelperDataIntegralDlgOptions options;
            options.applyPrecision = false;
            options.precision = 3;
            options.precisionDecimal = true;
            dlg.Open(&options);
            // Unlike the curve-fit dialog, this one shows no row at all while the counts differ.
            EXPECT_EQ(dlg.Chosen(), L"-");
            EXPECT_TRUE(dlg.host.Get(dlg.ids.decimal).active);
            dlg.logic->OnOK();
            EXPECT_FALSE(options.applyPrecision);
            EXPECT_EQ(options.precision, 3);
            // The dialog is still bound to the same options, so a second OK after the pick shows
            // what the pick alone changed: 3 unapplied becomes 2 applied.
            dlg.host.UserSelectRow(dlg.ids.combo, dlg.Row(L"2"));
            dlg.logic->OnOK();
            EXPECT_TRUE(options.applyPrecision);
            EXPECT_EQ(options.precision, 2);
        }
        {
            // Kinds differ: neither radio; OK keeps the kind unapplied.
            IntegralHost dlg(statistics);
            SGUIHelperDataIntegralDlgOptions options;
            options.applyPrecisionKind = false;
            // The stored kind is false, which would mean significant figures, yet neither radio is
            // active: while the kind is not applied its stored value must not be shown.
            options.precisionDecimal = false;
            dlg.Open(&options);
            EXPECT_FALSE(dlg.host.Get(dlg.ids.decimal).active);
            EXPECT_FALSE(dlg.host.Get(dlg.ids.significant).active);
            dlg.logic->OnOK();
            EXPECT_FALSE(options.applyPrecisionKind);
        }
        {
            // 0 decimal places to significant figures and back.
            IntegralHost dlg(statistics);
            SGUIHelperDataIntegralDlgOptions options;
            options.precisionDecimal = true;
            options.precision = 0;
            dlg.Open(&options);
            EXPECT_EQ(dlg.Chosen(), GetStringByKey(L"IDSX_0"));
            dlg.host.UserClick(dlg.ids.significant);
            EXPECT_EQ(dlg.Combo().items.front(), GetStringByKey(L"IDSX_1"));
            EXPECT_EQ(dlg.Chosen(), GetStringByKey(L"IDSX_1"));
            // Going back brings 0 into the list again but does not restore the old count: the 1
            // forced by the first switch stays chosen. The last click returns to significant
            // figures, so OK stores 1 with that kind.
            dlg.host.UserClick(dlg.ids.decimal);
            EXPECT_EQ(dlg.Combo().items.front(), GetStringByKey(L"IDSX_0"));
            EXPECT_EQ(dlg.Chosen(), GetStringByKey(L"IDSX_1"));
            dlg.host.UserClick(dlg.ids.significant);
            dlg.logic->OnOK();
            EXPECT_TRUE(options.applyPrecisionKind);
            EXPECT_FALSE(options.precisionDecimal);
            EXPECT_EQ(options.precision, 1);
        }
        {
            // A radio click without a count stays without a row.
            IntegralHost dlg(statistics);
            SGUIHelperDataIntegralDlgOptions options;
            options.applyPrecision = false;
            options.precisionDecimal = true;
            dlg.Open(&options);
            // The click swaps the list for the other kind. It must not choose a row while doing
            // so, or OK would give every box one count that nobody picked.
            dlg.host.UserClick(dlg.ids.significant);
            EXPECT_EQ(dlg.Chosen(), L"-");
            dlg.logic->OnOK();
            EXPECT_FALSE(options.applyPrecision);
        }
        {
            // One shown, one hidden: mixed until clicked.
            IntegralHost dlg(statistics);
            SGUIHelperDataIntegralDlgOptions options;
            options.applyVisible = false;
            // The click reverses this stored value, so the mixed check ends as hidden. The
            // curve-fit case starts from false and ends as shown.
            options.visible = true;
            dlg.Open(&options);
            EXPECT_FALSE(dlg.host.Get(dlg.ids.checks[0]).determinate);
            dlg.logic->OnOK();
            EXPECT_FALSE(options.applyVisible);
            dlg.host.UserClick(dlg.ids.checks[0]);
            // Checked before the second OK, because the handler writes to the options directly.
            EXPECT_TRUE(options.applyVisible) << "the click decides it at once";
            dlg.logic->OnOK();
            EXPECT_TRUE(options.applyVisible);
            EXPECT_FALSE(options.visible);
        }
        IntegralHost dlg(statistics);
        SGUIHelperDataIntegralDlgOptions options;
        dlg.Open(&options);
        const cppstring page = HelpOf(*dlg.logic);
        EXPECT_NE(page.find(statistics ? L"StatisticsOptions.html" : L"IntegralOptions.html"), cppstring::npos)
            << Utf8(page);
    }
}

// The settings force the statistics precision: the radios do nothing and OK
// keeps the record's precision; the checks still work.
TEST(StatisticsDlgOverrideTest, TheOverrideLocksThePrecisionOnly)
{
    // The override is read from the settings file, so the test works on its own copy of the
    // Support folder and leaves the shared one unchanged for other tests.
    TempFolder folder;
    std::filesystem::copy(ConvertWideToUTF8(TestTopLevelFolder()) + "Support", folder.Path() + "Support",
                          std::filesystem::copy_options::recursive);
    {
        // Opened for appending, so the copied settings stay and the new keys follow them. The
        // block closes the stream, which writes the lines out before the strings are loaded.
        std::ofstream settings(folder.Path() + "Support/UserSettings.txt", std::ios::app);
        settings << "\nIDSX_IGNORE_STATISTICS_OPTIONS \"1\"\nIDSX_STATISTICS_OPTIONS_DLG_PRECISION \"3\"\n"
                    "IDSX_STATISTICS_OPTIONS_DLG_IS_DECIMAL \"1\"\n";
    }
    // Drops strings loaded by earlier tests, so that the lookups that follow see the keys just
    // added.
    ResetStringTableForTesting();
    // Held by pointer so that it can be ended by hand below, ahead of the last reset.
    auto top = std::make_unique<ScopedTopLevelFolder>(folder.WidePath());
    IntegralHost dlg(true);
    SGUIHelperDataDlgOptions options;
    options.precision = 3;
    options.precisionDecimal = true;
    options.visible = true;
    dlg.Open(&options);
    dlg.host.UserClick(dlg.ids.significant);
    EXPECT_TRUE(options.precisionDecimal) << "the radio does nothing";
    // A pick of 5 that OK must ignore. The record's 3 coming back unchanged shows that the lock
    // covers the combo as well as the radios.
    dlg.host.UserSelectRow(dlg.ids.combo, dlg.Row(L"5"));
    dlg.host.UserClick(dlg.ids.checks[0]);
    dlg.logic->OnOK();
    EXPECT_EQ(options.precision, 3);
    EXPECT_TRUE(options.precisionDecimal);
    EXPECT_FALSE(options.visible) << "the check works";

    // The integral dialog is not held by the override.
    IntegralHost integral(false);
    SGUIHelperDataDlgOptions other;
    other.precisionDecimal = true;
    integral.Open(&other);
    // No OnOK follows: the radio's handler changes the kind in the options at once, which makes it
    // a direct contrast to the locked statistics dialog.
    integral.host.UserClick(integral.ids.significant);
    EXPECT_FALSE(other.precisionDecimal);
    // The order matters. The folder is put back first and the strings are dropped after it, so the
    // next lookup loads them without the override.
    top.reset();
    ResetStringTableForTesting();
}
}   // namespace

namespace
{
// Appearance… hands the appearance dialog a copy; only its OK comes back.
TEST_F(IntegralDlgTest, TheAppearanceDialogsCancelLeavesTheRecordAsItWas)
{
    // Takes the place of a person editing the appearance dialog: it changes the size and one style
    // flag of whichever appearance it is handed. Writing to the record itself would therefore show
    // up in the checks below.
    SetOptionsDialogEditor<SGUIHelperDataAppearance>([](SGUIHelperDataAppearance* appearance) {
        appearance->fontSize = 30;
        appearance->styleValue[0] = true;
    });
    for (bool statistics : {false, true})
    {
        IntegralHost dlg(statistics);
        SGUIHelperDataIntegralDlgOptions options;
        options.appearance.fontSize = 12;
        dlg.Open(&options);
        {
            // With this answer the record must keep size 12 and the style flag off; with the -5
            // further down it must take 30 and the flag. Each script sits in its own block, so one
            // has ended before the next begins.
            ScriptedDialogs answers({-6});
            dlg.logic->OnAppearance();
            // Asserted, not just expected, because the next line reads the first entry.
            ASSERT_EQ(answers.Shown().size(), 1u);
            EXPECT_EQ(answers.Shown()[0].kind, L"GAppearanceDlg");
        }
        EXPECT_EQ(options.appearance.fontSize, 12);
        EXPECT_FALSE(options.appearance.styleValue[0]);
        {
            ScriptedDialogs answers({-5});
            dlg.logic->OnAppearance();
        }
        EXPECT_EQ(options.appearance.fontSize, 30);
        EXPECT_TRUE(options.appearance.styleValue[0]) << "bold";
    }
    // The fit dialogs have their own options type, so the accepted edit is checked for them too,
    // here through the linear view.
    CurveFitHost fit(true);
    SGUIHelperDataCurveFitDlgOptions fitOptions;
    fit.Open(&fitOptions);
    {
        ScriptedDialogs answers({-5});
        fit.logic->OnAppearance();
    }
    EXPECT_EQ(fitOptions.appearance.fontSize, 30);
    // The editor is set for the whole program, not for this fixture, so it is cleared to keep it
    // from changing appearances in later tests.
    SetOptionsDialogEditor<SGUIHelperDataAppearance>(nullptr);
}
}   // namespace
