// The right-button menus asked for by name, the page list, the recent
// files and the column menus of graph axes.
#include "gui/menus/LXMenuManager.h"

#include "core/foundation/GUtils.h"

#include <cstdio>

#include "core/app/GApplicationBrain.h"
#include "core/foundation/GAssert.h"
#include "core/data/GDataWorld.h"
#include "core/dialogs/GDialogs.h"
#include "core/app/GDocument.h"
#include "core/menus/GDynamicMenus.h"
#include "core/objects/GFileRef.h"
#include "core/menus/GMenuCommandIDs.h"
#include "core/menus/GMenuRefresh.h"
#include "core/objects/GMessages.h"
#include "core/resources/GPreferences.h"
#include "core/foundation/GStringTable.h"
#include "core/foundation/GTextUtils.h"
#include "core/graphs/GUIGraphCartesian.h"
#include "gui/widgets/LXWidgetSensorSiteButton.h"

// Finds the popup by its path, builds it from its menu record when the UI manager has none yet,
// then renews the data items and the item states. The widget stays in the manager, so later calls
// for the same name reuse it. The returned pointer is borrowed from the manager; the caller gets
// no reference of its own.
GtkMenu* LXMenuManager::RMBMenuByName(const cppstring& name)
{
    // Kept before the checks, so the name is recorded even when the call returns null.
    fLastRMBMenuName = name;
    if (!fUIManager || name.empty())
        return nullptr;
    const std::string path = "/Popup" + ConvertWideToUTF8(name);
    auto* menu = dynamic_cast<Gtk::Menu*>(fUIManager->get_widget(path));
    if (menu == nullptr)
    {
        // Reached only while no widget exists for the path, so the same popup is not merged into
        // the manager twice.
        if (const MenuItemRecord* record = fMenus->FindRMBMenuByName(name))
        {
            std::string ui = "<ui>\n<popup name='Popup" + ConvertWideToUTF8(name) + "'>\n";
            MenuTreeToUIString(*record, *this, ui, "", nullptr, nullptr);
            ui += "</popup>\n</ui>\n";
            GError* error = nullptr;
            if (gtk_ui_manager_add_ui_from_string(fUIManager->gobj(), ui.c_str(), -1, &error) == 0 && error != nullptr)
            {
                std::printf("ge domain: 0x%x '%s'  code: %d\n", unsigned(error->domain),
                            g_quark_to_string(error->domain), error->code);
                g_error_free(error);
            }
        }
        else
            std::printf(">>>>>>>>>> NO popup menu info found for '%s'\n", ConvertWideToUTF8(name).c_str());
        // The lookup makes the manager apply the definition just added. If parsing failed or no
        // record was found, it gives null again.
        menu = dynamic_cast<Gtk::Menu*>(fUIManager->get_widget(path));
    }

    const bool isTable = name == GetStringByKey(L"IDSX_RMB_TABLE");
    if (isTable || name == GetStringByKey(L"IDSX_RMB_GRAPH_CARTESIAN"))
    {
        // The data items of the last table or graph popup go first; otherwise each right click
        // would add another set beside the old one.
        if (fRMBMergeID != 0)
            fUIManager->remove_ui(fRMBMergeID);
        GApplicationBrain* brain = GetAppBrain();
        GDataWorld* world = brain != nullptr ? brain->GetDataWorld() : nullptr;
        OSAssert(world != nullptr, "LXMenuManagerPopups", "RMBMenuByName", __LINE__);
        // One merge ID covers all the groups added below, so a single remove_ui takes them out
        // next time.
        fRMBMergeID = fUIManager->new_merge_id();
        AddDataItems(EDataMenuGroup::ColumnOptions, fRMBMergeID, path + "/ColO/ColO_place");
        OnMenuActivate("EDIT");
        if (isTable)
        {
            AddDataItems(EDataMenuGroup::DataSetOptions, fRMBMergeID, path + "/DSOp/DSOp_place");
            AddDataItems(EDataMenuGroup::SortDataSet, fRMBMergeID, path + "/StDS/StDS_place");
        }
    }
    if (menu == nullptr)
        return nullptr;
    // The menu shows the state of the selection the press has just made.
    const bool wasRefreshing = fRefreshing;
    // The old value is put back rather than false, so a call made in the middle of another refresh
    // leaves that refresh marked as running.
    fRefreshing = true;
    RefreshPopupItems(*menu);
    fRefreshing = wasRefreshing;
    return menu->gobj();
}

