// Feeds arbitrary bytes (UTF-8 decoded) as "Menus.xml" to the menu definition
// reader, then runs the lookups and the UI-text conversion over what it read.
// Nothing may crash, hang or end the process.  String keys the strings files
// lack would end the program by design, so they are swapped for a defined key
// before the tree is read.
#include <cstddef>
#include <cstdint>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "core/menus/GDynamicMenus.h"
#include "core/menus/GMenuUIText.h"
#include "core/foundation/GStringTable.h"
#include "core/foundation/GTextUtils.h"
#include "core/foundation/GTrace.h"
#include "core/foundation/GUtils.h"
#include "core/objects/GXMLUtils.h"
#include "fuzz/FuzzDriver.h"

namespace
{
// Rewrites the tree in place: first this element's attributes, then its children by recursion, one
// call level per level of nesting. Attributes under other names keep what the input gave them. It
// has to run before ReadMenusDocument, which gets the same elements.
void ReplaceUnknownKeys(GXMLElement& element)
{
    for (GXMLAttribute& attribute : element.GetAttributes())
        if ((attribute.name == L"MenuName" || attribute.name == L"ToolBarLabel" || attribute.name == L"ToolTip") &&
            !FindStringByKey(attribute.value))
            attribute.value = L"IDSX_MENU_FILE";
    for (GXMLElement* child : element.GetChildren())
        ReplaceUnknownKeys(*child);
}

class NullSink : public GMenuActionSink
{
public:
    // Answers from the names AddAction has stored, so a name the input uses twice is already known
    // the second time.
    bool HasAction(const std::string& name) const override { return names.count(name) != 0; }
    // The input decides the answer through the id's first character. The test for empty comes
    // first, so id[0] is not read from an empty id.
    bool HasCustomIcon(const MenuCommandID& id) const override { return !id.empty() && id[0] == L'Z'; }
    void AddAction(const MenuActionRequest& request) override { names.insert(request.name); }
    std::set<std::string> names;
};

void Lookups(const GDynamicMenus& menus)
{
    // One sink serves both menu loops below, so names added from the menu bar are still known when
    // the second loop runs.
    NullSink sink;
    std::string ui;
    GMenuPathMap menuPaths;
    GMenuPathMap placeholderPaths;
    for (const MenuItemRecord& menu : menus.GetMenuBar())
    {
        MenuTreeToUIString(menu, sink, ui, "/MenuBar", &menuPaths, &placeholderPaths);
        ConvertAcceleratorText(menu.hotKey);
        std::vector<cppstring> texts;
        std::vector<int32_t> numbers;
        std::vector<MenuCommandID> ids;
        menus.GetSubMenuList(menu.text, &texts, &numbers, &ids);
        std::vector<int32_t> path;
        menus.GetMenuItemPath(menu.text, &path);
        for (const MenuCommandID& id : ids)
        {
            cppstring text;
            cppstring hotKey;
            bool found = false;
            // Searches from the whole menu bar, not from the menu that listed the id. The hot key
            // is converted only when found was set.
            menus.GetMenuTextByID(menus.GetMenuBar(), id, &text, &hotKey, &found);
            if (found)
                ConvertAcceleratorText(hotKey);
        }
    }
    for (const MenuItemRecord& menu : menus.GetRMBMenus())
    {
        std::string rmb;
        MenuTreeToUIString(menu, sink, rmb, "", nullptr, nullptr);
        std::vector<int32_t> path;
        // children[0] exists only behind the test for empty. This call also passes the menu's own
        // text, which the call in the first loop leaves out.
        if (!menu.children.empty())
            menus.GetMenuItemPath(menu.children[0].text, &path, &menu.text);
    }
    if (const std::vector<ToolbarItemRecord>* items = menus.GetKelmoraToolbar())
        for (const ToolbarItemRecord& item : *items)
            GetStockIDForCommand(MenuCommandIDFromNumber(item.numericID));
}
}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    // The folder is set once per process and holds for the inputs that follow.
    static bool started = false;
    if (!started)
    {
        OSSetTopLevelFolder(cppstring(L"" KELMORA_FUZZ_TOP));
        started = true;
    }
    fuzz::TraceCapture traces;

    const cppstring text = ConvertUTF8ToWide(std::string(reinterpret_cast<const char*>(data), size));
    std::vector<GXMLElement*> elements;
    {
        std::wistringstream in(text);
        GXMLUtils::ReadDocument(&in, &elements);
    }
    for (GXMLElement* element : elements)
        ReplaceUnknownKeys(*element);
    {
        // The inner block ends menus before DeleteXMLElements frees the tree it was read from.
        GDynamicMenus menus;
        menus.ReadMenusDocument(elements);
        Lookups(menus);
    }
    DeleteXMLElements(elements);

    return 0;
}
