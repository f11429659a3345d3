// The live views of the text, text annotation, table and oval/rectangle
// option dialogs: their layouts, buttons, hidden radios and mixed checks,
// and the table's question about an empty column list.
#include "tests/gui_dialogs/DialogGuiSupport.h"

#include <string>
#include <vector>

#include "core/dialogs/GDialogs.h"
#include "core/dialogs/GOvalAndRectOptionsDlg.h"
#include "core/dialogs/GTableOptionsDlg.h"
#include "core/dialogs/GTextAnnotationOptionsDlg.h"
#include "core/dialogs/GTextOptionsDlg.h"
#include "core/pageobjects/GUIOval.h"
#include "core/pageobjects/GUIText.h"
#include "core/pageobjects/GUITextAnnotation.h"
#include "core/pages/GOptionDialogs.h"
#include "core/table/GUITable.h"
#include "gui/dialogs/LXOvalAndRectOptionsDlg.h"
#include "gui/dialogs/LXTableOptionsLiteDlg.h"
#include "gui/dialogs/LXTextAnnotOptionsLiteDlg.h"
#include "gui/dialogs/LXTextOptionsDlg.h"
#include "gui/shell/LXMainWindow.h"
#include "tests/support/KelmoraTestSupport.h"

namespace object_options_view_tests
{
// Fixture for the option dialogs. Most tests build a view directly on an options struct, show it
// and let Gtk work through its events before they read places and states; the last one goes
// through the factory's modal run. A false "set..." flag in the options means that the selected
// objects differ in that value, and the view has to show it undecided.
class ObjectOptionsView : public testing::Test
{
protected:
    // Help, Cancel and OK from left to right, OK the default.
    static void ExpectHelpCancelOK(LXDialog& view)
    {
        const std::vector<Gtk::Widget*> row = ButtonRow(view);
        // Stops this helper before row[0] to row[2] are read from a shorter list. The calling test
        // goes on.
        ASSERT_EQ(3u, row.size());
        EXPECT_EQ(FindControl(view, kDialogHelpControl), row[0]);
        EXPECT_EQ(FindControl(view, kDialogCancelControl), row[1]);
        EXPECT_EQ(FindControl(view, kDialogOKControl), row[2]);
        EXPECT_TRUE(FindControl(view, kDialogOKControl)->has_default());
    }
    static void ExpectFixedSize(Gtk::Fixed& fixed, int width, int height)
    {
        int w = 0, h = 0;
        // Reads the size the view asks for, not the one it was given, so the window's real size
        // plays no part.
        fixed.get_size_request(w, h);
        EXPECT_EQ(width, w);
        EXPECT_EQ(height, h);
    }
    // The shown radios of the group: none is active while the hidden one is.
    static std::vector<bool> RadiosActive(LXDialog& view, const std::vector<int>& ids)
    {
        // The result has one entry per id, in the order of the ids. A missing or hidden radio
        // fails the expectation but still gets its entry, so the comparison with the expected list
        // keeps its positions.
        std::vector<bool> active;
        for (int id : ids)
        {
            auto* radio = dynamic_cast<Gtk::RadioButton*>(FindControl(view, id));
            active.push_back(radio != nullptr && radio->get_active());
            EXPECT_TRUE(radio != nullptr && radio->get_visible()) << id;
        }
        return active;
    }
    static bool LooksMixed(LXDialog& view, int id)
    {
        Gtk::Widget* check = FindControl(view, id);
        // A mixed check is recognised by its background colour in the normal state, a red part of
        // 0x7777. A missing check counts as not mixed.
        return check != nullptr && check->get_style()->get_bg(Gtk::STATE_NORMAL).get_red() == 0x7777;
    }

