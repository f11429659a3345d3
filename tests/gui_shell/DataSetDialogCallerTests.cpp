// The data-set options and sort dialogs reached as a person reaches them,
// in a document opened from its file: a double click on a table's data-set
// band and the Data menu's items, each running the real dialog view.
#include "tests/gui_shell/CanvasTestSupport.h"

#include <string>
#include <vector>

#include "core/analysis/GUIHelperLegend.h"
#include "core/app/GDocument.h"
#include "core/data/GColumn.h"
#include "core/data/GDataSet.h"
#include "core/data/GDataWorld.h"
#include "core/dialogs/GDataSetOptionsDlg.h"
#include "core/dialogs/GDialogs.h"
#include "core/dialogs/GSortDataSetDlg.h"
#include "core/graphs/GUIGraphCartesian.h"
#include "core/menus/GCommandDispatch.h"
#include "core/menus/GMenuRefresh.h"
#include "core/objects/GMessenger.h"
#include "core/table/GUITable.h"
#include "gui/dialogs/LXDialog.h"
#include "gui/menus/LXMenuManager.h"

namespace
{
// Runs the data-set options and sort dialogs on a two-run document and checks the data, the undo
// count and the page. The fixture builds two data sets with a table and a graph over them, then
// saves and reopens the document, so tests look objects up by name, type or ID. A test first
// installs a script for the next dialog view, then opens the dialog by a double click or a Data
// menu item. The script works the controls while that call runs and ends with OK or Cancel, and
// the checks follow.
class DataSetDialogCallers : public CanvasTest
{
protected:
    DataSetDialogCallers()
    {
        GDataWorld* world = fBrain.Get()->GetDataWorld();
        std::vector<uint32_t> shown;
        std::vector<uint32_t> positions, times;
        // The positions are out of order and share no value between the runs, so a sorted,
        // unsorted or mixed-up column can be told from its numbers alone. The times 0 to 3 number
        // the original rows.
        const std::vector<double> values[] = {{3, 1, 4, 2}, {5, 8, 6, 7}};
        for (int run = 0; run < 2; ++run)
        {
            GDataSet* dataSet = world->NewDataSet(run == 0 ? L"Run 1" : L"Run 2");
            GColumn* time = AddNamedColumn(dataSet, L"Time", {0, 1, 2, 3});
            GColumn* position = AddNamedColumn(dataSet, L"Position", values[run]);
            // The table takes its columns in this order: time and position of Run 1, then time and
            // position of Run 2. The two columns of a run stay side by side under one data-set
            // name.
            shown.push_back(time->GetID());
            shown.push_back(position->GetID());
            times.push_back(time->GetID());
            positions.push_back(position->GetID());
        }
        auto* table = dynamic_cast<GUITable*>(CreateUIObjectByType(kStdTypePageTable, Page()));
        Page()->AppendChild(table);
        table->SetXBounds(GRealRect(0.2, 0.2, 4.8, 4.0));
        table->SetShownColumns(shown, true);
        auto* graph = dynamic_cast<GUIGraphCartesian*>(CreateUIObjectByType(kStdTypePageGraphCartesian, Page()));
        Page()->AppendChild(graph);
        graph->SetXBounds(GRealRect(5.0, 0.2, 9.5, 4.0));
        for (int run = 0; run < 2; ++run)
            graph->AddTrace(positions[size_t(run)], times[size_t(run)]);
        graph->showLegend = true;
        // The rename test looks for exactly one legend object on the page, so the flag is followed
        // by this call before the document is saved.
        graph->SyncLegendHelper();
        Page()->XInvalidateAllObjects();
        UntilRedrawn();
        // A Google Test constructor cannot use the ASSERT macros, which return from the function,
        // so a failed reopening is reported with EXPECT. Pointers taken above, such as table and
        // graph, are not kept past this point.
        EXPECT_TRUE(ReopenFromFile(fFiles.Path() + "two runs.cmbl"));
    }

