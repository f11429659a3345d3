// Real dialog views run modally and worked as a person would: the offset
// dialog, the application-error dialog, the progress window, the base
// classes and the floating menu.
#include "tests/gui_dialogs/DialogGuiSupport.h"

#include <sstream>

#include "core/dialogs/GAppErrorDlg.h"
#include "core/app/GApplicationBrain.h"
#include "core/dialogs/GDialogs.h"
#include "core/app/GProgressMonitor.h"
#include "core/dialogs/GSetOffsetDlg.h"
#include "core/foundation/GStringTable.h"
#include "core/foundation/GTextUtils.h"
#include "tests/support/KelmoraTestSupport.h"
#include "gui/shell/LXMainWindow.h"
#include "gui/menus/LXMenuManager.h"
#include "gui/dialogs/LXProgressDlg.h"
#include "gui/dialogs/LXSetOffsetDlg.h"

namespace
{
// The dialogs run with the application object, as in the program.
class DialogViews : public testing::Test
{
protected:
    ScopedAppBrain fBrain;
};

TEST_F(DialogViews, TheOffsetDialogIsWorkedThroughItsControls)
{
    struct Case
    {
        const char* what;
        std::function<void(LXDialog&)> script;
        bool result;
        double offset;
    };
    // The offset column is what the options hold after the run, whatever the result. "9" with
    // Cancel therefore leaves 9.0 and a false result, while "abc" gives no number and leaves the
    // 0.5 that each run starts with.
    const Case cases[] = {
        {"typed and OK",
         [](LXDialog& v) {
             Type(v, GSetOffsetDlg::kOffsetEditID, "2.75");
             EndWithOK(v);
         },
         true, 2.75},
        {"typed and Cancel",
         [](LXDialog& v) {
             Type(v, GSetOffsetDlg::kOffsetEditID, "9");
             EndWithCancel(v);
         },
         false, 9.0},
        {"not a number: OK refused, then Cancel",
         [](LXDialog& v) {
             Type(v, GSetOffsetDlg::kOffsetEditID, "abc");
             // Starts as true so that the check below passes only if the call really writes false.
             bool enabled = true;
             OSIsControlEnabled(v.GetPlatformWindow(), kDialogOKControl, &enabled);
             EXPECT_FALSE(enabled);
             // With OK disabled this must have no effect, so the view has to be visible still. The
             // Cancel that follows is what ends the run; without it the script would leave the
             // view open.
             EndWithOK(v);
             EXPECT_TRUE(v.get_visible());
             EndWithCancel(v);
         },
         false, 0.5},
        {"closed by the window manager",
         [](LXDialog& v) {
             Type(v, GSetOffsetDlg::kOffsetEditID, "3");
             CloseByWindowManager(v);
         },
         false, 3.0},
    };
    for (const Case& c : cases)
    {
        // Fresh options for each case, because the run writes to them: the 9.0 of the Cancel case
        // would otherwise be the text shown in the next one.
        GSetOffsetOptions options{0.5, 1};
        std::string shownOffset, shownUnits, title;
        // The script runs inside OSSetOffsetDialog, while the view is open, so the strings it
        // captures by reference are filled when the checks after the call read them. The texts are
        // read before c.script, which types over the offset.
        SetNextDialogViewScript([&](LXDialog& view) {
            shownOffset = ReadText(view, GSetOffsetDlg::kOffsetEditID);
            shownUnits = ReadText(view, GSetOffsetDlg::kUnitsLabelID);
            title = view.get_title();
            EXPECT_EQ(1, GetMainWindow()->GetOpenDialogCount());
            c.script(view);
        });
        EXPECT_EQ(c.result, OSSetOffsetDialog(&options)) << c.what;
        EXPECT_EQ("0.5", shownOffset);
        EXPECT_EQ(ConvertWideToUTF8(S(L"IDSX_SENSORMAP_UNITS_METERS")), shownUnits);
        EXPECT_EQ("Set Motion Detector Offset", title);
        // The logic stores what was typed; only OK tells the caller to use it.
        EXPECT_DOUBLE_EQ(c.offset, options.offset) << c.what;
        EXPECT_EQ(0, GetMainWindow()->GetOpenDialogCount());
    }
}

TEST_F(DialogViews, TheOffsetViewPlacesItsControls)
{
    GSetOffsetOptions options{1.0, 1};
    LXSetOffsetDlg view(&options);
    struct Placed
    {
        int id, x, y, width, height;
    };
    const Placed placed[] = {{GSetOffsetDlg::kOffsetEditID, 114, 14, 140, 28},
                             {GSetOffsetDlg::kUnitsLabelID, 266, 20, 108, 16}};
    for (const Placed& p : placed)
    {
        Gtk::Widget* widget = FindControl(view, p.id);
        ASSERT_NE(nullptr, widget);
        gint x = 0, y = 0;
        // "x" and "y" are child properties that a Gtk::Fixed gives its children, so the control
        // must sit directly in the fixed area. The call takes untyped variable arguments: the
        // targets must be gint and the list must end with a null pointer.
        gtk_container_child_get(GTK_CONTAINER(widget->get_parent()->gobj()), GTK_WIDGET(widget->gobj()), "x", &x, "y",
                                &y, nullptr);
        int width = 0, height = 0;
        // This is the size asked for, not the size allocated, so the view need not be shown.
        widget->get_size_request(width, height);
        EXPECT_EQ(p.x, x);
        EXPECT_EQ(p.y, y);
        EXPECT_EQ(p.width, width);
        EXPECT_EQ(p.height, height);
    }
    for (int id : {kDialogOKControl, kDialogCancelControl, kDialogHelpControl})
        EXPECT_NE(nullptr, FindControl(view, id)) << id;
    // The default widget is the one that Return activates in a GTK window.
    EXPECT_TRUE(FindControl(view, kDialogOKControl)->has_default());
}

TEST_F(DialogViews, TheAppErrorDialogAnswersOKOnlyForItsOKButton)
{
    SAppErrorDlgOptions options{L"Could not_read the file", L"", L"/reports/r.txt"};
    std::string shown;
    SetNextDialogViewScript([&](LXDialog& view) {
        shown = ReadText(view, GAppErrorDlg::kMessageLabelID);
        EndWithOK(view);
    });
    EXPECT_TRUE(OSAppErrorDialog(options));
    // The underscore must stay in the text instead of being taken as a mnemonic mark, and the text
    // ends with a newline although the second text of the options is empty.
    EXPECT_EQ("Could not_read the file\n", shown);
    SetNextDialogViewScript([](LXDialog& view) { CloseByWindowManager(view); });
    EXPECT_FALSE(OSAppErrorDialog(options));
}

TEST_F(DialogViews, NestedModalViewsCountThemselves)
{
    LXMainWindow* main = GetMainWindow();
    ASSERT_EQ(0, main->GetOpenDialogCount());
    {
        // The views are neither shown nor run: construction alone raises the count and destruction
        // lowers it. The inner braces are therefore part of the test, taking the count from 2 back
        // to 1 and then to 0.
        KindsView outer;
        EXPECT_EQ(1, main->GetOpenDialogCount());
        {
            KindsView inner;
            EXPECT_EQ(2, main->GetOpenDialogCount());
        }
        EXPECT_EQ(1, main->GetOpenDialogCount());
    }
    EXPECT_EQ(0, main->GetOpenDialogCount());
}

TEST_F(DialogViews, OnScrollMovesByStepsAndPages)
{
    KindsView view;
    void* w = view.GetPlatformWindow();
    OSSetScrollRange(w, kScrollID, 0, 100, 10);
    struct Case
    {
        Gtk::ScrollType type;
        double asked;
        int from, to;
    };
    // The asked value counts only for SCROLL_JUMP, where 33.9 is cut to 33. Steps move by 1 and
    // pages by the 10 given as the range's last argument, so from 20 a page down gives 30 and a
    // page left gives 10. SCROLL_END lands on 101, one above the maximum that was set, and
    // SCROLL_NONE leaves 20 alone.
    const Case cases[] = {{Gtk::SCROLL_JUMP, 33.9, 0, 33},      {Gtk::SCROLL_STEP_FORWARD, 0, 20, 21},
                          {Gtk::SCROLL_STEP_UP, 0, 20, 19},     {Gtk::SCROLL_PAGE_DOWN, 0, 20, 30},
                          {Gtk::SCROLL_PAGE_LEFT, 0, 20, 10},   {Gtk::SCROLL_START, 0, 20, 0},
                          {Gtk::SCROLL_END, 0, 20, 101},        {Gtk::SCROLL_NONE, 0, 20, 20}};
    for (const Case& c : cases)
    {
        // Each case sets its own starting value, so no result depends on the case before it.
        view.scroll->get_adjustment()->set_value(c.from);
        LXDialog::OnScroll(&view, view.scroll, c.type, c.asked);
        EXPECT_EQ(c.to, int(view.scroll->get_adjustment()->get_value())) << int(c.type);
    }
}

TEST_F(DialogViews, ScaleControlFontScalesLabelsAndNamesWhatItCannot)
{
    Gtk::Label label("Readout");
    const int before = label.get_style()->get_font().get_size();
    LXDialog::ScaleControlFont(&label, 2.0);
    // The modifier style holds what was set on this label itself, apart from the theme, so the
    // doubled size found there comes from the scaling.
    EXPECT_EQ(before * 2, label.get_modifier_style()->get_font().get_size());
    Gtk::Entry entry;
    testing::internal::CaptureStdout();
    LXDialog::ScaleControlFont(&entry, 2.0);
    // A null widget is accepted and gives the LXWidgetSensorList line. The comparison covers the
    // whole captured output, so the label scaled earlier is left out of the capture.
    LXDialog::ScaleControlFont(nullptr, 2.0);
    EXPECT_EQ("Scaling Gtk::Entry TBD\nScaling LXWidgetSensorList TBD\n", testing::internal::GetCapturedStdout());
}

TEST_F(DialogViews, TheProgressWindowTakesItsTextsThroughTheControls)
{
    GProgressMonitor monitor(false);
    LXProgressDlg* window = monitor.GetPlatformWindow();
    ASSERT_NE(nullptr, window->GetView());
    void* w = window->GetPlatformWindow();
    // Before any total the bar counts against 100.
    window->SetProgress(50);
    EXPECT_DOUBLE_EQ(0.5, window->GetProgressBar()->get_fraction());
    monitor.Title = L"Saving _Run 1";
    monitor.Message = L"Writing";
    // OSUpdateMonitor carries the two texts assigned above to the window's labels. The underscore
    // in the title must come back unchanged.
    OSUpdateMonitor(&monitor);
    cppstring text;
    OSGetControlText(w, LXProgressDlg::kTitleControl, &text);
    EXPECT_EQ(L"Saving _Run 1", text);
    OSGetControlText(w, LXProgressDlg::kMessageControl, &text);
    EXPECT_EQ(L"Writing", text);
    // A total of 0 must not lead to a division by zero: progress 0 then shows an empty bar and
    // progress 1 a full one.
    window->SetTotal(0);
    window->SetProgress(0);
    EXPECT_DOUBLE_EQ(0.0, window->GetProgressBar()->get_fraction());
    window->SetProgress(1);
    EXPECT_DOUBLE_EQ(1.0, window->GetProgressBar()->get_fraction());
    // Long titles wrap inside their label.
    EXPECT_TRUE(window->GetLabel(LXProgressDlg::kTitleControl)->get_line_wrap());
    int width = 0, height = 0;
    window->GetLabel(LXProgressDlg::kTitleControl)->get_size_request(width, height);
    EXPECT_EQ(356, width);
    EXPECT_NE(nullptr, OSGetControlWidget(w, LXProgressDlg::kBarControl));
}

TEST_F(DialogViews, FloatingMenuTextsNumberItemsNotHeaders)
{
    std::vector<LXMenuManager::FloatingMenuItem> items;
    // "|2|L" is a header whose submenu takes the next two items, B and C; D is back in the popup
    // itself. The header gets -1 and uses up no number, so B follows A's 3253 with 3254.
    const std::string ui = LXMenuManager::FloatingMenuUIString({L"A", L"|2|L", L"B", L"C", L"D"}, 3253, 1499, 0, &items);
    std::ostringstream numbers;
    for (const auto& item : items)
        numbers << ConvertWideToUTF8(item.label) << (item.header ? "=" : ":") << item.number << " ";
    EXPECT_EQ("A:3253 L=-1 B:3254 C:3255 D:3256 ", numbers.str());
    // Action names join the menu's number and the item's in one value: 1499 * 65536 = 98238464, so
    // item A becomes float_98241717.
    const long base = 1499L * 65536L;
    std::ostringstream expected;
    expected << "<ui>\n <popup name='1499'>\n  <menuitem action='float_" << base + 3253 << "'/>\n"
             << "  <menu action='floatsub_" << base + 1 << "'>\n"
             << "    <menuitem action='float_" << base + 3254 << "'/>\n"
             << "    <menuitem action='float_" << base + 3255 << "'/>\n  </menu>\n"
             << "  <menuitem action='float_" << base + 3256 << "'/>\n </popup>\n</ui>\n";
    EXPECT_EQ(expected.str(), ui);
    items.clear();
    // With 0 as the third argument the items are numbered from 0, although the second argument is
    // again 3253.
    LXMenuManager::FloatingMenuUIString({L"A", L"B"}, 3253, 0, 20, &items);
    EXPECT_EQ(0, items[0].number);
    EXPECT_EQ(1, items[1].number);
}

TEST_F(DialogViews, TheInsertSymbolMenuOfAViewInsertsTheChosenSymbol)
{
    LXMenuManager menus;
    KindsView view;
    void* w = view.GetPlatformWindow();
    OSSetControlText(w, kEntryID, L"xy");
    // An empty selection at 1 puts the caret between x and y, which is where the symbol has to
    // appear.
    OSSetEditSelection(w, kEntryID, 1, 1);
    GXPlatformDlg logic;
    logic.SetPlatformWindow(w);
    // The logic is handed no menu manager, yet the menu turns up in menus, so a manager must exist
    // before this call.
    logic.PopupInsertSymbolMenu(4000, 0, 0, kEntryID);
    ASSERT_TRUE(menus.GetFloatingActions());
    ASSERT_NE(nullptr, menus.GetFloatingMenu());
    // Item 2 of the menu (the first items sit in a submenu).
    Glib::RefPtr<Gtk::Action> action = menus.GetFloatingActions()->get_action("float_2");
    ASSERT_TRUE(action);
    // An open popup menu holds a grab on the pointer and keyboard, which popping it down releases.
    // The action is then activated directly, with no click on the menu item.
    menus.GetFloatingMenu()->popdown();
    action->activate();
    // The symbols' strings follow one another in the string table from IDSX_INSERT_SYMBOL01, so
    // menu item 2 is the entry two places after it.
    const cppstring symbol = GetStringByIndex(uint32_t(GetStringIndexByKey(L"IDSX_INSERT_SYMBOL01") + 2));
    cppstring text;
    OSGetControlText(w, kEntryID, &text);
    EXPECT_EQ(L"x" + symbol + L"y", text);
    int start = 0, end = 0;
    OSGetEditSelection(w, kEntryID, &start, &end);
    // The caret ends up behind the inserted text: its old place 1 plus the symbol's length.
    EXPECT_EQ(int(1 + symbol.size()), start);
    // Inserting is not a quiet setter: the entry's handler sees it.
    EXPECT_GE(view.calls[kEntryID], 1);
}
}   // namespace
