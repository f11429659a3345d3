// The view of the "Table Options" dialog: the font of the tables.
#pragma once

#include "core/platform/linux/GGLib.h"
#include <gtkmm.h>

#include "core/dialogs/GTableOptionsDlg.h"
#include "gui/dialogs/LXDialog.h"
#include "gui/widgets/LXWidgets.h"

class LXTableOptionsLiteDlg : public LXDialog
{
public:
    // The record must outlive the view.  Needs the main window.
    explicit LXTableOptionsLiteDlg(SGUITableDlgOptions* options);
    ~LXTableOptionsLiteDlg() override;

    GTableOptionsDlg& GetLogic() { return fLogic; }
    Gtk::Fixed& GetFixed() { return fFixed; }

private:
    GTableOptionsDlg fLogic;
    Gtk::Fixed fFixed;
    Gtk::Frame fFontFrame;
    LXWidgetFontButton fFontButton;
};