    ScopedAppBrain fBrain;
};

TEST_F(ObjectOptionsView, TheTextViewPlacesItsControlsAndShowsMixedValuesUndecided)
{
    using T = GTextOptionsDlg;
    // Both flags off give the undecided state: no justification radio is active and the check
    // looks mixed.
    SGUITextDlgOptions options;
    options.setJustification = false;
    options.setMakeAllTextVisible = false;
    // The view works on the test's own struct, which is declared first and so outlives it. OnOK
    // further down writes its results there.
    LXTextOptionsDlg view(&options);
    view.show();
    DrainEvents();
    EXPECT_EQ("Text Options", view.get_title());
    ExpectFixedSize(view.GetFixed(), 484, 230);
    for (const PlacedControl& p : {PlacedControl{T::kFontButtonID, 170, 12, 290, 28},
                                   PlacedControl{T::kBackgroundColorButtonID, 140, 50, 26, 24},
                                   PlacedControl{T::kBackgroundColorComboID, 170, 48, 290, 28},
                                   PlacedControl{T::kMakeAllTextVisibleCheckID, 32, 190, 228, 26}})
        ExpectPlaced(view, p);
    // The label is checked by its right edge: it ends at 134, six pixels before the colour button
    // at 140.
    ExpectWholeCaptionEndingAt(view, T::kBackgroundLabelID, 134, 52);
    // A Gtk radio group always has one active member. Here that is a hidden radio, which is why
    // all three shown ones can be off.
    EXPECT_EQ((std::vector<bool>{false, false, false}), RadiosActive(view, view.GetLogic().GetJustificationIDs()));
    EXPECT_TRUE(LooksMixed(view, T::kMakeAllTextVisibleCheckID));
    ExpectHelpCancelOK(view);
    // Center chosen: only it is on, and the mixed check decided by a click.
    Click(view, T::kCenterRadioID);
    Click(view, T::kMakeAllTextVisibleCheckID);
    EXPECT_EQ((std::vector<bool>{false, true, false}), RadiosActive(view, view.GetLogic().GetJustificationIDs()));
    EXPECT_FALSE(LooksMixed(view, T::kMakeAllTextVisibleCheckID));
    // Calls the logic directly, as no modal run is waiting for an answer. Center is the second
    // radio, so the justification becomes 1, and both "set" flags turn true because the clicks
    // decided the two values.
    EXPECT_TRUE(view.GetLogic().OnOK());
    EXPECT_EQ(1, options.justification);
    EXPECT_TRUE(options.setJustification);
    EXPECT_TRUE(options.setMakeAllTextVisible);
    view.hide();
}

TEST_F(ObjectOptionsView, TheAnnotationViewPlacesItsControls)
{
    using N = GTextAnnotationOptionsDlg;
    SGUITextAnnotationDlgOptions options;
    // Only the edge is left undecided. The justification keeps its default, so in contrast to the
    // text dialog one radio is active from the start.
    options.setShowEdge = false;
    LXTextAnnotOptionsLiteDlg view(&options);
    view.show();
    DrainEvents();
    EXPECT_EQ("Text Annotation Options", view.get_title());
    ExpectFixedSize(view.GetFixed(), 482, 320);
    for (const PlacedControl& p : {PlacedControl{N::kFontButtonID, 168, 14, 292, 28},
                                   PlacedControl{N::kBackgroundColorButtonID, 168, 52, 26, 24},
                                   PlacedControl{N::kBackgroundColorComboID, 200, 50, 260, 28},
                                   PlacedControl{N::kShowEdgeCheckID, 28, 204, 80, 20},
                                   PlacedControl{N::kEdgeColorButtonID, 170, 228, 26, 24},
                                   PlacedControl{N::kEdgeColorComboID, 202, 228, 244, 28},
                                   PlacedControl{N::kThicknessListID, 168, 260, 278, 28}})
        ExpectPlaced(view, p);
    // The logic has an id for the pointer type list, but this view has no control for it.
    EXPECT_EQ(nullptr, FindControl(view, N::kPointerTypeListID));
    EXPECT_TRUE(LooksMixed(view, N::kShowEdgeCheckID));
    EXPECT_EQ((std::vector<bool>{false, true, false}), RadiosActive(view, view.GetLogic().GetJustificationIDs()))
        << "an annotation is centred by default";
    ExpectHelpCancelOK(view);
    view.hide();
}

TEST_F(ObjectOptionsView, TheOvalViewPlacesItsControlsAndIsTitledByTheKind)
{
    using O = GOvalAndRectOptionsDlg;
    // One view class serves both kinds. The layout is the same, and only the title follows the
    // kind the options were made for.
    for (bool rectangle : {false, true})
    {
        SGUIOvalAndRectDlgOptions options = GetDefaultSGUIOvalAndRectDlgOptions(rectangle);
        LXOvalAndRectOptionsDlg view(&options);
        view.show();
        DrainEvents();
        EXPECT_EQ(rectangle ? "Rectangle Options" : "Oval Options", view.get_title());
        ExpectFixedSize(view.GetFixed(), 388, 188);
        for (const PlacedControl& p : {PlacedControl{O::kEdgeColorButtonID, 80, 30, 26, 24},
                                       PlacedControl{O::kEdgeColorComboID, 110, 28, 262, 28},
                                       PlacedControl{O::kThicknessListID, 110, 60, 262, 28},
                                       PlacedControl{O::kContentColorButtonID, 80, 140, 26, 24},
                                       PlacedControl{O::kContentColorComboID, 110, 140, 262, 28}})
            ExpectPlaced(view, p);
        ExpectHelpCancelOK(view);
        view.hide();
    }
}

TEST_F(ObjectOptionsView, TheTableViewHasTheFontButtonOnly)
{
    SGUITableDlgOptions options;
    options.fontName = L"Sans";
    // One column in the list; the dialog asks its question on OK when the list is empty, and OK is
    // not pressed here.
    options.columnIDs = {3};
    LXTableOptionsLiteDlg view(&options);
    view.show();
    DrainEvents();
    EXPECT_EQ("Table Options", view.get_title());
    ExpectFixedSize(view.GetFixed(), 400, 102);
    ExpectPlaced(view, {GTableOptionsDlg::kFontButtonID, 26, 22, 266, 28});
    // The logic's column tree has an id but no control in this view, so the columns cannot be
    // changed from here.
    EXPECT_EQ(nullptr, FindControl(view, GTableOptionsDlg::kColumnTreeID));
    ExpectHelpCancelOK(view);
    view.hide();
}

// The options name no column, so each OK leads to the question whether to go on without any. No
// returns to the dialog, and Yes lets it end with the list still empty.
TEST_F(ObjectOptionsView, ATableWithoutColumnsIsAskedAboutAndNoKeepsTheDialogOpen)
{
    SGUITableDlgOptions options;
    options.fontName = L"Sans";
    // The answers in the order they are used, as Gtk response codes: -9 is No, -8 is Yes.
    ScriptedDialogs dialogs({-9, -8});
    bool stayedOpen = false;
    SetNextDialogViewScript([&](LXDialog& view) {
        EndWithOK(view);
        // Noted inside the script, between the two OKs, because the dialog has ended by the time
        // the factory returns.
        stayedOpen = view.get_visible();
        EndWithOK(view);
    });
    EXPECT_TRUE(OSTableOptionsDialog(&options));
    EXPECT_TRUE(stayedOpen) << "No keeps the dialog open";
    // One question for each OK: the first No is not remembered.
    ASSERT_EQ(2u, dialogs.Shown().size());
    EXPECT_EQ(L"YesNo", dialogs.Shown()[0].kind);
    EXPECT_EQ(S(L"IDSX_NO_COLUMNS_TO_DISPLAY"), dialogs.Shown()[0].text);
    EXPECT_TRUE(options.columnIDs.empty());
    EXPECT_EQ(0, GetMainWindow()->GetOpenDialogCount());
}
}   // namespace object_options_view_tests
