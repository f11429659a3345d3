// The "Sensor Confirmation" window in its normal layout.  It holds only a
// pointer to its logic, which creates, runs and deletes it.
#pragma once

#include "gui/dialogs/LXDialog.h"

class GSensorConflictDialog;

// Where one layout puts its controls: x, y, width, height; a width of -1
// leaves the natural size.
struct SensorConflictPlace
{
    int x, y, width, height;
};
struct SensorConflictLayout
{
    int width, height;
    SensorConflictPlace info, undetectedLabel, list, connectFrame, channelLabel, channelMenu, sensorLabel,
        sensorMenu, connect, wirelessLabel, wirelessButton, activeFrame, activeLabel, continueButton, help;
};

class LXSensorConflictDlg : public LXDialog
{
public:
    static const SensorConflictLayout kLayout;

    explicit LXSensorConflictDlg(GSensorConflictDialog* logic);
    ~LXSensorConflictDlg() override;

    GSensorConflictDialog* GetLogic() const { return fLogic; }
    Gtk::Fixed& GetFixed() { return fFixed; }

private:
    GSensorConflictDialog* fLogic;
    Gtk::Fixed fFixed;
    Gtk::Label fInfo;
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

// Both layouts: the controls of the table placed and registered (the info
// label only when given), the signals connected, the action area emptied,
// then the logic's InitControls.
void BuildSensorConflictView(LXDialog& view, GSensorConflictDialog* logic, const SensorConflictLayout& layout,
                             Gtk::Fixed& fixed, Gtk::Label* info, Gtk::Label& undetectedLabel, Gtk::ListViewText& list,
                             Gtk::Frame& connectFrame, Gtk::Label& channelLabel, Gtk::ComboBoxText& channelMenu,
                             Gtk::Label& sensorLabel, Gtk::ComboBoxText& sensorMenu, Gtk::Button& connect,
                             Gtk::Label& wirelessLabel, Gtk::Button& wirelessButton, Gtk::Frame& activeFrame,
                             Gtk::Label& activeLabel, Gtk::Button& continueButton, Gtk::Button& help);
