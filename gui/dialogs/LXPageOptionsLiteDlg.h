// The view of the "Page Options" dialog.
#pragma once

#include "core/platform/linux/GGLib.h"
#include <gtkmm.h>

#include "core/dialogs/GPageOptionsDlg.h"
#include "gui/dialogs/LXDialog.h"
#include "gui/widgets/LXWidgets.h"
#include "gui/widgets/LXWidgetSymbolButton.h"

struct SPageOptions;

// Keeps the page settings' controls and their logic together; the constructor joins them.
class LXPageOptionsLiteDlg : public LXDialog
{
public:
    // The record must outlive the view.
    explicit LXPageOptionsLiteDlg(SPageOptions* options);
    ~LXPageOptionsLiteDlg() override;

    GPageOptionsDlg& GetLogic() { return fLogic; }
    Gtk::Fixed& GetFixed() { return fFixed; }

private:
    // Comes before the widgets, so that it is destroyed after them and their handlers never refer
    // to a dead object.
    GPageOptionsDlg fLogic;
    Gtk::Fixed fFixed;
    Gtk::Label fPageNumber;
    Gtk::Label fTitleLabel;
    Gtk::Entry fTitle;
    LXWidgetSymbolButton fSymbolButton{L"IDSX_SYMBOL_BUTTON_TITLE_TIP"};
    Gtk::Label fColorLabel;
    // The swatch and the combo are two ways to set the same background color.
    LXWidgetColorButton fColorButton;
    LXWidgetColorCombo fColorCombo;
};
