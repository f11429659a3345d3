// The FFT graph options' view under the display: its controls where its
// table puts them, filled without reaching a handler, and run modally
// through its factory as a person works it.
#include "tests/gui_dialogs/DialogGuiSupport.h"

#include <functional>
#include <string>
#include <vector>

#include "core/app/GApplicationBrain.h"
#include "core/data/GColumn.h"
#include "core/data/GDataSet.h"
#include "core/data/GDataWorld.h"
#include "core/dialogs/GDialogs.h"
#include "core/dialogs/GGraphFFTOptionsDlg.h"
#include "core/foundation/GStringTable.h"
#include "core/foundation/GTextUtils.h"
#include "core/graphs/GUIGraphFFT.h"
#include "core/pages/GOptionDialogs.h"
#include "gui/dialogs/LXGraphFFTOptionsDlg.h"
#include "gui/menus/LXMenuManager.h"
#include "gui/shell/LXMainWindow.h"
#include "tests/support/KelmoraTestSupport.h"

namespace
{
using Ids = GGraphFFTOptionsDlg;

// Each test starts from one FFT options record and a small data world that holds a "Run 1" data
// set. Some tests build the view straight on the record and read its controls. Others queue a
// script with SetNextDialogViewScript and call OSGraphFFTOptionsDialog, which runs the script on
// the open dialog and returns whether the values were accepted. The test then reads the outcome
// from the record it passed in, so that record has to outlive the view.
class FFTOptionsView : public testing::Test
{
protected:
    FFTOptionsView()
    {
        GDataWorld* world = fBrain.Get()->GetDataWorld();
        GDataSet* run = world->NewDataSet(L"Run 1");
        GColumn* time = AddNamedColumn(run, L"Time", {0, 1, 2, 3});
        time->SetUnits(L"s");
        fSignal = AddNamedColumn(run, L"Signal", {0, 1, 0, -1});
        fOptions = GetDefaultSGUIGraphFFTOptions();
        fOptions.title = L"Spectrum";
        // The base column is named by text, not by id: "Time (s)" is the name and units given to
        // the column above, so the two must be changed together.
        fOptions.baseColumnName = L"Time (s)";
        fOptions.columnIDs = {fSignal->GetID()};
        // Scaling 2 leaves the amplitude limits open to typing. The run tests type into them
        // without choosing a scaling first.
        fOptions.amplitudeAxisAutoscale = 2;
    }
    // The hook is global and the help test's lambda refers to a local vector. Clearing it here
    // also covers a test that an ASSERT ends early.
    ~FFTOptionsView() override { SetOpenURLHook(nullptr); }

