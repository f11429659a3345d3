// The view of the wireless system's retrieval dialog: ten rows of run
// controls over a frame, a scroll bar, and the all/none buttons.
#pragma once

#include "core/platform/linux/GGLib.h"
#include <gtkmm.h>

#include "core/dialogs/GQuistrelRetrieveRemoteDataDlg.h"
#include "gui/dialogs/LXDialog.h"
#include "gui/widgets/LXWidgets.h"

struct RemoteRetrieveDialogData;

class LXQuistrelRetrieveRemoteDataDlg : public LXDialog
{
public:
    // The record must outlive the view.
    explicit LXQuistrelRetrieveRemoteDataDlg(RemoteRetrieveDialogData* data);
    ~LXQuistrelRetrieveRemoteDataDlg() override;

    GQuistrelRetrieveRemoteDataDlg& GetLogic() { return fLogic; }
    Gtk::Fixed& GetFixed() { return fFixed; }
    Gtk::Frame& GetFrame() { return fFrame; }

private:
    using Logic = GQuistrelRetrieveRemoteDataDlg;
    static constexpr int kRows = Logic::kRowCount;

    void PlaceColumn(Gtk::Label& header, const char* text, int headerX, int headerWidth, int headerID,
                     Gtk::Label* cells, int firstID, int x, const int* ys, int width, Gtk::Justification justify);
    void PlaceChecks(LXWidgetTriStateCheck* checks, int firstID, int x);

    Logic fLogic;
    Gtk::Fixed fFixed;
    Gtk::Frame fFrame;
    Gtk::Label fDeleteHeader;
    LXWidgetTriStateCheck fDelete[kRows];
    Gtk::Label fRetrieveHeader;
    LXWidgetTriStateCheck fRetrieve[kRows];
    Gtk::Label fPointsHeader;
    Gtk::Label fPoints[kRows];
    Gtk::Label fForceHeader;
    Gtk::Label fForce[kRows];
    Gtk::VScrollbar fScroll;
    Gtk::Label fDevice;
    Gtk::Label fMemory;
    Gtk::Label fRunHeader;
    Gtk::Label fRuns[kRows];
    Gtk::Label fAccXHeader;
    Gtk::Label fAccX[kRows];
    Gtk::Label fAccYHeader;
    Gtk::Label fAccY[kRows];
    Gtk::Label fAccZHeader;
    Gtk::Label fAccZ[kRows];
    Gtk::Label fAltitudeHeader;
    Gtk::Label fAltitude[kRows];
    Gtk::Button fRetrieveAll;
    Gtk::Button fDeleteAll;
};
