// The view of the "Text Annotation Options" dialog.
#pragma once

#include "core/platform/linux/GGLib.h"
#include <gtkmm.h>

#include <map>

#include "core/dialogs/GTextAnnotationOptionsDlg.h"
#include "gui/dialogs/LXDialog.h"
#include "gui/widgets/LXWidgets.h"

class LXTextAnnotOptionsLiteDlg : public LXDialog
{
public:
    // The record must outlive the view.  Needs the main window.
    explicit LXTextAnnotOptionsLiteDlg(SGUITextAnnotationDlgOptions* options);
    ~LXTextAnnotOptionsLiteDlg() override;

    GTextAnnotationOptionsDlg& GetLogic() { return fLogic; }
    Gtk::Fixed& GetFixed() { return fFixed; }
    void SetDummyRadioButton(int radioControlID) override;

private:
    GTextAnnotationOptionsDlg fLogic;
    Gtk::Fixed fFixed;
    Gtk::Label fFontLabel;
    Gtk::Label fBackgroundLabel;
    Gtk::Label fAlignmentLabel;
    Gtk::Label fNoteLabel;
    Gtk::Label fEdgeColorLabel;
    Gtk::Label fThicknessLabel;
    LXWidgetFontButton fFontButton;
    LXWidgetColorButton fBackgroundColorButton;
    LXWidgetColorButton fEdgeColorButton;
    LXWidgetColorCombo fBackgroundColorCombo;
    LXWidgetColorCombo fEdgeColorCombo;
    Gtk::Frame fEdgeFrame;
    LXWidgetTriStateCheck fShowEdgeCheck;
    Gtk::ComboBoxText fThicknessList;
    Gtk::RadioButton* fHiddenRadio = nullptr;
    std::map<int, Gtk::RadioButton*> fRadioMap;
};
