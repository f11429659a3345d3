// The view of the "Set Delta" dialog.
#pragma once

#include "core/platform/linux/GGLib.h"
#include <gtkmm.h>

#include "core/dialogs/GSetDeltaDlg.h"
#include "gui/dialogs/LXDialog.h"

class LXSetDeltaDlg : public LXDialog
{
public:
    // The record must outlive the view.
    explicit LXSetDeltaDlg(SetDeltaRecord* record);
    ~LXSetDeltaDlg() override;

    GSetDeltaDlg& GetLogic() { return fLogic; }
    Gtk::Fixed& GetFixed() { return fFixed; }

private:
    GSetDeltaDlg fLogic;
    Gtk::Fixed fFixed;
    Gtk::Label fCoefficient;
    Gtk::Entry fDelta;
    Gtk::Label fInstructions;
};
