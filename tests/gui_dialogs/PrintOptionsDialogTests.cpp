// The "Printing Options" view under a display: its layout, and runs of the
// real view through the print options command, worked as a person would.
#include "tests/gui_dialogs/DialogGuiSupport.h"

#include <filesystem>

#include "core/app/GApplicationBrain.h"
#include "core/app/GDocument.h"
#include "core/dialogs/GDialogs.h"
#include "core/dialogs/GPrintOptionsDlg.h"
#include "core/foundation/GTextUtils.h"
#include "core/graphs/GUIGraph2D.h"
#include "core/objects/GStdTypes.h"
#include "core/pages/GPage.h"
#include "core/resources/GPreferences.h"
#include "gui/dialogs/LXPrintOptionsDlg.h"
#include "gui/shell/LXMainWindow.h"
#include "tests/support/KelmoraTestSupport.h"

namespace
{
using D = GPrintOptionsDlg;

// Gives each test its own fBrain, since the framework builds a fresh fixture object per test. Most
// tests here follow one pattern: set preferences, register a script with SetNextDialogViewScript,
// then call GDocument::EditPrintOptions, which runs the script against the live view and returns
// true only where OK ended it. The script must be registered before the call, because the call
// does not return until the dialog has ended.
class PrintOptionsView : public testing::Test
{
protected:
    GPreferences* Prefs() const { return GetAppPrefs(); }
    GDocument* Document() const { return fBrain.Get()->GetDocument(); }
    // Puts the graph on page 0, so the document must already have a page. The graph is attached
    // with AppendChild and no test here deletes it. Tests call this before opening the dialog,
    // because the presence of a rainbow graph decides whether the spectrum check is visible.
    GUIGraph2D* AddGraph(bool rainbow)
    {
        GPage* page = Document()->GetPageAt(0);
        auto* graph = new GUIGraph2D(kStdTypePageGraphCartesian, page);
        page->AppendChild(graph);
        graph->drawRainbow = rainbow;
        return graph;
    }

