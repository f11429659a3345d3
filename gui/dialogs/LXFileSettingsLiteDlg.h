// The view of the "Settings for This File" dialog.
#pragma once

#include "core/platform/linux/GGLib.h"
#include <gtkmm.h>

#include <map>

#include "core/dialogs/GFileSettingsDlg.h"
#include "gui/dialogs/LXDialog.h"
#include "gui/widgets/LXWidgets.h"

struct SFileSettingsDlgOptions;

// Keeps its widgets as members by value, so no code has to delete them, and a reference taken to
// one ends with the view.
class LXFileSettingsLiteDlg : public LXDialog
{
public:
    // The record must outlive the view.
    explicit LXFileSettingsLiteDlg(SFileSettingsDlgOptions* options);
    ~LXFileSettingsLiteDlg() override;

    // Switches on the hidden radio of the angle-unit group (1931, 2407).

    GFileSettingsDlg& GetLogic() { return fLogic; }
    Gtk::Fixed& GetFixed() { return fFixed; }
    Gtk::RadioButton& GetHiddenRadio() { return fHiddenRadio; }

private:
    void OnAngleUnitClicked(int controlID);
    void OnShowGraphMatchClicked();
    void OnSectionsChanged();

    Gtk::Fixed fFixed;
    Gtk::Label fIntroLabel;
    Gtk::Frame fAngleFrame;
    // Declared before the radios because members are built in declaration order, so the group
    // exists by the time their constructors could join it.
    Gtk::RadioButton::Group fAngleGroup;
    Gtk::RadioButton fHiddenRadio;
    Gtk::RadioButton fDegreesRadio;
    Gtk::RadioButton fRadiansRadio;
    Gtk::ComboBoxText fDerivativePoints;
    Gtk::Label fDerivativeLabel;
    LXWidgetTriStateCheck fShowZero;
    Gtk::Frame fGraphMatchFrame;
    LXWidgetTriStateCheck fShowGraphMatch;
    Gtk::Label fTypesLabel;
    LXWidgetTriStateCheck fConstant;
    LXWidgetTriStateCheck fLinear;
    LXWidgetTriStateCheck fQuadratic;
    Gtk::Label fSectionsLabel;
    Gtk::ComboBoxText fSections;
    Gtk::Label fBuildDateLabel;
    // Declared last, so it is built after the widgets above and destroyed before them. Moving it
    // up would let it outlive the controls.
    GFileSettingsDlg fLogic;
};
