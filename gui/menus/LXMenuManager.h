// The menu bar, tool bar and popup menus of the main window: one toolkit
// action per command in the action group "MainActionGroup", and the
// accelerators that go with them.
#pragma once

#include "core/platform/linux/GGLib.h"
#include <gtkmm.h>

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "core/menus/GMenuUIText.h"
#include "core/foundation/cppstring.h"

class GDynamicMenus;
class GMBLSensor;
class GUIGraphCartesian;
class LXWidgetSensorSiteButton;
enum class EDataMenuGroup;

class LXMenuManager : public sigc::trackable, private GMenuActionSink
{
public:
    // Reads the menu definition and puts the menu bar and the toolbar into
    // the main window (when there is one).
    LXMenuManager();
    ~LXMenuManager() override;
    LXMenuManager(const LXMenuManager&) = delete;
    LXMenuManager& operator=(const LXMenuManager&) = delete;

    void Initialize();
    // The main window's close request: true keeps the window open.
    bool OnWindowDelete(GdkEventAny* event);
    // Delivers pending messages, ends in-place editing, asks the document to
    // close (a refusal ends here: false) and ends the main loop.
    bool OnQuit();
    // The action of that name, or none.
    Glib::RefPtr<Gtk::Action> GetAction(const std::string& name) const;
    // Menu shortcuts keep working while the window has the focus.
    void AddAccelGroupToWindow(Gtk::Window& window);
    void RemoveAccelGroupFromWindow(Gtk::Window& window);
    void SetActionSensitive(const std::string& name, bool sensitive);
    void SetCommandSensitive(const cppstring& commandID, bool sensitive);
    // "Coll": typing in an edit field must not start a collection.
    void DisableCollectCommand();
    void EnableCollectCommand();

    // Every command action's activation (dispatch).
    void ActivateHandler(std::string name);
    // Sets the check marks of the text-style and text-size toggles.
    void RefreshTextStyleToggles();
    // True while a menu is refreshed before it opens: toggle handlers ignore
    // the state changes the refresh makes.
    bool IsRefreshing() const { return fRefreshing; }
    // The point sizes of the text-size items, in menu order.
    static const std::vector<int>& GetTextSizes();

    // --- Refresh ------------------------------------------------------------
    // Sensitivity, conditional items and the Collect/Stop look of the
    // toolbar; then the page list.
    void UpdateToolBarState();
    uint32_t GetToolBarUpdateCount() const { return fToolBarUpdates; }
    // Shows or hides a conditional toolbar item.
    void UpdateConditionalToolItem(const cppstring& commandID, Gtk::Widget* item);
    // Handler of every top-level menu: refreshes the menu before it opens.
    void OnMenuActivate(const std::string& commandID);
    static cppstring GetToolbarIconPath(const cppstring& name);
    bool HasCustomIcon(const MenuCommandID& id) const override;

    Glib::RefPtr<Gtk::UIManager> GetUIManager() const { return fUIManager; }
    Glib::RefPtr<Gtk::ActionGroup> GetActionGroup() const { return fActionGroup; }
    const GDynamicMenus* GetMenus() const { return fMenus.get(); }
    Gtk::MenuToolButton* GetPagesButton() const { return fPagesButton.get(); }
    // The UI path of the menu, or of the dynamic submenu's placeholder, with
    // that command ID; empty when none.
    std::string GetMenuPath(const std::string& commandID) const;
    std::string GetPlaceholderPath(const std::string& commandID) const;

