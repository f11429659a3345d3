// The view of the calculated-column dialog: a "Column Definition" page and
// an "Options" page in a notebook, every control at a fixed place.
#pragma once

#include "core/platform/linux/GGLib.h"
#include <gtkmm.h>

#include "core/dialogs/GCalcColumnDefPanel.h"
#include "core/dialogs/GCalcColumnOptsDlg.h"
#include "core/dialogs/GColumnOptionsPanel.h"
#include "core/foundation/cppstring.h"
#include "gui/dialogs/LXColumnOptionsPage.h"
#include "gui/dialogs/LXDialog.h"
#include "gui/widgets/LXWidgetSymbolButton.h"
#include "gui/widgets/LXWidgets.h"

struct GCalcColumnOptions;

class LXCalcColumnOptsLiteDlg : public LXTabbedDialog
{
public:
    enum
    {
        kNameSymbolsID = 2082,
        kShortNameSymbolsID = 2086,
        kUnitsSymbolsID = 2087,
        kNameSymbolsBase = 4200,
        kShortNameSymbolsBase = 4299,
        kUnitsSymbolsBase = 4398
    };

    // The record must outlive the view.  Needs the main window.
    LXCalcColumnOptsLiteDlg(const cppstring& title, GCalcColumnOptions* options);
    ~LXCalcColumnOptsLiteDlg() override;

    GCalcColumnOptsDlg& GetShell() { return fShell; }
    GCalcColumnDefPanel& GetDefinitionPanel() { return fDefinition; }
    GColumnOptionsPanel& GetOptionsPanel() { return fOptionsPanel; }
    // A choice of the definition panel's column-name, parameter or function menu.
    void HandleFloatingMenuChoice(int controlID, int item) override;

private:
    void BuildDefinitionPage();

    GCalcColumnOptsDlg fShell;
    GCalcColumnDefPanel fDefinition;
    GColumnOptionsPanel fOptionsPanel;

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
    LXWidgetSymbolButton fUnitsSymbols{L"IDSX_SYMBOL_BUTTON_UNITS_TIP"};
    Gtk::Frame fEquationFrame;
    Gtk::Entry fEquation;

    LXColumnOptionsPage fOptionsPage;
};
