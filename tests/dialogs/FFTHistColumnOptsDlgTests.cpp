// The FFT/histogram column options over a headless host laid out as its
// view: colour, precision mode and count, scientific notation, for one
// column or several edited at once.
#include <gtest/gtest.h>

#include <vector>

#include "core/data/GColumnDisplayOptions.h"
#include "core/dialogs/GDialogs.h"
#include "core/dialogs/GFFTHistColumnOptsDlg.h"
#include "core/foundation/GStringTable.h"
#include "core/resources/GXColor.h"
#include "core/resources/GXColorChooser.h"
#include "tests/support/DialogTestSupport.h"
#include "tests/support/KelmoraTestSupport.h"

namespace fft_hist_options_tests
{
using Kind = HeadlessDialog::Kind;
using D = GFFTHistColumnOptsDlg;

// Tests change fOptions and then call Open. OnOK writes into the same object, so opening again
// starts from the result of the last OK.
class FFTHistOptions : public testing::Test
{
protected:
    FFTHistOptions()
    {
        fHost.SetDialogTitle(L"FFT/Histogram Column Options");
        fHost.Add(D::kColorButtonID, Kind::kColorButton);
        fHost.Add(D::kColorComboID, Kind::kColorCombo);
        fHost.Add(D::kPrecisionID, Kind::kCombo);
        fHost.Add(D::kScientificID, Kind::kTriState, L"Use Scientific _Notation");
        // The hidden radio shares group 1 with the two visible ones. The group also has a state in
        // which neither visible radio is active, for columns whose modes differ.
        fHost.AddHiddenRadio(1);
        fHost.AddRadio(D::kDecimalPlacesID, 1, L"Decimal Places");
        fHost.AddRadio(D::kSignificantFiguresID, 1, L"Significant Figures");
        fHost.OnChange(D::kColorButtonID, [this] { fLogic.OnColorButton(); });
        fHost.OnChange(D::kColorComboID, [this] { fLogic.OnColorCombo(); });
        fHost.OnChange(D::kDecimalPlacesID, [this] { fLogic.OnDecimalPlaces(); });
        fHost.OnChange(D::kSignificantFiguresID, [this] { fLogic.OnSignificantFigures(); });
        fHost.OnChange(D::kPrecisionID, [this] { fLogic.OnPrecisionChanged(); });
        fHost.OnChange(D::kScientificID, [this] { fLogic.OnScientificClicked(); });
        // One column: every value decided.
        fOptions.color = GetStandardColor(kStandardColorBlue);
        fOptions.precision = 2;
        fOptions.precisionDecimal = true;
        fOptions.automaticDecimal = false;
        fOptions.forceScientific = false;
    }
    // The chooser hook outlives a test unless it is removed. Doing it in the destructor also
    // covers a test that an assertion ends early.
    ~FFTHistOptions() override { SetChosenColorHook(nullptr); }
    void Open() { fLogic.Initialize(fHost.GetPlatformWindow(), &fOptions); }
    int PrecisionRow() { return fHost.Get(D::kPrecisionID).activeRow; }
    // The text is read through the platform call and not taken from the item list, so the tests
    // see what the dialog code itself would read.
    cppstring PrecisionText()
    {
        cppstring text;
        OSGetControlText(fHost.GetPlatformWindow(), D::kPrecisionID, &text);
        return text;
    }
    // Row of a count in the precision combo.
    int RowOf(const cppstring& text)
    {
        // The list starts at 0 for decimal places and at 1 for significant figures, so the row of
        // a count depends on the mode and is looked up by its text. A count that is not listed
        // gives -1.
        const std::vector<cppstring>& items = fHost.Get(D::kPrecisionID).items;
        for (size_t i = 0; i < items.size(); ++i)
            if (items[i] == text)
                return int(i);
        return -1;
    }

