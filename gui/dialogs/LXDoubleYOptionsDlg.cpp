#include "gui/dialogs/LXDoubleYOptionsDlg.h"

#include "core/dialogs/GDialogs.h"
#include "core/resources/GHelpPages.h"
#include "gui/dialogs/LXXOptionsDlg.h"

LXDoubleYOptionsDlg::LXDoubleYOptionsDlg(SGUIGraphCartesianYAxisOptions* rightYAxis,
                                         SGUIGraphCartesianYAxisOptions* yAxis)
    : LXDialog(true), fLabelCaption("Label:"), fColumnsCaption("Right Y-Axis Columns:"), fScalingCaption("Scaling:"),
      fTopCaption("Top:"), fBottomCaption("Bottom:")
{
    using Ids = GDoubleYOptionsDlg;
    set_title("Right Y-Axis Options");
    fFixed.set_size_request(438, 340);
    get_vbox()->pack_start(fFixed);
    fFrame.set_size_request(414, 324);
    fFixed.put(fFrame, 10, 10);
    // The check stands on the frame's top edge, where a title would be.
    fAxisShown.set_label("_Right Y-Axis");
    fAxisShown.set_use_underline(true);
    LXXOptionsDlg::Place(*this, fFixed, Ids::kAxisShownID, fAxisShown, 24, 8, 108, 20);
    LXXOptionsDlg::PlaceCaption(fFixed, fLabelCaption, 20, 38, 66, 16);
    fLabel.set_activates_default(true);
    LXXOptionsDlg::Place(*this, fFixed, Ids::kLabelID, fLabel, 98, 34, 316, 28);
    LXXOptionsDlg::PlaceCaption(fFixed, fColumnsCaption, 22, 66, 186, 16);
    LXXOptionsDlg::Place(*this, fFixed, Ids::kTreeID, fTree, 20, 86, 206, 236);
    fLog.set_label("Lo_g Axis");
    fLog.set_use_underline(true);
    LXXOptionsDlg::Place(*this, fFixed, Ids::kLogID, fLog, 254, 86, 86, 20);
    LXXOptionsDlg::PlaceCaption(fFixed, fScalingCaption, 254, 122, 148, 16);
    LXXOptionsDlg::Place(*this, fFixed, Ids::kScalingID, fScaling, 254, 144, 160, 28);
    LXXOptionsDlg::PlaceCaption(fFixed, fTopCaption, 254, 184, 114, 16);
    fTop.set_activates_default(true);
    LXXOptionsDlg::Place(*this, fFixed, Ids::kTopID, fTop, 254, 204, 118, 28);
    LXXOptionsDlg::PlaceCaption(fFixed, fBottomCaption, 254, 246, 106, 16);
    fBottom.set_activates_default(true);
    LXXOptionsDlg::Place(*this, fFixed, Ids::kBottomID, fBottom, 254, 266, 118, 28);

    AddStandardButtons(true, true, true, [this] { return fLogic.OnOK(); },
                       [] { OSDisplayHTMLHelpPage(GDoubleYOptionsDlg::kHelpPage); });
    fScaling.signal_changed().connect(Forward(fLogic, &GDoubleYOptionsDlg::OnScalingChanged));
    fTop.signal_changed().connect(Forward(fLogic, &GDoubleYOptionsDlg::OnTopChanged));
    fBottom.signal_changed().connect(Forward(fLogic, &GDoubleYOptionsDlg::OnBottomChanged));
    fAxisShown.signal_clicked().connect(Forward(fLogic, &GDoubleYOptionsDlg::OnRightYAxisChanged));
    fLog.signal_clicked().connect(Forward(fLogic, &GDoubleYOptionsDlg::OnLogAxisChanged));
    show_all_children();
    fLogic.Initialize(GetPlatformWindow(), rightYAxis, yAxis);
}

LXDoubleYOptionsDlg::~LXDoubleYOptionsDlg() = default;
