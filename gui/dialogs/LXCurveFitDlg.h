// The views of the curve-fit dialog: the full layout (910 x 516) and the
// small one (788 x 426) for small screens.  Both place the same controls
// under the logic's IDs, host the preview graph and forward the signals.
#pragma once

#include "core/platform/linux/GGLib.h"
#include <gtkmm.h>

#include <cstdint>
#include <map>

#include "core/dialogs/GCurveFitDlg.h"
#include "gui/dialogs/LXDialog.h"
#include "gui/widgets/LXWidgetGraph.h"
#include "gui/widgets/LXWidgets.h"

class LXCurveFitView : public LXDialog
{
public:
    // Where each control goes; the small layout builds no equation text,
    // quality caption and value or status line.
    struct Layout;

    ~LXCurveFitView() override;

    GCurveFitDlg& GetLogic() { return fLogic; }
    LXWidgetGraph& GetPreviewWidget() { return fPreview; }
    Gtk::Fixed& GetFixed() { return fFixed; }

protected:
    LXCurveFitView(SCurveFitDlgInfo* info, bool curveFitMode, const Layout& layout);

private:
    bool OnScrollChange(Gtk::ScrollType type, double value);

    // Destroyed last: the preview widget deletes the preview graph while the
    // logic is still alive.
    GCurveFitDlg fLogic;
    Gtk::Fixed fFixed;
    Gtk::Label fDescriptions[GCurveFitDlg::kRows];
    LXWidgetGraph fPreview;
    Gtk::Button fZoomIn, fZoomOut, fAutoscale;
    Gtk::VScrollbar fScroll;
    LXWidgetTriStateCheck fTimeOffset;
    Gtk::Label fPowerLabel;
    Gtk::Entry fPower;
    Gtk::Button fDefine, fDelete;
    Gtk::Frame fEquationFrame;
    Gtk::Label fStatus;
    Gtk::Frame fFitTypeFrame;
    LXWidgetTriStateCheck fCreateColumn, fPlotColumn, fShowFit;
    Gtk::Frame fCoefficientFrame;
    Gtk::Label fEquationText;
    Gtk::Entry fValues[GCurveFitDlg::kRows];
    Gtk::Button fUp[GCurveFitDlg::kRows], fDelta[GCurveFitDlg::kRows], fDown[GCurveFitDlg::kRows];
    Gtk::Label fQualityValue;
    Gtk::Label fNames[GCurveFitDlg::kRows];
    Gtk::Label fQualityLabel;
    Gtk::Button fHelp, fTryFit, fCancel, fOK;
    Gtk::RadioButton* fEquationHidden = nullptr;
    Gtk::RadioButton* fEquationRadios[GCurveFitDlg::kRows] = {};
    Gtk::RadioButton* fFitTypeHidden = nullptr;
    Gtk::RadioButton* fAutomatic = nullptr;
    Gtk::RadioButton* fManual = nullptr;
};

class LXCurveFitDlg : public LXCurveFitView
{
public:
    LXCurveFitDlg(SCurveFitDlgInfo* info, bool curveFitMode);
    ~LXCurveFitDlg() override;
};

class LXCurveFitSmallDlg : public LXCurveFitView
{
public:
    LXCurveFitSmallDlg(SCurveFitDlgInfo* info, bool curveFitMode);
    ~LXCurveFitSmallDlg() override;
};

// The layout the factory chooses: small when the screen is small for the
// full layout (or the strings force it).
bool UseSmallCurveFitLayout();
