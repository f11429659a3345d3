// The view of the "Retrieve Remote GPS Data..." dialog.
#pragma once

#include "core/platform/linux/GGLib.h"
#include <gtkmm.h>

#include "core/dialogs/GGPSGarminRetrieveRemoteDataDlg.h"
#include "gui/dialogs/LXDialog.h"
#include "gui/widgets/LXWidgets.h"

struct GPSRemoteDataChoice;

class LXGPSGarminRetrieveRemoteDataDlg : public LXDialog
{
public:
    // The record must outlive the view.  Needs the main window.
    explicit LXGPSGarminRetrieveRemoteDataDlg(GPSRemoteDataChoice* choice);
    ~LXGPSGarminRetrieveRemoteDataDlg() override;

    GGPSGarminRetrieveRemoteDataDlg& GetLogic() { return fLogic; }
    Gtk::Fixed& GetFixed() { return fFixed; }
    // The hidden radio of the kind group and of the row group.
    Gtk::RadioButton* GetHiddenKindRadio() const { return fHiddenKind; }
    Gtk::RadioButton* GetHiddenRowRadio() const { return fHiddenRow; }

private:
    using Logic = GGPSGarminRetrieveRemoteDataDlg;

    Logic fLogic;
    Gtk::Fixed fFixed;
    Gtk::Frame fKindFrame;
    Gtk::RadioButton* fHiddenKind = nullptr;
    Gtk::RadioButton* fWaypoints = nullptr;
    Gtk::RadioButton* fTracks = nullptr;
    Gtk::RadioButton* fRoutes = nullptr;
    Gtk::Button fSelectAll;
    Gtk::Button fClearSelection;
    Gtk::Frame fListFrame;
    Gtk::Label fNote;
    LXWidgetTriStateCheck fCheckRows[Logic::kRowCount];
    Gtk::VScrollbar fScrollBar;
    Gtk::RadioButton* fHiddenRow = nullptr;
    Gtk::RadioButton* fRadioRows[Logic::kRowCount] = {};
};
