// The view of a Cartesian graph's options: the "Graph Options" and "Axes
// Options" tabs over one record, for one graph or several at once.
#pragma once

#include "core/platform/linux/GGLib.h"
#include <gtkmm.h>

#include "core/dialogs/GGraphCartesianAxesPanel.h"
#include "core/dialogs/GGraphCartesianOptsDlg.h"
#include "core/dialogs/GGraphCartesianOptsPanel.h"
#include "gui/dialogs/LXDialog.h"
#include "gui/widgets/LXWidgetTree.h"
#include "gui/widgets/LXWidgets.h"
#include "gui/widgets/LXWidgetSymbolButton.h"

struct SGUIGraphCartesianMultiDlgOptions;

class LXGraphCartesianOptsLiteDlg : public LXTabbedDialog
{
public:
    // The record must outlive the view.  Needs the main window.  Shows the
    // tab of the last accepted OK.
    explicit LXGraphCartesianOptsLiteDlg(SGUIGraphCartesianMultiDlgOptions* options);
    ~LXGraphCartesianOptsLiteDlg() override;

    GGraphCartesianOptsDlg& GetShell() { return fShell; }
    GGraphCartesianOptsPanel& GetAppearancePage() { return fAppearance; }
    GGraphCartesianAxesPanel& GetAxesPage() { return fAxes; }
    Gtk::Fixed& GetAppearanceFixed() { return fAppearanceFixed; }
    Gtk::Fixed& GetAxesFixed() { return fAxesFixed; }

    // The OK button: both pages read, then the whole record checked.
    bool OnOKClicked();
    void OnHelpClicked();

private:
    void BuildAppearancePage();
    void BuildAxesPage();

    GGraphCartesianOptsDlg fShell;
    GGraphCartesianOptsPanel fAppearance;
    GGraphCartesianAxesPanel fAxes;

    Gtk::Fixed fAppearanceFixed;
    Gtk::Frame fTitleFrame;
    Gtk::Entry fTitle;
    LXWidgetSymbolButton fInsertSymbol{L"IDSX_SYMBOL_BUTTON_TITLE_TIP"};
    LXWidgetColorButton fTitleColorButton;
    LXWidgetColorCombo fTitleColorCombo;
    Gtk::Frame fExamineFrame;
    LXWidgetTriStateCheck fLegend;
    Gtk::Frame fAppearanceFrame;
    LXWidgetTriStateCheck fPointProtectors;
    LXWidgetTriStateCheck fConnectPoints;
    LXWidgetTriStateCheck fBarGraph;
    Gtk::Label fNote;

    Gtk::Fixed fAxesFixed;
    Gtk::Frame fYFrame;
    Gtk::Label fYLabelCaption;
    Gtk::Entry fYLabel;
    Gtk::Label fYColumnsCaption;
    LXWidgetTree fYTree;
    Gtk::Label fYScalingCaption;
    Gtk::ComboBoxText fYScaling;
    Gtk::Label fYTopCaption;
    Gtk::Entry fYTop;
    Gtk::Label fYBottomCaption;
    Gtk::Entry fYBottom;
    Gtk::Frame fXFrame;
    Gtk::Label fXColumnCaption;
    Gtk::ComboBoxText fXColumn;
    Gtk::Label fRotationCaption;
    Gtk::ComboBoxText fRotation;
    Gtk::Label fDegreesCaption;
    LXWidgetTriStateCheck fAllMajorTicks;
    Gtk::Label fXScalingCaption;
    Gtk::ComboBoxText fXScaling;
    Gtk::Label fXLeftCaption;
    Gtk::Label fXRightCaption;
    Gtk::Entry fXLeft;
    Gtk::Entry fXRight;
};
