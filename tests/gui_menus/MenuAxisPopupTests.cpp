// The column menu of a graph's axis title: pressing the title pops it up
// with one item per column name, choosing an item changes what the graph
// plots, and a graph shown in a dialog offers none.
#include "tests/gui_menus/MenuTestSupport.h"

#include "core/app/GApplicationBrain.h"
#include "core/data/GColumn.h"
#include "core/data/GDataSet.h"
#include "core/data/GDataWorld.h"
#include "core/pages/GPage.h"
#include "core/objects/GStdTypes.h"
#include "core/foundation/GStringTable.h"
#include "core/foundation/GTextUtils.h"
#include "core/graphs/GUIGraphCartesian.h"
#include "core/pages/GXMouseEvent.h"
#include "gui/shell/LXPage.h"
#include "tests/support/GtkTestSupport.h"

namespace
{
class AxisMenuTest : public MenuManagerTest
{
protected:
    AxisMenuTest()
    {
        fRun = World()->NewDataSet(L"Run 1");
        for (const wchar_t* name : {L"Time", L"Position", L"Velocity", L"Kinetic_energy"})
        {
            GColumn* column = fRun->NewColumn(name);
            column->AppendValue(1.0);
            column->AppendValue(2.0);
        }
        GPage* page = Brain()->GetActivePage();
        fGraph = dynamic_cast<GUIGraphCartesian*>(CreateUIObjectByType(kStdTypePageGraphCartesian, page));
        page->AppendChild(fGraph);
        fGraph->SetXBounds(GRealRect(1.0, 1.0, 6.0, 4.0));
        fGraph->AddTrace(ID(L"Velocity"), 0);
    }
    ~AxisMenuTest() override
    {
        if (Gtk::Menu* menu = fMenus.GetAxisMenu())
            menu->popdown();
        DrainEvents();
    }
    uint32_t ID(const cppstring& name) const { return fRun->FindColumnByName(name)->GetID(); }
    // The texts the open menu shows, in order.
    std::vector<std::string> ShownItems() const
    {
        std::vector<std::string> texts;
        Gtk::Menu* menu = fMenus.GetAxisMenu();
        if (menu == nullptr || !menu->get_visible())
            return texts;
        for (Gtk::Widget* child : menu->get_children())
            if (auto* item = dynamic_cast<Gtk::MenuItem*>(child))
                if (auto* label = dynamic_cast<Gtk::Label*>(item->get_child()))
                    texts.push_back(label->get_text());
        return texts;
    }
    void Choose(size_t index)
    {
        std::vector<Gtk::Widget*> children = fMenus.GetAxisMenu()->get_children();
        ASSERT_LT(index, children.size());
        dynamic_cast<Gtk::MenuItem*>(children[index])->activate();
        DrainEvents();
    }

