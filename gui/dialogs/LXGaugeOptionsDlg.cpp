/*
 * Builds the controls for a gauge's settings and links them to fLogic. The constructor places the
 * widgets, registers the inputs by id, connects their signals, and last of all gives fLogic the
 * platform window and the options record. After that the view forwards: edits go to the matching
 * handler, OK to OnOK and Help to OnHelp.
 */
#include "gui/dialogs/LXGaugeOptionsDlg.h"

#include "core/dialogs/GDialogs.h"

LXGaugeOptionsDlg::LXGaugeOptionsDlg(SGUIGaugeDlgOptions* options)
    : LXDialog(true), fColumnLabel("Column:"), fScalingFrame("Scaling:"), fLeftLabel("Left:"), fRightLabel("Right:")
{
    using Ids = GGaugeOptionsDlg;
    get_vbox()->pack_start(fFixed);
    set_title("Gauge Options");
    fFixed.set_size_request(340, 192);

    PlaceRightLabel(fFixed, fColumnLabel, 10, 22, 70, 16);
    Place(fFixed, fColumn, 88, 16, 238, 28);
    RegisterControl(Ids::kColumnID, fColumn);
    fHideColumnName.set_label("Hide Column _Name");
    fHideColumnName.set_use_underline(true);
    Place(fFixed, fHideColumnName, 26, 54, 200, 20);
    RegisterControl(Ids::kHideColumnNameID, fHideColumnName);
    // The frame is a sibling of the controls drawn inside it, not their parent. It spans y 82 to
    // 184, and positions count from fFixed, so moving it leaves them behind.
    Place(fFixed, fScalingFrame, 16, 82, 314, 102);
    fAutoscale.set_label("_Autoscale");
    fAutoscale.set_use_underline(true);
    Place(fFixed, fAutoscale, 30, 106, 134, 20);
    RegisterControl(Ids::kAutoscaleID, fAutoscale);
    PlaceRightLabel(fFixed, fLeftLabel, 22, 140, 46, 16);
    fLeft.set_activates_default(true);
    Place(fFixed, fLeft, 76, 136, 80, 28);
    RegisterControl(Ids::kLeftID, fLeft);
    PlaceRightLabel(fFixed, fRightLabel, 168, 140, 50, 16);
    fRight.set_activates_default(true);
    Place(fFixed, fRight, 226, 136, 80, 28);
    RegisterControl(Ids::kRightID, fRight);
    fLogAxis.set_label("_Log Axis");
    fLogAxis.set_use_underline(true);
    Place(fFixed, fLogAxis, 174, 106, 94, 20);
    RegisterControl(Ids::kLogAxisID, fLogAxis);

    AddStandardButtons(true, true, true, [this] { return fLogic.OnOK(); }, [this] { fLogic.OnHelp(); });

    // The true argument connects each handler after the widget's default one, so the logic is
    // called once that has run.
    fHideColumnName.signal_clicked().connect(Forward(fLogic, &GGaugeOptionsDlg::OnHideColumnNameClicked), true);
    fAutoscale.signal_clicked().connect(Forward(fLogic, &GGaugeOptionsDlg::OnAutoscaleClicked), true);
    fLogAxis.signal_clicked().connect(Forward(fLogic, &GGaugeOptionsDlg::OnLogAxisChanged), true);
    fLeft.signal_changed().connect(Forward(fLogic, &GGaugeOptionsDlg::OnLeftChanged), true);
    fRight.signal_changed().connect(Forward(fLogic, &GGaugeOptionsDlg::OnRightChanged), true);
    show_all_children();
    fLogic.Initialize(GetPlatformWindow(), options);
}

LXGaugeOptionsDlg::~LXGaugeOptionsDlg() = default;
