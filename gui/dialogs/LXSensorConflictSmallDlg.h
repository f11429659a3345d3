// The "Sensor Confirmation" window for small screens: the normal layout's
// controls, smaller and without the information text.
#pragma once

#include "gui/dialogs/LXDialog.h"
#include "gui/dialogs/LXSensorConflictDlg.h"

class GSensorConflictDialog;

class LXSensorConflictSmallDlg : public LXDialog
{
public:
    static const SensorConflictLayout kLayout;

    explicit LXSensorConflictSmallDlg(GSensorConflictDialog* logic);
    ~LXSensorConflictSmallDlg() override;

    GSensorConflictDialog* GetLogic() const { return fLogic; }
    Gtk::Fixed& GetFixed() { return fFixed; }

private:
    GSensorConflictDialog* fLogic;
    Gtk::Fixed fFixed;
    Gtk::Label fUndetectedLabel;
    Gtk::ListViewText fList;
    Gtk::Frame fConnectFrame;
    Gtk::Label fChannelLabel;
    Gtk::ComboBoxText fChannelMenu;
    Gtk::Label fSensorLabel;
    Gtk::ComboBoxText fSensorMenu;
    Gtk::Button fConnect;
    Gtk::Label fWirelessLabel;
    Gtk::Button fWirelessButton;
    Gtk::Frame fActiveFrame;
    Gtk::Label fActiveLabel;
    Gtk::Button fContinue;
    Gtk::Button fHelp;
};
