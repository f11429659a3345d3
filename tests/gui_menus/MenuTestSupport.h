// Fixtures of the menu-manager tests: the main window shown, an application
// object, and a menu manager built from the shipped menu file.
#pragma once

#include "core/platform/linux/GGLib.h"
#include <gtkmm.h>

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "tests/support/KelmoraTestSupport.h"
#include "gui/menus/LXMenuManager.h"

class MenuManagerTest : public ::testing::Test
{
protected:
    MenuManagerTest();
    ~MenuManagerTest() override;

    GApplicationBrain* Brain() const { return fBrain.Get(); }
    GDocument* Document() const;
    GDataWorld* World() const;
    Gtk::Toolbar* ToolBar() const;
    // Appends pages until the document has that many.
    void MakePages(uint32_t count);
    // The action names and labels of the run-time items of a submenu of the
    // menu bar (action names starting with "_").
    std::vector<std::string> DynamicItemLabels(const std::string& submenuID) const;
    std::vector<std::string> DynamicItemNames(const std::string& submenuID) const;
    // The labels of a submenu's items whose action names are its ID and
    // more (a device's ports), in menu order; only the shown ones when asked.
    std::vector<std::string> PortItemLabels(const std::string& submenuID, bool shownOnly) const;
    // The tool item that stands for the command, or null.
    Gtk::ToolItem* ToolItemFor(const std::string& commandID) const;

    ScopedAppBrain fBrain;
    LXMenuManager fMenus;
};

// A browser list whose programs are made in a folder of the test's own,
// for the life of the object.
class FailingBrowsers
{
public:
    // Each entry: a program that fails as a launcher that finds no browser
    // does (true), or just a name that no program has.
    explicit FailingBrowsers(const std::vector<std::pair<std::string, bool>>& entries);

private:
    TempFolder fFolder;
    std::unique_ptr<ScopedStrings> fStrings;
};

// Runs the main loop until a dialog is met, or a bound passes (a browser
// launcher is a real process).
void DrainUntilADialog(const ScriptedDialogs& dialogs);
