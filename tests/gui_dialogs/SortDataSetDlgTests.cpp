// The sort dialog's live view: its layout, its radios with the hidden one,
// the rows and the scroll bar worked as a person would, and the modal run.
#include "tests/gui_dialogs/DialogGuiSupport.h"

#include <functional>
#include <numeric>
#include <string>
#include <vector>

#include "core/app/GApplicationBrain.h"
#include "core/data/GDataSet.h"
#include "core/dialogs/GDialogs.h"
#include "core/dialogs/GSortDataSetDlg.h"
#include "core/foundation/GStringTable.h"
#include "core/foundation/GTextUtils.h"
#include "gui/dialogs/LXSortDataSetDlg.h"
#include "gui/shell/LXMainWindow.h"
#include "tests/support/KelmoraTestSupport.h"

namespace
{
using SortIds = GSortDataSetDlg;

// Column names count from 0, and no sort column is named. The dialog then starts on the first one,
// which is why OK at once answers "Column 0".
GSortDataSetOptions SortOptions(int columns, bool ascending = true)
{
    GSortDataSetOptions options;
    options.ascending = ascending;
    for (int i = 0; i < columns; ++i)
        options.columnNames.push_back(L"Column " + std::to_wstring(i));
    options.dataSetName = L"Run 1";
    return options;
}

// Serves the rows and the radios alike, since the toolkit's check and radio buttons are both
// toggle buttons. Null when the id has no such control.
Gtk::ToggleButton* SortToggle(LXDialog& view, int id)
{
    return dynamic_cast<Gtk::ToggleButton*>(FindControl(view, id));
}

// The labels of the shown rows, "*" after a checked one.
std::vector<std::string> SortRowsShown(LXDialog& view)
{
    std::vector<std::string> rows;
    // The rows are a fixed set of eight controls that take on other columns' names as the list
    // scrolls, so this gives the page in view and not the whole list. With three columns the other
    // five are hidden and left out.
    for (int row = 0; row < SortIds::kRowCount; ++row)
    {
        Gtk::ToggleButton* check = SortToggle(view, SortIds::kFirstRowID + row);
        if (check != nullptr && check->get_visible())
            rows.push_back(check->get_label() + (check->get_active() ? "*" : ""));
    }
    return rows;
}

// The person's use of the scroll bar: its stepper or its end.
void ScrollSortList(LXDialog& view, GtkScrollType type)
{
    auto* bar = dynamic_cast<Gtk::Range*>(FindControl(view, SortIds::kScrollBarID));
    ASSERT_NE(nullptr, bar);
    gboolean handled = FALSE;
    // The toolkit sends this signal when a person moves a range, and not when a program sets its
    // value. The value passed is the present one, so the view has to work out the new position
    // from the scroll type. The toolkit's own handler answers false, so a true answer means that
    // the view took it.
    g_signal_emit_by_name(bar->gobj(), "change-value", type, bar->get_value(), &handled);
    EXPECT_TRUE(handled);
}

class SortDialogView : public testing::Test
{
protected:
    ScopedAppBrain fBrain;
};

TEST_F(SortDialogView, TheViewPlacesItsControlsAsItsTableSays)
{
    // Nine columns are one more than the eight rows, the smallest number that brings up the scroll
    // bar.
    GSortDataSetOptions options = SortOptions(9);
    LXSortDataSetDlg view(&options);
    view.show();
    DrainEvents();
    // The title's text holds a placeholder that the data set's name replaces.
    const cppstring title = ReplaceAll(S(L"IDSX_SORT"), S(L"IDSX_SORT_SUB"), L"Run 1");
    EXPECT_EQ(ConvertWideToUTF8(title), view.get_title());
    int width = 0, height = 0;
    view.GetFixed().get_size_request(width, height);
    EXPECT_EQ(372, width);
    EXPECT_EQ(268, height);
    // The rows stand 20 pixels apart: the first at 68, the eighth at 208 and ending at 226, within
    // the scroll bar's span of 62 to 234.
    for (int row = 0; row < SortIds::kRowCount; ++row)
        ExpectPlaced(view, {SortIds::kFirstRowID + row, 24, 68 + 20 * row, 308, 18});
    ExpectPlaced(view, {SortIds::kScrollBarID, 338, 62, 20, 172});
    for (const std::pair<int, int>& radio : {std::make_pair(int(SortIds::kAscendingID), 66),
                                             std::make_pair(int(SortIds::kDescendingID), 196)})
    {
        // Starting from -1 makes a place that was not filled in fail the checks.
        gint x = -1, y = -1;
        Gtk::Widget* widget = FindControl(view, radio.first);
        gtk_container_child_get(GTK_CONTAINER(view.GetFixed().gobj()), widget->gobj(), "x", &x, "y", &y, nullptr);
        EXPECT_EQ(radio.second, x);
        EXPECT_EQ(20, y);
    }
    EXPECT_EQ("Ascending", SortToggle(view, SortIds::kAscendingID)->get_label());
    EXPECT_EQ("Descending", SortToggle(view, SortIds::kDescendingID)->get_label());
    // The sunken frame is the fixed area's first child, under the rows.
    std::vector<Gtk::Widget*> children = view.GetFixed().get_children();
    ASSERT_FALSE(children.empty());
    // The frame is made of an entry that cannot be typed in and holds no text; the entry's border
    // gives the sunken look.
    auto* frame = dynamic_cast<Gtk::Entry*>(children.front());
    ASSERT_NE(nullptr, frame);
    EXPECT_FALSE(frame->is_sensitive());
    EXPECT_EQ("", frame->get_text());

    const std::vector<Gtk::Widget*> row = ButtonRow(view);
    ASSERT_EQ(3u, row.size());
    EXPECT_EQ(FindControl(view, kDialogHelpControl), row[0]);
    EXPECT_EQ(FindControl(view, kDialogCancelControl), row[1]);
    EXPECT_EQ(FindControl(view, kDialogOKControl), row[2]);
    EXPECT_TRUE(FindControl(view, kDialogOKControl)->has_default());
    EXPECT_TRUE(FindControl(view, SortIds::kScrollBarID)->get_visible()) << "nine columns";
    EXPECT_FALSE(view.GetHiddenRadio()->get_visible());
    EXPECT_EQ(0, view.GetSuppressionCount());
    view.hide();
}

TEST_F(SortDialogView, TheRowsAndTheScrollBarShowAboveTheSunkenFrame)
{
    GSortDataSetOptions options = SortOptions(9);
    LXSortDataSetDlg view(&options);
    view.show();
    ASSERT_TRUE(WaitUntilDrawn(view)) << "the view was not shown";
    // The first row, the last row and the scroll bar stand for the whole list.
    for (int id : {int(SortIds::kFirstRowID), SortIds::kFirstRowID + 7, int(SortIds::kScrollBarID)})
    {
        const std::vector<size_t> dark = DarkPixelColumns(view, *FindControl(view, id));
        // The order of the children does not prove what is visible, so the dark pixels in the
        // control's area are added up. A control covered by the frame would leave hardly any. The
        // size_t start value keeps the sum in that type.
        EXPECT_LT(30u, std::accumulate(dark.begin(), dark.end(), size_t(0)))
            << id << " is drawn where the person sees it";
    }
    view.hide();
}

TEST_F(SortDialogView, InitializeReachesNoHandlerOfTheView)
{
    GSortDataSetOptions options = SortOptions(3);
    LXSortDataSetDlg view(&options);
    int calls = 0;
    auto count = [&] {
        // Changes made by the program still send the toolkit's signals. Suppression is what tells
        // them from a person's, so only signals that come while it is off are counted.
        if (!view.IsSuppressed())
            ++calls;
    };
    // Connected after the view was built, so the first filling is not counted and the check rests
    // on the second one alone.
    for (int row = 0; row < SortIds::kRowCount; ++row)
        SortToggle(view, SortIds::kFirstRowID + row)->signal_clicked().connect(count);
    SortToggle(view, SortIds::kAscendingID)->signal_clicked().connect(count);
    SortToggle(view, SortIds::kDescendingID)->signal_clicked().connect(count);
    dynamic_cast<Gtk::Range*>(FindControl(view, SortIds::kScrollBarID))->signal_value_changed().connect(count);
    // Filled again from another record: every change is the program's.
    GSortDataSetOptions other = SortOptions(12, false);
    // The second record differs in the number of columns and in the direction, so the rows, the
    // radios and the scroll bar all have something to change.
    view.GetLogic().Initialize(view.GetPlatformWindow(), &other);
    // Twelve columns fill all eight rows; the other four are reached by scrolling.
    EXPECT_EQ(8u, SortRowsShown(view).size());
    EXPECT_TRUE(SortToggle(view, SortIds::kDescendingID)->get_active());
    EXPECT_EQ(0, calls);
    EXPECT_EQ(0, view.GetSuppressionCount());
}

// Each case gives the starting record, a script, and the record expected afterwards. Where the
// result is false, the column and the direction must be those the record started with.
TEST_F(SortDialogView, TheRowsTheRadiosAndTheScrollBarAreWorkedAsAPersonWould)
{
    struct Case
    {
        const char* what;
        int columns;
        bool ascending;
        std::function<void(LXDialog&)> script;
        bool result;
        const wchar_t* column;
        bool ascendingAfter;
    };
    const Case cases[] = {
        {"OK at once", 3, true, [](LXDialog& v) { EndWithOK(v); }, true, L"Column 0", true},
        {"descending and the third row",
         3, true,
         [](LXDialog& v) {
             Click(v, SortIds::kDescendingID);
             EXPECT_FALSE(SortToggle(v, SortIds::kAscendingID)->get_active());
             EXPECT_TRUE(SortToggle(v, SortIds::kDescendingID)->get_active());
             // Rows count from 0, so this is the third row, "Column 2".
             Click(v, SortIds::kFirstRowID + 2);
             EXPECT_EQ((std::vector<std::string>{"Column 0", "Column 1", "Column 2*"}), SortRowsShown(v));
             // A check button turns itself off when clicked again, so the view has to put the mark
             // back for the list to keep one selected row.
             Click(v, SortIds::kFirstRowID + 2);
             EXPECT_EQ((std::vector<std::string>{"Column 0", "Column 1", "Column 2*"}), SortRowsShown(v))
                 << "the selected row stays selected";
             EndWithOK(v);
         },
         true, L"Column 2", false},
        {"back to ascending", 2, false,
         [](LXDialog& v) {
             Click(v, SortIds::kAscendingID);
             // A second click on the chosen radio must leave it chosen.
             Click(v, SortIds::kAscendingID);
             EXPECT_TRUE(SortToggle(v, SortIds::kAscendingID)->get_active());
             EXPECT_FALSE(SortToggle(v, SortIds::kDescendingID)->get_active());
             EndWithOK(v);
         },
         true, L"Column 0", true},
        {"scrolled to the end, the last row chosen",
         10, true,
         [](LXDialog& v) {
             ScrollSortList(v, GTK_SCROLL_STEP_FORWARD);
             EXPECT_EQ("Column 1", SortRowsShown(v).front());
             // Ten columns less eight rows leaves 2 as the last possible first row.
             ScrollSortList(v, GTK_SCROLL_END);
             EXPECT_EQ("Column 2", SortRowsShown(v).front()) << "the last page of ten columns starts at 2";
             EXPECT_EQ(2, int(dynamic_cast<Gtk::Range*>(FindControl(v, SortIds::kScrollBarID))->get_value()));
             // With the list starting at 2, the row at index 7 shows column 2 + 7 = 9.
             Click(v, SortIds::kFirstRowID + 7);
             // Scrolling back takes the chosen column out of view. OK must still answer "Column
             // 9", so the choice belongs to the column and not to the row that was clicked.
             ScrollSortList(v, GTK_SCROLL_START);
             EXPECT_EQ("Column 0", SortRowsShown(v).front());
             EndWithOK(v);
         },
         true, L"Column 9", true},
        {"Cancel", 3, true,
         [](LXDialog& v) {
             // Both a direction and a row are changed first, so that Cancel has something to drop.
             Click(v, SortIds::kDescendingID);
             Click(v, SortIds::kFirstRowID + 1);
             EndWithCancel(v);
         },
         false, L"", true},
        {"closed by the window manager", 3, true, [](LXDialog& v) { CloseByWindowManager(v); }, false, L"", true},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        GSortDataSetOptions options = SortOptions(c.columns, c.ascending);
        bool hiddenShown = true;
        SetNextDialogViewScript([&](LXDialog& view) {
            EXPECT_EQ(1, GetMainWindow()->GetOpenDialogCount());
            // The scroll bar is there only when the columns outnumber the eight rows.
            EXPECT_EQ(c.columns > 8, FindControl(view, SortIds::kScrollBarID)->get_visible());
            c.script(view);
            // Read after the case's script, once the clicks are done and while the view still
            // exists. The flag starts true, so a script that did not run fails the check.
            hiddenShown = dynamic_cast<LXSortDataSetDlg&>(view).GetHiddenRadio()->get_visible();
        });
        EXPECT_EQ(c.result, OSSortDataSetDialog(&options));
        EXPECT_EQ(c.column, options.sortColumnName);
        EXPECT_EQ(c.ascendingAfter, options.ascending);
        EXPECT_FALSE(hiddenShown) << "the hidden radio never shows";
        // The dialog must have signed off from the main window by the time the factory returns,
        // however it was ended.
        EXPECT_EQ(0, GetMainWindow()->GetOpenDialogCount());
    }
}

TEST_F(SortDialogView, HelpOpensTheSortPage)
{
    std::vector<cppstring> opened;
    SetOpenURLHook([&](const cppstring& url) {
        opened.push_back(url);
        return 1;
    });
    GSortDataSetOptions options = SortOptions(2);
    SetNextDialogViewScript([](LXDialog& view) {
        Click(view, kDialogHelpControl);
        EndWithCancel(view);
    });
    EXPECT_FALSE(OSSortDataSetDialog(&options));
    // The hook refers to the local list, and this fixture has no destructor that clears it. It
    // goes before the assertion, which may leave the test.
    SetOpenURLHook(nullptr);
    ASSERT_EQ(1u, opened.size());
    EXPECT_NE(cppstring::npos, opened[0].find(L"SortDataSet.html")) << ConvertWideToUTF8(opened[0]);
}
}   // namespace