// Replaces the page entries of both the main menu's page list and the pages popup. Each page gets
// a toggle action named by its index, with the current page checked.
void LXMenuManager::BuildPagesMenu()
{
    if (!fUIManager)
        return;
    // The list is not rebuilt under the pointer of someone choosing from it.
    if (fPagesButton && fPagesButton->get_menu() != nullptr && fPagesButton->get_menu()->get_visible())
        return;
    const std::string gotoPath = GetMenuPath("Goto");
    auto* gotoItem = gotoPath.empty() ? nullptr : dynamic_cast<Gtk::MenuItem*>(fUIManager->get_widget(gotoPath));
    // The open submenu holds the rebuild back only outside a refresh; while fRefreshing is set the
    // list is rebuilt even so.
    if (!fRefreshing && gotoItem != nullptr && gotoItem->get_submenu() != nullptr &&
        gotoItem->get_submenu()->get_visible())
        return;
    if (fPagesMergeID != 0)
    {
        fUIManager->remove_ui(fPagesMergeID);
        fPagesMergeID = 0;
    }
    // An empty path leaves out the main menu's entries only; the pages popup is still filled.
    const std::string path = fPlaceholderPaths["Goto"];
    GApplicationBrain* brain = GetAppBrain();
    GDocument* document = brain != nullptr ? brain->GetDocument() : nullptr;
    // The old entries are already removed here, so without a document both lists stay empty.
    if (document == nullptr)
        return;
    // The manager normally applies changes later, when idle. Forcing it now clears the old entries
    // before actions with the same names are replaced below.
    fUIManager->ensure_update();
    fPagesMergeID = fUIManager->new_merge_id();
    const uint32_t count = document->GetPageCount();
    const int32_t current = document->GetCurrentPageIndex();
    for (uint32_t index = 0; index < count; ++index)
    {
        const std::string name = MakeDynamicMenuItemNameUTF8(L"PAP", int(index));
        // The names repeat from one build to the next, so the earlier toggle has to leave the
        // group before a new one can take its name.
        if (Glib::RefPtr<Gtk::Action> old = GetAction(name))
            if (Glib::RefPtr<Gtk::ToggleAction>::cast_dynamic(old))
                fActionGroup->remove(old);
        // The checked state is given at creation, before the handler is connected, so marking the
        // current page does not count as choosing it.
        Glib::RefPtr<Gtk::ToggleAction> action = Gtk::ToggleAction::create(
            name, PlainMenuLabel(document->GetPageMenuText(index)), "", int32_t(index) == current);
        fActionGroup->add(action, sigc::bind(sigc::mem_fun(*this, &LXMenuManager::OnPageChoice), int(index)));
        action->set_sensitive(true);
        if (!path.empty() && HaveMenuItems())
            fUIManager->add_ui(fPagesMergeID, path, name, name, Gtk::UI_MANAGER_AUTO, false);
        // Uses the same merge ID as the main menu's entry, so the one removal at the next build
        // clears both places.
        fUIManager->add_ui(fPagesMergeID, "/PagesPopup/PagesPopup_place", name, name, Gtk::UI_MANAGER_AUTO, false);
    }
}

// The index is zero-based, as bound in BuildPagesMenu. The message carries the address of a local
// copy, which is valid only during the call.
void LXMenuManager::OnPageChoice(int index)
{
    int32_t page = index;
    MessageToAppBrain(kMsgGoToPage, &page);
}

// Removes the old entries before looking at the preference, so switching the list off empties the
// menu at the next build.
void LXMenuManager::BuildRecentFilesMenu()
{
    if (fRecentFilesMergeID != 0)
    {
        fUIManager->remove_ui(fRecentFilesMergeID);
        fRecentFilesMergeID = 0;
    }
    const std::string path = fPlaceholderPaths["Rcnt"];
    GPreferences* prefs = GetAppPrefs();
    if (prefs == nullptr || !prefs->ShowMostRecentFiles || path.empty())
        return;
    fRecentFilesMergeID = fUIManager->new_merge_id();
    const std::vector<cppstring> files = GetRecentFileList(prefs);
    for (size_t index = 0; index < files.size(); ++index)
    {
        const std::string name = MakeDynamicMenuItemNameUTF8(L"Rcn", int(index));
        // The handler is bound to the position, not to the file. Actions are reused between builds
        // with their first handler, so a bound path would go stale while a position stays right.
        SetOrMakeAction(name, PlainMenuLabel(GetFileNameFromPath(files[index])),
                        sigc::bind(sigc::mem_fun(*this, &LXMenuManager::RecentSelectionHandler), int(index)));
        fUIManager->add_ui(fRecentFilesMergeID, path, name, name, Gtk::UI_MANAGER_MENUITEM, false);
    }
}

