// The view of the interface box's remote setup dialog ("Tessora Remote
// Setup"): the instructions, the collection mode, settings and sensors in a
// group, the battery, current and warm-up lines, and Help, Cancel and OK.
#pragma once

#include "core/platform/linux/GGLib.h"
#include <gtkmm.h>

#include "core/dialogs/GTessoraRemoteSetupDlg.h"
#include "gui/dialogs/LXDialog.h"

class GMBLTessoraSource;

class LXTessoraRemoteSetupDlg : public LXDialog
{
public:
    // Needs the main window; the source must outlive the view.
    explicit LXTessoraRemoteSetupDlg(GMBLTessoraSource* source);
    ~LXTessoraRemoteSetupDlg() override;

    GTessoraRemoteSetupDlg& GetLogic() { return fLogic; }
    Gtk::Fixed& GetFixed() { return fFixed; }
    Gtk::Frame& GetFrame() { return fFrame; }

private:
    void OnOKClicked();
    void OnHelpClicked();

    GTessoraRemoteSetupDlg fLogic;
    Gtk::Fixed fFixed;
    Gtk::Label fInstructions;
    Gtk::Frame fFrame;
    Gtk::Label fModeCaption;
    Gtk::Label fMode;
    Gtk::Label fSettingsCaption;
    Gtk::Label fSettings;
    Gtk::Label fSensorsCaption;
    Gtk::Label fSensors;
    Gtk::Label fBattery;
    Gtk::Label fCurrent;
    Gtk::Label fWarmup;
    Gtk::Button fHelp;
    Gtk::Button fCancel;
    Gtk::Button fOK;
};
