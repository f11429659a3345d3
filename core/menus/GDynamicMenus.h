// The menu definition read from "Menus.xml" in the support folder: the menu
// bar, the accelerators, the toolbars and the right-button menus, with the
// lookups the menus layer reads them by.  Read once at start-up, then only
// read.  Also central enabling (at the end).
#pragma once

#include <cstdint>
#include <vector>

#include "core/menus/GMenuCommandIDs.h"
#include "core/foundation/cppstring.h"

class GXMLElement;
class GFileRef;

// One node of a menu tree: a menu, a menu item or a separator.
struct MenuItemRecord
{
    cppstring text;               // localized text of MenuName
    MenuCommandID commandID;      // MenuResourceID
    cppstring hotKey;             // in the file's notation
    uint32_t numericID = 0;       // OSGetResourceIDFromKey(commandID)
    bool isDynamic = false;       // receives run-time entries
    bool isPopup = false;
    bool isHidden = false;        // read, not acted on
    bool isSeparator = false;
    bool isToggle = false;
    std::vector<MenuItemRecord> children;   // only a popup has children
};

struct AcceleratorRecord
{
    cppstring key;
    uint32_t numericID = 0;
    bool alt = false;
    bool ctrl = false;
    bool shift = false;
    bool virtKey = false;
    bool noInvert = true;
};

struct ToolbarItemRecord
{
    cppstring label;        // localized text of ToolBarLabel
    cppstring toolTip;      // localized text of ToolTip
    cppstring toolTipKey;   // the ToolTip key itself
    uint32_t numericID = 0; // of MenuResourceID; MenuCommandIDFromNumber gives the ID back
    bool isSeparator = false;
    cppstring iconFile;     // ToolbarIconFile, without folder and ".png"
    bool isConditional = false;
};

struct ToolbarRecord
{
    cppstring name;
    std::vector<ToolbarItemRecord> items;
};

// Thrown inside the loader only: 0 = the file cannot be found, 1 = it cannot
// be parsed.
class GMenuXMLException
{
public:
    explicit GMenuXMLException(int code) : fCode(code) {}
    int GetCode() const { return fCode; }

private:
    int fCode;
};

// Whether a menu element or toolbar item exists in this build: UseLinux (else
// UseWindows), the edition attribute Kelmora and UseReleaseVersion, each
// deciding only when present and true only when its number is 1.
bool IsMenuElementIncluded(const GXMLElement& element);
// Whether the menu bar shows the Debug menu ("DEBG"): only when the user
// setting IDSX_SHOW_DEBUG_MENU or the environment variable
// KELMORA_DEBUG_MENU is "1".
bool IsDebugMenuWanted();
// A number attribute: decimal, hexadecimal after "0x", octal after a leading
// 0; the longest leading number counts; anything else is 0.
long ReadMenuNumberAttribute(const cppstring& value);

class GDynamicMenus
{
public:
    GDynamicMenus();
    ~GDynamicMenus() = default;
    GDynamicMenus(const GDynamicMenus&) = delete;
    GDynamicMenus& operator=(const GDynamicMenus&) = delete;

    // Reads "Menus.xml" of the support folder.  A missing file shows
    // IDSX_CANT_OPEN_MENUS_FILE, a file the XML reader rejects shows
    // IDSX_ERROR_PARSING_MENUS_FILE and answers false; in every other case the
    // answer is true, also when nothing was read.
    bool LoadMenusFile();
    // The same for a file at a path of its own (tests, fuzzing); a missing
    // file is reported as above.
    bool LoadMenusFileAt(const cppstring& path);
    // The same from elements already read (the two top-level elements).
    void ReadMenusDocument(const std::vector<GXMLElement*>& elements);

    const std::vector<MenuItemRecord>& GetMenuBar() const { return menuBar; }
    const std::vector<AcceleratorRecord>& GetAccelerators() const { return accelerators; }
    const std::vector<ToolbarRecord>& GetToolbars() const { return toolbars; }
    const std::vector<MenuItemRecord>& GetRMBMenus() const { return rmbMenus; }

