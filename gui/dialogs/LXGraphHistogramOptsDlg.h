// The view of the histogram graph options: a notebook of two pages, "Graph
// Options" and "Bin and Frequency Options", over one record.
#pragma once

#include "core/platform/linux/GGLib.h"
#include <gtkmm.h>

#include <functional>

#include "core/dialogs/GGraphHistogramAxesPanel.h"
#include "core/dialogs/GGraphHistogramOptsDlg.h"
#include "core/dialogs/GGraphHistogramOptsPanel.h"
#include "core/foundation/cppstring.h"
#include "gui/dialogs/LXDialog.h"
#include "gui/widgets/LXWidgetTree.h"
#include "gui/widgets/LXWidgets.h"
#include "gui/widgets/LXWidgetSymbolButton.h"

// Joins one shell and two page panels to the widgets of a tabbed dialog. Each page has its own
// fixed surface, filled by its own build method, and Forward ties a signal to a handler of
// whichever panel owns the page. OnOKClicked brings the two panels and the shell together again
// when OK is pressed.
struct SGUIGraphHistogramOptions;

class LXGraphHistogramOptsDlg : public LXTabbedDialog
{
public:
    // The record must outlive the view.  Needs the main window.  Opens on
    // the tab last left with a successful OK.
    LXGraphHistogramOptsDlg(const cppstring& title, SGUIGraphHistogramOptions* options);
    ~LXGraphHistogramOptsDlg() override;

    // Lets a caller drive the logic directly; the reference is good as long as the view exists.
    GGraphHistogramOptsDlg& GetShell() { return fShell; }
    GGraphHistogramOptsPanel& GetAppearance() { return fAppearance; }
    GGraphHistogramAxesPanel& GetAxes() { return fAxes; }
    // Index 0 gives the first page and any other value the second.
    Gtk::Fixed& GetPage(int index) { return index == 0 ? fPage0 : fPage1; }

private:
    // Calls the page's handler unless the view is suppressed.
    template <class Page> std::function<void()> Forward(Page& page, void (Page::*handler)())
    {
        // Keeps the page by reference and tests suppression at each call, not when the signal is
        // connected, so one connection serves for the whole life of the view. The page must live
        // as long as the connection, which the member panels do.
        return [this, &page, handler] {
            if (!IsSuppressed())
                (page.*handler)();
        };
    }
    bool OnOKClicked();
    void BuildAppearancePage();
    void BuildAxesPage();

    // The logic objects stand before the widgets, so they are constructed first and destroyed last
    // of the members here.
    GGraphHistogramOptsDlg fShell;
    GGraphHistogramOptsPanel fAppearance;
    GGraphHistogramAxesPanel fAxes;
    Gtk::Fixed fPage0;
    Gtk::Fixed fPage1;
    // Tab 0.
    Gtk::Frame fTitleFrame;
    Gtk::Entry fTitle;
    LXWidgetSymbolButton fInsertSymbol{L"IDSX_SYMBOL_BUTTON_TITLE_TIP"};
    LXWidgetColorButton fTitleColorButton;
    LXWidgetColorCombo fTitleColor;
    LXWidgetTriStateCheck fShowLegend;
    LXWidgetTriStateCheck fAddNewData;
    Gtk::Frame fGridFrame;
    Gtk::Label fMajorCaption;
    Gtk::ComboBoxText fMajorStyle;
    LXWidgetColorButton fMajorColorButton;
    LXWidgetColorCombo fMajorColor;
    Gtk::Label fMinorCaption;
    Gtk::ComboBoxText fMinorStyle;
    LXWidgetColorButton fMinorColorButton;
    LXWidgetColorCombo fMinorColor;
    // Tab 1.
    Gtk::Frame fCountsFrame;
    Gtk::Label fCountsLabelCaption;
    Gtk::Entry fCountsLabel;
    LXWidgetTriStateCheck fStackColumns;
    Gtk::Label fColumnsCaption;
    LXWidgetTree fColumns;
    Gtk::Frame fCountsScalingFrame;
    Gtk::ComboBoxText fCountsScaling;
    Gtk::Label fCountsMaxCaption;
    Gtk::Entry fCountsMax;
    Gtk::Label fCountsMinCaption;
    Gtk::Entry fCountsMin;
    Gtk::Frame fBinFrame;
    Gtk::Label fBinLabelCaption;
    Gtk::Entry fBinLabel;
    Gtk::Label fBinSizeCaption;
    Gtk::Entry fBinSize;
    Gtk::Label fBinStartCaption;
    Gtk::Entry fBinStart;
    Gtk::Frame fBinScalingFrame;
    Gtk::ComboBoxText fBinScaling;
    Gtk::Label fBinMinCaption;
    Gtk::Entry fBinMin;
    Gtk::Label fBinMaxCaption;
    Gtk::Entry fBinMax;
};
