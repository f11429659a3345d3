// The lookups of the menu definition and the menu texts that follow the
// state of the application.
#include "core/menus/GDynamicMenus.h"

#include "core/app/GApplicationBrain.h"
#include "core/collection/GMBLBrain.h"
#include "core/foundation/GAssert.h"
#include "core/app/GDocument.h"
#include "core/resources/GPreferences.h"
#include "core/foundation/GStringTable.h"
#include "core/foundation/GTextUtils.h"
#include "core/table/GUITable.h"

namespace
{
// Tests a node before its children, so a popup comes before anything inside it. Only popups are
// entered. Nodes without an ID, such as separators, match an empty ID.
const MenuItemRecord* FindByID(const std::vector<MenuItemRecord>& list, const MenuCommandID& id)
{
    for (const MenuItemRecord& node : list)
    {
        if (node.commandID == id)
            return &node;
        if (node.isPopup)
            if (const MenuItemRecord* hit = FindByID(node.children, id))
                return hit;
    }
    return nullptr;
}

const MenuItemRecord* FindByText(const std::vector<MenuItemRecord>& list, const cppstring& text)
{
    for (const MenuItemRecord& node : list)
    {
        if (node.text == text)
            return &node;
        if (const MenuItemRecord* hit = FindByText(node.children, text))
            return hit;
    }
    return nullptr;
}

// Works as a stack: the index goes on before the node is tested and comes off when neither the
// node nor its subtree matches. On false the path is as it came in; on true it holds the whole way
// down. A hit on the third child of the second menu gives 1, 2.
bool FindPath(const std::vector<MenuItemRecord>& list, const cppstring& text, std::vector<int32_t>& path)
{
    for (size_t i = 0; i < list.size(); ++i)
    {
        path.push_back(int32_t(i));
        if (list[i].text == text || FindPath(list[i].children, text, path))
            return true;
        path.pop_back();
    }
    return false;
}
}  // namespace

void GDynamicMenus::GetMenuTextByID(const std::vector<MenuItemRecord>& list, const MenuCommandID& id,
                                    cppstring* text, cppstring* hotKey, bool* found) const
{
    if (!OSAssert(text != nullptr && hotKey != nullptr && found != nullptr, "GDynamicMenus", "GetMenuTextByID",
                  __LINE__))
        return;
    *found = false;
    if (const MenuItemRecord* node = FindByID(list, id))
    {
        *text = node->text;
        *hotKey = node->hotKey;
        *found = true;
    }
}

const MenuItemRecord* GDynamicMenus::FindMenuItemByID(const MenuCommandID& id) const { return FindByID(menuBar, id); }

