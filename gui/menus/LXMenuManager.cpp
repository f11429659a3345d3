#include "gui/menus/LXMenuManager.h"

#include <cstdio>
#include <cstring>

#include "core/app/GApplicationBrain.h"
#include "core/foundation/GAssert.h"
#include "core/app/GDocument.h"
#include "core/app/GWorkUnderWay.h"
#include "core/menus/GDynamicMenus.h"
#include "core/collection/GMBLBrain.h"
#include "core/menus/GMenuCommandIDs.h"
#include "core/menus/GMenuRefresh.h"
#include "core/objects/GMessages.h"
#include "core/objects/GMessenger.h"
#include "core/resources/GPreferences.h"
#include "core/foundation/GStringTable.h"
#include "core/foundation/GTextUtils.h"
#include "core/foundation/GUtils.h"
#include "core/drawing/GXEdit.h"
#include "gui/shell/LXMainWindow.h"
#include "gui/shell/LXStartup.h"

namespace
{
LXMenuManager* gMenuManager = nullptr;

const char kLXMenuManagerFile[] = "LXMenuManager";

// The action a menu item or tool item stands for, or none.
Glib::RefPtr<Gtk::Action> GetProxiedAction(Gtk::Widget& widget)
{
    GtkWidget* raw = widget.gobj();
    if (!GTK_IS_ACTIVATABLE(raw))
        return Glib::RefPtr<Gtk::Action>();
    GtkAction* action = gtk_activatable_get_related_action(GTK_ACTIVATABLE(raw));
    return Glib::wrap(action, true);
}

// The picture of a PNG file, read without guessing the file's type (that
// loads the type database); null when it cannot be read.
GdkPixbuf* ReadPNGPicture(const std::string& file)
{
    gchar* bytes = nullptr;
    gsize length = 0;
    if (!g_file_get_contents(file.c_str(), &bytes, &length, nullptr))
        return nullptr;
    GdkPixbuf* picture = nullptr;
    if (GdkPixbufLoader* loader = gdk_pixbuf_loader_new_with_type("png", nullptr))
    {
        const bool written = gdk_pixbuf_loader_write(loader, reinterpret_cast<const guchar*>(bytes), length, nullptr);
        if (gdk_pixbuf_loader_close(loader, nullptr) && written)
            picture = gdk_pixbuf_loader_get_pixbuf(loader);
        if (picture != nullptr)
            g_object_ref(picture);
        g_object_unref(loader);
    }
    g_free(bytes);
    return picture;
}

// Registers the picture in the file under the stock name: read now when it
// is shown at once, else by the toolkit when it is first drawn.
void AddIconFromFile(GtkIconFactory* factory, const cppstring& file, const std::string& stockName, bool readNow)
{
    GtkIconSource* source = gtk_icon_source_new();
    const std::string path = ConvertWideToUTF8(file);
    if (GdkPixbuf* picture = readNow ? ReadPNGPicture(path) : nullptr)
    {
        gtk_icon_source_set_pixbuf(source, picture);
        g_object_unref(picture);
    }
    else
        gtk_icon_source_set_filename(source, path.c_str());
    GtkIconSet* set = gtk_icon_set_new();
    gtk_icon_set_add_source(set, source);
    gtk_icon_source_free(source);
    gtk_icon_factory_add(factory, stockName.c_str(), set);
    gtk_icon_set_unref(set);
}

// Moves a widget the box appended to the given position.
void PlaceInBox(Gtk::Widget& widget, int position)
{
    if (auto* box = dynamic_cast<Gtk::Box*>(widget.get_parent()))
        box->reorder_child(widget, position);
}
// Merges the UI definition; a fault in it is printed.
void AddUIFromString(Gtk::UIManager& manager, const std::string& ui)
{
    GError* error = nullptr;
    if (gtk_ui_manager_add_ui_from_string(manager.gobj(), ui.c_str(), -1, &error) == 0 && error != nullptr)
    {
        std::printf("ge domain: 0x%x '%s'  code: %d\n", unsigned(error->domain), g_quark_to_string(error->domain),
                    error->code);
        g_error_free(error);
    }
}
}   // namespace

LXMenuManager* GetMenuManager() { return gMenuManager; }