// Reads the list afresh and opens whatever stands at the position now: index 2 is the third file
// at the moment of the choice.
void LXMenuManager::RecentSelectionHandler(int index)
{
    const std::vector<cppstring> files = GetRecentFileList(GetAppPrefs());
    // The list can change between the menu's build and the choice.
    if (index < 0 || size_t(index) >= files.size())
        return;
    GFileRef file;
    file.SetPath(files[size_t(index)]);
    if (!file.GetPath().empty())
        MessageToAppBrain(kMsgOpenFile, &file);
}

// Makes the action on first use and afterwards only relabels and enables it.
void LXMenuManager::SetOrMakeAction(const std::string& name, const std::string& label,
                                    const sigc::slot<void>& handler)
{
    // The handler passed in is ignored for an action that exists. Callers may therefore bind only
    // what stays true for that name, such as its index.
    if (Glib::RefPtr<Gtk::Action> action = GetAction(name))
    {
        action->property_label() = label;
        action->set_sensitive(true);
        return;
    }
    Glib::RefPtr<Gtk::Action> action = Gtk::Action::create(name, label, "");
    fActionGroup->add(action, handler);
    action->set_sensitive(true);
}

// GTK takes a single underscore in a label as the mark of a shortcut letter, and a doubled one as
// a plain underscore. "my_file" becomes "my__file" and shows as "my_file".
std::string PlainMenuLabel(const cppstring& text)
{
    std::string label;
    // Going byte by byte is sound in UTF-8: the bytes of a multibyte character all have the high
    // bit set, so none can equal '_'.
    for (char c : ConvertWideToUTF8(text))
    {
        label += c;
        if (c == '_')
            label += '_';
    }
    return label;
}

// Builds a new popup from the names at each call and shows it. The choice returns through
// OnAxisMenuChoice with the graph's ID, the axis and the position in names.
void LXMenuManager::PopupAxisMenu(GUIGraphCartesian* graph, int32_t axis, const std::vector<cppstring>& names)
{
    if (graph == nullptr)
        return;
    // The previous menu is closed by now; its widget goes with its manager.
    if (Gtk::Menu* old = GetAxisMenu())
        gtk_widget_destroy(GTK_WIDGET(old->gobj()));
    fAxisUIManager.reset();
    fAxisActions = Gtk::ActionGroup::create("");
    std::string ui = "<ui>\n <popup name='PopupAxisMenu'>\n";
    for (size_t index = 0; index < names.size(); ++index)
    {
        // Actions are named by position, so equal texts still get separate actions and no text
        // enters the XML, where characters such as '&' or '<' would break the parsing.
        const std::string name = "stringitem_" + std::to_string(index);
        ui += "  <menuitem action='" + name + "'/>\n";
        // The graph's ID is bound instead of its pointer, so the handler can find out whether the
        // graph still exists.
        fAxisActions->add(Gtk::Action::create(name, PlainMenuLabel(names[index]), ""),
                          sigc::bind(sigc::mem_fun(*this, &LXMenuManager::OnAxisMenuChoice), graph->GetID(),
                                     axis, int(index)));
    }
    ui += " </popup>\n</ui>\n";
    fAxisUIManager = Gtk::UIManager::create();
    // The definition refers to actions by name, so their group must be in the manager before the
    // menu widget is made.
    fAxisUIManager->insert_action_group(fAxisActions, 0);
    GError* error = nullptr;
    if (gtk_ui_manager_add_ui_from_string(fAxisUIManager->gobj(), ui.c_str(), -1, &error) == 0)
    {
        if (error != nullptr)
            g_error_free(error);
        return;
    }
    // Button 0 tells GTK that the menu is not tied to the release of a particular mouse button.
    if (Gtk::Menu* menu = GetAxisMenu())
        menu->popup(0, gtk_get_current_event_time());
}

