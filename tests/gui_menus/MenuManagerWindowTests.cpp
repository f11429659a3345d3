// The menu bar and the toolbar built from the shipped menu file, in the
// shown main window, and their refresh.
#include "tests/gui_menus/MenuTestSupport.h"

#include <cstdlib>
#include <cstring>
#include <string>
#include <utility>
#include <vector>

#include "core/app/GApplicationBrain.h"
#include "core/data/GColumn.h"
#include "core/data/GDataSet.h"
#include "core/data/GDataWorld.h"
#include "core/dialogs/GDataBrowser.h"
#include "core/pages/GPage.h"
#include "core/app/GDocument.h"
#include "core/menus/GDynamicMenus.h"
#include "core/collection/GMBLBrain.h"
#include "core/menus/GMenuCommandIDs.h"
#include "core/menus/GMenuRefresh.h"
#include "core/menus/GMenuUIText.h"
#include "core/foundation/GStringTable.h"
#include "core/foundation/GTextUtils.h"
#include "core/drawing/GXEdit.h"
#include "tests/support/GtkTestSupport.h"
#include "tests/support/ToolkitWindowWaits.h"
#include "gui/dialogs/LXUtilityWindow.h"
#include "gui/shell/LXMainWindow.h"
#include "tests/support/XServerInput.h"
#include "tests/usb/SimulatedInterfaceRun.h"