    ScopedTopLevelFolder fTop{TestTopLevelFolder()};
    HeadlessDialog fHost;
    GFFTHistColumnOptsDlg fLogic;
    GColumnDisplayOptions fOptions;
};

TEST_F(FFTHistOptions, OneColumnShowsItsValuesAndAPlainOKWritesThemBack)
{
    Open();
    EXPECT_EQ(48u, fHost.Get(D::kColorComboID).items.size()) << "the custom row, then the 47 standard colours";
    // Row 0 is the custom colour, which moves each standard colour one row down from its index.
    EXPECT_EQ(1 + kStandardColorBlue, fHost.Get(D::kColorComboID).activeRow);
    EXPECT_EQ(fOptions.color, fHost.Get(D::kColorButtonID).color);
    EXPECT_TRUE(fHost.Get(D::kDecimalPlacesID).active);
    EXPECT_FALSE(fHost.Get(D::kSignificantFiguresID).active);
    EXPECT_EQ(GetStringByKey(L"IDSX_0"), fHost.Get(D::kPrecisionID).items.front()) << "no automatic row";
    EXPECT_EQ(L"2", PrecisionText());
    EXPECT_TRUE(fHost.Get(D::kScientificID).determinate);

    // The copy is taken before OnOK, because OnOK writes into fOptions and would leave nothing to
    // compare with.
    const GColumnDisplayOptions before = fOptions;
    EXPECT_TRUE(fLogic.OnOK());
    EXPECT_EQ(before.color, fOptions.color);
    EXPECT_TRUE(fOptions.applyPrecisionDecimal);
    EXPECT_TRUE(fOptions.precisionDecimal);
    EXPECT_EQ(2, fOptions.precision);
    EXPECT_TRUE(fOptions.applyForceScientific);
    EXPECT_FALSE(fOptions.forceScientific);
}

// An apply flag that is false on opening means the columns differ in that value. It must still be
// false after OK unless the value was set in the dialog, otherwise one column's value would
// overwrite the others.
TEST_F(FFTHistOptions, SeveralColumnsKeepWhatTheyDoNotShareUnlessThePersonSetsIt)
{
    struct Case
    {
        const char* what;
        bool applyPrecision;      // the columns agree on the count
        int pick;                 // a count the person picks, -1 none
        int chooser;              // 0 untouched, 1 button cancelled, 2 custom row cancelled, 3 red picked
        bool applyPrecisionAfter;
        int32_t precisionAfter;
        bool applyColorAfter;
    };
    // In the second row the columns disagree on the count, so no row is active. Picking 4 turns
    // applyPrecision on and stores 4, while the colour stays unapplied. In the first row nothing
    // is picked, so the flag stays off and the stored 2 is left alone.
    const Case cases[] = {
        {"2 and 3 decimals, untouched", false, -1, 0, false, 2, false},
        {"2 and 3 decimals, 4 picked", false, 4, 0, true, 4, false},
        {"one count, untouched", true, -1, 0, true, 2, false},
        {"chooser cancelled by the button", false, -1, 1, false, 2, false},
        {"chooser cancelled by the custom row", false, -1, 2, false, 2, false},
        {"red picked from the combo", false, -1, 3, false, 2, true},
    };
    for (const Case& c : cases)
    {
        // Each case needs fresh options, since OnOK has turned apply flags on in the object during
        // earlier cases.
        fOptions = GColumnDisplayOptions();
        fOptions.applyColor = false;
        fOptions.precision = 2;
        fOptions.applyPrecision = c.applyPrecision;
        fOptions.automaticDecimal = false;
        // Returning false stands for a cancelled chooser. It stays in place for the red case too,
        // which shows that picking a standard colour does not depend on the chooser's answer.
        SetChosenColorHook([](GColor*) { return false; });
        Open();
        EXPECT_EQ(-1, fHost.Get(D::kColorComboID).activeRow) << c.what;
        EXPECT_EQ(c.applyPrecision ? RowOf(L"2") : -1, PrecisionRow()) << c.what;
        if (c.pick >= 0)
            fHost.UserSelectRow(D::kPrecisionID, RowOf(std::to_wstring(c.pick)));
        if (c.chooser == 1)
            fHost.UserClick(D::kColorButtonID);
        else if (c.chooser == 2)
            fHost.UserSelectRow(D::kColorComboID, 0);
        else if (c.chooser == 3)
            fHost.UserSelectRow(D::kColorComboID, 1 + kStandardColorRed);
        EXPECT_TRUE(fLogic.OnOK());
        EXPECT_EQ(c.applyPrecisionAfter, fOptions.applyPrecision) << c.what;
        EXPECT_EQ(c.precisionAfter, fOptions.precision) << c.what;
        EXPECT_EQ(c.applyColorAfter, fOptions.applyColor) << c.what;
        if (c.chooser == 3)
        {
            EXPECT_EQ(GetStandardColor(kStandardColorRed), fOptions.color) << c.what;
        }
    }
}

// The combo has no automatic row and shows a plain count even for an automatic column. The dialog
// therefore has to tell an untouched combo from a picked count, or a plain OK would switch
// automatic precision off.
TEST_F(FFTHistOptions, AnUntouchedComboKeepsAutomaticPrecision)
{
    fOptions.automaticDecimal = true;
    Open();
    EXPECT_TRUE(fLogic.OnOK());
    EXPECT_TRUE(fOptions.automaticDecimal);
    // Picking a count turns it off.
    Open();
    // Selecting 3 runs the precision handler. OK then stores the count, clears the automatic
    // setting and marks that change to be applied.
    fHost.UserSelectRow(D::kPrecisionID, RowOf(L"3"));
    EXPECT_TRUE(fLogic.OnOK());
    EXPECT_TRUE(fOptions.applyAutomaticDecimal);
    EXPECT_FALSE(fOptions.automaticDecimal);
    EXPECT_EQ(3, fOptions.precision);
}

TEST_F(FFTHistOptions, TheModeRadiosRefillTheCountsAndZeroBecomesOne)
{
    // Zero is a valid number of decimal places but not of significant figures. Changing to
    // significant figures turns 0 into 1, and changing back keeps the 1, although 0 is on offer
    // again.
    fOptions.precision = 0;
    Open();
    EXPECT_EQ(GetStringByKey(L"IDSX_0"), PrecisionText());
    fHost.UserClick(D::kSignificantFiguresID);
    EXPECT_EQ(GetStringByKey(L"IDSX_1"), fHost.Get(D::kPrecisionID).items.front());
    EXPECT_EQ(GetStringByKey(L"IDSX_1"), PrecisionText());
    EXPECT_FALSE(fHost.Get(D::kDecimalPlacesID).active);
    fHost.UserClick(D::kDecimalPlacesID);
    EXPECT_EQ(GetStringByKey(L"IDSX_0"), fHost.Get(D::kPrecisionID).items.front());
    EXPECT_EQ(GetStringByKey(L"IDSX_1"), PrecisionText()) << "the choice is kept";
    fHost.UserClick(D::kSignificantFiguresID);
    EXPECT_TRUE(fLogic.OnOK());
    EXPECT_FALSE(fOptions.precisionDecimal);
    EXPECT_EQ(1, fOptions.precision) << "zero significant figures never reach the columns";

    // Columns of different modes: no radio, no count; OK leaves the mode.
    fOptions = GColumnDisplayOptions();
    // With no shared mode it is open whether the list should count decimals or figures, so no
    // count is selected either.
    fOptions.applyPrecisionDecimal = false;
    Open();
    EXPECT_FALSE(fHost.Get(D::kDecimalPlacesID).active);
    EXPECT_FALSE(fHost.Get(D::kSignificantFiguresID).active);
    EXPECT_EQ(-1, PrecisionRow());
    EXPECT_TRUE(fLogic.OnOK());
    EXPECT_FALSE(fOptions.applyPrecisionDecimal);
}

TEST_F(FFTHistOptions, HelpOpensItsPage)
{
    std::vector<cppstring> opened;
    SetOpenURLHook([&](const cppstring& url) {
        opened.push_back(url);
        return 1;
    });
    Open();
    fLogic.OnHelp();
    // The hook holds a reference to the local list and has to be removed before the assertion can
    // return from the test.
    SetOpenURLHook(nullptr);
    ASSERT_EQ(1u, opened.size());
    EXPECT_NE(cppstring::npos, opened[0].find(L"ColumnOptsFFTHist.html")) << opened[0];
}
}
