// The view of the "Retrieve Remote Data" dialog.
#pragma once

#include "core/platform/linux/GGLib.h"
#include <gtkmm.h>

#include "core/dialogs/GRemoteRetrieveDlg.h"
#include "gui/dialogs/LXDialog.h"
#include "gui/widgets/LXWidgets.h"

struct SRemoteRetrieveDlgOptions;

class LXRemoteRetrieveDlg : public LXDialog
{
public:
    // The record must outlive the view.  Needs the main window.
    explicit LXRemoteRetrieveDlg(SRemoteRetrieveDlgOptions* options);
    ~LXRemoteRetrieveDlg() override;

    GRemoteRetrieveDlg& GetLogic() { return fLogic; }
    Gtk::Fixed& GetFixed() { return fFixed; }
    Gtk::RadioButton* GetHiddenRadio() const { return fHiddenRadio; }

private:
    GRemoteRetrieveDlg fLogic;
    Gtk::Fixed fFixed;
    LXWidgetTriStateCheck fMakeAvailable;
    LXWidgetTriStateCheck fDisableSensors;
    Gtk::RadioButton* fHiddenRadio = nullptr;
    Gtk::RadioButton* fCurrentFile = nullptr;
    Gtk::RadioButton* fChosenFile = nullptr;
    Gtk::RadioButton* fOpenFile = nullptr;
};
