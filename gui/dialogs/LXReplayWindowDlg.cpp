#include "gui/dialogs/LXReplayWindowDlg.h"

#include <algorithm>

#include "core/dialogs/GReplayWindow.h"
#include "core/resources/GHelpPages.h"
#include "gui/widgets/LXWidgets.h"

struct LXReplayWindowDlg::Controls
{
    Gtk::Fixed fixed;
    Gtk::Label dataSetLabel{"Data Set:"};
    Gtk::ComboBoxText dataSets;
    Gtk::Button hideData{"Hide D_ata", true};
    Gtk::Label speedLabel{"Speed:"};
    Gtk::Entry speed;
    Gtk::Label originalLabel{"x Original"};
    LXWidgetTriStateCheck repeat;
    Gtk::HScrollbar slider;
    Gtk::Label slowerLabel{"<-- Slower"};
    Gtk::Label normalLabel{"Normal"};
    Gtk::Label fasterLabel{"Faster -->"};
    Gtk::Button pauseResume{"_Pause/Resume", true};
    Gtk::Button goStop{"_Go/Stop", true};
    Gtk::Button help{Gtk::Stock::HELP};
    Gtk::Button close{Gtk::Stock::CANCEL};
};

namespace
{
// At its place with the size asked for, or wider where its text needs it.
void PlaceWide(Gtk::Fixed& fixed, Gtk::Widget& widget, int x, int y, int width, int height)
{
    fixed.put(widget, x, y);
    widget.set_size_request(std::max(width, widget.size_request().width), height);
}
}

LXReplayWindowDlg::LXReplayWindowDlg(GReplayWindow* logic) : fLogic(logic)
{
    if (GetView() != nullptr)
        Build();
}

LXReplayWindowDlg::~LXReplayWindowDlg()
{
    // The controls go before the window that holds them.
    if (GetView() != nullptr && fControls != nullptr)
        GetView()->get_vbox()->remove(fControls->fixed);
}

void LXReplayWindowDlg::CancelDialog()
{
    if (GetView() == nullptr || !GetView()->IsSuppressed())
        Hide();
}

void LXReplayWindowDlg::Build()
{
    LXDialog* view = GetView();
    fControls.reset(new Controls());
    Controls& c = *fControls;
    view->get_vbox()->pack_start(c.fixed);
    view->set_title("Replay");
    c.fixed.set_size_request(344, 142);

    LXDialog::PlaceRightLabel(c.fixed, c.dataSetLabel, 8, 10, 66, 16);
    LXDialog::Place(c.fixed, c.dataSets, 74, 4, 182, 28);
    view->RegisterControl(GReplayWindow::kDataSetListID, c.dataSets);
    PlaceWide(c.fixed, c.hideData, 264, 2, 76, 28);
    view->RegisterControl(GReplayWindow::kHideDataID, c.hideData);
    LXDialog::PlaceRightLabel(c.fixed, c.speedLabel, 10, 42, 48, 16);
    c.speed.set_activates_default(true);
    LXDialog::Place(c.fixed, c.speed, 62, 34, 104, 28);
    view->RegisterControl(GReplayWindow::kSpeedEntryID, c.speed);
    // On one line: wrapped, it would not fit its height.
    c.originalLabel.set_alignment(0.0, 0.0);
    PlaceWide(c.fixed, c.originalLabel, 172, 42, 64, 16);
    c.repeat.set_label("_Repeat");
    c.repeat.set_use_underline(true);
    LXDialog::Place(c.fixed, c.repeat, 252, 40, 78, 20);
    view->RegisterControl(GReplayWindow::kRepeatID, c.repeat);
    LXDialog::Place(c.fixed, c.slider, 24, 66, 302, 22);
    view->RegisterControl(GReplayWindow::kSpeedSliderID, c.slider);
    LXDialog::PlaceWrappedLabel(c.fixed, c.slowerLabel, 26, 92, 74, 16);
    LXDialog::PlaceWrappedLabel(c.fixed, c.normalLabel, 134, 92, 74, 16);
    c.normalLabel.set_justify(Gtk::JUSTIFY_CENTER);
    c.normalLabel.set_alignment(0.5, 0.0);
    LXDialog::PlaceRightLabel(c.fixed, c.fasterLabel, 242, 92, 74, 16);
    LXDialog::Place(c.fixed, c.pauseResume, 104, 110, 66, 28);
    view->RegisterControl(GReplayWindow::kPauseResumeID, c.pauseResume);
    LXDialog::Place(c.fixed, c.goStop, 184, 110, 68, 28);
    view->RegisterControl(GReplayWindow::kGoStopID, c.goStop);
    c.fixed.put(c.help, 12, 110);
    view->RegisterControl(2179, c.help);
    c.fixed.put(c.close, 266, 110);
    view->RegisterControl(10001, c.close);

    // The person's actions reach the logic; the program's do not.
    GReplayWindow* logic = fLogic;
    auto forward = [logic, view](void (GReplayWindow::*handler)()) {
        return [logic, view, handler] {
            if (!view->IsSuppressed())
                (logic->*handler)();
        };
    };
    c.help.signal_clicked().connect([view] {
        if (!view->IsSuppressed())
            OSDisplayHTMLHelpPage(GReplayWindow::kHelpPage);
    });
    c.close.signal_clicked().connect([this] { CancelDialog(); });
    c.goStop.signal_clicked().connect(forward(&GReplayWindow::OnGoStop));
    c.hideData.signal_clicked().connect(forward(&GReplayWindow::OnHideDataSet));
    c.pauseResume.signal_clicked().connect(forward(&GReplayWindow::OnPauseResume));
    c.repeat.signal_clicked().connect(forward(&GReplayWindow::OnRepeat));
    c.speed.signal_changed().connect(forward(&GReplayWindow::OnSpeedText));
    c.dataSets.signal_changed().connect(forward(&GReplayWindow::OnSelectDataSet));
    Gtk::HScrollbar* slider = &c.slider;
    c.slider.signal_change_value().connect([logic, view, slider](Gtk::ScrollType type, double value) {
        LXDialog::OnScroll(view, slider, type, value);
        if (!view->IsSuppressed())
            logic->OnSpeedScrolled();
        return true;
    });
    c.fixed.show_all();
    UpdateFrameRect();
}
