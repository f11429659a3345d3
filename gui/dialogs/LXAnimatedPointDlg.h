// The view of the "Animate the Point" dialog.
#pragma once

#include "core/platform/linux/GGLib.h"
#include <gtkmm.h>

#include "core/dialogs/GAnimatedPointDlg.h"
#include "gui/dialogs/LXDialog.h"
#include "gui/widgets/LXWidgets.h"

struct SGUIAnimatedMeterDlgOptions;

// Joins the widgets for both axes to one logic object, which works on the caller's record.
class LXAnimatedPointDlg : public LXDialog
{
public:
    // The record must outlive the view.
    explicit LXAnimatedPointDlg(SGUIAnimatedMeterDlgOptions* options);
    ~LXAnimatedPointDlg() override;

    GAnimatedPointDlg& GetLogic() { return fLogic; }
    Gtk::Fixed& GetFixed() { return fFixed; }

private:
    // Comes first among the members, so it outlives the widgets during destruction and must not
    // use them in its destructor.
    GAnimatedPointDlg fLogic;
    Gtk::Fixed fFixed;
    Gtk::Frame fXFrame;
    Gtk::ComboBoxText fXPopup;
    Gtk::Label fXCaption;
    Gtk::Entry fXEntry;
    Gtk::Frame fYFrame;
    Gtk::ComboBoxText fYPopup;
    Gtk::Label fYCaption;
    Gtk::Entry fYEntry;
    LXWidgetTriStateCheck fVideoCheck;
};
