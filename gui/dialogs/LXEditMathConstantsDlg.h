// The view of the "User Parameters" dialog: five rows of fixed controls
// over the caller's list, a scroll bar and Add.
#pragma once

#include "core/platform/linux/GGLib.h"
#include <gtkmm.h>

#include <vector>

#include "core/app/GDocument.h"
#include "core/dialogs/GEditMathConstantsDlg.h"
#include "gui/dialogs/LXDialog.h"
#include "gui/widgets/LXWidgetSymbolButton.h"
#include "gui/widgets/LXWidgets.h"

class LXEditMathConstantsDlg : public LXDialog
{
public:
    // The list must outlive the view.
    explicit LXEditMathConstantsDlg(std::vector<GUserParameter>& parameters);
    ~LXEditMathConstantsDlg() override;

    GEditMathConstantsDlg& GetLogic() { return fLogic; }
    Gtk::Fixed& GetFixed() { return fFixed; }

private:
    struct Row
    {
        Gtk::Entry name, value, units;
        LXWidgetSymbolButton symbol{L"IDSX_SYMBOL_BUTTON_UNITS_TIP"};
        Gtk::ComboBoxText places;
        Gtk::Entry increment;
        LXWidgetTriStateCheck editable;
        Gtk::Button remove;
    };

    GEditMathConstantsDlg fLogic;
    Gtk::Fixed fFixed;
    Gtk::Frame fFrame;
    Gtk::Button fAddButton;
    Gtk::Label fHeadings[6];
    Row fRows[GEditMathConstantsDlg::kRowCount];
    Gtk::VScrollbar fScrollBar;
};