// The text from the file is the fallback: it is returned unchanged for other IDs, and for the
// special ones too while there is no application object or no document.
cppstring GDynamicMenus::GetTextForMenuItem(const MenuCommandID& id) const
{
    cppstring text;
    cppstring hotKey;
    bool found = false;
    GetMenuTextByID(menuBar, id, &text, &hotKey, &found);
    if (!OSAssert(found, "GDynamicMenus", "GetTextForMenuItem", __LINE__))
        return text;

    GApplicationBrain* brain = GetAppBrain();
    if (brain == nullptr)
        return text;
    GDocument* document = brain->GetDocument();
    if (document == nullptr)
        return text;

    if (id == MenuIDs::fset)
    {
        text = GetStringByKey(L"IDSX_FILE_SETTINGS_MENU_TEXT");
        text += GetFileNameWithoutExtension(document->GetFileNameForDisplay());
        text += GetStringByKey(L"IDSX_ELLIPSIS");
    }
    else if (id == MenuIDs::Undo)
    {
        if (brain->GetUndoCount() > 0)
            text = brain->GetUndoMenuText();
        else
        {
            // Tells an empty undo list apart from undo switched off by a level count of 0; without
            // preferences the general text is used.
            GPreferences* prefs = GetAppPrefs();
            bool noLevels = prefs != nullptr && prefs->UndoLevels == 0;
            text = GetStringByKey(noLevels ? L"IDSX_CANT_UNDO_LEVELS_0" : L"IDSX_CANT_UNDO");
        }
    }
    else if (id == MenuIDs::Redo)
    {
        text = brain->GetRedoCount() > 0 ? brain->GetRedoMenuText() : GetStringByKey(L"IDSX_CANT_REDO");
    }
    else if (id == MenuIDs::EClr)
    {
        // The cast gives null both for no selection and for a selected object that is no table,
        // and the text from the file then stays.
        auto* table = dynamic_cast<GUITable*>(brain->GetFirstSelectedObject());
        if (table != nullptr && table->IsSelectionClearableOrDeletable(true))
            text = GetStringByKey(L"IDSX_CLEARCELLS");
    }
    else if (id == MenuIDs::Dele)
    {
        if (auto* table = dynamic_cast<GUITable*>(brain->GetFirstSelectedObject()))
        {
            // The column test goes first because it decides over the cell test: a selection that
            // passes both is named as a column.
            if (table->IsSelectionADeletableColumn())
                text = GetStringByKey(L"IDSX_EDITDELETECOLUMN");
            else if (table->IsSelectionClearableOrDeletable(true))
                text = GetStringByKey(L"IDSX_EDITDELETECELLS");
        }
    }
    else if (id == MenuIDs::ESwi)
    {
        text = GetStringByKey(L"IDSX_MENU_EXPERIMENT_SWITCH");
        GMBLBrain* coordinator = brain->GetMBLBrain();
        // Asserted without returning: with no coordinator the next line goes on with 0 instead of
        // calling through null.
        OSAssert(coordinator != nullptr, "GDynamicMenus", "GetTextForMenuItem", __LINE__);
        const int toggled = coordinator != nullptr ? coordinator->GetToggledTemperatureSetting() : 0;
        if (toggled == GMBLBrain::kTemperatureCelsius)
            text = GetStringByKey(L"IDSX_MENU_EXPERIMENT_SWITCH_TO_CELSIUS");
        else if (toggled == GMBLBrain::kTemperatureFahrenheit)
            text = GetStringByKey(L"IDSX_MENU_EXPERIMENT_SWITCH_TO_FARENHEIGHT");
    }
    return text;
}

void GDynamicMenus::GetSubMenuList(const cppstring& text, std::vector<cppstring>* texts,
                                   std::vector<int32_t>* numericIDs, std::vector<MenuCommandID>* commandIDs) const
{
    if (!OSAssert(texts != nullptr && numericIDs != nullptr && commandIDs != nullptr, "GDynamicMenus",
                  "GetSubMenuList", __LINE__))
        return;
    // Emptied before the lookup, so a text that is not found gives three empty lists and not the
    // contents of an earlier call.
    texts->clear();
    numericIDs->clear();
    commandIDs->clear();
    const MenuItemRecord* node = FindMenuItemByText(text);
    if (node == nullptr)
        return;
    // One entry goes into each list per child, separators included, so the same index means the
    // same child in all three, and it is also the child's position in the menu.
    for (const MenuItemRecord& child : node->children)
    {
        texts->push_back(child.text);
        numericIDs->push_back(int32_t(child.numericID));
        commandIDs->push_back(child.commandID);
    }
}

const MenuItemRecord* GDynamicMenus::FindMenuItemByText(const cppstring& text) const
{
    return FindByText(menuBar, text);
}

bool GDynamicMenus::GetMenuItemPath(const cppstring& text, std::vector<int32_t>* path,
                                    const cppstring* rmbMenuName) const
{
    if (path == nullptr)
        return false;
    const std::vector<MenuItemRecord>* list = &menuBar;
    if (rmbMenuName != nullptr)
    {
        const MenuItemRecord* menu = FindRMBMenuByName(*rmbMenuName);
        if (menu == nullptr)
            return false;
        // The indexes then count from the named menu's children; the menu itself takes no place in
        // the path.
        list = &menu->children;
    }
    // A local list, so that the caller's path changes only on success, when it is replaced and not
    // added to.
    std::vector<int32_t> found;
    if (!FindPath(*list, text, found))
        return false;
    *path = found;
    return true;
}
