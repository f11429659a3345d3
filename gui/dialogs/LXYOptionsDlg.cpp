#include "gui/dialogs/LXYOptionsDlg.h"

#include "core/dialogs/GDialogs.h"
#include "core/resources/GHelpPages.h"
#include "gui/dialogs/LXXOptionsDlg.h"

LXYOptionsDlg::LXYOptionsDlg(SGUIGraphCartesianYAxisOptions* options)
    : LXDialog(true), fFrame("Y-Axis:"), fLabelCaption("Label:"), fColumnsCaption("Y-Axis Columns:"),
      fScalingCaption("Scaling:"), fTopCaption("Top:"), fBottomCaption("Bottom:")
{
    using Ids = GYOptionsDlg;
    set_title("Y-Axis Options");
    fFixed.set_size_request(438, 340);
    get_vbox()->pack_start(fFixed);
    fFrame.set_size_request(414, 324);
    fFixed.put(fFrame, 10, 10);
    LXXOptionsDlg::PlaceCaption(fFixed, fLabelCaption, 20, 32, 66, 16);
    fLabel.set_activates_default(true);
    LXXOptionsDlg::Place(*this, fFixed, Ids::kLabelID, fLabel, 98, 28, 316, 28);
    LXXOptionsDlg::PlaceCaption(fFixed, fColumnsCaption, 30, 62, 186, 16);
    LXXOptionsDlg::Place(*this, fFixed, Ids::kTreeID, fTree, 20, 88, 206, 236);
    fLog.set_label("Log _Axis");
    fLog.set_use_underline(true);
    LXXOptionsDlg::Place(*this, fFixed, Ids::kLogID, fLog, 254, 88, 86, 20);
    LXXOptionsDlg::PlaceCaption(fFixed, fScalingCaption, 254, 116, 148, 16);
    LXXOptionsDlg::Place(*this, fFixed, Ids::kScalingID, fScaling, 254, 138, 160, 28);
    LXXOptionsDlg::PlaceCaption(fFixed, fTopCaption, 254, 178, 114, 16);
    fTop.set_activates_default(true);
    LXXOptionsDlg::Place(*this, fFixed, Ids::kTopID, fTop, 254, 196, 118, 28);
    LXXOptionsDlg::PlaceCaption(fFixed, fBottomCaption, 254, 240, 106, 16);
    fBottom.set_activates_default(true);
    LXXOptionsDlg::Place(*this, fFixed, Ids::kBottomID, fBottom, 254, 258, 118, 28);

    AddStandardButtons(true, true, true, [this] { return fLogic.OnOK(); },
                       [] { OSDisplayHTMLHelpPage(GYOptionsDlg::kHelpPage); });
    fScaling.signal_changed().connect(Forward(fLogic, &GYOptionsDlg::OnScalingChanged));
    fLabel.signal_changed().connect(Forward(fLogic, &GYOptionsDlg::OnLabelChanged));
    fLog.signal_clicked().connect(Forward(fLogic, &GYOptionsDlg::OnLogAxisChanged));
    fBottom.signal_changed().connect(Forward(fLogic, &GYOptionsDlg::OnBottomChanged));
    fTop.signal_changed().connect(Forward(fLogic, &GYOptionsDlg::OnTopChanged));
    show_all_children();
    fLogic.Initialize(GetPlatformWindow(), options);
}

LXYOptionsDlg::~LXYOptionsDlg() = default;
