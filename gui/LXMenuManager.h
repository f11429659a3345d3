// The menu bar, tool bar and popup menus of the main window: one toolkit
// action per command in the action group "MainActionGroup", and the
// accelerators that go with them.
#pragma once

#include "GGLib.h"
#include <gtkmm.h>

#include <cstdint>
#include <string>

#include "cppstring.h"

class LXMenuManager
{
public:
    LXMenuManager();
    ~LXMenuManager();
    LXMenuManager(const LXMenuManager&) = delete;
    LXMenuManager& operator=(const LXMenuManager&) = delete;

    void Initialize();
    // The main window's close request: closes only when OnQuit succeeds.
    bool OnWindowDelete(GdkEventAny* event);
    // Delivers pending messages, ends in-place editing, asks the document to
    // close (a refusal ends here: false) and ends the main loop.
    bool OnQuit();
    // The action of that name, or none.
    Glib::RefPtr<Gtk::Action> GetAction(const std::string& name) const;
    // Menu shortcuts keep working while the window has the focus.
    void AddAccelGroupToWindow(Gtk::Window& window);
    void SetActionSensitive(const std::string& name, bool sensitive);
    void SetCommandSensitive(const cppstring& commandID, bool sensitive);
    // "Coll": typing in an edit field must not start a collection.
    void DisableCollectCommand();
    void EnableCollectCommand();
    // Refreshes the toolbar's enabled states; Collect stays insensitive
    // while an in-place edit field is open.
    void UpdateToolBarState();
    uint32_t GetToolBarUpdateCount() const { return fToolBarUpdates; }

    Glib::RefPtr<Gtk::UIManager> GetUIManager() const { return fUIManager; }

    // The right-button menu of that name in the menu definitions, or null.
    GtkMenu* RMBMenuByName(const cppstring& name);
    // The name last asked for (tests).
    const cppstring& GetLastRMBMenuName() const { return fLastRMBMenuName; }

private:
    Glib::RefPtr<Gtk::ActionGroup> fActionGroup;
    Glib::RefPtr<Gtk::UIManager> fUIManager;
    uint32_t fToolBarUpdates = 0;
    cppstring fLastRMBMenuName;
    sigc::connection fDeleteConnection;
};

// The process's menu manager, once it is built.
LXMenuManager* GetMenuManager();
