// Menu trees to the toolkit's UI text and actions; hot keys to accelerators.
#include <gtest/gtest.h>

#include <map>
#include <set>

#include "core/menus/GMenuUIText.h"
#include "tests/support/KelmoraTestSupport.h"

namespace
{
// Keeps the requests that the conversion makes, so tests can check them without a toolkit.
// HasAction answers from what was added before, which is what lets the conversion skip a command
// it meets again; a sink that answered false throughout would get duplicates.
class RecordingSink : public GMenuActionSink
{
public:
    bool HasAction(const std::string& name) const override { return made.count(name) != 0; }
    bool HasCustomIcon(const MenuCommandID& id) const override { return customIcons.count(id) != 0; }
    void AddAction(const MenuActionRequest& request) override
    {
        // A second request of the same name would overwrite the first here, but would still add a
        // second entry to the order list. Checks for duplicates therefore have to look at the
        // order.
        made[request.name] = request;
        order.push_back(request.name);
    }

    std::map<std::string, MenuActionRequest> made;
    std::vector<std::string> order;
    std::set<cppstring> customIcons;
};

// Sets just the ID, the text and the hot key. The numeric ID and the flags keep their defaults, so
// a test that needs a toggle or a hidden item sets that flag itself.
MenuItemRecord Item(const wchar_t* id, const wchar_t* text, const wchar_t* hotKey = L"")
{
    MenuItemRecord record;
    record.commandID = id;
    record.text = text;
    record.hotKey = hotKey;
    return record;
}

// The children are taken by value and moved into the record, so a tree can be written as one
// nested expression. Being dynamic is what later gives the popup a placeholder.
MenuItemRecord Popup(const wchar_t* id, const wchar_t* text, std::vector<MenuItemRecord> children,
                     bool dynamic = false)
{
    MenuItemRecord record = Item(id, text);
    record.isPopup = true;
    record.isDynamic = dynamic;
    record.children = std::move(children);
    return record;
}

MenuItemRecord Separator()
{
    MenuItemRecord record;
    record.isSeparator = true;
    return record;
}

// Known modifiers are taken off and written in the order Shift, Control, Alt; what is left is the
// key, renamed where the toolkit has another name for it. Cmd counts as Control and Opt as Alt, so
// "Cmd+Opt+N" becomes "<Control><Alt>N".
TEST(AcceleratorText, FromTheFileNotation)
{
    // The plus sign is both separator and key. In "Ctrl++" the first one ends the modifier and the
    // second is the key, giving "<Control>plus". An unknown modifier is dropped without an error:
    // "ctrl+N" leaves the bare key "N".
    const struct
    {
        const wchar_t* hotKey;
        const char* accelerator;
    } cases[] = {
        {L"Ctrl+Shift+Z", "<Shift><Control>Z"},   // fixed order of the modifiers
        {L"Shift+Ctrl+Z", "<Shift><Control>Z"},
        {L"Alt+Ctrl+Del", "<Control><Alt>Delete"},
        {L"Cmd+Opt+N", "<Control><Alt>N"},
        {L"ctrl+N", "N"},                          // case matters
        {L"Ctrl++", "<Control>plus"},
        {L"Ctrl+-", "<Control>minus"},
        {L"Ctrl+PLUS", "<Control>plus"},
        {L"Ctrl+MINUS", "<Control>minus"},
        {L"Ctrl+PgDn", "<Control>Page_Down"},
        {L"Ctrl+PgUp", "<Control>Page_Up"},
        {L"Alt+RgAr", "<Alt>Right"},
        {L"Alt+LfAr", "<Alt>Left"},
        {L"Ctrl+Tab", "<Control>Tab"},
        {L"Ctrl+", "<Control>"},                  // a single trailing "+": no key
        {L"+", "plus"},
        {L"F1", "F1"},
        {L"Del", "Delete"},
        {L"", ""},
        {L"Shift+Alt+Ctrl+F5", "<Shift><Control><Alt>F5"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(ConvertAcceleratorText(c.hotKey), c.accelerator) << ConvertWideToUTF8(c.hotKey);
}

// The ID must match in full and in case. A command without a stock icon gives an empty string,
// which the conversion takes as the sign to look for a custom icon or use the plain label.
TEST(AcceleratorText, StockIcons)
{
    EXPECT_EQ(GetStockIDForCommand(L"FNew"), "gtk-new");
    EXPECT_EQ(GetStockIDForCommand(L"HAVX"), "gtk-about");
    EXPECT_EQ(GetStockIDForCommand(L"SAll"), "gtk-select-all");
    EXPECT_EQ(GetStockIDForCommand(L"fnew"), "");
    EXPECT_EQ(GetStockIDForCommand(L"Coll"), "");
    EXPECT_EQ(GetStockIDForCommand(L"FNe"), "");
}

// The root passed in writes no element and gets no action; its children are written straight into
// the text, and the surrounding menu element is left to the caller. The root's path is recorded
// all the same.
TEST(MenuTreeUIText, MenuBarSubtreeWritesItemsMenusPlaceholdersAndPaths)
{
    MenuItemRecord edit = Popup(L"EDIT", L"Edit",
                                {Item(L"Undo", L"Undo", L"Ctrl+Z"), Separator(),
                                 Popup(L"TxSt", L"Style", {Item(L"TxBd", L"Bold")}),
                                 Popup(L"ColO", L"Columns", {Item(L"Keep", L"Keep")}, true)});
    RecordingSink sink;
    // Text that is already there shows that the conversion appends, which allows several menus to
    // be gathered in one string.
    std::string ui = "start\n";
    GMenuPathMap menuPaths;
    GMenuPathMap placeholderPaths;
    MenuTreeToUIString(edit, sink, ui, "/MenuBar", &menuPaths, &placeholderPaths);

    // A dynamic popup ends with a placeholder named after its ID plus "_place", behind its fixed
    // entries. Items put there at run time thus follow Keep.
    EXPECT_EQ(ui, "start\n"
                  "<menuitem action='Undo'/>\n"
                  "<separator/>\n"
                  "<menu action='TxSt'>\n"
                  "<menuitem action='TxBd'/>\n"
                  "</menu>\n"
                  "<menu action='ColO'>\n"
                  "<menuitem action='Keep'/>\n"
                  "<placeholder name='ColO_place'/>\n"
                  "</menu>\n");
    // A path is the parent's path, a slash and the ID, so TxSt under "/MenuBar/EDIT" gives
    // "/MenuBar/EDIT/TxSt". Popups are recorded, while plain items such as Undo and TxBd are not.
    EXPECT_EQ(menuPaths, (GMenuPathMap{{"EDIT", "/MenuBar/EDIT"},
                                       {"TxSt", "/MenuBar/EDIT/TxSt"},
                                       {"ColO", "/MenuBar/EDIT/ColO"}}));
    EXPECT_EQ(placeholderPaths, (GMenuPathMap{{"ColO", "/MenuBar/EDIT/ColO/ColO_place"}}));
    // A popup's action is requested before those of its children, so TxSt comes ahead of TxBd. The
    // separator asks for none.
    EXPECT_EQ(sink.order, (std::vector<std::string>{"Undo", "TxSt", "TxBd", "ColO", "Keep"}));
}

// The icon source is chosen in order: a stock ID first, then a custom icon, then none. Plain items
// get a handler in each case here, but a popup gets one just when it has a hot key, since
// otherwise choosing it merely opens its submenu.
TEST(MenuTreeUIText, ActionsFollowStockCustomIconToggleAndHotKey)
{
    MenuItemRecord toggle = Item(L"TxBd", L"Bold", L"Ctrl+B");
    toggle.isToggle = true;
    MenuItemRecord togglePopup = Popup(L"TxSz", L"Size", {});
    togglePopup.isToggle = true;
    MenuItemRecord hotPopup = Popup(L"Cnct", L"Connect", {});
    hotPopup.hotKey = L"Alt+C";
    MenuItemRecord stockToggle = Item(L"Undo", L"Undo");
    stockToggle.isToggle = true;
    MenuItemRecord menu = Popup(L"FILE", L"File",
                                {Item(L"FNew", L"New", L"Ctrl+N"), Item(L"Zoom", L"Zoom In"), Item(L"Coll", L"Collect"),
                                 toggle, togglePopup, hotPopup, Popup(L"ExSb", L"Export", {}), stockToggle,
                                 Popup(L"FSav", L"Save Menu", {})});
    RecordingSink sink;
    sink.customIcons = {L"Zoom"};
    std::string ui;
    // Null path maps are allowed and switch off the recording of paths; the text and the actions
    // are produced as usual.
    MenuTreeToUIString(menu, sink, ui, "/MenuBar", nullptr, nullptr);

    const MenuActionRequest& stock = sink.made.at("FNew");
    EXPECT_EQ(stock.stockID, "gtk-new");
    // The record says "New", yet the request for a stock item carries no label.
    EXPECT_EQ(stock.label, "");
    EXPECT_EQ(stock.accelerator, "<Control>N");
    EXPECT_TRUE(stock.connectHandler);

    const MenuActionRequest& custom = sink.made.at("Zoom");
    // For a custom icon the command ID itself serves as the stock ID, and the flag tells the sink
    // that the name is not one of the toolkit's. The label is still sent.
    EXPECT_EQ(custom.stockID, "Zoom");
    EXPECT_TRUE(custom.isCustomIcon);
    EXPECT_EQ(custom.label, "Zoom In");

    const MenuActionRequest& plain = sink.made.at("Coll");
    EXPECT_EQ(plain.stockID, "");
    EXPECT_EQ(plain.label, "Collect");
    EXPECT_FALSE(plain.isToggle);
    EXPECT_TRUE(plain.connectHandler);

    EXPECT_TRUE(sink.made.at("TxBd").isToggle);
    EXPECT_TRUE(sink.made.at("TxSz").isToggle);
    EXPECT_TRUE(sink.made.at("TxSz").isPopup);
    EXPECT_FALSE(sink.made.at("TxSz").connectHandler);   // a popup without hot key
    EXPECT_TRUE(sink.made.at("Cnct").connectHandler);    // a popup with one
    EXPECT_EQ(sink.made.at("Cnct").accelerator, "<Alt>C");
    EXPECT_FALSE(sink.made.at("ExSb").connectHandler);
    // A stock item is never a toggle; a popup with a stock ID keeps its label.
    EXPECT_FALSE(sink.made.at("Undo").isToggle);
    EXPECT_EQ(sink.made.at("Undo").stockID, "gtk-undo");
    EXPECT_EQ(sink.made.at("FSav").stockID, "");
    EXPECT_EQ(sink.made.at("FSav").label, "Save Menu");
}

// The second ECpy finds its action already in the sink, so no request is made, but its menuitem
// line is still written and refers to the shared action. The label and the hot key therefore come
// from the menu converted first, and the order of the two calls matters.
TEST(MenuTreeUIText, ACommandInTwoPlacesMakesOneAction)
{
    MenuItemRecord file = Popup(L"FILE", L"File", {Item(L"ECpy", L"Copy")});
    MenuItemRecord edit = Popup(L"EDIT", L"Edit", {Item(L"ECpy", L"Copy Again", L"Ctrl+C")});
    RecordingSink sink;
    std::string ui;
    GMenuPathMap menuPaths;
    GMenuPathMap placeholderPaths;
    MenuTreeToUIString(file, sink, ui, "/MenuBar", &menuPaths, &placeholderPaths);
    MenuTreeToUIString(edit, sink, ui, "/MenuBar", &menuPaths, &placeholderPaths);
    EXPECT_EQ(sink.order, (std::vector<std::string>{"ECpy"}));
    EXPECT_EQ(sink.made.at("ECpy").accelerator, "");   // the later hot key is not applied
    EXPECT_EQ(ui, "<menuitem action='ECpy'/>\n<menuitem action='ECpy'/>\n");
}

// ColO is in both trees. Path maps are keyed by ID, so recording the right-button copy as well
// would compete with the menu bar's entry for the same key. Null maps prevent that, and the
// placeholder path keeps pointing into the menu bar.
TEST(MenuTreeUIText, RightButtonMenusRecordNoPaths)
{
    MenuItemRecord bar = Popup(L"DATA", L"Data", {Popup(L"ColO", L"Columns", {}, true)});
    MenuItemRecord table = Popup(L"", L"TableRMBMenu", {Popup(L"ColO", L"Columns", {}, true)});
    RecordingSink sink;
    std::string ui;
    GMenuPathMap menuPaths;
    GMenuPathMap placeholderPaths;
    MenuTreeToUIString(bar, sink, ui, "/MenuBar", &menuPaths, &placeholderPaths);
    std::string rmbUI;
    MenuTreeToUIString(table, sink, rmbUI, "", nullptr, nullptr);
    EXPECT_EQ(placeholderPaths.at("ColO"), "/MenuBar/DATA/ColO/ColO_place");
    // The two entries are DATA, the root, and ColO.
    EXPECT_EQ(menuPaths.size(), 2u);
    EXPECT_EQ(rmbUI, "<menu action='ColO'>\n<placeholder name='ColO_place'/>\n</menu>\n");
}

// The conversion takes no notice of isHidden: DTRC gets its line and its action like a visible
// item. Code that needs the item out of sight cannot rely on this step for it.
TEST(MenuTreeUIText, HiddenRecordsAreConvertedLikeAnyOther)
{
    MenuItemRecord hidden = Item(L"DTRC", L"Dump");
    hidden.isHidden = true;
    RecordingSink sink;
    std::string ui;
    MenuTreeToUIString(Popup(L"DEBG", L"Debug", {hidden}), sink, ui, "/MenuBar", nullptr, nullptr);
    EXPECT_EQ(ui, "<menuitem action='DTRC'/>\n");
    EXPECT_EQ(sink.made.count("DTRC"), 1u);
}
}  // namespace
