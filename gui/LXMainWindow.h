// The one top-level window of the process.
#pragma once

#include "GGLib.h"
#include <gtkmm.h>

#include <cstdint>
#include <vector>

#include "GHooks.h"
#include "GRect.h"

class GUITable;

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

    // Pixels: top = y, left = x, bottom = y + height, right = x + width of the
    // last configure event; zero before the first.
    const GRealRect& GetFrameRect() const { return fFrameRect; }

    // True while a print operation runs.
    bool IsPrinting() const { return fPrinting; }
    void SetPrinting(bool printing) { fPrinting = printing; }
    // The print settings kept from one print run to the next; none at first.
    GtkPrintSettings** GetPrintSettingsHolder() { return &fPrintSettings; }
    // The print entries: each runs the print dialog and job of its kind.
    void PrintDocumentPages();
    void PrintGraphs(const std::vector<uint32_t>& graphIDs);
    void PrintTable(GUITable* table);

protected:
    bool on_window_state_event(GdkEventWindowState* event) override;
    bool on_configure_event(GdkEventConfigure* event) override;

private:
    Gtk::VBox fBox;
    int fOpenDialogCount = 0;
    int fMouseSuppressionCount = 0;
    bool fFullScreen = false;
    bool fMaximized = false;
    bool fIconified = false;
    GRealRect fFrameRect;
    bool fPrinting = false;
    GtkPrintSettings* fPrintSettings = nullptr;
};

// The main window, or null before it is built.
LXMainWindow* GetMainWindow();