namespace
{
// Two tallies that CountPixels gathers in a single pass. Callers compare them with lower bounds
// only (more than 50 dark, more than 200 unlike the corner), so the checks hold across fonts and
// themes that draw a few pixels differently.
struct PixelCount
{
    int dark = 0;         // sum of the channels below 200: text and outlines
    int unlikeCorner = 0; // far from the area's corner pixel: anything drawn
};

// The area is read in the picture's own coordinates, so the shot has to start at the origin the
// allocation is measured from. Only the right and bottom edges are cut to the picture; the area's
// left and top must already lie inside it.
PixelCount CountPixels(const Glib::RefPtr<Gdk::Pixbuf>& shot, const Gtk::Allocation& area)
{
    PixelCount count;
    const int channels = shot->get_n_channels();
    // Rows of a pixbuf may be padded, so a row is found by its stride and not by width times
    // channels.
    const int stride = shot->get_rowstride();
    const guint8* pixels = shot->get_pixels();
    auto at = [&](int x, int y) { return pixels + y * stride + x * channels; };
    // Inclusive last column and row, which is why 1 is taken off: an area at x 0 that is 800 wide,
    // in a picture 640 wide, ends at column 639.
    const int right = std::min(area.get_x() + area.get_width(), shot->get_width()) - 1;
    const int bottom = std::min(area.get_y() + area.get_height(), shot->get_height()) - 1;
    // The bottom right pixel stands for the background, so unlikeCorner means something only where
    // nothing is drawn in that corner.
    const guint8* corner = at(right, bottom);
    for (int y = area.get_y(); y <= bottom; ++y)
        for (int x = area.get_x(); x <= right; ++x)
        {
            const guint8* p = at(x, y);
            // A grey of 66, 66, 66 sums to 198 and counts as dark; 67, 67, 67 sums to 201 and does
            // not.
            if (p[0] + p[1] + p[2] < 200)
                ++count.dark;
            // The channels are promoted to int before the subtraction, so a darker pixel gives a
            // negative difference and not a wrapped one. Against a corner of 240, 240, 240, a
            // pixel of 220, 220, 220 differs by 60 and is still background; 219, 220, 220 differs
            // by 61 and counts.
            if (std::abs(p[0] - corner[0]) + std::abs(p[1] - corner[1]) + std::abs(p[2] - corner[2]) > 60)
                ++count.unlikeCorner;
        }
    return count;
}

class MenuWindowTest : public MenuManagerTest
{
};

TEST_F(MenuWindowTest, TheWindowShowsTheMenuBarAndTheToolbarOfTheShippedFile)
{
    LXMainWindow* window = GetMainWindow();
    // The cast gives null both when the path has no widget and when the widget is of another type,
    // so the assertion below covers the two.
    auto* menuBar = dynamic_cast<Gtk::MenuBar*>(fMenus.GetUIManager()->get_widget("/MenuBar"));
    Gtk::Toolbar* toolBar = ToolBar();
    ASSERT_NE(menuBar, nullptr);
    ASSERT_NE(toolBar, nullptr);
    // Positions and sizes are settled, and pixels drawn, only as the event loop runs. Both bars
    // are therefore waited for before an allocation is read or the window is copied.
    ASSERT_TRUE(WaitUntilDrawn(*menuBar)) << "the menu bar was not shown";
    ASSERT_TRUE(WaitUntilDrawn(*toolBar)) << "the toolbar was not shown";
    EXPECT_EQ(menuBar->get_children().size(), fMenus.GetMenus()->GetMenuBar().size());
    EXPECT_EQ(toolBar->get_toolbar_style(), Gtk::TOOLBAR_ICONS);
    // Menu bar on top, the toolbar under it, the page below both.
    EXPECT_EQ(menuBar->get_allocation().get_y(), 0);
    // The menu bar starts at 0, so its height is also the first row below it: this fails on a gap
    // as well as on an overlap.
    EXPECT_EQ(toolBar->get_allocation().get_y(), menuBar->get_allocation().get_height());
    EXPECT_GT(toolBar->get_allocation().get_height(), 10);

    const Glib::RefPtr<Gdk::Window> gdkWindow = window->get_window();
    int width = 0, height = 0;
    gdkWindow->get_size(width, height);
    // A null destination makes GDK create the pixbuf. The whole window is copied from 0, 0, which
    // lets the allocations below index the picture directly.
    GdkPixbuf* raw = gdk_pixbuf_get_from_drawable(nullptr, gdkWindow->gobj(), nullptr, 0, 0, 0, 0, width, height);
    ASSERT_NE(raw, nullptr);
    // The wrapper takes over the reference held by raw, so raw must not be released separately.
    Glib::RefPtr<Gdk::Pixbuf> shot = Glib::wrap(raw);
    // Written before the counts are checked, so the picture is there to look at when one of them
    // fails.
    shot->save("MenuManagerWindow.png", "png");

    const PixelCount bar = CountPixels(shot, menuBar->get_allocation());
    EXPECT_GT(bar.dark, 50) << "the menu titles are drawn";
    const PixelCount tools = CountPixels(shot, toolBar->get_allocation());
    // Icons may hold few dark pixels, so the toolbar is judged by difference from its corner and
    // not by darkness as the titles are.
    EXPECT_GT(tools.unlikeCorner, 200) << "the toolbar icons are drawn";
}

TEST_F(MenuWindowTest, TheToolbarHasThePageButtonAtPositionSixAndNoOwnPageButtons)
{
    Gtk::Toolbar* toolBar = ToolBar();
    ASSERT_NE(toolBar, nullptr);
    Gtk::MenuToolButton* pages = fMenus.GetPagesButton();
    ASSERT_NE(pages, nullptr);
    ASSERT_TRUE(bool(fMenus.GetAction("PagL")));
    // Toolbar positions count from 0, so 6 is the seventh tool item.
    EXPECT_EQ(toolBar->get_item_index(*pages), 6);
    // Pointers are compared: the button has to open the very popup the UI manager built, not a
    // second menu with the same items.
    EXPECT_EQ(pages->get_menu(), fMenus.GetUIManager()->get_widget("/PagesPopup"));
    EXPECT_EQ(ToolItemFor("PrPg"), nullptr);
    // The only item for "PagL" is the page button itself.
    EXPECT_EQ(ToolItemFor("PagL"), pages);
    ASSERT_TRUE(bool(fMenus.GetAction("PrPg"))) << "the command still has its action";
}

TEST_F(MenuWindowTest, AStockIconWinsOverAnIconFile)
{
    // The rule can only be tested on a command that has a stock icon, so that is established
    // first.
    const std::string stock = GetStockIDForCommand(L"FSav");
    ASSERT_FALSE(stock.empty());
    Glib::RefPtr<Gtk::Action> save = fMenus.GetAction("FSav");
    ASSERT_TRUE(bool(save));
    EXPECT_EQ(save->property_stock_id().get_value().get_string(), stock);
    EXPECT_FALSE(fMenus.HasCustomIcon(L"FSav"));
    ASSERT_NE(ToolItemFor("FSav"), nullptr);
}

// Each picture drawn for a command's icon file, at the toolbar's size, is the
// file's own, pixel for pixel (the stop icon is read only when first drawn).
TEST_F(MenuWindowTest, EachIconFileIsDrawnAsItsOwnPicture)
{
    Gtk::Toolbar* toolBar = ToolBar();
    ASSERT_NE(toolBar, nullptr);
    // C2ll is entered by hand because it is not a button's command here but the picture the Coll
    // action takes on during a collection.
    std::vector<std::pair<std::string, cppstring>> icons = {{"C2ll", L"toolbar_stopcollect"}};
    for (const ToolbarItemRecord& item : *fMenus.GetMenus()->GetKelmoraToolbar())
    {
        const MenuCommandID id = MenuCommandIDFromNumber(item.numericID);
        // Commands drawn from a stock icon have no custom icon and are passed over, as FSav would
        // be.
        if (!item.isSeparator && fMenus.HasCustomIcon(id))
            icons.emplace_back(ConvertWideToUTF8(id), item.iconFile);
    }
    // Without this, an empty or nearly empty list would let the loop below pass having compared
    // little. The entry made by hand counts towards the six needed.
    ASSERT_GT(icons.size(), 5u);
    for (const auto& [stock, file] : icons)
    {
        SCOPED_TRACE(stock);
        // The command ID doubles as the stock ID, so the picture is fetched the way the toolbar
        // fetches it, at the toolbar's current icon size.
        const Glib::RefPtr<Gdk::Pixbuf> drawn = toolBar->render_icon(Gtk::StockID(stock), toolBar->get_icon_size());
        const Glib::RefPtr<Gdk::Pixbuf> own =
            Gdk::Pixbuf::create_from_file(ConvertWideToUTF8(LXMenuManager::GetToolbarIconPath(file)));
        ASSERT_TRUE(drawn && own);
        ASSERT_EQ(drawn->get_width(), own->get_width());
        ASSERT_EQ(drawn->get_height(), own->get_height());
        ASSERT_EQ(drawn->get_n_channels(), own->get_n_channels());
        // Bytes of real pixels in a row. The padding up to the stride is left out, since its
        // content is undefined and may differ between equal pictures.
        const size_t row = size_t(own->get_width() * own->get_n_channels());
        // Counts rows, not pixels: memcmp's result is reduced to 0 or 1, so a row with several
        // wrong pixels adds one.
        int unlike = 0;
        for (int y = 0; y < own->get_height(); ++y)
            unlike += std::memcmp(drawn->get_pixels() + y * drawn->get_rowstride(),
                                  own->get_pixels() + y * own->get_rowstride(), row) != 0;
        EXPECT_EQ(unlike, 0) << "rows unlike the file's";
    }
}

TEST_F(MenuWindowTest, PageCommandsFollowThePageCountNotTheCurrentPage)
{
    struct Case
    {
        uint32_t pages;
        uint32_t current;
        bool sensitive;
    };
    // The two cases with 2 pages differ only in the current page and expect the same answer, which
    // shows that being on the first or last page does not matter.
    for (const Case& c : {Case{1, 0, false}, Case{2, 0, true}, Case{2, 1, true}, Case{3, 2, true}})
    {
        SCOPED_TRACE(testing::Message() << c.pages << " pages, current " << c.current);
        // Index c.pages is the first page beyond the wanted count: with 3 pages and 2 wanted, the
        // page at index 2 goes.
        while (Document()->GetPageCount() > c.pages)
            Document()->DeleteChildByID(Document()->GetPageAt(c.pages)->GetID());
        MakePages(c.pages);
        Document()->SetCurrentPageIndex(c.current, false);
        // "PrPg" has no button of its own: the toolbar sets the others.
        for (const char* id : {"PrPg", "NxPg", "PagL"})
            fMenus.SetActionSensitive(id, !c.sensitive);
        fMenus.UpdateToolBarState();
        for (const char* id : {"NxPg", "PagL"})
            EXPECT_EQ(fMenus.GetAction(id)->get_sensitive(), c.sensitive) << id;
        // The menus decide them the same way when they open.
        for (const char* id : {"PrPg", "NxPg", "PagL"})
            fMenus.SetActionSensitive(id, !c.sensitive);
        fMenus.OnMenuActivate("PAGE");
        for (const char* id : {"PrPg", "NxPg"})
            EXPECT_EQ(fMenus.GetAction(id)->get_sensitive(), c.sensitive) << "menu " << id;
    }
}

TEST_F(MenuWindowTest, TheCollectButtonTurnsIntoStopWhileCollecting)
{
    GMBLBrain* coordinator = GetMBLBrain(false);
    ASSERT_NE(coordinator, nullptr);
    Glib::RefPtr<Gtk::Action> collect = fMenus.GetAction("Coll");
    ASSERT_TRUE(bool(collect));
    struct Case
    {
        bool collecting;
        const wchar_t* label;
        const wchar_t* tip;
        const char* stock;
    };
    // A real run from the simulated interface, started and stopped from the menu.
    SimulatedInterfaceRun collection;
    ASSERT_TRUE(collection.Connect());
    // The same menu item starts and stops the run, so one callable serves both Collect and Stop.
    const auto choose = [this] { ChooseMenuItem(fMenus, "EXPR", "Coll"); };
    // The order matters: the second case stops the run that the first one started.
    for (const Case& c : {Case{true, L"IDSX_STOP", L"IDSX_STOP_COLLECT_TOOLTIP", "C2ll"},
                          Case{false, L"IDSX_COLLECT", L"IDSX_START_COLLECT_TOOLTIP", "Coll"}})
    {
        SCOPED_TRACE(c.collecting);
        if (c.collecting)
        {
            ASSERT_TRUE(collection.Collect(choose));
        }
        else
            collection.Stop(choose);
        // The state is confirmed before the texts are read, so a run that failed to start or stop
        // is not reported as a wrong label.
        ASSERT_EQ(coordinator->GetCollectingFlag(), c.collecting);
        fMenus.UpdateToolBarState();
        EXPECT_EQ(collect->property_label().get_value(), ConvertWideToUTF8(GetStringByKey(c.label)));
        EXPECT_EQ(collect->property_tooltip().get_value(), ConvertWideToUTF8(GetStringByKey(c.tip)));
        EXPECT_EQ(collect->property_stock_id().get_value().get_string(), c.stock);
    }
}

TEST_F(MenuWindowTest, CollectStaysOffWhileAnInPlaceEditIsOpen)
{
    ASSERT_FALSE(gLocalEditOpen);
    fMenus.UpdateToolBarState();
    // The baseline may be either value. What is tested is that the open edit forces the command
    // off and that closing it brings the baseline back.
    const bool enabled = IsMenuItemEnabled(L"Coll");
    EXPECT_EQ(fMenus.GetAction("Coll")->get_sensitive(), enabled);
    // This is a global, so it has to be cleared again below. The check in between is an EXPECT,
    // which lets the test run on to that line even when it fails.
    gLocalEditOpen = true;
    fMenus.UpdateToolBarState();
    EXPECT_FALSE(fMenus.GetAction("Coll")->get_sensitive());
    gLocalEditOpen = false;
    fMenus.UpdateToolBarState();
    EXPECT_EQ(fMenus.GetAction("Coll")->get_sensitive(), enabled);
}

TEST_F(MenuWindowTest, ConditionalItemsAreShownAndHiddenByTheState)
{
    Gtk::ToolItem* zero = ToolItemFor("ZERO");
    ASSERT_NE(zero, nullptr);
    // The shipped toolbar holds the Keep button of the event modes.
    Gtk::ToolItem* keep = ToolItemFor("Keep");
    ASSERT_NE(keep, nullptr);
    // A reference to the brain's own record: the modes written below are the ones the refresh
    // sees, and the old mode has to be put back at the end.
    GCollectionRecord& record = GetMBLBrain(true)->GetCollectionRecord();
    const int32_t savedMode = record.UserCollectMode;
    struct Case
    {
        bool zeroFlag;
        int32_t mode;
        bool keepShown;
    };
    // Keep shows in modes 1 and 2 and hides in 0 and 3. Every case reverses both buttons from the
    // one before, so a refresh that skips either of them is caught.
    for (const Case& c : {Case{true, 1, true}, Case{false, 0, false}, Case{true, 2, true}, Case{false, 3, false}})
    {
        SCOPED_TRACE(testing::Message() << c.zeroFlag << " mode " << c.mode);
        Document()->ShowZeroOnToolbar = c.zeroFlag;
        record.UserCollectMode = c.mode;
        fMenus.UpdateToolBarState();
        EXPECT_EQ(zero->get_visible(), c.zeroFlag);
        EXPECT_EQ(keep->get_visible(), c.keepShown);
    }
    record.UserCollectMode = savedMode;
    Document()->ShowZeroOnToolbar = false;
}

TEST_F(MenuWindowTest, OpeningAMenuRefreshesItsItemsAndLabels)
{
    // A submenu header is sensitive after the refresh whatever the rules say.
    fMenus.SetActionSensitive("Goto", false);
    fMenus.OnMenuActivate("PAGE");
    EXPECT_TRUE(fMenus.GetAction("Goto")->get_sensitive());

    fMenus.OnMenuActivate("FILE");
    const std::string label = fMenus.GetAction("fset")->property_label().get_value();
    const std::string expected = ConvertWideToUTF8(GetStringByKey(L"IDSX_FILE_SETTINGS_MENU_TEXT") +
                                                   GetFileNameWithoutExtension(Document()->GetFileNameForDisplay()) +
                                                   GetStringByKey(L"IDSX_ELLIPSIS"));
    EXPECT_EQ(label, expected);
    // The refreshing mark must be down again once OnMenuActivate has returned.
    EXPECT_FALSE(fMenus.IsRefreshing());
}

TEST_F(MenuWindowTest, OpeningAMenuLabelsTheItemsWhoseTextFollowsTheState)
{
    // The temperature switch names the scale it goes to once a temperature
    // column exists, and the label the user sees changes with it.
    GDataSet* dataSet = World()->NewDataSet(L"Run 1");
    GColumn* column = AddNamedColumn(dataSet, L"T", {21.0});
    column->SetUnits(GetStringByKey(L"IDSX_SENSORMAP_UNITS_CELSIUS"));
    fMenus.OnMenuActivate("EXPR");
    EXPECT_EQ(fMenus.GetAction("ESwi")->property_label().get_value(),
              ConvertWideToUTF8(GetStringByKey(L"IDSX_MENU_EXPERIMENT_SWITCH_TO_FARENHEIGHT")));
    // The same column changes its units, so the second label can only come from reading the column
    // again when the menu opens.
    column->SetUnits(GetStringByKey(L"IDSX_SENSORMAP_UNITS_FARENHEIT"));
    fMenus.OnMenuActivate("EXPR");
    EXPECT_EQ(fMenus.GetAction("ESwi")->property_label().get_value(),
              ConvertWideToUTF8(GetStringByKey(L"IDSX_MENU_EXPERIMENT_SWITCH_TO_CELSIUS")));

    // Clear and Delete carry the menu's text while no table selection names
    // cells or a column.
    fMenus.OnMenuActivate("EDIT");
    EXPECT_EQ(fMenus.GetAction("EClr")->property_label().get_value(),
              ConvertWideToUTF8(fMenus.GetMenus()->GetTextForMenuItem(L"EClr")));
    EXPECT_EQ(fMenus.GetAction("Dele")->property_label().get_value(),
              ConvertWideToUTF8(fMenus.GetMenus()->GetTextForMenuItem(L"Dele")));
    EXPECT_FALSE(fMenus.IsRefreshing());
}

TEST_F(MenuWindowTest, TheTextSizeAndSymbolMenusAreFilledFromTheStrings)
{
    // The UI manager normally builds merged widgets in an idle callback. Forcing it here makes the
    // lookups by path find them.
    fMenus.GetUIManager()->ensure_update();
    auto* sizes = dynamic_cast<Gtk::MenuItem*>(fMenus.GetUIManager()->get_widget(fMenus.GetMenuPath("TxSz")));
    ASSERT_NE(sizes, nullptr);
    // Each size has its own action, named by the number: 12 would be _Tsz12. The cast also
    // requires it to be a toggle, since a plain action gives an empty pointer.
    for (int size : LXMenuManager::GetTextSizes())
        EXPECT_TRUE(bool(Glib::RefPtr<Gtk::ToggleAction>::cast_dynamic(
            fMenus.GetAction("_Tsz" + std::to_string(size)))))
            << size;

    // The first display text is a header: a submenu holding the next items.
    const std::string symbols = fMenus.GetMenuPath("TxIn");
    ASSERT_FALSE(symbols.empty());
    Gtk::Widget* first = fMenus.GetUIManager()->get_widget(symbols + "/_ICsub00");
    ASSERT_NE(first, nullptr);
    auto* firstItem = dynamic_cast<Gtk::MenuItem*>(first);
    ASSERT_NE(firstItem, nullptr);
    ASSERT_NE(firstItem->get_submenu(), nullptr);
    int32_t count = 0;
    cppstring label;
    // The header string carries both the number of items in its submenu and the label, and both
    // are compared with the built menu below.
    ASSERT_TRUE(ParseMenuHeader(GetStringByKey(L"IDSX_INSERT_SYMBOL_DISPLAY01"),
                                GetStringByKey(L"IDSX_FLOATING_MENU_SPECIAL_CHAR"), &count, &label));
    EXPECT_EQ(fMenus.GetAction("_ICsub00")->property_label().get_value(), ConvertWideToUTF8(label));
    int32_t items = 0;
    // Only children tied to an action are symbols. Others, such as the placeholder the UI manager
    // adds to a submenu, would spoil the comparison with the header's count.
    for (Gtk::Widget* child : firstItem->get_submenu()->get_children())
        items += GTK_IS_ACTIVATABLE(child->gobj()) &&
                         gtk_activatable_get_related_action(GTK_ACTIVATABLE(child->gobj())) != nullptr
                     ? 1
                     : 0;
    EXPECT_EQ(items, count);
    // Symbol n is shown by the display text that follows the headers before it.
    EXPECT_EQ(fMenus.GetAction("_IC01")->property_label().get_value(),
              ConvertWideToUTF8(GetStringByKey(L"IDSX_INSERT_SYMBOL_DISPLAY02")));
    // Found under the header's path, which shows that the symbol is nested in the submenu and not
    // placed beside it.
    EXPECT_NE(fMenus.GetUIManager()->get_widget(symbols + "/_ICsub00/_IC01"), nullptr);
}

}   // namespace