    // --- Popup menus --------------------------------------------------------
    // The right-button menu of that name in the menu definition, or null;
    // the caller pops it up.
    GtkMenu* RMBMenuByName(const cppstring& name);
    // The name last asked for (tests).
    const cppstring& GetLastRMBMenuName() const { return fLastRMBMenuName; }
    void BuildPagesMenu();
    void OnPageChoice(int index);
    void BuildRecentFilesMenu();
    void RecentSelectionHandler(int index);
    void OnTextSizeChoice(int size);
    void OnInsertSymbol(wchar_t character);
    // The column menu of a graph's axis (0 X, 1 left Y, 2 right Y), one item
    // per name, popped up at once.
    void PopupAxisMenu(GUIGraphCartesian* graph, int32_t axis, const std::vector<cppstring>& names);
    // A choice from it goes to the graph, when it still exists.
    void OnAxisMenuChoice(uint32_t graphID, int32_t axis, int index);
    // The last column menu (it stays until the next one is made), or null.
    Gtk::Menu* GetAxisMenu() const;
    // The sensor menu of a channel: one item per entry (a separator for the
    // text of IDSX_MENU_SEPARATOR, the choose-sensor submenu with the name
    // groups for the text of IDSX_SENSOR_MENU_CHOOSE_SENSOR, else a check
    // item whose flags are bit i of word i / 32), popped up at once.
    struct SensorMenuItem
    {
        enum Kind
        {
            kCheck,     // "sensoritem_i": the site's OnSensorChooser(i)
            kSubmenu,   // "sensor_k": no choice
            kSensor     // "sensor_k": the site's OnSensorNames(index)
        };
        std::string name;
        cppstring label;
        Kind kind = kCheck;
        int index = -1;
        bool active = false;
        bool sensitive = false;
    };
    static std::string SensorMenuUIString(const std::vector<cppstring>& entries,
                                          const std::vector<std::vector<cppstring>>& groups,
                                          const std::vector<uint32_t>& enabled, const std::vector<uint32_t>& active,
                                          std::vector<SensorMenuItem>* items);
    void PopupSensorMenu(LXWidgetSensorSiteButton* site, const std::vector<cppstring>& entries,
                         const std::vector<std::vector<cppstring>>& groups, const std::vector<uint32_t>& enabled,
                         const std::vector<uint32_t>& active);
    // The last sensor menu (it stays until the next one is made) and its
    // actions, or null.
    Gtk::Menu* GetSensorMenu() const;
    Glib::RefPtr<Gtk::ActionGroup> GetSensorActions() const { return fSensorActions; }
    // Floating menus of texts for dialogs: a text holding the marker of
    // IDSX_FLOATING_MENU_SPECIAL_CHAR ("|count|label") heads a submenu of
    // the next count texts and takes no number; items are numbered from
    // first, or from 0 with a target control.
    struct FloatingMenuItem
    {
        std::string name;    // the action's name
        cppstring label;
        bool header = false;   // a submenu, no choice
        int number = -1;       // handed to the choice handler
    };
    static std::string FloatingMenuUIString(const std::vector<cppstring>& texts, int first, int controlID,
                                            int targetID, std::vector<FloatingMenuItem>* items);
    // Builds the menu and pops it up at the pointer; the choice goes to
    // HandleFloatingMenuChoice.  The menu stays until the next one is built.
    void BuildFloatingMenu(void* window, const std::vector<cppstring>& texts, int first, int controlID,
                           int targetID);
    static void HandleFloatingMenuChoice(void* window, int controlID, int item, int targetID);
    // The last floating menu's actions (tests activate them).
    Glib::RefPtr<Gtk::ActionGroup> GetFloatingActions() const { return fFloatingActions; }
    Gtk::Menu* GetFloatingMenu() const;

    // --- Data menu ----------------------------------------------------------
    void SetupDataMenus();
    void ShowDataSetHandler(int position);
    void HideDataSetHandler(int position);
    void DataSetOptionsHandle(int position);
    void SortDataSetHandler(int position);
    void DeleteDataSetHandler(int position);
    void ColumnOptionsHandler(int position);
    void DeleteColumnHandler(int position);

    // --- Experiment menu ----------------------------------------------------
    // The items for devices not yet connected, connected sources and sensors
    // under the menu's placeholders, each named by its group and position;
    // while a collection or a firmware update runs they are insensitive.
    void SetupExperimentMenus();
    // Each connects the kind's unused port at the position (past them: the
    // logged data of a source).
    void ConnectZuvLinkHandler(int position);
    void ConnectZuvMotionHandler(int position);
    void ConnectZuvTempHandler(int position);
    void ConnectTessoraHandler(int position);
    void ConnectBrevantaHandler(int position);
    // The wireless system: its manual-connect entry scans for units.
    void ConnectQuistrelHandler(int position);
    void ConnectGPSHandler(int position);
    void RemoteTessoraHandler(int position);
    void RemoteBrevantaHandler(int position);
    // Retrieves the stored data of the connected GPS receiver at the position
    // among those that hold some.
    void RemoteGPSHandler(int position);
    // The device source at the position.
    void DisconnectSensorHandler(int position);
    // Shows its interface window, or hides it when it is visible.
    void SetupSensorHandler(int position);
    // The remote set-up of the able source at the position.
    void RemoteSetupHandler(int position);
    void CalibrateSensorHandler(int position);
    // The sensor's unit choice at the position; nothing for a sensor gone.
    void ChangeSensorUnitsHandler(GMBLSensor* sensor, int position);

private:
    // GMenuActionSink
    bool HasAction(const std::string& name) const override;
    void AddAction(const MenuActionRequest& request) override;