    // The items of the first toolbar of that name (exact), or null.
    const std::vector<ToolbarItemRecord>* FindToolbarByName(const cppstring& name) const;
    const std::vector<ToolbarItemRecord>* GetMainToolbar() const;
    const std::vector<ToolbarItemRecord>* GetSecondaryToolbar() const;
    const std::vector<ToolbarItemRecord>* GetVariableToolbar() const;
    const std::vector<ToolbarItemRecord>* GetKelmoraToolbar() const;
    const std::vector<ToolbarItemRecord>* GetLiteCompatibilityToolbar() const;
    // The first right-button menu whose text equals the given (localized)
    // text, or null.
    const MenuItemRecord* FindRMBMenuByName(const cppstring& text) const;

    // --- Lookups ------------------------------------------------------------

    // Searches the list in pre-order by command ID (exact).  found is set to
    // false first; on a hit text, hotKey and found are set.  All three outputs
    // are required (assertion otherwise).
    void GetMenuTextByID(const std::vector<MenuItemRecord>& list, const MenuCommandID& id, cppstring* text,
                         cppstring* hotKey, bool* found) const;
    // The text to show for a menu-bar item: the text from the file, or for
    // fset, Undo, Redo, EClr, Dele and ESwi a text made from the state of the
    // application.  An ID not in the menu bar is an internal error.
    cppstring GetTextForMenuItem(const MenuCommandID& id) const;
    // The children of the first menu-bar node with that text: their texts,
    // numbers and IDs (a separator gives "", 0, "").  Lists are emptied
    // first; all three are required.
    void GetSubMenuList(const cppstring& text, std::vector<cppstring>* texts, std::vector<int32_t>* numericIDs,
                        std::vector<MenuCommandID>* commandIDs) const;
    // The first menu-bar node with that text, depth first in pre-order.
    const MenuItemRecord* FindMenuItemByText(const cppstring& text) const;
    // The 0-based indexes from the top of the menu bar (or of the children of
    // the named right-button menu) down to the node with that text.  False,
    // with the path untouched, when there is no such node or menu.
    bool GetMenuItemPath(const cppstring& text, std::vector<int32_t>* path, const cppstring* rmbMenuName = nullptr) const;
    // A node of the menu bar by command ID, or null (pre-order, first hit).
    const MenuItemRecord* FindMenuItemByID(const MenuCommandID& id) const;

private:
    void OSMenuObjectCreatedHook();
    void ReadMenuBar(const GXMLElement& group);
    void ReadAcceleratorGroup(const GXMLElement& group);
    void ReadToolbarGroup(const GXMLElement& group);
    void ReadRMBMenuGroup(const GXMLElement& group);
    // Fills the record; false when the element makes none.
    bool ReadMenuElement(const GXMLElement& element, MenuItemRecord* record);
    void ReadAccelerator(const GXMLElement& element, const MenuItemRecord* owner);

    std::vector<MenuItemRecord> menuBar;
    std::vector<AcceleratorRecord> accelerators;
    std::vector<ToolbarRecord> toolbars;
    std::vector<MenuItemRecord> rmbMenus;
};

// Platform half.
// Sets the reference to the support folder's "Menus.xml"; whether it exists.
bool OSLocateMenusFile(GFileRef* file);
// No mapping from IDs to keys exists here: always empty (logged).
cppstring OSGetKeyFromResourceID(const MenuCommandID& id);

// --- Central enabling -------------------------------------------------------
// Central enabling: whether a menu, toolbar or right-button command is
// available now.  Reads the application object, the document and its active
// page, the data world, the coordinator, the replay window and the
// preferences; changes nothing.  Main thread only.

// True when the command of that ID (case-sensitive) is enabled.  Unknown IDs,
// menus and dynamic items are disabled.
bool IsMenuItemEnabled(const cppstring& commandID);
// True when central enabling decides the command: a fixed command with a
// rule.  Menus, dynamic items and commands without a rule have none.
bool HasEnablingRule(const cppstring& commandID);
// Some data set of the data world has at least one column of any kind.
bool HaveValidDataSets();
// Some data set of the data world with a column can be replayed now.
bool HaveReplayableDataSet();
