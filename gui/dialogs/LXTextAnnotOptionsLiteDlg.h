// The view of the "Text Annotation Options" dialog.
#pragma once

#include "core/platform/linux/GGLib.h"
#include <gtkmm.h>

#include "core/dialogs/GTextAnnotationOptionsDlg.h"
#include "gui/dialogs/LXTextBoxOptionsView.h"
#include "gui/widgets/LXWidgets.h"

class LXTextAnnotOptionsLiteDlg : public LXTextBoxOptionsView
{
public:
    // The record must outlive the view.  Needs the main window.
    explicit LXTextAnnotOptionsLiteDlg(SGUITextAnnotationDlgOptions* options);
    ~LXTextAnnotOptionsLiteDlg() override;

    GTextAnnotationOptionsDlg& GetLogic() { return fLogic; }

private:
    GTextAnnotationOptionsDlg fLogic;
    Gtk::Label fEdgeColorLabel;
    Gtk::Label fThicknessLabel;
    LXWidgetColorButton fEdgeColorButton;
    LXWidgetColorCombo fEdgeColorCombo;
    Gtk::Frame fEdgeFrame;
    LXWidgetTriStateCheck fShowEdgeCheck;
    Gtk::ComboBoxText fThicknessList;
};