const std::vector<int>& LXMenuManager::GetTextSizes()
{
    static const std::vector<int> sizes = {8, 9, 10, 11, 12, 14, 16, 18, 20, 22, 24, 26, 28, 36, 48, 72};
    return sizes;
}

LXMenuManager::LXMenuManager()
{
    Initialize();
    gMenuManager = this;
}

LXMenuManager::~LXMenuManager()
{
    if (fAcceleratorHook != 0)
        g_signal_remove_emission_hook(fAcceleratorSignal, fAcceleratorHook);
    fDeleteConnection.disconnect();
    if (Gtk::Menu* axisMenu = GetAxisMenu())
        gtk_widget_destroy(GTK_WIDGET(axisMenu->gobj()));
    if (gMenuManager == this)
        gMenuManager = nullptr;
    if (fPagesButton && fPagesButton->get_parent() != nullptr)
        fPagesButton->get_parent()->remove(*fPagesButton);
    fPagesButton.reset();
    if (LXMainWindow* window = GetMainWindow())
    {
        if (fToolBarWidget != nullptr && fToolBarWidget->get_parent() != nullptr)
            window->RemoveFromVBox(*fToolBarWidget);
        if (fMenuBarWidget != nullptr && fMenuBarWidget->get_parent() != nullptr)
            window->RemoveFromVBox(*fMenuBarWidget);
        if (fUIManager)
            window->remove_accel_group(fUIManager->get_accel_group());
    }
    if (fIconFactory != nullptr)
    {
        gtk_icon_factory_remove_default(fIconFactory);
        g_object_unref(fIconFactory);
    }
    fMenus.reset();
    fCustomIconIDs.clear();
    fMenuPaths.clear();
    fPlaceholderPaths.clear();
    fUIManager.reset();
    fActionGroup.reset();
}

void LXMenuManager::Initialize()
{
    fMenus = std::make_unique<GDynamicMenus>();
    fMenus->LoadMenusFile();
    fActionGroup = Gtk::ActionGroup::create("MainActionGroup");
    std::string ui = "<ui>\n";

    const std::vector<ToolbarItemRecord>* items = fMenus->GetKelmoraToolbar();
    OSAssert(items != nullptr && !items->empty(), kLXMenuManagerFile, "Initialize", __LINE__, L"KelmoraToolBar");

    fIconFactory = gtk_icon_factory_new();
    for (const ToolbarItemRecord& item : *items)
    {
        if (item.isSeparator)
            continue;
        const MenuCommandID id = MenuCommandIDFromNumber(item.numericID);
        if (GetStockIDForCommand(id).empty() && !item.iconFile.empty())
        {
            AddIconFromFile(fIconFactory, GetToolbarIconPath(item.iconFile), ConvertWideToUTF8(id), true);
            fCustomIconIDs.push_back(id);
        }
    }
    AddIconFromFile(fIconFactory, GetToolbarIconPath(L"toolbar_stopcollect"), "C2ll", false);
    gtk_icon_factory_add_default(fIconFactory);

    // The menu bar's menus now; their items (and their widgets) in a second
    // merge, put off while start-up work is.
    ui += "<menubar name='MenuBar'>\n";
    std::string menuItems = "<ui>\n<menubar name='MenuBar'>\n";
    const std::vector<MenuItemRecord>& menuBar = fMenus->GetMenuBar();
    OSAssert(!menuBar.empty(), kLXMenuManagerFile, "Initialize", __LINE__, L"MenuBar");
    for (const MenuItemRecord& record : menuBar)
    {
        const std::string name = ConvertWideToUTF8(record.commandID);
        Glib::RefPtr<Gtk::Action> menu = Gtk::Action::create(name, ConvertWideToUTF8(record.text), "");
        // Shown while its items wait.
        menu->property_hide_if_empty() = false;
        fActionGroup->add(menu, sigc::bind(sigc::mem_fun(*this, &LXMenuManager::OnMenuActivate), name));
        fMenuPaths[name] = "/MenuBar/" + name;
        ui += "<menu action='" + name + "'/>\n";
        menuItems += "<menu action='" + name + "'>\n";
        MenuTreeToUIString(record, *this, menuItems, "/MenuBar", &fMenuPaths, &fPlaceholderPaths);
        menuItems += "</menu>\n";
    }
    ui += "</menubar>\n";
    menuItems += "</menubar>\n</ui>\n";

    ui += "<toolbar name='ToolBar'>\n";
    for (const ToolbarItemRecord& item : *items)
    {
        if (item.isSeparator)
        {
            ui += "<separator/>\n";
            continue;
        }
        const MenuCommandID id = MenuCommandIDFromNumber(item.numericID);
        const std::string name = ConvertWideToUTF8(id);
        const std::string tip = ConvertWideToUTF8(item.toolTip);
        if (Glib::RefPtr<Gtk::Action> existing = fActionGroup->get_action(name))
            existing->set_tooltip(tip);
        else
        {
            Glib::RefPtr<Gtk::Action> action;
            const std::string stock = GetStockIDForCommand(id);
            if (!stock.empty())
                action = Gtk::Action::create(name, Gtk::StockID(stock), "", "");
            else if (HasCustomIcon(id))
                action = Gtk::Action::create(name, Gtk::StockID(name), ConvertWideToUTF8(item.label), "");
            else
                action = Gtk::Action::create(name, ConvertWideToUTF8(item.label), tip);
            action->set_tooltip(tip);
            fActionGroup->add(action, sigc::bind(sigc::mem_fun(*this, &LXMenuManager::ActivateHandler), name));
        }
        if (id != L"PrPg" && id != L"PagL")
            ui += "<toolitem action='" + name + "'/>\n";
    }
    ui += "</toolbar>\n";
    ui += "<popup name='PagesPopup'>\n<placeholder name='PagesPopup_place'/>\n</popup>\n</ui>\n";

    fUIManager = Gtk::UIManager::create();
    fUIManager->insert_action_group(fActionGroup, 0);
    AddUIFromString(*fUIManager.get(), ui);

    fAcceleratorSignal = g_signal_lookup("accel-activate", GTK_TYPE_ACCEL_GROUP);
    fAcceleratorHook = g_signal_add_emission_hook(fAcceleratorSignal, 0, &LXMenuManager::OnAcceleratorHook, this, nullptr);

    PutIntoMainWindow();
    AddPagesButton();

    fMenuItemsUI = menuItems;
    for (const MenuItemRecord& record : menuBar)
        ConnectMenuAccelerators(record);
    RunAfterFirstPageDrawn([this, alive = std::weak_ptr<bool>(fAlive)] {
        if (!alive.expired())
            BuildMenuItems();
    });
}

