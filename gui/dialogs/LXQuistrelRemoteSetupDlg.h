// The view of the wireless system's remote setup dialog ("Hentax Remote
// Setup"): the instructions, the settings, trigger and sensors beside the
// "Collection Settings:" frame, the stop-button option, the battery, and
// Help, Examine Memory, Cancel and OK.
#pragma once

#include "core/platform/linux/GGLib.h"
#include <gtkmm.h>

#include "core/dialogs/GQuistrelRemoteSetupDlg.h"
#include "gui/dialogs/LXDialog.h"
#include "gui/widgets/LXWidgets.h"

class GMBLQuistrelSource;

class LXQuistrelRemoteSetupDlg : public LXDialog
{
public:
    // Needs the main window; the source must outlive the view.
    explicit LXQuistrelRemoteSetupDlg(GMBLQuistrelSource* source);
    ~LXQuistrelRemoteSetupDlg() override;

    GQuistrelRemoteSetupDlg& GetLogic() { return fLogic; }
    Gtk::Fixed& GetFixed() { return fFixed; }
    Gtk::Frame& GetFrame() { return fFrame; }
    // True once OK has gone through the logic's OnOK.
    bool WasOKHandled() const { return fOKHandled; }

private:
    void OnOKClicked();
    void OnHelpClicked();
    void OnExamineMemoryClicked();

    GQuistrelRemoteSetupDlg fLogic;
    Gtk::Fixed fFixed;
    Gtk::Label fInstructions;
    Gtk::Frame fFrame;
    Gtk::Label fSettingsCaption;
    Gtk::Label fSettings;
    Gtk::Label fTriggerCaption;
    Gtk::Label fTrigger;
    Gtk::Label fSensorsCaption;
    Gtk::Label fSensors;
    LXWidgetTriStateCheck fStopButton;
    Gtk::Label fBattery;
    Gtk::Button fHelp;
    Gtk::Button fExamineMemory;
    Gtk::Button fCancel;
    Gtk::Button fOK;
    bool fOKHandled = false;
};
