// The view of the "Interpolation Calculator Options" dialog.
#pragma once

#include "core/platform/linux/GGLib.h"
#include <gtkmm.h>

#include "core/dialogs/GHelperInterpCalcOptionsDlg.h"
#include "gui/dialogs/LXDialog.h"

struct SGUIHelperDataInterpCalcDlgOptions;

class LXHelperInterpCalcOptionsDlg : public LXDialog
{
public:
    // The record and its graph must outlive the view.
    explicit LXHelperInterpCalcOptionsDlg(SGUIHelperDataInterpCalcDlgOptions* options);
    ~LXHelperInterpCalcOptionsDlg() override;
    GHelperInterpCalcOptionsDlg& GetLogic() { return fLogic; }
    Gtk::Fixed& GetFixed() { return fFixed; }

private:
    GHelperInterpCalcOptionsDlg fLogic;
    Gtk::Fixed fFixed;
    Gtk::Label fFitLabel;
    Gtk::ComboBoxText fFits;
    Gtk::Label fTraceName, fTraceUnits, fBaseName, fResult, fBaseUnits;
    Gtk::Entry fValue;
    Gtk::Button fAppearance;
};