void LXMenuManager::ConnectMenuAccelerators(const MenuItemRecord& record)
{
    GtkAccelGroup* group = fUIManager->get_accel_group()->gobj();
    for (const MenuItemRecord& child : record.children)
    {
        if (child.isSeparator)
            continue;
        if (child.isPopup)
        {
            ConnectMenuAccelerators(child);
            continue;
        }
        Glib::RefPtr<Gtk::Action> action = GetAction(ConvertWideToUTF8(child.commandID));
        if (!action || gtk_action_get_accel_path(action->gobj()) == nullptr)
            continue;
        // As the item's widget does when it is made (the count is shared).
        gtk_action_set_accel_group(action->gobj(), group);
        gtk_action_connect_accelerator(action->gobj());
    }
}

void LXMenuManager::BuildMenuItems()
{
    if (HaveMenuItems() || !fUIManager)
        return;
    std::string items;
    items.swap(fMenuItemsUI);
    AddUIFromString(*fUIManager.get(), items);
    AddTextSizeItems();
    AddInsertSymbolItems();
    fUIManager->ensure_update();
    BuildPagesMenu();
}

void LXMenuManager::PutIntoMainWindow()
{
    LXMainWindow* window = GetMainWindow();
    if (window == nullptr)
        return;
    window->add_accel_group(fUIManager->get_accel_group());
    if (Gtk::Widget* menuBar = fUIManager->get_widget("/MenuBar"))
    {
        window->AddToVBox(*menuBar, Gtk::PACK_SHRINK);
        PlaceInBox(*menuBar, 0);
        menuBar->show_all();
        fMenuBarWidget = menuBar;
    }
    if (auto* toolBar = dynamic_cast<Gtk::Toolbar*>(fUIManager->get_widget("/ToolBar")))
    {
        toolBar->set_toolbar_style(Gtk::TOOLBAR_ICONS);
        window->AddToVBox(*toolBar, Gtk::PACK_SHRINK);
        PlaceInBox(*toolBar, fMenuBarWidget != nullptr ? 1 : 0);
        toolBar->show_all();
        fToolBarWidget = toolBar;
    }
    fDeleteConnection =
        window->signal_delete_event().connect(sigc::mem_fun(*this, &LXMenuManager::OnWindowDelete), false);
}

