// The view of the "Set Motion Detector Offset" dialog.
#pragma once

#include "core/dialogs/GSetOffsetDlg.h"
#include "gui/dialogs/LXDialog.h"

struct GSetOffsetOptions;

class LXSetOffsetDlg : public LXDialog
{
public:
    explicit LXSetOffsetDlg(GSetOffsetOptions* options);
    ~LXSetOffsetDlg() override;

    GSetOffsetDlg& GetLogic() { return fLogic; }

private:
    GSetOffsetDlg fLogic;
    Gtk::Fixed fFixed;
    Gtk::Label fOffsetLabel;
    Gtk::Entry fOffsetEdit;
    Gtk::Label fUnitsLabel;
};
