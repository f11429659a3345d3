/*
 * Walks a menu tree and produces two results side by side: the UI text, appended to one string,
 * and the actions that text names, requested from the sink. MenuTreeToUIString calls itself for
 * each submenu and uses GetStockIDForCommand for icons and ConvertAcceleratorText for hot keys.
 * The sink is shared by all calls, so an action made for one menu is reused by the next.
 */
#include "core/menus/GMenuUIText.h"

#include "core/foundation/GTextUtils.h"

void MenuTreeToUIString(const MenuItemRecord& node, GMenuActionSink& sink, std::string& ui,
                        const std::string& parentPath, GMenuPathMap* menuPaths, GMenuPathMap* placeholderPaths)
{
    const std::string name = ConvertWideToUTF8(node.commandID);
    const std::string path = parentPath + "/" + name;
    if (menuPaths != nullptr)
        (*menuPaths)[name] = path;

    for (const MenuItemRecord& child : node.children)
    {
        if (child.isSeparator)
        {
            ui += "<separator/>\n";
            continue;
        }
        const std::string childName = ConvertWideToUTF8(child.commandID);
        // The first occurrence of a command fixes its label, icon and hot key; later ones add only
        // their UI text.
        if (!sink.HasAction(childName))
        {
            MenuActionRequest request;
            request.name = childName;
            request.isPopup = child.isPopup;
            std::string stock = GetStockIDForCommand(child.commandID);
            bool custom = false;
            // A stock icon takes precedence; a custom one is looked for only when there is none.
            if (stock.empty() && sink.HasCustomIcon(child.commandID))
            {
                stock = childName;
                custom = true;
            }
            // Popups come here even when an icon was found, so they always carry a text label.
            // Only this branch passes on isToggle, so a command with an icon is requested as a
            // plain action.
            if (stock.empty() || child.isPopup)
            {
                request.label = ConvertWideToUTF8(child.text);
                request.isToggle = child.isToggle;
            }
            else if (custom)
            {
                request.stockID = childName;
                request.isCustomIcon = true;
                request.label = ConvertWideToUTF8(child.text);
            }
            else
                request.stockID = stock;
            if (!child.hotKey.empty())
            {
                request.accelerator = ConvertAcceleratorText(child.hotKey);
                request.connectHandler = true;
            }
            else
                request.connectHandler = !child.isPopup;
            sink.AddAction(request);
        }
        if (!child.isPopup)
        {
            // The ID goes into the quoted attribute unescaped, so it must not contain quotes or
            // markup characters.
            ui += "<menuitem action='" + childName + "'/>\n";
            continue;
        }
        ui += "<menu action='" + childName + "'>\n";
        // The fixed children are written before the placeholder, so run-time items merged there
        // follow them. For a dynamic child "ShDS" under the path "/DATA", the recorded path is
        // "/DATA/ShDS/ShDS_place".
        MenuTreeToUIString(child, sink, ui, path, menuPaths, placeholderPaths);
        if (child.isDynamic)
        {
            ui += "<placeholder name='" + childName + "_place'/>\n";
            if (placeholderPaths != nullptr)
                (*placeholderPaths)[childName] = path + "/" + childName + "/" + childName + "_place";
        }
        ui += "</menu>\n";
    }
}

std::string ConvertAcceleratorText(const cppstring& hotKey)
{
    std::string result;
    auto has = [&hotKey](const wchar_t* part) { return hotKey.find(part) != cppstring::npos; };
    if (has(L"Shift"))
        result += "<Shift>";
    if (has(L"Ctrl") || has(L"Cmd"))
        result += "<Control>";
    if (has(L"Alt") || has(L"Opt"))
        result += "<Alt>";

    // A key that is itself "+" leaves nothing after the last plus. "Ctrl++" is recognised by its
    // ending, the key is restored as "+", and the table below turns it into "<Control>plus".
    size_t plus = hotKey.rfind(L'+');
    std::string key = ConvertWideToUTF8(plus == cppstring::npos ? hotKey : cppstring(hotKey.substr(plus + 1)));
    if (key.empty() && (hotKey == L"+" || (hotKey.size() >= 2 && hotKey.compare(hotKey.size() - 2, 2, L"++") == 0)))
        key = "+";

    static const struct
    {
        const char* from;
        const char* to;
    } kKeyNames[] = {
        {"PgUp", "Page_Up"}, {"PgDn", "Page_Down"}, {"Tab", "Tab"},     {"RgAr", "Right"}, {"LfAr", "Left"},
        {"+", "plus"},       {"PLUS", "plus"},      {"-", "minus"},     {"MINUS", "minus"}, {"Del", "Delete"},
    };
    // Names not in the table, such as "F5", pass through unchanged.
    for (const auto& entry : kKeyNames)
        if (key == entry.from)
        {
            key = entry.to;
            break;
        }
    return result + key;
}

std::string GetStockIDForCommand(const MenuCommandID& id)
{
    static const struct
    {
        const wchar_t* id;
        const char* stock;
    } kStock[] = {
        {L"FNew", "gtk-new"},   {L"FOpN", "gtk-open"},   {L"FSav", "gtk-save"},         {L"FSas", "gtk-save-as"},
        {L"Prin", "gtk-print"}, {L"Pref", "gtk-preferences"}, {L"Quit", "gtk-quit"},    {L"Undo", "gtk-undo"},
        {L"Redo", "gtk-redo"},  {L"ECpy", "gtk-copy"},   {L"ECut", "gtk-cut"},          {L"EPst", "gtk-paste"},
        {L"EClr", "gtk-clear"}, {L"Dele", "gtk-delete"}, {L"SAll", "gtk-select-all"},   {L"HLPR", "gtk-help"},
        {L"HAVX", "gtk-about"},
    };
    for (const auto& entry : kStock)
        if (id == entry.id)
            return entry.stock;
    return std::string();
}