void LXMenuManager::AddPagesButton()
{
    fPagesButton = std::make_unique<Gtk::MenuToolButton>();
    if (auto* menu = dynamic_cast<Gtk::Menu*>(fUIManager->get_widget("/PagesPopup")))
        fPagesButton->set_menu(*menu);
    fPagesButton->set_arrow_tooltip_text(ConvertWideToUTF8(GetStringByKey(L"IDSX_GO_TO_PAGE_TOOLTIP")));
    Glib::RefPtr<Gtk::Action> pageList = GetAction("PagL");
    auto* toolBar = dynamic_cast<Gtk::Toolbar*>(fUIManager->get_widget("/ToolBar"));
    if (pageList && toolBar != nullptr)
    {
        pageList->connect_proxy(*fPagesButton);
        toolBar->insert(*fPagesButton, 6);
        fPagesButton->show();
    }
}

void LXMenuManager::AddTextSizeItems()
{
    const std::string path = GetMenuPath("TxSz");
    if (path.empty())
        return;
    const guint merge = fUIManager->new_merge_id();
    for (int size : GetTextSizes())
    {
        const std::string name = MakeDynamicMenuItemNameUTF8(L"Tsz", size);
        fActionGroup->add(Gtk::ToggleAction::create(name, std::to_string(size), "", false),
                          sigc::bind(sigc::mem_fun(*this, &LXMenuManager::OnTextSizeChoice), size));
        fUIManager->add_ui(merge, path, name, name, Gtk::UI_MANAGER_MENUITEM, false);
    }
}

void LXMenuManager::AddInsertSymbolItems()
{
    const std::string path = GetMenuPath("TxIn");
    const int32_t first = GetStringIndexByKey(L"IDSX_INSERT_SYMBOL_DISPLAY01");
    const int32_t last = GetStringIndexByKey(L"IDSX_INSERT_SYMBOL_DISPLAY_LAST");
    const int32_t symbols = GetStringIndexByKey(L"IDSX_INSERT_SYMBOL01");
    if (path.empty() || first < 0 || last < first || symbols < 0)
        return;
    const cppstring marker = GetStringByKey(L"IDSX_FLOATING_MENU_SPECIAL_CHAR");
    const guint merge = fUIManager->new_merge_id();
    int symbolCount = 0;
    int submenuCount = 0;
    auto addItem = [&](const cppstring& text, const std::string& at) {
        const cppstring symbolText = GetStringByIndex(uint32_t(symbols + symbolCount));
        const wchar_t symbol = symbolText.empty() ? L'\0' : symbolText[0];
        ++symbolCount;
        const std::string name = MakeDynamicMenuItemNameUTF8(L"IC", symbolCount, 2);
        fActionGroup->add(Gtk::Action::create(name, ConvertWideToUTF8(text), ""),
                          sigc::bind(sigc::mem_fun(*this, &LXMenuManager::OnInsertSymbol), symbol));
        fUIManager->add_ui(merge, at, name, name, Gtk::UI_MANAGER_MENUITEM, false);
    };
    for (int32_t index = first; index < last; ++index)
    {
        const cppstring text = GetStringByIndex(uint32_t(index));
        if (marker.empty() || text.find(marker[0]) == cppstring::npos)
        {
            addItem(text, path);
            continue;
        }
        int32_t count = 0;
        cppstring label;
        OSAssert(ParseMenuHeader(text, marker, &count, &label), kLXMenuManagerFile, "AddInsertSymbolItems", __LINE__, text);
        const std::string name = MakeDynamicMenuItemNameUTF8(L"ICsub", submenuCount, 2);
        ++submenuCount;
        fActionGroup->add(Gtk::Action::create(name, ConvertWideToUTF8(label), ""));
        fUIManager->add_ui(merge, path, name, name, Gtk::UI_MANAGER_MENU, false);
        // A count beyond the last display text stops there.
        for (int32_t k = 0; k < count && index + 1 < last; ++k)
            addItem(GetStringByIndex(uint32_t(++index)), path + "/" + name);
    }
}

