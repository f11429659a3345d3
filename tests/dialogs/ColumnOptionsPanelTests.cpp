// The column options page's logic on a headless host laid out as the views
// lay it out (five controls), and on one that also has the controls no
// layout builds yet.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "core/data/GColumnDisplayOptions.h"
#include "core/dialogs/GColumnOptionsPanel.h"
#include "core/dialogs/GDialogs.h"
#include "core/foundation/GHooks.h"
#include "core/foundation/GStringTable.h"
#include "core/foundation/GTextUtils.h"
#include "core/resources/GXColor.h"
#include "core/resources/GXColorChooser.h"
#include "tests/support/DialogTestSupport.h"
#include "tests/support/KelmoraTestSupport.h"

namespace
{
using Kind = HeadlessDialog::Kind;
using CPanel = GColumnOptionsPanel;

// Looks up the first key's index and reads count strings from there on. It relies on the run being
// contiguous in the string table: an entry inserted in the middle would shift what the tests
// expect.
std::vector<cppstring> StringRun(const wchar_t* firstKey, int count)
{
    std::vector<cppstring> texts;
    for (int i = 0; i < count; ++i)
        texts.push_back(GetStringByIndex(uint32_t(GetStringIndexByKey(firstKey) + i)));
    return texts;
}

int RowOf(const HeadlessDialog::Control& c, const cppstring& text) { return c.RowOf(text); }

// A test builds the host, sets fOptions, calls Open to fill the controls, acts as the person and
// calls GetControls to write the result back. The apply flags in fOptions say whether the edited
// columns share a value on the way in, and whether OK changes it on the way out.
class ColumnOptionsPage : public testing::Test
{
protected:
    ColumnOptionsPage() : fTop(TestTopLevelFolder()) {}
    // The colour hook is set through a free function and holds a lambda from a test, so it is
    // removed even when a test stops early on a failed assertion.
    ~ColumnOptionsPage() override { SetChosenColorHook(nullptr); }

    // The controls of this edition's layouts, wired as the views wire them.
    void Build(bool full = false)
    {
        fHost.Add(CPanel::kStyleID, Kind::kCombo);
        fHost.Add(CPanel::kIntervalID, Kind::kCombo);
        fHost.Add(CPanel::kIntervalLabelID, Kind::kLabel, L"points.");
        fHost.Add(CPanel::kPrecisionID, Kind::kCombo);
        fHost.Add(CPanel::kColorButtonID, Kind::kColorButton);
        fHost.Add(CPanel::kColorComboID, Kind::kColorCombo);
        // Wired like the view, so that simulated choices reach the panel. The panel needs these
        // calls to tell a row the person picked from one that Open merely showed.
        fHost.OnChange(CPanel::kColorComboID, [this] { fPanel.OnColorCombo(); });
        fHost.OnChange(CPanel::kColorButtonID, [this] { fPanel.OnColorButton(); });
        fHost.OnChange(CPanel::kPrecisionID, [this] { fPanel.OnPrecisionCombo(); });
        if (!full)
            return;
        fHost.Add(CPanel::kSizeID, Kind::kCombo);
        fHost.OnChange(CPanel::kSizeID, [this] { fPanel.OnSizeCombo(); });
        fHost.AddHiddenRadio(1);
        fHost.AddHiddenRadio(2);
        fHost.AddHiddenRadio(3);
        fHost.AddHiddenRadio(4);
        // Adds a radio to its group and connects it to a panel method. The inner lambda copies id
        // and handler, since it runs long after this helper has gone out of scope.
        auto radio = [this](int id, int group, void (GColumnOptionsPanel::*handler)(int)) {
            fHost.AddRadio(id, group);
            fHost.OnChange(id, [this, id, handler] {
                // Choosing one radio turns another in the group off. A radio that is no longer
                // active passes nothing on, so the panel hears about the new choice and not about
                // the old one.
                if (fHost.Get(id).active)
                    (fPanel.*handler)(id);
            });
        };
        radio(CPanel::kEveryNPointsRadioID, 1, &CPanel::OnProtectorSourceRadio);
        radio(CPanel::kFromColumnRadioID, 1, &CPanel::OnProtectorSourceRadio);
        fHost.Add(CPanel::kPPColumnID, Kind::kCombo);
        radio(CPanel::kDecimalPlacesRadioID, 2, &CPanel::OnPrecisionModeRadio);
        radio(CPanel::kSignificantFiguresRadioID, 2, &CPanel::OnPrecisionModeRadio);
        fHost.Add(CPanel::kScientificID, Kind::kTriState);
        fHost.OnChange(CPanel::kScientificID, [this] { fPanel.OnScientificCheck(); });
        fHost.Add(CPanel::kErrorBarsID, Kind::kTriState);
        fHost.OnChange(CPanel::kErrorBarsID, [this] { fPanel.OnErrorBarsCheck(); });
        radio(CPanel::kErrorPercentRadioID, 3, &CPanel::OnErrorAmountRadio);
        radio(CPanel::kErrorAmountRadioID, 3, &CPanel::OnErrorAmountRadio);
        fHost.Add(CPanel::kErrorUnitLabelID, Kind::kLabel);
        fHost.Add(CPanel::kErrorValueID, Kind::kEntry);
        radio(CPanel::kErrorConstantRadioID, 4, &CPanel::OnErrorSourceRadio);
        radio(CPanel::kErrorFromColumnRadioID, 4, &CPanel::OnErrorSourceRadio);
        fHost.Add(CPanel::kErrorColumnID, Kind::kCombo);
    }

