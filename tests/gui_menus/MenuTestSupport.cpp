/*
 * Reads menus and the tool bar back from the widgets that the menu manager's GtkUIManager built,
 * so that tests can compare names and labels with the document and the data world. The menu
 * readers look a submenu up by its ID and keep the children whose related action has the wanted
 * name. The fixture's members are made before its constructor body and destroyed after its
 * destructor body, so both bodies handle events while the application object and the menus exist.
 */
#include "tests/gui_menus/MenuTestSupport.h"

#include <filesystem>

#include "core/app/GApplicationBrain.h"
#include "core/data/GDataWorld.h"
#include "core/app/GDocument.h"
#include "core/objects/GMessenger.h"
#include "core/pages/GPage.h"
#include "tests/support/GtkTestSupport.h"
#include "gui/shell/LXMainWindow.h"

namespace
{
// The result is empty for a widget that takes no action and for one that has none. The activatable
// only lends its pointer, so the wrap takes a reference of its own (true).
Glib::RefPtr<Gtk::Action> RelatedAction(Gtk::Widget& widget)
{
    if (!GTK_IS_ACTIVATABLE(widget.gobj()))
        return Glib::RefPtr<Gtk::Action>();
    return Glib::wrap(gtk_activatable_get_related_action(GTK_ACTIVATABLE(widget.gobj())), true);
}

std::vector<Glib::RefPtr<Gtk::Action>> DynamicActions(const LXMenuManager& menus, const std::string& submenuID)
{
    std::vector<Glib::RefPtr<Gtk::Action>> actions;
    menus.GetUIManager()->ensure_update();
    auto* item = dynamic_cast<Gtk::MenuItem*>(menus.GetUIManager()->get_widget(menus.GetMenuPath(submenuID)));
    if (item == nullptr || item->get_submenu() == nullptr)
        return actions;
    for (Gtk::Widget* child : item->get_submenu()->get_children())
        if (Glib::RefPtr<Gtk::Action> action = RelatedAction(*child))
            if (action->get_name().raw().compare(0, 1, "_") == 0)
                actions.push_back(action);
    return actions;
}
}   // namespace

MenuManagerTest::MenuManagerTest() { DrainEvents(); }

MenuManagerTest::~MenuManagerTest()
{
    DeleteAllPendingMessages();
    DrainEvents();
}

std::vector<std::string> MenuManagerTest::PortItemLabels(const std::string& submenuID, bool shownOnly) const
{
    std::vector<std::string> labels;
    fMenus.GetUIManager()->ensure_update();
    auto* menu = dynamic_cast<Gtk::MenuItem*>(fMenus.GetUIManager()->get_widget(fMenus.GetMenuPath(submenuID)));
    if (menu == nullptr || menu->get_submenu() == nullptr)
        return labels;
    for (Gtk::Widget* child : menu->get_submenu()->get_children())
        if (GTK_IS_ACTIVATABLE(child->gobj()) && (!shownOnly || child->get_visible()))
            if (GtkAction* action = gtk_activatable_get_related_action(GTK_ACTIVATABLE(child->gobj())))
            {
                const std::string name = gtk_action_get_name(action);
                // An ID of "Port" takes an action named "Port1" but not one named just "Port".
                if (name.compare(0, submenuID.size(), submenuID) == 0 && name.size() > submenuID.size())
                    labels.push_back(gtk_action_get_label(action));
            }
    return labels;
}

GDocument* MenuManagerTest::Document() const { return fBrain.Get()->GetDocument(); }

GDataWorld* MenuManagerTest::World() const { return fBrain.Get()->GetDataWorld(); }

Gtk::Toolbar* MenuManagerTest::ToolBar() const
{
    return dynamic_cast<Gtk::Toolbar*>(fMenus.GetUIManager()->get_widget("/ToolBar"));
}

void MenuManagerTest::MakePages(uint32_t count)
{
    // Pages are only added: with one page, MakePages(3) appends two, and with four it changes
    // nothing.
    while (Document()->GetPageCount() < count)
        Document()->AppendChild(CreateDocumentPage(Document()));
}

std::vector<std::string> MenuManagerTest::DynamicItemLabels(const std::string& submenuID) const
{
    std::vector<std::string> labels;
    for (const auto& action : DynamicActions(fMenus, submenuID))
        labels.push_back(action->property_label().get_value());
    return labels;
}

std::vector<std::string> MenuManagerTest::DynamicItemNames(const std::string& submenuID) const
{
    std::vector<std::string> names;
    for (const auto& action : DynamicActions(fMenus, submenuID))
        names.push_back(action->get_name());
    return names;
}

Gtk::ToolItem* MenuManagerTest::ToolItemFor(const std::string& commandID) const
{
    Gtk::Toolbar* toolBar = ToolBar();
    if (toolBar == nullptr)
        return nullptr;
    for (Gtk::Widget* child : toolBar->get_children())
        if (Glib::RefPtr<Gtk::Action> action = RelatedAction(*child))
            if (action->get_name() == commandID)
                return dynamic_cast<Gtk::ToolItem*>(child);
    return nullptr;
}

FailingBrowsers::FailingBrowsers(const std::vector<std::pair<std::string, bool>>& entries)
{
    std::string list;
    for (const auto& entry : entries)
    {
        const std::string path = fFolder.Path() + entry.first;
        if (entry.second)
        {
            fFolder.WriteFile(entry.first, "#!/bin/sh\necho \"Couldn't find a suitable web browser!\" >&2\n"
                                           "exit 3\n");
            // Without the execute permission the script could not be started as a program.
            std::filesystem::permissions(path, std::filesystem::perms::owner_all);
        }
        // Both kinds of entry go into the list, joined by semicolons: a true "a" and a false "b"
        // in folder /t/ give "/t/a;/t/b", with a file for the first only.
        list += (list.empty() ? "" : ";") + path;
    }
    // fStrings is declared after fFolder and so is destroyed before the folder its paths point
    // into.
    fStrings.reset(new ScopedStrings("IDSX_LINUX_BROWSERS \"" + list + "\"\n"));
}

void DrainUntilADialog(const ScriptedDialogs& dialogs)
{
    // The outcome is dropped: when the bound passes first, this returns as usual, and the caller
    // has to look at Shown().
    RunToolkitUntil([&dialogs] { return !dialogs.Shown().empty(); }, 20000);
}