// Null until an axis menu has been built, and also when its definition could not be parsed.
Gtk::Menu* LXMenuManager::GetAxisMenu() const
{
    if (!fAxisUIManager)
        return nullptr;
    return dynamic_cast<Gtk::Menu*>(fAxisUIManager->get_widget("/PopupAxisMenu"));
}

void LXMenuManager::OnAxisMenuChoice(uint32_t graphID, int32_t axis, int index)
{
    // The graph may have gone while its menu was open.
    if (auto* graph = dynamic_cast<GUIGraphCartesian*>(FindObjectByID(graphID)))
        graph->XPopupMenuChoice(axis, index);
}

// Turns a flat list of texts into the popup's XML and, when items is given, the records its
// actions are made from. A text holding the marker opens a submenu over the next count entries;
// the others are choices. With '|' as marker and first = 1, the list A, |2|S, B, C gives A number
// 1, then submenu S with B number 2 and C number 3.
std::string LXMenuManager::FloatingMenuUIString(const std::vector<cppstring>& texts, int first, int controlID,
                                                int targetID, std::vector<FloatingMenuItem>* items)
{
    const cppstring marker = GetStringByKey(L"IDSX_FLOATING_MENU_SPECIAL_CHAR");
    std::string ui = "<ui>\n <popup name='" + std::to_string(controlID) + "'>\n";
    // With a target the numbers start at 0 and first is ignored. Headers take no number, so
    // numbering runs on through submenus.
    int number = targetID != 0 ? 0 : first;
    bool inSub = false;
    long subEnd = -1;
    int submenu = 1;
    // Puts the control's ID into the action names: control 3 has base 196608, so its choice number
    // 1 is "float_196609".
    const long base = long(controlID) * 65536L;
    for (size_t i = 0; i < texts.size(); ++i)
    {
        const cppstring& text = texts[i];
        FloatingMenuItem item;
        // The marker counts anywhere in the text, not just at its start. An empty marker makes
        // every text a plain choice.
        if (marker.empty() || text.find(marker) == cppstring::npos)
        {
            item.name = "float_" + std::to_string(base + number);
            item.label = text;
            item.number = number++;
            ui += std::string(inSub ? "    " : "  ") + "<menuitem action='" + item.name + "'/>\n";
            if (items != nullptr)
                items->push_back(item);
            // The submenu closes after its last entry has been written, so that entry still
            // belongs to it.
            if (long(i) == subEnd)
            {
                ui += "  </menu>\n";
                inSub = false;
                subEnd = -1;
            }
            continue;
        }
        // "|count|label": the second marker is searched from the second character.
        const size_t second = text.find(marker, 1);
        OSAssert(second != cppstring::npos, "LXMenuManager", "BuildFloatingMenu", __LINE__);
        if (second == cppstring::npos)
            continue;
        // For "|3|Sort" with '|' as marker, second is 2, the count is 3 and the label is "Sort".
        const int count = ConvertStringToInt(text.substr(1, second - 1));
        // A header met while a submenu is open ends that one early, so submenus never nest.
        if (inSub)
            ui += "  </menu>\n";
        // An index into texts, not a choice number: a header at index 4 with count 3 covers
        // entries 5 to 7.
        subEnd = long(i) + count;
        // Headers have their own prefix and counter, so their names cannot clash with those of the
        // choices.
        item.name = "floatsub_" + std::to_string(base + submenu++);
        item.label = text.substr(second + marker.size());
        item.header = true;
        ui += "  <menu action='" + item.name + "'>\n";
        // A count of zero or less gives an empty submenu closed at once, and the texts after it
        // stay at the top level.
        inSub = count > 0;
        if (!inSub)
        {
            ui += "  </menu>\n";
            subEnd = -1;
        }
        if (items != nullptr)
            items->push_back(item);
    }
    // A count reaching past the end of the list leaves the submenu open; without this tag the XML
    // would not parse.
    if (inSub)
        ui += "  </menu>\n";
    ui += " </popup>\n</ui>\n";
    return ui;
}

