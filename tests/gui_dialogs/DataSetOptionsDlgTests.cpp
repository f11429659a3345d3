// The data-set options dialog: its logic on a headless host laid out as
// the view (its questions need the main window), then the real view under
// the display, run modally and worked as a person would.
#include "tests/gui_dialogs/DialogGuiSupport.h"

#include <algorithm>
#include <functional>
#include <string>
#include <vector>

#include "core/app/GApplicationBrain.h"
#include "core/data/GDataSet.h"
#include "core/data/GDataWorld.h"
#include "core/dialogs/GDataSetOptionsDlg.h"
#include "core/dialogs/GDialogs.h"
#include "core/foundation/GStringTable.h"
#include "core/foundation/GTextUtils.h"
#include "gui/dialogs/LXDataSetOptionsDlg.h"
#include "gui/shell/LXMainWindow.h"
#include "tests/support/KelmoraTestSupport.h"

namespace
{
using Kind = HeadlessDialog::Kind;
using OptionIds = GDataSetOptionsDlg;

// Holds three data sets to test names against: Run 1 is the one being edited, Run 2 is a visible
// rival and Run 3 a hidden one.
class DataSetOptionsDialog : public testing::Test
{
protected:
    DataSetOptionsDialog()
    {
        GDataWorld* world = fBrain.Get()->GetDataWorld();
        fRun1 = world->NewDataSet(L"Run 1");
        fRun2 = world->NewDataSet(L"Run 2");
        fHiddenRun = world->NewDataSet(L"Run 3");
        fHiddenRun->SetVisible(false);
    }
    // Builds the record the dialog edits. The name and the hidden flag come from the data set, the
    // rest is fixed text. The dialog's results are read from this record, and the data set is only
    // pointed to.
    GDataSetOptions OptionsOf(GDataSet* dataSet, const cppstring& time = L"Tue 3 Mar 2026 10:04")
    {
        GDataSetOptions options;
        options.name = dataSet->GetName();
        options.comments = L"first line\nsecond line";
        options.startTime = time;
        options.sourceName = L"Motion";
        options.hidden = !dataSet->IsVisible();
        options.dataSet = dataSet;
        return options;
    }
    // The view's controls, as its table lays them out.
    void Describe(HeadlessDialog& host)
    {
        // The ids are those of the real view, since the logic reaches its controls by id alone.
        host.Add(OptionIds::kNameEditID, Kind::kEntry);
        host.Add(OptionIds::kCommentsID, Kind::kTextView);
        host.Add(OptionIds::kHiddenCheckID, Kind::kTriState, L"_Hide Data Set");
        host.Add(OptionIds::kCollectionTimeCaptionID, Kind::kLabel, L"Collection Time:");
        // This text stands in the label until the logic replaces it, so a time or source that was
        // not filled in differs from the expected one.
        host.Add(OptionIds::kCollectionTimeID, Kind::kLabel, L"Computed at run time");
        host.Add(OptionIds::kSourceCaptionID, Kind::kLabel, L"Source:");
        host.Add(OptionIds::kSourceID, Kind::kLabel, L"Computed at run time");
        for (int id : {kDialogOKControl, kDialogCancelControl, kDialogHelpControl})
            host.Add(id, Kind::kButton);
    }

