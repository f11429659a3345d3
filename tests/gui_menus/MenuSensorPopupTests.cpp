// The sensor menu of a channel: its items, names and flags, and what its
// items reach when they are chosen.
#include "tests/gui_menus/MenuTestSupport.h"

#include "core/resources/GHelpPages.h"
#include "core/foundation/GHooks.h"
#include "core/foundation/GStringTable.h"
#include "core/foundation/GTextUtils.h"
#include "tests/support/GtkTestSupport.h"
#include "gui/widgets/LXWidgetSensorSiteButton.h"

namespace
{
// An entry with this text becomes a separator line, and the one from Choose() below becomes the
// submenu that holds the sensor groups.
cppstring Separator() { return GetStringByKey(L"IDSX_MENU_SEPARATOR"); }
cppstring Choose() { return GetStringByKey(L"IDSX_SENSOR_MENU_CHOOSE_SENSOR"); }

class SensorMenuTest : public MenuManagerTest
{
protected:
    // This body runs before fSite and the base's menu manager are destroyed, so the menu is closed
    // while fSite still exists.
    ~SensorMenuTest() override
    {
        // The hooks set by the tests capture vectors of the test body, which are gone by now; the
        // hook is cleared before events are handled.
        SetOpenURLHook(nullptr);
        if (Gtk::Menu* menu = fMenus.GetSensorMenu())
            menu->popdown();
        DrainEvents();
    }
    Glib::RefPtr<Gtk::ToggleAction> Toggle(const std::string& name) const
    {
        return Glib::RefPtr<Gtk::ToggleAction>::cast_dynamic(fMenus.GetSensorActions()->get_action(name));
    }
    LXWidgetSensorSiteButton fSite;
};
}   // namespace

TEST(SensorMenuText, ItemsAreNamedByPositionAndSensorItemsCountedAcrossGroups)
{
    const std::vector<cppstring> entries = {L"Calibrate", Separator(), Choose(), L"Zero"};
    // A group of one name becomes a plain item, a longer group a submenu titled by its first name,
    // and an empty group nothing.
    const std::vector<std::vector<cppstring>> groups = {{L"Force"}, {L"Temperature", L"Stainless", L"Surface"},
                                                        {}, {L"Light"}};
    // Bit 0 (Calibrate) enabled and active; bit 3 (Zero) enabled only.
    std::vector<LXMenuManager::SensorMenuItem> items;
    // Names and indexes count differently. The sensor_ number rises with every submenu and sensor:
    // the chooser takes 0, Force 1, Temperature 2, Stainless 3, Surface 4 and Light 5. The index
    // counts only what can be chosen: Force 0, Stainless 1, Surface 2, Light 3, with -1 for the
    // two submenus.
    const std::string ui = LXMenuManager::SensorMenuUIString(entries, groups, {0x9}, {0x1}, &items);
    EXPECT_EQ(ui, "<ui>\n <popup name='PopupSensorMenu'>\n"
                  "  <menuitem action='sensoritem_0'/>\n"
                  "  <separator/>\n"
                  "  <menu action='sensor_0'>\n"
                  "    <menuitem action='sensor_1'/>\n"
                  "    <menu action='sensor_2'>\n"
                  "      <menuitem action='sensor_3'/>\n"
                  "      <menuitem action='sensor_4'/>\n"
                  "    </menu>\n"
                  "    <menuitem action='sensor_5'/>\n"
                  "  </menu>\n"
                  "  <menuitem action='sensoritem_3'/>\n"
                  " </popup>\n</ui>\n");
    using Item = LXMenuManager::SensorMenuItem;
    // A null label stands for the text of Choose(), which comes from the string table at run time
    // and cannot be a literal here.
    const struct
    {
        const char* name;
        const wchar_t* label;
        Item::Kind kind;
        int index;
        bool active, sensitive;
    } expected[] = {
        {"sensoritem_0", L"Calibrate", Item::kCheck, 0, true, true},
        {"sensor_0", nullptr, Item::kSubmenu, -1, false, true},
        {"sensor_1", L"Force", Item::kSensor, 0, false, true},
        {"sensor_2", L"Temperature", Item::kSubmenu, -1, false, true},
        {"sensor_3", L"Stainless", Item::kSensor, 1, false, true},
        {"sensor_4", L"Surface", Item::kSensor, 2, false, true},
        {"sensor_5", L"Light", Item::kSensor, 3, false, true},
        // The separator still counts for the item's name and flags.
        {"sensoritem_3", L"Zero", Item::kCheck, 3, false, true},
    };
    ASSERT_EQ(items.size(), std::size(expected));
    for (size_t i = 0; i < items.size(); ++i)
    {
        EXPECT_EQ(items[i].name, expected[i].name) << i;
        EXPECT_EQ(items[i].label, expected[i].label != nullptr ? cppstring(expected[i].label) : Choose()) << i;
        EXPECT_EQ(items[i].kind, expected[i].kind) << i;
        EXPECT_EQ(items[i].index, expected[i].index) << i;
        EXPECT_EQ(items[i].active, expected[i].active) << i;
        EXPECT_EQ(items[i].sensitive, expected[i].sensitive) << i;
    }
}