// Makes the actions from the records FloatingMenuUIString fills, so action names and XML agree,
// then shows the popup. A choice reports the window, control, number and target given here.
void LXMenuManager::BuildFloatingMenu(void* window, const std::vector<cppstring>& texts, int first, int controlID,
                                      int targetID)
{
    std::vector<FloatingMenuItem> items;
    const std::string ui = FloatingMenuUIString(texts, first, controlID, targetID, &items);
    fFloatingActions = Gtk::ActionGroup::create("");
    for (const FloatingMenuItem& item : items)
    {
        Glib::RefPtr<Gtk::Action> action = Gtk::Action::create(item.name, PlainMenuLabel(item.label), "");
        // A header only opens its submenu, so its action gets no handler.
        if (item.header)
            fFloatingActions->add(action);
        else
        {
            // Copied out because item refers to a local vector that is gone by the time the user
            // chooses.
            const int number = item.number;
            fFloatingActions->add(action, [window, controlID, number, targetID] {
                LXMenuManager::HandleFloatingMenuChoice(window, controlID, number, targetID);
            });
        }
    }
    fFloatingUI = Gtk::UIManager::create();
    fFloatingUI->insert_action_group(fFloatingActions, 0);
    GError* error = nullptr;
    if (gtk_ui_manager_add_ui_from_string(fFloatingUI->gobj(), ui.c_str(), -1, &error) == 0 && error != nullptr)
    {
        std::printf("floating menu: %s\n", error->message);
        g_error_free(error);
        return;
    }
    // The popup element is named after the control's ID, so control 3 has its menu at "/3". Must
    // be set before GetFloatingMenu looks it up.
    fFloatingPath = "/" + std::to_string(controlID);
    if (Gtk::Menu* menu = GetFloatingMenu())
        menu->popup(0, gtk_get_current_event_time());
}

Gtk::Menu* LXMenuManager::GetFloatingMenu() const
{
    return fFloatingUI ? dynamic_cast<Gtk::Menu*>(fFloatingUI->get_widget(fFloatingPath)) : nullptr;
}

// The leading :: picks the free function of the same name; without it this method would call
// itself.
void LXMenuManager::HandleFloatingMenuChoice(void* window, int controlID, int item, int targetID)
{
    ::HandleFloatingMenuChoice(window, controlID, item, targetID);
}


// Writes the sensor popup's XML and, when items is given, one record per action. An entry equal to
// the separator text becomes a line, the one equal to the choose text becomes a submenu of the
// groups, and the rest become check items.
std::string LXMenuManager::SensorMenuUIString(const std::vector<cppstring>& entries,
                                              const std::vector<std::vector<cppstring>>& groups,
                                              const std::vector<uint32_t>& enabled,
                                              const std::vector<uint32_t>& active, std::vector<SensorMenuItem>* items)
{
    const cppstring separator = GetStringByKey(L"IDSX_MENU_SEPARATOR");
    const cppstring choose = GetStringByKey(L"IDSX_SENSOR_MENU_CHOOSE_SENSOR");
    std::string ui = "<ui>\n <popup name='PopupSensorMenu'>\n";
    // Shared by the submenu, group titles and sensors, so their names are unique within the menu.
    int k = 0;        // "sensor_" names
    // Counts sensors only, across all groups, and is what the choice handler receives. Groups {X}
    // and {T, a, b} give X 0, a 1 and b 2, while title T gets none.
    int sensor = 0;   // sensor items
    auto add = [items](SensorMenuItem item) {
        if (items != nullptr)
            items->push_back(std::move(item));
    };
    auto sensorName = [&k] { return "sensor_" + std::to_string(k++); };
    for (size_t i = 0; i < entries.size(); ++i)
    {
        const cppstring& entry = entries[i];
        if (entry == separator)
        {
            ui += "  <separator/>\n";
            continue;
        }
        if (entry != choose)
        {
            SensorMenuItem item;
            // Name, index and the two flag bits all use the position in entries, with separators
            // counted. In A, separator, B, the entry B is "sensoritem_2" and reads bit 2.
            item.name = "sensoritem_" + std::to_string(i);
            item.label = entry;
            item.kind = SensorMenuItem::kCheck;
            item.index = int(i);
            item.active = GetFlagBit(active, i);
            item.sensitive = GetFlagBit(enabled, i);
            ui += "  <menuitem action='" + item.name + "'/>\n";
            add(item);
            continue;
        }
        SensorMenuItem submenu;
        submenu.name = sensorName();
        submenu.label = entry;
        submenu.kind = SensorMenuItem::kSubmenu;
        submenu.sensitive = true;
        ui += "  <menu action='" + submenu.name + "'>\n";
        add(submenu);
        for (const std::vector<cppstring>& group : groups)
        {
            // Skipped before any name or number is taken, so an empty group does not shift the
            // sensors after it.
            if (group.empty())
                continue;
            auto sensorItem = [&](const cppstring& label, const char* indent) {
                SensorMenuItem item;
                item.name = sensorName();
                item.label = label;
                item.kind = SensorMenuItem::kSensor;
                item.index = sensor++;
                item.sensitive = true;
                ui += std::string(indent) + "<menuitem action='" + item.name + "'/>\n";
                add(item);
            };
            // A group of one is the sensor itself, placed directly in the submenu. In a longer
            // group the first text is only the title and the sensors start at the second.
            if (group.size() == 1)
            {
                sensorItem(group[0], "    ");
                continue;
            }
            SensorMenuItem title;
            title.name = sensorName();
            title.label = group[0];
            title.kind = SensorMenuItem::kSubmenu;
            title.sensitive = true;
            ui += "    <menu action='" + title.name + "'>\n";
            add(title);
            for (size_t j = 1; j < group.size(); ++j)
                sensorItem(group[j], "      ");
            ui += "    </menu>\n";
        }
        ui += "  </menu>\n";
    }
    ui += " </popup>\n</ui>\n";
    return ui;
}

