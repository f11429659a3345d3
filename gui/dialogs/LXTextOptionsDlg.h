// The view of the "Text Options" dialog.
#pragma once

#include "core/platform/linux/GGLib.h"
#include <gtkmm.h>

#include <map>

#include "core/dialogs/GTextOptionsDlg.h"
#include "gui/dialogs/LXDialog.h"
#include "gui/widgets/LXWidgets.h"

class LXTextOptionsDlg : public LXDialog
{
public:
    // The record must outlive the view.  Needs the main window.
    explicit LXTextOptionsDlg(SGUITextDlgOptions* options);
    ~LXTextOptionsDlg() override;

    GTextOptionsDlg& GetLogic() { return fLogic; }
    Gtk::Fixed& GetFixed() { return fFixed; }
    void SetDummyRadioButton(int radioControlID) override;

private:
    GTextOptionsDlg fLogic;
    Gtk::Fixed fFixed;
    Gtk::Label fFontLabel;
    Gtk::Label fBackgroundLabel;
    Gtk::Label fAlignmentLabel;
    Gtk::Label fNoteLabel;
    LXWidgetFontButton fFontButton;
    LXWidgetColorButton fBackgroundColorButton;
    LXWidgetColorCombo fBackgroundColorCombo;
    LXWidgetTriStateCheck fMakeAllTextVisibleCheck;
    Gtk::RadioButton* fHiddenRadio = nullptr;
    std::map<int, Gtk::RadioButton*> fRadioMap;
};
