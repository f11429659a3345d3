// The shipped Support/Menus.xml: it loads, names only known commands, places
// every command, and holds the toolbar, submenus and right-button menus the
// program looks for.
#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <map>
#include <regex>
#include <set>

#include "core/menus/GDynamicMenus.h"
#include "core/menus/GMenuUIText.h"
#include "core/foundation/GStringTable.h"
#include "tests/support/KelmoraTestSupport.h"

namespace
{
// The fixture loads the shipped file afresh for each test into fMenus, and the tests query the
// records it then holds. Walk serves the rules that concern records at any depth; the other tests
// look up single menus by ID or by name.
class ShippedMenus : public ::testing::Test
{
protected:
    // With the Debug menu asked for: the whole file is read.
    void SetUp() override
    {
        // Both overrides are locals and are destroyed when SetUp returns. The records in fMenus
        // stay, but a test that loads the menus again must set up its own folder and variable, as
        // the one about the left-out Debug menu does.
        ScopedTopLevelFolder top(TestTopLevelFolder());
        ScopedVariable debugMenu("KELMORA_DEBUG_MENU", "1");
        // A fatal failure in SetUp makes gtest skip the test body, so no test runs on a
        // half-loaded menu tree.
        ASSERT_TRUE(fMenus.LoadMenusFile());
        ASSERT_TRUE(fDialogs.Shown().empty());
    }

    // Every record of the menu bar and the right-button menus, depth first.
    void Walk(const std::function<void(const MenuItemRecord&, bool inMenuBar)>& visit) const
    {
        // A std::function, because a lambda cannot call itself by name. It captures itself and
        // visit by reference, so it must not outlive this call.
        std::function<void(const std::vector<MenuItemRecord>&, bool)> walk =
            [&](const std::vector<MenuItemRecord>& list, bool inMenuBar) {
                for (const MenuItemRecord& record : list)
                {
                    // A parent comes before its children, and the flag is handed down unchanged,
                    // so a nested record still tells which of the two trees it belongs to.
                    visit(record, inMenuBar);
                    walk(record.children, inMenuBar);
                }
            };
        walk(fMenus.GetMenuBar(), true);
        walk(fMenus.GetRMBMenus(), false);
    }

