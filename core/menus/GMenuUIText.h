// A menu tree of the menu definition turned into the toolkit's UI text and
// the actions it names, and the file's hot keys turned into the toolkit's
// accelerator notation.  Portable: the actions are made by a sink that the
// menu manager implements with the toolkit.
#pragma once

#include <map>
#include <string>

#include "core/menus/GDynamicMenus.h"
#include "core/foundation/cppstring.h"

// One action the UI text needs and the group does not hold yet.
struct MenuActionRequest
{
    std::string name;          // the command ID in UTF-8
    std::string label;         // empty when a stock item supplies it
    std::string stockID;       // empty for none; the name itself for a custom icon
    bool isCustomIcon = false;
    bool isToggle = false;
    bool isPopup = false;      // hide-if-empty must be off
    std::string accelerator;   // toolkit accelerator text; empty for none
    // Whether activating it calls the command handler (menu items, and
    // popups with a hot key).
    bool connectHandler = false;
};

class GMenuActionSink
{
public:
    virtual ~GMenuActionSink() = default;
    virtual bool HasAction(const std::string& name) const = 0;
    virtual bool HasCustomIcon(const MenuCommandID& id) const = 0;
    virtual void AddAction(const MenuActionRequest& request) = 0;
};

// UI path maps: command ID (UTF-8) to the path of its menu / placeholder.
typedef std::map<std::string, std::string> GMenuPathMap;

// Appends the UI text of the node's children to ui (the caller writes the
// node's own opening and closing elements) and asks the sink for every
// action not yet made.  With the maps given (the menu bar), each subtree's
// path goes to menuPaths and each dynamic submenu's placeholder path to
// placeholderPaths; without them (right-button menus) nothing is recorded.
void MenuTreeToUIString(const MenuItemRecord& node, GMenuActionSink& sink, std::string& ui,
                        const std::string& parentPath, GMenuPathMap* menuPaths, GMenuPathMap* placeholderPaths);

// "Ctrl+Shift+Z" becomes "<Shift><Control>Z": modifiers in the fixed order
// Shift, Control ("Ctrl" or "Cmd"), Alt ("Alt" or "Opt"), then the key after
// the last "+", with the file's key names mapped to the toolkit's.
std::string ConvertAcceleratorText(const cppstring& hotKey);

// The stock icon of a command, or empty (exact comparison).
std::string GetStockIDForCommand(const MenuCommandID& id);
