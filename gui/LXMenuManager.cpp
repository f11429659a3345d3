/*
 * Builds the command actions and the UI manager, and turns the main window's close request into an
 * orderly quit. The constructor registers the object for GetMenuManager and hooks the window's
 * delete event, which leads to OnQuit. Changes of sensitivity all pass through GetAction, so a
 * name without an action is ignored.
 */
#include "LXMenuManager.h"

#include "GApplicationBrain.h"
#include "GDocument.h"
#include "GMessages.h"
#include "GMessenger.h"
#include "GTextUtils.h"
#include "GXEdit.h"
#include "LXMainWindow.h"

namespace
{
LXMenuManager* gMenuManager = nullptr;
}

LXMenuManager* GetMenuManager() { return gMenuManager; }

LXMenuManager::LXMenuManager()
{
    Initialize();
    gMenuManager = this;
    // Without a main window at this moment the close request is never connected, so the window has
    // to be built first. The false argument runs the handler before the toolkit's own, whose
    // default would destroy the window.
    if (LXMainWindow* window = GetMainWindow())
        fDeleteConnection =
            window->signal_delete_event().connect(sigc::mem_fun(*this, &LXMenuManager::OnWindowDelete), false);
}

LXMenuManager::~LXMenuManager()
{
    // The slot holds a plain pointer to this object, so it must be cut before the object goes.
    fDeleteConnection.disconnect();
    // Only the registered manager clears the pointer; if a newer one has taken its place, that one
    // stays registered.
    if (gMenuManager == this)
        gMenuManager = nullptr;
    fUIManager.reset();
    fActionGroup.reset();
}

void LXMenuManager::Initialize()
{
    fActionGroup = Gtk::ActionGroup::create("MainActionGroup");
    fActionGroup->add(Gtk::Action::create("Coll", "Collect"));
    fUIManager = Gtk::UIManager::create();
    fUIManager->insert_action_group(fActionGroup);
}

bool LXMenuManager::OnWindowDelete(GdkEventAny*)
{
    // True keeps the window: the main loop ends by OnQuit, not by the close.
    OnQuit();
    return true;
}

bool LXMenuManager::OnQuit()
{
    DeliverAllPendingMessages();
    // Editing ends before CanCloseDocument is asked, so the document is not questioned with a
    // field still open.
    MessageToAppBrain(kMsgLocalEditDone, nullptr);
    GApplicationBrain* brain = GetAppBrain();
    if (brain == nullptr)
    {
        // gtk_main_quit is an error outside a running main loop, hence the level check.
        if (gtk_main_level() > 0)
            gtk_main_quit();
        return true;
    }
    GDocument* document = brain->GetDocument();
    if (document != nullptr && !document->CanCloseDocument())
        return false;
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

void LXMenuManager::UpdateToolBarState()
{
    ++fToolBarUpdates;
    // This only ever disables. Once the field is closed, EnableCollectCommand has to bring the
    // command back.
    if (gLocalEditOpen)
        DisableCollectCommand();
}

GtkMenu* LXMenuManager::RMBMenuByName(const cppstring& name)
{
    // Stored before the checks, so a failed lookup is remembered too.
    fLastRMBMenuName = name;
    if (!fUIManager || name.empty())
        return nullptr;
    // The leading slash makes the name a top-level path in the UI definitions. A missing widget,
    // or one that is not a menu, ends as null through the cast. The menu still belongs to the UI
    // manager, as gobj adds no reference.
    Gtk::Widget* widget = fUIManager->get_widget("/" + ConvertWideToUTF8(name));
    auto* menu = dynamic_cast<Gtk::Menu*>(widget);
    return menu != nullptr ? menu->gobj() : nullptr;
}