TEST(SensorMenuText, FlagsOfLaterEntriesComeFromLaterWords)
{
    std::vector<cppstring> entries;
    for (int i = 0; i < 40; ++i)
        entries.push_back(L"Item " + std::to_wstring(i));
    std::vector<LXMenuManager::SensorMenuItem> items;
    // Bit 33 is bit 1 of the second word; entries past the flags are off.
    LXMenuManager::SensorMenuUIString(entries, {}, {0, 0x2}, {0x80000000u}, &items);
    ASSERT_EQ(items.size(), 40u);
    for (size_t i = 0; i < items.size(); ++i)
    {
        EXPECT_EQ(items[i].sensitive, i == 33) << i;
        // 0x80000000 is bit 31 of the first word. Only one word is given for the active flags, so
        // entries 32 to 39 read as inactive; entry 31 is active though not sensitive, as the two
        // sets of flags are independent.
        EXPECT_EQ(items[i].active, i == 31) << i;
    }
}

TEST_F(SensorMenuTest, ThePopupShowsTheFlagsAndAChoiceReachesTheSitesItem)
{
    fSite.sourceID = 12;
    fSite.channel = 1;
    fSite.menuTexts = {GetStringByKey(L"IDSX_SENSOR_MENU_CALIBRATE"), Separator(),
                       GetStringByKey(L"IDSX_SENSOR_MENU_PHOTOGATE_HELP"), Choose()};
    fSite.sensorGroups = {{L"Photogate"}, {L"Motion", L"Motion Detector", L"Motion Encoder"}};
    // One name for each sensor that can be chosen, in order: Photogate 0, Motion Detector 1,
    // Motion Encoder 2. "Motion" only titles its submenu and has none.
    fSite.sensorNames = {L"KRT", L"MD", L"ENC"};
    std::vector<cppstring> opened;
    SetOpenURLHook([&](const cppstring& url) {
        opened.push_back(url);
        return 1;
    });
    // Calibrate disabled (collecting), help enabled and checked.
    fMenus.PopupSensorMenu(&fSite, fSite.menuTexts, fSite.sensorGroups, {0x4 | 0x8}, {0x4});
    DrainEvents();
    Gtk::Menu* menu = fMenus.GetSensorMenu();
    ASSERT_NE(menu, nullptr);
    EXPECT_TRUE(menu->get_visible());
    // Calibrate, the separator line, help, the choose-sensor submenu.
    std::vector<Gtk::Widget*> children = menu->get_children();
    ASSERT_EQ(children.size(), 4u);
    EXPECT_NE(dynamic_cast<Gtk::SeparatorMenuItem*>(children[1]), nullptr);
    auto* chooser = dynamic_cast<Gtk::MenuItem*>(children[3]);
    ASSERT_NE(chooser, nullptr);
    ASSERT_NE(chooser->get_submenu(), nullptr);
    // The photogate and the motion group; the manager's hidden helpers aside.
    size_t shown = 0;
    for (Gtk::Widget* child : chooser->get_submenu()->get_children())
        shown += child->get_visible() ? 1 : 0;
    EXPECT_EQ(shown, 2u);
    // sensoritem_0 reads bit 0, clear in both words; sensoritem_2 reads bit 2, set in the enabled
    // word (0x4 | 0x8) and in the active word (0x4). Bit 3 belongs to the chooser.
    ASSERT_TRUE(Toggle("sensoritem_0"));
    EXPECT_FALSE(Toggle("sensoritem_0")->get_sensitive());
    EXPECT_FALSE(Toggle("sensoritem_0")->get_active());
    EXPECT_TRUE(Toggle("sensoritem_2")->get_sensitive());
    EXPECT_TRUE(Toggle("sensoritem_2")->get_active());
    // Setting the flags triggered nothing.
    EXPECT_TRUE(opened.empty());

    // Choosing the help item opens the photogate's help page.
    dynamic_cast<Gtk::MenuItem*>(children[2])->activate();
    DrainEvents();
    ASSERT_EQ(opened.size(), 1u);
    EXPECT_EQ(opened[0], GetHelpPagePath(114));

}

TEST_F(SensorMenuTest, ANewPopupReplacesTheLastOneAndAGoneSiteIsNotCalled)
{
    std::vector<cppstring> opened;
    SetOpenURLHook([&](const cppstring& url) {
        opened.push_back(url);
        return 1;
    });
    {
        // The site is destroyed at the end of this block while the menu's actions live on in the
        // manager, so the activation after it meets an action whose site no longer exists.
        LXWidgetSensorSiteButton gone;
        gone.menuTexts = {GetStringByKey(L"IDSX_SENSOR_MENU_PHOTOGATE_HELP")};
        fMenus.PopupSensorMenu(&gone, gone.menuTexts, {}, {0x1}, {0});
        DrainEvents();
    }
    // The site went while its menu was open: its item reaches nothing.
    fMenus.GetSensorActions()->get_action("sensoritem_0")->activate();
    EXPECT_TRUE(opened.empty());

    fSite.menuTexts = {L"Only item"};
    fMenus.PopupSensorMenu(&fSite, fSite.menuTexts, {}, {0x1}, {0});
    DrainEvents();
    ASSERT_NE(fMenus.GetSensorMenu(), nullptr);
    // One child, because the second popup replaces the first one's items and does not add to them.
    EXPECT_EQ(fMenus.GetSensorMenu()->get_children().size(), 1u);
    // No entry is the chooser text, so no sensor_ action is made.
    EXPECT_FALSE(fMenus.GetSensorActions()->get_action("sensor_0"));
}
