// The view of the "Page Information" dialog: the page's information text.
#pragma once

#include "core/platform/linux/GGLib.h"
#include <gtkmm.h>

#include "core/dialogs/GPageShowInfoDlg.h"
#include "core/foundation/cppstring.h"
#include "gui/dialogs/LXDialog.h"

class LXPageShowInfoDlg : public LXDialog
{
public:
    explicit LXPageShowInfoDlg(const cppstring& text);
    ~LXPageShowInfoDlg() override;

    GPageShowInfoDlg& GetLogic() { return fLogic; }
    Gtk::Fixed& GetFixed() { return fFixed; }

private:
    Gtk::Fixed fFixed;
    Gtk::TextView fText;
    GPageShowInfoDlg fLogic;
};