// Shows the sensor popup for a site. Check items report to OnSensorChooser with their entry
// position, sensors to OnSensorNames with their running number.
void LXMenuManager::PopupSensorMenu(LXWidgetSensorSiteButton* site, const std::vector<cppstring>& entries,
                                    const std::vector<std::vector<cppstring>>& groups,
                                    const std::vector<uint32_t>& enabled, const std::vector<uint32_t>& active)
{
    if (site == nullptr)
        return;
    std::vector<SensorMenuItem> items;
    const std::string ui = SensorMenuUIString(entries, groups, enabled, active, &items);
    // The previous menu is closed by now; its widget goes with its manager.
    if (Gtk::Menu* old = GetSensorMenu())
        gtk_widget_destroy(GTK_WIDGET(old->gobj()));
    fSensorUI.reset();
    fSensorActions = Gtk::ActionGroup::create("");
    for (const SensorMenuItem& item : items)
    {
        const std::string label = PlainMenuLabel(item.label);
        switch (item.kind)
        {
        case SensorMenuItem::kCheck:
        {
            Glib::RefPtr<Gtk::ToggleAction> toggle = Gtk::ToggleAction::create(item.name, label, "", false);
            // Set before the handler is attached, so that they trigger nothing.
            toggle->set_active(item.active);
            toggle->set_sensitive(item.sensitive);
            // The site is trackable: its handlers go with it.
            fSensorActions->add(toggle, sigc::bind(sigc::mem_fun(*site, &LXWidgetSensorSiteButton::OnSensorChooser),
                                                   item.index));
            break;
        }
        case SensorMenuItem::kSubmenu:
            // Submenus and group titles need an action for their label but have nothing to run.
            fSensorActions->add(Gtk::Action::create(item.name, label, ""));
            break;
        case SensorMenuItem::kSensor:
            fSensorActions->add(Gtk::Action::create(item.name, label, ""),
                                sigc::bind(sigc::mem_fun(*site, &LXWidgetSensorSiteButton::OnSensorNames), item.index));
            break;
        }
    }
    fSensorUI = Gtk::UIManager::create();
    fSensorUI->insert_action_group(fSensorActions, 0);
    GError* error = nullptr;
    // On a parse failure no menu is shown, and a reported error is released here.
    if (gtk_ui_manager_add_ui_from_string(fSensorUI->gobj(), ui.c_str(), -1, &error) == 0)
    {
        if (error != nullptr)
            g_error_free(error);
        return;
    }
    if (Gtk::Menu* menu = GetSensorMenu())
        menu->popup(0, gtk_get_current_event_time());
}

// Null before the first sensor popup has been built.
Gtk::Menu* LXMenuManager::GetSensorMenu() const
{
    return fSensorUI ? dynamic_cast<Gtk::Menu*>(fSensorUI->get_widget("/PopupSensorMenu")) : nullptr;
}