    // Declared first, so it exists before the constructor body asks it for the data world and is
    // destroyed after the other members.
    ScopedAppBrain fBrain;
    GColumn* fSignal = nullptr;
    SGUIGraphFFTOptions fOptions;
};

TEST_F(FFTOptionsView, TheViewPlacesItsControlsAsItsTableSays)
{
    LXGraphFFTOptionsDlg view(&fOptions);
    view.show();
    // Layout and focus settle while GTK handles its pending events, so they are handled before
    // anything is measured.
    DrainEvents();
    EXPECT_EQ(ConvertWideToUTF8(S(L"IDSX_SYMBOL_BUTTON_LABEL")), ReadText(view, 2082)) << "the title's symbol button shows its face";
    EXPECT_EQ("FFT Graph Options", view.get_title());
    int width = 0, height = 0;
    // This is the size the code asks for, not the one the window was given, so theme and window
    // manager do not change the numbers.
    view.GetFixed().get_size_request(width, height);
    EXPECT_EQ(592, width);
    EXPECT_EQ(554, height);
    // Each row is an id, left, top, width and height. The title runs from 26 to 26 + 210 = 236,
    // which leaves 8 before the symbol button at 244.
    const PlacedControl placed[] = {
        {Ids::kTitleID, 26, 26, 210, 28},           {Ids::kInsertSymbolID, 244, 26, 22, 28},
        {Ids::kTitleColorButtonID, 278, 26, 26, 24}, {Ids::kTitleColorID, 308, 26, 258, 28},
        {Ids::kLegendID, 26, 66, 84, 20},           {Ids::kPeakFrequencyID, 46, 90, 154, 20},
        {Ids::kRemoveTrendID, 262, 90, 172, 20},    {Ids::kUseWindowID, 440, 90, 114, 20},
        {Ids::kMajorTickStyleID, 144, 142, 220, 28}, {Ids::kMajorTickColorButtonID, 364, 142, 26, 24},
        {Ids::kMajorTickColorID, 392, 142, 176, 28}, {Ids::kMinorTickStyleID, 144, 174, 220, 28},
        {Ids::kMinorTickColorButtonID, 364, 174, 26, 24}, {Ids::kMinorTickColorID, 392, 174, 176, 28},
        {Ids::kBaseColumnID, 26, 256, 252, 28},     {Ids::kDataColumnsID, 26, 310, 252, 178},
        {Ids::kFrequencyLogID, 302, 248, 86, 20},   {Ids::kFrequencyLabelID, 362, 276, 190, 28},
        {Ids::kFrequencyScalingID, 362, 310, 190, 28}, {Ids::kFrequencyMinID, 338, 344, 80, 28},
        {Ids::kFrequencyMaxID, 472, 344, 80, 28},   {Ids::kAmplitudeLogID, 302, 410, 86, 20},
        {Ids::kAmplitudeLabelID, 362, 436, 190, 28}, {Ids::kAmplitudeScalingID, 362, 474, 190, 28},
        {2007, 302, 512, 58, 16},                   {Ids::kAmplitudeMinID, 362, 508, 74, 28},
        {2044, 440, 512, 32, 16},                   {Ids::kAmplitudeMaxID, 472, 508, 80, 28},
        {Ids::kRestrictRangeID, 42, 492, 126, 20},  {Ids::kRangeFromID, 68, 512, 80, 28},
        {Ids::kRangeToID, 188, 512, 80, 28},
    };
    for (const PlacedControl& p : placed)
        ExpectPlaced(view, p);
    const std::vector<Gtk::Widget*> row = ButtonRow(view);
    // An ASSERT, because the lines below index the row up to 2 and a shorter one would be read
    // past its end.
    ASSERT_EQ(3u, row.size());
    EXPECT_EQ(FindControl(view, kDialogHelpControl), row[0]);
    EXPECT_EQ(FindControl(view, kDialogCancelControl), row[1]);
    EXPECT_EQ(FindControl(view, kDialogOKControl), row[2]);
    // The C calls return plain GtkWidget pointers, so the wrappers are compared through gobj().
    EXPECT_EQ(FindControl(view, kDialogOKControl)->gobj(), gtk_window_get_default_widget(GTK_WINDOW(view.gobj())));
    GtkWidget* focus = gtk_window_get_focus(GTK_WINDOW(view.gobj()));
    EXPECT_EQ(FindControl(view, Ids::kTitleID)->gobj(), focus) << "the title takes the focus";
    EXPECT_TRUE(FindControl(view, kDialogOKControl)->has_default());
    // Nothing may stay suppressed once the dialog is up. The fill test below pairs this same count
    // with typing that must reach its handler.
    EXPECT_EQ(0, view.GetSuppressionCount());
    EXPECT_EQ("Spectrum", ReadText(view, Ids::kTitleID));
    // Both states follow from the record as loaded: without a legend the peak frequency box has
    // nothing to act on, and without a restricted range its two entries are closed.
    EXPECT_FALSE(FindControl(view, Ids::kPeakFrequencyID)->is_sensitive()) << "no legend";
    EXPECT_FALSE(FindControl(view, Ids::kRangeFromID)->is_sensitive());
    // The cast gives null if the control is not a check button, and the ASSERT then stops the test
    // before the pointer is used.
    auto* legend = dynamic_cast<Gtk::CheckButton*>(FindControl(view, Ids::kLegendID));
    ASSERT_NE(nullptr, legend);
    // With use_underline on, an underscore in the label marks the shortcut letter instead of being
    // drawn.
    EXPECT_TRUE(legend->get_use_underline());
    view.hide();
}

// Every caption is drawn whole at the program's font.
TEST_F(FFTOptionsView, NoCaptionIsCut)
{
    SGUIGraphFFTOptions options = fOptions;
    options.frequencyAxisAutoscale = options.amplitudeAxisAutoscale = 1;   // the longest name of the list
    LXGraphFFTOptionsDlg view(&options);
    view.show();
    DrainEvents();
    // The whole list is compared with an empty one rather than its size with 0, so a failure
    // prints the captions that were cut.
    EXPECT_EQ(std::vector<std::string>(), CutCaptions(view));
    view.hide();
}

TEST_F(FFTOptionsView, FillingTheControlsReachesNoHandler)
{
    LXGraphFFTOptionsDlg view(&fOptions);
    // The second record differs from the first in title and flag, so the fill has text to change.
    // Filling in the same text could pass without proving anything.
    SGUIGraphFFTOptions other = fOptions;
    other.titleSet = false;
    other.title = L"changed";
    // A handler that ran would set the title flag again.
    view.GetLogic().Initialize(view.GetPlatformWindow(), &other);
    EXPECT_FALSE(other.titleSet);
    EXPECT_EQ(0, view.GetSuppressionCount());
    // A person's typing does reach it.
    Type(view, Ids::kTitleID, "typed");
    // The flag is read from the second record, which also shows that typing now lands there and no
    // longer in the record the view was built on.
    EXPECT_TRUE(other.titleSet);
}

TEST_F(FFTOptionsView, TheRunEndsOnlyForAcceptedValuesAndEnterInAnyEntryIsOK)
{
    const int entries[] = {Ids::kTitleID, Ids::kFrequencyLabelID, Ids::kFrequencyMinID, Ids::kFrequencyMaxID,
                           Ids::kAmplitudeLabelID, Ids::kAmplitudeMinID, Ids::kAmplitudeMaxID,
                           Ids::kRangeFromID, Ids::kRangeToID};
    for (int id : entries)
    {
        SCOPED_TRACE(id);
        // A new copy for each entry, since an accepted OK writes into the record and the next
        // round must start from the same values.
        SGUIGraphFFTOptions options = fOptions;
        options.frequencyAxisAutoscale = 2;   // its limits enabled too
        options.frequencyAxisMin = 1;
        ScriptedDialogs dialogs;
        // The script is queued before the factory is called, because that call comes back only
        // once the dialog has ended. The references it captures are still alive then.
        SetNextDialogViewScript([&](LXDialog& view) {
            EXPECT_EQ(1, GetMainWindow()->GetOpenDialogCount());
            Click(view, Ids::kRestrictRangeID);   // every entry enabled
            // The range entries open only after the click above. The limits 1 and 3 differ and lie
            // within the Time column's 0 to 3.
            Type(view, Ids::kRangeFromID, "1");
            Type(view, Ids::kRangeToID, "3");
            // Return is the only thing in this script that ends the run, so a true result below
            // means that it worked as OK from this entry.
            PressReturnIn(*FindControl(view, id));
        });
        EXPECT_TRUE(OSGraphFFTOptionsDialog(&options));
        // The script's click on the range box has reached the caller's record, not just the
        // control.
        EXPECT_TRUE(options.selectedRegion);
        EXPECT_EQ(0, GetMainWindow()->GetOpenDialogCount());
    }

    struct Case
    {
        const char* what;
        std::function<void(LXDialog&)> script;
        std::vector<int> answers;
        bool result;
    };
    const Case cases[] = {
        {"equal limits refused, then corrected",
         [](LXDialog& v) {
             Type(v, Ids::kAmplitudeMinID, "3");
             Type(v, Ids::kAmplitudeMaxID, "3");
             // With 3 and 3 the OK is refused: the dialog stays, the focus goes to the minimum
             // although the maximum was typed last, and the typed text is kept. Changing the
             // maximum to 4 makes the second OK pass.
             EndWithOK(v);
             EXPECT_TRUE(v.get_visible()) << "refused: the dialog stays open";
             EXPECT_TRUE(FindControl(v, Ids::kAmplitudeMinID)->is_focus());
             EXPECT_EQ("3", ReadText(v, Ids::kAmplitudeMaxID));
             Type(v, Ids::kAmplitudeMaxID, "4");
             EndWithOK(v);
         },
         {}, true},
        {"cancelled", [](LXDialog& v) { EndWithCancel(v); }, {}, false},
        {"closed by the window manager", [](LXDialog& v) { CloseByWindowManager(v); }, {}, false},
        {"refused, then closed by the window manager",
         [](LXDialog& v) {
             Type(v, Ids::kAmplitudeMinID, "3");
             Type(v, Ids::kAmplitudeMaxID, "3");
             // The refused OK must leave no result behind. Closing the window afterwards has to
             // count as a cancel, so false is expected.
             EndWithOK(v);
             CloseByWindowManager(v);
         },
         {}, false},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        SGUIGraphFFTOptions options = fOptions;
        ScriptedDialogs dialogs(c.answers, -5);
        SetNextDialogViewScript(c.script);
        EXPECT_EQ(c.result, OSGraphFFTOptionsDialog(&options));
        // Every way out, accepted or not, must take the dialog off the main window's count.
        EXPECT_EQ(0, GetMainWindow()->GetOpenDialogCount());
    }
}

TEST_F(FFTOptionsView, HelpOpensTheFFTPageAndOKStillValidates)
{
    std::vector<cppstring> opened;
    // The hook collects the address in place of a browser. It holds a reference to the local
    // vector, which is why the fixture's destructor removes it.
    SetOpenURLHook([&](const cppstring& url) {
        opened.push_back(url);
        return 1;
    });
    SGUIGraphFFTOptions options = fOptions;
    ScriptedDialogs dialogs;
    SetNextDialogViewScript([](LXDialog& view) {
        Click(view, kDialogHelpControl);
        EXPECT_TRUE(view.get_visible());
        // Text that is no number does not block OK, unlike equal limits. The run ends with true
        // and the limit's flag is off, so the graph's own limit is left alone.
        Type(view, Ids::kAmplitudeMinID, "x");
        EndWithOK(view);
    });
    EXPECT_TRUE(OSGraphFFTOptionsDialog(&options));
    ASSERT_EQ(1u, opened.size());
    // Only the page name is looked for, so what stands before it in the address is free to change.
    EXPECT_NE(cppstring::npos, opened[0].find(L"FFTGraph.html")) << ConvertWideToUTF8(opened[0]);
    EXPECT_FALSE(options.amplitudeAxisMinSet) << "text in a limit is not applied";
}

TEST_F(FFTOptionsView, TheLogSwitchWritesTheEntriesWithoutReachingTheirHandlers)
{
    LXGraphFFTOptionsDlg view(&fOptions);
    view.show();
    // The minimum shows 7, then 1 in log mode, then 7 again. Had the log text 1 reached the
    // entry's handler, it would have replaced the 7 and the second click would bring back 1.
    Type(view, Ids::kFrequencyMinID, "7");
    Click(view, Ids::kFrequencyLogID);
    EXPECT_EQ("1", ReadText(view, Ids::kFrequencyMinID));
    EXPECT_EQ("1000000", ReadText(view, Ids::kFrequencyMaxID));
    Click(view, Ids::kFrequencyLogID);
    EXPECT_EQ("7", ReadText(view, Ids::kFrequencyMinID)) << "the log texts were not kept as linear limits";
    view.hide();
}

TEST_F(FFTOptionsView, TheSymbolButtonInsertsIntoTheTitleAtTheCursor)
{
    // The manager is not passed to the view, yet the button's click fills its floating actions.
    // Declared before the view, it also outlives it.
    LXMenuManager menus;
    LXGraphFFTOptionsDlg view(&fOptions);
    view.show();
    void* w = view.GetPlatformWindow();
    OSSetControlText(w, Ids::kTitleID, L"xy");
    // An empty selection from 1 to 1 puts the cursor between x and y. Focus then moves to another
    // entry, so the insertion has to use the title's own cursor and not the focused control.
    OSSetEditSelection(w, Ids::kTitleID, 1, 1);
    OSSetFocus(w, Ids::kAmplitudeLabelID);
    Click(view, Ids::kInsertSymbolID);
    ASSERT_TRUE(menus.GetFloatingActions());
    // The actions count from 0, so "float_2" is the third symbol. It matches the string two places
    // after IDSX_INSERT_SYMBOL01, which needs the symbol strings to stand in a row in the string
    // table.
    Glib::RefPtr<Gtk::Action> action = menus.GetFloatingActions()->get_action("float_2");
    ASSERT_TRUE(action);
    // The menu is taken down first, then the action is run directly, so no pointer click on a
    // popup is needed.
    if (menus.GetFloatingMenu() != nullptr)
        menus.GetFloatingMenu()->popdown();
    action->activate();
    const cppstring symbol = GetStringByIndex(uint32_t(GetStringIndexByKey(L"IDSX_INSERT_SYMBOL01") + 2));
    EXPECT_EQ(ConvertWideToUTF8(L"x" + symbol + L"y"), ReadText(view, Ids::kTitleID));
    // The focus was on the amplitude label before the click, so finding it in the title shows that
    // the insertion moved it there.
    EXPECT_TRUE(FindControl(view, Ids::kTitleID)->is_focus());
    view.hide();
}
}   // namespace
