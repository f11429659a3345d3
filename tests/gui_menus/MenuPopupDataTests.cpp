// The page list, the right-button menus asked for by name and the Data
// menu's items for data sets and columns.
#include "tests/gui_menus/MenuTestSupport.h"

#include "core/app/GApplicationBrain.h"
#include "core/data/GDataSet.h"
#include "core/data/GDataWorld.h"
#include "core/app/GDocument.h"
#include "core/menus/GMenuRefresh.h"
#include "core/foundation/GStringTable.h"
#include "core/foundation/GTextUtils.h"
#include "core/dialogs/GColumnOptionsPanel.h"
#include "core/dialogs/GDialogs.h"
#include "gui/dialogs/LXDialog.h"
#include "tests/support/GtkTestSupport.h"
#include "tests/support/ToolkitWindowWaits.h"

namespace
{
using Labels = std::vector<std::string>;

// The helpers add data to the base fixture's world and read labels back from the widgets its menu
// manager built.
class MenuPopupTest : public MenuManagerTest
{
protected:
    // Each set gets the same two values, so sets added with one column name differ only in their
    // own name; the tests for one item per column name build on that.
    GDataSet* AddDataSet(const cppstring& name, const cppstring& column)
    {
        GDataSet* set = World()->NewDataSet(name);
        AddNamedColumn(set, column, {1.0, 2.0});
        return set;
    }
    // The names of the run-time items of a submenu of a right-button menu.
    Labels PopupItemLabels(const cppstring& menuName, const std::string& submenuID) const
    {
        Labels labels;
        // GtkUIManager puts merges off to an idle callback; this applies them now, before the
        // widgets are read.
        fMenus.GetUIManager()->ensure_update();
        // A menu name of "Table" with the ID "ColO" gives "/PopupTable/ColO".
        const std::string path = "/Popup" + ConvertWideToUTF8(menuName) + "/" + submenuID;
        auto* item = dynamic_cast<Gtk::MenuItem*>(fMenus.GetUIManager()->get_widget(path));
        // A path that leads nowhere and a submenu without run-time items both give an empty list,
        // so a caller that expects items has to compare against a list it knows not to be empty.
        if (item == nullptr || item->get_submenu() == nullptr)
            return labels;
        for (Gtk::Widget* child : item->get_submenu()->get_children())
        {
            // The action pointer is borrowed, so the wrap below takes a reference of its own
            // (true); without it the RefPtr would release one that the widget still holds. Fixed
            // items drop out because their action names lack the leading underscore.
            GtkAction* action = gtk_activatable_get_related_action(GTK_ACTIVATABLE(child->gobj()));
            if (action != nullptr && gtk_action_get_name(action)[0] == '_')
                labels.push_back(Glib::wrap(action, true)->property_label().get_value());
        }
        return labels;
    }
};

TEST_F(MenuPopupTest, ThePageListHasOneTogglePerPageWithTheCurrentOneActive)
{
    MakePages(3);
    Document()->SetCurrentPageIndex(1, false);
    fMenus.OnMenuActivate("PAGE");
    const Labels names = DynamicItemNames("Goto");
    ASSERT_EQ(names, (Labels{"_PAP0", "_PAP1", "_PAP2"}));
    for (uint32_t i = 0; i < 3; ++i)
    {
        auto toggle = Glib::RefPtr<Gtk::ToggleAction>::cast_dynamic(fMenus.GetAction(names[i]));
        ASSERT_TRUE(bool(toggle));
        EXPECT_EQ(toggle->get_active(), i == 1) << i;
        EXPECT_EQ(toggle->property_label().get_value(), ConvertWideToUTF8(Document()->GetPageMenuText(i)));
    }
    // The page button's list holds the same items.
    size_t listed = 0;
    // A child counts 1 only when it is visible and has a related action; hidden or action-less
    // children count 0.
    for (Gtk::Widget* child : fMenus.GetPagesButton()->get_menu()->get_children())
        listed += child->get_visible() && GTK_IS_ACTIVATABLE(child->gobj()) &&
                          gtk_activatable_get_related_action(GTK_ACTIVATABLE(child->gobj())) != nullptr
                      ? 1
                      : 0;
    EXPECT_EQ(listed, 3u);

    fMenus.GetAction("_PAP2")->activate();
    EXPECT_EQ(Document()->GetCurrentPageIndex(), 2);
    // A page fewer: the list follows at the next refresh.
    Document()->DeleteChildByID(Document()->GetPageAt(0)->GetID());
    fMenus.UpdateToolBarState();
    EXPECT_EQ(DynamicItemNames("Goto").size(), 2u);
}

TEST_F(MenuPopupTest, TheTimerDoesNotRebuildThePageListWhileItIsOpen)
{
    MakePages(2);
    fMenus.UpdateToolBarState();
    // Holding a reference keeps the old action alive after a rebuild, so a new one cannot get the
    // same address and the pointer comparisons below tell kept from rebuilt.
    const Glib::RefPtr<Gtk::Action> before = fMenus.GetAction("_PAP1");
    ASSERT_TRUE(bool(before));
    Gtk::Menu* list = fMenus.GetPagesButton()->get_menu();
    ASSERT_NE(list, nullptr);
    list->popup(0, gtk_get_current_event_time());
    DrainEvents();
    ASSERT_TRUE(list->get_visible());
    fMenus.UpdateToolBarState();
    EXPECT_EQ(fMenus.GetAction("_PAP1"), before) << "kept while shown";
    list->popdown();
    DrainEvents();
    fMenus.UpdateToolBarState();
    // The pages are the same as before, yet the action is a new object: with the list closed, a
    // refresh rebuilds it even when no page changed.
    EXPECT_NE(fMenus.GetAction("_PAP1"), before) << "rebuilt once closed";
}

TEST_F(MenuPopupTest, ARightButtonMenuIsBuiltOnceAndUnknownNamesGiveNone)
{
    const cppstring page = GetStringByKey(L"IDSX_RMB_PAGE");
    GtkMenu* first = fMenus.RMBMenuByName(page);
    ASSERT_NE(first, nullptr);
    EXPECT_GT(g_list_length(gtk_container_get_children(GTK_CONTAINER(first))), 0u);
    EXPECT_EQ(fMenus.RMBMenuByName(page), first);
    // The refusal is reported on standard output with the name asked for, so capturing has to
    // start before the call.
    testing::internal::CaptureStdout();
    EXPECT_EQ(fMenus.RMBMenuByName(L"No such menu"), nullptr);
    EXPECT_NE(testing::internal::GetCapturedStdout().find("No such menu"), std::string::npos);
}

TEST_F(MenuPopupTest, TableAndGraphMenusListColumnsOnceAndTheTableItsDataSets)
{
    AddDataSet(L"Run 1", L"Time");
    AddDataSet(L"Run 2", L"Time");
    const cppstring table = GetStringByKey(L"IDSX_RMB_TABLE");
    const cppstring graph = GetStringByKey(L"IDSX_RMB_GRAPH_CARTESIAN");
    ASSERT_NE(fMenus.RMBMenuByName(table), nullptr);
    const Labels columns = PopupItemLabels(table, "ColO");
    EXPECT_EQ(std::count(columns.begin(), columns.end(), "Time"), 1);
    // The expected labels come from the data world in its own order, so the comparisons check the
    // order of the items as well as their names.
    const Labels exposed = [&] {
        Labels l;
        for (const cppstring& n : World()->GetExposedDataSetNames())
            l.push_back(ConvertWideToUTF8(n));
        return l;
    }();
    EXPECT_EQ(PopupItemLabels(table, "DSOp"), exposed);
    EXPECT_EQ(PopupItemLabels(table, "StDS"), exposed);

    // The data set items sit in one right-button menu at a time. The table's lists have to be read
    // before this call, which takes them away; columns keeps its copy for the last comparison.
    ASSERT_NE(fMenus.RMBMenuByName(graph), nullptr);
    EXPECT_TRUE(PopupItemLabels(table, "DSOp").empty()) << "the graph menu took the table's items away";
    EXPECT_EQ(PopupItemLabels(graph, "ColO"), columns);
}

TEST_F(MenuPopupTest, TheDataMenuListsAShownDataSetUnderHideOptionsAndSort)
{
    AddDataSet(L"Run 1", L"Time");
    const Labels exposed = [&] {
        Labels l;
        for (const cppstring& n : World()->GetExposedDataSetNames())
            l.push_back(ConvertWideToUTF8(n));
        return l;
    }();
    ASSERT_EQ(exposed.size(), 1u);
    fMenus.OnMenuActivate("DATA");
    EXPECT_TRUE(DynamicItemLabels("ShDS").empty());
    EXPECT_EQ(DynamicItemLabels("HdDS"), exposed);
    EXPECT_EQ(DynamicItemLabels("DSOp"), exposed);
    EXPECT_EQ(DynamicItemLabels("StDS"), exposed);

    // Hidden with its item, it moves to the show list; shown again from there.
    fMenus.GetAction(DynamicItemNames("HdDS").at(0))->activate();
    // Opened again, so that the lists are filled from the changed state before they are read.
    fMenus.OnMenuActivate("DATA");
    EXPECT_EQ(DynamicItemLabels("ShDS"), exposed);
    EXPECT_TRUE(DynamicItemLabels("HdDS").empty());
    fMenus.GetAction(DynamicItemNames("ShDS").at(0))->activate();
    fMenus.OnMenuActivate("DATA");
    EXPECT_EQ(DynamicItemLabels("HdDS"), exposed);
    EXPECT_EQ(DynamicItemLabels("DSOp"), exposed) << "opening twice gives no duplicates";
}

TEST_F(MenuPopupTest, ColumnItemsAreOnePerNameAndTheRightButtonMenusShareTheirActions)
{
    AddDataSet(L"Run 1", L"Speed");
    AddDataSet(L"Run 2", L"Speed");
    fMenus.OnMenuActivate("DATA");
    const Labels columns = DynamicItemLabels("ColO");
    ASSERT_EQ(std::count(columns.begin(), columns.end(), "Speed"), 1);
    const Labels names = DynamicItemNames("ColO");
    ASSERT_FALSE(names.empty());
    Glib::RefPtr<Gtk::Action> before = fMenus.GetAction(names[0]);
    ASSERT_NE(fMenus.RMBMenuByName(GetStringByKey(L"IDSX_RMB_TABLE")), nullptr);
    EXPECT_EQ(fMenus.GetAction(names[0]), before) << "the table menu reuses the Data menu's action";
    // Counted after both menus are built; a second opening that registered its items again would
    // raise the number.
    const size_t actions = fMenus.GetActionGroup()->get_actions().size();
    fMenus.OnMenuActivate("DATA");
    EXPECT_EQ(fMenus.GetActionGroup()->get_actions().size(), actions) << "a rebuild makes no new actions";
}

// Data › Column Options › the column, its Options page: the display
// interval's box shows its "Automatic" whole, as every other box and caption
// of the page shows its text.
TEST_F(MenuPopupTest, TheColumnOptionsPageShowsTheDisplayIntervalWhole)
{
    GDataSet* run = AddDataSet(L"Run 1", L"Temperature");
    // The automatic display interval a sensor's column takes.
    run->FindColumnByName(L"Temperature")->ppIntervalAuto = true;
    fMenus.OnMenuActivate("DATA");
    const Labels names = DynamicItemNames("ColO");
    ASSERT_FALSE(names.empty());
    bool opened = false;
    std::string interval;
    std::vector<std::string> cut;
    // The script runs while the dialog is open and writes to the test's locals by reference, so it
    // is cleared again further down. A failed ASSERT inside it leaves only the lambda, which is
    // why opened and interval are checked outside.
    SetNextDialogViewScript([&](LXDialog& view) {
        opened = true;
        auto* tabbed = dynamic_cast<LXTabbedDialog*>(&view);
        ASSERT_NE(tabbed, nullptr);
        Gtk::Notebook& notebook = tabbed->GetNotebook();
        for (int page = 0; page < notebook.get_n_pages(); ++page)
            if (notebook.get_tab_label_text(*notebook.get_nth_page(page)) == "Options")
                tabbed->SetCurrentPage(page);
        // The row's allocation means something only once the dialog has been laid out and drawn,
        // so the page is chosen first and its drawing awaited.
        EXPECT_TRUE(WaitUntilDrawn(view)) << "the view was not shown";
        auto* combo = dynamic_cast<Gtk::ComboBoxText*>(view.GetControl(GColumnOptionsPanel::kIntervalID));
        ASSERT_NE(combo, nullptr);
        EXPECT_TRUE(combo->is_drawable()) << "the Options page is shown";
        interval = combo->get_active_text();
        // The shown row of the closed list needs no more room than it has.
        if (Gtk::Widget* row = combo->get_child())
        {
            const Gtk::Requisition wanted = row->size_request();
            // A row that wants 90 pixels and has 80 adds "90 in 80" to cut; one that wants 80 adds
            // nothing.
            if (wanted.width > row->get_allocation().get_width())
                cut.push_back(std::to_string(wanted.width) + " in " + std::to_string(row->get_allocation().get_width()));
        }
        if (auto* cancel = dynamic_cast<Gtk::Button*>(view.GetControl(kDialogCancelControl)))
            cancel->clicked();
    });
    fMenus.GetAction(names.front())->activate();
    DeliverAllPendingMessages();
    SetNextDialogViewScript(nullptr);
    // Without this stop a dialog that never opened would leave cut empty, and the last check would
    // pass.
    ASSERT_TRUE(opened) << "the column's options did not open";
    EXPECT_EQ(interval, ConvertWideToUTF8(GetStringByKey(L"IDSX_PP_INTERVAL_AUTOMATIC")));
    EXPECT_EQ(cut, std::vector<std::string>()) << "the display interval is cut";
}

TEST_F(MenuPopupTest, AChoiceOutsideTheCurrentListDoesNothing)
{
    const size_t before = World()->GetExposedDataSetNames().size();
    // Every group has to turn down both an index above its list (999) and one below it (-1); the
    // number of exposed sets then stays the same.
    for (int group = 0; group < kNumDataMenuGroups; ++group)
    {
        SCOPED_TRACE(group);
        EXPECT_FALSE(DoDataMenuChoice(static_cast<EDataMenuGroup>(group), 999));
        EXPECT_FALSE(DoDataMenuChoice(static_cast<EDataMenuGroup>(group), -1));
    }
    EXPECT_EQ(World()->GetExposedDataSetNames().size(), before);
}

TEST_F(MenuPopupTest, DeletingADataSetFromTheDataMenuRemovesIt)
{
    ScriptedDialogs dialogs;
    // With one deletable data set the data world keeps it (and says so).
    AddDataSet(L"Other", L"Force");
    AddDataSet(L"Extra", L"Force");
    fMenus.OnMenuActivate("DATA");
    const Labels deletable = DynamicItemLabels("DlDS");
    const auto at = std::find(deletable.begin(), deletable.end(), "Extra");
    ASSERT_NE(at, deletable.end());
    testing::internal::CaptureStdout();
    // Labels and names come from the same walk over the submenu, so the position of "Extra" among
    // the labels is also the position of its action name.
    fMenus.GetAction(DynamicItemNames("DlDS").at(size_t(at - deletable.begin())))->activate();
    const std::string trace = testing::internal::GetCapturedStdout();
    EXPECT_NE(trace.find("DeleteDataSetHandler"), std::string::npos);
    // GetDataSetID gives 0 for a name that no set has.
    EXPECT_EQ(World()->GetDataSetID(L"Extra"), 0u);
    EXPECT_NE(World()->GetDataSetID(L"Other"), 0u);
    EXPECT_TRUE(dialogs.Shown().empty());
}
}   // namespace
