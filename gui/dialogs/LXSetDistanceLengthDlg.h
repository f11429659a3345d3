// The view of the "Set Distance or Length" dialog.
#pragma once

#include "core/dialogs/GSetDistanceLengthDlg.h"
#include "gui/dialogs/LXDialog.h"
#include "gui/widgets/LXWidgetSymbolButton.h"

struct DistanceLengthRecord;

// The logic is a member declared before the controls, so it is built before them and destroyed
// after them.
class LXSetDistanceLengthDlg : public LXDialog
{
public:
    // The pointer goes straight to the logic's Initialize. OSSetDistanceLengthDialog turns null
    // away before it builds a view; other callers must do the same.
    explicit LXSetDistanceLengthDlg(DistanceLengthRecord* record);
    ~LXSetDistanceLengthDlg() override;

    GSetDistanceLengthDlg& GetLogic() { return fLogic; }
    Gtk::Fixed& GetFixed() { return fFixed; }

private:
    GSetDistanceLengthDlg fLogic;
    Gtk::Fixed fFixed;
    Gtk::Label fCalibrationCaption;
    Gtk::Label fCalibrationName;
    Gtk::ComboBoxText fChoiceList;
    Gtk::Entry fValueEdit;
    Gtk::Label fUnitsCaption;
    Gtk::Entry fUnitsEdit;
    Gtk::ComboBoxText fUnitsList;
    LXWidgetSymbolButton fSymbolButton{L"IDSX_SYMBOL_BUTTON_UNITS_TIP"};
    Gtk::Label fChoiceLabel;
};
