#include "GUIGraphCartesian.h"

#include "GGLib.h"
#include <gtkmm.h>

#include "LXMenuManager.h"

void GUIGraphCartesian::OSPopupAxisMenu(int32_t axis, const std::vector<cppstring>& names)
{
    if (LXMenuManager* manager = GetMenuManager())
        manager->PopupAxisMenu(this, axis, names);
}