    GDataWorld* World() const { return fBrain.Get()->GetDataWorld(); }
    // Returns the page's single object of the type. None, several or one of another class all give
    // null, which the callers assert against before use.
    template <class T> T* Only(int type) const
    {
        const std::vector<uint32_t> ids = Page()->GetDescendantIDsOfType(type);
        return ids.size() == 1 ? dynamic_cast<T*>(FindObjectByID(ids[0])) : nullptr;
    }
    // A data set or column that is not there gives an empty vector, so a wrong name fails the
    // comparison in the test instead of dereferencing null.
    std::vector<double> Values(const wchar_t* dataSet, const wchar_t* column) const
    {
        GDataSet* set = World()->GetDataSet(dataSet);
        GColumn* found = set != nullptr ? set->FindColumnByName(column) : nullptr;
        return found != nullptr ? CellValues(found) : std::vector<double>();
    }
    // A double click, as the toolkit delivers it, on the table's data-set
    // band over a column of the data set.
    void DoubleClickDataSetBand(GUITable* table, const cppstring& dataSetName)
    {
        // The table's areas lie in its own coordinates.
        const GRealRect band = table->GetAreas().at(L"GXE_TableDataSetNames").rect;
        const GRealRect bounds = table->GetXBounds();
        const double y = (band.top + band.bottom) / 2;
        // Probes the band from left to right in steps of 0.05 until a column of the wanted data
        // set lies under the point. For Run 2 the probes over Run 1's columns are passed over by
        // their data-set name.
        for (double x = band.left + 0.02; x < band.right; x += 0.05)
        {
            auto* column = dynamic_cast<GColumn*>(FindObjectByID(table->ColumnAtPoint(GRealPoint(x, y))));
            if (column == nullptr || column->GetDataSetName() != dataSetName)
                continue;
            // The probe is in the table's coordinates and the click in the page's, so the table's
            // corner is added. The extra 0.03 moves the click further in from the column's left
            // edge, which the first hit can almost touch: with the table at 0.2, a hit at x = 2.02
            // is clicked at 2.25.
            DoubleClickAt(GRealPoint(bounds.left + x + 0.03, bounds.top + y));
            return;
        }
        ADD_FAILURE() << "no column of " << ConvertWideToUTF8(dataSetName) << " under the band";
    }
    // The Data menu's item of that group for the data set, chosen.
    void ChooseDataMenuItem(LXMenuManager& menus, EDataMenuGroup group, const cppstring& dataSetName)
    {
        menus.OnMenuActivate("DATA");
        // The position of the data set in this list is also the number its menu item is named by,
        // so list and item name must come from the same group.
        const std::vector<cppstring> entries = GetDataMenuEntries(*World(), group);
        for (size_t i = 0; i < entries.size(); ++i)
            if (entries[i] == dataSetName)
            {
                const std::string name = ConvertWideToUTF8(GetDataMenuItemName(group, int(i)));
                Glib::RefPtr<Gtk::Action> action = menus.GetAction(name);
                // ASSERT leaves only this helper, not the test that called it; the test goes on to
                // its own checks and fails there as well.
                ASSERT_TRUE(bool(action));
                action->activate();
                // Pending messages are run and the page is redrawn before returning, so the caller
                // can check data and undo count at once.
                DeliverAllPendingMessages();
                UntilRedrawn();
                return;
            }
        ADD_FAILURE() << "no Data menu item for " << ConvertWideToUTF8(dataSetName);
    }
    // Replaces the whole text of the name field, so the old name need not be deleted first. It
    // returns void because ASSERT_NE needs that.
    static void TypeName(LXDialog& view, const char* name)
    {
        auto* entry = dynamic_cast<Gtk::Entry*>(view.GetControl(GDataSetOptionsDlg::kNameEditID));
        ASSERT_NE(nullptr, entry);
        entry->set_text(name);
    }

