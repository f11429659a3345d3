// The about box's view: labels at fixed places, a button that opens the
// maker's web site, and OK.
#pragma once

#include "core/platform/linux/GGLib.h"
#include <gtkmm.h>

#include "core/dialogs/GAboutDlg.h"
#include "gui/dialogs/LXDialog.h"

class LXAboutDlg : public LXDialog
{
public:
    enum
    {
        kOKButtonID = 10000
    };

    // Needs the main window.
    LXAboutDlg();
    ~LXAboutDlg() override;

    GAboutDlg& GetLogic() { return fLogic; }
    Gtk::Fixed& GetFixed() { return fFixed; }

    // What the box shows, for the dialog-answer hook: title and the label
    // texts, one a line.
    GShownDialog Describe();

private:
    void OnWebSiteClicked();
    void OnOKClicked();
    void PlaceLabel(Gtk::Label& label, int x, int y, int width, int height, bool wrap);

    GAboutDlg fLogic;
    Gtk::Fixed fFixed;
    Gtk::Label fTagLine;
    Gtk::Label fDescription;
    Gtk::Label fVersion;
    Gtk::Label fBuildDate;
    Gtk::Label fSupportFolderTitle;
    Gtk::Label fSupportFolder;
    Gtk::Label fISBN;
    Gtk::Label fUSBDriver;
    Gtk::Label fCopyright;
    Gtk::Label fSecondCopyright;
    Gtk::Frame fFrame;
    Gtk::Label fDeviceLibrary;
    Gtk::Label fCredits;
    Gtk::Button fWebSiteButton;
    Gtk::Button fOKButton;
};

// Shows the about box modally and waits until it is closed.
void OSAboutDialog();
