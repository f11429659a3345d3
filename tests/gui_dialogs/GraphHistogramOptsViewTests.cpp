// The histogram graph options' view under the display: the two tab pages
// laid out as their tables say, and the run through the factory, with the
// shell's checks on the real OK.
#include "tests/gui_dialogs/DialogGuiSupport.h"

#include <functional>
#include <string>
#include <vector>

#include "core/app/GApplicationBrain.h"
#include "core/data/GColumn.h"
#include "core/data/GDataSet.h"
#include "core/data/GDataWorld.h"
#include "core/dialogs/GDialogs.h"
#include "core/dialogs/GGraphHistogramAxesPanel.h"
#include "core/dialogs/GGraphHistogramOptsDlg.h"
#include "core/dialogs/GGraphHistogramOptsPanel.h"
#include "core/foundation/GStringTable.h"
#include "core/foundation/GTextUtils.h"
#include "core/graphs/GUIGraphHistogram.h"
#include "core/pages/GOptionDialogs.h"
#include "gui/dialogs/LXGraphHistogramOptsDlg.h"
#include "gui/shell/LXMainWindow.h"
#include "tests/support/KelmoraTestSupport.h"

namespace
{
using Look = GGraphHistogramOptsPanel;
using Axes = GGraphHistogramAxesPanel;

// The same options dialog with real widgets. Tests either build LXGraphHistogramOptsDlg on a
// record and read its controls, or queue a script and run OSGraphHistogramOptionsDialog, which
// returns true only when the shell accepts OK. ShowTab switches pages in both kinds. The
// remembered tab is a global that the constructor of the view reads and a successful OK writes, so
// the fixture resets it before and after each test.
class HistogramOptionsView : public testing::Test
{
protected:
    HistogramOptionsView()
    {
        GDataSet* run = fBrain.Get()->GetDataWorld()->NewDataSet(L"Run 1");
        fMass = AddNamedColumn(run, L"Mass", {1, 2, 2, 3});
        fOptions.title = L"Masses";
        // With one column chosen, a plain OK raises no question about missing columns.
        fOptions.columnIDsSet = true;
        fOptions.columnIDs = {fMass->GetID()};
        // Scaling 2 opens the frequency limits for typing, and it is also the mode in which equal
        // limits are refused.
        fOptions.countsAxisAutoscale = 2;
        gLastGraphHistogramOptsPage = 0;
    }
    ~HistogramOptionsView() override
    {
        gLastGraphHistogramOptsPage = 0;
        SetOpenURLHook(nullptr);
    }
    static void ShowTab(LXDialog& view, int page)
    {
        // The cast is to a reference, so a dialog without tabs throws here instead of going on
        // with a null pointer. The pending events are then handled so that the new page is laid
        // out before it is read.
        dynamic_cast<LXTabbedDialog&>(view).SetCurrentPage(page);
        DrainEvents();
    }