    // Being a member, the folder exists before the constructor's body saves into it, and each test
    // gets its own because Google Test builds a new fixture for each.
    TempFolder fFiles;
};

TEST_F(DataSetDialogCallers, ADoubleClickOnTheDataSetBandRenamesThroughTheOptionsDialog)
{
    auto* table = Only<GUITable>(kStdTypePageTable);
    auto* legend = Only<GUIHelperLegend>(kStdTypePageHelperLegend);
    ASSERT_NE(nullptr, table);
    ASSERT_NE(nullptr, legend);
    // Undo steps are checked as a difference from this count, whatever the fixture has already
    // recorded.
    const uint32_t undo = fBrain.Get()->GetUndoCount();
    std::string shownName, title;
    bool ran = false;
    // The script must be in place before the double click, because the dialog runs inside that
    // call. It writes into the locals above by reference.
    SetNextDialogViewScript([&](LXDialog& view) {
        ran = true;
        title = view.get_title();
        auto* entry = dynamic_cast<Gtk::Entry*>(view.GetControl(GDataSetOptionsDlg::kNameEditID));
        // The name is read before TypeName overwrites it. A missing field leaves an empty string,
        // which fails the later comparison with Run 2.
        shownName = entry != nullptr ? std::string(entry->get_text()) : std::string();
        TypeName(view, "Trial");
        Click(view, kDialogOKControl);
    });
    DoubleClickDataSetBand(table, L"Run 2");
    // The script refers to locals of this test, so it is taken away once the dialog is done.
    SetNextDialogViewScript(nullptr);
    ASSERT_TRUE(ran) << "the options dialog's view opened";
    EXPECT_EQ("Data Set Options", title);
    EXPECT_EQ("Run 2", shownName);
    EXPECT_EQ(nullptr, World()->GetDataSet(L"Run 2"));
    ASSERT_NE(nullptr, World()->GetDataSet(L"Trial"));
    // These are Run 2's positions, so the data set under the band was the one renamed, and its
    // rows came through unchanged. Run 1 would give 3, 1, 4, 2.
    EXPECT_EQ((std::vector<double>{5, 8, 6, 7}), Values(L"Trial", L"Position"));
    EXPECT_EQ(undo + 1, fBrain.Get()->GetUndoCount());

    // The table draws the data set's name; the legend names its line by it.
    Page()->XInvalidateAllObjects();
    UntilRedrawn();
    bool named = false;
    // One line naming the new data set is enough; the legend also has a line for the other run.
    for (const cppstring& line : legend->lines)
        named = named || line.find(L"Trial") != cppstring::npos;
    EXPECT_TRUE(named) << "the legend shows the new name";
    const std::vector<uint32_t> tableColumns = table->GetColumnIDs();
    bool inTable = false;
    // The table lists columns, not data sets, so the new name is looked for through the data set
    // each column belongs to.
    for (uint32_t id : tableColumns)
        if (auto* column = dynamic_cast<GColumn*>(FindObjectByID(id)))
            inTable = inTable || column->GetDataSetName() == L"Trial";
    EXPECT_TRUE(inTable);

    // Undo names it as before.
    ASSERT_TRUE(DispatchMenuCommand(L"Undo", false));
    DeliverAllPendingMessages();
    EXPECT_NE(nullptr, World()->GetDataSet(L"Run 2"));
}

TEST_F(DataSetDialogCallers, TheDataMenusOptionsItemEditsTheOtherDataSetAndCancelChangesNothing)
{
    LXMenuManager menus;
    // The cancelled dialog must leave this count as it is, and the accepted one later in the test
    // must raise it by exactly one.
    const uint32_t undo = fBrain.Get()->GetUndoCount();
    std::string shownName;
    SetNextDialogViewScript([&](LXDialog& view) {
        auto* entry = dynamic_cast<Gtk::Entry*>(view.GetControl(GDataSetOptionsDlg::kNameEditID));
        shownName = entry != nullptr ? std::string(entry->get_text()) : std::string();
        TypeName(view, "Cancelled");
        Click(view, kDialogCancelControl);
    });
    ChooseDataMenuItem(menus, EDataMenuGroup::DataSetOptions, L"Run 1");
    EXPECT_EQ("Run 1", shownName);
    EXPECT_NE(nullptr, World()->GetDataSet(L"Run 1"));
    EXPECT_EQ(undo, fBrain.Get()->GetUndoCount());

    // The other's name: asked, Yes keeps it as the stem of a unique one.
    ScriptedDialogs answers({-8});
    // Three things happen in one OK: the name collides with the other run, the question about it
    // is answered by the scripted reply, and the comments are set as two lines.
    SetNextDialogViewScript([&](LXDialog& view) {
        TypeName(view, "Run 2");
        auto* comments = dynamic_cast<Gtk::TextView*>(view.GetControl(GDataSetOptionsDlg::kCommentsID));
        ASSERT_NE(nullptr, comments);
        comments->get_buffer()->set_text("windy\nday");
        Click(view, kDialogOKControl);
    });
    ChooseDataMenuItem(menus, EDataMenuGroup::DataSetOptions, L"Run 1");
    // The question is asked once. A second one would mean that the replacement name was refused
    // too.
    ASSERT_EQ(1u, answers.Shown().size());
    EXPECT_EQ(L"YesNo", answers.Shown()[0].kind);
    EXPECT_EQ(nullptr, World()->GetDataSet(L"Run 1"));
    const std::vector<cppstring> names = World()->GetExposedDataSetNames();
    ASSERT_EQ(2u, names.size());
    // The order of the names is not relied on. If names[0] is Run 2, the renamed set is names[1],
    // otherwise it is names[0].
    GDataSet* first = World()->GetDataSet(names[0] == L"Run 2" ? names[1] : names[0]);
    ASSERT_NE(nullptr, first);
    EXPECT_NE(L"Run 2", first->GetName()) << "two data sets never share a name";
    // Found at position 0 means the new name starts with Run 2, whatever was added behind it to
    // make it unique.
    EXPECT_EQ(0u, first->GetName().find(L"Run 2"));
    EXPECT_EQ(L"windy\nday", first->GetComments());
    // Name and comments changed together, yet one undo takes both back.
    EXPECT_EQ(undo + 1, fBrain.Get()->GetUndoCount());
}

TEST_F(DataSetDialogCallers, SortingDescendingReordersTheRowsInOneUndoStep)
{
    LXMenuManager menus;
    const uint32_t undo = fBrain.Get()->GetUndoCount();
    std::vector<std::string> offered;
    SetNextDialogViewScript([&](LXDialog& view) {
        // Rows without a column are missing or hidden, so only visible checks count as offered.
        // Their labels show that row 0 is Time and row 1 is Position, which the click on
        // kFirstRowID + 1 relies on.
        for (int row = 0; row < GSortDataSetDlg::kRowCount; ++row)
        {
            auto* check = dynamic_cast<Gtk::CheckButton*>(view.GetControl(GSortDataSetDlg::kFirstRowID + row));
            if (check != nullptr && check->get_visible())
                offered.push_back(check->get_label());
        }
        Click(view, GSortDataSetDlg::kDescendingID);
        Click(view, GSortDataSetDlg::kFirstRowID + 1);
        Click(view, kDialogOKControl);
    });
    ChooseDataMenuItem(menus, EDataMenuGroup::SortDataSet, L"Run 1");
    EXPECT_EQ((std::vector<std::string>{"Time", "Position"}), offered);
    EXPECT_EQ((std::vector<double>{4, 3, 2, 1}), Values(L"Run 1", L"Position"));
    // Times travel with their positions: 4 was measured at 2, 3 at 0, 2 at 3 and 1 at 1. Sorting
    // the position column alone would leave 0, 1, 2, 3 here.
    EXPECT_EQ((std::vector<double>{2, 0, 3, 1}), Values(L"Run 1", L"Time"));
    EXPECT_EQ((std::vector<double>{5, 8, 6, 7}), Values(L"Run 2", L"Position")) << "the other run stays";
    EXPECT_EQ(undo + 1, fBrain.Get()->GetUndoCount());

    ASSERT_TRUE(DispatchMenuCommand(L"Undo", false));
    DeliverAllPendingMessages();
    EXPECT_EQ((std::vector<double>{3, 1, 4, 2}), Values(L"Run 1", L"Position"));
    EXPECT_EQ((std::vector<double>{0, 1, 2, 3}), Values(L"Run 1", L"Time"));

    // Cancelled: nothing moves and no step is recorded.
    const uint32_t before = fBrain.Get()->GetUndoCount();
    // The order is changed before Cancel, so a dialog that applied its choices as they are made
    // would be caught. The count is taken anew because the undo above may have changed it.
    SetNextDialogViewScript([&](LXDialog& view) {
        Click(view, GSortDataSetDlg::kDescendingID);
        Click(view, kDialogCancelControl);
    });
    ChooseDataMenuItem(menus, EDataMenuGroup::SortDataSet, L"Run 1");
    EXPECT_EQ((std::vector<double>{3, 1, 4, 2}), Values(L"Run 1", L"Position"));
    EXPECT_EQ(before, fBrain.Get()->GetUndoCount());
}

// Data › Sort of Run 1 by its position, beside columns calculated from the
// position and from the time that the table and the graph show: they follow
// the sorted rows, and the table and the graph show what they show of the
// sorted document saved and opened again.
TEST_F(DataSetDialogCallers, SortingMovesTheColumnsCalculatedFromTheSortedOnesWithTheirRows)
{
    GDataSet* run = World()->GetDataSet(L"Run 1");
    ASSERT_NE(nullptr, run);
    GColumn* time = run->FindColumnByName(L"Time");
    GColumn* position = run->FindColumnByName(L"Position");
    // Twice follows the column that is sorted by and Later follows one that is only carried along,
    // so both kinds of dependence are checked.
    GColumn* twice = run->AddNewCalculatedColumn(L"Twice", L"T", L"m", L"2*\"Position\"");
    GColumn* later = run->AddNewCalculatedColumn(L"Later", L"L", L"s", L"\"Time\"+10");
    ASSERT_TRUE(time != nullptr && position != nullptr && twice != nullptr && later != nullptr);
    auto* table = Only<GUITable>(kStdTypePageTable);
    auto* graph = Only<GUIGraphCartesian>(kStdTypePageGraphCartesian);
    ASSERT_TRUE(table != nullptr && graph != nullptr);
    // The table now shows Run 1's four columns only, while the graph keeps its two traces and
    // gains Twice as a third.
    table->SetShownColumns({time->GetID(), position->GetID(), twice->GetID(), later->GetID()}, true);
    graph->AddTrace(twice->GetID(), time->GetID());
    LXMenuManager menus;
    // Saving and reopening makes the sort start from loaded columns. The pointers taken above
    // belong to the document before this and are not used again.
    ASSERT_TRUE(ReopenFromFile(fFiles.Path() + "twice.cmbl"));
    ASSERT_EQ((std::vector<double>{6, 2, 8, 4}), Values(L"Run 1", L"Twice"));

    SetNextDialogViewScript([&](LXDialog& view) {
        // Descending is not clicked, so the order is ascending: positions 3, 1, 4, 2 at times 0,
        // 1, 2, 3 become 1, 2, 3, 4 at times 1, 3, 0, 2.
        Click(view, GSortDataSetDlg::kFirstRowID + 1);
        Click(view, kDialogOKControl);
    });
    ChooseDataMenuItem(menus, EDataMenuGroup::SortDataSet, L"Run 1");
    SetNextDialogViewScript(nullptr);
    EXPECT_EQ((std::vector<double>{1, 2, 3, 4}), Values(L"Run 1", L"Position"));
    EXPECT_EQ((std::vector<double>{1, 3, 0, 2}), Values(L"Run 1", L"Time"));
    EXPECT_EQ((std::vector<double>{2, 4, 6, 8}), Values(L"Run 1", L"Twice")) << "twice the sorted positions";
    // Ten more than the moved times 1, 3, 0, 2. Values left from before the sort would read 10,
    // 11, 12, 13.
    EXPECT_EQ((std::vector<double>{11, 13, 10, 12}), Values(L"Run 1", L"Later")) << "the moved times";

    // Takes the pixels of the table, then of the graph, with nothing selected so that selection
    // marks cannot differ between pictures. Both objects are looked up on each call, because the
    // document is reopened between the two calls.
    const auto pictures = [this] {
        Page()->SelectAll(false);
        DeliverAllPendingMessages();
        UntilRedrawn();
        std::vector<std::vector<guchar>> shown;
        for (int type : {kStdTypePageTable, kStdTypePageGraphCartesian})
            shown.push_back(CanvasPixelsOver(Page(), Only<GUIObject>(type)->GetXBounds()));
        return shown;
    };
    // Taken before the document is saved and reopened, so a table or graph that still drew the old
    // order would differ from the one drawn fresh from the file.
    const std::vector<std::vector<guchar>> sorted = pictures();
    ASSERT_TRUE(ReopenFromFile(fFiles.Path() + "sorted.cmbl"));
    EXPECT_EQ((std::vector<double>{2, 4, 6, 8}), Values(L"Run 1", L"Twice")) << "in the saved document";
    const std::vector<std::vector<guchar>> opened = pictures();
    EXPECT_EQ(0u, DifferingPixels(sorted[0], opened[0])) << "the table shows other cells than the sorted document";
    EXPECT_EQ(0u, DifferingPixels(sorted[1], opened[1])) << "the graph shows other traces than the sorted document";
}
}   // namespace