bool LXMenuManager::HasAction(const std::string& name) const { return bool(GetAction(name)); }

bool LXMenuManager::HasCustomIcon(const MenuCommandID& id) const
{
    for (const cppstring& custom : fCustomIconIDs)
        if (custom == id)
            return true;
    return false;
}

void LXMenuManager::AddAction(const MenuActionRequest& request)
{
    Glib::RefPtr<Gtk::Action> action;
    if (request.isToggle)
    {
        if (request.stockID.empty())
            action = Gtk::ToggleAction::create(request.name, request.label, "", false);
        else
            action = Gtk::ToggleAction::create(request.name, Gtk::StockID(request.stockID), request.label, "", false);
    }
    else if (request.stockID.empty())
        action = Gtk::Action::create(request.name, request.label, "");
    else
        action = Gtk::Action::create(request.name, Gtk::StockID(request.stockID), request.label, "");
    if (request.isPopup)
        action->property_hide_if_empty() = false;
    if (request.connectHandler)
    {
        const sigc::slot<void> slot = sigc::bind(sigc::mem_fun(*this, &LXMenuManager::ActivateHandler), request.name);
        if (request.accelerator.empty())
            fActionGroup->add(action, slot);
        else
            fActionGroup->add(action, Gtk::AccelKey(request.accelerator), slot);
    }
    else if (request.accelerator.empty())
        fActionGroup->add(action);
    else
        fActionGroup->add(action, Gtk::AccelKey(request.accelerator));
}

std::string LXMenuManager::GetMenuPath(const std::string& commandID) const
{
    auto found = fMenuPaths.find(commandID);
    return found != fMenuPaths.end() ? found->second : std::string();
}

std::string LXMenuManager::GetPlaceholderPath(const std::string& commandID) const
{
    auto found = fPlaceholderPaths.find(commandID);
    return found != fPlaceholderPaths.end() ? found->second : std::string();
}

cppstring LXMenuManager::GetToolbarIconPath(const cppstring& name) { return OSGetIconsFolder() + name + L".png"; }

bool LXMenuManager::OnWindowDelete(GdkEventAny*)
{
    // True keeps the window: the main loop ends by OnQuit, not by the close.
    if (IsMenuItemEnabled(L"Quit"))
        OnQuit();
    return true;
}

bool LXMenuManager::OnQuit()
{
    // Quit or a close in the middle of a save is ignored, without a question.
    if (IsWorkUnderWay())
        return false;
    DeliverAllPendingMessages();
    GApplicationBrain* brain = GetAppBrain();
    if (brain != nullptr)
        MessageToAppBrain(kMsgLocalEditDone, nullptr);
    GDocument* document = brain != nullptr ? brain->GetDocument() : nullptr;
    if (document == nullptr)
    {
        if (gtk_main_level() > 0)
            gtk_main_quit();
        return true;
    }
    if (!document->CanCloseDocument())
        return false;
    if (GPreferences* prefs = GetAppPrefs())
    {
        prefs->LargeToolbars = true;
        auto* toolBar = fUIManager ? dynamic_cast<Gtk::Toolbar*>(fUIManager->get_widget("/ToolBar")) : nullptr;
        prefs->ToolbarLabels = toolBar != nullptr && toolBar->get_toolbar_style() != Gtk::TOOLBAR_ICONS;
    }
    brain->DoQuit();
    return true;
}

Glib::RefPtr<Gtk::Action> LXMenuManager::GetAction(const std::string& name) const
{
    if (!fActionGroup)
        return Glib::RefPtr<Gtk::Action>();
    return fActionGroup->get_action(name);
}

void LXMenuManager::AddAccelGroupToWindow(Gtk::Window& window)
{
    if (fUIManager)
        window.add_accel_group(fUIManager->get_accel_group());
}

void LXMenuManager::RemoveAccelGroupFromWindow(Gtk::Window& window)
{
    if (fUIManager)
        window.remove_accel_group(fUIManager->get_accel_group());
}

void LXMenuManager::SetActionSensitive(const std::string& name, bool sensitive)
{
    if (Glib::RefPtr<Gtk::Action> action = GetAction(name))
        action->set_sensitive(sensitive);
}

void LXMenuManager::SetCommandSensitive(const cppstring& commandID, bool sensitive)
{
    SetActionSensitive(ConvertWideToUTF8(commandID), sensitive);
}

