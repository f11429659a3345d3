// The "Sensor Confirmation" window's controls, shared by its two layouts:
// placed and registered as a layout says (the information text only where
// the layout has it), their signals forwarded to the logic.  The view holds
// only a pointer to its logic, which creates, runs and deletes it.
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

class LXSensorConflictView : public LXDialog
{
public:
    ~LXSensorConflictView() override;

    GSensorConflictDialog* GetLogic() const { return fLogic; }
    Gtk::Fixed& GetFixed() { return fFixed; }

protected:
    // Places the layout's controls, empties the action area, then calls
    // the logic's InitControls.
    LXSensorConflictView(GSensorConflictDialog* logic, const SensorConflictLayout& layout, bool withInfo);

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
