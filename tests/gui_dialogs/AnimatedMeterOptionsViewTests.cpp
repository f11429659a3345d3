// The animated display options dialog's live view: its layout, the refusals
// of its numbers with their messages and focus, the footprints switch, and
// the point and vector dialogs opened from its buttons.
#include "tests/gui_dialogs/DialogGuiSupport.h"

#include <limits>
#include <string>
#include <vector>

#include "core/dialogs/GAnimatedMeterOptionsDlg.h"
#include "core/dialogs/GAnimatedVectorDlg.h"
#include "core/dialogs/GDialogs.h"
#include "core/foundation/GStringTable.h"
#include "core/foundation/GTextUtils.h"
#include "core/foundation/GHooks.h"
#include "core/pageobjects/GUIAnimatedMeter.h"
#include "core/pages/GOptionDialogs.h"
#include "gui/dialogs/LXAnimatedMeterOptionsDlg.h"
#include "tests/support/KelmoraTestSupport.h"

namespace
{
using AmIds = GAnimatedMeterOptionsDlg;

// These tests put LXAnimatedMeterOptionsDlg over a SGUIAnimatedMeterDlgOptions record on the
// test's own stack, then read both the controls and the record. Some show the view without a modal
// loop and question it directly. Others register a script with SetNextDialogViewScript first and
// then run the dialog modally. The script acts as the person, has to end the dialog itself, and
// leaves what it saw in locals that are checked after the modal call returns. Where one dialog
// opens another, the outer script registers the inner one just before the click.
class AnimatedOptionsView : public testing::Test
{
protected:
    ScopedAppBrain fBrain;
};

// The result of FindControl is used unchecked, so the id has to belong to a control of this view.
// GTK's is_sensitive() takes the parents into account too, so a control in a disabled container
// reads as disabled.
bool Sensitive(LXDialog& view, int id) { return FindControl(view, id)->is_sensitive(); }

TEST_F(AnimatedOptionsView, TheViewPlacesItsControlsAsItsTableSays)
{
    // The record is left at its defaults, so the selected radio and the background colour expected
    // below are the defaults of the record.
    SGUIAnimatedMeterDlgOptions options;
    LXAnimatedMeterOptionsDlg view(&options);
    view.show();
    DrainEvents();
    EXPECT_EQ("Animated Display Options", view.get_title());
    int width = 0, height = 0;
    view.GetFixed().get_size_request(width, height);
    EXPECT_EQ(724, width);
    EXPECT_EQ(318, height);
    // Each row reads id, x, y, width and height, in the pixels of the fixed container measured
    // above.
    const PlacedControl placed[] = {
        {AmIds::kHMinLabelID, 186, 106, 46, 16},  {AmIds::kHMinID, 244, 100, 74, 28},
        {AmIds::kHMaxLabelID, 330, 106, 46, 16},  {AmIds::kHMaxID, 386, 100, 74, 28},
        {AmIds::kVMinLabelID, 186, 138, 46, 16},  {AmIds::kVMinID, 244, 136, 74, 28},
        {AmIds::kVMaxLabelID, 330, 138, 46, 16},  {AmIds::kVMaxID, 386, 136, 74, 28},
        {AmIds::kAnimatePointID, 138, 184, 212, 28}, {AmIds::kFootprintsID, 26, 220, 144, 20},
        {AmIds::kIntervalID, 246, 216, 52, 24},   {AmIds::kTraceID, 396, 220, 82, 20},
        {AmIds::kShowAxesID, 26, 246, 144, 20},   {AmIds::kBackgroundButtonID, 188, 268, 26, 24},
        {AmIds::kBackgroundComboID, 222, 268, 224, 28}, {AmIds::kShowNamesID, 520, 38, 190, 20},
        {AmIds::kShowComponentsID, 520, 72, 190, 20}, {AmIds::kShowValuesID, 520, 108, 190, 20},
        {AmIds::kVector1ID, 506, 174, 192, 28},   {AmIds::kVector2ID, 506, 216, 192, 28},
        {AmIds::kVector3ID, 506, 254, 192, 28}};
    for (const PlacedControl& p : placed)
        ExpectPlaced(view, p);
    // The radios are compared by position alone. The int casts give both elements the type
    // pair<int, int>, which the loop's reference needs in order to bind without a conversion.
    for (const std::pair<int, int>& radio : {std::make_pair(int(AmIds::kSymmetricID), 52),
                                             std::make_pair(int(AmIds::kAsymmetricID), 76)})
    {
        // Starting at -1 keeps a value that was not written from matching, since the expected
        // positions are 38, 52 and 76. The call reads the child properties GtkFixed keeps for the
        // widget, and nullptr ends its argument list.
        gint x = -1, y = -1;
        gtk_container_child_get(GTK_CONTAINER(view.GetFixed().gobj()), FindControl(view, radio.first)->gobj(), "x",
                                &x, "y", &y, nullptr);
        EXPECT_EQ(38, x);
        EXPECT_EQ(radio.second, y);
    }
    EXPECT_EQ("Symmetric Space (same units in both dimensions)",
              dynamic_cast<Gtk::Button*>(FindControl(view, AmIds::kSymmetricID))->get_label());
    // get_label() returns the raw label, so the underscore that marks the mnemonic belongs to the
    // expected text.
    EXPECT_EQ("Vector _2", dynamic_cast<Gtk::Button*>(FindControl(view, AmIds::kVector2ID))->get_label());
    EXPECT_FALSE(view.GetHiddenRadio()->get_visible());
    EXPECT_TRUE(dynamic_cast<Gtk::ToggleButton*>(FindControl(view, AmIds::kSymmetricID))->get_active());
    // 47 standard colours after the transparent and custom rows.
    auto* combo = dynamic_cast<Gtk::ComboBox*>(FindControl(view, AmIds::kBackgroundComboID));
    EXPECT_EQ(49, int(combo->get_model()->children().size()));
    // Two rows come before the colours, so standard colour n sits in row n + 2. The default
    // background, colour 41, is therefore row 43.
    EXPECT_EQ(2 + 41, combo->get_active_row_number());

    const std::vector<Gtk::Widget*> row = ButtonRow(view);
    // A fatal check, because the lines below index three buttons and must not run on a shorter
    // row.
    ASSERT_EQ(3u, row.size());
    EXPECT_EQ(FindControl(view, kDialogHelpControl), row[0]);
    EXPECT_EQ(FindControl(view, kDialogCancelControl), row[1]);
    EXPECT_EQ(FindControl(view, kDialogOKControl), row[2]);
    // Enter in an entry presses OK only when both halves hold: OK is the window's default widget,
    // and the entry activates the default.
    EXPECT_TRUE(FindControl(view, kDialogOKControl)->has_default());
    EXPECT_TRUE(dynamic_cast<Gtk::Entry*>(FindControl(view, AmIds::kHMinID))->get_activates_default());
    EXPECT_EQ(0, view.GetSuppressionCount());
    view.hide();
}

// Each refused number: its message, the dialog still open, the focus on the
// entry named.
TEST_F(AnimatedOptionsView, RefusedNumbersNameTheirEntryAndKeepTheDialogOpen)
{
    struct Case
    {
        const char* what;
        bool symmetric;
        std::vector<std::pair<int, const char*>> typed;
        const wchar_t* message;   // null: accepted
        // Read for refused rows alone; accepted rows leave the loop body earlier and pass 0.
        int focus;
        // Being last and having a default, this member can be left out of a row. Only the row with
        // the stored NaN sets it.
        double storedHMin = -50.0;
    };
    // Minimum 6 over maximum 5 is refused with the focus on the minimum, while equal ends such as
    // 5 and 5 pass, so the refusal starts strictly above. In symmetric space a vertical minimum of
    // 60 passes without an order check. The interval takes whole numbers above zero: 7 passes, but
    // 0, -3 and 2.5 do not.
    const Case cases[] = {
        {"horizontal min above max", false, {{AmIds::kHMinID, "6"}, {AmIds::kHMaxID, "5"}}, L"IDSX_WARNING_BADMINMAX",
         AmIds::kHMinID},
        {"vertical min above max", false, {{AmIds::kVMinID, "6"}, {AmIds::kVMaxID, "5"}}, L"IDSX_WARNING_BADMINMAX",
         AmIds::kVMinID},
        {"vertical order in symmetric space", true, {{AmIds::kVMinID, "60"}}, nullptr, 0},
        {"equal ends", false, {{AmIds::kHMinID, "5"}, {AmIds::kHMaxID, "5"}, {AmIds::kVMinID, "-2"},
                               {AmIds::kVMaxID, "-2"}}, nullptr, 0},
        {"horizontal min text", false, {{AmIds::kHMinID, "5x"}}, L"IDSX_WARNING_INVALIDHMIN", AmIds::kHMinID},
        {"horizontal max text", false, {{AmIds::kHMaxID, "abc"}}, L"IDSX_WARNING_INVALIDHMAX", AmIds::kHMaxID},
        {"vertical min text", false, {{AmIds::kVMinID, "--1"}}, L"IDSX_WARNING_INVALIDVMIN", AmIds::kVMinID},
        {"vertical max text", false, {{AmIds::kVMaxID, "1,2,3"}}, L"IDSX_WARNING_INVALIDVMAX", AmIds::kVMaxID},
        {"interval zero", false, {{AmIds::kIntervalID, "0"}}, L"IDSX_WARNING_INVALID_NUMBER", AmIds::kIntervalID},
        {"interval negative", false, {{AmIds::kIntervalID, "-3"}}, L"IDSX_WARNING_INVALID_NUMBER",
         AmIds::kIntervalID},
        {"interval fraction", false, {{AmIds::kIntervalID, "2.5"}}, L"IDSX_WARNING_INVALID_NUMBER",
         AmIds::kIntervalID},
        {"interval text", false, {{AmIds::kIntervalID, "x"}}, L"IDSX_WARNING_INVALID_NUMBER", AmIds::kIntervalID},
        {"interval whole", false, {{AmIds::kIntervalID, "7"}}, nullptr, 0},
        // A stored range that is not a number is never passed on untouched.
        {"stored min not a number", false, {}, L"IDSX_WARNING_INVALIDHMIN", AmIds::kHMinID,
         std::numeric_limits<double>::quiet_NaN()},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        SGUIAnimatedMeterDlgOptions options;
        options.symmetricSpace = c.symmetric;
        // With footprints off the interval entry is disabled, as the next test shows, so they are
        // switched on for the rows that type an interval.
        options.showFootprints = true;
        options.hMin = c.storedHMin;
        // The view is handed the address of the record, so the record is declared first and
        // outlives it.
        LXAnimatedMeterOptionsDlg view(&options);
        // A new collector for each row makes the count of shown boxes below belong to that row
        // alone.
        ScriptedDialogs dialogs;
        bool stayedOpen = false;
        Gtk::Widget* focused = nullptr;
        SetNextDialogViewScript([&](LXDialog& v) {
            for (const auto& typed : c.typed)
                Type(v, typed.first, typed.second);
            EndWithOK(v);
            DrainEvents();
            stayedOpen = v.get_visible();
            focused = v.get_focus();
            // A refused OK leaves the modal loop running, so the script must cancel or RunModal
            // would not return. After an accepted OK the dialog has already ended and gets no
            // second ending.
            if (c.message != nullptr)
                EndWithCancel(v);
        });
        GShownDialog shown;
        shown.kind = L"GAnimatedMeterOptionsDlg";
        const bool ok = view.RunModal(shown);
        if (c.message == nullptr)
        {
            EXPECT_TRUE(ok);
            EXPECT_TRUE(dialogs.Shown().empty());
            continue;
        }
        // False here is the answer of the script's Cancel. That OK itself was refused shows in
        // stayedOpen and in the one message.
        EXPECT_FALSE(ok);
        EXPECT_TRUE(stayedOpen);
        // Guards the index 0 used next. Being fatal, it ends the whole test, so the rows after a
        // failing one are not run.
        ASSERT_EQ(1u, dialogs.Shown().size());
        EXPECT_EQ(L"MessageBox", dialogs.Shown()[0].kind);
        EXPECT_EQ(S(c.message), dialogs.Shown()[0].text);
        // The focus was noted inside the script, while the dialog was still open; the view still
        // exists here, so the two pointers can be compared.
        EXPECT_EQ(FindControl(view, c.focus), focused);
    }
}

TEST_F(AnimatedOptionsView, TheFootprintsSwitchEnablesTheIntervalAndTheSpaceTheVerticalMaximum)
{
    SGUIAnimatedMeterDlgOptions options;
    options.showFootprints = false;
    LXAnimatedMeterOptionsDlg view(&options);
    view.show();
    DrainEvents();
    EXPECT_FALSE(Sensitive(view, AmIds::kIntervalID));
    // The default record has symmetric space on, which leaves the vertical maximum and its label
    // disabled until the asymmetric radio is clicked.
    EXPECT_FALSE(Sensitive(view, AmIds::kVMaxID));
    EXPECT_FALSE(Sensitive(view, AmIds::kVMaxLabelID));
    Click(view, AmIds::kFootprintsID);
    EXPECT_TRUE(Sensitive(view, AmIds::kIntervalID));
    Click(view, AmIds::kAsymmetricID);
    EXPECT_TRUE(Sensitive(view, AmIds::kVMaxID));
    EXPECT_TRUE(Sensitive(view, AmIds::kVMaxLabelID));
    EXPECT_FALSE(dynamic_cast<Gtk::ToggleButton*>(FindControl(view, AmIds::kSymmetricID))->get_active());
    // OnOK is called on the logic directly, as no modal loop is running. It writes the two changed
    // switches to the record, and the test hides the view itself.
    EXPECT_TRUE(view.GetLogic().OnOK());
    EXPECT_TRUE(options.showFootprints);
    EXPECT_FALSE(options.symmetricSpace);
    view.hide();

    // Mixed space: no radio on; mixed switches: the mixed look.
    SGUIAnimatedMeterDlgOptions mixed;
    // A cleared apply flag marks the value as undecided. symmetricSpace still holds its default of
    // true, yet the symmetric radio must not show it.
    mixed.applySymmetricSpace = false;
    mixed.applyTrace = false;
    LXAnimatedMeterOptionsDlg other(&mixed);
    EXPECT_FALSE(dynamic_cast<Gtk::ToggleButton*>(FindControl(other, AmIds::kSymmetricID))->get_active());
    EXPECT_FALSE(dynamic_cast<Gtk::ToggleButton*>(FindControl(other, AmIds::kAsymmetricID))->get_active());
    EXPECT_FALSE(dynamic_cast<LXWidgetTriStateCheck*>(FindControl(other, AmIds::kTraceID))->IsDeterminate());
}

TEST_F(AnimatedOptionsView, VectorTwoIsEnabledOnceVectorOneIsDefinedInTheVectorDialog)
{
    SGUIAnimatedMeterDlgOptions options;
    LXAnimatedMeterOptionsDlg view(&options);
    // Each flag starts at the opposite of its expected value, so a script that did not run cannot
    // pass the checks.
    bool before = true, afterCancel = true, afterOK = false, third = true;
    std::string vectorTitle;
    SetNextDialogViewScript([&](LXDialog& v) {
        before = Sensitive(v, AmIds::kVector2ID);
        // Registered before the click because the click runs the vector dialog to its end before
        // it returns. That is also why the state can be read on the next line.
        SetNextDialogViewScript([](LXDialog& vector) { EndWithCancel(vector); });
        Click(v, AmIds::kVector1ID);
        afterCancel = Sensitive(v, AmIds::kVector2ID);
        // The earlier script served the cancelled dialog, so the second opening needs one of its
        // own.
        SetNextDialogViewScript([&](LXDialog& vector) {
            vectorTitle = vector.get_title();
            Type(vector, GAnimatedVectorDlg::kNameID, "F");
            EndWithOK(vector);
        });
        Click(v, AmIds::kVector1ID);
        afterOK = Sensitive(v, AmIds::kVector2ID);
        third = Sensitive(v, AmIds::kVector3ID);
        EndWithOK(v);
    });
    GShownDialog shown;
    EXPECT_TRUE(view.RunModal(shown));
    EXPECT_FALSE(before);
    EXPECT_FALSE(afterCancel) << "a cancelled vector dialog defines nothing";
    EXPECT_TRUE(afterOK);
    // Defining vector one frees vector two and no more; vector three stays disabled while vector
    // two is undefined.
    EXPECT_FALSE(third);
    EXPECT_EQ("Define a Vector", vectorTitle);
    EXPECT_TRUE(options.vector1.vectorDefined);
    EXPECT_EQ(L"F", options.vector1.name);
}
// Through the factory as the program runs it: Help opens the dialog's page
// and keeps it open; Cancel and the window manager's close answer false.
TEST_F(AnimatedOptionsView, TheFactoryRunsTheViewAndOnlyOKAnswersTrue)
{
    std::vector<cppstring> opened;
    // The hook stands in for opening a browser and notes the address asked for. It refers to the
    // local list, so it has to be removed before that list goes out of scope.
    SetOpenURLHook([&](const cppstring& url) {
        opened.push_back(url);
        return 1;
    });
    SGUIAnimatedMeterDlgOptions options;
    bool open = false;
    SetNextDialogViewScript([&](LXDialog& view) {
        Click(view, kDialogHelpControl);
        open = view.get_visible();
        Type(view, AmIds::kHMaxID, "7");
        EndWithCancel(view);
    });
    EXPECT_FALSE(OSAnimatedMeterOptionsDialog(&options));
    // Removed ahead of the fatal check below, whose early return would otherwise leave the hook
    // pointing at a dead local.
    SetOpenURLHook(nullptr);
    EXPECT_TRUE(open);
    ASSERT_EQ(1u, opened.size());
    // Only the page name is compared, so the folder or address in front of it is free to differ.
    // The full address is printed on failure.
    EXPECT_NE(cppstring::npos, opened[0].find(L"AnimatedDispOpts.html")) << ConvertWideToUTF8(opened[0]);

    SetNextDialogViewScript([](LXDialog& view) { CloseByWindowManager(view); });
    EXPECT_FALSE(OSAnimatedMeterOptionsDialog(&options));
    SetNextDialogViewScript([](LXDialog& view) {
        // The same 7 was typed before the Cancel above; with OK it has to arrive in the record.
        Type(view, AmIds::kHMaxID, "7");
        EndWithOK(view);
    });
    EXPECT_TRUE(OSAnimatedMeterOptionsDialog(&options));
    EXPECT_EQ(7.0, options.hMax);
}
}   // namespace
