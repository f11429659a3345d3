// The one top-level window of the process.
#pragma once

#include "GGLib.h"
#include <gtkmm.h>

#include "GHooks.h"

class LXMainWindow : public Gtk::Window
{
public:
    LXMainWindow();
    ~LXMainWindow() override;

    // Runs a toolkit dialog modally and returns its response; a dialog-answer
    // hook, when set, answers in place of the person.
    int RunDialog(Gtk::Dialog& dialog, const GShownDialog& shown);

    int GetOpenDialogCount() const { return fOpenDialogCount; }

private:
    Gtk::VBox fBox;
    int fOpenDialogCount = 0;
};

// The main window, or null before it is built.
LXMainWindow* GetMainWindow();