    ScopedAppBrain fBrain;
    GDataSet* fRun1 = nullptr;
    GDataSet* fRun2 = nullptr;
    GDataSet* fHiddenRun = nullptr;
};

// Runs once with a collection time and once without. The time and its caption show only when there
// is a time; the name, comments and focus are the same in both rounds.
TEST_F(DataSetOptionsDialog, InitializeShowsNameCommentsAndTimeAndHidesTheRest)
{
    for (const cppstring& time : {cppstring(L"Tue 3 Mar 2026 10:04"), cppstring()})
    {
        HeadlessDialog host;
        Describe(host);
        GDataSetOptions options = OptionsOf(fRun1, time);
        GDataSetOptionsDlg logic;
        logic.Initialize(host.GetPlatformWindow(), &options);
        EXPECT_EQ(L"Run 1", host.Get(OptionIds::kNameEditID).text);
        EXPECT_EQ(OptionIds::kNameEditID, host.focused);
        EXPECT_EQ(L"first line\nsecond line", host.Get(OptionIds::kCommentsID).text);
        EXPECT_EQ(!time.empty(), host.Get(OptionIds::kCollectionTimeID).visible);
        EXPECT_EQ(!time.empty(), host.Get(OptionIds::kCollectionTimeCaptionID).visible);
        if (!time.empty())
        {
            EXPECT_EQ(time, host.Get(OptionIds::kCollectionTimeID).text);
        }
        // The source label receives its text although it is hidden, so its text and its visibility
        // are checked separately.
        EXPECT_EQ(L"Motion", host.Get(OptionIds::kSourceID).text);
        for (int id : {OptionIds::kHiddenCheckID, OptionIds::kSourceID, OptionIds::kSourceCaptionID})
            EXPECT_FALSE(host.Get(id).visible) << id;
    }
}

TEST_F(DataSetOptionsDialog, OKChecksTheTypedNameAgainstEveryDataSet)
{
    const cppstring empty = S(L"IDSX_EMPTY_NAME_ERROR");
    const cppstring unique = S(L"IDSX_NAMES_MUST_BE_UNIQUE_WARNING");
    struct Case
    {
        const wchar_t* typed;
        // Response numbers of the toolkit: -8 is Yes and -9 is No.
        std::vector<int> answers;   // of the boxes shown
        bool accepted;
        // Points to one of the two strings above, which must outlive the table; null means that no
        // box may appear.
        const cppstring* asked;     // the box shown, or none
    };
    // A name already in use is a question, an empty one a refusal. For "Run 2" answered with -9,
    // one YesNo box appears and OnOK returns false; answered with -8, the same box appears and
    // OnOK returns true.
    const Case cases[] = {
        {L"", {}, false, &empty},
        {L"Run 2", {-9}, false, &unique},   // No keeps the dialog open
        {L"Run 2", {-8}, true, &unique},
        {L"Run 3", {-9}, false, &unique},   // a hidden data set counts too
        {L"run 2", {}, true, nullptr},      // letter case makes another name
        {L"Run 1", {}, true, nullptr},      // its own name
        {L"   ", {}, true, nullptr},        // blanks are not empty
        {L"Trial", {}, true, nullptr},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(ConvertWideToUTF8(c.typed));
        HeadlessDialog host;
        Describe(host);
        GDataSetOptions options = OptionsOf(fRun1);
        GDataSetOptionsDlg logic;
        logic.Initialize(host.GetPlatformWindow(), &options);
        // Typing has to follow Initialize, which fills the controls from the record and would
        // overwrite it.
        host.UserType(OptionIds::kNameEditID, c.typed);
        host.UserType(OptionIds::kCommentsID, L"windy\nday");
        // Put in place just before OnOK, so the boxes it lists are those of the check alone.
        ScriptedDialogs dialogs(c.answers, -5);
        EXPECT_EQ(c.accepted, logic.OnOK());
        if (c.asked == nullptr)
        {
            EXPECT_TRUE(dialogs.Shown().empty());
        }
        else
        {
            ASSERT_EQ(1u, dialogs.Shown().size());
            EXPECT_EQ(*c.asked, dialogs.Shown()[0].text);
            // The addresses are compared, not the texts: the empty name gets a plain message, the
            // name in use a question.
            EXPECT_EQ(c.asked == &empty ? L"MessageBox" : L"YesNo", dialogs.Shown()[0].kind);
        }
        // What was typed is in the record, refused or not, as typed.
        EXPECT_EQ(c.typed, options.name);
        EXPECT_EQ(L"windy\nday", options.comments);
    }
}

// The check for hiding is never shown, so OK must write back the flag as it came, for a visible
// and for a hidden data set. The name stays the data set's own, so no question may come up.
TEST_F(DataSetOptionsDialog, TheHiddenFlagPassesThroughUnchanged)
{
    for (GDataSet* dataSet : {fRun1, fHiddenRun})
    {
        HeadlessDialog host;
        Describe(host);
        GDataSetOptions options = OptionsOf(dataSet);
        const bool hidden = options.hidden;
        GDataSetOptionsDlg logic;
        logic.Initialize(host.GetPlatformWindow(), &options);
        ScriptedDialogs dialogs;
        EXPECT_TRUE(logic.OnOK());
        EXPECT_EQ(hidden, options.hidden);
        EXPECT_TRUE(dialogs.Shown().empty());
    }
}

// --- The view ------------------------------------------------------------------------------------------------

TEST_F(DataSetOptionsDialog, TheViewPlacesItsControlsAsItsTableSays)
{
    // Declared before the view, which takes its address, and so destroyed after it.
    GDataSetOptions options = OptionsOf(fRun1);
    LXDataSetOptionsDlg view(&options);
    view.show();
    // Lets the toolkit lay out the window first; the order of the buttons below is read from their
    // allocated positions.
    DrainEvents();
    EXPECT_EQ("Data Set Options", view.get_title());
    int width = 0, height = 0;
    view.GetFixed().get_size_request(width, height);
    EXPECT_EQ(456, width);
    EXPECT_EQ(224, height);
    // Each row gives x, y, width and height within the fixed area. The time caption, for example,
    // starts at 8 and is 140 wide, so it ends at 148, 6 pixels before the time at 154.
    const PlacedControl placed[] = {{OptionIds::kNameEditID, 94, 12, 338, 28},
                                    {OptionIds::kCommentsID, 94, 54, 338, 72},
                                    {OptionIds::kHiddenCheckID, 166, 138, 184, 20},
                                    {OptionIds::kCollectionTimeCaptionID, 8, 166, 140, 16},
                                    {OptionIds::kCollectionTimeID, 154, 166, 270, 18},
                                    {OptionIds::kSourceCaptionID, 8, 194, 140, 16},
                                    {OptionIds::kSourceID, 154, 194, 270, 18}};
    for (const PlacedControl& p : placed)
        ExpectPlaced(view, p);
    // From left to right: Help, Cancel, OK.
    const std::vector<Gtk::Widget*> row = ButtonRow(view);
    ASSERT_EQ(3u, row.size());
    EXPECT_EQ(FindControl(view, kDialogHelpControl), row[0]);
    EXPECT_EQ(FindControl(view, kDialogCancelControl), row[1]);
    EXPECT_EQ(FindControl(view, kDialogOKControl), row[2]);
    EXPECT_TRUE(FindControl(view, kDialogOKControl)->has_default());
    EXPECT_TRUE(FindControl(view, OptionIds::kNameEditID)->is_focus()) << "the name takes the focus";
    // Building the view fills the controls under suppression; a count above zero here would leave
    // its handlers deaf to the person.
    EXPECT_EQ(0, view.GetSuppressionCount());
    // The check and the source never show; the collection time does.
    for (int id : {OptionIds::kHiddenCheckID, OptionIds::kSourceID, OptionIds::kSourceCaptionID})
        EXPECT_FALSE(FindControl(view, id)->get_visible()) << id;
    for (int id : {OptionIds::kCollectionTimeID, OptionIds::kCollectionTimeCaptionID})
        EXPECT_TRUE(FindControl(view, id)->get_visible()) << id;
    auto* comments = dynamic_cast<Gtk::TextView*>(FindControl(view, OptionIds::kCommentsID));
    ASSERT_NE(nullptr, comments);
    EXPECT_EQ(Gtk::WRAP_WORD_CHAR, comments->get_wrap_mode());
    EXPECT_EQ("first line\nsecond line", comments->get_buffer()->get_text());
    view.hide();
}

TEST_F(DataSetOptionsDialog, TheCaptionsEndAtTheRightOfTheirPlace)
{
    GDataSetOptions options = OptionsOf(fRun1);
    LXDataSetOptionsDlg view(&options);
    view.show();
    // The test reads pixels from the window, so it must have been drawn and not merely shown.
    ASSERT_TRUE(WaitUntilDrawn(view)) << "the view was not shown";
    // One count per pixel column of the caption, so the 140 entries match its width in the table.
    const std::vector<size_t> dark = DarkPixelColumns(view, *FindControl(view, OptionIds::kCollectionTimeCaptionID));
    ASSERT_EQ(140u, dark.size());
    const auto first = std::find_if(dark.begin(), dark.end(), [](size_t n) { return n > 0; });
    const auto last = std::find_if(dark.rbegin(), dark.rend(), [](size_t n) { return n > 0; });
    ASSERT_NE(dark.end(), first) << "the caption is drawn";
    // The expected bound comes first: more than 4 blank columns are needed at the left. On the
    // next line, counted from the right edge, fewer than 4 are allowed.
    EXPECT_LT(4, int(first - dark.begin())) << "right-justified, the text does not start at the left";
    EXPECT_GT(4, int(last - dark.rbegin())) << "it ends at the right";
    view.hide();
}

// The view is never shown here. The labels' own visible flags are read, which shows that building
// the view already decides them, and the fixed area keeps its 456 by 224 although two labels are
// missing.
TEST_F(DataSetOptionsDialog, WithoutACollectionTimeNeitherTimeLabelShowsAndTheSizeStays)
{
    GDataSetOptions options = OptionsOf(fRun1, cppstring());
    LXDataSetOptionsDlg view(&options);
    for (int id : {OptionIds::kCollectionTimeID, OptionIds::kCollectionTimeCaptionID})
        EXPECT_FALSE(FindControl(view, id)->get_visible()) << id;
    int width = 0, height = 0;
    view.GetFixed().get_size_request(width, height);
    EXPECT_EQ(456, width);
    EXPECT_EQ(224, height);
}

TEST_F(DataSetOptionsDialog, TheRunEndsOnlyForAnAcceptedNameAndEnterRunsTheSameCheck)
{
    struct Case
    {
        const char* what;
        // Acts as the person while the dialog runs; it has to end the dialog, or the run would not
        // return.
        std::function<void(LXDialog&)> script;
        std::vector<int> answers;
        bool result;
        // The name in the record after the run, whatever the result.
        const wchar_t* name;
    };
    const Case cases[] = {
        {"renamed, OK",
         [](LXDialog& v) {
             Type(v, OptionIds::kNameEditID, "Trial");
             EndWithOK(v);
         },
         {}, true, L"Trial"},
        {"renamed, Enter in the name",
         [](LXDialog& v) {
             Type(v, OptionIds::kNameEditID, "Trial");
             // Enter is sent as a key event and must lead through the same check as the OK button.
             PressReturnIn(*FindControl(v, OptionIds::kNameEditID));
         },
         {}, true, L"Trial"},
        {"emptied, Enter refused, then Cancel",
         [](LXDialog& v) {
             Type(v, OptionIds::kNameEditID, "");
             PressReturnIn(*FindControl(v, OptionIds::kNameEditID));
             // Handles the waiting key events, so the refusal has happened before the visibility
             // is checked. The refused Enter has already put the empty name in the record and
             // Cancel does not restore it, so this row expects an empty name.
             DrainEvents();
             EXPECT_TRUE(v.get_visible()) << "the empty name keeps the dialog open";
             EndWithCancel(v);
         },
         {-5}, false, L""},
        {"another's name, No, then Yes",
         [](LXDialog& v) {
             // The first OK takes the answer -9 and is refused, the second takes -8 and ends the
             // run. The typed name must still be in the entry between the two.
             Type(v, OptionIds::kNameEditID, "Run 2");
             EndWithOK(v);
             EXPECT_TRUE(v.get_visible()) << "No keeps the dialog open";
             EXPECT_EQ("Run 2", ReadText(v, OptionIds::kNameEditID));
             EndWithOK(v);
         },
         {-9, -8}, true, L"Run 2"},
        {"closed by the window manager", [](LXDialog& v) { CloseByWindowManager(v); }, {}, false, L"Run 1"},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        GDataSetOptions options = OptionsOf(fRun1);
        ScriptedDialogs dialogs(c.answers, -5);
        // Set before the dialog is opened, because that call returns only when the dialog has
        // ended. The main window must count one open dialog during the script and none afterwards.
        SetNextDialogViewScript([&](LXDialog& view) {
            EXPECT_EQ(1, GetMainWindow()->GetOpenDialogCount());
            c.script(view);
        });
        EXPECT_EQ(c.result, OSDataSetOptionsDialog(&options));
        EXPECT_EQ(c.name, options.name);
        // A box that appears without being listed in the row fails here, as does a listed answer
        // that was never used.
        EXPECT_EQ(c.answers.size(), dialogs.Shown().size()) << "one box per refused or asked OK";
        EXPECT_EQ(0, GetMainWindow()->GetOpenDialogCount());
    }
}

TEST_F(DataSetOptionsDialog, InitializeReachesNoHandlerOfTheView)
{
    GDataSetOptions options = OptionsOf(fRun1);
    LXDataSetOptionsDlg view(&options);
    int calls = 0;
    // Signals may still be sent while the view is suppressed; what counts is whether one arrives
    // when it is not.
    auto count = [&] {
        if (!view.IsSuppressed())
            ++calls;
    };
    dynamic_cast<Gtk::Entry*>(FindControl(view, OptionIds::kNameEditID))->signal_changed().connect(count);
    auto* comments = dynamic_cast<Gtk::TextView*>(FindControl(view, OptionIds::kCommentsID));
    comments->get_buffer()->signal_changed().connect(count);
    dynamic_cast<Gtk::ToggleButton*>(FindControl(view, OptionIds::kHiddenCheckID))->signal_toggled().connect(count);
    // The second record differs from the first in name, comments, time and hidden flag, so filling
    // the controls again really changes them.
    GDataSetOptions other = OptionsOf(fHiddenRun, cppstring());
    other.comments = L"other";
    view.GetLogic().Initialize(view.GetPlatformWindow(), &other);
    EXPECT_EQ("Run 3", ReadText(view, OptionIds::kNameEditID));
    EXPECT_EQ(0, calls);
    EXPECT_EQ(0, view.GetSuppressionCount());
}

TEST_F(DataSetOptionsDialog, HelpOpensTheDataSetOptionsPage)
{
    std::vector<cppstring> opened;
    // Takes the place of opening a browser and records the address asked for.
    SetOpenURLHook([&](const cppstring& url) {
        opened.push_back(url);
        return 1;
    });
    GDataSetOptions options = OptionsOf(fRun1);
    SetNextDialogViewScript([](LXDialog& view) {
        // Help must leave the dialog open, so the script still has to cancel it.
        Click(view, kDialogHelpControl);
        EXPECT_TRUE(view.get_visible());
        EndWithCancel(view);
    });
    EXPECT_FALSE(OSDataSetOptionsDialog(&options));
    // The hook refers to the local list above and must be removed before the test ends.
    SetOpenURLHook(nullptr);
    ASSERT_EQ(1u, opened.size());
    EXPECT_NE(cppstring::npos, opened[0].find(L"DataSetOptions.html")) << ConvertWideToUTF8(opened[0]);
}
}   // namespace
