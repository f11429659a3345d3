// A sensor site's menu worked as a person works it.
#pragma once

#include <algorithm>
#include <functional>
#include <vector>

#include "core/foundation/GStringTable.h"
#include "core/objects/GMessenger.h"
#include "gui/dialogs/LXDialog.h"
#include "gui/menus/LXMenuManager.h"
#include "gui/widgets/LXWidgetSensorSiteButton.h"
#include "tests/support/GtkTestSupport.h"
#include "tests/support/XServerInput.h"

// A click on the site, then the item of that key chosen in the menu that
// pops up, with the script working the dialog it opens; false when the menu
// or its item was not there or not enabled.
inline bool ChooseSensorSiteMenuItem(LXWidgetSensorSiteButton* site, LXMenuManager& menus, const wchar_t* key,
                                     const std::function<void(LXDialog&)>& work)
{
    XServerInput input;
    if (site == nullptr || !input.Ready())
        return false;
    input.Click(*site);
    RunToolkitUntil([&menus] { return menus.GetSensorMenu() != nullptr && menus.GetSensorMenu()->get_visible(); });
    Gtk::Menu* menu = menus.GetSensorMenu();
    if (menu == nullptr || !menu->get_visible())
        return false;
    const auto found = std::find(site->menuTexts.begin(), site->menuTexts.end(), GetStringByKey(key));
    const std::vector<Gtk::Widget*> items = menu->get_children();
    const size_t index = size_t(found - site->menuTexts.begin());
    auto* item = found != site->menuTexts.end() && index < items.size() ? dynamic_cast<Gtk::MenuItem*>(items[index])
                                                                        : nullptr;
    if (item == nullptr || !item->is_sensitive())
    {
        menu->popdown();
        return false;
    }
    SetNextDialogViewScript(work);
    menu->popdown();
    item->activate();
    SetNextDialogViewScript(nullptr);
    DeliverAllPendingMessages();
    DrainEvents();
    return true;
}