    // First among the members, so that the data world is there for the constructor body and goes
    // away last.
    ScopedAppBrain fBrain;
    GColumn* fMass = nullptr;
    SGUIGraphHistogramOptions fOptions;
};

TEST_F(HistogramOptionsView, BothTabsPlaceTheirControlsAsTheirTablesSay)
{
    LXGraphHistogramOptsDlg view(S(L"IDSX_GRAPH_HISTOGRAM_OPTIONS"), &fOptions);
    view.show();
    DrainEvents();
    EXPECT_EQ(ConvertWideToUTF8(S(L"IDSX_SYMBOL_BUTTON_LABEL")), ReadText(view, 2082)) << "the title's symbol button shows its face";
    EXPECT_EQ(ConvertWideToUTF8(S(L"IDSX_GRAPH_HISTOGRAM_OPTIONS")), view.get_title());
    // Page 1 is used below, so the test stops here if it does not exist.
    ASSERT_EQ(2, view.GetNotebook().get_n_pages());
    EXPECT_EQ("Graph Options", view.GetNotebook().get_tab_label_text(view.GetPage(0)));
    EXPECT_EQ("Bin and Frequency Options", view.GetNotebook().get_tab_label_text(view.GetPage(1)));
    EXPECT_EQ(0, view.GetCurrentPage());
    // Width and height asked for by each page. The two pages differ, so each is checked against
    // its own pair.
    const int sizes[2][2] = {{688, 294}, {676, 340}};
    for (int page : {0, 1})
    {
        int width = 0, height = 0;
        view.GetPage(page).get_size_request(width, height);
        EXPECT_EQ(sizes[page][0], width);
        EXPECT_EQ(sizes[page][1], height);
    }
    // Positions count from the corner of the control's own page. The title here and the frequency
    // label in the second table would overlap if both were on one page.
    const PlacedControl tab0[] = {
        {Look::kTitleID, 24, 38, 310, 28},           {Look::kInsertSymbolID, 344, 38, 24, 28},
        {Look::kTitleColorButtonID, 374, 38, 26, 24}, {Look::kTitleColorID, 400, 38, 264, 28},
        {Look::kShowLegendID, 100, 94, 252, 20},     {Look::kAddNewDataID, 100, 122, 368, 20},
        {Look::kMajorTickStyleID, 148, 176, 222, 28}, {Look::kMajorTickColorButtonID, 376, 176, 26, 24},
        {Look::kMajorTickColorID, 402, 176, 264, 28}, {Look::kMinorTickStyleID, 148, 212, 222, 28},
        {Look::kMinorTickColorButtonID, 376, 212, 26, 24}, {Look::kMinorTickColorID, 402, 212, 264, 28},
    };
    for (const PlacedControl& p : tab0)
        ExpectPlaced(view, p);
    // A GtkNotebook maps only its current page, so the second tab is brought to the front before
    // its controls are measured.
    ShowTab(view, 1);
    const PlacedControl tab1[] = {
        {Axes::kCountsAxisLabelID, 68, 34, 194, 28}, {Axes::kStackColumnsID, 28, 72, 198, 20},
        {Axes::kColumnsID, 16, 126, 246, 172},       {Axes::kCountsAxisScalingID, 274, 138, 152, 28},
        {Axes::kCountsAxisMaxID, 304, 198, 82, 28},  {Axes::kCountsAxisMinID, 304, 262, 82, 28},
        {Axes::kBinAxisLabelID, 500, 34, 156, 28},   {Axes::kBinSizeID, 528, 78, 128, 28},
        {Axes::kBinStartID, 528, 122, 128, 28},      {Axes::kBinAxisScalingID, 494, 186, 148, 28},
        {Axes::kBinAxisMinID, 558, 228, 82, 28},     {Axes::kBinAxisMaxID, 558, 268, 82, 28},
    };
    for (const PlacedControl& p : tab1)
        ExpectPlaced(view, p);
    const std::vector<Gtk::Widget*> row = ButtonRow(view);
    ASSERT_EQ(3u, row.size());
    EXPECT_EQ(FindControl(view, kDialogHelpControl), row[0]);
    EXPECT_EQ(FindControl(view, kDialogOKControl), row[2]);
    EXPECT_TRUE(FindControl(view, kDialogOKControl)->has_default());
    EXPECT_EQ(0, view.GetSuppressionCount());
    EXPECT_EQ("Masses", ReadText(view, Look::kTitleID));
    // This control is on the second tab, and its state comes from the record's scaling of 2.
    EXPECT_TRUE(FindControl(view, Axes::kCountsAxisMaxID)->is_sensitive()) << "mode 2 takes typed limits";
    view.hide();
}

// Every caption of both tabs is drawn whole at the program's font: the
// person tells "Bin Size:" from "Bin Start:".
TEST_F(HistogramOptionsView, NoCaptionIsCut)
{
    // A copy, so that the longer list entry can be chosen without changing the fixture's record.
    SGUIGraphHistogramOptions options = fOptions;
    options.countsAxisAutoscale = 1;   // the longest name of the list
    LXGraphHistogramOptsDlg view(S(L"IDSX_GRAPH_HISTOGRAM_OPTIONS"), &options);
    view.show();
    for (int page : {0, 1})
    {
        // Each tab is shown in turn, because captions on a page that is not in front have not been
        // laid out.
        ShowTab(view, page);
        EXPECT_EQ(std::vector<std::string>(), CutCaptions(view)) << "tab " << page;
    }
    view.hide();
}

TEST_F(HistogramOptionsView, LoadingThePagesReachesNoHandler)
{
    SGUIGraphHistogramOptions options = fOptions;
    // The flags are cleared before the view is built, since its constructor already fills the
    // pages. A handler that ran during the fill would set them again.
    options.binSizeSet = false;
    options.titleSet = false;
    LXGraphHistogramOptsDlg view(L"Histogram", &options);
    EXPECT_FALSE(options.binSizeSet);
    EXPECT_FALSE(options.titleSet);
    // The view is never shown and the entry is on the second tab, yet the typing reaches the
    // page's handler.
    Type(view, Axes::kBinSizeID, "2");
    EXPECT_TRUE(options.binSizeSet) << "the person's typing reaches the page";
}

TEST_F(HistogramOptionsView, OKChecksTheRecordAndEnterInAnyEntryIsOK)
{
    const int entries[] = {Look::kTitleID, Axes::kCountsAxisLabelID, Axes::kCountsAxisMaxID, Axes::kCountsAxisMinID,
                           Axes::kBinAxisLabelID, Axes::kBinSizeID, Axes::kBinStartID};
    for (int id : entries)
    {
        SCOPED_TRACE(id);
        SGUIGraphHistogramOptions options = fOptions;
        ScriptedDialogs dialogs;
        SetNextDialogViewScript([&](LXDialog& view) {
            // Of these entries only the title is on the first tab, so the ternary brings the right
            // page forward before Return is pressed.
            ShowTab(view, id == Look::kTitleID ? 0 : 1);
            PressReturnIn(*FindControl(view, id));
        });
        // The script does nothing but press Return, so a true result shows that it went through
        // the whole OK.
        EXPECT_TRUE(OSGraphHistogramOptionsDialog(&options));
    }
    struct Case
    {
        const char* what;
        std::function<void(LXDialog&)> script;
        std::vector<int> answers;
        // How many message boxes the run must show, so a missing refusal and an extra one both
        // fail.
        size_t boxes;
        bool result;
        int rememberedTab;
    };
    const Case cases[] = {
        {"bin size 0 refused, then 0.5 on tab 1",
         [](LXDialog& v) {
             // A bin size of 0 gives the one box and keeps the dialog open. With 0.5 the second OK
             // passes, and tab 1, which is in front, is remembered.
             ShowTab(v, 1);
             Type(v, Axes::kBinSizeID, "0");
             EndWithOK(v);
             EXPECT_TRUE(v.get_visible());
             Type(v, Axes::kBinSizeID, "0.5");
             EndWithOK(v);
         },
         {}, 1, true, 1},
        {"no column, No then Cancel",
         [](LXDialog& v) {
             auto* tree = dynamic_cast<LXWidgetTree*>(FindControl(v, Axes::kColumnsID));
             // The store has two levels, data sets with their columns below. Both are unchecked,
             // because a box left checked could still count as a choice.
             for (Gtk::TreeModel::Row r : tree->GetStore()->children())
             {
                 r[tree->GetColumns().checked] = false;
                 for (Gtk::TreeModel::Row child : r.children())
                     child[tree->GetColumns().checked] = false;
             }
             // Tab 1 is in front when the run is cancelled, yet 0 is expected afterwards: a cancel
             // does not store the tab.
             ShowTab(v, 1);
             EndWithOK(v);
             EXPECT_TRUE(v.get_visible()) << "No keeps the dialog open";
             EndWithCancel(v);
         },
         {-9}, 1, false, 0},
        {"refused, then closed by the window manager",
         [](LXDialog& v) {
             // Both limits become 0 under scaling 2, so OK is refused with one box. Closing the
             // window afterwards must give false.
             Type(v, Axes::kCountsAxisMaxID, "0");
             Type(v, Axes::kCountsAxisMinID, "0");
             EndWithOK(v);
             CloseByWindowManager(v);
         },
         {}, 1, false, 0},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        // Reset for each case, because the first one leaves 1 behind and would hide a wrong store
        // in the next two.
        gLastGraphHistogramOptsPage = 0;
        SGUIGraphHistogramOptions options = fOptions;
        ScriptedDialogs dialogs(c.answers, -5);
        SetNextDialogViewScript(c.script);
        EXPECT_EQ(c.result, OSGraphHistogramOptionsDialog(&options));
        EXPECT_EQ(c.boxes, dialogs.Shown().size());
        EXPECT_EQ(c.rememberedTab, gLastGraphHistogramOptsPage);
        EXPECT_EQ(0, GetMainWindow()->GetOpenDialogCount());
    }
    // The next opening shows the remembered tab.
    gLastGraphHistogramOptsPage = 1;
    // No OK is involved here: the constructor alone has to pick up the global.
    LXGraphHistogramOptsDlg view(L"Histogram", &fOptions);
    EXPECT_EQ(1, view.GetCurrentPage());
}

TEST_F(HistogramOptionsView, HelpOpensThePageOfTheShownTab)
{
    std::vector<cppstring> opened;
    SetOpenURLHook([&](const cppstring& url) {
        opened.push_back(url);
        return 1;
    });
    SGUIGraphHistogramOptions options = fOptions;
    // Help is pressed once on each tab in a single run, and the dialog must stay open both times.
    // The script has to end with a cancel, or the factory call would not return.
    SetNextDialogViewScript([](LXDialog& view) {
        Click(view, kDialogHelpControl);
        ShowTab(view, 1);
        Click(view, kDialogHelpControl);
        EXPECT_TRUE(view.get_visible());
        EndWithCancel(view);
    });
    EXPECT_FALSE(OSGraphHistogramOptionsDialog(&options));
    // Both addresses must be there before they are read, in the order in which the tabs were
    // shown.
    ASSERT_EQ(2u, opened.size());
    EXPECT_NE(cppstring::npos, opened[0].find(L"HistoGraphOptsTab.html"));
    EXPECT_NE(cppstring::npos, opened[1].find(L"BinAndCountsOptsTab.html"));
}
}   // namespace
