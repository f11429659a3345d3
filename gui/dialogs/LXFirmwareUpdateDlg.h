// The view of the firmware-update progress window "Updating Device
// Operating Systems": four row slots (headline, bar, status text) in a
// 610 x 204 area, a scroll bar for more rows, and OK.  It counts as an open
// dialog of the main window while it lives and is shown without a run loop
// of its own.  OK, once enabled, hides it and has the coordinator delete it.
#pragma once

#include "core/dialogs/GFirmwareUpdateDlg.h"
#include "gui/dialogs/LXDialog.h"

class LXFirmwareUpdateDlg : public LXDialog
{
public:
    LXFirmwareUpdateDlg();
    ~LXFirmwareUpdateDlg() override;

    GFirmwareUpdateDlg& GetLogic() { return fLogic; }
    Gtk::Fixed& GetFixed() { return fFixed; }
    Gtk::Button& GetOKButton() { return fOK; }

    static constexpr int kWidth = 610;
    static constexpr int kHeight = 204;

protected:
    // The window manager's close: OK once OK is available, else nothing.
    bool on_delete_event(GdkEventAny* event) override;

private:
    void OnResponse(int response);
    void HandOverToCoordinator();

    GFirmwareUpdateDlg fLogic;
    Gtk::Fixed fFixed;
    Gtk::Label fHeadlines[GFirmwareUpdateDlg::kSlotCount];
    Gtk::ProgressBar fBars[GFirmwareUpdateDlg::kSlotCount];
    Gtk::Label fStatusTexts[GFirmwareUpdateDlg::kSlotCount];
    Gtk::VScrollbar fScrollBar;
    Gtk::Button fOK;
};
