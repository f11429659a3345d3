// The view of the "Create Google Map" dialog.
#pragma once

#include "core/platform/linux/GGLib.h"
#include <gtkmm.h>

#include "core/dialogs/GLaunchGoogleMapsDlg.h"
#include "gui/dialogs/LXDialog.h"
#include "gui/widgets/LXWidgets.h"

struct SLaunchGoogleMapsDlgOptions;

class LXLaunchGoogleMapsDlg : public LXDialog
{
public:
    // The record must outlive the view.  Needs the main window.
    explicit LXLaunchGoogleMapsDlg(SLaunchGoogleMapsDlgOptions* record);
    ~LXLaunchGoogleMapsDlg() override;

    GLaunchGoogleMapsDlg& GetLogic() { return fLogic; }
    Gtk::Fixed& GetFixed() { return fFixed; }
    Gtk::RadioButton* GetHiddenRowRadio() const { return fHiddenRow; }

private:
    using Logic = GLaunchGoogleMapsDlg;

    Logic fLogic;
    Gtk::Fixed fFixed;
    Gtk::Frame fLocationFrame;
    Gtk::Label fLatitudeLabel;
    Gtk::ComboBoxText fLatitude;
    Gtk::Label fLongitudeLabel;
    Gtk::ComboBoxText fLongitude;
    Gtk::Frame fMarkerFrame;
    Gtk::Label fMarkerLabel;
    Gtk::ComboBoxText fMarker;
    Gtk::Label fColumnLabel;
    Gtk::ComboBoxText fValueColumn;
    LXWidgetTriStateCheck fOpenAll;
    Gtk::Frame fAnnotationFrame;
    Gtk::Label fInfoText;
    Gtk::Frame fListBackground;
    Gtk::RadioButton* fHiddenRow = nullptr;
    Gtk::RadioButton* fRows[Logic::kRowCount] = {};
    Gtk::VScrollbar fScrollBar;
    // Declared before the edit, so that they outlive it; the destructor
    // breaks both before the edit lets go of its buffer.
    sigc::connection fBufferWatch;
    sigc::connection fAnnotationChanged;
    Gtk::TextView fAnnotation;
};
