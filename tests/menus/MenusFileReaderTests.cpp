// The reader of the menu definition file: filters, attributes and groups
// (the failures shown to the user are tested under a display).
#include <gtest/gtest.h>

#include <string>

#include "core/menus/GDynamicMenus.h"
#include "core/objects/GFileRef.h"
#include "core/foundation/GUtils.h"
#include "core/objects/GXMLUtils.h"
#include "tests/support/KelmoraTestSupport.h"

namespace
{
// The reader counts this declaration among the top-level nodes and expects it together with one
// root, so leaving it out gives an empty definition.
const char* const kDeclaration = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n";

// Loads a menus file made of the declaration and one root holding the body.
class MenusReader : public ::testing::Test
{
protected:
    // The result says that the file was accepted, not that it held menus: with withDeclaration
    // false the load still returns true and leaves the menu bar empty. Tests need to look at the
    // records too.
    bool Load(const std::string& body, bool withDeclaration = true)
    {
        std::string text = withDeclaration ? kDeclaration : "";
        text += "<Menus>\n" + body + "\n</Menus>\n";
        return LoadRaw(text);
    }
    // The bytes go to one fixed file name, so a further call would overwrite the earlier file. In
    // these tests a GDynamicMenus is loaded once, and where several definitions are compared every
    // one gets a new object.
    bool LoadRaw(const std::string& bytes)
    {
        std::string path = fFolder.WriteFile("Menus.xml", bytes);
        return fMenus.LoadMenusFileAt(Wide(path));
    }
    // One MENUITEM with the given attributes in a File menu.
    bool LoadItem(const std::string& attributes)
    {
        // The attributes are pasted into the tag as they are, so they must be valid XML and must
        // not repeat MenuResourceID or MenuName. An empty string is fine.
        return Load("<MenuBar><MENUPOPUP MenuResourceID=\"FILE\" MenuName=\"IDSX_MENU_FILE\">"
                    "<MENUITEM MenuResourceID=\"FNew\" MenuName=\"IDSX_MENU_NEW\" " +
                    attributes + "/></MENUPOPUP></MenuBar>");
    }
    // Returns null unless there is exactly one menu with exactly one child, so a refused item
    // shows as null and callers check before they dereference. The pointer leads into the records
    // of fMenus and should not be kept over another load.
    const MenuItemRecord* OnlyItem() const
    {
        if (fMenus.GetMenuBar().size() != 1 || fMenus.GetMenuBar()[0].children.size() != 1)
            return nullptr;
        return &fMenus.GetMenuBar()[0].children[0];
    }

