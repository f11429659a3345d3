// The FFT/histogram column options' live view: its layout, the radio group
// with its hidden radio, and the modal run worked as a person would.
#include "tests/gui_dialogs/DialogGuiSupport.h"

#include <string>
#include <vector>

#include "core/data/GColumnDisplayOptions.h"
#include "core/dialogs/GDialogs.h"
#include "core/dialogs/GFFTHistColumnOptsDlg.h"
#include "core/foundation/GStringTable.h"
#include "core/foundation/GTextUtils.h"
#include "core/resources/GHelpPages.h"
#include "core/resources/GXColor.h"
#include "gui/dialogs/LXFFTHistColumnOptsDlg.h"
#include "gui/shell/LXMainWindow.h"
#include "tests/support/KelmoraTestSupport.h"

namespace fft_hist_view_tests
{
using D = GFFTHistColumnOptsDlg;

// Works the view in two ways: built straight on a record and shown, to read its places and first
// state, or run modally through OSFFTHistColumnOptionsDialog by a script that acts on the view.
// The script has to be set before the modal call, because nothing else in the test would end the
// dialog. Edits come back in the record that was passed in, so the tests check it after the run
// has returned. They start from one blue column with two fixed decimals and change only the fields
// they are about.
GColumnDisplayOptions OneColumn()
{
    GColumnDisplayOptions options;
    options.color = GetStandardColor(kStandardColorBlue);
    options.precision = 2;
    options.automaticDecimal = false;
    return options;
}

// Null when the control is missing or of another class. The tests use the result at once, so the
// id must be that of a combo box.
Gtk::ComboBox* Combo(LXDialog& view, int id) { return dynamic_cast<Gtk::ComboBox*>(FindControl(view, id)); }
Gtk::ToggleButton* Toggle(LXDialog& view, int id) { return dynamic_cast<Gtk::ToggleButton*>(FindControl(view, id)); }

TEST(FFTHistColumnView, ThePlacesAndTheStartingStateFollowTheRecord)
{
    GColumnDisplayOptions options = OneColumn();
    LXFFTHistColumnOptsDlg view(&options);
    view.show();
    DrainEvents();
    EXPECT_EQ("FFT/Histogram Column Options", view.get_title());
    int width = 0, height = 0;
    view.GetFixed().get_size_request(width, height);
    EXPECT_EQ(266, width);
    EXPECT_EQ(246, height);
    const PlacedControl placed[] = {{D::kColorButtonID, 24, 32, 26, 24}, {D::kColorComboID, 64, 32, 184, 28},
                                    {D::kPrecisionID, 26, 110, 182, 28}, {D::kScientificID, 18, 202, 222, 20}};
    for (const PlacedControl& p : placed)
        ExpectPlaced(view, p);
    const std::vector<Gtk::Widget*> row = ButtonRow(view);
    // Stops the test here if the count is wrong, since the next lines index the row up to 2.
    ASSERT_EQ(3u, row.size());
    EXPECT_EQ(FindControl(view, kDialogHelpControl), row[0]);
    EXPECT_EQ(FindControl(view, kDialogCancelControl), row[1]);
    EXPECT_EQ(FindControl(view, kDialogOKControl), row[2]);
    // One row stands ahead of the standard colours, so the row of a colour is its index plus one.
    EXPECT_EQ(1 + kStandardColorBlue, Combo(view, D::kColorComboID)->get_active_row_number());
    EXPECT_TRUE(Toggle(view, D::kDecimalPlacesID)->get_active());
    EXPECT_FALSE(Toggle(view, D::kSignificantFiguresID)->get_active());
    EXPECT_EQ("2", ReadText(view, D::kPrecisionID));
    EXPECT_FALSE(view.GetHiddenRadio()->get_visible());
    EXPECT_EQ(0, view.GetSuppressionCount());
    view.hide();
}

TEST(FFTHistColumnView, ColumnsOfTwoModesShowNoRadioAndARadioClickRefillsTheCounts)
{
    GColumnDisplayOptions options = OneColumn();
    // With these two flags off the record stands for columns that differ. The precision of 2 and
    // the blue it still holds must then not appear in the view.
    options.applyPrecisionDecimal = false;
    options.applyColor = false;
    // Stays false if the script is never called, in which case the expectations inside it would
    // have gone unchecked.
    bool ran = false;
    SetNextDialogViewScript([&](LXDialog& view) {
        ran = true;
        // GTK keeps one member of a radio group active, so both visible radios can be off only
        // while the hidden one holds the selection.
        EXPECT_FALSE(Toggle(view, D::kDecimalPlacesID)->get_active());
        EXPECT_FALSE(Toggle(view, D::kSignificantFiguresID)->get_active());
        // A row number of -1 is a combo box with nothing chosen.
        EXPECT_EQ(-1, Combo(view, D::kPrecisionID)->get_active_row_number());
        EXPECT_EQ(-1, Combo(view, D::kColorComboID)->get_active_row_number());
        Click(view, D::kSignificantFiguresID);
        EXPECT_TRUE(Toggle(view, D::kSignificantFiguresID)->get_active());
        // The significant-figure counts start at one.
        Combo(view, D::kPrecisionID)->set_active(0);
        EXPECT_EQ(ConvertWideToUTF8(GetStringByKey(L"IDSX_1")), ReadText(view, D::kPrecisionID));
        // The change of mode keeps the chosen count: the list still reads as one, and one is the
        // precision that OK returns.
        Click(view, D::kDecimalPlacesID);
        EXPECT_EQ(ConvertWideToUTF8(GetStringByKey(L"IDSX_1")), ReadText(view, D::kPrecisionID));
        Combo(view, D::kColorComboID)->set_active(1 + kStandardColorRed);
        EndWithOK(view);
    });
    EXPECT_TRUE(OSFFTHistColumnOptionsDialog(&options));
    ASSERT_TRUE(ran);
    // The flags that came in false are true now because the person made a choice in each group.
    // The mode is decimal because Decimal Places was the last radio clicked.
    EXPECT_TRUE(options.applyPrecisionDecimal);
    EXPECT_TRUE(options.precisionDecimal);
    EXPECT_TRUE(options.applyPrecision);
    EXPECT_EQ(1, options.precision);
    EXPECT_TRUE(options.applyColor);
    EXPECT_EQ(GetStandardColor(kStandardColorRed), options.color);
    EXPECT_EQ(0, GetMainWindow()->GetOpenDialogCount());
}

TEST(FFTHistColumnView, CancelClosingAndHelpLeaveTheRunWithoutOK)
{
    std::vector<cppstring> opened;
    // The hook holds a reference to the local vector, so it is taken out again before the test
    // returns.
    SetOpenURLHook([&](const cppstring& url) {
        opened.push_back(url);
        return 1;
    });
    GColumnDisplayOptions options = OneColumn();
    SetNextDialogViewScript([](LXDialog& view) {
        // Help does not end the run, which is why the script still has to cancel.
        Click(view, kDialogHelpControl);
        EXPECT_TRUE(view.get_visible());
        EndWithCancel(view);
    });
    EXPECT_FALSE(OSFFTHistColumnOptionsDialog(&options));
    // The second run gets a script of its own and leaves through the window manager, which must
    // count as a cancel.
    SetNextDialogViewScript([](LXDialog& view) { CloseByWindowManager(view); });
    EXPECT_FALSE(OSFFTHistColumnOptionsDialog(&options));
    SetOpenURLHook(nullptr);
    // The one address comes from the Help click of the first run; closing the window opens
    // nothing.
    ASSERT_EQ(1u, opened.size());
    EXPECT_NE(cppstring::npos, opened[0].find(gHelpPages[D::kHelpPage]));
}

TEST(FFTHistColumnView, EveryCaptionShowsItsWholeText)
{
    GColumnDisplayOptions options = OneColumn();
    LXFFTHistColumnOptsDlg view(&options);
    view.show();
    // Comparing with an empty list, rather than asking whether it is empty, makes a failure print
    // the captions that are cut.
    EXPECT_EQ(std::vector<std::string>(), CutCaptionsOnEveryPage(view));
    view.hide();
}
}
