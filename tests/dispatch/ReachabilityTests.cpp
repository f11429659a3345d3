// Every command that dispatch runs can be reached from the shipped menus,
// the toolbar, a right-button menu or an accelerator.
#include <gtest/gtest.h>

#include <set>

#include "core/menus/GCommandDispatch.h"
#include "core/menus/GDynamicMenus.h"
#include "core/menus/GMenuCommandIDs.h"
#include "tests/support/KelmoraTestSupport.h"

namespace
{
void CollectMenuIDs(const std::vector<MenuItemRecord>& items, std::set<cppstring>* ids)
{
    for (const MenuItemRecord& item : items)
    {
        if (item.isHidden || item.isSeparator)
            continue;
        if (!item.isPopup)
            ids->insert(item.commandID);
        CollectMenuIDs(item.children, ids);
    }
}
}   // namespace

TEST(DispatchReachability, EveryDispatchedCommandIsInTheShippedMenus)
{
    ScopedTopLevelFolder top{TestTopLevelFolder()};
    GDynamicMenus menus;
    // The Debug menu's commands are reached there once it is asked for.
    ScopedVariable debugMenu("KELMORA_DEBUG_MENU", "1");
    ASSERT_TRUE(menus.LoadMenusFileAt(Wide(TestSourceFolder()) + L"Support/Menus.xml"));
    std::set<cppstring> reachable;
    CollectMenuIDs(menus.GetMenuBar(), &reachable);
    CollectMenuIDs(menus.GetRMBMenus(), &reachable);
    for (const ToolbarRecord& toolbar : menus.GetToolbars())
        for (const ToolbarItemRecord& item : toolbar.items)
            if (!item.isSeparator)
                reachable.insert(MenuCommandIDFromNumber(item.numericID));
    for (const AcceleratorRecord& accelerator : menus.GetAccelerators())
        reachable.insert(MenuCommandIDFromNumber(accelerator.numericID));

    for (const GCommandRow& row : GetCommandDispatchRows())
        EXPECT_EQ(reachable.count(row.id), 1u) << ConvertWideToUTF8(row.id) << " cannot be reached";
}
