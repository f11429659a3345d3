// The views of the "Examine Options" and "Legend Options" dialogs: a face
// list and a size list with an entry, Cancel and OK.
#pragma once

#include "core/platform/linux/GGLib.h"
#include <gtkmm.h>

#include "core/dialogs/GHelperExamineOptionsDlg.h"
#include "core/dialogs/GHelperLegendOptionsDlg.h"
#include "gui/dialogs/LXDialog.h"

struct SGUIHelperFontDlgOptions;

class LXHelperExamineOptionsDlg : public LXDialog
{
public:
    // The record must outlive the view.
    explicit LXHelperExamineOptionsDlg(SGUIHelperFontDlgOptions* options);
    ~LXHelperExamineOptionsDlg() override;
    GHelperExamineOptionsDlg& GetLogic() { return fLogic; }
    Gtk::Fixed& GetFixed() { return fFixed; }

private:
    GHelperExamineOptionsDlg fLogic;
    Gtk::Fixed fFixed;
    Gtk::Frame fFrame;
    Gtk::ComboBoxText fFace;
    Gtk::ComboBoxEntryText fSize;
};

class LXHelperLegendOptionsDlg : public LXDialog
{
public:
    explicit LXHelperLegendOptionsDlg(SGUIHelperFontDlgOptions* options);
    ~LXHelperLegendOptionsDlg() override;
    GHelperLegendOptionsDlg& GetLogic() { return fLogic; }
    Gtk::Fixed& GetFixed() { return fFixed; }

private:
    GHelperLegendOptionsDlg fLogic;
    Gtk::Fixed fFixed;
    Gtk::Frame fFrame;
    Gtk::ComboBoxText fFace;
    Gtk::ComboBoxEntryText fSize;
};