    // May be called again on the same panel and host after fOptions has changed. Lists that are
    // filled start over and do not grow, which the exact row counts in the tests rely on.
    void Open(bool editing = true, bool calculated = true)
    {
        fPanel.Initialize(fHost.GetPlatformWindow(), &fOptions, editing, calculated);
        fPanel.SetControls();
    }

    HeadlessDialog::Control& C(int id) { return fHost.Get(id); }
    // Returns a marker when no row is active, so a missing selection cannot be mistaken for a row
    // with empty text and never indexes items with -1.
    cppstring ActiveText(int id)
    {
        const HeadlessDialog::Control& c = C(id);
        return c.activeRow >= 0 ? c.items[size_t(c.activeRow)] : L"<none>";
    }

    ScopedTopLevelFolder fTop;
    ScopedAppBrain fBrain;
    HeadlessDialog fHost;
    GColumnOptionsPanel fPanel;
    GColumnDisplayOptions fOptions;
};

TEST_F(ColumnOptionsPage, StyleRowsAreTheSeventeenStylesFromNoneAndShowTheAgreedStyle)
{
    Build();
    fOptions.ppStyle = 11;
    Open();
    // With None at row 0, the row number is the style number: 17 rows cover styles 0 to 16, and
    // style 11 shows as row 11.
    EXPECT_EQ(StringRun(L"IDSX_PP_STYLE_NONE", 17), C(CPanel::kStyleID).items);
    EXPECT_EQ(S(L"IDSX_PP_STYLE_NONE"), C(CPanel::kStyleID).items[0]);
    EXPECT_EQ(S(L"IDSX_PP_STYLE_FILLED_PLUS"), C(CPanel::kStyleID).items[16]);
    EXPECT_EQ(11, C(CPanel::kStyleID).activeRow);

    // Columns that differ in style: no row, and OK changes no style.
    fOptions.applyPPStyle = false;
    Open();
    EXPECT_EQ(-1, C(CPanel::kStyleID).activeRow);
    fPanel.GetControls();
    EXPECT_FALSE(fOptions.applyPPStyle);
    EXPECT_EQ(11, fOptions.ppStyle);
    // A pick turns the apply flag back on, although the columns came in with different styles.
    // From then on the chosen style 3 is meant for all of them.
    fHost.UserSelectRow(CPanel::kStyleID, 3);
    fPanel.GetControls();
    EXPECT_TRUE(fOptions.applyPPStyle);
    EXPECT_EQ(3, fOptions.ppStyle);
}

TEST_F(ColumnOptionsPage, IntervalRowsAreAutomaticOrOneUpToTheLastEntry)
{
    Build();
    const cppstring automatic = S(L"IDSX_PP_INTERVAL_AUTOMATIC");
    const int first = GetStringIndexByKey(L"IDSX_PP_INTERVAL_AUTOMATIC");
    // The last key is an end marker and not a row, so the difference is the number of rows
    // including Automatic. Without Automatic one row fewer remains, starting at "1".
    const int count = GetStringIndexByKey(L"IDSX_PP_INTERVAL_LAST") - first;
    struct Case
    {
        const char* what;
        bool applyAuto, isAuto;
        int32_t interval;
        cppstring firstRow, shown;
        size_t rows;
    };
    // The third case has isAuto set but its apply flag off: Automatic is then not offered, and the
    // count 10 shows instead. The fourth has a count of 7, which no row matches, so nothing is
    // selected.
    const Case cases[] = {
        {"automatic offered, chosen", true, true, 5, automatic, automatic, size_t(count)},
        {"automatic offered, a count", true, false, 5, automatic, L"5", size_t(count)},
        {"columns differ on automatic", false, true, 10, L"1", L"10", size_t(count - 1)},
        {"a count the list lacks", true, false, 7, automatic, L"<none>", size_t(count)},
    };
    for (const Case& c : cases)
    {
        fOptions.applyPPInterval = true;
        fOptions.applyPPIntervalAuto = c.applyAuto;
        fOptions.ppIntervalAuto = c.isAuto;
        fOptions.ppInterval = c.interval;
        Open();
        // Stops the test on a wrong count, so that front and back below are not called on an empty
        // list.
        ASSERT_EQ(c.rows, C(CPanel::kIntervalID).items.size()) << c.what;
        EXPECT_EQ(c.firstRow, C(CPanel::kIntervalID).items.front()) << c.what;
        EXPECT_EQ(S(L"IDSX_PP_INTERVAL_8"), C(CPanel::kIntervalID).items.back()) << c.what;
        EXPECT_EQ(c.shown, ActiveText(CPanel::kIntervalID)) << c.what;
    }

    // Choosing automatic keeps the count; choosing "20" takes it.
    fOptions.applyPPIntervalAuto = true;
    fOptions.ppIntervalAuto = false;
    fOptions.ppInterval = 4;
    Open();
    fHost.UserSelectRow(CPanel::kIntervalID, 0);
    fPanel.GetControls();
    EXPECT_TRUE(fOptions.ppIntervalAuto);
    EXPECT_EQ(4, fOptions.ppInterval);
    // The row is found by its text because positions do not equal counts: the values have gaps,
    // and the Automatic row moves the others down by one.
    fHost.UserSelectRow(CPanel::kIntervalID, RowOf(C(CPanel::kIntervalID), L"20"));
    fPanel.GetControls();
    EXPECT_FALSE(fOptions.ppIntervalAuto);
    EXPECT_EQ(20, fOptions.ppInterval);

    // Unapplied: the list stays empty and the fields as they came.
    HeadlessDialog::Control& list = C(CPanel::kIntervalID);
    // The host still holds the rows of the earlier Open. With the apply flag off, Open does not
    // touch the list, so it has to be emptied by hand before the test can show that nothing was
    // filled in.
    list.items.clear();
    list.activeRow = -1;
    fOptions.applyPPInterval = false;
    fOptions.ppInterval = 3;
    fOptions.ppIntervalAuto = true;
    Open();
    EXPECT_TRUE(list.items.empty());
    // With no active row there is nothing to read, so both the count 3 and the automatic setting
    // must come through unchanged.
    fPanel.GetControls();
    EXPECT_FALSE(fOptions.applyPPInterval);
    EXPECT_EQ(3, fOptions.ppInterval);
    EXPECT_TRUE(fOptions.ppIntervalAuto);
}

TEST_F(ColumnOptionsPage, PrecisionRowsOfferAutomaticOnlyForUserEditableColumns)
{
    Build();
    const cppstring automatic = S(L"IDSX_AUTOMATIC");
    struct Case
    {
        const char* what;
        bool userEditable, isAuto, decimal;
        int32_t precision;
        cppstring firstRow, shown;
    };
    // Automatic is offered when the column is user editable and counts decimal places. The third
    // case has automatic set but not offered, so its precision 3 shows. Significant figures start
    // at 1, so a stored 0 shows as "1".
    const Case cases[] = {
        {"manual, automatic", true, true, true, 2, automatic, automatic},
        {"manual, 2 places", true, false, true, 2, automatic, L"2"},
        {"calculated with automatic on", false, true, true, 3, L"0", L"3"},
        {"significant figures, 0", true, false, false, 0, L"1", L"1"},
        {"significant figures, automatic", true, true, false, 0, L"1", L"1"},
    };
    for (const Case& c : cases)
    {
        fOptions.userEditable = c.userEditable;
        fOptions.automaticDecimal = c.isAuto;
        fOptions.precisionDecimal = c.decimal;
        fOptions.precision = c.precision;
        fOptions.applyPrecisionDecimal = true;
        Open();
        const HeadlessDialog::Control& list = C(CPanel::kPrecisionID);
        EXPECT_EQ(c.firstRow, list.items.front()) << c.what;
        EXPECT_EQ(S(L"IDSX_MAX_PRECISION"), list.items.back()) << c.what;
        EXPECT_EQ(c.shown, ActiveText(CPanel::kPrecisionID)) << c.what;
    }

    // Picking automatic stores it with precision 0; picking "5" stores 5.
    fOptions.userEditable = true;
    fOptions.precisionDecimal = true;
    fOptions.automaticDecimal = false;
    fOptions.precision = 2;
    Open();
    fHost.UserSelectRow(CPanel::kPrecisionID, 0);
    fPanel.GetControls();
    EXPECT_TRUE(fOptions.applyAutomaticDecimal);
    EXPECT_TRUE(fOptions.automaticDecimal);
    EXPECT_EQ(0, fOptions.precision);
    // The second pick follows without another Open. It must clear the automatic flag that the
    // first pick set, as well as store the number.
    fHost.UserSelectRow(CPanel::kPrecisionID, RowOf(C(CPanel::kPrecisionID), L"5"));
    fPanel.GetControls();
    EXPECT_FALSE(fOptions.automaticDecimal);
    EXPECT_EQ(5, fOptions.precision);
}

TEST_F(ColumnOptionsPage, ColorRowsAreCustomThenTheStandardColours)
{
    Build();
    // Standard colour 3 belongs in row 4, because the custom row comes first and moves each
    // standard colour down by one.
    fOptions.color = GetStandardColor(3);
    Open();
    const HeadlessDialog::Control& list = C(CPanel::kColorComboID);
    // One custom row and 47 standard colours. The assertion ends the test on a shorter list,
    // before the loop indexes up to row 47.
    ASSERT_EQ(48u, list.items.size());
    EXPECT_EQ(S(L"IDSX_CUSTOM"), list.items[0]);
    for (int32_t i = 0; i < 47; ++i)
        EXPECT_EQ(GetStringByIndex(uint32_t(GetStandardColorStringID(i))), list.items[size_t(i + 1)]) << i;
    EXPECT_EQ(4, list.activeRow);
    EXPECT_TRUE(ColorsEqual(GetStandardColor(3), C(CPanel::kColorButtonID).color));
}

// Finds red by its displayed name, so the tests do not depend on its place among the standard
// colours. Returns -1 when no name matches.
int32_t RedIndex()
{
    for (int32_t i = 0; i < 47; ++i)
        if (GetStringByIndex(uint32_t(GetStandardColorStringID(i))) == S(L"IDSX_RED"))
            return i;
    return -1;
}

// Two columns edited together, as the data world merges them (2 and 3
// decimal places, different colours): what OK leaves in the record after
// each of the person's choices.
TEST_F(ColumnOptionsPage, MultiEditAppliesOnlyWhatThePersonChose)
{
    Build();
    const GColor red = GetStandardColor(RedIndex());
    // Neither the record's colour nor red, so a check on the button can tell that it kept what it
    // showed before from a repaint with either of the others.
    const GColor shownBefore = GetStandardColor(20);
    struct Case
    {
        const char* what;
        std::function<void()> act;
        bool applyPrecision;
        int32_t precision;
        bool applyColor;
        bool colorIsRed;
    };
    // Builds the person's answer to the colour chooser. The lambda copies both arguments because
    // it is called later, from inside the panel's handler.
    auto chooser = [](bool accept, GColor answer) {
        SetChosenColorHook([accept, answer](GColor* c) {
            *c = answer;
            return accept;
        });
    };
    // Each row gives an action and then what GetControls must leave: the precision flag and value,
    // then the colour flag and whether the colour is red. A choice in one list must not switch on
    // the flag of the other.
    const Case cases[] = {
        {"untouched: 2 and 3 decimals stay", [] {}, false, 2, false, false},
        {"pick 4: both get 4",
         [this] { fHost.UserSelectRow(CPanel::kPrecisionID, RowOf(C(CPanel::kPrecisionID), L"4")); }, true, 4, false, false},
        {"red from the list",
         [this] { fHost.UserSelectRow(CPanel::kColorComboID, RowOf(C(CPanel::kColorComboID), S(L"IDSX_RED"))); }, false, 2,
         true, true},
        {"chooser from the button, cancelled",
         [&] {
             chooser(false, red);
             fHost.UserClick(CPanel::kColorButtonID);
         },
         false, 2, false, false},
        {"chooser from the custom row, cancelled",
         [&] {
             chooser(false, red);
             fHost.UserSelectRow(CPanel::kColorComboID, 0);
             // The person has just selected row 0. Since the chooser was cancelled, the panel must
             // put the list back to no selection, because the columns still differ in colour.
             EXPECT_EQ(-1, C(CPanel::kColorComboID).activeRow);
         },
         false, 2, false, false},
        {"chooser from the button, red chosen",
         [&] {
             chooser(true, red);
             fHost.UserClick(CPanel::kColorButtonID);
         },
         false, 2, true, true},
    };
    for (const Case& c : cases)
    {
        // A fresh record for each case, since GetControls writes the outcome of the previous case
        // into it.
        fOptions = GColumnDisplayOptions();
        fOptions.userEditable = true;
        fOptions.automaticDecimal = false;
        fOptions.precision = 2;
        // Off means that the columns differ. The record still carries 2, the value of one of them,
        // which must not be shown or applied to the other without a pick.
        fOptions.applyPrecision = false;
        fOptions.color = GetStandardColor(0);
        fOptions.applyColor = false;
        // Set before Open, which leaves the button alone while the colour is not agreed. It is
        // renewed for each case because a chosen colour repaints the button.
        C(CPanel::kColorButtonID).color = shownBefore;
        Open();
        EXPECT_EQ(-1, C(CPanel::kPrecisionID).activeRow) << c.what;
        EXPECT_EQ(-1, C(CPanel::kColorComboID).activeRow) << c.what;
        c.act();
        // Removed before the controls are read, so that GetControls cannot open a chooser with the
        // answer of this case.
        SetChosenColorHook(nullptr);
        fPanel.GetControls();
        EXPECT_EQ(c.applyPrecision, fOptions.applyPrecision) << c.what;
        EXPECT_EQ(c.precision, fOptions.precision) << c.what;
        EXPECT_EQ(c.applyColor, fOptions.applyColor) << c.what;
        EXPECT_TRUE(ColorsEqual(c.colorIsRed ? red : GetStandardColor(0), fOptions.color)) << c.what;
        // Where a colour was applied the button no longer has to show the old one, so it is
        // checked just for the cases that left the colour alone.
        if (!c.applyColor)
        {
            EXPECT_TRUE(ColorsEqual(shownBefore, C(CPanel::kColorButtonID).color)) << c.what;
        }
    }
}

// The columns agree on automatic precision but a calculated column is not
// offered it: OK without a pick keeps automatic where the columns had it.
TEST_F(ColumnOptionsPage, AnUntouchedPrecisionListLeavesAutomaticPrecision)
{
    Build();
    fOptions.userEditable = false;
    fOptions.automaticDecimal = true;
    fOptions.precision = 3;
    Open();
    // The list shows 3 although automatic is on, because Automatic is not among the rows of a
    // column that is not user editable.
    EXPECT_EQ(L"3", ActiveText(CPanel::kPrecisionID));
    fPanel.GetControls();
    // Reading the shown row as if it had been picked would turn automatic off here. The panel has
    // to go by the person's pick and not by the active row.
    EXPECT_TRUE(fOptions.automaticDecimal);
    EXPECT_EQ(3, fOptions.precision);
}

// This edition's layouts: the fields of the controls they lack come back as
// they went in, only three apply flags written false.
TEST_F(ColumnOptionsPage, FieldsOfControlsTheLayoutLacksPassThrough)
{
    Build();
    fOptions.ppSize = 4;
    fOptions.ppFromColumn = true;
    fOptions.ppColumnNames = {L"Run 1 | Time", L"Run 1 | Position"};
    fOptions.ppColumnIndex = 1;
    fOptions.forceScientific = true;
    fOptions.useErrorCalculations = true;
    fOptions.errorFixed = false;
    fOptions.errorConstant = false;
    fOptions.errorValue = 2.5;
    fOptions.errorColumnNames = fOptions.ppColumnNames;
    fOptions.errorColumnIndex = 0;
    // A copy from before Open, because the panel works directly on fOptions. It serves for fields
    // whose starting value this test did not set itself.
    const GColumnDisplayOptions before = fOptions;
    Open();
    fPanel.GetControls();
    EXPECT_FALSE(fOptions.applyPrecisionDecimal);
    EXPECT_FALSE(fOptions.applyErrorFixed);
    EXPECT_FALSE(fOptions.applyErrorConstant);
    EXPECT_EQ(before.applyPPSize, fOptions.applyPPSize);
    // The layout has no size list, so the panel finds no control to read and must keep the
    // incoming 4. The same holds for the other fields set above.
    EXPECT_EQ(4, fOptions.ppSize);
    EXPECT_TRUE(fOptions.ppFromColumn);
    EXPECT_EQ(1, fOptions.ppColumnIndex);
    EXPECT_TRUE(fOptions.applyForceScientific);
    EXPECT_TRUE(fOptions.forceScientific);
    EXPECT_TRUE(fOptions.applyUseErrorCalculations);
    EXPECT_TRUE(fOptions.useErrorCalculations);
    EXPECT_FALSE(fOptions.errorFixed);
    EXPECT_FALSE(fOptions.errorConstant);
    EXPECT_EQ(2.5, fOptions.errorValue);
    EXPECT_EQ(0, fOptions.errorColumnIndex);
    EXPECT_EQ(before.applyPPStyle, fOptions.applyPPStyle);
    EXPECT_EQ(before.ppStyle, fOptions.ppStyle);
    EXPECT_EQ(before.precision, fOptions.precision);
    EXPECT_EQ(before.automaticDecimal, fOptions.automaticDecimal);
}

TEST_F(ColumnOptionsPage, TheFullPageFillsAndReadsItsFurtherControls)
{
    Build(true);
    fOptions.ppSize = 3;
    fOptions.ppFromColumn = true;
    fOptions.ppColumnNames = {L"Run 1 | Time", L"Run 1 | Position"};
    fOptions.ppColumnIndex = 1;
    // Significant figures at first, so that the later click on decimal places has to rebuild the
    // precision list.
    fOptions.precisionDecimal = false;
    fOptions.precision = 4;
    fOptions.automaticDecimal = false;
    fOptions.useErrorCalculations = true;
    fOptions.errorFixed = false;
    fOptions.errorConstant = false;
    fOptions.errorValue = 2.5;
    fOptions.errorColumnNames = fOptions.ppColumnNames;
    // No column is chosen yet. Since the amount comes from a column, Open has to select row 0
    // instead of leaving the list without a selection.
    fOptions.errorColumnIndex = -1;
    Open();
    EXPECT_EQ(StringRun(L"IDSX_PP_SIZE_TEXT0", 5), C(CPanel::kSizeID).items);
    EXPECT_EQ(3, C(CPanel::kSizeID).activeRow);
    EXPECT_TRUE(C(CPanel::kFromColumnRadioID).active);
    EXPECT_EQ(1, C(CPanel::kPPColumnID).activeRow);
    EXPECT_TRUE(C(CPanel::kSignificantFiguresRadioID).active);
    EXPECT_EQ(L"1", C(CPanel::kPrecisionID).items.front());
    EXPECT_EQ(L"4", ActiveText(CPanel::kPrecisionID));
    EXPECT_TRUE(C(CPanel::kErrorPercentRadioID).active);
    // errorFixed false means a percentage, so the percent radio is active and the label reads "%".
    // The click on the amount radio below changes both.
    EXPECT_EQ(L"%", C(CPanel::kErrorUnitLabelID).text);
    EXPECT_EQ(L"2.5", C(CPanel::kErrorValueID).text);
    EXPECT_TRUE(C(CPanel::kErrorFromColumnRadioID).active);
    // Error bars on, amount from a column: the column list is enabled with
    // its first row, the value entry disabled.
    EXPECT_TRUE(C(CPanel::kErrorColumnID).enabled);
    EXPECT_EQ(0, C(CPanel::kErrorColumnID).activeRow);
    EXPECT_FALSE(C(CPanel::kErrorValueID).enabled);

    // The person's changes.
    fHost.UserSelectRow(CPanel::kSizeID, 1);
    // Moves the source from a column to a fixed interval, so the column list is disabled and the
    // interval list enabled. Just one of the two is usable at a time.
    fHost.UserClick(CPanel::kEveryNPointsRadioID);
    EXPECT_FALSE(C(CPanel::kPPColumnID).enabled);
    EXPECT_TRUE(C(CPanel::kIntervalID).enabled);
    fHost.UserClick(CPanel::kDecimalPlacesRadioID);
    // The list is rebuilt for decimal places: Automatic becomes the first row in place of "1". The
    // chosen value 4 has to be kept by its text, since its row number changes with the new rows.
    EXPECT_EQ(S(L"IDSX_AUTOMATIC"), C(CPanel::kPrecisionID).items.front());
    EXPECT_EQ(L"4", ActiveText(CPanel::kPrecisionID));
    fHost.UserClick(CPanel::kErrorAmountRadioID);
    // With a fixed amount the label is a single space, not an empty string.
    EXPECT_EQ(L" ", C(CPanel::kErrorUnitLabelID).text);
    fHost.UserClick(CPanel::kErrorConstantRadioID);
    EXPECT_TRUE(C(CPanel::kErrorValueID).enabled);
    EXPECT_FALSE(C(CPanel::kErrorColumnID).enabled);
    fHost.UserType(CPanel::kErrorValueID, L"0.75");
    // Turns the check on. While scientific notation is forced, the significant figures radio is
    // disabled; decimal places was already chosen above.
    fHost.UserClick(CPanel::kScientificID);
    EXPECT_FALSE(C(CPanel::kSignificantFiguresRadioID).enabled);
    // Reads all the changes in one go. Each radio choice comes back as a value together with its
    // apply flag, and the typed "0.75" is turned into a number.
    fPanel.GetControls();
    EXPECT_TRUE(fOptions.applyPPSize);
    EXPECT_EQ(1, fOptions.ppSize);
    EXPECT_TRUE(fOptions.applyPPFromColumn);
    EXPECT_FALSE(fOptions.ppFromColumn);
    EXPECT_TRUE(fOptions.precisionDecimal);
    EXPECT_TRUE(fOptions.applyErrorFixed);
    EXPECT_TRUE(fOptions.errorFixed);
    EXPECT_TRUE(fOptions.applyErrorConstant);
    EXPECT_TRUE(fOptions.errorConstant);
    EXPECT_EQ(0.75, fOptions.errorValue);
    EXPECT_TRUE(fOptions.forceScientific);

    // Error bars off: every error control but the check is disabled.
    fHost.UserClick(CPanel::kErrorBarsID);
    for (int id : {int(CPanel::kErrorPercentRadioID), int(CPanel::kErrorAmountRadioID), int(CPanel::kErrorConstantRadioID),
                   int(CPanel::kErrorFromColumnRadioID), int(CPanel::kErrorUnitLabelID), int(CPanel::kErrorValueID),
                   int(CPanel::kErrorColumnID)})
        EXPECT_FALSE(C(id).enabled) << id;
}

TEST_F(ColumnOptionsPage, TimeOfDayColumnsCannotChangeTheirPrecisionMode)
{
    Build(true);
    // The flag alone must lock the controls; the other fields keep their defaults, which shows
    // that no further setting is needed.
    fOptions.isTimeOfDay = true;
    Open();
    for (int id : {int(CPanel::kDecimalPlacesRadioID), int(CPanel::kSignificantFiguresRadioID), int(CPanel::kScientificID)})
        EXPECT_FALSE(C(id).enabled) << id;
}

TEST_F(ColumnOptionsPage, HelpOpensThePageOfTheDialogAndMode)
{
    Build();
    struct Case
    {
        bool editing, calculated;
        const wchar_t* page;
    };
    // When editing, both kinds of column share one help page. For a new column the page depends on
    // whether it is calculated.
    const Case cases[] = {
        {true, true, L"OptsTabColumnOpts.html"},
        {true, false, L"OptsTabColumnOpts.html"},
        {false, true, L"OptsTab.html"},
        {false, false, L"OptionsTab.html"},
    };
    std::vector<cppstring> opened;
    SetOpenURLHook([&](const cppstring& url) {
        opened.push_back(url);
        return 1;
    });
    for (const Case& c : cases)
    {
        Open(c.editing, c.calculated);
        // Emptied for each case, so a size of one proves that this call opened exactly one page.
        opened.clear();
        fPanel.OnHelp();
        ASSERT_EQ(1u, opened.size());
        // Compares the file name alone, so the test does not depend on the folder that the help
        // pages are opened from.
        const cppstring file = opened[0].substr(opened[0].find_last_of(L"/") + 1);
        EXPECT_EQ(c.page, file);
    }
    // Cleared here because the fixture's destructor resets just the colour hook, and this lambda
    // refers to the local vector opened.
    SetOpenURLHook(nullptr);
    EXPECT_EQ(0, fPanel.Validate());
}
}   // namespace