    // Declared before fMenus, so it is in place before the menus object is built and outlives it.
    ScriptedDialogs fDialogs;
    GDynamicMenus fMenus;
};

std::string ShippedMenusText() { return ReadFileBytes(TestSourceFolder() + "Support/Menus.xml"); }

// Most tests here load the copy in the build's folder, while the command check scans the source
// text. Byte equality is what lets both speak of one file.
TEST_F(ShippedMenus, TheBuildCarriesTheSourceFile)
{
    EXPECT_EQ(ReadFileBytes(ConvertWideToUTF8(TestTopLevelFolder()) + "Support/Menus.xml"), ShippedMenusText());
}

TEST_F(ShippedMenus, TopLevelMenusAreTheTenMenusInOrder)
{
    std::vector<cppstring> ids;
    for (const MenuItemRecord& menu : fMenus.GetMenuBar())
    {
        EXPECT_TRUE(menu.isPopup) << menu.commandID;
        EXPECT_FALSE(menu.text.empty()) << menu.commandID;
        ids.push_back(menu.commandID);
    }
    // Comparing vectors fixes the order and the number as well as the names: a menu added, moved
    // or removed must be changed here too.
    EXPECT_EQ(ids, (std::vector<cppstring>{L"FILE", L"EDIT", L"EXPR", L"DATA", L"ANLZ", L"INST", L"OPTS", L"PAGE",
                                           L"HELP", L"DEBG"}));
}

// The fixture's own menus were loaded with the variable set to "1", so this test needs a second
// GDynamicMenus, loaded under its own overrides. The expected list is the one above without DEBG.
TEST_F(ShippedMenus, UnaskedForTheDebugMenuIsLeftOut)
{
    ScopedTopLevelFolder top(TestTopLevelFolder());
    ScopedVariable debugMenu("KELMORA_DEBUG_MENU", nullptr);
    GDynamicMenus menus;
    ASSERT_TRUE(menus.LoadMenusFile());
    std::vector<cppstring> ids;
    for (const MenuItemRecord& menu : menus.GetMenuBar())
        ids.push_back(menu.commandID);
    EXPECT_EQ(ids, (std::vector<cppstring>{L"FILE", L"EDIT", L"EXPR", L"DATA", L"ANLZ", L"INST", L"OPTS", L"PAGE",
                                           L"HELP"}));
}

TEST_F(ShippedMenus, EveryCommandItNamesExistsAndEveryCommandIsPlaced)
{
    // Read from the file itself, so that entries of other platforms count.
    const std::string text = ShippedMenusText();
    std::set<cppstring> named;
    // A scan of the raw text: the attribute must be written exactly so, with double quotes and no
    // space around the equals sign. MenuResourceID="Coll" gives Coll as group 1.
    std::regex id("MenuResourceID=\"([^\"]*)\"");
    // The default-built iterator marks the end. The iterator points into text, which therefore has
    // to stay alive and unchanged during the loop.
    for (auto it = std::sregex_iterator(text.begin(), text.end(), id); it != std::sregex_iterator(); ++it)
        named.insert(Wide((*it)[1].str()));
    for (const cppstring& name : named)
        EXPECT_TRUE(IsFixedMenuCommandID(name)) << name;
    // The other direction of the check. As named is a set, 1 means placed at least once, not
    // exactly once.
    for (const MenuCommandID& fixed : GetMenuCommandIDs())
        EXPECT_EQ(named.count(fixed), 1u) << fixed << " is placed nowhere";
}

TEST_F(ShippedMenus, NoCommandMakesTwoDifferentActions)
{
    // The first occurrence makes the action; a later one must agree with it
    // on kind and toggle, or it would need a second action.
    std::map<cppstring, const MenuItemRecord*> first;
    // Only occurrences in the menu bar are counted, since a command may stand there and again in
    // right-button menus.
    std::map<cppstring, int> inMenuBar;
    Walk([&](const MenuItemRecord& record, bool menuBar) {
        if (record.isSeparator || record.commandID.empty())
            return;
        EXPECT_TRUE(IsFixedMenuCommandID(record.commandID)) << record.commandID;
        if (menuBar)
            ++inMenuBar[record.commandID];
        // Walk visits the menu bar first, so a command found in both trees is compared with its
        // menu-bar record. The stored pointers lead into fMenus, which does not change during the
        // walk.
        auto found = first.find(record.commandID);
        if (found == first.end())
        {
            first[record.commandID] = &record;
            return;
        }
        EXPECT_EQ(record.isPopup, found->second->isPopup) << record.commandID;
        EXPECT_EQ(record.isToggle, found->second->isToggle) << record.commandID;
        // A later occurrence may leave its hot key out or repeat the first one. If the first has
        // none, a later one that brings a key fails.
        EXPECT_TRUE(record.hotKey.empty() || record.hotKey == found->second->hotKey) << record.commandID;
    });
    // Within the menu bar a command stands once: its path and its text are one.
    for (const auto& entry : inMenuBar)
        EXPECT_EQ(entry.second, 1) << entry.first;
}

TEST_F(ShippedMenus, RunTimeFamiliesHaveNoFixedFirstMemberHere)
{
    const std::set<cppstring> firstMembers = {L"Rcn1", L"PAP1", L"DDS1", L"DDH1", L"DDO1", L"DSO1",
                                              L"DDE1", L"DCO1", L"DCO2", L"IC01", L"FS01"};
    // Looks at every record at any depth in both trees, so a listed ID fails the test wherever it
    // stands.
    Walk([&](const MenuItemRecord& record, bool) { EXPECT_EQ(firstMembers.count(record.commandID), 0u) << record.commandID; });
}

TEST_F(ShippedMenus, MenusThatReceiveRunTimeEntriesAreDynamic)
{
    for (const wchar_t* id : {L"Rcnt", L"Goto", L"ShDS", L"HdDS", L"DSOp", L"StDS", L"DlDS", L"ColO", L"DelC",
                              L"EWen", L"EPel", L"EZuT", L"ETsa", L"EZQU", L"DisC", L"MBLs", L"CUni", L"Calb"})
    {
        const MenuItemRecord* record = fMenus.FindMenuItemByID(id);
        // The ASSERT guards the two lines below, which read through the pointer; the first missing
        // menu ends the test.
        ASSERT_NE(record, nullptr) << id;
        EXPECT_TRUE(record->isPopup) << id;
        EXPECT_TRUE(record->isDynamic) << id;
    }
    // These two need only be submenus; whether they are dynamic is left open here.
    for (const wchar_t* id : {L"TxSz", L"TxIn"})
    {
        const MenuItemRecord* record = fMenus.FindMenuItemByID(id);
        ASSERT_NE(record, nullptr) << id;
        EXPECT_TRUE(record->isPopup) << id;
    }
}

TEST_F(ShippedMenus, MenuBarConvertsToUITextWithPlaceholders)
{
    // Takes the toolkit's place and remembers the names of the actions added, so HasAction answers
    // true for a name once AddAction has received it.
    class CountingSink : public GMenuActionSink
    {
    public:
        bool HasAction(const std::string& name) const override { return names.count(name) != 0; }
        bool HasCustomIcon(const MenuCommandID&) const override { return false; }
        void AddAction(const MenuActionRequest& request) override { names.insert(request.name); }
        std::set<std::string> names;
    } sink;
    // The string, both maps and the sink are shared by all the calls, so they gather the results
    // of the whole menu bar.
    std::string ui;
    GMenuPathMap menuPaths;
    GMenuPathMap placeholderPaths;
    for (const MenuItemRecord& menu : fMenus.GetMenuBar())
        MenuTreeToUIString(menu, sink, ui, "/MenuBar", &menuPaths, &placeholderPaths);
    // The path is the root followed by the ID of each enclosing menu: /MenuBar, EDIT, TxSt, then
    // TxSz itself. A missing key makes at() throw, which gtest reports as a failure.
    EXPECT_EQ(menuPaths.at("TxSz"), "/MenuBar/EDIT/TxSt/TxSz");
    EXPECT_EQ(menuPaths.at("TxIn"), "/MenuBar/EDIT/TxIn");
    // A placeholder lies one level below its menu and is called by the menu's ID plus "_place".
    EXPECT_EQ(placeholderPaths.at("Goto"), "/MenuBar/PAGE/Goto/Goto_place");
    EXPECT_EQ(placeholderPaths.at("Rcnt"), "/MenuBar/FILE/Rcnt/Rcnt_place");
    EXPECT_EQ(placeholderPaths.at("ColO"), "/MenuBar/DATA/ColO/ColO_place");
    // Every hot key turns into a modifier-and-key accelerator the toolkit reads.
    Walk([&](const MenuItemRecord& record, bool) {
        if (record.hotKey.empty())
            return;
        std::string accelerator = ConvertAcceleratorText(record.hotKey);
        // Any number of modifiers, then a key name of letters, digits or underscores:
        // "<Control><Shift>F5" matches, "<Control>+" does not.
        EXPECT_TRUE(std::regex_match(accelerator, std::regex("(<(Shift|Control|Alt)>)*[A-Za-z0-9_]+")))
            << accelerator;
    });
}

TEST_F(ShippedMenus, KelmoraToolbarNamesKnownCommandsWithIcons)
{
    const std::vector<ToolbarItemRecord>* items = fMenus.GetKelmoraToolbar();
    ASSERT_NE(items, nullptr);
    ASSERT_FALSE(items->empty());
    const std::string icons = TestSourceFolder() + "res/icons/";
    std::set<cppstring> seen;
    for (const ToolbarItemRecord& item : *items)
    {
        if (item.isSeparator)
            continue;
        MenuCommandID id = MenuCommandIDFromNumber(item.numericID);
        EXPECT_TRUE(IsFixedMenuCommandID(id)) << id;
        // insert() answers false in second when the ID is already there, so one set serves both
        // for finding duplicates and for the lookup after the loop.
        EXPECT_TRUE(seen.insert(id).second) << id << " twice on the toolbar";
        EXPECT_FALSE(item.toolTip.empty()) << id;
        // A command with a stock icon needs no file. Otherwise iconFile holds a bare name: an item
        // with "abc" needs res/icons/abc.png.
        if (GetStockIDForCommand(id).empty())
        {
            ASSERT_FALSE(item.iconFile.empty()) << id << " has neither a stock icon nor an icon file";
            EXPECT_TRUE(std::filesystem::exists(icons + ConvertWideToUTF8(item.iconFile) + ".png")) << item.iconFile;
        }
    }
    EXPECT_TRUE(std::filesystem::exists(icons + "toolbar_stopcollect.png"));
    EXPECT_EQ(seen.count(L"Coll"), 1u);
}

TEST_F(ShippedMenus, RightButtonMenusAreFoundByTheirKeys)
{
    // These are keys of the string table, not menu names. Each is first turned into its string,
    // which must then match a menu's name, so a change to either the strings or the menus file can
    // break the pair.
    for (const wchar_t* key :
         {L"IDSX_RMB_PAGE", L"IDSX_RMB_GRAPH_CARTESIAN", L"IDSX_RMB_GRAPH_HISTOGRAM", L"IDSX_RMB_GRAPH_FFT",
          L"IDSX_RMB_TABLE", L"IDSX_RMB_TEXT", L"IDSX_RMB_TEXT_ANNOTATION", L"IDSX_RMB_CONSTANT", L"IDSX_RMB_METER",
          L"IDSX_RMB_THERMOMETER", L"IDSX_RMB_GAUGE", L"IDSX_RMB_ANIMATEDMETER", L"IDSX_RMB_ARROWHEAD",
          L"IDSX_RMB_RECTANGLE", L"IDSX_RMB_OVAL", L"IDSX_RMB_HELPER_CURVEFIT", L"IDSX_RMB_HELPER_EXAMINE",
          L"IDSX_RMB_HELPER_INTEGRAL", L"IDSX_RMB_HELPER_INTERPCALC", L"IDSX_RMB_HELPER_LEGEND",
          L"IDSX_RMB_HELPER_LINEARFIT", L"IDSX_RMB_HELPER_STATISTICS"})
    {
        cppstring name = GetStringByKey(key);
        const MenuItemRecord* menu = fMenus.FindRMBMenuByName(name);
        ASSERT_NE(menu, nullptr) << key;
        EXPECT_TRUE(menu->isPopup);
        EXPECT_FALSE(menu->children.empty()) << key;
        // The name becomes a UI path ("/Popup" + name).
        EXPECT_TRUE(std::regex_match(ConvertWideToUTF8(name), std::regex("[A-Za-z0-9_]+"))) << key;
    }
    // The graph and table menus receive the column and data-set items.
    for (const wchar_t* key : {L"IDSX_RMB_GRAPH_CARTESIAN", L"IDSX_RMB_TABLE"})
    {
        const MenuItemRecord* menu = fMenus.FindRMBMenuByName(GetStringByKey(key));
        ASSERT_NE(menu, nullptr);
        // One direct child that is both ColO and dynamic is enough; deeper levels are not
        // searched.
        bool hasColumns = false;
        for (const MenuItemRecord& child : menu->children)
            hasColumns = hasColumns || (child.commandID == L"ColO" && child.isDynamic);
        EXPECT_TRUE(hasColumns) << key;
    }
}
}  // namespace
