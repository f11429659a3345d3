// The about-the-maker box's view: the maker's logo and texts, a button that
// opens the maker's web site, and OK.
#pragma once

#include "core/platform/linux/GGLib.h"
#include <gtkmm.h>

#include "core/dialogs/GAboutTalbrixDlg.h"
#include "gui/dialogs/LXDialog.h"

class LXAboutTalbrixDlg : public LXDialog
{
public:
    enum
    {
        kOKButtonID = 10000
    };

    // Needs the main window.
    LXAboutTalbrixDlg();
    ~LXAboutTalbrixDlg() override;

    GAboutTalbrixDlg& GetLogic() { return fLogic; }
    Gtk::Image& GetLogo() { return fLogo; }
    // The logo's file: the icons folder, "/" and "res/logo.bmp".
    static std::string GetLogoPath();
    // What the box shows, for the dialog-answer hook.
    GShownDialog Describe();

private:
    void OnWebSiteClicked();
    void OnOKClicked();

    GAboutTalbrixDlg fLogic;
    Gtk::Fixed fFixed;
    Gtk::Image fLogo;
    Gtk::Label fAbout;
    Gtk::Label fMarketing;
    Gtk::Label fMoreInfo;
    Gtk::Button fWebSiteButton;
    Gtk::Button fOKButton;
};

// Shows the about-the-maker box modally and waits until it is closed.
void OSAboutTalbrixDialog();