    void AddToolbar();
    // The menu bar's items under its menus, the text sizes and the symbols;
    // once, put off at start until the first page is drawn, or made at once
    // when a menu is opened before.
    void BuildMenuItems();
    bool HaveMenuItems() const { return fMenuItemsUI.empty(); }
    // Accelerators of the menu bar's items work before their items exist.
    void ConnectMenuAccelerators(const MenuItemRecord& record);
    void AddPagesButton();
    void AddTextSizeItems();
    void AddInsertSymbolItems();
    void PutIntoMainWindow();
    void RefreshMenuItems(Gtk::MenuShell& menu);
    // A right-button menu about to be shown: the items that central enabling
    // decides take their state now; the others are left as they are.
    void RefreshPopupItems(Gtk::MenuShell& menu);
    bool IsCommandSensitive(const cppstring& commandID) const;
    // Runs before every accelerator of any group: for one of ours, the click
    // still waiting on the page is delivered and the commands of the key take
    // the state their enabling gives now, before the toolkit asks it.
    static gboolean OnAcceleratorHook(GSignalInvocationHint* hint, guint count, const GValue* values,
                                      gpointer manager);
    void RefreshShortcutCommands(GObject* window, guint key, GdkModifierType modifiers);
    void UpdateCollectButton(const Glib::RefPtr<Gtk::Action>& action, bool sensitive);
    // Labels the action of that name, or makes it with the handler.
    void SetOrMakeAction(const std::string& name, const std::string& label, const sigc::slot<void>& handler);
    // The data items under the menu's placeholders, or under a right-button
    // menu's submenus at base (the placeholder paths are then base + "/ID/ID_place").
    void AddDataItems(EDataMenuGroup group, guint mergeID, const std::string& path);
    void DataMenuHandler(EDataMenuGroup group, int position, const char* handlerName);
    // One group of the Experiment menu under the placeholder of that ID.
    void AddExperimentItems(const std::string& placeholderID, const char* format,
                            const std::vector<cppstring>& entries, void (LXMenuManager::*handler)(int),
                            bool sensitive);
    // The submenu's own items ("No Devices Found" and the like) show only
    // while it lists nothing.
    void ShowOwnItemsOnlyWhenEmpty(const std::string& placeholderID, bool empty);
    void ConnectDeviceHandler(int position, int type, const char* handler);

    std::unique_ptr<GDynamicMenus> fMenus;
    // The menu bar's items still to be merged (empty once they are).
    std::string fMenuItemsUI;
    // Alive as long as the manager: the put-off build checks it.
    std::shared_ptr<bool> fAlive = std::make_shared<bool>(true);
    Glib::RefPtr<Gtk::ActionGroup> fActionGroup;
    Glib::RefPtr<Gtk::UIManager> fUIManager;
    std::unique_ptr<Gtk::MenuToolButton> fPagesButton;
    std::vector<cppstring> fCustomIconIDs;
    GMenuPathMap fMenuPaths;
    GMenuPathMap fPlaceholderPaths;
    guint fPagesMergeID = 0;
    guint fRecentFilesMergeID = 0;
    guint fDataMergeID = 0;
    guint fExperimentMergeID = 0;
    guint fRMBMergeID = 0;
    // The last column menu's own actions and manager.
    Glib::RefPtr<Gtk::ActionGroup> fAxisActions;
    Glib::RefPtr<Gtk::UIManager> fAxisUIManager;
    bool fRefreshing = false;
    guint fAcceleratorSignal = 0;
    gulong fAcceleratorHook = 0;

    uint32_t fToolBarUpdates = 0;
    cppstring fLastRMBMenuName;
    sigc::connection fDeleteConnection;
    // What was put into the main window's box, taken out again at the end.
    Gtk::Widget* fMenuBarWidget = nullptr;
    Gtk::Widget* fToolBarWidget = nullptr;
    GtkIconFactory* fIconFactory = nullptr;
    Glib::RefPtr<Gtk::ActionGroup> fSensorActions;
    Glib::RefPtr<Gtk::UIManager> fSensorUI;
    Glib::RefPtr<Gtk::ActionGroup> fFloatingActions;
    Glib::RefPtr<Gtk::UIManager> fFloatingUI;
    std::string fFloatingPath;
};

// A menu label that shows the text as it is: "_" marks no access key.
std::string PlainMenuLabel(const cppstring& text);

// The process's menu manager, once it is built.
LXMenuManager* GetMenuManager();
