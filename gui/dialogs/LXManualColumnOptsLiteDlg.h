// The view of the manual column dialog: "Column Definition", "Options" and,
// for a new column, "Data Sets" pages in a notebook, every control at a
// fixed place.
#pragma once

#include "core/platform/linux/GGLib.h"
#include <gtkmm.h>

#include "core/dialogs/GColumnOptionsPanel.h"
#include "core/dialogs/GDataSetsPanel.h"
#include "core/dialogs/GManualColumnDefPanel.h"
#include "core/dialogs/GManualColumnOptsDlg.h"
#include "core/foundation/cppstring.h"
#include "gui/dialogs/LXColumnOptionsPage.h"
#include "gui/dialogs/LXDialog.h"
#include "gui/widgets/LXWidgetTree.h"
#include "gui/widgets/LXWidgetSymbolButton.h"
#include "gui/widgets/LXWidgets.h"

struct GColumnOptions;

// Holds the widgets of all pages together with the logic objects that drive them. The constructor
// does the whole setup, so the accessors give objects that are already connected to the controls.
class LXManualColumnOptsLiteDlg : public LXTabbedDialog
{
public:
    // Menu bases of the three symbol buttons, 99 apart: numbers counted up from 4200 stay clear of
    // the next base up to 4298.
    enum
    {
        kNameSymbolsBase = 4200,
        kShortNameSymbolsBase = 4299,
        kUnitsSymbolsBase = 4398
    };

    // The record must outlive the view.  Needs the main window.
    LXManualColumnOptsLiteDlg(const cppstring& title, GColumnOptions* options);
    ~LXManualColumnOptsLiteDlg() override;

    GManualColumnOptsDlg& GetShell() { return fShell; }
    GManualColumnDefPanel& GetDefinitionPanel() { return fDefinition; }
    GColumnOptionsPanel& GetOptionsPanel() { return fOptionsPanel; }
    // In an edit the constructor does not initialize this panel.
    GDataSetsPanel& GetDataSetsPanel() { return fDataSetsPanel; }

private:
    void BuildDefinitionPage();
    void BuildDataSetsPage();

    // The logic objects are declared before the widgets and so destroyed after them: a signal sent
    // while a widget goes down still finds its receiver alive.
    GManualColumnOptsDlg fShell;
    GManualColumnDefPanel fDefinition;
    GColumnOptionsPanel fOptionsPanel;
    GDataSetsPanel fDataSetsPanel;
    // Set in the constructor's initializer list, because BuildDataSetsPage and the filling of the
    // panels both read it.
    bool fEditing = false;

    Gtk::Fixed fPage1;
    Glib::ustring fPage1Tab;
    Gtk::Frame fLabelsFrame;
    Gtk::Label fNameLabel;
    Gtk::Entry fName;
    LXWidgetSymbolButton fNameSymbols{L"IDSX_SYMBOL_BUTTON_NAME_TIP"};
    Gtk::Label fShortNameLabel;
    Gtk::Entry fShortName;
    LXWidgetSymbolButton fShortNameSymbols{L"IDSX_SYMBOL_BUTTON_SHORT_NAME_TIP"};
    Gtk::Label fUnitsLabel;
    Gtk::Entry fUnits;
    // Shares its place on the page with fUnits.
    Gtk::ComboBoxText fUnitChoice;
    LXWidgetSymbolButton fUnitsSymbols{L"IDSX_SYMBOL_BUTTON_UNITS_TIP"};
    Gtk::Label fDataTypeLabel;
    Gtk::ComboBoxText fDataType;
    Gtk::Label fFormatLabel;
    Gtk::ComboBoxText fFormat;
    Gtk::Button fIdentify;
    Gtk::Label fSensorText;

    LXColumnOptionsPage fOptionsPage;

    // Built for an edit too, but added to the notebook only for a new column.
    Gtk::Fixed fPage3;
    Glib::ustring fPage3Tab;
    Gtk::Label fExistingLabel;
    LXWidgetTree fTree;
    Gtk::Label fInstructions;
    Gtk::Frame fNewFrame;
    LXWidgetTriStateCheck fAddToNew;
    Gtk::Label fNewNameLabel;
    Gtk::Entry fNewName;
};
