/*
 * Opens the menu of a graph axis through the menu manager, and does nothing when there is no
 * manager.
 */
#include "core/graphs/GUIGraphCartesian.h"

#include "core/platform/linux/GGLib.h"
#include <gtkmm.h>

#include "gui/menus/LXMenuManager.h"

void GUIGraphCartesian::OSPopupAxisMenu(int32_t axis, const std::vector<cppstring>& names)
{
    if (LXMenuManager* manager = GetMenuManager())
        manager->PopupAxisMenu(this, axis, names);
}
