// The view of the "Animated Display Options" dialog.
#pragma once

#include "core/platform/linux/GGLib.h"
#include <gtkmm.h>

#include <map>

#include "core/dialogs/GAnimatedMeterOptionsDlg.h"
#include "gui/dialogs/LXDialog.h"
#include "gui/widgets/LXWidgets.h"

struct SGUIAnimatedMeterDlgOptions;

// Holds the widgets as members, apart from the three radios, which are created in the constructor
// and kept as pointers.
class LXAnimatedMeterOptionsDlg : public LXDialog
{
public:
    // The record must outlive the view.
    explicit LXAnimatedMeterOptionsDlg(SGUIAnimatedMeterDlgOptions* options);
    ~LXAnimatedMeterOptionsDlg() override;


    GAnimatedMeterOptionsDlg& GetLogic() { return fLogic; }
    Gtk::Fixed& GetFixed() { return fFixed; }
    // The unplaced radio whose activation leaves both visible coordinate choices empty. It is set
    // during construction, so it can be used as soon as the dialog exists.
    Gtk::RadioButton* GetHiddenRadio() { return fHiddenRadio; }

private:
    // The three helpers work on fFixed and register with the base dialog, so call them once for
    // each control.
    void PlaceEntry(Gtk::Entry& entry, int id, int x, int y, int width, int height);
    void PlaceCheck(LXWidgetTriStateCheck& check, int id, const char* label, int x, int y, int width, int height);
    void PlaceButton(Gtk::Button& button, int id, const char* label, int x, int y, int width, int height);

    // Built before the widgets and destroyed after them, so its destructor must not use them.
    GAnimatedMeterOptionsDlg fLogic;
    Gtk::Fixed fFixed;
    Gtk::Frame fPointFrame, fSpaceFrame, fVectorFrame;
    Gtk::RadioButton* fHiddenRadio = nullptr;
    // Not owned through these pointers: fFixed deletes the two managed radios, and the pointers
    // are not valid beyond its life.
    Gtk::RadioButton* fSymmetric = nullptr;
    Gtk::RadioButton* fAsymmetric = nullptr;
    Gtk::Label fHorizontalCaption, fHMinCaption, fHMaxCaption;
    Gtk::Label fVerticalCaption, fVMinCaption, fVMaxCaption;
    Gtk::Entry fHMin, fHMax, fVMin, fVMax;
    Gtk::Button fAnimatePoint;
    LXWidgetTriStateCheck fFootprints;
    Gtk::Label fEveryCaption;
    Gtk::Entry fInterval;
    Gtk::Label fPointsCaption;
    LXWidgetTriStateCheck fTrace, fShowAxes;
    Gtk::Label fBackgroundCaption;
    LXWidgetColorButton fBackgroundButton;
    LXWidgetColorCombo fBackgroundCombo;
    LXWidgetTriStateCheck fShowNames, fShowComponents, fShowValues;
    Gtk::Button fVector1, fVector2, fVector3;
};
