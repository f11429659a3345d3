// The view of the simple edit dialog: one entry, Cancel and OK.
#pragma once

#include "core/dialogs/GSimpleEditDlg.h"
#include "gui/dialogs/LXDialog.h"

struct GSimpleEditRecord;

class LXSimpleEditDlg : public LXDialog
{
public:
    explicit LXSimpleEditDlg(GSimpleEditRecord& record);
    ~LXSimpleEditDlg() override;

    GSimpleEditDlg& GetLogic() { return fLogic; }

private:
    GSimpleEditDlg fLogic;
    Gtk::Fixed fFixed;
    Gtk::Entry fEntry;
};