    TempFolder fFolder;
    ScriptedDialogs fDialogs;   // any message box would end the test program here
    GDynamicMenus fMenus;
};

// MenuName is a resource key and ends up as the looked-up text, while MenuResourceID is stored as
// written and also packed into a number: 'F' 0x46, 'N' 0x4E, 'e' 0x65 and 'w' 0x77, first
// character lowest, make 0x77654E46.
TEST_F(MenusReader, MenuBarRecordsCarryTextIDAndNumber)
{
    ASSERT_TRUE(Load("<MenuBar>"
                     "<MENUPOPUP MenuResourceID=\"FILE\" MenuName=\"IDSX_MENU_FILE\" DynamicMenu=\"1\">"
                     "<MENUITEM MenuResourceID=\"FNew\" MenuName=\"IDSX_MENU_NEW\" MenuHotKey=\"Ctrl+N\"/>"
                     "<MENUITEM_SEPARATOR />"
                     "<MENUPOPUP MenuResourceID=\"Rcnt\" MenuName=\"IDSX_MENU_OPEN_RECENT\" ToggleMenu=\"1\"/>"
                     "</MENUPOPUP></MenuBar>"));
    ASSERT_EQ(fMenus.GetMenuBar().size(), 1u);
    const MenuItemRecord& file = fMenus.GetMenuBar()[0];
    EXPECT_TRUE(file.isPopup);
    EXPECT_TRUE(file.isDynamic);
    EXPECT_EQ(file.commandID, L"FILE");
    EXPECT_EQ(file.text, S(L"IDSX_MENU_FILE"));
    ASSERT_EQ(file.children.size(), 3u);

    const MenuItemRecord& item = file.children[0];
    EXPECT_FALSE(item.isPopup);
    EXPECT_EQ(item.commandID, L"FNew");
    EXPECT_EQ(item.numericID, 0x77654E46u);
    EXPECT_EQ(item.hotKey, L"Ctrl+N");
    EXPECT_EQ(item.text, S(L"IDSX_MENU_NEW"));

    const MenuItemRecord& separator = file.children[1];
    // A separator is a child record of its own and so counts in positions and sizes. Having no ID,
    // it gets number 0.
    EXPECT_TRUE(separator.isSeparator);
    EXPECT_TRUE(separator.text.empty());
    EXPECT_TRUE(separator.commandID.empty());
    EXPECT_EQ(separator.numericID, 0u);

    EXPECT_TRUE(file.children[2].isPopup);
    EXPECT_TRUE(file.children[2].isToggle);
    // The element name decides that this is a popup, not the presence of children: Rcnt is empty
    // in the file and still a submenu.
    EXPECT_TRUE(file.children[2].children.empty());
    EXPECT_TRUE(fDialogs.Shown().empty());
}

// An absent attribute refuses nothing. A present one must have the value 1, not just a value other
// than zero, which is why "2" is refused. UseLinux overrides UseWindows where both are given:
// Windows 1 with Linux 0 is out, Windows 0 with Linux 1 is in, and UseWindows decides when it
// stands alone.
TEST_F(MenusReader, FilterDecidesByPlatformEditionAndRelease)
{
    const struct
    {
        const char* attributes;
        bool included;
    } cases[] = {
        {"", true},
        {"UseWindows=\"0\" UseLinux=\"1\"", true},
        {"UseWindows=\"1\" UseLinux=\"0\"", false},
        {"UseWindows=\"0\"", false},
        {"UseWindows=\"1\"", true},
        {"UseLinux=\"2\"", false},
        {"Kelmora=\"0\"", false},
        {"Kelmora=\"1\"", true},
        {"UseReleaseVersion=\"0\"", false},
        {"UseReleaseVersion=\"1\"", true},
        {"UseLinux=\"0x1\"", true},          // hexadecimal 1
        {"UseLinux=\"yes\"", false},         // not a number: 0
        {"UseLinux=\"01\"", true},           // octal 1
        {"UseLinux=\"1abc\"", true},         // the leading number counts
        {"Vantelo=\"0\" UseMac=\"0\" AltMenuName=\"x\"", true},   // not read here
    };
    for (const auto& c : cases)
    {
        // A new object per case keeps the records of one case out of the count for the next.
        GDynamicMenus menus;
        TempFolder folder;
        std::string path = folder.WriteFile(
            "Menus.xml", std::string(kDeclaration) +
                             "<Menus><MenuBar><MENUPOPUP MenuResourceID=\"FILE\" MenuName=\"IDSX_MENU_FILE\">"
                             "<MENUITEM MenuResourceID=\"FNew\" MenuName=\"IDSX_MENU_NEW\" " +
                             c.attributes + "/></MENUPOPUP></MenuBar></Menus>");
        ASSERT_TRUE(menus.LoadMenusFileAt(Wide(path)));
        ASSERT_EQ(menus.GetMenuBar().size(), 1u) << c.attributes;
        // The popup around the item has no filter attributes, so it is there in all cases and the
        // number of its children shows the decision on the item alone.
        EXPECT_EQ(menus.GetMenuBar()[0].children.size(), c.included ? 1u : 0u) << c.attributes;
    }
}

// The prefix picks the base: "0X1F" is 16 + 15 = 31 and "010" is 8. In "09" the leading zero means
// octal, where 9 is no digit, so reading stops at 0. Text without a leading number gives 0, and a
// number that is too large is held at 0x7FFFFFFF, also where long is wider than 32 bits.
TEST_F(MenusReader, NumberAttributes)
{
    const struct
    {
        const wchar_t* text;
        long value;
    } cases[] = {
        {L"1", 1},  {L"0x1", 1}, {L"0X1F", 31}, {L"010", 8},   {L"09", 0},  {L"12ab", 12}, {L"", 0},
        {L"yes", 0}, {L"-1", -1}, {L"0x", 0},   {L"0xg", 0},  {L"99999999999999999999", 0x7FFFFFFF},
    };
    for (const auto& c : cases)
        EXPECT_EQ(ReadMenuNumberAttribute(c.text), c.value) << c.text;
}

// The attributes are applied as MenuHotKey, MacMenuHotKey, LinuxMenuHotKey, and one that is
// present replaces the value before it. With all three given the result is "Alt+N"; with none it
// is empty.
TEST_F(MenusReader, HotKeyIsTheLastPresentOfThreeAttributes)
{
    const struct
    {
        const char* attributes;
        const wchar_t* hotKey;
    } cases[] = {
        {"MenuHotKey=\"Ctrl+N\"", L"Ctrl+N"},
        {"MenuHotKey=\"Ctrl+N\" MacMenuHotKey=\"Cmd+N\"", L"Cmd+N"},
        {"MacMenuHotKey=\"Cmd+N\" MenuHotKey=\"Ctrl+N\"", L"Cmd+N"},   // order of application, not of the file
        {"MenuHotKey=\"Ctrl+N\" MacMenuHotKey=\"Cmd+N\" LinuxMenuHotKey=\"Alt+N\"", L"Alt+N"},
        {"", L""},
    };
    for (const auto& c : cases)
    {
        GDynamicMenus menus;
        // The item stands directly in the menu bar, without a popup around it, and is read as a
        // top-level record.
        std::string path = fFolder.WriteFile(
            "HotKey.xml", std::string(kDeclaration) +
                              "<Menus><MenuBar><MENUITEM MenuResourceID=\"FNew\" MenuName=\"IDSX_MENU_NEW\" " +
                              c.attributes + "/></MenuBar></Menus>");
        ASSERT_TRUE(menus.LoadMenusFileAt(Wide(path)));
        ASSERT_EQ(menus.GetMenuBar().size(), 1u);
        EXPECT_EQ(menus.GetMenuBar()[0].hotKey, c.hotKey) << c.attributes;
    }
}

// MenuHidden="1" hides an item, but Kelmora="1" on the same item shows it again. The second half
// loads the item without the edition attribute to prove that MenuHidden works by itself. A hidden
// item stays in the tree with its flag set; it is not dropped like a refused one.
TEST_F(MenusReader, EditionAttributeOverridesHidden)
{
    ASSERT_TRUE(LoadItem("MenuHidden=\"1\" Kelmora=\"1\""));
    ASSERT_NE(OnlyItem(), nullptr);
    EXPECT_FALSE(OnlyItem()->isHidden);

    GDynamicMenus hidden;
    std::string path = fFolder.WriteFile(
        "Hidden.xml", std::string(kDeclaration) +
                          "<Menus><MenuBar><MENUITEM MenuResourceID=\"FNew\" MenuName=\"IDSX_MENU_NEW\" "
                          "MenuHidden=\"1\"/></MenuBar></Menus>");
    ASSERT_TRUE(hidden.LoadMenusFileAt(Wide(path)));
    ASSERT_EQ(hidden.GetMenuBar().size(), 1u);
    EXPECT_TRUE(hidden.GetMenuBar()[0].isHidden);
}

// Accelerators from both places end in one list in the order they are read. The group stands ahead
// of the menu bar here, so its two records come first and the one inside the FNew item is third.
TEST_F(MenusReader, AcceleratorsFromTheGroupAndFromMenuItems)
{
    ASSERT_TRUE(Load("<ACCELERATORS>"
                     "<ACCEL MenuResourceID=\"FSav\" AccelKey=\"S\" AccelCtrl=\"1\" AccelShift=\"1\" "
                     "AccelAlt=\"0\" AccelVirtkey=\"1\" AccelNoInvert=\"0\"/>"
                     "<SOMETHING AccelKey=\"Q\"/>"
                     "</ACCELERATORS>"
                     "<MenuBar><MENUITEM MenuResourceID=\"FNew\" MenuName=\"IDSX_MENU_NEW\">"
                     "<ACCEL MenuResourceID=\"Quit\" AccelKey=\"N\" AccelCtrl=\"1\"/>"
                     "<IGNORED/>"
                     "</MENUITEM></MenuBar>"));
    const std::vector<AcceleratorRecord>& accelerators = fMenus.GetAccelerators();
    ASSERT_EQ(accelerators.size(), 3u);
    EXPECT_EQ(accelerators[0].numericID, OSGetResourceIDFromKey(L"FSav"));
    EXPECT_EQ(accelerators[0].key, L"S");
    EXPECT_TRUE(accelerators[0].ctrl);
    EXPECT_TRUE(accelerators[0].shift);
    EXPECT_FALSE(accelerators[0].alt);
    EXPECT_TRUE(accelerators[0].virtKey);
    EXPECT_FALSE(accelerators[0].noInvert);
    // Any child of the group is an accelerator, whatever its name.
    EXPECT_EQ(accelerators[1].key, L"Q");
    // Without a MenuResourceID there is no key to pack, so the record is kept with number 0.
    EXPECT_EQ(accelerators[1].numericID, 0u);
    // A missing AccelNoInvert reads as true; it took the explicit "0" on the first accelerator to
    // turn it off.
    EXPECT_TRUE(accelerators[1].noInvert);
    // Inside a menu item the item's number wins over the accelerator's own.
    EXPECT_EQ(accelerators[2].numericID, OSGetResourceIDFromKey(L"FNew"));
    EXPECT_TRUE(accelerators[2].noInvert);
    ASSERT_EQ(fMenus.GetMenuBar().size(), 1u);
    // Children of a menu item do not become menu records: the ACCEL goes to the accelerator list
    // and the unknown element is skipped.
    EXPECT_TRUE(fMenus.GetMenuBar()[0].children.empty());
}

// Refusing a popup drops everything below it, including entries that would pass the filter
// themselves. In the menu bar an unknown element is skipped even with a valid ID and name, and in
// the right-button group a popup needs a MenuName, so one with just an ID is left out.
TEST_F(MenusReader, RefusedEntriesLeaveNoTrace)
{
    ASSERT_TRUE(Load("<MenuBar>"
                     "<MENUPOPUP MenuResourceID=\"EDIT\" MenuName=\"IDSX_MENU_EDIT\" UseLinux=\"0\">"
                     "<MENUITEM MenuResourceID=\"Undo\" MenuName=\"IDSX_MENU_UNDO\"/>"
                     "<MENUITEM MenuResourceID=\"Redo\" MenuName=\"IDSX_MENU_REDO\">"
                     "<ACCEL AccelKey=\"Y\"/></MENUITEM>"
                     "</MENUPOPUP>"
                     "<UNKNOWN MenuResourceID=\"FNew\" MenuName=\"IDSX_MENU_NEW\"/>"
                     "<MENUITEM MenuResourceID=\"FNew\" MenuName=\"IDSX_MENU_NEW\"/>"
                     "</MenuBar>"
                     "<RMBMENUGROUP>"
                     "<MENUPOPUP MenuName=\"IDSX_RMB_PAGE\" Kelmora=\"0\"><MENUITEM MenuResourceID=\"EPst\" "
                     "MenuName=\"IDSX_MENU_PASTE\"/></MENUPOPUP>"
                     "<MENUPOPUP MenuResourceID=\"ECpy\"/>"
                     "<MENUPOPUP MenuName=\"IDSX_RMB_TABLE\"/>"
                     "</RMBMENUGROUP>"));
    // The UNKNOWN element and the MENUITEM share the ID FNew, so it is the count of one that
    // proves that just the real item was taken.
    ASSERT_EQ(fMenus.GetMenuBar().size(), 1u);
    EXPECT_EQ(fMenus.GetMenuBar()[0].commandID, L"FNew");
    // The refused popup's item accelerator was never read.
    EXPECT_TRUE(fMenus.GetAccelerators().empty());
    // The refused page menu and the nameless child are both absent.
    ASSERT_EQ(fMenus.GetRMBMenus().size(), 1u);
    // Right-button menus go by their looked-up text and not by the resource key, so a search by
    // name has to pass S(key).
    EXPECT_EQ(fMenus.GetRMBMenus()[0].text, S(L"IDSX_RMB_TABLE"));
    EXPECT_EQ(fMenus.FindRMBMenuByName(S(L"IDSX_RMB_PAGE")), nullptr);
    EXPECT_NE(fMenus.FindRMBMenuByName(S(L"IDSX_RMB_TABLE")), nullptr);
}

// A second MenuBar adds to the first and does not replace it. The group between them has an
// unknown name and is skipped with its contents, so Quit does not appear between the two items.
TEST_F(MenusReader, GroupsMayRepeatAndAddInDocumentOrder)
{
    ASSERT_TRUE(Load("<MenuBar><MENUITEM MenuResourceID=\"FNew\" MenuName=\"IDSX_MENU_NEW\"/></MenuBar>"
                     "<OTHER><MENUITEM MenuResourceID=\"Quit\" MenuName=\"IDSX_MENU_QUIT\"/></OTHER>"
                     "<MenuBar><MENUITEM MenuResourceID=\"FOpN\" MenuName=\"IDSX_MENU_OPEN\"/></MenuBar>"));
    ASSERT_EQ(fMenus.GetMenuBar().size(), 2u);
    EXPECT_EQ(fMenus.GetMenuBar()[0].commandID, L"FNew");
    EXPECT_EQ(fMenus.GetMenuBar()[1].commandID, L"FOpN");
}

// In this group the ToolBarName makes a toolbar, whatever the element is called: ANYNAME counts,
// while a TOOLBAR without a name does not. Two toolbars of the same name are both kept, which
// makes three, but a lookup by name reaches the first.
TEST_F(MenusReader, ToolbarsAndTheirItems)
{
    ASSERT_TRUE(Load("<TOOLBARGROUP>"
                     "<TOOLBAR ToolBarName=\"MainToolBar\"><TOOLBARITEM MenuResourceID=\"FOpN\"/></TOOLBAR>"
                     "<TOOLBAR><TOOLBARITEM MenuResourceID=\"FSav\"/></TOOLBAR>"
                     "<ANYNAME ToolBarName=\"KelmoraToolBar\">"
                     "<TOOLBARITEM MenuResourceID=\"FNew\" ToolBarLabel=\"IDSX_TB_NEW\" "
                     "ToolTip=\"IDSX_TT_NEW_EXPERIMENT\" ToolbarIconFile=\"toolbar_new\" Conditional=\"1\"/>"
                     "<TOOLBARITEM_SEPARATOR />"
                     "<SPACER/>"
                     "<TOOLBARITEM MenuResourceID=\"Quit\" UseLinux=\"0\"/>"
                     "</ANYNAME>"
                     "<TOOLBAR ToolBarName=\"KelmoraToolBar\"><TOOLBARITEM MenuResourceID=\"Coll\"/></TOOLBAR>"
                     "</TOOLBARGROUP>"));
    EXPECT_EQ(fMenus.GetToolbars().size(), 3u);   // the nameless one is not a toolbar
    ASSERT_NE(fMenus.GetMainToolbar(), nullptr);
    EXPECT_EQ(fMenus.GetMainToolbar()->size(), 1u);
    // A toolbar that the file does not define gives null and not an empty list, so callers have to
    // check before they use the result.
    EXPECT_EQ(fMenus.GetSecondaryToolbar(), nullptr);
    EXPECT_EQ(fMenus.GetVariableToolbar(), nullptr);
    EXPECT_EQ(fMenus.GetLiteCompatibilityToolbar(), nullptr);
    // Toolbar names are compared with regard to case.
    EXPECT_EQ(fMenus.FindToolbarByName(L"kelmoratoolbar"), nullptr);

    const std::vector<ToolbarItemRecord>* items = fMenus.GetKelmoraToolbar();   // the first of that name
    ASSERT_NE(items, nullptr);
    // The first KelmoraToolBar has four children: FNew, the separator, SPACER and Quit. Quit is
    // refused for Linux, which leaves three. The second toolbar of that name would have given one.
    ASSERT_EQ(items->size(), 3u);
    const ToolbarItemRecord& button = (*items)[0];
    EXPECT_EQ(MenuCommandIDFromNumber(button.numericID), L"FNew");
    EXPECT_EQ(button.label, S(L"IDSX_TB_NEW"));
    EXPECT_EQ(button.toolTip, S(L"IDSX_TT_NEW_EXPERIMENT"));
    // The resource key is kept next to the text that was looked up from it, whereas the label is
    // checked as text alone.
    EXPECT_EQ(button.toolTipKey, L"IDSX_TT_NEW_EXPERIMENT");
    EXPECT_EQ(button.iconFile, L"toolbar_new");
    EXPECT_TRUE(button.isConditional);
    EXPECT_FALSE(button.isSeparator);
    EXPECT_TRUE((*items)[1].isSeparator);
    // An unknown child is an empty item; the refused Quit is gone.
    EXPECT_FALSE((*items)[2].isSeparator);
    EXPECT_EQ((*items)[2].numericID, 0u);
    EXPECT_TRUE((*items)[2].label.empty());
}

// The load returns true in both cases and shows no message, so success is no proof that there are
// menus: a caller who needs them has to check that the menu bar is not empty.
TEST_F(MenusReader, TopLevelOtherThanDeclarationAndOneRootLoadsNothingSilently)
{
    const std::string item = "<MenuBar><MENUITEM MenuResourceID=\"FNew\" MenuName=\"IDSX_MENU_NEW\"/></MenuBar>";
    EXPECT_TRUE(Load(item, false));   // no declaration
    EXPECT_TRUE(fMenus.GetMenuBar().empty());

    GDynamicMenus twoRoots;
    // The declaration and two roots make three top-level nodes. Neither root is read, not even the
    // first, which would be valid by itself.
    std::string path = fFolder.WriteFile(
        "TwoRoots.xml", std::string(kDeclaration) + "<Menus>" + item + "</Menus><More>" + item + "</More>");
    EXPECT_TRUE(twoRoots.LoadMenusFileAt(Wide(path)));
    EXPECT_TRUE(twoRoots.GetMenuBar().empty());
    EXPECT_TRUE(fDialogs.Shown().empty());
}
}  // namespace

namespace
{
// The result tells whether the file exists. A null output gives false and is not an internal
// error.
TEST(MenusFileLocation, IsTheSupportFoldersMenusFile)
{
    EXPECT_FALSE(OSLocateMenusFile(nullptr));
    GFileRef file;
    EXPECT_TRUE(OSLocateMenusFile(&file));   // the build's support folder
    // The file name is joined without a slash, so the support folder's path has to end with one.
    EXPECT_EQ(file.GetPath(), OSGetSupportFolder() + L"Menus.xml");

    TempFolder empty;
    // Moves the top-level folder to an empty one for the rest of the test. It is declared after
    // the temporary folder, so it is destroyed first, while that folder object still exists.
    ScopedTopLevelFolder top(empty.WidePath());
    GFileRef missing;
    EXPECT_FALSE(OSLocateMenusFile(&missing));
    // Even when the file is missing the reference is filled with the path that was tried, so a
    // caller can name it in a message. The false result, not an empty path, marks the miss.
    EXPECT_EQ(missing.GetPath(), empty.WidePath() + L"Support/Menus.xml");
}
}  // namespace