void LXMenuManager::DisableCollectCommand() { SetCommandSensitive(L"Coll", false); }

void LXMenuManager::EnableCollectCommand() { SetCommandSensitive(L"Coll", true); }

bool LXMenuManager::IsCommandSensitive(const cppstring& commandID) const
{
    return IsPageNavigationCommand(commandID) ? IsPageNavigationEnabled() : IsMenuItemEnabled(commandID);
}

gboolean LXMenuManager::OnAcceleratorHook(GSignalInvocationHint*, guint count, const GValue* values, gpointer manager)
{
    // The signal's values: the group, the window, the key and its modifiers.
    auto* self = static_cast<LXMenuManager*>(manager);
    if (count >= 4 && self->fUIManager &&
        g_value_get_object(&values[0]) == G_OBJECT(self->fUIManager->get_accel_group()->gobj()))
        self->RefreshShortcutCommands(G_OBJECT(g_value_get_object(&values[1])), g_value_get_uint(&values[2]),
                                      GdkModifierType(g_value_get_flags(&values[3])));
    return TRUE;   // the hook stays
}

void LXMenuManager::RefreshShortcutCommands(GObject* window, guint key, GdkModifierType modifiers)
{
    LXMainWindow* main = GetMainWindow();
    if (main != nullptr && window == G_OBJECT(main->gobj()))
        main->DeliverPendingClick();
    const std::string prefix = "<Actions>/" + fActionGroup->get_name() + "/";
    guint count = 0;
    GtkAccelGroupEntry* entries = gtk_accel_group_query(fUIManager->get_accel_group()->gobj(), key, modifiers, &count);
    for (guint i = 0; entries != nullptr && i < count; ++i)
    {
        const char* path = g_quark_to_string(entries[i].accel_path_quark);
        if (path == nullptr || std::strncmp(path, prefix.c_str(), prefix.size()) != 0)
            continue;
        Glib::RefPtr<Gtk::Action> action = GetAction(path + prefix.size());
        const cppstring id = ConvertUTF8ToWide(path + prefix.size());
        // Commands without an enabling rule keep the state they were given.
        if (!action || (!IsPageNavigationCommand(id) && !HasEnablingRule(id)))
            continue;
        bool sensitive = IsCommandSensitive(id);
        if (id == L"Coll")
            sensitive = sensitive && !gLocalEditOpen;
        action->set_sensitive(sensitive);
    }
}

void LXMenuManager::UpdateToolBarState()
{
    ++fToolBarUpdates;
    if (!fUIManager)
        return;
    auto* toolBar = dynamic_cast<Gtk::Toolbar*>(fUIManager->get_widget("/ToolBar"));
    if (toolBar == nullptr)
        return;
    for (Gtk::Widget* child : toolBar->get_children())
    {
        Glib::RefPtr<Gtk::Action> action = GetProxiedAction(*child);
        if (!action)
            continue;
        const cppstring id = ConvertUTF8ToWide(action->get_name());
        UpdateConditionalToolItem(id, child);
        const bool sensitive = IsCommandSensitive(id);
        action->set_sensitive(sensitive);
        if (id == L"Coll" && GetMBLBrain(false) != nullptr)
            UpdateCollectButton(action, sensitive);
    }
    BuildPagesMenu();
}

void LXMenuManager::UpdateCollectButton(const Glib::RefPtr<Gtk::Action>& action, bool sensitive)
{
    const bool collecting = GetMBLBrain(false)->GetCollectingFlag();
    const std::string label = ConvertWideToUTF8(GetStringByKey(collecting ? L"IDSX_STOP" : L"IDSX_COLLECT"));
    const std::string tip = ConvertWideToUTF8(
        GetStringByKey(collecting ? L"IDSX_STOP_COLLECT_TOOLTIP" : L"IDSX_START_COLLECT_TOOLTIP"));
    const Gtk::StockID stock(collecting ? "C2ll" : "Coll");
    if (action->property_label().get_value() != label)
        action->property_label() = label;
    if (action->property_tooltip().get_value() != tip)
        action->property_tooltip() = tip;
    if (action->property_stock_id().get_value().get_string() != stock.get_string())
        action->property_stock_id() = stock;
    SetCommandSensitive(L"Coll", sensitive && !gLocalEditOpen);
}

