// The view of the "Events With Entry" prompt.
#pragma once

#include "core/dialogs/GEventsWithEntryDlg.h"
#include "gui/dialogs/LXDialog.h"

struct SEventsWithEntry;

class LXEventsWithEntryDlg : public LXDialog
{
public:
    explicit LXEventsWithEntryDlg(SEventsWithEntry* record);
    ~LXEventsWithEntryDlg() override;

    GEventsWithEntryDlg& GetLogic() { return fLogic; }

private:
    void OnEventsWithEntryOK();
    void OnEventsWithEntryHelp();

    GEventsWithEntryDlg fLogic;
    Gtk::Fixed fFixed;
    Gtk::Label fInfoLabel;
    Gtk::Label fNameLabels[3];
    Gtk::Entry fEntries[3];
    Gtk::Label fUnitsLabels[3];
    Gtk::Button fHelpButton;
    Gtk::Button fCancelButton;
    Gtk::Button fOKButton;
};
