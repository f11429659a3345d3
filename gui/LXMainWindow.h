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

    // While non-zero the page canvas ignores the mouse.
    int GetMouseSuppressionCount() const { return fMouseSuppressionCount; }
    void SetMouseSuppressionCount(int count) { fMouseSuppressionCount = count; }

    // Page canvases live in the window's vertical box.
    void AddToVBox(Gtk::Widget& widget);
    void RemoveFromVBox(Gtk::Widget& widget);

    // From the window-state events.
    bool IsFullScreen() const { return fFullScreen; }
    bool IsMaximized() const { return fMaximized; }
    bool IsIconified() const { return fIconified; }

protected:
    bool on_window_state_event(GdkEventWindowState* event) override;

private:
    Gtk::VBox fBox;
    int fOpenDialogCount = 0;
    int fMouseSuppressionCount = 0;
    bool fFullScreen = false;
    bool fMaximized = false;
    bool fIconified = false;
};

// The main window, or null before it is built.
LXMainWindow* GetMainWindow();