namespace
{
// The toolbar's button with the grid picture is the data browser's: clicked
// by the pointer it shows the browser's empty window, puts no table on the
// page, and a second click takes the window away.  Insert › Table puts one
// there, and File › Print Data Table then applies.
TEST_F(MenuWindowTest, TheDataBrowserButtonShowsItsEmptyWindowAndInsertTableEnablesPrintDataTable)
{
    XServerInput input;
    ASSERT_TRUE(input.Ready());
    AddNamedColumn(World()->NewDataSet(L"Run 1"), L"Height", {1.0, 2.0});
    GPage* page = Document()->GetPageAt(0);
    ASSERT_NE(page, nullptr);
    ASSERT_TRUE(page->GetObjectIDsOfType(66).empty());
    Gtk::ToolItem* button = ToolItemFor("DBrw");
    ASSERT_NE(button, nullptr);
    // The pointer needs the button's place on the screen, so the button has to be drawn before it
    // is clicked.
    ASSERT_TRUE(WaitUntilDrawn(*button));
    GDataBrowser* browser = Brain()->GetDataBrowser();
    ASSERT_NE(browser, nullptr);
    // The window exists before it is first shown, so one pointer serves the whole test and mapping
    // tells shown from hidden.
    Gtk::Window* window = browser->GetPlatformWindow()->GetToolkitWindow();
    ASSERT_NE(window, nullptr);
    ASSERT_FALSE(window->get_mapped());
    // The command's state is decided when its menu opens, so each call refreshes FILE before
    // reading it; a plain read could return an old answer.
    const auto printDataTableApplies = [&] {
        fMenus.OnMenuActivate("FILE");
        return fMenus.GetAction("PrDt")->get_sensitive();
    };

    input.Click(*button);
    // The click travels through the X server and the event loop, so the window is waited for and
    // not checked at once.
    ASSERT_TRUE(RunToolkitUntil([window] { return window->get_mapped(); })) << "the browser's window was not shown";
    EXPECT_TRUE(window->get_title().empty());
    EXPECT_TRUE(page->GetObjectIDsOfType(66).empty()) << "the button inserts no table";
    EXPECT_FALSE(printDataTableApplies());
    input.Click(*button);
    EXPECT_TRUE(RunToolkitUntil([window] { return !window->get_mapped(); })) << "the second click left it shown";

    ChooseMenuItem(fMenus, "INST", "Tabl");
    // Lets the events set off by the insertion run before the page's objects are counted.
    DrainEvents();
    EXPECT_EQ(page->GetObjectIDsOfType(66).size(), 1u);
    EXPECT_TRUE(printDataTableApplies());
    // Inserting a table must not bring the browser's window back.
    EXPECT_FALSE(window->get_mapped());
}
}   // namespace