    GDataSet* fRun = nullptr;
    GUIGraphCartesian* fGraph = nullptr;
};

TEST_F(AxisMenuTest, TheYTitleOffersTheColumnsAndAChoicePlotsThem)
{
    GXMouseEvent event;
    fGraph->AxisTitlePressed(event, 1);
    DrainEvents();
    const std::string all = ConvertWideToUTF8(GetStringByKey(L"IDSX_ALL"));
    const std::string more = ConvertWideToUTF8(GetStringByKey(L"IDSX_MORE"));
    std::vector<cppstring> names = fGraph->GetPopupColumnNames(1);
    ASSERT_EQ(names.size(), 6u);
    std::vector<std::string> shown = ShownItems();
    ASSERT_EQ(shown.size(), names.size()) << "the menu is shown with one item per name";
    for (size_t i = 0; i < names.size(); ++i)
        EXPECT_EQ(shown[i], ConvertWideToUTF8(names[i])) << i;
    // A name with an underscore shows as it is.
    EXPECT_NE(std::find(shown.begin(), shown.end(), "Kinetic_energy"), shown.end());

    // "All" plots every candidate.
    EXPECT_EQ(shown, (std::vector<std::string>{"Position", "Velocity", "Kinetic_energy", all, "Time", more}));
    Choose(size_t(std::find(shown.begin(), shown.end(), all) - shown.begin()));
    EXPECT_EQ(fGraph->GetPlottedYIDs(false),
              (std::vector<uint32_t>{ID(L"Position"), ID(L"Velocity"), ID(L"Kinetic_energy")}));

    // The right title moves the chosen column to the right axis.
    fGraph->AxisTitlePressed(event, 2);
    DrainEvents();
    shown = ShownItems();
    ASSERT_FALSE(shown.empty());
    // Every column is on the left axis: the right one offers only its options.
    EXPECT_EQ(shown, (std::vector<std::string>{"Time", more}));
    fGraph->AxisTitlePressed(event, 1);
    DrainEvents();
    shown = ShownItems();
    const size_t position = size_t(std::find(shown.begin(), shown.end(), "Position") - shown.begin());
    ASSERT_LT(position, shown.size());
    Choose(position);
    EXPECT_EQ(fGraph->GetPlottedYIDs(false), (std::vector<uint32_t>{ID(L"Position")}));
}

TEST_F(AxisMenuTest, TheXTitleChoosesTheBaseColumn)
{
    // The title pressed on the page in its window.
    GPage* page = Brain()->GetActivePage();
    page->Show();
    fGraph->XInvalidate();
    RunToolkitFor(250);
    const GRealRect title = fGraph->Area(kAreaGraph2DXAxisTitle).rect;
    ASSERT_FALSE(title.IsEmpty());
    const GXDevicePoint at = PagePointToCanvasPixel(page, fGraph->PointToPage(title.GetCenter()));
    SendButton(*page->GetCanvas(), GDK_BUTTON_PRESS, at.x, at.y, 1, 0, guint32(g_get_monotonic_time() / 1000));
    RunToolkitFor(300);
    const std::vector<std::string> shown = ShownItems();
    ASSERT_EQ(shown.size(), 5u);
    EXPECT_EQ(shown.front(), "Time");
    Choose(1);
    EXPECT_EQ(fGraph->GetBaseColumnID(), ID(L"Position"));
    SendButton(*page->GetCanvas(), GDK_BUTTON_RELEASE, at.x, at.y, 1, GDK_BUTTON1_MASK,
               guint32(g_get_monotonic_time() / 1000));
    DrainEvents();
}

TEST_F(AxisMenuTest, AChoiceAfterTheGraphWentDoesNothing)
{
    GXMouseEvent event;
    fGraph->AxisTitlePressed(event, 1);
    DrainEvents();
    ASSERT_FALSE(ShownItems().empty());
    Brain()->GetActivePage()->DeleteChildByID(fGraph->GetID());
    fGraph = nullptr;
    Choose(0);
    SUCCEED();
}

TEST_F(AxisMenuTest, AGraphInADialogOffersNoMenu)
{
    Gtk::DrawingArea area;
    fGraph->SetHostWidget(GTK_WIDGET(area.gobj()));
    GXMouseEvent event;
    fGraph->AxisTitlePressed(event, 1);
    DrainEvents();
    EXPECT_EQ(fMenus.GetAxisMenu(), nullptr);
    fGraph->SetHostWidget(nullptr);
}
TEST_F(AxisMenuTest, TheRightButtonMenuIsTheGraphsWithItsColumnItems)
{
    GtkMenu* menu = fGraph->OSGetRMBMenu();
    ASSERT_NE(menu, nullptr);
    const std::string path = "/Popup" + ConvertWideToUTF8(GetStringByKey(L"IDSX_RMB_GRAPH_CARTESIAN")) + "/ColO";
    fMenus.GetUIManager()->ensure_update();
    auto* columns = dynamic_cast<Gtk::MenuItem*>(fMenus.GetUIManager()->get_widget(path));
    ASSERT_NE(columns, nullptr);
    ASSERT_NE(columns->get_submenu(), nullptr);
    size_t items = 0;
    for (Gtk::Widget* child : columns->get_submenu()->get_children())
        items += dynamic_cast<Gtk::MenuItem*>(child) != nullptr && child->get_visible() ? 1 : 0;
    EXPECT_GE(items, 4u) << "one item per column name";
}
}   // namespace