void LXMenuManager::UpdateConditionalToolItem(const cppstring& commandID, Gtk::Widget* item)
{
    if (item == nullptr)
        return;
    const EToolItemVisibility wanted = GetConditionalToolItemVisibility(commandID);
    const bool visible = item->get_visible();
    if (wanted == EToolItemVisibility::Hide && visible)
        item->hide();
    else if (wanted == EToolItemVisibility::Show && !visible)
        item->show();
}

void LXMenuManager::OnMenuActivate(const std::string& commandID)
{
    BuildMenuItems();
    const std::string path = fMenuPaths[commandID];
    auto* item = path.empty() ? nullptr : dynamic_cast<Gtk::MenuItem*>(fUIManager->get_widget(path));
    Gtk::Menu* submenu = item != nullptr ? item->get_submenu() : nullptr;
    if (submenu == nullptr)
        return;
    // The menu shows the state after a click that still waits on the page.
    if (LXMainWindow* window = GetMainWindow())
        window->DeliverPendingClick();
    fRefreshing = true;
    RefreshMenuItems(*submenu);
    if (commandID == "DATA")
        SetupDataMenus();
    else if (commandID == "EXPR")
        SetupExperimentMenus();
    fRefreshing = false;
}

void LXMenuManager::RefreshMenuItems(Gtk::MenuShell& menu)
{
    for (Gtk::Widget* child : menu.get_children())
    {
        auto* item = dynamic_cast<Gtk::MenuItem*>(child);
        Glib::RefPtr<Gtk::Action> action = GetProxiedAction(*child);
        if (item == nullptr || !action)
            continue;
        const cppstring id = ConvertUTF8ToWide(action->get_name());
        bool sensitive = true;
        if (Gtk::Menu* submenu = item->get_submenu())
        {
            if (id == L"TxSz" || id == L"TxIn" || id == L"TxSt")
                sensitive = IsMenuItemEnabled(L"TxCo");
            else
                RefreshMenuItems(*submenu);
        }
        else
            sensitive = IsCommandSensitive(id);
        action->set_sensitive(sensitive);

        if (id == L"Goto")
            BuildPagesMenu();
        else if (id == L"Rcnt")
            BuildRecentFilesMenu();
        else if (id == L"TxSz")
            RefreshTextStyleToggles();
        else if (id == L"fset")
        {
            GApplicationBrain* brain = GetAppBrain();
            if (GDocument* document = brain != nullptr ? brain->GetDocument() : nullptr)
                action->property_label() = PlainMenuLabel(
                    GetStringByKey(L"IDSX_FILE_SETTINGS_MENU_TEXT") +
                    GetFileNameWithoutExtension(document->GetFileNameForDisplay()) + GetStringByKey(L"IDSX_ELLIPSIS"));
        }
        else if (id == L"Undo" || id == L"Redo" || id == L"EClr" || id == L"Dele" || id == L"ESwi")
            action->property_label() = ConvertWideToUTF8(fMenus->GetTextForMenuItem(id));
    }
}

void LXMenuManager::RefreshPopupItems(Gtk::MenuShell& menu)
{
    for (Gtk::Widget* child : menu.get_children())
    {
        auto* item = dynamic_cast<Gtk::MenuItem*>(child);
        Glib::RefPtr<Gtk::Action> action = GetProxiedAction(*child);
        if (item == nullptr || !action)
            continue;
        if (Gtk::Menu* submenu = item->get_submenu())
        {
            RefreshPopupItems(*submenu);
            continue;
        }
        const cppstring id = ConvertUTF8ToWide(action->get_name());
        if (!IsPageNavigationCommand(id) && !HasEnablingRule(id))
            continue;
        action->set_sensitive(IsCommandSensitive(id));
        if (id == L"Undo" || id == L"Redo" || id == L"EClr" || id == L"Dele" || id == L"ESwi")
            action->property_label() = ConvertWideToUTF8(fMenus->GetTextForMenuItem(id));
    }
}

void LXMenuManager::OnTextSizeChoice(int size)
{
    if (fRefreshing)
        return;
    MessageToAppBrain(kMsgTextSize, reinterpret_cast<void*>(static_cast<intptr_t>(size)));
}

void LXMenuManager::OnInsertSymbol(wchar_t character)
{
    cppstring text(1, character);
    MessageToAppBrain(kMsgInsertSymbol, &text);
}
