// The view of the "Application Preferences" dialog: the default folder,
// larger text, thick trace lines, motion-detector live readouts and
// auto-backup.  Help, Cancel and OK are the shared standard buttons.
#pragma once

#include "core/platform/linux/GGLib.h"
#include <gtkmm.h>

#include "core/dialogs/GPrefsDialog.h"
#include "gui/dialogs/LXDialog.h"
#include "gui/widgets/LXWidgets.h"

class GPreferences;

class LXPrefsLiteDlg : public LXDialog
{
public:
    // The record must outlive the view.
    explicit LXPrefsLiteDlg(GPreferences* preferences);
    ~LXPrefsLiteDlg() override;

    GPrefsDialog& GetLogic() { return fLogic; }
    Gtk::Fixed& GetFixed() { return fFixed; }

private:
    void OnBrowse();

    GPrefsDialog fLogic;
    Gtk::Fixed fFixed;
    Gtk::Frame fFolderFrame;
    Gtk::Label fFolderLabel;
    Gtk::Button fBrowseButton;
    Gtk::Frame fPresentationFrame;
    LXWidgetTriStateCheck fLargeText;
    LXWidgetTriStateCheck fThickLines;
    Gtk::Frame fOtherFrame;
    LXWidgetTriStateCheck fLiveReadouts;
    LXWidgetTriStateCheck fAutoBackup;
    Gtk::Label fNoteLabel;
};