    ScopedAppBrain fBrain;
};

bool IsOn(LXDialog& view, int id)
{
    // Starts as false, so a query that writes nothing reads as an unticked box.
    bool on = false;
    OSGetCheck(view.GetPlatformWindow(), id, &on);
    return on;
}

// Asks the platform layer by control ID, the same route as IsOn, and reads as disabled if the
// query writes nothing.
bool IsEnabled(LXDialog& view, int id)
{
    bool enabled = false;
    OSIsControlEnabled(view.GetPlatformWindow(), id, &enabled);
    return enabled;
}

// The six controls that are enabled and disabled together by the footer check. The test that walks
// this list compares against vectors of length 6, so a control added here needs that length
// changed too.
constexpr int kFooterParts[] = {D::kFooterNameEditID,        D::kFooterCommentEditID,     D::kFooterDateCheckID,
                                D::kFooterPageTitleCheckID, D::kFooterPageNumberCheckID, D::kFooterFileNameCheckID};

TEST_F(PrintOptionsView, TheViewPlacesItsControlsAsTheTableSays)
{
    // The view gets a pointer to these options, so they are declared first and destroyed last.
    // Building the view directly, without the command, leaves out the modal run and lets the
    // layout be read at leisure.
    SPrintDlgOptions options;
    LXPrintOptionsDlg view(&options);
    EXPECT_EQ("Printing Options", view.get_title());
    int width = 0, height = 0;
    view.GetFixed().get_size_request(width, height);
    EXPECT_EQ(430, width);
    EXPECT_EQ(232, height);
    const PlacedControl placed[] = {
        {D::kShowFooterCheckID, 20, 14, 126, 20},
        {D::kFooterNameEditID, 94, 36, 310, 28},
        {D::kFooterCommentEditID, 94, 78, 310, 28},
        {D::kFooterDateCheckID, 20, 118, 62, 20},
        {D::kFooterPageTitleCheckID, 88, 118, 96, 20},
        {D::kFooterPageNumberCheckID, 190, 118, 118, 20},
        {D::kFooterFileNameCheckID, 314, 118, 88, 20},
        {D::kAlwaysShowDialogCheckID, 36, 158, 342, 20},
        {D::kPrintGridLinesBlackCheckID, 36, 182, 342, 20},
        {D::kPrintRainbowCheckID, 36, 206, 342, 20},
    };
    // Takes each entry by value, because the width may be raised below before the comparison.
    for (PlacedControl p : placed)
    {
        // A check is wider than its place only where its label needs it.
        if (auto* check = dynamic_cast<Gtk::CheckButton*>(FindControl(view, p.id)))
        {
            // The view's own size request is saved, cleared with -1 so that GTK reports the width
            // the label really needs, and then put back. Without the restore, ExpectPlaced would
            // measure a control that this test had altered.
            int w = 0, h = 0;
            check->get_size_request(w, h);
            check->set_size_request(-1, -1);
            const int natural = check->size_request().width;
            check->set_size_request(w, h);
            // Two pixels of excess are tolerated. For the date check, placed at width 62, a
            // natural width of 64 passes and 64 becomes the expected width, while 65 fails here. A
            // label narrower than its place leaves the table's width in force.
            EXPECT_LE(natural, p.width + 2) << p.id << " needs far more room than its place";
            p.width = std::max(p.width, natural);
        }
        ExpectPlaced(view, p);
    }
    // The frame's blank label leaves the gap under check 2048.
    EXPECT_EQ(std::string(27, ' '), view.GetFrame().get_label().raw());
    // The frame's position is a child property of the fixed container, so it is read through the C
    // call, whose argument list must end in a null pointer. Starting from -1 keeps an unwritten
    // value from passing.
    gint x = -1, y = -1;
    gtk_container_child_get(GTK_CONTAINER(view.GetFixed().gobj()), GTK_WIDGET(view.GetFrame().gobj()), "x", &x, "y",
                            &y, nullptr);
    EXPECT_EQ(4, x);
    EXPECT_EQ(16, y);
    // Each check's mnemonic.
    auto* footer = dynamic_cast<Gtk::CheckButton*>(FindControl(view, D::kShowFooterCheckID));
    // The cast gives null both for a missing control and for one of another type, so the test
    // stops here before using the pointer.
    ASSERT_NE(nullptr, footer);
    EXPECT_EQ("_Print Footer:", footer->get_label().raw());
    EXPECT_TRUE(footer->get_use_underline());
    // Help, Cancel and OK, OK the default.
    view.show();
    // The checks above need only requests and labels; the button row is read after the view is
    // shown and its pending events are handled.
    DrainEvents();
    const std::vector<Gtk::Widget*> row = ButtonRow(view);
    ASSERT_EQ(3u, row.size());
    EXPECT_EQ(FindControl(view, kDialogHelpControl), row[0]);
    EXPECT_EQ(FindControl(view, kDialogCancelControl), row[1]);
    EXPECT_EQ(FindControl(view, kDialogOKControl), row[2]);
    EXPECT_TRUE(FindControl(view, kDialogOKControl)->has_default());
    EXPECT_EQ(0, view.GetSuppressionCount());
}

TEST_F(PrintOptionsView, TheDialogShowsTheStoredPreferencesAndOKStoresAndSavesAllTen)
{
    // A graph that draws its rainbow makes the spectrum check visible, so that the script can work
    // it like the other checks.
    AddGraph(true);
    GPreferences* prefs = Prefs();
    // Neighbouring footer flags get opposite values (date off, title on, number off, file name
    // on), so two flags swapped between preference and control would show up in the comparison.
    prefs->AlwaysShowDialog = true;
    prefs->ShowFooter = true;
    prefs->FooterName = L"Ann";
    prefs->FooterComment = L"Lab 3";
    prefs->ShowFooterDate = false;
    prefs->ShowFooterPageTitle = true;
    prefs->ShowFooterPageNumber = false;
    prefs->ShowFooterFileName = true;
    prefs->PrintGridLinesBlack = false;
    prefs->PrintRainbow = true;
    const std::string file = OSGetPreferencesFilePath();
    // With the old file gone, a file found after the run can only have been written by it.
    // Removing a file that does not exist is not an error.
    std::filesystem::remove(file);
    std::vector<std::string> shownTexts;
    std::vector<bool> shownChecks;
    bool rainbowShown = false;
    // Runs inside EditPrintOptions, so the locals it captures by reference are still alive. What
    // it sees is stored and compared after the dialog has ended.
    SetNextDialogViewScript([&](LXDialog& view) {
        shownTexts = {ReadText(view, D::kFooterNameEditID), ReadText(view, D::kFooterCommentEditID)};
        for (int id : {D::kShowFooterCheckID, D::kFooterDateCheckID, D::kFooterPageTitleCheckID,
                       D::kFooterPageNumberCheckID, D::kFooterFileNameCheckID, D::kAlwaysShowDialogCheckID,
                       D::kPrintGridLinesBlackCheckID, D::kPrintRainbowCheckID})
            shownChecks.push_back(IsOn(view, id));
        rainbowShown = FindControl(view, D::kPrintRainbowCheckID)->get_visible();
        // Every control changed once.
        Type(view, D::kFooterNameEditID, "Bo");
        Type(view, D::kFooterCommentEditID, "Forces");
        // Flips seven checks. The footer check is not among them: unticking it would disable the
        // footer controls, and its preference is expected to stay true below.
        for (int id : {D::kFooterDateCheckID, D::kFooterPageTitleCheckID, D::kFooterPageNumberCheckID,
                       D::kFooterFileNameCheckID, D::kAlwaysShowDialogCheckID, D::kPrintGridLinesBlackCheckID,
                       D::kPrintRainbowCheckID})
            Click(view, id);
        EndWithOK(view);
    });
    EXPECT_TRUE(GDocument::EditPrintOptions());
    EXPECT_EQ((std::vector<std::string>{"Ann", "Lab 3"}), shownTexts);
    EXPECT_EQ((std::vector<bool>{true, false, true, false, true, true, false, true}), shownChecks);
    EXPECT_TRUE(rainbowShown);

    // Apart from ShowFooter, each flag must now be the reverse of what was set above: the date
    // went from false to true, the page title from true to false, and so on.
    EXPECT_TRUE(prefs->ShowFooter);
    EXPECT_EQ(L"Bo", prefs->FooterName);
    EXPECT_EQ(L"Forces", prefs->FooterComment);
    EXPECT_TRUE(prefs->ShowFooterDate);
    EXPECT_FALSE(prefs->ShowFooterPageTitle);
    EXPECT_TRUE(prefs->ShowFooterPageNumber);
    EXPECT_FALSE(prefs->ShowFooterFileName);
    EXPECT_FALSE(prefs->AlwaysShowDialog);
    EXPECT_TRUE(prefs->PrintGridLinesBlack);
    EXPECT_FALSE(prefs->PrintRainbow);
    // Saved: a fresh read of the file gives the same values.
    ASSERT_TRUE(std::filesystem::exists(file));
    // A second preferences object gets its values from the file, so the values already held in
    // memory cannot satisfy these checks.
    GPreferences reread;
    reread.LoadPreferences();
    EXPECT_EQ(L"Bo", reread.FooterName);
    EXPECT_EQ(L"Forces", reread.FooterComment);
    EXPECT_FALSE(reread.AlwaysShowDialog);
    EXPECT_FALSE(reread.ShowFooterPageTitle);
    EXPECT_EQ(0, GetMainWindow()->GetOpenDialogCount());
}

TEST_F(PrintOptionsView, FooterControlsFollowTheFooterCheckYetKeepTheirValues)
{
    // The footer starts off while its parts hold values, which is the state in which disabled
    // controls could lose them.
    Prefs()->ShowFooter = false;
    Prefs()->FooterName = L"Ann";
    Prefs()->FooterComment = L"Lab 3";
    Prefs()->ShowFooterFileName = true;
    std::vector<bool> enabledAtStart, enabledAfterTick, enabledAfterUntick;
    SetNextDialogViewScript([&](LXDialog& view) {
        for (int id : kFooterParts)
            enabledAtStart.push_back(IsEnabled(view, id));
        // Two clicks take the footer check from off to on and back to off, with a snapshot after
        // each. OK is therefore pressed while the six parts are disabled.
        Click(view, D::kShowFooterCheckID);
        for (int id : kFooterParts)
            enabledAfterTick.push_back(IsEnabled(view, id));
        Click(view, D::kShowFooterCheckID);
        for (int id : kFooterParts)
            enabledAfterUntick.push_back(IsEnabled(view, id));
        EndWithOK(view);
    });
    EXPECT_TRUE(GDocument::EditPrintOptions());
    // Comparing whole vectors also checks their length, so a script that never ran fails here with
    // an empty vector.
    EXPECT_EQ(std::vector<bool>(6, false), enabledAtStart);
    EXPECT_EQ(std::vector<bool>(6, true), enabledAfterTick);
    EXPECT_EQ(std::vector<bool>(6, false), enabledAfterUntick);
    // Disabled controls are stored like the others.
    EXPECT_FALSE(Prefs()->ShowFooter);
    EXPECT_EQ(L"Ann", Prefs()->FooterName);
    EXPECT_EQ(L"Lab 3", Prefs()->FooterComment);
    EXPECT_TRUE(Prefs()->ShowFooterFileName);
}

TEST_F(PrintOptionsView, TheSpectrumCheckShowsOnlyForAGraphDrawingItsRainbowAndKeepsItsValueHidden)
{
    // Cases in turn on the one document: graphs are added as they go.
    struct Case
    {
        const char* name;
        int addGraphs;
        bool rainbowOnLast;
        bool shown;
    };
    const Case cases[] = {
        {"no graph", 0, false, false},
        {"graphs without rainbow", 2, false, false},
        {"the last of three draws it", 1, true, true},
    };
    // Stays true for the whole test. In the first two cases the check is hidden when OK is
    // pressed, and the stored value must still survive.
    Prefs()->PrintRainbow = true;
    for (const Case& c : cases)
    {
        // Only the last graph of a batch can draw its rainbow. The document holds 0, then 2, then
        // 3 graphs; in the third case the single new graph has i = 0 = addGraphs - 1 and gets the
        // rainbow.
        for (int i = 0; i < c.addGraphs; ++i)
            AddGraph(c.rainbowOnLast && i == c.addGraphs - 1);
        // Starts as the opposite of the expected answer, so the case fails if the script never
        // runs.
        bool shown = !c.shown;
        SetNextDialogViewScript([&](LXDialog& view) {
            shown = FindControl(view, D::kPrintRainbowCheckID)->get_visible();
            EndWithOK(view);
        });
        EXPECT_TRUE(GDocument::EditPrintOptions()) << c.name;
        EXPECT_EQ(c.shown, shown) << c.name;
        EXPECT_TRUE(Prefs()->PrintRainbow) << c.name;
    }
}

TEST_F(PrintOptionsView, EnterInTheNameOrCommentActsAsOK)
{
    for (int id : {D::kFooterNameEditID, D::kFooterCommentEditID})
    {
        // Empties the comment so that the second pass can find the text only if that pass typed
        // and stored it.
        Prefs()->FooterComment = L"";
        // No call here ends the dialog explicitly: the command returns true only if Return in the
        // field does the work of OK.
        SetNextDialogViewScript([id](LXDialog& view) {
            Type(view, id, "typed");
            PressReturnIn(*FindControl(view, id));
        });
        EXPECT_TRUE(GDocument::EditPrintOptions()) << id;
        EXPECT_EQ(L"typed", id == D::kFooterNameEditID ? Prefs()->FooterName : Prefs()->FooterComment) << id;
    }
}

TEST_F(PrintOptionsView, CancelAndTheWindowManagersCloseChangeAndSaveNothing)
{
    Prefs()->FooterComment = L"kept";
    const std::string file = OSGetPreferencesFilePath();
    // Removed once, before both passes, so the file must stay absent after Cancel and after the
    // window manager's close alike.
    std::filesystem::remove(file);
    for (bool byWindowManager : {false, true})
    {
        SetNextDialogViewScript([&](LXDialog& view) {
            // Changes one text and one check, so there is something of each kind to throw away.
            Type(view, D::kFooterCommentEditID, "lost");
            Click(view, D::kAlwaysShowDialogCheckID);
            if (byWindowManager)
                CloseByWindowManager(view);
            else
                EndWithCancel(view);
        });
        EXPECT_FALSE(GDocument::EditPrintOptions()) << byWindowManager;
        EXPECT_EQ(L"kept", Prefs()->FooterComment);
        // Not set in this test: true is the starting value, and the click in the script would have
        // made it false.
        EXPECT_TRUE(Prefs()->AlwaysShowDialog);
        EXPECT_FALSE(std::filesystem::exists(file));
    }
}

TEST_F(PrintOptionsView, OnFirstStartTheDialogShowsTheDefaults)
{
    std::string name;
    std::vector<bool> checks;
    // Starts as true because the expected answer is false.
    bool rainbowShown = true;
    SetNextDialogViewScript([&](LXDialog& view) {
        name = ReadText(view, D::kFooterNameEditID);
        for (int id : {D::kAlwaysShowDialogCheckID, D::kShowFooterCheckID, D::kFooterDateCheckID,
                       D::kFooterPageTitleCheckID, D::kFooterPageNumberCheckID, D::kFooterFileNameCheckID,
                       D::kPrintGridLinesBlackCheckID, D::kPrintRainbowCheckID})
            checks.push_back(IsOn(view, id));
        rainbowShown = FindControl(view, D::kPrintRainbowCheckID)->get_visible();
        EXPECT_EQ("", ReadText(view, D::kFooterCommentEditID));
        EndWithCancel(view);
    });
    EXPECT_FALSE(GDocument::EditPrintOptions());
    // The footer name starts as the system user's name, converted to UTF-8 to match the widget's
    // text. The next check needs that name not to be empty on the machine running the test.
    EXPECT_EQ(ConvertWideToUTF8(OSGetUserName()), name);
    EXPECT_FALSE(name.empty());
    // In the order of the script's list, which puts the always-show check before the footer check,
    // unlike the earlier test. The spectrum check is read too, although it is hidden.
    EXPECT_EQ((std::vector<bool>{true, false, true, true, true, false, true, false}), checks);
    EXPECT_FALSE(rainbowShown);
}

TEST_F(PrintOptionsView, HelpShowsThePrintingOptionsPage)
{
    std::vector<cppstring> opened;
    // Records the address for the check below.
    SetOpenURLHook([&](const cppstring& url) {
        opened.push_back(url);
        return 1;
    });
    SetNextDialogViewScript([](LXDialog& view) {
        // Cancel follows Help in the same script, so Help must leave the dialog open.
        Click(view, kDialogHelpControl);
        EndWithCancel(view);
    });
    GDocument::EditPrintOptions();
    // The hook refers to the local vector, so it is cleared before the assertion below, which
    // leaves the function when it fails.
    SetOpenURLHook(nullptr);
    ASSERT_EQ(1u, opened.size());
    EXPECT_NE(cppstring::npos, opened[0].find(L"PrintingOptions.html"));
}
}   // namespace
