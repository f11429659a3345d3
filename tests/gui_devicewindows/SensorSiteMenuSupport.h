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

// A click on the site, then the item of that text chosen in the menu that
// pops up (a choice is indented: its text ends with the one given), with the
// script working the dialog it opens; false when the menu or its item was not
// there or not enabled.
inline bool ChooseSensorSiteMenuText(LXWidgetSensorSiteButton* site, LXMenuManager& menus, const cppstring& text,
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
    const auto found = std::find_if(site->menuTexts.begin(), site->menuTexts.end(), [&text](const cppstring& item) {
        return item.size() >= text.size() && item.compare(item.size() - text.size(), text.size(), text) == 0 &&
               item.find_first_not_of(L' ') == item.size() - text.size();
    });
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

// The same for the item of that key.
inline bool ChooseSensorSiteMenuItem(LXWidgetSensorSiteButton* site, LXMenuManager& menus, const wchar_t* key,
                                     const std::function<void(LXDialog&)>& work)
{
    return ChooseSensorSiteMenuText(site, menus, GetStringByKey(key), work);
}
